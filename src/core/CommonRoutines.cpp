/*
 * Collects helpers that screens share: finding and splitting coded texts, checking ports, building
 * date and time stamps, centring forms, and setting the cursor or emptying a grid. Dates come from
 * the server and times from the local clock, so DateTimeStamp joins two sources. CompactDate with
 * an empty text and DateTimeStamp both go through ServerDateString and pass on its exception. The
 * replaceable clock is the only state kept in this code.
 */
#include "core/CommonRoutines.h"

#include "platform/ui/LookupCombo.h"

#include "core/Lookups.h"
#include "data/DataModules.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGuiApplication>
#include <QScreen>
#include <QTableWidget>

namespace {

std::function<QTime()> s_localClock;

// Only an exact capital "N" drops blanks; another value, "n" included, keeps the inner ones.
bool dropsBlanks(const QString &blanks)
{
    return blanks == QLatin1String("N");
}

// Blank or control character: what the "N" flag removes.
bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

QSize screenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

// With a screen extent of 1080, a form of 500 and 2 steps the result is 290 + 20 = 310. A form
// larger than the screen gives a negative position.
int centred(int screenExtent, int formExtent, int steps)
{
    // C++ division truncates toward zero, as the suite's div does.
    return (screenExtent - formExtent) / 2 + (steps > 0 ? steps * 10 : 0);
}

} // namespace

int ComboIndexOf(const QString &code, QComboBox *combo, quint8 codePart)
{
    if (!combo)
        return -1;
    const QString wanted = code.trimmed();
    for (int i = 0; i < combo->count(); ++i) {
        // A lookup item keeps its code as data; other items are split at the first "-".
        const QString item = combo->itemText(i);
        // Hides the parameter of the same name, whose trimmed value is already in wanted. Valid
        // code data wins over the text; without it "A01 - Main" is compared as "A01".
        const QVariant code = combo->itemData(i, crv::ui::LookupCombo::CodeRole);
        const QString compared = codePart != 1 ? item.trimmed()
                                 : code.isValid()
                                     ? code.toString().trimmed()
                                     : TextBefore(item, QStringLiteral("-"), QStringLiteral("Y"));
        if (compared == wanted)
            return i;
    }
    return -1;
}

QString TextBefore(const QString &text, const QString &delimiter, const QString &blanks)
{
    const bool drop = dropsBlanks(blanks);
    // An empty or longer delimiter cannot match, so the whole text is returned, whereas TextAfter
    // returns an empty text for it.
    const bool canMatch = delimiter.size() == 1;
    QString out;
    for (QChar c : text) {
        if (canMatch && c == delimiter.at(0))
            break;
        if (drop && isBlank(c))
            continue;
        out.append(c);
    }
    return out.trimmed();
}

QString TextAfter(const QString &text, const QString &delimiter, const QString &blanks)
{
    if (delimiter.size() != 1)
        return {};
    // Only the first delimiter splits: "A-B-C" gives "B-C".
    const int at = text.indexOf(delimiter.at(0));
    if (at < 0)
        return {};
    const bool drop = dropsBlanks(blanks);
    QString out;
    for (QChar c : text.mid(at + 1)) {
        if (drop && isBlank(c))
            continue;
        out.append(c);
    }
    return out.trimmed();
}

QString FirstWord(const QString &text)
{
    // Only a space ends the word; a tab inside the text does not.
    const int blank = text.indexOf(QLatin1Char(' '));
    return (blank < 0 ? text : text.left(blank)).trimmed();
}

QString HashField(const QString &text, int n)
{
    if (n <= 0)
        return {};
    int field = 0;
    QString current;
    for (QChar c : text) {
        if (c.unicode() == 0)
            continue;
        if (c == QLatin1Char('#')) {
            // A field counts only once its "#" is reached: in "A#B#C" field 2 is "B", while field
            // 3 is empty because "C" is not terminated.
            if (++field == n)
                return current;
            current.clear();
        } else {
            current.append(c);
        }
    }
    return {};
}

QString PadLeft(const QString &text, QChar fill, int width)
{
    // A text that is already long enough is returned whole and not cut; "7" padded with "0" to 3
    // becomes "007".
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), fill) + text;
}

