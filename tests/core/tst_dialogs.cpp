/*
 * Drives the system dialogs (error, message, warning and prompt) through their public functions
 * and checks texts, sizes, results and the globals they clear. A ModalResponder is told beforehand
 * which dialog to expect and how to answer it, since the functions block while a dialog is open.
 * Afterwards its shown() list gives the captured titles, fields and results in the order of
 * appearance. Error numbers that start with an ampersand are looked up in the vcErrorMessages
 * table, which initTestCase fills, and gCurrentSuite decides which rows apply.
 */
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/cmn001.h"
#include "data/DataModules.h"
#include "platform/ui/OfficeStatusBar.h"
#include "support/ModalResponder.h"
#include "support/TestEnvironment.h"

#include <QFrame>
#include <QtTest>

using crv::test::ModalResponder;
using crv::test::ShownDialog;

namespace {

// Records what the error dialog showed beyond its texts: panel, size, status bar.
struct ErrorLook
{
    bool commentsVisible = false;
    int height = 0;
    QStringList panels;
};

// Registers one expectation for the error dialog, which is read first and then closed. The lambda
// keeps a copy of the pointer, so the ErrorLook must outlive the call that shows the dialog. Panel
// visibility is read before the click because it would be false once the dialog is closed.
void closeAndLook(ModalResponder &modal, ErrorLook *look)
{
    modal.expect(QStringLiteral("TfrmCMN001"))
        .then([look](QDialog *d) {
            // The expectation matches on this class name, so the static cast fits the dialog
            // passed in.
            auto *dlg = static_cast<TfrmCMN001 *>(d);
            look->commentsVisible = dlg->pnlComments->isVisible();
            look->height = dlg->height();
            for (int i = 0; i < dlg->StatusBar1->panelCount(); ++i)
                look->panels << dlg->StatusBar1->panelText(i);
        })
        .click(QStringLiteral("btnClose"));
}

} // namespace

class TstDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void errorNumbers_data();
    void errorNumbers();
    void errorShowsEveryField();
    void pendingLogShownOnce();
    void catalogueFailureShowsItsErrorThenTheCallersMessage();
    void terminateButtonEndsTheApplication();
    void messageAndWarning();
    void timerClosesMessageByItself();
    void prompt_data();
    void prompt();
    void guardedHandlers_data();
    void guardedHandlers();

private:
    // Held by pointer so that the environment is set up in initTestCase, where a failure can be
    // reported, and released in cleanupTestCase.
    std::unique_ptr<crv::test::TestEnvironment> m_env;
};

void TstDialogs::initTestCase()
{
    m_env = std::make_unique<crv::test::TestEnvironment>();
    QVERIFY2(m_env->isValid(), qPrintable(m_env->error()));
    // The three rows cover a full match in the current suite (12), a number that belongs to
    // another suite (13) and a comment made of blanks (14).
    QVERIFY(m_env->exec(QStringLiteral(
        "INSERT INTO vcErrorMessages (Suite, ErrorNo, ErrorType, Message, Comment) VALUES "
        "('CORVANE', 12, 'E', 'Catalogued text', 'Check the settings'), "
        "('OTHER', 13, 'E', 'Other suite text', 'Other comment'), "
        "('CORVANE', 14, 'E', 'No comment here', '  ')")));
}

void TstDialogs::cleanupTestCase()
{
    m_env.reset();
}

void TstDialogs::init()
{
    // The dialogs read these globals and some calls change them, so each test starts from the same
    // suite, no pending log text and a known version.
    gCurrentSuite = QStringLiteral("CORVANE");
    gLogMessage.clear();
    gProgramVersion = QStringLiteral("1.00.00");
}

void TstDialogs::errorNumbers_data()
{
    QTest::addColumn<QString>("errorNo");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<int>("height");
    // The height tells whether the comments panel is open: 411 with a comment, 320 without one.
    QTest::newRow("catalogued &12") << "&12" << "Catalogued text" << "Check the settings" << 411;
    // Number 13 is in the table, but under suite OTHER, so the caller's own message stays.
    QTest::newRow("other suite's number") << "&13" << "own message" << "" << 320;
    QTest::newRow("not in catalogue") << "&99" << "own message" << "" << 320;
    // The catalogued message still replaces the caller's. The two blanks reach the comment field
    // unchanged, yet they do not open the panel.
    QTest::newRow("blank comment") << "&14" << "No comment here" << "  " << 320;
    // The text after the ampersand must be a whole number; "1x" is not cut down to 1.
    QTest::newRow("not a number") << "&1x" << "own message" << "" << 320;
    // Without an ampersand the caller's message is kept, whatever the number looks like.
    QTest::newRow("screen number") << "200-001" << "own message" << "" << 320;
    QTest::newRow("sql number") << "999999" << "own message" << "" << 320;
}

