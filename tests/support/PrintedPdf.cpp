#include "support/PrintedPdf.h"

#include "platform/ui/GridPrint.h"
#include "support/ModalResponder.h"

#include <QAbstractButton>
#include <QPdfSelection>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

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

void AnswerPrintToPdf(ModalResponder &modal, const QString &pdfFile, int *previewPages,
                      QRectF *printable)
{
    modal.expect(QStringLiteral("QPrintDialog")).then([pdfFile, printable](QDialog *d) {
        QPrinter *printer = static_cast<QPrintDialog *>(d)->printer();
        d->accept();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfFile);
        if (printable)
            *printable = printer->pageLayout().paintRect(QPageLayout::Point);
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

QList<PdfPageWords> PopplerWords(const QByteArray &pdf)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("read.pdf")));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                  file.fileName(), QStringLiteral("-")});
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit
        || reader.exitCode() != 0)
        return {};
    QList<PdfPageWords> pages;
    QXmlStreamReader xml(reader.readAllStandardOutput());
    const auto number = [&](const char *name) {
        return xml.attributes().value(QLatin1String(name)).toDouble();
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            pages.append({QSizeF(number("width"), number("height")), {}});
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            const QRectF bounds(QPointF(number("xMin"), number("yMin")),
                                QPointF(number("xMax"), number("yMax")));
            pages.last().words.append({xml.readElementText(), bounds});
        }
    }
    if (xml.hasError())
        return {};
    return pages;
}

} // namespace crv::test
