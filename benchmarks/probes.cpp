// Start-up probes: each builds its window as a program would and ends as soon as the
// window is shown. "rotalyn" does what the program's main() does; "bare" shows one label.
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include "ui/application.h"

namespace
{

// That the window is shown, at once, so that the time to it excludes the shutdown; then
// the peak resident memory of this process image (Linux), on standard output.
void PrintShownAndPeakMemory()
{
    std::printf("shown\n");
    std::fflush(stdout);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            std::printf("peak-kib %s\n", line.mid(6).trimmed().split(' ').value(0).constData());
}

} // namespace

int main(int argc, char** argv)
{
    const auto quitOnceShown = [](QApplication& app) {
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &PrintShownAndPeakMemory);
        QTimer::singleShot(0, &app, &QApplication::quit);
    };
    if (argc > 1 && std::strcmp(argv[1], "bare") == 0) {
        QApplication app(argc, argv);
        QLabel label(QStringLiteral("Rotalyn"));
        label.show();
        quitOnceShown(app);
        return app.exec();
    }
    return RunProgram(argc, argv, quitOnceShown);
}
