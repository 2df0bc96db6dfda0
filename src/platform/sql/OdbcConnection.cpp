#include "platform/sql/OdbcConnection.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <vector>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the ODBC wide character is UTF-16");

namespace crv::sql {

namespace {

/// The longest nvarchar and varbinary that are not (max).
constexpr int kMaxChars = 4000;
constexpr int kMaxBytes = 8000;
/// Bytes read per SQLGetData call for long values.
constexpr SQLLEN kPiece = 64 * 1024;

const SQLWCHAR *wide(const QString &s)
{
    return reinterpret_cast<const SQLWCHAR *>(s.utf16());
}

/// One bound parameter: its types and the buffer the driver reads at execution.
struct Bound
{
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SQL_WVARCHAR;
    SQLULEN size = kMaxChars;
    SQLSMALLINT digits = 0;
    QByteArray data;
    SQLLEN indicator = 0;
};

template <typename T> QByteArray bytesOf(const T &value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof(T));
}

Bound textParameter(const QString &text)
{
    Bound b;
    b.data = QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    b.indicator = b.data.size();
    // nvarchar(4000) for every shorter text (one plan on the server for all lengths),
    // nvarchar(max) above.
    if (text.size() > kMaxChars) {
        b.sqlType = SQL_WLONGVARCHAR;
        b.size = SQLULEN(text.size());
    }
    return b;
}

/// Binds a value by its kind. A null of a kind is a NULL of that type; an untyped null is an
/// nvarchar NULL, which the server converts to any column type. A null text or blob is an
/// empty one, as on the embedded engine.
Bound parameter(const QVariant &v)
{
    const int type = v.typeId();
    if (type == QMetaType::QString)
        return textParameter(v.toString());
    Bound b;
    if (type == QMetaType::QByteArray) {
        b.cType = SQL_C_BINARY;
        b.data = v.toByteArray();
        b.indicator = b.data.size();
        b.sqlType = b.data.size() > kMaxBytes ? SQL_LONGVARBINARY : SQL_VARBINARY;
        b.size = b.data.size() > kMaxBytes ? SQLULEN(b.data.size()) : kMaxBytes;
        return b;
    }
    const bool null = !v.isValid() || v.isNull();
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const qint64 n = v.toLongLong();
        const bool small = type != QMetaType::LongLong && type != QMetaType::ULongLong
                           && type != QMetaType::Long && type != QMetaType::ULong
                           && type != QMetaType::UInt;
        b.cType = SQL_C_SBIGINT;
        b.sqlType = small ? SQL_INTEGER : SQL_BIGINT;
        b.size = small ? 10 : 19;
        b.data = bytesOf(SQLBIGINT(n));
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        b.cType = SQL_C_DOUBLE;
        b.sqlType = SQL_DOUBLE;
        b.size = 15;
        b.data = bytesOf(v.toDouble());
        break;
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime dt = type == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        SQL_TIMESTAMP_STRUCT ts{};
        ts.year = SQLSMALLINT(dt.date().year());
        ts.month = SQLUSMALLINT(dt.date().month());
        ts.day = SQLUSMALLINT(dt.date().day());
        ts.hour = SQLUSMALLINT(dt.time().hour());
        ts.minute = SQLUSMALLINT(dt.time().minute());
        ts.second = SQLUSMALLINT(dt.time().second());
        ts.fraction = SQLUINTEGER(dt.time().msec()) * 1000000u;
        b.cType = SQL_C_TYPE_TIMESTAMP;
        b.sqlType = SQL_TYPE_TIMESTAMP;
        b.size = 23;
        b.digits = 3;
        b.data = bytesOf(ts);
        break;
    }
    default:
        if (null)
            break; // an nvarchar NULL
        return textParameter(v.toString());
    }
    if (null) {
        b.indicator = SQL_NULL_DATA;
        if (b.data.isEmpty())
            b.data = QByteArray(2, 0);
    } else {
        b.indicator = b.data.size();
    }
    return b;
}

enum class Read { Text, Binary, Integer, Double, Timestamp, Date };

