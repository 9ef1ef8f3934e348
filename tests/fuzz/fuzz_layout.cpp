// Arbitrary images, with the title screen's code planted where the input says, through the
// layout finder. Nothing may crash or hang, and every place found must lie in the image and
// hold what the code says.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/cartridge.h"
#include "core/layout.h"
#include "core/speciesnames.h"

namespace
{

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_layout: %s\n", what);
    std::abort();
}

constexpr std::size_t Sizes[] = {0x40, 0x150, 0x4000, 0x4597, 0x8000, 0x10000, 0x40000};

void Plant(std::vector<std::uint8_t>& image, std::size_t at, std::initializer_list<int> code)
{
    for (int byte : code) {
        if (at < image.size())
            image[at] = std::uint8_t(byte);
        ++at;
    }
}

} // namespace

// Input: a size choice, where to plant the pick and the first species' load (and the name
// routine, in the home bank), their operands, then the bytes that fill the image over and
// over.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 12)
        return 0;
    std::vector<std::uint8_t> image(Sizes[data[0] % std::size(Sizes)]);
    const std::size_t fillFrom = 12;
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = size > fillFrom ? data[fillFrom + i % (size - fillFrom)] : 0;

    const auto at = [&](int i) {
        return (std::size_t(data[i]) << 10 | data[i + 1] << 2) % image.size();
    };
    const std::uint8_t tableLow = data[5], tableHigh = data[6];
    const std::uint8_t variableLow = data[7], loaderHigh = data[8];
    if (data[9] & 1)
        Plant(image, at(1),
              {0xE6, 0x0F,        0x4F, 0x06, 0x00, 0x21, tableLow, tableHigh, 0x09, 0x7E,
               0x21, variableLow, 0xCD, 0xBE, 0x28, 0xF0, 0x77,     0xCD,      0x24, loaderHigh});
    if (data[9] & 2)
        Plant(image, at(3), {0x3E, data[10], 0xEA, variableLow, 0xCD, 0xCD, 0x24, loaderHigh});
    if ((data[9] & 4) && at(3) >= 4)
        Plant(image, at(3) - 4, {0x3E, data[11], 0x28, 0x02});

    if (data[9] & 4)
        Plant(image, at(3) % 0x4000,
              {0xF0, 0xB8, 0xF5, 0x3E,     data[11],  0xE0, 0xB8, 0xEA, 0x00, 0x20, 0xFA, 0xB5,
               0xD0, 0x3D, 0x21, tableLow, tableHigh, 0x0E, 0x0A, 0x06, 0x00, 0xCD, 0x87, 0x3A});

    const Layout layout = FindLayout(image);
    const SpeciesNames names = ReadSpeciesNames(image, layout.speciesNames);
    for (DisplayIndex index = 0; index < SpeciesCount; ++index) {
        if (names.Of(index).empty())
            Fail("a species without a name");
    }
    if (!layout.record)
        return 0;
    const RecordPlaces& places = *layout.record;
    if (layout.recordSource != RecordSource::Code) {
        if (places != UsualRecordPlaces() || HeaderChecksumIsRight(image))
            Fail("the usual places for a cartridge, or other places for a hand-made image");
        return 0;
    }
    if (places.rotation < 0 || places.kept() >= std::int64_t(image.size()))
        Fail("the rotation list lies outside the image");
    if (BankOf(places.rotation) != BankOf(places.kept()))
        Fail("the rotation list runs across a bank");
    if (places.start) {
        if (*places.start < 1 || *places.start >= std::int64_t(image.size()) ||
            image[std::size_t(*places.start) - 1] != 0x3E)
            Fail("the first species is not the operand of a load");
    }
    if (places.optionStart) {
        if (!places.start || *places.optionStart != *places.start + 4 ||
            *places.optionStart >= std::int64_t(image.size()) ||
            image[std::size_t(*places.optionStart) - 1] != 0x3E ||
            BankOf(*places.start) != BankOf(*places.optionStart))
            Fail("the option's first species is not the second load of a choice");
    }
    return 0;
}
