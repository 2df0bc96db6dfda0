#include "reporting/vwyn290b.h"

#include "reporting/vwyn290_p.h"
#include "reporting/vwyn290c.h"
#include "reporting/vwyn920.h"

#include "core/CommonRoutines.h"
#include "core/Customer.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Lookups.h"
#include "core/RowBlob.h"
#include "core/StatusMessages.h"
#include "data/DataModules.h"
#include "data/SqlBatch.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/Modal.h"
#include "platform/ui/NavBar.h"
#include "screens/pattern/ScreenKeys.h"

#include <QAction>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QScopedValueRollback>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using namespace vwyn290;

namespace {

const QString kLineCode = QStringLiteral("VWYN290B");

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
    // The stored number and name belong together as read, even when the customer has since
    // left the master: an untouched save keeps them.
    m_customer->MarkShown();
    FocusField(QStringLiteral("cmbModules"));
}

bool TfrmVWYN290B::ExtractData()
{
    if (!TPlainMaintScreen::ExtractData())
        return false;
    m_rowRecId = xRecID;
    const QByteArray image = ReadBlob(QStringLiteral("vcSysUpgradeDet"),
                                      QStringLiteral("Images"), xRecID);
    if (image.size() > EmptyBlob)
        Image1->setPicture(image);
    const int custId = Text(QStringLiteral("edCustID")).toInt();
    if (custId != 0 && Text(QStringLiteral("edCustName")).isEmpty() && LoadCustomer(custId))
        SetText(QStringLiteral("edCustName"), gParamS[1]);
    return true;
}

bool TfrmVWYN290B::ValidateData()
{
    ShowStatus(QStringLiteral("Info"), QString());
    // A number typed and saved without leaving the field is looked up here; one that names
    // no customer is no customer.
    if (Text(QStringLiteral("edCustID")).toInt() == 0 || !m_customer->NameMatches()) {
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
    // A picture chosen while adding goes to the new row; a row the database did not name is
    // said to have none, never guessed.
    if (Image1->hasPicture() && NewRecID() <= 0)
        ShowSystemError(QStringLiteral("999999"),
                        QStringLiteral("SQL Error on Table: vcSysUpgradeDet :-\r")
                            + QStringLiteral("The task line was saved without its picture: the "
                                             "database did not give its RecID back. Upload "
                                             "the picture again from the saved line."),
                        kLineCode, QStringLiteral("dxSaveClick"));
    else if (Image1->hasPicture())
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