void TstDialogs::errorNumbers()
{
    QFETCH(QString, errorNo);
    QFETCH(QString, message);
    QFETCH(QString, comment);
    QFETCH(int, height);
    ModalResponder modal;
    ErrorLook look;
    closeAndLook(modal, &look);
    ShowSystemError(errorNo, QStringLiteral("own message"), QStringLiteral("VWYN040"),
                    QStringLiteral("dxSaveClick"));
    QCOMPARE(modal.shown().size(), 1);
    const ShownDialog d = modal.shown().first();
    QCOMPARE(d.title, QStringLiteral("System Error"));
    QCOMPARE(d.field(QStringLiteral("lblErrorNo")), errorNo);
    // The dialog puts a line break in front of the text, so "own message" is expected as "\nown
    // message". The comment field gets the same lead, even when the comment is empty.
    QCOMPARE(d.field(QStringLiteral("edMessage")), QStringLiteral("\n") + message);
    QCOMPARE(d.field(QStringLiteral("memComment")), QStringLiteral("\n") + comment);
    QCOMPARE(look.height, height);
    QCOMPARE(look.commentsVisible, height == 411);
    QCOMPARE(d.width, 559);
    // The looked-up texts must not stay behind in the globals, where they could turn up in a later
    // error.
    QVERIFY(gErrorMessage.isEmpty());
    QVERIFY(gErrorComment.isEmpty());
}

void TstDialogs::errorShowsEveryField()
{
    // Non-empty values are needed here, or the checks at the end would pass even if the dialog
    // cleared nothing.
    gParamS[1] = QStringLiteral("kept?");
    gParamI[2] = 7;
    gParamB[1] = true;
    ModalResponder modal;
    ErrorLook look;
    closeAndLook(modal, &look);
    // The carriage return between the two lines is expected as a line feed in the message field.
    ShowSystemError(QStringLiteral("203A-001"), QStringLiteral("Line one\rLine two"),
                    QStringLiteral("VWYN203A"), QStringLiteral("BuildGrid"));
    const ShownDialog d = modal.shown().first();
    QCOMPARE(d.field(QStringLiteral("lblPrgName")), QStringLiteral("VWYN203A"));
    QCOMPARE(d.field(QStringLiteral("lblRoutine")), QStringLiteral("BuildGrid"));
    QCOMPARE(d.field(QStringLiteral("lblLogMsg")), QString());
    QCOMPARE(d.field(QStringLiteral("edMessage")), QStringLiteral("\nLine one\nLine two"));
    QCOMPARE(look.panels, QStringList({QStringLiteral("CMN001"),
                                       QStringLiteral("Version : 1.00.00"),
                                       QStringLiteral("System Error")}));
    // Every parameter slot is emptied.
    QVERIFY(gParamS[1].isEmpty());
    QCOMPARE(gParamI[2], 0);
    QVERIFY(!gParamB[1]);
}

void TstDialogs::pendingLogShownOnce()
{
    gLogMessage = QStringLiteral("Batch written to CMNSQLError.TXT");
    ModalResponder modal;
    // One repeating expectation answers all three dialogs of this test.
    modal.expect(QStringLiteral("TfrmCMN001")).repeatedly().click(QStringLiteral("Close"));
    ShowSystemError(QStringLiteral("999999"), QStringLiteral("a"), QString(), QString());
    ShowSystemError(QStringLiteral("999999"), QStringLiteral("b"), QString(), QString());
    QCOMPARE(modal.shown().size(), 2);
    // The first error shows the pending log text and uses it up, so the second one has an empty
    // log field.
    QCOMPARE(modal.shown().at(0).field(QStringLiteral("lblLogMsg")),
             QStringLiteral("Batch written to CMNSQLError.TXT"));
    QCOMPARE(modal.shown().at(1).field(QStringLiteral("lblLogMsg")), QString());
    QVERIFY(gLogMessage.isEmpty());

    // A blank log text is not shown and stays as it is.
    gLogMessage = QStringLiteral("   ");
    ShowSystemError(QStringLiteral("999999"), QStringLiteral("c"), QString(), QString());
    QCOMPARE(modal.shown().at(2).field(QStringLiteral("lblLogMsg")), QString());
    QCOMPARE(gLogMessage, QStringLiteral("   "));
}

