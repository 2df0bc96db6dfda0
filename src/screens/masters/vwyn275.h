#pragma once

#include "screens/masters/PlainScreens.h"

/// "Statement Header Template": the fields of the statement records (vcBankSTMTemplHdr).
class TfrmVWYN275 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN275(QWidget *parent = nullptr);

    /// The list of either template screen: both show the same rows.
    static TListSpec MakeSpec(const QString &code, const QString &panel);

protected:
    TfrmVWYN275(const TListSpec &spec, const QString &caption, QWidget *parent);
    TMaintScreen *CreateMaintenance() override;
};

/// Adds, changes or deletes one field of a statement record layout.
class TfrmVWYN275A : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN275A(QWidget *parent = nullptr);

protected:
    void FormShow() override;
};
