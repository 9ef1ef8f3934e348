#include <QTest>

#include "core/frontpicture.h"
#include "tests/bytesfixture.h"
#include "tests/codefixture.h"
#include "tests/pictureencoder.h"

Q_DECLARE_METATYPE(std::vector<std::uint8_t>)
Q_DECLARE_METATYPE(PicturePlaces)

namespace
{

// Bits written out as '0' and '1' (blanks ignored), padded with zeros to whole bytes.
std::vector<std::uint8_t> Bits(const char* text)
{
    BitWriter out;
    for (const char* c = text; *c; ++c)
        if (*c == '0' || *c == '1')
            out.Put(*c == '1', 1);
    return out.bytes();
}

// An image that holds one species' header and picture stream where the game keeps them.
struct PictureImage {
    QByteArray bytes = QByteArray(0x40000, '\0');
    qsizetype header = 0x383DE; // Bulbasaur's, whose picture lies in bank 0x0D

    PictureImage(std::uint8_t headerSize, std::uint16_t address,
                 const std::vector<std::uint8_t>& stream)
    {
        bytes[header + 10] = char(headerSize);
        bytes[header + 11] = char(address & 0xFF);
        bytes[header + 12] = char(address >> 8);
        const qsizetype at = 0x0D * 0x4000 + address - 0x4000;
        for (std::size_t i = 0; i < stream.size() && at + qsizetype(i) < bytes.size(); ++i)
            bytes[at + qsizetype(i)] = char(stream[i]);
    }
    RomImage image() const { return RomImage(ToBytes(bytes)); }
};

// Places unlike the game's: other banks, another entry size, other limits.
PicturePlaces MovedPlaces()
{
    using Test = PictureBankRule::Test;
    PictureBanks banks;
    banks.rules = {{{Test::Equal, 0x15, 0x21}, {Test::Below, 0x40, 0x22}}};
    banks.ruleCount = 2;
    banks.otherwise = 0x23;
    return {.headers = 0x20 * 0x4000 + 0x1000,
            .headerSize = 30,
            .mewHeader = 0x3 * 0x4000 + 0x2000,
            .banks = banks};
}

// Its code, away from where the game keeps it.
constexpr qsizetype TableReadAt = 0x0400, MewCopyAt = 0x2F00, BankChoiceAt = 0x3F00;
const Code MovedTableRead = HeaderRoutine(0x20, 0x5000, 30);
const Code MovedMewCopy = MewHeaderCopy(0x03, 0x6000);
const Code MovedBankChoice = BankChoice(*MovedPlaces().banks);

// Its second step tested with jr nc: a choice the rules cannot state.
Code BankChoiceByAnotherTest()
{
    Code code = MovedBankChoice;
    code[15] = 0x30;
    return code;
}

CodeImage MovedImage()
{
    CodeImage image(0x24 * 0x4000);
    image.plant(TableReadAt, MovedTableRead);
    image.plant(MewCopyAt, MovedMewCopy);
    image.plant(BankChoiceAt, MovedBankChoice);
    return image;
}

PicturePlaces Without(PicturePlaces places, std::optional<std::int64_t> PicturePlaces::*piece)
{
    places.*piece = std::nullopt;
    if (piece == &PicturePlaces::headers)
        places.headerSize = PicturePlaces{}.headerSize;
    return places;
}

} // namespace

namespace QTest
{
template <> char* toString(const PicturePlaces& places)
{
    QString text = QStringLiteral("headers %1 (%2 bytes), Mew %3, banks")
                       .arg(places.headers.value_or(-1), 0, 16)
                       .arg(places.headerSize)
                       .arg(places.mewHeader.value_or(-1), 0, 16);
    if (!places.banks)
        text += QStringLiteral(" none");
    for (std::size_t i = 0; places.banks && i < places.banks->ruleCount; ++i) {
        const PictureBankRule& rule = places.banks->rules[i];
        text += QStringLiteral(" %1%2:%3")
                    .arg(rule.test == PictureBankRule::Test::Equal ? "=" : "<")
                    .arg(rule.limit, 0, 16)
                    .arg(rule.bank, 0, 16);
    }
    if (places.banks)
        text += QStringLiteral(" else %1").arg(places.banks->otherwise, 0, 16);
    return qstrdup(text.toUtf8().constData());
}
} // namespace QTest

