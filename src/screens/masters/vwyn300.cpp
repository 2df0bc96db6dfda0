#include "screens/masters/vwyn300.h"

#include "core/Dialogs.h"
#include "core/StatusMessages.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LabeledEdit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using Kind = TFieldDef::Kind;

QString DelMthdHeading(const QString &delMthd, const QString &delMthdDesc)
{
    return u'[' + delMthd + QStringLiteral("]  -  ") + delMthdDesc;
}

// ---- TfrmVWYN300 -------------------------------------------------------------------------------

TListSpec TfrmVWYN300::MakeSpec()
{
    QList<crv::ui::GridColumn> columns = PlainGridColumns({{"DelMthd", "Code"},
                                                           {"DelMthdDesc", "Description"},
                                                           {"PaidTaken", "PaidTaken"},
                                                           {"SubCount", "Sub-Mthds"}});
    columns[1].centred = true;
    columns[2].width = 300;
    columns[3].kind = crv::ui::GridColumn::Kind::Check;
    columns[3].centred = true;
    columns[4].centred = true;
    TListSpec s = PlainListSpec(QStringLiteral("VWYN300"),
                                QStringLiteral("System Defined Delivery Methods"),
                                QStringLiteral("vcDelMthdHdr"),
                                QStringLiteral(" ORDER BY T0.DelMthd"), columns);
    s.selectSql = QStringLiteral("SELECT T0.*, ") + QStringLiteral(" COALESCE( ")
                  + QStringLiteral(" (SELECT COUNT(*) FROM vcDelMthdDet T1 ")
                  + QStringLiteral("  WHERE T0.DelMthd = T1.DelMthd), 0) AS SubCount ")
                  + QStringLiteral(" FROM vcDelMthdHdr T0 WITH (NOLOCK) ");
    s.busyCursor = true;
    s.activationFlags = QStringLiteral("NNN");
    // The list is read again and starts at its first row.
    s.relocateByKey = false;
    s.relocation = TRelocate::None;
    return s;
}

TfrmVWYN300::TfrmVWYN300(QWidget *parent)
    : TPlainListScreen(MakeSpec(), QStringLiteral("System Defined Delivery Methods"), parent)
{
    AddCommandGroup(QStringLiteral("dxFunctions"), QStringLiteral("Functions"),
                    {QStringLiteral("dxSubMethods"), QStringLiteral("Sub-Methods"),
                     QStringLiteral("acSubDelMthd"), QKeySequence(Qt::Key_F5),
                     [this] { dxSubMethodsClick(); }});
}

TMaintScreen *TfrmVWYN300::CreateMaintenance()
{
    return new TfrmVWYN300A;
}

void TfrmVWYN300::dxSubMethodsClick()
{
    // Without a method a sub-method would be saved under an empty code.
    if (cxGrid1->focusedRow() < 0)
        return;
    ExecModal(new TfrmVWYN300B(cxGrid1->focusedValue(QStringLiteral("DelMthd")).toString(),
                               cxGrid1->focusedValue(QStringLiteral("DelMthdDesc")).toString()),
              window());
    BuildGrid();
}

// ---- TfrmVWYN300A ------------------------------------------------------------------------------

namespace {

TMaintSpec MakeMethodSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN300A"), QStringLiteral("Delivery Methods"),
                                  QStringLiteral("vcDelMthdHdr"));
    s.keyField = QStringLiteral("edDelMthd");
    s.changeFocus = QStringLiteral("edDelMthdDesc");
    s.validateOnDelete = false;
    s.enterSaves = QStringLiteral("edDelMthdDesc");
    s.labelWidth = 110;
    s.fields = {
        {"edDelMthd", "Code", Kind::Upper, 4, "", "DelMthd"},
        {"edDelMthdDesc", "Description", Kind::Text, 50, "", "DelMthdDesc"},
        {"chkPaidTaken", "Goods Paid and Taken from Store", Kind::Check, 0, "N", "PaidTaken"},
    };
    s.insertColumns = {"[DelMthd]", "[DelMthdDesc]", "[PaidTaken]"};
    s.updateColumns = {"[DelMthdDesc]", "[PaidTaken]"};
    return s;
}

} // namespace

TfrmVWYN300A::TfrmVWYN300A(QWidget *parent)
    : TPlainMaintScreen(MakeMethodSpec(), QStringLiteral("Delivery Methods"), {}, parent)
{
    AddDuplicateCheck(
        QStringLiteral("edDelMthd"),
        [this] {
            return QStringLiteral("SELECT RECID FROM vcDelMthdHdr WITH (NOLOCK)")
                   + QStringLiteral(" WHERE DelMthd = ")
                   + SqlQuoteN(Text(QStringLiteral("edDelMthd")));
        },
        QStringLiteral("vcDelMthdHdr"), [] { return QStringLiteral("Duplicate Code Entered"); });
}

bool TfrmVWYN300A::ValidateData()
{
    ResetStatusPanel(StatusBar1, 1);
    const auto refuse = [this](const QString &field, const QString &text) {
        ShowSystemError(QStringLiteral("999-99"), text, Spec().code, QStringLiteral("Validation"));
        FocusField(field);
        return false;
    };
    if (Text(QStringLiteral("edDelMthd")).trimmed().isEmpty())
        return refuse(QStringLiteral("edDelMthd"), QStringLiteral("Enter the Delivery Method"));
    if (Text(QStringLiteral("edDelMthdDesc")).trimmed().isEmpty())
        return refuse(QStringLiteral("edDelMthdDesc"),
                      QStringLiteral("Enter the Delivery Description"));
    return TPlainMaintScreen::ValidateData();
}

