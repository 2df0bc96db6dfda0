// The text scrambler of the management-stats rows: the stored format is shared with the suite's
// other programs, so fixed vectors pin it besides the round trips.

#include "core/Scrambler.h"

#include <QtTest>

class TstScrambler : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void storedFormIsFixed_data();
    void storedFormIsFixed();
    void everyAcceptedCharacterAtOddAndEvenPlaces();
    void refusedCharacters_data();
    void refusedCharacters();
    void garbageDecodesWithoutCrash_data();
    void garbageDecodesWithoutCrash();
    void intToBaseDigits_data();
    void intToBaseDigits();
};

namespace {
bool isDigitGroups(const QString &stored)
{
    for (QChar c : stored) {
        if (!(c.isDigit() || (c >= u'A' && c <= u'F')))
            return false;
    }
    return stored.size() % ScrambleGroupWidth == 0;
}
} // namespace

// typed value, what reading it back gives
void TstScrambler::roundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("back");
    QTest::newRow("user code") << "ADMIN" << "ADMIN";
    QTest::newRow("longest user code") << "ZZZZZZZZZZ" << "ZZZZZZZZZZ";
    QTest::newRow("password with signs") << "P@SS#W0RD$" << "P@SS#W0RD$";
    QTest::newRow("quote and pipe") << "O'B|\"~{}" << "O'B|\"~{}";
    QTest::newRow("date") << "2026/12/31" << "2026/12/31";
    QTest::newRow("formula 0") << "0" << "0";
    QTest::newRow("formula 1") << "1" << "1";
    QTest::newRow("formula 2") << "2" << "2";
    QTest::newRow("category with inner blanks") << "SVR  CAT 1" << "SVR  CAT 1";
    // Blanks become the marker before anything is trimmed: outer blanks are kept too.
    QTest::newRow("outer blanks kept") << "  AB C  " << "  AB C  ";
    QTest::newRow("password with a trailing blank") << "SECRET " << "SECRET ";
    QTest::newRow("blanks only") << "   " << "   ";
    QTest::newRow("empty") << "" << "";
}

void TstScrambler::roundTrip()
{
    QFETCH(QString, value);
    QFETCH(QString, back);
    QVERIFY(CanScrambleText(value));
    const QString stored = ScrambleText(value);
    QCOMPARE(UnscrambleText(stored), back);
    QCOMPARE(stored.size(), back.size() * ScrambleGroupWidth);
    QVERIFY2(isDigitGroups(stored), qPrintable(stored));
    QVERIFY(stored.size() <= ScrambleColumnWidth);
    // No key, no randomness: the same value always gives the same text.
    QCOMPARE(ScrambleText(value), stored);
}

// value, stored text (pins step, marker, width, bases and their order)
void TstScrambler::storedFormIsFixed_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    // 'A' up to 66 decimal, 'B' down to 65 hex, 'C' up to 68 octal, then decimal again.
    QTest::newRow("four letters") << "ABCD" << "066041104067";
    // The blank is the marker 128 (hex 080) and does not take a turn in the up/down order.
    QTest::newRow("inner blank") << "A B" << "066080101";
    QTest::newRow("date") << "2026/12/31"
                          << "05102F06305303006005102E064048";
    // Outer blanks are markers like inner ones and take no turn: "ABC" as stored before,
    // with a marker group after or before it.
    QTest::newRow("trailing blank") << "ABC " << "066041104128";
    QTest::newRow("leading blank") << " AB" << "128042101";
    QTest::newRow("empty") << "" << "";
}

void TstScrambler::storedFormIsFixed()
{
    QFETCH(QString, value);
    QFETCH(QString, stored);
    QCOMPARE(ScrambleText(value), stored);
    QCOMPARE(UnscrambleText(stored), value);
}

