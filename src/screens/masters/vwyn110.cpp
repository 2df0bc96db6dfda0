/*
 * Shows the transaction types of one module in the current suite and edits one of them at a time.
 * The module filter of the list decides which rows appear, while the editor works with the suite
 * and module it holds in xSuite and xFilter. Export and sync leave that filter aside: they take
 * the suite from gCurrentSuite and cover the table vcSysTxTp for it.
 */
#include "screens/masters/vwyn110.h"

#include "core/Globals.h"
#include "core/StatusMessages.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/control/vwyn900.h"

using crv::sql::SqlQuote;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

// ---- TfrmVWYN110 -------------------------------------------------------------------------------

TListSpec TfrmVWYN110::MakeSpec()
{
    TListSpec s;
    s.code = QStringLiteral("VWYN110");
    s.title = QStringLiteral("Corvane Setup : Transaction Types");
    s.table = QStringLiteral("vcSysTxTp");
    s.selectSql = QStringLiteral("SELECT * FROM vcSysTxTp WITH (NOLOCK) ");
    // The clauses are fragments that only fit together in one order: the suite condition opens the
    // WHERE, the module condition starts with AND, and the sort comes last. With module STK the
    // text ends in [Suite] = the suite, AND [ModCode] = 'STK' ORDER BY [TxTp].
    s.suiteWhere = QStringLiteral(" WHERE [Suite] = ");
    s.orderBy = QStringLiteral(" ORDER BY [TxTp] ");
    s.filter.label = QStringLiteral("Select a Module");
    s.filter.lookupTable = QStringLiteral("VCMODULES");
    s.filter.where = QStringLiteral(" AND [ModCode] = ");
    s.filter.initial = QStringLiteral("STK");   // no item chosen when the suite lacks it
    s.restoreOn128 = true;
    s.size = QSize(1010, 560);
    // A dialog of the main window opens centred on it: its design position.
    s.placeMaintenance = false;
    s.gridErrorNo = QStringLiteral("900029");
    s.gridErrorText = QStringLiteral("SQL Error on Table: vcSysTxTp :-");
    s.exportCsv.table = QStringLiteral("vcSysTxTp");

    // The columns from here on are patterns: ListColumn takes one and adds the field name, the
    // title and, where given, the width. A setting changed on a pattern therefore reaches every
    // column built from it, such as the three check columns.
    GridColumn hidden;
    hidden.visible = false;
    GridColumn check;
    check.kind = GridColumn::Kind::Check;
    check.centred = true;
    GridColumn usage;
    usage.kind = GridColumn::Kind::Lookup;
    // Turns the stored code into the grid's wording, so "X" reads "Sys+Numb". The editor's
    // cmbTxTpType offers the same four codes in longer words; a new code has to be added in both
    // places.
    usage.lookup = {{"S", "System"}, {"F", "Function"}, {"N", "Numbering"}, {"X", "Sys+Numb"}};
    GridColumn side;
    side.kind = GridColumn::Kind::Lookup;
    // The same two codes as the editor's grpDrCr buttons.
    side.lookup = {{"D", "Debit"}, {"C", "Credit"}};
    GridColumn centred;
    centred.centred = true;
    s.columns = {
        ListColumn(hidden, "RecID", "RecID"),
        ListColumn(hidden, "ModCode", "Module"),
        ListColumn(usage, "TxTpType", "Usage", 90),
        ListColumn(centred, "TxTp", "Txan.Type", 80),
        ListColumn({}, "TxTpDesc", "Description", 280),
        ListColumn(side, "DrCr", "Dr/Cr", 70),
        ListColumn(check, "ApplyTax", "Apply Tax", 75),
        ListColumn(check, "AllowDiscount", "Allow Discount", 95),
        ListColumn(check, "AllowGL", "Allow GL", 75),
        ListColumn({}, "NumRange", "Num.Range", 90),
    };
    return s;
}

TfrmVWYN110::TfrmVWYN110(QWidget *parent)
    : TListScreen(MakeSpec(), parent)
{
    StatusBar1->setPanelText(1, QStringLiteral("CORVANE Setup : Transaction Type Maintenance"));
    AddUtility({QStringLiteral("dxSYNC"), QStringLiteral("System to DB."),
                QStringLiteral("acSystemSync"), Qt::Key_F11, [this] { dxSYNCClick(); }});
}

TMaintScreen *TfrmVWYN110::CreateMaintenance()
{
    return new TfrmVWYN110A;
}

QString TfrmVWYN110::ExportSql() const
{
    // Written out here instead of being put together from the list's clauses, because those hold
    // the module condition. With STK chosen on screen, the rows of the other modules are still
    // selected, which is why the sort starts with ModCode.
    return QStringLiteral("SELECT * FROM vcSysTxTp WITH (NOLOCK) ")
           + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(gCurrentSuite)
           + QStringLiteral(" ORDER BY [ModCode], [TxTp] ");
}

void TfrmVWYN110::dxSYNCClick()
{
    // The suite is read at the moment of the click, and the top-level window is passed along
    // instead of this widget.
    TfrmVWYN900::Execute(QStringLiteral("vcSysTxTp"), gCurrentSuite, 0, window());
}

