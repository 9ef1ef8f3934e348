/*
 * Checks how the species names an image carries are located, decoded and shown. NamesOf takes a
 * RomFixture image through the whole path: FindLayout tells where the name table is, and
 * ReadSpeciesNames reads it there. The first tests check the steps apart, from bytes to text, from
 * capitals to the reader's form and from image to table place; the later ones check the finished
 * SpeciesNames. Those rest on one rule: own() is true once a decoded name differs from the English
 * game's spelling, and a name that does not decode falls back to the usual one.
 */
#include <QTest>

#include "core/layout.h"
#include "core/speciesnames.h"
#include "files/qttext.h"
#include "tests/namefixture.h"
#include "tests/romfixture.h"

namespace
{

// The span is a view and owns nothing, so the byte array has to outlive it and stay unchanged
// while it is in use.
std::span<const std::uint8_t> Span(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

// The image is kept in a local because both calls look into it. It ends with this function, so the
// names returned must not hold a view of it.
SpeciesNames NamesOf(const RomFixture& rom)
{
    const QByteArray bytes = rom.bytes();
    return ReadSpeciesNames(Span(bytes), FindLayout(Span(bytes)).speciesNames);
}

} // namespace

class TestSpeciesNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data();
    void decode();
    void readerForm_data();
    void readerForm();
    void tableFound_data();
    void tableFound();
    void madeUpNamesAreShown();
    void englishNamesKeepTheUsualOnes();
    void undecodedNamesKeepTheUsualOnes_data();
    void undecodedNamesKeepTheUsualOnes();
    void tableRunningPastTheImage();
    void ownNamesAreFound();
};

void TestSpeciesNames::decode_data()
{
    // Lengths are given with the literals because a zero byte, as in the row with bytes after the
    // end mark, would otherwise cut the array short.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected"); // empty: does not decode
    QTest::newRow("ended") << QByteArray("\x99\x8E\x8B\x50\x50", 5) << "ZOL";
    // A name is at most ten bytes, so reading stops there without an end mark: the eleventh byte,
    // 0x8A, would be K and must not appear.
    QTest::newRow("ten letters, no end mark")
        << QByteArray("\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A", 11) << "ABCDEFGHIJ";
    QTest::newRow("small letters and digits") << QByteArray("\x8F\xAE\xF6\xFF\x50", 5) << "Po09";
    QTest::newRow("signs") << QByteArray("\x8C\xE8\x7F\x8C\xE3\x8C\xE0\x8C\xEF\xF5", 10)
                           << QStringLiteral("M. M-M'M♂♀");
    QTest::newRow("what follows the end mark is not read")
        << QByteArray("\x8C\x50\x00\x01", 4) << "M";
    QTest::newRow("a byte of no letter") << QByteArray("\x8C\xBA\x50", 3) << QString();
    QTest::newRow("a control byte") << QByteArray("\x8C\x4F\x50", 3) << QString();
    QTest::newRow("empty") << QByteArray("\x50\x80", 2) << QString();
    QTest::newRow("spaces only") << QByteArray("\x7F\x7F\x50", 3) << QString();
    // Three bytes with neither an end mark nor the full ten are no whole name, so "ABC" must not
    // come out.
    QTest::newRow("cut off before its end") << QByteArray("\x80\x81\x82", 3) << QString();
}

void TestSpeciesNames::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    const std::optional<std::string> name = DecodeGameName(Span(bytes));
    QCOMPARE(ToQt(name.value_or(std::string())), expected);
    // The line above turns a missing name into an empty string, so this one tells the two apart: a
    // name that does not decode must be absent, not present and empty.
    QCOMPARE(name.has_value(), !expected.isEmpty());
}

void TestSpeciesNames::readerForm_data()
{
    QTest::addColumn<QString>("game");
    QTest::addColumn<QString>("reader");
    // A capital starts the text and follows a full stop, hyphen or space, and the other letters
    // become small. An apostrophe starts no new word, which keeps the D of "FARFOO'D" small.
    QTest::newRow("one word") << QStringLiteral("ZOBUL0") << QStringLiteral("Zobul0");
    QTest::newRow("full stop, no space") << QStringLiteral("M.MOLLY") << QStringLiteral("M.Molly");
    QTest::newRow("apostrophe inside a word")
        << QStringLiteral("FARFOO'D") << QStringLiteral("Farfoo'd");
    QTest::newRow("hyphen") << QStringLiteral("ZIP-ZAP") << QStringLiteral("Zip-Zap");
    QTest::newRow("space") << QStringLiteral("MR MOLLY") << QStringLiteral("Mr Molly");
    QTest::newRow("gender sign") << QStringLiteral("NIDOZO♀") << QStringLiteral("Nidozo♀");
    QTest::newRow("small letters") << QStringLiteral("zoRRo") << QStringLiteral("Zorro");
}

