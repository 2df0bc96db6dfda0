// The SQL Server path when the network or the server fails, through a proxy (TdsProxy) between
// the driver and the TDS test server: a server that falls silent at a chosen request, an
// answer lost after the statement ran, a server stopped and started again. Every wait ends
// within the driver's bounds, nothing that changes data runs twice, and the next action
// works once the server answers again.
#include "platform/sql/Connection.h"
#include "support/EmbeddedServer.h"
#include "support/TdsProxy.h"
#include "support/TdsServer.h"

#include <QElapsedTimer>
#include <QtTest>

using crv::sql::Connection;
using Fault = TdsProxy::Fault;
using Request = TdsProxy::Request;

namespace {

const char *kDb = "FaultTest";
const char *kSchema =
    "CREATE TABLE Memo (RecID int IDENTITY(1,1) NOT NULL PRIMARY KEY, Code nvarchar(10) NOT NULL "
    "DEFAULT N'', Body nvarchar(max) NULL, Qty int NULL)";

/// The query timeout of these tests: short, so that a silent server costs seconds. Each call
/// says how long it waited: CRV_FAULT_QUERY_TIMEOUT=10 measures the waits at another one.
const int kTimeout = qEnvironmentVariableIntValue("CRV_FAULT_QUERY_TIMEOUT") > 0
                         ? qEnvironmentVariableIntValue("CRV_FAULT_QUERY_TIMEOUT")
                         : 2;

/// How long the proxy lets a link stay silent before it cuts it itself. The driver's own bound
/// is about twice the query timeout; a client without one waits until the kernel gives up
/// (minutes), so a cut by the proxy (silenceCut()) tells a hang, far above any wait a loaded
/// machine adds. The tests assert no time: they print what they measured.
constexpr int kHangLimitMs = 90 * 1000;

/// The login timeout of these tests' connection strings ("Connect Timeout").
constexpr int kLoginTimeout = 5;

} // namespace

class TstSqlServerFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void transactionRequestOnASilentServer_data();
    void transactionRequestOnASilentServer();
    void statementOnASilentServer_data();
    void statementOnASilentServer();
    void answerLostAfterTheStatementRan_data();
    void answerLostAfterTheStatementRan();
    void serverStoppedAndStartedAgain();
    void lostSessionIsNotUsedForTheNextStatement();
    void connectToASilentServer();

private:
    QString connectionString(const QString &host) const;
    /// Rows of Memo read straight from the database file.
    QList<QVariantList> storedRows();
    /// How many requests that reached the server hold text.
    int reached(const QString &text) const;

    EmbeddedServer m_embedded;
    std::unique_ptr<TdsServer> m_tds;
    std::unique_ptr<TdsProxy> m_proxy;
    std::unique_ptr<Connection> m_conn;
};

void TstSqlServerFaults::initTestCase()
{
    QString error;
    m_tds = StartTdsServerOn(m_embedded, kDb, kSchema, &error);
    QVERIFY2(m_tds, qPrintable(error));
}

void TstSqlServerFaults::init()
{
    {
        Connection setup(QStringLiteral("Setup"));
        QVERIFY2(setup.open(m_embedded.connectionString(kDb)), qPrintable(setup.lastError()));
        QVERIFY2(setup.exec("DELETE FROM Memo"), qPrintable(setup.lastError()));
        QVERIFY2(setup.exec("INSERT INTO Memo (Code, Qty) VALUES ('A', 1)"),
                 qPrintable(setup.lastError()));
    }
    m_proxy = std::make_unique<TdsProxy>(m_tds->port());
    QVERIFY(m_proxy->start());
    m_proxy->setSilenceLimit(kHangLimitMs);
    Connection::setQueryTimeout(kTimeout);
    m_conn = std::make_unique<Connection>(QStringLiteral("Faults"));
    QVERIFY2(m_conn->open(connectionString(m_proxy->host())), qPrintable(m_conn->lastError()));
    QCOMPARE(m_conn->engine(), crv::sql::Engine::SqlServer);
    m_tds->clearLog();
}

