#include "TdsServer.h"

#include "platform/sql/Connection.h"

#include <QDate>
#include <QDateTime>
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

namespace {

// Packet types.
constexpr quint8 kBatch = 0x01, kRpc = 0x03, kReply = 0x04, kAttention = 0x06,
                 kTransaction = 0x0E, kLogin = 0x10, kPreLogin = 0x12;
// Token types.
constexpr quint8 kColMetadata = 0x81, kRow = 0xD1, kDone = 0xFD, kDoneProc = 0xFE,
                 kDoneInProc = 0xFF, kError = 0xAA, kEnvChange = 0xE3, kLoginAck = 0xAD,
                 kReturnStatus = 0x79, kReturnValue = 0xAC;
// Data types.
constexpr quint8 kIntN = 0x26, kFltN = 0x6D, kBitN = 0x68, kNumericN = 0x6C, kDecimalN = 0x6A,
                 kDateTimeN = 0x6F, kDateTime2N = 0x2A, kDateN = 0x28, kTimeN = 0x29,
                 kNVarChar = 0xE7, kNChar = 0xEF, kVarChar = 0xA7, kChar = 0xAF,
                 kVarBinary = 0xA5, kBinary = 0xAD, kMoneyN = 0x6E;
constexpr quint16 kDoneMore = 0x01, kDoneError = 0x02, kDoneCount = 0x10, kDoneAttn = 0x20;
constexpr quint16 kMaxLength = 0xFFFF;
// Latin1_General_CI_AS: the collation of every text column here.
const QByteArray kCollation = QByteArray::fromHex("0904d00034");

/// Builds the body of a reply.
class Writer
{
public:
    QByteArray data;
    void u8(quint8 v) { data.append(char(v)); }
    void u16(quint16 v) { raw(&v, 2); }
    void u32(quint32 v) { raw(&v, 4); }
    void u64(quint64 v) { raw(&v, 8); }
    void raw(const void *p, int n) { data.append(static_cast<const char *>(p), n); }
    void bytes(const QByteArray &b) { data.append(b); }
    static QByteArray utf16(const QString &s)
    {
        return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
    }
    void bVarchar(const QString &s) { u8(quint8(s.size())); bytes(utf16(s)); }
    void usVarchar(const QString &s) { u16(quint16(s.size())); bytes(utf16(s)); }
};

/// Reads a request body.
class Reader
{
public:
    explicit Reader(const QByteArray &d) : m_d(d) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos >= m_d.size(); }
    int pos() const { return m_pos; }
    void seek(int p) { m_pos = p; }
    QByteArray take(qint64 n)
    {
        if (n < 0 || m_pos + n > m_d.size()) {
            m_ok = false;
            m_pos = int(m_d.size());
            return QByteArray();
        }
        const QByteArray b = m_d.mid(m_pos, n);
        m_pos += int(n);
        return b;
    }
    template <typename T> T num()
    {
        T v{};
        const QByteArray b = take(sizeof(T));
        if (b.size() == sizeof(T))
            std::memcpy(&v, b.constData(), sizeof(T));
        return v;
    }
    quint8 u8() { return num<quint8>(); }
    quint16 u16() { return num<quint16>(); }
    quint32 u32() { return num<quint32>(); }
    quint64 u64() { return num<quint64>(); }
    QString utf16(int chars)
    {
        const QByteArray b = take(chars * 2);
        return QString(reinterpret_cast<const QChar *>(b.constData()), b.size() / 2);
    }
    QString bVarchar() { return utf16(u8()); }
    void skipAllHeaders()
    {
        const quint32 total = u32();
        if (total >= 4)
            take(total - 4);
    }

private:
    const QByteArray &m_d;
    int m_pos = 0;
    bool m_ok = true;
};

