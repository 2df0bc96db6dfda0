#include "screens/masters/vwyn330.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Lookups.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QTimer>

using crv::sql::SqlQuote;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

namespace {

const QString kTableError = QStringLiteral("SQL Error on Table: vcErrorMessages :-");
/// The largest number the ErrorNo column holds.
constexpr qint64 kMaxErrorNo = 2147483647;

} // namespace

// ---- TfrmVWYN330 -------------------------------------------------------------------------------

TListSpec TfrmVWYN330::MakeSpec()
{
    QList<GridColumn> columns = PlainGridColumns({{"ErrorNo", "Error No."},
                                                  {"ErrorType", "Type"},
                                                  {"ModCode", "Module"},
                                                  {"Message", "Error Message"}});
    columns[1].centred = true;
    columns[1].width = 80;
    columns[2].kind = GridColumn::Kind::Lookup;
    columns[2].lookup = {{QStringLiteral("E"), QStringLiteral("Error")},
                         {QStringLiteral("W"), QStringLiteral("Warning")},
                         {QStringLiteral("I"), QStringLiteral("Information")}};
    columns[3].centred = true;
    columns[3].width = 80;
    columns[4].width = 520;
    TListSpec s = PlainListSpec(QStringLiteral("VWYN330"),
                                QStringLiteral("CORVANE : Error Messages"),
                                QStringLiteral("vcErrorMessages"),
                                QStringLiteral(" ORDER BY [ErrorNo] "), columns);
    s.db = TScreenDb::Remote;
    s.selectSql = QStringLiteral("SELECT [RecID], [ErrorNo], [ErrorType], [ModCode], [Message],"
                                 " [Comment]  FROM vcErrorMessages WITH (NOLOCK) ");
    s.size = {1010, 560};
    s.activationFlags = QStringLiteral("NNN");
    s.busyCursor = true;
    s.relocation = TRelocate::Globals;
    s.searchFields = {QStringLiteral("ErrorNo"), QStringLiteral("ErrorType")};
    return s;
}

TfrmVWYN330::TfrmVWYN330(QWidget *parent)
    : TPlainListScreen(MakeSpec(), QStringLiteral("Corvane Error Messages"), parent)
{
}

void TfrmVWYN330::FormShow()
{
    TCloudControlOptions options;
    options.program = Spec().code;
    options.owner = this;
    if (!ConnectCloudControl(options, sCloud)) {
        // The error was shown; the list closes once its show has finished.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    TPlainListScreen::FormShow();
}

void TfrmVWYN330::FormClose()
{
    TPlainListScreen::FormClose();
    // Another cloud screen that is still open keeps the connection.
    ReleaseCloudControl(this);
}

void TfrmVWYN330::OpenMaintenance(int mode)
{
    if (mode != 1 && cxGrid1->focusedRow() < 0)
        return;
    gRecID = mode == 1 ? 0 : cxGrid1->focusedValue(QStringLiteral("RecID")).toInt();
    gRelocateRow = false;
    TPlainListScreen::OpenMaintenance(mode);
}

TMaintScreen *TfrmVWYN330::CreateMaintenance()
{
    return new TfrmVWYN330A;
}

// ---- TfrmVWYN330A ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN330A::MakeSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN330A"), QStringLiteral("Error Messages"),
                                  QStringLiteral("vcErrorMessages"));
    s.db = TScreenDb::Remote;
    s.keyField = QStringLiteral("edErrorNo");
    s.changeFocus = QStringLiteral("memMessage");
    s.fields = {
        {"edErrorNo", "Error Number", Kind::Digits, 20, "0", "ErrorNo"},
        TFieldDef{"cmbModules", "Select a Module", Kind::Combo, 0, "", "ModCode"},
        TFieldDef{"grpErrorType", " [ Error Type ]", Kind::Radio, 0, "E", "ErrorType"}.Items(
            {{"E", "Error", "rbError"},
             {"W", "Warning", "rbWarning"},
             {"I", "Information", "rbInformation"}}),
        Wide({"memMessage", "Error Message", Kind::Memo, 0, "", "Message"}, 460),
        Wide({"memComment", "Suggestions / Solution ", Kind::Memo, 0, "", "Comment"}, 460),
    };
    s.suiteColumn = QStringLiteral("Suite");
    s.computedColumns = {QStringLiteral("ImageData")};
    s.insertColumns = {"[Suite]", "[ErrorNo]", "[ErrorType]", "[ModCode]", "[Message]",
                       "[Comment]", "[ImageData]"};
    s.updateColumns = {"[ErrorType]", "[ModCode]", "[Message]", "[Comment]"};
    s.validateOnDelete = false;
    s.setsRelocation = true;
    return s;
}

