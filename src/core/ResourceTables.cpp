// The resource files' tables: which columns each file writes and how, the rules a value must
// keep so as not to break its row, the export's SELECT and the texts of numbers and messages.
#include "core/ResourceFiles.h"
#include "core/ResourceTables_p.h"

#include "platform/sql/Connection.h"
#include "platform/sql/Schema.h"

#include <algorithm>
#include <cmath>

namespace {

ResourceTable tableRule(const QString &table, const QStringList &columns,
                        const QStringList &integers, bool trailing, bool perSuite,
                        const QString &orderBy, const QStringList &floats = {})
{
    ResourceTable t;
    t.table = table;
    t.columns = columns;
    t.integerColumns = integers;
    t.floatColumns = floats;
    t.trailingSeparator = trailing;
    t.perSuite = perSuite;
    t.orderBy = orderBy;
    return t;
}

/// The columns of a file whose layout is the schema's: the table's columns in schema order,
/// less the identity and the columns named, which the file as the suite's programs read it
/// leaves out. A column added to the schema is exported too unless it is named here.
QStringList fileColumns(const QString &table, const QStringList &leftOut = {})
{
    QString error;
    QStringList columns = crv::sql::tableColumns(table, &error);
    if (columns.isEmpty())
        qFatal("resource files: %s", qPrintable(error));
    for (const QString &column : QStringList{QStringLiteral("RecID")} + leftOut) {
        if (columns.removeAll(column) != 1)
            qFatal("resource files: %s has no column %s", qPrintable(table), qPrintable(column));
    }
    return columns;
}

QList<ResourceTable> buildResourceTables()
{
    QList<ResourceTable> list;
    list << tableRule(QStringLiteral("vcSysSuite"), fileColumns("vcSysSuite", {"Active"}), {},
                      false, true, QStringLiteral("Suite"));
    // The module file keeps its own column order, which the suite's programs read by position:
    // the numbers do not stand where the schema has them.
    ResourceTable modules = tableRule(
        QStringLiteral("vcModules"),
        {"Suite", "ModCode", "ModName", "AccessNo", "MonthEnd", "Display", "Swop", "EXEName",
         "ParamNo", "TimeOut", "ProcessGL"},
        {"AccessNo", "ParamNo", "TimeOut"}, false, true, QStringLiteral("ModCode"));
    // An empty module list keeps the earlier file: the suite's programs need one.
    modules.writeWhenEmpty = false;
    list << modules;
    list << tableRule(QStringLiteral("vcSysTxTp"), fileColumns("vcSysTxTp"), {"NumRange"},
                      false, true, QStringLiteral("ModCode, TxTp"));
    list << tableRule(QStringLiteral("vcSysAccess"),
                      fileColumns("vcSysAccess", {"DefaultOptions"}), {"AccessNo"}, false, true,
                      QStringLiteral("ModCode, AccessNo"));
    ResourceTable parameters = tableRule(
        QStringLiteral("vcSysParmControl"),
        fileColumns("vcSysParmControl", {"SQLOrderBy", "SQLAltString"}), {"ParmNo"}, true,
        true, QStringLiteral("ParmType, ModCode, DispSeq"));
    // A parameter's SQL statement and AND clause are typed over several lines: such a row
    // spreads over as many lines of the file, its closing "|" ending it.
    parameters.multiLineColumns = {"SQLString", "SQLClause"};
    list << parameters;
    list << tableRule(QStringLiteral("vcSysSQLDrivers"), fileColumns("vcSysSQLDrivers"), {},
                      true, false, QStringLiteral("SQLDriver"));
    list << tableRule(QStringLiteral("vcCSVTemplateCodes"),
                      fileColumns("vcCSVTemplateCodes", {"LinkedTable"}), {}, true, false,
                      QStringLiteral("TemplateCode"));
    list << tableRule(QStringLiteral("vcCSVTemplateFields"),
                      fileColumns("vcCSVTemplateFields"), {"SeqNo"}, true, false,
                      QStringLiteral("TemplateCode, SeqNo"));
    list << tableRule(QStringLiteral("vcDelMthdHdr"), fileColumns("vcDelMthdHdr"), {}, true,
                      false, QStringLiteral("DelMthd"));
    list << tableRule(QStringLiteral("vcDelMthdDet"), fileColumns("vcDelMthdDet"), {}, true,
                      false, QStringLiteral("DelMthd, DelMthdSub"));
    // The VAT file, read by the suite's programs by position, carries neither the suite nor
    // the usage flag.
    ResourceTable vat = tableRule(QStringLiteral("vcSysVATCodes"),
                                  fileColumns("vcSysVATCodes", {"Suite", "Usage"}), {"SeqNo"},
                                  true, true, QStringLiteral("SeqNo"), {"VATRate"});
    // The tax authority's description is free text of several lines.
    vat.multiLineColumns = {"SARSVATDesc"};
    list << vat;
    // The timers' file carries no suite column: it lies in the suite's folder.
    list << tableRule(QStringLiteral("vcLockAppTimers"),
                      fileColumns("vcLockAppTimers", {"Suite"}), {"LockTime"}, true, true,
                      QStringLiteral("[PgmName]"));
    return list;
}

} // namespace

