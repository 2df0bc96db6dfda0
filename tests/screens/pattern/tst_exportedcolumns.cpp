// The columns the resource files export, at save: every maintenance window over an exported
// table refuses a value its file could not hold ("|" anywhere, a line break outside the few
// columns of several lines), naming the character and the field, and writes nothing. A value
// stored before keeps being refused by the export.

#include "support/ModalResponder.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "core/ResourceFiles.h"
#include "data/DataModules.h"
#include "platform/sql/Connection.h"
#include "platform/ui/DataGrid.h"
#include "screens/masters/vwyn060.h"
#include "screens/masters/vwyn277.h"
#include "screens/masters/vwyn278.h"
#include "screens/masters/vwyn300.h"
#include "screens/pattern/ListScreen.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <functional>

using crv::test::ModalResponder;

namespace {

/// Where a user maintains each exported table: the list screen and its maintenance window.
struct ExportedScreen
{
    const char *table;
    const char *list;
    const char *maint;
};

const ExportedScreen kScreens[] = {
    {"vcSysSuite", "VWYN100", "TfrmVWYN100A"},
    {"vcModules", "VWYN040", "TfrmVWYN040A"},
    {"vcSysTxTp", "VWYN110", "TfrmVWYN110A"},
    {"vcSysAccess", "VWYN050", "TfrmVWYN050A"},
    {"vcSysParmControl", "VWYN060", "TfrmVWYN060A"},
    {"vcSysSQLDrivers", "VWYN190", "TfrmVWYN190A"},
    {"vcCSVTemplateCodes", "VWYN278", "TfrmVWYN278A"},
    {"vcCSVTemplateFields", "VWYN277", "TfrmVWYN277A"},
    {"vcDelMthdHdr", "VWYN300", "TfrmVWYN300A"},
    {"vcDelMthdDet", "VWYN300B", "TfrmVWYN300C"},
    {"vcSysVATCodes", "VWYN154", "TfrmVWYN154A"},
    {"vcLockAppTimers", "VWYN155", "TfrmVWYN155A"},
};

const ExportedScreen *screenOf(const QString &table)
{
    for (const ExportedScreen &s : kScreens)
        if (table == QLatin1String(s.table))
            return &s;
    return nullptr;
}

} // namespace

class TestExportedColumns : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyExportedTableHasItsScreen();
    void refusedAtSave_data();
    void refusedAtSave();
    void lineBreakInOneLineIsABlank_data();
    void lineBreakInOneLineIsABlank();
    void textOfSeveralLinesSavesAndExports_data();
    void textOfSeveralLinesSavesAndExports();
    void storedValueStillRefusedAtExport();
    void screenshots();

private:
    /// Opens the maintenance window of a table as a user does, from its list (recId 0: add),
    /// and runs act while it is on screen.
    void openMaint(const QString &table, int recId, const std::function<void(QDialog *)> &act);
    int lastId(const QString &table) const
    {
        return m_env->scalar(QString("SELECT MAX(RecID) FROM %1").arg(table)).toInt();
    }
    // Compared as lists: a value holding the separators of a text cannot blur two rows.
    QList<QStringList> rows(const QString &table) const
    {
        return crv::test::RowTexts(&cData.CorvaneCommon,
                                   QString("SELECT * FROM %1 ORDER BY RecID").arg(table));
    }
    QString exportTable(const QString &table, bool *ok);
};

void TestExportedColumns::initTestCase()
{
    RegisterAllScreens();
}

