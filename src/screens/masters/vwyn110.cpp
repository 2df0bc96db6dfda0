#include "screens/masters/vwyn110.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Lookups.h"
#include "core/StatusMessages.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/control/vwyn900.h"
#include "screens/pattern/FieldWidgets.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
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
    s.restoreOn128 = true;
    s.size = QSize(1010, 560);
    // A dialog of the main window opens centred on it: its design position.
    s.placeMaintenance = false;
    s.gridErrorNo = QStringLiteral("900029");
    s.gridErrorText = QStringLiteral("SQL Error on Table: vcSysTxTp :-");
    s.exportCsv.table = QStringLiteral("vcSysTxTp");

    GridColumn hidden;
    hidden.visible = false;
    GridColumn check;
    check.kind = GridColumn::Kind::Check;
    check.centred = true;
    GridColumn usage;
    usage.kind = GridColumn::Kind::Lookup;
    usage.lookup = {{"S", "System"}, {"F", "Function"}, {"N", "Numbering"}, {"X", "Sys+Numb"}};
    GridColumn side;
    side.kind = GridColumn::Kind::Lookup;
    side.lookup = {{"D", "Debit"}, {"C", "Credit"}};
    GridColumn centred;
    centred.centred = true;
    auto col = [](GridColumn c, const char *field, const char *caption, int width = 0) {
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromLatin1(caption);
        c.width = width;
        return c;
    };
    s.columns = {
        col(hidden, "RecID", "RecID"),
        col(hidden, "ModCode", "Module"),
        col(usage, "TxTpType", "Usage", 90),
        col(centred, "TxTp", "Txan.Type", 80),
        col({}, "TxTpDesc", "Description", 280),
        col(side, "DrCr", "Dr/Cr", 70),
        col(check, "ApplyTax", "Apply Tax", 75),
        col(check, "AllowDiscount", "Allow Discount", 95),
        col(check, "AllowGL", "Allow GL", 75),
        col({}, "NumRange", "Num.Range", 90),
    };
    return s;
}

TfrmVWYN110::TfrmVWYN110(QWidget *parent)
    : TListScreen(MakeSpec(), parent)
{
    StatusBar1->setPanelText(1, QStringLiteral("CORVANE Setup : Transaction Type Maintenance"));

    // The module combo sits beside the suite combo above the grid.
    auto *top = qobject_cast<QBoxLayout *>(layout()->itemAt(0)->layout());
    auto *lblModules = new QLabel(QStringLiteral("Select a Module"), this);
    lblModules->setObjectName(QStringLiteral("lblModules"));
    cmbModules = new crv::ui::LookupCombo(this);
    cmbModules->setObjectName(QStringLiteral("cmbModules"));
    cmbModules->setMinimumWidth(260);
    lblModules->setBuddy(cmbModules);
    if (top) {
        top->insertSpacing(top->count() - 1, 16);
        top->insertWidget(top->count() - 1, lblModules);
        top->insertWidget(top->count() - 1, cmbModules);
    }
    connect(cmbModules, &QComboBox::activated, this, [this] {
        RunGuarded(Spec().code, QStringLiteral("cmbModulesChange"), [this] { cmbModulesChange(); });
    });

    AddUtility({QStringLiteral("dxSYNC"), QStringLiteral("System to DB."),
                QStringLiteral("acSystemSync"), Qt::Key_F11, [this] { dxSYNCClick(); }});
}

TMaintScreen *TfrmVWYN110::CreateMaintenance()
{
    auto *maint = new TfrmVWYN110A;
    maint->xModCode = sModCode;
    maint->xModName = cmbModules->currentText() + QStringLiteral("  - [") + gCurrentSuite
                      + u']';
    return maint;
}

void TfrmVWYN110::loadModules()
{
    cmbModules->clearItems();
    slc_LoadCombo(QStringLiteral("VCMODULES"), cmbModules, QStringLiteral("N"));
}

void TfrmVWYN110::FormShow()
{
    sModCode = QStringLiteral("STK");
    loadModules();
    // No item is chosen when the suite has no "STK" module.
    cmbModules->selectIndex(ComboIndexOf(sModCode, cmbModules, 1));
    TListScreen::FormShow();
}

void TfrmVWYN110::cmbSuiteChange()
{
    gCurrentSuite = ComboCode(cmbSuite);
    loadModules();
    cmbModules->selectIndex(cmbModules->count() > 0 ? 0 : -1);
    sModCode = ComboCode(cmbModules);
    BuildGrid();
}

void TfrmVWYN110::cmbModulesChange()
{
    sModCode = ComboCode(cmbModules);
    BuildGrid();
}

