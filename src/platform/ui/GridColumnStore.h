#pragma once

// The store of one grid column; the grid's own units read it directly.

#include "platform/ui/DataGrid.h"
#include "platform/ui/GridPodVec.h"
#include "platform/ui/GridValue.h"

#include <QByteArrayView>
#include <QHash>
#include <QStringEncoder>
#include <QUtf8StringView>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace crv::ui {

namespace grid {

/// Codes of a column dictionary's texts by their UTF-8 bytes and of its whole numbers by
/// value, for the cells streamed from the engine: open addressing over twice as many slots as
/// a dictionary has codes, so a cell finds its code with one hash and nearly always one
/// comparison. A key keeps the first code given to it.
class DictCodes
{
public:
    int findText(const char *p, size_t n) const
    {
        if (m_textSlots.empty())
            return -1;
        for (size_t i = hashBytes(p, n) & Mask;; i = (i + 1) & Mask) {
            const int code = m_textSlots[i];
            if (code < 0)
                return -1;
            const std::string &key = m_texts[size_t(code)];
            if (key.size() == n && sameBytes(key.data(), p, n))
                return code;
        }
    }
    void addText(const char *p, size_t n, int code)
    {
        if (findText(p, n) >= 0)
            return;
        if (m_textSlots.empty())
            m_textSlots.assign(Slots, qint16(-1));
        if (m_texts.size() <= size_t(code))
            m_texts.resize(size_t(code) + 1);
        m_texts[size_t(code)].assign(p, n);
        size_t i = hashBytes(p, n) & Mask;
        while (m_textSlots[i] >= 0)
            i = (i + 1) & Mask;
        m_textSlots[i] = qint16(code);
    }
    int findInt(qint64 n) const
    {
        if (m_intSlots.empty())
            return -1;
        for (size_t i = hashInt(n) & Mask;; i = (i + 1) & Mask) {
            const int code = m_intSlots[i];
            if (code < 0)
                return -1;
            if (m_ints[size_t(code)] == n)
                return code;
        }
    }
    void addInt(qint64 n, int code)
    {
        if (findInt(n) >= 0)
            return;
        if (m_intSlots.empty())
            m_intSlots.assign(Slots, qint16(-1));
        if (m_ints.size() <= size_t(code))
            m_ints.resize(size_t(code) + 1);
        m_ints[size_t(code)] = n;
        size_t i = hashInt(n) & Mask;
        while (m_intSlots[i] >= 0)
            i = (i + 1) & Mask;
        m_intSlots[i] = qint16(code);
    }
    void clear() { *this = DictCodes(); }

private:
    static constexpr size_t Slots = 2 * size_t(MaxDictSize);
    static constexpr size_t Mask = Slots - 1;
    static_assert((Slots & Mask) == 0, "a power of two");

    static size_t hashInt(qint64 n)
    {
        const quint64 h = quint64(n) * 0x9E3779B97F4A7C15ull;
        return size_t(h >> 40);
    }
    static size_t hashBytes(const char *p, size_t n)
    {
        quint64 h = 0x9E3779B97F4A7C15ull ^ n;
        for (; n >= 8; p += 8, n -= 8) {
            quint64 w;
            std::memcpy(&w, p, sizeof w);
            h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
        }
        quint64 w = 0;
        for (size_t i = 0; i < n; ++i)
            w |= quint64(uchar(p[i])) << (8 * i);
        h = (h ^ w) * 0x94D049BB133111EBull;
        return size_t(h >> 40);
    }
    static bool sameBytes(const char *a, const char *b, size_t n)
    {
        // Dictionary texts are short (flags, codes): a loop beats a call.
        for (size_t i = 0; i < n; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    std::vector<qint16> m_textSlots; // empty until the first text; -1 for a free slot
    std::vector<qint16> m_intSlots;
    std::vector<std::string> m_texts; // by code
    std::vector<qint64> m_ints;       // by code
};

} // namespace grid

struct GridTable::Column
{
    enum class Mode { Dict, Int32, Int64, Double, Text, Variant };

    Mode mode = Mode::Dict;
    int rows = 0;

    grid::PodVec<quint8> codes;
    QVariantList dict;
    QHash<QString, int> dictIndex;
    mutable std::vector<int> dictRank;

