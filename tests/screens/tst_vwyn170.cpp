// The system log settings screens driven as a user drives them, on an embedded common database.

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
#include "screens/control/vwyn170.h"

#include <QLineEdit>
#include <QTableView>
#include <QApplication>
#include <QTest>

using crv::test::AppDriver;
using crv::test::ModalResponder;

class TestVWYN170 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void onlyThePrivilegedUserOpensTheSettings_data();
    void onlyThePrivilegedUserOpensTheSettings();
    void listsEveryRowByUserWithIndicatorTexts();
    void addWithoutIndicatorAndTheSameUserTwice();
    void refusedEntries_data();
    void refusedEntries();
    void changeKeepsTheUserCode();
    void unknownCategoryStopsSaveAndDelete();
    void deleteRemovesTheRow();
    void hostileInput();
    void roundTrip();
    void screenshots();

private:
    TfrmVWYN170 *openList();
    int addRow(const QString &code, const QString &field, const QString &indicator,
               const QString &category);
    static crv::ui::LookupCombo *combo(QWidget *d, const char *name)
    {
        return d->findChild<crv::ui::LookupCombo *>(name);
    }
};

void TestVWYN170::initTestCase()
{
    RegisterAllScreens();
}

void TestVWYN170::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite"),
                               "INSERT INTO vcSvrCategory (Suite, SvrCatCode, SvrCatDesc) VALUES"
                               " ('CORVANE', 'ALL', 'All Servers')",
                               "INSERT INTO vcSvrCategory (Suite, SvrCatCode, SvrCatDesc) VALUES"
                               " ('CORVANE', 'POS', 'Point of Sale')"},
                              "CORVANE", crv::test::TestEnvironment::AdminCode),
             qPrintable(StartError()));
    ShowMainWindow();
}

void TestVWYN170::cleanup()
{
    Stop();
}

int TestVWYN170::addRow(const QString &code, const QString &field, const QString &indicator,
                        const QString &category)
{
    m_env->exec(QString("INSERT INTO vcSysLogs (LogCode, LogField, LogIndicator, SvrCatCode)"
                        " VALUES ('%1', '%2', '%3', '%4')")
                    .arg(code, field, indicator, category));
    return m_env->scalar("SELECT MAX(RecID) FROM vcSysLogs").toInt();
}

TfrmVWYN170 *TestVWYN170::openList()
{
    return qobject_cast<TfrmVWYN170 *>(m_app->Open("VWYN170", "System Log Settings"));
}

void TestVWYN170::onlyThePrivilegedUserOpensTheSettings_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("log settings") << "VWYN170";
    QTest::newRow("management stats") << "VWYN171";
}

void TestVWYN170::onlyThePrivilegedUserOpensTheSettings()
{
    QFETCH(QString, code);
    gLoginUser = crv::test::TestEnvironment::UserCode;
    {
        ModalResponder modal;   // refused quietly: no dialog at all
        QVERIFY(!m_app->Open(code));
        QVERIFY(!m_app->FindScreen(code));
    }
    gLoginUser = crv::test::TestEnvironment::AdminCode;
    QVERIFY(m_app->Open(code));
}

void TestVWYN170::listsEveryRowByUserWithIndicatorTexts()
{
    addRow("ZED", "", "1", "ALL");
    addRow("MID", "", "7", "ALL");
    addRow("ABE", "F1", "", "POS");
    addRow("BOB", "", "0", "ALL");
    addRow("CAL", "", "2", "POS");
    TfrmVWYN170 *list = openList();
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QString("Corvane : System Log Settings"));
    QCOMPARE(list->ToolbarFlags(), QString("NNNNNNNNNN"));
    QVERIFY(!list->HandlesToolbarCommands());
    QVERIFY(!AppDriver::Find<QWidget>(list, "cmbSuite"));
    crv::ui::DataGrid *grid = list->Grid();
    QCOMPARE(grid->rowCount(), 5);
    QStringList shown;
    for (int row = 0; row < grid->rowCount(); ++row)
        shown << grid->displayText(row, "LogCode") + "=" + grid->displayText(row, "LogIndicator");
    QCOMPARE(shown, QStringList({"ABE=", "BOB=Price %", "CAL=Price % All Sales",
                                 "MID=7", "ZED=Quantity Check"}));
}

