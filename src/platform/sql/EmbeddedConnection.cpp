// The embedded side of Connection: the database file, statements run through the translator
// on the engine's own handle (kept prepared, values bound in place), and rows read in place.
#include "platform/sql/Connection.h"

#include "platform/sql/EmbeddedFunctions.h"
#include "platform/sql/EmbeddedStatements.h"
#include "platform/sql/TsqlTranslator.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <sqlite3.h>

#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif

#include <cstring>
#include <memory>
#include <vector>

namespace crv::sql {

namespace {

/// The declared kind of a datetime column (beside the engine's own SQLITE_* kinds).
constexpr int DeclDateTime = 100;

// Engine-wide settings, made once before the engine's first use in the process. The engine
// keeps no statistics of its memory (nothing here reads them): without them an allocation
// takes no process-wide lock, and a sync makes a dozen of them for every row. Once the engine
// has started the call is refused and changes nothing.
void configureEngine()
{
    static const int rc = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    Q_UNUSED(rc);
}

// Database names come from rows and configuration files: they must never reach outside the
// server folder.
bool validDatabaseName(const QString &name, QString *error)
{
    const bool bad = name.isEmpty() || name.contains(QLatin1Char('/'))
                     || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.'))
                     || name.contains(QLatin1String("..")) || name.contains(QChar(0));
    bool control = false;
    for (const QChar c : name)
        control = control || c.unicode() < 32;
    if (bad || control) {
        if (error)
            *error = QStringLiteral("Invalid database name \"%1\"").arg(name);
        return false;
    }
    return true;
}

/// A stored date and time in the server's one form, "yyyy-MM-dd HH:mm:ss.zzz", as SQL Server
/// gives a datetime: a value written without its time or milliseconds gets them. Empty when
/// the text is in that form already or is no date.
QByteArray serverDateTime(const char *p, int n)
{
    if (n < 10 || n == 23 || n > 23 || p[4] != '-' || p[7] != '-')
        return QByteArray();
    QByteArray b(p, n);
    if (n > 10 && b[10] == 'T')
        b[10] = ' ';
    static const char tail[] = " 00:00:00.000";
    if (n == 10 || n == 16 || n == 19)
        b.append(tail + n - 10);
    else if (n > 19 && b[19] == '.')
        b.append(23 - n, '0');
    return b.size() == 23 ? b : QByteArray();
}

QVariant nullOf(int declType)
{
    switch (declType) {
    case SQLITE_INTEGER: return QVariant(QMetaType::fromType<qlonglong>());
    case SQLITE_FLOAT: return QVariant(QMetaType::fromType<double>());
    case SQLITE_BLOB: return QVariant(QMetaType::fromType<QByteArray>());
    default: return QVariant(QMetaType::fromType<QString>());
    }
}

int declaredType(sqlite3_stmt *st, int column)
{
    const char *decl = sqlite3_column_decltype(st, column);
    if (!decl)
        return SQLITE_TEXT;
    const QByteArray d = QByteArray(decl).toUpper();
    if (d == "DATETIME_TEXT")
        return DeclDateTime;
    if (d.contains("INT"))
        return SQLITE_INTEGER;
    if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB"))
        return SQLITE_FLOAT;
    if (d.contains("BLOB"))
        return SQLITE_BLOB;
    return SQLITE_TEXT;
}

/// Binds one value; the engine takes a copy of a text (bindStep binds many in place).
int bindValue(sqlite3_stmt *st, int index, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        if (v.typeId() == QMetaType::QByteArray)
            return sqlite3_bind_zeroblob(st, index, 0);
        if (v.typeId() == QMetaType::QString)
            return sqlite3_bind_text(st, index, "", -1, SQLITE_STATIC);
        return sqlite3_bind_null(st, index);
    }
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        if (b.isEmpty())
            return sqlite3_bind_zeroblob(st, index, 0);
        return sqlite3_bind_blob64(st, index, b.constData(), sqlite3_uint64(b.size()),
                                   SQLITE_TRANSIENT);
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        return sqlite3_bind_int64(st, index, v.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return sqlite3_bind_int64(st, index, sqlite3_int64(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, index, v.toDouble());
    case QMetaType::QDateTime:
        return sqlite3_bind_text16(st, index,
                                   v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).utf16(),
                                   -1, SQLITE_TRANSIENT);
    case QMetaType::QDate:
        return sqlite3_bind_text16(st, index,
                                   v.toDate().toString(QStringLiteral("yyyy-MM-dd")).utf16(), -1,
                                   SQLITE_TRANSIENT);
    default: {
        // In the database's own encoding: the engine then copies the bytes and converts none
        // each time the value is compared or stored.
        const QByteArray s = v.toString().toUtf8();
        return bindTerminatedText(st, index, s.constData(), s.size(), SQLITE_TRANSIENT);
    }
    }
}

/// The few short texts a column repeats (flags, suite codes): rows share one copy of each,
/// so a large result neither allocates nor holds a string per such cell.
class ShortTexts
{
public:
    QVariant value(const char *p, int n)
    {
        if (n > MaxBytes)
            return QVariant(QString::fromUtf8(p, n));
        for (int k = 0; k < m_count; ++k) {
            if (m_bytes[k].size() == n && std::memcmp(m_bytes[k].constData(), p, size_t(n)) == 0)
                return m_values[k];
        }
        QVariant v(QString::fromUtf8(p, n));
        if (m_count < Slots) {
            m_bytes[m_count] = QByteArray(p, n);
            m_values[m_count] = v;
            ++m_count;
        }
        return v;
    }

private:
    static constexpr int MaxBytes = 16;
    static constexpr int Slots = 4;
    QByteArray m_bytes[Slots];
    QVariant m_values[Slots];
    int m_count = 0;
};

QVariant columnValue(sqlite3_stmt *st, int i, int declType, ShortTexts *texts = nullptr)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_BLOB: {
        const void *p = sqlite3_column_blob(st, i);
        const int n = sqlite3_column_bytes(st, i);
        return QVariant(QByteArray(p ? static_cast<const char *>(p) : "", n));
    }
    case SQLITE_NULL:
        return nullOf(declType);
    default: {
        // The engine stores UTF-8: asking for UTF-16 would make it convert into a buffer of
        // its own for every cell before we copy it again.
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
        const int n = sqlite3_column_bytes(st, i);
        if (declType == DeclDateTime) {
            if (const QByteArray stamp = serverDateTime(p, n); !stamp.isEmpty())
                return QVariant(QString::fromLatin1(stamp));
        }
        return texts ? texts->value(p, n) : QVariant(QString::fromUtf8(p, n));
    }
    }
}

