// The CSV template screens driven as a user drives them: templates, the database selection,
// the field lists and the catalogue of a company database.

#include "support/AppDriver.h"
#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "screens/masters/vwyn277.h"
#include "screens/masters/vwyn278.h"
#include "screens/pattern/MaintScreen.h"

#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using crv::test::AppDriver;
using crv::test::ModalResponder;

namespace {
const char *kCompanyDb = "CRVCSV01";
const char *kPassword = "Pw;S3cret='x'";
const char *kConnected = "Successfully Connected to selected Database";
} // namespace

class TestVWYN278 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterAllScreens(); }
    void init();
    void cleanup();

    void catalogueOfACompanyDatabase();
    void catalogueOnSqlServer();
    void addWithoutDatabase();
    void changeWithoutDatabaseKeepsLinkedTable();
    void addWithDatabaseChoosesATable();
    void databaseWithoutTables();
    void connectNeedsThisMachinesRow_data();
    void connectNeedsThisMachinesRow();
    void selectionSearchesAsTyped();
    void passwordIsNeverShownOrWritten();
    void deleteTakesTheFieldsInOneTransaction();
    void duplicates();
    void refusedEntries_data();
    void refusedEntries();
    void deleteRunsNoChecks();
    void deletedFieldLeavesNoMessageBehind();
    void codeKeepsItsFullLength();
    void fieldListsOpenAlwaysNew();
    void newFieldSequenceIsCountPlusOne();
    void columnComboOfTheLinkedTable();
    void hostileInput();
    void roundTrip();
    void screenshots();

private:
    QString m_company, m_branch;

    TfrmVWYN278 *openList()
    {
        return qobject_cast<TfrmVWYN278 *>(m_app->Open("VWYN278", "CSV Template Definitions"));
    }
    int addTemplate(const QString &code, const QString &linked = QString())
    {
        m_env->exec(QString("INSERT INTO vcCSVTemplateCodes (TemplateCode, TemplateName,"
                            " LinkedTable) VALUES ('%1', 'Template %1', '%2')")
                        .arg(code, linked));
        return m_env->scalar("SELECT MAX(RecID) FROM vcCSVTemplateCodes").toInt();
    }
    int addField(const QString &code, int seq, const QString &desc, const QString &name)
    {
        m_env->exec(QString("INSERT INTO vcCSVTemplateFields (TemplateCode, SeqNo, ColDesc,"
                            " ColName) VALUES ('%1', %2, '%3', '%4')")
                        .arg(code).arg(seq).arg(desc, name));
        return m_env->scalar("SELECT MAX(RecID) FROM vcCSVTemplateFields").toInt();
    }
    int addSettings(const QString &suite, const QString &co, const QString &branch,
                    const QString &database, const QString &password = kPassword)
    {
        m_env->exec(QString("INSERT INTO vcSettings (Suite, DisplaySeq, DisplayName, DefCO,"
                            " DefBranch, DBHost, DBDBase, DBUser, DBPswd) VALUES ('%1', 1,"
                            " 'Company %4', '%2', '%3', '%5', '%4', 'sa', %6)")
                        .arg(suite, co, branch, database, m_env->host(),
                             crv::sql::SqlQuote(password)));
        return m_env->scalar("SELECT MAX(RecID) FROM vcSettings").toInt();
    }
    // Opens the selection from the list ("Connect") and presses "Connect" on the row.
    void connectTo(TfrmVWYN278 *list, int settingsId, ModalResponder &modal)
    {
        modal.expect("frmVWYN278B").then([&](QDialog *d) {
            auto *selection = d->findChild<TfrmVWYN278B *>();
            QVERIFY(selection->Grid()->locate("RecID", settingsId));
            QTest::keyClick(selection->Grid()->view(), Qt::Key_Insert);
            if (d->isVisible())
                selection->dxExitClick();
        });
        list->SelectDatabase();
    }
    static crv::test::StoredRows fields()
    {
        return SelectedRows("SELECT TemplateCode, SeqNo, ColDesc, ColName FROM vcCSVTemplateFields"
                            " ORDER BY RecID");
    }
    static crv::test::StoredRows templates()
    {
        return SelectedRows("SELECT TemplateCode FROM vcCSVTemplateCodes ORDER BY RecID");
    }
};

