// crvWYN-demo: sets up an embedded server with demo databases, the machine configuration file
// and the settings file, each only when it is missing. Running it again changes nothing.
// All or nothing: what is missing is built in scratch folders and moved into place only when
// every step succeeded; after a failure everything the run made is removed again, so that the
// next run starts clean.
#include "core/MachineConfig.h"
#include "core/ResourceFiles.h"
#include "core/Settings.h"
#include "platform/os/FileLock.h"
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
#include <QTemporaryDir>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include <fcntl.h>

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

// The rows name the demo server relative to the machine configuration's [Common] Host (the
// same server): that fits every host column (the control row's Details has 50 characters)
// whatever the data folder, and the databases can be built in a scratch folder and moved.
const char *kRowsHost = "sqlite:.";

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

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

struct Passwords
{
    QString ordinary;
    QString privileged;
};

// New settings with two generated set-up accounts; the passwords are shown once the whole
// set-up is in place.
Passwords newSettings(TSettings &settings)
{
    const Passwords passwords{generatePassword(), generatePassword()};
    settings.Clear();
    settings.AddAccount(QLatin1String(kOrdinaryUser), passwords.ordinary);
    settings.AddAccount(QLatin1String(kPrivilegedUser), passwords.privileged);
    settings.privilegedUser = QLatin1String(kPrivilegedUser);
    settings.defaultDbUser = QLatin1String(kDbUser);
    settings.defaultDbPassword = generatePassword();
    settings.defaultTsPassword = generatePassword();
    settings.odbcDriver = QStringLiteral("FreeTDS");
    return passwords;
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

// Creates one database with its schema and demo rows in folder (a scratch folder: a failure
// leaves the file there, and the folder goes with it).
bool createDatabase(const QString &folder, const DemoDatabase &d, const TSettings &settings,
                    QString *error)
{
    const QString name = QLatin1String(d.name);
    if (!crv::sql::createEmbeddedDatabaseWithSchema(folder, name, d.kind, error))
        return false;
    QString rows = crv::sql::readTextFile(QLatin1String(d.rows), error);
    if (rows.isEmpty())
        return false;
    rows.replace(QLatin1String("{{SERVER}}"), crv::sql::SqlQuoteN(QLatin1String(kRowsHost)));
    rows.replace(QLatin1String("{{COMPANY1}}"), crv::sql::SqlQuoteN(QLatin1String(kDatabases[1].name)));
    rows.replace(QLatin1String("{{COMPANY2}}"), crv::sql::SqlQuoteN(QLatin1String(kDatabases[2].name)));
    rows.replace(QLatin1String("{{DBUSER}}"), crv::sql::SqlQuoteN(settings.defaultDbUser));
    rows.replace(QLatin1String("{{DBPASSWORD}}"), crv::sql::SqlQuoteN(settings.defaultDbPassword));
    crv::sql::Connection c(QStringLiteral("demo"));
    bool ok = c.open(crv::sql::embeddedConnectionString(folder, name)) && c.beginTransaction()
              && c.runScript(rows);
    if (ok && d.kind == SchemaKind::Common)
        ok = seedReleaseNoteReports(c);
    ok = ok ? c.commit() : (c.rollback(), false);
    if (!ok)
        *error = QStringLiteral("demo rows of %1: %2").arg(name, c.lastError());
    c.close(); // the file is moved later: nothing may hold it open
    return ok;
}

bool ensureMachineConfig(const QString &path, const QString &server)
{
    if (!crv::os::makeOwnerOnlyFolder(QFileInfo(path).absolutePath())) {
        err() << "crvWYN-demo: cannot create the folder of " << path << "\n";
        return false;
    }
    // Looked for again under the lock: another set-up running at the same time may have
    // written it since.
    crv::os::FileLock lock(path);
    QString error;
    if (!lock.lock(&error)) {
        err() << "crvWYN-demo: " << error << "\n";
        return false;
    }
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
    // Owner-only, as it holds the database passwords once they are filled in.
    if (!crv::os::WriteFileChecked(path, lines.join(QStringLiteral("\r\n")).toUtf8(), &error,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        err() << "crvWYN-demo: " << error << "\n";
        return false;
    }
    out() << "Machine configuration written: " << path << "\n";
    return true;
}

// What one run has made so far, taken back when a step fails: the folders it created, its
// scratch folders and the files it moved into place.
class RunUndo
{
public:
    // Creates folder and any missing parent, remembering each level it made; the last level
    // is owner-only when asked.
    bool makeFolder(const QString &folder, bool ownerOnly, QString *error)
    {
        QStringList missing;
        for (QString f = QDir::cleanPath(folder); !QFileInfo::exists(f);
             f = QFileInfo(f).absolutePath())
            missing.prepend(f);
        for (const QString &f : std::as_const(missing)) {
            if (!QDir().mkdir(f)) {
                *error = QStringLiteral("cannot create the folder %1").arg(native(f));
                return false;
            }
            m_folders << f;
        }
        if (!QFileInfo(folder).isDir()) {
            *error = QStringLiteral("%1 is not a folder").arg(native(folder));
            return false;
        }
        if (ownerOnly && !missing.isEmpty())
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
        return true;
    }

    // A new owner-only scratch folder inside parent, on the file system of what it is for.
    QString scratch(const QString &parent, QString *error)
    {
        QTemporaryDir dir(QDir(parent).filePath(QStringLiteral(".crvWYN-demo-XXXXXX")));
        if (!dir.isValid()) {
            *error = QStringLiteral("cannot create a scratch folder in %1: %2")
                         .arg(native(parent), dir.errorString());
            return QString();
        }
        dir.setAutoRemove(false);
        m_scratch << dir.path();
        return dir.path();
    }

    // Moves a finished file to its place; never replaces a file, nor a link (dangling or not),
    // and never copies: a copy would be written through a link that stands in the place.
    bool moveIntoPlace(const QString &from, const QString &to, QString *error)
    {
        if (crv::os::isSymbolicLink(to)) {
            *error = crv::os::linkRefusal(to);
            return false;
        }
        if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                        QFile::encodeName(to).constData(), RENAME_NOREPLACE)
            != 0) {
            const int moveError = errno;
            *error = moveError == EEXIST
                         ? QStringLiteral("%1 appeared while the set-up ran").arg(native(to))
                         : QStringLiteral("cannot move %1 to %2: %3")
                               .arg(native(from), native(to),
                                    QString::fromLocal8Bit(std::strerror(moveError)));
            return false;
        }
        m_moved << to;
        return true;
    }

    // Success: the scratch folders are empty now and go; the rest stays.
    void finish()
    {
        for (const QString &s : std::as_const(m_scratch))
            QDir(s).removeRecursively();
        m_scratch.clear();
        m_moved.clear();
        m_folders.clear();
    }

    // Failure: removes everything the run made, newest first.
    void undo()
    {
        for (const QString &f : std::as_const(m_moved))
            QFile::remove(f);
        for (const QString &s : std::as_const(m_scratch))
            QDir(s).removeRecursively();
        for (auto it = m_folders.crbegin(); it != m_folders.crend(); ++it)
            QDir().rmdir(*it); // only when empty: something else may have been put there
        m_moved.clear();
        m_scratch.clear();
        m_folders.clear();
    }

private:
    QStringList m_folders;
    QStringList m_scratch;
    QStringList m_moved;
};

