/*
 * Defines the list of the vcModules table and the window that maintains one of its rows, almost
 * wholly as data for the list and maintenance patterns. The list creates the maintenance window on
 * request, and that window registers its checks once, in its constructor. At a save BeforeValidate
 * copies the swop flag into sSwop, and the rule on the EXE name then reads that copy, so it has to
 * run ahead of the rules.
 */
#include "screens/masters/vwyn040.h"

#include "core/Globals.h"
#include "platform/ui/LabeledEdit.h"

using crv::sql::SqlQuote;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

// ---- TfrmVWYN040 -------------------------------------------------------------------------------

TListSpec TfrmVWYN040::MakeSpec()
{
    TListSpec s;
    s.code = QStringLiteral("VWYN040");
    s.title = QStringLiteral("System Modules");
    s.table = QStringLiteral("vcModules");
    s.selectSql = QStringLiteral("SELECT * FROM vcModules WITH (NOLOCK)");
    s.orderBy = QStringLiteral(" ORDER BY ModCode ");

    // Templates for the columns below: each ListColumn call starts from one of them, so the
    // hidden, tick-box and centred settings are written once.
    GridColumn hidden;
    hidden.visible = false;
    GridColumn check;
    check.kind = GridColumn::Kind::Check;
    check.centred = true;
    GridColumn centred;
    centred.centred = true;
    s.columns = {
        ListColumn(hidden, "RecID", "", 0),
        ListColumn(hidden, "Suite", "", 0),
        ListColumn(centred, "ModCode", "Module", 70),
        ListColumn({}, "ModName", "Module Name", 230),
        ListColumn(check, "MonthEnd", "Run Mth.End", 85),
        ListColumn(check, "Display", "", 65),
        ListColumn(check, "Swop", "", 60),
        ListColumn({}, "AccessNo", "", 75),
        ListColumn({}, "ParamNo", "", 75),
        ListColumn({}, "TimeOut", "Time Out (Minutes)", 125),
        ListColumn(check, "ProcessGL", "Process GL", 80),
    };

    s.size = {1010, 560};
    s.exportCsv.table = QStringLiteral("vcModules");
    s.exportCsv.noRowsMessage = QStringLiteral("NO Modules Found for Suite : ");
    return s;
}

TfrmVWYN040::TfrmVWYN040(QWidget *parent)
    : TListScreen(MakeSpec(), parent)
{
}

TMaintScreen *TfrmVWYN040::CreateMaintenance()
{
    // Created without a parent, so Qt's parent ownership does not free it.
    return new TfrmVWYN040A;
}

// ---- TfrmVWYN040A ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN040A::MakeSpec()
{
    TMaintSpec s;
    s.code = QStringLiteral("VWYN040A");
    s.title = QStringLiteral("Module Maintenance");
    s.table = QStringLiteral("vcModules");
    s.keyField = QStringLiteral("edModCode");
    // name, label, kind, length, initial value, column
    s.fields = {
        {"edModCode", "Module Code", Kind::Upper, 3, "", "ModCode"},
        {"edModName", "Module Name", Kind::Upper, 30, "", "ModName"},
        {"chkMonthEnd", "Run Month-End for Module", Kind::Check, 0, "N", "MonthEnd"},
        // Integer columns: ten digits at most, and no more than the column holds.
        {"edAccessNo", "Access No.", Kind::Digits, 10, "0", "AccessNo"},
        {"edParamNo", "Param.No.", Kind::Digits, 10, "0", "ParamNo"},
        {"chkDisplay", "Display Module on Pop-Ups", Kind::Check, 0, "Y", "Display"},
        {"chkSwop", "Allow Module Swop", Kind::Check, 0, "N", "Swop"},
        {"edEXEName", "Swop EXE Name", Kind::Text, 20, "", "EXEName"},
        {"edTimeOut", "Prog.Idle Timeout", Kind::Digits, 10, "30", "TimeOut", "  Minutes"},
        {"chkProcessGL", "Process GL", Kind::Check, 0, "N", "ProcessGL"},
        {"edSuite", "Sofware Suite", Kind::Upper, 3, "", "Suite", {}, true},
    };
    return s;
}

TfrmVWYN040A::TfrmVWYN040A(QWidget *parent)
    : TMaintScreen(MakeSpec(), parent)
{
    // The checks are only registered here. Their lambdas run later and read the fields and xSuite
    // as they stand at that time.
    AddRequired(QStringLiteral("edModCode"), QStringLiteral("Please enter the Module Code"));
    AddRequired(QStringLiteral("edModName"), QStringLiteral("Please enter the Module Name"));
    // A rule returns true when the entry is wrong. With the swop flag at "Y", an EXE name of
    // blanks only is refused; with "N" the name may stay empty.
    AddRule(QStringLiteral("edEXEName"), QStringLiteral("Enter the Swop EXE Name"), [this] {
        return sSwop == QLatin1String("Y") && Text(QStringLiteral("edEXEName")).trimmed().isEmpty();
    });
    // The number fields are bounded by their int columns (the pattern's own rule).
    AddDuplicateCheck(
        QStringLiteral("edModCode"),
        [this] {
            // Uniqueness is per suite: the same ModCode may exist under another suite. Both values
            // go through SqlQuote because they are put into the statement as text.
            return QStringLiteral("SELECT RecID FROM vcModules WITH (NOLOCK) ")
                   + QStringLiteral(" WHERE Suite = ") + SqlQuote(xSuite)
                   + QStringLiteral(" AND ModCode = ") + SqlQuote(Text(QStringLiteral("edModCode")));
        },
        QStringLiteral("vcModules"),
        [this] { return QStringLiteral("Duplicate Module Name Entered for Suite ") + xSuite; });
}

void TfrmVWYN040A::BeforeValidate()
{
    // Taken afresh at every save, so a tick changed after a refused save counts the next time.
    sSwop = Flag(QStringLiteral("chkSwop"));
}