TfrmVWYN330A::TfrmVWYN330A(QWidget *parent)
    : TPlainMaintScreen(MakeSpec(), QStringLiteral("Error Messages"), {}, parent)
{
    Combo(QStringLiteral("cmbModules"))->setMaxVisibleItems(20);
    // A number beyond the column is refused by the field's own bound, which runs first.
    AddRule(QStringLiteral("edErrorNo"), QStringLiteral("Enter the Error Number"), [this] {
        bool ok = false;
        const qint64 number = Text(QStringLiteral("edErrorNo")).trimmed().toLongLong(&ok);
        return !ok || number <= 0;
    });
    AddRequired(QStringLiteral("memMessage"), QStringLiteral("Enter the Error Message"));
    AddDuplicateCheck(
        QStringLiteral("edErrorNo"),
        [this] {
            return QStringLiteral("SELECT [RecID] FROM vcErrorMessages WITH (NOLOCK) ")
                   + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(xSuite)
                   + QStringLiteral(" AND [ErrorNo] = ")
                   + SqlQuote(Text(QStringLiteral("edErrorNo")));
        },
        QStringLiteral("vcErrorMessages"),
        [] { return QStringLiteral("Duplicate Error Number Entered"); }, &gData.RemoteDB);
}

void TfrmVWYN330A::FormShow()
{
    slc_LoadCombo(QStringLiteral("vcModules"), Combo(QStringLiteral("cmbModules")),
                  QStringLiteral("*BLANK*"));
    SetText(QStringLiteral("cmbModules"), QString());
    if (xFunction == 1)
        SetText(QStringLiteral("edErrorNo"), QString::number(ProposedErrorNo()));
    TPlainMaintScreen::FormShow();
}

int TfrmVWYN330A::ProposedErrorNo()
{
    crv::sql::Query query(&gData.RemoteDB);
    query.setSql(QStringLiteral("SELECT MAX(ErrorNo) AS ErrNo FROM vcErrorMessages ")
                 + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(xSuite));
    if (!query.open()) {
        ShowSystemError(QStringLiteral("999999"), kTableError + QChar(13) + query.lastError(),
                        Spec().code, QString());
        return 0;
    }
    const qint64 highest = query.field(QStringLiteral("ErrNo")).toLongLong();
    query.close();
    return highest < kMaxErrorNo ? int(highest + 1) : 0;
}

void TfrmVWYN330A::RowRead(const crv::sql::Query &row)
{
    Q_UNUSED(row)
    // A stored type no button stands for shows as an error; left so, the row keeps its type.
    const QString type = Text(QStringLiteral("grpErrorType"));
    if (type != QLatin1String("W") && type != QLatin1String("I"))
        SetText(QStringLiteral("grpErrorType"), QStringLiteral("E"));
}

QString TfrmVWYN330A::ColumnLiteral(const QString &column) const
{
    // No picture on add: an image column takes no text literal.
    if (column.compare(QLatin1String("ImageData"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("NULL");
    return TPlainMaintScreen::ColumnLiteral(column);
}
