#pragma once

#include <QString>
#include <QVariant>

/// A column value read from a row and what its control showed once it took it: the one rule
/// of an untouched field. While the user has not edited the control and it still shows that,
/// the row keeps what it holds, even what the control would not produce (a date of another
/// form, a code its list lacks, a flag "y" shown ticked, bare line feeds in a memo, a NULL).
class TStoredValue
{
public:
    TStoredValue() = default;
    TStoredValue(const QVariant &stored, const QString &shown)
        : m_stored(stored), m_shown(shown), m_read(true)
    {
    }

    const QVariant &Stored() const { return m_stored; }
    /// The user typed, chose or clicked in the control since it took the value.
    void MarkEdited() { m_edited = true; }
    /// True while the control shows, unedited, what it showed once it took the value.
    bool Untouched(const QString &now) const { return m_read && !m_edited && now == m_shown; }
    /// The value to write for what the control shows now (a NULL kept gives empty text).
    QString Written(const QString &now) const
    {
        return Untouched(now) ? m_stored.toString() : now;
    }

private:
    QVariant m_stored;
    QString m_shown;
    bool m_read = false;
    bool m_edited = false;
};