bool IsDigits(const QString &text)
{
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool PortFromText(const QString &text, int *port)
{
    const QString digits = text.trimmed();
    // Signs and inner blanks fail here, while an empty text passes and ends as port 0.
    if (!IsDigits(digits))
        return false;
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == QLatin1Char('0'))
        ++first;
    // Counted in digits first, so a long text cannot overflow the conversion.
    const QString significant = digits.mid(first);
    // "00080" has two significant digits and gives 80; "70000" passes this test and is refused by
    // the range check below.
    if (significant.size() > 5)
        return false;
    const int value = significant.isEmpty() ? 0 : significant.toInt();
    if (value > MaxPortNumber)
        return false;
    // A null port is allowed, for callers that only want the check.
    if (port)
        *port = value;
    return true;
}

int CentredTop(const QWidget *form, int steps)
{
    return centred(screenSize().height(), form ? form->height() : 0, steps);
}

int CentredLeft(const QWidget *form, int steps)
{
    return centred(screenSize().width(), form ? form->width() : 0, steps);
}

QString ServerDateString(int offset)
{
    const QString stamp = ServerTimestamp();
    // The whole stamp must match this pattern, so a text with a time after the date is refused.
    const QDate date = QDate::fromString(stamp, QStringLiteral("yyyy/MM/dd"));
    if (!date.isValid())
        throw EDatabaseError(QStringLiteral("'%1' is not a valid date").arg(stamp));
    // Calendar days are added, so month ends and leap years are handled: "2024/02/28" with offset
    // 2 gives "2024/03/01".
    return date.addDays(offset).toString(QStringLiteral("yyyy/MM/dd"));
}

QString TimeString()
{
    const QTime now = s_localClock ? s_localClock() : QTime::currentTime();
    return now.toString(QStringLiteral("HH:mm:ss"));
}

QString CompactDate(const QString &dateText)
{
    const QString date = dateText.isEmpty() ? ServerDateString(0) : dateText;
    // Characters are picked by position and the separators are not checked, so the text must
    // already have the layout "yyyy/MM/dd".
    return date.mid(0, 4) + date.mid(5, 2) + date.mid(8, 2);
}

QString DateTimeStamp()
{
    QString time = TimeString();
    time.remove(QLatin1Char(':'));
    return CompactDate(ServerDateString(0)) + QLatin1Char('-') + time;
}

void SetScreenCursor(const QString &kind)
{
    const QString k = kind.toUpper();
    auto setCursor = [](Qt::CursorShape shape) {
        // Changing the existing override instead of pushing another keeps repeated calls from
        // stacking up cursors.
        if (QApplication::overrideCursor())
            QApplication::changeOverrideCursor(QCursor(shape));
        else
            QApplication::setOverrideCursor(QCursor(shape));
    };
    if (k == QLatin1String("RESET")) {
        // Empties the whole override stack, including cursors that other code has pushed.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    } else if (k == QLatin1String("BUSY")) {
        setCursor(Qt::WaitCursor);
    } else if (k == QLatin1String("HAND")) {
        setCursor(Qt::PointingHandCursor);
    } else if (k == QLatin1String("SQL")) {
        setCursor(Qt::BusyCursor);
    }
    // Runs for an unknown kind too. Handlers of waiting events can run before this returns, so
    // callers must be ready for that.
    crv::ui::Modal::processPendingEvents();
}

void ResetGrid(QTableWidget *grid, bool extraRow, int mode, int fixedRows)
{
    if (!grid)
        return;
    const QColor window = grid->palette().color(QPalette::Base);
    // With 10 rows, one fixed row and extraRow, rows 1 to 8 are cleared and row 9 is left alone.
    const int lastCleared = grid->rowCount() - (extraRow ? 2 : 1);
    for (int r = fixedRows; r <= lastCleared; ++r) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            QTableWidgetItem *item = grid->item(r, c);
            // An empty cell may have no item, and the background needs one; the grid owns the new
            // item.
            if (!item) {
                item = new QTableWidgetItem;
                grid->setItem(r, c, item);
            }
            item->setText(QString());
            item->setBackground(window);
        }
    }
    if (mode == 0 || mode == 1) {
        grid->setRowCount(fixedRows + (extraRow ? 2 : 1));
        if (extraRow) {
            // The row kept as the extra one may be the old last row, which the loop above skipped:
            // with 3 rows and one fixed row that is row 2. If the grid has just grown, its cells
            // have no items yet.
            for (int c = 0; c < grid->columnCount(); ++c) {
                if (QTableWidgetItem *item = grid->item(fixedRows + 1, c))
                    item->setText(QString());
            }
        }
    }
}

void SetLocalClock(std::function<QTime()> clock)
{
    s_localClock = std::move(clock);
}