// ---- TfrmVWYN110A ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN110A::MakeSpec()
{
    TMaintSpec s;
    s.code = QStringLiteral("VWYN110A");
    s.title = QStringLiteral("CORVANE Setup : Transaction Type Maintenance");
    s.table = QStringLiteral("vcSysTxTp");
    s.keyField = QStringLiteral("edTxTp");
    s.keyColoured = true;
    // A new row starts at the code; an existing one starts at the description, since its code is
    // the key.
    s.addFocus = QStringLiteral("edTxTp");
    s.changeFocus = QStringLiteral("edTxTpDesc");
    s.validateOnDelete = false;
    s.readErrorNo = QStringLiteral("900030");
    s.readErrorText = QStringLiteral("SQL Error on Table: vcSysTxTp :-");
    s.heading = QStringLiteral("memModule");
    // Suite and module have no entry field below, so the columns that tie a row to them are named
    // here.
    s.suiteColumn = QStringLiteral("Suite");
    s.filterColumn = QStringLiteral("ModCode");
    s.labelWidth = 180;     // "Default Numbering Range"
    s.enterSaves = QStringLiteral("edNumRange");
    // name, label, kind, length, initial value, column
    s.fields = {
        {"edTxTp", "Txan.Type", Kind::Upper, 6, "", "TxTp"},
        {"edTxTpDesc", "Description", Kind::Text, 50, "", "TxTpDesc"},
        TFieldDef{"grpDrCr", "", Kind::Radio, 0, "D", "DrCr"}.Items(
            {{"D", "Debit Transaction", "rbDebit"}, {"C", "Credit Transaction", "rbCredit"}}),
        {"chkApplyTax", "Apply Tax", Kind::Check, 0, "N", "ApplyTax"},
        {"chkAllowDiscount", "Allow Discounts", Kind::Check, 0, "N", "AllowDiscount"},
        {"chkAllowGL", "Allow GL Posting", Kind::Check, 0, "N", "AllowGL"},
        TFieldDef{"cmbTxTpType", "Usage", Kind::Combo, 0, "", "TxTpType", {}, false, {}, 260}
            .Items({{"S", "SYSTEM PROCESS"}, {"N", "NUMBERING ONLY"},
                    {"X", "SYSTEM & NUMBERING"}, {"F", "FUNCTION ONLY"}}),
        {"edNumRange", "Default Numbering Range", Kind::Digits, 9, "0", "NumRange"},
    };
    // Suite, module and code stay as the row was added.
    return s;
}

TfrmVWYN110A::TfrmVWYN110A(QWidget *parent)
    : TMaintScreen(MakeSpec(), parent)
{
    StatusBar1->setPanelText(1, QStringLiteral("CORVANE Setup : Maintain Transaction Types"));
    // The lambda below copies this name instead of referring to it, because the rule is run long
    // after the constructor's local has gone.
    const QString usage = QStringLiteral("cmbTxTpType");
    AddRequired(QStringLiteral("edTxTp"), QStringLiteral("Enter a Transaction Type"));
    AddRequired(QStringLiteral("edTxTpDesc"), QStringLiteral("Enter the Transaction Description"));
    AddRequired(usage, QStringLiteral("Select the Transaction Type Usage"));
    // Ties two fields together: a usage that involves numbering needs a range. The message belongs
    // to the usage field, although the number is what is missing.
    AddRule(usage, QStringLiteral("A Default Number Range MUST BE Entered for Usage: X/N"),
            [this, usage] {
                // True means refused. Usage "N" with range "0" is refused, "X" with "1000" passes,
                // and "S" passes with any range. An empty range converts to 0 and counts as not
                // entered. An empty usage matches neither letter and is left to the required check
                // above.
                const QString type = Text(usage);
                return (type == QLatin1String("N") || type == QLatin1String("X"))
                       && Text(QStringLiteral("edNumRange")).toLongLong() == 0;
            });
    // A code has to be unique within its suite and module, not over the table: the same code may
    // stand under two modules of one suite. The lambdas read the fields when the check runs, so
    // the query uses the code as it is typed at that time.
    AddDuplicateCheck(
        QStringLiteral("edTxTp"),
        [this] {
            return QStringLiteral("SELECT [RecID] FROM vcSysTxTp WITH (NOLOCK) ")
                   + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(xSuite)
                   + QStringLiteral(" AND [ModCode] = ") + SqlQuote(xFilter)
                   + QStringLiteral(" AND [TxTp] = ") + SqlQuote(Text(QStringLiteral("edTxTp")));
        },
        QStringLiteral("vcSysTxTp"),
        [this] {
            return QStringLiteral("Duplicate Transaction Type Entered for Suite : ") + xSuite;
        });
}

void TfrmVWYN110A::BeforeValidate()
{
    // Panel 1 is the one the constructor wrote its text to. It is reset ahead of the checks so
    // that a message from an earlier attempt does not stay beside the new result.
    ResetStatusPanel(StatusBar1, 1);
}
