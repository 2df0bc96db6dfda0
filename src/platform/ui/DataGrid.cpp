#include "platform/ui/DataGrid.h"

#include "platform/os/SafeFile.h"
#include "platform/sql/Connection.h"

#include <QAbstractTableModel>
#include <QAnyStringView>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QStringEncoder>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <xlsxwriter.h>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <type_traits>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace crv::ui {

// ---------------------------------------------------------------------------------------------
// GridTable storage

namespace {

enum class ValueType { Null, Int, Double, Text, Other };

ValueType typeOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return ValueType::Null;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return ValueType::Int;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueType::Double;
    case QMetaType::QString:
        return ValueType::Text;
    default:
        return ValueType::Other;
    }
}

// Key of a value in a column dictionary: the kind keeps 5 and "5" apart.
QString dictKey(const QVariant &v)
{
    switch (typeOf(v)) {
    case ValueType::Null:
        return QStringLiteral("N");
    case ValueType::Int:
        return QLatin1Char('i') + QString::number(v.toLongLong());
    case ValueType::Double:
        return QLatin1Char('d') + QString::number(v.toDouble(), 'g', 17);
    case ValueType::Text:
        return QLatin1Char('s') + v.toString();
    case ValueType::Other:
        break;
    }
    return QLatin1Char('o') + QString::fromLatin1(v.metaType().name()) + QLatin1Char(':')
        + v.toString();
}

int compareVariants(const QVariant &a, const QVariant &b)
{
    const ValueType ta = typeOf(a);
    const ValueType tb = typeOf(b);
    if (ta == ValueType::Null || tb == ValueType::Null)
        return (ta == ValueType::Null ? 0 : 1) - (tb == ValueType::Null ? 0 : 1);
    const bool na = ta == ValueType::Int || ta == ValueType::Double;
    const bool nb = tb == ValueType::Int || tb == ValueType::Double;
    if (na && nb) {
        if (ta == ValueType::Int && tb == ValueType::Int) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == ValueType::Text || tb == ValueType::Text)
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    if (a.metaType() == b.metaType()) {
        const QPartialOrdering o = QVariant::compare(a, b);
        if (o == QPartialOrdering::Less)
            return -1;
        if (o == QPartialOrdering::Greater)
            return 1;
        if (o == QPartialOrdering::Equivalent)
            return 0;
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

constexpr int MaxDictSize = 256;

/// A growable array of plain values that never holds two copies while it grows: a large
/// array lives in pages of its own that the system moves instead of copying, and pages not
/// yet written cost no memory. So the peak of a long load stays near the rows themselves.
template<typename T>
class PodVec
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodVec() = default;
    PodVec(std::initializer_list<T> values)
    {
        for (const T &v : values)
            push_back(v);
    }
    PodVec(PodVec &&other) noexcept { swap(other); }
    PodVec &operator=(PodVec &&other) noexcept
    {
        PodVec gone(std::move(*this));
        swap(other);
        return *this;
    }
    PodVec &operator=(std::initializer_list<T> values)
    {
        PodVec fresh(values);
        swap(fresh);
        return *this;
    }
    PodVec(const PodVec &) = delete;
    PodVec &operator=(const PodVec &) = delete;
    ~PodVec() { release(); }

    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T *data() { return m_data; }
    const T *data() const { return m_data; }
    T &operator[](size_t i) { return m_data[i]; }
    const T &operator[](size_t i) const { return m_data[i]; }
    const T *begin() const { return m_data; }
    const T *end() const { return m_data + m_size; }

    void push_back(T value)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    void append(const T *values, size_t n)
    {
        if (m_size + n > m_capacity)
            grow(m_size + n);
        if (n)
            std::memcpy(m_data + m_size, values, n * sizeof(T));
        m_size += n;
    }
    void resize(size_t n)
    {
        if (n > m_capacity)
            grow(n);
        m_size = n;
    }
    template<typename It>
    void assign(It first, It last)
    {
        PodVec fresh;
        fresh.setCapacity(size_t(last - first));
        for (; first != last; ++first)
            fresh.m_data[fresh.m_size++] = T(*first);
        swap(fresh);
    }
    void shrink_to_fit()
    {
        if (m_size == 0)
            release();
        else if (m_size < m_capacity)
            setCapacity(m_size);
    }

private:
    static constexpr size_t MappedBytes = size_t(1) << 20;

    void swap(PodVec &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_mapped, other.m_mapped);
    }
    void grow(size_t needed)
    {
        setCapacity(std::max({needed, m_capacity * 2, size_t(16)}));
    }
    static size_t pageRound(size_t bytes)
    {
        const size_t page = 4096;
        return (bytes + page - 1) / page * page;
    }
    void setCapacity(size_t n)
    {
        const size_t bytes = n * sizeof(T);
#ifdef Q_OS_LINUX
        if (bytes >= MappedBytes) {
            void *p = nullptr;
            if (m_mapped) {
                p = mremap(m_data, pageRound(m_capacity * sizeof(T)), pageRound(bytes),
                           MREMAP_MAYMOVE);
            } else {
                p = mmap(nullptr, pageRound(bytes), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                if (p != MAP_FAILED && m_size)
                    std::memcpy(p, m_data, m_size * sizeof(T));
                if (p != MAP_FAILED)
                    std::free(m_data);
            }
            if (p == MAP_FAILED)
                throw std::bad_alloc();
            m_data = static_cast<T *>(p);
            m_capacity = pageRound(bytes) / sizeof(T);
            m_mapped = true;
            return;
        }
        if (m_mapped) {
            void *p = std::malloc(std::max<size_t>(bytes, 1));
            if (!p)
                throw std::bad_alloc();
            std::memcpy(p, m_data, std::min(m_size, n) * sizeof(T));
            munmap(m_data, pageRound(m_capacity * sizeof(T)));
            m_data = static_cast<T *>(p);
            m_capacity = n;
            m_mapped = false;
            return;
        }
#endif
        void *p = std::realloc(m_data, std::max<size_t>(bytes, 1));
        if (!p)
            throw std::bad_alloc();
        m_data = static_cast<T *>(p);
        m_capacity = n;
    }
    void release()
    {
#ifdef Q_OS_LINUX
        if (m_mapped)
            munmap(m_data, pageRound(m_capacity * sizeof(T)));
        else
#endif
            std::free(m_data);
        m_data = nullptr;
        m_size = m_capacity = 0;
        m_mapped = false;
    }

    T *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    bool m_mapped = false;
};

} // namespace

struct GridTable::Column
{
    enum class Mode { Dict, Int32, Int64, Double, Text, Variant };

    Mode mode = Mode::Dict;
    int rows = 0;

    PodVec<quint8> codes;
    QVariantList dict;
    QHash<QString, int> dictIndex;
    mutable std::vector<int> dictRank;

    PodVec<qint32> i32;
    PodVec<qint64> i64;
    PodVec<double> dbl;
    PodVec<char> pool;
    PodVec<quint32> offsets{0};
    std::vector<QVariant> vars;
    std::vector<bool> nulls; // empty until the first NULL of a typed column

