// The decisions of a save over real files, its session carried out as the window does it, with
// scripted answers instead of boxes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "core/document.h"
#include "core/ips.h"
#include "core/savesession.h"
#include "core/texts.h"
#include "files/qttext.h"
#include "files/romfile.h"
#include "tests/namefixture.h"
#include "tests/romfixture.h"

namespace
{

constexpr DisplayIndex Bulbasaur = 0;
constexpr DisplayIndex Charmander = 3;
constexpr DisplayIndex Charizard = 5;
constexpr DisplayIndex Pikachu = 24;
constexpr DisplayIndex Magikarp = 128;
constexpr InternalSpeciesByte MagikarpByte = 0x85;

// Answers each question as told, and remembers what was asked: the entries changed on both
// sides and the game the file holds, or the rotation list's byte, as the plan the question is
// about has them. A question with no answer set fails the test.
class ScriptedQuestions
{
public:
    virtual ~ScriptedQuestions() = default;

    std::optional<bool> writeIntoChangedFile;
    std::optional<bool> saveUniformRotation;
    std::vector<std::vector<Entry>> conflictsAsked;
    std::vector<GameVersion> versionsSeen;
    std::vector<std::uint8_t> uniformBytesAsked;
    std::vector<std::string> refusals;

    // Carries the session out through the file until it would write (or, with write, to its
    // end); a Fail step is thrown. The last step.
    SaveStep Run(Document& document, const Choices& chosen, SaveSession& session, bool write)
    {
        FileStore store(document);
        // What the file held at the last read, which the questions are about.
        FileState read;
        while (!session.finished()) {
            const SaveStep& step = session.step();
            if (step.kind == SaveStep::Kind::ReadFile) {
                read = store.Read();
                session.Read(read);
            } else if (step.kind == SaveStep::Kind::Ask) {
                session.Answer(Answer(step.question, document.PlanSave(chosen, read)));
            } else if (!write) {
                return step;
            } else {
                store.CarryOut(session);
            }
        }
        if (session.step().kind == SaveStep::Kind::Fail)
            throw RotalynError(session.step().message);
        if (session.step().kind == SaveStep::Kind::Refuse)
            refusals.push_back(session.step().message);
        return session.step();
    }

protected:
    virtual bool Answer(SaveStep::Question question, const SavePlan& plan)
    {
        if (question == SaveStep::Question::FileChanged) {
            conflictsAsked.push_back(*plan.merged);
            versionsSeen.push_back(plan.version);
            if (!writeIntoChangedFile)
                qFatal("asked whether to write into a changed file");
            return *writeIntoChangedFile;
        }
        uniformBytesAsked.push_back(*plan.uniformRotation);
        if (!saveUniformRotation)
            qFatal("asked about a uniform rotation");
        return *saveUniformRotation;
    }
};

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
    void onlyChosenEntriesAreWritten();
    void noChoiceWritesNothingNew();
    void choiceOfWhatTheFileHoldsIsStillWritten();
    void mergeKeepsTheOtherProgramsChanges_data();
    void mergeKeepsTheOtherProgramsChanges();
    void conflicts_data();
    void conflicts();
    void noToAChangedFileWritesNothing();
    void changedFileNowHoldingTheOtherGameIsSaid();
    void optionChoiceIsSavedIntoBothLoads_data();
    void optionChoiceIsSavedIntoBothLoads();
    void saveAndPreviewApplyTheSameChoices();
    void changedFileThatCannotTakeTheRecordIsRefused_data();
    void changedFileThatCannotTakeTheRecordIsRefused();
    void imageTooShortForTheRecordIsNotSaved_data();
    void imageTooShortForTheRecordIsNotSaved();
    void fileThatCannotBeReadIsNotWrittenOver();
    void fileNobodyMayReadIsNotWrittenOver_data();
    void fileNobodyMayReadIsNotWrittenOver();
    void fileInALoopOfLinksIsNotWrittenOver();
    void missingFileIsMadeAgain();
    void guardJudgesTheBytesThatWillBeWritten_data();
    void guardJudgesTheBytesThatWillBeWritten();
    void saveMakesTheSaveTheOpenImage();
    void commitWritesNothingOverALaterChange();
    void saveAsksAgainAfterAChangeDuringAQuestion_data();
    void saveAsksAgainAfterAChangeDuringAQuestion();
    void failedOpenLeavesTheDocumentAsItWas();

private:
    // Opens the fixture as the window or the command line would.
    void open(const RomFixture& rom)
    {
        QVERIFY(rom.writeTo(m_file));
        QCOMPARE(OpenRom(m_document, m_file),
                 rom.version == 'B' ? GameVersion::Blue : GameVersion::Red);
    }
    // The plan a save writes once its questions are answered; nothing where it stops first.
    std::optional<SavePlan> planAsked(const Choices& chosen, ScriptedQuestions& questions)
    {
        SaveSession session(m_document, chosen);
        const SaveStep step = questions.Run(m_document, chosen, session, false);
        if (step.kind != SaveStep::Kind::Write)
            return std::nullopt;
        FileStore store(m_document);
        SavePlan plan = m_document.PlanSave(chosen, store.Read());
        if (plan.after != step.content || plan.found != step.expected)
            qFatal("the session writes other than its plan");
        return plan;
    }
    SaveStep save(const Choices& chosen, ScriptedQuestions& questions)
    {
        SaveSession session(m_document, chosen);
        return questions.Run(m_document, chosen, session, true);
    }
    // What a save of one choice is told, where it is refused; nothing asked, nothing written.
    QString refusalOfASave()
    {
        Choices chosen;
        chosen[Entry::Rotation(1)] = Magikarp;
        ScriptedQuestions questions;
        if (save(chosen, questions).written || questions.refusals.size() != 1)
            return QString();
        return ToQt(questions.refusals[0]);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    Document m_document;
};

void TestDocument::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = m_dir->filePath(QStringLiteral("red.gb"));
    m_document = Document();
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

