/*
 * Writes finished bytes in the way that suits what stands at the path. A missing or regular file
 * goes through QSaveFile, whose temporary file takes the path's place only on commit; a stream is
 * opened and written directly. Failures found here end in one of the two throwing helpers, which
 * never return.
 */
#include "outputfile.h"

#include <QFile>
#include <QSaveFile>

#include "error.h"
#include "platform.h"
#include "texts.h"

void ThrowUnableToCreate(const QString& path, const QString& reason)
{
    throw RotalynError(Texts::UnableToCreate(path), reason);
}

void ThrowStreamWriteError(const QString& reason)
{
    throw RotalynError(Texts::StreamWriteError(), reason);
}

void CommitSaveFile(QSaveFile& file, const QString& path, const QByteArray& bytes,
                    const std::function<void(QFileDevice&)>& beforeCommit)
{
    if (file.write(bytes) != bytes.size()) {
        // Taken first, since cancelling may change the file's error state.
        const QString reason = Platform::FailedWriteText(file);
        file.cancelWriting();
        ThrowStreamWriteError(reason);
    }
    // Runs with the bytes written but not yet in place; if it throws, the commit is not reached
    // and the old file stays.
    if (beforeCommit)
        beforeCommit(file);
    if (!file.commit()) {
        // A failed flush is a short write; anything else failed to put the file in place.
        if (file.error() == QFileDevice::WriteError || file.error() == QFileDevice::ResourceError)
            ThrowStreamWriteError(file.errorString());
        ThrowUnableToCreate(path, Platform::ReplaceFailedText(file.errorString()));
    }
}

void WriteOutputFile(const QString& path, const QByteArray& bytes)
{
    switch (Platform::KindOf(path)) {
    case Platform::FileKind::Missing:
    case Platform::FileKind::Regular: {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            ThrowUnableToCreate(path, file.errorString());
        CommitSaveFile(file, path, bytes);
        return;
    }
    case Platform::FileKind::Stream: {
        QFile stream;
        if (!Platform::OpenStreamForWriting(stream, path))
            ThrowUnableToCreate(path, Platform::LastErrorText());
        if (stream.write(bytes) != bytes.size())
            ThrowStreamWriteError(Platform::FailedWriteText(stream));
        return;
    }
    case Platform::FileKind::Directory:
        // Needs no break, as the helper throws.
        ThrowUnableToCreate(path, QStringLiteral("Is a directory"));
    case Platform::FileKind::Other:
        break;
    }
    ThrowUnableToCreate(path, QStringLiteral("Not a regular file, FIFO or character device"));
}
