/*
 * Lists the sub-categories of one bank and category and edits them. The caller sets xBankCode and
 * xCatCode before the window is shown; FormShow then fills the category combo and copies the
 * category to sCatCode, which GridSql filters by and the combo changes. The maintenance window is
 * started on the bank and category in use. It keeps its own sBankCode and sCatCode in step with
 * its combos, because the category lookup and the validation rules read those members.
 */
#include "screens/masters/vwyn272.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "data/DataModules.h"
#include "platform/ui/LookupCombo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using crv::sql::SqlQuote;
using crv::ui::LookupCombo;
using Kind = TFieldDef::Kind;

// ---- TfrmVWYN272 -------------------------------------------------------------------------------

QList<crv::ui::GridColumn> TfrmVWYN272::Columns()
{
    // Static, so that TfrmVWYN271 can call it while constructing its own base, without an instance
    // of this class.
    return PlainGridColumns({{"BankCode", "Bank Code"},
                            {"CatCode", "Code"},
                            {"SubCatCode", "Sub. Code"},
                            {"Description", "Description"},
                            {"DescAfrikaans", "Desc. Afrikaans"},
                            {"Details", "Details"}});
}

TfrmVWYN272::TfrmVWYN272(QWidget *parent)
    : TPlainListScreen(
          PlainListSpec(QStringLiteral("VWYN272"),
                       QStringLiteral("Corvane: Electronic Bank Statement Sub Categories"),
                       QStringLiteral("vcBankSTMCats"), QStringLiteral(" ORDER BY SubCatCode "),
                       Columns()),
          QStringLiteral("Corvane: Electronic Bank Statement Sub Categories"), parent)
{
    auto *top = new QHBoxLayout;
    top->setContentsMargins(8, 6, 8, 6);
    auto *label = new QLabel(QStringLiteral("Category [Transaction Categories]"), this);
    label->setObjectName(QStringLiteral("lblCatCode"));
    cmbCatCode = new LookupCombo(this);
    cmbCatCode->setObjectName(QStringLiteral("cmbCatCode"));
    cmbCatCode->setMinimumWidth(280);
    label->setBuddy(cmbCatCode);
    top->addWidget(label);
    top->addWidget(cmbCatCode);
    top->addStretch(1);
    // The cast is unchecked: it relies on the base constructor having installed a QVBoxLayout.
    // Index 0 puts the combo row above what the base has already added.
    static_cast<QVBoxLayout *>(layout())->insertLayout(0, top);
    // activated is emitted for a choice by the user, not when code sets the index, so selecting
    // the first category in FormShow does not start a second grid build.
    connect(cmbCatCode, &QComboBox::activated, this, [this] {
        RunGuarded(Spec().code, QStringLiteral("cmbCatCodeChange"), [this] { cmbCatCodeChange(); });
    });
}

void TfrmVWYN272::ShowModal(QWidget *owner, const QString &bankCode, const QString &catCode)
{
    // Both codes are set before ExecModal because FormShow reads them; set later, they would miss
    // the combo query.
    auto *list = new TfrmVWYN272;
    list->xBankCode = bankCode;
    list->xCatCode = catCode;
    ExecModal(list, owner ? owner->window() : nullptr);
}

TMaintScreen *TfrmVWYN272::CreateMaintenance()
{
    auto *maint = new TfrmVWYN272A;
    maint->xBankCode = xBankCode;
    // Passes sCatCode, not xCatCode: if the list was opened on category A and the user has since
    // chosen B, a new row starts on B. The bank cannot be changed in this window, so xBankCode
    // still holds.
    maint->xCatCode = sCatCode;
    return maint;
}

void TfrmVWYN272::FormShow()
{
    // The combo lists the category rows (blank sub-category code) of the list's bank.
    cmbCatCode->clearItems();
    crv::sql::Query query(&cData.CorvaneCommon);
    query.setSql(QStringLiteral("SELECT [CatCode], [Description] FROM vcBankSTMCats WITH "
                                "(NOLOCK)  WHERE [BankCode] = ")
                 + SqlQuote(xBankCode)
                 + QStringLiteral(" AND [SubCatCode] = '' ORDER BY [CatCode]"));
    // When the query fails to open, the combo stays empty and the form is still shown.
    if (query.open()) {
        for (; !query.eof(); query.next())
            cmbCatCode->addLookupItem(query.field(QStringLiteral("CatCode")).toString(),
                                      query.field(QStringLiteral("Description")).toString());
    }
    query.close();
    // Set before the base FormShow gets control, since GridSql filters by sCatCode. A blank
    // category selects index -1, which leaves the combo without a choice.
    sCatCode = xCatCode;
    cmbCatCode->selectIndex(sCatCode.trimmed().isEmpty() ? -1 : cmbCatCode->indexOfCode(sCatCode));
    TPlainListScreen::FormShow();
}

QString TfrmVWYN272::GridSql() const
{
    // The parts are joined as they stand, so each condition and the order clause must bring its
    // own leading space. SubCatCode is not tested, which is why the category's own row is listed
    // with its sub-categories.
    return Spec().selectSql + QStringLiteral(" WHERE BankCode = ") + SqlQuote(xBankCode)
           + QStringLiteral(" AND CatCode = ") + SqlQuote(sCatCode) + Spec().orderBy;
}

void TfrmVWYN272::cmbCatCodeChange()
{
    // Only the working copy changes; BuildGrid then picks it up through GridSql.
    sCatCode = cmbCatCode->currentCode();
    BuildGrid();
}

// ---- TfrmVWYN272A ------------------------------------------------------------------------------

QString TfrmVWYN272A::Explanation()
{
    return QStringLiteral("<b>Category / Sub Category</b><br>The category and sub-category "
                          "represent the category of the transaction. Interface systems can "
                          "use category plus sub-category to decide how to interface it.");
}

