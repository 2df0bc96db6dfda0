#include "reporting/AmountWords.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

namespace {

QString collapse(QString text)
{
    return text.simplified();
}

// A second speller written differently (recursive over groups of three), for words only.
QString groupWords(int n)
{
    static const char *const small[] = {
        "ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE", "TEN",
        "ELEVEN", "TWELVE", "THIRTEEN", "FOURTEEN", "FIFTEEN", "SIXTEEN", "SEVENTEEN",
        "EIGHTEEN", "NINETEEN"};
    static const char *const tens[] = {"", "", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY",
                                       "SEVENTY", "EIGHTY", "NINETY"};
    QStringList words;
    if (n >= 100) {
        words << small[n / 100] << "HUNDRED";
        n %= 100;
    }
    if (n >= 20) {
        words << tens[n / 10];
        n %= 10;
        if (n)
            words << small[n];
    } else if (n > 0) {
        words << small[n];
    }
    return words.join(' ');
}

QString spell(qint64 n)
{
    if (n == 0)
        return QStringLiteral("ZERO");
    static const char *const scales[] = {"", "THOUSAND", "MILLION", "BILLION"};
    QStringList parts;
    for (int scale = 0; n > 0; ++scale, n /= 1000) {
        const int group = int(n % 1000);
        if (group)
            parts.prepend(groupWords(group) + (scale ? QString(" ") + scales[scale] : ""));
    }
    return parts.join(' ');
}

QString expectedAmount(qint64 cents)
{
    QString text = spell(cents / 100) + " RANDS";
    text += cents % 100 ? " AND " + spell(cents % 100) + " CENTS" : QString(" ONLY");
    return text;
}

} // namespace

class TestAmountWords : public QObject
{
    Q_OBJECT

private slots:
    void words_data();
    void words();
    void randomAmountsAgainstSecondSpeller();
    void randomAmountsAgainstNum2Words();
};

void TestAmountWords::words_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    auto number = [](const char *tag, int n, const char *words) {
        QTest::newRow(tag) << "NumberToWords" << QString::number(n) << QString(words);
    };
    number("0", 0, "ZERO ");
    number("5", 5, "FIVE ");
    number("12", 12, " TWELVE ");
    number("15", 15, " FIFTEEN ");
    number("21", 21, "TWENTY ONE ");
    number("100", 100, "ONE HUNDRED ");
    number("110", 110, "ONE HUNDRED  TEN ");
    number("115", 115, "ONE HUNDRED  FIFTEEN ");
    number("120", 120, "ONE HUNDRED TWENTY ");
    number("1000", 1000, "ONE THOUSAND ");
    number("1001", 1001, "ONE THOUSAND ONE ");
    number("10000", 10000, " TEN THOUSAND ");
    number("12345", 12345, " TWELVE THOUSAND THREE HUNDRED FORTY FIVE ");
    number("20000", 20000, "TWENTY THOUSAND ");
    number("1000000", 1000000, "ONE MILLION ");
    number("1001000", 1001000, "ONE MILLION ONE THOUSAND ");
    number("100000000", 100000000, "ONE HUNDRED MILLION ");
    number("2147483647", 2147483647,
           "TWO BILLION ONE HUNDRED FORTY SEVEN MILLION FOUR HUNDRED EIGHTY THREE THOUSAND "
           "SIX HUNDRED FORTY SEVEN ");
    number("-5", -5, "");
    number("min int", std::numeric_limits<int>::min(), "");

    auto amount = [](const char *tag, const char *text, const char *words) {
        QTest::newRow(tag) << "AmtInWords" << QString(text) << QString(words);
    };
    amount("0", "0", "ZERO RANDS ONLY ");
    amount("0.05", "0.05", "ZERO RANDS AND FIVE  CENTS ");
    amount("1", "1", "ONE RANDS ONLY ");
    amount("12.5", "12.5", " TWELVE RANDS AND FIFTY  CENTS ");
    amount("100", "100", "ONE HUNDRED RANDS ONLY ");
    amount("1234.56", "1234.56",
           "ONE THOUSAND TWO HUNDRED THIRTY FOUR RANDS AND FIFTY SIX  CENTS ");
    amount("0.10", "0.10", "ZERO RANDS AND  TEN  CENTS ");
    amount("not a number", "abc", "ZERO RANDS ONLY ");
    amount("empty", "", "ZERO RANDS ONLY ");
    amount("blanks around", " 7.00 ", "SEVEN RANDS ONLY ");
    amount("nan text", "nan", "ZERO RANDS ONLY ");
    // Mended: more than two decimals round to cents instead of failing inside the report.
    amount("12.345 rounds", "12.345", " TWELVE RANDS AND THIRTY FIVE  CENTS ");
    amount("1.005 rounds up", "1.005", "ONE RANDS AND ONE  CENTS ");
    amount("0.994 rounds down", "0.994", "ZERO RANDS AND NINETY NINE  CENTS ");
    amount("9.999 carries", "9.999", " TEN RANDS ONLY ");
    // Mended: a negative amount says so instead of losing its rands.
    amount("-12.50", "-12.50", "MINUS  TWELVE RANDS AND FIFTY  CENTS ");
    amount("-0.50", "-0.50", "MINUS ZERO RANDS AND FIFTY  CENTS ");
    amount("-0.001 is zero", "-0.001", "ZERO RANDS ONLY ");
    amount("beyond int", "3000000000.01",
           "THREE BILLION RANDS AND ONE  CENTS ");
    amount("largest", "999999999999.99",
           "NINE HUNDRED NINETY NINE BILLION NINE HUNDRED NINETY NINE MILLION "
           "NINE HUNDRED NINETY NINE THOUSAND NINE HUNDRED NINETY NINE RANDS AND "
           "NINETY NINE  CENTS ");
    amount("a trillion", "1000000000000", "");
}

