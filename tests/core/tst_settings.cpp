#include "core/MachineConfig.h"
#include "core/Settings.h"
#include "platform/os/Paths.h"
#include "support/FileRights.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <QPasswordDigestor>

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void saveAndLoadOwnerOnly();
    void fullDiskKeepsTheSettings();
    void oversizeFileRefused();
    void unreadableFileIsNotReplaced_data();
    void unreadableFileIsNotReplaced();
    void valueOutsideTheFilesCodePage_data();
    void valueOutsideTheFilesCodePage();
    void passwords_data();
    void passwords();
    void hashesAreSaltedAndNotClear();
    void hashIsStandardPbkdf2_data();
    void hashIsStandardPbkdf2();
    void missingFile();
    void readableByOthersRefused_data();
    void readableByOthersRefused();
    void besideMachineConfig();
    void privilegedUser();
    void sqlServerEncryption_data();
    void sqlServerEncryption();

private:
    TSettings sample() const;
    QTemporaryDir m_dir;
    QString m_path;
};

void TestSettings::initTestCase()
{
    QCOMPARE(TSettings::HashIterations(), 100000);
    QVERIFY(TSettings::HashPassword("x").startsWith("pbkdf2-sha256$100000$"));
    TSettings::SetHashIterations(1000); // keeps the test fast; the stored count is honoured
}

void TestSettings::init()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.path() + "/conf/crvWYN.conf";
    QFile::remove(m_path);
}

void TestSettings::cleanup()
{
    qunsetenv("CRVWYN_CONFIG");
}

TSettings TestSettings::sample() const
{
    TSettings s;
    s.AddAccount("SETUP", "1234");
    s.AddAccount("SUPER", "s3cr3t;'x");
    s.privilegedUser = "SUPER";
    s.defaultDbUser = "sa";
    s.defaultDbPassword = "Db Pass1";
    s.defaultTsPassword = "Ts#Pass";
    s.mailHost = "smtp.example.com";
    s.mailPort = 2525;
    s.mailUser = "notes@example.com";
    s.mailPassword = " mail pw ";
    s.mailFromAddress = "notes@example.com";
    s.mailFromName = "Corvane Notes";
    s.mailTls = TMailTls::Implicit;
    s.mailRecipient = "all@example.com";
    s.odbcDriver = "FreeTDS";
    s.sqlQueryTimeout = 300;
    return s;
}

void TestSettings::saveAndLoadOwnerOnly()
{
    QString error;
    QVERIFY2(sample().Save(m_path, &error), qPrintable(error));
    QVERIFY(!crv::os::isReadableByOthers(m_path));

    TSettings loaded;
    QVERIFY2(loaded.Load(m_path, &error), qPrintable(error));
    QCOMPARE(loaded.AccountCodes(), QStringList({"SETUP", "SUPER"}));
    QCOMPARE(loaded.privilegedUser, QString("SUPER"));
    QCOMPARE(loaded.defaultDbUser, QString("sa"));
    QCOMPARE(loaded.defaultDbPassword, QString("Db Pass1"));
    QCOMPARE(loaded.defaultTsPassword, QString("Ts#Pass"));
    QCOMPARE(loaded.mailHost, QString("smtp.example.com"));
    QCOMPARE(loaded.mailPort, 2525);
    QCOMPARE(loaded.mailPassword, QString(" mail pw "));
    QCOMPARE(loaded.mailFromName, QString("Corvane Notes"));
    QCOMPARE(loaded.mailTls, TMailTls::Implicit);
    QCOMPARE(loaded.mailRecipient, QString("all@example.com"));
    QCOMPARE(loaded.odbcDriver, QString("FreeTDS"));
    QCOMPARE(loaded.sqlQueryTimeout, 300);
    QVERIFY(loaded.VerifyPassword("SUPER", "s3cr3t;'x"));

    // Saving again keeps the file owner-only and the accounts.
    loaded.RemoveAccount("SETUP");
    QVERIFY(loaded.Save(m_path, &error));
    TSettings again;
    QVERIFY(again.Load(m_path, &error));
    QCOMPARE(again.AccountCodes(), QStringList({"SUPER"}));
    QVERIFY(!crv::os::isReadableByOthers(m_path));
}

