// The print button of a list: the printout as it leaves the printer (a PDF file here), read
// back with QtPdf: the title and the headings on every page, whole numbers and heading words,
// rows kept together on one page, leading blanks kept, columns spread over the page.
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridPrint.h"
#include "support/FileRights.h"
#include "support/ModalResponder.h"
#include "support/PrintedPdf.h"

#include <QAbstractButton>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPdfSelection>
#include <QTemporaryDir>
#include <QtTest>

using crv::ui::DataGrid;
using crv::ui::GridColumn;

namespace {

const QString kTitle = QStringLiteral("Parameters List");

qint64 number(int row)
{
    return 2147483647LL - row;
}

QString key(int row)
{
    return QStringLiteral("Row%1").arg(row, 3, 10, QLatin1Char('0'));
}

// A note as long as a few lines of its column, every fifth one much longer; it ends in a word
// that marks its row.
QString note(int row)
{
    QString text = key(row) + QStringLiteral(" the parameter sets how the stock take rounds "
                                             "its totals per warehouse and per line");
    for (int k = 0; k < (row % 5 == 0 ? 6 : 1); ++k)
        text += QStringLiteral(" and keeps the counted quantities apart from the booked ones");
    return text + QStringLiteral(" end") + key(row);
}

// The pages of a printed PDF as poppler reads them, each word checked to be drawn inside the
// part of the page the printer prints on (a word cut off by the printout's edge fails).
QList<crv::test::PdfPageWords> printedWords(const QString &pdf, const QRectF &printable)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<crv::test::PdfPageWords> pages = crv::test::PopplerWords(file.readAll());
    const QRectF inside = printable.adjusted(-0.5, -0.5, 0.5, 0.5);
    for (int p = 0; p < pages.size(); ++p) {
        for (const crv::test::PdfText &word : pages.at(p).words) {
            if (!inside.contains(word.bounds)) {
                qWarning("\"%s\" on page %d is drawn at %g,%g-%g,%g, outside %g,%g-%g,%g",
                         qPrintable(word.text), p + 1, word.bounds.left(), word.bounds.top(),
                         word.bounds.right(), word.bounds.bottom(), inside.left(), inside.top(),
                         inside.right(), inside.bottom());
                return {};
            }
        }
    }
    return pages;
}

// Prints a grid as a user does, to a PDF file (kept in CRV_REPORT_DUMP as name when that is
// set), and reads it back as printedWords() does; empty when the print failed.
QList<crv::test::PdfPageWords> printAndRead(DataGrid &grid, const QString &name,
                                            int *previewPages = nullptr)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(name);
    QRectF printable;
    crv::test::ModalResponder modal;
    crv::test::AnswerPrintToPdf(modal, pdf, previewPages, &printable);
    if (!crv::ui::PrintGrid(&grid, nullptr, kTitle))
        return {};
    if (qEnvironmentVariableIsSet("CRV_REPORT_DUMP"))
        QFile::copy(pdf, qEnvironmentVariable("CRV_REPORT_DUMP") + '/' + name);
    return printedWords(pdf, printable);
}

// Where a word is drawn: its page and bounds; page -1 when it is not there, -2 when it is
// there more than once.
struct Placed
{
    int page = -1;
    QRectF bounds;
};

Placed placeOf(const QList<crv::test::PdfPageWords> &pages, const QString &word)
{
    Placed placed;
    for (int p = 0; p < pages.size(); ++p) {
        for (const crv::test::PdfText &text : pages.at(p).words) {
            if (text.text != word)
                continue;
            if (placed.page != -1)
                return {-2, {}};
            placed = {p, text.bounds};
        }
    }
    return placed;
}

} // namespace

class TestGridPrint : public QObject
{
    Q_OBJECT

private slots:
    void printedListReadsAsATable();
    void rowTallerThanAPageGoesOnOverTheNextPages();
    void failedPrintSaysWhy();
    void columnsGetWidthByNeed();
    void cellsOfARowShareTheirBaselines();
};

