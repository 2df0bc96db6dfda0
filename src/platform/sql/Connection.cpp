// Connection as its callers see it: opening from a connection string, transactions, the
// statement calls and the recovery of a lost connection, each handed to the engine's own side
// (EmbeddedConnection.cpp, SqlServerConnection.cpp); the connection string and Query.
#include "platform/sql/Connection.h"

#include "platform/sql/EmbeddedHost.h"
#include "platform/sql/OdbcConnection.h"
#include "platform/sql/TsqlTranslator.h"

#include <QRegularExpression>

namespace crv::sql {

namespace {

QStringList splitGoBatches(const QString &script)
{
    static const QRegularExpression go(QStringLiteral("^\\s*GO\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::MultilineOption);
    QStringList batches;
    for (const QString &b : script.split(go))
        if (!b.trimmed().isEmpty())
            batches << b;
    return batches;
}

/// One statement that reads and changes nothing: a SELECT (or a common table expression read
/// by one) that writes no table (INTO), takes no sequence number (NEXT VALUE FOR), calls no
/// procedure and reaches no other server. Any other statement may change something each time
/// it runs, whatever it looks like (an UPDATE that gives fixed values may fire a trigger that
/// counts; a MERGE may insert what an earlier run already inserted), so none is taken to be
/// safe to run twice.
bool readsOnly(const SqlTokens &t)
{
    if (t.isEmpty())
        return true;
    if (!t[0].is("SELECT") && !t[0].is("WITH"))
        return false;
    // Any word that writes, or starts a statement other than a SELECT: a batch's statements
    // need no ";" between them.
    static const char *const changes[] = {
        "INTO", "NEXT", "EXEC", "EXECUTE", "INSERT", "UPDATE", "DELETE", "MERGE", "OUTPUT",
        "TRUNCATE", "CREATE", "DROP", "ALTER", "OPENROWSET", "OPENQUERY", "OPENDATASOURCE",
        "SET", "DECLARE", "BEGIN", "COMMIT", "ROLLBACK", "SAVE", "IF", "WHILE", "GOTO", "BULK",
        "DBCC", "KILL", "UPDATETEXT", "WRITETEXT", "GRANT", "REVOKE", "DENY", "BACKUP",
        "RESTORE", "RECONFIGURE", "SHUTDOWN", "USE"};
    for (const SqlToken &tk : t) {
        for (const char *word : changes) {
            if (tk.is(word))
                return false;
        }
    }
    return true;
}

} // namespace

bool isRepeatable(const QString &tsql)
{
    SqlTokens all;
    if (!TsqlTranslator::tokenize(tsql, all, nullptr))
        return false;
    SqlTokens statement;
    int depth = 0;
    for (const SqlToken &tk : std::as_const(all)) {
        if (tk.kind == SqlToken::Space || tk.kind == SqlToken::Comment)
            continue;
        if (tk.isOp("("))
            ++depth;
        else if (tk.isOp(")"))
            --depth;
        if (depth == 0 && tk.isOp(";")) {
            if (!readsOnly(statement))
                return false;
            statement.clear();
            continue;
        }
        statement << tk;
    }
    return readsOnly(statement);
}

// ---------------------------------------------------------------------------------------------

ConnectionString ConnectionString::parse(const QString &text)
{
    ConnectionString cs;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        while (i < n && (text.at(i).isSpace() || text.at(i) == QLatin1Char(';')))
            ++i;
        if (i >= n)
            break;
        const int eq = int(text.indexOf(QLatin1Char('='), i));
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && text.at(i).isSpace() && text.at(i) != QLatin1Char(';'))
            ++i;
        QString value;
        if (i < n && (text.at(i) == QLatin1Char('"') || text.at(i) == QLatin1Char('\''))) {
            const QChar q = text.at(i++);
            while (i < n) {
                if (text.at(i) == q) {
                    if (i + 1 < n && text.at(i + 1) == q) {
                        value += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
            while (i < n && text.at(i) != QLatin1Char(';'))
                ++i;
        } else {
            const int semi = int(text.indexOf(QLatin1Char(';'), i));
            const int end = semi < 0 ? n : semi;
            value = text.mid(i, end - i).trimmed();
            i = end;
        }
        if (!key.isEmpty())
            cs.set(key, value);
    }
    return cs;
}

QString ConnectionString::quoteValue(const QString &value)
{
    const bool edge = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    if (!edge && !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('='))
        && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\'')))
        return value;
    if (value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    QString v = value;
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString ConnectionString::value(const QString &key) const
{
    for (const auto &p : m_pairs)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0)
            return p.second;
    return QString();
}

bool ConnectionString::contains(const QString &key) const
{
    for (const auto &p : m_pairs)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void ConnectionString::set(const QString &key, const QString &value)
{
    for (auto &p : m_pairs)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    m_pairs.append({key, value});
}

QString ConnectionString::toString() const
{
    QString out;
    for (const auto &p : m_pairs)
        out += p.first + QLatin1Char('=') + quoteValue(p.second) + QLatin1Char(';');
    return out;
}

QString SqlQuote(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString SqlQuoteN(const QString &text)
{
    return QLatin1Char('N') + SqlQuote(text);
}

// ---------------------------------------------------------------------------------------------

Connection::Connection(const QString &name)
    : m_name(name)
{
}

Connection::~Connection()
{
    close();
}

QSqlDatabase Connection::db() const
{
    return m_qtName.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_qtName, false);
}

bool Connection::isOpen() const
{
    if (m_engine == Engine::SqlServer)
        return isOdbcOpen();
    // The engine's handle is ours alone and lives exactly as long as the open connection: no
    // look-up in Qt's registry of connections for every statement.
    return m_engine == Engine::Embedded && m_handle;
}

bool Connection::open(const QString &connectionString)
{
    close();
    m_lastError.clear();
    m_connectionString = connectionString; // kept to reconnect after a lost connection
    const ConnectionString cs = ConnectionString::parse(connectionString);
    m_server = cs.contains(QStringLiteral("Server")) ? cs.value(QStringLiteral("Server"))
                                                     : cs.value(QStringLiteral("Data Source"));
    m_database = cs.contains(QStringLiteral("Database"))
                     ? cs.value(QStringLiteral("Database"))
                     : cs.value(QStringLiteral("Initial Catalog"));
    const QString user = cs.contains(QStringLiteral("User ID")) ? cs.value(QStringLiteral("User ID"))
                                                                : cs.value(QStringLiteral("UID"));
    const QString password = cs.contains(QStringLiteral("Password"))
                                 ? cs.value(QStringLiteral("Password"))
                                 : cs.value(QStringLiteral("PWD"));
    int timeout = cs.value(QStringLiteral("Connect Timeout")).toInt();
    if (timeout <= 0)
        timeout = DefaultTimeoutSeconds; // 0 would mean "wait forever"
    if (m_server.trimmed().isEmpty()) {
        m_lastError = QStringLiteral("No server given for database \"%1\"").arg(m_database);
        return false;
    }
    if (isEmbeddedHost(m_server))
        return resolveEmbeddedHost(&m_server, &m_lastError) && openEmbedded(m_server.mid(7));
    return openSqlServer(user, password, timeout);
}

void Connection::close()
{
    closeLink();
    m_lost = false;
}

void Connection::closeLink()
{
    closeEmbedded();
    closeOdbc();
    m_engine = Engine::None;
    m_inTransaction = false;
    m_sessionId = 0;
}

bool Connection::linkGone() const
{
    return m_lost || (m_engine == Engine::SqlServer && isOdbcDead());
}

QString Connection::lostText(const QString &cause) const
{
    return QStringLiteral("The connection to database \"%1\" on server \"%2\" was lost: %3")
        .arg(m_database, m_server, cause);
}

bool Connection::reconnect()
{
    const QString connectionString = m_connectionString;
    if (open(connectionString))
        return true;
    m_lost = true;
    return false;
}

bool Connection::makeReady()
{
    if (!linkGone()) {
        if (isOpen())
            return true;
        m_lastError = QStringLiteral("Connection %1 is not open").arg(m_name);
        return false;
    }
    if (m_inTransaction) {
        // The transaction went with its session: nothing may go on as if it were still open.
        m_lastError = lostText(QStringLiteral("the session ended while a transaction was open"))
                      + QStringLiteral(". Nothing more runs in that transaction; it is ended "
                                       "by a rollback.");
        return false;
    }
    if (reconnect())
        return true;
    m_lastError = lostText(QStringLiteral("connecting again failed: ") + m_lastError);
    return false;
}

bool Connection::beginTransaction()
{
    if (!makeReady())
        return false;
    if (m_inTransaction) {
        m_lastError = QStringLiteral("Connection %1 is already in a transaction").arg(m_name);
        return false;
    }
    bool ok = false;
    if (m_engine == Engine::Embedded) {
        ok = execRaw("BEGIN IMMEDIATE");
    } else {
        ok = beginOdbcTransaction();
        if (!ok && !m_odbc->timedOut()
            && (linkGone() || isConnectionLost(m_lastState, m_lastError))) {
            // The link was found gone as the transaction was to start, before any statement of
            // it: nothing is lost by starting it on a new one. (A server that did not answer
            // in time is not tried again at once: a reconnect would wait on it as long again.)
            const QString lostError = m_lastError;
            if (!reconnect()) {
                m_lastError = lostText(lostError + QStringLiteral(". Connecting again failed: ")
                                       + m_lastError);
                return false;
            }
            ok = beginOdbcTransaction();
        }
    }
    m_inTransaction = ok;
    return ok;
}

bool Connection::commit()
{
    if (!m_inTransaction) {
        m_lastError = QStringLiteral("Connection %1 has no transaction to commit").arg(m_name);
        return false;
    }
    if (linkGone()) {
        // The session ended before the commit was sent: the server rolled the work back.
        m_lastError = lostText(QStringLiteral("the session ended before the commit"))
                      + QStringLiteral(". The changes of this transaction were not saved.");
        return false;
    }
    const bool ok = endTransaction(true);
    if (ok)
        m_inTransaction = false;
    return ok;
}

bool Connection::rollback()
{
    if (!m_inTransaction)
        return true;
    if (linkGone()) {
        // The transaction ended with its session; nothing is left to roll back.
        m_inTransaction = false;
        return true;
    }
    const bool ok = endTransaction(false);
    m_inTransaction = false;
    return ok;
}

bool Connection::endTransaction(bool commit)
{
    if (m_engine == Engine::Embedded)
        return endEmbeddedTransaction(commit);
    return endOdbcTransaction(commit);
}

bool Connection::exec(const QString &tsql, const QVariantList &binds)
{
    return run(tsql, binds, nullptr, nullptr);
}

bool Connection::exec(const QString &tsql, const QVariantList &binds, const EncodedRow &encoded)
{
    return run(tsql, binds, nullptr, nullptr, encoded);
}

bool Connection::select(const QString &tsql, const QVariantList &binds, QStringList &columns,
                        QList<QVariantList> &rows)
{
    columns.clear();
    rows.clear();
    if (run(tsql, binds, &columns, &rows))
        return true;
    // A result that failed part way is no result: the rows read before the error are not
    // the answer to the statement.
    columns.clear();
    rows.clear();
    return false;
}

bool Connection::run(const QString &tsql, const QVariantList &binds, QStringList *columns,
                     QList<QVariantList> *rows, const EncodedRow &encoded)
{
    // Nothing is sent on a link known to be gone: a failure after this point is of a
    // statement that was sent.
    if (!makeReady())
        return false;
    if (runOnce(tsql, binds, columns, rows, encoded))
        return true;
    // The session's SQLSTATE tells first; the text only where there is none.
    if (!isConnectionLost(m_lastState, m_lastError))
        return false;
    // A statement that returns rows opens a data set; anything else executes.
    const LostCause cause = rows ? LostCause::Open : LostCause::Execute;
    return recoverLostConnection(cause, isRepeatable(tsql),
                                 [&] { return runOnce(tsql, binds, columns, rows, encoded); });
}

bool Connection::runOnce(const QString &tsql, const QVariantList &binds, QStringList *columns,
                         QList<QVariantList> *rows, const EncodedRow &encoded)
{
    m_lastState.clear();
    if (m_failNextAsLost) {
        m_failNextAsLost = false;
        m_lastState = QStringLiteral("08S01");
        m_lastError = QStringLiteral("Communication link failure (the session was dropped)");
        return false;
    }
    return m_engine == Engine::Embedded ? runEmbedded(tsql, binds, columns, rows, encoded)
                                        : runOdbc(tsql, binds, columns, rows);
}

bool Connection::recoverLostConnection(LostCause cause, bool repeatable,
                                       const std::function<bool()> &rerun)
{
    const QString lostError = m_lastError;
    const bool inTransaction = m_inTransaction;
    RetryMode mode = RetryMode::Raise;
    if (m_lostHandler)
        m_lostHandler(cause, mode);
    const QString lost = lostText(lostError);
    if (inTransaction || mode == RetryMode::Raise) {
        // The session is over: it is ended here, and the next action connects again.
        closeLink();
        m_lost = true;
    }
    if (inTransaction) {
        // The session took the transaction's work with it: nothing of it can be run again.
        m_lastError = lost + QStringLiteral(". The changes of this transaction were not saved.");
        return false;
    }
    if (mode == RetryMode::Raise) {
        m_lastError = lost;
        return false;
    }
    if (!reconnect()) {
        m_lastError = lost + QStringLiteral(". Reconnecting failed: ") + m_lastError;
        return false;
    }
    if (mode == RetryMode::Reconnect) {
        m_lastError = lost + QStringLiteral(". The connection was opened again; please retry.");
        return false;
    }
    if (!repeatable) {
        // The server may have carried the statement out before the answer was lost: running
        // it again could do it twice, and a failure would then pass for success.
        m_lastError = lost + QStringLiteral(". The connection was opened again, but whether the "
                                            "statement was carried out is not known, so it was "
                                            "not run again: check the data before repeating it.");
        return false;
    }
    return rerun();
}

bool Connection::runScript(const QString &script)
{
    for (const QString &batch : splitGoBatches(script))
        if (!exec(batch))
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------

bool Connection::forEachRow(const QString &tsql, const QVariantList &binds,
                            const ColumnsSink &columns, const RowSink &rows)
{
    if (!makeReady())
        return false;
    return m_engine == Engine::Embedded ? streamEmbedded(tsql, binds, columns, rows)
                                        : streamOdbc(tsql, binds, columns, rows);
}

// ---------------------------------------------------------------------------------------------

Query::Query(Connection *connection)
    : m_connection(connection)
{
}

bool Query::open()
{
    close();
    if (!m_connection) {
        m_lastError = QStringLiteral("The query has no connection");
        return false;
    }
    if (!m_connection->select(sql(), m_binds, m_columns, m_rows)) {
        m_lastError = m_connection->lastError();
        m_columns.clear();
        m_rows.clear();
        return false;
    }
    m_active = true;
    return true;
}

void Query::close()
{
    m_active = false;
    m_columns.clear();
    m_rows.clear();
    m_pos = 0;
    m_lastError.clear();
}

int Query::columnIndex(const QString &column) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Query::field(const QString &column) const
{
    const int c = columnIndex(column);
    if (c < 0 || eof() || m_pos < 0)
        return QVariant();
    return m_rows.at(m_pos).at(c);
}

bool Query::locate(const QString &column, const QVariant &value)
{
    const int c = columnIndex(column);
    if (c < 0)
        return false;
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant &cell = m_rows.at(r).at(c);
        const bool text = cell.typeId() == QMetaType::QString
                          || value.typeId() == QMetaType::QString;
        const bool same = text ? cell.toString().compare(value.toString(), Qt::CaseInsensitive) == 0
                               : cell == value;
        if (same) {
            m_pos = r;
            return true;
        }
    }
    return false;
}

} // namespace crv::sql
