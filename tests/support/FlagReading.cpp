#include "FlagReading.h"

#include "platform/ui/DataGrid.h"
#include "screens/pattern/ListScreen.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QtTest>

namespace crv::test {

void AddFlagRows()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("Y") << "Y" << true;
    QTest::newRow("Y padded") << "Y  " << true;
    QTest::newRow("y") << "y" << false;
    QTest::newRow("blank") << "" << false;
}

int ListTicks(TListScreen *list, const QString &caption)
{
    QAbstractItemModel *model = list->Grid()->view()->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() != caption)
            continue;
        const QModelIndex cell = model->index(list->Grid()->focusedRow(), c);
        return cell.data(Qt::CheckStateRole).toInt() == int(Qt::Checked) ? 1 : 0;
    }
    return -1;
}

} // namespace crv::test