/// True when the file lies on a network file system, where a mapped read that fails ends the
/// process instead of returning an error, and other machines may change the file underneath.
bool onNetworkFileSystem(const QString &path)
{
#ifdef Q_OS_LINUX
    struct statfs fs;
    if (statfs(QFile::encodeName(path).constData(), &fs) != 0)
        return true; // unknown: the safe answer
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x65735546UL:  // FUSE (sshfs and the like)
    case 0x01021997UL:  // 9P
    case 0x00C36400UL:  // Ceph
    case 0x5346414FUL:  // AFS
    case 0x73757245UL:  // Coda
    case 0x564C0000UL:  // Lustre (rounded)
        return true;
    default:
        return false;
    }
#else
    Q_UNUSED(path)
    return true;
#endif
}



/// True when the steps run one statement at most, whichever way their IF tests go.
bool runsOneStatement(const QList<SqlStep> &steps)
{
    if (steps.size() > 1)
        return false;
    if (steps.isEmpty() || !steps.first().isCondition)
        return true;
    return runsOneStatement(steps.first().thenSteps) && runsOneStatement(steps.first().elseSteps);
}


/// The texts of one run of a statement, encoded for the engine: a row's values fit in place, a
/// larger one takes memory of its own.
using BoundTexts = QVarLengthArray<char, 1024>;

