#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "TdsRules.h"
#include "TdsTls.h"

/// A small TDS 7.4 server on 127.0.0.1 that stands in for SQL Server in tests: pre-login
/// without TLS, log-in, SQL batches, RPC (sp_executesql, sp_prepexec, sp_prepare, sp_execute,
/// sp_unprepare), transaction requests and attention. It logs what the client sends (texts,
/// parameter declarations, the type and bytes of every parameter) and runs the statements on
/// the embedded engine of a server folder, one database file per database name, so the
/// program's own schema and rows answer. It holds to SQL Server's rules where the engine is
/// kinder (TdsRules.h): result columns go back in the types the schema declares ((max) types
/// always as long values), a value an INSERT or UPDATE cannot convert is refused with SQL
/// Server's error, and errors carry SQL Server's numbers. The schema is that of the program's
/// databases, the CREATE TABLE texts run through the server and those given to addSchema().
/// Expressions go back by their values: int, bigint, float, nvarchar, varbinary, datetime for
/// texts that hold a date and time, numeric(38,0) for SCOPE_IDENTITY().
///
///     TdsServer tds(embedded.folder());
///     QVERIFY(tds.start());
///     conn.open(QString("Server=127.0.0.1,%1;Database=CorvaneCommon;...").arg(tds.port()));
///
/// Statements of a batch separated by ";" at a line's end come back as results of their own.
/// "WAITFOR DELAY ..." answers nothing until the client sends attention.
class TdsServer
{
public:
    /// One parameter of an RPC as it arrived.
    struct Param
    {
        QString name;
        quint8 type = 0;      ///< TDS type byte (0xE7 NVARCHAR, 0xA5 VARBINARY, 0x26 INTN ...)
        int maxLength = 0;    ///< declared length in bytes; 0xFFFF for a (max) type
        bool isNull = false;
        QByteArray bytes;     ///< the value's bytes as sent (UTF-16LE for NVARCHAR)
        QVariant value;       ///< decoded
    };
    /// One request of the client.
    struct Request
    {
        enum class Kind { Batch, Rpc, Transaction, Attention };
        Kind kind = Kind::Batch;
        QString text;          ///< batch text, or the statement of an RPC
        QString procedure;     ///< RPC name ("sp_executesql" also for a procedure id)
        QString declarations;  ///< the RPC's parameter declarations ("@P1 nvarchar(max),...")
        QList<Param> params;   ///< the values (@P1 ...)
        int transactionRequest = 0; ///< 5 begin, 7 commit, 8 rollback
        qint64 at = 0;         ///< milliseconds since the server started
    };
    /// One log-in as it arrived.
    struct Login
    {
        QString user;
        QString password;
        QString database;
        QString application;
        bool accepted = false;
    };
    /// How the server answers the client's encryption request in the pre-login: no
    /// encryption; encryption offered, the handshake then broken off; or encryption offered
    /// and the whole session served over TLS with a certificate of the server's own.
    enum class Encryption { NotSupported, On, Tls };
    /// What answers a new connection: a TDS server, a peer that closes it at once, or a web
    /// server (another service on the port).
    enum class Greeting { Tds, CloseAtOnce, Http };

    /// folder: the embedded server folder ("<folder>/<database>.db").
    explicit TdsServer(const QString &folder);
    ~TdsServer();
    TdsServer(const TdsServer &) = delete;
    TdsServer &operator=(const TdsServer &) = delete;

    /// Listens on 127.0.0.1 on a free port; false when no socket could be made.
    bool start();
    quint16 port() const { return m_port; }
    /// "127.0.0.1,<port>": the host of a connection string.
    QString host() const;
    /// The program's connection string for a database of this server (user "u", password
    /// "p", which any log-in takes unless setCredentials() says otherwise).
    QString connectionString(const QString &database, int connectTimeout = 5) const;

