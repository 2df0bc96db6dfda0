// Connecting to SQL Server (ODBC, FreeTDS) when it does not go through: the message says what
// happened at the address (a refused log-in in the server's own words, TLS, nothing listening,
// nothing answering), and a failed connect never waits longer than its timeout allows.
#include "platform/sql/Connection.h"
#include "support/EmbeddedServer.h"
#include "support/TdsServer.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using crv::sql::Connection;
using crv::sql::TlsSettings;

namespace {

const char *kDb = "ConnectTest";

/// A listening socket on 127.0.0.1 that takes no more connections: its queue is full, so the
/// kernel drops every new connection's first packet, as a host behind a dropping firewall
/// does. The connections that filled it are kept open.
class FullListener
{
public:
    FullListener()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof(addr))
            || ::listen(m_listen, 0)
            || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len))
            return;
        m_port = ntohs(addr.sin_port);
        for (int i = 0; i < 4; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
            m_fillers << fd;
        }
    }
    ~FullListener()
    {
        for (int fd : std::as_const(m_fillers))
            ::close(fd);
        if (m_listen >= 0)
            ::close(m_listen);
    }
    quint16 port() const { return m_port; }

private:
    int m_listen = -1;
    quint16 m_port = 0;
    QList<int> m_fillers;
};

/// A port of 127.0.0.1 where nothing listens.
quint16 closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

} // namespace

class TstSqlServerConnect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void sessionOverTls();
    void refusedLoginShowsTheServersReason_data();
    void refusedLoginShowsTheServersReason();
    void failedHandshakeNamesTls_data();
    void failedHandshakeNamesTls();
    void nothingListeningNamesHostAndPort();
    void silentAddressIsLeftAtTheDeadline();

private:
    QString connectionString(const QString &server, int timeout = 5) const;
    static void setTls(TlsSettings::Encryption encryption, bool trust,
                       const QString &caFile = QString());

    EmbeddedServer m_embedded;
    std::unique_ptr<TdsServer> m_tds;
};

void TstSqlServerConnect::initTestCase()
{
    QVERIFY2(m_embedded.createEmptyDatabase(kDb), qPrintable(m_embedded.lastError()));
    m_tds = std::make_unique<TdsServer>(m_embedded.folder());
    QVERIFY(m_tds->start());
    QVERIFY(m_tds->certificatePem().startsWith("-----BEGIN CERTIFICATE-----"));
}

void TstSqlServerConnect::cleanup()
{
    setTls(TlsSettings::Encryption::Off, false);
    m_tds->setEncryption(TdsServer::Encryption::NotSupported);
    m_tds->setLoginRefusal(0);
    m_tds->clearLog();
}

QString TstSqlServerConnect::connectionString(const QString &server, int timeout) const
{
    // The test server's string, with another server named in it.
    crv::sql::ConnectionString cs =
        crv::sql::ConnectionString::parse(m_tds->connectionString(kDb, timeout));
    cs.set("Server", server);
    return cs.toString();
}

void TstSqlServerConnect::setTls(TlsSettings::Encryption encryption, bool trust,
                                 const QString &caFile)
{
    TlsSettings tls;
    tls.encryption = encryption;
    tls.trustServerCertificate = trust;
    tls.caFile = caFile;
    Connection::setTlsSettings(tls);
}

void TstSqlServerConnect::sessionOverTls()
{
    // The test server's TLS works: the log-in and the statements cross it, with the server's
    // certificate trusted as a CA file or by the setting that skips the check.
    QTemporaryDir dir;
    QFile ca(dir.filePath("server.pem"));
    QVERIFY(ca.open(QIODevice::WriteOnly));
    ca.write(m_tds->certificatePem());
    ca.close();
    m_tds->setEncryption(TdsServer::Encryption::Tls);
    for (const bool trust : {true, false}) {
        setTls(TlsSettings::Encryption::Require, trust, trust ? QString() : ca.fileName());
        Connection conn("Tls");
        QVERIFY2(conn.open(connectionString(m_tds->host())), qPrintable(conn.lastError()));
        QStringList columns;
        QList<QVariantList> rows;
        QVERIFY2(conn.select("SELECT N'Ωμέγα 東京' AS Word", {}, columns, rows),
                 qPrintable(conn.lastError()));
        QCOMPARE(rows.value(0).value(0).toString(), QString::fromUtf8("Ωμέγα 東京"));
    }
    QCOMPARE(m_tds->logins().size(), 2);
    QCOMPARE(m_tds->logins().first().password, QString("p"));
}

void TstSqlServerConnect::refusedLoginShowsTheServersReason_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("overTls");
    const struct
    {
        int number;
        const char *reason;
    } refusals[] = {
        {18456, "Login failed for user 'u'."},
        {18488, "Login failed for user 'u'. Reason: The password of the account must be "
                "changed."},
        {18487, "Login failed for user 'u'. Reason: The password of the account has expired."},
        {18486, "Login failed for user 'u' because the account is currently locked out. The "
                "system administrator can unlock it."},
        {18470, "Login failed for user 'u'. Reason: The account is disabled."},
        {18452, "Login failed. The login is from an untrusted domain and cannot be used with "
                "Integrated authentication."},
        {4064, "Cannot open user default database. Login failed."},
    };
    for (const auto &r : refusals) {
        QTest::addRow("%d over TLS", r.number) << r.number << QString(r.reason) << true;
        QTest::addRow("%d in the clear", r.number) << r.number << QString(r.reason) << false;
    }
}

