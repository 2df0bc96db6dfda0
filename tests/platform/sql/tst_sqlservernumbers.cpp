// Numbers through the SQL Server path (ODBC, FreeTDS) into the TDS test server: a value a
// column cannot hold is refused with SQL Server's own error, as a literal, as text and bound,
// for every integer and decimal type; values at the limits are taken whole. And text into
// binary columns as SQL Server's conversion chart allows it.
#include "platform/sql/Connection.h"
#include "support/EmbeddedServer.h"
#include "support/TdsServer.h"

#include <QtTest>

using crv::sql::Connection;

namespace {

const char *kDb = "NumbersTest";
const char *kSchema =
    "CREATE TABLE Nums (RecID int IDENTITY(1,1) NOT NULL PRIMARY KEY, I int NULL, "
    "S smallint NULL, T tinyint NULL, B bigint NULL, D decimal(18,2) NULL, "
    "N numeric(5,2) NULL, D0 decimal NULL, Pic image NULL, Bin varbinary(max) NULL)";

} // namespace

class TstSqlServerNumbers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void outOfRangeIsRefused_data();
    void outOfRangeIsRefused();
    void limitsAreTaken_data();
    void limitsAreTaken();
    void textIntoBinaryFollowsTheChart_data();
    void textIntoBinaryFollowsTheChart();

private:
    EmbeddedServer m_embedded;
    std::unique_ptr<TdsServer> m_tds;
    Connection m_conn{QStringLiteral("Numbers")};
};

void TstSqlServerNumbers::initTestCase()
{
    QString error;
    m_tds = StartTdsServerOn(m_embedded, kDb, kSchema, &error);
    QVERIFY2(m_tds, qPrintable(error));
    QVERIFY2(m_conn.open(m_tds->connectionString(kDb)), qPrintable(m_conn.lastError()));
    QCOMPARE(m_conn.engine(), crv::sql::Engine::SqlServer);
}

void TstSqlServerNumbers::init()
{
    QVERIFY2(m_conn.exec("DELETE FROM Nums"), qPrintable(m_conn.lastError()));
}

