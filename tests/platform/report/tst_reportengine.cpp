#include "platform/os/Paths.h"
#include "platform/report/ReportFunctions.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRender.h"
#include "platform/report/ReportTemplate.h"
#include "support/FullDisk.h"

#include <QBuffer>
#include <QImage>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace crv::report;

namespace {

QString templatePath(const QString &name)
{
    return QStringLiteral(CRV_TESTS_DIR "/platform/report/templates/") + name;
}

ReportTemplate loadTemplate(const QString &name)
{
    QString error;
    const std::optional<ReportTemplate> t = ReportTemplate::load(templatePath(name), &error);
    if (!t)
        qFatal("template %s: %s", qPrintable(name), qPrintable(error));
    return *t;
}

// Text of every page of a PDF as QtPdf reads it back. With CRV_REPORT_DUMP set to a folder
// the PDFs are kept there to be looked at (pdftoppm).
QStringList pdfPages(const QByteArray &pdf)
{
    if (qEnvironmentVariableIsSet("CRV_REPORT_DUMP")) {
        static int counter = 0;
        QFile out(qEnvironmentVariable("CRV_REPORT_DUMP")
                  + QStringLiteral("/report-%1.pdf").arg(++counter));
        if (out.open(QIODevice::WriteOnly))
            out.write(pdf);
    }
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QStringList pages;
    if (document.status() != QPdfDocument::Status::Ready)
        return pages;
    for (int i = 0; i < document.pageCount(); ++i)
        pages.append(document.getAllText(i).text());
    return pages;
}

QString code(int row)
{
    return QStringLiteral("R%1").arg(row, 3, 10, QLatin1Char('0'));
}

DataTable simpleRows(int count)
{
    DataTable table;
    table.name = QStringLiteral("SQL01");
    table.columns = {QStringLiteral("Code"), QStringLiteral("Qty")};
    for (int i = 1; i <= count; ++i)
        table.rows.append({code(i), i});
    return table;
}

QByteArray pngBytes()
{
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// Branch A 30 rows of 10.00, B 40 rows of 2.50, C 20 rows of 1,000.25.
QList<DataTable> salesData()
{
    DataTable sales;
    sales.name = QStringLiteral("SQL01");
    sales.columns = {QStringLiteral("Branch"), QStringLiteral("Code"),
                     QStringLiteral("Description"), QStringLiteral("Amount")};
    int row = 0;
    const QList<QPair<QString, QPair<int, double>>> branches = {
        {QStringLiteral("A"), {30, 10.0}},
        {QStringLiteral("B"), {40, 2.5}},
        {QStringLiteral("C"), {20, 1000.25}}};
    for (const auto &[branch, spec] : branches) {
        for (int i = 0; i < spec.first; ++i) {
            ++row;
            sales.rows.append({branch, code(row), QStringLiteral("Item %1").arg(row),
                               spec.second});
        }
    }
    DataTable extra;
    extra.name = QStringLiteral("SQL02");
    extra.columns = {QStringLiteral("Note"), QStringLiteral("Logo"), QStringLiteral("Terms")};
    extra.rows.append({QStringLiteral("Note from dataset two"), pngBytes(),
                       QStringLiteral("Payment within thirty days.")});
    return {sales, extra};
}

} // namespace

class TstReportEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void refusesOtherFormats_data();
    void refusesOtherFormats();
    void readsXmlAndJsonAlike();
    void fitTextInAnyHeight_data();
    void fitTextInAnyHeight();
    void rowsOnTheRightPages();
    void groupsTotalsAndPageNumbers();
    void longMemoFlowsOntoNextPage();
    void groupBandsStayWithRowsTallerThanAPage();
    void picturesFromFileAndBlob();
    void expressions_data();
    void expressions();
    void expressionsNestedTooDeeply();
    void aggregateWithoutValue_data();
    void aggregateWithoutValue();
    void formats_data();
    void formats();
    void htmlOutput();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void printsOnPrinterWithoutDialog();
    void previewZoomAndPages();
    void shippedExampleTemplateIsValid();
    void documentedExamplesAreValid();
};

void TstReportEngine::initTestCase()
{
    ReportFunction company;
    company.name = QStringLiteral("TestCompany");
    company.category = QStringLiteral("Test");
    company.declaration = QStringLiteral("function TestCompany :String;");
    company.execute = [](const QVariantList &) { return QVariant(QStringLiteral("Acme Ltd")); };
    FunctionRegistry::instance().add(company);

    ReportFunction twice;
    twice.name = QStringLiteral("TestTwice");
    twice.params = {{QStringLiteral("aValue"), ValueType::Double}};
    twice.resultType = ValueType::Double;
    twice.execute = [](const QVariantList &args) { return QVariant(args.value(0).toDouble() * 2); };
    FunctionRegistry::instance().add(twice);
}

