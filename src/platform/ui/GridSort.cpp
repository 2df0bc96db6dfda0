// The order of a grid's rows by one column.
//
// Text follows the program's text rule (case and trailing blanks ignored, accents kept, an
// accented letter beside its base letter), as the database orders a text column. Texts of
// printable ASCII, nearly every text of the suite, sort on keys: each character stands for its
// weight under the rule, so that plain byte order of the keys is the rule's order. Any other
// text is ordered by the full comparison and merged in. Numbers sort on keys whose byte order
// is their order. Equal rows keep their order throughout.

#include "platform/ui/GridColumnStore.h"
#include "platform/ui/GridThreads.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace crv::ui {

namespace {

using Column = GridTable::Column;

/// Weight of each byte under the text rule, 1..95 for printable ASCII; 0 for a byte that
/// takes the full comparison (control characters, anything past ASCII).
struct Weights
{
    std::array<quint8, 256> of{};
};

Weights makeWeights()
{
    // The weights are read off the rule itself: the printable characters in its order, equal
    // ones (a letter and its capital) sharing a weight.
    std::vector<char> chars;
    for (int c = 0x20; c < 0x7F; ++c)
        chars.push_back(char(c));
    auto cmp = [](char a, char b) {
        return grid::compareText(QByteArrayView(&a, 1), QByteArrayView(&b, 1));
    };
    std::stable_sort(chars.begin(), chars.end(), [&](char a, char b) { return cmp(a, b) < 0; });
    Weights w;
    int weight = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (i == 0 || cmp(chars[i - 1], chars[i]) != 0)
            ++weight;
        w.of[quint8(chars[i])] = quint8(weight);
    }
    // Keys hold only if every one of these characters weighs on its own, ahead of any later
    // character ("a" before "a!"), and two texts of them differ only where a character does.
    // Checked, so that a rule built otherwise makes the sort slower, never wrong.
    bool sound = true;
    for (char c : chars) {
        const char inside[] = {'a', c, 'b'};
        const char pair[] = {'a', c};
        const char swapped[] = {c, 'a'};
        const int first = cmp('a', c);
        const int second = grid::compareText(QByteArrayView(pair, 2), QByteArrayView(swapped, 2));
        sound = sound && grid::compareText(QByteArrayView("ab", 2), QByteArrayView(inside, 3)) != 0
            && (first < 0) == (second < 0) && (first > 0) == (second > 0);
    }
    if (!sound) {
        // Letters, digits and the blank order by their lower-case bytes under any such rule.
        w = Weights();
        for (int c = 0; c < 128; ++c) {
            const int l = (c >= 'A' && c <= 'Z') ? c | 0x20 : c;
            if (c == ' ' || (c >= '0' && c <= '9') || (l >= 'a' && l <= 'z'))
                w.of[size_t(c)] = quint8(l - 0x1F);
        }
    }
    return w;
}

const Weights &weights()
{
    static const Weights w = makeWeights();
    return w;
}

/// A text's bytes from some depth on as weights, 28 of them, then whether the text goes on
/// and its row: the key's words in order are the order of the rows.
struct TextKey
{
    quint64 k[4];

    int row() const { return int(k[3] & 0x7FFFFFFFu); }
    bool more() const { return (k[3] >> 31) & 1u; }
};

constexpr size_t KeyBytes = 28;
constexpr quint64 RowBits = 0xFFFFFFFFu;

size_t trimmedLength(const char *p, size_t n)
{
    while (n > 0 && p[n - 1] == ' ')
        --n;
    return n;
}

