#pragma once

#include <QString>
#include <QTime>

#include <functional>

class QComboBox;
class QTableWidget;
class QWidget;

/// Index (from 0) of the first combo item whose trimmed text equals the trimmed code; with
/// codePart 1 only the item's code is compared (its code data, else its text before "-"). -1
/// when none (case-sensitive).
int ComboIndexOf(const QString &code, QComboBox *combo, quint8 codePart);

/// Text before the first delimiter character (whole text when none), trimmed; blanks "N" drops
/// every blank and control character. A delimiter longer than one character never matches.
QString TextBefore(const QString &text, const QString &delimiter, const QString &blanks);

/// Text after the first delimiter character ("" when none); blanks and trimming as TextBefore.
QString TextAfter(const QString &text, const QString &delimiter, const QString &blanks);

/// The characters before the first blank, trimmed ("" when the text starts with a blank).
QString FirstWord(const QString &text);

/// Field n (from 1) of a text whose fields each end in "#"; "" for n 0, a missing field or the
/// unterminated rest after the last "#". NUL characters are skipped.
QString HashField(const QString &text, int n);

/// The text with fill put in front until it is width characters long.
QString PadLeft(const QString &text, QChar fill, int width);

/// True when every character is 0-9 (an empty text too).
bool IsDigits(const QString &text);

/// Highest TCP port number.
constexpr int MaxPortNumber = 65535;
/// The port number typed in a digits edit: an empty (or blank) text gives 0; leading zeros
/// are allowed. False, with *port untouched, when the text is not a whole number in
/// 0..MaxPortNumber (however many digits it has: it never overflows).
bool PortFromText(const QString &text, int *port);

/// (screen height - form height) / 2 + 10 per step (steps <= 0 add nothing).
int CentredTop(const QWidget *form, int steps);
/// (screen width - form width) / 2 + 10 per step.
int CentredLeft(const QWidget *form, int steps);

/// The server's date plus offset days as "yyyy/MM/dd"; throws EDatabaseError when the server
/// date cannot be read or is not a date.
QString ServerDateString(int offset);

/// Local time "hh:mm:ss" (24-hour).
QString TimeString();

/// "yyyy/MM/dd" -> "yyyyMMdd" (characters 1-4, 6-7, 9-10); an empty text uses the server date.
QString CompactDate(const QString &dateText);

/// Server date and local time as "yyyyMMdd-hhmmss".
QString DateTimeStamp();

/// Cursor of the application: "RESET" default, "BUSY" hourglass, "HAND" hand, "SQL" SQL wait
/// (case-insensitive); any other kind changes nothing. Pending events run afterwards.
void SetScreenCursor(const QString &kind);

/// Empties a string grid: clears the cells of the rows below the fixed header rows (all but
/// the last row when extraRow), colours them with the window colour, and in modes 0 and 1 sets
/// the row count to fixedRows + 1 (+ 1 more, cleared, when extraRow). The suite's grids keep
/// their header as row 0 (fixedRows 1).
void ResetGrid(QTableWidget *grid, bool extraRow, int mode, int fixedRows = 1);

/// Test seam: a function that stands in for the local clock of TimeString (an empty function
/// restores the real clock).
void SetLocalClock(std::function<QTime()> clock);
