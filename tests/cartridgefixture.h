#pragma once

#include <cstdint>

#include <QByteArray>

// The header checksum a console checks at start-up, worked out here from its rule rather than
// taken from the program: x = x - byte - 1 over 0x134..0x14C, kept at 0x14D.
inline constexpr qsizetype HeaderChecksumAt = 0x14D;

inline std::uint8_t HeaderChecksum(const QByteArray& image)
{
    std::uint8_t x = 0;
    for (qsizetype i = 0x134; i < HeaderChecksumAt; ++i)
        x = std::uint8_t(x - std::uint8_t(image[i]) - 1);
    return x;
}

// Real cartridges carry the right checksum; a wrong one is off by one. The image must reach
// past HeaderChecksumAt.
inline void WriteHeaderChecksum(QByteArray& image, bool right = true)
{
    const std::uint8_t x = HeaderChecksum(image);
    image[HeaderChecksumAt] = char(right ? x : std::uint8_t(x + 1));
}
