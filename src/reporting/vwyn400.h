#pragma once

#include "core/CloudControl.h"
#include "screens/pattern/ListScreen.h"

/// "Auto-Reports Report Master": the auto-report definitions (vcAutoReports) of the current
/// suite whose report exists in vcSysReports. Asks on opening whether to work on the common
/// database or on the cloud control database; every window opened from it works there too.
class TfrmVWYN400 : public TListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN400(QWidget *parent = nullptr);

    static TListSpec MakeSpec();
    ~TfrmVWYN400() override;

    /// "Manage Fields" (Enter, double click): the prompt fields of the focused definition.
    void dxManageFieldsClick();
    /// True when the user chose the common database.
    bool LocalDB() const { return sLocalDB; }

protected:
    TMaintScreen *CreateMaintenance() override;
    void FormShow() override;
    void FormClose() override;

private:
    bool sLocalDB = true;
    TCloudServer m_cloud;   ///< sCloudConnector, sCloudHost, sCloudUser, sCloudPswd
    bool m_holdsCloud = false;
};
