#include "core/PromptField.h"

#include <QtTest>

class TestPromptField : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void fields_data();
    void fields();
    void failures_data();
    void failures();
};

Q_DECLARE_METATYPE(PromptFieldCheck)

void TestPromptField::check_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<PromptFieldCheck>("expected");

    const QString query = QStringLiteral("1#SELECT Branch, BRName FROM SysBranch WITH (NOLOCK)#");
    QTest::newRow("list") << "2#Y - YES#N - NO#" << PromptFieldCheck::Ok;
    QTest::newRow("query") << query << PromptFieldCheck::Ok;
    QTest::newRow("query @") << query + "@" << PromptFieldCheck::Ok;
    QTest::newRow("query &") << query + "&" << PromptFieldCheck::Ok;
    QTest::newRow("query %") << query + "%" << PromptFieldCheck::Ok;
    QTest::newRow("query other suffix") << query + "!" << PromptFieldCheck::BadLastChar;
    QTest::newRow("query without closing #")
        << "1#SELECT Branch, BRName FROM SysBranch" << PromptFieldCheck::BadLastChar;
    QTest::newRow("fewer items than count") << "2#Y - YES#" << PromptFieldCheck::Ok;
    QTest::newRow("empty") << "" << PromptFieldCheck::Empty;
    QTest::newRow("blanks") << "  \r\n " << PromptFieldCheck::Empty;
    QTest::newRow("starts with #") << "#Y - YES#" << PromptFieldCheck::NoLeadingDigit;
    QTest::newRow("leading blank") << " 2#Y - YES#N - NO#" << PromptFieldCheck::NoLeadingDigit;
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("\u0662#A - B#")
                                     << PromptFieldCheck::NoLeadingDigit;
    QTest::newRow("two-digit count") << "10#A - B#" << PromptFieldCheck::NoSecondHash;
    QTest::newRow("digit alone") << "2" << PromptFieldCheck::NoSecondHash;
    QTest::newRow("line break after #") << "2#Y - YES#N - NO#\r\n"
                                        << PromptFieldCheck::BadLastChar;
    QTest::newRow("shortest") << "0#" << PromptFieldCheck::Ok;
}

void TestPromptField::check()
{
    QFETCH(QString, text);
    QFETCH(PromptFieldCheck, expected);
    QCOMPARE(CheckPromptField(text), expected);
    QCOMPARE(IsPromptFieldAcceptable(text), expected == PromptFieldCheck::Ok);
}

void TestPromptField::fields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");  // fields 1.. that have their closing "#"
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("suffix");

    const QString select = QStringLiteral("SELECT Branch, BRName FROM SysBranch WITH (NOLOCK)");
    QTest::newRow("list") << "2#Y - YES#N - NO#" << QStringList{"2", "Y - YES", "N - NO"} << 2
                          << QStringList{"Y - YES", "N - NO"} << "";
    QTest::newRow("query @") << "1#" + select + "#@" << QStringList{"1", select} << 1
                             << QStringList{select} << "@";
    QTest::newRow("short list") << "3#A - ONE#" << QStringList{"3", "A - ONE"} << 3
                                << QStringList{"A - ONE"} << "";
    QTest::newRow("no final #") << "2#A - ONE#B - TWO" << QStringList{"2", "A - ONE"} << 2
                                << QStringList{"A - ONE"} << "";
    QTest::newRow("line breaks kept") << "2#A - ONE\r\n#B#" << QStringList{"2", "A - ONE\r\n", "B"}
                                      << 2 << QStringList{"A - ONE\r\n", "B"} << "";
    QTest::newRow("empty") << "" << QStringList{} << 0 << QStringList{} << "";
    QTest::newRow("no count") << "X#A#" << QStringList{"X", "A"} << 0 << QStringList{} << "";
}

void TestPromptField::fields()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    QFETCH(int, count);
    QFETCH(QStringList, items);
    QFETCH(QString, suffix);

    QCOMPARE(PromptFieldValues(text), fields);
    QCOMPARE(PromptFieldValue(text, 0), QString());
    for (int k = 1; k <= fields.size(); ++k)
        QCOMPARE(PromptFieldValue(text, k), fields.at(k - 1));
    // The field after the last one with a closing "#" is always empty.
    QCOMPARE(PromptFieldValue(text, int(fields.size()) + 1), QString());
    QCOMPARE(PromptFieldCount(text), count);
    QCOMPARE(PromptFieldItems(text), items);
    const QChar c = PromptFieldSuffix(text);
    QCOMPARE(c.isNull() ? QString() : QString(c), suffix);
}

void TestPromptField::failures_data()
{
    using C = PromptFieldCheck;
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<PromptFieldCheck>>("expected");
    QTest::newRow("acceptable") << "2#Y - YES#N - NO#" << QList<C>{};
    QTest::newRow("empty stops there") << " " << QList<C>{C::Empty};
    QTest::newRow("first only") << "X#A#" << QList<C>{C::NoLeadingDigit};
    QTest::newRow("second and last") << "12A" << QList<C>{C::NoSecondHash, C::BadLastChar};
    QTest::newRow("all three") << "AB" << QList<C>{C::NoLeadingDigit, C::NoSecondHash,
                                                   C::BadLastChar};
    QTest::newRow("first and last") << "A#B" << QList<C>{C::NoLeadingDigit, C::BadLastChar};
}

void TestPromptField::failures()
{
    QFETCH(QString, text);
    QFETCH(QList<PromptFieldCheck>, expected);
    QCOMPARE(PromptFieldFailures(text), expected);
    // The exit check stops at the first failure.
    QCOMPARE(CheckPromptField(text), expected.isEmpty() ? PromptFieldCheck::Ok : expected.first());
}

QTEST_GUILESS_MAIN(TestPromptField)
#include "tst_promptfield.moc"
