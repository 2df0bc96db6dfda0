// A window saving over the SQL Server path while the server stops and starts again, as a user
// meets it: the save fails with a message that names the lost server, and once the server
// answers again the next save works, without a restart of the program.
#include "support/AppDriver.h"
#include "support/ModalResponder.h"
#include "support/ScreenTest.h"
#include "support/TdsProxy.h"
#include "support/TdsServer.h"

#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "screens/pattern/ListScreen.h"

#include <QDialog>
#include <QTest>

using crv::test::ModalResponder;
using crv::test::ShownDialog;

class TestSqlServerLostLink : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterAllScreens(); }
    void cleanup();
    void saveAfterTheServerStoppedAndStartedAgain();
};

void TestSqlServerLostLink::cleanup()
{
    cData.CloseDB_Common();
    Stop();
    crv::sql::Connection::setTlsSettings({});
}

void TestSqlServerLostLink::saveAfterTheServerStoppedAndStartedAgain()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite")}), qPrintable(StartError()));
    ShowMainWindow();
    m_env->exec("INSERT INTO vcSysCurrencyMst (Suite, CCYCode, CCYName, CCYFactor, CCYSymbol, "
                "CCYNumCode) VALUES ('CORVANE', 'ZAR', 'RAND', 'N', 'R', 710)");
    m_env->exec("INSERT INTO vcSysCountryMst (Suite, NumCode, Code2, Code3, CountryName, "
                "NativeName, Currency, PhoneCode) VALUES ('CORVANE', 710, 'ZA', 'ZAF', "
                "'SOUTH AFRICA', '', 'ZAR', 27)");
    const int id = m_env->scalar("SELECT RecID FROM vcSysCountryMst WHERE NumCode = 710").toInt();
    QVERIFY(id > 0);

    // The common database of the environment served as SQL Server, through a proxy that can
    // stop and start the server.
    TdsServer tds(m_env->server()->folder());
    QVERIFY(tds.start());
    TdsProxy proxy(tds.port());
    QVERIFY(proxy.start());
    crv::sql::TlsSettings tls;
    tls.encryption = crv::sql::TlsSettings::Encryption::Off;
    crv::sql::Connection::setTlsSettings(tls);
    gCommonHost = proxy.host();
    QVERIFY2(cData.ConnectDB_Common(), qPrintable(cData.CorvaneCommon.lastError()));
    QCOMPARE(cData.CorvaneCommon.engine(), crv::sql::Engine::SqlServer);
    auto *list = qobject_cast<TListScreen *>(m_app->Open("VWYN201", "Country Codes"));
    QVERIFY(list);
    // The stored phone code, read from the database file itself.
    crv::sql::Connection file("File");
    QVERIFY2(file.open(m_env->server()->connectionString(EmbeddedServer::CommonDb)),
             qPrintable(file.lastError()));
    const QString phone = "SELECT PhoneCode FROM vcSysCountryMst WHERE RecID = %1";

    // The server stops while the window is open: the save fails, and the message names the
    // server that was lost. The server is back: F10 again saves, with no restart of the
    // program.
    SaveAttempt failed, saved;
    QList<ShownDialog> errors;
    int storedMeanwhile = -1;
    OpenInMode(list, "TfrmVWYN201A", 2, id, [&](QDialog *d) {
        type(d, "edPhoneCode", "58");
        proxy.stopServer();
        {
            ModalResponder modal;
            modal.expect("TfrmCMN001").accept();
            failed = PressSave(d);
            errors = modal.shown();
        }
        storedMeanwhile = m_env->scalar(phone.arg(id), &file).toInt();
        if (!proxy.restartServer() || !d->isVisible())
            return;
        saved = PressSave(d);
        if (d->isVisible())
            QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(failed.opened);
    QVERIFY(failed.stillOpen);
    QCOMPARE(errors.size(), 1);
    const QString said = errors.first().message();
    QVERIFY2(said.startsWith(QString("The connection to database \"%1\" on server \"%2\" was "
                                     "lost")
                                 .arg(gCommonDBName, proxy.host())),
             qPrintable(said));
    QVERIFY2(!said.contains("is not open"), qPrintable(said));
    QCOMPARE(storedMeanwhile, 27);
    QVERIFY(saved.opened);
    QVERIFY2(!saved.stillOpen, qPrintable(saved.status));
    QCOMPARE(m_env->scalar(phone.arg(id), &file).toInt(), 58);
    // The list reads over the server again too.
    QVERIFY(list->Grid()->locate(QStringLiteral("RecID"), id));
    bool reached = false;
    for (const TdsServer::Request &r : tds.statements())
        reached = reached || (r.text.contains("vcSysCountryMst") && r.text.contains("58"));
    QVERIFY2(reached, "the save did not go over the SQL Server path");
}

QTEST_MAIN(TestSqlServerLostLink)
#include "tst_sqlserverlostlink.moc"