void TstReportEngine::refusesOtherFormats_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");

    const QString notOurs = QStringLiteral("not a Corvane report template");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("the template is empty");
    QTest::newRow("blanks") << QByteArray(" \r\n ") << QStringLiteral("the template is empty");
    QTest::newRow("binary") << QByteArray("TPF0\x0bTppReport\x00\x01\x02", 18) << notOurs;
    QTest::newRow("plain text") << QByteArray("object ppReport1: TppReport") << notOurs;
    QTest::newRow("other xml") << QByteArray("<?xml version=\"1.0\"?><Report/>") << notOurs;
    QTest::newRow("json without magic first")
        << QByteArray("{\"name\": \"x\", \"CorvaneReport\": 1}") << notOurs;
    QTest::newRow("json array") << QByteArray("[1,2]") << notOurs;
    QTest::newRow("newer version")
        << QByteArray("<CorvaneReport version=\"2\"/>")
        << QStringLiteral("Unsupported report template version 2");
    QTest::newRow("no version") << QByteArray("<CorvaneReport/>")
                                << QStringLiteral("no \"version\" attribute");
    QTest::newRow("broken xml")
        << QByteArray("<CorvaneReport version=\"1\">\n<band type=\"detail\" height=\"5\">")
        << QStringLiteral("Report template error at line");
    QTest::newRow("deep xml")
        << (QByteArray("<CorvaneReport version=\"1\">") + QByteArray("<a>").repeated(100000))
        << QStringLiteral("nested too deeply");
    QTest::newRow("broken json") << QByteArray("{\"CorvaneReport\": 1, \"bands\": [}")
                                 << QStringLiteral("Report template error at line 1");
    QTest::newRow("unknown band")
        << QByteArray("<CorvaneReport version=\"1\"><dataset name=\"SQL01\"/>"
                      "<band type=\"footer\" height=\"5\"/></CorvaneReport>")
        << QStringLiteral("band 1 (footer): unknown band type");
    QTest::newRow("bad expression")
        << QByteArray("<CorvaneReport version=\"1\"><dataset name=\"SQL01\"/>"
                      "<band type=\"detail\" height=\"5\"><expression x=\"0\" y=\"0\" "
                      "width=\"5\" height=\"5\" expr=\"Sum([Qty]\"/></band></CorvaneReport>")
        << QStringLiteral("element 1 (expression): expression \"Sum([Qty]\"");
    QTest::newRow("six datasets")
        << QByteArray("<CorvaneReport version=\"1\"><dataset name=\"A\"/><dataset name=\"B\"/>"
                      "<dataset name=\"C\"/><dataset name=\"D\"/><dataset name=\"E\"/>"
                      "<dataset name=\"F\"/></CorvaneReport>")
        << QStringLiteral("at most five datasets");
    QTest::newRow("detail without dataset")
        << QByteArray("<CorvaneReport version=\"1\"><band type=\"detail\" height=\"5\"/>"
                      "</CorvaneReport>")
        << QStringLiteral("need a dataset");
    QTest::newRow("field without name")
        << QByteArray("{\"CorvaneReport\": 1, \"datasets\": [\"SQL01\"], \"bands\": [{\"type\": "
                      "\"detail\", \"height\": 5, \"elements\": [{\"type\": \"field\", \"x\": 0,"
                      " \"y\": 0, \"width\": 5, \"height\": 5}]}]}")
        << QStringLiteral("\"field\" is missing");
    // toDouble() reads these words as numbers; no measurement may be one.
    const QByteArray band("<CorvaneReport version=\"1\"><band type=\"title\" height=\"%1\"/>"
                          "</CorvaneReport>");
    for (const char *word : {"nan", "NaN", "inf", "-inf", "infinity"})
        QTest::newRow(word) << QByteArray(band).replace("%1", word)
                            << QStringLiteral("band 1 (title): \"height\" is not a number of 0 "
                                              "or more");
    QTest::newRow("inf in json")
        << QByteArray("{\"CorvaneReport\": 1, \"bands\": [{\"type\": \"title\", \"height\": 5,"
                      " \"elements\": [{\"type\": \"text\", \"x\": \"inf\", \"y\": 0,"
                      " \"width\": 5, \"height\": 5}]}]}")
        << QStringLiteral("\"x\" is not a number of 0 or more");
}

void TstReportEngine::refusesOtherFormats()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    QString error;
    const std::optional<ReportTemplate> t = ReportTemplate::parse(data, &error);
    QVERIFY(!t);
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(!ReportTemplate::looksLikeTemplate(data) || data.contains("CorvaneReport"));
}

void TstReportEngine::readsXmlAndJsonAlike()
{
    const ReportTemplate xml = loadTemplate(QStringLiteral("simple.xml"));
    const ReportTemplate json = loadTemplate(QStringLiteral("simple.json"));
    QVERIFY(ReportTemplate::looksLikeTemplate(QByteArray("\xEF\xBB\xBF  <CorvaneReport version=\"1\"/>")));
    const QList<DataTable> data = {simpleRows(60)};
    const QStringList fromXml = pdfPages(pdfData(layoutReport(xml, data)));
    const QStringList fromJson = pdfPages(pdfData(layoutReport(json, data)));
    QCOMPARE(fromXml.size(), 2);
    QCOMPARE(fromJson, fromXml);
}