void TestSettings::fullDiskKeepsTheSettings()
{
    FullDisk disk;
    const QString path = disk.path() + "/crvWYN.conf";
    QString error;
    if (disk.isMounted())
        QVERIFY2(sample().Save(path, &error), qPrintable(error));
    CRV_NEED_FULL_DISK(disk);

    // The whole file fits in the write buffer: the failure shows only when it is flushed.
    TSettings changed = sample();
    changed.AddAccount("THIRD", "9999");
    QVERIFY(!changed.Save(path, &error));
    QVERIFY2(error.startsWith("Cannot write " + path + ": "), qPrintable(error));
    TSettings loaded;
    QVERIFY2(loaded.Load(path, &error), qPrintable(error));
    QCOMPARE(loaded.AccountCodes(), QStringList({"SETUP", "SUPER"}));
    QVERIFY(loaded.VerifyPassword("SUPER", "s3cr3t;'x"));
}

void TestSettings::oversizeFileRefused()
{
    QString error;
    QVERIFY2(sample().Save(m_path, &error), qPrintable(error));
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("; " + QByteArray(2 * 1024 * 1024, 'x') + "\r\n");
    }
    TSettings loaded;
    QVERIFY(!loaded.Load(m_path, &error));
    QCOMPARE(error, "The configuration file " + QDir::toNativeSeparators(m_path)
                        + " is larger than 1 MB; it is not read.");
    QVERIFY(loaded.AccountCodes().isEmpty());
}

void TestSettings::unreadableFileIsNotReplaced_data()
{
    QTest::addColumn<bool>("oversize"); // else the file may not be read
    QTest::newRow("larger than 1 MB") << true;
    QTest::newRow("no right to read it") << false;
}

void TestSettings::unreadableFileIsNotReplaced()
{
    // The administrator's other lines are only kept when the file can be read first: a save
    // that cannot read it fails and leaves it as it was.
    QFETCH(bool, oversize);
    QString error;
    QVERIFY2(sample().Save(m_path, &error), qPrintable(error));
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("; kept by hand " + QByteArray(oversize ? 2 * 1024 * 1024 : 10, 'x') + "\r\n");
    }
    const QByteArray before = [this] {
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    TSettings changed = sample();
    changed.AddAccount("THIRD", "9999");
    bool saved;
    {
        WithoutRootFileRights asUser;
        if (!oversize)
            QVERIFY(QFile::setPermissions(m_path, QFileDevice::WriteOwner));
        saved = changed.Save(m_path, &error);
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QVERIFY(!saved);
    const QString name = QDir::toNativeSeparators(m_path);
    QCOMPARE(error, oversize ? "The configuration file " + name
                                   + " is larger than 1 MB; it is not read. The settings were "
                                     "not saved."
                             : "The configuration file " + name
                                   + " cannot be read: Permission denied. The settings were not "
                                     "saved.");
    QFile f(m_path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestSettings::valueOutsideTheFilesCodePage_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("mail password") << "Mail" << "Password";
    QTest::newRow("account code") << "Accounts" << QString::fromUtf8("\xC5\x81UKASZ");
}

void TestSettings::valueOutsideTheFilesCodePage()
{
    // A file kept in windows-1252 by its administrator (a comment with an accent) stays so: a
    // value it cannot hold is refused, never written as another password or account.
    QFETCH(QString, section);
    QFETCH(QString, key);
    QString error;
    QVERIFY2(sample().Save(m_path, &error), qPrintable(error));
    QByteArray before;
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        before = "; Caf\xE9\r\n" + file.readAll();
    }
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(before), before.size());
    }
    const QString lodz = QString::fromUtf8("\xC5\x81\xC3\xB3d\xC5\xBA-2024");
    TSettings changed;
    QVERIFY2(changed.Load(m_path, &error), qPrintable(error));
    if (section == "Mail")
        changed.mailPassword = lodz;
    else
        changed.AddAccount(key, "1234");
    QVERIFY(!changed.Save(m_path, &error));
    QCOMPARE(error, QStringLiteral("Cannot write %1: [%2] %3 holds characters that windows-1252 "
                                   "cannot hold, the code page of the file (it is not UTF-8); "
                                   "save the file as UTF-8 to keep such a value. The settings "
                                   "were not saved.")
                        .arg(QDir::toNativeSeparators(m_path), section, key));
    QVERIFY(!error.contains(lodz));
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);

    // Saved as UTF-8, the file takes it and gives it back.
    file.close();
    const QString text = QString::fromLatin1(before);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    TSettings utf8;
    QVERIFY2(utf8.Load(m_path, &error), qPrintable(error));
    utf8.mailPassword = lodz;
    QVERIFY2(utf8.Save(m_path, &error), qPrintable(error));
    TSettings back;
    QVERIFY2(back.Load(m_path, &error), qPrintable(error));
    QCOMPARE(back.mailPassword, lodz);
}

