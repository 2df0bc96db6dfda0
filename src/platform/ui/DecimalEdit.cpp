#include "platform/ui/DecimalEdit.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>

namespace crv::ui {

namespace {

QLocale editLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

QString PlainDecimalText(double value, int decimals)
{
    QString text = QString::number(value, 'f', qMax(0, decimals));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

DecimalEdit::DecimalEdit(const QString &label, int maxLength, int decimals, QWidget *parent)
    : LabeledEdit(label, Kind::Text, maxLength, parent), m_decimals(qMax(0, decimals))
{
    const QString point = QRegularExpression::escape(editLocale().decimalPoint());
    QString pattern = QStringLiteral("-?[0-9]*");
    if (m_decimals > 0)
        pattern += QStringLiteral("(%1[0-9]{0,%2})?").arg(point).arg(m_decimals);
    setKindValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &LabeledEdit::editingFinished, this, [this] { reformat(); });
}

QString DecimalEdit::value() const
{
    const QString typed = text().trimmed();
    if (typed.isEmpty() || typed == QLatin1String("-"))
        return QStringLiteral("0");
    bool ok = false;
    const double v = editLocale().toDouble(typed, &ok);
    return ok ? PlainDecimalText(v, m_decimals) : QStringLiteral("0");
}

void DecimalEdit::setValue(const QString &value)
{
    const QString given = value.trimmed();
    if (given.isEmpty()) {
        setText(QString());
        return;
    }
    bool ok = false;
    double v = given.toDouble(&ok);
    if (!ok)
        v = editLocale().toDouble(given, &ok);
    setText(ok ? editLocale().toString(v, 'f', m_decimals) : QString());
}

void DecimalEdit::reformat()
{
    if (!text().trimmed().isEmpty())
        setValue(value());
}

} // namespace crv::ui
