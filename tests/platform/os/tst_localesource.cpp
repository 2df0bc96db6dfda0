// The locale data on ICU: a known Windows identifier, a neutral one, one that names nothing,
// and the abbreviated language name rule.
#include "platform/os/LocaleSource.h"

#include <QtTest>

using crv::os::TIcuLocaleSource;
using crv::os::TLocaleItems;

class TestLocaleSource : public QObject
{
    Q_OBJECT

private slots:
    void southAfricanEnglish();
    void neutralLocaleTakesItsLikelyCountry();
    void unknownIdentifier();
    void abbreviation_data();
    void abbreviation();
    void everyLocaleGivesRealCountriesAndLetterAbbreviations();
};

void TestLocaleSource::southAfricanEnglish()
{
    const TLocaleItems items = TIcuLocaleSource().Read(0x1C09);
    QVERIFY(items.exists);
    QCOMPARE(items.countryAlpha2, QString("ZA"));
    QCOMPARE(items.countryAlpha3, QString("ZAF"));
    QCOMPARE(items.countryName, QString("South Africa"));
    QCOMPARE(items.currencyCode, QString("ZAR"));
    QCOMPARE(items.currencyEnglishName, QString("South African Rand"));
    QCOMPARE(items.currencySymbol, QString("R"));
    QCOMPARE(items.languageAlpha2 + "-" + items.countryAlpha2, QString("en-ZA"));
    QCOMPARE(items.languageAlpha3, QString("eng"));
    QCOMPARE(items.fullName, QString("English (South Africa)"));
    QCOMPARE(items.languageNativeName, QString("English"));
    QCOMPARE(items.cultureCode, QString("1C09"));
    QCOMPARE(items.languageAbbreviation, QString("ENZ"));

    // The country's name in its own language comes from the locale itself.
    const TLocaleItems afrikaans = TIcuLocaleSource().Read(0x0436);
    QCOMPARE(afrikaans.countryAlpha2, QString("ZA"));
    QCOMPARE(afrikaans.countryNativeName, QString("Suid-Afrika"));
    QCOMPARE(afrikaans.languageNativeName, QString("Afrikaans"));
}

void TestLocaleSource::neutralLocaleTakesItsLikelyCountry()
{
    const TLocaleItems german = TIcuLocaleSource().Read(0x0007);
    QVERIFY(german.exists);
    QCOMPARE(german.languageAlpha2, QString("de"));
    QCOMPARE(german.countryAlpha2, QString("DE"));
    QCOMPARE(german.currencyCode, QString("EUR"));
    QCOMPARE(german.cultureCode, QString("0007"));
}

void TestLocaleSource::unknownIdentifier()
{
    QVERIFY(!TIcuLocaleSource().Read(0).exists);
    QVERIFY(!TIcuLocaleSource().Read(0xFFFF).exists);
    QVERIFY(TIcuLocaleSource().Read(0xFFFF).currencyCode.isEmpty());
    // A country variant that Windows does not know is no locale, although its language is.
    QVERIFY(!TIcuLocaleSource().Read(0xFC09).exists);
    // A sort order of its own (traditional Spanish) is still the locale of its country.
    const TLocaleItems traditional = TIcuLocaleSource().Read(0x040A);
    QVERIFY(traditional.exists);
    QCOMPARE(traditional.countryAlpha2, QString("ES"));
    QCOMPARE(traditional.cultureCode, QString("040A"));
}

void TestLocaleSource::abbreviation_data()
{
    QTest::addColumn<QString>("alpha2");
    QTest::addColumn<QString>("alpha3");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en-US") << "en" << "eng" << "US" << "ENU";
    QTest::newRow("fr-CA") << "fr" << "fra" << "CA" << "FRC";
    QTest::newRow("no 639-1 code") << "" << "haw" << "US" << "HAU";
    QTest::newRow("no country") << "de" << "deu" << "" << "DEU";
    QTest::newRow("no code") << "" << "" << "ZA" << "";
    // A numeric region is no country: letters only.
    QTest::newRow("Latin America") << "es" << "spa" << "419" << "ESA";
    QTest::newRow("world") << "en" << "eng" << "001" << "ENG";
}

void TestLocaleSource::abbreviation()
{
    QFETCH(QString, alpha2);
    QFETCH(QString, alpha3);
    QFETCH(QString, country);
    QFETCH(QString, expected);
    QCOMPARE(crv::os::AbbreviatedLanguageName(alpha2, alpha3, country), expected);
}

void TestLocaleSource::everyLocaleGivesRealCountriesAndLetterAbbreviations()
{
    // The walk of an import: every identifier, the highest locale of a country naming it last
    // unless it has no native name for it.
    QMap<QString, QString> nativeNames;
    QStringList faults;
    const TIcuLocaleSource source;
    for (quint32 lcid = 0; lcid <= 0xFFFF; ++lcid) {
        const TLocaleItems items = source.Read(lcid);
        if (!items.exists)
            continue;
        const QString id = items.cultureCode + " " + items.languageAlpha2 + "-" + items.region;
        if (items.countryAlpha2 == "ZZ" || items.region == "ZZ" && !items.countryName.isEmpty())
            faults << id + ": the unknown region taken for a country";
        if (!items.countryAlpha2.isEmpty() && !crv::os::IsCountryCode(items.countryAlpha2))
            faults << id + ": country " + items.countryAlpha2;
        for (QChar c : items.languageAbbreviation) {
            if (!c.isLetter())
                faults << id + ": abbreviation " + items.languageAbbreviation;
        }
        if (!items.countryAlpha2.isEmpty()
            && (!items.countryNativeName.isEmpty() || !nativeNames.contains(items.countryAlpha2)))
            nativeNames.insert(items.countryAlpha2, items.countryNativeName);
    }
    for (auto it = nativeNames.cbegin(); it != nativeNames.cend(); ++it) {
        // ICU 72 holds no data of Dhivehi, the one language of the Maldives.
        if (it.value().isEmpty() && it.key() != "MV")
            faults << it.key() + ": no native name";
    }
    QVERIFY(nativeNames.size() > 100);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QCOMPARE(nativeNames.value("CN"), QString::fromUtf8("中国"));
    QCOMPARE(nativeNames.value("FI"), QString("Suomi"));
}

QTEST_GUILESS_MAIN(TestLocaleSource)
#include "tst_localesource.moc"
