#include "platform/ui/DataGrid.h"

#include "platform/ui/GridColumnStore.h"
#include "platform/ui/GridFind.h"
#include "platform/ui/GridLoader.h"
#include "platform/ui/GridModel.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace crv::ui {

using namespace grid;

namespace {

// Draws the check of a Y/N column in the middle of its cell.
class CheckDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QVariant state = index.data(Qt::CheckStateRole);
        if (!state.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        const QWidget *w = option.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        QStyleOptionButton box;
        const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w);
        box.rect = QRect(option.rect.center().x() - size / 2,
                         option.rect.center().y() - size / 2, size, size);
        box.state = QStyle::State_Enabled
            | (state.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, w);
    }
};

} // namespace

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_groupBox = new QLabel(tr("Drag a column header here to group by that column"), this);
    m_groupBox->setObjectName(QStringLiteral("groupByBox"));
    m_groupBox->setContentsMargins(6, 6, 6, 6);
    m_groupBox->setVisible(false);
    layout->addWidget(m_groupBox);

    m_findPanel = new QWidget(this);
    m_findPanel->setObjectName(QStringLiteral("findPanel"));
    auto *findLayout = new QHBoxLayout(m_findPanel);
    findLayout->setContentsMargins(4, 4, 4, 4);
    auto *close = new QToolButton(m_findPanel);
    close->setObjectName(QStringLiteral("btnFindClose"));
    close->setText(QStringLiteral("\u00d7"));
    close->setAutoRaise(true);
    m_findEdit = new QLineEdit(m_findPanel);
    m_findEdit->setObjectName(QStringLiteral("edFind"));
    m_findEdit->setPlaceholderText(tr("Enter text to search..."));
    m_findEdit->setClearButtonEnabled(true);
    auto *clearButton = new QToolButton(m_findPanel);
    clearButton->setObjectName(QStringLiteral("btnFindClear"));
    clearButton->setText(tr("Clear"));
    findLayout->addWidget(close);
    findLayout->addWidget(m_findEdit, 1);
    findLayout->addWidget(clearButton);
    m_findPanel->setVisible(false);
    layout->addWidget(m_findPanel);

    m_model = new GridModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("gridView"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new CheckDelegate(m_view));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setWordWrap(false);
    m_view->setAlternatingRowColors(true);
    // Fixed row heights keep a million rows as cheap as ten: no per-row header bookkeeping.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->setVisible(false);
    m_view->horizontalHeader()->setSectionsMovable(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setSectionsClickable(false);
    m_view->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->installEventFilter(this);
    m_findEdit->installEventFilter(this);
    layout->addWidget(m_view, 1);
    setFocusProxy(m_view);

    m_findTimer = new QTimer(this);
    m_findTimer->setSingleShot(true);
    m_findTimer->setInterval(0);
    connect(m_findTimer, &QTimer::timeout, this, &DataGrid::runFindSlice);
    connect(m_findEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text == m_model->findText)
            return;
        m_model->findText = text;
        if (m_loader || qint64(m_model->table.rowCount()) * m_model->columnCount() > FindAtOnce)
            scheduleFind();
        else
            refreshView(focusedDataRow());
    });
    connect(close, &QToolButton::clicked, this, &DataGrid::hideFindPanel);
    connect(clearButton, &QToolButton::clicked, m_findEdit, &QLineEdit::clear);
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowDoubleClicked(m_model->dataRow(index.row()));
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                emit focusedRowChanged(current.isValid() ? m_model->dataRow(current.row())
                                                         : -1);
            });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (!m_filtering || section < 0 || section >= m_model->columns.size())
            return;
        Qt::SortOrder order = Qt::AscendingOrder;
        if (m_model->sortColumn == section && m_model->sortOrder == Qt::AscendingOrder)
            order = Qt::DescendingOrder;
        sortBy(m_model->columns.at(section).field, order);
    });
    connect(m_view->horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            &DataGrid::showHeaderMenu);
}

DataGrid::~DataGrid()
{
    cancelLoad();
}

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    m_model->defined = columns;
    rebuildColumns();
}

void DataGrid::clearColumns()
{
    m_model->defined.clear();
    rebuildColumns();
}

const QList<GridColumn> &DataGrid::columns() const
{
    return m_model->columns;
}

