#include "ips.h"

#include <QFile>
#include <QSaveFile>

#include "error.h"
#include "platform.h"
#include "texts.h"

namespace
{

constexpr qsizetype MaxOffset = 0xFFFFFF;
constexpr qsizetype MaxRecord = 0xFFFF;
// A record at this offset would read as the end marker "EOF".
constexpr qsizetype EndMarkerOffset = 0x454F46;

void AppendBigEndian(QByteArray& out, qsizetype value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

QByteArray MakeIpsPatch(const QByteArray& before, const QByteArray& after)
{
    if (before.size() != after.size())
        throw RotalynError(QStringLiteral("A patch can only be made between files of one size"));
    QByteArray patch("PATCH");
    qsizetype at = 0;
    while (at < after.size()) {
        if (before[at] == after[at]) {
            ++at;
            continue;
        }
        qsizetype start = at;
        if (start == EndMarkerOffset)
            --start; // the unchanged byte before it, written again, moves the record's offset
        qsizetype end = at;
        while (end < after.size() && end - start < MaxRecord && before[end] != after[end])
            ++end;
        if (start > MaxOffset)
            throw RotalynError(
                QStringLiteral("The change at 0x%1 lies past what an IPS patch can reach "
                               "(16 MiB), so no patch was written")
                    .arg(QString::number(start, 16).toUpper()));
        AppendBigEndian(patch, start, 3);
        AppendBigEndian(patch, end - start, 2);
        patch.append(after.constData() + start, end - start);
        at = end;
    }
    patch.append("EOF");
    return patch;
}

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

void WritePatchFile(const QString& path, const QByteArray& patch)
{
    switch (Platform::KindOf(path)) {
    case Platform::FileKind::Missing:
    case Platform::FileKind::Regular: {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            ThrowCreateError(path, file.errorString());
        if (file.write(patch) != patch.size()) {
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
        if (stream.write(patch) != patch.size())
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
