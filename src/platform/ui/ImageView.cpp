#include "platform/ui/ImageView.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace crv::ui {

namespace {

const char Jp2Signature[] = "\x00\x00\x00\x0C\x6A\x50\x20\x20\x0D\x0A\x87\x0A";
const char J2kSignature[] = "\xFF\x4F\xFF\x51";

quint32 be32(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

quint16 be16(const uchar *p)
{
    return quint16((p[0] << 8) | p[1]);
}

bool isJp2File(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArray::fromRawData(Jp2Signature, 12));
}

/// Offset of the codestream (SOC) inside a JP2 file: the contents of its first "jp2c" box;
/// -1 when the boxes do not lead to one.
qint64 jp2CodestreamOffset(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();
    qint64 pos = 0;
    while (pos + 8 <= size) {
        quint64 length = be32(data + pos);
        const bool isCodestream = std::memcmp(data + pos + 4, "jp2c", 4) == 0;
        qint64 header = 8;
        if (length == 1) {
            if (pos + 16 > size)
                return -1;
            length = (quint64(be32(data + pos + 8)) << 32) | be32(data + pos + 12);
            header = 16;
        } else if (length == 0) {
            length = quint64(size - pos);
        }
        if (isCodestream)
            return pos + header;
        if (length < quint64(header) || length > quint64(size - pos))
            return -1;
        pos += qint64(length);
    }
    return -1;
}

/// The facts of a SIZ marker segment that bound a decode.
struct SizeFacts
{
    quint64 width = 0;
    quint64 height = 0;
    quint64 tiles = 0;
    quint64 sampleBytes = 0;    ///< 32-bit sample planes of every component
    int components = 0;
    int maxPrecision = 0;
};

quint64 ceilDiv(quint64 a, quint64 b)
{
    return (a + b - 1) / b;
}

/// Reads the SIZ segment that follows SOC at offset; false when it is not there or broken.
bool readSiz(const QByteArray &bytes, qint64 offset, SizeFacts &facts, QString &error)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    if (offset < 0 || offset + 42 > bytes.size()
        || std::memcmp(data + offset, J2kSignature, 4) != 0) {
        error = QStringLiteral("the JPEG 2000 header is missing");
        return false;
    }
    const uchar *siz = data + offset + 4;   // at Lsiz
    const quint64 xsiz = be32(siz + 4), ysiz = be32(siz + 8);
    const quint64 xosiz = be32(siz + 12), yosiz = be32(siz + 16);
    const quint64 xtsiz = be32(siz + 20), ytsiz = be32(siz + 24);
    const quint64 xtosiz = be32(siz + 28), ytosiz = be32(siz + 32);
    const int csiz = be16(siz + 36);
    if (xsiz <= xosiz || ysiz <= yosiz || xtsiz == 0 || ytsiz == 0 || xtosiz > xosiz
        || ytosiz > yosiz) {
        error = QStringLiteral("the JPEG 2000 header is broken");
        return false;
    }
    facts.width = xsiz - xosiz;
    facts.height = ysiz - yosiz;
    facts.tiles = ceilDiv(xsiz - xtosiz, xtsiz) * ceilDiv(ysiz - ytosiz, ytsiz);
    facts.components = csiz;
    if (csiz < 1 || csiz > 4) {
        error = QStringLiteral("the picture has %1 colour components").arg(csiz);
        return false;
    }
    if (offset + 4 + 38 + 3 * qint64(csiz) > bytes.size()) {
        error = QStringLiteral("the JPEG 2000 header is broken");
        return false;
    }
    for (int i = 0; i < csiz; ++i) {
        const uchar *c = siz + 38 + 3 * i;
        const int precision = (c[0] & 0x7F) + 1;
        const int dx = c[1], dy = c[2];
        if (dx == 0 || dy == 0) {
            error = QStringLiteral("the JPEG 2000 header is broken");
            return false;
        }
        facts.maxPrecision = std::max(facts.maxPrecision, precision);
        facts.sampleBytes += ceilDiv(facts.width, quint64(dx)) * ceilDiv(facts.height,
                                                                           quint64(dy)) * 4;
    }
    return true;
}

