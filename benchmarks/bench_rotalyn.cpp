// Prints how fast Rotalyn opens, saves, starts and draws, each beside a floor measured in
// the same run: the plain operation that the feature cannot beat.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "ui/dialogs.h"
#ifdef ROTALYN_FIRST_PAINT
#include "benchmarks/firstpaint.h"
#endif
#include "core/frontpicture.h"
#include "ui/mainwindow.h"
#ifdef ROTALYN_BENCH_PREVIEW
#include <sys/resource.h>

#include "preview/titlescreenrun.h"
#include "tests/gbprogram.h"
#include "ui/gamescreen.h"
#include "ui/previewwindow.h"
#endif
#include "core/cartridge.h"
#include "core/document.h"
#include "tests/pictureencoder.h"
#include "tests/romfixture.h"

namespace
{

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs a and b alternately, so that both see the same machine, and returns their medians
// in milliseconds.
std::pair<double, double> Compare(int rounds, const std::function<void()>& a,
                                  const std::function<void()>& b)
{
    std::vector<double> ta, tb;
    for (int i = 0; i < rounds; ++i) {
        for (int which = 0; which < 2; ++which) {
            const auto start = Clock::now();
            (which == 0 ? a : b)();
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            (which == 0 ? ta : tb).push_back(ms);
        }
    }
    return {Median(ta), Median(tb)};
}

void Report(const char* what, double value, const char* floorName, double floor, double target)
{
    const double ratio = value / floor;
    std::printf("%-34s %9.3f ms   %-30s %9.3f ms   ratio %5.2f  (target %.2f) %s\n", what, value,
                floorName, floor, ratio, target, ratio <= target ? "ok" : "MISSED");
}

QByteArray RedImage(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + 3) & 0xFF);
    bytes[VersionByteOffset] = 'R';
    bytes[StartSpeciesOffset] = char(0x99);
    for (int k = 0; k < EditedRotationEntries; ++k)
        bytes[RotationListOffset + k] = char(SpeciesByteOf(k));
    return bytes;
}

// A cartridge of random bytes, as code and data look to a search, with the title screen's
// code at the retail places or moved to bank 0x2D, and a right header checksum.
QByteArray CartridgeImage(int size, bool moved)
{
    QByteArray bytes(size, '\0');
    std::uint32_t state = 2463534242u;
    for (int i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = char(state & 0xFF);
    }
    auto plant = [&](int at, const QByteArray& code) { bytes.replace(at, code.size(), code); };
    plant(moved ? 0xB41D2 : 0x4496, RomFixture::PickRoutine(moved ? 0x42C4 : 0x4588));
    plant(moved ? 0xB40CF : 0x4398, RomFixture::FirstSpeciesLoad(0xB0));
    bytes[VersionByteOffset] = 'R';
    bytes[HeaderChecksumOffset] = char(HeaderChecksumOf(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())}));
    return bytes;
}

