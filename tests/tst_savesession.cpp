// The save session over a file held in memory, stepped through as a front end steps through
// it (the page does no more): one table of cases, each run as a save and as a patch.
#include <functional>

#include <QTest>

#include "core/patch.h"
#include "core/savesession.h"
#include "core/texts.h"
#include "files/qttext.h"
#include "tests/romfixture.h"

namespace
{

constexpr DisplayIndex Charmander = 3;
constexpr DisplayIndex Magikarp = 128;
constexpr InternalSpeciesByte MagikarpByte = 0x85;

// What another program does to the file after it was opened.
enum class Outside {
    Nothing,
    EntryChanged,      // rotation entry 5 and a byte far from the record
    OtherGame,         // the version byte: now Blue
    Unreadable,        // still there, but it cannot be read
    Deleted,           // no such file
    RecordMoved,       // its code now keeps the record elsewhere
    TooShort,          // the image (and the file) ends inside the record
    DuringTheQuestion, // a byte far from the record, while the first question is open
};

// What the user chose.
enum class Pick {
    Mew,         // the first species
    Uniform,     // rotation entries 1 to 15 Magikarp, which the 16th holds too
    WhatItHolds, // the first species the file holds
};

// What the session makes.
enum class Made { Save, Patch, SaveStoppingUnchanged, Download };

using Questions = QList<int>; // SaveStep::Question

// The file as a front end reaches it, in memory.
struct MemoryFile {
    std::optional<Bytes> content; // nothing: no such file
    std::string unreadable;       // why it cannot be read, where it cannot