    bool isNull(int r) const
    {
        if (mode == Mode::Dict)
            return typeOf(dict.at(codes[size_t(r)])) == ValueType::Null;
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

    QUtf8StringView textView(int r) const
    {
        const size_t i = size_t(r);
        return QUtf8StringView(pool.data() + offsets[i],
                               qsizetype(offsets[i + 1] - offsets[i]));
    }

    // Dictionary lookups by kind, so that no key text is built per cell.
    QHash<qint64, int> intIndex;
    QHash<QString, int> textIndex;
    // Text codes by their UTF-8 bytes: streamed cells find their code without a QString.
    struct BytesHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
    };
    std::unordered_map<std::string, int, BytesHash, std::equal_to<>> utf8Index;
    QHash<quint64, int> doubleIndex;
    int nullCode = -1;
    // The first few codes by value, looked through in order: cheaper than a hash for the
    // columns of two or three values (flags, codes) that most lists have.
    static constexpr size_t FewCodes = 8;
    std::vector<std::pair<std::string, int>> fewTexts;
    std::vector<std::pair<qint64, int>> fewInts;

    int findCode(const QVariant &v, ValueType t) const
    {
        switch (t) {
        case ValueType::Null:
            return nullCode;
        case ValueType::Int:
            return intIndex.value(v.toLongLong(), -1);
        case ValueType::Double: {
            const double d = v.toDouble();
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            return doubleIndex.value(bits, -1);
        }
        case ValueType::Text:
            return textIndex.value(v.toString(), -1);
        case ValueType::Other:
            break;
        }
        return dictIndex.value(dictKey(v), -1);
    }

    void addCode(const QVariant &v, ValueType t, int code)
    {
        switch (t) {
        case ValueType::Null:
            nullCode = code;
            break;
        case ValueType::Int:
            intIndex.insert(v.toLongLong(), code);
            if (fewInts.size() < FewCodes)
                fewInts.emplace_back(v.toLongLong(), code);
            break;
        case ValueType::Double: {
            const double d = v.toDouble();
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            doubleIndex.insert(bits, code);
            break;
        }
        case ValueType::Text: {
            const QString text = v.toString();
            textIndex.insert(text, code);
            utf8Index.emplace(text.toStdString(), code);
            if (fewTexts.size() < FewCodes)
                fewTexts.emplace_back(text.toStdString(), code);
            break;
        }
        case ValueType::Other:
            dictIndex.insert(dictKey(v), code);
            break;
        }
    }

