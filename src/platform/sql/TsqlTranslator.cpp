#include "platform/sql/TsqlTranslator.h"

#include "platform/sql/EmbeddedCollation.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <functional>

namespace crv::sql {

bool SqlToken::is(const char *word) const
{
    if (kind != Ident)
        return false;
    // Plain ASCII on both sides is the rule: compare without the Unicode case folding.
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = p[i].unicode();
        if (c >= 0x80)
            return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
        char w = word[i];
        if (w == 0)
            return false;
        if (c >= 'a' && c <= 'z')
            c = char16_t(c - 32);
        if (w >= 'a' && w <= 'z')
            w = char(w - 32);
        if (c != char16_t(uchar(w)))
            return false;
    }
    return word[n] == 0;
}

QString SqlToken::name() const
{
    if (kind != QuotedIdent || text.size() < 2)
        return text;
    const QChar close = text.at(0) == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
    QString inner = text.mid(1, text.size() - 2);
    inner.replace(QString(2, close), QString(close));
    return inner;
}

QString SqlToken::stringValue() const
{
    QString inner = text.mid(1, text.size() - 2);
    inner.replace(QLatin1String("''"), QLatin1String("'"));
    return inner;
}

namespace {

struct Refused
{
    QString what;
};

bool tokenizeText(const QString &text, SqlTokens &tokens, QString *error, int *paramCount,
                  bool blanks);

[[noreturn]] void refuse(const QString &what)
{
    throw Refused{what};
}

QString quoteName(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString quoteLiteral(const QString &value)
{
    QString q = value;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

SqlToken raw(const QString &text)
{
    SqlToken t;
    t.kind = SqlToken::Raw;
    t.text = text;
    return t;
}

SqlToken opToken(const QString &text)
{
    SqlToken t;
    t.kind = SqlToken::Op;
    t.text = text;
    return t;
}

QString upper(const SqlToken &t)
{
    return t.text.toUpper();
}

int matchParen(const SqlTokens &t, int open)
{
    int depth = 0;
    for (int i = open; i < t.size(); ++i) {
        if (t[i].isOp("("))
            ++depth;
        else if (t[i].isOp(")") && --depth == 0)
            return i;
    }
    refuse(QStringLiteral("unbalanced parentheses"));
}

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

// Words after which a name is no alias (clause keywords).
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

bool isBlockBegin(const SqlTokens &t, int i)
{
    if (!t[i].is("BEGIN"))
        return false;
    if (i + 1 < t.size()) {
        const SqlToken &n = t[i + 1];
        if (n.is("TRAN") || n.is("TRANSACTION") || n.is("DISTRIBUTED") || n.is("TRY")
            || n.is("CATCH"))
            return false;
    }
    return true;
}

// A part of a token list: [from, to).
struct Span
{
    int from = 0;
    int to = 0;
};

// For each token that opens a level (parenthesis, CASE, BEGIN of a block), the index of the
// token that closes it; -1 for any other token, and for an opener never closed. Found in one
// pass, so that every later scan of a level steps over the levels inside it at once.
std::vector<int> matchLevels(const SqlTokens &t)
{
    std::vector<int> match(size_t(t.size()), -1);
    std::vector<int> open;
    for (int i = 0; i < t.size(); ++i) {
        const SqlToken &tk = t[i];
        if (tk.isOp("(") || tk.is("CASE") || isBlockBegin(t, i)) {
            open.push_back(i);
        } else if (tk.isOp(")")) {
            // Close the innermost parenthesis; CASE or BEGIN left open inside it stay unclosed.
            while (!open.empty() && !t[open.back()].isOp("("))
                open.pop_back();
            if (!open.empty()) {
                match[size_t(open.back())] = i;
                open.pop_back();
            }
        } else if (tk.is("END")) {
            if (!open.empty() && !t[open.back()].isOp("(")) {
                match[size_t(open.back())] = i;
                open.pop_back();
            }
        }
    }
    return match;
}

// Where a scan of one level goes after token i: past the levels it opens (to `to` when the
// level is never closed inside the span).
int nextAtLevel(const SqlTokens &t, const std::vector<int> &match, int i, int to)
{
    const SqlToken &tk = t[i];
    if (tk.isOp("(") || tk.is("CASE") || isBlockBegin(t, i)) {
        const int close = match[size_t(i)];
        return close < 0 || close >= to ? to : close + 1;
    }
    return i + 1;
}

// Splits t[from, to) at ";" outside parentheses, CASE ... END and BEGIN ... END. Parts are
// given as spans of t, so nested blocks are never copied level by level.
QList<Span> splitStatements(const SqlTokens &t, const std::vector<int> &match, int from, int to)
{
    QList<Span> out;
    int start = from;
    for (int i = from; i < to; i = nextAtLevel(t, match, i, to)) {
        if (t[i].isOp(";")) {
            if (i > start)
                out << Span{start, i};
            start = i + 1;
        }
    }
    if (to > start)
        out << Span{start, to};
    return out;
}

// Splits a list at top-level commas.
QList<SqlTokens> splitCommas(const SqlTokens &t)
{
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
    if (parts.size() == 2 && parts[0].compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.size() != 1)
        refuse(QStringLiteral("database-qualified name %1").arg(TsqlTranslator::join(t)));
    return parts[0];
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

struct MappedType
{
    QString type;
    bool text = false;
    bool integer = false;
};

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
    if (dates.contains(t))
        return {QStringLiteral("TEXT"), false, false};
    if (blobs.contains(t))
        return {QStringLiteral("BLOB"), false, false};
    refuse(QStringLiteral("data type %1").arg(typeName));
}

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

// Declared length of a text type that has one (nvarchar(20), char(1), sysname), else 0.
int declaredLength(const QString &typeName, const SqlTokens &def, int typeAt)
{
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
    return 0;
}

// Output of a pass that mostly hands its input on unchanged: the copy is only made at the
// first change, so a statement with nothing to rewrite costs no copy at all.
class TokenOutput
{
public:
    explicit TokenOutput(const SqlTokens &in) : m_in(in) {}
    /// The input token now being looked at.
    void at(int i) { m_at = i; }
    /// Hands the current input token on.
    void keep()
    {
        if (m_copying)
            m_out << m_in[m_at];
    }
    /// Drops the current input token (and any the caller skips after it).
    void drop() { start(); }
    TokenOutput &operator<<(const SqlToken &t)
    {
        start();
        m_out << t;
        return *this;
    }
    TokenOutput &operator+=(const SqlTokens &t)
    {
        start();
        m_out += t;
        return *this;
    }
    /// Last token handed on so far, or null.
    const SqlToken *last() const
    {
        if (m_copying)
            return m_out.isEmpty() ? nullptr : &m_out.last();
        return m_at > 0 ? &m_in[m_at - 1] : nullptr;
    }
    SqlTokens take() const { return m_copying ? m_out : m_in; }

private:
    void start()
    {
        if (m_copying)
            return;
        m_copying = true;
        m_out.reserve(m_in.size() + 8);
        m_out.append(m_in.mid(0, m_at));
    }
    const SqlTokens &m_in;
    SqlTokens m_out;
    int m_at = 0;
    bool m_copying = false;
};

// Words tokenMap rewrites or refuses; a name that is none of them passes unchanged.
bool mayMapName(const SqlToken &t)
{
    static const char *const words[] = {
        "CURRENT_TIMESTAMP", "COLLATE", "PIVOT", "UNPIVOT", "APPLY", "FOR", "OFFSET", "ISNULL",
        "SCOPE_IDENTITY", "GETDATE", "SYSDATETIME", "GETUTCDATE", "LEFT", "RIGHT", "DATEADD",
        "DATEDIFF", "DATEPART", "DATENAME", "CAST", "CONVERT", "TRY_CAST", "TRY_CONVERT",
        "FORMAT", "STUFF", "PATINDEX", "OPENQUERY", "OPENROWSET", "STRING_AGG"};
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

class Rewriter
{
public:
    /// The rewriter of the statements in all (the whole text's tokens).
    explicit Rewriter(const SqlTokens &all) : m_match(matchLevels(all)) {}
    QList<SqlStep> statement(const SqlTokens &all, int from, int to);
    const std::vector<int> &levels() const { return m_match; }
    SqlTokens expr(const SqlTokens &t, bool ddlDefault = false);

private:
    QList<SqlStep> ifStatement(const SqlTokens &all, int from, int to);
    void fuseUpsert(const SqlTokens &cond, const SqlTokens &then, const SqlTokens &otherwise,
                    SqlStep &step);
    QList<SqlStep> simpleStatement(const SqlTokens &t);
    QList<SqlStep> merge(const SqlTokens &t);
    QString createTable(const SqlTokens &t);
    QString createIndex(const SqlTokens &t);
    QString column(const SqlTokens &def, QString *identityColumn, const QString &table);
    QString defaultValue(const SqlTokens &t);
    SqlTokens structural(const SqlTokens &t);
    void topToLimit(SqlTokens &t);
    void statementForms(SqlTokens &t);
    void checkSelectLists(const SqlTokens &t);
    SqlTokens tokenMap(const SqlTokens &t, bool ddlDefault);
    SqlTokens textRules(const SqlTokens &t);
    QString text(const SqlTokens &t) { return TsqlTranslator::join(expr(t)); }

    std::vector<int> m_match;
};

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
        const bool block = !(from + 1 < to
                             && (all[from + 1].is("TRAN") || all[from + 1].is("TRANSACTION")
                                 || all[from + 1].is("DISTRIBUTED") || all[from + 1].is("TRY")
                                 || all[from + 1].is("CATCH")));
        if (!block)
            refuse(QStringLiteral("BEGIN %1 (transactions belong to the connection)")
                       .arg(upper(all[from + 1])));
        if (to - from < 2 || !all[to - 1].is("END"))
            refuse(QStringLiteral("BEGIN without END"));
        QList<SqlStep> steps;
        for (const Span &s : splitStatements(all, m_match, from + 1, to - 1))
            steps += statement(all, s.from, s.to);
        return steps;
    }
    return simpleStatement(all.mid(from, to - from));
}

QList<SqlStep> Rewriter::simpleStatement(const SqlTokens &t)
{
    const SqlToken &f = t[0];
    if (f.is("MERGE"))
        return merge(t);
    if (f.is("CREATE") && t.size() > 1) {
        if (t[1].is("TABLE"))
            return {sqlStep(createTable(t))};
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
        reset.isCondition = true;
        reset.sql = QStringLiteral("SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE "
                                   "name = 'sqlite_sequence')");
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
            if (add > 2 && add + 1 < t.size() && !t[add + 1].is("CONSTRAINT")
                && !t[add + 1].is("PRIMARY") && !t[add + 1].is("UNIQUE")) {
                const QString name = tableName(t.mid(2, add - 2));
                SqlTokens def = t.mid(add + 1);
                if (def[0].is("COLUMN"))
                    def.removeFirst();
                if (!splitCommas(def).size() || splitCommas(def).size() > 1)
                    refuse(QStringLiteral("ALTER TABLE ... ADD of several columns"));
                QString identity;
                const QString col = column(def, &identity, name);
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
    step.sql = QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END").arg(text(cond));
    step.thenSteps = statement(all, k, elseAt < 0 ? to : elseAt);
    if (elseAt >= 0) {
        if (elseAt + 1 >= to)
            refuse(QStringLiteral("ELSE without a statement"));
        step.elseSteps = statement(all, elseAt + 1, to);
        if (step.thenSteps.size() == 1 && step.elseSteps.size() == 1
            && !step.thenSteps.first().isCondition && !step.elseSteps.first().isCondition) {
            try {
                fuseUpsert(cond, all.mid(k, elseAt - k), all.mid(elseAt + 1, to - elseAt - 1),
                           step);
            } catch (const Refused &) {
                // Whatever the upsert form cannot hold, the two paths run as written.
                step.upsertSql.clear();
                step.sameParams.clear();
            }
        }
    }
    return {step};
}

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

// "c = v AND c = v ..." from i to the end, each c a column named once and each v a plain value.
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
    bool sourceIsValues = false;
    QString sourceTable;
    if (i < t.size() && t[i].isOp("(")) {
        const int close = matchParen(t, i);
        sourceBody = t.mid(i + 1, close - i - 1);
        if (sourceBody.isEmpty())
            refuse(QStringLiteral("MERGE source"));
        sourceIsValues = sourceBody[0].is("VALUES");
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
    else if (sourceIsValues)
        cte = QStringLiteral("WITH %1%2 AS (%3) ")
                  .arg(src,
                       sourceColumns.isEmpty() ? QString()
                                               : QLatin1Char('(') + sourceColumns.join(", ")
                                                     + QLatin1Char(')'),
                       text(sourceBody));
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

QString Rewriter::defaultValue(const SqlTokens &t)
{
    const QString v = TsqlTranslator::join(expr(t, true));
    const bool plain = (t.size() == 1 && (t[0].kind == SqlToken::String
                                          || t[0].kind == SqlToken::Number || t[0].is("NULL")))
                       || (t.size() == 2 && (t[0].isOp("-") || t[0].isOp("+"))
                           && t[1].kind == SqlToken::Number)
                       || (!t.isEmpty() && t[0].isOp("(") && matchParen(t, 0) == t.size() - 1);
    return plain ? v : QLatin1Char('(') + v + QLatin1Char(')');
}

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
                if (args.simplified().remove(QLatin1Char(' ')) != QLatin1String("1,1"))
                    refuse(QStringLiteral("IDENTITY seed or increment other than (1, 1)"));
                k = close;
            }
        } else if (tk.is("PRIMARY")) {
            flushOther();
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
        out += type.type;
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
        out += QStringLiteral(" CONSTRAINT %1 CHECK (length(rtrim(%2, ' ')) <= %3)")
                   .arg(quoteName(message), quoteName(name))
                   .arg(length);
    }
    return out;
}

QString Rewriter::createTable(const SqlTokens &t)
{
    int open = 2;
    while (open < t.size() && !t[open].isOp("("))
        ++open;
    if (open >= t.size())
        refuse(QStringLiteral("CREATE TABLE without columns"));
    const QString name = tableName(t.mid(2, open - 2));
    const int close = matchParen(t, open);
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
            if (c[k].is("ON") && k + 1 < c.size() && !c[0].is("FOREIGN")) {
                ++k;
                continue;
            }
            kept << c[k];
        }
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
            kept.removeAt(1);
        }
        columns << text(kept);
    }
    const bool temp = name.startsWith(QLatin1Char('#'));
    return QStringLiteral("CREATE %1TABLE %2 (%3)")
        .arg(temp ? QStringLiteral("TEMP ") : QString(), quoteName(name), columns.join(", "));
}

