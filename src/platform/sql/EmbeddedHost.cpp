/*
 * Recognises "sqlite:" hosts and turns relative ones into absolute folders. setEmbeddedHostBase
 * stores the base folder that resolveEmbeddedHost later reads, so it must run before a relative
 * host is resolved. That base is the shared state, and a mutex guards it.
 */
#include "platform/sql/EmbeddedHost.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>

namespace crv::sql {

namespace {

const QLatin1String kPrefix("sqlite:");

// Connections open on worker threads too (background list reads).
QMutex g_baseMutex;
QString g_base;

} // namespace

bool isEmbeddedHost(const QString &host)
{
    return host.startsWith(kPrefix, Qt::CaseInsensitive);
}

void setEmbeddedHostBase(const QString &commonHost)
{
    QString base;
    if (isEmbeddedHost(commonHost)) {
        const QString folder = commonHost.mid(kPrefix.size());
        if (QDir::isAbsolutePath(folder))
            base = QDir::cleanPath(folder);
    }
    const QMutexLocker lock(&g_baseMutex);
    // A host that is not an absolute embedded one stores an empty base, which clears an earlier
    // one.
    g_base = base;
}

QString embeddedHostBase()
{
    const QMutexLocker lock(&g_baseMutex);
    return g_base;
}

bool resolveEmbeddedHost(QString *host, QString *error)
{
    if (!isEmbeddedHost(*host))
        return true;
    const QString folder = host->mid(kPrefix.size());
    if (QDir::isAbsolutePath(folder)) {
        *host = kPrefix + QDir::cleanPath(folder);
        return true;
    }
    // With the base "/srv/data", "sqlite:archive" becomes "sqlite:/srv/data/archive", and
    // "sqlite:." cleans to the base itself.
    const QString base = embeddedHostBase();
    if (base.isEmpty()) {
        if (error)
            *error = QStringLiteral("The embedded host \"%1\" is relative to the embedded server "
                                    "of the machine configuration, but its [Common] Host names "
                                    "no embedded server by an absolute folder")
                         .arg(*host);
        return false;
    }
    *host = kPrefix + QDir::cleanPath(base + QLatin1Char('/') + folder);
    return true;
}

} // namespace crv::sql
