#include "core/ResourceFiles.h"

#include "platform/os/CodePageText.h"
#include "platform/os/Paths.h"
#include "platform/os/SafeFile.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>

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

/// The columns of a file whose layout is the schema's: the table's columns in schema order,
/// less the identity and the columns named, which the file as the suite's programs read it
/// leaves out. A column added to the schema is exported too unless it is named here.
QStringList schemaColumns(const QString &table, const QStringList &leftOut = {})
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

QList<ResourceTable> buildTables()
{
    QList<ResourceTable> list;
    list << makeTable(QStringLiteral("vcSysSuite"), schemaColumns("vcSysSuite", {"Active"}), {},
                      false, true, QStringLiteral("Suite"));
    // The module file keeps its own column order, which the suite's programs read by position:
    // the numbers do not stand where the schema has them.
    ResourceTable modules = makeTable(
        QStringLiteral("vcModules"),
        {"Suite", "ModCode", "ModName", "AccessNo", "MonthEnd", "Display", "Swop", "EXEName",
         "ParamNo", "TimeOut", "ProcessGL"},
        {"AccessNo", "ParamNo", "TimeOut"}, false, true, QStringLiteral("ModCode"));
    // An empty module list keeps the earlier file: the suite's programs need one.
    modules.writeWhenEmpty = false;
    list << modules;
    list << makeTable(QStringLiteral("vcSysTxTp"), schemaColumns("vcSysTxTp"), {"NumRange"},
                      false, true, QStringLiteral("ModCode, TxTp"));
    list << makeTable(QStringLiteral("vcSysAccess"),
                      schemaColumns("vcSysAccess", {"DefaultOptions"}), {"AccessNo"}, false, true,
                      QStringLiteral("ModCode, AccessNo"));
    ResourceTable parameters = makeTable(
        QStringLiteral("vcSysParmControl"),
        schemaColumns("vcSysParmControl", {"SQLOrderBy", "SQLAltString"}), {"ParmNo"}, true,
        true, QStringLiteral("ParmType, ModCode, DispSeq"));
    // A parameter's SQL statement and AND clause are typed over several lines: such a row
    // spreads over as many lines of the file, its closing "|" ending it.
    parameters.multiLineColumns = {"SQLString", "SQLClause"};
    list << parameters;
    list << makeTable(QStringLiteral("vcSysSQLDrivers"), schemaColumns("vcSysSQLDrivers"), {},
                      true, false, QStringLiteral("SQLDriver"));
    list << makeTable(QStringLiteral("vcCSVTemplateCodes"),
                      schemaColumns("vcCSVTemplateCodes", {"LinkedTable"}), {}, true, false,
                      QStringLiteral("TemplateCode"));
    list << makeTable(QStringLiteral("vcCSVTemplateFields"),
                      schemaColumns("vcCSVTemplateFields"), {"SeqNo"}, true, false,
                      QStringLiteral("TemplateCode, SeqNo"));
    list << makeTable(QStringLiteral("vcDelMthdHdr"), schemaColumns("vcDelMthdHdr"), {}, true,
                      false, QStringLiteral("DelMthd"));
    list << makeTable(QStringLiteral("vcDelMthdDet"), schemaColumns("vcDelMthdDet"), {}, true,
                      false, QStringLiteral("DelMthd, DelMthdSub"));
    // The VAT file, read by the suite's programs by position, carries neither the suite nor
    // the usage flag.
    ResourceTable vat = makeTable(QStringLiteral("vcSysVATCodes"),
                                  schemaColumns("vcSysVATCodes", {"Suite", "Usage"}), {"SeqNo"},
                                  true, true, QStringLiteral("SeqNo"), {"VATRate"});
    // The tax authority's description is free text of several lines.
    vat.multiLineColumns = {"SARSVATDesc"};
    list << vat;
    // The timers' file carries no suite column: it lies in the suite's folder.
    list << makeTable(QStringLiteral("vcLockAppTimers"),
                      schemaColumns("vcLockAppTimers", {"Suite"}), {"LockTime"}, true, true,
                      QStringLiteral("[PgmName]"));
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

// Unicode to byte for the characters of an 8-bit code page that map to one byte both ways;
// lines are encoded through it a character at a time, and any other character takes the
// code page's own encoder, so the bytes are those of encodeCodePage.
class CodePageMap
{
public:
    explicit CodePageMap(const QString &codePage)
        : m_bytes(0x10000, qint16(-1))
    {
        QStringDecoder decoder(codePage.toLatin1().constData(),
                               QStringConverter::Flag::Stateless);
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString ch = decoder.isValid() ? decoder.decode(QByteArrayView(&byte, 1))
                                                 : QString(QChar(b));
            if (ch.size() != 1 || m_bytes[ch.at(0).unicode()] >= 0)
                continue;
            const QByteArray back = crv::os::encodeCodePage(ch, codePage);
            if (back.size() == 1 && uchar(back.at(0)) == b)
                m_bytes[ch.at(0).unicode()] = qint16(b);
        }
        for (int c = 0; c < 128; ++c)
            m_ascii = m_ascii && m_bytes[size_t(c)] == c;
    }

    /// True when ASCII stays ASCII (separators, digits, plain text are copied).
    bool asciiSafe() const { return m_ascii; }
    int byteOf(char16_t c) const { return m_bytes[c]; }

private:
    std::vector<qint16> m_bytes;
    bool m_ascii = true;
};

