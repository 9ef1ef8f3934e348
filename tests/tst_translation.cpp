// The windows in every language: each text from the catalogue, each in its place.
#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>

#include "core/cartridge.h"
#include "core/species.h"
#include "core/translation.h"
#include "files/language.h"
#include "files/qttext.h"
#include "platform/platform.h"
#include "tests/mainwindowfixture.h"
#include "ui/aboutwindow.h"
#include "ui/application.h"
#include "ui/bannerlettering.h"
#include "ui/previewwindow.h"
#include "version/version.h"

namespace
{

// A text with the object and property it came from, so that a failure can say which widget to look
// at.
struct Shown {
    QString where;
    QString text;
};

// Every text a person sees or hears in a window: its widgets' texts, titles, tooltips and
// accessible names and descriptions, its menus and their entries.
QList<Shown> ShownTexts(QWidget* window)
{
    QList<Shown> shown;
    // Blank texts are left out: a widget without a tooltip or title shows nothing that could be
    // translated.
    const auto add = [&](const QObject* owner, const char* what, const QString& text) {
        if (!text.trimmed().isEmpty())
            shown.append({owner->objectName() + QLatin1Char(' ') + QLatin1String(what), text});
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren returns descendants only, so the window is added by hand; without this its own
    // title would go unchecked.
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        if (widget->isWindow())
            add(widget, "title", widget->windowTitle());
        add(widget, "accessible name", widget->accessibleName());
        add(widget, "accessible description", widget->accessibleDescription());
        // The accessible texts are asked for as well as the properties, since what a screen reader
        // hears can be derived from other texts. The query gives null where a widget has no
        // interface.
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget)) {
            add(widget, "name heard", face->text(QAccessible::Name));
            add(widget, "description heard", face->text(QAccessible::Description));
        }
        // A list's entries and tooltips are species, named as the image names them.
        if (qobject_cast<QComboBox*>(widget) || qobject_cast<QComboBox*>(widget->parent()))
            continue;
        add(widget, "tooltip", widget->toolTip());
        if (auto* label = qobject_cast<QLabel*>(widget))
            add(widget, "text", label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(widget, "text", button->text());
        if (auto* menu = qobject_cast<QMenu*>(widget))
            add(widget, "title", menu->title());
    }
    // Actions are no widgets, so the loop above misses the menu entries; they are gathered here
    // from the whole window.
    for (QAction* action : window->findChildren<QAction*>()) {
        add(action, "text", action->text());
        add(action, "tooltip", action->toolTip());
    }
    return shown;
}

// What is no text to translate: names, numbers and the notice of copyright.
bool IsName(const QString& text)
{
    // Matches a text with no letter from A to Z, such as "12" or "%". The expression is static so
    // that it is compiled once and not for each text.
    static const QRegularExpression noWords(QStringLiteral("^[^A-Za-z]*$"));
    return noWords.match(text).hasMatch() || text == QLatin1String("Rotalyn") ||
           text == QLatin1String("Rotalyn v" ROTALYN_VERSION_SHORT) ||
           text == QString::fromUtf8(ROTALYN_COPYRIGHT) ||
           FindSpeciesByName(text.toStdString()).has_value();
}

// Both calls are needed before a window is built. UseSystemLanguageWith makes only the first, so a
// test that goes on to show a window after it has to call TranslateQt itself.
void UseLanguage(const QString& code)
{
    Language::Use({code});
    Language::TranslateQt();
}

// The language the program takes from the system with these variables set (an empty value
// unset), as at start-up; the environment is as it was afterwards.
QString UseSystemLanguageWith(const QList<std::pair<const char*, QString>>& variables)
{
    QList<std::pair<const char*, QByteArray>> before;
    for (const auto& [name, value] : variables) {
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing. The difference is kept here and decides below between unsetting and putting
        // back.
        before.append({name, qgetenv(name)});
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    // This has to run while the variables are changed; after the loop below the preferred
    // languages are the environment's own again.
    const QString chosen = Language::Use(Platform::PreferredLanguages());
    for (const auto& [name, value] : before) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    return chosen;
}

// The room a text needs in a widget whose place is fixed.
bool Fits(const QWidget* widget, const QString& text)
{
    const QFontMetrics metrics = widget->fontMetrics();
    QString plain = text;
    // Takes out the marks of keyboard shortcuts, which use no room: "&File" is measured as "File".
    // Of a doubled "&&" the second goes and the first stays, as one is drawn.
    plain.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        // The size of a plain line says nothing about a text that wraps or has markup, so these
        // labels count as fitting and are held only to the window's edges by the caller.
        if (label->wordWrap() || label->textFormat() == Qt::RichText)
            return true;
        // The size covers all lines of a text with line breaks: the widest line and the total
        // height. The height may exceed the label by 2 pixels.
        const QSize needed = metrics.size(0, plain);
        return needed.width() <= label->contentsRect().width() &&
               needed.height() <= label->contentsRect().height() + 2;
    }
    // A push button's frame and the style's margins take a little on each side.
    return metrics.horizontalAdvance(plain) + 8 <= widget->width();
}

} // namespace

