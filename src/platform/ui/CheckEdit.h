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
    /// Checked for a flag the database's text rule reads as "Y" ("y", "Y "), clear for
    /// anything else.
    void setValue(const QString &flag);
    /// True for a flag the database's text rule reads as "Y": case and trailing blanks ignored.
    static bool IsYes(const QString &flag);
};

} // namespace crv::ui
