#include "core/Globals.h"
#include "core/Settings.h"
#include "data/DataModules.h"

#include "support/ModalResponder.h"
#include "support/TestEnvironment.h"

#include "platform/os/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using crv::test::ModalResponder;
using crv::test::TestEnvironment;

class TestDataModules : public QObject
{
    Q_OBJECT

private slots:
    void buildConnectionString_data();
    void buildConnectionString();
    void connectionStringQuotesValues();
    void tempTableName_data();
    void tempTableName();
    void connectionLossRule_data();
    void connectionLossRule();

    void init();
    void cleanup();

    void environmentStartsLikeTheProgram();
    void connectErrors_data();
    void connectErrors();
    void remoteReconnectsElsewhere();
    void cmnExecSqlCommits();
    void cmnEmptyBatchReturnsQuietly();
    void emptyBatchCompanyRemote_data();
    void emptyBatchCompanyRemote();
    void failingSecondStatement_data();
    void failingSecondStatement();
    void errorFileThatCannotBeWrittenIsTold();
    void boundStatementsRunAndAreListedOnFailure();
    void transactionThatCannotStartReachesCaller();
    void batchForAnotherDatabaseRefused();
    void closeQueryRemote();
    void lostErrorsRecognised_data();
    void lostErrorsRecognised();
    void lostExecuteReconnectsAndRunsAgain();
    void lostOpenReconnectsAndReports();
    void lostInsideTransactionRunsNothingAgain();
    void lostOnCompanyConnectionIsAnError();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

// ---- pure routines ---------------------------------------------------------------------------

void TestDataModules::buildConnectionString_data()
{
    QTest::addColumn<QString>("connector");
    QTest::addColumn<QString>("onAzure");
    QTest::newRow("SQLOLEDB.1, N") << "SQLOLEDB.1" << "N";
    QTest::newRow("empty, Y") << "" << "Y";
    QTest::newRow("MSOLEDBSQL, Y") << "MSOLEDBSQL" << "Y";
    QTest::newRow("odd text") << "x;y" << "yes";
}

void TestDataModules::buildConnectionString()
{
    QFETCH(QString, connector);
    QFETCH(QString, onAzure);
    QCOMPARE(BuildConnectionString("srv", "db", "u", "p", connector, onAzure),
             QString("Provider Name=SQL Server;Server=srv;Database=db;User ID=u;Password=p;"
                     "Login Prompt=False;Connect Timeout=0;"));
}

void TestDataModules::connectionStringQuotesValues()
{
    const QString text = BuildConnectionString("srv", "db", "u", "a;Server=evil", "", "");
    const auto cs = crv::sql::ConnectionString::parse(text);
    QCOMPARE(cs.value("Password"), QString("a;Server=evil"));
    QCOMPARE(cs.value("Server"), QString("srv"));
    QCOMPARE(cs.value("Connect Timeout"), QString("0"));
    // The layer turns 0 into its finite default, so no connect waits forever.
    QVERIFY(crv::sql::Connection::DefaultTimeoutSeconds > 0);
}

void TestDataModules::tempTableName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("spid");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blanks around") << "  RelNotes " << "" << "##tmp_RelNotes_";
    QTest::newRow("with session") << "RelNotes" << "57" << "##tmp_RelNotes_57";
}

void TestDataModules::tempTableName()
{
    QFETCH(QString, name);
    QFETCH(QString, spid);
    QFETCH(QString, expected);
    gSPID = spid;
    QCOMPARE(TempTableName(name), expected);
    gSPID.clear();
}

void TestDataModules::connectionLossRule_data()
{
    QTest::addColumn<int>("cause");
    QTest::addColumn<bool>("inTransaction");
    QTest::addColumn<int>("expected");
    const int raise = int(TRetryMode::Raise);
    QTest::newRow("execute") << int(TConnLostCause::Execute) << false
                             << int(TRetryMode::ReconnectExecute);
    QTest::newRow("open") << int(TConnLostCause::Open) << false << int(TRetryMode::Reconnect);
    QTest::newRow("other") << int(TConnLostCause::Other) << false << raise;
    QTest::newRow("execute in transaction") << int(TConnLostCause::Execute) << true << raise;
    QTest::newRow("open in transaction") << int(TConnLostCause::Open) << true << raise;
}

