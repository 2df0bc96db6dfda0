#include "screens/control/vwyn140.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Lookups.h"
#include "core/RowBlob.h"
#include "core/StatusMessages.h"
#include "data/DataModules.h"
#include "data/SqlBatch.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Modal.h"
#include "platform/ui/NavBar.h"
#include "screens/pattern/FieldWidgets.h"
#include "screens/pattern/ScreenKeys.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>

using crv::sql::SqlQuote;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

namespace {

const QString kImageCode = QStringLiteral("VWYN140A");
const QString kTable = QStringLiteral("vcSysImages");
const QString kImageReadError = QStringLiteral("SQL Error on Table: vcSysImages :-");
/// A stored picture this short is not shown.
const int kShownAbove = 10;

} // namespace

// ---- TfrmVWYN140 -------------------------------------------------------------------------------

TListSpec TfrmVWYN140::MakeSpec()
{
    TListSpec s;
    s.code = QStringLiteral("VWYN140");
    s.title = QStringLiteral("System Images");
    s.table = kTable;
    // Every suite's images. The pictures themselves stay in the table: the list needs only
    // whether one is loaded.
    s.selectSql = QStringLiteral("SELECT RecID, Suite, CO, Branch, ImageCode, ImageName, "
                                 " CASE  WHEN DATALENGTH(ImageData) > 100 THEN 'Y' "
                                 " ELSE 'N'  END AS Loaded  FROM vcSysImages WITH (NOLOCK) ");
    s.suiteWhere.clear();
    s.orderBy = QStringLiteral(" ORDER BY ImageCode, CO ");
    s.heightLess = 0;
    s.size = QSize(800, 460);
    s.gridKeyHandler = false;
    s.exitHidesFindPanel = false;
    s.activationFlags = QStringLiteral("NNNNNNNNNN");
    s.maintCentred = true;
    s.gridErrorNo = QStringLiteral("999999");
    s.gridErrorText = kImageReadError;

    GridColumn hidden;
    hidden.visible = false;
    GridColumn check;
    check.kind = GridColumn::Kind::Check;
    check.centred = true;
    auto col = [](GridColumn c, const char *field, const char *caption, int width) {
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromLatin1(caption);
        c.width = width;
        return c;
    };
    s.columns = {
        col(hidden, "RecID", "", 0),
        col(hidden, "Suite", "", 0),
        col({}, "CO", "Company", 90),
        col({}, "Branch", "Branch", 90),
        col({}, "ImageCode", "Image Code", 120),
        col({}, "ImageName", "Image Name", 260),
        col(check, "Loaded", "Loaded", 70),
    };
    return s;
}

TfrmVWYN140::TfrmVWYN140(QWidget *parent)
    : TListScreen(MakeSpec(), parent)
{
    SetHandlesToolbarCommands(false);
}

TMaintScreen *TfrmVWYN140::CreateMaintenance()
{
    return new TfrmVWYN140A;
}

void TfrmVWYN140::FormShow()
{
    // The combo starts on its first suite, whatever suite the main window shows.
    slc_LoadCombo(QStringLiteral("vcSysSuite"), cmbSuite, QStringLiteral("N"));
    cmbSuite->selectIndex(cmbSuite->count() > 0 ? 0 : -1);
    sSuite = ComboCode(cmbSuite);
    BuildGrid();
}

void TfrmVWYN140::cmbSuiteChange()
{
    sSuite = ComboCode(cmbSuite);
}

QString TfrmVWYN140::MaintenanceSuite() const
{
    return ComboCode(cmbSuite);
}

// ---- TfrmVWYN140A ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN140A::MakeSpec()
{
    TMaintSpec s;
    s.code = kImageCode;
    s.title = QStringLiteral("System Images");
    s.caption = QStringLiteral("Maintain System Images");
    s.table = kTable;
    s.keyField = QStringLiteral("edImageCode");
    s.changeFocus = QStringLiteral("edImageName");
    s.keyColoured = true;
    s.readErrorNo = QStringLiteral("999999");
    s.readErrorText = kImageReadError;
    // name, label, kind, length, initial value, column [, suffix, read-only]
    s.fields = {
        {"edImageCode", "Image Code", Kind::Upper, 10, "", "ImageCode"},
        {"edImageName", "Image Name", Kind::Text, 50, "", "ImageName"},
        {"edCO", "Company", Kind::Upper, 5, "", "CO"},
        {"edBranch", "Branch", Kind::Upper, 5, "", "Branch"},
        {"edSuite", "Sofware Suite", Kind::Upper, 3, "", "Suite", {}, true},
    };
    // The picture column gets an empty value; the picture follows by RecID.
    s.updateColumns = {"CO", "Branch", "ImageName"};
    s.computedColumns = {"ImageData"};
    return s;
}

TfrmVWYN140A::TfrmVWYN140A(QWidget *parent)
    : TMaintScreen(MakeSpec(), parent)
{
    // The picture fills the window below the edits, unscaled from its top left corner.
    Image1 = new crv::ui::ImageView(pnlMain);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMinimumSize(520, 280);
    const int row = int(Spec().fields.size());
    FieldLayout()->addWidget(Image1, row, 0, 1, 3);
    FieldLayout()->setRowStretch(row, 1);

    // An edit with the focus keeps Del for itself; elsewhere Del clears the picture.
    const QString functions = QStringLiteral("dxFunctions");
    AddCommandGroup(functions, QStringLiteral("Functions"),
                    {"dxUploadImage", "Upload Image", "acUploadImage", Qt::Key_Insert,
                     [this] { dxUploadImageClick(); }});
    AddCommandGroup(functions, QStringLiteral("Functions"),
                    {"dxClearImage", "Clear Image", "acClearImage", Qt::Key_Delete,
                     [this] { dxClearImageClick(); }});

    AddRequired(QStringLiteral("edImageCode"), QStringLiteral("Enter the Image Code"));
    AddRequired(QStringLiteral("edImageName"), QStringLiteral("Enter the Image Name"));
    AddRequired(QStringLiteral("edCO"), QStringLiteral("Enter the Company Code"));
    // No duplicate test: two suites may hold the same company, branch and image code.
}