struct Step
{
    QString title;   // what the step does, for the error
    QString remedy;  // what the user can do about a failure
    std::function<bool(QString *error)> run;
};

// Runs the steps in order; on the first failure undoes the run and says which step failed
// and what to do. CRVWYN_DEMO_FAIL_STEP (a step number or "last") makes a step fail: the
// tests prove with it that a failed run leaves nothing behind.
bool runSteps(const QList<Step> &steps, RunUndo &undo)
{
    const QString failAt = qEnvironmentVariable("CRVWYN_DEMO_FAIL_STEP");
    for (int i = 0; i < steps.size(); ++i) {
        const Step &step = steps.at(i);
        const QString number = QString::number(i + 1);
        QString error;
        bool ok;
        if (failAt == number || (failAt == QLatin1String("last") && i + 1 == steps.size())) {
            error = QStringLiteral("made to fail by CRVWYN_DEMO_FAIL_STEP=%1").arg(failAt);
            ok = false;
        } else {
            ok = step.run(&error);
        }
        if (ok)
            continue;
        undo.undo();
        if (!error.isEmpty())
            err() << "crvWYN-demo: " << error << "\n";
        err() << "crvWYN-demo: step " << number << " of " << steps.size()
              << " failed: " << step.title << ".\n"
              << "crvWYN-demo: nothing was set up; what this run made has been removed.\n"
              << "crvWYN-demo: " << step.remedy
              << ", then run crvWYN-demo again (scripts/run runs it while the set-up is"
                 " incomplete).\n";
        err().flush();
        return false;
    }
    undo.finish();
    return true;
}

