// The find panel: which rows hold the find text, looked through between the window's events.

#include "platform/ui/GridFind.h"

#include "platform/ui/GridColumnStore.h"
#include "platform/ui/GridLoader.h"

#include <QTableView>
#include <QTimer>

#include <charconv>

namespace crv::ui {

using namespace grid;

FindColumn GridModel::findColumn(int c) const
{
    FindColumn fc;
    fc.column = c;
    fc.field = fieldOf[size_t(c)];
    const GridTable::Column &store = table.storage(fc.field);
    const GridColumn &def = columns.at(c);
    bool ascii = true;
    for (QChar ch : findText)
        ascii = ascii && ch.unicode() < 0x80 && ch.unicode() != 0;
    fc.needle = findText.toLower().toLatin1();
    using Mode = GridTable::Column::Mode;
    if (store.mode == Mode::Dict) {
        fc.way = FindColumn::Dict;
        for (const QVariant &v : store.dict)
            fc.dictMatch.push_back(textOf(v, c).contains(findText, Qt::CaseInsensitive));
    } else if (ascii && store.mode == Mode::Text && def.kind != GridColumn::Kind::Lookup) {
        fc.way = FindColumn::Utf8;
    } else if (ascii && (store.mode == Mode::Int32 || store.mode == Mode::Int64)
               && def.kind == GridColumn::Kind::Text && def.displayFormat.isEmpty()) {
        fc.way = FindColumn::Number;
    }
    return fc;
}

bool GridModel::asciiContains(const char *hay, size_t n, const QByteArray &needle)
{
    const size_t m = size_t(needle.size());
    if (m > n)
        return false;
    const char first = needle.at(0);
    for (size_t i = 0; i + m <= n; ++i) {
        char h = hay[i];
        if (h >= 'A' && h <= 'Z')
            h = char(h + ('a' - 'A'));
        if (h != first)
            continue;
        size_t k = 1;
        for (; k < m; ++k) {
            char x = hay[i + k];
            if (x >= 'A' && x <= 'Z')
                x = char(x + ('a' - 'A'));
            if (x != needle.at(qsizetype(k)))
                break;
        }
        if (k == m)
            return true;
    }
    return false;
}

bool GridModel::findIn(const FindColumn &fc, int r) const
{
    const GridTable::Column &store = table.storage(fc.field);
    switch (fc.way) {
    case FindColumn::Dict:
        return fc.dictMatch[store.codes[size_t(r)]];
    case FindColumn::Utf8: {
        if (store.isNull(r))
            return false;
        const size_t begin = store.offsets[size_t(r)];
        const size_t n = store.offsets[size_t(r) + 1] - begin;
        const char *p = store.pool.data() + begin;
        for (size_t i = 0; i < n; ++i) {
            if (static_cast<unsigned char>(p[i]) >= 0x80)
                return QString::fromUtf8(p, qsizetype(n))
                    .contains(findText, Qt::CaseInsensitive);
        }
        return asciiContains(p, n, fc.needle);
    }
    case FindColumn::Number: {
        if (store.isNull(r))
            return false;
        char digits[24];
        const qint64 v = store.mode == GridTable::Column::Mode::Int32
                             ? store.i32[size_t(r)]
                             : store.i64[size_t(r)];
        const auto done = std::to_chars(digits, digits + sizeof digits, v);
        return asciiContains(digits, size_t(done.ptr - digits), fc.needle);
    }
    case FindColumn::Shown:
        break;
    }
    return cellText(r, fc.column).contains(findText, Qt::CaseInsensitive);
}

bool GridModel::keeps(const ViewJob &job, int r) const
{
    for (auto it = filters.constBegin(); it != filters.constEnd(); ++it) {
        if (!it.value().contains(cellText(r, it.key())))
            return false;
    }
    if (findText.isEmpty())
        return true;
    for (const FindColumn &fc : job.find) {
        if (findIn(fc, r))
            return true;
    }
    return false;
}

void DataGrid::scheduleFind()
{
    // A long list follows the find text between the window's events, a slice at a time, so
    // no key waits for it; a text that grows looks again only at the rows kept so far.
    m_findPending = true;
    m_findTimer->start();
}

void DataGrid::runFindSlice()
{
    if (m_loader) {
        // The end of the load shows the rows through the find text.
        m_findPending = false;
        return;
    }
    if (m_findPending) {
        m_findPending = false;
        std::vector<bool> visible;
        for (int c = 0; c < m_model->columns.size(); ++c)
            visible.push_back(!m_view->isColumnHidden(c));
        if (m_findJob
            && m_model->findText.contains(m_findJob->view->text, Qt::CaseInsensitive)) {
            m_model->narrowView(*m_findJob->view, visible);
        } else {
            const int keep = m_findJob ? m_findJob->keepDataRow : focusedDataRow();
            m_findJob = std::make_unique<FilterJob>();
            m_findJob->keepDataRow = keep;
            m_findJob->view = m_model->startView(visible, true);
            if (!m_findJob->view) {
                m_findJob.reset();
                refreshView(keep);
                return;
            }
        }
    }
    if (!m_findJob)
        return;
    QElapsedTimer clock;
    clock.start();
    if (!m_model->runView(*m_findJob->view, &clock, FindSliceMs)) {
        m_findTimer->start();
        return;
    }
    const std::unique_ptr<FilterJob> job = std::move(m_findJob);
    m_model->reset();
    m_model->finishView(*job->view);
    m_model->done();
    showFocus(job->keepDataRow);
}

} // namespace crv::ui
