#pragma once

#include <QString>

#include "preview/mgbafunctions.h"

// The emulation library as the desktop program has it: loaded when a preview is first asked
// for, from the system's package on Linux and from the program's own folder on Windows.
namespace Preview
{

// Makes Mgba() load this file instead of the library the build was made with. For tests,
// before the first preview of the process.
void UseMgbaFile(const QString& path);

} // namespace Preview