void TstSqlServerNumbers::outOfRangeIsRefused_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QVariantList>("binds");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    const QString intOverflow = "Arithmetic overflow error converting expression to data type %1.";
    auto row = [](const char *name, const QString &statement, const QVariantList &binds,
                  int number, const QString &text) {
        QTest::newRow(name) << statement << binds << number << text;
    };
    // int
    row("9999999999 into int", "INSERT INTO Nums (I) VALUES (9999999999)", {}, 8115,
        intOverflow.arg("int"));
    row("-2147483649 into int", "INSERT INTO Nums (I) VALUES (-2147483649)", {}, 8115,
        intOverflow.arg("int"));
    row("'9999999999' into int", "INSERT INTO Nums (I) VALUES ('9999999999')", {}, 248,
        "The conversion of the varchar value '9999999999' overflowed an int column.");
    row("9999999999 bound as text into int", "INSERT INTO Nums (I) VALUES (?)",
        {QString("9999999999")}, 248,
        "The conversion of the nvarchar value '9999999999' overflowed an int column.");
    row("9999999999 bound as a number into int", "INSERT INTO Nums (I) VALUES (?)",
        {qlonglong(9999999999)}, 8115, intOverflow.arg("int"));
    row("3e9 bound as a double into int", "INSERT INTO Nums (I) VALUES (?)", {3e9}, 8115,
        intOverflow.arg("int"));
    row("9999999999 set in an UPDATE", "UPDATE Nums SET I = 9999999999", {}, 8115,
        intOverflow.arg("int"));
    // smallint
    row("70000 into smallint", "INSERT INTO Nums (S) VALUES (70000)", {}, 220,
        "Arithmetic overflow error for data type smallint, value = 70000.");
    row("-32769 into smallint", "INSERT INTO Nums (S) VALUES (-32769)", {}, 220,
        "Arithmetic overflow error for data type smallint, value = -32769.");
    row("'70000' into smallint", "INSERT INTO Nums (S) VALUES ('70000')", {}, 244,
        "The conversion of the varchar value '70000' overflowed an INT2 column. Use a larger "
        "integer column.");
    row("70000 bound as text into smallint", "INSERT INTO Nums (S) VALUES (?)",
        {QString("70000")}, 244,
        "The conversion of the nvarchar value '70000' overflowed an INT2 column. Use a larger "
        "integer column.");
    row("70000 set in an UPDATE", "UPDATE Nums SET S = 70000", {}, 220,
        "Arithmetic overflow error for data type smallint, value = 70000.");
    // tinyint
    row("256 into tinyint", "INSERT INTO Nums (T) VALUES (256)", {}, 220,
        "Arithmetic overflow error for data type tinyint, value = 256.");
    row("-1 into tinyint", "INSERT INTO Nums (T) VALUES (-1)", {}, 220,
        "Arithmetic overflow error for data type tinyint, value = -1.");
    row("'300' bound as text into tinyint", "INSERT INTO Nums (T) VALUES (?)",
        {QString("300")}, 244,
        "The conversion of the nvarchar value '300' overflowed an INT1 column. Use a larger "
        "integer column.");
    // bigint
    row("9223372036854775808 into bigint", "INSERT INTO Nums (B) VALUES (9223372036854775808)",
        {}, 8115, intOverflow.arg("bigint"));
    row("'99999999999999999999' into bigint",
        "INSERT INTO Nums (B) VALUES ('99999999999999999999')", {}, 8114,
        "Error converting data type varchar to bigint.");
    // decimal and numeric: precision less scale whole digits, after rounding to the scale
    row("17 whole digits into decimal(18,2)",
        "INSERT INTO Nums (D) VALUES (10000000000000000)", {}, 8115,
        "Arithmetic overflow error converting numeric to data type numeric.");
    row("1000 into numeric(5,2)", "INSERT INTO Nums (N) VALUES (1000)", {}, 8115,
        "Arithmetic overflow error converting int to data type numeric.");
    row("999.995 rounds over numeric(5,2)", "INSERT INTO Nums (N) VALUES (999.995)", {}, 8115,
        "Arithmetic overflow error converting numeric to data type numeric.");
    row("'1000.5' into numeric(5,2)", "INSERT INTO Nums (N) VALUES ('1000.5')", {}, 8115,
        "Arithmetic overflow error converting varchar to data type numeric.");
    row("1000.5 bound as text into numeric(5,2)", "INSERT INTO Nums (N) VALUES (?)",
        {QString("1000.5")}, 8115,
        "Arithmetic overflow error converting nvarchar to data type numeric.");
    row("1000.0 bound as a double into numeric(5,2)", "INSERT INTO Nums (N) VALUES (?)",
        {1000.0}, 8115, "Arithmetic overflow error converting float to data type numeric.");
    row("19 digits into decimal (18,0)",
        "INSERT INTO Nums (D0) VALUES (1000000000000000000)", {}, 8115,
        "Arithmetic overflow error converting numeric to data type numeric.");
}

void TstSqlServerNumbers::outOfRangeIsRefused()
{
    QFETCH(QString, statement);
    QFETCH(QVariantList, binds);
    QFETCH(int, number);
    QFETCH(QString, text);
    if (statement.startsWith("UPDATE"))
        QVERIFY2(m_conn.exec("INSERT INTO Nums (I, S) VALUES (1, 1)"),
                 qPrintable(m_conn.lastError()));
    QVERIFY(!m_conn.exec(statement, binds));
    const QString first = m_conn.lastError().section('\n', 0, 0);
    QCOMPARE(first.section(" (SQLSTATE ", 0, 0), "[FreeTDS][SQL Server]" + text);
    QVERIFY2(first.endsWith(QString(", native error %1)").arg(number)), qPrintable(first));
    // Nothing was stored, and nothing was cut to fit.
    QStringList columns;
    QList<QVariantList> rows;
    QVERIFY2(m_conn.select("SELECT COUNT(*), MAX(I), MAX(S) FROM Nums", {}, columns, rows),
             qPrintable(m_conn.lastError()));
    const bool update = statement.startsWith("UPDATE");
    QCOMPARE(rows.first().at(0).toInt(), update ? 1 : 0);
    if (update) {
        QCOMPARE(rows.first().at(1).toInt(), 1);
        QCOMPARE(rows.first().at(2).toInt(), 1);
    }
}

