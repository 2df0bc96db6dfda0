#pragma once

#include "screens/masters/vwyn200.h"

/// "System Settings : Payment Methods Maintenance": the payment methods of the current suite,
/// by description.
class TfrmVWYN203 : public TCodeListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN203(QWidget *parent = nullptr);
    static TListSpec MakeSpec();

protected:
    TMaintScreen *CreateMaintenance() override;
};

/// Adds, changes or deletes one payment method; its code keeps the case it was typed in.
class TfrmVWYN203A : public TCodeMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN203A(QWidget *parent = nullptr);
    static TMaintSpec MakeSpec();
};
