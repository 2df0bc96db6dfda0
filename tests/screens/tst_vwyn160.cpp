// The control settings screens driven as a user drives them, on an embedded common database.

#include "support/AppDriver.h"
#include "support/HostileInput.h"
#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NavBar.h"
#include "platform/sql/Schema.h"
#include "screens/control/vwyn160.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using crv::test::AppDriver;
using crv::test::ModalResponder;

// Opens the VWYN160 list through the running application, works it and its TfrmVWYN160A dialog
// with key presses, and checks the outcome both on screen and in the vcControl table. Each test
// starts on a new environment from init, seeds rows with addRow, and opens the list afterwards.
// The dialog runs modally, so its steps are queued as a callback before the key press that opens
// it, and results are read once that key press returns. The shared helpers take the dialog mode as
// a number: 1 adds, 2 changes, 3 deletes.
class TestVWYN160 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test; init and cleanup run around each test and,
    // for tests with data, around each row.
    void initTestCase();
    void init();
    void cleanup();

    void ordinaryUserCannotOpenIt();
    void opensOnTheFirstSuiteOfItsCombo();
    void addStoresUpperCodeInTheListsSuite();
    // Qt Test pairs the _data slot with the test of the same name and runs that test once per row,
    // so the two names must stay in step.
    void refusedEntries_data();
    void refusedEntries();
    void twoRowsWithTheSameCode();
    void changeNeverTouchesCodeOrSuite();
    void deleteMode();
    void escInTheOpenDriverListClosesTheListOnly();
    void demoRowsSaveUnchanged();
    void passwordIsMaskedAndKeptOutOfTheErrorFile();
    void hostileInput_data();
    void hostileInput();
    void roundTrip();
    void screenshots();

private:
    TfrmVWYN160 *openList();
    // Picks the driver by its code, so the tests do not depend on the order of the combo. A failed
    // QVERIFY returns from this helper alone: the test is marked as failed, but the caller's next
    // steps still run.
    static void chooseDriver(QDialog *d, const QString &code)
    {
        auto *combo = d->findChild<crv::ui::LookupCombo *>("cmbDBConnector");
        QVERIFY(combo);
        combo->setCurrentIndex(combo->indexOfCode(code));
    }
    // Inserts straight into the table, past the dialog's checks, and returns the new RecID.
    int addRow(const QString &suite, const QString &code, const QString &details,
               const QString &driver = "SQLOLEDB.1");
};

void TestVWYN160::initTestCase()
{
    RegisterAllScreens();
}

void TestVWYN160::init()
{
    // The program's current suite is CORVANE while the list opens on ACCOUNTS. Keeping the two
    // different lets a test tell which one a screen used; with the same suite for both, a mix-up
    // would go unnoticed.
    QVERIFY2(StartEnvironment({SuiteRow("ACCOUNTS", "Accounts Suite"),
                               SuiteRow("CORVANE", "Corvane Suite"),
                               SuiteRow("RETAIL", "Retail Suite"),
                               DriverRow("SQLOLEDB.1", "OLE DB Provider"),
                               DriverRow("MSOLEDBSQL", "OLE DB Driver")},
                              "CORVANE", crv::test::TestEnvironment::AdminCode),
             qPrintable(StartError()));
    ShowMainWindow();
}

void TestVWYN160::cleanup()
{
    // Qt Test runs cleanup after a failed test too, so the next init does not meet a running
    // environment.
    Stop();
}

int TestVWYN160::addRow(const QString &suite, const QString &code, const QString &details,
                        const QString &driver)
{
    // Only the details go through SqlQuoteN, which brings its own quotes, so %3 stands bare.
    // Suite, code and driver are put between quotes as they are and must not contain an
    // apostrophe. The user, password and Azure flag are fixed as sa, pw and N.
    m_env->exec(QString("INSERT INTO vcControl (Suite, Code, Details, DBConnector, DBUser, DBPswd,"
                        " DBOnAzure) VALUES ('%1', '%2', %3, '%4', 'sa', 'pw', 'N')")
                    .arg(suite, code, crv::sql::SqlQuoteN(details), driver));
    // Relies on the row just inserted having the highest RecID.
    return m_env->scalar("SELECT MAX(RecID) FROM vcControl").toInt();
}