void DataGrid::setQuery(const crv::sql::Query &query)
{
    setTable(GridTable::fromQuery(query));
}

void DataGrid::setRows(const QStringList &fields, const QList<QVariantList> &rows)
{
    setTable(GridTable::fromRows(fields, rows));
}

void DataGrid::setTable(GridTable &&table)
{
    cancelLoad();
    m_findJob.reset();
    m_findPending = false;
    m_model->forgetSort();
    const QStringList oldFields = m_model->table.fields();
    m_model->reset();
    m_model->table = std::move(table);
    const bool sameShape = oldFields == m_model->table.fields();
    if (!sameShape || m_model->columns.isEmpty())
        m_model->rebuildColumns();
    std::vector<bool> visible;
    for (int c = 0; c < m_model->columns.size(); ++c)
        visible.push_back(!m_view->isColumnHidden(c));
    m_model->recompute(visible);
    m_model->done();
    if (!sameShape)
        applyColumnLook();
    if (m_model->rowCount() > 0)
        setFocusedRow(0);
    else
        emit focusedRowChanged(-1);
}

void DataGrid::clear()
{
    setTable(GridTable(m_model->table.fields()));
}

const GridTable &DataGrid::table() const
{
    settle();
    return m_model->table;
}

void DataGrid::rebuildColumns()
{
    m_model->reset();
    m_model->sortColumn = -1;
    m_model->filters.clear();
    m_model->rebuildColumns();
    m_model->recompute({});
    m_model->done();
    applyColumnLook();
    refreshView(-1);
}

void DataGrid::applyColumnLook()
{
    QHeaderView *header = m_view->horizontalHeader();
    for (int c = 0; c < m_model->columns.size(); ++c) {
        // Back to the definition's order before hiding and sizing.
        const int visual = header->visualIndex(c);
        if (visual != c)
            header->moveSection(visual, c);
    }
    for (int c = 0; c < m_model->columns.size(); ++c) {
        const GridColumn &col = m_model->columns.at(c);
        m_view->setColumnHidden(c, !col.visible);
        if (col.width > 0)
            m_view->setColumnWidth(c, col.width);
    }
}

void DataGrid::refreshView(int keepDataRow)
{
    m_findJob.reset();
    m_findPending = false;
    m_findTimer->stop();
    std::vector<bool> visible;
    for (int c = 0; c < m_model->columns.size(); ++c)
        visible.push_back(!m_view->isColumnHidden(c));
    m_model->reset();
    m_model->recompute(visible);
    m_model->done();
    QHeaderView *header = m_view->horizontalHeader();
    header->setSortIndicatorShown(m_model->sortColumn >= 0);
    if (m_model->sortColumn >= 0)
        header->setSortIndicator(m_model->sortColumn, m_model->sortOrder);
    showFocus(keepDataRow);
}

void DataGrid::showFocus(int keepDataRow)
{
    int row = 0;
    if (keepDataRow >= 0) {
        if (m_model->identity) {
            row = keepDataRow < m_model->rowCount() ? keepDataRow : 0;
        } else {
            const auto it = std::find(m_model->rows.begin(), m_model->rows.end(), keepDataRow);
            row = it == m_model->rows.end() ? 0 : int(it - m_model->rows.begin());
        }
    }
    if (m_model->rowCount() > 0)
        setFocusedRow(row);
    else
        emit focusedRowChanged(-1);
}

