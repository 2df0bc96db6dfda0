// Statements kept prepared on an embedded connection: writes and conditions with their string
// literals bound as values, so the same statement with other values runs without being
// compiled again, and the fixed statements of transactions and savepoints.
#include "platform/sql/EmbeddedStatements.h"

#include "platform/sql/EmbeddedFunctions.h"

#include <QHash>
#include <QMutex>

#include <sqlite3.h>

#include <cstring>

namespace crv::sql {

namespace {

// Statements of one connection, by their text with literals as parameters. The entries are
// owned here; one handed out by prepareStep stays where it is until finishStep gives it back.
struct StepCache
{
    static constexpr qsizetype maxStatements = 64;
    QHash<QByteArray, KeptStatement *> statements;
    /// Kept statements of texts without literals, by the text as the caller gave it: found
    /// again without converting or scanning the text.
    QHash<QString, KeptStatement *> plain;
    /// The last of them found: rows of one batch ask for the same text over and over, and a
    /// comparison with it spares the hash of the text.
    QString lastPlainText;
    KeptStatement *lastPlain = nullptr;
};

QMutex &cacheMutex()
{
    static QMutex m;
    return m;
}

QHash<sqlite3 *, StepCache> &caches()
{
    static QHash<sqlite3 *, StepCache> c;
    return c;
}

bool identByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
           || c == '$' || uchar(c) >= 0x80;
}

// Where the quoted text opening at i ends: the index of its closing quote (a doubled quote
// stands for itself), or -1 when the text ends first or, with nulEnds, holds a NUL.
qsizetype closingQuote(const char *p, qsizetype n, qsizetype i, char quote, bool nulEnds)
{
    for (qsizetype j = i + 1; j < n; ++j) {
        if (p[j] == quote) {
            if (j + 1 < n && p[j + 1] == quote) {
                ++j;
                continue;
            }
            return j;
        }
        if (nulEnds && p[j] == 0)
            return -1;
    }
    return -1;
}

// The text with every string literal as a parameter numbered after the text's own "?N", and
// the literals' values. False when the text holds anything this plain scan cannot be sure of
// (comments, other quoting, other parameter forms, result columns of a write).
bool bindLiterals(const QByteArray &sql, QByteArray *text, QList<QByteArray> *values,
                  int *ownParams)
{
    const qsizetype n = sql.size();
    const char *p = sql.constData();
    QList<std::pair<qsizetype, qsizetype>> spans; // literal from, to (past the closing quote)
    int maxParam = 0;
    for (qsizetype i = 0; i < n;) {
        const char c = p[i];
        if (c == '\'') {
            const qsizetype j = closingQuote(p, n, i, '\'', true);
            if (j < 0)
                return false;
            // X'..' is a blob literal: it stays in the text.
            const bool blob = i > 0 && (p[i - 1] == 'x' || p[i - 1] == 'X')
                              && (i < 2 || !identByte(p[i - 2]));
            if (!blob)
                spans.append({i, j + 1});
            i = j + 1;
        } else if (c == '"') {
            const qsizetype j = closingQuote(p, n, i, '"', false);
            if (j < 0)
                return false;
            i = j + 1;
        } else if (c == '?') {
            qsizetype j = i + 1;
            int number = 0;
            while (j < n && p[j] >= '0' && p[j] <= '9' && number < 100000)
                number = number * 10 + (p[j++] - '0');
            if (j == i + 1)
                return false;
            maxParam = std::max(maxParam, number);
            i = j;
        } else if (c == '`' || c == '[' || c == ':' || c == '@' || c == '$' || c == ';'
                   || (c == '-' && i + 1 < n && p[i + 1] == '-')
                   || (c == '/' && i + 1 < n && p[i + 1] == '*')) {
            return false;
        } else if (identByte(c)) {
            qsizetype j = i;
            while (j < n && identByte(p[j]))
                ++j;
            if (QByteArrayView(p + i, j - i).compare("RETURNING", Qt::CaseInsensitive) == 0)
                return false;
            i = j;
        } else {
            ++i;
        }
    }
    if (spans.size() + maxParam > 30000)
        return false;
    text->clear();
    text->reserve(n + 8);
    values->clear();
    qsizetype at = 0;
    int next = maxParam;
    for (const auto &[from, to] : std::as_const(spans)) {
        text->append(p + at, from - at);
        text->append('?').append(QByteArray::number(++next));
        QByteArray value(p + from + 1, to - from - 2);
        value.replace("''", "'");
        values->append(value);
        at = to;
    }
    text->append(p + at, n - at);
    *ownParams = maxParam;
    return true;
}

bool keptKind(const QByteArray &sql, bool condition)
{
    if (condition)
        return true;
    qsizetype i = 0;
    while (i < sql.size() && identByte(sql.at(i)))
        ++i;
    const QByteArrayView word(sql.constData(), i);
    return word.compare("INSERT", Qt::CaseInsensitive) == 0
           || word.compare("UPDATE", Qt::CaseInsensitive) == 0
           || word.compare("DELETE", Qt::CaseInsensitive) == 0;
}

/// The parameters up to count that the statement's text names (a step of a larger batch uses
/// some of the batch's values only).
QList<int> namedParams(sqlite3_stmt *st, int count)
{
    QList<int> named;
    for (int i = 1; i <= count; ++i) {
        if (sqlite3_bind_parameter_name(st, i))
            named.append(i);
    }
    return named;
}

PreparedStep prepareAsIs(sqlite3 *db, const QByteArray &sql)
{
    PreparedStep step;
    step.rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &step.statement, nullptr);
    if (step.rc != SQLITE_OK) {
        sqlite3_finalize(step.statement);
        step.statement = nullptr;
    } else if (step.statement) {
        step.userParams = sqlite3_bind_parameter_count(step.statement);
        step.bound = namedParams(step.statement, step.userParams);
    }
    return step;
}

} // namespace

