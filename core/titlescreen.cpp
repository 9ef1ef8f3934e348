#include "titlescreen.h"

#include <QDir>
#include <QFileInfo>

#include "error.h"

namespace
{

// Absolute, with the folder's links and dots resolved; the file keeps the name it was given,
// so that a save through a symbolic link writes where the link points.
QString CleanAbsolutePath(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

// Which check an image failed, for a user who needs more than "Invalid ROM".
QString WhyUnrecognised(const RomImage& image)
{
    const std::optional<std::uint8_t> letter = image.ReadByteAt(VersionByteOffset);
    if (!letter)
        return QStringLiteral("The file has %1 bytes, too few to hold the version letter at "
                              "0x13C.")
            .arg(image.size());
    if (*letter != 'R' && *letter != 'B')
        return QStringLiteral("Its byte at 0x13C is %1, where Pokémon Red has \"R\" and Pokémon "
                              "Blue \"B\".")
            .arg(HexByte(*letter));
    return QStringLiteral("It is a real cartridge, but its code does not say where its title "
                          "screen data is.");
}

} // namespace

QString HexByte(std::uint8_t byte)
{
    return QStringLiteral("0x") +
           QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

GameVersion ReadGameVersion(const RomImage& image)
{
    switch (image.ReadByteAt(VersionByteOffset).value_or(0)) {
    case 'R':
        return GameVersion::Red;
    case 'B':
        return GameVersion::Blue;
    default:
        return GameVersion::Unrecognised;
    }
}

QString RomNameOf(GameVersion version)
{
    switch (version) {
    case GameVersion::Red:
        return QStringLiteral("Pokémon Red");
    case GameVersion::Blue:
        return QStringLiteral("Pokémon Blue");
    case GameVersion::Unrecognised:
        break;
    }
    return {};
}

GameVersion EditableVersion(const RomImage& image, const Layout& layout)
{
    return layout.record ? ReadGameVersion(image) : GameVersion::Unrecognised;
}

GameVersion OpenRom(RomState& state, const QString& fileName, QString* refusal)
{
    state.romName.clear();
    RomImage image;
    image.LoadRomImage(fileName);

    Layout layout = FindLayout(image.span());
    const GameVersion version = EditableVersion(image, layout);
    state.romName = RomNameOf(version);
    if (version == GameVersion::Unrecognised) {
        if (refusal)
            *refusal = WhyUnrecognised(image);
        state.romImage.reset();
        state.layout = {};
        state.path.clear();
        state.diskContent.clear();
    } else {
        state.romImage = std::move(image);
        state.layout = std::move(layout);
        state.path = CleanAbsolutePath(fileName);
        state.diskContent = state.romImage->bytes();
    }
    return version;
}

namespace
{

std::optional<DisplayIndex> SpeciesAt(const RomImage& image, std::optional<std::int64_t> offset)
{
    const std::optional<std::uint8_t> byte =
        offset ? image.ReadByteAt(*offset) : std::optional<std::uint8_t>();
    if (!byte)
        return std::nullopt;
    return FindDisplayIndex(*byte);
}

void WriteSpeciesAt(RomImage& image, std::optional<std::int64_t> offset,
                    std::optional<DisplayIndex> index)
{
    if (offset && index)
        image.WriteByteAt(std::int32_t(*offset), SpeciesByteOf(*index));
}

} // namespace

TitleScreenRecord ReadTitleScreenRecord(const RomImage& image, const RecordPlaces& places)
{
    TitleScreenRecord record;
    record.start = SpeciesAt(image, places.start);
    for (int k = 0; k < RotationLength; ++k)
        record.rotation[k] = SpeciesAt(image, places.rotation + k);
    return record;
}

void WriteTitleScreenRecord(RomImage& image, const RecordPlaces& places,
                            const TitleScreenRecord& record)
{
    // Growing the image would give the saved file bytes that were never in it.
    if (image.size() < places.end())
        throw RotalynError(
            QStringLiteral("This file is too short to hold the title screen data (%1 bytes, at "
                           "least %2 are needed), so it was not saved")
                .arg(image.size())
                .arg(places.end()));

    WriteSpeciesAt(image, places.start, record.start);
    for (int k = 0; k < RotationLength; ++k)
        WriteSpeciesAt(image, places.rotation + k, record.rotation[k]);
}
