// The program as a script runs it: a process with no display.
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/frontendchoice.h"
#include "core/patch.h"
#include "core/randomdraw.h"
#include "core/texts.h"
#include "files/qttext.h"
#include "preview/titlescreenrun.h"
#include "tests/gbprogram.h"
#include "tests/namefixture.h"
#include "tests/romfixture.h"
#include "ui/application.h"

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace
{

// What one run left behind. The status keeps -1 unless the process ended by itself, so a test that
// expects 0, 1 or 2 also fails on a crash or a timeout.
struct Run {
    int status = -1;
    QString out;
    QString err;
    // The same output as out, but undecoded. Patches and PNG pictures must be compared from here,
    // because decoding as UTF-8 replaces byte sequences that are not valid text.
    QByteArray rawOut;
};

// Runs the program with no display; where outputFile is given, its standard output goes
// there. A crash gives the status -1.
// The language is English unless settings such as "LANG=fr_FR.UTF-8" name another.
Run Rotalyn(const QStringList& arguments, const QString& outputFile = {},
            const std::function<void()>& inChild = {}, const QStringList& settings = {})
{
    QProcess process;
    // The child starts from the test's own environment, so that it keeps settings such as PATH,
    // and then loses just the variables that would change a result.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM has to go along with the two display variables: a value such as "offscreen",
    // often set where tests run, would let a window open and spoil windowWithoutDisplayExplains().
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Any one of these could select a translation on a developer's machine, while the tests
    // compare English text. They are removed before the settings are added, so a setting given by
    // the caller is what counts.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        environment.remove(QString::fromLatin1(name));
    // The split is at the first '=', and the rest is kept whole: "LANG=fr_FR.UTF-8" sets LANG to
    // "fr_FR.UTF-8", and a value may itself hold '='.
    for (const QString& setting : settings)
        environment.insert(setting.section(QLatin1Char('='), 0, 0),
                           setting.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(environment);
    // With a file set here, QProcess captures no standard output, so out and rawOut of the result
    // stay empty.
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
#ifdef Q_OS_UNIX
    // The modifier runs in the child after the fork and before the program is executed. Limits,
    // ignored signals, closed descriptors and user ids set there are inherited by the program, and
    // the test process keeps its own.
    if (inChild)
        process.setChildProcessModifier(inChild);
#else
    // Only POSIX runs code in the child before the program starts.
    Q_ASSERT(!inChild);
#endif
    process.start(QStringLiteral(ROTALYN_PROGRAM), arguments);
    // A program that cannot be started also makes waitForFinished() give false. The exit status is
    // asked second because it means something only once the process has ended. A process still
    // running after 30 seconds is killed when the QProcess is destroyed.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning() << "the program did not end normally:" << process.error()
                   << process.errorString() << process.readAllStandardError();
        // An empty Run has the status -1 and no text. The warning above is then the only trace of
        // what the program wrote to standard error.
        return {};
    }
    // Reading empties QProcess's buffer, so the bytes are taken once and used for both out and
    // rawOut.
    const QByteArray out = process.readAllStandardOutput();
    return {process.exitCode(), QString::fromUtf8(out),
            QString::fromUtf8(process.readAllStandardError()), out};
}

// The default fixture with another file length. Lengths such as 0x100 and 0x1000 make images cut
// short, and a length of 40 makes a small file whose content can be recognised later.
RomFixture Sized(std::int32_t size)
{
    RomFixture rom;
    rom.size = size;
    return rom;
}

// The default fixture with another version letter. A letter other than 'R' or 'B', such as 'X'
// (0x58), makes an image that the program refuses.
RomFixture Lettered(char version)
{
    RomFixture rom;
    rom.version = version;
    return rom;
}

// A second name for a file, as each system makes one.
bool HardLink(const QString& existing, const QString& name)
{
#ifdef Q_OS_WIN
    // The Windows call takes the new name first and the existing file second, the reverse of
    // link() below. Swapping them would make the call fail, as the new name does not exist yet.
    return ::CreateHardLinkW(reinterpret_cast<const wchar_t*>(name.utf16()),
                             reinterpret_cast<const wchar_t*>(existing.utf16()), nullptr);
#else
    // link() takes bytes, so both names go through encodeName(), which turns them into the
    // encoding Qt uses for file names. It returns 0 on success.
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(name).constData()) ==
           0;
#endif
}

// The patch that sets Mew first in the default fixture.
QByteArray MewFirstPatch(PatchFormat format = PatchFormat::Ips)
{
    // The patch is made with the program's own MakePatch(), so comparing with it shows that the
    // command line passes on the right images and format. ApplyIps() below reads IPS patches
    // independently and checks their content.
    const QByteArray before = RomFixture().bytes();
    QByteArray after = before;
    // One byte differs between the two images: index 150 is Mew, so the first species goes from
    // Bulbasaur's 0x99 to Mew's 0x15.
    after[StartSpeciesOffset] = char(SpeciesByteOf(150));
    return ToQByteArray(MakePatch(format, ToBytes(before), ToBytes(after)));
}

#ifdef Q_OS_UNIX

// Tells whether a file was touched at all, even if its bytes came out the same. A file put in
// place of the old one shows as another inode, and one rewritten in place shows as a later
// modification time.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    // The nanoseconds matter: a run takes far less than a second, so whole seconds could be equal
    // before and after a rewrite.
    struct timespec modified {
    };
    // The time is compared by its two fields because timespec, a C struct, has no operator== of
    // its own.
    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

// Gives an identity of zeros where stat() fails, so two failed calls compare as equal. A caller
// that needs the file to exist has to check that separately, as nothingToChangeWritesNothing()
// does with the folder's listing.
FileIdentity IdentityOf(const QString& path)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, st.st_mtim};
}
#endif

// Applies an IPS patch by the format's common rules.
QByteArray ApplyIps(QByteArray target, const QByteArray& patch)
{
    // Every refusal here gives an empty array. It can't equal an image a test expects, so a
    // malformed patch fails the comparison.
    if (!patch.startsWith("PATCH"))
        return {};
    // The records start after the five letters of "PATCH".
    qsizetype at = 5;
    // The cast to quint8 comes first because char may be signed: 0x99 would otherwise widen to a
    // negative number and set all the high bits of the offset.
    auto byte = [&](qsizetype i) { return qsizetype(quint8(patch[i])); };
    // Records follow one another until the marker "EOF" or until fewer than three bytes are left.
    // IPS can't tell an offset of 0x454F46 from that marker, but the offsets patched in these
    // tests, such as 0x4399, are far below it.
    while (at + 3 <= patch.size() && patch.mid(at, 3) != "EOF") {
        // Three bytes of offset and two of size, both with the high byte first. For the first
        // species the record begins 00 43 99 00 01: the offset is 0x43 << 8 | 0x99 = 0x4399 and
        // the size is 1.
        const qsizetype offset = byte(at) << 16 | byte(at + 1) << 8 | byte(at + 2);
        const qsizetype size = byte(at + 3) << 8 | byte(at + 4);
        at += 5;
        if (size == 0) { // a run: two bytes of length, one of value
            const qsizetype run = byte(at) << 8 | byte(at + 1);
            // As many bytes are put in as are taken out, so the offsets of later records still
            // hold. A run has no data after its three bytes, so the position moves on by 3
            // whatever the run's length.
            target.replace(offset, run, QByteArray(run, patch[at + 2]));
            at += 3;
        } else {
            target.replace(offset, size, patch.mid(at, size));
            at += size;
        }
    }
    // The rest must be exactly "EOF". A patch that breaks off, or one with bytes after its end,
    // gives an empty array instead of a half-checked result.
    return patch.mid(at) == "EOF" ? target : QByteArray();
}

} // namespace

// QTest keeps the values of a data row as QVariants, so a type used in addColumn() and QFETCH must
// be a known metatype. The macro has to stand at global scope, outside the namespace above.
Q_DECLARE_METATYPE(RomFixture)
Q_DECLARE_METATYPE(PatchFormat)

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function, and for a test with data before each of its
    // rows.
    void init();

    void versionAndHelpNeedNoDisplay();
    // A slot named with _data fills a table, and Qt Test runs the slot of the same name without
    // that ending once for each row. The names must therefore be changed in pairs.
    void show_data();
    void show();
    void setByNameAndByte();
    void randomiseIsTheWindowsFirstPress();
    void uniformRotationNeedsForce();
    void errors_data();
    void errors();
    void patchHoldsExactlyTheSave();
    void patchTargets_data();
    void patchTargets();
    void patchFormats_data();
    void patchFormats();
    void failuresNameTheirCause_data();
    void failuresNameTheirCause();
    void fullDiskNamesTheCause();
    void namesInAnyScript();
    void hardLinkedFileKeepsItsNames();
    void fileHeldOpenElsewhereIsLeftWhole();
    void readOnlyFileIsRefused();
    void nothingToChangeWritesNothing_data();
    void nothingToChangeWritesNothing();
    void listSpecies();
    void messagesInTheUsersLanguage_data();
    void messagesInTheUsersLanguage();
    void namesOfTheImage();
    void unwritableOutputFails_data();
    void unwritableOutputFails();
    void windowWithoutDisplayExplains();
    void manualExampleIsARealRun();
    void previewWritesTheTitleScreen();
    void writesAreJudgedBeforeTheFirst();
    void optionChoiceIsSetInBothLoads();
    void previewRefusesMoreThanACartridgeHolds_data();
    void previewRefusesMoreThanACartridgeHolds();
    void windowOrCommandLine_data();
    void windowOrCommandLine();
    void fileArgumentOpensInTheWindow();

