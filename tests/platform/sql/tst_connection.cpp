// Connections, the statement runner and the embedded schema, on real embedded databases.
#include "platform/sql/Connection.h"
#include "platform/sql/Schema.h"
#include "support/EmbeddedServer.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSqlDatabase>
#include <QDir>
#include <QtTest>
#include <QUrl>
#include <QSqlDriver>

#include <sqlite3.h>

using crv::sql::Connection;
using crv::sql::ConnectionString;
using crv::sql::Query;

namespace {

// The sync's upsert of a transaction type, shortened to two values: the test's key, the values
// set, the update's key, then the insert's row.
const QString kTxTpUpsert = QStringLiteral(
    "IF EXISTS ( SELECT RECID FROM SYSTxTp WITH (NOLOCK) WHERE [ModCode] = ? AND [TxTp] = ? )"
    " UPDATE SYSTxTp SET [TxTpDesc] = ?, [DefSeqNo] = ? WHERE [ModCode] = ? AND [TxTp] = ?"
    " ELSE INSERT INTO SYSTXTP ( [ModCode], [TxTp], [TxTpDesc], [DefSeqNo] )"
    " VALUES ( ?, ?, ?, ? ) ;");

} // namespace

class TstConnection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void connectionStringRoundTrip_data();
    void connectionStringRoundTrip();
    void parsesTheSuiteString();

    void missingDatabaseIsAFailure();
    void databaseNameCannotLeaveTheFolder();
    void notOpenAndEmptyCommand();
    void busyDatabaseIsNamed_data();
    void busyDatabaseIsNamed();

    void writesAreReadBackCaseBlind();
    void blobAsBoundParameter();
    void quotedIntegersCompareAsNumbers();
    void textComparisonIgnoresCase();
    void identitiesAreNeverReused();
    void repeatedWritesReadBackExactly();
    void mergeWithNamedParameters();
    void boundConditionalUpsert();
    void upsertPathsWithOtherValues_data();
    void upsertPathsWithOtherValues();
    void encodedRowsOfValues();
    void textsStoredWholeAndCheckedByLength_data();
    void textsStoredWholeAndCheckedByLength();
    void repeatedTextKeepsEachRowsResult_data();
    void repeatedTextKeepsEachRowsResult();
    void queryNavigation();
    void streamedRowsMatchSelect_data();
    void streamedRowsMatchSelect();
    void streamStopsWhenTheReaderSays();
    void freetdsServerSection_data();
    void freetdsServerSection();
    void sqlServerConnectsThroughItsOwnSection();

    void allFourSchemasCreate();
    void otherToolsNeverUseAnotherTextRule();

private:
    EmbeddedServer m_srv;
    Connection m_common{QStringLiteral("CorvaneCommon")};
};

void TstConnection::initTestCase()
{
    QVERIFY(m_srv.isValid());
    QVERIFY2(m_srv.createStandardDatabases(), qPrintable(m_srv.lastError()));
    QVERIFY2(m_common.open(m_srv.connectionString(EmbeddedServer::CommonDb)),
             qPrintable(m_common.lastError()));
    QCOMPARE(m_common.engine(), crv::sql::Engine::Embedded);
    QCOMPARE(m_common.sessionId(), 0);
    QCOMPARE(m_common.databaseName(), QString::fromLatin1(EmbeddedServer::CommonDb));
}

void TstConnection::connectionStringRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "secret";
    QTest::newRow("semicolon") << "pa;ss";
    QTest::newRow("key-like") << "x;Database=other";
    QTest::newRow("double quote") << "a\"b";
    QTest::newRow("single quote") << "a'b";
    QTest::newRow("both quotes") << "a'b\"c;";
    QTest::newRow("edge blanks") << "  padded  ";
    QTest::newRow("equals") << "a=b";
    QTest::newRow("empty") << "";
}

void TstConnection::connectionStringRoundTrip()
{
    QFETCH(QString, value);
    ConnectionString cs;
    cs.set(QStringLiteral("Server"), QStringLiteral("srv"));
    cs.set(QStringLiteral("Password"), value);
    cs.set(QStringLiteral("Login Prompt"), QStringLiteral("False"));
    const ConnectionString back = ConnectionString::parse(cs.toString());
    QCOMPARE(back.value(QStringLiteral("password")), value);
    QCOMPARE(back.value(QStringLiteral("Server")), QStringLiteral("srv"));
    QCOMPARE(back.value(QStringLiteral("LOGIN PROMPT")), QStringLiteral("False"));
}

void TstConnection::parsesTheSuiteString()
{
    const ConnectionString cs = ConnectionString::parse(QStringLiteral(
        "Provider Name=SQL Server;Server=srv\\INST01;Database=db;User ID=u;Password=p;"
        "Login Prompt=False;Connect Timeout=0;"));
    QCOMPARE(cs.value(QStringLiteral("Provider Name")), QStringLiteral("SQL Server"));
    QCOMPARE(cs.value(QStringLiteral("server")), QStringLiteral("srv\\INST01"));
    QCOMPARE(cs.value(QStringLiteral("User ID")), QStringLiteral("u"));
    QCOMPARE(cs.value(QStringLiteral("Connect Timeout")), QStringLiteral("0"));
    QVERIFY(!cs.contains(QStringLiteral("Port")));
}

void TstConnection::missingDatabaseIsAFailure()
{
    Connection c(QStringLiteral("missing"));
    QVERIFY(!c.open(m_srv.connectionString(QStringLiteral("NoSuchDb"))));
    QVERIFY(c.lastError().contains(QLatin1String("NoSuchDb")));
    QVERIFY(c.lastError().contains(QLatin1String("does not exist")));
    QVERIFY(!c.isOpen());
    // Opening never creates the file.
    QVERIFY(!QFileInfo::exists(m_srv.databaseFile(QStringLiteral("NoSuchDb"))));
}

void TstConnection::databaseNameCannotLeaveTheFolder()
{
    Connection c(QStringLiteral("escape"));
    QVERIFY(!c.open(m_srv.connectionString(QStringLiteral("../CorvaneCommon"))));
    QVERIFY(c.lastError().contains(QLatin1String("Invalid database name")));
    QString err;
    QVERIFY(!Connection::createEmbeddedDatabase(m_srv.folder(), QStringLiteral("a/b"), &err));
}

void TstConnection::notOpenAndEmptyCommand()
{
    Connection c(QStringLiteral("closed"));
    QVERIFY(!c.exec(QStringLiteral("SELECT 1")));
    QVERIFY(c.lastError().contains(QLatin1String("not open")));
    QVERIFY(!m_common.exec(QStringLiteral("  -- nothing\r\n ")));
    QVERIFY(m_common.lastError().contains(QLatin1String("Empty")));
}

void TstConnection::busyDatabaseIsNamed_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("insert") << "insert";
    QTest::newRow("begin transaction") << "begin";
}

