// Faults around a real window: each shows its message and loses nothing.
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

#include "tests/mainwindowfixture.h"
#include "tests/namefixture.h"
#include "tests/pick.h"
#include "tests/romfixture.h"
#include "ui/application.h"
#include "ui/errorhandling.h"

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Lets a RomFixture travel in a QVariant, which the test data column "now" needs.
Q_DECLARE_METATYPE(RomFixture)

class TestFaults : public QObject, private MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void fileDeletedBeforeSaveIsCreatedAgain();
    void fileReplacedByDirectoryBeforeSave();
    void folderGoneBeforeSave();
    void diskFullMidSave();
    void symbolicLinkKeepsBeingALink();
    void sparseFileOver2GiB();
    void emptyFile();
    void versionOnlyFile();
    void changedFileTakesChoicesOnYes();
    void changedFileIsLeftOnNo();
    void changedFileThatCannotTakeTheRecordIsRefused_data();
    void changedFileThatCannotTakeTheRecordIsRefused();
    void inPlaceSaveNeverTruncates_data();
    void inPlaceSaveNeverTruncates();
    void mergeKeepsWhatChangedOutside();
    void changeWhileABoxIsOpenIsKept_data();
    void changeWhileABoxIsOpenIsKept();
    void mergeShowsTheNamesTheFileNowHolds();
    void ownerModeAndHardLinksAreKept();
    void ownerThatCannotBeKeptIsNoError();

private:
    // The empty string for no message makes a comparison fail with a readable result, where
    // constLast() on an empty list would be invalid.
    QString lastText() const
    {
        return m_dialogs->messages.isEmpty() ? QString() : m_dialogs->messages.constLast().text;
    }
    // Another program writes bytes into the file.
    static void Overwrite(const QString& file, std::int64_t offset, std::uint8_t byte)
    {
        // ReadWrite opens the file without truncating it, so just the one byte at offset changes.
        // qFatal stops the whole run; a QVERIFY here would merely leave this helper and let the
        // test go on with an unchanged file.
        QFile changed(file);
        if (!changed.open(QIODevice::ReadWrite) || !changed.seek(offset) ||
            !changed.putChar(char(byte)))
            qFatal("cannot change the file");
    }
    // Hidden entries are listed too, so a temporary file left behind by a save shows up in the
    // comparisons.
    QStringList entries(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

void TestFaults::initTestCase()
{
    SetUpApplication(*qApp);
}

// Qt Test calls init() and cleanup() around each data row as well as each plain test, so setting
// up and tearing down the window stay paired.
void TestFaults::init()
{
    setUpWindow();
}

void TestFaults::cleanup()
{
    tearDownWindow();
}

void TestFaults::fileDeletedBeforeSaveIsCreatedAgain()
{
    const RomFixture rom;
    const QString file = write(QStringLiteral("a.gb"), rom);
    open(file);
    QVERIFY(QFile::remove(file));
    save();
    // A single message means that a missing file is not treated as a changed one: nothing is
    // asked, and the image in memory is written out whole.
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(lastText(), QStringLiteral("Title screen data saved successfully!"));
    QCOMPARE(ReadWholeFile(file), rom.bytes());
    QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("a.gb")});
}

void TestFaults::fileReplacedByDirectoryBeforeSave()
{
    const QString file = write(QStringLiteral("a.gb"), RomFixture());
    open(file);
    QVERIFY(QFile::remove(file));
    // Creates both folders at once. The inner one makes a.gb a folder with content, so a save that
    // cleared the path to make room would be noticed below.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("a.gb/inside")));
    save();
    QVERIFY(lastText().startsWith(
        QStringLiteral("Unable to create file \"%1\".\r\r").arg(QDir::toNativeSeparators(file))));
    QVERIFY(QFileInfo(file).isDir());
    QCOMPARE(entries(file), QStringList{QStringLiteral("inside")});
    QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("a.gb")});
    // The failed save leaves the ROM loaded in the window.
    QCOMPARE(rightPanel(), QStringLiteral("Pokémon Red"));
}

