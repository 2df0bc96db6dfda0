// Resource text files: bytes of every table's file, folder rules, refused suite codes,
// whole-or-nothing writes and the per-file report.
#include "core/ResourceFiles.h"
#include "platform/os/CodePageText.h"

#include "support/EmbeddedServer.h"
#include "support/FileRights.h"
#include "support/FullDisk.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using Rows = QList<QVariantList>;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

const QVariant Null;

bool makeTable(crv::sql::Connection &db, const QTemporaryDir &dir, const QStringList &fields,
               const Rows &rows, QString *error);

} // namespace

class TestResourceFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void goldenFiles_data();
    void goldenFiles();
    void lineBreakingValuesRefused_data();
    void lineBreakingValuesRefused();
    void everyExportedTableHasARule();
    void floatText_data();
    void floatText();
    void selectText();
    void refusedSuiteCodes_data();
    void refusedSuiteCodes();
    void folderNeedsTheResourceRoot();
    void folderProblemsAreNamedAsTheyAre();
    void emptyResult();
    void failedWriteKeepsTheOldFile();
    void missingColumnIsAFailure();
    void fromEmbeddedDatabase();
    void schemaColumnsAreTheDatabases();
    void streamedGoldenFiles_data();
    void streamedGoldenFiles();
    void streamedMatchesRowsWrite();
    void streamedFailures();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();

private:
    QTemporaryDir m_drive;
    QString m_root;
};

void TestResourceFiles::init()
{
    QVERIFY(m_drive.isValid());
    qputenv("CORVANE_DRIVE", m_drive.path().toUtf8());
    m_root = m_drive.path() + QStringLiteral("/Corvane/DBMods/DBResources/");
    QDir(m_root).removeRecursively();
    QVERIFY(QDir().mkpath(m_root));
}

void TestResourceFiles::goldenFiles_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<Rows>("rows");

    // Fields come in the table's own order with extra columns, as SELECT * returns them.
    QTest::newRow("suites, NULL")
        << "vcSysSuite" << QStringList{"RecID", "SuiteName", "Suite", "Active"}
        << Rows{{1, "Corvane Suite", "CORVANE", "Y"}, {2, Null, "XY", "N"}};
    QTest::newRow("modules, integers and code page")
        << "vcModules"
        << QStringList{"RecID", "Suite", "ModCode", "ModName", "MonthEnd", "Display", "Swop",
                       "AccessNo", "ParamNo", "EXEName", "TimeOut", "ProcessGL"}
        << Rows{{1, "CORVANE", "STK", "STOCK CONTROL", "Y", "Y", "N", 12, 7, "STK.EXE", 30, "Y"},
                {2, "CORVANE", "GL", QString::fromUtf8("O'BRIEN CAF\u00c9 \u20ac"), "N", "N",
                 "Y", qlonglong(0), 1234567.0, Null, "45", "N"}};
    QTest::newRow("transaction types")
        << "vcSysTxTp"
        << QStringList{"RecID", "Suite", "ModCode", "TxTp", "TxTpDesc", "DrCr", "ApplyTax",
                       "AllowDiscount", "AllowGL", "TxTpType", "NumRange"}
        << Rows{{1, "CORVANE", "STK", "INV", "Invoice, line 2", "D", "Y", "N", "Y", "S", 100}};
    QTest::newRow("access codes, character outside the code page")
        << "vcSysAccess"
        << QStringList{"RecID", "Suite", "ModCode", "SortKey", "AccessNo", "AccessName",
                       "DefaultOptions"}
        << Rows{{5, "CORVANE", "DEB", "A01", 3, QString::fromUtf8("Allow \u03a9 credit"), "Y"}};
    QTest::newRow("parameters, trailing |")
        << "vcSysParmControl"
        << QStringList{"RecID", "Suite", "ParmType", "ModCode", "DispSeq", "ParmNo", "ParmName",
                       "DefaultValue", "FieldType", "RunSQL", "SQLString", "SQLClause",
                       "SQLOrderBy", "SQLAltString"}
        << Rows{{1, "CORVANE", "M", "STK", "010", 4, "Default store", "01", "C", "N",
                 "2#Y - YES#N - NO#", Null, "ORDER BY X", "ALT"}};
    QTest::newRow("SQL drivers") << "vcSysSQLDrivers"
                                 << QStringList{"RecID", "SQLDriver", "Description"}
                                 << Rows{{1, "SQLOLEDB", "OLE DB"}, {2, "MSOLEDBSQL", ""}};
    QTest::newRow("CSV template codes")
        << "vcCSVTemplateCodes"
        << QStringList{"RecID", "TemplateCode", "TemplateName", "LinkedTable"}
        << Rows{{1, "DEBTORS", "Debtor import", "DEBMST"}};
    QTest::newRow("CSV template fields")
        << "vcCSVTemplateFields"
        << QStringList{"RecID", "TemplateCode", "SeqNo", "ColDesc", "ColName"}
        << Rows{{1, "DEBTORS", 1, "Account", "AccNo"}, {2, "DEBTORS", 2, "Name", Null}};
    QTest::newRow("delivery methods") << "vcDelMthdHdr"
                                      << QStringList{"RecID", "DelMthd", "DelMthdDesc",
                                                     "PaidTaken"}
                                      << Rows{{1, "COL", "Collect", "Y"}};
    QTest::newRow("delivery sub-methods")
        << "vcDelMthdDet" << QStringList{"RecID", "DelMthd", "DelMthdSub", "Description"}
        << Rows{{1, "COL", "A", "Counter A"}};
    QTest::newRow("VAT codes, float rule")
        << "vcSysVATCodes"
        << QStringList{"RecID", "Suite", "SeqNo", "VATCode", "VATDesc", "VATRate", "Usage",
                       "SARSVATCode", "SARSVATDesc"}
        << Rows{{1, "CORVANE", 1, "S", "STANDARD", 15.0, "1", "01", "Standard rate"},
                {2, "CORVANE", 2, "R", "REDUCED", 15.5, "1", "02", Null},
                {3, "CORVANE", 3, "Z", "ZERO", 0.0, "1", "03", "Zero rated"}};
    QTest::newRow("termination timers")
        << "vcLockAppTimers"
        << QStringList{"RecID", "Suite", "PgmName", "Description", "LockTime"}
        << Rows{{1, "CORVANE", "crvPOS", "Point of sale", 0}};
}

