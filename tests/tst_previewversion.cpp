// An emulation library of another version than the headers': the preview says so and does
// not run, in the window and on the command line, and nothing else changes.
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "cli/commandline.h"
#include "files/qttext.h"
#include "preview/mgbalibrary.h"
#include "preview/titlescreenrun.h"
#include "tests/bytesfixture.h"
#include "tests/dialogrecorder.h"
#include "tests/gbprogram.h"
#include "tests/pick.h"
#include "ui/application.h"
#include "ui/mainwindow.h"
#include "ui/previewwindow.h"

namespace
{

const QString Refusal = QStringLiteral(
    "The title screen cannot be shown: the emulation library is version 0.9.9; this build of "
    "Rotalyn works only with version " ROTALYN_MGBA_VERSION ".");

} // namespace

class TestPreviewVersion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void runIsRefused();
    void windowSaysSoAndGoesOn();
    void commandLineSaysSoAndGoesOn();

private:
    QString writeProgram()
    {
        const QString file = m_dir.filePath(QStringLiteral("test.gb"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(GameBoyProgram().bytes()) <= 0)
            return {};
        return file;
    }

    QTemporaryDir m_dir;
};

void TestPreviewVersion::initTestCase()
{
    SetUpApplication(*qApp);
    QVERIFY(m_dir.isValid());
    Preview::UseMgbaFile(QFileInfo(QStringLiteral(MGBA_STANDIN)).absoluteFilePath());
}

void TestPreviewVersion::runIsRefused()
{
    const Bytes image = ToBytes(GameBoyProgram().bytes());
    const Layout layout = FindLayout(image);
    // Asked twice: the refusal is not a state the first attempt leaves behind.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            Preview::TitleScreenOf(layout, image);
            QFAIL("the run went on with another version of the library");
        } catch (const RotalynError& error) {
            QCOMPARE(ToQt(error.message()), Refusal);
        }
    }
}

void TestPreviewVersion::windowSaysSoAndGoesOn()
{
    DialogRecorder dialogs;
    Document document;
    TfrmMain main(document);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    dialogs.nextFileName = writeProgram();
    main.findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
    auto* preview = main.findChild<QAction*>(QStringLiteral("mnuPreview"));
    QVERIFY(preview->isEnabled());
    preview->trigger();
    auto* window = main.findChild<TfrmPreview*>();
    QVERIFY(window && window->isVisible());
    auto* status = window->findChild<QLabel*>(QStringLiteral("lblStatus"));
    QTRY_COMPARE(status->text(), Refusal);
    QVERIFY(dialogs.messages.isEmpty());

    // The window goes on as before: the lists, a change, another attempt.
    auto* first = main.findChild<QComboBox*>(QStringLiteral("cmbPokeStart"));
    QCOMPARE(first->currentText(), QStringLiteral("Mew"));
    Pick(first, 24);
    QCOMPARE(first->currentText(), QStringLiteral("Pikachu"));
    preview->trigger();
    QTRY_COMPARE(status->text(), Refusal);
    window->close();
    QVERIFY(!window->IsPlaying());
}

void TestPreviewVersion::commandLineSaysSoAndGoesOn()
{
    const QString image = writeProgram();
    const QString png = m_dir.filePath(QStringLiteral("title.png"));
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

    out.clear();
    QCOMPARE(RunCommandLine({QStringLiteral("rotalyn"), QStringLiteral("--show"), image}, outStream,
                            errStream),
             0);
    outStream.flush();
    QVERIFY2(out.contains(QStringLiteral("first: Mew\n")), qPrintable(out));
}

QTEST_MAIN(TestPreviewVersion)
#include "tst_previewversion.moc"
