#include "core/Settings.h"

#include "core/MachineConfig.h"
#include "platform/os/CodePageText.h"
#include "platform/os/FileLock.h"
#include "platform/os/IniFile.h"
#include "platform/os/Paths.h"
#include "platform/os/SafeFile.h"
#include "platform/sql/Connection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <QtEndian>

#include <cstring>

// SHA-256's block function is marked deprecated in OpenSSL 3 but kept; derive() needs it.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

TSettings gSettings;

namespace {

constexpr int DefaultHashIterations = 100000;
int g_hashIterations = DefaultHashIterations;
constexpr int SaltBytes = 16;
constexpr int KeyBytes = 32;
const QLatin1String HashScheme("pbkdf2-sha256");

QString tlsText(TMailTls tls)
{
    switch (tls) {
    case TMailTls::None:
        return QStringLiteral("none");
    case TMailTls::Implicit:
        return QStringLiteral("implicit");
    case TMailTls::StartTls:
        break;
    }
    return QStringLiteral("starttls");
}

TMailTls tlsFromText(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"none")
        return TMailTls::None;
    if (t == u"implicit" || t == u"ssl")
        return TMailTls::Implicit;
    return TMailTls::StartTls;
}

// The digest in a SHA-256 state, as the big-endian bytes SHA256_Final would write.
void stateDigest(const SHA256_CTX &state, unsigned char *out)
{
    for (int i = 0; i < 8; ++i)
        qToBigEndian<quint32>(state.h[i], out + 4 * i);
}

// PBKDF2-HMAC-SHA256 of one 32-byte block. The HMAC's inner and outer states are hashed from
// the password once; every later round hashes one 32-byte digest behind them, which is a single
// padded block, so a round is two calls of OpenSSL's block function on a block kept in place.
// OpenSSL's PKCS5_PBKDF2_HMAC gives the same bytes at about twice the time, as it copies
// digest contexts through its providers twice a round, and the log-in at start-up waits on it.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    static_assert(KeyBytes == SHA256_DIGEST_LENGTH, "one PBKDF2 block");
    const QByteArray pw = password.toUtf8();
    unsigned char key[SHA256_CBLOCK] = {};
    if (pw.size() > SHA256_CBLOCK)
        SHA256(reinterpret_cast<const unsigned char *>(pw.constData()), size_t(pw.size()), key);
    else
        std::memcpy(key, pw.constData(), size_t(pw.size()));

    unsigned char pad[SHA256_CBLOCK];
    SHA256_CTX inner, outer, state;
    for (int i = 0; i < SHA256_CBLOCK; ++i)
        pad[i] = key[i] ^ 0x36;
    SHA256_Init(&inner);
    SHA256_Update(&inner, pad, sizeof pad);
    for (int i = 0; i < SHA256_CBLOCK; ++i)
        pad[i] = key[i] ^ 0x5c;
    SHA256_Init(&outer);
    SHA256_Update(&outer, pad, sizeof pad);

    // U1 = HMAC(password, salt || INT(1))
    static const unsigned char firstBlock[4] = {0, 0, 0, 1};
    unsigned char u[KeyBytes];
    state = inner;
    SHA256_Update(&state, salt.constData(), size_t(salt.size()));
    SHA256_Update(&state, firstBlock, sizeof firstBlock);
    SHA256_Final(u, &state);
    state = outer;
    SHA256_Update(&state, u, sizeof u);
    SHA256_Final(u, &state);
    unsigned char t[KeyBytes];
    std::memcpy(t, u, sizeof t);

    // A digest behind a 64-byte pad: 96 bytes, padded to one block (0x80, zeros, 768 bits).
    unsigned char block[SHA256_CBLOCK] = {};
    block[KeyBytes] = 0x80;
    block[SHA256_CBLOCK - 2] = 0x03;
    for (int round = 1; round < iterations; ++round) {
        std::memcpy(block, u, sizeof u);
        state = inner;
        SHA256_Transform(&state, block);
        stateDigest(state, block);
        state = outer;
        SHA256_Transform(&state, block);
        stateDigest(state, u);
        for (int i = 0; i < KeyBytes; ++i)
            t[i] ^= u[i];
    }

    QByteArray result(reinterpret_cast<const char *>(t), KeyBytes);
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(pad, sizeof pad);
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
    OPENSSL_cleanse(&state, sizeof state);
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
    OPENSSL_cleanse(block, sizeof block);
    return result;
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

} // namespace

