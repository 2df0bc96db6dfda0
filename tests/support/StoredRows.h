#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace crv::sql {
class Connection;
}

namespace crv::test {

// The one way the tests read what a database holds, to compare before and after or with
// what a test expects: every value as text, NULL as "<NULL>" (a row holding NULL is shown,
// never dropped as a concatenation in SQL would drop it).

/// The rows a SELECT gives, each a list of its values as text. columns receives the column
/// names; on a failed read the result is empty and error (when given) says why.
QList<QStringList> RowTexts(crv::sql::Connection *db, const QString &select,
                            QStringList *columns = nullptr, QString *error = nullptr);

/// Every row of a table in the order of its key column, by the key's value as text.
QMap<QString, QStringList> KeyedRows(crv::sql::Connection *db, const QString &table,
                                     const QString &keyColumn, QStringList *columns = nullptr,
                                     QString *error = nullptr);

/// The rows a SELECT gives as one text: values separated by "|", rows by line breaks;
/// "<cannot read: ...>" when the SELECT failed.
QString SelectedRows(crv::sql::Connection *db, const QString &select);

/// Every row of a table as SelectedRows gives it, in RecID order.
QString TableRows(crv::sql::Connection *db, const QString &table);

/// The lines of TableRows (one table) without the row of a RecID.
QString TableRowsWithout(const QString &rows, int recId);

/// Every row of several tables, each row after its table's name and a colon, in RecID order.
QString TableRows(crv::sql::Connection *db, const QStringList &tables);

} // namespace crv::test
