#include "platform/ui/CheckEdit.h"

namespace crv::ui {

CheckEdit::CheckEdit(QWidget *parent)
    : QCheckBox(parent)
{
}

CheckEdit::CheckEdit(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent)
{
}

QString CheckEdit::value() const
{
    return isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
}

void CheckEdit::setValue(const QString &flag)
{
    setChecked(IsYes(flag));
}

bool CheckEdit::IsYes(const QString &flag)
{
    // "Y", with the blanks a fixed-width column pads it with; "y" is no "Y" to the suite's
    // programs, which read the flag as a character.
    QStringView f(flag);
    while (f.endsWith(QLatin1Char(' ')))
        f.chop(1);
    return f == QLatin1String("Y");
}

} // namespace crv::ui
