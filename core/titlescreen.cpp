#include "core/titlescreen.h"

#include "core/error.h"
#include "core/texts.h"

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

void WriteTitleScreenRecord(RomImage& image, const RecordPlaces& places,
                            const TitleScreenRecord& record)
{
    // Growing the image would give the saved file bytes that were never in it.
    if (image.size() < places.end())
        throw RotalynError(Texts::TooShortToSave(image.size(), places.end()));

    for (const Entry entry : Entry::All()) {
        for (const std::optional<std::int64_t> offset : places.WrittenOffsetsOf(entry)) {
            if (offset && record[entry])
                image.WriteByteAt(std::int32_t(*offset), SpeciesByteOf(*record[entry]));
        }
    }
}
