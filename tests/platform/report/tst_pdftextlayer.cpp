// What a reader that is not ours (poppler) gets back from the PDFs the program writes: the
// stored text, for reports and for printed lists alike; and that every script of the locale
// data the program imports prints with glyphs of a real font, not as filled bars.

#include "platform/os/LocaleSource.h"
#include "platform/report/PdfTextLayer.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportRender.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridPrint.h"
#include "support/ModalResponder.h"
#include "support/PrintedPdf.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QGlyphRun>
#include <QPrintDialog>
#include <QPrinter>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

using namespace crv::report;

namespace {

struct Sample
{
    QString text;
    bool clustered = false; // shaped into clusters: the letters of each word must come back
};

// 支付 69 times over several lines, as a note holds it.
QString payNote()
{
    QStringList lines;
    for (int i = 0; i < 23; ++i)
        lines.append(QStringLiteral("支付支付支付"));
    return lines.join(u'\n');
}

QList<Sample> samples()
{
    return {
        // Readers join ideographs without the blanks between them: none here.
        {QStringLiteral("長十文支見金")},
        {QStringLiteral("fi-FI office affiliate fluffy waffle")},
        {QStringLiteral("Done ✅ smile 😀 ok")},
        {QStringLiteral("አማርኛ ኢትዮጵያ")},
        {QStringLiteral("বাংলা বাংলাদেশ"), true},
        {QStringLiteral("অসমীয়া ভাৰত"), true},
        {QStringLiteral("தமிழ் இந்தியா"), true},
        {QStringLiteral("हिन्दी भारत"), true},
        {QStringLiteral("Ελληνικά Кириллица Ωmega Å")},
    };
}

// The letters of text without its blanks, sorted.
QList<QString> lettersOf(const QString &text)
{
    QList<QString> letters;
    for (const QChar &c : text) {
        if (c.isSpace())
            continue;
        if (!c.isLowSurrogate() || letters.isEmpty())
            letters.append(QString());
        letters.last() += c;
    }
    std::sort(letters.begin(), letters.end());
    return letters;
}

// Empty when read holds sample as it was stored; else what is wrong.
QString missing(const QString &read, const Sample &sample)
{
    if (!sample.clustered) {
        return read.contains(sample.text) ? QString()
                                          : QStringLiteral("\"%1\" not read back").arg(sample.text);
    }
    // Shaped scripts: a reader gives a cluster's letters in the order they are drawn, and
    // where a word's glyphs leave a gap it sees two words: the letters of the whole text as
    // one line of what was read.
    const QList<QString> wanted = lettersOf(sample.text);
    for (const QString &line : read.split(QRegularExpression(QStringLiteral("[\\r\\n]+")))) {
        QList<QString> have = lettersOf(line);
        bool all = true;
        for (const QString &letter : wanted)
            all = all && have.removeOne(letter);
        if (all)
            return {};
    }
    return QStringLiteral("the letters of \"%1\" not read back").arg(sample.text);
}

void verifyReadBack(const QString &read)
{
    for (const Sample &sample : samples()) {
        const QString fault = missing(read, sample);
        QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral(" in:\n") + read));
    }
    QCOMPARE(read.count(QStringLiteral("支付")), 69);
    // No character of the radicals or of the Latin ligatures: the text has none.
    for (const QChar c : read) {
        QVERIFY2(!(c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF), qPrintable(read));
        QVERIFY2(!(c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06), qPrintable(read));
    }
}

ReportDocument sampleReport()
{
    ReportDocument doc;
    doc.title = QStringLiteral("Samples");
    ReportPage page;
    qreal y = 10;
    const auto add = [&](const QString &text, qreal height, bool bold) {
        PageItem item;
        item.text = text;
        item.rect = QRectF(10, y, 180, height);
        item.font.bold = bold;
        page.items.append(item);
        y += height + 2;
    };
    for (const Sample &sample : samples()) {
        add(sample.text, 6, false);
        add(sample.text, 6, true);
    }
    doc.pages.append(page);
    // The note on a page of its own: every page's text is mended.
    page = ReportPage();
    y = 10;
    add(payNote(), 120, false);
    doc.pages.append(page);
    return doc;
}

} // namespace

class TestPdfTextLayer : public QObject
{
    Q_OBJECT

private slots:
    void reportReadsBackAsStored_data();
    void reportReadsBackAsStored();
    void printedListReadsBackAsStored();
    void previewWritesNoFile();
    void mendingLeavesOtherPdfsAlone();
    void localeDataPrintsWithRealGlyphs();
};

void TestPdfTextLayer::reportReadsBackAsStored_data()
{
    QTest::addColumn<bool>("printer");
    QTest::newRow("Print to PDF") << false;
    QTest::newRow("printed on a PDF printer") << true;
}