int DataGrid::columnOf(const QString &field) const
{
    for (int c = 0; c < m_model->columns.size(); ++c) {
        if (m_model->columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

int DataGrid::rowCount() const
{
    settle();
    return m_model->rowCount();
}

int DataGrid::dataRowCount() const
{
    settle();
    return m_model->table.rowCount();
}

int DataGrid::dataRow(int viewRow) const
{
    settle();
    return m_model->dataRow(viewRow);
}

int DataGrid::focusedRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void DataGrid::setFocusedRow(int viewRow, bool reveal)
{
    if (viewRow >= m_model->rowCount())
        settle();
    if (viewRow < 0 || viewRow >= m_model->rowCount())
        return;
    int column = 0;
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid())
        column = current.column();
    while (column < m_model->columnCount() && m_view->isColumnHidden(column))
        ++column;
    if (column >= m_model->columnCount())
        column = 0;
    const QModelIndex index = m_model->index(viewRow, column);
    // The view scrolls to a new current row on its own unless told not to.
    const bool autoScroll = m_view->hasAutoScroll();
    if (!reveal)
        m_view->setAutoScroll(false);
    m_view->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->setAutoScroll(autoScroll);
    if (reveal)
        m_view->scrollTo(index);
}

void DataGrid::revealFocusedRow()
{
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid())
        m_view->scrollTo(current);
}

int DataGrid::focusedDataRow() const
{
    return m_model->dataRow(focusedRow());
}

QVariant DataGrid::focusedValue(const QString &field) const
{
    const int row = focusedDataRow();
    if (row < 0)
        return QVariant();
    return m_model->table.value(row, m_model->table.fieldIndex(field));
}

void DataGrid::first()
{
    setFocusedRow(0);
}

void DataGrid::prior()
{
    setFocusedRow(std::max(0, focusedRow() - 1));
}

void DataGrid::next()
{
    setFocusedRow(std::min(m_model->rowCount() - 1, focusedRow() + 1));
}

void DataGrid::last()
{
    settle();
    setFocusedRow(m_model->rowCount() - 1);
}

bool DataGrid::locate(const QString &field, const QVariant &value)
{
    settle();
    const int f = m_model->table.fieldIndex(field);
    if (f < 0)
        return false;
    const QString wanted = value.toString().trimmed();
    const bool numeric = typeOf(value) == ValueType::Int;
    const qint64 wantedNumber = value.toLongLong();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QVariant v = m_model->table.value(m_model->dataRow(r), f);
        const bool equal = numeric && typeOf(v) == ValueType::Int
            ? v.toLongLong() == wantedNumber
            : typeOf(v) != ValueType::Null && v.toString().trimmed() == wanted;
        if (equal) {
            setFocusedRow(r);
            return true;
        }
    }
    return false;
}

void DataGrid::scrollToTop(int viewRow)
{
    if (viewRow >= m_model->rowCount())
        settle();
    if (viewRow < 0 || viewRow >= m_model->rowCount())
        return;
    // A reset lays the rows out later; the scroll range must be known now.
    m_view->doItemsLayout();
    // A hidden column cannot be scrolled to, so aim at the first shown one.
    int column = 0;
    while (column < m_model->columnCount() - 1 && m_view->isColumnHidden(column))
        ++column;
    m_view->scrollTo(m_model->index(viewRow, column), QAbstractItemView::PositionAtTop);
}

int DataGrid::topRow() const
{
    if (m_model->rowCount() == 0)
        return -1;
    return std::max(0, m_view->rowAt(0));
}

QString DataGrid::displayText(int viewRow, const QString &field) const
{
    settle();
    const int c = columnOf(field);
    const int r = m_model->dataRow(viewRow);
    if (c < 0 || r < 0)
        return QString();
    return m_model->cellText(r, c);
}

void DataGrid::showFindPanel(const QString &text)
{
    const bool wasVisible = m_findPanel->isVisible();
    m_findPanel->setVisible(true);
    if (!text.isEmpty())
        m_findEdit->setText(m_findEdit->text() + text);
    m_findEdit->setFocus();
    if (!wasVisible)
        emit findPanelVisibleChanged(true);
}

void DataGrid::hideFindPanel()
{
    if (m_findPanel->isHidden())
        return;
    m_findEdit->clear();
    m_findPanel->setVisible(false);
    m_view->setFocus();
    emit findPanelVisibleChanged(false);
}

bool DataGrid::isFindPanelVisible() const
{
    return !m_findPanel->isHidden();
}

QString DataGrid::findText() const
{
    return m_findEdit->text();
}

void DataGrid::setFindText(const QString &text)
{
    m_findEdit->setText(text);
}

void DataGrid::setFindOnTyping(bool on)
{
    m_findOnTyping = on;
}

void DataGrid::setTypingOpens(bool on)
{
    m_typingOpens = on;
}

void DataGrid::setGroupByBoxVisible(bool visible)
{
    m_groupBox->setVisible(visible);
}

bool DataGrid::isGroupByBoxVisible() const
{
    return !m_groupBox->isHidden();
}

void DataGrid::toggleGroupByBox()
{
    setGroupByBoxVisible(!isGroupByBoxVisible());
}

