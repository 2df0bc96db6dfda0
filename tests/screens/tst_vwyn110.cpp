// The transaction-types screens driven as a user drives them, on an embedded common database
// and the company databases of the fixture.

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
#include "screens/control/vwyn900.h"
#include "screens/masters/vwyn110.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

using crv::test::AppDriver;
using crv::test::ModalResponder;

class TestVWYN110 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnStockOfTheCurrentSuite();
    void suiteWithoutStockShowsNothingUntilAModuleIsChosen();
    void suiteChangeTakesTheFirstModule();
    void addWithEnterInTheRange();
    void refusedEntries_data();
    void refusedEntries();
    void acceptedEntries_data();
    void acceptedEntries();
    void changeNeverTouchesSuiteModuleOrCode();
    void deleteSkipsValidation();
    void escInTheOpenUsageListClosesTheListOnly();
    void restoreCommandReloads();
    void exportWritesEveryModuleOfTheSuite();
    void syncCopiesIntoEveryCompanyDatabase();
    void hostileInput();
    void roundTrip();
    void screenshots();

private:
    TfrmVWYN110 *openList();
    static void chooseUsage(QDialog *d, const QString &code)
    {
        auto *combo = d->findChild<crv::ui::LookupCombo *>("cmbTxTpType");
        QVERIFY(combo);
        combo->setCurrentIndex(combo->indexOfCode(code));
    }
    void addModule(const QString &suite, const QString &code, const QString &name);
    int addTxTp(const QString &suite, const QString &mod, const QString &tp,
                const QString &desc, const QString &usage = "S", int range = 0);
    crv::test::StoredRows row(int id) const;
    QString resourceFile(const QString &suite) const
    {
        return m_env->driveRoot() + "/Corvane/DBMods/DBResources/" + suite + "/vcSysTxTp.TXT";
    }
};

void TestVWYN110::initTestCase()
{
    RegisterAllScreens();
}

void TestVWYN110::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite"),
                               SuiteRow("RETAIL", "Retail Suite")}),
             qPrintable(StartError()));
    addModule("CORVANE", "DEB", "DEBTORS");
    addModule("CORVANE", "STK", "STOCK");
    addModule("RETAIL", "POS", "TILLS");
    addModule("RETAIL", "CRM", "LOYALTY");
    ShowMainWindow();
}

void TestVWYN110::cleanup()
{
    Stop();
}

void TestVWYN110::addModule(const QString &suite, const QString &code, const QString &name)
{
    QVERIFY(m_env->exec(QString("INSERT INTO vcModules (Suite, ModCode, ModName) VALUES"
                                " ('%1', '%2', '%3')").arg(suite, code, name)));
}

int TestVWYN110::addTxTp(const QString &suite, const QString &mod, const QString &tp,
                         const QString &desc, const QString &usage, int range)
{
    m_env->exec(QString("INSERT INTO vcSysTxTp (Suite, ModCode, TxTp, TxTpDesc, DrCr, ApplyTax,"
                        " AllowDiscount, AllowGL, TxTpType, NumRange) VALUES ('%1', '%2', '%3',"
                        " %4, 'D', 'Y', 'N', 'Y', '%5', %6)")
                    .arg(suite, mod, tp, crv::sql::SqlQuoteN(desc), usage).arg(range));
    return m_env->scalar("SELECT MAX(RecID) FROM vcSysTxTp").toInt();
}

crv::test::StoredRows TestVWYN110::row(int id) const
{
    return crv::test::SelectedRows(&cData.CorvaneCommon,
                                   QString("SELECT Suite, ModCode, TxTp, TxTpDesc, DrCr, ApplyTax,"
                                           " AllowDiscount, AllowGL, TxTpType, NumRange FROM"
                                           " vcSysTxTp WHERE RecID = %1").arg(id));
}

TfrmVWYN110 *TestVWYN110::openList()
{
    return qobject_cast<TfrmVWYN110 *>(m_app->Open("VWYN110", "Transaction Types"));
}

