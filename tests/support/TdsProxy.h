#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QString>

#include <atomic>
#include <thread>
#include <vector>

/// A TCP proxy on 127.0.0.1 between a client and a test server (TdsServer) that puts one fault
/// of a network or a server into the link at a chosen request: the request held and the server
/// silent, the request carried out and its answer withheld or cut off, or the answer stopped
/// part way. It reads the TDS packets the client sends, to know where one request ends, and
/// forwards everything else as it is. It can also stand for a server that was stopped and
/// started again: nothing listens at its port meanwhile, and every link is cut.
///
///     TdsProxy proxy(tds.port());
///     QVERIFY(proxy.start());
///     proxy.failAt({TdsProxy::Request::Commit}, TdsProxy::Fault::SilentAfter);
///     conn.open(QString("Server=%1;...").arg(proxy.host()));
///
/// Every wait of its own is bounded: its threads look at their sockets a tenth of a second at
/// a time and end with the proxy. A silent link stays open, sending nothing, until the client
/// hangs up; then the server's side of it is closed too, so that the server ends the session
/// (and rolls back what it left open). A client that never hangs up is cut off after the
/// silence limit (silenceCut() then tells), so that a test of a client without a bound of its
/// own fails instead of waiting for ever.
class TdsProxy
{
public:
    /// The kind of a client's request, as the fault meets it.
    enum class Request { PreLogin, Login, Batch, Rpc, Begin, Commit, Rollback, Attention };
    /// What the fault does to the request it meets.
    enum class Fault {
        SilentBefore, ///< the request never reaches the server; nothing is answered
        SilentAfter,  ///< the server carries it out; its answer is withheld, the link silent
        DropAnswer,   ///< the server carries it out; the link is cut instead of its answer
        SilentMidway, ///< the server carries it out; the first answerBytes of its answer go
                      ///< through, then the link falls silent
    };
    /// Which request a fault meets: the occurrence-th request of the kind since failAt,
    /// holding text when text is given (a batch's or a statement's text).
    struct Match
    {
        Request kind;
        QString text;
        int occurrence = 1;
    };

    explicit TdsProxy(quint16 serverPort);
    ~TdsProxy();
    TdsProxy(const TdsProxy &) = delete;
    TdsProxy &operator=(const TdsProxy &) = delete;

    /// Listens on 127.0.0.1 on a free port; false when no socket could be made.
    bool start();
    quint16 port() const { return m_port; }
    /// "127.0.0.1,<port>": the host of a connection string.
    QString host() const;

    /// The next request that matches meets the fault (once); answerBytes for SilentMidway.
    void failAt(const Match &match, Fault fault, int answerBytes = 0);
    /// True once the armed fault met its request: a test that armed one and finds this false
    /// tested nothing.
    bool faultMet() const { return m_metAt.load() >= 0; }
    /// Milliseconds since the proxy started: when the fault met its request, and when the
    /// client hung up on a link the fault had made silent; -1 until then.
    qint64 faultMetAt() const { return m_metAt.load(); }
    qint64 clientHungUpAt() const { return m_hungUpAt.load(); }
    qint64 elapsed() const { return m_clock.elapsed(); }
    /// The longest a link stays silent before the proxy cuts it (default 30 s).
    void setSilenceLimit(int ms) { m_silenceLimitMs = ms; }
    /// True when a silent link was cut by the limit, not ended by its client.
    bool silenceCut() const { return m_silenceCut.load(); }

    /// The server stops: nothing listens at the port, and every open link is cut.
    void stopServer();
    /// The server is back at the same port; false when the port could not be had again.
    bool restartServer();

    /// How many links the proxy has accepted.
    int linksAccepted() const { return m_accepted.load(); }

private:
    struct Link;
    bool listenAt(quint16 port);
    void acceptLoop();
    void pump(Link *link);
    bool matches(quint8 type, const QByteArray &message);

    quint16 m_serverPort = 0;
    quint16 m_port = 0;
    std::atomic<int> m_listen{-1};
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_listening{false};
    std::atomic<int> m_accepted{0};
    std::atomic<qint64> m_metAt{-1};
    std::atomic<qint64> m_hungUpAt{-1};
    std::atomic<int> m_silenceLimitMs{30000};
    std::atomic<bool> m_silenceCut{false};
    QElapsedTimer m_clock;
    std::thread m_acceptThread;

    mutable QMutex m_mutex;
    bool m_armed = false;
    Match m_match{Request::Batch};
    Fault m_fault = Fault::SilentBefore;
    int m_answerBytes = 0;
    int m_seen = 0;
    std::vector<Link *> m_links;
    std::vector<std::thread> m_threads;
};
