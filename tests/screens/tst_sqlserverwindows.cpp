// Windows saving over the SQL Server path (ODBC, FreeTDS, the TDS test server), driven as a
// user drives them: a new release header and its task line, a system image with its picture,
// and a change that leaves Greek and CJK text as it was.
#include "support/AppDriver.h"
#include "support/ModalResponder.h"
#include "support/PictureFixtures.h"
#include "support/ScreenTest.h"
#include "support/TdsServer.h"

#include "app/ScreenRegistry.h"
#include "core/CloudControl.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "data/SqlBatch.h"
#include "platform/ui/DataGrid.h"
#include "reporting/vwyn290.h"
#include "reporting/vwyn290a.h"
#include "screens/control/vwyn140.h"
#include "screens/pattern/ListScreen.h"

#include <QApplication>
#include <QDialog>
#include <QRegularExpression>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using crv::test::AppDriver;
using crv::test::ModalResponder;

class TestSqlServerWindows : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterAllScreens(); }
    void init();
    void cleanup();
    void newReleaseHeaderAndTaskLine();
    void releaseHeaderWithoutItsIdentityIsReported();
    void taskLinePictureWithoutItsIdentityIsReported();
    void batchIdentityIsTheLastInsertsOwn();
    void systemImageAddedWithItsPicture();
    void untouchedUnicodeTextKeepsItsCharacters();

private:
    /// Serves the environment's databases as SQL Server and connects the common database
    /// through it.
    void serveCommonAsSqlServer();
    /// Serves the cloud control and configuration databases through the test server too, as
    /// the release-notes screens reach them.
    void serveCloudAsSqlServer(int releaseCounter);
    /// The rows a SELECT gives on a database file itself (not through the test server).
    QList<QVariantList> fileRows(const QString &database, const QString &select) const;
    /// The texts of the statements the client sent that contain what.
    QStringList sent(const QString &what) const;
    /// A picture file for a file dialog to pick; empty when it could not be written.
    QString pictureFile(const QString &name, const QByteArray &bytes);

    std::unique_ptr<TdsServer> m_tds;
    QTemporaryDir m_files;
};

void TestSqlServerWindows::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite"),
                               "INSERT INTO vcModules (Suite, ModCode, ModName) VALUES "
                               "('CORVANE', 'STK', 'STOCK')"}),
             qPrintable(StartError()));
    ShowMainWindow();
    m_tds = std::make_unique<TdsServer>(m_env->server()->folder());
    QVERIFY(m_tds->start());
    crv::sql::TlsSettings tls;
    tls.encryption = crv::sql::TlsSettings::Encryption::Off;
    crv::sql::Connection::setTlsSettings(tls);
}

void TestSqlServerWindows::cleanup()
{
    Stop();
    ReleaseCloudControl(nullptr);
    cData.CloseDB_Common();
    m_tds.reset();
    crv::sql::Connection::setTlsSettings({});
}

void TestSqlServerWindows::serveCommonAsSqlServer()
{
    gCommonHost = m_tds->host();
    QVERIFY2(cData.ConnectDB_Common(), qPrintable(cData.CorvaneCommon.lastError()));
    QCOMPARE(cData.CorvaneCommon.engine(), crv::sql::Engine::SqlServer);
}

void TestSqlServerWindows::serveCloudAsSqlServer(int releaseCounter)
{
    QVERIFY(m_env->createDatabase(EmbeddedServer::ControlDb,
                                  crv::sql::SchemaKind::CloudControl));
    QVERIFY(m_env->createDatabase(EmbeddedServer::ConfigDb,
                                  crv::sql::SchemaKind::Configuration));
    crv::sql::Connection cloud("SetupCloud"), config("SetupConfig");
    QVERIFY(cloud.open(m_env->server()->connectionString(EmbeddedServer::ControlDb)));
    QVERIFY(config.open(m_env->server()->connectionString(EmbeddedServer::ConfigDb)));
    QVERIFY(cloud.exec("INSERT INTO vcNumbers (TxTp, Number) VALUES ('RELID', ?)",
                       {releaseCounter}));
    QVERIFY(config.exec("INSERT INTO CustMst (CustID, Name) VALUES (7, N'Ακμή Stores')"));
    // The control row names the test server: the list connects both databases through it.
    QVERIFY(m_env->exec(QString("INSERT INTO vcControl (Suite, Code, Details, DBConnector, "
                                "DBUser, DBPswd, DBOnAzure) VALUES ('CORVANE', 'CLOUDSVR', "
                                "'%1', 'SQLOLEDB.1', 'cloud', 'pw', 'N')")
                            .arg(m_tds->host())));
}