    grid::PodVec<qint32> i32;
    grid::PodVec<qint64> i64;
    grid::PodVec<double> dbl;
    grid::PodVec<char> pool;
    grid::PodVec<quint32> offsets{0};
    std::vector<QVariant> vars;
    std::vector<bool> nulls; // empty until the first NULL of a typed column

    bool isNull(int r) const
    {
        if (mode == Mode::Dict)
            return grid::typeOf(dict.at(codes[size_t(r)])) == grid::ValueType::Null;
        return !nulls.empty() && nulls[size_t(r)];
    }

    QVariant value(int r) const
    {
        const size_t i = size_t(r);
        if (mode == Mode::Dict)
            return dict.at(codes[i]);
        if (!nulls.empty() && nulls[i])
            return QVariant();
        switch (mode) {
        case Mode::Int32:
            return QVariant(qlonglong(i32[i]));
        case Mode::Int64:
            return QVariant(qlonglong(i64[i]));
        case Mode::Double:
            return QVariant(dbl[i]);
        case Mode::Text:
            return QVariant(QString::fromUtf8(pool.data() + offsets[i],
                                              qsizetype(offsets[i + 1] - offsets[i])));
        case Mode::Variant:
            return vars[i];
        case Mode::Dict:
            break;
        }
        return QVariant();
    }

    QByteArrayView textBytes(int r) const
    {
        const size_t i = size_t(r);
        return QByteArrayView(pool.data() + offsets[i], qsizetype(offsets[i + 1] - offsets[i]));
    }

    // Dictionary lookups by kind, so that no key text is built per cell.
    QHash<QString, int> textIndex;
    grid::DictCodes streamed; // texts by their UTF-8 bytes, whole numbers by value
    QHash<quint64, int> doubleIndex;
    int nullCode = -1;

    int findCode(const QVariant &v, grid::ValueType t) const
    {
        switch (t) {
        case grid::ValueType::Null:
            return nullCode;
        case grid::ValueType::Int:
            return streamed.findInt(v.toLongLong());
        case grid::ValueType::Double: {
            const double d = v.toDouble();
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            return doubleIndex.value(bits, -1);
        }
        case grid::ValueType::Text:
            return textIndex.value(v.toString(), -1);
        case grid::ValueType::Other:
            break;
        }
        return dictIndex.value(grid::dictKey(v), -1);
    }

    void addCode(const QVariant &v, grid::ValueType t, int code)
    {
        switch (t) {
        case grid::ValueType::Null:
            nullCode = code;
            break;
        case grid::ValueType::Int:
            streamed.addInt(v.toLongLong(), code);
            break;
        case grid::ValueType::Double: {
            const double d = v.toDouble();
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            doubleIndex.insert(bits, code);
            break;
        }
        case grid::ValueType::Text: {
            const QString text = v.toString();
            textIndex.insert(text, code);
            const QByteArray utf8 = text.toUtf8();
            streamed.addText(utf8.constData(), size_t(utf8.size()), code);
            break;
        }
        case grid::ValueType::Other:
            dictIndex.insert(grid::dictKey(v), code);
            break;
        }
    }

    void append(const QVariant &v)
    {
        if (mode == Mode::Dict) {
            const grid::ValueType t = grid::typeOf(v);
            const int found = findCode(v, t);
            if (found >= 0) {
                codes.push_back(quint8(found));
                ++rows;
                return;
            }
            if (dict.size() < grid::MaxDictSize) {
                const int code = int(dict.size());
                dict.append(t == grid::ValueType::Null ? QVariant() : v);
                addCode(v, t, code);
                dictRank.clear();
                codes.push_back(quint8(code));
                ++rows;
                return;
            }
            leaveDict(v);
        }
        appendTyped(v);
    }

