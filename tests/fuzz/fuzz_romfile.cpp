// Arbitrary bytes as a cartridge file: open, read the record, draw, write it back, save.
// Nothing may crash, and a save may change at most the 16 record bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "error.h"
#include "titlescreen.h"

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

bool IsRecordOffset(std::int64_t offset)
{
    return offset == StartSpeciesOffset ||
           (offset >= RotationListOffset && offset < RotationListOffset + RotationLength);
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

    static RomState state; // lives across inputs like the program's own state
    GameVersion version;
    try {
        version = OpenRom(state, path);
    } catch (const RotalynError&) {
        Fail("a regular file failed to open");
    }
    const bool letter = size > std::size_t(VersionByteOffset) &&
                        (data[VersionByteOffset] == 'R' || data[VersionByteOffset] == 'B');
    if ((version != GameVersion::Unrecognised) != letter)
        Fail("wrong version");
    if (version == GameVersion::Unrecognised) {
        if (state.romImage || !state.romName.isEmpty())
            Fail("an unrecognised file left an image or a name");
        return 0;
    }
    if (state.romImage->bytes() != input)
        Fail("the image differs from the file");

    // Positions the input's last byte marks keep what was read; the others take a draw.
    const TitleScreenRecord read = ReadTitleScreenRecord(*state.romImage, UsualRecordPlaces());
    DrawSelections(state.generator, state.selections);
    const unsigned keep = size ? data[size - 1] : 0u;
    TitleScreenRecord edited = read;
    if (keep & 1u)
        edited.start = state.selections[StartSelectionPosition];
    for (int k = 0; k < RotationLength; ++k)
        if (!read.rotation[k] || (keep >> (k % 8)) & 1u)
            edited.rotation[k] = state.selections[k];

    try {
        WriteTitleScreenRecord(*state.romImage, UsualRecordPlaces(), edited);
        state.romImage->SaveRomImage(path);
    } catch (const RotalynError&) {
        if (input.size() >= RecordEndOffset)
            Fail("a whole record failed to save");
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != input)
            Fail("a refused save changed the file");
        return 0;
    }
    if (input.size() < RecordEndOffset)
        Fail("a file too short for the record was saved");

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail("the saved file is gone");
    const QByteArray saved = file.readAll();
    if (saved.size() != input.size())
        Fail("the save changed the size");
    for (qsizetype i = 0; i < saved.size(); ++i)
        if (saved[i] != input[i] && !IsRecordOffset(i))
            Fail("the save changed a byte outside the record");
    const std::optional<DisplayIndex> start =
        FindDisplayIndex(std::uint8_t(saved[StartSpeciesOffset]));
    if (edited.start && start != edited.start)
        Fail("the start byte is not the chosen species");
    for (int k = 0; k < RotationLength; ++k)
        if (FindDisplayIndex(std::uint8_t(saved[RotationListOffset + k])) != edited.rotation[k])
            Fail("a rotation byte is not the chosen species");
    return 0;
}
