// The title screen as the game draws it, run by the emulator on a program of the project's own.
#include <cstring>
#include <random>

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "core/document.h"
#include "core/texts.h"
#include "files/qttext.h"
#include "preview/titlescreenplayer.h"
#include "preview/titlescreenrun.h"
#include "tests/bytesfixture.h"
#include "tests/gbprogram.h"

using namespace Preview;

namespace
{

// Opaque pixels as 0xAARRGGBB. BarsOf compares them exactly, so a shade that is slightly off makes
// a screen unreadable.
constexpr std::uint32_t White = 0xFFFFFFFF;
constexpr std::uint32_t Black = 0xFF000000;
constexpr std::uint32_t Red = 0xFFFF0000;

Layout LayoutOf(const Bytes& image)
{
    return FindLayout(image);
}

// The species byte the program's bars show, read from the top row: bit 7 on the left.
std::optional<std::uint8_t> BarsOf(const Screen& screen, std::uint32_t ink = Black)
{
    std::uint8_t byte = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // Samples the top row, where the index is simply x, four pixels into each bar and so away
        // from its left edge.
        const std::uint32_t pixel = screen[std::size_t(bit * GameBoyProgram::BarWidth + 4)];
        // A colour other than white and the expected ink gives no byte at all: red bars are not
        // accepted where black ones are expected.
        if (pixel != White && pixel != ink)
            return std::nullopt;
        // The leftmost bar enters first and ends up as bit 7. For 0x54, binary 01010100, the inked
        // bars are 1, 3 and 5, counted from 0.
        byte = std::uint8_t(byte << 1 | (pixel == ink));
    }
    // The rest of each line is white, and every line is the same.
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const std::uint32_t pixel = screen[std::size_t(y * ScreenWidth + x)];
            const int bit = x / GameBoyProgram::BarWidth;
            // Right of the eighth bar the pixel must be white; the test on bit also keeps the
            // shift count from going negative.
            const bool set = bit < 8 && (byte >> (7 - bit) & 1);
            if (pixel != (set ? ink : White))
                return std::nullopt;
        }
    }
    return byte;
}

// Gives the message of the error that ends the run, or an empty string when a title screen
// appears. A test that expects certain words therefore fails on an unexpected success too.
// Exceptions of other types pass through.
QString FailureOf(const Bytes& image)
{
    try {
        TitleScreenOf(LayoutOf(image), image);
    } catch (const RotalynError& error) {
        return ToQt(error.message());
    }
    return {};
}

} // namespace

// The tests build a small program with GameBoyProgram, find its layout and cue, and run it in the
// emulator. The program draws its first species as eight bars, so BarsOf can turn the picture back
// into the byte and compare it with the one put in. The last two tests drive TitleScreenRun and
// TitleScreenPlayer directly, to check stopping and threading.
class TestPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cueIsWhereTheCodeStoresTheFirstSpecies();
    void titleScreenShowsTheChosenSpecies_data();
    void titleScreenShowsTheChosenSpecies();
    void choicesAreRunAsASaveWouldLeaveThem();
    void colorCartridgesRunOnAColorConsole_data();
    void colorCartridgesRunOnAColorConsole();
    void firstSpeciesPickedByAnOption_data();
    void firstSpeciesPickedByAnOption();
    void noTitleScreenGivesUpWithinTheBound();
    void unreadableFirstSpeciesIsSaid();
    void randomImagesEndCleanly_data();
    void randomImagesEndCleanly();
    void stopEndsTheRunAtOnce();
    void playerPlaysOnItsThreadAndStops();
};

