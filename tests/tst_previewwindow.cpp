// File > Preview Title Screen... driven as a user would, on a program of the project's own.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "application.h"
#include "dialogrecorder.h"
#include "gamescreen.h"
#include "gbprogram.h"
#include "mainwindow.h"
#include "previewwindow.h"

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

} // namespace

class TestPreviewWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void offeredOnlyWithAFile();
    void showsTheChoicesAndFollowsThemWhenOpenedAgain();
    void closingStopsTheGameAtOnce();
    void aTitleScreenThatNeverComesIsSaid();

private:
    QAction* preview() const { return m_main->findChild<QAction*>(QStringLiteral("mnuPreview")); }
    TfrmPreview* window() const { return m_main->findChild<TfrmPreview*>(); }
    void open(const GameBoyProgram& program)
    {
        const QString file = m_dir->filePath(QStringLiteral("test.gb"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(program.bytes()) == program.size);
        out.close();
        m_dialogs->nextFileName = file;
        m_main->findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
        QCOMPARE(m_main->findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(),
                 QStringLiteral("Pokémon Red"));
    }
    int shownBars() const
    {
        return BarsOf(window()->findChild<GameScreen*>(QStringLiteral("imgScreen"))->image());
    }
    QString status() const
    {
        return window()->findChild<QLabel*>(QStringLiteral("lblStatus"))->text();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogRecorder> m_dialogs;
    std::unique_ptr<RomState> m_state;
    std::unique_ptr<TfrmMain> m_main;
};

void TestPreviewWindow::initTestCase()
{
    SetUpApplication(*qApp);
}

void TestPreviewWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialogs = std::make_unique<DialogRecorder>();
    m_state = std::make_unique<RomState>();
    m_main = std::make_unique<TfrmMain>(*m_state);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void TestPreviewWindow::cleanup()
{
    m_main.reset();
    m_state.reset();
    m_dialogs.reset();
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
    auto* first = m_main->findChild<QComboBox*>(QStringLiteral("cmbPokeStart"));
    first->setCurrentIndex(24); // Pikachu
    preview()->trigger();
    QTRY_COMPARE(shownBars(), 0x54);
    QVERIFY2(status().contains(QStringLiteral("with Pikachu first")), qPrintable(status()));
    QCOMPARE(m_main->findChildren<TfrmPreview*>().size(), 1);
    QFile file(m_dir->filePath(QStringLiteral("test.gb")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), GameBoyProgram().bytes());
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

QTEST_MAIN(TestPreviewWindow)
#include "tst_previewwindow.moc"
