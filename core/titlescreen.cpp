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

GameVersion OpenRom(RomState& state, const QString& fileName)
{
    const bool created = !state.romImage;
    if (created)
        state.romImage.emplace();
    state.romName.clear();
    try {
        state.romImage->LoadRomImage(fileName);
    } catch (...) {
        if (created)
            state.romImage.reset();
        throw;
    }

    const GameVersion version = ReadGameVersion(*state.romImage);
    state.romName = RomNameOf(version);
    if (version == GameVersion::Unrecognised) {
        state.romImage.reset();
        state.diskContent.clear();
    } else {
        state.diskContent = state.romImage->bytes();
    }
    return version;
}

namespace
{

std::optional<DisplayIndex> SpeciesAt(const RomImage& image, std::int32_t offset)
{
    const std::optional<std::uint8_t> byte = image.ReadByteAt(offset);
    if (!byte)
        return std::nullopt;
    return FindDisplayIndex(*byte);
}

void WriteSpeciesAt(RomImage& image, std::int32_t offset, std::optional<DisplayIndex> index)
{
    if (index)
        image.WriteByteAt(offset, SpeciesByteOf(*index));
}

} // namespace

TitleScreenRecord ReadTitleScreenRecord(const RomImage& image)
{
    TitleScreenRecord record;
    record.start = SpeciesAt(image, StartSpeciesOffset);
    for (int k = 0; k < RotationLength; ++k)
        record.rotation[k] = SpeciesAt(image, RotationListOffset + k);
    return record;
}

void WriteTitleScreenRecord(RomImage& image, const TitleScreenRecord& record)
{
    // Growing the image would give the saved file bytes that were never in it.
    if (image.size() < RecordEndOffset)
        throw RotalynError(
            QStringLiteral("This file is too short to hold the title screen data (%1 bytes, at "
                           "least %2 are needed), so it was not saved")
                .arg(image.size())
                .arg(RecordEndOffset));

    WriteSpeciesAt(image, StartSpeciesOffset, record.start);
    for (int k = 0; k < RotationLength; ++k)
        WriteSpeciesAt(image, RotationListOffset + k, record.rotation[k]);
}

bool CanTakeRecord(const RomImage& image)
{
    return ReadGameVersion(image) != GameVersion::Unrecognised && image.size() >= RecordEndOffset;
}

std::optional<std::uint8_t> UniformRotationByte(const RomImage& image,
                                                const TitleScreenRecord& record)
{
    const std::optional<std::uint8_t> kept = image.ReadByteAt(KeptRotationOffset);
    if (!kept)
        return std::nullopt;
    for (int k = 0; k < RotationLength; ++k) {
        const std::optional<std::uint8_t> written = record.rotation[k]
                                                        ? SpeciesByteOf(*record.rotation[k])
                                                        : image.ReadByteAt(RotationListOffset + k);
        if (written != kept)
            return std::nullopt;
    }
    return kept;
}

bool ChangedOnDisk(const RomState& state, const QString& fileName)
{
    const std::optional<QByteArray> now = ReadFileIfPossible(fileName);
    return now && *now != state.diskContent;
}