void TestVWYN110::opensOnStockOfTheCurrentSuite()
{
    addTxTp("CORVANE", "STK", "ISS", "ISSUE", "N", 5000);
    addTxTp("CORVANE", "STK", "ADJ", "ADJUST", "X", 100);
    addTxTp("CORVANE", "DEB", "INV", "INVOICE");
    addTxTp("RETAIL", "STK", "ZZZ", "OTHER SUITE");
    TfrmVWYN110 *list = openList();
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QString("Corvane Setup : Transaction Types"));
    QCOMPARE(list->ToolbarFlags(), QString("YYYYNYNNNN"));
    auto *modules = AppDriver::Find<crv::ui::LookupCombo>(list, "cmbModules");
    QCOMPARE(modules->count(), 2);
    QCOMPARE(modules->currentText(), QString("STK - STOCK"));
    QCOMPARE(list->ModCode(), QString("STK"));
    crv::ui::DataGrid *grid = list->Grid();
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->displayText(0, "TxTp"), QString("ADJ"));      // ordered by type
    QCOMPARE(grid->displayText(0, "TxTpType"), QString("Sys+Numb"));
    QCOMPARE(grid->displayText(1, "TxTpType"), QString("Numbering"));
    QCOMPARE(grid->displayText(1, "DrCr"), QString("Debit"));
    QCOMPARE(list->StatusText(), QString("CORVANE Setup : Transaction Type Maintenance"));
    const int screenHeight = list->Frame()->screen()->geometry().height();
    QCOMPARE(list->Frame()->height(), screenHeight - 210);

    choose(list, "cmbModules", "DEB");
    QCOMPARE(list->ModCode(), QString("DEB"));
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(gCurrentSuite, QString("CORVANE"));
}

void TestVWYN110::suiteWithoutStockShowsNothingUntilAModuleIsChosen()
{
    addTxTp("RETAIL", "POS", "SAL", "SALE");
    gCurrentSuite = "RETAIL";
    TfrmVWYN110 *list = openList();
    auto *modules = AppDriver::Find<crv::ui::LookupCombo>(list, "cmbModules");
    QCOMPARE(modules->count(), 2);
    QCOMPARE(modules->currentIndex(), -1);
    QCOMPARE(list->Grid()->rowCount(), 0);
    choose(list, "cmbModules", "POS");
    QCOMPARE(list->Grid()->rowCount(), 1);
}

void TestVWYN110::suiteChangeTakesTheFirstModule()
{
    addTxTp("RETAIL", "CRM", "PTS", "POINTS");
    TfrmVWYN110 *list = openList();
    choose(list, "cmbSuite", "RETAIL");
    QCOMPARE(gCurrentSuite, QString("RETAIL"));
    auto *modules = AppDriver::Find<crv::ui::LookupCombo>(list, "cmbModules");
    QCOMPARE(modules->currentText(), QString("CRM - LOYALTY"));
    QCOMPARE(list->ModCode(), QString("CRM"));
    QCOMPARE(list->Grid()->displayText(0, "TxTp"), QString("PTS"));
}

