#pragma once

#include "screens/masters/PlainScreens.h"

/// "Bank Master": the banks whose electronic statements the suite reads (vcBankMaster).
class TfrmVWYN270 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN270(QWidget *parent = nullptr);

protected:
    TMaintScreen *CreateMaintenance() override;
};

/// "Bank Master Maintenance": adds, changes or deletes one bank.
class TfrmVWYN270A : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN270A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();
};