void TstReportEngine::fitTextInAnyHeight_data()
{
    QTest::addColumn<qreal>("height");
    QTest::addColumn<QString>("shown");
    const QString ellipsis(QChar(0x2026));
    QTest::newRow("one line") << 5.0 << QStringLiteral("A") + ellipsis;
    QTest::newRow("room for all") << 50.0 << QStringLiteral("A\nB\nC");
    // More lines than an int counts: every line fits.
    QTest::newRow("huge") << 1e300 << QStringLiteral("A\nB\nC");
    QTest::newRow("none") << 0.0 << QStringLiteral("A") + ellipsis;
}

void TstReportEngine::fitTextInAnyHeight()
{
    QFETCH(qreal, height);
    QFETCH(QString, shown);
    QCOMPARE(fitText(QStringLiteral("A\nB\nC"), FontSpec(), QSizeF(50, height)), shown);
}

void TstReportEngine::rowsOnTheRightPages()
{
    // A4, margins 10, header 10, footer 10, title 20, rows of 5 mm: 47 rows fit on the first
    // page and 51 on each further page.
    const ReportTemplate t = loadTemplate(QStringLiteral("simple.xml"));
    const ReportDocument doc = layoutReport(t, {simpleRows(100)});
    QVERIFY2(doc.errors.isEmpty(), qPrintable(doc.errors.join(u'\n')));
    const QStringList pages = pdfPages(pdfData(doc));
    QCOMPARE(pages.size(), 3);
    const QList<QPair<int, int>> expected = {{1, 47}, {48, 98}, {99, 100}};
    for (int p = 0; p < 3; ++p) {
        for (int row = 1; row <= 100; ++row) {
            const bool here = row >= expected.at(p).first && row <= expected.at(p).second;
            QVERIFY2(pages.at(p).contains(code(row)) == here,
                     qPrintable(QStringLiteral("row %1 page %2").arg(row).arg(p + 1)));
        }
        QVERIFY(pages.at(p).contains(QStringLiteral("Header")));
        QVERIFY(pages.at(p).contains(QStringLiteral("Sheet %1/3").arg(p + 1)));
    }
    QVERIFY(pages.at(0).contains(QStringLiteral("Simple list")));
    QVERIFY(!pages.at(1).contains(QStringLiteral("Simple list")));
    QVERIFY(pages.at(2).contains(QStringLiteral("Total qty 5050")));
    QVERIFY(!pages.at(1).contains(QStringLiteral("Total qty")));

    // No rows: title, header, summary and footer still print on one page.
    const QStringList empty = pdfPages(pdfData(layoutReport(t, {simpleRows(0)})));
    QCOMPARE(empty.size(), 1);
    QVERIFY(empty.at(0).contains(QStringLiteral("Total qty 0")));
    QVERIFY(empty.at(0).contains(QStringLiteral("Sheet 1/1")));
}

void TstReportEngine::groupsTotalsAndPageNumbers()
{
    const ReportTemplate t = loadTemplate(QStringLiteral("branch_sales.xml"));
    QCOMPARE(t.datasets, QStringList({QStringLiteral("SQL01"), QStringLiteral("SQL02")}));
    QCOMPARE(t.emailHtmlBody,
             QStringLiteral("<p>Dear customer,</p><p>Please find the branch sales attached.</p>"));
    const ReportDocument doc = layoutReport(t, salesData());
    QVERIFY2(doc.errors.isEmpty(), qPrintable(doc.errors.join(u'\n')));
    QCOMPARE(doc.emailHtmlBody, t.emailHtmlBody);
    const QStringList pages = pdfPages(pdfData(doc));
    QVERIFY(pages.size() >= 2);
    const int n = int(pages.size());

    // Every row once, in order, and each page's footer names its page.
    int lastPage = 0;
    for (int row = 1; row <= 90; ++row) {
        int found = -1;
        for (int p = 0; p < n; ++p) {
            if (pages.at(p).contains(code(row))) {
                QVERIFY2(found < 0, qPrintable(code(row) + QStringLiteral(" printed twice")));
                found = p;
            }
        }
        QVERIFY2(found >= lastPage, qPrintable(code(row)));
        lastPage = found;
    }
    for (int p = 0; p < n; ++p) {
        QVERIFY(pages.at(p).contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(n)));
        QVERIFY(pages.at(p).contains(QStringLiteral("Acme Ltd")));
        QVERIFY(pages.at(p).contains(QStringLiteral("Description")));
    }
    QVERIFY(pages.at(0).contains(QStringLiteral("Branch Sales Report")));
    QVERIFY(pages.at(0).contains(QStringLiteral("Prepared for Acme Ltd")));

    // Group header on the page of the group's first row; totals on the page of its last row.
    const auto pageOf = [&](const QString &text) {
        for (int p = 0; p < n; ++p) {
            if (pages.at(p).contains(text))
                return p;
        }
        return -1;
    };
    QCOMPARE(pageOf(QStringLiteral("Branch: A")), pageOf(code(1)));
    QCOMPARE(pageOf(QStringLiteral("Branch: B")), pageOf(code(31)));
    QCOMPARE(pageOf(QStringLiteral("Branch: C")), pageOf(code(71)));
    // A footer that no longer fits goes to the top of the next page, before the next group.
    const QList<QPair<QString, int>> footers = {
        {QStringLiteral("Total for branch A (30 rows)"), 30},
        {QStringLiteral("Total for branch B (40 rows)"), 70},
        {QStringLiteral("Total for branch C (20 rows)"), 90}};
    for (const auto &[footer, lastRow] : footers) {
        const int p = pageOf(footer);
        QVERIFY2(p == pageOf(code(lastRow)) || p == pageOf(code(lastRow)) + 1,
                 qPrintable(footer));
        if (lastRow < 90)
            QVERIFY(p <= pageOf(code(lastRow + 1)));
    }
    QVERIFY(pages.join(u'\n').contains(QStringLiteral("300.00")));
    QVERIFY(pages.join(u'\n').contains(QStringLiteral("100.00")));
    QVERIFY(pages.join(u'\n').contains(QStringLiteral("20,005.00")));
    QVERIFY(pages.join(u'\n').contains(QStringLiteral("1,000.25")));

    const QString last = pages.at(n - 1);
    QVERIFY(last.contains(QStringLiteral("Grand total")));
    QVERIFY(last.contains(QStringLiteral("20,405.00")));
    QVERIFY(last.contains(QStringLiteral("Rows printed: 90")));
    QVERIFY(last.contains(QStringLiteral("Note from dataset two")));
    QVERIFY(last.contains(QStringLiteral("Payment within thirty days.")));
    QVERIFY(last.contains(QStringLiteral("End of report")));
    QCOMPARE(pageOf(QStringLiteral("Grand total")), n - 1);
}

