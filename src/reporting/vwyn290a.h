#pragma once

#include "platform/sql/Connection.h"
#include "screens/pattern/StoredFields.h"

#include <QDialog>

class QAction;
class QCheckBox;

namespace crv::ui {
class DataGrid;
class DateEdit;
class LabeledEdit;
class NavBar;
class OfficeStatusBar;
} // namespace crv::ui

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
    /// Writes what was edited of the header on closing; false (nothing written, said on the
    /// status bar) when another user changed or deleted the header since it was read.
    bool SaveHeader();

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
    /// The new header was inserted but its RecID could not be read: nothing is written under
    /// a RecID or release number the form did not get.
    bool m_headerUnknown = false;
    int sReleaseID = 0;
    /// Version, release date and download flag as read: an untouched one is written back as
    /// the row holds it.
    TStoredFields m_stored;
    /// The header as read, which the save must still find.
    TReadRow m_readRow;
    /// The header was deleted while it was open here (Ctrl+X, or another user): closing
    /// writes nothing.
    bool m_headerGone = false;
};