private:
    // Puts a fixture in the current test's folder and gives its full path. An existing fixture of
    // that name is written anew, which messagesInTheUsersLanguage() relies on to start each run
    // from the same image.
    QString write(const QString& name, const RomFixture& rom)
    {
        const QString file = m_dir->filePath(name);
        // QVERIFY can't be used here, since it returns without a value on failure and this method
        // returns a string. qFatal() ends the test program instead, as no later check would mean
        // anything without the file.
        if (!rom.writeTo(file))
            qFatal("cannot write fixture");
        return file;
    }

    // Owns the folder on disk: it is deleted with its content when init() puts a new one here or
    // when the test object goes.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCommandLine::init()
{
    // Each row gets an empty folder, and the one before is removed by the assignment. The tests
    // that list the folder's files depend on nothing being left over from an earlier row.
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestCommandLine::versionAndHelpNeedNoDisplay()
{
    for (const char* option : {"--version", "-v"}) {
        const Run run = Rotalyn({QString::fromLatin1(option)});
        QCOMPARE(run.status, 0);
        // The whole output is compared, so a new version number must be entered here as well.
        QCOMPARE(run.out, QStringLiteral("rotalyn 1.1.0\n"));
    }
    const Run help = Rotalyn({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    // Just the options' names are looked for, which leaves the wording of the help free to change.
    for (const char* option : {"--show", "--set", "--randomise", "--patch", "--patch-format",
                               "--force", "--preview", "--scale", "--save", "--list-species"})
        QVERIFY2(help.out.contains(QString::fromLatin1(option)), qPrintable(help.out));
}

void TestCommandLine::show_data()
{
    QTest::addColumn<RomFixture>("rom");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("lines");
    // What --show prints for the first species and the 15 editable entries of the default fixture.
    // The rows below reuse it whole or in part, and add the 16th entry, which the program keeps
    // and does not edit.
    const QString entries = QStringLiteral(
        "first: Bulbasaur\n1: Charmander\n2: Squirtle\n3: Pikachu\n4: Mew\n5: Mewtwo\n"
        "6: Rhydon\n7: Mr. Mime\n8: Farfetch'd\n9: Nidoran (f)\n10: Nidoran (m)\n"
        "11: Victreebel\n12: Magikarp\n13: Gyarados\n14: Lapras\n15: Ditto\n");
    RomFixture red;
    // 0x85 is Magikarp's byte, so the 16th entry is printed by name. The rows below start from
    // this fixture and inherit the byte unless they set another.
    red.kept = 0x85;
    QTest::newRow("Red") << red
                         << QStringLiteral("game: Pokémon Red\nlayout: usual\nfirst-at: 0x4399\n"
                                           "rotation-at: 0x4588\n") +
                                entries + QStringLiteral("16: Magikarp (kept)\n")
                         << 21;
    RomFixture blue = red;
    // 0xFF, 0x00 and 0x1F belong to no species. They must be printed as hexadecimal bytes, each in
    // a different place: the first species, an editable entry and the kept entry.
    blue.version = 'B';
    blue.start = 0xFF;
    blue.rotation[0] = 0x00;
    blue.kept = 0x1F;
    // The row expects 21 lines: four of heading, one for the first species, 15 for the editable
    // entries and one for the kept entry.
    QTest::newRow("Blue, bytes of no species")
        << blue
        << QStringLiteral("game: Pokémon Blue\nlayout: usual\nfirst-at: 0x4399\n"
                          "rotation-at: 0x4588\nfirst: 0xFF\n1: 0x00\n") +
               entries.section(QLatin1Char('\n'), 2) + QStringLiteral("16: 0x1F (kept)\n")
        << 21;
    // The rotation list is found at 0x4590, but the place of the first species is not, so both its
    // address and its value are printed as unknown. Both lines are still there, and the count
    // stays 21.
    QTest::newRow("moved, no first species")
        << RomFixture(red).withTitleCode(0x44A0, 0x4590)
        << QStringLiteral("game: Pokémon Red\nlayout: code\nfirst-at: "
                          "unknown\nrotation-at: 0x4590\nfirst: unknown\n")
        << 21;
    // The default load holds 0xB0 (Charmander) and the option's load 0x15 (Mew). The option adds
    // two lines, "first-option-at" and "first-option", which raises the count from 21 to 23.
    QTest::newRow("the first species picked by an option")
        << RomFixture(red).withTitleCode().withOptionChoice(0xB0, 0x15)
        << QStringLiteral("game: Pokémon Red\nlayout: code\nfirst-at: 0x4395\n"
                          "first-option-at: 0x4399\nrotation-at: 0x4588\nfirst: Charmander\n"
                          "first-option: Mew\n1: Charmander\n")
        << 23;
}

void TestCommandLine::show()
{
    QFETCH(RomFixture, rom);
    QFETCH(QString, expected);
    QFETCH(int, lines);
    const QString file = write(QStringLiteral("a.gb"), rom);
    const Run run = Rotalyn({QStringLiteral("--show"), file});
    QCOMPARE(run.status, 0);
    // A row may give just the beginning of the output. The number of lines is therefore compared
    // as well, so that a missing or additional line further down is noticed.
    QVERIFY2(run.out.startsWith(expected), qPrintable(run.out));
    QCOMPARE(run.out.count(QLatin1Char('\n')), lines);
    // Showing must leave the image byte for byte as it was.
    QCOMPARE(ReadWholeFile(file), rom.bytes());
}

// Sets five places in one run, each written in a different way, and compares the whole image, so a
// stray change to any other byte fails too.
void TestCommandLine::setByNameAndByte()
{
    const RomFixture rom;
    const QString file = write(QStringLiteral("a.gb"), rom);
    const Run run =
        Rotalyn({QStringLiteral("--set"), QStringLiteral("first=mew"), QStringLiteral("--set"),
                 QStringLiteral("1=nidoran (m)"), QStringLiteral("--set=2=0x54"),
                 QStringLiteral("--set"), QStringLiteral("3=Farfetch’d"), QStringLiteral("--set"),
                 QStringLiteral("15=MR. MÍME"), file});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("Title screen data saved successfully!\n"));
    QByteArray expected = rom.bytes();
    expected[StartSpeciesOffset] = char(0x15);
    // Positions count from 1 and the list's bytes from 0: position 1 is at the list's offset
    // itself, and position 15 at the offset + 14.
    expected[RotationListOffset] = char(0x03);
    expected[RotationListOffset + 1] = char(0x54);
    expected[RotationListOffset + 2] = char(0x40);
    expected[RotationListOffset + 14] = char(0x2A);
    QCOMPARE(ReadWholeFile(file), expected);
}

void TestCommandLine::randomiseIsTheWindowsFirstPress()
{
    const RomFixture rom;
    const QString file = write(QStringLiteral("a.gb"), rom);
    const Run run = Rotalyn(
        {QStringLiteral("--set"), QStringLiteral("4=Mew"), QStringLiteral("--randomise"), file});
    QCOMPARE(run.status, 0);
    // A new generator has to give the same numbers here as in the program, whose draw is the first
    // of its run. This is what lets the test work out the expected result.
    RandomGenerator generator;
    Selections drawn{};
    // The draw fills the 15 rotation entries first and the first species last, at the index
    // EditedRotationEntries.
    DrawSelections(generator, drawn);
    QByteArray expected = rom.bytes();
    // Position 4 is index 3. The choice made with --set (150, Mew) stands over the drawn one,
    // although --randomise comes after it on the command line; the other entries keep what was
    // drawn.
    for (int k = 0; k < EditedRotationEntries; ++k)
        expected[RotationListOffset + k] = char(SpeciesByteOf(k == 3 ? 150 : drawn[k]));
    expected[StartSpeciesOffset] = char(SpeciesByteOf(drawn[EditedRotationEntries]));
    QCOMPARE(ReadWholeFile(file), expected);
}

void TestCommandLine::uniformRotationNeedsForce()
{
    RomFixture rom;
    // The refusal depends on this byte. The 16th entry is not edited, so the list can become
    // uniform only if that entry already holds the same species as the 15 set below.
    rom.kept = 0x85;
    const QString file = write(QStringLiteral("a.gb"), rom);
    QStringList arguments;
    for (int k = 1; k <= EditedRotationEntries; ++k)
        arguments << QStringLiteral("--set") << QStringLiteral("%1=magikarp").arg(k);
    arguments << file;

    const Run refused = Rotalyn(arguments);
    QCOMPARE(refused.status, 1);
    // Just the end of the sentence is looked for, with the species named in it. The status is 1,
    // not 2: the arguments are well formed, and it is the resulting list that is refused.
    QVERIFY2(refused.err.contains(QStringLiteral("would then be Magikarp")),
             qPrintable(refused.err));
    QCOMPARE(ReadWholeFile(file), rom.bytes());

    // The same arguments with --force in front, run on the file that the refusal left unchanged.
    const Run forced = Rotalyn(QStringList{QStringLiteral("--force")} + arguments);
    QCOMPARE(forced.status, 0);
    // All 16 bytes are read, the kept one included: 15 were written and the last was already 0x85.
    QCOMPARE(ReadWholeFile(file).mid(RotationListOffset, 16), QByteArray(16, char(0x85)));
}

void TestCommandLine::errors_data()
{
    // '@' in an argument stands for the test's folder with its slash, as the folder's name is not
    // known before errors() runs. "@" alone is therefore the folder itself.
    QTest::addColumn<QStringList>("arguments");
    // The status is 2 where the arguments themselves are wrong and 1 where they are well formed
    // but the file can't be used. errors() also expects the hint to --help exactly with status 2.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QString red = QStringLiteral("@red");
    // The messages in this table are beginnings. They stop before the path, which differs from run
    // to run.
    QTest::newRow("missing file") << QStringList{QStringLiteral("--show"),
                                                 QStringLiteral("@missing.gb")}
                                  << 1 << QStringLiteral("Unable to open file \"");
    QTest::newRow("a folder") << QStringList{QStringLiteral("--set"), QStringLiteral("1=Mew"),
                                             QStringLiteral("@")}
                              << 1 << QStringLiteral("Unable to open file \"");
    QTest::newRow("unrecognised image")
        << QStringList{QStringLiteral("--set"), QStringLiteral("1=Mew"), QStringLiteral("@bad")}
        << 1 << QStringLiteral("Invalid ROM. Please select a Pokémon Red or Blue ROM.");
    QTest::newRow("unknown species")
        << QStringList{QStringLiteral("--set"), QStringLiteral("1=Agumon"), red} << 2
        << QStringLiteral("'Agumon' names no species.");
    // --show prints such a byte as it stands, but --set must refuse it: a byte can be set only if
    // it belongs to a species.
    QTest::newRow("a byte of no species")
        << QStringList{QStringLiteral("--set"), QStringLiteral("1=0x1F"), red} << 2
        << QStringLiteral("'0x1F' names no species.");
    QTest::newRow("bad position") << QStringList{QStringLiteral("--set"), QStringLiteral("16=Mew"),
                                                 red}
                                  << 2 << QStringLiteral("'16' is no position");
    QTest::newRow("no position") << QStringList{QStringLiteral("--set"), QStringLiteral("Mew"), red}
                                 << 2 << QStringLiteral("'Mew' is no position");
    QTest::newRow("no FILE") << QStringList{QStringLiteral("--show")} << 2
                             << QStringLiteral("No FILE was given.");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus"), red} << 2
                                    << QStringLiteral("Unknown option 'bogus'.");
    // The position is wrong and the file is missing too. Status 2 shows that the arguments are
    // judged first; status 1 would mean that the file was opened before.
    QTest::newRow("bad position, missing file")
        << QStringList{QStringLiteral("--set"), QStringLiteral("16=Mew"),
                       QStringLiteral("@missing.gb")}
        << 2 << QStringLiteral("'16' is no position");
    QTest::newRow("bad position, not a Red or Blue image")
        << QStringList{QStringLiteral("--set"), QStringLiteral("99=Mew"), QStringLiteral("@bad")}
        << 2 << QStringLiteral("'99' is no position");
    // Species names can come from the image, which is not there in this row. The name must still
    // be reported as a wrong argument, by the usual names, and the hint names --list-species
    // without a FILE.
    QTest::newRow("unknown species, missing file")
        << QStringList{QStringLiteral("--set"), QStringLiteral("1=bogus"),
                       QStringLiteral("@missing.gb")}
        << 2 << QStringLiteral("'bogus' names no species. 'rotalyn --list-species' lists");
    // Qt's own options make sense for the window alone. Together with one of the command line's
    // options they are refused by name instead of being skipped.
    QTest::newRow("a window option")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                       QStringLiteral("--show"), red}
        << 2 << QStringLiteral("'-platform' is an option of the window");
    QTest::newRow("a window flag")
        << QStringList{QStringLiteral("--reverse"), QStringLiteral("--show"), red} << 2
        << QStringLiteral("'--reverse' is an option of the window; the command line's options "
                          "(--show, --set, --randomise, --patch, --preview and --list-species) "
                          "open no window");
    QTest::newRow("species listed with another option")
        << QStringList{QStringLiteral("--list-species"), QStringLiteral("--show"), red} << 2
        << QStringLiteral("--list-species takes no other option, and one FILE at most.");
    QTest::newRow("species listed of two files")
        << QStringList{QStringLiteral("--list-species"), red, red} << 2
        << QStringLiteral("--list-species takes no other option, and one FILE at most.");
    // One FILE is allowed with --list-species, as in namesOfTheImage(), so the arguments are well
    // formed here and the image is at fault: status 1.
    QTest::newRow("species listed of an image not Red or Blue")
        << QStringList{QStringLiteral("--list-species"), QStringLiteral("@bad")} << 1
        << QStringLiteral("Invalid ROM. Please select a Pokémon Red or Blue ROM.");
    // Both the name and the image are wrong, and again the argument is reported, with status 2.
    QTest::newRow("unknown species, not a Red or Blue image")
        << QStringList{QStringLiteral("--set"), QStringLiteral("1=bogus"), QStringLiteral("@bad")}
        << 2 << QStringLiteral("'bogus' names no species.");
    QTest::newRow("a scale of nothing")
        << QStringList{QStringLiteral("--scale"), QStringLiteral("2"), QStringLiteral("--set"),
                       QStringLiteral("1=Mew"), red}
        << 2 << QStringLiteral("--save and --scale go with --preview.");
    // 9 is the first whole number above the range of 1 to 8.
    QTest::newRow("a scale too large")
        << QStringList{QStringLiteral("--preview"), QStringLiteral("@t.png"),
                       QStringLiteral("--scale"), QStringLiteral("9"), red}
        << 2 << QStringLiteral("'9' is no scale: use 1 to 8.");
    QTest::newRow("a preview of no name")
        << QStringList{QStringLiteral("--preview="), red} << 2
        << QStringLiteral("--preview needs a file name, or - for standard output.");
    // The preview would be written over the very image it is made from, since both arguments give
    // the same path.
    QTest::newRow("a preview over the image") << QStringList{QStringLiteral("--preview"), red, red}
                                              << 2 << QStringLiteral("The preview \"");
    QTest::newRow("both on standard output")
        << QStringList{QStringLiteral("--set"),
                       QStringLiteral("1=Mew"),
                       QStringLiteral("--patch"),
                       QStringLiteral("-"),
                       QStringLiteral("--preview"),
                       QStringLiteral("-"),
                       red}
        << 2 << QStringLiteral("--patch and --preview cannot both go to standard output.");
    QTest::newRow("show and preview")
        << QStringList{QStringLiteral("--show"), QStringLiteral("--preview"),
                       QStringLiteral("@t.png"), red}
        << 2 << QStringLiteral("--show takes no other option.");
    QTest::newRow("a patch of nothing")
        << QStringList{QStringLiteral("--patch"), QStringLiteral("@out.ips"), red} << 2
        << QStringLiteral("--patch and --force go with --set or --randomise.");
    QTest::newRow("a scale alone")
        << QStringList{QStringLiteral("--scale"), QStringLiteral("3"), red} << 2
        << QStringLiteral("--save and --scale go with --preview.");
    QTest::newRow("a save alone") << QStringList{QStringLiteral("--save"), red} << 2
                                  << QStringLiteral("--save and --scale go with --preview.");
    QTest::newRow("a position without a species")
        << QStringList{QStringLiteral("--set"), QStringLiteral("first"), red} << 2
        << QStringLiteral("'first' needs a species after '=', as in first=Mew.");
    // A space after '=' is no species either. The message quotes the argument with its space and
    // shows the position that was given in its example.
    QTest::newRow("nothing after '='")
        << QStringList{QStringLiteral("--set"), QStringLiteral("3= "), red} << 2
        << QStringLiteral("'3= ' needs a species after '=', as in 3=Mew.");
    // A valid choice and a valid image, so that in the rows that end with these arguments the
    // repeated or misused option is the one thing wrong.
    const QStringList setsOne{QStringLiteral("--set"), QStringLiteral("1=Mew"), red};
    QTest::newRow("two previews") << QStringList{QStringLiteral("--preview"),
                                                 QStringLiteral("@a.png"),
                                                 QStringLiteral("--preview"),
                                                 QStringLiteral("@b.png")} +
                                         setsOne
                                  << 2 << QStringLiteral("--preview can be given only once.");
    QTest::newRow("two scales") << QStringList{QStringLiteral("--preview"),
                                               QStringLiteral("@a.png"),
                                               QStringLiteral("--scale"),
                                               QStringLiteral("2"),
                                               QStringLiteral("--scale"),
                                               QStringLiteral("3")} +
                                       setsOne
                                << 2 << QStringLiteral("--scale can be given only once.");
    // The joined form is used here: errors() replaces '@' wherever it stands in an argument, not
    // just at its start.
    QTest::newRow("two patches") << QStringList{QStringLiteral("--patch=@a.ips"),
                                                QStringLiteral("--patch=@b.ips")} +
                                        setsOne
                                 << 2 << QStringLiteral("--patch can be given only once.");
    QTest::newRow("an unknown patch format")
        << QStringList{QStringLiteral("--patch"), QStringLiteral("@a.bps"),
                       QStringLiteral("--patch-format=ups")} +
               setsOne
        << 2 << QStringLiteral("'ups' is no patch format: use bps or ips.");
    // An empty value is refused like an unknown one, and does not fall back to the default format.
    QTest::newRow("a patch format of nothing")
        << QStringList{QStringLiteral("--patch"), QStringLiteral("-"),
                       QStringLiteral("--patch-format=")} +
               setsOne
        << 2 << QStringLiteral("'' is no patch format: use bps or ips.");
    QTest::newRow("a patch format without a patch")
        << QStringList{QStringLiteral("--patch-format"), QStringLiteral("bps")} + setsOne << 2
        << QStringLiteral("--patch-format goes with --patch.");
    // The option is refused on its second use even though both uses ask for the same format.
    QTest::newRow("two patch formats")
        << QStringList{QStringLiteral("--patch=-"), QStringLiteral("--patch-format=bps"),
                       QStringLiteral("--patch-format=bps")} +
               setsOne
        << 2 << QStringLiteral("--patch-format can be given only once.");
    QTest::newRow("show and a patch format")
        << QStringList{QStringLiteral("--show"), QStringLiteral("--patch-format=bps"), red} << 2
        << QStringLiteral("--show takes no other option.");
    // The same file under one spelling and under two: "./" in a path must not hide that the patch
    // and the preview would overwrite each other.
    for (const QString& same : {QStringLiteral("@same.out"), QStringLiteral("@./same.out")})
        QTest::addRow("preview and patch as %s", qPrintable(same))
            << QStringList{QStringLiteral("--set"),
                           QStringLiteral("1=Mew"),
                           QStringLiteral("--preview"),
                           QStringLiteral("@same.out"),
                           QStringLiteral("--patch"),
                           same,
                           red}
            << 2 << QStringLiteral("--patch and --preview both name \"");
}

void TestCommandLine::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    // Both images are written for each row, whether or not the row names them, so that the checks
    // at the end are the same for all rows.
    const RomFixture rom;
    write(QStringLiteral("red"), rom);
    RomFixture bad;
    bad.version = 'X';
    write(QStringLiteral("bad"), bad);
    for (QString& argument : arguments)
        argument.replace(QLatin1Char('@'), m_dir->path() + QLatin1Char('/'));

    const Run run = Rotalyn(arguments);
    QCOMPARE(run.status, status);
    // Errors go to standard error with the program's name in front, and the row's message must
    // follow directly after it.
    QVERIFY2(run.err.startsWith(QStringLiteral("rotalyn: ") + message), qPrintable(run.err));
    // The comparison works both ways: the hint must be there with status 2 and must be missing
    // with status 1.
    QCOMPARE(run.err.contains(QStringLiteral("Try 'rotalyn --help'")), status == 2);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(ReadWholeFile(m_dir->filePath(QStringLiteral("red"))), rom.bytes());
    QCOMPARE(ReadWholeFile(m_dir->filePath(QStringLiteral("bad"))), bad.bytes());
    // Just "red" and "bad" may be there. A preview or patch named by a refused command line, such
    // as t.png or out.ips, must not have been made.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2);
}

