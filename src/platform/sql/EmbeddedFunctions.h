#pragma once

#include <QString>

struct sqlite3;

namespace crv::sql {

/// Registers on an embedded connection the text rules of the server's collations (see
/// EmbeddedCollation.h) and the T-SQL functions that SQLite lacks or spells differently
/// (GETDATE, LEN, DATALENGTH, CONCAT, CHARINDEX, LEFT/RIGHT, NEWID, DATEADD, DATENAME, ...), and
/// replaces upper, lower, like and replace by Unicode-aware, case-insensitive T-SQL forms.
/// Call right after open.
bool registerEmbeddedFunctions(sqlite3 *db, QString *error = nullptr);

/// The engine's last message on a connection, worded as the program's other refusals where the
/// engine's own words would mislead: a function it lacks is refused by name, a text longer than
/// its column's declared length is the server's truncation error.
QString embeddedError(sqlite3 *db);

/// Another connection (another program, or another session of this one) kept the database
/// locked past the wait: said so, with the database's name. Empty for any other error.
QString embeddedBusyError(sqlite3 *db);

/// T-SQL LIKE: % and _ wildcards, [set], [a-z] and [^set] classes, an optional escape
/// character; case-insensitive for every script, as the server's default collation.
bool tsqlLike(const QString &text, const QString &pattern, QChar escape = QChar());

/// Local time as the embedded engine stores it: "yyyy-MM-dd HH:mm:ss.zzz".
QString embeddedNow();

} // namespace crv::sql
