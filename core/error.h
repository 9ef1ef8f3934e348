#pragma once

#include <exception>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

// A failure whose message is already the text the user must read. It remembers where it
// was raised, for the log.
class RotalynError : public std::exception
{
public:
    explicit RotalynError(QString message);

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }
    // The call stack at the point of raising, one frame a line; empty where the platform
    // cannot tell.
    QStringList stackTrace() const;

private:
    QString m_message;
    QByteArray m_utf8;
    std::vector<void*> m_frames;
};
