// The print button of a list: the printout as it leaves the printer (a PDF file here), read
// back with QtPdf: the title and the headings on every page, whole numbers and heading words,
// rows kept together on one page, leading blanks kept, columns spread over the page.
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridPrint.h"
#include "support/ModalResponder.h"
#include "support/PrintedPdf.h"

#include <QPdfDocument>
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

} // namespace

class TestGridPrint : public QObject
{
    Q_OBJECT

private slots:
    void printedListReadsAsATable();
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
    crv::test::ModalResponder modal;
    crv::test::AnswerPrintToPdf(modal, pdf, &previewPages);
    QVERIFY(crv::ui::PrintGrid(&grid, nullptr, kTitle));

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

QTEST_MAIN(TestGridPrint)
#include "tst_gridprint.moc"
