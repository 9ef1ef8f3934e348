#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/picturelayout.h"
#include "core/speciesnames.h"
#include "core/titlescreen.h"

// Where an image keeps its title-screen record and its pictures, read from the image's own
// code.

enum class RecordSource {
    // The image's code says where the record is.
    Code,
    // A hand-made image, with no code to read, is read and written at the retail places.
    UsualPlaces,
    // A real cartridge whose code does not say: it cannot be edited.
    None,
};

struct Layout {
    RecordSource recordSource = RecordSource::None;
    // Set exactly where recordSource is not None.
    std::optional<RecordPlaces> record;
    // The variable (a work-memory address) that holds the species the title screen shows,
    // where the record is known: the game stores the first species there as its title
    // screen begins.
    std::optional<std::uint16_t> titleSpeciesVariable;
    PicturePlaces pictures;
    // Where the image's own names of its species are, where its code says.
    std::optional<NameTablePlace> speciesNames;
    bool operator==(const Layout&) const = default;
};

Layout FindLayout(std::span<const std::uint8_t> image);
