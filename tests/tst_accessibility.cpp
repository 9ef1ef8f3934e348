/*
 * Checks what the main window and the About window tell assistive technology, by asking Qt's
 * accessible interfaces as a screen reader would. Tests share one path: init() makes a window,
 * open() writes an image built in code and loads it, and then roles, names, values and
 * descriptions are compared. What is told unasked is gathered in two ways: Listener records the
 * events handed to the program's Accessibility hook, and Shows notes the announcer's name at each
 * showing. Both must be in place before the action they are to observe.
 */
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "tests/mainwindowfixture.h"
#include "tests/namefixture.h"
#include "tests/pick.h"
#include "tests/pictureencoder.h"
#include "tests/romfixture.h"
#include "ui/aboutwindow.h"
#include "ui/accessibility.h"
#include "ui/application.h"
#include "ui/linklabel.h"
#include "ui/speciespicture.h"

namespace
{

const QString Address = QString::fromLatin1(HomePageAddress);

// Ends the run on a missing interface, so callers use the result unchecked. The interface belongs
// to Qt's own cache and must not be deleted.
QAccessibleInterface* InterfaceOf(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        qFatal("no accessible interface");
    return iface;
}

// What the program's own interfaces tell assistive technology.
struct Told {
    QAccessible::Event type;
    // Compared by address in Listener::about().
    QObject* object;
    // Empty for events other than TextInserted.
    QString inserted;
};

// Gathers events from its construction to its destruction. It cannot be copied, because the hook's
// function holds this object's address and a copy's destructor would clear the hook while the
// first object still listens.
class Listener
{
public:
    Listener()
    {
        Accessibility::SetEventListener([this](QAccessibleEvent* event) {
            // Copies out what the tests need instead of keeping the event pointer past the call.
            // The cast to the text event is made only after the type has been checked.
            told.append({event->type(), event->object(),
                         event->type() == QAccessible::TextInserted
                             ? static_cast<QAccessibleTextInsertEvent*>(event)->textInserted()
                             : QString()});
        });
    }
    // Clears the hook before the list goes, as its function would otherwise write into a destroyed
    // object.
    ~Listener() { Accessibility::SetEventListener({}); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Keeps the order of arrival, so constLast() on the result is the newest event for the object.
    QList<Told> about(const QObject* object) const
    {
        QList<Told> found;
        for (const Told& t : told) {
            if (t.object == object)
                found << t;
        }
        return found;
    }

    // Open to the tests, which clear it to look at a later step alone.
    QList<Told> told;
};

// What a screen reader is told when the announcer shows: its name, each time it is shown.
class Shows : public QObject
{
public:
    explicit Shows(QWidget* announcer) : m_announcer(announcer)
    {
        // Qt drops the filter by itself when this object is destroyed.
        announcer->installEventFilter(this);
    }
    QStringList messages;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The name is read at the very moment of showing, because the next message replaces it.
        if (watched == m_announcer && event->type() == QEvent::Show)
            messages << QAccessible::queryAccessibleInterface(m_announcer)->text(QAccessible::Name);
        // Returning false lets the event go on to the announcer, so watching does not change how
        // it behaves.
        return false;
    }

private:
    QWidget* m_announcer;
};

// Looks for the two traces that a picture tooltip would leave in a text: a tag, or the image data
// embedded in it.
bool HasMarkup(const QString& text)
{
    return text.contains(QLatin1Char('<')) || text.contains(QLatin1String("base64"));
}

} // namespace

class TestAccessibility : public QObject, private MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void selectorsBeforeAnImage();
    void selectorsTellPlaceAndSpecies();
    void selectorsAfterARefusedFile();
    void picturesAreNamedImages();
    void statusPanelDescribesTheOpenFile();
    void linkIsALinkThatOpensAsAClickDoes();
    void aListsChangeIsToldAsNewText();
    void openAndRandomiseAreAnnounced();
    void namesAreTheImagesOwn();
    void focusAlwaysHasAPlace();
    void theWindowIsActiveAgainAfterABox();
    void theBlankMenuEntryIsASeparator();
    void menuEntriesAreReadByTheirText();
    void focusIsToldWhenTheWindowIsActiveAgain();

