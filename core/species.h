#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A position in the species table (National Pokédex number minus one).
using DisplayIndex = std::int32_t;
// The game's own one-byte species number, as stored in the cartridge.
using InternalSpeciesByte = std::uint8_t;

inline constexpr DisplayIndex SpeciesCount = 151;
// The table's last entry, whose header and picture the game keeps apart from the others.
inline constexpr DisplayIndex MewIndex = SpeciesCount - 1;
inline constexpr InternalSpeciesByte MewByte = 0x15;

// Both take a DisplayIndex in 0..SpeciesCount-1.
std::string SpeciesNameOf(DisplayIndex index);
InternalSpeciesByte SpeciesByteOf(DisplayIndex index);

// No entry holds the byte: std::nullopt, never an error.
std::optional<DisplayIndex> FindDisplayIndex(InternalSpeciesByte byte);

// The species a person names (UTF-8): its name with case, accents, spaces and punctuation
// ignored ("nidoran (m)", "Nidoran♂", "Mr Mime", "FARFETCHD"), or its byte as 0x followed by
// hex digits ("0x15"). Nothing for a name or byte of no species.
std::optional<DisplayIndex> FindSpeciesByName(std::string_view name);
// What FindSpeciesByName compares of a name: "Nidoran (f)" and "NIDORAN♀" are "nidoranf".
std::string FoldedSpeciesName(std::string_view name);
// One character's part of a folded name, appended to folded: a small letter or digit, two
// for a ligature ("œ" is "oe"), nothing for a sign that is dropped.
void AppendFolded(char32_t character, std::string& folded);
