#include "reporting/vwyn290a.h"

#include "reporting/vwyn290_p.h"
#include "reporting/vwyn290b.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Lookups.h"
#include "core/RowBlob.h"
#include "core/StatusMessages.h"
#include "data/DataModules.h"
#include "data/SqlBatch.h"
#include "platform/ui/CheckEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/Modal.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/pattern/ScreenDb.h"
#include "screens/pattern/ScreenFrame.h"
#include "screens/pattern/ScreenKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using namespace vwyn290;

namespace {

const QString kHeaderCode = QStringLiteral("VWYN290A");

} // namespace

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
    for (QWidget *field : {static_cast<QWidget *>(edVersion),
                           static_cast<QWidget *>(edReleaseDate),
                           static_cast<QWidget *>(chkDownload)})
        m_stored.Watch(field->objectName(), field, this);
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
        if (xRecID <= 0) {
            // The header is stored, but this form does not know which row it is: its task
            // lines and version would go under RecID and release 0. The list shows the new
            // header, to be opened from there.
            m_headerUnknown = true;
            ShowSystemError(QStringLiteral("999999"),
                            QStringLiteral("SQL Error on Table: vcSysUpgradeHdr :-\r")
                                + QStringLiteral("The new release header was saved, but the "
                                                 "database did not give its RecID back. Open "
                                                 "it from the list to add its task lines."),
                            kHeaderCode, QStringLiteral("FormShow"));
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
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
    m_stored.Clear();
    m_readRow.Clear();
    m_readRow.Note(qryHeader);
    const QVariant version = qryHeader.field(QStringLiteral("Version"));
    const QVariant date = qryHeader.field(QStringLiteral("ReleaseDate"));
    const QVariant download = qryHeader.field(QStringLiteral("Download"));
    edVersion->setText(version.toString());
    edReleaseDate->setValue(date.toString());
    chkDownload->setChecked(crv::ui::CheckEdit::IsYes(download.toString()));
    m_stored.NoteRead(edVersion->objectName(), version, edVersion);
    m_stored.NoteRead(edReleaseDate->objectName(), date, edReleaseDate);
    m_stored.NoteRead(chkDownload->objectName(), download, chkDownload);
    sPDFLoaded = qryHeader.field(QStringLiteral("PDFImage")).toByteArray().size() > EmptyBlob;
    if (sPDFLoaded) {
        dxNavBar1->setItemVisible(QStringLiteral("dxViewPDF"), true);
        acViewPDF->setEnabled(true);
    }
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
        != TReleaseDelete::Failed) {
        // The header went with its release: closing has nothing left to save.
        m_headerGone = true;
        close();
    }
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
    if (!m_saved && !m_headerUnknown) {
        m_saved = true;
        bool closes = true;
        RunGuarded(kHeaderCode, QStringLiteral("FormClose"),
                   [this, &closes] { closes = SaveHeader(); });
        // Another user's change met: the window stays, saying so.
        if (!closes) {
            m_saved = false;
            return;
        }
    }
    QDialog::done(result);
}

bool TfrmVWYN290A::SaveHeader()
{
    // Saved on closing, as typed; a field the user left as read keeps what the row holds
    // (a date of another form, a flag "y", a NULL). A header nobody edited here is not
    // written at all. The row is this header's own (by RecID), so another suite's release with
    // the same number is never touched.
    const QList<const QWidget *> fields = {edVersion, chkDownload, edReleaseDate};
    const bool edited = std::any_of(fields.cbegin(), fields.cend(), [this](const QWidget *f) {
        return !m_stored.Untouched(f->objectName(), f);
    });
    if (!edited || m_headerGone)
        return true;
    const auto written = [this](const QWidget *field, const QString &typed) {
        const QString kept = m_stored.KeptLiteral(field->objectName(), field);
        return kept.isNull() ? typed : kept;
    };
    // It goes through only while the header holds what was read.
    AddRowSQL(QStringLiteral("UPDATE vcSysUpgradeHdr SET [Version] = ")
           + written(edVersion, SqlQuoteN(edVersion->text())) + QStringLiteral(", [Download] = ")
           + written(chkDownload, SqlQuote(chkDownload->isChecked() ? QStringLiteral("Y")
                                                                     : QStringLiteral("N")))
           + QStringLiteral(", [ReleaseDate] = ")
           + written(edReleaseDate, SqlQuoteN(edReleaseDate->value()))
           + QStringLiteral(" WHERE [RecID] = ") + SqlQuote(QString::number(xRecID))
           + m_readRow.Condition({QStringLiteral("Version"), QStringLiteral("Download"),
                                  QStringLiteral("ReleaseDate")}),
           RowProbe(QStringLiteral("vcSysUpgradeHdr"), QStringLiteral("RecID"), xRecID),
           QStringLiteral("NEW"));
    const bool ok = gData.rem_ExecSQL(1);
    qryHeader.close();
    const QString why = ok ? QString() : RowCheckMessage();
    if (why.isEmpty())
        return true;
    ResetStatusPanel(StatusBar1, 1);
    SetStatusMessage(QStringLiteral("Error"), why, StatusBar1, 1);
    if (LastRowCheck() == TRowCheck::Gone) {
        // Nothing is left to save: the next close closes.
        m_headerGone = true;
        return false;
    }
    // The header as it is now, to be edited again; closing untouched writes nothing.
    ExtractData();
    qryHeader.close();
    return false;
}
