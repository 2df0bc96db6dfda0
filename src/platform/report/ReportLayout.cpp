#include "platform/report/ReportLayout.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>

namespace crv::report {

namespace {

// Text is measured at a fixed high resolution, so a layout does not depend on the screen and
// reads the same on paper, in a PDF and in the preview.
constexpr qreal kMeasureDpi = 1200;

qreal pxToMm(qreal px)
{
    return px * 25.4 / kMeasureDpi;
}

QFont makeFont(const FontSpec &spec)
{
    return reportFont(spec, spec.size);
}

qreal mmToPx(qreal mm)
{
    return mm / 25.4 * kMeasureDpi;
}

struct Atom
{
    qreal top = 0;
    qreal height = 0;
    PageItem item;
    bool pageNumber = false;
};

/// A band to place with the scope it is evaluated in.
struct Placed
{
    const ReportBand *band = nullptr;
    EvalScope scope;
};

class Engine
{
public:
    Engine(const ReportTemplate &report, const QList<DataTable> &given) : m_t(report)
    {
        for (int i = 0; i < report.datasets.size(); ++i) {
            const QString name = report.datasets.at(i);
            DataTable table;
            bool found = false;
            for (const DataTable &g : given) {
                if (g.name.compare(name, Qt::CaseInsensitive) == 0) {
                    table = g;
                    found = true;
                    break;
                }
            }
            if (!found && i < given.size() && given.at(i).name.isEmpty())
                table = given.at(i);
            table.name = name;
            m_tables.append(table);
            if (name.compare(report.detailDataset, Qt::CaseInsensitive) == 0)
                m_main = i;
        }
        m_doc.title = report.name;
        m_doc.pageSize = report.pageSize;
        m_doc.emailHtmlBody = report.emailHtmlBody;
    }

    ReportDocument run()
    {
        const int rows = m_main < m_tables.size() ? int(m_tables.at(m_main).rows.size()) : 0;
        EvalScope all = scope(rows > 0 ? 0 : -1, 0, rows - 1);
        m_pageScope = all;
        startPage();
        const ReportBand *title = m_t.band(BandKind::Title);
        if (title && !title->abovePageHeader)
            placeBand(title, all);

        const QStringList groups = m_t.groupFields();
        QList<int> columns;
        for (const QString &field : groups) {
            const int column = m_main < m_tables.size()
                                   ? m_tables.at(m_main).columnIndex(field) : -1;
            if (column < 0 && rows > 0)
                noteError(QStringLiteral("Unknown group field [%1]").arg(field));
            columns.append(column);
        }
        QList<int> groupStart(groups.size(), 0);

        // Where row i starts new groups: the outermost level whose value changes from the row
        // before (0 for the first row), -1 when it starts none.
        const auto changeLevel = [&](int i) {
            for (int level = 0; i > 0 && level < groups.size(); ++level) {
                if (groupValue(i, columns.at(level)) != groupValue(i - 1, columns.at(level)))
                    return level;
            }
            return i == 0 ? 0 : -1;
        };
        for (int i = 0; i < rows; ++i) {
            // The row's detail band with the headers of the groups it starts and the footers
            // of the groups it ends: a header stays with the band after it, a footer with the
            // band before it.
            QList<Placed> chain;
            bool groupOnNewPage = false;
            const int startLevel = changeLevel(i);
            for (int level = qMax(0, startLevel); startLevel >= 0 && level < groups.size();
                 ++level) {
                groupStart[level] = i;
                const ReportBand *header = m_t.groupBand(BandKind::GroupHeader, groups.at(level));
                groupOnNewPage = groupOnNewPage || (header && header->newPage);
                chain.append({header, scope(i, i, groupEnd(i, level, columns))});
            }
            chain.append({m_t.band(BandKind::Detail), scope(i, i, i)});
            const int endLevel = i + 1 < rows ? changeLevel(i + 1) : 0;
            for (int level = int(groups.size()) - 1; endLevel >= 0 && level >= endLevel;
                 --level) {
                chain.append({m_t.groupBand(BandKind::GroupFooter, groups.at(level)),
                              scope(i, groupStart.at(level), i)});
            }
            if (groupOnNewPage && pageHasBody())
                newPage();
            placeChain(chain);
        }

        placeBand(m_t.band(BandKind::Summary), scope(rows - 1, 0, rows - 1));
        finishPage();

        const int count = m_doc.pageCount();
        for (const auto &[page, item] : m_pageNumbers) {
            PageItem &number = m_doc.pages[page].items[item];
            number.text.replace(QStringLiteral("{page}"), QString::number(page + 1));
            number.text.replace(QStringLiteral("{pages}"), QString::number(count));
            number.text = fitText(number.text, number.font, number.rect.size());
        }
        return m_doc;
    }

private:
    EvalScope scope(int row, int from, int to) const
    {
        EvalScope s;
        s.tables = &m_tables;
        s.mainTable = m_main;
        s.row = row;
        s.scopeFrom = from;
        s.scopeTo = to;
        return s;
    }

