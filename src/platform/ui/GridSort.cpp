// The order of a grid's rows by one column.

#include "platform/ui/GridColumnStore.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace crv::ui {

namespace {

// Text sorted on keys of 8 case-folded bytes at a time, a deeper key only where rows share
// the bytes so far; anything beyond plain ASCII falls back to the full comparison.
struct TextKey
{
    quint64 key;
    int row;
    quint8 state; // 0 goes on, 1 ended within these bytes, 2 needs the full comparison
};

} // namespace

void GridTable::sortRows(std::vector<int> &rows, int column, bool descending) const
{
    const Column &col = *m_columns[size_t(column)];
    auto full = [&](int a, int b) {
        const int c = col.compare(a, b);
        return descending ? c > 0 : c < 0;
    };
    if (col.mode == Column::Mode::Dict) {
        // Few distinct values: a counting sort by rank keeps equal rows in order.
        const int ranks = int(col.dict.size());
        std::vector<int> start(size_t(ranks) + 1, 0);
        for (int r : rows)
            ++start[size_t(col.rank(r)) + 1];
        if (descending) {
            std::vector<int> counts(start.begin() + 1, start.end());
            int at = 0;
            for (int k = ranks - 1; k >= 0; --k) {
                start[size_t(k)] = at;
                at += counts[size_t(k)];
            }
        } else {
            for (int k = 0; k < ranks; ++k)
                start[size_t(k) + 1] += start[size_t(k)];
        }
        std::vector<int> out(rows.size());
        for (int r : rows)
            out[size_t(start[size_t(col.rank(r))]++)] = r;
        rows.swap(out);
        return;
    }
    if (col.mode != Column::Mode::Text) {
        std::stable_sort(rows.begin(), rows.end(), full);
        return;
    }
    std::vector<int> nulls;
    std::vector<TextKey> keys;
    keys.reserve(rows.size());
    for (int r : rows) {
        if (col.isNull(r))
            nulls.push_back(r);
        else
            keys.push_back({0, r, 0});
    }
    auto fill = [&](TextKey &k, size_t depth) {
        const size_t begin = col.offsets[size_t(k.row)];
        const size_t length = col.offsets[size_t(k.row) + 1] - begin;
        const char *p = col.pool.data() + begin;
        quint64 key = 0;
        k.state = length <= depth + 8 ? 1 : 0;
        for (size_t i = 0; i < 8; ++i) {
            unsigned char b = 0;
            if (depth + i < length) {
                b = static_cast<unsigned char>(p[depth + i]);
                if (b == 0 || b >= 0x80) {
                    // Past ASCII every character folds above it (NUL below): rows sharing
                    // the bytes so far are ordered by the full comparison.
                    k.state = 2;
                    key = (key << 8) | (b ? 0xFFu : 0u);
                    if (i < 7)
                        key <<= 8 * (7 - i);
                    break;
                }
                if (b >= 'A' && b <= 'Z')
                    b = static_cast<unsigned char>(b + ('a' - 'A'));
            }
            key = (key << 8) | b;
        }
        k.key = key;
    };
    auto byKey = [descending](const TextKey &a, const TextKey &b) {
        if (a.key != b.key)
            return descending ? a.key > b.key : a.key < b.key;
        return a.row < b.row;
    };
    // Ranges still to order: [begin, end) at a byte depth.
    struct Range
    {
        size_t begin, end, depth;
    };
    std::vector<Range> todo{{0, keys.size(), 0}};
    while (!todo.empty()) {
        const Range range = todo.back();
        todo.pop_back();
        for (size_t i = range.begin; i < range.end; ++i)
            fill(keys[i], range.depth);
        std::sort(keys.begin() + qsizetype(range.begin), keys.begin() + qsizetype(range.end),
                  byKey);
        size_t i = range.begin;
        while (i < range.end) {
            size_t j = i + 1;
            bool irregular = keys[i].state == 2;
            while (j < range.end && keys[j].key == keys[i].key) {
                irregular = irregular || keys[j].state == 2;
                ++j;
            }
            if (j - i > 1) {
                if (irregular) {
                    std::stable_sort(keys.begin() + qsizetype(i), keys.begin() + qsizetype(j),
                                     [&](const TextKey &a, const TextKey &b) {
                                         return full(a.row, b.row);
                                     });
                } else {
                    // Rows ended here are equal and come before (after, descending) the
                    // rows that go on; the rest is ordered on the next bytes.
                    auto ended = [](const TextKey &k) { return k.state == 1; };
                    const auto first = keys.begin() + qsizetype(i);
                    const auto last = keys.begin() + qsizetype(j);
                    const auto mid = descending
                                         ? std::stable_partition(first, last, std::not_fn(ended))
                                         : std::stable_partition(first, last, ended);
                    const size_t m = size_t(mid - keys.begin());
                    if (descending && m - i > 1)
                        todo.push_back({i, m, range.depth + 8});
                    else if (!descending && j - m > 1)
                        todo.push_back({m, j, range.depth + 8});
                }
            }
            i = j;
        }
    }
    size_t at = 0;
    if (!descending)
        for (int r : nulls)
            rows[at++] = r;
    for (const TextKey &k : keys)
        rows[at++] = k.row;
    if (descending)
        for (int r : nulls)
            rows[at++] = r;
}

} // namespace crv::ui
