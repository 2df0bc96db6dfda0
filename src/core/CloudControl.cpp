#include "core/CloudControl.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "data/DataModules.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QWidget>

#include <functional>

using crv::sql::SqlQuote;

namespace {

// Who holds the shared cloud connections. RemoteDB (and ConfigDB for the release notes) is one
// connection for every cloud screen, so the last user out closes it, and a failed connect of
// one screen puts back the connection the others were using.
struct CloudUsers
{
    QHash<const QObject *, QMetaObject::Connection> remote;
    QSet<const QObject *> config;
    TCloudServer lastGood;
    bool haveLastGood = false;
};

CloudUsers &users()
{
    static CloudUsers s;
    return s;
}

void hold(QObject *owner, bool config)
{
    if (!owner)
        return;
    CloudUsers &u = users();
    if (!u.remote.contains(owner)) {
        const QObject *key = owner;
        u.remote.insert(owner, QObject::connect(owner, &QObject::destroyed, [key] {
                            ReleaseCloudControl(key);
                        }));
    }
    if (config)
        u.config.insert(owner);
}

bool connectRemote(const TCloudServer &server)
{
    return gData.ConnectDB_Remote(server.sCloudConnector, server.sCloudHost,
                                  QLatin1String(CloudControlDatabase), server.sCloudUser,
                                  server.sCloudPswd, QStringLiteral("N"));
}

bool connectConfig(const TCloudServer &server)
{
    return cfgData.ConnectDB_CFG(server.sCloudConnector, server.sCloudHost,
                                 QLatin1String(CloudConfigDatabase), server.sCloudUser,
                                 server.sCloudPswd, QStringLiteral("N"));
}

// After a failed attempt: the connections go back to what their holders had, or are closed
// when nobody holds them.
void settleAfterFailure(bool configTouched)
{
    CloudUsers &u = users();
    if (u.remote.isEmpty()) {
        gData.CloseDB_Remote();
    } else if (!gData.RemoteDB.isOpen() && u.haveLastGood) {
        try {
            connectRemote(u.lastGood);
        } catch (const std::exception &) {
            // The holders meet the lost connection when they next use it.
        }
    }
    if (!configTouched)
        return;
    if (u.config.isEmpty()) {
        cfgData.ConfigDB.close();
    } else if (!cfgData.ConfigDB.isOpen() && u.haveLastGood) {
        try {
            connectConfig(u.lastGood);
        } catch (const std::exception &) {
        }
    }
}

// One connection step: false after its error was shown.
bool connectStep(const std::function<bool()> &step, const QString &program,
                 const QString &routine)
{
    try {
        if (step())
            return true;
        ShowSystemError(QStringLiteral("999-99"), gErrorMessage, program, routine);
    } catch (const EConnectError &e) {
        // A server that cannot be reached is the routine's own "999-99", however it failed.
        ShowSystemError(QStringLiteral("999-99"), e.text, program, routine);
    } catch (const std::exception &e) {
        // The connect error goes to the user here, so the caller can stop its cloud work
        // (a list closes) instead of staying open without its database.
        ReportException(e, program, routine);
    }
    return false;
}

} // namespace

bool ConnectCloudControl(const TCloudControlOptions &options, TCloudServer &server)
{
    const QString routine = options.routine;
    const QString connectRoutine = options.connectRoutine.isEmpty() ? routine
                                                                     : options.connectRoutine;
    const QString configRoutine = options.configRoutine.isEmpty() ? routine
                                                                   : options.configRoutine;

    crv::sql::Query &q = cData.vcLoadQuery1;
    q.close();
    // Several suites may keep a "CLOUDSVR" row: the oldest one is the server, every time.
    q.setSql(QStringLiteral("SELECT * FROM vcControl WITH (NOLOCK) ") + options.filter
             + SqlQuote(QStringLiteral("CLOUDSVR")) + QStringLiteral(" ORDER BY [RecID]"));
    if (!q.open()) {
        const QString message = q.lastError();
        q.close();
        ShowSystemError(QStringLiteral("999999"),
                        QStringLiteral("SQL Error on Table: vcControl :-") + QChar(13) + message,
                        options.program, routine);
        return false;
    }
    if (q.isEmpty()) {
        q.close();
        ShowSystemError(QStringLiteral("999-99"), QStringLiteral("Cloud Server Settings NOT FOUND"),
                        options.program, routine);
        return false;
    }
    server.sCloudConnector = q.fieldStr(QStringLiteral("DBConnector"));
    server.sCloudHost = q.fieldStr(QStringLiteral("Details"));
    server.sCloudUser = q.fieldStr(QStringLiteral("DBUser"));
    server.sCloudPswd = q.fieldStr(QStringLiteral("DBPswd"));
    q.close();

    // The row's DBOnAzure is not passed: the cloud server is reached as an ordinary server.
    if (!connectStep([&] { return connectRemote(server); }, options.program, connectRoutine)) {
        settleAfterFailure(false);
        return false;
    }
    CloudUsers &u = users();
    u.lastGood = server;
    u.haveLastGood = true;

    if (options.connectConfig
        && !connectStep([&] { return connectConfig(server); }, options.program, configRoutine)) {
        settleAfterFailure(true);
        return false;
    }

    hold(options.owner, options.connectConfig);
    if (options.connectionLabel)
        options.connectionLabel->setVisible(true);
    return true;
}

void ReleaseCloudControl(const QObject *owner)
{
    CloudUsers &u = users();
    const auto it = u.remote.find(owner);
    if (it != u.remote.end()) {
        QObject::disconnect(it.value());
        u.remote.erase(it);
    }
    u.config.remove(owner);
    if (u.remote.isEmpty())
        gData.CloseDB_Remote();
    if (u.config.isEmpty())
        cfgData.ConfigDB.close();
}

int CloudControlUsers()
{
    return int(users().remote.size());
}
