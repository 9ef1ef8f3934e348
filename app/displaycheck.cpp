/*
 * Swaps Qt's message handler for the time in which a display is looked for, so that a fatal
 * message becomes a plain explanation and an exit. Messages whose category starts with qt.qpa are
 * queued, and the first of them supplies the reason shown; other messages go straight on.
 * EndDisplayCheck relies on the handler that BeginDisplayCheck saved, so the two calls must come
 * in that order.
 */
#include "app/displaycheck.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include <QTextStream>

#include "cli/clitexts.h"
#include "core/translation.h"
#include "files/qttext.h"

namespace
{

struct HeldMessage {
    QtMsgType type;
    // Holds its own copy of the bytes, since the context's pointer need not outlive the handler
    // call.
    QByteArray category;
    QString text;
};
QtMessageHandler g_laterHandler = nullptr;
std::vector<HeldMessage> g_platformMessages;

void StartUpMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        QTextStream err(stderr);
        const QString why =
            g_platformMessages.empty()
                ? QString::fromStdString(Tr("The window cannot open: no display was found."))
                : QString::fromStdString(Tr("The window cannot open: no display was found (%1)."))
                      .arg(g_platformMessages.front().text.trimmed());
        // TRANSLATORS: %1 lists the options, as "--show, --set, --randomise".
        err << "rotalyn: " << why << '\n'
            << QString::fromStdString(Tr("The options %1 need no display; see 'rotalyn --help'."))
                   .arg(CommandLine::HeadlessOptions())
            << '\n';
        // _Exit runs no destructors, so text still buffered in the stream would be lost without
        // this.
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
    // The exchange empties the queue before the replay, so no held message is delivered twice.
    for (const HeldMessage& held : std::exchange(g_platformMessages, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        g_laterHandler(held.type, context, held.text);
    }
}