void TestVWYN170::addWithoutIndicatorAndTheSameUserTwice()
{
    TfrmVWYN170 *list = openList();
    SaveAttempt attempt = TryInMode(list, "TfrmVWYN170A", 1, 0, [&](QDialog *d) {
        QCOMPARE(FocusedField(d), QString("edLogCode"));
        QCOMPARE(combo(d, "cmbLogIndicator")->currentIndex(), -1);
        QCOMPARE(combo(d, "cmbSvrCategory")->currentIndex(), -1);
        QCOMPARE(combo(d, "cmbLogIndicator")->itemText(2), QString("2 - Price % ALL Sales"));
        type(d, "edLogCode", "clerk1");
        type(d, "edLogField", "till");
        choose(d, "cmbSvrCategory", "POS");
    });
    QVERIFY(!attempt.stillOpen);
    attempt = TryInMode(list, "TfrmVWYN170A", 1, 0, [&](QDialog *d) {
        type(d, "edLogCode", "CLERK1");
        choose(d, "cmbLogIndicator", "2");
        choose(d, "cmbSvrCategory", "ALL");
    });
    QVERIFY(!attempt.stillOpen);
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     "SELECT LogCode, LogField, LogIndicator, SvrCatCode"
                                     " FROM vcSysLogs ORDER BY RecID"),
             QString("CLERK1|TILL||POS\nCLERK1||2|ALL"));
    QCOMPARE(list->Grid()->rowCount(), 2);
    QCOMPARE(list->Grid()->displayText(0, "LogIndicator"), QString());
}

void TestVWYN170::refusedEntries_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("row");           // user code of the row changed or deleted
    QTest::addColumn<QStringList>("entries");   // field=value, typed or chosen in order
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");         // dxSave in delete mode: the fields are locked
    QTest::newRow("no user code") << 1 << "" << QStringList{"cmbSvrCategory=ALL"}
                                  << "Enter the User Code" << "edLogCode";
    QTest::newRow("blank user code") << 1 << "" << QStringList{"edLogCode=   ",
                                                               "cmbSvrCategory=ALL"}
                                     << "Enter the User Code" << "edLogCode";
    QTest::newRow("no category") << 1 << "" << QStringList{"edLogCode=CLERK"}
                                 << "Enter the Server Category " << "cmbSvrCategory";
    QTest::newRow("change: a category the list lacks")
        << 2 << "GONE" << QStringList{"edLogField=F2"} << "Enter the Server Category "
        << "cmbSvrCategory";
    QTest::newRow("delete: no user code") << 3 << "" << QStringList{} << "Enter the User Code"
                                          << "dxSave";
    QTest::newRow("delete: a category the list lacks")
        << 3 << "GONE" << QStringList{} << "Enter the Server Category " << "dxSave";
}

