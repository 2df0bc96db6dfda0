#pragma once

// The translator's own parts, shared by its units (not for callers: they use TsqlTranslator.h).
// docs/embedded-engine.md maps the passes: which runs when, and on what.

#include "platform/sql/TsqlTranslator.h"

#include <QString>

#include <vector>

namespace crv::sql::tsql {

/// Thrown by any pass that meets a construct the embedded engine cannot run; the translation
/// then fails with the construct named.
struct Refused
{
    QString what;
};

[[noreturn]] void refuse(const QString &what);

// ---- Tokens and nesting (TsqlTokens.cpp)

/// As TsqlTranslator::tokenize; blanks false leaves out blanks and comments.
bool tokenizeText(const QString &text, SqlTokens &tokens, QString *error, int *paramCount,
                  bool blanks);

inline QString quoteName(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

inline QString quoteLiteral(const QString &value)
{
    QString q = value;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

/// A token of text written as it is (a rewrite's own SQL).
inline SqlToken raw(const QString &text)
{
    SqlToken t;
    t.kind = SqlToken::Raw;
    t.text = text;
    return t;
}

inline SqlToken opToken(const QString &text)
{
    SqlToken t;
    t.kind = SqlToken::Op;
    t.text = text;
    return t;
}

inline QString upper(const SqlToken &t)
{
    return t.text.toUpper();
}

/// The ")" that closes the "(" at open; refuses when there is none.
int matchParen(const SqlTokens &t, int open);

// A part of a token list: [from, to).
struct Span
{
    int from = 0;
    int to = 0;
};

/// For each token that opens a level (parenthesis, CASE, BEGIN of a block), the index of the
/// token that closes it; -1 for any other token, and for an opener never closed.
std::vector<int> matchLevels(const SqlTokens &t);
/// Where a scan of one level goes after token i: past the levels it opens (to `to` when the
/// level is never closed inside the span).
int nextAtLevel(const SqlTokens &t, const std::vector<int> &match, int i, int to);
/// Refuses a statement nested deeper than TsqlTranslator::MaxNesting.
void checkNesting(const SqlTokens &t);
/// Refuses a NUL character, which would cut the statement short for the engine.
void refuseNul(const SqlTokens &t);

// ---- Statement split (TsqlTranslator.cpp)

/// Splits a list at top-level commas.
QList<SqlTokens> splitCommas(const SqlTokens &t);
/// Name of a table reference ([dbo].[x], dbo.x, x); refuses database-qualified names.
QString tableName(const SqlTokens &t);
SqlStep sqlStep(const QString &sql);

// ---- Clauses (TsqlClauses.cpp)

/// A table hint word: the loose ones (NOLOCK, ...) always, the strict ones (INDEX, ...) only
/// withKeyword (after WITH).
bool isHint(const SqlToken &t, bool withKeyword);

// ---- Tables and types (TsqlTables.cpp)

struct MappedType
{
    QString type;
    bool text = false;
    bool integer = false;
};

/// The engine's storage type of a T-SQL type; refuses a type it has none for.
MappedType mapType(const QString &typeName);

// ---- Collation (TsqlCollation.cpp)

/// The text rule of every comparison the server would make by its default collation.
const QString &defaultCollation();
/// The engine's rule of a server collation, by the parts of its name.
QString mapCollation(const QString &name);

// ---- The passes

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

/// Rewrites the statements of one text. Its passes live by family: statements in
/// TsqlTranslator.cpp, MERGE and the upsert in TsqlUpsert.cpp, CREATE TABLE and INDEX in
/// TsqlTables.cpp, the clause passes in TsqlClauses.cpp, tokenMap in TsqlFunctions.cpp,
/// textRules in TsqlCollation.cpp.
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

} // namespace crv::sql::tsql
