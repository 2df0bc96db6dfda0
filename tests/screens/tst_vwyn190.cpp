// The SQL driver screens and their upload to an embedded cloud control database, driven as a
// user drives them.

#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "app/ScreenRegistry.h"
#include "core/CloudControl.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/sql/Connection.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/NavBar.h"
#include "screens/control/vwyn190.h"

#include <QDialog>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using crv::test::ModalResponder;
using crv::test::ShownDialog;

class TestVWYN190 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterAllScreens(); }
    void init();
    void cleanup();

    void uploadMakesTheCloudTheList_data();
    void uploadMakesTheCloudTheList();
    void declinedOrWithoutServerRowChangesNothing_data();
    void declinedOrWithoutServerRowChangesNothing();
    void failingInsertLeavesTheCloudRows();
    void unreadListIsNotUploaded();
    void listFailingOnTheWayIsNotUploaded();
    void anotherHoldersConnectionSurvives();
    void codeEditableOnChangeAndRequiredEntries();
    void refusedEntries_data();
    void refusedEntries();
    void deleteTakesItsRowAlone();
    void hostileInput();
    void roundTrip();
    void screenshots();

private:
    TfrmVWYN190 *openList()
    {
        return qobject_cast<TfrmVWYN190 *>(m_app->Open("VWYN190", "SQL Driver Information"));
    }
    // Drivers in RecID order, a line "code|description" each.
    static crv::test::StoredRows drivers(crv::sql::Connection *db)
    {
        return crv::test::SelectedRows(db, "SELECT SQLDriver, Description FROM vcSysSQLDrivers"
                                           " ORDER BY RecID");
    }
    crv::test::StoredRows cloudDrivers() { return drivers(m_cloud.get()); }
    crv::test::StoredRows localDrivers() { return drivers(&cData.CorvaneCommon); }
    // Runs "Upload to Cloud" answering the prompt with yes; returns the dialogs shown.
    QList<ShownDialog> upload(TfrmVWYN190 *list, const QString &answer = "btnYes",
                              const QString &then = QString())
    {
        ModalResponder modal;
        modal.expect("TfrmCMN004").saying("Upload Driver to Cloud Control ?").click(answer);
        if (then == QLatin1String("TfrmCMN003"))
            modal.expect(then).saying("Driver Uploaded to Cloud Control").accept();
        else if (!then.isEmpty())
            modal.expect(then).accept();
        QTest::keyClick(list->Grid()->view(), Qt::Key_F5);
        return modal.shown();
    }

    std::unique_ptr<crv::sql::Connection> m_cloud;
};

void TestVWYN190::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite")}), qPrintable(StartError()));
    QVERIFY(m_env->createDatabase(EmbeddedServer::ControlDb, crv::sql::SchemaKind::CloudControl));
    m_cloud = std::make_unique<crv::sql::Connection>("tstCloud");
    QVERIFY(m_cloud->open(m_env->server()->connectionString(EmbeddedServer::ControlDb)));
    // The server row lives under another suite: it is found all the same.
    QVERIFY(m_env->exec(QString("INSERT INTO vcControl (Suite, Code, Details, DBConnector, DBUser,"
                                " DBPswd, DBOnAzure) VALUES ('RETAIL', 'CLOUDSVR', '%1',"
                                " 'SQLOLEDB.1', 'cloud', 'pw', 'N')").arg(m_env->host())));
    QVERIFY(m_env->exec("INSERT INTO vcSysSQLDrivers (SQLDriver, Description) VALUES"
                        " ('OLD', 'Cloud only'), ('OLDER', 'Cloud too')", m_cloud.get()));
    ShowMainWindow();
}

void TestVWYN190::cleanup()
{
    ReleaseCloudControl(nullptr);
    m_cloud.reset();
    Stop();
}

void TestVWYN190::uploadMakesTheCloudTheList_data()
{
    QTest::addColumn<QStringList>("local");
    QTest::addColumn<QString>("cloud");
    QTest::newRow("empty local table empties the cloud") << QStringList() << "";
    QTest::newRow("quotes intact, duplicate codes both, code order")
        << QStringList({"('MSOLEDBSQL', 'Second')", "('ADO', 'O''Brien''s driver')",
                        "('MSOLEDBSQL', 'First')"})
        << "ADO|O'Brien's driver\nMSOLEDBSQL|Second\nMSOLEDBSQL|First";
}

