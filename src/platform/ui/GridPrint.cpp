#include "platform/ui/GridPrint.h"

#include "platform/report/PdfTextLayer.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Modal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Why a printer could not be started: for a PDF file, what the system says when the file is
// opened for writing (a file this makes is removed again).
QString startError(QPrinter *printer)
{
    const QString file = printer->outputFileName();
    if (printer->outputFormat() != QPrinter::PdfFormat || file.isEmpty()) {
        return QObject::tr("The printer \"%1\" could not be started.")
            .arg(printer->printerName());
    }
    const bool existed = QFileInfo::exists(file);
    QFile probe(file);
    QString reason = QObject::tr("the file could not be written");
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
        reason = probe.errorString();
    else if (!existed)
        probe.remove();
    return QObject::tr("The file \"%1\" could not be written: %2.")
        .arg(QDir::toNativeSeparators(file), reason);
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

    bool print(QString *error)
    {
        if (!m_painter.begin(m_printer)) {
            if (error)
                *error = startError(m_printer);
            return false;
        }
        m_page = QRectF(0, 0, m_printer->width(), m_printer->height());
        m_pxPerMm = m_printer->resolution() / 25.4;
        sizeColumns();
        startPage();
        for (const QList<GridPrintCell> &row : m_table.rows) {
            const Row laidOut = layOutRow(row, m_body);
            // A row stays on one page where it fits one; a taller row starts a page and goes
            // on over the next ones, line by line.
            if (m_y + laidOut.height > m_page.bottom() && m_y > m_bodyTop + 0.5)
                nextPage();
            int from = 0;
            while (from < laidOut.lines()) {
                int to = from + 1;
                while (to < laidOut.lines()
                       && m_y + laidOut.sliceHeight(from, to + 1) <= m_page.bottom())
                    ++to;
                paintRow(laidOut, from, to, false);
                from = to;
                if (from < laidOut.lines())
                    nextPage();
            }
        }
        m_painter.end();
        crv::report::MendPrintedPdf(m_printer, printedTexts(m_table));
        if (m_printer->printerState() == QPrinter::Error) {
            if (error)
                *error = QObject::tr("The printer \"%1\" stopped before the end.")
                             .arg(m_printer->printerName());
            return false;
        }
        return true;
    }

private:
    // A laid-out row: each cell's lines, and the rows of lines they share. Line k of every
    // cell stands on one baseline, as low as the cell whose line k reaches highest (a line
    // with Chinese in it is taller than one in the list's font alone) needs.
    struct Row
    {
        std::vector<std::unique_ptr<QTextLayout>> cells;
        QList<qreal> tops; ///< top of line k in the row, from the top padding; one more: the end
        qreal height = 0;  ///< the whole row with its padding
        qreal padding = 0;

        int lines() const { return int(tops.size()) - 1; }
        /// Height of the lines from to to (exclusive) with the row's padding.
        qreal sliceHeight(int from, int to) const { return tops.at(to) - tops.at(from) + padding; }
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

    // Column widths for the body type at points: each as wide as its widest line; where the
    // page is too narrow for that, every column keeps its widest unbreakable piece (a heading
    // word, a number, a word of a short text) and the room left goes by need: the columns
    // that need least get all they need, the others share the rest alike. False when even
    // the unbreakable pieces do not fit the page.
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
        m_widths = least;
        shareByNeed(natural, room - leastSum);
        // A column that wraps may not fill the width it got (its lines break short of the
        // edge): it keeps what its lines use, and the rest goes to the others by need.
        qreal freed = 0;
        QList<qreal> wanted = natural;
        for (int c = 0; c < columns(); ++c) {
            if (m_widths.at(c) >= natural.at(c) - 0.5)
                continue;
            const qreal used = qMax(least.at(c), usedWidth(c, m_widths.at(c)));
            if (used < m_widths.at(c) - 0.5) {
                freed += m_widths.at(c) - used;
                m_widths[c] = used;
                wanted[c] = used;
            }
        }
        if (freed > 0.5)
            shareByNeed(wanted, freed);
        return true;
    }

    // Adds room to m_widths towards natural: a level L such that every column gets
    // min(its need, L), the needs being what each still lacks of its natural width.
    void shareByNeed(const QList<qreal> &natural, qreal room)
    {
        QList<qreal> needs;
        for (int c = 0; c < columns(); ++c)
            needs.append(qMax<qreal>(0, natural.at(c) - m_widths.at(c)));
        QList<qreal> sorted = needs;
        std::sort(sorted.begin(), sorted.end());
        qreal level = 0;
        qreal left = room;
        for (int i = 0; i < sorted.size(); ++i) {
            const int sharing = int(sorted.size()) - i;
            const qreal step = sorted.at(i) - level;
            if (step * sharing >= left) {
                level += left / sharing;
                left = 0;
                break;
            }
            left -= step * sharing;
            level = sorted.at(i);
        }
        for (int c = 0; c < columns(); ++c)
            m_widths[c] += qMin(needs.at(c), level);
    }

    // The width the cells of a column take when laid out in width (their widest line).
    qreal usedWidth(int column, qreal width) const
    {
        qreal widest = extentOf(printedText(m_table.headings.at(column)),
                                QFontMetricsF(m_bold, m_printer)).line;
        for (const QList<GridPrintCell> &row : m_table.rows) {
            QTextLayout layout(printedText(row.value(column).text), m_body, m_printer);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width - 2 * padding() - 1);
                widest = qMax(widest, line.naturalTextWidth());
            }
            layout.endLayout();
        }
        return widest + 2 * padding() + 1;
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
        row.padding = padding();
        QList<QList<QTextLine>> lines;
        for (int c = 0; c < columns(); ++c) {
            const GridPrintCell cell = cells.value(c);
            auto layout = std::make_unique<QTextLayout>(printedText(cell.text), font, m_printer);
            QTextOption option(cell.align & Qt::AlignHorizontal_Mask);
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout->setTextOption(option);
            layout->beginLayout();
            QList<QTextLine> cellLines;
            for (QTextLine line = layout->createLine(); line.isValid();
                 line = layout->createLine()) {
                line.setLineWidth(m_widths.at(c) - 2 * padding());
                cellLines.append(line);
            }
            lines.append(cellLines);
            row.cells.push_back(std::move(layout));
        }
        // Line k of every cell on one baseline.
        const qreal spacing = QFontMetricsF(font, m_printer).lineSpacing();
        qreal top = 0;
        for (int k = 0;; ++k) {
            qreal ascent = 0;
            qreal below = 0;
            bool any = false;
            for (const QList<QTextLine> &cellLines : std::as_const(lines)) {
                if (k >= cellLines.size())
                    continue;
                any = true;
                ascent = qMax(ascent, cellLines.at(k).ascent());
                below = qMax(below, cellLines.at(k).height() - cellLines.at(k).ascent());
            }
            if (!any && k > 0)
                break;
            row.tops.append(top);
            for (QList<QTextLine> &cellLines : lines) {
                if (k < cellLines.size())
                    cellLines[k].setPosition(QPointF(0, top + ascent - cellLines.at(k).ascent()));
            }
            top += any ? ascent + below : spacing;
        }
        row.tops.append(top);
        for (const auto &layout : row.cells)
            layout->endLayout();
        row.height = top + padding();
        return row;
    }

    // Paints the lines from to to (exclusive) of a row at m_y, in cells as tall as they are.
    void paintRow(const Row &row, int from, int to, bool heading)
    {
        const qreal height = row.sliceHeight(from, to);
        qreal x = m_page.left();
        m_painter.save();
        m_painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 0.2 * m_pxPerMm));
        for (int c = 0; c < columns(); ++c) {
            const QRectF cell(x, m_y, m_widths.at(c), height);
            if (heading)
                m_painter.fillRect(cell, QColor(0xe8, 0xe8, 0xe8));
            m_painter.drawRect(cell);
            x += m_widths.at(c);
        }
        m_painter.restore();
        const qreal shift = m_y + padding() / 2 - row.tops.at(from);
        x = m_page.left();
        for (int c = 0; c < columns(); ++c) {
            const QTextLayout &layout = *row.cells.at(size_t(c));
            for (int k = from; k < to && k < layout.lineCount(); ++k)
                layout.lineAt(k).draw(&m_painter, QPointF(x + padding(), shift));
            x += m_widths.at(c);
        }
        m_y += height;
    }

    void nextPage()
    {
        m_printer->newPage();
        startPage();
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
        const Row row = layOutRow(headings, m_bold);
        paintRow(row, 0, row.lines(), true);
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

bool printTable(QPrinter *printer, const GridPrintTable &table, QString *error)
{
    return printer && TablePrinter(printer, table).print(error);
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
    QString error;
    if (!grid->printTo(&printer, title, &error)) {
        Modal::critical(parent, QObject::tr("Print %1").arg(title),
                        QObject::tr("The list was not printed. %1").arg(error));
        return false;
    }
    return true;
}

} // namespace crv::ui
