#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <functional>
#include <map>

#include "core/bps.h"
#include "core/ips.h"
#include "core/patch.h"
#include "core/texts.h"
#include "files/qttext.h"
#include "preview/titlescreenrun.h"
#include "tests/mainwindowfixture.h"
#include "tests/namefixture.h"
#include "tests/pick.h"
#include "tests/pictureencoder.h"
#include "tests/romfixture.h"
#include "ui/aboutwindow.h"
#include "ui/application.h"
#include "ui/errorhandling.h"
#include "ui/mainwindow.h"
#include "ui/pictures.h"
#include "ui/rotalynstyle.h"
#include "ui/speciespicture.h"
#include "version/version.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{

// The left panel is expected to show this text at start-up and after both an accepted and a
// refused file.
const QString Copyright = QString::fromUtf8(ROTALYN_COPYRIGHT);

// k counts from 1, as the selectors' object names do, so the byte of selector k lies k - 1 bytes
// into the rotation list.
QString RotationName(int k)
{
    return QStringLiteral("cmbPoke%1").arg(k);
}

// A fixture that holds pictures for some species and a header naming none for another.
struct PicturedRom {
    RomFixture rom;
    // The planes before encoding, kept so that what the window decodes can be compared with what
    // went in.
    std::map<DisplayIndex, PicturePlanes> planes;

    PicturedRom(std::initializer_list<DisplayIndex> withPicture, DisplayIndex withoutPicture)
    {
        // Larger than the default image, to give the encoded pictures room.
        rom.size = 0x40000;
        for (DisplayIndex index : withPicture) {
            // Sides of 5, 6 or 7, by index: species 3 gets 5 and species 8 gets 7. The header byte
            // repeats the side in both halves, so 7 becomes 7 * 0x11 = 0x77.
            const int side = 5 + index % 3;
            // The index seeds the random picture, so each species has its own and it is the same
            // on each run. The two remainders passed to EncodePicture vary how it is encoded.
            planes.emplace(index, PicturePlanes::Random(side, side, std::uint32_t(index)));
            rom.pictures.push_back({index, std::uint8_t(side * 0x11),
                                    EncodePicture(planes.at(index), index % 2, index % 3)});
        }
        // A size of 0 and no data make the header that names no picture.
        rom.pictures.push_back({withoutPicture, 0, {}});
    }
    // Takes the species given as withPicture alone; at() throws for another index, so a wrong
    // index in a test does not pass as an empty picture.
    QImage image(DisplayIndex index) const { return PictureImage(planes.at(index).InBox()); }
};

} // namespace

// Lets PatchFormat be a column of exportWritesThePatch_data(), whose values Qt Test stores by
// their meta type.
Q_DECLARE_METATYPE(PatchFormat)

class TestMainWindow : public QObject, private MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void startUpState();
    void layout_data();
    void layout();
    void menus();
    void cancelledDialogChangesNothing();
    void realOpenDialog();
    void acceptedFile_data();
    void acceptedFile();
    void rejectionWhileRedIsLoaded();
    void unmatchedBytesStayAsTheyAre_data();
    void unmatchedBytesStayAsTheyAre();
    void handPickInEmptySelectorIsSaved();
    void secondFileReplacesHandPicks();
    void saveWritesWhatTheSelectorsShow();
    void saveTwiceWritesTwice();
    void shortFileIsNotSaved();
    void randomPresses();
    void unreadableFileWhileRedIsLoaded();
    void saveAfterFailedPickStaysWithLoadedFile();
    void readOnlyPickIsRefused();
    void blankEntryDoesNothing();
    void quitClosesWithoutAsking();
    void startPictureFollowsTheStartSelector();
    void toolTipsShowPictures();
    void uniformRotationIsGuarded_data();
    void uniformRotationIsGuarded();
    void listsOpenAsTwentyRows();
    void picturesAtDoubleDensity();
    void rightPanelTellsFileAndKeptEntry_data();
    void rightPanelTellsFileAndKeptEntry();
    void dropOpensLikeOpenRom();
    void otherDropsAreRefused_data();
    void otherDropsAreRefused();
    void movedRecordIsEditedWhereTheCodeReadsIt();
    void unknownFirstSpeciesIsNeitherShownNorWritten();
    void firstSpeciesPickedByAnOptionIsSavedIntoBoth();
    void cartridgeWithoutTheCodeIsRefused();
    void longPathKeepsTheFileNameInSight();
    void listsShowTheImagesNames();
    void exportWritesThePatch_data();
    void exportWritesThePatch();
    void exportCancelledWritesNothing();
    void exportOfNoChangeWritesNothing();
    void exportFailures_data();
    void exportFailures();
    void realExportDialog();

private:
    QString leftPanel() const
    {
        return m_main->findChild<QLabel*>(QStringLiteral("StatusPanel0"))->text();
    }
    // The tooltip a selector shows when the pointer rests on it.
    QString toolTip(QComboBox* selector) const
    {
        // The event is sent before the text is read, so a tooltip that is made on hovering is in
        // place by then. sendEvent() delivers it directly, without waiting for a real pointer to
        // rest.
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), selector->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(selector, &event);
        return selector->toolTip();
    }
    // Checks the commands and fields that depend on an open file; Open ROM... is not among them. A
    // failed comparison leaves this helper but not the test that called it, so a caller goes on
    // after a failure here.
    void verifyEditing(bool enabled) const
    {
        QCOMPARE(action("mnuSave")->isEnabled(), enabled);
        QCOMPARE(action("mnuExportPatch")->isEnabled(), enabled);
        QCOMPARE(m_main->findChild<QPushButton*>(QStringLiteral("btnRandom"))->isEnabled(),
                 enabled);
        QCOMPARE(m_main->findChild<QLabel*>(QStringLiteral("Label1"))->isEnabled(), enabled);
        QCOMPARE(start()->isEnabled(), enabled);
        for (int k = 1; k <= EditedRotationEntries; ++k)
            QCOMPARE(rotation(k)->isEnabled(), enabled);
    }
    // An index of -1 means that a selector shows no species, which differs from index 0,
    // Bulbasaur.
    void verifyAllEmpty() const
    {
        QCOMPARE(start()->currentIndex(), -1);
        for (int k = 1; k <= EditedRotationEntries; ++k)
            QCOMPARE(rotation(k)->currentIndex(), -1);
    }

    // Triggers command and hands its real file dialog to inspect while it is up; the dialog
    // is closed after, so that a failure cannot leave it open.
    void withRealFileDialog(QAction* command, const std::function<void(QFileDialog*)>& inspect)
    {
        // Triggering a disabled action does nothing, so without this check a command that is off
        // would look like a dialog that never came.
        QVERIFY(command->isEnabled());
        QTimer poll;
        poll.setInterval(10);
        // trigger() below does not return while the dialog is up, so the dialog has to be reached
        // from a timer that fires in the dialog's own event loop. The captured references stay
        // valid for that whole time.
        connect(&poll, &QTimer::timeout, this, [&] {
            // While no visible QFileDialog is the active modal widget, the timer just tries again
            // 10 ms later.
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before inspect runs, since inspect may itself wait in an event loop and the
            // timer would then call it a second time.
            poll.stop();
            inspect(dialog);
            // An inspect function that has accepted the dialog itself leaves nothing to reject;
            // otherwise the dialog ends as cancelled.
            if (dialog->isVisible())
                dialog->reject();
        });
        // Must start before the trigger, which blocks until the dialog is closed.
        poll.start();
        command->trigger();
    }
    // File > Export Patch...; its dialog takes the answer set in m_dialogs.
    void exportPatch()
    {
        // Makes a disabled command fail here, rather than later as a patch that was not written.
        QVERIFY(action("mnuExportPatch")->isEnabled());
        action("mnuExportPatch")->trigger();
    }
    // The default fixture with Mew first and Magneton last, as picked in the lists by
    // pickMewAndMagneton().
    static QByteArray withMewAndMagneton()
    {
        // These are the bytes a save should give after pickMewAndMagneton(): index 150 becomes
        // 0x15 at the start byte, and index 82 becomes 0x40 at entry 15, 14 bytes into the list.
        // The two helpers must be changed together.
        QByteArray bytes = RomFixture().bytes();
        bytes[StartSpeciesOffset] = char(0x15);
        bytes[RotationListOffset + 14] = char(0x40);
        return bytes;
    }
    void pickMewAndMagneton() const
    {
        Pick(start(), 150);
        Pick(rotation(15), 82);
    }
    QStringList filesInFolder() const
    {
        // Folders are listed along with files, so a test that compares this list also notices a
        // leftover entry. Hidden entries are not listed. The order is by name, which the expected
        // lists have to follow.
        return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Sends a drag carrying the URLs and drops it if it was accepted; tells whether it was.
    bool drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at(200, 200);
        // The drop is sent after an accepted enter event alone, as in a real drag, where a refused
        // drag cannot be dropped.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_main.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropEvent(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_main.get(), &dropEvent);
        // Lets work that the drop has queued run. Callers still wait with QTRY_COMPARE for the
        // outcome, since true here says that the drop was taken and not that the file was opened.
        QCoreApplication::processEvents();
        return dropEvent.isAccepted();
    }

    // Owned here; the main window gets the bare pointer in init().
    std::unique_ptr<TfrmAbout> m_about;
};

// Runs once, before the first test. A test that changes something application-wide, such as the
// style, has to put it back itself.
void TestMainWindow::initTestCase()
{
    SetUpApplication(*qApp);
}

// Qt Test calls this before each test and before each row of a data-driven test, so neither picks
// nor the sequence of random draws carry over.
void TestMainWindow::init()
{
    setUpWindow();
    m_about = std::make_unique<TfrmAbout>();
    m_main->SetAboutWindow(m_about.get());
}