void TstConnection::busyDatabaseIsNamed()
{
    QFETCH(QString, action);
    // Another program writes to the database and keeps it locked.
    const QString file = QDir(m_srv.folder()).filePath(
        QString::fromLatin1(EmbeddedServer::CommonDb) + QStringLiteral(".db"));
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(file).constData(), &other, SQLITE_OPEN_READWRITE,
                             nullptr),
             SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3 *own = *static_cast<sqlite3 *const *>(m_common.db().driver()->handle().constData());
    sqlite3_busy_timeout(own, 20); // the program waits longer; the message is the same

    const QString insert = QStringLiteral("INSERT INTO vcSysSuite (Suite, SuiteName, Active) "
                                          "VALUES ('BSY', 'Busy', 'Y')");
    bool ok = true;
    if (action == u"insert")
        ok = m_common.exec(insert);
    else
        ok = m_common.beginTransaction();
    const QString error = m_common.lastError();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    sqlite3_busy_timeout(own, 10000);
    if (m_common.inTransaction())
        m_common.rollback();

    QVERIFY(!ok);
    QCOMPARE(error, QStringLiteral("Another program holds the database \"CorvaneCommon\" "
                                   "(database is locked). Try again when it has finished."));
    // Once the other program has finished, the same write goes through.
    QVERIFY2(m_common.exec(insert), qPrintable(m_common.lastError()));
    QVERIFY(m_common.exec(QStringLiteral("DELETE FROM vcSysSuite WHERE Suite = 'BSY'")));
}

// Values and column names compare without regard to case, as on the suite's server.
void TstConnection::writesAreReadBackCaseBlind()
{
    QVERIFY2(m_common.exec(QStringLiteral("INSERT INTO vcSvrCategory (Suite, SvrCatCode, "
                                          "SvrCatDesc) VALUES ('RUN', 'A', 'a') ;")),
             qPrintable(m_common.lastError()));
    QVERIFY2(m_common.exec(QStringLiteral("UPDATE vcSvrCategory SET SvrCatDesc = 'b' "
                                          "WHERE Suite = 'RUN'")),
             qPrintable(m_common.lastError()));
    Query q(&m_common);
    q.setSql(QStringLiteral("SELECT SvrCatDesc FROM vcSvrCategory WHERE Suite = 'run'"));
    QVERIFY(q.open());
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldStr(QStringLiteral("SVRCATDESC")), QStringLiteral("b"));
}

void TstConnection::blobAsBoundParameter()
{
    QByteArray bytes;
    for (int i = 0; i < 600; ++i)
        bytes.append(char(i % 256));
    QVERIFY(m_common.exec(QStringLiteral("INSERT INTO vcSysImages ( [Suite], [CO], [Branch], "
                                         "[ImageCode], [ImageName], [Imagedata] ) VALUES ('CORVANE', "
                                         "'CO1', '', 'LOGO', 'Logo', '')")));
    QVERIFY2(m_common.exec(QStringLiteral("UPDATE vcSysImages SET ImageData = :imgBlob WHERE "
                                          "CO = 'CO1' AND ImageCode = 'LOGO'"),
                           {bytes}),
             qPrintable(m_common.lastError()));
    Query q(&m_common);
    q.setSql(QStringLiteral("SELECT ImageData, DATALENGTH(ImageData) AS Len, CASE WHEN "
                            "DATALENGTH(ImageData) > 100 THEN 'Y' ELSE 'N' END AS Loaded "
                            "FROM vcSysImages WITH (NOLOCK) WHERE ImageCode = ?"));
    q.setBinds({QStringLiteral("logo")});
    QVERIFY2(q.open(), qPrintable(q.lastError()));
    QCOMPARE(q.field(QStringLiteral("ImageData")).toByteArray(), bytes);
    QCOMPARE(q.fieldInt(QStringLiteral("Len")), 600);
    QCOMPARE(q.fieldStr(QStringLiteral("Loaded")), QStringLiteral("Y"));
}

void TstConnection::quotedIntegersCompareAsNumbers()
{
    QVERIFY(m_common.exec(QStringLiteral(
        "INSERT INTO vcMainMenu ([DispSeq], [MenuCode], [MenuTitle]) VALUES ('10', 'M10', 'ten');"
        "INSERT INTO vcMainMenu ([DispSeq], [MenuCode], [MenuTitle]) VALUES ('9', 'M9', 'nine')")));
    Query q(&m_common);
    q.setSql(QStringLiteral("SELECT * FROM vcMainMenu WITH (NOLOCK)  ORDER BY DispSeq"));
    QVERIFY(q.open());
    QCOMPARE(q.recordCount(), 2);
    QCOMPARE(q.fieldStr(QStringLiteral("MenuCode")), QStringLiteral("M9")); // 9 before 10
    const int recId = q.fieldInt(QStringLiteral("RecID"));
    q.setSql(QStringLiteral("SELECT MenuTitle FROM vcMainMenu WHERE RecID = '%1' AND "
                            "DispSeq = '9'").arg(recId));
    QVERIFY(q.open());
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldStr(QStringLiteral("MenuTitle")), QStringLiteral("nine"));
    QCOMPARE(q.field(QStringLiteral("MenuTitle")).typeId(), int(QMetaType::QString));
}

void TstConnection::textComparisonIgnoresCase()
{
    QVERIFY(m_common.exec(QStringLiteral("INSERT INTO vcSysSuite ( [Suite], [SuiteName], "
                                         "[Active] ) VALUES ('CASE', 'Mixed Case', 'Y')")));
    Query q(&m_common);
    q.setSql(QStringLiteral("SELECT RecID FROM vcSysSuite WITH (NOLOCK) WHERE Suite = 'case' "
                            "AND SuiteName = 'MIXED CASE'"));
    QVERIFY(q.open());
    QCOMPARE(q.recordCount(), 1);
    // The unique key ignores case too, as the server's collation does.
    QVERIFY(!m_common.exec(QStringLiteral("INSERT INTO vcSysSuite ( [Suite] ) VALUES ('Case')")));
    QVERIFY(m_common.lastError().contains(QLatin1String("UNIQUE")));
    q.setSql(QStringLiteral("SELECT SuiteName FROM vcSysSuite WHERE SuiteName LIKE '%mixed%' "
                            "ORDER BY Suite"));
    QVERIFY(q.open());
    QCOMPARE(q.recordCount(), 1);
}

void TstConnection::identitiesAreNeverReused()
{
    QVERIFY(m_common.exec(QStringLiteral(
        "INSERT INTO vcBankMaster (BankCode) VALUES ('B1'); INSERT INTO vcBankMaster (BankCode) "
        "VALUES ('B2'); INSERT INTO vcBankMaster (BankCode) VALUES ('B3')")));
    Query q(&m_common);
    q.setSql(QStringLiteral("SELECT MAX(RecID) AS M FROM vcBankMaster"));
    QVERIFY(q.open());
    const int last = q.fieldInt(QStringLiteral("M"));
    QVERIFY(m_common.exec(QStringLiteral("DELETE FROM vcBankMaster WHERE RecID = '%1'").arg(last)));
    QVERIFY(m_common.exec(QStringLiteral("INSERT INTO vcBankMaster (BankCode) VALUES ('B4') ;")));
    q.setSql(QStringLiteral("SELECT RecID FROM vcBankMaster WHERE BankCode = 'B4'"));
    QVERIFY(q.open());
    QCOMPARE(q.fieldInt(QStringLiteral("RecID")), last + 1);
}

