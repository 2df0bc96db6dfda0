#pragma once

#include <QDialog>
#include <QVariant>

class QAction;
class QLabel;
class QListWidget;

namespace crv::ui {
class DataGrid;
class NavBar;
}

/// "Grid Customisation Settings": choose which grid columns are shown and in which order.
/// The dialog touches no grid and no database; its opener reads the answer flags.
class TfrmCMN005 : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCMN005(QWidget *parent = nullptr);

    /// Adds one item at the end: the column's caption, the column itself, ticked when shown.
    void AddColumn(const QString &caption, const QVariant &column, bool visible);
    /// The column an item refers to.
    QVariant ItemColumn(int index) const;
    /// True when the item is ticked (column shown).
    bool ItemChecked(int index) const;
    int ItemCount() const;
    /// Where the opener cannot keep a layout, "Save Settings" becomes "Apply Settings" (F10
    /// applies, stores nothing) and "Restore Defaults" is not offered.
    void SetLayoutKept(bool kept);

    // Answer flags: the opener clears them before showing the dialog and reads them after.
    bool xApply = false;
    bool xSave = false;
    bool xDelete = false;

    QLabel *Label1 = nullptr;
    QListWidget *clGridColumns = nullptr;
    crv::ui::NavBar *dxNavBar1 = nullptr;
    QAction *acSave = nullptr;
    QAction *acExit = nullptr;
    QAction *acSelectALL = nullptr;
    QAction *acDeSelectALL = nullptr;
    QAction *acRestore = nullptr;
    QAction *acMoveUp = nullptr;
    QAction *acMoveDown = nullptr;

private:
    QAction *addCommand(const QString &name, const QString &caption, const QKeySequence &key,
                        void (TfrmCMN005::*handler)());
    void acSaveExecute();
    void acExitExecute();
    void acSelectALLExecute();
    void acDeSelectALLExecute();
    void acRestoreExecute();
    void acMoveUpExecute();
    void acMoveDownExecute();
    void setAllChecked(bool checked);
    void moveItem(int from, int to);
    void UpdateMoveCommands(int index);
    void setCommandEnabled(QAction *action, const QString &item, bool enabled);

    bool m_layoutKept = true;
};

/// What the grid customisation dialog answered.
struct TGridCustomAnswer
{
    bool xApply = false;
    bool xSave = false;
    bool xDelete = false;
};

/// The opener's side for a data grid: fills the dialog from the grid's columns in their
/// order, shows it modally and, on xApply, gives the grid the new order and visibility.
/// Storing or deleting the layout (xSave, xDelete) is left to the caller; without kept, the
/// dialog offers neither (SetLayoutKept).
TGridCustomAnswer CustomiseGridColumns(crv::ui::DataGrid *grid, bool kept = true);
