#include "platform/ui/LookupCombo.h"

#include <QSignalBlocker>

namespace crv::ui {

LookupCombo::LookupCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A user's choice replaces a kept code.
    connect(this, &QComboBox::activated, this, [this] {
        m_kept.clear();
        setPlaceholderText(QString());
    });
}

void LookupCombo::addLookupItem(const QString &code, const QString &description)
{
    const QSignalBlocker block(this);
    appendItem(this, code, description);
}

void LookupCombo::appendItem(QComboBox *combo, const QString &code, const QString &description)
{
    combo->addItem(code + QLatin1String(" - ") + description);
    const int i = combo->count() - 1;
    combo->setItemData(i, code, CodeRole);
    combo->setItemData(i, description, DescriptionRole);
}

// Codes are free texts that may hold "-" themselves ("CARD-FEES"): the item's own data is
// exact, and the split at the first "-" only serves items added as plain text.
QString LookupCombo::itemCode(const QComboBox *combo, int index)
{
    if (!combo || index < 0 || index >= combo->count())
        return {};
    const QVariant code = combo->itemData(index, CodeRole);
    if (code.isValid())
        return code.toString().trimmed();
    const QString text = combo->itemText(index);
    const int dash = text.indexOf(QLatin1Char('-'));
    return (dash < 0 ? text : text.left(dash)).trimmed();
}

QString LookupCombo::itemDescription(const QComboBox *combo, int index)
{
    if (!combo || index < 0 || index >= combo->count())
        return {};
    const QVariant description = combo->itemData(index, DescriptionRole);
    if (description.isValid())
        return description.toString().trimmed();
    const QString text = combo->itemText(index);
    const int dash = text.indexOf(QLatin1Char('-'));
    return dash < 0 ? QString() : text.mid(dash + 1).trimmed();
}

QString LookupCombo::codeAt(int index) const
{
    return itemCode(this, index);
}

QString LookupCombo::descriptionAt(int index) const
{
    return itemDescription(this, index);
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

int LookupCombo::choiceIndex(const QComboBox *combo, const QString &code)
{
    if (!combo)
        return -1;
    // The suite's databases compare codes case-blind: a stored "t" is the choice "T". The
    // exact code comes first, for codes that differ in case only.
    const QString wanted = code.trimmed();
    int blind = -1;
    for (int i = 0; i < combo->count(); ++i) {
        const QString item = itemCode(combo, i);
        if (item == wanted)
            return i;
        if (blind < 0 && item.compare(wanted, Qt::CaseInsensitive) == 0)
            blind = i;
    }
    return blind;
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
    m_kept.clear();
    setPlaceholderText(QString());
    setCurrentIndex(index);
}

void LookupCombo::clearItems()
{
    const QSignalBlocker block(this);
    m_kept.clear();
    setPlaceholderText(QString());
    clear();
}

void LookupCombo::keepCode(const QString &code)
{
    const int found = indexOfCode(code);
    selectIndex(found);
    if (found < 0 && !code.isEmpty()) {
        m_kept = code;
        setPlaceholderText(code);
    }
}

QString LookupCombo::value() const
{
    return currentIndex() >= 0 ? currentCode() : m_kept;
}

} // namespace crv::ui
