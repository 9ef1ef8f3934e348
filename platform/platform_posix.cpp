#include "platform.h"

#include <cerrno>
#include <cstring>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool SameFile(const QString& first, const QString& second)
{
    struct stat a {
    };
    struct stat b {
    };
    return StatOf(first, a) && StatOf(second, b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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

QString LastErrorText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace Platform
