#include "platform/ui/FixedCombo.h"

#include <QSignalBlocker>

namespace crv::ui {

FixedCombo::FixedCombo(QWidget *parent) : LookupCombo(parent)
{
}

void FixedCombo::addFixedItem(const QString &code, const QString &text, bool showCode)
{
    const QSignalBlocker block(this);
    const QString value = code.isEmpty() ? text : code;
    const bool both = showCode && !code.isEmpty() && code != text;
    addItem(both ? code + QLatin1String(" - ") + text : text);
    setItemData(count() - 1, value, CodeRole);
    setItemData(count() - 1, text, DescriptionRole);
}

QString FixedCombo::code() const
{
    return value();
}

void FixedCombo::setCode(const QString &code)
{
    // A stored code in another letter case chooses its item (and is kept as stored while the
    // user leaves it).
    const int i = choiceIndex(this, code);
    if (i >= 0)
        selectIndex(i);
    else
        keepCode(code);
}

} // namespace crv::ui
