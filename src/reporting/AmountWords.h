#pragma once

#include <QString>

/// Upper-case English words of a non-negative whole number, each word followed by one blank
/// (a tens digit 1 leaves one extra blank in front of its teen word); empty for n < 0.
QString NumberToWords(int n);

/// A rand amount in words: rands, then "RANDS AND <cents> CENTS " or "RANDS ONLY ".
/// The amount is rounded to cents first; a negative amount starts with "MINUS ".
/// Amounts of a trillion rands or more, and non-finite values, give an empty text.
QString AmountToWords(double x);

/// The report function's conversion: the amount text as a number (0 when it is not one),
/// spelled by AmountToWords and upper-cased.
QString AmtInWords(const QString &amountText);
