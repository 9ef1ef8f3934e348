// The decisions of a save, driven with scripted answers instead of boxes or flags.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/document.h"
#include "tests/romfixture.h"

namespace
{

constexpr DisplayIndex Bulbasaur = 0;
constexpr DisplayIndex Charmander = 3;
constexpr DisplayIndex Pikachu = 24;
constexpr DisplayIndex Magikarp = 128;
constexpr InternalSpeciesByte MagikarpByte = 0x85;

// Answers each question as told, and remembers what was asked. A question with no answer
// set fails the test.
class ScriptedQuestions
{
public:
    std::optional<bool> writeIntoChangedFile;
    std::optional<bool> saveUniformRotation;
    std::vector<std::vector<Entry>> conflictsAsked;
    std::vector<std::uint8_t> uniformBytesAsked;

    bool WriteIntoChangedFile(const std::vector<Entry>& conflicts)
    {
        conflictsAsked.push_back(conflicts);
        if (!writeIntoChangedFile)
            qFatal("asked whether to write into a changed file");
        return *writeIntoChangedFile;
    }
    bool SaveUniformRotation(std::uint8_t byte)
    {
        uniformBytesAsked.push_back(byte);
        if (!saveUniformRotation)
            qFatal("asked about a uniform rotation");
        return *saveUniformRotation;
    }
};

// Plans a save and asks what the plan says must be asked, as a front end does; nothing where
// an answer was No.
std::optional<SavePlan> PlanAsked(const RomState& state, const TitleScreenRecord& shown,
                                  ScriptedQuestions& questions)
{
    std::optional<SavePlan> plan = PlanSave(state, shown);
    if (plan && plan->changedOnDisk && !questions.WriteIntoChangedFile(*plan->changedOnDisk))
        return std::nullopt;
    if (plan && plan->uniformRotation && !questions.SaveUniformRotation(*plan->uniformRotation))
        return std::nullopt;
    return plan;
}

void Overwrite(const QString& path, qsizetype offset, std::uint8_t byte)
{
    QByteArray bytes = ReadWholeFile(path);
    bytes[offset] = char(byte);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot change the file");
}

} // namespace

Q_DECLARE_METATYPE(RomFixture)
Q_DECLARE_METATYPE(GameVersion)

class TestDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void version_data();
    void version();
    void onlyChangedEntriesAreWritten();
    void unchangedChoicesWriteNothingNew();
    void mergeKeepsTheOtherProgramsChanges();
    void conflicts_data();
    void conflicts();
    void noToAChangedFileWritesNothing();
    void optionChoiceIsSavedIntoBothLoads_data();
    void optionChoiceIsSavedIntoBothLoads();
    void changedFileThatCannotTakeTheRecordIsRefused_data();
    void changedFileThatCannotTakeTheRecordIsRefused();
    void guardJudgesTheBytesThatWillBeWritten_data();
    void guardJudgesTheBytesThatWillBeWritten();
    void commitMakesTheSaveTheOpenImage();
    void commitWritesNothingOverALaterChange();
    void failedOpenLeavesTheStateAsItWas();

private:
    // Opens the fixture as the window or the command line would.
    void open(const RomFixture& rom)
    {
        QVERIFY(rom.writeTo(m_file));
        QCOMPARE(OpenRom(m_state, m_file),
                 rom.version == 'B' ? GameVersion::Blue : GameVersion::Red);
    }
    TitleScreenRecord shown() const
    {
        return ReadTitleScreenRecord(*m_state.romImage, *m_state.layout.record);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    RomState m_state;
};

void TestDocument::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = m_dir->filePath(QStringLiteral("red.gb"));
    m_state = RomState();
}

void TestDocument::version_data()
{
    QTest::addColumn<int>("letter");
    QTest::addColumn<int>("size");
    QTest::addColumn<GameVersion>("expected");
    QTest::addColumn<QString>("romName");
    QTest::newRow("R") << 0x52 << 0x8000 << GameVersion::Red << "Pokémon Red";
    QTest::newRow("B") << 0x42 << 0x8000 << GameVersion::Blue << "Pokémon Blue";
    QTest::newRow("r") << 0x72 << 0x8000 << GameVersion::Unrecognised << "";
    QTest::newRow("b") << 0x62 << 0x8000 << GameVersion::Unrecognised << "";
    QTest::newRow("zero") << 0x00 << 0x8000 << GameVersion::Unrecognised << "";
    QTest::newRow("R in the smallest file holding it")
        << 0x52 << 0x13D << GameVersion::Red << "Pokémon Red";
    QTest::newRow("R just past the end") << 0x52 << 0x13C << GameVersion::Unrecognised << "";
    QTest::newRow("empty file") << 0x52 << 0 << GameVersion::Unrecognised << "";
}