void PlainRead(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    volatile qsizetype n = file.readAll().size();
    (void)n;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The same durability work as a safe save: a new file, its data synced, renamed over.
void WriteNewAndRename(const QString& path, const QByteArray& bytes)
{
    const QString temp = path + QStringLiteral(".new");
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        qFatal("cannot write %s", qPrintable(temp));
#ifdef Q_OS_UNIX
    ::fdatasync(file.handle());
#endif
    file.close();
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
        qFatal("cannot rename");
}

void FileBenchmarks(const QTemporaryDir& dir)
{
    Dialogs::SetMessageResponder([](const Dialogs::Message&) { return QMessageBox::Ok; });
    for (int mib : {1, 8}) {
        const QByteArray bytes = RedImage(mib * 1024 * 1024);
        const QString rom = dir.filePath(QStringLiteral("rom%1.gb").arg(mib));
        const QString plain = dir.filePath(QStringLiteral("plain%1.gb").arg(mib));
        WriteFile(rom, bytes);
        WriteFile(plain, bytes);

        Document document;
        TfrmMain window(document);
        const auto [open, read] = Compare(
            40, [&] { window.OpenChosenFile(rom); }, [&] { PlainRead(rom); });
        const QByteArray label = QStringLiteral("open and show, %1 MiB").arg(mib).toUtf8();
        Report(label.constData(), open, "one plain read", read, 1.5);

        // The layout found in the image's code, at the usual places and moved.
        for (const bool moved : {false, true}) {
            const QString cartridge = dir.filePath(QStringLiteral("cartridge%1.gb").arg(mib));
            WriteFile(cartridge, CartridgeImage(mib * 1024 * 1024, moved));
            const auto [found, plainRead] = Compare(
                40, [&] { window.OpenChosenFile(cartridge); }, [&] { PlainRead(cartridge); });
            if (!window.findChild<QAction*>(QStringLiteral("mnuSave"))->isEnabled())
                qFatal("the cartridge's layout was not found");
            const QByteArray codeLabel =
                QStringLiteral("open, code %1, %2 MiB")
                    .arg(moved ? QStringLiteral("moved") : QStringLiteral("usual"))
                    .arg(mib)
                    .toUtf8();
            Report(codeLabel.constData(), found, "one plain read", plainRead, 1.5);
        }
        window.OpenChosenFile(rom);

        QAction* saveAction = window.findChild<QAction*>(QStringLiteral("mnuSave"));
        const auto [save, write] = Compare(
            20, [&] { saveAction->trigger(); }, [&] { WriteNewAndRename(plain, bytes); });
        const QByteArray saveLabel = QStringLiteral("save, %1 MiB").arg(mib).toUtf8();
        Report(saveLabel.constData(), save, "write new, sync, rename", write, 1.25);
    }
    Dialogs::SetMessageResponder({});
}

// Wall time of one run of the probe, and the peak memory it reports for itself.
std::pair<double, double> RunProbe(const QString& probe, const QString& which,
                                   const QString& platform)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    process.setProcessEnvironment(environment);
    const auto start = Clock::now();
    process.start(probe, {which});
    // Start-up ends when the window is shown; the probe's shutdown is not start-up.
    QByteArray out;
    while (!out.contains("shown\n")) {
        if (!process.waitForReadyRead(60000))
            qFatal("the probe did not show its window");
        out += process.readAllStandardOutput();
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("the probe failed");
    out += process.readAllStandardOutput();
    const qsizetype at = out.indexOf("peak-kib ");
    const double kib = at < 0 ? 0.0 : out.mid(at + 9).trimmed().toDouble();
    return {ms, kib};
}

// Medians of rounds of one run of Rotalyn and one of the floor: times in milliseconds,
// peak memory in KiB. The machine's speed drifts between rounds; the two runs of a round
// see the same machine, so each ratio is the median of the rounds' ratios.
struct PairedFigures {
    double full = 0, bare = 0, ratio = 0;
    double fullKiB = 0, bareKiB = 0, memoryRatio = 0;
};

// run(true) runs Rotalyn, run(false) the floor; each gives its time and peak memory.
PairedFigures RunPairs(int rounds, const std::function<std::pair<double, double>(bool)>& run)
{
    std::vector<double> full, bare, ratios, fullKiB, bareKiB, memoryRatios;
    for (int i = 0; i < rounds; ++i) {
        // Which of the two starts first changes every round, so that neither always
        // finds the caches as the other left them.
        const bool rotalynFirst = i % 2 == 0;
        const auto first = run(rotalynFirst);
        const auto second = run(!rotalynFirst);
        const auto [fm, fk] = rotalynFirst ? first : second;
        const auto [bm, bk] = rotalynFirst ? second : first;
        full.push_back(fm);
        bare.push_back(bm);
        ratios.push_back(fm / bm);
        fullKiB.push_back(fk);
        bareKiB.push_back(bk);
        memoryRatios.push_back(bk > 0 ? fk / bk : 0.0);
    }
    return {Median(full),    Median(bare),    Median(ratios),
            Median(fullKiB), Median(bareKiB), Median(memoryRatios)};
}

void ReportStartUp(const char* what, const char* memoryWhat, const PairedFigures& figures,
                   double target)
{
    std::printf("%-34s %9.3f ms   %-30s %9.3f ms   ratio %5.2f  (target %.2f) %s\n", what,
                figures.full, "a bare window with a label", figures.bare, figures.ratio, target,
                figures.ratio <= target ? "ok" : "MISSED");
    if (figures.bareKiB <= 0) {
        std::printf("peak memory: not measured on this platform\n");
        return;
    }
    std::printf("%-34s %9.2f MiB  %-30s %9.2f MiB  ratio %5.2f  (target %.2f) %s\n", memoryWhat,
                figures.fullKiB / 1024.0, "a bare window with a label", figures.bareKiB / 1024.0,
                figures.memoryRatio, target, figures.memoryRatio <= target ? "ok" : "MISSED");
}

// On the offscreen platform, or with onDisplay on the X server of $DISPLAY (for example
// under xvfb-run), where the targets are tighter.
void StartUpBenchmarks(const QString& probe, bool onDisplay)
{
    const QString platform = onDisplay ? QStringLiteral("xcb") : QStringLiteral("offscreen");
    const int rounds = 31;
    const PairedFigures figures = RunPairs(rounds, [&](bool rotalyn) {
        return RunProbe(probe, rotalyn ? QStringLiteral("rotalyn") : QStringLiteral("bare"),
                        platform);
    });
    std::printf("start-up on the %s platform, %d rounds of alternating runs (medians):\n",
                qPrintable(platform), rounds);
    ReportStartUp("start-up to the main window shown", "peak memory of the started program",
                  figures, onDisplay ? 1.1 : 1.2);
}

#ifdef ROTALYN_FIRST_PAINT
// What a user waits for: from starting the program itself to the X server's first report of
// a paint in its window, and its peak memory at that moment.
void FirstPaintBenchmarks()
{
    const std::unique_ptr<FirstPaintWatcher> watcher = FirstPaintWatcher::Connect();
    if (!watcher)
        return;
    const int rounds = 31;
    const PairedFigures figures = RunPairs(rounds, [&](bool rotalyn) {
        const FirstPaint paint = watcher->Measure(rotalyn ? PROGRAM : BARE_WINDOW);
        return std::pair(paint.milliseconds, paint.peakKiB);
    });
    std::printf("first paint on the X server, %d rounds of alternating runs (medians):\n", rounds);
    ReportStartUp("start to the first paint", "peak memory at the first paint", figures, 1.05);
}
#endif

void DrawBenchmark()
{
    RandomGenerator generator;
    Selections selections{};
    constexpr int Presses = 100000;
    const auto start = Clock::now();
    for (int i = 0; i < Presses; ++i)
        DrawSelections(generator, selections);
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-34s %9.0f presses per second (%d presses in %.3f s; last start %d)\n",
                "Randomise! without the widgets", Presses / s, Presses, s,
                selections[EditedRotationEntries]);
}