// QObject has to stay the first base, as moc requires. The fixture supplies the main window, the
// recorded dialogs and the helpers that the tests below call without a prefix.
class TestTranslation : public QObject, private MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void chosenAsTheUserAsks_data();
    void chosenAsTheUserAsks();
    void environmentNamesTheLanguage_data();
    void environmentNamesTheLanguage();
    void everyTextComesFromTheCatalogue();
    void eachLanguageShowsItsTextsInTheirPlaces_data();
    void eachLanguageShowsItsTextsInTheirPlaces();
    void theCLocaleChangesNothing();

private:
    void openFixture() { MainWindowFixture::open(write(QStringLiteral("red.gb"), RomFixture())); }
};

void TestTranslation::initTestCase()
{
    SetUpApplication(*qApp);
}

// Qt runs this after each test and each row of data. Some of them build no window, so
// tearDownWindow must cope with none. The language is shared by the whole process, so it goes back
// to English here or the next test would inherit it.
void TestTranslation::cleanup()
{
    tearDownWindow();
    UseLanguage(QStringLiteral("en"));
}

void TestTranslation::chosenAsTheUserAsks_data()
{
    QTest::addColumn<QStringList>("wanted");
    QTest::addColumn<QString>("chosen");
    const auto row = [](const char* name, const QStringList& wanted, const char* chosen) {
        QTest::newRow(name) << wanted << QString::fromLatin1(chosen);
    };
    row("POSIX locale", {QStringLiteral("fr_FR.UTF-8")}, "fr");
    row("BCP 47 with a region", {QStringLiteral("de-AT")}, "de");
    // A language without a translation is passed over, not answered with English at once: pt_BR is
    // skipped and es_MX gives "es".
    row("first that is spoken", {QStringLiteral("pt_BR"), QStringLiteral("es_MX")}, "es");
    row("English first", {QStringLiteral("en_GB"), QStringLiteral("it")}, "en");
    // C counts as a request for English and ends the search, so the French behind it is not
    // reached. Skipping C as unknown would give "fr".
    row("C first", {QStringLiteral("C"), QStringLiteral("fr")}, "en");
    row("none spoken", {QStringLiteral("ja_JP.UTF-8"), QStringLiteral("ko")}, "en");
    row("nothing asked", {}, "en");
    row("upper case", {QStringLiteral("IT_IT")}, "it");
}

void TestTranslation::chosenAsTheUserAsks()
{
    QFETCH(QStringList, wanted);
    QFETCH(QString, chosen);
    QCOMPARE(Language::Use(wanted), chosen);
    // The code returned and the language in force are checked apart, since returning the right
    // code without switching would pass the line above.
    QCOMPARE(QString::fromStdString(Translation::Language()), chosen);
}

void TestTranslation::environmentNamesTheLanguage_data()
{
#ifndef Q_OS_UNIX
    // Called in a data function, this skips the whole test, so its rows are not run on such a
    // system.
    QSKIP("Windows names the language in the user's settings");
#endif
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lcMessages");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("LANG") << "" << "" << "fr_FR.UTF-8" << "" << "fr";
    QTest::newRow("LC_MESSAGES over LANG") << "" << "de_DE.UTF-8" << "fr_FR.UTF-8" << "" << "de";
    QTest::newRow("LC_ALL over both") << "es_ES.UTF-8" << "de_DE.UTF-8" << "fr_FR.UTF-8" << ""
                                      << "es";
    // The list is tried in order before LANG: "ja" is not spoken, "it" is, so neither "fr" nor
    // LANG's German is reached.
    QTest::newRow("LANGUAGE's list first") << "" << "" << "de_DE.UTF-8" << "ja:it:fr" << "it";
    // LANGUAGE counts only where the locale is not C. Here and in the rows below, it names a
    // language that must be ignored.
    QTest::newRow("LANG=C") << "" << "" << "C" << "fr" << "en";
    QTest::newRow("LC_ALL=C") << "C" << "" << "fr_FR.UTF-8" << "de" << "en";
    QTest::newRow("C.UTF-8") << "" << "" << "C.UTF-8" << "it" << "en";
    QTest::newRow("nothing set") << "" << "" << "" << "fr" << "en";
}

