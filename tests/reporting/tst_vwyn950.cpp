// The report viewer driven as a user drives it, on an embedded common database with report
// rows of its own; outputs are read back with QtPdf and python3-openpyxl.

#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/ScreenTest.h"

#include "core/FileNames.h"
#include "core/Globals.h"
#include "core/Mail.h"
#include "core/Settings.h"
#include "core/cmn005.h"
#include "data/DataModules.h"
#include "platform/os/Shell.h"
#include "platform/report/ReportPreview.h"
#include "platform/sql/Schema.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/LabeledEdit.h"
#include "reporting/vwyn950.h"
#include "reporting/vwyn950a.h"

#include "platform/mail/SmtpTestServer.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QListWidget>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using crv::test::ModalResponder;

namespace {

const QString kRep = QStringLiteral("WYNTEST");

/// A list of RepItems: page header, one line per row, e-mail body.
QByteArray listTemplate(const QString &name = QStringLiteral("Item List"))
{
    return QStringLiteral(R"T(<?xml version="1.0" encoding="UTF-8"?>
<CorvaneReport version="1" name="%1">
  <page size="A4" margin="10"/>
  <dataset name="SQL01"/>
  <dataset name="SQL02"/>
  <emailBody><![CDATA[<p>Release notes attached.</p>]]></emailBody>
  <band type="pageHeader" height="8">
    <text x="0" y="0" width="60" height="6" bold="true">Item list</text>
  </band>
  <band type="detail" height="6">
    <field x="0" y="0" width="30" height="5" field="Code"/>
    <field x="30" y="0" width="80" height="5" field="Name"/>
    <field x="110" y="0" width="20" height="5" field="Qty"/>
  </band>
  <band type="summary" height="8">
    <expression x="0" y="1" width="100" height="6" expr="'Rows: ' &amp; Count()"/>
  </band>
</CorvaneReport>
)T").arg(name).toUtf8();
}

/// A complete template of exactly `size` bytes (blanks after the root element).
QByteArray sizedTemplate(const QString &name, int size)
{
    QByteArray t = QStringLiteral("<CorvaneReport version=\"1\" name=\"%1\"/>").arg(name).toUtf8();
    t += QByteArray(size - t.size(), ' ');
    return t;
}

QStringList pdfPages(const QString &file)
{
    QPdfDocument document;
    document.load(file);
    QStringList pages;
    if (document.status() != QPdfDocument::Status::Ready)
        return pages;
    for (int i = 0; i < document.pageCount(); ++i)
        pages.append(document.getAllText(i).text());
    return pages;
}

/// Cell values of the first sheet, read with python3-openpyxl; rows of tab-joined texts.
QStringList xlsxRows(const QString &file, QString *skip)
{
    QProcess proc;
    proc.start("/usr/bin/python3",
               {"-c", "import sys, openpyxl\n"
                      "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                      "for r in ws.iter_rows(values_only=True):\n"
                      "    print('\\t'.join('' if v is None else str(v) for v in r))\n",
                file});
    if (!proc.waitForFinished(30000) || proc.exitCode() != 0) {
        proc.kill();
        *skip = QString::fromUtf8(proc.readAllStandardError()).left(200);
        return {};
    }
    return QString::fromUtf8(proc.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class TestVWYN950 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void resetReportParams();
    void tempTableRewrite_data();
    void tempTableRewrite();
    void runStatementsAreBuiltAndRun();
    void definitionFailures_data();
    void definitionFailures();
    void definitionReadError();
    void templateObjectOrFile_data();
    void templateObjectOrFile();
    void windowsStyleTemplateName();
    void callerDatasetsRunNoDefinitionStatement();
    void showReportRunsModallyAndMaximised();
    void pageKeysAndButtons();
    void zoomKeys_data();
    void zoomKeys();
    void upDownTurnPageOrScroll_data();
    void upDownTurnPageOrScroll();
    void ctrlPPrintsThenCloses_data();
    void ctrlPPrintsThenCloses();
    void pdfCommandAndFolder();
    void noProgramToOpenSaysWhereTheFileIs();
    void outputTypeNames_data();
    void outputTypeNames();
    void dataGridAlternates();
    void gridLayoutsSavedRestoredDeleted();
    void foreignLayoutIsIgnored();
    void layoutWithoutCompanyDatabase();
    void restoreFailureIsShownOnce();
    void directPrintFailureIsShown();
    void spreadsheetExport();
    void htmlMail();
    void htmlMailFailureIsShown_data();
    void htmlMailFailureIsShown();
    void pdfMailOpensTheSendForm();
    void screenshots();

private:
    void addReport(const QString &name, const QByteArray &templ, const QString &sql01,
                   const QString &templateFile = QString(), const QString &sql02 = QString(),
                   const QString &orderBy01 = QString(), const QString &groupBy01 = QString());
    /// A viewer on a report, shown (not modally) as ShowReport would show it.
    std::unique_ptr<TfrmVWYN950> openViewer(const QString &name = kRep,
                                           const QString &outputType = QStringLiteral("N"));
    void addItems(int count);
    bool connectCompany();
};

void TestVWYN950::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite")}), qPrintable(StartError()));
    QVERIFY(m_env->exec("CREATE TABLE RepItems (Code nvarchar(10), Name nvarchar(60), "
                        "Qty int)"));
    gUserCode = QStringLiteral("ADMIN");
    gCompanyCode = QStringLiteral("HQ");
    ResetReportParams();
}

void TestVWYN950::cleanup()
{
    ResetReportParams();
    SetSmtpTrustFile(QString());
    Stop();
}

void TestVWYN950::addItems(int count)
{
    for (int i = 1; i <= count; ++i) {
        QVERIFY(m_env->exec(QString("INSERT INTO RepItems (Code, Name, Qty) VALUES ('I%1', "
                                    "'Item number %2', %3)")
                                .arg(i, 3, 10, QChar('0')).arg(i).arg(i % 7)));
    }
}

void TestVWYN950::addReport(const QString &name, const QByteArray &templ, const QString &sql01,
                            const QString &templateFile, const QString &sql02,
                            const QString &orderBy01, const QString &groupBy01)
{
    QVERIFY2(cData.CorvaneCommon.exec(
                 "INSERT INTO vcSysReports (Suite, RepName, Description, Template, "
                 "ReportTemplate, SQL01, SQL02, OrderBy01, GroupBy01) "
                 "VALUES ('CORVANE', ?, ?, ?, ?, ?, ?, ?, ?)",
                 {name, QString("Description of " + name), templateFile, templ, sql01, sql02,
                  orderBy01, groupBy01}),
             qPrintable(cData.CorvaneCommon.lastError()));
}

std::unique_ptr<TfrmVWYN950> TestVWYN950::openViewer(const QString &name,
                                                    const QString &outputType)
{
    auto viewer = std::make_unique<TfrmVWYN950>();
    viewer->xRepName = name;
    viewer->xModCode = QStringLiteral("WYN");
    viewer->xOutPutType = outputType;
    viewer->xGridOutPut = QStringLiteral("N");
    viewer->resize(900, 600);
    viewer->show();
    return viewer;
}

bool TestVWYN950::connectCompany()
{
    return m_env->createDatabase("CORVANEHQ", crv::sql::SchemaKind::Company)
           && m_env->connectCompany("CORVANEHQ");
}

void TestVWYN950::resetReportParams()
{
    gRepDocNo = "D1";
    gRepAccount = "A1";
    gRepOutputType = "P";
    gRepGridOutput = "Y";
    gRepMailMsgText = "m";
    gRepUseCDS[3] = true;
    gRepWhere[2] = " WHERE 1 = 1";
    gRepOrderBy[5] = "Code";
    gReportCriteria.append(TReportCriterion{"Branch", "01"});
    ResetReportParams();
    QCOMPARE(gRepDocNo, QString());
    QCOMPARE(gRepAccount, QString());
    QCOMPARE(gRepOutputType, QString("N"));
    QCOMPARE(gRepGridOutput, QString("N"));
    QCOMPARE(gRepMailMsgText, QString());
    QCOMPARE(gRepUseCDS[3], false);
    QCOMPARE(gRepWhere[2], QString());
    QCOMPARE(gRepOrderBy[5], QString());
    QVERIFY(gReportCriteria.isEmpty());
}

void TestVWYN950::tempTableRewrite_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("run");
    QTest::newRow("one #") << "SELECT * FROM #tmp" << "SELECT * FROM ##tmp";
    QTest::newRow("## stays") << "SELECT * FROM ##tmp" << "SELECT * FROM ##tmp";
    QTest::newRow("literal") << "SELECT '#1' AS A FROM #t" << "SELECT '#1' AS A FROM ##t";
    QTest::newRow("N literal") << "SELECT N'#a', x FROM ##t" << "SELECT N'#a', x FROM ##t";
    QTest::newRow("quoted name") << "SELECT [#x] FROM #t" << "SELECT [#x] FROM ##t";
    QTest::newRow("line comment") << "SELECT a -- #y\nFROM #t" << "SELECT a -- #y\nFROM ##t";
    QTest::newRow("block comment") << "SELECT /* #c */ a FROM #t"
                                   << "SELECT /* #c */ a FROM ##t";
    QTest::newRow("join of two") << "SELECT * FROM #a JOIN ##b ON #a.k = ##b.k"
                                 << "SELECT * FROM ##a JOIN ##b ON ##a.k = ##b.k";
    QTest::newRow("layout kept") << "SELECT  a,\r\n\tb  FROM t" << "SELECT  a,\r\n\tb  FROM t";
}

