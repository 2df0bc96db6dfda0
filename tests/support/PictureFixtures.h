#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

namespace crv::test {

/// A small picture with four coloured quarters (top left red, top right green, bottom left
/// blue, bottom right white), so that a decoder's result can be checked by pixel.
QImage QuartersImage(int width = 64, int height = 48);

/// The bytes of a picture file made now: format "JPEG", "PNG", "BMP", "GIF" ... through Qt's
/// writers, "JP2" (JPEG 2000 file) or "J2K" (codestream) through OpenJPEG, lossless.
QByteArray PictureFile(const QImage &image, const char *format);

/// A JPEG 2000 file or codestream whose header announces width x height pixels (the data
/// behind it is that of a small picture); its tiles keep their 16 x 16 pixels, or with
/// oneTile the whole picture is one tile.
QByteArray Jpeg2000Announcing(quint32 width, quint32 height, const char *format = "JP2",
                              bool oneTile = false);

} // namespace crv::test