void TestPreview::cueIsWhereTheCodeStoresTheFirstSpecies()
{
    GameBoyProgram program;
    program.species = 0x54;
    const Bytes image = ToBytes(program.bytes());
    const Layout layout = LayoutOf(image);
    QCOMPARE(layout.recordSource, RecordSource::Code);
    const std::optional<TitleCue> cue = TitleCueOf(layout, image);
    QVERIFY(cue);
    QCOMPARE(cue->variable, std::uint16_t(GameBoyProgram::Variable));
    QCOMPARE(cue->codeBank, 1);
    QCOMPARE(cue->codeAddress, std::uint16_t(GameBoyProgram::FirstSpeciesLoad));
    // The range covers the two-byte load of the species and the three-byte store after it: 2 + 3 =
    // 5.
    QCOMPARE(cue->storeEnd, std::uint16_t(GameBoyProgram::FirstSpeciesLoad + 5));
    QCOMPARE(cue->optionSpecies, std::nullopt);
    QCOMPARE(cue->species, std::uint8_t(0x54));
}

void TestPreview::titleScreenShowsTheChosenSpecies_data()
{
    QTest::addColumn<int>("species");
    QTest::addColumn<int>("size");
    QTest::newRow("Mew") << 0x15 << 0x8000;
    QTest::newRow("Pikachu") << 0x54 << 0x8000;
    QTest::newRow("Pikachu, 1 MiB") << 0x54 << 0x100000;
}

void TestPreview::titleScreenShowsTheChosenSpecies()
{
    QFETCH(int, species);
    QFETCH(int, size);
    GameBoyProgram program;
    program.species = std::uint8_t(species);
    program.size = size;
    const Bytes image = ToBytes(program.bytes());
    const Screen screen = TitleScreenOf(LayoutOf(image), image);
    // Comparing optionals makes a screen that BarsOf can't read fail here, instead of passing as
    // some byte.
    QCOMPARE(BarsOf(screen), std::optional<std::uint8_t>(species));
}

void TestPreview::choicesAreRunAsASaveWouldLeaveThem()
{
    // The choices in the lists, applied in memory: the game shows them, the file keeps its own.
    Document document;
    QVERIFY(document.Open(ToBytes(GameBoyProgram().bytes()), "program.gb") !=
            GameVersion::Unrecognised);
    QCOMPARE(document.Record()[Entry::First()], std::optional<DisplayIndex>(MewIndex));
    Choices chosen;
    // A choice is a place in the list, while the image holds the game's own species byte: 24 must
    // come out as 0x54 in the bars.
    chosen[Entry::First()] = 24; // Pikachu
    const Bytes saved = document.AsSaved(chosen);
    QCOMPARE(BarsOf(TitleScreenOf(document.layout(), saved)), std::optional<std::uint8_t>(0x54));
    // AsSaved must work on a copy; if it wrote into the document's image, this comparison with a
    // freshly built program would fail.
    QCOMPARE(document.image().bytes(), ToBytes(GameBoyProgram().bytes()));
}

void TestPreview::colorCartridgesRunOnAColorConsole_data()
{
    QTest::addColumn<int>("colorFlag");
    QTest::addColumn<std::uint32_t>("ink");
    QTest::newRow("the Color only (0xC0)") << 0xC0 << Red;
    QTest::newRow("made for the Color (0x80)") << 0x80 << Red;
    QTest::newRow("the Game Boy (0x00)") << 0x00 << Black;
    // Bit 7 alone decides: 0x80 and 0xC0 have it, while 0x40 sets only bit 6 and must run like
    // 0x00.
    QTest::newRow("bit 7 clear (0x40)") << 0x40 << Black;
}

void TestPreview::colorCartridgesRunOnAColorConsole()
{
    QFETCH(int, colorFlag);
    QFETCH(std::uint32_t, ink);
    GameBoyProgram program;
    program.colorFlag = std::uint8_t(colorFlag);
    const Bytes image = ToBytes(program.bytes());
    // Red bars where the program set its palette: a Color console, its colours kept.
    QCOMPARE(BarsOf(TitleScreenOf(LayoutOf(image), image), ink), std::optional<std::uint8_t>(0x15));
}

