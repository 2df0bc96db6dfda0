#include "screens/control/vwyn261.h"

#include "core/Dialogs.h"
#include "platform/ui/NavBar.h"
#include "screens/pattern/ScreenDb.h"

#include <QAction>

using crv::sql::SqlQuote;
using crv::ui::GridColumn;

TListSpec TfrmVWYN261::MakeSpec()
{
    TListSpec s;
    s.code = QStringLiteral("VWYN261");
    s.title = QStringLiteral("CAB FIle Downloads");
    s.table = QStringLiteral("vcUpgrade_CABFiles");
    s.selectSql = QStringLiteral("SELECT * FROM vcUpgrade_CABFiles WITH (NOLOCK)");
    s.suiteWhere.clear();
    s.orderBy = QStringLiteral(" ORDER BY CABFileName DESC");
    s.size = QSize(760, 460);
    s.heightLess = 0;
    s.suiteCombo = false;
    // No Enter or double-click command, no find panel.
    s.gridKeyHandler = false;
    s.exitHidesFindPanel = false;
    s.needsRow = true;
    s.busyCursor = true;
    s.relocation = TRelocate::None;
    s.gridErrorNo = QStringLiteral("999999");
    s.gridErrorText = QStringLiteral("SQL Error on Table: vcUpgrade_CABFiles :-");
    GridColumn hidden;
    hidden.visible = false;
    s.columns = {
        ListColumn(hidden, "RecID"),
        ListColumn(hidden, "Suite"),
        ListColumn({}, "CABFileName", "CAB File Name", 360),
        ListColumn({}, "DownloadDate", "Download Date", 120),
        ListColumn({}, "DownloadTime", "Download Time", 120),
    };
    return s;
}

TfrmVWYN261::TfrmVWYN261(QWidget *parent) : TListScreen(MakeSpec(), parent)
{
    setWindowTitle(QStringLiteral("Downloaded CAB File List"));
    // "Delete Line" and "Exit" only; the print, grid and spreadsheet commands are served as
    // on every list (the toolbar enables their buttons).
    dxNavBar1->setItemVisible(QStringLiteral("dxAdd"), false);
    dxNavBar1->setItemVisible(QStringLiteral("dxUpdate"), false);
    dxNavBar1->setItemCaption(QStringLiteral("dxDelete"), QStringLiteral("Delete Line"));
    for (const char *name : {"acAdd", "acUpdate"}) {
        if (auto *action = findChild<QAction *>(QLatin1String(name)))
            action->setEnabled(false);
    }
    disconnect(cxGrid1, &crv::ui::DataGrid::rowDoubleClicked, this, nullptr);
}

void TfrmVWYN261::OpenMaintenance(int mode)
{
    if (mode == 3)
        RunGuarded(Spec().code, QStringLiteral("dxDeleteLineClick"),
                   [this] { dxDeleteLineClick(); });
}

void TfrmVWYN261::dxDeleteLineClick()
{
    if (cxGrid1->focusedRow() < 0)
        return;
    const int recId = cxGrid1->focusedValue(QStringLiteral("RecID")).toInt();
    if (!ShowSystemPrompt(QStringLiteral("Upgrade Files"), QStringLiteral("DELETE Line ?")))
        return;
    RunScreenBatch(TScreenDb::Common, {QStringLiteral("DELETE FROM vcUpgrade_CABFiles ")
                                       + QStringLiteral(" WHERE RecID = ")
                                       + SqlQuote(QString::number(recId))});
    BuildGrid();
}
