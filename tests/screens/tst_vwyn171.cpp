// The management stats screens driven as a user drives them, on an embedded common database.
// Every value of vcSysStats is kept scrambled.

#include "support/AppDriver.h"
#include "support/HostileInput.h"
#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "core/Lookups.h"
#include "core/Scrambler.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/LookupCombo.h"
#include "screens/control/vwyn171.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using crv::test::AppDriver;
using crv::test::ModalResponder;

class TestVWYN171 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listShowsTheValuesUnscrambled();
    void gridErrorResetsTheBusyCursor();
    void addStoresTheScrambledValues();
    void refusedEntries_data();
    void refusedEntries();
    void changeKeepsTheUserCode();
    void earlierFailedDuplicateCheckLeavesOtherMessages();
    void changeOfARowWithAStrayUserCode();
    void deleteNeedsNoValidEntries();
    void emptyListIgnoresUpdateAndDelete();
    void hostileInput();
    void roundTrip();
    void screenshots();

private:
    TfrmVWYN171 *openList();
    /// A row holding the scrambled forms of the values.
    int addRow(const QString &code, const QString &password, const QString &formula,
               const QString &date, const QString &category);
    /// A row holding the texts as they are.
    int addStoredRow(const QStringList &stored);
    crv::test::StoredRows storedRow(int id);
    static crv::ui::LookupCombo *combo(QWidget *d, const char *name)
    {
        return d->findChild<crv::ui::LookupCombo *>(name);
    }
};

void TestVWYN171::initTestCase()
{
    RegisterAllScreens();
}

void TestVWYN171::init()
{
    // The categories are looked up under the suite "CORVANE", whatever suite is current.
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite"),
                               "INSERT INTO vcSvrCategory (Suite, SvrCatCode, SvrCatDesc) VALUES"
                               " ('CORVANE', 'ALL', 'All Servers')",
                               "INSERT INTO vcSvrCategory (Suite, SvrCatCode, SvrCatDesc) VALUES"
                               " ('CORVANE', 'POS', 'Point of Sale')"},
                              "CORVANE", crv::test::TestEnvironment::AdminCode),
             qPrintable(StartError()));
    ShowMainWindow();
}

void TestVWYN171::cleanup()
{
    Stop();
}

int TestVWYN171::addStoredRow(const QStringList &stored)
{
    QStringList literals;
    for (const QString &value : stored)
        literals << crv::sql::SqlQuote(value);
    m_env->exec("INSERT INTO vcSysStats (LogCode, LogField, LogIndicator, LogDate, SvrCatCode)"
                " VALUES (" + literals.join(", ") + ")");
    return m_env->scalar("SELECT MAX(RecID) FROM vcSysStats").toInt();
}

int TestVWYN171::addRow(const QString &code, const QString &password, const QString &formula,
                        const QString &date, const QString &category)
{
    return addStoredRow({ScrambleText(code), ScrambleText(password), ScrambleText(formula),
                         ScrambleText(date), ScrambleText(category)});
}

crv::test::StoredRows TestVWYN171::storedRow(int id)
{
    return crv::test::SelectedRows(&cData.CorvaneCommon,
                                   QString("SELECT LogCode, LogField, LogIndicator, LogDate,"
                                           " SvrCatCode FROM vcSysStats WHERE RecID = %1")
                                       .arg(id));
}

TfrmVWYN171 *TestVWYN171::openList()
{
    return qobject_cast<TfrmVWYN171 *>(m_app->Open("VWYN171", "Management Stats Settings"));
}

void TestVWYN171::listShowsTheValuesUnscrambled()
{
    gCurrentSuite = "RETAIL";
    const int known = addRow("CLERK1", "PW", "1", "2026/12/31", "POS");
    addRow("CLERK2", "PW", "7", "2027/01/01", "GONE");
    addRow("CLERK3", "PW", "", "2027/02/02", "POS");
    addRow("CLERK4", "PW", "0", "2027/03/03", "ALL");
    TfrmVWYN171 *list = openList();
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QString("Management Stats Settings"));
    QCOMPARE(list->ToolbarFlags(), QString("NNN"));
    QVERIFY(!list->HandlesToolbarCommands());
    QVERIFY(!AppDriver::Find<QWidget>(list, "cmbSuite"));
    crv::ui::DataGrid *grid = list->Grid();
    QCOMPARE(grid->rowCount(), 4);
    auto shown = [grid](int row) {
        QStringList texts;
        for (const char *field : {"LogCode", "LogIndicator", "SvrCatCode", "LogDate"})
            texts << grid->displayText(row, field);
        return texts.join('|');
    };
    QCOMPARE(shown(0), QString("CLERK1|1 - Quantity Check|Point of Sale|2026/12/31"));
    // Unknown formula and category: their stored, scrambled forms.
    QCOMPARE(shown(1), "CLERK2|" + ScrambleText("7") + "|" + ScrambleText("GONE")
                           + "|2027/01/01");
    QCOMPARE(shown(2), QString("CLERK3||Point of Sale|2027/02/02"));
    QCOMPARE(shown(3), QString("CLERK4|0 - Price %|All Servers|2027/03/03"));
    // The hidden password column never holds the plain password.
    QVERIFY(grid->locate("RecID", known));
    QCOMPARE(grid->focusedValue("LogField").toString(), ScrambleText("PW"));
}