void TestResourceFiles::goldenFiles()
{
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(Rows, rows);
    const ResourceTable *rule = FindResourceTable(table);
    QVERIFY(rule);
    ResourceFileWriter writer(QStringLiteral("CORVANE"));
    writer.setCodePage(QStringLiteral("windows-1252"));
    writer.setDecimalSeparator(QStringLiteral("."));
    const ResourceFileResult result = writer.write(*rule, fields, rows);
    QVERIFY2(result.status == ResourceFileResult::Status::Written, qPrintable(result.error));
    QCOMPARE(result.path, m_root + "CORVANE/" + table + ".TXT");
    const QByteArray golden
        = readAll(QStringLiteral(CRV_TESTS_DIR "/core/tst_resourcefiles_data/") + table + ".TXT");
    QCOMPARE(readAll(result.path), golden);
    QVERIFY(writer.allSucceeded());
}

void TestResourceFiles::lineBreakingValuesRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("| in a suite code")
        << "vcSysSuite" << QStringList{"RecID", "SuiteName", "Suite"}
        << Rows{{1, "Corvane Suite", "CORVANE"}, {2, "Two", "X|Y"}}
        << "vcSysSuite not written: the row Suite=X|Y holds a \"|\", CR or LF in column Suite";
    QTest::newRow("CR LF in a description")
        << "vcSysTxTp"
        << QStringList{"RecID", "Suite", "ModCode", "TxTp", "TxTpDesc", "DrCr", "ApplyTax",
                       "AllowDiscount", "AllowGL", "TxTpType", "NumRange"}
        << Rows{{1, "CORVANE", "STK", "INV", "Invoice\r\nline 2", "D", "Y", "N", "Y", "S", 100}}
        << "vcSysTxTp not written: the row Suite=CORVANE, ModCode=STK, TxTp=INV holds a \"|\", "
           "CR or LF in column TxTpDesc";
    QTest::newRow("lone LF in a table kept for all suites")
        << "vcSysSQLDrivers" << QStringList{"RecID", "SQLDriver", "Description"}
        << Rows{{1, "SQLOLEDB", "OLE DB"}, {2, "MSOLEDBSQL", "two\nlines"}}
        << "vcSysSQLDrivers not written: the row SQLDriver=MSOLEDBSQL holds a \"|\", CR or LF "
           "in column Description";
}