void TestDataModules::connectionLossRule()
{
    QFETCH(int, cause);
    QFETCH(bool, inTransaction);
    QFETCH(int, expected);
    TRetryMode mode = TRetryMode::Raise;
    ApplyConnectionLossRule(TConnLostCause(cause), inTransaction, mode);
    QCOMPARE(int(mode), expected);
    // Outside a transaction the handlers apply the same rule to their connection.
    TRetryMode viaHandler = TRetryMode::Raise;
    cData.CorvaneCommonConnectionLost(TConnLostCause(cause), viaHandler);
    if (!inTransaction)
        QCOMPARE(int(viaHandler), expected);
}

// ---- against the embedded server ------------------------------------------------------------

void TestDataModules::init()
{
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY2(m_env->isValid(), qPrintable(m_env->error()));
}

void TestDataModules::cleanup()
{
    m_env.reset();
}

void TestDataModules::environmentStartsLikeTheProgram()
{
    QCOMPARE(gExePath, m_env->dataFolder());
    QVERIFY(QFileInfo(gExePath + "SQL").isDir());
    QCOMPARE(gCommonHost, m_env->host());
    QCOMPARE(gCommonDBName, QString(TestEnvironment::CommonDB));
    QCOMPARE(gCompanyCode, QString("01"));
    QCOMPARE(gUserCode, QString("ADMIN"));
    QCOMPARE(gCurrentSuite, QString("CORVANE"));
    QVERIFY(cData.CorvaneCommon.isOpen());
    QVERIFY(gSettings.VerifyPassword(TestEnvironment::UserCode, TestEnvironment::UserPassword));
    QVERIFY(gSettings.IsPrivileged(TestEnvironment::AdminCode));
    QVERIFY(!gSettings.IsPrivileged(TestEnvironment::UserCode));
    QCOMPARE(gSettings.defaultDbPassword, QString(TestEnvironment::DefaultDbPassword));
    QVERIFY(!crv::os::isReadableByOthers(m_env->settingsFile()));
    QCOMPARE(qEnvironmentVariable("CORVANE_DRIVE"), m_env->driveRoot());
}

void TestDataModules::connectErrors_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("common") << "common"
                            << "DataUCMN.CommonConnect - Failed to connect to database [Nope]. "
                               "Reason: ";
    QTest::newRow("company") << "crv"
                             << "DataUCRV.CorvaneConnect - Failed to connect to database [Nope]. "
                                "Reason: ";
    QTest::newRow("remote") << "rem"
                            << "DataUCRV.CorvaneConnect - Failed to connect to database [Nope]. "
                               "Reason: ";
    QTest::newRow("config") << "cfg"
                            << "DataUCFG.CorvaneConnect - Failed to connect to database [Nope]. "
                               "Reason: ";
}

void TestDataModules::connectErrors()
{
    QFETCH(QString, which);
    QFETCH(QString, prefix);
    const QString host = m_env->host();
    QString message;
    try {
        if (which == "common") {
            gCommonDBName = "Nope";
            cData.ConnectDB_Common();
        } else if (which == "crv") {
            gData.ConnectDB_CRV("", host, "Nope", "sa", "pw", "N");
        } else if (which == "rem") {
            gData.ConnectDB_Remote("", host, "Nope", "sa", "pw", "N");
        } else {
            cfgData.ConnectDB_CFG("", host, "Nope", "sa", "pw", "N");
        }
    } catch (const EConnectError &e) {
        message = e.text;
    }
    QVERIFY2(message.startsWith(prefix), qPrintable(message));
    QVERIFY(message.size() > prefix.size());
}