void TestVWYN110::addWithEnterInTheRange()
{
    TfrmVWYN110 *list = openList();
    ModalResponder modal;
    QString heading;
    QString focusAtStart;
    bool debit = false;
    modal.expect("TfrmVWYN110A").then([&](QDialog *d) {
        heading = d->findChild<QTextEdit *>("memModule")->toPlainText();
        focusAtStart = d->focusWidget() ? d->focusWidget()->parentWidget()->objectName() : "";
        debit = d->findChild<QRadioButton *>("rbDebit")->isChecked();
        QCOMPARE(d->findChild<crv::ui::LookupCombo *>("cmbTxTpType")->currentIndex(), -1);
        QCOMPARE(edit(d, "edNumRange")->text(), QString("0"));
        type(d, "edTxTp", "grn");
        type(d, "edTxTpDesc", "Goods Received");
        d->findChild<QRadioButton *>("rbCredit")->click();
        d->findChild<QAbstractButton *>("chkApplyTax")->click();
        chooseUsage(d, "X");
        type(d, "edNumRange", "123456789x0");   // digits only, at most 9
        QTest::keyClick(edit(d, "edNumRange"), Qt::Key_Return);
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Insert);
    QCOMPARE(modal.shown("TfrmVWYN110A").size(), 1);
    QCOMPARE(heading, QString("STK - STOCK  - [CORVANE]"));
    QCOMPARE(focusAtStart, QString("edTxTp"));
    QVERIFY(debit);
    const int id = m_env->scalar("SELECT MAX(RecID) FROM vcSysTxTp").toInt();
    QCOMPARE(row(id), QString("CORVANE|STK|GRN|Goods Received|C|Y|N|N|X|123456789"));
    QCOMPARE(list->Grid()->rowCount(), 1);
}

void TestVWYN110::refusedEntries_data()
{
    crv::test::AddRefusalColumns();
    const QString range = "A Default Number Range MUST BE Entered for Usage: X/N";
    const QStringList type = {"edTxTp=ISS", "edTxTpDesc=ISSUE", "cmbTxTpType=S", "edNumRange=0"};
    QTest::newRow("blank code") << 1 << "" << (type + QStringList{"edTxTp=  "})
                                << "Enter a Transaction Type" << "edTxTp";
    QTest::newRow("blank description") << 1 << "" << (type + QStringList{"edTxTpDesc=  "})
                                       << "Enter the Transaction Description" << "edTxTpDesc";
    QTest::newRow("no usage") << 1 << "" << (type + QStringList{"cmbTxTpType="})
                              << "Select the Transaction Type Usage" << "cmbTxTpType";
    QTest::newRow("numbering without range")
        << 1 << "" << (type + QStringList{"cmbTxTpType=N"}) << range << "cmbTxTpType";
    QTest::newRow("both without range")
        << 1 << "" << (type + QStringList{"cmbTxTpType=X", "edNumRange="}) << range
        << "cmbTxTpType";
    QTest::newRow("duplicate in the module")
        << 1 << "" << (type + QStringList{"edTxTp=adj"})
        << "Duplicate Transaction Type Entered for Suite : CORVANE" << "edTxTp";
    QTest::newRow("change: blank description") << 2 << "" << QStringList{"edTxTpDesc= "}
                                               << "Enter the Transaction Description"
                                               << "edTxTpDesc";
    QTest::newRow("change: no usage") << 2 << "" << QStringList{"cmbTxTpType="}
                                      << "Select the Transaction Type Usage" << "cmbTxTpType";
    QTest::newRow("change: numbering without range")
        << 2 << "" << QStringList{"cmbTxTpType=N", "edNumRange=0"} << range << "cmbTxTpType";
}

// The checks of the transaction type window in add and change mode (a delete is not checked),
// each refusing with its text, as an error, on its field; nothing is written.
void TestVWYN110::refusedEntries()
{
    const int id = addTxTp("CORVANE", "STK", "ADJ", "ADJUST");
    addTxTp("CORVANE", "STK", "GRN", "GOODS RECEIVED");
    addTxTp("RETAIL", "STK", "ADJ", "ADJUST");
    TfrmVWYN110 *list = openList();
    const QStringList faults = crv::test::RunRefusal(list, "TfrmVWYN110A", "vcSysTxTp", id);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN110::acceptedEntries_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("usage");
    QTest::newRow("system without range") << "STK" << "NEW" << "S";
    QTest::newRow("function without range") << "STK" << "NEW" << "F";
    QTest::newRow("same code in another module") << "DEB" << "ADJ" << "S";
}

void TestVWYN110::acceptedEntries()
{
    QFETCH(QString, module);
    QFETCH(QString, code);
    QFETCH(QString, usage);
    addTxTp("CORVANE", "STK", "ADJ", "ADJUST");
    TfrmVWYN110 *list = openList();
    choose(list, "cmbModules", module);
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN110A", 1, 0, [&](QDialog *d) {
        type(d, "edTxTp", code);
        type(d, "edTxTpDesc", "ACCEPTED");
        chooseUsage(d, usage);
    });
    QVERIFY(attempt.opened);
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    const int id = m_env->scalar("SELECT MAX(RecID) FROM vcSysTxTp").toInt();
    QCOMPARE(row(id), QString("CORVANE|%1|%2|ACCEPTED|D|N|N|N|%3|0").arg(module, code, usage));
}