void TstReportEngine::longMemoFlowsOntoNextPage()
{
    // More words than a page holds.
    QStringList words;
    for (int i = 1; i <= 1000; ++i)
        words.append(QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0')));
    DataTable table;
    table.name = QStringLiteral("SQL01");
    table.columns = {QStringLiteral("Title"), QStringLiteral("Notes")};
    table.rows.append({QStringLiteral("First"), QStringLiteral("A short note.")});
    table.rows.append({QStringLiteral("Second"), words.join(u' ')});
    table.rows.append({QStringLiteral("Third"), QStringLiteral("After the memo.")});

    const ReportDocument doc = layoutReport(loadTemplate(QStringLiteral("memo.xml")), {table});
    QVERIFY2(doc.errors.isEmpty(), qPrintable(doc.errors.join(u'\n')));
    const QStringList pages = pdfPages(pdfData(doc));
    QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
    QVERIFY(pages.at(0).contains(QStringLiteral("A short note.")));
    QVERIFY(pages.at(0).contains(QStringLiteral("Second")));
    QVERIFY(pages.at(0).contains(QStringLiteral("w0001")));
    QVERIFY(!pages.at(0).contains(QStringLiteral("w1000")));
    QVERIFY(pages.last().contains(QStringLiteral("w1000")));
    QVERIFY(pages.last().contains(QStringLiteral("After the memo.")));
    // Not a word lost or doubled at the page break.
    const QString all = pages.join(u' ');
    for (const QString &word : words)
        QVERIFY2(all.count(word) == 1, qPrintable(word));
    QVERIFY(pages.at(1).contains(QStringLiteral("Page 2 of %1").arg(pages.size())));
    // The memo's lines on the first page stop above the footer.
    for (const PageItem &item : doc.pages.at(0).items) {
        if (item.text.startsWith(u'w'))
            QVERIFY(item.rect.bottom() <= 210 - 10 - 8 + 0.01);
    }
}

void TstReportEngine::groupBandsStayWithRowsTallerThanAPage()
{
    // Group B's one row has notes longer than a page; the rows of group A before it end
    // wherever the sweep puts them, so B's heading falls at every height of the page's foot.
    const QByteArray xml = R"(<CorvaneReport version="1" name="Groups">
      <page size="A5" margin="10"/>
      <dataset name="SQL01"/>
      <band type="groupHeader" field="Grp" height="9">
        <expression x="0" y="1" width="128" height="6" bold="true" expr="'Heading ' &amp; [Grp]"/>
      </band>
      <band type="detail" height="6">
        <field x="0" y="0" width="25" height="5" field="Title"/>
        <memo x="30" y="0" width="98" height="5" field="Notes"/>
      </band>
      <band type="groupFooter" field="Grp" height="7">
        <expression x="0" y="1" width="128" height="5" italic="true" expr="'Total ' &amp; [Grp]"/>
      </band>
      <band type="pageFooter" height="8">
        <pageNumber x="0" y="2" width="128" height="5" size="8" align="center"/>
      </band>
    </CorvaneReport>)";
    QString error;
    const std::optional<ReportTemplate> t = ReportTemplate::parse(xml, &error);
    QVERIFY2(t, qPrintable(error));
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("line%1").arg(i, 2, 10, QLatin1Char('0'));
    // Page and top of the first item whose text starts with a prefix (last: of the last one).
    const auto where = [](const ReportDocument &doc, const QString &prefix, bool last) {
        QPair<int, qreal> found(-1, 0);
        for (int p = 0; p < doc.pageCount(); ++p) {
            for (const PageItem &item : doc.pages.at(p).items) {
                if (item.kind == PageItem::Text && item.text.startsWith(prefix)
                    && (found.first < 0 || last))
                    found = {p, item.rect.top()};
            }
        }
        return found;
    };
    for (int filler = 1; filler <= 32; ++filler) {
        DataTable table;
        table.name = QStringLiteral("SQL01");
        table.columns = {QStringLiteral("Grp"), QStringLiteral("Title"), QStringLiteral("Notes")};
        for (int i = 0; i < filler; ++i)
            table.rows.append({QStringLiteral("A"), QStringLiteral("a%1").arg(i), QString()});
        table.rows.append({QStringLiteral("B"), QStringLiteral("b"), lines.join(u'\n')});
        const ReportDocument doc = layoutReport(*t, {table});
        QVERIFY2(doc.errors.isEmpty(), qPrintable(doc.errors.join(u'\n')));
        const auto heading = where(doc, QStringLiteral("Heading B"), false);
        const auto firstLine = where(doc, QStringLiteral("line01"), false);
        const auto lastLine = where(doc, QStringLiteral("line60"), true);
        const auto total = where(doc, QStringLiteral("Total B"), false);
        QVERIFY(lastLine.first > firstLine.first); // the row did flow
        QVERIFY2(heading.first == firstLine.first && heading.second < firstLine.second,
                 qPrintable(QStringLiteral("%1 rows before: heading on page %2, first line on "
                                           "page %3").arg(filler).arg(heading.first + 1)
                                .arg(firstLine.first + 1)));
        QVERIFY2(total.first == lastLine.first && total.second > lastLine.second,
                 qPrintable(QStringLiteral("%1 rows before: total on page %2, last line on "
                                           "page %3").arg(filler).arg(total.first + 1)
                                .arg(lastLine.first + 1)));
        // Not a line lost or doubled where the row broke.
        QString all;
        for (int p = 0; p < doc.pageCount(); ++p)
            all += doc.pageText(p) + u'\n';
        for (const QString &line : std::as_const(lines))
            QVERIFY2(all.count(line) == 1, qPrintable(line));
    }
}

