#include "core/romimage.h"

#include <limits>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/error.h"
#include "core/outputfile.h"
#include "core/texts.h"
#include "platform/platform.h"

namespace
{

[[noreturn]] void ThrowOpenError(const QString& fileName, const QString& reason)
{
    throw RotalynError(Texts::UnableToOpen(fileName), reason);
}

void OpenRegularFileForReading(QFile& file, const QString& fileName)
{
    QString reason;
    if (!Platform::OpenRegularFileForReading(file, fileName, reason))
        ThrowOpenError(fileName, reason);
}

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

bool RomImage::SaveRomImage(const QString& fileName,
                            const std::function<bool()>& fileAsExpected) const
{
    const auto changedMeanwhile = [&] { return fileAsExpected && !fileAsExpected(); };
    const auto writeInPlaceUnlessChanged = [&] {
        if (changedMeanwhile())
            return false;
        WriteInPlace(fileName);
        return true;
    };
    // QSaveFile would write beside a directory and then fail to rename over it.
    const QFileInfo target(fileName);
    if (target.exists() && !target.isFile())
        ThrowUnableToCreate(fileName, Platform::NotAFileText(target.isDir()));

    // A new file would leave the other names of a hard-linked file with the old content.
    if (Platform::LinkCount(fileName) > 1)
        return writeInPlaceUnlessChanged();
    const std::optional<Platform::KeptProperties> kept = Platform::PropertiesOf(fileName);

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        // A folder that takes no new file still lets a writable file be changed in place.
        if (target.isFile() && !QFileInfo(target.absolutePath()).isWritable())
            return writeInPlaceUnlessChanged();
        ThrowUnableToCreate(fileName, file.errorString());
    }

    return CommitSaveFile(file, fileName, m_bytes, [&](QFileDevice& written) {
        if (changedMeanwhile())
            return false;
        if (kept)
            Platform::GiveProperties(written, *kept);
        return true;
    });
}

void RomImage::WriteInPlace(const QString& fileName) const
{
    // Never truncated: the image differs from the file in the record bytes at most, so a
    // write stopped part-way leaves every other byte as it was.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        ThrowUnableToCreate(fileName, file.errorString());
    if (file.write(m_bytes) != m_bytes.size() ||
        (file.size() != m_bytes.size() && !file.resize(m_bytes.size())))
        ThrowStreamWriteError(Platform::FailedWriteText(file));
    if (!Platform::SyncToDisk(file))
        ThrowStreamWriteError(Platform::LastErrorText());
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
