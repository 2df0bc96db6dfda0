#include "core/ResourceFiles.h"

#include "platform/os/CodePageText.h"
#include "platform/os/Paths.h"
#include "platform/sql/Connection.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <cmath>

namespace {

ResourceTable makeTable(const QString &table, const QStringList &columns,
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

QList<ResourceTable> buildTables()
{
    QList<ResourceTable> list;
    list << makeTable(QStringLiteral("vcSysSuite"), {"Suite", "SuiteName"}, {}, false, true,
                      QStringLiteral("Suite"));
    ResourceTable modules = makeTable(
        QStringLiteral("vcModules"),
        {"Suite", "ModCode", "ModName", "AccessNo", "MonthEnd", "Display", "Swop", "EXEName",
         "ParamNo", "TimeOut", "ProcessGL"},
        {"AccessNo", "ParamNo", "TimeOut"}, false, true, QStringLiteral("ModCode"));
    // An empty module list keeps the earlier file: the suite's programs need one.
    modules.writeWhenEmpty = false;
    list << modules;
    list << makeTable(QStringLiteral("vcSysTxTp"),
                      {"Suite", "ModCode", "TxTp", "TxTpDesc", "DrCr", "ApplyTax",
                       "AllowDiscount", "AllowGL", "TxTpType", "NumRange"},
                      {"NumRange"}, false, true, QStringLiteral("ModCode, TxTp"));
    list << makeTable(QStringLiteral("vcSysAccess"),
                      {"Suite", "ModCode", "SortKey", "AccessNo", "AccessName"}, {"AccessNo"},
                      false, true, QStringLiteral("ModCode, AccessNo"));
    list << makeTable(QStringLiteral("vcSysParmControl"),
                      {"Suite", "ParmType", "ModCode", "DispSeq", "ParmNo", "ParmName",
                       "DefaultValue", "FieldType", "RunSQL", "SQLString", "SQLClause"},
                      {"ParmNo"}, true, true, QStringLiteral("ParmType, ModCode, DispSeq"));
    list << makeTable(QStringLiteral("vcSysSQLDrivers"), {"SQLDriver", "Description"}, {}, true,
                      false, QStringLiteral("SQLDriver"));
    list << makeTable(QStringLiteral("vcCSVTemplateCodes"), {"TemplateCode", "TemplateName"},
                      {}, true, false, QStringLiteral("TemplateCode"));
    list << makeTable(QStringLiteral("vcCSVTemplateFields"),
                      {"TemplateCode", "SeqNo", "ColDesc", "ColName"}, {"SeqNo"}, true, false,
                      QStringLiteral("TemplateCode, SeqNo"));
    list << makeTable(QStringLiteral("vcDelMthdHdr"), {"DelMthd", "DelMthdDesc", "PaidTaken"},
                      {}, true, false, QStringLiteral("DelMthd"));
    list << makeTable(QStringLiteral("vcDelMthdDet"), {"DelMthd", "DelMthdSub", "Description"},
                      {}, true, false, QStringLiteral("DelMthd, DelMthdSub"));
    list << makeTable(QStringLiteral("vcSysVATCodes"),
                      {"SeqNo", "VATCode", "VATDesc", "VATRate", "SARSVATCode", "SARSVATDesc"},
                      {"SeqNo"}, true, true, QStringLiteral("SeqNo"), {"VATRate"});
    list << makeTable(QStringLiteral("vcLockAppTimers"), {"PgmName", "Description", "LockTime"},
                      {"LockTime"}, true, true, QStringLiteral("[PgmName]"));
    return list;
}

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

} // namespace

const QList<ResourceTable> &ResourceTables()
{
    static const QList<ResourceTable> tables = buildTables();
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

ResourceFileWriter::ResourceFileWriter(const QString &suite)
    : m_suite(suite.trimmed())
    , m_codePage(crv::os::textCodePage())
    , m_decimal(QLocale::system().decimalPoint())
{
    if (checkSuite(m_suite, &m_error))
        m_folder = resourceRoot() + m_suite + QLatin1Char('/');
}

QString ResourceFileWriter::resourceRoot()
{
    return crv::os::currentDriveRoot() + QStringLiteral("Corvane/DBMods/DBResources/");
}

bool ResourceFileWriter::checkSuite(const QString &suite, QString *error)
{
    const QString code = suite.trimmed();
    bool bad = code.isEmpty() || code == QLatin1String(".")
        || code.contains(QStringLiteral(".."));
    for (const QChar ch : code) {
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch == QLatin1Char(':')
            || ch.category() == QChar::Other_Control)
            bad = true;
    }
    if (bad && error) {
        *error = QStringLiteral("Suite code \"%1\" cannot name a resource folder: it must not be "
                                "empty or hold \"/\", \"\\\", \":\" or \"..\".")
                     .arg(code);
    }
    return !bad;
}

bool ResourceFileWriter::ensureFolder(QString *error) const
{
    if (!isValid()) {
        if (error)
            *error = m_error;
        return false;
    }
    if (QFileInfo(m_folder).isDir())
        return true;
    const QString root = resourceRoot();
    if (!QFileInfo(root).isDir()) {
        if (error)
            *error = QStringLiteral("The resource folder %1 does not exist.")
                         .arg(QDir::toNativeSeparators(root));
        return false;
    }
    if (!QDir().mkdir(m_folder) && !QFileInfo(m_folder).isDir()) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1.")
                         .arg(QDir::toNativeSeparators(m_folder));
        return false;
    }
    return true;
}

