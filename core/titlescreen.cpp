#include "titlescreen.h"

#include "error.h"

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

GameVersion OpenRom(RomState& state, const QString& fileName)
{
    state.romName.clear();
    RomImage image;
    image.LoadRomImage(fileName);

    Layout layout = FindLayout(image.span());
    const GameVersion version = EditableVersion(image, layout);
    state.romName = RomNameOf(version);
    if (version == GameVersion::Unrecognised) {
        state.romImage.reset();
        state.layout = {};
        state.path.clear();
        state.diskContent.clear();
    } else {
        state.romImage = std::move(image);
        state.layout = std::move(layout);
        state.path = fileName;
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