void TstSqlServerConnect::refusedLoginShowsTheServersReason()
{
    // The server answered the log-in with its reason: that reason is the message, whatever
    // the encryption, and TLS, which worked, is not blamed.
    QFETCH(int, number);
    QFETCH(QString, reason);
    QFETCH(bool, overTls);
    setTls(overTls ? TlsSettings::Encryption::Require : TlsSettings::Encryption::Request, true);
    m_tds->setEncryption(overTls ? TdsServer::Encryption::Tls
                                 : TdsServer::Encryption::NotSupported);
    m_tds->setLoginRefusal(number, reason);
    Connection conn("Refused");
    QVERIFY(!conn.open(connectionString(m_tds->host())));
    // The log-in reached the server, through TLS where it was asked for.
    QCOMPARE(m_tds->logins().size(), 1);
    const QString message = conn.lastError();
    QVERIFY2(message.startsWith("[FreeTDS][SQL Server]" + reason + " (SQLSTATE "),
             qPrintable(message));
    QVERIFY2(message.section('\n', 0, 0).endsWith(QString(", native error %1)").arg(number)),
             qPrintable(message));
    QVERIFY2(!message.contains("certificate") && !message.contains("TLS"), qPrintable(message));
}

void TstSqlServerConnect::failedHandshakeNamesTls_data()
{
    QTest::addColumn<int>("server");
    // A server that breaks the handshake off, and one whose certificate is not trusted here
    // (self-signed, checked against the system's CA store).
    QTest::newRow("handshake broken off") << int(TdsServer::Encryption::On);
    QTest::newRow("certificate not trusted") << int(TdsServer::Encryption::Tls);
}

void TstSqlServerConnect::failedHandshakeNamesTls()
{
    QFETCH(int, server);
    setTls(TlsSettings::Encryption::Require, false);
    m_tds->setEncryption(TdsServer::Encryption(server));
    Connection conn("Handshake");
    QVERIFY(!conn.open(connectionString(m_tds->host())));
    QVERIFY(m_tds->logins().isEmpty());
    QCOMPARE(conn.lastError().section(" (", 0, 0),
             QString("The encrypted connection to SQL Server \"%1\" failed: the server's "
                     "certificate could not be verified, or TLS failed. See "
                     "docs/configuration.md, \"SQL Server with a self-signed certificate\".")
                 .arg(m_tds->host()));
}

void TstSqlServerConnect::nothingListeningNamesHostAndPort()
{
    const quint16 port = closedPort();
    for (const auto encryption : {TlsSettings::Encryption::Off, TlsSettings::Encryption::Require}) {
        setTls(encryption, false);
        Connection conn("Closed");
        QVERIFY(!conn.open(connectionString(QString("127.0.0.1,%1").arg(port))));
        const QString message = conn.lastError();
        QVERIFY2(message.startsWith(QString("Nothing answered at host \"127.0.0.1\", port %1: no "
                                            "SQL Server listens there (the connection was "
                                            "refused). Check the server name and port, and "
                                            "that SQL Server runs. (")
                                        .arg(port)),
                 qPrintable(message));
    }
}

void TstSqlServerConnect::silentAddressIsLeftAtTheDeadline()
{
    // An address that drops every connection attempt: the driver gives up at its login
    // timeout, and the look of our own at the address is bounded by the same, instead of the
    // kernel's retries (about two minutes).
    FullListener silent;
    QVERIFY(silent.port() != 0);
    setTls(TlsSettings::Encryption::Require, false);
    Connection conn("Silent");
    QElapsedTimer took;
    took.start();
    QVERIFY(!conn.open(connectionString(QString("127.0.0.1,%1").arg(silent.port()), 2)));
    const qint64 ms = took.elapsed();
    qInfo("Connect Timeout 2 s, address dropping connections: open() came back after %.1f s",
          ms / 1000.0);
    const QString message = conn.lastError();
    QVERIFY2(message.startsWith(QString("Nothing answered at host \"127.0.0.1\", port %1 "
                                        "within 2 s: the host may be down, or a firewall drops "
                                        "the connection. (")
                                    .arg(silent.port())),
             qPrintable(message));
    // A guard against the hang, not a speed goal: about 4 s is expected (the driver's timeout
    // and the look's), and without a deadline the connect waits out the kernel's retries
    // (about 127 s); 90 s is far above any loaded machine's wait and still below those.
    QVERIFY2(ms < 90 * 1000, qPrintable(QString::number(ms)));
}

QTEST_GUILESS_MAIN(TstSqlServerConnect)
#include "tst_sqlserverconnect.moc"
