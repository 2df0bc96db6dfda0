#pragma once

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/sql/EncodedRows.h"

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace crv::sql {

struct SqlStep;
class OdbcConnection;

/// Key/value pairs of a connection string ("Provider Name=SQL Server;Server=...;...").
/// Keys compare case-insensitively; the quoting rule that builds a string also parses it, so a
/// ";" inside a value never starts another key.
class ConnectionString
{
public:
    static ConnectionString parse(const QString &text);
    /// Quotes one value when it needs it (contains ';', '=', quotes or edge blanks).
    static QString quoteValue(const QString &value);

    QString value(const QString &key) const;
    bool contains(const QString &key) const;
    void set(const QString &key, const QString &value);
    /// Keys in the order they were set, each "key=value;".
    QString toString() const;

private:
    QList<QPair<QString, QString>> m_pairs;
};

enum class Engine { None, Embedded, SqlServer };

/// What was going on when a connection was found lost.
enum class LostCause { Execute, Open, Other };
/// What the connection does after a loss: report it, reconnect (and report), or reconnect and
/// run the statement again.
enum class RetryMode { Raise, Reconnect, ReconnectExecute };
/// Decides the retry mode of a lost connection; called before anything is done about it.
using ConnectionLostHandler = std::function<void(LostCause cause, RetryMode &retryMode)>;

/// How SQL Server connections protect the log-in and the data on the network.
struct TlsSettings
{
    enum class Encryption { Require, Request, Off };
    /// Require: no connection without TLS. Request: TLS only when the server offers it.
    Encryption encryption = Encryption::Require;
    /// True: the server's certificate is not checked (a test server's self-signed one).
    bool trustServerCertificate = false;
    /// CA certificates (PEM) to check the server's certificate against; empty: the system's.
    QString caFile;
};

/// The FreeTDS configuration section (freetds.conf form) that connects to server ("host",
/// "host,port", "host\INSTANCE" or "host\INSTANCE,port": a port given wins over the instance)
/// with the TLS settings. Empty with error set when a name holds characters that have no place
/// there. It holds no user name or password. Timeouts above 0 are written as the section's
/// "timeout" (the connection's own calls: a transaction's start, commit and rollback) and
/// "connect timeout".
QString freetdsServerSection(const QString &section, const QString &server,
                             const TlsSettings &tls, QString *error, int timeoutSeconds = 0,
                             int connectTimeoutSeconds = 0);

/// True when the T-SQL text may run again after its answer was lost: every statement of it a
/// SELECT that changes nothing (no INTO, no NEXT VALUE FOR, no procedure, no other server).
/// Whatever else was sent may have been carried out before the answer was lost.
bool isRepeatable(const QString &tsql);

/// True when an error text means the session is gone (ODBC states 08S01, 08003, 08007 and
/// FreeTDS's communication-link errors), for errors that carry no SQLSTATE.
bool isConnectionLostError(const QString &errorText);

/// One row of a streamed result, read in place: valid only while the row sink runs.
class RowView
{
public:
    /// Storage class of a cell; Other is a server value of another kind (dates): use value().
    enum class Type { Null, Integer, Float, Text, Blob, Other };

    int columnCount() const { return m_columns; }
    Type type(int column) const;
    qint64 toInt64(int column) const;
    double toDouble(int column) const;
    /// Text as UTF-8 bytes, blobs as their bytes; empty for NULL.
    QByteArrayView bytes(int column) const;
    /// A cell whose type() is Text: its UTF-8 bytes, without asking the engine for the kind
    /// again (the rows of a long read go through here).
    QByteArrayView text(int column) const;
    /// The value as Query holds it.
    QVariant value(int column) const;

    /// One cell read at once: its kind and, for a whole number or a text, its value (text as
    /// UTF-8 bytes, valid while the row sink runs). The rows of a long read go through here:
    /// one call to the engine for the cell instead of one for the kind and two for the text.
    struct Cell
    {
        Type type = Type::Null;
        qint64 integer = 0;
        QByteArrayView text;
    };
    Cell cell(int column) const;

private:
    friend class Connection;
    /// A date and time text of the engine in the server's one form (a copy when it differs).
    QByteArrayView stamped(int column, QByteArrayView text) const;
    sqlite3_stmt *m_stmt = nullptr;
    const std::vector<int> *m_declTypes = nullptr;
    const QVariantList *m_values = nullptr;
    mutable std::vector<QByteArray> m_scratch;
    int m_columns = 0;
};

/// Receives the column names of a streamed result before its first row.
using ColumnsSink = std::function<bool(const QStringList &columns)>;
/// Receives one row; returning false stops the read.
using RowSink = std::function<bool(const RowView &row)>;

/// One named database connection. Server "sqlite:<folder>" is the embedded engine (the database
/// is <folder>/<Database>.db and must exist; a relative folder as in EmbeddedHost.h); any other
/// server is SQL Server through our own ODBC layer (OdbcConnection) on unixODBC and FreeTDS.
/// Every statement given to it is T-SQL; on the embedded engine it is translated first.
/// Connection.cpp holds what callers use; each engine's side lives in a unit of its own
/// (EmbeddedConnection.cpp, SqlServerConnection.cpp).
class Connection
{
public:
    explicit Connection(const QString &name);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString name() const { return m_name; }
    /// Opens from a suite connection string; false with lastError() set on failure.
    bool open(const QString &connectionString);
    void close();
    bool isOpen() const;
    Engine engine() const { return m_engine; }
    QString server() const { return m_server; }
    QString databaseName() const { return m_database; }
    QString lastError() const { return m_lastError; }
    /// The SQLSTATE of the last error on SQL Server ("" on the embedded engine or when none).
    QString lastState() const { return m_lastState; }
    /// The Qt database of the embedded engine; an invalid one on SQL Server.
    QSqlDatabase db() const;

    /// Runs one T-SQL statement; binds are positional "?" values (blobs as QByteArray).
    bool exec(const QString &tsql, const QVariantList &binds = {});
    /// The same, with the embedded engine's encoding of the values made beforehand (rows that
    /// run against many databases); the server's connections take the values as they are.
    bool exec(const QString &tsql, const QVariantList &binds, const EncodedRow &encoded);
    /// The row id the embedded engine gave the last INSERT on this connection, 0 when none;
    /// always 0 on SQL Server, where SCOPE_IDENTITY() in the insert's own batch names it.
    qint64 lastInsertedRowId() const;

    bool beginTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const { return m_inTransaction; }

    /// Session id on SQL Server (@@SPID), 0 on the embedded engine.
    int sessionId() const { return m_sessionId; }

    /// Creates an empty embedded database file (demo set-up and tests only).
    static bool createEmbeddedDatabase(const QString &folder, const QString &database,
                                       QString *error = nullptr);
    /// Default finite connect timeout in seconds, used where a string says "Connect Timeout=0".
    static constexpr int DefaultTimeoutSeconds = 15;
    /// Default seconds a statement may run on SQL Server before it is cancelled.
    static constexpr int DefaultQueryTimeoutSeconds = 60;
    /// Seconds a statement may run on SQL Server connections opened from now on; a value
    /// below 1 means the default (never unlimited).
    static void setQueryTimeout(int seconds);
    static int queryTimeout();
    /// The settings run on every embedded database at open (memory-mapped reads, page cache,
    /// temporary files); mapped reads are left out for a file on a network file system.
    static QByteArray embeddedSettings(bool mapped = true);
    /// ODBC driver name used for SQL Server ("FreeTDS" unless set).
    static void setOdbcDriver(const QString &driver);
    static QString odbcDriver();
    /// TLS settings of SQL Server connections opened from now on (default: require, checked
    /// against the system's CA store).
    static void setTlsSettings(const TlsSettings &tls);
    static TlsSettings tlsSettings();

    void setLastError(const QString &text) { m_lastError = text; }

    /// Called when a statement fails because the connection was lost. Without a handler the
    /// loss is reported as an error.
    void setConnectionLostHandler(ConnectionLostHandler handler)
    {
        m_lostHandler = std::move(handler);
    }
    /// Test seam: the next statement fails as on a lost connection.
    void failNextCallAsLost() { m_failNextAsLost = true; }
    /// How many "IF EXISTS ... UPDATE ... ELSE INSERT" texts ran as one upsert statement on the
    /// embedded engine since the connection was made (for tests and measurements).
    quint64 upsertsRun() const { return m_upsertsRun; }

    /// Runs T-SQL and returns the rows of its last result set (every row fetched).
    bool select(const QString &tsql, const QVariantList &binds, QStringList &columns,
                QList<QVariantList> &rows);
    /// Runs a script: batches separated by lines holding only GO, each run with exec().
    bool runScript(const QString &script);

    /// Runs T-SQL and hands the rows of its result to the sinks one at a time, keeping none:
    /// a large result is read without holding it. The columns sink runs before the first row
    /// (on the server again for each later result set of a batch: the reader starts over).
    /// A sink returning false stops the read; false is returned with lastError() set.
    bool forEachRow(const QString &tsql, const QVariantList &binds, const ColumnsSink &columns,
                    const RowSink &rows);

private:
    static constexpr const char *ReadStopped = "The read was stopped by its reader";

    bool run(const QString &tsql, const QVariantList &binds, QStringList *columns,
             QList<QVariantList> *rows, const EncodedRow &encoded = {});
    bool runOnce(const QString &tsql, const QVariantList &binds, QStringList *columns,
                 QList<QVariantList> *rows, const EncodedRow &encoded = {});
    /// Applies the loss handler's retry mode after a lost run; rerun runs the call again, and
    /// only a repeatable call is run again.
    bool recoverLostConnection(LostCause cause, bool repeatable,
                               const std::function<bool()> &rerun);
    /// True when the link is known to be gone: the driver closed it (a cancel the server did
    /// not answer) or found it broken, or it could not be made again after a loss.
    bool linkGone() const;
    /// Before a statement or a transaction: an open connection whose link is known to be gone
    /// is connected again first, so that nothing is sent on a dead session and the next action
    /// works once the server answers. False with lastError() set (naming the server) when it
    /// cannot be, or when the connection is not open at all.
    bool makeReady();
    /// Connects again with the connection string of the last open; on failure the connection
    /// stays closed and is connected again at the next action.
    bool reconnect();
    /// "The connection to database ... on server ... was lost: " and the cause.
    QString lostText(const QString &cause) const;
    /// Ends the session (both engines) without forgetting a loss.
    void closeLink();
    /// Commits or rolls back the open transaction on the engine in use.
    bool endTransaction(bool commit);

    // The embedded engine (EmbeddedConnection.cpp).
    bool openEmbedded(const QString &folder);
    void closeEmbedded();
    bool execRaw(const char *sql);
    bool endEmbeddedTransaction(bool commit);
    /// True while the engine holds a transaction open (it ends one itself on some errors).
    bool embeddedTransactionOpen() const;
    /// Empties the engine's last inserted row id: a batch's SCOPE_IDENTITY() starts empty.
    bool runEmbedded(const QString &tsql, const QVariantList &binds, QStringList *columns,
                     QList<QVariantList> *rows, const EncodedRow &encoded);
    /// encoded: the encoding of binds (EncodedRow::count the same), or an empty one.
    bool runSteps(const QList<SqlStep> &steps, const QVariantList &binds, QStringList *columns,
                  QList<QVariantList> *rows, const EncodedRow &encoded);
    /// Runs a condition's one-statement upsert where it serves: true when it ran and wrote;
    /// false when the condition's steps must run instead (*failed then holds an error that
    /// ends the batch, such as a transaction the engine gave up).
    bool runUpsert(const SqlStep &step, const QVariantList &binds, const EncodedRow &encoded,
                   bool *failed);
    bool streamEmbedded(const QString &tsql, const QVariantList &binds,
                        const ColumnsSink &columns, const RowSink &rows);

    // SQL Server through the ODBC layer (SqlServerConnection.cpp).
    bool openSqlServer(const QString &user, const QString &password, int timeoutSeconds);
    /// Sends one batch to SQL Server (placeholders in order, NOCOUNT on); false with the error.
    bool execOdbc(const QString &tsql, const QVariantList &binds, const ColumnsSink &columns,
                  const std::function<bool(const QVariantList &row)> &row);
    bool isOdbcOpen() const;
    /// The driver found the session gone or closed it.
    bool isOdbcDead() const;
    void closeOdbc();
    bool beginOdbcTransaction();
    bool endOdbcTransaction(bool commit);
    /// Takes the ODBC layer's error and SQLSTATE as the connection's.
    void takeOdbcError();
    bool runOdbc(const QString &tsql, const QVariantList &binds, QStringList *columns,
                 QList<QVariantList> *rows);
    bool streamOdbc(const QString &tsql, const QVariantList &binds, const ColumnsSink &columns,
                    const RowSink &rows);

    QString m_name;
    QString m_qtName;
    sqlite3 *m_handle = nullptr;
    QString m_server;
    QString m_database;
    QString m_lastError;
    Engine m_engine = Engine::None;
    bool m_inTransaction = false;
    int m_sessionId = 0;
    QString m_connectionString;
    QString m_lastState;
    std::unique_ptr<OdbcConnection> m_odbc;
    ConnectionLostHandler m_lostHandler;
    bool m_failNextAsLost = false;
    /// The link was lost and could not be made again: it is tried again at the next action.
    bool m_lost = false;
    /// Upserts whose table has no unique index on their key: not tried again on this handle.
    QSet<QString> m_noUpsert;
    quint64 m_upsertsRun = 0;
};

/// A read-only data set over one SELECT, every row fetched at open (the suite's "FetchAll").
/// Navigation follows the suite's datasets: open, eof, next, field by name.
class Query
{
public:
    explicit Query(Connection *connection = nullptr);

    void setConnection(Connection *connection) { m_connection = connection; }
    Connection *connection() const { return m_connection; }
    void setSql(const QString &tsql)
    {
        m_sql = tsql;
        m_sqlLines.clear();
    }
    /// The text as lines joined by CR LF, joined only when asked for: a batch of many rows is
    /// shown here without a copy of all its text.
    void setSqlLines(const QStringList &lines)
    {
        m_sql.clear();
        m_sqlLines = lines;
    }
    QString sql() const
    {
        return m_sqlLines.isEmpty() ? m_sql : m_sqlLines.join(QStringLiteral("\r\n"));
    }
    void setBinds(const QVariantList &binds) { m_binds = binds; }

    /// Runs the SELECT and fetches every row; false with lastError() set on failure.
    bool open();
    void close();
    bool isActive() const { return m_active; }
    QString lastError() const { return m_lastError; }

    int recordCount() const { return int(m_rows.size()); }
    int recNo() const { return m_pos; }
    bool eof() const { return m_pos >= m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    void first() { m_pos = 0; }
    void next() { if (m_pos < m_rows.size()) ++m_pos; }
    void prior() { if (m_pos > 0) --m_pos; }
    void last() { m_pos = m_rows.isEmpty() ? 0 : int(m_rows.size()) - 1; }
    void setRecNo(int row) { m_pos = row; }
    /// Moves to the first row whose column equals value; false (position kept) when none.
    bool locate(const QString &column, const QVariant &value);

    /// Column index by name (case-insensitive), -1 when absent.
    int columnIndex(const QString &column) const;
    /// Value of a column in the current row; invalid QVariant at eof or for an unknown column.
    QVariant field(const QString &column) const;
    QString fieldStr(const QString &column) const { return field(column).toString(); }
    int fieldInt(const QString &column) const { return field(column).toInt(); }
    double fieldDouble(const QString &column) const { return field(column).toDouble(); }
    QVariant value(int row, int column) const { return m_rows.at(row).at(column); }

    const QStringList &columns() const { return m_columns; }
    const QList<QVariantList> &rows() const { return m_rows; }

private:
    Connection *m_connection = nullptr;
    QString m_sql;
    QStringList m_sqlLines;
    QVariantList m_binds;
    QStringList m_columns;
    QList<QVariantList> m_rows;
    int m_pos = 0;
    bool m_active = false;
    QString m_lastError;
};

/// Doubles every single quote and encloses in quotes: user text enters SQL only so, as a
/// literal, or as a bound value.
QString SqlQuote(const QString &text);
/// As SqlQuote, with the N prefix for Unicode literals.
QString SqlQuoteN(const QString &text);

} // namespace crv::sql
