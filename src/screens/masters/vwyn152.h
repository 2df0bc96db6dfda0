#pragma once

#include "screens/masters/PlainScreens.h"

class QGroupBox;

namespace crv::ui {
class LabeledEdit;
class RadioGroup;
} // namespace crv::ui

/// "VAT Section Box Number Definitions": the boxes of one section (vcVATForm), a modal list
/// under a read-only header that shows the section.
class TfrmVWYN152 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN152(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

    int xRecID = 0;     ///< RecID of the section whose boxes are listed

    QString GridSql() const override;

protected:
    TMaintScreen *CreateMaintenance() override;
    void FormShow() override;
    /// Reads the section into the header; false on an SQL error.
    bool ExtractData();

private:
    crv::ui::LabeledEdit *edSectionCode = nullptr;
    crv::ui::LabeledEdit *edDescription = nullptr;
    crv::ui::RadioGroup *grpVATType = nullptr;
    QString sVATType;
};

/// "VAT201 Form : Section VATBox Definition": adds, changes or deletes one box of a section.
class TfrmVWYN153 : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN153(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

    QString xSectionCode;   ///< the section the box belongs to
    QString xSectionDesc;
    QString xVATType;       ///< the section's VAT type, stored with a new box

protected:
    void FormShow() override;
    QString ColumnLiteral(const QString &column) const override;
    /// Fills "Total to Section": a blank item, then every total-line section by code.
    void LoadSectionTotal();

private:
    /// Moves fields (with their labels) into a new group box in the place of the first.
    QGroupBox *groupFields(const QString &title, const QString &name, const QStringList &fields);
};