void TstConnection::repeatedWritesReadBackExactly()
{
    // Writes of the same shape run again and again (a sync sends thousands): every run must
    // store its own values, quotes and numbers as written, also after the table changed.
    Connection company(QStringLiteral("Corvane"));
    QVERIFY2(company.open(m_srv.connectionString(EmbeddedServer::CompanyDb2)),
             qPrintable(company.lastError()));
    QVERIFY(company.exec(QStringLiteral("CREATE TABLE [dbo].[KeptT] ([RecID] int IDENTITY(1,1) "
                                        "NOT NULL, [Code] nvarchar(20), [Qty] int)")));
    const QStringList names = {QStringLiteral("O''Brien"), QStringLiteral("A;B -- c"),
                               QStringLiteral("x''''y")};
    for (int i = 0; i < names.size(); ++i) {
        QVERIFY2(company.exec(QStringLiteral("INSERT INTO KeptT (Code, Qty) VALUES (N'%1', '%2')")
                                  .arg(names.at(i))
                                  .arg(10 + i)),
                 qPrintable(company.lastError()));
    }
    QVERIFY(company.exec(QStringLiteral("ALTER TABLE KeptT ADD [Note] nvarchar(10) NULL")));
    QVERIFY2(company.exec(QStringLiteral("INSERT INTO KeptT (Code, Qty) VALUES (N'after', '99')")),
             qPrintable(company.lastError()));
    QVERIFY(company.exec(QStringLiteral("UPDATE KeptT SET Qty = '7' WHERE Code = N'A;B -- c'")));

    Query q(&company);
    q.setSql(QStringLiteral("SELECT Code, Qty, typeof(Qty) AS T FROM KeptT ORDER BY RecID"));
    QVERIFY(q.open());
    QCOMPARE(q.recordCount(), 4);
    const QStringList codes = {QStringLiteral("O'Brien"), QStringLiteral("A;B -- c"),
                               QStringLiteral("x''y"), QStringLiteral("after")};
    const QList<int> qtys = {10, 7, 12, 99};
    for (int i = 0; i < 4; ++i, q.next()) {
        QCOMPARE(q.fieldStr(QStringLiteral("Code")), codes.at(i));
        QCOMPARE(q.fieldInt(QStringLiteral("Qty")), qtys.at(i));
        QCOMPARE(q.fieldStr(QStringLiteral("T")), QStringLiteral("integer"));
    }
    // A faulty statement of a known shape still reports the database's own message.
    QVERIFY(!company.exec(QStringLiteral("INSERT INTO KeptT (Code, Qty) VALUES (N'a' 'b', '1')")));
    QVERIFY2(company.lastError().contains(QLatin1String("syntax error")),
             qPrintable(company.lastError()));
    QVERIFY(company.exec(QStringLiteral("DROP TABLE KeptT")));
    company.close();
}

void TstConnection::mergeWithNamedParameters()
{
    Connection company(QStringLiteral("Corvane"));
    QVERIFY2(company.open(m_srv.connectionString(EmbeddedServer::CompanyDb1)),
             qPrintable(company.lastError()));
    const QString merge = QStringLiteral(
        "MERGE INTO SYSSaveGrids AS [Target]  USING (VALUES (:CO, :UserCode, :ScreenID))"
        "     AS [Source] ([CO], [UserCode], [ScreenID])     ON Target.CO = Source.CO"
        "    AND Target.UserCode = Source.UserCode    AND Target.ScreenID = Source.ScreenID"
        "   WHEN MATCHED THEN UPDATE SET [GridSettings] = :GridSettings   WHEN NOT MATCHED THEN"
        " INSERT ([CO], [UserCode], [ScreenID], [GridSettings]) VALUES (:CO, :UserCode, "
        ":ScreenID, :GridSettings);");
    QVERIFY2(company.exec(merge, {"CO1", "ADMIN", "VWYN950A", "first"}),
             qPrintable(company.lastError()));
    QVERIFY(company.exec(merge, {"CO1", "ADMIN", "VWYN950A", "second; with 'quotes'"}));
    QVERIFY(company.exec(merge, {"CO1", "ADMIN", "VWYN950B", "other"}));
    Query q(&company);
    q.setSql(QStringLiteral("SELECT [GridSettings] FROM SysSaveGrids WITH (NOLOCK) WHERE "
                            "CO = ? AND UserCode = ? AND ScreenID = ?"));
    q.setBinds({"co1", "admin", "vwyn950a"});
    QVERIFY(q.open());
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldStr(QStringLiteral("GridSettings")), QStringLiteral("second; with 'quotes'"));
    QVERIFY(!company.exec(merge, {"CO1"}));
    QVERIFY(company.lastError().contains(QLatin1String("parameters")));
}

void TstConnection::textsStoredWholeAndCheckedByLength_data()
{
    // Each way a text reaches the engine: bound as a text, as a value of another kind, or as a
    // literal of the statement. Two texts of one row lie side by side in memory when bound:
    // each must end where it ends, both for what is stored and for the columns' length checks.
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("stored");
    const QString ten = QStringLiteral("BCDEFGHIJK");
    const QString accented = QStringLiteral("\u00c0\u00c9\u00ce\u00d5\u00dc\u00e0\u00e9\u00ee"
                                            "\u00f5\u20ac");
    const QString nul = QStringLiteral("A") + QChar(0) + QStringLiteral("B");
    for (const QString &way : {QStringLiteral("bound"), QStringLiteral("literal")}) {
        const QByteArray w = way.toLatin1();
        QTest::newRow(w + ", one then ten") << way << "A" << ten << true;
        QTest::newRow(w + ", accented") << way << "\u00c9" << accented << true;
        QTest::newRow(w + ", empty") << way << "" << "" << true;
        QTest::newRow(w + ", two in one") << way << "AB" << "C" << false;
        QTest::newRow(w + ", eleven") << way << "A" << ten + u'L' << false;
    }
    QTest::newRow("bound, NUL inside") << "bound" << QString(QChar(0)) << nul << true;
    QTest::newRow("other kind, one then ten") << "other kind" << "A" << ten << true;
    QTest::newRow("other kind, two in one") << "other kind" << "AB" << "C" << false;
}

void TstConnection::textsStoredWholeAndCheckedByLength()
{
    QFETCH(QString, way);
    QFETCH(QString, flag);
    QFETCH(QString, code);
    QFETCH(bool, stored);
    // A database of its own: the schema tests count the tables of the standard ones.
    const QString lengths = QStringLiteral("Lengths");
    if (!QFileInfo::exists(m_srv.folder() + u'/' + lengths + QStringLiteral(".db")))
        QVERIFY(m_srv.createEmptyDatabase(lengths));
    Connection company(QStringLiteral("Corvane"));
    QVERIFY2(company.open(m_srv.connectionString(lengths)), qPrintable(company.lastError()));
    QVERIFY(company.exec(QStringLiteral("IF OBJECT_ID('LenT') IS NOT NULL DROP TABLE LenT")));
    QVERIFY(company.exec(QStringLiteral("CREATE TABLE LenT ([RecID] int IDENTITY(1,1) NOT NULL,"
                                        " [Flag] nvarchar(1), [Code] nvarchar(10))")));
    bool ok = false;
    if (way == QLatin1String("literal")) {
        ok = company.exec(QStringLiteral("INSERT INTO LenT (Flag, Code) VALUES (N'%1', N'%2')")
                              .arg(flag, code));
    } else {
        // A value of another kind (here an address) is bound as its text.
        const auto value = [&way](const QString &text) {
            return way == QLatin1String("bound") ? QVariant(text) : QVariant(QUrl(text));
        };
        ok = company.exec(QStringLiteral("INSERT INTO LenT (Flag, Code) VALUES (?, ?)"),
                          {value(flag), value(code)});
    }
    QCOMPARE(ok, stored);
    if (!stored) {
        QVERIFY2(company.lastError().contains(QLatin1String("truncated")),
                 qPrintable(company.lastError()));
        return;
    }
    QStringList columns;
    QList<QVariantList> rows;
    QVERIFY(company.select(QStringLiteral("SELECT Flag, Code, LEN(Code) FROM LenT"), {}, columns,
                           rows));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toString(), flag);
    QCOMPARE(rows[0][1].toString(), code);
    QCOMPARE(rows[0][2].toInt(), int(code.size()));
}

