#include <functional>
#include <random>

#include <QTemporaryDir>
#include <QTest>

#include "core/codeform.h"
#include "core/layout.h"
#include "core/titlescreen.h"
#include "tests/romfixture.h"

namespace
{

struct LayoutCase {
    const char* name;
    std::function<RomFixture()> image;
    std::optional<RecordPlaces> expected;
    bool fromCode;
};

// A cartridge built from the game's code: right header checksum, the two forms planted.
RomFixture Cartridge(std::int32_t size = 0x8000)
{
    RomFixture rom;
    rom.size = size;
    rom.headerChecksum = true;
    return rom;
}

RomFixture Planted(RomFixture rom, std::int32_t pickAt, std::uint16_t table,
                   std::optional<std::int32_t> firstAt, std::uint16_t variable = 0xCD3D,
                   std::uint16_t loader = 0x4524)
{
    rom.planted.emplace_back(pickAt, RomFixture::PickRoutine(table));
    if (firstAt)
        rom.planted.emplace_back(*firstAt, RomFixture::FirstSpeciesLoad(0xB0, variable, loader));
    return rom;
}

RecordPlaces Places(std::optional<std::int64_t> start, std::int64_t rotation,
                    std::optional<std::int64_t> optionStart = std::nullopt)
{
    return {.start = start, .optionStart = optionStart, .rotation = rotation};
}

RomFixture WithChoice(RomFixture rom, std::int32_t at, std::uint8_t jump = 0x02)
{
    QByteArray choice = RomFixture::FirstSpeciesChoice(0xB0, 0x15);
    choice[3] = char(jump);
    rom.planted.emplace_back(at, choice);
    return rom;
}

const std::vector<LayoutCase>& Cases()
{
    static const std::vector<LayoutCase> cases{
        {"the usual places, read from the code",
         [] { return Planted(Cartridge(), 0x4496, 0x4588, 0x4398); }, UsualRecordPlaces(), true},
        {"moved inside bank 1", [] { return Planted(Cartridge(), 0x44A0, 0x4590, 0x43A0); },
         Places(0x43A1, 0x4590), true},
        {"moved to bank 0x2D",
         [] { return Planted(Cartridge(0x100000), 0xB41D2, 0x42C4, 0xB40CF); },
         Places(0xB40D0, 0xB42C4), true},
        {"code and table in bank 0", [] { return Planted(Cartridge(), 0x2000, 0x3000, 0x2100); },
         Places(0x2101, 0x3000), true},
        {"the first species loaded into another variable",
         [] { return Planted(Cartridge(), 0x4496, 0x4588, 0x4398, 0xCD3E); },
         Places(std::nullopt, 0x4588), true},
        {"the first species shown by another loader",
         [] { return Planted(Cartridge(), 0x4496, 0x4588, 0x4398, 0xCD3D, 0x4525); },
         Places(std::nullopt, 0x4588), true},
        {"the first species' load twice",
         [] {
             RomFixture rom = Planted(Cartridge(), 0x4496, 0x4588, 0x4398);
             rom.planted.emplace_back(0x5000, RomFixture::FirstSpeciesLoad(0x99));
             return rom;
         },
         Places(std::nullopt, 0x4588), true},
        {"the first species' load in another bank",
         [] { return Planted(Cartridge(0x10000), 0x4496, 0x4588, 0x8398); },
         Places(std::nullopt, 0x4588), true},
        {"the routine without the first species' load",
         [] { return Planted(Cartridge(), 0x4496, 0x4588, std::nullopt); },
         Places(std::nullopt, 0x4588), true},
        {"the first species chosen by an option",
         [] { return WithChoice(Planted(Cartridge(), 0x4496, 0x4588, std::nullopt), 0x4394); },
         Places(0x4395, 0x4588, 0x4399), true},
        {"the first species chosen by an option, in bank 0x2D",
         [] {
             return WithChoice(Planted(Cartridge(0x100000), 0xB41D2, 0x42C4, std::nullopt),
                               0xB40CB);
         },
         Places(0xB40CC, 0xB42C4, 0xB40D0), true},
        {"a jump over other than the second load",
         [] {
             return WithChoice(Planted(Cartridge(), 0x4496, 0x4588, std::nullopt), 0x4394, 0x03);
         },
         Places(0x4399, 0x4588), true},
        {"the choice's first load in another bank",
         [] {
             return WithChoice(Planted(Cartridge(0x10000), 0x8496, 0x4588, std::nullopt), 0x7FFE);
         },
         Places(0x8003, 0x8588), true},
        {"the routine twice, in a cartridge",
         [] {
             RomFixture rom = Planted(Cartridge(0x10000), 0x4496, 0x4588, 0x4398);
             rom.planted.emplace_back(0x8496, RomFixture::PickRoutine(0x4588));
             return rom;
         },
         std::nullopt, false},
        {"the routine twice, in a hand-made image",
         [] {
             RomFixture rom = Planted(Cartridge(0x10000), 0x44A0, 0x4590, 0x43A0);
             rom.planted.emplace_back(0x8496, RomFixture::PickRoutine(0x4588));
             rom.headerChecksum = false;
             return rom;
         },
         UsualRecordPlaces(), false},
        {"nothing found in a cartridge", [] { return Cartridge(); }, std::nullopt, false},
        {"nothing found in a hand-made image", [] { return RomFixture(); }, UsualRecordPlaces(),
         false},
        {"bank 0 code reading a switchable table",
         [] { return Planted(Cartridge(), 0x2000, 0x4588, 0x2100); }, std::nullopt, false},
        {"a table running past its bank",
         [] { return Planted(Cartridge(), 0x4496, 0x7FF5, 0x4398); }, std::nullopt, false},
        {"a table running past the end of the image",
         [] { return Planted(Cartridge(0x4590), 0x4400, 0x4588, 0x4300); }, std::nullopt, false},
    };
    return cases;
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordPlaces_data();
    void recordPlaces();
    void findOnceAgreesWithAPlainSearch();
    void cartridgeWithoutTheCodeIsRefused();
    void movedRecordIsReadAndWrittenThere();
    void optionChoiceShowsTheDefaultAndWritesBoth();
};

void TestLayout::recordPlaces_data()
{
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < Cases().size(); ++i)
        QTest::newRow(Cases()[i].name) << int(i);
}

