// The sync window driven as a user drives it, on an embedded common database and three
// embedded company databases.

#include "support/ModalResponder.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/NavBar.h"
#include "screens/control/vwyn900.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using crv::test::ModalResponder;
using crv::test::ShownDialog;

namespace {

const QStringList CompanyDbs{"COMPA", "COMPB", "COMPC"};

QString allText(const ShownDialog &d)
{
    return QStringList(d.fields.values()).join('\n');
}

// The whole text of a message window, its line breaks as "\n".
QString messageOf(const QList<ShownDialog> &shown)
{
    QString text = shown.value(0).message();
    return text.replace("\r\n", "\n").replace('\r', '\n');
}

} // namespace

class TestVWYN900 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsTheSuitesDatabases();
    void syncAllUpdatesInsertsAndLeavesOtherRows();
    void failureInSecondDatabaseGoesOn_data();
    void failureInSecondDatabaseGoesOn();
    void syncSelectedNoChangesNothingYesOnlyThatOne();
    void changedSourceReachesTheNextSync();
    void unreachableSelectedSaysWhy();
    void suiteWithoutTransactionTypes();
    void suiteWithoutDatabases();
    void appSettingsMatchedByIdAndPlatform();
    void errorFileHoldsNoCopiedSecrets();
    void failedReadsSayWhichTable_data();
    void failedReadsSayWhichTable();
    void screenshot();

private:
    /// Runs the window for a source; act drives it while it is on screen.
    void runWindow(ModalResponder &modal, const QString &table, int svrRecID,
                   const std::function<void(TfrmVWYN900 *)> &act);
    std::unique_ptr<crv::sql::Connection> openCompany(const QString &db);
    QVariant company(const QString &db, const QString &sql);
    crv::test::StoredRows companyRows(const QString &db, const QString &select);
    bool companyExec(const QString &db, const QString &sql);
    bool refuseInserts(const QString &db, const QString &table, const QString &why);
    void addDatabase(int seq, const QString &name, const QString &dbase,
                     const QString &suite = "CORVANE");
    void addTxTp(const QString &suite, const QString &mod, const QString &tp,
                 const QString &desc, int numRange);
};

void TestVWYN900::init()
{
    QVERIFY2(StartEnvironment({}, "CORVANE"), qPrintable(StartError()));
    for (const QString &db : CompanyDbs)
        QVERIFY2(m_env->createDatabase(db, crv::sql::SchemaKind::Company),
                 qPrintable(m_env->error()));
    addDatabase(1, "HEAD OFFICE", "COMPA");
    addDatabase(2, "BRANCH ONE", "COMPB");
    addDatabase(3, "BRANCH TWO", "COMPC");
    addDatabase(1, "RETAIL HQ", "COMPA", "RETAIL");
}

void TestVWYN900::cleanup()
{
    Stop();
}

void TestVWYN900::addDatabase(int seq, const QString &name, const QString &dbase,
                              const QString &suite)
{
    QVERIFY(m_env->exec(QString("INSERT INTO vcSettings (Suite, DisplaySeq, DisplayName, DBHost,"
                                " DBDBase, DBUser, DBPswd, DBConnector) VALUES ('%1', %2, '%3',"
                                " '%4', '%5', 'sa', 'pw', 'SQLOLEDB.1')")
                            .arg(suite).arg(seq).arg(name, m_env->host(), dbase)));
}

void TestVWYN900::addTxTp(const QString &suite, const QString &mod, const QString &tp,
                          const QString &desc, int numRange)
{
    QVERIFY(m_env->exec(QString("INSERT INTO vcSysTxTp (Suite, ModCode, TxTp, TxTpDesc, DrCr,"
                                " ApplyTax, AllowDiscount, AllowGL, TxTpType, NumRange) VALUES"
                                " ('%1', '%2', '%3', %4, 'D', 'Y', 'N', 'Y', 'N', %5)")
                            .arg(suite, mod, tp, crv::sql::SqlQuoteN(desc)).arg(numRange)));
}

// A connection of the test's own to a company database; null when it would not open.
std::unique_ptr<crv::sql::Connection> TestVWYN900::openCompany(const QString &db)
{
    auto conn = std::make_unique<crv::sql::Connection>("verify");
    if (!conn->open(m_env->server()->connectionString(db)))
        return nullptr;
    return conn;
}

