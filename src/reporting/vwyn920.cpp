#include "reporting/vwyn920.h"

#include "core/CommonRoutines.h"
#include "core/Customer.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/Modal.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/pattern/ListScreen.h"
#include "screens/pattern/ScreenFrame.h"
#include "screens/pattern/ScreenKeys.h"

#include <QFocusEvent>
#include <QFrame>
#include <QTimer>
#include <QToolButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using crv::sql::SqlQuoteN;

namespace {

const QString kCode = QStringLiteral("VWYN920");

crv::ui::GridColumn Column(const QString &field, const QString &caption, int width,
                           bool visible = true)
{
    crv::ui::GridColumn c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    c.visible = visible;
    return c;
}

} // namespace

TfrmVWYN920::TfrmVWYN920(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmVWYN920"));
    setWindowTitle(QStringLiteral("Select Customer"));
    setModal(true);
    resize(640, 520);

    const TDialogFrame frame = CreateDialogFrame(this);
    auto *left = new QVBoxLayout;
    pnlSearch = new QFrame(this);
    pnlSearch->setObjectName(QStringLiteral("pnlSearch"));
    pnlSearch->setFrameShape(QFrame::StyledPanel);
    auto *search = new QHBoxLayout(pnlSearch);
    edSearch = new crv::ui::LabeledEdit(QStringLiteral("Name"), crv::ui::LabeledEdit::Kind::Text,
                                        100, pnlSearch);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    btnSearch = new QPushButton(QStringLiteral("&Search"), pnlSearch);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), pnlSearch);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    search->addWidget(edSearch, 1);
    search->addWidget(btnSearch);
    search->addWidget(btnCancel);
    pnlSearch->setVisible(false);
    left->addWidget(pnlSearch);

    cxGrid1 = new crv::ui::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns({Column(QStringLiteral("RecID"), {}, 0, false),
                         Column(QStringLiteral("ModCode"), {}, 0, false),
                         Column(QStringLiteral("CustID"), QStringLiteral("Customer ID"), 110),
                         Column(QStringLiteral("Name"), QStringLiteral("Customers Name"), 360)});
    cxGrid1->setGroupByBoxVisible(false);
    cxGrid1->setColumnFiltering(false);
    // Typing in the grid opens its find panel.
    cxGrid1->setFindOnTyping(true);
    left->addWidget(cxGrid1, 1);
    frame.body->addLayout(left, 1);

    dxNavBar1 = CreateOptionsNavBar(this, {{QStringLiteral("dxSelect"), QStringLiteral("Select")},
                                           {QStringLiteral("dxExit"), QStringLiteral("Exit")}});
    dxNavBar1->addItem(QStringLiteral("dxSearch"), QStringLiteral("dxName"),
                       QStringLiteral("Name"));
    dxNavBar1->setGroupCaption(QStringLiteral("dxSearch"), QStringLiteral("Search"));
    frame.body->addWidget(dxNavBar1, 0);
    frame.outer->addLayout(frame.body, 1);
    StatusBar1 = CreateScreenStatusBar(this, kCode, QStringLiteral("Select Customer"));
    frame.outer->addWidget(StatusBar1);

    connect(dxNavBar1, &crv::ui::NavBar::itemClicked, this, [this](const QString &name) {
        if (name == QLatin1String("dxSelect"))
            dxSelectClick();
        else if (name == QLatin1String("dxExit"))
            dxExitClick();
        else if (name == QLatin1String("dxName"))
            dxNameClick();
    });
    AddGuardedAction(this, kCode, QStringLiteral("dxNameClick"), Qt::Key_F2, Qt::WindowShortcut,
                     [this] { dxNameClick(); });
    connect(cxGrid1, &crv::ui::DataGrid::rowDoubleClicked, this, [this] { dxSelectClick(); });
    connect(cxGrid1, &crv::ui::DataGrid::enterPressed, this, [this] { dxSelectClick(); });
    // Enter in the grid's find text chooses the row the find shows.
    connect(cxGrid1->findEdit(), &QLineEdit::returnPressed, this, [this] { dxSelectClick(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] {
        RunGuarded(kCode, QStringLiteral("btnSearchClick"), [this] { btnSearchClick(); });
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(edSearch->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (!edSearch->text().trimmed().isEmpty())
            RunGuarded(kCode, QStringLiteral("btnSearchClick"), [this] { btnSearchClick(); });
    });
}

void TfrmVWYN920::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    xCustID = 0;
    xName.clear();
    RunGuarded(kCode, QStringLiteral("FormShow"), [this] { BuildGrid(); });
}

