// How the report engine paints a text into its box: cut with an ellipsis, or wrapped with its
// band grown where the template says so; characters the template's font lacks from a font
// that has them, each line as tall as the fonts it is drawn with; a title above the page
// header where the template puts it there.

#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRender.h"
#include "platform/report/ReportTemplate.h"
#include "support/PrintedPdf.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <QtTest>

using namespace crv::report;

namespace {

const QChar kEllipsis(0x2026);

// A template laid out over rows of one column, Value.
ReportDocument layOutValues(const QString &xml, const QStringList &values)
{
    QString error;
    const std::optional<ReportTemplate> t = ReportTemplate::parse(xml.toUtf8(), &error);
    if (!t)
        qFatal("%s", qPrintable(error));
    DataTable table;
    table.name = QStringLiteral("SQL01");
    table.columns = {QStringLiteral("Value")};
    for (const QString &value : values)
        table.rows.append({value});
    return layoutReport(*t, {table});
}

// A detail band with one text element of 30 x 5 mm at x 0 (its attributes given), a neighbour
// at x 32 and a text at y 6 below it, over one row whose Value is value.
ReportDocument layOut(const QString &attributes, const QString &value)
{
    const QString xml = QStringLiteral(
        "<CorvaneReport version=\"1\"><dataset name=\"SQL01\"/>"
        "<band type=\"detail\" height=\"11\">%1"
        "<text x=\"32\" y=\"0\" width=\"20\" height=\"5\">Next</text>"
        "<text x=\"0\" y=\"6\" width=\"30\" height=\"5\">Below</text>"
        "</band></CorvaneReport>").arg(attributes);
    return layOutValues(xml, {value});
}

QList<PageItem> textItems(const ReportDocument &document)
{
    QList<PageItem> items;
    for (const PageItem &item : document.pages.value(0).items) {
        if (item.kind == PageItem::Text)
            items.append(item);
    }
    return items;
}

QString unbroken(int length)
{
    QString text;
    for (int i = 0; text.size() < length; ++i)
        text += QChar(u'A' + i % 26);
    return text;
}

} // namespace

class TstReportTextBox : public QObject
{
    Q_OBJECT

private slots:
    void textStaysInItsBox_data();
    void textStaysInItsBox();
    void pdfShowsTheFittedText();
    void missingGlyphsComeFromAFontThatHasThem_data();
    void missingGlyphsComeFromAFontThatHasThem();
    void mixedScriptLinesAreWhole_data();
    void mixedScriptLinesAreWhole();
    void titleAbovePageHeader_data();
    void titleAbovePageHeader();
    void optionsOnlyWhereTheyApply_data();
    void optionsOnlyWhereTheyApply();
    void previewShowsWrappedLinesWhole_data();
    void previewShowsWrappedLinesWhole();
};

void TstReportTextBox::textStaysInItsBox_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("lines");       // lines the element prints; 0: more than one
    QTest::addColumn<bool>("cut");        // ends in an ellipsis
    QTest::addColumn<qreal>("belowMoves"); // mm the text under it moves down

    const QString field = "<field x=\"0\" y=\"0\" width=\"30\" height=\"5\" field=\"Value\"%1/>";
    const QString expression = "<expression x=\"0\" y=\"0\" width=\"30\" height=\"5\" "
                               "expr=\"[Value] &amp; ''\"%1/>";
    const QString memo = "<memo x=\"0\" y=\"0\" width=\"30\" height=\"5\" field=\"Value\"/>";
    const QString wrap = " wrap=\"true\"";
    QTest::newRow("short value as it is") << field.arg("") << "T-120" << 1 << false << 0.0;
    QTest::newRow("long words cut") << field.arg("") << "Stock take totals per warehouse"
                                    << 1 << true << 0.0;
    QTest::newRow("unbroken value cut") << field.arg("") << unbroken(200) << 1 << true << 0.0;
    QTest::newRow("second line cut") << expression.arg("") << "Line one\r\nLine two" << 1
                                     << true << 0.0;
    QTest::newRow("wrapped field grows") << field.arg(wrap) << "Stock take totals per warehouse"
                                         << 0 << false << -1.0;
    QTest::newRow("wrapped unbroken value") << expression.arg(wrap) << unbroken(60) << 0 << false
                                            << -1.0;
    QTest::newRow("memo breaks an unbroken title") << memo << unbroken(200) << 0 << false
                                                   << -1.0;
}

