#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QPdfDocument>
#include <QString>

namespace crv::test {

class ModalResponder;

/// Answers a list's print as a user who prints to a PDF file: the print dialog is accepted
/// with pdfFile as its output, the preview left with its Print button. previewPages, when
/// given, gets the pages the preview showed.
void AnswerPrintToPdf(ModalResponder &modal, const QString &pdfFile,
                      int *previewPages = nullptr);

/// PDF bytes read with QtPdf; the bytes live as long as the document.
class PdfBytes
{
public:
    explicit PdfBytes(const QByteArray &data);
    PdfBytes(const PdfBytes &) = delete;
    PdfBytes &operator=(const PdfBytes &) = delete;

    QPdfDocument &document() { return m_document; }

private:
    QByteArray m_data;
    QBuffer m_buffer;
    QPdfDocument m_document;
};

} // namespace crv::test
