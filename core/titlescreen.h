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
// The game's rotation list has a 16th entry, right after the record; it is never written.
inline constexpr std::int32_t KeptRotationOffset = RecordEndOffset;

// Each position holds a DisplayIndex, or nothing where its byte names no species (or lies
// past the end of the image). Written back, nothing leaves the byte as it is.
struct TitleScreenRecord {
    std::optional<DisplayIndex> start;
    std::array<std::optional<DisplayIndex>, RotationLength> rotation;
};

// What the main window works on for the whole run.
struct RomState {
    std::optional<RomImage> romImage;
    // What the file held when it was last read or written, to tell a change made by
    // another program. Shares its bytes with the image until the image is written to.
    QByteArray diskContent;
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
// Whether a save could write the record into this image: a Red or Blue image that holds
// the whole record.
bool CanTakeRecord(const RomImage& image);

// The byte every entry of the game's rotation list would hold once the record is written,
// when the 15 written entries all equal the kept 16th; the game's title screen then never
// finds another species to show and stops. Nothing when the entries differ.
std::optional<std::uint8_t> UniformRotationByte(const RomImage& image,
                                                const TitleScreenRecord& record);

// Whether the file holds something else than when it was last read or written. A missing
// file, or one that cannot be read, is no change: saving creates it again or says why not.
bool ChangedOnDisk(const RomState& state, const QString& fileName);
