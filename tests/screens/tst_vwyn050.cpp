// The access-code, parameter-control, program-version, launcher-menu and suite screens driven
// as a user drives them.

#include "support/AppDriver.h"
#include "support/HostileInput.h"
#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "app/ScreenRegistry.h"
#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FixedCombo.h"
#include "platform/ui/LookupCombo.h"
#include "screens/masters/vwyn050.h"
#include "screens/masters/vwyn060.h"
#include "screens/masters/vwyn070.h"
#include "screens/masters/vwyn080.h"
#include "screens/masters/vwyn100.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using crv::test::AppDriver;
using crv::test::ModalResponder;
using crv::test::ShownDialog;

// Drives five maintenance lists and their entry windows through their real widgets, then checks
// the table rows, status texts, clipboard and exported files that result. init() starts an
// environment with the suites CORVANE and RETAIL before each test and cleanup() stops it, so a
// test can count on exact row totals. A test writes its rows with plain SQL, opens a list by its
// code and works the entry window in a callback that runs while the window is up. The window mode
// is a number throughout: 1 adds, 2 changes and 3 deletes the row whose RecID follows it. The
// data-driven tests mostly share openOnOneRowEach(), which gives each of these lists a row that
// passes its window's checks, so a refusal comes from the one field a test spoils.
class TestVWYN050 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    // The tests ask for lists by code, so the registry is filled once, before the first init().
    void initTestCase() { RegisterAllScreens(); }
    void init();
    // Qt Test calls this after each test function and after each data row, even when a check
    // failed, so the next init() starts anew.
    void cleanup() { Stop(); }

    void accessCounterProposesAndMovesOn();
    void accessCounterUpdateFailureRollsBack();
    void accessDevCommentAndEmptyExport();
    void parametersNeedALoadedLevel();
    void parameterCounterAndComboHelpers();
    void parameterSavesOnceOnF10InTheDefault();
    void parameterExportKeepsMultiLineMemos();
    void parameterListEnterFocusAndSuiteGroup();
    void parameterWindowFitsASmallScreen();
    void exportErrorsNameTheirRoutine_data();
    void exportErrorsNameTheirRoutine();
    void versionPartsAndStamps();
    void menuEntriesKeepTheirDatabaseAndIndex();
    void suitesAreFolderNames();
    void menuEntryOfAnotherModuleIsNotRewritten_data();
    void menuEntryOfAnotherModuleIsNotRewritten();
    void versionsOfAnotherFormStayAndCanBeDeleted();
    void versionPartBounds_data();
    void versionPartBounds();
    void suiteCodeStartsEmptyOnAdd();
    void hostileInput_data();
    void hostileInput();
    void refusedEntries_data();
    void refusedEntries();
    void menuDeleteSkipsTheChecks();
    void escInAnOpenListClosesTheListOnly_data();
    void escInAnOpenListClosesTheListOnly();
    void lowestNumbersAccepted_data();
    void lowestNumbersAccepted();
    void roundTrip_data();
    void roundTrip();
    void screenshots();

private:
    // The code must name a list screen: the cast gives null for any other kind of window, and the
    // tests use the result directly.
    TListScreen *open(const QString &code)
    {
        return qobject_cast<TListScreen *>(m_app->Open(code, code));
    }
    // The module goes into CORVANE, the suite the tests start in. The two numbers are the last
    // ones given out, so the entry window proposes the next: 0 leads to 1, and 14 leads to 15.
    void addModule(const QString &code, int accessNo, int paramNo)
    {
        // Each arg() call fills the lowest marker still left, so the order of the three calls
        // matters. The code goes in twice: STK gives the module code STK and the name "MODULE
        // STK". It is pasted in as text, so it must hold no quote.
        m_env->exec(QString("INSERT INTO vcModules (Suite, ModCode, ModName, MonthEnd, Display,"
                            " Swop, AccessNo, ParamNo, EXEName, TimeOut, ProcessGL) VALUES"
                            " ('CORVANE', '%1', 'MODULE %1', 'N', 'Y', 'N', %2, %3, '', 30,"
                            " 'N')").arg(code).arg(accessNo).arg(paramNo));
    }
    // The column name is pasted in because SQL cannot bind a name. The row is found by module code
    // alone, so a test that reads a counter must not store the same code in two suites.
    int counter(const QString &column, const QString &code)
    {
        return m_env->scalar(QString("SELECT %1 FROM vcModules WHERE ModCode = '%2'")
                                 .arg(column, code)).toInt();
    }
    // Works the three controls in the order a user must: level, module, extract. With no module
    // given the combo is left alone, which is how a test gets the refusal of a module level
    // without a module.
    void loadLevel(TfrmVWYN060 *list, const char *radio, const QString &module = QString())
    {
        // The level comes first because the module combo is disabled when the list opens and is
        // enabled by the Module and User buttons.
        list->findChild<QRadioButton *>(radio)->click();
        if (!module.isEmpty())
            choose(list, "cmbModules", module);
        // Picking a level loads nothing by itself; Extracted() turns true here, and only then does
        // Add open a window.
        list->btnExtractClick();
    }
    /// One row in each table of these screens, and the list opened on it (a parameter list
    /// loaded on the company level).
    TListScreen *openOnOneRowEach(const QString &list)
    {
    // Both modules are needed: the menu entry below belongs to STK, while the access code belongs
    // to GL and the refusal rows choose GL for a new menu entry.
    addModule("STK", 3, 3);
    addModule("GL", 3, 3);
    // These names fill the database combo of the menu window, which the Esc test has to drop down.
    m_env->exec("INSERT INTO vcSettings (DisplaySeq, DisplayName) VALUES (1, 'One'), (2, 'Two')");
    // The row sits under GL and not STK because the tests take the focused row straight after
    // opening, so it has to be in the module the access list starts on.
    m_env->exec("INSERT INTO vcSysAccess (Suite, ModCode, SortKey, AccessNo, AccessName,"
                " DefaultOptions) VALUES ('CORVANE', 'GL', 'A', 1, 'Name', 'Y')");
    // Type C with a blank module is what the company level loads. Field type E with Run SQL N
    // needs no SQL text, so the empty SQL columns do not get the row refused.
    m_env->exec("INSERT INTO vcSysParmControl (Suite, ParmType, ModCode, DispSeq, ParmNo,"
                " ParmName, DefaultValue, FieldType, RunSQL, SQLString, SQLClause, SQLOrderBy,"
                " SQLAltString) VALUES ('CORVANE', 'C', '', '1', 3, 'Name', 'N', 'E', 'N', '',"
                " '', '', '')");
    m_env->exec("INSERT INTO vcVersions (Suite, PgmName, Description, Version, LastUpd,"
                " LastPCName) VALUES ('CORVANE', 'POS', 'Tills', '01.02.03', '', '')");
    // STK is a module of the current suite and 2 is a valid picture, so a change of this entry is
    // refused only for what a test types into it.
    m_env->exec("INSERT INTO vcMainMenu (DispSeq, MenuCode, MenuTitle, PgmName, ImageIndex,"
                " DisplayName, DefDBName) VALUES (1, 'STK', 'Stock', 'STK.EXE', 2, 'Stock', '')");
    // The list is opened after the inserts because it reads its rows on opening; a row added later
    // needs BuildGrid() before it is listed.
    TListScreen *screen = open(list);
    // The cast is null for the other four lists, which show their rows without a level being
    // loaded.
    if (auto *parms = qobject_cast<TfrmVWYN060 *>(screen))
        loadLevel(parms, "rbCompany");
        return screen;
    }
    // Callbacks receive a plain QDialog, so the entry window is cast back to reach its status
    // line. It must be a TMaintScreen, as the cast is not checked.
    static QString StatusText(QDialog *d)
    {
        return qobject_cast<TMaintScreen *>(d)->StatusText();
    }
    // Each suite has its own folder: RETAIL with vcSysAccess.TXT gives
    // Corvane/DBMods/DBResources/RETAIL/vcSysAccess.TXT under the drive root.
    QString resourceFile(const QString &suite, const QString &file) const
    {
        return m_env->driveRoot() + "/Corvane/DBMods/DBResources/" + suite + "/" + file;
    }
};

// Runs before each test function and each data row. RETAIL has no modules of its own until a test
// adds one, which the tests of an empty export and an empty module combo rely on.
void TestVWYN050::init()
{
    // A check that fails in init() makes Qt Test skip the test body, so nothing runs on a
    // half-started environment.
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite"),
                               SuiteRow("RETAIL", "Retail Suite")}),
             qPrintable(StartError()));
    ShowMainWindow();
}

