#include "reporting/vwyn401.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Lookups.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/pattern/ScreenFrame.h"
#include "screens/pattern/ScreenKeys.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

using crv::sql::SqlQuote;

namespace {

const QString kBrowseCode = QStringLiteral("VWYN401");

} // namespace

TfrmVWYN401::TfrmVWYN401(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmVWYN401"));
    setWindowTitle(QStringLiteral("Browse System Reports"));
    setModal(true);
    resize(720, 480);

    const TDialogFrame frame = CreateDialogFrame(this);
    auto *content = new QVBoxLayout;
    auto *top = new QHBoxLayout;
    auto *lblSuite = new QLabel(QStringLiteral("Select Suite"), this);
    lblSuite->setObjectName(QStringLiteral("lblSuite"));
    cmbSuite = new crv::ui::LookupCombo(this);
    cmbSuite->setObjectName(QStringLiteral("cmbSuite"));
    cmbSuite->setMinimumWidth(260);
    // Wide enough for the longest suite's code and name.
    cmbSuite->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblSuite->setBuddy(cmbSuite);
    top->addWidget(lblSuite);
    top->addWidget(cmbSuite);
    top->addStretch(1);
    content->addLayout(top);
    auto *caption = new QLabel(QStringLiteral("Select From The Default System Reports"), this);
    caption->setObjectName(QStringLiteral("lblCaption"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    content->addWidget(caption);
    cxGrid1 = new crv::ui::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    crv::ui::GridColumn name;
    name.field = QStringLiteral("RepName");
    name.caption = QStringLiteral("Report Name");
    name.width = 200;
    crv::ui::GridColumn description;
    description.field = QStringLiteral("Description");
    description.caption = QStringLiteral("Report Description");
    description.width = 300;
    cxGrid1->setColumns({name, description});
    cxGrid1->setFindOnTyping(false);
    content->addWidget(cxGrid1, 1);
    frame.body->addLayout(content, 1);

    dxNavBar1 = CreateOptionsNavBar(this, {{QStringLiteral("dxSelect"), QStringLiteral("Select")},
                                           {QStringLiteral("dxExit"), QStringLiteral("Exit")}});
    frame.body->addWidget(dxNavBar1, 0);
    frame.outer->addLayout(frame.body, 1);
    StatusBar1 = CreateScreenStatusBar(this, kBrowseCode, QStringLiteral("Browse System Reports"));
    frame.outer->addWidget(StatusBar1);

    connect(dxNavBar1, &crv::ui::NavBar::itemClicked, this, [this](const QString &item) {
        if (item == QLatin1String("dxSelect"))
            dxSelectClick();
        else if (item == QLatin1String("dxExit"))
            dxExitClick();
    });
    AddGuardedAction(this, kBrowseCode, QStringLiteral("acSelect"), Qt::Key_Return,
                     Qt::WindowShortcut, [this] { dxSelectClick(); });
    AddGuardedAction(this, kBrowseCode, QStringLiteral("acExit"), Qt::Key_Escape,
                     Qt::WindowShortcut, [this] { dxExitClick(); });
    connect(cmbSuite, &QComboBox::activated, this, [this] {
        RunGuarded(kBrowseCode, QStringLiteral("cmbSuiteChange"), [this] { cmbSuiteChange(); });
    });
}

TfrmVWYN401::~TfrmVWYN401() = default;

void TfrmVWYN401::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    RunGuarded(kBrowseCode, QStringLiteral("FormShow"), [this] { FormShow(); });
}

void TfrmVWYN401::FormShow()
{
    sSuite = xSuite;
    qryVCSysReports.setConnection(xLocalDB ? &cData.CorvaneCommon : &gData.RemoteDB);
    slc_LoadCombo(QStringLiteral("vcSysSuite"), cmbSuite, QStringLiteral("N"));
    cmbSuite->selectIndex(ComboIndexOf(sSuite, cmbSuite, 1));
    BuildGrid();
}

void TfrmVWYN401::cmbSuiteChange()
{
    // The browse keeps a suite of its own; the program's current suite stays as it is.
    sSuite = TextBefore(cmbSuite->currentText(), QStringLiteral("-"), QStringLiteral("Y"));
    BuildGrid();
}

bool TfrmVWYN401::BuildGrid()
{
    qryVCSysReports.close();
    qryVCSysReports.setSql(QStringLiteral("SELECT [RepName], [Description] FROM vcSysReports "
                                          "WITH (NOLOCK) ")
                           + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(sSuite)
                           + QStringLiteral(" ORDER BY RecID"));
    crv::sql::Connection *connection = qryVCSysReports.connection();
    if (!connection || !cxGrid1->loadFrom(*connection, qryVCSysReports.sql())) {
        cxGrid1->clear();
        const QString error = connection ? connection->lastError() : QString();
        ShowSystemError(QStringLiteral("900017"),
                        QStringLiteral("SQL Error on Table: vcSysReports") + QChar(13) + error,
                        kBrowseCode, QStringLiteral("BuildGrid"));
        return false;
    }
    if (cxGrid1->rowCount() > 0)
        cxGrid1->view()->setFocus(Qt::OtherFocusReason);
    return true;
}

void TfrmVWYN401::dxSelectClick()
{
    if (!ShowSystemPrompt(QStringLiteral("Info"), QStringLiteral("Select Report?")))
        return;
    xReport = cxGrid1->focusedValue(QStringLiteral("RepName")).toString();
    xDescription = cxGrid1->focusedValue(QStringLiteral("Description")).toString();
    qryVCSysReports.close();
    accept();
}

void TfrmVWYN401::dxExitClick()
{
    xReport.clear();
    xDescription.clear();
    qryVCSysReports.close();
    QDialog::reject();
}

void TfrmVWYN401::reject()
{
    dxExitClick();
}

void TfrmVWYN401::keyPressEvent(QKeyEvent *event)
{
    // A command's key first (Enter and Ctrl+Enter among them), then the dialog's own keys.
    if (TriggerActionShortcut(this, event))
        return;
    if (!HandleDialogKey(this, event))
        QDialog::keyPressEvent(event);
}