void TestVWYN950::tempTableRewrite()
{
    QFETCH(QString, stored);
    QFETCH(QString, run);
    QCOMPARE(TfrmVWYN950::RewriteTempTables(stored), run);
}

void TestVWYN950::runStatementsAreBuiltAndRun()
{
    addItems(10);
    // A temporary table of the common connection, named with one "#" in the definition.
    QVERIFY2(cData.CorvaneCommon.exec("CREATE TABLE ##RepTmp (Code nvarchar(10), Note "
                                      "nvarchar(20))"),
             qPrintable(cData.CorvaneCommon.lastError()));
    QVERIFY(cData.CorvaneCommon.exec("INSERT INTO ##RepTmp (Code, Note) VALUES ('T1', '#1')"));
    addReport(kRep, listTemplate(),
              "SELECT Qty, COUNT(*) AS N, MAX(Code) AS Code, 'x' AS Name FROM RepItems "
              "WHERE Name <> '#1'",
              QString(), "SELECT Code, Note FROM #RepTmp", "Qty DESC", "Qty");
    TfrmVWYN950 viewer;
    viewer.xRepName = kRep;
    viewer.xWhere[1] = " AND Qty > 0";
    QVERIFY(viewer.Read_Common_Report());
    QCOMPARE(gReportCode, kRep);
    QCOMPARE(gReportName, QString("Description of " + kRep));
    QVERIFY(viewer.BuildSQL());
    QCOMPARE(viewer.sRunSQL[1],
             QString("SELECT Qty, COUNT(*) AS N, MAX(Code) AS Code, 'x' AS Name FROM RepItems "
                     "WHERE Name <> '#1' AND Qty > 0 GROUP BY Qty ORDER BY Qty DESC"));
    QCOMPARE(viewer.sRunSQL[2], QString("SELECT Code, Note FROM ##RepTmp"));
    QCOMPARE(viewer.sRunSQL[3], QString());
    const QList<crv::report::DataTable> tables = viewer.DataTables();
    QCOMPARE(tables.size(), 5);
    QCOMPARE(tables.at(0).name, QString("SQL01"));
    QCOMPARE(tables.at(0).rows.size(), 6);  // Qty 1 to 6
    QCOMPARE(tables.at(0).rows.first().first().toInt(), 6);
    QCOMPARE(tables.at(1).rows.size(), 1);
    QCOMPARE(tables.at(1).rows.first().at(1).toString(), QString("#1"));

    // The caller's order list replaces the definition's.
    TfrmVWYN950 again;
    again.xRepName = kRep;
    again.xOrderBy[1] = "Qty";
    QVERIFY(again.Read_Common_Report());
    QVERIFY(again.BuildSQL());
    QVERIFY(again.sRunSQL[1].endsWith(" GROUP BY Qty ORDER BY Qty"));
    QCOMPARE(again.DataTables().at(0).rows.first().first().toInt(), 0);
}