/// Binds a step's values to the parameters its text names (prepared.bound) up to
/// prepared.userParams (those past it hold the text's literals, bound when it was prepared); a
/// step of a larger batch uses some of the values only, the others stay unbound. Texts are bound
/// in place: those of row (the encoding of binds, or an empty one), from its bytes, the others
/// all encoded into one buffer, arena, each followed by its NUL; both must outlive the
/// statement's run.
bool bindStep(const PreparedStep &prepared, const QVariantList &binds, BoundTexts *arena,
              const EncodedRow &row)
{
    sqlite3_stmt *st = prepared.statement;
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const int n = std::min(prepared.userParams, int(binds.size()));
    if (!row.allTexts) {
        qsizetype need = 0;
        for (const int i : prepared.bound) {
            if (i > n)
                break;
            const QVariant &v = binds.at(i - 1);
            if (kindOf(v) == kTextKind && !row.value(i - 1))
                need += utf8.requiredSpace(textOf(v).size()) + 1;
        }
        arena->resize(need);
    }
    char *out = arena->data();
    static const QVariant none;
    for (const int i : prepared.bound) {
        if (i > prepared.userParams)
            break; // literals of the text, bound when it was prepared
        int rc;
        // A reference to the caller's value, not a copy of it for every parameter.
        const QVariant &v = i <= n ? binds.at(i - 1) : none;
        if (const EncodedValue *e = i <= n ? row.value(i - 1) : nullptr) {
            rc = e->kind == EncodedValue::Kind::Text
                     ? bindTerminatedText(st, i, row.bytesOf(*e), e->size, e->holdsNul,
                                          SQLITE_STATIC)
                     : sqlite3_bind_int64(st, i, row.numberOf(*e));
        } else if (kindOf(v) == kTextKind) {
            // A null text binds as an empty one, as bindValue() binds it. The short ASCII
            // texts most values are copied byte by byte, the others through the encoder.
            const QString &t = textOf(v);
            bool nul = false;
            char *end = copyAscii(t, out, &nul);
            // Copied byte by byte, a text is known to hold a NUL or not without looking again.
            const bool copied = end - out == t.size();
            if (!copied)
                end = utf8.appendToBuffer(out, t);
            *end = '\0';
            rc = copied ? bindTerminatedText(st, i, out, end - out, nul, SQLITE_STATIC)
                       : bindTerminatedText(st, i, out, end - out, SQLITE_STATIC);
            out = end + 1;
        } else {
            rc = bindValue(st, i, v);
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}


RowView::Type typeOfVariant(const QVariant &v)
{
    // Only the kinds the engine hands out are typed: any other keeps its exact QVariant.
    if (!v.isValid() || v.isNull())
        return RowView::Type::Null;
    switch (v.typeId()) {
    case QMetaType::LongLong: return RowView::Type::Integer;
    case QMetaType::Double: return RowView::Type::Float;
    case QMetaType::QString: return RowView::Type::Text;
    case QMetaType::QByteArray: return RowView::Type::Blob;
    default: return RowView::Type::Other;
    }
}

} // namespace

QByteArray Connection::embeddedSettings(bool mapped)
{
    // Reads through a window of up to 1 GiB mapped from the file: no copy into the page
    // cache. 8 MiB of page cache serves writes and the pages that are not mapped; sorts and
    // temporary tables spill to temporary files, so their private memory stays bounded.
    QByteArray text = mapped ? QByteArrayLiteral("PRAGMA mmap_size = 1073741824; ")
                             : QByteArrayLiteral("PRAGMA mmap_size = 0; ");
    return text + QByteArrayLiteral("PRAGMA cache_size = -8192; PRAGMA temp_store = FILE;");
}

bool Connection::openEmbedded(const QString &folder)
{
    static QAtomicInt counter;
    if (!validDatabaseName(m_database, &m_lastError))
        return false;
    const QString path = QDir(folder).filePath(m_database + QStringLiteral(".db"));
    // Opening must never create a database: a missing file is a missing database.
    if (!QFileInfo(path).isFile()) {
        m_lastError = QStringLiteral("Cannot open database \"%1\": the database file %2 does not "
                                     "exist on the embedded server")
                          .arg(m_database, QDir::toNativeSeparators(path));
        return false;
    }
    configureEngine();
    m_qtName = QStringLiteral("crv:%1:%2").arg(m_name).arg(counter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_qtName);
        d.setDatabaseName(path);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!d.open()) {
            m_lastError = QStringLiteral("Cannot open database \"%1\": %2")
                              .arg(m_database, d.lastError().text());
        } else {
            const QVariant h = d.driver()->handle();
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
                m_handle = *static_cast<sqlite3 *const *>(h.constData());
            if (!m_handle)
                m_lastError = QStringLiteral("Cannot open database \"%1\": no engine handle")
                                  .arg(m_database);
        }
    }
    if (m_handle) {
        QString err;
        if (!registerEmbeddedFunctions(m_handle, &err)) {
            m_lastError = err;
            m_handle = nullptr;
        } else {
            // A file that is no database fails here rather than on the first query.
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(m_handle, "PRAGMA schema_version", -1, &st, nullptr)
                    != SQLITE_OK
                || sqlite3_step(st) != SQLITE_ROW) {
                m_lastError = QStringLiteral("Cannot open database \"%1\": %2")
                                  .arg(m_database, QString::fromUtf8(sqlite3_errmsg(m_handle)));
                m_handle = nullptr;
            }
            sqlite3_finalize(st);
        }
    }
    if (m_handle) {
        const QByteArray settings = embeddedSettings(!onNetworkFileSystem(path));
        if (sqlite3_exec(m_handle, settings.constData(), nullptr, nullptr, nullptr)
            != SQLITE_OK) {
            m_lastError = QStringLiteral("Cannot open database \"%1\": %2")
                              .arg(m_database, QString::fromUtf8(sqlite3_errmsg(m_handle)));
            m_handle = nullptr;
        }
    }
    if (!m_handle) {
        const QString err = m_lastError;
        close();
        m_lastError = err;
        return false;
    }
    m_engine = Engine::Embedded;
    m_sessionId = 0;
    return true;
}

