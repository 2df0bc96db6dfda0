#pragma once

#include "core/Globals.h"
#include "platform/report/ReportLayout.h"
#include "platform/sql/Connection.h"
#include "reporting/ReportDialog.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QAction;
class QIcon;
class QCheckBox;
class QTabWidget;
class QToolButton;

namespace crv::report {
class ReportPreview;
}
namespace crv::ui {
class DataGrid;
class LabeledEdit;
} // namespace crv::ui

// ---- entry points ------------------------------------------------------------------------------
//
// A caller runs a report of vcSysReports in three steps:
//
//     ResetReportParams();
//     gRepOutputType = QStringLiteral("V");        // and any other gRep* it needs
//     gRepWhere[1] = QStringLiteral(" WHERE [Suite] = ") + SqlQuote(gCurrentSuite);
//     ShowReport(QStringLiteral("WYN"), QStringLiteral("WYN290A"));
//
// A caller that prepares a dataset itself opens nothing: it sets the SQL (and, when not the
// company database, the connection) of gData.cdsNN and gRepUseCDS[n] = true; the viewer then
// runs no statement of the definition at all.

/// Sets the report parameters to their defaults: gRepDocNo, gRepAccount, gRepMailMsgText empty,
/// gRepOutputType and gRepGridOutput "N", gRepUseCDS all false, gRepWhere and gRepOrderBy
/// empty; empties gReportCriteria.
void ResetReportParams();

/// Runs the report repName (vcSysReports.RepName) for the module modCode with the gRep*
/// parameters: creates the report viewer, shows it modally (maximised) and frees it when the
/// user closes it. A gRepGridOutput blank after trimming becomes "N". Failures are shown to the
/// user; nothing is thrown.
void ShowReport(const QString &modCode, const QString &repName);

/// "Corvane Setup : Report Viewer": reads a report definition of vcSysReports, fills up to five
/// datasets, and previews, prints or writes the report; shows its data in five grids; mails
/// it. Created by ShowReport.
class TfrmVWYN950 : public TReportDialog
{
    Q_OBJECT
public:
    explicit TfrmVWYN950(QWidget *parent = nullptr);
    ~TfrmVWYN950() override;

    // Set by ShowReport from its arguments and the gRep* parameters (slots numbered 1 to 5).
    QString xModCode;
    QString xRepName;
    QString xDocNo;
    QString xAccount;
    QString xOutPutType;
    QString xGridOutPut;
    QString xMailMsgText;
    TSlots<bool, 5> xUseCDS;
    TSlots<QString, 5> xWhere;
    TSlots<QString, 5> xOrderBy;

    /// Makes dataset n (1..5) come from a query prepared by the caller (its SQL and connection
    /// are the caller's) instead of the viewer's own rQuery0n.
    void BindDataSource(int n, crv::sql::Query *query);

    // From the definition, and the statements run.
    QString sTemplate;
    QByteArray sReportTemplate;   ///< the stored template object (ReportTemplate)
    TSlots<QString, 5> sSQL;
    TSlots<QString, 5> sOrderBy;
    TSlots<QString, 5> sGroupBy;
    TSlots<QString, 5> sRunSQL;
    QString sPDFLocation;         ///< the last PDF written by the PDF command

    /// Reads the definition of xRepName; false with gErrorMessage set for a missing row or a
    /// blank template, or after "VWYN950-03" was shown for a database error.
    bool Read_Common_Report();
    /// Opens the datasets (the caller's queries, else the definition's statements rewritten as
    /// RewriteTempTables says, with the caller's where text, GROUP BY and ORDER BY); false after
    /// the failure was shown.
    bool BuildSQL();
    /// The statement run for a stored one: temporary-table names written with one "#" get "##"
    /// (names written with "##" stay); literals, quoted names and comments are left alone.
    static QString RewriteTempTables(const QString &statement);

    /// The datasets as the report sees them, "SQL01" to "SQL05" (empty when not opened).
    QList<crv::report::DataTable> DataTables() const;
    /// The laid-out report (empty before the output was produced).
    const crv::report::ReportDocument &Document() const { return m_document; }
    /// File name of a PDF written now by the PDF command (or by output type "P").
    QString PdfFileName() const;

