#pragma once

#include "platform/report/ReportLayout.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

class QIODevice;
class QPainter;
class QPrinter;

namespace crv::report {

/// Paints one page into target (device coordinates); the one routine behind every output.
void renderPage(QPainter &painter, const ReportDocument &document, int page,
                const QRectF &target);

/// Writes the document as PDF into device; false with *error set on failure.
bool writePdf(const ReportDocument &document, QIODevice *device, QString *error = nullptr);
/// Writes the document as a PDF file (replaced when it exists).
bool writePdf(const ReportDocument &document, const QString &fileName, QString *error = nullptr);
/// The document as PDF bytes (empty on failure).
QByteArray pdfData(const ReportDocument &document);

/// Prints on the named printer without a dialog; an empty name means the default printer.
bool printDocument(const ReportDocument &document, const QString &printerName,
                   QString *error = nullptr);
/// Prints on a printer set up by the caller (page size and orientation are the report's).
bool printDocument(const ReportDocument &document, QPrinter &printer, QString *error = nullptr);

/// The document as one HTML page (pages one below the other, pictures embedded).
QString toHtml(const ReportDocument &document);
/// Writes toHtml() as a UTF-8 file.
bool writeHtml(const ReportDocument &document, const QString &fileName, QString *error = nullptr);

} // namespace crv::report
