// The release-notes reports run from the "Release Notes Report" form over task lines whose
// values are as long as their columns in the cloud control database: the lines reach the
// report whole (read back from the PDF, with where each text is drawn), and a line longer than
// the report's table takes is named instead of failing the whole copy.

#include "support/AppDriver.h"
#include "support/EmbeddedServer.h"
#include "support/ModalResponder.h"
#include "support/PrintedPdf.h"
#include "support/ScreenTest.h"

#include "app/ScreenRegistry.h"
#include "core/CloudControl.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/report/ReportRender.h"
#include "platform/ui/DataGrid.h"
#include "reporting/ReportFunctions.h"
#include "reporting/vwyn290.h"
#include "reporting/vwyn290d.h"
#include "reporting/vwyn920.h"
#include "reporting/vwyn950.h"

#include <QDialog>
#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using crv::test::ModalResponder;

namespace {

// As wide as vcSysUpgradeDet.ModCode, TaskID, TaskType and CustName allow.
const QString kModule = QStringLiteral("WAREHOUSE1");
const QString kTask = QStringLiteral("CRV-WYN-2026-0001234");
const QString kType = QStringLiteral("Enhancement Requests");
const QString kCustomer = QStringLiteral("Acme Stores ") + QString(88, u'X');

} // namespace

class TestWYN290PrintLines : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterAllScreens();
        RegisterReportFunctions();
    }
    void init();
    void cleanup();
    void linesAsWideAsTheirColumnsPrint_data();
    void linesAsWideAsTheirColumnsPrint();
    void aLineTooLongForTheReportIsNamed();

private:
    void cloudExec(const QString &sql) const
    {
        QVERIFY2(m_env->exec(sql, m_cloud.get()), qPrintable(sql));
    }
    void addLine(const QString &module, const QString &task, const QString &type,
                 const QString &customer)
    {
        cloudExec(QString("INSERT INTO vcSysUpgradeDet (Suite, ReleaseID, ModCode, Title, TaskID,"
                          " TaskType, CustID, CustName, Notes) VALUES ('CORVANE', 12, '%1',"
                          " 'Title of %2', '%2', '%3', 7, '%4', 'Notes of %2')")
                      .arg(module, task, type, customer));
    }
    void addReports()
    {
        for (const QString &name : {"WYN290A", "WYN290B", "WYN290C"}) {
            QFile file(QStringLiteral(CRV_SOURCE_DIR "/resources/reports/") + name + ".xml");
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(cData.CorvaneCommon.exec("INSERT INTO vcSysReports (Suite, RepName,"
                                             " Description, ReportTemplate) VALUES ('CORVANE',"
                                             " ?, ?, ?)", {name, name, file.readAll()}));
        }
    }
    // Opens the report form from the release list as a user does (Ctrl+P), ticks the first
    // release and runs act on the form.
    void withReport(const std::function<void(TfrmVWYN290D *, ModalResponder &)> &act)
    {
        auto *list = qobject_cast<TfrmVWYN290 *>(m_app->Open("VWYN290", "VWYN290"));
        QVERIFY(list);
        ModalResponder modal;
        modal.expect("TfrmVWYN290D").then([&](QDialog *d) {
            auto *form = qobject_cast<TfrmVWYN290D *>(d);
            QCOMPARE(form->Releases()->rowCount(), 1);
            form->SetTicked(0, true);
            act(form, modal);
            d->reject();
        });
        QTest::keyClick(list->Grid(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(!modal.shown().isEmpty());
    }

    std::unique_ptr<crv::sql::Connection> m_cloud;
};

void TestWYN290PrintLines::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite")}), qPrintable(StartError()));
    QVERIFY2(StartCloudControl(m_cloud), qPrintable(StartError()));
    crv::sql::Connection config(QStringLiteral("TestConfig"));
    QVERIFY(config.open(m_env->server()->connectionString(EmbeddedServer::ConfigDb)));
    QVERIFY(m_env->exec("INSERT INTO CustMst (CustID, Name) VALUES (7, 'Acme Stores')", &config));
    config.close();
    cloudExec("INSERT INTO vcSysUpgradeHdr (Suite, ReleaseID, Version, ReleaseDate, Download)"
              " VALUES ('CORVANE', 12, '2026.12.17-RC.00042X', '2026/12/17', 'N')");
    addReports();
    ShowMainWindow();
}

void TestWYN290PrintLines::cleanup()
{
    Stop();
    ReleaseCloudControl(nullptr);
    if (m_cloud)
        m_cloud->close();
    m_cloud.reset();
}

void TestWYN290PrintLines::linesAsWideAsTheirColumnsPrint_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("report");
    QTest::newRow("grouped by customer") << "btnRepCustomer" << "WYN290A";
    QTest::newRow("full summary") << "btnRepSummary" << "WYN290B";
    QTest::newRow("customer list") << "btnRepCustReleases" << "WYN290C";
}

