/*
 * Sets up the bank list and the window that edits one bank, both on table vcBankMaster. The two
 * classes hold no state of their own: each passes a spec to its base constructor, and the list
 * creates the maintenance window on request.
 */
#include "screens/masters/vwyn270.h"

using Kind = TFieldDef::Kind;

TfrmVWYN270::TfrmVWYN270(QWidget *parent)
    : TPlainListScreen(PlainListSpec(QStringLiteral("VWYN270"), QStringLiteral("Bank Master"),
                                   QStringLiteral("vcBankMaster"),
                                   QStringLiteral(" ORDER BY BankCode "),
                                   PlainGridColumns({{"BankCode", "Bank Code"},
                                                    {"BankName", "Bank Name"},
                                                    {"StmtFormat", "Stmt. Format"}})),
                      QStringLiteral("Corvane: [FNB Statements] Bank Master"), parent)
{
}

TMaintScreen *TfrmVWYN270::CreateMaintenance()
{
    return new TfrmVWYN270A;
}

TMaintSpec TfrmVWYN270A::MakeSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN270A"),
                                 QStringLiteral("Bank Master Maintenance"),
                                 QStringLiteral("vcBankMaster"));
    s.keyField = QStringLiteral("edBankCode");
    // Each row ties an edit to a column by name, and the list above reads the same three columns.
    // A renamed column therefore has to be changed in both places. The code is Kind::Upper, unlike
    // the two free-text fields.
    s.fields = {
        {"edBankCode", "Bank Code", Kind::Upper, 10, "", "BankCode"},
        {"edBankName", "Bank Name", Kind::Text, 50, "", "BankName"},
        {"edStmtFormat", "Statement Format", Kind::Text, 50, "", "StmtFormat"},
    };
    return s;
}

TfrmVWYN270A::TfrmVWYN270A(QWidget *parent)
    : TPlainMaintScreen(MakeSpec(),
                        QStringLiteral("Corvane: [FNB Statements] Bank Master Maintenance"),
                       QStringLiteral("<b>Bank Master</b><br>The bank account keeps track of the "
                                      "current statement activity and transactions."),
                       parent)
{
    // All three fields of the spec get a required message, so a bank cannot be left without its
    // statement format.
    AddRequired(QStringLiteral("edBankCode"), QStringLiteral("Enter the Bank Code"));
    AddRequired(QStringLiteral("edBankName"), QStringLiteral("Enter Bank Name"));
    AddRequired(QStringLiteral("edStmtFormat"), QStringLiteral("Enter the statement format"));
}
