// The SQL Server path (ODBC and FreeTDS) against the TDS test server on 127.0.0.1: what the
// client sends, and long values read back whole.
#include "platform/sql/Connection.h"
#include "support/EmbeddedServer.h"
#include "support/TdsServer.h"

#include <QtTest>

using crv::sql::Connection;

namespace {

const char *kDb = "PathTest";
const char *kSchema =
    "CREATE TABLE Memo (RecID int IDENTITY(1,1) NOT NULL PRIMARY KEY, Code nvarchar(10) NOT NULL "
    "DEFAULT N'', Body nvarchar(max) NULL, Picture varbinary(max) NULL, Made datetime NULL, "
    "Amount float NULL, Qty int NULL)";

QString mixedText(int length)
{
    // Greek, Polish, CJK, an emoji (two UTF-16 units) and ASCII, repeated to the length.
    const QString unit = QString::fromUtf8("Ωμέγα Łódź 東京 😀 café € ");
    QString s;
    while (s.size() < length)
        s += unit;
    s.truncate(length);
    if (s.back().isHighSurrogate())
        s.back() = QLatin1Char('x');
    return s;
}

QByteArray picture(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 131 + i / 7) & 0xFF);
    return b;
}

} // namespace

class TstSqlServerPath : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void textTravelsAsNvarchar_data();
    void textTravelsAsNvarchar();
    void longValuesReadBackWhole_data();
    void longValuesReadBackWhole();

private:
    QString connectionString(const QString &user = QStringLiteral("u"),
                             const QString &password = QStringLiteral("p")) const;
    QList<TdsServer::Request> rpcs() const;

    EmbeddedServer m_embedded;
    std::unique_ptr<TdsServer> m_tds;
    Connection m_conn{QStringLiteral("Path")};
};

void TstSqlServerPath::initTestCase()
{
    QVERIFY2(m_embedded.createEmptyDatabase(kDb), qPrintable(m_embedded.lastError()));
    {
        Connection setup(QStringLiteral("Setup"));
        QVERIFY2(setup.open(m_embedded.connectionString(kDb)), qPrintable(setup.lastError()));
        QVERIFY2(setup.exec(kSchema), qPrintable(setup.lastError()));
    }
    m_tds = std::make_unique<TdsServer>(m_embedded.folder());
    QVERIFY(m_tds->start());
    crv::sql::TlsSettings tls;
    tls.encryption = crv::sql::TlsSettings::Encryption::Off;
    Connection::setTlsSettings(tls);
    QVERIFY2(m_conn.open(connectionString()), qPrintable(m_conn.lastError()));
    QCOMPARE(m_conn.engine(), crv::sql::Engine::SqlServer);
}

void TstSqlServerPath::init()
{
    m_tds->setUnknownLength(false);
    if (m_conn.isOpen())
        QVERIFY2(m_conn.exec("DELETE FROM Memo"), qPrintable(m_conn.lastError()));
    m_tds->clearLog();
}

QString TstSqlServerPath::connectionString(const QString &user, const QString &password) const
{
    crv::sql::ConnectionString cs;
    cs.set("Provider Name", "SQL Server");
    cs.set("Server", m_tds->host());
    cs.set("Database", kDb);
    cs.set("User ID", user);
    cs.set("Password", password);
    cs.set("Connect Timeout", "5");
    return cs.toString();
}

QList<TdsServer::Request> TstSqlServerPath::rpcs() const
{
    QList<TdsServer::Request> out;
    for (const TdsServer::Request &r : m_tds->statements())
        if (r.kind == TdsServer::Request::Kind::Rpc)
            out << r;
    return out;
}

void TstSqlServerPath::textTravelsAsNvarchar_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("declared");
    QTest::newRow("Latin-1") << QString::fromUtf8("café") << "nvarchar(4000)";
    QTest::newRow("Polish") << QString::fromUtf8("Łódź") << "nvarchar(4000)";
    QTest::newRow("Greek, CJK, emoji") << QString::fromUtf8("Ωμέγα 東京 😀") << "nvarchar(4000)";
    QTest::newRow("4,000 characters") << mixedText(4000) << "nvarchar(4000)";
    QTest::newRow("4,001 characters") << mixedText(4001) << "nvarchar(max)";
}

void TstSqlServerPath::textTravelsAsNvarchar()
{
    QFETCH(QString, text);
    QFETCH(QString, declared);
    QVERIFY2(m_conn.exec("INSERT INTO Memo (Code, Body) VALUES (?, ?)", {"A", text}),
             qPrintable(m_conn.lastError()));
    const QList<TdsServer::Request> sent = rpcs();
    QCOMPARE(sent.size(), 1);
    const TdsServer::Request &r = sent.first();
    QVERIFY2(r.declarations.contains(declared, Qt::CaseInsensitive), qPrintable(r.declarations));
    QCOMPARE(r.params.size(), 2);
    QCOMPARE(r.params.at(1).type, quint8(0xE7));
    QCOMPARE(r.params.at(1).bytes,
             QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
    QStringList columns;
    QList<QVariantList> rows;
    QVERIFY2(m_conn.select("SELECT Body FROM Memo WHERE Code = ?", {"A"}, columns, rows),
             qPrintable(m_conn.lastError()));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().first().toString(), text);
}

void TstSqlServerPath::longValuesReadBackWhole_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("unknownLength");
    for (int n : {300, 3000, 4001, 100000}) {
        QTest::addRow("%d characters", n) << n << false;
        QTest::addRow("%d characters, total not told", n) << n << true;
    }
}

void TstSqlServerPath::longValuesReadBackWhole()
{
    QFETCH(int, length);
    QFETCH(bool, unknownLength);
    const QString text = mixedText(length);
    const QByteArray bytes = picture(length == 100000 ? 1024 * 1024 : length * 3);
    QVERIFY2(m_conn.exec("INSERT INTO Memo (Code, Body, Picture) VALUES ('L', ?, ?)",
                         {text, bytes}),
             qPrintable(m_conn.lastError()));
    m_tds->setUnknownLength(unknownLength);
    QStringList columns;
    QList<QVariantList> rows;
    QVERIFY2(m_conn.select("SELECT Body, Picture FROM Memo", {}, columns, rows),
             qPrintable(m_conn.lastError()));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().at(0).toString().size(), text.size());
    QVERIFY(rows.first().at(0).toString() == text);
    QCOMPARE(rows.first().at(1).toByteArray().size(), bytes.size());
    QVERIFY(rows.first().at(1).toByteArray() == bytes);
}

QTEST_GUILESS_MAIN(TstSqlServerPath)
#include "tst_sqlserverpath.moc"