    // A Blue image from before, which the open must not keep.
    RomFixture blue;
    blue.version = 'B';
    QCOMPARE(m_document.Open(ToBytes(blue.bytes()), "blue.gb"), GameVersion::Blue);
    QCOMPARE(OpenRom(m_document, m_file), expected);
    QCOMPARE(ToQt(m_document.romName()), romName);
    QCOMPARE(m_document.isOpen(), expected != GameVersion::Unrecognised);
    if (m_document.isOpen())
        QCOMPARE(m_document.image().bytes(), ToBytes(rom.bytes()));
}

void TestDocument::onlyChosenEntriesAreWritten()
{
    RomFixture rom;
    rom.rotation[4] = 0x00; // names no species, and is kept
    open(rom);
    Choices chosen;
    chosen[Entry::First()] = MewIndex;
    chosen[Entry::Rotation(2)] = Pikachu;

    ScriptedQuestions questions;
    const std::optional<SavePlan> plan = planAsked(chosen, questions);
    QVERIFY(plan);
    QVERIFY(!plan->merged.has_value());
    QVERIFY(questions.conflictsAsked.empty() && questions.uniformBytesAsked.empty());
    QByteArray expected = rom.bytes();
    expected[StartSpeciesOffset] = char(MewByte);
    expected[RotationListOffset + 1] = char(SpeciesByteOf(Pikachu));
    QCOMPARE(plan->found, std::optional<Bytes>(ToBytes(rom.bytes())));
    QCOMPARE(plan->after, ToBytes(expected));
    // Planning writes nothing.
    QCOMPARE(ReadWholeFile(m_file), rom.bytes());
}

void TestDocument::noChoiceWritesNothingNew()
{
    open(RomFixture());
    ScriptedQuestions questions;
    const std::optional<SavePlan> plan = planAsked(Choices(), questions);
    QVERIFY(plan);
    QVERIFY(!plan->changes);
}