void TstReportTextBox::textStaysInItsBox()
{
    QFETCH(QString, element);
    QFETCH(QString, value);
    QFETCH(int, lines);
    QFETCH(bool, cut);
    QFETCH(qreal, belowMoves);
    const ReportDocument document = layOut(element, value);
    QVERIFY2(document.errors.isEmpty(), qPrintable(document.errors.join('\n')));
    QList<PageItem> own;
    PageItem next;
    PageItem below;
    for (const PageItem &item : textItems(document)) {
        if (item.text == "Next")
            next = item;
        else if (item.text == "Below")
            below = item;
        else
            own.append(item);
    }
    if (lines > 0)
        QCOMPARE(own.size(), lines);
    else
        QVERIFY(own.size() > 1);
    QString printed;
    for (const PageItem &item : std::as_const(own)) {
        QVERIFY2(textWidth(item.text, item.font) <= item.rect.width() + 0.01,
                 qPrintable(item.text));
        QVERIFY(item.rect.right() <= next.rect.left());
        QVERIFY(!item.rect.intersects(below.rect));
        printed += item.text;
    }
    QCOMPARE(printed.endsWith(kEllipsis), cut);
    if (cut) {
        QVERIFY(value.startsWith(printed.chopped(1).trimmed()));
    } else {
        // Nothing is lost: only the blanks where a line was broken.
        QString whole = value;
        QCOMPARE(printed.remove(u' '), whole.remove(u' '));
    }
    const qreal moved = below.rect.top() - (15 + 6); // the top margin is 15 mm
    if (belowMoves < 0)
        QVERIFY(moved > 0.5);
    else
        QCOMPARE(moved, belowMoves);
}

void TstReportTextBox::pdfShowsTheFittedText()
{
    // What the layout cut is what the PDF holds; nothing past the ellipsis is painted.
    const QString value = unbroken(200);
    const ReportDocument document = layOut(
        "<field x=\"0\" y=\"0\" width=\"30\" height=\"5\" field=\"Value\"/>", value);
    QByteArray pdf = pdfData(document);
    crv::test::PdfBytes bytes(pdf);
    QPdfDocument &read = bytes.document();
    QCOMPARE(read.status(), QPdfDocument::Status::Ready);
    const QString text = read.getAllText(0).text();
    QVERIFY2(text.contains(kEllipsis), qPrintable(text));
    QVERIFY2(!text.contains(value.mid(20, 10)), qPrintable(text));
    // The text's glyphs end inside its 30 mm box, left of its neighbour.
    const int at = text.indexOf(value.left(5));
    QVERIFY(at >= 0);
    const int length = int(text.indexOf(kEllipsis) - at + 1);
    const QRectF glyphs = read.getSelectionAtIndex(0, at, length).boundingRectangle();
    const qreal boxRight = (15 + 30) / 25.4 * 72;
    QVERIFY2(glyphs.right() <= boxRight + 0.5,
             qPrintable(QString("%1 > %2").arg(glyphs.right()).arg(boxRight)));
}

void TstReportTextBox::missingGlyphsComeFromAFontThatHasThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Chinese") << QStringLiteral("发布说明已更新");
    QTest::newRow("Japanese") << QStringLiteral("リリースノート");
    QTest::newRow("Greek") << QStringLiteral("Σημειώσεις έκδοσης");
    QTest::newRow("symbols") << QStringLiteral("✓ → ≥ € ±");
}

