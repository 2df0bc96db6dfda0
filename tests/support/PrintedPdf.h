#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPdfDocument>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace crv::test {

class ModalResponder;

/// Answers a list's print as a user who prints to a PDF file: the print dialog is accepted
/// with pdfFile as its output, the preview left with its Print button. previewPages, when
/// given, gets the pages the preview showed.
void AnswerPrintToPdf(ModalResponder &modal, const QString &pdfFile,
                      int *previewPages = nullptr);

/// The same, and *printable gets the part of the page the printer prints on (points from the
/// page's top left), as the print dialog left it.
void AnswerPrintToPdf(ModalResponder &modal, const QString &pdfFile, int *previewPages,
                      QRectF *printable);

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

/// One word of a PDF page as a reader finds it, and where it is drawn: points from the page's
/// top left (the page is QPdfDocument::pagePointSize() big; a word drawn off the page has
/// bounds outside it).
struct PdfText
{
    QString text;
    QRectF bounds;
};

/// The words of a page in the reader's order (text split at blanks and line ends), each with
/// its bounds.
QList<PdfText> PdfWords(QPdfDocument &document, int page);

/// One page as poppler's pdftotext reads it: its size in points and its words with their
/// bounds. (Poppler leaves out what is drawn off the page.)
struct PdfPageWords
{
    QSizeF size;
    QList<PdfText> words;
};

/// The pages of a PDF read by pdftotext -bbox, a reader that is not ours and much faster than
/// asking QtPdf word by word; empty when it cannot be read.
QList<PdfPageWords> PopplerWords(const QByteArray &pdf);

} // namespace crv::test