    void append(const QVariant &v)
    {
        if (mode == Mode::Dict) {
            const ValueType t = typeOf(v);
            const int found = findCode(v, t);
            if (found >= 0) {
                codes.push_back(quint8(found));
                ++rows;
                return;
            }
            if (dict.size() < MaxDictSize) {
                const int code = int(dict.size());
                dict.append(t == ValueType::Null ? QVariant() : v);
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
            switch (typeOf(v)) {
            case ValueType::Int:
                anyInt = true;
                wide = wide || !fitsInt32(v.toLongLong());
                break;
            case ValueType::Double: anyDouble = true; break;
            case ValueType::Text: anyText = true; break;
            case ValueType::Other: anyOther = true; break;
            case ValueType::Null: break;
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
        intIndex.clear();
        textIndex.clear();
        utf8Index.clear();
        doubleIndex.clear();
        fewTexts.clear();
        fewInts.clear();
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
        const ValueType t = typeOf(v);
        if (mode == Mode::Int32 && t == ValueType::Int && !fitsInt32(v.toLongLong()))
            widenToInt64();
        if (t != ValueType::Null) {
            const bool fits = (mode == Mode::Int64 && t == ValueType::Int)
                || (mode == Mode::Int32 && t == ValueType::Int)
                || (mode == Mode::Double && (t == ValueType::Int || t == ValueType::Double))
                || (mode == Mode::Text && t == ValueType::Text) || mode == Mode::Variant;
            if (!fits) {
                const bool numeric = t == ValueType::Int || t == ValueType::Double;
                const bool wasNumeric = mode == Mode::Int32 || mode == Mode::Int64;
                rebuildAs(numeric && wasNumeric ? Mode::Double : Mode::Variant);
            }
        }
        if (t == ValueType::Null) {
            if (nulls.empty())
                nulls.assign(size_t(rows), false);
            nulls.push_back(true);
        } else if (!nulls.empty()) {
            nulls.push_back(false);
        }
        switch (mode) {
        case Mode::Int32:
            i32.push_back(t == ValueType::Null ? 0 : qint32(v.toLongLong()));
            break;
        case Mode::Int64:
            i64.push_back(t == ValueType::Null ? 0 : v.toLongLong());
            break;
        case Mode::Double:
            dbl.push_back(t == ValueType::Null ? 0.0 : v.toDouble());
            break;
        case Mode::Text:
            if (t != ValueType::Null)
                appendUtf8(v.toString());
            offsets.push_back(quint32(pool.size()));
            break;
        case Mode::Variant:
            vars.push_back(t == ValueType::Null ? QVariant() : v);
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
            int code = -1;
            for (const auto &[value, c] : fewInts) {
                if (value == n) {
                    code = c;
                    break;
                }
            }
            if (code < 0 && fewInts.size() >= FewCodes)
                code = intIndex.value(n, -1);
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
        const std::string_view key(bytes.data(), size_t(bytes.size()));
        if (mode == Mode::Dict) {
            for (const auto &[text, code] : fewTexts) {
                if (text == key) {
                    codes.push_back(quint8(code));
                    ++rows;
                    return;
                }
            }
            if (fewTexts.size() >= FewCodes) {
                const auto found = utf8Index.find(key);
                if (found != utf8Index.end()) {
                    codes.push_back(quint8(found->second));
                    ++rows;
                    return;
                }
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
                return compareVariants(dict.at(a), dict.at(b)) < 0;
            });
            // Values that compare equal ("N" and "n") share their rank, as text rows do.
            dictRank.assign(order.size(), 0);
            for (size_t i = 0; i < order.size(); ++i) {
                const bool same = i > 0
                    && compareVariants(dict.at(order[i - 1]), dict.at(order[i])) == 0;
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
            return QAnyStringView::compare(textView(a), textView(b), Qt::CaseInsensitive);
        default:
            return compareVariants(value(a), value(b));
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

GridTable::GridTable() = default;

GridTable::GridTable(const QStringList &fields)
    : m_fields(fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i)
        m_columns.push_back(std::make_unique<Column>());
}

GridTable::~GridTable() = default;
GridTable::GridTable(GridTable &&other) noexcept = default;
GridTable &GridTable::operator=(GridTable &&other) noexcept = default;

GridTable GridTable::fromQuery(const crv::sql::Query &query)
{
    return fromRows(query.columns(), query.rows());
}

GridTable GridTable::fromRows(const QStringList &fields, const QList<QVariantList> &rows)
{
    GridTable t(fields);
    for (const QVariantList &row : rows)
        t.appendRow(row);
    t.squeeze();
    return t;
}

void GridTable::appendRow(const QVariantList &values)
{
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const qsizetype i = qsizetype(c);
        m_columns[c]->append(i < values.size() ? values.at(i) : QVariant());
    }
    ++m_rows;
}

void GridTable::appendRow(const crv::sql::RowView &row)
{
    using Type = crv::sql::RowView::Type;
    const int n = row.columnCount();
    for (size_t c = 0; c < m_columns.size(); ++c) {
        Column &column = *m_columns[c];
        const int i = int(c);
        if (i >= n) {
            column.append(QVariant());
            continue;
        }
        switch (row.type(i)) {
        case Type::Null:
            column.append(QVariant());
            break;
        case Type::Integer:
            column.appendInt(row.toInt64(i));
            break;
        case Type::Text:
            column.appendText(row.bytes(i));
            break;
        default:
            column.append(row.value(i));
            break;
        }
    }
    ++m_rows;
}

/// Rows packed by a background reader: per cell a tag byte, then an 8-byte integer, or a
/// 4-byte length and the UTF-8 bytes, or the 4-byte index of a value kept in others.
struct GridRowBlock
{
    enum Tag : char { Null, Int, Text, Other };

    int rows = 0;
    int columns = 0;
    std::vector<char> bytes;
    std::vector<QVariant> others;

    void add(const crv::sql::RowView &row)
    {
        using Type = crv::sql::RowView::Type;
        for (int i = 0; i < columns; ++i) {
            if (i >= row.columnCount()) {
                bytes.push_back(Null);
                continue;
            }
            switch (row.type(i)) {
            case Type::Null:
                bytes.push_back(Null);
                break;
            case Type::Integer: {
                const qint64 n = row.toInt64(i);
                bytes.push_back(Int);
                put(&n, sizeof n);
                break;
            }
            case Type::Text: {
                const QByteArrayView text = row.bytes(i);
                const quint32 n = quint32(text.size());
                bytes.push_back(Text);
                put(&n, sizeof n);
                put(text.data(), size_t(n));
                break;
            }
            default: {
                const quint32 n = quint32(others.size());
                others.push_back(row.value(i));
                bytes.push_back(Other);
                put(&n, sizeof n);
                break;
            }
            }
        }
        ++rows;
    }

private:
    void put(const void *p, size_t n)
    {
        const auto *c = static_cast<const char *>(p);
        bytes.insert(bytes.end(), c, c + n);
    }
};

void GridTable::appendBlock(const GridRowBlock &block)
{
    const char *p = block.bytes.data();
    const size_t stored = m_columns.size();
    for (int r = 0; r < block.rows; ++r) {
        for (int i = 0; i < block.columns; ++i) {
            const char tag = *p++;
            Column *column = size_t(i) < stored ? m_columns[size_t(i)].get() : nullptr;
            switch (tag) {
            case GridRowBlock::Int: {
                qint64 n;
                std::memcpy(&n, p, sizeof n);
                p += sizeof n;
                if (column)
                    column->appendInt(n);
                break;
            }
            case GridRowBlock::Text: {
                quint32 n;
                std::memcpy(&n, p, sizeof n);
                p += sizeof n;
                if (column)
                    column->appendText(QByteArrayView(p, qsizetype(n)));
                p += n;
                break;
            }
            case GridRowBlock::Other: {
                quint32 n;
                std::memcpy(&n, p, sizeof n);
                p += sizeof n;
                if (column)
                    column->append(block.others[n]);
                break;
            }
            default:
                if (column)
                    column->append(QVariant());
                break;
            }
        }
        for (size_t c = size_t(block.columns); c < stored; ++c)
            m_columns[c]->append(QVariant());
        ++m_rows;
    }
}

GridTable GridTable::fromStream(crv::sql::Connection &connection, const QString &tsql,
                                const QVariantList &binds, QString *error, bool *ok)
{
    GridTable t;
    const bool read = connection.forEachRow(
        tsql, binds,
        [&t](const QStringList &fields) {
            // A later result set of a server batch starts the table over.
            t = GridTable(fields);
            return true;
        },
        [&t](const crv::sql::RowView &row) {
            t.appendRow(row);
            return true;
        });
    if (ok)
        *ok = read;
    if (!read) {
        if (error)
            *error = connection.lastError();
        return GridTable(t.fields());
    }
    t.squeeze();
    return t;
}

void GridTable::squeeze()
{
    for (auto &c : m_columns)
        c->squeeze();
}

int GridTable::fieldIndex(const QString &field) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QVariant GridTable::value(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return QVariant();
    return m_columns[size_t(column)]->value(row);
}

bool GridTable::isNull(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return true;
    return m_columns[size_t(column)]->isNull(row);
}

QString GridTable::text(int row, int column) const
{
    return value(row, column).toString();
}

int GridTable::compare(int rowA, int rowB, int column) const
{
    return m_columns[size_t(column)]->compare(rowA, rowB);
}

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

qint64 GridTable::memoryBytes() const
{
    qint64 n = 0;
    for (const auto &c : m_columns)
        n += c->memoryBytes();
    return n;
}

// ---------------------------------------------------------------------------------------------
// Model

namespace {

struct NumberFormat
{
    bool valid = false;
    int decimals = 0;
    bool grouping = false;
};

NumberFormat parseNumberFormat(const QString &fmt)
{
    NumberFormat f;
    if (fmt.isEmpty())
        return f;
    for (QChar ch : fmt) {
        if (ch != QLatin1Char('0') && ch != QLatin1Char('#') && ch != QLatin1Char(',')
            && ch != QLatin1Char('.'))
            return f;
    }
    f.valid = true;
    f.grouping = fmt.contains(QLatin1Char(','));
    const qsizetype dot = fmt.indexOf(QLatin1Char('.'));
    f.decimals = dot < 0 ? 0 : int(fmt.size() - dot - 1);
    return f;
}

QString formatValue(const QVariant &v, const QString &fmt)
{
    const ValueType t = typeOf(v);
    if (t == ValueType::Null)
        return QString();
    if (t == ValueType::Double && fmt.isEmpty())
        return QString::number(v.toDouble(), 'g', 15);
    if (fmt.isEmpty())
        return v.toString();
    if (t == ValueType::Int || t == ValueType::Double) {
        const NumberFormat nf = parseNumberFormat(fmt);
        if (nf.valid) {
            QLocale loc = QLocale::system();
            loc.setNumberOptions(nf.grouping ? QLocale::DefaultNumberOptions
                                             : QLocale::OmitGroupSeparator);
            return loc.toString(v.toDouble(), 'f', nf.decimals);
        }
    }
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(fmt);
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(fmt);
    return v.toString();
}

// Draws the check of a Y/N column in the middle of its cell.
class CheckDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QVariant state = index.data(Qt::CheckStateRole);
        if (!state.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        const QWidget *w = option.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        QStyleOptionButton box;
        const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w);
        box.rect = QRect(option.rect.center().x() - size / 2,
                         option.rect.center().y() - size / 2, size, size);
        box.state = QStyle::State_Enabled
            | (state.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, w);
    }
};

} // namespace

struct FindColumn
{
    enum Way { Shown, Dict, Utf8, Number };
    int column = -1;
    int field = -1;
    Way way = Shown;
    QByteArray needle; // lower-case ASCII find text for Utf8 and Number
    std::vector<bool> dictMatch;
};

/// Which rows show, worked out a slice at a time when the list is long.
struct ViewJob
{
    const std::vector<int> *order = nullptr; // the rows in sort order, or data order
    int total = 0;
    int next = 0;
    std::vector<FindColumn> find;
    std::vector<int> out;
};

class GridModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    GridTable table;
    QList<GridColumn> defined;   // the screen's definition; empty = every field
    QList<GridColumn> columns;   // effective columns
    std::vector<int> fieldOf;    // data field per column, -1 when the data lacks it
    std::vector<int> rows;       // view row -> data row when not identity
    bool identity = true;
    int identityRows = 0;        // rows shown when identity (a load shows its first rows)
    std::vector<int> sortedAll;  // every data row in the sort order, kept for the find
    int sortedField = -1;
    bool sortedDescending = false;
    int sortedCount = -1;
    QString findText;
    QHash<int, QSet<QString>> filters; // column -> shown texts
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        if (parent.isValid())
            return 0;
        return identity ? identityRows : int(rows.size());
    }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(columns.size());
    }