void TestDocument::choiceOfWhatTheFileHoldsIsStillWritten()
{
    // Charmander by default, Charizard with the option on: the user picks Charmander, which
    // the list already showed, and the option's load takes it too.
    open(RomFixture().withTitleCode().withOptionChoice(0xB0, 0xB4));
    QCOMPARE(m_document.Record()[Entry::First()], std::optional<DisplayIndex>(Charmander));
    Choices chosen;
    chosen[Entry::First()] = Charmander;

    ScriptedQuestions questions;
    const std::optional<SavePlan> plan = planAsked(chosen, questions);
    QVERIFY(plan);
    QVERIFY(plan->changes);
    QCOMPARE(plan->after[0x4395], SpeciesByteOf(Charmander));
    QCOMPARE(plan->after[0x4399], SpeciesByteOf(Charmander));
    // Written over the open image, whose option's load still holds Charizard.
    QCOMPARE(m_document.image().bytes()[0x4399], SpeciesByteOf(Charizard));
}

void TestDocument::mergeKeepsTheOtherProgramsChanges_data()
{
    QTest::addColumn<RomFixture>("atOpen");
    QTest::addColumn<RomFixture>("now");     // what another program made of the file
    QTest::addColumn<QString>("charmander"); // the name the saved image gives it
    RomFixture entry5;
    entry5.rotation[4] = SpeciesByteOf(Charmander);
    entry5.planted.emplace_back(0x100, QByteArray(1, char(0xEE)));
    QTest::newRow("rotation entry 5 and a byte far from the record")
        << RomFixture() << entry5 << QStringLiteral("Charmander");
    RomFixture noSpecies;
    noSpecies.start = 0x00;
    QTest::newRow("the first species, to a byte of no species")
        << RomFixture() << noSpecies << QStringLiteral("Charmander");
    QTest::newRow("names of the image's own")
        << RomFixture().withNameTable(NameTable())
        << RomFixture().withNameTable(NameTable::MadeUp()) << QStringLiteral("Zocha3");
}

void TestDocument::mergeKeepsTheOtherProgramsChanges()
{
    QFETCH(RomFixture, atOpen);
    QFETCH(RomFixture, now);
    QFETCH(QString, charmander);
    open(atOpen);
    QVERIFY(now.writeTo(m_file));
    Choices chosen;
    chosen[Entry::Rotation(1)] = Magikarp;

    ScriptedQuestions questions;
    questions.writeIntoChangedFile = true;
    const std::optional<SavePlan> plan = planAsked(chosen, questions);
    QVERIFY(plan);
    QVERIFY(plan->merged.has_value());
    QCOMPARE(questions.conflictsAsked, std::vector<std::vector<Entry>>{{}});
    QByteArray expected = now.bytes();
    QCOMPARE(plan->found, std::optional<Bytes>(ToBytes(expected)));
    expected[RotationListOffset] = char(MagikarpByte);
    QCOMPARE(plan->after, ToBytes(expected));
    QCOMPARE(ToQt(plan->names.Of(Charmander)), charmander);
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
    Choices chosen; // entry 3 holds Pikachu
    chosen[Entry::Rotation(3)] = Magikarp;
    chosen[Entry::First()] = MewIndex;

    ScriptedQuestions questions;
    questions.writeIntoChangedFile = true;
    const std::optional<SavePlan> plan = planAsked(chosen, questions);
    QVERIFY(plan);
    // The first species changed on both sides, always to different species.
    std::vector<Entry> expected;
    if (conflict)
        expected.push_back(Entry::Rotation(3));
    expected.push_back(Entry::First());
    QCOMPARE(questions.conflictsAsked, std::vector<std::vector<Entry>>{expected});
    // The user's choice replaces the other program's.
    QCOMPARE(plan->after[RotationListOffset + 2], MagikarpByte);
    QCOMPARE(plan->after[StartSpeciesOffset], MewByte);
}