void TestVWYN950::definitionFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing row") << "NOSUCH" << "TfrmCMN006" << "memMessage"
                                 << "\nReport NOT FOUND on Common DB: NOSUCH";
    QTest::newRow("blank template") << "BLANK" << "TfrmCMN006" << "memMessage"
                                    << "\nCommon Report Template is BLANK: BLANK";
    QTest::newRow("null template") << "NULLT" << "TfrmCMN006" << "memMessage"
                                   << "\nCommon Report Template is BLANK: NULLT";
    QTest::newRow("no SQL01") << "NOSQL" << "TfrmCMN001" << "lblErrorNo" << "VWYN950-01";
    QTest::newRow("failing SQL01") << "BADSQL" << "TfrmCMN001" << "lblErrorNo" << "999999";
    QTest::newRow("foreign template") << "RTM" << "TfrmCMN006" << "memMessage"
                                      << "\nUnsupported report template";
    QTest::newRow("template file missing") << "NOFILE" << "TfrmCMN001" << "edMessage"
                                           << "\nReport Template File NOT FOUND: "
                                              "C:\\Corvane\\Reports\\none.xml";
}

void TestVWYN950::definitionFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    QFETCH(QString, text);
    addReport("BLANK", QByteArray(""), "SELECT 1 AS A");
    addReport("NOSQL", listTemplate(), "  ");
    addReport("BADSQL", listTemplate(), "SELECT * FROM NoSuchTable");
    QByteArray rtm("TPF0\x0bTppReport\x08ppReport1\x00", 24);
    rtm += QByteArray(200, '\x01');
    addReport("RTM", rtm, "SELECT 1 AS A");
    addReport("NOFILE", "short", "SELECT 1 AS A", "C:\\Corvane\\Reports\\none.xml");
    QVERIFY(cData.CorvaneCommon.exec("INSERT INTO vcSysReports (Suite, RepName, SQL01) VALUES "
                                     "('CORVANE', 'NULLT', 'SELECT 1 AS A')"));
    ModalResponder modal;
    modal.expect(dialog).click("Close");
    auto viewer = openViewer(name);
    QTRY_VERIFY(!viewer->isVisible());
    QCOMPARE(viewer->result(), int(QDialog::Rejected));
    QCOMPARE(modal.shown().size(), 1);
    QVERIFY2(modal.shown().first().field(field).startsWith(text),
             qPrintable(modal.shown().first().field(field)));
}

void TestVWYN950::definitionReadError()
{
    QVERIFY(m_env->exec("DROP TABLE vcSysReports"));
    ModalResponder modal;
    modal.expect("TfrmCMN001").click("Close");
    auto viewer = openViewer();
    QVERIFY(!viewer->isVisible());
    QCOMPARE(modal.shown().size(), 1);
    const crv::test::ShownDialog &error = modal.shown().at(0);
    QCOMPARE(error.field("lblErrorNo"), QString("VWYN950-03"));
    QCOMPARE(error.field("lblRoutine"), QString("Read_Common_Report"));
    QVERIFY(error.field("edMessage").startsWith("\nSQL Error on Table: SysReports\n"));
}

void TestVWYN950::templateObjectOrFile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("title");
    QTest::newRow("50 bytes: the file") << 50 << "From the file";
    QTest::newRow("51 bytes: the object") << 51 << "Stored";
}

void TestVWYN950::templateObjectOrFile()
{
    QFETCH(int, size);
    QFETCH(QString, title);
    addItems(3);
    const QString file = gExePath + "stock.xml";
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(listTemplate("From the file"));
    f.close();
    const QByteArray stored = sizedTemplate("Stored", size);
    QCOMPARE(stored.size(), size);
    addReport(kRep, stored, "SELECT * FROM RepItems", file);
    ModalResponder modal;
    auto viewer = openViewer();
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->Document().title, title);
}

void TestVWYN950::windowsStyleTemplateName()
{
    addItems(2);
    // Written by the suite as a Windows path; on disk in another case below the drive root.
    QVERIFY(QDir().mkpath(m_env->driveRoot() + "/corvane/reports"));
    QFile f(m_env->driveRoot() + "/corvane/reports/Stock.xml");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(listTemplate("Found ignoring case"));
    f.close();
    addReport(kRep, QByteArray(), "SELECT * FROM RepItems", "C:\\Corvane\\Reports\\STOCK.XML");
    // A NULL object is blank: the row needs a few bytes to reach the file.
    QVERIFY(cData.CorvaneCommon.exec("UPDATE vcSysReports SET ReportTemplate = ? WHERE RepName "
                                     "= ?", {QByteArray("x"), kRep}));
    ModalResponder modal;
    auto viewer = openViewer();
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->Document().title, QString("Found ignoring case"));
    QCOMPARE(LocateSuiteFile("\\corvane\\REPORTS\\stock.XML"),
             QDir::cleanPath(m_env->driveRoot() + "/corvane/reports/Stock.xml"));
}

void TestVWYN950::callerDatasetsRunNoDefinitionStatement()
{
    addItems(4);
    // SQL01 blank and SQL02 failing: neither may run when the caller brings dataset 1.
    addReport(kRep, listTemplate(), "", QString(), "SELECT * FROM NoSuchTable");
    // The caller's rows live on its own connection, as the release-notes report's temporary
    // table on the cloud control database does.
    QVERIFY(m_env->createDatabase("CorvaneControl", crv::sql::SchemaKind::CloudControl));
    QVERIFY(m_env->connectRemote("CorvaneControl"));
    QVERIFY(gData.RemoteDB.exec("CREATE TABLE ##tmp_VWYN290_ (Code nvarchar(10), Name "
                                "nvarchar(60), Qty int)"));
    for (int q = 1; q <= 4; ++q) {
        const QString code = QString("I%1").arg(q, 3, 10, QChar('0'));
        QVERIFY(gData.RemoteDB.exec("INSERT INTO ##tmp_VWYN290_ (Code, Name, Qty) VALUES (?, "
                                    "'Item number', ?)", {code, q}));
    }
    gData.cds01.close();
    gData.cds01.setConnection(&gData.RemoteDB);
    gData.cds01.setSql("SELECT Code, Name, Qty FROM ##tmp_VWYN290_ WITH (NOLOCK) WHERE Qty >= 2");
    ResetReportParams();
    gRepUseCDS[1] = true;
    ModalResponder modal;
    modal.expect("TfrmVWYN950").then([](QDialog *d) {
        auto *v = qobject_cast<TfrmVWYN950 *>(d);
        QVERIFY(v);
        QVERIFY(v->xUseCDS[1]);
        QCOMPARE(v->ds[1], &gData.cds01);
        for (int n = 1; n <= 5; ++n)
            QCOMPARE(v->sRunSQL[n], QString());
        QCOMPARE(v->DataTables().at(0).rows.size(), 3);
        QVERIFY(v->Document().pageText(0).contains("I002"));
        d->reject();
    });
    ShowReport("WYN", kRep);
    QCOMPARE(modal.shown().size(), 1);
    gData.cds01.close();
    gData.cds01.setConnection(nullptr);
}

