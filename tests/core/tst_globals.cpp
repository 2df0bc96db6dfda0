#include "core/Globals.h"
#include "platform/os/CodePageText.h"
#include "platform/os/MachineFacts.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class TestGlobals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void clearParamCache_data();
    void clearParamCache();
    void slotsAreNumberedFromOne();

    void programVersion_data();
    void programVersion();
    void programVersionFromBuild();

    void initGlobalsDefaults();
    void workingFoldersCreatedOnce();

    void formatMac_data();
    void formatMac();
    void usableAdapters();
    void computerNameCut();

    void codePageLines();
    void codePageLinesOnAFullDisk();

private:
    QTemporaryDir m_data;
};

void TestGlobals::initTestCase()
{
    QVERIFY(m_data.isValid());
    qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
}

static void fillSlots()
{
    for (int i = 1; i <= 15; ++i)
        gParamS[i] = QString::number(i);
    for (int i = 1; i <= 12; ++i) {
        gParamI[i] = i;
        gParamD[i] = i + 0.5;
    }
    for (int i = 1; i <= 6; ++i)
        gParamB[i] = true;
}

void TestGlobals::clearParamCache_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cleared"); // which kinds end up cleared
    QTest::newRow("S") << "S" << "S";
    QTest::newRow("I") << "I" << "I";
    QTest::newRow("D") << "D" << "D";
    QTest::newRow("B") << "B" << "B";
    QTest::newRow("empty clears all") << "" << "SIDB";
    QTest::newRow("lower case clears nothing") << "s" << "";
    QTest::newRow("two letters clear nothing") << "SI" << "";
    QTest::newRow("blank clears nothing") << " " << "";
}

void TestGlobals::clearParamCache()
{
    QFETCH(QString, kind);
    QFETCH(QString, cleared);
    fillSlots();
    ClearParamCache(kind);
    for (int i = 1; i <= 15; ++i)
        QCOMPARE(gParamS[i].isEmpty(), cleared.contains('S'));
    for (int i = 1; i <= 12; ++i) {
        QCOMPARE(gParamI[i] == 0, cleared.contains('I'));
        QCOMPARE(gParamD[i] == 0.0, cleared.contains('D'));
    }
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(!gParamB[i], cleared.contains('B'));
}

void TestGlobals::slotsAreNumberedFromOne()
{
    gParamS[15] = "last";
    QCOMPARE(gParamS[15], QString("last"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, gParamS[0]);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, gParamS[16]);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, gParamI[13]);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, gParamB[7]);
    QCOMPARE(gStatusText.Count, 6);
}

void TestGlobals::programVersion_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("release");
    QTest::addColumn<QString>("expected");
    QTest::newRow("15.3.41") << 15 << 3 << 41 << "15.03.41";
    QTest::newRow("1.2.3") << 1 << 2 << 3 << "1.02.03";
    QTest::newRow("three digits kept") << 10 << 11 << 123 << "10.11.123";
    QTest::newRow("zero") << 0 << 0 << 0 << "0.00.00";
}

void TestGlobals::programVersion()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, release);
    QFETCH(QString, expected);
    QCOMPARE(FormatProgramVersion(major, minor, release), expected);
}

void TestGlobals::programVersionFromBuild()
{
    QCOMPARE(GetProgramVersion(),
             FormatProgramVersion(CRV_VERSION_MAJOR, CRV_VERSION_MINOR, CRV_VERSION_PATCH));
}

void TestGlobals::initGlobalsDefaults()
{
    gRelocateRow = true;
    gLogMessage = "pending";
    gImagePath = "x";
    AddSQL("SELECT 1");
    gOpenForms.append(TOpenForm{"t", "VWYN040", 1});
    gReportCriteria.append(TReportCriterion{"a", "b"});
    InitGlobals();
    QCOMPARE(gExePath, m_data.path() + "/corvane/");
    QCOMPARE(gDefaultConnector, QString("SQLOLEDB.1"));
    QCOMPARE(gCommonConnector, QString("SQLOLEDB.1"));
    QCOMPARE(gTillConnector, QString("SQLOLEDB.1"));
    QVERIFY(!gRelocateRow);
    QVERIFY(gLogMessage.isEmpty());
    QVERIFY(gImagePath.isEmpty());
    QVERIFY(gSQLBatch.isEmpty());
    QVERIFY(gOpenForms.isEmpty());
    QVERIFY(gReportCriteria.isEmpty());
    QCOMPARE(gProgramVersion, GetProgramVersion());
    QVERIFY(!gMACAddress.isEmpty());
    QVERIFY(gComputerName.size() <= 20);
}

