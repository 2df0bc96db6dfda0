// The SQL Server side of Connection: FreeTDS settings, the connection string, and statements
// through our own ODBC layer (OdbcConnection).
#include "platform/sql/Connection.h"

#include "platform/sql/OdbcConnection.h"
#include "platform/sql/TsqlTranslator.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSysInfo>
#include <QTemporaryFile>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace crv::sql {

namespace {

QString &driverSetting()
{
    static QString driver = QStringLiteral("FreeTDS");
    return driver;
}

TlsSettings &tlsSetting()
{
    static TlsSettings tls;
    return tls;
}

QAtomicInt &queryTimeoutSetting()
{
    static QAtomicInt seconds(Connection::DefaultQueryTimeoutSeconds);
    return seconds;
}

bool onlyOf(const QString &text, const QString &extra)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && !extra.contains(c))
            return false;
    }
    return true;
}

/// FreeTDS finds the connection's settings through FREETDSCONF, a variable of the whole
/// process, which it reads while it connects: one connect at a time sets it, connects and
/// restores it, so two threads never take each other's file.
QMutex &freetdsConfigLock()
{
    static QMutex lock;
    return lock;
}

/// True when a failed connect reached something and broke off before the log-in was answered:
/// the driver then reports only that the connection failed, whatever the cause.
bool brokeOffEarly(const OdbcConnection &odbc)
{
    for (const OdbcDiagnostic &d : odbc.diagnostics()) {
        if (d.native == 20009 || d.native == 18456 || d.native == 4060)
            return false; // no server there, or the log-in itself was refused
    }
    return true;
}

/// What answered a pre-login of our own at the server's address.
enum class Greeting { Unknown, NotTds, NoEncryption, Encryption };

/// The parts of a server name: "host", "host,port", "host\\INSTANCE", "host\\INSTANCE,port".
struct ServerName
{
    QString host;
    QString port;
    QString instance;
};

ServerName splitServerName(const QString &server)
{
    ServerName n;
    n.host = server.trimmed();
    const int comma = int(n.host.indexOf(QLatin1Char(',')));
    if (comma > 0) {
        n.port = n.host.mid(comma + 1).trimmed();
        n.host = n.host.left(comma).trimmed();
    }
    if (n.host.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        n.host = n.host.mid(4);
    const int slash = int(n.host.indexOf(QLatin1Char('\\')));
    if (slash > 0) {
        n.instance = n.host.mid(slash + 1);
        n.host = n.host.left(slash);
    }
    return n;
}

/// Sends a TDS pre-login to the server and reads its answer, to tell after a failed connect
/// whether a SQL Server answered at all and whether it offers encryption. Waits at most
/// seconds for each step.
Greeting greet(const QString &server, bool encrypt, int seconds)
{
    // A named instance without a port: the Browser service knows the port, not we.
    const ServerName name = splitServerName(server);
    if (name.host.isEmpty() || (!name.instance.isEmpty() && name.port.isEmpty()))
        return Greeting::Unknown;
    const QString host = name.host;
    const QString port = name.port.isEmpty() ? QStringLiteral("1433") : name.port;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), port.toUtf8().constData(), &hints, &found) != 0)
        return Greeting::Unknown;
    int fd = -1;
    for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd < 0)
        return Greeting::Unknown;
    // Pre-login: VERSION and ENCRYPTION, then the terminator and their data.
    const unsigned char body[] = {0x00, 0x00, 0x0B, 0x00, 0x06, 0x01, 0x00, 0x11, 0x00, 0x01,
                                  0xFF, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00,
                                  static_cast<unsigned char>(encrypt ? 0x01 : 0x02)};
    const unsigned char header[] = {0x12, 0x01, 0x00, 8 + sizeof(body), 0x00, 0x00, 0x01, 0x00};
    QByteArray packet(reinterpret_cast<const char *>(header), sizeof(header));
    packet.append(reinterpret_cast<const char *>(body), sizeof(body));
    QByteArray reply;
    if (::send(fd, packet.constData(), size_t(packet.size()), MSG_NOSIGNAL) == packet.size()) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  until - std::chrono::steady_clock::now())
                                  .count();
            pollfd p{fd, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, int(left)) <= 0)
                break;
            char buffer[512];
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            reply.append(buffer, n);
            if (reply.size() >= 8 && reply.size() >= ((quint8(reply[2]) << 8) | quint8(reply[3])))
                break;
        }
    }
    ::close(fd);
    // A reply packet holding the options, terminated, with the encryption option among them.
    if (reply.size() < 8 || quint8(reply[0]) != 0x04)
        return Greeting::NotTds;
    const QByteArray options = reply.mid(8);
    for (int at = 0; at + 5 <= options.size() && quint8(options[at]) != 0xFF; at += 5) {
        if (options[at] != 1)
            continue;
        const int offset = (quint8(options[at + 1]) << 8) | quint8(options[at + 2]);
        if (offset >= options.size())
            return Greeting::NotTds;
        return quint8(options[offset]) == 2 ? Greeting::NoEncryption : Greeting::Encryption;
    }
    return Greeting::NotTds;
}

} // namespace