QString TfrmVWYN110::GridSql() const
{
    return Spec().selectSql + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(gCurrentSuite)
           + QStringLiteral(" AND [ModCode] = ") + SqlQuote(sModCode)
           + QStringLiteral(" ORDER BY [TxTp] ");
}

QString TfrmVWYN110::ExportSql() const
{
    return QStringLiteral("SELECT * FROM vcSysTxTp WITH (NOLOCK) ")
           + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(gCurrentSuite)
           + QStringLiteral(" ORDER BY [ModCode], [TxTp] ");
}

void TfrmVWYN110::acGridRestoreExecute()
{
    BuildGrid();
}

void TfrmVWYN110::dxSYNCClick()
{
    TfrmVWYN900::Execute(QStringLiteral("vcSysTxTp"), gCurrentSuite, 0, window());
}

// ---- TfrmVWYN110A ------------------------------------------------------------------------------

namespace {

// Moves every item of a grid layout at or below a row one row down.
void shiftRowsDown(QGridLayout *grid, int fromRow)
{
    struct Placed
    {
        QLayoutItem *item;
        int row, column, rowSpan, columnSpan;
    };
    QList<Placed> moved;
    for (int i = grid->count() - 1; i >= 0; --i) {
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        if (row >= fromRow)
            moved.append({grid->takeAt(i), row, column, rowSpan, columnSpan});
    }
    for (const Placed &p : std::as_const(moved))
        grid->addItem(p.item, p.row + 1, p.column, p.rowSpan, p.columnSpan, p.item->alignment());
}

} // namespace

TMaintSpec TfrmVWYN110A::MakeSpec()
{
    TMaintSpec s;
    s.code = QStringLiteral("VWYN110A");
    s.title = QStringLiteral("CORVANE Setup : Transaction Type Maintenance");
    s.table = QStringLiteral("vcSysTxTp");
    s.keyField = QStringLiteral("edTxTp");
    s.addFocus = QStringLiteral("edTxTp");
    s.changeFocus = QStringLiteral("edTxTpDesc");
    s.validateOnDelete = false;
    s.readErrorNo = QStringLiteral("900030");
    s.readErrorText = QStringLiteral("SQL Error on Table: vcSysTxTp :-");
    // name, label, kind, length, initial value, column
    s.fields = {
        {"edTxTp", "Txan.Type", Kind::Upper, 6, "", "TxTp"},
        {"edTxTpDesc", "Description", Kind::Text, 50, "", "TxTpDesc"},
        {"chkApplyTax", "Apply Tax", Kind::Check, 0, "N", "ApplyTax"},
        {"chkAllowDiscount", "Allow Discounts", Kind::Check, 0, "N", "AllowDiscount"},
        {"chkAllowGL", "Allow GL Posting", Kind::Check, 0, "N", "AllowGL"},
        {"cmbTxTpType", "Usage", Kind::Lookup, 0, "", "TxTpType", {}, false, {}, 260},
        {"edNumRange", "Default Numbering Range", Kind::Digits, 9, "0", "NumRange"},
    };
    return s;
}

