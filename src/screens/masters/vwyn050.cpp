/*
 * Lists the vcSysAccess rows of one module in the current suite and maintains them. The
 * maintenance window proposes the next number from the module's counter in vcModules when a row is
 * added, and hands the save an extra statement that raises the counter. The two halves are joined
 * by sModRecID: GetAccessNo sets it from the module row it read, and ExtraStatements updates only
 * that row. The list can also copy a comment for the focused row to the clipboard and export the
 * whole suite.
 */
#include "screens/masters/vwyn050.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "screens/pattern/ScreenKeys.h"

#include <QApplication>
#include <QClipboard>

using crv::sql::SqlQuote;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

// ---- TfrmVWYN050 -------------------------------------------------------------------------------

TListSpec TfrmVWYN050::MakeSpec()
{
    TListSpec s;
    s.code = QStringLiteral("VWYN050");
    s.title = QStringLiteral("System Access Settings");
    s.table = QStringLiteral("vcSysAccess");
    s.selectSql = QStringLiteral("SELECT * FROM vcSysAccess WITH (NOLOCK)");
    // This fragment and filter.where below end at the equals sign; the chosen suite and module
    // value follow it.
    s.suiteWhere = QStringLiteral(" WHERE [Suite] = ");
    s.orderBy = QStringLiteral(" ORDER BY [SortKey] ");
    s.filter.label = QStringLiteral("Select Module");
    s.filter.lookupTable = QStringLiteral("vcModules");
    s.filter.where = QStringLiteral(" AND [ModCode] = ");
    // Rows are found again by SortKey, the column the grid is ordered by.
    s.relocation = TRelocate::KeyPrefix;
    s.relocatePrefixField = QStringLiteral("SortKey");
    s.gridErrorNo = QStringLiteral("900013");
    s.gridErrorText = QStringLiteral("SQL Error on Table: vcSysAccess");
    s.exportCsv.table = QStringLiteral("vcSysAccess");
    s.exportCsv.routine = QStringLiteral("dxExportClick");
    s.size = {900, 560};
    GridColumn hidden;
    hidden.visible = false;
    s.columns = {ListColumn(hidden, "RecID", "", 0),
                 ListColumn(hidden, "ModCode", "Module Code", 0),
                 ListColumn({}, "SortKey", "Display Seq.", 100),
                 ListColumn({}, "AccessNo", "Access No.", 90),
                 ListColumn({}, "AccessName", "Description", 400),
                 ListColumn({}, "DefaultOptions", "Default", 70)};
    return s;
}

TfrmVWYN050::TfrmVWYN050(QWidget *parent) : TListScreen(MakeSpec(), parent)
{
    // Window-wide, so it wins over the grid's own select-all.
    AddGuardedAction(this, Spec().code, QStringLiteral("acDevComment"),
                     QKeySequence(Qt::CTRL | Qt::Key_A), Qt::WidgetWithChildrenShortcut,
                     [this] { acDevCommentExecute(); });
}

TMaintScreen *TfrmVWYN050::CreateMaintenance()
{
    return new TfrmVWYN050A;
}

void TfrmVWYN050::acDevCommentExecute()
{
    if (cxGrid1->focusedRow() < 0)
        return;
    // For filter code GL, access number 12 and name Print the clipboard gets "{UserAccess: GL[12]
    // : Print }".
    QApplication::clipboard()->setText(
        QStringLiteral("{UserAccess: ") + FilterCode() + u'['
        + QString::number(cxGrid1->focusedValue(QStringLiteral("AccessNo")).toLongLong())
        + QStringLiteral("] : ") + cxGrid1->focusedValue(QStringLiteral("AccessName")).toString()
        + QStringLiteral(" }"));
}

QString TfrmVWYN050::ExportSql() const
{
    // Every module of the suite; an empty suite writes an empty file.
    return QStringLiteral("SELECT * FROM vcSysAccess WITH (NOLOCK) ")
           + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(gCurrentSuite)
           + QStringLiteral(" ORDER BY [ModCode], [AccessNo] ");
}

void TfrmVWYN050::AfterMaintenance(int mode, int recId)
{
    // The base step comes first, because the scroll uses the row that is focused after it.
    TListScreen::AfterMaintenance(mode, recId);
    if (recId > 0 && cxGrid1->focusedRow() >= 0)
        cxGrid1->scrollToTop(cxGrid1->focusedRow());
}