void TestVWYN171::gridErrorResetsTheBusyCursor()
{
    TfrmVWYN171 *list = openList();
    QVERIFY(m_env->exec("DROP TABLE vcSysStats"));
    ModalResponder modal;
    bool cursorDuringError = true;
    modal.expect("TfrmCMN001").then([&](QDialog *d) {
        cursorDuringError = QApplication::overrideCursor() != nullptr;
        d->reject();
    });
    QVERIFY(!list->BuildGrid());
    const QString all = modal.shown("TfrmCMN001").value(0).fields.values().join('\n');
    QVERIFY2(all.contains("999999"), qPrintable(all));
    QVERIFY2(all.contains("SQL Error on Table: vcSysStats :-"), qPrintable(all));
    QVERIFY(!cursorDuringError);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(list->Grid()->rowCount(), 0);
}

void TestVWYN171::addStoresTheScrambledValues()
{
    TfrmVWYN171 *list = openList();
    SaveAttempt attempt = TryInMode(list, "TfrmVWYN171A", 1, 0, [&](QDialog *d) {
        QCOMPARE(FocusedField(d), QString("edLogCode"));
        QCOMPARE(edit(d, "edLogField")->echoMode(), QLineEdit::Password);
        QCOMPARE(combo(d, "cmbLogIndicator")->currentIndex(), -1);
        type(d, "edLogCode", "clerk 1");
        type(d, "edLogField", "s3cret");
        choose(d, "cmbLogIndicator", "1");
        choose(d, "cmbSvrCategory", "POS");
        type(d, "edLogDate", "2026/12/31");
    });
    QVERIFY(!attempt.stillOpen);
    // Formula and category may be left empty.
    attempt = TryInMode(list, "TfrmVWYN171A", 1, 0, [&](QDialog *d) {
        type(d, "edLogCode", "CLERK2");
        type(d, "edLogField", "PW");
        type(d, "edLogDate", "20270105");
    });
    QVERIFY(!attempt.stillOpen);
    const int first = m_env->scalar("SELECT MIN(RecID) FROM vcSysStats").toInt();
    QCOMPARE(storedRow(first), QStringList({ScrambleText("CLERK 1"), ScrambleText("S3CRET"),
                                            ScrambleText("1"), ScrambleText("2026/12/31"),
                                            ScrambleText("POS")}).join('|'));
    QCOMPARE(storedRow(first + 1), QStringList({ScrambleText("CLERK2"), ScrambleText("PW"), "",
                                                ScrambleText("2027/01/05"), ""}).join('|'));
    QCOMPARE(list->Grid()->rowCount(), 2);
    QCOMPARE(list->Grid()->displayText(0, "LogCode"), QString("CLERK 1"));
}

void TestVWYN171::refusedEntries_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("entries");   // field=value, typed in order
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QStringList good{"edLogCode=C1", "edLogField=PW", "edLogDate=2026/12/31"};
    auto with = [good](const QString &entry) {
        QStringList entries = good;
        for (QString &e : entries) {
            if (e.section('=', 0, 0) == entry.section('=', 0, 0))
                e = entry;
        }
        return entries;
    };
    QTest::newRow("no user code") << 1 << with("edLogCode= ") << "Enter the User Code"
                                  << "edLogCode";
    QTest::newRow("no password") << 1 << with("edLogField=  ") << "Enter the Password "
                                 << "edLogField";
    QTest::newRow("no expiry date") << 1 << with("edLogDate=") << "Enter the Expiry Date"
                                    << "edLogDate";
    QTest::newRow("unfinished date") << 1 << with("edLogDate=2026/13") << "Enter the Expiry Date"
                                     << "edLogDate";
    // The password is masked: the message names where the character is, never the character.
    QTest::newRow("character the scrambler cannot keep")
        << 1 << with("edLogField=PW!") << "Character not allowed in the Password at position 3"
        << "edLogField";
    QTest::newRow("letter beyond ASCII in the password")
        << 1 << with(QString::fromUtf8("edLogField=P W\xC3\x89!"))
        << "Character not allowed in the Password at position 4" << "edLogField";
    QTest::newRow("letter beyond ASCII")
        << 1 << with(QString::fromUtf8("edLogCode=JOS\xC3\x89"))
        << "Character not allowed in the User Code" << "edLogCode";
    QTest::newRow("change: no password") << 2 << QStringList{"edLogField= "}
                                         << "Enter the Password " << "edLogField";
    QTest::newRow("change: no expiry date") << 2 << QStringList{"edLogDate="}
                                            << "Enter the Expiry Date" << "edLogDate";
    QTest::newRow("change: character the scrambler cannot keep")
        << 2 << QStringList{"edLogField=!PW"}
        << "Character not allowed in the Password at position 1" << "edLogField";
}

