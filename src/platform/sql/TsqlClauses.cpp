// The clause passes, run first on every statement: table hints, schema names, catalogue
// views and OBJECT_ID (structural), TOP to LIMIT, the SELECT list checks, and the UPDATE,
// DELETE and INSERT forms.
#include "platform/sql/TsqlRewriter.h"

#include <QHash>
#include <QSet>
#include <functional>

namespace crv::sql::tsql {

namespace {

// Clause keywords: such a word after a table name starts the next clause; it is no alias.
bool isClauseWord(const SqlToken &t)
{
    static const QSet<QString> words = {
        QStringLiteral("WHERE"), QStringLiteral("ORDER"), QStringLiteral("GROUP"),
        QStringLiteral("HAVING"), QStringLiteral("JOIN"), QStringLiteral("INNER"),
        QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("FULL"),
        QStringLiteral("CROSS"), QStringLiteral("OUTER"), QStringLiteral("ON"),
        QStringLiteral("UNION"), QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"),
        QStringLiteral("LIMIT"), QStringLiteral("WITH"), QStringLiteral("SET"),
        QStringLiteral("VALUES"), QStringLiteral("SELECT"), QStringLiteral("WHEN"),
        QStringLiteral("THEN"), QStringLiteral("ELSE"), QStringLiteral("END"),
        QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("USING")};
    return t.kind == SqlToken::Ident && words.contains(upper(t));
}

QString catalogueView(const QString &schema, const QString &view)
{
    const QString s = schema.toUpper(), v = view.toUpper();
    const QString userTables = QStringLiteral("substr(m.name, 1, 7) <> 'sqlite_'");
    if (s == QLatin1String("INFORMATION_SCHEMA") && v == QLatin1String("TABLES"))
        return QStringLiteral(
                   "SELECT NULL AS TABLE_CATALOG, 'dbo' AS TABLE_SCHEMA, "
                   "m.name COLLATE NOCASE AS TABLE_NAME, CASE m.type WHEN 'view' THEN 'VIEW' "
                   "ELSE 'BASE TABLE' END AS TABLE_TYPE FROM main.sqlite_master AS m "
                   "WHERE m.type IN ('table', 'view') AND ")
               + userTables;
    if (s == QLatin1String("INFORMATION_SCHEMA") && v == QLatin1String("COLUMNS"))
        return QStringLiteral(
                   "SELECT NULL AS TABLE_CATALOG, 'dbo' AS TABLE_SCHEMA, "
                   "m.name COLLATE NOCASE AS TABLE_NAME, p.name COLLATE NOCASE AS COLUMN_NAME, "
                   "p.cid + 1 AS ORDINAL_POSITION, p.dflt_value AS COLUMN_DEFAULT, "
                   "CASE p.\"notnull\" WHEN 0 THEN 'YES' ELSE 'NO' END AS IS_NULLABLE, "
                   "lower(p.type) AS DATA_TYPE FROM main.sqlite_master AS m "
                   "JOIN pragma_table_info(m.name) AS p "
                   "WHERE m.type IN ('table', 'view') AND ")
               + userTables;
    if (s == QLatin1String("SYS") && v == QLatin1String("COLUMNS"))
        return QStringLiteral("SELECT m.rowid AS object_id, p.name COLLATE NOCASE AS name, "
                              "p.cid + 1 AS column_id FROM main.sqlite_master AS m "
                              "JOIN pragma_table_info(m.name) AS p "
                              "WHERE m.type IN ('table', 'view')");
    if (s == QLatin1String("SYS") && (v == QLatin1String("TABLES") || v == QLatin1String("OBJECTS")))
        return QStringLiteral("SELECT m.rowid AS object_id, m.name COLLATE NOCASE AS name, "
                              "CASE m.type WHEN 'view' THEN 'V' ELSE 'U' END AS type "
                              "FROM main.sqlite_master AS m WHERE m.type IN ('table', 'view') "
                              "AND ")
               + userTables;
    // No descriptions are kept on the embedded engine: the view is empty.
    if (s == QLatin1String("SYS") && v == QLatin1String("EXTENDED_PROPERTIES"))
        return QStringLiteral("SELECT 1 AS class, 0 AS major_id, 0 AS minor_id, "
                              "'' AS name, '' AS value WHERE 0");
    refuse(QStringLiteral("catalogue view %1.%2").arg(schema, view));
}

QString objectIdExpr(const SqlTokens &args, const std::function<QString(SqlTokens)> &rewrite)
{
    if (args.size() == 1 && args[0].kind == SqlToken::String) {
        QString name = args[0].stringValue().trimmed();
        QString schema = QStringLiteral("main");
        if (name.startsWith(QLatin1String("tempdb.."), Qt::CaseInsensitive)) {
            name = name.mid(8);
            schema = QStringLiteral("temp");
        } else if (name.startsWith(QLatin1String("tempdb.dbo."), Qt::CaseInsensitive)) {
            name = name.mid(11);
            schema = QStringLiteral("temp");
        } else if (name.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive)) {
            name = name.mid(4);
        } else if (name.startsWith(QLatin1String("[dbo]."), Qt::CaseInsensitive)) {
            name = name.mid(6);
        }
        if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
            name = name.mid(1, name.size() - 2);
        if (name.startsWith(QLatin1Char('#')))
            schema = QStringLiteral("temp");
        return QStringLiteral("(SELECT rowid FROM %1.sqlite_master WHERE type IN ('table', "
                              "'view') AND name = %2 COLLATE NOCASE)")
            .arg(schema, quoteLiteral(name));
    }
    return QStringLiteral("(SELECT rowid FROM main.sqlite_master WHERE type IN ('table', 'view') "
                          "AND name = (%1) COLLATE NOCASE)")
        .arg(rewrite(args));
}

} // namespace

