#include "TdsServer.h"

#include "EmbeddedServer.h"
#include "TdsProtocol.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Schema.h"

#include <QMutexLocker>
#include <QRegularExpression>
#include <QSqlDriver>

#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

using namespace tds;


// ---------------------------------------------------------------------------------------------

TdsServer::TdsServer(const QString &folder)
    : m_folder(folder)
{
    m_clock.start();
    using crv::sql::SchemaKind;
    for (SchemaKind kind : {SchemaKind::Common, SchemaKind::Company, SchemaKind::CloudControl,
                            SchemaKind::Configuration})
        m_types.add(crv::sql::schemaScript(kind));
}

void TdsServer::addSchema(const QString &tsql)
{
    QMutexLocker lock(&m_mutex);
    m_types.add(tsql);
}

TdsServer::~TdsServer()
{
    m_stopping = true;
    if (m_listen >= 0) {
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
    }
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    dropConnections();
    std::vector<std::thread> threads;
    {
        QMutexLocker lock(&m_mutex);
        threads.swap(m_threads);
    }
    for (std::thread &t : threads)
        t.join();
}

bool TdsServer::start()
{
    m_tls = std::make_unique<TlsServer>();
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listen < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0
        || ::listen(m_listen, 16) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        return false;
    m_port = ntohs(addr.sin_port);
    m_acceptThread = std::thread([this] { acceptLoop(); });
    return true;
}

QString TdsServer::host() const
{
    return QStringLiteral("127.0.0.1,%1").arg(m_port);
}

QString TdsServer::connectionString(const QString &database, int connectTimeout) const
{
    crv::sql::ConnectionString cs;
    cs.set(QStringLiteral("Provider Name"), QStringLiteral("SQL Server"));
    cs.set(QStringLiteral("Server"), host());
    cs.set(QStringLiteral("Database"), database);
    cs.set(QStringLiteral("User ID"), QStringLiteral("u"));
    cs.set(QStringLiteral("Password"), QStringLiteral("p"));
    cs.set(QStringLiteral("Connect Timeout"), QString::number(connectTimeout));
    return cs.toString();
}

void TdsServer::setCredentials(const QString &user, const QString &password)
{
    QMutexLocker lock(&m_mutex);
    m_user = user;
    m_password = password;
    m_checkCredentials = !user.isEmpty();
}

QByteArray TdsServer::certificatePem() const
{
    return m_tls ? m_tls->certificatePem() : QByteArray();
}

void TdsServer::setIdentityHidden(const QString &table)
{
    QMutexLocker lock(&m_mutex);
    m_identityHidden = table;
}

void TdsServer::setLoginRefusal(int number, const QString &text)
{
    QMutexLocker lock(&m_mutex);
    m_refusalNumber = number;
    m_refusalText = text.isEmpty() ? QStringLiteral("Login failed for user.") : text;
}

void TdsServer::dropConnections()
{
    QMutexLocker lock(&m_mutex);
    for (int fd : m_sockets)
        ::shutdown(fd, SHUT_RDWR);
}

QList<TdsServer::Login> TdsServer::logins() const
{
    QMutexLocker lock(&m_mutex);
    return m_logins;
}

QStringList TdsServer::sentTypes() const
{
    QMutexLocker lock(&m_mutex);
    return m_sentTypes;
}

QList<TdsServer::Request> TdsServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QList<TdsServer::Request> TdsServer::statements() const
{
    QList<Request> out;
    for (const Request &r : requests())
        if (!r.text.contains(QLatin1String("@@SPID")))
            out << r;
    return out;
}

void TdsServer::clearLog()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
    m_logins.clear();
    m_hangUpAt = -1;
}

void TdsServer::log(const Request &request)
{
    QMutexLocker lock(&m_mutex);
    m_requests << request;
    m_requests.last().at = m_clock.elapsed();
}

void TdsServer::acceptLoop()
{
    int number = 0;
    while (!m_stopping) {
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            return;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        QMutexLocker lock(&m_mutex);
        m_sockets.push_back(fd);
        ++number;
        m_threads.emplace_back([this, fd, number] { serve(fd, number); });
    }
}

