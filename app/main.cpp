#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTextStream>

#include "app/displaycheck.h"
#include "app/frontendchoice.h"
#include "cli/commandline.h"
#include "core/translation.h"
#include "files/language.h"
#include "platform/platform.h"
#include "ui/application.h"

int main(int argc, char** argv)
{
    Platform::KeepStandardStreamsApart();
    const QStringList arguments = Platform::ArgumentsOf(argc, argv);
    // Before anything is said, even that no display was found.
    Language::Use(Platform::PreferredLanguages());
#ifdef ROTALYN_CONSOLE_TWIN
    // Asked for the window, the console's twin hands over to the window program beside it,
    // so that the prompt is free again at once.
    if (!WantsCommandLine(arguments)) {
        QCoreApplication app(argc, argv);
        const QString program =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("rotalyn.exe"));
        if (QProcess::startDetached(program, arguments.mid(1)))
            return 0;
        QTextStream(stderr) << "rotalyn: "
                            << QString::fromStdString(Tr("%1 could not be started."))
                                   .arg(QDir::toNativeSeparators(program))
                            << '\n';
        return 1;
    }
#else
    if (!WantsCommandLine(arguments))
        return RunProgram(argc, argv, {}, WindowFile(arguments),
                          {.begin = &BeginDisplayCheck, .end = &EndDisplayCheck});
#endif

    // Headless: no display is needed or touched.
    QCoreApplication app(argc, argv);
    Language::TranslateQt();
    QTextStream out(stdout);
    QTextStream err(stderr);
    Platform::UseStandardStreams(out, err);
    return RunCommandLine(app.arguments(), out, err, WindowOptionIn(app.arguments()));
}
