#pragma once

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;
class QPrinter;

namespace crv::report {

struct ReportDocument;

/// A text as it was drawn into a PDF, with the font it was drawn in (its size does not
/// matter).
struct DrawnText
{
    QString text;
    QFont font;
};

/// The text layer of a PDF written by Qt's PDF engine, mended.
///
/// Qt gives every embedded font a map from its glyphs back to characters that holds, per
/// glyph, the first character below U+10000 that the font shows with that glyph. Where a font
/// shows several characters with one glyph the map names the wrong one (支 comes back as the
/// radical ⽀, "fi" as the ligature ﬁ), and a glyph that no such character shows (an emoji,
/// the conjuncts of Bengali or Tamil) comes back as nothing. PdfTextUpdate() shapes the texts
/// that were drawn as the painter did, learns from them which text each glyph stands for, and
/// returns an incremental update of the PDF that replaces those maps: appended to the PDF, a
/// reader extracts the drawn texts. Empty when nothing needs mending or the PDF is not laid
/// out as Qt writes it (the PDF stays valid as it is).
QByteArray PdfTextUpdate(const QByteArray &pdf, const QList<DrawnText> &texts);

/// Every text of a laid-out report with its font.
QList<DrawnText> DrawnTexts(const ReportDocument &document);
/// Every one of texts in every one of fonts.
QList<DrawnText> DrawnTexts(const QStringList &texts, const QList<QFont> &fonts);

/// Writes pdf into device with its text layer mended; false with *error set when the device
/// takes less than all of it.
bool WriteMendedPdf(const QByteArray &pdf, const QList<DrawnText> &texts, QIODevice *device,
                    QString *error = nullptr);

/// Call after a print has ended. When printer wrote a PDF file (not a preview, not a printer),
/// mends that file's text layer in place (the update is appended). False with *error set when
/// the file could not be mended; it is then left as the printer wrote it.
bool MendPrintedPdf(QPrinter *printer, const QList<DrawnText> &texts, QString *error = nullptr);

} // namespace crv::report