    FileState Read() const
    {
        FileState state;
        if (!unreadable.empty()) {
            state.kind = FileState::Kind::Unreadable;
            state.reason = unreadable;
        } else if (content) {
            state.kind = FileState::Kind::Read;
            state.content = *content;
        }
        return state;
    }
};

// What a session did, stepped through to its end.
struct Trace {
    Questions asked;
    std::string said; // every question's and the last step's text
    std::optional<Bytes> lastRead;
    std::optional<Bytes> output; // a new file: the patch or the download
    SaveStep end;
};

Trace StepThrough(SaveSession& session, MemoryFile& file, QList<bool> answers,
                  const std::function<void()>& duringFirstQuestion)
{
    Trace trace;
    for (int steps = 0; !session.finished(); ++steps) {
        if (steps == 100)
            qFatal("the session goes round and round");
        const SaveStep& step = session.step();
        switch (step.kind) {
        case SaveStep::Kind::ReadFile: {
            const FileState now = file.Read();
            trace.lastRead =
                now.kind == FileState::Kind::Read ? std::optional(now.content) : std::nullopt;
            session.Read(now);
            break;
        }
        case SaveStep::Kind::Ask:
            if (trace.asked.isEmpty() && duringFirstQuestion)
                duringFirstQuestion();
            trace.asked << int(step.question);
            trace.said += step.title + ": " + step.text + "\n";
            if (answers.isEmpty())
                qFatal("asked more than the case answers");
            session.Answer(answers.takeFirst());
            break;
        case SaveStep::Kind::Write:
            if (!step.intoFile) {
                trace.output = step.content;
                session.Written();
            } else if (file.unreadable.empty() && file.content == step.expected) {
                file.content = step.content;
                session.Written();
            } else {
                session.ChangedMeanwhile();
            }
            break;
        case SaveStep::Kind::Refuse:
        case SaveStep::Kind::Fail:
        case SaveStep::Kind::Done:
            break;
        }
    }
    trace.end = session.step();
    trace.said += trace.end.title + ": " + trace.end.message;
    return trace;
}

SaveOrder OrderOf(Made made)
{
    switch (made) {
    case Made::Patch:
        return {.target = SaveTarget::Patch,
                .patchFormat = PatchFormat::Ips,
                .readFile = true,
                .writeUnchanged = true};
    case Made::SaveStoppingUnchanged:
        return {.target = SaveTarget::File,
                .patchFormat = PatchFormat::Ips,
                .readFile = true,
                .writeUnchanged = false};
    case Made::Download:
        return {.target = SaveTarget::Download,
                .patchFormat = PatchFormat::Ips,
                .readFile = false,
                .writeUnchanged = true};
    case Made::Save:
        break;
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Outside)
Q_DECLARE_METATYPE(Pick)
Q_DECLARE_METATYPE(Made)

class TestSaveSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void steps_data();
    void steps();
    void patchIsMadeAgainInTheFormatChosen();
    void cancelWritesNothing();
};

void TestSaveSession::steps_data()
{
    QTest::addColumn<Made>("made");
    QTest::addColumn<Outside>("outside");
    QTest::addColumn<Pick>("pick");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<Questions>("asked");
    QTest::addColumn<int>("end"); // SaveStep::Kind
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("merged");
    QTest::addColumn<QString>("said"); // in a question or the last step

    constexpr int Changed = int(SaveStep::Question::FileChanged);
    constexpr int Guard = int(SaveStep::Question::UniformRotation);
    constexpr int Done = int(SaveStep::Kind::Done);
    constexpr int Refuse = int(SaveStep::Kind::Refuse);
    constexpr int Fail = int(SaveStep::Kind::Fail);
    const QString path = QStringLiteral("\"red.gb\"");
    struct Case {
        const char* name;
        Outside outside;
        Pick pick;
        QList<bool> answers;
        Questions asked;
        int end;
        bool written;
        bool merged;
        QString said;
    };
    // A row a case.
    // clang-format off
    const std::vector<Case> cases{
        {"nothing changed outside", Outside::Nothing, Pick::Mew, {}, {}, Done, true, false, {}},
        {"changed file, Yes", Outside::EntryChanged, Pick::Mew, {true}, {Changed}, Done, true,
         true, QStringLiteral("File changed: The file %1 has changed on disk since it was opened.")
                   .arg(path)},
        {"changed file, No", Outside::EntryChanged, Pick::Mew, {false}, {Changed}, Done, false,
         false, {}},
        {"the other game", Outside::OtherGame, Pick::Mew, {true}, {Changed}, Done, true, true,
         QStringLiteral("It now holds Pokémon Blue, not Pokémon Red.")},
        {"uniform rotation, Yes", Outside::Nothing, Pick::Uniform, {true}, {Guard}, Done, true,
         false, QStringLiteral("Warning: ")},
        {"uniform rotation, No", Outside::Nothing, Pick::Uniform, {false}, {Guard}, Done, false,
         false, QStringLiteral("Save anyway?")},
        {"a change during a question", Outside::DuringTheQuestion, Pick::Uniform,
         {true, true, true}, {Guard, Changed, Guard}, Done, true, true, {}},
        {"unreadable", Outside::Unreadable, Pick::Mew, {}, {}, Refuse, false, false,
         QStringLiteral("File changed: The file %1 can no longer be read (Permission denied), "
                        "so nothing was saved.")
             .arg(path)},
        {"deleted: made again", Outside::Deleted, Pick::Mew, {}, {}, Done, true, false, {}},
        {"the record moved", Outside::RecordMoved, Pick::Mew, {}, {}, Refuse, false, false,
         QStringLiteral("is no longer where it was")},
        {"too short", Outside::TooShort, Pick::Mew, {}, {}, Fail, false, false,
         QStringLiteral("too short to hold the title screen data")},
        {"nothing to change", Outside::Nothing, Pick::WhatItHolds, {}, {}, Done, true, false, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        QTest::addRow("save: %s", c.name) << Made::Save << c.outside << c.pick << c.answers
                                          << c.asked << c.end << c.written << c.merged << c.said;
        // A patch is planned and asked as a save is. It writes a new file, so a change to
        // the image's file during a question changes nothing it writes, and a patch that
        // changes nothing is none.
        Case patch = c;
        if (c.outside == Outside::DuringTheQuestion) {
            patch.answers = {true};
            patch.asked = {Guard};
            patch.merged = false;
        }
        if (c.pick == Pick::WhatItHolds) {
            patch.written = false;
            patch.said = ToQt(Texts::NothingToPatch());
        }
        QTest::addRow("patch: %s", c.name)
            << Made::Patch << patch.outside << patch.pick << patch.answers << patch.asked
            << patch.end << patch.written << patch.merged << patch.said;
    }
    QTest::newRow("save that stops where nothing changes")
        << Made::SaveStoppingUnchanged << Outside::Nothing << Pick::WhatItHolds << QList<bool>{}
        << Questions{} << Done << false << false
        << QStringLiteral("Information: Nothing to change: the file already holds these "
                          "choices, so nothing was written.");
    QTest::newRow("download: nothing read, nothing asked of a changed file")
        << Made::Download << Outside::EntryChanged << Pick::Mew << QList<bool>{} << Questions{}
        << Done << true << false << QString();
    QTest::newRow("download: the guard")
        << Made::Download << Outside::Deleted << Pick::Uniform << QList<bool>{false}
        << Questions{Guard} << Done << false << false << QString();
}

void TestSaveSession::steps()
{
    QFETCH(Made, made);
    QFETCH(Outside, outside);
    QFETCH(Pick, pick);
    QFETCH(QList<bool>, answers);
    QFETCH(Questions, asked);
    QFETCH(int, end);
    QFETCH(bool, written);
    QFETCH(bool, merged);
    QFETCH(QString, said);

    RomFixture rom;
    rom.kept = MagikarpByte;
    if (outside == Outside::TooShort)
        rom.size = std::int32_t(UsualRecordPlaces().end() - 1);
    const Bytes opened = ToBytes(rom.bytes());
    Document document;
    QVERIFY(document.Open(opened, "red.gb") == GameVersion::Red);

    MemoryFile file{.content = opened, .unreadable = {}};
    switch (outside) {
    case Outside::EntryChanged:
        (*file.content)[RotationListOffset + 4] = SpeciesByteOf(Charmander);
        (*file.content)[0x200] = 0x42;
        break;
    case Outside::OtherGame:
        (*file.content)[VersionByteOffset] = 'B';
        break;
    case Outside::Unreadable:
        file.unreadable = "Permission denied";
        break;
    case Outside::Deleted:
        file.content.reset();
        break;
    case Outside::RecordMoved:
        file.content = ToBytes(RomFixture().withTitleCode(0x44A0, 0x4590).bytes());
        break;
    case Outside::Nothing:
    case Outside::TooShort:
    case Outside::DuringTheQuestion:
        break;
    }
    const MemoryFile before = file;
    std::function<void()> duringFirstQuestion;
    if (outside == Outside::DuringTheQuestion)
        duringFirstQuestion = [&file] { (*file.content)[0x300] = 0x77; };

    Choices chosen;
    switch (pick) {
    case Pick::Mew:
        chosen[Entry::First()] = MewIndex;
        break;
    case Pick::Uniform:
        for (int number = 1; number <= EditedRotationEntries; ++number)
            chosen[Entry::Rotation(number)] = Magikarp;
        break;
    case Pick::WhatItHolds:
        chosen[Entry::First()] = document.Record()[Entry::First()];
        break;
    }

    SaveSession session(document, chosen, OrderOf(made));
    const Trace trace = StepThrough(session, file, answers, duringFirstQuestion);
    QCOMPARE(trace.asked, asked);
    QCOMPARE(int(trace.end.kind), end);
    QCOMPARE(trace.end.written, written);
    QVERIFY2(ToQt(trace.said).contains(said), trace.said.c_str());
    if (trace.end.kind == SaveStep::Kind::Done)
        QCOMPARE(trace.end.merged, merged);
    // A download plans against what was opened, and reads nothing.
    if (made == Made::Download)
        QVERIFY(!trace.lastRead);

    // What the save writes: the choices, into the file as it was last read (as it was opened,
    // where there was no file).
    RomImage saved(trace.lastRead.value_or(opened));
    if (saved.size() >= UsualRecordPlaces().end())
        ApplyChoices(saved, UsualRecordPlaces(), chosen);
    const bool intoFile = made == Made::Save || made == Made::SaveStoppingUnchanged;
    if (written && intoFile) {
        QCOMPARE(file.content, std::optional(saved.bytes()));
        QCOMPARE(document.image().bytes(), saved.bytes());
        if (pick == Pick::Mew)
            QCOMPARE(document.Record()[Entry::First()], std::optional<DisplayIndex>(MewIndex));
        QVERIFY(!trace.output);
        if (outside == Outside::DuringTheQuestion)
            QCOMPARE((*file.content)[0x300], std::uint8_t(0x77));
        return;
    }
    // Nothing else was written, and the document holds what was opened.
    QCOMPARE(document.image().bytes(), opened);
    if (outside != Outside::DuringTheQuestion)
        QCOMPARE(file.content, before.content);
    QCOMPARE(trace.output.has_value(), written);
    if (!written)
        return;
    if (made == Made::Patch)
        QCOMPARE(*trace.output,
                 MakePatch(PatchFormat::Ips, trace.lastRead.value_or(opened), saved.bytes()));
    else
        QCOMPARE(*trace.output, saved.bytes());
}

void TestSaveSession::patchIsMadeAgainInTheFormatChosen()
{
    const Bytes opened = ToBytes(RomFixture().bytes());
    Document document;
    document.Open(opened, "red.gb");
    Choices chosen;
    chosen[Entry::First()] = MewIndex;
    SaveSession session(document, chosen,
                        {.target = SaveTarget::Patch,
                         .patchFormat = PatchFormat::Bps,
                         .readFile = false,
                         .writeUnchanged = true});
    QCOMPARE(int(session.step().kind), int(SaveStep::Kind::Write));
    const Bytes after = document.AsSaved(chosen);
    QCOMPARE(session.step().content, MakePatch(PatchFormat::Bps, opened, after));
    // The place chosen asks for the other format.
    session.PatchAs(PatchFormat::Ips);
    QCOMPARE(session.step().content, MakePatch(PatchFormat::Ips, opened, after));
    session.Written();
    QVERIFY(session.finished() && session.step().written);
}

void TestSaveSession::cancelWritesNothing()
{
    const Bytes opened = ToBytes(RomFixture().bytes());
    Document document;
    document.Open(opened, "red.gb");
    Choices chosen;
    chosen[Entry::First()] = MewIndex;
    SaveSession session(document, chosen);
    session.Read({.kind = FileState::Kind::Read, .content = opened, .reason = {}});
    QCOMPARE(int(session.step().kind), int(SaveStep::Kind::Write));
    session.Cancel();
    QVERIFY(session.finished() && !session.step().written);
    QCOMPARE(document.image().bytes(), opened);
}

QTEST_APPLESS_MAIN(TestSaveSession)
#include "tst_savesession.moc"
