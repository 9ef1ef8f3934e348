#pragma once

// The home bank's code that tells where species headers and pictures lie, assembled here from
// the game's instructions with operands a test chooses, so that an image built in code can
// hold it anywhere and with any values.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <QByteArray>

#include "core/picturelayout.h"
#include "tests/cartridgefixture.h"

using Code = std::vector<std::uint8_t>;

inline std::uint8_t Low(std::uint16_t word)
{
    return std::uint8_t(word & 0xFF);
}

inline std::uint8_t High(std::uint16_t word)
{
    return std::uint8_t(word >> 8);
}

// The species header routine up to its table read: the switch to the table's bank (left out
// when bank is nothing), code that runs straight on past a conditional jump, then
// ld bc, entry size / ld hl, table / call AddNTimes and the copy of the entry.
inline Code HeaderRoutine(std::optional<std::uint8_t> bank, std::uint16_t table,
                          std::uint16_t entrySize)
{
    Code code{0xF0, 0xB8, 0xF5}; // ldh a, [hLoadedROMBank] / push af
    if (bank)
        code.insert(code.end(), {0x3E, *bank, 0xE0, 0xB8, 0xEA, 0x00, 0x20});
    // push bc / push de / ld a, [wCurSpecies] / cp MEW / jr z, .mew / ld a, 3A / call Predef /
    // ld a, [wPokedexNum] / dec a
    code.insert(code.end(), {0xC5, 0xD5, 0xFA, 0x1E, 0xD1, 0xFE, 0x15, 0x28, 0x12, 0x3E, 0x3A, 0xCD,
                             0xD7, 0x3E, 0xFA, 0x1D, 0xD1, 0x3D});
    code.insert(code.end(), {0x01, Low(entrySize), High(entrySize), 0x21, Low(table), High(table),
                             0xCD, 0x87, 0x3A});
    // ld de, wMonHeader / ld bc, entry size / call CopyData
    code.insert(code.end(),
                {0x11, 0xB8, 0xD0, 0x01, Low(entrySize), High(entrySize), 0xCD, 0xB5, 0x00});
    return code;
}

// A routine that switches the bank and returns: its switch is not the table read's.
inline Code SwitchAndReturn(std::uint8_t bank)
{
    return {0x3E, bank, 0xE0, 0xB8, 0xEA, 0x00, 0x20, 0xC9};
}

// ld hl, Mew's header / ld de, wMonHeader / ld bc, size / ld a, bank / call FarCopyData.
inline Code MewHeaderCopy(std::uint8_t bank, std::uint16_t header)
{
    return {0x21, Low(header), High(header), 0x11, 0xB8, 0xD0, 0x01,
            0x1C, 0x00,        0x3E,         bank, 0xCD, 0x9D, 0x00};
}

// The choice of a picture's bank on the species byte: ld a, [wCurPartySpecies] / ld b, a,
// then for each rule cp limit / ld a, bank / jr z (Equal) or jr c (Below) to .GotBank,
// ld a, b between them, and ld a, otherwise, which falls into .GotBank: jp UncompressSpriteData.
inline Code BankChoice(const PictureBanks& banks)
{
    Code code{0xFA, 0x1C, 0xD1, 0x47};
    std::vector<std::size_t> jumps;
    for (std::size_t i = 0; i < banks.ruleCount; ++i) {
        if (i > 0)
            code.push_back(0x78);
        const PictureBankRule& rule = banks.rules[i];
        const std::uint8_t jump = rule.test == PictureBankRule::Test::Equal ? 0x28 : 0x38;
        code.insert(code.end(), {0xFE, rule.limit, 0x3E, std::uint8_t(rule.bank), jump, 0x00});
        jumps.push_back(code.size() - 1);
    }
    code.insert(code.end(), {0x3E, std::uint8_t(banks.otherwise)});
    for (std::size_t at : jumps)
        code[at] = std::uint8_t(code.size() - (at + 1));
    code.insert(code.end(), {0xC3, 0xC3, 0x16});
    return code;
}

// An image with zero bytes where nothing is planted.
struct CodeImage {
    QByteArray bytes;

    explicit CodeImage(qsizetype size) : bytes(size, '\0') {}

    // What falls past the image's end is left out.
    CodeImage& plant(qsizetype offset, const Code& code)
    {
        for (std::size_t i = 0; i < code.size() && offset + qsizetype(i) < bytes.size(); ++i)
            bytes[offset + qsizetype(i)] = char(code[i]);
        return *this;
    }

    // The header checksum a real cartridge carries, or one that is off by one.
    CodeImage& withHeaderChecksum(bool right)
    {
        WriteHeaderChecksum(bytes, right);
        return *this;
    }

    std::span<const std::uint8_t> span() const
    {
        return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                std::size_t(bytes.size())};
    }
};