void TstDialogs::catalogueFailureShowsItsErrorThenTheCallersMessage()
{
    crv::test::TestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    // The drop goes through an environment local to this test, not through m_env. With the table
    // gone, the look-up of &12 fails in SQL rather than finding no row.
    QVERIFY(env.exec(QStringLiteral("DROP TABLE vcErrorMessages")));
    ModalResponder modal;
    modal.expect(QStringLiteral("TfrmCMN001")).repeatedly().click(QStringLiteral("btnClose"));
    ShowSystemError(QStringLiteral("&12"), QStringLiteral("own message"),
                    QStringLiteral("VWYN040"), QStringLiteral("Save"));
    // One call leads to two dialogs: first the SQL error of the look-up, then the caller's error
    // with its own number and message.
    QCOMPARE(modal.shown().size(), 2);
    const ShownDialog sqlError = modal.shown().at(0);
    QCOMPARE(sqlError.field(QStringLiteral("lblErrorNo")), QStringLiteral("999999"));
    QVERIFY(sqlError.field(QStringLiteral("edMessage"))
                .startsWith(QStringLiteral("\nSQL Error on Table: vcErrorMessages :-\n")));
    // The fixed lead checked above is 40 characters long, so a size above 45 means that at least
    // six characters of error detail follow it.
    QVERIFY(sqlError.field(QStringLiteral("edMessage")).size() > 45);
    // The SQL error is reported under the query module's name and without a routine, not under the
    // caller's VWYN040 and Save.
    QCOMPARE(sqlError.field(QStringLiteral("lblPrgName")), QueryModuleName());
    QCOMPARE(sqlError.field(QStringLiteral("lblRoutine")), QString());
    const ShownDialog own = modal.shown().at(1);
    QCOMPARE(own.field(QStringLiteral("lblErrorNo")), QStringLiteral("&12"));
    QCOMPARE(own.field(QStringLiteral("edMessage")), QStringLiteral("\nown message"));

    // The look-up itself passes the failure on after showing it.
    bool thrown = false;
    try {
        // Called directly, the look-up shows a third dialog and then throws. ShowSystemError above
        // let no exception out, since the test went on after it.
        LookupErrorMessage(12);
    } catch (const EDatabaseError &) {
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(modal.shown().size(), 3);
}

void TstDialogs::terminateButtonEndsTheApplication()
{
    int terminated = 0;
    // A counter takes the place of the real terminator, so the click does not end the test
    // program. The lambda refers to a local variable, so it has to be taken out again before this
    // function returns.
    TfrmCMN001::setTerminator([&terminated] { ++terminated; });
    ModalResponder modal;
    modal.expect(QStringLiteral("TfrmCMN001")).click(QStringLiteral("btnAppTerminate"));
    ShowSystemError(QStringLiteral("999-99"), QStringLiteral("Cloud Server Settings NOT FOUND"),
                    QStringLiteral("VWYN140"), QString());
    TfrmCMN001::setTerminator({});
    QCOMPARE(terminated, 1);
    QCOMPARE(modal.shown().first().result, int(QDialog::Rejected));
}

void TstDialogs::messageAndWarning()
{
    ModalResponder modal;
    modal.expect(QStringLiteral("TfrmCMN003")).click(QStringLiteral("Close"));
    // Return accepts the warning, which is why its result is checked as Accepted below.
    modal.expect(QStringLiteral("TfrmCMN006")).key(Qt::Key_Return);
    ShowSystemMessage(QStringLiteral("Record Saved"), 0);
    ShowSystemWarning(QStringLiteral("Nothing selected"), 0);
    QCOMPARE(modal.shown().size(), 2);
    const ShownDialog msg = modal.shown().at(0);
    QCOMPARE(msg.title, QStringLiteral("System Message"));
    QCOMPARE(msg.field(QStringLiteral("edMessage")), QStringLiteral("\nRecord Saved"));
    QCOMPARE(QSize(msg.width, msg.height), QSize(500, 169));
    const ShownDialog warn = modal.shown().at(1);
    QCOMPARE(warn.title, QStringLiteral("System Warning"));
    QCOMPARE(warn.field(QStringLiteral("memMessage")), QStringLiteral("\nNothing selected"));
    QCOMPARE(QSize(warn.width, warn.height), QSize(502, 214));
    QCOMPARE(warn.result, int(QDialog::Accepted));
}

void TstDialogs::timerClosesMessageByItself()
{
    // The responder waits 3000, far longer than the delay of 50 given to both dialogs, so a slow
    // machine does not count as a failure.
    ModalResponder modal(3000);
    modal.expect(QStringLiteral("TfrmCMN003"));  // nobody clicks
    modal.expect(QStringLiteral("TfrmCMN006"));
    // Nobody answers: a dialog that did not close by itself would be a failure of the
    // responder when its wait ends.
    ShowSystemMessage(QStringLiteral("closing soon"), 50);
    ShowSystemWarning(QStringLiteral("closing soon"), 50);
    QVERIFY(modal.failures().isEmpty());
}

void TstDialogs::prompt_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("result");
    QTest::newRow("Yes button") << "btnYes" << true;
    QTest::newRow("No button") << "btnNo" << false;
    QTest::newRow("key Y") << "Y" << true;
    QTest::newRow("key N") << "N" << false;
    // Closing the window counts as No, so a prompt gives true just for the Yes button and the Y
    // key.
    QTest::newRow("close box") << "close" << false;
}