    QString groupValue(int row, int column) const
    {
        if (column < 0)
            return {};
        const QVariant v = m_tables.at(m_main).rows.at(row).value(column);
        return v.isNull() ? QStringLiteral("\x01null") : v.toString();
    }

    int groupEnd(int row, int level, const QList<int> &columns) const
    {
        const int rows = int(m_tables.at(m_main).rows.size());
        int end = row;
        while (end + 1 < rows) {
            bool same = true;
            for (int l = 0; l <= level && same; ++l)
                same = groupValue(end + 1, columns.at(l)) == groupValue(row, columns.at(l));
            if (!same)
                break;
            ++end;
        }
        return end;
    }

    void noteError(const QString &error)
    {
        if (!m_doc.errors.contains(error))
            m_doc.errors.append(error);
    }

    QString valueText(const ReportElement &e, const EvalScope &s)
    {
        QString error;
        const QVariant v = e.value->evaluate(s, &error);
        if (!error.isEmpty()) {
            noteError(error);
            return QStringLiteral("#ERROR: ") + error;
        }
        return formatValue(v, e.format);
    }

    QImage image(const ReportElement &e, const EvalScope &s)
    {
        QString fileName = e.file;
        if (e.value) {
            QString error;
            const QVariant v = e.value->evaluate(s, &error);
            if (!error.isEmpty()) {
                noteError(error);
                return {};
            }
            if (v.typeId() == QMetaType::QByteArray) {
                const QImage blob = QImage::fromData(v.toByteArray());
                if (blob.isNull() && !v.toByteArray().isEmpty())
                    noteError(QStringLiteral("Image data of %1 is not a picture")
                                  .arg(e.value->source()));
                return blob;
            }
            fileName = v.toString().trimmed();
        }
        if (fileName.isEmpty())
            return {};
        if (QFileInfo(fileName).isRelative() && !fileName.startsWith(u':')
            && !m_t.baseDir.isEmpty())
            fileName = m_t.baseDir + u'/' + fileName;
        QImage picture(fileName);
        if (picture.isNull())
            noteError(QStringLiteral("Image file not found: %1").arg(fileName));
        return picture;
    }

