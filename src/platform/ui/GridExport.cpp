// A grid's shown rows as a spreadsheet and as a plain printout.

#include "platform/ui/DataGrid.h"
#include "platform/os/Paths.h"
#include "platform/os/SafeFile.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/GridPrint.h"
#include "platform/ui/GridValue.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPrinter>
#include <QTableView>

#include <xlsxwriter.h>

#include <algorithm>

namespace crv::ui {

using namespace grid;

namespace {

// Spreadsheet readers decode "_xHHHH_" as the character HHHH (the writer itself writes a CR
// so): a text that holds such a run literally gets its "_" escaped as "_x005F_". A cell holds
// at most `limit` characters as written: a longer text is cut (*cut set), never inside an
// escape or a character.
QByteArray sheetText(const QString &text, int limit, bool *cut = nullptr)
{
    auto escapedAt = [&text](qsizetype i) {
        if (text.at(i) != u'_' || i + 6 >= text.size() || text.at(i + 1) != u'x'
            || text.at(i + 6) != u'_')
            return false;
        for (qsizetype k = i + 2; k < i + 6; ++k) {
            const char16_t u = text.at(k).unicode();
            if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f')
                  || (u >= u'A' && u <= u'F')))
                return false;
        }
        return true;
    };
    if (text.size() <= limit && !text.contains(QLatin1String("_x"))) {
        if (cut)
            *cut = false;
        return text.toUtf8();
    }
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), limit));
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const bool escaped = escapedAt(i);
        if (out.size() + (escaped ? 7 : 1) > limit)
            break;
        if (escaped)
            out += QLatin1String("_x005F_");
        else
            out += text.at(i);
    }
    if (i < text.size() && !out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    if (cut)
        *cut = i < text.size();
    return out.toUtf8();
}

} // namespace

QList<int> DataGrid::shownColumns() const
{
    QList<int> shown;
    const QHeaderView *header = m_view->horizontalHeader();
    for (int visual = 0; visual < m_model->columns.size(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (!m_view->isColumnHidden(c))
            shown.append(c);
    }
    return shown;
}

bool DataGrid::exportToXlsx(const QString &path, QString *error) const
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // A sheet holds 1,048,576 rows, one of them taken by the captions.
    constexpr int MaxRows = 1048575;
    constexpr int MaxCellText = 32767;
    settle();
    if (m_model->rowCount() > MaxRows)
        return fail(tr("The grid holds %1 rows; a spreadsheet takes at most %2.")
                        .arg(m_model->rowCount())
                        .arg(MaxRows));
    // A folder the program may not open is told as such, not as missing.
    const QString folder = crv::os::folderProblemText(tr("the folder"),
                                                      QFileInfo(path).absolutePath());
    if (!folder.isEmpty())
        return fail(tr("Cannot write the spreadsheet %1: %2.").arg(path, folder));
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // Written beside the target and put in its place only when whole; owner-only, as the
    // working folders it goes to.
    crv::os::StagedFile staged(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray file = QFile::encodeName(staged.stagingPath());
    if (file.isEmpty())
        return fail(staged.errorString());
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    if (!book)
        return fail(tr("Cannot create the spreadsheet %1.").arg(path));
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);

    const QList<int> shown = shownColumns();
    QHash<int, lxw_format *> numberFormats;
    for (int i = 0; i < shown.size(); ++i) {
        const int c = shown.at(i);
        const GridColumn &col = m_model->columns.at(c);
        const QString caption = col.caption.isEmpty() ? col.field : col.caption;
        worksheet_write_string(sheet, 0, lxw_col_t(i),
                               sheetText(caption, MaxCellText).constData(), bold);
        worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i),
                             std::max(8.0, m_view->columnWidth(c) / 7.0), nullptr);
        const NumberFormat nf = parseNumberFormat(col.displayFormat);
        if (nf.valid && col.kind == GridColumn::Kind::Text) {
            QString excel = nf.grouping ? QStringLiteral("#,##0") : QStringLiteral("0");
            if (nf.decimals > 0)
                excel += QLatin1Char('.') + QString(nf.decimals, QLatin1Char('0'));
            lxw_format *f = workbook_add_format(book);
            format_set_num_format(f, excel.toUtf8().constData());
            numberFormats.insert(c, f);
        }
    }
    QString cellError;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const int dataRow = m_model->dataRow(r);
        for (int i = 0; i < shown.size(); ++i) {
            const int c = shown.at(i);
            const GridColumn &col = m_model->columns.at(c);
            const QVariant v = m_model->cellValue(dataRow, c);
            const ValueType t = typeOf(v);
            if (t == ValueType::Null)
                continue;
            const lxw_row_t row = lxw_row_t(r + 1);
            if (col.kind == GridColumn::Kind::Text
                && (t == ValueType::Int || t == ValueType::Double)) {
                worksheet_write_number(sheet, row, lxw_col_t(i), v.toDouble(),
                                       numberFormats.value(c, nullptr));
                continue;
            }
            // Text always goes as a string, so "=1+1" stays text and never becomes a formula.
            bool cut = false;
            const QByteArray cell = sheetText(m_model->cellText(dataRow, c), MaxCellText, &cut);
            if (cut && cellError.isEmpty())
                cellError = tr("Text longer than %1 characters was cut.").arg(MaxCellText);
            worksheet_write_string(sheet, row, lxw_col_t(i), cell.constData(), nullptr);
        }
    }
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR)
        return fail(tr("Cannot write the spreadsheet %1: %2")
                        .arg(path, QString::fromUtf8(lxw_strerror(rc))));
    if (!staged.commit())
        return fail(staged.errorString());
    if (error)
        *error = cellError;
    return true;
}

void DataGrid::setPrintHandler(std::function<bool(DataGrid &)> handler)
{
    m_printHandler = std::move(handler);
}

bool DataGrid::print()
{
    settle();
    return m_printHandler ? m_printHandler(*this) : false;
}

bool DataGrid::printTo(QPrinter *printer, const QString &title, QString *error) const
{
    if (!printer)
        return false;
    settle();
    const QList<int> shown = shownColumns();
    GridPrintTable table;
    table.title = title;
    for (int c : std::as_const(shown)) {
        const GridColumn &col = m_model->columns.at(c);
        table.headings.append(col.caption.isEmpty() ? col.field : col.caption);
    }
    table.rows.reserve(m_model->rowCount());
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const int dataRow = m_model->dataRow(r);
        QList<GridPrintCell> cells;
        for (int c : std::as_const(shown)) {
            const QVariant align = m_model->data(m_model->index(r, c), Qt::TextAlignmentRole);
            cells.append({m_model->cellText(dataRow, c),
                          Qt::Alignment(align.toInt()) & Qt::AlignHorizontal_Mask});
        }
        table.rows.append(cells);
    }
    return printTable(printer, table, error);
}

} // namespace crv::ui