void TestTranslation::environmentNamesTheLanguage()
{
    QFETCH(QString, lcAll);
    QFETCH(QString, lcMessages);
    QFETCH(QString, lang);
    QFETCH(QString, language);
    QFETCH(QString, chosen);
    // All four variables are given in each row, and an empty one is unset, so the settings of the
    // machine running the test cannot change the outcome.
    QCOMPARE(UseSystemLanguageWith({{"LC_ALL", lcAll},
                                     {"LC_MESSAGES", lcMessages},
                                     {"LANG", lang},
                                     {"LANGUAGE", language}}),
             chosen);
}

// In the pseudo-language every text is marked: one without the mark did not come from the
// catalogue.
void TestTranslation::everyTextComesFromTheCatalogue()
{
    // The language is set while no window is open, the order that all the tests here keep; a
    // window built earlier could still hold texts of the language before.
    UseLanguage(QString::fromLatin1(Translation::PseudoLanguage.data()));
    setUpWindow();
    TfrmAbout about;
    m_main->SetAboutWindow(&about);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // The preview is not shown: ShownTexts reads the widgets' properties, which do not depend on
    // being visible.
    TfrmPreview preview;

    QList<Shown> shown = ShownTexts(m_main.get()) + ShownTexts(&about) + ShownTexts(&preview);
    // A file that is no game, then one that is, saved: the boxes on the way say their words.
    open(write(QStringLiteral("notes.gb"), QByteArray(0x8000, 'x')));
    openFixture();
    // Moves the first choice to another species, so that the save has a change to write.
    start()->setCurrentIndex(start()->currentIndex() + 1);
    save();
    // Gathered a second time, since opening and saving can change what the window says; the first
    // round saw it before any file.
    shown += ShownTexts(m_main.get());
    for (const Dialogs::Message& message : m_dialogs->messages)
        shown += {{QStringLiteral("box title"), message.title}, {QStringLiteral("box"), message.text}};
    for (const Dialogs::OpenFileRequest& request : m_dialogs->fileRequests)
        shown += {{QStringLiteral("open dialog"), request.title},
                  {QStringLiteral("open dialog's filter"), request.filter}};
    QVERIFY(m_dialogs->messages.size() >= 2);
    // With nothing gathered, the check below would pass without having looked at a text. These two
    // lower bounds rule that out.
    QVERIFY(shown.size() > 40);

    QStringList unmarked;
    for (const Shown& text : std::as_const(shown)) {
        if (!text.text.contains(QStringLiteral("⟦")) && !IsName(text.text))
            unmarked << text.where + QStringLiteral(": ") + text.text;
    }
    // The main window was read twice, so a text that stayed the same would be listed twice.
    unmarked.removeDuplicates();
    // The whole list is printed before the check fails, because QVERIFY alone would say only that
    // the list is not empty.
    if (!unmarked.isEmpty())
        qWarning().noquote() << unmarked.join(QLatin1Char('\n'));
    QVERIFY(unmarked.isEmpty());
}

void TestTranslation::eachLanguageShowsItsTextsInTheirPlaces_data()
{
    QTest::addColumn<QString>("code");
    for (const char* code : {"fr", "de", "es", "it"})
        QTest::newRow(code) << QString::fromLatin1(code);
}