/// Resource lines in the code page, gathered in a large buffer that goes to the file in a few
/// big writes. Written through a cursor of its own: a cell costs a copy, not a call per piece.
class LineBuffer
{
public:
    LineBuffer(const CodePageMap &map, const QString &codePage)
        : m_map(map), m_codePage(codePage)
    {
        m_bytes.resize(FlushBytes + 64 * 1024);
        m_end = m_bytes.data();
    }

    qsizetype size() const { return m_end - m_bytes.constData(); }
    /// The lines gathered, without a copy: good until the buffer is written to again.
    QByteArray lines() const { return QByteArray::fromRawData(m_bytes.constData(), size()); }
    void clear() { m_end = m_bytes.data(); }
    bool full() const { return size() >= FlushBytes; }

    void append(QByteArrayView bytes)
    {
        char *out = room(bytes.size());
        if (!bytes.isEmpty())
            std::memcpy(out, bytes.data(), size_t(bytes.size()));
        m_end = out + bytes.size();
    }
    void separator(char c)
    {
        *room(1) = c;
        ++m_end;
    }

    void number(qint64 n)
    {
        char *out = room(24);
        m_end = std::to_chars(out, out + 24, n).ptr;
    }

    void text(const QString &text)
    {
        const qsizetype start = size();
        char *out = room(text.size());
        for (const QChar ch : text) {
            const int b = m_map.byteOf(ch.unicode());
            if (b < 0) {
                m_end = m_bytes.data() + start;
                qsizetype replaced = 0;
                append(crv::os::encodeCodePage(text, m_codePage, &replaced));
                m_replaced += int(replaced);
                return;
            }
            *out++ = char(b);
        }
        m_end = out;
    }

    /// A text cell as the engine holds it (UTF-8), for a code page that keeps ASCII: ASCII is
    /// copied as it is, anything else goes through utf8(). False, with nothing written, when
    /// the cell holds a separator, or a line end where the column may not hold one.
    bool plain(QByteArrayView cell, bool multiLine)
    {
        const qsizetype n = cell.size();
        char *out = room(n);
        const auto *p = reinterpret_cast<const uchar *>(cell.data());
        // One pass that copies and looks, without a branch per byte.
        uchar high = 0;
        bool breaks = false;
        for (qsizetype i = 0; i < n; ++i) {
            const uchar c = p[i];
            out[i] = char(c);
            high |= c;
            breaks |= (c == '|') | (!multiLine & ((c == '\r') | (c == '\n')));
        }
        if (breaks)
            return false;
        if (high & 0x80)
            utf8(cell);
        else
            m_end = out + n;
        return true;
    }

