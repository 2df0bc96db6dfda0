#include "support/PrintedPdf.h"

#include "platform/ui/GridPrint.h"
#include "support/ModalResponder.h"

#include <QAbstractButton>
#include <QPdfSelection>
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

QList<PdfText> PdfWords(QPdfDocument &document, int page)
{
    QList<PdfText> words;
    const QString text = document.getAllText(page).text();
    int start = -1;
    for (int i = 0; i <= text.size(); ++i) {
        const bool blank = i == text.size() || text.at(i).isSpace();
        if (!blank && start < 0)
            start = i;
        if (blank && start >= 0) {
            const QPdfSelection selection = document.getSelectionAtIndex(page, start, i - start);
            words.append({text.mid(start, i - start), selection.boundingRectangle()});
            start = -1;
        }
    }
    return words;
}

} // namespace crv::test
