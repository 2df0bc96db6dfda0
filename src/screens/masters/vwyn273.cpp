/*
 * Lists the statement source systems and edits one of them, both on table vcBankSTMSource. The
 * screens are driven by the specs passed to their base constructors; the one step added at run
 * time is locking the bank combo when a row is changed.
 */
#include "screens/masters/vwyn273.h"

using Kind = TFieldDef::Kind;

namespace {

// Used by both windows, so the list and its maintenance window carry the same caption.
const QString kSourceCaption = QStringLiteral(
    "Corvane: Electronic Bank Statement [Statement Source System]");

} // namespace

TfrmVWYN273::TfrmVWYN273(QWidget *parent)
    : TPlainListScreen(PlainListSpec(QStringLiteral("VWYN273"),
                                   QStringLiteral("Statement Source System"),
                                   QStringLiteral("vcBankSTMSource"),
                                   QStringLiteral(" ORDER BY SourceCode "),
                                   PlainGridColumns({{"BankCode", "Bank Code"},
                                                    {"SourceCode", "Src. Code"},
                                                    {"Description", "Description"},
                                                    {"Details", "Details"}})),
                      kSourceCaption, parent)
{
}

TMaintScreen *TfrmVWYN273::CreateMaintenance()
{
    return new TfrmVWYN273A;
}

TMaintSpec TfrmVWYN273A::MakeSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN273A"),
                                 QStringLiteral("Statement Source System"),
                                 QStringLiteral("vcBankSTMSource"));
    s.keyField = QStringLiteral("edSourceCode");
    s.changeFocus = QStringLiteral("edDescription");
    // The bank combo gets its items from the table named in its row, so FormShow has no lookup to
    // load.
    s.fields = {
        {"cmbBankCode", "Bank Code", Kind::Lookup, 0, "", "BankCode", {}, false, "vcBankMaster"},
        {"edDescription", "Description", Kind::Text, 50, "", "Description"},
        {"edSourceCode", "Source Code", Kind::Text, 50, "", "SourceCode"},
        {"edDetails", "Details", Kind::Text, 50, "", "Details"},
    };
    // Bank and source code stay fixed once stored. A change to source S1 can therefore alter its
    // description and details, but cannot rename it or move it to another bank, which is also why
    // changeFocus points at the description.
    s.updateColumns = {"Description", "Details"};
    return s;
}

TfrmVWYN273A::TfrmVWYN273A(QWidget *parent)
    : TPlainMaintScreen(MakeSpec(), kSourceCaption,
                       QStringLiteral("<b>Statement Source System</b><br>The statement source "
                                      "system identifies the banking input system that placed "
                                      "the transaction on the bank statement."),
                       parent)
{
    // Only the code and the description get a required message; Details has none.
    AddRequired(QStringLiteral("edSourceCode"), QStringLiteral("Enter the Source Code"));
    AddRequired(QStringLiteral("edDescription"), QStringLiteral("Enter the Description"));
}

void TfrmVWYN273A::FormShow()
{
    // The base call comes first so that it cannot undo the lock. The lock applies to function 2
    // alone, so on add the combo is left as the base set it.
    TPlainMaintScreen::FormShow();
    // The update writes neither bank nor code: a bank chosen on change would be dropped.
    if (xFunction == 2)
        Field(QStringLiteral("cmbBankCode"))->setEnabled(false);
}
