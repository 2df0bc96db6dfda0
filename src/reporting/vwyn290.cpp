#include "reporting/vwyn290.h"

#include "reporting/vwyn920.h"
#include "reporting/vwyn950.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Lookups.h"
#include "core/RowBlob.h"
#include "core/StatusMessages.h"
#include "core/TempTables.h"
#include "core/Customer.h"
#include "core/crv700.h"
#include "data/DataModules.h"
#include "data/SqlBatch.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/Modal.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/pattern/ListScreen.h"
#include "screens/pattern/ScreenFrame.h"
#include "screens/pattern/ScreenKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QTableWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using crv::ui::GridColumn;

namespace {

const QString kListCode = QStringLiteral("VWYN290");
const QString kHeaderCode = QStringLiteral("VWYN290A");
/// A document of this many bytes or fewer counts as none.
constexpr int kEmptyDocument = 100;

GridColumn Column(const QString &field, const QString &caption, int width, bool visible = true)
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    c.visible = visible;
    return c;
}

TListSpec MakeListSpec()
{
    const QList<GridColumn> columns = {
        Column(QStringLiteral("RecID"), {}, 0, false),
        Column(QStringLiteral("ReleaseID"), {}, 100),
        Column(QStringLiteral("Version"), {}, 160),
        Column(QStringLiteral("ReleaseDate"), QStringLiteral("Release Date"), 120),
        Column(QStringLiteral("Download"), QStringLiteral("Download for Release"), 160),
        Column(QStringLiteral("Loaded"), QStringLiteral("PDF Uploaded"), 120)};
    TListSpec s = PlainListSpec(kListCode, QStringLiteral("System Upgrades: Release Notes"),
                                QStringLiteral("vcSysUpgradeHdr"),
                                QStringLiteral(" ORDER BY ReleaseID DESC "), columns);
    s.db = TScreenDb::Remote;
    s.selectSql = QStringLiteral("SELECT *,  CASE   WHEN DATALENGTH(PDFImage) > 100 "
                                 "   THEN 'Y'   ELSE 'N'  END AS Loaded "
                                 " FROM vcSysUpgradeHdr WITH (NOLOCK) ");
    s.suiteWhere = QStringLiteral(" WHERE Suite = ");
    s.heightLess = 0;
    s.size = {820, 520};
    s.activationFlags = QStringLiteral("NNNNNNNNNN");
    s.removesOpenForm = false;
    s.busyCursor = true;
    s.relocation = TRelocate::Globals;
    return s;
}

QString HeaderGridError()
{
    return QStringLiteral("SQL Error on Table: vcSysUpgradeHdr :-\r");
}

/// The bytes of one column of one row by RecID on the cloud control database (empty when
/// none or on error).
QByteArray ReadBlob(const QString &table, const QString &column, int recId)
{
    crv::sql::Query q(&gData.RemoteDB);
    q.setSql(QStringLiteral("SELECT [") + column + QStringLiteral("] FROM ") + table
             + QStringLiteral(" WITH (NOLOCK)  WHERE [RecID] = ")
             + SqlQuote(QString::number(recId)));
    if (!q.open() || q.eof())
        return {};
    return q.field(column).toByteArray();
}

void ShowPdf(QWidget *owner, const QByteArray &bytes)
{
    gPDFStream.clear();
    if (!bytes.isEmpty())
        gPDFStream = bytes;
    auto *view = new TfrmCRV700(owner);
    crv::ui::Modal::exec(view);
    delete view;
}

/// What deleting a release came to.
enum class TReleaseDelete { Deleted, NothingFound, Failed };

/// Deletes a release of a suite with its task lines in one batch and tells the user what
/// happened: the release and the number of its lines when the batch committed, "nothing was
/// deleted" when no row matched; a failure shows its error and deletes nothing.
TReleaseDelete DeleteRelease(const QString &suite, const QString &release,
                             const QString &program, const QString &routine)
{
    const QString filter = QStringLiteral(" WHERE [Suite] = ") + SqlQuote(suite)
                           + QStringLiteral(" AND [ReleaseID] = ") + SqlQuote(release);
    // The batch runs without row counts, so the rows are counted first, on the same filter.
    crv::sql::Query count(&gData.RemoteDB);
    count.setSql(QStringLiteral("SELECT (SELECT COUNT(*) FROM vcSysUpgradeHdr WITH (NOLOCK) ")
                 + filter
                 + QStringLiteral(") AS Headers, (SELECT COUNT(*) FROM vcSysUpgradeDet "
                                  "WITH (NOLOCK) ")
                 + filter + QStringLiteral(") AS Lines"));
    if (!count.open() || count.eof()) {
        ShowSystemError(QStringLiteral("999999"), HeaderGridError() + count.lastError(),
                        program, routine);
        return TReleaseDelete::Failed;
    }
    const int headers = count.fieldInt(QStringLiteral("Headers"));
    const int lines = count.fieldInt(QStringLiteral("Lines"));
    count.close();
    if (headers == 0 && lines == 0) {
        ShowSystemMessage(QStringLiteral("Release : ") + release
                          + QStringLiteral(" was not found: nothing was deleted"));
        return TReleaseDelete::NothingFound;
    }
    AddSQL(QStringLiteral("DELETE FROM vcSysUpgradeHdr ") + filter, QStringLiteral("NEW"));
    AddSQL(QStringLiteral("DELETE FROM vcSysUpgradeDet ") + filter);
    if (!gData.rem_ExecSQL(1)) {
        // The executor has shown the database's error; the batch was rolled back.
        ShowSystemMessage(QStringLiteral("Release : ") + release
                          + QStringLiteral(" was NOT deleted: nothing was deleted"));
        return TReleaseDelete::Failed;
    }
    ShowSystemMessage(QStringLiteral("Release : ") + release + QStringLiteral(" DELETED with ")
                      + QString::number(lines)
                      + (lines == 1 ? QStringLiteral(" task line") : QStringLiteral(" task lines")));
    return TReleaseDelete::Deleted;
}

} // namespace