// Fills the key from the bytes at depth; false when the text holds a byte without a weight.
inline bool fillKey(TextKey &key, const quint8 *weight, const char *p, size_t n, size_t depth,
                    int row)
{
    const auto *s = reinterpret_cast<const unsigned char *>(p);
    const size_t end = std::min(n, depth + KeyBytes);
    unsigned lightest = 0xFF;
    for (size_t w = 0; w < 4; ++w) {
        const size_t from = depth + 8 * w;
        quint64 word = 0;
        if (from + 8 <= end) {
            for (size_t j = 0; j < 8; ++j) {
                const unsigned b = weight[s[from + j]];
                lightest = std::min(lightest, b);
                word = (word << 8) | b;
            }
        } else {
            for (size_t j = 0; j < 8; ++j) {
                unsigned b = 0;
                if (from + j < end) {
                    b = weight[s[from + j]];
                    lightest = std::min(lightest, b);
                }
                word = (word << 8) | b;
            }
        }
        key.k[w] = word;
    }
    // The last word holds 4 bytes of the text, then whether it goes on and the row.
    key.k[3] = (key.k[3] & ~RowBits) | (n > end ? quint64(1) << 31 : 0) | quint64(quint32(row));
    return lightest != 0;
}

bool before(const TextKey &a, const TextKey &b, bool descending)
{
    for (int i = 0; i < 3; ++i) {
        if (a.k[i] != b.k[i])
            return descending ? a.k[i] > b.k[i] : a.k[i] < b.k[i];
    }
    const quint64 x = a.k[3] >> 31, y = b.k[3] >> 31; // last bytes, then whether it goes on
    if (x != y)
        return descending ? x > y : x < y;
    return a.row() < b.row();
}

bool sameKey(const TextKey &a, const TextKey &b)
{
    return a.k[0] == b.k[0] && a.k[1] == b.k[1] && a.k[2] == b.k[2]
        && (a.k[3] >> 31) == (b.k[3] >> 31);
}

unsigned byteOf(const TextKey &key, size_t i)
{
    return unsigned(key.k[i / 8] >> (8 * (7 - i % 8))) & 0xFFu;
}

// The first byte from byte on where the keys differ; KeyBytes when they are all equal.
size_t firstDifference(const TextKey *a, size_t n, size_t byte)
{
    for (; byte < KeyBytes; byte = (byte / 8 + 1) * 8) {
        const size_t word = byte / 8;
        quint64 differ = 0;
        for (size_t i = 1; i < n; ++i)
            differ |= a[i].k[word] ^ a[0].k[word];
        differ &= ~quint64(0) >> (8 * (byte % 8));
        if (word == 3)
            differ &= ~RowBits;
        if (differ != 0)
            return word * 8 + size_t(std::countl_zero(differ)) / 8;
    }
    return KeyBytes;
}

/// Below this many rows a comparison sort is cheaper than one more pass by bytes.
constexpr size_t SmallRange = 64;

// Puts the n keys of from into to by their byte at byte, keeping the order of keys with the
// same byte: the part of each byte value starts at start[value] and holds count[value] keys.
void distribute(const TextKey *from, TextKey *to, size_t n, size_t byte, bool descending,
                size_t (&count)[256], size_t (&start)[256])
{
    std::fill(std::begin(count), std::end(count), 0);
    for (size_t i = 0; i < n; ++i)
        ++count[byteOf(from[i], byte)];
    size_t at = 0;
    for (int d = 0; d < 256; ++d) {
        const int digit = descending ? 255 - d : d;
        start[digit] = at;
        at += count[digit];
    }
    size_t place[256];
    std::copy(std::begin(start), std::end(start), std::begin(place));
    for (size_t i = 0; i < n; ++i)
        to[place[byteOf(from[i], byte)]++] = from[i];
}

