#pragma once

#include <exception>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

// A failure whose message is already the text the user must read. It remembers where it
// was raised, for the log, and may carry the cause in the system's words ("Permission
// denied"), which a script's user is told beside the message.
class RotalynError : public std::exception
{
public:
    explicit RotalynError(QString message, QString reason = {});

    const QString& message() const noexcept { return m_message; }
    const QString& reason() const noexcept { return m_reason; }
    // The message followed by its cause, where one is known.
    QString messageWithReason() const;
    const char* what() const noexcept override { return m_utf8.constData(); }
    // The call stack at the point of raising, one frame a line; empty where the platform
    // cannot tell.
    QStringList stackTrace() const;

private:
    QString m_message;
    QString m_reason;
    QByteArray m_utf8;
    std::vector<void*> m_calls;
};
