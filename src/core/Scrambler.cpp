#include "core/Scrambler.h"

namespace {

int groupBase(int index)
{
    return ScrambleBases[index % 3];
}

// Value of one digit in a base, -1 when the character is no digit of it.
int digitValue(QChar c, int base)
{
    int value = -1;
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'A' && u <= u'Z')
        value = u - u'A' + 10;
    else if (u >= u'a' && u <= u'z')
        value = u - u'a' + 10;
    return value < base ? value : -1;
}

} // namespace

bool CanScrambleText(const QString &text)
{
    return FirstUnscramblableChar(text) == 0;
}

int FirstUnscramblableChar(const QString &text)
{
    int position = 0;
    for (QChar c : text) {
        // The second half of a pair is the same character as the first.
        if (!c.isLowSurrogate())
            ++position;
        const char16_t u = c.unicode();
        if (u != u' ' && (u < ScrambleFirstChar || u > ScrambleLastChar))
            return position;
    }
    return 0;
}

QString ScrambleText(const QString &text)
{
    return EncodeDigitGroups(ShiftCharacters(text));
}

QString UnscrambleText(const QString &text)
{
    return UnshiftCharacters(DecodeDigitGroups(text));
}

QString ShiftCharacters(const QString &text)
{
    // Every blank, outer ones too, becomes the marker before the trim, as the suite's other
    // programs do: the marker is no whitespace, so a value keeps its outer blanks.
    QString out;
    out.reserve(text.size());
    bool up = true;
    for (QChar c : text) {
        if (c == u' ') {
            out += QChar(ScrambleMarker);
            continue;
        }
        const int code = c.unicode() + (up ? ScrambleStep : -ScrambleStep);
        out += QChar(char16_t(qBound(0, code, 0xFFFF)));
        up = !up;
    }
    return out.trimmed();
}

QString UnshiftCharacters(const QString &text)
{
    const QString trimmed = text.trimmed();
    QString out;
    out.reserve(trimmed.size());
    bool up = true;
    for (QChar c : trimmed) {
        // A decoded blank (a code above the limit) stays a blank and, like the marker, takes
        // no turn in the up/down order.
        if (c == QChar(ScrambleMarker) || c == u' ') {
            out += u' ';
            continue;
        }
        // Moved back the other way; a decoded stray code is kept inside the character range.
        const int code = c.unicode() + (up ? -ScrambleStep : ScrambleStep);
        out += QChar(char16_t(qBound(0, code, 0xFFFF)));
        up = !up;
    }
    return out;
}

QString EncodeDigitGroups(const QString &text)
{
    QString out;
    out.reserve(text.size() * ScrambleGroupWidth);
    for (int i = 0; i < text.size(); ++i)
        out += IntToBaseDigits(text.at(i).unicode(), ScrambleGroupWidth, groupBase(i));
    return out;
}

QString DecodeDigitGroups(const QString &text)
{
    QString out;
    for (int start = 0, index = 0; start + ScrambleGroupWidth <= text.size();
         start += ScrambleGroupWidth, ++index) {
        const QString group = text.mid(start, ScrambleGroupWidth).trimmed();
        if (group.isEmpty())
            break;
        const int base = groupBase(index);
        int value = 0;
        bool readable = true;
        for (QChar c : group) {
            const int digit = digitValue(c, base);
            if (digit < 0) {
                readable = false;
                break;
            }
            value = value * base + digit;
        }
        // A stored text that is no scrambled value ends where it stops making sense.
        if (!readable)
            break;
        out += value > ScrambleDecodeLimit ? QChar(u' ') : QChar(char16_t(value));
    }
    return out;
}

QString IntToBaseDigits(int value, int width, int base)
{
    base = qBound(2, base, 36);
    unsigned int rest = value > 0 ? unsigned(value) : 0u;
    QString digits;
    do {
        const unsigned int digit = rest % unsigned(base);
        digits.prepend(QChar(char16_t(digit < 10 ? u'0' + digit : u'A' + digit - 10)));
        rest /= unsigned(base);
    } while (rest > 0);
    while (digits.size() < width)
        digits.prepend(u'0');
    return digits;
}