void TestDocument::noToAChangedFileWritesNothing()
{
    open(RomFixture());
    Overwrite(m_file, RotationListOffset, MagikarpByte);
    const QByteArray changed = ReadWholeFile(m_file);
    Choices chosen;
    chosen[Entry::Rotation(2)] = Pikachu;

    ScriptedQuestions questions;
    questions.writeIntoChangedFile = false;
    QVERIFY(!save(chosen, questions).written);
    QCOMPARE(questions.conflictsAsked.size(), std::size_t(1));
    QCOMPARE(ReadWholeFile(m_file), changed);
}

void TestDocument::changedFileNowHoldingTheOtherGameIsSaid()
{
    open(RomFixture());
    Overwrite(m_file, VersionByteOffset, 'B');
    Choices chosen;
    chosen[Entry::Rotation(2)] = Pikachu;

    ScriptedQuestions questions;
    questions.writeIntoChangedFile = true;
    const std::optional<SavePlan> plan = planAsked(chosen, questions);
    QVERIFY(plan);
    QCOMPARE(questions.versionsSeen, std::vector<GameVersion>{GameVersion::Blue});
    const QString asked = ToQt(
        Texts::WriteIntoChangedFile(m_document.path(), {}, m_document.version(), plan->version));
    QVERIFY2(asked.contains(QStringLiteral("It now holds Pokémon Blue, not Pokémon Red.")),
             qPrintable(asked));
    // The same game says nothing of it.
    QVERIFY(!ToQt(Texts::WriteIntoChangedFile("red.gb", {}, GameVersion::Red, GameVersion::Red))
                 .contains(QStringLiteral("now holds")));

    FileStore store(m_document);
    QVERIFY(store.Write(plan->after, plan->found));
    m_document.Commit(*plan);
    QCOMPARE(m_document.version(), GameVersion::Blue);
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
    // Charmander by default, Mew with the option on.
    open(RomFixture().withTitleCode().withOptionChoice(0xB0, MewByte));
    QCOMPARE(m_document.Record()[Entry::First()], std::optional<DisplayIndex>(Charmander));
    if (changedOutside)
        Overwrite(m_file, changedOutside, SpeciesByteOf(Bulbasaur));
    Choices chosen;
    chosen[Entry::First()] = Pikachu;

    ScriptedQuestions questions;
    questions.writeIntoChangedFile = true;
    const std::optional<SavePlan> plan = planAsked(chosen, questions);
    QVERIFY(plan);
    QCOMPARE(plan->merged.has_value(), changedOutside != 0);
    // Either load changed on disk is the entry changed on both sides.
    if (changedOutside)
        QCOMPARE(questions.conflictsAsked, std::vector<std::vector<Entry>>{{Entry::First()}});
    QByteArray expected = ReadWholeFile(m_file);
    expected[0x4395] = char(SpeciesByteOf(Pikachu));
    expected[0x4399] = char(SpeciesByteOf(Pikachu));
    QCOMPARE(plan->after, ToBytes(expected));
    if (!changedOutside)
        QCOMPARE(m_document.AsSaved(chosen), ToBytes(expected));
}

void TestDocument::saveAndPreviewApplyTheSameChoices()
{
    // What the preview runs, what a patch carries and what a save writes are one content.
    open(RomFixture().withTitleCode().withOptionChoice(0xB0, 0xB4));
    Choices chosen;
    chosen[Entry::First()] = Charmander;
    chosen[Entry::Rotation(7)] = Magikarp;
    ScriptedQuestions questions;
    const std::optional<SavePlan> plan = planAsked(chosen, questions);
    QVERIFY(plan);
    QCOMPARE(m_document.AsSaved(chosen), plan->after);
    const Bytes patch = MakeIpsPatch(m_document.image().bytes(), plan->after);
    // Two records: the two loads of the first species lie four bytes apart, then entry 7.
    QCOMPARE(patch.size(), std::size_t(5 + 2 * 5 + 2 + 3));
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
    QTest::newRow("the record moved") << RomFixture().withTitleCode(0x44A0, 0x4590)
                                      << QStringLiteral("is no longer where it was");
    QTest::newRow("the record moved, its first species with it")
        << RomFixture().withTitleCode(0x44A0, 0x4590).withFirstSpeciesLoad(0x43A0, 0xB0)
        << QStringLiteral("is no longer where it was");
}