void TestMainWindow::cleanup()
{
    // The main window goes first because it still holds the pointer to the about window, which is
    // deleted next.
    tearDownWindow();
    m_about.reset();
}

// The state before any file: nothing to edit, nothing selected and no message, though the lists of
// species are already filled.
void TestMainWindow::startUpState()
{
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Rotalyn"));
    QCOMPARE(m_main->objectName(), QStringLiteral("frmMain"));
    QVERIFY(!m_about->isVisible());
    verifyEditing(false);
    verifyAllEmpty();
    QCOMPARE(rightPanel(), QStringLiteral("No ROM Loaded"));
    QCOMPARE(leftPanel(), Copyright);

    // Every selector lists the 151 names in table order.
    const QList<QComboBox*> all = m_main->findChildren<QComboBox*>();
    // One selector for the first species and 15 for the rotation.
    QCOMPARE(all.size(), 16);
    for (QComboBox* combo : all) {
        QCOMPARE(combo->count(), SpeciesCount);
        QVERIFY(!combo->isEditable());
        QCOMPARE(combo->itemText(0), QStringLiteral("Bulbasaur"));
        QCOMPARE(combo->itemText(150), QStringLiteral("Mew"));
        QVERIFY(!combo->accessibleName().isEmpty());
    }

    // A disabled Save ROM... does not answer to its shortcut either, nor Export Patch....
    QTest::keyClick(m_main.get(), Qt::Key_S, Qt::ControlModifier);
    // The shortcuts are sent to the window itself; a command that answered would leave a message
    // or a file request behind.
    QTest::keyClick(m_main.get(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(m_dialogs->messages.isEmpty());
    QVERIFY(m_dialogs->saveRequests.isEmpty());
}

// Positions are within the window's content, in the unscaled pixels of the design.
void TestMainWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Image1") << "Image1" << QRect(0, 0, 473, 112);
    QTest::newRow("btnRandom") << "btnRandom" << QRect(24, 122, 122, 29);
    QTest::newRow("cmbPokeStart") << "cmbPokeStart" << QRect(328, 128, 122, 23);
    const int columns[] = {24, 176, 328};
    const int rows[] = {168, 208, 248, 288, 328};
    for (int k = 1; k <= EditedRotationEntries; ++k) {
        // Selectors fill rows of three: k = 5 gives row (5 - 1) / 3 = 1 and column (5 - 1) % 3 =
        // 1, so it stands at 176, 208.
        int top = rows[(k - 1) / 3];
        // Selectors 2 and 3 stand two pixels higher than selector 1 in the same row, and the test
        // holds them to that.
        if (k == 2 || k == 3)
            top = 166;
        QTest::newRow(qPrintable(RotationName(k)))
            << RotationName(k) << QRect(columns[(k - 1) % 3], top, 122, 23);
    }
}

void TestMainWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    auto* widget = m_main->findChild<QWidget*>(name);
    // Leaves the test when no widget has the name, before the pointer is used.
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
}

// Checks the window's fixed frame: its size, both menus with their shortcuts and pictures, and the
// tab order.
void TestMainWindow::menus()
{
    // The client area below the menu bar is 473 x 403, the status bar its bottom 23 rows.
    const int menuHeight = m_main->menuBar()->height();
    // The menu bar's height depends on the style, so it is measured, and the rest is counted from
    // below it: 380 rows of content and 23 of status bar make the 403.
    QCOMPARE(m_main->size(), QSize(473, menuHeight + 403));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(m_main->minimumSize(), m_main->maximumSize());
    QCOMPARE(m_main->statusBar()->geometry(), QRect(0, menuHeight + 380, 473, 23));
    QCOMPARE(m_main->findChild<QLabel*>(QStringLiteral("StatusPanel0"))->width(), 260);
    QCOMPARE(m_main->findChild<QLabel*>(QStringLiteral("StatusPanel1"))->width(), 130);
    QVERIFY(!(m_main->windowFlags() & Qt::WindowMaximizeButtonHint));

    auto* label = m_main->findChild<QLabel*>(QStringLiteral("Label1"));
    QCOMPARE(label->text(), QStringLiteral("1st Pokémon:"));
    // QRect::right() is the last column inside, hence the - 1: a label 73 wide from column 248
    // ends at 320.
    QCOMPARE(label->geometry().right(), 248 + 73 - 1);
    QCOMPARE(m_main->findChild<QPushButton*>(QStringLiteral("btnRandom"))->text(),
             QStringLiteral("Randomise!"));

    auto* file = m_main->findChild<QMenu*>(QStringLiteral("mnuFile"));
    auto* help = m_main->findChild<QMenu*>(QStringLiteral("mnuHelp"));
    QCOMPARE(file->title(), QStringLiteral("&File"));
    QCOMPARE(help->title(), QStringLiteral("&Help"));
    QList<QAction*> fileEntries{action("mnuOpen"), action("mnuSave"), action("mnuExportPatch"),
                                action("mnuBreak"), action("mnuQuit")};
    // The preview stands with the commands on the open file, in a build that has one.
    if (Preview::InThisBuild())
        fileEntries.insert(3, action("mnuPreview"));
    QCOMPARE(file->actions(), fileEntries);
    QCOMPARE(help->actions(), QList<QAction*>{action("mnuAbout")});
    // The blank entry is an ordinary action with an empty text and not a separator, which is why
    // blankEntryDoesNothing() can trigger it.
    QVERIFY(!action("mnuBreak")->isSeparator());
    QVERIFY(action("mnuBreak")->text().isEmpty());

    struct Entry {
        const char* name;
        const char* text;
        QKeySequence shortcut;
        bool hasPicture;
    };
    const Entry entries[] = {
        {"mnuOpen", "Open ROM...", QKeySequence(QStringLiteral("Ctrl+O")), true},
        {"mnuSave", "Save ROM...", QKeySequence(QStringLiteral("Ctrl+S")), true},
        {"mnuExportPatch", "Export Patch...", QKeySequence(QStringLiteral("Ctrl+E")), false},
        {"mnuBreak", "", QKeySequence(), false},
        {"mnuQuit", "Quit", QKeySequence(QStringLiteral("Alt+F4")), true},
        {"mnuAbout", "About", QKeySequence(), true},
    };
    for (const Entry& e : entries) {
        QCOMPARE(action(e.name)->text(), QString::fromLatin1(e.text));
        QCOMPARE(action(e.name)->shortcut(), e.shortcut);
        QCOMPARE(!action(e.name)->icon().isNull(), e.hasPicture);
        // value(0) gives an invalid size for an icon without sizes, so the comparison fails
        // instead of reading past an empty list.
        if (e.hasPicture)
            QCOMPARE(action(e.name)->icon().availableSizes().value(0), QSize(16, 16));
    }

    // Tab order: the button, the start selector, then the rotation selectors by number.
    QStringList order{QStringLiteral("btnRandom"), QStringLiteral("cmbPokeStart")};
    for (int k = 1; k <= EditedRotationEntries; ++k)
        order << RotationName(k);
    // Each pair of neighbours in the list is checked, so the loop stops one before the last name.
    for (int i = 0; i + 1 < order.size(); ++i) {
        QWidget* from = m_main->findChild<QWidget*>(order[i]);
        QWidget* next = from->nextInFocusChain();
        // The focus chain also holds widgets that take no focus, such as labels, and these are
        // passed over to reach the next stop a user would notice.
        while (next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        QCOMPARE(next->objectName(), order[i + 1]);
    }
}

void TestMainWindow::cancelledDialogChangesNothing()
{
    m_dialogs->nextFileName.clear();
    action("mnuOpen")->trigger();
    QCOMPARE(m_dialogs->fileRequests.size(), 1);
    const Dialogs::OpenFileRequest request = m_dialogs->fileRequests.constFirst();
    QCOMPARE(request.title, QStringLiteral("Open Pokémon Red or Blue ROM..."));
    // The text the user reads comes before the bar, and the patterns that choose the files come
    // after it.
    QCOMPARE(request.filter, QStringLiteral("Gameboy ROMs (*.gb,*.gbc)|*.gb;*.gbc"));
    QVERIFY(m_dialogs->messages.isEmpty());
    verifyEditing(false);
    QCOMPARE(rightPanel(), QStringLiteral("No ROM Loaded"));
    QVERIFY(!m_document->isOpen());
}

void TestMainWindow::realOpenDialog()
{
    write(QStringLiteral("a.gb"), RomFixture());
    write(QStringLiteral("b.GBC"), RomFixture());
    // Holds the same valid bytes as the others, so it can be missing from the list for its name
    // alone. b.GBC shows that the patterns ignore case.
    write(QStringLiteral("notes.txt"), RomFixture());
    open(path(QStringLiteral("a.gb"))); // only to remember the folder
    Dialogs::SetFileResponder({});

    // Read while the dialog is up.
    QString objectName, title, directory;
    QStringList types, listed;
    QFileDialog::FileMode mode = QFileDialog::Directory;
    withRealFileDialog(action("mnuOpen"), [&](QFileDialog* dialog) {
        objectName = dialog->objectName();
        title = dialog->windowTitle();
        mode = dialog->fileMode();
        directory = dialog->directory().absolutePath();
        if (auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < combo->count(); ++i)
                types << combo->itemText(i);
        if (auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"))) {
            // A list that never fills shows in the comparison of the listed names below.
            (void)QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 2; },
                                  5000);
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        }
    });

    QCOMPARE(objectName, QStringLiteral("OpenRomDialog1"));
    QCOMPARE(title, QStringLiteral("Open Pokémon Red or Blue ROM..."));
    QCOMPARE(mode, QFileDialog::AnyFile);
    QCOMPARE(directory, m_dir->path());
    // The list shows the filter's text; its patterns still choose the files.
    QCOMPARE(types, QStringList{QStringLiteral("Gameboy ROMs (*.gb,*.gbc)")});
    // Sorted here because the order of the rows is not what is being tested.
    listed.sort(Qt::CaseInsensitive);
    QCOMPARE(listed, (QStringList{QStringLiteral("a.gb"), QStringLiteral("b.GBC")}));
    QVERIFY(m_dialogs->messages.isEmpty());
    // The helper closes the dialog without a choice, so the file opened before is still the loaded
    // one.
    QCOMPARE(rightPanel(), QStringLiteral("Pokémon Red"));
}