private:
    // The sixteen selectors with the names they must have, the 1st Pokémon first.
    QList<std::pair<QComboBox*, QString>> selectors() const
    {
        // k counts from 1, as the names do, while the fixture's rotation array counts from 0:
        // rotation(3) shows rom.rotation[2].
        QList<std::pair<QComboBox*, QString>> all{{start(), QStringLiteral("1st Pokémon")}};
        for (int k = 1; k <= EditedRotationEntries; ++k)
            all.append({rotation(k), QStringLiteral("Rotation entry %1 of 15").arg(k)});
        return all;
    }
    // Each image is red.gb, the file name the announcements tell.
    void open(const RomFixture& rom)
    {
        // Qualified because this overload hides the fixture's open(). A second open in the same
        // test uses the same path again.
        MainWindowFixture::open(write(QStringLiteral("red.gb"), rom));
    }
    // What a hover leaves behind: the picture tooltip, in markup.
    static void hover(QWidget* widget)
    {
        // Sent straight to the widget, so the tooltip is there when hover() returns, without a
        // pointer that has to rest.
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(widget, &event);
    }
};

void TestAccessibility::initTestCase()
{
    SetUpApplication(*qApp);
}

void TestAccessibility::init()
{
    // Every test starts with a new window and no file open.
    setUpWindow();
}

void TestAccessibility::cleanup()
{
    tearDownWindow();
}

void TestAccessibility::selectorsBeforeAnImage()
{
    // Gathers the names to show that no two are alike: a repeated one would leave fewer than 16 in
    // the set.
    QSet<QString> names;
    for (const auto& [selector, name] : selectors()) {
        QAccessibleInterface* iface = InterfaceOf(selector);
        QCOMPARE(iface->role(), QAccessible::ComboBox);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->text(QAccessible::Value), QString());
        // The place is said once, in the name.
        QCOMPARE(iface->text(QAccessible::Description), QString());
        names.insert(name);
        // The drop-down list stays reachable, as with Qt's own combo box.
        QCOMPARE(iface->childCount(), 1);
        // Walks down to the list and back up: a child that did not name the selector as its parent
        // would strand a screen reader in it.
        QCOMPARE(iface->child(0)->object(), selector->view());
        QCOMPARE(iface->child(0)->parent()->object(), selector);
    }
    QCOMPARE(names.size(), 16);
}

