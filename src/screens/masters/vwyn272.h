#pragma once

#include "screens/masters/PlainScreens.h"

namespace crv::ui {
class LookupCombo;
}

/// "Corvane: Electronic Bank Statement Sub Categories": the category row and sub-category rows
/// of one bank and category. From the menu it is a list like any other; the category list
/// shows it modally for the bank and category of its focused row.
class TfrmVWYN272 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN272(QWidget *parent = nullptr);

    /// The grid columns of the category and sub-category lists.
    static QList<crv::ui::GridColumn> Columns();
    /// Shows the list of a bank and category modally over owner.
    static void ShowModal(QWidget *owner, const QString &bankCode, const QString &catCode);

    QString xBankCode;  ///< bank whose sub-categories are listed
    QString xCatCode;   ///< category whose sub-categories are listed

    QString GridSql() const override;

protected:
    TMaintScreen *CreateMaintenance() override;
    void FormShow() override;
    /// A category chosen in the combo lists that category's rows.
    void cmbCatCodeChange();

private:
    crv::ui::LookupCombo *cmbCatCode = nullptr;
    QString sCatCode;
};

/// "Sub Category Maintenance": adds, changes or deletes one sub-category row.
class TfrmVWYN272A : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN272A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

    /// The explanatory text of the category and sub-category windows.
    static QString Explanation();

    QString xBankCode;  ///< on add: the bank and category the window starts on, when given
    QString xCatCode;

protected:
    void FormShow() override;
    bool ExtractData() override;
    void BeforeValidate() override;
    void cmbBankCodeChange();
    void cmbCatCodeChange();

private:
    void LoadCategories();

    QString sBankCode;
    QString sCatCode;
};
