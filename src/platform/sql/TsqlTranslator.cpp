// The translator's entry: the cache of recent translations, the statement split of a batch
// (";" outside its levels, IF ... ELSE, BEGIN ... END), and each statement handed to the pass
// of its kind. docs/embedded-engine.md maps the passes.
#include "platform/sql/TsqlTranslator.h"

#include "platform/sql/TsqlRewriter.h"

#include <QHash>
#include <QMutex>
#include <QSet>

namespace crv::sql {

namespace tsql {

namespace {

// ifStatement uses this to find where a condition ends. Words the translator refuses, such as
// PRINT or WHILE, are listed too: the refusal then names that word instead of reporting an IF
// without a statement.
bool isStatementStart(const SqlToken &t)
{
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
        QStringLiteral("DELETE"), QStringLiteral("MERGE"), QStringLiteral("DROP"),
        QStringLiteral("CREATE"), QStringLiteral("ALTER"), QStringLiteral("TRUNCATE"),
        QStringLiteral("BEGIN"), QStringLiteral("SET"), QStringLiteral("IF"),
        QStringLiteral("DECLARE"), QStringLiteral("EXEC"), QStringLiteral("EXECUTE"),
        QStringLiteral("PRINT"), QStringLiteral("RAISERROR"), QStringLiteral("RETURN"),
        QStringLiteral("THROW"), QStringLiteral("WHILE")};
    return t.kind == SqlToken::Ident && words.contains(upper(t));
}

// Splits t[from, to) at ";" outside parentheses, CASE ... END and BEGIN ... END. Parts are
// given as spans of t, so nested blocks are never copied level by level.
QList<Span> splitStatements(const SqlTokens &t, const std::vector<int> &match, int from, int to)
{
    // The match table must belong to t itself, since both share their indexes.
    QList<Span> out;
    int start = from;
    for (int i = from; i < to; i = nextAtLevel(t, match, i, to)) {
        if (t[i].isOp(";")) {
            // Empty parts are skipped: a ; ; b gives the spans {0, 1} and {3, 4}.
            if (i > start)
                out << Span{start, i};
            start = i + 1;
        }
    }
    if (to > start)
        out << Span{start, to};
    return out;
}

// The same texts come back again and again (a screen's queries, one sync batch sent to every
// company database), and a translation depends on nothing but the text: keep the recent ones.
struct TranslationCache
{
    static constexpr qsizetype maxEntries = 4096;
    // Counts the characters of the source texts, not the size of their translations. 64 texts of
    // the largest cacheable length fill it.
    static constexpr qsizetype maxChars = 4 * 1024 * 1024;
    static constexpr qsizetype maxTextChars = 64 * 1024;
    // Guards entries and chars, which have to change together.
    QMutex mutex;
    QHash<QString, SqlTranslation> entries;
    qsizetype chars = 0;
};

TranslationCache &translationCache()
{
    // Built on first use; C++ makes that first call safe between threads.
    static TranslationCache cache;
    return cache;
}

} // namespace

// Splits a list at top-level commas.
QList<SqlTokens> splitCommas(const SqlTokens &t)
{
    // An empty input gives an empty list, while a trailing comma gives an empty last item. Commas
    // within parentheses do not split: a DECIMAL(10,2), b gives two items.
    QList<SqlTokens> out;
    SqlTokens cur;
    int depth = 0;
    for (const SqlToken &tk : t) {
        if (tk.isOp("("))
            ++depth;
        else if (tk.isOp(")"))
            --depth;
        if (depth == 0 && tk.isOp(",")) {
            out << cur;
            cur.clear();
            continue;
        }
        cur << tk;
    }
    // Once a comma has been seen, the part after it counts even when it is empty, so that the
    // caller can notice it.
    if (!cur.isEmpty() || !out.isEmpty())
        out << cur;
    return out;
}

// Name of a table reference ([dbo].[x], dbo.x, x); refuses database-qualified names.
QString tableName(const SqlTokens &t)
{
    QStringList parts;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].isOp("."))
            continue;
        if (!t[i].isName())
            refuse(QStringLiteral("table name %1").arg(TsqlTranslator::join(t)));
        parts << t[i].name();
    }
    // The schema is dropped only from a two-part name: dbo.x gives x, whereas sales.x and db.dbo.x
    // are refused below. An empty token list ends up there as well.
    if (parts.size() == 2 && parts[0].compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.size() != 1)
        refuse(QStringLiteral("database-qualified name %1").arg(TsqlTranslator::join(t)));
    return parts[0];
}