void Connection::closeEmbedded()
{
    releaseSteps(m_handle); // kept statements would keep the file open
    m_noUpsert.clear();
    if (!m_qtName.isEmpty()) {
        {
            QSqlDatabase d = QSqlDatabase::database(m_qtName, false);
            if (d.isOpen())
                d.close();
        }
        QSqlDatabase::removeDatabase(m_qtName);
        m_qtName.clear();
    }
    m_handle = nullptr;
}

bool Connection::execRaw(const char *sql)
{
    // Savepoints and transactions come with every batch: kept prepared.
    return execKept(m_handle, sql, &m_lastError);
}

bool Connection::endEmbeddedTransaction(bool commit)
{
    if (commit)
        return execRaw("COMMIT");
    // The engine may already have rolled back after an error; that ends it too.
    return sqlite3_get_autocommit(m_handle) ? true : execRaw("ROLLBACK");
}

bool Connection::embeddedTransactionOpen() const
{
    return !sqlite3_get_autocommit(m_handle);
}

qint64 Connection::lastInsertedRowId() const
{
    return m_engine == Engine::Embedded && m_handle ? sqlite3_last_insert_rowid(m_handle) : 0;
}

bool Connection::runUpsert(const SqlStep &step, const QVariantList &binds,
                           const EncodedRow &row, bool *failed)
{
    // Both paths must test and write the same key and values: the same values bound alike.
    for (const auto &[a, b] : step.sameParams) {
        if (const EncodedValue *ea = row.value(a - 1), *eb = row.value(b - 1); ea && eb) {
            // Two ASCII texts or two numbers: the same bytes are the same value. A text bound
            // twice in the row has one encoding of it.
            if (ea->kind != eb->kind)
                return false;
            if (ea->offset == eb->offset)
                continue;
            const bool text = ea->kind == EncodedValue::Kind::Text;
            const qint32 size = text ? ea->size : qint32(sizeof(qint64));
            if ((text && (ea->isNull != eb->isNull || ea->size != eb->size))
                || std::memcmp(row.bytesOf(*ea), row.bytesOf(*eb), size_t(size)) != 0)
                return false;
            continue;
        }
        const QVariant &x = binds.at(a - 1), &y = binds.at(b - 1);
        // Each value's kind asked for once: a row of the sync compares a dozen pairs.
        const QMetaType type = kindOf(x);
        if (type != kindOf(y))
            return false;
        if (type == kTextKind) {
            // Texts (the usual values) compared as such, a null one only with a null one.
            const QString &s = textOf(x);
            const QString &t = textOf(y);
            if (s.isNull() != t.isNull())
                return false;
            // Copies of one value share its characters: the same text, nothing to read.
            if (s.constData() == t.constData() && s.size() == t.size())
                continue;
            if (s != t)
                return false;
        } else if (x.isNull() != y.isNull() || x != y) {
            return false;
        }
    }
    if (!m_noUpsert.isEmpty() && m_noUpsert.contains(step.upsertSql))
        return false;
    const PreparedStep prepared = prepareStep(m_handle, step.upsertSql, false);
    if (prepared.rc != SQLITE_OK || !prepared.statement) {
        // No unique index on exactly the key columns (or none with their text rule).
        m_noUpsert.insert(step.upsertSql);
        finishStep(prepared);
        return false;
    }
    sqlite3_stmt *st = prepared.statement;
    BoundTexts held;
    const bool wasInTransaction = !sqlite3_get_autocommit(m_handle);
    const bool ok = bindStep(prepared, binds, &held, row)
                    && sqlite3_step(st) == SQLITE_DONE;
    if (!ok)
        m_lastError = embeddedError(m_handle);
    finishStep(prepared);
    if (ok) {
        ++m_upsertsRun;
        return true;
    }
    // Only a write that went through is trusted: on a failure (a constraint of the row that
    // the update alone would not meet) the engine undid the statement and the steps decide.
    // An error that ended the whole transaction ends the batch here.
    *failed = wasInTransaction && sqlite3_get_autocommit(m_handle);
    return false;
}