QVariant TestVWYN900::company(const QString &db, const QString &sql)
{
    const auto conn = openCompany(db);
    return conn ? m_env->scalar(sql, conn.get()) : QVariant();
}

crv::test::StoredRows TestVWYN900::companyRows(const QString &db, const QString &select)
{
    const auto conn = openCompany(db);
    return conn ? crv::test::SelectedRows(conn.get(), select)
                : crv::test::StoredRows::failed(QStringLiteral("cannot open ") + db);
}

bool TestVWYN900::companyExec(const QString &db, const QString &sql)
{
    const auto conn = openCompany(db);
    return conn && m_env->exec(sql, conn.get());
}

bool TestVWYN900::refuseInserts(const QString &db, const QString &table, const QString &why)
{
    // A server-side refusal in the engine's own trigger language, past the T-SQL translator.
    const auto conn = openCompany(db);
    if (!conn)
        return false;
    QSqlQuery q(conn->db());
    const bool ok = q.exec(QString("CREATE TRIGGER trgNo BEFORE INSERT ON %1 BEGIN SELECT"
                                   " RAISE(ABORT, '%2'); END").arg(table, why));
    if (!ok)
        qWarning() << q.lastError().text();
    return ok;
}

void TestVWYN900::runWindow(ModalResponder &modal, const QString &table, int svrRecID,
                            const std::function<void(TfrmVWYN900 *)> &act)
{
    const int before = int(modal.shown("TfrmVWYN900").size());
    modal.expect("TfrmVWYN900").then([&](QDialog *d) {
        auto *w = qobject_cast<TfrmVWYN900 *>(d);
        QVERIFY(w);
        act(w);
        if (w->isVisible())
            QTest::keyClick(w, Qt::Key_Escape);
    });
    TfrmVWYN900::Execute(table, "CORVANE", svrRecID);
    QCOMPARE(int(modal.shown("TfrmVWYN900").size()), before + 1);
}

void TestVWYN900::listsTheSuitesDatabases()
{
    ModalResponder modal;
    runWindow(modal, "vcSysTxTp", 0, [&](TfrmVWYN900 *w) {
        QCOMPARE(w->windowTitle(),
                 QString("Corvane Setup : SYNC Data from Common to System Databases"));
        QCOMPARE(w->TableName(), QString("vcSysTxTp"));
        crv::ui::DataGrid *grid = w->Grid();
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->displayText(0, "DisplayName"), QString("HEAD OFFICE"));
        QCOMPARE(grid->displayText(2, "DBDBase"), QString("COMPC"));
        QCOMPARE(w->StatusText(), QString("CORVANE Setup : Sync Data to System Databases"));
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    });
}

void TestVWYN900::syncAllUpdatesInsertsAndLeavesOtherRows()
{
    addTxTp("CORVANE", "STK", "INV", "Stock Invoice's", 1000);
    addTxTp("CORVANE", "STK", "GRN", "Goods Received", 2000);
    addTxTp("RETAIL", "POS", "SAL", "Other suite", 1);
    // COMPA already has INV (old values) and a row the common table does not know.
    QVERIFY(companyExec("COMPA", "INSERT INTO SYSTxTp (ModCode, TxTp, TxTpDesc, DrCr, ApplyTax,"
                                 " AllowDiscount, AllowGL, TxTpType, DefSeqNo) VALUES ('STK',"
                                 " 'INV', 'OLD', 'C', 'N', 'Y', 'N', 'S', 5)"));
    QVERIFY(companyExec("COMPA", "INSERT INTO SYSTxTp (ModCode, TxTp, TxTpDesc, DefSeqNo)"
                                 " VALUES ('DEB', 'XXX', 'LOCAL ONLY', 9)"));
    ModalResponder modal;
    modal.expect("TfrmCMN003").click("btnClose");
    runWindow(modal, "vcSysTxTp", 0, [&](TfrmVWYN900 *w) {
        QTest::keyClick(w, Qt::Key_F10);
        QVERIFY(!w->IsRunning());
        QCOMPARE(w->Grid()->focusedValue("DisplayName").toString(), QString("BRANCH TWO"));
    });
    QCOMPARE(modal.shown("TfrmCMN003").size(), 1);
    QCOMPARE(messageOf(modal.shown("TfrmCMN003")), QString("ALL Databases have been updated"));
    for (const QString &db : CompanyDbs) {
        QCOMPARE(company(db, "SELECT COUNT(*) FROM SYSTxTp WHERE ModCode = 'STK'").toInt(), 2);
        QCOMPARE(companyRows(db, "SELECT TxTpDesc, DrCr, ApplyTax, AllowDiscount, AllowGL,"
                                 " TxTpType, DefSeqNo FROM SYSTxTp WHERE TxTp = 'INV'"),
                 QString("Stock Invoice's|D|Y|N|Y|N|1000"));
        QCOMPARE(company(db, "SELECT COUNT(*) FROM SYSTxTp WHERE ModCode = 'POS'").toInt(), 0);
    }
    QCOMPARE(company("COMPA", "SELECT TxTpDesc FROM SYSTxTp WHERE TxTp = 'XXX'").toString(),
             QString("LOCAL ONLY"));
    QVERIFY(!gData.Corvane.isOpen());
}

