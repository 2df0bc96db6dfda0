// The lists' saved grid layouts, written as the settings beside them are: in owner-only
// folders, replaced whole and synced (a sync that fails keeps the earlier layout and says so),
// and never through a symbolic link.
#include "core/GridLayouts.h"
#include "core/Globals.h"

#include "support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

const QString kLayout = QStringLiteral("[Grid]\r\nVersion=1\r\nColumn=1,80,ModCode\r\n");

} // namespace

class TestGridLayouts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void foldersAndFileOwnerOnly();
    void syncFailureKeepsTheLayout();
    void linksAreNotWrittenThrough_data();
    void linksAreNotWrittenThrough();

private:
    void useConfigFolder(const QString &folder);
};

void TestGridLayouts::init()
{
    gLoginUser = QStringLiteral("SETUP");
}

void TestGridLayouts::cleanup()
{
    qunsetenv("CRVWYN_CONFIG");
}

void TestGridLayouts::useConfigFolder(const QString &folder)
{
    qputenv("CRVWYN_CONFIG", QFile::encodeName(folder + "/MSHelp16.cnf"));
}

void TestGridLayouts::foldersAndFileOwnerOnly()
{
    QTemporaryDir dir;
    useConfigFolder(dir.path());
    const mode_t mask = ::umask(022);
    QString error;
    const bool saved = GridLayouts::Save("VWYN040", kLayout, &error);
    ::umask(mask);
    QVERIFY2(saved, qPrintable(error));
    QCOMPARE(GridLayouts::File("VWYN040"), dir.path() + "/GridLayouts/SETUP/VWYN040.grid");
    QCOMPARE(modeOf(dir.path() + "/GridLayouts"), 0700);
    QCOMPARE(modeOf(dir.path() + "/GridLayouts/SETUP"), 0700);
    QCOMPARE(modeOf(GridLayouts::File("VWYN040")), 0600);
    QCOMPARE(GridLayouts::Load("VWYN040"), kLayout);
}

void TestGridLayouts::syncFailureKeepsTheLayout()
{
    FailingSyncDisk disk;
    useConfigFolder(disk.path());
    QString error;
    if (disk.isMounted())
        QVERIFY2(GridLayouts::Save("VWYN040", kLayout, &error), qPrintable(error));
    CRV_NEED_FAILING_SYNC(disk);

    QVERIFY(!GridLayouts::Save("VWYN040", "[Grid]\r\nColumn=1,120,ModName\r\n", &error));
    const QString path = GridLayouts::File("VWYN040");
    const QStringList reasons{QString::fromLocal8Bit(std::strerror(ENOSPC)),
                              QString::fromLocal8Bit(std::strerror(EIO))};
    QVERIFY2(error == "Cannot write " + path + ": " + reasons.at(0)
                 || error == "Cannot write " + path + ": " + reasons.at(1),
             qPrintable(error));
    QCOMPARE(GridLayouts::Load("VWYN040"), kLayout);
}

void TestGridLayouts::linksAreNotWrittenThrough_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to a file") << false;
    QTest::newRow("link to nothing") << true;
}

void TestGridLayouts::linksAreNotWrittenThrough()
{
    QFETCH(bool, dangling);
    QTemporaryDir dir;
    useConfigFolder(dir.path());
    const QString path = GridLayouts::File("VWYN040");
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QString target = dir.filePath("elsewhere.grid");
    if (!dangling) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    QVERIFY(QFile::link(target, path));
    QString error;
    QVERIFY(!GridLayouts::Save("VWYN040", kLayout, &error));
    QCOMPARE(error, "Cannot write " + path + ": it is a symbolic link, and links are not "
                    "written through; put the file itself in its place");
    QCOMPARE(QFile::exists(target), !dangling);
    if (!dangling) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("kept"));
    }
    QVERIFY(QFileInfo(path).isSymLink());
}

QTEST_GUILESS_MAIN(TestGridLayouts)
#include "tst_gridlayouts.moc"
