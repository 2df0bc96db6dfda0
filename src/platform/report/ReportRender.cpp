#include "platform/report/ReportRender.h"

#include "platform/os/SafeFile.h"
#include "platform/report/PdfTextLayer.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace crv::report {

namespace {

QPageLayout pageLayout(const ReportDocument &document)
{
    const QSizeF size = document.pageSize;
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(),
                                 QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QRectF fitted(const QRectF &box, const QSizeF &imageSize, bool keepAspect)
{
    if (!keepAspect || imageSize.isEmpty())
        return box;
    const QSizeF size = imageSize.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.left() + (box.width() - size.width()) / 2,
                  box.top() + (box.height() - size.height()) / 2, size.width(), size.height());
}

QString htmlColour(const QColor &c)
{
    return c.alpha() == 255 ? c.name() : c.name(QColor::HexArgb);
}

QString mm(qreal v)
{
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

// Draws the lines of a text item in box (device pixels; scale: device pixels per mm) as the
// layout measured them: laid out on the layout's own device and scaled to this one, so that
// every glyph stands where it stood when the lines were fitted, on a screen at any zoom as on
// paper, and a line that fitted its box is drawn whole. A device's own font metrics (hinted
// at its resolution) would make a line wider or narrower than it was measured.
void drawText(QPainter &painter, const PageItem &item, const QRectF &box, qreal scale)
{
    const qreal devicePerMeasured = scale / (measureDpi() / 25.4);
    if (devicePerMeasured <= 0)
        return;
    const QFont font = reportFont(item.font, item.font.size);
    const QFontMetricsF metrics(font, measureDevice());
    const qreal leading = qMax<qreal>(0, metrics.leading());
    const QSizeF room(box.width() / devicePerMeasured, box.height() / devicePerMeasured);
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    QList<qreal> tops;
    qreal height = 0;
    for (const QString &text : item.text.split(u'\n')) {
        auto layout = std::make_unique<QTextLayout>(text, font, measureDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout->setTextOption(option);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        qreal lineHeight = metrics.lineSpacing();
        if (line.isValid()) {
            line.setLineWidth(room.width());
            const qreal width = line.naturalTextWidth();
            qreal x = 0;
            if (item.align & Qt::AlignRight)
                x = room.width() - width;
            else if (item.align & Qt::AlignHCenter)
                x = (room.width() - width) / 2;
            line.setPosition(QPointF(x, 0));
            if (!text.isEmpty())
                lineHeight = qMax(lineHeight, line.height() + leading);
        }
        layout->endLayout();
        tops.append(height);
        height += lineHeight;
        layouts.push_back(std::move(layout));
    }
    qreal y = 0;
    if (item.align & Qt::AlignBottom)
        y = room.height() - height;
    else if (item.align & Qt::AlignVCenter)
        y = (room.height() - height) / 2;
    painter.save();
    // The clip keeps a device's rounding from painting over a neighbour; a box lower than its
    // text, as drawn with every font it takes, still shows that text whole.
    painter.setClipRect(QRectF(box.left(), box.top(), box.width(),
                               qMax(box.height(), height * devicePerMeasured)),
                        Qt::IntersectClip);
    painter.translate(box.topLeft());
    painter.scale(devicePerMeasured, devicePerMeasured);
    for (size_t i = 0; i < layouts.size(); ++i)
        layouts.at(i)->draw(&painter, QPointF(0, y + tops.at(qsizetype(i))));
    painter.restore();
}

} // namespace

void renderPage(QPainter &painter, const ReportDocument &document, int page,
                const QRectF &target)
{
    if (page < 0 || page >= document.pages.size() || document.pageSize.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Device pixels per millimetre of the target, and the factor that makes a point size come
    // out right on a device whose resolution differs from the target's scale (zoomed preview).
    const qreal scale = target.width() / document.pageSize.width();
    const auto map = [&](const QRectF &r) {
        return QRectF(target.left() + r.left() * scale, target.top() + r.top() * scale,
                      r.width() * scale, r.height() * scale);
    };
    const auto mapPoint = [&](const QPointF &p) {
        return QPointF(target.left() + p.x() * scale, target.top() + p.y() * scale);
    };

    for (const PageItem &item : document.pages.at(page).items) {
        switch (item.kind) {
        case PageItem::Text: {
            const QRectF box = map(item.rect);
            if (item.background.isValid())
                painter.fillRect(box, item.background);
            if (item.penWidth > 0) {
                painter.setPen(QPen(item.color, item.penWidth * scale));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(box);
            }
            painter.setPen(item.color);
            drawText(painter, item, box, scale);
            break;
        }
        case PageItem::Line:
            painter.setPen(QPen(item.color, qMax<qreal>(1, item.penWidth * scale)));
            painter.drawLine(mapPoint(item.line.p1()), mapPoint(item.line.p2()));
            break;
        case PageItem::Box:
            painter.setBrush(item.background.isValid() ? QBrush(item.background)
                                                       : QBrush(Qt::NoBrush));
            if (item.penWidth > 0)
                painter.setPen(QPen(item.color, item.penWidth * scale));
            else
                painter.setPen(Qt::NoPen);
            painter.drawRect(map(item.rect));
            painter.setBrush(Qt::NoBrush);
            break;
        case PageItem::Image:
            painter.drawImage(fitted(map(item.rect), item.image.size(), item.keepAspect),
                              item.image);
            break;
        }
    }
    painter.restore();
}

bool writePdf(const ReportDocument &document, QIODevice *device, QString *error)
{
    QBuffer drawn;
    drawn.open(QIODevice::WriteOnly);
    QPdfWriter writer(&drawn);
    writer.setResolution(600);
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("crvWYN"));
    if (!writer.setPageLayout(pageLayout(document))) {
        if (error)
            *error = QStringLiteral("The page size cannot be used for a PDF");
        return false;
    }
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("The PDF could not be started");
        return false;
    }
    const QRectF target(0, 0, writer.width(), writer.height());
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0)
            writer.newPage();
        renderPage(painter, document, page, target);
    }
    painter.end();
    return WriteMendedPdf(drawn.data(), DrawnTexts(document), device, error);
}

