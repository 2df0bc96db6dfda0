#pragma once

#include "platform/ui/LabeledEdit.h"

#include <QString>

namespace crv::ui {

/// A labelled edit of a date written "yyyy/MM/dd" that may be left empty.
class DateEdit : public LabeledEdit
{
    Q_OBJECT
public:
    explicit DateEdit(const QString &label, QWidget *parent = nullptr);

    /// "yyyy/MM/dd", "" when nothing was typed, else what was typed (not a whole date).
    QString value() const;
    /// Shows a date given as "yyyy/MM/dd", "yyyy-MM-dd" or a time stamp starting with one;
    /// anything else empties the edit.
    void setValue(const QString &value);
    /// True when the edit is empty or holds a real date.
    bool isValid() const;
};

} // namespace crv::ui