void TstReportEngine::picturesFromFileAndBlob()
{
    const ReportDocument doc = layoutReport(loadTemplate(QStringLiteral("branch_sales.xml")),
                                            salesData());
    int pictures = 0;
    for (const ReportPage &page : doc.pages) {
        for (const PageItem &item : page.items)
            pictures += item.kind == PageItem::Image && !item.image.isNull();
    }
    QCOMPARE(pictures, 2);

    // A missing file is reported, not fatal.
    ReportTemplate t = loadTemplate(QStringLiteral("branch_sales.xml"));
    t.baseDir = QStringLiteral("/nonexistent");
    const ReportDocument missing = layoutReport(t, salesData());
    QVERIFY(missing.errors.join(u'\n').contains(QStringLiteral("Image file not found")));
    QVERIFY(missing.pageCount() >= 2);
}

void TstReportEngine::expressions_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("row");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("error");

    QTest::newRow("field") << "[Code]" << 1 << QVariant("R002") << "";
    QTest::newRow("field case") << "[code]" << 0 << QVariant("R001") << "";
    QTest::newRow("other dataset") << "[SQL02.Name]" << 0 << QVariant("second") << "";
    QTest::newRow("arithmetic") << "[Qty] * 2 + 1" << 2 << QVariant(7LL) << "";
    QTest::newRow("brackets") << "([Qty] + 1) * 2" << 2 << QVariant(8LL) << "";
    QTest::newRow("division") << "[Qty] / 2" << 2 << QVariant(1.5) << "";
    QTest::newRow("division by 0") << "[Qty] / 0" << 2 << QVariant() << "";
    QTest::newRow("negate") << "-[Qty]" << 2 << QVariant(-3LL) << "";
    QTest::newRow("join") << "'A' & \"B\" & 1" << 0 << QVariant("AB1") << "";
    QTest::newRow("plus on texts") << "[Code] + '!'" << 0 << QVariant("R001!") << "";
    QTest::newRow("quote") << "'it''s'" << 0 << QVariant("it's") << "";
    QTest::newRow("sum") << "Sum([Qty])" << 0 << QVariant(6LL) << "";
    QTest::newRow("sum of product") << "Sum([Qty] * [Qty])" << 0 << QVariant(14LL) << "";
    QTest::newRow("count") << "Count()" << 0 << QVariant(3LL) << "";
    QTest::newRow("avg") << "Avg([Qty])" << 0 << QVariant(2.0) << "";
    QTest::newRow("min max") << "Min([Code]) & Max([Code])" << 0 << QVariant("R001R003") << "";
    QTest::newRow("sum other dataset") << "Sum([SQL02.Qty])" << 0 << QVariant(40LL) << "";
    QTest::newRow("registered") << "TestCompany()" << 0 << QVariant("Acme Ltd") << "";
    QTest::newRow("registered no brackets") << "testcompany" << 0 << QVariant("Acme Ltd") << "";
    QTest::newRow("registered args") << "TestTwice([Qty])" << 2 << QVariant(6.0) << "";
    QTest::newRow("unknown function") << "NoSuch(1)" << 0 << QVariant()
                                      << "Unknown function NoSuch";
    QTest::newRow("unknown field") << "[Nope]" << 0 << QVariant() << "Unknown field [Nope]";
    QTest::newRow("unknown dataset") << "[SQL05.X]" << 0 << QVariant()
                                     << "Unknown dataset SQL05";
    QTest::newRow("texts need +") << "'a' * 2" << 0 << QVariant() << "needs numbers";

    // Whole numbers are SQL Server's bigint: going past it is an error, never a wrapped number.
    const QString overflow
        = QStringLiteral("Arithmetic overflow error converting expression to data type bigint.");
    QTest::newRow("largest bigint") << "9223372036854775806 + 1" << 0
                                    << QVariant(9223372036854775807LL) << "";
    QTest::newRow("smallest bigint") << "-9223372036854775807 - 1" << 0
                                     << QVariant(qlonglong(-9223372036854775807LL - 1)) << "";
    QTest::newRow("plus overflow") << "9223372036854775807+1" << 0 << QVariant() << overflow;
    QTest::newRow("minus overflow") << "-9223372036854775807 - 2" << 0 << QVariant() << overflow;
    QTest::newRow("times overflow") << "[Qty] * 4611686018427387904" << 1 << QVariant()
                                    << overflow;
    QTest::newRow("negate overflow") << "-(-9223372036854775807 - 1)" << 0 << QVariant()
                                     << overflow;
    QTest::newRow("sum overflow") << "Sum([Qty] * 3074457345618258602)" << 0 << QVariant()
                                  << overflow;
    // 5e18 on the first two rows (together past bigint), -4e18 on the last: the whole would
    // fit, but the running total went past on the second row.
    QTest::newRow("sum overflows before its last row")
        << "Sum(5000000000000000000 - ([Qty] - 1) * ([Qty] - 2) * 4500000000000000000)" << 0
        << QVariant() << overflow;
    QTest::newRow("sum back inside before its last row")
        << "Sum(4000000000000000000 - ([Qty] - 1) * ([Qty] - 2) * 4500000000000000000)" << 0
        << QVariant(3000000000000000000LL) << "";
    // 8e18 and 4e18 go past bigint on the second row; the last row adds 0 to the wrapped
    // total without going past again, so only a remembered overflow refuses the sum.
    QTest::newRow("sum overflows before a row that adds without one")
        << "Sum((3 - [Qty]) * 4000000000000000000)" << 0 << QVariant() << overflow;
    QTest::newRow("overflow inside a join") << "'x' & (9223372036854775807 * 3)" << 0
                                            << QVariant() << overflow;
}

