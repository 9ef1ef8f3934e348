#include "core/error.h"

#include "platform/platform.h"

RotalynError::RotalynError(QString message, QString reason)
    : m_message(std::move(message)), m_reason(std::move(reason)), m_utf8(m_message.toUtf8()),
      m_calls(Platform::CallStack())
{
}

QString RotalynError::messageWithReason() const
{
    if (m_reason.isEmpty())
        return m_message;
    // A message that is a whole sentence takes its cause as another one.
    return m_message +
           (m_message.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(": ")) +
           m_reason;
}

QStringList RotalynError::stackTrace() const
{
    return Platform::DescribeCallStack(m_calls);
}