void TestLayout::recordPlaces()
{
    QFETCH(int, row);
    const LayoutCase& c = Cases()[std::size_t(row)];
    const RomImage image(ToBytes(c.image().bytes()));
    const Layout layout = FindLayout(image.span());
    QCOMPARE(layout.record.has_value(), c.expected.has_value());
    if (c.expected) {
        QCOMPARE(layout.record->start, c.expected->start);
        QCOMPARE(layout.record->optionStart, c.expected->optionStart);
        QCOMPARE(layout.record->rotation, c.expected->rotation);
    }
    QCOMPARE(layout.recordSource == RecordSource::Code, c.fromCode);
}

void TestLayout::findOnceAgreesWithAPlainSearch()
{
    // Forms planted at every distance from the ends and from the vector width.
    constexpr CodeForm form{0xE6, 0x0F, CodeForm::Any, 0x06, 0x00, CodeForm::Any, 0x77};
    std::mt19937 random(7);
    for (int size : {6, 7, 8, 15, 16, 17, 31, 32, 33, 100, 4099}) {
        for (int plantings = 0; plantings < 3; ++plantings) {
            for (int trial = 0; trial < 40; ++trial) {
                std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
                for (auto& b : bytes)
                    b = std::uint8_t(random() % 4 == 0 ? 0xE6 : random() % 256);
                for (int p = 0; p < plantings && size >= int(form.size()); ++p) {
                    const std::size_t at = random() % (bytes.size() - form.size() + 1);
                    for (std::size_t i = 0; i < form.size(); ++i)
                        if (form.at(i) != CodeForm::Any)
                            bytes[at + i] = std::uint8_t(form.at(i));
                }
                const std::int64_t from = random() % 3;
                const std::int64_t to = size - std::int64_t(random() % 3);

                int count = 0;
                std::int64_t first = -1;
                for (std::int64_t at = from; at + std::int64_t(form.size()) <= to; ++at) {
                    if (form.MatchesAt(bytes, at) && count++ == 0)
                        first = at;
                }
                const FormSearch search = FindOnce(bytes, form, from, to);
                QCOMPARE(search.found(), count == 1);
                QCOMPARE(search.count == 0, count == 0);
                if (count == 1)
                    QCOMPARE(search.offset, first);
            }
        }
    }
}

