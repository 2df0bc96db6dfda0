#include "platform/ui/LookupCombo.h"

#include <QSignalBlocker>

namespace crv::ui {

LookupCombo::LookupCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

void LookupCombo::addLookupItem(const QString &code, const QString &description)
{
    const QSignalBlocker block(this);
    addItem(code + QLatin1String(" - ") + description);
}

QString LookupCombo::codeAt(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const QString text = itemText(index);
    const int dash = text.indexOf(QLatin1Char('-'));
    return (dash < 0 ? text : text.left(dash)).trimmed();
}

QString LookupCombo::descriptionAt(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const QString text = itemText(index);
    const int dash = text.indexOf(QLatin1Char('-'));
    return dash < 0 ? QString() : text.mid(dash + 1).trimmed();
}

QString LookupCombo::currentCode() const
{
    return codeAt(currentIndex());
}

int LookupCombo::indexOfCode(const QString &code) const
{
    const QString wanted = code.trimmed();
    for (int i = 0; i < count(); ++i) {
        if (codeAt(i) == wanted)
            return i;
    }
    return -1;
}

bool LookupCombo::selectCode(const QString &code)
{
    const int i = indexOfCode(code);
    if (i < 0)
        return false;
    selectIndex(i);
    return true;
}

void LookupCombo::selectIndex(int index)
{
    const QSignalBlocker block(this);
    setCurrentIndex(index);
}

void LookupCombo::clearItems()
{
    const QSignalBlocker block(this);
    clear();
}

} // namespace crv::ui
