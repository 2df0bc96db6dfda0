// The embedded engine answers as SQL Server does under its default collation
// (Latin1_General_CI_AS): one row per statement, with the value the server returns.
#include "support/EmbeddedServer.h"
#include "platform/sql/Connection.h"
#include "platform/sql/EmbeddedCollation.h"
#include "platform/sql/TsqlTranslator.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <ctime>
#include <malloc.h>
#include <functional>
#include <limits>

using crv::sql::Connection;
using crv::sql::TsqlTranslator;

namespace {

// Shared starting data for the tests that open a database; the expected counts and orders depend
// on these exact rows. Word has eight rows but six values, since 'till', 'TILL' and 'Till ' are
// equal. 'Branch Pretoria ' ends in a blank on purpose, and Flag, an nchar without a length, holds
// one character. Adding or changing a row means recounting the results in answers_data().
const char *kFixture =
    "CREATE TABLE [dbo].[Branch] ([RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY, "
    "[Code] nvarchar(3) NOT NULL DEFAULT N'', [DisplayName] nvarchar(50) NOT NULL DEFAULT N'', "
    "[CountryName] nvarchar(30) NOT NULL DEFAULT N'', [Flag] nchar NULL);\n"
    "CREATE UNIQUE INDEX [UX_Branch_Code] ON [dbo].[Branch] ([Code]);\n"
    "CREATE TABLE [dbo].[Tender] ([Tender] nvarchar(10) NOT NULL, [Descr] nvarchar(30) NULL, "
    "CONSTRAINT [PK_Tender] PRIMARY KEY ([Tender]));\n"
    "CREATE TABLE [dbo].[Word] ([W] nvarchar(20) NOT NULL);\n"
    "INSERT INTO Branch (Code, DisplayName, CountryName) VALUES "
    "('PTA', 'Branch Pretoria ', 'NORWAY'), ('VIE', N'ÖSTERREICH GmbH', N'ÖSTERREICH'), "
    "('LIM', 'Lima', 'PERU');\n"
    "INSERT INTO Tender (Tender, Descr) VALUES ('CASH', 'Cash'), ('Till', 'Till float');\n"
    "INSERT INTO Word (W) VALUES ('Zebra'), (N'Äpfel'), ('apple'), (N'Bär'), ('Apfel'), "
    "('till'), ('TILL'), ('Till ');";

// Flattens a result into one string that a data row can spell out: cells joined by '|', rows by
// ';', a null shown as NULL. Nothing is escaped, so a text cell 'NULL' looks like a null, and a
// result without rows gives an empty string. Two rows (CASH, Cash) and (Till, null) become
// "CASH|Cash;Till|NULL".
QString render(const QList<QVariantList> &rows)
{
    QStringList out;
    for (const QVariantList &row : rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char(';'));
}

// Repeats open and close equally often around middle: "(", "1", ")" at depth 3 gives "(((1)))",
// and depth 0 gives middle alone. An empty close suits forms that need no terminator, such as a
// chain of ELSE.
QString nested(const QString &open, const QString &middle, const QString &close, int depth)
{
    return open.repeated(depth) + middle + close.repeated(depth);
}

// Cost that grows faster than the input is found by comparing two sizes in the same run, not
// by a clock limit that a loaded machine breaks: the larger input is Scale times the smaller,
// and may take at most MaxGrowth times as long (a linear cost takes Scale to twice Scale
// times, caches favouring the small input; a quadratic one Scale * Scale).
constexpr int Scale = 8;
// With Scale 8 the bound is 32, halfway by ratio between the 16 that a linear cost may reach and
// the 64 of a quadratic one, so either side has a factor of two to spare.
constexpr double MaxGrowth = 4.0 * Scale;

// The best of five runs, in processor time of this thread: what other programs do on the
// machine neither adds to it nor makes one run say much.
qint64 bestTime(const std::function<void()> &run)
{
    // The allocator keeps what a run freed for the next run: otherwise every run of a large
    // input takes its memory from the kernel again, and the page faults (slow on a loaded or
    // virtual machine) grow the large input's time more than its work does.
    static const bool keepFreedMemory = [] {
        // Blocks below 32 MiB now come from the heap and not from a mapping of their own, which
        // would go back to the kernel on every free. Both settings hold for the whole process, not
        // just for this function.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        // Freed memory at the top of the heap is handed back only once it exceeds 512 MiB, so the
        // buffers of one run are still mapped when the next one starts.
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
        return true;
    }();
    // The variable exists only for its initializer, which a function-local static runs once, on
    // the first call; without this line the compiler could warn that it is unused.
    Q_UNUSED(keepFreedMemory);
    // The clock counts only the calling thread, so work that a callable passed to another thread
    // would not be measured.
    const auto now = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        // The cast comes before the multiplication so that the product is computed in 64 bits: 2 s
        // and 5 ns give 2000000005, which no longer fits a 32-bit integer.
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    };
    // Starting from the largest value lets the first run replace it without a special case.
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 5; ++i) {
        const qint64 start = now();
        run();
        best = std::min(best, now() - start);
    }
    return best;
}

// How many times longer the large input took than the small one. Times below a millisecond
// are counted as one, so that timer noise on tiny inputs makes no ratio.
double growth(const std::function<void()> &small, const std::function<void()> &large)
{
    constexpr qint64 floorNs = 1000 * 1000;
    const qint64 smallNs = std::max(bestTime(small), floorNs);
    const qint64 largeNs = std::max(bestTime(large), floorNs);
    qDebug("%s: small %.1f ms, large %.1f ms", QTest::currentDataTag(), smallNs / 1e6,
           largeNs / 1e6);
    return double(largeNs) / double(smallNs);
}