/// Refuses a picture beyond PictureLimits (the decoder's planes, the tile records of
/// OpenJPEG and the picture made from them).
bool withinLimits(const SizeFacts &facts, QString &error)
{
    if (facts.width > 0xFFFFFF || facts.height > 0xFFFFFF
        || facts.width * facts.height > quint64(PictureLimits::MaxPixels)) {
        error = QStringLiteral("the picture is too large (%1 x %2 pixels)")
                    .arg(facts.width).arg(facts.height);
        return false;
    }
    if (facts.tiles > quint64(PictureLimits::MaxTiles)) {
        error = QStringLiteral("the picture has too many tiles (%1)").arg(facts.tiles);
        return false;
    }
    if (facts.maxPrecision > 16) {
        error = QStringLiteral("the picture has %1-bit samples").arg(facts.maxPrecision);
        return false;
    }
    if (facts.sampleBytes + facts.width * facts.height * 4
        > quint64(PictureLimits::MaxDecodeBytes)) {
        error = QStringLiteral("the picture needs too much memory to decode");
        return false;
    }
    return true;
}

/// Read position in the bytes handed to OpenJPEG (2.5 has no memory stream of its own).
struct MemorySource
{
    const uchar *data = nullptr;
    OPJ_SIZE_T size = 0;
    OPJ_SIZE_T pos = 0;
};

OPJ_SIZE_T memoryRead(void *buffer, OPJ_SIZE_T count, void *user)
{
    auto *src = static_cast<MemorySource *>(user);
    const OPJ_SIZE_T left = src->size - src->pos;
    if (left == 0)
        return OPJ_SIZE_T(-1);
    const OPJ_SIZE_T n = std::min(count, left);
    std::memcpy(buffer, src->data + src->pos, n);
    src->pos += n;
    return n;
}

OPJ_OFF_T memorySkip(OPJ_OFF_T count, void *user)
{
    auto *src = static_cast<MemorySource *>(user);
    if (count < 0) {
        if (OPJ_SIZE_T(-count) > src->pos)
            return -1;
        src->pos -= OPJ_SIZE_T(-count);
        return count;
    }
    const OPJ_SIZE_T n = std::min(OPJ_SIZE_T(count), src->size - src->pos);
    src->pos += n;
    return OPJ_OFF_T(n);
}

OPJ_BOOL memorySeek(OPJ_OFF_T offset, void *user)
{
    auto *src = static_cast<MemorySource *>(user);
    if (offset < 0 || OPJ_SIZE_T(offset) > src->size)
        return OPJ_FALSE;
    src->pos = OPJ_SIZE_T(offset);
    return OPJ_TRUE;
}

void keepError(const char *message, void *user)
{
    auto *text = static_cast<QString *>(user);
    if (text->isEmpty())
        *text = QString::fromUtf8(message).trimmed();
}

void ignoreMessage(const char *, void *) {}

struct CodecDeleter
{
    void operator()(opj_codec_t *c) const { opj_destroy_codec(c); }
};
struct StreamDeleter
{
    void operator()(opj_stream_t *s) const { opj_stream_destroy(s); }
};
struct ImageDeleter
{
    void operator()(opj_image_t *i) const { opj_image_destroy(i); }
};

/// One component's sample at a point of the picture, scaled to 0..255.
int sample8(const opj_image_comp_t &c, const opj_image_t &image, quint32 x, quint32 y)
{
    if (!c.data || c.w == 0 || c.h == 0)
        return 0;
    const quint32 dx = std::max<quint32>(c.dx, 1), dy = std::max<quint32>(c.dy, 1);
    qint64 cx = qint64((image.x0 + x) / dx) - qint64(c.x0);
    qint64 cy = qint64((image.y0 + y) / dy) - qint64(c.y0);
    cx = std::clamp<qint64>(cx, 0, c.w - 1);
    cy = std::clamp<qint64>(cy, 0, c.h - 1);
    qint64 v = c.data[cy * qint64(c.w) + cx];
    const int prec = std::clamp<int>(int(c.prec), 1, 16);
    if (c.sgnd)
        v += qint64(1) << (prec - 1);
    const qint64 top = (qint64(1) << prec) - 1;
    v = std::clamp<qint64>(v, 0, top);
    return prec >= 8 ? int(v >> (prec - 8)) : int(v * 255 / top);
}

int clamp8(double v)
{
    return std::clamp(int(v + 0.5), 0, 255);
}

