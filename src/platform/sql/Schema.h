#pragma once

#include <QString>
#include <QStringList>

namespace crv::sql {

/// The four kinds of database the program talks to; each has a T-SQL schema script.
enum class SchemaKind { Common, Company, CloudControl, Configuration };

/// Resource path of the list of a kind's tables (":/schema/common.tables", ...): one name a
/// line, in the order they are created; blank lines and "--" comments are skipped. Table
/// <name> is defined once, in ":/schema/tables/<name>.sql".
QString schemaResource(SchemaKind kind);

/// The schema script of a kind: the definitions of its listed tables in list order. Empty
/// with error set when the list or a definition cannot be read.
QString schemaScript(SchemaKind kind, QString *error = nullptr);

/// The columns of a table in the order its schema file ":/schema/tables/<name>.sql" defines
/// them (RecID included). Empty with error set when the file cannot be read or has none.
QStringList tableColumns(const QString &table, QString *error = nullptr);

/// Reads a UTF-8 text file or resource; empty with error set when it cannot be read.
QString readTextFile(const QString &path, QString *error = nullptr);

/// Suite connection string for a database on an embedded server folder.
QString embeddedConnectionString(const QString &folder, const QString &database);

/// Creates <folder>/<database>.db and runs the schema script of the kind in it, in one
/// transaction. False with error set when the file exists already or the script fails.
bool createEmbeddedDatabaseWithSchema(const QString &folder, const QString &database,
                                      SchemaKind kind, QString *error = nullptr);

} // namespace crv::sql