void TestVWYN900::failureInSecondDatabaseGoesOn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("statement refused") << "sql" << "no room here";
    QTest::newRow("database unreachable") << "unreachable" << "Failed to connect";
}

void TestVWYN900::failureInSecondDatabaseGoesOn()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    addTxTp("CORVANE", "STK", "INV", "Stock Invoice", 1000);
    ModalResponder modal;
    bool lockedDuringRun = false;
    bool closeRefused = false;
    if (kind == "sql") {
        QVERIFY(refuseInserts("COMPB", "SYSTxTp", "no room here"));
        // The executor's box comes up in the middle of the run: the window must be locked.
        modal.expect("Error").then([&](QDialog *) {
            const auto windows = QApplication::topLevelWidgets();
            for (QWidget *top : windows) {
                if (auto *sync = qobject_cast<TfrmVWYN900 *>(top)) {
                    auto *nav = sync->findChild<crv::ui::NavBar *>("dxNavBar1");
                    lockedDuringRun = sync->IsRunning() && !nav->isItemEnabled("dxSyncALL")
                                      && !nav->isItemEnabled("dxSyncSelected")
                                      && !nav->isItemEnabled("dxExit");
                    sync->close();
                    closeRefused = sync->isVisible();
                    sync->dxSyncALLClick();   // a second run must not start
                }
            }
        }).accept();
    } else {
        QVERIFY(m_env->exec("UPDATE vcSettings SET DBDBase = 'GONE' WHERE DBDBase = 'COMPB'"));
    }
    modal.expect("TfrmCMN001").click("btnClose");
    modal.expect("TfrmCMN003").accept();
    QStringList failures;
    runWindow(modal, "vcSysTxTp", 0, [&](TfrmVWYN900 *w) {
        w->findChild<crv::ui::NavBar *>("dxNavBar1")->click("dxSyncALL");
        failures = w->LastFailures();
    });
    // Not "ALL Databases have been updated": the closing message names what was done.
    QCOMPARE(modal.shown("TfrmCMN003").size(), 1);
    QCOMPARE(messageOf(modal.shown("TfrmCMN003")),
             QString("Databases updated : HEAD OFFICE, BRANCH TWO\n"
                     "Databases NOT updated : BRANCH ONE"));
    const QList<ShownDialog> errors = modal.shown("TfrmCMN001");
    QCOMPARE(errors.size(), 1);
    const QString text = allText(errors.first());
    QVERIFY2(text.contains("900035"), qPrintable(text));
    QVERIFY2(text.contains("Database Failed to Update : BRANCH ONE"), qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    QVERIFY2(!text.contains("HEAD OFFICE") && !text.contains("BRANCH TWO"), qPrintable(text));
    QCOMPARE(failures.size(), 1);
    QCOMPARE(company("COMPA", "SELECT COUNT(*) FROM SYSTxTp").toInt(), 1);
    QCOMPARE(company("COMPC", "SELECT COUNT(*) FROM SYSTxTp").toInt(), 1);
    if (kind == "sql") {
        QCOMPARE(company("COMPB", "SELECT COUNT(*) FROM SYSTxTp").toInt(), 0);
        QVERIFY(lockedDuringRun);
        QVERIFY(closeRefused);
        QCOMPARE(modal.shown("Error").size(), 1);   // the second run never started
    }
}