void TstScrambler::everyAcceptedCharacterAtOddAndEvenPlaces()
{
    for (char16_t u = ScrambleFirstChar; u <= ScrambleLastChar; ++u) {
        const QChar c(u);
        const QStringList values = {QString(c), QStringLiteral("X") + c,
                                    QStringLiteral("X ") + c, QStringLiteral("XY") + c + c};
        for (const QString &value : values) {
            QVERIFY(CanScrambleText(value));
            const QString shifted = ShiftCharacters(value);
            // Nothing shifts onto whitespace (the trim would eat it) or onto the marker.
            for (int i = 0; i < shifted.size(); ++i) {
                const bool blank = value.at(i) == u' ';
                QCOMPARE(shifted.at(i) == QChar(ScrambleMarker), blank);
                QVERIFY(!shifted.at(i).isSpace());
                QVERIFY(shifted.at(i).unicode() > 0x20);
                QVERIFY(shifted.at(i).unicode() <= ScrambleDecodeLimit);
            }
            QCOMPARE(UnscrambleText(ScrambleText(value)), value);
        }
    }
}

void TstScrambler::refusedCharacters_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("exclamation mark") << "PASS!";
    QTest::newRow("CR LF") << "L1\r\nL2";
    QTest::newRow("tab") << "A\tB";
    QTest::newRow("DEL") << QString("A") + QChar(0x7F);
    QTest::newRow("the marker itself") << QString("A") + QChar(ScrambleMarker);
    QTest::newRow("above the decode limit") << QString::fromUtf8("CAF\xC3\x89");
    QTest::newRow("4-byte UTF-8") << QString::fromUtf8("G\xF0\x9F\x98\x80");
    QTest::newRow("NUL") << QString("A") + QChar(0);
}

void TstScrambler::refusedCharacters()
{
    QFETCH(QString, value);
    QVERIFY(!CanScrambleText(value));
}

// stored text, what it reads back as
void TstScrambler::garbageDecodesWithoutCrash_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("back");
    // "066041" is "AB".
    QTest::newRow("letters for a decimal group") << "ABCDEF" << "";
    QTest::newRow("non-digit in a hex group") << "066XYZ041" << "A";
    QTest::newRow("8 in an octal group") << "066041108" << "AB";
    QTest::newRow("sign in a group") << "066-41" << "A";
    QTest::newRow("short last group") << "06604" << "A";
    QTest::newRow("one digit") << "7" << "";
    QTest::newRow("blank group in the middle") << "066   041" << "A";
    QTest::newRow("code above the limit is a blank") << "066999066" << "A 7";
    QTest::newRow("lower-case hex read") << "0660ff" << "A";
    QTest::newRow("zero code") << "000" << QString(QChar(0));
    QTest::newRow("plain text stored") << "ADMIN" << "";
}

void TstScrambler::garbageDecodesWithoutCrash()
{
    QFETCH(QString, stored);
    QFETCH(QString, back);
    QCOMPARE(UnscrambleText(stored), back);
}

void TstScrambler::intToBaseDigits_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("digits");
    QTest::newRow("decimal padded") << 7 << 3 << 10 << "007";
    QTest::newRow("decimal full") << 128 << 3 << 10 << "128";
    QTest::newRow("hex padded") << 15 << 3 << 16 << "00F";
    QTest::newRow("hex full") << 0xABC << 3 << 16 << "ABC";
    QTest::newRow("octal padded") << 8 << 3 << 8 << "010";
    QTest::newRow("octal of the limit") << 128 << 3 << 8 << "200";
    QTest::newRow("zero") << 0 << 3 << 8 << "000";
    QTest::newRow("wider than the width") << 1000 << 3 << 10 << "1000";
    QTest::newRow("no padding") << 5 << 0 << 2 << "101";
    QTest::newRow("negative counts as 0") << -5 << 2 << 10 << "00";
}

void TstScrambler::intToBaseDigits()
{
    QFETCH(int, value);
    QFETCH(int, width);
    QFETCH(int, base);
    QFETCH(QString, digits);
    QCOMPARE(IntToBaseDigits(value, width, base), digits);
}

QTEST_GUILESS_MAIN(TstScrambler)
#include "tst_scrambler.moc"
