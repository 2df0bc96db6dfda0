// A grid's column states, and its layout as text.

#include "platform/ui/DataGrid.h"
#include "platform/ui/GridModel.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>

#include <algorithm>

namespace crv::ui {

QList<GridColumnState> DataGrid::columnStates() const
{
    QList<GridColumnState> states;
    const QHeaderView *header = m_view->horizontalHeader();
    for (int visual = 0; visual < m_model->columns.size(); ++visual) {
        const int c = header->logicalIndex(visual);
        const GridColumn &col = m_model->columns.at(c);
        GridColumnState s;
        s.field = col.field;
        s.caption = col.caption.isEmpty() ? col.field : col.caption;
        s.visible = !m_view->isColumnHidden(c);
        s.position = visual;
        s.width = m_view->columnWidth(c);
        states.append(s);
    }
    return states;
}

void DataGrid::applyColumnStates(const QList<GridColumnState> &states)
{
    QList<GridColumnState> ordered = states;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const GridColumnState &a, const GridColumnState &b) {
                         return a.position < b.position;
                     });
    QHeaderView *header = m_view->horizontalHeader();
    int target = 0;
    for (const GridColumnState &s : std::as_const(ordered)) {
        const int c = columnOf(s.field);
        if (c < 0)
            continue;
        header->moveSection(header->visualIndex(c), target++);
        m_view->setColumnHidden(c, !s.visible);
        if (s.visible && s.width > 0)
            m_view->setColumnWidth(c, s.width);
    }
    if (!m_model->findText.isEmpty()) {
        settle();
        refreshView(focusedDataRow());
    }
}

QString DataGrid::saveLayout() const
{
    QStringList lines;
    lines << QStringLiteral("[Grid]") << QStringLiteral("Version=1")
          << QStringLiteral("GroupByBox=%1").arg(isGroupByBoxVisible() ? 1 : 0)
          << QStringLiteral("ColumnFiltering=%1").arg(m_filtering ? 1 : 0)
          << QStringLiteral("SortField=%1").arg(sortField())
          << QStringLiteral("SortOrder=%1")
                 .arg(m_model->sortOrder == Qt::DescendingOrder ? QStringLiteral("Descending")
                                                                : QStringLiteral("Ascending"));
    // One line per column in visual order; the field comes last so it may hold any text.
    for (const GridColumnState &s : columnStates()) {
        lines << QStringLiteral("Column=%1,%2,%3")
                     .arg(s.visible ? 1 : 0)
                     .arg(m_view->isColumnHidden(columnOf(s.field)) ? 0 : s.width)
                     .arg(s.field);
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool DataGrid::restoreLayout(const QString &text)
{
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    bool inGrid = false;
    bool found = false;
    QList<GridColumnState> states;
    QString sortFieldText;
    Qt::SortOrder order = Qt::AscendingOrder;
    bool groupBox = false;
    bool filtering = false;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inGrid = line.compare(QStringLiteral("[Grid]"), Qt::CaseInsensitive) == 0;
            found = found || inGrid;
            continue;
        }
        if (!inGrid)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1);
        if (key.compare(QStringLiteral("GroupByBox"), Qt::CaseInsensitive) == 0) {
            groupBox = value.trimmed() == QLatin1String("1");
        } else if (key.compare(QStringLiteral("ColumnFiltering"), Qt::CaseInsensitive) == 0) {
            filtering = value.trimmed() == QLatin1String("1");
        } else if (key.compare(QStringLiteral("SortField"), Qt::CaseInsensitive) == 0) {
            sortFieldText = value.trimmed();
        } else if (key.compare(QStringLiteral("SortOrder"), Qt::CaseInsensitive) == 0) {
            order = value.trimmed().compare(QStringLiteral("Descending"), Qt::CaseInsensitive)
                    == 0
                ? Qt::DescendingOrder
                : Qt::AscendingOrder;
        } else if (key.compare(QStringLiteral("Column"), Qt::CaseInsensitive) == 0) {
            const QStringList parts = value.split(QLatin1Char(','));
            if (parts.size() < 3)
                continue;
            GridColumnState s;
            s.visible = parts.at(0).trimmed() == QLatin1String("1");
            s.width = parts.at(1).trimmed().toInt();
            s.field = value.section(QLatin1Char(','), 2);
            s.position = int(states.size());
            states.append(s);
        }
    }
    if (!found)
        return false;
    applyColumnStates(states);
    setGroupByBoxVisible(groupBox);
    setColumnFiltering(filtering);
    sortBy(sortFieldText, order);
    return true;
}

} // namespace crv::ui