void TestGlobals::workingFoldersCreatedOnce()
{
    QDir(m_data.path() + "/corvane").removeRecursively();
    InitGlobals();
    const QStringList names = {"TEMP", "SQL", "LOGS", "PDF", "Upgrades", "Session"};
    for (const QString &name : names) {
        QVERIFY2(QFileInfo(gExePath + name).isDir(), qPrintable(name));
        QFile marker(gExePath + name + "/keep.txt");
        QVERIFY(marker.open(QIODevice::WriteOnly));
    }
    // A second start finds them and leaves their contents alone.
    InitGlobals();
    for (const QString &name : names)
        QVERIFY(QFileInfo::exists(gExePath + name + "/keep.txt"));
    QCOMPARE(QDir(gExePath).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), names.size());
}

void TestGlobals::formatMac_data()
{
    QTest::addColumn<QString>("hardware");
    QTest::addColumn<QString>("expected");
    QTest::newRow("upper") << "00:1A:2B:3C:4D:5E" << "00-1A-2B-3C-4D-5E";
    QTest::newRow("lower") << "02:fc:00:00:00:01" << "02-FC-00-00-00-01";
    QTest::newRow("not six bytes") << "00:11:22" << "";
    QTest::newRow("empty") << "" << "";
}

void TestGlobals::formatMac()
{
    QFETCH(QString, hardware);
    QFETCH(QString, expected);
    QCOMPARE(crv::os::formatMac(hardware), expected);
}

void TestGlobals::usableAdapters()
{
    using crv::os::Adapter;
    const QList<Adapter> all = {
        {"00:00:00:00:00:00", true, true, true},   // lo
        {"AA:BB:CC:DD:EE:01", false, false, false}, // down
        {"00:00:00:00:00:00", true, true, false},  // no address
        {"02:FC:00:00:00:01", true, true, false},
        {"02:FC:00:00:00:02", true, true, false},
    };
    const QList<Adapter> usable = crv::os::usableAdapters(all);
    QCOMPARE(usable.size(), 2);
    QCOMPARE(usable.first().hardwareAddress, QString("02:FC:00:00:00:01"));
    QCOMPARE(GetAdapterMAC(250), QString("Mac NOT Found"));
}

void TestGlobals::computerNameCut()
{
    QCOMPARE(GetComputerNameText(), crv::os::computerName().left(20));
}

void TestGlobals::codePageLines()
{
    const QString path = m_data.path() + "/cp.txt";
    QVERIFY(crv::os::writeCodePageLines(path, {QString::fromUtf8("M\xC3\xA4rz \xE2\x82\xAC"),
                                               QString::fromUtf8("\xE4\xB8\xAD"),
                                               QString::fromUtf8("a\xF0\x9F\x98\x80" "b")},
                                        true));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("M\xE4rz \x80\r\n?\r\na?b\r\n"));
    QCOMPARE(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions());
}

void TestGlobals::codePageLinesOnAFullDisk()
{
    FullDisk disk;
    const QString path = disk.path() + "/error.txt";
    if (disk.isMounted())
        QVERIFY(crv::os::writeCodePageLines(path, {"earlier"}, true));
    CRV_NEED_FULL_DISK(disk);
    QString error;
    QVERIFY(!crv::os::writeCodePageLines(path, {"UPDATE x SET y = 1", "-- values: 2"}, true,
                                         &error));
    QVERIFY2(error.startsWith("Cannot write " + path + ": "), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("earlier\r\n"));
}

QTEST_GUILESS_MAIN(TestGlobals)
#include "tst_globals.moc"
