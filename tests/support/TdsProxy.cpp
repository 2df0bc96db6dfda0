#include "TdsProxy.h"

#include <QMutexLocker>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

/// How long a thread of the proxy waits on its sockets before it looks at the stop flag.
constexpr int kLookMs = 100;

bool sendAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return fd;
}

} // namespace

/// One client's link: its two sockets and what the fault made of it.
struct TdsProxy::Link
{
    enum class State { Forward, CutAtAnswer, Midway, Silent };
    int client = -1;
    int server = -1;
    State state = State::Forward;
    qsizetype answerLeft = 0;
    qint64 silentSince = -1; ///< when the fault met the link's request
    QByteArray pending;    ///< the client's bytes not yet a whole packet
    QByteArray message;    ///< the packets of the request being read, as they came
    QByteArray body;       ///< its body (the packets' headers left out)
    quint8 type = 0;
};

TdsProxy::TdsProxy(quint16 serverPort)
    : m_serverPort(serverPort)
{
    m_clock.start();
}

TdsProxy::~TdsProxy()
{
    m_stopping = true;
    stopServer();
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    std::vector<std::thread> threads;
    {
        QMutexLocker lock(&m_mutex);
        threads.swap(m_threads);
    }
    for (std::thread &t : threads)
        t.join();
}

QString TdsProxy::host() const
{
    return QStringLiteral("127.0.0.1,%1").arg(m_port);
}

bool TdsProxy::listenAt(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0
        || ::listen(fd, 16) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        ::close(fd);
        return false;
    }
    m_port = ntohs(addr.sin_port);
    m_listen = fd;
    m_listening = true;
    return true;
}

bool TdsProxy::start()
{
    if (!listenAt(0))
        return false;
    m_acceptThread = std::thread([this] { acceptLoop(); });
    return true;
}

void TdsProxy::failAt(const Match &match, Fault fault, int answerBytes)
{
    QMutexLocker lock(&m_mutex);
    m_armed = true;
    m_match = match;
    m_fault = fault;
    m_answerBytes = answerBytes;
    m_seen = 0;
    m_metAt = -1;
    m_hungUpAt = -1;
    m_silenceCut = false;
}

void TdsProxy::stopServer()
{
    // The accept loop owns the listening socket and closes it when it sees the flag; once it
    // has (a look of its own later at most), nothing listens at the port.
    m_listening = false;
    for (int i = 0; i < 50 && m_listen.load() >= 0 && m_acceptThread.joinable(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(kLookMs / 10));
    QMutexLocker lock(&m_mutex);
    for (Link *link : m_links) {
        ::shutdown(link->client, SHUT_RDWR);
        ::shutdown(link->server, SHUT_RDWR);
    }
}

bool TdsProxy::restartServer()
{
    if (m_listen.load() >= 0)
        return false;
    return listenAt(m_port);
}

void TdsProxy::acceptLoop()
{
    while (!m_stopping) {
        const int listening = m_listen.load();
        if (listening < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kLookMs / 10));
            continue;
        }
        if (!m_listening) {
            ::close(listening);
            m_listen = -1;
            continue;
        }
        pollfd p{listening, POLLIN, 0};
        if (::poll(&p, 1, kLookMs) <= 0)
            continue;
        const int client = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        if (!m_listening) {
            // Came as the server stopped: refused as a stopped server would.
            ::close(client);
            continue;
        }
        const int server = connectTo(m_serverPort);
        if (server < 0) {
            ::close(client);
            continue;
        }
        const int one = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        ++m_accepted;
        auto *link = new Link;
        link->client = client;
        link->server = server;
        QMutexLocker lock(&m_mutex);
        m_links.push_back(link);
        m_threads.emplace_back([this, link] { pump(link); });
    }
    if (m_listen.load() >= 0) {
        ::close(m_listen.load());
        m_listen = -1;
    }
}

