#include "core/cmn005.h"

#include "platform/ui/DataGrid.h"
#include "platform/ui/Modal.h"
#include "platform/ui/NavBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <memory>

namespace {
const QString kOptions = QStringLiteral("dxOptions");
const QString kFunctions = QStringLiteral("dxFunctions");
const QString kOrder = QStringLiteral("dxOrderColumns");
}

TfrmCMN005::TfrmCMN005(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCMN005"));
    setWindowTitle(QStringLiteral("Grid Customisation Settings"));
    setModal(true);
    resize(460, 420);

    auto *body = new QHBoxLayout(this);
    body->setContentsMargins(8, 8, 0, 8);
    body->setSpacing(8);
    auto *left = new QVBoxLayout;
    Label1 = new QLabel(QStringLiteral("Click on the checkbox to select or hide a column from "
                                       "being displayed on the grid."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    left->addWidget(Label1);
    clGridColumns = new QListWidget(this);
    clGridColumns->setObjectName(QStringLiteral("clGridColumns"));
    clGridColumns->setSelectionMode(QAbstractItemView::SingleSelection);
    left->addWidget(clGridColumns, 1);
    body->addLayout(left, 1);

    dxNavBar1 = new crv::ui::NavBar(this);
    dxNavBar1->setObjectName(QStringLiteral("dxNavBar1"));
    dxNavBar1->addGroup(kOptions, QStringLiteral("Options"));
    dxNavBar1->addGroup(kFunctions, QStringLiteral("Functions"));
    dxNavBar1->addGroup(kOrder, QStringLiteral("Order Columns"));
    body->addWidget(dxNavBar1, 0);

    dxNavBar1->addItem(kOptions, QStringLiteral("dxSave"), QStringLiteral("Save Settings"));
    dxNavBar1->addItem(kOptions, QStringLiteral("dxExit"), QStringLiteral("Exit"));
    dxNavBar1->addItem(kFunctions, QStringLiteral("dxSelectAll"), QStringLiteral("Select ALL"));
    dxNavBar1->addItem(kFunctions, QStringLiteral("dxDeSelect"), QStringLiteral("De-Select ALL"));
    dxNavBar1->addItem(kFunctions, QStringLiteral("dxRestore"),
                       QStringLiteral("Restore Defaults"));
    dxNavBar1->addItem(kOrder, QStringLiteral("dxMoveUp"), QStringLiteral("Move Column UP"));
    dxNavBar1->addItem(kOrder, QStringLiteral("dxMoveDown"), QStringLiteral("Move Column DOWN"));

    acSave = addCommand(QStringLiteral("acSave"), QStringLiteral("Save Settings"),
                        Qt::Key_F10, &TfrmCMN005::acSaveExecute);
    acExit = addCommand(QStringLiteral("acExit"), QStringLiteral("Exit"), Qt::Key_Escape,
                        &TfrmCMN005::acExitExecute);
    acSelectALL = addCommand(QStringLiteral("acSelectALL"), QStringLiteral("Select ALL"),
                             Qt::Key_F2, &TfrmCMN005::acSelectALLExecute);
    acDeSelectALL = addCommand(QStringLiteral("acDeSelectALL"), QStringLiteral("De-Select ALL"),
                               Qt::Key_F3, &TfrmCMN005::acDeSelectALLExecute);
    acRestore = addCommand(QStringLiteral("acRestore"), QStringLiteral("Restore Defaults"),
                           Qt::Key_F9, &TfrmCMN005::acRestoreExecute);
    acMoveUp = addCommand(QStringLiteral("acMoveUp"), QStringLiteral("Move Column UP"),
                          QKeySequence(Qt::CTRL | Qt::Key_Up), &TfrmCMN005::acMoveUpExecute);
    acMoveDown = addCommand(QStringLiteral("acMoveDown"), QStringLiteral("Move Column DOWN"),
                            QKeySequence(Qt::CTRL | Qt::Key_Down),
                            &TfrmCMN005::acMoveDownExecute);

    static const QHash<QString, QString> itemAction = {
        {QStringLiteral("dxSave"), QStringLiteral("acSave")},
        {QStringLiteral("dxExit"), QStringLiteral("acExit")},
        {QStringLiteral("dxSelectAll"), QStringLiteral("acSelectALL")},
        {QStringLiteral("dxDeSelect"), QStringLiteral("acDeSelectALL")},
        {QStringLiteral("dxRestore"), QStringLiteral("acRestore")},
        {QStringLiteral("dxMoveUp"), QStringLiteral("acMoveUp")},
        {QStringLiteral("dxMoveDown"), QStringLiteral("acMoveDown")},
    };
    connect(dxNavBar1, &crv::ui::NavBar::itemClicked, this, [this](const QString &name) {
        if (auto *action = findChild<QAction *>(itemAction.value(name)))
            action->trigger();
    });
}

QAction *TfrmCMN005::addCommand(const QString &name, const QString &caption,
                                const QKeySequence &key, void (TfrmCMN005::*handler)())
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    addAction(action);
    return action;
}

void TfrmCMN005::AddColumn(const QString &caption, const QVariant &column, bool visible)
{
    auto *item = new QListWidgetItem(caption, clGridColumns);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setData(Qt::UserRole, column);
    item->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
}

QVariant TfrmCMN005::ItemColumn(int index) const
{
    const QListWidgetItem *item = clGridColumns->item(index);
    return item ? item->data(Qt::UserRole) : QVariant();
}

bool TfrmCMN005::ItemChecked(int index) const
{
    const QListWidgetItem *item = clGridColumns->item(index);
    return item && item->checkState() == Qt::Checked;
}

int TfrmCMN005::ItemCount() const
{
    return clGridColumns->count();
}

void TfrmCMN005::SetLayoutKept(bool kept)
{
    const QString caption = kept ? QStringLiteral("Save Settings")
                                 : QStringLiteral("Apply Settings");
    dxNavBar1->setItemCaption(QStringLiteral("dxSave"), caption);
    acSave->setText(caption);
    dxNavBar1->setItemVisible(QStringLiteral("dxRestore"), kept);
    acRestore->setEnabled(kept);
    m_layoutKept = kept;
}

void TfrmCMN005::acSaveExecute()
{
    xApply = true;
    xSave = m_layoutKept;
    xDelete = false;
    accept();
}

void TfrmCMN005::acExitExecute()
{
    xApply = false;
    xSave = false;
    xDelete = false;
    reject();
}

void TfrmCMN005::acRestoreExecute()
{
    // Only the stored layout goes; the open grid keeps its columns until it is built again.
    xApply = false;
    xSave = false;
    xDelete = true;
    accept();
}

void TfrmCMN005::setAllChecked(bool checked)
{
    clGridColumns->setUpdatesEnabled(false);
    for (int i = 0; i < clGridColumns->count(); ++i)
        clGridColumns->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    clGridColumns->setUpdatesEnabled(true);
}

void TfrmCMN005::acSelectALLExecute()
{
    setAllChecked(true);
}

void TfrmCMN005::acDeSelectALLExecute()
{
    setAllChecked(false);
}

void TfrmCMN005::moveItem(int from, int to)
{
    QListWidgetItem *item = clGridColumns->takeItem(from);
    clGridColumns->insertItem(to, item);
    clGridColumns->setCurrentRow(to);
    UpdateMoveCommands(to);
}

void TfrmCMN005::acMoveUpExecute()
{
    const int index = clGridColumns->currentRow();
    if (index > 0)
        moveItem(index, index - 1);
}

void TfrmCMN005::acMoveDownExecute()
{
    // With nothing selected there is nothing to move.
    const int index = clGridColumns->currentRow();
    if (index >= 0 && index < clGridColumns->count() - 1)
        moveItem(index, index + 1);
}

void TfrmCMN005::setCommandEnabled(QAction *action, const QString &item, bool enabled)
{
    action->setEnabled(enabled);
    dxNavBar1->setItemEnabled(item, enabled);
}

void TfrmCMN005::UpdateMoveCommands(int index)
{
    setCommandEnabled(acMoveUp, QStringLiteral("dxMoveUp"), index > 0);
    setCommandEnabled(acMoveDown, QStringLiteral("dxMoveDown"),
                      index < clGridColumns->count() - 1);
}

TGridCustomAnswer CustomiseGridColumns(crv::ui::DataGrid *grid, bool kept)
{
    TGridCustomAnswer answer;
    if (!grid)
        return answer;
    const QList<crv::ui::GridColumnState> states = grid->columnStates();
    auto dialog = std::make_unique<TfrmCMN005>();
    for (const crv::ui::GridColumnState &state : states)
        dialog->AddColumn(state.caption, state.field, state.visible);
    if (dialog->ItemCount() > 0)
        dialog->clGridColumns->setCurrentRow(0);
    dialog->SetLayoutKept(kept);
    dialog->xApply = false;
    dialog->xSave = false;
    dialog->xDelete = false;
    crv::ui::Modal::exec(dialog.get());

    if (dialog->xApply) {
        // Item order becomes column order; a ticked item is a shown column.
        QList<crv::ui::GridColumnState> applied;
        for (int i = 0; i < dialog->ItemCount(); ++i) {
            const QString field = dialog->ItemColumn(i).toString();
            for (const crv::ui::GridColumnState &state : states) {
                if (state.field == field) {
                    crv::ui::GridColumnState next = state;
                    next.position = i;
                    next.visible = dialog->ItemChecked(i);
                    applied.append(next);
                    break;
                }
            }
        }
        grid->applyColumnStates(applied);
    }
    answer.xApply = dialog->xApply;
    answer.xSave = dialog->xSave;
    answer.xDelete = dialog->xDelete;
    return answer;
}
