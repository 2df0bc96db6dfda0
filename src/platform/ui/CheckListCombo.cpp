#include "platform/ui/CheckListCombo.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace crv::ui {

CheckListCombo::CheckListCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setMinimumWidth(260);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("mnuSelect"));
    QAction *all = m_menu->addAction(QStringLiteral("Select &All"), this,
                                     &CheckListCombo::selectAll);
    all->setObjectName(QStringLiteral("mnuSelectAll"));
    QAction *none = m_menu->addAction(QStringLiteral("&De-Select ALL"), this,
                                      &CheckListCombo::deselectAll);
    none->setObjectName(QStringLiteral("mnuDeselectAll"));
    QAction *invert = m_menu->addAction(QStringLiteral("&Invert Selection"), this,
                                        &CheckListCombo::invertSelection);
    invert->setObjectName(QStringLiteral("mnuInvertSelection"));
    // Installed after the pop-up's own filters, so a click checks an item instead of
    // choosing it and closing the list.
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    view()->setContextMenuPolicy(Qt::DefaultContextMenu);
}

void CheckListCombo::addCheckItem(const QString &text, const QString &code)
{
    addItem(text);
    const int index = count() - 1;
    setItemData(index, code, CodeRole);
    setItemData(index, Qt::Unchecked, Qt::CheckStateRole);
    if (auto *model = qobject_cast<QStandardItemModel *>(this->model())) {
        if (QStandardItem *item = model->item(index))
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }
    setCurrentIndex(-1);
    update();
}

void CheckListCombo::clearItems()
{
    clear();
    changed();
}

QString CheckListCombo::itemCode(int index) const
{
    return itemData(index, CodeRole).toString();
}

bool CheckListCombo::isChecked(int index) const
{
    return itemData(index, Qt::CheckStateRole).toInt() == Qt::Checked;
}

void CheckListCombo::setChecked(int index, bool checked)
{
    if (index < 0 || index >= count() || isChecked(index) == checked)
        return;
    setItemData(index, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    changed();
}

QStringList CheckListCombo::checkedCodes() const
{
    QStringList codes;
    for (int i = 0; i < count(); ++i) {
        if (isChecked(i))
            codes << itemCode(i);
    }
    return codes;
}

int CheckListCombo::setCheckedCodes(const QStringList &codes)
{
    QStringList wanted;
    for (const QString &code : codes)
        wanted << code.trimmed();
    int checked = 0;
    for (int i = 0; i < count(); ++i) {
        const bool on = wanted.contains(itemCode(i).trimmed());
        setItemData(i, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        checked += on ? 1 : 0;
    }
    changed();
    return checked;
}

void CheckListCombo::selectAll()
{
    for (int i = 0; i < count(); ++i)
        setItemData(i, Qt::Checked, Qt::CheckStateRole);
    changed();
}

void CheckListCombo::deselectAll()
{
    for (int i = 0; i < count(); ++i)
        setItemData(i, Qt::Unchecked, Qt::CheckStateRole);
    changed();
}

void CheckListCombo::invertSelection()
{
    for (int i = 0; i < count(); ++i)
        setItemData(i, isChecked(i) ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    changed();
}

QString CheckListCombo::closedText() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i) {
        if (isChecked(i))
            texts << itemText(i);
    }
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

void CheckListCombo::showPopup()
{
    m_pressedInList = false;
    QComboBox::showPopup();
}

void CheckListCombo::hidePopup()
{
    QComboBox::hidePopup();
    // The closed combo never shows a "current" item: only the checks count.
    setCurrentIndex(-1);
}

void CheckListCombo::toggle(int index)
{
    if (index < 0 || index >= count())
        return;
    setChecked(index, !isChecked(index));
}

void CheckListCombo::changed()
{
    setToolTip(closedText());
    update();
    emit checksChanged();
}

void CheckListCombo::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = closedText();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void CheckListCombo::contextMenuEvent(QContextMenuEvent *event)
{
    m_menu->popup(event->globalPos());
    event->accept();
}

bool CheckListCombo::eventFilter(QObject *watched, QEvent *event)
{
    QAbstractItemView *list = view();
    if (watched == list->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                m_pressedInList = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                if (m_pressedInList)
                    toggle(list->indexAt(mouse->position().toPoint()).row());
                m_pressedInList = false;
                return true;
            }
        } else if (event->type() == QEvent::ContextMenu) {
            m_menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
    } else if (watched == list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space) {
            toggle(list->currentIndex().row());
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace crv::ui
