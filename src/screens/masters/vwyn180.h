#pragma once

#include "screens/masters/PlainScreens.h"

/// "Service Categories": the service categories of the current suite (vcSvrCategory).
class TfrmVWYN180 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN180(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

protected:
    TMaintScreen *CreateMaintenance() override;
};

/// "Service Categories": adds, changes or deletes one category.
class TfrmVWYN181 : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN181(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();
};