void TestResourceFiles::lineBreakingValuesRefused()
{
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(Rows, rows);
    QFETCH(QString, refusal);
    const ResourceTable *rule = FindResourceTable(table);
    QVERIFY(rule);
    ResourceFileWriter writer(QStringLiteral("CORVANE"));
    QVERIFY(writer.ensureFolder());
    const QString path = m_root + "CORVANE/" + table + ".TXT";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("OLD|kept|\r\n");
    }
    // Both writes: from fetched rows and streamed from a table.
    const ResourceFileResult fromRows = writer.write(*rule, fields, rows);
    QCOMPARE(fromRows.status, ResourceFileResult::Status::Failed);
    QVERIFY2(fromRows.error.startsWith(refusal), qPrintable(fromRows.error));
    QTemporaryDir dir;
    crv::sql::Connection db("Scratch");
    QString error;
    QVERIFY2(makeTable(db, dir, fields, rows, &error), qPrintable(error));
    const ResourceFileResult streamed = writer.write(*rule, db, "SELECT * FROM Scratch");
    QCOMPARE(streamed.status, ResourceFileResult::Status::Failed);
    QVERIFY(!streamed.queryFailed);
    QVERIFY2(streamed.error.startsWith(refusal), qPrintable(streamed.error));
    QCOMPARE(readAll(path), QByteArray("OLD|kept|\r\n"));
    QCOMPARE(QDir(m_root + "CORVANE").entryList(QDir::Files), QStringList{table + ".TXT"});
    QVERIFY(!writer.allSucceeded());
}

void TestResourceFiles::everyExportedTableHasARule()
{
    const QStringList trailing{"vcSysParmControl", "vcSysSQLDrivers", "vcCSVTemplateCodes",
                               "vcCSVTemplateFields", "vcDelMthdHdr", "vcDelMthdDet",
                               "vcSysVATCodes", "vcLockAppTimers"};
    const QStringList plain{"vcSysSuite", "vcModules", "vcSysTxTp", "vcSysAccess"};
    QCOMPARE(ResourceTables().size(), trailing.size() + plain.size());
    for (const QString &t : trailing)
        QVERIFY2(FindResourceTable(t)->trailingSeparator, qPrintable(t));
    for (const QString &t : plain)
        QVERIFY2(!FindResourceTable(t)->trailingSeparator, qPrintable(t));
}

void TestResourceFiles::floatText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << 15.0 << "." << "15";
    QTest::newRow("machine separator") << 15.5 << "," << "15,5";
    QTest::newRow("two decimals") << 14.25 << "." << "14.25";
    QTest::newRow("binary noise") << 0.1 + 0.2 << "." << "0.3";
    QTest::newRow("15 digits") << 1.0 / 3.0 << "." << "0.333333333333333";
    QTest::newRow("negative") << -2.5 << "." << "-2.5";
    QTest::newRow("zero") << 0.0 << "." << "0";
    QTest::newRow("no thousands separator") << 1234567.5 << "," << "1234567,5";
    QTest::newRow("large") << 1e20 << "." << "1E20";
    QTest::newRow("tiny") << 1.5e-7 << "," << "1,5E-7";
}

void TestResourceFiles::floatText()
{
    QFETCH(double, value);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    QCOMPARE(ResourceFloatText(value, separator), expected);
}

void TestResourceFiles::selectText()
{
    QCOMPARE(ResourceSelectSql(*FindResourceTable("vcModules"), " O'X "),
             QStringLiteral("SELECT * FROM vcModules WITH (NOLOCK) WHERE Suite = 'O''X' "
                            "ORDER BY ModCode"));
    QCOMPARE(ResourceSelectSql(*FindResourceTable("vcDelMthdDet"), "CORVANE"),
             QStringLiteral("SELECT * FROM vcDelMthdDet WITH (NOLOCK) ORDER BY DelMthd, "
                            "DelMthdSub"));
}

void TestResourceFiles::refusedSuiteCodes_data()
{
    QTest::addColumn<QString>("suite");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "CORVANE" << true;
    QTest::newRow("blanks trimmed") << "  CORVANE " << true;
    QTest::newRow("inner dot") << "V2.1" << true;
    QTest::newRow("parent") << ".." << false;
    QTest::newRow("climb out") << "../../etc" << false;
    QTest::newRow("dots inside") << "A..B" << false;
    QTest::newRow("slash") << "A/B" << false;
    QTest::newRow("backslash") << "..\\Windows" << false;
    QTest::newRow("drive") << "C:" << false;
    QTest::newRow("line break") << "A\nB" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("current folder") << "." << false;
}

