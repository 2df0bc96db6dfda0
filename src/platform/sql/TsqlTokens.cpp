// Tokens and nesting: the tokenizer, the text a token list gives back, and the levels of
// parentheses, CASE ... END and BEGIN ... END that every later pass steps over.
#include "platform/sql/TsqlRewriter.h"

#include <QHash>

#include <algorithm>

namespace crv::sql {

namespace tsql {

namespace {

// Gives the SQLite spelling of one token; join() calls it for each token it keeps. The N of a
// national string is lost here, because a String token's text holds the quotes but not the prefix.
QString render(const SqlToken &t)
{
    switch (t.kind) {
    case SqlToken::QuotedIdent:
        // "x" stays as it is; [x] holding no quote or bracket only changes its brackets.
        if (t.text.at(0) == QLatin1Char('"'))
            return t.text;
        // The first ] after the opening bracket has to be the last character, which rules out a
        // doubled one. [Order Date] passes and becomes "Order Date"; in [a]]b] the first ] is at
        // index 2 and not 5, so the name is unescaped by name() and quoted afresh.
        if (!t.text.contains(QLatin1Char('"'))
            && t.text.indexOf(QLatin1Char(']'), 1) == t.text.size() - 1) {
            // The edit works on a copy, since the token belongs to the caller's list.
            QString q = t.text;
            q[0] = QLatin1Char('"');
            q[q.size() - 1] = QLatin1Char('"');
            return q;
        }
        return quoteName(t.name());
    case SqlToken::Param:
        // The number is written out so that a repeated :name binds the same value each time: both
        // places of an ordinal 2 become ?2.
        return QLatin1Char('?') + QString::number(t.ordinal);
    case SqlToken::Number:
        // A T-SQL binary literal turns into an SQLite blob literal: 0x1F gives X'1F'. The
        // tokenizer has already refused an odd number of digits, which a blob literal cannot hold.
        if (t.text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            return QStringLiteral("X'") + t.text.mid(2) + QLatin1Char('\'');
        return t.text;
    default:
        return t.text;
    }
}

// Tells a BEGIN that pairs with an END from the transaction and TRY/CATCH forms. Were BEGIN TRAN
// taken for a block, the level scans would look for an END that belongs to something else.
// Rewriter::statement tests the same five words on its own, so the two lists have to change
// together.
bool isBlockBegin(const SqlTokens &t, int i)
{
    if (!t[i].is("BEGIN"))
        return false;
    // A BEGIN that is the last token has nothing after it to look at and counts as a block;
    // Rewriter::statement then refuses it for lacking its END.
    if (i + 1 < t.size()) {
        const SqlToken &n = t[i + 1];
        if (n.is("TRAN") || n.is("TRANSACTION") || n.is("DISTRIBUTED") || n.is("TRY")
            || n.is("CATCH"))
            return false;
    }
    return true;
}

// Deeper statements are refused: the translator follows nesting by recursion, and the engine's
// own parser gives up far earlier on parentheses.
constexpr int kMaxNesting = TsqlTranslator::MaxNesting;

} // namespace

[[noreturn]] void refuse(const QString &what)
{
    // The exception is caught in translateText, which turns it into the error text, and in
    // ifStatement around the upsert attempt. Code that calls refuse() elsewhere has to run under
    // one of these.
    throw Refused{what};
}

// The index open must point at a "(": the count starts there from zero. For ( a ( b ) c ) with
// open 0, the count goes 1, 2, 1, 0 and the result is 6. Running off the end refuses the
// statement, so a returned index is always valid.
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

// For each token that opens a level (parenthesis, CASE, BEGIN of a block), the index of the
// token that closes it; -1 for any other token, and for an opener never closed. Found in one
// pass, so that every later scan of a level steps over the levels inside it at once.
std::vector<int> matchLevels(const SqlTokens &t)
{
    // The result has one entry per token and its indexes hold for this list alone; a copied slice
    // of the tokens needs levels of its own.
    std::vector<int> match(size_t(t.size()), -1);
    // Stack of openers still waiting for their closers, innermost at the back.
    std::vector<int> open;
    for (int i = 0; i < t.size(); ++i) {
        const SqlToken &tk = t[i];
        if (tk.isOp("(") || tk.is("CASE") || isBlockBegin(t, i)) {
            open.push_back(i);
        } else if (tk.isOp(")")) {
            // Close the innermost parenthesis; CASE or BEGIN left open inside it stay unclosed.
            while (!open.empty() && !t[open.back()].isOp("("))
                open.pop_back();
            // A ")" with no parenthesis open is ignored, leaving the stack empty.
            if (!open.empty()) {
                match[size_t(open.back())] = i;
                open.pop_back();
            }
        } else if (tk.is("END")) {
            // An END closes the innermost CASE or BEGIN, but not across an open parenthesis: in
            // CASE ( END the END is ignored and the CASE stays open.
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
        // The result lies beyond i as long as i < to, since a closer comes after its opener, so
        // the loops built on this function end. A closer at or past `to` belongs outside the span
        // and stops the scan there.
        return close < 0 || close >= to ? to : close + 1;
    }
    return i + 1;
}

// One pass over the statement: parentheses, CASE ... END, BEGIN ... END, and IFs that hold
// further IFs (each IF before the next ";" of its block nests the ones after it).
void checkNesting(const SqlTokens &t)
{
    // The counters stand in for a stack of levels, so the check itself does not recurse and can
    // take a statement of any depth.
    int parens = 0, cases = 0, ifs = 0;
    std::vector<int> blockIfs{0}; // IFs open in each BEGIN ... END block, outermost first
    for (int i = 0; i < t.size(); ++i) {
        const SqlToken &tk = t[i];
        if (tk.isOp("(")) {
            ++parens;
        } else if (tk.isOp(")")) {
            // A stray ")" must not push the count below zero, or it would hide one level of real
            // nesting later on.
            parens = std::max(0, parens - 1);
        } else if (tk.kind != SqlToken::Ident && !tk.isOp(";")) {
            continue;
        } else if (tk.is("CASE")) {
            ++cases;
        } else if (tk.is("END")) {
            // CASE is an expression inside a statement, so an END goes to an open CASE first and
            // to a block only when no CASE is left.
            if (cases > 0) {
                --cases;
            } else if (blockIfs.size() > 1) {
                // Leaving a block also ends the IFs begun in it, while those of the enclosing
                // block remain open.
                ifs -= blockIfs.back();
                blockIfs.pop_back();
            }
        } else if (isBlockBegin(t, i)) {
            blockIfs.push_back(0);
        } else if (parens == 0 && cases == 0 && tk.is("IF")) {
            // Counted twice on purpose: per block, so that ";" or END knows how many to take back,
            // and in ifs, so that the depth needs no summing over the blocks.
            ++blockIfs.back();
            ++ifs;
        } else if (parens == 0 && cases == 0 && tk.isOp(";")) {
            // A ";" ends the statement and with it the IFs of this block, so a long row of IF
            // statements split by ";" does not add up.
            ifs -= blockIfs.back();
            blockIfs.back() = 0;
        }
        // The outermost entry of blockIfs stands for the batch and is no level, hence the minus
        // one. Inside IF a IF b BEGIN SELECT ((1 the sum is 2 parentheses + 0 + 2 - 1 + 2 = 5.
        const int depth = parens + cases + int(blockIfs.size()) - 1 + ifs;
        // Exactly kMaxNesting levels still pass.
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
    // Comments have to be left out of the list beforehand, as translateText does; a NUL kept in a
    // Comment token would be refused too.
    for (const SqlToken &tk : t) {
        if (!tk.text.contains(QChar(0)))
            continue;
        if (tk.kind == SqlToken::String)
            refuse(QStringLiteral("NUL character inside a string literal (pass such a value as "
                                  "a parameter)"));
        refuse(QStringLiteral("NUL character in the statement text"));
    }
}

// Blanks and comments are only needed to give a text back as it was; translating drops them.
bool tokenizeText(const QString &text, SqlTokens &tokens, QString *error, int *paramCount,
                  bool blanks)
{
    // On failure the list keeps the tokens read so far and paramCount is not written, so a caller
    // should go by the returned value.
    tokens.clear();
    // A guess at the number of tokens, higher when blanks are kept; a wrong guess costs memory or
    // a regrowth, not correctness.
    tokens.reserve(blanks ? text.size() / 3 : text.size() / 6);
    // Lower-cased :name to its number. "?" and new names draw from the same counter: a = :x AND b
    // = ? AND c = :X gets 1, 2, 1 and a count of 2.
    QHash<QString, int> named;
    int next = 0;
    const int n = int(text.size());
    int i = 0;
    auto fail = [&](const QString &what) {
        if (error)
            *error = what;
        return false;
    };
    // Blanks and comments may be dropped here, so tokens.last() is the token just pushed only for
    // the other kinds. The string and parameter branches rely on that.
    auto push = [&](SqlToken::Kind kind, int from, int to) {
        if (!blanks && (kind == SqlToken::Space || kind == SqlToken::Comment))
            return;
        SqlToken &t = tokens.emplace_back();
        t.kind = kind;
        t.text = text.mid(from, to - from);
    };
    // The quote that closes a literal or quoted name whose text goes on from j (a doubled
    // quote stands for one); -1 when it is never closed.
    auto closingQuote = [&](QChar quote, int j) {
        while (j < n) {
            if (text.at(j) == quote) {
                if (j + 1 < n && text.at(j + 1) == quote) {
                    // Step over both halves of a doubled quote, otherwise the second would be
                    // taken for the closing one: 'it''s' is one literal.
                    j += 2;
                    continue;
                }
                return j;
            }
            ++j;
        }
        return -1;
    };
    auto identChar = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#')
               || c == QLatin1Char('@') || c == QLatin1Char('$');
    };
    // The order of the branches matters: comments are tested before operators, and N'...' before
    // identifiers, else N would become a name followed by a plain string. Every branch moves i
    // forward.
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
            // The line break stays outside the comment and is read as a blank in the next round.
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
            // The text starts at the quote and the prefix survives only as the flag, so later
            // passes see one form of string.
            const bool national = c != QLatin1Char('\'');
            const int from = national ? i + 1 : i;
            const int j = closingQuote(QLatin1Char('\''), from + 1);
            if (j < 0)
                return fail(QStringLiteral("unterminated string literal"));
            push(SqlToken::String, from, j + 1);
            tokens.last().national = national;
            i = j + 1;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            const int j = closingQuote(close, i + 1);
            if (j < 0)
                return fail(QStringLiteral("unterminated quoted name"));
            push(SqlToken::QuotedIdent, i, j + 1);
            i = j + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && c1.isDigit())) {
            int j = i;
            if (c == QLatin1Char('0') && (c1 == QLatin1Char('x') || c1 == QLatin1Char('X'))) {
                j = i + 2;
                while (j < n && isxdigit(text.at(j).toLatin1()) && text.at(j).unicode() < 128)
                    ++j;
                // The 0x prefix is two characters long, so the parity of the whole is that of the
                // digits: 0xABC has length 5 and is refused.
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
                    // The exponent is taken only when a digit follows the e and its optional sign.
                    // Thus 1e+5 is one number, while 1e gives the number 1 and the identifier e.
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
            // Folding the case makes :Id and :ID one parameter with one number.
            const QString key = text.mid(i + 1, j - i - 1).toLower();
            if (!named.contains(key))
                named.insert(key, ++next);
            tokens.last().ordinal = named.value(key);
            i = j;
        } else {
            const char16_t a = c.unicode(), b = c1.unicode();
            // Other pairs stay two tokens; += is read as + and then =. At the end of the text c1
            // is a null character and matches none of these.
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

} // namespace tsql

// Keyword test without regard to case. Quoted names do not match, so [END] or "select" is read as
// a name and cannot open or close a level.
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
        // The end of the word is tested before anything else is done with w, so a text longer than
        // the word stops here and word is not read past its terminator.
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
    // All characters of the text matched; the word must end here too. IN against INSERT gets this
    // far, finds S at index 2 and gives false.
    return word[n] == 0;
}

// Drops the outer brackets or quotes and undoes doubled closers: [a]]b] gives a]b. An opening
// bracket inside is not doubled in T-SQL and stays as it is.
QString SqlToken::name() const
{
    if (kind != QuotedIdent || text.size() < 2)
        return text;
    const QChar close = text.at(0) == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
    QString inner = text.mid(1, text.size() - 2);
    inner.replace(QString(2, close), QString(close));
    return inner;
}

// Does not look at the kind; call it for String tokens, whose text begins and ends with a quote.
// 'it''s' gives it's.
QString SqlToken::stringValue() const
{
    QString inner = text.mid(1, text.size() - 2);
    inner.replace(QLatin1String("''"), QLatin1String("'"));
    return inner;
}

bool TsqlTranslator::tokenize(const QString &text, SqlTokens &tokens, QString *error,
                              int *paramCount)
{
    // Blanks and comments are kept, which positionalPlaceholders needs to give the text back.
    return tsql::tokenizeText(text, tokens, error, paramCount, true);
}

// Blanks are set afresh from neighbouring tokens. The space between other tokens is more than
// looks: 5 - -1 must not become 5 --1, where a comment would begin.
QString TsqlTranslator::join(const SqlTokens &tokens)
{
    QString out;
    qsizetype size = 0;
    for (const SqlToken &t : tokens)
        size += t.text.size() + 1;
    out.reserve(size + 16);
    // Points into the caller's list, which is not changed during the loop.
    const SqlToken *prev = nullptr;
    for (const SqlToken &t : tokens) {
        if (t.kind == SqlToken::Space || t.kind == SqlToken::Comment)
            continue;
        if (prev) {
            // A "(" directly after an identifier is written as a call, COUNT(*), except after the
            // keywords listed, as in x IN (1, 2). Punctuation takes no blank before it.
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
        out += tsql::render(t);
        prev = &t;
    }
    return out;
}

// The list in order is appended to and not cleared first. For ":a, ?, :a" the text becomes "?, ?,
// ?" and order gets 0, 1, 0, so a repeated name sends its value twice. An empty text also returns
// an empty string; a failure shows in error.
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
            // The token's text lacks the prefix, so it is put back; n'...' comes out as N'...'.
            out += QLatin1Char('N') + t.text;
        } else {
            out += t.text;
        }
    }
    return out;
}

} // namespace crv::sql
