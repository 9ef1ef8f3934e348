// File > Preview Title Screen... driven as a user would, on a program of the project's own.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "core/texts.h"
#include "files/qttext.h"
#include "tests/gbprogram.h"
#include "tests/mainwindowfixture.h"
#include "tests/pick.h"
#include "ui/application.h"
#include "ui/gamescreen.h"
#include "ui/previewwindow.h"

namespace
{

// The species byte the program's bars show on a frame at the console's size.
int BarsOf(const QImage& image)
{
    if (image.size() != QSize(160, 144))
        return -1;
    int byte = 0;
    for (int bit = 0; bit < 8; ++bit)
        byte = byte << 1 | (image.pixel(bit * GameBoyProgram::BarWidth + 4, 70) == qRgb(0, 0, 0));
    return byte;
}

// Two screens side by side, each with room for the two windows side by side but not for
// the preview on both sides of the main window.
constexpr int ScreenWidth = 1200;
constexpr int ScreenHeight = 900;

} // namespace

class TestPreviewWindow : public QObject, private MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void offeredOnlyWithAFile();
    void showsTheChoicesAndFollowsThemWhenOpenedAgain();
    void followsTheListsAsTheyChange();
    void closingStopsTheGameAtOnce();
    void aTitleScreenThatNeverComesIsSaid();
    void openingAnotherFileEndsThePreview_data();
    void openingAnotherFileEndsThePreview();
    void escapeClosesAndF5PlaysAgain();
    void opensBesideTheMainWindow_data();
    void opensBesideTheMainWindow();
    void aFileLargerThanACartridgeIsRefusedAtOnce();

private:
    QAction* preview() const { return action("mnuPreview"); }
    TfrmPreview* window() const { return m_main->findChild<TfrmPreview*>(); }
    void open(const GameBoyProgram& program, const QString& name = QStringLiteral("test.gb"),
              const QString& panel = QStringLiteral("Pokémon Red"))
    {
        MainWindowFixture::open(write(name, program.bytes()));
        QCOMPARE(rightPanel(), panel);
    }
    int shownBars() const
    {
        return BarsOf(window()->findChild<GameScreen*>(QStringLiteral("imgScreen"))->image());
    }
    QString status() const
    {
        return window()->findChild<QLabel*>(QStringLiteral("lblStatus"))->text();
    }
};

void TestPreviewWindow::initTestCase()
{
    SetUpApplication(*qApp);
}

void TestPreviewWindow::init()
{
    setUpWindow();
}

void TestPreviewWindow::cleanup()
{
    tearDownWindow();
}