// ---- TfrmVWYN290 -------------------------------------------------------------------------------

TfrmVWYN290::TfrmVWYN290(QWidget *parent)
    : TPlainListScreen(MakeListSpec(), QStringLiteral("Release Notes"), parent)
{
    SetHandlesToolbarCommands(false);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(8, 6, 8, 6);
    lblConnection = new QLabel(QStringLiteral("* Connected to Cloud DB"), this);
    lblConnection->setObjectName(QStringLiteral("lblConnection"));
    QFont bold = lblConnection->font();
    bold.setBold(true);
    lblConnection->setFont(bold);
    lblConnection->setStyleSheet(QStringLiteral("color: #B00000;"));
    lblConnection->setVisible(false);
    top->addWidget(lblConnection);
    top->addStretch(1);
    static_cast<QVBoxLayout *>(layout())->insertLayout(0, top);

    // The Del key does nothing here; only the navigation item deletes.
    if (auto *del = findChild<QAction *>(QStringLiteral("acDelete")))
        del->setShortcut(QKeySequence());
    AddCommandGroup(QStringLiteral("dxViews"), QStringLiteral("Views"),
                    {QStringLiteral("dxViewPDF"), QStringLiteral("View PDF"),
                     QStringLiteral("acViewPDF"), {}, [this] { dxViewPDFClick(); }});
    AddCommandGroup(QStringLiteral("dxReports"), QStringLiteral("Reports"),
                    {QStringLiteral("dxPrint"), QStringLiteral("Print Release Notes"),
                     QStringLiteral("acPrint"), QKeySequence(Qt::CTRL | Qt::Key_P),
                     [this] { dxPrintClick(); }});
}