void TstConnection::boundConditionalUpsert()
{
    Connection company(QStringLiteral("Corvane"));
    QVERIFY2(company.open(m_srv.connectionString(EmbeddedServer::CompanyDb1)),
             qPrintable(company.lastError()));
    // The test runs before the write, the placeholders number across the whole text.
    const auto row = [](const QString &mod, const QString &tp, const QVariant &desc,
                        const QVariant &seq) {
        return QVariantList{mod, tp, desc, seq, mod, tp, mod, tp, desc, seq};
    };
    QVERIFY2(company.exec(kTxTpUpsert, row("UPS", "T1", QStringLiteral("Caf\u00e9 \u20ac"), 7)),
             qPrintable(company.lastError()));
    QVERIFY(company.exec(kTxTpUpsert, row("ups", "t1", QStringLiteral("second; 'quoted'"), 8)));
    QVERIFY(company.exec(kTxTpUpsert, row("UPS", "T2", QString(), qint64(9))));
    // A failing write inside a transaction leaves the transaction usable and the row as it was.
    QVERIFY(company.beginTransaction());
    QVERIFY(!company.exec(kTxTpUpsert, row("UPS", "T3", QVariant(), 1)));
    QVERIFY(company.exec(kTxTpUpsert, row("UPS", "T4", QStringLiteral("kept \u00e9\u20ac"), 2)));
    QVERIFY(company.commit());
    // Two writes in one text are still undone together when the second fails.
    QVERIFY(!company.exec(QStringLiteral("UPDATE SYSTxTp SET [TxTpDesc] = ? WHERE [TxTp] = 'T4';"
                                         " INSERT INTO vcNoSuchTable ( [X] ) VALUES ('1')"),
                          {QStringLiteral("lost")}));
    Query q(&company);
    q.setSql(QStringLiteral("SELECT [TxTp], [TxTpDesc], [DefSeqNo] FROM SYSTxTp WITH (NOLOCK)"
                            " WHERE [ModCode] = 'UPS' ORDER BY [TxTp]"));
    QVERIFY(q.open());
    QCOMPARE(q.recordCount(), 3);
    QCOMPARE(q.fieldStr(QStringLiteral("TxTp")), QStringLiteral("T1"));
    QCOMPARE(q.fieldStr(QStringLiteral("TxTpDesc")), QStringLiteral("second; 'quoted'"));
    QCOMPARE(q.fieldInt(QStringLiteral("DefSeqNo")), 8);
    q.next();
    QCOMPARE(q.fieldStr(QStringLiteral("TxTpDesc")), QString(QLatin1String("")));
    QVERIFY(!q.field(QStringLiteral("TxTpDesc")).isNull());
    QCOMPARE(q.fieldInt(QStringLiteral("DefSeqNo")), 9);
    q.next();
    QCOMPARE(q.fieldStr(QStringLiteral("TxTp")), QStringLiteral("T4"));
    QCOMPARE(q.fieldStr(QStringLiteral("TxTpDesc")), QStringLiteral("kept \u00e9\u20ac"));
}

void TstConnection::upsertPathsWithOtherValues_data()
{
    // IF EXISTS ... UPDATE ... ELSE INSERT with values that differ between its parts: each part
    // writes its own values, as on the server, and a row whose parts agree writes them once.
    QTest::addColumn<QStringList>("before"); // TxTp|TxTpDesc|DefSeqNo of ModCode 'UPD'
    QTest::addColumn<QVariantList>("row");
    QTest::addColumn<QStringList>("after");
    const auto s = [](const char *text) { return QString::fromUtf8(text); };
    // Placeholders: the test's key, the values set, the update's key, the insert's row.
    QTest::newRow("update's values, the row there")
        << QStringList{"D1|old|1"}
        << QVariantList{s("UPD"), s("D1"), s("upd"), 2, s("UPD"), s("D1"), s("UPD"), s("D1"),
                        s("ins"), 2}
        << QStringList{"D1|upd|2"};
    QTest::newRow("insert's values, the row new")
        << QStringList{}
        << QVariantList{s("UPD"), s("D1"), s("upd"), 2, s("UPD"), s("D1"), s("UPD"), s("D1"),
                        s("ins"), 2}
        << QStringList{"D1|ins|2"};
    QTest::newRow("update's key other than the test's")
        << QStringList{"D1|old|1", "D2|old|1"}
        << QVariantList{s("UPD"), s("D1"), s("upd"), 2, s("UPD"), s("D2"), s("UPD"), s("D1"),
                        s("ins"), 2}
        << QStringList{"D1|old|1", "D2|upd|2"};
    QTest::newRow("insert's key other than the test's")
        << QStringList{"D1|old|1"}
        << QVariantList{s("UPD"), s("D2"), s("upd"), 2, s("UPD"), s("D2"), s("UPD"), s("D1"),
                        s("ins"), 2}
        << QStringList{"D1|old|1"}; // D2 not there: the insert of D1 fails on its key
    QTest::newRow("number of the update's other than the insert's")
        << QStringList{}
        << QVariantList{s("UPD"), s("D1"), s("v"), qint64(2), s("UPD"), s("D1"), s("UPD"),
                        s("D1"), s("v"), qint64(3)}
        << QStringList{"D1|v|3"};
    QTest::newRow("equal texts, separate strings")
        << QStringList{"D1|old|1"}
        << QVariantList{s("UPD"), s("D1"), s("same"), qint64(4), s("UPD"), s("D1"), s("UPD"),
                        s("D1"), s("same"), qint64(4)}
        << QStringList{"D1|same|4"};
    QTest::newRow("number against text")
        << QStringList{}
        << QVariantList{s("UPD"), s("D1"), s("x"), qint64(5), s("UPD"), s("D1"), s("UPD"),
                        s("D1"), s("x"), s("5")}
        << QStringList{"D1|x|5"};
    QTest::newRow("null text against an empty one")
        << QStringList{"D1|old|1"}
        << QVariantList{s("UPD"), s("D1"), QString(), 6, s("UPD"), s("D1"), s("UPD"), s("D1"),
                        s(""), 6}
        << QStringList{"D1||6"};
    QTest::newRow("accented texts, separate strings")
        << QStringList{}
        << QVariantList{s("UPD"), s("D1"), s("Caf\u00e9"), 7, s("UPD"), s("D1"), s("UPD"),
                        s("D1"), s("Caf\u00e9"), 7}
        << QStringList{QString::fromUtf8("D1|Caf\u00e9|7")};
}