int bindTerminatedText(sqlite3_stmt *st, int index, const char *text, qsizetype n,
                       void (*dispose)(void *))
{
    return bindTerminatedText(st, index, text, n, std::memchr(text, 0, size_t(n)) != nullptr,
                              dispose);
}

int bindTerminatedText(sqlite3_stmt *st, int index, const char *text, qsizetype n,
                       bool holdsNul, void (*dispose)(void *))
{
    return sqlite3_bind_text(st, index, text, holdsNul ? int(n) : -1, dispose);
}

PreparedStep prepareStep(sqlite3 *db, const QByteArray &sql, bool condition)
{
    QByteArray text;
    QList<QByteArray> values;
    int own = 0;
    if (!keptKind(sql, condition) || !bindLiterals(sql, &text, &values, &own))
        return prepareAsIs(db, sql);
    QMutexLocker lock(&cacheMutex());
    StepCache &cache = caches()[db];
    KeptStatement *kept = cache.statements.value(text);
    if (kept && kept->inUse)
        return prepareAsIs(db, sql); // already running further up: use one of its own
    if (!kept) {
        sqlite3_stmt *st = nullptr;
        const char *tail = nullptr;
        if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                               &st, &tail)
                != SQLITE_OK
            || !st || (tail && *tail)) {
            // The plain text gives the engine's own answer, errors included.
            sqlite3_finalize(st);
            return prepareAsIs(db, sql);
        }
        if (cache.statements.size() >= StepCache::maxStatements) {
            cache.plain.clear();
            cache.lastPlainText.clear();
            cache.lastPlain = nullptr;
            for (auto it = cache.statements.begin(); it != cache.statements.end();) {
                if (it.value()->inUse) {
                    ++it;
                    continue;
                }
                sqlite3_finalize(it.value()->statement);
                delete it.value();
                it = cache.statements.erase(it);
            }
        }
        // All of its parameters: the same text may come with its literals as values or as
        // parameters.
        kept = new KeptStatement{st, namedParams(st, sqlite3_bind_parameter_count(st))};
        cache.statements.insert(text, kept);
    }
    for (int k = 0; k < values.size(); ++k) {
        const QByteArray &v = values.at(k);
        if (bindTerminatedText(kept->statement, own + 1 + k, v.constData(), v.size(),
                               SQLITE_TRANSIENT)
            != SQLITE_OK) {
            sqlite3_clear_bindings(kept->statement);
            return prepareAsIs(db, sql);
        }
    }
    kept->inUse = true;
    PreparedStep step;
    step.statement = kept->statement;
    step.userParams = own;
    step.bound = kept->bound;
    step.kept = kept;
    return step;
}