void TestDataModules::remoteReconnectsElsewhere()
{
    QVERIFY(m_env->createDatabase("CorvaneControl", crv::sql::SchemaKind::CloudControl));
    QVERIFY(m_env->createDatabase("Other", crv::sql::SchemaKind::CloudControl));
    QVERIFY(m_env->connectRemote("CorvaneControl"));
    QVERIFY(m_env->exec("CREATE TABLE OnlyHere (X int)", &gData.RemoteDB));
    QVERIFY(gData.ConnectDB_Remote("", m_env->host(), "Other", "sa", "", "N"));
    QVERIFY(gData.RemoteDB.isOpen());
    QCOMPARE(gData.RemoteDB.databaseName(), QString("Other"));
    QVERIFY(!m_env->exec("SELECT X FROM OnlyHere", &gData.RemoteDB));
    // The embedded engine keeps temp tables per connection: no session id in their names.
    QCOMPARE(gSPID, QString());
}

void TestDataModules::cmnExecSqlCommits()
{
    AddSQL("INSERT INTO vcSysSuite (Suite, SuiteName) VALUES ('A', 'First')", "NEW");
    AddSQL("INSERT INTO vcSysSuite (Suite, SuiteName) VALUES ('B', 'Second')");
    QVERIFY(cData.cmn_ExecSQL());
    QVERIFY(gSQLBatch.isEmpty());
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysSuite").toInt(), 2);
    QCOMPARE(cData.vcUpdSQL.sql(),
             QString("INSERT INTO vcSysSuite (Suite, SuiteName) VALUES ('A', 'First') ;\r\n"
                     "INSERT INTO vcSysSuite (Suite, SuiteName) VALUES ('B', 'Second') ;"));
}

void TestDataModules::cmnEmptyBatchReturnsQuietly()
{
    // Alike the other executors: nothing queued, nothing run, no box, no error file.
    ModalResponder modal;
    QFile::remove(gExePath + "CMNSQLError.TXT");
    ClearSQL();
    QVERIFY(cData.cmn_ExecSQL());
    QCOMPARE(modal.shown().size(), 0);
    QVERIFY(!QFileInfo::exists(gExePath + "CMNSQLError.TXT"));
    QVERIFY(!cData.CorvaneCommon.inTransaction());
}

void TestDataModules::emptyBatchCompanyRemote_data()
{
    QTest::addColumn<bool>("remote");
    QTest::newRow("crv") << false;
    QTest::newRow("rem") << true;
}

void TestDataModules::emptyBatchCompanyRemote()
{
    QFETCH(bool, remote);
    // Not connected: any database work would fail, so true means nothing was touched.
    ClearSQL();
    gErrorMessage = "old";
    QVERIFY(remote ? gData.rem_ExecSQL(1) : gData.crv_ExecSQL(1));
    QCOMPARE(gErrorMessage, QString());
}

void TestDataModules::failingSecondStatement_data()
{
    QTest::addColumn<QString>("executor");
    QTest::addColumn<QString>("errorFile");
    QTest::newRow("cmn") << "cmn" << "CMNSQLError.TXT";
    QTest::newRow("crv") << "crv" << "SQL/SQLError-Corvane.TXT";
    QTest::newRow("rem") << "rem" << "SQL/SQLError-RemoteDB.TXT";
}