void TestVWYN278::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite"),
                               SuiteRow("RETAIL", "Retail Suite")}),
             qPrintable(StartError()));
    m_company = gCompanyCode;
    m_branch = gBranchCode;
    gCompanyCode = "01";
    gBranchCode = "001";
    QVERIFY(m_env->createDatabase(kCompanyDb, crv::sql::SchemaKind::Company));
    crv::sql::Connection company("fixture");
    QVERIFY(company.open(BuildConnectionString(m_env->host(), kCompanyDb, "sa", "", "", "N")));
    QVERIFY(company.exec("CREATE TABLE [dbo].[ZImport] ([Zeta] int NOT NULL DEFAULT 0, "
                         "[Alpha] nvarchar(5) NOT NULL DEFAULT N'', [Mid] int NULL)"));
    QSqlQuery view(company.db());
    QVERIFY2(view.exec("CREATE VIEW AImportView AS SELECT Alpha FROM ZImport"),
             qPrintable(view.lastError().text()));
    company.close();
    ShowMainWindow();
}

void TestVWYN278::cleanup()
{
    Stop();
    gCompanyCode = m_company;
    gBranchCode = m_branch;
}

void TestVWYN278::catalogueOfACompanyDatabase()
{
    crv::sql::Connection company("catalogue");
    QVERIFY(company.open(BuildConnectionString(m_env->host(), kCompanyDb, "sa", "", "", "N")));
    bool ok = false;
    const QStringList tables = CatalogueTableNames(company, &ok);
    QVERIFY(ok);
    QVERIFY(tables.contains("AImportView"));
    QVERIFY(tables.contains("SYSTxTp"));
    QStringList sorted = tables;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) {
                  return a.compare(b, Qt::CaseInsensitive) < 0;
              });
    QCOMPARE(tables, sorted);
    QCOMPARE(CatalogueColumnNames(company, "ZImport", &ok), QStringList({"Zeta", "Alpha", "Mid"}));
    QVERIFY(ok);
    QCOMPARE(CatalogueColumnNames(company, "AImportView", &ok), QStringList({"Alpha"}));
    // A name with a quote stays a literal.
    QCOMPARE(CatalogueColumnNames(company, "Z'; DROP TABLE ZImport; --", &ok), QStringList());
    QVERIFY(ok);
    QCOMPARE(CatalogueColumnDescription(company, "ZImport", "Alpha"), QString());
    QCOMPARE(CatalogueColumnNames(company, "ZImport", &ok).size(), 3);
}

void TestVWYN278::catalogueOnSqlServer()
{
    // CRV_TEST_SQLSERVER: a suite connection string of a SQL Server company database.
    const QString server = qEnvironmentVariable("CRV_TEST_SQLSERVER");
    if (server.isEmpty())
        QSKIP("CRV_TEST_SQLSERVER not set");
    crv::sql::Connection company("sqlserver");
    QVERIFY2(company.open(server), qPrintable(company.lastError()));
    QVERIFY(company.exec("IF OBJECT_ID(N'ZCsvImport') IS NOT NULL DROP TABLE ZCsvImport"));
    QVERIFY(company.exec("CREATE TABLE ZCsvImport (Zeta int, Alpha nvarchar(5))"));
    QVERIFY(company.exec("EXEC sp_addextendedproperty N'MS_Description', N'The alpha', "
                         "N'SCHEMA', N'dbo', N'TABLE', N'ZCsvImport', N'COLUMN', N'Alpha'"));
    bool ok = false;
    QVERIFY(CatalogueTableNames(company, &ok).contains("ZCsvImport"));
    QCOMPARE(CatalogueColumnNames(company, "ZCsvImport", &ok), QStringList({"Zeta", "Alpha"}));
    QCOMPARE(CatalogueColumnDescription(company, "ZCsvImport", "Alpha"), QString("The alpha"));
    QCOMPARE(CatalogueColumnDescription(company, "ZCsvImport", "Zeta"), QString());
    company.exec("DROP TABLE ZCsvImport");
}

void TestVWYN278::addWithoutDatabase()
{
    TfrmVWYN278 *list = openList();
    QCOMPARE(list->StatusText(), QString("Connect to a database"));
    bool comboShown = true;
    // Add without a database asks for one first; the selection is left with Esc.
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN278A", 1, 0, [&](QDialog *d) {
        comboShown = d->findChild<QComboBox *>("cmbTableName")->isVisible();
        type(d, "edTemplateCode", "stock");
        type(d, "edTemplateName", "Stock import");
    }, "frmVWYN278B");
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QVERIFY(!comboShown);
    QCOMPARE(SelectedRows("SELECT TemplateCode, TemplateName, LinkedTable FROM vcCSVTemplateCodes"
                          " ORDER BY RecID"),
             QString("STOCK|Stock import|"));
    QCOMPARE(list->Grid()->focusedValue("TemplateCode").toString(), QString("STOCK"));
}