// The demo set-up: what exists is kept, what is missing is made, all or nothing.
int setUp()
{
    const QString data = crv::os::programDataFolder();
    const QString server = data + QStringLiteral("server");
    const QString config = machineConfigPath();
    const QString configFolder = QFileInfo(config).absolutePath();
    const QString settingsPath = TSettings::DefaultPath();
    // The resource-file export writes below this folder and expects it to exist, as the
    // suite's installation leaves it.
    const QString resources = ResourceFileWriter::resourceRoot();

    // A file that is missing is written; one whose place holds a link to nothing would be
    // written where the link points, outside these folders: the run is refused before it
    // makes anything.
    QStringList links;
    const auto missingFile = [&links](const QString &path) {
        if (QFileInfo::exists(path))
            return false;
        if (crv::os::isSymbolicLink(path))
            links << crv::os::linkRefusal(path);
        return true;
    };
    QList<const DemoDatabase *> missing;
    for (const DemoDatabase &d : kDatabases) {
        if (!missingFile(QDir(server).filePath(QLatin1String(d.name) + QStringLiteral(".db"))))
            out() << "Database kept: " << d.name << "\n";
        else
            missing << &d;
    }
    const bool writeSettings = missingFile(settingsPath);
    const bool writeConfig = missingFile(config);
    if (!links.isEmpty()) {
        for (const QString &link : std::as_const(links))
            err() << "crvWYN-demo: " << link << "\n";
        err() << "crvWYN-demo: nothing was set up.\n";
        return 1;
    }
    const bool makeResources = !QFileInfo(resources).isDir();
    if (!writeSettings)
        out() << "Settings file kept: " << settingsPath
              << " (its accounts are unchanged; crvWYN-demo --account CODE sets a password)\n";
    if (!writeConfig)
        out() << "Machine configuration kept: " << config << "\n";
    if (missing.isEmpty() && !writeSettings && !writeConfig && !makeResources) {
        out() << "Nothing to set up.\nEmbedded server: " << server << "\n";
        return 0;
    }

    const QString diskRemedy = QStringLiteral("check that you may write there and that the disk has room");
    RunUndo undo;
    TSettings settings;
    Passwords passwords;
    QString dbScratch;
    QString settingsScratch;
    QList<Step> steps;
    steps << Step{QStringLiteral("create the folders of the set-up"), diskRemedy,
                  [&](QString *error) {
                      // The data folder is owner-only too, not only the server in it.
                      if (!missing.isEmpty()
                          && (!undo.makeFolder(data, true, error)
                              || !undo.makeFolder(server, true, error)
                              || (dbScratch = undo.scratch(data, error)).isEmpty()))
                          return false;
                      if ((writeSettings || writeConfig)
                          && !undo.makeFolder(configFolder, true, error))
                          return false;
                      return !writeSettings
                             || !(settingsScratch = undo.scratch(configFolder, error)).isEmpty();
                  }};
    if (writeSettings) {
        steps << Step{QStringLiteral("write the settings file"), diskRemedy, [&](QString *error) {
                          passwords = newSettings(settings);
                          const QString path = QDir(settingsScratch).filePath(
                              QFileInfo(settingsPath).fileName());
                          return settings.Save(path, error);
                      }};
    } else {
        steps << Step{QStringLiteral("read the settings file ") + native(settingsPath),
                      QStringLiteral("make it readable by its owner only (chmod 600), or move it "
                                     "away to have a new one written"),
                      [&](QString *error) { return settings.Load(settingsPath, error); }};
    }
    for (const DemoDatabase *d : std::as_const(missing))
        steps << Step{QStringLiteral("create the database ") + QLatin1String(d->name),
                      QStringLiteral("check that the disk of %1 has room; if it has, report the "
                                     "message above")
                          .arg(native(data)),
                      [&, d](QString *error) { return createDatabase(dbScratch, *d, settings, error); }};
    if (makeResources)
        steps << Step{QStringLiteral("create the resource folder ") + native(resources),
                      QStringLiteral("check that you may create it (it lies below $CORVANE_DRIVE, "
                                     "else below your home folder)"),
                      [&](QString *error) { return undo.makeFolder(resources, false, error); }};
    if (!missing.isEmpty())
        steps << Step{QStringLiteral("move the databases into ") + native(server), diskRemedy,
                      [&](QString *error) {
                          for (const DemoDatabase *d : std::as_const(missing)) {
                              const QString file = QLatin1String(d->name) + QStringLiteral(".db");
                              if (!undo.moveIntoPlace(QDir(dbScratch).filePath(file),
                                                      QDir(server).filePath(file), error))
                                  return false;
                          }
                          return true;
                      }};
    if (writeSettings)
        steps << Step{QStringLiteral("move the settings file to ") + native(settingsPath),
                      diskRemedy, [&](QString *error) {
                          return undo.moveIntoPlace(
                              QDir(settingsScratch).filePath(QFileInfo(settingsPath).fileName()),
                              settingsPath, error);
                      }};
    // Last: scripts/run takes the machine configuration as the sign of a finished set-up.
    if (writeConfig)
        steps << Step{QStringLiteral("write the machine configuration file ") + native(config),
                      diskRemedy, [&](QString *) { return ensureMachineConfig(config, server); }};

    if (!runSteps(steps, undo))
        return 1;
    for (const DemoDatabase *d : std::as_const(missing))
        out() << "Database created: " << d->name << "\n";
    if (makeResources)
        out() << "Resource folder created: " << resources << "\n";
    if (writeSettings) {
        // The only time these passwords appear: the file keeps salted hashes.
        out() << "Settings file written: " << settingsPath << "\n"
              << "Set-up accounts (note the passwords now; they are not shown again):\n"
              << "  " << kOrdinaryUser << "    password " << passwords.ordinary << "\n"
              << "  " << kPrivilegedUser << " password " << passwords.privileged
              << " (privileged)\n";
    }
    out() << "Embedded server: " << server << "\n";
    return 0;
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
    QString error;
    const QString path = TSettings::DefaultPath();
    // Under the file's lock: several runs at once each add their account.
    const bool changed = TSettings::Change(
        path,
        [&](TSettings &settings) {
            settings.AddAccount(user, password);
            if (privileged)
                settings.privilegedUser = user;
        },
        &error);
    if (!changed) {
        err() << "crvWYN-demo: " << error << "\n";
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
                 "~/.config/corvane/MSHelp16.cnf) and crvWYN.conf beside it: all of it, or "
                 "nothing when a step fails.\n";
        return args.at(1) == QLatin1String("--help") ? 0 : 2;
    }
    return setUp();
}