void TestVWYN190::uploadMakesTheCloudTheList()
{
    QFETCH(QStringList, local);
    QFETCH(QString, cloud);
    for (const QString &row : local)
        QVERIFY(m_env->exec("INSERT INTO vcSysSQLDrivers (SQLDriver, Description) VALUES " + row));
    TfrmVWYN190 *list = openList();
    QCOMPARE(list->Grid()->rowCount(), local.size());
    const QList<ShownDialog> shown = upload(list, "btnYes", "TfrmCMN003");
    QCOMPARE(shown.size(), 2);
    QVERIFY(QStringList(shown.at(1).fields.values()).join('|')
                .contains("Driver Uploaded to Cloud Control"));
    QCOMPARE(cloudDrivers(), cloud);
    // Held for the upload only.
    QCOMPARE(CloudControlUsers(), 0);
    QVERIFY(!gData.RemoteDB.isOpen());
}

void TestVWYN190::declinedOrWithoutServerRowChangesNothing_data()
{
    QTest::addColumn<bool>("serverRow");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("error");
    QTest::newRow("prompt declined") << true << "btnNo" << "";
    QTest::newRow("no CLOUDSVR row") << false << "btnYes" << "Cloud Server Settings NOT FOUND";
}

void TestVWYN190::declinedOrWithoutServerRowChangesNothing()
{
    QFETCH(bool, serverRow);
    QFETCH(QString, answer);
    QFETCH(QString, error);
    if (!serverRow)
        QVERIFY(m_env->exec("DELETE FROM vcControl"));
    QVERIFY(m_env->exec("INSERT INTO vcSysSQLDrivers (SQLDriver, Description) VALUES ('A', 'a')"));
    TfrmVWYN190 *list = openList();
    const QList<ShownDialog> shown = upload(list, answer, error.isEmpty() ? "" : "TfrmCMN001");
    QCOMPARE(shown.size(), error.isEmpty() ? 1 : 2);
    if (!error.isEmpty()) {
        QCOMPARE(shown.at(1).field("lblErrorNo"), QString("999-99"));
        QCOMPARE(shown.at(1).field("lblPrgName"), QString("VWYN190"));
        QCOMPARE(shown.at(1).field("edMessage").trimmed(), error);
    }
    QCOMPARE(cloudDrivers(), QString("OLD|Cloud only\nOLDER|Cloud too"));
}

void TestVWYN190::failingInsertLeavesTheCloudRows()
{
    // The cloud refuses one of the rows: nothing of the upload may stay.
    // (the engine's own trigger language)
    QSqlQuery trigger(m_cloud->db());
    QVERIFY2(trigger.exec("CREATE TRIGGER trRefuseBad BEFORE INSERT ON vcSysSQLDrivers"
                          " WHEN NEW.SQLDriver = 'BAD' BEGIN SELECT RAISE(ABORT, 'refused'); END"),
             qPrintable(trigger.lastError().text()));
    QVERIFY(m_env->exec("INSERT INTO vcSysSQLDrivers (SQLDriver, Description) VALUES"
                        " ('AAA', 'Good'), ('BAD', 'Refused')"));
    TfrmVWYN190 *list = openList();
    const QList<ShownDialog> shown = upload(list, "btnYes", "QMessageBox");
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown.at(1).field("text").contains("SQL Error"));
    QCOMPARE(cloudDrivers(), QString("OLD|Cloud only\nOLDER|Cloud too"));
    QCOMPARE(CloudControlUsers(), 0);
}

void TestVWYN190::unreadListIsNotUploaded()
{
    TfrmVWYN190 *list = openList();
    QSqlQuery drop(cData.CorvaneCommon.db());
    QVERIFY(drop.exec("ALTER TABLE vcSysSQLDrivers RENAME TO vcSysSQLDriversGone"));
    {
        ModalResponder modal;
        modal.expect("TfrmCMN001").click("btnClose");
        QVERIFY(!list->BuildGrid());
    }
    ModalResponder modal;
    QTest::keyClick(list->Grid()->view(), Qt::Key_F5);
    QVERIFY(modal.shown().isEmpty());
    QCOMPARE(list->StatusText(),
             QString("The driver list could not be read: nothing was uploaded"));
    QCOMPARE(cloudDrivers(), QString("OLD|Cloud only\nOLDER|Cloud too"));
}

