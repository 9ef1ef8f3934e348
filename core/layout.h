#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "picturelayout.h"

// Where an image keeps its title-screen record, read from the image's own code.
struct RecordPlaces {
    // Nothing where the code that shows the first species cannot be found: that entry is
    // then neither shown nor written.
    std::optional<std::int64_t> start;
    // The game's rotation list: 16 entries, of which the first 15 are edited and the 16th
    // is kept as the file holds it.
    std::int64_t rotation = 0;
    bool operator==(const RecordPlaces&) const = default;

    std::int64_t kept() const;
    // One past the last byte of the record's places.
    std::int64_t end() const;
};

// Where the retail games keep the record.
RecordPlaces UsualRecordPlaces();

struct Layout {
    // Nothing for a real cartridge whose code does not say where the record is: it cannot
    // be edited.
    std::optional<RecordPlaces> record;
    // Whether the record's places come from the image's code, rather than from the usual
    // places kept for an image that has no code to read.
    bool recordFromCode = false;
    PicturePlaces pictures;
    bool operator==(const Layout&) const = default;
};

std::optional<RecordPlaces> FindRecordPlaces(std::span<const std::uint8_t> image);
Layout FindLayout(std::span<const std::uint8_t> image);
