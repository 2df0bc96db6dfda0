#pragma once

#include "core/CloudControl.h"
#include "screens/masters/PlainScreens.h"

class QLabel;

/// "Release Notes": the release headers of the current suite on the cloud control database
/// (vcSysUpgradeHdr), with their documents and the release-notes report. The suite is the one
/// current when the list opens: a later change of the main window's suite does not reach the
/// list or the windows it opens, which work on the release row's own suite.
class TfrmVWYN290 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN290(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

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
