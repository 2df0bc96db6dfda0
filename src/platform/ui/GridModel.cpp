// What the grid's view shows of its table.

#include "platform/ui/GridModel.h"

#include "platform/ui/CheckEdit.h"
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
        return CheckEdit::IsYes(cellValue(r, index.column()).toString()) ? Qt::Checked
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

std::unique_ptr<ViewJob> GridModel::startView(const std::vector<bool> &visibleColumns,
                                              bool fromShown)
{
    const bool filtering = !findText.isEmpty() || !filters.isEmpty();
    const std::vector<int> *order = sortedOrder();
    if (!filtering) {
        identity = order == nullptr;
        rows = order ? *order : std::vector<int>();
        identityRows = table.rowCount();
        shownFind.clear();
        return nullptr;
    }
    auto job = std::make_unique<ViewJob>();
    job->order = order;
    job->total = table.rowCount();
    job->text = findText;
    findColumns(job->find, visibleColumns);
    const bool fewShown = !identity && (!shownFind.isEmpty() || !filters.isEmpty())
                          && rows.size() * 4 < size_t(job->total);
    if (fromShown && fewShown && findText.contains(shownFind, Qt::CaseInsensitive)) {
        // Every row the longer text finds holds the shorter one too; a long list is read
        // through in data order instead, which is quicker than following the view's order.
        job->everyRow = false;
        job->recheck = rows;
    } else {
        job->kept.assign(size_t(job->total), 0);
    }
    return job;
}

void GridModel::narrowView(ViewJob &job, const std::vector<bool> &visibleColumns)
{
    if (job.everyRow) {
        job.recheckFrom = 0;
        job.recheckTo = job.scanned;
        job.ordered = 0;
        job.out.clear();
    } else {
        std::vector<int> recheck = std::move(job.out);
        recheck.insert(recheck.end(), job.recheck.begin() + qsizetype(job.rechecked),
                       job.recheck.end());
        job.recheck = std::move(recheck);
        job.rechecked = 0;
        job.out.clear();
    }
    job.text = findText;
    findColumns(job.find, visibleColumns);
}

void GridModel::findColumns(std::vector<FindColumn> &find,
                            const std::vector<bool> &visibleColumns) const
{
    find.clear();
    if (findText.isEmpty())
        return;
    for (int c = 0; c < columns.size(); ++c) {
        if (size_t(c) < visibleColumns.size() && visibleColumns[size_t(c)]
            && fieldOf[size_t(c)] >= 0)
            find.push_back(findColumn(c));
    }
}

bool GridModel::runView(ViewJob &job, const QElapsedTimer *clock, qint64 deadline)
{
    constexpr int Step = 2048;
    auto late = [&] { return clock && clock->elapsed() >= deadline; };
    if (!job.everyRow) {
        while (job.rechecked < job.recheck.size()) {
            const size_t end = std::min(job.recheck.size(), job.rechecked + Step);
            for (; job.rechecked < end; ++job.rechecked) {
                const int r = job.recheck[job.rechecked];
                if (keeps(job, r))
                    job.out.push_back(r);
            }
            if (late())
                return false;
        }
        return true;
    }
    while (job.recheckFrom < job.recheckTo) {
        const int end = std::min(job.recheckTo, job.recheckFrom + Step);
        for (int r = job.recheckFrom; r < end; ++r) {
            if (job.kept[size_t(r)] && !keeps(job, r))
                job.kept[size_t(r)] = 0;
        }
        job.recheckFrom = end;
        if (late())
            return false;
    }
    while (job.scanned < job.total) {
        const int end = std::min(job.total, job.scanned + Step);
        for (int r = job.scanned; r < end; ++r)
            job.kept[size_t(r)] = keeps(job, r) ? 1 : 0;
        job.scanned = end;
        if (late())
            return false;
    }
    // The marked rows in view order.
    while (job.ordered < job.total) {
        const int end = std::min(job.total, job.ordered + 16 * Step);
        for (int i = job.ordered; i < end; ++i) {
            const int r = job.order ? (*job.order)[size_t(i)] : i;
            if (job.kept[size_t(r)])
                job.out.push_back(r);
        }
        job.ordered = end;
        if (late())
            return false;
    }
    return true;
}

void GridModel::finishView(ViewJob &job)
{
    identity = false;
    rows = std::move(job.out);
    shownFind = job.text;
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
