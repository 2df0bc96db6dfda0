#include "screens/pattern/StoredFields.h"

#include "platform/sql/Connection.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/TimeEdit.h"
#include "screens/pattern/FieldWidgets.h"

#include <QAbstractButton>
#include <QLocale>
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

namespace {

QString readRowKey(const QString &column)
{
    QString c = column.trimmed();
    if (c.startsWith(QLatin1Char('[')) && c.endsWith(QLatin1Char(']')))
        c = c.mid(1, c.size() - 2);
    return c.toUpper();
}

// The test that a column still holds a value read from it. Text is compared by code points
// (a binary collation: the column's own ignores case) and by its length in bytes (a binary
// collation still ignores trailing blanks), so that any change counts.
QString heldTest(const QString &column, const QVariant &value)
{
    const QString c = QLatin1Char('[') + column + QLatin1Char(']');
    if (value.isNull())
        return c + QStringLiteral(" IS NULL");
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return c + QStringLiteral(" = ") + QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest digits that read back as the same double.
        return c + QStringLiteral(" = ")
               + QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        if (bytes.isEmpty())
            return QStringLiteral("DATALENGTH(%1) = 0").arg(c);
        return QStringLiteral("(DATALENGTH(%1) = %2 AND CAST(%1 AS VARBINARY(MAX)) = 0x%3)")
            .arg(c)
            .arg(bytes.size())
            .arg(QString::fromLatin1(bytes.toHex()));
    }
    default:
        break;
    }
    const QString text = value.toString();
    return QStringLiteral("(%1 = %2 COLLATE Latin1_General_BIN2 AND DATALENGTH(%1) = %3)")
        .arg(c, crv::sql::SqlQuoteN(text))
        .arg(text.size() * 2);
}

} // namespace

void TReadRow::Note(const crv::sql::Query &row)
{
    for (const QString &column : row.columns())
        Note(column, row.field(column));
}

void TReadRow::Note(const QString &column, const QVariant &value)
{
    const QString key = readRowKey(column);
    m_values.insert(key, value);
    QString name = column.trimmed();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    m_names.insert(key, name);
}

bool TReadRow::Has(const QString &column) const
{
    return m_values.contains(readRowKey(column));
}

QString TReadRow::Condition(const QStringList &columns) const
{
    QString condition;
    QStringList done;
    for (const QString &column : columns) {
        const QString key = readRowKey(column);
        if (done.contains(key) || !m_values.contains(key))
            continue;
        done << key;
        condition += QStringLiteral(" AND ") + heldTest(m_names.value(key), m_values.value(key));
    }
    return condition;
}
