// The demo set-up program as a user runs it: the files and folders it writes are owner-only, a
// full disk leaves the earlier settings file and an error instead of an empty file, runs at the
// same time each keep their change, and no file is written through a symbolic link.
#include "core/Settings.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run runDemo(const QString &home, const QString &configFolder, const QStringList &args,
            const QByteArray &input = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("CORVANE_DRIVE", home + "/drive");
    env.insert("CRVWYN_CONFIG", configFolder + "/MSHelp16.cnf");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CRV_BINARY_DIR "/crvWYN-demo"), args);
    Run run;
    if (!p.waitForStarted(10000))
        return run;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        return run;
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// True while the process is blocked reading its standard input (read(), fd 0: the first two
// fields of /proc/<pid>/syscall on x86-64 and most other Linux machines).
bool readingStandardInput(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/syscall").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() > 2 && fields.at(0) == "0" && fields.at(1) == "0x0";
}

int mode(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestDemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void filesAreOwnerOnly();
    void fullDiskKeepsTheAccounts();
    void accountsSetAtOnceAllLand();
    void noWriteThroughLinks_data();
    void noWriteThroughLinks();
};

void TestDemo::initTestCase()
{
    ::umask(022); // as a login shell leaves it
    QVERIFY(QFile::exists(CRV_BINARY_DIR "/crvWYN-demo"));
}

void TestDemo::filesAreOwnerOnly()
{
    QTemporaryDir home;
    const QString config = home.path() + "/config/corvane";
    const Run run = runDemo(home.path(), config, {});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    // The machine configuration holds the database passwords once they are filled in.
    QCOMPARE(mode(config + "/MSHelp16.cnf"), 0600);
    QCOMPARE(mode(config + "/crvWYN.conf"), 0600);
    QVERIFY(readAll(config + "/MSHelp16.cnf").contains("Pswd="));
    // The program data folder, not only the server in it.
    QCOMPARE(mode(home.path() + "/data/corvane"), 0700);
    QCOMPARE(mode(home.path() + "/data/corvane/server"), 0700);
    QCOMPARE(mode(config), 0700);
    // No lock file stays behind.
    QStringList files = QDir(config).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    QCOMPARE(files, QStringList({"MSHelp16.cnf", "crvWYN.conf"}));
}

void TestDemo::fullDiskKeepsTheAccounts()
{
    QTemporaryDir home;
    FullDisk disk;
    const QString conf = disk.path() + "/crvWYN.conf";
    if (disk.isMounted()) {
        TSettings settings;
        settings.AddAccount("SETUP", "1234");
        QString error;
        QVERIFY2(settings.Save(conf, &error), qPrintable(error));
    }
    CRV_NEED_FULL_DISK(disk);
    const QByteArray before = readAll(conf);

    const Run run = runDemo(home.path(), disk.path(), {"--account", "CLERK"}, "5678\n");
    QVERIFY2(run.exitCode == 1, qPrintable(run.out + run.err));
    QVERIFY2(run.err.contains("Cannot write " + conf), qPrintable(run.err));
    QVERIFY(!run.out.contains("set in"));
    QCOMPARE(readAll(conf), before);
}

void TestDemo::accountsSetAtOnceAllLand()
{
    QTemporaryDir home;
    const QString config = home.path() + "/config/corvane";
    QVERIFY(QDir().mkpath(config));
    const QString conf = config + "/crvWYN.conf";
    TSettings first;
    first.AddAccount("SETUP", "1234");
    QString error;
    QVERIFY2(first.Save(conf, &error), qPrintable(error));

    constexpr int Runs = 10;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("CRVWYN_CONFIG", config + "/MSHelp16.cnf");
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < Runs; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(CRV_BINARY_DIR "/crvWYN-demo"),
                 {"--account", QString("U%1").arg(i)});
        runs.push_back(std::move(p));
    }
    // Every one waits for its password before any gets it, so that they all read the file at
    // once.
    for (auto &p : runs) {
        QVERIFY(p->waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(readingStandardInput(p->processId()), 60000);
    }
    for (auto &p : runs) {
        p->write("PW\n");
        QVERIFY(p->waitForBytesWritten(10000)); // now, not when its turn to end comes
        p->closeWriteChannel();
    }
    for (int i = 0; i < Runs; ++i) {
        QProcess &p = *runs.at(size_t(i));
        QVERIFY(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(p.exitCode() == 0, qPrintable(out + p.readAllStandardError()));
        QCOMPARE(out, QString("Account U%1 set in %2\n").arg(i).arg(conf));
    }
    TSettings after;
    QVERIFY2(after.Load(conf, &error), qPrintable(error));
    QStringList expected{"SETUP"};
    for (int i = 0; i < Runs; ++i)
        expected << QString("U%1").arg(i);
    QStringList codes = after.AccountCodes();
    codes.sort();
    QCOMPARE(codes, expected);
    QVERIFY(after.VerifyPassword("U7", "PW"));
    QVERIFY(!QFile::exists(conf + ".lock"));
}

void TestDemo::noWriteThroughLinks_data()
{
    QTest::addColumn<QString>("link");   // below the home folder
    QTest::addColumn<bool>("dangling");  // the link's target does not exist
    QTest::addColumn<QStringList>("args");
    QTest::newRow("settings file, new account")
        << "config/corvane/crvWYN.conf" << false << QStringList{"--account", "CLERK"};
    QTest::newRow("machine configuration, dangling, set-up")
        << "config/corvane/MSHelp16.cnf" << true << QStringList();
    QTest::newRow("settings file, dangling, set-up")
        << "config/corvane/crvWYN.conf" << true << QStringList();
    QTest::newRow("database, dangling, set-up")
        << "data/corvane/server/CORVANEHQ.db" << true << QStringList();
}

void TestDemo::noWriteThroughLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, dangling);
    QFETCH(QStringList, args);
    QTemporaryDir home;
    const QString config = home.path() + "/config/corvane";
    const QString elsewhere = home.path() + "/elsewhere";
    const QString linkPath = home.path() + "/" + link;
    QVERIFY(QDir().mkpath(config));
    QVERIFY(QDir().mkpath(QFileInfo(linkPath).absolutePath()));
    QVERIFY(QDir().mkpath(elsewhere));
    const QString target = elsewhere + "/" + QFileInfo(link).fileName();
    if (!dangling) {
        TSettings settings;
        settings.AddAccount("SETUP", "1234");
        QString error;
        QVERIFY2(settings.Save(target, &error), qPrintable(error));
    }
    const QByteArray before = readAll(target);
    QVERIFY(QFile::link(target, linkPath));

    const Run run = runDemo(home.path(), config, args, "5678\n");
    QVERIFY2(run.exitCode == 1, qPrintable(run.out + run.err));
    QVERIFY2(run.err.contains("Cannot write " + linkPath
                              + ": it is a symbolic link, and links are not written through; "
                                "put the file itself in its place\n"),
             qPrintable(run.err));
    // Nothing was written where the link points, and the link stays a link.
    QCOMPARE(readAll(target), before);
    QCOMPARE(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden).size(), dangling ? 0 : 1);
    QVERIFY(QFileInfo(linkPath).isSymLink());
    QVERIFY(!run.out.contains("password"));
}

QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demofiles.moc"