bool sendAll(int fd, const char *p, qsizetype n)
{
    while (n > 0) {
        const ssize_t w = ::send(fd, p, size_t(n), MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        p += w;
        n -= w;
    }
    return true;
}

bool recvAll(int fd, char *p, qsizetype n)
{
    while (n > 0) {
        const ssize_t r = ::recv(fd, p, size_t(n), 0);
        if (r <= 0)
            return false;
        p += r;
        n -= r;
    }
    return true;
}

/// One whole message of the client (packets joined); false when the peer went away.
bool readMessage(int fd, quint8 *type, QByteArray *body)
{
    body->clear();
    for (;;) {
        unsigned char h[8];
        if (!recvAll(fd, reinterpret_cast<char *>(h), 8))
            return false;
        const int length = (h[2] << 8) | h[3];
        if (length < 8)
            return false;
        QByteArray part(length - 8, Qt::Uninitialized);
        if (!recvAll(fd, part.data(), part.size()))
            return false;
        *type = h[0];
        body->append(part);
        if (h[1] & 0x01)
            return true;
    }
}

bool sendMessage(int fd, quint8 type, const QByteArray &body, int packetSize = 4096)
{
    const int room = packetSize - 8;
    int offset = 0;
    quint8 id = 1;
    do {
        const int n = std::min<int>(room, int(body.size()) - offset);
        const bool last = offset + n >= body.size();
        QByteArray packet;
        packet.append(char(type)).append(char(last ? 1 : 0));
        packet.append(char((n + 8) >> 8)).append(char((n + 8) & 0xFF));
        packet.append(char(0)).append(char(0x33)).append(char(id++)).append(char(0));
        packet.append(body.constData() + offset, n);
        if (!sendAll(fd, packet.constData(), packet.size()))
            return false;
        offset += n;
    } while (offset < body.size());
    return true;
}

void done(Writer &w, quint8 token, quint16 status, quint64 count = 0)
{
    w.u8(token);
    w.u16(status);
    w.u16(0xC1);
    w.u64(count);
}

void error(Writer &w, int number, const QString &text, quint8 severity = 16)
{
    Writer body;
    body.u32(quint32(number));
    body.u8(1);
    body.u8(severity);
    body.usVarchar(text);
    body.bVarchar(QStringLiteral("TDSTEST"));
    body.bVarchar(QString());
    body.u32(1);
    w.u8(kError);
    w.u16(quint16(body.data.size()));
    w.bytes(body.data);
}

void envChange(Writer &w, quint8 type, const QByteArray &newValue, const QByteArray &oldValue,
               bool text)
{
    Writer body;
    body.u8(type);
    body.u8(quint8(text ? newValue.size() / 2 : newValue.size()));
    body.bytes(newValue);
    body.u8(quint8(text ? oldValue.size() / 2 : oldValue.size()));
    body.bytes(oldValue);
    w.u8(kEnvChange);
    w.u16(quint16(body.data.size()));
    w.bytes(body.data);
}

QVariant decodeValue(quint8 type, int scale, const QByteArray &b)
{
    auto le = [&](int n) {
        qint64 v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | quint8(b.at(i));
        if (n < 8 && (quint8(b.at(n - 1)) & 0x80))
            v -= qint64(1) << (8 * n);
        return v;
    };
    switch (type) {
    case kIntN: case 0x30: case 0x34: case 0x38: case 0x7F:
        return QVariant(le(int(b.size())));
    case kBitN: case 0x32:
        return QVariant(b.at(0) != 0);
    case kFltN: case 0x3E: case 0x3B:
        if (b.size() == 4) {
            float f;
            std::memcpy(&f, b.constData(), 4);
            return QVariant(double(f));
        } else {
            double d;
            std::memcpy(&d, b.constData(), 8);
            return QVariant(d);
        }
    case kNVarChar: case kNChar: case 0x63:
        return QVariant(QString(reinterpret_cast<const QChar *>(b.constData()), b.size() / 2));
    case kVarChar: case kChar: case 0x23:
        return QVariant(QString::fromLatin1(b));
    case kDateTimeN: case 0x3D: {
        const qint32 days = qint32(le(4));
        const quint32 ticks = quint32(le(8) >> 32);
        return QVariant(QDateTime(QDate(1900, 1, 1).addDays(days), QTime(0, 0))
                            .addMSecs(qint64(ticks) * 10 / 3));
    }
    case kDateN: {
        const qint64 days = le(3);
        return QVariant(QDate(1, 1, 1).addDays(days));
    }
    case kDateTime2N: {
        const int tn = int(b.size()) - 3;
        qint64 t = 0;
        for (int i = tn - 1; i >= 0; --i)
            t = (t << 8) | quint8(b.at(i));
        qint64 days = 0;
        for (int i = 2; i >= 0; --i)
            days = (days << 8) | quint8(b.at(tn + i));
        for (int i = scale; i > 3; --i)
            t /= 10;
        for (int i = scale; i < 3; ++i)
            t *= 10;
        return QVariant(QDateTime(QDate(1, 1, 1).addDays(days), QTime(0, 0)).addMSecs(t));
    }
    case kNumericN: case kDecimalN: {
        qint64 v = 0;
        for (int i = std::min<int>(int(b.size()) - 1, 8); i >= 1; --i)
            v = (v << 8) | quint8(b.at(i));
        double d = double(v);
        for (int i = 0; i < scale; ++i)
            d /= 10;
        return QVariant(b.at(0) ? d : -d);
    }
    default:
        return QVariant(b);
    }
}

/// Reads a TYPE_INFO and the value after it (RPC parameters, TDS 7.2+).
bool readParam(Reader &r, TdsServer::Param *p)
{
    p->type = r.u8();
    int scale = 0;
    switch (p->type) {
    case 0x30: case 0x32: p->maxLength = 1; break;
    case 0x34: p->maxLength = 2; break;
    case 0x38: case 0x3B: p->maxLength = 4; break;
    case 0x3D: case 0x3E: case 0x7F: case 0x3C: p->maxLength = 8; break;
    case 0x1F: p->maxLength = 0; break;
    case kIntN: case kFltN: case kBitN: case kDateTimeN: case kMoneyN: case 0x24:
        p->maxLength = r.u8();
        break;
    case kNumericN: case kDecimalN:
        p->maxLength = r.u8();
        r.u8();
        scale = r.u8();
        break;
    case kDateN: p->maxLength = 3; break;
    case kDateTime2N: case kTimeN: case 0x2B:
        scale = r.u8();
        p->maxLength = 8;
        break;
    case kNVarChar: case kNChar: case kVarChar: case kChar: case kVarBinary: case kBinary:
        p->maxLength = r.u16();
        if (p->type != kVarBinary && p->type != kBinary)
            r.take(5);
        break;
    case 0x23: case 0x63: case 0x22:
        p->maxLength = int(r.u32());
        if (p->type != 0x22)
            r.take(5);
        break;
    default:
        return false;
    }
    const bool fixed = p->type == 0x30 || p->type == 0x32 || p->type == 0x34 || p->type == 0x38
                       || p->type == 0x3B || p->type == 0x3D || p->type == 0x3E
                       || p->type == 0x7F || p->type == 0x3C;
    if (p->type == 0x1F) {
        p->isNull = true;
    } else if (fixed) {
        p->bytes = r.take(p->maxLength);
    } else if (p->type == 0x23 || p->type == 0x63 || p->type == 0x22) {
        const quint32 n = r.u32();
        p->isNull = n == 0xFFFFFFFF;
        if (!p->isNull)
            p->bytes = r.take(n);
    } else if (p->maxLength == kMaxLength
               && (p->type == kNVarChar || p->type == kVarChar || p->type == kVarBinary)) {
        const quint64 total = r.u64();
        p->isNull = total == ~quint64(0);
        if (!p->isNull) {
            for (;;) {
                const quint32 n = r.u32();
                if (n == 0 || !r.ok())
                    break;
                p->bytes += r.take(n);
            }
        }
    } else if (p->type == kNVarChar || p->type == kNChar || p->type == kVarChar
               || p->type == kChar || p->type == kVarBinary || p->type == kBinary) {
        const quint16 n = r.u16();
        p->isNull = n == 0xFFFF;
        if (!p->isNull)
            p->bytes = r.take(n);
    } else {
        const quint8 n = r.u8();
        p->isNull = n == 0;
        p->bytes = r.take(n);
    }
    if (!p->isNull)
        p->value = decodeValue(p->type, scale, p->bytes);
    return r.ok();
}

/// Replaces @P1 ... outside literals by "?" and orders the values to match.
QString positional(const QString &sql, const QList<TdsServer::Param> &params,
                   QVariantList *binds)
{
    QString out;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const int end = int(sql.indexOf(close, i + 1));
            const int stop = end < 0 ? int(sql.size()) - 1 : end;
            out += sql.mid(i, stop - i + 1);
            i = stop;
            continue;
        }
        if (c == QLatin1Char('@') && i + 1 < sql.size() && sql.at(i + 1) != QLatin1Char('@')) {
            int j = i + 1;
            while (j < sql.size() && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'_'))
                ++j;
            const QString name = sql.mid(i, j - i);
            bool found = false;
            for (const TdsServer::Param &p : params) {
                if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
                    out += QLatin1Char('?');
                    *binds << (p.isNull ? QVariant() : p.value);
                    found = true;
                    break;
                }
            }
            if (found) {
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

/// Statements of a batch that end with ";" at a line's end, each run on its own.
QStringList splitStatements(const QString &sql)
{
    QStringList parts;
    int start = 0;
    bool quoted = false;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char(';'))
            continue;
        int j = i + 1;
        while (j < sql.size() && (sql.at(j) == u' ' || sql.at(j) == u'\t'))
            ++j;
        if (j < sql.size() && sql.at(j) != u'\r' && sql.at(j) != u'\n')
            continue;
        parts << sql.mid(start, i - start);
        start = i + 1;
    }
    parts << sql.mid(start);
    QStringList out;
    for (const QString &p : std::as_const(parts))
        if (!p.trimmed().isEmpty())
            out << p;
    return out;
}

