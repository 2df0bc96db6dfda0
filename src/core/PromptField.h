#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// Result of the four acceptability tests of a prompt-field text, in the order they run.
enum class PromptFieldCheck {
    Ok,
    Empty,           ///< empty after trimming
    NoLeadingDigit,  ///< first character is not a digit
    NoSecondHash,    ///< second character is not "#"
    BadLastChar,     ///< last character is none of "#", "@", "%", "&"
};

/// Runs the four tests on a prompt-field text ("2#Y - YES#N - NO#", "1#SELECT ...#@").
PromptFieldCheck CheckPromptField(const QString &text);
/// Every failing test, in order: {Empty} for an empty text, else each of the tests on the
/// first, second and last character that fails (a save check shows the last of them);
/// empty when the text is acceptable.
QList<PromptFieldCheck> PromptFieldFailures(const QString &text);
/// True when the text passes all four tests.
bool IsPromptFieldAcceptable(const QString &text);

/// Field k (from 1) of a prompt-field text: the text before its closing "#"; empty when
/// k < 1 or field k has no closing "#" (what follows the last "#" is never a field).
QString PromptFieldValue(const QString &text, int k);
/// Every field that has its closing "#", in order.
QStringList PromptFieldValues(const QString &text);
/// The count of field 1 (0 when it is not a number).
int PromptFieldCount(const QString &text);
/// The list items (fields 2 to count + 1 that exist); for the query form the statement.
QStringList PromptFieldItems(const QString &text);
/// The one character after the last "#" ("@", "&", "%"); a null QChar when not exactly one.
QChar PromptFieldSuffix(const QString &text);