// Uses one image with both kinds of entry, species and a byte that names none, and checks each
// selector after its picture tooltip has been made.
void TestAccessibility::selectorsTellPlaceAndSpecies()
{
    RomFixture rom;
    // The fixture's species headers begin at 0x383DE, so a picture needs an image larger than the
    // default 0x8000.
    rom.size = 0x40000;
    rom.rotation[2] = 0x00; // names no species
    // Gives a picture to species 0, the one the start byte 0x99 picks. The size byte 0x55 matches
    // the stream: width 5 and height 5 make 5 << 4 | 5 = 0x55.
    rom.pictures.push_back({0, 0x55, EncodePicture(PicturePlanes::Random(5, 5, 1), false, false)});
    open(rom);
    // The byte 0x00 leaves the list without a current entry, so the description has to say what
    // the empty box cannot.
    QCOMPARE(rotation(3)->currentIndex(), -1);

    for (const auto& [selector, name] : selectors()) {
        // Comes before the reads, so that a description wrongly taken from the tooltip would show
        // its markup in the check below.
        hover(selector);
        QAccessibleInterface* iface = InterfaceOf(selector);
        QCOMPARE(iface->text(QAccessible::Name), name);
        // Its drop-down is named once the list can open it, with the focus.
        selector->setFocus();
        QCOMPARE(selector->view()->accessibleName(), QStringLiteral("Species for ") + name);
        const QString value = iface->text(QAccessible::Value);
        const QString description = iface->text(QAccessible::Description);
        // Only this species has a picture here. The check proves that the hover did put image data
        // in the tooltip; without it the search for markup could pass on nothing.
        if (selector->currentText() == QLatin1String("Bulbasaur"))
            QVERIFY(selector->toolTip().contains(QLatin1String("base64")));
        // An entry with a species must not speak of bytes; one without must say so in both its
        // value and its description.
        if (selector->currentIndex() >= 0) {
            QCOMPARE(value, selector->currentText());
            QVERIFY2(!description.contains(QLatin1String("byte")), qPrintable(description));
        } else {
            QVERIFY2(value.contains(QLatin1String("names no species")), qPrintable(value));
            QVERIFY2(description.contains(QLatin1String("names no species")),
                     qPrintable(description));
        }
        // Some readers take the text interface and others the value, so both must tell the same
        // over the whole length.
        QCOMPARE(iface->textInterface()->text(0, iface->textInterface()->characterCount()), value);
        QVERIFY2(!HasMarkup(name) && !HasMarkup(description), qPrintable(description));
    }

    // A pick changes what the list says at once; its place stays its name.
    QAccessibleInterface* first = InterfaceOf(rotation(1));
    const QString before = first->text(QAccessible::Value);
    rotation(1)->setFocus();
    // A key press goes the way of a user's change, and the value must follow without any wait for
    // the event loop.
    QTest::keyClick(rotation(1), Qt::Key_Down);
    QCOMPARE(first->text(QAccessible::Value), rotation(1)->currentText());
    QVERIFY(first->text(QAccessible::Value) != before);
    QCOMPARE(first->text(QAccessible::Name), QStringLiteral("Rotation entry 1 of 15"));
    QVERIFY(!HasMarkup(first->text(QAccessible::Description)));

    // Picked by hand, the empty entry holds a species like the others.
    Pick(rotation(3), 3);
    // List index 3 is this species, counted from 0. Pick() also emits activated(), since setting
    // the index alone does not count as a user's choice.
    QCOMPARE(InterfaceOf(rotation(3))->text(QAccessible::Value), QStringLiteral("Charmander"));
    QVERIFY(
        !InterfaceOf(rotation(3))->text(QAccessible::Description).contains(QLatin1String("byte")));
}

// Opens a good image first, so that the selectors hold species that the refused file must clear.
// Their names stay, as they tell a place and not a content.
void TestAccessibility::selectorsAfterARefusedFile()
{
    open(RomFixture{});
    RomFixture refused;
    // The version byte alone makes the image invalid; the rest is the same as in the good one.
    refused.version = 'X';
    open(refused);
    QCOMPARE(rightPanel(), QStringLiteral("Invalid ROM"));
    for (const auto& [selector, name] : selectors()) {
        QAccessibleInterface* iface = InterfaceOf(selector);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->text(QAccessible::Value), QString());
        QVERIFY(!iface->text(QAccessible::Description).contains(QLatin1String("byte")));
    }
}

void TestAccessibility::picturesAreNamedImages()
{
    auto* banner = m_main->findChild<QLabel*>(QStringLiteral("Image1"));
    QCOMPARE(InterfaceOf(banner)->role(), QAccessible::Graphic);
    QCOMPARE(InterfaceOf(banner)->text(QAccessible::Name), QStringLiteral("Rotalyn"));

    RomFixture rom;
    rom.size = 0x40000;
    rom.pictures.push_back({0, 0x55, EncodePicture(PicturePlanes::Random(5, 5, 1), false, false)});
    open(rom);
    auto* picture = m_main->findChild<SpeciesPicture*>(QStringLiteral("imgPokeStart"));
    QVERIFY(picture->isVisible());
    QAccessibleInterface* iface = InterfaceOf(picture);
    QCOMPARE(iface->role(), QAccessible::Graphic);
    QCOMPARE(iface->text(QAccessible::Name),
             QStringLiteral("Picture of the 1st Pokémon: Bulbasaur"));
    QVERIFY(iface->imageInterface());
    // The image interface must give the same words as the name, whichever of the two a reader
    // asks.
    QCOMPARE(iface->imageInterface()->imageDescription(), iface->text(QAccessible::Name));

    // Screen readers read a dialog's text, not its pictures, and text of three words or
    // more: the logo and the version are read so.
    TfrmAbout about;
    about.show();
    auto* logo = about.findChild<QLabel*>(QStringLiteral("Image1"));
    // The same kind of control as the banner, yet with another role: here the logo has to count as
    // text to be read with the dialog.
    QCOMPARE(InterfaceOf(logo)->role(), QAccessible::StaticText);
    QCOMPARE(InterfaceOf(logo)->text(QAccessible::Name),
             QStringLiteral("Rotalyn logo: a disc of red and blue with two turning arrows"));
    auto* version = about.findChild<QLabel*>(QStringLiteral("Label1"));
    QCOMPARE(version->text(), QStringLiteral("Rotalyn v1.1"));
    // The label still shows the short form; only the accessible name spells out the word, which
    // brings it to three words.
    QCOMPARE(InterfaceOf(version)->text(QAccessible::Name), QStringLiteral("Rotalyn version 1.1"));
}