void TestResourceFiles::refusedSuiteCodes()
{
    QFETCH(QString, suite);
    QFETCH(bool, accepted);
    ResourceFileWriter writer(suite);
    QCOMPARE(writer.isValid(), accepted);
    const ResourceFileResult result
        = writer.write(*FindResourceTable("vcSysSuite"), {"Suite", "SuiteName"}, {{"A", "B"}});
    QCOMPARE(result.ok(), accepted);
    QCOMPARE(writer.allSucceeded(), accepted);
    if (!accepted) {
        QVERIFY(writer.error().contains("cannot name a resource folder"));
        QCOMPARE(result.error, writer.error());
        // Nothing at all was written anywhere under the drive.
        QDirIterator it(m_drive.path(), QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(!it.hasNext());
    } else {
        QCOMPARE(readAll(m_root + suite.trimmed() + "/vcSysSuite.TXT"), QByteArray("A|B\r\n"));
    }
}

void TestResourceFiles::folderNeedsTheResourceRoot()
{
    QVERIFY(QDir(m_drive.path() + "/Corvane").removeRecursively());
    ResourceFileWriter writer("CORVANE");
    QString error;
    QVERIFY(!writer.ensureFolder(&error));
    QCOMPARE(error, "The resource folder " + m_root + " does not exist.");
    const ResourceFileResult r
        = writer.write(*FindResourceTable("vcSysSuite"), {"Suite", "SuiteName"}, {{"A", "B"}});
    QVERIFY(!r.ok());
    QVERIFY(!QFileInfo::exists(m_drive.path() + "/Corvane"));
    QCOMPARE(writer.failures(), QStringList{"vcSysSuite: " + r.error});

    // With the root in place only the suite's own level is created.
    QVERIFY(QDir().mkpath(m_root));
    QVERIFY(writer.ensureFolder(&error));
    QVERIFY(QFileInfo(m_root + "CORVANE").isDir());
}

// A folder the program may not open is not called missing; a file in the place of the suite's
// folder is named as such.
void TestResourceFiles::folderProblemsAreNamedAsTheyAre()
{
    QVERIFY(QDir().mkpath(m_root));
    ResourceFileWriter writer("CORVANE");
    QString error;
    {
        ClosedFolder closed(m_drive.path() + "/Corvane/DBMods");
        WithoutRootFileRights rights;
        QVERIFY(!writer.ensureFolder(&error));
    }
    QCOMPARE(error, "The resource folder " + m_root + " cannot be opened: Permission denied.");
    QFile file(m_root + "CORVANE");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(!writer.ensureFolder(&error));
    QCOMPARE(error, "The folder " + m_root + "CORVANE/ is not a folder.");
}

void TestResourceFiles::emptyResult()
{
    ResourceFileWriter writer("CORVANE");
    QVERIFY(writer.ensureFolder());
    const QString modules = m_root + "CORVANE/vcModules.TXT";
    const QString txtp = m_root + "CORVANE/vcSysTxTp.TXT";
    for (const QString &path : {modules, txtp}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old\r\n");
    }
    const QStringList fields = FindResourceTable("vcModules")->columns;
    const ResourceFileResult m = writer.write(*FindResourceTable("vcModules"), fields, {});
    QCOMPARE(m.status, ResourceFileResult::Status::Skipped);
    QCOMPARE(readAll(modules), QByteArray("old\r\n"));
    const ResourceFileResult t = writer.write(*FindResourceTable("vcSysTxTp"),
                                              FindResourceTable("vcSysTxTp")->columns, {});
    QCOMPARE(t.status, ResourceFileResult::Status::Written);
    QCOMPARE(readAll(txtp), QByteArray());
    QVERIFY(writer.allSucceeded());
}

void TestResourceFiles::failedWriteKeepsTheOldFile()
{
    ResourceFileWriter writer("CORVANE");
    QVERIFY(writer.ensureFolder());
    const QString path = m_root + "CORVANE/vcSysSQLDrivers.TXT";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("OLD|kept|\r\n");
    }
    Rows rows;
    for (int i = 0; i < 2000; ++i)
        rows.append({i, QStringLiteral("DRV%1").arg(i), QStringLiteral("Driver %1").arg(i)});

    // A file-size limit makes the write fail half-way, as a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const ResourceFileResult r = writer.write(*FindResourceTable("vcSysSQLDrivers"),
                                              {"RecID", "SQLDriver", "Description"}, rows);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &old), 0);

    QCOMPARE(r.status, ResourceFileResult::Status::Failed);
    QVERIFY(r.error.startsWith("Cannot write"));
    QCOMPARE(readAll(path), QByteArray("OLD|kept|\r\n"));
    QCOMPARE(QDir(m_root + "CORVANE").entryList(QDir::Files), QStringList{"vcSysSQLDrivers.TXT"});

    // The next file still goes, and the report names the one that failed.
    const ResourceFileResult ok = writer.write(*FindResourceTable("vcDelMthdHdr"),
                                               {"DelMthd", "DelMthdDesc", "PaidTaken"},
                                               {{"COL", "Collect", "Y"}});
    QVERIFY(ok.ok());
    QVERIFY(!writer.allSucceeded());
    QCOMPARE(writer.failures().size(), 1);
    QVERIFY(writer.failures().first().startsWith("vcSysSQLDrivers: Cannot write"));
    writer.addFailure("vcSysSuite", "SQL Error on Table: vcSysSuite");
    QCOMPARE(writer.failures().size(), 2);
}