TfrmVWYN160 *TestVWYN160::openList()
{
    // Gives null both when nothing opened and when the window is of another class.
    return qobject_cast<TfrmVWYN160 *>(m_app->Open("VWYN160", "Control Settings"));
}

void TestVWYN160::ordinaryUserCannotOpenIt()
{
    // Has to come before Open, because init started the environment with the administrator's code.
    gLoginUser = crv::test::TestEnvironment::UserCode;
    ModalResponder modal;   // refused quietly: no dialog at all
    QVERIFY(!m_app->Open("VWYN160", "Control Settings"));
    // A null result alone would not show that no window was left behind, so the screen is looked
    // up as well.
    QVERIFY(!m_app->FindScreen("VWYN160"));
}

void TestVWYN160::opensOnTheFirstSuiteOfItsCombo()
{
    // ZETA goes in before ALPHA, so finding ALPHA in row 0 proves sorting by code and not by
    // insertion. The CORVANE row must stay out of the count: 2 rows, not 3.
    addRow("ACCOUNTS", "ZETA", "LAST");
    addRow("ACCOUNTS", "ALPHA", "FIRST");
    addRow("CORVANE", "CLOUDSVR", "cloud.example");
    TfrmVWYN160 *list = openList();
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QString("Corvane Control Settings"));
    QCOMPARE(list->ToolbarFlags(), QString("NNNNNNNNNN"));
    QVERIFY(!list->HandlesToolbarCommands());
    auto *combo = AppDriver::Find<crv::ui::LookupCombo>(list, "cmbSuite");
    QCOMPARE(combo->currentText(), QString("ACCOUNTS - Accounts Suite"));
    QCOMPARE(list->Suite(), QString("ACCOUNTS"));
    QCOMPARE(list->Grid()->rowCount(), 2);
    QCOMPARE(list->Grid()->displayText(0, "Code"), QString("ALPHA"));   // ordered by code

    // Choosing another suite shows its rows and leaves the program's current suite alone.
    choose(list, "cmbSuite", "CORVANE");
    QCOMPARE(list->Suite(), QString("CORVANE"));
    QCOMPARE(list->Grid()->rowCount(), 1);
    // RETAIL is neither the suite being left (CORVANE) nor the one being chosen (ACCOUNTS), so a
    // screen that wrote either into the global would be caught.
    gCurrentSuite = "RETAIL";
    combo->setCurrentIndex(0);
    // Qt sends activated for a user's choice and not for setCurrentIndex, so the signal is sent by
    // hand to stand for the user.
    emit combo->activated(0);
    QCOMPARE(gCurrentSuite, QString("RETAIL"));

    // No find panel: typing in the grid does not open one, Esc closes.
    list->Grid()->view()->setFocus();
    QTest::keyClick(list->Grid()->view(), Qt::Key_A);
    QVERIFY(!list->Grid()->isFindPanelVisible());
}

void TestVWYN160::addStoresUpperCodeInTheListsSuite()
{
    TfrmVWYN160 *list = openList();
    ModalResponder modal;
    QString focusAtStart;
    modal.expect("TfrmVWYN160A").then([&](QDialog *d) {
        // The focus sits on the inner edit, while the name belongs to the control around it, hence
        // the step to the parent.
        focusAtStart = d->focusWidget() ? d->focusWidget()->parentWidget()->objectName() : "";
        // Typed in lower case on purpose: the stored code is expected as CLOUDSVR.
        type(d, "edCode", "cloudsvr");
        type(d, "edDetails", "cloud.example.com");
        chooseDriver(d, "MSOLEDBSQL");
        type(d, "edDBUser", "cloudadmin");
        type(d, "edDBPswd", "S3cret");
        auto *azure = d->findChild<QAbstractButton *>("chkDBOnAzure");
        azure->setFocus();
        // Space toggles the focused check box; one press is expected to store Y.
        QTest::keyClick(azure, Qt::Key_Space);
        QTest::keyClick(d, Qt::Key_F10);
    });
    // The dialog opens and closes within this key press, so the steps above must already be
    // queued.
    QTest::keyClick(list->Grid()->view(), Qt::Key_Insert);
    QCOMPARE(modal.shown("TfrmVWYN160A").size(), 1);
    QCOMPARE(focusAtStart, QString("edCode"));
    // Added under the list's suite (ACCOUNTS, its first), not the program's (CORVANE).
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     "SELECT Suite, Code, Details, DBConnector, DBUser, DBPswd,"
                                     " DBOnAzure FROM vcControl ORDER BY RecID"),
             QString("ACCOUNTS|CLOUDSVR|cloud.example.com|MSOLEDBSQL|cloudadmin|S3cret|Y"));
    QCOMPARE(list->Grid()->rowCount(), 1);
}

