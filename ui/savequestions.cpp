#include "ui/savequestions.h"

#include "core/imagetexts.h"
#include "core/texts.h"
#include "ui/dialogs.h"

namespace
{

const QString FileChangedTitle = QStringLiteral("File changed");

} // namespace

bool SaveQuestions::WriteIntoChangedFile(const QString& path, const std::vector<Entry>& conflicts)
{
    QString text = QStringLiteral("The file %1 has changed on disk since it was opened.\n\n"
                                  "Write the title screen choices you changed into the file "
                                  "as it is now? Every other entry keeps what the file "
                                  "holds now.")
                       .arg(Texts::QuotedPath(path));
    if (!conflicts.empty())
        text += QLatin1String("\n");
    for (const Entry entry : conflicts)
        text += QStringLiteral("\n%1 was changed on disk too; your choice will replace it.")
                    .arg(Texts::EntryName(entry));
    return Ask(FileChangedTitle, text, QMessageBox::Yes);
}

bool SaveQuestions::SaveUniformRotation(std::uint8_t byte)
{
    const QString text =
        Texts::UniformRotationWarning(byte, m_names) + QStringLiteral("\n\nSave anyway?");
    return Ask(QStringLiteral("Warning"), text, QMessageBox::No);
}

void SaveQuestions::TellRefusal(const QString& message)
{
    Dialogs::ShowMessage(
        m_window, {.icon = QMessageBox::Warning, .title = FileChangedTitle, .text = message});
}

bool SaveQuestions::Ask(const QString& title, const QString& text,
                        QMessageBox::StandardButton defaultButton)
{
    return Dialogs::ShowMessage(m_window, {.icon = QMessageBox::Warning,
                                           .title = title,
                                           .text = text,
                                           .buttons = QMessageBox::Yes | QMessageBox::No,
                                           .defaultButton = defaultButton,
                                           .escapeButton = QMessageBox::No}) == QMessageBox::Yes;
}