void TestVWYN950::showReportRunsModallyAndMaximised()
{
    addItems(3);
    addReport(kRep, listTemplate(), "SELECT * FROM RepItems");
    ResetReportParams();
    gRepGridOutput = "  ";
    gRepAccount = "ACC1";
    gRepDocNo = "INV9";
    gRepMailMsgText = "Body";
    gRepWhere[1] = " WHERE Qty = 2";
    ModalResponder modal;
    modal.expect("TfrmVWYN950").then([](QDialog *d) {
        auto *v = qobject_cast<TfrmVWYN950 *>(d);
        QVERIFY(v);
        QCOMPARE(v->windowTitle(), QString("Corvane Setup : Report Viewer"));
        QVERIFY(v->windowState() & Qt::WindowMaximized);
        QCOMPARE(v->xModCode, QString("WYN"));
        QCOMPARE(v->xGridOutPut, QString("N"));
        QCOMPARE(v->xAccount, QString("ACC1"));
        QCOMPARE(v->xDocNo, QString("INV9"));
        QCOMPARE(v->xMailMsgText, QString("Body"));
        QCOMPARE(v->DataTables().at(0).rows.size(), 1);
        QCOMPARE(v->edPageNo->text(), QString("1"));
        QCOMPARE(v->edPageSize->text(), QString("100"));
        QCOMPARE(v->btnPrint->toolTip(), QString("Print Report [Ctrl+P]"));
        QCOMPARE(v->btnEMail->toolTip(), QString("Email as PDF using Microsoft OutLook"));
        QTest::keyClick(v, Qt::Key_Escape);
    });
    ShowReport("WYN", kRep);
    QCOMPARE(modal.shown().size(), 1);
    QCOMPARE(gRepGridOutput, QString("N"));
}

void TestVWYN950::pageKeysAndButtons()
{
    addItems(120);
    addReport(kRep, listTemplate(), "SELECT * FROM RepItems", QString(), QString(), "Code");
    ModalResponder modal;
    auto viewer = openViewer();
    crv::report::ReportPreview *p = viewer->ppViewer;
    QVERIFY(p->pageCount() >= 3);
    const int last = p->pageCount();
    QTest::keyClick(p, Qt::Key_End);
    QCOMPARE(p->currentPage(), last);
    QCOMPARE(viewer->edPageNo->text(), QString::number(last));
    QTest::keyClick(p, Qt::Key_PageUp);
    QCOMPARE(p->currentPage(), last - 1);
    QCOMPARE(viewer->edPageNo->text(), QString::number(last - 1));
    QTest::keyClick(p, Qt::Key_Home);
    QCOMPARE(viewer->edPageNo->text(), QString("1"));
    QTest::keyClick(p, Qt::Key_PageDown);
    QCOMPARE(viewer->edPageNo->text(), QString("2"));
    viewer->btnLast->click();
    QCOMPARE(viewer->edPageNo->text(), QString::number(last));
    viewer->btnFirst->click();
    viewer->btnNext->click();
    QCOMPARE(viewer->edPageNo->text(), QString("2"));
    viewer->btnPrevious->click();
    QCOMPARE(viewer->edPageNo->text(), QString("1"));
    viewer->btnWholePage->click();
    QCOMPARE(viewer->edPageSize->text(), QString::number(p->zoomPercent()));
    viewer->btnFullView->click();
    QCOMPARE(viewer->edPageSize->text(), QString("100"));
    QCOMPARE(viewer->edPageSize->suffix(), QString(" %"));
    QVERIFY(viewer->edPageNo->isReadOnly());
    // The last page shows the summary.
    QVERIFY(p->document().pageText(last - 1).contains("Rows: 120"));
    QVERIFY(viewer->rQuery01.isActive());
    QTest::keyClick(p, Qt::Key_Escape);
    QVERIFY(!viewer->isVisible());
    QVERIFY(!viewer->rQuery01.isActive());
    QVERIFY(!viewer->qryCommonReport.isActive());
}

void TestVWYN950::zoomKeys_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("after");
    QTest::newRow("52 left") << 52 << int(Qt::Key_Left) << 50;
    QTest::newRow("51 left") << 51 << int(Qt::Key_Left) << 50;
    QTest::newRow("50 left") << 50 << int(Qt::Key_Left) << 50;
    QTest::newRow("100 left") << 100 << int(Qt::Key_Left) << 98;
    QTest::newRow("100 right") << 100 << int(Qt::Key_Right) << 102;
    QTest::newRow("299 right") << 299 << int(Qt::Key_Right) << 300;
    QTest::newRow("300 right") << 300 << int(Qt::Key_Right) << 300;
}

void TestVWYN950::zoomKeys()
{
    QFETCH(int, zoom);
    QFETCH(int, key);
    QFETCH(int, after);
    addItems(5);
    addReport(kRep, listTemplate(), "SELECT * FROM RepItems");
    ModalResponder modal;
    auto viewer = openViewer();
    viewer->ppViewer->setZoomPercent(zoom);
    QTest::keyClick(viewer->ppViewer, Qt::Key(key));
    QCOMPARE(viewer->ppViewer->zoomPercent(), after);
    QCOMPARE(viewer->edPageSize->text(), QString::number(after));
}

void TestVWYN950::upDownTurnPageOrScroll_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("turns");
    QTest::newRow("54 turns the page") << 54 << true;
    QTest::newRow("55 scrolls") << 55 << false;
}

void TestVWYN950::upDownTurnPageOrScroll()
{
    QFETCH(int, zoom);
    QFETCH(bool, turns);
    addItems(120);
    addReport(kRep, listTemplate(), "SELECT * FROM RepItems");
    ModalResponder modal;
    auto viewer = openViewer();
    viewer->resize(700, 300);
    QTest::qWait(20);
    crv::report::ReportPreview *p = viewer->ppViewer;
    p->setZoomPercent(zoom);
    QScrollBar *bar = p->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QTest::keyClick(p, Qt::Key_Down);
    if (turns) {
        QCOMPARE(p->currentPage(), 2);
        QCOMPARE(bar->value(), 0);
    } else {
        QCOMPARE(p->currentPage(), 1);
        QVERIFY(bar->value() > 0);
    }
    // The arrows never write the page number.
    QCOMPARE(viewer->edPageNo->text(), QString("1"));
    QTest::keyClick(p, Qt::Key_Up);
    QCOMPARE(p->currentPage(), 1);
    QCOMPARE(bar->value(), 0);
}

