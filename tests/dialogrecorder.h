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
        Dialogs::SetSaveFileResponder([this](const Dialogs::SaveFileRequest& request) {
            saveRequests << request;
            return Dialogs::SaveFileAnswer{nextSaveFileName, nextSaveFilter};
        });
    }
    ~DialogRecorder()
    {
        Dialogs::SetMessageResponder({});
        Dialogs::SetFileResponder({});
        Dialogs::SetSaveFileResponder({});
    }
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    QList<Dialogs::Message> messages;
    QList<Dialogs::OpenFileRequest> fileRequests;
    QList<Dialogs::SaveFileRequest> saveRequests;
    QQueue<QMessageBox::StandardButton> answers;
    QString nextFileName;
    // The save dialog's answer: a name (empty: cancelled) and the index of the type chosen.
    QString nextSaveFileName;
    qsizetype nextSaveFilter = 0;
    std::function<void(const Dialogs::Message&)> onMessage;
};