void TestFaults::folderGoneBeforeSave()
{
    const RomFixture rom;
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("roms")));
    const QString file = write(QStringLiteral("roms/a.gb"), rom);
    open(file);
    // The folder moved away: its old path can no longer hold the file.
    QVERIFY(QDir(m_dir->path()).rename(QStringLiteral("roms"), QStringLiteral("moved")));
    save();
    QVERIFY(lastText().startsWith(
        QStringLiteral("Unable to create file \"%1\".").arg(QDir::toNativeSeparators(file))));
    // The save must not bring the missing folder back to life; the copy that moved away keeps its
    // bytes and gets no new neighbour.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("roms"))));
    QCOMPARE(ReadWholeFile(path(QStringLiteral("moved/a.gb"))), rom.bytes());
    QCOMPARE(entries(path(QStringLiteral("moved"))), QStringList{QStringLiteral("a.gb")});
}

void TestFaults::diskFullMidSave()
{
#ifdef Q_OS_UNIX
    RomFixture rom;
    // 1 MiB, twice the limit of 512 KiB used below, so the write breaks off after 524288 of
    // 1048576 bytes.
    rom.size = 1024 * 1024;
    const QString file = write(QStringLiteral("a.gb"), rom);
    open(file);
    // The lists are in Pokédex order counting from 0, so row 150 is number 151, Mew. The ROM
    // stores another number for it, 0x15, which is the byte expected in the file after a save.
    Pick(rotation(1), 150);

    // A file size limit makes the disk "full" half-way through the new file.
    QVERIFY(WithFileSizeLimit(512 * 1024, [&] { save(); }));

    QVERIFY(lastText().startsWith(QStringLiteral("Stream write error.\r\r")));
    // The old file is whole although the write failed midway, and no half-written file lies beside
    // it.
    QCOMPARE(ReadWholeFile(file), rom.bytes());
    QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("a.gb")});

    // With room again, the same command succeeds.
    save();
    // No new pick was made, so the choice must have outlived the failed save.
    QCOMPARE(lastText(), QStringLiteral("Title screen data saved successfully!"));
    QCOMPARE(quint8(ReadWholeFile(file)[RotationListOffset]), quint8(0x15));
#else
    QSKIP("needs a file size limit");
#endif
}

void TestFaults::symbolicLinkKeepsBeingALink()
{
#ifndef Q_OS_UNIX
    // QSKIP returns from the test, so on other systems the code below is compiled but not run.
    QSKIP("QFile::link makes a shortcut file here, not a symbolic link");
#endif
    const RomFixture rom;
    const QString target = write(QStringLiteral("target.gb"), rom);
    const QString link = path(QStringLiteral("link.gb"));
    if (!QFile::link(target, link))
        QSKIP("this file system has no symbolic links");
    // The file is opened and saved by the link's name. A save that renamed a new file over that
    // name would replace the link and leave target.gb with its old bytes; the checks below tell
    // the two apart.
    open(link);
    Pick(start(), 150);
    save();
    QCOMPARE(lastText(), QStringLiteral("Title screen data saved successfully!"));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QCOMPARE(quint8(ReadWholeFile(target)[StartSpeciesOffset]), quint8(0x15));
    QCOMPARE(ReadWholeFile(target).size(), rom.size);
}

void TestFaults::sparseFileOver2GiB()
{
    const QString file = path(QStringLiteral("big.gb"));
    QFile big(file);
    QVERIFY(big.open(QIODevice::WriteOnly));
    // Sets the length without writing data. The size is 2147483648, one more than a signed 32-bit
    // integer can hold; the cast comes before the shift because an int would overflow.
    if (!big.resize(qint64(1) << 31))
        QSKIP("this file system cannot hold a sparse 2 GiB file");
    big.close();
    open(file);
    QVERIFY(lastText().startsWith(QStringLiteral("Range check error.\r\r")));
    QCOMPARE(QFileInfo(file).size(), qint64(1) << 31);
    QCOMPARE(rightPanel(), QStringLiteral("No ROM Loaded"));
    // The size is refused before anything is loaded, so no document is left open and the panel
    // still says that there is no ROM.
    QVERIFY(!m_document->isOpen());
}

void TestFaults::emptyFile()
{
    RomFixture empty;
    empty.size = 0;
    const QString file = write(QStringLiteral("empty.gb"), empty);
    open(file);
    // One warning and no more: an empty file is reported as an invalid ROM, not as a read error,
    // and is not written to.
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages.constFirst().title, QStringLiteral("Warning"));
    QCOMPARE(rightPanel(), QStringLiteral("Invalid ROM"));
    QCOMPARE(QFileInfo(file).size(), 0);
}