void TestResourceFiles::missingColumnIsAFailure()
{
    ResourceFileWriter writer("CORVANE");
    const ResourceFileResult r
        = writer.write(*FindResourceTable("vcLockAppTimers"), {"PgmName", "Description"},
                       {{"crvPOS", "Point of sale"}});
    QVERIFY(!r.ok());
    QVERIFY(r.error.contains("LockTime"));
    QVERIFY(!QFileInfo::exists(m_root + "CORVANE/vcLockAppTimers.TXT"));
}

void TestResourceFiles::schemaColumnsAreTheDatabases()
{
    // The files taking their columns from the schema files read them as the engine does.
    EmbeddedServer server;
    QVERIFY2(server.createDatabase(EmbeddedServer::CommonDb, EmbeddedServer::SchemaKind::Common),
             qPrintable(server.lastError()));
    crv::sql::Connection db("CorvaneCommon");
    QVERIFY2(db.open(server.connectionString(EmbeddedServer::CommonDb)),
             qPrintable(db.lastError()));
    for (const ResourceTable &table : ResourceTables()) {
        crv::sql::Query query(&db);
        query.setSql("SELECT * FROM " + table.table + " WHERE 1 = 0");
        QVERIFY2(query.open(), qPrintable(query.lastError()));
        QCOMPARE(crv::sql::tableColumns(table.table), query.columns());
    }
    QString error;
    QVERIFY(crv::sql::tableColumns("NoSuchTable", &error).isEmpty());
    QVERIFY2(error.contains("NoSuchTable"), qPrintable(error));
}