// A full-size image holding a picture for every species, each where the game keeps it.
// Random shades are the worst case for the format: few runs, long literal packets.
QByteArray PicturedImage()
{
    QByteArray bytes = RedImage(1024 * 1024);
    // Each bank holds as many different pictures as fit; the species after those share
    // the bank's first one.
    std::array<std::int32_t, 16> used{};
    used.fill(0x4000);
    std::array<std::uint8_t, 16> firstSize{};
    for (DisplayIndex index = 0; index < SpeciesCount; ++index) {
        const int side = 5 + index % 3;
        const auto stream = EncodePicture(PicturePlanes::Random(side, side, std::uint32_t(index)),
                                          index % 2, index % 3);
        const std::size_t bank =
            std::size_t(UsualPicturePlaces().banks->BankOf(SpeciesByteOf(index)));
        std::int32_t address = used[bank];
        std::uint8_t size = std::uint8_t(side * 0x11);
        if (address + std::int32_t(stream.size()) <= 0x8000) {
            if (address == 0x4000)
                firstSize[bank] = size;
            for (std::size_t i = 0; i < stream.size(); ++i)
                bytes[qsizetype(bank) * 0x4000 + address - 0x4000 + qsizetype(i)] = char(stream[i]);
            used[bank] += std::int32_t(stream.size());
        } else {
            address = 0x4000;
            size = firstSize[bank];
        }
        const std::int32_t header = index == SpeciesCount - 1 ? 0x425B : 0x383DE + 28 * index;
        bytes[header + 10] = char(size);
        bytes[header + 11] = char(address & 0xFF);
        bytes[header + 12] = char(address >> 8);
    }
    return bytes;
}

