// The release-notes screens on the embedded cloud control database, driven as a user drives
// them: the list of release headers and the header form.

#include "support/AppDriver.h"
#include "support/EmbeddedServer.h"
#include "support/HostileInput.h"
#include "support/ModalResponder.h"
#include "support/ScreenTest.h"

#include "app/ScreenRegistry.h"
#include "core/CloudControl.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/NavBar.h"
#include "reporting/vwyn290.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

using crv::test::AppDriver;
using crv::test::ModalResponder;

class TestVWYN290 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterAllScreens(); }
    void init();
    void cleanup();

    void newReleasesNumberedInTurn();
    void noCounterGivesZero();
    void closeWritesOnlyItsOwnHeader();
    void documentSizeDecidesLoaded_data();
    void documentSizeDecidesLoaded();
    void deleteInListRemovesLines();
    void deleteKeyIsInert();
    void ctrlXThenCloseWritesNothing();
    void updateAndExitReselect();
    void hostileVersion();
    void screenshots();

private:
    TfrmVWYN290 *openList()
    {
        return qobject_cast<TfrmVWYN290 *>(m_app->Open("VWYN290", "VWYN290"));
    }
    QVariant cloud(const QString &sql) const { return m_env->scalar(sql, m_cloud.get()); }
    void cloudExec(const QString &sql) const
    {
        QVERIFY2(m_env->exec(sql, m_cloud.get()), qPrintable(sql));
    }
    int addHeader(const QString &suite, int release, const QString &version, int pdfBytes = 0)
    {
        cloudExec(QString("INSERT INTO vcSysUpgradeHdr (Suite, ReleaseID, Version, ReleaseDate,"
                          " Download) VALUES ('%1', %2, '%3', '2026/01/02', 'N')")
                      .arg(suite).arg(release).arg(version));
        const int id = cloud("SELECT MAX(RecID) FROM vcSysUpgradeHdr").toInt();
        if (pdfBytes > 0) {
            QSqlQuery q(m_cloud->db());
            q.prepare("UPDATE vcSysUpgradeHdr SET PDFImage = ? WHERE RecID = ?");
            q.addBindValue(QByteArray("%PDF-").leftJustified(pdfBytes, 'x'));
            q.addBindValue(id);
            q.exec();
        }
        return id;
    }
    int addLine(const QString &suite, int release, const QString &task)
    {
        cloudExec(QString("INSERT INTO vcSysUpgradeDet (Suite, ReleaseID, ModCode, Title, TaskID,"
                          " TaskType, CustID, CustName) VALUES ('%1', %2, 'STK', 'Title %3',"
                          " '%3', 'Bug Fix', 7, 'Acme')").arg(suite).arg(release).arg(task));
        return cloud("SELECT MAX(RecID) FROM vcSysUpgradeDet").toInt();
    }
    // Opens the header form from the list (add or update) and runs act on it.
    void withHeader(TfrmVWYN290 *list, int mode, const std::function<void(TfrmVWYN290A *)> &act)
    {
        ModalResponder modal;
        modal.expect("TfrmVWYN290A").then([&](QDialog *d) {
            act(qobject_cast<TfrmVWYN290A *>(d));
            if (d->isVisible())
                d->close();
        });
        list->OpenMaintenance(mode);
    }

    std::unique_ptr<crv::sql::Connection> m_cloud;
};

void TestVWYN290::init()
{
    QVERIFY2(StartEnvironment(
                 {SuiteRow("CORVANE", "Corvane Suite"), SuiteRow("RETAIL", "Retail Suite"),
                  "INSERT INTO vcModules (Suite, ModCode, ModName) VALUES ('CORVANE', 'STK',"
                  " 'STOCK')"}),
             qPrintable(StartError()));
    QVERIFY(m_env->createDatabase(EmbeddedServer::ControlDb, crv::sql::SchemaKind::CloudControl));
    QVERIFY(m_env->createDatabase(EmbeddedServer::ConfigDb, crv::sql::SchemaKind::Configuration));
    QVERIFY(m_env->exec(QString("INSERT INTO vcControl (Suite, Code, Details, DBConnector, DBUser,"
                                " DBPswd, DBOnAzure) VALUES ('CORVANE', 'CLOUDSVR', '%1',"
                                " 'SQLOLEDB.1', 'cloud', 'pw', 'N')").arg(m_env->host())));
    m_cloud = std::make_unique<crv::sql::Connection>(QStringLiteral("TestCloud"));
    QVERIFY(m_cloud->open(m_env->server()->connectionString(EmbeddedServer::ControlDb)));
    ShowMainWindow();
}

