// The three release-notes templates as a customer receives them: page 1 laid out over lines
// whose version, task number and title are as long as their columns allow, with notes in
// Chinese and Greek, written as PDF, read back with QtPdf and checked without pixels; and
// many tasks over several pages: each task whole on one page, its rows clear of the footer.

#include "core/Globals.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportRender.h"
#include "platform/report/ReportTemplate.h"
#include "reporting/ReportFunctions.h"
#include "support/PrintedPdf.h"

#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QtTest>

using namespace crv::report;

namespace {

const QString kVersion = QStringLiteral("2026.12.17-RC.00042X");        // 20 characters
const QString kTaskId = QStringLiteral("CRV-WYN-2026-0001234");         // 20 characters
// Chinese without the characters that are also Kangxi radicals: a PDF maps such a glyph back
// to the radical, so the text would not read back as written.
const QString kNotes = QStringLiteral("库存报表的合计错误已修复。\r\n"
                                      "Διορθώθηκε το σφάλμα στρογγυλοποίησης.");
const QString kChinese = QStringLiteral("库存报表的合计错误已修复");
const QString kGreek = QStringLiteral("Διορθώθηκε το σφάλμα");

// A title of 200 characters without a blank to break at.
QString longTitle()
{
    QString title = QStringLiteral("StocktakeTotalsRoundedPerLine");
    while (title.size() < 200)
        title += QStringLiteral("AndPerWarehouse");
    return title.left(200);
}

DataTable releaseLines()
{
    DataTable t;
    t.name = QStringLiteral("SQL01");
    t.columns = {"RecID",  "ReleaseID", "Version", "ReleaseDate", "CustID", "CustName",
                 "ModCode", "TaskID",   "TaskType", "Title",      "Notes"};
    const QString customer = QStringLiteral("Acme Stores (Pty) Ltd");
    t.rows.append({1, 12, kVersion, "2026/12/17", 7, customer, "STK", kTaskId, "New Feature",
                   longTitle(), kNotes});
    t.rows.append({2, 12, kVersion, "2026/12/17", 7, customer, "STK", "T-2", "Bug Fix",
                   "Second task", QString()});
    return t;
}

// The texts of the column in which a text starting with prefix begins, from the top down.
QString columnText(const QList<PageItem> &texts, const QString &prefix)
{
    qreal left = -1;
    for (const PageItem &item : texts) {
        if (item.text.startsWith(prefix)) {
            left = item.rect.left();
            break;
        }
    }
    QList<PageItem> column;
    for (const PageItem &item : texts) {
        if (qAbs(item.rect.left() - left) < 0.01)
            column.append(item);
    }
    std::stable_sort(column.begin(), column.end(), [](const PageItem &a, const PageItem &b) {
        return a.rect.top() < b.rect.top();
    });
    QString joined;
    for (const PageItem &item : std::as_const(column))
        joined += item.text;
    return joined;
}

// Many tasks over several pages, two customers and two versions; each note has three
// paragraphs of Chinese and Greek, each marked with its task and place ("N007-2").
DataTable manyTasks(int count)
{
    DataTable t = releaseLines();
    t.rows.clear();
    for (int i = 0; i < count; ++i) {
        QStringList notes;
        for (int k = 1; k <= 3; ++k) {
            notes << QStringLiteral("N%1-%2 库存报表的合计已修复 ηρς γράφημα")
                         .arg(i, 3, 10, QLatin1Char('0'))
                         .arg(k);
        }
        const QString version = QStringLiteral("2026.%1").arg(i < count / 2 ? 1 : 2);
        t.rows.append({i + 1, 12, version, "2026/12/17", 7 + i / 20, "Acme Stores", "STK",
                       QStringLiteral("T-%1").arg(i, 3, 10, QLatin1Char('0')), "Bug Fix",
                       QStringLiteral("Task %1 title").arg(i), notes.join("\r\n")});
    }
    return t;
}

struct Shipped
{
    std::optional<ReportTemplate> report;
    ReportDocument document;
    QString error; ///< the template's or the layout's faults
};

// A shipped template laid out over lines, with the report's code and name set as the viewer
// sets them from the report's row.
Shipped layOutShipped(const QString &code, const QString &name, const DataTable &lines)
{
    gReportCode = code;
    gReportName = name;
    Shipped shipped;
    shipped.report = ReportTemplate::load(
        QStringLiteral(CRV_SOURCE_DIR "/resources/reports/") + code + ".xml", &shipped.error);
    if (shipped.report) {
        shipped.document = layoutReport(*shipped.report, {lines});
        shipped.error = shipped.document.errors.join('\n');
    }
    return shipped;
}

// The document as PDF; with CRV_REPORT_DUMP set to a folder it is also kept there as
// name.pdf, to be looked at (pdftoppm).
QByteArray keptPdf(const ReportDocument &document, const QString &name)
{
    const QByteArray pdf = pdfData(document);
    if (qEnvironmentVariableIsSet("CRV_REPORT_DUMP")) {
        QFile out(qEnvironmentVariable("CRV_REPORT_DUMP") + '/' + name + ".pdf");
        if (out.open(QIODevice::WriteOnly))
            out.write(pdf);
    }
    return pdf;
}

// Ten customers of three tasks each, one version per customer; a task's notes have one to
// three lines, the first task's extraLines more, which moves every later page end.
constexpr int kCustomers = 10;
constexpr int kTasksEach = 3;

DataTable groupedTasks(int extraLines)
{
    DataTable t = releaseLines();
    t.rows.clear();
    for (int i = 0; i < kCustomers * kTasksEach; ++i) {
        const int customer = i / kTasksEach;
        QStringList notes;
        for (int k = 0; k < 1 + i % 3 + (i == 0 ? extraLines : 0); ++k)
            notes << QStringLiteral("Line %1 of the notes of this task").arg(k + 1);
        t.rows.append({i + 1, 12, QStringLiteral("2026.%1").arg(customer), "2026/12/17",
                       101 + customer, QStringLiteral("Store%1").arg(customer), "STK",
                       QStringLiteral("T-%1").arg(i, 3, 10, QLatin1Char('0')), "Bug Fix",
                       QStringLiteral("Task %1 title").arg(i), notes.join("\r\n")});
    }
    return t;
}

struct Found
{
    int index = -1;
    QRectF bounds; ///< points, from the top left of the page
};

} // namespace

