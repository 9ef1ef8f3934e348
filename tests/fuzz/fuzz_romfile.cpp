// Arbitrary bytes as a cartridge file: open, read the record, draw, write it back, save.
// Nothing may crash, and a save may change at most the record's bytes, wherever the image's
// code puts them.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/cartridge.h"
#include "core/document.h"
#include "core/error.h"
#include "core/randomdraw.h"
#include "core/savesession.h"
#include "files/romfile.h"

namespace
{

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_romfile: %s\n", what);
    std::abort();
}

// tmpfs where there is one: the save's sync to disk then costs nothing.
QTemporaryDir& WorkDir()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/rotalyn-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/rotalyn-fuzz-XXXXXX"));
    return dir;
}

bool IsRecordOffset(const RecordPlaces& places, std::int64_t offset)
{
    return offset == places.start || offset == places.optionStart ||
           (offset >= places.rotation && offset < places.kept());
}

// The save, every question answered yes, as the window carries it out; false where it
// fails (a file too short for the record). Nobody else changes the file.
bool SaveAnsweringYes(Document& document, const Choices& edited)
{
    FileStore store(document);
    SaveSession session(document, edited);
    while (!session.finished()) {
        if (store.CarryOut(session))
            continue;
        if (session.step().question == SaveStep::Question::FileChanged)
            Fail("a file nobody changed was taken for changed");
        session.Answer(true);
    }
    switch (session.step().kind) {
    case SaveStep::Kind::Refuse:
        Fail("a file nobody changed was refused");
    case SaveStep::Kind::Fail:
        return false;
    default:
        break;
    }
    if (!session.step().written)
        Fail("an open image was not saved");
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = WorkDir().filePath(QStringLiteral("rom.gb"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(input) != input.size())
            Fail("cannot write the input file");
    }

    static Document document; // lives across inputs like the program's own
    GameVersion version;
    try {
        version = OpenRom(document, path);
    } catch (const RotalynError&) {
        Fail("a regular file failed to open");
    }
    const bool letter = size > std::size_t(VersionByteOffset) &&
                        (data[VersionByteOffset] == 'R' || data[VersionByteOffset] == 'B');
    // A hand-made image is always taken; a cartridge only where its code tells the places.
    const bool handMade = !HeaderChecksumIsRight(std::span(data, size));
    if (version != GameVersion::Unrecognised && !letter)
        Fail("a file without the version letter was accepted");
    if (letter && handMade && version == GameVersion::Unrecognised)
        Fail("a hand-made image was refused");
    if (version == GameVersion::Unrecognised) {
        if (document.isOpen() || !document.romName().empty())
            Fail("an unrecognised file left an image or a name");
        return 0;
    }
    if (document.image().bytes() != Bytes(data, data + size))
        Fail("the image differs from the file");

    const RecordPlaces places = document.places();
    if (document.layout().recordSource == RecordSource::Code &&
        (places.kept() >= input.size() || (places.start && *places.start >= input.size())))
        Fail("the record was found outside the image");

    // Entries the input's last byte marks keep what was read; the others take a draw.
    const TitleScreenRecord read = document.Record();
    RandomGenerator generator;
    const TitleScreenRecord drawn = DrawnRecord(generator, places);
    const unsigned keep = size ? data[size - 1] : 0u;
    Choices edited;
    if (keep & 1u)
        edited[Entry::First()] = drawn[Entry::First()];
    for (int number = 1; number <= EditedRotationEntries; ++number) {
        const Entry entry = Entry::Rotation(number);
        if (!read[entry] || (keep >> ((number - 1) % 8)) & 1u)
            edited[entry] = drawn[entry];
    }

    if (!SaveAnsweringYes(document, edited)) {
        if (input.size() >= places.end())
            Fail("a whole record failed to save");
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != input)
            Fail("a refused save changed the file");
        return 0;
    }
    if (input.size() < places.end())
        Fail("a file too short for the record was saved");

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail("the saved file is gone");
    const QByteArray saved = file.readAll();
    if (saved.size() != input.size())
        Fail("the save changed the size");
    for (qsizetype i = 0; i < saved.size(); ++i)
        if (saved[i] != input[i] && !IsRecordOffset(places, i))
            Fail("the save changed a byte outside the record");
    for (const Entry entry : Entry::All()) {
        const std::optional<std::int64_t> offset = places.OffsetOf(entry);
        if (offset && edited[entry] &&
            FindDisplayIndex(std::uint8_t(saved[qsizetype(*offset)])) != edited[entry])
            Fail("a record byte is not the chosen species");
    }
    return 0;
}