// Esc while the Usage list is open closes the list; the window and what was typed stay.
void TestVWYN110::escInTheOpenUsageListClosesTheListOnly()
{
    const int id = addTxTp("CORVANE", "STK", "ISS", "ISSUE", "N", 5000);
    TfrmVWYN110 *list = openList();
    bool stayed = false;
    OpenInMode(list, "TfrmVWYN110A", 2, id, [&](QDialog *d) {
        type(d, "edTxTpDesc", "ISSUE TO PRODUCTION");
        auto *usage = d->findChild<QComboBox *>("cmbTxTpType");
        usage->setFocus();
        usage->showPopup();
        QTRY_VERIFY(usage->view()->isVisible());
        QTest::keyClick(usage->view(), Qt::Key_Escape);
        QTRY_VERIFY(!usage->view()->isVisible());
        stayed = d->isVisible();
        if (stayed)
            QTest::keyClick(d, Qt::Key_F10);
    });
    QVERIFY(stayed);
    QCOMPARE(row(id), QString("CORVANE|STK|ISS|ISSUE TO PRODUCTION|D|Y|N|Y|N|5000"));
}

void TestVWYN110::changeNeverTouchesSuiteModuleOrCode()
{
    addTxTp("CORVANE", "STK", "AAA", "FIRST");
    const int id = addTxTp("CORVANE", "STK", "ISS", "ISSUE", "N", 5000);
    TfrmVWYN110 *list = openList();
    QString shown;
    QString colour;
    QString focused;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN110A", 2, id, [&](QDialog *d) {
        shown = edit(d, "edTxTp")->text() + "|" + edit(d, "edTxTpDesc")->text() + "|"
                + (d->findChild<QRadioButton *>("rbDebit")->isChecked() ? "D" : "C") + "|"
                + d->findChild<crv::ui::LookupCombo *>("cmbTxTpType")->currentText() + "|"
                + edit(d, "edNumRange")->text();
        colour = d->findChild<crv::ui::LabeledEdit *>("edTxTp")->color().name();
        focused = d->focusWidget() ? d->focusWidget()->parentWidget()->objectName() : "";
        QVERIFY(edit(d, "edTxTp")->isReadOnly());
        edit(d, "edTxTp")->setText("HACK");   // a read-only key is never written
        type(d, "edTxTpDesc", "ISSUE TO PRODUCTION");
        d->findChild<QRadioButton *>("rbCredit")->click();
        d->findChild<QAbstractButton *>("chkApplyTax")->click();
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(shown, QString("ISS|ISSUE|D|N - NUMBERING ONLY|5000"));
    QCOMPARE(colour, QString("#fffae6"));
    QCOMPARE(focused, QString("edTxTpDesc"));
    QCOMPARE(row(id), QString("CORVANE|STK|ISS|ISSUE TO PRODUCTION|C|N|N|Y|N|5000"));
    QCOMPARE(list->Grid()->focusedValue("RecID").toInt(), id);
}

void TestVWYN110::deleteSkipsValidation()
{
    addTxTp("CORVANE", "STK", "ADJ", "ADJUST");
    const int id = addTxTp("CORVANE", "STK", "OLD", "", "");
    addTxTp("RETAIL", "STK", "OLD", "", "");
    TfrmVWYN110 *list = openList();
    list->Grid()->locate("RecID", id);
    ModalResponder modal;
    QString view;
    modal.expect("TfrmVWYN110A").then([&](QDialog *d) {
        view = ModeView(d);
        QTest::keyClick(d, Qt::Key_F10);
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Delete);
    QCOMPARE(view, QString(DeleteModeView));
    // The row chosen went; the other of its module and its twin in another suite stay.
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     "SELECT Suite, TxTp FROM vcSysTxTp ORDER BY RecID"),
             QString("CORVANE|ADJ\nRETAIL|OLD"));
    QCOMPARE(list->Grid()->rowCount(), 1);
}

