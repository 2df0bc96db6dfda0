#include "core/Globals.h"
#include "core/MachineConfig.h"
#include "platform/os/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The bytes of a document, which must be writable.
QByteArray written(const crv::os::IniFile &ini)
{
    QByteArray bytes;
    QString error;
    if (!ini.toBytes(&bytes, &error))
        return "<refused: " + error.toUtf8() + ">";
    return bytes;
}

} // namespace

class TestConfig : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void iniValue_data();
    void iniValue();
    void iniCodePageAndLongLine();
    void iniSetValueKeepsOtherLines();
    void iniRewriteKeepsBytes_data();
    void iniRewriteKeepsBytes();
    void iniValueOutsideTheCodePage_data();
    void iniValueOutsideTheCodePage();

    void x86FolderWins();
    void onlyPlainProgramFiles();
    void missingFolderOrFile_data();
    void missingFolderOrFile();
    void keysAndDefaults();
    void emptyFileGivesDefaults();
    void environmentPath();
    void oversizeFileRefused_data();
    void oversizeFileRefused();

private:
    QString makeTree(const QString &programFiles, const QByteArray &content);
    QTemporaryDir m_root;
};

void TestConfig::init()
{
    QVERIFY(m_root.isValid());
    QDir(m_root.path()).removeRecursively();
    QDir().mkpath(m_root.path());
    qputenv("XDG_DATA_HOME", (m_root.path() + "/data").toLocal8Bit());
    InitGlobals();
    SetProgramFilesRoot(m_root.path());
}

void TestConfig::cleanup()
{
    SetProgramFilesRoot(QString());
    qunsetenv("CRVWYN_CONFIG");
}

void TestConfig::oversizeFileRefused_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("1 MB") << crv::os::IniFile::MaxFileSize << true;
    QTest::newRow("1 MB and a byte") << crv::os::IniFile::MaxFileSize + 1 << false;
    QTest::newRow("one endless line") << qint64(8 * 1024 * 1024) << false;
}

void TestConfig::oversizeFileRefused()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    const QByteArray head = "[Common]\r\nDBName=BIG\r\nHost=";
    const QString file = makeTree("Program Files", head + QByteArray(size - head.size(), 'x'));
    QCOMPARE(QFileInfo(file).size(), size);

    gCommonDBName = "untouched";
    QString error;
    QCOMPARE(ReadMachineConfig(&error), read);
    if (read) {
        QCOMPARE(gCommonDBName, QString("BIG"));
        return;
    }
    QCOMPARE(gCommonDBName, QString("untouched"));
    QCOMPARE(error, "The configuration file " + QDir::toNativeSeparators(file)
                        + " is larger than 1 MB; it is not read.");

    // A device that never ends is refused the same way, without filling memory.
    crv::os::IniFile ini;
    QVERIFY(!ini.load("/dev/zero", &error));
    QVERIFY2(error.contains("larger than 1 MB"), qPrintable(error));
    QVERIFY(ini.sections().isEmpty());
}

QString TestConfig::makeTree(const QString &programFiles, const QByteArray &content)
{
    const QString folder = m_root.path() + "/" + programFiles
                           + "/Common Files/Microsoft Shared/MSHelp16";
    QDir().mkpath(folder);
    QFile file(folder + "/MSHelp16.cnf");
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return file.fileName();
}