void TestWYN290PrintLines::linesAsWideAsTheirColumnsPrint()
{
    QFETCH(QString, button);
    QFETCH(QString, report);
    addLine(kModule, kTask, kType, kCustomer);
    addLine("STK", "T-2", "Bug Fix", kCustomer);
    QByteArray pdf;
    QMap<QString, QString> modules; // task -> module, as the report's dataset holds them
    withReport([&](TfrmVWYN290D *form, ModalResponder &modal) {
        if (report == "WYN290C") {
            // The customer list needs its customer: chosen with the picker.
            modal.expect("TfrmVWYN920").then([](QDialog *p) {
                auto *picker = qobject_cast<TfrmVWYN920 *>(p);
                QVERIFY(picker->Grid()->locate("CustID", 7));
                picker->dxSelectClick();
            });
            form->findChild<QToolButton *>("btnCustID")->click();
            QCOMPARE(edit(form, "edCustName")->text(), QString("Acme Stores"));
        }
        modal.expect("TfrmVWYN950").then([&](QDialog *d) {
            auto *viewer = qobject_cast<TfrmVWYN950 *>(d);
            const crv::report::DataTable lines = viewer->DataTables().at(0);
            for (const QVariantList &row : lines.rows) {
                modules.insert(row.value(lines.columnIndex("TaskID")).toString(),
                               row.value(lines.columnIndex("ModCode")).toString());
            }
            pdf = crv::report::pdfData(viewer->Document());
            d->reject();
        });
        form->findChild<QPushButton *>(button)->click();
    });
    QCOMPARE(modules.value(kTask), kModule);
    QCOMPARE(modules.value("T-2"), QString("STK"));
    QVERIFY(!pdf.isEmpty());
    if (qEnvironmentVariableIsSet("CRV_REPORT_DUMP")) {
        QFile out(qEnvironmentVariable("CRV_REPORT_DUMP") + "/lines-" + report + ".pdf");
        if (out.open(QIODevice::WriteOnly))
            out.write(pdf);
    }

    // Read back: the module code whole in the module column (it may wrap there), left of the
    // task number, which is whole too.
    crv::test::PdfBytes bytes(pdf);
    QPdfDocument &read = bytes.document();
    QCOMPARE(read.status(), QPdfDocument::Status::Ready);
    const QString text = read.getAllText(0).text();
    const QList<crv::test::PdfText> words = crv::test::PdfWords(read, 0);
    QVERIFY(!words.isEmpty());
    const auto leftOf = [&](const QString &what) {
        for (const crv::test::PdfText &word : words) {
            if (word.text == what)
                return word.bounds.left();
        }
        return qreal(-1);
    };
    const qreal task = leftOf(kTask);
    QVERIFY2(task > 0, qPrintable(text));
    QString module;
    qreal moduleTop = -1;
    for (const crv::test::PdfText &word : words) {
        if (kModule.contains(word.text) && word.text.size() >= 3
            && word.bounds.right() < task && word.bounds.left() >= leftOf("STK") - 1) {
            module += word.text;
            QVERIFY(word.bounds.top() > moduleTop);
            moduleTop = word.bounds.top();
        }
    }
    QCOMPARE(module, kModule);
    // The task type whole too, on one line or two.
    QStringList type;
    for (const crv::test::PdfText &word : words) {
        if (kType.split(' ').contains(word.text))
            type << word.text;
    }
    QCOMPARE(type.join(' '), kType);
}

void TestWYN290PrintLines::aLineTooLongForTheReportIsNamed()
{
    // A site whose task lines keep longer module codes than the report's table holds.
    cloudExec("DROP TABLE vcSysUpgradeDet");
    cloudExec("CREATE TABLE vcSysUpgradeDet ([RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,"
              " [Suite] nvarchar(20) NOT NULL DEFAULT N'', [ReleaseID] int NOT NULL DEFAULT 0,"
              " [ModCode] nvarchar(40) NOT NULL DEFAULT N'', [Title] nvarchar(200) NOT NULL"
              " DEFAULT N'', [TaskID] nvarchar(20) NOT NULL DEFAULT N'', [TaskType]"
              " nvarchar(20) NOT NULL DEFAULT N'', [CustID] int NOT NULL DEFAULT 0, [CustName]"
              " nvarchar(100) NOT NULL DEFAULT N'', [DevOpsID] nvarchar(50) NOT NULL DEFAULT"
              " N'', [Notes] nvarchar(2048) NOT NULL DEFAULT N'', [Images] image NULL)");
    addLine("STK", "T-1", "Bug Fix", "Acme");
    addLine("WAREHOUSE-NORTH", "T-9", "Bug Fix", "Acme");
    withReport([&](TfrmVWYN290D *form, ModalResponder &modal) {
        modal.expect("TfrmCMN001").saying("Release 12, task T-9: the ModCode "
                                          "\"WAREHOUSE-NORTH\" is longer than the 10 "
                                          "characters the report takes.")
            .click("btnClose");
        QTest::keyClick(form, Qt::Key_F1);
        // No viewer opened, and nothing else was said.
        QCOMPARE(modal.shown().size(), 2);
        QCOMPARE(modal.pending(), 0);
    });
}

QTEST_MAIN(TestWYN290PrintLines)
#include "tst_wyn290printlines.moc"