void TfrmVWYN290::FormShow()
{
    sSuite = gCurrentSuite;
    TCloudControlOptions options;
    options.program = kListCode;
    options.owner = this;
    options.connectRoutine = QStringLiteral("dxCloudUploadClick-Control");
    options.configRoutine = QStringLiteral("dxCloudUploadClick-Config");
    options.connectConfig = true;
    options.connectionLabel = lblConnection;
    if (!ConnectCloudControl(options, sCloud)) {
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    TPlainListScreen::FormShow();
}

void TfrmVWYN290::FormClose()
{
    TPlainListScreen::FormClose();
    // The last cloud screen out closes the cloud and configuration connections.
    ReleaseCloudControl(this);
}

QString TfrmVWYN290::GridSql() const
{
    return Spec().selectSql + Spec().suiteWhere + SqlQuote(sSuite) + Spec().orderBy;
}

void TfrmVWYN290::HandleToolbarCommand(int code)
{
    Q_UNUSED(code)
}

void TfrmVWYN290::OpenMaintenance(int mode)
{
    if (mode != 1 && cxGrid1->focusedRow() < 0)
        return;
    if (mode == 3) {
        const QString release = cxGrid1->focusedValue(QStringLiteral("ReleaseID")).toString();
        const QString suite = cxGrid1->focusedValue(QStringLiteral("Suite")).toString();
        if (!ShowSystemPrompt(QStringLiteral("Release Notes"),
                              QStringLiteral("DELETE Release : ") + release
                                  + QStringLiteral(" ?")))
            return;
        DeleteRelease(suite, release, kListCode, QStringLiteral("dxDeleteClick"));
        BuildGrid();
        return;
    }
    auto *form = new TfrmVWYN290A(this);
    form->xFunction = mode;
    form->xRecID = 0;
    form->xSuite = sSuite;
    if (mode == 2) {
        gRecID = cxGrid1->focusedValue(QStringLiteral("RecID")).toInt();
        form->xRecID = gRecID;
    }
    crv::ui::Modal::exec(form);
    delete form;
    BuildGrid();
}

void TfrmVWYN290::dxViewPDFClick()
{
    if (cxGrid1->focusedRow() < 0) {
        ShowPdf(this, {});
        return;
    }
    const int recId = cxGrid1->focusedValue(QStringLiteral("RecID")).toInt();
    ShowPdf(this, ReadBlob(QStringLiteral("vcSysUpgradeHdr"), QStringLiteral("PDFImage"), recId));
}

void TfrmVWYN290::dxPrintClick()
{
    auto *report = new TfrmVWYN290D(this);
    report->xSuite = sSuite;
    crv::ui::Modal::exec(report);
    delete report;
}

// ---- TfrmVWYN290A ------------------------------------------------------------------------------

TfrmVWYN290A::TfrmVWYN290A(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmVWYN290A"));
    setWindowTitle(QStringLiteral("Release Note Details"));
    setModal(true);
    resize(1060, 560);
    qryHeader.setConnection(&gData.RemoteDB);

    const TDialogFrame frame = CreateDialogFrame(this);
    auto *left = new QVBoxLayout;
    auto *fields = new QHBoxLayout;
    edReleaseID = new crv::ui::LabeledEdit(QStringLiteral("Release ID"),
                                           crv::ui::LabeledEdit::Kind::Digits, 9, this);
    edReleaseID->setObjectName(QStringLiteral("edReleaseID"));
    edReleaseID->setReadOnly(true);
    edReleaseID->setTabStop(false);
    edReleaseID->setColor(crv::ui::colorFromWindows(crv::ui::LabeledEdit::ReadOnlyColor));
    edVersion = new crv::ui::LabeledEdit(QStringLiteral("Version"),
                                         crv::ui::LabeledEdit::Kind::Text, 20, this);
    edVersion->setObjectName(QStringLiteral("edVersion"));
    edReleaseDate = new crv::ui::DateEdit(QStringLiteral("Release Date"), this);
    edReleaseDate->setObjectName(QStringLiteral("edReleaseDate"));
    chkDownload = new QCheckBox(QStringLiteral("Download for Release to Customers"), this);
    chkDownload->setObjectName(QStringLiteral("chkDownload"));
    fields->addWidget(edReleaseID);
    fields->addWidget(edVersion);
    fields->addWidget(edReleaseDate);
    fields->addWidget(chkDownload);
    fields->addStretch(1);
    left->addLayout(fields);
    // Enter in the date moves on, as Tab does.
    AddShortcutAction(edReleaseDate, QStringLiteral("acDateNext"), QKeySequence(Qt::Key_Return),
                      Qt::WidgetWithChildrenShortcut,
                      [this] { focusNextChild(); });

    cxGrid1 = new crv::ui::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns({Column(QStringLiteral("RecID"), {}, 0, false),
                         Column(QStringLiteral("TaskType"), QStringLiteral("Task Type"), 110),
                         Column(QStringLiteral("ModCode"), QStringLiteral("Module"), 70),
                         Column(QStringLiteral("TaskID"), {}, 110),
                         Column(QStringLiteral("Title"), {}, 280),
                         Column(QStringLiteral("CustID"), QStringLiteral("Customer No."), 100),
                         Column(QStringLiteral("CustName"), QStringLiteral("Customers Name"),
                                200)});
    cxGrid1->setGroupByBoxVisible(false);
    cxGrid1->setColumnFiltering(false);
    cxGrid1->setFindOnTyping(false);
    left->addWidget(cxGrid1, 1);
    frame.body->addLayout(left, 1);

    dxNavBar1 = CreateOptionsNavBar(this, {{QStringLiteral("dxAdd"), QStringLiteral("Add")},
                                           {QStringLiteral("dxUpdate"), QStringLiteral("Update")},
                                           {QStringLiteral("dxDelete"), QStringLiteral("Delete")},
                                           {QStringLiteral("dxExit"), QStringLiteral("Exit")}});
    dxNavBar1->addGroup(QStringLiteral("dxFunctions"), QStringLiteral("Functions"));
    dxNavBar1->addItem(QStringLiteral("dxFunctions"), QStringLiteral("dxUploadPDF"),
                       QStringLiteral("Upload PDF"));
    dxNavBar1->addItem(QStringLiteral("dxFunctions"), QStringLiteral("dxViewPDF"),
                       QStringLiteral("View PDF"));
    frame.body->addWidget(dxNavBar1, 0);
    frame.outer->addLayout(frame.body, 1);
    StatusBar1 = CreateScreenStatusBar(this, kHeaderCode, QStringLiteral("Release Note Details"));
    frame.outer->addWidget(StatusBar1);

    const auto guarded = [this](const char *routine, std::function<void()> run) {
        return [routine, run] { RunGuarded(kHeaderCode, QString::fromLatin1(routine), run); };
    };
    const QHash<QString, std::function<void()>> items = {
        {QStringLiteral("dxAdd"), guarded("dxAddClick", [this] { OpenLine(1); })},
        {QStringLiteral("dxUpdate"), guarded("dxUpdateClick", [this] { OpenLine(2); })},
        {QStringLiteral("dxDelete"), guarded("dxDeleteClick", [this] { OpenLine(3); })},
        {QStringLiteral("dxExit"), [this] { dxExitClick(); }},
        {QStringLiteral("dxUploadPDF"),
         guarded("dxUploadPDFClick", [this] { dxUploadPDFClick(); })},
        {QStringLiteral("dxViewPDF"), guarded("dxViewPDFClick", [this] { dxViewPDFClick(); })},
    };
    connect(dxNavBar1, &crv::ui::NavBar::itemClicked, this, [items](const QString &name) {
        if (items.contains(name))
            items.value(name)();
    });
    const auto ctx = Qt::WindowShortcut;
    AddGuardedAction(this, kHeaderCode, QStringLiteral("dxAddClick"), Qt::Key_Insert, ctx,
                     [this] { OpenLine(1); });
    AddGuardedAction(this, kHeaderCode, QStringLiteral("dxDeleteClick"), Qt::Key_Delete, ctx,
                     [this] { OpenLine(3); });
    AddGuardedAction(this, kHeaderCode, QStringLiteral("dxExitClick"), Qt::Key_Escape, ctx,
                     [this] { dxExitClick(); });
    acViewPDF = AddGuardedAction(this, kHeaderCode, QStringLiteral("dxViewPDFClick"), Qt::Key_F5,
                                 ctx, [this] { dxViewPDFClick(); });
    AddGuardedAction(this, kHeaderCode, QStringLiteral("dxDeleteAllClick"),
                     QKeySequence(Qt::CTRL | Qt::Key_X), ctx, [this] { dxDeleteAllClick(); });
    const auto update = [this] {
        RunGuarded(kHeaderCode, QStringLiteral("dxUpdateClick"), [this] { OpenLine(2); });
    };
    connect(cxGrid1, &crv::ui::DataGrid::rowDoubleClicked, this, update);
    connect(cxGrid1, &crv::ui::DataGrid::enterPressed, this, update);
}

QString TfrmVWYN290A::StatusText() const
{
    return StatusPanelMessage(StatusBar1, 1);
}

void TfrmVWYN290A::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    RunGuarded(kHeaderCode, QStringLiteral("FormShow"), [this] { FormShow(); });
}

