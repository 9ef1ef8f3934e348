#pragma once

#include <functional>

#include <QList>
#include <QQueue>

#include "ui/dialogs.h"

// Answers the program's dialogs in place of a person and remembers what was shown.
class DialogRecorder
{
public:
    DialogRecorder()
    {
        Dialogs::SetMessageResponder([this](const Dialogs::Message& message) {
            messages << message;
            if (onMessage)
                onMessage(message);
            return answers.isEmpty() ? QMessageBox::Ok : answers.dequeue();
        });
        Dialogs::SetFileResponder([this](const Dialogs::OpenFileRequest& request) {
            fileRequests << request;
            return nextFileName;
        });
    }
    ~DialogRecorder()
    {
        Dialogs::SetMessageResponder({});
        Dialogs::SetFileResponder({});
    }
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    QList<Dialogs::Message> messages;
    QList<Dialogs::OpenFileRequest> fileRequests;
    QQueue<QMessageBox::StandardButton> answers;
    QString nextFileName;
    std::function<void(const Dialogs::Message&)> onMessage;
};
