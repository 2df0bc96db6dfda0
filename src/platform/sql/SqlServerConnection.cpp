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

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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

/// True for a diagnostic the server sent: a server message number (the driver's own messages
/// are numbered 20000 to 20999, or carry none).
bool fromServer(const OdbcDiagnostic &d)
{
    return d.native > 0 && (d.native < 20000 || d.native > 20999);
}

/// What a pre-login of our own found at the server's address.
enum class Greeting {
    Unknown,      ///< not asked (a named instance without a port), or no telling
    Unresolved,   ///< the host name is not known
    Refused,      ///< nothing listens on the port
    Silent,       ///< no answer before the deadline (the host drops the connection)
    NotTds,       ///< something answered that is not SQL Server
    NoEncryption, ///< SQL Server, offering no encryption
    Encryption    ///< SQL Server, offering encryption
};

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

using ProbeClock = std::chrono::steady_clock;

/// Milliseconds left until the deadline (0 when it has passed).
int msLeft(ProbeClock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ProbeClock::now());
    return int(std::max<qint64>(0, left.count()));
}

/// The addresses of host:port; false with *silent set when the lookup did not end before the
/// deadline. A name lookup cannot be interrupted: it runs on a thread of its own, which is
/// left to end alone when the deadline comes first.
bool lookUp(const QString &host, const QString &port, ProbeClock::time_point deadline,
            std::vector<sockaddr_storage> *addresses, bool *silent)
{
    *silent = false;
    struct Lookup
    {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        bool ok = false;
        std::vector<sockaddr_storage> found;
    };
    const auto lookup = std::make_shared<Lookup>();
    const auto resolve = [lookup](const std::string &h, const std::string &p, int flags) {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = flags;
        addrinfo *list = nullptr;
        std::vector<sockaddr_storage> found;
        const bool ok = ::getaddrinfo(h.c_str(), p.c_str(), &hints, &list) == 0;
        for (addrinfo *a = ok ? list : nullptr; a; a = a->ai_next) {
            sockaddr_storage s{};
            std::memcpy(&s, a->ai_addr, std::min<size_t>(a->ai_addrlen, sizeof(s)));
            found.push_back(s);
        }
        if (list)
            ::freeaddrinfo(list);
        const std::lock_guard lock(lookup->mutex);
        lookup->ok = ok && !found.empty();
        lookup->found = std::move(found);
        lookup->done = true;
        lookup->ended.notify_all();
    };
    const std::string h = host.toStdString();
    const std::string p = port.toStdString();
    // An address written as such needs no lookup.
    resolve(h, p, AI_NUMERICHOST | AI_NUMERICSERV);
    if (!lookup->ok) {
        lookup->done = false;
        std::thread(resolve, h, p, AI_NUMERICSERV).detach();
    }
    std::unique_lock lock(lookup->mutex);
    if (!lookup->ended.wait_until(lock, deadline, [&] { return lookup->done; })) {
        *silent = true;
        return false;
    }
    *addresses = lookup->found;
    return lookup->ok;
}

/// A connection to one of the addresses, made without blocking and given up at the deadline;
/// -1 with *greeting Refused or Silent (or Unknown for other failures).
int connectBefore(const std::vector<sockaddr_storage> &addresses,
                  ProbeClock::time_point deadline, Greeting *greeting)
{
    *greeting = Greeting::Unknown;
    bool refused = false;
    bool silent = false;
    for (const sockaddr_storage &address : addresses) {
        const socklen_t length = address.ss_family == AF_INET6 ? sizeof(sockaddr_in6)
                                                               : sizeof(sockaddr_in);
        const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            continue;
        int error = 0;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                pollfd p{fd, POLLOUT, 0};
                const int ready = ::poll(&p, 1, msLeft(deadline));
                socklen_t size = sizeof(error);
                if (ready <= 0)
                    error = ETIMEDOUT;
                else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                    error = errno;
            }
        }
        if (error == 0)
            return fd;
        ::close(fd);
        refused = refused || error == ECONNREFUSED;
        silent = silent || error == ETIMEDOUT;
        if (msLeft(deadline) == 0)
            break;
    }
    *greeting = refused ? Greeting::Refused : silent ? Greeting::Silent : Greeting::Unknown;
    return -1;
}

