// Embedded hosts relative to the machine configuration's embedded server: "sqlite:." and the
// like open the same database files as the absolute host, and a relative host without such a
// server is refused with a message instead of being looked for in the working folder.

#include "support/EmbeddedServer.h"
#include "support/TestEnvironment.h"

#include "platform/sql/Connection.h"
#include "platform/sql/EmbeddedHost.h"
#include "platform/sql/Schema.h"

#include <QDir>
#include <QTest>

using crv::sql::Connection;
using crv::sql::SchemaKind;

namespace {

QString connectionString(const QString &host, const QString &database)
{
    using crv::sql::ConnectionString;
    return QStringLiteral("Server=") + ConnectionString::quoteValue(host)
           + QStringLiteral(";Database=") + ConnectionString::quoteValue(database)
           + QLatin1Char(';');
}

} // namespace

class tst_EmbeddedHost : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void relativeOpensTheSameDatabase_data();
    void relativeOpensTheSameDatabase();
    void relativeWithoutEmbeddedServer_data();
    void relativeWithoutEmbeddedServer();
    void machineConfigurationSetsTheBase();

private:
    EmbeddedServer *m_server = nullptr;
};

void tst_EmbeddedHost::init()
{
    m_server = new EmbeddedServer;
    QVERIFY(m_server->isValid());
    QVERIFY2(m_server->createDatabase(QStringLiteral("CorvaneCommon"), SchemaKind::Common),
             qPrintable(m_server->lastError()));
    QString error;
    QVERIFY2(crv::sql::createEmbeddedDatabaseWithSchema(m_server->folder() + "/archive",
                                                        QStringLiteral("ARCHIVE"),
                                                        SchemaKind::Common, &error),
             qPrintable(error));
    crv::sql::setEmbeddedHostBase(m_server->host());
}

void tst_EmbeddedHost::cleanup()
{
    crv::sql::setEmbeddedHostBase(QString());
    delete m_server;
    m_server = nullptr;
}

void tst_EmbeddedHost::relativeOpensTheSameDatabase_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("folder"); // below the server folder; empty: the server itself

    QTest::newRow("the same server") << "sqlite:." << "CorvaneCommon" << "";
    QTest::newRow("with a slash") << "sqlite:./" << "CorvaneCommon" << "";
    QTest::newRow("no folder") << "sqlite:" << "CorvaneCommon" << "";
    QTest::newRow("prefix in capitals") << "SQLITE:." << "CorvaneCommon" << "";
    QTest::newRow("a folder below") << "sqlite:archive" << "ARCHIVE" << "archive";
    QTest::newRow("up and down again") << "sqlite:archive/../archive" << "ARCHIVE" << "archive";
}

void tst_EmbeddedHost::relativeOpensTheSameDatabase()
{
    QFETCH(QString, host);
    QFETCH(QString, database);
    QFETCH(QString, folder);
    const QString absoluteFolder = QDir::cleanPath(m_server->folder() + "/" + folder);

    Connection absolute(QStringLiteral("absolute"));
    QVERIFY2(absolute.open(connectionString("sqlite:" + absoluteFolder, database)),
             qPrintable(absolute.lastError()));
    Connection relative(QStringLiteral("relative"));
    QVERIFY2(relative.open(connectionString(host, database)), qPrintable(relative.lastError()));
    // The connection names the folder it opened, so a reader of its own opens the same one.
    QCOMPARE(relative.server(), "sqlite:" + absoluteFolder);

    // A row written through one is read through the other: one database file.
    QVERIFY2(absolute.exec("INSERT INTO vcSysSuite ([Suite], [SuiteName], [Active])"
                           " VALUES (N'RELTEST', N'Written through the absolute host', N'Y')"),
             qPrintable(absolute.lastError()));
    crv::sql::Query q(&relative);
    q.setSql("SELECT [SuiteName] FROM vcSysSuite WHERE [Suite] = N'RELTEST'");
    QVERIFY2(q.open(), qPrintable(q.lastError()));
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldStr("SuiteName"), QStringLiteral("Written through the absolute host"));
    QVERIFY2(relative.exec("DELETE FROM vcSysSuite WHERE [Suite] = N'RELTEST'"),
             qPrintable(relative.lastError()));
    crv::sql::Query check(&absolute);
    check.setSql("SELECT COUNT(*) AS n FROM vcSysSuite WHERE [Suite] = N'RELTEST'");
    QVERIFY2(check.open(), qPrintable(check.lastError()));
    QCOMPARE(check.fieldInt("n"), 0);
}

void tst_EmbeddedHost::relativeWithoutEmbeddedServer_data()
{
    QTest::addColumn<QString>("commonHost");

    QTest::newRow("SQL Server") << "dbserver\\CORVANE";
    QTest::newRow("no host") << "";
    // A relative [Common] Host has nothing to be relative to.
    QTest::newRow("relative embedded") << "sqlite:server";
}

void tst_EmbeddedHost::relativeWithoutEmbeddedServer()
{
    QFETCH(QString, commonHost);
    crv::sql::setEmbeddedHostBase(commonHost);
    QCOMPARE(crv::sql::embeddedHostBase(), QString());

    // Not looked for below the working folder, where a file of that name could be anything.
    const QString oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_server->folder()));
    Connection relative(QStringLiteral("relative"));
    const bool opened = relative.open(connectionString("sqlite:.", "CorvaneCommon"));
    QDir::setCurrent(oldCurrent);
    QVERIFY(!opened);
    QVERIFY(!relative.isOpen());
    QVERIFY2(relative.lastError().contains("\"sqlite:.\" is relative")
                 && relative.lastError().contains("[Common] Host"),
             qPrintable(relative.lastError()));

    // An absolute host needs no base.
    Connection absolute(QStringLiteral("absolute"));
    QVERIFY2(absolute.open(connectionString(m_server->host(), "CorvaneCommon")),
             qPrintable(absolute.lastError()));
}

void tst_EmbeddedHost::machineConfigurationSetsTheBase()
{
    // Reading the machine configuration makes its [Common] Host the base.
    crv::sql::setEmbeddedHostBase(QString());
    crv::test::TestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QCOMPARE(crv::sql::embeddedHostBase(), QDir::cleanPath(env.server()->folder()));
    Connection relative(QStringLiteral("relative"));
    QVERIFY2(relative.open(connectionString("sqlite:.", "CorvaneCommon")),
             qPrintable(relative.lastError()));
    QCOMPARE(relative.server(), env.host());
}

QTEST_MAIN(tst_EmbeddedHost)
#include "tst_embeddedhost.moc"