bool writePdf(const ReportDocument &document, const QString &fileName, QString *error)
{
    // Owner-only, as the working folders it goes to.
    crv::os::SafeFile file(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    if (!file.open() || !writePdf(document, &pdf, error) || !file.write(pdf.data())
        || !file.commit()) {
        if (error && file.failed())
            *error = file.errorString();
        return false;
    }
    return true;
}

QByteArray pdfData(const ReportDocument &document)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!writePdf(document, &buffer))
        return {};
    buffer.close();
    return data;
}

bool printDocument(const ReportDocument &document, QPrinter &printer, QString *error)
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(document));
    printer.setDocName(document.title);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("The printer %1 could not be started").arg(
                printer.printerName());
        return false;
    }
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF target(0, 0, paper.width(), paper.height());
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0 && !printer.newPage()) {
            if (error)
                *error = QStringLiteral("The printer %1 stopped").arg(printer.printerName());
            painter.end();
            return false;
        }
        renderPage(painter, document, page, target);
    }
    painter.end();
    return MendPrintedPdf(&printer, DrawnTexts(document), error);
}

bool printDocument(const ReportDocument &document, const QString &printerName, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    const QString name = printerName.trimmed();
    if (name.isEmpty()) {
        const QPrinterInfo fallback = QPrinterInfo::defaultPrinter();
        if (fallback.isNull()) {
            if (error)
                *error = QStringLiteral("No printer is installed");
            return false;
        }
        printer.setPrinterName(fallback.printerName());
    } else {
        if (!QPrinterInfo::availablePrinterNames().contains(name)) {
            if (error)
                *error = QStringLiteral("Printer not found: %1").arg(name);
            return false;
        }
        printer.setPrinterName(name);
    }
    return printDocument(document, printer, error);
}