bool Connection::runEmbedded(const QString &tsql, const QVariantList &binds,
                             QStringList *columns, QList<QVariantList> *rows,
                             const EncodedRow &encoded)
{
    const SqlTranslation tr = TsqlTranslator::translate(tsql);
    if (!tr.ok()) {
        m_lastError = tr.error;
        return false;
    }
    if (tr.empty) {
        m_lastError = QStringLiteral("Empty command text");
        return false;
    }
    if (binds.size() < tr.paramCount) {
        m_lastError = QStringLiteral("The statement has %1 parameters, %2 values were given")
                          .arg(tr.paramCount)
                          .arg(binds.size());
        return false;
    }
    if (tr.steps.isEmpty())
        return true; // only session settings such as SET NOCOUNT ON
    // Each call is a batch of its own: SCOPE_IDENTITY() starts empty, as on the server.
    sqlite3_set_last_insert_rowid(m_handle, 0);
    // A text that may run more than one statement is undone whole when one fails; a single
    // statement (after any IF tests, which only read) is undone by the engine on its own.
    const bool several = !runsOneStatement(tr.steps);
    if (several && !execRaw("SAVEPOINT crv_batch"))
        return false;
    // An encoding is taken only as the encoding of these values.
    const bool ok = runSteps(tr.steps, binds, columns, rows,
                             encoded.count == binds.size() ? encoded : EncodedRow{});
    if (several) {
        if (ok)
            return execRaw("RELEASE crv_batch");
        const QString err = m_lastError;
        if (!sqlite3_get_autocommit(m_handle)) {
            execRaw("ROLLBACK TO crv_batch");
            execRaw("RELEASE crv_batch");
        }
        m_lastError = err;
    }
    return ok;
}