// Orders the n keys at a by their bytes from byte on, a byte at a time (most significant
// first), with b as room for as many keys; the result is left in a when back is set, else in
// b. Each pass keeps the order of rows with the same byte, so equal keys stay in row order.
void radixSort(TextKey *a, TextKey *b, size_t n, size_t byte, bool descending, bool back)
{
    byte = n < SmallRange ? byte : firstDifference(a, n, byte);
    if (n < SmallRange || byte >= KeyBytes) {
        if (byte < KeyBytes) {
            std::sort(a, a + n, [descending](const TextKey &x, const TextKey &y) {
                return before(x, y, descending);
            });
        } else {
            // The whole key is equal: rows that end come before those that go on.
            std::stable_partition(a, a + n, [descending](const TextKey &k) {
                return k.more() == descending;
            });
        }
        if (!back)
            std::copy(a, a + n, b);
        return;
    }
    size_t count[256], start[256];
    distribute(a, b, n, byte, descending, count, start);
    for (int digit = 0; digit < 256; ++digit) {
        const size_t m = count[digit];
        TextKey *x = b + start[digit], *y = a + start[digit];
        // A byte of 0 is past the end of the text: those rows are equal, in row order.
        if (digit == 0 || m == 1) {
            if (back)
                std::copy(x, x + m, y);
        } else if (m > 1) {
            radixSort(x, y, m, byte + 1, descending, !back);
        }
    }
}

/// Room for the keys of a sort: a long list takes pages of its own, large ones where the
/// system has them, so that first touching them costs less than a page fault per 4 KB.
class KeyRoom
{
public:
    explicit KeyRoom(size_t n)
        : m_bytes(std::max<size_t>(n, 1) * sizeof(TextKey))
    {
#ifdef Q_OS_LINUX
        if (m_bytes >= LargeBytes) {
            void *p = mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                           -1, 0);
            if (p != MAP_FAILED) {
                madvise(p, m_bytes, MADV_HUGEPAGE);
                m_keys = static_cast<TextKey *>(p);
                m_mapped = true;
                return;
            }
        }
#endif
        m_keys = new TextKey[m_bytes / sizeof(TextKey)];
    }
    ~KeyRoom()
    {
#ifdef Q_OS_LINUX
        if (m_mapped) {
            munmap(m_keys, m_bytes);
            return;
        }
#endif
        delete[] m_keys;
    }
    KeyRoom(const KeyRoom &) = delete;
    KeyRoom &operator=(const KeyRoom &) = delete;

    TextKey *get() const { return m_keys; }
    TextKey &operator[](size_t i) const { return m_keys[i]; }

private:
    static constexpr size_t LargeBytes = size_t(4) << 20;
    size_t m_bytes;
    TextKey *m_keys = nullptr;
    bool m_mapped = false;
};

/// Below this many rows a sort keeps to one thread.
constexpr size_t ParallelRows = 100000;

class TextSorter
{
public:
    TextSorter(const Column &col, bool descending)
        : m_col(col), m_weight(weights().of.data()), m_descending(descending)
    {
    }

    const char *bytes(int r, size_t &n) const
    {
        const size_t begin = m_col.offsets[size_t(r)];
        n = trimmedLength(m_col.pool.data() + begin, m_col.offsets[size_t(r) + 1] - begin);
        return m_col.pool.data() + begin;
    }

    // Keys of the rows [from, to) of rows into keys from at on: the number keyed; rows that
    // are NULL or hold a byte without a weight go to nulls and others.
    size_t fill(const std::vector<int> &rows, size_t from, size_t to, TextKey *at,
                std::vector<int> &nulls, std::vector<int> &others) const
    {
        size_t keyed = 0;
        for (size_t i = from; i < to; ++i) {
            const int r = rows[i];
            if (m_col.isNull(r)) {
                nulls.push_back(r);
                continue;
            }
            size_t n = 0;
            const char *p = bytes(r, n);
            bool weighed = fillKey(at[keyed], m_weight, p, n, 0, r);
            for (size_t k = KeyBytes; weighed && k < n; ++k)
                weighed = m_weight[static_cast<unsigned char>(p[k])] != 0;
            if (weighed)
                ++keyed;
            else
                others.push_back(r);
        }
        return keyed;
    }

