// The cloud control connection: the "CLOUDSVR" control row, an embedded cloud server, and the
// one RemoteDB connection shared by every cloud screen.

#include "support/ModalResponder.h"
#include "support/TestEnvironment.h"

#include "core/CloudControl.h"
#include "core/Globals.h"
#include "data/DataModules.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using crv::test::ModalResponder;
using crv::test::ShownDialog;

class TestCloudControl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noRowShows99999AndConnectsNothing();
    void rowOfAnotherSuiteIsFoundAndFillsTheFields();
    void oldestRowWinsWhenSeveralSuitesHaveOne();
    void configurationDatabaseAndLabel();
    void callerVariants_data();
    void callerVariants();
    void unreadableControlTable();
    void sharedConnectionStaysWhileAnyScreenHoldsIt();
    void failedConnectKeepsTheOtherScreensConnection();

private:
    int addServerRow(const QString &suite, const QString &host, const QString &azure = "N");
    static QString errorText(const ShownDialog &d)
    {
        return d.field("lblErrorNo") + '|' + d.field("lblPrgName") + '|' + d.field("lblRoutine")
               + '|' + d.field("edMessage").trimmed();
    }

    std::unique_ptr<crv::test::TestEnvironment> m_env;
    QTemporaryDir m_empty;  // a server folder without the cloud databases
    QString emptyHost() const { return "sqlite:" + m_empty.path(); }
};

void TestCloudControl::init()
{
    m_env = std::make_unique<crv::test::TestEnvironment>();
    QVERIFY2(m_env->isValid(), qPrintable(m_env->error()));
    QVERIFY(m_env->createDatabase(EmbeddedServer::ControlDb,
                                  crv::sql::SchemaKind::CloudControl));
    QVERIFY(m_env->createDatabase(EmbeddedServer::ConfigDb,
                                  crv::sql::SchemaKind::Configuration));
    gCurrentSuite = "CORVANE";
}

void TestCloudControl::cleanup()
{
    ReleaseCloudControl(nullptr);
    m_env.reset();
}

int TestCloudControl::addServerRow(const QString &suite, const QString &host,
                                   const QString &azure)
{
    m_env->exec(QString("INSERT INTO vcControl (Suite, Code, Details, DBConnector, DBUser, DBPswd,"
                        " DBOnAzure) VALUES ('%1', 'CLOUDSVR', '%2', 'SQLOLEDB.1', 'cloud',"
                        " 'Cl0ud''pw', '%3')")
                    .arg(suite, host, azure));
    return m_env->scalar("SELECT MAX(RecID) FROM vcControl").toInt();
}

void TestCloudControl::noRowShows99999AndConnectsNothing()
{
    m_env->exec("INSERT INTO vcControl (Suite, Code, Details) VALUES ('CORVANE', 'CLOUD', 'x')");
    ModalResponder modal;
    modal.expect("TfrmCMN001").click("btnClose");
    TCloudControlOptions options;
    options.program = "VWYN190";
    QObject screen;
    options.owner = &screen;
    TCloudServer server;
    QVERIFY(!ConnectCloudControl(options, server));
    QCOMPARE(errorText(modal.shown("TfrmCMN001").value(0)),
             QString("999-99|VWYN190|dxCloudUploadClick|Cloud Server Settings NOT FOUND"));
    QVERIFY(!gData.RemoteDB.isOpen());
    QCOMPARE(CloudControlUsers(), 0);
    QVERIFY(server.sCloudHost.isEmpty());
}

void TestCloudControl::rowOfAnotherSuiteIsFoundAndFillsTheFields()
{
    // The row lives under another suite and says Azure: it is found and reached all the same.
    addServerRow("RETAIL", m_env->host(), "Y");
    ModalResponder modal;
    TCloudControlOptions options;
    options.program = "VWYN330";
    QObject screen;
    options.owner = &screen;
    TCloudServer server;
    QVERIFY(ConnectCloudControl(options, server));
    QCOMPARE(server.sCloudHost, m_env->host());
    QCOMPARE(server.sCloudConnector, QString("SQLOLEDB.1"));
    QCOMPARE(server.sCloudUser, QString("cloud"));
    QCOMPARE(server.sCloudPswd, QString("Cl0ud'pw"));
    QVERIFY(gData.RemoteDB.isOpen());
    QCOMPARE(gData.RemoteDB.databaseName(), QString("CorvaneControl"));
    QVERIFY(!cfgData.ConfigDB.isOpen());
    QCOMPARE(CloudControlUsers(), 1);
    QVERIFY(modal.shown().isEmpty());
}