void TestExportedColumns::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite"),
                               DriverRow("MSOLEDBSQL", "OLE DB")}),
             qPrintable(StartError()));
    ShowMainWindow();
    // One valid row in every exported table: each window below changes one field of it.
    const QStringList rows = {
        "INSERT INTO vcModules (Suite, ModCode, ModName, MonthEnd, Display, Swop, AccessNo,"
        " ParamNo, EXEName, TimeOut, ProcessGL) VALUES ('CORVANE', 'STK', 'STOCK', 'N', 'Y',"
        " 'N', 1, 1, 'stk.exe', 30, 'N')",
        "INSERT INTO vcSysTxTp (Suite, ModCode, TxTp, TxTpDesc, DrCr, ApplyTax, AllowDiscount,"
        " AllowGL, TxTpType, NumRange) VALUES ('CORVANE', 'STK', 'ADJ', 'Adjustment', 'D', 'Y',"
        " 'N', 'Y', 'S', 100)",
        "INSERT INTO vcSysAccess (Suite, ModCode, SortKey, AccessNo, AccessName,"
        " DefaultOptions) VALUES ('CORVANE', 'STK', 'A', 1, 'Price override', 'Y')",
        "INSERT INTO vcSysParmControl (Suite, ParmType, ModCode, DispSeq, ParmNo, ParmName,"
        " DefaultValue, FieldType, RunSQL, SQLString, SQLClause, SQLOrderBy, SQLAltString)"
        " VALUES ('CORVANE', 'C', '', '1', 3, 'Company name', '', 'E', 'N', '', '', '', '')",
        "INSERT INTO vcCSVTemplateCodes (TemplateCode, TemplateName, LinkedTable) VALUES"
        " ('A', 'Template A', '')",
        "INSERT INTO vcCSVTemplateFields (TemplateCode, SeqNo, ColDesc, ColName) VALUES"
        " ('A', 1, 'Code', 'C1')",
        "INSERT INTO vcDelMthdHdr (DelMthd, DelMthdDesc, PaidTaken) VALUES ('DEL', 'Delivered',"
        " 'N')",
        "INSERT INTO vcDelMthdDet (DelMthd, DelMthdSub, Description) VALUES ('DEL', 'A',"
        " 'Sub A')",
        "INSERT INTO vcSysVATCodes (Suite, SeqNo, VATCode, VATDesc, VATRate, Usage,"
        " SARSVATCode, SARSVATDesc) VALUES ('CORVANE', 1, 'S', 'STANDARD', 15, '1', '01', '')",
        "INSERT INTO vcLockAppTimers (Suite, PgmName, Description, LockTime) VALUES"
        " ('CORVANE', 'POS', 'Tills', 5)",
    };
    for (const QString &sql : rows)
        QVERIFY2(m_env->exec(sql), qPrintable(sql));
}

void TestExportedColumns::cleanup()
{
    Stop();
}

void TestExportedColumns::openMaint(const QString &table, int recId,
                                    const std::function<void(QDialog *)> &act)
{
    const ExportedScreen *screen = screenOf(table);
    QVERIFY2(screen, qPrintable(table));
    const QString maint = screen->maint;
    const auto run = [&](TListScreen *list) {
        int opened = 0;
        OpenInMode(list, maint, recId == 0 ? 1 : 2, recId, [&](QDialog *d) {
            ++opened;
            act(d);
            if (d->isVisible())
                QTest::keyClick(d, Qt::Key_Escape);
        });
        QCOMPARE(opened, 1);
    };
    const QString code = screen->list;
    if (code == "VWYN277") {
        // The fields of a template open from the template list.
        auto *templates = qobject_cast<TfrmVWYN278 *>(m_app->Open("VWYN278", "VWYN278"));
        QVERIFY(templates->Grid()->locate("RecID", lastId("vcCSVTemplateCodes")));
        templates->dxFieldsClick();
        auto *fields = qobject_cast<TfrmVWYN277 *>(m_app->FindScreen("VWYN277"));
        QVERIFY(fields);
        run(fields);
    } else if (code == "VWYN300B") {
        // The sub-methods of a method open from the method list (F5).
        auto *methods = qobject_cast<TfrmVWYN300 *>(m_app->Open("VWYN300", "VWYN300"));
        QVERIFY(methods->Grid()->locate("RecID", lastId("vcDelMthdHdr")));
        ModalResponder subs;
        subs.expect("frmVWYN300B").then([&](QDialog *d) {
            auto *list = d->findChild<TfrmVWYN300B *>();
            run(list);
            list->dxExitClick();
        });
        QTest::keyClick(methods->Grid()->view(), Qt::Key_F5);
    } else if (code == "VWYN060") {
        // Parameters open on a level loaded in the list: the company's here.
        auto *list = qobject_cast<TfrmVWYN060 *>(m_app->Open(code, code));
        list->findChild<QRadioButton *>("rbCompany")->click();
        list->btnExtractClick();
        run(list);
    } else {
        run(qobject_cast<TListScreen *>(m_app->Open(code, code)));
    }
}

// The two lists cannot part: every table the export writes has its window in this test.
void TestExportedColumns::everyExportedTableHasItsScreen()
{
    QStringList exported, tested;
    for (const ResourceTable &t : ResourceTables())
        exported << t.table;
    for (const ExportedScreen &s : kScreens)
        tested << QString::fromLatin1(s.table);
    QCOMPARE(tested, exported);
}