void TestMainWindow::acceptedFile_data()
{
    QTest::addColumn<char>("letter");
    QTest::addColumn<QString>("panel");
    QTest::newRow("Red") << 'R' << "Pokémon Red";
    QTest::newRow("Blue") << 'B' << "Pokémon Blue";
}

// The fixture's version letter alone decides between Red and Blue. The first name in the list
// below is the start species, and the 15 rotation entries follow in order.
void TestMainWindow::acceptedFile()
{
    QFETCH(char, letter);
    QFETCH(QString, panel);
    RomFixture rom;
    rom.version = letter;
    open(write(QStringLiteral("a.gb"), rom));

    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(rightPanel(), panel);
    QCOMPARE(leftPanel(), Copyright);
    verifyEditing(true);
    QCOMPARE(shownNames(),
             (QStringList{"Bulbasaur", "Charmander", "Squirtle", "Pikachu", "Mew", "Mewtwo",
                          "Rhydon", "Mr. Mime", "Farfetch'd", "Nidoran (f)", "Nidoran (m)",
                          "Victreebel", "Magikarp", "Gyarados", "Lapras", "Ditto"}));
    // The next dialog starts in the folder of this pick.
    open(QString());
    QCOMPARE(m_dialogs->fileRequests.last().directory, m_dir->path());
}

// A refused file clears the window, but not before its warning has been answered: Red is still
// shown while the box is up and is gone once it closes.
void TestMainWindow::rejectionWhileRedIsLoaded()
{
    open(write(QStringLiteral("red.gb"), RomFixture()));
    const QStringList redNames = shownNames();

    QStringList namesWhileWarning;
    QString panelWhileWarning;
    // Called while the warning is up, the one moment at which the old state can still be seen.
    m_dialogs->onMessage = [&](const Dialogs::Message&) {
        namesWhileWarning = shownNames();
        panelWhileWarning = rightPanel();
    };
    RomFixture bad;
    // The letter is matched with its case, so a small r is not Red.
    bad.version = 'r';
    open(write(QStringLiteral("bad.gb"), bad));

    QCOMPARE(m_dialogs->messages.size(), 1); // the warning, and no error dialog after it
    const Dialogs::Message warning = m_dialogs->messages.constFirst();
    QCOMPARE(warning.title, QStringLiteral("Warning"));
    QCOMPARE(warning.icon, QMessageBox::Warning);
    QCOMPARE(warning.text,
             QStringLiteral("Invalid ROM.\r\nPlease select a Pokémon Red or Blue ROM."));
    QCOMPARE(warning.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(namesWhileWarning, redNames);
    QCOMPARE(panelWhileWarning, QStringLiteral("Pokémon Red"));

    QCOMPARE(rightPanel(), QStringLiteral("Invalid ROM"));
    QCOMPARE(leftPanel(), Copyright);
    verifyEditing(false);
    verifyAllEmpty();
    // The document is emptied along with the window, so a later save has no old image to write.
    QVERIFY(!m_document->isOpen());
    QVERIFY(m_document->romName().empty());
}

void TestMainWindow::unmatchedBytesStayAsTheyAre_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("size");
    // 0 stands for the start byte, k for rotation position k.
    QTest::addColumn<QList<int>>("unmatched");

    QTest::newRow("first file") << QString() << 0x8000 << QList<int>{0, 1, 9};
    QTest::newRow("after Blue and Randomise!") << "blue, draw" << 0x8000 << QList<int>{0, 1, 9};
    // The rejected file comes after a valid one in this row, so the empty selectors must not show
    // species left from either.
    QTest::newRow("after a rejected file") << "rejected" << 0x8000 << QList<int>{0, 15};
    // Entries 1 to 8 fit in the file, at offsets 0 to 7 of the list; 9 to 15 lie past its end and
    // count as unmatched.
    QTest::newRow("too short for the record")
        << QString() << RotationListOffset + 8 << QList<int>{9, 10, 11, 12, 13, 14, 15};
}

// A byte that names no species leaves its selector empty, whatever was shown before, and a save
// must put the same byte back rather than a default.
void TestMainWindow::unmatchedBytesStayAsTheyAre()
{
    QFETCH(QString, before);
    QFETCH(int, size);
    QFETCH(QList<int>, unmatched);

    if (before == QLatin1String("blue, draw")) {
        RomFixture blue;
        blue.version = 'B';
        open(write(QStringLiteral("blue.gb"), blue));
        QTest::mouseClick(m_main->findChild<QPushButton*>(QStringLiteral("btnRandom")),
                          Qt::LeftButton);
    } else if (before == QLatin1String("rejected")) {
        open(write(QStringLiteral("red.gb"), RomFixture()));
        RomFixture bad;
        bad.version = 'b';
        open(write(QStringLiteral("bad.gb"), bad));
    }

    RomFixture rom;
    rom.size = size;
    for (int i = 0; i < unmatched.size(); ++i) {
        // 0x00 and 0xFF, neither of which names a species, take turns by place in the list: for
        // {0, 1, 9} the start gets 0x00, entry 1 gets 0xFF and entry 9 gets 0x00.
        const std::uint8_t noSpecies = i % 2 ? 0xFF : 0x00;
        if (unmatched[i] == 0)
            rom.start = noSpecies;
        else
            rom.rotation[unmatched[i] - 1] = noSpecies;
    }
    const QString file = write(QStringLiteral("rom.gb"), rom);
    open(file);

    for (int position = 0; position <= EditedRotationEntries; ++position) {
        QComboBox* shown = position == 0 ? start() : rotation(position);
        const std::uint8_t byte = position == 0 ? rom.start : rom.rotation[position - 1];
        // The lookup is dereferenced for matched positions alone, where the fixture's byte is sure
        // to name a species.
        QCOMPARE(shown->currentIndex(),
                 unmatched.contains(position) ? -1 : int(*FindDisplayIndex(byte)));
    }

    // A matched selector changed by hand reaches the file; the empty ones keep their bytes.
    Pick(rotation(2), 150);
    // The earlier steps may have left a warning, as in the row with a rejected file.
    m_dialogs->messages.clear();
    save();
    QByteArray expected = rom.bytes();
    // A file that ends inside the record is refused at the save and keeps its bytes, even though
    // the changed entry 2 does lie within it.
    if (size >= UsualRecordPlaces().end()) {
        expected[RotationListOffset + 1] = char(0x15);
        QCOMPARE(m_dialogs->messages.constLast().text,
                 QStringLiteral("Title screen data saved successfully!"));
    } else {
        QVERIFY(m_dialogs->messages.constLast().text.contains(QStringLiteral("too short")));
    }
    QCOMPARE(ReadWholeFile(file), expected);
}

// An empty selector keeps its byte just until a species is picked in it; from then on the pick is
// written like any other.
void TestMainWindow::handPickInEmptySelectorIsSaved()
{
    RomFixture rom;
    rom.start = 0x00;
    rom.rotation[0] = 0xFF;
    const QString file = write(QStringLiteral("a.gb"), rom);
    open(file);
    Pick(start(), 0);
    Pick(rotation(1), 150);
    save();
    QByteArray expected = rom.bytes();
    // Index 0 is byte 0x99 and index 150 is byte 0x15.
    expected[StartSpeciesOffset] = char(0x99);
    expected[RotationListOffset] = char(0x15);
    QCOMPARE(ReadWholeFile(file), expected);

    // Randomise! fills every selector, the empty ones too.
    RomFixture unmatched;
    unmatched.withAllRecordBytes(0x00);
    open(write(QStringLiteral("b.gb"), unmatched));
    QTest::mouseClick(m_main->findChild<QPushButton*>(QStringLiteral("btnRandom")), Qt::LeftButton);
    // An empty selector would show as an empty text, which compares equal to QString().
    QVERIFY(!shownNames().contains(QString()));
}

// Picks that were not saved belong to the first file and must not show in, or be saved into, the
// second.
void TestMainWindow::secondFileReplacesHandPicks()
{
    open(write(QStringLiteral("first.gb"), RomFixture()));
    Pick(start(), 24);
    Pick(rotation(1), 99);
    RomFixture second;
    second.start = 0x15;       // Mew
    second.rotation[0] = 0x99; // Bulbasaur
    open(write(QStringLiteral("second.gb"), second));
    QCOMPARE(start()->currentText(), QStringLiteral("Mew"));
    QCOMPARE(rotation(1)->currentText(), QStringLiteral("Bulbasaur"));
}

