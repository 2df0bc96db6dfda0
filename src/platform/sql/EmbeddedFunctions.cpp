/*
 * Gives an embedded SQLite connection the T-SQL functions and LIKE rules that SQLite lacks or
 * handles differently, and words the engine's errors for the user. registerEmbeddedFunctions hands
 * a table of callbacks to SQLite, which calls them while statements run. A callback reads its
 * arguments as UTF-16 through argText, computes with Qt types and leaves a result, a NULL or an
 * error on its context. Dates travel as text: parseStamp reads them, partOf picks the unit, and
 * computed dates go back in the kStamp layout. There is no changing shared state, so a result
 * depends on the arguments and, for some functions, on the clock or a fresh UUID.
 */
#include "platform/sql/EmbeddedFunctions.h"

#include "platform/sql/EmbeddedCollation.h"

#include <QDateTime>
#include <QFileInfo>
#include <QUuid>

#include <sqlite3.h>

#include <cmath>

namespace crv::sql {

namespace {

// Fixed width with the largest unit first, so stamps with four-digit years sort as text in time
// order. parseStamp must go on accepting this layout, because DATEADD results are fed back into
// the other date functions.
const char *kStamp = "yyyy-MM-dd HH:mm:ss.zzz";

QString argText(sqlite3_value *v)
{
    // The text call comes first because it converts the value to UTF-16; the byte count read after
    // it then belongs to that same form. Two bytes make one QChar, and the QString takes its own
    // copy, since SQLite may free the buffer later. SQL NULL yields a null QString.
    const void *p = sqlite3_value_text16(v);
    const int bytes = sqlite3_value_bytes16(v);
    return p ? QString(static_cast<const QChar *>(p), bytes / 2) : QString();
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    // SQLITE_TRANSIENT makes SQLite copy the text before the call returns, which is needed because
    // s is often a temporary. The length is in bytes. A null QString comes out as empty text, so
    // callers that mean NULL set it themselves.
    sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

bool anyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

QString rightTrimmed(QString s)
{
    int n = int(s.size());
    // Only the plain space is cut; tabs and line breaks at the end stay and are counted by LEN.
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s;
}

QDateTime parseStamp(const QString &text)
{
    // Separators are unified first so that one list of formats serves several spellings:
    // "2024/03/05T10:20" becomes "2024-03-05 10:20" and matches the third format. A format must
    // fit the whole text, and parts it does not name are zero. Empty text, and so NULL, gives an
    // invalid date.
    QString s = text.trimmed();
    s.replace(QLatin1Char('/'), QLatin1Char('-'));
    s.replace(QLatin1Char('T'), QLatin1Char(' '));
    static const char *formats[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss",
                                    "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "yyyyMMdd"};
    for (const char *f : formats) {
        QDateTime d = QDateTime::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    // Fractions of other widths ("...:ss.f", "...:ss.ffffff").
    const int dot = int(s.lastIndexOf(QLatin1Char('.')));
    if (dot > 0) {
        QDateTime d = QDateTime::fromString(s.left(dot), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (d.isValid()) {
            // Padding on the right keeps the place value: "5" becomes "500", half a second, and
            // "123456" is cut, not rounded, to 123 ms.
            const QString frac = (s.mid(dot + 1) + QStringLiteral("000")).left(3);
            return d.addMSecs(frac.toInt());
        }
    }
    return {};
}

// partOf compares with lower-case names only, so the case and outer blanks are removed here. NULL
// becomes empty text, which partOf answers with Unknown.
QString datePart(sqlite3_value *v)
{
    return argText(v).trimmed().toLower();
}

enum class Part { Year, Quarter, Month, DayOfYear, Day, Week, Weekday, Hour, Minute, Second,
                  Millisecond, Unknown };

// The short forms are easy to mix up: "m" and "mm" are the month while a minute is "mi" or "n",
// and "y" is the day of the year, not the year.
Part partOf(const QString &p)
{
    if (p == "year" || p == "yy" || p == "yyyy") return Part::Year;
    if (p == "quarter" || p == "qq" || p == "q") return Part::Quarter;
    if (p == "month" || p == "mm" || p == "m") return Part::Month;
    if (p == "dayofyear" || p == "dy" || p == "y") return Part::DayOfYear;
    if (p == "day" || p == "dd" || p == "d") return Part::Day;
    if (p == "week" || p == "wk" || p == "ww") return Part::Week;
    if (p == "weekday" || p == "dw") return Part::Weekday;
    if (p == "hour" || p == "hh") return Part::Hour;
    if (p == "minute" || p == "mi" || p == "n") return Part::Minute;
    if (p == "second" || p == "ss" || p == "s") return Part::Second;
    if (p == "millisecond" || p == "ms") return Part::Millisecond;
    return Part::Unknown;
}

void fnGetDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, embeddedNow());
}

void fnGetUtcDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, QDateTime::currentDateTimeUtc().toString(QLatin1String(kStamp)));
}

void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // Blobs are measured in bytes before any text conversion. For text, "ab  " gives 2 and a value
    // of blanks only gives 0.
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB)
        return sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
    // LEN ignores trailing blanks.
    sqlite3_result_int(ctx, int(rightTrimmed(argText(argv[0])).size()));
}