void TestFaults::versionOnlyFile()
{
    RomFixture tiny;
    // The version byte is the last byte of the file, so the game can be recognised while the
    // record's bytes are absent.
    tiny.size = VersionByteOffset + 1;
    const QString file = write(QStringLiteral("tiny.gb"), tiny);
    open(file);
    QCOMPARE(rightPanel(), QStringLiteral("Pokémon Red"));
    QVERIFY(m_dialogs->messages.isEmpty());
    // Index -1 is a combo box without a selection: there is no byte to show. Opening gives no
    // message, and only the save is refused.
    QCOMPARE(start()->currentIndex(), -1);
    QCOMPARE(rotation(1)->currentIndex(), -1);
    save();
    QVERIFY(lastText().contains(QStringLiteral("too short")));
    QCOMPARE(ReadWholeFile(file), tiny.bytes());
    QCOMPARE(m_document->image().size(), tiny.size);
}

void TestFaults::changedFileTakesChoicesOnYes()
{
    const QString file = write(QStringLiteral("a.gb"), RomFixture());
    open(file);
    Pick(rotation(1), 150);

    // Another program changes a byte elsewhere and the start byte to one of no species.
    RomFixture rebuilt;
    // Byte 0x00 stands for no species, so the merge has to carry over a value that the start list
    // cannot show.
    rebuilt.start = 0x00;
    QByteArray outside = rebuilt.bytes();
    outside[0x1234] = char(0x5A);
    QFile changed(file);
    // WriteOnly truncates first, but the same number of bytes is written back, so the file differs
    // in content and not in length.
    QVERIFY(changed.open(QIODevice::WriteOnly) && changed.write(outside) == outside.size());
    changed.close();

    m_dialogs->answers.enqueue(QMessageBox::Yes);
    save();
    // The question and then the success message; the queued Yes answers the first.
    QCOMPARE(m_dialogs->messages.size(), 2);
    const Dialogs::Message question = m_dialogs->messages.constFirst();
    QCOMPARE(question.title, QStringLiteral("File changed"));
    QCOMPARE(question.icon, QMessageBox::Warning);
    QVERIFY(question.text.contains(QDir::toNativeSeparators(file)));
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.defaultButton, QMessageBox::Yes);
    QCOMPARE(question.escapeButton, QMessageBox::No);
    QCOMPARE(lastText(), QStringLiteral("Title screen data saved successfully!"));

    // Only the entry the user changed is written: the outside changes, the start byte's
    // included, survive.
    QByteArray expected = outside;
    expected[RotationListOffset] = char(0x15);
    QCOMPARE(ReadWholeFile(file), expected);
    QCOMPARE(m_document->image().bytes(), ToBytes(expected));

    // The file now holds what was written: the next save asks nothing.
    save();
    // Three in all, so the second save added just its success message. This needs the image in
    // memory to have taken over the outside changes, which the comparison above checks.
    QCOMPARE(m_dialogs->messages.size(), 3);
    QCOMPARE(ReadWholeFile(file), expected);
}

void TestFaults::changedFileIsLeftOnNo()
{
    const QString file = write(QStringLiteral("a.gb"), RomFixture());
    open(file);
    Pick(rotation(1), 150);
    // The outside change covers the whole record, so a save that ignored the No would be seen in
    // the file.
    const RomFixture rebuilt = RomFixture().withAllRecordBytes(0x01);
    QVERIFY(rebuilt.writeTo(file));

    m_dialogs->answers.enqueue(QMessageBox::No);
    save();
    // Only the question appears: after No there is neither a success message nor an error.
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages.constFirst().title, QStringLiteral("File changed"));
    QCOMPARE(ReadWholeFile(file), rebuilt.bytes());
    QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("a.gb")});
}

void TestFaults::changedFileThatCannotTakeTheRecordIsRefused_data()
{
    QTest::addColumn<RomFixture>("now");
    RomFixture other;
    other.version = 'X';
    QTest::newRow("no longer Red or Blue") << other;
    RomFixture cut;
    cut.version = 'B';
    // end() lies one past the last record byte, so this length cuts off exactly that byte. The
    // version is a valid one, which leaves the length as the reason for refusal.
    cut.size = int(UsualRecordPlaces().end() - 1);
    QTest::newRow("too short for the record") << cut;
    // Rebuilt from changed code: the record now stands elsewhere.
    QTest::newRow("the record moved")
        << RomFixture().withTitleCode(0x44A0, 0x4590).withFirstSpeciesLoad(0x43A0, 0xB0);
}