void TestAmountWords::words()
{
    QFETCH(QString, routine);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const QString actual = routine == "NumberToWords" ? NumberToWords(input.toInt())
                                                      : AmtInWords(input);
    QCOMPARE(actual, expected);
}

void TestAmountWords::randomAmountsAgainstSecondSpeller()
{
    QRandomGenerator rng(20240611);
    for (int i = 0; i < 500; ++i) {
        // Mix of magnitudes so every group pattern (teens, zero groups, scales) turns up.
        const int digits = 1 + int(rng.bounded(12));
        qint64 cents = 0;
        for (int d = 0; d < digits; ++d)
            cents = cents * 10 + (rng.bounded(3) == 0 ? 0 : rng.bounded(10));
        const QString text = QString::number(cents / 100) + "."
                             + QString::number(cents % 100).rightJustified(2, '0');
        QCOMPARE(collapse(AmtInWords(text)), expectedAmount(cents));
        if (cents <= std::numeric_limits<int>::max())
            QCOMPARE(collapse(NumberToWords(int(cents))), spell(cents));
    }
}

void TestAmountWords::randomAmountsAgainstNum2Words()
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        QSKIP("/usr/bin/python3 is not installed");
    QRandomGenerator rng(777);
    QList<qint64> amounts;
    QByteArray input;
    for (int i = 0; i < 300; ++i) {
        const qint64 cents = qint64(rng.bounded(quint64(1) << (8 + rng.bounded(30))));
        amounts << cents;
        input += QByteArray::number(cents) + '\n';
    }
    // num2words writes "one hundred and five, ..."; its "and", commas and hyphens are dropped.
    const char script[] = R"(import sys
from num2words import num2words
for line in sys.stdin:
    c = int(line)
    print(num2words(c // 100) + "|" + num2words(c % 100))
)";
    QProcess proc;
    proc.start(python, {"-c", QString::fromLatin1(script)});
    if (!proc.waitForStarted(10000))
        QSKIP("cannot start /usr/bin/python3");
    proc.write(input);
    proc.closeWriteChannel();
    if (!proc.waitForFinished(30000)) {
        proc.kill();
        proc.waitForFinished(5000);
        QFAIL("num2words did not finish within 30 s");
    }
    if (proc.exitCode() != 0)
        QSKIP(qPrintable("python3-num2words is not usable: " + proc.readAllStandardError()));
    const QStringList lines =
        QString::fromUtf8(proc.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), amounts.size());
    auto normal = [](QString words) {
        words = words.toUpper().replace(',', ' ').replace('-', ' ');
        words.replace(QRegularExpression("\\bAND\\b"), " ");
        return words.simplified();
    };
    for (int i = 0; i < amounts.size(); ++i) {
        const qint64 cents = amounts.at(i);
        const QStringList parts = lines.at(i).split('|');
        QString want = normal(parts.value(0)) + " RANDS";
        want += cents % 100 ? " AND " + normal(parts.value(1)) + " CENTS" : QString(" ONLY");
        const QString text = QString::number(cents / 100) + "."
                             + QString::number(cents % 100).rightJustified(2, '0');
        QCOMPARE(collapse(AmtInWords(text)), want);
    }
}

QTEST_GUILESS_MAIN(TestAmountWords)
#include "tst_amountwords.moc"
