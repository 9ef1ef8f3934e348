// Faults around a real window: each shows its message and loses nothing.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "application.h"
#include "dialogrecorder.h"
#include "errorhandling.h"
#include "mainwindow.h"
#include "romfixture.h"

class TestFaults : public QObject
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

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString write(const QString& name, const RomFixture& rom) const
    {
        if (!rom.writeTo(path(name)))
            qFatal("cannot write fixture");
        return path(name);
    }
    void open(const QString& file)
    {
        m_dialogs->nextFileName = file;
        m_main->findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
    }
    void save()
    {
        auto* action = m_main->findChild<QAction*>(QStringLiteral("mnuSave"));
        QVERIFY(action->isEnabled());
        action->trigger();
    }
    QString lastText() const
    {
        return m_dialogs->messages.isEmpty() ? QString() : m_dialogs->messages.constLast().text;
    }
    QString rightPanel() const
    {
        return m_main->findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text();
    }
    QStringList entries(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogRecorder> m_dialogs;
    std::unique_ptr<RomState> m_state;
    std::unique_ptr<TfrmMain> m_main;
};

void TestFaults::initTestCase()
{
    SetUpApplication(*qApp);
}

void TestFaults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialogs = std::make_unique<DialogRecorder>();
    m_state = std::make_unique<RomState>();
    m_main = std::make_unique<TfrmMain>(*m_state);
    m_main->show();
}

void TestFaults::cleanup()
{
    m_main.reset();
    m_state.reset();
    m_dialogs.reset();
    m_dir.reset();
}

void TestFaults::fileDeletedBeforeSaveIsCreatedAgain()
{
    const RomFixture rom;
    const QString file = write(QStringLiteral("a.gb"), rom);
    open(file);
    QVERIFY(QFile::remove(file));
    save();
    QCOMPARE(lastText(), QStringLiteral("Title screen data saved successfully!"));
    QCOMPARE(ReadWholeFile(file), rom.bytes());
    QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("a.gb")});
}

void TestFaults::fileReplacedByDirectoryBeforeSave()
{
    const QString file = write(QStringLiteral("a.gb"), RomFixture());
    open(file);
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("a.gb/inside")));
    save();
    QVERIFY(lastText().startsWith(
        QStringLiteral("Unable to create file \"%1\".\r\r").arg(QDir::toNativeSeparators(file))));
    QVERIFY(QFileInfo(file).isDir());
    QCOMPARE(entries(file), QStringList{QStringLiteral("inside")});
    QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("a.gb")});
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
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("roms"))));
    QCOMPARE(ReadWholeFile(path(QStringLiteral("moved/a.gb"))), rom.bytes());
    QCOMPARE(entries(path(QStringLiteral("moved"))), QStringList{QStringLiteral("a.gb")});
}

void TestFaults::diskFullMidSave()
{
#ifdef Q_OS_UNIX
    RomFixture rom;
    rom.size = 1024 * 1024;
    const QString file = write(QStringLiteral("a.gb"), rom);
    open(file);
    m_main->findChild<QComboBox*>(QStringLiteral("cmbPoke1"))->setCurrentIndex(150);

    // A file size limit makes the disk "full" half-way through the new file.
    QVERIFY(WithFileSizeLimit(512 * 1024, [&] { save(); }));

    QVERIFY(lastText().startsWith(QStringLiteral("Stream write error.\r\r")));
    QCOMPARE(ReadWholeFile(file), rom.bytes());
    QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("a.gb")});

    // With room again, the same command succeeds.
    save();
    QCOMPARE(lastText(), QStringLiteral("Title screen data saved successfully!"));
    QCOMPARE(quint8(ReadWholeFile(file)[RotationListOffset]), quint8(0x15));
#else
    QSKIP("needs a file size limit");
#endif
}

void TestFaults::symbolicLinkKeepsBeingALink()
{
    const RomFixture rom;
    const QString target = write(QStringLiteral("target.gb"), rom);
    const QString link = path(QStringLiteral("link.gb"));
    if (!QFile::link(target, link))
        QSKIP("this file system has no symbolic links");
    open(link);
    m_main->findChild<QComboBox*>(QStringLiteral("cmbPokeStart"))->setCurrentIndex(150);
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
    if (!big.resize(qint64(1) << 31))
        QSKIP("this file system cannot hold a sparse 2 GiB file");
    big.close();
    open(file);
    QVERIFY(lastText().startsWith(QStringLiteral("Range check error.\r\r")));
    QCOMPARE(QFileInfo(file).size(), qint64(1) << 31);
    QCOMPARE(rightPanel(), QStringLiteral("No ROM Loaded"));
    QVERIFY(!m_state->romImage);
}

void TestFaults::emptyFile()
{
    RomFixture empty;
    empty.size = 0;
    const QString file = write(QStringLiteral("empty.gb"), empty);
    open(file);
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages.constFirst().title, QStringLiteral("Warning"));
    QCOMPARE(rightPanel(), QStringLiteral("Invalid ROM"));
    QCOMPARE(QFileInfo(file).size(), 0);
}

void TestFaults::versionOnlyFile()
{
    RomFixture tiny;
    tiny.size = VersionByteOffset + 1;
    const QString file = write(QStringLiteral("tiny.gb"), tiny);
    open(file);
    QCOMPARE(rightPanel(), QStringLiteral("Pokémon Red"));
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(m_main->findChild<QComboBox*>(QStringLiteral("cmbPokeStart"))->currentIndex(), -1);
    QCOMPARE(m_main->findChild<QComboBox*>(QStringLiteral("cmbPoke1"))->currentText(),
             QStringLiteral("Bulbasaur"));
    save();
    QVERIFY(lastText().contains(QStringLiteral("too short")));
    QCOMPARE(ReadWholeFile(file), tiny.bytes());
    QCOMPARE(m_state->romImage->size(), tiny.size);
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
