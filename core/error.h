#pragma once

#include <exception>

#include <QByteArray>
#include <QString>

// A failure whose message is already the text the user must read.
class RotalynError : public std::exception
{
public:
    explicit RotalynError(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {
    }

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