TMaintSpec TfrmVWYN272A::MakeSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN272A"),
                                 QStringLiteral("Sub Category Maintenance"),
                                 QStringLiteral("vcBankSTMCats"));
    s.keyField = QStringLiteral("edSubCatCode");
    s.changeFocus = QStringLiteral("edDescription");
    // The two lookups name no table here: their items depend on the bank and are loaded by
    // FormShow, ExtractData and cmbBankCodeChange.
    s.fields = {
        {"cmbBankCode", "Bank Code", Kind::Lookup, 0, "", "BankCode"},
        {"cmbCatCode", "Category Code", Kind::Lookup, 0, "", "CatCode"},
        {"edSubCatCode", "Sub-Category Code", Kind::Text, 50, "", "SubCatCode"},
        {"edDescription", "Description", Kind::Text, 50, "", "Description"},
        {"edDescAfrikaans", "Description [Afrikaans]", Kind::Text, 50, "", "DescAfrikaans"},
        {"edDetails", "Details", Kind::Text, 50, "", "Details"},
    };
    // None of the three codes is updated, so a change cannot move a row to another bank or
    // category.
    s.updateColumns = {"Description", "DescAfrikaans", "Details"};
    return s;
}

TfrmVWYN272A::TfrmVWYN272A(QWidget *parent)
    : TPlainMaintScreen(
          MakeSpec(), QStringLiteral("Corvane: Electronic Bank Statement Sub Category Maintenance"),
          Explanation(), parent)
{
    AddRequired(QStringLiteral("edSubCatCode"), QStringLiteral("Enter the sub-category code"));
    AddRequired(QStringLiteral("edDescription"), QStringLiteral("Enter category description"));
    // The bank and category are chosen on add. In change and delete mode both combos are
    // locked and neither is written, so a stored row without them (the rows the menu's list
    // shows) can still be changed and deleted.
    AddRule(QStringLiteral("cmbBankCode"), QStringLiteral("Select bank code please"),
            [this] { return xFunction == 1 && sBankCode.trimmed().isEmpty(); });
    // A rule's lambda returns true when the rule is broken. It looks at sCatCode rather than at
    // the combo, so BeforeValidate has to refresh that member first.
    AddRule(QStringLiteral("cmbCatCode"), QStringLiteral("Select category code please"),
            [this] { return xFunction == 1 && sCatCode.trimmed().isEmpty(); });
    OnUserChoice(QStringLiteral("cmbBankCode"), [this] { cmbBankCodeChange(); });
    OnUserChoice(QStringLiteral("cmbCatCode"), [this] { cmbCatCodeChange(); });
}

void TfrmVWYN272A::LoadCategories()
{
    // Filters by sBankCode, so callers must set that member before calling.
    LoadLookup(QStringLiteral("cmbCatCode"), QStringLiteral("vcBankSTMCats"), sBankCode);
}

void TfrmVWYN272A::FormShow()
{
    // The order matters: banks are loaded before one is selected, sBankCode is read from that
    // selection, and the categories of that bank are loaded before xCatCode can be selected among
    // them.
    LoadLookup(QStringLiteral("cmbBankCode"), QStringLiteral("vcBankMaster"));
    // On add the window starts on the list's bank and category when it has them.
    if (xFunction == 1 && !xBankCode.trimmed().isEmpty())
        SetText(QStringLiteral("cmbBankCode"), xBankCode);
    sBankCode = LookupCode(QStringLiteral("cmbBankCode"));
    LoadCategories();
    if (xFunction == 1 && !xCatCode.trimmed().isEmpty())
        SetText(QStringLiteral("cmbCatCode"), xCatCode);
    SetText(QStringLiteral("edDescription"), LookupDescription(QStringLiteral("cmbCatCode")));
    TPlainMaintScreen::FormShow();
    // Locked after the base call, so that nothing the base does to the fields can undo it.
    if (xFunction != 1) {
        Field(QStringLiteral("cmbBankCode"))->setEnabled(false);
        Field(QStringLiteral("cmbCatCode"))->setEnabled(false);
    }
}

bool TfrmVWYN272A::ExtractData()
{
    // The category combo is filled for the stored bank before the fields take the row.
    const QStringList stored = ReadColumns({QStringLiteral("BankCode")});
    // With no row read, or a blank bank in it, the combos stay as they were.
    if (!stored.isEmpty() && !stored.first().trimmed().isEmpty()) {
        sBankCode = stored.first();
        SetText(QStringLiteral("cmbBankCode"), sBankCode);
        LoadCategories();
    }
    const bool ok = TPlainMaintScreen::ExtractData();
    // Read after the base call, because only then does the combo show the stored category.
    sCatCode = LookupCode(QStringLiteral("cmbCatCode"));
    return ok;
}

void TfrmVWYN272A::cmbBankCodeChange()
{
    sBankCode = LookupCode(QStringLiteral("cmbBankCode"));
    LoadCategories();
    // The earlier category belonged to the previous bank, so the user has to choose again.
    if (auto *combo = qobject_cast<LookupCombo *>(Combo(QStringLiteral("cmbCatCode"))))
        combo->selectIndex(-1);
}

void TfrmVWYN272A::cmbCatCodeChange()
{
    // Replaces whatever was typed in the description with that of the chosen category, as a
    // starting text to edit.
    SetText(QStringLiteral("edDescription"), LookupDescription(QStringLiteral("cmbCatCode")));
}

void TfrmVWYN272A::BeforeValidate()
{
    // Takes both codes from the combos once more, so the rules added in the constructor judge what
    // is on screen.
    sBankCode = LookupCode(QStringLiteral("cmbBankCode"));
    sCatCode = LookupCode(QStringLiteral("cmbCatCode"));
}
