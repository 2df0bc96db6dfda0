// Values as the grid orders and shows them.

#include "platform/ui/GridValue.h"

#include "platform/sql/EmbeddedCollation.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace crv::ui::grid {

// Sorts QVariants into a few kinds and builds on that kind to make dictionary keys, to order two
// values and to turn a value into display text. Null is tested before the type, so a typed but
// null variant counts as null throughout. Texts are ordered by one collation rule, which the byte
// and QString versions of the comparison share.
ValueType typeOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return ValueType::Null;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return ValueType::Int;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueType::Double;
    case QMetaType::QString:
        return ValueType::Text;
    default:
        return ValueType::Other;
    }
}

// The leading letter keeps kinds apart that print alike: the integer 1 gives "i1", the double 1
// gives "d1" and the text "1" gives "s1".
QString dictKey(const QVariant &v)
{
    switch (typeOf(v)) {
    case ValueType::Null:
        return QStringLiteral("N");
    case ValueType::Int:
        return QLatin1Char('i') + QString::number(v.toLongLong());
    case ValueType::Double:
        // 17 significant digits are enough to tell any two different doubles apart; with fewer,
        // close values could share a key.
        return QLatin1Char('d') + QString::number(v.toDouble(), 'g', 17);
    case ValueType::Text:
        return QLatin1Char('s') + v.toString();
    case ValueType::Other:
        break;
    }
    return QLatin1Char('o') + QString::fromLatin1(v.metaType().name()) + QLatin1Char(':')
        + v.toString();
}

// Nulls come first and equal each other: null against a value gives 0 - 1 = -1.
int compareVariants(const QVariant &a, const QVariant &b)
{
    const ValueType ta = typeOf(a);
    const ValueType tb = typeOf(b);
    if (ta == ValueType::Null || tb == ValueType::Null)
        return (ta == ValueType::Null ? 0 : 1) - (tb == ValueType::Null ? 0 : 1);
    const bool na = ta == ValueType::Int || ta == ValueType::Double;
    const bool nb = tb == ValueType::Int || tb == ValueType::Double;
    if (na && nb) {
        // Two integers are compared as integers because a double is exact only up to 2^53:
        // 9007199254740993 and 9007199254740992 would come out equal.
        if (ta == ValueType::Int && tb == ValueType::Int) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // One text is enough to compare both as text, so the text "10" comes before the number 9.
    if (ta == ValueType::Text || tb == ValueType::Text)
        return compareText(a.toString(), b.toString());
    if (a.metaType() == b.metaType()) {
        const QPartialOrdering o = QVariant::compare(a, b);
        if (o == QPartialOrdering::Less)
            return -1;
        if (o == QPartialOrdering::Greater)
            return 1;
        if (o == QPartialOrdering::Equivalent)
            return 0;
    }
    // Reached by values of different types and by those QVariant cannot order. This is Qt's own
    // case-blind comparison, not the text rule above.
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

int compareText(QByteArrayView a, QByteArrayView b)
{
    // The rule's comparer serves one thread at a time.
    static thread_local crv::sql::TextCollator rule(crv::sql::TextRule::CiAs);
    return rule.compare(a, b);
}

int compareText(const QString &a, const QString &b)
{
    // The UTF-8 copies live until the end of the full expression, so the views stay valid during
    // the call.
    return compareText(QByteArrayView(a.toUtf8()), QByteArrayView(b.toUtf8()));
}

// A single character other than 0, #, comma or point leaves the format invalid. For "#,##0.00" the
// point is at 5 of 8 characters, giving 8 - 5 - 1 = 2 decimals, with grouping. A # after the point
// counts like a 0, so "0.##" also means two fixed decimals.
NumberFormat parseNumberFormat(const QString &fmt)
{
    NumberFormat f;
    if (fmt.isEmpty())
        return f;
    for (QChar ch : fmt) {
        if (ch != QLatin1Char('0') && ch != QLatin1Char('#') && ch != QLatin1Char(',')
            && ch != QLatin1Char('.'))
            return f;
    }
    f.valid = true;
    f.grouping = fmt.contains(QLatin1Char(','));
    const qsizetype dot = fmt.indexOf(QLatin1Char('.'));
    f.decimals = dot < 0 ? 0 : int(fmt.size() - dot - 1);
    return f;
}

QString formatValue(const QVariant &v, const QString &fmt)
{
    const ValueType t = typeOf(v);
    if (t == ValueType::Null)
        return QString();
    // 15 digits hide binary rounding: 0.1 + 0.2 shows as 0.3. This must come before the general
    // case for an empty format.
    if (t == ValueType::Double && fmt.isEmpty())
        return QString::number(v.toDouble(), 'g', 15);
    if (fmt.isEmpty())
        return v.toString();
    if (t == ValueType::Int || t == ValueType::Double) {
        const NumberFormat nf = parseNumberFormat(fmt);
        if (nf.valid) {
            // Separators follow the system's locale: 1234.5 with "#,##0.00" shows as 1,234.50
            // under US English settings. A number whose format is invalid falls through to its
            // plain text at the end.
            QLocale loc = QLocale::system();
            loc.setNumberOptions(nf.grouping ? QLocale::DefaultNumberOptions
                                             : QLocale::OmitGroupSeparator);
            return loc.toString(v.toDouble(), 'f', nf.decimals);
        }
    }
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(fmt);
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(fmt);
    return v.toString();
}

} // namespace crv::ui::grid