void TestVWYN950::ctrlPPrintsThenCloses_data()
{
    QTest::addColumn<bool>("printed");
    QTest::newRow("printed, then closed") << true;
    QTest::newRow("cancelled, stays open") << false;
}

void TestVWYN950::ctrlPPrintsThenCloses()
{
    QFETCH(bool, printed);
    addItems(3);
    addReport(kRep, listTemplate(), "SELECT * FROM RepItems");
    const QString out = m_env->root() + "/printed.pdf";
    ModalResponder modal;
    // The print dialog is answered with a file as the printer, or cancelled.
    modal.expect("PrintDialog").then([out, printed](QDialog *d) {
        auto *dialog = qobject_cast<QPrintDialog *>(d);
        QVERIFY(dialog);
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(out);
        dialog->done(printed ? QDialog::Accepted : QDialog::Rejected);
    });
    auto viewer = openViewer();
    QTest::keyClick(viewer->ppViewer, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(modal.shown("PrintDialog").size(), 1);
    if (!printed) {
        // Nothing printed: the viewer stays with its preview.
        QVERIFY(viewer->isVisible());
        QVERIFY(!QFileInfo::exists(out));
        QCOMPARE(viewer->ppViewer->currentPage(), 1);
        return;
    }
    QVERIFY(!viewer->isVisible());
    const QStringList pages = pdfPages(out);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().contains("Item number 2"));
}

void TestVWYN950::pdfCommandAndFolder()
{
    addItems(3);
    addReport(kRep, listTemplate(), "SELECT * FROM RepItems");
    crv::os::ShellRecorder shell;
    ModalResponder modal;
    auto viewer = openViewer();
    // Before any PDF the folder itself is opened.
    viewer->btnLocation->click();
    QCOMPARE(shell.calls().size(), 1);
    QCOMPARE(shell.calls().at(0).action, crv::os::ShellAction::OpenFolder);
    QCOMPARE(QDir(shell.calls().at(0).path).canonicalPath(),
             QDir(gExePath + "PDF").canonicalPath());

    viewer->btnPDF->click();
    QCOMPARE(shell.calls().size(), 2);
    QCOMPARE(shell.calls().at(1).action, crv::os::ShellAction::OpenFile);
    const QString pdf = viewer->sPDFLocation;
    QCOMPARE(shell.calls().at(1).path, pdf);
    QVERIFY(QFileInfo(pdf).fileName().startsWith(kRep + "-"));
    QCOMPARE(QFileInfo(pdf).dir().canonicalPath(), QDir(gExePath + "PDF").canonicalPath());
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().contains("I003"));
    QVERIFY(pages.first().contains("Item number 1"));

    viewer->btnLocation->click();
    QCOMPARE(shell.calls().size(), 3);
    QCOMPARE(shell.calls().at(2).action, crv::os::ShellAction::ShowInFolder);
    QCOMPARE(shell.calls().at(2).path, pdf);
}

void TestVWYN950::noProgramToOpenSaysWhereTheFileIs()
{
    // A desktop without a program for PDFs, spreadsheets or folders: the file is written, and
    // the user is told where it is and that it could not be opened, not left with nothing.
    addItems(3);
    addReport(kRep, listTemplate(), "SELECT Code, Name, Qty FROM RepItems");
    crv::os::ShellRecorder shell(false);
    ModalResponder modal;
    modal.expect("QMessageBox").accept().repeatedly();
    auto viewer = openViewer();
    const QString pdfFolder = QDir::toNativeSeparators(WorkingFolder("PDF"));
    const auto notOpened = [](const QString &what, const QString &file) {
        return what + " was written to " + QDir::toNativeSeparators(file)
               + ", but it could not be opened: no program on this computer opens it. Open it "
                 "from its folder with a program that reads it.";
    };

    viewer->btnLocation->click();
    QCOMPARE(modal.shown("QMessageBox").size(), 1);
    QCOMPARE(modal.shown("QMessageBox").at(0).message(),
             "The folder " + pdfFolder + " could not be opened: no file manager is set up on "
                                         "this computer.");

    viewer->btnPDF->click();
    const QString pdf = viewer->sPDFLocation;
    QVERIFY(QFileInfo(pdf).isFile());
    QCOMPARE(modal.shown("QMessageBox").size(), 2);
    QCOMPARE(modal.shown("QMessageBox").at(1).message(), notOpened("The PDF", pdf));

    viewer->btnLocation->click();
    QCOMPARE(modal.shown("QMessageBox").size(), 3);
    QCOMPARE(modal.shown("QMessageBox").at(2).message(),
             "The folder " + QDir::toNativeSeparators(QFileInfo(pdf).absolutePath())
                 + " could not be opened: no file manager is set up on this computer. The PDF "
                   "is " + QDir::toNativeSeparators(pdf) + ".");

    viewer->btnDataGrid->click();
    viewer->btnDataGrid->click();
    viewer->btnGridExcel1->click();
    QCOMPARE(shell.calls().size(), 4);
    const QString sheet = shell.calls().at(3).path;
    QVERIFY(QFileInfo(sheet).isFile());
    QCOMPARE(modal.shown("QMessageBox").size(), 4);
    QCOMPARE(modal.shown("QMessageBox").at(3).message(), notOpened("The spreadsheet", sheet));
    for (const crv::test::ShownDialog &d : modal.shown("QMessageBox"))
        QCOMPARE(d.title, QString("CORVANE : Software Setup Module"));
}

void TestVWYN950::outputTypeNames_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("repName");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("docNo");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("V by account") << "v" << kRep << " ACC1 " << "INV9" << "ACC1-INV9-";
    QTest::newRow("V hostile") << "V" << kRep << "../../etc" << "a/b\\c" << "____etc-a_b_c-";
    QTest::newRow("other by name") << "N" << "../Up/" << "x" << "y" << "__Up_-";
    QTest::newRow("P named") << "P" << kRep << "" << "" << kRep + "-";
}

