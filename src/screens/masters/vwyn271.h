#pragma once

#include "screens/masters/PlainScreens.h"

/// "Statement Categories": category and sub-category rows of every bank (vcBankSTMCats).
class TfrmVWYN271 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN271(QWidget *parent = nullptr);

    /// "Sub Categories" (F5): the sub-category list of the focused row's bank and category,
    /// modally; then the list is rebuilt and the row found again.
    void dxSubCategoriesClick();

protected:
    TMaintScreen *CreateMaintenance() override;
};

/// "Category Maintenance": adds, changes or deletes one category row.
class TfrmVWYN271A : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN271A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

protected:
    QString ColumnLiteral(const QString &column) const override;
};
