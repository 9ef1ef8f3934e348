#include "files/romfile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/error.h"
#include "core/texts.h"
#include "core/translation.h"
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

// Opens the file to be read whole and tells its size. Throws RotalynError.
qint64 OpenWholeFile(QFile& file, const QString& fileName)
{
    QString reason;
    if (!Platform::OpenRegularFileForReading(file, fileName, reason))
        ThrowOpenError(fileName, reason);

    const qint64 size = file.size();
    constexpr qint64 Largest = std::numeric_limits<std::int32_t>::max();
    if (size > Largest)
        throw RotalynError(Texts::RangeCheckError(),
                           ToQt(Tr("the file has %1 bytes, and at most %2 can be read"))
                               .arg(size)
                               .arg(Largest)
                               .toStdString());
    return size;
}

// Reads until count bytes are read or the file says no more; tells how many were read.
qint64 ReadUpTo(QFile& file, char* into, qint64 count)
{
    qint64 got = 0;
    while (got < count) {
        const qint64 n = file.read(into + got, count - got);
        if (n <= 0)
            break;
        got += n;
    }
    return got;
}

// Whether the file holds exactly content, as a save's last look finds it: a file that cannot
// be read holds nothing. Compared a piece at a time as it is read, so that no second copy of
// the image is made.
bool FileHolds(const QString& fileName, const Bytes& content)
{
    QFile file;
    try {
        if (OpenWholeFile(file, fileName) != qint64(content.size()))
            return false;
    } catch (const RotalynError&) {
        return false;
    }
    constexpr qint64 Piece = 256 * 1024;
    const std::unique_ptr<char[]> piece(new char[Piece]);
    for (qint64 at = 0; at < qint64(content.size());) {
        const qint64 wanted = std::min(Piece, qint64(content.size()) - at);
        if (ReadUpTo(file, piece.get(), wanted) != wanted ||
            std::memcmp(piece.get(), content.data() + at, std::size_t(wanted)) != 0)
            return false;
        at += wanted;
    }
    return true;
}

} // namespace

QString FilePathOf(const Document& document)
{
    return QDir::fromNativeSeparators(ToQt(document.path()));
}

RomImage LoadRomImage(const QString& fileName)
{
    QFile file;
    const qint64 size = OpenWholeFile(file, fileName);
    Bytes data(std::size_t(size), 0);
    const qint64 got = ReadUpTo(file, reinterpret_cast<char*>(data.data()), size);
    if (got != size)
        throw RotalynError(
            Texts::StreamReadError(),
            (file.error() != QFileDevice::NoError
                 ? file.errorString()
                 : ToQt(Tr("the file ended after %1 of its %2 bytes")).arg(got).arg(size))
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
    // Still missing: nothing regular there, as ReadFileState judges it.
    return SaveRomImage(content, m_path, [&] {
        return expected ? FileHolds(m_path, *expected)
                        : Platform::KindOf(m_path) != Platform::FileKind::Regular;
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