void TestResourceFiles::fromEmbeddedDatabase()
{
    EmbeddedServer server;
    QVERIFY2(server.createDatabase(EmbeddedServer::CommonDb, EmbeddedServer::SchemaKind::Common),
             qPrintable(server.lastError()));
    crv::sql::Connection db("CorvaneCommon");
    QVERIFY2(db.open(server.connectionString(EmbeddedServer::CommonDb)), qPrintable(db.lastError()));
    const QString insert = "INSERT INTO vcSysVATCodes (Suite, SeqNo, VATCode, VATDesc, VATRate, "
                           "Usage, SARSVATCode, SARSVATDesc) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
    const QList<QVariantList> rows{
        {"CORVANE", 2, "R", "REDUCED", 15.5, "1", "02", QString::fromUtf8("Caf\u00e9 rate")},
        {"CORVANE", 1, "S", "STANDARD", 15.0, "1", "01", "Line 1, Line 2"},
        {"OTHER", 1, "X", "OTHER SUITE", 1.0, "1", "09", ""},
    };
    for (const QVariantList &row : rows)
        QVERIFY2(db.exec(insert, row), qPrintable(db.lastError()));

    const ResourceTable &vat = *FindResourceTable("vcSysVATCodes");
    crv::sql::Query query(&db);
    query.setSql(ResourceSelectSql(vat, "CORVANE"));
    QVERIFY2(query.open(), qPrintable(query.lastError()));
    ResourceFileWriter writer("CORVANE");
    writer.setCodePage("windows-1252");
    writer.setDecimalSeparator(",");
    QVERIFY(writer.write(vat, query).ok());
    const QByteArray bytes = readAll(m_root + "CORVANE/vcSysVATCodes.TXT");
    QCOMPARE(bytes, QByteArray("1|S|STANDARD|15|01|Line 1, Line 2|\r\n"
                               "2|R|REDUCED|15,5|02|Caf\xe9 rate|\r\n"));

    // A value with a line end or a separator would give its line a field too many: the file
    // is not written, the earlier one stays, and the refusal names table, key and column.
    const QList<QVariantList> bad{
        {"CORVANE", 3, "Z", "ZERO", 0.0, "1", "03", "Line 1\r\nLine 2|"},
        {"CORVANE", 4, "E", "EXEMPT|OLD", 0.0, "1", "04", ""},
    };
    const QStringList expected{"vcSysVATCodes not written: the row Suite=CORVANE, SeqNo=3 "
                               "holds a \"|\" in column SARSVATDesc",
                               "vcSysVATCodes not written: the row Suite=CORVANE, SeqNo=4 "
                               "holds a \"|\", CR or LF in column VATDesc"};
    for (int i = 0; i < bad.size(); ++i) {
        QVERIFY(db.exec("DELETE FROM vcSysVATCodes WHERE SeqNo > 2"));
        QVERIFY2(db.exec(insert, bad.at(i)), qPrintable(db.lastError()));
        query.close();
        QVERIFY(query.open());
        const ResourceFileResult fromRows = writer.write(vat, query);
        QVERIFY(!fromRows.ok());
        QVERIFY2(fromRows.error.startsWith(expected.at(i)), qPrintable(fromRows.error));
        const ResourceFileResult streamed
            = writer.write(vat, db, ResourceSelectSql(vat, "CORVANE"));
        QVERIFY(!streamed.ok());
        QVERIFY(!streamed.queryFailed);
        QVERIFY2(streamed.error.startsWith(expected.at(i)), qPrintable(streamed.error));
        QCOMPARE(readAll(m_root + "CORVANE/vcSysVATCodes.TXT"), bytes);
        QCOMPARE(QDir(m_root + "CORVANE").entryList(QDir::Files),
                 QStringList{"vcSysVATCodes.TXT"});
    }

    // The tax authority's text is of several lines: its line breaks are written as they are,
    // and the row still ends with its closing "|".
    QVERIFY(db.exec("DELETE FROM vcSysVATCodes WHERE SeqNo > 2"));
    QVERIFY2(db.exec(insert, {"CORVANE", 3, "Z", "ZERO", 0.0, "1", "03", "Line 1\r\nLine 2"}),
             qPrintable(db.lastError()));
    const QByteArray multiLine = bytes + "3|Z|ZERO|0|03|Line 1\r\nLine 2|\r\n";
    query.close();
    QVERIFY(query.open());
    QVERIFY(writer.write(vat, query).ok());
    QCOMPARE(readAll(m_root + "CORVANE/vcSysVATCodes.TXT"), multiLine);
    QVERIFY(writer.write(vat, db, ResourceSelectSql(vat, "CORVANE")).ok());
    QCOMPARE(readAll(m_root + "CORVANE/vcSysVATCodes.TXT"), multiLine);
}

