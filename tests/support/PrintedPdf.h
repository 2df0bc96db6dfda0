#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPdfDocument>
#include <QRectF>
#include <QSizeF>
#include <QImage>
#include <QString>

#include <optional>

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

/// Prints a list of names (columns "Code", numbered from 1, and "Native Name") under title
/// into pdfFile as a user does: the list's print button, the print dialog, the preview's
/// Print. False when the print did not go through.
bool PrintNamesToPdf(const QStringList &names, const QString &title, const QString &pdfFile);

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
/// The text poppler's pdftotext reads from a PDF file (UTF-8, pages one after another): a
/// reader that is not ours. Empty when the reader could not run or read the file; the
/// caller fails then.
std::optional<QString> PopplerText(const QString &pdfFile);

/// One page (from 1) as poppler's pdftoppm paints it, in grey at dpi. Null when it could not.
QImage PopplerPage(const QString &pdfFile, int page, int dpi);

/// The side in pixels of the largest square of image that is black throughout (grey level
/// below 64): text strokes give a few pixels, a filled box a whole glyph's height.
int LargestBlackSquare(const QImage &image);

} // namespace crv::test