TfrmVWYN110A::TfrmVWYN110A(QWidget *parent)
    : TMaintScreen(MakeSpec(), parent)
{
    StatusBar1->setPanelText(1, QStringLiteral("CORVANE Setup : Maintain Transaction Types"));

    memModule = new QTextEdit(this);
    memModule->setObjectName(QStringLiteral("memModule"));
    memModule->setReadOnly(true);
    memModule->setFocusPolicy(Qt::NoFocus);
    memModule->setFixedHeight(memModule->fontMetrics().height() + 14);
    memModule->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont bold = memModule->font();
    bold.setBold(true);
    memModule->setFont(bold);
    if (auto *outer = qobject_cast<QBoxLayout *>(layout())) {
        outer->insertSpacing(0, 6);
        outer->insertWidget(1, memModule);
    }

    // Debit or credit, below the description.
    rbDebit = new QRadioButton(QStringLiteral("Debit Transaction"), pnlMain);
    rbDebit->setObjectName(QStringLiteral("rbDebit"));
    rbCredit = new QRadioButton(QStringLiteral("Credit Transaction"), pnlMain);
    rbCredit->setObjectName(QStringLiteral("rbCredit"));
    auto *sides = new QButtonGroup(this);
    sides->addButton(rbDebit);
    sides->addButton(rbCredit);
    rbDebit->setChecked(true);
    auto *sideRow = new QHBoxLayout;
    sideRow->setSpacing(24);
    sideRow->addWidget(rbDebit);
    sideRow->addWidget(rbCredit);
    sideRow->addStretch(1);
    QGridLayout *grid = FieldLayout();
    const int fieldRows = int(Spec().fields.size());
    grid->setRowStretch(fieldRows, 0);
    shiftRowsDown(grid, 2);
    grid->addLayout(sideRow, 2, 1, 1, 2);
    grid->setRowStretch(fieldRows + 1, 1);
    QWidget::setTabOrder(FieldInput(Field(QStringLiteral("edTxTpDesc"))), rbDebit);
    QWidget::setTabOrder(rbDebit, rbCredit);
    QWidget::setTabOrder(rbCredit, Field(QStringLiteral("chkApplyTax")));

    // "Default Numbering Range" needs a wider label column than the pattern's.
    constexpr int labelWidth = 180;
    grid->setColumnMinimumWidth(0, labelWidth);
    for (QLabel *label : pnlMain->findChildren<QLabel *>()) {
        if (label->width() > 0 && label->maximumWidth() == FieldLabelWidth)
            label->setFixedWidth(labelWidth);
    }

    if (auto *usage = qobject_cast<crv::ui::LookupCombo *>(Field(QStringLiteral("cmbTxTpType")))) {
        usage->addLookupItem(QStringLiteral("S"), QStringLiteral("SYSTEM PROCESS"));
        usage->addLookupItem(QStringLiteral("N"), QStringLiteral("NUMBERING ONLY"));
        usage->addLookupItem(QStringLiteral("X"), QStringLiteral("SYSTEM & NUMBERING"));
        usage->addLookupItem(QStringLiteral("F"), QStringLiteral("FUNCTION ONLY"));
        usage->selectIndex(-1);
    }
    if (auto *range = qobject_cast<crv::ui::LabeledEdit *>(Field(QStringLiteral("edNumRange"))))
        connect(range, &crv::ui::LabeledEdit::returnPressed, this, [this] { edNumRangeKeyPress(); });

    AddRequired(QStringLiteral("edTxTp"), QStringLiteral("Enter a Transaction Type"));
    AddRequired(QStringLiteral("edTxTpDesc"), QStringLiteral("Enter the Transaction Description"));
    AddRule(QStringLiteral("cmbTxTpType"), QStringLiteral("Select the Transaction Type Usage"),
            [this] { return sTxTpType.isEmpty(); });
    AddRule(QStringLiteral("cmbTxTpType"),
            QStringLiteral("A Default Number Range MUST BE Entered for Usage: X/N"), [this] {
                return (sTxTpType == QLatin1String("N") || sTxTpType == QLatin1String("X"))
                       && Text(QStringLiteral("edNumRange")).toLongLong() == 0;
            });
    AddDuplicateCheck(
        QStringLiteral("edTxTp"),
        [this] {
            return QStringLiteral("SELECT [RecID] FROM vcSysTxTp WITH (NOLOCK) ")
                   + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(xSuite)
                   + QStringLiteral(" AND [ModCode] = ") + SqlQuote(xModCode)
                   + QStringLiteral(" AND [TxTp] = ") + SqlQuote(Text(QStringLiteral("edTxTp")));
        },
        QStringLiteral("vcSysTxTp"),
        [this] { return QStringLiteral("Duplicate Transaction Type Entered for Suite : ") + xSuite; });
}

void TfrmVWYN110A::FormShow()
{
    memModule->setPlainText(xModName);
    memModule->selectAll();
    memModule->setAlignment(Qt::AlignCenter);
    memModule->moveCursor(QTextCursor::Start);
    TMaintScreen::FormShow();
    if (xFunction != 1) {
        if (auto *code = qobject_cast<crv::ui::LabeledEdit *>(Field(QStringLiteral("edTxTp"))))
            code->setColor(crv::ui::colorFromWindows(crv::ui::LabeledEdit::ReadOnlyColor));
    }
}