void TestVWYN278::changeWithoutDatabaseKeepsLinkedTable()
{
    addTemplate("A");
    const int id = addTemplate("B", "ZImport");
    TfrmVWYN278 *list = openList();
    QVERIFY(list->Grid()->locate("RecID", id));
    ModalResponder modal;
    modal.expect("TfrmVWYN278A").then([](QDialog *d) {
        QVERIFY(edit(d, "edTemplateCode")->isReadOnly());
        QCOMPARE(FocusedField(d), QString("edTemplateName"));
        type(d, "edTemplateName", "Renamed");
        QTest::keyClick(edit(d, "edTemplateName"), Qt::Key_Return); // Enter saves
    });
    // Ctrl+Enter changes the template.
    QTest::keyClick(list->Grid()->view(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(modal.shown().size(), 1);
    QCOMPARE(SelectedRows(QString("SELECT TemplateName, LinkedTable FROM vcCSVTemplateCodes"
                                  " WHERE RecID = %1").arg(id)),
             QString("Renamed|ZImport"));
    // The list comes back to the changed row.
    QCOMPARE(list->Grid()->focusedValue("RecID").toInt(), id);
}

void TestVWYN278::addWithDatabaseChoosesATable()
{
    // The suite's own company connection stays where it was.
    QVERIFY(m_env->createDatabase("CRVOTHER", crv::sql::SchemaKind::Company));
    QVERIFY(m_env->connectCompany("CRVOTHER"));
    const int settings = addSettings("CORVANE", "01", "001", kCompanyDb);
    TfrmVWYN278 *list = openList();
    ModalResponder modal;
    modal.expect("TfrmCMN003").saying(kConnected).accept();
    connectTo(list, settings, modal);
    QCOMPARE(list->SelectedDatabase().database, QString(kCompanyDb));
    QCOMPARE(list->SelectedDatabase().password, QString(kPassword));
    QCOMPARE(list->StatusText(), QString("Database Connected Successfully"));

    SaveAttempt first;
    const SaveAttempt second = TryInMode(list, "TfrmVWYN278A", 1, 0, [&](QDialog *d) {
        auto *combo = d->findChild<QComboBox *>("cmbTableName");
        QVERIFY(combo->isVisible());
        QCOMPARE(combo->currentText(), QString("Select Table"));
        QVERIFY(combo->findText("ZImport") >= 0);
        type(d, "edTemplateCode", "IMP");
        type(d, "edTemplateName", "Import");
        first = PressSave(d);
        combo->setCurrentIndex(combo->findText("ZImport"));
    });
    QVERIFY2(!second.stillOpen, qPrintable(second.status));
    QVERIFY(first.stillOpen);
    QCOMPARE(first.status, QString("Select a Table Name"));
    QCOMPARE(first.focused, QString("cmbTableName"));
    QCOMPARE(m_env->scalar("SELECT LinkedTable FROM vcCSVTemplateCodes").toString(),
             QString("ZImport"));
    list->close();
    QVERIFY(gData.Corvane.isOpen());
    QCOMPARE(gData.Corvane.databaseName(), QString("CRVOTHER"));
}

void TestVWYN278::databaseWithoutTables()
{
    QVERIFY(crv::sql::Connection::createEmbeddedDatabase(m_env->server()->folder(), "EMPTYDB"));
    const int settings = addSettings("CORVANE", "01", "001", "EMPTYDB");
    TfrmVWYN278 *list = openList();
    ModalResponder modal;
    modal.expect("TfrmCMN003").saying(kConnected).accept();
    connectTo(list, settings, modal);
    QCOMPARE(list->SelectedDatabase().database, QString("EMPTYDB"));
    QString status;
    bool comboShown = true;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN278A", 1, 0, [&](QDialog *d) {
        status = qobject_cast<TMaintScreen *>(d)->StatusText();
        comboShown = d->findChild<QComboBox *>("cmbTableName")->isVisible();
        type(d, "edTemplateCode", "E");
        type(d, "edTemplateName", "Empty");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(status, QString("Cannot populate Tables"));
    QVERIFY(!comboShown);
    QCOMPARE(m_env->scalar("SELECT LinkedTable FROM vcCSVTemplateCodes").toString(), QString());
}

void TestVWYN278::connectNeedsThisMachinesRow_data()
{
    QTest::addColumn<QString>("suite");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("retailLogin");
    QTest::newRow("this machine") << "CORVANE" << "01" << "001" << true << true << false;
    QTest::newRow("other company") << "CORVANE" << "02" << "001" << true << false << false;
    QTest::newRow("other branch") << "CORVANE" << "01" << "002" << true << false << false;
    QTest::newRow("other suite") << "RETAIL" << "01" << "001" << false << false << false;
    // The login of this machine's company and branch for that database, whichever suite
    // keeps it.
    QTest::newRow("login kept by another suite")
        << "CORVANE" << "02" << "001" << true << true << true;
}

void TestVWYN278::connectNeedsThisMachinesRow()
{
    QFETCH(QString, suite);
    QFETCH(QString, company);
    QFETCH(QString, branch);
    QFETCH(bool, listed);
    QFETCH(bool, connected);
    QFETCH(bool, retailLogin);
    const int id = addSettings(suite, company, branch, kCompanyDb);
    if (retailLogin)
        addSettings("RETAIL", "01", "001", kCompanyDb);
    TfrmVWYN278 *list = openList();
    ModalResponder modal;
    if (connected)
        modal.expect("TfrmCMN003").saying(kConnected).accept();
    int rows = -1;
    QString status;
    modal.expect("frmVWYN278B").then([&](QDialog *d) {
        auto *selection = d->findChild<TfrmVWYN278B *>();
        rows = selection->Grid()->rowCount();
        if (listed) {
            QVERIFY(selection->Grid()->locate("RecID", id));
            selection->dxConnectClick();
            status = selection->StatusText();
        }
        if (d->isVisible())
            QTest::keyClick(d, Qt::Key_Escape);
    });
    list->SelectDatabase();
    QCOMPARE(rows, listed ? 1 : 0);
    QCOMPARE(list->SelectedDatabase().isEmpty(), !connected);
    if (listed && !connected)
        QVERIFY2(status.startsWith("No Database Login found"), qPrintable(status));
}

void TestVWYN278::selectionSearchesAsTyped()
{
    addSettings("CORVANE", "01", "001", "ALPHA");
    const int zulu = addSettings("CORVANE", "01", "001", "ZULU");
    TfrmVWYN278 *list = openList();
    ModalResponder modal;
    int focused = 0;
    modal.expect("frmVWYN278B").then([&](QDialog *d) {
        auto *selection = d->findChild<TfrmVWYN278B *>();
        QTest::keyClicks(selection->Grid()->view(), "company z");
        focused = selection->Grid()->focusedValue("RecID").toInt();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    list->SelectDatabase();
    QCOMPARE(focused, zulu);
    QVERIFY(list->SelectedDatabase().isEmpty());
}

void TestVWYN278::passwordIsNeverShownOrWritten()
{
    const int id = addSettings("CORVANE", "01", "001", "NOSUCHDB");
    TfrmVWYN278 *list = openList();
    ModalResponder modal;
    modal.expect("Error").accept();
    connectTo(list, id, modal);
    QVERIFY(list->SelectedDatabase().isEmpty());
    const QString text = modal.shown("Error").value(0).fields.value("text");
    QVERIFY2(text.startsWith("VWYN278B.CorvaneConnect - Failed to connect to database "
                             "[NOSUCHDB]. Reason: "), qPrintable(text));
    QVERIFY(!text.contains(kPassword));
    // A failed save writes its error file: the password is in none of the files written.
    QSqlQuery trigger(cData.CorvaneCommon.db());
    QVERIFY(trigger.exec("CREATE TRIGGER trgNoTemplates BEFORE INSERT ON vcCSVTemplateCodes "
                         "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    OpenInMode(list, "TfrmVWYN278A", 1, 0, [](QDialog *d) {
        type(d, "edTemplateCode", "X");
        type(d, "edTemplateName", "Blocked");
        {
            ModalResponder refused;   // the error window of the refused INSERT
            refused.expect("Error").accept();
            QTest::keyClick(d, Qt::Key_F10);
        }
        QTest::keyClick(d, Qt::Key_Escape);
    }, "frmVWYN278B");
    int files = 0;
    QDirIterator it(m_env->root(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(".db") || path.endsWith(".db-journal") || path.endsWith(".db-wal"))
            continue;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(!f.readAll().contains(kPassword), qPrintable(path));
        ++files;
    }
    QVERIFY(files > 0);
}

void TestVWYN278::deleteTakesTheFieldsInOneTransaction()
{
    const int id = addTemplate("A");
    addTemplate("B");
    addField("A", 1, "One", "C1");
    addField("A", 2, "Two", "C2");
    addField("B", 1, "Other", "C1");
    const int alone = addTemplate("C");
    TfrmVWYN278 *list = openList();
    const auto remove = [&](int recId, bool blocked) {
        OpenInMode(list, "TfrmVWYN278A", 3, recId, [&](QDialog *d) {
            QCOMPARE(ModeView(d), QString(DeleteModeView));
            SaveAttempt attempt;
            {
                ModalResponder modal;   // the error window a refused delete opens
                if (blocked)
                    modal.expect("Error").accept();
                attempt = PressSave(d);
            }
            QCOMPARE(attempt.stillOpen, blocked);
            if (attempt.stillOpen)
                QTest::keyClick(d, Qt::Key_Escape);
        });
    };
    // The second statement fails: nothing is deleted.
    QSqlQuery trigger(cData.CorvaneCommon.db());
    QVERIFY(trigger.exec("CREATE TRIGGER trgKeepFields BEFORE DELETE ON vcCSVTemplateFields "
                         "BEGIN SELECT RAISE(ABORT, 'fields locked'); END"));
    remove(id, true);
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcCSVTemplateCodes").toInt(), 3);
    QCOMPARE(fields(), QString("A|1|One|C1\nA|2|Two|C2\nB|1|Other|C1"));
    QVERIFY(trigger.exec("DROP TRIGGER trgKeepFields"));
    remove(id, false);
    QCOMPARE(templates(), QString("B\nC"));
    QCOMPARE(fields(), QString("B|1|Other|C1"));
    // A template without fields deletes alone.
    remove(alone, false);
    QCOMPARE(templates(), QString("B"));
}

void TestVWYN278::duplicates()
{
    addTemplate("A");
    addField("A", 1, "Code", "C1");
    TfrmVWYN278 *list = openList();
    SaveAttempt attempt = TryInMode(list, "TfrmVWYN278A", 1, 0, [](QDialog *d) {
        type(d, "edTemplateCode", "a");
        type(d, "edTemplateName", "Again");
    }, "frmVWYN278B");
    QVERIFY(attempt.stillOpen);
    QCOMPARE(attempt.status, QString("Duplicate Template Code Entered"));
    QCOMPARE(attempt.focused, QString("edTemplateCode"));

    list->dxFieldsClick();
    auto *fieldList = qobject_cast<TfrmVWYN277 *>(m_app->FindScreen("VWYN277"));
    QVERIFY(fieldList);
    const auto add = [&](const QString &seq, const QString &desc, const QString &name) {
        return TryInMode(fieldList, "TfrmVWYN277A", 1, 0, [&](QDialog *d) {
            type(d, "edSeqNo", seq);
            type(d, "edColDesc", desc);
            type(d, "edColName", name);
        });
    };
    attempt = add("2", "Code", "C2");
    QCOMPARE(attempt.status, QString("Duplicate Code Entered"));
    QCOMPARE(attempt.focused, QString("edColDesc"));
    QVERIFY(!add("1", "Name", "C1").stillOpen);     // same sequence and column: accepted
    attempt = add("0", "Zero", "C3");
    QCOMPARE(attempt.status, QString("Display Sequence must be entered"));
    QCOMPARE(fields(), QString("A|1|Code|C1\nA|1|Name|C1"));
}

void TestVWYN278::refusedEntries_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("entries");   // field=value
    QTest::addColumn<QString>("message");       // empty: saved
    QTest::addColumn<QString>("focus");
    const auto row = [](const char *name, const char *code, int mode, const QStringList &entries,
                        const char *message, const char *focus) {
        QTest::newRow(name) << code << mode << entries << message << focus;
    };
    row("template code", "VWYN278", 1, {"edTemplateName=N"}, "Enter a Template Code",
        "edTemplateCode");
    row("template name", "VWYN278", 1, {"edTemplateCode=N"}, "Enter a Template Name",
        "edTemplateName");
    row("template code stored", "VWYN278", 1, {"edTemplateCode=b", "edTemplateName=N"},
        "Duplicate Template Code Entered", "edTemplateCode");
    row("change: template name", "VWYN278", 2, {"edTemplateName= "}, "Enter a Template Name",
        "edTemplateName");
    row("sequence 0", "VWYN277", 1, {"edSeqNo=0", "edColDesc=D", "edColName=C"},
        "Display Sequence must be entered", "edSeqNo");
    row("sequence 1", "VWYN277", 1, {"edSeqNo=1", "edColDesc=D", "edColName=C"}, "", "");
    row("column description", "VWYN277", 1, {"edColDesc= ", "edColName=C"},
        "Enter a Column Description", "edColDesc");
    row("column name", "VWYN277", 1, {"edColDesc=D", "edColName= "}, "Enter a Column Name",
        "edColName");
    row("column description stored", "VWYN277", 1, {"edColDesc=name", "edColName=C"},
        "Duplicate Code Entered", "edColDesc");
    row("change: sequence 0", "VWYN277", 2, {"edSeqNo=0"}, "Display Sequence must be entered",
        "edSeqNo");
    row("change: column name", "VWYN277", 2, {"edColName="}, "Enter a Column Name",
        "edColName");
}

// The checks of the template and field windows (no database chosen), each refusing with its
// text on its field; nothing is written.
void TestVWYN278::refusedEntries()
{
    QFETCH(QString, code);
    QFETCH(int, mode);
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    const int id = addTemplate("A");
    addTemplate("B");
    const int field = addField("A", 1, "Code", "C1");
    addField("A", 2, "Name", "C2");
    addField("B", 1, "Other", "C1");
    TfrmVWYN278 *list = openList();
    TListScreen *target = list;
    if (code == "VWYN277") {
        QVERIFY(list->Grid()->locate("RecID", id));
        list->dxFieldsClick();
        target = qobject_cast<TfrmVWYN277 *>(m_app->FindScreen("VWYN277"));
        QVERIFY(target);
    }
    const auto save = [&] {
        return TryInMode(
            target, QString("TfrmVWYN%1A").arg(code.mid(4)), mode,
            code == "VWYN277" ? field : id,
            [&](QDialog *d) {
                for (const QString &entry : entries)
                    type(d, entry.section('=', 0, 0), entry.section('=', 1));
            },
            code == "VWYN278" ? "frmVWYN278B" : "");
    };
    if (message.isEmpty()) {
        const SaveAttempt attempt = save();
        QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
        QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcCSVTemplateFields").toInt(), 4);
        return;
    }
    QVERIFY2(!focus.isEmpty(), "every refusal names its field");
    const QStringList faults = crv::test::TryRefusal(save, message, focus,
                                                     {"vcCSVTemplateCodes",
                                                      "vcCSVTemplateFields"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// Delete runs no check: a stored template and field no save would make go, each alone (the
// template with its own fields).
void TestVWYN278::deleteRunsNoChecks()
{
    const int id = addTemplate("A");
    addTemplate("B");
    m_env->exec(QString("UPDATE vcCSVTemplateCodes SET TemplateName = '' WHERE RecID = %1")
                    .arg(id));
    const int field = addField("B", 0, "", "");
    addField("B", 2, "Kept", "C2");
    addField("A", 1, "Gone", "C1");
    TfrmVWYN278 *list = openList();
    SaveAttempt attempt = TryInMode(list, "TfrmVWYN278A", 3, id, [](QDialog *) {});
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(templates(), QString("B"));
    QVERIFY(list->Grid()->locate("TemplateCode", "B"));
    list->dxFieldsClick();
    auto *fieldList = qobject_cast<TfrmVWYN277 *>(m_app->FindScreen("VWYN277"));
    QVERIFY(fieldList);
    attempt = TryInMode(fieldList, "TfrmVWYN277A", 3, field, [](QDialog *) {});
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(fields(), QString("B|2|Kept|C2"));
}

void TestVWYN278::deletedFieldLeavesNoMessageBehind()
{
    addTemplate("A");
    addField("A", 1, "First", "C1");
    addField("A", 2, "Second", "C2");
    TfrmVWYN278 *list = openList();
    QCOMPARE(list->StatusText(), QString("Connect to a database"));
    QTest::keyClick(list->Grid()->view(), Qt::Key_Return);
    auto *fieldList = qobject_cast<TfrmVWYN277 *>(m_app->FindScreen("VWYN277"));
    QVERIFY(fieldList);
    const QString fieldStatus = fieldList->StatusText();
    // Del on the first field, then F10 on the window that asks for it.
    ModalResponder modal;
    QString asked;
    modal.expect("TfrmVWYN277A").then([&](QDialog *d) {
        asked = qobject_cast<TMaintScreen *>(d)->StatusText();
        QTest::keyClick(d, Qt::Key_F10);
    });
    QTest::keyClick(fieldList->Grid()->view(), Qt::Key_Delete);
    QCOMPARE(modal.shown("TfrmVWYN277A").size(), 1);
    QCOMPARE(asked, QString("Press [F10] to Delete"));
    QCOMPARE(fields(), QString("A|2|Second|C2"));
    // Each list still shows its own message, not the closed window's request.
    QCOMPARE(list->StatusText(), QString("Connect to a database"));
    QCOMPARE(fieldList->StatusText(), fieldStatus);
}

// A template code typed one longer than its length is kept at its full length.
void TestVWYN278::codeKeepsItsFullLength()
{
    TfrmVWYN278 *list = openList();
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN278A", 1, 0, [](QDialog *d) {
        type(d, "edTemplateCode", QString(21, 'T'));
        type(d, "edTemplateName", "N");
    }, "frmVWYN278B");
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(m_env->scalar("SELECT TemplateCode FROM vcCSVTemplateCodes").toString(),
             QString(20, 'T'));
}

void TestVWYN278::fieldListsOpenAlwaysNew()
{
    addTemplate("A", "ZImport");
    addField("A", 2, "Second", "Alpha");
    addField("A", 1, "First", "Zeta");
    TfrmVWYN278 *list = openList();
    QTest::keyClick(list->Grid()->view(), Qt::Key_Return);
    list->dxFieldsClick();
    QList<TfrmVWYN277 *> lists;
    for (TScreen *s : m_app->Main()->findChildren<TScreen *>())
        if (auto *f = qobject_cast<TfrmVWYN277 *>(s))
            lists << f;
    QCOMPARE(lists.size(), 2);
    TfrmVWYN277 *fieldList = lists.first();
    QCOMPARE(edit(fieldList, "edTemplate")->text(), QString("A  -  Template A"));
    QCOMPARE(fieldList->windowTitle(), QString("CSV Template Field Names"));
    QCOMPARE(fieldList->Grid()->displayText(0, "ColDesc"), QString("First"));
    int entries = 0;
    for (const TOpenForm &form : gOpenForms)
        entries += form.FormTitle == QLatin1String("CSV Template Fields");
    QCOMPARE(entries, 2);
    // Nothing travels through the shared slots.
    for (int i = 1; i <= 8; ++i)
        QVERIFY(gParamS[i].isEmpty());
    fieldList->close();
    QCoreApplication::processEvents();
    entries = 0;
    for (const TOpenForm &form : gOpenForms)
        entries += form.FormTitle == QLatin1String("CSV Template Fields");
    QCOMPARE(entries, 1);
}

void TestVWYN278::newFieldSequenceIsCountPlusOne()
{
    addTemplate("A");
    const int second = addField("A", 9, "Nine", "C9");
    addField("A", 5, "Five", "C5");
    TfrmVWYN278 *list = openList();
    list->dxFieldsClick();
    auto *fieldList = qobject_cast<TfrmVWYN277 *>(m_app->FindScreen("VWYN277"));
    QString proposed, code;
    QVERIFY(!TryInMode(fieldList, "TfrmVWYN277A", 1, 0, [&](QDialog *d) {
                 proposed = edit(d, "edSeqNo")->text();
                 code = edit(d, "edTemplateCode")->text();
                 QVERIFY(edit(d, "edTemplateCode")->isReadOnly());
                 type(d, "edColDesc", "Three");
                 type(d, "edColName", "C3");
             }).stillOpen);
    QCOMPARE(proposed, QString("3"));
    QCOMPARE(code, QString("A"));
    // A change comes back to its row.
    OpenInMode(fieldList, "TfrmVWYN277A", 2, second, [](QDialog *d) {
        QCOMPARE(FocusedField(d), QString("edSeqNo"));
        type(d, "edColName", "C99");
        QTest::keyClick(edit(d, "edColName"), Qt::Key_Return);   // Enter saves
    });
    QCOMPARE(fieldList->Grid()->focusedValue("RecID").toInt(), second);
    QCOMPARE(fields(), QString("A|9|Nine|C99\nA|5|Five|C5\nA|3|Three|C3"));
}

void TestVWYN278::columnComboOfTheLinkedTable()
{
    addTemplate("A", "ZImport");
    const int id = addField("A", 1, "Typed", "Alpha");
    const int settings = addSettings("CORVANE", "01", "001", kCompanyDb);
    TfrmVWYN278 *list = openList();
    ModalResponder modal;
    modal.expect("TfrmCMN003").saying(kConnected).accept();
    connectTo(list, settings, modal);
    QVERIFY(list->Grid()->locate("TemplateCode", "A"));
    list->dxFieldsClick();
    auto *fieldList = qobject_cast<TfrmVWYN277 *>(m_app->FindScreen("VWYN277"));
    QStringList items;
    QString shown, status;
    SaveAttempt attempt = TryInMode(fieldList, "TfrmVWYN277A", 2, id, [&](QDialog *d) {
        auto *combo = d->findChild<QComboBox *>("cmbColName");
        QVERIFY(combo->isVisible());
        QVERIFY(!edit(d, "edColName")->isVisible());
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        shown = combo->currentText();
        status = qobject_cast<TMaintScreen *>(d)->StatusText();
        // Choosing a column replaces the description (none is kept here).
        combo->setCurrentIndex(combo->findText("Mid"));
        emit combo->activated(combo->currentIndex());
        QCOMPARE(edit(d, "edColDesc")->text(), QString());
        type(d, "edColDesc", "Middle");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(items, QStringList({"Zeta", "Alpha", "Mid"}));
    QCOMPARE(shown, QString("Alpha"));
    QCOMPARE(status, QString("Select Column Name"));
    QCOMPARE(fields(), QString("A|1|Middle|Mid"));
    // A new field must pick a column.
    attempt = TryInMode(fieldList, "TfrmVWYN277A", 1, 0, [](QDialog *d) {
        type(d, "edColDesc", "New");
    });
    QCOMPARE(attempt.status, QString("Select a Column Name from dropdown"));
    QCOMPARE(attempt.focused, QString("cmbColName"));
    // A "|" typed into the combo would break the exported file: refused, on add and change.
    const QString refusal = "Column Name may not hold \"|\": it would break the resource file";
    for (int mode : {1, 2}) {
        const SaveAttempt piped = TryInMode(fieldList, "TfrmVWYN277A", mode, id, [](QDialog *d) {
            QLineEdit *column = d->findChild<QComboBox *>("cmbColName")->lineEdit();
            column->setFocus();
            column->selectAll();
            QTest::keyClicks(column, "Mid");
            column->setCursorPosition(2);
            QTest::keyClicks(column, "|");
            type(d, "edColDesc", "Piped");
        });
        QVERIFY(piped.stillOpen);
        QCOMPARE(piped.status, refusal);
        QCOMPARE(piped.kind, QString("Error"));
    }
    QCOMPARE(fields(), QString("A|1|Middle|Mid"));
}

void TestVWYN278::hostileInput()
{
    const int id = addTemplate("A");
    addTemplate("B");
    TfrmVWYN278 *list = openList();
    crv::test::HostileTarget target;
    target.db = &cData.CorvaneCommon;
    target.table = "vcCSVTemplateCodes";
    target.column = "TemplateName";
    target.recId = id;
    target.editName = "edTemplateName";
    target.maxLength = 100;
    QStringList faults = RunHostileInput(list, "TfrmVWYN278A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));

    const int field = addField("A", 1, "Desc", "C1");
    addField("A", 2, "Other", "C2");
    QVERIFY(list->Grid()->locate("RecID", id));
    list->dxFieldsClick();
    auto *fieldList = qobject_cast<TfrmVWYN277 *>(m_app->FindScreen("VWYN277"));
    target.table = "vcCSVTemplateFields";
    target.column = "ColDesc";
    target.recId = field;
    target.editName = "edColDesc";
    target.maxLength = 50;
    faults = RunHostileInput(fieldList, "TfrmVWYN277A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN278::roundTrip()
{
    const int id = addTemplate("A", "ZImport");
    addTemplate("B");
    TfrmVWYN278 *list = openList();
    // The fields first: the delete pass of the template takes its fields with it.
    crv::test::RoundTripTarget target;
    target.table = "vcCSVTemplateFields";
    target.recId = addField("A", 1, "Desc", "C1");
    addField("A", 2, "Other", "C2");
    addField("B", 1, "Desc", "C1");
    QVERIFY(list->Grid()->locate("RecID", id));
    list->dxFieldsClick();
    auto *fieldList = qobject_cast<TfrmVWYN277 *>(m_app->FindScreen("VWYN277"));
    std::unique_ptr<TMaintScreen>(fieldList->MakeMaintenance())->VerifyStatements();
    QStringList faults = RunRoundTrip(fieldList, "TfrmVWYN277A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));

    target.table = "vcCSVTemplateCodes";
    target.recId = id;
    // The stored LinkedTable stays through every save without a database: the passes
    // compare the whole row. Add without a database asks for one first; the selection is
    // left with Esc.
    target.oddValues = {{"LinkedTable", " odd Table "}};
    faults = RunRoundTrip(list, "TfrmVWYN278A", target, "frmVWYN278B");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // The template went with its fields, the other template's field stayed.
    QCOMPARE(fields(), QString("B|1|Desc|C1"));
}

void TestVWYN278::screenshots()
{
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    const int id = addTemplate("STOCK", "ZImport");
    const int field = addField("STOCK", 1, "Item code", "Alpha");
    addField("STOCK", 2, "Quantity", "Zeta");
    const int settings = addSettings("CORVANE", "01", "001", kCompanyDb);
    TfrmVWYN278 *list = openList();
    SaveScreenshot(list->Frame(), folder, "VWYN278.png");
    ModalResponder modal;
    modal.expect("TfrmCMN003").saying(kConnected).accept();
    modal.expect("frmVWYN278B").then([&](QDialog *d) {
        SaveScreenshot(d, folder, "VWYN278B.png");
        auto *selection = d->findChild<TfrmVWYN278B *>();
        QVERIFY(selection->Grid()->locate("RecID", settings));
        selection->dxConnectClick();
    });
    list->SelectDatabase();
    OpenInMode(list, "TfrmVWYN278A", 2, id, [&](QDialog *d) {
        SaveScreenshot(d, folder, "TfrmVWYN278A.png");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    list->dxFieldsClick();
    auto *fieldList = qobject_cast<TfrmVWYN277 *>(m_app->FindScreen("VWYN277"));
    SaveScreenshot(fieldList->Frame(), folder, "VWYN277.png");
    OpenInMode(fieldList, "TfrmVWYN277A", 2, field, [&](QDialog *d) {
        SaveScreenshot(d, folder, "TfrmVWYN277A.png");
        QTest::keyClick(d, Qt::Key_Escape);
    });
}

QTEST_MAIN(TestVWYN278)
#include "tst_vwyn278.moc"