void TestConfig::iniValue_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QByteArray("[Common]\r\nHost=srv\r\n") << "Common" << "Host"
                           << "srv";
    QTest::newRow("section case") << QByteArray("[COMMON]\r\nHost=srv\r\n") << "common" << "Host"
                                  << "srv";
    QTest::newRow("key case") << QByteArray("[Common]\r\nHOST=srv\r\n") << "Common" << "host"
                              << "srv";
    QTest::newRow("trimmed value") << QByteArray("[Common]\r\nHost =  srv  \r\n") << "Common"
                                   << "Host" << "srv";
    QTest::newRow("indented key") << QByteArray("[Common]\r\n   Host=srv\r\n") << "Common"
                                  << "Host" << "srv";
    QTest::newRow("key with trailing blank") << QByteArray("[HelpDevice]\r\nBDActive =Y\r\n")
                                             << "HelpDevice" << "BDActive " << "Y";
    QTest::newRow("asked with blank, written without")
        << QByteArray("[HelpDevice]\r\nBDActive=Y\n") << "HelpDevice" << "BDActive " << "Y";
    QTest::newRow("backslashes kept") << QByteArray("[Common]\r\nHost=srv\\inst01\r\n") << "Common"
                                      << "Host" << "srv\\inst01";
    QTest::newRow("no inline comment") << QByteArray("[Common]\r\nPswd=ab;cd ; x\r\n") << "Common"
                                       << "Pswd" << "ab;cd ; x";
    QTest::newRow("quotes removed once") << QByteArray("[Common]\r\nPswd=\" a \"\r\n") << "Common"
                                         << "Pswd" << " a ";
    QTest::newRow("doubled quotes keep one") << QByteArray("[Common]\r\nPswd=\"\"x\"\"\r\n")
                                             << "Common" << "Pswd" << "\"x\"";
    QTest::newRow("first duplicate wins") << QByteArray("[Common]\r\nHost=a\r\nHost=b\r\n")
                                          << "Common" << "Host" << "a";
    QTest::newRow("comma list is text") << QByteArray("[Common]\r\nHost=a,b,c\r\n") << "Common"
                                        << "Host" << "a,b,c";
    QTest::newRow("comment line") << QByteArray("[Common]\r\n;Host=x\r\n") << "Common" << "Host"
                                  << "<none>";
    QTest::newRow("other section") << QByteArray("[Local]\r\nHost=x\r\n") << "Common" << "Host"
                                   << "<none>";
    QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF[Common]\r\nHost=\xC3\xA4\r\n")
                              << "Common" << "Host" << QString::fromUtf8("\xC3\xA4");
    QTest::newRow("equals in value") << QByteArray("[Common]\r\nHost=a=b\r\n") << "Common"
                                     << "Host" << "a=b";
}

void TestConfig::iniValue()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    crv::os::IniFile ini;
    ini.parse(content);
    QCOMPARE(ini.value(section, key, "<none>"), expected);
}

void TestConfig::iniCodePageAndLongLine()
{
    const QByteArray longValue(300, 'x');
    crv::os::IniFile ini;
    ini.parse("[Common]\r\nDBName=M\xE4rz\r\nLong=" + longValue + "\r\nAfter=1\r\n");
    QCOMPARE(ini.value("Common", "DBName"), QString::fromUtf8("M\xC3\xA4rz"));
    QCOMPARE(ini.value("Common", "Long"), QString::fromLatin1(longValue));
    QCOMPARE(ini.value("Common", "After"), QString("1"));
}

void TestConfig::iniSetValueKeepsOtherLines()
{
    crv::os::IniFile ini;
    ini.parse("; note\r\n[A]\r\nX=1\r\nY=2\r\n\r\n[B]\r\nZ=3\r\n");
    ini.setValue("a", "y", "20");
    ini.setValue("A", "W", "new");
    ini.setValue("C", "K", " edge ");
    QCOMPARE(written(ini),
             QByteArray("; note\r\n[A]\r\nX=1\r\ny=20\r\nW=new\r\n\r\n[B]\r\nZ=3\r\n\r\n[C]\r\n"
                        "K=\" edge \"\r\n"));
    crv::os::IniFile back;
    back.parse(written(ini));
    QCOMPARE(back.value("C", "K"), QString(" edge "));
}

