#pragma once

#include "platform/report/ReportTemplate.h"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace crv::report {

/// One laid-out item of a page; every position is millimetres from the page's top left.
struct PageItem
{
    enum Kind { Text, Line, Box, Image };
    Kind kind = Text;
    QRectF rect;
    QLineF line;
    QString text;
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    QColor color = Qt::black;
    QColor background;
    qreal penWidth = 0;
    QImage image;
    bool keepAspect = true;
};

/// One page of a laid-out report.
struct ReportPage
{
    QList<PageItem> items;
};

/// A laid-out report, independent of any output device.
struct ReportDocument
{
    QString title;
    QSizeF pageSize{210, 297}; ///< mm
    QList<ReportPage> pages;
    QString emailHtmlBody;
    QStringList errors; ///< faults met while laying out (unknown fields, failed functions)

    int pageCount() const { return int(pages.size()); }
    /// All texts of one page in reading order (top to bottom, left to right), one per line.
    QString pageText(int page) const;
};

/// Lays a template out over datasets. Datasets are matched to the template's dataset names by
/// name (case-insensitive), or by position when a given table has no name. Always one page or
/// more.
ReportDocument layoutReport(const ReportTemplate &report, const QList<DataTable> &datasets);

/// The font a text element prints with, at pointSize: the template's family first, then
/// families with wide coverage (Latin, Greek, Cyrillic, CJK, symbols), so that a character the
/// template's font lacks comes from one that has it instead of printing as an empty box.
QFont reportFont(const FontSpec &spec, qreal pointSize);
/// The families reportFont() tries after the template's own, in order.
QStringList fallbackFamilies();

/// Splits text into lines that fit width mm in the given font (memo wrapping); a word wider
/// than the width is broken where it reaches the edge. lineHeightsMm gets each line's height
/// as lineHeight() gives it.
QStringList wrapText(const QString &text, const FontSpec &font, qreal widthMm,
                     QList<qreal> *lineHeightsMm = nullptr);
/// Height in mm that one line of text takes in the given font (see drawnHeight()).
qreal lineHeight(const QString &line, const FontSpec &font);
/// Height in device pixels of text (lines split at '\n') drawn in font on device: each line
/// as tall as the tallest of the fonts its characters are drawn with, fallbacks included, and
/// never lower than the font's own line spacing.
qreal drawnHeight(const QString &text, const QFont &font, const QPaintDevice *device);
/// The part of text that a box of size mm shows without painting outside it: the lines that
/// fit its height (always the first), each cut with an ellipsis where it is wider than the
/// box, and an ellipsis on the last line shown when lines were left out.
QString fitText(const QString &text, const FontSpec &font, const QSizeF &sizeMm);
/// Width in mm of the widest line of text in the given font, as the layout measures it.
qreal textWidth(const QString &text, const FontSpec &font);

/// The device the layout measures text on: a fixed resolution, whatever the output.
const QPaintDevice *measureDevice();
/// Its resolution in dots per inch.
qreal measureDpi();

} // namespace crv::report