void TestCommandLine::patchHoldsExactlyTheSave()
{
    const RomFixture rom;
    const QString file = write(QStringLiteral("a.gb"), rom);
    // A second copy of the same image, which takes the save while the first one is used for the
    // patch.
    const QString saved = write(QStringLiteral("saved.gb"), rom);
    const QString patch = m_dir->filePath(QStringLiteral("title.ips"));
    // --randomise gives the same draw in each new run, so the two runs below make the same
    // choices. With a draw that differed between runs the patch and the save could not be
    // compared.
    const QStringList choices{QStringLiteral("--randomise"), QStringLiteral("--set"),
                              QStringLiteral("2=Squirtle")};

    const Run patched = Rotalyn(choices + QStringList{QStringLiteral("--patch"), patch, file});
    QCOMPARE(patched.status, 0);
    QCOMPARE(ReadWholeFile(file), rom.bytes());
    QCOMPARE(Rotalyn(choices + QStringList{saved}).status, 0);
    const QByteArray ips = ReadWholeFile(patch);
    QVERIFY(ips.startsWith("PATCH") && ips.endsWith("EOF"));
    // The patch applied to the original must give the saved image. This ties --patch to what a
    // save does, without repeating here which bytes that is.
    QCOMPARE(ApplyIps(rom.bytes(), ips), ReadWholeFile(saved));
    // Squirtle was already there: the patch leaves it out.
    QVERIFY(ReadWholeFile(saved) != rom.bytes());
}