void TstReportEngine::aggregateWithoutValue_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("error");
    QTest::newRow("Sum()") << "Sum()" << "Sum needs one value at position 1";
    QTest::newRow("Avg()") << "Avg()" << "Avg needs one value at position 1";
    QTest::newRow("Min") << "Min" << "Min needs one value at position 1";
    QTest::newRow("max()") << "'a' & max()" << "max needs one value at position 7";
    QTest::newRow("-Avg-4") << "-Avg-4" << "Avg needs one value at position 2";
    QTest::newRow("two values") << "Sum([Qty], 2)" << "Sum takes one value at position 1";
    QTest::newRow("Count of two") << "Count(1, 2)" << "Count takes one value at position 1";
}

void TstReportEngine::aggregateWithoutValue()
{
    QFETCH(QString, source);
    QFETCH(QString, error);
    QString parseError;
    QVERIFY(!Expression::parse(source, &parseError));
    QCOMPARE(parseError, error);

    // In a template it is a template error naming the expression, not a crash at print time.
    QByteArray xml = "<CorvaneReport version=\"1\" name=\"x\"><dataset name=\"SQL01\"/>"
                     "<band type=\"summary\" height=\"10\"><expression x=\"0\" y=\"0\" "
                     "width=\"50\" height=\"5\" expr=\"";
    xml += source.toHtmlEscaped().toUtf8() + "\"/></band></CorvaneReport>";
    QString templateError;
    QVERIFY(!ReportTemplate::parse(xml, &templateError));
    QVERIFY2(templateError.contains(error), qPrintable(templateError));
}

void TstReportEngine::expressionsNestedTooDeeply()
{
    QString error;
    QVERIFY(!Expression::parse(QString(5000, u'(') + u'1', &error));
    QVERIFY2(error.contains(QStringLiteral("nested too deeply")), qPrintable(error));
    QVERIFY(!Expression::parse(QStringLiteral("1+").repeated(20000) + u'1', &error));
    QVERIFY(error.contains(QStringLiteral("longer than")));
    const auto minus = Expression::parse(QString(9001, u'-') + u'1', &error);
    QVERIFY(minus);
    QCOMPARE(minus->evaluate(EvalScope(), &error), QVariant(-1LL));
}

void TstReportEngine::expressions()
{
    QFETCH(QString, source);
    QFETCH(int, row);
    QFETCH(QVariant, expected);
    QFETCH(QString, error);

    DataTable one = simpleRows(3);
    DataTable two;
    two.name = QStringLiteral("SQL02");
    two.columns = {QStringLiteral("Name"), QStringLiteral("Qty")};
    two.rows = {{QStringLiteral("second"), 15}, {QStringLiteral("more"), 25}};
    const QList<DataTable> tables = {one, two};
    EvalScope scope;
    scope.tables = &tables;
    scope.row = row;
    scope.scopeFrom = 0;
    scope.scopeTo = 2;

    QString parseError;
    const auto expr = Expression::parse(source, &parseError);
    QVERIFY2(expr, qPrintable(parseError));
    QString evalError;
    const QVariant value = expr->evaluate(scope, &evalError);
    if (error.isEmpty()) {
        QVERIFY2(evalError.isEmpty(), qPrintable(evalError));
        QCOMPARE(value, expected);
    } else {
        QVERIFY2(evalError.contains(error), qPrintable(evalError));
        QVERIFY(!value.isValid());
    }
}

