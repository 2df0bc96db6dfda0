// scripts/add-embedded-column as a site runs it on an existing embedded database: the column
// is added with the declaration a new database gives it, every row stays, the program reads
// and compares the new column under its own collation afterwards, and a statement that fails
// leaves the file as it was.
#include "platform/sql/Connection.h"
#include "support/EmbeddedServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

struct ScriptRun
{
    int exitCode = -1;
    QString out;
};

ScriptRun addColumn(const QString &file, const QString &table, const QString &declaration)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(CRV_SOURCE_DIR "/scripts/add-embedded-column"), file, table,
             declaration});
    ScriptRun run;
    if (!p.waitForFinished(60000))
        return run;
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAll());
    return run;
}

QString scalarOf(crv::sql::Connection &db, const QString &sql)
{
    crv::sql::Query q(&db);
    q.setSql(sql);
    if (!q.open() || q.eof())
        return QStringLiteral("<no row: %1>").arg(q.lastError());
    return q.fieldStr(QStringLiteral("v"));
}

QByteArray digestOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The column as a database made by this version would declare a 2,048-character nvarchar.
const QString kNotes = QStringLiteral(
    "\"Notes\" TEXT COLLATE CRV_CI_AS NOT NULL DEFAULT '' CONSTRAINT \"String or binary data"
    " would be truncated in table 'vcModules', column 'Notes' (nvarchar(2048))\" CHECK"
    " (length(rtrim(\"Notes\", ' ')) <= 2048)");

} // namespace

class TestAddColumn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
            QSKIP("python3 is not installed");
    }

    void columnAddedRowsKept()
    {
        EmbeddedServer server;
        QVERIFY(server.createDatabase(EmbeddedServer::CommonDb, crv::sql::SchemaKind::Common));
        {
            crv::sql::Connection db(QStringLiteral("AddColumnBefore"));
            QVERIFY(db.open(server.connectionString(EmbeddedServer::CommonDb)));
            QVERIFY(db.exec("INSERT INTO vcModules (Suite, ModCode, ModName) VALUES"
                            " ('CORVANE', 'STK', 'STOCK'), ('CORVANE', 'DEB', 'DEBTORS')"));
        }
        const QString file = server.databaseFile(EmbeddedServer::CommonDb);
        const ScriptRun run = addColumn(file, QStringLiteral("vcModules"), kNotes);
        QVERIFY2(run.exitCode == 0, qPrintable(run.out));

        crv::sql::Connection db(QStringLiteral("AddColumnAfter"));
        QVERIFY(db.open(server.connectionString(EmbeddedServer::CommonDb)));
        crv::sql::Query q(&db);
        q.setSql(QStringLiteral("SELECT ModCode, Notes FROM vcModules ORDER BY ModCode"));
        QVERIFY2(q.open(), qPrintable(q.lastError()));
        QStringList rows;
        for (; !q.eof(); q.next())
            rows << q.fieldStr(QStringLiteral("ModCode")) + u'=' + q.fieldStr(QStringLiteral("Notes"));
        QCOMPARE(rows, QStringList({"DEB=", "STK="}));
        q.close();
        // The new column compares under the program's rule (case and trailing blanks aside)
        // and keeps its length check.
        QVERIFY(db.exec("UPDATE vcModules SET Notes = 'Stock Notes' WHERE ModCode = 'STK'"));
        QCOMPARE(scalarOf(db, "SELECT ModCode AS v FROM vcModules WHERE Notes = 'STOCK NOTES  '"),
                 QString("STK"));
        QVERIFY(!db.exec(QStringLiteral("UPDATE vcModules SET Notes = '%1'")
                             .arg(QString(2049, u'x'))));
    }

    void failedStatementChangesNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("declaration");
        QTest::newRow("a column the table has") << "vcModules" << "\"ModName\" TEXT";
        QTest::newRow("a table the file lacks") << "vcNothing" << "\"Notes\" TEXT";
        QTest::newRow("a second statement behind the declaration")
            << "vcModules" << "\"Notes\" TEXT; DROP TABLE vcModules";
        QTest::newRow("a table name that is no name") << "vcModules; DROP TABLE vcModules"
                                                      << "\"Notes\" TEXT";
    }

    void failedStatementChangesNothing()
    {
        QFETCH(QString, table);
        QFETCH(QString, declaration);
        EmbeddedServer server;
        QVERIFY(server.createDatabase(EmbeddedServer::CommonDb, crv::sql::SchemaKind::Common));
        const QString file = server.databaseFile(EmbeddedServer::CommonDb);
        const QByteArray before = digestOf(file);
        QVERIFY(!before.isEmpty());
        const ScriptRun run = addColumn(file, table, declaration);
        QCOMPARE(run.exitCode == 0, false);
        QVERIFY2(run.out.contains(QLatin1String("unchanged"))
                     || run.out.contains(QLatin1String("not a table name")),
                 qPrintable(run.out));
        QCOMPARE(digestOf(file), before);
    }

    void missingFileIsNotCreated()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("CorvaneCommon.db"));
        const ScriptRun run = addColumn(file, QStringLiteral("vcModules"), kNotes);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!QFile::exists(file));
    }
};

QTEST_GUILESS_MAIN(TestAddColumn)
#include "tst_addcolumn.moc"
