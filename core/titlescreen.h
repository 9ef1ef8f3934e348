#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "randomdraw.h"
#include "romimage.h"
#include "selections.h"

enum class GameVersion { Red, Blue, Unrecognised };

inline constexpr std::int32_t VersionByteOffset = 0x13C;
inline constexpr std::int32_t StartSpeciesOffset = 0x4399;
inline constexpr std::int32_t RotationListOffset = 0x4588;
// One past the last record byte: the least size that holds the whole record.
inline constexpr std::int32_t RecordEndOffset = RotationListOffset + RotationLength;

// Each position holds a DisplayIndex, or nothing where its byte names no species (or lies
// past the end of the image). Written back, nothing leaves the byte as it is.
struct TitleScreenRecord {
    std::optional<DisplayIndex> start;
    std::array<std::optional<DisplayIndex>, RotationLength> rotation;
};

// What the main window works on for the whole run.
struct RomState {
    std::optional<RomImage> romImage;
    QString romName;
    Selections selections{};
    RandomGenerator generator;
};

GameVersion ReadGameVersion(const RomImage& image);
QString RomNameOf(GameVersion version);

// Reads the whole file into the state's image and tells its version. An unrecognised
// file discards the image; a file that cannot be read throws and leaves the image alone.
GameVersion OpenRom(RomState& state, const QString& fileName);

TitleScreenRecord ReadTitleScreenRecord(const RomImage& image);
// Throws, changing nothing, when the image is too short to hold the whole record.
void WriteTitleScreenRecord(RomImage& image, const TitleScreenRecord& record);