void TstReportEngine::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    QTest::newRow("grouped") << QVariant(1234567.5) << "#,##0.00" << "1,234,567.50";
    QTest::newRow("rounding") << QVariant(2.345) << "0.00" << "2.35";
    QTest::newRow("negative") << QVariant(-5) << "R #,##0.00" << "-R 5.00";
    QTest::newRow("optional decimals") << QVariant(3.1) << "0.##" << "3.1";
    QTest::newRow("whole") << QVariant(7.6) << "0" << "8";
    QTest::newRow("suffix") << QVariant(15) << "0 %" << "15 %";
    QTest::newRow("text number") << QVariant("12.5") << "0.00" << "12.50";
    QTest::newRow("not a number") << QVariant("abc") << "0.00" << "abc";
    QTest::newRow("date") << QVariant(QDate(2026, 1, 31)) << "yyyy/MM/dd" << "2026/01/31";
    QTest::newRow("date text") << QVariant("2026-03-04") << "dd/MM/yyyy" << "04/03/2026";
    QTest::newRow("placeholder") << QVariant(42) << "Rows: %1" << "Rows: 42";
    QTest::newRow("no format double") << QVariant(12.50) << "" << "12.5";
    QTest::newRow("no format date") << QVariant(QDate(2026, 2, 1)) << "" << "2026/02/01";
    QTest::newRow("null") << QVariant() << "0.00" << "";
    QTest::newRow("blob") << QVariant(QByteArray("\x89PNG")) << "" << "";
}

void TstReportEngine::formats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(formatValue(value, format), expected);
}

void TstReportEngine::htmlOutput()
{
    const ReportDocument doc = layoutReport(loadTemplate(QStringLiteral("branch_sales.xml")),
                                            salesData());
    const QString html = toHtml(doc);
    QCOMPARE(html.count(QStringLiteral("class=\"page\"")), doc.pageCount());
    QVERIFY(html.contains(QStringLiteral("Branch Sales Report")));
    QVERIFY(html.contains(QStringLiteral("Page 1 of %1").arg(doc.pageCount())));
    QCOMPARE(html.count(QStringLiteral("data:image/png;base64,")), 2);
    QVERIFY(html.contains(QStringLiteral("<line ")));
    QVERIFY(html.contains(QStringLiteral("<rect ")));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("CorvaneRelease.HTML"));
    QString error;
    QVERIFY2(writeHtml(doc, file, &error), qPrintable(error));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()), html);
    QVERIFY(!writeHtml(doc, dir.filePath(QStringLiteral("no/such/dir/x.html")), &error));
    QVERIFY(!error.isEmpty());
}

void TstReportEngine::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<int>("rows");
    QTest::newRow("html, one row") << false << 1;
    QTest::newRow("pdf, one row") << true << 1;
    QTest::newRow("pdf, many pages") << true << 400;
}

void TstReportEngine::fullDiskKeepsTheOldFile()
{
    QFETCH(bool, pdf);
    QFETCH(int, rows);
    const ReportDocument doc = layoutReport(loadTemplate(QStringLiteral("simple.xml")),
                                            {simpleRows(rows)});
    FullDisk disk(2 * 1024 * 1024);
    const QString file = disk.path() + (pdf ? "/CorvaneRelease.PDF" : "/CorvaneRelease.HTML");
    if (disk.isMounted()) {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier");
    }
    CRV_NEED_FULL_DISK(disk);
    QString error;
    QVERIFY(pdf ? !writePdf(doc, file, &error) : !writeHtml(doc, file, &error));
    QVERIFY2(error.startsWith("Cannot write " + file + ": "), qPrintable(error));
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("earlier"));
}

void TstReportEngine::printsOnPrinterWithoutDialog()
{
    const ReportDocument doc = layoutReport(loadTemplate(QStringLiteral("simple.xml")),
                                            {simpleRows(60)});
    QString error;
    QVERIFY(!printDocument(doc, QStringLiteral("No Such Printer 42"), &error));
    QCOMPARE(error, QStringLiteral("Printer not found: No Such Printer 42"));

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    QVERIFY2(printDocument(doc, printer, &error), qPrintable(error));
    QFile file(printer.outputFileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList pages = pdfPages(file.readAll());
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages.at(0).contains(code(47)));
    QVERIFY(pages.at(1).contains(code(48)));

    QString fileError;
    const mode_t mask = ::umask(022);
    QVERIFY(writePdf(doc, dir.filePath(QStringLiteral("direct.pdf")), &fileError));
    QVERIFY(writeHtml(doc, dir.filePath(QStringLiteral("direct.html")), &fileError));
    ::umask(mask);
    // Owner-only, as the folders they go to.
    QVERIFY(!crv::os::isReadableByOthers(dir.filePath(QStringLiteral("direct.pdf"))));
    QVERIFY(!crv::os::isReadableByOthers(dir.filePath(QStringLiteral("direct.html"))));
    QVERIFY(!writePdf(doc, dir.filePath(QStringLiteral("no/such/dir/x.pdf")), &fileError));
    QVERIFY2(fileError.startsWith(QStringLiteral("Cannot write ")
                                  + dir.filePath(QStringLiteral("no/such/dir/x.pdf"))),
             qPrintable(fileError));
}

