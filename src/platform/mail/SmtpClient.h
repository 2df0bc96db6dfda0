#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace crv::mail {

/// How the connection is protected.
enum class TlsMode {
    None,     ///< plain text; no log-in is ever sent
    StartTls, ///< STARTTLS is required before anything else (never opportunistic)
    Implicit, ///< TLS from the first byte (smtps)
};

/// Where and how to send. TLS is 1.2 or later with the certificate and host name verified.
struct SmtpSettings
{
    QString host;
    int port = 587;
    TlsMode tls = TlsMode::StartTls;
    bool authenticate = false; ///< log in with user and password (needs TLS)
    QString user;
    QString password;
    QString caFile;            ///< trusted certificates (PEM); empty: the system's store
    int connectTimeoutSeconds = 15;
    int timeoutSeconds = 120;  ///< whole exchange, including the upload
};

/// An SMTP client on libcurl. Each send connects, sends one message and disconnects.
class SmtpClient
{
public:
    explicit SmtpClient(const SmtpSettings &settings);

    const SmtpSettings &settings() const { return m_settings; }
    /// Checks the settings without connecting; false with *error set when they cannot work
    /// (no host, port outside 1..65535, a log-in without TLS, unsafe characters).
    bool validate(QString *error = nullptr) const;
    /// Sends one finished message (CR LF lines) to the envelope recipients; false with
    /// lastError() set on failure. The error text never holds the password.
    bool send(const QString &from, const QStringList &recipients, const QByteArray &message);
    QString lastError() const { return m_lastError; }
    /// True when the last send failed because no server could be reached (no such host,
    /// nothing listening, no greeting in time); false when a server answered, and for
    /// failures found before connecting.
    bool connectionFailed() const { return m_notConnected; }
    /// Called now and then while the exchange runs (for example to keep a window painted).
    void setProgressHandler(std::function<void()> handler) { m_progress = std::move(handler); }

private:
    SmtpSettings m_settings;
    QString m_lastError;
    bool m_notConnected = false;
    std::function<void()> m_progress;
};

} // namespace crv::mail
