#pragma once

#include "core/StoredValue.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class QObject;
class QWidget;

namespace crv::sql {
class Query;
}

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

/// The row a window read, column by column, as the database gave it. A write of that row (an
/// UPDATE or DELETE) adds Condition() to its key, so that it goes through only while the row
/// still holds what was read: another user's change since is never written over, and a write
/// that finds the row changed writes nothing (TRowCheck).
class TReadRow
{
public:
    /// Forgets the row (before a row is read again).
    void Clear() { m_values.clear(); }
    /// Notes every column of the open row.
    void Note(const crv::sql::Query &row);
    /// Notes one column as read.
    void Note(const QString &column, const QVariant &value);
    bool IsEmpty() const { return m_values.isEmpty(); }
    /// Every column read, as the row named it.
    QStringList Columns() const { return m_names.values(); }
    /// True when the column was read (its name compared without brackets or case).
    bool Has(const QString &column) const;
    /// " AND ..." with, for each of the columns given that was read, the test that it still
    /// holds the value read: IS NULL for a NULL, a number as a number, a text to the letter
    /// (case, accents and blanks, whatever the column's collation), bytes to the byte. Empty
    /// when none of them was read.
    QString Condition(const QStringList &columns) const;

private:
    QMap<QString, QVariant> m_values; // by the column's name in upper case, without brackets
    QMap<QString, QString> m_names;   // the name as the row gave it
};