void TestDocument::changedFileThatCannotTakeTheRecordIsRefused()
{
    QFETCH(RomFixture, now);
    QFETCH(QString, message);
    open(RomFixture());
    QVERIFY(now.writeTo(m_file));
    Choices chosen;
    chosen[Entry::Rotation(1)] = Magikarp;

    // Nothing is asked: there is nothing to write into.
    ScriptedQuestions questions;
    QVERIFY(!save(chosen, questions).written);
    QCOMPARE(questions.refusals.size(), std::size_t(1));
    QVERIFY2(ToQt(questions.refusals[0]).contains(message), questions.refusals[0].c_str());
    QCOMPARE(ReadWholeFile(m_file), now.bytes());
    QCOMPARE(m_document.image().bytes(), ToBytes(RomFixture().bytes()));
}

void TestDocument::imageTooShortForTheRecordIsNotSaved_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("the version byte only") << int(VersionByteOffset + 1);
    QTest::newRow("one byte short of the record") << int(UsualRecordPlaces().end() - 1);
}

void TestDocument::imageTooShortForTheRecordIsNotSaved()
{
    QFETCH(int, size);
    RomFixture rom;
    rom.size = size;
    open(rom);
    Choices chosen;
    chosen[Entry::Rotation(1)] = Magikarp;
    ScriptedQuestions questions;
    // Growing the image would give the file bytes that were never in it.
    try {
        save(chosen, questions);
        QFAIL("an image too short for the record was saved");
    } catch (const RotalynError& error) {
        QVERIFY2(ToQt(error.message()).contains(QStringLiteral("too short")),
                 error.message().c_str());
    }
    QCOMPARE(ReadWholeFile(m_file), rom.bytes());
    QCOMPARE(m_document.image().bytes(), ToBytes(rom.bytes()));
}

void TestDocument::fileThatCannotBeReadIsNotWrittenOver()
{
    // Another program puts a file there that no image can be: it is not the missing file a
    // save makes again.
    const RomFixture rom;
    open(rom);
    {
        QFile big(m_file);
        QVERIFY(big.open(QIODevice::ReadWrite));
        if (!big.resize(qint64(1) << 31))
            QSKIP("this file system cannot hold a sparse 2 GiB file");
    }
    const QString refusal = refusalOfASave();
    QVERIFY2(refusal.contains(QStringLiteral("can no longer be read")) &&
                 refusal.contains(QStringLiteral("2147483648 bytes")),
             qPrintable(refusal));
    QCOMPARE(QFileInfo(m_file).size(), qint64(1) << 31);
    QFile big(m_file);
    QVERIFY(big.open(QIODevice::ReadOnly));
    QCOMPARE(big.read(rom.size), rom.bytes());
}

void TestDocument::fileNobodyMayReadIsNotWrittenOver_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("the file") << false;
    // Its folder may not be searched: the file cannot even be looked at, which is not a
    // missing file to make again.
    QTest::newRow("its folder") << true;
}

