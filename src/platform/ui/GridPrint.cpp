#include "platform/ui/GridPrint.h"

#include "platform/report/PdfTextLayer.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Modal.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextLayout>
#include <QVBoxLayout>

#include <memory>

namespace crv::ui {

namespace {

constexpr qreal kBodyPoints = 9;
constexpr qreal kTitlePoints = 12;
constexpr qreal kSmallestPoints = 5;
constexpr qreal kPaddingMm = 1.2;
constexpr qreal kTitleGapMm = 3;

QFont printFont(qreal points, bool bold)
{
    crv::report::FontSpec spec;
    spec.bold = bold;
    return crv::report::reportFont(spec, points);
}

// A cell's text as it prints: lines broken at line feeds, trailing blanks dropped (they show
// nothing and would only widen the column), leading blanks kept.
QString printedText(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    QStringList parts = lines.split(u'\n');
    for (QString &part : parts) {
        while (!part.isEmpty() && part.back().isSpace())
            part.chop(1);
    }
    while (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    return parts.join(QChar::LineSeparator);
}

// Widths in device pixels of a text's widest line and of its widest word.
struct TextExtent
{
    qreal line = 0;
    qreal word = 0;
};

TextExtent extentOf(const QString &text, const QFontMetricsF &metrics)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    TextExtent extent;
    for (const QString &line : text.split(QChar::LineSeparator)) {
        extent.line = qMax(extent.line, metrics.horizontalAdvance(line));
        // Leading blanks stay with the first word: an indented value is not broken.
        qsizetype start = 0;
        while (start < line.size() && line.at(start).isSpace())
            ++start;
        const QStringList words = line.mid(start).split(blanks, Qt::SkipEmptyParts);
        for (int i = 0; i < words.size(); ++i) {
            const QString word = i == 0 ? line.left(start) + words.at(0) : words.at(i);
            extent.word = qMax(extent.word, metrics.horizontalAdvance(word));
        }
    }
    return extent;
}

// Lays text out in a column of width pixels; returns its height. Words wider than the width
// (long texts only: the columns hold every number and heading word) break where they must.
qreal layOut(QTextLayout &layout, qreal width, Qt::Alignment align)
{
    QTextOption option(align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// Every text of a list with the font it prints in, for the PDF's text layer.
QList<crv::report::DrawnText> printedTexts(const GridPrintTable &table)
{
    QStringList cells;
    for (const QList<GridPrintCell> &row : table.rows) {
        for (const GridPrintCell &cell : row)
            cells.append(cell.text);
    }
    return crv::report::DrawnTexts(cells, {printFont(kBodyPoints, false)})
           + crv::report::DrawnTexts(table.headings + QStringList{table.title},
                                     {printFont(kBodyPoints, true)});
}

class TablePrinter
{
public:
    TablePrinter(QPrinter *printer, const GridPrintTable &table)
        : m_printer(printer), m_table(table)
    {
    }

    void print()
    {
        if (!m_painter.begin(m_printer))
            return;
        m_page = QRectF(0, 0, m_printer->width(), m_printer->height());
        m_pxPerMm = m_printer->resolution() / 25.4;
        sizeColumns();
        startPage();
        for (const QList<GridPrintCell> &row : m_table.rows) {
            Row laidOut = layOutRow(row, m_body);
            // A row stays on one page; only a row taller than a whole page is cut.
            if (m_y + laidOut.height > m_page.bottom() && m_y > m_bodyTop + 0.5) {
                m_printer->newPage();
                startPage();
            }
            paintRow(laidOut, false);
        }
        m_painter.end();
        crv::report::MendPrintedPdf(m_printer, printedTexts(m_table));
    }

private:
    struct Row
    {
        std::vector<std::unique_ptr<QTextLayout>> cells;
        QList<Qt::Alignment> aligns;
        qreal height = 0;
    };

    int columns() const { return int(m_table.headings.size()); }
    qreal padding() const { return kPaddingMm * m_pxPerMm; }

    Qt::Alignment columnAlign(int column) const
    {
        for (const QList<GridPrintCell> &row : m_table.rows) {
            const GridPrintCell cell = row.value(column);
            if (!cell.text.trimmed().isEmpty())
                return cell.align;
        }
        return Qt::AlignLeft;
    }

    // Column widths for the body type at points: each as wide as its widest line, or, where
    // the page is too narrow for that, shrunk in proportion towards its widest unbreakable
    // piece (a heading word, a number, a word of a short text). False when even those do
    // not fit the page.
    bool sizeColumnsAt(qreal points)
    {
        m_body = printFont(points, false);
        m_bold = printFont(points, true);
        const QFontMetricsF body(m_body, m_printer);
        const QFontMetricsF bold(m_bold, m_printer);
        // A word of running text longer than a quarter of the page may break.
        const qreal longWord = m_page.width() / 4;
        QList<qreal> natural;
        QList<qreal> least;
        for (int c = 0; c < columns(); ++c) {
            const TextExtent heading = extentOf(printedText(m_table.headings.at(c)), bold);
            qreal line = heading.line;
            qreal word = heading.word;
            for (const QList<GridPrintCell> &row : m_table.rows) {
                const TextExtent cell = extentOf(printedText(row.value(c).text), body);
                line = qMax(line, cell.line);
                word = qMax(word, qMin(cell.word, longWord));
            }
            natural.append(line + 2 * padding() + 1);
            least.append(word + 2 * padding() + 1);
        }
        qreal naturalSum = 0;
        qreal leastSum = 0;
        for (int c = 0; c < columns(); ++c) {
            naturalSum += natural.at(c);
            leastSum += least.at(c);
        }
        const qreal room = m_page.width();
        m_widths = natural;
        if (naturalSum <= room)
            return true;
        if (leastSum > room) {
            // Even the smallest type is too wide: the columns share the page, and what does
            // not fit breaks.
            for (int c = 0; c < columns(); ++c)
                m_widths[c] = least.at(c) * room / leastSum;
            return false;
        }
        const qreal share = (room - leastSum) / (naturalSum - leastSum);
        for (int c = 0; c < columns(); ++c)
            m_widths[c] = least.at(c) + (natural.at(c) - least.at(c)) * share;
        return true;
    }

    void sizeColumns()
    {
        qreal points = kBodyPoints;
        while (!sizeColumnsAt(points) && points > kSmallestPoints)
            points = qMax(kSmallestPoints, points - 0.5);
    }

    Row layOutRow(const QList<GridPrintCell> &cells, const QFont &font)
    {
        Row row;
        row.height = QFontMetricsF(font, m_printer).lineSpacing();
        for (int c = 0; c < columns(); ++c) {
            const GridPrintCell cell = cells.value(c);
            auto layout = std::make_unique<QTextLayout>(printedText(cell.text), font, m_printer);
            const qreal height = layOut(*layout, m_widths.at(c) - 2 * padding(), cell.align);
            row.height = qMax(row.height, height);
            row.cells.push_back(std::move(layout));
            row.aligns.append(cell.align);
        }
        row.height += padding();
        return row;
    }

    void paintRow(const Row &row, bool heading)
    {
        qreal x = m_page.left();
        m_painter.save();
        m_painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 0.2 * m_pxPerMm));
        for (int c = 0; c < columns(); ++c) {
            const QRectF cell(x, m_y, m_widths.at(c), row.height);
            if (heading)
                m_painter.fillRect(cell, QColor(0xe8, 0xe8, 0xe8));
            m_painter.drawRect(cell);
            x += m_widths.at(c);
        }
        m_painter.restore();
        m_painter.save();
        m_painter.setClipRect(QRectF(m_page.left(), m_y, m_page.width(),
                                     qMin(row.height, m_page.bottom() - m_y)));
        x = m_page.left();
        for (int c = 0; c < columns(); ++c) {
            row.cells.at(size_t(c))->draw(&m_painter,
                                          QPointF(x + padding(), m_y + padding() / 2));
            x += m_widths.at(c);
        }
        m_painter.restore();
        m_y += row.height;
    }

    void startPage()
    {
        m_y = m_page.top();
        if (!m_table.title.isEmpty()) {
            const QFont font = printFont(kTitlePoints, true);
            m_painter.setFont(font);
            const QFontMetricsF metrics(font, m_printer);
            const QString title = metrics.elidedText(m_table.title, Qt::ElideRight,
                                                     m_page.width());
            m_painter.drawText(QPointF(m_page.left(), m_y + metrics.ascent()), title);
            m_y += metrics.height() + kTitleGapMm * m_pxPerMm;
        }
        QList<GridPrintCell> headings;
        for (int c = 0; c < columns(); ++c)
            headings.append({m_table.headings.at(c), columnAlign(c)});
        paintRow(layOutRow(headings, m_bold), true);
        m_bodyTop = m_y;
    }

    QPrinter *m_printer;
    const GridPrintTable &m_table;
    QPainter m_painter;
    QRectF m_page;
    qreal m_pxPerMm = 1;
    QFont m_body;
    QFont m_bold;
    QList<qreal> m_widths;
    qreal m_y = 0;
    qreal m_bodyTop = 0;
};

} // namespace

void printTable(QPrinter *printer, const GridPrintTable &table)
{
    if (printer)
        TablePrinter(printer, table).print();
}

GridPrintPreview::GridPrintPreview(QPrinter *printer, const DataGrid *grid,
                                   const QString &title, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGridPrintPreview"));
    setWindowTitle(tr("Print Preview"));
    auto *layout = new QVBoxLayout(this);
    m_preview = new QPrintPreviewWidget(printer, this);
    m_preview->setObjectName(QStringLiteral("pvwGrid"));
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [grid, title](QPrinter *target) { grid->printTo(target, title); });
    layout->addWidget(m_preview, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_print = new QPushButton(tr("Print"), this);
    m_print->setObjectName(QStringLiteral("btnPrint"));
    m_print->setDefault(true);
    m_close = new QPushButton(tr("Close"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(m_print);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    connect(m_print, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    resize(800, 600);
    m_preview->updatePreview();
}

int GridPrintPreview::pageCount() const
{
    return m_preview->pageCount();
}

bool PrintGrid(DataGrid *grid, QWidget *parent, const QString &title)
{
    if (!grid)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QObject::tr("Print %1").arg(title));
    if (Modal::exec(&dialog) != QDialog::Accepted)
        return false;
    GridPrintPreview preview(&printer, grid, title, parent);
    preview.setWindowTitle(QObject::tr("Print Preview : %1").arg(title));
    if (Modal::exec(&preview) != QDialog::Accepted)
        return false;
    grid->printTo(&printer, title);
    return true;
}

} // namespace crv::ui