void TestVWYN900::syncSelectedNoChangesNothingYesOnlyThatOne()
{
    addTxTp("CORVANE", "STK", "INV", "Stock Invoice", 1000);
    ModalResponder modal;
    modal.expect("TfrmCMN004").saying("Sync only : BRANCH ONE ?").click("btnNo");
    modal.expect("TfrmCMN004").saying("Sync only : BRANCH ONE ?").click("btnYes");
    modal.expect("TfrmCMN003").saying("BRANCH ONE has been updated").click("btnClose");
    runWindow(modal, "vcSysTxTp", 0, [&](TfrmVWYN900 *w) {
        w->Grid()->setFocusedRow(1);
        QTest::keyClick(w, Qt::Key_F5);   // answered No
        for (const QString &db : CompanyDbs)
            QCOMPARE(company(db, "SELECT COUNT(*) FROM SYSTxTp").toInt(), 0);
        // A double click on the row syncs it too.
        emit w->Grid()->rowDoubleClicked(w->Grid()->focusedDataRow());
    });
    const QList<ShownDialog> prompts = modal.shown("TfrmCMN004");
    QCOMPARE(prompts.size(), 2);
    QCOMPARE(prompts.first().message(), QString("Sync only : BRANCH ONE ?"));
    QVERIFY(allText(prompts.first()).contains("SYNC Selected Database"));
    QCOMPARE(messageOf(modal.shown("TfrmCMN003")), QString("BRANCH ONE has been updated"));
    QCOMPARE(company("COMPA", "SELECT COUNT(*) FROM SYSTxTp").toInt(), 0);
    QCOMPARE(company("COMPB", "SELECT COUNT(*) FROM SYSTxTp").toInt(), 1);
    QCOMPARE(company("COMPC", "SELECT COUNT(*) FROM SYSTxTp").toInt(), 0);
}

void TestVWYN900::changedSourceReachesTheNextSync()
{
    // A run builds its statements once; a change of the common rows between runs is copied
    // by the next run, a selected database and every database alike.
    addTxTp("CORVANE", "STK", "INV", "First", 1000);
    ModalResponder modal;
    modal.expect("TfrmCMN003").click("btnClose");
    modal.expect("TfrmCMN004").click("btnYes");
    modal.expect("TfrmCMN003").click("btnClose");
    modal.expect("TfrmCMN003").click("btnClose");
    runWindow(modal, "vcSysTxTp", 0, [&](TfrmVWYN900 *w) {
        QTest::keyClick(w, Qt::Key_F10);
        for (const QString &db : CompanyDbs)
            QCOMPARE(company(db, "SELECT TxTpDesc FROM SYSTxTp").toString(), QString("First"));
        QVERIFY(m_env->exec("UPDATE vcSysTxTp SET TxTpDesc = 'Second' WHERE TxTp = 'INV'"));
        w->Grid()->setFocusedRow(1);
        QTest::keyClick(w, Qt::Key_F5);
        QCOMPARE(company("COMPA", "SELECT TxTpDesc FROM SYSTxTp").toString(), QString("First"));
        QCOMPARE(company("COMPB", "SELECT TxTpDesc FROM SYSTxTp").toString(), QString("Second"));
        QVERIFY(m_env->exec("UPDATE vcSysTxTp SET NumRange = 7 WHERE TxTp = 'INV'"));
        QTest::keyClick(w, Qt::Key_F10);
    });
    QCOMPARE(modal.shown("TfrmCMN003").size(), 3);
    for (const QString &db : CompanyDbs) {
        QCOMPARE(companyRows(db, "SELECT TxTpDesc, DefSeqNo FROM SYSTxTp"),
                 QString("Second|7"));
    }
}

void TestVWYN900::unreachableSelectedSaysWhy()
{
    addTxTp("CORVANE", "STK", "INV", "Stock Invoice", 1000);
    QVERIFY(m_env->exec("UPDATE vcSettings SET DBDBase = 'GONE' WHERE DBDBase = 'COMPA'"));
    ModalResponder modal;
    modal.expect("TfrmCMN004").click("btnYes");
    modal.expect("TfrmCMN001").click("btnClose");
    runWindow(modal, "vcSysTxTp", 0, [&](TfrmVWYN900 *w) {
        QTest::keyClick(w, Qt::Key_F5);
        QVERIFY(w->LastUnreachable());
        QVERIFY(w->isVisible());
    });
    const QString text = allText(modal.shown("TfrmCMN001").first());
    QVERIFY2(text.contains("Database Failed to Update : HEAD OFFICE"), qPrintable(text));
    QVERIFY2(text.contains("GONE"), qPrintable(text));
}

