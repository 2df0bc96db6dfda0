#pragma once

#include "core/CloudControl.h"
#include "platform/sql/Connection.h"
#include "screens/masters/PlainScreens.h"

#include <QDialog>

class QCheckBox;
class TCustomerEntry;
class QLabel;
class QTableWidget;

namespace crv::ui {
class DataGrid;
class ImageView;
class DateEdit;
class LabeledEdit;
class NavBar;
class OfficeStatusBar;
} // namespace crv::ui

/// "Release Notes": the release headers of the current suite on the cloud control database
/// (vcSysUpgradeHdr), with their documents and the release-notes report. The suite is the one
/// current when the list opens: a later change of the main window's suite does not reach the
/// list or the windows it opens, which work on the release row's own suite.
class TfrmVWYN290 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN290(QWidget *parent = nullptr);

    /// The suite whose releases the list shows.
    QString Suite() const { return sSuite; }
    QString GridSql() const override;

    /// Add and Update open the header form; Delete asks and removes the release and its lines.
    void OpenMaintenance(int mode) override;
    /// "View PDF": the focused release's document in the PDF view.
    void dxViewPDFClick();
    /// "Print Release Notes": the release-notes report form.
    void dxPrintClick();
    void HandleToolbarCommand(int code) override;

protected:
    TMaintScreen *CreateMaintenance() override { return nullptr; }
    void FormShow() override;
    void FormClose() override;
    QString MaintenanceSuite() const override { return sSuite; }

private:
    QLabel *lblConnection = nullptr;
    TCloudServer sCloud;
    QString sSuite;
};

/// "Release Note Details": one release header and the grid of its task lines. A new release
/// is numbered and written as the form opens; the header is written back on every close.
class TfrmVWYN290A : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmVWYN290A(QWidget *parent = nullptr);

    int xFunction = 1;  ///< 1 new release, 2 existing release
    int xRecID = 0;     ///< RecID of the header (set for a new one once it is written)
    /// Suite of a new release; an existing release's own suite replaces it when it is read.
    /// Empty: the current suite when the form opens.
    QString xSuite;

    int ReleaseID() const { return sReleaseID; }
    crv::ui::DataGrid *Grid() const { return cxGrid1; }
    QString StatusText() const;

    /// Line commands: 1 add, 2 change, 3 delete (nothing on an empty grid but for add).
    void OpenLine(int mode);
    void dxUploadPDFClick();
    void dxViewPDFClick();
    /// Ctrl+X: deletes the whole release after the prompt, says what was deleted and closes;
    /// stays open when the delete failed.
    void dxDeleteAllClick();
    void dxExitClick();
    bool BuildGrid();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void reject() override;

private:
    void FormShow();
    void NewRelease();
    bool ExtractData();
    void SaveHeader();

    crv::ui::LabeledEdit *edReleaseID = nullptr;
    crv::ui::LabeledEdit *edVersion = nullptr;
    crv::ui::DateEdit *edReleaseDate = nullptr;
    QCheckBox *chkDownload = nullptr;
    crv::ui::DataGrid *cxGrid1 = nullptr;
    crv::ui::NavBar *dxNavBar1 = nullptr;
    crv::ui::OfficeStatusBar *StatusBar1 = nullptr;
    QAction *acViewPDF = nullptr;
    crv::sql::Query qryHeader;
    bool sPDFLoaded = false;
    bool m_shown = false;
    bool m_saved = false;
    int sReleaseID = 0;
};

/// "Release Note Details": adds, changes or deletes one task line of a release (vcSysUpgradeDet)
/// with its customer and picture.
class TfrmVWYN290B : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN290B(QWidget *parent = nullptr);

    int xReleaseID = 0; ///< the release number of the header

    crv::ui::ImageView *Image() const { return Image1; }
    bool ValidateData() override;
    /// Esc: "ABORT Changes ?"; Yes closes without saving.
    void dxExitClick() override;
    /// F5: a picture file becomes the line's image (written at once for a saved line, after
    /// the insert for a new one).
    void dxUploadImageClick();
    /// F7: removes the line's image after the prompt.
    void dxClearImageClick();
    /// F9: the image at full size.
    void dxViewImageClick();

protected:
    void FormShow() override;
    bool ExtractData() override;
    bool InsertRecord() override;
    QString ColumnLiteral(const QString &column) const override;

private:
    crv::ui::ImageView *Image1 = nullptr;
    TCustomerEntry *m_customer = nullptr;
    QList<QAction *> m_functions;
    int m_rowRecId = 0;  ///< RecID of the row read on opening
};

/// "View Image": the picture of one task line at full size.
class TfrmVWYN290C : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmVWYN290C(QWidget *parent = nullptr);

    int xRecID = 0;         ///< the line; 0 shows xPicture
    QByteArray xPicture;    ///< the picture of a line not yet saved

    crv::ui::ImageView *Image() const { return Image1; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    crv::ui::ImageView *Image1 = nullptr;
    bool m_shown = false;
};

/// "Release Notes Report": the ticked releases of the current suite (optionally one
/// customer's lines) copied into a temporary table on the cloud connection and printed by one
/// of three reports over it.
class TfrmVWYN290D : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmVWYN290D(QWidget *parent = nullptr);

    /// Suite whose releases are offered and printed; empty: the current suite when the form
    /// opens.
    QString xSuite;

    QTableWidget *Releases() const { return grdReleases; }
    /// Ticks or unticks a release row (from 0).
    void SetTicked(int row, bool on);
    QString StatusText() const;

    /// Runs a report: "C" grouped by customer, "S" the summary, "R" one customer's releases.
    void RunReport(const QString &repType);

    // What the last run collected (for the callers of the viewer and tests).
    QString sRepType;
    QString sSelectedRel;
    QString sSelectedVer;
    QString sTempTable;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool BuildGrid();
    bool CopyLines();

    QTableWidget *grdReleases = nullptr;
    crv::ui::LabeledEdit *edCustID = nullptr;
    crv::ui::LabeledEdit *edCustName = nullptr;
    TCustomerEntry *m_customer = nullptr;
    crv::ui::OfficeStatusBar *StatusBar1 = nullptr;
    bool m_shown = false;
};
