/*
 * Checks the species table in both directions, from display index to name and byte and back, and
 * then the lookup of a species by a typed name. The 256 byte values are split in two:
 * UnmatchedBytes lists those that must find nothing, and unmatchedBytes and everyOtherByteMatches
 * both read that list, so between them each value is tried once. A function ending in _data fills
 * the rows that the test of the same name fetches by column name. The tests share no changing
 * state, so they can run in any order.
 */
#include <QSet>
#include <QTest>

#include "core/species.h"
#include "files/qttext.h"

class TestSpecies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownEntries_data();
    void knownEntries();
    void roundTrip_data();
    void roundTrip();
    void unmatchedBytes_data();
    void unmatchedBytes();
    void everyOtherByteMatches();
    void namesAsPeopleWriteThem_data();
    void namesAsPeopleWriteThem();
    void everyListedNameIsFound();
};

void TestSpecies::knownEntries_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("byte");
    QTest::newRow("first") << 0 << "Bulbasaur" << 0x99;
    QTest::newRow("female Nidoran") << 28 << "Nidoran (f)" << 0x0F;
    QTest::newRow("male Nidoran") << 31 << "Nidoran (m)" << 0x03;
    QTest::newRow("largest byte") << 70 << "Victreebel" << 0xBE;
    QTest::newRow("apostrophe") << 82 << "Farfetch'd" << 0x40;
    QTest::newRow("smallest byte") << 111 << "Rhydon" << 0x01;
    QTest::newRow("full stop") << 121 << "Mr. Mime" << 0x2A;
    QTest::newRow("last") << 150 << "Mew" << 0x15;
}

void TestSpecies::knownEntries()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(int, byte);
    // Names and bytes are compared with literals here, so a table that agrees with itself but is
    // shifted by one fails; roundTrip alone would let it pass.
    QCOMPARE(ToQt(SpeciesNameOf(index)), name);
    QCOMPARE(int(SpeciesByteOf(index)), byte);
    QCOMPARE(FindDisplayIndex(InternalSpeciesByte(byte)), std::optional<DisplayIndex>(index));
}

void TestSpecies::roundTrip_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < SpeciesCount; ++i)
        QTest::addRow("%d %s", i, qPrintable(ToQt(SpeciesNameOf(i)))) << i;
}

void TestSpecies::roundTrip()
{
    QFETCH(int, index);
    QCOMPARE(FindDisplayIndex(SpeciesByteOf(index)), std::optional<DisplayIndex>(index));
}

// Forty values are written out and 0xBF to 0xFF adds 65, which makes 105. That leaves 256 - 105 =
// 151 bytes, one for each index from 0 to 150.
static QList<int> UnmatchedBytes()
{
    QList<int> bytes{0x00, 0x1F, 0x20, 0x32, 0x34, 0x38, 0x3D, 0x3E, 0x3F, 0x43,
                     0x44, 0x45, 0x4F, 0x50, 0x51, 0x56, 0x57, 0x5E, 0x5F, 0x73,
                     0x79, 0x7A, 0x7F, 0x86, 0x87, 0x89, 0x8C, 0x92, 0x9C, 0x9F,
                     0xA0, 0xA1, 0xA2, 0xAC, 0xAE, 0xAF, 0xB5, 0xB6, 0xB7, 0xB8};
    for (int b = 0xBF; b <= 0xFF; ++b)
        bytes << b;
    return bytes;
}

void TestSpecies::unmatchedBytes_data()
{
    QTest::addColumn<int>("byte");
    const QList<int> bytes = UnmatchedBytes();
    // Catches a value dropped from or added to the written list before a row is made from it; on a
    // mismatch QCOMPARE returns from this function.
    QCOMPARE(bytes.size(), 105);
    for (int b : bytes)
        QTest::addRow("0x%02X", b) << b;
}

void TestSpecies::unmatchedBytes()
{
    QFETCH(int, byte);
    QCOMPARE(FindDisplayIndex(InternalSpeciesByte(byte)), std::nullopt);
}