void TestDocument::fileNobodyMayReadIsNotWrittenOver()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, folder);
    // Root reads any file: the save runs in a child process as nobody, over a file nobody
    // may write but no longer read.
    const passwd* nobody = ::getpwnam("nobody");
    if (::getuid() != 0 || !nobody)
        QSKIP("needs root, to run a child as nobody");
    QVERIFY(
        QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                 QFileDevice::WriteOther | QFileDevice::ExeOther));
    const QString sub = m_dir->filePath(QStringLiteral("sub"));
    if (folder) {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
        m_file = sub + QStringLiteral("/red.gb");
    }
    open(RomFixture());
    const QByteArray before = ReadWholeFile(m_file);
    QCOMPARE(::chown(QFile::encodeName(m_file).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_file).constData(), folder ? 0600 : 0200), 0);
    if (folder)
        QCOMPARE(::chmod(QFile::encodeName(sub).constData(), 0700), 0);

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            std::_Exit(90);
        Choices chosen;
        chosen[Entry::Rotation(1)] = Magikarp;
        ScriptedQuestions questions;
        SaveSession session(m_document, chosen);
        const SaveStep outcome = questions.Run(m_document, chosen, session, true);
        const bool told = questions.refusals.size() == 1 &&
                          questions.refusals[0].find("can no longer be read (Permission "
                                                     "denied)") != std::string::npos;
        std::_Exit(outcome.written ? 91 : told ? 0 : 92);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(ReadWholeFile(m_file), before);
#else
    QSKIP("runs a child as another user");
#endif
}

void TestDocument::fileInALoopOfLinksIsNotWrittenOver()
{
#ifdef Q_OS_UNIX
    open(RomFixture());
    // Another program puts a link to itself where the file was.
    QVERIFY(QFile::remove(m_file));
    QVERIFY(QFile::link(m_file, m_file));
    const QString refusal = refusalOfASave();
    QVERIFY2(refusal.contains(QStringLiteral("can no longer be read (Too many levels of symbolic "
                                             "links), so nothing was saved.")),
             qPrintable(refusal));
    QVERIFY(QFileInfo(m_file).isSymLink());
#else
    QSKIP("links to themselves are POSIX");
#endif
}

void TestDocument::missingFileIsMadeAgain()
{
    const RomFixture rom;
    open(rom);
    QVERIFY(QFile::remove(m_file));
    Choices chosen;
    chosen[Entry::Rotation(1)] = Magikarp;
    ScriptedQuestions questions;
    QVERIFY(save(chosen, questions).written);
    QByteArray expected = rom.bytes();
    expected[RotationListOffset] = char(MagikarpByte);
    QCOMPARE(ReadWholeFile(m_file), expected);
}

void TestDocument::guardJudgesTheBytesThatWillBeWritten_data()
{
    // The user makes rotation entries 1 to 15 Magikarp; another program may change the file
    // after the open.
    QTest::addColumn<int>("keptAtOpen");
    QTest::addColumn<bool>("outsideEntry15"); // the user leaves entry 15 to the other program
    QTest::addColumn<int>("keptOutside");     // the other program's 16th entry, or -1
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    const int magikarp = MagikarpByte;
    const int bulbasaur = SpeciesByteOf(Bulbasaur);
    QTest::newRow("the user makes it uniform, No") << magikarp << false << -1 << false << true;
    QTest::newRow("the user makes it uniform, Yes") << magikarp << false << -1 << true << true;
    QTest::newRow("a merge makes it uniform") << magikarp << true << -1 << false << true;
    QTest::newRow("the kept entry differs") << bulbasaur << false << -1 << false << false;
    QTest::newRow("the kept entry made uniform outside")
        << bulbasaur << false << magikarp << false << true;
    QTest::newRow("the kept entry made varied outside")
        << magikarp << false << bulbasaur << false << false;
}

