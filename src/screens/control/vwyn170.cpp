#include "screens/control/vwyn170.h"

#include "core/CommonRoutines.h"
#include "platform/ui/LookupCombo.h"
#include "screens/pattern/FieldWidgets.h"

using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

// ---- TfrmVWYN170 -------------------------------------------------------------------------------

TListSpec TfrmVWYN170::MakeSpec()
{
    TListSpec s;
    s.code = QStringLiteral("VWYN170");
    s.title = QStringLiteral("Corvane : System Log Settings");
    s.table = QStringLiteral("vcSysLogs");
    s.selectSql = QStringLiteral("SELECT * FROM vcSysLogs WITH (NOLOCK)");
    s.suiteWhere.clear();
    s.orderBy = QStringLiteral(" ORDER BY LogCode ");
    s.suiteCombo = false;
    s.heightLess = 0;
    s.size = QSize(520, 420);
    s.maintCentred = true;
    // Enter is a plain shortcut of "Update"; there is no find panel on this list.
    s.gridKeyHandler = false;
    s.exitHidesFindPanel = false;
    s.activationFlags = QStringLiteral("NNNNNNNNNN");
    s.gridErrorNo = QStringLiteral("999999");
    s.gridErrorText = QStringLiteral("SQL Error on Table: vcSysLogs :-");

    GridColumn hidden;
    hidden.visible = false;
    GridColumn indicator;
    indicator.kind = GridColumn::Kind::Lookup;
    indicator.lookup = {{QStringLiteral("0"), QStringLiteral("Price %")},
                        {QStringLiteral("1"), QStringLiteral("Quantity Check")},
                        {QStringLiteral("2"), QStringLiteral("Price % All Sales")}};
    s.columns = {
        ListColumn(hidden, "RecID"),
        ListColumn({}, "LogCode", "User", 150),
        ListColumn(hidden, "LogField"),
        ListColumn(indicator, "LogIndicator", "Indicator", 200),
    };
    return s;
}

TfrmVWYN170::TfrmVWYN170(QWidget *parent)
    : TListScreen(MakeSpec(), parent)
{
    // No key handler for the toolbar's grid commands on this screen.
    SetHandlesToolbarCommands(false);
}

TMaintScreen *TfrmVWYN170::CreateMaintenance()
{
    return new TfrmVWYN170A;
}

// ---- TfrmVWYN170A ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN170A::MakeSpec()
{
    TMaintSpec s;
    s.code = QStringLiteral("VWYN170A");
    s.title = QStringLiteral("Corvane : System Log Settings");
    s.table = QStringLiteral("vcSysLogs");
    s.keyField = QStringLiteral("edLogCode");
    // On change the read-only user code takes no typing: the user field takes the focus
    // (the pattern's default, the first editable field after the key).
    s.keyColoured = true;
    s.readErrorNo = QStringLiteral("999999");
    s.readErrorText = QStringLiteral("SQL Error on Table: vcSysLogs :-");
    // name, label, kind, length, initial value, column
    s.fields = {
        {"edLogCode", "User Code", Kind::Upper, 10, "", "LogCode"},
        {"edLogField", "User Field", Kind::Upper, 10, "", "LogField"},
        TFieldDef{"cmbLogIndicator", "Indicator", Kind::Combo, 0, "", "LogIndicator"}.Items(
            {{"0", "Price %"}, {"1", "Quantity Check"}, {"2", "Price % ALL Sales"}}),
        {"cmbSvrCategory", "Connection Category", Kind::Lookup, 0, "", "SvrCatCode", {}, false,
         "vcSvrCategory"},
    };
    return s;
}

TfrmVWYN170A::TfrmVWYN170A(QWidget *parent)
    : TMaintScreen(MakeSpec(), parent)
{
    AddRequired(QStringLiteral("edLogCode"), QStringLiteral("Enter the User Code"));
    AddRule(QStringLiteral("cmbSvrCategory"), QStringLiteral("Enter the Server Category "),
            [this] { return sSvrCatCode.trimmed().isEmpty(); });
    // The same user code may be saved twice: there is no duplicate test.
}

crv::ui::LookupCombo *TfrmVWYN170A::combo(const QString &name) const
{
    return qobject_cast<crv::ui::LookupCombo *>(Field(name));
}

void TfrmVWYN170A::FormShow()
{
    TMaintScreen::FormShow();
    // A new row starts with neither an indicator nor a category chosen.
    if (xFunction == 1)
        combo(QStringLiteral("cmbSvrCategory"))->selectIndex(-1);
}

bool TfrmVWYN170A::ExtractData()
{
    // A stored category that no item carries leaves the combo without a choice.
    combo(QStringLiteral("cmbSvrCategory"))->selectIndex(-1);
    return TMaintScreen::ExtractData();
}

void TfrmVWYN170A::BeforeValidate()
{
    sLogIndicator = ComboCode(combo(QStringLiteral("cmbLogIndicator")));
    sSvrCatCode = ComboCode(combo(QStringLiteral("cmbSvrCategory")));
}
