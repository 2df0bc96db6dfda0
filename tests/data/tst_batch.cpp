#include "data/SqlBatch.h"

#include <QtTest>

class TestBatch : public QObject
{
    Q_OBJECT

private slots:
    void init() { ClearSQL(); }

    void addSqlNew_data();
    void addSqlNew();
    void appendsWithoutNew();
    void clearSql();
    void textJoinedByCrLf();
    void maskSecrets_data();
    void maskSecrets();
    void takeEmptiesBatch();
    void scopeDiscardsUnrunStatements();
    void boundRowsKeepTheirOwnLinesAndValues();
    void builtBatchQueuedAsItStands();
    void encodedValuesSharedWithTheBatchQueued();
};

void TestBatch::addSqlNew_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("NEW") << "NEW";
    QTest::newRow("new") << "new";
    QTest::newRow("New") << "New";
    QTest::newRow("nEw") << "nEw";
}

void TestBatch::addSqlNew()
{
    QFETCH(QString, mode);
    AddSQL("DELETE FROM a");
    AddSQL("DELETE FROM b");
    QVERIFY(AddSQL("INSERT INTO c VALUES (1)", mode));
    QCOMPARE(gSQLBatch.lines(), QStringList({"INSERT INTO c VALUES (1) ;"}));
}

void TestBatch::appendsWithoutNew()
{
    AddSQL("A", "NEW");
    AddSQL("B", "");
    AddSQL("C", "NEXT");
    AddSQL("D", " NEW"); // not "NEW": appends
    QCOMPARE(gSQLBatch.lines(), QStringList({"A ;", "B ;", "C ;", "D ;"}));
}

void TestBatch::clearSql()
{
    AddSQL("A", "NEW", {"pw"});
    ClearSQL();
    QVERIFY(gSQLBatch.isEmpty());
    QVERIFY(gSQLBatch.secrets().isEmpty());
}

void TestBatch::textJoinedByCrLf()
{
    AddSQL("A");
    AddSQL("B");
    QCOMPARE(gSQLBatch.text(), QString("A ;\r\nB ;"));
}

void TestBatch::maskSecrets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("secrets");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "UPDATE t SET Pswd = 'abc'" << QStringList{"abc"}
                           << "UPDATE t SET Pswd = '********'";
    QTest::newRow("quote doubled in literal") << "SET Pswd = 'o''k'" << QStringList{"o'k"}
                                              << "SET Pswd = '********'";
    QTest::newRow("longest first") << "'ab' 'abcd'" << QStringList{"ab", "abcd"}
                                   << "'********' '********'";
    QTest::newRow("empty secret ignored") << "x" << QStringList{""} << "x";
    QTest::newRow("several occurrences") << "'k','k'" << QStringList{"k"}
                                         << "'********','********'";
}

void TestBatch::maskSecrets()
{
    QFETCH(QString, text);
    QFETCH(QStringList, secrets);
    QFETCH(QString, expected);
    QCOMPARE(TSqlBatch::maskSecrets(text, secrets), expected);
}

void TestBatch::takeEmptiesBatch()
{
    AddSQL("A", "NEW", {"s1"});
    AddSQL("B", "", {"s2"});
    const TSqlBatch taken = gSQLBatch.take();
    QCOMPARE(taken.count(), 2);
    QCOMPARE(taken.secrets(), QStringList({"s1", "s2"}));
    QVERIFY(gSQLBatch.isEmpty());
    QVERIFY(gSQLBatch.secrets().isEmpty());
}

void TestBatch::scopeDiscardsUnrunStatements()
{
    AddSQL("stale from an earlier handler");
    {
        TSqlBatchScope scope(TSqlTarget::Common);
        QVERIFY(gSQLBatch.isEmpty());
        QCOMPARE(gSQLBatch.target(), TSqlTarget::Common);
        AddSQL("INSERT", "NEW");
        QCOMPARE(gSQLBatch.target(), TSqlTarget::Common);
        // the handler returns early (validation failed) without running the batch
    }
    QVERIFY(gSQLBatch.isEmpty());
    QCOMPARE(gSQLBatch.target(), TSqlTarget::Any);
}

