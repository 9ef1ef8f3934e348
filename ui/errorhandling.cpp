/*
 * Turns the exception being handled into log lines and a modal box, and ends the program unless
 * the user presses OK. ReportCurrentError first reduces the exception to an ErrorReport, so that
 * logging and display need not know its type. A silent report stops there. The way the program
 * ends is a replaceable function pointer shared by the whole process.
 */
#include "ui/errorhandling.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QLoggingCategory>
#include <QMainWindow>

#include "core/error.h"
#include "core/translation.h"
#include "files/qttext.h"
#include "platform/platform.h"
#include "ui/dialogs.h"

Q_LOGGING_CATEGORY(lcErrors, "rotalyn.errors")

namespace
{

// _Exit runs no destructors or exit handlers and need not flush the C streams, so they are flushed
// first.
void EndAtOnce()
{
    std::fflush(nullptr);
    std::_Exit(0);
}

ProgramEnd g_programEnd = &EndAtOnce;

struct ErrorReport {
    bool silent = false;
    QString message;
    QString reason;
    QStringList stackTrace;
};

ErrorReport DescribeCurrentError()
{
    try {
        // Rethrows the exception being handled so that its type can be matched; with none in
        // flight this would call std::terminate.
        throw;
    } catch (const AbortError&) {
        // AbortError derives from std::exception, so its handler must stay ahead of that one, or a
        // silent abort would be shown as an error.
        return {.silent = true, .message = {}, .reason = {}, .stackTrace = {}};
    } catch (const RotalynError& e) {
        return {.silent = false,
                .message = ToQt(e.message()),
                .reason = ToQt(e.reason()),
                .stackTrace = Platform::DescribeCallStack(e.calls())};
    } catch (const std::exception& e) {
        return {.silent = false,
                .message = QString::fromUtf8(e.what()),
                .reason = {},
                .stackTrace = {}};
    } catch (...) {
        return {.silent = false,
                .message = ToQt(Tr("Unknown error")),
                .reason = {},
                .stackTrace = {}};
    }
}

// The active window, or the main window where none is active (after a drop from another
// program, say), so that the box is centred on the program rather than on the screen.
QWidget* DialogParent()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // With no active window, the first visible QMainWindow is taken; null leaves the box without a
    // parent.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<QMainWindow*>(window))
            return window;
    }
    return nullptr;
}

} // namespace

QString ErrorDialogText(const QString& message)
{
    QString first = message;
    // "Disk full" becomes "Disk full.", while a message that already ends in a full stop, or is
    // empty, gets none.
    if (!first.isEmpty() && !first.endsWith(QLatin1Char('.')))
        first += QLatin1Char('.');
    return first + ToQt(Tr("\r\rPress OK to ignore and risk data corruption.\r"
                                     "Press Cancel to kill the program."));
}

void ReportCurrentError() noexcept
{
    // The function is noexcept, so an exception leaving it would end in std::terminate; the outer
    // handler catches failures in describing, logging or showing the error.
    try {
        const ErrorReport report = DescribeCurrentError();
        if (report.silent)
            return;
        const QString& message = report.message;
        qCCritical(lcErrors).noquote() << "Error escaped a command:" << message;
        if (!report.reason.isEmpty())
            qCInfo(lcErrors).noquote() << "Cause:" << report.reason;
        if (!report.stackTrace.isEmpty())
            qCInfo(lcErrors).noquote()
                << "Raised at:\n  " + report.stackTrace.join(QStringLiteral("\n  "));

        const Dialogs::Message box{.icon = QMessageBox::Critical,
                                   .title = QApplication::applicationDisplayName(),
                                   .text = ErrorDialogText(message),
                                   .buttons = QMessageBox::Ok | QMessageBox::Cancel,
                                   .defaultButton = QMessageBox::Ok,
                                   .escapeButton = QMessageBox::Cancel};
        // Cancel is also the escape button, so closing the box ends the program as well. A
        // replaced end function may return, and control then goes back to the caller as after OK.
        if (Dialogs::ShowMessage(DialogParent(), box) != QMessageBox::Ok)
            g_programEnd();
    } catch (...) {
        // The dialog itself failed: there is nobody left to tell.
        g_programEnd();
    }
}

void SetProgramEnd(ProgramEnd end)
{
    // Null brings back the default, so the pointer can be called without a check.
    g_programEnd = end ? end : &EndAtOnce;
}
