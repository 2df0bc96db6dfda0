#include "screens/masters/vwyn155.h"

#include "core/Globals.h"

#include <QGridLayout>
#include <QLabel>

using crv::sql::SqlQuote;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

namespace {

const QString kTimersCaption = QStringLiteral("Program Termination Timers");

} // namespace

TListSpec TfrmVWYN155::MakeSpec()
{
    QList<GridColumn> columns = PlainGridColumns({{"PgmName", "Program Name"},
                                                  {"Description", "Program Description"},
                                                  {"LockTime", "Timer (Mins)"}});
    columns[1].centred = true;
    columns[2].width = 300;
    columns[3].centred = true;
    columns[3].displayFormat = QStringLiteral("#,##0");
    TListSpec s = PlainListSpec(QStringLiteral("VWYN155"), kTimersCaption,
                                QStringLiteral("vcLockAppTimers"),
                                QStringLiteral(" ORDER BY [PgmName] "), columns);
    s.selectSql = QStringLiteral("SELECT * FROM vcLockAppTimers WITH (NOLOCK) ");
    s.suiteWhere = QStringLiteral(" WHERE [Suite] = ");
    s.activationFlags = QStringLiteral("NNN");
    s.relocation = TRelocate::Globals;
    return s;
}

TfrmVWYN155::TfrmVWYN155(QWidget *parent)
    : TPlainListScreen(MakeSpec(), kTimersCaption, parent)
{
}

void TfrmVWYN155::OpenMaintenance(int mode)
{
    if (mode != 1 && cxGrid1->focusedRow() < 0)
        return;     // an empty list opens nothing to change
    // A changed or deleted row is looked for again, whether saved or not; an add is not.
    gRecID = mode == 1 ? 0 : cxGrid1->focusedValue(QStringLiteral("RecID")).toInt();
    gRelocateRow = mode != 1;
    TPlainListScreen::OpenMaintenance(mode);
}

TMaintScreen *TfrmVWYN155::CreateMaintenance()
{
    return new TfrmVWYN155A;
}

TMaintSpec TfrmVWYN155A::MakeSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN155A"), kTimersCaption,
                                  QStringLiteral("vcLockAppTimers"));
    s.table = QStringLiteral("[vcLockAppTimers]");
    s.keyField = QStringLiteral("edPgmName");
    s.changeFocus = QStringLiteral("edDescription");
    s.fields = {
        TFieldDef{"edPgmName", "Program Name", Kind::Text, 20, "", "PgmName"}.Align(
            Qt::AlignCenter),
        {"edDescription", "Description", Kind::Text, 50, "", "Description"},
        TFieldDef{"edLockTime", "Termination Time", Kind::Digits, 10, "0", "LockTime",
                  "  Minutes"}
            .Align(Qt::AlignRight),
    };
    s.suiteColumn = QStringLiteral("Suite");
    s.enterSaves = QStringLiteral("edLockTime");
    s.validateOnDelete = false;
    return s;
}

TfrmVWYN155A::TfrmVWYN155A(QWidget *parent)
    : TPlainMaintScreen(MakeSpec(), kTimersCaption, {}, parent)
{
    auto *note = new QLabel(QStringLiteral("The idle time after which the program will Shut Down"),
                            pnlMain);
    note->setObjectName(QStringLiteral("lblLockTimeNote"));
    FieldLayout()->addWidget(note, FieldLayout()->rowCount(), 1, 1, 2);
    AddRequired(QStringLiteral("edPgmName"), QStringLiteral("Program Name must be Entered"));
    AddRequired(QStringLiteral("edDescription"),
                QStringLiteral("Program Description must be Entered"));
    AddDuplicateCheck(
        QStringLiteral("edPgmName"),
        [this] {
            return QStringLiteral("SELECT [RecID] FROM [vcLockAppTimers] WITH (NOLOCK) ")
                   + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(xSuite)
                   + QStringLiteral(" AND [PgmName] = ")
                   + SqlQuote(Text(QStringLiteral("edPgmName")));
        },
        QStringLiteral("vcLockAppTimers"), [] { return QStringLiteral("Duplicate Code Entered"); });
}
