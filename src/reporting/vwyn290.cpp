/*
 * Lists the release notes of one suite from the remote database and offers maintenance, deletion,
 * PDF viewing and printing. FormShow fixes the suite and connects before the base screen starts,
 * GridSql limits the list to that suite, and FormClose gives the connection back. The helpers in
 * namespace vwyn290 read stored documents and delete releases through gData.RemoteDB, so they need
 * that connection to be up. OpenMaintenance rebuilds the grid after a dialog or a confirmed
 * deletion.
 */
#include "reporting/vwyn290.h"

#include "reporting/vwyn290_p.h"
#include "reporting/vwyn290a.h"
#include "reporting/vwyn290d.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/StatusMessages.h"
#include "core/crv700.h"
#include "data/DataModules.h"
#include "data/SqlBatch.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Modal.h"
#include "screens/pattern/ListScreen.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using crv::ui::GridColumn;
using namespace vwyn290;

namespace vwyn290 {

GridColumn Column(const QString &field, const QString &caption, int width, bool visible)
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    c.visible = visible;
    return c;
}

// Ends in a carriage return so that the database's own error text, appended by the caller, starts
// on a new line.
QString HeaderGridError()
{
    return QStringLiteral("SQL Error on Table: vcSysUpgradeHdr :-\r");
}

// Table and column become part of the SQL text unquoted, so callers must pass fixed names, never
// user input. A failed query, a missing row and an empty column all come back as an empty array.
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
    // The document is handed over in the global gPDFStream, filled before the viewer is created.
    // Clearing it first keeps the previous document from showing when there are no bytes.
    gPDFStream.clear();
    if (!bytes.isEmpty())
        gPDFStream = bytes;
    auto *view = new TfrmCRV700(owner);
    crv::ui::Modal::exec(view);
    delete view;
}

// Removes a release's header and task lines together. It counts first, stops if neither table has
// a match, then sends both deletes as one batch. Each outcome is shown to the user here, so
// callers need no message of their own. program and routine serve only the report of a failed
// count.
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
    // A SELECT of two scalar counts returns one row even when both are 0, so an empty result is
    // treated as a failure too.
    if (!count.open() || count.eof()) {
        ShowSystemError(QStringLiteral("999999"), HeaderGridError() + count.lastError(),
                        program, routine);
        return TReleaseDelete::Failed;
    }
    const int headers = count.fieldInt(QStringLiteral("Headers"));
    const int lines = count.fieldInt(QStringLiteral("Lines"));
    count.close();
    // Both counts must be 0 to stop: task lines left without a header, or a header without lines,
    // are still deleted.
    if (headers == 0 && lines == 0) {
        ShowSystemMessage(QStringLiteral("Release : ") + release
                          + QStringLiteral(" was not found: nothing was deleted"));
        return TReleaseDelete::NothingFound;
    }
    // Only the first statement passes NEW; the second joins it, so that the single rem_ExecSQL
    // call below runs both.
    AddSQL(QStringLiteral("DELETE FROM vcSysUpgradeHdr ") + filter, QStringLiteral("NEW"));
    AddSQL(QStringLiteral("DELETE FROM vcSysUpgradeDet ") + filter);
    if (!gData.rem_ExecSQL(1)) {
        // The executor has shown the database's error; the batch was rolled back.
        ShowSystemMessage(QStringLiteral("Release : ") + release
                          + QStringLiteral(" was NOT deleted: nothing was deleted"));
        return TReleaseDelete::Failed;
    }
    // The number shown is the count taken before the batch, and it covers task lines only, not the
    // header.
    ShowSystemMessage(QStringLiteral("Release : ") + release + QStringLiteral(" DELETED with ")
                      + QString::number(lines)
                      + (lines == 1 ? QStringLiteral(" task line") : QStringLiteral(" task lines")));
    return TReleaseDelete::Deleted;
}

} // namespace vwyn290

namespace {

const QString kListCode = QStringLiteral("VWYN290");

} // namespace

// ---- TfrmVWYN290 -------------------------------------------------------------------------------

TListSpec TfrmVWYN290::MakeSpec()
{
    // RecID is hidden but must stay, because editing and PDF viewing find their row by it. Loaded
    // is no table column; the CASE in selectSql computes it.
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
    // A PDF counts as uploaded above 100 bytes. For a NULL image DATALENGTH is NULL, the
    // comparison is not true and the row shows N. The star also brings in Suite, which deletion
    // reads from the focused row.
    s.selectSql = QStringLiteral("SELECT *,  CASE   WHEN DATALENGTH(PDFImage) > 100 "
                                 "   THEN 'Y'   ELSE 'N'  END AS Loaded "
                                 " FROM vcSysUpgradeHdr WITH (NOLOCK) ");
    // Left open at the end on purpose: GridSql appends the quoted suite.
    s.suiteWhere = QStringLiteral(" WHERE Suite = ");
    s.heightLess = 0;
    s.size = {820, 520};
    s.activationFlags = QStringLiteral("NNNNNNNNNN");
    s.removesOpenForm = false;
    s.busyCursor = true;
    s.relocation = TRelocate::Globals;
    return s;
}

TfrmVWYN290::TfrmVWYN290(QWidget *parent)
    : TPlainListScreen(MakeSpec(), QStringLiteral("Release Notes"), parent)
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
    // The cast relies on the base constructor having installed a QVBoxLayout. Index 0 places the
    // connection line above everything the base added.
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
    // The suite is copied once per showing, so the list, new releases and the report stay on it
    // even if gCurrentSuite changes meanwhile.
    sSuite = gCurrentSuite;
    TCloudControlOptions options;
    options.program = kListCode;
    options.owner = this;
    options.connectRoutine = QStringLiteral("dxCloudUploadClick-Control");
    options.configRoutine = QStringLiteral("dxCloudUploadClick-Config");
    options.connectConfig = true;
    options.connectionLabel = lblConnection;
    // Connecting comes before the base FormShow, so the list is not started without its remote
    // database.
    if (!ConnectCloudControl(options, sCloud)) {
        // The close is queued so that it runs after this show handler has returned. With this as
        // context it is dropped if the form is destroyed first.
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

// Mode 1 adds and needs no row, 2 edits the focused row, and 3 deletes it after a prompt without
// opening a form. Any mode but 1 does nothing when no row is focused.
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
        // The result is not needed: DeleteRelease has told the user, and the grid is rebuilt
        // whatever the outcome.
        DeleteRelease(suite, release, kListCode, QStringLiteral("dxDeleteClick"));
        BuildGrid();
        return;
    }
    auto *form = new TfrmVWYN290A(this);
    form->xFunction = mode;
    form->xRecID = 0;
    form->xSuite = sSuite;
    if (mode == 2) {
        // The record number goes to the form and also into the global gRecID, which keeps it after
        // the form is gone.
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
        // Without a focused row the viewer still opens, but with an empty stream.
        ShowPdf(this, {});
        return;
    }
    const int recId = cxGrid1->focusedValue(QStringLiteral("RecID")).toInt();
    ShowPdf(this, ReadBlob(QStringLiteral("vcSysUpgradeHdr"), QStringLiteral("PDFImage"), recId));
}

void TfrmVWYN290::dxPrintClick()
{
    auto *report = new TfrmVWYN290D(this);
    // The report receives only the suite; the focused row has no influence on it.
    report->xSuite = sSuite;
    crv::ui::Modal::exec(report);
    delete report;
}