void TestVWYN950::outputTypeNames()
{
    QFETCH(QString, type);
    QFETCH(QString, repName);
    QFETCH(QString, account);
    QFETCH(QString, docNo);
    QFETCH(QString, prefix);
    addItems(2);
    addReport(repName, listTemplate(), "SELECT * FROM RepItems");
    crv::os::ShellRecorder shell;
    ModalResponder modal;
    auto viewer = std::make_unique<TfrmVWYN950>();
    viewer->xRepName = repName;
    viewer->xOutPutType = type;
    viewer->xAccount = account;
    viewer->xDocNo = docNo;
    viewer->show();
    QVERIFY(viewer->isVisible());
    if (type != "P") {
        viewer->btnPDF->click();
    } else {
        // Written at once, not opened, the viewer stays.
        QCOMPARE(shell.calls().size(), 0);
        QCOMPARE(viewer->ppViewer->pageCount(), 0);
    }
    const QString pdf = viewer->sPDFLocation;
    QVERIFY(!pdf.isEmpty());
    QVERIFY2(QFileInfo(pdf).fileName().startsWith(prefix), qPrintable(pdf));
    QVERIFY(pdf.endsWith(".PDF"));
    QCOMPARE(QFileInfo(pdf).dir().canonicalPath(), QDir(gExePath + "PDF").canonicalPath());
    QVERIFY(QFileInfo::exists(pdf));
    QVERIFY(pdfPages(pdf).value(0).contains("Item number 2"));
    if (type.toUpper() == "V") {
        QVERIFY(QRegularExpression("-\\d{8}\\.PDF$").match(pdf).hasMatch());
    }
}

void TestVWYN950::dataGridAlternates()
{
    addItems(4);
    addReport(kRep, listTemplate(), "SELECT Code, Name, Qty FROM RepItems", QString(),
              "SELECT Code FROM RepItems WHERE Qty = 1");
    ModalResponder modal;
    auto viewer = openViewer();
    QVERIFY(viewer->PreviewTabShown());
    QVERIFY(!viewer->DataGridShowing());
    // First use: the tabs go, the preview stays.
    QTest::keyClick(viewer->ppViewer, Qt::Key_G, Qt::ControlModifier);
    QVERIFY(!viewer->PreviewTabShown());
    QVERIFY(!viewer->DataGridShowing());
    QCOMPARE(viewer->Grid(1)->dataRowCount(), 0);
    // Next use: tabs and grid, every dataset loaded with generated columns.
    QTest::keyClick(viewer->ppViewer, Qt::Key_G, Qt::ControlModifier);
    QVERIFY(viewer->PreviewTabShown());
    QVERIFY(viewer->DataGridShowing());
    QCOMPARE(viewer->ActiveDataset(), 1);
    QCOMPARE(viewer->Grid(1)->dataRowCount(), 4);
    QCOMPARE(viewer->Grid(1)->columnStates().size(), 3);
    QCOMPARE(viewer->Grid(2)->dataRowCount(), 1);
    QCOMPARE(viewer->Grid(3)->dataRowCount(), 0);
    QCOMPARE(viewer->pgcDatasets->tabText(4), QString("Dataset 05"));
    QVERIFY(!viewer->Grid(1)->isGroupByBoxVisible());
    QCOMPARE(viewer->StatusText(), QString("Corvane Setup : Report Viewer"));
    // On the grid page the arrow keys belong to the grid.
    const int zoom = viewer->ppViewer->zoomPercent();
    QTest::keyClick(viewer->Grid(1)->view(), Qt::Key_Left);
    QCOMPARE(viewer->ppViewer->zoomPercent(), zoom);
    viewer->btnGridGroupBox1->click();
    QVERIFY(viewer->Grid(1)->isGroupByBoxVisible());
    viewer->btnGridColSort1->click();
    QVERIFY(viewer->Grid(1)->isColumnFiltering());
    // And back.
    QTest::keyClick(viewer->Grid(1)->view(), Qt::Key_G, Qt::ControlModifier);
    QVERIFY(!viewer->PreviewTabShown());
    QVERIFY(!viewer->DataGridShowing());

    // With grid output "Y" the grid comes without the preview tab.
    viewer->xGridOutPut = "y ";
    viewer->btnDataGrid->click();
    QVERIFY(viewer->DataGridShowing());
    QVERIFY(!viewer->pgcViewer->isTabVisible(0));
    QVERIFY(viewer->pgcViewer->isTabVisible(1));
}

void TestVWYN950::gridLayoutsSavedRestoredDeleted()
{
    QVERIFY(connectCompany());
    addItems(3);
    addReport(kRep, listTemplate(), "SELECT Code, Name, Qty FROM RepItems");
    const QString countRows = "SELECT COUNT(*) FROM SysSaveGrids WHERE CO = 'HQ' AND UserCode "
                              "= 'ADMIN' AND ScreenID = 'VWYN950A'";
    {
        ModalResponder modal;
        // Hide "Name" and move "Qty" first, then save.
        modal.expect("TfrmCMN005").then([](QDialog *d) {
            auto *dialog = qobject_cast<TfrmCMN005 *>(d);
            dialog->clGridColumns->item(1)->setCheckState(Qt::Unchecked);
            dialog->clGridColumns->setCurrentRow(2);
            QTest::keyClick(dialog, Qt::Key_Up, Qt::ControlModifier);
            QTest::keyClick(dialog, Qt::Key_Up, Qt::ControlModifier);
            QTest::keyClick(dialog, Qt::Key_F10);
        });
        auto viewer = openViewer();
        viewer->btnDataGrid->click();
        viewer->btnDataGrid->click();
        viewer->btnGridCustom1->click();
        QCOMPARE(m_env->scalar(countRows, &gData.Corvane).toInt(), 1);
        // Saved again: still one row.
        modal.expect("TfrmCMN005").click("dxSave");
        viewer->btnGridCustom1->click();
        QCOMPARE(m_env->scalar(countRows, &gData.Corvane).toInt(), 1);
    }
    {
        ModalResponder modal;
        auto viewer = openViewer();
        viewer->btnDataGrid->click();
        viewer->btnDataGrid->click();
        const QList<crv::ui::GridColumnState> states = viewer->Grid(1)->columnStates();
        QCOMPARE(states.size(), 3);
        QCOMPARE(states.at(0).field, QString("Qty"));
        for (const auto &s : states)
            QCOMPARE(s.visible, s.field != "Name");
        // Other grids kept their generated columns.
        QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM SysSaveGrids", &gData.Corvane).toInt(), 1);

        // Restore Defaults deletes the row, and it alone: the same grid's layout of another
        // user or company, and another grid's, stay. The open grid keeps its layout.
        const QString others = "SELECT CO, UserCode, ScreenID, GridSettings FROM SysSaveGrids"
                               " WHERE NOT (CO = 'HQ' AND UserCode = 'ADMIN' AND ScreenID ="
                               " 'VWYN950A') ORDER BY CO, UserCode, ScreenID";
        for (const char *row : {"'HQ', 'OTHER', 'VWYN950A'", "'BR', 'ADMIN', 'VWYN950A'",
                                "'HQ', 'ADMIN', 'VWYN950B'"}) {
            QVERIFY(m_env->exec(QString("INSERT INTO SysSaveGrids (CO, UserCode, ScreenID,"
                                        " GridSettings) VALUES (%1, 'kept')").arg(row),
                                &gData.Corvane));
        }
        const auto kept = crv::test::SelectedRows(&gData.Corvane, others);
        QCOMPARE(kept.size(), 3);
        modal.expect("TfrmCMN005").key(Qt::Key_F9);
        viewer->btnGridCustom1->click();
        QCOMPARE(m_env->scalar(countRows, &gData.Corvane).toInt(), 0);
        QCOMPARE(crv::test::SelectedRows(&gData.Corvane, others), kept);
        QCOMPARE(viewer->Grid(1)->columnStates().at(0).field, QString("Qty"));
        // The next load shows the generated columns.
        viewer->btnDataGrid->click();
        viewer->btnDataGrid->click();
        const QList<crv::ui::GridColumnState> fresh = viewer->Grid(1)->columnStates();
        QCOMPARE(fresh.at(0).field, QString("Code"));
        for (const auto &s : fresh)
            QVERIFY(s.visible);
    }
}