namespace {

// A scratch table whose columns keep every value as bound (no type affinity).
bool makeTable(crv::sql::Connection &db, const QTemporaryDir &dir, const QStringList &fields,
               const Rows &rows, QString *error)
{
    if (!crv::sql::Connection::createEmbeddedDatabase(dir.path(), "Scratch", error))
        return false;
    if (!db.open("Server=sqlite:" + dir.path() + ";Database=Scratch")) {
        *error = db.lastError();
        return false;
    }
    QStringList columns, marks;
    for (const QString &f : fields) {
        columns << "[" + f + "] IMAGE";
        marks << "?";
    }
    if (!db.exec("CREATE TABLE Scratch (" + columns.join(", ") + ")")) {
        *error = db.lastError();
        return false;
    }
    db.beginTransaction();
    for (const QVariantList &row : rows) {
        if (!db.exec("INSERT INTO Scratch VALUES (" + marks.join(", ") + ")", row)) {
            *error = db.lastError();
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

} // namespace

void TestResourceFiles::streamedGoldenFiles_data()
{
    goldenFiles_data();
}

void TestResourceFiles::streamedGoldenFiles()
{
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(Rows, rows);
    QTemporaryDir dir;
    crv::sql::Connection db("Scratch");
    QString error;
    QVERIFY2(makeTable(db, dir, fields, rows, &error), qPrintable(error));
    ResourceFileWriter writer(QStringLiteral("CORVANE"));
    writer.setCodePage(QStringLiteral("windows-1252"));
    writer.setDecimalSeparator(QStringLiteral("."));
    const ResourceFileResult result
        = writer.write(*FindResourceTable(table), db, "SELECT * FROM Scratch");
    QVERIFY2(result.status == ResourceFileResult::Status::Written, qPrintable(result.error));
    QCOMPARE(result.rows, int(rows.size()));
    const QByteArray golden
        = readAll(QStringLiteral(CRV_TESTS_DIR "/core/tst_resourcefiles_data/") + table + ".TXT");
    QCOMPARE(readAll(result.path), golden);
}

void TestResourceFiles::streamedMatchesRowsWrite()
{
    // Characters in and outside the code page, malformed-looking text, separators, numbers as
    // text in number columns, decimal commas; both writes give the same bytes.
    const QStringList fields{"RecID", "Suite", "SeqNo", "VATCode", "VATDesc", "VATRate",
                             "SARSVATCode", "SARSVATDesc"};
    const Rows rows{
        {1, "CORVANE", 1, "S", QString::fromUtf8("na\u00efve \u20ac \u0152uvre"), 15.5, "01",
         QString::fromUtf8("\U0001F600 smile")},
        {2, "CORVANE", "2", "R", QString::fromUtf8("\u03a9 \u00e9\u00e8 \u2019q\u2019"), "7",
         "", Null},
        {3, "CORVANE", 3.0, "Z;Y", QString::fromUtf8("\ufeffbom \u00ff\u0100"), 1e-7,
         QString(QChar(0x1a)), "tab\tend"},
        {4, "CORVANE", -9000000000LL, Null, "", 0.0, "\u0080", QString::fromUtf8("\u00a0")},
    };
    const ResourceTable &vat = *FindResourceTable("vcSysVATCodes");
    // IBM037 (EBCDIC) moves ASCII too, which takes the streamed write's other path.
    for (const QString codePage : {"windows-1252", "windows-1251", "ISO-8859-15", "IBM037"}) {
        QTemporaryDir dir;
        crv::sql::Connection db("Scratch");
        QString error;
        QVERIFY2(makeTable(db, dir, fields, rows, &error), qPrintable(error));
        ResourceFileWriter writer("CORVANE");
        writer.setCodePage(codePage);
        writer.setDecimalSeparator(",");
        const ResourceFileResult fromRows = writer.write(vat, fields, rows);
        QVERIFY(fromRows.ok());
        const QByteArray expected = readAll(m_root + "CORVANE/vcSysVATCodes.TXT");
        const ResourceFileResult r = writer.write(vat, db, "SELECT * FROM Scratch");
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(readAll(r.path), expected);
        // Both count what the export message tells: the "?" put in the file for characters
        // the code page lacks (the rows hold no "?" of their own), each one, not the values.
        // A lacking character becomes the byte of an ASCII "?", which IBM037 also gives the
        // SUB character (U+001A) one row holds.
        const int own = codePage == QLatin1String("IBM037") ? 1 : 0;
        const int questionMarks = int(expected.count('?')) - own;
        QVERIFY2(questionMarks > 3, qPrintable(codePage + ": " + QString::number(questionMarks)));
        QCOMPARE(fromRows.replacedCharacters, questionMarks);
        QCOMPARE(r.replacedCharacters, fromRows.replacedCharacters);
    }

    // Thousands of lines (several buffers) come out the same too, and so do values longer
    // than the room a buffer keeps past its flush mark, in and outside ASCII.
    Rows many;
    for (int i = 0; i < 60000; ++i) {
        const int length = i == 30000 ? 300000 : (i == 45001 ? 200000 : i % 120);
        const QChar fill = i == 30000 ? QChar(u'\u00e8') : QChar('x');
        many.append({i, QString("DRV%1").arg(i), QString::fromUtf8("Driver \u00e9 %1 ").arg(i)
                                                    + QString(length, fill)});
    }
    QTemporaryDir dir;
    crv::sql::Connection db("Scratch");
    QString error;
    QVERIFY2(makeTable(db, dir, {"RecID", "SQLDriver", "Description"}, many, &error),
             qPrintable(error));
    ResourceFileWriter writer("CORVANE");
    const ResourceTable &drivers = *FindResourceTable("vcSysSQLDrivers");
    QVERIFY(writer.write(drivers, {"RecID", "SQLDriver", "Description"}, many).ok());
    const QByteArray expected = readAll(m_root + "CORVANE/vcSysSQLDrivers.TXT");
    QVERIFY(expected.size() > 4 * 1024 * 1024 + 1024);
    const ResourceFileResult r = writer.write(drivers, db, "SELECT * FROM Scratch");
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.rows, 60000);
    QVERIFY(readAll(r.path) == expected);
}

void TestResourceFiles::streamedFailures()
{
    QTemporaryDir dir;
    crv::sql::Connection db("Scratch");
    QString error;
    Rows rows;
    for (int i = 0; i < 2000; ++i)
        rows.append({i, QStringLiteral("DRV%1").arg(i), QStringLiteral("Driver %1").arg(i)});
    QVERIFY2(makeTable(db, dir, {"RecID", "SQLDriver", "Description"}, rows, &error),
             qPrintable(error));
    ResourceFileWriter writer("CORVANE");
    QVERIFY(writer.ensureFolder());
    const QString path = m_root + "CORVANE/vcSysSQLDrivers.TXT";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("OLD|kept|\r\n");
    }
    const ResourceTable &drivers = *FindResourceTable("vcSysSQLDrivers");

    // The SELECT fails: said so, the earlier file stays.
    const ResourceFileResult bad = writer.write(drivers, db, "SELECT * FROM NoSuchTable");
    QCOMPARE(bad.status, ResourceFileResult::Status::Failed);
    QVERIFY(bad.queryFailed);
    QVERIFY(bad.error.contains("NoSuchTable"));
    QCOMPARE(bad.path, path);
    QCOMPARE(readAll(path), QByteArray("OLD|kept|\r\n"));

    // A full disk half-way: the earlier file stays, no temporary file is left.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const ResourceFileResult full = writer.write(drivers, db, "SELECT * FROM Scratch");
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &old), 0);
    QCOMPARE(full.status, ResourceFileResult::Status::Failed);
    QVERIFY(!full.queryFailed);
    QVERIFY(full.error.startsWith("Cannot write"));
    QCOMPARE(readAll(path), QByteArray("OLD|kept|\r\n"));
    QCOMPARE(QDir(m_root + "CORVANE").entryList(QDir::Files), QStringList{"vcSysSQLDrivers.TXT"});

    // A missing column, and no rows for a table whose empty list keeps the earlier file.
    const ResourceFileResult missing
        = writer.write(*FindResourceTable("vcLockAppTimers"), db, "SELECT * FROM Scratch");
    QVERIFY(!missing.ok());
    QVERIFY(!missing.queryFailed);
    QVERIFY(missing.error.contains("PgmName"));
    QVERIFY(db.exec("CREATE TABLE Modules (" + FindResourceTable("vcModules")->columns.join(" IMAGE, ")
                    + " IMAGE)"));
    const QString modules = m_root + "CORVANE/vcModules.TXT";
    {
        QFile f(modules);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old\r\n");
    }
    const ResourceFileResult skipped
        = writer.write(*FindResourceTable("vcModules"), db, "SELECT * FROM Modules");
    QCOMPARE(skipped.status, ResourceFileResult::Status::Skipped);
    QCOMPARE(readAll(modules), QByteArray("old\r\n"));
    QCOMPARE(writer.failures().size(), 3);
}

