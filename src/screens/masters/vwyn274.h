#pragma once

#include "screens/masters/PlainScreens.h"

/// Mapping of a statement transaction (bank, source system, type and reference) to a
/// statement category and sub-category (vcBankSTMTxTp).
class TfrmVWYN274 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN274(QWidget *parent = nullptr);

protected:
    TMaintScreen *CreateMaintenance() override;
};

/// Adds, changes or deletes one mapping; bank, category, sub-category and source cascade.
class TfrmVWYN274A : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN274A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

protected:
    void FormShow() override;
    bool ExtractData() override;
    void BeforeValidate() override;
    void cmbBankCodeChange();
    void cmbCatCodeChange();

private:
    void LoadBankCombos();

    QString sBankCode;
    QString sCatCode;
};
