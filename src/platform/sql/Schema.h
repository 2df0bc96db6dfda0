#pragma once

#include <QString>

namespace crv::sql {

/// The four kinds of database the program talks to; each has a T-SQL schema script.
enum class SchemaKind { Common, Company, CloudControl, Configuration };

/// Resource path of the schema script of a kind (":/schema/common.sql", ...).
QString schemaResource(SchemaKind kind);

/// Reads a UTF-8 text file or resource; empty with error set when it cannot be read.
QString readTextFile(const QString &path, QString *error = nullptr);

/// Suite connection string for a database on an embedded server folder.
QString embeddedConnectionString(const QString &folder, const QString &database);

/// Creates <folder>/<database>.db and runs the schema script of the kind in it, in one
/// transaction. False with error set when the file exists already or the script fails.
bool createEmbeddedDatabaseWithSchema(const QString &folder, const QString &database,
                                      SchemaKind kind, QString *error = nullptr);

} // namespace crv::sql
