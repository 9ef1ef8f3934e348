/*
 * Finds a program that opens web addresses and starts it detached with the address as an argument.
 * The lookup gives a path and a template, and the template is used twice: split into arguments for
 * the process, and filled in as one line of text for the error message. A failed start becomes a
 * RotalynError carrying an error number worked out from the path and errno.
 */
#include "ui/browser.h"

#include <cerrno>

#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>

#include "core/error.h"
#include "core/translation.h"
#include "files/qttext.h"

Q_LOGGING_CATEGORY(lcBrowser, "rotalyn.browser")

namespace
{

const QString Placeholder = QStringLiteral("%s");

// The system's error code for a program that cannot be started, as exec would give it.
int StartErrorCode(const QString& program)
{
    if (program.isEmpty())
        return ENOENT;
    const QFileInfo info(program);
    if (!info.exists())
        return ENOENT;
    // A directory counts as not executable here, the answer exec gives too.
    if (!info.isFile() || !info.isExecutable())
        return EACCES;
    // Reached only for an existing executable file, so errno decides; ENOEXEC stands in where it
    // is still 0.
    return errno != 0 ? errno : ENOEXEC;
}

} // namespace

BrowserCommand FindDefaultBrowser()
{
#if defined(Q_OS_WIN)
    const QString path = QStandardPaths::findExecutable(QStringLiteral("rundll32"));
    if (!path.isEmpty())
        return {path, QStringLiteral("url.dll,FileProtocolHandler %s")};
#elif defined(Q_OS_MACOS)
    const QString path = QStandardPaths::findExecutable(QStringLiteral("open"));
    if (!path.isEmpty())
        return {path, QStringLiteral("%s")};
#else
    // The desktop's own opener knows the user's default browser.
    for (const char* opener : {"xdg-open", "gio", "kde-open", "gnome-open"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(opener));
        if (path.isEmpty())
            continue;
        // gio is a tool with subcommands and needs "open" before the address; the other openers
        // take the address alone. The first opener found in the list's order wins.
        if (qstrcmp(opener, "gio") == 0)
            return {path, QStringLiteral("open %s")};
        return {path, QStringLiteral("%s")};
    }
#endif
    // The empty path makes OpenInBrowser throw; the template then only shapes the command line
    // quoted in the message.
    return {QString(), QStringLiteral("\"%s\"")};
}

QString SubstituteAddress(const QString& params, const QString& address)
{
    QString result = params;
    const qsizetype at = result.indexOf(Placeholder);
    if (at >= 0)
        result.replace(at, Placeholder.size(), address);
    return result;
}

QStringList BrowserArguments(const QString& params, const QString& address)
{
    // Splitting comes before the address goes in: "open %s" gives "open" and "%s", and only the
    // second is then rewritten, whatever the address contains.
    QStringList arguments = QProcess::splitCommand(params);
    for (QString& argument : arguments) {
        const qsizetype at = argument.indexOf(Placeholder);
        if (at >= 0) {
            argument.replace(at, Placeholder.size(), address);
            break;
        }
    }
    return arguments;
}

void OpenInBrowser(const QString& address)
{
    const BrowserCommand browser = FindDefaultBrowser();
    qCInfo(lcBrowser).noquote() << QStringLiteral("Path=") + browser.path +
                                       QStringLiteral(" Params=") + browser.params;

    // This text is for the error message only; the process gets its program and arguments
    // separately.
    const QString commandLine =
        browser.path + QLatin1Char(' ') + SubstituteAddress(browser.params, address);
    QProcess process;
    process.setProgram(browser.path);
    process.setArguments(BrowserArguments(browser.params, address));
    // Cleared so that a value left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    // An empty path skips the start altogether and is reported as ENOENT.
    if (browser.path.isEmpty() || !process.startDetached()) {
        throw RotalynError(ToQt(Tr("Failed to execute %1 : %2"))
                               .arg(commandLine)
                               .arg(StartErrorCode(browser.path))
                               .toStdString());
    }
}