    // Copies ASCII runs as they are and maps the 2- and 3-byte sequences through the table;
    // anything else (characters outside it, malformed bytes) goes through text().
    void utf8(QByteArrayView cell)
    {
        const qsizetype start = size();
        const auto *p = reinterpret_cast<const uchar *>(cell.data());
        const qsizetype n = cell.size();
        // The code page's text is never longer than the UTF-8 one.
        char *out = room(n);
        qsizetype i = 0;
        auto cont = [&](qsizetype k) { return k < n && (p[k] & 0xC0) == 0x80; };
        while (i < n) {
            const uchar c = p[i];
            if (c < 0x80) {
                *out++ = char(c);
                ++i;
                continue;
            }
            char16_t u = 0;
            if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) {
                u = char16_t(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
                i += 2;
            } else if (c >= 0xE0 && c <= 0xEF && cont(i + 1) && cont(i + 2)) {
                u = char16_t(((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
                i += 3;
                if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF))
                    u = 0;
            }
            const int b = u ? m_map.byteOf(u) : -1;
            if (b < 0) {
                m_end = m_bytes.data() + start;
                text(QString::fromUtf8(cell));
                return;
            }
            *out++ = char(b);
        }
        m_end = out;
    }

    static constexpr qsizetype FlushBytes = 4 * 1024 * 1024;
    /// Characters written so far as "?" because the code page lacks them.
    int replacedCharacters() const { return m_replaced; }

private:
    /// Room for n more bytes at the cursor; the cursor itself stays where it is.
    char *room(qsizetype n)
    {
        if (m_bytes.size() - size() < n) {
            const qsizetype used = size();
            m_bytes.resize(std::max(m_bytes.size() * 2, used + n + 64 * 1024));
            m_end = m_bytes.data() + used;
        }
        return m_end;
    }

    const CodePageMap &m_map;
    const QString &m_codePage;
    QByteArray m_bytes;
    char *m_end = nullptr;
    int m_replaced = 0;
};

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

QChar ResourceBreakingChar(const QString &table, const QString &column, QStringView value)
{
    QString name = table;
    name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const ResourceTable *rule = FindResourceTable(name);
    if (!rule || !rule->columns.contains(column, Qt::CaseInsensitive)
        || !textColumn(*rule, column))
        return QChar();
    return breakingChar(value, multiLineColumn(*rule, column));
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
    // A folder the program may not open is told as such, not as missing.
    const QString problem = crv::os::folderProblemText(QStringLiteral("The resource folder"),
                                                       root);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem + QLatin1Char('.');
        return false;
    }
    if (::mkdir(QFile::encodeName(m_folder).constData(), 0777) != 0 && errno != EEXIST) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1: %2.")
                         .arg(QDir::toNativeSeparators(m_folder),
                              QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const QString made = crv::os::folderProblemText(QStringLiteral("The folder"), m_folder);
    if (!made.isEmpty()) {
        if (error)
            *error = made + QLatin1Char('.');
        return false;
    }
    return true;
}

QString ResourceFileWriter::valueText(const ResourceTable &table, const QString &column,
                                      const QStringList &fields, const QVariantList &row) const
{
    const qsizetype index = fieldIndex(fields, column);
    const QVariant v = index >= 0 && index < row.size() ? row.at(index) : QVariant();
    if (isNullValue(v))
        return QString();
    if (table.integerColumns.contains(column, Qt::CaseInsensitive))
        return integerText(v);
    if (table.floatColumns.contains(column, Qt::CaseInsensitive))
        return ResourceFloatText(v.toDouble(), m_decimal);
    return v.toString();
}

QString ResourceFileWriter::formatLine(const ResourceTable &table, const QStringList &fields,
                                       const QVariantList &row) const
{
    QStringList parts;
    parts.reserve(table.columns.size());
    for (const QString &column : table.columns)
        parts << valueText(table, column, fields, row);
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
    // A value holding a separator or a line end would give its line a field too many: the
    // file is not written at all and the earlier one stays.
    for (const QVariantList &row : rows) {
        auto value = [&](const QString &column) {
            const qsizetype index = fieldIndex(fields, column);
            return index >= 0 && index < row.size() ? row.at(index).toString() : QString();
        };
        for (const QString &column : table.columns) {
            if (!textColumn(table, column))
                continue;
            if (!breakingChar(value(column), multiLineColumn(table, column)).isNull()) {
                result.error = lineBreakError(table, column, value);
                return record(result);
            }
        }
    }
    QString text;
    for (const QVariantList &row : rows)
        text += formatLine(table, fields, row) + QStringLiteral("\r\n");
    qsizetype replaced = 0;
    const QByteArray bytes = crv::os::encodeCodePage(text, m_codePage, &replaced);
    result.replacedCharacters = int(replaced);
    // Replace the file whole or not at all: a failed write leaves the earlier file.
    if (!crv::os::WriteFileChecked(result.path, bytes, &result.error))
        return record(result);
    result.status = ResourceFileResult::Status::Written;
    return record(result);
}

ResourceFileResult ResourceFileWriter::write(const ResourceTable &table,
                                             const crv::sql::Query &query)
{
    return write(table, query.columns(), query.rows());
}

ResourceFileResult ResourceFileWriter::write(const ResourceTable &table,
                                             crv::sql::Connection &connection,
                                             const QString &tsql)
{
    using Type = crv::sql::RowView::Type;
    enum class Kind { Plain, Integer, Float };
    struct Cell
    {
        int index;
        Kind kind;
        bool multiLine;
    };

    ResourceFileResult result;
    result.table = table.table;
    result.path = m_folder.isEmpty() ? QString() : m_folder + table.fileName();
    const CodePageMap map(m_codePage);
    LineBuffer buffer(map, m_codePage);
    std::vector<Cell> cells;
    std::unique_ptr<crv::os::SafeFile> file;
    bool refused = false; // the writer, not the SELECT, stopped the read
    bool started = false;
    QString slowText;     // lines of a code page that does not keep ASCII
    QStringList fieldNames;
    int replacedBefore = 0; // the buffer's count when this file started
    int slowReplaced = 0;   // characters of slowText the code page lacks

    auto cellText = [this](Kind kind, const QVariant &v) {
        if (isNullValue(v))
            return QString();
        if (kind == Kind::Integer)
            return integerText(v);
        if (kind == Kind::Float)
            return ResourceFloatText(v.toDouble(), m_decimal);
        return v.toString();
    };
    auto fileError = [&] {
        result.error = file ? file->errorString() : QString();
        if (result.error.isEmpty())
            result.error = QStringLiteral("Cannot write %1.")
                               .arg(QDir::toNativeSeparators(result.path));
        file.reset();
    };
    // Replace the file whole or not at all: a failed write leaves the earlier file.
    auto flush = [&]() -> bool {
        if (!slowText.isEmpty()) {
            buffer.append(crv::os::encodeCodePage(slowText, m_codePage));
            slowText.clear();
        }
        if (!file) {
            file = std::make_unique<crv::os::SafeFile>(result.path);
            if (!file->open())
                return false;
        }
        if (buffer.size() > 0 && !file->write(buffer.lines()))
            return false;
        buffer.clear();
        return true;
    };
    auto begin = [&](const QStringList &fields) {
        // A later result set of a server batch starts the file over.
        started = true;
        fieldNames = fields;
        result.rows = 0;
        buffer.clear();
        slowText.clear();
        replacedBefore = buffer.replacedCharacters();
        slowReplaced = 0;
        file.reset();
        cells.clear();
        QString error;
        if (!ensureFolder(&error)) {
            result.error = error;
            refused = true;
            return false;
        }
        for (const QString &column : table.columns) {
            const qsizetype index = fieldIndex(fields, column);
            if (index < 0) {
                result.error = QStringLiteral("Column %1 is missing from %2.")
                                   .arg(column, table.table);
                refused = true;
                return false;
            }
            const Kind kind = table.integerColumns.contains(column, Qt::CaseInsensitive)
                                  ? Kind::Integer
                                  : (table.floatColumns.contains(column, Qt::CaseInsensitive)
                                         ? Kind::Float
                                         : Kind::Plain);
            cells.push_back({int(index), kind, multiLineColumn(table, column)});
        }
        return true;
    };
    // A value holding a separator or a line end refuses the whole file (the earlier one stays).
    auto refuseLine = [&](const crv::sql::RowView &row, size_t k) {
        result.error = lineBreakError(table, table.columns.at(qsizetype(k)),
                                      [&](const QString &column) {
                                          const qsizetype i = fieldIndex(fieldNames, column);
                                          return i >= 0 ? row.value(int(i)).toString()
                                                        : QString();
                                      });
        file.reset();
        refused = true;
        return false;
    };
    auto line = [&](const crv::sql::RowView &row) {
        ++result.rows;
        if (!map.asciiSafe()) {
            for (size_t k = 0; k < cells.size(); ++k) {
                const Cell &cell = cells[k];
                if (cell.kind == Kind::Plain && row.type(cell.index) == Type::Text
                    && breaksLine(row.bytes(cell.index), cell.multiLine))
                    return refuseLine(row, k);
            }
            for (size_t k = 0; k < cells.size(); ++k) {
                if (k > 0)
                    slowText += QLatin1Char('|');
                const QString cell = cellText(cells[k].kind, row.value(cells[k].index));
                qsizetype replaced = 0;
                crv::os::encodeCodePage(cell, m_codePage, &replaced);
                slowReplaced += int(replaced);
                slowText += cell;
            }
            slowText += table.trailingSeparator ? QStringLiteral("|\r\n")
                                                : QStringLiteral("\r\n");
            if (slowText.size() >= LineBuffer::FlushBytes / 2 && !flush()) {
                fileError();
                refused = true;
                return false;
            }
            return true;
        }
        // Each cell is asked for once: its kind, then its value, written as it is looked at.
        // A cell that would break the line refuses the whole file, so what this line wrote
        // before it is never kept.
        for (size_t k = 0; k < cells.size(); ++k) {
            if (k > 0)
                buffer.separator('|');
            const Cell &cell = cells[k];
            const crv::sql::RowView::Cell value = row.cell(cell.index);
            const Type type = value.type;
            if (type == Type::Null)
                continue;
            if (type == Type::Integer && cell.kind != Kind::Float) {
                buffer.number(value.integer);
            } else if (type == Type::Text && cell.kind == Kind::Plain) {
                if (!buffer.plain(value.text, cell.multiLine))
                    return refuseLine(row, k);
            } else {
                buffer.text(cellText(cell.kind, row.value(cell.index)));
            }
        }
        if (table.trailingSeparator)
            buffer.separator('|');
        buffer.separator('\r');
        buffer.separator('\n');
        if (buffer.full() && !flush()) {
            fileError();
            refused = true;
            return false;
        }
        return true;
    };

    const bool read = connection.forEachRow(tsql, {}, begin, line);
    if (!read && !refused) {
        file.reset();
        result.rows = 0;
        result.error = connection.lastError();
        result.queryFailed = true;
        return record(result);
    }
    if (read && !started)
        begin({});
    if (!result.error.isEmpty())
        return record(result);
    if (result.rows == 0 && !table.writeWhenEmpty) {
        result.status = ResourceFileResult::Status::Skipped;
        return record(result);
    }
    if (!flush() || !file->commit()) {
        fileError();
        return record(result);
    }
    result.replacedCharacters = buffer.replacedCharacters() - replacedBefore + slowReplaced;
    result.status = ResourceFileResult::Status::Written;
    return record(result);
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