class TestFrontPicture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handAssembledPicture();
    void roundTrip_data();
    void roundTrip();
    void zeroRuns_data();
    void zeroRuns();
    void placementFollowsTheHeader();
    void banks_data();
    void banks();
    void readsFromTheSpeciesHeader();
    void noPicture_data();
    void noPicture();
    void placesFromCode_data();
    void placesFromCode();
    void picturesWhereTheCodeSays_data();
    void picturesWhereTheCodeSays();
};

void TestFrontPicture::handAssembledPicture()
{
    // 1 x 1 tiles, low plane first: all 32 pairs zero; mode 0; the high plane's first pair
    // is 11, then 31 zero pairs. Row 0 of the high plane reads 1, 1, 0... as changes, which
    // is the pixels 1, 0, 0...: one mid-grey pixel in the box's bottom row of tiles.
    const auto stream = Bits("00010001 0 "
                             "0 11110 00001 "
                             "0 "
                             "1 11 00 11110 00000");
    const auto picture = DecodeFrontPicture(stream, 0x11);
    QVERIFY(picture);
    FrontPicture expected{};
    expected[48 * PictureSide + 24] = 2;
    QVERIFY(*picture == expected);
}

void TestFrontPicture::roundTrip_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("highFirst");
    QTest::addColumn<int>("mode");
    for (int side : {1, 5, 6, 7})
        for (bool highFirst : {false, true})
            for (int mode : {0, 1, 2})
                QTest::addRow("%dx%d, %s first, mode %d", side, side, highFirst ? "high" : "low",
                              mode)
                    << side << highFirst << mode;
}

void TestFrontPicture::roundTrip()
{
    QFETCH(int, side);
    QFETCH(bool, highFirst);
    QFETCH(int, mode);
    const PicturePlanes planes = PicturePlanes::Random(side, side, std::uint32_t(side * 7 + mode));
    const auto stream = EncodePicture(planes, highFirst, mode);
    const auto picture = DecodeFrontPicture(stream, std::uint8_t(side << 4 | side));
    QVERIFY(picture);
    QVERIFY(*picture == planes.InBox());

    // Every bit of the stream is needed: a stream that ends early gives no picture.
    for (std::size_t length = 0; length < stream.size(); ++length)
        QVERIFY(!DecodeFrontPicture(std::span(stream.data(), length), std::uint8_t(side * 0x11)));
}

void TestFrontPicture::zeroRuns_data()
{
    // Runs of zero pairs at every edge of the length code (2^n - 2, 2^n - 1, 2^n), up to a
    // whole 7 x 7 plane of 1568 pairs.
    QTest::addColumn<int>("run");
    for (int run :
         {1,   2,   3,   5,   6,   7,   13,  14,  15,  29,   30,   31,   61,   62,   63,
          125, 126, 127, 253, 254, 255, 509, 510, 511, 1021, 1022, 1023, 1024, 1566, 1567})
        QTest::addRow("%d", run) << run;
}

void TestFrontPicture::zeroRuns()
{
    QFETCH(int, run);
    // Mode 1 stores the second plane as it is where the first is blank, so the stream holds
    // exactly this run, one literal pair and the rest of the plane as another run.
    PicturePlanes planes{7, 7, std::vector<std::uint8_t>(392), std::vector<std::uint8_t>(392)};
    const int rows = planes.rows();
    const int column = run / (4 * rows), group = run % (4 * rows) / rows, row = run % rows;
    planes.high[std::size_t(column * rows + row)] = std::uint8_t(3 << (6 - 2 * group));
    const auto picture = DecodeFrontPicture(EncodePicture(planes, false, 1), 0x77);
    QVERIFY(picture);
    QVERIFY(*picture == planes.InBox());
}