void fnDataLength(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_BLOB:
        return sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
        // SQLite has one integer type, so the width is chosen by value: 5 counts as a 4-byte int,
        // 3000000000 as an 8-byte bigint.
        return sqlite3_result_int(ctx, (v >= INT32_MIN && v <= INT32_MAX) ? 4 : 8);
    }
    case SQLITE_FLOAT:
        return sqlite3_result_int(ctx, 8);
    default:
        // Text columns are nvarchar: two bytes per UTF-16 code unit.
        return sqlite3_result_int(ctx, sqlite3_value_bytes16(argv[0]));
    }
}

void fnConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // NULL arguments are skipped instead of making the result NULL; with nothing but NULLs the
    // result is empty text.
    QString out;
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL)
            out += argText(argv[i]);
    resultText(ctx, out);
}

void fnCharIndex(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString needle = argText(argv[0]);
    const QString hay = argText(argv[1]);
    int start = argc > 2 ? sqlite3_value_int(argv[2]) : 1;
    // A start of zero or less searches from the first character, which also keeps start - 1 below
    // from being negative; indexOf would take a negative start as counted from the end.
    if (start < 1)
        start = 1;
    // Answered before the search, because indexOf finds an empty needle at the start position.
    if (needle.isEmpty())
        return sqlite3_result_int(ctx, 0);
    // SQL positions begin at 1 and Qt's at 0. For 'b' in 'abcb' from 3, the search starts at index
    // 2, finds index 3 and returns 4: the position counts from the start of the text, not from the
    // start argument.
    const qsizetype at = hay.indexOf(needle, start - 1, Qt::CaseInsensitive);
    sqlite3_result_int(ctx, at < 0 ? 0 : int(at) + 1);
}

void fnReplace(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    QString text = argText(argv[0]);
    const QString pattern = argText(argv[1]);
    // The server matches by the default collation: case ignored, accents kept. An empty
    // pattern matches nothing.
    if (!pattern.isEmpty())
        text.replace(pattern, argText(argv[2]), Qt::CaseInsensitive);
    resultText(ctx, text);
}

void leftRight(sqlite3_context *ctx, sqlite3_value **argv, bool left)
{
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    // Read as 64 bits so that a huge length is not wrapped into a negative one. A length beyond
    // the text returns the whole text.
    const sqlite3_int64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return sqlite3_result_error(ctx, "Invalid length parameter passed to the LEFT or RIGHT "
                                         "function.", -1);
    const QString s = argText(argv[0]);
    resultText(ctx, left ? s.left(qsizetype(n)) : s.right(qsizetype(n)));
}

void fnLeft(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    leftRight(ctx, argv, true);
}

void fnRight(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    leftRight(ctx, argv, false);
}

void fnNewId(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

void fnUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // QString changes case for all of Unicode, where SQLite's built-in upper handles ASCII only.
    // The length can change: "ß" becomes "SS".
    resultText(ctx, argText(argv[0]).toUpper());
}

void fnLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toLower());
}

void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    // Stays a null QChar in the two-argument form, which tsqlLike takes as having no escape
    // character.
    QChar escape;
    if (argc > 2) {
        const QString e = argText(argv[2]);
        if (e.size() != 1)
            return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        escape = e.at(0);
    }
    // sqlite calls like(pattern, text).
    sqlite3_result_int(ctx, tsqlLike(argText(argv[1]), argText(argv[0]), escape) ? 1 : 0);
}

