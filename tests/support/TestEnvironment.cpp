#include "TestEnvironment.h"

#include "core/Globals.h"
#include "core/MachineConfig.h"
#include "core/Settings.h"
#include "data/DataModules.h"

#include <QDir>
#include <QFile>

namespace crv::test {

namespace {
const QByteArray Unset("\0unset", 6);
}

TestEnvironment::TestEnvironment(const QString &host)
{
    if (!m_root.isValid()) {
        fail("temporary folder", m_root.errorString());
        return;
    }
    for (const char *dir : {"config", "data", "drive"})
        QDir().mkpath(root() + "/" + dir);

    for (const char *name : {"CRVWYN_CONFIG", "XDG_DATA_HOME", "CORVANE_DRIVE"})
        m_savedEnv.append({name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : Unset});
    qputenv("CRVWYN_CONFIG", configFile().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root() + "/data").toLocal8Bit());
    qputenv("CORVANE_DRIVE", driveRoot().toLocal8Bit());
    SetProgramFilesRoot(QString());

    if (host.isEmpty()) {
        m_server = std::make_unique<EmbeddedServer>();
        if (!m_server->isValid()) {
            fail("embedded server", "no temporary folder");
            return;
        }
        m_host = m_server->host();
        if (!createDatabase(CommonDB, crv::sql::SchemaKind::Common))
            return;
    } else {
        m_host = host;
    }

    QFile cnf(configFile());
    if (!cnf.open(QIODevice::WriteOnly)) {
        fail("machine configuration", cnf.errorString());
        return;
    }
    const QString text = QStringLiteral("[System]\r\nFormat=A\r\n"
                                        "[Common]\r\nConnector=SQLOLEDB.1\r\nHost=%1\r\n"
                                        "User=sa\r\nPswd=\r\nDBName=%2\r\nOnAzure=N\r\n"
                                        "[Till]\r\nCompany=01\r\nBranch=01\r\n")
                             .arg(m_host, QLatin1String(CommonDB));
    cnf.write(text.toUtf8());
    cnf.close();

    // Hashes of a lower cost keep fixtures fast; the stored count is honoured when checking.
    TSettings::SetHashIterations(1000);
    TSettings settings;
    settings.AddAccount(UserCode, UserPassword);
    settings.AddAccount(AdminCode, AdminPassword);
    settings.privilegedUser = AdminCode;
    settings.defaultDbUser = DefaultDbUser;
    settings.defaultDbPassword = DefaultDbPassword;
    settings.defaultTsPassword = DefaultTsPassword;
    settings.mailHost = QStringLiteral("127.0.0.1");
    settings.mailPort = 2525;
    settings.mailUser = QStringLiteral("notes@example.com");
    settings.mailPassword = QStringLiteral("Test-Mail-Pw1");
    settings.mailFromAddress = QStringLiteral("notes@example.com");
    settings.mailFromName = QStringLiteral("Corvane Software Release Notes");
    settings.mailRecipient = QStringLiteral("releases@example.com");
    QString error;
    if (!settings.Save(settingsFile(), &error)) {
        fail("settings file", error);
        return;
    }

    gUserCode = QStringLiteral("ADMIN");
    gCurrentSuite = QStringLiteral("CORVANE");
    gLoginUser.clear();
    InitGlobals();
    if (!ReadMachineConfig()) {
        fail("ReadMachineConfig", "the machine configuration file was not found");
        return;
    }
    if (!LoadSettings(&error)) {
        fail("LoadSettings", error);
        return;
    }
    try {
        if (!cData.ConnectDB_Common())
            fail("ConnectDB_Common", "not connected");
    } catch (const EConnectError &e) {
        fail("ConnectDB_Common", e.text);
    }
}

TestEnvironment::~TestEnvironment()
{
    CloseDataModules();
    ClearSQL();
    gSPID.clear();
    gSettings.Clear();
    for (const auto &[name, value] : std::as_const(m_savedEnv)) {
        if (value == Unset)
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
}

void TestEnvironment::fail(const QString &step, const QString &message)
{
    if (m_error.isEmpty())
        m_error = step + QStringLiteral(": ") + message;
}

QString TestEnvironment::configFile() const
{
    return root() + QStringLiteral("/config/MSHelp16.cnf");
}

QString TestEnvironment::settingsFile() const
{
    return root() + QStringLiteral("/config/crvWYN.conf");
}

QString TestEnvironment::dataFolder() const
{
    return root() + QStringLiteral("/data/corvane/");
}

QString TestEnvironment::driveRoot() const
{
    return root() + QStringLiteral("/drive/");
}

bool TestEnvironment::createDatabase(const QString &name, crv::sql::SchemaKind kind)
{
    if (!m_server) {
        fail("createDatabase", "no embedded server");
        return false;
    }
    if (!m_server->createDatabase(name, kind)) {
        fail("createDatabase " + name, m_server->lastError());
        return false;
    }
    return true;
}

bool TestEnvironment::connectCompany(const QString &name)
{
    try {
        return gData.ConnectDB_CRV("SQLOLEDB.1", m_host, name, "sa", "", "N");
    } catch (const EConnectError &e) {
        fail("connectCompany", e.text);
        return false;
    }
}

bool TestEnvironment::connectRemote(const QString &name)
{
    try {
        return gData.ConnectDB_Remote("SQLOLEDB.1", m_host, name, "sa", "", "N");
    } catch (const EConnectError &e) {
        fail("connectRemote", e.text);
        return false;
    }
}

QVariant TestEnvironment::scalar(const QString &tsql, crv::sql::Connection *connection) const
{
    crv::sql::Query q(connection ? connection : &cData.CorvaneCommon);
    q.setSql(tsql);
    if (!q.open() || q.isEmpty() || q.columns().isEmpty())
        return QVariant();
    return q.value(0, 0);
}

bool TestEnvironment::exec(const QString &tsql, crv::sql::Connection *connection) const
{
    return (connection ? connection : &cData.CorvaneCommon)->exec(tsql);
}

} // namespace crv::test
