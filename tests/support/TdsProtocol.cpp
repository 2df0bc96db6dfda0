#include "TdsProtocol.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <sys/socket.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <thread>

namespace tds {

namespace {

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

} // namespace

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

bool sendMessage(int fd, quint8 type, const QByteArray &body, int packetSize, int pauseMs)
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
        if (offset > 0 && pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        if (!sendAll(fd, packet.constData(), packet.size()))
            return false;
        offset += n;
    } while (offset < body.size());
    return true;
}

void done(Writer &w, quint8 token, quint16 status, quint64 count)
{
    w.u8(token);
    w.u16(status);
    w.u16(0xC1);
    w.u64(count);
}

void error(Writer &w, int number, const QString &text, quint8 severity, quint8 state)
{
    Writer body;
    body.u32(quint32(number));
    body.u8(state);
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

namespace {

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
        // A bigint stays one; the smaller kinds are ints, as the rules tell them apart.
        return b.size() == 8 ? QVariant(le(8)) : QVariant(int(le(int(b.size()))));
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

} // namespace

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

namespace {

enum class Kind {
    Int, BigInt, Float, Decimal, Text, LongText, Binary, LongBinary, DateTime, Date, Identity
};

/// The kind a declared type travels as; false when the type is not one of them.
bool declaredKind(const QString &type, Kind *kind, int *precision, int *scale)
{
    const int open = int(type.indexOf(QLatin1Char('(')));
    const QString base = open < 0 ? type : type.left(open);
    const QStringList args = open < 0 ? QStringList()
                                      : type.mid(open + 1).chopped(1).split(QLatin1Char(','));
    const bool max = args.value(0) == u"max";
    if (base == u"int" || base == u"smallint" || base == u"tinyint" || base == u"bit")
        *kind = Kind::Int;
    else if (base == u"bigint")
        *kind = Kind::BigInt;
    else if (base == u"float" || base == u"real")
        *kind = Kind::Float;
    else if (base == u"decimal" || base == u"numeric" || base == u"money"
             || base == u"smallmoney") {
        *kind = Kind::Decimal;
        *precision = base.endsWith(QLatin1String("money")) ? 19 : args.value(0, "18").toInt();
        *scale = base.endsWith(QLatin1String("money")) ? 4 : args.value(1, "0").toInt();
    } else if (base == u"datetime" || base == u"smalldatetime" || base == u"datetime2")
        *kind = Kind::DateTime;
    else if (base == u"date")
        *kind = Kind::Date;
    else if (base == u"varbinary" || base == u"binary" || base == u"image")
        *kind = max || base == u"image" ? Kind::LongBinary : Kind::Binary;
    else if (base.contains(QLatin1String("char")) || base == u"text" || base == u"ntext"
             || base == u"xml" || base == u"sysname" || base == u"uniqueidentifier"
             || base == u"time")
        *kind = max || base == u"text" || base == u"ntext" || base == u"xml" ? Kind::LongText
                                                                               : Kind::Text;
    else
        return false;
    return true;
}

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

/// A stored date and time text in any of the forms the engine keeps.
QDateTime dateTimeOf(const QString &text)
{
    const QString s = text.left(23).replace(u'T', u' ');
    for (const char *format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss.zz",
                               "yyyy-MM-dd HH:mm:ss.z", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
                               "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    return QDateTime();
}

int decimalBytes(int precision)
{
    return precision <= 9 ? 5 : precision <= 19 ? 9 : precision <= 28 ? 13 : 17;
}

} // namespace

/// A value of an integer column: the engine may hold a number put there with a fraction,
/// which SQL Server cuts off (toward zero) as it stores it.
static qint64 wholeOf(const QVariant &v)
{
    return v.typeId() == QMetaType::Double ? qint64(std::trunc(v.toDouble())) : v.toLongLong();
}

ServerError writeResult(Writer &w, const QStringList &columns, const QList<QVariantList> &rows,
                        int identityColumn, bool unknownLength, const QStringList &types,
                        QStringList *sent)
{
    if (sent)
        sent->clear();
    QList<Kind> kinds;
    QList<int> precisions, scales, lengths;
    w.u8(kColMetadata);
    w.u16(quint16(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        Kind k = Kind::Text;
        int precision = 18, scale = 0;
        const QString type = types.value(c);
        if (c == identityColumn || !declaredKind(type, &k, &precision, &scale))
            k = kindOf(rows, c, c == identityColumn);
        // A declared length travels with the column: nvarchar(n) as n characters.
        int length = 8000;
        if (const int open = int(type.indexOf(QLatin1Char('('))); open > 0) {
            const int n = type.mid(open + 1).chopped(1).toInt();
            if (n > 0)
                length = std::min(8000, type.startsWith(QLatin1Char('n')) ? n * 2 : n);
        }
        kinds << k;
        precisions << precision;
        scales << scale;
        lengths << length;
        w.u32(0);
        w.u16(0x0001 | 0x0008); // nullable, updatable unknown
        switch (k) {
        case Kind::Int: w.u8(kIntN); w.u8(4); break;
        case Kind::BigInt: w.u8(kIntN); w.u8(8); break;
        case Kind::Float: w.u8(kFltN); w.u8(8); break;
        case Kind::Decimal:
            w.u8(kDecimalN); w.u8(quint8(decimalBytes(precision)));
            w.u8(quint8(precision)); w.u8(quint8(scale));
            break;
        case Kind::DateTime: w.u8(kDateTimeN); w.u8(8); break;
        case Kind::Date: w.u8(kDateN); break;
        case Kind::Identity: w.u8(kNumericN); w.u8(17); w.u8(38); w.u8(0); break;
        case Kind::Text:
            w.u8(kNVarChar); w.u16(quint16(length)); w.bytes(kCollation);
            break;
        case Kind::LongText: w.u8(kNVarChar); w.u16(kMaxLength); w.bytes(kCollation); break;
        case Kind::Binary: w.u8(kVarBinary); w.u16(quint16(length)); break;
        case Kind::LongBinary: w.u8(kVarBinary); w.u16(kMaxLength); break;
        }
        w.bVarchar(columns.at(c));
        if (sent) {
            static const char *const names[] = {"int", "bigint", "float", "decimal",
                                                "nvarchar", "nvarchar(max)", "varbinary",
                                                "varbinary(max)", "datetime", "date",
                                                "numeric(38,0)"};
            QString name = QLatin1String(names[int(k)]);
            if (k == Kind::Decimal)
                name += QStringLiteral("(%1,%2)").arg(precision).arg(scale);
            else if (k == Kind::Text)
                name += QStringLiteral("(%1)").arg(length / 2);
            else if (k == Kind::Binary)
                name += QStringLiteral("(%1)").arg(length);
            *sent << name;
        }
    }
    for (const QVariantList &row : rows) {
        // A stored value the column's type cannot carry ends the result there, as a
        // conversion error does on the server after the rows before it went out.
        for (int c = 0; c < columns.size(); ++c) {
            const ServerError e = unconvertible(types.value(c), row.at(c));
            if (e.isError())
                return e;
        }
        w.u8(kRow);
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant &v = row.at(c);
            const bool null = v.isNull();
            switch (kinds.at(c)) {
            case Kind::Int:
                if (null) { w.u8(0); break; }
                w.u8(4); w.u32(quint32(qint32(wholeOf(v))));
                break;
            case Kind::BigInt:
                if (null) { w.u8(0); break; }
                w.u8(8); w.u64(quint64(wholeOf(v)));
                break;
            case Kind::Float: {
                if (null) { w.u8(0); break; }
                const double d = v.toDouble();
                w.u8(8); w.raw(&d, 8);
                break;
            }
            case Kind::Decimal: {
                if (null) { w.u8(0); break; }
                double scaled = v.toDouble();
                for (int i = 0; i < scales.at(c); ++i)
                    scaled *= 10;
                const qint64 n = qRound64(scaled);
                const int bytes = decimalBytes(precisions.at(c));
                w.u8(quint8(bytes)); w.u8(n >= 0 ? 1 : 0);
                const quint64 magnitude = quint64(n >= 0 ? n : -n);
                w.u64(magnitude);
                for (int i = 9; i < bytes; ++i)
                    w.u8(0);
                if (bytes == 5)
                    w.data.chop(4); // four bytes of magnitude only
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
                const QDateTime dt = dateTimeOf(v.toString());
                const qint32 days = qint32(QDate(1900, 1, 1).daysTo(dt.date()));
                const quint32 ticks = quint32((dt.time().msecsSinceStartOfDay() * 3 + 5) / 10);
                w.u8(8); w.u32(quint32(days)); w.u32(ticks);
                break;
            }
            case Kind::Date: {
                if (null) { w.u8(0); break; }
                const qint64 days = QDate(1, 1, 1).daysTo(dateTimeOf(v.toString()).date());
                w.u8(3); w.u8(quint8(days)); w.u8(quint8(days >> 8)); w.u8(quint8(days >> 16));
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
    return {};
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
} // namespace tds
