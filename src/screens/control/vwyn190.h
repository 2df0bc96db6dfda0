#pragma once

#include "core/CloudControl.h"
#include "screens/masters/PlainScreens.h"

/// "SQL Driver Definition": the connection drivers (vcSysSQLDrivers) and their upload to the
/// cloud control database.
class TfrmVWYN190 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN190(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

    /// "Upload to Cloud" (F5): the cloud table becomes the list as last built, in one
    /// transaction; the cloud connection is held only while the upload runs.
    void dxCloudUploadClick();
    /// Reads the grid and remembers whether it could: an unread list is never uploaded.
    bool BuildGrid() override;

protected:
    TMaintScreen *CreateMaintenance() override;

private:
    TCloudServer m_cloud;   // sCloudConnector, sCloudHost, sCloudUser, sCloudPswd
    bool m_gridRead = false;
};

/// "SQL Driver Definition": adds, changes or deletes one driver; the code stays editable.
class TfrmVWYN190A : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN190A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();
};