// A duplicate check that could not read (on another window, earlier) does not turn this
// window's own refusal into its message.
void TestVWYN171::earlierFailedDuplicateCheckLeavesOtherMessages()
{
    {
        ModalResponder modal;
        modal.expect("TfrmCMN001").accept();
        QVERIFY(slc_CheckDuplicates("SELECT RecID FROM NoSuchTable", "NoSuchTable"));
        QCOMPARE(slc_DuplicateRefusal("Duplicate"),
                 QString("The entry could not be checked for duplicates; it was not saved"));
    }
    TfrmVWYN171 *list = openList();
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN171A", 1, 0, [&](QDialog *d) {
        type(d, "edLogCode", "C1!");
        type(d, "edLogField", "PW");
        type(d, "edLogDate", "2026/12/31");
    });
    QVERIFY(attempt.stillOpen);
    QCOMPARE(attempt.status, QString("Character not allowed in the User Code"));
    QCOMPARE(attempt.focused, QString("edLogCode"));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysStats").toInt(), 0);
}

// Each check on add and change refuses with its text, as an error, on the field it names;
// nothing is written.
void TestVWYN171::refusedEntries()
{
    QFETCH(int, mode);
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    const int id = addRow("CLERK", "PW", "1", "2026/12/31", "POS");
    TListScreen *list = openList();
    const QStringList faults = crv::test::TryRefusal([&] {
        return TryInMode(list, "TfrmVWYN171A", mode, id,
                         [&](QDialog *d) { crv::test::EnterValues(d, entries); });
    }, message, focus, {"vcSysStats"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN171::changeKeepsTheUserCode()
{
    addRow("AAA", "X", "0", "2026/01/01", "ALL");
    const int id = addRow("CLERK", "OLDPW", "2", "2026/12/31", "ALL");
    const QString storedCode = ScrambleText("CLERK");
    TfrmVWYN171 *list = openList();
    list->Grid()->locate("RecID", id);
    ModalResponder modal;
    QString shown;
    modal.expect("TfrmVWYN171A").then([&](QDialog *d) {
        shown = edit(d, "edLogCode")->text() + "|" + edit(d, "edLogField")->text() + "|"
                + combo(d, "cmbLogIndicator")->currentCode() + "|"
                + d->findChild<crv::ui::DateEdit *>("edLogDate")->text() + "|"
                + combo(d, "cmbSvrCategory")->currentCode();
        QVERIFY(edit(d, "edLogCode")->isReadOnly());
        QCOMPARE(d->findChild<crv::ui::LabeledEdit *>("edLogCode")->color().name(),
                 QString("#fffae6"));
        QCOMPARE(FocusedField(d), QString("edLogField"));
        edit(d, "edLogCode")->setText("HACKED");
        type(d, "edLogField", "newpw");
        choose(d, "cmbSvrCategory", "POS");
        QTest::keyClick(d, Qt::Key_F10);
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Return);
    QCOMPARE(gRecID, id);
    QCOMPARE(shown, QString("CLERK|OLDPW|2|2026/12/31|ALL"));
    QCOMPARE(storedRow(id), QStringList({storedCode, ScrambleText("NEWPW"), ScrambleText("2"),
                                         ScrambleText("2026/12/31"), ScrambleText("POS")})
                                .join('|'));
}

void TestVWYN171::changeOfARowWithAStrayUserCode()
{
    // "000" reads back as a control character: the code cannot be typed, but is not written.
    const int id = addStoredRow({"000", ScrambleText("PW"), "", ScrambleText("2026/12/31"),
                                 ScrambleText("ALL")});
    TfrmVWYN171 *list = openList();
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN171A", 2, id, [](QDialog *d) {
        type(d, "edLogField", "NEWPW");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(storedRow(id), QStringList({"000", ScrambleText("NEWPW"), "",
                                         ScrambleText("2026/12/31"), ScrambleText("ALL")})
                                .join('|'));
}

void TestVWYN171::deleteNeedsNoValidEntries()
{
    addRow("CLERK", "PW", "1", "2026/12/31", "POS");
    // Garbage a peer might have left: nothing in it passes the checks.
    const int id = addStoredRow({"", "XYZ", "", "12", "066   041"});
    const auto before = crv::test::TableRows(&cData.CorvaneCommon, "vcSysStats");
    TfrmVWYN171 *list = openList();
    list->Grid()->locate("RecID", id);
    ModalResponder modal;
    QString view;
    modal.expect("TfrmVWYN171A").then([&](QDialog *d) {
        view = ModeView(d);
        QTest::keyClick(d, Qt::Key_F10);
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Delete);
    QCOMPARE(view, QString(DeleteModeView));
    QCOMPARE(crv::test::TableRows(&cData.CorvaneCommon, "vcSysStats"),
             crv::test::TableRowsWithout(before, id));
    QCOMPARE(list->Grid()->rowCount(), 1);
}

void TestVWYN171::emptyListIgnoresUpdateAndDelete()
{
    TfrmVWYN171 *list = openList();
    QCOMPARE(list->Grid()->rowCount(), 0);
    ModalResponder modal;   // any window would fail the test
    QTest::keyClick(list->Grid()->view(), Qt::Key_Return);
    QTest::keyClick(list->Grid()->view(), Qt::Key_Delete);
    list->dxUpdateClick();
    list->dxDeleteClick();
    QCOMPARE(modal.shown().size(), 0);
}

void TestVWYN171::hostileInput()
{
    addRow("AAA", "X", "0", "2026/01/01", "ALL");
    const int id = addRow("CLERK", "PW", "1", "2026/12/31", "POS");
    addRow("ZZZ", "Y", "2", "2027/01/01", "ALL");
    TfrmVWYN171 *list = openList();
    crv::test::HostileTarget target{.db = &cData.CorvaneCommon,
                                    .table = "vcSysStats",
                                    .column = "LogField",
                                    .recId = id,
                                    .editName = "edLogField",
                                    .maxLength = 10,
                                    .upperCase = true};
    target.decode = UnscrambleText;
    target.refuses = [](const QString &shown) { return !CanScrambleText(shown); };
    const QStringList faults = RunHostileInput(list, "TfrmVWYN171A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN171::roundTrip()
{
    addRow("AAA", "X", "0", "2026/01/01", "ALL");
    const int id = addRow("CLERK", "PW", "1", "2026/12/31", "POS");
    addRow("ZZZ", "Y", "2", "2027/01/01", "ALL");
    TfrmVWYN171 *list = openList();
    // Every value is stored scrambled: the odd ones are the scrambled forms of a formula and
    // a category the lists lack and of a password in lower case.
    crv::test::RoundTripTarget target{.table = "vcSysStats", .recId = id,
                                      .oddValues = {{"LogField", ScrambleText("pw")},
                                                    {"LogIndicator", ScrambleText("Q")},
                                                    {"SvrCatCode", ScrambleText("ZQX")},
                                                    {"LogDate", ScrambleText("31.12.26")}}};
    target.decode = UnscrambleText;
    const QStringList faults = RunRoundTrip(list, "TfrmVWYN171A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN171::screenshots()
{
    // Pictures of the windows as a user sees them, for review: set CRV_SCREENSHOTS to a folder.
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    const int id = addRow("CLERK1", "PW", "1", "2026/12/31", "POS");
    addRow("MANAGER", "PW", "2", "2027/06/30", "ALL");
    TfrmVWYN171 *list = openList();
    QVERIFY(SaveScreenshot(list->Frame(), folder, "VWYN171.png"));
    OpenInMode(list, "TfrmVWYN171A", 2, id, [&](QDialog *d) {
        QVERIFY(SaveScreenshot(d, folder, "VWYN171A.png"));
        auto *date = d->findChild<crv::ui::DateEdit *>("edLogDate");
        date->showCalendar();
        QTest::qWait(50);
        QVERIFY(SaveScreenshot(date->calendar()->window(), folder, "VWYN171A-calendar.png"));
        date->hideCalendar();
        QTest::keyClick(d, Qt::Key_Escape);
    });
}

QTEST_MAIN(TestVWYN171)
#include "tst_vwyn171.moc"