void TestFaults::changedFileThatCannotTakeTheRecordIsRefused()
{
    QFETCH(RomFixture, now);
    const QString file = write(QStringLiteral("a.gb"), RomFixture());
    open(file);
    Pick(rotation(1), 150);
    QVERIFY(now.writeTo(file));

    // Told at once: there is nothing to ask about.
    save();
    // A question would need an answer, and none is queued; the single box is a notice that nothing
    // was saved.
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages.constLast().title, QStringLiteral("File changed"));
    QCOMPARE(m_dialogs->messages.constLast().icon, QMessageBox::Warning);
    QVERIFY2(lastText().contains(QStringLiteral("nothing was saved")), qPrintable(lastText()));
    QCOMPARE(ReadWholeFile(file), now.bytes());
    // The image still equals the file as first opened, despite the pick: a choice does not enter
    // the image's bytes when the save is refused.
    QCOMPARE(m_document->image().bytes(), ToBytes(RomFixture().bytes()));
    QCOMPARE(rightPanel(), QStringLiteral("Pokémon Red"));
}

// Passing the file size limit raises SIGXFSZ, which ends a process by default. If the signal is
// ignored, the write call fails instead and the program can report it. The rows cover both
// endings.
void TestFaults::inPlaceSaveNeverTruncates_data()
{
    QTest::addColumn<bool>("survivesLimit");
    QTest::newRow("stopped by the size limit's signal") << false;
    QTest::newRow("write refused at the size limit") << true;
}

void TestFaults::inPlaceSaveNeverTruncates()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, survivesLimit);
    // A folder that takes no new file, holding a file its user may write. Root writes into
    // any folder, so the save runs in a child process as nobody.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/rotalyn-inplace-XXXXXX"));
    // The helper runs from a copy in this folder, so that the user nobody can reach it whatever
    // the build folder allows.
    const QString helper = folder.filePath(QStringLiteral("inplacesave_helper"));
    QVERIFY(QFile::copy(QStringLiteral(INPLACE_SAVE_HELPER), helper));
    RomFixture rom;
    rom.size = 98304;
    const QString file = folder.filePath(QStringLiteral("a.gb"));
    QVERIFY(rom.writeTo(file));
    // Qt's permission flags use one hex digit each for owner, user, group and others, with 4 read,
    // 2 write and 1 execute. 0x6666 thus lets everyone read and write the file.
    QVERIFY(QFile::setPermissions(file, QFile::Permissions(0x6666)));
    // 0x5555 is read and enter without write, so no file can be created from here on; the helper
    // and the ROM must already be in place. The guard below is declared after the folder object
    // and so runs before its destructor deletes the folder.
    QVERIFY(QFile::setPermissions(folder.path(), QFile::Permissions(0x5555)));
    // Writable again at the end, even after a failed check, so that the folder can go.
    const auto restore =
        qScopeGuard([&] { QFile::setPermissions(folder.path(), QFile::Permissions(0x7777)); });

    // Builds a chain in which each program starts the next: setpriv (for root only) drops to
    // nobody, prlimit sets the limit, and the helper inherits both. The result is what the helper
    // printed to standard output.
    auto runSave = [&](const QStringList& limit) {
        QStringList command;
        if (::geteuid() == 0)
            command << QStringLiteral("setpriv") << QStringLiteral("--reuid=nobody")
                    << QStringLiteral("--regid=nogroup") << QStringLiteral("--clear-groups");
        command << QStringLiteral("prlimit") << limit << QStringLiteral("--") << helper << file;
        if (survivesLimit)
            command << QStringLiteral("--ignore-size-signal");
        QProcess child;
        // The argument list is passed by reference, so takeFirst() has already removed the program
        // name from it when start() runs.
        child.start(command.takeFirst(), command);
        // The lambda returns a string, so QVERIFY, which returns nothing on failure, cannot be
        // used in it.
        if (!child.waitForFinished(60000))
            qFatal("the save helper did not finish");
        return QString::fromUtf8(child.readAllStandardOutput());
    };

    // 20000 bytes is well below the file's 98304, so a save that rewrote the whole file would be
    // stopped partway.
    const QString stopped = runSave({QStringLiteral("--fsize=20000")});
    QVERIFY2(!stopped.contains(QStringLiteral("saved successfully")), qPrintable(stopped));
    // In the other row the process is ended by the signal and has no chance to show an error.
    if (survivesLimit)
        QVERIFY2(stopped.contains(QStringLiteral("Stream write error")), qPrintable(stopped));
    QByteArray now = ReadWholeFile(file);
    // The length must still be 98304: a save that emptied the file first would leave at most 20000
    // bytes here.
    QCOMPARE(now.size(), rom.size);
    QByteArray outsideRecord = now;
    const QByteArray original = rom.bytes();
    // A stopped save may have written part of the record, so the record's bytes are taken from the
    // original before comparing. A difference anywhere else still fails.
    for (std::int32_t offset = StartSpeciesOffset; offset < UsualRecordPlaces().end(); ++offset)
        outsideRecord[offset] = original[offset];
    QCOMPARE(outsideRecord, original);
    // The two files are the helper and a.gb; a temporary file would be a third.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // With room the same save goes through, in place.
    const QString done = runSave({QStringLiteral("--fsize=unlimited")});
    QVERIFY2(done.contains(QStringLiteral("saved successfully")), qPrintable(done));
    QByteArray expected = original;
    expected[RotationListOffset] = char(0x15);
    QCOMPARE(ReadWholeFile(file), expected);
