// The patches as a player's patcher takes them: applied by the emulation library's own patch
// loader, the one mGBA runs on a patch given beside an image.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <mgba-util/crc32.h>
#include <mgba-util/patch.h>
#include <mgba-util/vfs.h>

#include <QTest>

#include "core/bps.h"
#include "core/bytes.h"
#include "core/cartridge.h"
#include "core/crc32.h"
#include "core/error.h"
#include "core/ips.h"
#include "core/titlescreen.h"

namespace
{

// A run of bytes that a save changes.
struct Change {
    std::size_t offset;
    std::size_t length;
};
using Changes = std::vector<Change>;

// An image of the given size: a pattern in which any byte moved or lost shows, and the
// version letter where the cartridge's header keeps it.
Bytes Image(std::size_t size, char version = 'R')
{
    Bytes image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = std::uint8_t(i * 7 + 3);
    if (size > std::size_t(VersionByteOffset))
        image[VersionByteOffset] = std::uint8_t(version);
    return image;
}

Bytes Changed(Bytes image, const Changes& changes)
{
    for (const Change& change : changes) {
        for (std::size_t i = change.offset; i < change.offset + change.length; ++i)
            image[i] = std::uint8_t(~image[i]);
    }
    return image;
}

// The title-screen record where the game keeps it: the first species and the rotation.
Changes Record()
{
    return {{StartSpeciesOffset, 1}, {RotationListOffset, EditedRotationEntries}};
}

std::uint32_t MgbaCrc(const Bytes& bytes)
{
    return doCrc32(bytes.data(), bytes.size());
}

// What mGBA does with a patch beside an image: loads it (which checks the patch), asks the
// size of the result (none where the patch is for another size) and applies it (which
// refuses another source and a result other than the one the patch promises).
std::optional<Bytes> AppliedByMgba(const Bytes& patch, const Bytes& image)
{
    VFile* file = VFileFromConstMemory(patch.data(), patch.size());
    if (!file)
        return std::nullopt;
    Patch loaded{};
    std::optional<Bytes> result;
    if (loadPatch(file, &loaded)) {
        Bytes out(loaded.outputSize(&loaded, image.size()));
        if (!out.empty() &&
            loaded.applyPatch(&loaded, image.data(), image.size(), out.data(), out.size()))
            result = std::move(out);
    }
    file->close(file);
    return result;
}

void AppendLittleEndian(Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

} // namespace

Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(Changes)

class TestPatches : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void crcIsTheOneOfZipAndThePatchFormats();
    void bpsPatchIsWrittenByTheFormatsRules();
    void bpsSizesAreTheFormatsNumbers_data();
    void bpsSizesAreTheFormatsNumbers();
    void bpsPatchGivesTheTarget_data();
    void bpsPatchGivesTheTarget();
    void bpsPatchRefusesAnyOtherImage_data();
    void bpsPatchRefusesAnyOtherImage();
    void damagedBpsPatchIsRefused();
    void ipsPatchGivesTheTarget_data();
    void ipsPatchGivesTheTarget();

private:
    static void changesTable();
};

