#include "platform/platform.h"

#include <algorithm>
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <QTextStream>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

#include "core/translation.h"

namespace
{

// A handle that asks for no access at all: it reads a file's identity without opening it
// for reading or writing, and works on folders too.
HANDLE OpenForQuery(const QString& path)
{
    return ::CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool InformationOf(const QString& path, BY_HANDLE_FILE_INFORMATION& info)
{
    const HANDLE handle = OpenForQuery(path);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool got =
        ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    return got;
}

bool IsStream(DWORD type)
{
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

// A console shows bytes in its own code page, whatever the C library makes of them; text
// for one is handed over as UTF-16.
class ConsoleDevice : public QIODevice
{
public:
    explicit ConsoleDevice(DWORD stream) : m_handle(::GetStdHandle(stream))
    {
        DWORD mode = 0;
        if (m_handle && m_handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(m_handle, &mode))
            open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        const QString text = m_decoder.decode(QByteArrayView(data, size));
        auto next = reinterpret_cast<const wchar_t*>(text.utf16());
        for (qsizetype left = text.size(); left > 0;) {
            DWORD written = 0;
            if (!::WriteConsoleW(m_handle, next, DWORD(std::min<qsizetype>(left, 0x4000)), &written,
                                 nullptr) ||
                written == 0)
                return -1;
            next += written;
            left -= written;
        }
        return size;
    }

private:
    HANDLE m_handle;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
};

} // namespace

namespace Platform
{

QStringList ArgumentsOf(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    QStringList arguments;
    if (!wide) {
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        return arguments;
    }
    for (int i = 0; i < count; ++i)
        arguments << QString::fromWCharArray(wide[i]);
    ::LocalFree(wide);
    return arguments;
}

// Files opened here are handles, never the numbers of the C runtime's standard streams.
void KeepStandardStreamsApart() {}

void UseStandardStreams(QTextStream& out, QTextStream& err)
{
    out.flush();
    err.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    // Alive until the program ends, past the streams that use them.
    static ConsoleDevice outConsole(STD_OUTPUT_HANDLE);
    static ConsoleDevice errConsole(STD_ERROR_HANDLE);
    if (outConsole.isOpen())
        out.setDevice(&outConsole);
    if (errConsole.isOpen())
        err.setDevice(&errConsole);
}

FileKind KindOf(const QString& path)
{
    const HANDLE handle = OpenForQuery(path);
    if (handle == INVALID_HANDLE_VALUE)
        return FileKind::Missing;
    const DWORD type = ::GetFileType(handle);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool disk = type == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    if (disk)
        return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Directory
                                                                  : FileKind::Regular;
    return IsStream(type) ? FileKind::Stream : FileKind::Other;
}

std::optional<QString> WhyNotLookedAt(const QString& path)
{
    const HANDLE handle = OpenForQuery(path);
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        return std::nullopt;
    }
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        return std::nullopt;
    return LastErrorText();
}

Qt::CaseSensitivity FileNameCase()
{
    return Qt::CaseInsensitive;
}

bool SameFile(const QString& first, const QString& second)
{
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    return InformationOf(first, a) && InformationOf(second, b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

bool OpenRegularFileForReading(QFile& file, const QString& path, QString& reason)
{
    // Others may read the file meanwhile, not write it. A folder opens too, to be told apart.
    const HANDLE handle =
        ::CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ, FILE_SHARE_READ,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = LastErrorText();
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        reason = NotAFileText(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        ::CloseHandle(handle);
        return false;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        reason = LastErrorText();
        ::CloseHandle(handle);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        reason = file.errorString();
        ::_close(fd);
        return false;
    }
    return true;
}

std::optional<KeptProperties> PropertiesOf(const QString& path)
{
    const DWORD attributes = ::GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    // The new file's owner and permissions come from its folder, as Windows gives them.
    constexpr DWORD Kept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    return KeptProperties{.attributes = attributes & Kept};
}

void GiveProperties(QFileDevice& file, const KeptProperties& kept)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
    FILE_BASIC_INFO info{};
    if (kept.attributes == 0 || handle == INVALID_HANDLE_VALUE ||
        !::GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info))
        return;
    info.FileAttributes |= DWORD(kept.attributes);
    ::SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info);
}

int LinkCount(const QString& path)
{
    BY_HANDLE_FILE_INFORMATION info{};
    return InformationOf(path, info) ? int(info.nNumberOfLinks) : 0;
}

bool OpenStreamForWriting(QFile& file, const QString& path)
{
    // OPEN_EXISTING: nothing is made or emptied, and the type is checked on the open handle.
    const HANDLE handle =
        ::CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    if (!IsStream(::GetFileType(handle))) {
        ::CloseHandle(handle);
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        return false;
    }
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        ::_close(fd);
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

bool SyncToDisk(QFile& file)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
    return handle != INVALID_HANDLE_VALUE && ::FlushFileBuffers(handle);
}

QString ReplaceFailedText(const QString& reason)
{
    // Most programs keep a file they have open from being replaced, and the system says
    // only that access was denied.
    return QString::fromStdString(Tr("%1 (the file may be open in another program)")).arg(reason);
}

QStringList DescribeCallStack(const std::vector<void*>& calls)
{
    // Without the program's symbols, each call as its module and the offset in it.
    QStringList lines;
    for (void* call : calls) {
        HMODULE module = nullptr;
        wchar_t name[MAX_PATH] = {};
        if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                      GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                  static_cast<LPCWSTR>(call), &module) ||
            !::GetModuleFileNameW(module, name, MAX_PATH)) {
            lines << QStringLiteral("0x%1").arg(quintptr(call), 0, 16);
            continue;
        }
        const QString file = QString::fromWCharArray(name);
        lines << QStringLiteral("%1+0x%2")
                     .arg(file.mid(file.lastIndexOf(QLatin1Char('\\')) + 1))
                     .arg(quintptr(call) - quintptr(module), 0, 16);
    }
    return lines;
}

bool PreloadLibrary(const QString& path, QString& reason)
{
    // Never unloaded: QLibrary takes the loaded module over and keeps it.
    const HMODULE module =
        ::LoadLibraryExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                         nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module)
        reason = LastErrorText();
    return module != nullptr;
}

QStringList PreferredLanguages()
{
    // A console shell may ask for the C locale as on POSIX; the window follows the user's
    // display language otherwise.
    for (const char* name : {"LC_ALL", "LANG"}) {
        const QString locale = qEnvironmentVariable(name);
        if (locale == QLatin1String("C") || locale.startsWith(QLatin1String("C.")) ||
            locale == QLatin1String("POSIX"))
            return {QStringLiteral("C")};
    }
    return QLocale::system().uiLanguages();
}

QString LastErrorText()
{
    const DWORD code = ::GetLastError();
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // The system's sentence ends in a full stop and a line break; the callers add their own.
    QString reason = length ? QString::fromWCharArray(text, int(length)).trimmed()
                            : QStringLiteral("Error %1").arg(code);
    ::LocalFree(text);
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

} // namespace Platform
