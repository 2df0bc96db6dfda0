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
    setChecked(flag == QLatin1String("Y"));
}

} // namespace crv::ui
