// The program as a script runs it: a process with no display.
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "application.h"
#include "commandline.h"
#include "randomdraw.h"
#include "romfixture.h"

namespace
{

struct Run {
    int status = -1;
    QString out;
    QString err;
};

Run Rotalyn(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ROTALYN_PROGRAM), arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Applies an IPS patch by the format's common rules.
QByteArray ApplyIps(QByteArray target, const QByteArray& patch)
{
    if (!patch.startsWith("PATCH"))
        return {};
    qsizetype at = 5;
    auto byte = [&](qsizetype i) { return qsizetype(quint8(patch[i])); };
    while (at + 3 <= patch.size() && patch.mid(at, 3) != "EOF") {
        const qsizetype offset = byte(at) << 16 | byte(at + 1) << 8 | byte(at + 2);
        const qsizetype size = byte(at + 3) << 8 | byte(at + 4);
        at += 5;
        if (size == 0) { // a run: two bytes of length, one of value
            const qsizetype run = byte(at) << 8 | byte(at + 1);
            target.replace(offset, run, QByteArray(run, patch[at + 2]));
            at += 3;
        } else {
            target.replace(offset, size, patch.mid(at, size));
            at += size;
        }
    }
    return patch.mid(at) == "EOF" ? target : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(RomFixture)

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void versionAndHelpNeedNoDisplay();
    void show_data();
    void show();
    void setByNameAndByte();
    void randomiseIsTheWindowsFirstPress();
    void uniformRotationNeedsForce();
    void errors_data();
    void errors();
    void patchHoldsExactlyTheSave();
    void windowOrCommandLine_data();
    void windowOrCommandLine();
    void fileArgumentOpensInTheWindow();

private:
    QString write(const QString& name, const RomFixture& rom)
    {
        const QString file = m_dir->filePath(name);
        if (!rom.writeTo(file))
            qFatal("cannot write fixture");
        return file;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCommandLine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestCommandLine::versionAndHelpNeedNoDisplay()
{
    for (const char* option : {"--version", "-v"}) {
        const Run run = Rotalyn({QString::fromLatin1(option)});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QStringLiteral("rotalyn 1.1.0\n"));
    }
    const Run help = Rotalyn({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    for (const char* option : {"--show", "--set", "--randomise", "--patch", "--force"})
        QVERIFY2(help.out.contains(QString::fromLatin1(option)), qPrintable(help.out));
}

void TestCommandLine::show_data()
{
    QTest::addColumn<RomFixture>("rom");
    QTest::addColumn<QString>("expected");
    const QString entries = QStringLiteral(
        "first: Bulbasaur\n1: Charmander\n2: Squirtle\n3: Pikachu\n4: Mew\n5: Mewtwo\n"
        "6: Rhydon\n7: Mr. Mime\n8: Farfetch'd\n9: Nidoran (f)\n10: Nidoran (m)\n"
        "11: Victreebel\n12: Magikarp\n13: Gyarados\n14: Lapras\n15: Ditto\n");
    RomFixture red;
    red.kept = 0x85;
    QTest::newRow("Red") << red
                         << QStringLiteral("game: Pokémon Red\nlayout: usual\nfirst-at: 0x4399\n"
                                           "rotation-at: 0x4588\n") +
                                entries + QStringLiteral("16: Magikarp (kept)\n");
    RomFixture blue = red;
    blue.version = 'B';
    blue.start = 0xFF;
    blue.rotation[0] = 0x00;
    blue.kept = 0x1F;
    QTest::newRow("Blue, bytes of no species")
        << blue
        << QStringLiteral("game: Pokémon Blue\nlayout: usual\nfirst-at: 0x4399\n"
                          "rotation-at: 0x4588\nfirst: 0xFF\n1: 0x00\n") +
               entries.section(QLatin1Char('\n'), 2) + QStringLiteral("16: 0x1F (kept)\n");
    RomFixture moved = red;
    moved.headerChecksum = true;
    moved.planted = {{0x44A0, RomFixture::PickRoutine(0x4590)}};
    QTest::newRow("moved, no first species")
        << moved
        << QStringLiteral("game: Pokémon Red\nlayout: code\nfirst-at: "
                          "unknown\nrotation-at: 0x4590\nfirst: unknown\n");
}

void TestCommandLine::show()
{
    QFETCH(RomFixture, rom);
    QFETCH(QString, expected);
    const QString file = write(QStringLiteral("a.gb"), rom);
    const Run run = Rotalyn({QStringLiteral("--show"), file});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.startsWith(expected), qPrintable(run.out));
    QCOMPARE(run.out.count(QLatin1Char('\n')), 21);
    QCOMPARE(ReadWholeFile(file), rom.bytes());
}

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
    RandomGenerator generator;
    Selections drawn{};
    DrawSelections(generator, drawn);
    QByteArray expected = rom.bytes();
    for (int k = 0; k < RotationLength; ++k)
        expected[RotationListOffset + k] = char(SpeciesByteOf(k == 3 ? 150 : drawn[k]));
    expected[StartSpeciesOffset] = char(SpeciesByteOf(drawn[StartSelectionPosition]));
    QCOMPARE(ReadWholeFile(file), expected);
}

void TestCommandLine::uniformRotationNeedsForce()
{
    RomFixture rom;
    rom.kept = 0x85;
    const QString file = write(QStringLiteral("a.gb"), rom);
    QStringList arguments;
    for (int k = 1; k <= RotationLength; ++k)
        arguments << QStringLiteral("--set") << QStringLiteral("%1=magikarp").arg(k);
    arguments << file;

    const Run refused = Rotalyn(arguments);
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("would then be Magikarp")),
             qPrintable(refused.err));
    QCOMPARE(ReadWholeFile(file), rom.bytes());

