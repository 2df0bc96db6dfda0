#pragma once

#include "platform/report/ReportTemplate.h"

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

/// Splits text into lines that fit width mm in the given font (memo wrapping).
QStringList wrapText(const QString &text, const FontSpec &font, qreal widthMm,
                     qreal *lineHeightMm = nullptr);

} // namespace crv::report