void TestCommandLine::patchTargets_data()
{
    QTest::addColumn<QString>("target"); // @ stands for the test's folder
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // One word that tells patchTargets() which check to make. "image" and "missing" have no branch
    // of their own there: the checks made for all rows cover them.
    QTest::addColumn<QString>("afterwards"); // what the target is after the run
    const QString itself = QStringLiteral("would replace the image itself");
    // An empty target is given here as an argument of its own. In the next row "=" is not a file
    // name but asks for the joined form "--patch=" with nothing after it.
    QTest::newRow("empty") << QString() << 2
                           << QStringLiteral("--patch needs a file name, or - for standard output.")
                           << QString();
    QTest::newRow("empty, joined")
        << QStringLiteral("=") << 2 << QStringLiteral("--patch needs a file name") << QString();
    QTest::newRow("the image") << QStringLiteral("@a.gb") << 2 << itself << "image";
    // The next rows name the image in other ways: by a roundabout path, by a symbolic link and by
    // a hard link. Comparing the paths as text would miss all of them, and the patch would destroy
    // the image.
    QTest::newRow("the image, spelled otherwise")
        << QStringLiteral("@./sub/../a.gb") << 2 << itself << "image";
    QTest::newRow("a link to the image") << QStringLiteral("@link.gb") << 2 << itself << "link";
    QTest::newRow("a hard link to the image")
        << QStringLiteral("@hard.gb") << 2 << itself << "image";
    QTest::newRow("standard output") << QStringLiteral("-") << 0 << QString() << "output";
    QTest::newRow("a FIFO with a reader") << QStringLiteral("@pipe") << 0 << QString() << "fifo";
    QTest::newRow("an existing file") << QStringLiteral("@old.ips") << 0 << QString() << "patch";
    QTest::newRow("a new file") << QStringLiteral("@new.ips") << 0 << QString() << "patch";
    QTest::newRow("a folder") << QStringLiteral("@sub") << 1
                              << QStringLiteral("Unable to create file \"@sub\": Is a directory")
                              << "folder";
    QTest::newRow("a missing folder")
        << QStringLiteral("@none/new.ips") << 1
        << QStringLiteral("Unable to create file \"@none/new.ips\": No such file or directory")
        << "missing";
}

void TestCommandLine::patchTargets()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QString, afterwards);
    const QString folder = m_dir->path() + QLatin1Char('/');
    target.replace(QLatin1Char('@'), folder);
    // Some messages hold the path, so the folder is filled in there as well.
    message.replace(QLatin1Char('@'), folder);
    const RomFixture rom;
    const QString image = write(QStringLiteral("a.gb"), rom);
    // The folder is the target of one row, and the path "./sub/../a.gb" of another also needs it
    // to exist.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    // QFile::link() makes a symbolic link on Unix. The hard link that follows is a second name of
    // the same file and can be told only by its inode.
    QVERIFY(QFile::link(image, m_dir->filePath(QStringLiteral("link.gb"))));
    QVERIFY(::link(QFile::encodeName(image).constData(),
                   QFile::encodeName(m_dir->filePath(QStringLiteral("hard.gb"))).constData()) == 0);
    // An older file at the target's place. Its 40 bytes are no patch, so it shows clearly whether
    // it was replaced or left alone.
    const QString old = write(QStringLiteral("old.ips"), Sized(40));
    const QString fifo = m_dir->filePath(QStringLiteral("pipe"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QProcess reader;
    // Opening a FIFO for writing waits until somebody opens it for reading, so cat has to be
    // running before the program. The other rows don't touch the FIFO and need no reader.
    if (afterwards == QLatin1String("fifo")) {
        reader.start(QStringLiteral("cat"), {fifo});
        QVERIFY(reader.waitForStarted());
    }

    QStringList arguments{QStringLiteral("--set"), QStringLiteral("first=mew")};
    // "=" becomes the single argument "--patch=", and each other target is an argument of its own
    // after "--patch".
    arguments << (target == QLatin1String("=") ? QStringList{QStringLiteral("--patch=")}
                                               : QStringList{QStringLiteral("--patch"), target});
    const Run run = Rotalyn(arguments << image);
    QCOMPARE(run.status, status);
    if (message.isEmpty())
        QCOMPARE(run.err, QString());
    else
        QVERIFY2(run.err.startsWith(QStringLiteral("rotalyn: ")) && run.err.contains(message),
                 qPrintable(run.err));
    // This holds for the successful rows too: with --patch the choices go into the patch and the
    // image keeps its bytes.
    QCOMPARE(ReadWholeFile(image), rom.bytes());

    const QByteArray patch = MewFirstPatch();
    if (afterwards == QLatin1String("output")) {
        // Standard output must hold the patch and nothing else, so that it can be piped on. A
        // message mixed into it would corrupt the patch.
        QCOMPARE(run.rawOut, patch);
        QVERIFY(run.err.isEmpty());
    } else if (afterwards == QLatin1String("fifo")) {
        // cat ends when the program closes its end of the FIFO. By then it has passed on all that
        // was written.
        QVERIFY(reader.waitForFinished(10000));
        QCOMPARE(reader.readAllStandardOutput(), patch);
    } else if (afterwards == QLatin1String("patch")) {
        QCOMPARE(ReadWholeFile(target), patch);
    } else if (afterwards == QLatin1String("link")) {
        // The link itself must survive: writing a new file under its name would leave a regular
        // file in its place.
        QVERIFY(QFileInfo(target).isSymLink());
    } else if (afterwards == QLatin1String("folder")) {
        QVERIFY(QFileInfo(target).isDir());
    }
    // Nothing else is made, replaced or left behind.
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    // One of the rows marked "patch" overwrites old.ips on purpose, so the rows with that mark are
    // left out.
    if (afterwards != QLatin1String("patch"))
        QCOMPARE(ReadWholeFile(old), Sized(40).bytes());
    QStringList expected{QStringLiteral("a.gb"),    QStringLiteral("hard.gb"),
                         QStringLiteral("link.gb"), QStringLiteral("old.ips"),
                         QStringLiteral("pipe"),    QStringLiteral("sub")};
    // The target "@none/new.ips" ends in the same name but fails, which is why the status is
    // checked too.
    if (target.endsWith(QLatin1String("new.ips")) && status == 0)
        expected << QStringLiteral("new.ips");
    expected.sort();
    // QDir::System is needed for the FIFO, which is neither a file nor a folder to QDir. Temporary
    // files with ordinary names would also appear in this list.
    QCOMPARE(QDir(m_dir->path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
             expected);
#else
    QSKIP("FIFOs and hard links by POSIX calls");
#endif
}

void TestCommandLine::patchFormats_data()
{
    QTest::addColumn<QStringList>("patch"); // the patch's options; @ stands for the test's folder
    QTest::addColumn<PatchFormat>("format");
    // Makes the two arguments for one target, to which a row can add a --patch-format before or
    // after.
    const auto patch = [](const char* name) {
        return QStringList{QStringLiteral("--patch"), QString::fromUtf8(name)};
    };
    // Without --patch-format the extension chooses the format, in capitals or small letters. An
    // extension other than .bps gives IPS, as do no extension and standard output.
    QTest::newRow(".bps") << patch("@title.bps") << PatchFormat::Bps;
    QTest::newRow(".BPS") << patch("@TITLE.BPS") << PatchFormat::Bps;
    QTest::newRow(".Bps") << patch("@title.Bps") << PatchFormat::Bps;
    QTest::newRow(".ips") << patch("@title.ips") << PatchFormat::Ips;
    QTest::newRow(".IPS") << patch("@TITLE.IPS") << PatchFormat::Ips;
    QTest::newRow("another extension") << patch("@title.patch") << PatchFormat::Ips;
    QTest::newRow("no extension") << patch("@title") << PatchFormat::Ips;
    // The ".bps" belongs to the folder here, and the file has no extension. A search for ".bps" in
    // the whole path would choose wrongly.
    QTest::newRow(".bps in the folder's name") << patch("@sub.bps/title") << PatchFormat::Ips;
    QTest::newRow("standard output") << patch("-") << PatchFormat::Ips;
    QTest::newRow("standard output, bps")
        << patch("-") + QStringList{QStringLiteral("--patch-format=bps")} << PatchFormat::Bps;
    // The format is given in capitals and before --patch, so neither the case nor the order of the
    // two options may matter.
    QTest::newRow("standard output, BPS")
        << QStringList{QStringLiteral("--patch-format"), QStringLiteral("BPS")} + patch("-")
        << PatchFormat::Bps;
    QTest::newRow("standard output, ips")
        << patch("-") + QStringList{QStringLiteral("--patch-format=ips")} << PatchFormat::Ips;
    // The option outranks the extension, in both directions.
    QTest::newRow("bps over .ips")
        << patch("@title.ips") + QStringList{QStringLiteral("--patch-format=bps")}
        << PatchFormat::Bps;
    QTest::newRow("ips over .bps")
        << patch("@title.bps") + QStringList{QStringLiteral("--patch-format=ips")}
        << PatchFormat::Ips;
}

void TestCommandLine::patchFormats()
{
    QFETCH(QStringList, patch);
    QFETCH(PatchFormat, format);
    const RomFixture rom;
    const QString image = write(QStringLiteral("a.gb"), rom);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub.bps")));
    for (QString& argument : patch)
        argument.replace(QLatin1Char('@'), m_dir->path() + QLatin1Char('/'));
    // The position of --patch is looked up because one row puts --patch-format in front of it. Its
    // value is the argument that follows.
    const QString target = patch[patch.indexOf(QStringLiteral("--patch")) + 1];

    const Run run = Rotalyn(QStringList{QStringLiteral("--set"), QStringLiteral("first=mew")} +
                            patch + QStringList{image});
    QCOMPARE(run.status, 0);
    QCOMPARE(ReadWholeFile(image), rom.bytes());
    const QByteArray expected = MewFirstPatch(format);
    // Checks the expected patch itself by the letters its format begins with. If MakePatch()
    // ignored the format, both sides of the later comparison could be wrong alike.
    QVERIFY(expected.startsWith(format == PatchFormat::Bps ? "BPS1" : "PATCH"));
    if (target == QLatin1String("-")) {
        QCOMPARE(run.rawOut, expected);
        QCOMPARE(run.err, QString());
    } else {
        QCOMPARE(ReadWholeFile(target), expected);
        // The message about the written file appears only when standard output is not taken by the
        // patch. The path is shown with the system's own separators.
        QCOMPARE(run.out,
                 QStringLiteral("Patch written to %1.\n").arg(QDir::toNativeSeparators(target)));
        QCOMPARE(run.err, QString());
    }
}

void TestCommandLine::failuresNameTheirCause_data()
{
    QTest::addColumn<QStringList>("arguments"); // @ stands for the test's folder
    QTest::addColumn<QString>("message");
    const QString invalid =
        QStringLiteral("Invalid ROM. Please select a Pokémon Red or Blue ROM. ");
#ifdef Q_OS_WIN
    // The system's own words, which differ between its versions.
    QFile none(QStringLiteral("missing.gb"));
    // Asks for the same failure in this process to learn the words. If a file of that name did
    // exist, the text would be empty and the row would fail.
    QString missing = none.open(QIODevice::ReadOnly) ? QString() : none.errorString();
    if (missing.endsWith(QLatin1Char('.')))
        missing.chop(1); // the cause stands inside a sentence
#else
    const QString missing = QStringLiteral("No such file or directory");
#endif
    QTest::newRow("missing file") << QStringList{QStringLiteral("--show"),
                                                 QStringLiteral("@missing.gb")}
                                  << QStringLiteral("Unable to open file \"@missing.gb\": ") +
                                         missing;
    QTest::newRow("a folder") << QStringList{QStringLiteral("--show"), QStringLiteral("@sub")}
                              << QStringLiteral("Unable to open file \"@sub\": Is a directory");
    // The length is 0x100 = 256 bytes, and the version letter is at 0x13C = 316, past the end of
    // the file.
    QTest::newRow("cut short") << QStringList{QStringLiteral("--show"), QStringLiteral("@short")}
                               << invalid + QStringLiteral("The file has 256 bytes, too few to "
                                                           "hold the version letter at 0x13C.");
    // 0x58 is the letter 'X', which failuresNameTheirCause() puts into this fixture.
    QTest::newRow("another letter")
        << QStringList{QStringLiteral("--show"), QStringLiteral("@other")}
        << invalid + QStringLiteral("Its byte at 0x13C is 0x58, where Pokémon Red has \"R\" and "
                                    "Pokémon Blue \"B\".");
    QTest::newRow("a cartridge without the code")
        << QStringList{QStringLiteral("--show"), QStringLiteral("@cartridge")}
        << invalid + QStringLiteral("It is a real cartridge, but its code does not say where its "
                                    "title screen data is.");
    // 0x1000 = 4096 bytes: the header is inside the file, but most of a cartridge's smallest size
    // of 32768 bytes is not. The length is blamed here, not the code.
    QTest::newRow("a cartridge cut short")
        << QStringList{QStringLiteral("--show"), QStringLiteral("@cut")}
        << invalid + QStringLiteral("It has a real cartridge's header, but the file has 4096 "
                                    "bytes, too few to hold the game's code (a cartridge has at "
                                    "least 32768).");
    // 3 << 30 = 3221225472 bytes, which is above 2147483647 = 2^31 - 1, the largest value of a
    // signed 32-bit number.
    QTest::newRow("3 GiB") << QStringList{QStringLiteral("--show"), QStringLiteral("@big")}
                           << QStringLiteral("Range check error: the file has 3221225472 bytes, "
                                             "and at most 2147483647 can be read");
}

void TestCommandLine::failuresNameTheirCause()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QString folder = m_dir->path() + QLatin1Char('/');
    for (QString& argument : arguments)
        argument.replace(QLatin1Char('@'), folder);
    // The program is given paths with '/', but its messages show them with the system's
    // separators, so the message's folder is converted and the arguments' is not.
    message.replace(QLatin1Char('@'), QDir::toNativeSeparators(folder));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    write(QStringLiteral("short"), Sized(0x100));
    write(QStringLiteral("other"), Lettered('X'));
    write(QStringLiteral("cartridge"), RomFixture::Cartridge());
    RomFixture cut = RomFixture::Cartridge();
    cut.size = 0x1000;
    write(QStringLiteral("cut"), cut);
    QFile big(m_dir->filePath(QStringLiteral("big")));
    // The file is made longer without writing its bytes. On file systems with sparse files it
    // takes almost no room.
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(3LL << 30));
    big.close();

    const Run run = Rotalyn(arguments);
    QCOMPARE(run.status, 1);
    // The whole text is compared here, up to the final line break. Besides the cause this shows
    // that no hint to --help follows a failure with status 1.
    QCOMPARE(run.err, QStringLiteral("rotalyn: ") + message + QLatin1Char('\n'));
    QVERIFY(run.out.isEmpty());
}

