#include "reporting/vwyn290d.h"

#include "reporting/vwyn290_p.h"
#include "reporting/vwyn920.h"
#include "reporting/vwyn950.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/StatusMessages.h"
#include "core/TempTables.h"
#include "data/DataModules.h"
#include "data/SqlBatch.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/pattern/ScreenFrame.h"
#include "screens/pattern/ScreenKeys.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using namespace vwyn290;

namespace {

const QString kReportCode = QStringLiteral("VWYN290D");

/// A column of the temporary table the reports read: the task lines' columns in table order,
/// each as wide as the column of vcSysUpgradeHdr or vcSysUpgradeDet it is copied from.
struct TLineColumn
{
    const char *name;
    const char *typeCode;
    int size;
};

constexpr TLineColumn kLineColumns[] = {
    {"ReleaseID", "I", 0}, {"Version", "C", 20}, {"ReleaseDate", "C", 10},
    {"CustID", "I", 0},    {"CustName", "C", 100}, {"ModCode", "C", 10},
    {"TaskID", "C", 20},   {"TaskType", "C", 20},  {"Title", "X", 0},
    {"Notes", "X", 0}};

/// The number of characters the server keeps of a text (trailing blanks are cut without an
/// error).
qsizetype StoredLength(const QString &text)
{
    qsizetype length = text.size();
    while (length > 0 && text.at(length - 1) == u' ')
        --length;
    return length;
}

/// Draws the check box of a cell in the middle of the cell; a click anywhere in the cell or
/// Space on it ticks or unticks it.
class TCentredCheckDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        background.text.clear();
        QStyle *style = background.widget ? background.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, background.widget);
        QStyleOptionViewItem check = background;
        const QSize box(style->pixelMetric(QStyle::PM_IndicatorWidth, &check, check.widget),
                        style->pixelMetric(QStyle::PM_IndicatorHeight, &check, check.widget));
        check.rect = QRect(QPoint(0, 0), box);
        check.rect.moveCenter(option.rect.center());
        check.state &= ~(QStyle::State_On | QStyle::State_Off);
        check.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                             : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter,
                             check.widget);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model,
                     const QStyleOptionViewItem &option, const QModelIndex &index) override
    {
        Q_UNUSED(option)
        const bool click = event->type() == QEvent::MouseButtonRelease;
        const bool space = event->type() == QEvent::KeyPress
                           && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
        if (!click && !space)
            return event->type() == QEvent::MouseButtonDblClick;
        const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
};

} // namespace

TfrmVWYN290D::TfrmVWYN290D(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmVWYN290D"));
    setWindowTitle(QStringLiteral("Release Notes Report"));
    setModal(true);
    resize(760, 520);

    const TDialogFrame frame = CreateDialogFrame(this);
    auto *left = new QVBoxLayout;
    auto *customer = new QGroupBox(QStringLiteral("[ Select Customer ]"), this);
    customer->setObjectName(QStringLiteral("grpCustomer"));
    auto *custRow = new QHBoxLayout(customer);
    edCustID = new crv::ui::LabeledEdit(QStringLiteral("Cust No."),
                                        crv::ui::LabeledEdit::Kind::Digits, 9, customer);
    edCustID->setObjectName(QStringLiteral("edCustID"));
    edCustID->setText(QStringLiteral("0"));
    edCustName = new crv::ui::LabeledEdit(QString(), crv::ui::LabeledEdit::Kind::Text, 100,
                                          customer);
    edCustName->setObjectName(QStringLiteral("edCustName"));
    edCustName->setReadOnly(true);
    edCustName->setTabStop(false);
    edCustName->setColor(crv::ui::colorFromWindows(crv::ui::LabeledEdit::ReadOnlyColor));
    edCustName->setMinimumWidth(320);
    custRow->addWidget(edCustID);
    custRow->addWidget(edCustName, 1);
    left->addWidget(customer);
    m_customer = new TCustomerEntry(edCustID, edCustName, kReportCode, this);

    grdReleases = new QTableWidget(0, 4, this);
    grdReleases->setObjectName(QStringLiteral("grdReleases"));
    grdReleases->setHorizontalHeaderLabels({QStringLiteral("Select"), QStringLiteral("Version"),
                                            QStringLiteral("Release ID"),
                                            QStringLiteral("Release Date")});
    grdReleases->verticalHeader()->setVisible(false);
    grdReleases->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdReleases->setSelectionMode(QAbstractItemView::SingleSelection);
    grdReleases->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdReleases->setItemDelegateForColumn(0, new TCentredCheckDelegate(grdReleases));
    grdReleases->setColumnWidth(0, 60);
    grdReleases->setColumnWidth(1, 200);
    grdReleases->setColumnWidth(2, 110);
    grdReleases->horizontalHeader()->setStretchLastSection(true);
    left->addWidget(grdReleases, 1);
    frame.body->addLayout(left, 1);

    auto *buttons = new QVBoxLayout;
    const auto button = [this, buttons](const char *name, const char *caption,
                                        const QString &type) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumHeight(44);
        buttons->addWidget(b);
        if (!type.isEmpty())
            connect(b, &QPushButton::clicked, this, [this, type] { RunReport(type); });
        return b;
    };
    button("btnRepCustomer", "Release Grouped by Customer", QStringLiteral("C"));
    button("btnRepSummary", "Full Release Summary", QStringLiteral("S"));
    button("btnRepCustReleases", "Customer List (Multiple Releases)", QStringLiteral("R"));
    buttons->addStretch(1);
    QPushButton *btnClose = button("btnClose", "Close", QString());
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    frame.body->addLayout(buttons, 0);
    frame.outer->addLayout(frame.body, 1);
    StatusBar1 = CreateScreenStatusBar(this, kReportCode, QStringLiteral("Release Notes Report"));
    frame.outer->addWidget(StatusBar1);

    const auto ctx = Qt::WindowShortcut;
    AddShortcutAction(this, QStringLiteral("acRepCustomer"), Qt::Key_F1, ctx,
                      [this] { RunReport(QStringLiteral("C")); });
    AddShortcutAction(this, QStringLiteral("acRepSummary"), Qt::Key_F2, ctx,
                      [this] { RunReport(QStringLiteral("S")); });
}