Read readKind(SQLSMALLINT type, SQLSMALLINT digits)
{
    switch (type) {
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return Read::Binary;
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_BIT:
        return Read::Integer;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        // Identities (SCOPE_IDENTITY() is numeric(38,0)) and whole numbers are integers, as
        // on the embedded engine; amounts are floating point there too.
        return digits == 0 ? Read::Integer : Read::Double;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return Read::Double;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return Read::Timestamp;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return Read::Date;
    default:
        return Read::Text;
    }
}

/// A null of the kind the embedded engine gives for such a column.
QVariant nullOf(Read kind)
{
    switch (kind) {
    case Read::Integer: return QVariant(QMetaType::fromType<qlonglong>());
    case Read::Double: return QVariant(QMetaType::fromType<double>());
    case Read::Binary: return QVariant(QMetaType::fromType<QByteArray>());
    default: return QVariant(QMetaType::fromType<QString>());
    }
}


/// A date as "yyyy-MM-dd", with its time "yyyy-MM-dd HH:mm:ss.zzz", as the embedded engine keeps
/// it and the program formats it: the value as the server sent it (no time zone moves it).
/// Written digit by digit, since a long read formats one for every row.
QString stampText(const SQL_TIMESTAMP_STRUCT &ts, bool withTime)
{
    const unsigned millis = unsigned(ts.fraction / 1000000u);
    if (ts.year < 1 || ts.year > 9999 || !QDate::isValid(ts.year, ts.month, ts.day)
        || !QTime::isValid(ts.hour, ts.minute, ts.second, int(millis)))
        return QString();
    char16_t out[23];
    auto put = [&out](int at, unsigned value, int digits) {
        for (int i = digits - 1; i >= 0; --i) {
            out[at + i] = char16_t(u'0' + value % 10);
            value /= 10;
        }
    };
    put(0, unsigned(ts.year), 4);
    out[4] = u'-';
    put(5, ts.month, 2);
    out[7] = u'-';
    put(8, ts.day, 2);
    if (!withTime)
        return QString(reinterpret_cast<const QChar *>(out), 10);
    out[10] = u' ';
    put(11, ts.hour, 2);
    out[13] = u':';
    put(14, ts.minute, 2);
    out[16] = u':';
    put(17, ts.second, 2);
    out[19] = u'.';
    put(20, millis, 3);
    return QString(reinterpret_cast<const QChar *>(out), 23);
}

/// Reads one column of the current row into values; returns the driver's answer.
SQLRETURN readValue(SQLHSTMT st, SQLUSMALLINT c, Read kind, std::vector<char> &piece,
                    QVariantList *values)
{
    SQLLEN indicator = 0;
    SQLRETURN rc;
    switch (kind) {
    case Read::Integer: {
        SQLBIGINT n = 0;
        rc = SQLGetData(st, c, SQL_C_SBIGINT, &n, sizeof(n), &indicator);
        *values << (indicator == SQL_NULL_DATA ? nullOf(kind) : QVariant(qlonglong(n)));
        return rc;
    }
    case Read::Double: {
        double d = 0;
        rc = SQLGetData(st, c, SQL_C_DOUBLE, &d, sizeof(d), &indicator);
        *values << (indicator == SQL_NULL_DATA ? nullOf(kind) : QVariant(d));
        return rc;
    }
    case Read::Timestamp:
    case Read::Date: {
        // As the embedded engine keeps them and the program formats them.
        SQL_TIMESTAMP_STRUCT ts{};
        rc = SQLGetData(st, c, SQL_C_TYPE_TIMESTAMP, &ts, sizeof(ts), &indicator);
        if (indicator == SQL_NULL_DATA) {
            *values << nullOf(kind);
            return rc;
        }
        *values << QVariant(stampText(ts, kind == Read::Timestamp));
        return rc;
    }
    case Read::Text:
    case Read::Binary:
        break;
    }
    // In pieces to the end: the driver may not know the whole length (SQL_NO_TOTAL). A piece
    // of text is followed by its terminator.
    const bool text = kind == Read::Text;
    const SQLLEN room = text ? kPiece + 2 : kPiece;
    QByteArray all;
    for (;;) {
        rc = SQLGetData(st, c, text ? SQL_C_WCHAR : SQL_C_BINARY, piece.data(), room,
                        &indicator);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            return rc;
        if (indicator == SQL_NULL_DATA) {
            *values << nullOf(kind);
            return rc;
        }
        const bool more = indicator == SQL_NO_TOTAL || indicator > kPiece;
        if (more && all.isEmpty() && indicator != SQL_NO_TOTAL)
            all.reserve(indicator);
        all.append(piece.data(), more ? kPiece : indicator);
        if (!more)
            break;
    }
    if (text)
        *values << QVariant(QString::fromUtf16(reinterpret_cast<const char16_t *>(all.constData()),
                                               all.size() / 2));
    else
        *values << QVariant(all);
    return SQL_SUCCESS;
}

} // namespace