bool isHint(const SqlToken &t, bool withKeyword)
{
    static const QSet<QString> loose = {
        QStringLiteral("NOLOCK"), QStringLiteral("READUNCOMMITTED"), QStringLiteral("UPDLOCK"),
        QStringLiteral("HOLDLOCK"), QStringLiteral("ROWLOCK"), QStringLiteral("READPAST"),
        QStringLiteral("TABLOCK"), QStringLiteral("TABLOCKX"), QStringLiteral("XLOCK"),
        QStringLiteral("PAGLOCK"), QStringLiteral("NOWAIT")};
    static const QSet<QString> strict = {
        QStringLiteral("READCOMMITTED"), QStringLiteral("READCOMMITTEDLOCK"),
        QStringLiteral("REPEATABLEREAD"), QStringLiteral("SERIALIZABLE"),
        QStringLiteral("SNAPSHOT"), QStringLiteral("NOEXPAND"), QStringLiteral("INDEX"),
        QStringLiteral("FORCESEEK"), QStringLiteral("FORCESCAN")};
    if (t.kind != SqlToken::Ident)
        return false;
    const QString u = upper(t);
    return loose.contains(u) || (withKeyword && strict.contains(u));
}

SqlTokens Rewriter::expr(const SqlTokens &in, bool ddlDefault)
{
    SqlTokens t = structural(in);
    topToLimit(t);
    checkSelectLists(t);
    statementForms(t);
    t = tokenMap(t, ddlDefault);
    return ddlDefault ? t : textRules(t);
}