void TdsServer::serve(int wire, int number)
{
    quint8 type = 0;
    QByteArray body;
    std::unique_ptr<crv::sql::Connection> db;
    // The session's messages: on the connection itself, or in the clear from its TLS session.
    int fd = wire;
    std::unique_ptr<TlsSession> tls;
    auto finish = [&] {
        db.reset();
        tls.reset();
        QMutexLocker lock(&m_mutex);
        std::erase(m_sockets, wire);
        ::close(wire);
    };

    if (m_greeting == Greeting::CloseAtOnce)
        return finish();
    if (m_greeting == Greeting::Http) {
        char request[512];
        ::recv(fd, request, sizeof(request), 0);
        const QByteArray answer = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n"
                                  "Connection: close\r\n\r\n";
        ::send(fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
        return finish();
    }
    // Pre-login: the answer names our version and the encryption offered.
    if (!readMessage(fd, &type, &body) || type != kPreLogin)
        return finish();
    {
        const Encryption offered = m_encryption;
        const quint8 enc = offered == Encryption::NotSupported ? 2 : 1;
        Writer w;
        const quint8 options[][2] = {{0, 6}, {1, 1}, {2, 1}, {3, 0}, {4, 1}};
        int offset = 5 * 5 + 1;
        for (const auto &o : options) {
            w.u8(o[0]);
            w.u8(quint8(offset >> 8));
            w.u8(quint8(offset & 0xFF));
            w.u8(0);
            w.u8(o[1]);
            offset += o[1];
        }
        w.u8(0xFF);
        w.bytes(QByteArray::fromHex("0f0007d00000")); // 15.0.2000
        w.u8(enc);
        w.u8(0);
        w.u8(0);
        if (!sendMessage(fd, kReply, w.data))
            return finish();
        if (offered == Encryption::On) {
            // The client's TLS hello: a server that cannot complete the handshake hangs up.
            readMessage(fd, &type, &body);
            return finish();
        }
        if (offered == Encryption::Tls) {
            tls = m_tls->accept(wire);
            if (!tls)
                return finish();
            fd = tls->plain();
        }
    }

    // Log-in.
    if (!readMessage(fd, &type, &body) || type != kLogin)
        return finish();
    Login login;
    {
        Reader r(body);
        auto field = [&](int at, bool password = false) {
            r.seek(at);
            const int offset = r.u16();
            const int chars = r.u16();
            r.seek(offset);
            QByteArray b = r.take(chars * 2);
            if (password) {
                for (char &ch : b) {
                    const quint8 x = quint8(ch) ^ 0xA5;
                    ch = char(((x & 0x0F) << 4) | (x >> 4));
                }
            }
            return QString(reinterpret_cast<const QChar *>(b.constData()), b.size() / 2);
        };
        login.user = field(40);
        login.password = field(44, true);
        login.application = field(48);
        login.database = field(68);
    }
    Writer w;
    QString failure;
    int refusal = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (m_refusalNumber != 0) {
            refusal = m_refusalNumber;
            failure = m_refusalText;
        } else if (m_checkCredentials
                   && (login.user != m_user || login.password != m_password)) {
            failure = QStringLiteral("Login failed for user '%1'.").arg(login.user);
        }
    }
    if (failure.isEmpty()) {
        db = std::make_unique<crv::sql::Connection>(QStringLiteral("tds%1").arg(number));
        if (!db->open(QStringLiteral("Server=sqlite:%1;Database=%2").arg(m_folder,
                                                                         login.database)))
            failure = QStringLiteral("Cannot open database \"%1\" requested by the login. The "
                                     "login failed.").arg(login.database);
    }
    login.accepted = failure.isEmpty();
    {
        QMutexLocker lock(&m_mutex);
        m_logins << login;
    }
    if (!failure.isEmpty()) {
        if (refusal == 0)
            refusal = failure.startsWith(QLatin1String("Login failed")) ? 18456 : 4060;
        error(w, refusal, failure, 14);
        done(w, kDone, kDoneError);
        sendMessage(fd, kReply, w.data);
        return finish();
    }
    envChange(w, 1, Writer::utf16(login.database), Writer::utf16(QStringLiteral("master")), true);
    envChange(w, 7, kCollation, QByteArray(), false);
    w.u8(kLoginAck);
    {
        Writer ack;
        ack.u8(1);
        ack.bytes(QByteArray::fromHex("74000004"));
        ack.bVarchar(QStringLiteral("Microsoft SQL Server"));
        ack.bytes(QByteArray::fromHex("0f0007d0"));
        w.u16(quint16(ack.data.size()));
        w.bytes(ack.data);
    }
    envChange(w, 4, Writer::utf16(QStringLiteral("4096")), Writer::utf16(QStringLiteral("4096")),
              true);
    done(w, kDone, 0);
    if (!sendMessage(fd, kReply, w.data))
        return finish();

    sqlite3 *handle = nullptr;
    {
        const QVariant h = db->db().driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
            handle = *static_cast<sqlite3 *const *>(h.constData());
    }
    QMap<int, QPair<QString, QString>> prepared; // handle -> declarations, statement
    int nextHandle = 1;
    quint64 descriptor = 0;

    // Runs a statement (placeholders already "?"), writing its results and DONE tokens.
    auto run = [&](Writer &out, const QString &sql, const QVariantList &binds, quint8 doneToken,
                   bool more) {
        const QStringList parts = splitStatements(sql);
        // The request is one scope: SCOPE_IDENTITY() names the last identity any of its
        // statements gave, though the engine runs each statement as a batch of its own.
        qint64 scopeIdentity = 0;
        for (int i = 0; i < parts.size(); ++i) {
            const bool last = i == parts.size() - 1;
            const quint16 moreBit = (!last || more) ? kDoneMore : 0;
            const QString part = parts.at(i);
            QStringList columns;
            QList<QVariantList> rows;
            static const QRegularExpression identity(
                QStringLiteral("SELECT\\s+SCOPE_IDENTITY\\(\\)(\\s+AS\\s+\\w+)?\\s*;?\\s*$"),
                QRegularExpression::CaseInsensitiveOption);
            QString text = part;
            // The embedded engine wants statements apart; SQL Server takes a line break.
            static const QRegularExpression identityLine(
                QStringLiteral("\\s*\\n\\s*(SELECT\\s+SCOPE_IDENTITY\\(\\))"),
                QRegularExpression::CaseInsensitiveOption);
            text.replace(identityLine, QStringLiteral(";\n\\1"));
            if (text.contains(QLatin1String("@@SPID"), Qt::CaseInsensitive))
                text = QStringLiteral("SELECT %1").arg(50 + number);
            static const QRegularExpression identityAlone(
                QStringLiteral(
                    "^\\s*SELECT\\s+SCOPE_IDENTITY\\(\\)(\\s+AS\\s+\\w+)?\\s*;?\\s*$"),
                QRegularExpression::CaseInsensitiveOption);
            static const QRegularExpression scopeIdentityCall(
                QStringLiteral("\\bSCOPE_IDENTITY\\(\\)"),
                QRegularExpression::CaseInsensitiveOption);
            QString hiddenTable;
            {
                QMutexLocker lock(&m_mutex);
                hiddenTable = m_identityHidden;
            }
            const bool hiddenInsert =
                !hiddenTable.isEmpty()
                && part.contains(QRegularExpression(
                    QStringLiteral("\\bINSERT\\s+INTO\\s+(\\[?dbo\\]?\\.)?\\[?%1\\b")
                        .arg(QRegularExpression::escape(hiddenTable)),
                    QRegularExpression::CaseInsensitiveOption));
            if (hiddenInsert || identityAlone.match(part).hasMatch())
                text.replace(scopeIdentityCall, scopeIdentity != 0
                                                    ? QString::number(scopeIdentity)
                                                    : QStringLiteral("NULL"));
            // A narrow literal holds what the database's code page holds.
            text = narrowLiterals(text);
            ServerError refused;
            {
                QMutexLocker lock(&m_mutex);
                refused = refusedConversion(m_types, text, binds);
            }
            if (handle)
                sqlite3_set_last_insert_rowid(handle, 0);
            if (!refused.isError() && !db->select(text, binds, columns, rows))
                refused = serverError(db->lastError());
            if (refused.isError()) {
                error(out, refused.number, refused.text, 16, quint8(refused.state));
                done(out, doneToken, kDoneError | moreBit);
                continue;
            }
            if (handle && !hiddenInsert && sqlite3_last_insert_rowid(handle) != 0)
                scopeIdentity = sqlite3_last_insert_rowid(handle);
            if (part.contains(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive))
                addSchema(part);
            if (!columns.isEmpty()) {
                QStringList types;
                {
                    QMutexLocker lock(&m_mutex);
                    types = resultTypes(handle, m_types, text, columns);
                }
                QStringList sent;
                const ServerError broken = writeResult(out, columns, rows,
                                                       identity.match(part).hasMatch() ? 0 : -1,
                                                       m_unknownLength, types, &sent);
                {
                    QMutexLocker lock(&m_mutex);
                    m_sentTypes = sent;
                }
                if (broken.isError()) {
                    error(out, broken.number, broken.text, 16, quint8(broken.state));
                    done(out, doneToken, kDoneError | moreBit);
                    continue;
                }
                done(out, doneToken, kDoneCount | moreBit, quint64(rows.size()));
            } else {
                const bool write = part.contains(QRegularExpression(
                    QStringLiteral("\\b(INSERT|UPDATE|DELETE)\\b"),
                    QRegularExpression::CaseInsensitiveOption));
                // Row counts always come, NOCOUNT or not: the client must step over them.
                done(out, doneToken, (write ? kDoneCount : 0) | moreBit,
                     write && handle ? quint64(sqlite3_changes(handle)) : 0);
            }
        }
    };

    for (;;) {
        if (!readMessage(fd, &type, &body))
            return finish();
        Writer out;
        Request req;
        Reader r(body);
        if (type == kAttention) {
            req.kind = Request::Kind::Attention;
            log(req);
            done(out, kDone, kDoneAttn);
        } else if (type == kBatch) {
            r.skipAllHeaders();
            req.text = r.utf16(int(body.size() - r.pos()) / 2);
            log(req);
            if (req.text.contains(QLatin1String("WAITFOR"), Qt::CaseInsensitive)) {
                // Answers only the attention that ends the wait.
                if (!readMessage(fd, &type, &body))
                    return finish();
                Request attention;
                attention.kind = Request::Kind::Attention;
                log(attention);
                if (m_ignoreCancel) {
                    // Silent: nothing more is answered until the client hangs up.
                    while (readMessage(fd, &type, &body)) {
                    }
                    {
                        QMutexLocker lock(&m_mutex);
                        m_hangUpAt = m_clock.elapsed();
                    }
                    return finish();
                }
                done(out, kDone, kDoneAttn);
            } else {
                run(out, req.text, {}, kDone, false);
            }
        } else if (type == kRpc) {
            r.skipAllHeaders();
            const quint16 nameLength = r.u16();
            req.kind = Request::Kind::Rpc;
            req.procedure = nameLength == 0xFFFF ? procedureName(r.u16()) : r.utf16(nameLength);
            r.u16(); // option flags
            QList<Param> params;
            bool ok = true;
            while (!r.atEnd() && ok) {
                Param p;
                p.name = r.bVarchar();
                r.u8(); // status flags
                ok = readParam(r, &p);
                params << p;
            }
            const QString proc = req.procedure.toLower();
            int handleValue = 0;
            if (proc == u"sp_executesql" && params.size() >= 1) {
                req.text = params.at(0).value.toString();
                req.declarations = params.value(1).value.toString();
                req.params = params.mid(2);
            } else if ((proc == u"sp_prepexec" || proc == u"sp_prepare") && params.size() >= 3) {
                req.declarations = params.at(1).value.toString();
                req.text = params.at(2).value.toString();
                req.params = params.mid(proc == u"sp_prepare" ? 4 : 3);
                handleValue = nextHandle++;
                prepared.insert(handleValue, {req.declarations, req.text});
            } else if (proc == u"sp_execute" && !params.isEmpty()) {
                const auto stmt = prepared.value(params.at(0).value.toInt());
                req.declarations = stmt.first;
                req.text = stmt.second;
                req.params = params.mid(1);
            } else if (proc == u"sp_unprepare" && !params.isEmpty()) {
                prepared.remove(params.at(0).value.toInt());
            } else {
                ok = false;
            }
            // The parameters' names are those of the declarations, in order.
            static const QRegularExpression declared(QStringLiteral("(@\\w+)\\s"));
            auto it = declared.globalMatch(req.declarations);
            for (int i = 0; i < req.params.size() && it.hasNext(); ++i) {
                const QString name = it.next().captured(1);
                if (req.params[i].name.isEmpty())
                    req.params[i].name = name;
            }
            log(req);
            if (!ok) {
                error(out, 2812, QStringLiteral("Could not find stored procedure '%1'.")
                                     .arg(req.procedure));
                done(out, kDoneProc, kDoneError);
            } else {
                if (!req.text.isEmpty() && proc != u"sp_prepare") {
                    QVariantList binds;
                    const QString sql = positional(req.text, req.params, &binds);
                    run(out, sql, binds, kDoneInProc, true);
                }
                out.u8(kReturnStatus);
                out.u32(0);
                if (handleValue) {
                    out.u8(kReturnValue);
                    out.u16(0);
                    out.bVarchar(QString());
                    out.u8(1);
                    out.u32(0);
                    out.u16(0);
                    out.u8(kIntN);
                    out.u8(4);
                    out.u8(4);
                    out.u32(quint32(handleValue));
                }
                done(out, kDoneProc, 0);
            }
        } else if (type == kTransaction) {
            r.skipAllHeaders();
            req.kind = Request::Kind::Transaction;
            req.transactionRequest = r.u16();
            log(req);
            QByteArray current(8, 0);
            std::memcpy(current.data(), &descriptor, 8);
            auto begin = [&] {
                ++descriptor;
                QByteArray next(8, 0);
                std::memcpy(next.data(), &descriptor, 8);
                db->beginTransaction();
                envChange(out, 8, next, QByteArray(), false);
            };
            if (req.transactionRequest == 5) {
                begin();
            } else if (req.transactionRequest == 7 || req.transactionRequest == 8) {
                r.bVarchar();
                const bool again = r.u8() & 0x01;
                const bool commit = req.transactionRequest == 7;
                const bool ok = commit ? db->commit() : db->rollback();
                if (!ok)
                    error(out, 3902, db->lastError());
                envChange(out, commit ? 9 : 10, QByteArray(), current, false);
                if (again)
                    begin();
            }
            done(out, kDone, 0);
        } else {
            return finish();
        }
        if (!sendMessage(fd, kReply, out.data, 4096, m_packetPause))
            return finish();
    }
}

std::unique_ptr<TdsServer> StartTdsServerOn(EmbeddedServer &embedded, const QString &database,
                                            const QString &schema, QString *error)
{
    if (!embedded.createEmptyDatabase(database)) {
        *error = embedded.lastError();
        return nullptr;
    }
    {
        crv::sql::Connection setup(QStringLiteral("TdsSchemaSetup"));
        if (!setup.open(embedded.connectionString(database)) || !setup.exec(schema)) {
            *error = setup.lastError();
            return nullptr;
        }
    }
    auto server = std::make_unique<TdsServer>(embedded.folder());
    server->addSchema(schema);
    if (!server->start()) {
        *error = QStringLiteral("the TDS test server did not start");
        return nullptr;
    }
    crv::sql::TlsSettings tls;
    tls.encryption = crv::sql::TlsSettings::Encryption::Off;
    crv::sql::Connection::setTlsSettings(tls);
    return server;
}
