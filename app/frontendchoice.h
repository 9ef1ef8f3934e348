#pragma once

#include <QStringList>

// Whether the program opens the window or runs a headless command. Qt's own window options,
// such as -platform or -style, belong to the window's application object.

// Whether the arguments ask for a headless command (or are wrong), rather than for the
// window; Qt's window options leave it to the window.
bool WantsCommandLine(const QStringList& arguments);

// The one file the window opens at start, or an empty string.
QString WindowFile(const QStringList& arguments);

// The first of Qt's window options among the arguments, as given; an empty string where
// there is none.
QString WindowOptionIn(const QStringList& arguments);