#else
    QSKIP("needs file size limits and a second user");
#endif
}

void TestFaults::mergeKeepsWhatChangedOutside()
{
    const RomFixture rom; // rotation 2 is Squirtle, 3 is Pikachu
    const QString file = write(QStringLiteral("a.gb"), rom);
    open(file);
    // Together with the writes below, this covers each case of the merge. Entry 1 is changed here
    // only and becomes Pikachu, 0x54. Entry 2 is changed on disk only and stays Onix, 0x22. Entry
    // 3 is changed to different species on both sides, so the question names it and the user's
    // Mew, 0x15, wins. Entry 4 is Bulbasaur, 0x99, on both sides, so there is no conflict to
    // mention.
    Pick(rotation(1), 24);  // Pikachu
    Pick(rotation(3), 150); // Mew
    Pick(rotation(4), 0);   // Bulbasaur
    // Another copy of the program saved Onix in entry 2, Zubat in entry 3 and, like this
    // one, Bulbasaur in entry 4.
    Overwrite(file, RotationListOffset + 1, 0x22);
    Overwrite(file, RotationListOffset + 2, 0x6B);
    Overwrite(file, RotationListOffset + 3, 0x99);
    // Read after the outside writes, so that the expected result starts from the disk and not from
    // the fixture.
    const QByteArray outside = ReadWholeFile(file);

    m_dialogs->answers << QMessageBox::Yes;
    save();
    const QString question = m_dialogs->messages.constFirst().text;
    QVERIFY2(question.contains(
                 QStringLiteral("Rotation entry 3 was changed on disk too; your choice will "
                                "replace it.")),
             qPrintable(question));
    QVERIFY(!question.contains(QStringLiteral("Rotation entry 2")));
    QVERIFY(!question.contains(QStringLiteral("Rotation entry 4")));
    QCOMPARE(lastText(), QStringLiteral("Title screen data saved successfully!"));

    QByteArray expected = outside;
    expected[RotationListOffset] = char(0x54);
    expected[RotationListOffset + 2] = char(0x15);
    QCOMPARE(ReadWholeFile(file), expected);
    // The lists show what the file now holds.
    QCOMPARE(rotation(2)->currentText(), QStringLiteral("Onix"));
    QCOMPARE(rotation(3)->currentText(), QStringLiteral("Mew"));
}

// After a Yes the file is compared again before writing, so a change made while the box was open
// brings up "File changed" once more. With the rotation warning, accepting the merge repeats the
// warning as well, since the merged rotation is judged anew. A No ends the save at the first box.
void TestFaults::changeWhileABoxIsOpenIsKept_data()
{
    QTest::addColumn<bool>("uniform"); // the box is the rotation warning, not "File changed"
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("titles");
    const QString changed = QStringLiteral("File changed");
    const QString warning = QStringLiteral("Warning");
    const QString saved = QStringLiteral("Information");
    QTest::newRow("File changed, No") << false << false << QStringList{changed};
    QTest::newRow("File changed, Yes") << false << true << QStringList{changed, changed, saved};
    QTest::newRow("Warning, No") << true << false << QStringList{warning};
    QTest::newRow("Warning, Yes") << true << true << QStringList{warning, changed, warning, saved};
}

