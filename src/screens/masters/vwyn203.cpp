/*
 * Describes payment methods to the shared list and maintenance screens, which do the work from the
 * specs built here. TfrmVWYN203 passes its list spec to the base constructor and hands out a
 * TfrmVWYN203A when a row is to be edited. That window passes on a field spec of its own, then
 * adds prompts, required-field messages and a duplicate check. The one query written out here is
 * the duplicate lookup, which is tied to the suite in xSuite.
 */
#include "screens/masters/vwyn203.h"

#include "platform/ui/OfficeStatusBar.h"

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

// ---- TfrmVWYN203 -------------------------------------------------------------------------------

TListSpec TfrmVWYN203::MakeSpec()
{
    // CodeListSpec fills the whole struct first; the assignments after it replace single settings,
    // so they must stay below this call.
    TListSpec s = CodeListSpec(QStringLiteral("VWYN203"),
                               QStringLiteral("System Settings : Payment Methods Maintenance"),
                               QStringLiteral("vcSysPaymentMethods"),
                               QStringLiteral(" ORDER BY [Description]"));
    s.gridKeyHandler = false;
    s.exitHidesFindPanel = false;
    GridColumn hidden;
    hidden.visible = false;
    GridColumn code;
    code.centred = true;
    code.width = 160;
    GridColumn description;
    description.width = 420;
    hidden.field = QStringLiteral("RecID");
    // suite starts as a copy of the hidden RecID column to take over visible = false, and only its
    // field name is then replaced. RecID and Suite are thus in the grid's column list without
    // being shown.
    GridColumn suite = hidden;
    suite.field = QStringLiteral("Suite");
    code.field = QStringLiteral("MethodID");
    code.caption = QStringLiteral("Method ID");
    description.field = QStringLiteral("Description");
    s.columns = {hidden, suite, code, description};
    return s;
}

TfrmVWYN203::TfrmVWYN203(QWidget *parent) : TCodeListScreen(MakeSpec(), parent)
{
    StatusBar1->setPanelText(1, QStringLiteral("Payment Methods Maintenance"));
}

TMaintScreen *TfrmVWYN203::CreateMaintenance()
{
    return new TfrmVWYN203A;
}

// ---- TfrmVWYN203A ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN203A::MakeSpec()
{
    TMaintSpec s;
    s.code = QStringLiteral("VWYN203A");
    s.title = QStringLiteral("System Settings : Payment Methods Maintenance");
    s.table = QStringLiteral("vcSysPaymentMethods");
    // keyField and changeFocus take the names of edits, not of columns: edMethodID is the edit
    // bound to column MethodID in the field list below.
    s.keyField = QStringLiteral("edMethodID");
    s.keyColoured = true;
    s.changeFocus = QStringLiteral("edDescription");
    s.labelWidth = 190;
    s.readErrorNo = QStringLiteral("203A-001");
    s.fields = {
        {"edSuite", "Software Suite", Kind::Upper, 20, "", "Suite", {}, true},
        {"edMethodID", "Payment Method Code", Kind::Text, 30, "", "MethodID", {}, false, {}, 260},
        {"edDescription", "Payment Method Description", Kind::Text, 100, "", "Description", {},
         false, {}, 400},
    };
    // The suite of a stored row stays as it is; the locked code is written back unchanged.
    s.updateColumns = {"MethodID", "Description"};
    return s;
}

TfrmVWYN203A::TfrmVWYN203A(QWidget *parent)
    : TCodeMaintScreen(MakeSpec(), QStringLiteral("PAYMENT METHOD CODES"),
                       QStringLiteral("Customers can select their preferred payment method "
                                      "based on what’s the most convenient and their own "
                                      "personal preference. These payment methods facilitate "
                                      "transactions and ensure a smooth exchange of value "
                                      "between buyers and sellers."),
                       parent)
{
    StatusBar1->setPanelText(1, QStringLiteral("Payment Methods Maintenance"));
    SetPrompt(QStringLiteral("edMethodID"), QStringLiteral("Example: CASH"));
    SetPrompt(QStringLiteral("edDescription"), QStringLiteral("Example: Cash Payment"));
    // The edits are found by name at run time, so a name changed in MakeSpec must be changed in
    // these calls too; the compiler does not notice a mismatch.
    AddRequired(QStringLiteral("edMethodID"),
                QStringLiteral("Please enter the payment method ID. Example: CASH"));
    AddRequired(QStringLiteral("edDescription"),
                QStringLiteral("Please enter the description of the payment method. Example: "
                               "Cash Payment"));
    // A method is a duplicate only when suite and code both match: CASH in one suite does not
    // block CASH in another. The query is built inside the lambda, so it uses the suite and the
    // text as they are when the check runs, not as they were in the constructor.
    AddDuplicateCheck(
        QStringLiteral("edMethodID"),
        [this] {
            return QStringLiteral("SELECT [RecID] FROM vcSysPaymentMethods")
                   + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(xSuite)
                   + QStringLiteral("   AND [MethodID] = ")
                   + SqlQuoteN(Text(QStringLiteral("edMethodID")));
        },
        QStringLiteral("vcSysPaymentMethods"), [] {
            return QStringLiteral("The entered payment method already exists. Please enter a "
                                  "new payment method.");
        });
}