void TestPatches::crcIsTheOneOfZipAndThePatchFormats()
{
    const Bytes check{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    QCOMPARE(Crc32(check), 0xCBF43926u);
    QCOMPARE(Crc32({}), 0u);
    const Bytes image = Image(0x100000);
    QCOMPARE(Crc32(image), MgbaCrc(image));
    // Continued over the second part, the first part's result gives the whole one's.
    const ByteSpan whole(image);
    QCOMPARE(Crc32(whole.subspan(0x12345), Crc32(whole.first(0x12345))), Crc32(image));
}

void TestPatches::bpsPatchIsWrittenByTheFormatsRules()
{
    const Bytes source{1, 2, 3, 4, 5, 6};
    const Bytes target{1, 2, 9, 9, 5, 7};
    // Both sizes, no metadata; each action is (length - 1) << 2 | kind: 0 copies the
    // source's byte at the same place, 1 carries the target's bytes.
    Bytes expected{'B', 'P', 'S', '1', 0x86, 0x86, 0x80, 0x84, 0x85, 9, 9, 0x80, 0x81, 7};
    AppendLittleEndian(expected, MgbaCrc(source));
    AppendLittleEndian(expected, MgbaCrc(target));
    AppendLittleEndian(expected, MgbaCrc(expected));
    QCOMPARE(MakeBpsPatch(source, target), expected);
}

void TestPatches::bpsSizesAreTheFormatsNumbers_data()
{
    // Seven bits a byte, low first, the last byte marked; a byte that continues counts one.
    QTest::addColumn<int>("size");
    QTest::addColumn<Bytes>("number");
    QTest::newRow("empty") << 0 << Bytes{0x80};
    QTest::newRow("1 byte") << 1 << Bytes{0x81};
    QTest::newRow("largest in one byte") << 0x7F << Bytes{0xFF};
    QTest::newRow("smallest in two bytes") << 0x80 << Bytes{0x00, 0x80};
    QTest::newRow("largest in two bytes") << 0x407F << Bytes{0x7F, 0xFF};
    QTest::newRow("smallest in three bytes") << 0x4080 << Bytes{0x00, 0x00, 0x80};
    QTest::newRow("32 KiB") << 0x8000 << Bytes{0x00, 0x7F, 0x80};
    QTest::newRow("1 MiB") << 0x100000 << Bytes{0x00, 0x7F, 0xBE};
}

void TestPatches::bpsSizesAreTheFormatsNumbers()
{
    QFETCH(int, size);
    QFETCH(Bytes, number);
    const Bytes image = Image(std::size_t(size));
    const Bytes patch = MakeBpsPatch(image, image);
    Bytes header{'B', 'P', 'S', '1'};
    header.insert(header.end(), number.begin(), number.end());
    header.insert(header.end(), number.begin(), number.end());
    header.push_back(0x80);
    QVERIFY(patch.size() > header.size());
    QCOMPARE(Bytes(patch.begin(), patch.begin() + std::ptrdiff_t(header.size())), header);
}

void TestPatches::changesTable()
{
    QTest::addColumn<int>("sourceSize");
    QTest::addColumn<int>("targetSize");
    QTest::addColumn<Changes>("changes");
    QTest::newRow("32 KiB, the record") << 0x8000 << 0x8000 << Record();
    QTest::newRow("1 MiB, the record") << 0x100000 << 0x100000 << Record();
    QTest::newRow("a record at the image's end") << 0x8000 << 0x8000 << Changes{{0x8000 - 16, 16}};
    QTest::newRow("the first byte") << 0x8000 << 0x8000 << Changes{{0, 1}};
    QTest::newRow("nothing changed") << 0x8000 << 0x8000 << Changes{};
    QTest::newRow("every byte") << 0x8000 << 0x8000 << Changes{{0, 0x8000}};
    Changes everyOther;
    for (std::size_t at = 1; at < 0x400; at += 2)
        everyOther.push_back({at, 1});
    QTest::newRow("every other byte") << 0x400 << 0x400 << everyOther;
    // Runs of 32 and 33 bytes, changed and not: the last whose action takes one byte and
    // the first that takes two.
    QTest::newRow("runs around an action's one-byte length")
        << 0x8000 << 0x8000 << Changes{{32, 32}, {97, 33}};
}

void TestPatches::bpsPatchGivesTheTarget_data()
{
    changesTable();
    // Images of other sizes: a patch that grows or shrinks the image.
    QTest::newRow("a larger target") << 0x8000 << 0x10000 << Changes{{0x7FF0, 0x20}};
    QTest::newRow("a smaller target") << 0x10000 << 0x8000 << Record();
}

void TestPatches::bpsPatchGivesTheTarget()
{
    QFETCH(int, sourceSize);
    QFETCH(int, targetSize);
    QFETCH(Changes, changes);
    const Bytes source = Image(std::size_t(sourceSize));
    const Bytes target = Changed(Image(std::size_t(targetSize)), changes);
    const Bytes patch = MakeBpsPatch(source, target);
    QCOMPARE(AppliedByMgba(patch, source), std::optional<Bytes>(target));
    // The unchanged bytes come from the source: beside the changed ones the patch holds its
    // header, its checks and a few bytes for each run.
    std::size_t carried = targetSize > sourceSize ? std::size_t(targetSize - sourceSize) : 0;
    for (const Change& change : changes)
        carried += change.length;
    QVERIFY2(patch.size() <= carried + 32 + 8 * changes.size(),
             qPrintable(QString::number(patch.size())));
}

void TestPatches::bpsPatchRefusesAnyOtherImage_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<Bytes>("image");
    const Bytes red = Image(0x8000);
    QTest::newRow("the other version") << 0x8000 << Image(0x8000, 'B');
    const auto oneByteChanged = [](Bytes image, std::size_t at) {
        image[at] ^= 0x01;
        return image;
    };
    QTest::newRow("the first byte changed") << 0x8000 << oneByteChanged(red, 0);
    QTest::newRow("a byte of the record changed")
        << 0x8000 << oneByteChanged(red, RotationListOffset + 3);
    QTest::newRow("a byte between changes changed")
        << 0x8000 << oneByteChanged(red, StartSpeciesOffset + 1);
    QTest::newRow("the last byte changed") << 0x8000 << oneByteChanged(red, 0x7FFF);
    QTest::newRow("1 MiB, a byte near the end changed")
        << 0x100000 << oneByteChanged(Image(0x100000), 0xFFFF0);
    QTest::newRow("the image already patched") << 0x8000 << Changed(red, Record());
    QTest::newRow("a larger image") << 0x8000 << Image(0x10000);
    QTest::newRow("a smaller image") << 0x8000 << Image(0x4000);
}

