/*
 * Checks how a thrown error becomes an error box and what the answer to that box does. Errors come
 * from commands given to RunCommand and from an event handler; the box is either a real
 * QMessageBox, answered by a timer, or caught by a DialogRecorder. initTestCase() swaps the action
 * that ends the program for a counter, and init() zeroes it, so the tests can count endings
 * without being ended themselves. The real ending is checked in a child process.
 */
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/error.h"
#include "tests/dialogrecorder.h"
#include "ui/application.h"
#include "ui/errorhandling.h"

namespace
{

int g_programEnds = 0;
void CountProgramEnd()
{
    ++g_programEnds;
}

// An object whose event handler fails, as a command run from an event would.
class FailingReceiver : public QObject
{
public:
    bool event(QEvent* e) override
    {
        // Only User events throw, so other events sent to the object are still handled as usual.
        if (e->type() == QEvent::User)
            throw RotalynError("Stream read error");
        return QObject::event(e);
    }
};

void ThrowStreamError()
{
    throw RotalynError("Stream write error");
}

} // namespace

class TestErrorDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void text_data();
    void text();
    void realDialog_data();
    void realDialog();
    void silentAbortShowsNothing();
    void errorFromAnEventHandlerReachesTheDialog();
    void cancelEndsTheProgramWithExitCodeZero();
};

void TestErrorDialog::initTestCase()
{
    SetUpApplication(*qApp);
    SetProgramEnd(&CountProgramEnd);
}

void TestErrorDialog::init()
{
    // init() also runs before each data row, so each row counts its program ends from 0.
    g_programEnds = 0;
}

// A full stop is added unless the message is empty or already ends in one. Other end marks do not
// count: "Oops!" becomes "Oops!." and "Done." stays as it is.
void TestErrorDialog::text_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("path in quotes") << "Unable to open file \"C:\\a.gb\""
                                    << "Unable to open file \"C:\\a.gb\".";
    QTest::newRow("plain") << "Stream read error"
                           << "Stream read error.";
    QTest::newRow("already ends in a full stop") << "Done."
                                                 << "Done.";
    QTest::newRow("exclamation mark") << "Oops!"
                                      << "Oops!.";
    QTest::newRow("question mark") << "Why?"
                                   << "Why?.";
    QTest::newRow("empty") << ""
                           << "";
}

void TestErrorDialog::text()
{
    QFETCH(QString, message);
    QFETCH(QString, firstLine);
    QCOMPARE(ErrorDialogText(message),
             firstLine + QStringLiteral("\r\rPress OK to ignore and risk data corruption.\r"
                                        "Press Cancel to kill the program."));
}

void TestErrorDialog::realDialog_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("programEnds");
    QTest::newRow("OK goes on") << "ok" << 0;
    QTest::newRow("Cancel ends") << "cancel" << 1;
    QTest::newRow("Escape ends") << "escape" << 1;
    QTest::newRow("closing the box ends") << "close" << 1;
}

void TestErrorDialog::realDialog()
{
    QFETCH(QString, answer);
    QFETCH(int, programEnds);

    bool inspected = false;
    // RunCommand blocks while the box is open, so the answer must be arranged first. The zero
    // timer fires from the event loop that the modal box runs, when the box is the active modal
    // widget. The captured locals are still alive then.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        inspected = true;
        QCOMPARE(box->windowTitle(), QStringLiteral("Rotalyn"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->text(), ErrorDialogText(QStringLiteral("Stream write error")));
        QCOMPARE(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Ok));
        // Escape and closing the window both act through the escape button, so those rows expect
        // one program end, as Cancel does.
        QCOMPARE(box->escapeButton(), box->button(QMessageBox::Cancel));
        // OK stands before Cancel.
        QVERIFY(box->button(QMessageBox::Ok)->x() < box->button(QMessageBox::Cancel)->x());
        if (answer == QLatin1String("ok"))
            box->button(QMessageBox::Ok)->click();
        else if (answer == QLatin1String("cancel"))
            box->button(QMessageBox::Cancel)->click();
        else if (answer == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
    });
    // Must come before the command: it takes the expected log line out of the output, and the test
    // fails if that line never arrives.
    QTest::ignoreMessage(QtCriticalMsg, "Error escaped a command: Stream write error");
    RunCommand(&ThrowStreamError);
    // Still false if RunCommand returned without opening a box, since the timer would not have run
    // by then.
    QVERIFY(inspected);
    QCOMPARE(g_programEnds, programEnds);
}

void TestErrorDialog::silentAbortShowsNothing()
{
    DialogRecorder dialogs;
    // The abort must not leave a warning in the log either: any warning text matches and fails the
    // test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    RunCommand([] { throw AbortError(); });
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(g_programEnds, 0);
}

void TestErrorDialog::errorFromAnEventHandlerReachesTheDialog()
{
    DialogRecorder dialogs;
    FailingReceiver receiver;
    QTest::ignoreMessage(QtCriticalMsg, "Error escaped a command: Stream read error");
    QEvent event(QEvent::User);
    // sendEvent() delivers through the application object's virtual notify(), so the error has to
    // be caught there, with no RunCommand around it.
    QCoreApplication::sendEvent(&receiver, &event);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.constFirst().text,
             ErrorDialogText(QStringLiteral("Stream read error")));
    QCOMPARE(g_programEnds, 0);
}

void TestErrorDialog::cancelEndsTheProgramWithExitCodeZero()
{
    // A real end of the program would take the test process with it, so a helper process answers
    // Cancel and is judged by its output and exit code.
    QProcess helper;
    helper.setProgram(QStringLiteral(ERROR_EXIT_HELPER));
    helper.start();
    QVERIFY(helper.waitForFinished(60000));
    const QByteArray out = helper.readAllStandardOutput();
    const QByteArray err = helper.readAllStandardError();
    // Checked first because the exit code means nothing after a crash.
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper.exitCode(), 0);
    QVERIFY2(out.contains("answered Cancel"), out.constData());
    QVERIFY2(!out.contains("still running"), out.constData());
    QVERIFY2(err.contains("Unable to open file"), err.constData());
}

int main(int argc, char** argv)
{
    // The application class under test is built here instead of by QTEST_MAIN, which would create
    // a plain QApplication.
    RotalynApplication app(argc, argv);
    TestErrorDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errordialog.moc"
