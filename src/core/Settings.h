#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include "platform/sql/Connection.h"

#include <functional>

/// TLS mode of the mail account.
enum class TMailTls { None, StartTls, Implicit };

/// The settings of this program (crvWYN.conf, owner-only, beside the machine configuration):
/// set-up accounts with salted password hashes, the privileged user, default passwords, the
/// mail account and the ODBC driver. Passwords are never printed, logged or shown.
class TSettings
{
public:
    /// crvWYN.conf in the folder of the machine configuration file.
    static QString DefaultPath();

    /// Reads a settings file; false with a clear message when it is missing, readable by others
    /// or unreadable. The message never holds a secret.
    bool Load(const QString &path, QString *error = nullptr);
    /// Writes the file owner-only (created 0600, replaced atomically).
    bool Save(const QString &path, QString *error = nullptr) const;
    /// Loads the file, applies change and saves it, under a lock held from the read to the
    /// write (crv::os::FileLock), so that programs changing it at the same time each keep
    /// their change; false with a message when it cannot be locked, read or written, and then
    /// the file is as it was.
    static bool Change(const QString &path, const std::function<void(TSettings &)> &change,
                       QString *error = nullptr);
    /// Forgets every value.
    void Clear();

    /// Adds or replaces an account with a new salted hash of its password.
    void AddAccount(const QString &userCode, const QString &password);
    void RemoveAccount(const QString &userCode);
    /// Exact comparison of the code as typed.
    bool HasAccount(const QString &userCode) const;
    /// True when the account exists and the password matches its hash.
    bool VerifyPassword(const QString &userCode, const QString &password) const;
    QStringList AccountCodes() const;
    /// True when userCode is not empty and equals the privileged user code.
    bool IsPrivileged(const QString &userCode) const;

    QString privilegedUser;
    QString defaultDbUser;
    QString defaultDbPassword;
    QString defaultTsPassword;   ///< new terminal-server users
    QString mailHost;
    int mailPort = 587;
    QString mailUser;
    QString mailPassword;
    QString mailFromAddress;
    QString mailFromName;
    TMailTls mailTls = TMailTls::StartTls;
    QString mailRecipient;       ///< release-notes recipient
    QString odbcDriver;          ///< empty: the data layer's default
    /// SQL Server encryption: "require" (default), "request" or "off".
    QString sqlEncryption = QStringLiteral("require");
    /// True: the server's certificate is not checked (only for a self-signed test server).
    bool sqlTrustServerCertificate = false;
    QString sqlCaFile;           ///< CA certificates (PEM) of the servers; empty: the system's
    /// Seconds a SQL Server statement may run before it is cancelled (never unlimited).
    int sqlQueryTimeout = 60;
    QString codePage;            ///< 8-bit code page of text files, empty: windows-1252

    /// Hash text "pbkdf2-sha256$iterations$salt$hash" (base64) of a password with a new salt.
    static QString HashPassword(const QString &password);
    /// Checks a password against a hash text made by HashPassword (constant time).
    static bool CheckPassword(const QString &password, const QString &hashText);
    /// PBKDF2 iterations of new hashes (default 100000; tests lower it for speed).
    static void SetHashIterations(int iterations);
    static int HashIterations();

private:
    QMap<QString, QString> m_accounts; // code -> hash text
};

/// The settings loaded at start.
extern TSettings gSettings;

/// The SQL Server TLS settings of the data layer from the settings' values.
crv::sql::TlsSettings SqlTlsSettings(const TSettings &settings);

/// Loads gSettings from TSettings::DefaultPath() and applies the ODBC driver, the SQL Server
/// encryption settings and the code page.
bool LoadSettings(QString *error = nullptr);
