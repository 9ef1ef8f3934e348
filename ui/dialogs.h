#pragma once

#include <functional>

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// Every modal box and file dialog of the program goes through here, so that a test can
// answer them in advance instead of a person.
namespace Dialogs
{

struct Message {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
    // The window the box is centred on; set by ShowMessage.
    QWidget* parent = nullptr;
};

struct OpenFileRequest {
    QString objectName;
    QString title;
    QString filter;    // "text|pattern;pattern"
    QString directory; // empty: the platform's default folder
};

struct SaveFileRequest {
    QString objectName;
    QString title;
    // Each "text|pattern", whose pattern's extension a name without one is given; the first
    // is chosen at first.
    QStringList filters;
    QString fileName; // the folder the dialog opens in and the name it suggests
};

struct SaveFileAnswer {
    QString fileName;     // empty when the user cancelled
    qsizetype filter = 0; // the request's filter chosen last
};

using MessageResponder = std::function<QMessageBox::StandardButton(const Message&)>;
using FileResponder = std::function<QString(const OpenFileRequest&)>;
using SaveFileResponder = std::function<SaveFileAnswer(const SaveFileRequest&)>;

// An empty responder brings back the real dialogs.
void SetMessageResponder(MessageResponder responder);
void SetFileResponder(FileResponder responder);
void SetSaveFileResponder(SaveFileResponder responder);

QMessageBox::StandardButton ShowMessage(QWidget* parent, const Message& message);

// The chosen path, or an empty string when the user cancelled.
QString GetOpenFileName(QWidget* parent, const OpenFileRequest& request);

// Where to write a new file, and in which of the request's types.
SaveFileAnswer GetSaveFileName(QWidget* parent, const SaveFileRequest& request);

} // namespace Dialogs