void TestAccessibility::statusPanelDescribesTheOpenFile()
{
    // The one interface is asked again after each open, so its answers must follow the label
    // rather than keep what it said first.
    QAccessibleInterface* panel = InterfaceOf(rightPanelLabel());
    QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("No ROM Loaded"));
    QCOMPARE(panel->text(QAccessible::Description), QString());

    RomFixture rom;
    // Sets the 16th entry to a byte that names a species; without it the fixture's fill pattern
    // would decide what stands there.
    rom.kept = 0xB0;
    open(rom);
    // The panel tells the path as the platform writes it, so the expected text needs the same
    // separators.
    const QString file = QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("red.gb")));
    // Some screen readers read a label's name alone: it holds what the description says.
    QCOMPARE(rightPanel(), QStringLiteral("Pokémon Red"));
    // The name is the panel's text and the description run together in one line: where the
    // description has a line break, the name has a blank. The sentence on the usual places comes
    // from the fixture, which plants no title code unless asked.
    QCOMPARE(panel->text(QAccessible::Name),
             QStringLiteral("Pokémon Red. Saves to %1. It holds no code that says where its title "
                            "screen data is; the data is read and written at the usual places. "
                            "The rotation list's 16th entry, Charmander, is kept as the file "
                            "holds it.")
                 .arg(file));
    QCOMPARE(panel->text(QAccessible::Description),
             QStringLiteral("Saves to %1\nIt holds no code that says where its title screen data "
                            "is; the data is read and written at the usual places.\nThe rotation "
                            "list's 16th entry, Charmander, is kept as the file holds it.")
                 .arg(file));
    // The tooltip itself is unchanged.
    QVERIFY(rightPanelLabel()->toolTip().startsWith(QLatin1String("<p ")));

    RomFixture refused;
    refused.version = 'X';
    open(refused);
    // A refused file leaves only the short text; a path kept from the file before would tell of a
    // save that is no longer on offer.
    QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("Invalid ROM"));
    QCOMPARE(panel->text(QAccessible::Description), QString());
}

// Checks the link's role, value and states, then triggers its press action with no opener to be
// found, so that the error box proves the action goes the way of a click.
void TestAccessibility::linkIsALinkThatOpensAsAClickDoes()
{
    TfrmAbout about;
    about.show();
    auto* link = about.findChild<LinkLabel*>(QStringLiteral("txtURL"));
    QAccessibleInterface* iface = InterfaceOf(link);
    QCOMPARE(iface->role(), QAccessible::Link);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Visit the Tolvern Homepage!"));
    QCOMPARE(iface->text(QAccessible::Value), Address);
    QVERIFY(iface->text(QAccessible::Description).contains(Address));
    QVERIFY(iface->state().linked);
    QVERIFY(iface->state().focusable);
    QAccessibleActionInterface* actions = iface->actionInterface();
    QVERIFY(actions);
    // The press action comes first, as readers commonly run the first action listed as the default
    // one.
    QCOMPARE(actions->actionNames().constFirst(), QAccessibleActionInterface::pressAction());

    // With no browser to be found, the action fails as a click does, after the call.
    const QByteArray path = qgetenv("PATH");
    // An empty PATH leaves no opener to find, so no browser starts during the test.
    qputenv("PATH", "");
    QTest::ignoreMessage(QtInfoMsg, "Path= Params=\"%s\"");
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Failed to execute")));
    actions->doAction(QAccessibleActionInterface::pressAction());
    // No box yet when the call returns: the opening is queued, and QTRY_COMPARE runs the event
    // loop that carries it out. A box shown inside the call would hold up the assistive technology
    // that made it.
    QVERIFY(m_dialogs->messages.isEmpty());
    QTRY_COMPARE(m_dialogs->messages.size(), 1);
    // PATH belongs to the whole process, so it is put back for the tests that follow.
    qputenv("PATH", path);
    QVERIFY2(m_dialogs->messages.constFirst().text.startsWith(
                 QStringLiteral("Failed to execute  \"%1\" : 2.").arg(Address)),
             qPrintable(m_dialogs->messages.constFirst().text));
    QVERIFY(about.isVisible());
}