/// Sends a TDS pre-login to the server and reads its answer, to tell after a failed connect
/// whether anything listens there, whether a SQL Server answered, and whether it offers
/// encryption. The name lookup, the connect and the answer together take no longer than
/// seconds.
Greeting greet(const QString &server, bool encrypt, int seconds)
{
    // A named instance without a port: the Browser service knows the port, not we.
    const ServerName name = splitServerName(server);
    if (name.host.isEmpty() || (!name.instance.isEmpty() && name.port.isEmpty()))
        return Greeting::Unknown;
    const auto deadline = ProbeClock::now() + std::chrono::seconds(std::max(1, seconds));
    const QString port = name.port.isEmpty() ? QStringLiteral("1433") : name.port;
    std::vector<sockaddr_storage> addresses;
    bool silent = false;
    if (!lookUp(name.host, port, deadline, &addresses, &silent))
        return silent ? Greeting::Silent : Greeting::Unresolved;
    Greeting failed = Greeting::Unknown;
    const int fd = connectBefore(addresses, deadline, &failed);
    if (fd < 0)
        return failed;
    // Pre-login: VERSION and ENCRYPTION, then the terminator and their data.
    const unsigned char body[] = {0x00, 0x00, 0x0B, 0x00, 0x06, 0x01, 0x00, 0x11, 0x00, 0x01,
                                  0xFF, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00,
                                  static_cast<unsigned char>(encrypt ? 0x01 : 0x02)};
    const unsigned char header[] = {0x12, 0x01, 0x00, 8 + sizeof(body), 0x00, 0x00, 0x01, 0x00};
    QByteArray packet(reinterpret_cast<const char *>(header), sizeof(header));
    packet.append(reinterpret_cast<const char *>(body), sizeof(body));
    QByteArray reply;
    // A fresh connection's send buffer takes a packet this small at once.
    if (::send(fd, packet.constData(), size_t(packet.size()), MSG_NOSIGNAL) == packet.size()) {
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            const int left = msLeft(deadline);
            if (left <= 0 || ::poll(&p, 1, left) <= 0)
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

/// The message of a failed connect. A server that answered the log-in has said why (a refused
/// log-in, a database that cannot be opened, an expired password): its words lead. Otherwise
/// the driver says only that the connection failed, so a pre-login of our own at the address
/// tells what answered there, if anything.
QString connectFailure(const OdbcConnection &odbc, const QString &server, const TlsSettings &tls,
                       int timeoutSeconds)
{
    QList<OdbcDiagnostic> answered, driver;
    for (const OdbcDiagnostic &d : odbc.diagnostics())
        (fromServer(d) ? answered : driver) << d;
    const QString driverText = odbc.error();
    if (!answered.isEmpty())
        return diagnosticsText(answered + driver);
    const bool encrypt = tls.encryption != TlsSettings::Encryption::Off;
    const int seconds = std::min(timeoutSeconds, 5);
    const ServerName name = splitServerName(server);
    const QString port = name.port.isEmpty() ? QStringLiteral("1433") : name.port;
    switch (greet(server, encrypt, seconds)) {
    case Greeting::Unresolved:
        return QStringLiteral("The host \"%1\" of SQL Server \"%2\" is not known: check the "
                              "server name. (%3)")
            .arg(name.host, server, driverText);
    case Greeting::Refused:
        return QStringLiteral("Nothing answered at host \"%1\", port %2: no SQL Server listens "
                              "there (the connection was refused). Check the server name and "
                              "port, and that SQL Server runs. (%3)")
            .arg(name.host, port, driverText);
    case Greeting::Silent:
        return QStringLiteral("Nothing answered at host \"%1\", port %2 within %3 s: the host "
                              "may be down, or a firewall drops the connection. (%4)")
            .arg(name.host, port)
            .arg(seconds)
            .arg(driverText);
    case Greeting::NotTds:
        return QStringLiteral("Nothing that speaks SQL Server's protocol answered at \"%1\": "
                              "the port may be wrong, or another service listens there. (%2)")
            .arg(server, driverText);
    case Greeting::NoEncryption:
        if (tls.encryption == TlsSettings::Encryption::Require)
            return QStringLiteral("SQL Server \"%1\" offers no encryption, and "
                                  "Encryption=require allows no connection without it. See "
                                  "docs/configuration.md, \"SQL Server with a self-signed "
                                  "certificate\". (%2)")
                .arg(server, driverText);
        break;
    case Greeting::Encryption:
        // SQL Server answered and offered encryption, and the connection broke off before
        // the server said a word about the log-in: the handshake failed.
        if (encrypt)
            return QStringLiteral("The encrypted connection to SQL Server \"%1\" failed: the "
                                  "server's certificate could not be verified, or TLS failed. "
                                  "See docs/configuration.md, \"SQL Server with a self-signed "
                                  "certificate\". (%2)")
                .arg(server, driverText);
        break;
    case Greeting::Unknown:
        break;
    }
    return driverText;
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
        m_lastError = connectFailure(*m_odbc, m_server, tls, timeoutSeconds);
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
