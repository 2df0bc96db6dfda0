#include "screens/control/vwyn090.h"

#include "platform/ui/DataGrid.h"

#include <QLabel>

using crv::ui::GridColumn;

// ---- TfrmVWYN090 -------------------------------------------------------------------------------

TListSpec TfrmVWYN090::MakeSpec()
{
    TListSpec s;
    s.code = QStringLiteral("VWYN090");
    s.title = QStringLiteral("Services Settings");
    s.caption = QStringLiteral("Settings : Services Settings");
    s.helpContext = ServicesHelpContext;
    // Named in the grid's error text: "SQL Error on Table: vcServices :-" + CR + reason.
    s.table = QStringLiteral("vcServices :-");
    s.suiteWhere = QStringLiteral(" WHERE [Suite] = ");
    s.orderBy = QStringLiteral(" ORDER BY [SvrName] ");
    s.heightLess = 0;
    s.gridKeyHandler = false;
    s.exitHidesFindPanel = false;
    s.gridErrorNo = QStringLiteral("999999");

    GridColumn hidden;
    hidden.visible = false;
    GridColumn check;
    check.kind = GridColumn::Kind::Check;
    check.centred = true;
    GridColumn type;
    type.kind = GridColumn::Kind::Lookup;
    type.lookup = {{"H", "Head Office"}, {"B", "Branch"}, {"I", "Inter-Company"}};
    s.columns = {
        ListColumn(hidden, "RecID"),
        ListColumn({}, "SvrCatCode", "Category"),
        ListColumn({}, "SvrName", "Service Name"),
        ListColumn(type, "SvrType", "Svr.Type"),
        ListColumn({}, "DBOnAzure", "On Azure"),
        ListColumn({}, "DefCO", "Def.Comp."),
        ListColumn({}, "DefBranch", "Def.Branch"),
        ListColumn(hidden, "RunInterval0"),
        ListColumn(hidden, "RunInterval1"),
        ListColumn(hidden, "RunInterval2"),
        ListColumn(hidden, "RunInterval3"),
        ListColumn(hidden, "RunInterval4"),
        ListColumn(hidden, "VReportPath"),
        ListColumn(hidden, "VImagePath"),
        ListColumn(hidden, "VTempPath"),
        ListColumn(hidden, "VSQLPath"),
        ListColumn(hidden, "VSyncPath"),
        ListColumn(hidden, "LocDBHost"),
        ListColumn(hidden, "LocDBDBase"),
        ListColumn(hidden, "LocDBUser"),
        ListColumn(hidden, "RemDBHost"),
        ListColumn(hidden, "RemDBDBase"),
        ListColumn(hidden, "RemDBUser"),
        ListColumn({}, "StartTime"),
        ListColumn({}, "EndTime"),
        ListColumn(check, "AutoStart", "Auto Start"),
        ListColumn({}, "SvrStartDate", "Start Date"),
        ListColumn({}, "SvrStartTime", "Start Time"),
        ListColumn({}, "SvrLastRunDate", "Last Run Date"),
        ListColumn({}, "SvrLastRunTime", "Last Run Time"),
    };
    // The stored passwords and secrets never reach the grid.
    s.selectSql = SelectOfColumns(s.columns, QStringLiteral("vcServices WITH (NOLOCK)"));
    s.maintCentred = true;
    return s;
}

TfrmVWYN090::TfrmVWYN090(QWidget *parent)
    : TListScreen(MakeSpec(), parent)
{
    if (lblSuite)
        lblSuite->setText(QStringLiteral("Select Suite"));
    resize(1000, 520);
}

TMaintScreen *TfrmVWYN090::CreateMaintenance()
{
    return new TfrmVWYN090A;
}
