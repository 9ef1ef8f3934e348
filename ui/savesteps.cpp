/*
 * Drives a save session step by step until it is finished, then tells how it ended. The file store
 * is offered each step first; what it does not take is asked in a box, handed to writeOutput or
 * cancelled.
 */
#include "ui/savesteps.h"

#include "core/texts.h"
#include "files/qttext.h"
#include "files/romfile.h"
#include "ui/dialogs.h"

namespace
{

bool Ask(QWidget* window, const SaveStep& step)
{
    return Dialogs::ShowMessage(
               window, {.icon = QMessageBox::Warning,
                        .title = ToQt(step.title),
                        .text = ToQt(step.text),
                        .buttons = QMessageBox::Yes | QMessageBox::No,
                        .defaultButton = step.yesByDefault ? QMessageBox::Yes : QMessageBox::No,
                        .escapeButton = QMessageBox::No}) == QMessageBox::Yes;
}

void Tell(QWidget* window, QMessageBox::Icon icon, const SaveStep& step)
{
    Dialogs::ShowMessage(window,
                         {.icon = icon, .title = ToQt(step.title), .text = ToQt(step.message)});
}

} // namespace

SaveStep CarryOut(QWidget* window, SaveSession& session, FileStore* file,
                  const std::function<bool(SaveSession&)>& writeOutput)
{
    // Each pass must hand the session a result, or the loop would meet the same step again.
    while (!session.finished()) {
        if (file && file->CarryOut(session))
            continue;
        const SaveStep& step = session.step();
        // Cancel also ends a Write when writeOutput is empty or returns false, and a ReadFile that
        // no file store took.
        if (step.kind == SaveStep::Kind::Ask)
            session.Answer(Ask(window, step));
        else if (step.kind == SaveStep::Kind::Write && writeOutput && writeOutput(session))
            session.Written();
        else
            session.Cancel();
    }
    SaveStep end = session.step();
    switch (end.kind) {
    case SaveStep::Kind::Refuse:
        Tell(window, QMessageBox::Warning, end);
        break;
    // The throw leaves before the return, so a caller never gets a Fail step back.
    case SaveStep::Kind::Fail:
        throw RotalynError(end.message);
    case SaveStep::Kind::Done:
        // A Done step with an empty message ends without a box.
        if (!end.message.empty())
            Tell(window, QMessageBox::Information, end);
        break;
    // With these kinds listed and no default, a compiler can warn when a new kind is not handled.
    case SaveStep::Kind::ReadFile:
    case SaveStep::Kind::Ask:
    case SaveStep::Kind::Write:
        break;
    }
    return end;
}

void Inform(QWidget* window, const std::string& text)
{
    Dialogs::ShowMessage(window, {.icon = QMessageBox::Information,
                                  .title = ToQt(Texts::InformationTitle()),
                                  .text = ToQt(text)});
}
