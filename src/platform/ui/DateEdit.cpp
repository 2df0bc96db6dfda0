#include "platform/ui/DateEdit.h"

#include <QDate>
#include <QLineEdit>

namespace crv::ui {

DateEdit::DateEdit(const QString &label, QWidget *parent)
    : LabeledEdit(label, Kind::Text, 0, parent)
{
    lineEdit()->setInputMask(QStringLiteral("0000/00/00;_"));
}

QString DateEdit::value() const
{
    const QString typed = text();
    QString digits = typed;
    digits.remove(QLatin1Char('/'));
    if (digits.trimmed().isEmpty())
        return {};
    return typed;
}

void DateEdit::setValue(const QString &value)
{
    const QString head = value.trimmed().left(10);
    QDate date = QDate::fromString(head, QStringLiteral("yyyy/MM/dd"));
    if (!date.isValid())
        date = QDate::fromString(head, QStringLiteral("yyyy-MM-dd"));
    setText(date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString());
}

bool DateEdit::isValid() const
{
    const QString v = value();
    return v.isEmpty() || QDate::fromString(v, QStringLiteral("yyyy/MM/dd")).isValid();
}

} // namespace crv::ui
