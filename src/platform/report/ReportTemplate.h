#pragma once

#include "platform/report/ReportExpression.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace crv::report {

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

enum class ElementKind { Text, Field, Expression, Memo, Line, Box, Image, PageNumber };

/// Font of a text element; the size is in points.
struct FontSpec
{
    QString family = QStringLiteral("DejaVu Sans");
    qreal size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

/// One element of a band; positions and sizes are millimetres from the band's top left.
struct ReportElement
{
    ElementKind kind = ElementKind::Text;
    QRectF rect;
    QPointF from;  ///< line start
    QPointF to;    ///< line end
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    QColor color = Qt::black;
    QColor background;     ///< invalid: transparent
    qreal penWidth = 0;    ///< mm; frame of a text, pen of a line or box
    QString text;          ///< text of a Text element, pattern of a PageNumber
    QString format;        ///< format of a Field, Expression or Memo value
    QString file;          ///< image file name (relative names start at the template's folder)
    bool keepAspect = true;
    /// Text, Field, Expression: wrap to the width and grow the band as a memo does; otherwise
    /// what does not fit the box is cut with an ellipsis.
    bool wrap = false;
    std::shared_ptr<const Expression> value; ///< Field, Expression, Memo, Image from a field
};

/// One band of the template; heights are millimetres.
struct ReportBand
{
    BandKind kind = BandKind::Detail;
    qreal height = 0;
    QString groupField;  ///< group header/footer: the field whose change starts a group
    bool newPage = false; ///< group header: start each group on a new page
    /// Title: printed at the top of the first page, above the page header.
    bool abovePageHeader = false;
    QList<ReportElement> elements;
};

/// A parsed report template of our own format (XML root "CorvaneReport" or JSON whose first
/// member is "CorvaneReport"), version 1.
struct ReportTemplate
{
    static constexpr int CurrentVersion = 1;

    /// Parses a template; std::nullopt with *error set for any other or a faulty document.
    static std::optional<ReportTemplate> parse(const QByteArray &data, QString *error,
                                               const QString &baseDir = {});
    /// Reads and parses a template file; relative image names then start at its folder.
    static std::optional<ReportTemplate> load(const QString &fileName, QString *error);
    /// True when data starts like one of our templates (cheap check, no full parse).
    static bool looksLikeTemplate(const QByteArray &data);

    int version = CurrentVersion;
    QString name;
    QSizeF pageSize{210, 297};            ///< mm, orientation applied
    QMarginsF margins{15, 15, 15, 15};    ///< mm
    QStringList datasets;                 ///< "SQL01".. in order; the first is the main one
    QString detailDataset;                ///< dataset the detail band runs over
    QString emailHtmlBody;                ///< HTML body text for mailing the report
    QString baseDir;
    QList<ReportBand> bands;

    const ReportBand *band(BandKind kind) const;
    /// Group fields from the outermost to the innermost group.
    QStringList groupFields() const;
    const ReportBand *groupBand(BandKind kind, const QString &field) const;
};

} // namespace crv::report