void TestCommandLine::namesInAnyScript()
{
    // Windows hands a program its arguments in a code page unless it asks for them whole.
    const QString file = write(QStringLiteral("Pokémon łódź ポケモン.gb"), RomFixture());
    // The path has Latin, Polish and Japanese letters, which no single old code page holds
    // together. The run succeeds only if the name arrives whole.
    Run run = Rotalyn({QStringLiteral("--set"), QStringLiteral("first=mew"), file});
    QCOMPARE(run.status, 0);
    // Both sides become quint8, so a signed char can't make equal bytes differ.
    QCOMPARE(quint8(ReadWholeFile(file)[StartSpeciesOffset]), quint8(MewByte));
    run = Rotalyn({QStringLiteral("--show"), file});
    QCOMPARE(run.status, 0);
    // The line breaks on both sides make this match the whole line and not a part of another one.
    QVERIFY(run.out.contains(QStringLiteral("\nfirst: Mew\n")));
}

void TestCommandLine::hardLinkedFileKeepsItsNames()
{
    const RomFixture rom;
    const QString file = write(QStringLiteral("a.gb"), rom);
    const QString other = m_dir->filePath(QStringLiteral("b.gb"));
    // Two names for one file. A save that wrote a new file and renamed it over a.gb would leave
    // b.gb with the old content.
    QVERIFY(HardLink(file, other));
    const Run run = Rotalyn({QStringLiteral("--set"), QStringLiteral("first=mew"), file});
    QCOMPARE(run.status, 0);
    // Both names show the save: the file was written, not replaced by a new one.
    QByteArray expected = rom.bytes();
    expected[StartSpeciesOffset] = char(MewByte);
    QCOMPARE(ReadWholeFile(file), expected);
    QCOMPARE(ReadWholeFile(other), expected);
}

void TestCommandLine::fileHeldOpenElsewhereIsLeftWhole()
{
#ifdef Q_OS_WIN
    // Another program holds the file open, letting others read and write but not delete it,
    // as most do: Windows then lets no new file take its place.
    const RomFixture rom;
    const QString file = write(QStringLiteral("a.gb"), rom);
    QFile holder(file);
    QVERIFY(holder.open(QIODevice::ReadOnly));
    const Run run = Rotalyn({QStringLiteral("--set"), QStringLiteral("first=mew"), file});
    // Closed before the checks, so that a check that fails does not leave the file open while its
    // folder is being deleted.
    holder.close();
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("rotalyn: Unable to create file")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("open in another program")), qPrintable(run.err));
    QCOMPARE(ReadWholeFile(file), rom.bytes());
    // Hidden files are listed too, so a temporary file left over from the refused save would show.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.gb"});
#else
    QSKIP("a file open in another program can be replaced here");
#endif
}

void TestCommandLine::readOnlyFileIsRefused()
{
#ifdef Q_OS_WIN
    const RomFixture rom;
    const QString file = write(QStringLiteral("a.gb"), rom);
    // Read permission alone sets the read-only attribute on Windows. The image can still be opened
    // and judged, and the save is what fails.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup |
                                            QFile::ReadOther));
    const Run run = Rotalyn({QStringLiteral("--set"), QStringLiteral("first=mew"), file});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("rotalyn: Unable to create file")),
             qPrintable(run.err));
    QCOMPARE(ReadWholeFile(file), rom.bytes());
    // Write permission is given back because Windows does not delete a read-only file, and the
    // test's folder has to be removed afterwards.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
#else
    QSKIP("the tests run as root here, which no mode stops; the fault tests cover it otherwise");
#endif
}

