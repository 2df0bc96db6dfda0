// The release-notes screens on the embedded cloud control database, driven as a user drives
// them: the list of release headers and the header form.

#include "support/AppDriver.h"
#include "support/EmbeddedServer.h"
#include "support/HostileInput.h"
#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/RoundTrip.h"
#include "support/FlagReading.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "app/ScreenRegistry.h"
#include "core/CloudControl.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NavBar.h"
#include "core/Lookups.h"
#include "reporting/vwyn290.h"
#include "reporting/vwyn290a.h"
#include "reporting/vwyn290b.h"
#include "reporting/vwyn290c.h"
#include "reporting/vwyn290d.h"
#include "reporting/vwyn920.h"
#include "reporting/vwyn950.h"
#include "reporting/ReportFunctions.h"
#include "platform/report/ReportRender.h"
#include <QPdfDocument>
#include "support/PictureFixtures.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Modal.h"

#include <QCheckBox>
#include <QShortcut>
#include <QFile>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QSqlQuery>
#include <QTest>
#include <QApplication>
#include <QToolButton>

using crv::test::AppDriver;
using crv::test::ModalResponder;

class TestVWYN290 : public crv::test::ScreenTest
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

    void newReleasesNumberedInTurn();
    void noCounterGivesZero();
    void failedHeaderKeepsTheCounter();
    void headerFieldsKeptAndShown();
    void lineStatementsFitTheTable();
    void closeWritesOnlyItsOwnHeader();
    void documentSizeDecidesLoaded_data();
    void documentSizeDecidesLoaded();
    void deleteInListRemovesLines();
    void deleteKeyIsInert();
    void closingKeepsEntryAndReleasesCloud();
    void failedConnectionCloses();
    void ctrlXThenCloseWritesNothing();
    void listKeepsItsSuite();
    void headerAndLinesKeepTheReleaseSuite();
    void ctrlXDeletesTheReleaseSuite();
    void reportKeepsTheListSuite();
    void deleteSaysWhatHappened_data();
    void deleteSaysWhatHappened();
    void deleteReadErrorDeletesNothing();
    void updateAndExitReselect();
    void lineDeletedFromHeader();
    void hostileVersion();
    void uploadPdf_data();
    void uploadPdf();
    void lineCustomerZeroRefusedFirst();
    void lineDuplicateTaskId();
    void lineDuplicateReadError();
    void linePictureAddedIsStored();
    void lineClearImageLeavesNone();
    void lineSmallImageShowsNoPicture();
    void lineExitAsks();
    void lineCustomerPicker();
    void lineUnknownCustomerKeepsNoName_data();
    void lineUnknownCustomerKeepsNoName();
    void lineHostileInput_data();
    void lineHostileInput();
    void lineRoundTrip();
    void lineRefusedEntries_data();
    void lineRefusedEntries();
    void headerUntouchedClose_data();
    void headerUntouchedClose();
    void headerNotEditedIsNotWritten();
    void headerOtherUsersWriteAtTheClose_data();
    void headerOtherUsersWriteAtTheClose();
    void headerEditedBackWritesWhatShows();
    void headerEditPasses();
    void headerAddAndDelete();
    void headerHalfDeletedDateKeepsTheDate();
    void headerFlagReadAsEveryCheckBox_data();
    void headerFlagReadAsEveryCheckBox();
    void reportCollectsTickedReleases();
    void reportCustomerFiltersAll_data();
    void reportCustomerFiltersAll();
    void reportCustomerBackToNone();
    void reportRefusalsAndSilentEnds();
    void reportReadErrorShownOnce();
    void reportPdfListsTitlesUnderCustomers();
    void screenshots();