bool Connection::runSteps(const QList<SqlStep> &steps, const QVariantList &binds,
                          QStringList *columns, QList<QVariantList> *rows,
                          const EncodedRow &encoded)
{
    for (const SqlStep &step : steps) {
        if (!step.upsertSql.isEmpty()) {
            bool failed = false;
            if (runUpsert(step, binds, encoded, &failed))
                continue;
            if (failed)
                return false;
        }
        // Writes and conditions are kept prepared, their literals bound as values.
        const PreparedStep prepared = prepareStep(m_handle, step.sql, step.isCondition);
        sqlite3_stmt *st = prepared.statement;
        if (prepared.rc != SQLITE_OK) {
            m_lastError = embeddedError(m_handle);
            return false;
        }
        if (!st)
            continue;
        // The texts bound in place: kept until finishStep() below releases the statement.
        BoundTexts held;
        if (!bindStep(prepared, binds, &held, encoded)) {
            m_lastError = QString::fromUtf8(sqlite3_errmsg(m_handle));
            finishStep(prepared);
            return false;
        }
        if (step.isCondition) {
            const int rc = sqlite3_step(st);
            const bool yes = rc == SQLITE_ROW && sqlite3_column_int(st, 0) != 0;
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                m_lastError = embeddedError(m_handle);
                finishStep(prepared);
                return false;
            }
            finishStep(prepared);
            if (!runSteps(yes ? step.thenSteps : step.elseSteps, binds, columns, rows, encoded))
                return false;
            continue;
        }
        const int ncol = sqlite3_column_count(st);
        const bool collect = rows && ncol > 0;
        QList<int> types;
        if (collect) {
            columns->clear();
            rows->clear();
            for (int c = 0; c < ncol; ++c) {
                *columns << QString::fromUtf8(sqlite3_column_name(st, c));
                types << declaredType(st, c);
            }
        }
        std::vector<ShortTexts> texts(collect ? size_t(ncol) : 0);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (!collect)
                continue;
            QVariantList row;
            row.reserve(ncol);
            for (int c = 0; c < ncol; ++c)
                row << columnValue(st, c, types[c], &texts[size_t(c)]);
            rows->append(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            m_lastError = embeddedError(m_handle);
            finishStep(prepared);
            return false;
        }
        finishStep(prepared);
    }
    return true;
}

bool Connection::createEmbeddedDatabase(const QString &folder, const QString &database,
                                        QString *error)
{
    if (!validDatabaseName(database, error))
        return false;
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1").arg(folder);
        return false;
    }
    const QString path = QDir(folder).filePath(database + QStringLiteral(".db"));
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("Database \"%1\" already exists").arg(database);
        return false;
    }
    configureEngine();
    sqlite3 *h = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Writing the header makes the file a database at once.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(h, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && error)
        *error = QStringLiteral("Cannot create database \"%1\": %2")
                     .arg(database, QString::fromUtf8(sqlite3_errmsg(h)));
    sqlite3_close(h);
    return rc == SQLITE_OK;
}

RowView::Type RowView::type(int column) const
{
    if (m_values)
        return typeOfVariant(m_values->at(column));
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return Type::Integer;
    case SQLITE_FLOAT: return Type::Float;
    case SQLITE_BLOB: return Type::Blob;
    case SQLITE_NULL: return Type::Null;
    default: return Type::Text;
    }
}

qint64 RowView::toInt64(int column) const
{
    return m_values ? m_values->at(column).toLongLong() : sqlite3_column_int64(m_stmt, column);
}

double RowView::toDouble(int column) const
{
    return m_values ? m_values->at(column).toDouble() : sqlite3_column_double(m_stmt, column);
}

QByteArrayView RowView::bytes(int column) const
{
    if (m_values) {
        const QVariant &v = m_values->at(column);
        if (m_scratch.size() < size_t(m_columns))
            m_scratch.resize(size_t(m_columns));
        QByteArray &b = m_scratch[size_t(column)];
        b = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        return QByteArrayView(b);
    }
    // Text first, then its length: the order the engine documents.
    const auto *p = sqlite3_column_type(m_stmt, column) == SQLITE_BLOB
                        ? static_cast<const char *>(sqlite3_column_blob(m_stmt, column))
                        : reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    const int n = sqlite3_column_bytes(m_stmt, column);
    return p ? stamped(column, QByteArrayView(p, n)) : QByteArrayView();
}

QByteArrayView RowView::text(int column) const
{
    if (m_values)
        return bytes(column);
    // Text first, then its length: the order the engine documents.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    const int n = sqlite3_column_bytes(m_stmt, column);
    return p ? stamped(column, QByteArrayView(p, n)) : QByteArrayView();
}