void TestCloudControl::oldestRowWinsWhenSeveralSuitesHaveOne()
{
    addServerRow("RETAIL", m_env->host());
    addServerRow("CORVANE", emptyHost());
    // Reversing the rows' places on disk must not change which one is used.
    m_env->exec("UPDATE vcControl SET RecID = RecID + 100 WHERE Suite = 'RETAIL'");
    ModalResponder modal;
    modal.expect("TfrmCMN001").click("btnClose");
    TCloudControlOptions options;
    options.program = "VWYN190";
    TCloudServer server;
    QVERIFY(!ConnectCloudControl(options, server));
    QCOMPARE(server.sCloudHost, emptyHost());
    m_env->exec("UPDATE vcControl SET RecID = RecID + 200 WHERE Suite = 'CORVANE'");
    QVERIFY(ConnectCloudControl(options, server));
    QCOMPARE(server.sCloudHost, m_env->host());
}

void TestCloudControl::configurationDatabaseAndLabel()
{
    addServerRow("CORVANE", m_env->host());
    ModalResponder modal;
    QLabel lblConnection("* Connected to Cloud DB");
    lblConnection.setVisible(false);
    TCloudControlOptions options;
    options.program = "VWYN290";
    options.queryOptions = false;
    options.connectConfig = true;
    options.connectRoutine = "dxCloudUploadClick-Control";
    options.configRoutine = "dxCloudUploadClick-Config";
    options.connectionLabel = &lblConnection;
    auto screen = std::make_unique<QObject>();
    options.owner = screen.get();
    TCloudServer server;
    QVERIFY(ConnectCloudControl(options, server));
    QVERIFY(!lblConnection.isHidden());
    QVERIFY(gData.RemoteDB.isOpen());
    QVERIFY(cfgData.ConfigDB.isOpen());
    QCOMPARE(cfgData.ConfigDB.databaseName(), QString("Corvane-CONFIG"));
    // The screen is freed: both connections close with their last user.
    screen.reset();
    QVERIFY(!gData.RemoteDB.isOpen());
    QVERIFY(!cfgData.ConfigDB.isOpen());
}

void TestCloudControl::callerVariants_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("connectRoutine");
    QTest::addColumn<bool>("config");
    QTest::addColumn<bool>("controlThere");
    QTest::addColumn<QString>("expectedRoutine");
    QTest::newRow("upload, unreachable") << " WHERE Code = " << "dxCloudUploadClick" << ""
                                         << false << false << "dxCloudUploadClick";
    QTest::newRow("auto-reports, unreachable")
        << " WHERE [Code] = " << "Connect_To_CorvaneCloud" << "" << false << false
        << "Connect_To_CorvaneCloud";
    QTest::newRow("release notes, control unreachable")
        << " WHERE Code = " << "dxCloudUploadClick" << "dxCloudUploadClick-Control" << true
        << false << "dxCloudUploadClick-Control";
    QTest::newRow("release notes, config unreachable")
        << " WHERE Code = " << "dxCloudUploadClick" << "dxCloudUploadClick-Control" << true
        << true << "dxCloudUploadClick-Config";
}

void TestCloudControl::callerVariants()
{
    QFETCH(QString, filter);
    QFETCH(QString, routine);
    QFETCH(QString, connectRoutine);
    QFETCH(bool, config);
    QFETCH(bool, controlThere);
    QFETCH(QString, expectedRoutine);
    // A server folder that holds only what the case needs.
    EmbeddedServer other;
    if (controlThere)
        QVERIFY(other.createDatabase("CorvaneControl", crv::sql::SchemaKind::CloudControl));
    addServerRow("CORVANE", other.host());
    ModalResponder modal;
    modal.expect("TfrmCMN001").click("btnClose");
    QLabel label;
    label.setVisible(false);
    TCloudControlOptions options;
    options.program = "VWYN400";
    options.filter = filter;
    options.routine = routine;
    options.connectRoutine = connectRoutine;
    options.connectConfig = config;
    options.configRoutine = "dxCloudUploadClick-Config";
    options.connectionLabel = &label;
    QObject screen;
    options.owner = &screen;
    TCloudServer server;
    QVERIFY(!ConnectCloudControl(options, server));
    const ShownDialog error = modal.shown("TfrmCMN001").value(0);
    QCOMPARE(error.field("lblPrgName"), QString("VWYN400"));
    QCOMPARE(error.field("lblRoutine"), expectedRoutine);
    QVERIFY2(errorText(error).startsWith("999-99|"), qPrintable(errorText(error)));
    QVERIFY2(error.field("edMessage").contains("Failed to connect to database"),
             qPrintable(errorText(error)));
    QVERIFY(!error.field("edMessage").contains("Cl0ud"));   // never the password
    QVERIFY(label.isHidden());
    QCOMPARE(CloudControlUsers(), 0);
    // Nobody holds them: nothing is left open by the failed attempt.
    QVERIFY(!gData.RemoteDB.isOpen());
    QVERIFY(!cfgData.ConfigDB.isOpen());
}