private:
    TfrmVWYN290 *openList()
    {
        return qobject_cast<TfrmVWYN290 *>(m_app->Open("VWYN290", "VWYN290"));
    }
    QVariant cloud(const QString &sql) const { return m_env->scalar(sql, m_cloud.get()); }
    // Every row of a cloud table, each column as text, in RecID order.
    QStringList rowsOf(const QString &table) const
    {
        return crv::test::TableRows(m_cloud.get(), table).lines();
    }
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
    // Release 1 in two suites: CORVANE's "C-1" with three lines, RETAIL's "R-1" with one;
    // each suite has a module of its own.
    void addTwinReleases()
    {
        QVERIFY(m_env->exec("INSERT INTO vcModules (Suite, ModCode, ModName) VALUES ('RETAIL',"
                            " 'POS', 'POINT OF SALE')"));
        addHeader("CORVANE", 1, "C-1");
        addHeader("RETAIL", 1, "R-1");
        for (const char *task : {"C1", "C2", "C3"})
            addLine("CORVANE", 1, task);
        addLine("RETAIL", 1, "R1");
    }
    int count(const QString &table, const QString &suite)
    {
        return cloud(QString("SELECT COUNT(*) FROM %1 WHERE Suite = '%2' AND ReleaseID = 1")
                         .arg(table, suite)).toInt();
    }
    // Chooses a suite in the main window's suite combo, as a user does.
    void switchSuite(const QString &suite)
    {
        auto *combo = m_app->Main()->findChild<crv::ui::LookupCombo *>("cmbMainSuite");
        QVERIFY(combo);
        if (combo->count() == 0)
            slc_LoadCombo("vcSysSuite", combo, "N");
        const int index = combo->indexOfCode(suite);
        QVERIFY2(index >= 0, qPrintable(suite));
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        QCOMPARE(gCurrentSuite, suite);
    }
    // Opens the header form from the list (add, or update on the row recId) and runs act on
    // it; the form is closed after, which saves it.
    void withHeader(TfrmVWYN290 *list, int mode, int recId,
                    const std::function<void(TfrmVWYN290A *)> &act)
    {
        OpenInMode(list, "TfrmVWYN290A", mode, recId, [&](QDialog *d) {
            act(qobject_cast<TfrmVWYN290A *>(d));
            if (d->isVisible())
                d->close();
        });
    }

    // Ctrl+X on a header form, its question answered Yes and the message closed; the dialogs
    // it showed.
    static QList<crv::test::ShownDialog> deleteRelease(QDialog *header, int release,
                                                       const QString &lines)
    {
        ModalResponder modal;
        modal.expect("TfrmCMN004").saying(QString("Delete Release : %1").arg(release))
            .click("btnYes");
        modal.expect("TfrmCMN003")
            .saying(QString("Release : %1 DELETED with %2").arg(release).arg(lines))
            .click("btnClose");
        QTest::keyClick(header, Qt::Key_X, Qt::ControlModifier);
        return modal.shown();
    }

    // Runs the line form of a release (connected through the list) and act while it shows.
    void withLine(int mode, int release, int recId, const std::function<void(QDialog *)> &act,
                  const std::function<void(ModalResponder &)> &more = {})
    {
        ModalResponder modal;
        // Esc asks "ABORT Changes ?", whether the check or the end of the visit presses it.
        modal.expect("TfrmVWYN290B").then([&](QDialog *d) {
            modal.expect("TfrmCMN004").saying("ABORT Changes ?").click("btnYes");
            act(d);
            if (d->isVisible())
                qobject_cast<TfrmVWYN290B *>(d)->dxExitClick();
            modal.clearExpectations();
        });
        if (more)
            more(modal);
        auto *line = new TfrmVWYN290B(m_app->Main());
        line->xReleaseID = release;
        line->xFunction = mode;
        line->xRecID = recId;
        line->xSuite = gCurrentSuite;
        crv::ui::Modal::exec(line);
        delete line;
    }
    static void pick(ModalResponder &modal, const QString &path)
    {
        modal.expect("OpenDialog").then([path](QDialog *d) {
            d->findChild<QLineEdit *>("fileNameEdit")->setText(path);
            d->done(QDialog::Accepted);
        });
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_files.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }
    void setImage(int recId, const QByteArray &bytes)
    {
        QSqlQuery q(m_cloud->db());
        q.prepare("UPDATE vcSysUpgradeDet SET Images = ? WHERE RecID = ?");
        q.addBindValue(bytes);
        q.addBindValue(recId);
        QVERIFY(q.exec());
    }
    QByteArray imageOf(int recId)
    {
        return cloud(QString("SELECT Images FROM vcSysUpgradeDet WHERE RecID = %1").arg(recId))
            .toByteArray();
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
    // Release 12 "3.2.1" (customers 7 and 9), 11 "3.2.0" (no lines), 10 "3.1.9" (customer 7).
    void addReleases()
    {
        addHeader("CORVANE", 10, "3.1.9");
        addHeader("CORVANE", 11, "3.2.0");
        addHeader("CORVANE", 12, "3.2.1");
        addHeader("RETAIL", 12, "R-12");
        addLine("CORVANE", 12, "T-120");
        QSqlQuery q(m_cloud->db());
        q.prepare("INSERT INTO vcSysUpgradeDet (Suite, ReleaseID, ModCode, Title, TaskID,"
                  " TaskType, CustID, CustName, Notes) VALUES ('CORVANE', 12, 'DEB',"
                  " 'Statement run faster', 'T-121', 'Enhancement', 9, 'Zulu Traders', ?)");
        q.addBindValue(QString("Line one\r\nLine two"));
        QVERIFY(q.exec());
        addLine("CORVANE", 10, "T-100");
        addLine("RETAIL", 12, "T-R1");
    }
    // Opens the report form from the list and runs act on it.
    void withReport(const std::function<void(TfrmVWYN290D *, ModalResponder &)> &act)
    {
        TfrmVWYN290 *list = openList();
        ModalResponder modal;
        modal.expect("TfrmVWYN290D").then([&](QDialog *d) {
            act(qobject_cast<TfrmVWYN290D *>(d), modal);
            d->reject();
        });
        QTest::keyClick(list->Grid(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(!modal.shown().isEmpty());
    }
    // The customer button of a form, the picker choosing customer 7.
    static void pickAcme(QDialog *form, ModalResponder &modal)
    {
        modal.expect("TfrmVWYN920").then([](QDialog *p) {
            auto *picker = qobject_cast<TfrmVWYN920 *>(p);
            QVERIFY(picker->Grid()->locate("CustID", 7));
            picker->dxSelectClick();
        });
        form->findChild<QToolButton *>("btnCustID")->click();
        QCOMPARE(edit(form, "edCustName")->text(), QString("Acme Stores"));
    }
    // Rows of the viewer's first dataset: column -> values.
    static QStringList column(TfrmVWYN950 *v, const QString &name)
    {
        const crv::report::DataTable table = v->DataTables().at(0);
        const int c = table.columnIndex(name);
        QStringList out;
        for (const QVariantList &row : table.rows)
            out << row.value(c).toString();
        return out;
    }

    std::unique_ptr<crv::sql::Connection> m_cloud;
    std::unique_ptr<crv::sql::Connection> m_config;
    QTemporaryDir m_files;
};

void TestVWYN290::init()
{
    QVERIFY2(StartEnvironment(
                 {SuiteRow("CORVANE", "Corvane Suite"), SuiteRow("RETAIL", "Retail Suite"),
                  "INSERT INTO vcModules (Suite, ModCode, ModName) VALUES ('CORVANE', 'STK',"
                  " 'STOCK')"}),
             qPrintable(StartError()));
    QVERIFY2(StartCloudControl(m_cloud), qPrintable(StartError()));
    m_config = std::make_unique<crv::sql::Connection>(QStringLiteral("TestConfig"));
    QVERIFY(m_config->open(m_env->server()->connectionString(EmbeddedServer::ConfigDb)));
    QVERIFY(m_env->exec("INSERT INTO CustMst (CustID, Name) VALUES (7, 'Acme Stores')",
                        m_config.get()));
    ShowMainWindow();
}

void TestVWYN290::cleanup()
{
    Stop();
    ReleaseCloudControl(nullptr);
    if (m_cloud)
        m_cloud->close();
    m_cloud.reset();
    if (m_config)
        m_config->close();
    m_config.reset();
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
        withHeader(list, 1, 0, [&](TfrmVWYN290A *f) {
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
    withHeader(list, 1, 0, [&](TfrmVWYN290A *f) { QCOMPARE(f->ReleaseID(), 0); });
    QCOMPARE(cloud("SELECT ReleaseID FROM vcSysUpgradeHdr").toInt(), 0);
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcNumbers").toInt(), 0);
}

void TestVWYN290::failedHeaderKeepsTheCounter()
{
    cloudExec("INSERT INTO vcNumbers (TxTp, Number) VALUES ('RELID', 4)");
    TfrmVWYN290 *list = openList();
    QVERIFY(m_env->exec("DROP TABLE vcSysUpgradeHdr", m_cloud.get()));
    ModalResponder modal;
    modal.expect("TfrmVWYN290A").then([&](QDialog *d) {
        QCOMPARE(qobject_cast<TfrmVWYN290A *>(d)->ReleaseID(), 0);
        d->close();
    });
    // The insert's error, the close's error, then the list's read.
    // What the database says of any statement on the dropped table.
    QVERIFY(!m_cloud->exec("UPDATE vcSysUpgradeHdr SET Version = ''"));
    const QString missing = m_cloud->lastError();
    modal.expect("QMessageBox").saying("SQL Error\n" + missing).accept();
    modal.expect("QMessageBox").saying("SQL Error\n" + missing).accept();
    modal.expect("TfrmCMN001").click("btnClose");
    list->OpenMaintenance(1);
    QCOMPARE(modal.shown().size(), 4);
    const crv::test::ShownDialog read = modal.shown("TfrmCMN001").value(0);
    QCOMPARE(read.field("lblRoutine"), QString("BuildGrid"));
    QCOMPARE(read.message(), "SQL Error on Table: vcSysUpgradeHdr :-\n" + missing);
    // The counter moves only together with the header.
    QCOMPARE(cloud("SELECT Number FROM vcNumbers WHERE TxTp = 'RELID'").toInt(), 4);
}

void TestVWYN290::headerFieldsKeptAndShown()
{
    const int id = addHeader("CORVANE", 7, "1.7", 300);
    addLine("CORVANE", 7, "T1");
    addLine("RETAIL", 7, "T2");
    QStringList columns;
    const auto row = [&] {
        return crv::test::RowTexts(m_cloud.get(),
                                   QString("SELECT * FROM vcSysUpgradeHdr WHERE RecID = %1")
                                       .arg(id), &columns).value(0);
    };
    const QStringList before = row();
    QCOMPARE(before.size(), columns.size());
    TfrmVWYN290 *list = openList();
    withHeader(list, 2, id, [&](TfrmVWYN290A *f) {
        // The line grid shows this suite's lines of the release only.
        QCOMPARE(f->Grid()->rowCount(), 1);
        type(f, "edVersion", "1.7.1");
        type(f, "edReleaseDate", "20260315");
        f->findChild<QCheckBox *>("chkDownload")->setChecked(true);
    });
    // The three fields changed, every other column as it was.
    QStringList expected = before;
    const auto change = [&](const QString &column, const QString &from, const QString &to) {
        const qsizetype at = columns.indexOf(column);
        QVERIFY2(at >= 0, qPrintable(column));
        QCOMPARE(expected.at(at), from);
        expected[at] = to;
    };
    change("Version", "1.7", "1.7.1");
    change("ReleaseDate", "2026/01/02", "2026/03/15");
    change("Download", "N", "Y");
    QCOMPARE(row(), expected);
    withHeader(list, 2, id, [&](TfrmVWYN290A *f) {
        QCOMPARE(edit(f, "edVersion")->text(), QString("1.7.1"));
        QCOMPARE(edit(f, "edReleaseDate")->text(), QString("2026/03/15"));
        QVERIFY(f->findChild<QCheckBox *>("chkDownload")->isChecked());
    });
    QCOMPARE(row(), expected);
}

void TestVWYN290::lineStatementsFitTheTable()
{
    openList();
    TfrmVWYN290B line;
    line.xSuite = "CORVANE";
    line.xReleaseID = 3;
    line.VerifyStatements();
    QVERIFY(TMaintScreen::SpecFaults(line.Spec()).isEmpty());
}

void TestVWYN290::closeWritesOnlyItsOwnHeader()
{
    // Two releases numbered 0 in two suites: closing one header changes only its own row.
    const int other = addHeader("RETAIL", 0, "R-1");
    const int own = addHeader("CORVANE", 0, "C-1");
    TfrmVWYN290 *list = openList();
    withHeader(list, 2, own, [&](TfrmVWYN290A *f) {
        type(f, "edVersion", "C-2");
        f->findChild<QCheckBox *>("chkDownload")->setChecked(true);
    });
    const auto row = [this](int id) {
        return crv::test::SelectedRows(m_cloud.get(),
                                       QString("SELECT Version, Download FROM vcSysUpgradeHdr"
                                               " WHERE RecID = %1").arg(id));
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
    withHeader(list, 2, id, [&](TfrmVWYN290A *f) {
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
    modal.expect("TfrmCMN004").saying("DELETE Release : 5 ?").click("btnYes");
    modal.expect("TfrmCMN003").saying("Release : 5 DELETED with 2 task lines").click("btnClose");
    list->dxDeleteClick();
    QCOMPARE(modal.shown().value(0).field("memMessage").trimmed(),
             QString("DELETE Release : 5 ?"));
    QCOMPARE(modal.shown().value(1).field("edMessage").trimmed(),
             QString("Release : 5 DELETED with 2 task lines"));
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

void TestVWYN290::closingKeepsEntryAndReleasesCloud()
{
    QPointer<TfrmVWYN290> list = openList();
    QCOMPARE(CloudControlUsers(), 1);
    QVERIFY(cfgData.ConfigDB.isOpen());
    QCOMPARE(gOpenForms.size(), 1);
    QTest::keyClick(list->Grid(), Qt::Key_Escape);
    QTRY_VERIFY(list.isNull());
    // The open-forms entry stays; the cloud and configuration connections are let go.
    QCOMPARE(gOpenForms.size(), 1);
    QCOMPARE(CloudControlUsers(), 0);
    QVERIFY(!gData.RemoteDB.isOpen());
    QVERIFY(!cfgData.ConfigDB.isOpen());
}

void TestVWYN290::failedConnectionCloses()
{
    QVERIFY(m_env->exec("DELETE FROM vcControl"));
    ModalResponder modal;
    modal.expect("TfrmCMN001").saying("Cloud Server Settings NOT FOUND").click("btnClose");
    QPointer<TfrmVWYN290> list = openList();
    QTRY_VERIFY(list.isNull());
    QCOMPARE(modal.shown("TfrmCMN001").size(), 1);
    QCOMPARE(modal.shown("TfrmCMN001").at(0).field("lblPrgName"), QString("VWYN290"));
    QCOMPARE(modal.shown("TfrmCMN001").at(0).field("lblRoutine"),
             QString("dxCloudUploadClick"));
    QVERIFY(!gData.RemoteDB.isOpen());
}

void TestVWYN290::ctrlXThenCloseWritesNothing()
{
    const int id = addHeader("CORVANE", 8, "1.8");
    addLine("CORVANE", 8, "T1");
    TfrmVWYN290 *list = openList();
    OpenInMode(list, "TfrmVWYN290A", 2, id, [&](QDialog *d) {
        QCOMPARE(qobject_cast<TfrmVWYN290A *>(d)->Grid()->rowCount(), 1);
        type(d, "edVersion", "CHANGED");
        const QList<crv::test::ShownDialog> asked = deleteRelease(d, 8, "1 task line");
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.value(1).field("edMessage").trimmed(),
                 QString("Release : 8 DELETED with 1 task line"));
    });
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcSysUpgradeHdr").toInt(), 0);
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcSysUpgradeDet").toInt(), 0);
    QCOMPARE(list->Grid()->rowCount(), 0);
}

void TestVWYN290::listKeepsItsSuite()
{
    addTwinReleases();
    TfrmVWYN290 *list = openList();
    QCOMPARE(list->Grid()->rowCount(), 1);
    switchSuite("RETAIL");
    // Back from a header, the list reads its own suite's releases again.
    withHeader(list, 2, ListedRecId(list, "Version", "C-1"), [](TfrmVWYN290A *) {});
    QCOMPARE(list->Grid()->rowCount(), 1);
    QCOMPARE(list->Grid()->focusedValue("Version").toString(), QString("C-1"));
    ModalResponder modal;
    modal.expect("TfrmCMN004").saying("DELETE Release : 1 ?").click("btnYes");
    modal.expect("TfrmCMN003").saying("Release : 1 DELETED with 3 task lines").click("btnClose");
    list->dxDeleteClick();
    QCOMPARE(modal.shown().value(1).field("edMessage").trimmed(),
             QString("Release : 1 DELETED with 3 task lines"));
    QCOMPARE(count("vcSysUpgradeHdr", "CORVANE") + count("vcSysUpgradeDet", "CORVANE"), 0);
    QCOMPARE(count("vcSysUpgradeHdr", "RETAIL"), 1);
    QCOMPARE(count("vcSysUpgradeDet", "RETAIL"), 1);
    // A release added now belongs to the list's suite.
    withHeader(list, 1, 0, [](TfrmVWYN290A *) {});
    QCOMPARE(count("vcSysUpgradeHdr", "RETAIL"), 1);
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcSysUpgradeHdr WHERE Suite = 'CORVANE'").toInt(), 1);
}

void TestVWYN290::headerAndLinesKeepTheReleaseSuite()
{
    addTwinReleases();
    TfrmVWYN290 *list = openList();
    switchSuite("RETAIL");
    int opened = 0;
    OpenInMode(list, "TfrmVWYN290A", 2, ListedRecId(list, "Version", "C-1"), [&](QDialog *d) {
        ++opened;
        auto *f = qobject_cast<TfrmVWYN290A *>(d);
        QCOMPARE(f->Grid()->rowCount(), 3);
        ModalResponder modal;
        modal.expect("TfrmVWYN290B").then([&](QDialog *line) {
            auto *modules = AppDriver::Find<crv::ui::LookupCombo>(line, "cmbModules");
            QVERIFY(modules->indexOfCode("STK") >= 0);
            QVERIFY(modules->indexOfCode("POS") < 0);
            choose(line, "cmbModules", "STK");
            // The task number of RETAIL's line is free in this release of CORVANE.
            type(line, "edTaskID", "R1");
            type(line, "edCustID", "7");
            QTest::keyClick(line, Qt::Key_F10);
            QVERIFY(!line->isVisible());
        });
        QTest::keyClick(d, Qt::Key_Insert);
        QCOMPARE(modal.shown().size(), 1);
        QCOMPARE(f->Grid()->rowCount(), 4);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(opened, 1);
    QCOMPARE(count("vcSysUpgradeDet", "CORVANE"), 4);
    QCOMPARE(cloud("SELECT ModCode FROM vcSysUpgradeDet WHERE Suite = 'CORVANE'"
                   " AND TaskID = 'R1'").toString(), QString("STK"));
    QCOMPARE(count("vcSysUpgradeDet", "RETAIL"), 1);
}

void TestVWYN290::ctrlXDeletesTheReleaseSuite()
{
    addTwinReleases();
    TfrmVWYN290 *list = openList();
    OpenInMode(list, "TfrmVWYN290A", 2, ListedRecId(list, "Version", "C-1"), [&](QDialog *d) {
        switchSuite("RETAIL");
        const QList<crv::test::ShownDialog> asked = deleteRelease(d, 1, "3 task lines");
        QVERIFY(!d->isVisible());
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.value(1).field("edMessage").trimmed(),
                 QString("Release : 1 DELETED with 3 task lines"));
    });
    QCOMPARE(count("vcSysUpgradeHdr", "CORVANE") + count("vcSysUpgradeDet", "CORVANE"), 0);
    QCOMPARE(count("vcSysUpgradeHdr", "RETAIL"), 1);
    QCOMPARE(count("vcSysUpgradeDet", "RETAIL"), 1);
}

void TestVWYN290::reportKeepsTheListSuite()
{
    addReports();
    addTwinReleases();
    TfrmVWYN290 *list = openList();
    switchSuite("RETAIL");
    ModalResponder modal;
    modal.expect("TfrmVWYN290D").then([&](QDialog *d) {
        auto *r = qobject_cast<TfrmVWYN290D *>(d);
        QCOMPARE(r->Releases()->rowCount(), 1);
        QCOMPARE(r->Releases()->item(0, 1)->text(), QString("C-1"));
        r->SetTicked(0, true);
        modal.expect("TfrmVWYN950").then([](QDialog *v) {
            QStringList tasks = column(qobject_cast<TfrmVWYN950 *>(v), "TaskID");
            tasks.sort();
            QCOMPARE(tasks, QStringList({"C1", "C2", "C3"}));
            v->reject();
        });
        QTest::keyClick(r, Qt::Key_F2);
        d->reject();
    });
    QTest::keyClick(list->Grid(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(modal.shown().size(), 2);
}

void TestVWYN290::deleteSaysWhatHappened_data()
{
    QTest::addColumn<bool>("fromHeader");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("headerStaysOpen");
    const QString none = "Release : 1 was not found: nothing was deleted";
    const QString failed = "Release : 1 was NOT deleted: nothing was deleted";
    QTest::newRow("list, no rows") << false << false << none << false;
    QTest::newRow("list, batch fails") << false << true << failed << false;
    QTest::newRow("Ctrl+X, no rows") << true << false << none << false;
    QTest::newRow("Ctrl+X, batch fails") << true << true << failed << true;
}

void TestVWYN290::deleteSaysWhatHappened()
{
    QFETCH(bool, fromHeader);
    QFETCH(bool, fails);
    QFETCH(QString, message);
    QFETCH(bool, headerStaysOpen);
    addTwinReleases();
    TfrmVWYN290 *list = openList();
    // Either the rows go behind the screen's back, or the lines cannot be deleted.
    const auto prepare = [&] {
        if (fails) {
            QSqlQuery q(m_cloud->db());
            QVERIFY(q.exec("CREATE TRIGGER KeepLines BEFORE DELETE ON vcSysUpgradeDet"
                           " BEGIN SELECT RAISE(ABORT, 'lines are kept'); END"));
        } else {
            cloudExec("DELETE FROM vcSysUpgradeDet WHERE Suite = 'CORVANE'");
            cloudExec("DELETE FROM vcSysUpgradeHdr WHERE Suite = 'CORVANE'");
        }
    };
    // The question, the database's error when the batch fails, then what happened.
    QList<crv::test::ShownDialog> shown, errors;
    const auto answer = [&](const std::function<void()> &askToDelete) {
        ModalResponder modal;
        modal.expect("TfrmCMN004").click("btnYes");
        if (fails)
            modal.expect("QMessageBox").accept();
        modal.expect("TfrmCMN003").click("btnClose");
        askToDelete();
        shown = modal.shown("TfrmCMN003");
        errors = modal.shown("QMessageBox");
    };
    bool stayedOpen = false;
    if (fromHeader) {
        const int id = ListedRecId(list, "Version", "C-1");
        OpenInMode(list, "TfrmVWYN290A", 2, id, [&](QDialog *d) {
            prepare();
            answer([d] { QTest::keyClick(d, Qt::Key_X, Qt::ControlModifier); });
            stayedOpen = d->isVisible();
            if (stayedOpen)
                QTest::keyClick(d, Qt::Key_Escape);
        });
    } else {
        prepare();
        answer([list] { list->dxDeleteClick(); });
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).field("edMessage").trimmed(), message);
    if (fails) {
        QVERIFY(!m_cloud->exec("DELETE FROM vcSysUpgradeDet"));
        QVERIFY(m_cloud->lastError().contains("lines are kept"));
        QCOMPARE(errors.value(0).field("text"),
                 "SQL Error\n" + m_cloud->lastError());
        // Rolled back: the release and its lines are all there.
        QCOMPARE(count("vcSysUpgradeHdr", "CORVANE"), 1);
        QCOMPARE(count("vcSysUpgradeDet", "CORVANE"), 3);
    }
    QCOMPARE(stayedOpen, headerStaysOpen);
    QCOMPARE(count("vcSysUpgradeDet", "RETAIL"), 1);
}

void TestVWYN290::deleteReadErrorDeletesNothing()
{
    addTwinReleases();
    TfrmVWYN290 *list = openList();
    QVERIFY(m_env->exec("DROP TABLE vcSysUpgradeDet", m_cloud.get()));
    ModalResponder modal;
    modal.expect("TfrmCMN004").saying("DELETE Release : 1 ?").click("btnYes");
    modal.expect("TfrmCMN001").click("btnClose");
    list->dxDeleteClick();
    QCOMPARE(modal.shown().size(), 2);
    QCOMPARE(modal.shown().at(1).field("lblRoutine"), QString("dxDeleteClick"));
    QVERIFY(!m_cloud->exec("UPDATE vcSysUpgradeDet SET Title = ''"));
    QCOMPARE(modal.shown().at(1).message(),
             "SQL Error on Table: vcSysUpgradeHdr :-\n" + m_cloud->lastError());
    QCOMPARE(count("vcSysUpgradeHdr", "CORVANE"), 1);
}

void TestVWYN290::updateAndExitReselect()
{
    addHeader("CORVANE", 1, "1.1");
    const int id = addHeader("CORVANE", 2, "1.2");
    addHeader("CORVANE", 3, "1.3");
    TfrmVWYN290 *list = openList();
    withHeader(list, 2, id, [&](TfrmVWYN290A *f) {
        list->Grid()->first();
        QTest::keyClick(f, Qt::Key_Escape);
    });
    QCOMPARE(list->Grid()->focusedValue("RecID").toInt(), id);
}

void TestVWYN290::lineDeletedFromHeader()
{
    addHeader("CORVANE", 1, "1.1");
    const int id = addHeader("CORVANE", 2, "1.2");
    addLine("CORVANE", 2, "T1");
    const int gone = addLine("CORVANE", 2, "T2");
    addHeader("CORVANE", 3, "1.3");
    TfrmVWYN290 *list = openList();
    OpenInMode(list, "TfrmVWYN290A", 2, id, [&](QDialog *d) {
        auto *f = qobject_cast<TfrmVWYN290A *>(d);
        QVERIFY(f->Grid()->locate("RecID", gone));
        ModalResponder modal;
        modal.expect("TfrmVWYN290B").then([&](QDialog *line) {
            QCOMPARE(qobject_cast<TfrmVWYN290B *>(line)->StatusText(),
                     QString("Press [F10] to Delete"));
            QTest::keyClick(line, Qt::Key_F10);
        });
        QTest::keyClick(d, Qt::Key_Delete);
        QCOMPARE(f->Grid()->rowCount(), 1);
        list->Grid()->first();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcSysUpgradeDet").toInt(), 1);
    QVERIFY(cloud(QString("SELECT RecID FROM vcSysUpgradeDet WHERE RecID = %1").arg(gone))
                .isNull());
    // The header is found again after its lines were worked on.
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
        withHeader(list, 2, id, [&](TfrmVWYN290A *f) { act(f); });
    };
    const QStringList faults = crv::test::RunHostileInput(t);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN290::uploadPdf_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("error");
    QTest::newRow("a PDF document") << QByteArray("%PDF-1.4 document").leftJustified(300, 'x')
                                    << false << "";
    QTest::newRow("not a PDF") << QByteArray("GIF89a").leftJustified(300, 'x') << false
                               << "The file is not a PDF document";
    QTest::newRow("cancelled") << QByteArray() << true << "PDF File NOT FOUND";
}

void TestVWYN290::uploadPdf()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, cancel);
    QFETCH(QString, error);
    // Two releases numbered 0 in two suites: the document goes to the header's own row only.
    const int other = addHeader("RETAIL", 0, "R-1");
    const int own = addHeader("CORVANE", 0, "C-1");
    const QString path = writeFile("notes.pdf", bytes);
    TfrmVWYN290 *list = openList();
    QList<crv::test::ShownDialog> asked;
    withHeader(list, 2, own, [&](TfrmVWYN290A *f) {
        ModalResponder modal;
        if (cancel)
            modal.expect("OpenDialog").reject();
        else
            pick(modal, path);
        if (!error.isEmpty())
            modal.expect("TfrmCMN001").click("btnClose");
        f->dxUploadPDFClick();
        asked = modal.shown();
    });
    const QByteArray stored =
        cloud(QString("SELECT PDFImage FROM vcSysUpgradeHdr WHERE RecID = %1").arg(own))
            .toByteArray();
    QCOMPARE(stored, error.isEmpty() ? bytes : QByteArray());
    QVERIFY(cloud(QString("SELECT PDFImage FROM vcSysUpgradeHdr WHERE RecID = %1").arg(other))
                .toByteArray().isEmpty());
    if (!error.isEmpty())
        QVERIFY(asked.value(1).field("edMessage").contains(error));
    QCOMPARE(list->Grid()->displayText(0, "Loaded"), QString(error.isEmpty() ? "Y" : "N"));
}

void TestVWYN290::lineCustomerZeroRefusedFirst()
{
    openList();
    addLine("CORVANE", 5, "T1");
    withLine(1, 5, 0, [&](QDialog *d) {
        type(d, "edTaskID", "T1");
        QTest::keyClick(d, Qt::Key_F10);
        QCOMPARE(qobject_cast<TfrmVWYN290B *>(d)->StatusText(), QString("Select the Customer"));
        QCOMPARE(FocusedField(d), QString("edCustID"));
    });
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcSysUpgradeDet").toInt(), 1);
}

void TestVWYN290::lineDuplicateTaskId()
{
    openList();
    addLine("CORVANE", 5, "T1");
    addLine("RETAIL", 6, "T2");
    const auto add = [&](int release, const QString &task) {
        QString status;
        withLine(1, release, 0, [&](QDialog *d) {
            choose(d, "cmbModules", "STK");
            type(d, "edTaskID", task);
            type(d, "edCustID", "7");
            QTest::keyClick(d, Qt::Key_F10);
            if (d->isVisible())
                status = qobject_cast<TfrmVWYN290B *>(d)->StatusText();
        });
        return status;
    };
    QCOMPARE(add(5, "t1"), QString("Duplicate Task ID Entered"));
    QCOMPARE(add(6, "T1"), QString());
    // Another suite's line with the same number does not count.
    QCOMPARE(add(6, "T2"), QString());
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcSysUpgradeDet WHERE Suite = 'CORVANE'").toInt(), 3);
    // The number was typed and saved without leaving the field: the save looked its name up.
    QCOMPARE(cloud("SELECT CustName FROM vcSysUpgradeDet WHERE ReleaseID = 6 AND TaskID = 'T1'"
                   " AND Suite = 'CORVANE'").toString(), QString("Acme Stores"));
    QCOMPARE(cloud("SELECT ModCode FROM vcSysUpgradeDet WHERE ReleaseID = 6 AND TaskID = 'T1'")
                 .toString(), QString("STK"));
}

void TestVWYN290::lineDuplicateReadError()
{
    openList();
    withLine(1, 5, 0, [&](QDialog *d) {
        type(d, "edTaskID", "T1");
        type(d, "edCustID", "7");
        QVERIFY(QSqlQuery(m_cloud->db()).exec("ALTER TABLE vcSysUpgradeDet RENAME TO vcGone"));
        QTest::keyClick(d, Qt::Key_F10);
        // The failed read is reported as such; the line is neither saved nor called a
        // duplicate.
        QVERIFY(d->isVisible());
        QVERIFY(qobject_cast<TfrmVWYN290B *>(d)->StatusText() != "Duplicate Task ID Entered");
        QVERIFY(QSqlQuery(m_cloud->db()).exec("ALTER TABLE vcGone RENAME TO vcSysUpgradeDet"));
    }, [](ModalResponder &modal) { modal.expect("TfrmCMN001").click("btnClose"); });
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcSysUpgradeDet").toInt(), 0);
}

void TestVWYN290::linePictureAddedIsStored()
{
    openList();
    const QByteArray png = crv::test::PictureFile(crv::test::QuartersImage(), "PNG");
    const QString path = writeFile("shot.png", png);
    withLine(1, 5, 0, [&](QDialog *d) {
        type(d, "edTaskID", "T9");
        type(d, "edCustID", "7");
        QTest::keyClick(d, Qt::Key_F5);
        auto *form = qobject_cast<TfrmVWYN290B *>(d);
        QVERIFY(form->Image()->isShown());
        // The full view of a line not saved yet shows the chosen picture.
        QTest::keyClick(d, Qt::Key_F9);
        QTest::keyClick(d, Qt::Key_F10);
    }, [&](ModalResponder &modal) {
        pick(modal, path);
        modal.expect("TfrmVWYN290C").then([](QDialog *v) {
            QVERIFY(qobject_cast<TfrmVWYN290C *>(v)->Image()->isShown());
            v->reject();
        });
    });
    const int id = cloud("SELECT RecID FROM vcSysUpgradeDet WHERE TaskID = 'T9'").toInt();
    QVERIFY(id > 0);
    QCOMPARE(imageOf(id), png);
    QCOMPARE(gRecID, id);
}

void TestVWYN290::lineClearImageLeavesNone()
{
    openList();
    const int id = addLine("CORVANE", 5, "T1");
    setImage(id, crv::test::PictureFile(crv::test::QuartersImage(), "PNG"));
    withLine(2, 5, id, [&](QDialog *d) {
        auto *form = qobject_cast<TfrmVWYN290B *>(d);
        QVERIFY(form->Image()->isShown());
        QTest::keyClick(d, Qt::Key_F7);
        QVERIFY(!form->Image()->hasPicture());
    }, [](ModalResponder &modal) {
        modal.expect("TfrmCMN004").saying("Clear Image ?").click("btnYes");
    });
    QVERIFY(imageOf(id).isEmpty());
    QCOMPARE(cloud(QString("SELECT CASE WHEN DATALENGTH(Images) > 100 THEN 'Y' ELSE 'N' END"
                           " FROM vcSysUpgradeDet WHERE RecID = %1").arg(id)).toString(),
             QString("N"));
}

void TestVWYN290::lineSmallImageShowsNoPicture()
{
    openList();
    const int id = addLine("CORVANE", 5, "T1");
    setImage(id, crv::test::PictureFile(crv::test::QuartersImage(4, 4), "BMP").left(100));
    withLine(2, 5, id, [&](QDialog *d) {
        QVERIFY(!qobject_cast<TfrmVWYN290B *>(d)->Image()->hasPicture());
        // The customer name is kept from the line, not looked up again.
        QCOMPARE(edit(d, "edCustName")->text(), QString("Acme"));
    });
}

void TestVWYN290::lineExitAsks()
{
    openList();
    const int id = addLine("CORVANE", 5, "T1");
    ModalResponder modal;
    modal.expect("TfrmVWYN290B").then([&](QDialog *d) {
        type(d, "edTaskID", "CHANGED");
        modal.expect("TfrmCMN004").saying("ABORT Changes ?").click("btnNo");
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(d->isVisible());
        modal.expect("TfrmCMN004").saying("ABORT Changes ?").click("btnYes");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    auto *line = new TfrmVWYN290B(m_app->Main());
    line->xReleaseID = 5;
    line->xFunction = 2;
    line->xRecID = id;
    line->xSuite = "CORVANE";
    crv::ui::Modal::exec(line);
    delete line;
    QCOMPARE(modal.shown().value(1).field("memMessage").trimmed(), QString("ABORT Changes ?"));
    QCOMPARE(cloud("SELECT TaskID FROM vcSysUpgradeDet").toString(), QString("T1"));
}

// A customer number that names no customer never stands beside another customer's name:
// refused at F10, whether the user left the field first or not, and the row keeps what it had.
void TestVWYN290::lineUnknownCustomerKeepsNoName_data()
{
    QTest::addColumn<bool>("leaveField");
    QTest::newRow("typed, Tab, F10") << true;
    QTest::newRow("typed, F10 at once") << false;
}

void TestVWYN290::lineUnknownCustomerKeepsNoName()
{
    QFETCH(bool, leaveField);
    openList();
    const int recId = addLine("CORVANE", 5, "T1");
    QVERIFY(m_env->exec("INSERT INTO CustMst (CustID, Name) VALUES (9, 'Zulu Traders')",
                        m_config.get()));
    const QStringList before = rowsOf("vcSysUpgradeDet");
    bool drove = false;
    withLine(2, 5, recId, [&](QDialog *d) {
        QCOMPARE(edit(d, "edCustName")->text(), QString("Acme"));
        QLineEdit *number = edit(d, "edCustID");
        number->setFocus();
        QTest::keyClick(number, Qt::Key_End);
        QTest::keyClick(number, Qt::Key_Backspace);
        QTest::keyClicks(number, "99");
        if (leaveField) {
            QTest::keyClick(number, Qt::Key_Tab);
            QTRY_COMPARE(edit(d, "edCustName")->text(), QString());
        }
        QTest::keyClick(d, Qt::Key_F10);
        QVERIFY(d->isVisible());
        QCOMPARE(qobject_cast<TfrmVWYN290B *>(d)->StatusText(), QString("Select the Customer"));
        QCOMPARE(FocusedField(d), QString("edCustID"));
        QCOMPARE(edit(d, "edCustName")->text(), QString());
        QCOMPARE(rowsOf("vcSysUpgradeDet"), before);
        // A number that names a customer brings that customer's name, even without a Tab.
        QTest::keyClick(number, Qt::Key_Backspace);
        QTest::keyClick(number, Qt::Key_Backspace);
        QTest::keyClicks(number, "9");
        QTest::keyClick(d, Qt::Key_F10);
        QVERIFY(!d->isVisible());
        drove = true;
    });
    QVERIFY(drove);
    QCOMPARE(cloud(QString("SELECT CONCAT(CustID, '|', CustName) FROM vcSysUpgradeDet WHERE"
                           " RecID = %1").arg(recId)).toString(),
             QString("9|Zulu Traders"));
}

void TestVWYN290::lineCustomerPicker()
{
    openList();
    withLine(1, 5, 0, [&](QDialog *d) {
        // Leaving the number at 0 opens the picker; leaving it without a choice keeps 0.
        edit(d, "edCustID")->setFocus();
        QTest::keyClick(edit(d, "edCustID"), Qt::Key_Tab);
        QTRY_COMPARE(edit(d, "edCustName")->text(), QString());
        QCOMPARE(edit(d, "edCustID")->text().toInt(), 0);
        QTest::keyClick(d, Qt::Key_F10);
        QCOMPARE(qobject_cast<TfrmVWYN290B *>(d)->StatusText(), QString("Select the Customer"));
        // The button hands back the chosen customer.
        d->findChild<QToolButton *>("btnCustID")->click();
        QCOMPARE(edit(d, "edCustID")->text(), QString("7"));
        QCOMPARE(edit(d, "edCustName")->text(), QString("Acme Stores"));
        QTest::keyClick(d, Qt::Key_F10);
        QVERIFY(!d->isVisible());
    }, [](ModalResponder &modal) {
        modal.expect("TfrmVWYN920").then([](QDialog *p) { p->reject(); });
        modal.expect("TfrmVWYN920").then([](QDialog *p) {
            auto *picker = qobject_cast<TfrmVWYN920 *>(p);
            QVERIFY(picker->Grid()->locate("CustID", 7));
            picker->dxSelectClick();
        });
    });
    QCOMPARE(cloud("SELECT CustName FROM vcSysUpgradeDet").toString(), QString("Acme Stores"));
}

void TestVWYN290::lineHostileInput_data()
{
    QTest::addColumn<QString>("editName");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("upper");
    QTest::newRow("task") << "edTaskID" << "TaskID" << 20 << true;
    QTest::newRow("title") << "edTitle" << "Title" << 200 << false;
    QTest::newRow("notes") << "memNotes" << "Notes" << 2048 << false;
}

void TestVWYN290::lineHostileInput()
{
    openList();
    const int id = addLine("CORVANE", 5, "T1");
    addLine("CORVANE", 5, "T2");
    crv::test::HostileTarget t = HostileRow("vcSysUpgradeDet", id);
    t.db = m_cloud.get();
    t.openScreen = [&](const std::function<void(QWidget *)> &act) {
        // The form stays open while 2,048 characters are typed into the notes, which takes
        // longer than the usual guard on a busy machine; the guard only catches a hang.
        ModalResponder modal(60000);
        // Esc asks "ABORT Changes ?", whether the check or the end of the visit presses it.
        modal.expect("TfrmVWYN290B").then([&](QDialog *d) {
            modal.expect("TfrmCMN004").saying("ABORT Changes ?").click("btnYes");
            act(d);
            if (d->isVisible())
                qobject_cast<TfrmVWYN290B *>(d)->dxExitClick();
            modal.clearExpectations();
        });
        auto *line = new TfrmVWYN290B(m_app->Main());
        line->xReleaseID = 5;
        line->xFunction = 2;
        line->xRecID = id;
        line->xSuite = "CORVANE";
        crv::ui::Modal::exec(line);
        delete line;
    };
    const QStringList faults = crv::test::RunHostileInput(t);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN290::lineRoundTrip()
{
    QVERIFY(m_env->exec("INSERT INTO vcModules (Suite, ModCode, ModName) VALUES ('CORVANE',"
                        " 'DEB', 'DEBTORS')"));
    QVERIFY(m_env->exec("INSERT INTO CustMst (CustID, Name) VALUES (8, 'Bravo')",
                        m_config.get()));
    openList();
    const int id = addLine("CORVANE", 5, "T1");
    addLine("CORVANE", 5, "T2");
    crv::test::RoundTripTarget target;
    target.db = m_cloud.get();
    target.table = "vcSysUpgradeDet";
    target.recId = id;
    // The name goes with the number; the number is read from the customer master. A new
    // line is given a customer of the master, as a line is not saved without one.
    target.skipFields = {"edCustID"};
    target.addValues = {{"edCustID", "8"}};
    target.openInMode = [&](int mode, int recId, const std::function<void(QWidget *)> &act) {
        ModalResponder modal;
        // Esc asks "ABORT Changes ?", whether the check or the end of the visit presses it.
        modal.expect("TfrmVWYN290B").then([&](QDialog *d) {
            modal.expect("TfrmCMN004").saying("ABORT Changes ?").click("btnYes");
            act(d);
            if (d->isVisible())
                qobject_cast<TfrmVWYN290B *>(d)->dxExitClick();
            modal.clearExpectations();
        });
        auto *line = new TfrmVWYN290B(m_app->Main());
        line->xReleaseID = 5;
        line->xFunction = mode;
        line->xRecID = recId;
        line->xSuite = "CORVANE";
        crv::ui::Modal::exec(line);
        delete line;
    };
    target.openScreen = [&](const std::function<void(QWidget *)> &act) {
        target.openInMode(2, id, act);
    };
    const QStringList faults = crv::test::RunRoundTrip(target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN290::lineRefusedEntries_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("storedCustomer");    // customer of the line opened (change, delete)
    QTest::addColumn<QStringList>("entries");   // field=value, typed in this order
    QTest::addColumn<QString>("message");       // empty: saved
    QTest::addColumn<QString>("focus");
    QTest::newRow("add: no customer") << 1 << 0 << QStringList{"edTaskID=T9"}
                                      << "Select the Customer" << "edCustID";
    QTest::newRow("add: no customer comes before the duplicate")
        << 1 << 0 << QStringList{"edTaskID=T1"} << "Select the Customer" << "edCustID";
    QTest::newRow("add: task number the release has")
        << 1 << 0 << QStringList{"edTaskID=t1", "edCustID=7"} << "Duplicate Task ID Entered"
        << "edTaskID";
    QTest::newRow("add: customer 1, the first above 0")
        << 1 << 0 << QStringList{"edTaskID=T9", "edCustID=1"} << "" << "";
    QTest::newRow("add: customer at nine digits")
        << 1 << 0 << QStringList{"edTaskID=T9", "edCustID=999999999"} << "" << "";
    QTest::newRow("add: customer the master lacks")
        << 1 << 0 << QStringList{"edTaskID=T9", "edCustID=12"} << "Select the Customer"
        << "edCustID";
    QTest::newRow("add: nothing else is checked")
        << 1 << 0 << QStringList{"edCustID=7"} << "" << "";
    QTest::newRow("change: stored line without a customer")
        << 2 << 0 << QStringList{"edTaskID=T7"} << "Select the Customer" << "edCustID";
    QTest::newRow("change: its own task number is no duplicate")
        << 2 << 7 << QStringList{"edTaskID=T7"} << "" << "";
    QTest::newRow("delete: stored line without a customer")
        << 3 << 0 << QStringList{} << "Select the Customer" << "dxSave";
    QTest::newRow("delete: line with a customer") << 3 << 7 << QStringList{} << "" << "";
}

// The checks of the task-line window, each refusing with its text, as an error, on the field
// it names, with nothing written; the entries at the edges are saved.
void TestVWYN290::lineRefusedEntries()
{
    QFETCH(int, mode);
    QFETCH(int, storedCustomer);
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    openList();
    const int id = addLine("CORVANE", 5, "T1");
    addLine("RETAIL", 5, "T1");
    QVERIFY(m_env->exec("INSERT INTO CustMst (CustID, Name) VALUES (1, 'First'),"
                        " (999999999, 'Nines')", m_config.get()));
    cloudExec(QString("UPDATE vcSysUpgradeDet SET CustID = %1 WHERE RecID = %2")
                  .arg(storedCustomer).arg(id));
    const QStringList before = rowsOf("vcSysUpgradeDet");
    const auto save = [&] {
        SaveAttempt attempt;
        withLine(mode, 5, mode == 1 ? 0 : id, [&](QDialog *d) {
            for (const QString &entry : entries)
                type(d, entry.section('=', 0, 0), entry.section('=', 1));
            attempt = PressSave(d);
        });
        return attempt;
    };
    if (message.isEmpty()) {
        const SaveAttempt attempt = save();
        const QStringList after = rowsOf("vcSysUpgradeDet");
        QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
        QCOMPARE(after.size(), before.size() + (mode == 1 ? 1 : mode == 3 ? -1 : 0));
        if (mode == 3)
            QCOMPARE(after, before.mid(1));     // the line itself went, the other suite's stayed
        return;
    }
    const QStringList faults =
        crv::test::TryRefusal(save, message, focus, {"vcSysUpgradeDet"}, m_cloud.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN290::headerUntouchedClose_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::newRow("date with dashes") << "ReleaseDate" << "'2023-01-05'";
    QTest::newRow("date day first") << "ReleaseDate" << "'05/01/2023'";
    QTest::newRow("no date") << "ReleaseDate" << "''";
    QTest::newRow("version at full length, mixed case")
        << "Version" << "'Release Twenty Chars'";
    QTest::newRow("version with blanks around") << "Version" << "' 1.2  '";
    QTest::newRow("download ticked") << "Download" << "'Y'";
    QTest::newRow("download y") << "Download" << "'y'";
    QTest::newRow("download x") << "Download" << "'x'";
    QTest::newRow("download empty") << "Download" << "''";
}

// A header opened and closed with no edit is written back as it was, to the byte, whatever
// form its stored values have; the other suite's release of the same number and the suite's
// other release stay as they are.
void TestVWYN290::headerUntouchedClose()
{
    QFETCH(QString, column);
    QFETCH(QString, stored);   // an SQL literal
    addHeader("CORVANE", 2, "2.0");
    const int id = addHeader("CORVANE", 3, "3.0", 200);
    addHeader("RETAIL", 3, "R-3");
    addLine("CORVANE", 3, "T1");
    cloudExec(QString("UPDATE vcSysUpgradeHdr SET %1 = %2 WHERE RecID = %3")
                  .arg(column, stored).arg(id));
    const QStringList before = rowsOf("vcSysUpgradeHdr") + rowsOf("vcSysUpgradeDet");
    TfrmVWYN290 *list = openList();
    withHeader(list, 2, id, [&](TfrmVWYN290A *f) { QTest::keyClick(f, Qt::Key_Escape); });
    QCOMPARE(rowsOf("vcSysUpgradeHdr") + rowsOf("vcSysUpgradeDet"), before);
}

// A header nobody edited in the window is not written on closing: another user's change made
// while it was open stays.
void TestVWYN290::headerNotEditedIsNotWritten()
{
    const int id = addHeader("CORVANE", 3, "3.0");
    TfrmVWYN290 *list = openList();
    withHeader(list, 2, id, [&](TfrmVWYN290A *f) {
        cloudExec(QString("UPDATE vcSysUpgradeHdr SET Version = N'3.1', Download = 'Y'"
                          " WHERE RecID = %1").arg(id));
        QTest::keyClick(f, Qt::Key_Escape);
        // Nothing to write, nothing met: it closes at once.
        QVERIFY(!f->isVisible());
    });
    QCOMPARE(crv::test::SelectedRows(m_cloud.get(),
                                     QString("SELECT Version, Download FROM vcSysUpgradeHdr"
                                             " WHERE RecID = %1").arg(id)),
             QString("3.1|Y"));
}

void TestVWYN290::headerOtherUsersWriteAtTheClose_data()
{
    QTest::addColumn<QString>("other");     // %1 the header
    QTest::addColumn<QString>("message");
    QTest::newRow("changed") << "UPDATE vcSysUpgradeHdr SET Download = 'Y' WHERE RecID = %1"
                             << crv::test::RowChangedText;
    QTest::newRow("letter case") << "UPDATE vcSysUpgradeHdr SET Version = N'V3.0'"
                                    " WHERE RecID = %1"
                                 << crv::test::RowChangedText;
    QTest::newRow("deleted") << "DELETE FROM vcSysUpgradeHdr WHERE RecID = %1"
                             << crv::test::RowGoneText;
}

// The version is edited; the other user writes at the moment the close saves: nothing is
// written over or brought back, the form says why and stays open, showing the header as it
// now is; closed again untouched, it writes nothing.
void TestVWYN290::headerOtherUsersWriteAtTheClose()
{
    QFETCH(QString, other);
    QFETCH(QString, message);
    const int id = addHeader("CORVANE", 3, "v3.0");
    addHeader("RETAIL", 3, "R-3");
    TfrmVWYN290 *list = openList();
    QStringList left;
    withHeader(list, 2, id, [&](TfrmVWYN290A *f) {
        type(f, "edVersion", "3.9");
        crv::test::ConcurrentWrite write(m_cloud.get(), {other.arg(id)},
                                         [&] { left = rowsOf("vcSysUpgradeHdr"); });
        f->close();
        QVERIFY(write.Ran());
        QVERIFY2(write.Error().isEmpty(), qPrintable(write.Error()));
        QVERIFY(f->isVisible());
        QCOMPARE(f->StatusText(), message);
        QCOMPARE(rowsOf("vcSysUpgradeHdr"), left);
        if (message != crv::test::RowGoneText)
            QCOMPARE(f->findChild<crv::ui::LabeledEdit *>("edVersion")->text(),
                     cloud(QString("SELECT Version FROM vcSysUpgradeHdr WHERE RecID = %1")
                               .arg(id)).toString());
        f->close();
        QVERIFY(!f->isVisible());
    });
    QCOMPARE(rowsOf("vcSysUpgradeHdr"), left);
}

// A flag edited and brought back to what it showed is the user's: it writes what it shows,
// not what the row held (a flag "y" clicked twice becomes "N").
void TestVWYN290::headerEditedBackWritesWhatShows()
{
    const int id = addHeader("CORVANE", 3, "3.0");
    cloudExec(QString("UPDATE vcSysUpgradeHdr SET Download = 'y' WHERE RecID = %1").arg(id));
    TfrmVWYN290 *list = openList();
    withHeader(list, 2, id, [&](TfrmVWYN290A *f) {
        auto *download = AppDriver::Find<QCheckBox>(f, "chkDownload");
        QTest::mouseClick(download, Qt::LeftButton);
        QTest::mouseClick(download, Qt::LeftButton);
        QTest::keyClick(f, Qt::Key_Escape);
    });
    const QStringList row = rowsOf("vcSysUpgradeHdr").value(0).split('|');
    // RecID, Suite, ReleaseID, Version, ReleaseDate, UploadDate, UploadTime, Download, PDFImage
    QCOMPARE(row.value(7), QString("N"));
}

// The shared passes: typing inside each stored value, and values the fields would not make
// closed untouched. The header is saved as it closes, so F10 stands for the close here.
void TestVWYN290::headerEditPasses()
{
    addHeader("CORVANE", 2, "2.0");
    const int id = addHeader("CORVANE", 3, "3.0");
    addHeader("RETAIL", 3, "R-3");
    TfrmVWYN290 *list = openList();
    crv::test::RoundTripTarget target;
    target.db = m_cloud.get();
    target.table = "vcSysUpgradeHdr";
    target.recId = id;
    using Kind = TFieldDef::Kind;
    target.fields = {{"edVersion", "Version", Kind::Text, 20},
                     {"edReleaseDate", "ReleaseDate", Kind::Date, 10},
                     {"chkDownload", "Download", Kind::Check}};
    target.openInMode = [&](int mode, int recId, const std::function<void(QWidget *)> &act) {
        QVERIFY(mode == 2);
        withHeader(list, 2, recId, [&](TfrmVWYN290A *f) {
            auto *close = new QShortcut(QKeySequence(Qt::Key_F10), f);
            connect(close, &QShortcut::activated, f, &QWidget::close);
            act(f);
        });
    };
    const QStringList faults = crv::test::RunEditPasses(target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// Home, Right x5, Delete in the release date leaves no date on the screen; closing the header
// keeps the stored date (the form never writes what is not a date) and it shows again.
void TestVWYN290::headerHalfDeletedDateKeepsTheDate()
{
    const int id = addHeader("CORVANE", 3, "3.0");
    cloudExec(QString("UPDATE vcSysUpgradeHdr SET ReleaseDate = '2026/01/31' WHERE RecID = %1")
                  .arg(id));
    TfrmVWYN290 *list = openList();
    withHeader(list, 2, id, [&](TfrmVWYN290A *f) {
        QLineEdit *date = edit(f, "edReleaseDate");
        date->setFocus();
        for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                                  Qt::Key_Right, Qt::Key_Right, Qt::Key_Delete})
            QTest::keyClick(date, key);
        // A digit of the month gone: what shows is no date.
        QCOMPARE(date->text().size(), 9);
        QVERIFY(!QDate::fromString(date->text(), "yyyy/MM/dd").isValid());
        QTest::keyClick(f, Qt::Key_Escape);
    });
    QCOMPARE(cloud(QString("SELECT ReleaseDate FROM vcSysUpgradeHdr WHERE RecID = %1").arg(id))
                 .toString(),
             QString("2026/01/31"));
    QString shown;
    withHeader(list, 2, id, [&](TfrmVWYN290A *f) { shown = edit(f, "edReleaseDate")->text(); });
    QCOMPARE(shown, QString("2026/01/31"));
}

void TestVWYN290::headerFlagReadAsEveryCheckBox_data()
{
    crv::test::AddFlagRows();
}

// The header's check box reads a stored flag as every check box and check column does: "Y",
// trailing blanks aside.
void TestVWYN290::headerFlagReadAsEveryCheckBox()
{
    QFETCH(QString, stored);
    QFETCH(bool, ticked);
    const int id = addHeader("CORVANE", 3, "3.0");
    cloudExec(QString("UPDATE vcSysUpgradeHdr SET Download = '%1' WHERE RecID = %2")
                  .arg(stored).arg(id));
    TfrmVWYN290 *list = openList();
    bool boxTicked = !ticked;
    withHeader(list, 2, id, [&](TfrmVWYN290A *f) {
        boxTicked = AppDriver::Find<QCheckBox>(f, "chkDownload")->isChecked();
        QTest::keyClick(f, Qt::Key_Escape);
    });
    QCOMPARE(boxTicked, ticked);
    // Left alone, the flag stays as stored.
    QCOMPARE(cloud(QString("SELECT Download FROM vcSysUpgradeHdr WHERE RecID = %1").arg(id))
                 .toString(),
             stored);
}

// A new release holds what was entered, in its own row; Ctrl+X deletes that release and its
// lines, and only those: the other suite's release of the same number and the suite's other
// release stay.
void TestVWYN290::headerAddAndDelete()
{
    cloudExec("INSERT INTO vcNumbers (TxTp, Number) VALUES ('RELID', 2)");
    addHeader("CORVANE", 2, "2.0");
    addHeader("RETAIL", 3, "R-3");
    addLine("RETAIL", 3, "R1");
    const QStringList others = rowsOf("vcSysUpgradeHdr") + rowsOf("vcSysUpgradeDet");
    TfrmVWYN290 *list = openList();
    withHeader(list, 1, 0, [&](TfrmVWYN290A *f) {
        type(f, "edVersion", "3.0 Beta");
        type(f, "edReleaseDate", "20250304");
        QTest::mouseClick(AppDriver::Find<QCheckBox>(f, "chkDownload"), Qt::LeftButton);
        QTest::keyClick(f, Qt::Key_Escape);
    });
    const QStringList added = rowsOf("vcSysUpgradeHdr");
    QCOMPARE(added.size(), 3);
    const QStringList row = added.last().split('|');
    // RecID, Suite, ReleaseID, Version, ReleaseDate, UploadDate, UploadTime, Download, PDFImage
    QCOMPARE(row.mid(1, 7), QStringList({"CORVANE", "3", "3.0 Beta", "2025/03/04", "", "", "Y"}));
    QCOMPARE(added.mid(0, 2) + rowsOf("vcSysUpgradeDet"), others);

    addLine("CORVANE", 3, "C1");
    int opened = 0;
    OpenInMode(list, "TfrmVWYN290A", 2, ListedRecId(list, "ReleaseID", "3"), [&](QDialog *d) {
        ++opened;
        QCOMPARE(deleteRelease(d, 3, "1 task line").size(), 2);
    });
    QCOMPARE(opened, 1);
    QCOMPARE(rowsOf("vcSysUpgradeHdr") + rowsOf("vcSysUpgradeDet"), others);
}

void TestVWYN290::reportCollectsTickedReleases()
{
    addReports();
    addReleases();
    withReport([&](TfrmVWYN290D *r, ModalResponder &modal) {
        QCOMPARE(r->windowTitle(), QString("Release Notes Report"));
        QTableWidget *grid = r->Releases();
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->item(0, 2)->text(), QString("12"));
        QCOMPARE(grid->item(2, 1)->text(), QString("3.1.9"));
        // Ticked as a user does: a click in the first cell, Space on another.
        QTableView *view = grid;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(grid->model()->index(0, 0)).center());
        grid->setCurrentCell(2, 0);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Space);
        QCOMPARE(grid->item(0, 0)->checkState(), Qt::Checked);
        QCOMPARE(grid->item(2, 0)->checkState(), Qt::Checked);
        modal.expect("TfrmVWYN950").then([](QDialog *d) {
            auto *v = qobject_cast<TfrmVWYN950 *>(d);
            QCOMPARE(v->xRepName, QString("WYN290A"));
            QCOMPARE(v->xMailMsgText, QString("Attached are Release Notes for tickets raised by"
                                              " you\rVersions : 3.2.1   3.1.9   "));
            // Customer 7's two lines (one module, any order), then customer 9's.
            QCOMPARE(column(v, "CustID"), QStringList({"7", "7", "9"}));
            QCOMPARE(column(v, "TaskID").last(), QString("T-121"));
            QCOMPARE(column(v, "Notes").last(), QString("Line one\r\nLine two"));
            d->reject();
        });
        QTest::keyClick(r, Qt::Key_F1);
        QCOMPARE(r->sSelectedRel, QString("'12','10'"));
        QCOMPARE(r->sSelectedVer, QString("3.2.1   3.1.9   "));
        QCOMPARE(r->StatusText(), QString("Release Notes Report"));
        // The summary reads the same table in the same order.
        modal.expect("TfrmVWYN950").then([](QDialog *d) {
            auto *v = qobject_cast<TfrmVWYN950 *>(d);
            QCOMPARE(v->xRepName, QString("WYN290B"));
            QCOMPARE(v->xMailMsgText,
                     QString("Attached is a Release Note Summary of changes made is the"
                             " following versions\r3.2.1   3.1.9   "));
            QCOMPARE(column(v, "TaskID").size(), 3);
            d->reject();
        });
        // The window manager gives the form its activation back after the viewer.
        QApplication::setActiveWindow(r);
        QTest::keyClick(r, Qt::Key_F2);
    });
}

void TestVWYN290::reportCustomerFiltersAll_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("tasks");
    QTest::newRow("by customer") << "btnRepCustomer" << "WYN290A"
                                 << QStringList({"T-100", "T-120"});
    QTest::newRow("summary") << "btnRepSummary" << "WYN290B" << QStringList({"T-100", "T-120"});
    QTest::newRow("customer list") << "btnRepCustReleases" << "WYN290C"
                                   << QStringList({"T-100", "T-120"});
}

void TestVWYN290::reportCustomerFiltersAll()
{
    QFETCH(QString, button);
    QFETCH(QString, report);
    QFETCH(QStringList, tasks);
    addReports();
    addReleases();
    withReport([&](TfrmVWYN290D *r, ModalResponder &modal) {
        for (int row = 0; row < 3; ++row)
            r->SetTicked(row, true);
        pickAcme(r, modal);
        modal.expect("TfrmVWYN950").then([&](QDialog *d) {
            auto *v = qobject_cast<TfrmVWYN950 *>(d);
            QCOMPARE(v->xRepName, report);
            QStringList found = column(v, "TaskID");
            // The customer list is in version order; the others keep one module's lines in
            // any order.
            if (report != "WYN290C")
                found.sort();
            QCOMPARE(found, tasks);
            QCOMPARE(column(v, "CustID"), QStringList({"7", "7"}));
            d->reject();
        });
        r->findChild<QPushButton *>(button)->click();
    });
}

// Cust No. set back to 0 (every customer) takes the customer's name away with it.
void TestVWYN290::reportCustomerBackToNone()
{
    addReports();
    addReleases();
    withReport([&](TfrmVWYN290D *r, ModalResponder &modal) {
        pickAcme(r, modal);
        // The picker that leaving 0 opens is left without a choice.
        modal.expect("TfrmVWYN920").then([](QDialog *p) { p->reject(); });
        // The window manager gives the form its activation back after the picker.
        QApplication::setActiveWindow(r);
        QLineEdit *number = edit(r, "edCustID");
        number->setFocus();
        number->setCursorPosition(1);
        QTest::keyClick(number, Qt::Key_Backspace);
        QTest::keyClick(number, Qt::Key_0);
        QTest::keyClick(number, Qt::Key_Tab);
        QTRY_COMPARE(modal.shown("TfrmVWYN920").size(), 2);
        QCOMPARE(number->text(), QString("0"));
        QCOMPARE(edit(r, "edCustName")->text(), QString());
    });
}

void TestVWYN290::reportRefusalsAndSilentEnds()
{
    addReports();
    addReleases();
    withReport([&](TfrmVWYN290D *r, ModalResponder &modal) {
        // Nothing ticked: nothing happens.
        QTest::keyClick(r, Qt::Key_F1);
        QCOMPARE(r->sSelectedRel, QString());
        // The customer list needs a customer.
        r->SetTicked(0, true);
        r->findChild<QPushButton *>("btnRepCustReleases")->click();
        QCOMPARE(r->StatusText(), QString("Select The Customer"));
        QCOMPARE(FocusedField(r), QString("edCustID"));
        // A release without lines opens no viewer.
        r->SetTicked(0, false);
        r->SetTicked(1, true);
        QTest::keyClick(r, Qt::Key_F2);
        QCOMPARE(r->sSelectedRel, QString("'11'"));
        QCOMPARE(modal.shown().size(), 1);
    });
}

void TestVWYN290::reportReadErrorShownOnce()
{
    addReports();
    addReleases();
    withReport([&](TfrmVWYN290D *r, ModalResponder &modal) {
        r->SetTicked(0, true);
        QVERIFY(gData.RemoteDB.exec("DROP TABLE vcSysUpgradeDet"));
        modal.expect("TfrmCMN001").click("btnClose");
        QTest::keyClick(r, Qt::Key_F1);
        QCOMPARE(modal.shown().size(), 2);
        QCOMPARE(modal.shown().at(1).field("lblRoutine"), QString("ExtractData"));
        QVERIFY(!gData.RemoteDB.exec("UPDATE vcSysUpgradeDet SET Title = ''"));
        QCOMPARE(modal.shown().at(1).message(),
                 "SQL Error on Table: vcSysUpgradeHdr :-\n" + gData.RemoteDB.lastError());
    });
}

void TestVWYN290::reportPdfListsTitlesUnderCustomers()
{
    addReports();
    addReleases();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("notes.pdf");
    withReport([&](TfrmVWYN290D *r, ModalResponder &modal) {
        r->SetTicked(0, true);
        r->SetTicked(2, true);
        modal.expect("TfrmVWYN950").then([&](QDialog *d) {
            QString error;
            QVERIFY2(crv::report::writePdf(qobject_cast<TfrmVWYN950 *>(d)->Document(), pdf,
                                           &error), qPrintable(error));
            d->reject();
        });
        QTest::keyClick(r, Qt::Key_F1);
    });
    if (!ScreenshotFolder().isEmpty())
        QFile::copy(pdf, ScreenshotFolder() + "/WYN290A.pdf");
    QPdfDocument document;
    document.load(pdf);
    QCOMPARE(document.status(), QPdfDocument::Status::Ready);
    QString text;
    for (int i = 0; i < document.pageCount(); ++i)
        text += document.getAllText(i).text() + '\n';
    const auto at = [&](const QString &what) {
        const int i = text.indexOf(what);
        if (i < 0)
            qWarning() << "not in the PDF:" << what << text;
        return i;
    };
    const int acme = at("Customer 7 - Acme");
    const int zulu = at("Customer 9 - Zulu Traders");
    QVERIFY(acme >= 0 && zulu > acme);
    QVERIFY(at("Title T-120") > acme && at("Title T-120") < zulu);
    QVERIFY(at("Title T-100") > acme && at("Title T-100") < zulu);
    QVERIFY(at("Statement run faster") > zulu);
    QVERIFY(at("Line two") > at("Statement run faster"));
    QVERIFY(!text.contains("T-R1"));
    QVERIFY2(!text.contains("#ERROR"), qPrintable(text));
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
    withHeader(list, 2, id, [&](TfrmVWYN290A *f) {
        QVERIFY(SaveScreenshot(f, folder, "VWYN290A.png"));
    });
    const int line = cloud("SELECT MIN(RecID) FROM vcSysUpgradeDet").toInt();
    setImage(line, crv::test::PictureFile(crv::test::QuartersImage(320, 200), "PNG"));
    cloudExec(QString("UPDATE vcSysUpgradeDet SET Notes = 'Stock take totals are now rounded"
                      " per line.' WHERE RecID = %1").arg(line));
    addReports();
    withReport([&](TfrmVWYN290D *r, ModalResponder &modal) {
        r->SetTicked(0, true);
        QVERIFY(SaveScreenshot(r, folder, "VWYN290D.png"));
        // The release notes as the viewer previews them.
        modal.expect("TfrmVWYN950").then([&](QDialog *v) {
            v->resize(1100, 900);
            QVERIFY(SaveScreenshot(v, folder, "WYN290A-preview.png"));
            v->reject();
        });
        QTest::keyClick(r, Qt::Key_F1);
    });
    withLine(2, 12, line, [&](QDialog *d) {
        QVERIFY(SaveScreenshot(d, folder, "VWYN290B.png"));
        QTest::keyClick(d, Qt::Key_F9);
        d->findChild<QToolButton *>("btnCustID")->click();
    }, [&](ModalResponder &modal) {
        modal.expect("TfrmVWYN290C").then([&](QDialog *v) {
            QVERIFY(SaveScreenshot(v, folder, "VWYN290C.png"));
            v->reject();
        });
        modal.expect("TfrmVWYN920").then([&](QDialog *p) {
            QVERIFY(SaveScreenshot(p, folder, "VWYN920.png"));
            p->reject();
        });
    });
}

QTEST_MAIN(TestVWYN290)
#include "tst_vwyn290.moc"
