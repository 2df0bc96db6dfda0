#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace crv::sql {

/// One diagnostic record of an ODBC call.
struct OdbcDiagnostic
{
    QString state;   ///< SQLSTATE ("08S01", "42S02" ...)
    int native = 0;  ///< the server's or the driver's own error number
    QString text;
};

/// A thin layer on the unixODBC API for SQL Server through FreeTDS: one connection handle,
/// a statement per call. Text is bound and read as UTF-16 (nvarchar), values of any length
/// are read in pieces to their end, nulls are bound with the type of their kind.
///
/// Every wait on the server is bounded by the driver itself: a statement by its query timeout
/// (at which FreeTDS sends a cancel; when the cancel is not answered within another timeout it
/// closes the connection), the transaction calls by the connection's timeout of its FreeTDS
/// section, the log-in by the login timeout. A silent server thus holds a call for about twice
/// the query timeout at most.
class OdbcConnection
{
public:
    /// Receives the column names of each result set of a batch before its first row.
    using Columns = std::function<bool(const QStringList &columns)>;
    /// Receives one row; returning false stops the read.
    using Row = std::function<bool(const QVariantList &row)>;

    OdbcConnection();
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection &) = delete;
    OdbcConnection &operator=(const OdbcConnection &) = delete;

    /// Connects with a driver connection string; false with error() set.
    bool connect(const QString &connectionString, int loginTimeoutSeconds);
    void disconnect();
    bool isConnected() const { return m_dbc != nullptr; }
    /// Seconds a statement may run before the driver cancels it (at least 1).
    void setQueryTimeout(int seconds) { m_queryTimeout = seconds < 1 ? 1 : seconds; }
    int queryTimeout() const { return m_queryTimeout; }

    /// Runs a batch whose "?" placeholders take binds in order. Every result of the batch is
    /// read (row counts stepped over); each result set goes to the sinks. A sink returning
    /// false stops the read with stopped() true.
    bool execute(const QString &sql, const QVariantList &binds, const Columns &columns,
                 const Row &row);
    bool setAutoCommit(bool on);
    /// Commits or rolls back the transaction of the connection.
    bool endTransaction(bool commit);

    /// The diagnostics of the last failed call, first the most telling.
    const QList<OdbcDiagnostic> &diagnostics() const { return m_diagnostics; }
    /// The SQLSTATE of the first diagnostic ("" when none).
    QString state() const;
    /// The diagnostics as one text: "message (SQLSTATE xxxxx, native error n)" per record.
    QString error() const;
    /// True when the last execute() was ended by its reader.
    bool stopped() const { return m_stopped; }
    /// True when the last call (a statement or a transaction's start or end) ran out of the
    /// driver's timeout (its state is then HYT00).
    bool timedOut() const { return m_timedOut; }
    /// True when the driver found the session gone (SQL_ATTR_CONNECTION_DEAD): it closed the
    /// connection after an unanswered cancel, or found it broken.
    bool isDead() const;

private:
    bool runOnce(const QString &sql, const QVariantList &binds, const Columns &columns,
                 const Row &row, bool *resetable);
    void collect(short handleType, void *handle);
    /// After a failed call: whether one of its diagnostics is the driver's timeout.
    bool noteTimeout();
    void fail(const QString &text, const QString &state = QStringLiteral("HY000"));

    void *m_env = nullptr;
    void *m_dbc = nullptr;
    int m_queryTimeout = 120;
    bool m_stopped = false;
    bool m_timedOut = false;
    QList<OdbcDiagnostic> m_diagnostics;
};

/// Encloses a value of a FreeTDS connection string in braces, as FreeTDS 1.3 reads it: the
/// value runs to the first "}" followed by ";" (a doubled "}" is not undone). A value holding
/// "};" cannot be written at all: empty with ok false.
QString freetdsBraced(const QString &value, bool *ok = nullptr);

/// Diagnostics as one text: "message (SQLSTATE xxxxx, native error n)" per record.
QString diagnosticsText(const QList<OdbcDiagnostic> &diagnostics);

/// True when a diagnostic means the session is gone: by its SQLSTATE (class 08) first; a
/// specific other state never is; a generic one (HY000, 01000) or none is judged by its text.
bool isConnectionLost(const QString &state, const QString &text);

} // namespace crv::sql
