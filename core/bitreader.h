#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Reads bits, most significant first, from bytes that may come from any file. It knows
// where its data ends: every read says whether it succeeded and none reads past the end.
class BitReader
{
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool ReadBit(std::uint32_t& bit)
    {
        if (m_position >= m_bytes.size() * 8)
            return false;
        bit = (m_bytes[m_position / 8] >> (7 - m_position % 8)) & 1u;
        ++m_position;
        return true;
    }

    // count is at most 32.
    bool ReadBits(int count, std::uint32_t& value)
    {
        value = 0;
        for (int i = 0; i < count; ++i) {
            std::uint32_t bit = 0;
            if (!ReadBit(bit))
                return false;
            value = (value << 1) | bit;
        }
        return true;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};
