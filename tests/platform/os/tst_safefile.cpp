// Files replaced whole or not at all: a full disk, or a sync that fails after every write went
// through, leaves the earlier file and an error that names the file, whatever the size of the
// write; and no file is written through a symbolic link.
#include "platform/os/SafeFile.h"

#include "support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool putFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.flush();
}

} // namespace

class TestSafeFile : public QObject
{
    Q_OBJECT

private slots:
    void writesWhole();
    void ownerOnlyBeforeTheFirstByte();
    void streamAndDevice();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void syncFailureKeepsTheOldFile_data();
    void syncFailureKeepsTheOldFile();
    void missingFolderNamed();
    void linksAreNotWrittenThrough_data();
    void linksAreNotWrittenThrough();
    void permissionsOfStagedFile();
    void stagedByName();
    void stagedFileKeepsTheUsualMode();
};

void TestSafeFile::writesWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    QVERIFY(putFile(path, "old"));
    QString error;
    QVERIFY2(crv::os::WriteFileChecked(path, "new text\r\n", &error), qPrintable(error));
    QVERIFY(error.isEmpty());
    QCOMPARE(readAll(path), QByteArray("new text\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.txt"});
}

void TestSafeFile::ownerOnlyBeforeTheFirstByte()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("secret.cnf");
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    crv::os::SafeFile file(path, ownerOnly);
    QVERIFY(file.open());
    // The new file already carries the mode while the secret is written.
    struct stat st{};
    QCOMPARE(::fstat(static_cast<QFileDevice *>(file.device())->handle(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    QVERIFY(file.write("Pswd=x\r\n"));
    QVERIFY(file.commit());
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    QCOMPARE(readAll(path), QByteArray("Pswd=x\r\n"));
}

void TestSafeFile::streamAndDevice()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("s.txt");
    crv::os::SafeFile file(path);
    QVERIFY(file.open());
    file << "one " << "two ";
    QCOMPARE(file.device()->write("three"), qint64(5));
    QVERIFY(file.commit());
    QCOMPARE(readAll(path), QByteArray("one two three"));
    // A second commit is refused rather than pretending.
    QVERIFY(!file.commit());
}

void TestSafeFile::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("streamed");
    // Small writes stay in the buffer until the commit; large ones fail at once.
    QTest::newRow("small, one call") << 100 << false;
    QTest::newRow("small, streamed") << 100 << true;
    QTest::newRow("large, one call") << 1024 * 1024 << false;
    QTest::newRow("large, streamed") << 1024 * 1024 << true;
}

void TestSafeFile::fullDiskKeepsTheOldFile()
{
    QFETCH(int, size);
    QFETCH(bool, streamed);
    FullDisk disk;
    const QString path = disk.path() + "/settings.conf";
    if (disk.isMounted())
        QVERIFY(putFile(path, "old content\r\n"));
    CRV_NEED_FULL_DISK(disk);

    const QByteArray data(size, 'x');
    QString error;
    if (streamed) {
        crv::os::SafeFile file(path);
        QVERIFY(file.open());
        for (qsizetype i = 0; i < data.size(); i += 10)
            file << data.mid(i, 10);
        QVERIFY(!file.commit());
        error = file.errorString();
    } else {
        QVERIFY(!crv::os::WriteFileChecked(path, data, &error));
    }
    QVERIFY2(error.startsWith("Cannot write " + path + ": "), qPrintable(error));
    QCOMPARE(readAll(path), QByteArray("old content\r\n"));
    disk.release();
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.conf"});

    // With room again the same write goes through.
    QVERIFY2(crv::os::WriteFileChecked(path, "new\r\n", &error), qPrintable(error));
    QCOMPARE(readAll(path), QByteArray("new\r\n"));
}

void TestSafeFile::syncFailureKeepsTheOldFile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("staged");
    QTest::newRow("small") << 100 << false;
    QTest::newRow("large") << 1024 * 1024 << false;
    QTest::newRow("staged by name") << 1024 * 1024 << true;
}

