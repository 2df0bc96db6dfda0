#pragma once

#include <QString>

/// A column value read from a row and the text its control showed once it took it. While the
/// control still shows that text, the row keeps what it holds, even what the control would not
/// produce (a date of another form, a code its list lacks, bare line feeds in a memo).
struct TStoredValue
{
    QString stored;
    QString shown;

    /// The value to write for what the control shows now.
    QString Written(const QString &now) const { return now == shown ? stored : now; }
};
