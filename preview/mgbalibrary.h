#pragma once

#include <mgba-util/vfs.h>
#include <mgba/core/config.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/gb/core.h>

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

// Loads the library once for the process and silences its log, which would otherwise go to
// standard output. Safe from any thread. Throws RotalynError where it cannot be loaded.
const MgbaFunctions& Mgba();

} // namespace Preview
