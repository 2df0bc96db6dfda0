#pragma once

#include <QByteArray>
#include <QImage>
#include <QScrollArea>
#include <QString>

class QLabel;

namespace crv::ui {

/// Bounds of one picture decode. A picture beyond them is refused before its pixels are
/// decoded, so a stored blob that announces a huge picture costs no memory.
struct PictureLimits
{
    /// Most pixels (width x height) a picture may have.
    static constexpr qint64 MaxPixels = 40'000'000;
    /// Most bytes the JPEG 2000 decoder may allocate for its sample planes and tile records.
    static constexpr qint64 MaxDecodeBytes = 256LL * 1024 * 1024;
    /// Most tiles a JPEG 2000 codestream may announce.
    static constexpr qint64 MaxTiles = 16384;
};

/// Decodes the bytes of a picture file: Qt's formats (JPEG, PNG, BMP, GIF, ICO, and TIFF,
/// WebP, TGA through the image-format plugins) and JPEG 2000 (.jp2 and .j2k through OpenJPEG).
/// Returns a null image when no decoder reads the bytes or the picture is beyond
/// PictureLimits; *format receives the decoder's name ("jpeg", "png", "jp2", "j2k" ...) and
/// *error a short reason when it is null. Never throws, never crashes on hostile bytes.
QImage decodePicture(const QByteArray &bytes, QByteArray *format = nullptr,
                     QString *error = nullptr);

/// True when the bytes start as a JPEG 2000 file (JP2 box) or codestream (SOC + SIZ).
bool isJpeg2000(const QByteArray &bytes);

/// Decodes a JPEG 2000 file or codestream through OpenJPEG, bounded by PictureLimits.
QImage decodeJpeg2000(const QByteArray &bytes, QString *error = nullptr);

/// A picture control that shows stored picture bytes unscaled from its top left corner.
/// It keeps the bytes exactly as given (never re-encoded): pictureBytes() returns them for
/// saving. Bytes that no decoder reads stay held and a short text shows in place of the
/// picture.
class ImageView : public QScrollArea
{
    Q_OBJECT

public:
    explicit ImageView(QWidget *parent = nullptr);

    /// Holds bytes and shows their picture; false (with the short text shown) when they
    /// cannot be decoded. Empty bytes clear the view.
    bool setPicture(const QByteArray &bytes);
    /// Empties the view: no picture, no bytes.
    void clear();

    /// The bytes as given to setPicture, empty when none.
    QByteArray pictureBytes() const { return m_bytes; }
    /// True when the view holds bytes (shown or not).
    bool hasPicture() const { return !m_bytes.isEmpty(); }
    /// True when the held bytes were decoded and are shown.
    bool isShown() const { return !m_image.isNull(); }
    /// The decoded picture, null when none is shown.
    QImage image() const { return m_image; }
    /// Why the held bytes are not shown; empty when shown or empty.
    QString errorText() const { return m_error; }
    /// The text shown in place of a picture that cannot be decoded.
    static QString unreadableText() { return QStringLiteral("Picture cannot be shown"); }

    /// The label that shows the picture or the short text.
    QLabel *pictureLabel() const { return m_label; }

private:
    QLabel *m_label = nullptr;
    QByteArray m_bytes;
    QImage m_image;
    QString m_error;
};

} // namespace crv::ui