OdbcConnection::OdbcConnection() = default;

OdbcConnection::~OdbcConnection()
{
    disconnect();
}

void OdbcConnection::fail(const QString &text, const QString &state)
{
    m_diagnostics = {OdbcDiagnostic{state, 0, text}};
}

void OdbcConnection::collect(short handleType, void *handle)
{
    m_diagnostics.clear();
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        std::vector<SQLWCHAR> text(1024);
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, i, state, &native, text.data(),
                                      SQLSMALLINT(text.size()), &length);
        if (rc == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(text.size())) {
            text.resize(size_t(length) + 1);
            rc = SQLGetDiagRecW(handleType, handle, i, state, &native, text.data(),
                                SQLSMALLINT(text.size()), &length);
        }
        if (!SQL_SUCCEEDED(rc))
            break;
        OdbcDiagnostic d;
        d.state = QString::fromUtf16(reinterpret_cast<const char16_t *>(state), 5);
        d.native = int(native);
        d.text = QString::fromUtf16(reinterpret_cast<const char16_t *>(text.data()),
                                    std::min<qsizetype>(length, qsizetype(text.size()) - 1));
        // Informational records (01xxx) go after the errors that explain the failure.
        if (d.state.startsWith(QLatin1String("01")))
            m_diagnostics.append(d);
        else {
            int at = 0;
            while (at < m_diagnostics.size() && !m_diagnostics.at(at).state.startsWith(u"01"))
                ++at;
            m_diagnostics.insert(at, d);
        }
    }
    if (m_diagnostics.isEmpty())
        fail(QStringLiteral("The ODBC driver reported an error without a diagnostic"));
}

QString OdbcConnection::state() const
{
    return m_diagnostics.isEmpty() ? QString() : m_diagnostics.first().state;
}

QString OdbcConnection::error() const
{
    return diagnosticsText(m_diagnostics);
}

QString diagnosticsText(const QList<OdbcDiagnostic> &diagnostics)
{
    QStringList lines;
    for (const OdbcDiagnostic &d : diagnostics)
        lines << QStringLiteral("%1 (SQLSTATE %2, native error %3)")
                     .arg(d.text, d.state)
                     .arg(d.native);
    return lines.join(QLatin1Char('\n'));
}

bool OdbcConnection::connect(const QString &connectionString, int loginTimeoutSeconds)
{
    disconnect();
    m_diagnostics.clear();
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
        fail(QStringLiteral("The ODBC driver manager could not be loaded"));
        return false;
    }
    m_env = env;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        collect(SQL_HANDLE_ENV, env);
        disconnect();
        return false;
    }
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(SQLULEN(std::max(1, loginTimeoutSeconds))), 0);
    auto *text = const_cast<SQLWCHAR *>(wide(connectionString));
    const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, text,
                                           SQLSMALLINT(connectionString.size()), nullptr, 0,
                                           nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        collect(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        const QList<OdbcDiagnostic> diagnostics = m_diagnostics;
        disconnect();
        m_diagnostics = diagnostics;
        return false;
    }
    m_dbc = dbc;
    return true;
}

void OdbcConnection::disconnect()
{
    if (m_dbc) {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = nullptr;
    }
    if (m_env) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        m_env = nullptr;
    }
}

