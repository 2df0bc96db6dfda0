#pragma once

#include "EmbeddedServer.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Schema.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

namespace crv::test {

/// A whole start-up in a temporary folder, as the program does it: an embedded server
/// (EmbeddedServer) with the common database, the machine configuration file pointing [Common]
/// at it, crvWYN.conf with two known accounts, CRVWYN_CONFIG / XDG_DATA_HOME / CORVANE_DRIVE
/// set to temporary folders, then InitGlobals, ReadMachineConfig, LoadSettings and
/// cData.ConnectDB_Common. Everything is undone (connections closed, batch emptied, variables
/// restored) when it ends.
///
///     crv::test::TestEnvironment env;
///     QVERIFY2(env.isValid(), qPrintable(env.error()));
///     QCOMPARE(env.scalar("SELECT COUNT(*) FROM vcSysSuite").toInt(), 0);
class TestEnvironment
{
public:
    static constexpr const char *CommonDB = EmbeddedServer::CommonDb;
    static constexpr const char *UserCode = "SETUP";      ///< ordinary account
    static constexpr const char *UserPassword = "1234";
    static constexpr const char *AdminCode = "SUPER";     ///< the privileged user
    static constexpr const char *AdminPassword = "123456";
    static constexpr const char *DefaultDbUser = "sa";
    static constexpr const char *DefaultDbPassword = "Test-Db-Pw1";
    static constexpr const char *DefaultTsPassword = "Test-Ts-Pw1";

    /// host empty: a new embedded server in the temporary folder; otherwise [Common] Host is
    /// host and the common database must exist there already.
    explicit TestEnvironment(const QString &host = QString());
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment &) = delete;
    TestEnvironment &operator=(const TestEnvironment &) = delete;

    /// True when every start-up step succeeded; error() tells which one failed.
    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QString root() const { return m_root.path(); }
    /// The [Common] Host ("sqlite:<folder>" for the embedded server).
    QString host() const { return m_host; }
    /// The embedded server (nullptr with a host given); createStandardDatabases() and the
    /// database names are there.
    EmbeddedServer *server() const { return m_server.get(); }
    QString configFile() const;   ///< MSHelp16.cnf
    QString settingsFile() const; ///< crvWYN.conf
    QString dataFolder() const;   ///< gExePath
    QString driveRoot() const;    ///< CORVANE_DRIVE

    /// Creates another database on the embedded server with the schema of its kind.
    bool createDatabase(const QString &name, crv::sql::SchemaKind kind);
    /// Connects gData.Corvane to a database of the embedded server.
    bool connectCompany(const QString &name);
    /// Connects gData.RemoteDB to a database of the embedded server.
    bool connectRemote(const QString &name);

    /// First column of the first row of a SELECT (invalid when none or on error).
    QVariant scalar(const QString &tsql, crv::sql::Connection *connection = nullptr) const;
    /// Runs one statement outside the batch; false with the layer's message on failure.
    bool exec(const QString &tsql, crv::sql::Connection *connection = nullptr) const;

private:
    void fail(const QString &step, const QString &message);

    QTemporaryDir m_root;
    std::unique_ptr<EmbeddedServer> m_server;
    QString m_host;
    QString m_error;
    QList<QPair<QByteArray, QByteArray>> m_savedEnv; // name, value ("\0" marks unset)
};

} // namespace crv::test