void TestCommandLine::fullDiskNamesTheCause()
{
#ifdef Q_OS_UNIX
    const RomFixture rom;
    const QString file = write(QStringLiteral("a.gb"), rom);
    // No file may grow past half the image, as on a disk that runs full.
    const Run run = Rotalyn({QStringLiteral("--set"), QStringLiteral("first=mew"), file}, {}, [] {
        // Going past the limit sends SIGXFSZ, which ends a process by default. Ignored, it lets
        // the write fail with an error the program can report. An ignored signal stays ignored
        // when the program is executed.
        std::signal(SIGXFSZ, SIG_IGN);
        // 0x4000 = 16384 bytes, as the soft and the hard limit. It holds for each file the process
        // writes and not for the sum of them.
        const rlimit limit{0x4000, 0x4000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, QStringLiteral("rotalyn: Stream write error: File too large\n"));
    // The write broke off partway, yet the image must be whole and unchanged, and no partial file
    // may remain beside it.
    QCOMPARE(ReadWholeFile(file), rom.bytes());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.gb"});
#else
    QSKIP("file size limits are POSIX");
#endif
}

void TestCommandLine::nothingToChangeWritesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");
    // A save that changes nothing is done; a patch that changes nothing is no patch, and a
    // script must not take an empty or older output for this run's.
    const QString nothing = QStringLiteral(
        "Nothing to change: the file already holds these choices, so nothing was written.\n");
    const QString noPatch = QStringLiteral("rotalyn: Nothing to change: the file already holds "
                                           "these choices, so no patch was made.\n");
    // The first species of the default fixture is Bulbasaur already. The rows below do the same
    // with entries 1, 2 and 3, by name or by byte (0xB1 is Squirtle's).
    QTest::newRow("save") << QStringList{QStringLiteral("--set"), QStringLiteral("first=Bulbasaur")}
                          << 0 << nothing << QString();
    QTest::newRow("patch file") << QStringList{QStringLiteral("--set"),
                                               QStringLiteral("1=Charmander"),
                                               QStringLiteral("--patch"), QStringLiteral("@p.ips")}
                                << 1 << QString() << noPatch;
    QTest::newRow("BPS patch file")
        << QStringList{QStringLiteral("--set"), QStringLiteral("3=Pikachu"),
                       QStringLiteral("--patch"), QStringLiteral("@p.BPS")}
        << 1 << QString() << noPatch;
    QTest::newRow("patch on standard output")
        << QStringList{QStringLiteral("--set"), QStringLiteral("2=0xB1"), QStringLiteral("--patch"),
                       QStringLiteral("-")}
        << 1 << QString() << noPatch;
    QTest::newRow("BPS patch on standard output")
        << QStringList{QStringLiteral("--set"), QStringLiteral("2=0xB1"), QStringLiteral("--patch"),
                       QStringLiteral("-"), QStringLiteral("--patch-format=bps")}
        << 1 << QString() << noPatch;
    // The target exists before the run. The status of 1 is what tells a script that the file there
    // is not this run's patch.
    QTest::newRow("patch over an older patch")
        << QStringList{QStringLiteral("--set"), QStringLiteral("1=Charmander"),
                       QStringLiteral("--patch"), QStringLiteral("@older.ips")}
        << 1 << QString() << noPatch;
    // The preview has to be left out along with the patch: neither p.ips nor t.png may appear.
    QTest::newRow("patch with a preview")
        << QStringList{QStringLiteral("--set"),     QStringLiteral("2=0xB1"),
                       QStringLiteral("--patch"),   QStringLiteral("@p.ips"),
                       QStringLiteral("--preview"), QStringLiteral("@t.png")}
        << 1 << QString() << noPatch;
}

void TestCommandLine::nothingToChangeWritesNothing()
{
#ifdef Q_OS_UNIX
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, error);
    const QString file = write(QStringLiteral("a.gb"), RomFixture());
    // A patch of an earlier run, which is left as it is; the status tells it is not this run's.
    const QByteArray older("PATCH\0\0\0\0\1\1EOF", 13);
    {
        // The inner block closes the file before the program runs, so its bytes are on disk by
        // then and not in a buffer.
        QFile olderFile(m_dir->filePath(QStringLiteral("older.ips")));
        QVERIFY(olderFile.open(QIODevice::WriteOnly) && olderFile.write(older) == older.size());
    }
    for (QString& argument : arguments)
        argument.replace(QLatin1Char('@'), m_dir->path() + QLatin1Char('/'));
    const FileIdentity before = IdentityOf(file);
    QTest::qSleep(20); // a rewrite would show in the modification time

    // The image goes last, after the options of the row.
    const Run run = Rotalyn(arguments << file);
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, output);
    QCOMPARE(run.err, error);
    // The bytes alone could not tell "not written" from "written with the same content", but the
    // inode and the modification time can.
    QVERIFY(IdentityOf(file) == before);
    // Besides the image just the older patch may be there: no new patch, no preview and no
    // temporary file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"a.gb", "older.ips"}));
    QCOMPARE(ReadWholeFile(m_dir->filePath(QStringLiteral("older.ips"))), older);
#else
    QSKIP("inodes are POSIX");
#endif
}

void TestCommandLine::messagesInTheUsersLanguage_data()
{
#ifdef Q_OS_WIN
    // A skip in the data function skips the whole test, so no row runs on Windows.
    QSKIP("Windows names the language in the user's settings, not in the environment");
#endif
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("show") << QStringList{QStringLiteral("--show"), QStringLiteral("red.gb")} << 0;
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0;
    QTest::newRow("saved") << QStringList{QStringLiteral("--set"), QStringLiteral("first=Mew"),
                                          QStringLiteral("red.gb")}
                           << 0;
    QTest::newRow("no species")
        << QStringList{QStringLiteral("--set"), QStringLiteral("1=Nope"), QStringLiteral("red.gb")}
        << 2;
    // This message comes from Qt's option parser and not from the program's own texts, and it has
    // to be translated all the same.
    QTest::newRow("Qt's unknown option")
        << QStringList{QStringLiteral("--bogus"), QStringLiteral("red.gb")} << 2;
    QTest::newRow("no game") << QStringList{QStringLiteral("--show"), QStringLiteral("notes.gb")}
                             << 1;
    // Choosing what the image already holds gives the message that no patch was made, with status
    // 1.
    QTest::newRow("nothing to patch")
        << QStringList{QStringLiteral("--set"), QStringLiteral("first=Bulbasaur"),
                       QStringLiteral("--patch"), QStringLiteral("out.ips"),
                       QStringLiteral("red.gb")}
        << 1;
}

// Messages follow the user's language; what scripts read does not: the statuses, --show, and
// every word where the C locale is asked for.
void TestCommandLine::messagesInTheUsersLanguage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    // Runs the row's arguments with the given language settings. The test calls it three times and
    // compares the results, so the three runs may differ in nothing else.
    const auto run = [&](const QStringList& settings) {
        // Each run starts from the same files.
        QFile::remove(m_dir->filePath(QStringLiteral("out.ips")));
        // The row that saves changes red.gb. Without a new copy the second run would find nothing
        // to change and print another message.
        write(QStringLiteral("red.gb"), RomFixture());
        QFile notes(m_dir->filePath(QStringLiteral("notes.gb")));
        // 0x8000 bytes of 'x' have the size of a small cartridge, but 0x78 where the version
        // letter belongs, so the image is refused for its content and not for its length.
        if (!notes.open(QIODevice::WriteOnly) || notes.write(QByteArray(0x8000, 'x')) != 0x8000)
            qFatal("cannot write fixture");
        notes.close();
        QStringList inFolder;
        // File arguments are told by their ending and moved into the test's folder. Options and
        // choices such as "first=Mew" pass as they are.
        for (const QString& argument : arguments)
            inFolder << (argument.endsWith(QLatin1String(".gb")) ||
                                 argument.endsWith(QLatin1String(".ips"))
                             ? m_dir->filePath(argument)
                             : argument);
        return Rotalyn(inFolder, {}, {}, settings);
    };
    const Run english = run({});
    // LANG has to name a real locale as well, because LANGUAGE is not used while the locale is C.
    // The language "qps" marks each translated text with ⟦.
    const Run pseudo = run({QStringLiteral("LANG=en_US.UTF-8"), QStringLiteral("LANGUAGE=qps")});
    // LC_ALL outranks the other two, so this run must be in English in spite of the French LANG
    // and the LANGUAGE that are also set.
    const Run inC = run({QStringLiteral("LC_ALL=C"), QStringLiteral("LANG=fr_FR.UTF-8"),
                         QStringLiteral("LANGUAGE=qps")});
    QCOMPARE(english.status, status);
    QCOMPARE(pseudo.status, status);
    QCOMPARE(inC.status, status);
    QCOMPARE(inC.out, english.out);
    QCOMPARE(inC.err, english.err);
    // What --show prints is meant for scripts and stays the same in any language. Its errors are
    // still translated and are checked below.
    if (arguments.first() == QLatin1String("--show"))
        QCOMPARE(pseudo.out, english.out);

    // Every message, and every line of the help that is not an option's name or a line's
    // continuation, is the catalogue's.
    QStringList lines = pseudo.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (arguments.first() == QLatin1String("--help")) {
        // The headings, the description's start and each option's and argument's line.
        const QStringList help = pseudo.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The first two lines that are not empty. The loop below then adds headings, which end in
        // ':', and the lines of options and of FILE.
        lines << help.mid(0, 2);
        for (const QString& line : help) {
            if (line.endsWith(QLatin1Char(':')) || line.startsWith(QLatin1String("  -")) ||
                line.startsWith(QLatin1String("  FILE")))
                lines << line;
        }
        // Makes sure that the filter above found something. If the layout of the help changed, the
        // loop at the end could otherwise pass without checking a line.
        QVERIFY(lines.size() > 12);
    } else if (arguments.first() != QLatin1String("--show")) {
        lines += pseudo.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A row that saves writes to standard output and one that fails to standard error. One of
        // the two must have given a message.
        QVERIFY(!lines.isEmpty());
    }
    // A line without ⟦ was put out without passing through the catalogue. For a successful --show
    // there are no lines here, as its output was already compared above.
    for (const QString& line : std::as_const(lines))
        QVERIFY2(line.contains(QStringLiteral("⟦")), qPrintable(line));
}

void TestCommandLine::listSpecies()
{
    const Run run = Rotalyn({QStringLiteral("--list-species")});
    QCOMPARE(run.status, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), SpeciesCount);
    QCOMPARE(lines.constFirst(), QStringLiteral("0x99 Bulbasaur"));
    // The list is in the order of the display index, which counts from 0: index 121 is the 122nd
    // line.
    QCOMPARE(lines[121], QStringLiteral("0x2A Mr. Mime"));
    // Each line's byte and name, given back, name its species.
    for (DisplayIndex index = 0; index < SpeciesCount; ++index) {
        // A line such as "0x2A Mr. Mime" is split at its first space alone. The name keeps its own
        // space, and both parts have to lead back to index 121.
        const QString& line = lines[index];
        QCOMPARE(FindSpeciesByName((line.section(QLatin1Char(' '), 0, 0)).toStdString()), index);
        QCOMPARE(FindSpeciesByName((line.section(QLatin1Char(' '), 1)).toStdString()), index);
    }
}