void TestVWYN160::refusedEntries_data()
{
    // Each row gives the mode, an SQL assignment that spoils the stored row, the entries as
    // control=value, the expected text and the control expected with it.
    crv::test::AddRefusalColumns();
    const QStringList none;
    // A complete, valid entry. Each add case appends a second value for one field, such as
    // edCode=SMTP followed by a blank edCode, so that a single check has cause to refuse.
    const QStringList row = {"edCode=SMTP", "edDetails=mail", "cmbDBConnector=SQLOLEDB.1",
                             "edDBUser=sa"};
    QTest::newRow("blank code") << 1 << "" << (row + QStringList{"edCode=  "})
                                << "Enter the Control Code" << "edCode";
    QTest::newRow("blank details") << 1 << "" << (row + QStringList{"edDetails=  "})
                                   << "Enter the Details" << "edDetails";
    QTest::newRow("no driver") << 1 << "" << (row + QStringList{"cmbDBConnector="})
                               << "Select the Connection Driver" << "cmbDBConnector";
    QTest::newRow("blank user") << 1 << "" << (row + QStringList{"edDBUser= "})
                                << "Enter the Database User Log-in Code" << "edDBUser";
    // The change cases name just the faulty field, as the stored row supplies the rest. There is
    // no blank code among them because the code is read-only in this mode.
    QTest::newRow("change: blank details") << 2 << "" << QStringList{"edDetails= "}
                                           << "Enter the Details" << "edDetails";
    QTest::newRow("change: no driver") << 2 << "" << QStringList{"cmbDBConnector="}
                                       << "Select the Connection Driver" << "cmbDBConnector";
    QTest::newRow("change: blank user") << 2 << "" << QStringList{"edDBUser="}
                                        << "Enter the Database User Log-in Code" << "edDBUser";
    // Delete runs the same checks on the stored row (its fields are locked).
    QTest::newRow("delete: stored without a code")
        << 3 << "Code = ''" << none << "Enter the Control Code" << "dxSave";
    // A stored space, not an empty string, so the check has to treat blanks as missing here too.
    QTest::newRow("delete: stored without details")
        << 3 << "Details = ' '" << none << "Enter the Details" << "dxSave";
    QTest::newRow("delete: stored without a driver")
        << 3 << "DBConnector = ''" << none << "Select the Connection Driver" << "dxSave";
    QTest::newRow("delete: stored without a user")
        << 3 << "DBUser = ''" << none << "Enter the Database User Log-in Code" << "dxSave";
}