// Compares the whole file, so the test also fails if a save touches a byte other than the picked
// entries.
void TestMainWindow::saveWritesWhatTheSelectorsShow()
{
    const RomFixture rom;
    const QString file = write(QStringLiteral("a.gb"), rom);
    open(file);
    Pick(start(), 0);
    Pick(rotation(1), 82);
    Pick(rotation(15), 150);
    save();

    QCOMPARE(m_dialogs->messages.size(), 1);
    const Dialogs::Message info = m_dialogs->messages.constFirst();
    QCOMPARE(info.title, QStringLiteral("Information"));
    QCOMPARE(info.icon, QMessageBox::Information);
    QCOMPARE(info.text, QStringLiteral("Title screen data saved successfully!"));
    QCOMPARE(info.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    QByteArray expected = rom.bytes();
    expected[StartSpeciesOffset] = char(0x99);
    // Index 82 is byte 0x40, written for entry 1 at the very start of the list.
    expected[RotationListOffset] = char(0x40);
    expected[RotationListOffset + 14] = char(0x15);
    QCOMPARE(ReadWholeFile(file), expected);
    // Saving leaves the window as it was.
    QCOMPARE(rightPanel(), QStringLiteral("Pokémon Red"));
    verifyEditing(true);
}

// A save with nothing changed is still carried out: each one replaces the file, and the bytes stay
// the same.
void TestMainWindow::saveTwiceWritesTwice()
{
#ifdef Q_OS_UNIX
    const RomFixture rom;
    const QString file = write(QStringLiteral("a.gb"), rom);
    open(file);
    // Every save puts a new file in place, so each one shows as a new inode.
    auto inode = [&] {
        // The braces zero the structure. A failed stat gives 0, so a file that vanished does not
        // pass for a saved one with its old number.
        struct stat st {
        };
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
    };
    const auto opened = inode();
    save();
    const auto first = inode();
    QTest::keyClick(m_main.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(first != opened);
    // Compared with the save just before and not with the opened file, because a file system may
    // hand out a freed inode number again.
    QVERIFY(inode() != first);
    QCOMPARE(ReadWholeFile(file), rom.bytes());
    QCOMPARE(m_dialogs->messages.size(), 2);
#else
    QSKIP("needs inode numbers");
#endif
}

// A short file may be opened and edited, but is refused at the save. 0x4400 lies between the first
// species' byte at 0x4399 and the rotation list at 0x4588.
void TestMainWindow::shortFileIsNotSaved()
{
    RomFixture rom;
    rom.size = 0x4400;
    const QString file = write(QStringLiteral("short.gb"), rom);
    open(file);
    verifyEditing(true);
    save();
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages.constFirst().icon, QMessageBox::Critical);
    QVERIFY(m_dialogs->messages.constFirst().text.contains(QStringLiteral("too short")));
    QCOMPARE(ReadWholeFile(file), rom.bytes());

    // Nor is a patch made of it, which would stop inside the record: nowhere is asked for.
    m_dialogs->messages.clear();
    // An answer is ready, so if the program did ask for a file name it would be recorded and a
    // patch could appear in the folder.
    m_dialogs->nextSaveFileName = path(QStringLiteral("short.bps"));
    exportPatch();
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages.constFirst().icon, QMessageBox::Critical);
    QVERIFY(m_dialogs->messages.constFirst().text.contains(QStringLiteral("too short")));
    QVERIFY(m_dialogs->saveRequests.isEmpty());
    QCOMPARE(filesInFolder(), QStringList{QStringLiteral("short.gb")});
}

// Pins the sequence of draws: a new window gives these same species at the first press. Other
// tests rely on it, such as those that expect Blastoise first or Vaporeon last.
void TestMainWindow::randomPresses()
{
    open(write(QStringLiteral("a.gb"), RomFixture()));
    auto* button = m_main->findChild<QPushButton*>(QStringLiteral("btnRandom"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(shownNames(),
             (QStringList{"Blastoise", "Farfetch'd", "Muk", "Lickitung", "Pinsir", "Cloyster",
                          "Magikarp", "Magneton", "Tauros", "Kadabra", "Gengar", "Hypno",
                          "Growlithe", "Machop", "Vileplume", "Vaporeon"}));

    // Opening another file between presses does not restart the sequence.
    open(write(QStringLiteral("b.gb"), RomFixture()));
    QTest::mouseClick(button, Qt::LeftButton);
    // Entries 4 and 8 draw the same species, as 7 and 8 do at the next press: draws may repeat and
    // must not be made distinct.
    QCOMPARE(rotation(4)->currentIndex(), 71);
    QCOMPARE(rotation(8)->currentIndex(), 71);
    QCOMPARE(rotation(4)->currentText(), QStringLiteral("Tentacool"));
    QCOMPARE(start()->currentIndex(), 97);

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(rotation(7)->currentText(), QStringLiteral("Lapras"));
    QCOMPARE(rotation(8)->currentText(), QStringLiteral("Lapras"));
    QCOMPARE(rotation(1)->currentIndex(), 3);
    QCOMPARE(start()->currentIndex(), 101);
    QCOMPARE(rightPanel(), QStringLiteral("Pokémon Red"));
}

// A file that cannot be read is handled differently from one that is refused: the loaded image,
// its names and its panel all stay.
void TestMainWindow::unreadableFileWhileRedIsLoaded()
{
    const RomFixture rom;
    open(write(QStringLiteral("red.gb"), rom));
    const QStringList names = shownNames();

    const QString missing = path(QStringLiteral("missing.gb"));
    open(missing);
    QCOMPARE(m_dialogs->messages.size(), 1);
    const Dialogs::Message error = m_dialogs->messages.constFirst();
    QCOMPARE(error.title, QStringLiteral("Rotalyn"));
    QCOMPARE(error.icon, QMessageBox::Critical);
    // The lines are parted by single carriage returns, unlike the warning for an invalid ROM,
    // which uses a carriage return and a line feed.
    QCOMPARE(error.text, QStringLiteral("Unable to open file \"%1\".\r\r"
                                        "Press OK to ignore and risk data corruption.\r"
                                        "Press Cancel to kill the program.")
                             .arg(QDir::toNativeSeparators(missing)));
    QCOMPARE(error.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    // Enter ignores the error, while Escape or closing the box counts as the button that ends the
    // program.
    QCOMPARE(error.defaultButton, QMessageBox::Ok);
    QCOMPARE(error.escapeButton, QMessageBox::Cancel);

    QCOMPARE(shownNames(), names);
    QCOMPARE(rightPanel(), QStringLiteral("Pokémon Red"));
    verifyEditing(true);
    QCOMPARE(m_document->image().bytes(), ToBytes(rom.bytes()));
}

// The path that a save writes to must change together with the image. Had the failed pick changed
// the path alone, this save would create missing.gb out of Red's bytes.
void TestMainWindow::saveAfterFailedPickStaysWithLoadedFile()
{
    const RomFixture rom;
    const QString red = write(QStringLiteral("red.gb"), rom);
    open(red);
    open(path(QStringLiteral("missing.gb")));
    Pick(rotation(2), 150);
    save();
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("missing.gb"))));
    // The pick in selector 2 goes one byte into the list, as 0x15.
    QCOMPARE(quint8(ReadWholeFile(red)[RotationListOffset + 1]), quint8(0x15));
}

// Whether the file can be written is checked when it is picked, so the user does not edit a file
// that could not be saved.
void TestMainWindow::readOnlyPickIsRefused()
{
#ifdef Q_OS_UNIX
    if (::geteuid() == 0)
        QSKIP("root may write any file, so no file reads as read-only here");
#endif
    const QString file = write(QStringLiteral("ro.gb"), RomFixture());
    // With the owner's read permission alone the file can still be read, so the refusal is about
    // writing.
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
    open(file);
    QCOMPARE(m_dialogs->messages.size(), 1);
    const Dialogs::Message refusal = m_dialogs->messages.constFirst();
    QCOMPARE(refusal.title, QStringLiteral("File is not writable"));
    QCOMPARE(refusal.icon, QMessageBox::Critical);
    QCOMPARE(
        refusal.text,
        QStringLiteral("The file \"%1\" is not writable.").arg(QDir::toNativeSeparators(file)));
    QCOMPARE(refusal.buttons, QMessageBox::StandardButtons(QMessageBox::Cancel));
    verifyEditing(false);
    QVERIFY(!m_document->isOpen());
}

// The entry can be chosen like any other, so it has to be shown that doing so changes nothing.
void TestMainWindow::blankEntryDoesNothing()
{
    open(write(QStringLiteral("a.gb"), RomFixture()));
    const QStringList names = shownNames();
    action("mnuBreak")->trigger();
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(shownNames(), names);
    QVERIFY(m_main->isVisible());
}

// Picks that were not saved are dropped without a question, and the file keeps its bytes.
void TestMainWindow::quitClosesWithoutAsking()
{
    const RomFixture rom;
    const QString file = write(QStringLiteral("a.gb"), rom);
    open(file);
    Pick(rotation(3), 10);
    action("mnuQuit")->trigger();
    QVERIFY(!m_main->isVisible());
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(ReadWholeFile(file), rom.bytes());
}