void TestConfig::iniRewriteKeepsBytes_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key"); // set in [A] to "2" unless empty
    QTest::addColumn<QByteArray>("expected");

    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray cp1252("[A]\r\nName=M\xE4rz \x80\r\nX=1\r\n");
    QTest::newRow("ends in a bare CR") << QByteArray("[A]\r\nX=1\r") << QString()
                                       << QByteArray("[A]\r\nX=1\r");
    QTest::newRow("bare CR after the last line")
        << QByteArray("[A]\r\nX=1\r\n\r") << QString() << QByteArray("[A]\r\nX=1\r\n\r");
    QTest::newRow("two bare CRs") << QByteArray("[A]\r\nX=1\r\r") << QString()
                                  << QByteArray("[A]\r\nX=1\r\r");
    QTest::newRow("bare CR, value set") << QByteArray("[A]\r\nX=1\r") << "X"
                                        << QByteArray("[A]\r\nX=2\r");
    QTest::newRow("bom before windows-1252") << bom + cp1252 << QString() << bom + cp1252;
    QTest::newRow("bom before windows-1252, value set")
        << bom + cp1252 << "X" << bom + QByteArray("[A]\r\nName=M\xE4rz \x80\r\nX=2\r\n");
    QTest::newRow("mixed line ends, value set")
        << QByteArray("[A]\nX=1\r\nY=1\n") << "Y" << QByteArray("[A]\nX=1\r\nY=2\n");
    QTest::newRow("no line end at the end") << QByteArray("[A]\r\nX=1") << "X"
                                            << QByteArray("[A]\r\nX=2");
    QTest::newRow("line added after a last line without end")
        << QByteArray("[A]\r\nX=1") << "Y" << QByteArray("[A]\r\nX=1\r\nY=2\r\n");
    QTest::newRow("bytes windows-1252 leaves undefined")
        << QByteArray("[A]\r\nN=\x81\x8D\x8F\x90\x9D\r\nX=1\r\n") << "X"
        << QByteArray("[A]\r\nN=\x81\x8D\x8F\x90\x9D\r\nX=2\r\n");
}

void TestConfig::iniRewriteKeepsBytes()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QByteArray, expected);
    crv::os::IniFile ini;
    ini.parse(content);
    if (!key.isEmpty())
        ini.setValue(QStringLiteral("A"), key, QStringLiteral("2"));
    QCOMPARE(written(ini), expected);
}

void TestConfig::iniValueOutsideTheCodePage_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expected"); // empty: refused

    const QByteArray cp1252("; Caf\xE9\r\n[Mail]\r\nHost=smtp\r\n");
    const QByteArray utf8("; Caf\xC3\xA9\r\n[Mail]\r\nHost=smtp\r\n");
    const QString lodz = QString::fromUtf8("\xC5\x81\xC3\xB3d\xC5\xBA-2024");
    QTest::newRow("windows-1252 file, value it lacks")
        << cp1252 << "Mail" << "Password" << lodz << QByteArray();
    QTest::newRow("windows-1252 file, key it lacks")
        << cp1252 << "Accounts" << QString::fromUtf8("\xC5\x81UKASZ") << "hash" << QByteArray();
    QTest::newRow("windows-1252 file, emoji")
        << cp1252 << "Mail" << "FromName" << QString::fromUtf8("Notes \xF0\x9F\x93\x9D")
        << QByteArray();
    QTest::newRow("windows-1252 file, value it holds")
        << cp1252 << "Mail" << "Password" << QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC")
        << cp1252 + "Password=Caf\xE9 \x80\r\n";
    QTest::newRow("UTF-8 file") << utf8 << "Mail" << "Password" << lodz
                                << utf8 + "Password=" + lodz.toUtf8() + "\r\n";
    QTest::newRow("new file") << QByteArray() << "Mail" << "Password" << lodz
                              << "[Mail]\r\nPassword=" + lodz.toUtf8() + "\r\n";
}

void TestConfig::iniValueOutsideTheCodePage()
{
    // A file that is not UTF-8 stays in its code page; a value that code page cannot hold is
    // refused rather than written as another value.
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, expected);
    crv::os::IniFile ini;
    ini.parse(content);
    ini.setValue(section, key, value);
    QByteArray bytes = "untouched";
    QString error;
    const bool ok = ini.toBytes(&bytes, &error);
    if (expected.isEmpty()) {
        QVERIFY(!ok);
        QVERIFY(bytes.isEmpty());
        QCOMPARE(error, QStringLiteral("[%1] %2 holds characters that windows-1252 cannot hold, "
                                       "the code page of the file (it is not UTF-8); save the "
                                       "file as UTF-8 to keep such a value")
                            .arg(section, key));
        return;
    }
    QVERIFY2(ok, qPrintable(error));
    QCOMPARE(bytes, expected);
    crv::os::IniFile back;
    back.parse(bytes);
    QCOMPARE(back.value(section, key), value);
}

