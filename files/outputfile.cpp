/*
 * Puts finished bytes at a path and turns failures into a RotalynError, either for a target that
 * cannot be created or for a write that fell short. WriteOutputFile writes a stream directly, and
 * takes other targets through CheckWritable, a QSaveFile and CommitSaveFile.
 */
#include "files/outputfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/error.h"
#include "core/texts.h"
#include "core/translation.h"
#include "files/qttext.h"
#include "platform/platform.h"

void ThrowUnableToCreate(const QString& path, const QString& reason)
{
    throw RotalynError(Texts::UnableToCreate(ShownPath(path)), reason.toStdString());
}

void ThrowStreamWriteError(const QString& reason)
{
    throw RotalynError(Texts::StreamWriteError(), reason.toStdString());
}

namespace
{

// Gives the count written, or -1 on failure; callers compare it with the full size, which catches
// both.
qint64 WriteAll(QFileDevice& file, const Bytes& bytes)
{
    return file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

} // namespace

bool CommitSaveFile(QSaveFile& file, const QString& path, const Bytes& bytes,
                    const std::function<bool(QFileDevice&)>& beforeCommit)
{
    if (WriteAll(file, bytes) != qint64(bytes.size())) {
        // Taken before cancelWriting, because the text may come from the system's last error,
        // which a later call can overwrite.
        const QString reason = Platform::FailedWriteText(file);
        file.cancelWriting();
        ThrowStreamWriteError(reason);
    }
    // Runs while the new file is still open and not yet renamed, so the callback can still change
    // or refuse it; a refusal returns false without throwing.
    if (beforeCommit && !beforeCommit(file)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        // A failed flush is a short write; anything else failed to put the file in place.
        if (file.error() == QFileDevice::WriteError || file.error() == QFileDevice::ResourceError)
            ThrowStreamWriteError(file.errorString());
        ThrowUnableToCreate(path, Platform::ReplaceFailedText(file.errorString()));
    }
    return true;
}

void WriteOutputFile(const QString& path, const Bytes& bytes)
{
    // Renaming a new file over a pipe would leave its reader with nothing, so a stream never
    // reaches QSaveFile.
    if (Platform::KindOf(path) == Platform::FileKind::Stream) {
        QFile stream;
        if (!Platform::OpenStreamForWriting(stream, path))
            ThrowUnableToCreate(path, Platform::LastErrorText());
        if (WriteAll(stream, bytes) != qint64(bytes.size()))
            ThrowStreamWriteError(Platform::FailedWriteText(stream));
        return;
    }
    CheckWritable(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        ThrowUnableToCreate(path, file.errorString());
    CommitSaveFile(file, path, bytes);
}

void CheckWritable(const QString& path)
{
    const QFileInfo info(path);
    switch (Platform::KindOf(path)) {
    case Platform::FileKind::Stream:
        return;
    case Platform::FileKind::Directory:
        ThrowUnableToCreate(path, Platform::NotAFileText(true));
    case Platform::FileKind::Other:
        ThrowUnableToCreate(path, Platform::NotAFileText(false) +
                                      ToQt(Tr(", FIFO or character device")));
    // On POSIX a rename needs rights on the folder alone, so the file's own permission is looked
    // at here.
    case Platform::FileKind::Regular:
        if (!info.isWritable())
            ThrowUnableToCreate(path, ToQt(Tr("Permission denied")));
        return;
    case Platform::FileKind::Missing:
        break;
    }
    // For a bare "a.ips" this is the current folder.
    if (!QFileInfo(info.absolutePath()).isDir())
        ThrowUnableToCreate(path, ToQt(Tr("No such file or directory")));
}