    /// Log-ins succeed only with this user and password; an empty user: any (the default).
    void setCredentials(const QString &user, const QString &password);
    /// Encryption offered in the pre-login (default NotSupported). On: the server then closes
    /// the connection at the client's first TLS message, as a failed handshake does. Tls: the
    /// handshake completes with the certificate of certificatePem(), which a client trusts only
    /// when told to.
    void setEncryption(Encryption encryption) { m_encryption = encryption; }
    /// The server's self-signed certificate for 127.0.0.1 (PEM); empty before start().
    QByteArray certificatePem() const;
    /// Every log-in is refused with this server error (number 0: none, the default), as SQL
    /// Server refuses an expired password (18487), one that must be changed (18488), a
    /// locked-out (18486) or disabled (18470) log-in, an untrusted domain (18452) or a default
    /// database that cannot be opened (4064).
    void setLoginRefusal(int number, const QString &text = QString());
    /// Long values (max types) are sent with an unknown total length (default: known).
    void setUnknownLength(bool unknown) { m_unknownLength = unknown; }
    void setGreeting(Greeting greeting) { m_greeting = greeting; }
    /// Replies go out packet by packet with this pause between two (default 0): a slow link
    /// that keeps sending.
    void setPacketPause(int ms) { m_packetPause = ms; }
    /// A hung statement's cancel is never answered: the server goes silent (default: the
    /// cancel is confirmed at once).
    void setIgnoreCancel(bool ignore) { m_ignoreCancel = ignore; }
    /// When the client hung up on a cancel the server ignored, in milliseconds since the
    /// server started (as Request::at); -1 until then, and after clearLog.
    qint64 ignoredCancelHangUpAt() const { return m_hangUpAt; }
    /// Inserts into table are made by an INSTEAD OF trigger: SCOPE_IDENTITY() does not name
    /// their rows (it stays NULL, or names an earlier insert of the same request), as on SQL
    /// Server. Empty (the default): none.
    void setIdentityHidden(const QString &table);
    /// Learns the column types of the CREATE TABLE texts of tables made without the server.
    void addSchema(const QString &tsql);
    /// Closes every open client connection (the session is gone).
    void dropConnections();

    QList<Login> logins() const;
    /// The types of the columns of the last result set sent ("nvarchar(max)", "int" ...).
    QStringList sentTypes() const;
    QList<Request> requests() const;
    /// Requests other than the client's own session set-up (SELECT @@SPID).
    QList<Request> statements() const;
    void clearLog();

private:
    struct Client;
    void acceptLoop();
    void serve(int wire, int number);
    void log(const Request &request);

    QString m_folder;
    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<Encryption> m_encryption{Encryption::NotSupported};
    std::atomic<bool> m_unknownLength{false};
    std::atomic<Greeting> m_greeting{Greeting::Tds};
    std::atomic<bool> m_ignoreCancel{false};
    std::atomic<qint64> m_hangUpAt{-1};
    std::atomic<int> m_packetPause{0};
    QElapsedTimer m_clock;
    tds::TableTypes m_types;
    std::thread m_acceptThread;
    mutable QMutex m_mutex;
    std::vector<std::thread> m_threads;
    std::vector<int> m_sockets;
    QList<Login> m_logins;
    QList<Request> m_requests;
    QStringList m_sentTypes;
    QString m_user;
    QString m_password;
    bool m_checkCredentials = false;
    QString m_identityHidden;
    int m_refusalNumber = 0;
    QString m_refusalText;
    std::unique_ptr<tds::TlsServer> m_tls;
};

class EmbeddedServer;

/// A test server over one new database of embedded (made from schema, a T-SQL text run on the
/// embedded engine and given to the server as its rules), started on 127.0.0.1; the
/// program's connections are set to ask for no encryption. Null, with error, on a failure.
std::unique_ptr<TdsServer> StartTdsServerOn(EmbeddedServer &embedded, const QString &database,
                                            const QString &schema, QString *error);
