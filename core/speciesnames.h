#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/species.h"

// The species' names as an image writes them: a French image calls Bulbasaur "Bulbizarre".

// Where the game's table of names lies: the bank its code switches to and the address of
// the entry of the species byte 1.
struct NameTablePlace {
    int bank = 0;
    std::uint16_t address = 0;
    bool operator==(const NameTablePlace&) const = default;
};

inline constexpr std::int64_t GameNameLength = 10;

// Read from the home bank's routine that copies a species' name, where it stands there once.
std::optional<NameTablePlace> FindNameTable(std::span<const std::uint8_t> image);

// A name in the game's own text (as UTF-8), up to its first 0x50 or its tenth byte, in the game's
// capitals ("MR.MIME", "NIDORAN♀"). Nothing for an empty name or a byte that is no letter,
// digit, space or sign of a name.
std::optional<std::string> DecodeGameName(std::span<const std::uint8_t> bytes);

// A name as a reader expects it: each word's first letter a capital, the rest small
// ("BULBIZARRE" is "Bulbizarre", "M.MIME" "M.Mime", "FARFETCH'D" "Farfetch'd").
std::string ReaderFormOf(std::string_view gameName);

// The names of one image. Where it holds no table, or holds the English game's names, these
// are the program's usual names.
class SpeciesNames
{
public:
    SpeciesNames() = default;
    // One name a species, in DisplayIndex order, written as the game writes it; an empty
    // one for a name that did not decode, which keeps its usual name.
    explicit SpeciesNames(const std::vector<std::string>& gameNames);

    // Whether the image names its species otherwise than the English game does.
    bool own() const { return !m_names.empty(); }
    std::string Of(DisplayIndex index) const;
    std::vector<std::string> all() const;

    // The species the image itself gives this name, folded as FindSpeciesByName folds it.
    std::optional<DisplayIndex> FindByOwnName(std::string_view name) const;

    bool operator==(const SpeciesNames&) const = default;

private:
    // Empty for the usual names.
    std::vector<std::string> m_names;
};

// Every species' name in the table at place; the usual names where there is none.
SpeciesNames ReadSpeciesNames(std::span<const std::uint8_t> image,
                              const std::optional<NameTablePlace>& place);
