#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

// Finding data by the machine code that reads it: a run of instruction bytes whose operands
// may be left open, looked for in a cartridge image.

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