void TestGridPrint::printedListReadsAsATable()
{
    DataGrid grid;
    grid.setColumns({GridColumn{"ParamNo", "ParamNo"}, GridColumn{"Swop", "Swop"},
                     GridColumn{"Notes", "Parameter Description"},
                     GridColumn{"Value", "Value"}});
    QList<QVariantList> rows;
    constexpr int kRows = 60;
    for (int r = 0; r < kRows; ++r) {
        rows.append({number(r), r % 2 ? "Y" : "N", note(r),
                     r % 2 ? QStringLiteral("   indented") : QStringLiteral("plain")});
    }
    grid.setRows({"ParamNo", "Swop", "Notes", "Value"}, rows);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("list.pdf");
    int previewPages = 0;
    QRectF printable;
    crv::test::ModalResponder modal;
    crv::test::AnswerPrintToPdf(modal, pdf, &previewPages, &printable);
    QVERIFY(crv::ui::PrintGrid(&grid, nullptr, kTitle));
    // Every word drawn inside the printed part of its page: no row started at a page's foot
    // and cut there.
    QVERIFY(!printedWords(pdf, printable).isEmpty());

    QPdfDocument doc;
    QCOMPARE(doc.load(pdf), QPdfDocument::Error::None);
    QVERIFY(doc.pageCount() > 1);
    QCOMPARE(previewPages, doc.pageCount());

    QList<int> pageOf(kRows, -1);
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QString text = doc.getAllText(p).text();
        // The title, then the headings, each word whole, then the rows.
        int at = int(text.indexOf(kTitle));
        QVERIFY2(at >= 0, qPrintable(text));
        for (const QString &heading : {"ParamNo", "Swop", "Parameter", "Description", "Value"}) {
            const int next = int(text.indexOf(heading, at + 1));
            QVERIFY2(next > at, qPrintable(QString("%1 on page %2: %3").arg(heading).arg(p + 1)
                                               .arg(text)));
            at = next;
        }
        for (int r = 0; r < kRows; ++r) {
            const int row = int(text.indexOf(key(r) + ' '));
            if (row < 0)
                continue;
            QVERIFY2(row > at, qPrintable(key(r)));
            QCOMPARE(pageOf.at(r), -1);
            pageOf[r] = p;
            // The whole row on this page: its number unbroken and the end of its note.
            QVERIFY2(text.contains(QString::number(number(r))),
                     qPrintable(QString::number(number(r)) + " in " + text));
            QVERIFY2(text.contains("end" + key(r)), qPrintable(key(r)));
        }
    }
    QVERIFY2(!pageOf.contains(-1), "a row is missing");

    if (qEnvironmentVariableIsSet("CRV_REPORT_DUMP"))
        QFile::copy(pdf, qEnvironmentVariable("CRV_REPORT_DUMP") + "/list.pdf");
    // Leading blanks kept: an indented value starts right of a plain one in its column.
    const QString first = doc.getAllText(0).text();
    const auto bounds = [&](const QString &what) {
        const int index = int(first.indexOf(what));
        return index < 0 ? QRectF()
                         : doc.getSelectionAtIndex(0, index, int(what.size())).boundingRectangle();
    };
    const QRectF indented = bounds("indented");
    const QRectF plain = bounds("plain");
    QVERIFY(indented.isValid() && plain.isValid());
    QVERIFY2(indented.left() - plain.left() > 5,
             qPrintable(QString("%1 vs %2").arg(indented.left()).arg(plain.left())));
    // The table takes the page's width: its last column sits in the right part of the page.
    const QRectF value = bounds("Value");
    QVERIFY2(value.left() > doc.pagePointSize(0).width() * 0.7,
             qPrintable(QString::number(value.left())));
}

void TestGridPrint::rowTallerThanAPageGoesOnOverTheNextPages()
{
    DataGrid grid;
    grid.setColumns({GridColumn{"Key", "Key"}, GridColumn{"Lines", "Lines"},
                     GridColumn{"Note", "Note"}});
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0'));
    QList<QVariantList> rows;
    for (int r = 0; r < 10; ++r) {
        rows.append({key(r), r == 5 ? lines.join('\n') : QStringLiteral("short"),
                     QStringLiteral("note%1").arg(r)});
    }
    grid.setRows({"Key", "Lines", "Note"}, rows);

    int previewPages = 0;
    const QList<crv::test::PdfPageWords> pages = printAndRead(grid, "tall.pdf", &previewPages);
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    QCOMPARE(previewPages, int(pages.size()));
    // Every line once, in order, over the pages; the rows after it below its last line.
    Placed before = placeOf(pages, key(5));
    QVERIFY(before.page >= 0);
    for (const QString &line : std::as_const(lines) + QStringList{key(6)}) {
        const Placed at = placeOf(pages, line);
        QVERIFY2(at.page >= 0, qPrintable(line + (at.page == -2 ? " twice" : " missing")));
        QVERIFY2(at.page > before.page
                     || (at.page == before.page && at.bounds.top() >= before.bounds.top()),
                 qPrintable(line));
        before = at;
    }
    // Each page of the row starts under the title and the headings.
    for (int p = 0; p < pages.size(); ++p) {
        QVERIFY(!pages.at(p).words.isEmpty());
        QCOMPARE(pages.at(p).words.first().text, QString("Parameters"));
    }
}