void TfrmVWYN290A::FormShow()
{
    dxNavBar1->setItemVisible(QStringLiteral("dxViewPDF"), false);
    acViewPDF->setEnabled(false);
    if (xSuite.isEmpty())
        xSuite = gCurrentSuite;
    if (xFunction == 1) {
        NewRelease();
    } else {
        ExtractData();
        cxGrid1->setFocus();
    }
    BuildGrid();
    if (xFunction == 1)
        edVersion->setFocus();
}

void TfrmVWYN290A::NewRelease()
{
    // The counter, the header and the read of its RecID go together on one connection, so
    // two users never take the same number; without a "RELID" row the number is 0.
    const QString date = ServerDateString(0);
    AddSQL(QStringLiteral("UPDATE vcNumbers SET  Number = Number + 1 WHERE TxTp = ")
               + SqlQuote(QStringLiteral("RELID")),
           QStringLiteral("NEW"));
    AddSQL(QStringLiteral("INSERT INTO vcSysUpgradeHdr ( [Suite], [ReleaseID], [Version], "
                          "[ReleaseDate], [UploadDate], [UploadTime], [Download]  ) SELECT ")
           + SqlQuoteN(xSuite)
           + QStringLiteral(", ISNULL((SELECT Number FROM vcNumbers WHERE TxTp = 'RELID'), 0)")
           + QStringLiteral(", '', ") + SqlQuote(date) + QStringLiteral(", '', '', 'N'"));
    xRecID = 0;
    sReleaseID = 0;
    if (gData.rem_ExecSQL(1)) {
        xRecID = slc_GetLastRecID(gData.RemoteDB);
        crv::sql::Query q(&gData.RemoteDB);
        q.setSql(QStringLiteral("SELECT ReleaseID FROM vcSysUpgradeHdr WITH (NOLOCK)"
                                " WHERE RecID = ")
                 + SqlQuote(QString::number(xRecID)));
        if (q.open() && !q.eof())
            sReleaseID = q.fieldInt(QStringLiteral("ReleaseID"));
    }
    chkDownload->setChecked(false);
    edReleaseID->setText(QString::number(sReleaseID));
    edReleaseDate->setValue(date);
}

bool TfrmVWYN290A::ExtractData()
{
    qryHeader.close();
    qryHeader.setSql(QStringLiteral("SELECT * FROM vcSysUpgradeHdr WITH (NOLOCK) WHERE RecID = ")
                     + SqlQuote(QString::number(xRecID)));
    if (!qryHeader.open()) {
        ShowSystemError(QStringLiteral("999999"), HeaderGridError() + qryHeader.lastError(),
                        kHeaderCode, QStringLiteral("ExtractData"));
        return false;
    }
    if (qryHeader.eof())
        return false;
    sReleaseID = qryHeader.fieldInt(QStringLiteral("ReleaseID"));
    xSuite = qryHeader.fieldStr(QStringLiteral("Suite"));
    edReleaseID->setText(QString::number(sReleaseID));
    edVersion->setText(qryHeader.fieldStr(QStringLiteral("Version")));
    edReleaseDate->setValue(qryHeader.fieldStr(QStringLiteral("ReleaseDate")));
    sPDFLoaded = qryHeader.field(QStringLiteral("PDFImage")).toByteArray().size() > kEmptyDocument;
    if (sPDFLoaded) {
        dxNavBar1->setItemVisible(QStringLiteral("dxViewPDF"), true);
        acViewPDF->setEnabled(true);
    }
    chkDownload->setChecked(qryHeader.fieldStr(QStringLiteral("Download")) == QLatin1String("Y"));
    return true;
}