QString TfrmVWYN290D::StatusText() const
{
    return StatusPanelMessage(StatusBar1, 1);
}

void TfrmVWYN290D::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (xSuite.isEmpty())
        xSuite = gCurrentSuite;
    RunGuarded(kReportCode, QStringLiteral("FormShow"), [this] { BuildGrid(); });
    // The releases first: the customer is optional, and leaving its number empty opens the
    // picker.
    grdReleases->setFocus();
}

bool TfrmVWYN290D::BuildGrid()
{
    SetScreenCursor(QStringLiteral("BUSY"));
    crv::sql::Query q(&gData.RemoteDB);
    q.setSql(QStringLiteral("SELECT * FROM vcSysUpgradeHdr WITH (NOLOCK) ")
             + QStringLiteral(" WHERE Suite = ") + SqlQuote(xSuite)
             + QStringLiteral(" ORDER BY ReleaseID DESC "));
    if (!q.open()) {
        SetScreenCursor(QStringLiteral("RESET"));
        ShowSystemError(QStringLiteral("999999"), HeaderGridError() + q.lastError(),
                        kReportCode, QStringLiteral("BuildGrid"));
        return false;
    }
    grdReleases->setRowCount(0);
    for (; !q.eof(); q.next()) {
        const int row = grdReleases->rowCount();
        grdReleases->insertRow(row);
        auto *check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        check->setCheckState(Qt::Unchecked);
        check->setTextAlignment(Qt::AlignCenter);
        grdReleases->setItem(row, 0, check);
        const QStringList cells = {q.fieldStr(QStringLiteral("Version")),
                                   q.fieldStr(QStringLiteral("ReleaseID")),
                                   q.fieldStr(QStringLiteral("ReleaseDate"))};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grdReleases->setItem(row, c + 1, item);
        }
    }
    SetScreenCursor(QStringLiteral("RESET"));
    return true;
}

