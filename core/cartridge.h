#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The Game Boy cartridge as a file: where the console sees its banks, and its header.

inline constexpr std::int64_t BankSize = 0x4000;
// The most a cartridge can hold: the 512 banks that the largest bank controller switches,
// 8 MiB.
inline constexpr std::int64_t LargestCartridge = 512 * BankSize;

// Where a bank address lies in the file: bank 0 answers 0x0000..0x3FFF, bank K (K >= 1)
// 0x4000..0x7FFF. Nothing for an address outside the cartridge's range, or for a switchable
// address with no bank to tell which.
std::optional<std::int64_t> FileOffsetOf(int bank, std::int64_t address);

// The bank that holds a file offset.
inline int BankOf(std::int64_t offset)
{
    return static_cast<int>(offset / BankSize);
}

// A little-endian 16-bit operand; the caller sees that both bytes lie in bytes.
inline std::uint16_t WordAt(std::span<const std::uint8_t> bytes, std::int64_t offset)
{
    return static_cast<std::uint16_t>(bytes[std::size_t(offset)] |
                                      (bytes[std::size_t(offset) + 1] << 8));
}

inline constexpr std::int32_t HeaderChecksumOffset = 0x14D;

// The header checksum that the console checks at start-up: x = x - byte - 1 over
// 0x134..0x14C. The image must reach past HeaderChecksumOffset.
std::uint8_t HeaderChecksumOf(std::span<const std::uint8_t> image);

// Whether the image carries its header checksum, as every real cartridge does. A hand-made
// image, with no code to read, seldom has it right.
bool HeaderChecksumIsRight(std::span<const std::uint8_t> image);

// The game a cartridge holds, by the version letter in its header.
enum class GameVersion { Red, Blue, Unrecognised };

// The version letter: the ninth letter of the cartridge's title.
inline constexpr std::int32_t VersionByteOffset = 0x13C;

// Red for "R", Blue for "B"; any other letter is Unrecognised.
GameVersion GameVersionOfLetter(std::uint8_t letter);
// "Pokémon Red", "Pokémon Blue", or nothing.
std::string RomNameOf(GameVersion version);
// The same in English whatever the language in use, for what scripts read.
std::string EnglishRomNameOf(GameVersion version);
