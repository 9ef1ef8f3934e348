#include "core/frontpicture.h"

#include <algorithm>

#include "core/bitreader.h"
#include "core/cartridge.h"

namespace
{

constexpr int BoxTiles = 7;
constexpr int TileSide = 8;
// One bit plane of the box, tile column by tile column, a byte for each 8-pixel row.
constexpr int PlaneSize = BoxTiles * BoxTiles * TileSide;
using Plane = std::array<std::uint8_t, PlaneSize>;

constexpr int HeaderPictureSize = 10;
constexpr int HeaderFrontPicture = 11;

struct Size {
    int width = 0;  // in tiles, that is in bytes of a plane's row
    int height = 0; // in tiles
    int rows() const { return height * TileSide; }
    int bytes() const { return width * rows(); }
};

bool IsBoxSide(int tiles)
{
    return tiles >= 1 && tiles <= BoxTiles;
}

// Fills one plane, column by column and within a column two pixels at a time from the
// left, top to bottom. The data alternates between runs of zero pairs and runs of
// literal pairs ended by a zero pair.
bool ReadPlane(BitReader& in, Size size, Plane& plane)
{
    const int total = size.bytes() * 4; // two-pixel pairs in the plane
    auto put = [&](int pair, std::uint32_t value) {
        const int column = pair / (4 * size.rows());
        const int group = pair % (4 * size.rows()) / size.rows();
        const int row = pair % size.rows();
        plane[column * size.rows() + row] |= std::uint8_t(value << (6 - 2 * group));
    };

    std::uint32_t literal = 0;
    if (!in.ReadBit(literal))
        return false;
    bool zeros = literal == 0;
    int pair = 0;
    while (pair < total) {
        if (zeros) {
            // n ones and a zero, then n + 1 bits of count above 2^(n+1) - 1.
            int ones = 0;
            std::uint32_t bit = 1;
            while (true) {
                if (!in.ReadBit(bit))
                    return false;
                if (bit == 0)
                    break;
                if (++ones > 15)
                    return false;
            }
            std::uint32_t value = 0;
            if (!in.ReadBits(ones + 1, value))
                return false;
            // The game counts in 16 bits, where a count of 0 runs 65536 times.
            std::uint32_t count = (value + (2u << ones) - 1) & 0xFFFF;
            if (count == 0)
                count = 0x10000;
            pair += int(std::min<std::uint32_t>(count, std::uint32_t(total - pair)));
            zeros = false;
        } else {
            std::uint32_t value = 0;
            if (!in.ReadBits(2, value))
                return false;
            if (value == 0)
                zeros = true;
            else
                put(pair++, value);
        }
    }
    return true;
}

// Each row was stored as changes: a 1 bit turns the colour over, from white at its left.
void UndoDeltas(Size size, Plane& plane)
{
    for (int row = 0; row < size.rows(); ++row) {
        std::uint32_t shade = 0;
        for (int column = 0; column < size.width; ++column) {
            std::uint8_t& byte = plane[column * size.rows() + row];
            std::uint8_t decoded = 0;
            for (int bit = 7; bit >= 0; --bit) {
                shade ^= (byte >> bit) & 1u;
                decoded |= std::uint8_t(shade << bit);
            }
            byte = decoded;
        }
    }
}

void XorInto(const Plane& source, Plane& target)
{
    for (int i = 0; i < PlaneSize; ++i)
        target[i] ^= source[i];
}

// Copies a decoded plane into the box the way the game does: width x height tiles taken in
// order from the plane, set (8 - width) / 2 tiles from the left and 7 - height from the top.
Plane PlaceInBox(const Plane& plane, Size placed)
{
    Plane box{};
    const int left = (8 - placed.width) / 2;
    const int top = (BoxTiles - placed.height) * TileSide;
    int from = 0;
    for (int column = 0; column < placed.width; ++column)
        for (int row = 0; row < placed.rows(); ++row)
            box[(left + column) * BoxTiles * TileSide + top + row] = plane[from++];
    return box;
}

} // namespace

std::optional<FrontPicture> DecodeFrontPicture(std::span<const std::uint8_t> stream,
                                               std::uint8_t headerSize)
{
    const Size placed{.width = headerSize & 0x0F, .height = headerSize >> 4};
    if (!IsBoxSide(placed.width) || !IsBoxSide(placed.height))
        return std::nullopt;

    BitReader in(stream);
    std::uint32_t sizeByte = 0;
    if (!in.ReadBits(8, sizeByte))
        return std::nullopt;
    const Size size{.width = int(sizeByte >> 4), .height = int(sizeByte & 0x0F)};
    if (!IsBoxSide(size.width) || !IsBoxSide(size.height))
        return std::nullopt;

    // planes[0] holds the low bit of each shade, planes[1] the high bit.
    std::array<Plane, 2> planes{};
    std::uint32_t secondFirst = 0;
    if (!in.ReadBit(secondFirst))
        return std::nullopt;
    Plane& first = planes[secondFirst];
    Plane& second = planes[1 - secondFirst];

    if (!ReadPlane(in, size, first))
        return std::nullopt;
    std::uint32_t mode = 0;
    if (!in.ReadBit(mode))
        return std::nullopt;
    if (mode == 1) {
        std::uint32_t bit = 0;
        if (!in.ReadBit(bit))
            return std::nullopt;
        mode += bit;
    }
    if (!ReadPlane(in, size, second))
        return std::nullopt;

    // Mode 0: each plane is stored as deltas. Mode 1: the second is stored as its
    // difference from the first. Mode 2: that difference, stored as deltas.
    UndoDeltas(size, first);
    if (mode != 1)
        UndoDeltas(size, second);
    if (mode != 0)
        XorInto(first, second);

    const Plane low = PlaceInBox(planes[0], placed);
    const Plane high = PlaceInBox(planes[1], placed);
    FrontPicture picture{};
    for (int y = 0; y < PictureSide; ++y) {
        for (int x = 0; x < PictureSide; ++x) {
            const int byte = (x / TileSide) * PictureSide + y;
            const int bit = 7 - x % TileSide;
            picture[y * PictureSide + x] =
                std::uint8_t(((low[byte] >> bit) & 1u) | (((high[byte] >> bit) & 1u) << 1));
        }
    }
    return picture;
}

std::optional<FrontPicture> ReadFrontPicture(const RomImage& image, const PicturePlaces& places,
                                             DisplayIndex index)
{
    if (index < 0 || index >= SpeciesCount || !places.banks)
        return std::nullopt;
    const InternalSpeciesByte species = SpeciesByteOf(index);
    std::optional<std::int64_t> header = places.mewHeader;
    if (species != MewByte) {
        if (!places.headers)
            return std::nullopt;
        header = *places.headers + places.headerSize * index;
    }
    if (!header)
        return std::nullopt;
    const auto size = image.ReadByteAt(*header + HeaderPictureSize);
    const auto low = image.ReadByteAt(*header + HeaderFrontPicture);
    const auto high = image.ReadByteAt(*header + HeaderFrontPicture + 1);
    if (!size || !low || !high)
        return std::nullopt;
    const std::optional<std::int64_t> start =
        FileOffsetOf(places.banks->BankOf(species), *low | (*high << 8));
    if (!start)
        return std::nullopt;
    // The stream may run to the end of its bank, and no further.
    const std::int64_t end = std::min<std::int64_t>((BankOf(*start) + 1) * BankSize, image.size());
    if (*start >= end)
        return std::nullopt;
    return DecodeFrontPicture(image.span().subspan(std::size_t(*start), std::size_t(end - *start)),
                              *size);
}