// A macro and not a function, because QVERIFY2 reports a failure by returning from the function it
// stands in; inside a helper it would end only the helper and the test would go on. The do/while
// makes it a single statement. A comma in an argument must stand inside parentheses, or the
// preprocessor splits the argument there.
#define CHECK_GROWTH(small, large)                                                              \
    do {                                                                                        \
        const double g = growth(small, large);                                                  \
        QVERIFY2(g < MaxGrowth, qPrintable(QStringLiteral("%1 times longer").arg(g)));          \
    } while (false)

} // namespace

// Qt Test calls each private slot as a test, and a slot ending in _data first fills the table for
// the slot of the same name, which then runs once per row. The tests share no members: each one
// that needs a database starts its own EmbeddedServer, so they can run singly or in any order.
class TstSqlServerRules : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void boundValuesFollowTheRule();
    void tooLongValueRollsBackTheBatch();
    void shortcutAgreesWithIcu();
    void nestingLimit_data();
    void nestingLimit();
    void deepNestingIsRefusedQuickly();
    void largeStatementsTranslateQuickly_data();
    void largeStatementsTranslateQuickly();
    void deepAroundLargeTranslatesQuickly_data();
    void deepAroundLargeTranslatesQuickly();
    void nulCharacter();
};

// Each row gives statements to execute in turn, one query, and the rendered result. An expected
// text starting with "ERROR:" demands a failure whose message contains the rest: from the last
// statement if the query is empty, otherwise from the query. Plain literals become QString from
// UTF-8, so they fit the QString columns without a cast.
void TstSqlServerRules::answers_data()
{
    QTest::addColumn<QStringList>("execs");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");
    // The first column is a QStringList and the type streamed in must match it exactly, so rows
    // without statements pass this empty list.
    const QStringList none;

    // Equality: trailing blanks and case ignored, accents kept.
    QTest::newRow("= ignores trailing blanks")
        << none << "SELECT Code FROM Branch WHERE DisplayName = 'BRANCH PRETORIA'" << "PTA";
    QTest::newRow("= ignores case beyond ASCII")
        << none << "SELECT Code FROM Branch WHERE DisplayName = N'österreich gmbh'" << "VIE";
    QTest::newRow("= keeps accents")
        << none << "SELECT COUNT(*) FROM Branch WHERE DisplayName = 'osterreich gmbh'" << "0";
    QTest::newRow("leading blanks count")
        << none << "SELECT COUNT(*) FROM Branch WHERE DisplayName = ' Branch Pretoria'" << "0";
    // Three branches, one of them equal to the literal despite its case and blanks, so two remain.
    QTest::newRow("<> ignores trailing blanks and case")
        << none << "SELECT COUNT(*) FROM Branch WHERE DisplayName <> 'branch pretoria   '"
        << "2";
    QTest::newRow("IN") << none << "SELECT Code FROM Branch WHERE Code IN ('pta', 'xyz ')"
                        << "PTA";
    // Austria's 'ÖSTERREICH' and 'PERU' are both matched, one by case and one by case and blank,
    // which leaves only NORWAY.
    QTest::newRow("NOT IN") << none
                            << "SELECT COUNT(*) FROM Branch WHERE CountryName NOT IN "
                               "(N'österreich', 'peru ')"
                            << "1";
    // Literals compared with literals, and with expressions that are no column.
    QTest::newRow("literal = literal")
        << none << "SELECT CASE WHEN 'abc' = 'ABC ' THEN 1 ELSE 0 END" << "1";
    // The first pair is equal by the collation and so gives NULL; the second differs and returns
    // its first argument.
    QTest::newRow("NULLIF") << none << "SELECT NULLIF('a', 'A'), NULLIF('a', 'b')" << "NULL|a";
    // Tells the collation from a byte comparison: by bytes 'a' (97) sorts after 'B' (66) and the
    // answer would be 0.
    QTest::newRow("literal < literal")
        << none << "SELECT CASE WHEN 'a' < 'B' THEN 1 ELSE 0 END" << "1";
    // By bytes 'b' (98) lies above 'C' (67), so the answer 1 needs the collation on the upper
    // bound as well.
    QTest::newRow("literal BETWEEN")
        << none << "SELECT CASE WHEN 'b' BETWEEN 'A' AND 'C' THEN 1 ELSE 0 END" << "1";
    QTest::newRow("literal IN literals")
        << none << "SELECT CASE WHEN N'ä' IN (N'Ä ', 'x') THEN 1 ELSE 0 END" << "1";
    QTest::newRow("simple CASE") << none << "SELECT CASE 'x' WHEN 'X' THEN 1 ELSE 0 END" << "1";
    // Greek and Cyrillic need folding beyond ASCII and Latin; the third comparison shows that
    // folding case does not drop accents.
    QTest::newRow("every script folds")
        << none
        << "SELECT CASE WHEN N'ΣΟΦΊΑ' = N'σοφία' THEN 1 ELSE 0 END, "
           "CASE WHEN N'ДОМ' = N'дом' THEN 1 ELSE 0 END, "
           "CASE WHEN N'é' = 'e' THEN 1 ELSE 0 END"
        << "1|1|0";
    // LTRIM() returns a value that is no longer a column, so the comparison cannot take its rule
    // from the column's declaration.
    QTest::newRow("function result = literal")
        << none << "SELECT Code FROM Branch WHERE LTRIM(DisplayName) = 'lima'" << "LIM";
    QTest::newRow("UPPER(column) IN literals")
        << none << "SELECT COUNT(*) FROM Branch WHERE UPPER(Code) IN ('pta', 'lim')" << "2";
    // LOWER() yields 'pta', 'vie' and 'lim'; the list removes the first by case and the last by
    // its blank. The query selects the column itself, so the answer keeps its stored capitals.
    QTest::newRow("expression NOT IN literals")
        << none << "SELECT Code FROM Branch WHERE LOWER(Code) NOT IN ('PTA', 'lim ', 'x')"
        << "VIE";
    // Ordering: accented letters beside their base letter, case ignored.
    QTest::newRow("ORDER BY accented")
        << none << "SELECT CountryName FROM Branch ORDER BY CountryName"
        << QString::fromUtf8("NORWAY;ÖSTERREICH;PERU");
    // In UTF-8 the first byte of Ö is greater than P, so a byte order would put ÖSTERREICH before
    // PERU here.
    QTest::newRow("ORDER BY DESC")
        << none << "SELECT CountryName FROM Branch ORDER BY CountryName DESC"
        << QString::fromUtf8("PERU;ÖSTERREICH;NORWAY");
    // The three spellings of till are filtered out because they compare equal, which leaves their
    // order among themselves open. An accent decides only when the letters agree: Apfel precedes
    // Äpfel, yet both precede apple since f comes before p.
    QTest::newRow("ORDER BY mixed case and accents")
        << none << "SELECT W FROM Word WHERE W NOT LIKE 'till%' ORDER BY W"
        << QString::fromUtf8("Apfel;Äpfel;apple;Bär;Zebra");
    QTest::newRow("ORDER BY an expression")
        << none << "SELECT CountryName FROM Branch ORDER BY CONCAT(CountryName, '') DESC"
        << QString::fromUtf8("PERU;ÖSTERREICH;NORWAY");
    // The sort key is an alias here, so the rule has to be found through the select list and not
    // from a column name.
    QTest::newRow("ORDER BY the name of an expression")
        << none << "SELECT CONCAT(CountryName, '') AS c FROM Branch ORDER BY c"
        << QString::fromUtf8("NORWAY;ÖSTERREICH;PERU");
    // Eight words, of which the three spellings of till collapse into one: 8 - 2 = 6.
    QTest::newRow("DISTINCT over a named expression")
        << none << "SELECT COUNT(*) FROM (SELECT DISTINCT LTRIM(W) AS w FROM Word) AS d" << "6";
    // MAX would return ÖSTERREICH if the aggregate compared bytes.
    QTest::newRow("MIN and MAX") << none
                                 << "SELECT MIN(CountryName), MAX(CountryName) FROM Branch"
                                 << "NORWAY|PERU";
    // Grouping, DISTINCT and keys: "Till", "TILL" and "till " are one value.
    QTest::newRow("GROUP BY") << none
                              << "SELECT COUNT(*), MAX(n) FROM (SELECT COUNT(*) AS n FROM Word "
                                 "GROUP BY W) AS g"
                              << "6|3";
    // Counts the groups, not the rows: one row with n = 1 comes out of each of the six groups.
    QTest::newRow("GROUP BY an expression")
        << none << "SELECT COUNT(*) FROM (SELECT 1 AS n FROM Word GROUP BY LTRIM(W)) AS g"
        << "6";
    QTest::newRow("DISTINCT") << none << "SELECT COUNT(DISTINCT W) FROM Word" << "6";
    // 'TILL ' from the literal merges with 'Till' from the table, and CASH is the second value.
    // UNION ALL would give three.
    QTest::newRow("UNION") << none << "SELECT COUNT(*) FROM (SELECT 'TILL ' AS t UNION "
                                      "SELECT Tender FROM Tender) AS u"
                           << "2";
    QTest::newRow("unique key: CASH against cash")
        << QStringList{"INSERT INTO Tender (Tender) VALUES ('cash')"} << QString()
        << "ERROR:UNIQUE";
    // Covers case and trailing blank together in the primary key, where the row above covers case
    // alone.
    QTest::newRow("unique key: Till against TILL with a blank")
        << QStringList{"INSERT INTO Tender (Tender) VALUES ('TILL ')"} << QString()
        << "ERROR:UNIQUE";
    // The same rule for an index made by a separate CREATE UNIQUE INDEX, not by a constraint in
    // CREATE TABLE.
    QTest::newRow("unique index: pta against PTA")
        << QStringList{"INSERT INTO Branch (Code) VALUES ('pta')"} << QString() << "ERROR:UNIQUE";
    // The condition must find 'Till', so that the UPDATE branch runs; the ELSE branch would try to
    // insert a duplicate key. The stored key keeps its own spelling, and only Descr changes.
    QTest::newRow("IF EXISTS finds another case")
        << QStringList{"IF EXISTS (SELECT 1 FROM Tender WHERE Tender = 'till') UPDATE Tender "
                       "SET Descr = 'found' WHERE Tender = 'till' ELSE INSERT INTO Tender "
                       "(Tender) VALUES ('till')"}
        << "SELECT Tender, Descr FROM Tender ORDER BY Tender" << "CASH|Cash;Till|found";
    // Functions that match text.
    QTest::newRow("REPLACE ignores case")
        << none << "SELECT REPLACE('aAa', 'a', 'x'), REPLACE(N'Öl und öl', N'öl', 'Wein')"
        << "xxx|Wein und Wein";
    // An é is not matched by a plain e, and an empty pattern returns the text unchanged.
    QTest::newRow("REPLACE keeps accents and an empty pattern")
        << none << "SELECT REPLACE(N'café', 'e', 'x'), REPLACE('abc', '', 'x')"
        << QString::fromUtf8("café|abc");
    // Positions count from 1 and in characters, so ö is at 2; the plain O does not match it and
    // gives 0.
    QTest::newRow("CHARINDEX ignores case, keeps accents")
        << none << "SELECT CHARINDEX(N'Ö', N'xöy'), CHARINDEX('O', N'xöy'), CHARINDEX('B', 'abc')"
        << "2|0|2";
    QTest::newRow("LIKE ignores case") << none
                                       << "SELECT COUNT(*) FROM Branch WHERE DisplayName LIKE "
                                          "N'%GMBH'"
                                       << "1";
    // Declared lengths.
    QTest::newRow("too long for nvarchar(3)")
        << QStringList{"INSERT INTO Branch (Code) VALUES ('TOOLONG')"} << QString()
        << "ERROR:String or binary data would be truncated in table 'Branch', column 'Code'";
    QTest::newRow("too long on UPDATE")
        << QStringList{"UPDATE Branch SET Code = 'ABCD' WHERE Code = 'LIM'"} << QString()
        << "ERROR:would be truncated";
    // A type without a length means one character, so 'YN' is one too many.
    QTest::newRow("nchar holds one character")
        << QStringList{"UPDATE Branch SET Flag = 'YN' WHERE Code = 'LIM'"} << QString()
        << "ERROR:column 'Flag'";
    // Six characters go into nvarchar(3) and three into nchar(1), but what lies past the limit is
    // blank, so the insert succeeds where 'TOOLONG' fails.
    QTest::newRow("blanks past the length pass")
        << QStringList{"INSERT INTO Branch (Code, Flag) VALUES ('XY    ', 'Y  ')"}
        << "SELECT COUNT(*) FROM Branch WHERE Code = 'xy' AND Flag = 'y'" << "1";
    // The three letters take six bytes in UTF-8, so a check by bytes would refuse them for
    // nvarchar(3).
    QTest::newRow("length counts characters, not bytes")
        << QStringList{"INSERT INTO Branch (Code) VALUES (N'ÄÖÜ')"}
        << "SELECT LEN(Code) FROM Branch WHERE Code = N'äöü'" << "3";
    // The declared length limits an explicit conversion by cutting, whereas storing the same text
    // in a column of that length is an error.
    QTest::newRow("CAST cuts without an error")
        << none << "SELECT CAST('TOOLONG' AS nvarchar(3))" << "TOO";
    // Functions the engine lacks.
    QTest::newRow("DATENAME") << none
                              << "SELECT DATENAME(month, '2024-03-05'), "
                                 "DATENAME(weekday, '2024-03-05'), DATENAME(yy, '2024-03-05')"
                              << "March|Tuesday|2024";
    // With no statements and a query present, the failure is expected from the select; the message
    // must name the function so that a caller can see what is lacking.
    QTest::newRow("missing function named")
        << none << "SELECT DIFFERENCE('Smith', 'Smyth')"
        << "ERROR:not supported by the embedded engine: function DIFFERENCE";
    // An explicit collation holds as on the server.
    QTest::newRow("COLLATE case-sensitive")
        << none << "SELECT COUNT(*) FROM Branch WHERE Code = 'pta' COLLATE Latin1_General_CS_AS"
        << "0";
    // The clause overrides the default for this one comparison: without it the same literal finds
    // nothing, as the row on keeping accents shows.
    QTest::newRow("COLLATE accent-insensitive")
        << none
        << "SELECT COUNT(*) FROM Branch WHERE CountryName = 'osterreich' COLLATE "
           "Latin1_General_CI_AI"
        << "1";
    // Padding is ignored even in a binary collation, while case is not: the first comparison holds
    // and the second fails.
    QTest::newRow("COLLATE binary ignores trailing blanks")
        << none
        << "SELECT CASE WHEN 'ab ' = 'ab' COLLATE Latin1_General_BIN2 THEN 1 ELSE 0 END, "
           "CASE WHEN 'AB' = 'ab' COLLATE Latin1_General_BIN2 THEN 1 ELSE 0 END"
        << "1|0";
}