void TestFrontPicture::placementFollowsTheHeader()
{
    // A 5 x 5 picture sits one tile from the left and two from the top; a 6 x 6 one, one
    // from the left and one from the top. Its lowest, rightmost pixel marks the place.
    for (int side : {5, 6}) {
        PicturePlanes planes{side, side, std::vector<std::uint8_t>(std::size_t(side * side * 8)),
                             std::vector<std::uint8_t>(std::size_t(side * side * 8))};
        planes.low.back() = 0x01;
        planes.high.back() = 0x01;
        const auto picture =
            DecodeFrontPicture(EncodePicture(planes, false, 0), std::uint8_t(side << 4 | side));
        QVERIFY(picture);
        const int x = (1 + side) * 8 - 1, y = 55;
        for (int i = 0; i < PictureSide * PictureSide; ++i)
            QCOMPARE(int((*picture)[std::size_t(i)]), i == y * PictureSide + x ? 3 : 0);
    }
}

void TestFrontPicture::banks_data()
{
    QTest::addColumn<int>("species");
    QTest::addColumn<int>("bank");
    QTest::newRow("Mew") << 0x15 << 0x01;
    QTest::newRow("just below Mew") << 0x14 << 0x09;
    QTest::newRow("just above Mew") << 0x16 << 0x09;
    QTest::newRow("first") << 0x01 << 0x09;
    QTest::newRow("0x1E") << 0x1E << 0x09;
    QTest::newRow("0x1F") << 0x1F << 0x0A;
    QTest::newRow("0x49") << 0x49 << 0x0A;
    QTest::newRow("0x4A") << 0x4A << 0x0B;
    QTest::newRow("0x73") << 0x73 << 0x0B;
    QTest::newRow("0x74") << 0x74 << 0x0C;
    QTest::newRow("0x98") << 0x98 << 0x0C;
    QTest::newRow("0x99") << 0x99 << 0x0D;
    QTest::newRow("last") << 0xBE << 0x0D;
}

void TestFrontPicture::banks()
{
    QFETCH(int, species);
    QFETCH(int, bank);
    QCOMPARE(UsualPicturePlaces().banks->BankOf(InternalSpeciesByte(species)), bank);
}

void TestFrontPicture::readsFromTheSpeciesHeader()
{
    const PicturePlanes planes = PicturePlanes::Random(6, 6, 3);
    const PictureImage fixture(0x66, 0x4100, EncodePicture(planes, true, 2));
    // An image with no code reads its pictures at the usual places.
    const auto picture =
        ReadFrontPicture(fixture.image(), FindPicturePlaces(fixture.image().span()), 0);
    QVERIFY(picture);
    QVERIFY(*picture == planes.InBox());

    // Mew's header stands apart, and its picture lies in bank 1.
    QByteArray mew(0x8000, '\0');
    const auto stream = EncodePicture(PicturePlanes::Random(5, 5, 4), false, 0);
    mew[0x425B + 10] = char(0x55);
    mew[0x425B + 11] = char(0x00);
    mew[0x425B + 12] = char(0x70);
    for (std::size_t i = 0; i < stream.size(); ++i)
        mew[0x7000 + qsizetype(i)] = char(stream[i]);
    const RomImage mewImage(ToBytes(mew));
    const auto mewPicture = ReadFrontPicture(mewImage, FindPicturePlaces(mewImage.span()), 150);
    QVERIFY(mewPicture);
    QVERIFY(*mewPicture == PicturePlanes::Random(5, 5, 4).InBox());
}

