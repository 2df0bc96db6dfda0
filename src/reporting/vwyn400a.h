#pragma once

#include "platform/sql/Connection.h"
#include "screens/pattern/MaintScreen.h"

#include <QString>

/// "Auto Reports Master Maintenance": adds, renames or deletes one definition. Its database
/// is the list's choice, given when it is created.
class TfrmVWYN400A : public TMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN400A(bool localDB = true, QWidget *parent = nullptr);

    bool xLocalDB = true;   ///< true: the common database; false: the cloud control database
    QString xReport;        ///< the focused row's report name (change and delete)
    QString xDescription;   ///< its description

    /// Asks "Save Data?"; Yes adds, renames or deletes (no checks).
    void dxSaveClick() override;
    /// Reads the row's report, description and time stamp; false on an SQL error ("900018").
    bool ExtractData() override;
    /// Leaving the report edit: "?" opens the browse, any other text looks its description up.
    void edReportExit();
    /// The report browse: the edits take what it returns (empty when left with Exit).
    void OpenBrowse();

protected:
    void FormShow() override;
    bool ValidateData() override;
    bool InsertRecord() override;
    bool UpdateRecord() override;
    bool DeleteRecord() override;
    QString InsertStatement() const override;
    QString UpdateStatement() const override;
    QString DeleteStatement() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ValidateReport(const QString &report);
    /// Opens the look-up query of vcSysReports on sql; a failure is shown (900018) and false.
    bool OpenReportLookUp(const QString &sql);
    /// Whether the typed report is one of the row's suite's system reports, the only ones the
    /// list shows a definition beside; says so and focuses the report when not.
    bool ReportListed();
    bool Reported(bool ok);

    crv::sql::Query Query2;
    bool m_inExit = false;
};
