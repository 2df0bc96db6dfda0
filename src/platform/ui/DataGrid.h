#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPrinter;
class QTableView;
class QTimer;
class QToolButton;

namespace crv::sql {
class Connection;
class Query;
class RowView;
}

namespace crv::ui {

struct GridRowBlock;

/// A fetched result stored column by column, compactly: a column of few distinct values keeps
/// one byte per row, numbers keep their native width, text lives in one UTF-8 pool per column.
class GridTable
{
public:
    GridTable();
    explicit GridTable(const QStringList &fields);
    ~GridTable();
    GridTable(GridTable &&other) noexcept;
    GridTable &operator=(GridTable &&other) noexcept;
    GridTable(const GridTable &) = delete;
    GridTable &operator=(const GridTable &) = delete;

    /// Copies every row of an open query.
    static GridTable fromQuery(const crv::sql::Query &query);
    /// Copies plain rows; each row holds one value per field, in field order.
    static GridTable fromRows(const QStringList &fields, const QList<QVariantList> &rows);

    /// Reads the rows of a SELECT straight from the engine into the columns, holding no
    /// other copy; when the SELECT fails *ok is false, error set and the table empty.
    static GridTable fromStream(crv::sql::Connection &connection, const QString &tsql,
                                const QVariantList &binds = {}, QString *error = nullptr,
                                bool *ok = nullptr);

    /// Appends one row (missing values are NULL, extra values are ignored).
    void appendRow(const QVariantList &values);
    /// Appends one streamed row, reading its cells in place.
    void appendRow(const crv::sql::RowView &row);
    /// Appends the rows of a block packed by a background reader.
    void appendBlock(const GridRowBlock &block);
    /// Releases spare capacity and narrows numbers; call once after the last appendRow.
    void squeeze();

    int rowCount() const { return m_rows; }
    int columnCount() const { return int(m_fields.size()); }
    const QStringList &fields() const { return m_fields; }
    /// Field index by name (case-insensitive), -1 when absent.
    int fieldIndex(const QString &field) const;

    /// The stored value; an invalid QVariant for NULL.
    QVariant value(int row, int column) const;
    bool isNull(int row, int column) const;
    /// The value as text (NULL as empty text).
    QString text(int row, int column) const;
    /// Three-way comparison of two rows on one column (NULL first, text ignoring case).
    int compare(int rowA, int rowB, int column) const;
    /// Sorts rows (given in ascending order) by one column as compare() orders them; equal
    /// rows keep their order.
    void sortRows(std::vector<int> &rows, int column, bool descending) const;

    /// Bytes held by the stored cells (without the fixed size of this object).
    qint64 memoryBytes() const;

    struct Column;
    /// The store of one column, for readers that work on it directly.
    const Column &storage(int column) const { return *m_columns[size_t(column)]; }

private:
    QStringList m_fields;
    std::vector<std::unique_ptr<Column>> m_columns;
    int m_rows = 0;
};

/// How one grid column shows its value.
struct GridColumn
{
    enum class Kind { Text, Check, Lookup };

    QString field;          ///< field name of the data (case-insensitive)
    QString caption;        ///< header text; the field name when empty
    int width = 0;          ///< pixels; 0 keeps the default
    bool visible = true;
    bool centred = false;
    Kind kind = Kind::Text;
    QHash<QString, QString> lookup; ///< code to text for Kind::Lookup
    /// Numbers: "0", "0.00", "#,##0.00" (decimals and grouping); dates: a QDateTime format.
    QString displayFormat;
};

/// One column's place as the customise dialog and layouts see it.
struct GridColumnState
{
    QString field;
    QString caption;
    bool visible = true;
    int position = 0;       ///< visual position, 0 = leftmost
    int width = 0;
};

class GridModel;

/// Read-only table view over a fetched result, with find panel, group-by box, column
/// filtering and sorting, navigation, locate, spreadsheet export and text layouts.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    /// Defines the shown columns in order; data fields not named here are not shown.
    /// Without a definition every field of the data gets a column.
    void setColumns(const QList<GridColumn> &columns);
    /// Drops the column definition so that every field gets a column.
    void clearColumns();
    const QList<GridColumn> &columns() const;

    /// Replaces the data by a copy of the query's rows; the focus goes to the first row.
    void setQuery(const crv::sql::Query &query);
    /// Replaces the data by plain rows.
    void setRows(const QStringList &fields, const QList<QVariantList> &rows);
    /// Replaces the data by a table built by the caller.
    void setTable(GridTable &&table);
    /// Replaces the data by the rows of a SELECT read straight from the connection (no copy
    /// of the rows is kept elsewhere). On an SQL error the grid is emptied and false returned
    /// with the error in connection.lastError().
    /// On an embedded database the first rows are shown at once and the rest are read in the
    /// background; every call that needs all rows (counts, locate, sort, filters, export,
    /// print) waits for them first, so the grid still reads as holding every row.
    bool loadFrom(crv::sql::Connection &connection, const QString &tsql,
                  const QVariantList &binds = {});
    /// Rows a background load shows at once (a shorter result is loaded whole at once).
    static constexpr int LoadFirstRows = 256;
    /// True while a loadFrom is still reading the rest of its rows in the background.
    bool isLoading() const;
    /// Waits, with the busy cursor, until every row of the load is in the grid; false when
    /// the read failed on the way (the grid is then empty).
    bool waitForLoad();
    /// Rows held so far, without waiting for a load.
    int loadedRowCount() const;
    /// True while a load or a find is still working between the window's events.
    bool isBusy() const;
    /// Empties the grid (the columns stay).
    void clear();
    const GridTable &table() const;

    /// Rows shown (after find text and column filters).
    int rowCount() const;
    /// Rows held.
    int dataRowCount() const;
    /// Data row shown at a view row, -1 when out of range.
    int dataRow(int viewRow) const;