void TestResourceFiles::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("streamed");
    QTest::newRow("rows") << false;
    QTest::newRow("streamed from a SELECT") << true;
}

void TestResourceFiles::fullDiskKeepsTheOldFile()
{
    QFETCH(bool, streamed);
    const QStringList fields{"RecID", "SuiteName", "Suite", "Active"};
    const Rows rows{{1, "Corvane Suite", "CORVANE", "Y"}, {2, "Other", "XY", "N"}};
    QTemporaryDir dir;
    crv::sql::Connection db("Scratch");
    QString error;
    QVERIFY2(makeTable(db, dir, fields, rows, &error), qPrintable(error));

    FullDisk disk;
    const QString path = disk.path() + "/Corvane/DBMods/DBResources/CORVANE/vcSysSuite.TXT";
    if (disk.isMounted()) {
        qputenv("CORVANE_DRIVE", disk.path().toUtf8());
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Old Suite|OLD|Y\r\n");
    }
    CRV_NEED_FULL_DISK(disk);

    // Two short lines sit in the write buffer until the file is committed.
    ResourceFileWriter writer("CORVANE");
    const ResourceTable &suites = *FindResourceTable("vcSysSuite");
    const ResourceFileResult r = streamed ? writer.write(suites, db, "SELECT * FROM Scratch")
                                          : writer.write(suites, fields, rows);
    qputenv("CORVANE_DRIVE", m_drive.path().toUtf8());
    QCOMPARE(r.status, ResourceFileResult::Status::Failed);
    QVERIFY2(r.error.startsWith("Cannot write " + path + ": "), qPrintable(r.error));
    QCOMPARE(readAll(path), QByteArray("Old Suite|OLD|Y\r\n"));
    QVERIFY(!writer.allSucceeded());
}

QTEST_GUILESS_MAIN(TestResourceFiles)
#include "tst_resourcefiles.moc"
