#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace crv::sql {

/// One lexical token of T-SQL text. Literals, quoted names and comments are single tokens, so
/// no rewrite ever reaches inside them.
struct SqlToken
{
    enum Kind { Space, Comment, String, Ident, QuotedIdent, Number, Param, Op, Raw };
    Kind kind = Op;
    QString text;          ///< source text (String: with quotes, without the N prefix)
    bool national = false; ///< N'...'
    int ordinal = 0;       ///< Param: 1-based number of the bound value

    bool is(const char *word) const;
    bool isOp(const char *op) const
    {
        // Operators are one or two characters long.
        return kind == Op && text.size() <= 2 && text.at(0) == QLatin1Char(op[0])
               && (text.size() == 1 ? op[1] == 0 : op[1] != 0 && text.at(1) == QLatin1Char(op[1])
                                                       && op[2] == 0);
    }
    bool isName() const { return kind == Ident || kind == QuotedIdent; }
    /// Name without brackets or quotes (Ident, QuotedIdent).
    QString name() const;
    /// Value of a string literal with doubled quotes undone.
    QString stringValue() const;
};
using SqlTokens = QList<SqlToken>;

/// One step of a translated batch: an SQLite statement, or a condition (a SELECT giving 0/1)
/// that chooses between two lists of steps.
struct SqlStep
{
    QString sql;
    bool isCondition = false;
    QList<SqlStep> thenSteps;
    QList<SqlStep> elseSteps;
    /// A condition that tests for a row by key and then updates it or inserts it, writing the
    /// same values either way, may also run as this one statement (INSERT ... ON CONFLICT (key)
    /// DO UPDATE). It serves only where the table has a unique index on exactly those key
    /// columns and the values bound to each pair in sameParams agree; the steps serve otherwise.
    QString upsertSql;
    QList<std::pair<int, int>> sameParams; ///< 1-based parameter numbers bound alike
};

/// Result of translating one T-SQL text.
struct SqlTranslation
{
    QList<SqlStep> steps;
    QString error;    ///< names the construct that cannot run; empty on success
    int paramCount = 0;
    bool empty = false; ///< the text held no statement at all (only blanks or comments)
    bool ok() const { return error.isEmpty(); }
};

/// Token-based T-SQL to SQLite translator. Parameters ("?" and ":name") are numbered in order
/// of first appearance (a repeated ":name" reuses its number) and emitted as "?N", so a value
/// list binds the same way in every step.
class TsqlTranslator
{
public:
    /// Deepest nesting translated (parentheses, CASE, BEGIN ... END and IF levels together);
    /// a deeper statement is refused with an error that names this limit.
    static constexpr int MaxNesting = 256;

    /// Translates a batch (statements separated by ";" tokens, never inside literals); recent
    /// results are kept and handed out again for the same text.
    static SqlTranslation translate(const QString &tsql);
    /// Translates without the cache of recent translations.
    static SqlTranslation translateText(const QString &tsql);
    /// Splits text into tokens; false with error set on an unterminated literal or comment.
    static bool tokenize(const QString &text, SqlTokens &tokens, QString *error,
                         int *paramCount = nullptr);
    /// Joins significant tokens back into SQL text.
    static QString join(const SqlTokens &tokens);
    /// Rewrites ":name" and "?" placeholders for a driver that only knows "?": returns the
    /// text and, per "?", the 0-based index into the caller's value list.
    static QString positionalPlaceholders(const QString &tsql, QList<int> *order,
                                          QString *error);
};

} // namespace crv::sql