void TestSafeFile::syncFailureKeepsTheOldFile()
{
    QFETCH(int, size);
    QFETCH(bool, staged);
    FailingSyncDisk disk;
    const QString folder = disk.path() + "/files";
    const QString path = folder + "/settings.conf";
    if (disk.isMounted()) {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(crv::os::WriteFileChecked(path, "old content\r\n"));
    }
    CRV_NEED_FAILING_SYNC(disk);

    const QByteArray data(size, 'x');
    QString error;
    if (staged) {
        crv::os::StagedFile file(path);
        // The writer is told that its bytes went out; only the sync can tell otherwise.
        QVERIFY(putFile(file.stagingPath(), data));
        QVERIFY(!file.commit());
        error = file.errorString();
    } else {
        crv::os::SafeFile file(path);
        QVERIFY(file.open());
        QVERIFY(file.write(data));
        QVERIFY(!file.commit());
        error = file.errorString();
    }
    // The reason is the kernel's: a full device under the image, or an I/O error.
    const QStringList reasons{QString::fromLocal8Bit(std::strerror(ENOSPC)),
                              QString::fromLocal8Bit(std::strerror(EIO))};
    QVERIFY2(error == "Cannot write " + path + ": " + reasons.at(0)
                 || error == "Cannot write " + path + ": " + reasons.at(1),
             qPrintable(error));
    QCOMPARE(readAll(path), QByteArray("old content\r\n"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.conf"});
}

void TestSafeFile::missingFolderNamed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("no/such/folder/f.txt");
    QString error;
    QVERIFY(!crv::os::WriteFileChecked(path, "x", &error));
    QVERIFY2(error.startsWith("Cannot write " + path + ": "), qPrintable(error));
}

void TestSafeFile::linksAreNotWrittenThrough_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::addColumn<bool>("staged");
    QTest::newRow("link") << false << false;
    QTest::newRow("dangling link") << true << false;
    QTest::newRow("link, staged") << false << true;
    QTest::newRow("dangling link, staged") << true << true;
}

void TestSafeFile::linksAreNotWrittenThrough()
{
    QFETCH(bool, dangling);
    QFETCH(bool, staged);
    QTemporaryDir dir;
    const QString target = dir.filePath("elsewhere.conf");
    const QString path = dir.filePath("settings.conf");
    if (!dangling)
        QVERIFY(putFile(target, "target"));
    QVERIFY(QFile::link(target, path));
    QString error;
    if (staged) {
        crv::os::StagedFile file(path);
        QVERIFY(file.stagingPath().isEmpty());
        QVERIFY(!file.commit());
        error = file.errorString();
    } else {
        QVERIFY(!crv::os::WriteFileChecked(path, "new", &error));
    }
    QCOMPARE(error, "Cannot write " + path + ": it is a symbolic link, and links are not "
                    "written through; put the file itself in its place");
    QCOMPARE(readAll(target), dangling ? QByteArray("<missing>") : QByteArray("target"));
    QVERIFY(QFileInfo(path).isSymLink());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
             dangling ? 1 : 2);
}

void TestSafeFile::permissionsOfStagedFile()
{
    // Asked for, they are those of the file put in place, new or replacing another.
    QTemporaryDir dir;
    const mode_t mask = ::umask(022);
    const QString fresh = dir.filePath("new.xlsx");
    const QString kept = dir.filePath("kept.xlsx");
    QVERIFY(putFile(kept, "old"));
    for (const QString &path : {fresh, kept}) {
        crv::os::StagedFile staged(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(putFile(staged.stagingPath(), "whole"));
        QVERIFY2(staged.commit(), qPrintable(staged.errorString()));
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }
    ::umask(mask);
}

void TestSafeFile::stagedByName()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xlsx");
    QVERIFY(putFile(path, "old"));
    {
        // Not committed (the writer failed): the earlier file stays, nothing is left over.
        crv::os::StagedFile staged(path);
        QVERIFY(!staged.stagingPath().isEmpty());
        QVERIFY(putFile(staged.stagingPath(), "half"));
    }
    QCOMPARE(readAll(path), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"book.xlsx"});
    crv::os::StagedFile staged(path);
    QVERIFY(putFile(staged.stagingPath(), "whole"));
    QVERIFY2(staged.commit(), qPrintable(staged.errorString()));
    QCOMPARE(readAll(path), QByteArray("whole"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"book.xlsx"});

    crv::os::StagedFile nowhere(dir.filePath("no/such/folder/book.xlsx"));
    QVERIFY(nowhere.stagingPath().isEmpty());
    QVERIFY(!nowhere.commit());
    QVERIFY2(nowhere.errorString().startsWith("Cannot write " + dir.filePath("no/such/folder/book.xlsx")),
             qPrintable(nowhere.errorString()));
}

void TestSafeFile::stagedFileKeepsTheUsualMode()
{
    // Without permissions asked for, a new file gets the mode of any newly created file and a
    // replaced one keeps the mode it had.
    QTemporaryDir dir;
    const mode_t mask = ::umask(022);
    const auto modeOf = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
    };
    const QString fresh = dir.filePath("new.xlsx");
    {
        crv::os::StagedFile staged(fresh);
        QVERIFY(putFile(staged.stagingPath(), "new"));
        QVERIFY2(staged.commit(), qPrintable(staged.errorString()));
    }
    const QString kept = dir.filePath("kept.xlsx");
    QVERIFY(putFile(kept, "old"));
    QVERIFY(::chmod(QFile::encodeName(kept).constData(), 0640) == 0);
    {
        crv::os::StagedFile staged(kept);
        QVERIFY(putFile(staged.stagingPath(), "whole"));
        QVERIFY2(staged.commit(), qPrintable(staged.errorString()));
    }
    ::umask(mask);
    QCOMPARE(modeOf(fresh), mode_t(0644));
    QCOMPARE(modeOf(kept), mode_t(0640));
}

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
