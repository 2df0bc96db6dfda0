// A grid's table: its rows stored column by column.

#include "platform/ui/GridColumnStore.h"
#include "platform/ui/GridRowBlock.h"

#include "platform/sql/Connection.h"

#include <cstring>

namespace crv::ui {

// Spreads rows over one column object per field and reads cells back by row and column. The append
// methods give every column exactly one value per row, null where the row has none, and then raise
// the row count, so a row number is a valid position in all columns. Loading from a result list or
// a live query goes through these appends and ends with a squeeze; sorting and display then read
// from the columns.
GridTable::GridTable() = default;

// Columns stand at the index of their field, so a result of fieldIndex also picks the column.
GridTable::GridTable(const QStringList &fields)
    : m_fields(fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i)
        m_columns.push_back(std::make_unique<Column>());
}

GridTable::~GridTable() = default;
GridTable::GridTable(GridTable &&other) noexcept = default;
GridTable &GridTable::operator=(GridTable &&other) noexcept = default;

GridTable GridTable::fromQuery(const crv::sql::Query &query)
{
    return fromRows(query.columns(), query.rows());
}

GridTable GridTable::fromRows(const QStringList &fields, const QList<QVariantList> &rows)
{
    GridTable t(fields);
    for (const QVariantList &row : rows)
        t.appendRow(row);
    t.squeeze();
    return t;
}

// The table's width decides: with 3 columns, a row of 2 values gets a null in the third, and a row
// of 4 loses its last value.
void GridTable::appendRow(const QVariantList &values)
{
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const qsizetype i = qsizetype(c);
        m_columns[c]->append(i < values.size() ? values.at(i) : QVariant());
    }
    ++m_rows;
}

// Integers and texts go to the column straight from the cell; only the remaining types are first
// turned into a QVariant.
void GridTable::appendRow(const crv::sql::RowView &row)
{
    using Type = crv::sql::RowView::Type;
    const int n = row.columnCount();
    for (size_t c = 0; c < m_columns.size(); ++c) {
        Column &column = *m_columns[c];
        const int i = int(c);
        if (i >= n) {
            column.append(QVariant());
            continue;
        }
        const crv::sql::RowView::Cell cell = row.cell(i);
        switch (cell.type) {
        case Type::Null:
            column.append(QVariant());
            break;
        case Type::Integer:
            column.appendInt(cell.integer);
            break;
        case Type::Text:
            column.appendText(cell.text);
            break;
        default:
            column.append(row.value(i));
            break;
        }
    }
    ++m_rows;
}

// Cells lie row by row without padding: a tag byte, then 8 bytes for an integer, a 4-byte length
// and the bytes for a text, or a 4-byte index into others. So the text "abc" takes 1 + 4 + 3 = 8
// bytes. A cell with any other tag has nothing after the tag and is stored as null.
void GridTable::appendBlock(const GridRowBlock &block)
{
    const char *p = block.bytes.data();
    const size_t stored = m_columns.size();
    for (int r = 0; r < block.rows; ++r) {
        for (int i = 0; i < block.columns; ++i) {
            const char tag = *p++;
            // A block may be wider than the table. Its extra cells have no column, yet p must
            // still move past them, or the next tag would be read from the middle of a value.
            Column *column = size_t(i) < stored ? m_columns[size_t(i)].get() : nullptr;
            switch (tag) {
            case GridRowBlock::Int: {
                qint64 n;
                // Copied out because a number after a one-byte tag may lie at an unaligned
                // address.
                std::memcpy(&n, p, sizeof n);
                p += sizeof n;
                if (column)
                    column->appendInt(n);
                break;
            }
            case GridRowBlock::Text: {
                quint32 n;
                std::memcpy(&n, p, sizeof n);
                p += sizeof n;
                if (column)
                    column->appendText(QByteArrayView(p, qsizetype(n)));
                p += n;
                break;
            }
            case GridRowBlock::Other: {
                quint32 n;
                std::memcpy(&n, p, sizeof n);
                p += sizeof n;
                if (column)
                    column->append(block.others[n]);
                break;
            }
            default:
                if (column)
                    column->append(QVariant());
                break;
            }
        }
        for (size_t c = size_t(block.columns); c < stored; ++c)
            m_columns[c]->append(QVariant());
        ++m_rows;
    }
}

// Rows are stored as they arrive, without a list of them in between. The error text is written
// only on failure, while ok, when given, is set either way.
GridTable GridTable::fromStream(crv::sql::Connection &connection, const QString &tsql,
                                const QVariantList &binds, QString *error, bool *ok)
{
    GridTable t;
    const bool read = connection.forEachRow(
        tsql, binds,
        [&t](const QStringList &fields) {
            // A later result set of a server batch starts the table over.
            t = GridTable(fields);
            return true;
        },
        [&t](const crv::sql::RowView &row) {
            t.appendRow(row);
            return true;
        });
    if (ok)
        *ok = read;
    if (!read) {
        if (error)
            *error = connection.lastError();
        // Rows read before the failure are dropped, but the fields stay, so the caller gets an
        // empty table with its headings.
        return GridTable(t.fields());
    }
    t.squeeze();
    return t;
}

void GridTable::squeeze()
{
    for (auto &c : m_columns)
        c->squeeze();
}

// Case is ignored and the first match wins: with fields "Id" and "ID", both names give 0.
int GridTable::fieldIndex(const QString &field) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QVariant GridTable::value(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return QVariant();
    return m_columns[size_t(column)]->value(row);
}

bool GridTable::isNull(int row, int column) const
{
    // A cell outside the table counts as null, in line with value, which returns an invalid
    // QVariant for it.
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return true;
    return m_columns[size_t(column)]->isNull(row);
}

QString GridTable::text(int row, int column) const
{
    return value(row, column).toString();
}

// Unlike value and isNull this checks no range, so both rows and the column must exist.
int GridTable::compare(int rowA, int rowB, int column) const
{
    return m_columns[size_t(column)]->compare(rowA, rowB);
}

qint64 GridTable::memoryBytes() const
{
    qint64 n = 0;
    for (const auto &c : m_columns)
        n += c->memoryBytes();
    return n;
}

} // namespace crv::ui