bool OdbcConnection::noteTimeout()
{
    m_timedOut = std::any_of(m_diagnostics.cbegin(), m_diagnostics.cend(),
                             [](const OdbcDiagnostic &d) { return d.state == u"HYT00"; });
    return m_timedOut;
}

bool OdbcConnection::setAutoCommit(bool on)
{
    m_timedOut = false;
    if (!m_dbc) {
        fail(QStringLiteral("The connection is not open"), QStringLiteral("08003"));
        return false;
    }
    // FreeTDS starts (and, switching back, ends) the transaction on the server here, waiting
    // at most the timeout of the connection's section.
    const SQLRETURN rc = SQLSetConnectAttr(
        m_dbc, SQL_ATTR_AUTOCOMMIT,
        reinterpret_cast<SQLPOINTER>(SQLULEN(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)), 0);
    if (!SQL_SUCCEEDED(rc)) {
        collect(SQL_HANDLE_DBC, m_dbc);
        noteTimeout();
        return false;
    }
    return true;
}

bool OdbcConnection::endTransaction(bool commit)
{
    m_timedOut = false;
    if (!m_dbc) {
        fail(QStringLiteral("The connection is not open"), QStringLiteral("08003"));
        return false;
    }
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, commit ? SQL_COMMIT : SQL_ROLLBACK);
    if (!SQL_SUCCEEDED(rc)) {
        collect(SQL_HANDLE_DBC, m_dbc);
        noteTimeout();
        return false;
    }
    return true;
}

bool OdbcConnection::execute(const QString &sql, const QVariantList &binds,
                             const Columns &columns, const Row &row)
{
    m_stopped = false;
    m_diagnostics.clear();
    if (!m_dbc) {
        fail(QStringLiteral("The connection is not open"), QStringLiteral("08003"));
        return false;
    }
    m_timedOut = false;
    bool resetable = false;
    bool ok = runOnce(sql, binds, columns, row, &resetable);
    // "Invalid cursor state" before anything ran: a statement of an earlier failure still
    // held the session. Its statement is gone now; run once more on a fresh one.
    if (!ok && resetable && state() == u"24000")
        ok = runOnce(sql, binds, columns, row, &resetable);
    if (!ok && !m_stopped && noteTimeout()) {
        // Said as it is, and never taken for a lost connection: a statement that ran out of
        // time may have been carried out, so nothing may run it again.
        const bool closed = isDead();
        const QString seconds = m_queryTimeout == 1
                                    ? QStringLiteral("1 second")
                                    : QStringLiteral("%1 seconds").arg(m_queryTimeout);
        const QString text =
            closed ? QStringLiteral("The server did not answer in %1 (QueryTimeout) and did not "
                                    "confirm the cancel either: the connection was closed. "
                                    "Whether the statement was carried out is not known; it is "
                                    "not run again.")
                         .arg(seconds)
                   : QStringLiteral("The server did not answer in %1 (QueryTimeout): the "
                                    "statement was cancelled.")
                         .arg(seconds);
        m_diagnostics.prepend(OdbcDiagnostic{QStringLiteral("HYT00"), 0, text});
        return false;
    }
    if (!ok && !m_stopped && !state().startsWith(QLatin1String("08")) && isDead()) {
        // The driver often reports a broken socket as an unknown error: the connection's own
        // state tells, and is given as the standard SQLSTATE of a lost link.
        m_diagnostics.prepend(OdbcDiagnostic{QStringLiteral("08S01"), 0,
                                             QStringLiteral("The connection to the server was "
                                                            "lost")});
    }
    return ok;
}

