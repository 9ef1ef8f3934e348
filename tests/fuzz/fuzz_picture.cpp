// Arbitrary bytes as the species headers and picture streams of an image: every species'
// picture is read. Nothing may crash or read out of bounds, every read must end, and a
// picture holds shades 0 to 3 only.
//
// Input: the header's size byte, its two address bytes, two bytes that shorten the image,
// then the stream. The header goes to every species' place and the stream to the address
// in every bank that holds pictures.
//
// The same bytes are also a whole image in which the picture places are looked for, and
// the home bank of an image of a size they choose, holding the code that tells the places
// where they say and with operands they give.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>

#include "core/cartridge.h"
#include "core/frontpicture.h"
#include "tests/codefixture.h"

namespace
{

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_picture: %s\n", what);
    std::abort();
}

void Check(const std::optional<FrontPicture>& picture)
{
    if (!picture)
        return;
    for (std::uint8_t shade : *picture)
        if (shade > 3)
            Fail("a shade outside 0..3");
}

void CheckAllPictures(const RomImage& image)
{
    const PicturePlaces places = FindPicturePlaces(image.span());
    // An image without code keeps every place it does not find.
    if (!HeaderChecksumIsRight(image.span()) &&
        (!places.headers || !places.mewHeader || !places.banks))
        Fail("a hand-made image lost a picture place");
    for (DisplayIndex index = 0; index < SpeciesCount; ++index)
        Check(ReadFrontPicture(image, places, index));
}

void FuzzPlaces(std::span<const std::uint8_t> data)
{
    CheckAllPictures(RomImage(Bytes(data.begin(), data.end())));

    std::size_t next = 0;
    auto take = [&] { return data[next++ % data.size()]; };
    auto word = [&] {
        const std::uint8_t low = take();
        return std::uint16_t(low | take() << 8);
    };
    const int banks = 1 + take() % 8;
    CodeImage image(qsizetype(banks) * 0x4000 - take());
    for (qsizetype i = 0; i < std::min<qsizetype>(image.bytes.size(), 0x4000); ++i)
        image.bytes[i] = char(data[std::size_t(i) % data.size()]);
    const std::uint8_t pieces = take();
    // Some pieces twice, so that they stand more than once.
    for (int copies = pieces & 0x40 ? 2 : 1; copies > 0; --copies) {
        if (pieces & 0x01) {
            const qsizetype at = word() % 0x4000;
            const auto bank = pieces & 0x02 ? std::optional(take()) : std::nullopt;
            const std::uint16_t table = word(), entrySize = word();
            image.plant(at, HeaderRoutine(bank, table, entrySize));
        }
        if (pieces & 0x04) {
            const qsizetype at = word() % 0x4000;
            const std::uint8_t bank = take();
            image.plant(at, MewHeaderCopy(bank, word()));
        }
        if (pieces & 0x08) {
            const qsizetype at = word() % 0x4000;
            PictureBanks choice;
            choice.ruleCount = take() % (PictureBanks::MaxRules + 1);
            for (std::size_t i = 0; i < choice.ruleCount; ++i)
                choice.rules[i] = {take() & 1 ? PictureBankRule::Test::Equal
                                              : PictureBankRule::Test::Below,
                                   take(), take()};
            choice.otherwise = take();
            image.plant(at, BankChoice(choice));
        }
    }
    if (pieces & 0x10)
        image.withHeaderChecksum(true);
    CheckAllPictures(RomImage(Bytes(image.bytes.begin(), image.bytes.end())));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    const std::span<const std::uint8_t> stream(data + 5, size - 5);
    Check(DecodeFrontPicture(stream, data[0]));

    QByteArray bytes(0x38000 + 28 * 151, '\0');
    for (DisplayIndex index = 0; index < SpeciesCount; ++index) {
        const qsizetype header = index == SpeciesCount - 1 ? 0x425B : 0x383DE + 28 * index;
        if (header + 13 > bytes.size())
            bytes.resize(header + 13, '\0');
        bytes[header + 10] = char(data[0]);
        bytes[header + 11] = char(data[1]);
        bytes[header + 12] = char(data[2]);
    }
    const int address = data[1] | data[2] << 8;
    for (int bank : {0x01, 0x09, 0x0A, 0x0B, 0x0C, 0x0D}) {
        const qsizetype at = qsizetype(bank) * 0x4000 + address - 0x4000;
        for (std::size_t i = 0; i < stream.size(); ++i)
            if (at + qsizetype(i) >= 0 && at + qsizetype(i) < bytes.size())
                bytes[at + qsizetype(i)] = char(stream[i]);
    }
    // Cut the image anywhere, so that headers and streams run into its end.
    bytes.truncate(bytes.size() - ((data[3] | data[4] << 8) % bytes.size()));
    CheckAllPictures(RomImage(Bytes(bytes.begin(), bytes.end())));
    FuzzPlaces(std::span(data, size));
    return 0;
}
