#include "platform/ui/RadioGroup.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

namespace crv::ui {

RadioGroup::RadioGroup(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    row->addStretch(1);
    m_group = new QButtonGroup(this);
    connect(m_group, &QButtonGroup::buttonClicked, this, [this](QAbstractButton *b) {
        m_kept.clear();
        emit valueChosen(m_values.value(m_buttons.indexOf(static_cast<QRadioButton *>(b))));
    });
}

QRadioButton *RadioGroup::addButton(const QString &value, const QString &caption,
                                    const QString &name)
{
    auto *button = new QRadioButton(caption, this);
    if (!name.isEmpty())
        button->setObjectName(name);
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->insertWidget(row->count() - 1, button);
    m_group->addButton(button);
    m_buttons << button;
    m_values << value;
    return button;
}

QString RadioGroup::value() const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons.at(i)->isChecked())
            return m_values.at(i);
    }
    return m_kept;
}

void RadioGroup::setValue(const QString &value)
{
    // The suite's databases compare codes case-blind: "b" is Branch's "B". The exact code
    // comes first, for values that differ in case only.
    const QString wanted = value.trimmed();
    int i = m_values.indexOf(wanted);
    for (int k = 0; i < 0 && k < m_values.size(); ++k) {
        if (m_values.at(k).compare(wanted, Qt::CaseInsensitive) == 0)
            i = k;
    }
    m_kept = i < 0 ? value : QString();
    if (i >= 0) {
        m_buttons.at(i)->setChecked(true);
        return;
    }
    // An exclusive group never clears its last button by itself.
    m_group->setExclusive(false);
    for (QRadioButton *b : std::as_const(m_buttons))
        b->setChecked(false);
    m_group->setExclusive(true);
}

} // namespace crv::ui