void TestGridPrint::failedPrintSaysWhy()
{
    DataGrid grid;
    grid.setColumns({GridColumn{"Key", "Key"}});
    grid.setRows({"Key"}, {{key(1)}});
    QTemporaryDir dir;
    const QString pdf = dir.filePath("list.pdf");
    const WithoutRootFileRights asAUser;
    crv::test::ModalResponder modal;
    modal.expect("QPrintDialog").then([&](QDialog *d) {
        QPrinter *printer = static_cast<QPrintDialog *>(d)->printer();
        d->accept();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
    });
    // The folder becomes read-only while the preview is open.
    modal.expect("crv::ui::GridPrintPreview").then([&](QDialog *d) {
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        d->findChild<QAbstractButton *>("btnPrint")->click();
    });
    modal.expect("QMessageBox").click("OK");
    const bool printed = crv::ui::PrintGrid(&grid, nullptr, kTitle);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner);
    QVERIFY(!printed);
    QVERIFY(!QFile::exists(pdf));
    const QList<crv::test::ShownDialog> said = modal.shown("QMessageBox");
    QCOMPARE(said.size(), 1);
    QCOMPARE(said.first().title, "Print " + kTitle);
    QCOMPARE(said.first().message(), QString("The list was not printed. The file \"%1\" could "
                                             "not be written: Permission denied.").arg(pdf));
}

void TestGridPrint::columnsGetWidthByNeed()
{
    // A name that fits its column beside a long note: the name keeps its line, the note wraps
    // in what is left.
    const QString name = QStringLiteral("Corvane Retail Head Depot Warehouse");
    QString note;
    for (int k = 0; k < 12; ++k)
        note += QStringLiteral("the note goes on about the stock take and its totals ");
    DataGrid grid;
    grid.setColumns({GridColumn{"Code", "Code"}, GridColumn{"Name", "Name"},
                     GridColumn{"Note", "Note"}, GridColumn{"Value", "Value"}});
    grid.setRows({"Code", "Name", "Note", "Value"},
                 {{"C1", name, note.trimmed(), "Y"}, {"C2", "Short", "Short note", "N"}});
    const QList<crv::test::PdfPageWords> pages = printAndRead(grid, "widths.pdf");
    QCOMPARE(pages.size(), 1);
    const Placed first = placeOf(pages, "Corvane");
    QVERIFY(first.page == 0);
    for (const QString &word : name.split(' ')) {
        const Placed at = placeOf(pages, word);
        QVERIFY2(at.page == 0 && qAbs(at.bounds.top() - first.bounds.top()) < 0.5,
                 qPrintable(word + " is not on the name's line"));
    }
    // The note wraps over several lines and the table still spans the page.
    QVERIFY(placeOf(pages, "about").page == -2);
    const Placed value = placeOf(pages, "Value");
    QVERIFY2(value.bounds.left() > pages.first().size.width() * 0.8,
             qPrintable(QString::number(value.bounds.left())));
}

void TestGridPrint::cellsOfARowShareTheirBaselines()
{
    DataGrid grid;
    grid.setColumns({GridColumn{"A", "Latin"}, GridColumn{"B", "Mixed"},
                     GridColumn{"C", "One"}});
    grid.setRows({"A", "B", "C"}, {{"Alpha\nBravo", QStringLiteral("库存 Alpha2\n库存 Bravo2"),
                                    "Gamma"},
                                   {"Delta", "Delta2", QStringLiteral("库存 Delta3")}});
    const QList<crv::test::PdfPageWords> pages = printAndRead(grid, "baselines.pdf");
    QCOMPARE(pages.size(), 1);
    // Words of one font and size stand on one baseline exactly when their boxes end at the
    // same height.
    for (const QStringList &line : {QStringList{"Alpha", "Alpha2", "Gamma"},
                                    QStringList{"Bravo", "Bravo2"},
                                    QStringList{"Delta", "Delta2", "Delta3"}}) {
        const Placed first = placeOf(pages, line.first());
        QVERIFY2(first.page == 0, qPrintable(line.first()));
        for (const QString &word : line) {
            const Placed at = placeOf(pages, word);
            QVERIFY2(at.page == 0 && qAbs(at.bounds.bottom() - first.bounds.bottom()) < 0.2,
                     qPrintable(QString("%1 at %2, %3 at %4").arg(word).arg(at.bounds.bottom())
                                    .arg(line.first()).arg(first.bounds.bottom())));
        }
    }
}

QTEST_MAIN(TestGridPrint)
#include "tst_gridprint.moc"
