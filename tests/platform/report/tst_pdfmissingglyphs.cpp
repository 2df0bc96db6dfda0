// A script that no installed font has prints as the screen shows it, as empty boxes, never as
// a solid black bar that reads as blacked-out data; in reports and in printed lists. The test
// runs with DejaVu Sans as the only font, so Bengali and Tamil have none and Amharic takes
// DejaVu's own "missing" glyph.

#include "platform/report/ReportLayout.h"
#include "platform/report/ReportRender.h"
#include "support/PrintedPdf.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QtTest>

using namespace crv::report;

namespace {

constexpr int kDpi = 150;
// At 150 dpi a stroke of 10-point type is 2 to 3 pixels wide; a filled box is its whole
// height, about 20.
constexpr int kSolidLimit = 6;

const QStringList kTexts{QStringLiteral("বাংলা অসমীয়া"), QStringLiteral("தமிழ்"),
                         QStringLiteral("አማርኛ")};

int mmToPx(qreal mm)
{
    return qRound(mm / 25.4 * kDpi);
}

} // namespace

class TestPdfMissingGlyphs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reportShowsEmptyBoxes();
    void printedListShowsEmptyBoxes();
};

void TestPdfMissingGlyphs::initTestCase()
{
    // The fault needs a script without a font: make sure the font set is the one asked for.
    const QStringList families = QFontDatabase::families();
    QVERIFY2(families.contains(QStringLiteral("DejaVu Sans")), qPrintable(families.join(", ")));
    QVERIFY2(!families.contains(QStringLiteral("Noto Sans Bengali")),
             qPrintable(families.join(", ")));
}

void TestPdfMissingGlyphs::reportShowsEmptyBoxes()
{
    ReportDocument doc;
    ReportPage page;
    QList<QRectF> boxes;
    for (int i = 0; i < kTexts.size(); ++i) {
        PageItem item;
        item.text = kTexts.at(i);
        item.rect = QRectF(20, 20 + i * 15, 150, 8);
        item.font.size = 10;
        page.items.append(item);
        boxes.append(item.rect);
        PageItem label = item;
        label.text = QStringLiteral("Label %1").arg(i);
        label.rect.translate(0, 7);
        page.items.append(label);
    }
    doc.pages.append(page);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    QString error;
    QVERIFY2(writePdf(doc, file, &error), qPrintable(error));

    const QImage image = crv::test::PopplerPage(file, 1, kDpi);
    QVERIFY(!image.isNull());
    if (qEnvironmentVariableIsSet("CRV_REPORT_DUMP"))
        image.save(qEnvironmentVariable("CRV_REPORT_DUMP") + "/missing-glyphs.png");
    QVERIFY2(crv::test::LargestBlackSquare(image) < kSolidLimit,
             qPrintable(QString::number(crv::test::LargestBlackSquare(image))));
    // Each text still shows: its boxes' frames are drawn.
    for (const QRectF &box : std::as_const(boxes)) {
        const QImage part = image.copy(mmToPx(box.left()), mmToPx(box.top()),
                                       mmToPx(box.width()), mmToPx(box.height()));
        int dark = 0;
        for (int y = 0; y < part.height(); ++y) {
            for (int x = 0; x < part.width(); ++x)
                dark += qGray(part.pixel(x, y)) < 128;
        }
        QVERIFY2(dark > 40, qPrintable(QString::number(dark)));
    }
}

void TestPdfMissingGlyphs::printedListShowsEmptyBoxes()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    QVERIFY(crv::test::PrintNamesToPdf(kTexts, QStringLiteral("Languages"), file));
    const QImage image = crv::test::PopplerPage(file, 1, kDpi);
    QVERIFY(!image.isNull());
    QVERIFY2(crv::test::LargestBlackSquare(image) < kSolidLimit,
             qPrintable(QString::number(crv::test::LargestBlackSquare(image))));
    const std::optional<QString> read = crv::test::PopplerText(file);
    QVERIFY(read);
    QVERIFY2(read->contains(QStringLiteral("Native Name")), qPrintable(*read));
}

int main(int argc, char **argv)
{
    // DejaVu Sans alone, before the application reads the font configuration.
    QTemporaryDir fonts;
    if (!fonts.isValid())
        return 1;
    QFile config(fonts.filePath(QStringLiteral("fonts.conf")));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                 "<fontconfig>\n<dir>/usr/share/fonts/truetype/dejavu</dir>\n<cachedir>"
                 + fonts.filePath(QStringLiteral("cache")).toUtf8()
                 + "</cachedir>\n</fontconfig>\n");
    config.close();
    qputenv("FONTCONFIG_FILE", config.fileName().toUtf8());
    QApplication app(argc, argv);
    TestPdfMissingGlyphs test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pdfmissingglyphs.moc"
