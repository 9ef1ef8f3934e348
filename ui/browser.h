#pragma once

#include <QString>
#include <QStringList>

// The default browser as a program path and a parameter template holding "%s" where the
// address goes. An empty path means no browser was found.
struct BrowserCommand {
    QString path;
    QString params;
};

BrowserCommand FindDefaultBrowser();

// The template with its first "%s" replaced by the address; the rest stays as it is.
QString SubstituteAddress(const QString& params, const QString& address);

// The template split into arguments the way a command line is, the address then put into
// the one that held the first "%s": blanks or quotes in the address cannot make more
// arguments out of it.
QStringList BrowserArguments(const QString& params, const QString& address);

// Logs the lookup, then starts the browser detached, without a shell and without waiting.
// Throws RotalynError "Failed to execute <command line> : <code>" when it cannot start.
void OpenInBrowser(const QString& address);