SqlStep sqlStep(const QString &sql)
{
    SqlStep s;
    s.sql = sql;
    return s;
}

// IF and BEGIN ... END work on spans of the statement's tokens; only the statements they hold
// are copied out, so time and memory stay in proportion to the text however deep they nest.
QList<SqlStep> Rewriter::statement(const SqlTokens &all, int from, int to)
{
    if (to <= from)
        return {};
    const SqlToken &f = all[from];
    if (f.is("IF"))
        return ifStatement(all, from, to);
    if (f.is("BEGIN")) {
        // Repeats the test of isBlockBegin, which is local to the tokenizer's file; the splitting
        // and this branch must agree on what a block is.
        const bool block = !(from + 1 < to
                             && (all[from + 1].is("TRAN") || all[from + 1].is("TRANSACTION")
                                 || all[from + 1].is("DISTRIBUTED") || all[from + 1].is("TRY")
                                 || all[from + 1].is("CATCH")));
        if (!block)
            refuse(QStringLiteral("BEGIN %1 (transactions belong to the connection)")
                       .arg(upper(all[from + 1])));
        // The END has to be the last token of the span, so text that follows the block without a
        // ";" is refused rather than lost.
        if (to - from < 2 || !all[to - 1].is("END"))
            refuse(QStringLiteral("BEGIN without END"));
        QList<SqlStep> steps;
        // The steps of nested blocks go into one flat list in source order; a block without
        // statements gives none.
        for (const Span &s : splitStatements(all, m_match, from + 1, to - 1))
            steps += statement(all, s.from, s.to);
        return steps;
    }
    return simpleStatement(all.mid(from, to - from));
}