namespace resfile {

bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

qsizetype fieldIndex(const QStringList &fields, const QString &column)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

/// The first character of a text that would break its row in a resource file: the field
/// separator, or a line end outside a multi-line column; a null QChar when none.
QChar breakingChar(QStringView text, bool multiLine)
{
    for (const QChar c : text) {
        if (c == u'|' || (!multiLine && (c == u'\r' || c == u'\n')))
            return c;
    }
    return QChar();
}

/// As breakingChar, on the UTF-8 bytes of a text (the characters are ASCII).
bool breaksLine(QByteArrayView utf8, bool multiLine)
{
    for (const char c : utf8) {
        if (c == '|' || (!multiLine && (c == '\r' || c == '\n')))
            return true;
    }
    return false;
}

/// True when the file writes the column as text (not by the integer or the float rule).
bool textColumn(const ResourceTable &table, const QString &column)
{
    return !table.integerColumns.contains(column, Qt::CaseInsensitive)
           && !table.floatColumns.contains(column, Qt::CaseInsensitive);
}

bool multiLineColumn(const ResourceTable &table, const QString &column)
{
    return table.multiLineColumns.contains(column, Qt::CaseInsensitive);
}

/// The key columns of a table's rows: its suite when kept per suite, then its ORDER BY list.
QStringList keyColumns(const ResourceTable &table)
{
    QStringList keys;
    if (table.perSuite)
        keys << QStringLiteral("Suite");
    for (QString column : table.orderBy.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        column = column.trimmed();
        column.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        if (!keys.contains(column, Qt::CaseInsensitive))
            keys << column;
    }
    return keys;
}

/// The refusal of a row whose column would break its line; value(column) reads the row.
QString lineBreakError(const ResourceTable &table, const QString &column,
                       const std::function<QString(const QString &)> &value)
{
    QStringList key;
    for (const QString &k : keyColumns(table))
        key << k + QLatin1Char('=') + value(k);
    const QString held = multiLineColumn(table, column)
                             ? QStringLiteral("a \"|\"")
                             : QStringLiteral("a \"|\", CR or LF");
    return QStringLiteral("%1 not written: the row %2 holds %3 in column %4, "
                          "which would break its line")
        .arg(table.table, key.join(QStringLiteral(", ")), held, column);
}

QString integerText(const QVariant &v)
{
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (ok)
        return QString::number(n);
    const double d = v.toDouble(&ok);
    if (ok && std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e18)
        return QString::number(qlonglong(d));
    return v.toString();
}

} // namespace resfile

const QList<ResourceTable> &ResourceTables()
{
    static const QList<ResourceTable> tables = buildResourceTables();
    return tables;
}

const ResourceTable *FindResourceTable(const QString &table)
{
    for (const ResourceTable &t : ResourceTables()) {
        if (t.table.compare(table, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

QChar ResourceBreakingChar(const QString &table, const QString &column, QStringView value)
{
    QString name = table;
    name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const ResourceTable *rule = FindResourceTable(name);
    if (!rule || !rule->columns.contains(column, Qt::CaseInsensitive)
        || !resfile::textColumn(*rule, column))
        return QChar();
    return resfile::breakingChar(value, resfile::multiLineColumn(*rule, column));
}

QString ResourceBreakingCharMessage(QChar character, const QString &field)
{
    const QString what = character == u'\r'   ? QStringLiteral("a line break (CR)")
                         : character == u'\n' ? QStringLiteral("a line break (LF)")
                                              : QStringLiteral("\"%1\"").arg(character);
    return QStringLiteral("%1 may not hold %2: it would break the resource file").arg(field, what);
}

QString ResourceSelectSql(const ResourceTable &table, const QString &suite)
{
    QString sql = QStringLiteral("SELECT * FROM %1 WITH (NOLOCK)").arg(table.table);
    if (table.perSuite)
        sql += QStringLiteral(" WHERE Suite = ") + crv::sql::SqlQuote(suite.trimmed());
    if (!table.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + table.orderBy;
    return sql;
}

QString ResourceFloatText(double value, const QString &decimalSeparator)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0.0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    QString text;
    if (magnitude >= 1e-5 && magnitude < 1e15) {
        // Fixed notation with 15 significant digits, trailing zeros dropped.
        const int exponent = int(std::floor(std::log10(magnitude)));
        const int decimals = std::max(0, 14 - exponent);
        text = QString::number(value, 'f', decimals);
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    } else {
        // Scientific as the suite's programs write it: "1.5E-7", "1E20".
        text = QString::number(value, 'g', 15);
        const qsizetype e = text.indexOf(QLatin1Char('e'));
        if (e >= 0) {
            QString mantissa = text.left(e);
            QString exponent = text.mid(e + 1);
            const bool negative = exponent.startsWith(QLatin1Char('-'));
            if (exponent.startsWith(QLatin1Char('+')) || negative)
                exponent.remove(0, 1);
            while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
                exponent.remove(0, 1);
            text = mantissa + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString())
                + exponent;
        }
    }
    text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

QString ResourceReplacementNote(const QList<ResourceFileResult> &results,
                                const QString &codePage)
{
    QStringList tables;
    for (const ResourceFileResult &r : results) {
        if (r.status == ResourceFileResult::Status::Written && r.replacedCharacters > 0)
            tables << QStringLiteral("%1 in %2").arg(r.replacedCharacters).arg(r.table);
    }
    if (tables.isEmpty())
        return QString();
    return QStringLiteral("characters outside %1 were written as \"?\": %2")
        .arg(codePage, tables.join(QStringLiteral(", ")));
}