void TstConnection::upsertPathsWithOtherValues()
{
    QFETCH(QStringList, before);
    QFETCH(QVariantList, row);
    QFETCH(QStringList, after);
    Connection company(QStringLiteral("Corvane"));
    QVERIFY2(company.open(m_srv.connectionString(EmbeddedServer::CompanyDb1)),
             qPrintable(company.lastError()));
    // The values as they are, then encoded beforehand: the same path taken, the same rows.
    const crv::sql::EncodedRows encoded({row});
    QList<quint64> upserts;
    for (const bool withEncoding : {false, true}) {
        QVERIFY(company.exec(QStringLiteral("DELETE FROM SYSTxTp WHERE [ModCode] = 'UPD'")));
        for (const QString &line : before) {
            const QStringList v = line.split(u'|');
            QVERIFY(company.exec(QStringLiteral("INSERT INTO SYSTxTp ([ModCode], [TxTp], "
                                                "[TxTpDesc], [DefSeqNo]) VALUES ('UPD', ?, ?, ?)"),
                                 {v[0], v[1], v[2].toInt()}));
        }
        const quint64 upsertsBefore = company.upsertsRun();
        QCOMPARE(withEncoding ? company.exec(kTxTpUpsert, row, encoded.row(0))
                              : company.exec(kTxTpUpsert, row),
                 QTest::currentDataTag() != QByteArray("insert's key other than the test's"));
        upserts << company.upsertsRun() - upsertsBefore;
        QStringList columns;
        QList<QVariantList> rows;
        QVERIFY(company.select(QStringLiteral("SELECT [TxTp], [TxTpDesc], [DefSeqNo] FROM "
                                              "SYSTxTp WHERE [ModCode] = 'UPD' ORDER BY [TxTp]"),
                               {}, columns, rows));
        QStringList stored;
        for (const QVariantList &r : std::as_const(rows))
            stored << r[0].toString() + u'|' + r[1].toString() + u'|' + r[2].toString();
        QCOMPARE(stored, after);
    }
    QCOMPARE(upserts.last(), upserts.first());
}

void TstConnection::encodedRowsOfValues()
{
    const QString key = QString::fromLatin1("K1");
    const QVariantList mixed{key,
                             key, // a copy of the same text
                             QString::fromLatin1("K1"), // equal, its characters its own
                             QString(QLatin1String("")),
                             QString(),
                             QStringLiteral("Caf\u00e9"),
                             42, // an int, not a qint64
                             QString(reinterpret_cast<const QChar *>(u"a\0b"), 3),
                             qint64(-7),
                             QVariant(QMetaType::fromType<qlonglong>()), // a null number
                             2.5};
    const QVariantList ascii{QStringLiteral("x"), qint64(1), QStringLiteral("yz")};
    const crv::sql::EncodedRows rows({mixed, ascii});
    QCOMPARE(rows.count(), 2);

    const crv::sql::EncodedRow row = rows.row(0);
    QCOMPARE(row.count, mixed.size());
    QVERIFY(!row.allTexts);
    using Kind = crv::sql::EncodedValue::Kind;
    const auto text = [&row](int i) {
        const crv::sql::EncodedValue *v = row.value(i);
        if (!v || v->kind != Kind::Text)
            return QByteArray("(none)");
        // Each text is followed by its NUL.
        if (row.bytesOf(*v)[v->size] != '\0')
            return QByteArray("(not terminated)");
        return QByteArray(row.bytesOf(*v), v->size);
    };
    QCOMPARE(text(0), QByteArray("K1"));
    // Copies of one text share their bytes; an equal text of its own has bytes of its own.
    QCOMPARE(row.value(1)->offset, row.value(0)->offset);
    QVERIFY(row.value(2)->offset != row.value(0)->offset);
    QCOMPARE(text(2), QByteArray("K1"));
    // Empty and null texts are both empty bytes, told apart.
    QCOMPARE(text(3), QByteArray());
    QVERIFY(!row.value(3)->isNull);
    QCOMPARE(text(4), QByteArray());
    QVERIFY(row.value(4)->isNull);
    QCOMPARE(text(7), QByteArray("a\0b", 3));
    QVERIFY(row.value(7)->holdsNul);
    QVERIFY(!row.value(0)->holdsNul);
    QCOMPARE(row.value(8)->kind, Kind::Integer);
    QCOMPARE(row.numberOf(*row.value(8)), qint64(-7));
    // Other characters, other kinds and null numbers are left to be bound as they are.
    for (const int other : {5, 6, 9, 10, 11})
        QVERIFY2(!row.value(other), qPrintable(QString::number(other)));

    QVERIFY(rows.row(1).allTexts);
    QCOMPARE(rows.row(1).numberOf(*rows.row(1).value(1)), qint64(1));
    QCOMPARE(QByteArray(rows.row(1).bytesOf(*rows.row(1).value(2))), QByteArray("yz"));
    QCOMPARE(rows.row(2).count, 0);
    QCOMPARE(rows.row(-1).count, 0);
}