    /// View row of the focused row, -1 when there is none.
    int focusedRow() const;
    /// Focuses a view row and scrolls it into view; with reveal false the view stays where it
    /// is until revealFocusedRow() (a loop that moves down many rows scrolls once per redraw).
    void setFocusedRow(int viewRow, bool reveal = true);
    /// Scrolls the focused row into view.
    void revealFocusedRow();
    /// Data row of the focused row, -1 when there is none.
    int focusedDataRow() const;
    /// Value of a field in the focused row; invalid when there is no row.
    QVariant focusedValue(const QString &field) const;
    void first();
    void prior();
    void next();
    void last();
    /// Focuses the first shown row whose field equals value (compared as text, blanks
    /// trimmed); false and the focus kept when there is none.
    bool locate(const QString &field, const QVariant &value);
    /// Scrolls so that the view row is the top row.
    void scrollToTop(int viewRow);
    /// View row at the top of the visible area, -1 when empty.
    int topRow() const;
    /// Text shown in a cell of a view row (lookup, format and check columns applied).
    QString displayText(int viewRow, const QString &field) const;

    /// Find panel: shown on demand above the rows; its text filters the rows.
    void showFindPanel(const QString &text = QString());
    void hideFindPanel();
    bool isFindPanelVisible() const;
    QString findText() const;
    void setFindText(const QString &text);
    /// When on, a character typed in the rows opens the find panel with that character.
    void setFindOnTyping(bool on);
    /// When on, Enter or a character typed in the rows (without Ctrl or Alt) emits
    /// openTyped, and nothing else comes of it: a grid whose rows open as they are typed at.
    void setTypingOpens(bool on);
    /// Incremental search on named fields (when the find panel does not open on typing):
    /// characters typed in the rows move to the first shown row whose text in one of the
    /// fields begins with what was typed (case ignored); a pause of a second starts anew.
    /// Empty: off.
    void setIncrementalSearch(const QStringList &fields);
    /// Focuses the first shown row whose text in one of the fields begins with text (case
    /// ignored); false and the focus kept when there is none.
    bool locatePrefix(const QStringList &fields, const QString &text);

    void setGroupByBoxVisible(bool visible);
    bool isGroupByBoxVisible() const;
    void toggleGroupByBox();

    /// Column filtering: header clicks sort; the header's context menu filters by a value.
    void setColumnFiltering(bool on);
    bool isColumnFiltering() const;
    void toggleColumnFiltering();
    /// Shows only rows whose field shows this text; an empty list removes the filter.
    void setColumnFilter(const QString &field, const QStringList &shownTexts);
    void clearColumnFilters();
    /// Sorts by a field (Qt::AscendingOrder / DescendingOrder); an empty field unsorts.
    void sortBy(const QString &field, Qt::SortOrder order = Qt::AscendingOrder);
    QString sortField() const;
    Qt::SortOrder sortOrder() const;

    /// Column states for the customise dialog, in visual order.
    QList<GridColumnState> columnStates() const;
    /// Applies order, visibility and widths of the given columns (unknown fields ignored).
    void applyColumnStates(const QList<GridColumnState> &states);

    /// The layout (column order, visibility, widths, sort, boxes) as text, section "Grid".
    QString saveLayout() const;
    /// Restores a layout written by saveLayout; false when the text holds no "Grid" section.
    bool restoreLayout(const QString &text);

    /// Writes the shown rows and visible columns to an .xlsx file; false with error set.
    bool exportToXlsx(const QString &path, QString *error = nullptr) const;

    /// Print hook: a screen may replace the default printing.
    void setPrintHandler(std::function<bool(DataGrid &)> handler);
    /// Runs the print hook; without one nothing is printed and false is returned.
    bool print();
    /// Prints the shown rows and visible columns as a table under title (see printTable());
    /// false with *error set when it could not be printed.
    bool printTo(QPrinter *printer, const QString &title = QString(),
                 QString *error = nullptr) const;

    QTableView *view() const;
    QLineEdit *findEdit() const;

signals:
    /// The focused data row changed (-1 when none).
    void focusedRowChanged(int dataRow);
    /// A row was double-clicked.
    void rowDoubleClicked(int dataRow);
    /// Enter or Return was pressed in the rows.
    void enterPressed();
    /// Enter or a character was typed in the rows of a grid whose typing opens (setTypingOpens).
    void openTyped();
    void findPanelVisibleChanged(bool visible);
    /// A background load ended: every row is in the grid, or (ok false) the read failed with
    /// error and the grid was emptied.
    void loadFinished(bool ok, const QString &error);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildColumns();
    void refreshView(int keepDataRow);
    void showFocus(int keepDataRow);
    void applyColumnLook();
    void showHeaderMenu(const QPoint &pos);
    int columnOf(const QString &field) const;
    /// The visible columns in their shown order.
    QList<int> shownColumns() const;

    GridModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    QWidget *m_findPanel = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QLabel *m_groupBox = nullptr;
    bool m_findOnTyping = false;
    bool m_typingOpens = false;
    bool m_filtering = false;
    std::function<bool(DataGrid &)> m_printHandler;

    // Background load and deferred find (all rows present again after settle()).
    class Loader;
    struct FilterJob;
    void cancelLoad();
    void finishLoad();
    void settle() const;
    void scheduleFind();
    void runFindSlice();
    std::unique_ptr<Loader> m_loader;
    std::unique_ptr<FilterJob> m_findJob;
    QTimer *m_findTimer = nullptr;
    bool m_findPending = false;
    QStringList m_searchFields;     ///< incremental search
    QString m_searchText;
    qint64 m_searchAt = 0;
};

} // namespace crv::ui
