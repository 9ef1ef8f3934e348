#include "ui/dialogs.h"

#include <memory>

#include <QFileDialog>

namespace Dialogs
{

namespace
{

MessageResponder& Responder()
{
    static MessageResponder responder;
    return responder;
}

FileResponder& FileAnswer()
{
    static FileResponder responder;
    return responder;
}

// Qt reads the patterns from the last parenthesised group and can hide that group, so the
// list shows the text exactly while the patterns still apply.
QString QtNameFilter(const QString& filter)
{
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return filter;
    QString patterns = filter.mid(bar + 1);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return filter.left(bar) + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

std::unique_ptr<QMessageBox> BuildMessageBox(QWidget* parent, const Message& message)
{
    auto box = std::make_unique<QMessageBox>(message.icon, message.title, message.text,
                                             message.buttons, parent);
    box->setTextFormat(Qt::PlainText);
    if (message.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(message.defaultButton);
    if (message.escapeButton != QMessageBox::NoButton)
        box->setEscapeButton(message.escapeButton);
    return box;
}

} // namespace

void SetMessageResponder(MessageResponder responder)
{
    Responder() = std::move(responder);
}

void SetFileResponder(FileResponder responder)
{
    FileAnswer() = std::move(responder);
}

QMessageBox::StandardButton ShowMessage(QWidget* parent, const Message& message)
{
    if (Responder()) {
        Message shown = message;
        shown.parent = parent;
        return Responder()(shown);
    }
    const std::unique_ptr<QMessageBox> box = BuildMessageBox(parent, message);
    const int result = box->exec();
    // A box closed without a button counts as its escape button.
    if (box->clickedButton() == nullptr && message.escapeButton != QMessageBox::NoButton)
        return message.escapeButton;
    return static_cast<QMessageBox::StandardButton>(result);
}

QString GetOpenFileName(QWidget* parent, const OpenFileRequest& request)
{
    if (FileAnswer())
        return FileAnswer()(request);
    QFileDialog dialog(parent, request.title, request.directory, QtNameFilter(request.filter));
    dialog.setObjectName(request.objectName);
    // The file need not exist: a name that cannot be opened fails when it is read.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace Dialogs