QList<SqlStep> Rewriter::simpleStatement(const SqlTokens &t)
{
    // Relies on t not being empty, which statement() ensures by returning early on an empty span.
    const SqlToken &f = t[0];
    if (f.is("MERGE"))
        return merge(t);
    if (f.is("CREATE") && t.size() > 1) {
        if (t[1].is("TABLE"))
            return {sqlStep(createTable(t))};
        // Looks past the index modifiers, so CREATE UNIQUE CLUSTERED INDEX reaches createIndex.
        // Other objects, such as a view, are refused.
        int i = 1;
        while (i < t.size() && (t[i].is("UNIQUE") || t[i].is("CLUSTERED")
                                || t[i].is("NONCLUSTERED")))
            ++i;
        if (i < t.size() && t[i].is("INDEX"))
            return {sqlStep(createIndex(t))};
        refuse(QStringLiteral("CREATE %1").arg(upper(t[1])));
    }
    if (f.is("SET")) {
        static const QSet<QString> harmless = {"NOCOUNT", "ANSI_NULLS", "QUOTED_IDENTIFIER",
                                               "ANSI_PADDING", "ANSI_WARNINGS", "ARITHABORT",
                                               "XACT_ABORT", "CONCAT_NULL_YIELDS_NULL"};
        // Exactly SET, option, ON or OFF. These yield no step at all; SET ANSI_NULLS,
        // QUOTED_IDENTIFIER ON has five tokens and is refused.
        if (t.size() == 3 && harmless.contains(upper(t[1])) && (t[2].is("ON") || t[2].is("OFF")))
            return {};
        refuse(QStringLiteral("SET %1").arg(t.size() > 1 ? upper(t[1]) : QString()));
    }
    if (f.is("TRUNCATE")) {
        if (t.size() < 3 || !t[1].is("TABLE"))
            refuse(QStringLiteral("TRUNCATE"));
        const QString name = tableName(t.mid(2));
        // TRUNCATE restarts the identity; DELETE alone would not.
        SqlStep reset;
        // SQLite creates sqlite_sequence with the first AUTOINCREMENT table. Until then a DELETE
        // on it would fail, so it runs only if the condition finds the table.
        reset.isCondition = true;
        reset.sql = QStringLiteral("SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE "
                                   "name = 'sqlite_sequence')");
        // SQLite takes table names without regard to case but compares strings exactly, hence
        // NOCASE.
        reset.thenSteps << sqlStep(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = %1 "
                                                  "COLLATE NOCASE")
                                       .arg(quoteLiteral(name)));
        return {sqlStep(QStringLiteral("DELETE FROM %1").arg(quoteName(name))), reset};
    }
    if (f.is("ALTER")) {
        if (t.size() > 4 && t[1].is("TABLE")) {
            int add = -1;
            for (int i = 2; i < t.size(); ++i)
                if (t[i].is("ADD")) {
                    add = i;
                    break;
                }
            // Demands at least one token of table name before ADD and one of definition after it.
            // Constraints fail the test and fall through to the refusal.
            if (add > 2 && add + 1 < t.size() && !t[add + 1].is("CONSTRAINT")
                && !t[add + 1].is("PRIMARY") && !t[add + 1].is("UNIQUE")) {
                const QString name = tableName(t.mid(2, add - 2));
                SqlTokens def = t.mid(add + 1);
                if (def[0].is("COLUMN"))
                    def.removeFirst();
                // Commas in a type such as DECIMAL(10,2) lie within parentheses and do not count.
                // An empty definition, left when COLUMN stood alone, is refused here too.
                if (!splitCommas(def).size() || splitCommas(def).size() > 1)
                    refuse(QStringLiteral("ALTER TABLE ... ADD of several columns"));
                QString identity;
                const QString col = column(def, &identity, name);
                // SQLite cannot add a primary key column to an existing table, so an identity has
                // no equivalent here.
                if (!identity.isEmpty())
                    refuse(QStringLiteral("ALTER TABLE ... ADD of an IDENTITY column"));
                return {sqlStep(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                    .arg(quoteName(name), col))};
            }
        }
        refuse(QStringLiteral("ALTER %1").arg(t.size() > 1 ? upper(t[1]) : QString()));
    }
    if (f.is("GO"))
        return {};
    // These are refused by name; a first word in neither this list nor the cases above goes on to
    // text() as an ordinary statement. ELSE and END arrive here when they begin a part of their
    // own.
    static const QSet<QString> refused = {
        "DECLARE", "EXEC", "EXECUTE", "PRINT", "RAISERROR", "THROW", "WHILE", "GOTO", "RETURN",
        "USE", "COMMIT", "ROLLBACK", "SAVE", "GRANT", "REVOKE", "DENY", "BACKUP", "RESTORE",
        "DBCC", "WAITFOR", "OPEN", "FETCH", "CLOSE", "DEALLOCATE", "BULK", "END", "ELSE"};
    if (f.kind == SqlToken::Ident && refused.contains(upper(f)))
        refuse(QStringLiteral("%1 statement").arg(upper(f)));
    return {sqlStep(text(t))};
}

QList<SqlStep> Rewriter::ifStatement(const SqlTokens &all, int from, int to)
{
    // The condition runs up to the first statement word outside parentheses. In IF EXISTS (SELECT
    // 1) UPDATE the SELECT is at depth 1 and is passed over, so k stops at UPDATE, index 6.
    int k = from + 1, depth = 0;
    for (; k < to; ++k) {
        if (all[k].isOp("("))
            ++depth;
        else if (all[k].isOp(")"))
            --depth;
        else if (depth == 0 && isStatementStart(all[k]))
            break;
    }
    if (k >= to || k == from + 1)
        refuse(QStringLiteral("IF without a condition and a statement"));
    const SqlTokens cond = all.mid(from + 1, k - from - 1);
    // An ELSE belongs to the nearest IF still without one. In IF a IF b X ELSE Y ELSE Z the inner
    // IF raises pendingIf to 1, the first ELSE takes it back to 0 and the second is ours. Starting
    // at k leaves our own IF uncounted, and nextAtLevel hides the ELSE of a CASE.
    int elseAt = -1, pendingIf = 0;
    for (int i = k; i < to; i = nextAtLevel(all, m_match, i, to)) {
        const SqlToken &tk = all[i];
        if (tk.is("IF")) {
            ++pendingIf;
        } else if (tk.is("ELSE")) {
            if (pendingIf > 0) {
                --pendingIf;
            } else {
                elseAt = i;
                break;
            }
        }
    }
    SqlStep step;
    step.isCondition = true;
    // A condition that comes out as NULL falls to the ELSE and gives 0, just as T-SQL's IF treats
    // unknown as not true.
    step.sql = QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END").arg(text(cond));
    step.thenSteps = statement(all, k, elseAt < 0 ? to : elseAt);
    if (elseAt >= 0) {
        if (elseAt + 1 >= to)
            refuse(QStringLiteral("ELSE without a statement"));
        step.elseSteps = statement(all, elseAt + 1, to);
        // Tried only with one plain statement on either side. The ordinary steps stay in place,
        // since the fused form serves only under the terms given at SqlStep::upsertSql.
        if (step.thenSteps.size() == 1 && step.elseSteps.size() == 1
            && !step.thenSteps.first().isCondition && !step.elseSteps.first().isCondition) {
            try {
                fuseUpsert(cond, all.mid(k, elseAt - k), all.mid(elseAt + 1, to - elseAt - 1),
                           step);
            } catch (const Refused &) {
                // Whatever the upsert form cannot hold, the two paths run as written.
                step.upsertSql.clear();
                // Both fields are cleared together, so that no part of an abandoned attempt stays
                // in the step.
                step.sameParams.clear();
            }
        }
    }
    return {step};
}

} // namespace tsql