// One part of a date as a number; Unknown gives -1.
int pieceOf(const QDateTime &d, Part part)
{
    // Callers must pass a valid date. The quarter uses whole-number division: May gives (5 - 1) /
    // 3 + 1 = 2.
    switch (part) {
    case Part::Year: return d.date().year();
    case Part::Quarter: return (d.date().month() - 1) / 3 + 1;
    case Part::Month: return d.date().month();
    case Part::DayOfYear: return d.date().dayOfYear();
    case Part::Day: return d.date().day();
    case Part::Week: {
        // Week 1 holds 1 January; weeks start on Sunday (the server's default).
        const QDate jan1(d.date().year(), 1, 1);
        // Qt numbers Monday 1 to Sunday 7, so the remainder is the count of days from Sunday to 1
        // January. In 2024 that day is a Monday, offset 1: 6 January gives (6 + 1 - 1) / 7 + 1 =
        // 1, and Sunday the 7th gives 7 / 7 + 1 = 2.
        const int offset = jan1.dayOfWeek() % 7;
        return (d.date().dayOfYear() + offset - 1) / 7 + 1;
    }
    // Sunday becomes 1 and Saturday 7.
    case Part::Weekday: return d.date().dayOfWeek() % 7 + 1;
    case Part::Hour: return d.time().hour();
    case Part::Minute: return d.time().minute();
    case Part::Second: return d.time().second();
    case Part::Millisecond: return d.time().msec();
    case Part::Unknown: break;
    }
    return -1;
}

// On false the error is already set on the context, so the caller must return without setting
// another result.
bool stampOf(sqlite3_context *ctx, sqlite3_value *v, QDateTime *d)
{
    *d = parseStamp(argText(v));
    if (!d->isValid())
        sqlite3_result_error(ctx, "Conversion failed when converting date and/or time "
                                  "from character string.", -1);
    return d->isValid();
}

void datePieces(sqlite3_context *ctx, sqlite3_value **argv, Part part)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    QDateTime d;
    if (!stampOf(ctx, argv[0], &d))
        return;
    if (part == Part::Unknown)
        return sqlite3_result_error(ctx, "unknown date part", -1);
    sqlite3_result_int(ctx, pieceOf(d, part));
}

void fnYear(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    datePieces(ctx, argv, Part::Year);
}

void fnMonth(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    datePieces(ctx, argv, Part::Month);
}

void fnDay(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    datePieces(ctx, argv, Part::Day);
}

void fnDatePart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The part is checked before the date is looked at, so an unknown part is an error even when
    // the date is NULL. fnDateName tests for NULL first.
    const Part p = partOf(datePart(argv[0]));
    if (p == Part::Unknown)
        return sqlite3_result_error(ctx, "unknown date part", -1);
    // Moves past the part name, because datePieces expects the date at index 0.
    datePieces(ctx, argv + 1, p);
}

void fnDateName(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const Part p = partOf(datePart(argv[0]));
    if (p == Part::Unknown)
        return sqlite3_result_error(ctx, "unknown date part", -1);
    QDateTime d;
    if (!stampOf(ctx, argv[1], &d))
        return;
    // Names in the server's default language (us_english), whatever the machine's locale.
    static const char *const months[] = {"January", "February", "March", "April", "May",
                                         "June", "July", "August", "September", "October",
                                         "November", "December"};
    static const char *const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                       "Saturday", "Sunday"};
    if (p == Part::Month)
        return resultText(ctx, QLatin1String(months[d.date().month() - 1]));
    // The table starts with Monday to fit Qt's 1 to 7, unlike the Sunday-based number that pieceOf
    // returns for the same part.
    if (p == Part::Weekday)
        return resultText(ctx, QLatin1String(days[d.date().dayOfWeek() - 1]));
    resultText(ctx, QString::number(pieceOf(d, p)));
}

void fnDateAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_type(argv[2]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const Part p = partOf(datePart(argv[0]));
    const qint64 n = sqlite3_value_int64(argv[1]);
    QDateTime d = parseStamp(argText(argv[2]));
    if (!d.isValid())
        return sqlite3_result_error(ctx, "Conversion failed when converting date and/or time "
                                         "from character string.", -1);
    switch (p) {
    // Qt moves a day that the target month lacks back to its last day: 31 January 2024 plus one
    // month is 29 February.
    case Part::Year: d = d.addYears(int(n)); break;
    case Part::Quarter: d = d.addMonths(int(n * 3)); break;
    case Part::Month: d = d.addMonths(int(n)); break;
    case Part::DayOfYear:
    case Part::Day:
    case Part::Weekday: d = d.addDays(n); break;
    case Part::Week: d = d.addDays(n * 7); break;
    case Part::Hour: d = d.addSecs(n * 3600); break;
    case Part::Minute: d = d.addSecs(n * 60); break;
    case Part::Second: d = d.addSecs(n); break;
    case Part::Millisecond: d = d.addMSecs(n); break;
    case Part::Unknown: return sqlite3_result_error(ctx, "unknown date part", -1);
    }
    // The full stamp is written even for a date without a time: one day after '2024-02-28' is
    // '2024-02-29 00:00:00.000'.
    resultText(ctx, d.toString(QLatin1String(kStamp)));
}

void fnDateDiff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_type(argv[2]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const Part p = partOf(datePart(argv[0]));
    const QDateTime a = parseStamp(argText(argv[1]));
    const QDateTime b = parseStamp(argText(argv[2]));
    if (!a.isValid() || !b.isValid())
        return sqlite3_result_error(ctx, "Conversion failed when converting date and/or time "
                                         "from character string.", -1);
    // DATEDIFF counts boundaries crossed, not elapsed whole units.
    const qint64 days = a.date().daysTo(b.date());
    // Milliseconds are dropped on each side before subtracting, so that second boundaries are
    // counted: from 10:00:00.900 to 10:00:01.100 gives 1.
    const qint64 aSec = a.time().msecsSinceStartOfDay() / 1000;
    const qint64 bSec = b.time().msecsSinceStartOfDay() / 1000;
    qint64 r = 0;
    switch (p) {
    case Part::Year: r = b.date().year() - a.date().year(); break;
    case Part::Quarter:
        // Each side is divided by itself to get its own quarter index. December 2023 to January
        // 2024 is 4 + 0 - 3 = 1. Dividing the month difference instead would miss boundaries.
        r = (b.date().year() - a.date().year()) * 4 + (b.date().month() - 1) / 3
            - (a.date().month() - 1) / 3;
        break;
    case Part::Month:
        r = (b.date().year() - a.date().year()) * 12 + b.date().month() - a.date().month();
        break;
    case Part::DayOfYear:
    case Part::Day:
    case Part::Weekday: r = days; break;
    case Part::Week: {
        // Julian day 0 is a Monday, so adding 1 makes the quotient step up on Sundays. Saturday
        // 2024-01-06 is day 2460316 and gives 351473, the next day gives 351474: one boundary.
        const qint64 aw = (a.date().toJulianDay() + 1) / 7; // weeks end on Saturday
        const qint64 bw = (b.date().toJulianDay() + 1) / 7;
        r = bw - aw;
        break;
    }
    // Hours of the day are taken before subtracting: 23:59 to 00:00 the next day is 24 + 0 - 23 =
    // 1. Minutes work the same way.
    case Part::Hour: r = days * 24 + bSec / 3600 - aSec / 3600; break;
    case Part::Minute: r = days * 1440 + bSec / 60 - aSec / 60; break;
    case Part::Second: r = days * 86400 + bSec - aSec; break;
    case Part::Millisecond:
        r = days * 86400000 + b.time().msecsSinceStartOfDay() - a.time().msecsSinceStartOfDay();
        break;
    case Part::Unknown: return sqlite3_result_error(ctx, "unknown date part", -1);
    }
    // 64 bits are needed because 25 days are already 2,160,000,000 milliseconds, above the 32-bit
    // limit.
    sqlite3_result_int64(ctx, r);
}

void fnIsNumeric(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_result_int(ctx, 1);
    // NULL and blobs answer 0, never NULL.
    if (type != SQLITE_TEXT)
        return sqlite3_result_int(ctx, 0);
    bool ok = false;
    argText(argv[0]).trimmed().toDouble(&ok);
    sqlite3_result_int(ctx, ok ? 1 : 0);
}

void fnSpace(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const int n = sqlite3_value_int(argv[0]);
    if (n < 0)
        return sqlite3_result_null(ctx);
    // Longer requests are shortened without an error: SPACE(9000) returns 8000 blanks.
    resultText(ctx, QString(qMin(n, 8000), QLatin1Char(' ')));
}

