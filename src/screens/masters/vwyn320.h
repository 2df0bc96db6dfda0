#pragma once

#include "core/CloudControl.h"
#include "screens/masters/PlainScreens.h"

class QLabel;

namespace crv::ui {
class LabeledEdit;
} // namespace crv::ui

/// "CORVANE : Form Help - Parameters and Access Rights": the forms of one module with their
/// help text (vcHelpHdr of the cloud control database).
class TfrmVWYN320 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN320(QWidget *parent = nullptr);

    /// "Details Lines" (Enter, double click): the lines of the focused form, modally.
    void dxDetailLinesClick();
    void OpenMaintenance(int mode) override;

    /// The module shown ("STK" on opening).
    QString ModCode() const { return FilterCode(); }

protected:
    TMaintScreen *CreateMaintenance() override;
    void FormShow() override;
    void FormClose() override;

private:
    QLabel *lblConnection = nullptr;
    TCloudServer sCloud;
};

/// "CORVANE : Form Help ": adds, changes or deletes one form of a module.
class TfrmVWYN320A : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN320A(QWidget *parent = nullptr);

    QString xModCode;   ///< the module of the form
    QString xModName;   ///< the module as the list's combo shows it

protected:
    void FormShow() override;
    QString ColumnLiteral(const QString &column) const override;
};

/// The detail lines of one form (vcHelpDetl): access rights, parameters and shortcut keys,
/// a modal list under a read-only header that shows the form.
class TfrmVWYN320B : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN320B(QWidget *parent = nullptr);

    /// Fills the header: the module and the form's code and description.
    void SetHeader(const QString &modCode, const QString &formCode, const QString &description);
    QString GridSql() const override;
    void OpenMaintenance(int mode) override;

protected:
    TMaintScreen *CreateMaintenance() override;
    void FormShow() override;

private:
    crv::ui::LabeledEdit *edModCode = nullptr;
    crv::ui::LabeledEdit *edFormCode = nullptr;
    crv::ui::LabeledEdit *edDescription = nullptr;
};

/// Adds, changes or deletes one detail line of a form.
class TfrmVWYN320C : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN320C(QWidget *parent = nullptr);

    QString xModCode;       ///< header: the form's module
    QString xFormCode;      ///< header: the form's code
    QString xDescription;   ///< header: the form's description

    bool ValidateData() override;

protected:
    void FormShow() override;
    bool ExtractData() override;
    QString ColumnLiteral(const QString &column) const override;
    /// Fills "Parameter Module": company, branch and user, then the suite's modules.
    void Load_ParamTypeCombo();
    /// The shortcut edit shows only for a shortcut line; its text stays while hidden.
    void ShowShortcut();

private:
    QString sType;
    QString sParamModCode;
};
