#include "app/displaycheck.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include <QTextStream>

#include "cli/clitexts.h"
#include "files/qttext.h"

namespace
{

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
        err << ".\nThe options " << CommandLine::HeadlessOptions()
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

} // namespace

void BeginDisplayCheck()
{
    g_laterHandler = qInstallMessageHandler(&StartUpMessage);
}

void EndDisplayCheck()
{
    qInstallMessageHandler(g_laterHandler);
    for (const HeldMessage& held : std::exchange(g_platformMessages, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        g_laterHandler(held.type, context, held.text);
    }
}