    int dataRow(int viewRow) const
    {
        if (viewRow < 0 || viewRow >= rowCount())
            return -1;
        return identity ? viewRow : rows[size_t(viewRow)];
    }

    QVariant cellValue(int dataRow, int column) const
    {
        const int f = fieldOf[size_t(column)];
        return f < 0 ? QVariant() : table.value(dataRow, f);
    }

    QString cellText(int dataRow, int column) const
    {
        return textOf(cellValue(dataRow, column), column);
    }

    QString textOf(const QVariant &v, int column) const
    {
        const GridColumn &c = columns.at(column);
        if (typeOf(v) == ValueType::Null)
            return QString();
        switch (c.kind) {
        case GridColumn::Kind::Check:
            return v.toString();
        case GridColumn::Kind::Lookup: {
            const QString code = v.toString().trimmed();
            return c.lookup.value(code, v.toString());
        }
        case GridColumn::Kind::Text:
            break;
        }
        return formatValue(v, c.displayFormat);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        const int r = dataRow(index.row());
        if (r < 0)
            return QVariant();
        const GridColumn &c = columns.at(index.column());
        switch (role) {
        case Qt::DisplayRole:
            if (c.kind == GridColumn::Kind::Check)
                return QVariant();
            return cellText(r, index.column());
        case Qt::CheckStateRole:
            if (c.kind != GridColumn::Kind::Check)
                return QVariant();
            return cellValue(r, index.column()).toString().trimmed() == QLatin1String("Y")
                ? Qt::Checked
                : Qt::Unchecked;
        case Qt::TextAlignmentRole: {
            if (c.centred || c.kind == GridColumn::Kind::Check)
                return int(Qt::AlignCenter);
            const ValueType t = typeOf(cellValue(r, index.column()));
            if (c.kind == GridColumn::Kind::Text
                && (t == ValueType::Int || t == ValueType::Double))
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
        default:
            return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
            || section >= columns.size())
            return QAbstractTableModel::headerData(section, orientation, role);
        const GridColumn &c = columns.at(section);
        return c.caption.isEmpty() ? c.field : c.caption;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    void rebuildColumns()
    {
        columns.clear();
        fieldOf.clear();
        if (defined.isEmpty()) {
            for (const QString &f : table.fields()) {
                GridColumn c;
                c.field = f;
                columns.append(c);
            }
        } else {
            columns = defined;
        }
        for (const GridColumn &c : std::as_const(columns))
            fieldOf.push_back(table.fieldIndex(c.field));
    }

    // Every data row in the sort order, sorted once per column, order and row count.
    const std::vector<int> *sortedOrder()
    {
        if (sortColumn < 0 || sortColumn >= columns.size())
            return nullptr;
        const int f = fieldOf[size_t(sortColumn)];
        if (f < 0)
            return nullptr;
        const bool desc = sortOrder == Qt::DescendingOrder;
        if (sortedField != f || sortedDescending != desc || sortedCount != table.rowCount()) {
            sortedAll.resize(size_t(table.rowCount()));
            for (int r = 0; r < table.rowCount(); ++r)
                sortedAll[size_t(r)] = r;
            table.sortRows(sortedAll, f, desc);
            sortedField = f;
            sortedDescending = desc;
            sortedCount = table.rowCount();
        }
        return &sortedAll;
    }

    void forgetSort()
    {
        sortedAll = {};
        sortedField = -1;
        sortedCount = -1;
    }

    // Starts working out which rows show and in which order; nullptr when no row needs a
    // look (no find text, no filter), the view then being set at once.
    std::unique_ptr<ViewJob> startView(const std::vector<bool> &visibleColumns)
    {
        const bool filtering = !findText.isEmpty() || !filters.isEmpty();
        const std::vector<int> *order = sortedOrder();
        if (!filtering) {
            identity = order == nullptr;
            rows = order ? *order : std::vector<int>();
            identityRows = table.rowCount();
            return nullptr;
        }
        auto job = std::make_unique<ViewJob>();
        job->order = order;
        job->total = table.rowCount();
        if (!findText.isEmpty()) {
            for (int c = 0; c < columns.size(); ++c) {
                if (size_t(c) < visibleColumns.size() && visibleColumns[size_t(c)]
                    && fieldOf[size_t(c)] >= 0)
                    job->find.push_back(findColumn(c));
            }
        }
        return job;
    }

    // Looks at rows of the job until it is done or the deadline passed; true when done.
    bool runView(ViewJob &job, const QElapsedTimer *clock = nullptr, qint64 deadline = 0)
    {
        while (job.next < job.total) {
            const int end = std::min(job.total, job.next + 2048);
            for (; job.next < end; ++job.next) {
                const int r = job.order ? (*job.order)[size_t(job.next)] : job.next;
                if (keeps(job, r))
                    job.out.push_back(r);
            }
            if (clock && clock->elapsed() >= deadline)
                break;
        }
        return job.next >= job.total;
    }

    void finishView(ViewJob &job)
    {
        identity = false;
        rows = std::move(job.out);
    }

    // Recomputes which rows show and in which order.
    void recompute(const std::vector<bool> &visibleColumns)
    {
        if (auto job = startView(visibleColumns)) {
            runView(*job);
            finishView(*job);
        }
    }

    // How the find looks at one column: by dictionary code, in the UTF-8 bytes, in the digits
    // of a number, or (formats, lookups, other text) in the shown text.
    FindColumn findColumn(int c) const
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

    static bool asciiContains(const char *hay, size_t n, const QByteArray &needle)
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

    bool findIn(const FindColumn &fc, int r) const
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

    bool keeps(const ViewJob &job, int r) const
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

    void reset() { beginResetModel(); }
    void done() { endResetModel(); }

    // Takes the whole table of a load whose first rows are shown: the rows after them appear.
    void takeRest(GridTable &&whole)
    {
        const int n = whole.rowCount();
        beginInsertRows(QModelIndex(), identityRows, n - 1);
        table = std::move(whole);
        identityRows = n;
        endInsertRows();
    }
};

// ---------------------------------------------------------------------------------------------
// Background load

namespace {

/// Longest piece of work a find does between two looks at the window's events.
constexpr qint64 FindSliceMs = 20;
/// Pause after the last key before a long list follows the find text.
constexpr int FindDelayMs = 150;
/// Cells (rows times columns) a find looks through at once, at every key.
constexpr qint64 FindAtOnce = 200000;

} // namespace

struct DataGrid::FilterJob
{
    int keepDataRow = -1;
    std::unique_ptr<ViewJob> view;
};

/// Reads the rows of a SELECT on a connection of its own in a worker thread, straight into
/// the compact columns. Its first rows are also packed apart, so that the window shows them
/// at once; the whole table is handed over when the read ends. The window's thread does no
/// work for the rows meanwhile, and no row is held twice.
class DataGrid::Loader
{
public:

    /// Tells this load from a later one: the end of a read is announced by a queued call
    /// that may arrive after a new load took the place of this one.
    const quint64 id = nextId();
    std::thread thread;
    std::mutex mutex;
    std::condition_variable arrived;
    QStringList fields;
    GridRowBlock first;
    bool firstReady = false;
    GridTable result;
    bool done = false;
    bool ok = true;
    QString error;
    std::atomic<bool> cancel{false};

    void run(const QString &server, const QString &database, const QString &tsql,
             const QVariantList &binds, const std::function<void()> &notify)
    {
        static std::atomic<int> counter{0};
        crv::sql::Connection connection(QStringLiteral("gridload%1").arg(counter++));
        using crv::sql::ConnectionString;
        bool read = connection.open(
            QStringLiteral("Server=") + ConnectionString::quoteValue(server)
            + QStringLiteral(";Database=") + ConnectionString::quoteValue(database)
            + QLatin1Char(';'));
        GridTable table;
        GridRowBlock head;
        bool headSent = false;
        if (read) {
            read = connection.forEachRow(
                tsql, binds,
                [&](const QStringList &names) {
                    // A later result set of a server batch starts the rows over.
                    table = GridTable(names);
                    head = GridRowBlock();
                    head.columns = int(names.size());
                    headSent = false;
                    return true;
                },
                [&](const crv::sql::RowView &row) {
                    if (cancel.load(std::memory_order_relaxed))
                        return false;
                    table.appendRow(row);
                    if (!headSent) {
                        if (head.rows < LoadFirstRows) {
                            head.add(row);
                        } else {
                            // One row more than shown at once: the result is a long one.
                            headSent = true;
                            std::lock_guard lock(mutex);
                            fields = table.fields();
                            first = std::move(head);
                            firstReady = true;
                            arrived.notify_all();
                        }
                    }
                    return true;
                });
        }
        const QString failure = read ? QString() : connection.lastError();
        connection.close();
        if (read)
            table.squeeze();
        std::lock_guard lock(mutex);
        fields = table.fields();
        result = std::move(table);
        ok = read;
        error = failure;
        done = true;
        arrived.notify_all();
        notify();
    }

    void stop()
    {
        cancel = true;
        if (thread.joinable())
            thread.join();
    }

private:
    static quint64 nextId()
    {
        static std::atomic<quint64> counter{0};
        return ++counter;
    }
};

// ---------------------------------------------------------------------------------------------
// DataGrid

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_groupBox = new QLabel(tr("Drag a column header here to group by that column"), this);
    m_groupBox->setObjectName(QStringLiteral("groupByBox"));
    m_groupBox->setContentsMargins(6, 6, 6, 6);
    m_groupBox->setVisible(false);
    layout->addWidget(m_groupBox);

    m_findPanel = new QWidget(this);
    m_findPanel->setObjectName(QStringLiteral("findPanel"));
    auto *findLayout = new QHBoxLayout(m_findPanel);
    findLayout->setContentsMargins(4, 4, 4, 4);
    auto *close = new QToolButton(m_findPanel);
    close->setObjectName(QStringLiteral("btnFindClose"));
    close->setText(QStringLiteral("\u00d7"));
    close->setAutoRaise(true);
    m_findEdit = new QLineEdit(m_findPanel);
    m_findEdit->setObjectName(QStringLiteral("edFind"));
    m_findEdit->setPlaceholderText(tr("Enter text to search..."));
    m_findEdit->setClearButtonEnabled(true);
    auto *clearButton = new QToolButton(m_findPanel);
    clearButton->setObjectName(QStringLiteral("btnFindClear"));
    clearButton->setText(tr("Clear"));
    findLayout->addWidget(close);
    findLayout->addWidget(m_findEdit, 1);
    findLayout->addWidget(clearButton);
    m_findPanel->setVisible(false);
    layout->addWidget(m_findPanel);

    m_model = new GridModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("gridView"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new CheckDelegate(m_view));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setWordWrap(false);
    m_view->setAlternatingRowColors(true);
    // Fixed row heights keep a million rows as cheap as ten: no per-row header bookkeeping.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->setVisible(false);
    m_view->horizontalHeader()->setSectionsMovable(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setSectionsClickable(false);
    m_view->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->installEventFilter(this);
    layout->addWidget(m_view, 1);
    setFocusProxy(m_view);

    m_findTimer = new QTimer(this);
    m_findTimer->setSingleShot(true);
    m_findTimer->setInterval(FindDelayMs);
    connect(m_findTimer, &QTimer::timeout, this, &DataGrid::runFindSlice);
    connect(m_findEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text == m_model->findText)
            return;
        m_model->findText = text;
        if (m_loader || qint64(m_model->table.rowCount()) * m_model->columnCount() > FindAtOnce)
            scheduleFind();
        else
            refreshView(focusedDataRow());
    });
    connect(close, &QToolButton::clicked, this, &DataGrid::hideFindPanel);
    connect(clearButton, &QToolButton::clicked, m_findEdit, &QLineEdit::clear);
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowDoubleClicked(m_model->dataRow(index.row()));
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                emit focusedRowChanged(current.isValid() ? m_model->dataRow(current.row())
                                                         : -1);
            });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (!m_filtering || section < 0 || section >= m_model->columns.size())
            return;
        Qt::SortOrder order = Qt::AscendingOrder;
        if (m_model->sortColumn == section && m_model->sortOrder == Qt::AscendingOrder)
            order = Qt::DescendingOrder;
        sortBy(m_model->columns.at(section).field, order);
    });
    connect(m_view->horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            &DataGrid::showHeaderMenu);
}

