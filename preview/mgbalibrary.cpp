#include "preview/mgbalibrary.h"

#include <mutex>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "core/error.h"
#include "core/texts.h"
#include "core/translation.h"
#include "files/qttext.h"
#include "platform/platform.h"

namespace
{

QString g_chosenFile;

QString CannotBeShown(const QString& why)
{
    return QString::fromStdString(Texts::TitleScreenCannotBeShown(why.toStdString()));
}

[[noreturn]] void Fail(const QString& message, const QString& reason = {})
{
    throw RotalynError(message.toStdString(), reason.toStdString());
}

QString LibraryFile()
{
    if (!g_chosenFile.isEmpty())
        return g_chosenFile;
#ifdef Q_OS_WIN
    // The program's own copy: a library of this name in the current folder or on PATH
    // would otherwise be loaded into the program.
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral(ROTALYN_MGBA_FILE_NAME));
#else
    // The system's library, by the name its package gives it.
    return QStringLiteral(ROTALYN_MGBA_FILE_NAME);
#endif
}

// The library keeps the layout of its structures, which the preview reaches into, within a
// series (major.minor, as its SONAME libmgba.so.0.10 says): any release of the series the
// build was made for will do.
QString SeriesOf(const QString& version)
{
    return version.section(QLatin1Char('.'), 0, 1);
}

QString BuiltForSeries()
{
    return SeriesOf(QStringLiteral(ROTALYN_MGBA_VERSION));
}

QString NotInstalledText(const QString& file)
{
#ifdef Q_OS_WIN
    return CannotBeShown(ToQt(Tr("the emulation library (%1) is missing."))
                             .arg(QDir::toNativeSeparators(file)));
#else
    return CannotBeShown(
        ToQt(Tr("the emulation library (%1, the package libmgba%2) is not installed."))
            .arg(file, BuiltForSeries()));
#endif
}

template <typename Function> void Resolve(QLibrary& library, Function& function, const char* name)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    if (!function)
        Fail(CannotBeShown(
            ToQt(Tr("the emulation library lacks %1.")).arg(QString::fromLatin1(name))));
}

void LoadOnce(QLibrary& library)
{
    if (library.isLoaded())
        return;
    const QString file = library.fileName();
    QString reason;
    if (QFileInfo(file).isAbsolute() && !Platform::PreloadLibrary(file, reason))
        Fail(NotInstalledText(file), reason);
    if (!library.load())
        Fail(NotInstalledText(file), library.errorString());
}

// The version is checked before anything else of the library is touched.
void CheckVersion(QLibrary& library)
{
    const auto* version = reinterpret_cast<const char* const*>(library.resolve("projectVersion"));
    if (!version || !*version)
        Fail(CannotBeShown(ToQt(Tr("the emulation library does not say its version."))));
    const QString found = QString::fromLatin1(*version).left(40);
    if (SeriesOf(found) != BuiltForSeries())
        Fail(CannotBeShown(ToQt(Tr("the emulation library is version %1; this build of "
                                             "Rotalyn works only with version %2."))
                               .arg(found, BuiltForSeries())));
}

Preview::MgbaFunctions Load()
{
    // Never unloaded: its cores may outlive any one preview.
    static QLibrary library(LibraryFile());
    LoadOnce(library);
    CheckVersion(library);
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
    setDefaultLogger(Preview::SilentLogger());
    return f;
}

std::mutex g_loading;

} // namespace

namespace Preview
{

const MgbaFunctions& Mgba()
{
    static std::optional<MgbaFunctions> functions;
    const std::lock_guard lock(g_loading);
    if (!functions)
        functions = Load();
    return *functions;
}

void UseMgbaFile(const QString& path)
{
    const std::lock_guard lock(g_loading);
    g_chosenFile = path;
}

} // namespace Preview