void PictureBenchmark(const QTemporaryDir& dir)
{
    const RomImage image(ToBytes(PicturedImage()));
    int read = 0;
    std::vector<double> rounds;
    for (int round = 0; round < 50; ++round) {
        const auto start = Clock::now();
        for (DisplayIndex index = 0; index < SpeciesCount; ++index)
            read += ReadFrontPicture(image, UsualPicturePlaces(), index).has_value();
        rounds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    const double perPicture = Median(rounds) / SpeciesCount;
    std::printf("%-34s %9.1f us   %d of 151 read; a 60 Hz frame is %.0f times as long\n",
                "read one species' picture", perPicture, read / 50, 16667.0 / perPicture);

    // Opening the same image with and without pictures in it: the pictures' share of open.
    Dialogs::SetMessageResponder([](const Dialogs::Message&) { return QMessageBox::Ok; });
    const QString pictured = dir.filePath(QStringLiteral("pictured.gb"));
    const QString plain = dir.filePath(QStringLiteral("plain.gb"));
    WriteFile(pictured, ToQByteArray(image.bytes()));
    QByteArray blank = ToQByteArray(image.bytes());
    blank.replace(0x383DE, 28 * 150, QByteArray(28 * 150, '\0'));
    blank.replace(0x425B, 28, QByteArray(28, '\0'));
    WriteFile(plain, blank);
    Document document;
    TfrmMain window(document);
    const auto [withPictures, without] = Compare(
        40, [&] { window.OpenChosenFile(pictured); }, [&] { window.OpenChosenFile(plain); });
    Report("open and show, with pictures", withPictures, "the same without pictures", without, 1.5);
    Dialogs::SetMessageResponder({});
}

} // namespace

#ifdef ROTALYN_BENCH_PREVIEW
// Resident memory, and the part of it that only this process holds and has written to:
// what the system cannot take back by dropping pages it can read again from their files.
struct Resident {
    long kib = 0;
    long privateDirtyKiB = 0;
};

