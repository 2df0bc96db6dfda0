#include "platform/sql/Schema.h"

#include "platform/sql/Connection.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace crv::sql {

QString schemaResource(SchemaKind kind)
{
    switch (kind) {
    case SchemaKind::Common: return QStringLiteral(":/schema/common.tables");
    case SchemaKind::Company: return QStringLiteral(":/schema/company.tables");
    case SchemaKind::CloudControl: return QStringLiteral(":/schema/control.tables");
    case SchemaKind::Configuration: return QStringLiteral(":/schema/config.tables");
    }
    return QString();
}

QString schemaScript(SchemaKind kind, QString *error)
{
    const QString list = readTextFile(schemaResource(kind), error);
    QStringList definitions;
    for (const QString &line : list.split(u'\n')) {
        const QString name = line.trimmed();
        if (name.isEmpty() || name.startsWith(QLatin1String("--")))
            continue;
        const QString definition =
            readTextFile(QStringLiteral(":/schema/tables/%1.sql").arg(name), error);
        if (definition.isEmpty())
            return QString();
        definitions.append(definition);
    }
    if (definitions.isEmpty() && error && error->isEmpty())
        *error = QStringLiteral("%1 lists no table").arg(schemaResource(kind));
    return definitions.join(u'\n');
}

QStringList tableColumns(const QString &table, QString *error)
{
    const QString definition =
        readTextFile(QStringLiteral(":/schema/tables/%1.sql").arg(table), error);
    // One column a line, "[Name] type ...", between the CREATE TABLE line and its ");".
    QStringList columns;
    bool inTable = false;
    for (const QString &line : definition.split(u'\n')) {
        const QString text = line.trimmed();
        if (!inTable) {
            inTable = text.startsWith(QLatin1String("CREATE TABLE"));
            continue;
        }
        if (text.startsWith(u')'))
            break;
        const qsizetype close = text.indexOf(u']');
        if (text.startsWith(u'[') && close > 1)
            columns << text.mid(1, close - 1);
    }
    if (columns.isEmpty() && error && error->isEmpty())
        *error = QStringLiteral("The schema defines no columns of %1").arg(table);
    return columns;
}

QString readTextFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(path, f.errorString());
        return QString();
    }
    return QString::fromUtf8(f.readAll());
}

QString embeddedConnectionString(const QString &folder, const QString &database)
{
    ConnectionString cs;
    cs.set(QStringLiteral("Provider Name"), QStringLiteral("SQL Server"));
    cs.set(QStringLiteral("Server"), QStringLiteral("sqlite:") + QDir::cleanPath(folder));
    cs.set(QStringLiteral("Database"), database);
    cs.set(QStringLiteral("User ID"), QString());
    cs.set(QStringLiteral("Password"), QString());
    cs.set(QStringLiteral("Login Prompt"), QStringLiteral("False"));
    cs.set(QStringLiteral("Connect Timeout"), QStringLiteral("0"));
    return cs.toString();
}

bool createEmbeddedDatabaseWithSchema(const QString &folder, const QString &database,
                                      SchemaKind kind, QString *error)
{
    static QAtomicInt counter;
    const QString script = schemaScript(kind, error);
    if (script.isEmpty())
        return false;
    if (!Connection::createEmbeddedDatabase(folder, database, error))
        return false;
    Connection c(QStringLiteral("schema%1").arg(counter.fetchAndAddRelaxed(1)));
    bool ok = c.open(embeddedConnectionString(folder, database)) && c.beginTransaction()
              && c.runScript(script);
    ok = ok ? c.commit() : (c.rollback(), false);
    if (!ok && error)
        *error = QStringLiteral("Cannot create the schema of \"%1\": %2")
                     .arg(database, c.lastError());
    c.close();
    if (!ok)
        QFile::remove(QDir(folder).filePath(database + QStringLiteral(".db")));
    return ok;
}

} // namespace crv::sql