// The checks of the control window, each refusing with its text, as an error, on its field;
// nothing is written.
void TestVWYN160::refusedEntries()
{
    // The target gets a neighbour in its own suite and a twin with the same code in another. A
    // write that matched on suite alone or on code alone would reach one of them.
    addRow("ACCOUNTS", "CLOUDSVR", "cloud");
    const int id = addRow("ACCOUNTS", "SMTP", "mail");
    addRow("CORVANE", "SMTP", "mail");
    TfrmVWYN160 *list = openList();
    // The mode and expected text are not passed here; they belong to the current data row. Faults
    // come back as a list, so one run can report several.
    const QStringList faults = crv::test::RunRefusal(list, "TfrmVWYN160A", "vcControl", id);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN160::twoRowsWithTheSameCode()
{
    addRow("ACCOUNTS", "SMTP", "mail one");
    TfrmVWYN160 *list = openList();
    // The record id is 0 because an add has no stored row yet. A dialog no longer open means the
    // save was accepted, so a code may repeat within a suite.
    QVERIFY(!TryInMode(list, "TfrmVWYN160A", 1, 0, [](QDialog *d) {
                 type(d, "edCode", "SMTP");
                 type(d, "edDetails", "mail two");
                 chooseDriver(d, "SQLOLEDB.1");
                 type(d, "edDBUser", "sa");   // an empty password is allowed
             }).stillOpen);
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcControl WHERE Code = 'SMTP'").toInt(), 2);
    QCOMPARE(list->Grid()->rowCount(), 2);
}

void TestVWYN160::changeNeverTouchesCodeOrSuite()
{
    // AAA sorts ahead of the target, so the target is not the row a freshly loaded list would show
    // first.
    addRow("ACCOUNTS", "AAA", "first");
    const int id = addRow("ACCOUNTS", "CLOUDSVR", "old.host", "MSOLEDBSQL");
    // addRow stores N, so the flag is set to Y to show that the dialog loads it and a save keeps
    // it.
    m_env->exec(QString("UPDATE vcControl SET DBOnAzure = 'Y' WHERE RecID = %1").arg(id));
    TfrmVWYN160 *list = openList();
    list->Grid()->locate("RecID", id);
    ModalResponder modal;
    QString shown;
    bool codeReadOnly = false;
    QString codeColour;
    QString focused;
    modal.expect("TfrmVWYN160A").then([&](QDialog *d) {
        shown = edit(d, "edCode")->text() + "|" + edit(d, "edDetails")->text() + "|"
                + d->findChild<crv::ui::LookupCombo *>("cmbDBConnector")->currentCode() + "|"
                + (d->findChild<QAbstractButton *>("chkDBOnAzure")->isChecked() ? "Y" : "N");
        codeReadOnly = edit(d, "edCode")->isReadOnly();
        codeColour = d->findChild<crv::ui::LabeledEdit *>("edCode")->color().name();
        focused = d->focusWidget() ? d->focusWidget()->parentWidget()->objectName() : "";
        // Even a code forced into the read-only edit is not written.
        edit(d, "edCode")->setText("HACKED");
        type(d, "edDetails", "new.host");
        QTest::keyClick(d, Qt::Key_F10);
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Return);
    QCOMPARE(shown, QString("CLOUDSVR|old.host|MSOLEDBSQL|Y"));
    QVERIFY(codeReadOnly);
    // Windows keeps blue in the high byte: 15137535 is hex E6FAFF, so blue is E6, green FA and red
    // FF, which Qt writes as #fffae6.
    QCOMPARE(codeColour, QString("#fffae6"));   // Windows colour 15137535
    QCOMPARE(focused, QString("edDetails"));
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     QString("SELECT Suite, Code, Details, DBOnAzure"
                                             " FROM vcControl WHERE RecID = %1").arg(id)),
             QString("ACCOUNTS|CLOUDSVR|new.host|Y"));
    // After the save the list must still stand on the changed row and not fall back to AAA.
    QCOMPARE(list->Grid()->focusedValue("RecID").toInt(), id);
}

void TestVWYN160::demoRowsSaveUnchanged()
{
    // The demo set-up's control rows, as crvWYN-demo writes them: each must pass the screen's
    // own validation when saved unchanged.
    QString error;
    const QString script = crv::sql::readTextFile(":/demo/common.sql", &error);
    QVERIFY2(!script.isEmpty(), qPrintable(error));
    QList<int> ids;
    for (QString line : script.split('\n')) {
        // Lines are picked by their start and run one by one, so each of these inserts must fit on
        // a single line of the script.
        if (!line.startsWith("INSERT INTO vcControl"))
            continue;
        // The placeholders stand for whole SQL literals, so the replacements bring their own
        // quotes.
        line.replace("{{SERVER}}", "N'sqlite:.'");
        line.replace("{{DBUSER}}", "N'corvane'");
        line.replace("{{DBPASSWORD}}", "N'Generated1'");
        QVERIFY2(m_env->exec(line), qPrintable(line));
        ids << m_env->scalar("SELECT MAX(RecID) FROM vcControl").toInt();
    }
    // Without this, a script with no matching lines would skip the loop below and pass.
    QVERIFY(ids.size() >= 2);
    TfrmVWYN160 *list = openList();
    // The list opens on ACCOUNTS, so the suite of the demo rows has to be chosen before they can
    // be found.
    choose(list, "cmbSuite", "CORVANE");
    for (int id : std::as_const(ids)) {
        const QString code =
            m_env->scalar(QString("SELECT Code FROM vcControl WHERE RecID = %1").arg(id))
                .toString();
        int opened = 0;
        const SaveAttempt attempt = TryInMode(list, "TfrmVWYN160A", 2, id,
                                              [&](QDialog *) { ++opened; });
        // A dialog that never opened would also count as not still open and look like a good save,
        // so the callback is counted.
        QCOMPARE(opened, 1);
        const QString refusal = attempt.stillOpen ? attempt.status : QString();
        QVERIFY2(refusal.isEmpty(), qPrintable(code + ": " + refusal));
    }
}

