#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/species.h"

// Where an image keeps its species' headers and the banks of their pictures.

// One step of the game's choice of a picture's bank: the species byte compared with a limit,
// equal or below it, gives that bank.
struct PictureBankRule {
    enum class Test { Equal, Below };
    Test test = Test::Equal;
    std::uint8_t limit = 0;
    int bank = 0;
    bool operator==(const PictureBankRule&) const = default;
};

struct PictureBanks {
    static constexpr std::size_t MaxRules = 16;
    std::array<PictureBankRule, MaxRules> rules{};
    std::size_t ruleCount = 0;
    int otherwise = 0; // the bank when no rule holds
    bool operator==(const PictureBanks&) const = default;

    int BankOf(InternalSpeciesByte species) const;
};

struct PicturePlaces {
    // File offset of the species header table, indexed by DisplayIndex.
    std::optional<std::int64_t> headers;
    std::int64_t headerSize = 28;
    // Mew's header stands apart from the table.
    std::optional<std::int64_t> mewHeader;
    std::optional<PictureBanks> banks;
    bool operator==(const PicturePlaces&) const = default;
};

// Where the retail games keep them.
PicturePlaces UsualPicturePlaces();

// Reads the places from the home bank's code that loads a species header and picks a
// picture's bank. What the code does not tell stays empty, unless the image has no code to
// read (its header checksum is wrong: a hand-made image), which keeps the usual places.
PicturePlaces FindPicturePlaces(std::span<const std::uint8_t> image);