// Table hints, schema names, catalogue views and OBJECT_ID.
SqlTokens Rewriter::structural(const SqlTokens &t)
{
    TokenOutput o(t);
    const int n = int(t.size());
    for (int i = 0; i < n; ++i) {
        o.at(i);
        const SqlToken &tk = t[i];
        if (tk.is("WITH") && i + 2 < n && t[i + 1].isOp("(") && isHint(t[i + 2], true)) {
            o.drop();
            i = matchParen(t, i + 1);
            continue;
        }
        if (tk.isOp("(") && i > 0 && t[i - 1].isName() && i + 2 < n && isHint(t[i + 1], false)
            && t[i + 2].isOp(")")) {
            o.drop();
            i += 2;
            continue;
        }
        if (tk.isName() && i + 2 < n && t[i + 1].isOp(".") && t[i + 2].isOp("."))
            refuse(QStringLiteral("database-qualified name %1..").arg(tk.name()));
        if (tk.isName() && i + 2 < n && t[i + 1].isOp(".") && t[i + 2].isName()
            && tk.name().compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0) {
            if (i > 0 && t[i - 1].isOp("."))
                refuse(QStringLiteral("database-qualified name"));
            o.drop();
            ++i;
            continue;
        }
        if (tk.isName() && i + 2 < n && t[i + 1].isOp(".") && t[i + 2].isName()
            && (tk.name().compare(QLatin1String("INFORMATION_SCHEMA"), Qt::CaseInsensitive) == 0
                || tk.name().compare(QLatin1String("SYS"), Qt::CaseInsensitive) == 0)) {
            o << raw(QLatin1Char('(') + catalogueView(tk.name(), t[i + 2].name())
                     + QLatin1Char(')'));
            const int j = i + 3;
            const bool aliased = j < n
                                 && (t[j].is("AS") || t[j].kind == SqlToken::QuotedIdent
                                     || (t[j].kind == SqlToken::Ident && !isClauseWord(t[j])));
            if (!aliased)
                o << raw(QStringLiteral("AS ") + quoteName(t[i + 2].name()));
            i += 2;
            continue;
        }
        if (tk.is("OBJECT_ID") && i + 1 < n && t[i + 1].isOp("(")) {
            const int close = matchParen(t, i + 1);
            SqlTokens args = t.mid(i + 2, close - i - 2);
            const QList<SqlTokens> parts = splitCommas(args);
            if (parts.size() > 1)
                args = parts[0]; // the object type argument does not narrow tables further
            o << raw(objectIdExpr(args, [this](const SqlTokens &a) { return text(a); }));
            i = close;
            continue;
        }
        o.keep();
    }
    return o.take();
}

// TOP n becomes LIMIT n at the end of its SELECT. Every TOP is found first and the list is
// built once, so a statement with many TOPs costs one pass, not one pass per TOP.
void Rewriter::topToLimit(SqlTokens &t)
{
    const int n = int(t.size());
    std::vector<int> tops;
    for (int i = 1; i < n; ++i)
        if (t[i].is("TOP"))
            tops.push_back(i);
    if (tops.empty())
        return;
    std::vector<char> dropped(size_t(n), 0);
    QHash<int, SqlTokens> limits; // tokens to put before a position (n: at the end)
    for (const int i : tops) {
        const SqlToken &prev = t[i - 1];
        const bool afterSelect = prev.is("SELECT")
                                 || ((prev.is("DISTINCT") || prev.is("ALL")) && i > 1
                                     && t[i - 2].is("SELECT"));
        if (!afterSelect)
            refuse(QStringLiteral("%1 TOP").arg(upper(prev)));
        int j = i + 1;
        SqlTokens limit;
        if (j < n && t[j].isOp("(")) {
            const int close = matchParen(t, j);
            limit = t.mid(j, close - j + 1);
            j = close + 1;
        } else if (j < n && (t[j].kind == SqlToken::Number || t[j].kind == SqlToken::Param)) {
            limit << t[j];
            ++j;
        } else {
            refuse(QStringLiteral("TOP without a number"));
        }
        if (j < n && t[j].is("PERCENT"))
            refuse(QStringLiteral("TOP ... PERCENT"));
        if (j + 1 < n && t[j].is("WITH") && t[j + 1].is("TIES"))
            refuse(QStringLiteral("TOP ... WITH TIES"));
        int depth = 0, end = n;
        for (int k = j; k < n; ++k) {
            if (t[k].isOp("(")) {
                ++depth;
            } else if (t[k].isOp(")")) {
                if (depth == 0) {
                    end = k;
                    break;
                }
                --depth;
            } else if (depth == 0
                       && (t[k].is("UNION") || t[k].is("EXCEPT") || t[k].is("INTERSECT"))) {
                refuse(QStringLiteral("TOP in a UNION"));
            }
        }
        for (int k = i; k < j; ++k)
            dropped[size_t(k)] = 1;
        SqlTokens &at = limits[end];
        at << raw(QStringLiteral("LIMIT")) << limit;
    }
    SqlTokens out;
    out.reserve(n + 2 * qsizetype(tops.size()));
    for (int k = 0; k <= n; ++k) {
        if (const auto it = limits.constFind(k); it != limits.cend())
            out += *it;
        if (k < n && !dropped[size_t(k)])
            out << t[k];
    }
    t = out;
}