void TstDialogs::prompt()
{
    QFETCH(QString, how);
    QFETCH(bool, result);
    ModalResponder modal;
    // The expectation is completed by one of the branches below. Any value of how other than Y, N
    // or close is passed on as the name of the button to click.
    auto &e = modal.expect(QStringLiteral("TfrmCMN004"));
    if (how == QLatin1String("Y"))
        e.key(Qt::Key_Y);
    else if (how == QLatin1String("N"))
        e.key(Qt::Key_N);
    else if (how == QLatin1String("close"))
        e.closeBox();
    else
        e.click(how);
    QCOMPARE(ShowSystemPrompt(QStringLiteral("Delete Record"), QStringLiteral("Are you sure?")),
             result);
    const ShownDialog d = modal.shown().first();
    QCOMPARE(d.title, QStringLiteral("System Prompt"));
    QCOMPARE(d.field(QStringLiteral("memTitle")), QStringLiteral("Delete Record"));
    // The prompt puts two line breaks before its text, where the message and warning dialogs put
    // one.
    QCOMPARE(d.field(QStringLiteral("memMessage")), QStringLiteral("\n\nAre you sure?"));
    QCOMPARE(QSize(d.width, d.height), QSize(542, 222));
}

void TstDialogs::guardedHandlers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("errorNo");
    QTest::addColumn<QString>("text");
    // The kind selects what the handler throws. 0 is a database error, reported as 999999; 1 is
    // another standard exception, reported as 999-99; 2 throws nothing and shows no dialog.
    QTest::newRow("database") << 0 << "999999" << "lost connection";
    QTest::newRow("other") << 1 << "999-99" << "bad value";
    QTest::newRow("none") << 2 << "" << "";
}

void TstDialogs::guardedHandlers()
{
    QFETCH(int, kind);
    QFETCH(QString, errorNo);
    QFETCH(QString, text);
    ModalResponder modal;
    // No dialog is registered for the row without an error, because the guarded call is expected
    // to finish silently.
    if (!errorNo.isEmpty())
        modal.expect(QStringLiteral("TfrmCMN001")).click(QStringLiteral("btnClose"));
    // RunGuarded catches the exception, shows its text in the error dialog and returns false. It
    // returns true when the handler runs to its end.
    const bool ok = RunGuarded(QStringLiteral("VWYN040"), QStringLiteral("dxSaveClick"), [&] {
        if (kind == 0)
            throw EDatabaseError(text);
        if (kind == 1)
            throw std::runtime_error(text.toStdString());
    });
    QCOMPARE(ok, errorNo.isEmpty());
    if (!errorNo.isEmpty()) {
        QCOMPARE(modal.shown().first().field(QStringLiteral("lblErrorNo")), errorNo);
        QCOMPARE(modal.shown().first().field(QStringLiteral("edMessage")),
                 QStringLiteral("\n") + text);
        QCOMPARE(modal.shown().first().field(QStringLiteral("lblRoutine")),
                 QStringLiteral("dxSaveClick"));
    }
}

QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
