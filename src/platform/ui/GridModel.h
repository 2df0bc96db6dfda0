#pragma once

// The grid's table model: which rows show, in which order, and what their cells show.

#include "platform/ui/DataGrid.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <memory>
#include <vector>

namespace crv::ui {

struct FindColumn
{
    enum Way { Shown, Dict, Utf8, Number };
    int column = -1;
    int field = -1;
    Way way = Shown;
    QByteArray needle; // lower-case ASCII find text for Utf8 and Number
    std::vector<bool> dictMatch;
};

/// Which rows show, worked out a slice at a time when the list is long. A job looks either
/// at a list of rows in view order (the rows a shorter find text kept), or at every row: then
/// in data order, which reads each column's store straight through, marking the rows kept;
/// the marks are put in view order at the end.
struct ViewJob
{
    const std::vector<int> *order = nullptr; // the rows in sort order, or data order
    int total = 0;
    QString text;                            // the find text looked for
    std::vector<FindColumn> find;

    bool everyRow = true;
    // Every row: rows before scanned are marked; rows recheckFrom..recheckTo were marked by
    // a shorter text and are looked at again.
    std::vector<quint8> kept;
    int scanned = 0;
    int recheckFrom = 0;
    int recheckTo = 0;
    int ordered = 0;                         // view rows put in out so far
    // A list: the rows of recheck from rechecked on are still to be looked at.
    std::vector<int> recheck;
    size_t rechecked = 0;

    std::vector<int> out;
};

class GridModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    GridTable table;
    QList<GridColumn> defined;   // the screen's definition; empty = every field
    QList<GridColumn> columns;   // effective columns
    std::vector<int> fieldOf;    // data field per column, -1 when the data lacks it
    std::vector<int> rows;       // view row -> data row when not identity
    bool identity = true;
    int identityRows = 0;        // rows shown when identity (a load shows its first rows)
    std::vector<int> sortedAll;  // every data row in the sort order, kept for the find
    int sortedField = -1;
    bool sortedDescending = false;
    int sortedCount = -1;
    QString findText;
    QString shownFind;           // the find text the rows were found by
    QHash<int, QSet<QString>> filters; // column -> shown texts
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    int dataRow(int viewRow) const;
    QVariant cellValue(int dataRow, int column) const;
    QString cellText(int dataRow, int column) const;
    QString textOf(const QVariant &v, int column) const;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void rebuildColumns();

    // Every data row in the sort order, sorted once per column, order and row count.
    const std::vector<int> *sortedOrder();
    void forgetSort();

    // Starts working out which rows show and in which order; nullptr when no row needs a
    // look (no find text, no filter), the view then being set at once. With fromShown, a find
    // text that holds the one the shown rows were found by looks at those rows only.
    std::unique_ptr<ViewJob> startView(const std::vector<bool> &visibleColumns,
                                       bool fromShown = false);
    // The find text grew to hold the job's text: the rows kept so far are looked at again
    // and the rest by the new text.
    void narrowView(ViewJob &job, const std::vector<bool> &visibleColumns);

    // The find's way into each visible column, for the find text.
    void findColumns(std::vector<FindColumn> &find, const std::vector<bool> &visibleColumns) const;

    // Looks at rows of the job until it is done or the deadline passed; true when done.
    bool runView(ViewJob &job, const QElapsedTimer *clock = nullptr, qint64 deadline = 0);
    void finishView(ViewJob &job);

    // Recomputes which rows show and in which order.
    void recompute(const std::vector<bool> &visibleColumns);

    // How the find looks at one column: by dictionary code, in the UTF-8 bytes, in the digits
    // of a number, or (formats, lookups, other text) in the shown text.
    FindColumn findColumn(int c) const;
    static bool asciiContains(const char *hay, size_t n, const QByteArray &needle);
    bool findIn(const FindColumn &fc, int r) const;
    bool keeps(const ViewJob &job, int r) const;
    void reset() { beginResetModel(); }
    void done() { endResetModel(); }

    // Takes the whole table of a load whose first rows are shown: the rows after them appear.
    void takeRest(GridTable &&whole);
};

} // namespace crv::ui