// The module's counter holds the highest number given out. The window proposes one more, and a
// save raises the counter to the number saved but does not lower it: 0 proposes 1, 7 proposes 8,
// typing 25 moves it to 25, and typing 3 leaves it at 25.
void TestVWYN050::accessCounterProposesAndMovesOn()
{
    addModule("STK", 0, 0);
    TListScreen *list = open("VWYN050");
    QString proposed;
    QString heading;
    // TryInMode makes the save itself once the callback has filled the window, and stillOpen is
    // false when the save was accepted. OpenInMode leaves saving or Escape to the callback.
    QVERIFY(!TryInMode(list, "TfrmVWYN050A", 1, 0, [&](QDialog *d) {
                 proposed = edit(d, "edAccessNo")->text();
                 heading = d->findChild<QLabel *>("lblModule")->text();
                 QCOMPARE(edit(d, "edDefaultValue")->text(), QString("Y"));
                 type(d, "edSortKey", "a1");
                 type(d, "edAccessName", "Price override");
                 // The window opened with Y; emptied, the field is stored as N and not as a blank.
                 type(d, "edDefaultValue", "");
             }).stillOpen);
    QCOMPARE(proposed, QString("1"));
    QCOMPARE(heading, QString("STK - MODULE STK  - [CORVANE]"));
    QCOMPARE(counter("AccessNo", "STK"), 1);
    QCOMPARE(m_env->scalar("SELECT DefaultOptions FROM vcSysAccess").toString(), QString("N"));
    // The key typed as a1 is stored in capitals, and the list has moved its focus to the new row.
    QCOMPARE(list->Grid()->focusedValue("SortKey").toString(), QString("A1"));

    // The counter is moved behind the open list, so the proposal of 8 shows that the window reads
    // it afresh from the table each time it opens.
    m_env->exec("UPDATE vcModules SET AccessNo = 7");
    // Returns true when the save was accepted, and leaves the number the window first showed in
    // proposed.
    const auto add = [&](const QString &sortKey, const QString &number, const QString &name) {
        return !TryInMode(list, "TfrmVWYN050A", 1, 0, [&](QDialog *d) {
                    proposed = edit(d, "edAccessNo")->text();
                    type(d, "edSortKey", sortKey);
                    type(d, "edAccessNo", number);
                    type(d, "edAccessName", name);
                }).stillOpen;
    };
    QVERIFY(add("B", "25", "Typed over"));
    QCOMPARE(proposed, QString("8"));
    // The typed 25 is above the counter of 7, so the counter jumps to it instead of going up by
    // one.
    QCOMPARE(counter("AccessNo", "STK"), 25);
    // A lower number typed keeps the counter.
    QVERIFY(add("C", "3", "Lower"));
    QCOMPARE(proposed, QString("26"));
    QCOMPARE(counter("AccessNo", "STK"), 25);
    // All three saves stored a row, under the numbers 1, 25 and 3.
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysAccess").toInt(), 3);
}

