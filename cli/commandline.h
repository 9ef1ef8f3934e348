#pragma once

#include <QStringList>

class QTextStream;

// The command line: arguments that need no display (help, version, showing and setting an
// image's title screen, writing a patch), and the file the window opens at start.

// Whether the arguments ask for a headless command (or are wrong), rather than for the
// window; Qt's own window options, such as -platform or -style, leave it to the window.
bool WantsCommandLine(const QStringList& arguments);

// The one file the window opens at start, or an empty string.
QString WindowFile(const QStringList& arguments);

// Runs a headless command; returns the exit status: 0 done, 1 refused or failed, 2 a usage
// error.
int RunCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err);