QImage toQImage(const opj_image_t &image)
{
    const quint32 width = image.x1 - image.x0;
    const quint32 height = image.y1 - image.y0;
    const int n = int(image.numcomps);
    const bool cmyk = image.color_space == OPJ_CLRSPC_CMYK && n == 4;
    const bool ycc = (image.color_space == OPJ_CLRSPC_SYCC || image.color_space
                      == OPJ_CLRSPC_EYCC) && n >= 3;
    const bool alpha = !cmyk && (n == 2 || n == 4);
    QImage out(int(width), int(height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull())
        return out;
    for (quint32 y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(int(y)));
        for (quint32 x = 0; x < width; ++x) {
            int s[4] = {0, 0, 0, 255};
            for (int i = 0; i < n; ++i)
                s[i] = sample8(image.comps[i], image, x, y);
            int r, g, b, a = 255;
            if (n <= 2) {
                r = g = b = s[0];
                if (n == 2)
                    a = s[1];
            } else if (cmyk) {
                r = (255 - s[0]) * (255 - s[3]) / 255;
                g = (255 - s[1]) * (255 - s[3]) / 255;
                b = (255 - s[2]) * (255 - s[3]) / 255;
            } else if (ycc) {
                const double yy = s[0], cb = s[1] - 128.0, cr = s[2] - 128.0;
                r = clamp8(yy + 1.402 * cr);
                g = clamp8(yy - 0.344136 * cb - 0.714136 * cr);
                b = clamp8(yy + 1.772 * cb);
                if (n == 4)
                    a = s[3];
            } else {
                r = s[0];
                g = s[1];
                b = s[2];
                if (n == 4)
                    a = s[3];
            }
            line[x] = qRgba(r, g, b, a);
        }
    }
    return out;
}

/// A JPEG whose last scan has no end marker after it: libjpeg would pad the missing part
/// with grey and call the picture good.
bool jpegIncomplete(const QByteArray &bytes)
{
    const qsizetype sos = bytes.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
    return sos < 0 || bytes.indexOf(QByteArrayView("\xFF\xD9", 2), sos + 2) < 0;
}

} // namespace

bool isJpeg2000(const QByteArray &bytes)
{
    return isJp2File(bytes) || bytes.startsWith(QByteArray::fromRawData(J2kSignature, 4));
}

QImage decodeJpeg2000(const QByteArray &bytes, QString *error)
{
    QString why;
    QImage result;
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return QImage();
    };
    const bool jp2 = isJp2File(bytes);
    if (!jp2 && !bytes.startsWith(QByteArray::fromRawData(J2kSignature, 4)))
        return fail(QStringLiteral("not a JPEG 2000 picture"));

    // The header is read by hand first, so that a picture announcing a huge size or tile
    // count never reaches OpenJPEG, which allocates its tile records while reading it.
    SizeFacts facts;
    if (!readSiz(bytes, jp2 ? jp2CodestreamOffset(bytes) : 0, facts, why)
        || !withinLimits(facts, why))
        return fail(why);

    std::unique_ptr<opj_codec_t, CodecDeleter> codec(
        opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    if (!codec)
        return fail(QStringLiteral("the JPEG 2000 decoder cannot start"));
    QString codecError;
    opj_set_error_handler(codec.get(), keepError, &codecError);
    opj_set_warning_handler(codec.get(), ignoreMessage, nullptr);
    opj_set_info_handler(codec.get(), ignoreMessage, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters))
        return fail(QStringLiteral("the JPEG 2000 decoder cannot start"));

    MemorySource source;
    source.data = reinterpret_cast<const uchar *>(bytes.constData());
    source.size = OPJ_SIZE_T(bytes.size());
    std::unique_ptr<opj_stream_t, StreamDeleter> stream(
        opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
    if (!stream)
        return fail(QStringLiteral("the JPEG 2000 decoder cannot start"));
    opj_stream_set_user_data(stream.get(), &source, nullptr);
    opj_stream_set_user_data_length(stream.get(), source.size);
    opj_stream_set_read_function(stream.get(), memoryRead);
    opj_stream_set_skip_function(stream.get(), memorySkip);
    opj_stream_set_seek_function(stream.get(), memorySeek);

    opj_image_t *raw = nullptr;
    const bool header = opj_read_header(stream.get(), codec.get(), &raw);
    std::unique_ptr<opj_image_t, ImageDeleter> image(raw);
    if (!header || !image)
        return fail(codecError.isEmpty() ? QStringLiteral("the JPEG 2000 header is broken")
                                         : codecError);
    // The decoder's own view of the header is checked again before any pixel is decoded.
    SizeFacts decoded;
    decoded.width = image->x1 > image->x0 ? image->x1 - image->x0 : 0;
    decoded.height = image->y1 > image->y0 ? image->y1 - image->y0 : 0;
    decoded.components = int(image->numcomps);
    decoded.tiles = facts.tiles;
    if (decoded.width == 0 || decoded.height == 0 || decoded.components < 1
        || decoded.components > 4)
        return fail(QStringLiteral("the JPEG 2000 header is broken"));
    for (int i = 0; i < decoded.components; ++i) {
        const opj_image_comp_t &c = image->comps[i];
        if (c.dx == 0 || c.dy == 0)
            return fail(QStringLiteral("the JPEG 2000 header is broken"));
        decoded.maxPrecision = std::max(decoded.maxPrecision, int(c.prec));
        decoded.sampleBytes += ceilDiv(decoded.width, c.dx) * ceilDiv(decoded.height, c.dy) * 4;
    }
    if (!withinLimits(decoded, why))
        return fail(why);

    if (!opj_decode(codec.get(), stream.get(), image.get())
        || !opj_end_decompress(codec.get(), stream.get()))
        return fail(codecError.isEmpty() ? QStringLiteral("the JPEG 2000 data is broken")
                                         : codecError);
    for (OPJ_UINT32 i = 0; i < image->numcomps; ++i) {
        if (!image->comps[i].data)
            return fail(QStringLiteral("the JPEG 2000 data is broken"));
    }
    result = toQImage(*image);
    if (result.isNull())
        return fail(QStringLiteral("the picture needs too much memory to decode"));
    if (error)
        error->clear();
    return result;
}