void TstSqlServerNumbers::limitsAreTaken_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QVariantList>("binds");
    QTest::addColumn<QString>("stored");
    auto row = [](const char *name, const char *column, const QString &value,
                  const QVariantList &binds, const QString &stored) {
        QTest::newRow(name) << QString(column) << value << binds << stored;
    };
    row("int's highest", "I", "2147483647", {}, "2147483647");
    row("int's lowest", "I", "-2147483648", {}, "-2147483648");
    row("a fraction cut off to int's highest", "I", "2147483647.9", {}, "2147483647");
    row("text with blanks into int", "I", "'  12 '", {}, "12");
    row("empty text into int", "I", "''", {}, "0");
    row("bound text at int's highest", "I", "?", {QString("2147483647")}, "2147483647");
    row("smallint's limits", "S", "-32768", {}, "-32768");
    row("tinyint's highest", "T", "255", {}, "255");
    row("tinyint's lowest", "T", "0", {}, "0");
    row("bigint's highest", "B", "9223372036854775807", {}, "9223372036854775807");
    row("bigint's lowest bound", "B", "?", {qlonglong(LLONG_MIN)}, "-9223372036854775808");
    row("numeric(5,2)'s highest", "N", "999.99", {}, "999.99");
    row("rounded down within numeric(5,2)", "N", "999.994", {}, "999.99");
    row("16 whole digits into decimal(18,2)", "D", "1234567890123456", {},
        "1234567890123456");
}

void TstSqlServerNumbers::limitsAreTaken()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QVariantList, binds);
    QFETCH(QString, stored);
    QVERIFY2(m_conn.exec(QString("INSERT INTO Nums (%1) VALUES (%2)").arg(column, value), binds),
             qPrintable(m_conn.lastError()));
    QStringList columns;
    QList<QVariantList> rows;
    QVERIFY2(m_conn.select(QString("SELECT %1 FROM Nums").arg(column), {}, columns, rows),
             qPrintable(m_conn.lastError()));
    QCOMPARE(rows.size(), 1);
    const QVariant v = rows.first().first();
    QCOMPARE(v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2)
                                             : v.toString(),
             column == "N" || column == "D" ? QString::number(stored.toDouble(), 'f', 2)
                                            : stored);
}

void TstSqlServerNumbers::textIntoBinaryFollowsTheChart_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QVariantList>("binds");
    QTest::addColumn<int>("number");   // 0: taken
    QTest::addColumn<QString>("text");
    QTest::newRow("varchar into image") << "INSERT INTO Nums (Pic) VALUES ('')" << QVariantList{}
                                        << 0 << QString();
    QTest::newRow("nvarchar into image")
        << "INSERT INTO Nums (Pic) VALUES (N'')" << QVariantList{} << 206
        << "Operand type clash: nvarchar is incompatible with image";
    QTest::newRow("bound text into image")
        << "INSERT INTO Nums (Pic) VALUES (?)" << QVariantList{QString("x")} << 206
        << "Operand type clash: nvarchar is incompatible with image";
    QTest::newRow("binary constant into image")
        << "INSERT INTO Nums (Pic) VALUES (0x)" << QVariantList{} << 0 << QString();
    QTest::newRow("bound bytes into image")
        << "INSERT INTO Nums (Pic) VALUES (?)" << QVariantList{QByteArray("\x01\x02", 2)} << 0
        << QString();
    QTest::newRow("varchar into varbinary")
        << "INSERT INTO Nums (Bin) VALUES ('')" << QVariantList{} << 257
        << "Implicit conversion from data type varchar to varbinary(max) is not allowed. Use "
           "the CONVERT function to run this query.";
}

void TstSqlServerNumbers::textIntoBinaryFollowsTheChart()
{
    QFETCH(QString, statement);
    QFETCH(QVariantList, binds);
    QFETCH(int, number);
    QFETCH(QString, text);
    const bool ok = m_conn.exec(statement, binds);
    if (number == 0) {
        QVERIFY2(ok, qPrintable(m_conn.lastError()));
        return;
    }
    QVERIFY(!ok);
    const QString first = m_conn.lastError().section('\n', 0, 0);
    QCOMPARE(first.section(" (SQLSTATE ", 0, 0), "[FreeTDS][SQL Server]" + text);
    QVERIFY2(first.endsWith(QString(", native error %1)").arg(number)), qPrintable(first));
}

QTEST_GUILESS_MAIN(TstSqlServerNumbers)
#include "tst_sqlservernumbers.moc"
