#pragma once

#include <QByteArray>
#include <QList>
#include <QVariantList>

#include <cstring>
#include <vector>

namespace crv::sql {

/// One value of an encoded row.
struct EncodedValue
{
    enum class Kind : quint8 {
        None,    ///< not encoded: bound from the value as it is
        Text,    ///< its bytes, then a NUL
        Integer  ///< its 8 bytes
    };
    qint32 offset = 0;      ///< where its bytes start in the rows' bytes
    qint32 size = 0;        ///< a text's bytes, without the NUL that follows them
    Kind kind = Kind::None;
    bool isNull = false;    ///< a null text (bound as an empty one)
    bool holdsNul = false;  ///< a NUL among a text's characters
};

/// A row's values as the embedded engine takes them: a view into EncodedRows, valid while
/// they live. Texts of ASCII characters (nearly all) and whole numbers (qint64) are encoded;
/// any other value is not.
struct EncodedRow
{
    const char *bytes = nullptr;
    const EncodedValue *values = nullptr;
    qsizetype count = 0;    ///< the row's values, encoded or not
    bool allTexts = false;  ///< every text among them is encoded

    /// Value i (from 0) when it is encoded, else null.
    const EncodedValue *value(qsizetype i) const
    {
        return i >= 0 && i < count && values[i].kind != EncodedValue::Kind::None ? values + i
                                                                                 : nullptr;
    }
    const char *bytesOf(const EncodedValue &v) const { return bytes + v.offset; }
    qint64 numberOf(const EncodedValue &v) const
    {
        qint64 n;
        std::memcpy(&n, bytes + v.offset, sizeof n);
        return n;
    }
};

/// The values of many rows encoded once, for rows that run against several databases: every
/// run binds the same bytes in place instead of encoding each text again, and reads a few
/// compact lines instead of every row's values.
class EncodedRows
{
public:
    explicit EncodedRows(const QList<QVariantList> &rows);

    qsizetype count() const { return qsizetype(m_starts.size()) - 1; }
    /// Row i, or an empty one past the last.
    EncodedRow row(qsizetype i) const;

private:
    QByteArray m_bytes;
    std::vector<EncodedValue> m_values;
    std::vector<qsizetype> m_starts{0}; // each row's first value, then one past the last
    std::vector<bool> m_allTexts;
};

} // namespace crv::sql