QImage decodePicture(const QByteArray &bytes, QByteArray *format, QString *error)
{
    if (format)
        format->clear();
    if (error)
        error->clear();
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("no picture");
        return {};
    }
    if (isJpeg2000(bytes)) {
        QImage image = decodeJpeg2000(bytes, error);
        if (format && !image.isNull())
            *format = isJp2File(bytes) ? QByteArrayLiteral("jp2") : QByteArrayLiteral("j2k");
        return image;
    }

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QByteArray kind = reader.format();
    if (kind.isEmpty() || !reader.canRead()) {
        if (error)
            *error = QStringLiteral("not a picture format this program reads");
        return {};
    }
    // Qt's own allocation limit stays in force; the pixel count is checked before reading.
    const QSize size = reader.size();
    if (size.isValid()
        && qint64(size.width()) * qint64(size.height()) > PictureLimits::MaxPixels) {
        if (error)
            *error = QStringLiteral("the picture is too large (%1 x %2 pixels)")
                         .arg(size.width()).arg(size.height());
        return {};
    }
    if (kind == "jpeg" && jpegIncomplete(bytes)) {
        if (error)
            *error = QStringLiteral("the JPEG picture is incomplete");
        return {};
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        if (error)
            *error = reader.errorString();
        return {};
    }
    if (format)
        *format = kind;
    return image;
}

// ---- ImageView -------------------------------------------------------------------------------

ImageView::ImageView(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("ImageView"));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Base);
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("lblPicture"));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setMargin(0);
    setWidget(m_label);
    clear();
}

bool ImageView::setPicture(const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        clear();
        return true;
    }
    m_bytes = bytes;
    m_error.clear();
    m_image = decodePicture(bytes, nullptr, &m_error);
    if (m_image.isNull()) {
        m_label->setPixmap({});
        m_label->setMargin(8);
        m_label->setText(unreadableText());
    } else {
        m_error.clear();
        m_label->setText({});
        m_label->setMargin(0);
        m_label->setPixmap(QPixmap::fromImage(m_image));
    }
    m_label->adjustSize();
    return !m_image.isNull();
}

void ImageView::clear()
{
    m_bytes.clear();
    m_image = QImage();
    m_error.clear();
    m_label->setPixmap({});
    m_label->setText({});
    m_label->adjustSize();
}

} // namespace crv::ui