void TestPreviewWindow::offeredOnlyWithAFile()
{
    QVERIFY(!preview()->isEnabled());
    QCOMPARE(preview()->text(), QStringLiteral("Preview Title Screen..."));
    QCOMPARE(preview()->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(preview()->icon().availableSizes().value(0), QSize(16, 16));
    open(GameBoyProgram());
    QVERIFY(preview()->isEnabled());
    // The designed window keeps its size.
    QCOMPARE(m_main->size(), QSize(473, m_main->menuBar()->height() + 403));
}

void TestPreviewWindow::showsTheChoicesAndFollowsThemWhenOpenedAgain()
{
    open(GameBoyProgram());
    preview()->trigger();
    QVERIFY(window() && window()->isVisible());
    QCOMPARE(window()->findChild<GameScreen*>()->size(), QSize(480, 432));
    QTRY_COMPARE(shownBars(), 0x15);
    QVERIFY2(status().contains(QStringLiteral("with Mew first")), qPrintable(status()));

    // A list changed, not saved: the game runs it all the same, and the file keeps its own.
    auto* first = start();
    Pick(first, 24); // Pikachu
    preview()->trigger();
    QTRY_COMPARE(shownBars(), 0x54);
    QVERIFY2(status().contains(QStringLiteral("with Pikachu first")), qPrintable(status()));
    QCOMPARE(m_main->findChildren<TfrmPreview*>().size(), 1);
    QFile file(path(QStringLiteral("test.gb")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), GameBoyProgram().bytes());
}

void TestPreviewWindow::followsTheListsAsTheyChange()
{
    open(GameBoyProgram());
    preview()->trigger();
    QTRY_COMPARE(shownBars(), 0x15);

    // A pick: at once the status names no species, then the game plays the pick.
    Pick(start(), 24); // Pikachu
    QCOMPARE(status(), QStringLiteral("Pokémon Red starts..."));
    QVERIFY(!window()->IsPlaying());
    QTRY_COMPARE(shownBars(), 0x54);
    QVERIFY2(status().contains(QStringLiteral("with Pikachu first")), qPrintable(status()));

    // Randomise! too, with the first species it drew.
    m_main->findChild<QPushButton*>(QStringLiteral("btnRandom"))->click();
    QCOMPARE(status(), QStringLiteral("Pokémon Red starts..."));
    const QString drawn = start()->currentText();
    QTRY_VERIFY2(status().contains(QStringLiteral("with %1 first").arg(drawn)), qPrintable(status()));
    QVERIFY(window()->IsPlaying());
}

void TestPreviewWindow::closingStopsTheGameAtOnce()
{
    open(GameBoyProgram());
    preview()->trigger();
    QTRY_COMPARE(shownBars(), 0x15);
    QVERIFY(window()->IsPlaying());

    // The game's thread has ended by the time the window is closed.
    window()->close();
    QVERIFY(!window()->IsPlaying());

    // Playing again and closing the main window ends the run too.
    preview()->trigger();
    QTRY_COMPARE(shownBars(), 0x15);
    QPointer<TfrmPreview> previewWindow = window();
    m_main.reset();
    QVERIFY(previewWindow.isNull());
}

void TestPreviewWindow::aTitleScreenThatNeverComesIsSaid()
{
    GameBoyProgram program;
    program.reachesTitle = false;
    open(program);
    preview()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(
        status().startsWith(QStringLiteral("The title screen did not appear within 50 seconds")),
        20000);
    QCOMPARE(shownBars(), -1);
    window()->close();
    QVERIFY(!window()->IsPlaying());
}

void TestPreviewWindow::openingAnotherFileEndsThePreview_data()
{
    QTest::addColumn<char>("version");
    QTest::addColumn<QString>("panel");
    QTest::newRow("another image") << 'B' << QStringLiteral("Pokémon Blue");
    QTest::newRow("a refused file") << 'X' << ToQt(Texts::InvalidRomPanel());
}

void TestPreviewWindow::openingAnotherFileEndsThePreview()
{
    QFETCH(char, version);
    QFETCH(QString, panel);
    open(GameBoyProgram());
    preview()->trigger();
    QTRY_COMPARE(shownBars(), 0x15);

    // It would otherwise go on playing the file that is no longer open.
    GameBoyProgram other;
    other.version = version;
    open(other, QStringLiteral("other.gb"), panel);
    QVERIFY(!window()->isVisible());
    QVERIFY(!window()->IsPlaying());
}

void TestPreviewWindow::escapeClosesAndF5PlaysAgain()
{
    open(GameBoyProgram());
    preview()->trigger();
    QTRY_COMPARE(shownBars(), 0x15);
    QVERIFY(QTest::qWaitForWindowActive(window()));

    // F5 in the preview runs the game again, with the lists as they are.
    Pick(start(), 24); // Pikachu
    QTest::keyClick(window(), Qt::Key_F5);
    QTRY_COMPARE(shownBars(), 0x54);
    QVERIFY(window()->isVisible());

    QTest::keyClick(window(), Qt::Key_Escape);
    QVERIFY(!window()->isVisible());
    QVERIFY(!window()->IsPlaying());
}

void TestPreviewWindow::opensBesideTheMainWindow_data()
{
    // Where the main window stands; where the preview goes: 1 to its right, -1 to its left,
    // 0 where neither side has room.
    QTest::addColumn<QPoint>("mainAt");
    QTest::addColumn<int>("side");
    QTest::newRow("room on the right") << QPoint(20, 40) << 1;
    QTest::newRow("room on the left only") << QPoint(ScreenWidth - 500, 300) << -1;
    QTest::newRow("at the right edge of the left screen") << QPoint(ScreenWidth - 480, 40) << -1;
    QTest::newRow("on the right screen") << QPoint(ScreenWidth + 20, 40) << 1;
    QTest::newRow("room on neither side, more on the right") << QPoint(320, 40) << 0;
    QTest::newRow("room on neither side, more on the left") << QPoint(ScreenWidth + 420, 40) << 0;
    QTest::newRow("low on the screen") << QPoint(20, ScreenHeight - 450) << 1;
}

void TestPreviewWindow::opensBesideTheMainWindow()
{
    QFETCH(QPoint, mainAt);
    QFETCH(int, side);
    QCOMPARE(QGuiApplication::screens().size(), 2);
    m_main->move(mainAt);
    QTRY_COMPARE(m_main->frameGeometry().topLeft(), mainAt);
    open(GameBoyProgram());
    preview()->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(window()));

    const QRect main = m_main->frameGeometry();
    const QRect shown = window()->frameGeometry();
    const QRect area = m_main->screen()->availableGeometry();
    // Wholly on the main window's screen.
    QVERIFY2(area.contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                  .arg(shown.x())
                                                  .arg(shown.y())
                                                  .arg(shown.width())
                                                  .arg(shown.height())));
    if (side == 1)
        QVERIFY(shown.left() > main.right());
    else if (side == -1)
        QVERIFY(shown.right() < main.left());
    else if (area.right() - main.right() >= main.left() - area.left())
        QCOMPARE(shown.right(), area.right()); // as little over the lists as the screen allows
    else
        QCOMPARE(shown.left(), area.left());
    if (side != 0)
        QCOMPARE(shown.top(), std::min(main.top(), area.bottom() + 1 - shown.height()));
}

void TestPreviewWindow::aFileLargerThanACartridgeIsRefusedAtOnce()
{
    GameBoyProgram program;
    program.size = 8 * 1024 * 1024 + 1;
    open(program);
    preview()->trigger();
    QCOMPARE(status(), ToQt(Texts::TooLargeToPreview(program.size)));
    QVERIFY(!window()->IsPlaying());
    QCOMPARE(shownBars(), -1);
}

int main(int argc, char** argv)
{
    // The offscreen platform with two screens of a known size side by side.
    QTemporaryDir configDir;
    const QString config = configDir.filePath(QStringLiteral("screens.json"));
    QJsonArray screens;
    for (int i = 0; i < 2; ++i)
        screens.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("screen%1").arg(i)},
                                   {QStringLiteral("x"), i * ScreenWidth},
                                   {QStringLiteral("y"), 0},
                                   {QStringLiteral("width"), ScreenWidth},
                                   {QStringLiteral("height"), ScreenHeight}});
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("screens"), screens}}).toJson()) < 0)
        return 1;
    file.close();
    // As QTEST_MAIN would, on these screens whatever display the run has. Qt splits the
    // platform's options at each ':', which a Windows path holds: the file is named from its
    // own folder, the current one while the application starts.
    const QString started = QDir::currentPath();
    QDir::setCurrent(configDir.path());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screens.json");
    QApplication app(argc, argv);
    QDir::setCurrent(started);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QTEST_DISABLE_KEYPAD_NAVIGATION
    TestPreviewWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewwindow.moc"