void TestConfig::x86FolderWins()
{
    makeTree("Program Files", "[Common]\r\nDBName=PLAIN\r\n");
    makeTree("Program Files (x86)", "[Common]\r\nDBName=X86\r\n");
    QVERIFY(ReadMachineConfig());
    QCOMPARE(gCommonDBName, QString("X86"));
}

void TestConfig::onlyPlainProgramFiles()
{
    makeTree("Program Files", "[Common]\r\nDBName=PLAIN\r\n");
    QVERIFY(ReadMachineConfig());
    QCOMPARE(gCommonDBName, QString("PLAIN"));
}

void TestConfig::missingFolderOrFile_data()
{
    QTest::addColumn<QString>("create");
    QTest::newRow("no program files") << QString();
    QTest::newRow("no shared folder") << QString("Program Files (x86)/Common Files");
    const QString shared = "Program Files (x86)/Common Files/Microsoft Shared";
    QTest::newRow("no MSHelp16 folder") << shared;
    QTest::newRow("no file") << shared + "/MSHelp16";
}

void TestConfig::missingFolderOrFile()
{
    QFETCH(QString, create);
    // The file exists under the plain folder, but (x86) exists too and wins.
    makeTree("Program Files", "[Common]\r\nDBName=PLAIN\r\n");
    if (!create.isEmpty())
        QDir().mkpath(m_root.path() + "/" + create);
    else
        QDir(m_root.path() + "/Program Files").removeRecursively();
    gCommonDBName = "untouched";
    QVERIFY(!ReadMachineConfig());
    QCOMPARE(gCommonDBName, QString("untouched"));
}

void TestConfig::keysAndDefaults()
{
    makeTree("Program Files",
             "[common]\r\n host = srv\\inst \r\nUSER=sa\r\nPswd= p;w=d \r\ndbname=CorvaneCMN\r\n"
             "[Till]\r\nCompany=01\r\nBranch= 02 \r\n"
             "[HelpDevice]\r\nBDActive =Y\r\n");
    gTillConnector = "SQLOLEDB.1";
    QVERIFY(ReadMachineConfig());
    QCOMPARE(gCommonHost, QString("srv\\inst"));
    QCOMPARE(gCommonUser, QString("sa"));
    QCOMPARE(gCommonPassword, QString("p;w=d"));
    QCOMPARE(gCommonDBName, QString("CorvaneCMN"));
    QCOMPARE(gCommonConnector, QString("SQLOLEDB.1"));
    QCOMPARE(gCommonOnAzure, QString("N"));
    QCOMPARE(gTillConnector, QString());
    QCOMPARE(gCompanyCode, QString("01"));
    QCOMPARE(gBranchCode, QString("02"));
    QCOMPARE(gBDActive, QString("Y"));
    QCOMPARE(gSystemFormat, QString("A"));
    QCOMPARE(gLocalStandAloneTill, QString("Y"));
    QCOMPARE(gScaleBaudRate, QString("9600"));
    QCOMPARE(gScaleParity, QString("None"));
    QCOMPARE(gScaleMachine, QString("Others"));
    QCOMPARE(gCardDeviceType, QString("M"));
    QCOMPARE(gRevmaxActive, QString("N"));
}

void TestConfig::emptyFileGivesDefaults()
{
    makeTree("Program Files",
             "[Common]\r\nConnector=   \r\nOnAzure=Y\r\n[Till]\r\nConnector=X\r\n");
    QVERIFY(ReadMachineConfig());
    QCOMPARE(gCommonConnector, QString("SQLOLEDB.1"));
    QCOMPARE(gCommonOnAzure, QString("Y"));
    QCOMPARE(gTillConnector, QString("X"));
    QCOMPARE(gBDActive, QString("N"));
}

void TestConfig::environmentPath()
{
    SetProgramFilesRoot(QString());
    const QString path = m_root.path() + "/machine.cnf";
    qputenv("CRVWYN_CONFIG", path.toLocal8Bit());
    QVERIFY(!ReadMachineConfig());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Common]\nHost=sqlite:/tmp/x\n");
    file.close();
    QVERIFY(ReadMachineConfig());
    QCOMPARE(gCommonHost, QString("sqlite:/tmp/x"));
    QCOMPARE(MachineConfigFolder(), m_root.path());
}

QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