void TestVWYN160::deleteMode()
{
    addRow("ACCOUNTS", "CLOUDSVR", "cloud");
    const int id = addRow("ACCOUNTS", "SMTP", "mail");
    addRow("CORVANE", "SMTP", "mail");
    // Queries the table anew on each call, so the same lambda serves before and after the delete.
    const auto rows = [] {
        return crv::test::SelectedRows(&cData.CorvaneCommon,
                                       "SELECT Suite, Code FROM vcControl ORDER BY RecID");
    };
    TfrmVWYN160 *list = openList();
    list->Grid()->locate("RecID", id);
    ModalResponder modal;
    QString view;
    // First pass: Esc must leave all three rows in place. The second pass presses F10, which
    // deletes.
    modal.expect("TfrmVWYN160A").then([&](QDialog *d) {
        view = ModeView(d);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Delete);
    QCOMPARE(view, QString(DeleteModeView));
    QCOMPARE(rows(), QString("ACCOUNTS|CLOUDSVR\nACCOUNTS|SMTP\nCORVANE|SMTP"));

    modal.expect("TfrmVWYN160A").then([&](QDialog *d) { QTest::keyClick(d, Qt::Key_F10); });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Delete);
    // The row chosen went; the other of its suite and its twin in another suite stay.
    QCOMPARE(rows(), QString("ACCOUNTS|CLOUDSVR\nCORVANE|SMTP"));
    QCOMPARE(list->Grid()->rowCount(), 1);
}

