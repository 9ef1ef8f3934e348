#include "romimage.h"

#include <limits>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "error.h"
#include "platform.h"
#include "texts.h"

namespace
{

[[noreturn]] void ThrowOpenError(const QString& fileName, const QString& reason)
{
    throw RotalynError(Texts::UnableToOpen(fileName), reason);
}

[[noreturn]] void ThrowCreateError(const QString& fileName, const QString& reason)
{
    throw RotalynError(Texts::UnableToCreate(fileName), reason);
}

[[noreturn]] void ThrowWriteError(const QString& reason)
{
    throw RotalynError(Texts::StreamWriteError(), reason);
}

// Why a path that exists cannot be read or replaced as a cartridge file, in the system's
// manner.
QString NotAFileReason(bool folder)
{
    return folder ? QStringLiteral("Is a directory") : QStringLiteral("Not a regular file");
}

// Only a regular file is a cartridge image. Opening a FIFO or a device would block or
// read without end, so the type is checked on the opened handle, without blocking.
void OpenRegularFileForReading(QFile& file, const QString& fileName)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(fileName).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        ThrowOpenError(fileName, Platform::LastErrorText());
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        ThrowOpenError(fileName, NotAFileReason(S_ISDIR(st.st_mode)));
    }
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const QString reason = Platform::LastErrorText();
        ::close(fd);
        ThrowOpenError(fileName, reason);
    }
#else
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile())
        ThrowOpenError(fileName, NotAFileReason(info.isDir()));
    if (!file.open(QIODevice::ReadOnly))
        ThrowOpenError(fileName, file.errorString());
#endif
}

bool SyncToDisk(QFile& file)
{
#ifdef Q_OS_UNIX
    return ::fdatasync(file.handle()) == 0;
#else
    return file.flush();
#endif
}

#ifdef Q_OS_UNIX
// The new file takes the old one's owner, group and mode, so that a save made by another
// user (root, say) does not take the file away from its owner. Where the process may not
// give the file away, it stays the saver's, as any new file would.
void KeepOwnerAndMode(int fd, const struct stat& old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)!::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    // After the owner: a change of owner clears the set-user and set-group bits.
    (void)!::fchmod(fd, old.st_mode & 07777);
}
#endif

} // namespace

void RomImage::LoadRomImage(const QString& fileName)
{
    QFile file;
    OpenRegularFileForReading(file, fileName);

    const qint64 size = file.size();
    constexpr qint64 Largest = std::numeric_limits<std::int32_t>::max();
    if (size > Largest)
        throw RotalynError(Texts::RangeCheckError(),
                           QStringLiteral("the file has %1 bytes, and at most %2 can be read")
                               .arg(size)
                               .arg(Largest));

    QByteArray data(size, Qt::Uninitialized);
    qint64 got = 0;
    while (got < size) {
        const qint64 n = file.read(data.data() + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    if (got != size)
        throw RotalynError(
            Texts::StreamReadError(),
            file.error() != QFileDevice::NoError
                ? file.errorString()
                : QStringLiteral("the file ended after %1 of its %2 bytes").arg(got).arg(size));
    m_bytes = std::move(data);
}

void RomImage::SaveRomImage(const QString& fileName) const
{
    // QSaveFile would write beside a directory and then fail to rename over it.
    const QFileInfo target(fileName);
    if (target.exists() && !target.isFile())
        ThrowCreateError(fileName, NotAFileReason(target.isDir()));

#ifdef Q_OS_UNIX
    // A new file would leave the other names of a hard-linked file with the old content.
    struct stat old {
    };
    const bool replacing = ::stat(QFile::encodeName(fileName).constData(), &old) == 0;
    if (replacing && old.st_nlink > 1) {
        WriteInPlace(fileName);
        return;
    }
#endif

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        // A folder that takes no new file still lets a writable file be changed in place.
        if (target.isFile() && !QFileInfo(target.absolutePath()).isWritable()) {
            WriteInPlace(fileName);
            return;
        }
        ThrowCreateError(fileName, file.errorString());
    }

    if (file.write(m_bytes) != m_bytes.size()) {
        const QString reason = Platform::FailedWriteText(file);
        file.cancelWriting();
        ThrowWriteError(reason);
    }
#ifdef Q_OS_UNIX
    if (replacing)
        KeepOwnerAndMode(file.handle(), old);
#endif
    if (!file.commit()) {
        // A failed flush is a short write; anything else failed to put the file in place.
        if (file.error() == QFileDevice::WriteError || file.error() == QFileDevice::ResourceError)
            ThrowWriteError(file.errorString());
        ThrowCreateError(fileName, file.errorString());
    }
}

void RomImage::WriteInPlace(const QString& fileName) const
{
    // Never truncated: the image differs from the file in the record bytes at most, so a
    // write stopped part-way leaves every other byte as it was.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        ThrowCreateError(fileName, file.errorString());
    if (file.write(m_bytes) != m_bytes.size() ||
        (file.size() != m_bytes.size() && !file.resize(m_bytes.size())))
        ThrowWriteError(Platform::FailedWriteText(file));
    if (!SyncToDisk(file))
        ThrowWriteError(Platform::LastErrorText());
}

std::optional<QByteArray> ReadFileIfPossible(const QString& fileName)
{
    try {
        RomImage image;
        image.LoadRomImage(fileName);
        return image.bytes();
    } catch (const RotalynError&) {
        return std::nullopt;
    }
}

std::optional<std::uint8_t> RomImage::ReadByteAt(std::int64_t offset) const
{
    if (offset < 0 || offset >= m_bytes.size())
        return std::nullopt;
    return static_cast<std::uint8_t>(m_bytes.at(offset));
}

void RomImage::WriteByteAt(std::int32_t offset, std::uint8_t byte)
{
    Q_ASSERT(offset >= 0);
    if (offset >= m_bytes.size())
        m_bytes.resize(qsizetype(offset) + 1, '\0');
    m_bytes[offset] = static_cast<char>(byte);
}
