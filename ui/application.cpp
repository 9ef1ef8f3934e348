#include "application.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include <QFont>
#include <QIcon>
#include <QTextStream>

#include "aboutwindow.h"
#include "accessibleinterfaces.h"
#include "errorhandling.h"
#include "mainwindow.h"
#include "pictures.h"
#include "rotalynstyle.h"
#include "texts.h"
#include "version.h"

namespace
{

// While the application object is made, Qt reports a missing display as a fatal error and
// aborts with advice meant for a broken installation. The user is told instead what
// happened and what works without a display, and the process ends with status 1.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QtMessageHandler g_laterHandler = nullptr;
std::vector<HeldMessage> g_platformMessages;

void StartUpMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        QTextStream err(stderr);
        err << "rotalyn: The window cannot open: no display was found";
        if (!g_platformMessages.empty())
            err << " (" << g_platformMessages.front().text.trimmed() << ')';
        err << ".\nThe options " << Texts::HeadlessOptions()
            << " need no display; see 'rotalyn --help'.\n";
        err.flush();
        std::_Exit(1);
    }
    // Held back until it is known whether a display was found: they explain a failure.
    if (context.category && qstrncmp(context.category, "qt.qpa", 6) == 0) {
        g_platformMessages.push_back({type, context.category, message});
        return;
    }
    g_laterHandler(type, context, message);
}

void BeginStartUp()
{
    g_laterHandler = qInstallMessageHandler(&StartUpMessage);
}

void EndStartUp()
{
    qInstallMessageHandler(g_laterHandler);
    for (const HeldMessage& held : std::exchange(g_platformMessages, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        g_laterHandler(held.type, context, held.text);
    }
}

} // namespace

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
               const QString& file)
{
    RomState state;
    BeginStartUp();
    RotalynApplication app(argc, argv);
    EndStartUp();
    SetUpApplication(app);

    TfrmMain frmMain(state);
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
