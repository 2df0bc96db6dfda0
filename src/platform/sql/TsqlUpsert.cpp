// MERGE and the upsert: a MERGE as the steps that run it, and the IF EXISTS ... UPDATE ...
// ELSE INSERT form fused into one INSERT ... ON CONFLICT where it serves.
#include "platform/sql/TsqlRewriter.h"

#include <QHash>
#include <QMap>
#include <QSet>

namespace crv::sql::tsql {

namespace {

// One value of an upsert: a parameter, a literal, or NULL where no key is compared.
bool plainValue(const SqlToken &t, bool key)
{
    return t.kind == SqlToken::Param || t.kind == SqlToken::String || t.kind == SqlToken::Number
           || (!key && t.is("NULL"));
}

// Whether two plain values are the same value: literals by their text, parameters by the
// values bound to them, which the executor compares (the pair is noted).
bool sameValue(const SqlToken &a, const SqlToken &b, QList<std::pair<int, int>> *pairs)
{
    if (a.kind != b.kind)
        return false;
    if (a.kind == SqlToken::Param) {
        if (a.ordinal != b.ordinal)
            pairs->append({a.ordinal, b.ordinal});
        return true;
    }
    return a.text == b.text && a.national == b.national;
}

// A table reference of plain names and dots, with at most a hint such as WITH (NOLOCK) after
// it; returns the index past it, or -1.
int tableRef(const SqlTokens &t, int i, QString *name)
{
    const int start = i;
    while (i < t.size() && (t[i].isName() || t[i].isOp("."))
           && !(t[i].kind == SqlToken::Ident
                && (t[i].is("WITH") || t[i].is("WHERE") || t[i].is("SET")))) {
        ++i;
    }
    if (i == start)
        return -1;
    *name = tableName(t.mid(start, i - start)).toUpper();
    if (i + 1 < t.size() && t[i].is("WITH") && t[i + 1].isOp("(")) {
        int j = i + 2;
        while (j < t.size() && (isHint(t[j], false) || t[j].isOp(",")))
            ++j;
        if (j >= t.size() || !t[j].isOp(")") || j == i + 2)
            return -1;
        i = j + 1;
    }
    return i;
}

struct KeyTerm
{
    SqlToken column;
    SqlToken value;
};

// "c = v AND c = v ..." from i to the end, each c a column named once and each v a plain value.// "c = v AND c = v ..." from i to the end, each c a column named once and each v a plain value.
bool keyTerms(const SqlTokens &t, int i, QMap<QString, KeyTerm> *terms)
{
    for (;;) {
        if (i + 3 > t.size() || !t[i].isName() || !t[i + 1].isOp("=")
            || !plainValue(t[i + 2], true))
            return false;
        const QString key = t[i].name().toUpper();
        if (terms->contains(key))
            return false;
        terms->insert(key, {t[i], t[i + 2]});
        i += 3;
        if (i == t.size())
            return true;
        if (!t[i].is("AND"))
            return false;
        ++i;
    }
}

} // namespace

// IF EXISTS (SELECT ... FROM T WHERE k = v AND ...) UPDATE T SET c = v, ... WHERE k = v AND ...
// ELSE INSERT INTO T (k, ..., c, ...) VALUES (...): the form every sync writes. Given the same
// values on both paths it is also one INSERT ... ON CONFLICT (k, ...) DO UPDATE SET c = v, ...
void Rewriter::fuseUpsert(const SqlTokens &cond, const SqlTokens &then,
                          const SqlTokens &otherwise, SqlStep &step)
{
    QList<std::pair<int, int>> pairs;
    // The condition.
    if (cond.size() < 8 || !cond[0].is("EXISTS") || !cond[1].isOp("(")
        || matchParen(cond, 1) != cond.size() - 1 || !cond[2].is("SELECT"))
        return;
    const SqlTokens inner = cond.mid(2, cond.size() - 3);
    int i = 1;
    while (i < inner.size() && !inner[i].is("FROM")) {
        const SqlToken &tk = inner[i];
        if (!(tk.isName() || tk.isOp("*") || tk.isOp(",") || tk.kind == SqlToken::Number)
            || tk.is("TOP") || tk.is("DISTINCT"))
            return;
        ++i;
    }
    QString table;
    i = i < inner.size() ? tableRef(inner, i + 1, &table) : -1;
    QMap<QString, KeyTerm> tested;
    if (i < 0 || i >= inner.size() || !inner[i].is("WHERE") || !keyTerms(inner, i + 1, &tested))
        return;

    // The update.
    QString updated;
    i = then.size() > 1 && then[0].is("UPDATE") ? tableRef(then, 1, &updated) : -1;
    if (i < 0 || updated != table || i >= then.size() || !then[i].is("SET"))
        return;
    int where = i + 1;
    while (where < then.size() && !then[where].is("WHERE"))
        ++where;
    QList<KeyTerm> sets;
    QSet<QString> setNames;
    for (const SqlTokens &a : splitCommas(then.mid(i + 1, where - i - 1))) {
        if (a.size() != 3 || !a[0].isName() || !a[1].isOp("=") || !plainValue(a[2], false))
            return;
        const QString key = a[0].name().toUpper();
        if (setNames.contains(key))
            return;
        setNames.insert(key);
        sets.append({a[0], a[2]});
    }
    QMap<QString, KeyTerm> updatedKeys;
    if (sets.isEmpty() || where >= then.size() || !keyTerms(then, where + 1, &updatedKeys)
        || updatedKeys.keys() != tested.keys())
        return;
    for (auto it = tested.cbegin(); it != tested.cend(); ++it)
        if (!sameValue(it->value, updatedKeys.value(it.key()).value, &pairs))
            return;

    // The insert: every key and every column set, nothing else, with the same values.
    QString inserted;
    i = otherwise.size() > 2 && otherwise[0].is("INSERT") ? 1 : -1;
    if (i > 0 && otherwise[i].is("INTO"))
        ++i;
    i = i > 0 ? tableRef(otherwise, i, &inserted) : -1;
    if (i < 0 || inserted != table || i >= otherwise.size() || !otherwise[i].isOp("("))
        return;
    const int colsEnd = matchParen(otherwise, i);
    if (colsEnd + 2 >= otherwise.size() || !otherwise[colsEnd + 1].is("VALUES")
        || !otherwise[colsEnd + 2].isOp("(")
        || matchParen(otherwise, colsEnd + 2) != otherwise.size() - 1)
        return;
    const QList<SqlTokens> cols = splitCommas(otherwise.mid(i + 1, colsEnd - i - 1));
    const QList<SqlTokens> vals
        = splitCommas(otherwise.mid(colsEnd + 3, otherwise.size() - colsEnd - 4));
    if (cols.size() != vals.size() || cols.size() != tested.size() + sets.size())
        return;
    QHash<QString, SqlToken> insertedValue;
    for (int c = 0; c < cols.size(); ++c) {
        if (cols[c].size() != 1 || !cols[c][0].isName() || vals[c].size() != 1
            || !plainValue(vals[c][0], false))
            return;
        const QString key = cols[c][0].name().toUpper();
        if (insertedValue.contains(key))
            return;
        insertedValue.insert(key, vals[c][0]);
    }
    for (auto it = tested.cbegin(); it != tested.cend(); ++it)
        if (!insertedValue.contains(it.key())
            || !sameValue(it->value, insertedValue.value(it.key()), &pairs))
            return;
    for (const KeyTerm &s : std::as_const(sets)) {
        const QString key = s.column.name().toUpper();
        if (tested.contains(key) || !insertedValue.contains(key)
            || !sameValue(s.value, insertedValue.value(key), &pairs))
            return;
    }

    // INSERT ... ON CONFLICT (keys) DO UPDATE SET ..., through the same rewriting.
    SqlTokens up = otherwise;
    up << raw(QStringLiteral("ON CONFLICT")) << opToken(QStringLiteral("("));
    bool first = true;
    for (const KeyTerm &k : std::as_const(tested)) {
        if (!first)
            up << opToken(QStringLiteral(","));
        first = false;
        up << k.column;
    }
    up << opToken(QStringLiteral(")")) << raw(QStringLiteral("DO UPDATE SET"));
    // The values set are the row's own (checked above): taken from it, each bound once.
    SqlToken excluded;
    excluded.kind = SqlToken::Ident;
    excluded.text = QStringLiteral("excluded");
    for (int s = 0; s < sets.size(); ++s) {
        if (s > 0)
            up << opToken(QStringLiteral(","));
        up << sets[s].column << opToken(QStringLiteral("=")) << excluded
           << opToken(QStringLiteral(".")) << sets[s].column;
    }
    step.upsertSql = text(up);
    step.sameParams = pairs;
}

// MERGE runs as: remember the unmatched source rows, update or delete the matched ones, insert
// the remembered rows. Matching is done once against the rows as they were, as on the server.
QList<SqlStep> Rewriter::merge(const SqlTokens &t)
{
    int i = 1;
    if (i < t.size() && t[i].is("INTO"))
        ++i;
    int start = i;
    while (i < t.size() && (t[i].isName() || t[i].isOp(".")) && !t[i].is("AS")
           && !t[i].is("USING")) {
        if (i > start && t[i].isName() && !t[i - 1].isOp("."))
            break;
        ++i;
    }
    if (i == start)
        refuse(QStringLiteral("MERGE without a target"));
    const QString target = tableName(t.mid(start, i - start));
    QString targetAlias = target;
    if (i < t.size() && t[i].is("AS"))
        ++i;
    if (i < t.size() && t[i].isName() && !t[i].is("USING"))
        targetAlias = t[i++].name();
    if (i >= t.size() || !t[i].is("USING"))
        refuse(QStringLiteral("MERGE without USING"));
    ++i;
    // Source: (VALUES ...), (SELECT ...) or a table.
    QString cte;
    QString sourceAlias;
    SqlTokens sourceBody;
    QString sourceTable;
    if (i < t.size() && t[i].isOp("(")) {
        const int close = matchParen(t, i);
        sourceBody = t.mid(i + 1, close - i - 1);
        if (sourceBody.isEmpty())
            refuse(QStringLiteral("MERGE source"));
        i = close + 1;
    } else {
        const int s = i;
        while (i < t.size() && (t[i].isName() || t[i].isOp(".")) && !t[i].is("AS")
               && !t[i].is("ON")) {
            if (i > s && t[i].isName() && !t[i - 1].isOp("."))
                break;
            ++i;
        }
        sourceTable = tableName(t.mid(s, i - s));
        sourceAlias = sourceTable;
    }
    if (i < t.size() && t[i].is("AS"))
        ++i;
    if (i < t.size() && t[i].isName() && !t[i].is("ON"))
        sourceAlias = t[i++].name();
    if (sourceAlias.isEmpty())
        refuse(QStringLiteral("MERGE source without an alias"));
    QStringList sourceColumns;
    if (i < t.size() && t[i].isOp("(")) {
        const int close = matchParen(t, i);
        for (const SqlTokens &c : splitCommas(t.mid(i + 1, close - i - 1))) {
            if (c.size() != 1 || !c[0].isName())
                refuse(QStringLiteral("MERGE source column list"));
            sourceColumns << quoteName(c[0].name());
        }
        i = close + 1;
    }
    if (i >= t.size() || !t[i].is("ON"))
        refuse(QStringLiteral("MERGE without ON"));
    ++i;
    // Clauses start at WHEN outside parentheses and CASE.
    QList<int> whens;
    int depth = 0, caseDepth = 0;
    for (int k = i; k < t.size(); ++k) {
        if (t[k].isOp("("))
            ++depth;
        else if (t[k].isOp(")"))
            --depth;
        else if (t[k].is("CASE"))
            ++caseDepth;
        else if (t[k].is("END") && caseDepth > 0)
            --caseDepth;
        else if (t[k].is("WHEN") && depth == 0 && caseDepth == 0)
            whens << k;
        else if (t[k].is("OUTPUT") && depth == 0)
            refuse(QStringLiteral("MERGE ... OUTPUT"));
    }
    if (whens.isEmpty())
        refuse(QStringLiteral("MERGE without WHEN"));
    const QString on = text(t.mid(i, whens[0] - i));

    const QString src = quoteName(sourceAlias);
    if (!sourceTable.isEmpty())
        cte = QStringLiteral("WITH %1 AS (SELECT * FROM %2) ").arg(src, quoteName(sourceTable));
    else
        cte = QStringLiteral("WITH %1%2 AS (%3) ")
                  .arg(src,
                       sourceColumns.isEmpty() ? QString()
                                               : QLatin1Char('(') + sourceColumns.join(", ")
                                                     + QLatin1Char(')'),
                       text(sourceBody));
    const QString tgt = QStringLiteral("%1 AS %2").arg(quoteName(target), quoteName(targetAlias));
    const QString pending = QStringLiteral("temp.\"crv_merge_pending\"");

    QList<SqlStep> matched;
    QString insertSql;
    QString insertCond;
    for (int w = 0; w < whens.size(); ++w) {
        const int from = whens[w] + 1;
        const int to = w + 1 < whens.size() ? whens[w + 1] : int(t.size());
        SqlTokens c = t.mid(from, to - from);
        bool notMatched = false;
        if (!c.isEmpty() && c[0].is("NOT")) {
            notMatched = true;
            c.removeFirst();
        }
        if (c.isEmpty() || !c[0].is("MATCHED"))
            refuse(QStringLiteral("MERGE WHEN clause"));
        c.removeFirst();
        if (c.size() >= 2 && c[0].is("BY")) {
            if (c[1].is("SOURCE"))
                refuse(QStringLiteral("MERGE ... WHEN NOT MATCHED BY SOURCE"));
            c = c.mid(2);
        }
        int then = -1;
        for (int k = 0; k < c.size(); ++k)
            if (c[k].is("THEN")) {
                then = k;
                break;
            }
        if (then < 0 || then + 1 >= c.size())
            refuse(QStringLiteral("MERGE WHEN clause without THEN"));
        QString extra;
        if (then > 0) {
            if (!c[0].is("AND"))
                refuse(QStringLiteral("MERGE WHEN clause"));
            extra = text(c.mid(1, then - 1));
        }
        const SqlTokens action = c.mid(then + 1);
        if (!notMatched) {
            if (action[0].is("DELETE")) {
                matched << sqlStep(cte
                                   + QStringLiteral("DELETE FROM %1 WHERE EXISTS (SELECT 1 FROM "
                                                    "%2 WHERE (%3)%4)")
                                         .arg(tgt, src, on,
                                              extra.isEmpty() ? QString()
                                                              : QStringLiteral(" AND (%1)")
                                                                    .arg(extra)));
            } else if (action[0].is("UPDATE") && action.size() > 2 && action[1].is("SET")) {
                QStringList sets;
                for (SqlTokens a : splitCommas(action.mid(2))) {
                    // SQLite names the assigned column without a qualifier.
                    if (a.size() > 2 && a[0].isName() && a[1].isOp("."))
                        a = a.mid(2);
                    sets << text(a);
                }
                matched << sqlStep(cte
                                   + QStringLiteral("UPDATE %1 SET %2 FROM %3 WHERE (%4)%5")
                                         .arg(tgt, sets.join(", "), src, on,
                                              extra.isEmpty() ? QString()
                                                              : QStringLiteral(" AND (%1)")
                                                                    .arg(extra)));
            } else {
                refuse(QStringLiteral("MERGE WHEN MATCHED action"));
            }
        } else {
            if (!insertSql.isEmpty())
                refuse(QStringLiteral("MERGE with two WHEN NOT MATCHED clauses"));
            if (!action[0].is("INSERT"))
                refuse(QStringLiteral("MERGE WHEN NOT MATCHED action"));
            int k = 1;
            QString cols;
            if (k < action.size() && action[k].isOp("(")) {
                const int close = matchParen(action, k);
                cols = QLatin1Char('(') + text(action.mid(k + 1, close - k - 1))
                       + QLatin1Char(')');
                k = close + 1;
            }
            if (k < action.size() && action[k].is("DEFAULT"))
                refuse(QStringLiteral("MERGE ... INSERT DEFAULT VALUES"));
            if (k >= action.size() || !action[k].is("VALUES") || k + 1 >= action.size()
                || !action[k + 1].isOp("("))
                refuse(QStringLiteral("MERGE ... INSERT without VALUES"));
            const int close = matchParen(action, k + 1);
            if (close != action.size() - 1)
                refuse(QStringLiteral("MERGE ... INSERT VALUES"));
            insertSql = QStringLiteral("INSERT INTO %1 %2 SELECT %3 FROM %4 AS %5")
                            .arg(quoteName(target), cols,
                                 text(action.mid(k + 2, close - k - 2)), pending, src);
            insertCond = extra;
        }
    }
    QList<SqlStep> steps;
    if (!insertSql.isEmpty()) {
        steps << sqlStep(QStringLiteral("DROP TABLE IF EXISTS %1").arg(pending));
        steps << sqlStep(QStringLiteral("CREATE TEMP TABLE \"crv_merge_pending\" AS %1SELECT * "
                                        "FROM %2 WHERE NOT EXISTS (SELECT 1 FROM %3 WHERE %4)%5")
                             .arg(cte, src, tgt, on,
                                  insertCond.isEmpty()
                                      ? QString()
                                      : QStringLiteral(" AND (%1)").arg(insertCond)));
    }
    steps += matched;
    if (!insertSql.isEmpty()) {
        steps << sqlStep(insertSql);
        steps << sqlStep(QStringLiteral("DROP TABLE %1").arg(pending));
    }
    return steps;
}

} // namespace crv::sql::tsql