void Rewriter::checkSelectLists(const SqlTokens &t)
{
    for (int s = 0; s < t.size(); ++s) {
        if (!t[s].is("SELECT"))
            continue;
        int depth = 0;
        bool itemStart = true;
        for (int k = s + 1; k < t.size(); ++k) {
            const SqlToken &tk = t[k];
            if (tk.isOp("(")) {
                ++depth;
            } else if (tk.isOp(")")) {
                if (depth == 0)
                    break;
                --depth;
            } else if (depth == 0) {
                if (tk.is("FROM") || tk.is("WHERE") || tk.is("GROUP") || tk.is("ORDER")
                    || tk.is("UNION") || tk.is("EXCEPT") || tk.is("INTERSECT")
                    || tk.is("HAVING") || tk.is("LIMIT"))
                    break;
                if (tk.is("INTO"))
                    refuse(QStringLiteral("SELECT ... INTO"));
                if (itemStart && (tk.is("DISTINCT") || tk.is("ALL")))
                    continue;
                if (itemStart && tk.isName() && k + 1 < t.size() && t[k + 1].isOp("="))
                    refuse(QStringLiteral("SELECT alias = expression (write expression AS alias)"));
                itemStart = tk.isOp(",");
                continue;
            }
            itemStart = false;
        }
    }
}

void Rewriter::statementForms(SqlTokens &t)
{
    if (t.isEmpty())
        return;
    auto depthZero = [&t](const char *word, int from) {
        int depth = 0;
        for (int k = from; k < t.size(); ++k) {
            if (t[k].isOp("("))
                ++depth;
            else if (t[k].isOp(")"))
                --depth;
            else if (depth == 0 && t[k].is(word))
                return k;
        }
        return -1;
    };
    if (t[0].is("UPDATE")) {
        if (depthZero("FROM", 1) >= 0)
            refuse(QStringLiteral("UPDATE ... FROM"));
        if (depthZero("OUTPUT", 1) >= 0)
            refuse(QStringLiteral("UPDATE ... OUTPUT"));
    } else if (t[0].is("DELETE") && t.size() > 1) {
        if (depthZero("OUTPUT", 1) >= 0)
            refuse(QStringLiteral("DELETE ... OUTPUT"));
        if (t[1].is("FROM")) {
            if (depthZero("FROM", 2) >= 0)
                refuse(QStringLiteral("DELETE ... FROM ... FROM"));
        } else {
            if (depthZero("FROM", 1) >= 0)
                refuse(QStringLiteral("DELETE alias FROM ... JOIN"));
            t.insert(1, raw(QStringLiteral("FROM")));
        }
    } else if (t[0].is("INSERT") && t.size() > 1) {
        if (!t[1].is("INTO"))
            t.insert(1, raw(QStringLiteral("INTO")));
        const int output = depthZero("OUTPUT", 2);
        if (output >= 0) {
            int end = output + 1;
            int depth = 0;
            for (; end < t.size(); ++end) {
                if (t[end].isOp("("))
                    ++depth;
                else if (t[end].isOp(")"))
                    --depth;
                else if (depth == 0
                         && (t[end].is("VALUES") || t[end].is("SELECT") || t[end].is("DEFAULT")))
                    break;
                else if (depth == 0 && t[end].is("INTO"))
                    refuse(QStringLiteral("OUTPUT ... INTO"));
            }
            SqlTokens list;
            for (int k = output + 1; k < end; ++k) {
                if (t[k].is("INSERTED") && k + 1 < end && t[k + 1].isOp(".")) {
                    ++k;
                    continue;
                }
                if (t[k].is("DELETED"))
                    refuse(QStringLiteral("OUTPUT DELETED"));
                list << t[k];
            }
            t.remove(output, end - output);
            t << raw(QStringLiteral("RETURNING")) << list;
        }
    }
}

} // namespace crv::sql::tsql