bool TfrmVWYN920::BuildGrid(const QString &filter)
{
    SetScreenCursor(QStringLiteral("BUSY"));
    QString sql = QStringLiteral("SELECT * FROM CustMst WITH (NOLOCK) ");
    if (!filter.trimmed().isEmpty())
        sql += filter;
    sql += QStringLiteral(" ORDER BY [Name] ");
    if (!cxGrid1->loadFrom(cfgData.ConfigDB, sql)) {
        SetScreenCursor(QStringLiteral("RESET"));
        ShowSystemError(QStringLiteral("999999"),
                        QStringLiteral("SQL Error on Table: CustMst :-\r")
                            + cfgData.ConfigDB.lastError(),
                        kCode, QStringLiteral("BuildGrid"));
        return false;
    }
    RelocateThroughGlobals(cxGrid1, QStringLiteral("RecID"));
    SetScreenCursor(QStringLiteral("RESET"));
    cxGrid1->setFocus();
    return true;
}

void TfrmVWYN920::dxSelectClick()
{
    // The row count waits for a find still working, so that its first row is the one taken.
    if (cxGrid1->rowCount() == 0 || cxGrid1->focusedRow() < 0)
        return;
    xCustID = cxGrid1->focusedValue(QStringLiteral("CustID")).toInt();
    xName = cxGrid1->focusedValue(QStringLiteral("Name")).toString();
    m_closing = true;
    accept();
}

void TfrmVWYN920::dxExitClick()
{
    if (cxGrid1->isFindPanelVisible()) {
        cxGrid1->hideFindPanel();
        return;
    }
    if (pnlSearch->isVisible()) {
        pnlSearch->setVisible(false);
        cxGrid1->setFocus();
        return;
    }
    m_closing = true;
    QDialog::reject();
}

void TfrmVWYN920::reject()
{
    // Esc steps back: the find panel, then the search panel, then the window.
    if (m_closing)
        QDialog::reject();
    else
        dxExitClick();
}

void TfrmVWYN920::dxNameClick()
{
    pnlSearch->setVisible(true);
    edSearch->setFocus();
    edSearch->lineEdit()->setFocus();
}

void TfrmVWYN920::btnSearchClick()
{
    // The text is a quoted literal: a quote in it is searched for, never SQL.
    const QString filter = QStringLiteral(" WHERE [Name] LIKE ")
                           + SqlQuoteN(u'%' + edSearch->text().trimmed() + u'%');
    pnlSearch->setVisible(false);
    BuildGrid(filter);
}

void TfrmVWYN920::btnCancelClick()
{
    pnlSearch->setVisible(false);
    cxGrid1->setFocus();
}

bool TfrmVWYN920::IsSearchVisible() const
{
    return pnlSearch->isVisible();
}

// ---- TCustomerEntry ----------------------------------------------------------------------------

TCustomerEntry::TCustomerEntry(crv::ui::LabeledEdit *number, crv::ui::LabeledEdit *name,
                               const QString &program, QWidget *owner)
    : QObject(owner), m_number(number), m_name(name), m_program(program), m_owner(owner)
{
    auto *button = new QToolButton(number);
    button->setObjectName(number->objectName() == QLatin1String("edCustID")
                              ? QStringLiteral("btnCustID")
                              : number->objectName() + QStringLiteral("Button"));
    button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::NoFocus);
    if (number->layout())
        number->layout()->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this] {
        RunGuarded(m_program, QStringLiteral("edCustIDPropertiesButtonClick"),
                   [this] { PickCustomer(); });
    });
    number->lineEdit()->installEventFilter(this);
}

int TCustomerEntry::CustID() const
{
    return m_number->text().trimmed().toInt();
}

void TCustomerEntry::PickCustomer()
{
    auto *picker = new TfrmVWYN920(m_owner);
    crv::ui::Modal::exec(picker);
    if (picker->xCustID != 0) {
        m_number->setText(QString::number(picker->xCustID));
        m_name->setText(picker->xName);
        MarkShown();
    }
    delete picker;
}

void TCustomerEntry::NumberExit()
{
    if (CustID() == 0)
        PickCustomer();
    LookUp();
}

void TCustomerEntry::MarkShown()
{
    m_matched = m_number->text();
    m_known = true;
}

bool TCustomerEntry::NameMatches()
{
    if (m_number->text() != m_matched)
        LookUp();
    return m_known;
}

void TCustomerEntry::LookUp()
{
    m_matched = m_number->text();
    const int custId = CustID();
    // No customer (every customer, on the report form): no name either. A number that names
    // no customer keeps no name either: never one customer's number beside another's name.
    m_known = custId == 0 || LoadCustomer(custId);
    if (custId != 0 && m_known)
        m_name->setText(gParamS[1]);
    else
        m_name->clear();
}

bool TCustomerEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && m_owner->isVisible() && m_number->isEnabled()) {
        // Only the user leaving the field counts, not another window taking the focus.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason) {
            QTimer::singleShot(0, this, [this] {
                RunGuarded(m_program, QStringLiteral("edCustIDExit"), [this] { NumberExit(); });
            });
        }
    }
    return QObject::eventFilter(watched, event);
}
