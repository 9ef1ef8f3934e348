#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

// Finding data by the machine code that reads it: a run of instruction bytes whose operands
// may be left open, looked for in a cartridge image.

inline constexpr std::int64_t BankSize = 0x4000;

// Where a bank address lies in the file: bank 0 answers 0x0000..0x3FFF, bank K (K >= 1)
// 0x4000..0x7FFF. Nothing for an address outside the cartridge's range, or for a switchable
// address with no bank to tell which.
std::optional<std::int64_t> FileOffsetOf(int bank, std::int64_t address);

// The bank that holds a file offset.
inline int BankOf(std::int64_t offset)
{
    return static_cast<int>(offset / BankSize);
}

// The cartridge header's checksum, which every real cartridge carries and the console checks
// at start-up. A hand-made image, with no code to read, seldom has it right.
bool HeaderChecksumIsRight(std::span<const std::uint8_t> image);

class CodeForm
{
public:
    static constexpr int Any = -1;
    static constexpr std::size_t MaxLength = 32;

    constexpr CodeForm(std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            m_bytes[m_length++] = static_cast<std::int16_t>(b);
    }

    constexpr std::size_t size() const { return m_length; }
    constexpr int at(std::size_t i) const { return m_bytes[i]; }
    // Whether the form stands in bytes at offset, wholly inside them.
    bool MatchesAt(std::span<const std::uint8_t> bytes, std::int64_t offset) const;

private:
    std::array<std::int16_t, MaxLength> m_bytes{};
    std::size_t m_length = 0;
};

// A form that stands more than once tells nothing about where the data is.
struct FormSearch {
    int count = 0; // 0, 1, or 2 for "more than once"
    std::int64_t offset = -1;
    bool found() const { return count == 1; }
};

// Looks for the form wholly inside bytes[from, to).
FormSearch FindOnce(std::span<const std::uint8_t> bytes, const CodeForm& form, std::int64_t from,
                    std::int64_t to);

// A little-endian 16-bit operand.
inline std::uint16_t WordAt(std::span<const std::uint8_t> bytes, std::int64_t offset)
{
    return static_cast<std::uint16_t>(bytes[std::size_t(offset)] |
                                      (bytes[std::size_t(offset) + 1] << 8));
}
