// Writing a blob into one row by RecID on a given connection, the last RecID of a given
// connection, and the port number of a digits edit.
#include "core/CommonRoutines.h"
#include "core/Lookups.h"
#include "core/RowBlob.h"
#include "data/DataModules.h"
#include "data/SqlBatch.h"

#include "support/ModalResponder.h"
#include "support/TestEnvironment.h"

#include <QtTest>

using crv::test::ModalResponder;

// The tests work through the global connections in cData and gData, so the environment in m_env
// must exist before a test touches them.
class TstRowBlob : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writesOnlyItsRowByteForByte();
    void failureShowsTheDatabaseMessage_data();
    void failureShowsTheDatabaseMessage();
    void lastRecIdOfEachConnection();
    void portFromText_data();
    void portFromText();

private:
    std::unique_ptr<crv::test::TestEnvironment> m_env;
};

// Runs before every test function and data row, so RecIDs start again at 1 each time;
// failureShowsTheDatabaseMessage and lastRecIdOfEachConnection rely on that. A failed check here
// skips the test.
void TstRowBlob::init()
{
    m_env = std::make_unique<crv::test::TestEnvironment>();
    QVERIFY2(m_env->isValid(), qPrintable(m_env->error()));
}

void TstRowBlob::cleanup()
{
    // Ends the old environment before init builds the next one; assigning over it would create the
    // new one first and have both alive together.
    m_env.reset();
}

void TstRowBlob::writesOnlyItsRowByteForByte()
{
    // Two rows with the same company, branch and image code: only the RecID tells them apart.
    for (const char *suite : {"CORVANE", "RETAIL"}) {
        QVERIFY(m_env->exec(QStringLiteral("INSERT INTO vcSysImages (Suite, CO, Branch, "
                                           "ImageCode, ImageName, ImageData) VALUES ('%1', "
                                           "'ACME', '', 'LOGO', 'Logo', '')").arg(suite)));
    }
    const int second = m_env->scalar(QStringLiteral(
        "SELECT RecID FROM vcSysImages WHERE Suite = 'RETAIL'")).toInt();
    // The length is given because the bytes start with a NUL, where a C string would end. The
    // quote and the SQL behind it would break out of a statement built by joining text. With the
    // 300 bytes added below, the value has 332.
    QByteArray bytes("\x00\xFF'; DROP TABLE vcSysImages; --\x00\r\n", 32);
    bytes += QByteArray(300, '\x7F');
    QVERIFY(WriteRowBlob(cData.CorvaneCommon, "vcSysImages", "ImageData", second, bytes,
                         "TEST", "Write"));
    QCOMPARE(m_env->scalar(QStringLiteral("SELECT ImageData FROM vcSysImages WHERE RecID = %1")
                               .arg(second)).toByteArray(), bytes);
    // The other row must still hold its empty value, which shows that the update went by RecID.
    QCOMPARE(m_env->scalar(QStringLiteral("SELECT DATALENGTH(ImageData) FROM vcSysImages "
                                          "WHERE Suite = 'CORVANE'")).toInt(), 0);

    // Empty bytes store an empty value, not NULL.
    QVERIFY(WriteRowBlob(cData.CorvaneCommon, "vcSysImages", "ImageData", second, {},
                         "TEST", "Write"));
    // Counted in SQL because toByteArray gives empty bytes for NULL as well as for an empty value.
    QCOMPARE(m_env->scalar(QStringLiteral("SELECT COUNT(*) FROM vcSysImages WHERE RecID = %1 "
                                          "AND ImageData IS NOT NULL AND "
                                          "DATALENGTH(ImageData) = 0").arg(second)).toInt(), 1);
}

void TstRowBlob::failureShowsTheDatabaseMessage_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("closed");
    QTest::newRow("no such column") << "vcSysSuite" << "ImageData" << false;
    QTest::newRow("no such table") << "vcNoImages" << "ImageData" << false;
    // Pasted into an UPDATE, this name would set Suite in every row and comment out the rest, so
    // the test reads Suite back afterwards.
    QTest::newRow("name that is SQL") << "vcSysImages SET Suite = 'X' --" << "ImageData"
                                      << false;
    QTest::newRow("connection closed") << "vcSysImages" << "ImageData" << true;
}

