#pragma once

#include <QMap>
#include <QString>

#include <functional>

namespace crv::os {

/// What the locale data says about one Windows locale identifier. An item the data lacks is
/// empty; exists is false for an identifier that names no locale.
struct TLocaleItems
{
    bool exists = false;

    QString currencyCode;         ///< ISO 4217 code ("ZAR")
    QString currencyEnglishName;  ///< "South African Rand"
    QString currencySymbol;       ///< the locale's own symbol ("R")

    QString countryAlpha2;        ///< ISO 3166-1 alpha-2 ("ZA")
    QString countryAlpha3;        ///< alpha-3 ("ZAF")
    QString countryName;          ///< in English ("South Africa")
    QString countryNativeName;    ///< in the locale's language ("Suid-Afrika" for af-ZA)

    QString languageAlpha2;       ///< ISO 639-1 ("en")
    QString languageAlpha3;       ///< ISO 639-2 ("eng")
    QString languageName;         ///< the language in English ("English")
    QString languageNativeName;   ///< the language in itself ("English", "Deutsch")
    QString fullName;             ///< language and country in English ("English (South Africa)")
    QString nativeFullName;       ///< the same in the locale's language
    QString languageAbbreviation; ///< three upper-case letters ("ENZ"), see docs/locale-data.md
    QString cultureCode;          ///< the identifier as four hexadecimal digits ("1C09")
    /// The region as the locale data gives it ("ZA", "419", "ZZ"); the country items above are
    /// filled only for a real country (IsCountryCode).
    QString region;
};

/// Locale data by Windows locale identifier (0 to 65535, no sort bits).
class TLocaleSource
{
public:
    virtual ~TLocaleSource() = default;
    /// Every item of one identifier, read afresh.
    virtual TLocaleItems Read(quint32 lcid) const = 0;
};

/// The locale data of ICU. A neutral locale (a language without a country) takes the country
/// its language is most likely used in, as Windows does.
class TIcuLocaleSource : public TLocaleSource
{
public:
    TLocaleItems Read(quint32 lcid) const override;
};

/// Locale data given item by item (tests); identifiers not given do not exist. onRead, when
/// set, runs before each read with the identifier.
class TFakeLocaleSource : public TLocaleSource
{
public:
    void Set(quint32 lcid, TLocaleItems items)
    {
        items.exists = true;
        m_items.insert(lcid, items);
    }
    TLocaleItems Read(quint32 lcid) const override
    {
        if (onRead)
            onRead(lcid);
        return m_items.value(lcid);
    }

    std::function<void(quint32)> onRead;

private:
    QMap<quint32, TLocaleItems> m_items;
};

/// The program's locale data: ICU unless a test replaced it.
const TLocaleSource &LocaleSource();
/// Replaces the program's locale data (not owned); nullptr restores ICU.
void SetLocaleSource(const TLocaleSource *source);

/// The abbreviated language name: the ISO 639-1 code (else the first two letters of the
/// ISO 639-2 code) and the first letter of the country's alpha-2 code, in upper case; without
/// a country, or with a numeric region, the third letter of the ISO 639-2 code. Letters only.
/// Empty when the language has no code.
QString AbbreviatedLanguageName(const QString &alpha2, const QString &alpha3,
                                const QString &country);
/// True for a region that is a country: two letters A-Z, not "ZZ" (the unknown region).
bool IsCountryCode(const QString &region);

} // namespace crv::os