    // Orders keys [begin, end), sorted so far up to depth, all the way: rows equal in their
    // first bytes and going on are ordered on the bytes after them.
    void deeper(TextKey *keys, TextKey *spare, size_t begin, size_t end, size_t depth) const
    {
        struct Range
        {
            size_t begin, end, depth;
        };
        std::vector<Range> todo{{begin, end, depth}};
        while (!todo.empty()) {
            const Range range = todo.back();
            todo.pop_back();
            if (range.depth > depth) {
                for (size_t i = range.begin; i < range.end; ++i) {
                    size_t n = 0;
                    const int r = keys[i].row();
                    const char *p = bytes(r, n);
                    fillKey(keys[i], m_weight, p, n, range.depth, r);
                }
                radixSort(keys + range.begin, spare + range.begin, range.end - range.begin, 0,
                          m_descending, true);
            }
            for (size_t i = range.begin; i < range.end;) {
                size_t j = i + 1;
                while (j < range.end && sameKey(keys[i], keys[j]))
                    ++j;
                if (j - i > 1 && keys[i].more())
                    todo.push_back({i, j, range.depth + KeyBytes});
                i = j;
            }
        }
    }

    // Sorts the n keys: a first pass by the first byte that differs, then each part on a
    // thread of its own when the list is long.
    void sort(TextKey *keys, TextKey *spare, size_t n) const
    {
        const size_t byte = firstDifference(keys, n, 0);
        if (n < ParallelRows || byte >= KeyBytes) {
            radixSort(keys, spare, n, 0, m_descending, true);
            deeper(keys, spare, 0, n, 0);
            return;
        }
        size_t count[256], start[256];
        distribute(keys, spare, n, byte, m_descending, count, start);
        // The largest parts first, so that the threads end together.
        std::vector<int> parts;
        for (int digit = 0; digit < 256; ++digit) {
            if (count[digit] > 0)
                parts.push_back(digit);
        }
        std::sort(parts.begin(), parts.end(),
                  [&count](int x, int y) { return count[x] > count[y]; });
        grid::inParallel(parts.size(), [&](size_t i) {
            const int digit = parts[i];
            const size_t s = start[digit], m = count[digit];
            // A byte of 0 is past the end of the text: those rows are equal, in row order.
            if (digit == 0 || m == 1) {
                std::copy(spare + s, spare + s + m, keys + s);
                return;
            }
            radixSort(spare + s, keys + s, m, byte + 1, m_descending, false);
            deeper(keys, spare, s, s + m, 0);
        });
    }

private:
    const Column &m_col;
    const quint8 *m_weight;
    bool m_descending;
};

void sortText(const Column &col, std::vector<int> &rows, bool descending)
{
    const TextSorter sorter(col, descending);
    std::vector<int> nulls, others;
    const KeyRoom keys(rows.size());
    size_t keyed = 0;
    if (rows.size() < ParallelRows) {
        keyed = sorter.fill(rows, 0, rows.size(), keys.get(), nulls, others);
    } else {
        // In chunks on a few threads, then joined in the order of the rows.
        constexpr size_t Chunks = 16;
        struct Chunk
        {
            size_t from, to, keyed = 0;
            std::vector<int> nulls, others;
        };
        std::vector<Chunk> chunks;
        for (size_t c = 0; c < Chunks; ++c)
            chunks.push_back({rows.size() * c / Chunks, rows.size() * (c + 1) / Chunks});
        grid::inParallel(Chunks, [&](size_t c) {
            Chunk &chunk = chunks[c];
            chunk.keyed = sorter.fill(rows, chunk.from, chunk.to, keys.get() + chunk.from,
                                      chunk.nulls, chunk.others);
        });
        for (const Chunk &chunk : chunks) {
            std::copy(keys.get() + chunk.from, keys.get() + chunk.from + chunk.keyed,
                      keys.get() + keyed);
            keyed += chunk.keyed;
            nulls.insert(nulls.end(), chunk.nulls.begin(), chunk.nulls.end());
            others.insert(others.end(), chunk.others.begin(), chunk.others.end());
        }
    }
    const KeyRoom spare(keyed);
    sorter.sort(keys.get(), spare.get(), keyed);

    // The other texts by the full comparison, then merged with the keyed ones.
    auto textOrder = [&](int a, int b) {
        const int c = col.compare(a, b);
        if (c != 0)
            return descending ? c > 0 : c < 0;
        return a < b;
    };
    std::sort(others.begin(), others.end(), textOrder);
    size_t at = 0;
    if (!descending)
        for (int r : nulls)
            rows[at++] = r;
    size_t o = 0;
    for (size_t i = 0; i < keyed; ++i) {
        const int row = keys[i].row();
        while (o < others.size() && textOrder(others[o], row))
            rows[at++] = others[o++];
        rows[at++] = row;
    }
    while (o < others.size())
        rows[at++] = others[o++];
    if (descending)
        for (int r : nulls)
            rows[at++] = r;
}

