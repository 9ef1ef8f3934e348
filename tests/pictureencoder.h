#pragma once

// Writes pictures in the game's compressed format, from the format's rules, so that tests
// and benchmarks can make pictures without any game data.
#include <cstdint>
#include <random>
#include <vector>

#include "core/frontpicture.h"

// Two bit planes of width x height tiles, tile column by tile column, a byte for each
// 8-pixel row; low holds the low bit of each shade, high the high bit.
struct PicturePlanes {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> low, high;

    int rows() const { return height * 8; }
    int bytes() const { return width * rows(); }

    // Random shades, with blank areas so that both kinds of run appear.
    static PicturePlanes Random(int width, int height, std::uint32_t seed)
    {
        PicturePlanes planes{width, height, {}, {}};
        std::mt19937 random(seed);
        for (int i = 0; i < planes.bytes(); ++i) {
            const bool blank = (i / 11) % 3 == 0;
            planes.low.push_back(blank ? 0 : std::uint8_t(random()));
            planes.high.push_back(blank ? 0 : std::uint8_t(random()));
        }
        return planes;
    }

    // The shades as the decoder must place them in the box.
    FrontPicture InBox() const
    {
        FrontPicture box{};
        const int left = (8 - width) / 2 * 8;
        const int top = (7 - height) * 8;
        for (int column = 0; column < width; ++column) {
            for (int row = 0; row < rows(); ++row) {
                for (int bit = 0; bit < 8; ++bit) {
                    const int shift = 7 - bit;
                    const std::size_t at = std::size_t(column * rows() + row);
                    box[(top + row) * PictureSide + left + column * 8 + bit] =
                        std::uint8_t(((low[at] >> shift) & 1) | (((high[at] >> shift) & 1) << 1));
                }
            }
        }
        return box;
    }
};

class BitWriter
{
public:
    void Put(std::uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            if (m_bits % 8 == 0)
                m_bytes.push_back(0);
            m_bytes.back() |= std::uint8_t(((value >> i) & 1u) << (7 - m_bits % 8));
            ++m_bits;
        }
    }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    int m_bits = 0;
};

// The ones-prefixed length code of a run of count zero pairs (count >= 1).
inline void PutZeroRun(BitWriter& out, std::uint32_t count)
{
    int ones = 0;
    while (count >= (4u << ones) - 1)
        ++ones;
    out.Put((1u << ones) - 1, ones);
    out.Put(0, 1);
    out.Put(count - ((2u << ones) - 1), ones + 1);
}

// A plane's two-pixel pairs in the order the game fills them: column by column, in a
// column from the left pair to the right one, each from top to bottom.
inline std::vector<std::uint8_t> PairsOf(const std::vector<std::uint8_t>& plane, int width,
                                         int rows)
{
    std::vector<std::uint8_t> pairs;
    for (int column = 0; column < width; ++column)
        for (int group = 0; group < 4; ++group)
            for (int row = 0; row < rows; ++row)
                pairs.push_back(
                    std::uint8_t((plane[std::size_t(column * rows + row)] >> (6 - 2 * group)) & 3));
    return pairs;
}

inline void PutPairs(BitWriter& out, const std::vector<std::uint8_t>& pairs)
{
    std::size_t i = 0;
    out.Put(pairs.empty() || pairs[0] != 0 ? 1 : 0, 1);
    while (i < pairs.size()) {
        if (pairs[i] == 0) {
            std::uint32_t run = 0;
            while (i < pairs.size() && pairs[i] == 0) {
                ++run;
                ++i;
            }
            PutZeroRun(out, run);
        } else {
            while (i < pairs.size() && pairs[i] != 0)
                out.Put(pairs[i++], 2);
            if (i < pairs.size())
                out.Put(0, 2);
        }
    }
}

// Each row as changes from the pixel to its left, starting from white.
inline std::vector<std::uint8_t> Deltas(const std::vector<std::uint8_t>& plane, int width, int rows)
{
    std::vector<std::uint8_t> deltas(plane.size());
    for (int row = 0; row < rows; ++row) {
        unsigned previous = 0;
        for (int column = 0; column < width; ++column) {
            const std::size_t at = std::size_t(column * rows + row);
            for (int bit = 7; bit >= 0; --bit) {
                const unsigned pixel = (plane[at] >> bit) & 1u;
                deltas[at] |= std::uint8_t((pixel ^ previous) << bit);
                previous = pixel;
            }
        }
    }
    return deltas;
}

inline std::vector<std::uint8_t> Xor(std::vector<std::uint8_t> a,
                                     const std::vector<std::uint8_t>& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] ^= b[i];
    return a;
}

// highFirst: which plane the stream carries first; mode 0, 1 or 2 as the game reads it.
inline std::vector<std::uint8_t> EncodePicture(const PicturePlanes& planes, bool highFirst,
                                               int mode)
{
    const auto& first = highFirst ? planes.high : planes.low;
    const auto& second = highFirst ? planes.low : planes.high;
    const int w = planes.width, r = planes.rows();
    const auto secondStored = mode == 0   ? Deltas(second, w, r)
                              : mode == 1 ? Xor(second, first)
                                          : Deltas(Xor(second, first), w, r);
    BitWriter out;
    out.Put(std::uint32_t(planes.width << 4 | planes.height), 8);
    out.Put(highFirst ? 1 : 0, 1);
    PutPairs(out, PairsOf(Deltas(first, w, r), w, r));
    out.Put(mode == 0 ? 0 : mode == 1 ? 2 : 3, mode == 0 ? 1 : 2);
    PutPairs(out, PairsOf(secondStored, w, r));
    return out.bytes();
}