void TestPreview::firstSpeciesPickedByAnOption_data()
{
    QTest::addColumn<bool>("optionOn");
    QTest::newRow("the option off") << false;
    QTest::newRow("the option on") << true;
}

void TestPreview::firstSpeciesPickedByAnOption()
{
    QFETCH(bool, optionOn);
    GameBoyProgram program;
    program.species = 0x54;       // Pikachu by default
    program.optionSpecies = 0x15; // Mew with the option on
    program.optionOn = optionOn;
    const Bytes image = ToBytes(program.bytes());
    const Layout layout = LayoutOf(image);
    const std::optional<TitleCue> cue = TitleCueOf(layout, image);
    QVERIFY(cue);
    // With an option the range starts two bytes into the choice, not at FirstSpeciesLoad as in a
    // program without one. Its end stays the same, five bytes past that load.
    QCOMPARE(cue->codeAddress, std::uint16_t(GameBoyProgram::OptionChoice + 2));
    QCOMPARE(cue->storeEnd, std::uint16_t(GameBoyProgram::FirstSpeciesLoad + 5));
    // Both species are the same in either row, because the cue describes the code and not the
    // state of the option. Only the run shows which one is picked.
    QCOMPARE(cue->species, std::uint8_t(0x54));
    QCOMPARE(cue->optionSpecies, std::optional<std::uint8_t>(0x15));
    // The title begins after either load.
    QCOMPARE(BarsOf(TitleScreenOf(layout, image)),
             std::optional<std::uint8_t>(optionOn ? 0x15 : 0x54));

    // A choice is shown whatever the option.
    Document document;
    QVERIFY(document.Open(image, "program.gb") != GameVersion::Unrecognised);
    QCOMPARE(document.Record()[Entry::First()],
             std::optional<DisplayIndex>(24)); // Pikachu, the default
    Choices chosen;
    chosen[Entry::First()] = 3; // Charmander, 0xB0
    // This runs in both rows, so the saved image must show 0xB0 with the option on as well as off.
    // Changing the default species alone would leave Mew on the screen in the second row.
    QCOMPARE(BarsOf(TitleScreenOf(layout, document.AsSaved(chosen))),
             std::optional<std::uint8_t>(0xB0));
}

void TestPreview::noTitleScreenGivesUpWithinTheBound()
{
    GameBoyProgram program;
    program.reachesTitle = false;
    // If a title screen did appear, the text would be empty and the prefix check would fail.
    const QString failure = FailureOf(ToBytes(program.bytes()));
    QVERIFY2(
        failure.startsWith(QStringLiteral("The title screen did not appear within 50 seconds")),
        qPrintable(failure));
}

void TestPreview::unreadableFirstSpeciesIsSaid()
{
    // The pick routine alone: the first species' load is not where its form would be.
    QByteArray image = GameBoyProgram().bytes();
    // Only the opcode changes. The new instruction is also two bytes long, so the species byte and
    // all the code after it stay where they were, and the form of the load is the one thing that
    // no longer matches.
    image[GameBoyProgram::FirstSpeciesLoad] = char(0x06); // ld b, n
    QCOMPARE(FailureOf(ToBytes(image)), ToQt(Texts::TitleScreenUnknown()));
}

void TestPreview::randomImagesEndCleanly_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("withCode");
    // The seeds are fixed and the standard defines the sequence of mt19937, so a failing row can
    // be repeated with the same image.
    for (int seed = 1; seed <= 4; ++seed) {
        QTest::addRow("32 KiB, seed %d", seed) << seed << 0x8000 << false;
        QTest::addRow("32 KiB with the code, seed %d", seed) << seed << 0x8000 << true;
    }
    QTest::addRow("1 MiB, seed 5") << 5 << 0x100000 << false;
    QTest::addRow("1 MiB with the code, seed 6") << 6 << 0x100000 << true;
}

