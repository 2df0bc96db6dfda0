#pragma once

#include <QString>

struct sqlite3;

namespace crv::sql {

/// Registers on an embedded connection the T-SQL functions that SQLite lacks or spells
/// differently (GETDATE, LEN, DATALENGTH, CONCAT, CHARINDEX, LEFT/RIGHT, NEWID, DATEADD, ...)
/// and replaces upper, lower and like by Unicode-aware T-SQL forms. Call right after open.
bool registerEmbeddedFunctions(sqlite3 *db, QString *error = nullptr);

/// T-SQL LIKE: % and _ wildcards, [set], [a-z] and [^set] classes, an optional escape
/// character; case-insensitive for every script, as the server's default collation.
bool tsqlLike(const QString &text, const QString &pattern, QChar escape = QChar());

/// Local time as the embedded engine stores it: "yyyy-MM-dd HH:mm:ss.zzz".
QString embeddedNow();

} // namespace crv::sql