void TstSqlServerFaults::cleanup()
{
    m_conn.reset();
    m_proxy.reset();
    Connection::setQueryTimeout(0);
}

QString TstSqlServerFaults::connectionString(const QString &host) const
{
    crv::sql::ConnectionString cs;
    cs.set("Provider Name", "SQL Server");
    cs.set("Server", host);
    cs.set("Database", kDb);
    cs.set("User ID", "u");
    cs.set("Password", "p");
    cs.set("Connect Timeout", QString::number(kLoginTimeout));
    return cs.toString();
}

QList<QVariantList> TstSqlServerFaults::storedRows()
{
    Connection file(QStringLiteral("File"));
    if (!file.open(m_embedded.connectionString(kDb)))
        return {{QStringLiteral("cannot open: ") + file.lastError()}};
    QStringList columns;
    QList<QVariantList> rows;
    if (!file.select("SELECT Code, Qty FROM Memo ORDER BY Code", {}, columns, rows))
        return {{QStringLiteral("cannot read: ") + file.lastError()}};
    return rows;
}

int TstSqlServerFaults::reached(const QString &text) const
{
    int n = 0;
    for (const TdsServer::Request &r : m_tds->requests())
        n += r.text.contains(text);
    return n;
}

void TstSqlServerFaults::transactionRequestOnASilentServer_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("saved");  // the row is in the database afterwards
    QTest::addColumn<QString>("said"); // the message of the failed call
    const QString notKnown = "whether the changes were saved is not known";
    QTest::newRow("BEGIN never reaches the server")
        << int(Request::Begin) << int(Fault::SilentBefore) << false
        << "when the transaction was to start: nothing was saved";
    QTest::newRow("BEGIN carried out, answer withheld")
        << int(Request::Begin) << int(Fault::SilentAfter) << false
        << "when the transaction was to start: nothing was saved";
    QTest::newRow("COMMIT never reaches the server")
        << int(Request::Commit) << int(Fault::SilentBefore) << false << notKnown;
    QTest::newRow("COMMIT carried out, answer withheld")
        << int(Request::Commit) << int(Fault::SilentAfter) << true << notKnown;
    QTest::newRow("COMMIT carried out, link cut instead of the answer")
        << int(Request::Commit) << int(Fault::DropAnswer) << true << notKnown;
    QTest::newRow("ROLLBACK carried out, answer withheld")
        << int(Request::Rollback) << int(Fault::SilentAfter) << false
        << "did not answer the ROLLBACK";
}

void TstSqlServerFaults::transactionRequestOnASilentServer()
{
    // The transaction calls wait on the server through the connection's own timeout: each
    // ends within the bound, says what is known, and the next save works at once.
    QFETCH(int, request);
    QFETCH(int, fault);
    QFETCH(bool, saved);
    QFETCH(QString, said);
    const auto kind = Request(request);
    m_proxy->failAt({kind}, Fault(fault));
    QElapsedTimer waited;
    bool ok = true;
    if (kind == Request::Begin) {
        waited.start();
        ok = m_conn->beginTransaction();
    } else {
        QVERIFY2(m_conn->beginTransaction(), qPrintable(m_conn->lastError()));
        QVERIFY2(m_conn->exec("INSERT INTO Memo (Code, Qty) VALUES ('B', 2)"),
                 qPrintable(m_conn->lastError()));
        waited.start();
        ok = kind == Request::Commit ? m_conn->commit() : m_conn->rollback();
        // The executor rolls back after a failed commit.
        if (kind == Request::Commit)
            m_conn->rollback();
    }
    const qint64 ms = waited.elapsed();
    qInfo("QueryTimeout %d s: the call came back after %.1f s", kTimeout, ms / 1000.0);
    QVERIFY2(m_proxy->faultMet(), "the fault never met its request");
    QVERIFY(!ok);
    QVERIFY(!m_proxy->silenceCut());
    QVERIFY2(m_conn->lastError().contains(said), qPrintable(m_conn->lastError()));
    // An outcome that is not known is never said to be a failure.
    QVERIFY2(!m_conn->lastError().contains("not saved") || !saved,
             qPrintable(m_conn->lastError()));
    QVERIFY(!m_conn->inTransaction());
    // The session the server left open ends with the client's hang-up.
    QTRY_VERIFY_WITH_TIMEOUT(m_proxy->clientHungUpAt() >= 0 || fault == int(Fault::DropAnswer),
                             10000);
    QList<QVariantList> expected{{"A", 1}};
    if (saved)
        expected << QVariantList{"B", 2};
    QTRY_COMPARE_WITH_TIMEOUT(storedRows(), expected, 10000);

    // The next save works at once.
    QVERIFY2(m_conn->beginTransaction(), qPrintable(m_conn->lastError()));
    QVERIFY2(m_conn->exec("INSERT INTO Memo (Code, Qty) VALUES ('C', 3)"),
             qPrintable(m_conn->lastError()));
    QVERIFY2(m_conn->commit(), qPrintable(m_conn->lastError()));
    expected << QVariantList{"C", 3};
    QCOMPARE(storedRows(), expected);
}