bool TfrmVWYN290A::BuildGrid()
{
    SetScreenCursor(QStringLiteral("BUSY"));
    const QString sql = QStringLiteral("SELECT * FROM vcSysUpgradeDet WITH (NOLOCK) ")
                        + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(xSuite)
                        + QStringLiteral(" AND [ReleaseID] = ")
                        + SqlQuote(QString::number(sReleaseID))
                        + QStringLiteral(" ORDER BY [ModCode], [TaskID] ");
    if (!cxGrid1->loadFrom(gData.RemoteDB, sql)) {
        SetScreenCursor(QStringLiteral("RESET"));
        ShowSystemError(QStringLiteral("999999"),
                        QStringLiteral("SQL Error on Table: vcSysUpgradeDet :-\r")
                            + gData.RemoteDB.lastError(),
                        kHeaderCode, QStringLiteral("BuildGrid"));
        return false;
    }
    RelocateThroughGlobals(cxGrid1, QStringLiteral("RecID"));
    SetScreenCursor(QStringLiteral("RESET"));
    cxGrid1->setFocus();
    return true;
}

void TfrmVWYN290A::OpenLine(int mode)
{
    if (mode != 1 && cxGrid1->focusedRow() < 0)
        return;
    auto *line = new TfrmVWYN290B(this);
    line->xReleaseID = sReleaseID;
    line->xFunction = mode;
    line->xSuite = xSuite;
    line->xRecID = 0;
    if (mode != 1) {
        line->xRecID = cxGrid1->focusedValue(QStringLiteral("RecID")).toInt();
        gRecID = line->xRecID;
    }
    crv::ui::Modal::exec(line);
    delete line;
    BuildGrid();
}

void TfrmVWYN290A::dxUploadPDFClick()
{
    const QString path = crv::ui::Modal::getOpenFileName(
        this, QStringLiteral("Upload Release Notes Document"), gDocumentPath,
        QStringLiteral("PDF Documents (*.pdf);;All Files (*)"));
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        ShowSystemError(QStringLiteral("999999"), QStringLiteral("PDF File NOT FOUND"),
                        kHeaderCode, QStringLiteral("dxUploadPDFClick"));
        return;
    }
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!bytes.startsWith("%PDF-")) {
        ShowSystemError(QStringLiteral("999999"),
                        QStringLiteral("The file is not a PDF document: ") + path, kHeaderCode,
                        QStringLiteral("dxUploadPDFClick"));
        return;
    }
    // Written to this header's own row, never to every release with its number.
    WriteRowBlob(gData.RemoteDB, QStringLiteral("vcSysUpgradeHdr"), QStringLiteral("PDFImage"),
                 xRecID, bytes, kHeaderCode, QStringLiteral("dxUploadPDFClick"));
    BuildGrid();
}

void TfrmVWYN290A::dxViewPDFClick()
{
    if (!sPDFLoaded)
        return;
    ShowPdf(this, ReadBlob(QStringLiteral("vcSysUpgradeHdr"), QStringLiteral("PDFImage"), xRecID));
}

void TfrmVWYN290A::dxDeleteAllClick()
{
    const QString release = QString::number(sReleaseID);
    if (!ShowSystemPrompt(QStringLiteral("DELETE"), QStringLiteral("Delete Release : ") + release))
        return;
    // A failed delete leaves the release as it was, and the form open on it.
    if (DeleteRelease(xSuite, release, kHeaderCode, QStringLiteral("dxDeleteAllClick"))
        != TReleaseDelete::Failed)
        close();
}

void TfrmVWYN290A::dxExitClick()
{
    close();
}

void TfrmVWYN290A::reject()
{
    // Esc, Exit and the window's close button alike: the list finds this header again by its
    // own RecID (the line forms used gRecID meanwhile).
    gRecID = xRecID;
    gRelocateRow = true;
    QDialog::reject();
}

void TfrmVWYN290A::done(int result)
{
    if (!m_saved) {
        m_saved = true;
        RunGuarded(kHeaderCode, QStringLiteral("FormClose"), [this] { SaveHeader(); });
    }
    QDialog::done(result);
}