void TestVWYN900::suiteWithoutTransactionTypes()
{
    ModalResponder modal;
    modal.expect("TfrmCMN004").click("btnYes");
    modal.expect("TfrmCMN001").click("btnClose");
    modal.expect("TfrmCMN003").accept();
    QString status;
    runWindow(modal, "vcSysTxTp", 0, [&](TfrmVWYN900 *w) {
        QTest::keyClick(w, Qt::Key_F5);     // silent: the status bar keeps "Processing"
        status = w->StatusText();
        QCOMPARE(modal.shown("TfrmCMN001").size(), 0);
        QTest::keyClick(w, Qt::Key_F10);
    });
    QCOMPARE(status, QString("Processing : HEAD OFFICE"));
    const QString text = allText(modal.shown("TfrmCMN001").first());
    for (const QString &name : {"HEAD OFFICE", "BRANCH ONE", "BRANCH TWO"})
        QVERIFY2(text.contains(QString("Database Failed to Update : ") + name), qPrintable(text));
    QCOMPARE(modal.shown("TfrmCMN003").size(), 1);
    QCOMPARE(messageOf(modal.shown("TfrmCMN003")),
             QString("Databases updated : NONE\n"
                     "Databases NOT updated : HEAD OFFICE, BRANCH ONE, BRANCH TWO"));
}

void TestVWYN900::suiteWithoutDatabases()
{
    QVERIFY(m_env->exec("DELETE FROM vcSettings WHERE Suite = 'CORVANE'"));
    ModalResponder modal;
    modal.expect("TfrmCMN003").saying("ALL Databases have been updated").click("btnClose");
    runWindow(modal, "vcSysTxTp", 0, [&](TfrmVWYN900 *w) {
        QCOMPARE(w->Grid()->rowCount(), 0);
        QTest::keyClick(w, Qt::Key_F10);
        QTest::keyClick(w, Qt::Key_F5);     // no row: nothing to ask
    });
    QCOMPARE(messageOf(modal.shown("TfrmCMN003")), QString("ALL Databases have been updated"));
}

void TestVWYN900::appSettingsMatchedByIdAndPlatform()
{
    QVERIFY(m_env->exec("INSERT INTO vcServices (Suite, SvrName, AppType, AppID, AppName,"
                        " AppActive, StoreURL, OAuthConsumerKey, OAuthConsumerSecret, FileURL,"
                        " FileLocation, FTPHost, FTPUsername, FTPPassword, FTPPort) VALUES"
                        " ('CORVANE', 'SHOP', 'WC', 9876543210, 'Web Shop', 'Y', 'https://s',"
                        " 'ck_1', 'cs_1', 'f', 'loc', 'ftp.h', 'ftpu', 'ftp''pw', 21)"));
    const int svc = m_env->scalar("SELECT RecID FROM vcServices").toInt();
    QVERIFY(companyExec("COMPA", "INSERT INTO SysAppSettings (AppID, Platform, AppName)"
                                 " VALUES (9876543210, 'WC', 'OLD NAME')"));
    ModalResponder modal;
    modal.expect("TfrmCMN003").click("btnClose");
    runWindow(modal, "AppSettings", svc, [&](TfrmVWYN900 *w) { QTest::keyClick(w, Qt::Key_F10); });
    for (const QString &db : CompanyDbs) {
        QCOMPARE(company(db, "SELECT COUNT(*) FROM SysAppSettings").toInt(), 1);
        QCOMPARE(companyRows(db, "SELECT AppID, AppName, Platform, FTPPassword, FTPPort,"
                                 " OAuthConsumerSecret FROM SysAppSettings"),
                 QString("9876543210|Web Shop|WC|ftp'pw|21|cs_1"));
    }
    // Another platform for the same application is a second row.
    QVERIFY(m_env->exec("UPDATE vcServices SET AppType = 'SF'"));
    modal.expect("TfrmCMN003").click("btnClose");
    runWindow(modal, "AppSettings", svc, [&](TfrmVWYN900 *w) { QTest::keyClick(w, Qt::Key_F10); });
    QCOMPARE(company("COMPB", "SELECT COUNT(*) FROM SysAppSettings").toInt(), 2);
}

