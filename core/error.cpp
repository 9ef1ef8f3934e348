#include "core/error.h"

#include "platform/callstack.h"

RotalynError::RotalynError(std::string message, std::string reason)
    : m_message(std::move(message)), m_reason(std::move(reason)), m_calls(Platform::CallStack())
{
}

std::string RotalynError::messageWithReason() const
{
    if (m_reason.empty())
        return m_message;
    // A message that is a whole sentence takes its cause as another one.
    const bool sentence = !m_message.empty() && m_message.back() == '.';
    return m_message + (sentence ? " " : ": ") + m_reason;
}