void TestPatches::bpsPatchRefusesAnyOtherImage()
{
    QFETCH(int, size);
    QFETCH(Bytes, image);
    const Bytes source = Image(std::size_t(size));
    const Bytes patch = MakeBpsPatch(source, Changed(source, Record()));
    QVERIFY(AppliedByMgba(patch, source));
    QCOMPARE(AppliedByMgba(patch, image), std::nullopt);
}

void TestPatches::damagedBpsPatchIsRefused()
{
    const Bytes source = Image(0x8000);
    const Bytes patch = MakeBpsPatch(source, Changed(source, Record()));
    QVERIFY(AppliedByMgba(patch, source));
    for (std::size_t at = 0; at < patch.size(); ++at) {
        Bytes damaged = patch;
        damaged[at] ^= 0x20;
        QVERIFY2(!AppliedByMgba(damaged, source),
                 qPrintable(QStringLiteral("byte %1 of %2").arg(at).arg(patch.size())));
    }
    Bytes cut = patch;
    cut.pop_back();
    QVERIFY(!AppliedByMgba(cut, source));
}

void TestPatches::ipsPatchGivesTheTarget_data()
{
    changesTable();
}

void TestPatches::ipsPatchGivesTheTarget()
{
    QFETCH(int, sourceSize);
    QFETCH(Changes, changes);
    const Bytes source = Image(std::size_t(sourceSize));
    const Bytes target = Changed(source, changes);
    const Bytes patch = MakeIpsPatch(source, target);
    QCOMPARE(Bytes(patch.begin(), patch.begin() + 5), (Bytes{'P', 'A', 'T', 'C', 'H'}));
    QCOMPARE(Bytes(patch.end() - 3, patch.end()), (Bytes{'E', 'O', 'F'}));
    // IPS says nothing of the result's size: the loader makes room for the largest image.
    const std::optional<Bytes> applied = AppliedByMgba(patch, source);
    QVERIFY(applied && applied->size() >= target.size());
    QCOMPARE(Bytes(applied->begin(), applied->begin() + std::ptrdiff_t(target.size())), target);
    // IPS carries no check: the other version takes the patch as well.
    QVERIFY(AppliedByMgba(patch, Image(std::size_t(sourceSize), 'B')));
}

QTEST_APPLESS_MAIN(TestPatches)
#include "tst_patches.moc"