void TestCommandLine::namesOfTheImage()
{
    // Each species gets an invented name, so a name printed by the program can be traced to the
    // image's table or to the usual names.
    NameTable table = NameTable::MadeUp();
    table.names[0] = QStringLiteral("MEW"); // Bulbasaur, by the usual names' Mew
    const RomFixture rom = RomFixture().withNameTable(table);
    const QString file = write(QStringLiteral("a.gb"), rom);

    const Run show = Rotalyn({QStringLiteral("--show"), file});
    QCOMPARE(show.status, 0);
    // The image stores "MEW" in capitals and the program shows it as "Mew". The first species is
    // still the byte 0x99, which the usual names call Bulbasaur.
    QVERIFY2(show.out.contains(QStringLiteral("\nfirst: Mew\n1: Zocha3\n2: Zosqu6\n")),
             qPrintable(show.out));
    QVERIFY(show.out.contains(QStringLiteral("\n7: Zomr.121\n")));

    const Run list = Rotalyn({QStringLiteral("--list-species"), file});
    QCOMPARE(list.status, 0);
    const QStringList lines = list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), SpeciesCount);
    QCOMPARE(lines[0], QStringLiteral("0x99 Mew"));
    QCOMPARE(lines[3], QStringLiteral("0xB0 Zocha3"));
    // Index 150 is the species usually called Mew. In this image it goes by another name, so "Mew"
    // appears in the list once, for index 0.
    QCOMPARE(lines[150], QStringLiteral("0x15 Zomew150"));
    QVERIFY(list.err.isEmpty());

    // Either name set; the image's name where the two name different species.
    const Run set =
        Rotalyn({QStringLiteral("--set"), QStringLiteral("1=zocha3"), QStringLiteral("--set"),
                 QStringLiteral("2=Pikachu"), QStringLiteral("--set"), QStringLiteral("3=MEW"),
                 QStringLiteral("--set"), QStringLiteral("4=Zomew 150"), file});
    QCOMPARE(set.status, 0);
    // The run succeeds, and the note about the double meaning goes to standard error. It gives
    // both bytes so that the user can choose the other one.
    QCOMPARE(set.err, QStringLiteral("rotalyn: 'MEW' is this image's name of the byte 0x99 and "
                                     "the usual name of the byte 0x15 (Zomew150 in this image); "
                                     "0x99 is set. Give the byte to set the other.\n"));
    QByteArray expected = rom.bytes();
    expected[RotationListOffset] = char(0xB0);
    expected[RotationListOffset + 1] = char(0x54);
    // "MEW" was taken as the image's name, so 0x99 is set and not 0x15, the byte usually called
    // Mew.
    expected[RotationListOffset + 2] = char(0x99);
    expected[RotationListOffset + 3] = char(0x15);
    QCOMPARE(ReadWholeFile(file), expected);

    // "Zocha" is the beginning of "Zocha3", and a beginning is not enough. The hint mentions FILE
    // in this case, because the plain list would show names other than the image's.
    const Run unknown = Rotalyn({QStringLiteral("--set"), QStringLiteral("1=Zocha"), file});
    QCOMPARE(unknown.status, 2);
    QVERIFY2(unknown.err.startsWith(QStringLiteral("rotalyn: 'Zocha' names no species. 'rotalyn "
                                                   "--list-species FILE' lists the names.")),
             qPrintable(unknown.err));
    // Still the result of the save before: the refused run wrote nothing.
    QCOMPARE(ReadWholeFile(file), expected);

    // The uniform rotation list is told by the image's names.
    QStringList uniform;
    // Given as bytes, the choices carry no name, so the name in the refusal must come from the
    // image's table.
    for (int k = 1; k <= EditedRotationEntries; ++k)
        uniform << QStringLiteral("--set") << QStringLiteral("%1=0x85").arg(k);
    RomFixture kept = rom;
    kept.kept = 0x85;
    // A second file is used, because a.gb has been changed above and its 16th entry is not 0x85.
    const Run refused = Rotalyn(uniform << write(QStringLiteral("b.gb"), kept));
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("would then be Zomag128")),
             qPrintable(refused.err));
}

void TestCommandLine::unwritableOutputFails_data()
{
    // The rows cover text and binary output. "@" stands for the test's folder, as in the other
    // tables.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("--show") << QStringList{QStringLiteral("--show"), QStringLiteral("@a.gb")};
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")};
    QTest::newRow("--list-species") << QStringList{QStringLiteral("--list-species")};
    QTest::newRow("--patch -") << QStringList{QStringLiteral("--set"), QStringLiteral("first=mew"),
                                              QStringLiteral("--patch"), QStringLiteral("-"),
                                              QStringLiteral("@a.gb")};
}

void TestCommandLine::unwritableOutputFails()
{
    QFETCH(QStringList, arguments);
    // Linux's /dev/full accepts being opened and refuses each write as if the disk were full.
    // Systems without it skip the test.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("no device that is always full");
    write(QStringLiteral("a.gb"), RomFixture());
    for (QString& argument : arguments)
        argument.replace(QLatin1Char('@'), m_dir->path() + QLatin1Char('/'));
    // Short output can sit in a buffer until the program ends, where an error is easily lost.
    // Status 1 is reached only if the program notices the failure of that last write as well.
    const Run run = Rotalyn(arguments, QStringLiteral("/dev/full"));
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err,
             QStringLiteral("rotalyn: Unable to write to standard output: No space left on "
                            "device\n"));
    QCOMPARE(ReadWholeFile(m_dir->filePath(QStringLiteral("a.gb"))), RomFixture().bytes());
}

void TestCommandLine::windowWithoutDisplayExplains()
{
#ifdef Q_OS_WIN
    QSKIP("a window always has a display here");
#endif
    const QString file = write(QStringLiteral("a.gb"), RomFixture());
    // No option of the command line is given, so this asks for the window. Rotalyn() has taken the
    // display variables away, and on Linux nothing can open.
    const Run run = Rotalyn({file});
    QCOMPARE(run.status, 1); // a crash or an abort would give -1
    QVERIFY2(run.err.startsWith(QStringLiteral("rotalyn: The window cannot open: no display was "
                                               "found")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("--show, --set, --randomise, --patch, --preview and "
                                             "--list-species need no display")),
             qPrintable(run.err));
    // The word comes from Qt's own text for a platform plugin that can't be loaded. It would
    // mislead a user whose only problem is a missing display.
    QVERIFY(!run.err.contains(QStringLiteral("Reinstalling")));
    QCOMPARE(ReadWholeFile(file), RomFixture().bytes());
}

void TestCommandLine::manualExampleIsARealRun()
{
    // The manual page's --show example is what the program prints for the default fixture.
    QFile page(QStringLiteral(ROTALYN_SOURCE_DIR "/resources/platform/linux/rotalyn.1"));
    // The page is read from the source folder, not from an installed copy, so a change to the
    // program's output and to the page are compared at once.
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    // The example is the block between ".nf" and ".fi" whose first line starts with "game:". The
    // search for the end begins at that block, as other blocks may end earlier.
    const qsizetype from = text.indexOf(QStringLiteral(".nf\ngame:"));
    const qsizetype to = text.indexOf(QStringLiteral("\n.fi"), from);
    QVERIFY(from >= 0 && to > from);
    // The 4 skips ".nf" and its line break. The line break before ".fi" is not part of the example
    // either.
    QStringList example = text.mid(from + 4, to - from - 4).split(QLatin1Char('\n'));
    // Lines of "..." mark output that the page leaves out, so they have no counterpart in the
    // program's output.
    example.removeAll(QStringLiteral("\\&..."));
    RomFixture rom;
    rom.kept = 0x85;
    const Run run = Rotalyn({QStringLiteral("--show"), write(QStringLiteral("a.gb"), rom)});
    QCOMPARE(run.status, 0);
    const QStringList printed = run.out.split(QLatin1Char('\n'));
    // Each line is copied because the escapes of the manual page are replaced in it: \('e is é and
    // \- is a plain hyphen. Lines are then looked up one by one, without comparing their order.
    for (QString line : std::as_const(example)) {
        line.replace(QStringLiteral("\\('e"), QStringLiteral("é"))
            .replace(QStringLiteral("\\-"), QStringLiteral("-"));
        QVERIFY2(printed.contains(line), qPrintable(line));
    }
}

void TestCommandLine::previewWritesTheTitleScreen()
{
    if (!Preview::InThisBuild())
        QSKIP("built without the title-screen preview");
    const QString image = m_dir->filePath(QStringLiteral("test.gb"));
    QFile file(image);
    // The image is a small program that draws its first species as bars, so the test can read from
    // the picture which byte the preview ran with.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(GameBoyProgram().bytes()) > 0);
    file.close();
    // Reads the bars back as a byte: eight bars from left to right, the highest bit first, black
    // for 1. The sample points grow with the scale. 0x15 is 00010101, so the 4th, 6th and 8th bars
    // are black.
    const auto bars = [](const QImage& picture, int scale) {
        int byte = 0;
        for (int bit = 0; bit < 8; ++bit)
            byte = byte << 1 | (picture.pixel((bit * GameBoyProgram::BarWidth + 4) * scale,
                                              70 * scale) == qRgb(0, 0, 0));
        return byte;
    };

    // The choices are shown, not saved.
    const QString mew = m_dir->filePath(QStringLiteral("mew.png"));
    Run run = Rotalyn({QStringLiteral("--set"), QStringLiteral("first=mew"),
                       QStringLiteral("--preview"), mew, image});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out,
             QStringLiteral("Title screen written to %1.\n").arg(QDir::toNativeSeparators(mew)));
    QImage picture(mew);
    QCOMPARE(picture.size(), QSize(160, 144));
    QCOMPARE(bars(picture, 1), 0x15);
    // Without --save the preview works on a changed copy, and the image on disk keeps its own
    // species.
    QCOMPARE(ReadWholeFile(image), GameBoyProgram().bytes());

    const QString pikachu = m_dir->filePath(QStringLiteral("pikachu.png"));
    run = Rotalyn({QStringLiteral("--set"), QStringLiteral("first=pikachu"),
                   QStringLiteral("--preview"), pikachu, QStringLiteral("--scale"),
                   QStringLiteral("3"), image});
    QCOMPARE(run.status, 0);
    picture = QImage(pikachu);
    // Three times the screen's 160 by 144 pixels. The bars are read at three times the
    // coordinates.
    QCOMPARE(picture.size(), QSize(480, 432));
    QCOMPARE(bars(picture, 3), 0x54);

    // --save writes the image as well.
    run = Rotalyn({QStringLiteral("--set"), QStringLiteral("first=pikachu"),
                   QStringLiteral("--preview"), QStringLiteral("-"), QStringLiteral("--save"),
                   image});
    QCOMPARE(run.status, 0);
    // The picture is decoded from the raw bytes. It must be alone on standard output, so the
    // message about the save is looked for on standard error below.
    QVERIFY(QImage::fromData(run.rawOut, "PNG").size() == QSize(160, 144));
    // The species is the byte after the one at which the load instruction starts.
    QCOMPARE(quint8(ReadWholeFile(image)[GameBoyProgram::FirstSpeciesLoad + 1]), quint8(0x54));
    QVERIFY(run.err.contains(ToQt(Texts::SavedSuccessfully())));

    // A title screen that never comes: said, and nothing written.
    GameBoyProgram stuck;
    stuck.reachesTitle = false;
    // Opening for writing empties the file first, so the image saved above is fully replaced by
    // the one that never reaches its title screen.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(stuck.bytes()) > 0);
    file.close();
    const QString none = m_dir->filePath(QStringLiteral("none.png"));
    run = Rotalyn({QStringLiteral("--set"), QStringLiteral("first=mew"),
                   QStringLiteral("--preview"), none, QStringLiteral("--save"), image});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("rotalyn: The title screen did not appear")),
             qPrintable(run.err));
    // The picture is missing and the image unchanged although --save was given: a preview that
    // fails stops the save as well.
    QVERIFY(!QFileInfo::exists(none));
    QCOMPARE(ReadWholeFile(image), stuck.bytes());

    // A hand-made image too short to hold the first species is told so.
    const QString small = write(QStringLiteral("small.gb"), Sized(0x1000));
    run = Rotalyn({QStringLiteral("--preview"), none, small});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, QStringLiteral("rotalyn: The file has 4096 bytes, too few to hold its first "
                                     "species at 0x4399, so its title screen cannot be found.\n"));
    QVERIFY(!QFileInfo::exists(none));
}

