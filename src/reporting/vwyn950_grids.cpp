// The report viewer's data grid page: the five dataset grids, their tool buttons and their
// layouts saved per company, user and grid in SysSaveGrids.
#include "reporting/vwyn950.h"

#include "reporting/vwyn950_p.h"

#include "core/CommonRoutines.h"
#include "core/FileNames.h"
#include "core/Globals.h"
#include "core/StatusMessages.h"
#include "core/cmn005.h"
#include "data/DataModules.h"
#include "data/SqlBatch.h"
#include "platform/sql/TsqlTranslator.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/OfficeStatusBar.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
using crv::sql::SqlQuote;
using vwyn950::Code;
using vwyn950::EViewerError;
using vwyn950::guarded;

bool TfrmVWYN950::PreviewTabShown() const
{
    return !pgcViewer->tabBar()->isHidden() && pgcViewer->isTabVisible(0);
}

bool TfrmVWYN950::DataGridShowing() const
{
    return pgcViewer->currentWidget() == tsDataGrid;
}

int TfrmVWYN950::ActiveDataset() const
{
    return pgcDatasets->currentIndex() + 1;
}

void TfrmVWYN950::SetActiveDataset(int n)
{
    pgcDatasets->setCurrentIndex(n - 1);
}

void TfrmVWYN950::UpdatePreviewKeys()
{
    const bool preview = pgcViewer->currentWidget() == tsPreview;
    for (QAction *a : std::as_const(m_previewKeys))
        a->setEnabled(preview);
}

void TfrmVWYN950::btnDataGridClick()
{
    if (PreviewTabShown()) {
        pgcViewer->tabBar()->hide();
        pgcViewer->setCurrentWidget(tsPreview);
        pgcDatasets->setCurrentIndex(0);
        UpdatePreviewKeys();
        return;
    }
    pgcViewer->tabBar()->show();
    pgcViewer->setTabVisible(1, true);
    pgcViewer->setTabVisible(0, xGridOutPut.trimmed().toUpper() != QLatin1String("Y"));
    pgcViewer->setCurrentWidget(tsDataGrid);
    pgcDatasets->setCurrentIndex(0);
    UpdatePreviewKeys();
    LoadGrids();
}

void TfrmVWYN950::LoadGrids()
{
    SetScreenCursor(QStringLiteral("SQL"));
    SetStatusMessage(QStringLiteral("Info"), QStringLiteral("Loading Grid....."), StatusBar1, 1);
    struct Reset
    {
        TfrmVWYN950 *w;
        ~Reset()
        {
            ResetStatusPanel(w->StatusBar1, 1);
            SetScreenCursor(QStringLiteral("RESET"));
        }
    } reset{this};
    for (int n = 1; n <= 5; ++n) {
        crv::ui::DataGrid *grid = m_grids[n];
        grid->clearColumns();
        if (ds[n] && ds[n]->isActive())
            grid->setRows(ds[n]->columns(), ds[n]->rows());
        else
            grid->setRows({}, {});
        // Generated columns as wide as their texts (judged on the first rows only, so that a
        // large dataset does not hold the window); a stored layout brings its own widths.
        QHeaderView *header = grid->view()->horizontalHeader();
        header->setResizeContentsPrecision(200);
        grid->view()->resizeColumnsToContents();
        for (int c = 0; c < header->count(); ++c)
            header->resizeSection(c, qBound(70, header->sectionSize(c) + 16, 400));
    }
    // One report of a failing company database, not one per grid.
    guarded(Code, QStringLiteral("sgrd_RestoreGrids"), [this] {
        for (int n = 1; n <= 5; ++n)
            RestoreGridLayout(n);
    });
}

void TfrmVWYN950::RestoreGridLayout(int n)
{
    // Without a company database there is no stored layout.
    if (!gData.Corvane.isOpen())
        return;
    crv::sql::Query query(&gData.Corvane);
    query.setSql(QStringLiteral("SELECT [GridSettings] FROM SysSaveGrids WITH (NOLOCK)")
                 + QStringLiteral(" WHERE [CO] = ") + SqlQuote(gCompanyCode)
                 + QStringLiteral(" AND [UserCode] = ") + SqlQuote(gUserCode)
                 + QStringLiteral(" AND [ScreenID] = ") + SqlQuote(GridScreenID(n)));
    if (!query.open()) {
        throw EViewerError(QStringLiteral("999999"),
                           Code + QStringLiteral(".sgrd_RestoreGrids - Failed to restore grid "
                                                 "layout for \"")
                               + GridScreenID(n) + QStringLiteral("\". Reason: ")
                               + query.lastError());
    }
    if (query.isEmpty())
        return;
    query.first();
    gWorkMemo = query.fieldStr(QStringLiteral("GridSettings"))
                    .split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A text in another format holds no "Grid" section: the generated columns stay.
    m_grids[n]->restoreLayout(gWorkMemo.join(QStringLiteral("\r\n")));
    gWorkMemo.clear();
}

