#include "PictureFixtures.h"

#include <QBuffer>
#include <QPainter>

#include <openjpeg.h>

#include <cstring>
#include <memory>

namespace crv::test {

namespace {

/// Output of the OpenJPEG encoder, which seeks back to write box lengths.
struct MemorySink
{
    QByteArray bytes;
    qint64 pos = 0;
};

OPJ_SIZE_T sinkWrite(void *buffer, OPJ_SIZE_T count, void *user)
{
    auto *sink = static_cast<MemorySink *>(user);
    const qint64 end = sink->pos + qint64(count);
    if (end > sink->bytes.size())
        sink->bytes.resize(end);
    std::memcpy(sink->bytes.data() + sink->pos, buffer, count);
    sink->pos = end;
    return count;
}

OPJ_OFF_T sinkSkip(OPJ_OFF_T count, void *user)
{
    auto *sink = static_cast<MemorySink *>(user);
    sink->pos += count;
    if (sink->pos > sink->bytes.size())
        sink->bytes.resize(sink->pos);
    return count;
}

OPJ_BOOL sinkSeek(OPJ_OFF_T offset, void *user)
{
    auto *sink = static_cast<MemorySink *>(user);
    sink->pos = offset;
    if (sink->pos > sink->bytes.size())
        sink->bytes.resize(sink->pos);
    return OPJ_TRUE;
}

QByteArray encodeJpeg2000(const QImage &source, bool jp2)
{
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width(), h = rgb.height();
    opj_image_cmptparm_t parts[3];
    std::memset(parts, 0, sizeof(parts));
    for (auto &p : parts) {
        p.dx = p.dy = 1;
        p.w = OPJ_UINT32(w);
        p.h = OPJ_UINT32(h);
        p.prec = 8;
        p.sgnd = 0;
    }
    opj_image_t *image = opj_image_create(3, parts, OPJ_CLRSPC_SRGB);
    if (!image)
        return {};
    image->x0 = image->y0 = 0;
    image->x1 = OPJ_UINT32(w);
    image->y1 = OPJ_UINT32(h);
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            image->comps[0].data[y * w + x] = qRed(line[x]);
            image->comps[1].data[y * w + x] = qGreen(line[x]);
            image->comps[2].data[y * w + x] = qBlue(line[x]);
        }
    }
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    params.tcp_rates[0] = 0;            // lossless
    params.cp_disto_alloc = 1;
    params.numresolution = 3;
    opj_codec_t *codec = opj_create_compress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    MemorySink sink;
    opj_stream_t *stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    opj_stream_set_user_data(stream, &sink, nullptr);
    opj_stream_set_write_function(stream, sinkWrite);
    opj_stream_set_skip_function(stream, sinkSkip);
    opj_stream_set_seek_function(stream, sinkSeek);
    const bool ok = opj_setup_encoder(codec, &params, image)
                    && opj_start_compress(codec, image, stream)
                    && opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok ? sink.bytes : QByteArray();
}

void putBe32(QByteArray &bytes, qsizetype at, quint32 value)
{
    bytes[at] = char(value >> 24);
    bytes[at + 1] = char(value >> 16);
    bytes[at + 2] = char(value >> 8);
    bytes[at + 3] = char(value);
}

} // namespace

QImage QuartersImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    const int hw = width / 2, hh = height / 2;
    p.fillRect(0, 0, hw, hh, Qt::red);
    p.fillRect(hw, 0, width - hw, hh, Qt::green);
    p.fillRect(0, hh, hw, height - hh, Qt::blue);
    p.fillRect(hw, hh, width - hw, height - hh, Qt::white);
    return image;
}

QByteArray PictureFile(const QImage &image, const char *format)
{
    const QByteArray kind = QByteArray(format).toUpper();
    if (kind == "JP2" || kind == "J2K")
        return encodeJpeg2000(image, kind == "JP2");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, kind == "JPEG" || kind == "JPG" ? 95 : -1);
    return bytes;
}

QByteArray Jpeg2000Announcing(quint32 width, quint32 height, const char *format, bool oneTile)
{
    QByteArray bytes = PictureFile(QuartersImage(16, 16), format);
    // The SIZ segment after SOC: Xsiz at +8, Ysiz at +12 (tiles keep their small size).
    const qsizetype soc = bytes.indexOf(QByteArray("\xFF\x4F\xFF\x51", 4));
    if (soc < 0)
        return {};
    putBe32(bytes, soc + 8, width);
    putBe32(bytes, soc + 12, height);
    if (oneTile) {
        putBe32(bytes, soc + 24, width);
        putBe32(bytes, soc + 28, height);
    }
    // The JP2 image header box says the same: height, then width.
    const qsizetype ihdr = bytes.indexOf("ihdr");
    if (ihdr >= 0) {
        putBe32(bytes, ihdr + 4, height);
        putBe32(bytes, ihdr + 8, width);
    }
    return bytes;
}

} // namespace crv::test
