#include "platform/platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <QFile>
#include <QTextStream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <execinfo.h>
#endif

namespace
{

bool StatOf(const QString& path, struct stat& st)
{
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

bool IsStream(mode_t mode)
{
    return S_ISFIFO(mode) || S_ISCHR(mode);
}

} // namespace

namespace Platform
{

QStringList ArgumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void KeepStandardStreamsApart()
{
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // Opened the other way round: every read or write then fails with EBADF.
        const int standIn = ::open("/dev/null", stream == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (standIn >= 0 && standIn != stream) {
            ::dup2(standIn, stream);
            ::close(standIn);
        }
    }
}

void UseStandardStreams(QTextStream&, QTextStream&) {}

FileKind KindOf(const QString& path)
{
    struct stat st {
    };
    if (!StatOf(path, st))
        return FileKind::Missing;
    if (S_ISREG(st.st_mode))
        return FileKind::Regular;
    if (S_ISDIR(st.st_mode))
        return FileKind::Directory;
    return IsStream(st.st_mode) ? FileKind::Stream : FileKind::Other;
}

std::optional<QString> WhyNotLookedAt(const QString& path)
{
    struct stat st {
    };
    if (StatOf(path, st) || errno == ENOENT || errno == ENOTDIR)
        return std::nullopt;
    return LastErrorText();
}

Qt::CaseSensitivity FileNameCase()
{
    return Qt::CaseSensitive;
}

bool SameFile(const QString& first, const QString& second)
{
    struct stat a {
    };
    struct stat b {
    };
    return StatOf(first, a) && StatOf(second, b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool OpenRegularFileForReading(QFile& file, const QString& path, QString& reason)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = LastErrorText();
        return false;
    }
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = NotAFileText(S_ISDIR(st.st_mode));
        ::close(fd);
        return false;
    }
    // O_NONBLOCK, which keeps a FIFO from holding up the open, does nothing to a regular
    // file's reads (open(2)): it stays set, which spares two calls an open.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        reason = LastErrorText();
        ::close(fd);
        return false;
    }
    return true;
}

std::optional<KeptProperties> PropertiesOf(const QString& path)
{
    struct stat st {
    };
    if (!StatOf(path, st))
        return std::nullopt;
    return KeptProperties{.owner = st.st_uid, .group = st.st_gid, .mode = st.st_mode & 07777};
}

void GiveProperties(QFileDevice& file, const KeptProperties& kept)
{
    // A save made by another user (root, say) does not take the file away from its owner.
    // Where the process may not give the file away, it stays the saver's, as any new file
    // would.
    const int fd = file.handle();
    if (::fchown(fd, kept.owner, kept.group) != 0)
        (void)!::fchown(fd, static_cast<uid_t>(-1), kept.group);
    // After the owner: a change of owner clears the set-user and set-group bits.
    (void)!::fchmod(fd, kept.mode);
}

int LinkCount(const QString& path)
{
    struct stat st {
    };
    return StatOf(path, st) ? int(st.st_nlink) : 0;
}

bool OpenStreamForWriting(QFile& file, const QString& path)
{
    // No O_CREAT or O_TRUNC: whatever the path names by the time it is opened, nothing is
    // made or emptied, and the type is checked on the opened handle.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !IsStream(st.st_mode) ||
        !file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        errno = EINVAL;
        return false;
    }
    return true;
}

bool SyncToDisk(QFile& file)
{
    return ::fdatasync(file.handle()) == 0;
}

QString ReplaceFailedText(const QString& reason)
{
    return reason;
}

QStringList DescribeCallStack(const std::vector<void*>& calls)
{
    QStringList lines;
#if defined(__GLIBC__)
    char** symbols = ::backtrace_symbols(calls.data(), int(calls.size()));
    if (!symbols)
        return lines;
    for (std::size_t i = 0; i < calls.size(); ++i)
        lines << QString::fromLocal8Bit(symbols[i]);
    std::free(symbols);
#else
    Q_UNUSED(calls);
#endif
    return lines;
}

bool PreloadLibrary(const QString&, QString&)
{
    return true;
}

QStringList PreferredLanguages()
{
    // As gettext reads them: the first of LC_ALL, LC_MESSAGES and LANG that is set names the
    // locale; a C one means English whatever LANGUAGE lists, which comes first otherwise.
    QString locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qEnvironmentVariable(name);
        if (!locale.isEmpty())
            break;
    }
    if (locale.isEmpty() || locale == QLatin1String("C") || locale.startsWith(QLatin1String("C.")) ||
        locale == QLatin1String("POSIX"))
        return {QStringLiteral("C")};
    QStringList wanted = qEnvironmentVariable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    wanted << locale;
    return wanted;
}

QString LastErrorText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace Platform