void TestDocument::guardJudgesTheBytesThatWillBeWritten()
{
    QFETCH(int, keptAtOpen);
    QFETCH(bool, outsideEntry15);
    QFETCH(int, keptOutside);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    RomFixture rom;
    rom.kept = std::uint8_t(keptAtOpen);
    open(rom);
    Choices chosen;
    for (int number = 1; number <= EditedRotationEntries; ++number)
        chosen[Entry::Rotation(number)] = Magikarp;
    if (outsideEntry15) {
        // The user leaves entry 15 alone; the other program makes it Magikarp too.
        chosen[Entry::Rotation(15)] = std::nullopt;
        Overwrite(m_file, RotationListOffset + 14, MagikarpByte);
    }
    if (keptOutside >= 0)
        Overwrite(m_file, UsualRecordPlaces().kept(), std::uint8_t(keptOutside));
    const QByteArray before = ReadWholeFile(m_file);

    ScriptedQuestions questions;
    questions.writeIntoChangedFile = true;
    questions.saveUniformRotation = answer;
    const std::optional<SavePlan> plan = planAsked(chosen, questions);
    // A file changed outside is asked about first.
    QCOMPARE(questions.conflictsAsked.size(), std::size_t(outsideEntry15 || keptOutside >= 0));
    QCOMPARE(questions.uniformBytesAsked,
             asked ? std::vector<std::uint8_t>{MagikarpByte} : std::vector<std::uint8_t>{});
    QCOMPARE(plan.has_value(), answer || !asked);
    QCOMPARE(ReadWholeFile(m_file), before);
    if (plan) {
        QByteArray expected = before;
        for (int k = 0; k < EditedRotationEntries; ++k)
            expected[RotationListOffset + k] = char(MagikarpByte);
        QCOMPARE(plan->after, ToBytes(expected));
    }
}

void TestDocument::saveMakesTheSaveTheOpenImage()
{
    open(RomFixture());
    Overwrite(m_file, 0x200, 0x42);
    Choices chosen;
    chosen[Entry::First()] = Pikachu;
    ScriptedQuestions questions;
    questions.writeIntoChangedFile = true;
    const SaveStep outcome = save(chosen, questions);
    QVERIFY(outcome.written && outcome.merged);

    const QByteArray saved = ReadWholeFile(m_file);
    QCOMPARE(saved[0x200], char(0x42));
    QCOMPARE(m_document.image().bytes(), ToBytes(saved));
    // The file is no longer "changed on disk", and the choice is what the file holds.
    ScriptedQuestions none;
    const std::optional<SavePlan> again = planAsked(chosen, none);
    QVERIFY(again);
    QVERIFY(!again->merged.has_value() && !again->changes);
    QCOMPARE(m_document.Record()[Entry::First()], std::optional<DisplayIndex>(Pikachu));
}

void TestDocument::commitWritesNothingOverALaterChange()
{
    const RomFixture rom;
    open(rom);
    Choices chosen;
    chosen[Entry::Rotation(1)] = Magikarp;
    FileStore store(m_document);
    const SavePlan plan = m_document.PlanSave(chosen, store.Read());
    QVERIFY(!plan.merged);

    // Another program writes while the user is asked, or between the plan and the write.
    Overwrite(m_file, RotationListOffset + 4, SpeciesByteOf(Charmander));
    const QByteArray outside = ReadWholeFile(m_file);
    QVERIFY(!store.Write(plan.after, plan.found));
    QCOMPARE(ReadWholeFile(m_file), outside);
    QCOMPARE(m_document.image().bytes(), ToBytes(rom.bytes()));

    // Planned again, the save is a merge into what the file holds now.
    const SavePlan again = m_document.PlanSave(chosen, store.Read());
    QVERIFY(again.merged);
    QVERIFY(store.Write(again.after, again.found));
    m_document.Commit(again);
    QByteArray expected = outside;
    expected[RotationListOffset] = char(MagikarpByte);
    QCOMPARE(ReadWholeFile(m_file), expected);

    // A file removed after the plan is a change too: the save is planned again.
    chosen[Entry::Rotation(2)] = Magikarp;
    const SavePlan third = m_document.PlanSave(chosen, store.Read());
    QVERIFY(QFile::remove(m_file));
    QVERIFY(!store.Write(third.after, third.found));
    QVERIFY(!QFileInfo::exists(m_file));
}