void fnReplicate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    const int n = sqlite3_value_int(argv[1]);
    if (n < 0)
        return sqlite3_result_null(ctx);
    // The cap limits the number of copies, not the length of the result.
    resultText(ctx, argText(argv[0]).repeated(qMin(n, 1000000)));
}

// One row of the registration table. An args value of -1 accepts any number of arguments; a name
// may appear once for each argument count.
struct Fn
{
    const char *name;
    int args;
    // A promise to SQLite that equal arguments give equal results, so it may reuse one call's
    // value. Functions that read the clock or create an id must keep it false.
    bool deterministic;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
};

} // namespace

QString embeddedNow()
{
    return QDateTime::currentDateTime().toString(QLatin1String(kStamp));
}

// Walks both texts once and, on a mismatch, returns to the last '%' and lets it take one more
// character. Earlier '%' never need another try, since the last one can absorb whatever they
// would. Both sides are case-folded first, so the set and range tests also see folded characters.
bool tsqlLike(const QString &textIn, const QString &patternIn, QChar escape)
{
    const QString text = textIn.toCaseFolded();
    const QString pat = patternIn.toCaseFolded();
    // The pattern is already folded, so an upper-case escape letter would no longer be found in
    // it.
    if (!escape.isNull())
        escape = escape.toCaseFolded();
    const int tn = int(text.size()), pn = int(pat.size());
    // Iterative match with backtracking to the last '%'.
    int t = 0, p = 0, starP = -1, starT = 0;
    auto matchOne = [&](int &pi, QChar c, bool &ok) {
        // Returns the pattern length consumed by one element and whether c matches it.
        const QChar pc = pat.at(pi);
        // The escaped character is compared literally, and two pattern characters are used: with
        // '!' as escape, "10!%" matches "10%". An escape at the very end of the pattern has
        // nothing to protect and goes on to the tests below.
        if (!escape.isNull() && pc == escape && pi + 1 < pn) {
            ok = pat.at(pi + 1) == c;
            return 2;
        }
        if (pc == QLatin1Char('_')) {
            ok = true;
            return 1;
        }
        if (pc == QLatin1Char('[')) {
            // The search skips the first place inside the brackets, so a ']' there belongs to the
            // set: "[]]" matches "]".
            const int close = int(pat.indexOf(QLatin1Char(']'), pi + 2));
            // Without a closing bracket the '[' stands for itself.
            if (close < 0) {
                ok = c == pc;
                return 1;
            }
            int k = pi + 1;
            bool negate = false;
            if (pat.at(k) == QLatin1Char('^')) {
                negate = true;
                ++k;
            }
            bool in = false;
            for (; k < close; ++k) {
                // A range needs its end before the closing bracket, so in "[a-]" the dash is an
                // ordinary member. The bounds are compared by UTF-16 code unit, not by collation
                // order; k then moves past the range with the loop's own step.
                if (k + 2 < close && pat.at(k + 1) == QLatin1Char('-')) {
                    if (c >= pat.at(k) && c <= pat.at(k + 2))
                        in = true;
                    k += 2;
                } else if (pat.at(k) == c) {
                    in = true;
                }
            }
            // True when exactly one of the two holds: c is in a plain set, or c is missing from a
            // negated one.
            ok = in != negate;
            return close - pi + 1;
        }
        ok = pc == c;
        return 1;
    };
    while (t < tn) {
        if (p < pn && pat.at(p) == QLatin1Char('%')) {
            // The '%' first stands for no characters at all; the place after it and the current
            // text position are kept for later retries.
            starP = ++p;
            starT = t;
            continue;
        }
        if (p < pn) {
            bool ok = false;
            int pi = p;
            const int used = matchOne(pi, text.at(t), ok);
            if (ok) {
                p += used;
                ++t;
                continue;
            }
        }
        // With no '%' passed so far nothing can be stretched, so the mismatch is final.
        if (starP < 0)
            return false;
        // For "abcbd" and "a%bd", the 'b' at index 1 fits but 'd' fails on 'c'. The match restarts
        // after the '%' at index 2, then at index 3, where "bd" fits to the end.
        p = starP;
        t = ++starT;
    }
    // The text is used up, so only '%' may remain in the pattern. An empty pattern therefore
    // matches only empty text.
    while (p < pn && pat.at(p) == QLatin1Char('%'))
        ++p;
    return p == pn;
}

