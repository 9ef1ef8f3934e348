// Start-up probes: each builds its window as a program would and ends as soon as the
// window is shown. "rotalyn" does what the program's main() does; "bare" shows one label.
#include <cstring>

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "aboutwindow.h"
#include "application.h"
#include "mainwindow.h"

namespace {

int QuitOnceShown(QWidget& window, QApplication& app)
{
    window.show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "bare") == 0) {
        QApplication app(argc, argv);
        QLabel label(QStringLiteral("Rotalyn"));
        return QuitOnceShown(label, app);
    }
    RomState state;
    RotalynApplication app(argc, argv);
    SetUpApplication(app);
    TfrmMain frmMain(state);
    TfrmAbout frmAbout;
    frmMain.SetAboutWindow(&frmAbout);
    return QuitOnceShown(frmMain, app);
}