void TstSqlServerFaults::statementOnASilentServer_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("answerBytes");
    QTest::addColumn<int>("runs"); // how often the server saw it
    QTest::newRow("statement never reaches the server")
        << "UPDATE Memo SET Qty = 7 WHERE Code = 'A'" << int(Fault::SilentBefore) << 0 << 0;
    QTest::newRow("statement carried out, answer withheld")
        << "UPDATE Memo SET Qty = 7 WHERE Code = 'A'" << int(Fault::SilentAfter) << 0 << 1;
    QTest::newRow("a long result stopped midway")
        << "SELECT Body FROM Memo" << int(Fault::SilentMidway) << 64 * 1024 << 1;
}

void TstSqlServerFaults::statementOnASilentServer()
{
    // The driver cancels at the query timeout and, the cancel not answered, closes the
    // connection after as long again: said so, not run again, and the next statement goes
    // out on a new connection (nothing is sent on the closed one).
    QFETCH(QString, statement);
    QFETCH(int, fault);
    QFETCH(int, answerBytes);
    QFETCH(int, runs);
    QVERIFY2(m_conn->exec("UPDATE Memo SET Body = ?", {QString(400000, QChar(u'ω'))}),
             qPrintable(m_conn->lastError()));
    int lost = 0;
    m_conn->setConnectionLostHandler([&](crv::sql::LostCause, crv::sql::RetryMode &mode) {
        ++lost;
        mode = crv::sql::RetryMode::ReconnectExecute;
    });
    m_tds->clearLog();
    // A statement without values goes out as a batch.
    m_proxy->failAt({Request::Batch, statement.section(' ', 0, 0)}, Fault(fault), answerBytes);
    QElapsedTimer waited;
    waited.start();
    QStringList columns;
    QList<QVariantList> rows;
    const bool ok = m_conn->select(statement, {}, columns, rows);
    const qint64 ms = waited.elapsed();
    qInfo("QueryTimeout %d s: the call came back after %.1f s", kTimeout, ms / 1000.0);
    QVERIFY2(m_proxy->faultMet(), "the fault never met its request");
    QVERIFY(!ok);
    QVERIFY(rows.isEmpty());
    QVERIFY(!m_proxy->silenceCut());
    QCOMPARE(m_conn->lastState(), QString("HYT00"));
    QCOMPARE(m_conn->lastError().section('\n', 0, 0),
             QString("The server did not answer in %1 seconds (QueryTimeout) and did not "
                     "confirm the cancel either: the connection was closed. Whether the "
                     "statement was carried out is not known; it is not run again. (SQLSTATE "
                     "HYT00, native error 0)").arg(kTimeout));
    QCOMPARE(lost, 0);
    QCOMPARE(reached(statement), runs);
    // The client hung up by itself, before the proxy cut the silent link.
    QTRY_VERIFY_WITH_TIMEOUT(m_proxy->clientHungUpAt() >= 0, 10000);
    QVERIFY(!m_proxy->silenceCut());
    qInfo("the client hung up %.1f s after the request",
          (m_proxy->clientHungUpAt() - m_proxy->faultMetAt()) / 1000.0);

    // The next statement is sent on a new connection and works; nothing says its outcome is
    // unknown, since it was never sent on the closed one.
    const int logins = int(m_tds->logins().size());
    QVERIFY2(m_conn->exec("UPDATE Memo SET Qty = 9 WHERE Code = 'A'"),
             qPrintable(m_conn->lastError()));
    QCOMPARE(m_tds->logins().size(), logins + 1);
    QCOMPARE(reached("SET Qty = 9"), 1);
    QCOMPARE(lost, 0);
}

