/*
 * Spells money amounts as upper-case English words for printed reports. AmtInWords parses the text
 * and hands the number to AmountToWords, which rounds it to whole cents, splits rands from cents
 * and has both spelled by digitsToWords, the cents by way of NumberToWords. Input that cannot be
 * spelled travels back as an empty text, but AmtInWords turns unreadable text into zero first.
 */
#include "reporting/AmountWords.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace {

const char *const kUnits[] = {"ZERO", "ONE", "TWO",   "THREE", "FOUR",
                              "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
const char *const kTeens[] = {"TEN",     "ELEVEN",  "TWELVE",    "THIRTEEN", "FOURTEEN",
                              "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
const char *const kTens[] = {"", "", "TWENTY", "THIRTY", "FORTY",
                             "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
const char *const kScales[] = {"", "THOUSAND", "MILLION", "BILLION", "TRILLION"};

// Spells a string of decimal digits right to left, group by group, keeping the blanks of the
// suite's printed amounts (reports elsewhere in the suite print the same texts).
QString digitsToWords(const QByteArray &digits)
{
    const int count = int(digits.size());
    // Five scale names allow at most 15 digits: 15 gives (15 + 2) / 3 = 5 groups, while 16 would
    // give 6 and index past kScales.
    if (count == 0 || (count + 2) / 3 > int(std::size(kScales)))
        return {};
    for (char c : digits) {
        if (c < '0' || c > '9')
            return {};
    }
    auto digitAt = [&](int index) { return digits.at(index) - '0'; };

    QString result;
    for (int p = 1; p <= count; ++p) {
        const int index = count - p;
        const int d = digitAt(index);
        // p counts positions from the right starting at 1, so p % 3 is 1 for units, 2 for tens and
        // 0 for hundreds. The units digit also places the scale word of its group.
        switch (p % 3) {
        case 0:
            if (d > 0)
                result.prepend(QLatin1String(kUnits[d]) + QLatin1String(" HUNDRED "));
            break;
        case 2:
            if (d > 0)
                result.prepend(QLatin1String(kTens[d]) + QLatin1Char(' '));
            break;
        default: {
            QString part;
            bool groupEmpty = false;
            // The leading digit has no left neighbour, so this test must come before the reads at
            // index - 1. It also makes a lone 0 come out as ZERO.
            if (index == 0) {
                part = QLatin1String(kUnits[d]) + QLatin1Char(' ');
            } else if (digits.at(index - 1) == '1') {
                part = QLatin1String(kTeens[d]) + QLatin1Char(' ');
            } else if (d > 0) {
                part = QLatin1String(kUnits[d]) + QLatin1Char(' ');
            } else {
                // A group of three zeros gets no scale word: 1000000 gives ONE MILLION without
                // THOUSAND, while 20000 still needs THOUSAND although its units digit is 0.
                groupEmpty = digits.at(index - 1) == '0'
                             && (index < 2 || digits.at(index - 2) == '0');
            }
            if (!groupEmpty && p > 1)
                part += QLatin1String(kScales[p / 3]) + QLatin1Char(' ');
            result.prepend(part);
            break;
        }
        }
    }
    return result;
}

} // namespace

QString NumberToWords(int n)
{
    if (n < 0)
        return {};
    return digitsToWords(QByteArray::number(n));
}

QString AmountToWords(double x)
{
    if (!std::isfinite(x))
        return {};
    // Round to whole cents on the amount as written to 15 significant digits, so 1.005 is
    // 1.01 as the user sees it, and 12.345 is 12.35 instead of failing.
    const long double scaled = static_cast<long double>(x) * 100.0L;
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, scaled,
                                       std::chars_format::general, 15);
    if (written.ec != std::errc())
        return {};
    long double shown = 0;
    if (std::from_chars(buffer, written.ptr, shown).ec != std::errc())
        return {};
    // Halves round away from zero on both sides, so 0.005 and -0.005 each become one cent.
    const long double totalCents = std::fabs(std::round(shown));
    // The rands are limited to the scales we can name: below one trillion.
    if (totalCents >= 1e14L)
        return {};
    const long long cents = static_cast<long long>(totalCents);
    const long long rands = cents / 100;

    QString result;
    // An amount that rounds to nothing, such as -0.004, is spelled without MINUS.
    if (shown < 0 && cents > 0)
        result = QStringLiteral("MINUS ");
    result += digitsToWords(QByteArray::number(rands));
    const int centPart = int(cents % 100);
    if (centPart != 0) {
        // NumberToWords already ends in a blank, so two blanks stand before CENTS: 23.45 ends in
        // "FORTY FIVE  CENTS ".
        result += QLatin1String("RANDS AND ") + NumberToWords(centPart)
                  + QLatin1String(" CENTS ");
    } else {
        result += QLatin1String("RANDS ONLY ");
    }
    return result;
}

QString AmtInWords(const QString &amountText)
{
    const QString text = amountText.trimmed();
    bool ok = false;
    // The C locale goes first so that a decimal point reads the same under any user setting; the
    // default locale is asked only when that fails.
    double amount = QLocale::c().toDouble(text, &ok);
    if (!ok)
        amount = QLocale().toDouble(text, &ok);
    if (!ok || !std::isfinite(amount))
        amount = 0;
    return AmountToWords(amount).toUpper();
}
