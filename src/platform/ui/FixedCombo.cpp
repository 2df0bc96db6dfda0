#include "platform/ui/FixedCombo.h"

#include <QSignalBlocker>

namespace crv::ui {

FixedCombo::FixedCombo(QWidget *parent) : LookupCombo(parent)
{
    // A user's choice replaces a kept code.
    connect(this, &QComboBox::activated, this, [this] { m_kept.clear(); });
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
    if (currentIndex() >= 0)
        return codeAt(currentIndex());
    return m_kept;
}

void FixedCombo::setCode(const QString &code)
{
    const int found = indexOfCode(code);
    m_kept = found < 0 ? code : QString();
    selectIndex(found);
}

} // namespace crv::ui
