#pragma once

#include "core/StoredValue.h"

#include <QMap>
#include <QString>
#include <QVariant>

class QObject;
class QWidget;

/// What the fields of a window took from their row, and whether the user edited them since:
/// a field left untouched writes back what the row holds (TStoredValue). Maintenance screens
/// and hand-built windows keep their fields' values in one of these.
class TStoredFields
{
public:
    /// Follows the user's edits of a field (typing, a choice, a click, a time) for as long as
    /// context lives.
    void Watch(const QString &name, QWidget *field, QObject *context);
    /// Forgets every value read (before a row is read again).
    void Clear() { m_values.clear(); }
    /// Notes what the row holds for a field and what the field shows now.
    void NoteRead(const QString &name, const QVariant &stored, const QWidget *field);
    /// True while the field shows, unedited, what it took from the row.
    bool Untouched(const QString &name, const QWidget *field) const;
    /// The stored value of a field (invalid when none was read).
    QVariant Stored(const QString &name) const { return m_values.value(name).Stored(); }
    /// The literal an untouched field writes: "NULL" for a NULL, else the stored text quoted
    /// (N'...' unless plain); a null string when the field is not untouched.
    QString KeptLiteral(const QString &name, const QWidget *field, bool plain = false) const;

private:
    QMap<QString, TStoredValue> m_values;
};
