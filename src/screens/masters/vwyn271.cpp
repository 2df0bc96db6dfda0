/*
 * Lists the rows of vcBankSTMCats, edits a category row and leads on to the sub-categories of the
 * focused one. The F5 command passes that row's bank and category to TfrmVWYN272, which works on
 * the same table, and rebuilds this grid afterwards. The maintenance window writes a sub-category
 * code that has no edit, through its ColumnLiteral.
 */
#include "screens/masters/vwyn271.h"

#include "screens/masters/vwyn272.h"

using Kind = TFieldDef::Kind;

TfrmVWYN271::TfrmVWYN271(QWidget *parent)
    : TPlainListScreen(PlainListSpec(QStringLiteral("VWYN271"),
                                   QStringLiteral("Statement Categories"),
                                   QStringLiteral("vcBankSTMCats"),
                                   QStringLiteral(" ORDER BY BankCode "), TfrmVWYN272::Columns()),
                      QStringLiteral("Corvane: Electronic Bank Statement Categories"), parent)
{
    AddCommandGroup(QStringLiteral("dxFunctions"), QStringLiteral("Functions"),
                    {QStringLiteral("dxSubCategories"), QStringLiteral("Sub Categories"),
                     QStringLiteral("acF5"), QKeySequence(Qt::Key_F5),
                     [this] { dxSubCategoriesClick(); }});
}

TMaintScreen *TfrmVWYN271::CreateMaintenance()
{
    return new TfrmVWYN271A;
}

void TfrmVWYN271::dxSubCategoriesClick()
{
    // A missing or non-numeric RecID converts to 0, and the command then does nothing. The number
    // is kept because the rebuild below replaces the rows it was read from.
    const int recId = cxGrid1->focusedValue(QStringLiteral("RecID")).toInt();
    if (recId == 0)
        return;
    TfrmVWYN272::ShowModal(this, cxGrid1->focusedValue(QStringLiteral("BankCode")).toString(),
                           cxGrid1->focusedValue(QStringLiteral("CatCode")).toString());
    // Rows may have been added, changed or deleted in the other list, so the grid is read again.
    // The row is looked up by RecID, as its position may have moved, and only when the rebuild
    // succeeded.
    if (BuildGrid())
        cxGrid1->locate(QStringLiteral("RecID"), recId);
}

TMaintSpec TfrmVWYN271A::MakeSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN271A"),
                                 QStringLiteral("Category Maintenance"),
                                 QStringLiteral("vcBankSTMCats"));
    s.keyField = QStringLiteral("edCatCode");
    s.changeFocus = QStringLiteral("edDescription");
    // The bank combo names its lookup table in its own row, so this class needs no code to fill
    // it.
    s.fields = {
        {"cmbBankCode", "Bank Code", Kind::Lookup, 0, "", "BankCode", {}, false, "vcBankMaster"},
        {"edDescription", "Description", Kind::Text, 50, "", "Description"},
        {"edCatCode", "Category Code", Kind::Text, 50, "", "CatCode"},
        {"edDescAfrikaans", "Description [Afrikaans]", Kind::Text, 50, "", "DescAfrikaans"},
        {"edDetails", "Details", Kind::Text, 50, "", "Details"},
    };
    // SubCatCode is inserted although no field above supplies it; ColumnLiteral below gives its
    // value.
    s.insertColumns = {"BankCode", "CatCode", "SubCatCode", "Description", "DescAfrikaans",
                       "Details"};
    // The list shows sub-category rows too: a change leaves both codes as they are.
    s.updateColumns = {"BankCode", "Description", "DescAfrikaans", "Details"};
    return s;
}

TfrmVWYN271A::TfrmVWYN271A(QWidget *parent)
    : TPlainMaintScreen(MakeSpec(),
                       QStringLiteral("Corvane: Electronic Bank Statement Category Maintenance"),
                       TfrmVWYN272A::Explanation(), parent)
{
    AddRequired(QStringLiteral("edCatCode"), QStringLiteral("Enter the Category Code"));
    AddRequired(QStringLiteral("edDescription"), QStringLiteral("Enter the Description"));
}

// Returns SQL text, quotes included, not a plain value. The blank must be stored as an empty
// string: TfrmVWYN272 finds categories with SubCatCode = '', which a NULL would not match, so the
// category would be missing from its combo.
QString TfrmVWYN271A::ColumnLiteral(const QString &column) const
{
    // A category row has a blank sub-category code.
    if (column == QLatin1String("SubCatCode"))
        return QStringLiteral("''");
    return TPlainMaintScreen::ColumnLiteral(column);
}