void TestSpeciesNames::readerForm()
{
    QFETCH(QString, game);
    QFETCH(QString, reader);
    QCOMPARE(ToQt(ReaderFormOf(game.toStdString())), reader);
}

void TestSpeciesNames::tableFound_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("found");
    const QByteArray routine = NameRoutine(7, 0x421E);
    // Builds an otherwise usual image with the given bytes planted at the given offsets, so the
    // rows differ only in where the routine lies and what it holds.
    auto image = [](std::vector<std::pair<std::int32_t, QByteArray>> planted) {
        RomFixture rom;
        rom.planted = std::move(planted);
        return rom.bytes();
    };
    QTest::newRow("in the home bank") << image({{0x3A00, routine}}) << true;
    // The home bank ends at 0x4000. A search that gives up too early before that end would miss
    // this routine.
    QTest::newRow("at the home bank's end") << image({{0x4000 - 24, routine}}) << true;
    QTest::newRow("none") << image({}) << false;
    // Two matches leave it open which one names the table, so no place is reported rather than the
    // first.
    QTest::newRow("twice") << image({{0x3A00, routine}, {0x1000, routine}}) << false;
    QTest::newRow("outside the home bank") << image({{0x5000, routine}}) << false;
    QByteArray otherCount = routine;
    // One changed byte in a routine that is otherwise found: the search must compare this byte
    // too, or it would accept a table with entries of another size.
    otherCount[18] = 0x0B;
    QTest::newRow("entries of another size") << image({{0x3A00, otherCount}}) << false;
}

void TestSpeciesNames::tableFound()
{
    QFETCH(QByteArray, image);
    QFETCH(bool, found);
    const std::optional<NameTablePlace> place = FindLayout(Span(image)).speciesNames;
    QCOMPARE(place.has_value(), found);
    // The inner brackets keep the comma between the braces from splitting the macro's arguments.
    if (found)
        QCOMPARE(*place, (NameTablePlace{.bank = 7, .address = 0x421E}));
}

void TestSpeciesNames::madeUpNamesAreShown()
{
    NameTable table = NameTable::MadeUp();
    table.names[121] = QStringLiteral("M.MOLLY");
    table.names[28] = QStringLiteral("NIDOZO♀");
    const SpeciesNames names = NamesOf(RomFixture().withNameTable(table));
    QVERIFY(names.own());
    QCOMPARE(ToQt(names.Of(0)), QStringLiteral("Zobul0"));
    QCOMPARE(ToQt(names.Of(121)), QStringLiteral("M.Molly"));
    QCOMPARE(ToQt(names.Of(28)), QStringLiteral("Nidozo♀"));
    QCOMPARE(ToQt(names.Of(MewIndex)), QStringLiteral("Zomew150"));
    QCOMPARE(names.all().size(), std::size_t(SpeciesCount));
    QCOMPARE(names.all().front(), "Zobul0");

    // A table of another place in the image is read there.
    QCOMPARE(ToQt(NamesOf(RomFixture().withNameTable(table, 0x7000)).Of(0)),
             QStringLiteral("Zobul0"));
}

void TestSpeciesNames::englishNamesKeepTheUsualOnes()
{
    // The English game's spelling: capitals, gender signs, "MR.MIME".
    const SpeciesNames names = NamesOf(RomFixture().withNameTable(NameTable()));
    // Compared after decoding, "MR.MIME" and the gender signs count as the English game's own
    // spelling, so the result equals a default SpeciesNames and shows "Mr. Mime" and "Nidoran
    // (f)".
    QVERIFY(!names.own());
    QCOMPARE(names, SpeciesNames());
    QCOMPARE(ToQt(names.Of(28)), QStringLiteral("Nidoran (f)"));
    QCOMPARE(ToQt(names.Of(82)), QStringLiteral("Farfetch'd"));
    QCOMPARE(ToQt(names.Of(121)), QStringLiteral("Mr. Mime"));

    // One name the English game does not write is reason enough.
    NameTable one;
    // The switch is for the whole list: with entry 24 changed, untouched entries also show the
    // image's spelling, so 28 goes from "Nidoran (f)" to "Nidoran♀" and 121 from "Mr. Mime" to
    // "Mr.Mime".
    one.names[24] = QStringLiteral("ZAPPY");
    const SpeciesNames own = NamesOf(RomFixture().withNameTable(one));
    QVERIFY(own.own());
    QCOMPARE(ToQt(own.Of(24)), QStringLiteral("Zappy"));
    QCOMPARE(ToQt(own.Of(0)), QStringLiteral("Bulbasaur"));
    QCOMPARE(ToQt(own.Of(28)), QStringLiteral("Nidoran♀"));
    QCOMPARE(ToQt(own.Of(121)), QStringLiteral("Mr.Mime"));
}