// Runs one row of the table against a new server and a new fixture, so rows that insert or update
// cannot affect the others. Statements come first, then the query, and render() turns the result
// into the text to compare.
void TstSqlServerRules::answers()
{
    QFETCH(QStringList, execs);
    QFETCH(QString, query);
    QFETCH(QString, expected);

    EmbeddedServer srv;
    QVERIFY(srv.createEmptyDatabase(QStringLiteral("Rules")));
    Connection c(QStringLiteral("rules"));
    QVERIFY2(c.open(srv.connectionString(QStringLiteral("Rules"))), qPrintable(c.lastError()));
    // The fixture holds letters beyond ASCII in UTF-8; decoding it as Latin-1 would store two
    // wrong characters for each of them.
    QVERIFY2(c.exec(QString::fromUtf8(kFixture)), qPrintable(c.lastError()));

    const bool wantError = expected.startsWith(QLatin1String("ERROR:"));
    for (int i = 0; i < execs.size(); ++i) {
        const bool ok = c.exec(execs[i]);
        // Only the last statement may be the one that fails; an earlier failure is a broken setup
        // and is reported as such below. The test ends here because the row has no query to run.
        if (wantError && query.isEmpty() && i == execs.size() - 1) {
            QVERIFY2(!ok, "the server refuses this statement");
            // mid(6) drops the six characters of "ERROR:". A substring is enough, so a row can
            // check just the telling part of a message.
            QVERIFY2(c.lastError().contains(expected.mid(6)), qPrintable(c.lastError()));
            return;
        }
        QVERIFY2(ok, qPrintable(execs[i] + QStringLiteral("\n") + c.lastError()));
    }
    QStringList columns;
    QList<QVariantList> rows;
    const bool ok = c.select(query, {}, columns, rows);
    // Reached by rows that expect an error from the query itself, after all their statements
    // succeeded.
    if (wantError) {
        QVERIFY2(!ok, "the server refuses this statement");
        QVERIFY2(c.lastError().contains(expected.mid(6)), qPrintable(c.lastError()));
        return;
    }
    QVERIFY2(ok, qPrintable(c.lastError()));
    QCOMPARE(render(rows), expected);
}