QString TSettings::DefaultPath()
{
    return MachineConfigFolder() + QStringLiteral("/crvWYN.conf");
}

QString TSettings::HashPassword(const QString &password)
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return HashScheme + u'$' + QString::number(g_hashIterations) + u'$'
           + QString::fromLatin1(salt.toBase64()) + u'$'
           + QString::fromLatin1(derive(password, salt, g_hashIterations).toBase64());
}

void TSettings::SetHashIterations(int iterations)
{
    g_hashIterations = iterations > 0 ? iterations : DefaultHashIterations;
}

int TSettings::HashIterations()
{
    return g_hashIterations;
}

bool TSettings::CheckPassword(const QString &password, const QString &hashText)
{
    const QStringList parts = hashText.split(u'$');
    if (parts.size() != 4 || parts.at(0) != HashScheme)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    if (salt.isEmpty() || expected.size() != KeyBytes)
        return false;
    return constantTimeEquals(derive(password, salt, iterations), expected);
}

void TSettings::Clear()
{
    *this = TSettings();
}

void TSettings::AddAccount(const QString &userCode, const QString &password)
{
    m_accounts.insert(userCode, HashPassword(password));
}

void TSettings::RemoveAccount(const QString &userCode)
{
    m_accounts.remove(userCode);
}

bool TSettings::HasAccount(const QString &userCode) const
{
    return !userCode.isEmpty() && m_accounts.contains(userCode);
}

bool TSettings::VerifyPassword(const QString &userCode, const QString &password) const
{
    if (!HasAccount(userCode))
        return false;
    return CheckPassword(password, m_accounts.value(userCode));
}

QStringList TSettings::AccountCodes() const
{
    return m_accounts.keys();
}

bool TSettings::IsPrivileged(const QString &userCode) const
{
    return !userCode.isEmpty() && userCode == privilegedUser;
}

bool TSettings::Load(const QString &path, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(QStringLiteral("The settings file %1 is missing. Create it with the set-up "
                                   "program (crvWYN-demo) or by hand, readable by its owner "
                                   "only.").arg(QDir::toNativeSeparators(path)));
    if (crv::os::isReadableByOthers(path))
        return fail(QStringLiteral("The settings file %1 can be read by other users. It holds "
                                   "passwords: restrict it to its owner (chmod 600) and start "
                                   "again.").arg(QDir::toNativeSeparators(path)));
    crv::os::IniFile ini;
    QString readError;
    if (!ini.load(path, &readError))
        return fail(readError);

    TSettings loaded;
    for (const QString &code : ini.keys(QStringLiteral("Accounts")))
        loaded.m_accounts.insert(code, ini.value(QStringLiteral("Accounts"), code));
    loaded.privilegedUser = ini.value("Setup", "PrivilegedUser");
    loaded.defaultDbUser = ini.value("Database", "DefaultUser");
    loaded.defaultDbPassword = ini.value("Database", "DefaultPassword");
    loaded.odbcDriver = ini.value("Database", "OdbcDriver");
    loaded.sqlEncryption = ini.value("Database", "Encryption", "require").trimmed().toLower();
    const QString trust = ini.value("Database", "TrustServerCertificate").trimmed().toLower();
    loaded.sqlTrustServerCertificate = trust == u"yes" || trust == u"true" || trust == u"1";
    loaded.sqlCaFile = ini.value("Database", "CAFile");
    bool timeoutOk = false;
    const int timeout = ini.value("Database", "QueryTimeout", "60").toInt(&timeoutOk);
    // A hung server must never hold the window for good: 0 or nonsense keeps the default.
    loaded.sqlQueryTimeout = timeoutOk && timeout > 0 ? timeout : 60;
    loaded.defaultTsPassword = ini.value("TerminalServer", "DefaultPassword");
    loaded.mailHost = ini.value("Mail", "Host");
    bool ok = false;
    const int port = ini.value("Mail", "Port", "587").toInt(&ok);
    loaded.mailPort = ok && port > 0 && port < 65536 ? port : 587;
    loaded.mailUser = ini.value("Mail", "User");
    loaded.mailPassword = ini.value("Mail", "Password");
    loaded.mailFromAddress = ini.value("Mail", "FromAddress");
    loaded.mailFromName = ini.value("Mail", "FromName");
    loaded.mailTls = tlsFromText(ini.value("Mail", "TLS", "starttls"));
    loaded.mailRecipient = ini.value("Mail", "ReleaseNotesRecipient");
    loaded.codePage = ini.value("Files", "CodePage");
    *this = loaded;
    return true;
}

