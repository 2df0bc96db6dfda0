#include "TdsRules.h"

#include "platform/sql/TsqlTranslator.h"

#include <QDateTime>
#include <QRegularExpression>

#include <sqlite3.h>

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

Given givenOf(const SqlTokens &t, const QVariantList &binds)
{
    if (t.size() == 2 && (t[0].isOp("-") || t[0].isOp("+")) && t[1].kind == SqlToken::Number)
        return {t[1].text.contains(QLatin1Char('.')) ? QStringLiteral("numeric")
                                                     : QStringLiteral("int"),
                t[0].text + t[1].text};
    if (t.size() != 1)
        return {};
    const SqlToken &v = t[0];
    if (v.kind == SqlToken::String)
        return {v.national ? QStringLiteral("nvarchar") : QStringLiteral("varchar"),
                v.stringValue()};
    if (v.kind == SqlToken::Number)
        return {v.text.contains(QLatin1Char('.')) ? QStringLiteral("numeric")
                                                  : QStringLiteral("int"),
                v.text};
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
    default: return {QStringLiteral("int"), b};
    }
}

ServerError refusal(const QString &target, const Given &given)
{
    if (given.type.isEmpty() || target.isEmpty())
        return {};
    const Family to = familyOf(target);
    const bool text = given.type.endsWith(QLatin1String("char"));
    const bool number = given.type == u"int" || given.type == u"float" || given.type == u"numeric";
    const QString s = given.value.toString();
    const QString shown = baseType(target);
    switch (to) {
    case Family::Binary:
        if (text)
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
        bool ok = s.trimmed().isEmpty();
        if (!ok)
            s.trimmed().toLongLong(&ok);
        if (text && !ok)
            return {245, 1,
                    QStringLiteral("Conversion failed when converting the %1 value '%2' to data "
                                   "type %3.")
                        .arg(given.type, s, shown)};
        break;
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