void TestExportedColumns::refusedAtSave_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("entries");   // field=value, typed in this order
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString breaks = QStringLiteral(": it would break the resource file");
    QTest::newRow("suite code: |, on add")
        << "vcSysSuite" << 1 << QStringList{"edSuite=AB|C", "edSuiteName=New suite"}
        << "Suite Code may not hold \"|\"" + breaks << "edSuite";
    QTest::newRow("module name: |")
        << "vcModules" << 2 << QStringList{"edModName=STOCK|CONTROL"}
        << "Module Name may not hold \"|\"" + breaks << "edModName";
    QTest::newRow("transaction type: |")
        << "vcSysTxTp" << 2 << QStringList{"edTxTpDesc=Stock|Adjustment"}
        << "Description may not hold \"|\"" + breaks << "edTxTpDesc";
    QTest::newRow("parameter name: |")
        << "vcSysParmControl" << 2 << QStringList{"edParmName=Company|name"}
        << "Parm.Name may not hold \"|\"" + breaks << "edParmName";
    QTest::newRow("parameter values, of several lines: |")
        << "vcSysParmControl" << 2 << QStringList{"memSQLString=SELECT Code\r\nFROM A|B"}
        << "Combo & Parameter Values may not hold \"|\"" + breaks << "memSQLString";
    QTest::newRow("parameter AND clause, of several lines: |")
        << "vcSysParmControl" << 2 << QStringList{"memSQLClause=AND Flag | 1 = 1"}
        << "AND Clause may not hold \"|\"" + breaks << "memSQLClause";
    QTest::newRow("SQL driver: |")
        << "vcSysSQLDrivers" << 2 << QStringList{"edDescription=OLE|DB"}
        << "Description may not hold \"|\"" + breaks << "edDescription";
    QTest::newRow("CSV template: |")
        << "vcCSVTemplateCodes" << 2 << QStringList{"edTemplateName=Template|A"}
        << "Template Name may not hold \"|\"" + breaks << "edTemplateName";
    QTest::newRow("delivery method: |")
        << "vcDelMthdHdr" << 2 << QStringList{"edDelMthdDesc=Delivered|Collected"}
        << "Description may not hold \"|\"" + breaks << "edDelMthdDesc";
    QTest::newRow("VAT code: |")
        << "vcSysVATCodes" << 2 << QStringList{"edVATDesc=STANDARD|RATE"}
        << "Description may not hold \"|\"" + breaks << "edVATDesc";
    QTest::newRow("VAT authority's text, of several lines: |")
        << "vcSysVATCodes" << 2 << QStringList{"edSARSVATDesc=Standard\r\nrate|15"}
        << "SARS VAT Desc. may not hold \"|\"" + breaks << "edSARSVATDesc";
    QTest::newRow("termination timer: |")
        << "vcLockAppTimers" << 2 << QStringList{"edDescription=Tills|POS"}
        << "Description may not hold \"|\"" + breaks << "edDescription";
}

// Each window refuses the value with a message naming the character and the field, keeps
// the focus there, and writes nothing.
void TestExportedColumns::refusedAtSave()
{
    QFETCH(QString, table);
    QFETCH(int, mode);
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    const QList<QStringList> before = rows(table);
    SaveAttempt attempt;
    openMaint(table, mode == 1 ? 0 : lastId(table), [&](QDialog *d) {
        for (const QString &entry : std::as_const(entries)) {
            const qsizetype eq = entry.indexOf('=');
            crv::test::TypeIntoEdit(crv::test::FindLineEdit(d, entry.left(eq)),
                                    entry.mid(eq + 1));
        }
        attempt = PressSave(d);
    });
    QVERIFY(attempt.stillOpen);
    QCOMPARE(attempt.status, message);
    QCOMPARE(attempt.focused, focus);
    QCOMPARE(rows(table), before);
}

void TestExportedColumns::lineBreakInOneLineIsABlank_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("stored");
    QTest::newRow("suite name: CR LF") << "vcSysSuite" << "edSuiteName" << "SuiteName"
                                       << "Corvane\r\nSuite" << "Corvane Suite";
    QTest::newRow("module program: LF") << "vcModules" << "edEXEName" << "EXEName"
                                        << "stk\n.exe" << "stk .exe";
    QTest::newRow("access code: CR LF") << "vcSysAccess" << "edAccessName" << "AccessName"
                                        << "Price\r\noverride" << "Price override";
    QTest::newRow("parameter default: CR") << "vcSysParmControl" << "edDefaultValue"
                                           << "DefaultValue" << "Y\rN" << "Y N";
    QTest::newRow("CSV field: CR LF") << "vcCSVTemplateFields" << "edColDesc" << "ColDesc"
                                      << "Code\r\n2" << "Code 2";
    QTest::newRow("delivery sub-method: LF") << "vcDelMthdDet" << "edDescription"
                                             << "Description" << "Sub\nA" << "Sub A";
}