void TestDocument::version()
{
    QFETCH(int, letter);
    QFETCH(int, size);
    QFETCH(GameVersion, expected);
    QFETCH(QString, romName);

    RomFixture rom;
    rom.version = char(letter);
    rom.size = size;
    QVERIFY(rom.writeTo(m_file));

    m_state.version = GameVersion::Blue; // a name from before, which the open must not keep
    QCOMPARE(OpenRom(m_state, m_file), expected);
    QCOMPARE(m_state.romName(), romName);
    QCOMPARE(m_state.romImage.has_value(), expected != GameVersion::Unrecognised);
    if (m_state.romImage)
        QCOMPARE(m_state.romImage->bytes(), rom.bytes());
}

void TestDocument::onlyChangedEntriesAreWritten()
{
    RomFixture rom;
    rom.rotation[4] = 0x00; // names no species, and is kept
    open(rom);
    TitleScreenRecord choices = shown();
    choices[Entry::First()] = MewIndex;
    choices[Entry::Rotation(2)] = Pikachu;

    ScriptedQuestions questions;
    const std::optional<SavePlan> plan = PlanAsked(m_state, choices, questions);
    QVERIFY(plan);
    QVERIFY(!plan->merged());
    QVERIFY(questions.conflictsAsked.empty() && questions.uniformBytesAsked.empty());
    QByteArray expected = rom.bytes();
    expected[StartSpeciesOffset] = char(MewByte);
    expected[RotationListOffset + 1] = char(SpeciesByteOf(Pikachu));
    QCOMPARE(plan->before, rom.bytes());
    QCOMPARE(plan->after, expected);
    // Planning writes nothing.
    QCOMPARE(ReadWholeFile(m_file), rom.bytes());
}

void TestDocument::unchangedChoicesWriteNothingNew()
{
    open(RomFixture());
    ScriptedQuestions questions;
    const std::optional<SavePlan> plan = PlanAsked(m_state, shown(), questions);
    QVERIFY(plan);
    QCOMPARE(plan->after, plan->before);
}

void TestDocument::mergeKeepsTheOtherProgramsChanges()
{
    const RomFixture rom;
    open(rom);
    // Another program changes rotation entry 5 and a byte far from the record.
    Overwrite(m_file, RotationListOffset + 4, SpeciesByteOf(Charmander));
    Overwrite(m_file, 0x100, 0xEE);
    TitleScreenRecord choices = shown();
    choices[Entry::Rotation(1)] = Magikarp;

    ScriptedQuestions questions;
    questions.writeIntoChangedFile = true;
    const std::optional<SavePlan> plan = PlanAsked(m_state, choices, questions);
    QVERIFY(plan);
    QVERIFY(plan->merged());
    QCOMPARE(questions.conflictsAsked, std::vector<std::vector<Entry>>{{}});
    QByteArray expected = ReadWholeFile(m_file);
    QCOMPARE(plan->before, expected);
    expected[RotationListOffset] = char(MagikarpByte);
    QCOMPARE(plan->after, expected);
}

void TestDocument::conflicts_data()
{
    QTest::addColumn<int>("outsideSpecies"); // what another program writes into entry 3
    QTest::addColumn<bool>("conflict");
    QTest::newRow("another species") << Charmander << true;
    QTest::newRow("the user's species") << Magikarp << false;
}

void TestDocument::conflicts()
{
    QFETCH(int, outsideSpecies);
    QFETCH(bool, conflict);
    open(RomFixture());
    Overwrite(m_file, RotationListOffset + 2, SpeciesByteOf(outsideSpecies));
    Overwrite(m_file, StartSpeciesOffset, SpeciesByteOf(Charmander));
    TitleScreenRecord choices = shown(); // entry 3 holds Pikachu
    choices[Entry::Rotation(3)] = Magikarp;
    choices[Entry::First()] = MewIndex;

    ScriptedQuestions questions;
    questions.writeIntoChangedFile = true;
    const std::optional<SavePlan> plan = PlanAsked(m_state, choices, questions);
    QVERIFY(plan);
    // The first species changed on both sides, always to different species.
    std::vector<Entry> expected;
    if (conflict)
        expected.push_back(Entry::Rotation(3));
    expected.push_back(Entry::First());
    QCOMPARE(questions.conflictsAsked, std::vector<std::vector<Entry>>{expected});
    // The user's choice replaces the other program's.
    QCOMPARE(quint8(plan->after[RotationListOffset + 2]), MagikarpByte);
    QCOMPARE(quint8(plan->after[StartSpeciesOffset]), MewByte);
}