void TestVWYN110::restoreCommandReloads()
{
    TfrmVWYN110 *list = openList();
    QCOMPARE(list->Grid()->rowCount(), 0);
    addTxTp("CORVANE", "STK", "ISS", "ISSUE");
    list->HandleToolbarCommand(127);    // find: nothing on this screen
    QCOMPARE(list->Grid()->rowCount(), 0);
    QVERIFY(!list->Grid()->isFindPanelVisible());
    list->HandleToolbarCommand(128);
    QCOMPARE(list->Grid()->rowCount(), 1);
}

void TestVWYN110::exportWritesEveryModuleOfTheSuite()
{
    QDir().mkpath(m_env->driveRoot() + "/Corvane/DBMods/DBResources");
    addTxTp("CORVANE", "STK", "ISS", "ISSUE/OUT", "N", 5000);
    addTxTp("CORVANE", "DEB", "INV", "INVOICE");
    addTxTp("CORVANE", "STK", "ADJ", "ADJUST");
    addTxTp("RETAIL", "POS", "SAL", "SALE");
    TfrmVWYN110 *list = openList();
    ModalResponder modal;
    modal.expect("TfrmCMN004").saying("Export to CSV File ?").click("btnYes");
    QTest::keyClick(list->Grid()->view(), Qt::Key_F5);
    QCOMPARE(list->StatusText(), QString("Export to CSV File Complete"));
    QFile file(resourceFile("CORVANE"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("CORVANE|DEB|INV|INVOICE|D|Y|N|Y|S|0\r\n"
                                        "CORVANE|STK|ADJ|ADJUST|D|Y|N|Y|S|0\r\n"
                                        "CORVANE|STK|ISS|ISSUE/OUT|D|Y|N|Y|N|5000\r\n"));
    file.close();

    // A description holding the separator keeps the earlier file and says why.
    m_env->exec("UPDATE vcSysTxTp SET TxTpDesc = 'ISSUE|OUT' WHERE TxTp = 'ISS'");
    {
        ModalResponder refused;
        refused.expect("TfrmCMN004").saying("Export to CSV File ?").click("btnYes");
        refused.expect("TfrmCMN001")
            .saying("vcSysTxTp not written: the row Suite=CORVANE, ModCode=STK, TxTp=ISS holds"
                    " a \"|\", CR or LF in column TxTpDesc, which would break its line")
            .accept();
        list->dxExportCSVClick();
        QCOMPARE(refused.shown("TfrmCMN001").size(), 1);
        QVERIFY(list->StatusText() != QString("Export to CSV File Complete"));
        QFile kept(resourceFile("CORVANE"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("CORVANE|DEB|INV|INVOICE|D|Y|N|Y|S|0\r\n"
                                            "CORVANE|STK|ADJ|ADJUST|D|Y|N|Y|S|0\r\n"
                                            "CORVANE|STK|ISS|ISSUE/OUT|D|Y|N|Y|N|5000\r\n"));
    }

    // A suite without transaction types gets an empty file, and no error.
    choose(list, "cmbSuite", "RETAIL");
    m_env->exec("DELETE FROM vcSysTxTp WHERE Suite = 'RETAIL'");
    modal.expect("TfrmCMN004").saying("Export to CSV File ?").click("btnYes");
    list->dxExportCSVClick();
    QFile empty(resourceFile("RETAIL"));
    QVERIFY(empty.open(QIODevice::ReadOnly));
    QCOMPARE(empty.size(), 0);
    QCOMPARE(modal.shown("TfrmCMN001").size(), 0);
}

void TestVWYN110::syncCopiesIntoEveryCompanyDatabase()
{
    using Server = EmbeddedServer;
    for (const char *db : {Server::CompanyDb1, Server::CompanyDb2})
        QVERIFY(m_env->createDatabase(db, crv::sql::SchemaKind::Company));
    int seq = 0;
    for (const char *db : {Server::CompanyDb1, Server::CompanyDb2})
        QVERIFY(m_env->exec(QString("INSERT INTO vcSettings (Suite, DisplaySeq, DisplayName,"
                                    " DBHost, DBDBase, DBUser, DBPswd, DBConnector) VALUES"
                                    " ('CORVANE', %1, '%2', '%3', '%2', 'sa', 'pw', 'X')")
                                .arg(++seq).arg(db, m_env->host())));
    addTxTp("CORVANE", "STK", "ISS", "ISSUE", "N", 5000);
    addTxTp("CORVANE", "DEB", "INV", "INVOICE");
    addTxTp("RETAIL", "POS", "SAL", "SALE");
    TfrmVWYN110 *list = openList();
    ModalResponder modal;
    QString table;
    QString suite;
    modal.expect("TfrmCMN003").saying("ALL Databases have been updated").click("btnClose");
    modal.expect("TfrmVWYN900").then([&](QDialog *d) {
        auto *sync = qobject_cast<TfrmVWYN900 *>(d);
        table = sync->TableName();
        suite = sync->xSuite;
        QTest::keyClick(d, Qt::Key_F10);    // Sync.ALL
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_F11);
    QCOMPARE(table, QString("vcSysTxTp"));
    QCOMPARE(suite, QString("CORVANE"));
    for (const char *db : {Server::CompanyDb1, Server::CompanyDb2}) {
        crv::sql::Connection company("verify");
        QVERIFY(company.open(m_env->server()->connectionString(db)));
        QCOMPARE(crv::test::SelectedRows(&company, "SELECT ModCode, TxTp, DefSeqNo FROM SYSTxTp"
                                                   " ORDER BY ModCode, TxTp"),
                 QString("DEB|INV|0\nSTK|ISS|5000"));
    }
}

void TestVWYN110::hostileInput()
{
    addTxTp("CORVANE", "STK", "AAA", "BEFORE");
    const int id = addTxTp("CORVANE", "STK", "ISS", "ISSUE");
    addTxTp("CORVANE", "STK", "ZZZ", "AFTER");
    addTxTp("CORVANE", "DEB", "ISS", "ISSUE");
    TfrmVWYN110 *list = openList();
    const QStringList faults = RunHostileInput(list, "TfrmVWYN110A",
                                               {.db = &cData.CorvaneCommon,
                                                .table = "vcSysTxTp",
                                                .column = "TxTpDesc",
                                                .recId = id,
                                                .editName = "edTxTpDesc",
                                                .maxLength = 50});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN110::roundTrip()
{
    const int id = addTxTp("CORVANE", "STK", "ISS", "ISSUE", "N", 5000);
    addTxTp("CORVANE", "STK", "ADJ", "ADJUST", "X", 100);
    addTxTp("CORVANE", "DEB", "INV", "INVOICE");
    TfrmVWYN110 *list = openList();
    QVERIFY(list);
    crv::test::RoundTripTarget target;
    target.table = "vcSysTxTp";
    target.recId = id;
    const QStringList faults = RunRoundTrip(list, "TfrmVWYN110A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN110::screenshots()
{
    // Pictures of the windows as a user sees them, for review: set CRV_SCREENSHOTS to a folder.
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    addTxTp("CORVANE", "STK", "ADJ", "ADJUSTMENT", "X", 100);
    const int id = addTxTp("CORVANE", "STK", "ISS", "ISSUE", "N", 5000);
    TfrmVWYN110 *list = openList();
    QVERIFY(SaveScreenshot(list->Frame(), folder, "VWYN110.png"));
    OpenInMode(list, "TfrmVWYN110A", 2, id, [&](QDialog *d) {
        QVERIFY(SaveScreenshot(d, folder, "VWYN110A.png"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
}

QTEST_MAIN(TestVWYN110)
#include "tst_vwyn110.moc"
