#include "mgbalibrary.h"

#include <mutex>
#include <optional>

#include <QLibrary>

#include "error.h"

namespace
{

void DropMessage(mLogger*, int, mLogLevel, const char*, va_list) {}

// The library's one piece of process-wide state.
mLogger g_silentLogger{DropMessage, nullptr};

template <typename Function> void Resolve(QLibrary& library, Function& function, const char* name)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    if (!function)
        throw RotalynError(QStringLiteral("The title screen cannot be shown: the emulation library "
                                          "lacks %1.")
                               .arg(QString::fromLatin1(name)));
}

Preview::MgbaFunctions Load()
{
    // Never unloaded: its cores may outlive any one preview.
    static QLibrary library(QStringLiteral(ROTALYN_MGBA_SONAME));
    if (!library.load())
        throw RotalynError(
            QStringLiteral("The title screen cannot be shown: the emulation library (%1, Debian's "
                           "libmgba0.10) is not installed.")
                .arg(QStringLiteral(ROTALYN_MGBA_SONAME)),
            library.errorString());
    Preview::MgbaFunctions f;
    Resolve(library, f.createCore, "GBCoreCreate");
    Resolve(library, f.initConfig, "mCoreInitConfig");
    Resolve(library, f.setOverrideValue, "mCoreConfigSetOverrideValue");
    Resolve(library, f.setOverrideIntValue, "mCoreConfigSetOverrideIntValue");
    Resolve(library, f.loadForeignConfig, "mCoreLoadForeignConfig");
    Resolve(library, f.deinitConfig, "mCoreConfigDeinit");
    Resolve(library, f.memoryFile, "VFileMemChunk");
    decltype(&mLogSetDefaultLogger) setDefaultLogger = nullptr;
    Resolve(library, setDefaultLogger, "mLogSetDefaultLogger");
    setDefaultLogger(&g_silentLogger);
    return f;
}

} // namespace

namespace Preview
{

const MgbaFunctions& Mgba()
{
    static std::mutex loading;
    static std::optional<MgbaFunctions> functions;
    const std::lock_guard lock(loading);
    if (!functions)
        functions = Load();
    return *functions;
}

} // namespace Preview