void TfrmVWYN950::sgrd_SaveGrids(int n)
{
    gWorkMemo.clear();
    const QString layout = m_grids[n]->saveLayout();
    const QString failure = Code + QStringLiteral(".sgrd_SaveGrids - Failed to save grid layout "
                                                  "for \"")
                            + GridScreenID(n) + QStringLiteral("\". Reason: ");
    if (!gData.Corvane.isOpen())
        throw EViewerError(QStringLiteral("999999"),
                           failure + QStringLiteral("no company database is connected"));
    const QString sql = QStringLiteral("MERGE INTO SYSSaveGrids AS [Target]")
                        + QStringLiteral("  USING (VALUES (:CO, :UserCode, :ScreenID))")
                        + QStringLiteral("     AS [Source] ([CO], [UserCode], [ScreenID])")
                        + QStringLiteral("     ON Target.CO = Source.CO")
                        + QStringLiteral("    AND Target.UserCode = Source.UserCode")
                        + QStringLiteral("    AND Target.ScreenID = Source.ScreenID")
                        + QStringLiteral("   WHEN MATCHED THEN")
                        + QStringLiteral(" UPDATE SET [GridSettings] = :GridSettings")
                        + QStringLiteral("   WHEN NOT MATCHED THEN")
                        + QStringLiteral(" INSERT ([CO], [UserCode], [ScreenID], [GridSettings])")
                        + QStringLiteral(" VALUES (:CO, :UserCode, :ScreenID, :GridSettings);");
    // Named parameters are bound in the order of their first appearance.
    if (!gData.Corvane.exec(sql, {gCompanyCode, gUserCode, GridScreenID(n), layout}))
        throw EViewerError(QStringLiteral("999999"), failure + gData.Corvane.lastError());
}

void TfrmVWYN950::sgrd_DeleteGrids(int n)
{
    AddSQL(QStringLiteral("DELETE FROM SysSaveGrids ") + QStringLiteral(" WHERE [CO] = ")
               + SqlQuote(gCompanyCode) + QStringLiteral(" AND [UserCode] = ")
               + SqlQuote(gUserCode) + QStringLiteral(" AND [ScreenID] = ")
               + SqlQuote(GridScreenID(n)),
           QStringLiteral("NEW"));
    gData.crv_ExecSQL(1);
}

void TfrmVWYN950::btnGridCustomClick()
{
    const int n = ActiveDataset();
    // Layouts are kept on the company database: without one the dialog only applies.
    const TGridCustomAnswer answer = CustomiseGridColumns(m_grids[n], gData.Corvane.isOpen());
    if (answer.xSave)
        guarded(Code, QStringLiteral("sgrd_SaveGrids"), [this, n] { sgrd_SaveGrids(n); });
    if (answer.xDelete)
        sgrd_DeleteGrids(n);
}

void TfrmVWYN950::btnGridGroupBoxClick()
{
    m_grids[ActiveDataset()]->toggleGroupByBox();
}

void TfrmVWYN950::btnGridColSortClick()
{
    m_grids[ActiveDataset()]->toggleColumnFiltering();
}

void TfrmVWYN950::btnGridExcelClick()
{
    const QString folder = WorkingFolder(QStringLiteral("Temp"));
    const QString path = folder + SafeFileNamePart(xRepName) + QLatin1Char('-') + DateTimeStamp()
                         + QStringLiteral(".xlsx");
    QString error;
    if (!m_grids[ActiveDataset()]->exportToXlsx(path, &error))
        throw EViewerError(QStringLiteral("999-99"), error);
    if (QFileInfo::exists(path))
        OpenWrittenFile(path, QStringLiteral("The spreadsheet"));
}