void TestPdfTextLayer::reportReadsBackAsStored()
{
    QFETCH(bool, printer);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    QString error;
    if (printer) {
        QPrinter pdfPrinter(QPrinter::HighResolution);
        pdfPrinter.setOutputFormat(QPrinter::PdfFormat);
        pdfPrinter.setOutputFileName(file);
        QVERIFY2(printDocument(sampleReport(), pdfPrinter, &error), qPrintable(error));
    } else {
        QVERIFY2(writePdf(sampleReport(), file, &error), qPrintable(error));
    }
    const std::optional<QString> read = crv::test::PopplerText(file);
    QVERIFY(read);
    verifyReadBack(*read);
    if (QTest::currentTestFailed())
        return;
    // QtPdf, the program's own viewer, reads the same.
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    crv::test::PdfBytes bytes(pdf.readAll());
    QCOMPARE(bytes.document().pageCount(), 2);
    verifyReadBack(bytes.document().getAllText(0).text() + u'\n'
                   + bytes.document().getAllText(1).text());
}

void TestPdfTextLayer::printedListReadsBackAsStored()
{
    QStringList names;
    for (const Sample &sample : samples())
        names.append(sample.text);
    names.append(payNote());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    QVERIFY(crv::test::PrintNamesToPdf(names, QStringLiteral("Languages ✅ 見本"), file));
    const std::optional<QString> read = crv::test::PopplerText(file);
    QVERIFY(read);
    verifyReadBack(*read);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(read->contains(QStringLiteral("Languages ✅ 見本")), qPrintable(*read));
}

void TestPdfTextLayer::previewWritesNoFile()
{
    // The preview paints the list too; left with "Close", no file may come of it.
    crv::ui::DataGrid grid;
    grid.setColumns({crv::ui::GridColumn{"Name", "Native Name"}});
    grid.setRows({"Name"}, {{QStringLiteral("支付 ✅")}});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    crv::test::ModalResponder modal;
    modal.expect(QStringLiteral("QPrintDialog")).then([file](QDialog *d) {
        QPrinter *printer = static_cast<QPrintDialog *>(d)->printer();
        d->accept();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
    });
    int previewPages = 0;
    modal.expect(QStringLiteral("crv::ui::GridPrintPreview")).then([&](QDialog *d) {
        previewPages = static_cast<crv::ui::GridPrintPreview *>(d)->pageCount();
        d->findChild<QAbstractButton *>(QStringLiteral("btnClose"))->click();
    });
    QVERIFY(!crv::ui::PrintGrid(&grid, nullptr, QStringLiteral("Languages")));
    QCOMPARE(previewPages, 1);
    QVERIFY(!QFile::exists(file));
}

void TestPdfTextLayer::mendingLeavesOtherPdfsAlone()
{
    // A PDF whose maps are right already, and bytes that are no PDF, get no update.
    ReportDocument plain;
    ReportPage page;
    PageItem item;
    item.text = QStringLiteral("Plain text 123");
    item.rect = QRectF(10, 10, 100, 8);
    page.items.append(item);
    plain.pages.append(page);
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(writePdf(plain, &buffer));
    }
    QVERIFY(!pdf.isEmpty());
    QVERIFY(PdfTextUpdate(QByteArray("%PDF-1.4\nnothing"), DrawnTexts(plain)).isEmpty());
    QVERIFY(PdfTextUpdate(QByteArray(), DrawnTexts(plain)).isEmpty());
    // Mending twice changes nothing more: the second pass finds the maps right.
    QVERIFY(PdfTextUpdate(pdf, DrawnTexts(plain)).isEmpty());
}

void TestPdfTextLayer::localeDataPrintsWithRealGlyphs()
{
    // Every name and symbol "Populate Codes" imports, as a printout's font shows it: each
    // glyph from a font file, none the font's "missing" glyph.
    const crv::os::TIcuLocaleSource source;
    QSet<QString> texts;
    for (quint32 lcid = 0; lcid < 0x10000; ++lcid) {
        const crv::os::TLocaleItems items = source.Read(lcid);
        if (!items.exists)
            continue;
        for (const QString &text : {items.currencySymbol, items.countryNativeName,
                                    items.languageNativeName, items.nativeFullName,
                                    items.countryName, items.fullName}) {
            if (!text.isEmpty())
                texts.insert(text);
        }
    }
    QVERIFY2(texts.size() > 300, qPrintable(QString::number(texts.size())));
    const QFont font = reportFont(FontSpec(), 10);
    QStringList faults;
    for (const QString &text : std::as_const(texts)) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun &run : layout.glyphRuns()) {
            // Qt's stand-in for a script no font has comes from no file (and has no name).
            if (run.rawFont().fontTable("head").isEmpty()) {
                faults.append(text + QStringLiteral(" (no font)"));
                break;
            }
            if (run.glyphIndexes().contains(0u)) {
                faults.append(text + QStringLiteral(" (missing from ")
                              + run.rawFont().familyName() + QStringLiteral(")"));
                break;
            }
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestPdfTextLayer)
#include "tst_pdftextlayer.moc"