// Changes the list that has the focus and then one that does not; only the first may be told.
void TestAccessibility::aListsChangeIsToldAsNewText()
{
    open(RomFixture{});
    QCoreApplication::processEvents(); // what the open itself told
    QComboBox* list = rotation(1);
    list->setFocus();
    QAccessibleInterface* iface = InterfaceOf(list);
    // Its read-only text is all selected: screen readers speak new text that is.
    int start = -1;
    int end = -1;
    // The end offset is one past the last character, so a ten-letter name that is all selected
    // gives 0 and 10.
    iface->textInterface()->selection(0, &start, &end);
    QCOMPARE(iface->textInterface()->selectionCount(), 1);
    QCOMPARE(std::pair(start, end), std::pair(0, int(QStringLiteral("Charmander").size())));

    // Made only after the events of the open and the focus are through, so that the counts below
    // belong to the key press alone.
    Listener listener;
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), QStringLiteral("Charmeleon"));
    // The species is inserted, nothing removed: a removal would be read as a deletion.
    QList<Told> told = listener.about(list);
    // Read before the event loop runs again: the insertion comes within the key press, and the
    // focus event only later, which makes two.
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.constFirst().type, QAccessible::TextInserted);
    QCOMPARE(told.constFirst().inserted, QStringLiteral("Charmeleon"));
    // Then the closed list is the screen reader's place again.
    QTRY_COMPARE(listener.about(list).size(), 2);
    QCOMPARE(listener.about(list).constLast().type, QAccessible::Focus);

    // A list the user is not on is read when reached, and tells nothing now: sixteen at a
    // time would flood a screen reader.
    listener.told.clear();
    // This list does not have the focus, so even a pick made as a user makes it must stay silent.
    Pick(rotation(2), 0);
    QCoreApplication::processEvents();
    QVERIFY(listener.about(rotation(2)).isEmpty());
}

// Compares the complete list of messages, so one told twice or left out fails as well as a wrong
// one.
void TestAccessibility::openAndRandomiseAreAnnounced()
{
    auto* announcer = m_main->findChild<QWidget*>(QStringLiteral("Announcer"));
    QCOMPARE(InterfaceOf(announcer)->role(), QAccessible::Notification);
    // In place before the open, whose announcement would otherwise be missed.
    Shows shows(announcer);
    open(RomFixture{});
    QCOMPARE(shows.messages,
             QStringList{QStringLiteral("Pokémon Red opened from red.gb: Bulbasaur first.")});

    auto* randomise = m_main->findChild<QPushButton*>(QStringLiteral("btnRandom"));
    // Each click must bring its own message. The expected species are fixed, so the test holds
    // only while the draws follow the same sequence in every run.
    randomise->click();
    randomise->click();
    QCOMPARE(
        shows.messages.mid(1),
        (QStringList{
            QStringLiteral("Drawn: Blastoise first, and fifteen species for the rotation list."),
            QStringLiteral("Drawn: Krabby first, and fifteen species for the rotation list.")}));

    // The messages are for a screen reader only: nothing of them is seen.
    QVERIFY(announcer->size().isEmpty());
}