void TstConnection::repeatedTextKeepsEachRowsResult_data()
{
    // One text run for many rows (as a sync runs it into each company database): every row
    // writes its own values, a failing row reports its own error and leaves the next row to
    // run, whichever statements ran in between.
    QTest::addColumn<QString>("before"); // run once first: the same shape written with
                                         // literals, or nothing
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QVariantList>>("rows");
    QTest::addColumn<QStringList>("errors"); // per row: empty, or a part of the error
    QTest::addColumn<QStringList>("stored"); // ModCode|TxTp|TxTpDesc|DefSeqNo

    const auto upsertRow = [](const char *mod, const char *tp, const char *desc, int seq) {
        const QString m = QString::fromLatin1(mod), t = QString::fromLatin1(tp),
                      d = QString::fromUtf8(desc);
        return QVariantList{m, t, d, seq, m, t, m, t, d, seq};
    };
    const QString truncated = QStringLiteral("String or binary data would be truncated");
    QTest::newRow("sync upsert") << QString() << kTxTpUpsert
        << QList<QVariantList>{upsertRow("RPA", "T1", "first", 1),
                               upsertRow("RPA", "T2", "Caf\u00e9 \u20ac", 2),
                               upsertRow("rpa", "t1", "changed", 3),
                               upsertRow("RPA", "TOOLONG", "x", 4),
                               upsertRow("RPA", "T3", "after", 5)}
        << QStringList{{}, {}, {}, truncated, {}}
        << QStringList{QStringLiteral("RPA|T1|changed|3"),
                       QString::fromUtf8("RPA|T2|Caf\u00e9 \u20ac|2"),
                       QStringLiteral("RPA|T3|after|5")};
    QTest::newRow("literal and values") << QString()
        << QStringLiteral("INSERT INTO SYSTxTp ([ModCode], [TxTp], [TxTpDesc], [DefSeqNo]) "
                          "VALUES ('RPB', ?, ?, ?)")
        << QList<QVariantList>{{QStringLiteral("L1"), QStringLiteral("one"), 1},
                               {QStringLiteral("L2"), QStringLiteral("it's two"), 2},
                               {QStringLiteral("L1"), QStringLiteral("again"), 3},
                               {QStringLiteral("L3"), QString(), 4}}
        << QStringList{{}, {}, QStringLiteral("UNIQUE constraint failed"), {}}
        << QStringList{QStringLiteral("RPB|L1|one|1"), QStringLiteral("RPB|L2|it's two|2"),
                       QStringLiteral("RPB|L3||4")};
    QTest::newRow("two statements, the second uses some values") << QString()
        << QStringLiteral("INSERT INTO SYSTxTp ([ModCode], [TxTp], [TxTpDesc], [DefSeqNo]) "
                          "VALUES (?, ?, ?, 0); UPDATE SYSTxTp SET [DefSeqNo] = ? WHERE "
                          "[ModCode] = ? AND [TxTp] = ?")
        << QList<QVariantList>{{QStringLiteral("RPC"), QStringLiteral("D1"),
                                QStringLiteral("a"), 10, QStringLiteral("RPC"),
                                QStringLiteral("D1")},
                               {QStringLiteral("RPC"), QStringLiteral("D1"),
                                QStringLiteral("b"), 20, QStringLiteral("RPC"),
                                QStringLiteral("D1")},
                               {QStringLiteral("RPC"), QStringLiteral("D2"),
                                QStringLiteral("c"), 30, QStringLiteral("RPC"),
                                QStringLiteral("D2")}}
        << QStringList{{}, QStringLiteral("UNIQUE constraint failed"), {}}
        << QStringList{QStringLiteral("RPC|D1|a|10"), QStringLiteral("RPC|D2|c|30")};
    QTest::newRow("the same shape with literals first")
        << QStringLiteral("INSERT INTO SYSTxTp ([ModCode], [TxTp], [TxTpDesc], [DefSeqNo]) "
                          "VALUES ('RPD', 'K0', 'literal', 0)")
        << QStringLiteral("INSERT INTO SYSTxTp ([ModCode], [TxTp], [TxTpDesc], [DefSeqNo]) "
                          "VALUES (?, ?, ?, 0)")
        << QList<QVariantList>{{QStringLiteral("RPD"), QStringLiteral("K1"), QStringLiteral("v1")},
                               {QStringLiteral("RPD"), QStringLiteral("K0"), QStringLiteral("v0")},
                               {QStringLiteral("RPD"), QStringLiteral("K2"), QString()}}
        << QStringList{{}, QStringLiteral("UNIQUE constraint failed"), {}}
        << QStringList{QStringLiteral("RPD|K0|literal|0"), QStringLiteral("RPD|K1|v1|0"),
                       QStringLiteral("RPD|K2||0")};
}

void TstConnection::repeatedTextKeepsEachRowsResult()
{
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(QList<QVariantList>, rows);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, stored);
    const QString mod = rows.first().first().toString().toUpper();
    const QString modCode = text.contains(QLatin1String("'RPB'")) ? QStringLiteral("RPB") : mod;

    Connection first(QStringLiteral("Corvane"));
    Connection second(QStringLiteral("Corvane"));
    QVERIFY2(first.open(m_srv.connectionString(EmbeddedServer::CompanyDb1)),
             qPrintable(first.lastError()));
    QVERIFY2(second.open(m_srv.connectionString(EmbeddedServer::CompanyDb2)),
             qPrintable(second.lastError()));
    for (Connection *c : {&first, &second}) {
        QVERIFY(c->exec(QStringLiteral("DELETE FROM SYSTxTp WHERE [ModCode] = ?"), {modCode}));
        if (!before.isEmpty())
            QVERIFY2(c->exec(before), qPrintable(c->lastError()));
    }

    // Every row runs on both databases in turn, inside one transaction on the first; other
    // statements run in between, and after the second row enough different ones that every
    // statement kept on the first connection is let go and prepared again. The second takes
    // the values encoded beforehand, as a batch run against many databases gives them.
    const crv::sql::EncodedRows encoded(rows);
    QVERIFY(first.beginTransaction());
    for (int r = 0; r < rows.size(); ++r) {
        QStringList said;
        for (Connection *c : {&first, &second}) {
            const bool ok = c == &second ? c->exec(text, rows.at(r), encoded.row(r))
                                         : c->exec(text, rows.at(r));
            QCOMPARE(ok, errors.at(r).isEmpty());
            if (!ok) {
                QVERIFY2(c->lastError().contains(errors.at(r)), qPrintable(c->lastError()));
                said << c->lastError();
            }
        }
        if (!said.isEmpty())
            QCOMPARE(said.last(), said.first());
        QVERIFY(first.exec(QStringLiteral("UPDATE SYSTxTp SET [DefSeqNo] = [DefSeqNo] "
                                          "WHERE [ModCode] = 'NONE'")));
        if (r == 1) {
            for (int k = 0; k < 80; ++k)
                QVERIFY(first.exec(QStringLiteral("UPDATE SYSTxTp SET [DefSeqNo] = %1 WHERE "
                                                  "[ModCode] = 'NONE'")
                                       .arg(k)));
        }
    }
    QVERIFY(first.commit());

    for (Connection *c : {&first, &second}) {
        QStringList got;
        QStringList columns;
        QList<QVariantList> read;
        QVERIFY(c->select(QStringLiteral("SELECT [ModCode], [TxTp], [TxTpDesc], [DefSeqNo] FROM "
                                         "SYSTxTp WHERE [ModCode] = ? ORDER BY [TxTp]"),
                          {modCode}, columns, read));
        for (const QVariantList &row : std::as_const(read))
            got << row.at(0).toString() + u'|' + row.at(1).toString() + u'|'
                       + row.at(2).toString() + u'|' + row.at(3).toString();
        QCOMPARE(got, stored);
        QVERIFY(c->exec(QStringLiteral("DELETE FROM SYSTxTp WHERE [ModCode] = ?"), {modCode}));
    }
}

void TstConnection::queryNavigation()
{
    QVERIFY(m_common.exec(QStringLiteral(
        "INSERT INTO vcSysLogs (LogCode, LogField) VALUES ('U1', 'F1');"
        "INSERT INTO vcSysLogs (LogCode, LogField) VALUES ('U2', 'F2')")));
    Query q(&m_common);
    q.setSql(QStringLiteral("SELECT * FROM vcSysLogs WITH (NOLOCK) ORDER BY LogCode"));
    QVERIFY(q.open());
    QVERIFY(q.isActive());
    QCOMPARE(q.recordCount(), 2);
    QVERIFY(q.columnIndex(QStringLiteral("logcode")) >= 0);
    QCOMPARE(q.columnIndex(QStringLiteral("NoSuch")), -1);
    QCOMPARE(q.fieldStr(QStringLiteral("LogCode")), QStringLiteral("U1"));
    q.next();
    QCOMPARE(q.fieldStr(QStringLiteral("LogCode")), QStringLiteral("U2"));
    q.next();
    QVERIFY(q.eof());
    QVERIFY(!q.field(QStringLiteral("LogCode")).isValid());
    QVERIFY(q.locate(QStringLiteral("LogField"), QStringLiteral("f1")));
    QCOMPARE(q.recNo(), 0);
    QVERIFY(!q.locate(QStringLiteral("LogField"), QStringLiteral("none")));
    QCOMPARE(q.recNo(), 0);
    q.setSql(QStringLiteral("SELECT * FROM vcNoSuchTable"));
    QVERIFY(!q.open());
    QVERIFY(q.lastError().contains(QLatin1String("vcNoSuchTable")));
    QVERIFY(!q.isActive());
}