enum class Kind { Int, BigInt, Float, Text, LongText, Binary, LongBinary, DateTime, Identity };

Kind kindOf(const QList<QVariantList> &rows, int column, bool identity)
{
    static const QRegularExpression dateTime(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d[ T]\\d\\d:\\d\\d:\\d\\d(\\.\\d{1,3})?$"));
    bool any = false, allInt = true, fitsInt = true, allFloat = true, allBlob = true,
         allDate = true, longText = false, longBlob = false;
    for (const QVariantList &row : rows) {
        const QVariant &v = row.at(column);
        if (v.isNull())
            continue;
        any = true;
        const int t = v.typeId();
        const bool integer = t == QMetaType::LongLong || t == QMetaType::Int;
        allInt = allInt && integer;
        fitsInt = fitsInt && (!integer || (v.toLongLong() >= INT_MIN && v.toLongLong() <= INT_MAX));
        allFloat = allFloat && (integer || t == QMetaType::Double);
        allBlob = allBlob && t == QMetaType::QByteArray;
        longBlob = longBlob || (t == QMetaType::QByteArray && v.toByteArray().size() > 8000);
        const QString s = t == QMetaType::QString ? v.toString() : QString();
        allDate = allDate && t == QMetaType::QString && dateTime.match(s).hasMatch();
        longText = longText || s.size() > 4000;
    }
    if (identity)
        return Kind::Identity;
    if (!any)
        return Kind::Text;
    if (allInt)
        return fitsInt ? Kind::Int : Kind::BigInt;
    if (allFloat)
        return Kind::Float;
    if (allBlob)
        return longBlob ? Kind::LongBinary : Kind::Binary;
    if (allDate)
        return Kind::DateTime;
    return longText ? Kind::LongText : Kind::Text;
}

void writePlp(Writer &w, const QByteArray &b, bool unknownLength)
{
    w.u64(unknownLength ? quint64(0xFFFFFFFFFFFFFFFEULL) : quint64(b.size()));
    // Chunks of varying size, as a server sends them across packets.
    int offset = 0;
    int chunk = 1000;
    while (offset < b.size()) {
        const int n = std::min<int>(chunk, int(b.size()) - offset);
        w.u32(quint32(n));
        w.raw(b.constData() + offset, n);
        offset += n;
        chunk = chunk == 1000 ? 7777 : 1000;
    }
    w.u32(0);
}

void writeResult(Writer &w, const QStringList &columns, const QList<QVariantList> &rows,
                 int identityColumn, bool unknownLength)
{
    QList<Kind> kinds;
    w.u8(kColMetadata);
    w.u16(quint16(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        const Kind k = kindOf(rows, c, c == identityColumn);
        kinds << k;
        w.u32(0);
        w.u16(0x0001 | 0x0008); // nullable, updatable unknown
        switch (k) {
        case Kind::Int: w.u8(kIntN); w.u8(4); break;
        case Kind::BigInt: w.u8(kIntN); w.u8(8); break;
        case Kind::Float: w.u8(kFltN); w.u8(8); break;
        case Kind::DateTime: w.u8(kDateTimeN); w.u8(8); break;
        case Kind::Identity: w.u8(kNumericN); w.u8(17); w.u8(38); w.u8(0); break;
        case Kind::Text: w.u8(kNVarChar); w.u16(8000); w.bytes(kCollation); break;
        case Kind::LongText: w.u8(kNVarChar); w.u16(kMaxLength); w.bytes(kCollation); break;
        case Kind::Binary: w.u8(kVarBinary); w.u16(8000); break;
        case Kind::LongBinary: w.u8(kVarBinary); w.u16(kMaxLength); break;
        }
        w.bVarchar(columns.at(c));
    }
    for (const QVariantList &row : rows) {
        w.u8(kRow);
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant &v = row.at(c);
            const bool null = v.isNull();
            switch (kinds.at(c)) {
            case Kind::Int:
                if (null) { w.u8(0); break; }
                w.u8(4); w.u32(quint32(qint32(v.toLongLong())));
                break;
            case Kind::BigInt:
                if (null) { w.u8(0); break; }
                w.u8(8); w.u64(quint64(v.toLongLong()));
                break;
            case Kind::Float: {
                if (null) { w.u8(0); break; }
                const double d = v.toDouble();
                w.u8(8); w.raw(&d, 8);
                break;
            }
            case Kind::Identity: {
                if (null) { w.u8(0); break; }
                const qint64 n = v.toLongLong();
                w.u8(17); w.u8(n >= 0 ? 1 : 0); w.u64(quint64(n >= 0 ? n : -n)); w.u64(0);
                break;
            }
            case Kind::DateTime: {
                if (null) { w.u8(0); break; }
                const QDateTime dt = QDateTime::fromString(
                    v.toString().left(23).replace(u'T', u' '),
                    v.toString().size() > 19 ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                             : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                const qint32 days = qint32(QDate(1900, 1, 1).daysTo(dt.date()));
                const quint32 ticks = quint32((dt.time().msecsSinceStartOfDay() * 3 + 5) / 10);
                w.u8(8); w.u32(quint32(days)); w.u32(ticks);
                break;
            }
            case Kind::Text:
            case Kind::LongText: {
                const QByteArray b = Writer::utf16(v.toString());
                if (kinds.at(c) == Kind::LongText) {
                    if (null) w.u64(~quint64(0)); else writePlp(w, b, unknownLength);
                } else if (null) {
                    w.u16(0xFFFF);
                } else {
                    w.u16(quint16(b.size())); w.bytes(b);
                }
                break;
            }
            case Kind::Binary:
            case Kind::LongBinary: {
                const QByteArray b = v.toByteArray();
                if (kinds.at(c) == Kind::LongBinary) {
                    if (null) w.u64(~quint64(0)); else writePlp(w, b, unknownLength);
                } else if (null) {
                    w.u16(0xFFFF);
                } else {
                    w.u16(quint16(b.size())); w.bytes(b);
                }
                break;
            }
            }
        }
    }
}

QString procedureName(int id)
{
    switch (id) {
    case 10: return QStringLiteral("sp_executesql");
    case 11: return QStringLiteral("sp_prepare");
    case 12: return QStringLiteral("sp_execute");
    case 13: return QStringLiteral("sp_prepexec");
    case 15: return QStringLiteral("sp_unprepare");
    default: return QStringLiteral("proc%1").arg(id);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------

TdsServer::TdsServer(const QString &folder)
    : m_folder(folder)
{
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

void TdsServer::setCredentials(const QString &user, const QString &password)
{
    QMutexLocker lock(&m_mutex);
    m_user = user;
    m_password = password;
    m_checkCredentials = !user.isEmpty();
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
}

void TdsServer::log(const Request &request)
{
    QMutexLocker lock(&m_mutex);
    m_requests << request;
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

void TdsServer::serve(int fd, int number)
{
    quint8 type = 0;
    QByteArray body;
    std::unique_ptr<crv::sql::Connection> db;
    auto finish = [&] {
        db.reset();
        QMutexLocker lock(&m_mutex);
        std::erase(m_sockets, fd);
        ::close(fd);
    };

    // Pre-login: the answer names our version and the encryption offered.
    if (!readMessage(fd, &type, &body) || type != kPreLogin)
        return finish();
    {
        const quint8 enc = m_encryption == Encryption::On ? 1 : 2;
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
        if (enc == 1) {
            // The client's TLS hello: a server that cannot complete the handshake hangs up.
            readMessage(fd, &type, &body);
            return finish();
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
    {
        QMutexLocker lock(&m_mutex);
        if (m_checkCredentials && (login.user != m_user || login.password != m_password))
            failure = QStringLiteral("Login failed for user '%1'.").arg(login.user);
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
        error(w, failure.startsWith(QLatin1String("Login failed")) ? 18456 : 4060, failure, 14);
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
            if (!db->select(text, binds, columns, rows)) {
                error(out, 50000, db->lastError());
                done(out, doneToken, kDoneError | moreBit);
                continue;
            }
            if (!columns.isEmpty()) {
                writeResult(out, columns, rows, identity.match(part).hasMatch() ? 0 : -1,
                            m_unknownLength);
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
        if (!sendMessage(fd, kReply, out.data))
            return finish();
    }
}
