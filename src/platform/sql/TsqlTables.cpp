// Tables and types: CREATE TABLE (columns, identity, defaults, collations, length checks),
// CREATE INDEX, and the engine's type of every T-SQL type.
#include "platform/sql/TsqlRewriter.h"

#include <QSet>

namespace crv::sql::tsql {

namespace {

// Declared length of a text type that has one (nvarchar(20), char(1), sysname), else 0.
int declaredLength(const QString &typeName, const SqlTokens &def, int typeAt)
{
    // A result of 0 means no limit, and column() then writes no length check.
    const QString t = typeName.toLower();
    if (t == QLatin1String("sysname"))
        return 128;
    if (t != QLatin1String("char") && t != QLatin1String("nchar") && t != QLatin1String("varchar")
        && t != QLatin1String("nvarchar"))
        return 0;
    const int open = typeAt + 1;
    if (open + 2 < def.size() && def[open].isOp("(") && def[open + 1].kind == SqlToken::Number
        && def[open + 2].isOp(")"))
        return def[open + 1].text.toInt();
    // char and nchar without a length hold one character.
    if (open >= def.size() || !def[open].isOp("("))
        return t.endsWith(QLatin1String("char")) && !t.contains(QLatin1String("var")) ? 1 : 0;
    // Reached when the parentheses hold something other than one number, as in varchar(max), which
    // has no limit to check.
    return 0;
}

} // namespace

// The flags steer the callers: text brings the default collation in column() and the cut to a
// length in a CAST, and integer is what IDENTITY requires. A type belongs in one set only, as the
// first match wins.
MappedType mapType(const QString &typeName)
{
    const QString t = typeName.toLower();
    static const QSet<QString> ints = {"int", "integer", "bigint", "smallint", "tinyint", "bit"};
    static const QSet<QString> reals = {"float", "real", "money", "smallmoney", "decimal",
                                        "numeric", "dec"};
    static const QSet<QString> texts = {"char", "nchar", "varchar", "nvarchar", "text",
                                        "ntext", "sysname", "uniqueidentifier", "xml"};
    static const QSet<QString> dates = {"datetime", "datetime2", "smalldatetime", "date",
                                        "time", "datetimeoffset"};
    static const QSet<QString> blobs = {"image", "varbinary", "binary", "timestamp",
                                        "rowversion"};
    if (ints.contains(t))
        return {QStringLiteral("INTEGER"), false, true};
    if (reals.contains(t))
        return {QStringLiteral("REAL"), false, false};
    if (texts.contains(t))
        return {QStringLiteral("TEXT"), true, false};
    // Stored as text but not flagged as such, so a date column gets no default collation and a
    // CAST to datetime is not cut.
    if (dates.contains(t))
        return {QStringLiteral("TEXT"), false, false};
    if (blobs.contains(t))
        return {QStringLiteral("BLOB"), false, false};
    refuse(QStringLiteral("data type %1").arg(typeName));
}

// SQLite takes a bare literal or a signed number after DEFAULT, but any other expression must
// stand in parentheses: getdate() becomes a strftime call and is wrapped.
QString Rewriter::defaultValue(const SqlTokens &t)
{
    const QString v = TsqlTranslator::join(expr(t, true));
    // Judged on the input tokens, not the mapped text. The last test wants the first "(" to close
    // at the very end: in (1)+(2) it closes at token 2 of 0 to 6, so the whole is wrapped once
    // more.
    const bool plain = (t.size() == 1 && (t[0].kind == SqlToken::String
                                          || t[0].kind == SqlToken::Number || t[0].is("NULL")))
                       || (t.size() == 2 && (t[0].isOp("-") || t[0].isOp("+"))
                           && t[1].kind == SqlToken::Number)
                       || (!t.isEmpty() && t[0].isOp("(") && matchParen(t, 0) == t.size() - 1);
    return plain ? v : QLatin1Char('(') + v + QLatin1Char(')');
}

// Reads the name, the type and then the options in any order, and writes them in a fixed order:
// type and key, collation, the other constraints, length check. For an identity column it also
// sets identityColumn, which createTable needs for the table's key.
QString Rewriter::column(const SqlTokens &def, QString *identityColumn, const QString &table)
{
    if (def.size() < 2 || !def[0].isName() || !def[1].isName())
        refuse(QStringLiteral("column definition %1").arg(TsqlTranslator::join(def)));
    const QString name = def[0].name();
    const QString typeName = def[1].name();
    int j = 2;
    if (j < def.size() && def[j].isOp("("))
        j = matchParen(def, j) + 1;
    const MappedType type = mapType(typeName);
    bool identity = false, primary = false;
    QString collation;
    QStringList constraints;
    SqlTokens other;
    // Options without a branch of their own, such as NOT NULL or CHECK (...), gather in other and
    // are mapped together. The branches that start a new constraint flush first, so NOT NULL
    // DEFAULT 0 keeps its order and the two do not run into each other.
    auto flushOther = [&] {
        if (!other.isEmpty())
            constraints << text(other);
        other.clear();
    };
    for (int k = j; k < def.size(); ++k) {
        const SqlToken &tk = def[k];
        if (tk.is("IDENTITY")) {
            identity = true;
            if (k + 1 < def.size() && def[k + 1].isOp("(")) {
                const int close = matchParen(def, k + 1);
                const QString args = TsqlTranslator::join(def.mid(k + 2, close - k - 2));
                // Blanks are removed before comparing, so (1, 1) and (1,1) both pass.
                // AUTOINCREMENT has no setting for another seed or step.
                if (args.simplified().remove(QLatin1Char(' ')) != QLatin1String("1,1"))
                    refuse(QStringLiteral("IDENTITY seed or increment other than (1, 1)"));
                k = close;
            }
        } else if (tk.is("PRIMARY")) {
            flushOther();
            // Only noted here, because an identity column already carries PRIMARY KEY in its type
            // text and a second one would be an error.
            primary = true;
            if (k + 1 < def.size() && def[k + 1].is("KEY"))
                ++k;
        } else if (tk.is("CLUSTERED") || tk.is("NONCLUSTERED") || tk.is("ROWGUIDCOL")) {
            continue;
        } else if (tk.is("COLLATE") && k + 1 < def.size()) {
            collation = mapCollation(def[k + 1].name());
            ++k;
        } else if (tk.is("CONSTRAINT") && k + 1 < def.size()) {
            flushOther();
            ++k; // constraint names are not kept
        } else if (tk.is("DEFAULT") && k + 1 < def.size()) {
            flushOther();
            // e ends on the last token of the value. For DEFAULT getdate() NOT NULL it moves to
            // the ")", so NOT NULL is left for the next rounds; for DEFAULT -1 it takes the sign
            // and the number.
            int e = k + 1;
            if (def[e].isOp("(")) {
                e = matchParen(def, e);
            } else if ((def[e].isOp("-") || def[e].isOp("+")) && e + 1 < def.size()) {
                e = e + 1;
            } else if (def[e].isName() && e + 1 < def.size() && def[e + 1].isOp("(")) {
                e = matchParen(def, e + 1);
            }
            constraints << QStringLiteral("DEFAULT ") + defaultValue(def.mid(k + 1, e - k));
            k = e;
        } else if (tk.is("SPARSE") || tk.is("FILESTREAM")) {
            refuse(QStringLiteral("column option %1").arg(upper(tk)));
        } else {
            other << tk;
        }
    }
    flushOther();
    QString out = quoteName(name) + QLatin1Char(' ');
    if (identity) {
        if (!type.integer)
            refuse(QStringLiteral("IDENTITY on a %1 column").arg(typeName));
        // Only this exact form makes an alias of the rowid whose values are never reused.
        out += QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        *identityColumn = name;
    } else {
        // Dates and times with a time of day are texts to the engine; the name tells the
        // reader to give them in the server's one form ("yyyy-MM-dd HH:mm:ss.zzz").
        const QString t = typeName.toLower();
        // DATETIME_TEXT contains TEXT, which gives the column text affinity in SQLite; a plain
        // DATETIME would get numeric affinity. The types date, time and datetimeoffset stay TEXT
        // and lack this mark.
        const bool stamp = t == QLatin1String("datetime") || t == QLatin1String("datetime2")
                           || t == QLatin1String("smalldatetime");
        out += stamp ? QStringLiteral("DATETIME_TEXT") : type.type;
        if (primary)
            out += QStringLiteral(" PRIMARY KEY");
    }
    if (!collation.isEmpty())
        out += QStringLiteral(" COLLATE ") + collation;
    else if (type.text)
        out += QStringLiteral(" COLLATE ") + defaultCollation();
    for (const QString &c : constraints)
        out += QLatin1Char(' ') + c;
    // The server refuses a text longer than its column (blanks past the end are dropped
    // silently there, so they pass here). The constraint's name is the message.
    if (const int length = declaredLength(typeName, def, 1); length > 0 && !identity) {
        const QString message =
            QStringLiteral("String or binary data would be truncated in table '%1', column '%2' "
                           "(%3(%4))")
                .arg(table, name, typeName.toLower())
                .arg(length);
        // For varchar(3), 'ab' followed by blanks counts 2 and passes, while 'abcd' counts 4 and
        // fails. A NULL makes the check NULL, which SQLite lets pass. The message has blanks and
        // quotes in it, so it can only be a name when quoted.
        out += QStringLiteral(" CONSTRAINT %1 CHECK (length(rtrim(%2, ' ')) <= %3)")
                   .arg(quoteName(message), quoteName(name))
                   .arg(length);
    }
    return out;
}

// Expects CREATE TABLE as the first two tokens, with the table's name from there to the first
// parenthesis. Columns are written as they are met, table constraints after them.
QString Rewriter::createTable(const SqlTokens &t)
{
    int open = 2;
    while (open < t.size() && !t[open].isOp("("))
        ++open;
    if (open >= t.size())
        refuse(QStringLiteral("CREATE TABLE without columns"));
    const QString name = tableName(t.mid(2, open - 2));
    const int close = matchParen(t, open);
    // Storage options change no result and are skipped: ON and TEXTIMAGE_ON with the one token
    // after them, WITH with its parentheses. Anything else is refused rather than lost unnoticed.
    for (int k = close + 1; k < t.size(); ++k) {
        if ((t[k].is("ON") || t[k].is("TEXTIMAGE_ON")) && k + 1 < t.size()) {
            ++k;
        } else if (t[k].is("WITH") && k + 1 < t.size() && t[k + 1].isOp("(")) {
            k = matchParen(t, k + 1);
        } else {
            refuse(QStringLiteral("CREATE TABLE option %1").arg(t[k].text));
        }
    }
    QString identity;
    QStringList columns;
    // Held back until all columns are read: SQLite wants table constraints after the columns, and
    // the key below can only be judged once the identity column is known.
    QList<SqlTokens> tableConstraints;
    for (const SqlTokens &def : splitCommas(t.mid(open + 1, close - open - 1))) {
        if (def.isEmpty())
            refuse(QStringLiteral("empty column definition"));
        if (def[0].is("CONSTRAINT") || def[0].is("PRIMARY") || def[0].is("UNIQUE")
            || def[0].is("FOREIGN") || def[0].is("CHECK") || def[0].is("INDEX"))
            tableConstraints << def;
        else
            columns << column(def, &identity, name);
    }
    for (SqlTokens c : tableConstraints) {
        // The constraint's name goes, so that c[0] is the kind of constraint in the tests that
        // follow. The size test makes sure a token is left.
        if (c[0].is("CONSTRAINT") && c.size() > 2)
            c = c.mid(2);
        if (c[0].is("INDEX"))
            refuse(QStringLiteral("inline INDEX in CREATE TABLE"));
        SqlTokens kept;
        for (int k = 0; k < c.size(); ++k) {
            if (c[k].is("CLUSTERED") || c[k].is("NONCLUSTERED"))
                continue;
            if (c[k].is("WITH") && k + 1 < c.size() && c[k + 1].isOp("(")) {
                k = matchParen(c, k + 1);
                continue;
            }
            // After a key, ON names a storage place and is dropped with it. In a foreign key it
            // begins ON DELETE or ON UPDATE, which must stay.
            if (c[k].is("ON") && k + 1 < c.size() && !c[0].is("FOREIGN")) {
                ++k;
                continue;
            }
            kept << c[k];
        }
        // SQLite allows one primary key, and the identity column has it. With identity id, PRIMARY
        // KEY (id) is dropped, while PRIMARY KEY (id, code) becomes UNIQUE (id, code).
        if (kept[0].is("PRIMARY") && !identity.isEmpty()) {
            int p = 0;
            while (p < kept.size() && !kept[p].isOp("("))
                ++p;
            const QList<SqlTokens> cols = p < kept.size()
                                              ? splitCommas(kept.mid(p + 1, matchParen(kept, p) - p - 1))
                                              : QList<SqlTokens>();
            if (cols.size() == 1 && cols[0].size() >= 1
                && cols[0][0].name().compare(identity, Qt::CaseInsensitive) == 0)
                continue; // the identity column already is the key
            // The identity column is the rowid key; another key stays unique.
            kept[0] = raw(QStringLiteral("UNIQUE"));
            // Takes out KEY, which would not parse after UNIQUE.
            kept.removeAt(1);
        }
        columns << text(kept);
    }
    // The "#" stays in the name, so it matches the quoted form tokenMap gives to later uses of the
    // table.
    const bool temp = name.startsWith(QLatin1Char('#'));
    // All values go into one arg() call, which fills the places together. In chained calls a '%1'
    // inside a column's CHECK or default would be taken for a place to fill.
    return QStringLiteral("CREATE %1TABLE %2 (%3)")
        .arg(temp ? QStringLiteral("TEMP ") : QString(), quoteName(name), columns.join(", "));
}

QString Rewriter::createIndex(const SqlTokens &t)
{
    bool unique = false;
    // Scans the words between CREATE and INDEX; CLUSTERED and NONCLUSTERED are passed over there,
    // as they change no result.
    int i = 1;
    for (; i < t.size() && !t[i].is("INDEX"); ++i)
        if (t[i].is("UNIQUE"))
            unique = true;
    ++i;
    // Needs the index name, ON and at least one token more, so the reads that follow stay inside
    // the list.
    if (i + 2 >= t.size() || !t[i].isName() || !t[i + 1].is("ON"))
        refuse(QStringLiteral("CREATE INDEX"));
    const QString index = t[i].name();
    int open = i + 2;
    while (open < t.size() && !t[open].isOp("("))
        ++open;
    if (open >= t.size())
        refuse(QStringLiteral("CREATE INDEX without columns"));
    const QString table = tableName(t.mid(i + 2, open - i - 2));
    const int close = matchParen(t, open);
    QString where;
    for (int k = close + 1; k < t.size(); ++k) {
        if (t[k].is("INCLUDE") && k + 1 < t.size() && t[k + 1].isOp("(")) {
            k = matchParen(t, k + 1); // covering columns change no result
        } else if (t[k].is("WITH") && k + 1 < t.size() && t[k + 1].isOp("(")) {
            k = matchParen(t, k + 1);
        } else if (t[k].is("ON") && k + 1 < t.size()) {
            ++k;
        } else if (t[k].is("WHERE")) {
            // The filter runs to the next WITH or ON, or to the end.
            int e = k + 1;
            while (e < t.size() && !t[e].is("WITH") && !t[e].is("ON"))
                ++e;
            where = QStringLiteral(" WHERE ") + text(t.mid(k + 1, e - k - 1));
            // Steps back one, so the loop's own increment lands on that WITH or ON and handles it
            // as an option.
            k = e - 1;
        } else {
            refuse(QStringLiteral("CREATE INDEX option %1").arg(t[k].text));
        }
    }
    // One arg() call here too, since the filter may hold a literal such as '%1'. The column list
    // goes through the same mapping as any expression.
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoteName(index), quoteName(table),
             text(t.mid(open + 1, close - open - 1)), where);
}

} // namespace crv::sql::tsql
