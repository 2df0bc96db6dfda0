#pragma once

#include <QString>

/// ISO 3166-1 numeric-3 code of an alpha-2 country code; empty when the code is unknown.
/// The lookup is exact: no trimming, no case folding.
QString CountryNumericCode(const QString &alpha2);

/// ISO 4217 numeric code of an alpha-3 currency code; "0" when the code is unknown.
/// The lookup is exact: no trimming, no case folding.
QString CurrencyNumericCode(const QString &alpha3);

/// International dialling code of an alpha-2 country code ("27" for "ZA", "1" for the
/// countries of the North American plan); empty when the code is unknown. Exact lookup.
QString CountryDiallingCode(const QString &alpha2);