void TestFaults::changeWhileABoxIsOpenIsKept()
{
    QFETCH(bool, uniform);
    QFETCH(bool, yes);
    QFETCH(QStringList, titles);
    RomFixture rom;
    rom.kept = 0x85; // Magikarp
    const QString file = write(QStringLiteral("a.gb"), rom);
    open(file);
    // kept already holds Magikarp, so picking it in every editable entry leads to the rotation
    // warning; a single pick does not.
    const int chosen = uniform ? EditedRotationEntries : 1;
    for (int k = 1; k <= chosen; ++k)
        Pick(rotation(k), 128); // Magikarp
    // This makes "File changed" the first box. In the uniform rows the file is still untouched
    // when the save starts, so the rotation warning comes first.
    if (!uniform)
        Overwrite(file, RotationListOffset + 4, 0x22); // Onix, before the save
    // While the first box is open, another program writes Pikachu as the first species.
    bool written = false;
    m_dialogs->onMessage = [&](const Dialogs::Message&) {
        // exchange() returns the old value, so only the first box triggers the write and later
        // boxes find the file at rest.
        if (!std::exchange(written, true))
            Overwrite(file, StartSpeciesOffset, 0x54);
    };
    // The longest row asks three questions: warning, file changed, warning. Shorter rows do not
    // need all the answers.
    m_dialogs->answers << (yes ? QMessageBox::Yes : QMessageBox::No) << QMessageBox::Yes
                       << QMessageBox::Yes;
    save();

    QStringList shown;
    for (const Dialogs::Message& message : std::as_const(m_dialogs->messages))
        shown << message.title;
    QCOMPARE(shown, titles);
    // Whatever was answered, the other program's bytes stay; Yes adds the user's choices.
    QByteArray expected = rom.bytes();
    expected[StartSpeciesOffset] = char(0x54);
    if (!uniform)
        expected[RotationListOffset + 4] = char(0x22);
    // With No the loop does not run, and the expected file holds the outside changes alone.
    for (int k = 0; yes && k < chosen; ++k)
        expected[RotationListOffset + k] = char(0x85);
    QCOMPARE(ReadWholeFile(file), expected);
    QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("a.gb")});
    if (yes)
        QCOMPARE(m_document->image().bytes(), ToBytes(expected));
}

void TestFaults::mergeShowsTheNamesTheFileNowHolds()
{
    const RomFixture rom = RomFixture().withNameTable(NameTable());
    const QString file = write(QStringLiteral("a.gb"), rom);
    open(file);
    QCOMPARE(rotation(1)->currentText(), QStringLiteral("Charmander"));
    Pick(rotation(2), 150);

    // Another program gives the image names of its own.
    const RomFixture renamed = RomFixture(rom).withNameTable(NameTable::MadeUp());
    // The whole image is rewritten with other names, while the species bytes of the record stay
    // the same.
    QVERIFY(renamed.writeTo(file));
    m_dialogs->answers << QMessageBox::Yes;
    save();
    QCOMPARE(m_dialogs->messages.constFirst().title, QStringLiteral("File changed"));
    // Nobody picked anything in entry 1, so its text changes only if the lists are filled again
    // from the merged image. The made-up names end in the list row: Charmander, number 4, is row
    // 3.
    QCOMPARE(rotation(1)->currentText(), QStringLiteral("Zocha3"));
    QCOMPARE(rotation(2)->currentText(), QStringLiteral("Zomew150"));
    QVERIFY(rightPanelLabel()->toolTip().contains(
        QStringLiteral("Species names as this image writes them.")));
}