void TestVWYN190::listFailingOnTheWayIsNotUploaded()
{
    // A list long enough to be read on after its first rows are shown, whose read fails far
    // down: a row's description cannot be read (a negative length stands in for the error).
    QSqlQuery q(cData.CorvaneCommon.db());
    QVERIFY(q.exec("ALTER TABLE vcSysSQLDrivers RENAME TO vcSysSQLDriversData"));
    QVERIFY2(q.exec("CREATE INDEX ixSQLDriversCode ON vcSysSQLDriversData (SQLDriver)"),
             qPrintable(q.lastError().text()));
    QVERIFY2(q.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                    " WHERE i < 100000) INSERT INTO vcSysSQLDriversData (SQLDriver, Description)"
                    " SELECT printf('D%06d', i), 'Driver' FROM n"),
             qPrintable(q.lastError().text()));
    QVERIFY2(q.exec("CREATE VIEW vcSysSQLDrivers AS SELECT RecID, SQLDriver,"
                    " CASE WHEN SQLDriver = 'D100000' THEN crv_left(Description, -1)"
                    " ELSE Description END AS Description FROM vcSysSQLDriversData"),
             qPrintable(q.lastError().text()));
    TfrmVWYN190 *list = openList();
    QVERIFY(list);
    QVERIFY2(list->Grid()->isLoading(), "the list was not read on in the background");
    ModalResponder modal;
    modal.expect("TfrmCMN001").click("btnClose");
    QTest::keyClick(list->Grid()->view(), Qt::Key_F5);
    // The read error is reported; the upload is refused without a question.
    QCOMPARE(modal.shown().size(), 1);
    QCOMPARE(modal.shown().first().className, QString("TfrmCMN001"));
    QCOMPARE(list->StatusText(),
             QString("The driver list could not be read: nothing was uploaded"));
    QCOMPARE(cloudDrivers(), QString("OLD|Cloud only\nOLDER|Cloud too"));
    // A failure already reported refuses the upload as well.
    ModalResponder again;
    QTest::keyClick(list->Grid()->view(), Qt::Key_F5);
    QVERIFY(again.shown().isEmpty());
    QCOMPARE(cloudDrivers(), QString("OLD|Cloud only\nOLDER|Cloud too"));
}

void TestVWYN190::anotherHoldersConnectionSurvives()
{
    // An open cloud screen (the error-message list) holds the connection.
    ModalResponder modal;
    QObject errorList;
    TCloudControlOptions options;
    options.program = "VWYN330";
    options.owner = &errorList;
    TCloudServer server;
    QVERIFY(ConnectCloudControl(options, server));
    QVERIFY(m_env->exec("INSERT INTO vcSysSQLDrivers (SQLDriver, Description) VALUES ('A', 'a')"));
    TfrmVWYN190 *list = openList();
    upload(list, "btnYes", "TfrmCMN003");
    QCOMPARE(cloudDrivers(), QString("A|a"));
    QCOMPARE(CloudControlUsers(), 1);
    QVERIFY(gData.RemoteDB.isOpen());
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysSQLDrivers", &gData.RemoteDB).toInt(), 1);
    ReleaseCloudControl(&errorList);
    QVERIFY(!gData.RemoteDB.isOpen());
}

