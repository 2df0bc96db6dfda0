#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

namespace crv::ui::grid {

/// What a stored value is, as the grid orders, finds and shows it.
enum class ValueType { Null, Int, Double, Text, Other };

ValueType typeOf(const QVariant &v);
/// Key of a value in a column dictionary: the kind keeps 5 and "5" apart.
QString dictKey(const QVariant &v);
/// Three-way comparison of two values (NULL first, numbers by value, text by compareText).
int compareVariants(const QVariant &a, const QVariant &b);
/// Three-way comparison of two texts by the program's text rule, as the database orders a
/// text column: case and trailing blanks ignored, accents kept, an accented letter beside
/// its base letter.
int compareText(QByteArrayView a, QByteArrayView b);
int compareText(const QString &a, const QString &b);

/// Distinct values a column keeps as one-byte codes before it stores every value.
constexpr int MaxDictSize = 256;

/// A number display format: "0", "0.00", "#,##0.00".
struct NumberFormat
{
    bool valid = false;
    int decimals = 0;
    bool grouping = false;
};

NumberFormat parseNumberFormat(const QString &fmt);
/// A value as a column with this display format shows it.
QString formatValue(const QVariant &v, const QString &fmt);

} // namespace crv::ui::grid