DataGrid::~DataGrid()
{
    cancelLoad();
}

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    m_model->defined = columns;
    rebuildColumns();
}

void DataGrid::clearColumns()
{
    m_model->defined.clear();
    rebuildColumns();
}

const QList<GridColumn> &DataGrid::columns() const
{
    return m_model->columns;
}

void DataGrid::setQuery(const crv::sql::Query &query)
{
    setTable(GridTable::fromQuery(query));
}

void DataGrid::setRows(const QStringList &fields, const QList<QVariantList> &rows)
{
    setTable(GridTable::fromRows(fields, rows));
}

void DataGrid::setTable(GridTable &&table)
{
    cancelLoad();
    m_findJob.reset();
    m_findPending = false;
    m_model->forgetSort();
    const QStringList oldFields = m_model->table.fields();
    m_model->reset();
    m_model->table = std::move(table);
    const bool sameShape = oldFields == m_model->table.fields();
    if (!sameShape || m_model->columns.isEmpty())
        m_model->rebuildColumns();
    std::vector<bool> visible;
    for (int c = 0; c < m_model->columns.size(); ++c)
        visible.push_back(!m_view->isColumnHidden(c));
    m_model->recompute(visible);
    m_model->done();
    if (!sameShape)
        applyColumnLook();
    if (m_model->rowCount() > 0)
        setFocusedRow(0);
    else
        emit focusedRowChanged(-1);
}