void TestVWYN190::codeEditableOnChangeAndRequiredEntries()
{
    QVERIFY(m_env->exec("INSERT INTO vcSysSQLDrivers (SQLDriver, Description) VALUES"
                        " ('SQLOLEDB.1', 'OLE DB')"));
    m_env->exec("INSERT INTO vcControl (Suite, Code, Details, DBConnector) VALUES"
                " ('CORVANE', 'DB1', 'x', 'SQLOLEDB.1')");
    TfrmVWYN190 *list = openList();
    SaveAttempt attempt = TryInMode(list, "TfrmVWYN190A", 2,
                                    list->Grid()->focusedValue("RecID").toInt(),
                                    [](QDialog *d) {
                                        QVERIFY(!edit(d, "edSQLDriver")->isReadOnly());
                                        type(d, "edSQLDriver", "msoledbsql");
                                    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(localDrivers(), QString("MSOLEDBSQL|OLE DB"));
    // A renamed driver leaves the settings that named it as they are.
    QCOMPARE(m_env->scalar("SELECT DBConnector FROM vcControl WHERE Code = 'DB1'").toString(),
             QString("SQLOLEDB.1"));
    attempt = TryInMode(list, "TfrmVWYN190A", 1, 0, [](QDialog *d) {
        type(d, "edSQLDriver", "   ");
    });
    QCOMPARE(attempt.status, QString("Enter the Driver Name"));
    QCOMPARE(attempt.focused, QString("edSQLDriver"));
    attempt = TryInMode(list, "TfrmVWYN190A", 1, 0,
                        [](QDialog *d) { type(d, "edSQLDriver", "X"); });
    QCOMPARE(attempt.status, QString("Enter the Driver Description"));
    // The same code again is accepted: there is no duplicate test.
    attempt = TryInMode(list, "TfrmVWYN190A", 1, 0, [](QDialog *d) {
        type(d, "edSQLDriver", "MSOLEDBSQL");
        type(d, "edDescription", "Again");
    });
    QVERIFY(!attempt.stillOpen);
    QCOMPARE(localDrivers(), QString("MSOLEDBSQL|OLE DB\nMSOLEDBSQL|Again"));
    // Delete asks nothing of the entries.
    QString view;
    attempt = TryInMode(list, "TfrmVWYN190A", 3, list->Grid()->focusedValue("RecID").toInt(),
                        [&](QDialog *d) { view = ModeView(d); });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(view, QString(DeleteModeView));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysSQLDrivers").toInt(), 1);
}

void TestVWYN190::refusedEntries_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("entries");   // field=value, typed in order
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no driver") << 1 << QStringList{"edDescription=D"} << "Enter the Driver Name"
                               << "edSQLDriver";
    QTest::newRow("blank driver") << 1 << QStringList{"edSQLDriver=  ", "edDescription=D"}
                                  << "Enter the Driver Name" << "edSQLDriver";
    QTest::newRow("no description") << 1 << QStringList{"edSQLDriver=X", "edDescription= "}
                                    << "Enter the Driver Description" << "edDescription";
    QTest::newRow("change: driver emptied") << 2 << QStringList{"edSQLDriver="}
                                            << "Enter the Driver Name" << "edSQLDriver";
    QTest::newRow("change: no description") << 2 << QStringList{"edDescription="}
                                            << "Enter the Driver Description" << "edDescription";
}

// Each check refuses with its text, as an error, on the field it names; nothing is written.
void TestVWYN190::refusedEntries()
{
    QFETCH(int, mode);
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QVERIFY(m_env->exec("INSERT INTO vcSysSQLDrivers (SQLDriver, Description) VALUES"
                        " ('A', 'a'), ('B', 'b')"));
    TListScreen *list = openList();
    const QStringList faults = crv::test::TryRefusal([&] {
        return TryInMode(list, "TfrmVWYN190A", mode, ListedRecId(list, "SQLDriver", "B"),
                         [&](QDialog *d) { crv::test::EnterValues(d, entries); });
    }, message, focus, {"vcSysSQLDrivers"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// Delete asks nothing of the entries and takes the row chosen, not its namesake.
void TestVWYN190::deleteTakesItsRowAlone()
{
    QVERIFY(m_env->exec("INSERT INTO vcSysSQLDrivers (SQLDriver, Description) VALUES"
                        " ('A', 'a'), ('A', ''), ('B', 'b')"));
    const int id = m_env->scalar("SELECT RecID FROM vcSysSQLDrivers WHERE Description = ''")
                       .toInt();
    const auto before = crv::test::TableRows(&cData.CorvaneCommon, "vcSysSQLDrivers");
    const SaveAttempt attempt = TryInMode(openList(), "TfrmVWYN190A", 3, id, [](QDialog *) {});
    QVERIFY(attempt.opened);
    QVERIFY(!attempt.stillOpen);
    QCOMPARE(crv::test::TableRows(&cData.CorvaneCommon, "vcSysSQLDrivers"),
             crv::test::TableRowsWithout(before, id));
}

void TestVWYN190::hostileInput()
{
    QVERIFY(m_env->exec("INSERT INTO vcSysSQLDrivers (SQLDriver, Description) VALUES ('A', 'a')"));
    TfrmVWYN190 *list = openList();
    const int id = list->Grid()->focusedValue("RecID").toInt();
    crv::test::HostileTarget t;
    t.db = &cData.CorvaneCommon;
    t.table = "vcSysSQLDrivers";
    t.recId = id;
    t.column = "Description";
    t.editName = "edDescription";
    t.maxLength = 50;
    const QStringList faults = RunHostileInput(list, "TfrmVWYN190A", t);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN190::roundTrip()
{
    QVERIFY(m_env->exec("INSERT INTO vcSysSQLDrivers (SQLDriver, Description) VALUES"
                        " ('A', 'a'), ('B', 'b')"));
    TfrmVWYN190 *list = openList();
    crv::test::RoundTripTarget target;
    target.table = "vcSysSQLDrivers";
    target.recId = list->Grid()->focusedValue("RecID").toInt();
    const QStringList faults = RunRoundTrip(list, "TfrmVWYN190A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN190::screenshots()
{
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    QVERIFY(m_env->exec("INSERT INTO vcSysSQLDrivers (SQLDriver, Description) VALUES"
                        " ('SQLOLEDB.1', 'Microsoft OLE DB Provider for SQL Server'),"
                        " ('MSOLEDBSQL', 'Microsoft OLE DB Driver for SQL Server')"));
    TfrmVWYN190 *list = openList();
    SaveScreenshot(list->Frame(), folder, "VWYN190.png");
    OpenInMode(list, "TfrmVWYN190A", 2, list->Grid()->focusedValue("RecID").toInt(),
               [&](QDialog *d) {
                   SaveScreenshot(d, folder, "TfrmVWYN190A.png");
                   QTest::keyClick(d, Qt::Key_Escape);
               });
}

QTEST_MAIN(TestVWYN190)
#include "tst_vwyn190.moc"