void TestTranslation::eachLanguageShowsItsTextsInTheirPlaces()
{
    QFETCH(QString, code);
    UseLanguage(code);
    setUpWindow();
    TfrmAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // The windows' places are fixed: each text fits where the English one stands, before a
    // file is opened and after.
    const auto checkFits = [&] {
        // The casts give both pointers one type, without which the braced list would not compile.
        for (QWidget* window : {static_cast<QWidget*>(m_main.get()), static_cast<QWidget*>(&about)}) {
            for (QWidget* widget : window->findChildren<QWidget*>()) {
                // Hidden widgets take no room on screen and may not be laid out yet. Children
                // count as visible only in a window that is shown, which is why the about window
                // is shown first.
                if (!widget->isVisible())
                    continue;
                QString text;
                if (auto* label = qobject_cast<QLabel*>(widget))
                    text = label->text();
                else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                    text = button->text();
                if (text.isEmpty())
                    continue;
                QVERIFY2(Fits(widget, text),
                         qPrintable(widget->objectName() + QStringLiteral(": ") + text));
                // A label that grows to its text stays inside its window.
                QVERIFY2(window->rect().contains(
                             QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())),
                         qPrintable(widget->objectName() + QStringLiteral(" at %1+%2 in %3: ")
                                                               .arg(widget->mapTo(window, QPoint(0, 0)).x())
                                                               .arg(widget->width())
                                                               .arg(window->width()) +
                                    text));
            }
        }
    };
    checkFits();
    openFixture();
    checkFits();

    const std::string* randomise = Translation::Find("TfrmMain", "Randomise!");
    // Find gives a pointer that is null where the catalogue has no such text, so it is checked
    // before it is dereferenced.
    QVERIFY(randomise);
    QCOMPARE(m_main->findChild<QAbstractButton*>(QStringLiteral("btnRandom"))->text(),
             ToQt(*randomise));
    QCOMPARE(rightPanel(), ToQt(RomNameOf(GameVersion::Red)));
    // The line above would also hold if both sides had stayed English; this one proves that the
    // name was translated.
    QVERIFY(rightPanel() != QLatin1String("Pokémon Red"));
    QCOMPARE(about.windowTitle(), ToQt(*Translation::Find("TfrmAbout", "About")));

    QVERIFY2(m_main->menuBar()->sizeHint().width() <= m_main->width(), "the menu bar fits");
    // The banner's line under the name ends before the species' picture.
    const QString subtitle = ToQt(Tr("Title screens of Red and Blue"));
    QVERIFY(subtitle != QLatin1String("Title screens of Red and Blue"));
    // The line's right end is its start plus its width as drawn in this language. It may touch
    // LetteringEnd but not pass it.
    QVERIFY2(int(BannerLettering::SubtitleAt.x()) + BannerLettering::SubtitleWidth(subtitle) <=
                 BannerLettering::LetteringEnd,
             qPrintable(subtitle));
}

// Asked for the C locale, a French user's desktop shows the English words, as before, even
// after another language.
void TestTranslation::theCLocaleChangesNothing()
{
    setUpWindow();
    openFixture();
    // The lambda looks at m_main when it is called, so it can be used again after the window is
    // rebuilt. The folder's path is cut out in both spellings of its separators, since it is no
    // text of the program and may differ from one window to the next.
    const auto texts = [this] {
        QStringList texts;
        for (const Shown& shown : ShownTexts(m_main.get()))
            texts << shown.where + QStringLiteral(": ") +
                         QString(shown.text)
                             .remove(QDir::toNativeSeparators(m_dir->path()))
                             .remove(m_dir->path());
        return texts;
    };
    const QStringList english = texts();
    tearDownWindow();

    UseLanguage(QStringLiteral("fr"));
    setUpWindow();
    openFixture();
    // Makes sure that French was really in force; otherwise the comparison at the end would pass
    // without any change of language to undo.
    QVERIFY(rightPanel() != QLatin1String("Pokémon Red"));
    tearDownWindow();

    // LC_ALL overrides LANG and LC_MESSAGES, so those two can stay as the machine has them.
    // LANGUAGE still asks for French and must lose to C.
    QCOMPARE(UseSystemLanguageWith({{"LC_ALL", QStringLiteral("C")},
                                     {"LANGUAGE", QStringLiteral("fr")}}),
             QStringLiteral("en"));
    Language::TranslateQt();

    setUpWindow();
    openFixture();
    // The lists are compared in order and with each text's place, so a widget that is missing,
    // added or moved fails as a changed word does.
    QCOMPARE(texts(), english);
}

// Windows need an application object, so this main makes one, which initTestCase then sets up.
QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
