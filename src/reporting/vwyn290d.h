#pragma once

#include <QDialog>
#include <QString>

class QTableWidget;
class TCustomerEntry;

namespace crv::ui {
class LabeledEdit;
class OfficeStatusBar;
} // namespace crv::ui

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