    QList<Atom> buildAtoms(const ReportBand &band, const EvalScope &s, qreal *grownHeight)
    {
        // Memos grow downwards; what lies wholly below a memo moves down with it.
        QList<int> order;
        for (int i = 0; i < band.elements.size(); ++i)
            order.append(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return band.elements.at(a).rect.top() < band.elements.at(b).rect.top();
        });
        QList<QPair<qreal, qreal>> pushes; // memo bottom, total push below it
        qreal maxPush = 0;
        QList<QList<Atom>> perElement(band.elements.size());
        for (int index : order) {
            const ReportElement &e = band.elements.at(index);
            qreal shift = 0;
            for (const auto &[bottom, push] : pushes) {
                if (bottom <= e.rect.top() + 0.001)
                    shift = qMax(shift, push);
            }
            QList<Atom> &atoms = perElement[index];
            PageItem item;
            item.rect = e.rect.translated(0, shift);
            item.font = e.font;
            item.align = e.align;
            item.color = e.color;
            item.background = e.background;
            item.penWidth = e.penWidth;
            const bool wraps = e.kind == ElementKind::Memo
                               || (e.wrap && (e.kind == ElementKind::Text
                                              || e.kind == ElementKind::Field
                                              || e.kind == ElementKind::Expression));
            switch (wraps ? ElementKind::Memo : e.kind) {
            case ElementKind::Text:
            case ElementKind::Field:
            case ElementKind::Expression:
            case ElementKind::PageNumber: {
                item.kind = PageItem::Text;
                if (e.kind == ElementKind::Text || e.kind == ElementKind::PageNumber)
                    item.text = e.text;
                else
                    item.text = valueText(e, s);
                item.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                item.text.replace(u'\r', u'\n');
                // A page number is fitted once its numbers are known.
                if (e.kind != ElementKind::PageNumber)
                    item.text = fitText(item.text, item.font, item.rect.size());
                atoms.append({item.rect.top(), item.rect.height(), item,
                              e.kind == ElementKind::PageNumber});
                break;
            }
            case ElementKind::Memo: {
                // Each line is as tall as the fonts it is drawn with: a line with Chinese in
                // it is taller than one in the template's font alone.
                QList<qreal> heights;
                const QString text = e.kind == ElementKind::Text ? e.text : valueText(e, s);
                const QStringList lines = wrapText(text, e.font, e.rect.width(), &heights);
                item.kind = PageItem::Text;
                item.penWidth = 0;
                item.align = (e.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
                qreal linesHeight = 0;
                for (int k = 0; k < lines.size(); ++k) {
                    PageItem line = item;
                    line.text = lines.at(k);
                    line.rect = QRectF(item.rect.left(), item.rect.top() + linesHeight,
                                       item.rect.width(), heights.at(k));
                    atoms.append({line.rect.top(), heights.at(k), line, false});
                    linesHeight += heights.at(k);
                }
                const qreal growth = qMax<qreal>(0, linesHeight - e.rect.height());
                pushes.append({e.rect.bottom(), shift + growth});
                maxPush = qMax(maxPush, shift + growth);
                break;
            }
            case ElementKind::Line:
                item.kind = PageItem::Line;
                item.line = QLineF(e.from, e.to).translated(0, shift);
                atoms.append({item.rect.top(), item.rect.height(), item, false});
                break;
            case ElementKind::Box:
                item.kind = PageItem::Box;
                atoms.append({item.rect.top(), item.rect.height(), item, false});
                break;
            case ElementKind::Image:
                item.kind = PageItem::Image;
                item.image = image(e, s);
                item.keepAspect = e.keepAspect;
                if (!item.image.isNull())
                    atoms.append({item.rect.top(), item.rect.height(), item, false});
                break;
            }
        }
        QList<Atom> result;
        for (const QList<Atom> &atoms : perElement)
            result += atoms;
        *grownHeight = band.height + maxPush;
        return result;
    }

    void emitAtom(const Atom &atom, qreal offset)
    {
        PageItem item = atom.item;
        item.rect.translate(m_t.margins.left(), offset);
        item.line.translate(m_t.margins.left(), offset);
        ReportPage &page = m_doc.pages.last();
        if (atom.pageNumber)
            m_pageNumbers.append({int(m_doc.pages.size()) - 1, int(page.items.size())});
        page.items.append(item);
    }

    void startPage()
    {
        m_doc.pages.append(ReportPage());
        m_y = m_t.margins.top();
        // A title that heads the document comes first on the first page, over the page
        // header; it sees every row, as a title below the page header does.
        const ReportBand *title = m_t.band(BandKind::Title);
        if (m_doc.pages.size() == 1 && title && title->abovePageHeader) {
            qreal height = 0;
            const QList<Atom> atoms = buildAtoms(*title, m_pageScope, &height);
            for (const Atom &atom : atoms)
                emitAtom(atom, m_y);
            m_y += height;
        }
        m_pageHeaderHeight = 0;
        if (const ReportBand *header = m_t.band(BandKind::PageHeader)) {
            const QList<Atom> atoms = buildAtoms(*header, m_pageScope, &m_pageHeaderHeight);
            for (const Atom &atom : atoms)
                emitAtom(atom, m_y);
            m_y += m_pageHeaderHeight;
        }
        m_contentTop = m_y;
        const ReportBand *footer = m_t.band(BandKind::PageFooter);
        m_limit = m_t.pageSize.height() - m_t.margins.bottom() - (footer ? footer->height : 0);
    }