    // Too many distinct values: pick the narrowest typed store for what came so far.
    void leaveDict(const QVariant &incoming)
    {
        bool anyInt = false, anyDouble = false, anyText = false, anyOther = false;
        bool wide = false;
        auto note = [&](const QVariant &v) {
            switch (grid::typeOf(v)) {
            case grid::ValueType::Int:
                anyInt = true;
                wide = wide || !fitsInt32(v.toLongLong());
                break;
            case grid::ValueType::Double: anyDouble = true; break;
            case grid::ValueType::Text: anyText = true; break;
            case grid::ValueType::Other: anyOther = true; break;
            case grid::ValueType::Null: break;
            }
        };
        for (const QVariant &v : std::as_const(dict))
            note(v);
        note(incoming);
        Mode target = Mode::Variant;
        if (!anyOther && !anyText && (anyInt || anyDouble))
            target = anyDouble ? Mode::Double : (wide ? Mode::Int64 : Mode::Int32);
        else if (!anyOther && !anyInt && !anyDouble)
            target = Mode::Text;
        rebuildAs(target);
    }

    void rebuildAs(Mode target)
    {
        std::vector<QVariant> all;
        all.reserve(size_t(rows));
        for (int r = 0; r < rows; ++r)
            all.push_back(value(r));
        codes = {};
        dict.clear();
        dictIndex.clear();
        textIndex.clear();
        streamed.clear();
        doubleIndex.clear();
        nullCode = -1;
        dictRank.clear();
        i32 = {};
        i64 = {};
        dbl = {};
        pool = {};
        offsets = {0};
        vars = {};
        nulls = {};
        rows = 0;
        mode = target;
        for (const QVariant &v : all)
            appendTyped(v);
    }

    static bool fitsInt32(qint64 x)
    {
        return x >= std::numeric_limits<qint32>::min() && x <= std::numeric_limits<qint32>::max();
    }

    // A number too wide for the narrow store widens it in place of a rebuild.
    void widenToInt64()
    {
        i64.assign(i32.begin(), i32.end());
        i32 = {};
        mode = Mode::Int64;
    }

    void appendTyped(const QVariant &v)
    {
        const grid::ValueType t = grid::typeOf(v);
        if (mode == Mode::Int32 && t == grid::ValueType::Int && !fitsInt32(v.toLongLong()))
            widenToInt64();
        if (t != grid::ValueType::Null) {
            const bool fits = (mode == Mode::Int64 && t == grid::ValueType::Int)
                || (mode == Mode::Int32 && t == grid::ValueType::Int)
                || (mode == Mode::Double && (t == grid::ValueType::Int || t == grid::ValueType::Double))
                || (mode == Mode::Text && t == grid::ValueType::Text) || mode == Mode::Variant;
            if (!fits) {
                const bool numeric = t == grid::ValueType::Int || t == grid::ValueType::Double;
                const bool wasNumeric = mode == Mode::Int32 || mode == Mode::Int64;
                rebuildAs(numeric && wasNumeric ? Mode::Double : Mode::Variant);
            }
        }
        if (t == grid::ValueType::Null) {
            if (nulls.empty())
                nulls.assign(size_t(rows), false);
            nulls.push_back(true);
        } else if (!nulls.empty()) {
            nulls.push_back(false);
        }
        switch (mode) {
        case Mode::Int32:
            i32.push_back(t == grid::ValueType::Null ? 0 : qint32(v.toLongLong()));
            break;
        case Mode::Int64:
            i64.push_back(t == grid::ValueType::Null ? 0 : v.toLongLong());
            break;
        case Mode::Double:
            dbl.push_back(t == grid::ValueType::Null ? 0.0 : v.toDouble());
            break;
        case Mode::Text:
            if (t != grid::ValueType::Null)
                appendUtf8(v.toString());
            offsets.push_back(quint32(pool.size()));
            break;
        case Mode::Variant:
            vars.push_back(t == grid::ValueType::Null ? QVariant() : v);
            break;
        case Mode::Dict:
            break;
        }
        ++rows;
    }

    // Streamed cells: the common cases go straight into the store; anything else takes the
    // QVariant path, so both paths store the same.
    void appendNotNull()
    {
        if (!nulls.empty())
            nulls.push_back(false);
        ++rows;
    }

    void appendInt(qint64 n)
    {
        if (mode == Mode::Dict) {
            const int code = streamed.findInt(n);
            if (code >= 0) {
                codes.push_back(quint8(code));
                ++rows;
                return;
            }
        } else if (mode == Mode::Int32 && fitsInt32(n)) {
            i32.push_back(qint32(n));
            appendNotNull();
            return;
        } else if (mode == Mode::Int64) {
            i64.push_back(n);
            appendNotNull();
            return;
        }
        append(QVariant(qlonglong(n)));
    }

