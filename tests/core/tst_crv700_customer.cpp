/*
 * Checks that LoadCustomer copies a customer row into the global parameter slots, and that it
 * clears those slots when no row is found or the query fails. The test case runs against a real
 * database on an embedded server, reached through the global cfgData.ConfigDB, which stays open
 * across the test functions. Before each test the slots are filled with stale values, so a slot
 * that the load forgets to reset shows up.
 */
#include "core/Customer.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "support/EmbeddedServer.h"
#include "support/ModalResponder.h"

#include <QtTest>

using crv::test::ModalResponder;

class TstCustomerLookup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void foundFillsTheSlots_data();
    void foundFillsTheSlots();
    void missingLeavesEverySlotEmpty();
    void databaseErrorIsShownThenThrown();

private:
    EmbeddedServer m_server;
};

void TstCustomerLookup::initTestCase()
{
    // The order matters: the database and its configuration schema must exist before the
    // connection opens, and the connection must be open before the rows go in.
    QVERIFY(m_server.createDatabase(EmbeddedServer::ConfigDb,
                                    crv::sql::SchemaKind::Configuration));
    QVERIFY2(cfgData.ConfigDB.open(m_server.connectionString(EmbeddedServer::ConfigDb)),
             qPrintable(cfgData.ConfigDB.lastError()));
    // The doubled quote is SQL escaping, so customer 2002 is stored as O'Brien & Sons. That row
    // also has an empty DEBAccount.
    QVERIFY(cfgData.ConfigDB.exec(QStringLiteral(
        "INSERT INTO CustMst (CustID, Name, Status, DEBAccount, DebitOrder, Billable) VALUES "
        "(1001, N'Acme Trading', N'ACTIVE', N'ACM001', N'Y', N'N'), "
        "(2002, N'O''Brien & Sons', N'HOLD', N'', N'N', N'Y')")));
}

void TstCustomerLookup::cleanupTestCase()
{
    cfgData.ConfigDB.close();
}

void TstCustomerLookup::init()
{
    // Leftovers of an earlier lookup must never survive the next one.
    for (int i = 1; i <= 15; ++i)
        gParamS[i] = QStringLiteral("old %1").arg(i);
    gParamI[1] = 77;
    gParamI[2] = 78;
    gParamD[1] = 1.5;
    gParamB[1] = true;
}

void TstCustomerLookup::foundFillsTheSlots_data()
{
    QTest::addColumn<int>("custID");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("1001") << 1001
                          << QStringList{"Acme Trading", "ACTIVE", "ACM001", "Y", "N"};
    QTest::newRow("quote in name") << 2002
                                   << QStringList{"O'Brien & Sons", "HOLD", "", "N", "Y"};
}

void TstCustomerLookup::foundFillsTheSlots()
{
    QFETCH(int, custID);
    QFETCH(QStringList, texts);
    QVERIFY(LoadCustomer(custID));
    QCOMPARE(gParamI[1], custID);
    // The list counts from 0 and the slots from 1, so "Acme Trading" is expected in gParamS[1] and
    // "N" in gParamS[5].
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(gParamS[i], texts.at(i - 1));
    // Slots the customer does not use must lose their stale values too: "old 6", 78, 1.5 and true
    // become empty, 0, 0.0 and false.
    QCOMPARE(gParamS[6], QString());
    QCOMPARE(gParamI[2], 0);
    QCOMPARE(gParamD[1], 0.0);
    QCOMPARE(gParamB[1], false);
}

void TstCustomerLookup::missingLeavesEverySlotEmpty()
{
    QVERIFY(!LoadCustomer(4242));
    QCOMPARE(gParamI[1], 0);
    for (int i = 1; i <= 15; ++i)
        QCOMPARE(gParamS[i], QString());
    QVERIFY(!LoadCustomer(-1));
}

void TstCustomerLookup::databaseErrorIsShownThenThrown()
{
    // Works only while the configuration database is connected.
    cfgData.ConfigDB.close();
    ModalResponder modal;
    // The message box blocks inside LoadCustomer, so its answer is registered before the call.
    modal.expect(QStringLiteral("QMessageBox")).click(QStringLiteral("OK"));
    bool thrown = false;
    try {
        LoadCustomer(1001);
    } catch (const EDatabaseError &) {
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(modal.shown().size(), 1);
    QVERIFY2(modal.shown().at(0).field(QStringLiteral("text"))
                 .startsWith(QStringLiteral("SQL Error on Table: Config.CustMst :-\r")),
             qPrintable(modal.shown().at(0).field(QStringLiteral("text"))));
    // Even a failed load has replaced the stale 77 and "old 1".
    QCOMPARE(gParamI[1], 0);
    QCOMPARE(gParamS[1], QString());
    // Reconnecting restores the shared connection for whatever runs next, and the load after it
    // shows that the earlier failure has no lasting effect.
    QVERIFY(cfgData.ConfigDB.open(m_server.connectionString(EmbeddedServer::ConfigDb)));
    QVERIFY(LoadCustomer(1001));
}

QTEST_MAIN(TstCustomerLookup)
#include "tst_crv700_customer.moc"