bool TfrmVWYN110A::ExtractData()
{
    Query1.close();
    Query1.setSql(QStringLiteral("SELECT * FROM vcSysTxTp WITH (NOLOCK) ")
                  + QStringLiteral(" WHERE [RecID] = ") + SqlQuote(QString::number(xRecID)));
    if (!Query1.open()) {
        ShowSystemError(QStringLiteral("900030"),
                        QStringLiteral("SQL Error on Table: vcSysTxTp :-") + QChar(13)
                            + Query1.lastError(),
                        QStringLiteral("VWYN110A"), QStringLiteral("ExtractData"));
        return false;
    }
    if (!Query1.isEmpty()) {
        SetText(QStringLiteral("edTxTp"), Query1.fieldStr(QStringLiteral("TxTp")));
        SetText(QStringLiteral("edTxTpDesc"), Query1.fieldStr(QStringLiteral("TxTpDesc")));
        SetText(QStringLiteral("edNumRange"), Query1.fieldStr(QStringLiteral("NumRange")));
        const QString side = Query1.fieldStr(QStringLiteral("DrCr"));
        if (side == QLatin1String("D"))
            rbDebit->setChecked(true);
        else if (side == QLatin1String("C"))
            rbCredit->setChecked(true);
        for (const char *flag : {"ApplyTax", "AllowDiscount", "AllowGL"}) {
            const QString column = QLatin1String(flag);
            SetChecked(QStringLiteral("chk") + column,
                       Query1.fieldStr(column) == QLatin1String("Y"));
        }
        const QString usage = Query1.fieldStr(QStringLiteral("TxTpType"));
        if (!usage.trimmed().isEmpty())
            SetText(QStringLiteral("cmbTxTpType"), usage.trimmed());
    }
    Query1.close();
    return true;
}

void TfrmVWYN110A::BeforeValidate()
{
    ResetStatusPanel(StatusBar1, 1);
    sApplyTax = Flag(QStringLiteral("chkApplyTax"));
    sAllowDiscount = Flag(QStringLiteral("chkAllowDiscount"));
    sAllowGL = Flag(QStringLiteral("chkAllowGL"));
    sDrCr = rbCredit->isChecked() ? QStringLiteral("C") : QStringLiteral("D");
    sTxTpType = Text(QStringLiteral("cmbTxTpType"));
}

void TfrmVWYN110A::edNumRangeKeyPress()
{
    dxSaveClick();
}

QString TfrmVWYN110A::ColumnLiteral(const QString &column) const
{
    if (column == QLatin1String("Suite"))
        return SqlQuoteN(xSuite);
    if (column == QLatin1String("ModCode"))
        return SqlQuoteN(xModCode);
    if (column == QLatin1String("DrCr"))
        return SqlQuote(sDrCr);
    if (column == QLatin1String("ApplyTax"))
        return SqlQuote(sApplyTax);
    if (column == QLatin1String("AllowDiscount"))
        return SqlQuote(sAllowDiscount);
    if (column == QLatin1String("AllowGL"))
        return SqlQuote(sAllowGL);
    if (column == QLatin1String("TxTpType"))
        return SqlQuote(sTxTpType);
    return TMaintScreen::ColumnLiteral(column);
}

QString TfrmVWYN110A::InsertStatement() const
{
    QStringList values;
    for (const char *column : {"Suite", "ModCode", "TxTp", "TxTpDesc", "DrCr", "ApplyTax",
                               "AllowDiscount", "AllowGL", "TxTpType", "NumRange"})
        values << ColumnLiteral(QLatin1String(column));
    return QStringLiteral("INSERT INTO vcSysTxTp ( ")
           + QStringLiteral("[Suite], [ModCode], [TxTp], [TxTpdesc], [DrCr], [ApplyTax], "
                            "[AllowDiscount], ")
           + QStringLiteral("[AllowGL], [TxTpType], [NumRange] ") + QStringLiteral(" ) VALUES ( ")
           + values.join(QStringLiteral(", ")) + QStringLiteral(" )");
}

QString TfrmVWYN110A::UpdateStatement() const
{
    // Suite, module and code stay as the row was added.
    return QStringLiteral("UPDATE vcSysTxTp SET ")
           + QStringLiteral("[TxTpdesc] = ") + ColumnLiteral(QStringLiteral("TxTpDesc"))
           + QStringLiteral(", [DrCr] = ") + ColumnLiteral(QStringLiteral("DrCr"))
           + QStringLiteral(", [ApplyTax] = ") + ColumnLiteral(QStringLiteral("ApplyTax"))
           + QStringLiteral(", [AllowGL] = ") + ColumnLiteral(QStringLiteral("AllowGL"))
           + QStringLiteral(", [TxTpType] = ") + ColumnLiteral(QStringLiteral("TxTpType"))
           + QStringLiteral(", [NumRange] = ") + ColumnLiteral(QStringLiteral("NumRange"))
           + QStringLiteral(", [AllowDiscount] = ")
           + ColumnLiteral(QStringLiteral("AllowDiscount"))
           + QStringLiteral(" WHERE [RecID] = ") + SqlQuote(QString::number(xRecID));
}

QString TfrmVWYN110A::DeleteStatement() const
{
    return QStringLiteral("DELETE FROM vcSysTxTp") + QStringLiteral(" WHERE [RecID] = ")
           + SqlQuote(QString::number(xRecID));
}