Resident ResidentNow()
{
    Resident resident;
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return resident;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        const long value = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLong();
        if (line.startsWith("Rss:"))
            resident.kib = value;
        else if (line.startsWith("Private_Dirty:"))
            resident.privateDirtyKiB = value;
    }
    return resident;
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The title-screen preview of an image (a retail-size game image where one is given, else
// the tests' own program in a 1 MiB image): the wait for the first title-screen frame
// against one second, and the processor and memory it takes while it plays in its window.
void PreviewBenchmark(const QString& path)
{
    Bytes image;
    if (path.isEmpty()) {
        GameBoyProgram program;
        program.size = 1024 * 1024;
        image = ToBytes(program.bytes());
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return void(std::printf("preview: cannot read %s\n", qPrintable(path)));
        image = ToBytes(file.readAll());
    }
    const Layout layout = FindLayout(image);
    const char* what = path.isEmpty() ? "the tests' program, 1 MiB" : "the given image";
    std::printf("title-screen preview of %s (%.1f MiB):\n", what, image.size() / 1048576.0);

    const Resident before = ResidentNow();
    const auto timed = [&] {
        const auto start = Clock::now();
        Preview::TitleScreenOf(layout, image);
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const double first = timed();
    const Resident loaded = ResidentNow();
    std::vector<double> later;
    for (int i = 0; i < 7; ++i)
        later.push_back(timed());
    const double second = 1000.0;
    std::printf("%-34s %9.1f ms   %-30s %9.1f ms   ratio %5.2f  (target 0.5) %s\n",
                "first title frame, first request", first, "one second", second, first / second,
                first / second <= 0.5 ? "ok" : "MISSED");
    std::printf("%-34s %9.1f ms   %-30s %9.1f ms   ratio %5.2f  (target 0.5) %s\n",
                "first title frame, later (median)", Median(later), "one second", second,
                Median(later) / second, Median(later) / second <= 0.5 ? "ok" : "MISSED");

    TfrmPreview window;
    const std::string species = "its species";
    window.Play(image, layout, "the game", &species);
    window.show();
    auto* screen = window.findChild<GameScreen*>();
    const auto waitStart = Clock::now();
    while (screen->image().isNull() && Clock::now() - waitStart < std::chrono::seconds(5))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    constexpr int PlaySeconds = 10;
    const double cpuStart = CpuSeconds();
    const auto playStart = Clock::now();
    QEventLoop playing;
    QTimer::singleShot(PlaySeconds * 1000, &playing, &QEventLoop::quit);
    playing.exec();
    const double wall = std::chrono::duration<double>(Clock::now() - playStart).count();
    const double cpu = (CpuSeconds() - cpuStart) / wall * 100.0;
    const Resident played = ResidentNow();
    window.Stop();
    std::printf("%-34s %9.1f %%    %-30s %9.1f %%    (target under 10 %%) %s\n",
                "processor while playing, 10 s", cpu, "one core", 100.0,
                cpu < 10 ? "ok" : "MISSED");
    const auto mib = [](long kib) { return kib / 1024.0; };
    const double grown = mib(played.kib - before.kib);
    std::printf("%-34s %9.2f MiB  %-30s %9.2f MiB  (target under 20 MiB) %s\n",
                "resident memory while playing", grown, "of it, loading the library",
                mib(loaded.kib - before.kib), grown < 20 ? "ok" : "MISSED");
    const double dirty = mib(played.privateDirtyKiB - before.privateDirtyKiB);
    std::printf("%-34s %9.2f MiB  %-30s %9.2f MiB  (target under 20 MiB) %s\n",
                "  of it written by this process", dirty, "of it, loading the library",
                mib(loaded.privateDirtyKiB - before.privateDirtyKiB), dirty < 20 ? "ok" : "MISSED");
}
#endif

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Only start-up and memory: --startup-only on the offscreen platform,
    // --startup-on-display on the X server of $DISPLAY, with the first paint.
    if (app.arguments().contains(QStringLiteral("--startup-on-display"))) {
#ifdef ROTALYN_FIRST_PAINT
        FirstPaintBenchmarks();
#else
        std::printf("first paint: not measured, built without libXdamage\n");
#endif
        StartUpBenchmarks(QStringLiteral(STARTUP_PROBE), true);
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--startup-only"))) {
        StartUpBenchmarks(QStringLiteral(STARTUP_PROBE), false);
        return 0;
    }
    if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--preview")); at >= 0) {
#ifdef ROTALYN_BENCH_PREVIEW
        PreviewBenchmark(app.arguments().value(at + 1));
#else
        std::printf("preview: not measured, built without libmgba or not for POSIX\n");
#endif
        return 0;
    }
    QTemporaryDir dir;
    FileBenchmarks(dir);
    // Opening and saving only.
    if (app.arguments().contains(QStringLiteral("--files-only")))
        return 0;
    PictureBenchmark(dir);
    StartUpBenchmarks(QStringLiteral(STARTUP_PROBE), false);
    DrawBenchmark();
    return 0;
}
