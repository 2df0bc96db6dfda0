#include "support/PrintedPdf.h"

#include "platform/ui/DataGrid.h"
#include "platform/ui/GridPrint.h"
#include "support/ModalResponder.h"

#include <QAbstractButton>
#include <QPdfSelection>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>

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

bool PrintNamesToPdf(const QStringList &names, const QString &title, const QString &pdfFile)
{
    crv::ui::DataGrid grid;
    grid.setColumns({crv::ui::GridColumn{"Code", "Code"},
                     crv::ui::GridColumn{"Name", "Native Name"}});
    QList<QVariantList> rows;
    for (int i = 0; i < names.size(); ++i)
        rows.append({i + 1, names.at(i)});
    grid.setRows({"Code", "Name"}, rows);
    ModalResponder modal;
    AnswerPrintToPdf(modal, pdfFile);
    return crv::ui::PrintGrid(&grid, nullptr, title) && QFile::exists(pdfFile);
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

std::optional<QString> PopplerText(const QString &pdfFile)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfFile, QStringLiteral("-")});
    if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit
        || reader.exitCode() != 0) {
        qWarning("pdftotext %s: %s %s", qPrintable(pdfFile), qPrintable(reader.errorString()),
                 reader.readAllStandardError().constData());
        return std::nullopt;
    }
    return QString::fromUtf8(reader.readAllStandardOutput());
}

QImage PopplerPage(const QString &pdfFile, int page, int dpi)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    QProcess painter;
    painter.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-r"),
                   QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                   QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
                   pdfFile, base});
    if (!painter.waitForFinished(120000) || painter.exitStatus() != QProcess::NormalExit
        || painter.exitCode() != 0) {
        qWarning("pdftoppm %s: %s %s", qPrintable(pdfFile), qPrintable(painter.errorString()),
                 painter.readAllStandardError().constData());
        return {};
    }
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

int LargestBlackSquare(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // side[x]: the largest black square whose bottom right corner is (x, y).
    QList<int> above(grey.width() + 1, 0);
    QList<int> side(grey.width() + 1, 0);
    int largest = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *line = grey.constScanLine(y);
        side[0] = 0;
        for (int x = 0; x < grey.width(); ++x) {
            side[x + 1] = line[x] < 64
                              ? 1 + std::min({above.at(x), above.at(x + 1), side.at(x)})
                              : 0;
            largest = std::max(largest, side.at(x + 1));
        }
        std::swap(above, side);
    }
    return largest;
}

} // namespace crv::test
