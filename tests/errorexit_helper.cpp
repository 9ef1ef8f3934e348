// Opens a missing file through the real window and answers the error dialog with Cancel;
// the program must end there, with exit code 0, before it prints "still running".
#include <cstdio>

#include <QAction>
#include <QTemporaryDir>

#include "tests/dialogrecorder.h"
#include "ui/application.h"
#include "ui/mainwindow.h"

int main(int argc, char** argv)
{
    Document document;
    RotalynApplication app(argc, argv);
    SetUpApplication(app);
    TfrmMain window(document);
    window.show();

    QTemporaryDir dir;
    DialogRecorder dialogs;
    dialogs.nextFileName = dir.filePath(QStringLiteral("missing.gb"));
    dialogs.answers.enqueue(QMessageBox::Cancel);
    dialogs.onMessage = [](const Dialogs::Message&) {
        std::printf("answered Cancel\n");
        std::fflush(stdout);
    };
    window.findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();

    std::printf("still running\n");
    return 3;
}
