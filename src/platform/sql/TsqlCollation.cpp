// Collation: server collation names to the engine's text rules, and textRules, which puts
// the server's default rule where the engine would compare text by its binary one.
#include "platform/sql/TsqlRewriter.h"

#include "platform/sql/EmbeddedCollation.h"
#include <QSet>

namespace crv::sql::tsql {

namespace {

// Words that end or start no column reference.
bool isKeyword(const SqlToken &t)
{
    static const QSet<QString> words = {
        "NULL", "END", "CASE", "SELECT", "NOT", "EXISTS", "AND", "OR", "WHEN", "THEN", "ELSE",
        "ALL", "ANY", "SOME", "IN", "IS", "LIKE", "BETWEEN", "ON", "WHERE", "HAVING", "DISTINCT",
        "SET", "VALUES", "RETURN", "AS", "BY", "ESCAPE", "LIMIT"};
    return t.kind == SqlToken::Ident && words.contains(upper(t));
}

// A column reference ends at k (a name, not a keyword, not a call).
bool columnEndsAt(const SqlTokens &t, int k)
{
    return k >= 0 && k < t.size() && t[k].isName() && !isKeyword(t[k]);
}

// A column reference starts at k.
bool columnStartsAt(const SqlTokens &t, int k)
{
    return k >= 0 && k < t.size() && t[k].isName() && !isKeyword(t[k])
           && !(k + 1 < t.size() && t[k + 1].isOp("("));
}

bool isComparison(const SqlToken &t)
{
    if (t.kind != SqlToken::Op)
        return false;
    return t.isOp("=") || t.isOp("<>") || t.isOp("!=") || t.isOp("<") || t.isOp(">")
           || t.isOp("<=") || t.isOp(">=") || t.text == QLatin1String("==");
}

// A sort or group term that is more than a column, a position or a value of its own.
bool needsSortRule(const SqlTokens &t, int from, int to)
{
    if (to > from && (t[to - 1].is("ASC") || t[to - 1].is("DESC")))
        --to;
    if (to <= from)
        return false;
    if (to - from == 1)
        return !(t[from].isName() || t[from].kind == SqlToken::Number
                 || t[from].kind == SqlToken::Param);
    bool qualified = true;
    int depth = 0;
    for (int k = from; k < to; ++k) {
        const bool nameAt = (k - from) % 2 == 0;
        qualified = qualified && (nameAt ? t[k].isName() : t[k].isOp("."));
        if (t[k].isOp("("))
            ++depth;
        else if (t[k].isOp(")"))
            --depth;
        else if (depth == 0 && t[k].is("COLLATE"))
            return false;
    }
    return !(qualified && (to - from) % 2 == 1);
}

} // namespace

// The text rule of every comparison the server would make by its default collation.
const QString &defaultCollation()
{
    static const QString name = QLatin1String(kCollationCiAs);
    return name;
}

// A server collation by the parts of its name (Latin1_General_CI_AS, SQL_..._CP1_CS_AS, ..._BIN2).
// Every rule ignores trailing blanks, as the server does for any collation.
QString mapCollation(const QString &name)
{
    const QString u = name.toUpper();
    if (u == QLatin1String("NOCASE") || u == QLatin1String("BINARY") || u == QLatin1String("RTRIM")
        || u.startsWith(QLatin1String("CRV_")))
        return u;
    const QStringList parts = u.split(QLatin1Char('_'));
    if (parts.contains(QLatin1String("BIN")) || parts.contains(QLatin1String("BIN2")))
        return QStringLiteral("RTRIM");
    const bool ai = parts.contains(QLatin1String("AI"));
    if (parts.contains(QLatin1String("CI")))
        return QLatin1String(ai ? kCollationCiAi : kCollationCiAs);
    if (parts.contains(QLatin1String("CS")) && !ai)
        return QLatin1String(kCollationCsAs);
    refuse(QStringLiteral("collation %1").arg(name));
}

// Where the engine would compare text by its binary rule, the server's default collation
// applies instead: a literal or parameter compared with anything but a column (a column
// brings its own rule), and ORDER BY / GROUP BY terms that are expressions.
SqlTokens Rewriter::textRules(const SqlTokens &t)
{
    const int n = int(t.size());
    const SqlToken rule = raw(QStringLiteral("COLLATE ") + defaultCollation());
    // Sort and group terms, and select items named AS something (an ORDER BY, DISTINCT or
    // UNION may go by that name): the rule goes before the position marked (n: at the end).
    std::vector<char> sortRule;
    auto mark = [&](int at) {
        if (sortRule.empty())
            sortRule.assign(size_t(n) + 1, 0);
        sortRule[size_t(at)] = 1;
    };
    // Calls item(from, to) for every item of the list that starts at `from`.
    auto eachItem = [&](int from, const auto &item) {
        int depth = 0, k = from;
        for (; k < n; ++k) {
            const SqlToken &tk = t[k];
            if (tk.isOp("(")) {
                ++depth;
                continue;
            }
            if (tk.isOp(")")) {
                if (depth-- == 0)
                    break;
                continue;
            }
            if (depth > 0)
                continue;
            const bool added = tk.kind == SqlToken::Raw
                               && (tk.text == QLatin1String("LIMIT")
                                   || tk.text == QLatin1String("RETURNING"));
            if (tk.isOp(";") || added || tk.is("LIMIT") || tk.is("FROM") || tk.is("WHERE")
                || tk.is("GROUP") || tk.is("ORDER") || tk.is("HAVING") || tk.is("UNION")
                || tk.is("EXCEPT") || tk.is("INTERSECT") || tk.is("WINDOW") || tk.is("INTO"))
                break;
            if (tk.isOp(",")) {
                item(from, k);
                from = k + 1;
            }
        }
        item(from, k);
    };
    for (int i = 0; i < n; ++i) {
        if ((t[i].is("ORDER") || t[i].is("GROUP")) && i + 1 < n && t[i + 1].is("BY")) {
            eachItem(i + 2, [&](int from, int to) {
                if (needsSortRule(t, from, to))
                    mark(t[to - 1].is("ASC") || t[to - 1].is("DESC") ? to - 1 : to);
            });
        } else if (t[i].is("SELECT")) {
            const int first = i + 1 < n && (t[i + 1].is("DISTINCT") || t[i + 1].is("ALL"))
                                  ? i + 2
                                  : i + 1;
            eachItem(first, [&](int from, int to) {
                int as = -1;
                for (int k = from, depth = 0; k < to; ++k) {
                    if (t[k].isOp("("))
                        ++depth;
                    else if (t[k].isOp(")"))
                        --depth;
                    else if (depth == 0 && t[k].is("AS"))
                        as = k;
                }
                if (as > from && needsSortRule(t, from, as))
                    mark(as);
            });
        }
    }
    // Open parentheses: whether their items are compared with each other (NULLIF's arguments).
    std::vector<char> compared;
    TokenOutput o(t);
    for (int i = 0; i < n; ++i) {
        o.at(i);
        const SqlToken &tk = t[i];
        if (!sortRule.empty() && sortRule[size_t(i)])
            o << rule;
        // A list of values takes the left side's rule alone (the engine looks the left side up
        // in the list): the rule goes before IN when the left side is no column.
        const bool in = (tk.is("IN") && !(i > 0 && t[i - 1].is("NOT")))
                        || (tk.is("NOT") && i + 1 < n && t[i + 1].is("IN"));
        if (in) {
            const int list = tk.is("NOT") ? i + 2 : i + 1;
            const bool values = list + 1 < n && t[list].isOp("(") && !t[list + 1].is("SELECT");
            if (values && !columnEndsAt(t, i - 1) && !(i >= 2 && t[i - 2].is("COLLATE")))
                o << rule;
        }
        if (tk.isOp("(")) {
            compared.push_back(i > 0 && t[i - 1].is("NULLIF") ? 1 : 0);
        } else if (tk.isOp(")")) {
            if (!compared.empty())
                compared.pop_back();
        }
        if (tk.kind != SqlToken::String && tk.kind != SqlToken::Param) {
            o.keep();
            continue;
        }
        const SqlToken *prev = i > 0 ? &t[i - 1] : nullptr;
        const SqlToken *next = i + 1 < n ? &t[i + 1] : nullptr;
        bool apply = false;
        // An explicit collation on either side holds as it is.
        if (next && next->is("COLLATE")) {
            o.keep();
            continue;
        }
        if (prev && isComparison(*prev))
            apply = !columnEndsAt(t, i - 2);
        else if (next && isComparison(*next))
            apply = !columnStartsAt(t, i + 2) && !(i + 3 < n && t[i + 3].is("COLLATE"));
        if (!apply && next
            && (next->is("BETWEEN")
                || (next->is("NOT") && i + 2 < n && t[i + 2].is("BETWEEN"))))
            apply = true;
        if (!apply && prev && (prev->is("BETWEEN") || prev->is("CASE")))
            apply = !(prev->is("BETWEEN") && columnEndsAt(t, i - 2));
        if (!apply && prev && prev->is("AND") && i >= 3 && t[i - 3].is("BETWEEN"))
            apply = !columnEndsAt(t, i - 4);
        if (!apply && prev && prev->is("WHEN") && next && next->is("THEN"))
            apply = true;
        if (!apply && prev && (prev->isOp("(") || prev->isOp(",")) && !compared.empty()
            && compared.back())
            apply = true;
        if (apply)
            o << tk << rule;
        else
            o.keep();
    }
    if (!sortRule.empty() && sortRule[size_t(n)])
        o << rule;
    return o.take();
}

} // namespace crv::sql::tsql
