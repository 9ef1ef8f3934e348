/*
 * Carries a headless command from its arguments to an exit status. Run prints an Answer or hands
 * the Request to Execute, and turns UsageError and RotalynError into a message on err and a
 * status. RunCommandLine then flushes out, since buffered text can still fail to be written after
 * Run has returned Done.
 */
#include "cli/commandline.h"

#include <variant>

#include <QTextStream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/standardoutput.h"
#include "core/error.h"
#include "core/translation.h"
#include "files/qttext.h"

using namespace CommandLine;

namespace
{

QString Hint()
{
    return ToQt(Tr("Try 'rotalyn --help' for more information."));
}
constexpr int Usage = 2;

int Run(const QStringList& arguments, const QString& windowOption, QTextStream& out,
        QTextStream& err)
{
    try {
        std::variant<Answer, Request> parsed = Parse(arguments, windowOption);
        if (const Answer* answer = std::get_if<Answer>(&parsed)) {
            out << answer->text;
            return Done;
        }
        // The Request is moved out of parsed, which is not used again.
        return Execute(std::get<Request>(std::move(parsed)), out, err);
    } catch (const UsageError& usage) {
        err << "rotalyn: " << usage.message << '\n' << Hint() << '\n';
        return Usage;
    } catch (const RotalynError& error) {
        err << "rotalyn: " << ToQt(error.messageWithReason()) << '\n';
        return Failed;
    }
}

} // namespace

int RunCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err,
                   const QString& windowOption)
{
    // Only Done leads to the flush check; a run that failed keeps its own status and message.
    const int status = Run(arguments, windowOption, out, err);
    // What could not be printed was not done, as far as a script can tell.
    if (const std::optional<QString> failure = status == Done ? FlushFailure(out) : std::nullopt) {
        err << "rotalyn: " << StandardOutputFailed();
        if (!failure->isEmpty())
            err << ": " << *failure;
        err << '\n';
        return Failed;
    }
    return status;
}