void TstConnection::streamedRowsMatchSelect_data()
{
    QVERIFY(m_common.exec(QStringLiteral(
        "INSERT INTO vcSysLogs (LogCode, LogField) VALUES ('S1', N'Caf\u00e9 \u20ac');"
        "INSERT INTO vcSysLogs (LogCode, LogField) VALUES ('S2', 'x');"
        "INSERT INTO vcSysLogs (LogCode, LogField) VALUES ('S3', '')")));
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("binds");
    QTest::addColumn<bool>("ok");
    QTest::newRow("every kind of cell")
        << QStringLiteral("SELECT LogCode, LogField, 7 AS N, 2.5 AS F, NULL AS NoValue, "
                          "LEN(LogField) AS L FROM vcSysLogs WITH (NOLOCK) "
                          "WHERE LogCode LIKE 'S%' ORDER BY LogCode")
        << QVariantList{} << true;
    QTest::newRow("bound values")
        << QStringLiteral("SELECT * FROM vcSysLogs WITH (NOLOCK) WHERE LogCode = :code")
        << QVariantList{QStringLiteral("S1")} << true;
    QTest::newRow("no rows")
        << QStringLiteral("SELECT * FROM vcSysLogs WITH (NOLOCK) WHERE LogCode = 'none'")
        << QVariantList{} << true;
    QTest::newRow("batch: rows of the last result")
        << QStringLiteral("SELECT 1 AS A; SELECT LogCode FROM vcSysLogs WITH (NOLOCK) "
                          "WHERE LogCode LIKE 'S%' ORDER BY LogCode")
        << QVariantList{} << true;
    QTest::newRow("condition")
        << QStringLiteral("IF EXISTS (SELECT 1 FROM vcSysLogs WHERE LogCode = 'S1') "
                          "SELECT 'yes' AS Answer ELSE SELECT 'no' AS Answer")
        << QVariantList{} << true;
    QTest::newRow("missing table") << QStringLiteral("SELECT * FROM vcNoSuchTable")
                                   << QVariantList{} << false;
    QTest::newRow("too few values")
        << QStringLiteral("SELECT * FROM vcSysLogs WHERE LogCode = ?") << QVariantList{}
        << false;
}

void TstConnection::streamedRowsMatchSelect()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, binds);
    QFETCH(bool, ok);
    QStringList columns;
    QList<QVariantList> rows;
    QVERIFY2(m_common.select(sql, binds, columns, rows) == ok, qPrintable(m_common.lastError()));
    const QString selectError = m_common.lastError();

    QStringList streamedColumns;
    QList<QVariantList> streamed;
    bool typedOk = true;
    const bool streamOk = m_common.forEachRow(
        sql, binds,
        [&](const QStringList &names) {
            streamedColumns = names;
            return true;
        },
        [&](const crv::sql::RowView &row) {
            QVariantList values;
            for (int c = 0; c < row.columnCount(); ++c) {
                const QVariant v = row.value(c);
                // The typed reads agree with the value.
                using T = crv::sql::RowView::Type;
                switch (row.type(c)) {
                case T::Null: typedOk = typedOk && v.isNull(); break;
                case T::Integer: typedOk = typedOk && row.toInt64(c) == v.toLongLong(); break;
                case T::Float: typedOk = typedOk && row.toDouble(c) == v.toDouble(); break;
                case T::Text:
                    typedOk = typedOk && QString::fromUtf8(row.bytes(c)) == v.toString();
                    break;
                case T::Blob: typedOk = typedOk && row.bytes(c) == v.toByteArray(); break;
                case T::Other: break;
                }
                values << v;
            }
            streamed << values;
            return true;
        });
    QCOMPARE(streamOk, ok);
    if (!ok) {
        QCOMPARE(m_common.lastError(), selectError);
        return;
    }
    QVERIFY(typedOk);
    QCOMPARE(streamedColumns, columns);
    QCOMPARE(streamed.size(), rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            QCOMPARE(streamed[r][c].metaType(), rows[r][c].metaType());
            QCOMPARE(streamed[r][c].isNull(), rows[r][c].isNull());
            QCOMPARE(streamed[r][c], rows[r][c]);
        }
    }
}

void TstConnection::streamStopsWhenTheReaderSays()
{
    int seen = 0;
    QVERIFY(!m_common.forEachRow(
        QStringLiteral("SELECT LogCode FROM vcSysLogs WITH (NOLOCK) ORDER BY LogCode"), {}, {},
        [&](const crv::sql::RowView &) { return ++seen < 2; }));
    QCOMPARE(seen, 2);
    QVERIFY(!m_common.lastError().isEmpty());
    // The statement was finished: the connection goes on.
    QVERIFY2(m_common.exec(QStringLiteral("UPDATE vcSysLogs SET LogField = 'x' WHERE 1 = 0")),
             qPrintable(m_common.lastError()));
    QVERIFY(m_common.forEachRow(QStringLiteral("SELECT 1 AS One"), {}, {},
                                [&](const crv::sql::RowView &row) { return row.toInt64(0) == 1; }));
}

void TstConnection::allFourSchemasCreate()
{
    const QList<QPair<const char *, int>> expected = {{EmbeddedServer::CommonDb, 44},
                                                      {EmbeddedServer::CompanyDb1, 8},
                                                      {EmbeddedServer::CompanyDb2, 8},
                                                      {EmbeddedServer::ControlDb, 9},
                                                      {EmbeddedServer::ConfigDb, 1}};
    for (const auto &e : expected) {
        Connection c(QStringLiteral("schema"));
        QVERIFY2(c.open(m_srv.connectionString(QLatin1String(e.first))),
                 qPrintable(c.lastError()));
        Query q(&c);
        q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM INFORMATION_SCHEMA.TABLES"));
        QVERIFY2(q.open(), qPrintable(q.lastError()));
        QCOMPARE(q.fieldInt(QStringLiteral("N")), e.second);
    }
    // A second creation of an existing database is refused.
    QVERIFY(!m_srv.createDatabase(EmbeddedServer::CommonDb, crv::sql::SchemaKind::Common));
    // Defaults let an insert leave columns out, as the program's inserts do.
    Connection cloud(QStringLiteral("RemoteDB"));
    QVERIFY(cloud.open(m_srv.connectionString(EmbeddedServer::ControlDb)));
    QVERIFY(cloud.exec(QStringLiteral("INSERT INTO vcSysUpgradeHdr (Suite, ReleaseID) VALUES "
                                      "('CORVANE', '1')")));
    Query q(&cloud);
    q.setSql(QStringLiteral("SELECT *, CASE WHEN DATALENGTH(PDFImage) > 100 THEN 'Y' ELSE 'N' "
                            "END AS Loaded FROM vcSysUpgradeHdr WITH (NOLOCK) WHERE Suite = "
                            "'CORVANE' ORDER BY ReleaseID DESC "));
    QVERIFY2(q.open(), qPrintable(q.lastError()));
    QCOMPARE(q.fieldStr(QStringLiteral("Download")), QStringLiteral("N"));
    QCOMPARE(q.fieldStr(QStringLiteral("Version")), QString());
    QCOMPARE(q.fieldStr(QStringLiteral("Loaded")), QStringLiteral("N"));
}