// The access row and the module's counter belong to one transaction. When the counter cannot be
// moved the new row must go too, or its number would be proposed a second time.
void TestVWYN050::accessCounterUpdateFailureRollsBack()
{
    addModule("STK", 4, 0);
    QSqlQuery trigger(cData.CorvaneCommon.db());
    // SQLite's RAISE(ABORT) undoes only the failing statement and leaves the transaction open. A
    // row inserted before it therefore disappears only if the save itself rolls back.
    QVERIFY2(trigger.exec("CREATE TRIGGER trgNoCounter BEFORE UPDATE ON vcModules "
                          "BEGIN SELECT RAISE(ABORT, 'counter locked'); END"),
             qPrintable(trigger.lastError().text()));
    TListScreen *list = open("VWYN050");
    bool stillOpen = false;
    // The proposed number is left as it stands. It is 5, above the counter of 4, so the save has
    // to update vcModules and meets the trigger.
    OpenInMode(list, "TfrmVWYN050A", 1, 0, [&](QDialog *d) {
        type(d, "edSortKey", "A");
        type(d, "edAccessName", "Blocked");
        {
            // The responder must exist before F10, because the key click does not return until the
            // error box has been answered. The braces end it before Escape is pressed.
            ModalResponder modal;   // the error the refused counter update shows
            modal.expect("Error").saying("SQL Error\ncounter locked").accept();
            QTest::keyClick(d, Qt::Key_F10);
        }
        // Read between the failed save and Escape, after which the window would be closed whatever
        // the save had done.
        stillOpen = d->isVisible();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(stillOpen);
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysAccess").toInt(), 0);
    QCOMPARE(counter("AccessNo", "STK"), 4);
}

// Covers two side functions of the access list: Ctrl+A copies a tag for the focused access code to
// the clipboard, and F5 exports even when the suite has nothing to write.
void TestVWYN050::accessDevCommentAndEmptyExport()
{
    addModule("STK", 12, 0);
    m_env->exec("INSERT INTO vcSysAccess (Suite, ModCode, SortKey, AccessNo, AccessName,"
                " DefaultOptions) VALUES ('CORVANE', 'STK', 'A', 12, 'Price override', 'Y')");
    TListScreen *list = open("VWYN050");
    list->Grid()->view()->setFocus();
    // The tag is made of module code, number and name: STK, 12 and "Price override" give the text
    // below, with a blank before the closing brace. The row count checked after it shows that the
    // key added nothing to the list.
    QTest::keyClick(list->Grid()->view(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             QString("{UserAccess: STK[12] : Price override }"));
    QCOMPARE(list->Grid()->rowCount(), 1);

    // The suite is switched before the second list is opened, so that list works on RETAIL, which
    // has no access codes.
    gCurrentSuite = "RETAIL";
    TListScreen *retail = open("VWYN050");
    QDir().mkpath(m_env->driveRoot() + "/Corvane/DBMods/DBResources");
    // The question blocks the key click, so its answer has to be prepared before F5 is sent.
    ModalResponder modal;
    modal.expect("TfrmCMN004").saying("Export to CSV File ?").click("btnYes");
    QTest::keyClick(retail->Grid()->view(), Qt::Key_F5);
    // Existence is checked on its own because QFile::size() also returns 0 for a file that is not
    // there, so the size alone would prove nothing.
    QVERIFY(QFile::exists(resourceFile("RETAIL", "vcSysAccess.TXT")));
    QCOMPARE(QFile(resourceFile("RETAIL", "vcSysAccess.TXT")).size(), 0);
    QCOMPARE(retail->StatusText(), QString("Export to CSV File Complete"));
}

// A parameter level has to be extracted before entries can be added, and the company level belongs
// to no module. It has no counter to draw on, so the window proposes 0, which its own check
// refuses until the user types a number.
void TestVWYN050::parametersNeedALoadedLevel()
{
    // The counter of 14 must have no effect at company level: a proposal of 15 there would mean
    // that it had been taken from this module.
    addModule("STK", 0, 14);
    auto *list = qobject_cast<TfrmVWYN060 *>(open("VWYN060"));
    {
        ModalResponder modal;   // nothing opens before a level is loaded
        list->dxAddClick();
        QCOMPARE(modal.shown().size(), 0);
    }
    QVERIFY(!AppDriver::Find<QComboBox>(list, "cmbModules")->isEnabled());
    // No module is chosen here, so the extract is refused with a status text and the list stays
    // unloaded.
    loadLevel(list, "rbModule");
    QCOMPARE(list->StatusText(), QString("Please Select a Module Code"));
    QVERIFY(!list->Extracted());
    loadLevel(list, "rbCompany");
    QVERIFY(list->Extracted());
    QString proposed;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN060A", 1, 0, [&](QDialog *d) {
        proposed = edit(d, "edParmNo")->text();
        QCOMPARE(edit(d, "edParmType")->text(), QString("Company Parameters"));
        // The other required fields are filled, so the untouched number 0 is the one thing left to
        // refuse.
        type(d, "edDispSeq", "1");
        type(d, "edParmName", "Company name");
        choose(d, "cmbFieldType", "E");
    });
    QCOMPARE(attempt.status, QString("Please Enter the Parameter Number"));
    QCOMPARE(proposed, QString("0"));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysParmControl").toInt(), 0);
}

// At module level the number comes from the module's ParamNo, here 14, so 15 is proposed and
// becomes the new counter. The rest follows the helper controls, which come and go with the field
// type and the Run SQL choice.
void TestVWYN050::parameterCounterAndComboHelpers()
{
    addModule("STK", 0, 14);
    auto *list = qobject_cast<TfrmVWYN060 *>(open("VWYN060"));
    loadLevel(list, "rbModule", "STK");
    QString proposed;
    QStringList testItems;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN060A", 1, 0, [&](QDialog *d) {
        proposed = edit(d, "edParmNo")->text();
        type(d, "edDispSeq", "A");
        type(d, "edParmName", "Allow returns");
        auto *yesNo = d->findChild<QPushButton *>("btnComboYesNo");
        // The Yes/No helper is of use only for a combo box parameter, so it stays hidden until
        // field type C is chosen.
        QVERIFY(!yesNo->isVisible());
        choose(d, "cmbFieldType", "C");
        QVERIFY(yesNo->isVisible());
        yesNo->click();
        QCOMPARE(edit(d, "edDefaultValue")->text(), QString("N"));
        // The values are stored as one text: the number of items, then each item, with a "#" after
        // every part. Two items give 2#Y - YES#N - NO#.
        QCOMPARE(d->findChild<QPlainTextEdit *>("memSQLString")->toPlainText(),
                 QString("2#Y - YES#N - NO#"));
        // Run SQL "Y" shows the notes, "N" the test combo again.
        choose(d, "cmbRunSQL", "Y");
        QVERIFY(d->findChild<QPlainTextEdit *>("memSQLNotes")->isVisible());
        QVERIFY(!d->findChild<QComboBox *>("cmbTest")->isVisible());
        choose(d, "cmbRunSQL", "N");
        QVERIFY(!d->findChild<QPlainTextEdit *>("memSQLNotes")->isVisible());
        // Loading takes the stored text apart into the test combo. The leading 2 is the count and
        // not an item, so exactly two entries are expected.
        d->findChild<QPushButton *>("btncmbLoad")->click();
        auto *test = d->findChild<QComboBox *>("cmbTest");
        for (int i = 0; i < test->count(); ++i)
            testItems << test->itemText(i);
        // A text that does not start with a count gives a message, not a crash.
        d->findChild<QPlainTextEdit *>("memSQLString")->setPlainText("x#a#");
        d->findChild<QPushButton *>("btncmbLoad")->click();
        QVERIFY(!StatusText(d).isEmpty());
        // The well-formed text is put back because TryInMode saves what the window holds when this
        // callback ends.
        d->findChild<QPlainTextEdit *>("memSQLString")->setPlainText("2#Y - YES#N - NO#");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(proposed, QString("15"));
    QCOMPARE(testItems, QStringList({"Y - YES", "N - NO"}));
    QCOMPARE(counter("ParamNo", "STK"), 15);
    // SelectedRows joins the columns of a row with "|". M is the type stored for the module level,
    // as C is for the company level.
    QCOMPARE(SelectedRows("SELECT ParmType, ModCode, ParmNo, FieldType, RunSQL"
                          " FROM vcSysParmControl ORDER BY RecID"),
             QString("M|STK|15|C|N"));
}

// Leaving the default value field saves the entry, and so does F10. Pressed inside that field, F10
// could set off both, so the count of one row guards against a double insert.
void TestVWYN050::parameterSavesOnceOnF10InTheDefault()
{
    addModule("STK", 0, 0);
    auto *list = qobject_cast<TfrmVWYN060 *>(open("VWYN060"));
    loadLevel(list, "rbBranch");
    OpenInMode(list, "TfrmVWYN060A", 1, 0, [](QDialog *d) {
        type(d, "edDispSeq", "1");
        type(d, "edParmNo", "7");
        type(d, "edParmName", "Branch name");
        choose(d, "cmbFieldType", "E");
        QLineEdit *def = edit(d, "edDefaultValue");
        // The focus has to be in the field first, since it is leaving this field that triggers the
        // other save.
        def->setFocus();
        type(d, "edDefaultValue", "X");
        // The key goes to the field and not to the window, which is where it lands when a user
        // presses it while typing the default.
        QTest::keyClick(def, Qt::Key_F10);
    });
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysParmControl").toInt(), 1);
    // Tab out of the default value saves a valid entry.
    OpenInMode(list, "TfrmVWYN060A", 1, 0, [](QDialog *d) {
        type(d, "edDispSeq", "2");
        type(d, "edParmNo", "8");
        type(d, "edParmName", "Second");
        choose(d, "cmbFieldType", "N");
        QLineEdit *def = edit(d, "edDefaultValue");
        def->setFocus();
        // No F10 follows: Tab alone has to store the row and close the window.
        QTest::keyClick(def, Qt::Key_Tab);
    });
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysParmControl").toInt(), 2);
    // After the save the list stands on the row just added and not on the first one.
    QCOMPARE(list->Grid()->focusedValue("DispSeq").toString(), QString("2"));
}

void TestVWYN050::parameterExportKeepsMultiLineMemos()
{
    // A parameter's SQL text is typed over several lines: its line breaks go to the file as
    // they are, and the row ends with its closing "|".
    m_env->exec("INSERT INTO vcSysParmControl (Suite, ParmType, ModCode, DispSeq, ParmNo,"
                " ParmName, DefaultValue, FieldType, RunSQL, SQLString, SQLClause, SQLOrderBy,"
                " SQLAltString) VALUES ('CORVANE', 'C', '', '1', 3, 'Name', 'N', 'E', 'Y',"
                " 'SELECT Code' || char(13) || char(10) || 'FROM Tbl', '', '', '')");
    // No level is loaded here: unlike Add, the export works straight from the opened list.
    TListScreen *list = open("VWYN060");
    QDir().mkpath(m_env->driveRoot() + "/Corvane/DBMods/DBResources");
    // The empty module code shows as two bars side by side. The line break inside the SQL text is
    // the same CR LF pair that ends the row, so a reader cannot split the file by lines alone.
    const QByteArray written("CORVANE|C||1|3|Name|N|E|Y|SELECT Code\r\nFROM Tbl||\r\n");
    {
        ModalResponder modal;
        modal.expect("TfrmCMN004").click("btnYes");
        QTest::keyClick(list->Grid()->view(), Qt::Key_F5);
    }
    QCOMPARE(list->StatusText(), QString("Export to CSV File Complete"));
    QFile file(resourceFile("CORVANE", "vcSysParmControl.TXT"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is opened without the text flag, so Qt does not turn CR LF into LF and the
    // comparison covers every byte.
    QCOMPARE(file.readAll(), written);
    // Closed so that the second export can work on the same path, and because open() fails on a
    // QFile that is still open.
    file.close();

    // A "|" inside would split a field for the suite's programs: the file is not written,
    // the earlier one stays, and the row is named.
    m_env->exec("UPDATE vcSysParmControl SET SQLClause = 'AND A | B = 1'");
    // Two windows come up in turn this time: the question, and then the refusal, which names the
    // row by its key columns and the column at fault.
    ModalResponder modal;
    modal.expect("TfrmCMN004").saying("Export to CSV File ?").click("btnYes");
    modal.expect("TfrmCMN001")
        .saying("vcSysParmControl not written: the row Suite=CORVANE, ParmType=C, ModCode=,"
                " DispSeq=1 holds a \"|\" in column SQLClause, which would break its line")
        .accept();
    QTest::keyClick(list->Grid()->view(), Qt::Key_F5);
    QCOMPARE(modal.shown("TfrmCMN001").size(), 1);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The same bytes as before show that the refused export neither emptied nor partly rewrote the
    // earlier file.
    QCOMPARE(file.readAll(), written);
}

void TestVWYN050::parameterListEnterFocusAndSuiteGroup()
{
    addModule("STK", 0, 0);
    addModule("POS", 0, 0);
    m_env->exec("INSERT INTO vcSysParmControl (Suite, ParmType, ModCode, DispSeq, ParmNo,"
                " ParmName, DefaultValue, FieldType, RunSQL, SQLString, SQLClause, SQLOrderBy,"
                " SQLAltString) VALUES ('CORVANE', 'C', '', '1', 3, 'Name', 'N', 'E', 'N', '',"
                " '', '', '')");
    auto *list = qobject_cast<TfrmVWYN060 *>(open("VWYN060"));
    // The suite combo has its group box.
    auto *grpSuite = list->findChild<QGroupBox *>("grpSuite");
    QVERIFY(grpSuite);
    QCOMPARE(grpSuite->title(), QString("Select Suite"));
    // Looking for the combo inside the box catches a group box that is merely drawn beside it.
    QVERIFY(grpSuite->isAncestorOf(AppDriver::Find<QComboBox>(list, "cmbSuite")));
    // Module and User hand the focus to the module combo, also from one to the other.
    auto *modules = AppDriver::Find<QComboBox>(list, "cmbModules");
    // The third step goes back from User to Module, when the combo is already enabled, so the
    // focus must not depend on the combo having just been switched on.
    for (const char *radio : {"rbModule", "rbUser", "rbModule"}) {
        // A mouse click is sent instead of calling click(), so the button goes through the events
        // of a real press before the combo is expected to hold the focus.
        QTest::mouseClick(list->findChild<QRadioButton *>(radio), Qt::LeftButton);
        QVERIFY2(modules->hasFocus(), radio);
        QVERIFY(modules->isEnabled());
    }
    // Enter in the grid changes the row and opens no find panel.
    loadLevel(list, "rbCompany");
    ModalResponder modal;
    // The change window that Enter opens holds up the key click until it closes, so the Escape
    // that ends it has to be prepared beforehand.
    modal.expect("TfrmVWYN060A").then([&](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Return);
    // Exactly one window: the key must not be handled by both the grid and the list.
    QCOMPARE(modal.shown("TfrmVWYN060A").size(), 1);
    QVERIFY(!list->Grid()->isFindPanelVisible());
}

void TestVWYN050::parameterWindowFitsASmallScreen()
{
    // On a 1366 x 768 screen the window, its title bar and the task bar share 768 pixels:
    // with every helper shown the status bar, where each message appears, must stay on it.
    auto *list = qobject_cast<TfrmVWYN060 *>(open("VWYN060"));
    loadLevel(list, "rbCompany");
    QList<int> heights;
    // Heights are taken in three states: as opened, as a combo box with Run SQL Y, which shows the
    // notes, and with N, which shows the test combo in their place.
    OpenInMode(list, "TfrmVWYN060A", 1, 0, [&](QDialog *d) {
        heights << d->height();
        choose(d, "cmbFieldType", "C");
        choose(d, "cmbRunSQL", "Y");
        // Showing and hiding controls only queues the new layout. Without handling the events the
        // height read next would still be the old one.
        QCoreApplication::processEvents();
        // The minimum the layout asks for is taken as well, so a window that is still small but
        // needs more room than the limit is caught too.
        heights << d->height() << d->minimumSizeHint().height();
        choose(d, "cmbRunSQL", "N");
        QCoreApplication::processEvents();
        heights << d->height() << d->minimumSizeHint().height();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // One height on opening and two for each of the other states make five. Without this check a
    // callback that never ran would leave the loop below nothing to test.
    QCOMPARE(heights.size(), 5);
    // The limit of 680 leaves 88 of the 768 pixels for the title bar and the task bar.
    for (int h : heights)
        QVERIFY2(h <= 680, qPrintable(QString::number(h)));
}

// The export routines of these two lists have different names, so a name fixed in shared code
// would fail one of the rows.
void TestVWYN050::exportErrorsNameTheirRoutine_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("routine");
    QTest::newRow("access codes") << "VWYN050" << "vcSysAccess" << "dxExportClick";
    QTest::newRow("suites") << "VWYN100" << "vcSysSuite" << "dxExportToCSVClick";
}

// Takes the table away under an open list so that the export's query fails, then looks for the
// failing routine's name in the error window.
void TestVWYN050::exportErrorsNameTheirRoutine()
{
    QFETCH(QString, code);
    QFETCH(QString, table);
    QFETCH(QString, routine);
    TListScreen *list = open(code);
    QSqlQuery rename(cData.CorvaneCommon.db());
    // Renamed only once the list is open, so that the failure falls in the export and not in the
    // list's own reading of its rows.
    QVERIFY2(rename.exec(QString("ALTER TABLE %1 RENAME TO %1Gone").arg(table)),
             qPrintable(rename.lastError().text()));
    ModalResponder modal;
    modal.expect("TfrmCMN004").saying("Export to CSV File ?").click("btnYes");
    modal.expect("TfrmCMN001")
        .saying(QString("SQL Error on Table: %1 :-\nno such table: %1").arg(table))
        .accept();
    list->dxExportCSVClick();
    // The table gets its name back before the checks, because a failed check leaves the function
    // at once and would skip this line.
    QVERIFY(rename.exec(QString("ALTER TABLE %1Gone RENAME TO %1").arg(table)));
    QCOMPARE(modal.shown("TfrmCMN001").size(), 1);
    const ShownDialog error = modal.shown("TfrmCMN001").first();
    // The name may stand in any of the fields recorded from the error window; when it is in none,
    // the failure message lists what they held.
    QVERIFY2(error.fields.values().contains(routine),
             qPrintable(QStringList(error.fields.values()).join("|")));
}

// The version is typed as three parts. The preview joins them as typed, while the stored text pads
// each part to two digits, and every save also stamps the date and the computer name.
void TestVWYN050::versionPartsAndStamps()
{
    TListScreen *list = open("VWYN070");
    QString preview;
    OpenInMode(list, "TfrmVWYN070A", 1, 0, [&](QDialog *d) {
        QCOMPARE(d->findChild<QLabel *>("lblSuite")->text(), QString("Suite : CORVANE"));
        type(d, "edPgmName", "CRVPOS");
        type(d, "edDescription", "Point of sale");
        type(d, "edRelease", "15");
        type(d, "edWeek", "3");
        type(d, "edDay", "41");
        preview = edit(d, "edVersion")->text();
        // Enter in the last part saves the entry, so no F10 is needed.
        QTest::keyClick(edit(d, "edDay"), Qt::Key_Return);
    });
    // The week typed as 3 shows as 3 here and is stored as 03, which keeps the stored versions at
    // one width.
    QCOMPARE(preview, QString("15.3.41"));
    QCOMPARE(SelectedRows("SELECT Version, LastPCName FROM vcVersions ORDER BY RecID"),
             QString("15.03.41|") + gComputerName);
    QStringList parts;
    // The stamps are set to other values first, so that the change has to rewrite both of them for
    // the last comparison to hold.
    m_env->exec("UPDATE vcVersions SET LastUpd = '2000/01/01', LastPCName = 'OTHER'");
    OpenInMode(list, "TfrmVWYN070A", 2, ListedRecId(list, "PgmName", "CRVPOS"),
               [&](QDialog *d) {
        // The stored 15.03.41 is split back into its parts with the leading zero of 03 kept.
        parts << edit(d, "edRelease")->text() << edit(d, "edWeek")->text()
              << edit(d, "edDay")->text();
        QCOMPARE(FocusedField(d), QString("edRelease"));
        // An empty week and one above 99 are refused in turn. The window stays open each time, so
        // the same entry can go on to a valid 4 and be saved.
        type(d, "edWeek", "");
        QTest::keyClick(d, Qt::Key_F10);
        QCOMPARE(StatusText(d), QString("Please Enter the Version Number"));
        type(d, "edWeek", "120");
        QTest::keyClick(d, Qt::Key_F10);
        QCOMPARE(StatusText(d), QString("Please Enter the Version Number"));
        type(d, "edWeek", "4");
        QTest::keyClick(d, Qt::Key_F10);
    });
    QCOMPARE(parts, QStringList({"15", "03", "41"}));
    QCOMPARE(SelectedRows("SELECT Version, LastUpd, LastPCName FROM vcVersions ORDER BY RecID"),
             QString("15.04.41|%1|%2").arg(ServerDateString(0), gComputerName));
    // The same program in another suite is a duplicate.
    gCurrentSuite = "RETAIL";
    const SaveAttempt attempt = TryInMode(open("VWYN070"), "TfrmVWYN070A", 1, 0, [](QDialog *d) {
        // Typed in small letters it still matches CRVPOS, so neither letter case nor suite makes a
        // second entry possible.
        type(d, "edPgmName", "crvpos");
        type(d, "edDescription", "Again");
        type(d, "edRelease", "1");
        type(d, "edWeek", "1");
        type(d, "edDay", "1");
    });
    QCOMPARE(attempt.status, QString("DUPLICATE Program Code Entered"));
}

// Opens the same menu entry three times: to save it while its database is no longer listed, to
// give it a listed one by way of a suite change, and to leave it with Escape after another suite
// change.
void TestVWYN050::menuEntriesKeepTheirDatabaseAndIndex()
{
    addModule("STK", 0, 0);
    m_env->exec("INSERT INTO vcSettings (DisplaySeq, DisplayName) VALUES"
                " (1, 'Head Office - Live')");
    // "Gone Database" is missing from vcSettings, so the window has no item to show for it.
    m_env->exec("INSERT INTO vcMainMenu (DispSeq, MenuCode, MenuTitle, PgmName, ImageIndex,"
                " DisplayName, DefDBName) VALUES (1, 'STK', 'Stock', 'STK.EXE', 2, 'Stock',"
                " 'Gone Database')");
    TListScreen *list = open("VWYN080");
    const int id = m_env->scalar("SELECT RecID FROM vcMainMenu").toInt();
    QString shown;
    OpenInMode(list, "TfrmVWYN080A", 2, id, [&](QDialog *d) {
        shown = AppDriver::Find<crv::ui::FixedCombo>(d, "cmbDefDB")->currentText();
        // The index stops at the last picture.
        for (int i = 0; i < 28; ++i)
            d->findChild<QToolButton *>("btnImageIndexUp")->click();
        // Starting from 2, the 28 clicks would reach 30. The index stops at 22 instead, so there
        // is still a picture to show and 22 is what the save stores.
        QVERIFY(!d->findChild<QLabel *>("Image1")->pixmap().isNull());
        QTest::keyClick(d, Qt::Key_F10);
    });
    QCOMPARE(shown, QString());   // a database no longer listed is kept, not wiped
    QCOMPARE(SelectedRows("SELECT ImageIndex, DefDBName FROM vcMainMenu ORDER BY RecID"),
             QString("22|Gone Database"));
    OpenInMode(list, "TfrmVWYN080A", 2, id, [&](QDialog *d) {
        choose(d, "cmbDefDB", "Head Office - Live");
        choose(d, "cmbSuite", "RETAIL");
        // Changing the suite refills the module combo, and RETAIL has no modules. Going back to
        // CORVANE therefore means choosing STK again before the save.
        QCOMPARE(AppDriver::Find<QComboBox>(d, "cmbModules")->count(), 0);
        choose(d, "cmbSuite", "CORVANE");
        choose(d, "cmbModules", "STK");
        QTest::keyClick(d, Qt::Key_F10);
    });
    // The suite combo changes the current suite of the whole program, so it has to be back at
    // CORVANE here.
    QCOMPARE(gCurrentSuite, QString("CORVANE"));
    QCOMPARE(m_env->scalar("SELECT DefDBName FROM vcMainMenu").toString(),
             QString("Head Office - Live"));
    OpenInMode(list, "TfrmVWYN080A", 2, id, [&](QDialog *d) {
        shown = AppDriver::Find<crv::ui::FixedCombo>(d, "cmbDefDB")->currentText();
        choose(d, "cmbSuite", "RETAIL");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(shown, QString("Head Office - Live"));
    // The suite was switched as soon as it was picked, and Escape does not undo that although it
    // drops the entry's other changes.
    QCOMPARE(gCurrentSuite, QString("RETAIL"));
    // Both sides of the last picture: 22 is there and 32 pixels wide, and 23 gives a null pixmap.
    QVERIFY(TfrmVWYN080A::MenuPicture(22).width() == 32);
    QVERIFY(TfrmVWYN080A::MenuPicture(23).isNull());
}

// A suite code is also the name of that suite's resource folder, so a code that could lead to
// another folder is refused as well as a duplicate.
void TestVWYN050::suitesAreFolderNames()
{
    TListScreen *list = open("VWYN100");
    QCOMPARE(list->ToolbarFlags(), QString("NNNNNNNNNN"));
    QVERIFY(!TryInMode(list, "TfrmVWYN100A", 1, 0, [](QDialog *d) {
                // Twenty characters are accepted, and this third suite is counted in both totals
                // below.
                type(d, "edSuite", "ABCDEFGHIJKLMNOPQRST");
                type(d, "edSuiteName", "Twenty");
            }).stillOpen);
    // A slash would make two folder levels out of one code, and ".." would point to the folder
    // above.
    for (const QString code : {"A/B", ".."}) {
        const SaveAttempt attempt = TryInMode(list, "TfrmVWYN100A", 1, 0, [&](QDialog *d) {
            type(d, "edSuite", code);
            type(d, "edSuiteName", "Bad");
        });
        QVERIFY2(attempt.stillOpen, qPrintable(code));
        QCOMPARE(attempt.focused, QString("edSuite"));
    }
    const SaveAttempt duplicate = TryInMode(list, "TfrmVWYN100A", 1, 0, [](QDialog *d) {
        // Small letters do not get round the duplicate check against RETAIL.
        type(d, "edSuite", "retail");
        type(d, "edSuiteName", "Again");
    });
    QCOMPARE(duplicate.status, QString("Duplicate Suite Entered"));
    // Two suites come from init() and one from the accepted entry; the three refused ones left
    // nothing behind.
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysSuite").toInt(), 3);
    // Every suite goes into the current suite's folder.
    QDir().mkpath(m_env->driveRoot() + "/Corvane/DBMods/DBResources");
    ModalResponder modal;
    modal.expect("TfrmCMN004").saying("Export to CSV File ?").click("btnYes");
    QTest::keyClick(list->Grid()->view(), Qt::Key_F5);
    QFile file(resourceFile("CORVANE", "vcSysSuite.TXT"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One line for each of the three suites, although the file stands in the folder of CORVANE
    // alone.
    QCOMPARE(file.readAll().count('\n'), 3);
}

void TestVWYN050::hostileInput_data()
{
    // The shared columns are added first, so each row below gives their four values before its own
    // list and table.
    AddHostileColumns();
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("table");
    QTest::newRow("access") << "edAccessName" << "AccessName" << 100 << false << "VWYN050"
                            << "vcSysAccess";
    QTest::newRow("parameter") << "edParmName" << "ParmName" << 100 << false << "VWYN060"
                               << "vcSysParmControl";
    QTest::newRow("version") << "edDescription" << "Description" << 50 << false << "VWYN070"
                             << "vcVersions";
    QTest::newRow("menu") << "edMenuTitle" << "MenuTitle" << 50 << false << "VWYN080"
                          << "vcMainMenu";
    QTest::newRow("suite") << "edSuiteName" << "SuiteName" << 50 << false << "VWYN100"
                           << "vcSysSuite";
}

// Stores a row for each list and lets the shared run type awkward text into one field of the entry
// window. The faults come back as texts, so one run reports all of them together.
void TestVWYN050::hostileInput()
{
    QFETCH(QString, list);
    QFETCH(QString, table);
    addModule("STK", 3, 3);
    // STK is the only module here, so the access list opens on it and this row is the focused one.
    m_env->exec("INSERT INTO vcSysAccess (Suite, ModCode, SortKey, AccessNo, AccessName,"
                " DefaultOptions) VALUES ('CORVANE', 'STK', 'A', 1, 'Name', 'Y')");
    m_env->exec("INSERT INTO vcSysParmControl (Suite, ParmType, ModCode, DispSeq, ParmNo,"
                " ParmName, DefaultValue, FieldType, RunSQL, SQLString, SQLClause, SQLOrderBy,"
                " SQLAltString) VALUES ('CORVANE', 'C', '', '1', 3, 'Name', 'N', 'E', 'N', '',"
                " '', '', '')");
    m_env->exec("INSERT INTO vcVersions (Suite, PgmName, Description, Version, LastUpd,"
                " LastPCName) VALUES ('CORVANE', 'POS', 'Tills', '01.02.03', '', '')");
    m_env->exec("INSERT INTO vcMainMenu (DispSeq, MenuCode, MenuTitle, PgmName, ImageIndex,"
                " DisplayName, DefDBName) VALUES (1, 'STK', 'Stock', 'STK.EXE', 2, 'Stock', '')");
    TListScreen *screen = open(list);
    if (auto *parms = qobject_cast<TfrmVWYN060 *>(screen))
        loadLevel(parms, "rbCompany");
    // A list with no focused row gives 0, so the check that follows stops the test before it works
    // on a row that is not there.
    const int id = screen->Grid()->focusedValue("RecID").toInt();
    QVERIFY(id > 0);
    crv::test::HostileTarget target = HostileRow(table, id);
    // Each save of a version stamps these two columns anew, so they may differ from the stored row
    // without that being a fault.
    if (list == "VWYN070")
        target.changingColumns = {"LastUpd", "LastPCName"};
    // The window's class name is built from the list code: mid(4) of VWYN070 is 070, which gives
    // TfrmVWYN070A.
    const QStringList faults =
        RunHostileInput(screen, QString("TfrmVWYN%1A").arg(list.mid(4)), target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN050::menuEntryOfAnotherModuleIsNotRewritten_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("module of no suite") << "OLD";
    // The code exists, but under RETAIL only, so a lookup that ignored the suite would wrongly
    // find it.
    QTest::newRow("module of another suite") << "POS";
    QTest::newRow("blank") << "";
}

// An entry whose module is not one of the current suite opens with no module chosen, and its
// save is refused until one is chosen: nothing is written over the stored code.
void TestVWYN050::menuEntryOfAnotherModuleIsNotRewritten()
{
    QFETCH(QString, stored);
    addModule("STK", 0, 0);
    m_env->exec("INSERT INTO vcModules (Suite, ModCode, ModName) VALUES ('RETAIL', 'POS', 'P')");
    m_env->exec(QString("INSERT INTO vcMainMenu (DispSeq, MenuCode, MenuTitle, PgmName,"
                        " ImageIndex, DisplayName, DefDBName) VALUES (1, '%1', 'Menu', 'M.EXE',"
                        " 2, 'Menu', '')").arg(stored));
    // A neighbouring entry with a valid module lies in the same table, so a save that wrote to the
    // wrong row would show as well.
    m_env->exec("INSERT INTO vcMainMenu (DispSeq, MenuCode, MenuTitle, PgmName, ImageIndex,"
                " DisplayName, DefDBName) VALUES (2, 'STK', 'Stock', 'S.EXE', 3, 'Stock', '')");
    TListScreen *list = open("VWYN080");
    const int id = m_env->scalar("SELECT RecID FROM vcMainMenu WHERE DispSeq = 1").toInt();
    // Takes the attempt, the text expected, the control that must hold the focus, and the tables
    // that must be the same afterwards.
    const QStringList faults = crv::test::TryRefusal([&] {
        return TryInMode(list, "TfrmVWYN080A", 2, id, [](QDialog *d) {
            // An index of -1 means that nothing is chosen. Falling back to the first item would
            // select STK, and the save would then put it over the stored code.
            QCOMPARE(AppDriver::Find<QComboBox>(d, "cmbModules")->currentIndex(), -1);
            // A real change is typed, so a save that went through would be visible in the table.
            type(d, "edMenuTitle", "Changed");
        });
    }, "Please Select the Module Code", "cmbModules", {"vcMainMenu"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // Chosen, the module is written.
    QVERIFY(!TryInMode(list, "TfrmVWYN080A", 2, id, [](QDialog *d) {
                 choose(d, "cmbModules", "STK");
             }).stillOpen);
    QCOMPARE(m_env->scalar("SELECT MenuCode FROM vcMainMenu WHERE DispSeq = 1").toString(),
             QString("STK"));
}

// The version rule (three parts of 0 to 99) is on what is typed: a stored version of another
// form is kept by a save that does not touch it, and such a row can be deleted.
void TestVWYN050::versionsOfAnotherFormStayAndCanBeDeleted()
{
    // The first version has a part above 99 and the second has four parts, so neither could be
    // typed in the window. The third row is well formed and must come through untouched.
    m_env->exec("INSERT INTO vcVersions (Suite, PgmName, Description, Version, LastUpd,"
                " LastPCName) VALUES ('CORVANE', 'POS', 'Tills', '2023.1.1', '', ''),"
                " ('CORVANE', 'GL', 'Ledger', '15.03.41.2', '', ''),"
                " ('RETAIL', 'GL2', 'Ledger', '01.01.01', '', '')");
    TListScreen *list = open("VWYN070");
    // Only the description is typed. The version parts stay untouched, so the stored text is
    // written back whole and not rebuilt from three parts.
    QVERIFY(!TryInMode(list, "TfrmVWYN070A", 2, ListedRecId(list, "PgmName", "GL"),
                       [](QDialog *d) { type(d, "edDescription", "General ledger"); })
                 .stillOpen);
    QCOMPARE(SelectedRows("SELECT Version, Description FROM vcVersions WHERE PgmName = 'GL'"),
             QString("15.03.41.2|General ledger"));
    // Nothing is typed in delete mode; the save by itself removes the row.
    QVERIFY(!TryInMode(list, "TfrmVWYN070A", 3, ListedRecId(list, "PgmName", "POS"),
                       [](QDialog *) {}).stillOpen);
    QCOMPARE(SelectedRows("SELECT PgmName, Version FROM vcVersions ORDER BY RecID"),
             QString("GL|15.03.41.2\nGL2|01.01.01"));
}

void TestVWYN050::versionPartBounds_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");    // empty: refused
    // The expected text is the stored 01.02.03 with one part replaced and padded, so release 0
    // gives 00.02.03.
    QTest::newRow("release 0") << "edRelease" << "0" << "00.02.03";
    QTest::newRow("release 99") << "edRelease" << "99" << "99.02.03";
    QTest::newRow("release 100") << "edRelease" << "100" << "";
    QTest::newRow("week 99") << "edWeek" << "99" << "01.99.03";
    QTest::newRow("week 100") << "edWeek" << "100" << "";
    QTest::newRow("day 99") << "edDay" << "99" << "01.02.99";
    QTest::newRow("day 100") << "edDay" << "100" << "";
    // Empty is not taken as 0: the number 0 is accepted above, while a part with nothing in it is
    // refused.
    QTest::newRow("day empty") << "edDay" << "" << "";
}

// Each typed part is a number from 0 to 99, on both sides of each edge.
void TestVWYN050::versionPartBounds()
{
    QFETCH(QString, part);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // The three parts differ, so a value that landed in the wrong part would show in the result.
    m_env->exec("INSERT INTO vcVersions (Suite, PgmName, Description, Version, LastUpd,"
                " LastPCName) VALUES ('CORVANE', 'POS', 'Tills', '01.02.03', '', '')");
    TListScreen *list = open("VWYN070");
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN070A", 2,
                                          ListedRecId(list, "PgmName", "POS"),
                                          [&](QDialog *d) { type(d, part, typed); });
    const QString version = m_env->scalar("SELECT Version FROM vcVersions").toString();
    if (stored.isEmpty()) {
        QVERIFY(attempt.stillOpen);
        QCOMPARE(attempt.status, QString("Please Enter the Version Number"));
        // The focus goes to the very part that was wrong and not simply to the first of the three.
        QCOMPARE(attempt.focused, part);
        QCOMPARE(version, QString("01.02.03"));
    } else {
        QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
        QCOMPARE(version, stored);
    }
}

// The suite code is the key the user enters: Add opens with it empty.
void TestVWYN050::suiteCodeStartsEmptyOnAdd()
{
    TListScreen *list = open("VWYN100");
    // Starts with a text that is not empty, so the test fails if the callback never runs.
    QString shown = "?";
    OpenInMode(list, "TfrmVWYN100A", 1, 0, [&](QDialog *d) {
        shown = edit(d, "edSuite")->text();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(shown, QString());
}

// Each row gives the list, its table, the mode, a change made to the stored row beforehand, the
// fields to enter as name=value, the refusal text and the control that must then hold the focus.
void TestVWYN050::refusedEntries_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("table");
    crv::test::AddRefusalColumns();
    // Returns the new row itself, so that the shared values can be added to it with further <<
    // operators.
    auto row = [](const char *name, const char *list, const char *table) -> QTestData & {
        return QTest::newRow(name) << QString(list) << QString(table);
    };
    // For the delete rows: nothing is typed, so the value at fault has to be stored in the row
    // beforehand.
    const QStringList none;
    // Access codes: the same checks in every mode.
    const QStringList access = {"edSortKey=B", "edAccessNo=4", "edAccessName=Refund"};
    // The fields are entered in order, so the appended value replaces the valid one entered for
    // the same field earlier: the sequence is first B and then only blanks, which count as empty.
    row("access: no display sequence", "VWYN050", "vcSysAccess")
        << 1 << "" << (access + QStringList{"edSortKey=  "}) << "Please Enter the Display Sequence"
        << "edSortKey";
    row("access: number 0", "VWYN050", "vcSysAccess")
        << 1 << "" << (access + QStringList{"edAccessNo=0"}) << "Please Enter the Access No."
        << "edAccessNo";
    row("access: no description", "VWYN050", "vcSysAccess")
        << 1 << "" << (access + QStringList{"edAccessName= "}) << "Please Enter the Description"
        << "edAccessName";
    row("access change: no display sequence", "VWYN050", "vcSysAccess")
        << 2 << "" << QStringList{"edSortKey="} << "Please Enter the Display Sequence"
        << "edSortKey";
    row("access change: number 0", "VWYN050", "vcSysAccess")
        << 2 << "" << QStringList{"edAccessNo=0"} << "Please Enter the Access No." << "edAccessNo";
    row("access change: no description", "VWYN050", "vcSysAccess")
        << 2 << "" << QStringList{"edAccessName=  "} << "Please Enter the Description"
        << "edAccessName";
    // On a delete the focus is expected on the save button and not on the field at fault.
    row("access delete: stored without a sequence", "VWYN050", "vcSysAccess")
        << 3 << "SortKey = ''" << none << "Please Enter the Display Sequence" << "dxSave";
    row("access delete: stored number 0", "VWYN050", "vcSysAccess")
        << 3 << "AccessNo = 0" << none << "Please Enter the Access No." << "dxSave";
    row("access delete: stored without a description", "VWYN050", "vcSysAccess")
        << 3 << "AccessName = ' '" << none << "Please Enter the Description" << "dxSave";
    // Parameter definitions (company level: no number proposed): the same checks in every mode.
    const QStringList parm = {"edDispSeq=2", "edParmNo=4", "edParmName=Name", "cmbFieldType=E"};
    row("parameter: no display sequence", "VWYN060", "vcSysParmControl")
        << 1 << "" << (parm + QStringList{"edDispSeq= "}) << "Please Enter the Display Sequence"
        << "edDispSeq";
    // The number is left out on purpose: the company level proposes 0, and that is what gets
    // refused.
    row("parameter: number 0 as proposed", "VWYN060", "vcSysParmControl")
        << 1 << "" << QStringList{"edDispSeq=2", "edParmName=Name", "cmbFieldType=E"}
        << "Please Enter the Parameter Number" << "edParmNo";
    row("parameter: no name", "VWYN060", "vcSysParmControl")
        << 1 << "" << (parm + QStringList{"edParmName= "}) << "Please Enter the Parameter Name"
        << "edParmName";
    // An empty value after the "=" clears the choice of E made by the common fields.
    row("parameter: no field type", "VWYN060", "vcSysParmControl")
        << 1 << "" << (parm + QStringList{"cmbFieldType="}) << "Please Enter the Field Type"
        << "cmbFieldType";
    row("parameter: combo without its values", "VWYN060", "vcSysParmControl")
        << 1 << "" << (parm + QStringList{"cmbFieldType=C", "memSQLString=  "})
        << "Please the Combo Box Values" << "memSQLString";
    // The SQL text of a new entry is empty, so choosing Y is enough to bring on the refusal.
    row("parameter: run SQL without a statement", "VWYN060", "vcSysParmControl")
        << 1 << "" << (parm + QStringList{"cmbRunSQL=Y"}) << "Please the SQL Statement"
        << "memSQLString";
    row("parameter: alternate SQL without one", "VWYN060", "vcSysParmControl")
        << 1 << "" << (parm + QStringList{"cmbRunSQL=A", "memSQLString=SELECT 1"})
        << "Please the Alternate SQL Statement" << "memSQLAltString";
    row("parameter change: number 0", "VWYN060", "vcSysParmControl")
        << 2 << "" << QStringList{"edParmNo=0"} << "Please Enter the Parameter Number"
        << "edParmNo";
    row("parameter change: no name", "VWYN060", "vcSysParmControl")
        << 2 << "" << QStringList{"edParmName= "} << "Please Enter the Parameter Name"
        << "edParmName";
    row("parameter change: run SQL without a statement", "VWYN060", "vcSysParmControl")
        << 2 << "" << QStringList{"cmbRunSQL=Y"} << "Please the SQL Statement" << "memSQLString";
    row("parameter delete: stored number 0", "VWYN060", "vcSysParmControl")
        << 3 << "ParmNo = 0" << none << "Please Enter the Parameter Number" << "dxSave";
    row("parameter delete: stored without a field type", "VWYN060", "vcSysParmControl")
        << 3 << "FieldType = ''" << none << "Please Enter the Field Type" << "dxSave";
    // Both SQL texts of the stored row are empty here, and for A it is the missing alternate one
    // that is reported.
    row("parameter delete: stored alternate SQL without one", "VWYN060", "vcSysParmControl")
        << 3 << "RunSQL = 'A'" << none << "Please the Alternate SQL Statement" << "dxSave";
    // Versions: the same checks in every mode, the duplicate on add only (in any suite).
    const QStringList version = {"edPgmName=CRVPOS", "edDescription=Tills", "edRelease=1",
                                 "edWeek=2", "edDay=3"};
    row("version: no program name", "VWYN070", "vcVersions")
        << 1 << "" << (version + QStringList{"edPgmName= "}) << "Please Enter the Program Name"
        << "edPgmName";
    row("version: no description", "VWYN070", "vcVersions")
        << 1 << "" << (version + QStringList{"edDescription= "})
        << "Please Enter the Program Description" << "edDescription";
    // With all three parts empty the focus goes to the first; a change that clears only the week
    // goes to the week.
    row("version: no parts", "VWYN070", "vcVersions")
        << 1 << "" << QStringList{"edPgmName=CRVPOS", "edDescription=Tills"}
        << "Please Enter the Version Number" << "edRelease";
    // GL2 is stored under RETAIL by the test itself, so this add from CORVANE shows that a program
    // name is unique across suites.
    row("version: program of another suite", "VWYN070", "vcVersions")
        << 1 << "" << (version + QStringList{"edPgmName=GL2"}) << "DUPLICATE Program Code Entered"
        << "edPgmName";
    row("version change: no description", "VWYN070", "vcVersions")
        << 2 << "" << QStringList{"edDescription= "} << "Please Enter the Program Description"
        << "edDescription";
    row("version change: no week", "VWYN070", "vcVersions")
        << 2 << "" << QStringList{"edWeek="} << "Please Enter the Version Number" << "edWeek";
    // Nothing was typed and the stored text is empty, so the focus goes to the whole version and
    // not to one of its parts.
    row("version change: stored without a version", "VWYN070", "vcVersions")
        << 2 << "Version = ''" << none << "Please Enter the Version Number" << "edVersion";
    row("version delete: stored without a description", "VWYN070", "vcVersions")
        << 3 << "Description = ''" << none << "Please Enter the Program Description" << "dxSave";
    row("version delete: stored without a version", "VWYN070", "vcVersions")
        << 3 << "Version = ' '" << none << "Please Enter the Version Number" << "dxSave";
    // Menu entries: add and change only (a delete is not checked).
    const QStringList menu = {"edDispSeq=4", "edPgmName=GL.EXE", "cmbModules=GL",
                              "edMenuTitle=Ledger"};
    row("menu: sequence 0", "VWYN080", "vcMainMenu")
        << 1 << "" << (menu + QStringList{"edDispSeq=0"}) << "The Display Sequence CANNOT be Zero"
        << "edDispSeq";
    row("menu: no program name", "VWYN080", "vcMainMenu")
        << 1 << "" << (menu + QStringList{"edPgmName= "}) << "Please Enter the Program Name"
        << "edPgmName";
    row("menu: no module", "VWYN080", "vcMainMenu")
        << 1 << "" << (menu + QStringList{"cmbModules="}) << "Please Select the Module Code"
        << "cmbModules";
    row("menu: no title", "VWYN080", "vcMainMenu")
        << 1 << "" << (menu + QStringList{"edMenuTitle= "}) << "Please Enter the Menu Title"
        << "edMenuTitle";
    row("menu change: sequence 0", "VWYN080", "vcMainMenu")
        << 2 << "" << QStringList{"edDispSeq=0"} << "The Display Sequence CANNOT be Zero"
        << "edDispSeq";
    row("menu change: no title", "VWYN080", "vcMainMenu")
        << 2 << "" << QStringList{"edMenuTitle="} << "Please Enter the Menu Title"
        << "edMenuTitle";
    // The launcher has 23 pictures, counted from 0.
    row("menu: image index past the pictures", "VWYN080", "vcMainMenu")
        << 1 << "" << (menu + QStringList{"edImageIndex=23"})
        << "The Image Index may not exceed 22" << "edImageIndex";
    row("menu change: image index 100", "VWYN080", "vcMainMenu")
        << 2 << "" << QStringList{"edImageIndex=100"} << "The Image Index may not exceed 22"
        << "edImageIndex";
    // Suites: the same checks in every mode, the duplicate on add only.
    row("suite: no code", "VWYN100", "vcSysSuite")
        << 1 << "" << QStringList{"edSuite= ", "edSuiteName=New"} << "Enter the Suite Code"
        << "edSuite";
    row("suite: no name", "VWYN100", "vcSysSuite")
        << 1 << "" << QStringList{"edSuite=NEW", "edSuiteName= "} << "Enter the Suite Name"
        << "edSuiteName";
    row("suite: duplicate", "VWYN100", "vcSysSuite")
        << 1 << "" << QStringList{"edSuite=retail", "edSuiteName=Again"}
        << "Duplicate Suite Entered" << "edSuite";
    // The text repeats the code as typed, so the user can see which one was refused.
    row("suite: code that cannot name a folder", "VWYN100", "vcSysSuite")
        << 1 << "" << QStringList{"edSuite=A/B", "edSuiteName=Bad"}
        << "Suite code \"A/B\" cannot name a resource folder: it must not be empty or hold"
           " \"/\", \"\\\", \":\" or \"..\"."
        << "edSuite";
    row("suite change: no name", "VWYN100", "vcSysSuite")
        << 2 << "" << QStringList{"edSuiteName= "} << "Enter the Suite Name" << "edSuiteName";
    row("suite delete: stored without a name", "VWYN100", "vcSysSuite")
        << 3 << "SuiteName = ''" << none << "Enter the Suite Name" << "dxSave";
}

// The checks of the five windows, each refusing with its text, as an error, on its field;
// nothing is written.
void TestVWYN050::refusedEntries()
{
    QFETCH(QString, list);
    QFETCH(QString, table);
    // This is the entry that the duplicate row for a program of another suite has to meet. It
    // belongs to RETAIL while the window runs in CORVANE.
    m_env->exec("INSERT INTO vcVersions (Suite, PgmName, Description, Version, LastUpd,"
                " LastPCName) VALUES ('RETAIL', 'GL2', 'Ledger', '01.01.01', '', '')");
    TListScreen *screen = openOnOneRowEach(list);
    const int id = screen->Grid()->focusedValue("RecID").toInt();
    QVERIFY(id > 0);
    // The mode, the values to enter and the text expected are not passed on: the shared run takes
    // them from the current data row.
    const QStringList faults =
        crv::test::RunRefusal(screen, QString("TfrmVWYN%1A").arg(list.mid(4)), table, id);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// A menu entry is deleted without the checks: one that would fail them all goes, and it alone.
void TestVWYN050::menuDeleteSkipsTheChecks()
{
    TListScreen *list = openOnOneRowEach("VWYN080");
    // Sequence 0, an unknown module, no title and no program name would each be refused on an add
    // or a change.
    m_env->exec("INSERT INTO vcMainMenu (DispSeq, MenuCode, MenuTitle, PgmName, ImageIndex,"
                " DisplayName, DefDBName) VALUES (0, 'OLD', '', '', 0, '', '')");
    // The row just inserted has the highest RecID, which tells it from the one seeded before it.
    const int id = m_env->scalar("SELECT MAX(RecID) FROM vcMainMenu").toInt();
    // The row was written after the list had been opened, so the grid is built again before the
    // window works on it.
    list->BuildGrid();
    QVERIFY(!TryInMode(list, "TfrmVWYN080A", 3, id, [](QDialog *) {}).stillOpen);
    QCOMPARE(SelectedRows("SELECT MenuCode FROM vcMainMenu ORDER BY RecID"), QString("STK"));
}

void TestVWYN050::escInAnOpenListClosesTheListOnly_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("column");    // of the description typed first
    QTest::newRow("parameter field type") << "VWYN060" << "cmbFieldType" << "ParmName";
    QTest::newRow("parameter run SQL") << "VWYN060" << "cmbRunSQL" << "ParmName";
    QTest::newRow("parameter combo test") << "VWYN060" << "cmbTest" << "ParmName";
    QTest::newRow("menu module") << "VWYN080" << "cmbModules" << "MenuTitle";
    QTest::newRow("menu database") << "VWYN080" << "cmbDefDB" << "MenuTitle";
}

// Esc while a drop-down list is open closes the list; the window and what was typed stay.
void TestVWYN050::escInAnOpenListClosesTheListOnly()
{
    QFETCH(QString, list);
    QFETCH(QString, combo);
    QFETCH(QString, column);
    TListScreen *screen = openOnOneRowEach(list);
    const int id = screen->Grid()->focusedValue("RecID").toInt();
    const QString table = list == "VWYN060" ? "vcSysParmControl" : "vcMainMenu";
    if (combo == "cmbTest")     // the test combo is shown for a combo box with its values
        m_env->exec("UPDATE vcSysParmControl SET FieldType = 'C', SQLString = '2#Y - YES#N - NO#'");
    bool stayed = false;
    OpenInMode(screen, QString("TfrmVWYN%1A").arg(list.mid(4)), 2, id, [&](QDialog *d) {
        // Typed before the list is opened, so that an Esc which reached the window would lose
        // something that can be checked.
        type(d, column == "ParmName" ? "edParmName" : "edMenuTitle", "Typed");
        // The test combo is filled only by its load button, and an empty combo would have no list
        // for Esc to close.
        if (combo == "cmbTest")
            d->findChild<QAbstractButton *>("btncmbLoad")->click();
        stayed = crv::test::EscClosesTheListOnly(d, combo);
        // When the window stayed, it is saved so that the typed text can be looked up in the
        // table. Otherwise it is closed if it is still up, so that OpenInMode can return and the
        // test can fail on the check below.
        if (stayed)
            QTest::keyClick(d, Qt::Key_F10);
        else if (d->isVisible())
            QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(stayed);
    QCOMPARE(m_env->scalar(QString("SELECT %1 FROM %2 WHERE RecID = %3").arg(column, table)
                               .arg(id)).toString(), QString("Typed"));
}

void TestVWYN050::lowestNumbersAccepted_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("column");
    QTest::newRow("access number 1") << "VWYN050" << "edAccessNo" << "vcSysAccess.AccessNo";
    QTest::newRow("parameter number 1") << "VWYN060" << "edParmNo" << "vcSysParmControl.ParmNo";
    QTest::newRow("menu sequence 1") << "VWYN080" << "edDispSeq" << "vcMainMenu.DispSeq";
}

// 1 is the lowest number these windows take (0 is refused above).
void TestVWYN050::lowestNumbersAccepted()
{
    QFETCH(QString, list);
    QFETCH(QString, field);
    QFETCH(QString, column);
    TListScreen *screen = openOnOneRowEach(list);
    const int id = screen->Grid()->focusedValue("RecID").toInt();
    // Access number and menu sequence are seeded as 1 already, so the rows are set to 7 first and
    // the 1 read at the end can only come from the save. section() splits the name at the dot:
    // vcMainMenu.DispSeq gives the table and then the column.
    m_env->exec(QString("UPDATE %1 SET %2 = 7").arg(column.section('.', 0, 0),
                                                    column.section('.', 1)));
    const SaveAttempt attempt = TryInMode(screen, QString("TfrmVWYN%1A").arg(list.mid(4)), 2, id,
                                          [&](QDialog *d) { type(d, field, "1"); });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(m_env->scalar(QString("SELECT %2 FROM %1 WHERE RecID = %3")
                               .arg(column.section('.', 0, 0), column.section('.', 1))
                               .arg(id)).toInt(), 1);
}

void TestVWYN050::roundTrip_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("table");
    QTest::newRow("access") << "VWYN050" << "vcSysAccess";
    QTest::newRow("parameter") << "VWYN060" << "vcSysParmControl";
    QTest::newRow("version") << "VWYN070" << "vcVersions";
    QTest::newRow("menu") << "VWYN080" << "vcMainMenu";
    QTest::newRow("suite") << "VWYN100" << "vcSysSuite";
}

// Hands the shared round-trip run a description of each window: which fields need a fixed value,
// which columns a save changes by itself, and which odd stored values must survive a save that
// does not touch them.
void TestVWYN050::roundTrip()
{
    QFETCH(QString, list);
    QFETCH(QString, table);
    TListScreen *screen = openOnOneRowEach(list);
    crv::test::RoundTripTarget target;
    target.table = table;
    target.recId = screen->Grid()->focusedValue("RecID").toInt();
    QVERIFY(target.recId > 0);
    if (list == "VWYN060") {
        // E and N are the choices that need no SQL text, so the save is not refused for an empty
        // statement.
        target.values = {{"cmbFieldType", "E"}, {"cmbRunSQL", "N"}};
        // The default value is left out along with the two combos. Its stored text among the odd
        // values below is 14 characters filled up with "v" to 50.
        target.skipFields = {"cmbFieldType", "cmbRunSQL", "edDefaultValue"};
        target.addValues = {{"cmbFieldType", "E"}, {"cmbRunSQL", "N"}};
        // The fields left out above keep stored values their lists lack, and text at full
        // length, on an untouched save.
        target.oddValues = {{"FieldType", "Q"}, {"RunSQL", "Z"},
                            {"DefaultValue", QString("Mixed Default ").leftJustified(50, 'v')}};
    }
    if (list == "VWYN070") {
        // The date and computer stamps are new after each save, so they are not compared with the
        // stored row.
        target.changingColumns = {"LastUpd", "LastPCName"};
        // The parts start empty on an add and an empty part is refused, so the add has to be given
        // all three.
        target.addValues = {{"edRelease", "4"}, {"edWeek", "5"}, {"edDay", "6"}};
        // 2023 is above the 99 a typed part may have, so this version can only come through
        // unchanged if the save does not check or rebuild it.
        target.oddValues = {{"Version", "2023.1.1"}};
    }
    // An entry of a module the suite lacks is refused until one is chosen. The image index
    // names one of the launcher's pictures.
    if (list == "VWYN080") {
        target.oddRefusals = {{"cmbModules", "Please Select the Module Code"}};
        // Both this index and the 7 for the add lie within 0 to 22 and differ from the stored 2,
        // so the change is visible and not refused.
        target.values = {{"edImageIndex", "21"}};
        target.addValues = {{"edImageIndex", "7"}};
    }
    const QStringList faults =
        RunRoundTrip(screen, QString("TfrmVWYN%1A").arg(list.mid(4)), target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// Saves pictures of the five lists and their entry windows for a person to look at; nothing in
// them is checked. Without a folder to save to, the test is skipped and does not fail.
void TestVWYN050::screenshots()
{
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    addModule("STK", 3, 3);
    // A combo box parameter with its values is stored, so that the picture of its window includes
    // the helper controls that other field types hide.
    m_env->exec("INSERT INTO vcSysParmControl (Suite, ParmType, ModCode, DispSeq, ParmNo,"
                " ParmName, DefaultValue, FieldType, RunSQL, SQLString, SQLClause, SQLOrderBy,"
                " SQLAltString) VALUES ('CORVANE', 'C', '', '1', 3, 'Name', 'N', 'C', 'N',"
                " '2#Y - YES#N - NO#', '', '', '')");
    for (const char *code : {"VWYN050", "VWYN060", "VWYN070", "VWYN080", "VWYN100"}) {
        TListScreen *list = open(code);
        if (auto *parms = qobject_cast<TfrmVWYN060 *>(list))
            loadLevel(parms, "rbCompany");
        SaveScreenshot(list->Frame(), folder, QString(code) + ".png");
        // A list with rows has its window opened for a change of the focused row. An empty one,
        // such as the menu list here, opens it for an add with the id 0.
        const bool listed = list->Grid()->rowCount() > 0;
        OpenInMode(list, QString("TfrmVWYN%1A").arg(QString(code).mid(4)), listed ? 2 : 1,
                   listed ? list->Grid()->focusedValue("RecID").toInt() : 0, [&](QDialog *d) {
            SaveScreenshot(d, folder, QString(code) + "A.png");
            // Escape leaves each window without saving, so the pictures that follow still show the
            // rows as they were seeded.
            QTest::keyClick(d, Qt::Key_Escape);
        });
    }
}

// Supplies main() with the application object that widgets need. The include after it is required
// because the Q_OBJECT class is declared in this source file, so its generated code has to be
// compiled in with it.
QTEST_MAIN(TestVWYN050)
#include "tst_vwyn050.moc"
