#include "platform/sql/EncodedRows.h"

#include "platform/sql/EmbeddedStatements.h"

#include <limits>

namespace crv::sql {

EncodedRows::EncodedRows(const QList<QVariantList> &rows)
{
    qsizetype values = 0, bytes = 0;
    for (const QVariantList &row : rows) {
        values += row.size();
        for (const QVariant &v : row) {
            if (kindOf(v) == kTextKind)
                bytes += static_cast<const QString *>(v.constData())->size() + 1;
        }
    }
    m_values.reserve(size_t(values));
    m_starts.reserve(size_t(rows.size()) + 1);
    m_allTexts.reserve(size_t(rows.size()));
    m_texts.reserve(bytes);
    // Where each value of the row being encoded came from, to find a text bound twice.
    std::vector<const QString *> sources;
    for (const QVariantList &row : rows) {
        const qsizetype first = qsizetype(m_values.size());
        sources.assign(size_t(row.size()), nullptr);
        bool allTexts = true;
        for (qsizetype i = 0; i < row.size(); ++i) {
            const QVariant &v = row.at(i);
            EncodedValue e;
            if (kindOf(v) != kTextKind) {
                m_values.push_back(e);
                continue;
            }
            const QString &t = *static_cast<const QString *>(v.constData());
            sources[size_t(i)] = &t;
            // Copies of one text in a row (a key bound for every part of an upsert) share
            // their characters: they share their bytes too, and agree without a comparison.
            bool shared = false;
            for (qsizetype j = 0; j < i && !shared; ++j) {
                const QString *s = sources[size_t(j)];
                const EncodedValue &earlier = m_values[size_t(first + j)];
                if (s && earlier.offset >= 0 && s->constData() == t.constData()
                    && s->size() == t.size() && s->isNull() == t.isNull()) {
                    e = earlier;
                    shared = true;
                }
            }
            if (!shared) {
                const qsizetype at = m_texts.size();
                if (at + t.size() < std::numeric_limits<qint32>::max()) {
                    m_texts.resize(at + t.size() + 1);
                    bool nul = false;
                    char *out = m_texts.data() + at;
                    char *end = copyAscii(t, out, &nul);
                    if (end - out == t.size()) {
                        *end = '\0';
                        e = EncodedValue{qint32(at), qint32(t.size()), t.isNull(), nul};
                    } else {
                        m_texts.resize(at); // other characters: encoded when they are bound
                    }
                }
            }
            allTexts = allTexts && e.offset >= 0;
            m_values.push_back(e);
        }
        m_starts.push_back(qsizetype(m_values.size()));
        m_allTexts.push_back(allTexts);
    }
    m_texts.squeeze();
}

EncodedRow EncodedRows::row(qsizetype i) const
{
    if (i < 0 || i >= count())
        return {};
    const qsizetype first = m_starts[size_t(i)];
    return EncodedRow{m_texts.constData(), m_values.data() + first,
                      m_starts[size_t(i) + 1] - first, m_allTexts[size_t(i)]};
}

} // namespace crv::sql
