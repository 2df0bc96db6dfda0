// What the grid's view shows of its table.

#include "platform/ui/GridModel.h"

#include "platform/ui/GridColumnStore.h"

namespace crv::ui {

using namespace grid;

int GridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return identity ? identityRows : int(rows.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns.size());
}

int GridModel::dataRow(int viewRow) const
{
    if (viewRow < 0 || viewRow >= rowCount())
        return -1;
    return identity ? viewRow : rows[size_t(viewRow)];
}

QVariant GridModel::cellValue(int dataRow, int column) const
{
    const int f = fieldOf[size_t(column)];
    return f < 0 ? QVariant() : table.value(dataRow, f);
}

QString GridModel::cellText(int dataRow, int column) const
{
    return textOf(cellValue(dataRow, column), column);
}

QString GridModel::textOf(const QVariant &v, int column) const
{
    const GridColumn &c = columns.at(column);
    if (typeOf(v) == ValueType::Null)
        return QString();
    switch (c.kind) {
    case GridColumn::Kind::Check:
        return v.toString();
    case GridColumn::Kind::Lookup: {
        const QString code = v.toString().trimmed();
        return c.lookup.value(code, v.toString());
    }
    case GridColumn::Kind::Text:
        break;
    }
    return formatValue(v, c.displayFormat);
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int r = dataRow(index.row());
    if (r < 0)
        return QVariant();
    const GridColumn &c = columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (c.kind == GridColumn::Kind::Check)
            return QVariant();
        return cellText(r, index.column());
    case Qt::CheckStateRole:
        if (c.kind != GridColumn::Kind::Check)
            return QVariant();
        return cellValue(r, index.column()).toString().trimmed() == QLatin1String("Y")
            ? Qt::Checked
            : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        if (c.centred || c.kind == GridColumn::Kind::Check)
            return int(Qt::AlignCenter);
        const ValueType t = typeOf(cellValue(r, index.column()));
        if (c.kind == GridColumn::Kind::Text
            && (t == ValueType::Int || t == ValueType::Double))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn &c = columns.at(section);
    return c.caption.isEmpty() ? c.field : c.caption;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void GridModel::rebuildColumns()
{
    columns.clear();
    fieldOf.clear();
    if (defined.isEmpty()) {
        for (const QString &f : table.fields()) {
            GridColumn c;
            c.field = f;
            columns.append(c);
        }
    } else {
        columns = defined;
    }
    for (const GridColumn &c : std::as_const(columns))
        fieldOf.push_back(table.fieldIndex(c.field));
}

const std::vector<int> *GridModel::sortedOrder()
{
    if (sortColumn < 0 || sortColumn >= columns.size())
        return nullptr;
    const int f = fieldOf[size_t(sortColumn)];
    if (f < 0)
        return nullptr;
    const bool desc = sortOrder == Qt::DescendingOrder;
    if (sortedField != f || sortedDescending != desc || sortedCount != table.rowCount()) {
        sortedAll.resize(size_t(table.rowCount()));
        for (int r = 0; r < table.rowCount(); ++r)
            sortedAll[size_t(r)] = r;
        table.sortRows(sortedAll, f, desc);
        sortedField = f;
        sortedDescending = desc;
        sortedCount = table.rowCount();
    }
    return &sortedAll;
}

void GridModel::forgetSort()
{
    sortedAll = {};
    sortedField = -1;
    sortedCount = -1;
}

std::unique_ptr<ViewJob> GridModel::startView(const std::vector<bool> &visibleColumns)
{
    const bool filtering = !findText.isEmpty() || !filters.isEmpty();
    const std::vector<int> *order = sortedOrder();
    if (!filtering) {
        identity = order == nullptr;
        rows = order ? *order : std::vector<int>();
        identityRows = table.rowCount();
        return nullptr;
    }
    auto job = std::make_unique<ViewJob>();
    job->order = order;
    job->total = table.rowCount();
    if (!findText.isEmpty()) {
        for (int c = 0; c < columns.size(); ++c) {
            if (size_t(c) < visibleColumns.size() && visibleColumns[size_t(c)]
                && fieldOf[size_t(c)] >= 0)
                job->find.push_back(findColumn(c));
        }
    }
    return job;
}

bool GridModel::runView(ViewJob &job, const QElapsedTimer *clock, qint64 deadline)
{
    while (job.next < job.total) {
        const int end = std::min(job.total, job.next + 2048);
        for (; job.next < end; ++job.next) {
            const int r = job.order ? (*job.order)[size_t(job.next)] : job.next;
            if (keeps(job, r))
                job.out.push_back(r);
        }
        if (clock && clock->elapsed() >= deadline)
            break;
    }
    return job.next >= job.total;
}

void GridModel::finishView(ViewJob &job)
{
    identity = false;
    rows = std::move(job.out);
}

void GridModel::recompute(const std::vector<bool> &visibleColumns)
{
    if (auto job = startView(visibleColumns)) {
        runView(*job);
        finishView(*job);
    }
}

void GridModel::takeRest(GridTable &&whole)
{
    const int n = whole.rowCount();
    beginInsertRows(QModelIndex(), identityRows, n - 1);
    table = std::move(whole);
    identityRows = n;
    endInsertRows();
}

} // namespace crv::ui