void TfrmVWYN290A::SaveHeader()
{
    // Saved on every close, as typed; the row is this header's own (by RecID), so another
    // suite's release with the same number is never touched.
    AddSQL(QStringLiteral("UPDATE vcSysUpgradeHdr SET ") + QStringLiteral("[Version] = ")
           + SqlQuoteN(edVersion->text()) + QStringLiteral(",") + QStringLiteral("[Download] = ")
           + SqlQuote(chkDownload->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"))
           + QStringLiteral(",") + QStringLiteral("[ReleaseDate] = ")
           + SqlQuoteN(edReleaseDate->value()) + QStringLiteral(" WHERE [RecID] = ")
           + SqlQuote(QString::number(xRecID)));
    gData.rem_ExecSQL(1);
    qryHeader.close();
}

// ---- TfrmVWYN290B ------------------------------------------------------------------------------

namespace {

const QString kLineCode = QStringLiteral("VWYN290B");
/// An image of this many bytes or fewer counts as none.
constexpr int kEmptyImage = 100;

using Kind = TFieldDef::Kind;

TFieldDef Sized(TFieldDef def, int width)
{
    def.width = width;
    return def;
}

TMaintSpec MakeLineSpec()
{
    TMaintSpec s = PlainMaintSpec(kLineCode, QStringLiteral("Release Note Details"),
                                  QStringLiteral("vcSysUpgradeDet"));
    s.db = TScreenDb::Remote;
    s.keyColoured = false;
    s.fields = {
        Sized({"cmbModules", "Module", Kind::Lookup, 0, "", "ModCode", {}, false, "VCMODULES"},
              300),
        {"edTaskID", "Monday Task I.D.", Kind::Upper, 20, "", "TaskID"},
        TFieldDef{"cmbTaskType", "Task Type", Kind::Combo, 0, "", "TaskType"}.Items(
            {{{}, QStringLiteral("Bug Fix")},
             {{}, QStringLiteral("Enhancement")},
             {{}, QStringLiteral("New Feature")}},
            false),
        Sized({"edTitle", "Title", Kind::Memo, 200, "", "Title"}, 520),
        {"edCustID", "Cust No.", Kind::Digits, 9, "0", "CustID"},
        {"edCustName", "", Kind::Text, 100, "", "CustName", {}, true},
        Sized({"memNotes", "Release Note", Kind::Memo, 2048, "", "Notes"}, 520),
    };
    s.suiteColumn = QStringLiteral("Suite");
    s.computedColumns = {QStringLiteral("ReleaseID"), QStringLiteral("DevOpsID")};
    s.insertColumns = {"[Suite]",  "[ReleaseID]", "[ModCode]",  "[Title]",    "[TaskID]",
                       "[TaskType]", "[CustID]",  "[CustName]", "[DevOpsID]", "[Notes]"};
    s.updateColumns = {"[ModCode]", "[Title]",    "[TaskID]", "[TaskType]",
                       "[CustID]",  "[CustName]", "[Notes]"};
    s.validateOnDelete = false;
    s.readNewRecId = true;
    s.setsRelocation = true;
    s.changeFocus = QStringLiteral("cmbModules");
    s.addFocus = QStringLiteral("cmbModules");
    return s;
}

} // namespace

TfrmVWYN290B::TfrmVWYN290B(QWidget *parent)
    : TPlainMaintScreen(MakeLineSpec(), QStringLiteral("Release Note Details"), {}, parent)
{
    setObjectName(QStringLiteral("TfrmVWYN290B"));
    if (auto *title = Field(QStringLiteral("edTitle")))
        title->setMaximumHeight(60);

    Image1 = new crv::ui::ImageView(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMinimumSize(520, 160);
    if (QGridLayout *grid = FieldLayout()) {
        const int row = grid->rowCount();
        auto *label = new QLabel(QStringLiteral("Image"), this);
        grid->addWidget(label, row, 0, Qt::AlignTop);
        grid->addWidget(Image1, row, 1);
    }

    m_customer = new TCustomerEntry(
        qobject_cast<crv::ui::LabeledEdit *>(Field(QStringLiteral("edCustID"))),
        qobject_cast<crv::ui::LabeledEdit *>(Field(QStringLiteral("edCustName"))), kLineCode,
        this);

    dxNavBar1->addGroup(QStringLiteral("dxFunctions"), QStringLiteral("Functions"));
    dxNavBar1->addItem(QStringLiteral("dxFunctions"), QStringLiteral("dxUploadImage"),
                       QStringLiteral("Upload Image"));
    dxNavBar1->addItem(QStringLiteral("dxFunctions"), QStringLiteral("dxClearImage"),
                       QStringLiteral("Clear Image"));
    dxNavBar1->addItem(QStringLiteral("dxFunctions"), QStringLiteral("dxViewImage"),
                       QStringLiteral("View Full Image"));
    connect(dxNavBar1, &crv::ui::NavBar::itemClicked, this, [this](const QString &name) {
        if (name == QLatin1String("dxUploadImage"))
            RunGuarded(kLineCode, QStringLiteral("dxUploadImageClick"),
                       [this] { dxUploadImageClick(); });
        else if (name == QLatin1String("dxClearImage"))
            RunGuarded(kLineCode, QStringLiteral("dxClearImageClick"),
                       [this] { dxClearImageClick(); });
        else if (name == QLatin1String("dxViewImage"))
            RunGuarded(kLineCode, QStringLiteral("dxViewImageClick"),
                       [this] { dxViewImageClick(); });
    });
    const auto ctx = Qt::WindowShortcut;
    m_functions = {
        AddGuardedAction(this, kLineCode, QStringLiteral("dxUploadImageClick"), Qt::Key_F5, ctx,
                         [this] { dxUploadImageClick(); }),
        AddGuardedAction(this, kLineCode, QStringLiteral("dxClearImageClick"), Qt::Key_F7, ctx,
                         [this] { dxClearImageClick(); }),
        AddGuardedAction(this, kLineCode, QStringLiteral("dxViewImageClick"), Qt::Key_F9, ctx,
                         [this] { dxViewImageClick(); })};
    resize(760, 720);
}

void TfrmVWYN290B::FormShow()
{
    {
        // The module list is the release's suite's, whatever suite the main window shows.
        const QScopedValueRollback<QString> suite(gCurrentSuite,
                                                  xSuite.isEmpty() ? gCurrentSuite : xSuite);
        TPlainMaintScreen::FormShow();
    }
    if (xFunction == 3) {
        dxNavBar1->setGroupVisible(QStringLiteral("dxFunctions"), false);
        for (QAction *action : std::as_const(m_functions))
            action->setEnabled(false);
    }
    FocusField(QStringLiteral("cmbModules"));
}

bool TfrmVWYN290B::ExtractData()
{
    if (!TPlainMaintScreen::ExtractData())
        return false;
    m_rowRecId = xRecID;
    const QByteArray image = ReadBlob(QStringLiteral("vcSysUpgradeDet"),
                                      QStringLiteral("Images"), xRecID);
    if (image.size() > kEmptyImage)
        Image1->setPicture(image);
    const int custId = Text(QStringLiteral("edCustID")).toInt();
    if (custId != 0 && Text(QStringLiteral("edCustName")).isEmpty() && LoadCustomer(custId))
        SetText(QStringLiteral("edCustName"), gParamS[1]);
    return true;
}

bool TfrmVWYN290B::ValidateData()
{
    ShowStatus(QStringLiteral("Info"), QString());
    if (Text(QStringLiteral("edCustID")).toInt() == 0) {
        ShowStatus(QStringLiteral("Error"), QStringLiteral("Select the Customer"));
        FocusField(QStringLiteral("edCustID"));
        return false;
    }
    if (!TPlainMaintScreen::ValidateData())
        return false;
    if (xFunction != 1)
        return true;
    // The lines live on the cloud control database, so the test reads there; a failed read
    // is reported as such and the line is not saved, never called a duplicate.
    const QString sql = QStringLiteral("SELECT [RecID] FROM vcSysUpgradeDet WITH (NOLOCK)")
                        + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(xSuite)
                        + QStringLiteral("   AND [ReleaseID] = ")
                        + SqlQuote(QString::number(xReleaseID))
                        + QStringLiteral("   AND [TaskID] = ")
                        + SqlQuoteN(Text(QStringLiteral("edTaskID")));
    QString error;
    switch (slc_ProbeDuplicates(sql, gData.RemoteDB, &error)) {
    case TDuplicateProbe::Found:
        ShowStatus(QStringLiteral("Error"), QStringLiteral("Duplicate Task ID Entered"));
        FocusField(QStringLiteral("edTaskID"));
        return false;
    case TDuplicateProbe::Error:
        ShowSystemError(QStringLiteral("999999"),
                        QStringLiteral("SQL Error on Table: vcSysUpgradeDet :-\r") + error,
                        kLineCode, QStringLiteral("ValidateData"));
        return false;
    case TDuplicateProbe::NotFound:
        break;
    }
    return true;
}

QString TfrmVWYN290B::ColumnLiteral(const QString &column) const
{
    if (column.contains(QLatin1String("ReleaseID"), Qt::CaseInsensitive))
        return SqlQuote(QString::number(xReleaseID));
    if (column.contains(QLatin1String("DevOpsID"), Qt::CaseInsensitive))
        return SqlQuote(QString());
    return TPlainMaintScreen::ColumnLiteral(column);
}

bool TfrmVWYN290B::InsertRecord()
{
    if (!TPlainMaintScreen::InsertRecord())
        return false;
    // A picture chosen while adding goes to the new row.
    if (Image1->hasPicture() && NewRecID() != 0)
        WriteRowBlob(gData.RemoteDB, QStringLiteral("vcSysUpgradeDet"), QStringLiteral("Images"),
                     NewRecID(), Image1->pictureBytes(), kLineCode,
                     QStringLiteral("dxSaveClick"));
    return true;
}

void TfrmVWYN290B::dxExitClick()
{
    if (!ShowSystemPrompt(QStringLiteral("Release Note Details"),
                          QStringLiteral("ABORT Changes ?")))
        return;
    TPlainMaintScreen::dxExitClick();
}

void TfrmVWYN290B::dxUploadImageClick()
{
    const QString path = crv::ui::Modal::getOpenFileName(
        this, QStringLiteral("Upload Image"), gExePath,
        QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.gif);;All Files (*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        ShowSystemError(QStringLiteral("999999"), QStringLiteral("Image NOT FOUND"), kLineCode,
                        QStringLiteral("dxUploadImageClick"));
        return;
    }
    const QByteArray bytes = file.readAll();
    Image1->setPicture(bytes);
    if (xRecID != 0)
        WriteRowBlob(gData.RemoteDB, QStringLiteral("vcSysUpgradeDet"), QStringLiteral("Images"),
                     xRecID, bytes, kLineCode, QStringLiteral("dxUploadImageClick"));
}

void TfrmVWYN290B::dxClearImageClick()
{
    if (!ShowSystemPrompt(QStringLiteral("Images"), QStringLiteral("Clear Image ?")))
        return;
    if (xRecID != 0) {
        AddSQL(QStringLiteral("UPDATE vcSysUpgradeDet SET ") + QStringLiteral(" Images = ")
                   + SqlQuote(QString()) + QStringLiteral(" WHERE [RecID] = ")
                   + SqlQuote(QString::number(xRecID)),
               QStringLiteral("NEW"));
        gData.rem_ExecSQL(1);
    }
    Image1->clear();
}

void TfrmVWYN290B::dxViewImageClick()
{
    auto *view = new TfrmVWYN290C(this);
    view->xRecID = m_rowRecId;
    // A line not saved yet shows the picture chosen for it.
    if (m_rowRecId == 0)
        view->xPicture = Image1->pictureBytes();
    crv::ui::Modal::exec(view);
    delete view;
}

// ---- TfrmVWYN290C ------------------------------------------------------------------------------

TfrmVWYN290C::TfrmVWYN290C(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmVWYN290C"));
    setWindowTitle(QStringLiteral("View Image"));
    setModal(true);
    resize(900, 640);
    auto *layout = new QVBoxLayout(this);
    Image1 = new crv::ui::ImageView(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    layout->addWidget(Image1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmVWYN290C::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (xRecID == 0) {
        Image1->setPicture(xPicture);
        return;
    }
    crv::sql::Query q(&gData.RemoteDB);
    q.setSql(QStringLiteral("SELECT [images] \n FROM vcSysUpgradeDet WITH (NOLOCK) \n"
                            " WHERE [RecID] = ")
             + SqlQuote(QString::number(xRecID)));
    if (!q.open()) {
        ShowSystemError(QStringLiteral("999999"),
                        QStringLiteral("SQL Error on Table: vcSysUpgradeDet :-\r")
                            + q.lastError(),
                        QStringLiteral("VWYN290C"), QStringLiteral("FormShow"));
        return;
    }
    if (q.eof())
        return;
    const QVariant bytes = q.field(QStringLiteral("images"));
    if (!bytes.isNull() && !bytes.toByteArray().isEmpty())
        Image1->setPicture(bytes.toByteArray());
}

// ---- TfrmVWYN290D ------------------------------------------------------------------------------

namespace {

const QString kReportCode = QStringLiteral("VWYN290D");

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
    AddTempTableColumn(QStringLiteral("ReleaseID"), QStringLiteral("I"), 0);
    AddTempTableColumn(QStringLiteral("Version"), QStringLiteral("C"), 20);
    AddTempTableColumn(QStringLiteral("ReleaseDate"), QStringLiteral("C"), 10);
    AddTempTableColumn(QStringLiteral("CustID"), QStringLiteral("I"), 0);
    AddTempTableColumn(QStringLiteral("CustName"), QStringLiteral("C"), 100);
    AddTempTableColumn(QStringLiteral("ModCode"), QStringLiteral("C"), 3);
    AddTempTableColumn(QStringLiteral("TaskID"), QStringLiteral("C"), 20);
    AddTempTableColumn(QStringLiteral("TaskType"), QStringLiteral("C"), 20);
    AddTempTableColumn(QStringLiteral("Title"), QStringLiteral("X"), 0);
    AddTempTableColumn(QStringLiteral("Notes"), QStringLiteral("X"), 0);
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
    ClearSQL();
    for (q.first(); !q.eof(); q.next()) {
        QStringList values;
        for (const char *column : {"ReleaseID", "Version", "ReleaseDate", "CustID", "CustName",
                                   "ModCode", "TaskID", "TaskType", "Title", "Notes"})
            values << SqlQuoteN(q.fieldStr(QString::fromLatin1(column)));
        AddSQL(QStringLiteral("INSERT INTO ") + sTempTable + QStringLiteral(" ( ")
               + QStringLiteral("[ReleaseID], [Version], [ReleaseDate], [CustID], [CustName], ")
               + QStringLiteral("[ModCode], [TaskID], [TaskType], [Title], [Notes] ")
               + QStringLiteral(") VALUES ( ") + values.join(u',') + QStringLiteral(")"));
    }
    q.close();
    return gData.rem_ExecSQL(1);
}
