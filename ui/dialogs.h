#pragma once

#include <functional>

#include <QMessageBox>
#include <QString>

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

using MessageResponder = std::function<QMessageBox::StandardButton(const Message&)>;
using FileResponder = std::function<QString(const OpenFileRequest&)>;

// An empty responder brings back the real dialogs.
void SetMessageResponder(MessageResponder responder);
void SetFileResponder(FileResponder responder);

QMessageBox::StandardButton ShowMessage(QWidget* parent, const Message& message);

// The chosen path, or an empty string when the user cancelled.
QString GetOpenFileName(QWidget* parent, const OpenFileRequest& request);

} // namespace Dialogs
