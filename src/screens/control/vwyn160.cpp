#include "screens/control/vwyn160.h"

#include "core/Lookups.h"
#include "platform/ui/LookupCombo.h"
#include "screens/pattern/FieldWidgets.h"

using crv::sql::SqlQuote;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

// ---- TfrmVWYN160 -------------------------------------------------------------------------------

TListSpec TfrmVWYN160::MakeSpec()
{
    TListSpec s;
    s.code = QStringLiteral("VWYN160");
    s.title = QStringLiteral("Corvane Control Settings");
    s.table = QStringLiteral("vcControl");
    s.selectSql = QStringLiteral("SELECT * FROM vcControl WITH (NOLOCK)");
    s.orderBy = QStringLiteral(" ORDER BY Code ");
    s.heightLess = 0;
    // A dialog of the main window opens centred on it: its design position.
    s.placeMaintenance = false;
    s.size = QSize(640, 460);
    // Enter is a plain shortcut of "Update"; there is no find panel on this list.
    s.gridKeyHandler = false;
    s.exitHidesFindPanel = false;
    s.activationFlags = QStringLiteral("NNNNNNNNNN");
    s.gridErrorNo = QStringLiteral("999999");
    s.gridErrorText = QStringLiteral("SQL Error on Table: vcControl :-");

    GridColumn hidden;
    hidden.visible = false;
    s.columns = {
        ListColumn(hidden, "RecID"),
        ListColumn(hidden, "Suite"),
        ListColumn({}, "Code", "Code", 120),
        ListColumn({}, "Details", "Details", 360),
    };
    return s;
}

TfrmVWYN160::TfrmVWYN160(QWidget *parent)
    : TListScreen(MakeSpec(), parent)
{
    // No key handler for the toolbar's grid commands on this screen.
    SetHandlesToolbarCommands(false);
}

TMaintScreen *TfrmVWYN160::CreateMaintenance()
{
    return new TfrmVWYN160A;
}

void TfrmVWYN160::FormShow()
{
    // The list opens on the first suite of its combo, whatever suite the main window shows.
    slc_LoadCombo(QStringLiteral("vcSysSuite"), cmbSuite, QStringLiteral("N"));
    cmbSuite->selectIndex(cmbSuite->count() > 0 ? 0 : -1);
    sSuite = ComboCode(cmbSuite);
    BuildGrid();
}

void TfrmVWYN160::cmbSuiteChange()
{
    sSuite = ComboCode(cmbSuite);
    BuildGrid();
}

QString TfrmVWYN160::GridSql() const
{
    return Spec().selectSql + QStringLiteral(" WHERE Suite = ") + SqlQuote(sSuite)
           + Spec().orderBy;
}

QString TfrmVWYN160::MaintenanceSuite() const
{
    return sSuite;
}

// ---- TfrmVWYN160A ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN160A::MakeSpec()
{
    TMaintSpec s;
    s.code = QStringLiteral("VWYN160A");
    s.title = QStringLiteral("Corvane Control Settings");
    s.table = QStringLiteral("vcControl");
    s.keyField = QStringLiteral("edCode");
    s.keyColoured = true;
    s.changeFocus = QStringLiteral("edDetails");
    s.readErrorNo = QStringLiteral("999999");
    s.readErrorText = QStringLiteral("SQL Error on Table: vcControl :-");
    s.suiteColumn = QStringLiteral("Suite");
    // The password is kept as typed in the table, but never in the error file.
    s.secretFields = {QStringLiteral("edDBPswd")};
    // name, label, kind, length, initial value, column
    s.fields = {
        {"edCode", "Control Code", Kind::Upper, 10, "", "Code"},
        {"edDetails", "Details", Kind::Text, 50, "", "Details"},
        {"cmbDBConnector", "Connection Driver", Kind::Lookup, 0, "", "DBConnector", {}, false,
         "vcSysSQLDrivers"},
        {"edDBUser", "DB User Name", Kind::Text, 50, "", "DBUser"},
        {"edDBPswd", "DB Password", Kind::Password, 50, "", "DBPswd"},
        {"chkDBOnAzure", "Database on AZURE", Kind::Check, 0, "N", "DBOnAzure"},
    };
    // Suite and Code stay as the row was added.
    return s;
}

TfrmVWYN160A::TfrmVWYN160A(QWidget *parent)
    : TMaintScreen(MakeSpec(), parent)
{
    AddRequired(QStringLiteral("edCode"), QStringLiteral("Enter the Control Code"));
    AddRequired(QStringLiteral("edDetails"), QStringLiteral("Enter the Details"));
    AddRequired(QStringLiteral("cmbDBConnector"), QStringLiteral("Select the Connection Driver"));
    AddRequired(QStringLiteral("edDBUser"), QStringLiteral("Enter the Database User Log-in Code"));
    // Several rows may carry the same code: there is no duplicate test.
}

void TfrmVWYN160A::FormShow()
{
    TMaintScreen::FormShow();
    // A new row starts without a driver: the user picks one.
    if (xFunction == 1)
        driverCombo()->selectIndex(-1);
}

crv::ui::LookupCombo *TfrmVWYN160A::driverCombo() const
{
    return qobject_cast<crv::ui::LookupCombo *>(Field(QStringLiteral("cmbDBConnector")));
}

bool TfrmVWYN160A::ExtractData()
{
    // A stored driver the list lacks shows no driver rather than the first one.
    driverCombo()->selectIndex(-1);
    return TMaintScreen::ExtractData();
}