    const Run forced = Rotalyn(QStringList{QStringLiteral("--force")} + arguments);
    QCOMPARE(forced.status, 0);
    QCOMPARE(ReadWholeFile(file).mid(RotationListOffset, 16), QByteArray(16, char(0x85)));
}

void TestCommandLine::errors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QString red = QStringLiteral("@red");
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
    QTest::newRow("a patch of nothing")
        << QStringList{QStringLiteral("--patch"), QStringLiteral("@out.ips"), red} << 2
        << QStringLiteral("--patch and --force go with --set or --randomise.");
}

void TestCommandLine::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    const RomFixture rom;
    write(QStringLiteral("red"), rom);
    RomFixture bad;
    bad.version = 'X';
    write(QStringLiteral("bad"), bad);
    for (QString& argument : arguments)
        argument.replace(QLatin1Char('@'), m_dir->path() + QLatin1Char('/'));

    const Run run = Rotalyn(arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.startsWith(QStringLiteral("rotalyn: ") + message), qPrintable(run.err));
    QCOMPARE(run.err.contains(QStringLiteral("Try 'rotalyn --help'")), status == 2);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(ReadWholeFile(m_dir->filePath(QStringLiteral("red"))), rom.bytes());
    QCOMPARE(ReadWholeFile(m_dir->filePath(QStringLiteral("bad"))), bad.bytes());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2);
}

void TestCommandLine::patchHoldsExactlyTheSave()
{
    const RomFixture rom;
    const QString file = write(QStringLiteral("a.gb"), rom);
    const QString saved = write(QStringLiteral("saved.gb"), rom);
    const QString patch = m_dir->filePath(QStringLiteral("title.ips"));
    const QStringList choices{QStringLiteral("--randomise"), QStringLiteral("--set"),
                              QStringLiteral("2=Squirtle")};

    const Run patched = Rotalyn(choices + QStringList{QStringLiteral("--patch"), patch, file});
    QCOMPARE(patched.status, 0);
    QCOMPARE(ReadWholeFile(file), rom.bytes());
    QCOMPARE(Rotalyn(choices + QStringList{saved}).status, 0);
    const QByteArray ips = ReadWholeFile(patch);
    QVERIFY(ips.startsWith("PATCH") && ips.endsWith("EOF"));
    QCOMPARE(ApplyIps(rom.bytes(), ips), ReadWholeFile(saved));
    // Squirtle was already there: the patch leaves it out.
    QVERIFY(ReadWholeFile(saved) != rom.bytes());
}

void TestCommandLine::windowOrCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("headless");
    QTest::addColumn<QString>("file");
    QTest::newRow("nothing") << QStringList{} << false << QString();
    QTest::newRow("a file") << QStringList{QStringLiteral("a.gb")} << false << "a.gb";
    QTest::newRow("Qt's options") << QStringList{QStringLiteral("-platform"),
                                                 QStringLiteral("offscreen"),
                                                 QStringLiteral("-style=fusion"),
                                                 QStringLiteral("-reverse"), QStringLiteral("a.gb")}
                                  << false << "a.gb";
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
    QByteArray name("rotalyn");
    char* argv[] = {name.data(), nullptr};
    int argc = 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int status = RunProgram(
        argc, argv,
        [&](QApplication& app) {
            QTimer::singleShot(0, &app, [&] {
                for (QWidget* window : QApplication::topLevelWidgets()) {
                    if (auto* label = window->findChild<QLabel*>(QStringLiteral("StatusPanel1")))
                        panel = label->text();
                    if (auto* start = window->findChild<QComboBox*>(QStringLiteral("cmbPokeStart")))
                        first = start->currentText();
                }
                app.quit();
            });
        },
        file);
    QCOMPARE(status, 0);
    QCOMPARE(panel, QStringLiteral("Pokémon Blue"));
    QCOMPARE(first, QStringLiteral("Bulbasaur"));
}

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