// ---- TfrmVWYN050A ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN050A::MakeSpec()
{
    TMaintSpec s;
    s.code = QStringLiteral("VWYN050A");
    s.title = QStringLiteral("System Access Maintenance");
    s.caption = QStringLiteral("Access Code Maintenance");
    s.table = QStringLiteral("vcSysAccess");
    s.readErrorNo = QStringLiteral("900014");
    s.readErrorText = QStringLiteral("SQL Error on Table: vcSysAccess");
    s.heading = QStringLiteral("lblModule");
    s.deleteCaption = false;
    s.suiteColumn = QStringLiteral("Suite");
    s.filterColumn = QStringLiteral("ModCode");
    s.readNewRecId = true;
    s.enterSaves = QStringLiteral("edDefaultValue");
    // Nine digits give at most 999999999, which fits a 32-bit int, so the number also fits the int
    // counter read in GetAccessNo.
    s.fields = {
        {"edSortKey", "Display Seq.", Kind::Upper, 10, "", "SortKey"},
        {"edAccessNo", "Access No.", Kind::Digits, 9, "0", "AccessNo"},
        {"edAccessName", "Description", Kind::Text, 100, "", "AccessName"},
        {"edDefaultValue", "Default Value", Kind::Upper, 1, "", "DefaultOptions"},
    };
    s.insertColumns = {"[Suite]", "[ModCode]", "[SortKey]", "[AccessNo]", "[AccessName]",
                       "[DefaultOptions]"};
    // Suite and ModCode are written on insert only, so a change cannot move a row to another
    // module or suite.
    s.updateColumns = {"[SortKey]", "[AccessNo]", "[AccessName]", "[DefaultOptions]"};
    return s;
}

TfrmVWYN050A::TfrmVWYN050A(QWidget *parent) : TMaintScreen(MakeSpec(), parent)
{
    AddRequired(QStringLiteral("edSortKey"), QStringLiteral("Please Enter the Display Sequence"));
    // A required check would not do, since the field starts at "0", which is not empty. Blank text
    // also converts to 0 and is refused here.
    AddRule(QStringLiteral("edAccessNo"), QStringLiteral("Please Enter the Access No."),
            [this] { return Text(QStringLiteral("edAccessNo")).toLongLong() <= 0; });
    AddRequired(QStringLiteral("edAccessName"), QStringLiteral("Please Enter the Description"));
}

void TfrmVWYN050A::FormShow()
{
    // Cleared on each show so that ExtraStatements cannot update a module row remembered from
    // earlier.
    sModRecID = 0;
    // Function 1 adds a row. The proposals go in before the base handler runs, and the user can
    // still overtype them.
    if (xFunction == 1) {
        SetText(QStringLiteral("edAccessNo"), QString::number(GetAccessNo()));
        SetText(QStringLiteral("edDefaultValue"), QStringLiteral("Y"));
    }
    TMaintScreen::FormShow();
}

// Proposes a number without reserving it: a counter of 41 gives 42, and vcModules stays as it is
// until the save. A result of 0 is stopped by the Access No. rule until the user types a number.
int TfrmVWYN050A::GetAccessNo()
{
    // A query object shared through cData, so it is closed first and on both ways out.
    crv::sql::Query &query = cData.vcLoadQuery1;
    query.close();
    query.setSql(QStringLiteral("SELECT * FROM vcModules WITH (NOLOCK) ")
                 + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(xSuite)
                 + QStringLiteral(" AND [ModCode] = ") + SqlQuote(xFilter));
    if (!query.open()) {
        ShowSystemError(QStringLiteral("900028"),
                        QStringLiteral("SQL Error on Table: vcModules :-") + QChar(13)
                            + query.lastError(),
                        Spec().code, QStringLiteral("GetAccessNo"));
        query.close();
        return 0;
    }
    int next = 0;
    // With no module row sModRecID stays 0, and ExtraStatements then adds nothing.
    if (!query.isEmpty()) {
        sModRecID = query.field(QStringLiteral("RecID")).toInt();
        next = query.field(QStringLiteral("AccessNo")).toInt() + 1;
    }
    query.close();
    return next;
}

QString TfrmVWYN050A::ColumnLiteral(const QString &column) const
{
    // An empty default value is stored as "N".
    if (column == QLatin1String("DefaultOptions")
        && Text(QStringLiteral("edDefaultValue")).trimmed().isEmpty())
        return SqlQuote(QStringLiteral("N"));
    return TMaintScreen::ColumnLiteral(column);
}

QStringList TfrmVWYN050A::ExtraStatements(int mode) const
{
    // Only a new row with a known module row moves the counter; changing an existing number does
    // not.
    if (mode != 1 || sModRecID <= 0)
        return {};
    // The counter holds the highest number given: a lower number typed leaves it alone.
    const QString number =
        SqlQuote(QString::number(Text(QStringLiteral("edAccessNo")).toLongLong()));
    // The comparison is made in the database at the time of the update. With the counter at 41,
    // saving 42 sets it to 42 and saving 50 sets it to 50, while 7 changes nothing. A counter that
    // has meanwhile risen above the number is not lowered.
    return {QStringLiteral("UPDATE vcModules SET ") + QStringLiteral(" [AccessNo] = ") + number
            + QStringLiteral(" WHERE [RecID] = ") + SqlQuote(QString::number(sModRecID))
            + QStringLiteral(" AND [AccessNo] < ") + number};
}
