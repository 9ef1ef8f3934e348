/*
 * Moves the title screen's record between image bytes and species numbers: reading takes one byte
 * per entry, while writing covers each place that WrittenOffsetsOf gives, so the first species can
 * go to two offsets.
 */
#include "core/titlescreen.h"

namespace
{

std::optional<DisplayIndex> SpeciesAt(const RomImage& image, std::optional<std::int64_t> offset)
{
    const std::optional<std::uint8_t> byte =
        offset ? image.ReadByteAt(*offset) : std::optional<std::uint8_t>();
    if (!byte)
        return std::nullopt;
    return FindDisplayIndex(*byte);
}

} // namespace

TitleScreenRecord ReadTitleScreenRecord(const RomImage& image, const RecordPlaces& places)
{
    TitleScreenRecord record;
    for (const Entry entry : Entry::All())
        record[entry] = SpeciesAt(image, places.OffsetOf(entry));
    return record;
}

void ApplyChoices(RomImage& image, const RecordPlaces& places, const Choices& chosen)
{
    for (const Entry entry : Entry::All()) {
        for (const std::optional<std::int64_t> offset : places.WrittenOffsetsOf(entry)) {
            // An entry with no choice, or a place that is unset or past the image's end, is
            // skipped alone; the others are still written.
            if (offset && *offset < image.size() && chosen[entry])
                image.WriteByteAt(*offset, SpeciesByteOf(*chosen[entry]));
        }
    }
}
