// The demo set-up program as a user runs it: the files it writes are owner-only, and a full
// disk leaves the earlier settings file and an error instead of an empty file.
#include "core/Settings.h"
#include "support/FullDisk.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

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

QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demofiles.moc"
