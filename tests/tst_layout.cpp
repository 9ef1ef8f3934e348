/*
 * Checks where the program finds the title screen's species bytes in a ROM image, and that reading
 * and saving use those places. A table of built images feeds one data-driven test, which compares
 * FindLayout's answer with the expected offsets. The later tests follow the same path further,
 * from FindLayout through ReadTitleScreenRecord and a changed record to ApplyChoices, and then
 * compare the whole image so that a stray write shows too. One more test holds FindOnce, the
 * search for a code form, against a plain loop.
 */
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

// The image is a function rather than a finished fixture, so it is built when its row runs and not
// with the table.
struct LayoutCase {
    const char* name;
    std::function<RomFixture()> image;
    // Empty where no places at all are expected. A filled value can still have an empty start,
    // when the table is found but the first species' load is not.
    std::optional<RecordPlaces> expected;
    // False both for a refused image and for one that falls back to the usual places.
    bool fromCode;
};

// All three are offsets into the file, not addresses as the game's code sees them.
RecordPlaces Places(std::optional<std::int64_t> start, std::int64_t rotation,
                    std::optional<std::int64_t> optionStart = std::nullopt)
{
    return {.start = start, .optionStart = optionStart, .rotation = rotation};
}

const std::vector<LayoutCase>& Cases()
{
    // Built at the first call and then kept, so an index handed out by recordPlaces_data() still
    // names the same row in recordPlaces().
    static const std::vector<LayoutCase> cases{
        {"the usual places, read from the code",
         [] { return RomFixture::Cartridge().withTitleCode().withFirstSpeciesLoad(0x4398, 0xB0); },
         UsualRecordPlaces(), true},
        {"moved inside bank 1",
         [] {
             // The species is the load's operand, one byte after the opcode, so a load at 0x43A0
             // gives a start of 0x43A1.
             return RomFixture::Cartridge()
                 .withTitleCode(0x44A0, 0x4590)
                 .withFirstSpeciesLoad(0x43A0, 0xB0);
         },
         Places(0x43A1, 0x4590), true},
        {"moved to bank 0x2D",
         [] {
             // The routine is placed by file offset, but its table by the address the code uses.
             // Bank 0x2D begins at 0x2D * 0x4000 = 0xB4000 and is seen from 0x4000 on, so address
             // 0x42C4 is offset 0xB4000 + 0x2C4 = 0xB42C4.
             return RomFixture::Cartridge(0x100000)
                 .withTitleCode(0xB41D2, 0x42C4)
                 .withFirstSpeciesLoad(0xB40CF, 0xB0);
         },
         Places(0xB40D0, 0xB42C4), true},
        {"code and table in bank 0",
         [] {
             // In bank 0 an address equals its file offset, so 0x3000 needs no conversion.
             return RomFixture::Cartridge()
                 .withTitleCode(0x2000, 0x3000)
                 .withFirstSpeciesLoad(0x2100, 0xB0);
         },
         Places(0x2101, 0x3000), true},
        {"the first species loaded into another variable",
         [] {
             // A near miss costs the start alone: the rotation is still found and still counts as
             // read from the code.
             return RomFixture::Cartridge().withTitleCode().withFirstSpeciesLoad(0x4398, 0xB0,
                                                                                 0xCD3E);
         },
         Places(std::nullopt, 0x4588), true},
        {"the first species shown by another loader",
         [] {
             return RomFixture::Cartridge().withTitleCode().withFirstSpeciesLoad(0x4398, 0xB0,
                                                                                 0xCD3D, 0x4525);
         },
         Places(std::nullopt, 0x4588), true},
        {"the first species' load twice",
         [] {
             // Two loads that both fit leave no way to tell which one counts, so neither is taken.
             return RomFixture::Cartridge()
                 .withTitleCode()
                 .withFirstSpeciesLoad(0x4398, 0xB0)
                 .withFirstSpeciesLoad(0x5000, 0x99);
         },
         Places(std::nullopt, 0x4588), true},
        {"the first species' load in another bank",
         [] {
             // The routine is in bank 1, while 0x8398 lies in bank 2, which begins at 0x8000.
             return RomFixture::Cartridge(0x10000).withTitleCode().withFirstSpeciesLoad(0x8398,
                                                                                        0xB0);
         },
         Places(std::nullopt, 0x4588), true},
        {"the routine without the first species' load",
         [] { return RomFixture::Cartridge().withTitleCode(); }, Places(std::nullopt, 0x4588),
         true},
        {"the first species chosen by an option",
         [] { return RomFixture::Cartridge().withTitleCode().withOptionChoice(0xB0, 0x15); },
         Places(0x4395, 0x4588, 0x4399), true},
        {"the first species chosen by an option, in bank 0x2D",
         [] {
             // The choice is a load, a jump and a second load of two bytes each. Planted at
             // 0xB40CB, its operands are at 0xB40CC for the default and 0xB40D0 for the option.
             return RomFixture::Cartridge(0x100000)
                 .withTitleCode(0xB41D2, 0x42C4)
                 .withOptionChoice(0xB0, 0x15, 0xB40CB);
         },
         Places(0xB40CC, 0xB42C4, 0xB40D0), true},
        {"a jump over other than the second load",
         [] {
             RomFixture rom = RomFixture::Cartridge().withTitleCode().withOptionChoice(0xB0, 0x15);
             // The choice was planted last, and its byte 3 is the jump's distance. A jump of 3
             // does not land just past the two-byte second load, so that load is taken as a plain
             // one.
             rom.planted.back().second[3] = char(0x03); // jr z, +3
             return rom;
         },
         Places(0x4399, 0x4588), true},
        {"the choice's first load in another bank",
         [] {
             // The first load fills 0x7FFE and 0x7FFF, the end of bank 1. The second, at 0x8002,
             // shares bank 2 with the routine, so its operand at 0x8003 is the start.
             return RomFixture::Cartridge(0x10000)
                 .withTitleCode(0x8496, 0x4588)
                 .withOptionChoice(0xB0, 0x15, 0x7FFE);
         },
         Places(0x8003, 0x8588), true},
        {"the routine twice, in a cartridge",
         [] {
             return RomFixture::Cartridge(0x10000)
                 .withTitleCode()
                 .withFirstSpeciesLoad(0x4398, 0xB0)
                 .withTitleCode(0x8496, 0x4588);
         },
         std::nullopt, false},
        {"the routine twice, in a hand-made image",
         [] {
             // The same doubt as in the row above, but without a valid header checksum the image
             // gets the usual places instead of a refusal. The moved places of the first routine
             // are not used.
             RomFixture rom = RomFixture::Cartridge(0x10000)
                                  .withTitleCode(0x44A0, 0x4590)
                                  .withFirstSpeciesLoad(0x43A0, 0xB0)
                                  .withTitleCode(0x8496, 0x4588);
             rom.headerChecksum = false;
             return rom;
         },
         UsualRecordPlaces(), false},
        {"nothing found in a cartridge", [] { return RomFixture::Cartridge(); }, std::nullopt,
         false},
        {"nothing found in a hand-made image", [] { return RomFixture(); }, UsualRecordPlaces(),
         false},
        {"bank 0 code reading a switchable table",
         [] {
             // Code in bank 0 can run with any bank switched in, so address 0x4588 does not say
             // which bank holds the table.
             return RomFixture::Cartridge()
                 .withTitleCode(0x2000, 0x4588)
                 .withFirstSpeciesLoad(0x2100, 0xB0);
         },
         std::nullopt, false},
        {"a table running past its bank",
         [] {
             // Bank 1 ends at 0x7FFF, so a table at 0x7FF5 has room for 11 bytes, fewer than the
             // 15 edited entries.
             return RomFixture::Cartridge()
                 .withTitleCode(0x4496, 0x7FF5)
                 .withFirstSpeciesLoad(0x4398, 0xB0);
         },
         std::nullopt, false},
        {"a table running past the end of the image",
         [] {
             // The image ends at 0x4590, so 8 bytes of the table at 0x4588 are there.
             return RomFixture::Cartridge(0x4590)
                 .withTitleCode(0x4400, 0x4588)
                 .withFirstSpeciesLoad(0x4300, 0xB0);
         },
         std::nullopt, false},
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
    // The index alone goes through Qt Test's data table; the case, with its function, stays in
    // Cases().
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
    // This comes before the fields are read: a failed comparison leaves the test, so an empty
    // record is not dereferenced below.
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
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    // 6 is one byte too short for the form of 7 bytes, and 7 holds it at one place alone. The
    // others lie around 8, 16 and 32, with two longer runs.
    for (int size : {6, 7, 8, 15, 16, 17, 31, 32, 33, 100, 4099}) {
        for (int plantings = 0; plantings < 3; ++plantings) {
            for (int trial = 0; trial < 40; ++trial) {
                std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
                // About a quarter of the bytes equal the form's first byte, so the search meets
                // many false beginnings.
                for (auto& b : bytes)
                    b = std::uint8_t(random() % 4 == 0 ? 0xE6 : random() % 256);
                // The size check also guards the subtraction below, which is unsigned and would
                // wrap for 6 bytes.
                for (int p = 0; p < plantings && size >= int(form.size()); ++p) {
                    const std::size_t at = random() % (bytes.size() - form.size() + 1);
                    for (std::size_t i = 0; i < form.size(); ++i)
                        if (form.at(i) != CodeForm::Any)
                            bytes[at + i] = std::uint8_t(form.at(i));
                }
                // The bounds cut up to two bytes from either end, so a planted form may lie partly
                // outside the range and must then not be found.
                const std::int64_t from = random() % 3;
                const std::int64_t to = size - std::int64_t(random() % 3);

                // The expected count comes from this loop and not from plantings, since planted
                // forms can overwrite one another, fall outside the bounds or arise by chance.
                int count = 0;
                std::int64_t first = -1;
                for (std::int64_t at = from; at + std::int64_t(form.size()) <= to; ++at) {
                    if (form.MatchesAt(bytes, at) && count++ == 0)
                        first = at;
                }
                const FormSearch search = FindOnce(bytes, form, from, to);
                QCOMPARE(search.found(), count == 1);
                // Zero, one and more than one are told apart; an exact count above one is not
                // asked of FindOnce.
                QCOMPARE(search.count == 0, count == 0);
                if (count == 1)
                    QCOMPARE(search.offset, first);
            }
        }
    }
}

// An image with a cartridge's header but no title code must not open, while the same cartridge
// with the code moved must open as Red at the places found.
void TestLayout::cartridgeWithoutTheCodeIsRefused()
{
    // A real cartridge whose title happens to have an R as its ninth letter.
    Document document;
    QCOMPARE(document.Open(ToBytes(RomFixture::Cartridge().bytes()), "other.gb"),
             GameVersion::Unrecognised);
    QVERIFY(!document.isOpen());
    QVERIFY(document.romName().empty());

    const RomFixture moved =
        RomFixture::Cartridge().withTitleCode(0x44A0, 0x4590).withFirstSpeciesLoad(0x43A0, 0xB0);
    QCOMPARE(document.Open(ToBytes(moved.bytes()), "other.gb"), GameVersion::Red);
    QCOMPARE(document.layout().record, std::optional(Places(0x43A1, 0x4590)));
}

// Follows a moved record through a read and a save, with species given as the program's list
// indices and checked as the game's bytes.
void TestLayout::movedRecordIsReadAndWrittenThere()
{
    // The start byte is the load's operand; the rotation list sits at the moved table.
    const RomFixture rom = RomFixture::Cartridge()
                               .withTitleCode(0x44A0, 0x4590)
                               .withFirstSpeciesLoad(0x43A0, 0xB0)
                               .withRotationListAt(0x4590,
                                                   {0x54, 0x55, 0xA5, 0xA6, 0x05, 0x23, 0x6C, 0x2D,
                                                    0x60, 0x61, 0x0F, 0xA8, 0x10, 0x03, 0xA7},
                                                   0x85);
    RomImage image(ToBytes(rom.bytes()));
    const RecordPlaces places = *FindLayout(image.span()).record;
    TitleScreenRecord record = ReadTitleScreenRecord(image, places);
    QCOMPARE(record[Entry::First()], std::optional<DisplayIndex>(3));       // Charmander, 0xB0
    QCOMPARE(record[Entry::Rotation(1)], std::optional<DisplayIndex>(24));  // Pikachu
    QCOMPARE(record[Entry::Rotation(15)], std::optional<DisplayIndex>(32)); // Nidorino

    record[Entry::First()] = 150;
    record[Entry::Rotation(15)] = 0;
    ApplyChoices(image, places, record);
    // Index 150 is byte 0x15 and index 0 is byte 0x99. Rotation entries count from 1, so entry 15
    // lies 14 bytes into the table.
    QByteArray expected = rom.bytes();
    expected[0x43A1] = char(0x15);
    expected[0x4590 + 14] = char(0x99);
    QCOMPARE(image.bytes(), ToBytes(expected));
}

// With two loads the record shows the default one, at 0x4395, while a changed first species goes
// into both operands.
void TestLayout::optionChoiceShowsTheDefaultAndWritesBoth()
{
    const RomFixture rom = RomFixture::Cartridge().withTitleCode().withOptionChoice(0xB0, 0x15);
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
    // The cut image's last byte is at 0x4398, so the default's operand at 0x4395 is written and
    // the option's at 0x4399 no longer exists.
    expected.truncate(0x4399);
    QCOMPARE(cut.bytes(), ToBytes(expected));
}

QTEST_APPLESS_MAIN(TestLayout)
#include "tst_layout.moc"
