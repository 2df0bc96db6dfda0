/*
 * Lists the mappings from statement transactions to categories and edits one of them. In the
 * maintenance window the choices depend on each other: the bank decides which categories and
 * sources are offered, and bank and category together decide the sub-categories. sBankCode and
 * sCatCode carry those two choices into the lookups, so they must be set before a combo that
 * depends on them is loaded. The description is not typed but follows the category.
 */
#include "screens/masters/vwyn274.h"

#include "platform/ui/LookupCombo.h"

using Kind = TFieldDef::Kind;

namespace {

// The longer text is the caption of both windows; the shorter one below is the title in both
// specs.
const QString kSourceTypeCaption = QStringLiteral(
    "Corvane: Electronic Bank Statement [Statement Source System and Transaction Type]");
const QString kSourceTypePanel = QStringLiteral("Statement Source System and Transaction Type");

} // namespace

TfrmVWYN274::TfrmVWYN274(QWidget *parent)
    : TPlainListScreen(PlainListSpec(QStringLiteral("VWYN274"), kSourceTypePanel,
                                   QStringLiteral("vcBankSTMTxTp"),
                                   QStringLiteral(" ORDER BY SourceCode "),
                                   PlainGridColumns({{"BankCode", "Bank Code"},
                                                    {"CatCode", "Cat. Code"},
                                                    {"SubCatCode", "Sub. Code"},
                                                    {"Description", "Description"},
                                                    {"SourceCode", "Src. Code"},
                                                    {"StmTranType", "Tran. Type"},
                                                    {"StmTranRef", "Reference"}})),
                      kSourceTypeCaption, parent)
{
}

TMaintScreen *TfrmVWYN274::CreateMaintenance()
{
    return new TfrmVWYN274A;
}

TMaintSpec TfrmVWYN274A::MakeSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN274A"), kSourceTypePanel,
                                 QStringLiteral("vcBankSTMTxTp"));
    s.changeFocus = QStringLiteral("edStmTranType");
    // None of the lookups names a table, so every combo is filled by code: FormShow and
    // ExtractData load the starting items, and the two change handlers reload them after a choice.
    s.fields = {
        {"cmbBankCode", "Bank Code", Kind::Lookup, 0, "", "BankCode"},
        {"cmbCatCode", "Category", Kind::Lookup, 0, "", "CatCode"},
        {"cmbSubCatCode", "Sub. Category", Kind::Lookup, 0, "", "SubCatCode"},
        {"edDescription", "Description", Kind::Text, 50, "", "Description", {}, true},
        {"cmbSourceCode", "Source Code", Kind::Lookup, 0, "", "SourceCode"},
        {"edStmTranType", "Transaction Type", Kind::Text, 50, "", "StmTranType"},
        {"edStmTranRef", "Reference", Kind::Text, 50, "", "StmTranRef"},
    };
    // A change writes only these two columns. To map a transaction to another category, the row
    // has to be deleted and added again.
    s.updateColumns = {"StmTranType", "StmTranRef"};
    return s;
}

TfrmVWYN274A::TfrmVWYN274A(QWidget *parent)
    : TPlainMaintScreen(MakeSpec(), kSourceTypeCaption,
                       QStringLiteral("<b>Statement Source System</b><br>The statement source "
                                      "system identifies the banking input system that placed "
                                      "the transaction on the bank statement."),
                       parent)
{
    AddRequired(QStringLiteral("edStmTranType"),
                QStringLiteral("Enter the staement transaction type"));
    AddRequired(QStringLiteral("edStmTranRef"),
                QStringLiteral("Enter the staement transaction reference"));
    // Only bank and category have handlers, because no other combo depends on the sub-category or
    // the source.
    OnUserChoice(QStringLiteral("cmbBankCode"), [this] { cmbBankCodeChange(); });
    OnUserChoice(QStringLiteral("cmbCatCode"), [this] { cmbCatCodeChange(); });
}

void TfrmVWYN274A::LoadBankCombos()
{
    // Reads sBankCode, which callers set first. The sub-category combo is left out because it also
    // needs a category.
    LoadLookup(QStringLiteral("cmbCatCode"), QStringLiteral("vcBankSTMCats"), sBankCode);
    LoadLookup(QStringLiteral("cmbSourceCode"), QStringLiteral("vcBankSTMSource"), sBankCode);
}

void TfrmVWYN274A::FormShow()
{
    // Banks are loaded first, since sBankCode is taken from the combo and the other two lookups
    // are filtered by it.
    LoadLookup(QStringLiteral("cmbBankCode"), QStringLiteral("vcBankMaster"));
    sBankCode = LookupCode(QStringLiteral("cmbBankCode"));
    LoadBankCombos();
    SetText(QStringLiteral("edDescription"), LookupDescription(QStringLiteral("cmbCatCode")));
    // The sub-category combo stays empty until a category is chosen.
    TPlainMaintScreen::FormShow();
    if (xFunction != 1) {
        // The update writes only type and reference: no combo choice could be saved.
        for (const char *name : {"cmbBankCode", "cmbCatCode", "cmbSubCatCode", "cmbSourceCode"})
            Field(QString::fromLatin1(name))->setEnabled(false);
    }
}

bool TfrmVWYN274A::ExtractData()
{
    // The combos are filled for the stored bank and category before the fields take the row.
    const QStringList stored = ReadColumns({QStringLiteral("BankCode"), QStringLiteral("CatCode")});
    // Two values are needed before at(1) may be read. If the row is missing or its bank is blank,
    // the combos keep what FormShow loaded.
    if (stored.size() == 2 && !stored.at(0).trimmed().isEmpty()) {
        sBankCode = stored.at(0);
        sCatCode = stored.at(1);
        SetText(QStringLiteral("cmbBankCode"), sBankCode);
        LoadBankCombos();
        LoadLookup(QStringLiteral("cmbSubCatCode"), QStringLiteral("vcBankSTMSubCats"), sBankCode,
                   sCatCode);
    }
    // Called last: the stored category, sub-category and source can only be selected once their
    // combos hold the items of that bank.
    return TPlainMaintScreen::ExtractData();
}

void TfrmVWYN274A::cmbBankCodeChange()
{
    sBankCode = LookupCode(QStringLiteral("cmbBankCode"));
    // Reloads categories and sources for the new bank. The description is not touched here;
    // BeforeValidate brings it into line.
    LoadBankCombos();
    // A sub-category of the previous bank must not be saved with the new one.
    if (auto *combo = qobject_cast<crv::ui::LookupCombo *>(Combo(QStringLiteral("cmbSubCatCode"))))
        combo->clearItems();
}

void TfrmVWYN274A::cmbCatCodeChange()
{
    // Both codes are read again so that the filter is a matching pair: with bank B1 and category
    // C1 on screen, only the sub-categories of C1 at B1 are loaded.
    sBankCode = LookupCode(QStringLiteral("cmbBankCode"));
    sCatCode = LookupCode(QStringLiteral("cmbCatCode"));
    LoadLookup(QStringLiteral("cmbSubCatCode"), QStringLiteral("vcBankSTMSubCats"), sBankCode,
               sCatCode);
    SetText(QStringLiteral("edDescription"), LookupDescription(QStringLiteral("cmbCatCode")));
}

// Needed because a change of bank reloads the categories without updating the description, which
// could otherwise still be that of the earlier category. It matters for an added row; on change
// the description is not among the updated columns.
void TfrmVWYN274A::BeforeValidate()
{
    // The description saved is always that of the category shown.
    SetText(QStringLiteral("edDescription"), LookupDescription(QStringLiteral("cmbCatCode")));
}