// The picture is decoded from the image itself, follows picks and draws alike, and hides when the
// species has none or no file is open.
void TestMainWindow::startPictureFollowsTheStartSelector()
{
    // Charmander opens the file; Blastoise is the first drawn start species.
    PicturedRom fixture({3, 6, 8}, 0);
    fixture.rom.start = SpeciesByteOf(3);
    auto* picture = m_main->findChild<SpeciesPicture*>(QStringLiteral("imgPokeStart"));
    QVERIFY(picture);
    QVERIFY(picture->isHidden());

    open(write(QStringLiteral("a.gb"), fixture.rom));
    QVERIFY(picture->isVisible());
    // The picture ends at the window's right edge: 361 + 112 = 473.
    QCOMPARE(picture->geometry(), QRect(361, 0, 112, 112));
    QCOMPARE(picture->image(), fixture.image(3));
    QVERIFY(picture->accessibleName().contains(QStringLiteral("Charmander")));
    // The banner stays beneath, as designed.
    QVERIFY(!m_main->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());

    Pick(start(), 6);
    QCOMPARE(picture->image(), fixture.image(6));
    Pick(start(), 0); // its header names no picture
    QVERIFY(picture->isHidden());
    QTest::mouseClick(m_main->findChild<QPushButton*>(QStringLiteral("btnRandom")), Qt::LeftButton);
    // The same draw as the first in randomPresses(), which is why species 8 was given a picture
    // above.
    QCOMPARE(start()->currentText(), QStringLiteral("Blastoise"));
    QVERIFY(picture->isVisible());
    QCOMPARE(picture->image(), fixture.image(8));

    // What the window shows is drawn as it is: white, greys and black, pixel for pixel.
    const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(112, 112));
    const QImage expected = fixture.image(8).convertToFormat(QImage::Format_RGB32);
    // The 56-pixel source is shown at twice its size, so the pixel shown at 3 must equal the
    // source's at 3 / 2 = 1. Steps of three reach even and odd columns and rows, so smoothing
    // between pixels would be noticed.
    for (int y = 0; y < 112; y += 3)
        for (int x = 0; x < 112; x += 3)
            QCOMPARE(shown.pixel(x, y), expected.pixel(x / 2, y / 2));

    RomFixture bad;
    bad.version = 'X';
    open(write(QStringLiteral("bad.gb"), bad));
    QVERIFY(picture->isHidden());
}

// A tooltip carries the name and, where the image has one, the picture as a PNG inside the text. A
// species without a picture gets its bare name.
void TestMainWindow::toolTipsShowPictures()
{
    PicturedRom fixture({3, 6}, 9);
    fixture.rom.rotation[0] = SpeciesByteOf(6); // Squirtle
    fixture.rom.rotation[1] = SpeciesByteOf(9); // Caterpie, whose header names no picture
    open(write(QStringLiteral("a.gb"), fixture.rom));

    const QString tip = toolTip(rotation(1));
    QVERIFY(tip.contains(QStringLiteral("Squirtle")));
    const QString prefix = QStringLiteral("data:image/png;base64,");
    // When the prefix is missing, indexOf() gives -1 and from ends up one below the prefix's
    // length, so the check in the next line fails.
    const qsizetype from = tip.indexOf(prefix) + prefix.size();
    QVERIFY(from > prefix.size());
    // The data runs from the end of the prefix up to the quote that closes the attribute.
    const QImage png =
        QImage::fromData(QByteArray::fromBase64(
                             tip.mid(from, tip.indexOf(QLatin1Char('"'), from) - from).toLatin1()),
                         "PNG");
    // scaled() repeats pixels by default and does not smooth, so doubling the 56-pixel source
    // gives the exact picture expected.
    QCOMPARE(png.convertToFormat(QImage::Format_RGB32),
             fixture.image(6).scaled(112, 112).convertToFormat(QImage::Format_RGB32));

    QCOMPARE(toolTip(rotation(2)), QStringLiteral("Caterpie"));
    Pick(rotation(2), 3);
    QVERIFY(toolTip(rotation(2)).contains(QStringLiteral("Charmander")));
    QVERIFY(toolTip(rotation(2)).contains(prefix));

    RomFixture bad;
    bad.version = 'X';
    open(write(QStringLiteral("bad.gb"), bad));
    // After a refused file the old tooltips must go too, since they described species that are no
    // longer loaded.
    QVERIFY(toolTip(rotation(1)).isEmpty());
    QVERIFY(toolTip(start()).isEmpty());
}

void TestMainWindow::uniformRotationIsGuarded_data()
{
    QTest::addColumn<bool>("patch"); // File > Export Patch... rather than Save
    QTest::addColumn<std::uint8_t>("kept");
    QTest::addColumn<std::uint8_t>("rotation");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    // What the warning should call the repeated entry; empty in the rows that expect no warning.
    QTest::addColumn<QString>("named");

    // The patch is guarded as the save is.
    for (const bool patch : {false, true}) {
        const char* made = patch ? "patch" : "save";
        // A Red image's 16th entry is Magikarp.
        QTest::addRow("%s: one entry differs", made)
            << patch << std::uint8_t(0x85) << std::uint8_t(0x85) << QMessageBox::NoButton
            << QString();
        QTest::addRow("%s: all Magikarp, No", made)
            << patch << std::uint8_t(0x85) << std::uint8_t(0x85) << QMessageBox::No
            << QStringLiteral("Magikarp");
        QTest::addRow("%s: all Magikarp, Yes", made)
            << patch << std::uint8_t(0x85) << std::uint8_t(0x85) << QMessageBox::Yes
            << QStringLiteral("Magikarp");
        QTest::addRow("%s: all a byte of no species, kept as they are", made)
            << patch << std::uint8_t(0xFF) << std::uint8_t(0xFF) << QMessageBox::No
            << QStringLiteral("the byte 0xFF");
    }
}

// Making the 15 edited entries equal to the kept 16th brings a question first, for a save and a
// patch alike. Answered with No, nothing is written.
void TestMainWindow::uniformRotationIsGuarded()
{
    QFETCH(bool, patch);
    QFETCH(std::uint8_t, kept);
    QFETCH(std::uint8_t, rotation);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, named);

    RomFixture rom;
    rom.kept = kept;
    rom.rotation.fill(rotation);
    if (named.isEmpty())
        rom.rotation[14] = 0x99;
    const QString file = write(QStringLiteral("a.gb"), rom);
    open(file);
    // Gives the save and the patch something to write; a patch without a change is not made at
    // all.
    Pick(start(), 150);
    m_dialogs->answers.enqueue(answer);
    // The .ips ending selects the format, so the result below is compared with MakeIpsPatch().
    m_dialogs->nextSaveFileName = path(QStringLiteral("a.ips"));
    if (patch)
        exportPatch();
    else
        save();

    QByteArray written = rom.bytes();
    written[StartSpeciesOffset] = char(0x15);
    const bool writes = named.isEmpty() || answer == QMessageBox::Yes;
    if (writes)
        QCOMPARE(m_dialogs->messages.constLast().title, QStringLiteral("Information"));
    // Where the answer is No, nowhere is asked for either.
    QCOMPARE(m_dialogs->saveRequests.size(), qsizetype(patch && writes));
    if (patch) {
        // An export leaves the image's file alone, whichever answer was given.
        QCOMPARE(ReadWholeFile(file), rom.bytes());
        if (writes)
            QCOMPARE(ReadWholeFile(path(QStringLiteral("a.ips"))),
                     ToQByteArray(MakeIpsPatch(ToBytes(rom.bytes()), ToBytes(written))));
        else
            QVERIFY(!QFileInfo::exists(path(QStringLiteral("a.ips"))));
    } else if (writes) {
        QCOMPARE(ReadWholeFile(file), written);
    }
    if (named.isEmpty()) {
        QCOMPARE(m_dialogs->messages.size(), 1);
        return;
    }
    // The question comes first; after a Yes, the note that the work is done follows as a second
    // message.
    const Dialogs::Message warning = m_dialogs->messages.constFirst();
    QCOMPARE(warning.title, QStringLiteral("Warning"));
    QCOMPARE(warning.icon, QMessageBox::Warning);
    QCOMPARE(warning.buttons, QMessageBox::Yes | QMessageBox::No);
    // No is both the default and the answer for Escape, so a hasty key press does not write the
    // file.
    QCOMPARE(warning.defaultButton, QMessageBox::No);
    QCOMPARE(warning.escapeButton, QMessageBox::No);
    QVERIFY(warning.text.contains(named));
    QVERIFY(warning.text.contains(QStringLiteral("16th")));
    if (answer == QMessageBox::No) {
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(ReadWholeFile(file), rom.bytes());
    }
}

// Tries the list's height under each style that Qt offers here, as rows and margins differ between
// them.
void TestMainWindow::listsOpenAsTwentyRows()
{
    for (const QString& styleName : QStyleFactory::keys()) {
        // The application takes ownership of the style it is given and deletes the one it
        // replaces.
        QApplication::setStyle(new RotalynStyle(QStyleFactory::create(styleName)));
        // Declared before the window that refers to it, so it is destroyed after it.
        Document document;
        TfrmMain window(document);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (QComboBox* list : window.findChildren<QComboBox*>()) {
            // Without a file the selectors are disabled, and this test needs their lists and not a
            // file.
            list->setEnabled(true);
            list->setCurrentIndex(75);
            list->showPopup();
            QAbstractItemView* view = list->view();
            QTRY_VERIFY(view->isVisible());
            const int row = view->sizeHintForRow(0);
            QVERIFY2(view->viewport()->height() <= 20 * row, qPrintable(styleName));
            // Between 19 and 20 rows are allowed, so a style may lose part of a row but may not
            // show a short list or a longer one.
            QVERIFY2(view->viewport()->height() >= 19 * row, qPrintable(styleName));
            QVERIFY(view->verticalScrollBar()->isVisible());
            QCOMPARE(view->model()->index(0, 0).data().toString(), QStringLiteral("Bulbasaur"));
            // Typing a name's first letters still finds it.
            QTest::keyClicks(view, QStringLiteral("Mew"));
            // From row 75 on, the first name beginning with these letters is Mewtwo at 149, one
            // row before Mew at 150.
            QCOMPARE(view->currentIndex().row(), 149);
            list->hidePopup();
            QTRY_VERIFY(!view->isVisible());
        }
    }
    // The style is application-wide, so the program's own is put back for the tests that follow.
    QApplication::setStyle(new RotalynStyle);
}