void TestDocument::noToAChangedFileWritesNothing()
{
    open(RomFixture());
    Overwrite(m_file, RotationListOffset, MagikarpByte);
    const QByteArray changed = ReadWholeFile(m_file);
    TitleScreenRecord choices = shown();
    choices[Entry::Rotation(2)] = Pikachu;

    ScriptedQuestions questions;
    questions.writeIntoChangedFile = false;
    QVERIFY(!PlanAsked(m_state, choices, questions));
    QCOMPARE(questions.conflictsAsked.size(), std::size_t(1));
    QCOMPARE(ReadWholeFile(m_file), changed);
}

void TestDocument::optionChoiceIsSavedIntoBothLoads_data()
{
    QTest::addColumn<int>("changedOutside"); // the load another program changes, or 0
    QTest::newRow("the file as it was read") << 0;
    QTest::newRow("the default load changed on disk") << 0x4395;
    QTest::newRow("the option's load changed on disk") << 0x4399;
}

void TestDocument::optionChoiceIsSavedIntoBothLoads()
{
    QFETCH(int, changedOutside);
    RomFixture rom;
    rom.headerChecksum = true;
    rom.planted.emplace_back(0x4496, RomFixture::PickRoutine(0x4588));
    // Charmander by default, Mew with the option on.
    rom.planted.emplace_back(0x4394, RomFixture::FirstSpeciesChoice(0xB0, MewByte));
    open(rom);
    QCOMPARE(shown()[Entry::First()], std::optional<DisplayIndex>(Charmander));
    if (changedOutside)
        Overwrite(m_file, changedOutside, SpeciesByteOf(Bulbasaur));
    TitleScreenRecord choices = shown();
    choices[Entry::First()] = Pikachu;

    ScriptedQuestions questions;
    questions.writeIntoChangedFile = true;
    const std::optional<SavePlan> plan = PlanAsked(m_state, choices, questions);
    QVERIFY(plan);
    QCOMPARE(plan->merged(), changedOutside != 0);
    // Either load changed on disk is the entry changed on both sides.
    if (changedOutside)
        QCOMPARE(questions.conflictsAsked, std::vector<std::vector<Entry>>{{Entry::First()}});
    QByteArray expected = ReadWholeFile(m_file);
    expected[0x4395] = char(SpeciesByteOf(Pikachu));
    expected[0x4399] = char(SpeciesByteOf(Pikachu));
    QCOMPARE(plan->after, expected);
    if (!changedOutside)
        QCOMPARE(BytesAsSaved(m_state, choices), expected);
}

void TestDocument::changedFileThatCannotTakeTheRecordIsRefused_data()
{
    QTest::addColumn<RomFixture>("now");
    QTest::addColumn<QString>("message");
    RomFixture other;
    other.version = 'X';
    QTest::newRow("no longer Red or Blue")
        << other << QStringLiteral("is no longer a Pokémon Red or Blue ROM");
    RomFixture cut;
    cut.size = int(UsualRecordPlaces().end() - 1);
    QTest::newRow("too short for the record") << cut << QStringLiteral("is no longer a Pokémon");
    RomFixture moved;
    moved.headerChecksum = true;
    moved.planted = {{0x44A0, RomFixture::PickRoutine(0x4590)}};
    QTest::newRow("the record moved") << moved << QStringLiteral("is no longer where it was");
}

void TestDocument::changedFileThatCannotTakeTheRecordIsRefused()
{
    QFETCH(RomFixture, now);
    QFETCH(QString, message);
    open(RomFixture());
    QVERIFY(now.writeTo(m_file));
    TitleScreenRecord choices = shown();
    choices[Entry::Rotation(1)] = Magikarp;

    // Nothing is asked: there is nothing to write into.
    ScriptedQuestions questions;
    try {
        PlanAsked(m_state, choices, questions);
        QFAIL("the save was not refused");
    } catch (const SaveRefused& refusal) {
        QVERIFY2(refusal.message().contains(message), qPrintable(refusal.message()));
    }
    QCOMPARE(ReadWholeFile(m_file), now.bytes());
}

void TestDocument::guardJudgesTheBytesThatWillBeWritten_data()
{
    QTest::addColumn<bool>("outsideChange"); // another program sets rotation entry 15
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::newRow("the user makes it uniform, No") << false << false << true;
    QTest::newRow("the user makes it uniform, Yes") << false << true << true;
    QTest::newRow("a merge makes it uniform") << true << false << true;
    QTest::newRow("the kept entry differs") << false << false << false;
}

