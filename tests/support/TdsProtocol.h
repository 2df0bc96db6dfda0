#pragma once

#include "TdsRules.h"
#include "TdsServer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstring>

/// The pieces of the TDS 7.4 protocol the test server speaks: packets, tokens, parameter
/// values and result sets.
namespace tds {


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

/// One whole message of the client (packets joined); false when the peer went away.
bool readMessage(int fd, quint8 *type, QByteArray *body);
/// Sends a message in packets of packetSize bytes, pausing pauseMs between two packets.
bool sendMessage(int fd, quint8 type, const QByteArray &body, int packetSize = 4096,
                 int pauseMs = 0);
/// A DONE, DONEPROC or DONEINPROC token.
void done(Writer &w, quint8 token, quint16 status, quint64 count = 0);
/// An ERROR token.
void error(Writer &w, int number, const QString &text, quint8 severity = 16, quint8 state = 1);
/// An ENVCHANGE token; text: the values are strings (counted in characters).
void envChange(Writer &w, quint8 type, const QByteArray &newValue, const QByteArray &oldValue,
               bool text);
/// Reads a TYPE_INFO and the value after it (RPC parameters, TDS 7.2+).
bool readParam(Reader &r, TdsServer::Param *p);
/// Replaces @P1 ... outside literals by "?" and orders the values to match.
QString positional(const QString &sql, const QList<TdsServer::Param> &params,
                   QVariantList *binds);
/// Statements of a batch that end with ";" at a line's end, each run on its own.
QStringList splitStatements(const QString &sql);
/// COLMETADATA and ROW tokens of a result set in SQL Server's types: a column of a declared
/// type (types, "" where none is known) in that type, (max) types always as long values;
/// others by their values. identityColumn (or -1) goes as numeric(38,0). A stored value its
/// column's type cannot carry ends the rows there with the server's error, returned.
ServerError writeResult(Writer &w, const QStringList &columns, const QList<QVariantList> &rows,
                        int identityColumn, bool unknownLength, const QStringList &types,
                        QStringList *sent = nullptr);
/// The name of a procedure sent by its number.
QString procedureName(int id);

} // namespace tds
