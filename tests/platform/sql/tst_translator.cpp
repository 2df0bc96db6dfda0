// One row per translator rule: T-SQL in, the result on a real embedded database out.
#include "support/EmbeddedServer.h"
#include "platform/sql/Connection.h"
#include "platform/sql/TsqlTranslator.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QtTest>

using crv::sql::Connection;

namespace {

// Each row that touches the database starts from these tables and three rows, and many expected
// values depend on them. The identities are 1 for A, 2 for B and 3 for C, so the next insert into
// T gets 4; the quantities 12, 3 and 7 sum to 22. Numbers are inserted as quoted text on purpose,
// as later rows check that they are stored and compared as numbers. Adding a column or row here
// changes the counts, sums, identities and column list expected below.
const char *kBase =
    "CREATE TABLE [dbo].[T] ([RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY, "
    "[Code] nvarchar(10) NOT NULL DEFAULT N'', [Name] nvarchar(50) NOT NULL DEFAULT N'', "
    "[Qty] int NOT NULL DEFAULT 0, [Amount] money NOT NULL DEFAULT 0, [Pic] image NULL, "
    "[Stamp] datetime NOT NULL DEFAULT GETDATE());\n"
    "CREATE TABLE [dbo].[SysSaveGrids] ([CO] nvarchar(10) NOT NULL, "
    "[UserCode] nvarchar(10) NOT NULL, [ScreenID] nvarchar(20) NOT NULL, "
    "[GridSettings] nvarchar(max) NOT NULL DEFAULT N'', "
    "CONSTRAINT [PK_SysSaveGrids] PRIMARY KEY CLUSTERED ([CO], [UserCode], [ScreenID]));\n"
    "INSERT INTO T (Code, Name, Qty, Amount) VALUES ('A', 'Apple', '12', '1.5') ;\r\n"
    "INSERT INTO T (Code, Name, Qty, Amount) VALUES ('B', 'banana', '3', '2') ;\r\n"
    "INSERT INTO T (Code, Name, Qty, Amount) VALUES ('C', N'Cherry''s', '7', '0') ;";

// Both branches hold the same %1 marker, and one arg() call fills both, so the insert and the
// update carry the same value. The value lands inside a quoted literal, so it must not hold a
// single quote. The table name is spelled in another case than in the CREATE TABLE above, which
// the translated statement has to tolerate.
const char *kMerge =
    "MERGE INTO SYSSaveGrids AS [Target]  USING (VALUES ('CO', 'ADMIN', 'S1'))     AS [Source] "
    "([CO], [UserCode], [ScreenID])     ON Target.CO = Source.CO    AND Target.UserCode = "
    "Source.UserCode    AND Target.ScreenID = Source.ScreenID   WHEN MATCHED THEN UPDATE SET "
    "[GridSettings] = '%1'   WHEN NOT MATCHED THEN INSERT ([CO], [UserCode], [ScreenID], "
    "[GridSettings]) VALUES ('CO', 'ADMIN', 'S1', '%1');";

// A fresh database holding the base tables and rows; the error, empty when it worked.
QString openBase(EmbeddedServer &srv, Connection &c)
{
    // The database must exist before its connection string can be opened, and a failure here has
    // no connection error to report, hence the fixed text.
    if (!srv.createEmptyDatabase(QStringLiteral("Rules")))
        return QStringLiteral("cannot create the database");
    // The || stops at the first failure, so the tables are created only on an open connection and
    // lastError() belongs to the step that failed.
    if (!c.open(srv.connectionString(QStringLiteral("Rules")))
        || !c.exec(QString::fromUtf8(kBase)))
        return c.lastError();
    // Callers test isEmpty() on the result, so success has to be an empty string.
    return QString();
}

// Flattens a result to one comparable string: cells joined with '|', rows with ';'. Two rows of
// one column give "C;B", one row of two columns gives "x|Apple", and no rows give an empty string.
// Cell text is not escaped, so a separator inside a value appears as it is.
QString render(const QList<QVariantList> &rows)
{
    QStringList out;
    for (const QVariantList &row : rows) {
        QStringList cells;
        for (const QVariant &v : row) {
            // The null test has to come first: a null of type double would otherwise print as 0.
            // Doubles go through QString::number, which drops trailing zeros, so 2.0 prints as "2"
            // and 12.35 as "12.35".
            if (v.isNull())
                cells << QStringLiteral("NULL");
            else if (v.typeId() == QMetaType::Double)
                cells << QString::number(v.toDouble());
            else
                cells << v.toString();
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char(';'));
}

} // namespace

// Qt Test pairs each slot with the _data function of the same name and runs the slot once for each
// row of that table. rule() and upsert() build a new server and database for every row, so rows
// may change or drop anything without affecting one another. noUpsertForm() looks only at the
// translator's output and needs no database.
class TstTranslator : public QObject
{
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void upsert_data();
    void upsert();
    void noUpsertForm_data();
    void noUpsertForm();
};

void TstTranslator::rule_data()
{
    // The entries of execs run first, one exec() call each, so each entry is a batch of its own.
    QTest::addColumn<QStringList>("execs");
    // This runs last, through select(), and may itself be a batch that writes before it reads. It
    // is left empty when the last exec is the statement that must be refused.
    QTest::addColumn<QString>("query");
    // Either the text render() gives for the result, or "ERROR:" followed by a part of the message
    // the refusal must contain.
    QTest::addColumn<QString>("expected");
    const QStringList none;
    // "{now:<format>}": the local clock in that form, as read before or after the row ran.
    const QString today = QStringLiteral("{now:yyyy-MM-dd}");

    // Table hints, schema names, quoting
    QTest::newRow("WITH (NOLOCK)") << none << "SELECT Code FROM T WITH (NOLOCK) WHERE Qty = 12"
                                   << "A";
    // The stored code is 'B', so finding it with 'b' also shows that comparison ignores case.
    QTest::newRow("hint after alias") << none
        << "SELECT T0.[Code] FROM T T0 WITH (NOLOCK, READPAST) WHERE T0.Code = 'b'" << "B";
    QTest::newRow("hint without WITH") << none << "SELECT Code FROM T (NOLOCK) WHERE Code = 'c'"
                                       << "C";
    QTest::newRow("[dbo].[name]") << none << "SELECT [Code] FROM [dbo].[T] WHERE [RecID] = '2'"
                                  << "B";
    QTest::newRow("dbo.name") << none << "SELECT Code FROM dbo.T WHERE RecID = 1" << "A";
    // Inside brackets a doubled ]] stands for one ], so the column is really named "Col ]x". The
    // name must come out the same in the CREATE, the INSERT and the SELECT.
    QTest::newRow("bracket name with ] and blank")
        << QStringList{"CREATE TABLE [dbo].[Odd Name] ([Col ]]x] nvarchar(5))",
                       "INSERT INTO [Odd Name] ([Col ]]x]) VALUES ('v')"}
        << "SELECT [Col ]]x] FROM [dbo].[Odd Name]" << "v";
    QTest::newRow("N'...'") << none << "SELECT N'Größe €' AS X" << "Größe €";
    // Hints, brackets, comment marks, function names and variables inside a literal are plain
    // text; a translator that replaced by pattern would damage this value.
    QTest::newRow("literal untouched") << none
        << "SELECT 'WITH (NOLOCK) [dbo].x -- ISNULL( TOP 5 @v' AS X"
        << "WITH (NOLOCK) [dbo].x -- ISNULL( TOP 5 @v";
    // Both comments hold a lone quote. If either were taken as the start of a literal, the text
    // after it would be swallowed. The line break ends the second comment, so the WHERE still
    // applies and only A comes back.
    QTest::newRow("comments dropped, not parsed") << none
        << "SELECT Code /* TOP 1 ISNULL( 'x */ FROM T -- WITH (NOLOCK) '\n WHERE Code = 'A'"
        << "A";
    QTest::newRow("';' and ':name' inside literals")
        << QStringList{"INSERT INTO T (Code, Name) VALUES ('S', 'a;b :Code')"}
        << "SELECT Name FROM T WHERE Code = 'S'" << "a;b :Code";
    // Two inserts in one exec on top of the three base rows give 5; a batch cut short after its
    // first statement would give 4.
    QTest::newRow("batch of lines ending ' ;' with CR LF")
        << QStringList{"INSERT INTO T (Code) VALUES ('X') ;\r\nINSERT INTO T (Code) VALUES ('Y') ;"}
        << "SELECT COUNT(*) FROM T" << "5";
    // The first statement yields no rows, so the result has to come from the one after it.
    QTest::newRow("SET NOCOUNT ON") << none << "SET NOCOUNT ON; SELECT COUNT(*) FROM T" << "3";

    // Expressions and functions
    QTest::newRow("TOP n") << none << "SELECT TOP 2 Code FROM T ORDER BY Code DESC" << "C;B";
    // The extra row makes the codes A, B, C, C. Duplicates go before the limit is applied, so the
    // two rows are C and B; the ALL row below keeps both and gives C;C.
    QTest::newRow("SELECT DISTINCT TOP n") << QStringList{"INSERT INTO T (Code) VALUES ('C')"}
        << "SELECT DISTINCT TOP 2 Code FROM T ORDER BY Code DESC" << "C;B";
    QTest::newRow("SELECT ALL TOP n") << QStringList{"INSERT INTO T (Code) VALUES ('C')"}
        << "SELECT ALL TOP 2 Code FROM T ORDER BY Code DESC" << "C;C";
    QTest::newRow("TOP (n) in a subquery") << none
        << "SELECT COUNT(*) FROM (SELECT TOP (1) Code FROM T ORDER BY Code) x" << "1";
    QTest::newRow("ISNULL -> IFNULL") << none << "SELECT ISNULL(NULL, 'x'), ISNULL(Name, '') "
                                                 "FROM T WHERE RecID = 1" << "x|Apple";
    // Three base rows make the new identity 4.
    QTest::newRow("SCOPE_IDENTITY in its batch") << none
        << "INSERT INTO T (Code) VALUES ('D'); SELECT SCOPE_IDENTITY() AS RecID" << "4";
    // The insert ran in an earlier exec() call, which is another scope, so the function gives NULL
    // here although the connection did insert a row.
    QTest::newRow("SCOPE_IDENTITY in a new batch")
        << QStringList{"INSERT INTO T (Code) VALUES ('D')"}
        << "SELECT SCOPE_IDENTITY() AS RecID" << "NULL";
    QTest::newRow("@@IDENTITY") << none << "INSERT INTO T (Code) VALUES ('P'); SELECT @@IDENTITY"
                                << "4";
    // Thirteen characters keep the date and the hour, as in "2024-01-02 10". A clock in UTC would
    // show another hour wherever local time differs from it.
    QTest::newRow("current_timestamp is local time") << none
        << "SELECT LEFT(CAST(current_timestamp AS nvarchar(30)), 13) AS SDate"
        << "{now:yyyy-MM-dd HH}";
    QTest::newRow("GETDATE() default in DDL") << QStringList{"INSERT INTO T (Code) VALUES ('E')"}
        << "SELECT LEFT(Stamp, 10) FROM T WHERE Code = 'E'" << today;
    // The count is in bytes: three for the picture, and two per character for nvarchar, so 'Apple'
    // gives 10. NULL stays NULL rather than 0.
    QTest::newRow("DATALENGTH") << QStringList{"UPDATE T SET Pic = 0x010203 WHERE Code = 'A'"}
        << "SELECT DATALENGTH(Pic), DATALENGTH(Name), DATALENGTH(NULL) FROM T WHERE Code = 'A'"
        << "3|10|NULL";
    // Pic is NULL in this row, so its length is NULL, the comparison is not true and the ELSE
    // value N is taken.
    QTest::newRow("DATALENGTH in CASE") << none
        << "SELECT RecID, Code, CASE WHEN DATALENGTH(Pic) > 100 THEN 'Y' ELSE 'N' END AS "
           "Loaded FROM T WITH (NOLOCK) WHERE Code = 'B'"
        << "2|B|N";
    QTest::newRow("LEN ignores trailing blanks") << none << "SELECT LEN('abc  '), LEN(N'')"
                                                 << "3|0";
    // CONCAT takes a NULL argument as an empty string, whereas joining with an operator would turn
    // the whole result into NULL.
    QTest::newRow("CONCAT") << none << "SELECT CONCAT(Code, ' - ', Name, NULL) FROM T "
                                       "WHERE RecID = 1" << "A - Apple";
    QTest::newRow("'a' + 'b'") << none << "SELECT 'a' + N'b' + 'c'" << "abc";
    QTest::newRow("LEFT and RIGHT") << none << "SELECT LEFT(Name, 3), RIGHT(Name, 2) FROM T "
                                               "WHERE Code = 'A'" << "App|le";
    // Positions count from 1 and case is ignored. In 'banana' the matches start at 2 and 4, so a
    // search from 3 finds 4, counted from the start of the string and not from the start of the
    // search.
    QTest::newRow("CHARINDEX") << none << "SELECT CHARINDEX('an', 'BANANA'), "
                                          "CHARINDEX('an', 'banana', 3)" << "2|4";
    // A search from 2 includes position 2 itself. From 5 only "na" is left, which holds no match,
    // and the answer is 0.
    QTest::newRow("CHARINDEX from a start inside the match") << none
        << "SELECT CHARINDEX('an', 'banana', 2), CHARINDEX('an', 'banana', 5)" << "2|0";
    QTest::newRow("'' = ' ' = '   ': trailing blanks ignored") << none
        << "SELECT CASE WHEN '' = ' ' THEN 1 ELSE 0 END, CASE WHEN ' ' = '   ' THEN 1 ELSE 0 END,"
           " CASE WHEN '' = '   ' THEN 1 ELSE 0 END, CASE WHEN N'' = N'  ' THEN 1 ELSE 0 END"
        << "1|1|1|1";
    QTest::newRow("UPPER beyond ASCII") << none << "SELECT UPPER(N'ärger'), LOWER(N'ÖL')"
                                        << "ÄRGER|öl";
    // The class [a-b] also takes the capital A of Apple, so Apple and banana match and Cherry's
    // does not.
    QTest::newRow("LIKE with a class") << none
        << "SELECT COUNT(*) FROM T WHERE Name LIKE '[a-b]%'" << "2";
    QTest::newRow("LIKE ignores case beyond ASCII") << none
        << "SELECT CASE WHEN N'Ärger' LIKE N'är%' THEN 1 ELSE 0 END" << "1";
    QTest::newRow("= ignores case") << none << "SELECT COUNT(*) FROM T WHERE Name = 'APPLE'"
                                    << "1";
    QTest::newRow("COLLATE case-sensitive") << none
        << "SELECT COUNT(*) FROM T WHERE Name = 'apple' COLLATE Latin1_General_CS_AS" << "0";
    // The base rows inserted '3' as text; typeof shows that it was stored as an integer. No RecID
    // is 12 or 13, so only the first condition finds a row.
    QTest::newRow("quoted integers compare as numbers") << none
        << "SELECT Code, typeof(Qty) FROM T WHERE Qty = '3' OR RecID IN ('12', '13')"
        << "B|integer";
    QTest::newRow("quoted integers sum") << none << "SELECT SUM(Qty) FROM T" << "22";
    // The four cells show rounding to two places, cutting to three characters, text turned into a
    // number before adding (7 + 1 = 8), and the time of day dropped.
    QTest::newRow("CAST and CONVERT") << none
        << "SELECT CAST('12.346' AS decimal(10,2)), CONVERT(nvarchar(3), 'abcdef'), "
           "CAST('7' AS int) + 1, CAST('2024-01-02 10:00' AS date)"
        << "12.35|abc|8|2024-01-02";
    // 2024 is a leap year, so the day after 28 February is the 29th. DATEDIFF counts month
    // boundaries crossed, not elapsed months, so two dates one day apart give 1.
    QTest::newRow("DATEADD and DATEDIFF") << none
        << "SELECT DATEADD(day, 1, '2024-02-28'), DATEDIFF(month, '2024-01-31', '2024-02-01')"
        << "2024-02-29 00:00:00.000|1";
    // !< means not less than and !> not greater than, so the range is 7 to 12 with both ends
    // included: A with 12 and C with 7.
    QTest::newRow("!< and !>") << none << "SELECT COUNT(*) FROM T WHERE Qty !< 7 AND Qty !> 12"
                               << "2";

    // Statements
    QTest::newRow("IF EXISTS ... UPDATE ... ELSE INSERT (update)")
        << QStringList{"IF EXISTS ( SELECT RECID FROM T WITH (NOLOCK) WHERE [Code] = 'A' ) "
                       "UPDATE T SET [Name] = 'Apricot', [Qty] = '5' WHERE [Code] = 'A' ELSE "
                       "INSERT INTO T ( [Code], [Name] ) VALUES ('A', 'Apricot') ;"}
        << "SELECT COUNT(*), MAX(Name), MAX(Qty) FROM T WHERE Code = 'A'" << "1|Apricot|5";
    QTest::newRow("IF EXISTS ... UPDATE ... ELSE INSERT (insert)")
        << QStringList{"IF EXISTS ( SELECT RECID FROM T WITH (NOLOCK) WHERE [Code] = 'Z' ) "
                       "UPDATE T SET [Name] = 'Zebra' WHERE [Code] = 'Z' ELSE "
                       "INSERT INTO T ( [Code], [Name] ) VALUES ('Z', 'Zebra') ;"}
        << "SELECT COUNT(*), MAX(Name) FROM T WHERE Code = 'z'" << "1|Zebra";
    // The first ELSE belongs to the CASE and must not split the IF; only the one after the insert
    // does. If the second branch ran as well, the name would be 'dup'.
    QTest::newRow("IF NOT EXISTS with CASE ... ELSE inside")
        << QStringList{"IF NOT EXISTS (SELECT 1 FROM T WHERE Code = 'Q') INSERT INTO T (Code, "
                       "Name) VALUES ('Q', CASE WHEN 1 = 1 THEN 'q1' ELSE 'q2' END) ELSE "
                       "UPDATE T SET Name = 'dup' WHERE Code = 'Q'"}
        << "SELECT Name FROM T WHERE Code = 'Q'" << "q1";
    // A and B are set to 0 and the 7 of C is left. The ELSE block would empty the table, so the
    // sum also shows that it did not run.
    QTest::newRow("IF ... BEGIN ... END ELSE BEGIN ... END")
        << QStringList{"IF 1 = 1 BEGIN UPDATE T SET Qty = 0 WHERE Code = 'A'; UPDATE T SET "
                       "Qty = 0 WHERE Code = 'B'; END ELSE BEGIN DELETE FROM T END"}
        << "SELECT SUM(Qty) FROM T" << "7";
    // The first DROP meets no table and must do nothing; the second must really drop it, or the
    // second CREATE would fail. RecID 1 for 'two' shows a new table, and the count of 0 in
    // sqlite_master shows that the temporary table is not listed in the main schema.
    QTest::newRow("global temp table, IF OBJECT_ID ... DROP")
        << QStringList{"IF OBJECT_ID('tempdb..##tmp_X_') IS NOT NULL  DROP TABLE ##tmp_X_",
                       "CREATE TABLE [dbo].[##tmp_X_] ([RecID]                  int "
                       "IDENTITY(1, 1) NOT NULL, [Title]  nvarchar(max) NOT NULL ,[Amt]  money "
                       "DEFAULT 0 NOT NULL, [Pic]  Image)",
                       "INSERT INTO ##tmp_X_ (Title) VALUES ('one')",
                       "IF OBJECT_ID('tempdb..##tmp_X_') IS NOT NULL  DROP TABLE ##tmp_X_",
                       "CREATE TABLE [dbo].[##tmp_X_] ([RecID] int IDENTITY(1, 1) NOT NULL, "
                       "[Title] nvarchar(max) NOT NULL)",
                       "INSERT INTO ##tmp_X_ (Title) VALUES ('two')"}
        << "SELECT RecID, Title, (SELECT COUNT(*) FROM sqlite_master WHERE name = '##tmp_X_') "
           "FROM ##tmp_X_ WITH (NOLOCK) ORDER BY RecID"
        << "1|two|0";
    // The same key is merged twice: the first run finds no row and inserts v1, the second matches
    // and updates it. One row holding v2 proves both branches.
    QTest::newRow("MERGE inserts, then updates")
        << QStringList{QString::fromLatin1(kMerge).arg("v1"), QString::fromLatin1(kMerge).arg("v2")}
        << "SELECT COUNT(*), MAX(GridSettings) FROM SysSaveGrids" << "1|v2";
    // Removing the rows alone would make the next identity 4; a truncate has to reset the counter
    // too, so it is 1.
    QTest::newRow("TRUNCATE restarts the identity")
        << QStringList{"TRUNCATE TABLE T", "INSERT INTO T (Code) VALUES ('N')"}
        << "SELECT RecID FROM T" << "1";
    QTest::newRow("INSERT ... OUTPUT INSERTED") << none
        << "INSERT INTO T (Code) OUTPUT INSERTED.RecID VALUES ('O')" << "4";
    QTest::newRow("DELETE without FROM") << QStringList{"DELETE T WHERE Code = 'A'"}
        << "SELECT COUNT(*) FROM T" << "2";
    // The value for Big does not fit in 32 bits. RecID must be declared as exactly INTEGER,
    // because only then does SQLite let a primary key column number its rows by itself.
    QTest::newRow("DDL types") << QStringList{
            "CREATE TABLE [dbo].[D] ([RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY, "
            "[Memo] nvarchar(max) NULL, [Amt] money NOT NULL DEFAULT ((0)), [Img] image NULL, "
            "[Big] bigint NOT NULL DEFAULT 0, [F] float NOT NULL DEFAULT 0, "
            "[Flag] nvarchar(1) NOT NULL DEFAULT N'N', [When] datetime DEFAULT (getdate()))",
            "INSERT INTO D (Memo, Amt, Big) VALUES ('x', '12.5', '9000000000')"}
        << "SELECT typeof(Amt), typeof(Big), Flag, (SELECT type FROM pragma_table_info('D') "
           "WHERE name = 'RecID'), LEFT([When], 10) FROM D"
        << "real|integer|N|INTEGER|" + today;
    // Only the existence of the index under its own name is checked; the clustering, INCLUDE, fill
    // factor and filegroup parts just have to be accepted.
    QTest::newRow("CREATE NONCLUSTERED INDEX ... INCLUDE")
        << QStringList{"CREATE NONCLUSTERED INDEX [IX_T_Name] ON [dbo].[T] ([Name] ASC) "
                       "INCLUDE ([Code]) WITH (FILLFACTOR = 90) ON [PRIMARY]"}
        << "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'IX_T_Name'"
        << "1";
    // Existing rows must take the default as well, so the row with RecID 1, inserted before the
    // column existed, reads 'e'.
    QTest::newRow("ALTER TABLE ... ADD") << QStringList{"ALTER TABLE [dbo].[T] ADD [Extra] "
                                                        "nvarchar(5) NOT NULL DEFAULT N'e'"}
        << "SELECT Extra FROM T WHERE RecID = 1" << "e";

    // Catalogue
    QTest::newRow("INFORMATION_SCHEMA.[Tables]") << none
        << "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.[Tables] WHERE TABLE_NAME = 't' "
           "ORDER BY TABLE_NAME" << "T";
    // Positions start at 1 and follow the order of the columns in kBase, so a change to table T
    // there has to be repeated here.
    QTest::newRow("INFORMATION_SCHEMA.[Columns]") << none
        << "SELECT ORDINAL_POSITION, COLUMN_NAME FROM INFORMATION_SCHEMA.[Columns]  WHERE "
           "TABLE_NAME = 'T' ORDER BY ORDINAL_POSITION "
        << "1|RecID;2|Code;3|Name;4|Qty;5|Amount;6|Pic;7|Stamp";
    // An empty expected text means the query must succeed and return no rows.
    QTest::newRow("SYS.EXTENDED_PROPERTIES is empty") << none
        << "SELECT Value FROM SYS.EXTENDED_PROPERTIES  WHERE [major_id] = OBJECT_ID('T') AND "
           "[name] = N'MS_Description' AND [minor_id] =    (SELECT [column_id] FROM SYS.COLUMNS "
           " WHERE [name] = 'Code' AND [object_id] = OBJECT_ID('T'))"
        << "";
    QTest::newRow("MS_Description read as text") << none
        << "SELECT CONVERT(nvarchar(4000), Value) AS Value FROM SYS.EXTENDED_PROPERTIES WHERE "
           "[major_id] = OBJECT_ID(N'T') AND [name] = N'MS_Description' AND [minor_id] = "
           "(SELECT [column_id] FROM SYS.COLUMNS WHERE [name] = N'Code' AND [object_id] = "
           "OBJECT_ID(N'T'))"
        << "";
    // The second CASE has no ELSE, so if the unknown name were found the cell would read NULL
    // instead of 'none'.
    QTest::newRow("OBJECT_ID") << none
        << "SELECT CASE WHEN OBJECT_ID('dbo.T') IS NOT NULL THEN 'yes' ELSE 'no' END, "
           "CASE WHEN OBJECT_ID(N'Nope') IS NULL THEN 'none' END" << "yes|none";

    // Refused, with the construct named
    QTest::newRow("refuse '+' on a column") << none << "SELECT Name + 'x' FROM T"
                                            << "ERROR:string concatenation";
    // The outer operands are literals, but the middle one is a function result. Literals joined
    // with '+' are accepted further up; one operand of another kind is enough for a refusal.
    QTest::newRow("refuse '+' on a function result")
        << none << "SELECT '[' + RTRIM(Name) + ']' FROM T" << "ERROR:string concatenation";
    // The query is empty, so the refusal is expected from the last exec.
    QTest::newRow("refuse DECLARE") << QStringList{"DECLARE @x int"} << QString()
                                    << "ERROR:DECLARE";
    QTest::newRow("refuse variables") << none << "SELECT Code FROM T WHERE Qty = @q"
                                      << "ERROR:T-SQL variable @q";
    QTest::newRow("refuse SELECT alias =") << none << "SELECT a = Code FROM T"
                                           << "ERROR:SELECT alias = expression";
    QTest::newRow("refuse TOP PERCENT") << none << "SELECT TOP 10 PERCENT Code FROM T"
                                        << "ERROR:TOP ... PERCENT";
    QTest::newRow("refuse UPDATE ... FROM")
        << QStringList{"UPDATE T SET Name = 'x' FROM T JOIN SysSaveGrids G ON 1 = 1"}
        << QString() << "ERROR:UPDATE ... FROM";
    QTest::newRow("refuse SELECT INTO") << none << "SELECT * INTO #x FROM T"
                                        << "ERROR:SELECT ... INTO";
    QTest::newRow("refuse MERGE BY SOURCE")
        << QStringList{"MERGE T USING SysSaveGrids AS S ON T.Code = S.CO WHEN NOT MATCHED BY "
                       "SOURCE THEN DELETE;"}
        << QString() << "ERROR:WHEN NOT MATCHED BY SOURCE";
    QTest::newRow("refuse other databases") << none << "SELECT * FROM Other.dbo.T"
                                            << "ERROR:database-qualified";
    QTest::newRow("refuse EXEC") << QStringList{"EXEC sp_who"} << QString() << "ERROR:EXEC";
    QTest::newRow("refuse CONVERT style") << none
        << "SELECT CONVERT(nvarchar(10), GETDATE(), 120)" << "ERROR:CONVERT with a style";
    QTest::newRow("refuse BEGIN TRAN") << QStringList{"BEGIN TRAN"} << QString()
                                       << "ERROR:BEGIN TRAN";
    // The base table uses IDENTITY(1,1) and is accepted; another seed is refused by name.
    QTest::newRow("refuse IDENTITY(100, 1)")
        << QStringList{"CREATE TABLE X ([RecID] int IDENTITY(100, 1) NOT NULL)"} << QString()
        << "ERROR:IDENTITY seed";
    QTest::newRow("refuse unknown data type")
        << QStringList{"CREATE TABLE X ([G] geography NULL)"} << QString()
        << "ERROR:data type geography";
}

// Runs one row: base tables, then the execs in order, then the query. An "ERROR:" row ends at the
// statement that must fail, a clock row is compared with two readings, and the rest must match
// exactly.
void TstTranslator::rule()
{
    QFETCH(QStringList, execs);
    QFETCH(QString, query);
    QFETCH(QString, expected);

    // A row of the clock holds at an hour's or a day's turn: its answer is the clock as read
    // just before or just after the statements ran.
    static const QRegularExpression now(QStringLiteral("\\{now:([^}]*)\\}"));
    // Only the first marker is found and replaced, so a row can hold one clock value.
    const QRegularExpressionMatch clock = now.match(expected);
    // This must be read before any statement runs, since default values and clock functions are
    // evaluated after it.
    const QDateTime before = QDateTime::currentDateTime();

    EmbeddedServer srv;
    Connection c(QStringLiteral("rules"));
    const QString failed = openBase(srv, c);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    const bool wantError = expected.startsWith(QLatin1String("ERROR:"));
    for (int i = 0; i < execs.size(); ++i) {
        const bool ok = c.exec(execs[i]);
        // Only the last exec of an error row without a query may fail. A failure in an earlier one
        // is a broken setup and falls through to the check below.
        if (wantError && query.isEmpty() && i == execs.size() - 1) {
            QVERIFY2(!ok, "the statement should have been refused");
            // mid(6) cuts off the six characters of "ERROR:", leaving the part that the message
            // must contain.
            QVERIFY2(c.lastError().contains(expected.mid(6)), qPrintable(c.lastError()));
            QVERIFY(c.lastError().contains(QLatin1String("not supported")));
            return;
        }
        QVERIFY2(ok, qPrintable(execs[i] + QStringLiteral("\n") + c.lastError()));
    }
    QStringList columns;
    QList<QVariantList> rows;
    const bool ok = c.select(query, {}, columns, rows);
    if (wantError) {
        QVERIFY2(!ok, "the statement should have been refused");
        QVERIFY2(c.lastError().contains(expected.mid(6)), qPrintable(c.lastError()));
        return;
    }
    QVERIFY2(ok, qPrintable(c.lastError()));
    if (clock.hasMatch()) {
        const QString format = clock.captured(1);
        const QString first = QString(expected).replace(clock.capturedStart(),
                                                        clock.capturedLength(),
                                                        before.toString(format));
        // replace() changes the string in place, so it works on a copy of expected. If the first
        // reading was at 10:59 and this one at 11:00, an hour row accepts a result ending in
        // either 10 or 11.
        const QString last = QString(expected).replace(
            clock.capturedStart(), clock.capturedLength(),
            QDateTime::currentDateTime().toString(format));
        const QString got = render(rows);
        QVERIFY2(got == first || got == last,
                 qPrintable(QStringLiteral("%1, not %2 or %3").arg(got, first, last)));
        return;
    }
    QCOMPARE(render(rows), expected);
}

// The sync's "IF EXISTS ... UPDATE ... ELSE INSERT" with bound values may run as one upsert
// statement: only where that gives what the two paths give.
void TstTranslator::upsert_data()
{
    // The setup may be empty, for rows that need only the base tables.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QVariantList>("binds");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("fused"); // statements that ran as one upsert

    // Eleven values are bound: three for the test, one for SET, three for WHERE and four for the
    // insert. The insert lists its columns in another order and spells the table name in another
    // case, so values have to be matched by column name and not by position.
    const QString grid = QStringLiteral(
        "IF EXISTS ( SELECT 1 FROM SysSaveGrids WITH (NOLOCK) WHERE [CO] = ? AND [UserCode] = ? "
        "AND [ScreenID] = ? ) UPDATE SysSaveGrids SET [GridSettings] = ? WHERE [CO] = ? AND "
        "[UserCode] = ? AND [ScreenID] = ? ELSE INSERT INTO SYSSAVEGRIDS ( [ScreenID], "
        "[UserCode], [CO], [GridSettings] ) VALUES ( ?, ?, ?, ? )");
    const QString seed = QStringLiteral(
        "INSERT INTO SysSaveGrids (CO, UserCode, ScreenID, GridSettings) VALUES ('CO', 'ADMIN', "
        "'S1', 'old')");
    const QString all = QStringLiteral(
        "SELECT CO, UserCode, ScreenID, GridSettings FROM SysSaveGrids ORDER BY ScreenID");
    // Builds the eleven values in the order the grid statement binds them. insCo changes the CO
    // value of the insert alone; left out, all three parts name the same key.
    auto row = [](const char *co, const char *user, const char *screen, const char *value,
                  const char *insCo = nullptr) {
        return QVariantList{co, user, screen, value, co, user, screen, screen, user,
                            insCo ? insCo : co, value};
    };
    QTest::newRow("new row") << seed << grid << row("CO", "ADMIN", "S2", "new") << all
                             << "CO|ADMIN|S1|old;CO|ADMIN|S2|new" << 1;
    // The key is equal apart from case and trailing blanks, so the row is updated. The stored key
    // keeps its own spelling, as the statement sets only GridSettings.
    QTest::newRow("row there, key in other case and with trailing blanks")
        << seed << grid << row("co", "admin ", "s1", "new") << all << "CO|ADMIN|S1|new" << 1;
    // The test finds the existing row, so the update must run. An upsert would go by the inserted
    // key, C2, find no conflict and add a second row.
    QTest::newRow("insert names another key than the test: the two paths run")
        << seed << grid << row("CO", "ADMIN", "S1", "new", "C2") << all << "CO|ADMIN|S1|new"
        << 0;
    // The test and the insert bind the number 7 and the update binds the text "7". The row is
    // still found and updated, but without the upsert.
    QTest::newRow("a number bound against the same text: the two paths run")
        << QStringLiteral("CREATE TABLE N ([K] nvarchar(5) NOT NULL PRIMARY KEY, [V] int NOT "
                          "NULL DEFAULT 0); INSERT INTO N (K, V) VALUES ('7', 1)")
        << QStringLiteral("IF EXISTS (SELECT 1 FROM N WHERE K = ?) UPDATE N SET V = ? WHERE "
                          "K = ? ELSE INSERT INTO N (K, V) VALUES (?, ?)")
        << QVariantList{7, 2, QStringLiteral("7"), 7, 2} << "SELECT K, V FROM N" << "7|2" << 0;
    // Code has no unique index in kBase, so an upsert would have no conflict to detect and would
    // add a second A.
    QTest::newRow("literals, no unique index on the key: the two paths run")
        << QString()
        << QStringLiteral("IF EXISTS ( SELECT RECID FROM T WITH (NOLOCK) WHERE [Code] = N'A' ) "
                          "UPDATE T SET [Name] = N'Apricot' WHERE [Code] = N'A' ELSE INSERT "
                          "INTO T ([Code], [Name]) VALUES (N'A', N'Apricot')")
        << QVariantList{} << "SELECT COUNT(*), MAX(Name) FROM T WHERE Code = 'A'"
        << "1|Apricot" << 0;
    // B is NOT NULL and has no default, which the row about the omitted column depends on.
    const QString u = QStringLiteral(
        "CREATE TABLE U ([K] nvarchar(5) NOT NULL, [A] nvarchar(5) NOT NULL, [B] nvarchar(5) "
        "NOT NULL, CONSTRAINT PK_U PRIMARY KEY ([K])); INSERT INTO U (K, A, B) VALUES ('k', "
        "'a', 'b')");
    QTest::newRow("literals, unique key")
        << u
        << QStringLiteral("IF EXISTS (SELECT [K] FROM U WHERE [K] = N'K') UPDATE U SET [A] = "
                          "N'a2', [B] = N'b2' WHERE [K] = N'K' ELSE INSERT INTO U ([K], [A], "
                          "[B]) VALUES (N'K', N'a2', N'b2')")
        << QVariantList{} << "SELECT K, A, B FROM U" << "k|a2|b2" << 1;
    // The insert leaves out B and could not succeed, yet the row exists and the update is valid.
    // The update has to run and leave 'b' as it was.
    QTest::newRow("row there, a column the insert would leave NULL: the update runs")
        << u
        << QStringLiteral("IF EXISTS (SELECT [K] FROM U WHERE [K] = ?) UPDATE U SET [A] = ? "
                          "WHERE [K] = ? ELSE INSERT INTO U ([K], [A]) VALUES (?, ?)")
        << QVariantList{"k", "a3", "k", "k", "a3"} << "SELECT K, A, B FROM U" << "k|a3|b" << 0;
    // The columns hold five characters and 'abcdef' has six. The error must be the truncation
    // message, so the value may not be cut or stored whole.
    QTest::newRow("value too long: refused as by either path")
        << u
        << QStringLiteral("IF EXISTS (SELECT [K] FROM U WHERE [K] = ?) UPDATE U SET [A] = ?, "
                          "[B] = ? WHERE [K] = ? ELSE INSERT INTO U ([K], [A], [B]) VALUES (?, "
                          "?, ?)")
        << QVariantList{"k", "abcdef", "b", "k", "k", "abcdef", "b"} << QString()
        << "ERROR:String or binary data would be truncated" << 0;
}

// Each row checks both the data written and how it was written, since the two paths and the upsert
// should leave the same rows behind.
void TstTranslator::upsert()
{
    QFETCH(QString, setup);
    QFETCH(QString, statement);
    QFETCH(QVariantList, binds);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    QFETCH(int, fused);

    // Rows that expect no fused run must pass this too: their text allows an upsert, and the
    // choice against it is made when the statement runs. value(0) gives a default step if there
    // are none, so an empty translation fails the check instead of reading past the list.
    QVERIFY2(!crv::sql::TsqlTranslator::translate(statement).steps.value(0).upsertSql.isEmpty(),
             "the text should have an upsert form");
    EmbeddedServer srv;
    Connection c(QStringLiteral("rules"));
    const QString failed = openBase(srv, c);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    if (!setup.isEmpty())
        QVERIFY2(c.exec(setup), qPrintable(c.lastError()));
    // Twice in one transaction, as a sync runs it: the second run finds what the first wrote.
    QVERIFY(c.beginTransaction());
    // The && skips the second run when the first one fails, so lastError() still describes that
    // first failure.
    const bool ok = c.exec(statement, binds) && c.exec(statement, binds);
    if (expected.startsWith(QLatin1String("ERROR:"))) {
        QVERIFY(!ok);
        QVERIFY2(c.lastError().contains(expected.mid(6)), qPrintable(c.lastError()));
        // The transaction is still open after the refused statement and is closed here, before the
        // row ends.
        QVERIFY(c.rollback());
        return;
    }
    QVERIFY2(ok, qPrintable(c.lastError()));
    QVERIFY2(c.commit(), qPrintable(c.lastError()));
    // The statement ran twice, so a row with fused 1 expects 2 and a row with fused 0 expects
    // none. A mix, with one run fused and the other not, fails.
    QCOMPARE(int(c.upsertsRun()), fused * 2);
    QStringList columns;
    QList<QVariantList> rows;
    QVERIFY2(c.select(query, {}, columns, rows), qPrintable(c.lastError()));
    QCOMPARE(render(rows), expected);
}

// Texts that look like the sync's but would not write the same either way keep their two
// paths only.
void TstTranslator::noUpsertForm_data()
{
    QTest::addColumn<QString>("statement");
    // Table U is not created for these rows; the statements are only translated, so their text
    // alone decides the outcome.
    const QString head = "IF EXISTS (SELECT 1 FROM U WHERE K = ?) ";
    QTest::newRow("alias in the test")
        << "IF EXISTS (SELECT 1 FROM U x WHERE K = ?) UPDATE U SET A = ? WHERE K = ? ELSE "
           "INSERT INTO U (K, A) VALUES (?, ?)";
    // The branches come in the opposite order, with the insert first, although the effect is much
    // like the accepted form.
    QTest::newRow("NOT EXISTS")
        << "IF NOT EXISTS (SELECT 1 FROM U WHERE K = ?) INSERT INTO U (K, A) VALUES (?, ?) "
           "ELSE UPDATE U SET A = ? WHERE K = ?";
    QTest::newRow("another table updated")
        << head + "UPDATE V SET A = ? WHERE K = ? ELSE INSERT INTO U (K, A) VALUES (?, ?)";
    // The test looks for K but the update selects by A, so the row updated need not be the row
    // found.
    QTest::newRow("another key updated")
        << head + "UPDATE U SET A = ? WHERE A = ? ELSE INSERT INTO U (K, A) VALUES (?, ?)";
    // For an existing row the update path leaves B alone, while the insert supplies a value for
    // it, so the two lists must name the same columns.
    QTest::newRow("insert writes a column the update does not")
        << head + "UPDATE U SET A = ? WHERE K = ? ELSE INSERT INTO U (K, A, B) VALUES (?, ?, ?)";
    QTest::newRow("update sets a column the insert does not")
        << head + "UPDATE U SET A = ?, B = ? WHERE K = ? ELSE INSERT INTO U (K, A) VALUES (?, ?)";
    // Two assignments face two non-key columns in the insert, so comparing the number of columns
    // is not enough to tell the lists apart.
    QTest::newRow("column set twice")
        << head + "UPDATE U SET A = ?, A = ? WHERE K = ? ELSE INSERT INTO U (K, A, B) VALUES "
                  "(?, ?, ?)";
    QTest::newRow("key set too")
        << head + "UPDATE U SET K = ?, A = ? WHERE K = ? ELSE INSERT INTO U (K, A) VALUES (?, ?)";
    QTest::newRow("expression as a value")
        << head + "UPDATE U SET A = ? + 1 WHERE K = ? ELSE INSERT INTO U (K, A) VALUES (?, ? + 1)";
    // Literals are compared by value: the update writes 'x' and the insert 'y', so one shared
    // value cannot serve both.
    QTest::newRow("other literal in the insert")
        << QString("IF EXISTS (SELECT 1 FROM U WHERE K = 'a') UPDATE U SET A = 'x' WHERE K = "
                   "'a' ELSE INSERT INTO U (K, A) VALUES ('a', 'y')");
    QTest::newRow("update joins another table")
        << head + "UPDATE U SET A = ? FROM U JOIN V ON V.K = U.K WHERE U.K = ? ELSE INSERT INTO "
                  "U (K, A) VALUES (?, ?)";
}

void TstTranslator::noUpsertForm()
{
    QFETCH(QString, statement);
    const crv::sql::SqlTranslation tr = crv::sql::TsqlTranslator::translateText(statement);
    // The choice goes by the statement's text, so a new row containing JOIN in capitals is
    // expected to be refused as a whole.
    if (statement.contains(QLatin1String("JOIN"))) {
        QVERIFY(!tr.ok()); // UPDATE ... FROM is refused as a whole, as before
        return;
    }
    QVERIFY2(tr.ok(), qPrintable(tr.error));
    // One conditional step without upsert text means that the statement is still translated and
    // keeps its two branches, rather than being rejected or split up.
    QCOMPARE(tr.steps.size(), 1);
    QVERIFY(tr.steps.first().isCondition);
    QCOMPARE(tr.steps.first().upsertSql, QString());
}

// No widgets are used, so the test runs on a core application and needs no display.
QTEST_GUILESS_MAIN(TstTranslator)
#include "tst_translator.moc"