class TestWYN290Print : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstPageReadsAsADocument_data();
    void firstPageReadsAsADocument();
    void tasksStayWholeAndClearOfTheFooter_data();
    void tasksStayWholeAndClearOfTheFooter();
    void groupHeadingsAndTotalsKeepTheirTasks_data();
    void groupHeadingsAndTotalsKeepTheirTasks();
};

void TestWYN290Print::initTestCase()
{
    RegisterReportFunctions();
    gUserCode = QStringLiteral("ADMIN");
    gLoginUser = QStringLiteral("JOHN");
    gCompanyCode = QStringLiteral("CRV");
}

void TestWYN290Print::firstPageReadsAsADocument_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("headings");
    QTest::newRow("grouped by customer")
        << "WYN290A" << "Release Grouped by Customer"
        << QStringList({"Module", "Task", "Type", "Version", "Title"});
    QTest::newRow("full summary")
        << "WYN290B" << "Full Release Summary"
        << QStringList({"Version", "Released", "Module", "Task", "Type", "Title", "Customer"});
    QTest::newRow("customer list")
        << "WYN290C" << "Customer List (Multiple Releases)"
        << QStringList({"Module", "Task", "Type", "Title"});
}

void TestWYN290Print::firstPageReadsAsADocument()
{
    QFETCH(QString, report);
    QFETCH(QString, title);
    QFETCH(QStringList, headings);
    const Shipped shipped = layOutShipped(report, title, releaseLines());
    QVERIFY2(shipped.error.isEmpty(), qPrintable(shipped.error));
    const ReportDocument &document = shipped.document;
    const QByteArray pdf = keptPdf(document, report);

    // Laid out: no text is wider than its box, and no two text boxes share any room.
    QList<PageItem> texts;
    for (const PageItem &item : document.pages.value(0).items) {
        if (item.kind == PageItem::Text && !item.text.isEmpty())
            texts.append(item);
    }
    for (const PageItem &item : std::as_const(texts)) {
        QVERIFY2(textWidth(item.text, item.font) <= item.rect.width() + 0.05,
                 qPrintable(QString("wider than its box: %1").arg(item.text)));
    }
    for (int a = 0; a < texts.size(); ++a) {
        for (int b = a + 1; b < texts.size(); ++b) {
            const QRectF common = texts.at(a).rect.intersected(texts.at(b).rect);
            QVERIFY2(common.width() < 0.01 || common.height() < 0.01,
                     qPrintable(QString("\"%1\" overlaps \"%2\"")
                                    .arg(texts.at(a).text, texts.at(b).text)));
        }
    }
    // The long identifiers and the title wrap inside their columns: nothing of them is lost.
    // The customer list shows the version in its group heading.
    QStringList values{kTaskId, longTitle()};
    if (report == "WYN290C")
        QVERIFY(document.pageText(0).contains("Version " + kVersion));
    else
        values << kVersion;
    for (const QString &value : std::as_const(values))
        QVERIFY2(columnText(texts, value.left(3)).contains(value),
                 qPrintable(value + " in " + columnText(texts, value.left(3))));

    crv::test::PdfBytes bytes(pdf);
    QPdfDocument &read = bytes.document();
    QCOMPARE(read.status(), QPdfDocument::Status::Ready);
    const QSizeF page = read.pagePointSize(0);
    const QImage image = read.render(0, (page * 2).toSize());
    QVERIFY(!image.isNull());

    const QString text = read.getAllText(0).text();
    const auto find = [&](const QString &what) {
        Found f;
        f.index = text.indexOf(what);
        if (f.index >= 0)
            f.bounds = read.getSelectionAtIndex(0, f.index, int(what.size())).boundingRectangle();
        return f;
    };
    // A title that names the document, and no company field left empty.
    const Found heading = find(title);
    QVERIFY2(heading.index >= 0, qPrintable(text));
    QVERIFY2(!text.contains("CRV -") && !text.contains("CRV - "), qPrintable(text));
    // Title, then the headings on one line below it, then the first task below them.
    const Found first = find(QStringLiteral("STK"));
    QVERIFY(first.index >= 0);
    qreal headingsTop = -1;
    for (const QString &name : std::as_const(headings)) {
        const Found h = find(name);
        QVERIFY2(h.index >= 0, qPrintable(name));
        QVERIFY2(h.bounds.top() > heading.bounds.bottom(), qPrintable(name));
        QVERIFY2(h.bounds.bottom() < first.bounds.top(), qPrintable(name));
        if (headingsTop < 0)
            headingsTop = h.bounds.top();
        QVERIFY2(qAbs(h.bounds.top() - headingsTop) < 1, qPrintable(name));
    }
    // Notes outside the Latin script print with glyphs that read back.
    QVERIFY2(text.contains(kChinese), qPrintable(text));
    QVERIFY2(text.contains(kGreek), qPrintable(text));
}

