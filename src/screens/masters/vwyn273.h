#pragma once

#include "screens/masters/PlainScreens.h"

/// "Statement Source System": the banking input systems of each bank (vcBankSTMSource).
class TfrmVWYN273 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN273(QWidget *parent = nullptr);

protected:
    TMaintScreen *CreateMaintenance() override;
};

/// Adds, changes or deletes one source system.
class TfrmVWYN273A : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN273A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

protected:
    void FormShow() override;
};
