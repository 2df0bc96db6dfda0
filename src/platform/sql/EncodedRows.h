#pragma once

#include <QByteArray>
#include <QList>
#include <QVariantList>

#include <vector>

namespace crv::sql {

/// One value of an encoded row.
struct EncodedValue
{
    qint32 offset = -1;     ///< where its bytes start in the rows' texts; -1: not encoded
    qint32 size = 0;        ///< its bytes, without the NUL that follows them
    bool isNull = false;    ///< a null text (bound as an empty one)
    bool holdsNul = false;  ///< a NUL among its characters
};

/// A row's values as the embedded engine takes them: a view into EncodedRows, valid while
/// they live. Texts of ASCII characters are encoded (nearly all); any other value is not.
struct EncodedRow
{
    const char *texts = nullptr;
    const EncodedValue *values = nullptr;
    qsizetype count = 0;     ///< the row's values, encoded or not
    bool allTexts = false;   ///< every text among them is encoded

    /// Value i (from 0) when it is an encoded text, else null.
    const EncodedValue *text(qsizetype i) const
    {
        return i < count && values[i].offset >= 0 ? values + i : nullptr;
    }
};

/// The texts of many rows of values encoded once, each followed by a NUL, for rows that run
/// against several databases: every run binds the same bytes in place instead of encoding
/// each text again, and reads a few compact lines instead of every row's values.
class EncodedRows
{
public:
    explicit EncodedRows(const QList<QVariantList> &rows);

    qsizetype count() const { return qsizetype(m_starts.size()) - 1; }
    /// Row i, or an empty one past the last.
    EncodedRow row(qsizetype i) const;

private:
    QByteArray m_texts;
    std::vector<EncodedValue> m_values;
    std::vector<qsizetype> m_starts{0}; // each row's first value, then one past the last
    std::vector<bool> m_allTexts;
};

} // namespace crv::sql
