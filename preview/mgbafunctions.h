#pragma once

// The library's build options come first: its 0.10 headers do not include them, and the
// layout of its structures depends on them.
#include <mgba/flags.h>

#include <mgba-util/vfs.h>
#include <mgba/core/config.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/gb/core.h>

// The emulation library's functions that the preview calls by name; everything else is
// reached through a core's own table of functions. Where the library is loaded when first
// needed (mgbalibrary.cpp) or linked into the program (mgbalinked.cpp).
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

// The library, ready: of the series (0.10) the build was made with (the preview reaches
// into its structures, whose layout holds within a series only), its log silenced, which
// would otherwise go to standard output. Safe from any thread. Throws RotalynError where it
// cannot be had.
const MgbaFunctions& Mgba();

// The library's one piece of process-wide state: a logger that drops every message, made
// the library's default however the library is had.
inline mLogger* SilentLogger()
{
    static mLogger logger{[](mLogger*, int, mLogLevel, const char*, va_list) {}, nullptr};
    return &logger;
}

} // namespace Preview