void TstReportEngine::previewZoomAndPages()
{
    ReportPreview preview;
    preview.resize(900, 700);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.currentPage(), 0);

    QSignalSpy pageSpy(&preview, &ReportPreview::pageChanged);
    QSignalSpy zoomSpy(&preview, &ReportPreview::zoomChanged);
    preview.setDocument(layoutReport(loadTemplate(QStringLiteral("simple.xml")),
                                     {simpleRows(100)}));
    QCOMPARE(preview.pageCount(), 3);
    QCOMPARE(preview.currentPage(), 1);
    preview.nextPage();
    preview.nextPage();
    preview.nextPage();
    QCOMPARE(preview.currentPage(), 3);
    preview.previousPage();
    QCOMPARE(preview.currentPage(), 2);
    preview.firstPage();
    QCOMPARE(preview.currentPage(), 1);
    preview.lastPage();
    QCOMPARE(preview.currentPage(), 3);
    QVERIFY(pageSpy.count() >= 5);

    QCOMPARE(preview.zoomPercent(), 100);
    preview.zoomIn();
    QCOMPARE(preview.zoomPercent(), 125);
    preview.setZoomPercent(290);
    preview.zoomIn();
    QCOMPARE(preview.zoomPercent(), 300);
    preview.zoomIn();
    QCOMPARE(preview.zoomPercent(), 300);
    preview.setZoomPercent(52);
    preview.zoomOut();
    QCOMPARE(preview.zoomPercent(), 50);
    preview.zoomOut();
    QCOMPARE(preview.zoomPercent(), 50);
    preview.setZoomPercent(20);
    QCOMPARE(preview.zoomPercent(), 50);
    preview.setZoomPercent(400);
    QCOMPARE(preview.zoomPercent(), 300);
    QVERIFY(zoomSpy.count() >= 4);

    const QWidget *canvas = preview.widget();
    preview.fitPageWidth();
    QCOMPARE(preview.zoomMode(), ReportPreview::ZoomMode::PageWidth);
    QVERIFY(canvas->width() <= preview.viewport()->width());
    QVERIFY(canvas->width() >= preview.viewport()->width() - 40);
    preview.fitWholePage();
    QVERIFY(canvas->height() <= preview.viewport()->height());
    QVERIFY(canvas->width() <= preview.viewport()->width());
    preview.setZoomPercent(100);
    QCOMPARE(preview.zoomMode(), ReportPreview::ZoomMode::Percent);

    // The page is painted: the canvas shows dark text on the white page.
    preview.firstPage();
    const QImage shot = preview.widget()->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); y += 2) {
        for (int x = 0; x < shot.width(); x += 2)
            dark += qGray(shot.pixel(x, y)) < 60;
    }
    QVERIFY(dark > 50);
}

void TstReportEngine::shippedExampleTemplateIsValid()
{
    QFile file(QStringLiteral(CRV_SOURCE_DIR "/resources/reports/example-stock-list.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString error;
    const std::optional<ReportTemplate> t = ReportTemplate::parse(file.readAll(), &error);
    QVERIFY2(t, qPrintable(error));
    DataTable stock;
    stock.columns = {QStringLiteral("Category"), QStringLiteral("ItemCode"),
                     QStringLiteral("Description"), QStringLiteral("OnHand"),
                     QStringLiteral("Price"), QStringLiteral("Notes")};
    stock.rows = {{QStringLiteral("TOOLS"), QStringLiteral("HAM01"), QStringLiteral("Hammer"), 12,
                   149.95, QStringLiteral("Claw hammer")},
                  {QStringLiteral("TOOLS"), QStringLiteral("SAW02"), QStringLiteral("Saw"), 3,
                   299.5, QString()}};
    const ReportDocument doc = layoutReport(*t, {stock});
    const QStringList pages = pdfPages(pdfData(doc));
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.at(0).contains(QStringLiteral("HAM01")));
    QVERIFY(pages.at(0).contains(QStringLiteral("Page 1 of 1")));
}

void TstReportEngine::documentedExamplesAreValid()
{
    // The administrator's guide shows whole templates; each must read as it stands.
    QFile file(QStringLiteral(CRV_SOURCE_DIR "/docs/report-templates.md"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression block(QStringLiteral("```(xml|json)\\n(.*?)```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    int examples = 0;
    for (auto it = block.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString error;
        QVERIFY2(ReportTemplate::parse(m.captured(2).toUtf8(), &error), qPrintable(error));
        ++examples;
    }
    QCOMPARE(examples, 2);
}

QTEST_MAIN(TstReportEngine)
#include "tst_reportengine.moc"