    // Commands (buttons, keys).
    void btnPrintClick();
    void btnPageWidthClick();
    void btnWholePageClick();
    void btnFullViewClick();
    void btnFirstClick();
    void btnPreviousClick();
    void btnNextClick();
    void btnLastClick();
    void btnPDFClick();
    void btnLocationClick();
    void btnDataGridClick();
    void btnEMailClick();
    void btnGridCustomClick();
    void btnGridGroupBoxClick();
    void btnGridColSortClick();
    void btnGridExcelClick();
    /// Down / Up arrows: turn the page below 55 % zoom, else scroll.
    void ArrowDown();
    void ArrowUp();
    /// Left / Right arrows: zoom out / in by 2 %, within 50 % and 300 %.
    void ArrowLeft();
    void ArrowRight();

    /// Stores the layout of grid n (1..5) in SysSaveGrids; throws on failure (the callers
    /// show it).
    void sgrd_SaveGrids(int n);
    /// Deletes the stored layout of grid n through the company executor.
    void sgrd_DeleteGrids(int n);
    /// Screen id of grid n: "VWYN950A" to "VWYN950E".
    static QString GridScreenID(int n);

    /// True when the preview page's tab is shown (the page tabs are visible).
    bool PreviewTabShown() const;
    /// True when the data grid page is the active page.
    bool DataGridShowing() const;
    /// Dataset tab shown on the data grid page (1..5).
    int ActiveDataset() const;
    void SetActiveDataset(int n);
    crv::ui::DataGrid *Grid(int n) const;
    /// Closes the viewer's queries, then the viewer.
    void done(int result) override;

    crv::sql::Query qryCommonReport;
    crv::sql::Query rQuery01;
    crv::sql::Query rQuery02;
    crv::sql::Query rQuery03;
    crv::sql::Query rQuery04;
    crv::sql::Query rQuery05;
    TSlots<crv::sql::Query *, 5> ds; ///< data sources of the datasets

    QToolButton *btnPrint = nullptr;
    QToolButton *btnPageWidth = nullptr;
    QToolButton *btnWholePage = nullptr;
    QToolButton *btnFullView = nullptr;
    QToolButton *btnFirst = nullptr;
    QToolButton *btnPrevious = nullptr;
    QToolButton *btnNext = nullptr;
    QToolButton *btnLast = nullptr;
    QToolButton *btnClose = nullptr;
    QToolButton *btnPDF = nullptr;
    QToolButton *btnLocation = nullptr;
    QToolButton *btnDataGrid = nullptr;
    QToolButton *btnEMail = nullptr;
    QCheckBox *chkHTML = nullptr;
    crv::ui::LabeledEdit *edPageNo = nullptr;
    crv::ui::LabeledEdit *edPageSize = nullptr;
    QTabWidget *pgcViewer = nullptr;   ///< "Report Preview" and "Data Grid" pages
    QWidget *tsPreview = nullptr;
    QWidget *tsDataGrid = nullptr;
    crv::report::ReportPreview *ppViewer = nullptr;
    QTabWidget *pgcDatasets = nullptr; ///< "Dataset 01" to "Dataset 05"
    QToolButton *btnGridCustom1 = nullptr;
    QToolButton *btnGridGroupBox1 = nullptr;
    QToolButton *btnGridColSort1 = nullptr;
    QToolButton *btnGridExcel1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool FormShow();
    bool LoadTemplate(crv::report::ReportTemplate *report);
    void ProduceOutput();
    bool PrintTo(const QString &what, const std::function<bool(QString *)> &print);
    void LoadGrids();
    void RestoreGridLayout(int n);
    void ShowPageNo();
    void ShowZoom();
    void UpdatePreviewKeys();
    void CloseQueries();
    /// Opens a file the viewer wrote with the desktop's program for it; where none opens it,
    /// says where the file is and that it could not be opened (what: "The PDF" ...).
    void OpenWrittenFile(const QString &file, const QString &what);
    QToolButton *addButton(const QString &name, const QString &hint, const QIcon &icon,
                           void (TfrmVWYN950::*handler)());

    crv::report::ReportDocument m_document;
    TSlots<crv::ui::DataGrid *, 5> m_grids;
    QList<QAction *> m_previewKeys;
    bool m_shown = false;
};
