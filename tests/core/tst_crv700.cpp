/*
 * Feeds PDF bytes to the viewer form through the global gPDFStream and checks what the form shows,
 * how it zooms and how it closes. A test fills the stream, builds the form, registers a
 * ModalResponder expectation and then calls Modal::exec, which blocks until the responder has
 * answered the dialog. The expectation must therefore exist before exec. Its callback reads the
 * live widgets into locals, which are compared once exec has returned.
 */
#include "core/Globals.h"
#include "core/crv700.h"
#include "platform/report/ReportRender.h"
#include "platform/ui/PdfView.h"
#include "support/ModalResponder.h"

#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

using crv::test::ModalResponder;

namespace {

// A two-page PDF made by the report engine.
QByteArray twoPagePdf()
{
    crv::report::ReportDocument doc;
    doc.pageSize = QSizeF(210, 297);
    for (int p = 1; p <= 2; ++p) {
        crv::report::PageItem item;
        item.rect = QRectF(20, 20, 170, 20);
        item.font.size = 28;
        item.text = QStringLiteral("Release notes page %1").arg(p);
        doc.pages.append({{item}});
    }
    return crv::report::pdfData(doc);
}

// Samples every second pixel in both directions, so a solid dark block of 10 by 10 pixels adds
// about 25. Gray values below 80 count as dark, which leaves a pale page background out of the
// sum.
int darkPixels(QWidget *widget)
{
    const QImage shot = widget->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); y += 2) {
        for (int x = 0; x < shot.width(); x += 2)
            dark += qGray(shot.pixel(x, y)) < 80;
    }
    return dark;
}

} // namespace

class TstCrv700 : public QObject
{
    Q_OBJECT
private slots:
    void showsTheStreamAndZoomsOneStepPerMove();
    void unreadableStreamShowsTheReason_data();
    void unreadableStreamShowsTheReason();
    void escAndCloseClose_data();
    void escAndCloseClose();
};

void TstCrv700::showsTheStreamAndZoomsOneStepPerMove()
{
    gPDFStream = twoPagePdf();
    // Kept for the last comparison, which shows that viewing and zooming leave the global stream
    // unchanged.
    const QByteArray before = gPDFStream;
    TfrmCRV700 form;
    QList<qreal> zooms;
    int pages = 0;
    ModalResponder modal;
    modal.expect(QStringLiteral("View PDF Document")).then([&](QDialog *d) {
        auto *f = qobject_cast<TfrmCRV700 *>(d);
        pages = f->dxPDFViewer1->pageCount();
        QVERIFY(f->dxPDFViewer1->errorText().isEmpty());
        QVERIFY(f->dxPDFViewer1->view()->isVisible());
        // Pages are drawn asynchronously.
        QTRY_VERIFY_WITH_TIMEOUT(darkPixels(f->dxPDFViewer1->view()->viewport()) > 20, 5000);
        zooms.append(f->dxPDFViewer1->zoomFactor());
        // The slider's value does not become the zoom; just the direction of the move counts. From
        // 1.0, a move to 300 gives 1.25, 301 gives 1.5 and 50 goes back to 1.25. Setting 50 again
        // emits no value change, so the factor stays at 1.25.
        f->dxZoomTrackBar1->setValue(300);   // one move up: one step
        zooms.append(f->dxPDFViewer1->zoomFactor());
        f->dxZoomTrackBar1->setValue(301);
        zooms.append(f->dxPDFViewer1->zoomFactor());
        f->dxZoomTrackBar1->setValue(50);    // one move down: one step
        zooms.append(f->dxPDFViewer1->zoomFactor());
        f->dxZoomTrackBar1->setValue(50);    // no change, no step
        zooms.append(f->dxPDFViewer1->zoomFactor());
    }).key(Qt::Key_Escape);
    crv::ui::Modal::exec(&form);
    QCOMPARE(pages, 2);
    QCOMPARE(zooms, QList<qreal>({1.0, 1.25, 1.5, 1.25, 1.25}));
    QCOMPARE(gPDFStream, before);
}

void TstCrv700::unreadableStreamShowsTheReason_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("This is not a PDF document at all.");
    // The first 40 bytes keep the PDF header but lose the page objects and the closing
    // cross-reference data.
    QTest::newRow("cut short") << twoPagePdf().left(40);
}

void TstCrv700::unreadableStreamShowsTheReason()
{
    QFETCH(QByteArray, stream);
    gPDFStream = stream;
    TfrmCRV700 form;
    QString shown;
    bool labelVisible = false;
    ModalResponder modal;
    modal.expect(QStringLiteral("TfrmCRV700")).then([&](QDialog *d) {
        auto *f = qobject_cast<TfrmCRV700 *>(d);
        // Visibility has to be read while the dialog is open, because a child of a closed form is
        // no longer visible.
        labelVisible = f->dxPDFViewer1->errorLabel()->isVisible();
        shown = f->dxPDFViewer1->errorLabel()->text();
        f->dxZoomTrackBar1->setValue(200); // harmless without a document
    }).click(QStringLiteral("btnClose"));
    QCOMPARE(crv::ui::Modal::exec(&form), int(QDialog::Rejected));
    QVERIFY(labelVisible);
    QVERIFY2(shown.startsWith(QStringLiteral("The document cannot be shown: ")),
             qPrintable(shown));
    QCOMPARE(form.dxPDFViewer1->pageCount(), 0);
}

void TstCrv700::escAndCloseClose_data()
{
    QTest::addColumn<bool>("useEsc");
    QTest::newRow("Esc") << true;
    QTest::newRow("Close") << false;
}

void TstCrv700::escAndCloseClose()
{
    QFETCH(bool, useEsc);
    gPDFStream = twoPagePdf();
    TfrmCRV700 form;
    ModalResponder modal;
    QString closeText;
    // The reference lets the closing action be added afterwards, depending on the row. It must be
    // complete before exec starts.
    auto &e = modal.expect(QStringLiteral("TfrmCRV700")).then([&](QDialog *d) {
        closeText = qobject_cast<TfrmCRV700 *>(d)->btnClose->text();
    });
    if (useEsc)
        e.key(Qt::Key_Escape);
    else
        e.click(QStringLiteral("Close"));
    QCOMPARE(crv::ui::Modal::exec(&form), int(QDialog::Rejected));
    QCOMPARE(closeText, QStringLiteral("Close"));
    QVERIFY(!form.isVisible());
}

QTEST_MAIN(TstCrv700)
#include "tst_crv700.moc"