// Values passed as parameters are not visible in the statement text, so the rule must also hold
// when the translator sees only a question mark. Both the comparison and the length check are
// tried this way.
void TstSqlServerRules::boundValuesFollowTheRule()
{
    EmbeddedServer srv;
    QVERIFY(srv.createEmptyDatabase(QStringLiteral("Rules")));
    Connection c(QStringLiteral("rules"));
    QVERIFY(c.open(srv.connectionString(QStringLiteral("Rules"))));
    QVERIFY2(c.exec(QString::fromUtf8(kFixture)), qPrintable(c.lastError()));
    QStringList columns;
    QList<QVariantList> rows;
    // A value bound against a column, and against an expression.
    QVERIFY2(c.select(QStringLiteral("SELECT Code FROM Branch WHERE DisplayName = ? OR "
                                     "UPPER(Code) = ?"),
                      {QStringLiteral("branch pretoria"), QStringLiteral("lim ")}, columns, rows),
             qPrintable(c.lastError()));
    // PTA matches through the column despite the stored trailing blank; LIM matches through
    // UPPER() despite the blank and lower case in the parameter.
    QCOMPARE(render(rows), QStringLiteral("PTA;LIM"));
    // A value too long for its column fails there too.
    QVERIFY(!c.exec(QStringLiteral("INSERT INTO Tender (Tender) VALUES (?)"),
                    {QStringLiteral("ELEVEN CHRS")}));
    // The value has 11 characters and the column takes 10; the message names the column as it does
    // for a literal.
    QVERIFY2(c.lastError().contains(QLatin1String("column 'Tender'")), qPrintable(c.lastError()));
}

