// Picture decoding of stored bytes: which formats decode, which are refused (without a crash
// and before any large allocation), and the view that keeps the bytes as given.
#include "platform/ui/ImageView.h"

#include "support/PictureFixtures.h"

#include <QLabel>
#include <QRandomGenerator>
#include <QtTest>

using crv::ui::ImageView;
using crv::ui::decodePicture;

class TestImageView : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
    void refuses_data();
    void refuses();
    void viewKeepsTheBytes_data();
    void viewKeepsTheBytes();
};

void TestImageView::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("exact");   // lossless: every pixel as made

    const QImage image = crv::test::QuartersImage();
    QTest::newRow("jpeg") << crv::test::PictureFile(image, "JPEG") << QByteArray("jpeg")
                          << false;
    QTest::newRow("png") << crv::test::PictureFile(image, "PNG") << QByteArray("png") << true;
    QTest::newRow("bmp") << crv::test::PictureFile(image, "BMP") << QByteArray("bmp") << true;
    QTest::newRow("tiff") << crv::test::PictureFile(image, "TIFF") << QByteArray("tiff")
                          << true;
    QTest::newRow("jp2") << crv::test::PictureFile(image, "JP2") << QByteArray("jp2") << true;
    QTest::newRow("j2k") << crv::test::PictureFile(image, "J2K") << QByteArray("j2k") << true;
}

void TestImageView::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, format);
    QFETCH(bool, exact);
    QVERIFY(!bytes.isEmpty());

    QByteArray found;
    QString error;
    const QImage image = decodePicture(bytes, &found, &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QCOMPARE(found, format);
    QCOMPARE(image.size(), QSize(64, 48));
    // One point inside each quarter: red, green, blue, white.
    const QList<QPair<QPoint, QColor>> points = {{{8, 8}, Qt::red}, {{56, 8}, Qt::green},
                                                 {{8, 40}, Qt::blue}, {{56, 40}, Qt::white}};
    for (const auto &[point, colour] : points) {
        const QColor got = image.pixelColor(point);
        const int tolerance = exact ? 0 : 12;
        QVERIFY2(qAbs(got.red() - colour.red()) <= tolerance
                     && qAbs(got.green() - colour.green()) <= tolerance
                     && qAbs(got.blue() - colour.blue()) <= tolerance,
                 qPrintable(QStringLiteral("%1 at %2,%3").arg(got.name())
                                .arg(point.x()).arg(point.y())));
    }
}

void TestImageView::refuses_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QImage image = crv::test::QuartersImage();
    const QByteArray jpeg = crv::test::PictureFile(image, "JPEG");
    QTest::newRow("truncated jpeg") << jpeg.left(jpeg.size() / 2);
    // Cut inside the scan data: libjpeg alone would fill the rest with grey and succeed.
    const qsizetype scan = jpeg.lastIndexOf(QByteArray("\xFF\xDA", 2));
    QVERIFY(scan > 0);
    QTest::newRow("jpeg cut in its scan") << jpeg.left(scan + (jpeg.size() - scan) / 2);
    QTest::newRow("jpeg header only") << jpeg.left(20);
    const QByteArray png = crv::test::PictureFile(image, "PNG");
    QTest::newRow("truncated png") << png.left(png.size() / 2);
    QByteArray random(4096, Qt::Uninitialized);
    QRandomGenerator generator(20261217);
    for (char &c : random)
        c = char(generator.bounded(256));
    QTest::newRow("random bytes") << random;
    // A Windows metafile (placeable header): no decoder reads it.
    QTest::newRow("metafile") << QByteArray("\xD7\xCD\xC6\x9A\x00\x00", 6) + random.left(200);
    QTest::newRow("jp2 100000 x 100000")
        << crv::test::Jpeg2000Announcing(100000, 100000, "JP2");
    QTest::newRow("jp2 100000 x 100000 one tile")
        << crv::test::Jpeg2000Announcing(100000, 100000, "JP2", true);
    QTest::newRow("j2k 100000 x 100000 one tile")
        << crv::test::Jpeg2000Announcing(100000, 100000, "J2K", true);
    const QByteArray jp2 = crv::test::PictureFile(image, "JP2");
    QTest::newRow("truncated jp2") << jp2.left(jp2.size() / 2);
    QTest::newRow("jp2 signature only") << jp2.left(12);
    QTest::newRow("j2k marker only") << QByteArray("\xFF\x4F\xFF\x51", 4);
}

void TestImageView::refuses()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!bytes.isEmpty());
    QString error;
    QByteArray format;
    const QImage image = decodePicture(bytes, &format, &error);
    QVERIFY(image.isNull());
    QVERIFY(format.isEmpty());
    QVERIFY(!error.isEmpty());
}

void TestImageView::viewKeepsTheBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("shown");

    const QImage image = crv::test::QuartersImage();
    QTest::newRow("png") << crv::test::PictureFile(image, "PNG") << true;
    QTest::newRow("jp2") << crv::test::PictureFile(image, "JP2") << true;
    QTest::newRow("metafile") << QByteArray("\xD7\xCD\xC6\x9A\x00\x00\x01\x02", 8) << false;
}

void TestImageView::viewKeepsTheBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, shown);

    ImageView view;
    view.resize(200, 150);
    QCOMPARE(view.setPicture(bytes), shown);
    QVERIFY(view.hasPicture());
    QCOMPARE(view.isShown(), shown);
    QCOMPARE(view.pictureBytes(), bytes);   // never re-encoded
    if (shown) {
        QCOMPARE(view.pictureLabel()->pixmap().size(), QSize(64, 48));   // unscaled
        QCOMPARE(view.pictureLabel()->pos(), QPoint(0, 0));               // from the top left
    } else {
        QCOMPARE(view.pictureLabel()->text(), ImageView::unreadableText());
        QVERIFY(!view.errorText().isEmpty());
    }
    view.clear();
    QVERIFY(!view.hasPicture());
    QVERIFY(view.pictureBytes().isEmpty());
}

QTEST_MAIN(TestImageView)
#include "tst_imageview.moc"