QString ResourceFileWriter::formatLine(const ResourceTable &table, const QStringList &fields,
                                       const QVariantList &row) const
{
    QStringList parts;
    parts.reserve(table.columns.size());
    for (const QString &column : table.columns) {
        const qsizetype index = fieldIndex(fields, column);
        const QVariant v = index >= 0 && index < row.size() ? row.at(index) : QVariant();
        if (isNullValue(v))
            parts << QString();
        else if (table.integerColumns.contains(column, Qt::CaseInsensitive))
            parts << integerText(v);
        else if (table.floatColumns.contains(column, Qt::CaseInsensitive))
            parts << ResourceFloatText(v.toDouble(), m_decimal);
        else
            parts << v.toString();
    }
    QString line = parts.join(QLatin1Char('|'));
    if (table.trailingSeparator)
        line += QLatin1Char('|');
    return line;
}

ResourceFileResult ResourceFileWriter::write(const ResourceTable &table,
                                             const QStringList &fields,
                                             const QList<QVariantList> &rows)
{
    ResourceFileResult result;
    result.table = table.table;
    result.path = m_folder.isEmpty() ? QString() : m_folder + table.fileName();
    result.rows = int(rows.size());
    QString error;
    if (!ensureFolder(&error)) {
        result.error = error;
        return record(result);
    }
    for (const QString &column : table.columns) {
        if (!fields.contains(column, Qt::CaseInsensitive)) {
            result.error = QStringLiteral("Column %1 is missing from %2.")
                               .arg(column, table.table);
            return record(result);
        }
    }
    if (rows.isEmpty() && !table.writeWhenEmpty) {
        result.status = ResourceFileResult::Status::Skipped;
        return record(result);
    }
    QString text;
    for (const QVariantList &row : rows)
        text += formatLine(table, fields, row) + QStringLiteral("\r\n");
    // Replace the file whole or not at all: a failed write leaves the earlier file.
    QSaveFile file(result.path);
    file.setDirectWriteFallback(false);
    const QByteArray bytes = crv::os::encodeCodePage(text, m_codePage);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
        || !file.commit()) {
        result.error = QStringLiteral("Cannot write %1: %2")
                           .arg(QDir::toNativeSeparators(result.path), file.errorString());
        file.cancelWriting();
        return record(result);
    }
    result.status = ResourceFileResult::Status::Written;
    return record(result);
}

ResourceFileResult ResourceFileWriter::write(const ResourceTable &table,
                                             const crv::sql::Query &query)
{
    return write(table, query.columns(), query.rows());
}

void ResourceFileWriter::addFailure(const QString &table, const QString &error)
{
    ResourceFileResult result;
    result.table = table;
    result.error = error;
    if (!m_folder.isEmpty())
        result.path = m_folder + table + QStringLiteral(".TXT");
    record(result);
}

bool ResourceFileWriter::allSucceeded() const
{
    for (const ResourceFileResult &r : m_results) {
        if (!r.ok())
            return false;
    }
    return true;
}

QStringList ResourceFileWriter::failures() const
{
    QStringList list;
    for (const ResourceFileResult &r : m_results) {
        if (!r.ok())
            list << r.table + QStringLiteral(": ") + r.error;
    }
    return list;
}

ResourceFileResult ResourceFileWriter::record(ResourceFileResult result)
{
    m_results.append(result);
    return result;
}