void TstRowBlob::failureShowsTheDatabaseMessage()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(bool, closed);
    QVERIFY(m_env->exec(QStringLiteral("INSERT INTO vcSysImages (Suite, CO, ImageCode) "
                                       "VALUES ('CORVANE', 'ACME', 'LOGO')")));
    if (closed)
        cData.CorvaneCommon.close();
    ModalResponder modal;
    // The answer is set up before the call, because a modal dialog holds WriteRowBlob until it is
    // closed.
    modal.expect(QStringLiteral("TfrmCMN001")).click(QStringLiteral("btnClose"));
    QVERIFY(!WriteRowBlob(cData.CorvaneCommon, table, column, 1, "bytes", "VWYN140A",
                          "SaveImageBlob"));
    QCOMPARE(modal.shown().size(), 1);
    const auto shown = modal.shown().first();
    QCOMPARE(shown.field(QStringLiteral("lblErrorNo")), QStringLiteral("999999"));
    QCOMPARE(shown.field(QStringLiteral("lblPrgName")), QStringLiteral("VWYN140A"));
    QCOMPARE(shown.field(QStringLiteral("lblRoutine")), QStringLiteral("SaveImageBlob"));
    const QString message = shown.field(QStringLiteral("edMessage"));
    QVERIFY2(message.contains(QStringLiteral("SQL Error on Table: ") + table + " :-"),
             qPrintable(message));
    // The database's own words follow the table line.
    QVERIFY2(message.section(":-", 1).trimmed().size() > 3, qPrintable(message));
    if (!closed)
        QCOMPARE(m_env->scalar(QStringLiteral("SELECT Suite FROM vcSysImages")).toString(),
                 QStringLiteral("CORVANE"));
}

void TstRowBlob::lastRecIdOfEachConnection()
{
    QVERIFY(m_env->createDatabase(QStringLiteral("CO01"), crv::sql::SchemaKind::Company));
    QVERIFY(m_env->connectCompany(QStringLiteral("CO01")));
    // Three inserts on the common connection and one on the company connection give different
    // answers, 3 and 1, so a mix-up shows. AddSQL names no connection; the Exec call that follows
    // picks it.
    for (int i = 0; i < 3; ++i) {
        AddSQL(QStringLiteral("INSERT INTO vcSysImages (Suite, CO, ImageCode) "
                              "VALUES ('CORVANE', 'ACME', 'L%1')").arg(i), QStringLiteral("NEW"));
        QVERIFY(cData.cmn_ExecSQL());
    }
    AddSQL(QStringLiteral("INSERT INTO SYSTxTp (ModCode, TxTp) VALUES ('GL', 'JNL')"),
           QStringLiteral("NEW"));
    QVERIFY(gData.crv_ExecSQL());
    // Each connection answers with its own last insert, whichever ran last.
    QCOMPARE(slc_GetLastRecID(gData.Corvane), 1);
    QCOMPARE(slc_GetLastRecID(cData.CorvaneCommon), 3);
    QCOMPARE(slc_GetLastRecID(), 3);
    // A closed connection must answer 0, not the 1 it gave before.
    gData.Corvane.close();
    QCOMPARE(slc_GetLastRecID(gData.Corvane), 0);
}

void TstRowBlob::portFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("port");
    QTest::newRow("empty") << "" << true << 0;
    QTest::newRow("blanks") << "   " << true << 0;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("ftp") << "21" << true << 21;
    QTest::newRow("highest") << "65535" << true << 65535;
    // The limit is on the value, not on the number of digits.
    QTest::newRow("leading zeros") << "000000000000000000000000000021" << true << 21;
    QTest::newRow("one above") << "65536" << false << -1;
    QTest::newRow("six digits") << "100000" << false << -1;
    QTest::newRow("thirty digits") << QString(30, '9') << false << -1;
    // Cut to 32 bits, this would become 21 and pass as a good port.
    QTest::newRow("int overflow") << "4294967317" << false << -1;   // 2^32 + 21
    QTest::newRow("sign") << "-1" << false << -1;
    QTest::newRow("letters") << "8o" << false << -1;
}

void TstRowBlob::portFromText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, port);
    // Since -1 is no valid port, it shows whether PortFromText wrote a result: empty text must
    // store 0, and refused text must leave the variable untouched.
    int got = -1;
    QCOMPARE(PortFromText(text, &got), ok);
    QCOMPARE(got, port);
}

QTEST_MAIN(TstRowBlob)
#include "tst_rowblob.moc"