void TfrmVWYN140A::FormShow()
{
    TMaintScreen::FormShow();
    if (xFunction == 3) {
        dxNavBar1->setItemEnabled(QStringLiteral("dxUploadImage"), false);
        dxNavBar1->setItemEnabled(QStringLiteral("dxClearImage"), false);
    }
}

QString TfrmVWYN140A::ColumnLiteral(const QString &column) const
{
    // The row starts with an empty picture, written as a binary constant: a text literal
    // depends on the server converting text into image, which SQL Server does for varchar
    // only and never for nvarchar. The picture itself follows by RecID, bound as binary.
    if (column == QLatin1String("ImageData"))
        return QStringLiteral("0x");
    return TMaintScreen::ColumnLiteral(column);
}

void TfrmVWYN140A::RowRead(const crv::sql::Query &row)
{
    // The suite shown stays the list's; the row keeps its own.
    SetText(QStringLiteral("edSuite"), xSuite);
    const QByteArray picture = row.field(QStringLiteral("ImageData")).toByteArray();
    if (picture.size() > kShownAbove)
        Image1->setPicture(picture);
}

void TfrmVWYN140A::BeforeValidate()
{
    ResetStatusPanel(StatusBar1, 1);
}

void TfrmVWYN140A::dxUploadImageClick()
{
    if (xFunction == 3)
        return;
    QFileDialog dialog(this, QStringLiteral("Upload Image"), gImagePath,
                       QStringLiteral("All Files (*)"));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("JPG"));
    if (crv::ui::Modal::exec(&dialog) != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    const QString path = files.isEmpty() ? QString() : files.first();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowStatus(QStringLiteral("Error"),
                   QStringLiteral("Cannot read ") + QFileInfo(path).fileName());
        return;
    }
    // The file's own bytes are stored, never re-encoded; a file no decoder reads is refused.
    const QByteArray bytes = file.readAll();
    QString why;
    if (crv::ui::decodePicture(bytes, nullptr, &why).isNull()) {
        ShowStatus(QStringLiteral("Error"),
                   QStringLiteral("Not a picture that can be shown: ")
                       + QFileInfo(path).fileName());
        return;
    }
    ResetStatusPanel(StatusBar1, 1);
    Image1->setPicture(bytes);
    m_pictureCleared = false;
    m_pictureChanged = true;
}

void TfrmVWYN140A::dxClearImageClick()
{
    if (xFunction == 3)
        return;
    Image1->clear();
    m_pictureCleared = true;
    m_pictureChanged = true;
}

bool TfrmVWYN140A::SaveImageBlob()
{
    return WriteRowBlob(cData.CorvaneCommon, kTable, QStringLiteral("ImageData"), xRecID,
                        Image1->pictureBytes(), kImageCode, QStringLiteral("SaveImageBlob"));
}

void TfrmVWYN140A::continueAsChange()
{
    xFunction = 2;
    if (QWidget *code = Field(QStringLiteral("edImageCode"))) {
        SetFieldLocked(code, true);
        if (auto *edit = qobject_cast<crv::ui::LabeledEdit *>(code))
            edit->setColor(crv::ui::colorFromWindows(crv::ui::LabeledEdit::ReadOnlyColor));
    }
    ShowStatus(QStringLiteral("Error"),
               QStringLiteral("Image row saved without its picture: press [F10] to save again"));
    FocusField(QStringLiteral("edImageName"));
}

bool TfrmVWYN140A::InsertRecord()
{
    {
        TSqlBatchScope scope(TSqlTarget::Common);
        AddSQL(InsertStatement());
        // A failed insert writes no picture anywhere.
        if (!cData.cmn_ExecSQL())
            return false;
    }
    if (!Image1->hasPicture())
        return true;
    // The picture goes to the row just added, found by its own RecID.
    xRecID = slc_GetLastRecID(cData.CorvaneCommon);
    if (xRecID <= 0) {
        ShowSystemError(QStringLiteral("999999"),
                        kImageReadError + QChar(13)
                            + QStringLiteral("The new row could not be found for its picture"),
                        kImageCode, QStringLiteral("SaveImageBlob"));
        return true;
    }
    if (!SaveImageBlob()) {
        continueAsChange();
        // The next save changes the row just added, as it now stands.
        RereadRow();
        return false;
    }
    return true;
}

bool TfrmVWYN140A::UpdateRecord()
{
    // The update holds only while the row, its picture included, is as read.
    if (!TMaintScreen::UpdateRecord())
        return false;
    // A picture left as read stays as the row holds it. A cleared picture is written as an
    // empty one, so the row lists as not loaded.
    if (!m_pictureChanged || (!Image1->hasPicture() && !m_pictureCleared))
        return true;
    if (!SaveImageBlob()) {
        // The row holds the entries now: the next save starts from it.
        RereadRow();
        ShowStatus(QStringLiteral("Error"),
                   QStringLiteral("Image row saved without its picture: press [F10] to save "
                                  "again"));
        return false;
    }
    return true;
}