void TestVWYN900::errorFileHoldsNoCopiedSecrets()
{
    QVERIFY(m_env->exec("INSERT INTO vcServices (Suite, SvrName, AppType, AppID, AppName,"
                        " OAuthConsumerKey, OAuthConsumerSecret, FTPPassword, FTPPort) VALUES"
                        " ('CORVANE', 'SHOP', 'WC', 77, 'Web Shop', 'ck_live_KEY',"
                        " 'cs_live_SECRET', 'ftp''PASS', 21)"));
    const int svc = m_env->scalar("SELECT RecID FROM vcServices").toInt();
    QVERIFY(refuseInserts("COMPA", "SysAppSettings", "refused"));
    ModalResponder modal;
    modal.expect("TfrmCMN004").click("btnYes");
    modal.expect("Error").accept();
    runWindow(modal, "AppSettings", svc, [&](TfrmVWYN900 *w) { QTest::keyClick(w, Qt::Key_F5); });
    QFile file(gExePath + "SQL/SQLError-Corvane.TXT");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray dump = file.readAll();
    QVERIFY(dump.contains("SysAppSettings"));
    QVERIFY(dump.contains("********"));
    for (const char *secret : {"ck_live_KEY", "cs_live_SECRET", "PASS"})
        QVERIFY2(!dump.contains(secret), secret);
}

void TestVWYN900::failedReadsSayWhichTable_data()
{
    QTest::addColumn<QString>("source");        // the window's table
    QTest::addColumn<QString>("dropped");       // the common table that cannot be read
    QTest::addColumn<bool>("afterOpening");     // dropped once the list was read
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("routine");
    QTest::newRow("database list") << "vcSysTxTp" << "vcSettings" << false << "900-001"
                                   << "BuildGrid";
    QTest::newRow("database row") << "vcSysTxTp" << "vcSettings" << true << "900-002"
                                  << "ProcessDB";
    QTest::newRow("transaction types") << "vcSysTxTp" << "vcSysTxTp" << true << "900-003"
                                       << "Process_SysTxTp";
    QTest::newRow("service") << "AppSettings" << "vcServices" << true << "900-004"
                             << "Process_SysAppSettings";
}

// A common table that cannot be read is named in the error window with its number and
// routine; "Sync.Selected" then ends without its closing message and nothing is copied.
void TestVWYN900::failedReadsSayWhichTable()
{
    QFETCH(QString, source);
    QFETCH(QString, dropped);
    QFETCH(bool, afterOpening);
    QFETCH(QString, number);
    QFETCH(QString, routine);
    addTxTp("CORVANE", "STK", "INV", "Stock Invoice", 1000);
    const QString drop = "DROP TABLE " + dropped;
    if (!afterOpening)
        QVERIFY(m_env->exec(drop));
    ModalResponder modal;
    modal.expect("TfrmCMN001").click("btnClose");
    if (afterOpening)
        modal.expect("TfrmCMN004").click("btnYes");
    int rows = -1;
    runWindow(modal, source, 1, [&](TfrmVWYN900 *w) {
        rows = w->Grid()->rowCount();
        if (!afterOpening)
            return;
        QVERIFY(m_env->exec(drop));
        QTest::keyClick(w, Qt::Key_F5);
    });
    QCOMPARE(rows, afterOpening ? 3 : 0);
    const QList<ShownDialog> errors = modal.shown("TfrmCMN001");
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().field("lblErrorNo"), number);
    QCOMPARE(errors.first().field("lblPrgName"), QString("VWYN900"));
    QCOMPARE(errors.first().field("lblRoutine"), routine);
    QCOMPARE(errors.first().message().section('\n', 0, 0),
             "SQL Error on Table: " + dropped + " :-");
    QCOMPARE(modal.shown("TfrmCMN003").size(), 0);
    for (const QString &db : CompanyDbs) {
        QCOMPARE(company(db, "SELECT COUNT(*) FROM SYSTxTp").toInt(), 0);
        QCOMPARE(company(db, "SELECT COUNT(*) FROM SysAppSettings").toInt(), 0);
    }
}

void TestVWYN900::screenshot()
{
    // A picture of the window for a person to look at: CRV_SCREENSHOTS=<folder>.
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    ModalResponder modal;
    runWindow(modal, "vcSysTxTp", 0, [&](TfrmVWYN900 *w) {
        QTest::qWait(50);
        QVERIFY(SaveScreenshot(w, folder, "vwyn900.png"));
    });
}

QTEST_MAIN(TestVWYN900)
#include "tst_vwyn900.moc"
