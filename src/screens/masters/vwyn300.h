#pragma once

#include "screens/masters/PlainScreens.h"

namespace crv::ui {
class LabeledEdit;
} // namespace crv::ui

/// "System Defined Delivery Methods": the delivery methods of every suite (vcDelMthdHdr) with
/// the number of sub-methods of each.
class TfrmVWYN300 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN300(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

    /// "Sub-Methods" (F5): the focused method's sub-methods, modally; nothing on an empty list.
    void dxSubMethodsClick();

protected:
    TMaintScreen *CreateMaintenance() override;
};

/// "Delivery Methods": adds, changes or deletes one method.
class TfrmVWYN300A : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN300A(QWidget *parent = nullptr);

    /// An empty code or description is refused with a "999-99" dialog, then the rules run.
    bool ValidateData() override;
};

/// "Delivery Methods : Sub-Methods": the sub-methods of one method (vcDelMthdDet), a modal
/// list under a read-only heading.
class TfrmVWYN300B : public TPlainListScreen
{
    Q_OBJECT

public:
    TfrmVWYN300B(const QString &delMthd, const QString &delMthdDesc, QWidget *parent = nullptr);

    const QString xDelMthd;
    const QString xDelMthdDesc;

    QString GridSql() const override;

protected:
    TMaintScreen *CreateMaintenance() override;

private:
    crv::ui::LabeledEdit *edDelMthd = nullptr;
};

/// "Delivery Method : Sub-Methods": adds, changes or deletes one sub-method of xDelMthd.
class TfrmVWYN300C : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN300C(QWidget *parent = nullptr);

    QString xDelMthd;
    QString xDelMthdDesc;

protected:
    void FormShow() override;
    QString ColumnLiteral(const QString &column) const override;
};

/// "[" + code + "]  -  " + description: the heading of the sub-method windows.
QString DelMthdHeading(const QString &delMthd, const QString &delMthdDesc);