// Checks that a length error leaves no partial work: first inside one batch text, then in a
// transaction that the caller rolls back.
void TstSqlServerRules::tooLongValueRollsBackTheBatch()
{
    EmbeddedServer srv;
    QVERIFY(srv.createEmptyDatabase(QStringLiteral("Rules")));
    Connection c(QStringLiteral("rules"));
    QVERIFY(c.open(srv.connectionString(QStringLiteral("Rules"))));
    QVERIFY2(c.exec(QString::fromUtf8(kFixture)), qPrintable(c.lastError()));
    // One batch text, and statements in a transaction then undone: nothing of either stays.
    QVERIFY(!c.exec(QStringLiteral("INSERT INTO Tender (Tender) VALUES ('CHEQUE'); "
                                   "INSERT INTO Tender (Tender) VALUES ('CREDIT CARD')")));
    // 'CHEQUE' fits and is inserted first, then 'CREDIT CARD', at 11 characters, exceeds
    // nvarchar(10). The message must begin with the server's text, so nothing may be put in front
    // of it.
    QVERIFY2(c.lastError().startsWith(QLatin1String("String or binary data would be truncated "
                                                    "in table 'Tender', column 'Tender'")),
             qPrintable(c.lastError()));
    QVERIFY2(c.beginTransaction(), qPrintable(c.lastError()));
    QVERIFY(c.exec(QStringLiteral("INSERT INTO Tender (Tender) VALUES ('EFT')")));
    // 31 characters against nvarchar(30), the smallest excess there is.
    QVERIFY(!c.exec(QStringLiteral("UPDATE Tender SET Descr = '%1' WHERE Tender = 'CASH'")
                        .arg(QString(31, QLatin1Char('x')))));
    // The rollback itself must succeed, which requires the transaction to be still open after the
    // failed UPDATE.
    QVERIFY2(c.rollback(), qPrintable(c.lastError()));
    QStringList columns;
    QList<QVariantList> rows;
    QVERIFY(c.select(QStringLiteral("SELECT Tender, Descr FROM Tender ORDER BY Tender"), {},
                     columns, rows));
    // The fixture's two rows exactly: CHEQUE from the batch and EFT from the transaction are gone,
    // and the description of CASH is untouched.
    QCOMPARE(render(rows), QStringLiteral("CASH|Cash;Till|Till float"));
}

