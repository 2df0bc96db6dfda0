#pragma once

#include "screens/masters/PlainScreens.h"

/// "VAT Form Sections": the sections of the VAT201 return (vcVATFormSections).
class TfrmVWYN150 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN150(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

    /// "VAT Form Sections" (F5, double click): the boxes of the focused section, modally.
    void dxVATFormSectionsClick();

protected:
    TMaintScreen *CreateMaintenance() override;
};

/// "VAT201 Form : Section Definition": adds, changes or deletes one section.
class TfrmVWYN151 : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN151(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

    /// The radio buttons of a section's VAT type ("I" input, "O" output).
    static TFieldDef VATTypeField(const QString &name, const QString &column);

protected:
    /// Any stored type but "I" shows "Output VAT"; untouched, the stored type is written back.
    void RowRead(const crv::sql::Query &row) override;
};
