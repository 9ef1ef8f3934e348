#include "preview/mgbafunctions.h"

// The emulation library linked into the program, as in the page's preview: its functions
// are at hand from the start, and its version is the one the build was made with.
namespace Preview
{

const MgbaFunctions& Mgba()
{
    static const MgbaFunctions functions = [] {
        mLogSetDefaultLogger(SilentLogger());
        return MgbaFunctions{.createCore = &GBCoreCreate,
                             .initConfig = &mCoreInitConfig,
                             .setOverrideValue = &mCoreConfigSetOverrideValue,
                             .setOverrideIntValue = &mCoreConfigSetOverrideIntValue,
                             .loadForeignConfig = &mCoreLoadForeignConfig,
                             .deinitConfig = &mCoreConfigDeinit,
                             .memoryFile = &VFileMemChunk};
    }();
    return functions;
}

} // namespace Preview