void TestVWYN950::foreignLayoutIsIgnored()
{
    QVERIFY(connectCompany());
    addItems(2);
    addReport(kRep, listTemplate(), "SELECT Code, Name, Qty FROM RepItems");
    QVERIFY(m_env->exec("INSERT INTO SysSaveGrids (CO, UserCode, ScreenID, GridSettings) VALUES "
                        "('HQ', 'ADMIN', 'VWYN950A', '<?xml version=\"1.0\"?><Grid><View "
                        "Name=\"cxGrid1DBTableView1\"/></Grid>')",
                        &gData.Corvane));
    ModalResponder modal;
    auto viewer = openViewer();
    viewer->btnDataGrid->click();
    viewer->btnDataGrid->click();
    const QList<crv::ui::GridColumnState> states = viewer->Grid(1)->columnStates();
    QCOMPARE(states.size(), 3);
    for (const auto &s : states)
        QVERIFY(s.visible);
    QCOMPARE(modal.shown().size(), 0);
}

void TestVWYN950::layoutWithoutCompanyDatabase()
{
    gData.Disconnect_CRV();
    addItems(2);
    addReport(kRep, listTemplate(), "SELECT Code, Name, Qty FROM RepItems");
    ModalResponder modal;
    // Nothing can be kept: the dialog offers to apply, not to save or restore.
    QString saveCaption;
    bool restoreOffered = true;
    modal.expect("TfrmCMN005").then([&](QDialog *d) {
        auto *dialog = qobject_cast<TfrmCMN005 *>(d);
        saveCaption = dialog->dxNavBar1->item("dxSave")->text();
        restoreOffered = dialog->dxNavBar1->item("dxRestore")->isVisibleTo(dialog);
        QTest::keyClick(dialog, Qt::Key_F9);
        QVERIFY(dialog->isVisible());
        dialog->clGridColumns->item(1)->setCheckState(Qt::Unchecked);
        QTest::keyClick(dialog, Qt::Key_F10);
    });
    auto viewer = openViewer();
    viewer->btnDataGrid->click();
    viewer->btnDataGrid->click();
    QCOMPARE(viewer->Grid(1)->dataRowCount(), 2);  // no stored layout, no error
    viewer->btnGridCustom1->click();
    QCOMPARE(modal.shown("TfrmCMN005").size(), 1);
    QCOMPARE(saveCaption, QString("Apply Settings"));
    QVERIFY(!restoreOffered);
    QVERIFY(modal.shown("TfrmCMN001").isEmpty());
    // Applied to the open grid.
    for (const crv::ui::GridColumnState &s : viewer->Grid(1)->columnStates())
        QCOMPARE(s.visible, s.field != "Name");
    QVERIFY(viewer->isVisible());
}

void TestVWYN950::restoreFailureIsShownOnce()
{
    QVERIFY(connectCompany());
    QVERIFY(m_env->exec("DROP TABLE SysSaveGrids", &gData.Corvane));
    addItems(2);
    addReport(kRep, listTemplate(), "SELECT Code, Name, Qty FROM RepItems");
    ModalResponder modal;
    modal.expect("TfrmCMN001").click("Close");
    auto viewer = openViewer();
    viewer->btnDataGrid->click();
    viewer->btnDataGrid->click();
    QCOMPARE(modal.shown().size(), 1);
    const QString message = modal.shown().at(0).field("edMessage");
    QVERIFY2(message.startsWith("\nVWYN950.sgrd_RestoreGrids - Failed to restore grid layout "
                                "for \"VWYN950A\". Reason: "),
             qPrintable(message));
    QCOMPARE(modal.shown().at(0).field("lblRoutine"), QString("sgrd_RestoreGrids"));
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->Grid(1)->dataRowCount(), 2);
}

void TestVWYN950::directPrintFailureIsShown()
{
    addItems(2);
    addReport(kRep, listTemplate(), "SELECT * FROM RepItems");
    gPrinterName = "No Such Printer";
    ModalResponder modal;
    modal.expect("TfrmCMN001").click("Close");
    auto viewer = openViewer(kRep, "d");
    gPrinterName.clear();
    QCOMPARE(modal.shown().size(), 1);
    QCOMPARE(modal.shown().at(0).field("lblErrorNo"), QString("999-99"));
    QCOMPARE(modal.shown().at(0).field("edMessage"),
             QString("\nPrinting failed: Printer not found: No Such Printer"));
    QCOMPARE(modal.shown().at(0).field("lblPrgName"), QString("VWYN950"));
    QVERIFY(viewer->isVisible());
}