// Opens the same image with made-up names and then with the default table, to see each text follow
// the names in the image and the remark on them go away again.
void TestAccessibility::namesAreTheImagesOwn()
{
    auto* announcer = m_main->findChild<QWidget*>(QStringLiteral("Announcer"));
    Shows shows(announcer);
    RomFixture rom;
    rom.size = 0x40000;
    rom.pictures.push_back({0, 0x55, EncodePicture(PicturePlanes::Random(5, 5, 1), false, false)});
    // The routine names bank 1 and address 0x6000. In the file that is 1 * 0x4000 + (0x6000 -
    // 0x4000) = 0x6000, where the second entry lays the table.
    rom.planted = {{0x3A00, NameRoutine(1, 0x6000)}, {0x6000, NameTable::MadeUp().bytes()}};
    open(rom);
    QCOMPARE(shows.messages,
             QStringList{QStringLiteral("Pokémon Red opened from red.gb: Zobul0 first.")});
    QCOMPARE(InterfaceOf(rotation(1))->text(QAccessible::Value), QStringLiteral("Zocha3"));
    auto* picture = m_main->findChild<SpeciesPicture*>(QStringLiteral("imgPokeStart"));
    QCOMPARE(InterfaceOf(picture)->text(QAccessible::Name),
             QStringLiteral("Picture of the 1st Pokémon: Zobul0"));
    const QString told = QStringLiteral("Species names as this image writes them.");
    // The remark comes last in the description, and the name ends with it too, since the name
    // repeats the description.
    QVERIFY2(InterfaceOf(rightPanelLabel())->text(QAccessible::Description).endsWith(told),
             qPrintable(InterfaceOf(rightPanelLabel())->text(QAccessible::Description)));
    QVERIFY(InterfaceOf(rightPanelLabel())->text(QAccessible::Name).endsWith(told));

    m_main->findChild<QPushButton*>(QStringLiteral("btnRandom"))->click();
    QCOMPARE(shows.messages.constLast(),
             QStringLiteral("Drawn: Zobla8 first, and fifteen species for the rotation list."));

    // The English game's names are the program's own, and nothing is said of them.
    rom.planted.back().second = NameTable().bytes();
    open(rom);
    QCOMPARE(shows.messages.constLast(),
             QStringLiteral("Pokémon Red opened from red.gb: Bulbasaur first."));
    QVERIFY(!InterfaceOf(rightPanelLabel())->text(QAccessible::Description).contains(told));
}

void TestAccessibility::focusAlwaysHasAPlace()
{
    // Before a file, every control is disabled: the right panel holds the focus.
    QApplication::setActiveWindow(m_main.get());
    // focusWidget() is the window's own record of its focus, whereas hasFocus() also needs the
    // window to be active.
    QCOMPARE(m_main->focusWidget(), rightPanelLabel());

    open(RomFixture{});
    auto* randomise = m_main->findChild<QPushButton*>(QStringLiteral("btnRandom"));
    QCOMPARE(m_main->focusWidget(), randomise);
    // With usable controls to go to, the panel must drop out of the Tab order; it takes the focus
    // only as a last resort.
    QCOMPARE(rightPanelLabel()->focusPolicy(), Qt::NoFocus);

    // A refused file disables the button that has the focus.
    randomise->setFocus();
    RomFixture refused;
    refused.version = 'X';
    open(refused);
    QCOMPARE(m_main->focusWidget(), rightPanelLabel());
    // This holds only in an active window, which is why the test activates it at its start.
    QVERIFY(rightPanelLabel()->hasFocus());
}

// Builds the state by hand, no active window and then the event that Qt sends when a modal window
// closes, so the test does not wait for a rare moment.
void TestAccessibility::theWindowIsActiveAgainAfterABox()
{
    QApplication::setActiveWindow(m_main.get());
    // Where the platform gives no focus at all, the window could not get it back, and a failure
    // would say nothing.
    if (QGuiApplication::focusWindow() != m_main->windowHandle())
        QSKIP("this platform gives the window no focus");
    // As Qt 6.4 on X11 leaves it now and then when a modal closes.
    QApplication::setActiveWindow(nullptr);
    QEvent unblocked(QEvent::WindowUnblocked);
    QCoreApplication::sendEvent(m_main.get(), &unblocked);
    // Polled, because the window may ask for its activation only once the event has been handled.
    QTRY_COMPARE(QApplication::activeWindow(), m_main.get());
}

