/*
 * Exercises the path of a ROM file from disk to Document, through the title screen record and back
 * to disk, and the making of IPS patches. Files are built by RomFixture in a temporary folder,
 * edited by ApplyChoices on a copy of the document's image, and compared byte for byte after
 * saving. The failure tests check the exact message and that the old content survives, with no
 * stray files beside it. Record entries hold display indices, while the file holds species bytes,
 * and an empty entry stands for a byte that matches no species.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "core/document.h"
#include "core/error.h"
#include "core/ips.h"
#include "files/qttext.h"
#include "files/romfile.h"
#include "tests/romfixture.h"

namespace
{

// Error messages show paths with the platform's own separators, so the expected text has to be
// converted too.
QString Quoted(const QString& path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

// Runs body and returns the message it throws, or a marker when it throws nothing.
template <typename Body> QString MessageOf(Body body)
{
    // Only RotalynError is turned into text; another kind of exception passes through and fails
    // the test.
    try {
        body();
    } catch (const RotalynError& e) {
        return ToQt(e.message());
    }
    // Not an empty string, so a missing error shows up clearly in a failed comparison.
    return QStringLiteral("<no error>");
}

} // namespace

class TestRomImage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void unchangedSaveRewritesByteForByte();
    void saveChangesOnlyTheRecord();
    void recordReadsUnmatchedBytesAsNoMatch();
    void startWithoutSelectionKeepsItsByte();
    void smallerFileAfterLargerSavesSmallerSize();
    void shortAcceptedFileIsNotSaved();

    void openErrors_data();
    void openErrors();
    void fileOver2GiBIsRangeError();
    void saveIntoMissingFolder();
    void saveOverDirectory();
    void saveRunningOutOfRoomKeepsOldFile();
    void ipsPatch_data();
    void ipsPatch();
    void ipsPatchPastItsReach();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Replaced by init before each test and data row; destroying the old object removes its
    // folder, so no test sees another's files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRomImage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestRomImage::unchangedSaveRewritesByteForByte()
{
    const RomFixture rom;
    QVERIFY(rom.writeTo(path("a.gb")));

    Document document;
    QCOMPARE(OpenRom(document, path("a.gb")), GameVersion::Red);
    RomImage image = document.image();
    // Writes back the record just read, so each byte goes to a display index and back and must
    // come out the same.
    ApplyChoices(image, UsualRecordPlaces(), ReadTitleScreenRecord(image, UsualRecordPlaces()));
    SaveRomImage(image.bytes(), path("a.gb"));
    QCOMPARE(ReadWholeFile(path("a.gb")), rom.bytes());
}

void TestRomImage::saveChangesOnlyTheRecord()
{
    const RomFixture rom;
    QVERIFY(rom.writeTo(path("a.gb")));
    Document document;
    QCOMPARE(OpenRom(document, path("a.gb")), GameVersion::Red);

    TitleScreenRecord record;
    record[Entry::First()] = 0;
    for (int k = 0; k < EditedRotationEntries; ++k)
        record[Entry::Rotation(k + 1)] = 100 + k;
    // Replaces the 114 that the loop put in the last entry with 150, whose byte is checked on its
    // own at the end.
    record[Entry::Rotation(15)] = 150;
    RomImage image = document.image();
    ApplyChoices(image, UsualRecordPlaces(), record);
    SaveRomImage(image.bytes(), path("a.gb"));

    // Starts from the fixture's bytes and changes only the start byte and the 15 rotation bytes,
    // so comparing the whole file also proves that nothing else moved.
    QByteArray expected = rom.bytes();
    expected[StartSpeciesOffset] = char(0x99);
    for (int k = 0; k < EditedRotationEntries; ++k)
        expected[RotationListOffset + k] =
            char(SpeciesByteOf(record[Entry::Rotation(k + 1)].value()));
    const QByteArray saved = ReadWholeFile(path("a.gb"));
    QCOMPARE(saved, expected);
    // The list starts at 0x4588, so its fifteenth entry lies at 0x4588 + 14 = 0x4596.
    QCOMPARE(quint8(saved[0x4596]), quint8(0x15));
}

void TestRomImage::recordReadsUnmatchedBytesAsNoMatch()
{
    RomFixture rom;
    // None of 0x00, 0xFF and 0x1F is the byte of a species. The fixture counts the rotation from 0
    // and the record from 1, so rotation[14] is read as entry 15.
    rom.start = 0x00;
    rom.rotation[0] = 0xFF;
    rom.rotation[14] = 0x1F;
    const TitleScreenRecord record =
        ReadTitleScreenRecord(RomImage(ToBytes(rom.bytes())), UsualRecordPlaces());
    QCOMPARE(record[Entry::First()], std::nullopt);
    QCOMPARE(record[Entry::Rotation(1)], std::nullopt);
    QCOMPARE(record[Entry::Rotation(2)], std::optional<DisplayIndex>(6)); // 0xB1 Squirtle
    QCOMPARE(record[Entry::Rotation(4)], std::optional<DisplayIndex>(150));
    QCOMPARE(record[Entry::Rotation(15)], std::nullopt);
}

void TestRomImage::startWithoutSelectionKeepsItsByte()
{
    RomFixture rom;
    rom.start = 0x00;
    RomImage image(ToBytes(rom.bytes()));
    TitleScreenRecord record = ReadTitleScreenRecord(image, UsualRecordPlaces());
    for (int number = 1; number <= EditedRotationEntries; ++number)
        record[Entry::Rotation(number)] = 3;
    ApplyChoices(image, UsualRecordPlaces(), record);
    // The first entry was read as empty, so ApplyChoices leaves its byte alone, while the rotation
    // entries set to 3 are written as 0xB0.
    QCOMPARE(image.ReadByteAt(StartSpeciesOffset), std::optional<std::uint8_t>(0x00));
    QCOMPARE(image.ReadByteAt(RotationListOffset + 14), std::optional<std::uint8_t>(0xB0));
    QCOMPARE(image.size(), rom.size);
}

void TestRomImage::smallerFileAfterLargerSavesSmallerSize()
{
    RomFixture large;
    large.size = 0x10000;
    RomFixture small;
    small.version = 'B';
    // The smallest size that holds the whole rotation list, whose last byte is at 0x4596.
    small.size = 0x4597;
    QVERIFY(large.writeTo(path("large.gb")));
    QVERIFY(small.writeTo(path("small.gb")));

    Document document;
    QCOMPARE(OpenRom(document, path("large.gb")), GameVersion::Red);
    // Opened into the same document, so bytes or a length kept from the 0x10000-byte file would
    // show in the size and in the saved file.
    QCOMPARE(OpenRom(document, path("small.gb")), GameVersion::Blue);
    QCOMPARE(document.image().size(), 0x4597);
    SaveRomImage(document.image().bytes(), path("small.gb"));
    QCOMPARE(ReadWholeFile(path("small.gb")), small.bytes());
}

void TestRomImage::shortAcceptedFileIsNotSaved()
{
    RomFixture rom;
    // The rotation starts at 0x4588, so entries 1 to 8 end at 0x458F, the last byte of the file,
    // and entry 9 is already outside. Such a file opens, and the entries beyond its end read as
    // empty.
    rom.size = 0x4590; // holds the start byte and part of the rotation list
    QVERIFY(rom.writeTo(path("short.gb")));
    Document document;
    QCOMPARE(OpenRom(document, path("short.gb")), GameVersion::Red);

    const TitleScreenRecord record = document.Record();
    QCOMPARE(record[Entry::First()], std::optional<DisplayIndex>(0));
    QCOMPARE(record[Entry::Rotation(8)],
             std::optional<DisplayIndex>(82)); // last byte inside the file
    QCOMPARE(record[Entry::Rotation(9)], std::nullopt);

    TitleScreenRecord edited = record;
    edited[Entry::First()] = 5;
    for (int number = 1; number <= EditedRotationEntries; ++number)
        edited[Entry::Rotation(number)] = 1;
    // Every entry is given a value, including those with no byte in the file. PlanSave has to
    // refuse before it touches anything, which the comparisons of the image and the file confirm.
    const QString message =
        MessageOf([&] { document.PlanSave(edited, ReadFileState(path("short.gb"))); });
    QVERIFY2(message.contains(QStringLiteral("too short")), qPrintable(message));
    QCOMPARE(document.image().bytes(), ToBytes(rom.bytes()));
    QCOMPARE(ReadWholeFile(path("short.gb")), rom.bytes());
}

void TestRomImage::openErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing.gb"
                                  << "missing";
    QTest::newRow("inside a missing folder") << "nowhere/a.gb"
                                             << "missing";
    QTest::newRow("directory") << "folder.gb"
                               << "directory";
#ifdef Q_OS_UNIX
    // Opening a pipe for reading normally waits for a writer, so a loader that simply opened it
    // could hang here instead of reporting an error.
    QTest::newRow("fifo") << "pipe.gb"
                          << "fifo";
#endif
}

void TestRomImage::openErrors()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    // The rows of kind "missing" need no preparation: the fresh folder holds neither the file nor
    // the subfolder.
    if (kind == QLatin1String("directory"))
        QVERIFY(QDir(m_dir->path()).mkdir(name));
#ifdef Q_OS_UNIX
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path(name)).constData(), 0600), 0);
#endif

    QCOMPARE(MessageOf([&] { LoadRomImage(path(name)); }),
             QStringLiteral("Unable to open file ") + Quoted(path(name)));
#if defined(__GLIBC__)
    // The log can tell where it was raised.
    try {
        // Loaded a second time because MessageOf keeps only the text, and the calls are on the
        // exception itself.
        LoadRomImage(path(name));
    } catch (const RotalynError& e) {
        QVERIFY(e.calls().size() >= 2);
    }
#endif
}

void TestRomImage::fileOver2GiBIsRangeError()
{
    QFile big(path("big.gb"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // 1 << 31 is 2147483648, one more than a signed 32-bit size can hold. Resizing sets the length
    // without writing the data, so little disk space is needed where sparse files are supported.
    if (!big.resize(qint64(1) << 31))
        QSKIP("this file system cannot hold a sparse 2 GiB file");
    big.close();

    QCOMPARE(MessageOf([&] { LoadRomImage(path("big.gb")); }), QStringLiteral("Range check error"));
}

void TestRomImage::saveIntoMissingFolder()
{
    const Bytes image = ToBytes(RomFixture().bytes());
    const QString target = path("nowhere/a.gb");
    QCOMPARE(MessageOf([&] { SaveRomImage(image, target); }),
             QStringLiteral("Unable to create file ") + Quoted(target));
    QVERIFY(!QFileInfo::exists(target));
}

void TestRomImage::saveOverDirectory()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("a.gb")));
    const Bytes image = ToBytes(RomFixture().bytes());
    QCOMPARE(MessageOf([&] { SaveRomImage(image, path("a.gb")); }),
             QStringLiteral("Unable to create file ") + Quoted(path("a.gb")));
    QVERIFY(QFileInfo(path("a.gb")).isDir());
    // Hidden files are listed as well, so a temporary file left behind by the failed save would be
    // found.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestRomImage::saveRunningOutOfRoomKeepsOldFile()
{
#ifdef Q_OS_UNIX
    RomFixture old;
    old.size = 256 * 1024;
    QVERIFY(old.writeTo(path("a.gb")));
    RomFixture larger = old;
    larger.size = 512 * 1024;
    larger.version = 'B';
    const Bytes image = ToBytes(larger.bytes());

    QString message;
    // The limit of 300 KiB lies between the old file's 256 KiB and the new image's 512 KiB, so the
    // save starts and then fails part of the way through. The message is kept outside and compared
    // once the limit no longer applies.
    QVERIFY(WithFileSizeLimit(
        300 * 1024, [&] { message = MessageOf([&] { SaveRomImage(image, path("a.gb")); }); }));

    QCOMPARE(message, QStringLiteral("Stream write error"));
    QCOMPARE(ReadWholeFile(path("a.gb")), old.bytes());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("a.gb")});
#else
    QSKIP("needs a file size limit");
#endif
}

void TestRomImage::ipsPatch_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("records");
    // Builds one IPS record: three bytes of offset and two of length, high byte first, then the
    // data. One byte 01 at 0x4399 becomes 00 43 99 00 01 01.
    auto record = [](int offset, const QByteArray& bytes) {
        QByteArray r;
        r.append(char(offset >> 16)).append(char(offset >> 8)).append(char(offset));
        r.append(char(bytes.size() >> 8)).append(char(bytes.size()));
        return r + bytes;
    };
    QTest::newRow("one byte") << 0x4399 << 1 << record(0x4399, "\x01");
    QTest::newRow("a run") << 0x4588 << 3 << record(0x4588, "\x01\x01\x01");
    // A record there would read as the end marker: it starts a byte earlier.
    QTest::newRow("at the end marker's offset")
        << 0x454F46 << 2 << record(0x454F45, QByteArray("\x00\x01\x01", 3));
    QTest::newRow("longer than a record holds")
        << 0x10 << 0x10001
        << record(0x10, QByteArray(0xFFFF, '\x01')) + record(0x1000F, "\x01\x01");
}

void TestRomImage::ipsPatch()
{
    QFETCH(int, at);
    QFETCH(int, length);
    QFETCH(QByteArray, records);
    // Large enough to include the end marker's offset, 0x454F46, with the bytes changed after it.
    const QByteArray before(0x460000, '\0');
    QByteArray after = before;
    after.replace(at, length, QByteArray(length, '\x01'));
    QCOMPARE(MakeIpsPatch(ToBytes(before), ToBytes(after)),
             ToBytes(QByteArray("PATCH") + records + "EOF"));
}

void TestRomImage::ipsPatchPastItsReach()
{
    const QByteArray before(0x1000010, '\0');
    QByteArray after = before;
    after[0x1000001] = 1;
    // A record's offset has three bytes, so 0xFFFFFF is the highest it can name. A difference at
    // 0x1000001 must raise an error, not be cut to a lower offset.
    QVERIFY(MessageOf([&] {
                MakeIpsPatch(ToBytes(before), ToBytes(after));
            }).contains(QStringLiteral("16 MiB")));
    // Undone first, so that the only difference left is the one within reach.
    after[0x1000001] = 0;
    after[0xFFFFFF] = 1; // the last offset it reaches
    QVERIFY(ToQByteArray(MakeIpsPatch(ToBytes(before), ToBytes(after)))
                .startsWith("PATCH\xFF\xFF\xFF\x00\x01\x01"));
}

QTEST_APPLESS_MAIN(TestRomImage)
#include "tst_romimage.moc"