void TestVWYN290::cleanup()
{
    Stop();
    ReleaseCloudControl(nullptr);
    if (m_cloud)
        m_cloud->close();
    m_cloud.reset();
}

void TestVWYN290::newReleasesNumberedInTurn()
{
    cloudExec("INSERT INTO vcNumbers (TxTp, Number) VALUES ('RELID', 11)");
    TfrmVWYN290 *list = openList();
    QVERIFY(list);
    QVERIFY(AppDriver::Find<QLabel>(list, "lblConnection")->isVisible());
    QCOMPARE(list->ToolbarFlags(), QString("NNNNNNNNNN"));
    QList<int> shown;
    for (int i = 0; i < 2; ++i)
        withHeader(list, 1, [&](TfrmVWYN290A *f) {
            shown << AppDriver::Find<crv::ui::LabeledEdit>(f, "edReleaseID")->text().toInt();
            QVERIFY(AppDriver::Find<crv::ui::LabeledEdit>(f, "edVersion")->hasFocus()
                    || AppDriver::Find<crv::ui::LabeledEdit>(f, "edVersion")->lineEdit()
                           ->hasFocus());
        });
    QCOMPARE(shown, QList<int>({12, 13}));
    QCOMPARE(cloud("SELECT Number FROM vcNumbers WHERE TxTp = 'RELID'").toInt(), 13);
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcSysUpgradeHdr WHERE Suite = 'CORVANE' AND Version = ''"
                   " AND ReleaseID IN (12, 13)").toInt(), 2);
    QCOMPARE(list->Grid()->rowCount(), 2);
    QCOMPARE(list->Grid()->displayText(0, "ReleaseID"), QString("13"));
}

void TestVWYN290::noCounterGivesZero()
{
    TfrmVWYN290 *list = openList();
    withHeader(list, 1, [&](TfrmVWYN290A *f) { QCOMPARE(f->ReleaseID(), 0); });
    QCOMPARE(cloud("SELECT ReleaseID FROM vcSysUpgradeHdr").toInt(), 0);
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcNumbers").toInt(), 0);
}

void TestVWYN290::closeWritesOnlyItsOwnHeader()
{
    // Two releases numbered 0 in two suites: closing one header changes only its own row.
    const int other = addHeader("RETAIL", 0, "R-1");
    const int own = addHeader("CORVANE", 0, "C-1");
    TfrmVWYN290 *list = openList();
    QVERIFY(list->Grid()->locate("RecID", own));
    withHeader(list, 2, [&](TfrmVWYN290A *f) {
        type(f, "edVersion", "C-2");
        f->findChild<QCheckBox *>("chkDownload")->setChecked(true);
    });
    const auto row = [this](int id) {
        const QString where = QString(" FROM vcSysUpgradeHdr WHERE RecID = %1").arg(id);
        return cloud("SELECT Version" + where).toString() + '|'
               + cloud("SELECT Download" + where).toString();
    };
    QCOMPARE(row(own), QString("C-2|Y"));
    QCOMPARE(row(other), QString("R-1|N"));
}

void TestVWYN290::documentSizeDecidesLoaded_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("none") << 0 << "N";
    QTest::newRow("100 bytes") << 100 << "N";
    QTest::newRow("101 bytes") << 101 << "Y";
}

void TestVWYN290::documentSizeDecidesLoaded()
{
    QFETCH(int, bytes);
    QFETCH(QString, loaded);
    const int id = addHeader("CORVANE", 4, "1.4", bytes);
    TfrmVWYN290 *list = openList();
    QCOMPARE(list->Grid()->displayText(0, "Loaded"), loaded);
    QVERIFY(list->Grid()->locate("RecID", id));
    withHeader(list, 2, [&](TfrmVWYN290A *f) {
        auto *nav = AppDriver::Find<crv::ui::NavBar>(f, "dxNavBar1");
        QCOMPARE(nav->item("dxViewPDF")->isVisibleTo(f), loaded == "Y");
    });
}