void TestFrontPicture::noPicture_data()
{
    const auto good = EncodePicture(PicturePlanes::Random(7, 7, 9), false, 2);
    auto sizeZero = good;
    sizeZero[0] = 0x70;
    auto sizeEight = good;
    sizeEight[0] = 0x87;

    QTest::addColumn<QByteArray>("bytes");
    auto image = [](std::uint8_t size, std::uint16_t address, const std::vector<std::uint8_t>& s) {
        return PictureImage(size, address, s).bytes;
    };
    QByteArray shortImage = image(0x77, 0x4100, good);
    shortImage.truncate(0x383DE + 12);
    QByteArray endsAtStream = image(0x77, 0x4100, good);
    endsAtStream.truncate(0x34100);
    QByteArray endsInStream = image(0x77, 0x4100, good);
    endsInStream.truncate(0x34100 + qsizetype(good.size()) - 1);

    QTest::newRow("header past the end") << shortImage;
    QTest::newRow("address below the bank window") << image(0x77, 0x3FFF, good);
    QTest::newRow("address above the bank window") << image(0x77, 0x8000, good);
    QTest::newRow("header size 0") << image(0x70, 0x4100, good);
    QTest::newRow("header size 8") << image(0x78, 0x4100, good);
    QTest::newRow("stream size 0") << image(0x77, 0x4100, sizeZero);
    QTest::newRow("stream size 8") << image(0x77, 0x4100, sizeEight);
    QTest::newRow("stream past the end") << endsAtStream;
    QTest::newRow("image ends inside the stream") << endsInStream;
    // The bank ends before the stream does; what follows in the file is another bank.
    QTest::newRow("stream runs out of its bank")
        << image(0x77, std::uint16_t(0x8000 - good.size() + 2), good);
    QTest::newRow("run length code of 16 ones")
        << image(0x77, 0x4100, Bits("01110111 0 0 1111111111111111 0"));
    QTest::newRow("blank image") << QByteArray(0x40000, '\0');
}

void TestFrontPicture::noPicture()
{
    QFETCH(QByteArray, bytes);
    const RomImage image(ToBytes(bytes));
    QVERIFY(!ReadFrontPicture(image, FindPicturePlaces(image.span()), 0));
}

void TestFrontPicture::placesFromCode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<PicturePlaces>("places");
    auto real = [](CodeImage image) { return image.withHeaderChecksum(true).bytes; };
    auto handMade = [](CodeImage image) { return image.withHeaderChecksum(false).bytes; };

    CodeImage usual(0x8000);
    usual.plant(0x1537, HeaderRoutine(0x0E, 0x43DE, 28));
    usual.plant(0x1592, MewHeaderCopy(0x01, 0x425B));
    usual.plant(0x1633, BankChoice(*UsualPicturePlaces().banks));
    QTest::newRow("the game's code") << real(usual) << UsualPicturePlaces();
    QTest::newRow("moved") << real(MovedImage()) << MovedPlaces();
    QTest::newRow("moved, no header checksum") << handMade(MovedImage()) << MovedPlaces();
    QTest::newRow("no code, no header checksum")
        << handMade(CodeImage(0x8000)) << UsualPicturePlaces();
    QTest::newRow("no code, a real cartridge")
        << real(CodeImage(0x8000)) << PicturePlaces{.headers = {}, .mewHeader = {}, .banks = {}};

    const PicturePlaces noTable = Without(MovedPlaces(), &PicturePlaces::headers);
    const PicturePlaces noMew = Without(MovedPlaces(), &PicturePlaces::mewHeader);
    PicturePlaces noBanks = MovedPlaces();
    noBanks.banks.reset();
    QTest::newRow("table read twice")
        << real(MovedImage().plant(0x3000, MovedTableRead)) << noTable;
    QTest::newRow("table read outside the home bank")
        << real(MovedImage()
                    .plant(TableReadAt, Code(MovedTableRead.size()))
                    .plant(0x4100, MovedTableRead))
        << noTable;
    // The nearest switch belongs to a routine that returns before the table is read.
    QTest::newRow("bank switched by the routine before")
        << real(MovedImage()
                    .plant(TableReadAt, Code(MovedTableRead.size()))
                    .plant(TableReadAt, SwitchAndReturn(0x20))
                    .plant(TableReadAt + 8, HeaderRoutine(std::nullopt, 0x5000, 30)))
        << noTable;
    QTest::newRow("Mew copied twice") << real(MovedImage().plant(0x3000, MovedMewCopy)) << noMew;
    QTest::newRow("no Mew copy") << real(MovedImage().plant(MewCopyAt, Code(14))) << noMew;
    QTest::newRow("bank choice twice")
        << real(MovedImage().plant(0x3000, MovedBankChoice)) << noBanks;
    // Its last ld a, bank has its operand in the next bank.
    QTest::newRow("bank choice past the home bank")
        << real(MovedImage()
                    .plant(BankChoiceAt, Code(MovedBankChoice.size()))
                    .plant(0x4000 - qsizetype(MovedBankChoice.size()) + 4, MovedBankChoice))
        << noBanks;
    QTest::newRow("bank choice by another test")
        << real(MovedImage().plant(BankChoiceAt, BankChoiceByAnotherTest())) << noBanks;
    Code otherLanding = MovedBankChoice;
    ++otherLanding[16];
    QTest::newRow("bank choice jumping elsewhere")
        << real(MovedImage().plant(BankChoiceAt, otherLanding)) << noBanks;
}