void DataGrid::setColumnFiltering(bool on)
{
    m_filtering = on;
    m_view->horizontalHeader()->setSectionsClickable(on);
    if (!on && !m_model->filters.isEmpty()) {
        settle();
        // Without the filter buttons a filter could not be seen or removed.
        m_model->filters.clear();
        refreshView(focusedDataRow());
    }
}

bool DataGrid::isColumnFiltering() const
{
    return m_filtering;
}

void DataGrid::toggleColumnFiltering()
{
    setColumnFiltering(!m_filtering);
}

void DataGrid::setColumnFilter(const QString &field, const QStringList &shownTexts)
{
    const int c = columnOf(field);
    if (c < 0)
        return;
    settle();
    if (shownTexts.isEmpty())
        m_model->filters.remove(c);
    else
        m_model->filters.insert(c, QSet<QString>(shownTexts.begin(), shownTexts.end()));
    refreshView(focusedDataRow());
}

void DataGrid::clearColumnFilters()
{
    settle();
    m_model->filters.clear();
    refreshView(focusedDataRow());
}

void DataGrid::sortBy(const QString &field, Qt::SortOrder order)
{
    // Every row takes part in the order: a load is waited for.
    settle();
    m_model->sortColumn = field.isEmpty() ? -1 : columnOf(field);
    m_model->sortOrder = order;
    refreshView(focusedDataRow());
}

QString DataGrid::sortField() const
{
    return m_model->sortColumn < 0 ? QString() : m_model->columns.at(m_model->sortColumn).field;
}

Qt::SortOrder DataGrid::sortOrder() const
{
    return m_model->sortOrder;
}

void DataGrid::showHeaderMenu(const QPoint &pos)
{
    if (!m_filtering)
        return;
    QHeaderView *header = m_view->horizontalHeader();
    const int column = header->logicalIndexAt(pos);
    if (column < 0)
        return;
    settle();
    const QString field = m_model->columns.at(column).field;
    QSet<QString> seen;
    QStringList values;
    for (int r = 0; r < m_model->table.rowCount() && values.size() < 500; ++r) {
        const QString text = m_model->cellText(r, column);
        if (!seen.contains(text)) {
            seen.insert(text);
            values.append(text);
        }
    }
    values.sort(Qt::CaseInsensitive);
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("(All)"), this, [this, field] { setColumnFilter(field, {}); });
    menu->addSeparator();
    for (const QString &value : std::as_const(values)) {
        menu->addAction(value.isEmpty() ? tr("(Blanks)") : value, this,
                        [this, field, value] { setColumnFilter(field, {value}); });
    }
    menu->popup(header->mapToGlobal(pos));
}

QTableView *DataGrid::view() const
{
    return m_view;
}

QLineEdit *DataGrid::findEdit() const
{
    return m_findEdit;
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_findEdit && event->type() == QEvent::KeyPress) {
        // Down leaves the find text for the rows it found.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
            settle();
            m_view->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (m_typingOpens) {
            const QString typed = key->text();
            const QChar c = typed.isEmpty() ? QChar() : typed.at(0);
            if ((c.isPrint() || c == u'\r' || c == u'\n')
                && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                emit openTyped();
                return true;
            }
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit enterPressed();
            return true;
        }
        if (key->matches(QKeySequence::Find)) {
            showFindPanel();
            return true;
        }
        const QString text = key->text();
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (m_findOnTyping && plain && !text.isEmpty() && text.at(0).isPrint()) {
            showFindPanel(text);
            return true;
        }
        if (!m_searchFields.isEmpty() && plain && !text.isEmpty() && text.at(0).isPrint()) {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            if (now - m_searchAt > 1000)
                m_searchText.clear();
            m_searchAt = now;
            m_searchText += text;
            locatePrefix(m_searchFields, m_searchText);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DataGrid::setIncrementalSearch(const QStringList &fields)
{
    m_searchFields = fields;
    m_searchText.clear();
}

bool DataGrid::locatePrefix(const QStringList &fields, const QString &text)
{
    if (text.isEmpty())
        return false;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        for (const QString &field : fields) {
            if (displayText(r, field).trimmed().startsWith(text, Qt::CaseInsensitive)) {
                setFocusedRow(r);
                return true;
            }
        }
    }
    return false;
}

} // namespace crv::ui