using namespace tsql;

SqlTranslation TsqlTranslator::translate(const QString &tsql)
{
    // A longer text is translated anew on each call and does not displace the shorter ones.
    const bool cacheable = tsql.size() <= TranslationCache::maxTextChars;
    // A batch of rows runs one text over and over (the same shared string): the thread's last
    // text is compared first, which takes neither the lock nor a hash of the text.
    thread_local QString lastText;
    thread_local SqlTranslation lastResult;
    // The null test matters for an empty text: Qt counts a null string and an empty one as equal,
    // so a thread's first call with "" would otherwise get the untouched lastResult, whose empty
    // flag is false.
    if (cacheable && !lastText.isNull() && tsql == lastText)
        return lastResult;
    TranslationCache &cache = translationCache();
    if (cacheable) {
        QMutexLocker lock(&cache.mutex);
        const auto hit = cache.entries.constFind(tsql);
        if (hit != cache.entries.cend()) {
            lastText = tsql;
            lastResult = hit.value();
            return hit.value();
        }
    }
    // Runs without the lock, so a long translation does not hold up other threads; two of them may
    // translate the same text at once. Failed results are stored as well, since the same text
    // would fail again.
    const SqlTranslation result = translateText(tsql);
    if (cacheable) {
        lastText = tsql;
        lastResult = result;
        QMutexLocker lock(&cache.mutex);
        // Simple and bounded: when full, start over rather than track ages.
        if (cache.entries.size() >= TranslationCache::maxEntries
            || cache.chars + tsql.size() > TranslationCache::maxChars) {
            cache.entries.clear();
            cache.chars = 0;
        }
        // Another thread may have stored the text meanwhile; adding its length a second time would
        // let chars drift from what entries holds.
        if (!cache.entries.contains(tsql)) {
            cache.entries.insert(tsql, result);
            cache.chars += tsql.size();
        }
    }
    return result;
}

SqlTranslation TsqlTranslator::translateText(const QString &tsql)
{
    SqlTranslation result;
    SqlTokens significant;
    // An unterminated literal, name or comment ends here, with error set and no steps.
    if (!tokenizeText(tsql, significant, &result.error, &result.paramCount, false))
        return result;
    // Speaks of tokens, not steps: a lone ";" yields no step and yet is not empty.
    result.empty = significant.isEmpty();
    try {
        if (tsql.contains(QChar(0)))
            refuseNul(significant);
        // Has to come before the rewriting, which recurses once per level and relies on this limit
        // for its stack.
        checkNesting(significant);
        Rewriter rewriter(significant);
        for (const Span &s : splitStatements(significant, rewriter.levels(), 0,
                                             int(significant.size())))
            result.steps += rewriter.statement(significant, s.from, s.to);
    } catch (const Refused &r) {
        // One refused construct drops the whole batch, so a caller does not run the first half of
        // it.
        result.steps.clear();
        result.error = QStringLiteral("T-SQL construct not supported by the embedded engine: %1")
                           .arg(r.what);
    }
    return result;
}

} // namespace crv::sql
