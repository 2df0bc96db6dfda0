#include "reporting/vwyn400.h"

#include "reporting/vwyn400a.h"
#include "reporting/vwyn400b.h"

#include "core/Dialogs.h"
#include "core/StatusMessages.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Modal.h"
#include "screens/pattern/ScreenKeys.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

// ---- the list ----------------------------------------------------------------------------------

TListSpec TfrmVWYN400::MakeSpec()
{
    TListSpec s;
    s.code = QStringLiteral("VWYN400");
    s.title = QStringLiteral("Auto-Reports Report Master");
    s.table = QStringLiteral("vcAutoReports");
    s.selectSql = QStringLiteral("SELECT T0.[RecID], T0.[RepName] AS Report, T1.[Description] "
                                 " FROM vcAutoReports T0 WITH (NOLOCK) "
                                 " INNER JOIN vcSysReports T1 WITH (NOLOCK)"
                                 " ON T1.[Suite] = T0.[Suite]"
                                 " AND T1.[RepName] = T0.[RepName] ");
    s.suiteWhere = QStringLiteral(" WHERE T0.[Suite] = ");
    s.orderBy = QStringLiteral(" ORDER BY T0.[RecID] ");
    crv::ui::GridColumn hidden;
    hidden.visible = false;
    s.columns = {ListColumn(hidden, "RecID"), ListColumn({}, "Report", "Report", 220),
                 ListColumn({}, "Description", "Report Name", 420)};
    s.size = {820, 520};
    s.heightLess = 0;
    s.gridKeyHandler = false;
    s.exitHidesFindPanel = false;
    s.activationFlags = QStringLiteral("NNNNNNNNNN");
    s.removesOpenForm = false;
    s.maintCentred = true;
    s.needsRow = true;
    s.gridErrorNo = QStringLiteral("900017");
    return s;
}

TfrmVWYN400::TfrmVWYN400(QWidget *parent) : TListScreen(MakeSpec(), parent)
{
    SetHandlesToolbarCommands(false);
    if (lblSuite)
        lblSuite->setText(QStringLiteral("Select Suite"));
    auto *title = new QLabel(QStringLiteral("A U T O - R E P O R T       M A S T E R"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    title->setFont(big);
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout()))
        outer->insertWidget(0, title);

    // Enter and a double click manage the fields; Ctrl+Enter changes the row.
    disconnect(cxGrid1, &crv::ui::DataGrid::rowDoubleClicked, this, nullptr);
    if (auto *update = findChild<QAction *>(QStringLiteral("acUpdate")))
        update->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return),
                              QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    AddCommandGroup(QStringLiteral("dxFunctions"), QStringLiteral("Functions"),
                    {QStringLiteral("dxManageFields"), QStringLiteral("Manage Fields"),
                     QStringLiteral("acManageFields"), Qt::Key_Return,
                     [this] { dxManageFieldsClick(); }});
    connect(cxGrid1, &crv::ui::DataGrid::rowDoubleClicked, this, [this] {
        RunGuarded(Spec().code, QStringLiteral("dxManageFieldsClick"),
                   [this] { dxManageFieldsClick(); });
    });
}

TfrmVWYN400::~TfrmVWYN400()
{
    if (m_holdsCloud)
        ReleaseCloudControl(this);
}

void TfrmVWYN400::FormShow()
{
    if (ShowSystemPrompt(QStringLiteral("Info"),
                         QStringLiteral("Connect To Local COMMON Database?"))) {
        sLocalDB = true;
        SetScreenDb(TScreenDb::Common);
        ShowStatus(QStringLiteral("Msg"), QStringLiteral("Connected to Local Database!"));
    } else {
        sLocalDB = false;
        TCloudControlOptions options;
        options.program = Spec().code;
        options.owner = this;
        options.routine = QStringLiteral("Connect_To_CorvaneCloud");
        options.filter = QStringLiteral(" WHERE [Code] = ");
        if (!ConnectCloudControl(options, m_cloud)) {
            ShowSystemWarning(QStringLiteral("Unable to Connect to Cloud DB!"));
            close();
            return;
        }
        m_holdsCloud = true;
        SetScreenDb(TScreenDb::Remote);
        ShowStatus(QStringLiteral("Msg"), QStringLiteral("Connected to Cloud Database!"));
    }
    TListScreen::FormShow();
}

void TfrmVWYN400::FormClose()
{
    TListScreen::FormClose();
    // Other cloud screens may still use the connection: only this screen's hold ends.
    if (m_holdsCloud) {
        m_holdsCloud = false;
        ReleaseCloudControl(this);
    }
}

TMaintScreen *TfrmVWYN400::CreateMaintenance()
{
    auto *maint = new TfrmVWYN400A(sLocalDB);
    maint->xReport = cxGrid1->focusedValue(QStringLiteral("Report")).toString();
    maint->xDescription = cxGrid1->focusedValue(QStringLiteral("Description")).toString();
    return maint;
}

void TfrmVWYN400::dxManageFieldsClick()
{
    // Without a row there is no definition: a save would add one that is never listed.
    if (cxGrid1->focusedRow() < 0)
        return;
    auto fields = std::make_unique<TfrmVWYN400B>(window());
    fields->setWindowFlags(fields->windowFlags() | Qt::Dialog);
    fields->xModCode = QStringLiteral("RPT");
    fields->xLocalDB = sLocalDB;
    fields->xRepName = cxGrid1->focusedValue(QStringLiteral("Report")).toString();
    fields->xRecID = cxGrid1->focusedValue(QStringLiteral("RecID")).toInt();
    fields->xDescription = cxGrid1->focusedValue(QStringLiteral("Description")).toString();
    crv::ui::Modal::exec(fields.get());
}
