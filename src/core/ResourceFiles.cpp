#include "core/ResourceFiles.h"
#include "core/ResourceLines_p.h"
#include "core/ResourceTables_p.h"

#include "platform/os/CodePageText.h"
#include "platform/os/Paths.h"
#include "platform/os/SafeFile.h"
#include "platform/sql/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>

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
    const qsizetype index = resfile::fieldIndex(fields, column);
    const QVariant v = index >= 0 && index < row.size() ? row.at(index) : QVariant();
    if (resfile::isNullValue(v))
        return QString();
    if (table.integerColumns.contains(column, Qt::CaseInsensitive))
        return resfile::integerText(v);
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
            const qsizetype index = resfile::fieldIndex(fields, column);
            return index >= 0 && index < row.size() ? row.at(index).toString() : QString();
        };
        for (const QString &column : table.columns) {
            if (!resfile::textColumn(table, column))
                continue;
            if (!resfile::breakingChar(value(column), resfile::multiLineColumn(table, column))
                     .isNull()) {
                result.error = resfile::lineBreakError(table, column, value);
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
    const resfile::CodePageMap map(m_codePage);
    resfile::LineBuffer buffer(map, m_codePage);
    std::vector<Cell> cells;
    std::unique_ptr<crv::os::SafeFile> file;
    bool refused = false; // the writer, not the SELECT, stopped the read
    bool started = false;
    QString slowText;     // lines of a code page that does not keep ASCII
    QStringList fieldNames;
    int replacedBefore = 0; // the buffer's count when this file started
    int slowReplaced = 0;   // characters of slowText the code page lacks

    auto cellText = [this](Kind kind, const QVariant &v) {
        if (resfile::isNullValue(v))
            return QString();
        if (kind == Kind::Integer)
            return resfile::integerText(v);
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
            const qsizetype index = resfile::fieldIndex(fields, column);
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
            cells.push_back({int(index), kind, resfile::multiLineColumn(table, column)});
        }
        return true;
    };
    // A value holding a separator or a line end refuses the whole file (the earlier one stays).
    auto refuseLine = [&](const crv::sql::RowView &row, size_t k) {
        result.error = resfile::lineBreakError(
            table, table.columns.at(qsizetype(k)), [&](const QString &column) {
                const qsizetype i = resfile::fieldIndex(fieldNames, column);
                return i >= 0 ? row.value(int(i)).toString() : QString();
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
                    && resfile::breaksLine(row.bytes(cell.index), cell.multiLine))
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
            if (slowText.size() >= resfile::LineBuffer::FlushBytes / 2 && !flush()) {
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