void TestDataModules::failingSecondStatement()
{
    QFETCH(QString, executor);
    QFETCH(QString, errorFile);
    crv::sql::Connection *conn = &cData.CorvaneCommon;
    if (executor == "crv") {
        QVERIFY(m_env->createDatabase("Company01", crv::sql::SchemaKind::Company));
        QVERIFY(m_env->connectCompany("Company01"));
        conn = &gData.Corvane;
    } else if (executor == "rem") {
        QVERIFY(m_env->createDatabase("CorvaneControl", crv::sql::SchemaKind::CloudControl));
        QVERIFY(m_env->connectRemote("CorvaneControl"));
        conn = &gData.RemoteDB;
    }
    QVERIFY(m_env->exec("CREATE TABLE T1 (Code nvarchar(10), Pswd nvarchar(20))", conn));
    QFile::remove(gExePath + errorFile);

    const QString secret = "Se'cret;1";
    AddSQL("INSERT INTO T1 (Code, Pswd) VALUES ('A', " + crv::sql::SqlQuote(secret) + ")", "NEW",
           {secret});
    AddSQL("INSERT INTO NoSuchTable (X) VALUES (1)");
    AddSQL("INSERT INTO T1 (Code, Pswd) VALUES ('C', 'plain')");

    ModalResponder modal;
    modal.expect("QMessageBox").accept();
    gErrorMessage = "old";
    bool ok = true;
    if (executor == "cmn")
        ok = cData.cmn_ExecSQL();
    else if (executor == "crv")
        ok = gData.crv_ExecSQL(1);
    else
        ok = gData.rem_ExecSQL(1);
    QVERIFY(!ok);
    QVERIFY(gSQLBatch.isEmpty());
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM T1", conn).toInt(), 0);
    QVERIFY(!conn->inTransaction());
    if (executor != "cmn")
        QCOMPARE(gErrorMessage, QString());

    QCOMPARE(modal.shown().size(), 1);
    const QString boxText = modal.shown().first().field("text");
    QVERIFY2(boxText.startsWith("SQL Error\n") && boxText.contains("NoSuchTable"),
             qPrintable(boxText));

    const QString path = gExePath + errorFile;
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(),
             QByteArray("INSERT INTO T1 (Code, Pswd) VALUES ('A', '********') ;\r\n"
                        "INSERT INTO NoSuchTable (X) VALUES (1) ;\r\n"
                        "INSERT INTO T1 (Code, Pswd) VALUES ('C', 'plain') ;\r\n"));
    QVERIFY(!crv::os::isReadableByOthers(path));
}

// The failed statements are kept in the error file for support; when that file cannot be
// written, the SQL error says so instead of passing over it.
void TestDataModules::errorFileThatCannotBeWrittenIsTold()
{
    const QString path = gExePath + "CMNSQLError.TXT";
    QFile::remove(path);
    QVERIFY(QDir().mkpath(path)); // a folder where the file should go
    AddSQL("INSERT INTO NoSuchTable (X) VALUES (1)");
    ModalResponder modal;
    modal.expect("QMessageBox").accept();
    QVERIFY(!cData.cmn_ExecSQL());
    QCOMPARE(modal.shown().size(), 1);
    QCOMPARE(modal.shown().first().field("text"),
             "SQL Error\nno such table: NoSuchTable\nThe failed statements were not kept: "
             "Cannot write " + path + ": Filename refers to a directory");
    QVERIFY(QDir().rmdir(path));
}

void TestDataModules::boundStatementsRunAndAreListedOnFailure()
{
    QVERIFY(m_env->createDatabase("Company01", crv::sql::SchemaKind::Company));
    QVERIFY(m_env->connectCompany("Company01"));
    crv::sql::Connection *conn = &gData.Corvane;
    QVERIFY(m_env->exec("CREATE TABLE T1 (Code nvarchar(10), Pswd nvarchar(20))", conn));
    const QString insert = "INSERT INTO T1 (Code, Pswd) VALUES (?, ?)";
    ClearSQL();
    AddSQL(insert, QVariantList{"A", "it's; DROP TABLE T1"});
    AddSQL(insert, QVariantList{"B", "two"});
    QVERIFY(gData.crv_ExecSQL(1));
    QCOMPARE(m_env->scalar("SELECT Pswd FROM T1 WHERE Code = 'A'", conn).toString(),
             QString("it's; DROP TABLE T1"));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM T1", conn).toInt(), 2);

    QFile::remove(gExePath + "SQL/SQLError-Corvane.TXT");
    AddSQL(insert, QVariantList{"C", "three"});
    AddSQL("INSERT INTO NoSuchTable (X) VALUES (?)", QVariantList{1});
    ModalResponder modal;
    modal.expect("QMessageBox").accept();
    QVERIFY(!gData.crv_ExecSQL(1));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM T1", conn).toInt(), 2);
    QFile file(gExePath + "SQL/SQLError-Corvane.TXT");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(),
             QByteArray("INSERT INTO T1 (Code, Pswd) VALUES (?, ?) ;\r\n"
                        "-- values: N'C', N'three'\r\n"
                        "INSERT INTO NoSuchTable (X) VALUES (?) ;\r\n"
                        "-- values: 1\r\n"));
}

void TestDataModules::transactionThatCannotStartReachesCaller()
{
    AddSQL("DELETE FROM T1", "NEW");
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, gData.crv_ExecSQL(1));
    QVERIFY(gSQLBatch.isEmpty());
}