bool TSettings::Save(const QString &path, QString *error) const
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    crv::os::IniFile ini;
    // Keep what the administrator wrote around the values (comments, order): a file that is
    // there but cannot be read is not replaced by one without those lines.
    QString readError;
    if (QFileInfo(path).isFile() && !ini.load(path, &readError))
        return fail(readError + (readError.endsWith(u'.') ? QString() : QStringLiteral("."))
                    + QStringLiteral(" The settings were not saved."));
    for (const QString &code : ini.keys(QStringLiteral("Accounts"))) {
        if (!m_accounts.contains(code))
            ini.remove(QStringLiteral("Accounts"), code);
    }
    for (auto it = m_accounts.cbegin(); it != m_accounts.cend(); ++it)
        ini.setValue(QStringLiteral("Accounts"), it.key(), it.value());
    ini.setValue("Setup", "PrivilegedUser", privilegedUser);
    ini.setValue("Database", "DefaultUser", defaultDbUser);
    ini.setValue("Database", "DefaultPassword", defaultDbPassword);
    ini.setValue("Database", "OdbcDriver", odbcDriver);
    ini.setValue("Database", "Encryption", sqlEncryption);
    ini.setValue("Database", "TrustServerCertificate",
                 sqlTrustServerCertificate ? QStringLiteral("yes") : QStringLiteral("no"));
    ini.setValue("Database", "CAFile", sqlCaFile);
    ini.setValue("Database", "QueryTimeout", QString::number(sqlQueryTimeout));
    ini.setValue("TerminalServer", "DefaultPassword", defaultTsPassword);
    ini.setValue("Mail", "Host", mailHost);
    ini.setValue("Mail", "Port", QString::number(mailPort));
    ini.setValue("Mail", "User", mailUser);
    ini.setValue("Mail", "Password", mailPassword);
    ini.setValue("Mail", "FromAddress", mailFromAddress);
    ini.setValue("Mail", "FromName", mailFromName);
    ini.setValue("Mail", "TLS", tlsText(mailTls));
    ini.setValue("Mail", "ReleaseNotesRecipient", mailRecipient);
    ini.setValue("Files", "CodePage", codePage);

    QByteArray bytes;
    QString encodeError;
    if (!ini.toBytes(&bytes, &encodeError))
        return fail(QStringLiteral("Cannot write %1: %2. The settings were not saved.")
                        .arg(QDir::toNativeSeparators(path), encodeError));
    const QString folder = QFileInfo(path).absolutePath();
    if (!crv::os::makeOwnerOnlyFolder(folder))
        return fail(QStringLiteral("Cannot create the folder %1.")
                        .arg(QDir::toNativeSeparators(folder)));
    // Owner-only before a single secret is written.
    if (!crv::os::WriteFileChecked(path, bytes, error,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    crv::os::setOwnerOnly(path);
    return true;
}

bool TSettings::Change(const QString &path, const std::function<void(TSettings &)> &change,
                       QString *error)
{
    crv::os::FileLock lock(path);
    TSettings settings;
    if (!lock.lock(error) || !settings.Load(path, error))
        return false;
    change(settings);
    return settings.Save(path, error);
}

crv::sql::TlsSettings SqlTlsSettings(const TSettings &settings)
{
    using Encryption = crv::sql::TlsSettings::Encryption;
    crv::sql::TlsSettings tls;
    // Anything but the two weaker words keeps the safe default.
    if (settings.sqlEncryption == u"request")
        tls.encryption = Encryption::Request;
    else if (settings.sqlEncryption == u"off")
        tls.encryption = Encryption::Off;
    else
        tls.encryption = Encryption::Require;
    tls.trustServerCertificate = settings.sqlTrustServerCertificate;
    tls.caFile = settings.sqlCaFile.trimmed();
    return tls;
}

bool LoadSettings(QString *error)
{
    if (!gSettings.Load(TSettings::DefaultPath(), error))
        return false;
    if (!gSettings.odbcDriver.isEmpty())
        crv::sql::Connection::setOdbcDriver(gSettings.odbcDriver);
    crv::sql::Connection::setTlsSettings(SqlTlsSettings(gSettings));
    crv::sql::Connection::setQueryTimeout(gSettings.sqlQueryTimeout);
    crv::os::setTextCodePage(gSettings.codePage);
    return true;
}
