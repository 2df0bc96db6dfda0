// A maintenance screen saving over the SQL Server path (ODBC, FreeTDS, the TDS test server):
// a long memo in several scripts reads back byte for byte.
#include "support/AppDriver.h"
#include "support/ScreenTest.h"
#include "support/TdsServer.h"

#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "screens/masters/vwyn154.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QTest>

using crv::test::AppDriver;

namespace {

/// Key presses carrying each character, as a keyboard or an input method sends them.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class TestSqlServerScreen : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterAllScreens(); }
    void cleanup();
    void memoInSeveralScriptsSavesWhole();
};

void TestSqlServerScreen::cleanup()
{
    Stop();
    crv::sql::Connection::setTlsSettings({});
}

void TestSqlServerScreen::memoInSeveralScriptsSavesWhole()
{
    QVERIFY2(StartEnvironment({}), qPrintable(StartError()));
    ShowMainWindow();
    // The common database of the environment, now served as SQL Server.
    TdsServer tds(m_env->server()->folder());
    QVERIFY(tds.start());
    crv::sql::TlsSettings tls;
    tls.encryption = crv::sql::TlsSettings::Encryption::Off;
    crv::sql::Connection::setTlsSettings(tls);
    gCommonHost = tds.host();
    QVERIFY2(cData.ConnectDB_Common(), qPrintable(cData.CorvaneCommon.lastError()));
    QCOMPARE(cData.CorvaneCommon.engine(), crv::sql::Engine::SqlServer);

    // Greek, Polish and CJK, 5,000 characters with a line break, typed as a user types.
    const QString unit = QString::fromUtf8("Φόρος προστιθέμενης αξίας; zażółć gęślą jaźń; "
                                           "消費税と付加価値税。");
    QString first, second;
    while (first.size() < 2500)
        first += unit;
    first.truncate(2500);
    second = first;
    std::reverse(second.begin(), second.end());
    second.truncate(2499);
    TListScreen *list = qobject_cast<TListScreen *>(m_app->Open("VWYN154", "VWYN154"));
    QVERIFY(list);
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN154A", 1, 0, [&](QDialog *d) {
        type(d, "edVATCode", "GR");
        type(d, "edVATDesc", "standard");
        choose(d, "cmbUsage", "1");
        auto *memo = AppDriver::Find<QPlainTextEdit>(d, "edSARSVATDesc");
        memo->setFocus();
        typeText(memo, first);
        QTest::keyClick(memo, Qt::Key_Return);
        typeText(memo, second);
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    const QString expected = first + "\r\n" + second;
    QCOMPARE(expected.size(), 5001);

    // The memo went as a national (UTF-16) literal, the row holds it whole, and it reads
    // back whole through the same path.
    bool sentWide = false;
    for (const TdsServer::Request &r : tds.statements())
        sentWide = sentWide || r.text.contains(crv::sql::SqlQuoteN(expected));
    QVERIFY(sentWide);
    crv::sql::Connection file("File");
    QVERIFY2(file.open(m_env->server()->connectionString(EmbeddedServer::CommonDb)),
             qPrintable(file.lastError()));
    QStringList columns;
    QList<QVariantList> rows;
    QVERIFY(file.select("SELECT SARSVATDesc FROM vcSysVATCodes WHERE VATCode = 'GR'", {},
                        columns, rows));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().first().toString().toUtf8(), expected.toUtf8());
    QVERIFY(cData.CorvaneCommon.select("SELECT SARSVATDesc FROM vcSysVATCodes "
                                       "WHERE VATCode = 'GR'", {}, columns, rows));
    QCOMPARE(rows.first().first().toString().toUtf8(), expected.toUtf8());
    cData.CloseDB_Common();
}

QTEST_MAIN(TestSqlServerScreen)
#include "tst_sqlserverscreen.moc"
