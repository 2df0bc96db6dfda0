#pragma once

#include "screens/control/ServiceWidgets.h"
#include "screens/pattern/LinesGrid.h"
#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

class QLabel;
class QTimeEdit;

namespace crv::ui {
class NavBar;
} // namespace crv::ui

/// "Settings : Services Settings": the background services of the current suite (vcServices).
class TfrmVWYN090 : public TListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN090(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

protected:
    TMaintScreen *CreateMaintenance() override;
};

/// "Server Settings": adds, changes or deletes one service, with its inter-company lines
/// ("Multi-Company") and its online-store application settings ("Application Settings").
class TfrmVWYN090A : public TMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN090A(QWidget *parent = nullptr);
    ~TfrmVWYN090A() override;

    static TMaintSpec MakeSpec();

    bool ExtractData() override;

    /// Lists the service's inter-company lines on the "Multi-Company" page.
    bool BuildGrid() { return m_lines->Load(); }
    /// Page layout of the loaded service type (sSvrType).
    void ShowServiceType();
    /// Shows or hides the "Functions" group and enables or disables its actions.
    void ShowLineFunctions(bool on) { m_lines->ShowFunctions(on); }
    /// Opens the line window in mode 1 (add), 2 (change) or 3 (delete).
    void OpenServiceLine(int mode);
    void dxAddClick() { OpenServiceLine(1); }
    void dxUpdateClick() { OpenServiceLine(2); }
    void dxDeleteClick() { OpenServiceLine(3); }
    /// "System to DB." (F5): writes this service's application settings into SysAppSettings
    /// of every company database (the row of its AppID and platform, updated or added).
    void dxSyncToDBClick();

    crv::ui::DataGrid *LinesGrid() const { return m_lines->Grid(); }
    QTimeEdit *StartTimeEdit() const { return TimeField(QStringLiteral("edStartTime")); }
    QTimeEdit *EndTimeEdit() const { return TimeField(QStringLiteral("edEndTime")); }
    int MainRecID() const { return sMainRecID; }

protected:
    void FormShow() override;
    /// The service and application types, the driver and the flag the rules ask for.
    void BeforeValidate() override;
    /// The row's key, category, type and application name.
    void RowRead(const crv::sql::Query &row) override;
    /// Codes and the intervals that follow the one shown; an inter-company service's timetable
    /// and connection written empty.
    QString ColumnLiteral(const QString &column) const override;
    /// The service's inter-company lines follow a changed service and go with a deleted one,
    /// in the same transaction.
    QStringList LeadingStatements(int mode) const override;

private:
    void buildLayout();
    /// The checks of a save, in order, each naming the page its refusal shows.
    void addRules();

    TLinesGrid *m_lines = nullptr;
    crv::ui::NavBar *dxNavBar2 = nullptr;
    QLabel *lblAllBranches = nullptr;
    // An inter-company service is saved without timetable and connection of its own.
    bool m_interCompany = false;

    int sMainRecID = 0;
    QString sAppName;
    QString sSvrType;
    QString sSvrCatCode;
    QString sRemDBConnector;
    QString sAppActive;
    QString sAppType;
};

/// "Server Settings : Inter-Company": adds, changes or deletes one company and branch line of
/// an inter-company service (vcServicesIC).
class TfrmVWYN090B : public TMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN090B(QWidget *parent = nullptr);
    ~TfrmVWYN090B() override;

    static TMaintSpec MakeSpec();

    QString xSvrName;       ///< name of the owning service
    QString xSvrCatCode;    ///< category code of the owning service
    /// Shows the service category's item text ("ALL - All Services").
    void SetCategoryText(const QString &text);


    QTimeEdit *StartTimeEdit() const { return TimeField(QStringLiteral("edStartTime")); }
    QTimeEdit *EndTimeEdit() const { return TimeField(QStringLiteral("edEndTime")); }

protected:
    void FormShow() override;
    /// The message panel emptied before the rules run.
    void BeforeValidate() override;
    /// The owning service's name and category.
    QString ColumnLiteral(const QString &column) const override;
};