// Compares the two paths of TextCollator on random short texts under three rules, then sorts by
// one path and checks the order by the other. The alphabet mixes ASCII with letters outside it,
// and holds é both as one character and as e with a combining accent, so that pairs fall on either
// side of the shortcut.
void TstSqlServerRules::shortcutAgreesWithIcu()
{
    // The ASCII shortcut must give ICU's answer for every pair, or an index built through one
    // and read through the other would be out of order.
    const QList<QByteArray> alphabet = {"a", "A", "b", "B", "z", "Z", "0", "9", " ", "-", "_",
                                        ".", "'", "\xc3\xa4", "\xc3\x84", "e\xcc\x81",
                                        "\xc3\xa9", "\xc3\x9f", "s", "S"};
    // The fixed seed gives the same texts in every run, so a failing pair can be reproduced.
    QRandomGenerator rng(17);
    auto text = [&] {
        QByteArray s;
        // From 0 to 5 pieces, so empty texts and texts of blanks only occur too. Short texts make
        // equal and nearly equal pairs frequent.
        const int n = int(rng.bounded(6));
        for (int i = 0; i < n; ++i)
            s += alphabet[int(rng.bounded(qsizetype(alphabet.size())))];
        return s;
    };
    for (const auto rule : {crv::sql::TextRule::CiAs, crv::sql::TextRule::CsAs,
                            crv::sql::TextRule::CiAi}) {
        crv::sql::TextCollator collator(rule);
        QList<QByteArray> texts;
        for (int i = 0; i < 4000; ++i) {
            const QByteArray a = text(), b = text();
            texts << a;
            const int quick = collator.compare(a, b);
            const int icu = collator.compareByIcu(a, b);
            // Only the signs must agree; the size of a comparison result has no meaning.
            QVERIFY2((quick > 0) == (icu > 0) && (quick < 0) == (icu < 0),
                     qPrintable(QStringLiteral("'%1' against '%2': %3, ICU %4")
                                    .arg(QString::fromUtf8(a), QString::fromUtf8(b))
                                    .arg(quick)
                                    .arg(icu)));
        }
        // Sorting stands in for building an index by compare(); the loop after it reads the order
        // by compareByIcu(). Equal neighbours are allowed, since many texts differ only in case or
        // trailing blanks.
        std::sort(texts.begin(), texts.end(), [&](const QByteArray &a, const QByteArray &b) {
            return collator.compare(a, b) < 0;
        });
        for (int i = 1; i < texts.size(); ++i)
            QVERIFY(collator.compareByIcu(texts[i - 1], texts[i]) <= 0);
    }
    // Fixed cases with known answers, because the random part would also pass if both paths were
    // wrong in the same way.
    crv::sql::TextCollator ci(crv::sql::TextRule::CiAs);
    QCOMPARE(ci.compare("Till", "TILL   "), 0);
    QVERIFY(ci.compare("Till", " Till") != 0);
    QCOMPARE(ci.compare("\xc3\x84rger", "\xc3\xa4rger "), 0);
    // Ärger follows Arger by its accent alone but still precedes Bar in the next line, although
    // its first byte is greater than B.
    QVERIFY(ci.compare("\xc3\x84rger", "Arger") > 0);
    QVERIFY(ci.compare("\xc3\x84rger", "Bar") < 0);
}

// levelsPerStep says how many levels one repetition of the form counts for: IF with BEGIN counts
// as two, the other forms as one. runs marks forms that are whole statements; the others are
// expressions, which need a SELECT in front and are only translated.
void TstSqlServerRules::nestingLimit_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("middle");
    QTest::addColumn<QString>("close");
    QTest::addColumn<int>("levelsPerStep");
    QTest::addColumn<bool>("runs");
    QTest::newRow("BEGIN ... END") << "BEGIN " << "SELECT 1" << " END" << 1 << true;
    QTest::newRow("IF ... ELSE") << "IF 1 = 0 SELECT 0 ELSE " << "SELECT 1" << "" << 1 << true;
    QTest::newRow("IF ... BEGIN") << "IF 1 = 1 BEGIN " << "SELECT 1" << " END" << 2 << true;
    QTest::newRow("parentheses") << "(" << "1" << ")" << 1 << false;
    QTest::newRow("CAST") << "CAST(" << "1" << " AS int)" << 1 << false;
    QTest::newRow("CASE") << "CASE WHEN 1 = 1 THEN " << "1" << " END" << 1 << false;
}

// Tries the limit from both sides: the deepest allowed text must translate and one repetition more
// must be refused with a message giving the limit. Statement forms are then run on the engine too,
// because a text that translates could still be too deep for execution.
void TstSqlServerRules::nestingLimit()
{
    QFETCH(QString, open);
    QFETCH(QString, middle);
    QFETCH(QString, close);
    QFETCH(int, levelsPerStep);
    QFETCH(bool, runs);
    const int limit = TsqlTranslator::MaxNesting;
    const QString prefix = runs ? QString() : QStringLiteral("SELECT ");
    // Dividing by levelsPerStep turns levels into repetitions: a form that counts two levels is
    // repeated limit / 2 times, and the extra repetition in the next text adds both of its levels.
    const QString atLimit = prefix + nested(open, middle, close, limit / levelsPerStep);
    const QString past = prefix + nested(open, middle, close, limit / levelsPerStep + 1);

    const auto ok = TsqlTranslator::translateText(atLimit);
    QVERIFY2(ok.ok(), qPrintable(ok.error));
    const auto refused = TsqlTranslator::translateText(past);
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error.contains(QStringLiteral("deeper than %1 levels").arg(limit)),
             qPrintable(refused.error));
    // One eighth of the repetitions, so that CHECK_GROWTH compares inputs that differ by Scale, as
    // its bound assumes.
    const QString shallow = prefix + nested(open, middle, close, limit / levelsPerStep / Scale);
    CHECK_GROWTH([&] { TsqlTranslator::translateText(shallow); },
                 [&] { TsqlTranslator::translateText(atLimit); });
    if (!runs)
        return;
    // Statements at the limit run on the engine.
    EmbeddedServer srv;
    QVERIFY(srv.createEmptyDatabase(QStringLiteral("Deep")));
    Connection c(QStringLiteral("deep"));
    QVERIFY(c.open(srv.connectionString(QStringLiteral("Deep"))));
    QStringList columns;
    QList<QVariantList> rows;
    QVERIFY2(c.select(atLimit, {}, columns, rows), qPrintable(c.lastError()));
    // Every IF on the way leads to the innermost SELECT, so the single 1 shows that no level was
    // dropped or took the wrong branch.
    QCOMPARE(render(rows), QStringLiteral("1"));
    // The connection must report the same limit as the translator, not an error of the engine.
    QVERIFY(!c.exec(past));
    QVERIFY(c.lastError().contains(QStringLiteral("%1 levels").arg(limit)));
}

