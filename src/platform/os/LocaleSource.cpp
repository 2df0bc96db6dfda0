#include "platform/os/LocaleSource.h"

#include <unicode/ucurr.h>
#include <unicode/uloc.h>

namespace crv::os {

namespace {

constexpr int kCapacity = 256;

// ICU's text of a locale call, empty when the call failed or had only a fallback.
QString fromUChars(const UChar *text, int32_t length, UErrorCode status)
{
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0)
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length);
}

template<typename Call>
QString icuChars(Call call)
{
    char buffer[kCapacity] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = call(buffer, kCapacity - 1, &status);
    if (U_FAILURE(status) || length <= 0)
        return {};
    return QString::fromLatin1(buffer, qMin(length, kCapacity - 1));
}

template<typename Call>
QString icuText(Call call)
{
    UChar buffer[kCapacity] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = call(buffer, kCapacity - 1, &status);
    return fromUChars(buffer, qMin(length, kCapacity - 1), status);
}

const TLocaleSource *g_source = nullptr;

} // namespace

TLocaleItems TIcuLocaleSource::Read(quint32 lcid) const
{
    TLocaleItems items;
    if (lcid == 0 || lcid > 0xFFFF)
        return items;
    const QByteArray named = icuChars([lcid](char *b, int32_t n, UErrorCode *s) {
                                 return uloc_getLocaleForLCID(lcid, b, n, s);
                             }).toLatin1();
    // ICU answers an unknown country variant of a known language with the language's first
    // locale; only an identifier that maps back to itself names a locale.
    if (named.isEmpty() || uloc_getLCID(named.constData()) != lcid)
        return items;
    // Sort orders come as keywords ("de_DE@collation=phonebook"): the locale is the base name.
    const QByteArray base = icuChars([&named](char *b, int32_t n, UErrorCode *s) {
                                return uloc_getBaseName(named.constData(), b, n, s);
                            }).toLatin1();
    const QByteArray full = icuChars([&base](char *b, int32_t n, UErrorCode *s) {
                                return uloc_addLikelySubtags(base.constData(), b, n, s);
                            }).toLatin1();
    const char *loc = full.isEmpty() ? base.constData() : full.constData();
    items.languageAlpha2 = icuChars([&](char *b, int32_t n, UErrorCode *s) {
        return uloc_getLanguage(base.constData(), b, n, s);
    });
    if (items.languageAlpha2.isEmpty())
        return items;
    items.exists = true;
    items.cultureCode = QStringLiteral("%1").arg(lcid, 4, 16, QLatin1Char('0')).toUpper();

    // Currency of the locale's country.
    UChar currency[4] = {};
    UErrorCode status = U_ZERO_ERROR;
    ucurr_forLocale(loc, currency, 4, &status);
    if (U_SUCCESS(status) && currency[0] != 0) {
        items.currencyCode = QString::fromUtf16(reinterpret_cast<const char16_t *>(currency), 3);
        auto name = [&](const char *displayLocale, UCurrNameStyle style) {
            UBool isChoice = false;
            int32_t length = 0;
            UErrorCode st = U_ZERO_ERROR;
            const UChar *text = ucurr_getName(currency, displayLocale, style, &isChoice,
                                              &length, &st);
            // A currency without a name of its own gives back its code.
            if (U_FAILURE(st) || !text)
                return QString();
            return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length);
        };
        items.currencyEnglishName = name("en", UCURR_LONG_NAME);
        items.currencySymbol = name(loc, UCURR_SYMBOL_NAME);
    }

    const QString region = icuChars([&](char *b, int32_t n, UErrorCode *s) {
        return uloc_getCountry(loc, b, n, s);
    });
    // Only a real country is a country: not ICU's "ZZ" (unknown region) of a language
    // without a likely one, nor a numeric region such as 419 (Latin America).
    items.region = region;
    if (IsCountryCode(region)) {
        items.countryAlpha2 = region;
        items.countryAlpha3 = QString::fromLatin1(uloc_getISO3Country(loc));
        items.countryName = icuText([&](UChar *b, int32_t n, UErrorCode *s) {
            return uloc_getDisplayCountry(loc, "en", b, n, s);
        });
        items.countryNativeName = icuText([&](UChar *b, int32_t n, UErrorCode *s) {
            return uloc_getDisplayCountry(loc, loc, b, n, s);
        });
        if (items.countryNativeName.isEmpty()) {
            // The locale's language has no name for the country: the country's own main
            // language names it ("und_CN" -> zh_Hans_CN).
            const QByteArray und = "und_" + region.toLatin1();
            const QByteArray main = icuChars([&und](char *b, int32_t n, UErrorCode *s) {
                                        return uloc_addLikelySubtags(und.constData(), b, n, s);
                                    }).toLatin1();
            if (!main.isEmpty()) {
                items.countryNativeName = icuText([&](UChar *b, int32_t n, UErrorCode *s) {
                    return uloc_getDisplayCountry(main.constData(), main.constData(), b, n, s);
                });
            }
        }
    }
    items.languageAlpha3 = QString::fromLatin1(uloc_getISO3Language(base.constData()));
    items.languageName = icuText([&](UChar *b, int32_t n, UErrorCode *s) {
        return uloc_getDisplayLanguage(base.constData(), "en", b, n, s);
    });
    items.languageNativeName = icuText([&](UChar *b, int32_t n, UErrorCode *s) {
        return uloc_getDisplayLanguage(base.constData(), loc, b, n, s);
    });
    // The full name names the country even of a neutral locale, as Windows' names do.
    const bool baseHasCountry = !icuChars([&](char *b, int32_t n, UErrorCode *s) {
                                     return uloc_getCountry(base.constData(), b, n, s);
                                 }).isEmpty();
    const QByteArray shown = QByteArray(items.languageAlpha2.toLatin1()) + '_'
                             + items.countryAlpha2.toLatin1();
    const char *named2 = baseHasCountry || items.countryAlpha2.isEmpty() ? base.constData()
                                                                         : shown.constData();
    items.fullName = icuText([&](UChar *b, int32_t n, UErrorCode *s) {
        return uloc_getDisplayName(named2, "en", b, n, s);
    });
    items.nativeFullName = icuText([&](UChar *b, int32_t n, UErrorCode *s) {
        return uloc_getDisplayName(named2, loc, b, n, s);
    });
    items.languageAbbreviation = AbbreviatedLanguageName(items.languageAlpha2,
                                                         items.languageAlpha3,
                                                         items.countryAlpha2);
    return items;
}

bool IsCountryCode(const QString &region)
{
    if (region.size() != 2 || region == QLatin1String("ZZ"))
        return false;
    for (QChar c : region) {
        if (c < u'A' || c > u'Z')
            return false;
    }
    return true;
}

QString AbbreviatedLanguageName(const QString &alpha2, const QString &alpha3,
                                const QString &country)
{
    QString language = alpha2.size() == 2 ? alpha2 : alpha3.left(2);
    if (language.size() != 2)
        return {};
    // Letters only: a numeric region (419, 001) counts as none.
    if (!country.isEmpty() && country.at(0).isLetter())
        return (language + country.left(1)).toUpper();
    if (alpha3.size() == 3)
        return (language + alpha3.mid(2, 1)).toUpper();
    return {};
}

const TLocaleSource &LocaleSource()
{
    static const TIcuLocaleSource icu;
    return g_source ? *g_source : icu;
}

void SetLocaleSource(const TLocaleSource *source)
{
    g_source = source;
}

} // namespace crv::os
