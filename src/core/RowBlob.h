#pragma once

#include <QByteArray>
#include <QString>

namespace crv::sql {
class Connection;
}

/// Writes bytes (a picture or a document) into one column of the one row whose RecID is
/// recId, as a statement of its own on the given connection with the bytes as a bound
/// parameter, outside the shared SQL batch. Empty bytes store an empty value. On failure
/// shows "999999" with "SQL Error on Table: <table> :-", CR and the database's message, the
/// program and the routine, and returns false. Table and column are names of the program's
/// own (never user text); a name that is not a plain identifier is refused the same way.
bool WriteRowBlob(crv::sql::Connection &connection, const QString &table,
                  const QString &column, int recId, const QByteArray &bytes,
                  const QString &programName, const QString &routine);
