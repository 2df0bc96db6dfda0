// Functions and operators (tokenMap): CAST and CONVERT, the date and identity functions,
// variables and temporary tables, "+" on texts, and the constructs refused by name.
#include "platform/sql/TsqlRewriter.h"

#include <QHash>

namespace crv::sql::tsql {

namespace {

// Words tokenMap rewrites or refuses; a name that is none of them passes unchanged.
bool mayMapName(const SqlToken &t)
{
    // tokenMap asks this list first and hands on a name it does not hold, so a word that gets a
    // branch there must be added here too, or the branch is never reached.
    static const char *const words[] = {
        "CURRENT_TIMESTAMP", "COLLATE", "PIVOT", "UNPIVOT", "APPLY", "FOR", "OFFSET", "ISNULL",
        "SCOPE_IDENTITY", "GETDATE", "SYSDATETIME", "GETUTCDATE", "LEFT", "RIGHT", "DATEADD",
        "DATEDIFF", "DATEPART", "DATENAME", "CAST", "CONVERT", "TRY_CAST", "TRY_CONVERT",
        "FORMAT", "STUFF", "PATINDEX", "OPENQUERY", "OPENROWSET", "STRING_AGG"};
    // The text must not be empty. Variables and temporary tables have free names, so their first
    // character alone sends them on to tokenMap.
    const QChar first = t.text.at(0);
    if (first == QLatin1Char('@') || first == QLatin1Char('#'))
        return true;
    for (QChar c : t.text)
        if (c.unicode() >= 0x80)
            return true; // upper-casing beyond ASCII may still give one of the words
    for (const char *w : words)
        if (t.is(w))
            return true;
    return false;
}

// The text before and after the value of a CAST to a T-SQL type (the value itself is mapped in
// place, so nested CASTs cost one pass over the text, not one per level).
void castParts(const SqlTokens &type, QString *prefix, QString *suffix)
{
    // Around a value x, decimal(10, 2) gives ROUND(CAST(x AS REAL), 2) and varchar(5) gives
    // substr(CAST(x AS TEXT), 1, 5). The prefix leaves parentheses open that only the suffix
    // closes, so the caller must write both.
    if (type.isEmpty() || !type[0].isName())
        refuse(QStringLiteral("CAST without a type"));
    const QString name = type[0].name().toLower();
    // Arguments by position: decimal(10, 2) gives "10" and "2". A decimal without a scale has no
    // second one and is rounded to 0 places.
    QStringList args;
    if (type.size() > 1 && type[1].isOp("(")) {
        const int close = matchParen(type, 1);
        for (const SqlTokens &a : splitCommas(type.mid(2, close - 2)))
            args << TsqlTranslator::join(a);
    }
    // Mapped before the branches, so a type without a storage type is refused whichever branch
    // would follow. Dates come back with text false, so datetime reaches the last branch and is
    // not cut to a length.
    const MappedType m = mapType(name);
    if (name == QLatin1String("decimal") || name == QLatin1String("numeric")
        || name == QLatin1String("dec")) {
        *prefix = QStringLiteral("ROUND(CAST(");
        *suffix = QStringLiteral("AS REAL), %1)").arg(args.value(1, QStringLiteral("0")));
    } else if (name == QLatin1String("money") || name == QLatin1String("smallmoney")) {
        *prefix = QStringLiteral("ROUND(CAST(");
        *suffix = QStringLiteral("AS REAL), 4)");
    } else if (m.text && name != QLatin1String("text") && name != QLatin1String("ntext")
               && name != QLatin1String("xml") && name != QLatin1String("uniqueidentifier")) {
        const QString len = args.isEmpty() ? QStringLiteral("30") : args[0];
        const bool max = len.compare(QLatin1String("max"), Qt::CaseInsensitive) == 0;
        *prefix = max ? QStringLiteral("CAST(") : QStringLiteral("substr(CAST(");
        *suffix = max ? QStringLiteral("AS TEXT)") : QStringLiteral("AS TEXT), 1, %1)").arg(len);
    } else if (name == QLatin1String("date")) {
        *prefix = QStringLiteral("substr(CAST(");
        *suffix = QStringLiteral("AS TEXT), 1, 10)");
    } else {
        *prefix = QStringLiteral("CAST(");
        *suffix = QStringLiteral("AS %1)").arg(m.type);
    }
}

} // namespace

// One pass from left to right: each token is kept, replaced or refused. A renamed function changes
// only its name token; its arguments are then met as ordinary tokens, so calls nested in them are
// mapped without recursion.
SqlTokens Rewriter::tokenMap(const SqlTokens &t, bool ddlDefault)
{
    // Built only from SQLite's own functions, for a default stored in the table's definition.
    // Elsewhere the text GETDATE() is written, which SQLite does not have built in, so the
    // connection has to provide it.
    static const QString localNow =
        QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')");
    TokenOutput o(t);
    const int n = int(t.size());
    // Closing parentheses, found once when a call needs them.
    std::vector<int> levels;
    // The indexes are those of t, not of the whole text that m_match describes. The CAST and
    // CONVERT scans pass levels to nextAtLevel directly and rely on this having filled it first.
    auto closeOf = [&](int open) {
        if (levels.empty())
            levels = matchLevels(t);
        const int close = levels[size_t(open)];
        if (close < 0)
            refuse(QStringLiteral("unbalanced parentheses"));
        return close;
    };
    // The end of a CAST or CONVERT whose value is being mapped: text to put there, and the
    // last token it stands for.
    QHash<int, std::pair<QString, int>> castEnds;
    for (int i = 0; i < n; ++i) {
        // Must come before any output: the first change copies the input up to this index, and
        // keep() hands on the token at it.
        o.at(i);
        const SqlToken &tk = t[i];
        // Looked up before the token itself is examined, so the AS of a CAST or the ")" of a
        // CONVERT is replaced by the suffix and not written as well. The jump lands on the closing
        // parenthesis, and the loop steps past it.
        if (!castEnds.isEmpty()) {
            const auto end = castEnds.constFind(i);
            if (end != castEnds.cend()) {
                o << raw(end->first);
                i = end->second;
                castEnds.erase(end);
                continue;
            }
        }
        // The parenthesis tells a function from a keyword or column of the same name: LEFT JOIN
        // and a column called format are kept.
        const bool call = i + 1 < n && t[i + 1].isOp("(");
        if (tk.kind == SqlToken::Ident) {
            if (!mayMapName(tk)) {
                o.keep();
                continue;
            }
            const QString u = upper(tk);
            // Tested before the single "@", which would match these names too and refuse them as
            // variables.
            if (u.startsWith(QLatin1String("@@"))) {
                // last_insert_rowid() is 0 until the connection has inserted a row; NULLIF turns
                // that into NULL.
                if (u == QLatin1String("@@IDENTITY"))
                    o << raw(QStringLiteral("NULLIF(last_insert_rowid(), 0)"));
                else if (u == QLatin1String("@@SPID"))
                    o << raw(QStringLiteral("0"));
                else if (u == QLatin1String("@@ROWCOUNT"))
                    o << raw(QStringLiteral("changes()"));
                else if (u == QLatin1String("@@VERSION"))
                    o << raw(QStringLiteral("('SQLite ' || sqlite_version())"));
                else
                    refuse(u);
                continue;
            }
            if (u.startsWith(QLatin1Char('@')))
                refuse(QStringLiteral("T-SQL variable %1").arg(tk.text));
            if (u.startsWith(QLatin1Char('#'))) {
                // SQLite takes no "#" in a bare name, so #t becomes "#t" in double quotes, the
                // same form createTable gives the table.
                SqlToken q = tk;
                q.kind = SqlToken::QuotedIdent;
                q.text = quoteName(tk.text);
                o << q;
                continue;
            }
            if (u == QLatin1String("CURRENT_TIMESTAMP")) {
                // SQLite's own CURRENT_TIMESTAMP is in UTC and has no fraction of a second, so the
                // word cannot be passed on.
                o << raw(ddlDefault ? localNow : QStringLiteral("GETDATE()"));
                continue;
            }
            if (u == QLatin1String("COLLATE") && i + 1 < n) {
                o << tk << raw(mapCollation(t[i + 1].name()));
                ++i;
                continue;
            }
            if (u == QLatin1String("PIVOT") || u == QLatin1String("UNPIVOT"))
                refuse(u);
            if (u == QLatin1String("APPLY"))
                refuse(QStringLiteral("CROSS/OUTER APPLY"));
            if (u == QLatin1String("FOR") && i + 1 < n
                && (t[i + 1].is("XML") || t[i + 1].is("JSON") || t[i + 1].is("BROWSE")))
                refuse(QStringLiteral("FOR %1").arg(upper(t[i + 1])));
            if (u == QLatin1String("OFFSET") && i + 2 < n
                && (t[i + 2].is("ROWS") || t[i + 2].is("ROW")))
                refuse(QStringLiteral("OFFSET ... FETCH"));
            if (call) {
                const int close = closeOf(i + 1);
                if (u == QLatin1String("ISNULL")) {
                    o << raw(QStringLiteral("IFNULL"));
                    continue;
                }
                if (u == QLatin1String("SCOPE_IDENTITY")) {
                    // A new batch starts with no identity, as on the server.
                    o << raw(QStringLiteral("NULLIF(last_insert_rowid(), 0)"));
                    i = close;
                    continue;
                }
                if (u == QLatin1String("GETDATE") || u == QLatin1String("SYSDATETIME")) {
                    o << raw(ddlDefault ? localNow : QStringLiteral("GETDATE()"));
                    i = close;
                    continue;
                }
                if (u == QLatin1String("GETUTCDATE") && ddlDefault) {
                    o << raw(QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now')"));
                    i = close;
                    continue;
                }
                if (u == QLatin1String("LEFT") || u == QLatin1String("RIGHT")) {
                    // LEFT and RIGHT are join keywords to SQLite, so the calls go to crv_left and
                    // crv_right, which the connection has to provide.
                    o << raw(QStringLiteral("crv_") + u.toLower());
                    continue;
                }
                if ((u == QLatin1String("DATEADD") || u == QLatin1String("DATEDIFF")
                     || u == QLatin1String("DATEPART") || u == QLatin1String("DATENAME"))
                    && i + 2 < n && t[i + 2].kind == SqlToken::Ident) {
                    // DATEADD(day, 1, d) becomes DATEADD('day', 1, d). A bare day would be read as
                    // a column name.
                    o << tk << t[i + 1] << raw(quoteLiteral(t[i + 2].text.toLower()));
                    i += 2;
                    continue;
                }
                if (u == QLatin1String("CAST")) {
                    int as = -1;
                    // Nested levels are stepped over, so in CAST(CAST(a AS int) AS varchar(5))
                    // only the outer AS is found here; the inner one is found when the loop
                    // reaches its own CAST.
                    for (int k = i + 2; k < close; k = nextAtLevel(t, levels, k, close))
                        if (t[k].is("AS"))
                            as = k;
                    if (as < 0)
                        refuse(QStringLiteral("CAST without AS"));
                    QString prefix, suffix;
                    castParts(t.mid(as + 1, close - as - 1), &prefix, &suffix);
                    o << raw(prefix);
                    // In CAST ( a AS int ), numbered from 0, AS is 3 and the parenthesis 5: the
                    // loop keeps a, writes "AS INTEGER)" at 3 and goes on at 6.
                    castEnds.insert(as, {suffix, close});
                    i = i + 1; // the value follows, mapped as any other tokens
                    continue;
                }
                if (u == QLatin1String("CONVERT")) {
                    QList<int> commas;
                    // Only commas of the call's own level count, so the one in decimal(10, 2) is
                    // not taken for the end of the type.
                    for (int k = i + 2; k < close; k = nextAtLevel(t, levels, k, close))
                        if (t[k].isOp(","))
                            commas << k;
                    if (commas.size() != 1)
                        refuse(QStringLiteral("CONVERT with a style"));
                    QString prefix, suffix;
                    castParts(t.mid(i + 2, commas[0] - i - 2), &prefix, &suffix);
                    o << raw(prefix);
                    // The type comes before the value here, so nothing stands between the value
                    // and the ")", and the suffix replaces that one token.
                    castEnds.insert(close, {suffix, close});
                    i = commas[0];
                    continue;
                }
                if (u == QLatin1String("TRY_CAST") || u == QLatin1String("TRY_CONVERT")
                    || u == QLatin1String("FORMAT") || u == QLatin1String("STUFF")
                    || u == QLatin1String("PATINDEX") || u == QLatin1String("OPENQUERY")
                    || u == QLatin1String("OPENROWSET") || u == QLatin1String("STRING_AGG"))
                    refuse(QStringLiteral("function %1").arg(u));
            }
        } else if (tk.isOp("+")) {
            // The left side is read from the output, so it is judged by what it was rewritten to.
            // Two literals can be joined for certain; with one, the other side may be a number,
            // which the server would add, so it is refused.
            const SqlToken *prev = o.last();
            const bool prevString = prev && prev->kind == SqlToken::String;
            const bool nextString = i + 1 < n && t[i + 1].kind == SqlToken::String;
            if (prevString && nextString) {
                o << opToken(QStringLiteral("||"));
                continue;
            }
            if (prevString || nextString)
                refuse(QStringLiteral("string concatenation with '+' (use CONCAT)"));
        } else if (tk.isOp("!<")) {
            o << opToken(QStringLiteral(">="));
            continue;
        } else if (tk.isOp("!>")) {
            o << opToken(QStringLiteral("<="));
            continue;
        }
        // Reached by whatever no branch replaced, including listed words used in another sense,
        // such as FOR without XML, JSON or BROWSE.
        o.keep();
    }
    return o.take();
}

} // namespace crv::sql::tsql
