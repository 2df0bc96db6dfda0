#pragma once

#include "screens/masters/PlainScreens.h"

/// "Program Termination Timers": the idle times of the current suite's programs
/// (vcLockAppTimers).
class TfrmVWYN155 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN155(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

    /// Sets the row to find again (gRecID, gRelocateRow) before the maintenance screen opens.
    void OpenMaintenance(int mode) override;

protected:
    TMaintScreen *CreateMaintenance() override;
};

/// "Program Termination Timers": adds, changes or deletes one timer.
class TfrmVWYN155A : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN155A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();
};
