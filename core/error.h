#pragma once

#include <exception>
#include <string>
#include <vector>

// A failure whose message is already the text the user must read (UTF-8). It remembers where
// it was raised, for the log, and may carry the cause in the system's words ("Permission
// denied"), which a script's user is told beside the message.
class RotalynError : public std::exception
{
public:
    explicit RotalynError(std::string message, std::string reason = {});

    const std::string& message() const noexcept { return m_message; }
    const std::string& reason() const noexcept { return m_reason; }
    // The message followed by its cause, where one is known.
    std::string messageWithReason() const;
    const char* what() const noexcept override { return m_message.c_str(); }
    // The call stack at the point of raising, for the platform layer to describe; empty where
    // the platform cannot tell.
    const std::vector<void*>& calls() const noexcept { return m_calls; }

private:
    std::string m_message;
    std::string m_reason;
    std::vector<void*> m_calls;
};