void TestDataModules::batchForAnotherDatabaseRefused()
{
    QVERIFY(m_env->createDatabase("Company01", crv::sql::SchemaKind::Company));
    QVERIFY(m_env->connectCompany("Company01"));
    ModalResponder modal;
    modal.expect("QMessageBox").accept();
    {
        TSqlBatchScope scope(TSqlTarget::Company);
        AddSQL("INSERT INTO vcSysSuite (Suite, SuiteName) VALUES ('X', 'Wrong place')", "NEW");
        QVERIFY(!cData.cmn_ExecSQL());
    }
    QVERIFY(gSQLBatch.isEmpty());
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysSuite").toInt(), 0);
    QCOMPARE(modal.shown().size(), 1);

    // The same scope runs on its own database.
    TSqlBatchScope scope(TSqlTarget::Common);
    AddSQL("INSERT INTO vcSysSuite (Suite, SuiteName) VALUES ('X', 'Right place')", "NEW");
    QVERIFY(cData.cmn_ExecSQL());
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysSuite").toInt(), 1);
}

void TestDataModules::closeQueryRemote()
{
    QVERIFY(m_env->createDatabase("CorvaneControl", crv::sql::SchemaKind::CloudControl));
    QVERIFY(m_env->connectRemote("CorvaneControl"));
    gData.remQuery12.setSql("SELECT 1 AS X");
    QVERIFY2(gData.remQuery12.open(), qPrintable(gData.remQuery12.lastError()));
    QVERIFY(gData.remQuery12.isActive());
    gData.Close_Query_Remote();
    QVERIFY(!gData.remQuery12.isActive());
    gData.CloseDB_Remote();
    QVERIFY(!gData.RemoteDB.isOpen());
}


// ---- connection loss ---------------------------------------------------------------------------

void TestDataModules::lostErrorsRecognised_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("lost");
    QTest::newRow("08S01") << "[FreeTDS][SQL Server]Communication link failure QODBC: Unable to "
                              "execute statement" << true;
    QTest::newRow("state 08003") << "08003 Connection does not exist" << true;
    QTest::newRow("state 08007") << "Connection failure during transaction" << true;
    QTest::newRow("read") << "[FreeTDS][SQL Server]Read from the server failed" << true;
    QTest::newRow("write") << "[FreeTDS][SQL Server]Write to the server failed" << true;
    QTest::newRow("eof") << "Unexpected EOF from the server" << true;
    QTest::newRow("syntax") << "Incorrect syntax near 'FROM'." << false;
    QTest::newRow("missing table") << "no such table: NoSuchTable" << false;
    QTest::newRow("empty") << "" << false;
}

void TestDataModules::lostErrorsRecognised()
{
    QFETCH(QString, text);
    QFETCH(bool, lost);
    QCOMPARE(crv::sql::isConnectionLostError(text), lost);
}

void TestDataModules::lostExecuteReconnectsAndRunsAgain()
{
    // A statement executed outside a transaction: reconnect and execute again, once, when it
    // is a SELECT that changes nothing.
    crv::sql::Connection &conn = cData.CorvaneCommon;
    QVERIFY(conn.exec("INSERT INTO vcSysSuite (Suite, SuiteName) VALUES ('L', 'Lost')"));
    conn.failNextCallAsLost();
    QVERIFY2(conn.exec("SELECT SuiteName FROM vcSysSuite WHERE Suite = 'L'"),
             qPrintable(conn.lastError()));
    QVERIFY(conn.isOpen());
    // Anything else may have been carried out before the answer was lost, an UPDATE of fixed
    // values too (a trigger may count): it is not run again, and the call says the outcome is
    // not known.
    conn.failNextCallAsLost();
    QVERIFY(!conn.exec("UPDATE vcSysSuite SET SuiteName = 'Found' WHERE Suite = 'L'"));
    QVERIFY2(conn.lastError().endsWith("whether the statement was carried out is not known, so "
                                       "it was not run again: check the data before repeating "
                                       "it."),
             qPrintable(conn.lastError()));
    QCOMPARE(m_env->scalar("SELECT SuiteName FROM vcSysSuite WHERE Suite = 'L'").toString(),
             QString("Lost"));
    conn.failNextCallAsLost();
    QVERIFY(!conn.exec("INSERT INTO vcSysSuite (Suite, SuiteName) VALUES ('M', 'Lost')"));
    QVERIFY2(conn.lastError().endsWith("whether the statement was carried out is not known, so "
                                       "it was not run again: check the data before repeating "
                                       "it."),
             qPrintable(conn.lastError()));
    QVERIFY(conn.isOpen());
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysSuite WHERE Suite = 'M'").toInt(), 0);
}

