#pragma once

#include <QCheckBox>
#include <QString>

namespace crv::ui {

/// A check box that stores the suite's flags: "Y" when checked, "N" when clear.
class CheckEdit : public QCheckBox
{
    Q_OBJECT
public:
    explicit CheckEdit(QWidget *parent = nullptr);
    explicit CheckEdit(const QString &caption, QWidget *parent = nullptr);

    /// "Y" when checked, else "N".
    QString value() const;
    /// Checked for a flag that is yes (IsYes), clear for anything else.
    void setValue(const QString &flag);
    /// The one reading of a stored flag, for check boxes, radio pairs and the grids' check
    /// columns alike: yes for "Y", trailing blanks aside ("Y "); "y", "N", "" and anything else
    /// are no.
    static bool IsYes(const QString &flag);
};

} // namespace crv::ui