void TestSpeciesNames::undecodedNamesKeepTheUsualOnes_data()
{
    QTest::addColumn<QByteArray>("entry");
    // The first byte decodes to Z, yet one bad byte drops the whole entry; a partial name is not
    // shown.
    QTest::newRow("a byte of no letter") << QByteArray("\x99\xC0\x50", 3);
    QTest::newRow("empty") << QByteArray(10, char(0x50));
    QTest::newRow("spaces") << QByteArray("\x7F\x7F\x7F\x50", 4);
}

void TestSpeciesNames::undecodedNamesKeepTheUsualOnes()
{
    QFETCH(QByteArray, entry);
    NameTable table = NameTable::MadeUp();
    table.rawEntries[5] = entry;
    const SpeciesNames names = NamesOf(RomFixture().withNameTable(table));
    QVERIFY(names.own());
    // The fallback is for the one entry: 5 shows its usual name while its neighbour 4 keeps the
    // image's.
    QCOMPARE(ToQt(names.Of(5)), QStringLiteral("Charizard"));
    QCOMPARE(ToQt(names.Of(4)), QStringLiteral("Zocha4"));

    // Where every name that decodes is English, the one that does not changes nothing.
    NameTable english;
    english.rawEntries[5] = entry;
    QVERIFY(!NamesOf(RomFixture().withNameTable(english)).own());
}

void TestSpeciesNames::tableRunningPastTheImage()
{
    // The image ends inside the table: bytes up to 0x20 lie in it, the rest past its end.
    const std::int32_t size = 0x6000 + 0x20 * 10 - 5;
    // Thirty-two entries of ten bytes take 320 bytes, and the image stops 5 short of that, at 315.
    // Byte 0x14 is the twentieth entry and ends at 200, so it is read; 0x21 would start at 320, so
    // it takes the usual name.
    RomFixture rom = RomFixture().withNameTable(NameTable::MadeUp());
    rom.size = size;
    const SpeciesNames names = NamesOf(rom);
    QVERIFY(names.own());
    QCOMPARE(ToQt(names.Of(111)), QStringLiteral("Zorhy111")); // 0x01
    QCOMPARE(ToQt(names.Of(58)), QStringLiteral("Zoarc58"));   // 0x14
    QCOMPARE(ToQt(names.Of(57)), QStringLiteral("Growlithe")); // 0x21, past the end
    QCOMPARE(ToQt(names.Of(0)), QStringLiteral("Bulbasaur"));  // 0x99

    // A table that runs past its bank's addresses.
    const SpeciesNames cut = NamesOf(RomFixture().withNameTable(NameTable::MadeUp(), 0x7F00));
    // From 0x7F00 to the end of the bank's addresses at 0x8000 there are 256 bytes, room for 25
    // whole entries. Byte 0x01 is the first of them; 0x99 would start 1520 bytes in.
    QCOMPARE(ToQt(cut.Of(111)), QStringLiteral("Zorhy111"));
    QCOMPARE(ToQt(cut.Of(0)), QStringLiteral("Bulbasaur"));

    // A table at a bank the image does not reach.
    RomFixture far = RomFixture().withNameTable(NameTable::MadeUp());
    far.planted.emplace_back(RomFixture::NameRoutineAt, NameRoutine(9, 0x6000));
    QVERIFY(!NamesOf(far).own());
}

void TestSpeciesNames::ownNamesAreFound()
{
    NameTable table = NameTable::MadeUp();
    table.names[121] = QStringLiteral("M.MOLLY");
    const SpeciesNames names = NamesOf(RomFixture().withNameTable(table));
    QCOMPARE(names.FindByOwnName((QStringLiteral("zobul0")).toStdString()),
             std::optional<DisplayIndex>(0));
    QCOMPARE(names.FindByOwnName((QStringLiteral("M Molly")).toStdString()),
             std::optional<DisplayIndex>(121));
    // The start of a name is not enough: "ZOBUL" must not find "Zobul0".
    QCOMPARE(names.FindByOwnName((QStringLiteral("ZOBUL")).toStdString()), std::nullopt);
    // A name typed with a ligature is the name spelt out, as a French image writes it.
    table.names[101] = QStringLiteral("NOEUNOEUF");
    // The ligatures are spelt out before the comparison, in either case: œ as "oe" and æ as "ae",
    // so "Tænia" meets "TAENIA".
    table.names[88] = QStringLiteral("TAENIA");
    const SpeciesNames french = NamesOf(RomFixture().withNameTable(table));
    QCOMPARE(french.FindByOwnName("Nœunœuf"), std::optional<DisplayIndex>(101));
    QCOMPARE(french.FindByOwnName("NŒUNŒUF"), std::optional<DisplayIndex>(101));
    QCOMPARE(french.FindByOwnName("Tænia"), std::optional<DisplayIndex>(88));
    // Names that are not the image's own are not searched here, so the default list finds nothing
    // even for a usual name.
    QCOMPARE(SpeciesNames().FindByOwnName((QStringLiteral("Bulbasaur")).toStdString()),
             std::nullopt);
}

QTEST_APPLESS_MAIN(TestSpeciesNames)
#include "tst_speciesnames.moc"