QByteArrayView RowView::stamped(int column, QByteArrayView text) const
{
    if ((*m_declTypes)[size_t(column)] != DeclDateTime)
        return text;
    QByteArray stamp = serverDateTime(text.data(), int(text.size()));
    if (stamp.isEmpty())
        return text;
    if (m_scratch.size() < size_t(m_columns))
        m_scratch.resize(size_t(m_columns));
    m_scratch[size_t(column)] = std::move(stamp);
    return QByteArrayView(m_scratch[size_t(column)]);
}

RowView::Cell RowView::cell(int column) const
{
    Cell c;
    if (m_values) {
        c.type = type(column);
        if (c.type == Type::Integer)
            c.integer = toInt64(column);
        else if (c.type == Type::Text)
            c.text = bytes(column);
        return c;
    }
    // The cell's own value, asked for once. The engine calls it unprotected: it may be read
    // on the thread that steps the statement only, which is the only one that reads a row.
    // Should a text not fit in memory, the engine remembers it and the next step fails.
    sqlite3_value *v = sqlite3_column_value(m_stmt, column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        c.type = Type::Integer;
        c.integer = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        c.type = Type::Float;
        break;
    case SQLITE_BLOB:
        c.type = Type::Blob;
        break;
    case SQLITE_NULL:
        break;
    default: {
        c.type = Type::Text;
        // Text first, then its length: the order the engine documents.
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        if (p)
            c.text = stamped(column, QByteArrayView(p, n));
        break;
    }
    }
    return c;
}

QVariant RowView::value(int column) const
{
    if (m_values)
        return m_values->at(column);
    return columnValue(m_stmt, column, (*m_declTypes)[size_t(column)]);
}

bool Connection::streamEmbedded(const QString &tsql, const QVariantList &binds,
                                const ColumnsSink &columns, const RowSink &rows)
{
    const SqlTranslation tr = TsqlTranslator::translate(tsql);
    const bool single = tr.ok() && !tr.empty && binds.size() >= tr.paramCount
                        && tr.steps.size() == 1 && !tr.steps.first().isCondition;
    if (!single) {
        // Batches and conditions keep the rules of select() (savepoint, last result set);
        // their results are small.
        QStringList names;
        QList<QVariantList> all;
        if (!select(tsql, binds, names, all))
            return false;
        if (names.isEmpty())
            return true;
        if (columns && !columns(names)) {
            m_lastError = QString::fromLatin1(ReadStopped);
            return false;
        }
        RowView view;
        view.m_columns = int(names.size());
        for (const QVariantList &row : std::as_const(all)) {
            view.m_values = &row;
            if (rows && !rows(view)) {
                m_lastError = QString::fromLatin1(ReadStopped);
                return false;
            }
        }
        return true;
    }
    sqlite3_set_last_insert_rowid(m_handle, 0);
    const QByteArray sql = tr.steps.first().sql.toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_handle, sql.constData(), int(sql.size()), &st, nullptr)
        != SQLITE_OK) {
        m_lastError = embeddedError(m_handle);
        sqlite3_finalize(st);
        return false;
    }
    if (!st)
        return true;
    // The statement is finalised on every way out.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> guard(st, sqlite3_finalize);
    const int count = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= count; ++i) {
        if (bindValue(st, i, binds.value(i - 1)) != SQLITE_OK) {
            m_lastError = QString::fromUtf8(sqlite3_errmsg(m_handle));
            return false;
        }
    }
    const int ncol = sqlite3_column_count(st);
    std::vector<int> types;
    if (ncol > 0) {
        QStringList names;
        for (int c = 0; c < ncol; ++c) {
            names << QString::fromUtf8(sqlite3_column_name(st, c));
            types.push_back(declaredType(st, c));
        }
        if (columns && !columns(names)) {
            m_lastError = QString::fromLatin1(ReadStopped);
            return false;
        }
    }
    RowView view;
    view.m_stmt = st;
    view.m_declTypes = &types;
    view.m_columns = ncol;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (ncol > 0 && rows && !rows(view)) {
            m_lastError = QString::fromLatin1(ReadStopped);
            return false;
        }
    }
    if (rc != SQLITE_DONE) {
        m_lastError = embeddedError(m_handle);
        return false;
    }
    return true;
}

} // namespace crv::sql