/// A number as a key whose unsigned order is the number's order.
struct NumberKey
{
    quint64 key;
    int row;
};

quint64 keyOf(qint64 v)
{
    return quint64(v) ^ (quint64(1) << 63);
}

quint64 keyOf(double v)
{
    if (v == 0)
        v = 0; // -0 and 0 are equal
    const quint64 bits = std::bit_cast<quint64>(v);
    return (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
}

// False when a value has no place in the order (not a number), the caller then compares.
bool sortNumbers(const Column &col, std::vector<int> &rows, bool descending)
{
    std::vector<int> nulls;
    std::vector<NumberKey> keys;
    keys.reserve(rows.size());
    for (int r : rows) {
        if (col.isNull(r)) {
            nulls.push_back(r);
            continue;
        }
        const size_t i = size_t(r);
        switch (col.mode) {
        case Column::Mode::Int32:
            keys.push_back({keyOf(qint64(col.i32[i])), r});
            break;
        case Column::Mode::Int64:
            keys.push_back({keyOf(col.i64[i]), r});
            break;
        default:
            if (std::isnan(col.dbl[i]))
                return false;
            keys.push_back({keyOf(col.dbl[i]), r});
            break;
        }
    }
    // By bytes from the least significant on: each pass keeps the order of the rows before
    // it, so equal numbers stay in row order. A byte every number shares needs no pass.
    size_t count[8][256] = {};
    for (const NumberKey &k : keys)
        for (int d = 0; d < 8; ++d)
            ++count[d][(k.key >> (8 * d)) & 0xFF];
    std::vector<NumberKey> spare(keys.size());
    for (int d = 0; d < 8; ++d) {
        if (keys.empty() || count[d][(keys[0].key >> (8 * d)) & 0xFF] == keys.size())
            continue;
        size_t place[256];
        size_t at = 0;
        for (int i = 0; i < 256; ++i) {
            const int digit = descending ? 255 - i : i;
            place[digit] = at;
            at += count[d][digit];
        }
        for (const NumberKey &k : keys)
            spare[place[(k.key >> (8 * d)) & 0xFF]++] = k;
        keys.swap(spare);
    }
    size_t at = 0;
    if (!descending)
        for (int r : nulls)
            rows[at++] = r;
    for (const NumberKey &k : keys)
        rows[at++] = k.row;
    if (descending)
        for (int r : nulls)
            rows[at++] = r;
    return true;
}

void sortByRank(const Column &col, std::vector<int> &rows, bool descending)
{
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
}

} // namespace

void GridTable::sortRows(std::vector<int> &rows, int column, bool descending) const
{
    const Column &col = *m_columns[size_t(column)];
    switch (col.mode) {
    case Column::Mode::Dict:
        sortByRank(col, rows, descending);
        return;
    case Column::Mode::Text:
        sortText(col, rows, descending);
        return;
    case Column::Mode::Int32:
    case Column::Mode::Int64:
    case Column::Mode::Double:
        if (sortNumbers(col, rows, descending))
            return;
        break;
    case Column::Mode::Variant:
        break;
    }
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const int c = col.compare(a, b);
        return descending ? c > 0 : c < 0;
    });
}

} // namespace crv::ui