void TestFaults::ownerModeAndHardLinksAreKept()
{
#ifdef Q_OS_UNIX
    if (::geteuid() != 0)
        QSKIP("only root can give a file to another user");
    const passwd* nobody = ::getpwnam("nobody");
    const group* nogroup = ::getgrnam("nogroup");
    QVERIFY(nobody && nogroup);
    const RomFixture rom;
    auto stats = [](const QString& file) {
        // The word struct is needed because the function stat() hides the type of the same name.
        struct stat st {
        };
        if (::stat(QFile::encodeName(file).constData(), &st) != 0)
            qFatal("cannot stat");
        return st;
    };
    auto giveAway = [&](const QString& file) {
        QVERIFY(::chown(QFile::encodeName(file).constData(), nobody->pw_uid, nogroup->gr_gid) == 0);
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0640) == 0);
    };

    // A file with one name is replaced by a new one that keeps owner, group and mode.
    const QString single = write(QStringLiteral("single.gb"), rom);
    // Done before opening, so the file already belongs to nobody when the program first sees it.
    giveAway(single);
    open(single);
    Pick(rotation(1), 150);
    save();
    struct stat st = stats(single);
    // The save runs as root, so a newly created file would belong to root unless the owner were
    // set again.
    QCOMPARE(st.st_uid, nobody->pw_uid);
    QCOMPARE(st.st_gid, nogroup->gr_gid);
    // The mask drops the file type bits, which st_mode also holds.
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    QCOMPARE(quint8(ReadWholeFile(single)[RotationListOffset]), quint8(0x15));

    // A file with two names is written in place, so both see the new content.
    const QString linked = write(QStringLiteral("linked.gb"), rom);
    giveAway(linked);
    const QString other = path(QStringLiteral("other-name.gb"));
    QVERIFY(::link(QFile::encodeName(linked).constData(), QFile::encodeName(other).constData()) ==
            0);
    // Taken before the save: the same inode number afterwards shows that the file was written in
    // place. A replacement would get a new inode and leave other-name.gb with the old content.
    const ino_t inode = stats(linked).st_ino;
    open(linked);
    Pick(rotation(2), 150);
    save();
    QCOMPARE(lastText(), QStringLiteral("Title screen data saved successfully!"));
    st = stats(linked);
    QCOMPARE(st.st_ino, inode);
    QCOMPARE(st.st_nlink, nlink_t(2));
    QCOMPARE(st.st_uid, nobody->pw_uid);
    QByteArray expected = rom.bytes();
    expected[RotationListOffset + 1] = char(0x15);
    QCOMPARE(ReadWholeFile(linked), expected);
    QCOMPARE(ReadWholeFile(other), expected);
    // The two files and the second name; a leftover temporary file would be a fourth entry.
    QCOMPARE(entries(m_dir->path()).size(), 3);
#else
    QSKIP("owners and hard links are for Unix");
#endif
}

void TestFaults::ownerThatCannotBeKeptIsNoError()
{
#ifdef Q_OS_UNIX
    if (::geteuid() != 0)
        QSKIP("needs root to make a file that its saver may write but not own");
    // root's file, writable by all, in a folder that takes new files: nobody saves it and
    // cannot give the new file to root.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/rotalyn-owner-XXXXXX"));
    const QString helper = folder.filePath(QStringLiteral("inplacesave_helper"));
    QVERIFY(QFile::copy(QStringLiteral(INPLACE_SAVE_HELPER), helper));
    const RomFixture rom;
    const QString file = folder.filePath(QStringLiteral("a.gb"));
    QVERIFY(rom.writeTo(file));
    QVERIFY(QFile::setPermissions(file, QFile::Permissions(0x6666)));
    // Everyone may create and rename here, and no sticky bit is set, so nobody can put a new file
    // in the place of root's.
    QVERIFY(QFile::setPermissions(folder.path(), QFile::Permissions(0x7777)));
    QProcess child;
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                 QStringLiteral("--clear-groups"), helper, file});
    QVERIFY(child.waitForFinished(60000));
    const QString shown = QString::fromUtf8(child.readAllStandardOutput());
    QVERIFY2(shown.contains(QStringLiteral("saved successfully")), qPrintable(shown));
    // "Press OK" is part of the text of an error box, so its absence shows that the failed change
    // of owner was passed over without a message.
    QVERIFY2(!shown.contains(QStringLiteral("Press OK")), qPrintable(shown));
    QByteArray expected = rom.bytes();
    expected[RotationListOffset] = char(0x15);
    QCOMPARE(ReadWholeFile(file), expected);
#else
    QSKIP("owners are for Unix");
#endif
}

// Creates a plain QApplication for the test; initTestCase() then applies the program's own setup
// to it.
QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