// Goes far past the limit, where nestingLimit() stays next to it. Each form is built at two sizes,
// up to 80000 nested blocks, and both must be refused with a message about levels before their
// times are compared.
void TstSqlServerRules::deepNestingIsRefusedQuickly()
{
    // Depths that once exhausted the stack or took minutes: refused, at a cost that grows no
    // faster than the text, whatever the form.
    const auto texts = [](int scale) {
        return QStringList{
            nested(QStringLiteral("BEGIN "), QStringLiteral("SELECT 1"), QStringLiteral(" END"),
                   10000 * scale),
            nested(QStringLiteral("IF 1 = 1 BEGIN "), QStringLiteral("SELECT 1"),
                   QStringLiteral(" END"), 3000 * scale),
            nested(QStringLiteral("IF 1 = 0 SELECT 0 ELSE "), QStringLiteral("SELECT 1"),
                   QString(), 3000 * scale),
            QStringLiteral("SELECT ")
                + nested(QStringLiteral("CAST("), QStringLiteral("1"),
                         QStringLiteral(" AS int)"), 5000 * scale)};
    };
    const QStringList small = texts(1);
    const QStringList large = texts(Scale);
    for (qsizetype i = 0; i < small.size(); ++i) {
        for (const QString &text : {small.at(i), large.at(i)}) {
            const auto r = TsqlTranslator::translateText(text);
            QVERIFY(!r.ok());
            QVERIFY2(r.error.contains(QLatin1String("levels")), qPrintable(r.error));
        }
        // A refusal may still read the whole text, so the time may grow with its length, but not
        // with its square.
        CHECK_GROWTH([&] { TsqlTranslator::translateText(small.at(i)); },
                     [&] { TsqlTranslator::translateText(large.at(i)); });
    }
}

// A text is head, then unit repeated with separator between, up to the wanted size. The rows are
// wide and not deep, to show costs that depend on the length of a statement or on the number of
// statements in a batch.
void TstSqlServerRules::largeStatementsTranslateQuickly_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("separator");
    QTest::newRow("INSERT ... VALUES rows")
        << "(N'CODE', 'Some name of a row', 12, '2024-01-01')"
        << "INSERT INTO T (Code, Name, Qty, Stamp) VALUES " << ", ";
    QTest::newRow("batch of updates")
        << "UPDATE [dbo].[T] WITH (ROWLOCK) SET Name = N'x' WHERE Code = 'A' AND ISNULL(Qty, 0) "
           "> 1"
        << "" << ";\r\n";
    // The head leaves the list open; largeStatementsTranslateQuickly() recognises its ending and
    // adds the closing parenthesis, so the two must be changed together.
    QTest::newRow("long IN list") << "'CODE 1234'" << "SELECT * FROM T WHERE Code IN ('x', "
                                  << ", ";
    QTest::newRow("subqueries with TOP")
        << "(SELECT TOP 1 Name FROM T WHERE Code = 'A' ORDER BY Name)" << "SELECT 1 " << " + ";
    QTest::newRow("IF ... ELSE of blocks")
        << "IF EXISTS (SELECT 1 FROM T WHERE Code = 'A') BEGIN UPDATE T SET Qty = 1 END ELSE "
           "BEGIN INSERT INTO T (Code) VALUES ('A') END"
        << "" << ";\n";
    QTest::newRow("CAST and CASE")
        << "CAST(CASE WHEN Code = 'A' THEN Qty ELSE 0 END AS nvarchar(10))" << "SELECT 1, "
        << ", ";
}

void TstSqlServerRules::largeStatementsTranslateQuickly()
{
    QFETCH(QString, unit);
    QFETCH(QString, head);
    QFETCH(QString, separator);
    const auto text = [&](qsizetype size) {
        QString t = head;
        // The last unit may go past size by less than one unit and separator, and one more
        // character may follow as the closing parenthesis; reserving that much avoids a
        // reallocation while the text grows.
        t.reserve(size + unit.size() + separator.size() + 1);
        while (t.size() < size)
            t += unit + separator;
        // The loop leaves a separator after the last unit, which would be a syntax error in a
        // list.
        t.chop(separator.size());
        if (head.endsWith(QLatin1String("('x', ")))
            t += QLatin1Char(')');
        return t;
    };
    // 1048576 characters against 131072, the factor Scale that CHECK_GROWTH assumes.
    const QString large = text(1 << 20);
    const QString small = text((1 << 20) / Scale);
    const auto r = TsqlTranslator::translateText(large);
    // A refusal that mentions string concatenation is accepted as an answer, any other error fails
    // the test. Only the first 200 characters are shown.
    QVERIFY2(r.error.isEmpty() || r.error.contains(QLatin1String("string concatenation")),
             qPrintable(r.error.left(200)));
    CHECK_GROWTH([&] { TsqlTranslator::translateText(small); },
                 [&] { TsqlTranslator::translateText(large); });
}

// The names are also the keys by which the test chooses its text; a name it does not know would
// silently be built as ISNULL.
void TstSqlServerRules::deepAroundLargeTranslatesQuickly_data()
{
    QTest::addColumn<QString>("form");
    for (const char *form : {"IF ... ELSE", "IF ... BEGIN", "IF without ELSE", "CAST", "ISNULL"})
        QTest::newRow(form) << QString::fromLatin1(form);
}