void TestCloudControl::unreadableControlTable()
{
    QVERIFY(m_env->exec("DROP TABLE vcControl"));
    ModalResponder modal;
    modal.expect("TfrmCMN001").click("btnClose");
    TCloudControlOptions options;
    options.program = "VWYN320";
    TCloudServer server;
    QVERIFY(!ConnectCloudControl(options, server));
    const QString text = errorText(modal.shown("TfrmCMN001").value(0));
    QVERIFY2(text.startsWith("999999|VWYN320|dxCloudUploadClick|SQL Error on Table: vcControl :-"),
             qPrintable(text));
    QVERIFY(!cData.vcLoadQuery1.isActive());
}

void TestCloudControl::sharedConnectionStaysWhileAnyScreenHoldsIt()
{
    addServerRow("CORVANE", m_env->host());
    ModalResponder modal;
    TCloudControlOptions options;
    options.program = "VWYN320";
    auto help = std::make_unique<QObject>();
    auto errors = std::make_unique<QObject>();
    TCloudServer helpServer;
    TCloudServer errorServer;
    options.owner = help.get();
    QVERIFY(ConnectCloudControl(options, helpServer));
    options.program = "VWYN330";
    options.owner = errors.get();
    QVERIFY(ConnectCloudControl(options, errorServer));
    QCOMPARE(CloudControlUsers(), 2);
    // The same screen connecting twice still counts once.
    QVERIFY(ConnectCloudControl(options, errorServer));
    QCOMPARE(CloudControlUsers(), 2);

    // Closing the form-help list leaves the error-message list its connection.
    help.reset();
    QCOMPARE(CloudControlUsers(), 1);
    QVERIFY(gData.RemoteDB.isOpen());
    QVERIFY(m_env->scalar("SELECT COUNT(*) FROM vcErrorMessages", &gData.RemoteDB).isValid());

    // An upload that connected without holding it releases: the list still holds it.
    options.owner = nullptr;
    QVERIFY(ConnectCloudControl(options, helpServer));
    ReleaseCloudControl(nullptr);
    QVERIFY(gData.RemoteDB.isOpen());

    ReleaseCloudControl(errors.get());
    QCOMPARE(CloudControlUsers(), 0);
    QVERIFY(!gData.RemoteDB.isOpen());
}

void TestCloudControl::failedConnectKeepsTheOtherScreensConnection()
{
    const int row = addServerRow("CORVANE", m_env->host());
    ModalResponder modal;
    TCloudControlOptions options;
    options.program = "VWYN330";
    QObject errors;
    options.owner = &errors;
    TCloudServer server;
    QVERIFY(ConnectCloudControl(options, server));

    // The row now points at a server without the database: another screen fails to connect.
    m_env->exec(QString("UPDATE vcControl SET Details = '%1' WHERE RecID = %2")
                    .arg(emptyHost()).arg(row));
    modal.expect("TfrmCMN001").click("btnClose");
    QObject help;
    options.program = "VWYN320";
    options.owner = &help;
    TCloudServer helpServer;
    QVERIFY(!ConnectCloudControl(options, helpServer));
    QCOMPARE(modal.shown("TfrmCMN001").size(), 1);
    // The error-message list still works on the server it connected to.
    QVERIFY(gData.RemoteDB.isOpen());
    QVERIFY(m_env->scalar("SELECT COUNT(*) FROM vcErrorMessages", &gData.RemoteDB).isValid());
    QCOMPARE(CloudControlUsers(), 1);
    ReleaseCloudControl(&errors);
    QVERIFY(!gData.RemoteDB.isOpen());
}

QTEST_MAIN(TestCloudControl)
#include "tst_cloudcontrol.moc"
