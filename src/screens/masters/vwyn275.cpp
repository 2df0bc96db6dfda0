/*
 * Lists the rows of vcBankSTMTemplHdr and opens a window that edits one of them. Both screens are
 * driven by data: a list spec and a maintenance spec name the table, its columns and the input
 * fields, and the plain base classes work from these. The list spec comes from a static method and
 * passes through a protected constructor, so a derived list can reuse the rows, the grid and the
 * maintenance window under another code.
 */
#include "screens/masters/vwyn275.h"

using Kind = TFieldDef::Kind;

namespace {

TMaintSpec MakeMaintSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN275A"),
                                 QStringLiteral("Statement Header Template Maintenance"),
                                 QStringLiteral("vcBankSTMTemplHdr"));
    s.changeFocus = QStringLiteral("edStmtFormat");
    // Positions are whole numbers of at most nine digits, so they always fit the columns.
    s.fields = {
        {"cmbBankCode", "Bank Code", Kind::Lookup, 0, "", "BankCode", {}, false, "vcBankMaster"},
        {"edStmtFormat", "Statement Format", Kind::Text, 50, "", "StmtFormat"},
        {"edFldNo", "Field No.", Kind::Digits, 9, "0", "FldNo"},
        {"edFldName", "Field Name", Kind::Text, 50, "", "FldName"},
        {"edFldStart", "Field Start", Kind::Digits, 9, "0", "FldStart"},
        {"edFldEnd", "Field End", Kind::Digits, 9, "0", "FldEnd"},
        {"edFldLen", "Field Length", Kind::Digits, 9, "0", "FldLen"},
        {"edDescription", "Description", Kind::Text, 50, "", "Description"},
        {"edComments", "Comments", Kind::Text, 50, "", "Comments"},
    };
    // BankCode is left out, so a change keeps the row's bank; FormShow disables the combo to
    // match.
    s.updateColumns = {"StmtFormat", "FldNo", "FldName", "FldStart",
                       "FldEnd", "FldLen", "Description", "Comments"};
    return s;
}

} // namespace

TListSpec TfrmVWYN275::MakeSpec(const QString &code, const QString &panel)
{
    QList<crv::ui::GridColumn> columns = PlainGridColumns({{"BankCode", "Bank Code"},
                                                           {"StmtFormat", "Stmt. Format"},
                                                           {"FldNo", "Field No."},
                                                           {"FldName", "Field Name"},
                                                           {"FldStart", "Field Start"},
                                                           {"FldEnd", "Field End"},
                                                           {"FldLen", "Field Length"},
                                                           {"Description", "Description"},
                                                           {"Comments", "Comments"}});
    // PlainGridColumns puts a column of its own at index 0, so the nine listed above start at 1:
    // BankCode is 1, StmtFormat 2 and FldLen 7. Adding or moving a column ahead of FldLen shifts
    // this index.
    columns[7].width = 130;     // "Field Length" whole in its header
    return PlainListSpec(code, panel, QStringLiteral("vcBankSTMTemplHdr"),
                         QStringLiteral(" ORDER BY [FldNo] "), columns);
}

// MakeSpec runs before the base object exists, so it has to stay static.
TfrmVWYN275::TfrmVWYN275(QWidget *parent)
    : TfrmVWYN275(MakeSpec(QStringLiteral("VWYN275"), QStringLiteral("Statement Header Template")),
                  QStringLiteral("Corvane: Electronic Bank Statement [Statement Header Template]"),
                  parent)
{
}

TfrmVWYN275::TfrmVWYN275(const TListSpec &spec, const QString &caption, QWidget *parent)
    : TPlainListScreen(spec, caption, parent)
{
}

TMaintScreen *TfrmVWYN275::CreateMaintenance()
{
    return new TfrmVWYN275A;
}

TfrmVWYN275A::TfrmVWYN275A(QWidget *parent)
    : TPlainMaintScreen(
          MakeMaintSpec(),
          QStringLiteral("Corvane: Electronic Bank Statement "
                         "[Statement Header Template Maintenance]"),
          QStringLiteral("<b>Statement Header / Detail Template</b><br>The template is the list "
                         "of fields used to read the electronic statement and to create the "
                         "front-end grid of statement transactions."),
          parent)
{
    // Builds a condition that is true when the value must be refused. toLongLong gives 0 for empty
    // or unreadable text too, so a blank fails like a typed 0, while 12 passes. The inner lambda
    // keeps the bare pointer, so pass a string literal.
    const auto zero = [this](const char *field) {
        return [this, field] { return Text(QString::fromLatin1(field)).toLongLong() == 0; };
    };
    AddRequired(QStringLiteral("edStmtFormat"), QStringLiteral("Enter the staement format type"));
    AddRequired(QStringLiteral("edFldName"), QStringLiteral("Enter the field name"));
    // No such rule is added for edFldStart.
    AddRule(QStringLiteral("edFldEnd"), QStringLiteral("Field end value cannot be zero"),
            zero("edFldEnd"));
    AddRule(QStringLiteral("edFldLen"), QStringLiteral("Field length value cannot be zero"),
            zero("edFldLen"));
}

// Function 1 is an add, the one case that leaves the bank open to choice. Disabling comes after
// the base call, so it has the last word here.
void TfrmVWYN275A::FormShow()
{
    TPlainMaintScreen::FormShow();
    // The bank of a layout row never changes.
    if (xFunction != 1)
        Field(QStringLiteral("cmbBankCode"))->setEnabled(false);
}
