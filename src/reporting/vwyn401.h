#pragma once

#include "platform/sql/Connection.h"

#include <QDialog>
#include <QString>

class QKeyEvent;
class QLabel;

namespace crv::ui {
class DataGrid;
class LookupCombo;
class NavBar;
class OfficeStatusBar;
} // namespace crv::ui

/// "Browse System Reports": the reports of vcSysReports of one suite, from which the
/// auto-report maintenance screen takes a report. Shown modally; its suite combo never
/// changes the program's current suite.
class TfrmVWYN401 : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmVWYN401(QWidget *parent = nullptr);
    ~TfrmVWYN401() override;

    QString xSuite;             ///< in: the suite shown first
    bool xLocalDB = true;       ///< in: true for the common database, else the cloud one
    QString xReport;            ///< out: RepName of the chosen report, empty when none
    QString xDescription;       ///< out: its Description

    /// Reads the reports of the suite shown; false on an SQL error (shown as "900017").
    bool BuildGrid();
    /// "Select" (Enter): asks "Select Report?" and closes with the focused report on Yes.
    void dxSelectClick();
    /// "Exit" (Esc): closes with nothing chosen.
    void dxExitClick();
    /// The suite combo's change: the chosen suite's reports, the program's suite untouched.
    void cmbSuiteChange();

    crv::ui::DataGrid *Grid() const { return cxGrid1; }
    QString ShownSuite() const { return sSuite; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void FormShow();

    QString sSuite;
    crv::sql::Query qryVCSysReports;
    crv::ui::DataGrid *cxGrid1 = nullptr;
    crv::ui::LookupCombo *cmbSuite = nullptr;
    crv::ui::NavBar *dxNavBar1 = nullptr;
    crv::ui::OfficeStatusBar *StatusBar1 = nullptr;
    bool m_shown = false;
};
