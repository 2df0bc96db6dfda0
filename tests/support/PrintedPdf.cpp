#include "support/PrintedPdf.h"

#include "platform/ui/GridPrint.h"
#include "support/ModalResponder.h"

#include <QAbstractButton>
#include <QPrintDialog>
#include <QPrinter>

namespace crv::test {

void AnswerPrintToPdf(ModalResponder &modal, const QString &pdfFile, int *previewPages)
{
    modal.expect(QStringLiteral("QPrintDialog")).then([pdfFile](QDialog *d) {
        // The user's choice, set after the dialog wrote its own fields.
        QPrinter *printer = static_cast<QPrintDialog *>(d)->printer();
        d->accept();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfFile);
    });
    modal.expect(QStringLiteral("crv::ui::GridPrintPreview")).then([previewPages](QDialog *d) {
        if (previewPages)
            *previewPages = static_cast<crv::ui::GridPrintPreview *>(d)->pageCount();
        d->findChild<QAbstractButton *>(QStringLiteral("btnPrint"))->click();
    });
}

PdfBytes::PdfBytes(const QByteArray &data) : m_data(data), m_buffer(&m_data)
{
    m_buffer.open(QIODevice::ReadOnly);
    m_document.load(&m_buffer);
}

} // namespace crv::test