// Each check refuses with its text, as an error, on the field it names; in delete mode too;
// nothing is written.
void TestVWYN170::refusedEntries()
{
    QFETCH(int, mode);
    QFETCH(QString, row);
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    addRow("", "", "0", "ALL");
    addRow("GONE", "", "1", "GONE");
    addRow("CLERK", "F", "2", "POS");
    TListScreen *list = openList();
    const QStringList faults = crv::test::TryRefusal([&] {
        return TryInMode(list, "TfrmVWYN170A", mode, ListedRecId(list, "LogCode", row),
                         [&](QDialog *d) { crv::test::EnterValues(d, entries); });
    }, message, focus, {"vcSysLogs"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN170::changeKeepsTheUserCode()
{
    addRow("AAA", "", "0", "ALL");
    const int id = addRow("CLERK", "OLD", "7", "ALL");
    TfrmVWYN170 *list = openList();
    list->Grid()->locate("RecID", id);
    ModalResponder modal;
    QString shown;
    modal.expect("TfrmVWYN170A").then([&](QDialog *d) {
        shown = edit(d, "edLogCode")->text() + "|" + edit(d, "edLogField")->text() + "|"
                + QString::number(combo(d, "cmbLogIndicator")->currentIndex()) + "|"
                + combo(d, "cmbSvrCategory")->currentCode();
        QVERIFY(edit(d, "edLogCode")->isReadOnly());
        QCOMPARE(d->findChild<crv::ui::LabeledEdit *>("edLogCode")->color().name(),
                 QString("#fffae6"));
        // The read-only user code takes no typing: the user field has the focus, and keys
        // typed at once land there.
        QCOMPARE(FocusedField(d), QString("edLogField"));
        edit(d, "edLogCode")->setText("HACKED");
        QWidget *typedInto = QApplication::focusWidget();
        QVERIFY(typedInto);
        QTest::keyClick(typedInto, Qt::Key_End);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(typedInto, Qt::Key_Backspace);
        QTest::keyClicks(typedInto, "new");
        choose(d, "cmbLogIndicator", "1");
        QTest::keyClick(d, Qt::Key_F10);
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Return);
    // "7" is no item: the indicator combo shows no choice.
    QCOMPARE(shown, QString("CLERK|OLD|-1|ALL"));
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     QString("SELECT LogCode, LogField, LogIndicator"
                                             " FROM vcSysLogs WHERE RecID = %1").arg(id)),
             QString("CLERK|NEW|1"));
    QCOMPARE(list->Grid()->focusedValue("RecID").toInt(), id);
}

void TestVWYN170::unknownCategoryStopsSaveAndDelete()
{
    const int id = addRow("CLERK", "", "1", "GONE");
    TfrmVWYN170 *list = openList();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Delete}) {
        list->Grid()->locate("RecID", id);
        ModalResponder modal;
        SaveAttempt attempt;
        int categoryIndex = 0;
        modal.expect("TfrmVWYN170A").then([&](QDialog *d) {
            categoryIndex = combo(d, "cmbSvrCategory")->currentIndex();
            attempt = PressSave(d);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::keyClick(list->Grid()->view(), key);
        QCOMPARE(categoryIndex, -1);
        QVERIFY(attempt.stillOpen);
        QCOMPARE(attempt.status, QString("Enter the Server Category "));
    }
    QCOMPARE(m_env->scalar("SELECT SvrCatCode FROM vcSysLogs").toString(), QString("GONE"));
}

void TestVWYN170::deleteRemovesTheRow()
{
    addRow("CLERK", "F", "2", "POS");
    const int id = addRow("CLERK", "G", "1", "ALL");
    const auto before = crv::test::TableRows(&cData.CorvaneCommon, "vcSysLogs");
    TfrmVWYN170 *list = openList();
    list->Grid()->locate("RecID", id);
    ModalResponder modal;
    QString view;
    modal.expect("TfrmVWYN170A").then([&](QDialog *d) {
        view = ModeView(d);
        QTest::keyClick(d, Qt::Key_F10);
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Delete);
    QCOMPARE(view, QString(DeleteModeView));
    QCOMPARE(crv::test::TableRows(&cData.CorvaneCommon, "vcSysLogs"),
             crv::test::TableRowsWithout(before, id));
    QCOMPARE(list->Grid()->rowCount(), 1);
}

void TestVWYN170::hostileInput()
{
    addRow("AAA", "", "0", "ALL");
    const int id = addRow("CLERK", "F", "1", "ALL");
    addRow("ZZZ", "", "2", "POS");
    TfrmVWYN170 *list = openList();
    const QStringList faults = RunHostileInput(list, "TfrmVWYN170A",
                                               {.db = &cData.CorvaneCommon,
                                                .table = "vcSysLogs",
                                                .column = "LogField",
                                                .recId = id,
                                                .editName = "edLogField",
                                                .maxLength = 10,
                                                .upperCase = true});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN170::roundTrip()
{
    addRow("AAA", "", "0", "ALL");
    const int id = addRow("CLERK", "F", "1", "ALL");
    addRow("ZZZ", "", "2", "POS");
    TfrmVWYN170 *list = openList();
    const QStringList faults = RunRoundTrip(list, "TfrmVWYN170A",
                                            {.table = "vcSysLogs", .recId = id,
                                             // A category the list lacks is refused.
                                             .oddRefusals = {{"cmbSvrCategory",
                                                              "Enter the Server Category "}}});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN170::screenshots()
{
    // Pictures of the windows as a user sees them, for review: set CRV_SCREENSHOTS to a folder.
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    addRow("CLERK", "F1", "1", "POS");
    const int id = addRow("MANAGER", "", "0", "ALL");
    TfrmVWYN170 *list = openList();
    QVERIFY(SaveScreenshot(list->Frame(), folder, "VWYN170.png"));
    OpenInMode(list, "TfrmVWYN170A", 2, id, [&](QDialog *d) {
        QVERIFY(SaveScreenshot(d, folder, "VWYN170A.png"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
}

QTEST_MAIN(TestVWYN170)
#include "tst_vwyn170.moc"
