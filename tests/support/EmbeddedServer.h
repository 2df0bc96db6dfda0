#pragma once

#include "platform/sql/Schema.h"

#include <QString>
#include <QTemporaryDir>

/// A throw-away embedded database server for tests: a temporary folder whose databases are
/// made from the program's schema scripts. Removed with the object.
///
///     EmbeddedServer srv;
///     srv.createDatabase("CorvaneCommon", crv::sql::SchemaKind::Common);
///     conn.open(srv.connectionString("CorvaneCommon"));   // host: srv.host()
class EmbeddedServer
{
public:
    using SchemaKind = crv::sql::SchemaKind;

    EmbeddedServer();

    /// False when the temporary folder could not be made.
    bool isValid() const { return m_dir.isValid(); }
    /// The server folder (no trailing separator).
    QString folder() const { return m_dir.path(); }
    /// The host value of a connection string: "sqlite:<folder>".
    QString host() const;
    /// Suite connection string ("Provider Name=SQL Server;Server=sqlite:...;Database=...;...").
    QString connectionString(const QString &database) const;
    /// Path of a database file.
    QString databaseFile(const QString &database) const;

    /// Creates a database with the schema of the kind; false with lastError() on failure.
    bool createDatabase(const QString &database, SchemaKind kind);
    /// Creates an empty database (no tables).
    bool createEmptyDatabase(const QString &database);
    /// Creates the usual set: common, two company databases, cloud control and configuration
    /// (the names below).
    bool createStandardDatabases();

    static constexpr const char *CommonDb = "CorvaneCommon";
    static constexpr const char *CompanyDb1 = "CORVANEHQ";
    static constexpr const char *CompanyDb2 = "CORVANEBR1";
    static constexpr const char *ControlDb = "CorvaneControl";
    static constexpr const char *ConfigDb = "Corvane-CONFIG";

    QString lastError() const { return m_lastError; }

private:
    QTemporaryDir m_dir;
    QString m_lastError;
};