void TestLayout::cartridgeWithoutTheCodeIsRefused()
{
    // A real cartridge whose title happens to have an R as its ninth letter.
    Document document;
    QCOMPARE(document.Open(ToBytes(Cartridge().bytes()), "other.gb"), GameVersion::Unrecognised);
    QVERIFY(!document.isOpen());
    QVERIFY(document.romName().empty());

    QCOMPARE(
        document.Open(ToBytes(Planted(Cartridge(), 0x44A0, 0x4590, 0x43A0).bytes()), "other.gb"),
        GameVersion::Red);
    QCOMPARE(document.layout().record, std::optional(Places(0x43A1, 0x4590)));
}

void TestLayout::movedRecordIsReadAndWrittenThere()
{
    RomFixture rom = Planted(Cartridge(), 0x44A0, 0x4590, 0x43A0);
    // The start byte is the load's operand; the rotation list sits at the moved table.
    rom.planted.emplace_back(0x4590,
                             RomFixture::Code({0x54, 0x55, 0xA5, 0xA6, 0x05, 0x23, 0x6C, 0x2D, 0x60,
                                               0x61, 0x0F, 0xA8, 0x10, 0x03, 0xA7, 0x85}));
    RomImage image(ToBytes(rom.bytes()));
    const RecordPlaces places = *FindLayout(image.span()).record;
    TitleScreenRecord record = ReadTitleScreenRecord(image, places);
    QCOMPARE(record[Entry::First()], std::optional<DisplayIndex>(3));       // Charmander, 0xB0
    QCOMPARE(record[Entry::Rotation(1)], std::optional<DisplayIndex>(24));  // Pikachu
    QCOMPARE(record[Entry::Rotation(15)], std::optional<DisplayIndex>(32)); // Nidorino

    record[Entry::First()] = 150;
    record[Entry::Rotation(15)] = 0;
    ApplyChoices(image, places, record);
    QByteArray expected = rom.bytes();
    expected[0x43A1] = char(0x15);
    expected[0x4590 + 14] = char(0x99);
    QCOMPARE(image.bytes(), ToBytes(expected));
}

void TestLayout::optionChoiceShowsTheDefaultAndWritesBoth()
{
    const RomFixture rom =
        WithChoice(Planted(Cartridge(), 0x4496, 0x4588, std::nullopt), 0x4394); // 0xB0, 0x15
    RomImage image(ToBytes(rom.bytes()));
    const RecordPlaces places = *FindLayout(image.span()).record;
    TitleScreenRecord record = ReadTitleScreenRecord(image, places);
    QCOMPARE(record[Entry::First()], std::optional<DisplayIndex>(3)); // Charmander, 0xB0

    record[Entry::First()] = 24; // Pikachu
    ApplyChoices(image, places, record);
    QByteArray expected = rom.bytes();
    expected[0x4395] = char(0x54);
    expected[0x4399] = char(0x54);
    QCOMPARE(image.bytes(), ToBytes(expected));
    // The choice's code is read again from the saved bytes.
    QCOMPARE(FindLayout(image.span()).record, std::optional(places));

    // An image that ends between the two loads takes the choice where it can, and never
    // grows; a save refuses it as too short before it gets here.
    RomImage cut(ToBytes(rom.bytes().first(0x4399)));
    ApplyChoices(cut, places, record);
    expected.truncate(0x4399);
    QCOMPARE(cut.bytes(), ToBytes(expected));
}

QTEST_APPLESS_MAIN(TestLayout)
#include "tst_layout.moc"
