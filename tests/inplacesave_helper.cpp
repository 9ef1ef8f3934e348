// Opens the file named first on the command line in the real main window, picks Mew in
// rotation 1 and saves, printing every box it is shown. tst_faults runs it as another user
// in a folder that takes no new file, under a file size limit.
#include <csignal>
#include <cstdio>

#include <QAction>
#include <QComboBox>

#include "tests/dialogrecorder.h"
#include "tests/pick.h"
#include "ui/application.h"
#include "ui/mainwindow.h"

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
#ifdef SIGXFSZ
    if (argc > 2 && QByteArray(argv[2]) == "--ignore-size-signal")
        std::signal(SIGXFSZ, SIG_IGN);
#endif

    Document document;
    RotalynApplication app(argc, argv);
    SetUpApplication(app);
    TfrmMain window(document);

    DialogRecorder dialogs;
    dialogs.nextFileName = QString::fromLocal8Bit(argv[1]);
    dialogs.onMessage = [](const Dialogs::Message& message) {
        std::printf("%s: %s\n", qPrintable(message.title), qPrintable(message.text));
        std::fflush(stdout);
    };
    window.findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
    Pick(window.findChild<QComboBox*>(QStringLiteral("cmbPoke1")), 150);
    window.findChild<QAction*>(QStringLiteral("mnuSave"))->trigger();
    return 0;
}