bool DataGrid::loadFrom(crv::sql::Connection &connection, const QString &tsql,
                        const QVariantList &binds)
{
    // The old rows go first, so that the old and the new table are never held together;
    // the new rows announce the focus.
    {
        const QSignalBlocker quiet(this);
        setTable(GridTable(m_model->table.fields()));
    }
    bool ok = true;
    QString error;
    if (connection.engine() == crv::sql::Engine::Embedded && !connection.inTransaction()) {
        // A reader of its own: the first rows show at once, the rest follows as one piece.
        // Inside a transaction only this connection sees its own writes, so it reads below.
        auto loader = std::make_unique<Loader>();
        Loader *raw = loader.get();
        QPointer<DataGrid> self(this);
        auto notify = [self, id = raw->id] {
            QMetaObject::invokeMethod(
                self.data(),
                [self, id] {
                    if (self && self->m_loader && self->m_loader->id == id)
                        self->finishLoad();
                },
                Qt::QueuedConnection);
        };
        raw->thread = std::thread([raw, server = connection.server(),
                                   database = connection.databaseName(), tsql, binds, notify] {
            raw->run(server, database, tsql, binds, notify);
        });
        bool done = false;
        {
            std::unique_lock lock(raw->mutex);
            raw->arrived.wait(lock, [raw] { return raw->firstReady || raw->done; });
            done = raw->done;
        }
        if (done) {
            // A short result is all there at once: the grid holds it as a plain load would.
            raw->stop();
            if (!raw->ok) {
                clear();
                connection.setLastError(raw->error);
                return false;
            }
            setTable(std::move(raw->result));
            return true;
        }
        {
            const QSignalBlocker quiet(this);
            GridTable head(raw->fields);
            {
                std::lock_guard lock(raw->mutex);
                head.appendBlock(raw->first);
                raw->first = GridRowBlock();
            }
            setTable(std::move(head));
        }
        m_loader = std::move(loader);
        emit focusedRowChanged(focusedDataRow());
        return true;
    }
    GridTable table = GridTable::fromStream(connection, tsql, binds, &error, &ok);
    if (!ok) {
        clear();
        connection.setLastError(error);
        return false;
    }
    setTable(std::move(table));
    return true;
}

bool DataGrid::isLoading() const
{
    return m_loader != nullptr;
}

bool DataGrid::isBusy() const
{
    return m_loader || m_findPending || m_findJob;
}

int DataGrid::loadedRowCount() const
{
    return m_model->table.rowCount();
}

void DataGrid::cancelLoad()
{
    if (!m_loader)
        return;
    m_loader->stop();
    m_loader.reset();
}

void DataGrid::finishLoad()
{
    if (!m_loader)
        return;
    m_loader->stop();
    const std::unique_ptr<Loader> loader = std::move(m_loader);
    if (!loader->ok) {
        clear();
        emit loadFinished(false, loader->error);
        return;
    }
    // The first rows shown are the first rows of the whole table: the rest is appended.
    m_model->forgetSort();
    const bool plain = m_model->identity && m_model->findText.isEmpty()
                       && m_model->filters.isEmpty() && m_model->sortColumn < 0;
    const int n = loader->result.rowCount();
    if (plain && n > m_model->identityRows) {
        m_model->takeRest(std::move(loader->result));
    } else {
        const int keep = focusedDataRow();
        m_model->reset();
        m_model->table = std::move(loader->result);
        m_model->done();
        refreshView(keep);
    }
    emit loadFinished(true, QString());
}

bool DataGrid::waitForLoad()
{
    if (!m_loader)
        return true;
    const bool cursor = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        std::unique_lock lock(m_loader->mutex);
        m_loader->arrived.wait(lock, [this] { return m_loader->done; });
    }
    const bool ok = m_loader->ok;
    finishLoad();
    if (cursor)
        QApplication::restoreOverrideCursor();
    return ok;
}

void DataGrid::settle() const
{
    auto *self = const_cast<DataGrid *>(this);
    self->waitForLoad();
    if (self->m_findPending || self->m_findJob)
        self->refreshView(self->focusedDataRow());
}

void DataGrid::scheduleFind()
{
    // The list follows the find text a short moment after the last key; a long list is
    // then looked through in slices, so no key waits for it.
    m_findJob.reset();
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
    if (!m_findJob) {
        if (!m_findPending)
            return;
        m_findPending = false;
        std::vector<bool> visible;
        for (int c = 0; c < m_model->columns.size(); ++c)
            visible.push_back(!m_view->isColumnHidden(c));
        m_findJob = std::make_unique<FilterJob>();
        m_findJob->keepDataRow = focusedDataRow();
        m_findJob->view = m_model->startView(visible);
        if (!m_findJob->view) {
            m_findJob.reset();
            refreshView(focusedDataRow());
            return;
        }
    }
    QElapsedTimer clock;
    clock.start();
    if (!m_model->runView(*m_findJob->view, &clock, FindSliceMs)) {
        QTimer::singleShot(0, this, [this] { if (m_findJob) runFindSlice(); });
        return;
    }
    const std::unique_ptr<FilterJob> job = std::move(m_findJob);
    m_model->reset();
    m_model->finishView(*job->view);
    m_model->done();
    showFocus(job->keepDataRow);
}

void DataGrid::clear()
{
    setTable(GridTable(m_model->table.fields()));
}

const GridTable &DataGrid::table() const
{
    settle();
    return m_model->table;
}

void DataGrid::rebuildColumns()
{
    m_model->reset();
    m_model->sortColumn = -1;
    m_model->filters.clear();
    m_model->rebuildColumns();
    m_model->recompute({});
    m_model->done();
    applyColumnLook();
    refreshView(-1);
}

void DataGrid::applyColumnLook()
{
    QHeaderView *header = m_view->horizontalHeader();
    for (int c = 0; c < m_model->columns.size(); ++c) {
        // Back to the definition's order before hiding and sizing.
        const int visual = header->visualIndex(c);
        if (visual != c)
            header->moveSection(visual, c);
    }
    for (int c = 0; c < m_model->columns.size(); ++c) {
        const GridColumn &col = m_model->columns.at(c);
        m_view->setColumnHidden(c, !col.visible);
        if (col.width > 0)
            m_view->setColumnWidth(c, col.width);
    }
}

void DataGrid::refreshView(int keepDataRow)
{
    m_findJob.reset();
    m_findPending = false;
    m_findTimer->stop();
    std::vector<bool> visible;
    for (int c = 0; c < m_model->columns.size(); ++c)
        visible.push_back(!m_view->isColumnHidden(c));
    m_model->reset();
    m_model->recompute(visible);
    m_model->done();
    QHeaderView *header = m_view->horizontalHeader();
    header->setSortIndicatorShown(m_model->sortColumn >= 0);
    if (m_model->sortColumn >= 0)
        header->setSortIndicator(m_model->sortColumn, m_model->sortOrder);
    showFocus(keepDataRow);
}

void DataGrid::showFocus(int keepDataRow)
{
    int row = 0;
    if (keepDataRow >= 0) {
        if (m_model->identity) {
            row = keepDataRow < m_model->rowCount() ? keepDataRow : 0;
        } else {
            const auto it = std::find(m_model->rows.begin(), m_model->rows.end(), keepDataRow);
            row = it == m_model->rows.end() ? 0 : int(it - m_model->rows.begin());
        }
    }
    if (m_model->rowCount() > 0)
        setFocusedRow(row);
    else
        emit focusedRowChanged(-1);
}

