#include "screens/pattern/StoredFields.h"

#include "platform/sql/Connection.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/TimeEdit.h"
#include "screens/pattern/FieldWidgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTimeEdit>

void TStoredFields::Watch(const QString &name, QWidget *field, QObject *context)
{
    auto edited = [this, name] {
        const auto it = m_values.find(name);
        if (it != m_values.end())
            it->MarkEdited();
    };
    // Only what the user does counts: a value the program shows is no edit.
    if (auto *typed = qobject_cast<crv::ui::LabeledEdit *>(field))
        QObject::connect(typed, &crv::ui::LabeledEdit::textEdited, context, edited);
    else if (auto *combo = qobject_cast<QComboBox *>(field))
        QObject::connect(combo, &QComboBox::activated, context, edited);
    // A button clicked is the user's choice, even the one already shown checked.
    else if (auto *group = qobject_cast<crv::ui::RadioGroup *>(field))
        QObject::connect(group, &crv::ui::RadioGroup::valueChosen, context, edited);
    else if (auto *box = qobject_cast<QAbstractButton *>(field))
        QObject::connect(box, &QAbstractButton::clicked, context, edited);
    // A time typed over, even with the digits it showed, is the user's time.
    else if (auto *typedTime = qobject_cast<crv::ui::TimeEdit *>(field))
        QObject::connect(typedTime, &crv::ui::TimeEdit::timeEdited, context, edited);
    // A time is shown by the program only as the row is read, before its value is noted.
    else if (auto *time = qobject_cast<QTimeEdit *>(field))
        QObject::connect(time, &QTimeEdit::timeChanged, context, edited);
}

void TStoredFields::NoteRead(const QString &name, const QVariant &stored, const QWidget *field)
{
    m_values.insert(name, TStoredValue(stored, FieldValue(field)));
}

bool TStoredFields::Untouched(const QString &name, const QWidget *field) const
{
    const auto it = m_values.constFind(name);
    return field && it != m_values.cend() && it->Untouched(FieldValue(field));
}

QString TStoredFields::KeptLiteral(const QString &name, const QWidget *field, bool plain) const
{
    if (!Untouched(name, field))
        return {};
    const QVariant &stored = m_values.value(name).Stored();
    if (stored.isNull())
        return QStringLiteral("NULL");
    return plain ? crv::sql::SqlQuote(stored.toString()) : crv::sql::SqlQuoteN(stored.toString());
}