bool TdsProxy::matches(quint8 type, const QByteArray &body)
{
    Request kind;
    switch (type) {
    case 0x12: kind = Request::PreLogin; break;
    case 0x10: kind = Request::Login; break;
    case 0x01: kind = Request::Batch; break;
    case 0x03: kind = Request::Rpc; break;
    case 0x06: kind = Request::Attention; break;
    case 0x0E: {
        // After the headers, the request: 5 begin, 7 commit, 8 rollback.
        quint32 headers = 0;
        if (body.size() < 4)
            return false;
        std::memcpy(&headers, body.constData(), 4);
        if (body.size() < qsizetype(headers) + 2)
            return false;
        quint16 request = 0;
        std::memcpy(&request, body.constData() + headers, 2);
        if (request == 5)
            kind = Request::Begin;
        else if (request == 7)
            kind = Request::Commit;
        else if (request == 8)
            kind = Request::Rollback;
        else
            return false;
        break;
    }
    default:
        return false;
    }
    QMutexLocker lock(&m_mutex);
    if (!m_armed || kind != m_match.kind)
        return false;
    if (!m_match.text.isEmpty()) {
        const QByteArray text(reinterpret_cast<const char *>(m_match.text.utf16()),
                              m_match.text.size() * 2);
        if (!body.contains(text))
            return false;
    }
    if (++m_seen < m_match.occurrence)
        return false;
    m_armed = false;
    m_metAt = m_clock.elapsed();
    return true;
}

void TdsProxy::pump(Link *link)
{
    char buffer[64 * 1024];
    bool clientOpen = true, serverOpen = true;
    while (!m_stopping && clientOpen && serverOpen) {
        if (link->silentSince >= 0 && link->state != Link::State::Forward
            && m_clock.elapsed() - link->silentSince > m_silenceLimitMs.load()) {
            m_silenceCut = true;
            break;
        }
        pollfd p[2] = {{link->client, POLLIN, 0}, {link->server, POLLIN, 0}};
        if (::poll(p, 2, kLookMs) <= 0)
            continue;
        if (p[0].revents) {
            const ssize_t n = ::recv(link->client, buffer, sizeof(buffer), 0);
            if (n <= 0) {
                clientOpen = false;
                if (link->state == Link::State::Silent || link->state == Link::State::Midway)
                    m_hungUpAt = m_clock.elapsed();
                break;
            }
            if (link->state == Link::State::Silent || link->state == Link::State::Midway)
                continue; // nothing the client sends reaches the server any more
            link->pending.append(buffer, n);
            // Whole packets; a request is forwarded once its last packet has come.
            while (link->pending.size() >= 8) {
                const auto *h = reinterpret_cast<const unsigned char *>(link->pending.constData());
                const int length = (h[2] << 8) | h[3];
                if (length < 8) {
                    clientOpen = false;
                    break;
                }
                if (link->pending.size() < length)
                    break;
                const bool last = h[1] & 0x01;
                link->type = h[0];
                link->message.append(link->pending.constData(), length);
                link->body.append(link->pending.constData() + 8, length - 8);
                link->pending.remove(0, length);
                if (!last)
                    continue;
                const QByteArray message = std::exchange(link->message, {});
                const QByteArray body = std::exchange(link->body, {});
                Fault fault = Fault::SilentBefore;
                bool met = false;
                if (matches(link->type, body)) {
                    QMutexLocker lock(&m_mutex);
                    fault = m_fault;
                    link->answerLeft = m_answerBytes;
                    link->silentSince = m_clock.elapsed();
                    met = true;
                }
                if (met && fault == Fault::SilentBefore) {
                    link->state = Link::State::Silent;
                    link->pending.clear();
                    break;
                }
                if (!sendAll(link->server, message.constData(), message.size())) {
                    serverOpen = false;
                    break;
                }
                if (met) {
                    link->state = fault == Fault::SilentAfter   ? Link::State::Silent
                                  : fault == Fault::DropAnswer ? Link::State::CutAtAnswer
                                                               : Link::State::Midway;
                    link->pending.clear();
                    break;
                }
            }
        }
        if (p[1].revents && serverOpen && clientOpen) {
            const ssize_t n = ::recv(link->server, buffer, sizeof(buffer), 0);
            if (n <= 0) {
                serverOpen = false;
                break;
            }
            switch (link->state) {
            case Link::State::Forward:
                serverOpen = sendAll(link->client, buffer, n);
                break;
            case Link::State::CutAtAnswer:
                // The answer came, so the server carried the request out: the client never
                // hears of it.
                serverOpen = false;
                break;
            case Link::State::Midway: {
                const qsizetype through = std::min<qsizetype>(n, link->answerLeft);
                if (through > 0)
                    sendAll(link->client, buffer, through);
                link->answerLeft -= through;
                if (link->answerLeft <= 0)
                    link->state = Link::State::Silent;
                break;
            }
            case Link::State::Silent:
                break;
            }
        }
    }
    {
        QMutexLocker lock(&m_mutex);
        std::erase(m_links, link);
    }
    ::shutdown(link->client, SHUT_RDWR);
    ::shutdown(link->server, SHUT_RDWR);
    ::close(link->client);
    ::close(link->server);
    delete link;
}
