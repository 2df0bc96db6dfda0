#include "platform/sql/EncodedRows.h"

#include "platform/sql/EmbeddedStatements.h"

#include <algorithm>
#include <limits>

namespace crv::sql {

namespace {

constexpr QMetaType kIntegerKind = QMetaType::fromType<qlonglong>();

bool isInteger(const QVariant &v)
{
    return kindOf(v) == kIntegerKind && !v.isNull();
}

} // namespace

EncodedRows::EncodedRows(const QList<QVariantList> &rows)
{
    qsizetype values = 0, bytes = 0;
    for (const QVariantList &row : rows) {
        values += row.size();
        for (const QVariant &v : row) {
            if (kindOf(v) == kTextKind)
                bytes += textOf(v).size() + 1;
            else if (isInteger(v))
                bytes += qsizetype(sizeof(qint64));
        }
    }
    m_values.reserve(size_t(values));
    m_starts.reserve(size_t(rows.size()) + 1);
    m_allTexts.reserve(size_t(rows.size()));
    m_bytes.reserve(std::min<qsizetype>(bytes, std::numeric_limits<qint32>::max()));
    // Offsets are 32-bit: values past them are bound as they are.
    const auto room = [this](qsizetype n) {
        return m_bytes.size() + n < std::numeric_limits<qint32>::max();
    };
    // Where each text of the row being encoded came from, to find one bound twice.
    std::vector<const QString *> sources;
    for (const QVariantList &row : rows) {
        const qsizetype first = qsizetype(m_values.size());
        sources.assign(size_t(row.size()), nullptr);
        bool allTexts = true;
        for (qsizetype i = 0; i < row.size(); ++i) {
            const QVariant &v = row.at(i);
            EncodedValue e;
            if (isInteger(v) && room(sizeof(qint64))) {
                const qint64 n = v.toLongLong();
                e.offset = qint32(m_bytes.size());
                e.kind = EncodedValue::Kind::Integer;
                m_bytes.append(reinterpret_cast<const char *>(&n), sizeof n);
            } else if (kindOf(v) == kTextKind) {
                const QString &t = textOf(v);
                sources[size_t(i)] = &t;
                // Copies of one text in a row (a key bound for every part of an upsert) share
                // their characters: they share their bytes too, and agree without a comparison.
                for (qsizetype j = 0; j < i; ++j) {
                    const QString *s = sources[size_t(j)];
                    const EncodedValue &earlier = m_values[size_t(first + j)];
                    if (s && earlier.kind == EncodedValue::Kind::Text
                        && s->constData() == t.constData() && s->size() == t.size()
                        && s->isNull() == t.isNull()) {
                        e = earlier;
                        break;
                    }
                }
                if (e.kind == EncodedValue::Kind::None && room(t.size() + 1)) {
                    const qsizetype at = m_bytes.size();
                    m_bytes.resize(at + t.size() + 1);
                    bool nul = false;
                    char *out = m_bytes.data() + at;
                    char *end = copyAscii(t, out, &nul);
                    if (end - out == t.size()) {
                        *end = '\0';
                        e = EncodedValue{qint32(at), qint32(t.size()), EncodedValue::Kind::Text,
                                         t.isNull(), nul};
                    } else {
                        m_bytes.resize(at); // other characters: encoded when they are bound
                    }
                }
                allTexts = allTexts && e.kind == EncodedValue::Kind::Text;
            }
            m_values.push_back(e);
        }
        m_starts.push_back(qsizetype(m_values.size()));
        m_allTexts.push_back(allTexts);
    }
    m_bytes.squeeze();
}

EncodedRow EncodedRows::row(qsizetype i) const
{
    if (i < 0 || i >= count())
        return {};
    const qsizetype first = m_starts[size_t(i)];
    return EncodedRow{m_bytes.constData(), m_values.data() + first,
                      m_starts[size_t(i) + 1] - first, m_allTexts[size_t(i)]};
}

} // namespace crv::sql