void TstConnection::otherToolsNeverUseAnotherTextRule()
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        QSKIP("sqlite3 shell not installed");
    auto run = [&](const QString &sql, QString *err) {
        QProcess p;
        p.start(shell, {QStringLiteral("-bail"), m_srv.databaseFile(EmbeddedServer::CommonDb),
                        sql});
        [&] { QVERIFY(p.waitForFinished(10000)); }();
        *err = QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    QString err;
    // Plain reads need nothing of ours.
    QVERIFY(m_common.exec(QStringLiteral("INSERT INTO vcModules (Suite, ModCode, AccessNo) "
                                         "VALUES ('SHELL', 'A', 7)")));
    QCOMPARE(run(QStringLiteral("SELECT typeof(AccessNo), ModCode FROM vcModules "
                                "WHERE AccessNo = 7;"),
                 &err),
             QStringLiteral("integer|A"));
    // Whatever compares or orders text, or writes a key, needs the program's own rule: another
    // tool is refused rather than reading or building an index by a rule of its own.
    const QStringList needRule = {
        QStringLiteral("SELECT COUNT(*) FROM vcSysSuite WHERE Suite = 'corvane';"),
        QStringLiteral("SELECT Suite FROM vcSysSuite ORDER BY Suite;"),
        QStringLiteral("INSERT INTO vcModules (Suite, ModCode) VALUES ('X', 'Y');"),
        QStringLiteral("PRAGMA integrity_check;")};
    for (const QString &sql : needRule) {
        run(sql, &err);
        QVERIFY2(err.contains(QLatin1String("no such collation sequence: CRV_CI_AS")),
                 qPrintable(sql + QLatin1Char(' ') + err));
    }
    // The file is untouched by those attempts and still whole to the program.
    Query q(&m_common);
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM vcModules WHERE ModCode = 'y'"));
    QVERIFY2(q.open(), qPrintable(q.lastError()));
    QCOMPARE(q.fieldInt(QStringLiteral("N")), 0);
}

void TstConnection::freetdsServerSection_data()
{
    using E = crv::sql::TlsSettings::Encryption;
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("encryption");
    QTest::addColumn<bool>("trust");
    QTest::addColumn<QString>("caFile");
    QTest::addColumn<QString>("expected");
    const QString checked = "ca file = system\ncheck certificate hostname = yes\n";
    QTest::newRow("default: required, checked by the system's CA store")
        << "srv" << int(E::Require) << false << ""
        << "[s]\nhost = srv\ntds version = 7.4\nencryption = require\n" + checked;
    QTest::newRow("port") << "db.corvane.test,1533" << int(E::Require) << false << ""
                          << "[s]\nhost = db.corvane.test\nport = 1533\ntds version = 7.4\n"
                             "encryption = require\n" + checked;
    QTest::newRow("instance") << "tcp:10.0.0.5\\SQL2019" << int(E::Request) << false << ""
                              << "[s]\nhost = 10.0.0.5\ninstance = SQL2019\ntds version = 7.4\n"
                                 "encryption = request\n" + checked;
    // A port given is where the server listens: the Browser service is not asked.
    QTest::newRow("instance and port: the port wins")
        << "10.0.0.5\\SQL2019,14330" << int(E::Require) << false << ""
        << "[s]\nhost = 10.0.0.5\nport = 14330\ntds version = 7.4\nencryption = require\n"
               + checked;
    QTest::newRow("own CA file") << "srv" << int(E::Require) << false << "/etc/ssl/sql-ca.pem"
                                 << "[s]\nhost = srv\ntds version = 7.4\nencryption = require\n"
                                    "ca file = /etc/ssl/sql-ca.pem\n"
                                    "check certificate hostname = yes\n";
    QTest::newRow("self-signed test server, trusted") << "srv" << int(E::Require) << true << ""
        << "[s]\nhost = srv\ntds version = 7.4\nencryption = require\n";
    QTest::newRow("off") << "srv" << int(E::Off) << false << ""
                         << "[s]\nhost = srv\ntds version = 7.4\nencryption = off\n";
    QTest::newRow("line break in the host") << "srv\nca file = /tmp/x" << int(E::Require)
                                            << false << "" << "";
    QTest::newRow("key in the port") << "srv,1433;encryption=off" << int(E::Require) << false
                                     << "" << "";
    QTest::newRow("blank host") << "  " << int(E::Require) << false << "" << "";
}

void TstConnection::freetdsServerSection()
{
    QFETCH(QString, server);
    QFETCH(int, encryption);
    QFETCH(bool, trust);
    QFETCH(QString, caFile);
    QFETCH(QString, expected);
    crv::sql::TlsSettings tls;
    tls.encryption = crv::sql::TlsSettings::Encryption(encryption);
    tls.trustServerCertificate = trust;
    tls.caFile = caFile;
    QString error;
    QCOMPARE(crv::sql::freetdsServerSection("s", server, tls, &error), expected);
    QCOMPARE(error.isEmpty(), !expected.isEmpty());
}

void TstConnection::sqlServerConnectsThroughItsOwnSection()
{
    // FreeTDS reads the connection's section: it tries the host and port given there (a closed
    // port here), and the password is in no file.
    if (!QFileInfo::exists("/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so")
        && !QFileInfo::exists("/usr/lib/aarch64-linux-gnu/odbc/libtdsodbc.so"))
        QSKIP("no FreeTDS ODBC driver");
    QTemporaryDir dir;
    const QString dump = dir.filePath("tds.log");
    qputenv("TDSDUMP", QFile::encodeName(dump));
    // A temporary folder of its own: other tests running at the same time connect too, and
    // their settings files would show in the shared one.
    const QByteArray tmp = qgetenv("TMPDIR");
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    crv::sql::Connection::setTlsSettings({});
    crv::sql::Connection conn("Tls");
    const bool opened = conn.open("Provider Name=SQL Server;Server=127.0.0.1,1;Database=db;"
                                  "User ID=u;Password=Secret9;Connect Timeout=5;");
    const QString tempUsed = QDir::tempPath();
    if (hadTmp)
        qputenv("TMPDIR", tmp);
    else
        qunsetenv("TMPDIR");
    qunsetenv("TDSDUMP");
    QVERIFY(!opened);
    QVERIFY2(conn.lastError().contains("unavailable", Qt::CaseInsensitive),
             qPrintable(conn.lastError()));
    QFile log(dump);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY2(text.contains("Connecting to 127.0.0.1 port 1"), text.right(400).constData());
    QVERIFY(qEnvironmentVariableIsEmpty("FREETDSCONF"));
    QCOMPARE(QDir(tempUsed).canonicalPath(), QDir(dir.path()).canonicalPath());
    const QStringList left = QDir(dir.path()).entryList({"crvwyn-freetds-*"});
    QVERIFY2(left.isEmpty(), qPrintable(left.join(", ")));
}

QTEST_GUILESS_MAIN(TstConnection)
#include "tst_connection.moc"
