/*
 * Checks the About window: how an address is filled into an opener's parameters, what the window
 * shows, and what a click on its link does with and without an opener to be found. Each test gets
 * a fresh window and temporary folder from init(). The click tests steer the lookup through the
 * PATH of the whole process, which cleanup() puts back, and read the log that a planted opener
 * script appends to. One test also brings up the main window, to reach the About window through
 * its menu entry.
 */
#include <QAction>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "tests/dialogrecorder.h"
#include "tests/mainwindowfixture.h"
#include "ui/aboutwindow.h"
#include "ui/application.h"
#include "ui/browser.h"
#include "ui/linklabel.h"
#include "ui/mainwindow.h"

namespace
{

const QString Address = QString::fromLatin1(HomePageAddress);

// Global because a Qt message handler is a plain function pointer and can carry no state of its
// own; init() empties it for each test.
QStringList g_logged;

// While this is installed it takes the place of the test framework's handler and passes nothing
// on, so messages caught here reach neither the test log nor QTest::ignoreMessage.
void CaptureMessages(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_logged << message;
}

} // namespace

// QObject must stay the first base, as moc requires. The main window of the fixture exists only in
// the test that calls setUpWindow().
class TestAboutWindow : public QObject, private MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void substitution_data();
    void substitution();
    void window();
    void linkShowsFocus();
    void logoHasNoSquare();
    void okHidesAndHelpAboutShowsTheSameWindow();
    void clickStartsTheOpenerEachTimeAfterItsOwnLookup();
    void noBrowserRaisesTheStartErrorAndKeepsTheWindow();

private:
    // A stand-in for the desktop's opener that writes each argument it gets on a line.
    QString makeOpener(const QString& folder, const QString& tag) const;
    // Sends a press and a release to the middle of the label, so the label's own mouse handling is
    // what gets tested.
    void clickLink() const
    {
        QTest::mouseClick(m_about->findChild<LinkLabel*>(QStringLiteral("txtURL")), Qt::LeftButton);
    }
    // A file that does not exist yet gives an empty list, so QTRY_COMPARE can poll until the
    // opener has written. Skipping empty parts drops the one after the last newline: "one x\n"
    // gives one entry.
    static QStringList Lines(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // PATH as it was before the first test, kept as raw bytes so that it goes back exactly.
    QByteArray m_path;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<TfrmAbout> m_about;
};

void TestAboutWindow::initTestCase()
{
    SetUpApplication(*qApp);
    m_path = qgetenv("PATH");
}

void TestAboutWindow::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_about = std::make_unique<TfrmAbout>();
    g_logged.clear();
}

void TestAboutWindow::cleanup()
{
    // Runs after a failed test as well, so a PATH that a test had changed does not reach the next
    // one.
    qputenv("PATH", m_path);
    // The main window goes before the About window it shows.
    tearDownWindow();
    m_about.reset();
    m_folder.reset();
}

// Returns the path of the log, not of the script. Openers in different folders share the one log,
// and the tag at the start of a line tells which of them ran.
QString TestAboutWindow::makeOpener(const QString& folder, const QString& tag) const
{
    QDir().mkpath(folder);
    const QString log = m_folder->filePath(QStringLiteral("opened.txt"));
#if defined(Q_OS_WIN)
    const QString name = QStringLiteral("rundll32.bat");
#elif defined(Q_OS_MACOS)
    const QString name = QStringLiteral("open");
#else
    // The lookup goes by file name, so the script must bear the name of the platform's opener.
    const QString name = QStringLiteral("xdg-open");
#endif
    QFile script(QDir(folder).filePath(name));
    // QVERIFY would return without a value, which a function returning a QString cannot do, so a
    // failure here ends the whole run.
    if (!script.open(QIODevice::WriteOnly))
        qFatal("cannot write the opener");
    // The quoted "$@" keeps an argument with blanks whole, and >> adds to the log, so earlier
    // clicks stay in it. QString::arg fills only %1 and %2 and leaves %s to printf: with the tag
    // "one", an argument x is logged as "one x".
    script.write(
        QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%1 %s\\n' \"$a\" >> '%2'; done\n")
            .arg(tag, log)
            .toUtf8());
    // Closing writes out what is buffered and gives up the write handle; Linux refuses to execute
    // a file that is still open for writing.
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return log;
}