void TstSqlServerRules::deepAroundLargeTranslatesQuickly()
{
    // Nesting just inside the limit around 1 MB: each level once copied or rescanned the text,
    // so the cost grew with the depth times the size. The same text a few levels deep must
    // cost about as much as at the full depth.
    QFETCH(QString, form);
    QString list = QStringLiteral("'x'");
    // Each turn adds 19 characters, so about 55000 turns fill the list, all within one CONCAT()
    // call.
    while (list.size() < (1 << 20))
        list += QStringLiteral(", Code, 'CODE 1234'");
    const auto text = [&](int depth) {
        const QString concat = QStringLiteral("CONCAT(") + list + QLatin1Char(')');
        if (form == u"IF ... ELSE")
            return QStringLiteral("IF 1 = 0 SELECT 0 ELSE ").repeated(depth)
                   + QStringLiteral("SELECT ") + concat + QStringLiteral(" FROM T");
        // This form counts two levels per repetition, so half as many give the same depth as the
        // others.
        if (form == u"IF ... BEGIN")
            return nested(QStringLiteral("IF 1 = 1 BEGIN "),
                          QStringLiteral("SELECT ") + concat + QStringLiteral(" FROM T"),
                          QStringLiteral(" END"), depth / 2);
        if (form == u"IF without ELSE")
            return QStringLiteral("IF 1 = 1 ").repeated(depth) + QStringLiteral("SELECT ")
                   + concat + QStringLiteral(" FROM T");
        if (form == u"CAST")
            return QStringLiteral("SELECT ")
                   + nested(QStringLiteral("CAST("), concat, QStringLiteral(" AS nvarchar(10))"),
                            depth)
                   + QStringLiteral(" FROM T");
        return QStringLiteral("SELECT ")
               + nested(QStringLiteral("ISNULL("), concat, QStringLiteral(", '')"), depth)
               + QStringLiteral(" FROM T");
    };
    // Just below the limit, with room left for the CONCAT() call inside the innermost level.
    const int depth = TsqlTranslator::MaxNesting - 2;
    const QString deep = text(depth);
    const QString shallow = text(depth / Scale);
    const auto r = TsqlTranslator::translateText(deep);
    QVERIFY2(r.ok(), qPrintable(r.error));
    // The deep text is Scale times as deep and no larger: a cost per level and byte would take
    // about Scale times as long; here it may take at most half that.
    const double g = growth([&] { TsqlTranslator::translateText(shallow); },
                            [&] { TsqlTranslator::translateText(deep); });
    // The bound is 4 and not the 32 of CHECK_GROWTH, because here the depth changes while the size
    // stays nearly the same: a cost of depth times size would show as about 8, which CHECK_GROWTH
    // would let pass.
    QVERIFY2(g < Scale / 2.0, qPrintable(QStringLiteral("%1 times longer").arg(g)));
}

// A NUL in the statement text is refused with a message, except in a comment, while the same
// character in a bound value must be stored and found again.
void TstSqlServerRules::nulCharacter()
{
    const QString literal = QStringLiteral("INSERT INTO Tender (Tender) VALUES ('A") + QChar(0)
                            + QStringLiteral("B')");
    const auto r = TsqlTranslator::translateText(literal);
    QVERIFY(!r.ok());
    QVERIFY2(r.error.contains(QLatin1String("NUL character inside a string literal")),
             qPrintable(r.error));
    const auto outside = TsqlTranslator::translateText(QStringLiteral("SELECT 1") + QChar(0)
                                                       + QStringLiteral("; DELETE FROM T"));
    // Cutting the text at the NUL would run the SELECT and silently drop the statement behind it,
    // so the whole text has to be refused.
    QVERIFY(!outside.ok());
    QVERIFY2(outside.error.contains(QLatin1String("NUL character")), qPrintable(outside.error));
    // In a comment it goes with the comment.
    QVERIFY(TsqlTranslator::translateText(QStringLiteral("SELECT 1 -- a") + QChar(0)
                                          + QStringLiteral("b\nFROM T"))
                .ok());
    // The same value bound as a parameter is kept whole.
    EmbeddedServer srv;
    QVERIFY(srv.createEmptyDatabase(QStringLiteral("Nul")));
    Connection c(QStringLiteral("nul"));
    QVERIFY(c.open(srv.connectionString(QStringLiteral("Nul"))));
    QVERIFY2(c.exec(QString::fromUtf8(kFixture)), qPrintable(c.lastError()));
    // The refusal must also reach callers that go through the connection, before the same value is
    // sent as a parameter.
    QVERIFY(!c.exec(literal));
    const QString value = QStringLiteral("A") + QChar(0) + QStringLiteral("B");
    QVERIFY2(c.exec(QStringLiteral("INSERT INTO Tender (Tender) VALUES (?)"), {value}),
             qPrintable(c.lastError()));
    QStringList columns;
    QList<QVariantList> rows;
    QVERIFY(c.select(QStringLiteral("SELECT Tender FROM Tender WHERE Tender = ?"), {value},
                     columns, rows));
    QCOMPARE(rows.size(), 1);
    // QString compares the full length, so a value cut at the NUL to a single A would fail here.
    QCOMPARE(rows[0][0].toString(), value);
}

// Runs the slots under a QCoreApplication, so no display is needed. The include that follows
// brings in the meta-object code, which a Q_OBJECT class defined in a .cpp file needs in order to
// link.
QTEST_GUILESS_MAIN(TstSqlServerRules)
#include "tst_sqlserverrules.moc"
