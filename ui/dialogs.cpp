#include "ui/dialogs.h"

#include <algorithm>
#include <memory>

#include <QFileDialog>
#include <QFileInfo>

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

SaveFileResponder& SaveFileAnswerer()
{
    static SaveFileResponder responder;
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

// The extension of a filter's first pattern: "bps" for "BPS patch (*.bps)|*.bps".
QString ExtensionOf(const QString& filter)
{
    return filter.section(QLatin1Char('|'), 1)
        .section(QLatin1Char(';'), 0, 0)
        .section(QLatin1Char('.'), 1);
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

void SetSaveFileResponder(SaveFileResponder responder)
{
    SaveFileAnswerer() = std::move(responder);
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

SaveFileAnswer GetSaveFileName(QWidget* parent, const SaveFileRequest& request)
{
    if (SaveFileAnswerer())
        return SaveFileAnswerer()(request);
    const QFileInfo suggested(request.fileName);
    QFileDialog dialog(parent, request.title);
    dialog.setObjectName(request.objectName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setSizeGripEnabled(true);
    QStringList shown;
    for (const QString& filter : request.filters)
        shown << QtNameFilter(filter);
    dialog.setNameFilters(shown);
    dialog.setDirectory(suggested.absolutePath());
    dialog.selectFile(suggested.fileName());
    // The name takes the extension of the type chosen: a name without one is given it (and
    // so asked about before a file of that name is replaced), and the name shown trades the
    // extension of the type chosen before for it.
    qsizetype chosen = 0;
    dialog.setDefaultSuffix(ExtensionOf(request.filters.value(chosen)));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        const QString before = QLatin1Char('.') + ExtensionOf(request.filters.value(chosen));
        chosen = std::max<qsizetype>(0, shown.indexOf(filter));
        const QString extension = ExtensionOf(request.filters.value(chosen));
        dialog.setDefaultSuffix(extension);
        const QStringList names = dialog.selectedFiles();
        if (names.size() == 1 && names.constFirst().endsWith(before, Qt::CaseInsensitive) &&
            !QFileInfo(names.constFirst()).isDir()) {
            const QString name = QFileInfo(names.constFirst()).fileName();
            dialog.selectFile(name.chopped(before.size()) + QLatin1Char('.') + extension);
        }
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(),
            std::max<qsizetype>(0, shown.indexOf(dialog.selectedNameFilter()))};
}

} // namespace Dialogs