void TestVWYN950::spreadsheetExport()
{
    addItems(3);
    const QString name = "../Sales/Q1";
    addReport(name, listTemplate(), "SELECT Code, Name, Qty FROM RepItems", QString(),
              QString(), "Code");
    // Start-up made the working folder in upper case; no second "Temp" may appear.
    QVERIFY(QFileInfo(gExePath + "TEMP").isDir());
    crv::os::ShellRecorder shell;
    ModalResponder modal;
    auto viewer = openViewer(name);
    viewer->btnDataGrid->click();
    viewer->btnDataGrid->click();
    viewer->btnGridExcel1->click();
    QCOMPARE(shell.calls().size(), 1);
    QCOMPARE(shell.calls().at(0).action, crv::os::ShellAction::OpenFile);
    const QString file = shell.calls().at(0).path;
    QCOMPARE(QFileInfo(file).dir().canonicalPath(), QDir(gExePath + "TEMP").canonicalPath());
    QVERIFY2(QFileInfo(file).fileName().startsWith("__Sales_Q1-"), qPrintable(file));
    QVERIFY(file.endsWith(".xlsx"));
    QVERIFY(!QFileInfo::exists(gExePath + "Temp"));
    QString skip;
    const QStringList rows = xlsxRows(file, &skip);
    if (rows.isEmpty())
        QSKIP(qPrintable("python3-openpyxl cannot read the file: " + skip));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(1), QString("I001\tItem number 1\t1"));
    QCOMPARE(rows.at(3), QString("I003\tItem number 3\t3"));
}

void TestVWYN950::htmlMail()
{
    SmtpTestServer server;
    QString skip;
    if (!server.start({true, "notes@corvane.test", "pw-Notes1"}, &skip))
        QSKIP(qPrintable(skip));
    SetSmtpTrustFile(server.caFile());
    gSettings.mailHost = "127.0.0.1";
    gSettings.mailPort = server.port();
    gSettings.mailUser = "notes@corvane.test";
    gSettings.mailPassword = "pw-Notes1";
    gSettings.mailFromAddress = "notes@corvane.test";
    gSettings.mailTls = TMailTls::StartTls;
    gSettings.mailRecipient = "Dev <dev@corvane.test>";
    addItems(3);
    addReport(kRep, listTemplate(), "SELECT * FROM RepItems");
    ModalResponder modal;
    modal.expect("QMessageBox").accept();
    auto viewer = openViewer();
    viewer->chkHTML->setChecked(true);
    viewer->btnEMail->click();
    QCOMPARE(modal.shown().size(), 1);
    QCOMPARE(modal.shown().at(0).field("text"), QString("Email sent successfully!"));
    const QString file = gExePath + "PDF/CorvaneRelease.HTML";
    QVERIFY(QFileInfo::exists(file));
    const QJsonObject envelope = server.envelope(1);
    QCOMPARE(envelope.value("rcpt_tos").toVariant().toStringList(),
             QStringList({"dev@corvane.test"}));
    const QByteArray eml = server.message(1);
    QVERIFY(eml.contains("Subject: Corvane Release Notes\r\n"));
    QVERIFY(eml.contains("filename=\"CorvaneRelease.HTML\""));
    QVERIFY(eml.contains("<p>Release notes attached.</p>"));
    QVERIFY(eml.contains("Content-Type: text/html"));
}

void TestVWYN950::htmlMailFailureIsShown_data()
{
    QTest::addColumn<QString>("host");
    // The whole text, or its start ending in "..."; the settings file is the test's own.
    QTest::addColumn<QString>("shown");
    QTest::newRow("server down") << "127.0.0.1" << "Failed to send email: Indy SMTP Error: ...";
    QTest::newRow("no mail server set up")
        << "" << "Failed to send email: No mail server is set up: enter its host name as Host in "
                 "the [Mail] section of <settings file>";
}

void TestVWYN950::htmlMailFailureIsShown()
{
    QFETCH(QString, host);
    QFETCH(QString, shown);
    shown.replace("<settings file>", TSettings::DefaultPath());
    gSettings.mailHost = host;
    gSettings.mailPort = 9;  // nothing listens
    gSettings.mailUser = "notes@corvane.test";
    gSettings.mailPassword = "pw-Secret9";
    gSettings.mailFromAddress = "notes@corvane.test";
    gSettings.mailTls = TMailTls::StartTls;
    gSettings.mailRecipient = "dev@corvane.test";
    addItems(1);
    addReport(kRep, listTemplate(), "SELECT * FROM RepItems");
    ModalResponder modal;
    modal.expect("QMessageBox").accept();
    auto viewer = openViewer();
    viewer->chkHTML->setChecked(true);
    viewer->btnEMail->click();
    QCOMPARE(modal.shown().size(), 1);
    const QString text = modal.shown().at(0).field("text");
    if (shown.endsWith("..."))
        QVERIFY2(text.startsWith(shown.chopped(3)), qPrintable(text));
    else
        QCOMPARE(text, shown);
    QVERIFY(!text.contains("pw-Secret9"));
    QVERIFY(viewer->isVisible());
}

void TestVWYN950::pdfMailOpensTheSendForm()
{
    gSettings.mailFromAddress = "notes@corvane.test";
    addItems(2);
    addReport(kRep, listTemplate(), "SELECT * FROM RepItems");
    ModalResponder modal;
    modal.expect("TfrmVWYN950A").then([](QDialog *d) {
        auto *form = qobject_cast<TfrmVWYN950A *>(d);
        QVERIFY(form);
        QCOMPARE(form->memMailBody->toPlainText(), QString("Versions : 1.02.03   "));
        QCOMPARE(form->edAttachment->text(), gExePath + "PDF/CorvaneRelease.PDF");
        QCOMPARE(form->edFromAddress->text(), QString("notes@corvane.test"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    auto viewer = openViewer();
    viewer->xMailMsgText = "Versions : 1.02.03   ";
    viewer->btnEMail->click();
    QCOMPARE(modal.shown().size(), 1);
    QVERIFY(pdfPages(gExePath + "PDF/CorvaneRelease.PDF").value(0).contains("I002"));
}

void TestVWYN950::screenshots()
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    addItems(60);
    addReport(kRep, listTemplate(), "SELECT * FROM RepItems");
    ModalResponder modal;
    auto viewer = openViewer();
    viewer->resize(1200, 760);
    QTest::qWait(100);
    QVERIFY(SaveScreenshot(viewer.get(), dir, "VWYN950-preview.png"));
    viewer->btnDataGrid->click();
    viewer->btnDataGrid->click();
    QTest::qWait(100);
    QVERIFY(SaveScreenshot(viewer.get(), dir, "VWYN950-grid.png"));
}

QTEST_MAIN(TestVWYN950)
#include "tst_vwyn950.moc"
