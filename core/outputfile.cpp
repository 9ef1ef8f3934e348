#include "outputfile.h"

#include <QFile>
#include <QSaveFile>

#include "error.h"
#include "platform.h"
#include "texts.h"

namespace
{

[[noreturn]] void ThrowCreateError(const QString& path, const QString& reason)
{
    throw RotalynError(Texts::UnableToCreate(path), reason);
}

[[noreturn]] void ThrowWriteError(const QString& reason)
{
    throw RotalynError(Texts::StreamWriteError(), reason);
}

} // namespace

void WriteOutputFile(const QString& path, const QByteArray& bytes)
{
    switch (Platform::KindOf(path)) {
    case Platform::FileKind::Missing:
    case Platform::FileKind::Regular: {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            ThrowCreateError(path, file.errorString());
        if (file.write(bytes) != bytes.size()) {
            const QString reason = Platform::FailedWriteText(file);
            file.cancelWriting();
            ThrowWriteError(reason);
        }
        if (!file.commit()) {
            if (file.error() == QFileDevice::WriteError ||
                file.error() == QFileDevice::ResourceError)
                ThrowWriteError(file.errorString());
            ThrowCreateError(path, file.errorString());
        }
        return;
    }
    case Platform::FileKind::Stream: {
        QFile stream;
        if (!Platform::OpenStreamForWriting(stream, path))
            ThrowCreateError(path, Platform::LastErrorText());
        if (stream.write(bytes) != bytes.size())
            ThrowWriteError(Platform::FailedWriteText(stream));
        return;
    }
    case Platform::FileKind::Directory:
        ThrowCreateError(path, QStringLiteral("Is a directory"));
    case Platform::FileKind::Other:
        break;
    }
    ThrowCreateError(path, QStringLiteral("Not a regular file, FIFO or character device"));
}