void TestMainWindow::picturesAtDoubleDensity()
{
    // On a screen at 200 % each picture comes from its own drawing at twice the pixels,
    // not from the 1x one scaled up.
    for (const char* name : {"mnuOpen", "mnuSave", "mnuQuit", "mnuAbout"}) {
        const QPixmap sharp = action(name)->icon().pixmap(QSize(16, 16), 2.0);
        QCOMPARE(sharp.size(), QSize(32, 32));
        const QImage upscaled =
            action(name)->icon().pixmap(QSize(16, 16), 1.0).toImage().scaled(32, 32);
        // If the sharp picture were just the small one enlarged, the two would be equal. Both are
        // brought to one format first, so that a difference lies in the pixels.
        QVERIFY2(sharp.toImage().convertToFormat(upscaled.format()) != upscaled, name);
    }
    const QPixmap banner = PicturePixmap(QStringLiteral("banner"), 2.0);
    QCOMPARE(banner.size(), QSize(948, 224));
    // At a ratio of 2 the 948 x 224 pixels still take up 474 x 112 on the screen.
    QCOMPARE(banner.deviceIndependentSize().toSize(), QSize(474, 112));
    QCOMPARE(PicturePixmap(QStringLiteral("logo"), 2.0).size(), QSize(186, 236));
    QCOMPARE(PicturePixmap(QStringLiteral("logo"), 1.0).size(), QSize(93, 118));
}

void TestMainWindow::rightPanelTellsFileAndKeptEntry_data()
{
    QTest::addColumn<std::uint8_t>("kept");
    QTest::addColumn<QString>("entry");
    QTest::newRow("Magikarp") << std::uint8_t(0x85)
                              << QStringLiteral(
                                     "16th entry, Magikarp, is kept as the file holds it");
    QTest::newRow("no species") << std::uint8_t(0xFF)
                                << QStringLiteral("its byte, 0xFF, names no species");
}

// The right panel's tooltip tells what a save would write to and which byte of the rotation it
// leaves alone, so it must follow the loaded file closely.
void TestMainWindow::rightPanelTellsFileAndKeptEntry()
{
    QFETCH(std::uint8_t, kept);
    QFETCH(QString, entry);
    auto* panel = rightPanelLabel();
    QVERIFY(panel->toolTip().isEmpty());
    RomFixture rom;
    rom.kept = kept;
    const QString file = write(QStringLiteral("red.gb"), rom);
    open(file);
    QVERIFY(panel->toolTip().contains(QDir::toNativeSeparators(file)));
    QVERIFY2(panel->toolTip().contains(entry), qPrintable(panel->toolTip()));

    // Picked by a relative path with dots, the file is told by its whole, clean path.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    const QString current = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    open(QStringLiteral("./sub/../red.gb"));
    // Put back before the checks, so that a failing one does not leave the whole test program in a
    // folder that is about to be removed.
    QDir::setCurrent(current);
    // The same text is offered to screen readers, where it begins with the path.
    QVERIFY2(panel->accessibleDescription().startsWith(
                 QStringLiteral("Saves to %1\n").arg(QDir::toNativeSeparators(file))),
             qPrintable(panel->accessibleDescription()));

    // A refused or unreadable pick leaves the file that Save ROM... writes.
    open(path(QStringLiteral("missing.gb")));
    QVERIFY(panel->toolTip().contains(QDir::toNativeSeparators(file)));
    RomFixture bad;
    bad.version = 'X';
    // Unlike the missing file before it, a refused file closes the loaded one, so there is no path
    // left to tell.
    open(write(QStringLiteral("bad.gb"), bad));
    QVERIFY(panel->toolTip().isEmpty());
}

// A dropped file takes the same way as one picked in the dialog, with the same warnings, but
// without a dialog being asked for.
void TestMainWindow::dropOpensLikeOpenRom()
{
    RomFixture blue;
    blue.version = 'B';
    QVERIFY(drop({QUrl::fromLocalFile(write(QStringLiteral("blue.GBC"), blue))}));
    // The drop may return before the file has been opened, so the result is awaited.
    QTRY_COMPARE(rightPanel(), QStringLiteral("Pokémon Blue"));
    verifyEditing(true);
    QVERIFY(m_dialogs->fileRequests.isEmpty());

    RomFixture bad;
    bad.version = 'x';
    // The drop itself is accepted, since the name looks right; the contents are refused
    // afterwards.
    QVERIFY(drop({QUrl::fromLocalFile(write(QStringLiteral("bad.gb"), bad))}));
    QTRY_COMPARE(rightPanel(), QStringLiteral("Invalid ROM"));
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages.constLast().title, QStringLiteral("Warning"));

    // Dropped from another program: no window of ours is active, yet the box is centred on
    // the main window.
    QApplication::setActiveWindow(nullptr);
    QVERIFY(drop({QUrl::fromLocalFile(path(QStringLiteral("missing.gb")))}));
    QTRY_COMPARE(m_dialogs->messages.size(), 2);
    QVERIFY(m_dialogs->messages.constLast().text.startsWith(QStringLiteral("Unable to open file")));
    for (const Dialogs::Message& message : std::as_const(m_dialogs->messages))
        QCOMPARE(message.parent, m_main.get());
}

void TestMainWindow::otherDropsAreRefused_data()
{
    // None of these files has to exist, as the URLs alone decide and the drag is refused on
    // entering the window.
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::newRow("other extension")
        << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))};
    QTest::newRow("two files") << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a.gb")),
                                              QUrl::fromLocalFile(QStringLiteral("/tmp/b.gb"))};
    QTest::newRow("not a local file") << QList<QUrl>{QUrl(QStringLiteral("http://a.example/a.gb"))};
    QTest::newRow("nothing") << QList<QUrl>{};
}

void TestMainWindow::otherDropsAreRefused()
{
    QFETCH(QList<QUrl>, urls);
    QVERIFY(!drop(urls));
    QCoreApplication::processEvents();
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(rightPanel(), QStringLiteral("No ROM Loaded"));
}

namespace
{

// A cartridge whose title-screen code stands in bank 0x2D, its table and first species with it.
RomFixture MovedCartridge(bool withFirstSpecies)
{
    // Bank 0x2D begins at offset 0xB4000, so the table's address 0x42C4 is offset 0xB42C4 and the
    // routine refers to the list planted below.
    RomFixture rom = RomFixture::Cartridge(0x100000).withTitleCode(0xB41D2, 0x42C4);
    if (withFirstSpecies)
        rom.withFirstSpeciesLoad(0xB40CF, 0xB1); // Squirtle
    // The same entries as at the usual place, Magikarp kept.
    return rom.withRotationListAt(0xB42C4, rom.rotation, 0x85);
}

} // namespace

// The panel, the selectors and the save all have to use the places that were found. The usual
// places exist in this image as well and must stay untouched.
void TestMainWindow::movedRecordIsEditedWhereTheCodeReadsIt()
{
    const RomFixture rom = MovedCartridge(true);
    const QString file = write(QStringLiteral("moved.gb"), rom);
    open(file);
    QCOMPARE(rightPanel(), QStringLiteral("Pokémon Red"));
    verifyEditing(true);
    QCOMPARE(shownNames().constFirst(), QStringLiteral("Squirtle"));
    QCOMPARE(rotation(1)->currentText(), QStringLiteral("Charmander"));
    QCOMPARE(rotation(15)->currentText(), QStringLiteral("Ditto"));
    const QString tip = rightPanelLabel()->toolTip();
    QVERIFY2(tip.contains(QStringLiteral("elsewhere than the retail games")), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("16th entry, Magikarp")), qPrintable(tip));

    Pick(start(), 150);
    Pick(rotation(15), 0);
    save();
    QCOMPARE(m_dialogs->messages.constLast().text,
             QStringLiteral("Title screen data saved successfully!"));
    // Every byte but the two chosen ones, the usual places included, is as it was.
    QByteArray expected = rom.bytes();
    expected[0xB40D0] = char(0x15);
    // Entry 15 lies 14 bytes into the moved list; the kept 16th follows it.
    expected[0xB42C4 + 14] = char(0x99);
    QCOMPARE(ReadWholeFile(file), expected);
}

// When the game chooses between two first species, the list shows the default, a note names the
// other, and a pick is written for both. Without a pick the two bytes stay different.
void TestMainWindow::firstSpeciesPickedByAnOptionIsSavedIntoBoth()
{
    // Squirtle by default, Mew where the game's option is on.
    const RomFixture rom = MovedCartridge(false).withOptionChoice(0xB1, 0x15, 0xB40CB);
    const QString file = write(QStringLiteral("option.gb"), rom);
    open(file);
    QVERIFY(start()->isEnabled());
    QCOMPARE(start()->currentText(), QStringLiteral("Squirtle"));
    // The species the option shows is named too.
    const QString said =
        QStringLiteral("The game shows this species first by default, and Mew when one of its "
                       "options is on; a save writes your choice for both.");
    QVERIFY2(toolTip(start()).contains(said), qPrintable(toolTip(start())));
    QVERIFY(toolTip(start()).contains(QStringLiteral("Squirtle")));
    // Qt owns and caches this interface, so it is not deleted here, and it can be asked again
    // after the save.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(start());
    QCOMPARE(reader->text(QAccessible::Description), said);
    const QString tip = rightPanelLabel()->toolTip();
    QVERIFY2(tip.contains(QStringLiteral("0xB40CC")) && tip.contains(QStringLiteral("0xB40D0")),
             qPrintable(tip));

    Pick(start(), 24); // Pikachu
    save();
    QByteArray expected = rom.bytes();
    expected[0xB40CC] = char(0x54);
    expected[0xB40D0] = char(0x54);
    QCOMPARE(ReadWholeFile(file), expected);
    // The window shows what the file now holds: the note no longer names the species the
    // save wrote over, to the eye or to a screen reader.
    const QString saidNow = QString(said).replace(QStringLiteral("Mew"), QStringLiteral("Pikachu"));
    QCOMPARE(start()->currentText(), QStringLiteral("Pikachu"));
    QCOMPARE(reader->text(QAccessible::Description), saidNow);
    QVERIFY2(toolTip(start()).contains(saidNow), qPrintable(toolTip(start())));

    // Picking the species the list already shows is a choice too: the option's load takes it.
    QVERIFY(rom.writeTo(file));
    open(file);
    save();
    // With no pick made, the save leaves both loads as they are and does not copy the default over
    // the option.
    QCOMPARE(ReadWholeFile(file), rom.bytes());
    Pick(start(), start()->currentIndex());
    save();
    expected = rom.bytes();
    // The default's byte was already 0xB1, so the option's is the one that changes.
    expected[0xB40D0] = char(0xB1);
    QCOMPARE(ReadWholeFile(file), expected);

    // A file that loads its first species once says nothing of options.
    open(write(QStringLiteral("moved.gb"), MovedCartridge(true)));
    QVERIFY(!toolTip(start()).contains(said));
    QVERIFY(reader->text(QAccessible::Description).isEmpty());
}

