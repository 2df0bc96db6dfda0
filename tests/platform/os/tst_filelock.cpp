// The lock that holds off other writers of a file: held by one at a time even when the lock
// file is replaced between opening and locking it, and never taken through a symbolic link.
#include "platform/os/FileLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class TestFileLock : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void oneHolderAtATime();
    void lockFileReplacedWhileOpening();
    void lockFileLinkRefused_data();
    void lockFileLinkRefused();
};

void TestFileLock::cleanup()
{
    crv::os::FileLock::setBeforeLockHook({});
}

void TestFileLock::oneHolderAtATime()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("crvWYN.conf");
    crv::os::FileLock first(path);
    crv::os::FileLock second(path);
    QString error;
    QVERIFY2(first.lock(&error), qPrintable(error));
    QVERIFY(!second.lock(&error, 100));
    QCOMPARE(error, "Cannot lock " + path + ": another program is changing it; try again");
    first.unlock();
    QVERIFY(!QFile::exists(crv::os::FileLock::lockPath(path)));
    QVERIFY2(second.lock(&error), qPrintable(error));
}

void TestFileLock::lockFileReplacedWhileOpening()
{
    // The holder before us lets go (removing the lock file) and a third writer locks a new one,
    // all between our opening the old file and locking it: our lock on the old file holds off
    // nobody, so it must not count.
    QTemporaryDir dir;
    const QString path = dir.filePath("crvWYN.conf");
    const QString lockFile = crv::os::FileLock::lockPath(path);
    crv::os::FileLock third(path);
    bool replaced = false;
    crv::os::FileLock::setBeforeLockHook([&] {
        if (replaced)
            return;
        replaced = true;
        QVERIFY(::unlink(QFile::encodeName(lockFile).constData()) == 0);
        QVERIFY(third.lock());
    });
    crv::os::FileLock ours(path);
    QString error;
    const bool locked = ours.lock(&error, 200);
    QVERIFY(replaced);
    QVERIFY(third.isLocked());
    QVERIFY2(!locked, "two writers hold the lock at once");
    QCOMPARE(error, "Cannot lock " + path + ": another program is changing it; try again");
    third.unlock();
    QVERIFY2(ours.lock(&error, 200), qPrintable(error));
}

void TestFileLock::lockFileLinkRefused_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to a file") << false;
    QTest::newRow("link to nothing") << true;
}

void TestFileLock::lockFileLinkRefused()
{
    QFETCH(bool, dangling);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("elsewhere")));
    const QString path = dir.filePath("crvWYN.conf");
    const QString target = dir.filePath("elsewhere/target");
    if (!dangling) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    QVERIFY(QFile::link(target, crv::os::FileLock::lockPath(path)));
    crv::os::FileLock lock(path);
    QString error;
    QVERIFY(!lock.lock(&error, 100));
    QCOMPARE(error, "Cannot lock " + path + ": " + crv::os::FileLock::lockPath(path)
                        + " is a symbolic link");
    QCOMPARE(QFile::exists(target), !dangling);
    if (!dangling) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("kept"));
    }
    QVERIFY(QFileInfo(crv::os::FileLock::lockPath(path)).isSymLink());
}

QTEST_GUILESS_MAIN(TestFileLock)
#include "tst_filelock.moc"