void TestBatch::boundRowsKeepTheirOwnLinesAndValues()
{
    // Rows of one text, other texts in between and a batch emptied and filled again: each
    // line is its own statement with " ;", each row keeps its own values.
    const QString upsert = QStringLiteral("UPDATE t SET a = ? WHERE k = ?");
    AddSQL(upsert, QVariantList{1, QStringLiteral("k1")});
    AddSQL(upsert, QVariantList{2, QStringLiteral("k2")});
    AddSQL(QStringLiteral("DELETE FROM t WHERE k = ?"), QVariantList{QStringLiteral("k3")});
    AddSQL(QStringLiteral("UPDATE t SET a = ? WHERE k = ?"), QVariantList{4, QStringLiteral("k4")});
    AddSQL(QStringLiteral("UPDATE t SET b = ? WHERE k = ?"), QVariantList{5, QStringLiteral("k5")});
    QCOMPARE(gSQLBatch.lines(),
             QStringList({"UPDATE t SET a = ? WHERE k = ? ;", "UPDATE t SET a = ? WHERE k = ? ;",
                          "DELETE FROM t WHERE k = ? ;", "UPDATE t SET a = ? WHERE k = ? ;",
                          "UPDATE t SET b = ? WHERE k = ? ;"}));
    QCOMPARE(gSQLBatch.binds(1), QVariantList({2, QStringLiteral("k2")}));
    QCOMPARE(gSQLBatch.binds(4), QVariantList({5, QStringLiteral("k5")}));
    const TSqlBatch taken = gSQLBatch.take();
    QCOMPARE(taken.binds(3), QVariantList({4, QStringLiteral("k4")}));
    AddSQL(QStringLiteral("UPDATE t SET b = ? WHERE k = ?"), QVariantList{6, QStringLiteral("k6")});
    AddSQL("A", "", {"pw"});
    QCOMPARE(gSQLBatch.lines(), QStringList({"UPDATE t SET b = ? WHERE k = ? ;", "A ;"}));
    QCOMPARE(gSQLBatch.binds(0), QVariantList({6, QStringLiteral("k6")}));
    QVERIFY(gSQLBatch.binds(1).isEmpty());
    QCOMPARE(gSQLBatch.text(), QString("UPDATE t SET b = ? WHERE k = ? ;\r\nA ;"));
}

void TestBatch::builtBatchQueuedAsItStands()
{
    // A batch built once and queued for one database after another: each run gets its lines,
    // values and secrets, behind whatever was queued before; the built batch stays as it was.
    TSqlBatch built;
    built.appendStatement(QStringLiteral("UPDATE t SET a = ? WHERE k = ?"),
                          {1, QStringLiteral("k1")});
    built.append(QStringLiteral("UPDATE u SET p = 'pw' ;"), {QStringLiteral("pw")});
    for (int run = 0; run < 2; ++run) {
        TSqlBatchScope scope(TSqlTarget::Company);
        AddSQL(built);
        QCOMPARE(gSQLBatch.lines(), built.lines());
        QCOMPARE(gSQLBatch.binds(0), QVariantList({1, QStringLiteral("k1")}));
        QCOMPARE(gSQLBatch.secrets(), QStringList{QStringLiteral("pw")});
        QCOMPARE(gSQLBatch.target(), TSqlTarget::Company);
        QCOMPARE(gSQLBatch.take().count(), 2);
    }
    AddSQL(QStringLiteral("DELETE FROM t"), QString(), {QStringLiteral("x")});
    AddSQL(built);
    QCOMPARE(gSQLBatch.lines(), QStringList({"DELETE FROM t ;", "UPDATE t SET a = ? WHERE k = ? ;",
                                             "UPDATE u SET p = 'pw' ;"}));
    QVERIFY(gSQLBatch.binds(0).isEmpty());
    QCOMPARE(gSQLBatch.binds(1), QVariantList({1, QStringLiteral("k1")}));
    QCOMPARE(gSQLBatch.secrets(), QStringList({QStringLiteral("x"), QStringLiteral("pw")}));
    gSQLBatch.clear();
    QCOMPARE(built.count(), 2);
    QCOMPARE(built.binds(0), QVariantList({1, QStringLiteral("k1")}));
}

void TestBatch::encodedValuesSharedWithTheBatchQueued()
{
    TSqlBatch built;
    built.appendStatement(QStringLiteral("UPDATE t SET a = ? WHERE k = ?"),
                          {1, QStringLiteral("k1")});
    QCOMPARE(built.encoded(0).count, 0);
    built.encodeValues();
    built.appendStatement(QStringLiteral("UPDATE t SET a = ? WHERE k = ?"),
                          {2, QStringLiteral("k2")});
    const crv::sql::EncodedRow first = built.encoded(0);
    QCOMPARE(first.count, 2);
    QCOMPARE(QByteArray(first.bytesOf(*first.value(1))), QByteArray("k1"));
    // A line appended after the encoding has none: its values are bound as they are.
    QCOMPARE(built.encoded(1).count, 0);

    // Queued whole, the batch's encoding is shared, not made again.
    AddSQL(built);
    QCOMPARE(gSQLBatch.encoded(0).bytes, first.bytes);
    gSQLBatch.clear();
    QCOMPARE(gSQLBatch.encoded(0).count, 0);
    // Behind other lines the rows have moved: none of them takes an encoding.
    AddSQL(QStringLiteral("DELETE FROM t"));
    AddSQL(built);
    for (int i = 0; i < gSQLBatch.count(); ++i)
        QCOMPARE(gSQLBatch.encoded(i).count, 0);
    QCOMPARE(built.encoded(0).bytes, first.bytes);
}

QTEST_GUILESS_MAIN(TestBatch)
#include "tst_batch.moc"