void TestPreview::randomImagesEndCleanly()
{
    QFETCH(int, seed);
    QFETCH(int, size);
    QFETCH(bool, withCode);
    std::mt19937 random{std::uint32_t(seed)};
    QByteArray image(size, '\0');
    for (char& byte : image)
        byte = char(random());
    if (withCode) {
        // The title screen's code where the game has it, amid random code.
        const QByteArray program = GameBoyProgram().bytes();
        // Each piece replaces as many bytes as it brings, so the image keeps its size. The bytes
        // from 0x43A0 to 0x43B2, between the two pieces, stay random.
        image.replace(0x4398, 8, program.mid(0x4398, 8));
        image.replace(0x43B3, 20, program.mid(0x43B3, 20));
    }
    // Whatever the bytes do, the run ends: with a title screen or with words for a person.
    try {
        const Bytes bytes = ToBytes(image);
        const Screen screen = TitleScreenOf(LayoutOf(bytes), bytes);
        QCOMPARE(int(screen.size()), ScreenWidth * ScreenHeight);
    } catch (const RotalynError& error) {
        // Only a RotalynError with a message counts as a proper end; another type of exception
        // escapes and fails the test.
        QVERIFY(!error.message().empty());
    }
}

void TestPreview::stopEndsTheRunAtOnce()
{
    GameBoyProgram program;
    program.reachesTitle = false;
    const Bytes image = ToBytes(program.bytes());
    // The cue is read from the code without running it, so it must be found even in a program that
    // never gets to its title.
    TitleScreenRun run(image, *TitleCueOf(LayoutOf(image), image));
    // The flag is set before the run begins. As this program has no title to reach, the empty
    // result can only come from the stop.
    const std::atomic<bool> stop = true;
    QCOMPARE(run.RunToTitleScreen(&stop), std::nullopt);
}

void TestPreview::playerPlaysOnItsThreadAndStops()
{
    const Bytes image = ToBytes(GameBoyProgram().bytes());
    QThread thread;
    // Created without a parent, since Qt refuses to move an object that has one to another thread.
    // The connection to finished below takes care of deleting it.
    auto* player = new TitleScreenPlayer(image, *TitleCueOf(LayoutOf(image), image));
    player->moveToThread(&thread);
    connect(&thread, &QThread::finished, player, &QObject::deleteLater);
    // The spies are attached before the thread starts, so that no early signal is missed.
    QSignalSpy reached(player, &TitleScreenPlayer::TitleScreenReached);
    QSignalSpy shown(player, &TitleScreenPlayer::ScreenShown);
    QSignalSpy destroyed(player, &QObject::destroyed);
    thread.start();
    // The player now belongs to the other thread, so the call is queued and runs there once that
    // thread's event loop is up.
    QMetaObject::invokeMethod(player, &TitleScreenPlayer::Start);

    QTRY_COMPARE(reached.size(), 1);
    Screen title{};
    // The signal carries the pixels as raw bytes, which are copied straight into a Screen; the
    // array must hold at least sizeof(title) bytes.
    std::memcpy(title.data(), reached.constFirst().constFirst().toByteArray().constData(),
                sizeof(title));
    QCOMPARE(BarsOf(title), std::optional<std::uint8_t>(0x15));
    // Then the game goes on at the console's pace.
    QTRY_VERIFY(shown.size() >= 3);

    // Called directly from the test's thread, and before quit, which only takes effect once the
    // player returns control to its event loop.
    player->Stop();
    thread.quit();
    // The thread must have ended before the local QThread goes out of scope, as Qt aborts when a
    // running one is destroyed.
    QVERIFY(thread.wait(5000));
    // Shows that the deletion tied to finished really happened, and just once.
    QTRY_COMPARE(destroyed.size(), 1);
}

// The queued call and the waiting loops need an application object, but the screens are plain
// pixel arrays, so no GUI is started.
QTEST_GUILESS_MAIN(TestPreview)
#include "tst_preview.moc"