bool OdbcConnection::isDead() const
{
    if (!m_dbc)
        return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    const SQLRETURN rc = SQLGetConnectAttr(m_dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
    return SQL_SUCCEEDED(rc) && dead == SQL_CD_TRUE;
}

bool OdbcConnection::runOnce(const QString &sql, const QVariantList &binds,
                             const Columns &columns, const Row &row, bool *resetable)
{
    *resetable = false;
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st))) {
        collect(SQL_HANDLE_DBC, m_dbc);
        return false;
    }
    // Freed on every way out: the driver then cancels or drains what is left of the batch,
    // so a failure never leaves the session busy.
    struct Guard
    {
        OdbcConnection *self;
        SQLHSTMT st;
        ~Guard()
        {
            SQLFreeStmt(st, SQL_CLOSE);
            SQLFreeHandle(SQL_HANDLE_STMT, st);
        }
    } guard{this, st};
    SQLSetStmtAttr(st, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(SQLULEN(m_queryTimeout)), 0);
    SQLSetStmtAttr(st, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY),
                   0);
    std::vector<Bound> bound;
    bound.reserve(size_t(binds.size()));
    for (const QVariant &v : binds)
        bound.push_back(parameter(v));
    for (size_t i = 0; i < bound.size(); ++i) {
        Bound &b = bound[i];
        const SQLRETURN rc = SQLBindParameter(st, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, b.cType,
                                              b.sqlType, b.size, b.digits, b.data.data(),
                                              SQLLEN(b.data.size()), &b.indicator);
        if (!SQL_SUCCEEDED(rc)) {
            collect(SQL_HANDLE_STMT, st);
            return false;
        }
    }
    SQLRETURN rc = SQLExecDirectW(st, const_cast<SQLWCHAR *>(wide(sql)), SQLINTEGER(sql.size()));
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        collect(SQL_HANDLE_STMT, st);
        *resetable = true;
        return false;
    }
    std::vector<char> piece(size_t(kPiece) + 2);
    for (;;) {
        SQLSMALLINT count = 0;
        if (!SQL_SUCCEEDED(SQLNumResultCols(st, &count))) {
            collect(SQL_HANDLE_STMT, st);
            return false;
        }
        if (count > 0) {
            QStringList names;
            std::vector<Read> kinds;
            for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
                SQLWCHAR name[256] = {};
                SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
                SQLULEN size = 0;
                if (!SQL_SUCCEEDED(SQLDescribeColW(st, c, name, 256, &nameLength, &type, &size,
                                                   &digits, &nullable))) {
                    collect(SQL_HANDLE_STMT, st);
                    return false;
                }
                names << QString::fromUtf16(reinterpret_cast<const char16_t *>(name),
                                            std::min<SQLSMALLINT>(nameLength, 255));
                kinds.push_back(readKind(type, digits));
            }
            if (columns && !columns(names)) {
                m_stopped = true;
                return false;
            }
            QVariantList values;
            while (SQL_SUCCEEDED(rc = SQLFetch(st))) {
                values.clear();
                for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
                    rc = readValue(st, c, kinds[size_t(c - 1)], piece, &values);
                    if (!SQL_SUCCEEDED(rc)) {
                        collect(SQL_HANDLE_STMT, st);
                        return false;
                    }
                }
                if (row && !row(values)) {
                    m_stopped = true;
                    return false;
                }
            }
            if (rc != SQL_NO_DATA) {
                collect(SQL_HANDLE_STMT, st);
                return false;
            }
        }
        rc = SQLMoreResults(st);
        if (rc == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(rc)) {
            // An error of a later statement of the batch surfaces here.
            collect(SQL_HANDLE_STMT, st);
            return false;
        }
    }
}

QString freetdsBraced(const QString &value, bool *ok)
{
    const bool fits = !value.contains(QLatin1String("};"));
    if (ok)
        *ok = fits;
    return fits ? QLatin1Char('{') + value + QLatin1Char('}') : QString();
}

bool isConnectionLost(const QString &state, const QString &text)
{
    if (state.startsWith(QLatin1String("08")))
        return true;
    const bool generic = state.isEmpty() || state == u"HY000" || state == u"01000";
    if (!generic)
        return false;
    static const char *const marks[] = {
        "08S01", "08003", "08007", "Communication link failure", "Connection does not exist",
        "Connection not open", "Connection failure during transaction",
        "Read from the server failed", "Write to the server failed",
        "Unexpected EOF from the server", "Server closed the connection",
        "DBPROCESS is dead",
    };
    for (const char *mark : marks)
        if (text.contains(QLatin1String(mark), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace crv::sql