void TestSettings::passwords_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right") << "SETUP" << "1234" << true;
    QTest::newRow("wrong") << "SETUP" << "1235" << false;
    QTest::newRow("other account's password") << "SETUP" << "s3cr3t;'x" << false;
    QTest::newRow("empty password") << "SETUP" << "" << false;
    QTest::newRow("user code exact") << "setup" << "1234" << false;
    QTest::newRow("unknown user") << "NOBODY" << "1234" << false;
    QTest::newRow("empty user") << "" << "" << false;
}

void TestSettings::passwords()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    static const TSettings s = sample();
    QCOMPARE(s.VerifyPassword(user, password), accepted);
}

void TestSettings::hashesAreSaltedAndNotClear()
{
    const QString a = TSettings::HashPassword("1234");
    const QString b = TSettings::HashPassword("1234");
    QVERIFY(a != b);
    QVERIFY(a.startsWith("pbkdf2-sha256$"));
    QVERIFY(TSettings::CheckPassword("1234", a));
    QVERIFY(a.startsWith("pbkdf2-sha256$1000$"));
    QVERIFY(!TSettings::CheckPassword("1234", "pbkdf2-sha256$1$bad$bad"));
    QVERIFY(!TSettings::CheckPassword("1234", "1234"));

    QVERIFY(sample().Save(m_path));
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(!text.contains("1234"));
    QVERIFY(!text.contains("s3cr3t"));
}

void TestSettings::hashIsStandardPbkdf2_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QByteArray>("key"); ///< hex; empty: Qt's PBKDF2 gives it
    // Published vectors of PBKDF2-HMAC-SHA256 (RFC 7914), first 32 bytes.
    QTest::newRow("published, 1 round") << "passwd" << QByteArray("salt") << 1
        << QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
    QTest::newRow("published, 80000 rounds") << "Password" << QByteArray("NaCl") << 80000
        << QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56");
    const QByteArray salt = QByteArrayLiteral("0123456789abcdef");
    QTest::newRow("accented, 1234 rounds") << QStringLiteral("G\u00e9heim;1") << salt << 1234
                                           << QByteArray();
    QTest::newRow("2 rounds") << "1234" << salt << 2 << QByteArray();
    QTest::newRow("empty password") << "" << salt << 3 << QByteArray();
    QTest::newRow("password of one block") << QString(64, u'p') << salt << 5 << QByteArray();
    QTest::newRow("password over a block") << QString(65, u'p') << salt << 5 << QByteArray();
    QTest::newRow("long salt") << "1234" << QByteArray(150, 's') << 7 << QByteArray();
}

void TestSettings::hashIsStandardPbkdf2()
{
    // A hash text made by any standard PBKDF2-HMAC-SHA256 (here Qt's, or a published vector) is
    // accepted: files written by earlier builds keep working.
    QFETCH(QString, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(QByteArray, key);
    const QByteArray expected =
        key.isEmpty() ? QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                                           password.toUtf8(), salt, iterations, 32)
                      : QByteArray::fromHex(key);
    const QString stored = QStringLiteral("pbkdf2-sha256$%1$").arg(iterations)
                           + QString::fromLatin1(salt.toBase64()) + u'$'
                           + QString::fromLatin1(expected.toBase64());
    QVERIFY(TSettings::CheckPassword(password, stored));
    QVERIFY(!TSettings::CheckPassword(password + u'x', stored));
    QByteArray other = expected;
    other[31] = char(other.at(31) ^ 1);
    QVERIFY(!TSettings::CheckPassword(password,
                                      stored.section(u'$', 0, 2) + u'$'
                                          + QString::fromLatin1(other.toBase64())));
}