void TestWYN290Print::tasksStayWholeAndClearOfTheFooter_data()
{
    QTest::addColumn<QString>("report");
    QTest::newRow("grouped by customer") << "WYN290A";
    QTest::newRow("full summary") << "WYN290B";
    QTest::newRow("customer list") << "WYN290C";
}

void TestWYN290Print::tasksStayWholeAndClearOfTheFooter()
{
    QFETCH(QString, report);
    constexpr int kTasks = 60;
    const Shipped shipped = layOutShipped(report, report, manyTasks(kTasks));
    QVERIFY2(shipped.error.isEmpty(), qPrintable(shipped.error));
    const ReportDocument &document = shipped.document;
    const std::optional<ReportTemplate> &t = shipped.report;
    QVERIFY(document.pageCount() >= 3);

    // Every line of a task's notes is on the page of the task.
    static const QRegularExpression marker(QStringLiteral("^(T|N)(\\d{3})"));
    QList<int> taskPage(kTasks, -1);
    QList<QPair<int, int>> notePages; // task, page
    for (int p = 0; p < document.pageCount(); ++p) {
        for (const PageItem &item : document.pages.at(p).items) {
            const QRegularExpressionMatch m = marker.match(QString(item.text).remove('-'));
            if (item.kind != PageItem::Text || !m.hasMatch())
                continue;
            if (m.captured(1) == "T")
                taskPage[m.captured(2).toInt()] = p;
            else
                notePages.append({m.captured(2).toInt(), p});
        }
    }
    QCOMPARE(notePages.size(), 3 * kTasks);
    for (const auto &[task, page] : std::as_const(notePages))
        QVERIFY2(taskPage.at(task) == page, qPrintable(QString("notes of task %1 on page %2, "
                                                               "the task on page %3")
                                                           .arg(task).arg(page + 1)
                                                           .arg(taskPage.at(task) + 1)));

    // Drawn: the rows end clear of the footer's rule: no ink from a millimetre above it to
    // the edge of the rule's own stroke.
    const ReportBand *footer = t->band(BandKind::PageFooter);
    QVERIFY(footer);
    qreal ruleY = -1;
    for (const ReportElement &e : footer->elements) {
        if (e.kind == ElementKind::Line)
            ruleY = t->pageSize.height() - t->margins.bottom() - footer->height + e.from.y();
    }
    QVERIFY(ruleY > 0);
    const QByteArray pdf = keptPdf(document, report + "-pages");
    crv::test::PdfBytes bytes(pdf);
    QPdfDocument &read = bytes.document();
    QCOMPARE(read.status(), QPdfDocument::Status::Ready);
    constexpr qreal kPxPerMm = 300 / 25.4;
    for (int p = 0; p < read.pageCount(); ++p) {
        const QImage image = read.render(p, (document.pageSize * kPxPerMm).toSize())
                                 .convertToFormat(QImage::Format_ARGB32);
        const int from = int((ruleY - 1) * kPxPerMm);
        const int to = int((ruleY - 0.4) * kPxPerMm);
        for (int y = from; y < to; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb px = image.pixel(x, y);
                QVERIFY2(qAlpha(px) < 100 || qGray(px) >= 160,
                         qPrintable(QString("ink %1 mm above the footer's rule on page %2")
                                        .arg((ruleY * kPxPerMm - y) / kPxPerMm)
                                        .arg(p + 1)));
            }
        }
    }
}

