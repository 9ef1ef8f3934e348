#include "ui/application.h"

#include <QFont>
#include <QIcon>

#include "files/language.h"
#include "ui/aboutwindow.h"
#include "ui/accessibleinterfaces.h"
#include "ui/errorhandling.h"
#include "ui/mainwindow.h"
#include "ui/pictures.h"
#include "ui/rotalynstyle.h"
#include "version/version.h"

RotalynApplication::RotalynApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool RotalynApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentError();
        return false;
    }
}

void SetUpApplication(QApplication& app)
{
    Q_INIT_RESOURCE(rotalyn);
    QApplication::setStyle(new RotalynStyle);
    app.setApplicationName(QStringLiteral("Rotalyn"));
    // No display name is set: the platform plugins append one that is set to every window's
    // title ("Information - Rotalyn" on Windows, "Information — Rotalyn" on X11); unset, the
    // name above stands in for it all the same.
    app.setOrganizationName(QStringLiteral("Tolvern"));
    app.setApplicationVersion(QStringLiteral(ROTALYN_VERSION));
    // Lets the desktop match the window to the installed menu entry and its icon.
    app.setDesktopFileName(QStringLiteral("example.tolvern.Rotalyn"));
    app.setWindowIcon(ApplicationIcon());
    Accessibility::InstallInterfaces();
    // The link's font is metric-compatible with this free one, where the original is missing.
    QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
}

int RunProgram(int argc, char** argv, const std::function<void(QApplication&)>& shown,
               const QString& file, const StartUpWatch& startUp)
{
    Document document;
    if (startUp.begin)
        startUp.begin();
    RotalynApplication app(argc, argv);
    if (startUp.end)
        startUp.end();
    SetUpApplication(app);
    Language::TranslateQt();

    TfrmMain frmMain(document);
    TfrmAbout frmAbout;
    frmMain.SetAboutWindow(&frmAbout);
    frmMain.show();
    if (!file.isEmpty()) {
        QMetaObject::invokeMethod(
            &frmMain, [&frmMain, &file] { RunCommand([&] { frmMain.OpenChosenFile(file); }); },
            Qt::QueuedConnection);
    }
    if (shown)
        shown(app);
    app.exec();
    return 0;
}