// Each row gives the parameters, the text with the address filled in, and the separate arguments
// that must come of it. Quotes stay in the text but not in the list: "%s" in double quotes makes
// the single argument Address.
void TestAboutWindow::substitution_data()
{
    QTest::addColumn<QString>("params");
    QTest::addColumn<QString>("substituted");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("Windows URL handler")
        << "url.dll,FileProtocolHandler %s"
        << "url.dll,FileProtocolHandler " + Address
        << QStringList{QStringLiteral("url.dll,FileProtocolHandler"), Address};
    QTest::newRow("ends in the placeholder")
        << "--new-window %s"
        << "--new-window " + Address << QStringList{QStringLiteral("--new-window"), Address};
    QTest::newRow("no browser: in double quotes") << "\"%s\""
                                                  << "\"" + Address + "\"" << QStringList{Address};
    QTest::newRow("two placeholders: only the first")
        << "%s %s" << Address + " %s" << QStringList{Address, QStringLiteral("%s")};
}

void TestAboutWindow::substitution()
{
    QFETCH(QString, params);
    QFETCH(QString, substituted);
    QFETCH(QStringList, arguments);
    QCOMPARE(SubstituteAddress(params, Address), substituted);
    QCOMPARE(BrowserArguments(params, Address), arguments);
    // An address with blanks and quotes still makes exactly one argument.
    const QString odd = QStringLiteral("http://a.example/\"x y\" & z");
    // The list must hold the address as one whole element. Were it filled in before the parameters
    // are split at blanks, its own blank would cut it in two.
    QVERIFY(BrowserArguments(params, odd).contains(odd));
}

