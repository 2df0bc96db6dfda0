#pragma once

#include "platform/ui/LabeledEdit.h"

#include <QString>

namespace crv::ui {

/// A labelled edit of a decimal number: typed and shown with the machine's decimal separator
/// and a fixed number of decimals, right-aligned; its value is plain text with "." for SQL.
class DecimalEdit : public LabeledEdit
{
    Q_OBJECT
public:
    /// maxLength: characters that may be typed (0: no limit); decimals: places shown.
    DecimalEdit(const QString &label, int maxLength, int decimals, QWidget *parent = nullptr);

    int decimals() const { return m_decimals; }
    /// The number as plain text with "." and no trailing zeros ("14.5", "15"); "0" when the
    /// edit is empty.
    QString value() const;
    /// Shows a number given with "." (or as the locale writes it) with the fixed decimals;
    /// an empty text empties the edit.
    void setValue(const QString &value);

private:
    void reformat();

    int m_decimals = 2;
};

/// The shortest plain text of a number with "." as separator ("14.5", "15", "-0.25").
QString PlainDecimalText(double value, int decimals);

} // namespace crv::ui
