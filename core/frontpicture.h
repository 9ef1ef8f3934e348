#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/picturelayout.h"
#include "core/romimage.h"
#include "core/species.h"

// A species' front picture as the game draws it: a 7 x 7 tile box of 56 x 56 pixels, row by
// row, each pixel a shade from 0 (white) to 3 (black).
inline constexpr int PictureSide = 56;
using FrontPicture = std::array<std::uint8_t, PictureSide * PictureSide>;

// Decodes a picture in the game's compressed format and places it in its box. The header's
// size byte (height in the high nibble, width in the low one, in tiles) decides the
// placement, as in the game. Nothing when the data is not such a picture.
std::optional<FrontPicture> DecodeFrontPicture(std::span<const std::uint8_t> stream,
                                               std::uint8_t headerSize);

// The picture of a species as this image holds it at the given places; nothing where the
// image holds no readable picture there (a foreign or damaged image, or places unknown).
// Never throws.
std::optional<FrontPicture> ReadFrontPicture(const RomImage& image, const PicturePlaces& places,
                                             DisplayIndex index);