PreparedStep prepareStep(sqlite3 *db, const QString &sql, bool condition)
{
    {
        QMutexLocker lock(&cacheMutex());
        StepCache &cache = caches()[db];
        KeptStatement *kept = cache.lastPlain && sql == cache.lastPlainText
                                  ? cache.lastPlain
                                  : cache.plain.value(sql);
        if (kept && !kept->inUse) {
            kept->inUse = true;
            if (kept != cache.lastPlain) {
                cache.lastPlainText = sql;
                cache.lastPlain = kept;
            }
            PreparedStep step;
            step.statement = kept->statement;
            step.userParams = sqlite3_bind_parameter_count(kept->statement);
            step.bound = kept->bound;
            step.kept = kept;
            return step;
        }
    }
    const QByteArray text = sql.toUtf8();
    PreparedStep step = prepareStep(db, text, condition);
    if (step.kept && step.userParams == sqlite3_bind_parameter_count(step.statement)) {
        // No literal was turned into a value: the text is the statement's own.
        QMutexLocker lock(&cacheMutex());
        caches()[db].plain.insert(sql, step.kept);
    }
    return step;
}

void finishStep(const PreparedStep &step)
{
    if (!step.statement)
        return;
    if (!step.kept) {
        sqlite3_finalize(step.statement);
        return;
    }
    sqlite3_reset(step.statement);
    sqlite3_clear_bindings(step.statement);
    QMutexLocker lock(&cacheMutex());
    step.kept->inUse = false;
}

bool execKept(sqlite3 *db, const char *sql, QString *error)
{
    const QByteArray text(sql);
    sqlite3_stmt *st = nullptr;
    KeptStatement *kept = nullptr;
    {
        QMutexLocker lock(&cacheMutex());
        StepCache &cache = caches()[db];
        kept = cache.statements.value(text);
        if (kept && kept->inUse)
            kept = nullptr; // running further up: this one runs on its own
        else if (kept)
            st = kept->statement;
        if (!st) {
            const char *tail = nullptr;
            if (sqlite3_prepare_v3(db, text.constData(), int(text.size()),
                                   SQLITE_PREPARE_PERSISTENT, &st, &tail)
                    != SQLITE_OK
                || !st || (tail && *tail)) {
                sqlite3_finalize(st);
                lock.unlock();
                // Anything but one plain statement runs as it always did.
                char *msg = nullptr;
                if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK)
                    return true;
                if (error) {
                    *error = embeddedBusyError(db);
                    if (error->isEmpty())
                        *error = QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
                }
                sqlite3_free(msg);
                return false;
            }
            if (!cache.statements.contains(text)) {
                kept = new KeptStatement{st, {}};
                cache.statements.insert(text, kept);
            }
        }
        if (kept)
            kept->inUse = true;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok && error) {
        *error = embeddedBusyError(db);
        if (error->isEmpty())
            *error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    if (!kept) {
        sqlite3_finalize(st);
        return ok;
    }
    sqlite3_reset(st);
    QMutexLocker lock(&cacheMutex());
    kept->inUse = false;
    return ok;
}

void releaseSteps(sqlite3 *db)
{
    if (!db)
        return;
    QMutexLocker lock(&cacheMutex());
    const auto it = caches().find(db);
    if (it == caches().end())
        return;
    for (KeptStatement *kept : std::as_const(it->statements)) {
        sqlite3_finalize(kept->statement);
        delete kept;
    }
    caches().erase(it);
}

} // namespace crv::sql