void TestDataModules::lostOpenReconnectsAndReports()
{
    // Opening a data set: reconnect, report the loss; the next open works.
    cData.vcQuery1.setSql("SELECT Suite FROM vcSysSuite WITH (NOLOCK)");
    cData.CorvaneCommon.failNextCallAsLost();
    QVERIFY(!cData.vcQuery1.open());
    QVERIFY2(cData.vcQuery1.lastError().contains("was lost"),
             qPrintable(cData.vcQuery1.lastError()));
    QVERIFY(cData.CorvaneCommon.isOpen());
    QVERIFY2(cData.vcQuery1.open(), qPrintable(cData.vcQuery1.lastError()));
}

void TestDataModules::lostInsideTransactionRunsNothingAgain()
{
    // The loss hits the second statement of a batch: one clear error, nothing run again, the
    // first statement not kept, and the connection usable afterwards.
    crv::sql::Connection &conn = cData.CorvaneCommon;
    int calls = 0;
    conn.setConnectionLostHandler([&](TConnLostCause cause, TRetryMode &mode) {
        ++calls;
        cData.CorvaneCommonConnectionLost(cause, mode);
    });
    // The first statement runs; the second one finds the session gone.
    ModalResponder modal;
    modal.expect("QMessageBox").accept();
    QVERIFY(conn.beginTransaction());
    QVERIFY(conn.exec("INSERT INTO vcSysSuite (Suite, SuiteName) VALUES ('A', 'First')"));
    conn.failNextCallAsLost();
    QVERIFY(!conn.exec("INSERT INTO vcSysSuite (Suite, SuiteName) VALUES ('B', 'Second')"));
    QVERIFY2(conn.lastError().contains("were not saved"), qPrintable(conn.lastError()));
    QCOMPARE(calls, 1);
    conn.rollback();
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysSuite").toInt(), 0);

    // Through the executor: the box names the loss and the batch is not half saved.
    AddSQL("INSERT INTO vcSysSuite (Suite, SuiteName) VALUES ('C', 'Third')", "NEW");
    conn.failNextCallAsLost();
    QVERIFY(!cData.cmn_ExecSQL());
    QCOMPARE(modal.shown().size(), 1);
    QVERIFY(modal.shown().first().field("text").contains("was lost"));
    QVERIFY(!conn.inTransaction());
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysSuite").toInt(), 0);
    AddSQL("INSERT INTO vcSysSuite (Suite, SuiteName) VALUES ('C', 'Third')", "NEW");
    QVERIFY(cData.cmn_ExecSQL());
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysSuite").toInt(), 1);
    conn.setConnectionLostHandler([](TConnLostCause cause, TRetryMode &mode) {
        cData.CorvaneCommonConnectionLost(cause, mode);
    });
}

void TestDataModules::lostOnCompanyConnectionIsAnError()
{
    QVERIFY(m_env->createDatabase("Company01", crv::sql::SchemaKind::Company));
    QVERIFY(m_env->connectCompany("Company01"));
    QVERIFY(m_env->exec("CREATE TABLE T1 (Code nvarchar(10))", &gData.Corvane));
    gData.Corvane.failNextCallAsLost();
    QVERIFY(!gData.Corvane.exec("INSERT INTO T1 (Code) VALUES ('A')"));
    QVERIFY(gData.Corvane.lastError().contains("was lost"));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM T1", &gData.Corvane).toInt(), 0);
}

QTEST_MAIN(TestDataModules)
#include "tst_datamodules.moc"
