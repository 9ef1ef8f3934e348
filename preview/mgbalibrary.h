#pragma once

#include <mgba-util/vfs.h>
#include <mgba/core/config.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/gb/core.h>

#include <QString>

// The emulation library, loaded when first needed. Only these functions are called by
// name; everything else is reached through a core's own table of functions.
namespace Preview
{

struct MgbaFunctions {
    decltype(&GBCoreCreate) createCore = nullptr;
    decltype(&mCoreInitConfig) initConfig = nullptr;
    decltype(&mCoreConfigSetOverrideValue) setOverrideValue = nullptr;
    decltype(&mCoreConfigSetOverrideIntValue) setOverrideIntValue = nullptr;
    decltype(&mCoreLoadForeignConfig) loadForeignConfig = nullptr;
    decltype(&mCoreConfigDeinit) deinitConfig = nullptr;
    decltype(&VFileMemChunk) memoryFile = nullptr;
};

// Loads the library once for the process, checks that it is of the series (0.10) of the
// library the build was made with (the preview reaches into its structures, whose layout
// holds within a series only) and silences its log, which would otherwise go to standard
// output. Safe from any thread. Throws RotalynError where it cannot be loaded or is of
// another series.
const MgbaFunctions& Mgba();

// Makes Mgba() load this file instead of the library the build was made with. For tests,
// before the first preview of the process.
void UseMgbaFile(const QString& path);

} // namespace Preview