int DataGrid::columnOf(const QString &field) const
{
    for (int c = 0; c < m_model->columns.size(); ++c) {
        if (m_model->columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

int DataGrid::rowCount() const
{
    settle();
    return m_model->rowCount();
}

int DataGrid::dataRowCount() const
{
    settle();
    return m_model->table.rowCount();
}

int DataGrid::dataRow(int viewRow) const
{
    settle();
    return m_model->dataRow(viewRow);
}

int DataGrid::focusedRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void DataGrid::setFocusedRow(int viewRow)
{
    if (viewRow >= m_model->rowCount())
        settle();
    if (viewRow < 0 || viewRow >= m_model->rowCount())
        return;
    int column = 0;
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid())
        column = current.column();
    while (column < m_model->columnCount() && m_view->isColumnHidden(column))
        ++column;
    if (column >= m_model->columnCount())
        column = 0;
    const QModelIndex index = m_model->index(viewRow, column);
    m_view->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

int DataGrid::focusedDataRow() const
{
    return m_model->dataRow(focusedRow());
}

QVariant DataGrid::focusedValue(const QString &field) const
{
    const int row = focusedDataRow();
    if (row < 0)
        return QVariant();
    return m_model->table.value(row, m_model->table.fieldIndex(field));
}

void DataGrid::first()
{
    setFocusedRow(0);
}

void DataGrid::prior()
{
    setFocusedRow(std::max(0, focusedRow() - 1));
}

void DataGrid::next()
{
    setFocusedRow(std::min(m_model->rowCount() - 1, focusedRow() + 1));
}

void DataGrid::last()
{
    settle();
    setFocusedRow(m_model->rowCount() - 1);
}

bool DataGrid::locate(const QString &field, const QVariant &value)
{
    settle();
    const int f = m_model->table.fieldIndex(field);
    if (f < 0)
        return false;
    const QString wanted = value.toString().trimmed();
    const bool numeric = typeOf(value) == ValueType::Int;
    const qint64 wantedNumber = value.toLongLong();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QVariant v = m_model->table.value(m_model->dataRow(r), f);
        const bool equal = numeric && typeOf(v) == ValueType::Int
            ? v.toLongLong() == wantedNumber
            : typeOf(v) != ValueType::Null && v.toString().trimmed() == wanted;
        if (equal) {
            setFocusedRow(r);
            return true;
        }
    }
    return false;
}

void DataGrid::scrollToTop(int viewRow)
{
    if (viewRow >= m_model->rowCount())
        settle();
    if (viewRow < 0 || viewRow >= m_model->rowCount())
        return;
    // A reset lays the rows out later; the scroll range must be known now.
    m_view->doItemsLayout();
    // A hidden column cannot be scrolled to, so aim at the first shown one.
    int column = 0;
    while (column < m_model->columnCount() - 1 && m_view->isColumnHidden(column))
        ++column;
    m_view->scrollTo(m_model->index(viewRow, column), QAbstractItemView::PositionAtTop);
}

int DataGrid::topRow() const
{
    if (m_model->rowCount() == 0)
        return -1;
    return std::max(0, m_view->rowAt(0));
}

QString DataGrid::displayText(int viewRow, const QString &field) const
{
    settle();
    const int c = columnOf(field);
    const int r = m_model->dataRow(viewRow);
    if (c < 0 || r < 0)
        return QString();
    return m_model->cellText(r, c);
}

void DataGrid::showFindPanel(const QString &text)
{
    const bool wasVisible = m_findPanel->isVisible();
    m_findPanel->setVisible(true);
    if (!text.isEmpty())
        m_findEdit->setText(m_findEdit->text() + text);
    m_findEdit->setFocus();
    if (!wasVisible)
        emit findPanelVisibleChanged(true);
}

void DataGrid::hideFindPanel()
{
    if (m_findPanel->isHidden())
        return;
    m_findEdit->clear();
    m_findPanel->setVisible(false);
    m_view->setFocus();
    emit findPanelVisibleChanged(false);
}

bool DataGrid::isFindPanelVisible() const
{
    return !m_findPanel->isHidden();
}

QString DataGrid::findText() const
{
    return m_findEdit->text();
}

void DataGrid::setFindText(const QString &text)
{
    m_findEdit->setText(text);
}

void DataGrid::setFindOnTyping(bool on)
{
    m_findOnTyping = on;
}

void DataGrid::setGroupByBoxVisible(bool visible)
{
    m_groupBox->setVisible(visible);
}

bool DataGrid::isGroupByBoxVisible() const
{
    return !m_groupBox->isHidden();
}

void DataGrid::toggleGroupByBox()
{
    setGroupByBoxVisible(!isGroupByBoxVisible());
}

void DataGrid::setColumnFiltering(bool on)
{
    m_filtering = on;
    m_view->horizontalHeader()->setSectionsClickable(on);
    if (!on && !m_model->filters.isEmpty()) {
        settle();
        // Without the filter buttons a filter could not be seen or removed.
        m_model->filters.clear();
        refreshView(focusedDataRow());
    }
}

bool DataGrid::isColumnFiltering() const
{
    return m_filtering;
}

void DataGrid::toggleColumnFiltering()
{
    setColumnFiltering(!m_filtering);
}

void DataGrid::setColumnFilter(const QString &field, const QStringList &shownTexts)
{
    const int c = columnOf(field);
    if (c < 0)
        return;
    settle();
    if (shownTexts.isEmpty())
        m_model->filters.remove(c);
    else
        m_model->filters.insert(c, QSet<QString>(shownTexts.begin(), shownTexts.end()));
    refreshView(focusedDataRow());
}

void DataGrid::clearColumnFilters()
{
    settle();
    m_model->filters.clear();
    refreshView(focusedDataRow());
}

void DataGrid::sortBy(const QString &field, Qt::SortOrder order)
{
    // Every row takes part in the order: a load is waited for.
    settle();
    m_model->sortColumn = field.isEmpty() ? -1 : columnOf(field);
    m_model->sortOrder = order;
    refreshView(focusedDataRow());
}

QString DataGrid::sortField() const
{
    return m_model->sortColumn < 0 ? QString() : m_model->columns.at(m_model->sortColumn).field;
}

Qt::SortOrder DataGrid::sortOrder() const
{
    return m_model->sortOrder;
}

void DataGrid::showHeaderMenu(const QPoint &pos)
{
    if (!m_filtering)
        return;
    QHeaderView *header = m_view->horizontalHeader();
    const int column = header->logicalIndexAt(pos);
    if (column < 0)
        return;
    settle();
    const QString field = m_model->columns.at(column).field;
    QSet<QString> seen;
    QStringList values;
    for (int r = 0; r < m_model->table.rowCount() && values.size() < 500; ++r) {
        const QString text = m_model->cellText(r, column);
        if (!seen.contains(text)) {
            seen.insert(text);
            values.append(text);
        }
    }
    values.sort(Qt::CaseInsensitive);
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("(All)"), this, [this, field] { setColumnFilter(field, {}); });
    menu->addSeparator();
    for (const QString &value : std::as_const(values)) {
        menu->addAction(value.isEmpty() ? tr("(Blanks)") : value, this,
                        [this, field, value] { setColumnFilter(field, {value}); });
    }
    menu->popup(header->mapToGlobal(pos));
}

QList<GridColumnState> DataGrid::columnStates() const
{
    QList<GridColumnState> states;
    const QHeaderView *header = m_view->horizontalHeader();
    for (int visual = 0; visual < m_model->columns.size(); ++visual) {
        const int c = header->logicalIndex(visual);
        const GridColumn &col = m_model->columns.at(c);
        GridColumnState s;
        s.field = col.field;
        s.caption = col.caption.isEmpty() ? col.field : col.caption;
        s.visible = !m_view->isColumnHidden(c);
        s.position = visual;
        s.width = m_view->columnWidth(c);
        states.append(s);
    }
    return states;
}

void DataGrid::applyColumnStates(const QList<GridColumnState> &states)
{
    QList<GridColumnState> ordered = states;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const GridColumnState &a, const GridColumnState &b) {
                         return a.position < b.position;
                     });
    QHeaderView *header = m_view->horizontalHeader();
    int target = 0;
    for (const GridColumnState &s : std::as_const(ordered)) {
        const int c = columnOf(s.field);
        if (c < 0)
            continue;
        header->moveSection(header->visualIndex(c), target++);
        m_view->setColumnHidden(c, !s.visible);
        if (s.visible && s.width > 0)
            m_view->setColumnWidth(c, s.width);
    }
    if (!m_model->findText.isEmpty()) {
        settle();
        refreshView(focusedDataRow());
    }
}

