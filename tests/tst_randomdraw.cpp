/*
 * Pins the random draw to exact numbers, so that a given press yields the same species on any
 * platform or library. The generator's words are first compared with a separately written Mersenne
 * Twister, then whole presses with fixed lists, and finally the record built from a press. Every
 * test starts from a freshly made RandomGenerator, and the results depend on how many words have
 * been taken from it since.
 */
#include <QTest>

#include "core/randomdraw.h"

// Lets Qt Test carry a Selections value in a data column and fetch it again.
Q_DECLARE_METATYPE(Selections)

namespace
{

// The generator written out word for word, to prove the library engine is the same one.
class ReferenceTwister
{
public:
    // The first call falls through both conditions: it seeds the state, then fills a block. Later
    // calls refill only after 624 words have been handed out.
    std::uint32_t next()
    {
        if (m_index == 625) {
            // The seed is 0, so the recurrence gives m_state[1] = 1812433253 * 0 + 1 = 1.
            m_state[0] = 0;
            for (std::uint32_t i = 1; i < 624; ++i)
                m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + i;
            m_index = 624;
        }
        if (m_index >= 624) {
            // The block is renewed in place, and the order matters: from k = 227 on, (k + 397) %
            // 624 wraps round to words this same loop has already replaced.
            for (int k = 0; k < 624; ++k) {
                const std::uint32_t y =
                    (m_state[k] & 0x80000000u) | (m_state[(k + 1) % 624] & 0x7FFFFFFFu);
                m_state[k] = m_state[(k + 397) % 624] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
            }
            m_index = 0;
        }
        // The shifts and masks change only the returned word; the stored state stays as it is for
        // the next refill.
        std::uint32_t y = m_state[m_index++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        return y;
    }

private:
    std::uint32_t m_state[624]{};
    // 625 means not yet seeded, 624 means the block is used up, and lower values are the next word
    // to return.
    int m_index = 625;
};

} // namespace

class TestRandomDraw : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void engineIsTheReferenceGenerator();
    void presses_data();
    void presses();
    void lastSpeciesIsNeverDrawn();
    void firstPressAsARecord();
};

void TestRandomDraw::engineIsTheReferenceGenerator()
{
    RandomGenerator generator;
    ReferenceTwister reference;
    // 1877 words cover three full blocks and five words of a fourth, so refills from an already
    // used state are compared too.
    for (int i = 0; i < 3 * 624 + 5; ++i)
        QCOMPARE(generator.NextWord(), reference.next());
}

void TestRandomDraw::presses_data()
{
    QTest::addColumn<int>("press");
    QTest::addColumn<Selections>("expected");
    QTest::newRow("1") << 1 << Selections{82, 88, 107, 126, 90, 128, 81,  127,
                                          63, 93, 96,  57,  65, 44,  133, 8};
    QTest::newRow("2") << 2 << Selections{144, 40, 57,  71,  118, 121, 79, 71,
                                          85,  58, 138, 125, 10,  50,  13, 97};
    QTest::newRow("3") << 3 << Selections{3,   55, 124, 143, 116, 21, 130, 130,
                                          146, 71, 119, 120, 69,  78, 117, 101};
    // A press draws 16 numbers, so 39 presses use 39 * 16 = 624 words and the fortieth begins with
    // a new block.
    QTest::newRow("40, first of the second block")
        << 40 << Selections{11, 37, 13, 101, 100, 121, 36, 64, 63, 112, 83, 124, 129, 56, 109, 14};
}

void TestRandomDraw::presses()
{
    QFETCH(int, press);
    QFETCH(Selections, expected);
    RandomGenerator generator;
    Selections selections{};
    // Each press overwrites the selections, so only the last one is compared; the earlier ones
    // just move the generator on.
    for (int i = 0; i < press; ++i)
        DrawSelections(generator, selections);
    QCOMPARE(selections, expected);
}

void TestRandomDraw::lastSpeciesIsNeverDrawn()
{
    RandomGenerator generator;
    Selections selections{};
    std::array<int, SpeciesCount> seen{};
    for (int press = 0; press < 20000; ++press) {
        DrawSelections(generator, selections);
        for (DisplayIndex index : selections) {
            // Checked before the index is used, since it addresses the seen array.
            QVERIFY(index >= 0 && index < SpeciesCount);
            ++seen[index];
        }
    }
    QCOMPARE(seen[SpeciesCount - 1], 0);
    for (int i = 0; i < SpeciesCount - 1; ++i)
        QVERIFY2(seen[i] > 0, qPrintable(QString::number(i)));
}

void TestRandomDraw::firstPressAsARecord()
{
    // The first press puts Blastoise first and Farfetch'd ... Vaporeon in the rotation.
    const std::array<DisplayIndex, EditedRotationEntries> rotation{
        82, 88, 107, 126, 90, 128, 81, 127, 63, 93, 96, 57, 65, 44, 133};
    RandomGenerator generator;
    const TitleScreenRecord record = DrawnRecord(generator, UsualRecordPlaces());
    // The first species is the last of the 16 numbers drawn; the 15 before it fill the rotation in
    // order.
    QCOMPARE(record[Entry::First()], std::optional<DisplayIndex>(8));
    for (int number = 1; number <= EditedRotationEntries; ++number)
        QCOMPARE(record[Entry::Rotation(number)],
                 std::optional<DisplayIndex>(rotation[std::size_t(number - 1)]));

    // Where the first species has no known place, it is drawn but never given; the next
    // press is the second all the same.
    RandomGenerator unknownFirst;
    const TitleScreenRecord withoutFirst = DrawnRecord(
        unknownFirst,
        RecordPlaces{.start = std::nullopt, .optionStart = std::nullopt, .rotation = 0x4590});
    QCOMPARE(withoutFirst[Entry::First()], std::nullopt);
    QCOMPARE(withoutFirst[Entry::Rotation(1)], std::optional<DisplayIndex>(82));
    // Were the unused number not drawn, this press would start one word early and give 8 here
    // instead of 144.
    QCOMPARE(DrawnRecord(unknownFirst, UsualRecordPlaces())[Entry::Rotation(1)],
             std::optional<DisplayIndex>(144));
}

QTEST_APPLESS_MAIN(TestRandomDraw)
#include "tst_randomdraw.moc"
