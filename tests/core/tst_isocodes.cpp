#include "core/IsoCodes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Debian's iso-codes package: the reference lists for both tables.
const char kIsoJson[] = "/usr/share/iso-codes/json/";

QMap<QString, QString> readIsoList(const QString &file, const QString &list, const QString &key)
{
    QMap<QString, QString> result;
    QFile f(QLatin1String(kIsoJson) + file);
    if (!f.open(QIODevice::ReadOnly))
        return result;
    const QJsonArray rows = QJsonDocument::fromJson(f.readAll()).object().value(list).toArray();
    for (const QJsonValue &row : rows) {
        const QJsonObject o = row.toObject();
        result.insert(o.value(key).toString(), o.value(QStringLiteral("numeric")).toString());
    }
    return result;
}

QStringList allCodes(int length)
{
    QStringList codes{QString()};
    for (int i = 0; i < length; ++i) {
        QStringList longer;
        for (const QString &code : std::as_const(codes)) {
            for (char c = 'A'; c <= 'Z'; ++c)
                longer.append(code + QLatin1Char(c));
        }
        codes = longer;
    }
    return codes;
}

// The currency table keeps some codes and numbers on purpose where the reference list differs.
const QMap<QString, QString> kCurrencyDifferences = {
    {"LTL", "440"}, {"LVL", "428"}, {"STD", "678"}, {"VEF", "937"}, // older codes
    {"SLL", "925"},                                                 // number of SLE
    {"ZWG", "924"},                                                 // newer than the list
};
const QStringList kCurrenciesLeftOut = {
    "SLE", "STN", "USN", "UYW", "VES", "XCG", "XAG", "XAU", "XBA", "XBB", "XBC", "XBD",
    "XPD", "XPT", "XSU", "XTS", "XUA", "XXX"};

} // namespace

class TestIsoCodes : public QObject
{
    Q_OBJECT

private slots:
    void examples_data();
    void examples();
    void countriesMatchReference();
    void currenciesMatchReference();
    void diallingCodes_data();
    void diallingCodes();
};

void TestIsoCodes::examples_data()
{
    QTest::addColumn<bool>("country");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ZA") << true << "ZA" << "710";
    QTest::newRow("AF") << true << "AF" << "004";
    QTest::newRow("AX") << true << "AX" << "248";
    QTest::newRow("BQ") << true << "BQ" << "535";
    QTest::newRow("SS") << true << "SS" << "728";
    QTest::newRow("alpha-3 ZAF") << true << "ZAF" << "";
    QTest::newRow("empty country") << true << "" << "";
    QTest::newRow("lower za") << true << "za" << "";
    QTest::newRow("blank ZA") << true << " ZA" << "";
    QTest::newRow("ZA with NUL") << true << QString("ZA") + QChar(0) << "";
    QTest::newRow("ZAR") << false << "ZAR" << "710";
    QTest::newRow("USD") << false << "USD" << "840";
    QTest::newRow("EUR") << false << "EUR" << "978";
    QTest::newRow("XAU") << false << "XAU" << "0";
    QTest::newRow("lower zar") << false << "zar" << "0";
    QTest::newRow("SLL") << false << "SLL" << "925";
    QTest::newRow("SLE") << false << "SLE" << "0";
    QTest::newRow("HRK") << false << "HRK" << "191";
    QTest::newRow("empty currency") << false << "" << "0";
}

void TestIsoCodes::examples()
{
    QFETCH(bool, country);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QCOMPARE(country ? CountryNumericCode(code) : CurrencyNumericCode(code), expected);
}

void TestIsoCodes::diallingCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("South Africa") << "ZA" << "27";
    QTest::newRow("North American plan") << "CA" << "1";
    QTest::newRow("shared with Russia") << "KZ" << "7";
    QTest::newRow("first") << "AD" << "376";
    QTest::newRow("last") << "ZW" << "263";
    QTest::newRow("lower case") << "za" << "";
    QTest::newRow("unknown") << "XX" << "";
    QTest::newRow("empty") << "" << "";
}

void TestIsoCodes::diallingCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QCOMPARE(CountryDiallingCode(code), expected);
    // Every country of the numeric table has a dialling code.
    for (const QString &alpha2 : allCodes(2))
        QCOMPARE(CountryNumericCode(alpha2).isEmpty(), CountryDiallingCode(alpha2).isEmpty());
}

void TestIsoCodes::countriesMatchReference()
{
    const auto reference = readIsoList("iso_3166-1.json", "3166-1", "alpha_2");
    if (reference.isEmpty())
        QSKIP("Debian's iso-codes data is not installed (/usr/share/iso-codes/json)");
    QCOMPARE(reference.size(), 249);
    int found = 0;
    for (const QString &code : allCodes(2)) {
        const QString numeric = CountryNumericCode(code);
        QVERIFY2(numeric == reference.value(code), qPrintable(code + " " + numeric));
        found += numeric.isEmpty() ? 0 : 1;
    }
    QCOMPARE(found, 249);
}

void TestIsoCodes::currenciesMatchReference()
{
    auto expected = readIsoList("iso_4217.json", "4217", "alpha_3");
    if (expected.isEmpty())
        QSKIP("Debian's iso-codes data is not installed (/usr/share/iso-codes/json)");
    for (const QString &code : kCurrenciesLeftOut)
        expected.remove(code);
    for (auto it = kCurrencyDifferences.cbegin(); it != kCurrencyDifferences.cend(); ++it)
        expected.insert(it.key(), it.value());
    QCOMPARE(expected.size(), 169);
    int found = 0;
    for (const QString &code : allCodes(3)) {
        const QString numeric = CurrencyNumericCode(code);
        const QString want = expected.value(code, QStringLiteral("0"));
        QVERIFY2(numeric == want, qPrintable(code + " " + numeric + " want " + want));
        found += numeric == QLatin1String("0") ? 0 : 1;
    }
    QCOMPARE(found, 169);
}

QTEST_GUILESS_MAIN(TestIsoCodes)
#include "tst_isocodes.moc"