void TestAccessibility::theBlankMenuEntryIsASeparator()
{
    auto* file = m_main->findChild<QMenu*>(QStringLiteral("mnuFile"));
    auto* blank = m_main->findChild<QAction*>(QStringLiteral("mnuBreak"));
    QAccessibleInterface* menu = InterfaceOf(file);
    // The accessible children of a menu follow its actions in order, so the action's index finds
    // its entry; the check of the object below confirms it.
    const int at = int(file->actions().indexOf(blank));
    QAccessibleInterface* entry = menu->child(at);
    QVERIFY(entry && entry->object() == blank);
    QCOMPARE(entry->role(), QAccessible::Separator);
    QCOMPARE(entry->parent()->object(), file);
    // The entries around it keep Qt's own kind.
    QCOMPARE(menu->child(at + 1)->role(), QAccessible::MenuItem);
    QCOMPARE(menu->child(at + 1)->text(QAccessible::Name), QStringLiteral("Quit"));
}

void TestAccessibility::menuEntriesAreReadByTheirText()
{
    // Enabled or not, each command is read as its text, and whether it can be used now.
    auto* file = m_main->findChild<QMenu*>(QStringLiteral("mnuFile"));
    QAccessibleInterface* menu = InterfaceOf(file);
    QStringList read;
    for (int at = 0; at < menu->childCount(); ++at) {
        QAccessibleInterface* entry = menu->child(at);
        // Leaves out the separators, so the list compared below holds the commands alone, in menu
        // order.
        if (entry->role() != QAccessible::MenuItem)
            continue;
        read << entry->text(QAccessible::Name);
        // The state is compared with the action itself, so it must match for commands that need an
        // open file as well as for those that do not.
        QCOMPARE(entry->state().disabled, !qobject_cast<QAction*>(entry->object())->isEnabled());
    }
    QStringList expected{QStringLiteral("Open ROM..."), QStringLiteral("Save ROM..."),
                         QStringLiteral("Export Patch..."), QStringLiteral("Quit")};
#ifdef ROTALYN_HAS_PREVIEW
    // Index 3 is where the last command stands, so the insertion puts this one after the export
    // and moves Quit to index 4.
    expected.insert(3, QStringLiteral("Preview Title Screen..."));
#endif
    QCOMPARE(read, expected);
    // No file is open, so this entry is disabled, which proves that the list above includes
    // commands that cannot be used now.
    QVERIFY(!m_main->findChild<QAction*>(QStringLiteral("mnuExportPatch"))->isEnabled());
}

void TestAccessibility::focusIsToldWhenTheWindowIsActiveAgain()
{
    open(RomFixture{});
    auto* randomise = m_main->findChild<QPushButton*>(QStringLiteral("btnRandom"));
    // Another control than the one an open gives the focus to, so the test can tell a restored
    // focus from a default one.
    rotation(2)->setFocus();
    // A menu's command that opened a box leaves the focus with the menu bar.
    m_main->menuBar()->setFocus();
    Listener listener;
    // Sent by hand, because a platform without a window manager may not deliver an activation of
    // its own.
    QEvent activated(QEvent::WindowActivate);
    QApplication::setActiveWindow(m_main.get());
    QCoreApplication::sendEvent(m_main.get(), &activated);
    // The control that had it has it again, and a screen reader is told.
    QTRY_VERIFY(!listener.about(rotation(2)).isEmpty());
    QCOMPARE(m_main->focusWidget(), rotation(2));
    QCOMPARE(listener.about(rotation(2)).constLast().type, QAccessible::Focus);
    // This button has the focus after an open; hearing nothing of it shows that the focus went
    // back to its last holder directly, without a stop in between.
    QVERIFY(listener.about(randomise).isEmpty());
}

// Makes the main() with the QApplication that these widgets, menus and their accessible interfaces
// live in.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
