#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "layout.h"
#include "randomdraw.h"
#include "romimage.h"
#include "selections.h"

enum class GameVersion { Red, Blue, Unrecognised };

inline constexpr std::int32_t VersionByteOffset = 0x13C;
// Where the retail games keep the record; an image's own code may say otherwise.
inline constexpr std::int32_t StartSpeciesOffset = 0x4399;
inline constexpr std::int32_t RotationListOffset = 0x4588;
// One past the last record byte: the least size that holds the whole record.
inline constexpr std::int32_t RecordEndOffset = RotationListOffset + RotationLength;
// The game's rotation list has a 16th entry, right after the record; it is never written.
inline constexpr std::int32_t KeptRotationOffset = RecordEndOffset;

// Each position holds a DisplayIndex, or nothing where its byte names no species (or lies
// past the end of the image, or has no known place). Written back, nothing leaves the byte
// as it is.
struct TitleScreenRecord {
    std::optional<DisplayIndex> start;
    std::array<std::optional<DisplayIndex>, RotationLength> rotation;
};

// What the program works on for the whole run: the accepted image and what it knows of it.
struct RomState {
    std::optional<RomImage> romImage;
    // Where the accepted image keeps its record and pictures.
    Layout layout;
    // The file the image was read from. Saves go here and nowhere else.
    QString path;
    // What the file held when it was last read or written, to tell a change made by
    // another program and what the user changed since. Shares its bytes with the image
    // until the image is written to.
    QByteArray diskContent;
    QString romName;
    Selections selections{};
    RandomGenerator generator;
};

GameVersion ReadGameVersion(const RomImage& image);
QString RomNameOf(GameVersion version);

// The version a front end can edit: Red or Blue, and a layout that says where the record
// is. A real cartridge whose code does not tell is Unrecognised.
GameVersion EditableVersion(const RomImage& image, const Layout& layout);

// Reads the whole file into the state's image and tells its version. An unrecognised
// file discards the image, and says why in refusal where one is given; a file that cannot
// be read throws and leaves the state alone.
GameVersion OpenRom(RomState& state, const QString& fileName, QString* refusal = nullptr);

// A byte as 0x followed by two upper-case hex digits.
QString HexByte(std::uint8_t byte);

TitleScreenRecord ReadTitleScreenRecord(const RomImage& image, const RecordPlaces& places);
// Throws, changing nothing, when the image is too short to hold the whole record.
void WriteTitleScreenRecord(RomImage& image, const RecordPlaces& places,
                            const TitleScreenRecord& record);