    void finishPage()
    {
        if (const ReportBand *footer = m_t.band(BandKind::PageFooter)) {
            qreal height = 0;
            const QList<Atom> atoms = buildAtoms(*footer, m_pageScope, &height);
            const qreal top = m_t.pageSize.height() - m_t.margins.bottom() - footer->height;
            for (const Atom &atom : atoms)
                emitAtom(atom, top);
        }
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    bool pageHasBody() const { return m_y > m_contentTop + 0.01; }

    void placeBand(const ReportBand *band, const EvalScope &s) { placeChain({{band, s}}); }

    // Places bands one below the other. What fits on the rest of the page goes there; what
    // does not but fits a page of its own starts a new page, so a task's notes are not
    // carried over without the task. A taller chain with growing bands flows: it breaks
    // between the lines of its memos and wrapped texts, never inside a band that does not
    // grow, never after a group header (it stays with the first line after it) and never
    // before a group footer (it stays with the last line before it).
    void placeChain(const QList<Placed> &chain)
    {
        struct Piece
        {
            Atom atom;
            qreal base = 0; ///< top of the atom's band within the chain
        };
        struct Unit
        {
            qreal top = 0;
            qreal bottom = 0;
            QList<Piece> pieces;
            bool keepWithNext = false;
        };
        QList<Unit> units;
        qreal total = 0;
        bool grows = false;
        bool first = true;
        for (int k = 0; k < chain.size(); ++k) {
            const ReportBand *band = chain.at(k).band;
            if (!band)
                continue;
            const EvalScope &s = chain.at(k).scope;
            if (first) {
                // Page headers and footers see the row being printed and every row.
                m_pageScope = scope(s.row, 0, m_main < m_tables.size()
                                                  ? int(m_tables.at(m_main).rows.size()) - 1
                                                  : -1);
                first = false;
            }
            qreal height = 0;
            QList<Atom> atoms = buildAtoms(*band, s, &height);
            const bool bandGrows = std::any_of(band->elements.begin(), band->elements.end(),
                                               [](const ReportElement &e) {
                                                   return e.kind == ElementKind::Memo || e.wrap;
                                               });
            grows = grows || bandGrows;
            std::stable_sort(atoms.begin(), atoms.end(),
                             [](const Atom &a, const Atom &b) { return a.top < b.top; });
            const qsizetype firstUnit = units.size();
            for (const Atom &atom : std::as_const(atoms)) {
                // A band that does not grow is one piece; a growing one breaks where an atom
                // starts below all before it (the next line).
                if (units.size() == firstUnit
                    || (bandGrows && total + atom.top >= units.last().bottom - 0.001)) {
                    units.append(Unit{total + atom.top, total + atom.top, {}, false});
                }
                Unit &unit = units.last();
                unit.pieces.append({atom, total});
                unit.bottom = qMax(unit.bottom, total + atom.top + atom.height);
            }
            if (units.size() == firstUnit)
                units.append(Unit{total, total, {}, false});
            // The band's own room above its first line and below its last goes with them.
            units[firstUnit].top = total;
            units.last().bottom = qMax(units.last().bottom, total + height);
            if (band->kind == BandKind::GroupFooter && firstUnit > 0)
                units[firstUnit - 1].keepWithNext = true;
            if (band->kind == BandKind::GroupHeader)
                units.last().keepWithNext = true;
            total += height;
        }
        if (units.isEmpty())
            return;
        // Units kept together become one.
        QList<Unit> kept;
        for (int u = 0; u < units.size(); ++u) {
            if (u > 0 && units.at(u - 1).keepWithNext) {
                Unit &into = kept.last();
                into.bottom = qMax(into.bottom, units.at(u).bottom);
                into.pieces += units.at(u).pieces;
                into.keepWithNext = units.at(u).keepWithNext;
            } else {
                kept.append(units.at(u));
            }
        }

        const qreal pageRoom = m_limit - m_t.margins.top() - m_pageHeaderHeight;
        if (m_y + total > m_limit + 0.001 && pageHasBody()
            && (!grows || total <= pageRoom + 0.001))
            newPage();
        const bool flows = grows && m_y + total > m_limit + 0.001;
        qreal offset = m_y;
        for (const Unit &unit : std::as_const(kept)) {
            if (flows && offset + unit.bottom > m_limit + 0.001
                && offset + unit.top > m_contentTop + 0.01) {
                newPage();
                offset = m_contentTop - unit.top;
            }
            for (const Piece &piece : unit.pieces)
                emitAtom(piece.atom, offset + piece.base);
        }
        m_y = offset + total;
    }

    const ReportTemplate &m_t;
    QList<DataTable> m_tables;
    int m_main = 0;
    ReportDocument m_doc;
    EvalScope m_pageScope;
    qreal m_y = 0;
    qreal m_contentTop = 0;
    qreal m_limit = 0;
    qreal m_pageHeaderHeight = 0;
    QList<QPair<int, int>> m_pageNumbers;
};

} // namespace

const QPaintDevice *measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(kMeasureDpi / 0.0254);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        return image;
    }();
    return &device;
}

qreal measureDpi()
{
    return kMeasureDpi;
}

QStringList fallbackFamilies()
{
    // DejaVu covers Latin, Greek, Cyrillic and many symbols; Noto Sans CJK the Chinese,
    // Japanese and Korean scripts; the Noto symbol fonts what is left where installed.
    return {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Symbols"),
            QStringLiteral("Noto Sans Symbols2"), QStringLiteral("Noto Sans Math")};
}