void TstSqlServerFaults::answerLostAfterTheStatementRan_data()
{
    // Ran once on the server, then the link is cut instead of the answer. Only a SELECT that
    // changes nothing runs again; anything else may have changed something, and the call
    // says the outcome is not known.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("runsAgain");
    QTest::addColumn<QList<QVariantList>>("stored");
    const QList<QVariantList> untouched{{"A", 1}};
    QTest::newRow("SELECT") << "SELECT Code, Qty FROM Memo WHERE Qty > 0" << true << untouched;
    QTest::newRow("SELECT of a sequence number")
        << "SELECT NEXT VALUE FOR MemoNumbers AS Number" << false << untouched;
    QTest::newRow("UPDATE with fixed values")
        << "UPDATE Memo SET Qty = 5 WHERE Code = 'A'" << false
        << QList<QVariantList>{{"A", 5}};
    QTest::newRow("UPDATE that counts")
        << "UPDATE Memo SET Qty = Qty + 4 WHERE Code = 'A'" << false
        << QList<QVariantList>{{"A", 5}};
    QTest::newRow("UPDATE with +=")
        << "UPDATE Memo SET Qty += 4 WHERE Code = 'A'" << false << untouched;
    QTest::newRow("UPDATE TOP (1)")
        << "UPDATE TOP (1) Memo SET Qty = 5" << false << untouched;
    QTest::newRow("SET ROWCOUNT, then UPDATE")
        << "SET ROWCOUNT 1; UPDATE Memo SET Qty = 5" << false << untouched;
    QTest::newRow("MERGE whose UPDATE and INSERT differ")
        << "MERGE INTO Memo AS t USING (SELECT 'B' AS Code) AS s ON t.Code = s.Code WHEN "
           "MATCHED THEN UPDATE SET Qty = 2 WHEN NOT MATCHED THEN INSERT (Code, Qty) VALUES "
           "('B', 1);"
        << false << QList<QVariantList>{{"A", 1}, {"B", 1}};
    QTest::newRow("INSERT") << "INSERT INTO Memo (Code, Qty) VALUES ('B', 1)" << false
                            << QList<QVariantList>{{"A", 1}, {"B", 1}};
}

void TstSqlServerFaults::answerLostAfterTheStatementRan()
{
    QFETCH(QString, statement);
    QFETCH(bool, runsAgain);
    QFETCH(QList<QVariantList>, stored);
    m_conn->setConnectionLostHandler([&](crv::sql::LostCause, crv::sql::RetryMode &mode) {
        mode = crv::sql::RetryMode::ReconnectExecute;
    });
    m_proxy->failAt({Request::Batch, statement.left(20)}, Fault::DropAnswer);
    const bool ok = m_conn->exec(statement);
    QVERIFY2(m_proxy->faultMet(), "the fault never met its request");
    // It reached the server before the link was cut.
    QCOMPARE(reached(statement), runsAgain ? 2 : 1);
    QCOMPARE(storedRows(), stored);
    if (runsAgain) {
        QVERIFY2(ok, qPrintable(m_conn->lastError()));
        return;
    }
    QVERIFY(!ok);
    QVERIFY2(m_conn->lastError().endsWith(". The connection was opened again, but whether the "
                                          "statement was carried out is not known, so it was "
                                          "not run again: check the data before repeating it."),
             qPrintable(m_conn->lastError()));
    QVERIFY(m_conn->isOpen());
}