// The file changes while a question is open: the save asks again from what the file holds
// then, and keeps that change.
class ChangingWhileAsked : public ScriptedQuestions
{
public:
    QString file;
    // The question during which it changes: whether to write into the changed file, or else
    // whether to save a uniform rotation.
    bool duringChangedFileQuestion = false;
    bool changed = false;

private:
    bool Answer(SaveStep::Question question, const SavePlan& plan) override
    {
        if (duringChangedFileQuestion == (question == SaveStep::Question::FileChanged))
            changeOnce();
        return ScriptedQuestions::Answer(question, plan);
    }

    void changeOnce()
    {
        if (!changed) {
            Overwrite(file, 0x300, 0x77);
            changed = true;
        }
    }
};

void TestDocument::saveAsksAgainAfterAChangeDuringAQuestion_data()
{
    QTest::addColumn<bool>("duringChangedFileQuestion");
    QTest::addColumn<int>("changedFileAsked");
    QTest::addColumn<int>("uniformAsked");
    QTest::newRow("the uniform rotation question") << false << 1 << 2;
    QTest::newRow("the changed file question") << true << 2 << 0;
}

void TestDocument::saveAsksAgainAfterAChangeDuringAQuestion()
{
    QFETCH(bool, duringChangedFileQuestion);
    QFETCH(int, changedFileAsked);
    QFETCH(int, uniformAsked);
    RomFixture rom;
    rom.kept = MagikarpByte;
    open(rom);
    Choices chosen;
    if (duringChangedFileQuestion) {
        // Changed before the save too, so that its first question is about the change.
        chosen[Entry::Rotation(1)] = Magikarp;
        Overwrite(m_file, RotationListOffset + 4, SpeciesByteOf(Charmander));
    } else {
        for (int number = 1; number <= EditedRotationEntries; ++number)
            chosen[Entry::Rotation(number)] = Magikarp;
    }
    ChangingWhileAsked questions;
    questions.file = m_file;
    questions.duringChangedFileQuestion = duringChangedFileQuestion;
    questions.writeIntoChangedFile = true;
    questions.saveUniformRotation = true;
    const SaveStep outcome = save(chosen, questions);
    QVERIFY(outcome.written && outcome.merged);
    QCOMPARE(questions.uniformBytesAsked.size(), std::size_t(uniformAsked));
    QCOMPARE(questions.conflictsAsked.size(), std::size_t(changedFileAsked));
    const QByteArray saved = ReadWholeFile(m_file);
    QCOMPARE(saved[0x300], char(0x77));
    QCOMPARE(quint8(saved[RotationListOffset]), MagikarpByte);
    if (duringChangedFileQuestion)
        QCOMPARE(quint8(saved[RotationListOffset + 4]), SpeciesByteOf(Charmander));
}

void TestDocument::failedOpenLeavesTheDocumentAsItWas()
{
    RomFixture blue;
    blue.version = 'B';
    open(blue);
    const std::string path = m_document.path();
    QVERIFY_THROWS_EXCEPTION(RotalynError,
                             OpenRom(m_document, m_dir->filePath(QStringLiteral("missing.gb"))));
    QCOMPARE(m_document.version(), GameVersion::Blue);
    QCOMPARE(ToQt(m_document.romName()), QStringLiteral("Pokémon Blue"));
    QCOMPARE(m_document.path(), path);
    QCOMPARE(m_document.image().bytes(), ToBytes(blue.bytes()));

    Document fresh;
    QVERIFY_THROWS_EXCEPTION(RotalynError,
                             OpenRom(fresh, m_dir->filePath(QStringLiteral("missing.gb"))));
    QVERIFY(!fresh.isOpen());
}

QTEST_APPLESS_MAIN(TestDocument)
#include "tst_document.moc"