// A field of one line holds what it shows: a line break pasted into it goes in as a blank,
// and the row saves (and exports) with the blank.
void TestExportedColumns::lineBreakInOneLineIsABlank()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, column);
    QFETCH(QString, pasted);
    QFETCH(QString, stored);
    const int id = lastId(table);
    SaveAttempt attempt;
    openMaint(table, id, [&](QDialog *d) {
        QWidget *edit = crv::test::FindLineEdit(d, field);
        crv::test::TypeIntoEdit(edit, pasted);
        QCOMPARE(qobject_cast<QLineEdit *>(edit)->text(), stored);
        attempt = PressSave(d);
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(m_env->scalar(QString("SELECT %1 FROM %2 WHERE RecID = %3")
                               .arg(column, table).arg(id)).toString(),
             stored);
}

void TestExportedColumns::textOfSeveralLinesSavesAndExports_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QByteArray>("line");   // the row's line(s) in the resource file
    QTest::newRow("parameter values")
        << "vcSysParmControl" << "memSQLString" << "SELECT Code\r\nFROM Tbl" << "SQLString"
        << QByteArray("CORVANE|C||1|3|Company name||E|N|SELECT Code\r\nFROM Tbl||\r\n");
    QTest::newRow("parameter AND clause")
        << "vcSysParmControl" << "memSQLClause" << "AND A = 1\r\nAND B = 2" << "SQLClause"
        << QByteArray("CORVANE|C||1|3|Company name||E|N||AND A = 1\r\nAND B = 2|\r\n");
    QTest::newRow("VAT authority's text")
        << "vcSysVATCodes" << "edSARSVATDesc" << "Standard\r\nrate" << "SARSVATDesc"
        << QByteArray("1|S|STANDARD|15|01|Standard\r\nrate|\r\n");
}

// Where a column holds text of several lines, its line breaks are saved (as CR LF) and the
// file keeps them: each row still ends with its closing "|".
void TestExportedColumns::textOfSeveralLinesSavesAndExports()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, column);
    QFETCH(QByteArray, line);
    SaveAttempt attempt;
    openMaint(table, lastId(table), [&](QDialog *d) {
        crv::test::TypeIntoEdit(crv::test::FindLineEdit(d, field), typed);
        attempt = PressSave(d);
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(m_env->scalar(QString("SELECT %1 FROM %2").arg(column, table)).toString(), typed);
    bool ok = false;
    const QString error = exportTable(table, &ok);
    QVERIFY2(ok, qPrintable(error));
    QFile file(m_env->driveRoot() + "/Corvane/DBMods/DBResources/CORVANE/" + table + ".TXT");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), line);
}

// A value stored before the check (by another program, or an older version) still saves back
// untouched with the rest of its row, and the export goes on refusing it, naming the row.
void TestExportedColumns::storedValueStillRefusedAtExport()
{
    QVERIFY(m_env->exec("UPDATE vcSysTxTp SET TxTpDesc = 'Stock|Adjustment'"));
    SaveAttempt attempt;
    openMaint("vcSysTxTp", lastId("vcSysTxTp"), [&](QDialog *d) {
        type(d, "edNumRange", "200");
        attempt = PressSave(d);
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(crv::test::RowTexts(&cData.CorvaneCommon,
                                 "SELECT TxTpDesc, NumRange FROM vcSysTxTp ORDER BY RecID"),
             QList<QStringList>({{"Stock|Adjustment", "200"}}));
    bool ok = true;
    const QString error = exportTable("vcSysTxTp", &ok);
    QVERIFY(!ok);
    QVERIFY2(error.startsWith("vcSysTxTp not written: the row Suite=CORVANE, ModCode=STK, "
                              "TxTp=ADJ holds a \"|\", CR or LF in column TxTpDesc"),
             qPrintable(error));
    QVERIFY(!QFile::exists(m_env->driveRoot()
                           + "/Corvane/DBMods/DBResources/CORVANE/vcSysTxTp.TXT"));
}

void TestExportedColumns::screenshots()
{
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    for (const char *table : {"vcModules", "vcSysParmControl"}) {
        openMaint(table, lastId(table), [&](QDialog *d) {
            const QString field = table == QLatin1String("vcModules") ? "edModName"
                                                                      : "memSQLString";
            crv::test::TypeIntoEdit(crv::test::FindLineEdit(d, field), "A|B");
            PressSave(d);
            SaveScreenshot(d, folder, QString("exported-%1.png").arg(table));
        });
    }
}

QString TestExportedColumns::exportTable(const QString &table, bool *ok)
{
    QDir().mkpath(m_env->driveRoot() + "/Corvane/DBMods/DBResources");
    const ResourceTable *rule = FindResourceTable(table);
    ResourceFileWriter writer("CORVANE");
    const ResourceFileResult result
        = writer.write(*rule, cData.CorvaneCommon, ResourceSelectSql(*rule, "CORVANE"));
    *ok = result.ok();
    return result.error;
}

QTEST_MAIN(TestExportedColumns)
#include "tst_exportedcolumns.moc"