void TestAboutWindow::window()
{
    // As the user sees it: the logo and the link's font are put in place at the first showing.
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
    QCOMPARE(m_about->objectName(), QStringLiteral("frmAbout"));
    QCOMPARE(m_about->windowTitle(), QStringLiteral("About"));
    QCOMPARE(m_about->size(), QSize(388, 210));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(m_about->minimumSize(), m_about->maximumSize());
    QVERIFY(
        !(m_about->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(!m_about->windowIcon().isNull());

    // A null text means that the loop checks only the place; the texts of Label2 and Label3 are
    // checked after it.
    struct Control {
        const char* name;
        QRect geometry;
        const char* text;
    };
    const Control controls[] = {
        {"Image1", QRect(16, 16, 95, 121), nullptr},
        {"Label1", QRect(128, 15, 114, 16), "Rotalyn v1.1"},
        {"Label2", QRect(128, 43, 212, 16), nullptr},
        {"Label3", QRect(128, 72, 222, 46), nullptr},
        {"Shape1", QRect(9, 152, 367, 1), nullptr},
        {"txtURL", QRect(32, 168, 205, 19), "Visit the Tolvern Homepage!"},
        {"btnOK", QRect(280, 168, 99, 26), "OK"},
    };
    for (const Control& c : controls) {
        auto* widget = m_about->findChild<QWidget*>(QString::fromLatin1(c.name));
        QVERIFY2(widget, c.name);
        // The name is tested too, because other controls of the window may be labels and must
        // still keep their exact geometry.
        if (qobject_cast<QLabel*>(widget) &&
            widget->objectName().startsWith(QLatin1String("Label"))) {
            // A label may grow right and down to fit the platform's font, never shrink.
            QCOMPARE(widget->pos(), c.geometry.topLeft());
            QVERIFY(widget->width() >= c.geometry.width() &&
                    widget->height() >= c.geometry.height());
            // QRect::right() is left + width - 1, so being less than the window's width keeps the
            // label inside. Label3 starts at 128 and may grow to 260 pixels: 128 + 260 - 1 = 387,
            // below 388.
            QVERIFY(widget->geometry().right() < m_about->width());
        } else {
            QCOMPARE(widget->geometry(), c.geometry);
        }
        if (!c.text)
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            QCOMPARE(label->text(), QString::fromUtf8(c.text));
        else
            QCOMPARE(qobject_cast<QPushButton*>(widget)->text(), QString::fromUtf8(c.text));
    }
    const QString description = m_about->findChild<QLabel*>(QStringLiteral("Label3"))->text();
    QCOMPARE(description.split(QRegularExpression(QStringLiteral("\r?\n"))),
             (QStringList{QStringLiteral("A tool to edit which Pokémon that appear"),
                          QStringLiteral("in rotation on the titlescreen in Pokémon"),
                          QStringLiteral("Red and Blue ROMs.")}));
    QVERIFY(m_about->findChild<QLabel*>(QStringLiteral("Label2"))
                ->text()
                .contains(QStringLiteral("Tolvern")));
    QCOMPARE(m_about->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().size(),
             QSize(93, 118));

    auto* link = m_about->findChild<LinkLabel*>(QStringLiteral("txtURL"));
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(link->font().pixelSize(), 13);
    QVERIFY(link->font().underline());
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // QFontInfo gives the font really in use; the family of font() would only repeat what was
    // asked for.
    const QString family = QFontInfo(link->font()).family();
    QVERIFY2(family == QLatin1String("Calibri") || family == QLatin1String("Carlito"),
             qPrintable(family));

    auto* ok = m_about->findChild<QPushButton*>(QStringLiteral("btnOK"));
    QVERIFY(!ok->isDefault());
    QVERIFY(!ok->autoDefault());
    // Follows the Tab order past widgets that take no focus. The chain is a ring, so the loop ends
    // at OK itself at the latest.
    QWidget* next = ok->nextInFocusChain();
    while (next->focusPolicy() == Qt::NoFocus)
        next = next->nextInFocusChain();
    QCOMPARE(next, static_cast<QWidget*>(link));
}

void TestAboutWindow::linkShowsFocus()
{
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
    m_about->activateWindow();
    // A widget has the focus only in the active window, so the checks below need the activation
    // first.
    QVERIFY(QTest::qWaitForWindowActive(m_about.get()));
    auto* link = m_about->findChild<LinkLabel*>(QStringLiteral("txtURL"));
    auto* ok = m_about->findChild<QPushButton*>(QStringLiteral("btnOK"));
    // The link may hold the focus from the showing on; moving it to OK gives a picture without the
    // mark to compare with.
    ok->setFocus();
    QTRY_VERIFY(ok->hasFocus());
    const QImage unfocused = link->grab().toImage();

    QTest::keyClick(m_about.get(), Qt::Key_Tab);
    QTRY_VERIFY(link->hasFocus());
    const QImage focused = link->grab().toImage();
    QVERIFY(focused != unfocused);
    // The mark lies inside the label: the click area stays as it was.
    QCOMPARE(link->geometry(), QRect(32, 168, 205, 19));

    QTest::keyClick(m_about.get(), Qt::Key_Tab);
    QTRY_VERIFY(!link->hasFocus());
    // Pixel for pixel the first picture again: losing the focus must leave nothing of the mark
    // behind.
    QCOMPARE(link->grab().toImage(), unfocused);
}

// A background of another colour around the logo would show in its corners. QColor::rgb() is fully
// opaque and the comparison includes alpha, so a transparent corner fails as well.
void TestAboutWindow::logoHasNoSquare()
{
    m_about->show();
    auto* logo = m_about->findChild<QLabel*>(QStringLiteral("Image1"));
    const QImage image = logo->pixmap().toImage();
    const QRgb window = m_about->palette().color(QPalette::Window).rgb();
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1),
          QPoint(image.width() - 1, image.height() - 1)})
        QCOMPARE(image.pixel(corner), window);
}