void TestDocument::guardJudgesTheBytesThatWillBeWritten()
{
    QFETCH(bool, outsideChange);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    RomFixture rom;
    rom.kept = asked ? MagikarpByte : SpeciesByteOf(Bulbasaur);
    open(rom);
    TitleScreenRecord choices = shown();
    for (int number = 1; number <= EditedRotationEntries; ++number)
        choices[Entry::Rotation(number)] = Magikarp;
    if (outsideChange) {
        // The user leaves entry 15 alone; the other program makes it Magikarp too.
        choices[Entry::Rotation(15)] = shown()[Entry::Rotation(15)];
        Overwrite(m_file, RotationListOffset + 14, MagikarpByte);
    }
    const QByteArray before = ReadWholeFile(m_file);

    ScriptedQuestions questions;
    questions.writeIntoChangedFile = true;
    questions.saveUniformRotation = answer;
    const std::optional<SavePlan> plan = PlanAsked(m_state, choices, questions);
    QCOMPARE(questions.uniformBytesAsked,
             asked ? std::vector<std::uint8_t>{MagikarpByte} : std::vector<std::uint8_t>{});
    QCOMPARE(plan.has_value(), answer || !asked);
    QCOMPARE(ReadWholeFile(m_file), before);
}

void TestDocument::commitMakesTheSaveTheOpenImage()
{
    open(RomFixture());
    Overwrite(m_file, 0x200, 0x42);
    TitleScreenRecord choices = shown();
    choices[Entry::First()] = Pikachu;
    ScriptedQuestions questions;
    questions.writeIntoChangedFile = true;
    const std::optional<SavePlan> plan = PlanAsked(m_state, choices, questions);
    QVERIFY(plan);
    QVERIFY(CommitSave(m_state, *plan));

    QCOMPARE(ReadWholeFile(m_file), plan->after);
    QCOMPARE(m_state.romImage->bytes(), plan->after);
    // The file is no longer "changed on disk", and the choice is no longer a change.
    ScriptedQuestions none;
    const std::optional<SavePlan> again = PlanAsked(m_state, shown(), none);
    QVERIFY(again);
    QCOMPARE(again->after, again->before);
    QCOMPARE(shown()[Entry::First()], std::optional<DisplayIndex>(Pikachu));
}

void TestDocument::commitWritesNothingOverALaterChange()
{
    const RomFixture rom;
    open(rom);
    TitleScreenRecord choices = shown();
    choices[Entry::Rotation(1)] = Magikarp;
    const std::optional<SavePlan> plan = PlanSave(m_state, choices);
    QVERIFY(plan && !plan->changedOnDisk);

    // Another program writes while the user is asked, or between the plan and the write.
    Overwrite(m_file, RotationListOffset + 4, SpeciesByteOf(Charmander));
    const QByteArray outside = ReadWholeFile(m_file);
    QVERIFY(!CommitSave(m_state, *plan));
    QCOMPARE(ReadWholeFile(m_file), outside);
    QCOMPARE(m_state.romImage->bytes(), rom.bytes());

    // Planned again, the save is a merge into what the file holds now.
    const std::optional<SavePlan> again = PlanSave(m_state, choices);
    QVERIFY(again && again->changedOnDisk);
    QVERIFY(CommitSave(m_state, *again));
    QByteArray expected = outside;
    expected[RotationListOffset] = char(MagikarpByte);
    QCOMPARE(ReadWholeFile(m_file), expected);

    // A file removed after the plan is a change too: the save is planned again.
    choices[Entry::Rotation(2)] = Magikarp;
    const std::optional<SavePlan> third = PlanSave(m_state, choices);
    QVERIFY(QFile::remove(m_file));
    QVERIFY(!CommitSave(m_state, *third));
    QVERIFY(!QFileInfo::exists(m_file));
}

void TestDocument::failedOpenLeavesTheStateAsItWas()
{
    RomFixture blue;
    blue.version = 'B';
    open(blue);
    const QString path = m_state.path;
    QVERIFY_THROWS_EXCEPTION(RotalynError,
                             OpenRom(m_state, m_dir->filePath(QStringLiteral("missing.gb"))));
    QCOMPARE(m_state.version, GameVersion::Blue);
    QCOMPARE(m_state.romName(), QStringLiteral("Pokémon Blue"));
    QCOMPARE(m_state.path, path);
    QCOMPARE(m_state.romImage->bytes(), blue.bytes());
    QCOMPARE(m_state.diskContent, blue.bytes());

    RomState fresh;
    QVERIFY_THROWS_EXCEPTION(RotalynError,
                             OpenRom(fresh, m_dir->filePath(QStringLiteral("missing.gb"))));
    QVERIFY(!fresh.romImage.has_value());
}

QTEST_APPLESS_MAIN(TestDocument)
#include "tst_document.moc"