void TestWYN290Print::groupHeadingsAndTotalsKeepTheirTasks_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("heading");   ///< the word a group heading starts with
    QTest::addColumn<bool>("totals");       ///< the report closes each group with a line
    QTest::newRow("grouped by customer") << "WYN290A" << "Customer" << true;
    QTest::newRow("customer list") << "WYN290C" << "Version" << false;
}

void TestWYN290Print::groupHeadingsAndTotalsKeepTheirTasks()
{
    QFETCH(QString, report);
    QFETCH(QString, heading);
    QFETCH(bool, totals);
    // The group value that follows the heading word, per customer.
    const auto groupValue = [&](int customer) {
        return report == "WYN290A" ? QString::number(101 + customer)
                                   : QStringLiteral("2026.%1").arg(customer);
    };
    const auto task = [](int i) { return QStringLiteral("T-%1").arg(i, 3, 10, QLatin1Char('0')); };
    int headingsOnTop = 0;   // headings that start a page after the first
    int totalsWithOneTask = 0; // totals whose page starts with their group's last task
    for (int extra = 0; extra < 20; ++extra) {
        const Shipped shipped = layOutShipped(report, report, groupedTasks(extra));
        QVERIFY2(shipped.error.isEmpty(), qPrintable(shipped.error));
        const QByteArray pdf = keptPdf(shipped.document, QStringLiteral("%1-groups-%2")
                                                             .arg(report).arg(extra));
        const QList<crv::test::PdfPageWords> read = crv::test::PopplerWords(pdf);
        QVERIFY(read.size() >= 2);
        // Read back: on which page and how far down each heading, total and task is drawn.
        QMap<QString, QPair<int, qreal>> at; // "H<customer>", "F<customer>", task -> page, top
        for (int p = 0; p < read.size(); ++p) {
            const QSizeF page = read.at(p).size;
            const QList<crv::test::PdfText> &words = read.at(p).words;
            qreal firstTop = page.height();
            QString first;
            for (int w = 0; w < words.size(); ++w) {
                const crv::test::PdfText &word = words.at(w);
                QVERIFY2(QRectF(QPointF(0, 0), page).contains(word.bounds),
                         qPrintable(QString("\"%1\" drawn off page %2").arg(word.text).arg(p + 1)));
                QString key;
                if (word.text.startsWith("T-") && word.text.size() == 5)
                    key = word.text;
                for (int c = 0; c < kCustomers && w + 1 < words.size(); ++c) {
                    if (word.text == heading && words.at(w + 1).text == groupValue(c))
                        key = QStringLiteral("H%1").arg(c);
                    if (word.text == "task(s)" && w + 2 < words.size()
                        && words.at(w + 2).text == QStringLiteral("Store%1").arg(c))
                        key = QStringLiteral("F%1").arg(c);
                }
                if (key.isEmpty())
                    continue;
                QVERIFY2(!at.contains(key), qPrintable(key + " twice"));
                at.insert(key, {p, word.bounds.top()});
                if (word.bounds.top() < firstTop) {
                    firstTop = word.bounds.top();
                    first = key;
                }
            }
            if (p > 0 && first.startsWith('H'))
                ++headingsOnTop;
            for (int c = 0; c < kCustomers; ++c) {
                if (p > 0 && first == task((c + 1) * kTasksEach - 1)
                    && at.value(QStringLiteral("F%1").arg(c)).first == p)
                    ++totalsWithOneTask;
            }
        }
        for (int c = 0; c < kCustomers; ++c) {
            // A group's heading on the page of its first task, above it.
            const QString h = QStringLiteral("H%1").arg(c);
            const QString firstTask = task(c * kTasksEach);
            QVERIFY2(at.contains(h) && at.contains(firstTask), qPrintable(h + " " + firstTask));
            QVERIFY2(at.value(h).first == at.value(firstTask).first
                         && at.value(h).second < at.value(firstTask).second,
                     qPrintable(QString("heading of group %1 on page %2, its first task on page "
                                        "%3 (%4 more lines)")
                                    .arg(c).arg(at.value(h).first + 1)
                                    .arg(at.value(firstTask).first + 1).arg(extra)));
            if (!totals)
                continue;
            // Its total on the page of its last task, below it.
            const QString f = QStringLiteral("F%1").arg(c);
            const QString lastTask = task((c + 1) * kTasksEach - 1);
            QVERIFY2(at.contains(f) && at.contains(lastTask), qPrintable(f + " " + lastTask));
            QVERIFY2(at.value(f).first == at.value(lastTask).first
                         && at.value(f).second > at.value(lastTask).second,
                     qPrintable(QString("total of group %1 on page %2, its last task on page "
                                        "%3 (%4 more lines)")
                                    .arg(c).arg(at.value(f).first + 1)
                                    .arg(at.value(lastTask).first + 1).arg(extra)));
        }
    }
    // The page ends fell where the rules had work to do: a heading carried to the next page
    // with its task, a total with its group's last task.
    QVERIFY2(headingsOnTop > 0, "no heading started a page");
    if (totals)
        QVERIFY2(totalsWithOneTask > 0, "no total went over with its last task");
}

QTEST_MAIN(TestWYN290Print)
#include "tst_wyn290print.moc"
