#pragma once

#include "screens/masters/PlainScreens.h"

/// "VAT Codes": the VAT codes of the current suite (vcSysVATCodes).
class TfrmVWYN154 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN154(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

    /// Sets the row to find again (gRecID, gRelocateRow) before the maintenance screen opens.
    void OpenMaintenance(int mode) override;

protected:
    TMaintScreen *CreateMaintenance() override;
};

/// "VAT Codes": adds, changes or deletes one VAT code.
class TfrmVWYN154A : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN154A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

protected:
    /// The list finds the row again however the window closes (Save or Exit).
    void FormShow() override;
};
