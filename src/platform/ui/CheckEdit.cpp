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
    // The flag is read as the database compares text: case and trailing blanks ignored.
    QString f = flag;
    while (f.endsWith(QLatin1Char(' ')))
        f.chop(1);
    return f.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

} // namespace crv::ui
