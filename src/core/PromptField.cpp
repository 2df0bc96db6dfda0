#include "core/PromptField.h"

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QList<PromptFieldCheck> PromptFieldFailures(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {PromptFieldCheck::Empty};
    // The other tests look at the text as typed, so a stray blank or line break is caught.
    QList<PromptFieldCheck> failures;
    if (!isAsciiDigit(text.at(0)))
        failures << PromptFieldCheck::NoLeadingDigit;
    if (text.size() < 2 || text.at(1) != QLatin1Char('#'))
        failures << PromptFieldCheck::NoSecondHash;
    const QChar last = text.back();
    if (last != QLatin1Char('#') && last != QLatin1Char('@') && last != QLatin1Char('%')
        && last != QLatin1Char('&')) {
        failures << PromptFieldCheck::BadLastChar;
    }
    return failures;
}

PromptFieldCheck CheckPromptField(const QString &text)
{
    const QList<PromptFieldCheck> failures = PromptFieldFailures(text);
    return failures.isEmpty() ? PromptFieldCheck::Ok : failures.first();
}

bool IsPromptFieldAcceptable(const QString &text)
{
    return CheckPromptField(text) == PromptFieldCheck::Ok;
}

QStringList PromptFieldValues(const QString &text)
{
    QStringList fields = text.split(QLatin1Char('#'));
    // The text after the last "#" has no closing "#" and is not a field.
    fields.removeLast();
    return fields;
}

QString PromptFieldValue(const QString &text, int k)
{
    if (k < 1)
        return {};
    return PromptFieldValues(text).value(k - 1);
}

int PromptFieldCount(const QString &text)
{
    bool ok = false;
    const int count = PromptFieldValue(text, 1).trimmed().toInt(&ok);
    return ok && count > 0 ? count : 0;
}

QStringList PromptFieldItems(const QString &text)
{
    const QStringList fields = PromptFieldValues(text);
    return fields.mid(1, PromptFieldCount(text));
}

QChar PromptFieldSuffix(const QString &text)
{
    const qsizetype lastHash = text.lastIndexOf(QLatin1Char('#'));
    if (lastHash < 0 || lastHash + 2 != text.size())
        return {};
    return text.at(lastHash + 1);
}