void TestAboutWindow::okHidesAndHelpAboutShowsTheSameWindow()
{
    setUpWindow();
    // A failed check inside a helper returns from the helper alone, so the test has to look for
    // itself before it uses the main window.
    if (QTest::currentTestFailed())
        return;
    m_main->SetAboutWindow(m_about.get());

    // Counts the answers that found the About window modal; 2 at the end means that both triggers
    // brought up the same window.
    int shown = 0;
    auto answer = [&](bool escapeFirst) {
        // trigger() returns only after the window is closed, so the answer is queued first and
        // runs in the modal event loop. The flag is captured by value because answer() has
        // returned by then.
        QTimer::singleShot(0, this, [&, escapeFirst] {
            QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(m_about.get()));
            ++shown;
            if (escapeFirst) {
                // No cancel button: Escape leaves it open; the title bar's close hides it.
                QTest::keyClick(m_about.get(), Qt::Key_Escape);
                QVERIFY(m_about->isVisible());
                m_about->close();
                return;
            }
            QTest::mouseClick(m_about->findChild<QPushButton*>(QStringLiteral("btnOK")),
                              Qt::LeftButton);
        });
    };
    QAction* about = action("mnuAbout");
    answer(false);
    about->trigger();
    QVERIFY(!m_about->isVisible());
    answer(true);
    about->trigger();
    QVERIFY(!m_about->isVisible());
    QCOMPARE(shown, 2);
    QCOMPARE(m_about->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             QStringLiteral("Rotalyn v1.1"));
}

// PATH moves to another folder between the clicks, so a path remembered from the first click would
// start the wrong opener.
void TestAboutWindow::clickStartsTheOpenerEachTimeAfterItsOwnLookup()
{
#ifndef Q_OS_UNIX
    QSKIP("the stand-in opener is a shell script");
#endif
    const QString first = m_folder->filePath(QStringLiteral("first"));
    const QString second = m_folder->filePath(QStringLiteral("second"));
    const QString log = makeOpener(first, QStringLiteral("one"));
    makeOpener(second, QStringLiteral("two"));
    qputenv("PATH", QFile::encodeName(first));
    m_about->show();

    const QtMessageHandler previous = qInstallMessageHandler(&CaptureMessages);
    clickLink();
    // The opener is a process of its own, hence the polling. Waiting for its line before the
    // second click also fixes the order of lines in the log.
    QTRY_COMPARE(Lines(log), QStringList{QStringLiteral("one ") + Address});
    qputenv("PATH", QFile::encodeName(second));
    clickLink();
    qInstallMessageHandler(previous);

    QTRY_COMPARE(Lines(log),
                 (QStringList{QStringLiteral("one ") + Address, QStringLiteral("two ") + Address}));
    // The whole list is compared, so anything else logged during the clicks fails the test. The
    // logged parameters still hold the bare placeholder, not the address.
    QCOMPARE(g_logged, (QStringList{QStringLiteral("Path=%1/xdg-open Params=%s").arg(first),
                                    QStringLiteral("Path=%1/xdg-open Params=%s").arg(second)}));
}

void TestAboutWindow::noBrowserRaisesTheStartErrorAndKeepsTheWindow()
{
    DialogRecorder dialogs;
    qputenv("PATH", "");
    m_about->show();
    // Expected messages are registered before the click; one that never comes fails the test.
    QTest::ignoreMessage(QtInfoMsg, "Path= Params=\"%s\"");
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Failed to execute")));
    clickLink();

    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.constFirst().title, QStringLiteral("Rotalyn"));
    QVERIFY2(dialogs.messages.constFirst().text.startsWith(
                 QStringLiteral("Failed to execute  \"%1\" : 2.\r\r").arg(Address)),
             qPrintable(dialogs.messages.constFirst().text));
    QVERIFY(m_about->isVisible());

#ifdef Q_OS_UNIX
    // A later click starts over with a lookup of its own.
    const QString folder = m_folder->filePath(QStringLiteral("bin"));
    const QString log = makeOpener(folder, QStringLiteral("again"));
    qputenv("PATH", QFile::encodeName(folder));
    QTest::ignoreMessage(QtInfoMsg,
                         qPrintable(QStringLiteral("Path=%1/xdg-open Params=%s").arg(folder)));
    clickLink();
    QTRY_COMPARE(Lines(log), QStringList{QStringLiteral("again ") + Address});
    // Still the one box of the first click: the second click found an opener and raised no error.
    QCOMPARE(dialogs.messages.size(), 1);
#endif
}

// Makes a main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
