#pragma once

#include <QString>

// The keyless text scrambler of the management-stats rows (vcSysStats). It hides a value from
// a casual look at the table; it is obfuscation, not protection: anyone with these constants
// reads every value back. The suite's other programs read the same rows, so the constants
// below are part of the stored format (docs/scrambler.md) and must never change: rows written
// with other values cannot be read back.
//
// A value is scrambled in two steps. ShiftCharacters replaces each blank by the marker and
// moves every other character ScrambleStep code points up, down, up, ... in turn (blanks do
// not count); EncodeDigitGroups then writes each character's code as one group of
// ScrambleGroupWidth digits, the bases taken in turn from ScrambleBases.

/// Distance every non-blank character is moved (up for the 1st, 3rd, ... non-blank one).
constexpr int ScrambleStep = 1;
/// Stands for a blank inside the shifted text (outside the range shifted characters reach).
constexpr char16_t ScrambleMarker = 0x80;
/// Lowest and highest character a value may hold besides the blank: '"' to '~'. '!' is left
/// out because moved down it would become a blank, and leading or trailing blanks are trimmed.
constexpr char16_t ScrambleFirstChar = 0x22;
constexpr char16_t ScrambleLastChar = 0x7E;
/// Digits per character in the stored text.
constexpr int ScrambleGroupWidth = 3;
/// Number bases of the groups, used in this order and then again from the first.
constexpr int ScrambleBases[3] = {10, 16, 8};
/// A decoded code above this becomes a blank.
constexpr int ScrambleDecodeLimit = 0x80;
/// Longest value the screens scramble, and the width of the columns that keep the result.
constexpr int ScrambleMaxValueLength = 10;
constexpr int ScrambleColumnWidth = 100;

namespace scrambler_detail {
constexpr int power(int base, int exponent)
{
    return exponent == 0 ? 1 : base * power(base, exponent - 1);
}
} // namespace scrambler_detail

static_assert(ScrambleFirstChar - ScrambleStep > 0x20,
              "a character moved down must not become a blank or a control character");
static_assert(ScrambleLastChar + ScrambleStep < ScrambleMarker,
              "a character moved up must not become the marker");
static_assert(ScrambleMarker <= ScrambleDecodeLimit, "the marker must decode as itself");
static_assert(ScrambleGroupWidth * ScrambleMaxValueLength <= ScrambleColumnWidth,
              "a scrambled value must fit its column");
static_assert(scrambler_detail::power(ScrambleBases[0], ScrambleGroupWidth) > ScrambleDecodeLimit
                  && scrambler_detail::power(ScrambleBases[1], ScrambleGroupWidth)
                         > ScrambleDecodeLimit
                  && scrambler_detail::power(ScrambleBases[2], ScrambleGroupWidth)
                         > ScrambleDecodeLimit,
              "every code up to the decode limit must fit one group in every base");

/// True when every character of the text is a blank or lies between ScrambleFirstChar and
/// ScrambleLastChar: only such a text reads back as it was scrambled.
bool CanScrambleText(const QString &text);
/// Position (from 1, a character beyond the BMP counted once) of the first character of the
/// text that CanScrambleText refuses; 0 when there is none.
int FirstUnscramblableChar(const QString &text);

/// ShiftCharacters, then EncodeDigitGroups; "" for "". The text must pass CanScrambleText.
QString ScrambleText(const QString &text);
/// DecodeDigitGroups, then UnshiftCharacters: the scrambled value's text, its blanks (outer
/// ones too) in their places. Never fails: a stored text that is no scrambled value gives what its
/// groups give, cut at the first blank or unreadable group.
QString UnscrambleText(const QString &text);

/// The character step: each blank (outer ones too) the marker, every other character moved
/// by ScrambleStep, alternately up and down; then the result is trimmed (the marker is no
/// whitespace, so nothing goes).
QString ShiftCharacters(const QString &text);
/// The reverse of ShiftCharacters (the text is trimmed first; a blank stays a blank).
QString UnshiftCharacters(const QString &text);

/// One group of ScrambleGroupWidth digits per character, bases in the ScrambleBases cycle.
QString EncodeDigitGroups(const QString &text);
/// Reads groups of ScrambleGroupWidth digits from the start. The text ends at a group that is
/// blank, shorter than the width (the end of the text) or holds a character that is no digit
/// of its base; a code above ScrambleDecodeLimit becomes a blank.
QString DecodeDigitGroups(const QString &text);

/// The digits of value in base (2 to 36, upper-case letters above 9), most significant first,
/// padded on the left with "0" to at least width characters; a negative value counts as 0.
QString IntToBaseDigits(int value, int width, int base = ScrambleBases[2]);