bool registerEmbeddedFunctions(sqlite3 *db, QString *error)
{
    if (!registerEmbeddedCollations(db, error))
        return false;
    // The entries replace, upper, lower and like take the place of SQLite's built-ins of the same
    // name and argument count. The three-argument like serves LIKE with ESCAPE. LEFT and RIGHT are
    // join keywords in SQL; statements reach these functions as crv_left and crv_right.
    static const Fn fns[] = {
        {"GETDATE", 0, false, fnGetDate},
        {"GETUTCDATE", 0, false, fnGetUtcDate},
        {"LEN", 1, true, fnLen},
        {"DATALENGTH", 1, true, fnDataLength},
        {"CONCAT", -1, true, fnConcat},
        {"CHARINDEX", 2, true, fnCharIndex},
        {"CHARINDEX", 3, true, fnCharIndex},
        {"replace", 3, true, fnReplace},
        {"crv_left", 2, true, fnLeft},
        {"crv_right", 2, true, fnRight},
        {"NEWID", 0, false, fnNewId},
        {"upper", 1, true, fnUpper},
        {"lower", 1, true, fnLower},
        {"like", 2, true, fnLike},
        {"like", 3, true, fnLike},
        {"YEAR", 1, true, fnYear},
        {"MONTH", 1, true, fnMonth},
        {"DAY", 1, true, fnDay},
        {"DATEPART", 2, true, fnDatePart},
        {"DATENAME", 2, true, fnDateName},
        {"DATEADD", 3, true, fnDateAdd},
        {"DATEDIFF", 3, true, fnDateDiff},
        {"ISNUMERIC", 1, true, fnIsNumeric},
        {"SPACE", 1, true, fnSpace},
        {"REPLICATE", 2, true, fnReplicate},
    };
    for (const Fn &f : fns) {
        // SQLITE_UTF16 states the preferred encoding, the one argText reads.
        const int flags = SQLITE_UTF16 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        // A function pointer with null step and final pointers declares a scalar function, not an
        // aggregate.
        const int rc = sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn,
                                                  nullptr, nullptr, nullptr);
        // Stops at the first failure; functions registered before it stay on the connection.
        if (rc != SQLITE_OK) {
            if (error)
                *error = QStringLiteral("cannot register %1: %2")
                             .arg(QLatin1String(f.name), QString::fromUtf8(sqlite3_errmsg(db)));
            return false;
        }
    }
    return true;
}

// Another connection (another program, or another session of this one) writes to the
// database and kept it locked past the wait: said so, with the database's name. Empty for
// any other error.
QString embeddedBusyError(sqlite3 *db)
{
    // The code belongs to the connection's latest failed call, so ask before another call on the
    // same connection replaces it.
    const int code = sqlite3_errcode(db);
    if (code != SQLITE_BUSY && code != SQLITE_LOCKED)
        return {};
    // The file name is empty for an in-memory or temporary database, hence the fallback. Only the
    // last suffix is dropped: "shop.2024.db" is shown as "shop.2024".
    const char *file = sqlite3_db_filename(db, "main");
    const QString name = file && *file ? QFileInfo(QString::fromUtf8(file)).completeBaseName()
                                       : QStringLiteral("main");
    return QStringLiteral("Another program holds the database \"%1\" (%2). Try again when it "
                          "has finished.")
        .arg(name, QString::fromUtf8(sqlite3_errmsg(db)));
}

QString embeddedError(sqlite3 *db)
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    const QString busy = embeddedBusyError(db);
    if (!busy.isEmpty())
        return busy;
    // These prefixes must match SQLite's own wording exactly; a message that fits neither is
    // passed on unchanged.
    static const QLatin1String noFunction("no such function: ");
    static const QLatin1String check("CHECK constraint failed: ");
    if (message.startsWith(noFunction))
        return QStringLiteral("T-SQL construct not supported by the embedded engine: function %1")
            .arg(message.mid(noFunction.size()));
    // The length checks of text columns are named by the message they stand for.
    if (message.startsWith(check)
        && message.mid(check.size()).startsWith(QLatin1String("String or binary data")))
        return message.mid(check.size()) + QLatin1Char('.');
    return message;
}

} // namespace crv::sql