void TestCommandLine::writesAreJudgedBeforeTheFirst()
{
#ifdef Q_OS_UNIX
    if (!Preview::InThisBuild())
        QSKIP("built without the title-screen preview");
    GameBoyProgram program;
    // 1 MiB, far more than the file size limit of 0x4000 used below, while the small picture stays
    // under that limit. This is how one write can succeed and the next one fail.
    program.size = 0x100000;
    const QByteArray bytes = program.bytes();
    const QString image = m_dir->filePath(QStringLiteral("test.gb"));
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    const QString picture = m_dir->filePath(QStringLiteral("pv.png"));
    const QStringList arguments{QStringLiteral("--set"),     QStringLiteral("first=pikachu"),
                                QStringLiteral("--preview"), picture,
                                QStringLiteral("--save"),    image};

    // A picture that cannot be made: the image is not saved.
    QStringList missing = arguments;
    // Index 3 is the value of --preview in the list above. The folder "none" does not exist, so
    // the picture can't be created.
    missing[3] = m_dir->filePath(QStringLiteral("none/pv.png"));
    Run run = Rotalyn(missing);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("No such file or directory")), qPrintable(run.err));
    QCOMPARE(ReadWholeFile(image), bytes);

    // An image this user may not write: the picture is not written either.
    if (::getuid() == 0) {
        // Only root can become another user, so this part needs root. The folder is opened to
        // others first: it must be the image's permissions that stop the run, not the way into the
        // folder.
        QVERIFY(QFile::setPermissions(m_dir->path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther | QFileDevice::ExeOther));
        run = Rotalyn(arguments, {}, [] {
            const passwd* nobody = ::getpwnam("nobody");
            // The group is changed before the user, because after setuid() the process no longer
            // has the right to call setgid().
            if (!nobody || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
                std::_Exit(99);
        });
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Unable to create file")) &&
                     run.err.contains(QStringLiteral("Permission denied")),
                 qPrintable(run.err));
        // The picture could have been written in this folder. It is missing because the program
        // finds out that the image can't be written before it writes anything.
        QVERIFY(!QFileInfo::exists(picture));
        QCOMPARE(ReadWholeFile(image), bytes);
    }

    // A write that fails after another succeeded names what was written.
    run = Rotalyn(arguments, {}, [] {
        // The same limit as in fullDiskNamesTheCause(). Here the picture is written first and
        // fits, and then the image of 1 MiB breaks off.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{0x4000, 0x4000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("File too large")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("Written before this failure: %1.").arg(picture)),
             qPrintable(run.err));
    // The picture named in the message is complete and stays, while the image keeps its old
    // content.
    QVERIFY(QImage(picture).size() == QSize(160, 144));
    QCOMPARE(ReadWholeFile(image), bytes);

    // A picture on a closed standard output fails, and saves nothing.
    run =
        Rotalyn({QStringLiteral("--set"), QStringLiteral("first=pikachu"),
                 QStringLiteral("--preview"), QStringLiteral("-"), QStringLiteral("--save"), image},
                {}, [] { ::close(STDOUT_FILENO); });
    // Standard output is closed before the program starts, so the picture can't be delivered. The
    // image must not be saved then, even though --save was given.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("rotalyn: Unable to write to standard output")),
             qPrintable(run.err));
    QCOMPARE(ReadWholeFile(image), bytes);
#else
    QSKIP("needs POSIX processes");
#endif
}

void TestCommandLine::optionChoiceIsSetInBothLoads()
{
    // Two loads hold a first species: the default one at 0x4395 with 0xB0 (Charmander), and the
    // option's at 0x4399 with 0x15 (Mew).
    const RomFixture rom = RomFixture().withTitleCode().withOptionChoice(0xB0, 0x15);
    QByteArray expected = rom.bytes();
    // 0x54 is Pikachu. A single "first=" has to change both places, or the title screen would
    // still depend on the option.
    expected[0x4395] = char(0x54);
    expected[0x4399] = char(0x54);
    const QString file = write(QStringLiteral("a.gb"), rom);

    const Run patch = Rotalyn({QStringLiteral("--set"), QStringLiteral("first=pikachu"),
                               QStringLiteral("--patch"), QStringLiteral("-"), file});
    QCOMPARE(patch.status, 0);
    // The patch must carry both bytes, just as the save below does.
    QCOMPARE(ApplyIps(rom.bytes(), patch.rawOut), expected);

    const Run save = Rotalyn({QStringLiteral("--set"), QStringLiteral("first=pikachu"), file});
    QCOMPARE(save.status, 0);
    QCOMPARE(ReadWholeFile(file), expected);

    // The species the default load already holds is set in the option's load too.
    QVERIFY(rom.writeTo(file));
    // Charmander is in the default load already, but the option's load still holds Pikachu's place
    // in the image as Mew. This is a real change, so the run must report a save and not "Nothing
    // to change".
    const Run same = Rotalyn({QStringLiteral("--set"), QStringLiteral("first=charmander"), file});
    QCOMPARE(same.status, 0);
    QCOMPARE(same.out, ToQt(Texts::SavedSuccessfully()) + QLatin1Char('\n'));
    expected = rom.bytes();
    // 0x4395 had 0xB0 from the start, so 0x4399 is the one byte that differs.
    expected[0x4399] = char(0xB0);
    QCOMPARE(ReadWholeFile(file), expected);
}

void TestCommandLine::previewRefusesMoreThanACartridgeHolds_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("the preview alone") << false;
    QTest::newRow("with --save") << true;
}

void TestCommandLine::previewRefusesMoreThanACartridgeHolds()
{
    QFETCH(bool, save);
    // A sparse file one byte past 8 MiB, refused before it is read: nothing written.
    const QString file = write(QStringLiteral("large.gb"), RomFixture());
    // 8 * 1024 * 1024 + 1 = 8388609, the number the message has to give. One byte less would be
    // exactly 8 MiB.
    QVERIFY(QFile::resize(file, 8 * 1024 * 1024 + 1));
    const QString png = m_dir->filePath(QStringLiteral("large.png"));
    QStringList arguments{QStringLiteral("--set"), QStringLiteral("first=mew"),
                          QStringLiteral("--preview"), png, file};
    // Index 4 is the place of the file, so --save goes in between the picture's name and the file.
    if (save)
        arguments.insert(4, QStringLiteral("--save"));
    const Run run = Rotalyn(arguments);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, QStringLiteral("rotalyn: %1\n").arg(ToQt(Texts::TooLargeToPreview(8388609))));
    QVERIFY(!QFileInfo::exists(png));
    QByteArray expected = RomFixture().bytes();
    // Bytes added by the resize read as zeros, so the expected content is the fixture filled up
    // with zeros to the new length.
    expected.append(QByteArray(8 * 1024 * 1024 + 1 - expected.size(), '\0'));
    QCOMPARE(ReadWholeFile(file), expected);
}

void TestCommandLine::windowOrCommandLine_data()
{
    // Tests the choice between window and command line by direct calls, without a process. The
    // last column is the file that the window would open, empty if there is none.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("headless");
    QTest::addColumn<QString>("file");
    QTest::newRow("nothing") << QStringList{} << false << QString();
    QTest::newRow("a file") << QStringList{QStringLiteral("a.gb")} << false << "a.gb";
    // Options of Qt alone still mean the window. "offscreen" is the value of -platform and must
    // not be taken for the file.
    QTest::newRow("Qt's options") << QStringList{QStringLiteral("-platform"),
                                                 QStringLiteral("offscreen"),
                                                 QStringLiteral("-style=fusion"),
                                                 QStringLiteral("-reverse"), QStringLiteral("a.gb")}
                                  << false << "a.gb";
    // The window opens one file, so two of them are left to the command line. An unknown option
    // goes there as well, where it can be reported as an error.
    QTest::newRow("two files") << QStringList{QStringLiteral("a.gb"), QStringLiteral("b.gb")}
                               << true << QString();
    QTest::newRow("ours") << QStringList{QStringLiteral("--show"), QStringLiteral("a.gb")} << true
                          << QString();
    QTest::newRow("unknown") << QStringList{QStringLiteral("-x")} << true << QString();
}

void TestCommandLine::windowOrCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, headless);
    QFETCH(QString, file);
    // Both functions expect the full argument list, with the program's name first.
    arguments.prepend(QStringLiteral("rotalyn"));
    QCOMPARE(WantsCommandLine(arguments), headless);
    QCOMPARE(WindowFile(arguments), file);
}

void TestCommandLine::fileArgumentOpensInTheWindow()
{
    const QString file = write(QStringLiteral("blue.gb"), [] {
        RomFixture blue;
        blue.version = 'B';
        return blue;
    }());
    QString panel;
    QString first;
    // argv needs characters that can be written to, which a string literal does not offer. The
    // array, argv and argc all live until RunProgram() has returned, as QApplication keeps
    // referring to them.
    QByteArray name("rotalyn");
    char* argv[] = {name.data(), nullptr};
    int argc = 1;
    // This test runs the window in its own process, so Rotalyn()'s environment does not apply. The
    // platform has to be set before QApplication is created.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int status = RunProgram(
        argc, argv,
        [&](QApplication& app) {
            // A timer of 0 ms fires once the event loop runs, by which time the window exists. The
            // labels are read there, because the widgets are gone when RunProgram() returns.
            QTimer::singleShot(0, &app, [&] {
                // Widgets are found by their object names, so renaming one in the window leaves
                // the texts empty and makes the comparisons below fail.
                for (QWidget* window : QApplication::topLevelWidgets()) {
                    if (auto* label = window->findChild<QLabel*>(QStringLiteral("StatusPanel1")))
                        panel = label->text();
                    if (auto* start = window->findChild<QComboBox*>(QStringLiteral("cmbPokeStart")))
                        first = start->currentText();
                }
                // Ends the event loop. Without it RunProgram() would not return and the test would
                // hang.
                app.quit();
            });
        },
        file);
    QCOMPARE(status, 0);
    // The fixture's version letter is 'B', so this text shows that the given file was really
    // loaded into the window.
    QCOMPARE(panel, QStringLiteral("Pokémon Blue"));
    QCOMPARE(first, QStringLiteral("Bulbasaur"));
}

// This main function creates no application object. RunProgram() makes its own in the test above,
// and Qt allows just one at a time.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
