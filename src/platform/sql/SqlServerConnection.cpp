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

/// True when a failed connect broke off in the TLS handshake rather than at the socket or the
/// log-in: the driver then reports only that the connection failed.
bool isTlsFailure(const OdbcConnection &odbc)
{
    bool connectionFailed = false;
    for (const OdbcDiagnostic &d : odbc.diagnostics()) {
        if (d.native == 20009 || d.native == 18456 || d.native == 4060)
            return false; // no server there, or the log-in itself was refused
        const QString t = d.text;
        if (t.contains(QLatin1String("certificate"), Qt::CaseInsensitive)
            || t.contains(QLatin1String("TLS")) || t.contains(QLatin1String("SSL"))
            || t.contains(QLatin1String("encryption"), Qt::CaseInsensitive))
            return true;
        connectionFailed = connectionFailed || d.native == 20002 || d.native == 20017;
    }
    return connectionFailed;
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
                             const TlsSettings &tls, QString *error)
{
    QString host = server.trimmed();
    QString port;
    QString instance;
    const int comma = int(host.indexOf(QLatin1Char(',')));
    if (comma > 0) {
        port = host.mid(comma + 1).trimmed();
        host = host.left(comma).trimmed();
    }
    if (host.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        host = host.mid(4);
    const int slash = int(host.indexOf(QLatin1Char('\\')));
    if (slash > 0) {
        instance = host.mid(slash + 1);
        host = host.left(slash);
    }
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
    const QString config = freetdsServerSection(section, m_server, tls, &err);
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
    m_odbc->setQueryTimeout(queryTimeout());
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
        if (tls.encryption != TlsSettings::Encryption::Off && isTlsFailure(*m_odbc))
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

void Connection::closeOdbc()
{
    m_odbc.reset();
}

void Connection::takeOdbcError()
{
    m_lastError = m_odbc->error();
    m_lastState = m_odbc->state();
}

bool Connection::beginOdbcTransaction()
{
    if (m_odbc->setAutoCommit(false))
        return true;
    takeOdbcError();
    return false;
}

bool Connection::endOdbcTransaction(bool commit)
{
    bool ok = m_odbc->endTransaction(commit);
    if (!ok)
        takeOdbcError();
    // Each statement commits on its own again, whether the end went through or not.
    if (!m_odbc->setAutoCommit(true) && ok) {
        takeOdbcError();
        ok = false;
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