void TestFrontPicture::placesFromCode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(PicturePlaces, places);
    const RomImage image(ToBytes(bytes));
    QCOMPARE(FindPicturePlaces(image.span()), places);
}

void TestFrontPicture::picturesWhereTheCodeSays_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("othersRead");
    QTest::addColumn<bool>("mewRead");

    // Bulbasaur falls to the last bank, Ivysaur below the limit, Mew on its own rule; the
    // header table's entries are 30 bytes apart.
    const PicturePlaces places = MovedPlaces();
    CodeImage image = MovedImage();
    auto put = [&](std::int64_t header, int bank, std::uint16_t address, std::uint32_t seed) {
        const Code stream = EncodePicture(PicturePlanes::Random(6, 6, seed), seed % 2, 2);
        image.plant(qsizetype(header) + 10, {0x66, Low(address), High(address)});
        image.plant(qsizetype(bank) * 0x4000 + address - 0x4000, stream);
    };
    put(*places.headers, 0x23, 0x4800, 1);
    put(*places.headers + 30, 0x22, 0x7000, 2);
    put(*places.mewHeader, 0x21, 0x4010, 3);

    QTest::newRow("moved") << CodeImage(image).withHeaderChecksum(true).bytes << true << true;
    QTest::newRow("bank choice by another test")
        << CodeImage(image)
               .plant(BankChoiceAt, BankChoiceByAnotherTest())
               .withHeaderChecksum(true)
               .bytes
        << false << false;
    QTest::newRow("no Mew copy")
        << CodeImage(image).plant(MewCopyAt, Code(14)).withHeaderChecksum(true).bytes << true
        << false;
}

void TestFrontPicture::picturesWhereTheCodeSays()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, othersRead);
    QFETCH(bool, mewRead);
    const RomImage image(ToBytes(bytes));
    const PicturePlaces places = FindPicturePlaces(image.span());
    const std::array<std::pair<DisplayIndex, bool>, 3> expected{
        {{0, othersRead}, {1, othersRead}, {150, mewRead}}};
    for (std::uint32_t seed = 1; const auto& [index, read] : expected) {
        const auto picture = ReadFrontPicture(image, places, index);
        QCOMPARE(picture.has_value(), read);
        if (picture)
            QVERIFY(*picture == PicturePlanes::Random(6, 6, seed).InBox());
        // Nothing lies at the usual places.
        QVERIFY(!ReadFrontPicture(image, UsualPicturePlaces(), index));
        ++seed;
    }
}

QTEST_APPLESS_MAIN(TestFrontPicture)
#include "tst_frontpicture.moc"