QFont reportFont(const FontSpec &spec, qreal pointSize)
{
    QStringList families{spec.family};
    for (const QString &family : fallbackFamilies()) {
        if (!families.contains(family, Qt::CaseInsensitive))
            families.append(family);
    }
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(qMax<qreal>(0.1, pointSize));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    return font;
}

qreal textWidth(const QString &text, const FontSpec &font)
{
    const QFontMetricsF metrics(makeFont(font), measureDevice());
    qreal widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return pxToMm(widest);
}

QString fitText(const QString &text, const FontSpec &font, const QSizeF &sizeMm)
{
    if (text.isEmpty())
        return text;
    const QFontMetricsF metrics(makeFont(font), measureDevice());
    const qreal width = mmToPx(sizeMm.width());
    QStringList lines = text.split(u'\n');
    // Counted in floating point: a huge height holds more lines than an int does.
    const qreal fits = (sizeMm.height() + 0.01) / pxToMm(metrics.lineSpacing());
    const int room = !(fits >= 1) ? 1 : fits < lines.size() ? int(fits) : int(lines.size());
    const bool cut = lines.size() > room;
    if (cut)
        lines = lines.mid(0, room);
    const QChar ellipsis(0x2026);
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (cut && i == lines.size() - 1)
            line = line.trimmed() + ellipsis;
        if (metrics.horizontalAdvance(line) > width)
            line = metrics.elidedText(line, Qt::ElideRight, width);
        lines[i] = line;
    }
    return lines.join(u'\n');
}

qreal drawnHeight(const QString &text, const QFont &font, const QPaintDevice *device)
{
    const QFontMetricsF metrics(font, device);
    const qreal leading = qMax<qreal>(0, metrics.leading());
    qreal total = 0;
    for (const QString &line : text.split(u'\n')) {
        qreal height = metrics.lineSpacing();
        if (!line.isEmpty()) {
            // The layout takes the ascent and descent of every font a character of the line
            // comes from, as the painter does when it draws the line.
            QTextLayout layout(line, font, device);
            layout.beginLayout();
            const QTextLine laidOut = layout.createLine();
            layout.endLayout();
            height = qMax(height, laidOut.height() + leading);
        }
        total += height;
    }
    return total;
}

qreal lineHeight(const QString &line, const FontSpec &font)
{
    return pxToMm(drawnHeight(line, makeFont(font), measureDevice()));
}

QStringList wrapText(const QString &text, const FontSpec &font, qreal widthMm,
                     QList<qreal> *lineHeightsMm)
{
    const QFont qfont = makeFont(font);
    if (lineHeightsMm)
        lineHeightsMm->clear();
    const qreal widthPx = widthMm / 25.4 * kMeasureDpi;

    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(u'\r', u'\n');
    if (normal.endsWith(u'\n'))
        normal.chop(1);
    QStringList lines;
    if (normal.isEmpty())
        return lines;
    for (const QString &paragraph : normal.split(u'\n')) {
        if (paragraph.trimmed().isEmpty()) {
            lines.append(QString());
            if (lineHeightsMm)
                lineHeightsMm->append(lineHeight(QString(), font));
            continue;
        }
        QTextLayout layout(paragraph, qfont, measureDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(widthPx);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            while (!part.isEmpty() && part.back().isSpace())
                part.chop(1);
            lines.append(part);
            if (lineHeightsMm)
                lineHeightsMm->append(lineHeight(part, font));
        }
        layout.endLayout();
    }
    return lines;
}

QString ReportDocument::pageText(int page) const
{
    if (page < 0 || page >= pages.size())
        return {};
    QList<const PageItem *> texts;
    for (const PageItem &item : pages.at(page).items) {
        if (item.kind == PageItem::Text && !item.text.isEmpty())
            texts.append(&item);
    }
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem *a, const PageItem *b) {
        const qreal ay = qRound(a->rect.top() * 10) / 10.0;
        const qreal by = qRound(b->rect.top() * 10) / 10.0;
        return ay < by || (ay == by && a->rect.left() < b->rect.left());
    });
    QStringList parts;
    for (const PageItem *item : texts)
        parts.append(item->text);
    return parts.join(u'\n');
}

ReportDocument layoutReport(const ReportTemplate &report, const QList<DataTable> &datasets)
{
    return Engine(report, datasets).run();
}

} // namespace crv::report
