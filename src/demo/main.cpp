// crvWYN-demo: sets up an embedded server with demo databases, the machine configuration file
// and the settings file, each only when it is missing. Running it again changes nothing.
#include "core/MachineConfig.h"
#include "core/ResourceFiles.h"
#include "core/Settings.h"
#include "platform/os/Paths.h"
#include "platform/os/SafeFile.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTextStream>

using crv::sql::SchemaKind;

namespace {

struct DemoDatabase
{
    const char *name;
    SchemaKind kind;
    const char *rows;
};

const DemoDatabase kDatabases[] = {
    {"CorvaneCommon", SchemaKind::Common, ":/demo/common.sql"},
    {"CORVANEHQ", SchemaKind::Company, ":/demo/company.sql"},
    {"CORVANEBR1", SchemaKind::Company, ":/demo/company.sql"},
    {"CorvaneControl", SchemaKind::CloudControl, ":/demo/control.sql"},
    {"Corvane-CONFIG", SchemaKind::Configuration, ":/demo/config.sql"},
};

const char *kOrdinaryUser = "SETUP";
const char *kPrivilegedUser = "SYSADMIN";
const char *kDbUser = "crvwyn";

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

QString generatePassword()
{
    // No look-alike characters: the passwords are read off the screen once. The log-in edit
    // takes at most 10 characters and upper-cases what is typed, so that is the whole alphabet.
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString pw;
    for (int i = 0; i < 10; ++i)
        pw += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return pw;
}

QString machineConfigPath()
{
    const QString env = qEnvironmentVariable("CRVWYN_CONFIG");
    return env.isEmpty() ? crv::os::userConfigFolder() + QStringLiteral("/MSHelp16.cnf") : env;
}

bool ensureSettings(const QString &path, TSettings &settings)
{
    if (QFileInfo::exists(path)) {
        QString error;
        if (!settings.Load(path, &error)) {
            err() << "crvWYN-demo: " << error << "\n";
            return false;
        }
        out() << "Settings file kept: " << path << "\n";
        return true;
    }
    const QString ordinary = generatePassword();
    const QString privileged = generatePassword();
    settings.Clear();
    settings.AddAccount(QLatin1String(kOrdinaryUser), ordinary);
    settings.AddAccount(QLatin1String(kPrivilegedUser), privileged);
    settings.privilegedUser = QLatin1String(kPrivilegedUser);
    settings.defaultDbUser = QLatin1String(kDbUser);
    settings.defaultDbPassword = generatePassword();
    settings.defaultTsPassword = generatePassword();
    settings.odbcDriver = QStringLiteral("FreeTDS");
    QString error;
    if (!crv::os::makeOwnerOnlyFolder(QFileInfo(path).absolutePath())
        || !settings.Save(path, &error)) {
        err() << "crvWYN-demo: cannot write " << path << ": " << error << "\n";
        return false;
    }
    // The only time these passwords appear: the file keeps salted hashes.
    out() << "Settings file written: " << path << "\n"
          << "Set-up accounts (note the passwords now; they are not shown again):\n"
          << "  " << kOrdinaryUser << "    password " << ordinary << "\n"
          << "  " << kPrivilegedUser << " password " << privileged << " (privileged)\n";
    return true;
}

// The release-notes reports get their templates from the program's resources (the demo rows
// name the reports; a missing row is added).
bool seedReleaseNoteReports(crv::sql::Connection &c)
{
    for (const char *name : {"WYN290A", "WYN290B", "WYN290C"}) {
        const QString repName = QLatin1String(name);
        QFile file(QStringLiteral(":/reports/") + repName + QStringLiteral(".xml"));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const bool ok
            = c.exec(QStringLiteral("INSERT INTO vcSysReports ([Suite], [RepName], [Description])"
                                    " SELECT N'CORVANE', ?, ? WHERE NOT EXISTS (SELECT 1 FROM"
                                    " vcSysReports WHERE [RepName] = ?)"),
                     {repName, repName, repName})
              && c.exec(QStringLiteral("UPDATE vcSysReports SET [ReportTemplate] = ?"
                                       " WHERE [RepName] = ?"),
                        {file.readAll(), repName});
        if (!ok)
            return false;
    }
    return true;
}

bool ensureDatabase(const QString &server, const DemoDatabase &d, const TSettings &settings)
{
    const QString name = QLatin1String(d.name);
    const QString file = QDir(server).filePath(name + QStringLiteral(".db"));
    if (QFileInfo::exists(file)) {
        out() << "Database kept: " << name << "\n";
        return true;
    }
    QString error;
    if (!crv::sql::createEmbeddedDatabaseWithSchema(server, name, d.kind, &error)) {
        err() << "crvWYN-demo: " << error << "\n";
        return false;
    }
    QString rows = crv::sql::readTextFile(QLatin1String(d.rows), &error);
    if (rows.isEmpty()) {
        err() << "crvWYN-demo: " << error << "\n";
        QFile::remove(file);
        return false;
    }
    const QString host = QStringLiteral("sqlite:") + QDir::cleanPath(server);
    rows.replace(QLatin1String("{{SERVER}}"), crv::sql::SqlQuoteN(host));
    rows.replace(QLatin1String("{{COMPANY1}}"), crv::sql::SqlQuoteN(QLatin1String(kDatabases[1].name)));
    rows.replace(QLatin1String("{{COMPANY2}}"), crv::sql::SqlQuoteN(QLatin1String(kDatabases[2].name)));
    rows.replace(QLatin1String("{{DBUSER}}"), crv::sql::SqlQuoteN(settings.defaultDbUser));
    rows.replace(QLatin1String("{{DBPASSWORD}}"), crv::sql::SqlQuoteN(settings.defaultDbPassword));
    crv::sql::Connection c(QStringLiteral("demo"));
    bool ok = c.open(crv::sql::embeddedConnectionString(server, name)) && c.beginTransaction()
              && c.runScript(rows);
    if (ok && d.kind == SchemaKind::Common)
        ok = seedReleaseNoteReports(c);
    ok = ok ? c.commit() : (c.rollback(), false);
    if (!ok) {
        err() << "crvWYN-demo: demo rows of " << name << ": " << c.lastError() << "\n";
        c.close();
        QFile::remove(file); // a second run starts this database again
        return false;
    }
    out() << "Database created: " << name << "\n";
    return true;
}

bool ensureMachineConfig(const QString &path, const QString &server)
{
    if (QFileInfo::exists(path)) {
        out() << "Machine configuration kept: " << path << "\n";
        return true;
    }
    const QString host = QStringLiteral("sqlite:") + QDir::cleanPath(server);
    const QStringList lines = {
        "[System]", "Format=A", "",
        "[Common]", "Connector=SQLOLEDB.1", "Host=" + host, QStringLiteral("User=") + kDbUser,
        "Pswd=", "DBName=" + QLatin1String(kDatabases[0].name), "OnAzure=N", "SvrCat=ALL", "",
        "[Local]", "Connector=SQLOLEDB.1", "Host=", "User=", "Pswd=", "DBName=",
        "StandAloneTill=Y", "OnAzure=N", "",
        "[Till]", "Connector=SQLOLEDB.1", "Host=" + host, "User=", "Pswd=",
        "DBName=" + QLatin1String(kDatabases[1].name), "Company=CRV", "Branch=HQ",
        "AllowDBConnect=N", "OnAzure=N", "",
        "[HelpDevice]", "DeviceActive=N", "RevmaxActive=N", "BDActive =N", ""};
    if (!crv::os::makeOwnerOnlyFolder(QFileInfo(path).absolutePath())) {
        err() << "crvWYN-demo: cannot create the folder of " << path << "\n";
        return false;
    }
    // Owner-only, as it holds the database passwords once they are filled in.
    QString error;
    if (!crv::os::WriteFileChecked(path, lines.join(QStringLiteral("\r\n")).toUtf8(), &error,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        err() << "crvWYN-demo: " << error << "\n";
        return false;
    }
    out() << "Machine configuration written: " << path << "\n";
    return true;
}

} // namespace

// Adds or changes one set-up account in an existing crvWYN.conf; the password is read from
// standard input so that it never stands on a command line.
int setAccount(const QString &code, bool privileged)
{
    const QString user = code.trimmed().toUpper();
    if (user.isEmpty() || user.size() > 10) {
        err() << "crvWYN-demo: an account code has 1 to 10 characters\n";
        return 2;
    }
    QTextStream in(stdin);
    // The log-in edit takes at most 10 characters and upper-cases them.
    const QString password = in.readLine().trimmed().toUpper();
    if (password.isEmpty() || password.size() > 10) {
        err() << "crvWYN-demo: a password has 1 to 10 characters\n";
        return 2;
    }
    TSettings settings;
    QString error;
    const QString path = TSettings::DefaultPath();
    if (!settings.Load(path, &error)) {
        err() << "crvWYN-demo: " << error << "\n";
        return 1;
    }
    settings.AddAccount(user, password);
    if (privileged)
        settings.privilegedUser = user;
    if (!settings.Save(path, &error)) {
        err() << "crvWYN-demo: cannot write " << path << ": " << error << "\n";
        return 1;
    }
    out() << "Account " << user << (privileged ? " (privileged)" : "") << " set in " << path
          << "\n";
    return 0;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("crvWYN-demo"));
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == QLatin1String("--account"))
        return setAccount(args.at(2),
                          args.size() > 3 && args.at(3) == QLatin1String("--privileged"));
    if (args.size() > 1) {
        out() << "Usage: crvWYN-demo\n"
                 "       crvWYN-demo --account CODE [--privileged]   (password from standard "
                 "input)\n"
                 "Creates, when missing, the embedded demo server under "
              << crv::os::programDataFolder() << "server, the machine configuration file ($CRVWYN_CONFIG or "
                 "~/.config/corvane/MSHelp16.cnf) and crvWYN.conf beside it.\n";
        return args.at(1) == QLatin1String("--help") ? 0 : 2;
    }
    const QString server = crv::os::programDataFolder() + QStringLiteral("server");
    const QString config = machineConfigPath();
    if (!crv::os::makeOwnerOnlyFolder(server)) {
        err() << "crvWYN-demo: cannot create " << server << "\n";
        return 1;
    }
    TSettings settings;
    if (!ensureSettings(TSettings::DefaultPath(), settings))
        return 1;
    for (const DemoDatabase &d : kDatabases)
        if (!ensureDatabase(server, d, settings))
            return 1;
    if (!ensureMachineConfig(config, server))
        return 1;
    // The resource-file export writes below this folder and expects it to exist, as the
    // suite's installation leaves it.
    const QString resources = ResourceFileWriter::resourceRoot();
    if (!QDir().mkpath(resources)) {
        err() << "crvWYN-demo: cannot create " << resources << "\n";
        return 1;
    }
    out() << "Embedded server: " << server << "\n";
    return 0;
}