void Connection::setOdbcDriver(const QString &driver)
{
    driverSetting() = driver.trimmed().isEmpty() ? QStringLiteral("FreeTDS") : driver.trimmed();
}

QString Connection::odbcDriver()
{
    return driverSetting();
}

void Connection::setTlsSettings(const TlsSettings &tls)
{
    tlsSetting() = tls;
}

TlsSettings Connection::tlsSettings()
{
    return tlsSetting();
}

void Connection::setQueryTimeout(int seconds)
{
    queryTimeoutSetting().storeRelaxed(seconds < 1 ? DefaultQueryTimeoutSeconds : seconds);
}

int Connection::queryTimeout()
{
    return queryTimeoutSetting().loadRelaxed();
}

QString freetdsServerSection(const QString &section, const QString &server,
                             const TlsSettings &tls, QString *error, int timeoutSeconds,
                             int connectTimeoutSeconds)
{
    const ServerName name = splitServerName(server);
    const QString &host = name.host;
    const QString &port = name.port;
    const QString &instance = name.instance;
    // The section is a file of lines: nothing from a setting may start another line or key.
    if (!onlyOf(section, QStringLiteral("_")) || !onlyOf(host, QStringLiteral(".-_:"))
        || (!port.isEmpty() && !onlyOf(port, QString()))
        || (!instance.isEmpty() && !onlyOf(instance, QStringLiteral("_$#-")))) {
        *error = QStringLiteral("The server name \"%1\" is not a host, host,port or "
                                "host\\instance").arg(server);
        return QString();
    }
    if (tls.caFile.contains(QLatin1Char('\n')) || tls.caFile.contains(QLatin1Char('\r'))) {
        *error = QStringLiteral("The CA file name holds a line break");
        return QString();
    }
    QStringList lines{QStringLiteral("[%1]").arg(section), QStringLiteral("host = ") + host};
    // A port given is where the server listens: asking the Browser service (UDP 1434) for the
    // instance's port fails exactly where a firewall made the user give one.
    if (!port.isEmpty())
        lines << QStringLiteral("port = ") + port;
    else if (!instance.isEmpty())
        lines << QStringLiteral("instance = ") + instance;
    lines << QStringLiteral("tds version = 7.4");
    switch (tls.encryption) {
    case TlsSettings::Encryption::Require:
        lines << QStringLiteral("encryption = require");
        break;
    case TlsSettings::Encryption::Request:
        lines << QStringLiteral("encryption = request");
        break;
    case TlsSettings::Encryption::Off:
        lines << QStringLiteral("encryption = off");
        break;
    }
    if (tls.encryption != TlsSettings::Encryption::Off && !tls.trustServerCertificate) {
        // "system": the CA store of the machine (GnuTLS's system trust).
        lines << QStringLiteral("ca file = ")
                     + (tls.caFile.trimmed().isEmpty() ? QStringLiteral("system")
                                                       : tls.caFile.trimmed())
              << QStringLiteral("check certificate hostname = yes");
    }
    // Without them FreeTDS waits on the connection's own calls (BEGIN, COMMIT, ROLLBACK) for
    // as long as the network lets it: the statement's query timeout does not reach them.
    if (timeoutSeconds > 0)
        lines << QStringLiteral("timeout = %1").arg(timeoutSeconds);
    if (connectTimeoutSeconds > 0)
        lines << QStringLiteral("connect timeout = %1").arg(connectTimeoutSeconds);
    error->clear();
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool isConnectionLostError(const QString &errorText)
{
    return isConnectionLost(QString(), errorText);
}

bool Connection::openSqlServer(const QString &user, const QString &password, int timeoutSeconds)
{
    static QAtomicInt counter;
    const int number = counter.fetchAndAddRelaxed(1);
    // Encryption and the certificate check are FreeTDS settings that a connection string
    // cannot carry: the connection names a section of a configuration file of its own, which
    // FreeTDS reads while it connects. The file holds no user name or password.
    const QString section = QStringLiteral("crvwyn_%1").arg(number);
    const TlsSettings tls = tlsSetting();
    QString err;
    const int queryTimeoutSeconds = queryTimeout();
    const QString config = freetdsServerSection(section, m_server, tls, &err,
                                                queryTimeoutSeconds, timeoutSeconds);
    if (config.isEmpty()) {
        m_lastError = err;
        return false;
    }
    // FreeTDS knows only braces for quoting, and ends a braced value at the first "};".
    bool userOk = true, passwordOk = true, databaseOk = true;
    QString conn = QStringLiteral("DRIVER=%1;SERVERNAME=%2;").arg(freetdsBraced(odbcDriver()),
                                                                  section);
    conn += QStringLiteral("DATABASE=%1;").arg(freetdsBraced(m_database, &databaseOk));
    if (!user.isEmpty())
        conn += QStringLiteral("UID=%1;PWD=%2;").arg(freetdsBraced(user, &userOk),
                                                     freetdsBraced(password, &passwordOk));
    conn += QStringLiteral("ClientCharset=UTF-8;APP={crvWYN};WSID=%1;")
                .arg(freetdsBraced(QSysInfo::machineHostName()));
    if (!userOk || !passwordOk || !databaseOk) {
        m_lastError = QStringLiteral("The %1 for database \"%2\" holds \"};\", which the SQL "
                                     "Server driver (FreeTDS 1.3) cannot take: change it.")
                          .arg(!passwordOk ? QStringLiteral("password")
                                           : !userOk ? QStringLiteral("user name")
                                                     : QStringLiteral("database name"),
                               m_database);
        return false;
    }
    QTemporaryFile configFile(
        QDir::temp().filePath(QStringLiteral("crvwyn-freetds-XXXXXX.conf")));
    if (!configFile.open() || configFile.write(config.toUtf8()) < 0 || !configFile.flush()) {
        m_lastError = QStringLiteral("Cannot write the connection settings: ")
                      + configFile.errorString();
        return false;
    }
    m_odbc = std::make_unique<OdbcConnection>();
    m_odbc->setQueryTimeout(queryTimeoutSeconds);
    bool ok;
    {
        const QMutexLocker lock(&freetdsConfigLock());
        const QByteArray previous = qgetenv("FREETDSCONF");
        const bool hadPrevious = qEnvironmentVariableIsSet("FREETDSCONF");
        qputenv("FREETDSCONF", QFile::encodeName(configFile.fileName()));
        ok = m_odbc->connect(conn, timeoutSeconds);
        if (hadPrevious)
            qputenv("FREETDSCONF", previous);
        else
            qunsetenv("FREETDSCONF");
    }
    if (!ok) {
        takeOdbcError();
        // The driver says only that the connection failed: ask the address ourselves what
        // answers there, so that the message names what happened.
        const bool encrypt = tls.encryption != TlsSettings::Encryption::Off;
        const Greeting greeting = brokeOffEarly(*m_odbc)
                                      ? greet(m_server, encrypt, std::min(timeoutSeconds, 5))
                                      : Greeting::Unknown;
        if (greeting == Greeting::NotTds)
            m_lastError = QStringLiteral("Nothing that speaks SQL Server's protocol answered at "
                                         "\"%1\": the port may be wrong, or another service "
                                         "listens there. (%2)")
                              .arg(m_server, m_lastError);
        else if (greeting == Greeting::NoEncryption
                 && tls.encryption == TlsSettings::Encryption::Require)
            m_lastError = QStringLiteral("SQL Server \"%1\" offers no encryption, and "
                                         "Encryption=require allows no connection without it. "
                                         "See docs/configuration.md, \"SQL Server with a "
                                         "self-signed certificate\". (%2)")
                              .arg(m_server, m_lastError);
        else if (greeting == Greeting::Encryption && encrypt)
            m_lastError = QStringLiteral("The encrypted connection to SQL Server \"%1\" failed: "
                                         "the server's certificate could not be verified, or "
                                         "TLS failed. See docs/configuration.md, \"SQL Server "
                                         "with a self-signed certificate\". (%2)")
                              .arg(m_server, m_lastError);
        const QString error = m_lastError;
        const QString state = m_lastState;
        close();
        m_lastError = error;
        m_lastState = state;
        return false;
    }
    m_engine = Engine::SqlServer;
    QStringList columns;
    QList<QVariantList> rows;
    if (runOdbc(QStringLiteral("SELECT @@SPID"), {}, &columns, &rows) && !rows.isEmpty())
        m_sessionId = rows.first().value(0).toInt();
    return true;
}

bool Connection::isOdbcOpen() const
{
    return m_odbc && m_odbc->isConnected();
}

bool Connection::isOdbcDead() const
{
    return m_odbc && m_odbc->isDead();
}

void Connection::closeOdbc()
{
    m_odbc.reset();
}

void Connection::takeOdbcError()
{
    m_lastError = m_odbc->error();
    m_lastState = m_odbc->state();
}

namespace {

QString secondsText(int seconds)
{
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

} // namespace

bool Connection::beginOdbcTransaction()
{
    if (m_odbc->setAutoCommit(false))
        return true;
    takeOdbcError();
    if (m_odbc->timedOut())
        m_lastError = QStringLiteral("The server did not answer in %1 (QueryTimeout) when the "
                                     "transaction was to start: nothing was saved.%2 (%3)")
                          .arg(secondsText(m_odbc->queryTimeout()),
                               m_odbc->isDead() ? QStringLiteral(" The connection was closed; "
                                                                 "it is made again at the next "
                                                                 "action.")
                                                : QString(),
                               m_lastError);
    return false;
}

bool Connection::endOdbcTransaction(bool commit)
{
    bool ok = m_odbc->endTransaction(commit);
    if (!ok) {
        takeOdbcError();
        const bool lost = m_odbc->isDead() || isConnectionLost(m_lastState, m_lastError);
        if (commit && (m_odbc->timedOut() || lost)) {
            // The commit may have reached the server and been carried out before its answer
            // was lost: the outcome is not known, and is not said to be a failure.
            const QString what =
                m_odbc->timedOut()
                    ? QStringLiteral("The server did not answer the COMMIT in %1 (QueryTimeout)")
                          .arg(secondsText(m_odbc->queryTimeout()))
                    : lostText(QStringLiteral("the answer to the COMMIT did not come"));
            m_lastError = what
                          + QStringLiteral(": whether the changes were saved is not known. "
                                           "Check the data before saving them again. (%1)")
                                .arg(m_lastError);
        } else if (!commit && m_odbc->timedOut()) {
            m_lastError = QStringLiteral("The server did not answer the ROLLBACK in %1 "
                                         "(QueryTimeout); a transaction whose session ends is "
                                         "rolled back by the server. (%2)")
                              .arg(secondsText(m_odbc->queryTimeout()), m_lastError);
        }
        if (lost || m_odbc->timedOut()) {
            // The session is beyond use: the next action connects again.
            closeLink();
            m_lost = true;
            return false;
        }
    }
    // Each statement commits on its own again, whether the end went through or not. A link
    // that cannot be switched back would leave later statements uncommitted: it is closed,
    // and the next action connects again (a commit that went through stays a success).
    const QString endError = m_lastError;
    const QString endState = m_lastState;
    if (!m_odbc->setAutoCommit(true)) {
        closeLink();
        m_lost = true;
        if (!ok)
            return false;
        m_lastError = endError;
        m_lastState = endState;
    }
    return ok;
}

bool Connection::execOdbc(const QString &tsql, const QVariantList &binds,
                          const ColumnsSink &columns,
                          const std::function<bool(const QVariantList &row)> &row)
{
    QList<int> order;
    QString err;
    const QString text = TsqlTranslator::positionalPlaceholders(tsql, &order, &err);
    if (!err.isEmpty()) {
        m_lastError = err;
        return false;
    }
    if (text.trimmed().isEmpty()) {
        m_lastError = QStringLiteral("Empty command text");
        return false;
    }
    int needed = 0;
    for (int index : std::as_const(order))
        needed = std::max(needed, index + 1);
    if (binds.size() < needed) {
        m_lastError = QStringLiteral("The statement has %1 parameters, %2 values were given")
                          .arg(needed)
                          .arg(binds.size());
        return false;
    }
    QVariantList values;
    values.reserve(order.size());
    for (int index : std::as_const(order))
        values << binds.at(index);
    // Row counts of INSERT/UPDATE would otherwise come before a SELECT's rows.
    const QString batch = QStringLiteral("SET NOCOUNT ON;\r\n") + text;
    if (m_odbc->execute(batch, values, columns, row))
        return true;
    if (m_odbc->stopped())
        m_lastError = QString::fromLatin1(ReadStopped);
    else
        takeOdbcError();
    return false;
}

bool Connection::runOdbc(const QString &tsql, const QVariantList &binds, QStringList *columns,
                         QList<QVariantList> *rows)
{
    // The rows of the last result set of the batch are the result.
    return execOdbc(
        tsql, binds,
        [&](const QStringList &names) {
            if (rows) {
                *columns = names;
                rows->clear();
            }
            return true;
        },
        [&](const QVariantList &row) {
            if (rows)
                rows->append(row);
            return true;
        });
}

bool Connection::streamOdbc(const QString &tsql, const QVariantList &binds,
                            const ColumnsSink &columns, const RowSink &rows)
{
    RowView view;
    return execOdbc(
        tsql, binds,
        [&](const QStringList &names) {
            view.m_columns = int(names.size());
            return !columns || columns(names);
        },
        [&](const QVariantList &row) {
            view.m_values = &row;
            return !rows || rows(view);
        });
}

} // namespace crv::sql
