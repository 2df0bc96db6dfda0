#include "TdsRules.h"

#include "platform/sql/TsqlTranslator.h"

#include <QDateTime>
#include <QRegularExpression>

#include <sqlite3.h>

#include <climits>

using crv::sql::SqlToken;
using crv::sql::SqlTokens;
using crv::sql::TsqlTranslator;

namespace tds {

namespace {

/// The significant tokens of a text (no blanks or comments); empty when it does not tokenize.
SqlTokens significant(const QString &sql)
{
    SqlTokens all, out;
    if (!TsqlTranslator::tokenize(sql, all, nullptr))
        return out;
    for (const SqlToken &t : std::as_const(all))
        if (t.kind != SqlToken::Space && t.kind != SqlToken::Comment)
            out << t;
    return out;
}

/// The index of the ")" that closes the "(" at open; the end when none does.
int closing(const SqlTokens &t, int open)
{
    int depth = 0;
    for (int k = open; k < t.size(); ++k) {
        if (t[k].isOp("("))
            ++depth;
        else if (t[k].isOp(")") && --depth == 0)
            return k;
    }
    return int(t.size());
}

/// The pieces between from and to split at commas of depth 0.
QList<SqlTokens> commaSplit(const SqlTokens &t, int from, int to)
{
    QList<SqlTokens> parts{SqlTokens()};
    int depth = 0;
    for (int k = from; k < to; ++k) {
        if (t[k].isOp("("))
            ++depth;
        else if (t[k].isOp(")"))
            --depth;
        if (depth == 0 && t[k].isOp(","))
            parts << SqlTokens();
        else
            parts.last() << t[k];
    }
    return parts;
}

/// A type with its length or precision: "nvarchar(max)", "decimal(18,2)", "int".
QString typeText(const SqlTokens &t, int at)
{
    QString type = t[at].name().toLower();
    if (at + 1 < t.size() && t[at + 1].isOp("(")) {
        const int close = closing(t, at + 1);
        QStringList args;
        for (int k = at + 2; k < close; ++k)
            if (!t[k].isOp(","))
                args << t[k].text.toLower();
        type += QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return type;
}

/// The table name (possibly schema-qualified) that starts at from; end: the token after it.
QString tableAt(const SqlTokens &t, int from, int *end)
{
    QString name;
    int k = from;
    while (k < t.size() && t[k].isName()) {
        name = t[k].name();
        ++k;
        if (k + 1 < t.size() && t[k].isOp(".") && t[k + 1].isName())
            ++k;
        else
            break;
    }
    *end = k;
    return name.toLower();
}

QString baseType(const QString &type)
{
    const int open = int(type.indexOf(QLatin1Char('(')));
    return open < 0 ? type : type.left(open);
}

enum class Family { Text, Binary, Integer, Float, Decimal, DateTime, NewDate, Other };

Family familyOf(const QString &type)
{
    const QString b = baseType(type);
    if (b.contains(QLatin1String("char")) || b == u"text" || b == u"ntext" || b == u"sysname"
        || b == u"xml" || b == u"uniqueidentifier")
        return Family::Text;
    if (b == u"varbinary" || b == u"binary" || b == u"image")
        return Family::Binary;
    if (b == u"int" || b == u"bigint" || b == u"smallint" || b == u"tinyint")
        return Family::Integer;
    if (b == u"float" || b == u"real")
        return Family::Float;
    if (b == u"decimal" || b == u"numeric" || b == u"money" || b == u"smallmoney")
        return Family::Decimal;
    if (b == u"datetime" || b == u"smalldatetime")
        return Family::DateTime;
    if (b == u"date" || b == u"datetime2" || b == u"time" || b == u"datetimeoffset")
        return Family::NewDate;
    return Family::Other;
}

bool isDateText(const QString &text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return true; // SQL Server takes '' as 1900-01-01
    for (const char *format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd",
                               "yyyyMMdd", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                               "yyyy/MM/dd", "yyyy/MM/dd HH:mm:ss", "yyyyMMdd HH:mm:ss",
                               "yyyy-MM-dd HH:mm",
                               "HH:mm:ss", "HH:mm"}) {
        if (QDateTime::fromString(s, QLatin1String(format)).isValid()
            || QTime::fromString(s, QLatin1String(format)).isValid())
            return true;
    }
    // datetime's own fraction is at most three digits; the newer types take seven.
    static const QRegularExpression longer(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d[ T]\\d\\d:\\d\\d:\\d\\d\\.\\d{1,7}$"));
    return longer.match(s).hasMatch();
}

/// One value an INSERT or UPDATE puts into a column: its T-SQL type name and its text.
struct Given
{
    /// "nvarchar", "varchar", "int", "float", "varbinary", "datetime2" ...; empty: no check.
    QString type;
    QVariant value;
};

/// The type SQL Server gives a constant: int while a whole number fits in int, numeric for a
/// larger one or one with a decimal point, float with an exponent, varbinary for 0x....
QString constantType(const QString &number)
{
    if (number.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return QStringLiteral("varbinary");
    if (number.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return QStringLiteral("float");
    if (number.contains(QLatin1Char('.')))
        return QStringLiteral("numeric");
    bool ok = false;
    const qlonglong n = number.toLongLong(&ok);
    return ok && n >= INT_MIN && n <= INT_MAX ? QStringLiteral("int") : QStringLiteral("numeric");
}

Given givenOf(const SqlTokens &t, const QVariantList &binds)
{
    if (t.size() == 2 && (t[0].isOp("-") || t[0].isOp("+")) && t[1].kind == SqlToken::Number) {
        const QString number = (t[0].isOp("-") ? QStringLiteral("-") : QString()) + t[1].text;
        return {constantType(number), number};
    }
    if (t.size() != 1)
        return {};
    const SqlToken &v = t[0];
    if (v.kind == SqlToken::String)
        return {v.national ? QStringLiteral("nvarchar") : QStringLiteral("varchar"),
                v.stringValue()};
    if (v.kind == SqlToken::Number)
        return {constantType(v.text), v.text};
    if (v.kind != SqlToken::Param || v.ordinal < 1 || v.ordinal > binds.size())
        return {};
    const QVariant &b = binds.at(v.ordinal - 1);
    if (!b.isValid() || b.isNull())
        return {};
    switch (b.typeId()) {
    case QMetaType::QString: return {QStringLiteral("nvarchar"), b};
    case QMetaType::QByteArray: return {QStringLiteral("varbinary"), b};
    case QMetaType::Double: return {QStringLiteral("float"), b};
    case QMetaType::QDateTime: return {QStringLiteral("datetime2"), b};
    case QMetaType::QDate: return {QStringLiteral("date"), b};
    case QMetaType::Bool: return {QStringLiteral("bit"), b};
    // Bound as the driver binds them: 64-bit kinds as bigint, the others as int.
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::UInt: return {QStringLiteral("bigint"), b};
    default: return {QStringLiteral("int"), b};
    }
}

/// A number as decimal digits: its sign, whole part (no leading zeros) and fraction.
struct Digits
{
    bool negative = false;
    QString whole;
    QString fraction;
};

/// Reads "12", " -3.50 ", "+7", ".5"; false for anything else (exponents, separators).
/// A text into an integer column takes no decimal point.
bool readDigits(const QString &text, bool point, Digits *d)
{
    static const QRegularExpression plain(QStringLiteral("^([-+]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = plain.match(text.trimmed());
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())
        || (!point && text.contains(QLatin1Char('.'))))
        return false;
    d->negative = m.captured(1) == u"-";
    d->whole = m.captured(2);
    while (d->whole.startsWith(QLatin1Char('0')))
        d->whole.remove(0, 1);
    d->fraction = m.captured(3);
    return true;
}

/// The digits of a value given as a number (a constant's text, or a bound number).
Digits digitsOf(const QVariant &value)
{
    QString text = value.toString();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        text = QString::number(value.toDouble(), 'f', 6);
    Digits d;
    if (!readDigits(text, true, &d))
        d.whole = QStringLiteral("9999999999999999999999999999999999999999"); // 1e308 and such
    return d;
}

/// Whether the whole part fits between the integer type's limits (the fraction is cut off,
/// as SQL Server truncates a number put into an integer column).
bool fitsInteger(const Digits &d, const QString &type)
{
    const QString b = baseType(type);
    const qlonglong low = b == u"tinyint" ? 0 : b == u"smallint" ? -32768
                          : b == u"int" ? qlonglong(INT_MIN) : LLONG_MIN;
    const qlonglong high = b == u"tinyint" ? 255 : b == u"smallint" ? 32767
                           : b == u"int" ? qlonglong(INT_MAX) : LLONG_MAX;
    if (d.whole.isEmpty())
        return true;
    bool ok = false;
    const qlonglong n = (d.negative ? QStringLiteral("-") + d.whole : d.whole).toLongLong(&ok);
    return ok && n >= low && n <= high;
}

/// Whether the number, rounded to the scale, has no more whole digits than decimal(p,s)
/// holds (p - s).
bool fitsDecimal(const Digits &d, const QString &type)
{
    int precision = 18, scale = 0;
    static const QRegularExpression args(QStringLiteral("\\((\\d+)(?:,(\\d+))?\\)"));
    if (const QRegularExpressionMatch m = args.match(type); m.hasMatch()) {
        precision = m.captured(1).toInt();
        scale = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    }
    QString kept = d.whole + d.fraction.left(scale).leftJustified(scale, QLatin1Char('0'));
    if (d.fraction.size() > scale && d.fraction.at(scale) >= QLatin1Char('5')) {
        // Rounded half away from zero: carry from the last digit kept.
        int k = int(kept.size()) - 1;
        while (k >= 0 && kept.at(k) == QLatin1Char('9'))
            kept[k--] = QLatin1Char('0');
        if (k < 0)
            kept.prepend(QLatin1Char('1'));
        else
            kept[k] = QChar(kept.at(k).unicode() + 1);
    }
    int whole = int(kept.size()) - scale;
    for (int k = 0; k < int(kept.size()) - scale && kept.at(k) == QLatin1Char('0'); ++k)
        --whole;
    return whole <= precision - scale;
}

ServerError refusal(const QString &target, const Given &given)
{
    if (given.type.isEmpty() || target.isEmpty())
        return {};
    const Family to = familyOf(target);
    const bool text = given.type.endsWith(QLatin1String("char"));
    const bool number = given.type == u"int" || given.type == u"bigint"
                        || given.type == u"float" || given.type == u"numeric";
    const QString s = given.value.toString();
    const QString shown = baseType(target);
    switch (to) {
    case Family::Binary:
        // SQL Server's conversion chart: text becomes binary and varbinary only explicitly;
        // varchar becomes image implicitly, nvarchar never.
        if (text && shown == u"image" && given.type.startsWith(QLatin1Char('n')))
            return {206, 2, QStringLiteral("Operand type clash: %1 is incompatible with image")
                                .arg(given.type)};
        if (text && shown != u"image")
            return {257, 3,
                    QStringLiteral("Implicit conversion from data type %1 to %2 is not allowed. "
                                   "Use the CONVERT function to run this query.")
                        .arg(given.type, target)};
        break;
    case Family::NewDate:
        if (number)
            return {206, 2, QStringLiteral("Operand type clash: %1 is incompatible with %2")
                                .arg(given.type, shown)};
        [[fallthrough]];
    case Family::DateTime:
        if (text && !isDateText(s))
            return {241, 1,
                    QStringLiteral("Conversion failed when converting date and/or time from "
                                   "character string.")};
        break;
    case Family::Integer: {
        if (text) {
            Digits d;
            if (s.trimmed().isEmpty())
                break; // '' is 0
            if (!readDigits(s, false, &d))
                return {245, 1,
                        QStringLiteral("Conversion failed when converting the %1 value '%2' to "
                                       "data type %3.")
                            .arg(given.type, s, shown)};
            if (fitsInteger(d, shown))
                break;
            if (shown == u"bigint")
                return {8114, 5, QStringLiteral("Error converting data type %1 to bigint.")
                                     .arg(given.type)};
            if (shown == u"int")
                return {248, 1, QStringLiteral("The conversion of the %1 value '%2' overflowed "
                                               "an int column.")
                                    .arg(given.type, s)};
            return {244, 1,
                    QStringLiteral("The conversion of the %1 value '%2' overflowed an %3 column. "
                                   "Use a larger integer column.")
                        .arg(given.type, s,
                             shown == u"tinyint" ? QStringLiteral("INT1")
                                                 : QStringLiteral("INT2"))};
        }
        if (!number || fitsInteger(digitsOf(given.value), shown))
            break;
        // An int that a smaller type cannot hold names its value; anything wider is an
        // expression.
        if (given.type == u"int")
            return {220, 2, QStringLiteral("Arithmetic overflow error for data type %1, "
                                           "value = %2.")
                                .arg(shown, s)};
        return {8115, 2,
                QStringLiteral("Arithmetic overflow error converting expression to data type "
                               "%1.")
                    .arg(shown)};
    }
    case Family::Float:
    case Family::Decimal: {
        bool ok = to == Family::Float && s.trimmed().isEmpty();
        if (!ok)
            s.trimmed().toDouble(&ok);
        if (text && !ok)
            return {8114, 5,
                    QStringLiteral("Error converting data type %1 to %2.")
                        .arg(given.type, to == Family::Float ? QStringLiteral("float")
                                                             : QStringLiteral("numeric"))};
        if (shown != u"decimal" && shown != u"numeric")
            break;
        Digits d = digitsOf(given.value);
        if (text && !readDigits(s, true, &d))
            break; // an exponent: left to the engine
        if ((text || number) && !fitsDecimal(d, target))
            return {8115, 2,
                    QStringLiteral("Arithmetic overflow error converting %1 to data type "
                                   "numeric.")
                        .arg(given.type)};
        break;
    }
    default:
        break;
    }
    return {};
}

} // namespace

void TableTypes::add(const QString &tsql)
{
    const SqlTokens t = significant(tsql);
    for (int k = 0; k + 2 < t.size(); ++k) {
        if (!t[k].is("CREATE") || !t[k + 1].is("TABLE"))
            continue;
        int open = 0;
        const QString table = tableAt(t, k + 2, &open);
        if (open >= t.size() || !t[open].isOp("("))
            continue;
        const int close = closing(t, open);
        for (const SqlTokens &def : commaSplit(t, open + 1, close)) {
            if (def.size() < 2 || !def[0].isName() || !def[1].isName() || def[0].is("CONSTRAINT")
                || def[0].is("PRIMARY") || def[0].is("UNIQUE") || def[0].is("FOREIGN")
                || def[0].is("CHECK") || def[0].is("INDEX"))
                continue;
            m_types[table][def[0].name().toLower()] = typeText(def, 1);
        }
        k = close;
    }
}

QString TableTypes::type(const QString &table, const QString &column) const
{
    return m_types.value(table.toLower()).value(column.toLower());
}

QStringList resultTypes(sqlite3 *handle, const TableTypes &types, const QString &sql,
                        const QStringList &columns)
{
    QStringList out;
    for (qsizetype i = 0; i < columns.size(); ++i)
        out << QString();
    // The columns of the last SELECT of the statement as the engine runs it tell their tables.
    const crv::sql::SqlTranslation translation = TsqlTranslator::translateText(sql);
    QString select;
    for (const crv::sql::SqlStep &step : translation.steps)
        if (!step.isCondition && step.sql.trimmed().startsWith(QLatin1String("SELECT"),
                                                               Qt::CaseInsensitive))
            select = step.sql;
    sqlite3_stmt *st = nullptr;
    if (handle && !select.isEmpty()
        && sqlite3_prepare_v2(handle, select.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
        && sqlite3_column_count(st) == columns.size()) {
        for (int c = 0; c < columns.size(); ++c) {
            const char *table = sqlite3_column_table_name(st, c);
            const char *origin = sqlite3_column_origin_name(st, c);
            if (table && origin)
                out[c] = types.type(QString::fromUtf8(table), QString::fromUtf8(origin));
        }
    }
    sqlite3_finalize(st);
    // Expressions: CAST(... AS type) AS name and COUNT(...) AS name.
    for (int c = 0; c < columns.size(); ++c) {
        if (!out[c].isEmpty())
            continue;
        const QString name = QRegularExpression::escape(columns.at(c));
        const QRegularExpression cast(
            QStringLiteral("CAST\\s*\\(.*\\s+AS\\s+(\\w+(\\s*\\([^)]*\\))?)\\s*\\)\\s+(AS\\s+)?"
                           "\\[?%1\\]?(\\s|,|$)")
                .arg(name),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression count(
            QStringLiteral("COUNT\\s*\\([^)]*\\)\\s+(AS\\s+)?\\[?%1\\]?(\\s|,|$)").arg(name),
            QRegularExpression::CaseInsensitiveOption);
        if (const QRegularExpressionMatch m = cast.match(sql); m.hasMatch())
            out[c] = m.captured(1).toLower().remove(QLatin1Char(' '));
        else if (count.match(sql).hasMatch())
            out[c] = QStringLiteral("int");
    }
    return out;
}

ServerError refusedConversion(const TableTypes &types, const QString &sql,
                              const QVariantList &binds)
{
    const SqlTokens t = significant(sql);
    for (int k = 0; k < t.size(); ++k) {
        if (t[k].is("INSERT")) {
            int at = k + 1;
            if (at < t.size() && t[at].is("INTO"))
                ++at;
            const QString table = tableAt(t, at, &at);
            if (at >= t.size() || !t[at].isOp("("))
                continue;
            const int close = closing(t, at);
            QStringList names;
            for (const SqlTokens &c : commaSplit(t, at + 1, close))
                names << (c.isEmpty() ? QString() : c.last().name());
            at = close + 1;
            if (at >= t.size() || !t[at].is("VALUES"))
                continue;
            ++at;
            // Every row of the VALUES list.
            while (at < t.size() && t[at].isOp("(")) {
                const int end = closing(t, at);
                const QList<SqlTokens> values = commaSplit(t, at + 1, end);
                for (int i = 0; i < values.size() && i < names.size(); ++i) {
                    const ServerError e =
                        refusal(types.type(table, names.at(i)), givenOf(values.at(i), binds));
                    if (e.isError())
                        return e;
                }
                at = end + 1;
                if (at < t.size() && t[at].isOp(","))
                    ++at;
            }
        } else if (t[k].is("UPDATE")) {
            int at = k + 1;
            const QString table = tableAt(t, at, &at);
            while (at < t.size() && !t[at].is("SET"))
                ++at;
            int end = at + 1;
            int depth = 0;
            while (end < t.size()
                   && !(depth == 0 && (t[end].is("WHERE") || t[end].is("FROM")
                                       || t[end].isOp(";") || t[end].is("OPTION")))) {
                depth += t[end].isOp("(") ? 1 : t[end].isOp(")") ? -1 : 0;
                ++end;
            }
            for (const SqlTokens &a : commaSplit(t, at + 1, end)) {
                if (a.size() < 3 || !a[1].isOp("="))
                    continue;
                const ServerError e =
                    refusal(types.type(table, a[0].name()), givenOf(a.mid(2), binds));
                if (e.isError())
                    return e;
            }
        }
    }
    return {};
}

QString narrowLiterals(const QString &sql)
{
    SqlTokens all;
    if (!TsqlTranslator::tokenize(sql, all, nullptr))
        return sql;
    // Windows-1252 beyond Latin-1: the characters it puts at 0x80 to 0x9F.
    static const QString extra = QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
    QString out;
    bool changed = false;
    for (const SqlToken &t : std::as_const(all)) {
        if (t.kind != SqlToken::String || t.national) {
            out += (t.kind == SqlToken::String ? QStringLiteral("N") : QString()) + t.text;
            continue;
        }
        QString text = t.text;
        for (int i = 0; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            const bool held = (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) || extra.contains(QChar(c));
            if (held)
                continue;
            // A pair of surrogates is one character: one "?".
            if (QChar::isHighSurrogate(c) && i + 1 < text.size()
                && text.at(i + 1).isLowSurrogate())
                text.remove(i + 1, 1);
            text[i] = QLatin1Char('?');
            changed = true;
        }
        out += text;
    }
    return changed ? out : sql;
}

ServerError serverError(const QString &embeddedError)
{
    struct Rule
    {
        const char *pattern;
        int number;
        int state;
        const char *text;
    };
    static const Rule rules[] = {
        {"no such table: (?:\\w+\\.)?(\\S+)", 208, 1, "Invalid object name '%1'."},
        {"no such column: (\\S+)", 207, 1, "Invalid column name '%1'."},
        {"UNIQUE constraint failed: (\\w+)", 2627, 1,
         "Violation of UNIQUE KEY constraint. Cannot insert duplicate key in object 'dbo.%1'."},
        {"NOT NULL constraint failed: (\\w+)\\.(\\w+)", 515, 2,
         "Cannot insert the value NULL into column '%2', table '%1'; column does not allow "
         "nulls. INSERT fails."},
        {"(String or binary data would be truncated[^\\n]*)", 2628, 1, "%1"},
        {"near \"([^\"]*)\": syntax error", 102, 1, "Incorrect syntax near '%1'."},
    };
    for (const Rule &r : rules) {
        const QRegularExpressionMatch m =
            QRegularExpression(QLatin1String(r.pattern)).match(embeddedError);
        if (m.hasMatch()) {
            QString text = QString::fromLatin1(r.text);
            for (int i = 1; i <= m.lastCapturedIndex(); ++i)
                text = text.arg(m.captured(i));
            return {r.number, r.state, text};
        }
    }
    return {50000, 1, embeddedError};
}

ServerError unconvertible(const QString &type, const QVariant &value)
{
    if (value.isNull() || value.typeId() != QMetaType::QString)
        return {};
    return refusal(type, {QStringLiteral("nvarchar"), value});
}

} // namespace tds
