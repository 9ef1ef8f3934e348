#include "error.h"

#if defined(__GLIBC__)
#include <cstdlib>
#include <execinfo.h>
#endif

RotalynError::RotalynError(QString message, QString reason)
    : m_message(std::move(message)), m_reason(std::move(reason)), m_utf8(m_message.toUtf8())
{
#if defined(__GLIBC__)
    m_frames.resize(32);
    m_frames.resize(std::size_t(::backtrace(m_frames.data(), int(m_frames.size()))));
#endif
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
    QStringList lines;
#if defined(__GLIBC__)
    char** symbols = ::backtrace_symbols(m_frames.data(), int(m_frames.size()));
    if (!symbols)
        return lines;
    for (std::size_t i = 0; i < m_frames.size(); ++i)
        lines << QString::fromLocal8Bit(symbols[i]);
    std::free(symbols);
#endif
    return lines;
}
