#include "EmbeddedServer.h"

#include "platform/sql/Connection.h"

#include <QDir>

EmbeddedServer::EmbeddedServer() = default;

QString EmbeddedServer::host() const
{
    return QStringLiteral("sqlite:") + folder();
}

QString EmbeddedServer::connectionString(const QString &database) const
{
    return crv::sql::embeddedConnectionString(folder(), database);
}

QString EmbeddedServer::databaseFile(const QString &database) const
{
    return QDir(folder()).filePath(database + QStringLiteral(".db"));
}

bool EmbeddedServer::createDatabase(const QString &database, SchemaKind kind)
{
    return crv::sql::createEmbeddedDatabaseWithSchema(folder(), database, kind, &m_lastError);
}

bool EmbeddedServer::createEmptyDatabase(const QString &database)
{
    return crv::sql::Connection::createEmbeddedDatabase(folder(), database, &m_lastError);
}

bool EmbeddedServer::createStandardDatabases()
{
    return createDatabase(QLatin1String(CommonDb), SchemaKind::Common)
           && createDatabase(QLatin1String(CompanyDb1), SchemaKind::Company)
           && createDatabase(QLatin1String(CompanyDb2), SchemaKind::Company)
           && createDatabase(QLatin1String(ControlDb), SchemaKind::CloudControl)
           && createDatabase(QLatin1String(ConfigDb), SchemaKind::Configuration);
}
