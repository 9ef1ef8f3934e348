/*
 * Puts the session's questions and its refusal into warning boxes, with the wording taken from
 * Texts; both questions go through Ask, which turns the button pressed into a bool.
 */
#include "ui/savequestions.h"

#include "core/imagetexts.h"
#include "core/texts.h"
#include "files/qttext.h"
#include "ui/dialogs.h"

bool SaveQuestionBoxes::WriteIntoChangedFile(const Document& document, const SavePlan& plan)
{
    // The plan must hold changedOnDisk, which is dereferenced without a check. Yes is the default
    // here, so Enter writes.
    return Ask(ToQt(Texts::FileChangedTitle()),
               ToQt(Texts::WriteIntoChangedFile(document.path(), *plan.changedOnDisk,
                                                document.version(), plan.version)),
               true);
}

bool SaveQuestionBoxes::SaveUniformRotation(const Document& document, std::uint8_t byte)
{
    // No is the default here, so Enter alone does not save such a list.
    return Ask(
        QStringLiteral("Warning"),
        ToQt(Texts::UniformRotationWarning(byte, document.names()) + "\n\n" + Texts::SaveAnyway()),
        false);
}

void SaveQuestionBoxes::TellRefusal(const std::string& message)
{
    Dialogs::ShowMessage(m_window, {.icon = QMessageBox::Warning,
                                    .title = ToQt(Texts::FileChangedTitle()),
                                    .text = ToQt(message)});
}

bool SaveQuestionBoxes::Ask(const QString& title, const QString& text, bool yesByDefault)
{
    // Escape counts as No, so only a press of Yes gives true.
    return Dialogs::ShowMessage(m_window,
                                {.icon = QMessageBox::Warning,
                                 .title = title,
                                 .text = text,
                                 .buttons = QMessageBox::Yes | QMessageBox::No,
                                 .defaultButton = yesByDefault ? QMessageBox::Yes : QMessageBox::No,
                                 .escapeButton = QMessageBox::No}) == QMessageBox::Yes;
}
