#pragma once

#include <QStringList>

class QTextStream;

// The command line: arguments that need no display (help, version, showing and setting an
// image's title screen, writing a patch).

// Runs a headless command; returns the exit status: 0 done, 1 refused or failed, 2 a usage
// error. A window option given with it (one of Qt's, as given) is refused: it would be
// lost on a command that opens no window.
int RunCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err,
                   const QString& windowOption = {});