QString toHtml(const ReportDocument &document)
{
    const QSizeF size = document.pageSize;
    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>")
            + document.title.toHtmlEscaped() + QStringLiteral("</title>\n<style>\n")
            + QStringLiteral("body { background: #e0e0e0; margin: 0; padding: 8px; }\n")
            + QStringLiteral(".page { position: relative; background: #fff; margin: 0 auto 8px; "
                             "overflow: hidden; width: %1; height: %2; }\n")
                  .arg(mm(size.width()), mm(size.height()))
            + QStringLiteral(".page div { position: absolute; white-space: pre; }\n")
            + QStringLiteral(".page svg { position: absolute; left: 0; top: 0; }\n")
            + QStringLiteral("</style>\n</head>\n<body>\n");
    for (int p = 0; p < document.pageCount(); ++p) {
        html += QStringLiteral("<div class=\"page\" id=\"page%1\">\n").arg(p + 1);
        // Lines and boxes go first so that filled boxes stay behind the texts.
        QString shapes;
        QString texts;
        for (const PageItem &item : document.pages.at(p).items) {
            switch (item.kind) {
            case PageItem::Text: {
                QStringList families;
                for (const QString &family : reportFont(item.font, item.font.size).families())
                    families.append(u'\'' + family.toHtmlEscaped() + u'\'');
                QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;"
                                               "overflow:hidden;"
                                               "font-family:%5;font-size:%6pt;color:%7;")
                                    .arg(mm(item.rect.left()), mm(item.rect.top()),
                                         mm(item.rect.width()), mm(item.rect.height()),
                                         families.join(u','))
                                    .arg(item.font.size)
                                    .arg(htmlColour(item.color));
                if (item.font.bold)
                    style += QStringLiteral("font-weight:bold;");
                if (item.font.italic)
                    style += QStringLiteral("font-style:italic;");
                if (item.font.underline)
                    style += QStringLiteral("text-decoration:underline;");
                if (item.align & Qt::AlignHCenter)
                    style += QStringLiteral("text-align:center;");
                else if (item.align & Qt::AlignRight)
                    style += QStringLiteral("text-align:right;");
                if (item.background.isValid())
                    style += QStringLiteral("background:%1;").arg(htmlColour(item.background));
                if (item.penWidth > 0)
                    style += QStringLiteral("box-sizing:border-box;border:%1 solid %2;")
                                 .arg(mm(item.penWidth), htmlColour(item.color));
                if (item.align & (Qt::AlignVCenter | Qt::AlignBottom)) {
                    style += QStringLiteral("display:flex;flex-direction:column;"
                                            "justify-content:%1;")
                                 .arg(item.align & Qt::AlignBottom ? QStringLiteral("flex-end")
                                                                   : QStringLiteral("center"));
                }
                texts += QStringLiteral("<div style=\"%1\">%2</div>\n")
                            .arg(style, item.text.toHtmlEscaped());
                break;
            }
            case PageItem::Line:
                shapes += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" "
                                         "stroke=\"%5\" stroke-width=\"%6\"/>\n")
                              .arg(item.line.x1()).arg(item.line.y1())
                              .arg(item.line.x2()).arg(item.line.y2())
                              .arg(htmlColour(item.color)).arg(item.penWidth);
                break;
            case PageItem::Box:
                shapes += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                                         "fill=\"%5\" stroke=\"%6\" stroke-width=\"%7\"/>\n")
                              .arg(item.rect.left()).arg(item.rect.top())
                              .arg(item.rect.width()).arg(item.rect.height())
                              .arg(item.background.isValid() ? htmlColour(item.background)
                                                             : QStringLiteral("none"))
                              .arg(item.penWidth > 0 ? htmlColour(item.color)
                                                     : QStringLiteral("none"))
                              .arg(item.penWidth);
                break;
            case PageItem::Image: {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                item.image.save(&buffer, "PNG");
                const QRectF box = fitted(item.rect, item.image.size(), item.keepAspect);
                texts += QStringLiteral("<div style=\"left:%1;top:%2;width:%3;height:%4;\">"
                                       "<img alt=\"\" style=\"width:100%;height:100%;\" "
                                       "src=\"data:image/png;base64,%5\"></div>\n")
                            .arg(mm(box.left()), mm(box.top()), mm(box.width()),
                                 mm(box.height()), QString::fromLatin1(png.toBase64()));
                break;
            }
            }
        }
        if (!shapes.isEmpty()) {
            html += QStringLiteral("<svg width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\">\n")
                        .arg(mm(size.width()), mm(size.height()))
                        .arg(size.width()).arg(size.height())
                    + shapes + QStringLiteral("</svg>\n");
        }
        html += texts + QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    return html;
}

bool writeHtml(const ReportDocument &document, const QString &fileName, QString *error)
{
    return crv::os::WriteFileChecked(fileName, toHtml(document).toUtf8(), error,
                                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace crv::report
