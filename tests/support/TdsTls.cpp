#include "TdsTls.h"

#include "TdsProtocol.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tds {

namespace {

/// What a memory BIO holds, taken out of it.
QByteArray drain(BIO *bio)
{
    QByteArray out;
    char buffer[16384];
    int n;
    while ((n = BIO_read(bio, buffer, sizeof(buffer))) > 0)
        out.append(buffer, n);
    return out;
}

bool sendAll(int fd, const QByteArray &bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + at, size_t(bytes.size() - at),
                                 MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        at += n;
    }
    return true;
}

} // namespace

TlsServer::TlsServer()
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *cert = X509_new();
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    bool ok = key && cert && context;
    if (ok) {
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -24 * 3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME *name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1,
                                   0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION *san = X509V3_EXT_conf_nid(nullptr, &v3, NID_subject_alt_name,
                                                  "IP:127.0.0.1");
        X509_EXTENSION *ca = X509V3_EXT_conf_nid(nullptr, &v3, NID_basic_constraints,
                                                 "critical,CA:TRUE");
        ok = san && ca && X509_add_ext(cert, san, -1) && X509_add_ext(cert, ca, -1)
             && X509_sign(cert, key, EVP_sha256()) > 0;
        X509_EXTENSION_free(san);
        X509_EXTENSION_free(ca);
    }
    // TLS 1.2, as SQL Server before 2022 speaks it: the handshake ends with the server's
    // Finished inside a pre-login packet, and no ticket follows it.
    ok = ok && SSL_CTX_set_max_proto_version(context, TLS1_2_VERSION)
         && SSL_CTX_use_certificate(context, cert) == 1
         && SSL_CTX_use_PrivateKey(context, key) == 1;
    if (ok) {
        SSL_CTX_set_options(context, SSL_OP_NO_TICKET);
        BIO *pem = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(pem, cert);
        m_pem = drain(pem);
        BIO_free(pem);
        m_context = context;
        context = nullptr;
    }
    SSL_CTX_free(context);
    X509_free(cert);
    EVP_PKEY_free(key);
}

TlsServer::~TlsServer()
{
    SSL_CTX_free(m_context);
}

std::unique_ptr<TlsSession> TlsServer::accept(int wire) const
{
    if (!m_context)
        return nullptr;
    SSL *ssl = SSL_new(m_context);
    BIO *in = BIO_new(BIO_s_mem());
    BIO *out = BIO_new(BIO_s_mem());
    SSL_set_bio(ssl, in, out);
    SSL_set_accept_state(ssl);
    // The handshake's records come and go as the data of pre-login packets.
    for (;;) {
        quint8 type = 0;
        QByteArray body;
        if (!readMessage(wire, &type, &body)) {
            SSL_free(ssl);
            return nullptr;
        }
        BIO_write(in, body.constData(), int(body.size()));
        const int r = SSL_do_handshake(ssl);
        const QByteArray reply = drain(out);
        if (!reply.isEmpty() && !sendMessage(wire, kPreLogin, reply)) {
            SSL_free(ssl);
            return nullptr;
        }
        if (r == 1)
            break;
        if (SSL_get_error(ssl, r) != SSL_ERROR_WANT_READ) {
            SSL_free(ssl);
            return nullptr;
        }
    }
    auto session = std::make_unique<TlsSession>(ssl, wire);
    if (session->plain() < 0)
        return nullptr;
    return session;
}

TlsSession::TlsSession(SSL *ssl, int wire)
    : m_ssl(ssl), m_wire(wire)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    m_plain = pair[0];
    m_inner = pair[1];
    m_relay = std::thread([this] { relay(); });
}

TlsSession::~TlsSession()
{
    if (m_plain >= 0)
        ::shutdown(m_plain, SHUT_RDWR);
    if (m_relay.joinable())
        m_relay.join();
    if (m_plain >= 0)
        ::close(m_plain);
    if (m_inner >= 0)
        ::close(m_inner);
    SSL_free(m_ssl);
}

void TlsSession::relay()
{
    BIO *in = SSL_get_rbio(m_ssl);
    BIO *out = SSL_get_wbio(m_ssl);
    char buffer[16384];
    // Records from the client: their clear text goes to the server.
    const auto fromClient = [&] {
        const ssize_t n = ::recv(m_wire, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return false;
        BIO_write(in, buffer, int(n));
        int got;
        while ((got = SSL_read(m_ssl, buffer, sizeof(buffer))) > 0)
            if (!sendAll(m_inner, QByteArray(buffer, got)))
                return false;
        return SSL_get_error(m_ssl, got) == SSL_ERROR_WANT_READ;
    };
    // The server's answers, sealed for the client.
    const auto fromServer = [&] {
        const ssize_t n = ::recv(m_inner, buffer, sizeof(buffer), 0);
        return n > 0 && SSL_write(m_ssl, buffer, int(n)) > 0 && sendAll(m_wire, drain(out));
    };
    for (;;) {
        pollfd p[2] = {{m_wire, POLLIN, 0}, {m_inner, POLLIN, 0}};
        if (::poll(p, 2, -1) <= 0 || (p[0].revents && !fromClient())
            || (p[1].revents && !fromServer()))
            break;
    }
    // Either side gone: the other learns it at once.
    ::shutdown(m_wire, SHUT_RDWR);
    ::shutdown(m_inner, SHUT_RDWR);
}

} // namespace tds