QString DataGrid::saveLayout() const
{
    QStringList lines;
    lines << QStringLiteral("[Grid]") << QStringLiteral("Version=1")
          << QStringLiteral("GroupByBox=%1").arg(isGroupByBoxVisible() ? 1 : 0)
          << QStringLiteral("ColumnFiltering=%1").arg(m_filtering ? 1 : 0)
          << QStringLiteral("SortField=%1").arg(sortField())
          << QStringLiteral("SortOrder=%1")
                 .arg(m_model->sortOrder == Qt::DescendingOrder ? QStringLiteral("Descending")
                                                                : QStringLiteral("Ascending"));
    // One line per column in visual order; the field comes last so it may hold any text.
    for (const GridColumnState &s : columnStates()) {
        lines << QStringLiteral("Column=%1,%2,%3")
                     .arg(s.visible ? 1 : 0)
                     .arg(m_view->isColumnHidden(columnOf(s.field)) ? 0 : s.width)
                     .arg(s.field);
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool DataGrid::restoreLayout(const QString &text)
{
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    bool inGrid = false;
    bool found = false;
    QList<GridColumnState> states;
    QString sortFieldText;
    Qt::SortOrder order = Qt::AscendingOrder;
    bool groupBox = false;
    bool filtering = false;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inGrid = line.compare(QStringLiteral("[Grid]"), Qt::CaseInsensitive) == 0;
            found = found || inGrid;
            continue;
        }
        if (!inGrid)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1);
        if (key.compare(QStringLiteral("GroupByBox"), Qt::CaseInsensitive) == 0) {
            groupBox = value.trimmed() == QLatin1String("1");
        } else if (key.compare(QStringLiteral("ColumnFiltering"), Qt::CaseInsensitive) == 0) {
            filtering = value.trimmed() == QLatin1String("1");
        } else if (key.compare(QStringLiteral("SortField"), Qt::CaseInsensitive) == 0) {
            sortFieldText = value.trimmed();
        } else if (key.compare(QStringLiteral("SortOrder"), Qt::CaseInsensitive) == 0) {
            order = value.trimmed().compare(QStringLiteral("Descending"), Qt::CaseInsensitive)
                    == 0
                ? Qt::DescendingOrder
                : Qt::AscendingOrder;
        } else if (key.compare(QStringLiteral("Column"), Qt::CaseInsensitive) == 0) {
            const QStringList parts = value.split(QLatin1Char(','));
            if (parts.size() < 3)
                continue;
            GridColumnState s;
            s.visible = parts.at(0).trimmed() == QLatin1String("1");
            s.width = parts.at(1).trimmed().toInt();
            s.field = value.section(QLatin1Char(','), 2);
            s.position = int(states.size());
            states.append(s);
        }
    }
    if (!found)
        return false;
    applyColumnStates(states);
    setGroupByBoxVisible(groupBox);
    setColumnFiltering(filtering);
    sortBy(sortFieldText, order);
    return true;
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
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // Written beside the target and put in its place only when whole.
    crv::os::StagedFile staged(path);
    const QByteArray file = QFile::encodeName(staged.stagingPath());
    if (file.isEmpty())
        return fail(staged.errorString());
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    if (!book)
        return fail(tr("Cannot create the spreadsheet %1.").arg(path));
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);

    QList<int> shown;
    const QHeaderView *header = m_view->horizontalHeader();
    for (int visual = 0; visual < m_model->columns.size(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (!m_view->isColumnHidden(c))
            shown.append(c);
    }
    QHash<int, lxw_format *> numberFormats;
    for (int i = 0; i < shown.size(); ++i) {
        const int c = shown.at(i);
        const GridColumn &col = m_model->columns.at(c);
        const QString caption = col.caption.isEmpty() ? col.field : col.caption;
        worksheet_write_string(sheet, 0, lxw_col_t(i), caption.toUtf8().constData(), bold);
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
            QString text = m_model->cellText(dataRow, c);
            if (text.size() > MaxCellText) {
                text.truncate(MaxCellText);
                if (cellError.isEmpty())
                    cellError = tr("Text longer than %1 characters was cut.").arg(MaxCellText);
            }
            worksheet_write_string(sheet, row, lxw_col_t(i), text.toUtf8().constData(),
                                   nullptr);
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

void DataGrid::printTo(QPrinter *printer) const
{
    if (!printer)
        return;
    settle();
    QList<int> shown;
    const QHeaderView *header = m_view->horizontalHeader();
    for (int visual = 0; visual < m_model->columns.size(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (!m_view->isColumnHidden(c))
            shown.append(c);
    }
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
    for (int c : std::as_const(shown)) {
        const GridColumn &col = m_model->columns.at(c);
        html += QStringLiteral("<th>%1</th>")
                    .arg((col.caption.isEmpty() ? col.field : col.caption).toHtmlEscaped());
    }
    html += QStringLiteral("</tr>");
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const int dataRow = m_model->dataRow(r);
        html += QStringLiteral("<tr>");
        for (int c : std::as_const(shown))
            html += QStringLiteral("<td>%1</td>").arg(m_model->cellText(dataRow, c).toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    QTextDocument doc;
    doc.setHtml(html);
    doc.print(printer);
}

QTableView *DataGrid::view() const
{
    return m_view;
}

QLineEdit *DataGrid::findEdit() const
{
    return m_findEdit;
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit enterPressed();
            return true;
        }
        if (key->matches(QKeySequence::Find)) {
            showFindPanel();
            return true;
        }
        const QString text = key->text();
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (m_findOnTyping && plain && !text.isEmpty() && text.at(0).isPrint()) {
            showFindPanel(text);
            return true;
        }
        if (!m_searchFields.isEmpty() && plain && !text.isEmpty() && text.at(0).isPrint()) {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            if (now - m_searchAt > 1000)
                m_searchText.clear();
            m_searchAt = now;
            m_searchText += text;
            locatePrefix(m_searchFields, m_searchText);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DataGrid::setIncrementalSearch(const QStringList &fields)
{
    m_searchFields = fields;
    m_searchText.clear();
}

bool DataGrid::locatePrefix(const QStringList &fields, const QString &text)
{
    if (text.isEmpty())
        return false;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        for (const QString &field : fields) {
            if (displayText(r, field).trimmed().startsWith(text, Qt::CaseInsensitive)) {
                setFocusedRow(r);
                return true;
            }
        }
    }
    return false;
}

} // namespace crv::ui