    void appendText(QByteArrayView bytes)
    {
        if (mode == Mode::Dict) {
            const int code = streamed.findText(bytes.data(), size_t(bytes.size()));
            if (code >= 0) {
                codes.push_back(quint8(code));
                ++rows;
                return;
            }
        } else if (mode == Mode::Text) {
            pool.append(bytes.data(), size_t(bytes.size()));
            offsets.push_back(quint32(pool.size()));
            appendNotNull();
            return;
        }
        append(QVariant(QString::fromUtf8(bytes)));
    }

    // Encodes straight into the pool: no temporary byte array per cell.
    void appendUtf8(const QString &text)
    {
        const size_t old = pool.size();
        QStringEncoder encoder(QStringEncoder::Utf8);
        pool.resize(old + size_t(encoder.requiredSpace(text.size())));
        char *end = encoder.appendToBuffer(pool.data() + old, text);
        pool.resize(size_t(end - pool.data()));
    }

    void squeeze()
    {
        if (mode == Mode::Int64) {
            const bool narrow = std::all_of(i64.begin(), i64.end(), [](qint64 x) {
                return x >= std::numeric_limits<qint32>::min()
                    && x <= std::numeric_limits<qint32>::max();
            });
            if (narrow) {
                i32.assign(i64.begin(), i64.end());
                i64 = {};
                mode = Mode::Int32;
            }
        }
        codes.shrink_to_fit();
        i32.shrink_to_fit();
        i64.shrink_to_fit();
        dbl.shrink_to_fit();
        pool.shrink_to_fit();
        offsets.shrink_to_fit();
        vars.shrink_to_fit();
        nulls.shrink_to_fit();
    }

    int rank(int r) const
    {
        if (dictRank.size() != size_t(dict.size())) {
            std::vector<int> order(size_t(dict.size()));
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = int(i);
            std::sort(order.begin(), order.end(), [this](int a, int b) {
                return grid::compareVariants(dict.at(a), dict.at(b)) < 0;
            });
            // Values that compare equal ("N" and "n") share their rank, as text rows do.
            dictRank.assign(order.size(), 0);
            for (size_t i = 0; i < order.size(); ++i) {
                const bool same = i > 0
                    && grid::compareVariants(dict.at(order[i - 1]), dict.at(order[i])) == 0;
                dictRank[size_t(order[i])] = same ? dictRank[size_t(order[i - 1])] : int(i);
            }
        }
        return dictRank[codes[size_t(r)]];
    }

    int compare(int a, int b) const
    {
        if (mode == Mode::Dict) {
            const int x = rank(a), y = rank(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const bool na = isNull(a), nb = isNull(b);
        if (na || nb)
            return na == nb ? 0 : (na ? -1 : 1);
        const size_t x = size_t(a), y = size_t(b);
        switch (mode) {
        case Mode::Int32:
            return i32[x] < i32[y] ? -1 : (i32[x] > i32[y] ? 1 : 0);
        case Mode::Int64:
            return i64[x] < i64[y] ? -1 : (i64[x] > i64[y] ? 1 : 0);
        case Mode::Double:
            return dbl[x] < dbl[y] ? -1 : (dbl[x] > dbl[y] ? 1 : 0);
        case Mode::Text:
            return grid::compareText(textBytes(a), textBytes(b));
        default:
            return grid::compareVariants(value(a), value(b));
        }
    }

    qint64 memoryBytes() const
    {
        qint64 n = qint64(codes.capacity()) + qint64(i32.capacity()) * 4
            + qint64(i64.capacity()) * 8 + qint64(dbl.capacity()) * 8 + qint64(pool.capacity())
            + qint64(offsets.capacity()) * 4
            + qint64(vars.capacity()) * qint64(sizeof(QVariant))
            + qint64(nulls.capacity()) / 8 + qint64(dictRank.capacity()) * 4;
        for (const QVariant &v : dict)
            n += qint64(sizeof(QVariant)) + v.toString().size() * 2;
        return n;
    }
};

} // namespace crv::ui
