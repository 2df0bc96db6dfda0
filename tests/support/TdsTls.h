#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <thread>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

/// The server side of TLS for the TDS test server, as SQL Server speaks it: the handshake
/// travels inside pre-login packets, then the whole session is TLS records on the connection.
/// The certificate is a self-signed one for 127.0.0.1, made when the server starts.
namespace tds {

/// One encrypted session: the test server reads and writes its messages in the clear on
/// plain(); a thread of its own carries them to and from the client as TLS records.
class TlsSession
{
public:
    TlsSession(SSL *ssl, int wire);
    ~TlsSession();
    TlsSession(const TlsSession &) = delete;
    TlsSession &operator=(const TlsSession &) = delete;
    /// The session's messages in the clear; -1 when the session could not start.
    int plain() const { return m_plain; }

private:
    void relay();

    SSL *m_ssl = nullptr;
    int m_wire = -1;
    int m_plain = -1;
    int m_inner = -1;
    std::thread m_relay;
};

class TlsServer
{
public:
    TlsServer();
    ~TlsServer();
    TlsServer(const TlsServer &) = delete;
    TlsServer &operator=(const TlsServer &) = delete;
    /// False when the key or the certificate could not be made.
    bool ok() const { return m_context != nullptr; }
    /// The certificate in PEM form (a CA file that trusts this server alone).
    QByteArray certificatePem() const { return m_pem; }
    /// Completes the handshake the client starts on wire after the pre-login; null when it
    /// fails (the client refused the certificate, or hung up).
    std::unique_ptr<TlsSession> accept(int wire) const;

private:
    SSL_CTX *m_context = nullptr;
    QByteArray m_pem;
};

} // namespace tds