void TestVWYN290::deleteInListRemovesLines()
{
    addHeader("CORVANE", 5, "1.5");
    addHeader("CORVANE", 6, "1.6");
    addLine("CORVANE", 5, "T1");
    addLine("CORVANE", 5, "T2");
    addLine("RETAIL", 5, "T3");
    addLine("CORVANE", 6, "T4");
    TfrmVWYN290 *list = openList();
    QVERIFY(list->Grid()->locate("ReleaseID", 5));
    ModalResponder modal;
    modal.expect("TfrmCMN004").click("btnYes");
    list->dxDeleteClick();
    QCOMPARE(modal.shown().value(0).field("memMessage").trimmed(),
             QString("DELETE Release : 5 ?"));
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcSysUpgradeHdr").toInt(), 1);
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcSysUpgradeDet WHERE ReleaseID = 5").toInt(), 1);
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcSysUpgradeDet WHERE ReleaseID = 6").toInt(), 1);
    QCOMPARE(list->Grid()->rowCount(), 1);
}

void TestVWYN290::deleteKeyIsInert()
{
    addHeader("CORVANE", 5, "1.5");
    TfrmVWYN290 *list = openList();
    ModalResponder modal;
    QTest::keyClick(list->Grid(), Qt::Key_Delete);
    QVERIFY(modal.shown().isEmpty());
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcSysUpgradeHdr").toInt(), 1);
}

void TestVWYN290::ctrlXThenCloseWritesNothing()
{
    const int id = addHeader("CORVANE", 8, "1.8");
    addLine("CORVANE", 8, "T1");
    TfrmVWYN290 *list = openList();
    QVERIFY(list->Grid()->locate("RecID", id));
    ModalResponder modal;
    modal.expect("TfrmVWYN290A").then([&](QDialog *d) {
        QCOMPARE(qobject_cast<TfrmVWYN290A *>(d)->Grid()->rowCount(), 1);
        type(d, "edVersion", "CHANGED");
        QTest::keyClick(d, Qt::Key_X, Qt::ControlModifier);
    });
    modal.expect("TfrmCMN004").click("btnYes");
    modal.expect("TfrmCMN003").click("btnClose");
    list->OpenMaintenance(2);
    QCOMPARE(modal.shown().value(2).field("edMessage").trimmed(), QString("Release : 8 DELETED"));
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcSysUpgradeHdr").toInt(), 0);
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcSysUpgradeDet").toInt(), 0);
    QCOMPARE(list->Grid()->rowCount(), 0);
}

void TestVWYN290::updateAndExitReselect()
{
    addHeader("CORVANE", 1, "1.1");
    const int id = addHeader("CORVANE", 2, "1.2");
    addHeader("CORVANE", 3, "1.3");
    TfrmVWYN290 *list = openList();
    QVERIFY(list->Grid()->locate("RecID", id));
    withHeader(list, 2, [&](TfrmVWYN290A *f) {
        list->Grid()->first();
        QTest::keyClick(f, Qt::Key_Escape);
    });
    QCOMPARE(list->Grid()->focusedValue("RecID").toInt(), id);
}

void TestVWYN290::hostileVersion()
{
    const int id = addHeader("CORVANE", 3, "1.3");
    addHeader("CORVANE", 4, "1.4");
    TfrmVWYN290 *list = openList();
    crv::test::HostileTarget t;
    t.db = m_cloud.get();
    t.table = "vcSysUpgradeHdr";
    t.column = "Version";
    t.recId = id;
    t.editName = "edVersion";
    t.maxLength = 20;
    t.openScreen = [&](const std::function<void(QWidget *)> &act) {
        ModalResponder modal;
        modal.expect("TfrmVWYN290A").then([&](QDialog *d) {
            act(d);
            if (d->isVisible())
                d->close();
        });
        QVERIFY(list->Grid()->locate("RecID", id));
        list->OpenMaintenance(2);
    };
    const QStringList faults = crv::test::RunHostileInput(t);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN290::screenshots()
{
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("no screenshot folder");
    const int id = addHeader("CORVANE", 12, "3.2.1", 200);
    addHeader("CORVANE", 11, "3.2.0");
    addLine("CORVANE", 12, "T-100");
    addLine("CORVANE", 12, "T-101");
    TfrmVWYN290 *list = openList();
    QVERIFY(SaveScreenshot(list->window(), folder, "VWYN290.png"));
    QVERIFY(list->Grid()->locate("RecID", id));
    withHeader(list, 2, [&](TfrmVWYN290A *f) {
        QVERIFY(SaveScreenshot(f, folder, "VWYN290A.png"));
    });
}

QTEST_MAIN(TestVWYN290)
#include "tst_vwyn290.moc"