// Where the first species' load is not found, the rotation can still be edited, but the start
// selector is off and says why, and a save leaves each byte outside the edited list alone.
void TestMainWindow::unknownFirstSpeciesIsNeitherShownNorWritten()
{
    const RomFixture rom = MovedCartridge(false);
    const QString file = write(QStringLiteral("nostart.gb"), rom);
    open(file);
    QCOMPARE(rightPanel(), QStringLiteral("Pokémon Red"));
    QVERIFY(!start()->isEnabled());
    QVERIFY(!m_main->findChild<QLabel*>(QStringLiteral("Label1"))->isEnabled());
    QCOMPARE(start()->currentIndex(), -1);
    QVERIFY(toolTip(start()).contains(QStringLiteral("cannot read")));
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(start());
    QVERIFY(reader->text(QAccessible::Description).contains(QStringLiteral("cannot read")));
    for (int k = 1; k <= EditedRotationEntries; ++k)
        QVERIFY(rotation(k)->isEnabled());
    QVERIFY(action("mnuSave")->isEnabled());

    // The draw keeps its sequence; only the rotation takes it.
    m_main->findChild<QPushButton*>(QStringLiteral("btnRandom"))->click();
    // The same species as in the first press of randomPresses(), though no start is shown here.
    QCOMPARE(rotation(1)->currentText(), QStringLiteral("Farfetch'd"));
    QCOMPARE(rotation(15)->currentText(), QStringLiteral("Vaporeon"));
    QCOMPARE(start()->currentIndex(), -1);
    save();
    const QByteArray saved = ReadWholeFile(file);
    const QByteArray original = rom.bytes();
    for (qsizetype i = 0; i < saved.size(); ++i) {
        // Skips the 15 edited entries. The kept 16th, at 0xB42C4 + 15, is still compared.
        if (i >= 0xB42C4 && i < 0xB42C4 + EditedRotationEntries)
            continue;
        QVERIFY2(saved[i] == original[i], qPrintable(QString::number(i, 16)));
    }
    // Shows that the draw was really written, which the loop above does not check. Index 82 is
    // what entry 1 drew.
    QCOMPARE(quint8(saved[0xB42C4]), quint8(SpeciesByteOf(82)));
}

// The header alone is not enough: a cartridge without the title-screen code is refused like a
// wrong file, and the Red image loaded before it is closed.
void TestMainWindow::cartridgeWithoutTheCodeIsRefused()
{
    open(write(QStringLiteral("red.gb"), RomFixture()));
    open(write(QStringLiteral("other.gb"), RomFixture::Cartridge()));
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages.constFirst().title, QStringLiteral("Warning"));
    QCOMPARE(rightPanel(), QStringLiteral("Invalid ROM"));
    verifyEditing(false);
    verifyAllEmpty();
    QVERIFY(!m_document->isOpen());
}

// A tooltip holding a very long path must break it into lines that fit and still show the file's
// name.
void TestMainWindow::longPathKeepsTheFileNameInSight()
{
    // A path of some 2,000 characters, in folders of 200 each.
    QString folder = m_dir->path();
    // Each step adds 201 characters, so the loop ends somewhere between 1800 and 2000. The path is
    // made of many folders because a single name of that length is more than file systems take.
    while (folder.size() < 1800)
        folder += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/the-file-name.gb");
    QVERIFY(RomFixture().writeTo(file));
    open(file);
    auto* panel = rightPanelLabel();
    QTextDocument tip;
    // The tooltip is rich text, so it is laid out as a document first and read back as the lines a
    // user would see.
    tip.setHtml(panel->toolTip());
    const QString text = tip.toPlainText();
    QVERIFY2(text.contains(QStringLiteral("the-file-name.gb")), qPrintable(text));
    // Measured in the panel's own font, as the limit of 800 is in pixels and not in characters.
    for (const QString& line : text.split(QLatin1Char('\n')))
        QVERIFY2(panel->fontMetrics().horizontalAdvance(line) <= 800, qPrintable(line));
}

// The lists take their names from the image's own table, and so do the tooltips, the panel and the
// warning. A name that cannot be decoded falls back to the program's own.
void TestMainWindow::listsShowTheImagesNames()
{
    PicturedRom fixture({3}, 9);
    NameTable table = NameTable::MadeUp();
    // Shown as M.Molly: the letter after the dot stays a capital and the rest become small.
    table.names[121] = QStringLiteral("M.MOLLY");
    // The length is given because the bytes are raw data and not text.
    table.rawEntries[6] = QByteArray("\x92\xC0\x50", 3); // does not decode: Squirtle
    fixture.rom.withNameTable(table);
    fixture.rom.rotation.fill(0xB0); // Charmander
    fixture.rom.kept = 0xB0;
    // The one entry that differs from Charmander. Once it is picked as Charmander too, further
    // down, all 16 are equal and the warning appears.
    fixture.rom.rotation[0] = SpeciesByteOf(9); // Caterpie, whose header names no picture
    const QString file = write(QStringLiteral("a.gb"), fixture.rom);
    open(file);

    // The program's order, the image's names.
    for (QComboBox* combo : m_main->findChildren<QComboBox*>()) {
        QCOMPARE(combo->count(), SpeciesCount);
        QCOMPARE(combo->itemText(0), QStringLiteral("Zobul0"));
        QCOMPARE(combo->itemText(6), QStringLiteral("Squirtle"));
        QCOMPARE(combo->itemText(121), QStringLiteral("M.Molly"));
    }
    // The first species, then entries 1 and 2; the made-up names end in the species' index, so
    // Zocat9 is species 9.
    QCOMPARE(shownNames().mid(0, 3),
             (QStringList{QStringLiteral("Zobul0"), QStringLiteral("Zocat9"),
                          QStringLiteral("Zocha3")}));
    QVERIFY(toolTip(rotation(2)).contains(QStringLiteral("Zocha3")));
    QCOMPARE(toolTip(rotation(1)), QStringLiteral("Zocat9"));
    auto* panel = rightPanelLabel();
    QVERIFY2(panel->toolTip().contains(QStringLiteral("16th entry, Zocha3, is kept")),
             qPrintable(panel->toolTip()));
    QVERIFY(panel->toolTip().contains(QStringLiteral("Species names as this image writes them.")));

    // The rotation warning names the species as the lists do; the bytes are the game's.
    Pick(rotation(1), 3);
    // Answered with No first, to read the warning's text, and then with Yes, to see that the
    // game's byte for the species is written and not something taken from the name.
    m_dialogs->answers.enqueue(QMessageBox::No);
    save();
    QVERIFY2(m_dialogs->messages.constLast().text.contains(
                 QStringLiteral("would then be Zocha3: the 16th entry")),
             qPrintable(m_dialogs->messages.constLast().text));
    m_dialogs->answers.enqueue(QMessageBox::Yes);
    save();
    QCOMPARE(ReadWholeFile(file).at(RotationListOffset), char(0xB0));

    // An image with the English game's names shows the program's own again.
    fixture.rom.withNameTable(NameTable());
    open(write(QStringLiteral("b.gb"), fixture.rom));
    QCOMPARE(start()->itemText(28), QStringLiteral("Nidoran (f)"));
    QCOMPARE(rotation(1)->currentText(), QStringLiteral("Caterpie"));
    QVERIFY(!panel->toolTip().contains(QStringLiteral("Species names")));
}

// An extension the program knows decides the format, in capitals too, over the type chosen. A name
// without one gets the chosen type's extension, and an unknown extension is kept while the chosen
// type decides.
void TestMainWindow::exportWritesThePatch_data()
{
    QTest::addColumn<QString>("answer"); // the name given in the dialog
    QTest::addColumn<int>("filter");     // the type chosen: BPS, then IPS
    QTest::addColumn<QString>("written");
    QTest::addColumn<PatchFormat>("format");
    QTest::newRow("the name offered") << "red.bps" << 0 << "red.bps" << PatchFormat::Bps;
    QTest::newRow("no extension, BPS chosen") << "mine" << 0 << "mine.bps" << PatchFormat::Bps;
    QTest::newRow("no extension, IPS chosen") << "mine" << 1 << "mine.ips" << PatchFormat::Ips;
    QTest::newRow(".ips, BPS chosen") << "mine.ips" << 0 << "mine.ips" << PatchFormat::Ips;
    QTest::newRow(".BPS, IPS chosen") << "MINE.BPS" << 1 << "MINE.BPS" << PatchFormat::Bps;
    QTest::newRow("another extension, IPS chosen")
        << "mine.patch" << 1 << "mine.patch" << PatchFormat::Ips;
    QTest::newRow("another extension, BPS chosen")
        << "mine.patch" << 0 << "mine.patch" << PatchFormat::Bps;
}