void TfrmVWYN290D::SetTicked(int row, bool on)
{
    if (QTableWidgetItem *item = grdReleases->item(row, 0))
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TfrmVWYN290D::RunReport(const QString &repType)
{
    RunGuarded(kReportCode, QStringLiteral("btnReportClick"), [this, repType] {
        ResetStatusPanel(StatusBar1, 1);
        sRepType = repType;
        if (repType == QLatin1String("R") && m_customer->CustID() == 0) {
            SetStatusMessage(QStringLiteral("Error"), QStringLiteral("Select The Customer"),
                             StatusBar1, 1);
            edCustID->setFocus();
            return;
        }
        sSelectedRel.clear();
        sSelectedVer.clear();
        for (int row = 0; row < grdReleases->rowCount(); ++row) {
            const QTableWidgetItem *check = grdReleases->item(row, 0);
            if (!check || check->checkState() != Qt::Checked)
                continue;
            sSelectedRel += SqlQuote(grdReleases->item(row, 2)->text()) + u',';
            sSelectedVer += grdReleases->item(row, 1)->text() + QStringLiteral("   ");
        }
        if (sSelectedRel.isEmpty())
            return;
        sSelectedRel.chop(1);
        if (!CopyLines())
            return;

        ResetReportParams();
        SetStatusMessage(QStringLiteral("Info"), QStringLiteral("Printing Report....."),
                         StatusBar1, 1);
        gData.cds01.close();
        gData.cds01.setConnection(&gData.RemoteDB);
        gRepUseCDS[1] = true;
        const QChar cr = u'\r';
        const QString byCustomer
            = QStringLiteral("SELECT * FROM ") + sTempTable
              + QStringLiteral(" WITH (NOLOCK)  ORDER BY [CustID], [ModCode] ");
        QString report;
        if (repType == QLatin1String("C")) {
            gRepMailMsgText
                = QStringLiteral("Attached are Release Notes for tickets raised by you") + cr
                  + QStringLiteral("Versions : ") + sSelectedVer;
            gData.cds01.setSql(byCustomer);
            report = QStringLiteral("WYN290A");
        } else if (repType == QLatin1String("S")) {
            gRepMailMsgText = QStringLiteral("Attached is a Release Note Summary of changes made "
                                             "is the following versions")
                              + cr + sSelectedVer;
            gData.cds01.setSql(byCustomer);
            report = QStringLiteral("WYN290B");
        } else {
            gRepMailMsgText = QStringLiteral("Attached are Release Notes for tickets raised by "
                                             "you for the following Versions ")
                              + cr + QStringLiteral("Versions : ") + sSelectedVer;
            gData.cds01.setSql(QStringLiteral("SELECT * FROM ") + sTempTable
                               + QStringLiteral(" WITH (NOLOCK)  ORDER BY [Version], [ModCode] "));
            report = QStringLiteral("WYN290C");
        }
        ShowReport(QStringLiteral("WYN"), report);
        ResetStatusPanel(StatusBar1, 1);
        // Back from the viewer, the keys reach this window again.
        activateWindow();
        grdReleases->setFocus();
    });
}

bool TfrmVWYN290D::CopyLines()
{
    sTempTable = TempTableName(QStringLiteral("VWYN290"));
    BeginTempTable(sTempTable);
    for (const TLineColumn &column : kLineColumns) {
        AddTempTableColumn(QString::fromLatin1(column.name), QString::fromLatin1(column.typeCode),
                           column.size);
    }
    if (!CreateTempTable())
        return false;

    crv::sql::Query &q = gData.remQuery1;
    q.close();
    q.setConnection(&gData.RemoteDB);
    QString sql = QStringLiteral("SELECT T0.[ReleaseID], T0.[Version], T0.[ReleaseDate],   \n"
                                 " T1.[ModCode], T1.[TaskID], T1.[TaskType], T1.[Title], "
                                 "T1.[Notes], \n T1.[CustID], T1.[CustName] \n"
                                 " FROM vcSysUpgradeHdr T0 WITH (NOLOCK) \n"
                                 " INNER JOIN vcSysUpgradeDet T1 WITH (NOLOCK) \n"
                                 " ON T0.[Suite] = T1.[Suite]\n"
                                 " AND T0.[ReleaseID] = T1.[ReleaseID] \n")
                  + QStringLiteral(" WHERE T0.[Suite] = ") + SqlQuote(xSuite)
                  + QStringLiteral("\n AND T0.[ReleaseID] IN (") + sSelectedRel
                  + QStringLiteral(")");
    const int custId = m_customer->CustID();
    if (custId != 0)
        sql += QStringLiteral("\n AND T1.[CustID] = ") + SqlQuote(QString::number(custId));
    q.setSql(sql);
    if (!q.open()) {
        // Shown once; the report goes no further.
        ShowSystemError(QStringLiteral("999999"), HeaderGridError() + q.lastError(),
                        kReportCode, QStringLiteral("ExtractData"));
        return false;
    }
    if (q.isEmpty()) {
        q.close();
        return false;
    }
    // A value longer than its column (a source column wider on this server than the table
    // here) would refuse the whole batch without naming the line: name it instead.
    for (q.first(); !q.eof(); q.next()) {
        for (const TLineColumn &column : kLineColumns) {
            const QString value = q.fieldStr(QString::fromLatin1(column.name));
            if (column.size <= 0 || StoredLength(value) <= column.size)
                continue;
            const QString release = q.fieldStr(QStringLiteral("ReleaseID"));
            const QString task = q.fieldStr(QStringLiteral("TaskID"));
            q.close();
            ShowSystemError(QStringLiteral("999999"),
                            QStringLiteral("Release %1, task %2: the %3 \"%4\" is longer than "
                                           "the %5 characters the report takes.")
                                .arg(release, task, QString::fromLatin1(column.name), value)
                                .arg(column.size),
                            kReportCode, QStringLiteral("ExtractData"));
            return false;
        }
    }
    ClearSQL();
    QStringList names;
    for (const TLineColumn &column : kLineColumns)
        names << u'[' + QString::fromLatin1(column.name) + u']';
    for (q.first(); !q.eof(); q.next()) {
        QStringList values;
        for (const TLineColumn &column : kLineColumns)
            values << SqlQuoteN(q.fieldStr(QString::fromLatin1(column.name)));
        AddSQL(QStringLiteral("INSERT INTO ") + sTempTable + QStringLiteral(" ( ")
               + names.join(QStringLiteral(", ")) + QStringLiteral(" ) VALUES ( ")
               + values.join(u',') + QStringLiteral(")"));
    }
    q.close();
    return gData.rem_ExecSQL(1);
}
