#include "files/romfile.h"

#include <limits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/error.h"
#include "core/texts.h"
#include "files/outputfile.h"
#include "files/qttext.h"
#include "platform/platform.h"

namespace
{

[[noreturn]] void ThrowOpenError(const QString& fileName, const QString& reason)
{
    throw RotalynError(Texts::UnableToOpen(ShownPath(fileName)), reason.toStdString());
}

void WriteInPlace(const Bytes& content, const QString& fileName)
{
    // Never truncated: the image differs from the file in the record bytes at most, so a
    // write stopped part-way leaves every other byte as it was.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        ThrowUnableToCreate(fileName, file.errorString());
    const auto size = qint64(content.size());
    if (file.write(reinterpret_cast<const char*>(content.data()), size) != size ||
        (file.size() != size && !file.resize(size)))
        ThrowStreamWriteError(Platform::FailedWriteText(file));
    if (!Platform::SyncToDisk(file))
        ThrowStreamWriteError(Platform::LastErrorText());
}

} // namespace

QString FilePathOf(const Document& document)
{
    return QDir::fromNativeSeparators(ToQt(document.path()));
}

RomImage LoadRomImage(const QString& fileName)
{
    QFile file;
    QString reason;
    if (!Platform::OpenRegularFileForReading(file, fileName, reason))
        ThrowOpenError(fileName, reason);

    const qint64 size = file.size();
    constexpr qint64 Largest = std::numeric_limits<std::int32_t>::max();
    if (size > Largest)
        throw RotalynError(Texts::RangeCheckError(),
                           QStringLiteral("the file has %1 bytes, and at most %2 can be read")
                               .arg(size)
                               .arg(Largest)
                               .toStdString());

    Bytes data(std::size_t(size), 0);
    qint64 got = 0;
    while (got < size) {
        const qint64 n = file.read(reinterpret_cast<char*>(data.data()) + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    if (got != size)
        throw RotalynError(
            Texts::StreamReadError(),
            (file.error() != QFileDevice::NoError
                 ? file.errorString()
                 : QStringLiteral("the file ended after %1 of its %2 bytes").arg(got).arg(size))
                .toStdString());
    return RomImage(std::move(data));
}

bool SaveRomImage(const Bytes& content, const QString& fileName,
                  const std::function<bool()>& fileAsExpected)
{
    const auto changedMeanwhile = [&] { return fileAsExpected && !fileAsExpected(); };
    const auto writeInPlaceUnlessChanged = [&] {
        if (changedMeanwhile())
            return false;
        WriteInPlace(content, fileName);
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

    return CommitSaveFile(file, fileName, content, [&](QFileDevice& written) {
        if (changedMeanwhile())
            return false;
        if (kept)
            Platform::GiveProperties(written, *kept);
        return true;
    });
}

FileState ReadFileState(const QString& fileName)
{
    FileState state;
    // Only "no such file" is missing, a link to nothing included: a save makes its file
    // again, as it always has. A file that cannot even be looked at is not written over. A
    // folder or a device is no file to read: the write then says it cannot replace it.
    const Platform::FileKind kind = Platform::KindOf(fileName);
    if (kind == Platform::FileKind::Missing) {
        if (const std::optional<QString> why = Platform::WhyNotLookedAt(fileName)) {
            state.kind = FileState::Kind::Unreadable;
            state.reason = why->toStdString();
        }
        return state;
    }
    if (kind != Platform::FileKind::Regular)
        return state;
    try {
        state.content = LoadRomImage(fileName).bytes();
        state.kind = FileState::Kind::Read;
    } catch (const RotalynError& error) {
        state.kind = FileState::Kind::Unreadable;
        state.reason = error.reason().empty() ? error.message() : error.reason();
    }
    return state;
}

QString CleanAbsolutePath(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

GameVersion OpenRom(Document& document, const QString& fileName, QString* refusal)
{
    Bytes content = LoadRomImage(fileName).bytes();
    std::string why;
    const GameVersion version =
        document.Open(std::move(content), ShownPath(CleanAbsolutePath(fileName)), &why);
    if (refusal)
        *refusal = ToQt(why);
    return version;
}

FileStore::FileStore(const Document& document) : m_path(FilePathOf(document)) {}

FileState FileStore::Read()
{
    return ReadFileState(m_path);
}

bool FileStore::Write(const Bytes& content, const std::optional<Bytes>& expected)
{
    return SaveRomImage(content, m_path, [&] {
        const FileState now = ReadFileState(m_path);
        return expected ? now.kind == FileState::Kind::Read && now.content == *expected
                        : now.kind == FileState::Kind::Missing;
    });
}

bool FileStore::CarryOut(SaveSession& session)
{
    const SaveStep& step = session.step();
    if (step.kind == SaveStep::Kind::ReadFile) {
        session.Read(Read());
        return true;
    }
    if (step.kind != SaveStep::Kind::Write || !step.intoFile)
        return false;
    if (Write(step.content, step.expected))
        session.Written();
    else
        session.ChangedMeanwhile();
    return true;
}
