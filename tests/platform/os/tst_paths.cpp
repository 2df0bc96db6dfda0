// Folders made for files that hold secrets: created owner-only, whatever the umask leaves.
#include "platform/os/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

class TestPaths : public QObject
{
    Q_OBJECT

private slots:
    void ownerOnlyFolderIsMadeOwnerOnly_data();
    void ownerOnlyFolderIsMadeOwnerOnly();
};

void TestPaths::ownerOnlyFolderIsMadeOwnerOnly_data()
{
    QTest::addColumn<QString>("folder"); // below a new temporary folder
    QTest::newRow("one level") << "conf";
    QTest::newRow("with missing parents") << "a/b/conf";
    QTest::newRow("trailing separator") << "conf/";
}

void TestPaths::ownerOnlyFolderIsMadeOwnerOnly()
{
    QFETCH(QString, folder);
    QTemporaryDir dir;
    const mode_t mask = ::umask(022); // as a login shell leaves it
    const QString path = dir.filePath(folder);
    const bool made = crv::os::makeOwnerOnlyFolder(path);
    ::umask(mask);
    QVERIFY(made);
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(modeOf(QDir::cleanPath(path)), 0700);

    // A folder that is there already is left as it is.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ExeGroup));
    QVERIFY(crv::os::makeOwnerOnlyFolder(path));
    QCOMPARE(modeOf(QDir::cleanPath(path)), 0750);
}

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