QString Rewriter::createIndex(const SqlTokens &t)
{
    bool unique = false;
    int i = 1;
    for (; i < t.size() && !t[i].is("INDEX"); ++i)
        if (t[i].is("UNIQUE"))
            unique = true;
    ++i;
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
            int e = k + 1;
            while (e < t.size() && !t[e].is("WITH") && !t[e].is("ON"))
                ++e;
            where = QStringLiteral(" WHERE ") + text(t.mid(k + 1, e - k - 1));
            k = e - 1;
        } else {
            refuse(QStringLiteral("CREATE INDEX option %1").arg(t[k].text));
        }
    }
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoteName(index), quoteName(table),
             text(t.mid(open + 1, close - open - 1)), where);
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

// The text before and after the value of a CAST to a T-SQL type (the value itself is mapped in
// place, so nested CASTs cost one pass over the text, not one per level).
void castParts(const SqlTokens &type, QString *prefix, QString *suffix)
{
    if (type.isEmpty() || !type[0].isName())
        refuse(QStringLiteral("CAST without a type"));
    const QString name = type[0].name().toLower();
    QStringList args;
    if (type.size() > 1 && type[1].isOp("(")) {
        const int close = matchParen(type, 1);
        for (const SqlTokens &a : splitCommas(type.mid(2, close - 2)))
            args << TsqlTranslator::join(a);
    }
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

SqlTokens Rewriter::tokenMap(const SqlTokens &t, bool ddlDefault)
{
    static const QString localNow =
        QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')");
    TokenOutput o(t);
    const int n = int(t.size());
    // Closing parentheses, found once when a call needs them.
    std::vector<int> levels;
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
        o.at(i);
        const SqlToken &tk = t[i];
        if (!castEnds.isEmpty()) {
            const auto end = castEnds.constFind(i);
            if (end != castEnds.cend()) {
                o << raw(end->first);
                i = end->second;
                castEnds.erase(end);
                continue;
            }
        }
        const bool call = i + 1 < n && t[i + 1].isOp("(");
        if (tk.kind == SqlToken::Ident) {
            if (!mayMapName(tk)) {
                o.keep();
                continue;
            }
            const QString u = upper(tk);
            if (u.startsWith(QLatin1String("@@"))) {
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
                SqlToken q = tk;
                q.kind = SqlToken::QuotedIdent;
                q.text = quoteName(tk.text);
                o << q;
                continue;
            }
            if (u == QLatin1String("CURRENT_TIMESTAMP")) {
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
                    o << raw(QStringLiteral("crv_") + u.toLower());
                    continue;
                }
                if ((u == QLatin1String("DATEADD") || u == QLatin1String("DATEDIFF")
                     || u == QLatin1String("DATEPART") || u == QLatin1String("DATENAME"))
                    && i + 2 < n && t[i + 2].kind == SqlToken::Ident) {
                    o << tk << t[i + 1] << raw(quoteLiteral(t[i + 2].text.toLower()));
                    i += 2;
                    continue;
                }
                if (u == QLatin1String("CAST")) {
                    int as = -1;
                    for (int k = i + 2; k < close; k = nextAtLevel(t, levels, k, close))
                        if (t[k].is("AS"))
                            as = k;
                    if (as < 0)
                        refuse(QStringLiteral("CAST without AS"));
                    QString prefix, suffix;
                    castParts(t.mid(as + 1, close - as - 1), &prefix, &suffix);
                    o << raw(prefix);
                    castEnds.insert(as, {suffix, close});
                    i = i + 1; // the value follows, mapped as any other tokens
                    continue;
                }
                if (u == QLatin1String("CONVERT")) {
                    QList<int> commas;
                    for (int k = i + 2; k < close; k = nextAtLevel(t, levels, k, close))
                        if (t[k].isOp(","))
                            commas << k;
                    if (commas.size() != 1)
                        refuse(QStringLiteral("CONVERT with a style"));
                    QString prefix, suffix;
                    castParts(t.mid(i + 2, commas[0] - i - 2), &prefix, &suffix);
                    o << raw(prefix);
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
        o.keep();
    }
    return o.take();
}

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

QString render(const SqlToken &t)
{
    switch (t.kind) {
    case SqlToken::QuotedIdent:
        // "x" stays as it is; [x] holding no quote or bracket only changes its brackets.
        if (t.text.at(0) == QLatin1Char('"'))
            return t.text;
        if (!t.text.contains(QLatin1Char('"'))
            && t.text.indexOf(QLatin1Char(']'), 1) == t.text.size() - 1) {
            QString q = t.text;
            q[0] = QLatin1Char('"');
            q[q.size() - 1] = QLatin1Char('"');
            return q;
        }
        return quoteName(t.name());
    case SqlToken::Param:
        return QLatin1Char('?') + QString::number(t.ordinal);
    case SqlToken::Number:
        if (t.text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            return QStringLiteral("X'") + t.text.mid(2) + QLatin1Char('\'');
        return t.text;
    default:
        return t.text;
    }
}

} // namespace

bool TsqlTranslator::tokenize(const QString &text, SqlTokens &tokens, QString *error,
                              int *paramCount)
{
    return tokenizeText(text, tokens, error, paramCount, true);
}

namespace {

// Blanks and comments are only needed to give a text back as it was; translating drops them.
bool tokenizeText(const QString &text, SqlTokens &tokens, QString *error, int *paramCount,
                  bool blanks)
{
    tokens.clear();
    tokens.reserve(blanks ? text.size() / 3 : text.size() / 6);
    QHash<QString, int> named;
    int next = 0;
    const int n = int(text.size());
    int i = 0;
    auto fail = [&](const QString &what) {
        if (error)
            *error = what;
        return false;
    };
    auto push = [&](SqlToken::Kind kind, int from, int to) {
        if (!blanks && (kind == SqlToken::Space || kind == SqlToken::Comment))
            return;
        SqlToken &t = tokens.emplace_back();
        t.kind = kind;
        t.text = text.mid(from, to - from);
    };
    auto identChar = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#')
               || c == QLatin1Char('@') || c == QLatin1Char('$');
    };
    while (i < n) {
        const QChar c = text.at(i);
        const QChar c1 = i + 1 < n ? text.at(i + 1) : QChar();
        if (c.isSpace()) {
            int j = i;
            while (j < n && text.at(j).isSpace())
                ++j;
            push(SqlToken::Space, i, j);
            i = j;
        } else if (c == QLatin1Char('-') && c1 == QLatin1Char('-')) {
            int j = int(text.indexOf(QLatin1Char('\n'), i));
            if (j < 0)
                j = n;
            push(SqlToken::Comment, i, j);
            i = j;
        } else if (c == QLatin1Char('/') && c1 == QLatin1Char('*')) {
            int depth = 1, j = i + 2;
            while (j < n && depth > 0) {
                if (text.at(j) == QLatin1Char('/') && j + 1 < n && text.at(j + 1) == QLatin1Char('*')) {
                    ++depth;
                    j += 2;
                } else if (text.at(j) == QLatin1Char('*') && j + 1 < n
                           && text.at(j + 1) == QLatin1Char('/')) {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            if (depth > 0)
                return fail(QStringLiteral("unterminated comment"));
            push(SqlToken::Comment, i, j);
            i = j;
        } else if (c == QLatin1Char('\'')
                   || ((c == QLatin1Char('N') || c == QLatin1Char('n')) && c1 == QLatin1Char('\''))) {
            const bool national = c != QLatin1Char('\'');
            const int from = national ? i + 1 : i;
            int j = from + 1;
            bool closed = false;
            while (j < n) {
                if (text.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && text.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                ++j;
            }
            if (!closed)
                return fail(QStringLiteral("unterminated string literal"));
            push(SqlToken::String, from, j + 1);
            tokens.last().national = national;
            i = j + 1;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (text.at(j) == close) {
                    if (j + 1 < n && text.at(j + 1) == close) {
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                ++j;
            }
            if (!closed)
                return fail(QStringLiteral("unterminated quoted name"));
            push(SqlToken::QuotedIdent, i, j + 1);
            i = j + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && c1.isDigit())) {
            int j = i;
            if (c == QLatin1Char('0') && (c1 == QLatin1Char('x') || c1 == QLatin1Char('X'))) {
                j = i + 2;
                while (j < n && isxdigit(text.at(j).toLatin1()) && text.at(j).unicode() < 128)
                    ++j;
                if ((j - i) % 2 != 0)
                    return fail(QStringLiteral("binary literal with an odd number of digits"));
            } else {
                while (j < n && text.at(j).isDigit())
                    ++j;
                if (j < n && text.at(j) == QLatin1Char('.')) {
                    ++j;
                    while (j < n && text.at(j).isDigit())
                        ++j;
                }
                if (j < n && (text.at(j) == QLatin1Char('e') || text.at(j) == QLatin1Char('E'))) {
                    int k = j + 1;
                    if (k < n && (text.at(k) == QLatin1Char('+') || text.at(k) == QLatin1Char('-')))
                        ++k;
                    if (k < n && text.at(k).isDigit()) {
                        j = k;
                        while (j < n && text.at(j).isDigit())
                            ++j;
                    }
                }
            }
            push(SqlToken::Number, i, j);
            i = j;
        } else if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('#')
                   || c == QLatin1Char('@')) {
            int j = i + 1;
            while (j < n && identChar(text.at(j)))
                ++j;
            push(SqlToken::Ident, i, j);
            i = j;
        } else if (c == QLatin1Char('?')) {
            push(SqlToken::Param, i, i + 1);
            tokens.last().ordinal = ++next;
            ++i;
        } else if (c == QLatin1Char(':') && (c1.isLetter() || c1 == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (text.at(j).isLetterOrNumber() || text.at(j) == QLatin1Char('_')))
                ++j;
            push(SqlToken::Param, i, j);
            const QString key = text.mid(i + 1, j - i - 1).toLower();
            if (!named.contains(key))
                named.insert(key, ++next);
            tokens.last().ordinal = named.value(key);
            i = j;
        } else {
            const char16_t a = c.unicode(), b = c1.unicode();
            const bool two = (a == u'<' && (b == u'>' || b == u'=' ))
                             || (a == u'!' && (b == u'=' || b == u'<' || b == u'>'))
                             || (a == u'>' && b == u'=') || (a == u'|' && b == u'|');
            if (two) {
                push(SqlToken::Op, i, i + 2);
                i += 2;
            } else {
                push(SqlToken::Op, i, i + 1);
                ++i;
            }
        }
    }
    if (paramCount)
        *paramCount = next;
    return true;
}

} // namespace

QString TsqlTranslator::join(const SqlTokens &tokens)
{
    QString out;
    qsizetype size = 0;
    for (const SqlToken &t : tokens)
        size += t.text.size() + 1;
    out.reserve(size + 16);
    const SqlToken *prev = nullptr;
    for (const SqlToken &t : tokens) {
        if (t.kind == SqlToken::Space || t.kind == SqlToken::Comment)
            continue;
        if (prev) {
            const bool tight = t.isOp(",") || t.isOp(")") || t.isOp(".") || t.isOp(";")
                               || prev->isOp("(") || prev->isOp(".")
                               || (prev->kind == SqlToken::Raw
                                   && prev->text.endsWith(QLatin1Char('(')))
                               || (t.isOp("(") && prev->kind == SqlToken::Ident
                                   && !prev->is("IN") && !prev->is("AS")
                                   && !prev->is("VALUES") && !prev->is("EXISTS")
                                   && !prev->is("AND") && !prev->is("OR")
                                   && !prev->is("NOT") && !prev->is("ON")
                                   && !prev->is("WHEN") && !prev->is("THEN")
                                   && !prev->is("ELSE") && !prev->is("WHERE")
                                   && !prev->is("SELECT") && !prev->is("FROM")
                                   && !prev->is("JOIN"));
            if (!tight)
                out += QLatin1Char(' ');
        }
        out += render(t);
        prev = &t;
    }
    return out;
}

namespace {

// The same texts come back again and again (a screen's queries, one sync batch sent to every
// company database), and a translation depends on nothing but the text: keep the recent ones.
struct TranslationCache
{
    static constexpr qsizetype maxEntries = 4096;
    static constexpr qsizetype maxChars = 4 * 1024 * 1024;
    static constexpr qsizetype maxTextChars = 64 * 1024;
    QMutex mutex;
    QHash<QString, SqlTranslation> entries;
    qsizetype chars = 0;
};

TranslationCache &translationCache()
{
    static TranslationCache cache;
    return cache;
}

} // namespace

SqlTranslation TsqlTranslator::translate(const QString &tsql)
{
    const bool cacheable = tsql.size() <= TranslationCache::maxTextChars;
    TranslationCache &cache = translationCache();
    if (cacheable) {
        QMutexLocker lock(&cache.mutex);
        const auto hit = cache.entries.constFind(tsql);
        if (hit != cache.entries.cend())
            return hit.value();
    }
    const SqlTranslation result = translateText(tsql);
    if (cacheable) {
        QMutexLocker lock(&cache.mutex);
        // Simple and bounded: when full, start over rather than track ages.
        if (cache.entries.size() >= TranslationCache::maxEntries
            || cache.chars + tsql.size() > TranslationCache::maxChars) {
            cache.entries.clear();
            cache.chars = 0;
        }
        if (!cache.entries.contains(tsql)) {
            cache.entries.insert(tsql, result);
            cache.chars += tsql.size();
        }
    }
    return result;
}

namespace {

// Deeper statements are refused: the translator follows nesting by recursion, and the engine's
// own parser gives up far earlier on parentheses.
constexpr int kMaxNesting = TsqlTranslator::MaxNesting;

// One pass over the statement: parentheses, CASE ... END, BEGIN ... END, and IFs that hold
// further IFs (each IF before the next ";" of its block nests the ones after it).
void checkNesting(const SqlTokens &t)
{
    int parens = 0, cases = 0, ifs = 0;
    std::vector<int> blockIfs{0}; // IFs open in each BEGIN ... END block, outermost first
    for (int i = 0; i < t.size(); ++i) {
        const SqlToken &tk = t[i];
        if (tk.isOp("(")) {
            ++parens;
        } else if (tk.isOp(")")) {
            parens = std::max(0, parens - 1);
        } else if (tk.kind != SqlToken::Ident && !tk.isOp(";")) {
            continue;
        } else if (tk.is("CASE")) {
            ++cases;
        } else if (tk.is("END")) {
            if (cases > 0) {
                --cases;
            } else if (blockIfs.size() > 1) {
                ifs -= blockIfs.back();
                blockIfs.pop_back();
            }
        } else if (isBlockBegin(t, i)) {
            blockIfs.push_back(0);
        } else if (parens == 0 && cases == 0 && tk.is("IF")) {
            ++blockIfs.back();
            ++ifs;
        } else if (parens == 0 && cases == 0 && tk.isOp(";")) {
            ifs -= blockIfs.back();
            blockIfs.back() = 0;
        }
        const int depth = parens + cases + int(blockIfs.size()) - 1 + ifs;
        if (depth > kMaxNesting)
            refuse(QStringLiteral("nesting deeper than %1 levels (parentheses, CASE, BEGIN ... "
                                  "END and IF count)")
                       .arg(kMaxNesting));
    }
}

// The engine reads statement text up to a NUL character, so one would cut the statement short
// (one in a comment goes with the comment).
void refuseNul(const SqlTokens &t)
{
    for (const SqlToken &tk : t) {
        if (!tk.text.contains(QChar(0)))
            continue;
        if (tk.kind == SqlToken::String)
            refuse(QStringLiteral("NUL character inside a string literal (pass such a value as "
                                  "a parameter)"));
        refuse(QStringLiteral("NUL character in the statement text"));
    }
}

} // namespace

SqlTranslation TsqlTranslator::translateText(const QString &tsql)
{
    SqlTranslation result;
    SqlTokens significant;
    if (!tokenizeText(tsql, significant, &result.error, &result.paramCount, false))
        return result;
    result.empty = significant.isEmpty();
    try {
        if (tsql.contains(QChar(0)))
            refuseNul(significant);
        checkNesting(significant);
        Rewriter rewriter(significant);
        for (const Span &s : splitStatements(significant, rewriter.levels(), 0,
                                             int(significant.size())))
            result.steps += rewriter.statement(significant, s.from, s.to);
    } catch (const Refused &r) {
        result.steps.clear();
        result.error = QStringLiteral("T-SQL construct not supported by the embedded engine: %1")
                           .arg(r.what);
    }
    return result;
}

QString TsqlTranslator::positionalPlaceholders(const QString &tsql, QList<int> *order,
                                               QString *error)
{
    SqlTokens all;
    if (!tokenize(tsql, all, error))
        return QString();
    QString out;
    for (const SqlToken &t : std::as_const(all)) {
        if (t.kind == SqlToken::Param) {
            out += QLatin1Char('?');
            if (order)
                *order << t.ordinal - 1;
        } else if (t.kind == SqlToken::String && t.national) {
            out += QLatin1Char('N') + t.text;
        } else {
            out += t.text;
        }
    }
    return out;
}

} // namespace crv::sql
