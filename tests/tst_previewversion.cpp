// An emulation library of another series than the one the build was made with: the preview
// says so and does not run, in the window and on the command line, and nothing else
// changes. Any release of the same series is taken.
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>

#include "cli/commandline.h"
#include "files/qttext.h"
#include "preview/mgbalibrary.h"
#include "preview/titlescreenrun.h"
#include "tests/bytesfixture.h"
#include "tests/gbprogram.h"
#include "tests/mainwindowfixture.h"
#include "tests/pick.h"
#include "ui/application.h"
#include "ui/previewwindow.h"

namespace
{

// The tests compare the whole message, so this wording has to match the preview's own text to the
// letter.
QString RefusalOf(const QString& version)
{
    return QStringLiteral("The title screen cannot be shown: the emulation library is version "
                          "%1; this build of Rotalyn works only with version 0.10.")
        .arg(version);
}

// What the stand-in says by default.
const QString Refusal = RefusalOf(QStringLiteral("0.9.9"));

// The version check let the stand-in through: it has nothing else.
const QString Taken =
    QStringLiteral("The title screen cannot be shown: the emulation library lacks GBCoreCreate.");

} // namespace

class TestPreviewVersion : public QObject, private MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void runTakesItsSeriesOnly_data();
    void runTakesItsSeriesOnly();
    void windowSaysSoAndGoesOn();
    void commandLineSaysSoAndGoesOn();

private:
    // An empty path means the file could not be opened or nothing was written. Otherwise the file
    // is closed when out goes out of scope, so its bytes are on disk before a caller uses the
    // path.
    QString writeProgram()
    {
        const QString file = m_files.filePath(QStringLiteral("test.gb"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(GameBoyProgram().bytes()) <= 0)
            return {};
        return file;
    }

    // The stand-in that the preview loads, loaded here too to change what it says.
    void claimVersion(const QByteArray& version)
    {
        // The library is given only a pointer, so the bytes must outlive this call. They are
        // stored in the member before their address is taken.
        m_claimed = version;
        // The symbol is a variable holding a C string, not a function, so resolving it yields the
        // address of that pointer, hence the double indirection. Writing through it changes what
        // is read from the loaded library afterwards.
        auto* projectVersion = reinterpret_cast<const char**>(m_standIn.resolve("projectVersion"));
        QVERIFY2(projectVersion, qPrintable(m_standIn.errorString()));
        *projectVersion = m_claimed.constData();
    }

    QTemporaryDir m_files;
    // Names the same file that the preview is told to use, so a change made through this handle
    // reaches the preview's copy.
    QLibrary m_standIn;
    QByteArray m_claimed;
};

// The path is made absolute once and given to both the preview and m_standIn, so that both load
// the same file whatever the current folder is.
void TestPreviewVersion::initTestCase()
{
    SetUpApplication(*qApp);
    QVERIFY(m_files.isValid());
    const QString standIn = QFileInfo(QStringLiteral(MGBA_STANDIN)).absoluteFilePath();
    Preview::UseMgbaFile(standIn);
    m_standIn.setFileName(standIn);
}

// Qt Test calls this before each test function and each data row, so a version claimed by one row
// does not leak into the next. The window and command line tests rely on 0.9.9, which Refusal
// names.
void TestPreviewVersion::init()
{
    claimVersion("0.9.9");
}

void TestPreviewVersion::cleanup()
{
    tearDownWindow();
}

void TestPreviewVersion::runTakesItsSeriesOnly_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("taken");
    const QByteArray builtWith(ROTALYN_MGBA_VERSION);
    // Guards the next step: "0.10." is five characters long, so mid(5) leaves just the release
    // number. A build with 0.10.5, for example, gives 0.10.6 as the later release.
    QVERIFY(builtWith.startsWith("0.10."));
    const QByteArray laterRelease = "0.10." + QByteArray::number(builtWith.mid(5).toInt() + 1);
    QTest::newRow("the release built with") << builtWith << true;
    QTest::newRow("a later release") << laterRelease << true;
    QTest::newRow("the first release") << QByteArray("0.10.0") << true;
    QTest::newRow("a release of two digits") << QByteArray("0.10.12") << true;
    QTest::newRow("the series before") << QByteArray("0.9.9") << false;
    QTest::newRow("the series after") << QByteArray("0.11.0") << false;
    // Starts with "0.10" but not with "0.10.", so a comparison that forgot the closing dot would
    // take it.
    QTest::newRow("a series that begins alike") << QByteArray("0.100.1") << false;
    // The opposite case: "0.1" is itself the beginning of "0.10".
    QTest::newRow("a series that is a beginning") << QByteArray("0.1.0") << false;
    QTest::newRow("another major version") << QByteArray("1.10.1") << false;
}

void TestPreviewVersion::runTakesItsSeriesOnly()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, taken);
    claimVersion(version);
    const Bytes image = ToBytes(GameBoyProgram().bytes());
    const Layout layout = FindLayout(image);
    // Asked twice: the answer is not a state the first attempt leaves behind.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            Preview::TitleScreenOf(layout, image);
            QFAIL("the stand-in ran a title screen");
        } catch (const RotalynError& error) {
            QCOMPARE(ToQt(error.message()),
                     taken ? Taken : RefusalOf(QString::fromLatin1(version)));
        }
    }
}

void TestPreviewVersion::windowSaysSoAndGoesOn()
{
    setUpWindow();
    // A failed check inside setUpWindow returns only from that method, so the failure has to be
    // asked for here before the window is used.
    if (QTest::currentTestFailed())
        return;
    open(write(QStringLiteral("test.gb"), GameBoyProgram().bytes()));
    QAction* preview = action("mnuPreview");
    QVERIFY(preview->isEnabled());
    preview->trigger();
    auto* window = m_main->findChild<TfrmPreview*>();
    QVERIFY(window && window->isVisible());
    auto* status = window->findChild<QLabel*>(QStringLiteral("lblStatus"));
    // The text may arrive after the trigger returns, so this keeps handling events until it
    // matches or the time runs out.
    QTRY_COMPARE(status->text(), Refusal);
    // The refusal belongs in the status label and must not raise a message box.
    QVERIFY(m_dialogs->messages.isEmpty());

    // The window goes on as before: the lists, a change, another attempt.
    QCOMPARE(start()->currentText(), QStringLiteral("Mew"));
    Pick(start(), 24);
    QCOMPARE(start()->currentText(), QStringLiteral("Pikachu"));
    preview->trigger();
    QTRY_COMPARE(status->text(), Refusal);
    window->close();
    QVERIFY(!window->IsPlaying());
}

void TestPreviewVersion::commandLineSaysSoAndGoesOn()
{
    const QString image = writeProgram();
    const QString png = m_files.filePath(QStringLiteral("title.png"));
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    QCOMPARE(RunCommandLine({QStringLiteral("rotalyn"), QStringLiteral("--set"),
                             QStringLiteral("first=mew"), QStringLiteral("--preview"), png, image},
                            outStream, errStream),
             1);
    errStream.flush();
    QCOMPARE(err, QStringLiteral("rotalyn: ") + Refusal + QLatin1Char('\n'));
    QVERIFY(!QFileInfo::exists(png));

    // Drops whatever the first run printed, so the check below sees only the output of --show.
    out.clear();
    QCOMPARE(RunCommandLine({QStringLiteral("rotalyn"), QStringLiteral("--show"), image}, outStream,
                            errStream),
             0);
    outStream.flush();
    QVERIFY2(out.contains(QStringLiteral("first: Mew\n")), qPrintable(out));
}

QTEST_MAIN(TestPreviewVersion)
#include "tst_previewversion.moc"