// Esc while the driver list is open closes the list; the window and what was typed stay.
void TestVWYN160::escInTheOpenDriverListClosesTheListOnly()
{
    const int id = addRow("ACCOUNTS", "SMTP", "mail");
    TfrmVWYN160 *list = openList();
    bool stayed = false;
    OpenInMode(list, "TfrmVWYN160A", 2, id, [&](QDialog *d) {
        type(d, "edDetails", "mail server");
        stayed = crv::test::EscClosesTheListOnly(d, "cmbDBConnector");
        // Both branches leave the window closed, as the call that opened it waits for that. F10
        // also saves, so the table can prove the typed text survived; if Esc already closed the
        // window, no key is sent.
        if (stayed)
            QTest::keyClick(d, Qt::Key_F10);
        else if (d->isVisible())
            QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(stayed);
    QCOMPARE(m_env->scalar(QString("SELECT Details FROM vcControl WHERE RecID = %1").arg(id))
                 .toString(), QString("mail server"));
}

void TestVWYN160::passwordIsMaskedAndKeptOutOfTheErrorFile()
{
    // The trigger makes SQLite refuse each insert into the table, which forces the error path
    // without touching the screen.
    QSqlQuery trigger(cData.CorvaneCommon.db());
    QVERIFY2(trigger.exec("CREATE TRIGGER trgNoControl BEFORE INSERT ON vcControl "
                          "BEGIN SELECT RAISE(ABORT, 'control rows locked'); END"),
             qPrintable(trigger.lastError().text()));
    TfrmVWYN160 *list = openList();
    // No echo mode has the value -1, so the comparison fails if the dialog never opened.
    int echo = -1;
    OpenInMode(list, "TfrmVWYN160A", 1, 0, [&](QDialog *d) {
        echo = edit(d, "edDBPswd")->echoMode();
        type(d, "edCode", "SMTP");
        type(d, "edDetails", "mail");
        chooseDriver(d, "SQLOLEDB.1");
        type(d, "edDBUser", "sa");
        // The apostrophe is doubled inside an SQL literal, which tests that masking does not stop
        // at the first quote.
        type(d, "edDBPswd", "Very'Secret9");
        {
            ModalResponder modal;   // the error the refused write shows
            modal.expect("Error").saying("SQL Error\ncontrol rows locked").accept();
            QTest::keyClick(d, Qt::Key_F10);
        }
        // The refused write leaves the dialog open, so it has to be closed for OpenInMode to
        // return.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(echo, int(QLineEdit::Password));
    QFile dump(gExePath + "CMNSQLError.TXT");
    QVERIFY(dump.open(QIODevice::ReadOnly));
    const QByteArray text = dump.readAll();
    // Shows that the statement did reach the file; otherwise a missing password would prove
    // nothing.
    QVERIFY(text.contains("INSERT INTO vcControl"));
    // Looks for the part after the apostrophe, which reads the same whether or not the quote was
    // doubled.
    QVERIFY2(!text.contains("Secret9"), text.constData());
}

void TestVWYN160::hostileInput_data()
{
    // Each row pairs an edit of the dialog with the column it is stored in.
    QTest::addColumn<QString>("editName");
    QTest::addColumn<QString>("column");
    QTest::newRow("details") << "edDetails" << "Details";
    QTest::newRow("user") << "edDBUser" << "DBUser";
    QTest::newRow("password") << "edDBPswd" << "DBPswd";
}

void TestVWYN160::hostileInput()
{
    QFETCH(QString, editName);
    QFETCH(QString, column);
    // AAA and ZZZ sort on either side of the target and CORVANE holds its twin, so a statement
    // that spills over has other rows to hit.
    addRow("ACCOUNTS", "AAA", "before");
    const int id = addRow("ACCOUNTS", "SMTP", "mail");
    addRow("ACCOUNTS", "ZZZ", "after");
    addRow("CORVANE", "SMTP", "mail");
    TfrmVWYN160 *list = openList();
    // The limit of 50 is the same for the three fields, so it is set here and not in the data
    // rows.
    const QStringList faults = RunHostileInput(list, "TfrmVWYN160A",
                                               {.db = &cData.CorvaneCommon,
                                                .table = "vcControl",
                                                .column = column,
                                                .recId = id,
                                                .editName = editName,
                                                .maxLength = 50});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN160::roundTrip()
{
    // A neighbour in the same suite and a twin in another stand beside the row under test.
    addRow("ACCOUNTS", "AAA", "before");
    const int id = addRow("ACCOUNTS", "SMTP", "mail");
    addRow("CORVANE", "SMTP", "mail");
    TfrmVWYN160 *list = openList();
    QVERIFY(list);
    crv::test::RoundTripTarget target;
    target.table = "vcControl";
    target.recId = id;
    const QStringList faults = RunRoundTrip(list, "TfrmVWYN160A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN160::screenshots()
{
    // Pictures of the windows as a user sees them, for review: set CRV_SCREENSHOTS to a folder.
    const QString folder = ScreenshotFolder();
    // QSKIP leaves the test at once and reports it as skipped, before any row is added.
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    const int id = addRow("ACCOUNTS", "CLOUDSVR", "cloud.example.com");
    addRow("ACCOUNTS", "SMTP", "mail.example.com");
    TfrmVWYN160 *list = openList();
    QVERIFY(SaveScreenshot(list->Frame(), folder, "VWYN160.png"));
    // Opened in change mode so that the picture shows filled fields; Esc then leaves without
    // saving.
    OpenInMode(list, "TfrmVWYN160A", 2, id, [&](QDialog *d) {
        QVERIFY(SaveScreenshot(d, folder, "VWYN160A.png"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
}

// Supplies main with a QApplication. The moc include after it is needed because the Q_OBJECT class
// is declared in a source file and not in a header.
QTEST_MAIN(TestVWYN160)
#include "tst_vwyn160.moc"