QList<QVariantList> TestSqlServerWindows::fileRows(const QString &database,
                                                    const QString &select) const
{
    crv::sql::Connection file("File");
    QStringList columns;
    QList<QVariantList> rows;
    if (!file.open(m_env->server()->connectionString(database))
        || !file.select(select, {}, columns, rows))
        qWarning() << "cannot read" << database << file.lastError();
    return rows;
}

QStringList TestSqlServerWindows::sent(const QString &what) const
{
    QStringList out;
    for (const TdsServer::Request &r : m_tds->statements())
        if (r.text.contains(what, Qt::CaseInsensitive))
            out << r.text;
    return out;
}

QString TestSqlServerWindows::pictureFile(const QString &name, const QByteArray &bytes)
{
    QFile f(m_files.filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return f.fileName();
}

void TestSqlServerWindows::newReleaseHeaderAndTaskLine()
{
    // A new release, its version typed and a task line added from the header form: the line
    // goes under the new release's number and the version is kept, as on SQL Server, where
    // SCOPE_IDENTITY() names the new header though the INSERT ends in " ;".
    serveCloudAsSqlServer(4);
    auto *list = qobject_cast<TfrmVWYN290 *>(m_app->Open("VWYN290", "VWYN290"));
    QVERIFY(list);
    QCOMPARE(gData.RemoteDB.engine(), crv::sql::Engine::SqlServer);
    int release = -1;
    int lines = -1;
    ModalResponder modal;
    modal.expect("TfrmVWYN290A").then([&](QDialog *d) {
        auto *header = qobject_cast<TfrmVWYN290A *>(d);
        release = header->ReleaseID();
        type(d, "edVersion", QString::fromUtf8("5.0 Ωμέγα"));
        ModalResponder lineModal;
        lineModal.expect("TfrmVWYN290B").then([&](QDialog *line) {
            choose(line, "cmbModules", "STK");
            type(line, "edTaskID", "T-51");
            type(line, "edCustID", "7");
            QTest::keyClick(line, Qt::Key_Tab);   // leaving the number reads the customer
            QTest::keyClick(line, Qt::Key_F10);
            QVERIFY(!line->isVisible());
        });
        QTest::keyClick(d, Qt::Key_Insert);
        QCOMPARE(lineModal.shown().size(), 1);
        lines = header->Grid()->rowCount();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    list->OpenMaintenance(1);
    QCOMPARE(modal.shown().size(), 1);   // no error on the way
    QCOMPARE(release, 5);
    QCOMPARE(lines, 1);
    // The identity was read in the INSERT's own batch, after its " ;".
    QVERIFY(!sent("INSERT INTO vcSysUpgradeHdr").isEmpty());
    QVERIFY2(sent("INSERT INTO vcSysUpgradeHdr").first().contains(" ;\r\nSELECT SCOPE_IDENTITY()"),
             qPrintable(sent("INSERT INTO vcSysUpgradeHdr").first()));
    const QList<QVariantList> headers = fileRows(
        EmbeddedServer::ControlDb, "SELECT ReleaseID, Version, Suite FROM vcSysUpgradeHdr");
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers.first().at(0).toInt(), 5);
    QCOMPARE(headers.first().at(1).toString(), QString::fromUtf8("5.0 Ωμέγα"));
    const QList<QVariantList> taskLines = fileRows(
        EmbeddedServer::ControlDb,
        "SELECT ReleaseID, Suite, TaskID, CustID, CustName FROM vcSysUpgradeDet");
    QCOMPARE(taskLines.size(), 1);
    QCOMPARE(taskLines.first().at(0).toInt(), 5);
    QCOMPARE(taskLines.first().at(1).toString(), QString("CORVANE"));
    QCOMPARE(taskLines.first().at(2).toString(), QString("T-51"));
    QCOMPARE(taskLines.first().at(3).toInt(), 7);
    QCOMPARE(taskLines.first().at(4).toString(), QString::fromUtf8("Ακμή Stores"));
}

void TestSqlServerWindows::releaseHeaderWithoutItsIdentityIsReported()
{
    // The database does not give the new header's RecID back (an INSTEAD OF trigger made
    // the row): the form says so and closes, and writes nothing under RecID or release 0.
    serveCloudAsSqlServer(8);
    auto *list = qobject_cast<TfrmVWYN290 *>(m_app->Open("VWYN290", "VWYN290"));
    QVERIFY(list);
    m_tds->setIdentityHidden("vcSysUpgradeHdr");
    m_tds->clearLog();
    ModalResponder modal;
    // The form closes by itself after the message (it may close before it is seen).
    modal.expect("TfrmVWYN290A").repeatedly();
    modal.expect("TfrmCMN001")
        .saying("SQL Error on Table: vcSysUpgradeHdr :-\nThe new release header was saved, "
                "but the database did not give its RecID back. Open it from the list to add "
                "its task lines.")
        .click("btnClose");
    list->OpenMaintenance(1);
    m_tds->setIdentityHidden({});
    QCOMPARE(modal.shown("TfrmCMN001").size(), 1);
    QCOMPARE(modal.shown("TfrmCMN001").value(0).field("lblRoutine"), QString("FormShow"));
    QVERIFY(!QApplication::activeModalWidget());
    // Nothing went to the server by a RecID of 0.
    for (const TdsServer::Request &r : m_tds->statements()) {
        QVERIFY2(!r.text.contains("RecID = '0'") && !r.text.contains("[RecID] = '0'"),
                 qPrintable(r.text));
        for (const TdsServer::Param &p : r.params)
            QVERIFY2(!(r.text.contains("RecID") && p.value == QVariant(0)), qPrintable(r.text));
    }
    // The header is there, and the list shows it, to be opened from there.
    const QList<QVariantList> headers =
        fileRows(EmbeddedServer::ControlDb, "SELECT ReleaseID FROM vcSysUpgradeHdr");
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers.first().first().toInt(), 9);
    QCOMPARE(list->Grid()->rowCount(), 1);
}

void TestSqlServerWindows::taskLinePictureWithoutItsIdentityIsReported()
{
    // A task line added with a picture, its RecID not given back: the line is saved, and the
    // form says its picture was not, instead of dropping it without a word.
    serveCloudAsSqlServer(1);
    {
        crv::sql::Connection cloud("SetupHeader");
        QVERIFY(cloud.open(m_env->server()->connectionString(EmbeddedServer::ControlDb)));
        QVERIFY(cloud.exec("INSERT INTO vcSysUpgradeHdr (Suite, ReleaseID, Version, ReleaseDate, "
                           "Download) VALUES ('CORVANE', 3, '3.0', '2026/01/02', 'N')"));
    }
    const QByteArray png = crv::test::PictureFile(crv::test::QuartersImage(), "PNG");
    const QString file = pictureFile("shot.png", png);
    QVERIFY(!file.isEmpty());
    auto *list = qobject_cast<TfrmVWYN290 *>(m_app->Open("VWYN290", "VWYN290"));
    QVERIFY(list);
    m_tds->setIdentityHidden("vcSysUpgradeDet");
    ModalResponder modal;
    modal.expect("TfrmVWYN290A").then([&](QDialog *d) {
        ModalResponder lineModal;
        lineModal.expect("TfrmVWYN290B").then([&](QDialog *line) {
            choose(line, "cmbModules", "STK");
            type(line, "edTaskID", "T-31");
            type(line, "edCustID", "7");
            QTest::keyClick(line, Qt::Key_Tab);
            QTest::keyClick(line, Qt::Key_F5);
            QTest::keyClick(line, Qt::Key_F10);
        });
        lineModal.expect("Upload Image").then([&](QDialog *picker) {
            picker->findChild<QLineEdit *>("fileNameEdit")->setText(file);
            picker->done(QDialog::Accepted);
        });
        lineModal.expect("TfrmCMN001")
            .saying("SQL Error on Table: vcSysUpgradeDet :-\nThe task line was saved without "
                    "its picture: the database did not give its RecID back. Upload the picture "
                    "again from the saved line.")
            .click("btnClose");
        QTest::keyClick(d, Qt::Key_Insert);
        QCOMPARE(lineModal.shown().size(), 3);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    list->OpenMaintenance(2);
    m_tds->setIdentityHidden({});
    QCOMPARE(modal.shown().size(), 1);
    const QList<QVariantList> lines = fileRows(
        EmbeddedServer::ControlDb,
        "SELECT ReleaseID, TaskID, DATALENGTH(Images) FROM vcSysUpgradeDet");
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().at(0).toInt(), 3);
    QCOMPARE(lines.first().at(1).toString(), QString("T-31"));
    QVERIFY(lines.first().at(2).toInt() == 0);
}

void TestSqlServerWindows::batchIdentityIsTheLastInsertsOwn()
{
    // A batch of two inserts whose second row's identity does not come back: the batch's
    // identity is unknown (0), never the first row's.
    serveCommonAsSqlServer();
    const auto shown = qScopeGuard([&] { m_tds->setIdentityHidden({}); });
    for (const bool hidden : {true, false}) {
        m_tds->setIdentityHidden(hidden ? "vcSysVATCodes" : "");
        AddSQL(QString("INSERT INTO vcSysImages (Suite, CO, ImageCode, ImageName, ImageData) "
                       "VALUES (N'CORVANE', N'CO%1', N'X', N'x', 0x)").arg(int(hidden)),
               "NEW");
        AddSQL(QString("INSERT INTO vcSysVATCodes (Suite, VATCode, VATDesc) VALUES (N'CORVANE', "
                       "N'Z%1', N'z')").arg(int(hidden)));
        QVERIFY2(cData.cmn_ExecSQL(), qPrintable(cData.CorvaneCommon.lastError()));
        const qint64 vat = m_env->scalar(QString("SELECT RecID FROM vcSysVATCodes WHERE "
                                                 "VATCode = 'Z%1'").arg(int(hidden)))
                               .toLongLong();
        QVERIFY(vat > 0);
        QCOMPARE(LastBatchIdentity(cData.CorvaneCommon), hidden ? 0 : vat);
    }
}

void TestSqlServerWindows::systemImageAddedWithItsPicture()
{
    // A new system image with a picture, over SQL Server: the row is inserted with an empty
    // binary picture (never text into the image column) and the picture follows, bound as
    // binary, to the new row.
    serveCommonAsSqlServer();
    gImagePath = m_files.path() + "/";
    const QByteArray png = crv::test::PictureFile(crv::test::QuartersImage(), "PNG");
    const QString file = pictureFile("logo.png", png);
    QVERIFY(!file.isEmpty());
    auto *list = qobject_cast<TfrmVWYN140 *>(m_app->Open("VWYN140", "System Images - Browse"));
    QVERIFY(list);
    m_tds->clearLog();
    ModalResponder modal;
    modal.expect("TfrmVWYN140A").then([&](QDialog *d) {
        type(d, "edImageCode", "logo");
        type(d, "edImageName", QString::fromUtf8("Λογότυπο"));
        type(d, "edCO", "acme");
        modal.expect("OpenDialog").then([&](QDialog *picker) {
            picker->findChild<QLineEdit *>("fileNameEdit")->setText(file);
            picker->done(QDialog::Accepted);
        });
        QTest::keyClick(d, Qt::Key_Insert);
        QTest::keyClick(d, Qt::Key_F10);
        QVERIFY(!d->isVisible());
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Insert);
    QCOMPARE(modal.shown().size(), 2);   // the window and the file picker, no error
    const QList<QVariantList> rows = fileRows(
        EmbeddedServer::CommonDb,
        "SELECT CO, ImageCode, ImageName, ImageData FROM vcSysImages");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().at(0).toString(), QString("ACME"));
    QCOMPARE(rows.first().at(1).toString(), QString("LOGO"));
    QCOMPARE(rows.first().at(2).toString(), QString::fromUtf8("Λογότυπο"));
    QVERIFY(rows.first().at(3).toByteArray() == png);
    QCOMPARE(list->Grid()->rowCount(), 1);
    QCOMPARE(list->Grid()->displayText(0, "Loaded"), QString("Y"));
    // The insert's picture was the empty binary constant; the picture went as varbinary.
    const QStringList inserts = sent("INSERT INTO vcSysImages");
    QCOMPARE(inserts.size(), 1);
    QVERIFY2(inserts.first().contains(QRegularExpression("[(,]\\s*0x\\s*[,)]")),
             qPrintable(inserts.first()));
    bool bound = false;
    for (const TdsServer::Request &r : m_tds->statements())
        if (r.text.contains("UPDATE vcSysImages") && !r.params.isEmpty())
            bound = bound || (r.params.first().type == 0xA5 && r.params.first().bytes == png);
    QVERIFY(bound);
}

void TestSqlServerWindows::untouchedUnicodeTextKeepsItsCharacters()
{
    // A change that leaves the Greek description and the CJK memo as they were: both are
    // written back as national literals and read back unchanged (a narrow literal would
    // store "?" for every character outside the database's code page).
    const QString greek = QString::fromUtf8("Φόρος");
    const QString cjk = QString::fromUtf8("消費税と付加価値税 Ωμέγα");
    QVERIFY(m_env->exec(QString("INSERT INTO vcSysVATCodes (Suite, SeqNo, VATCode, VATDesc, "
                                "VATRate, Usage, SARSVATCode, SARSVATDesc) VALUES ('CORVANE', "
                                "1, 'GR', N'%1', 15, '1', 'G15', N'%2')")
                            .arg(greek, cjk)));
    const int recId = m_env->scalar("SELECT RecID FROM vcSysVATCodes").toInt();
    serveCommonAsSqlServer();
    auto *list = qobject_cast<TListScreen *>(m_app->Open("VWYN154", "VWYN154"));
    QVERIFY(list);
    m_tds->clearLog();
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN154A", 2, recId, [&](QDialog *d) {
        type(d, "edVATRate", "16.00");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QVERIFY(!sent("UPDATE vcSysVATCodes").isEmpty());
    const QList<QVariantList> rows = fileRows(
        EmbeddedServer::CommonDb, "SELECT VATDesc, SARSVATDesc, VATRate FROM vcSysVATCodes");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().at(0).toString(), greek);
    QCOMPARE(rows.first().at(1).toString(), cjk);
    QCOMPARE(rows.first().at(2).toDouble(), 16.0);
}

QTEST_MAIN(TestSqlServerWindows)
#include "tst_sqlserverwindows.moc"