void TestSettings::missingFile()
{
    TSettings s;
    QString error;
    QVERIFY(!s.Load(m_path, &error));
    QVERIFY2(error.contains("missing") && error.contains("crvWYN.conf"), qPrintable(error));
}

void TestSettings::readableByOthersRefused_data()
{
    QTest::addColumn<int>("extra");
    QTest::newRow("world readable") << int(QFileDevice::ReadOther);
    QTest::newRow("group readable") << int(QFileDevice::ReadGroup);
}

void TestSettings::readableByOthersRefused()
{
    QFETCH(int, extra);
    QVERIFY(sample().Save(m_path));
    QVERIFY(QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::Permission(extra)));
    TSettings s;
    QString error;
    QVERIFY(!s.Load(m_path, &error));
    QVERIFY2(error.contains("other users") && error.contains("chmod 600"), qPrintable(error));
    // The message names the file, never a value of it.
    QVERIFY(!error.contains("Db Pass1") && !error.contains("mail pw"));
    QVERIFY(s.AccountCodes().isEmpty());
}

void TestSettings::besideMachineConfig()
{
    qputenv("CRVWYN_CONFIG", (m_dir.path() + "/etc/MSHelp16.cnf").toLocal8Bit());
    QCOMPARE(TSettings::DefaultPath(), m_dir.path() + "/etc/crvWYN.conf");
}

void TestSettings::privilegedUser()
{
    const TSettings s = sample();
    QVERIFY(s.IsPrivileged("SUPER"));
    QVERIFY(!s.IsPrivileged("SETUP"));
    QVERIFY(!s.IsPrivileged(""));
    TSettings none;
    QVERIFY(!none.IsPrivileged(""));
}

void TestSettings::sqlServerEncryption_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<int>("encryption");
    QTest::addColumn<bool>("trust");
    QTest::addColumn<QString>("caFile");
    QTest::addColumn<int>("queryTimeout");
    using E = crv::sql::TlsSettings::Encryption;
    QTest::newRow("not set: required and checked") << "" << int(E::Require) << false << "" << 60;
    QTest::newRow("request") << "Encryption=request" << int(E::Request) << false << "" << 60;
    QTest::newRow("off") << "Encryption = OFF" << int(E::Off) << false << "" << 60;
    QTest::newRow("unknown word stays safe") << "Encryption=maybe" << int(E::Require) << false
                                             << "" << 60;
    QTest::newRow("self-signed test server")
        << "TrustServerCertificate=yes" << int(E::Require) << true << "" << 60;
    QTest::newRow("own CA") << "CAFile=/etc/corvane/sql-ca.pem" << int(E::Require) << false
                            << "/etc/corvane/sql-ca.pem" << 60;
    // A statement never waits for ever on a hung server.
    QTest::newRow("query timeout") << "QueryTimeout=300" << int(E::Require) << false << "" << 300;
    QTest::newRow("query timeout 0 keeps the default")
        << "QueryTimeout=0" << int(E::Require) << false << "" << 60;
    QTest::newRow("negative query timeout keeps the default")
        << "QueryTimeout=-5" << int(E::Require) << false << "" << 60;
}

void TestSettings::sqlServerEncryption()
{
    QFETCH(QString, lines);
    QFETCH(int, encryption);
    QFETCH(bool, trust);
    QFETCH(QString, caFile);
    QFETCH(int, queryTimeout);
    QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(("[Database]\nOdbcDriver=FreeTDS\n" + lines + "\n").toUtf8());
    file.close();
    crv::os::setOwnerOnly(m_path);
    TSettings loaded;
    QString error;
    QVERIFY2(loaded.Load(m_path, &error), qPrintable(error));
    const crv::sql::TlsSettings tls = SqlTlsSettings(loaded);
    QCOMPARE(int(tls.encryption), encryption);
    QCOMPARE(tls.trustServerCertificate, trust);
    QCOMPARE(tls.caFile, caFile);
    QCOMPARE(loaded.sqlQueryTimeout, queryTimeout);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