// ---- TfrmVWYN300B ------------------------------------------------------------------------------

namespace {

TListSpec MakeSubListSpec()
{
    QList<crv::ui::GridColumn> columns = PlainGridColumns({{"DelMthdSub", "Code"},
                                                           {"Description", "Description"}});
    columns[1].centred = true;
    columns[2].width = 300;
    TListSpec s = PlainListSpec(QStringLiteral("VWYN300B"),
                                QStringLiteral("Delivery Methods : Sub-Methods"),
                                QStringLiteral("vcDelMthdDet"),
                                QStringLiteral(" ORDER BY DelMthdSub "), columns);
    s.selectSql = QStringLiteral("SELECT * FROM vcDelMthdDet WITH (NOLOCK) ");
    s.size = {620, 420};
    s.busyCursor = true;
    s.relocateByKey = false;
    s.relocation = TRelocate::None;
    s.options = {QStringLiteral("dxAdd"), QStringLiteral("dxDelete"), QStringLiteral("dxUpdate"),
                 QStringLiteral("dxExit")};
    return s;
}

} // namespace

TfrmVWYN300B::TfrmVWYN300B(const QString &delMthd, const QString &delMthdDesc, QWidget *parent)
    : TPlainListScreen(MakeSubListSpec(), QStringLiteral("Delivery Methods : Sub-Methods"),
                       parent),
      xDelMthd(delMthd), xDelMthdDesc(delMthdDesc)
{
    auto *top = new QHBoxLayout;
    top->setContentsMargins(8, 6, 8, 6);
    edDelMthd = new crv::ui::LabeledEdit(this);
    edDelMthd->setObjectName(QStringLiteral("edDelMthd"));
    edDelMthd->setLabelText(QStringLiteral("Delivery Method"));
    edDelMthd->setReadOnly(true);
    edDelMthd->setTabStop(false);
    edDelMthd->setText(DelMthdHeading(xDelMthd, xDelMthdDesc));
    edDelMthd->setMinimumWidth(420);
    top->addWidget(edDelMthd);
    top->addStretch(1);
    static_cast<QVBoxLayout *>(layout())->insertLayout(0, top);
}

QString TfrmVWYN300B::GridSql() const
{
    return Spec().selectSql + QStringLiteral(" WHERE DelMthd = ") + SqlQuoteN(xDelMthd)
           + Spec().orderBy;
}

TMaintScreen *TfrmVWYN300B::CreateMaintenance()
{
    auto *sub = new TfrmVWYN300C;
    sub->xDelMthd = xDelMthd;
    sub->xDelMthdDesc = xDelMthdDesc;
    return sub;
}

// ---- TfrmVWYN300C ------------------------------------------------------------------------------

namespace {

TMaintSpec MakeSubSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN300C"),
                                  QStringLiteral("Delivery Methods : Sub-Methods"),
                                  QStringLiteral("vcDelMthdDet"));
    s.keyField = QStringLiteral("edDelMthdSub");
    s.changeFocus = QStringLiteral("edDescription");
    s.validateOnDelete = false;
    s.labelWidth = 110;
    s.fields = {
        TFieldDef{"edDelMthd", "Delivery Method", Kind::Text, 0, "", "", {}, true, {}, 360},
        {"edDelMthdSub", "Sub-Code", Kind::Upper, 4, "", "DelMthdSub"},
        {"edDescription", "Description", Kind::Text, 50, "", "Description"},
    };
    s.insertColumns = {"[DelMthd]", "[DelMthdSub]", "[Description]"};
    s.computedColumns = {"DelMthd"};
    s.updateColumns = {"[Description]"};
    return s;
}

} // namespace

TfrmVWYN300C::TfrmVWYN300C(QWidget *parent)
    : TPlainMaintScreen(MakeSubSpec(), QStringLiteral("Delivery Method : Sub-Methods"), {}, parent)
{
    AddRequired(QStringLiteral("edDelMthdSub"), QStringLiteral("Enter the Sub-Code"));
    AddRequired(QStringLiteral("edDescription"), QStringLiteral("Enter the Sub-Code Description"));
    AddDuplicateCheck(
        QStringLiteral("edDelMthdSub"),
        [this] {
            return QStringLiteral("SELECT RECID FROM vcDelMthdDet WITH (NOLOCK)")
                   + QStringLiteral(" WHERE DelMthd = ") + SqlQuoteN(xDelMthd)
                   + QStringLiteral(" AND DelMthdSub = ")
                   + SqlQuoteN(Text(QStringLiteral("edDelMthdSub")));
        },
        QStringLiteral("vcDelMthdDet"), [] { return QStringLiteral("Duplicate Code Entered"); });
}

void TfrmVWYN300C::FormShow()
{
    SetText(QStringLiteral("edDelMthd"), DelMthdHeading(xDelMthd, xDelMthdDesc));
    TPlainMaintScreen::FormShow();
}

QString TfrmVWYN300C::ColumnLiteral(const QString &column) const
{
    // A sub-method belongs to the method whose list opened it.
    if (column == QLatin1String("DelMthd"))
        return SqlQuoteN(xDelMthd);
    return TPlainMaintScreen::ColumnLiteral(column);
}