void TstSqlServerFaults::serverStoppedAndStartedAgain()
{
    // The server stops: the save fails naming the server, and a failed reconnect does not
    // close the connection for good. Once the server is back, the next save works.
    m_conn->setConnectionLostHandler([&](crv::sql::LostCause, crv::sql::RetryMode &mode) {
        mode = crv::sql::RetryMode::ReconnectExecute;
    });
    m_proxy->stopServer();
    QVERIFY(!m_conn->beginTransaction());
    const QString first = m_conn->lastError();
    QVERIFY2(first.startsWith(QString("The connection to database \"%1\" on server \"%2\" was "
                                      "lost")
                                  .arg(kDb, m_proxy->host())),
             qPrintable(first));
    QVERIFY2(!first.contains("is not open"), qPrintable(first));
    // Every later action tries again, and says the same.
    QStringList columns;
    QList<QVariantList> rows;
    QVERIFY(!m_conn->select("SELECT Code FROM Memo", {}, columns, rows));
    QVERIFY2(m_conn->lastError().contains(m_proxy->host()), qPrintable(m_conn->lastError()));
    QVERIFY(!m_conn->beginTransaction());
    QVERIFY2(m_conn->lastError().contains(m_proxy->host()), qPrintable(m_conn->lastError()));
    const int accepted = m_proxy->linksAccepted();

    QVERIFY(m_proxy->restartServer());
    QVERIFY2(m_conn->beginTransaction(), qPrintable(m_conn->lastError()));
    QVERIFY2(m_conn->exec("INSERT INTO Memo (Code, Qty) VALUES ('B', 2)"),
             qPrintable(m_conn->lastError()));
    QVERIFY2(m_conn->commit(), qPrintable(m_conn->lastError()));
    QCOMPARE(m_proxy->linksAccepted(), accepted + 1);
    QCOMPARE(storedRows(), (QList<QVariantList>{{"A", 1}, {"B", 2}}));
    QVERIFY2(m_conn->select("SELECT Code FROM Memo ORDER BY Code", {}, columns, rows),
             qPrintable(m_conn->lastError()));
    QCOMPARE(rows.size(), 2);
}

void TstSqlServerFaults::lostSessionIsNotUsedForTheNextStatement()
{
    // The server ends the session (a restart) while the client is idle: the first statement
    // finds it gone. A read is run again on a new one; after a save's loss the next save
    // starts its transaction on a new one at once.
    m_conn->setConnectionLostHandler([&](crv::sql::LostCause, crv::sql::RetryMode &mode) {
        mode = crv::sql::RetryMode::ReconnectExecute;
    });
    m_proxy->stopServer();
    QVERIFY(m_proxy->restartServer());
    QVERIFY2(m_conn->beginTransaction(), qPrintable(m_conn->lastError()));
    QVERIFY2(m_conn->exec("INSERT INTO Memo (Code, Qty) VALUES ('B', 2)"),
             qPrintable(m_conn->lastError()));
    QVERIFY2(m_conn->commit(), qPrintable(m_conn->lastError()));
    QCOMPARE(storedRows(), (QList<QVariantList>{{"A", 1}, {"B", 2}}));
}

void TstSqlServerFaults::connectToASilentServer()
{
    // A server that accepts the connection and never answers its pre-login: the connect ends
    // at the login timeout.
    m_proxy->failAt({Request::PreLogin}, Fault::SilentBefore);
    Connection conn(QStringLiteral("Silent"));
    QElapsedTimer waited;
    waited.start();
    const bool opened = conn.open(connectionString(m_proxy->host()));
    const qint64 ms = waited.elapsed();
    qInfo("Connect Timeout %d s: the connect came back after %.1f s", kLoginTimeout,
          ms / 1000.0);
    QVERIFY2(m_proxy->faultMet(), "the fault never met its request");
    QVERIFY(!opened);
    QVERIFY(!m_proxy->silenceCut());
    QVERIFY(!conn.lastError().isEmpty());
}

QTEST_GUILESS_MAIN(TstSqlServerFaults)
#include "tst_sqlserverfaults.moc"