void TstReportTextBox::missingGlyphsComeFromAFontThatHasThem()
{
    QFETCH(QString, text);
    // The family a template names may lack the script; the engine's fallbacks supply it.
    for (const QString &family : {QStringLiteral("DejaVu Sans"), QStringLiteral("Lato")}) {
        FontSpec spec;
        spec.family = family;
        QTextLayout layout(text, reportFont(spec, 10));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        int glyphs = 0;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            for (quint32 index : run.glyphIndexes()) {
                QVERIFY2(index != 0, qPrintable(QString("%1: no glyph in %2")
                                                    .arg(family, run.rawFont().familyName())));
                ++glyphs;
            }
        }
        QVERIFY(glyphs >= text.count(u' ') + 1);
    }
}

void TstReportTextBox::mixedScriptLinesAreWhole_data()
{
    QTest::addColumn<bool>("throughPdf");
    QTest::newRow("painted") << false;
    QTest::newRow("PDF") << true;
}

void TstReportTextBox::mixedScriptLinesAreWhole()
{
    QFETCH(bool, throughPdf);
    // Greek with tails below the line (η, ρ, ς) beside Chinese, whose font rises higher and
    // reaches lower than the template's: every wrapped line holds both.
    const QString value = QStringLiteral("ηρς 库存 ρυθμός 报表 ηγς 合计 ρρη 错误 ςηρ 修复ηρ");
    const ReportDocument document = layOut(
        "<memo x=\"0\" y=\"0\" width=\"30\" height=\"5\" field=\"Value\"/>", value);
    QList<PageItem> lines;
    PageItem below;
    for (const PageItem &item : textItems(document)) {
        if (item.text == "Below")
            below = item;
        else if (item.text != "Next")
            lines.append(item);
    }
    QVERIFY(lines.size() > 1);
    for (const PageItem &line : std::as_const(lines)) {
        QVERIFY2(line.text.contains(QRegularExpression("\\p{Han}"))
                     && line.text.contains(QRegularExpression("\\p{Greek}")),
                 qPrintable(line.text));
        // As tall as the line laid out with the fonts it is drawn with: the highest ascent
        // and the lowest descent among its runs (at a printer's resolution).
        QImage device(1, 1, QImage::Format_ARGB32);
        device.setDotsPerMeterX(qRound(1200 / 0.0254));
        device.setDotsPerMeterY(qRound(1200 / 0.0254));
        QTextLayout layout(line.text, reportFont(line.font, line.font.size), &device);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        qreal ascent = 0;
        qreal descent = 0;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            ascent = qMax(ascent, run.rawFont().ascent());
            descent = qMax(descent, run.rawFont().descent());
        }
        const qreal pixelSize = layout.glyphRuns().value(0).rawFont().pixelSize();
        const qreal needed = (ascent + descent) / pixelSize * line.font.size / 72 * 25.4;
        QVERIFY2(line.rect.height() >= needed - 0.02,
                 qPrintable(QString("%1: %2 mm for %3 mm")
                                .arg(line.text).arg(line.rect.height()).arg(needed)));
    }
    QVERIFY(below.rect.top() >= lines.last().rect.bottom() - 0.001);

    // Drawn: no ink on the last pixel row of any line's box, so nothing was cut there.
    constexpr qreal kDpi = 300;
    const qreal pxPerMm = kDpi / 25.4;
    const QSize size = (document.pageSize * pxPerMm).toSize();
    QImage image;
    if (throughPdf) {
        QByteArray pdf = pdfData(document);
        crv::test::PdfBytes bytes(pdf);
        QPdfDocument &read = bytes.document();
        QCOMPARE(read.status(), QPdfDocument::Status::Ready);
        image = read.render(0, size).convertToFormat(QImage::Format_ARGB32);
    } else {
        image = QImage(size, QImage::Format_ARGB32);
        image.setDotsPerMeterX(qRound(kDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kDpi / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        renderPage(painter, document, 0, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    const auto inked = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return qAlpha(p) > 100 && qGray(p) < 160;
    };
    int ink = 0; // what was drawn at all
    for (const PageItem &line : std::as_const(lines)) {
        const int bottom = int(line.rect.bottom() * pxPerMm) - 1;
        for (int x = int(line.rect.left() * pxPerMm); x < int(line.rect.right() * pxPerMm);
             ++x) {
            QVERIFY2(!inked(x, bottom), qPrintable(QString("ink cut under \"%1\" at x %2")
                                                       .arg(line.text).arg(x)));
        }
        for (int y = int(line.rect.top() * pxPerMm); y < bottom; ++y) {
            for (int x = int(line.rect.left() * pxPerMm); x < int(line.rect.right() * pxPerMm);
                 ++x)
                ink += inked(x, y) ? 1 : 0;
        }
    }
    QVERIFY(ink > 1000);
}

void TstReportTextBox::titleAbovePageHeader_data()
{
    QTest::addColumn<bool>("above");
    QTest::newRow("title above the page header") << true;
    QTest::newRow("title below the page header") << false;
}

void TstReportTextBox::titleAbovePageHeader()
{
    QFETCH(bool, above);
    const QString xml = QStringLiteral(
        "<CorvaneReport version=\"1\"><dataset name=\"SQL01\"/>"
        "<band type=\"title\" height=\"10\" abovePageHeader=\"%1\">"
        "<text x=\"0\" y=\"0\" width=\"100\" height=\"8\" size=\"14\">Document</text></band>"
        "<band type=\"pageHeader\" height=\"6\">"
        "<text x=\"0\" y=\"0\" width=\"40\" height=\"5\">Heading</text></band>"
        "<band type=\"detail\" height=\"5\">"
        "<field x=\"0\" y=\"0\" width=\"40\" height=\"5\" field=\"Value\"/></band>"
        "</CorvaneReport>").arg(above ? "true" : "false");
    QStringList rows;
    for (int i = 1; i <= 80; ++i)
        rows.append(QStringLiteral("Row %1").arg(i));
    const ReportDocument document = layOutValues(xml, rows);
    QVERIFY(document.pageCount() > 1);
    const QStringList first = document.pageText(0).split('\n');
    QCOMPARE(first.mid(0, 3), above ? QStringList({"Document", "Heading", "Row 1"})
                                    : QStringList({"Heading", "Document", "Row 1"}));
    // Later pages start with the page header; the title printed once.
    const QStringList second = document.pageText(1).split('\n');
    QCOMPARE(second.value(0), QString("Heading"));
    QVERIFY(!second.contains("Document"));
}

void TstReportTextBox::optionsOnlyWhereTheyApply_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("error");
    QTest::newRow("title over the header on a detail band")
        << "<band type=\"detail\" height=\"5\" abovePageHeader=\"true\"/>"
        << "\"abovePageHeader\" is for the title band only";
    QTest::newRow("wrap on a box")
        << "<band type=\"detail\" height=\"5\">"
           "<box x=\"0\" y=\"0\" width=\"10\" height=\"5\" wrap=\"true\"/></band>"
        << "\"wrap\" is for text, field, expression and memo";
    QTest::newRow("wrap that is not a flag")
        << "<band type=\"detail\" height=\"5\">"
           "<text x=\"0\" y=\"0\" width=\"10\" height=\"5\" wrap=\"often\">A</text></band>"
        << "\"wrap\" must be true or false";
}

void TstReportTextBox::optionsOnlyWhereTheyApply()
{
    QFETCH(QString, band);
    QFETCH(QString, error);
    const QString xml = "<CorvaneReport version=\"1\"><dataset name=\"SQL01\"/>" + band
                        + "</CorvaneReport>";
    QString message;
    QVERIFY(!ReportTemplate::parse(xml.toUtf8(), &message));
    QVERIFY2(message.contains(error), qPrintable(message));
}

void TstReportTextBox::previewShowsWrappedLinesWhole_data()
{
    QTest::addColumn<int>("zoom");
    for (int zoom : {50, 75, 100, 120, 150, 200})
        QTest::newRow(qPrintable(QString::number(zoom) + " %")) << zoom;
}

void TstReportTextBox::previewShowsWrappedLinesWhole()
{
    QFETCH(int, zoom);
    // Wrapped amounts in words and a wrapped field in columns of several widths and sizes:
    // their lines end close to the box's edge.
    const QString words = QStringLiteral("ONE THOUSAND TWO HUNDRED THIRTY FOUR RANDS AND FIFTY "
                                         "SIX CENTS ONLY TWO HUNDRED AND TWENTY TWO THOUSAND ");
    QString memos;
    qreal y = 0;
    int k = 0;
    for (const qreal width : {31.0, 47.5, 58.3, 73.9}) {
        for (const char *size : {"8", "10.5"}) {
            memos += QStringLiteral("<memo x=\"0\" y=\"%1\" width=\"%2\" height=\"0\" size=\"%3\""
                                    "%4>%5</memo>")
                         .arg(y).arg(width).arg(QLatin1String(size))
                         .arg(++k % 2 ? QStringLiteral(" bold=\"true\"") : QString())
                         .arg(words);
            y += 18;
        }
    }
    memos += QStringLiteral("<field x=\"100\" y=\"0\" width=\"33\" height=\"5\" wrap=\"true\""
                            " field=\"Value\"/>");
    const QString xml = QStringLiteral("<CorvaneReport version=\"1\"><page size=\"A4\" "
                                       "margin=\"10\"/><dataset name=\"SQL01\"/>"
                                       "<band type=\"detail\" height=\"5\">%1</band>"
                                       "</CorvaneReport>").arg(memos);
    const ReportDocument document = layOutValues(xml, {words.repeated(3)});
    QVERIFY2(document.errors.isEmpty(), qPrintable(document.errors.join('\n')));
    QCOMPARE(document.pageCount(), 1);

    // The page as the preview shows it, and again with every text's box much wider and
    // taller: the lines start at the same place, so the two differ wherever a box cut a
    // letter off.
    ReportDocument roomy = document;
    for (PageItem &item : roomy.pages[0].items) {
        if (item.kind == PageItem::Text)
            item.rect.adjust(0, 0, 60, 20);
    }
    ReportPreview preview;
    preview.resize(900, 700);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QWidget *canvas = preview.findChild<QWidget *>(QStringLiteral("PreviewCanvas"));
    QVERIFY(canvas);
    const auto shown = [&](const ReportDocument &shownDocument) {
        preview.setDocument(shownDocument);
        preview.setZoomPercent(zoom);
        return canvas->grab().toImage();
    };
    const QImage boxed = shown(document);
    const QImage free = shown(roomy);
    QCOMPARE(boxed.size(), free.size());
    if (qEnvironmentVariableIsSet("CRV_REPORT_DUMP"))
        boxed.save(qEnvironmentVariable("CRV_REPORT_DUMP")
                   + QStringLiteral("/preview-%1.png").arg(zoom));
    QPoint cut(-1, -1);
    for (int py = 0; py < boxed.height() && cut.x() < 0; ++py) {
        for (int px = 0; px < boxed.width() && cut.x() < 0; ++px) {
            if (boxed.pixel(px, py) != free.pixel(px, py))
                cut = QPoint(px, py);
        }
    }
    QVERIFY2(cut.x() < 0, qPrintable(QStringLiteral("a letter cut at %1,%2 (%3 mm from the left)")
                                         .arg(cut.x()).arg(cut.y())
                                         .arg((cut.x() - 12) / (preview.logicalDpiX() / 25.4
                                                                * zoom / 100) - 10)));
}

QTEST_MAIN(TstReportTextBox)
#include "tst_reporttextbox.moc"