void TestSpecies::everyOtherByteMatches()
{
    const QList<int> unmatched = UnmatchedBytes();
    const QSet<int> none(unmatched.begin(), unmatched.end());
    // A set drops repeats, so its final size reaches SpeciesCount only if no two bytes lead to the
    // same name.
    QSet<QString> names;
    for (int b = 0; b <= 0xFF; ++b) {
        if (none.contains(b))
            continue;
        const std::optional<DisplayIndex> index = FindDisplayIndex(InternalSpeciesByte(b));
        // The lookup must hold a value before the next line dereferences it. A failure reports the
        // byte in hexadecimal, as the list above writes it.
        QVERIFY2(index.has_value(), qPrintable(QString::number(b, 16)));
        QCOMPARE(int(SpeciesByteOf(*index)), b);
        names.insert(ToQt(SpeciesNameOf(*index)));
    }
    QCOMPARE(names.size(), SpeciesCount);
}

void TestSpecies::namesAsPeopleWriteThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index"); // -1: no species
    const int NidoranF = 28;
    const int NidoranM = 31;
    const int Farfetchd = 82;
    const int MrMime = 121;
    const int Mew = 150;
    QTest::newRow("the game's female sign") << QStringLiteral("Nidoran♀") << NidoranF;
    QTest::newRow("the game's male sign") << QStringLiteral("Nidoran♂") << NidoranM;
    QTest::newRow("(F)") << QStringLiteral("Nidoran (F)") << NidoranF;
    QTest::newRow("(M)") << QStringLiteral("NIDORAN(M)") << NidoranM;
    QTest::newRow("F after a space") << QStringLiteral("nidoran f") << NidoranF;
    QTest::newRow("M joined") << QStringLiteral("NidoranM") << NidoranM;
    QTest::newRow("no full stop") << QStringLiteral("Mr Mime") << MrMime;
    QTest::newRow("no space") << QStringLiteral("MR.MIME") << MrMime;
    QTest::newRow("accents") << QStringLiteral("mr. míme") << MrMime;
    QTest::newRow("decomposed accent") << QStringLiteral("mr. mi\u0301me") << MrMime;
    QTest::newRow("full-width letters") << QStringLiteral("ＭＥＷ") << Mew;
    // The last letter has no accent to strip, so it must stay and spoil the match. Dropped as
    // punctuation is, it would leave "mew" and find index 150.
    QTest::newRow("Latin letter of no accent") << QStringLiteral("Mewø") << -1;
    QTest::newRow("letters of another script") << QStringLiteral("ミュウ") << -1;
    QTest::newRow("no apostrophe") << QStringLiteral("Farfetchd") << Farfetchd;
    QTest::newRow("curly apostrophe") << QStringLiteral("Farfetch’d") << Farfetchd;
    QTest::newRow("spaces around") << QStringLiteral("  mew ") << Mew;
    QTest::newRow("a byte") << QStringLiteral("0x15") << Mew;
    QTest::newRow("a byte, upper case") << QStringLiteral("0X2a") << MrMime;
    QTest::newRow("a byte of no species") << QStringLiteral("0x1F") << -1;
    // 0x115 must be refused, not cut to its low eight bits: those are 0x15, which would find Mew.
    QTest::newRow("past a byte") << QStringLiteral("0x115") << -1;
    QTest::newRow("no digits") << QStringLiteral("0x") << -1;
    // Two species fit, indexes 28 and 31, so the lookup must find neither instead of settling for
    // the first.
    QTest::newRow("Nidoran of either kind") << QStringLiteral("Nidoran") << -1;
    QTest::newRow("punctuation only") << QStringLiteral("(.)") << -1;
    QTest::newRow("nothing") << QString() << -1;
    QTest::newRow("no such species") << QStringLiteral("Agumon") << -1;
}

void TestSpecies::namesAsPeopleWriteThem()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    const std::optional<DisplayIndex> found = FindSpeciesByName((name).toStdString());
    // Finding nothing becomes -1, which is no index, so one integer column serves the rows that
    // match and those that do not.
    QCOMPARE(found.value_or(-1), index);
}

void TestSpecies::everyListedNameIsFound()
{
    // Ignoring case, spaces and punctuation must not make two names one.
    for (DisplayIndex index = 0; index < SpeciesCount; ++index) {
        QCOMPARE(FindSpeciesByName((ToQt(SpeciesNameOf(index))).toStdString()), index);
        // "Mr. Mime" is looked up as "MR.MIME" and "Nidoran (f)" as "NIDORAN(F)": the letter in
        // brackets has to survive the folding, or the two Nidoran would be the same.
        QCOMPARE(FindSpeciesByName(
                     (ToQt(SpeciesNameOf(index)).toUpper().remove(QLatin1Char(' '))).toStdString()),
                 index);
    }
}

QTEST_APPLESS_MAIN(TestSpecies)
#include "tst_species.moc"