// An export writes the picks as a patch beside the image and leaves both the image and the pending
// picks as they are.
void TestMainWindow::exportWritesThePatch()
{
    QFETCH(QString, answer);
    QFETCH(int, filter);
    QFETCH(QString, written);
    QFETCH(PatchFormat, format);
    const RomFixture rom;
    const QString file = write(QStringLiteral("red.gb"), rom);
    open(file);
    pickMewAndMagneton();
    m_dialogs->nextSaveFileName = path(answer);
    m_dialogs->nextSaveFilter = filter;
    exportPatch();

    QCOMPARE(m_dialogs->saveRequests.size(), 1);
    const Dialogs::SaveFileRequest request = m_dialogs->saveRequests.constFirst();
    QCOMPARE(request.objectName, QStringLiteral("ExportPatchDialog1"));
    QCOMPARE(request.title, QStringLiteral("Export Patch"));
    QCOMPARE(request.filters, (QStringList{QStringLiteral("BPS patch (*.bps)|*.bps"),
                                           QStringLiteral("IPS patch (*.ips)|*.ips")}));
    // Beside the image, named after it.
    QCOMPARE(QFileInfo(request.fileName).fileName(), QStringLiteral("red.bps"));
    QCOMPARE(QFileInfo(request.fileName).dir(), QFileInfo(file).dir());

    const Bytes before = ToBytes(rom.bytes());
    const Bytes after = ToBytes(withMewAndMagneton());
    const Bytes patch = ToBytes(ReadWholeFile(path(written)));
    // The two builders are called directly on the bytes before and after, so this checks that the
    // window hands them the right images in the right order.
    QCOMPARE(patch, format == PatchFormat::Bps ? MakeBpsPatch(before, after)
                                               : MakeIpsPatch(before, after));
    QCOMPARE(ReadWholeFile(file), rom.bytes());
    // Exactly the image and the patch: neither a temporary file nor a second patch under another
    // name may remain.
    QStringList files{QStringLiteral("red.gb"), written};
    files.sort();
    QCOMPARE(filesInFolder(), files);
    QCOMPARE(m_dialogs->messages.size(), 1);
    const Dialogs::Message info = m_dialogs->messages.constFirst();
    QCOMPARE(info.icon, QMessageBox::Information);
    QCOMPARE(info.title, QStringLiteral("Information"));
    QCOMPARE(info.text,
             QStringLiteral("Patch written to %1.").arg(QDir::toNativeSeparators(path(written))));
    QCOMPARE(info.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // The picks are still to be saved.
    save();
    // Had the export counted as a save or dropped the picks, this second step would leave the file
    // without them.
    QCOMPARE(ReadWholeFile(file), withMewAndMagneton());
}

// The dialog is asked for once and answered with no name, and then nothing follows, not even a
// message.
void TestMainWindow::exportCancelledWritesNothing()
{
    const RomFixture rom;
    const QString file = write(QStringLiteral("red.gb"), rom);
    open(file);
    pickMewAndMagneton();
    m_dialogs->nextSaveFileName.clear();
    exportPatch();
    QCOMPARE(m_dialogs->saveRequests.size(), 1);
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(filesInFolder(), QStringList{QStringLiteral("red.gb")});
    QCOMPARE(ReadWholeFile(file), rom.bytes());
}

// The export compares the choices with what the file holds now, not with whether a list was
// touched, so there is nothing to write either before a change or after that change has been
// saved.
void TestMainWindow::exportOfNoChangeWritesNothing()
{
    const RomFixture rom;
    const QString file = write(QStringLiteral("red.gb"), rom);
    open(file);
    m_dialogs->nextSaveFileName = path(QStringLiteral("red.bps"));
    // Picked again as the file holds it, then picked and saved: the lists hold the file.
    Pick(start(), 0);
    // Sent as the shortcut, which works here because a file is open.
    QTest::keyClick(m_main.get(), Qt::Key_E, Qt::ControlModifier);
    pickMewAndMagneton();
    save();
    QTest::keyClick(m_main.get(), Qt::Key_E, Qt::ControlModifier);

    QVERIFY(m_dialogs->saveRequests.isEmpty());
    QCOMPARE(m_dialogs->messages.size(), 3);
    // The message between these two is the save's own.
    for (const qsizetype box : {0, 2}) {
        const Dialogs::Message info = m_dialogs->messages[box];
        QCOMPARE(info.icon, QMessageBox::Information);
        QCOMPARE(info.title, QStringLiteral("Information"));
        QCOMPARE(info.text, QStringLiteral("Nothing to change: the file already holds these "
                                           "choices, so no patch was made."));
    }
    QCOMPARE(filesInFolder(), QStringList{QStringLiteral("red.gb")});
}

void TestMainWindow::exportFailures_data()
{
    QTest::addColumn<QString>("answer");  // the name given in the dialog
    QTest::addColumn<QString>("message"); // @ stands for the test's folder
    const QString itself =
        QStringLiteral("The patch \"@%1\" would replace the image itself; choose another file.");
    QTest::newRow("the image") << "red.gb" << itself.arg(QStringLiteral("red.gb"));
    QTest::newRow("the image, spelled otherwise")
        << "sub.bps/../red.gb" << itself.arg(QStringLiteral("sub.bps/../red.gb"));
    QTest::newRow("a missing folder")
        << "none/red.bps" << QStringLiteral("Unable to create file \"@none/red.bps\".");
    // The name is taken by a folder, so no file can be put there, though its extension is a valid
    // one.
    QTest::newRow("a folder") << "sub.bps" << QStringLiteral("Unable to create file \"@sub.bps\".");
}

// Whichever way the export fails, one error is shown, the image keeps its bytes and no part of a
// patch is left behind.
void TestMainWindow::exportFailures()
{
    QFETCH(QString, answer);
    QFETCH(QString, message);
    const RomFixture rom;
    const QString file = write(QStringLiteral("red.gb"), rom);
    // Made for each row, though two of them use it, so the folder's expected contents are the same
    // in all four.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub.bps")));
    open(file);
    pickMewAndMagneton();
    m_dialogs->nextSaveFileName = path(answer);
    exportPatch();

    QCOMPARE(m_dialogs->messages.size(), 1);
    const Dialogs::Message error = m_dialogs->messages.constFirst();
    QCOMPARE(error.icon, QMessageBox::Critical);
    // The test's folder differs from run to run, so the rows carry a placeholder that is filled in
    // here.
    message.replace(QLatin1Char('@'), m_dir->path() + QLatin1Char('/'));
    // Just the beginning is compared; after the two carriage returns comes further text that is
    // not checked here.
    QVERIFY2(error.text.startsWith(QDir::toNativeSeparators(message) + QStringLiteral("\r\r")),
             qPrintable(error.text));
    QCOMPARE(ReadWholeFile(file), rom.bytes());
    QCOMPARE(filesInFolder(), (QStringList{QStringLiteral("red.gb"), QStringLiteral("sub.bps")}));
    // The listing above does not look inside the folder, so this shows that nothing was left there
    // either.
    QVERIFY(QDir(path(QStringLiteral("sub.bps"))).isEmpty());
}

// Looks at the save dialog itself and, unlike realOpenDialog(), goes through with it, so the name
// changed by the type list is also the one written.
void TestMainWindow::realExportDialog()
{
    const RomFixture rom;
    const QString file = write(QStringLiteral("red.gb"), rom);
    open(file);
    pickMewAndMagneton();
    Dialogs::SetSaveFileResponder({});

    // Read while the dialog is up.
    QString objectName, title, directory, offered, afterSwitch;
    QStringList types;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    withRealFileDialog(action("mnuExportPatch"), [&](QFileDialog* dialog) {
        objectName = dialog->objectName();
        title = dialog->windowTitle();
        mode = dialog->acceptMode();
        directory = dialog->directory().absolutePath();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (name && combo) {
            offered = name->text();
            for (int i = 0; i < combo->count(); ++i)
                types << combo->itemText(i);
            // The user chooses IPS in the list of types: the name offered follows.
            combo->setFocus();
            // One step down goes from BPS to IPS by the keyboard, as a user would do it, so the
            // dialog reacts as to a real choice.
            QTest::keyClick(combo, Qt::Key_Down);
            afterSwitch = name->text();
            if (auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
                buttons->button(QDialogButtonBox::Save)->click();
        }
    });

    QCOMPARE(objectName, QStringLiteral("ExportPatchDialog1"));
    QCOMPARE(title, QStringLiteral("Export Patch"));
    QCOMPARE(mode, QFileDialog::AcceptSave);
    QCOMPARE(QDir(directory), QFileInfo(file).dir());
    QCOMPARE(offered, QStringLiteral("red.bps"));
    // The list shows the types' texts; their patterns still choose the files.
    QCOMPARE(types, (QStringList{QStringLiteral("BPS patch (*.bps)"),
                                 QStringLiteral("IPS patch (*.ips)")}));
    QCOMPARE(afterSwitch, QStringLiteral("red.ips"));
    // Both the name and the contents follow the type chosen in the dialog, not the BPS offered
    // first.
    QCOMPARE(ReadWholeFile(path(QStringLiteral("red.ips"))),
             ToQByteArray(MakeIpsPatch(ToBytes(rom.bytes()), ToBytes(withMewAndMagneton()))));
    QCOMPARE(filesInFolder(), (QStringList{QStringLiteral("red.gb"), QStringLiteral("red.ips")}));
    QCOMPARE(ReadWholeFile(file), rom.bytes());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
