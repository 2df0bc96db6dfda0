// The columns each maintenance window writes: the INSERT of an add and the UPDATE of a change,
// as the window builds them for its save, against the columns its design names. A column
// the update writes that it must leave alone (or one it drops) fails here, whatever values
// the round trips happen to type.

#include "support/ModalResponder.h"
#include "support/ScreenTest.h"

#include "reporting/vwyn290b.h"
#include "reporting/vwyn400a.h"
#include "screens/control/vwyn030.h"
#include "screens/control/vwyn090.h"
#include "screens/control/vwyn140.h"
#include "screens/control/vwyn160.h"
#include "screens/control/vwyn170.h"
#include "screens/control/vwyn171.h"
#include "screens/control/vwyn190.h"
#include "screens/control/vwyn260.h"
#include "screens/control/vwyn500.h"
#include "screens/masters/vwyn040.h"
#include "screens/masters/vwyn050.h"
#include "screens/masters/vwyn060.h"
#include "screens/masters/vwyn070.h"
#include "screens/masters/vwyn080.h"
#include "screens/masters/vwyn100.h"
#include "screens/masters/vwyn110.h"
#include "screens/masters/vwyn150.h"
#include "screens/masters/vwyn152.h"
#include "screens/masters/vwyn154.h"
#include "screens/masters/vwyn155.h"
#include "screens/masters/vwyn180.h"
#include "screens/masters/vwyn200.h"
#include "screens/masters/vwyn201.h"
#include "screens/masters/vwyn202.h"
#include "screens/masters/vwyn203.h"
#include "screens/masters/vwyn270.h"
#include "screens/masters/vwyn271.h"
#include "screens/masters/vwyn272.h"
#include "screens/masters/vwyn273.h"
#include "screens/masters/vwyn274.h"
#include "screens/masters/vwyn275.h"
#include "screens/masters/vwyn277.h"
#include "screens/masters/vwyn278.h"
#include "screens/masters/vwyn300.h"
#include "screens/masters/vwyn320.h"
#include "screens/masters/vwyn330.h"
#include "screens/pattern/MaintScreen.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using Factory = std::function<TMaintScreen *()>;

// Gives a factory that builds a new window on every call. Screen must have a default constructor
// and derive from TMaintScreen, or the conversion to Factory does not compile. The caller owns the
// returned pointer.
template <class Screen>
Factory make()
{
    return [] { return new Screen; };
}

// Maps the short code of a window, its class name without the common beginning, to its factory:
// "030A" builds a TfrmVWYN030A. The codes must be the same as those in expected().
const QMap<QString, Factory> &factories()
{
    // Filled on the first call and then shared by all rows. No window is built here, only the
    // means to build one. QMap keeps the keys sorted, which everyScreenHasARow relies on.
    static const QMap<QString, Factory> all = {
        {"030A", make<TfrmVWYN030A>()}, {"030B", make<TfrmVWYN030B>()},
        {"090A", make<TfrmVWYN090A>()}, {"090B", make<TfrmVWYN090B>()},
        {"140A", make<TfrmVWYN140A>()}, {"160A", make<TfrmVWYN160A>()},
        {"170A", make<TfrmVWYN170A>()}, {"171A", make<TfrmVWYN171A>()},
        {"190A", make<TfrmVWYN190A>()}, {"260A", make<TfrmVWYN260A>()},
        {"500A", make<TfrmVWYN500A>()}, {"040A", make<TfrmVWYN040A>()},
        {"050A", make<TfrmVWYN050A>()}, {"060A", make<TfrmVWYN060A>()},
        {"070A", make<TfrmVWYN070A>()}, {"080A", make<TfrmVWYN080A>()},
        {"100A", make<TfrmVWYN100A>()}, {"110A", make<TfrmVWYN110A>()},
        {"151", make<TfrmVWYN151>()},   {"153", make<TfrmVWYN153>()},
        {"154A", make<TfrmVWYN154A>()}, {"155A", make<TfrmVWYN155A>()},
        {"181", make<TfrmVWYN181>()},   {"200A", make<TfrmVWYN200A>()},
        {"201A", make<TfrmVWYN201A>()}, {"202A", make<TfrmVWYN202A>()},
        {"203A", make<TfrmVWYN203A>()}, {"270A", make<TfrmVWYN270A>()},
        {"271A", make<TfrmVWYN271A>()}, {"272A", make<TfrmVWYN272A>()},
        {"273A", make<TfrmVWYN273A>()}, {"274A", make<TfrmVWYN274A>()},
        {"275A", make<TfrmVWYN275A>()}, {"277A", make<TfrmVWYN277A>()},
        {"278A", make<TfrmVWYN278A>()}, {"300A", make<TfrmVWYN300A>()},
        {"300C", make<TfrmVWYN300C>()}, {"320A", make<TfrmVWYN320A>()},
        {"320C", make<TfrmVWYN320C>()}, {"330A", make<TfrmVWYN330A>()},
        {"400A", make<TfrmVWYN400A>()}, {"290B", make<TfrmVWYN290B>()},
    };
    return all;
}

// The statement builders are the window's own; every save runs the statement they build.
struct Statements : TMaintScreen
{
    // Statements is never instantiated. It derives from TMaintScreen so that it may name the
    // builder even when that is a protected member.
    static QString insert(const TMaintScreen &screen)
    {
        // The pointer to member belongs to the class that declares the builder, so it can be
        // applied to any TMaintScreen and not just to a Statements. If the builder is virtual, the
        // call still reaches the window's own override.
        return (screen.*(&Statements::InsertStatement))();
    }
    static QString update(const TMaintScreen &screen)
    {
        // Works like insert() above, for the statement of a change.
        return (screen.*(&Statements::UpdateStatement))();
    }
};

// Reduces the ways a column may be written to its plain name: " [A]", "B " and "[C]   " give A, B
// and C.
QString bare(QString column)
{
    // Trimming comes first, since a space outside the brackets would hide them from the test
    // below.
    column = column.trimmed();
    if (column.startsWith(QLatin1Char('[')) && column.endsWith(QLatin1Char(']')))
        column = column.mid(1, column.size() - 2);
    return column;
}

// Splits at the commas outside quoted literals and parentheses, up to a WHERE outside them.
QStringList topLevelParts(const QString &text)
{
    // A single pass with two pieces of state: whether the position is inside a literal, and how
    // deep it is in parentheses. A comma or WHERE counts only when quoted is false and depth is 0.
    QStringList parts;
    QString part;
    bool quoted = false;
    int depth = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'')) {
            // A doubled quote inside a literal flips this twice and so leaves it as it was: in
            // 'it''s, so' the comma is still seen as quoted.
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('(')) {
            // Parentheses inside a literal are not counted. In REPLACE('(', ',', '') the depth
            // goes to 1 at the real opening one, ignores the quoted one and returns to 0 at the
            // end, so the whole call stays in one part.
            ++depth;
        } else if (!quoted && c == QLatin1Char(')')) {
            --depth;
        } else if (!quoted && depth == 0 && c == QLatin1Char(',')) {
            parts << part;
            part.clear();
            // Skips the append at the end of the loop, so the separating comma is in neither part.
            continue;
        } else if (!quoted && depth == 0 && c.isSpace()
                   && text.mid(i + 1, 6).compare(QLatin1String("WHERE "), Qt::CaseInsensitive)
                          == 0) {
            // Reached at a blank followed by "WHERE " in any case. The blank before and the one
            // after keep a longer name that merely contains the word from ending the scan. The
            // rest of the statement is dropped, so conditions are not read as assignments.
            break;
        }
        // Quotes, parentheses and nested commas all arrive here, so each part keeps its text
        // unchanged.
        part += c;
    }
    // The last part has no comma after it. The result therefore has at least one part, an empty
    // one for an empty text.
    parts << part;
    return parts;
}

// The columns "INSERT INTO t ( a, [b] ) VALUES (...)" names.
QStringList insertColumns(const QString &statement)
{
    // The first opening parenthesis and the next closing one enclose the column list, so
    // parentheses among the values are never looked at. This holds as long as neither the table
    // name nor a column name contains one.
    const int open = statement.indexOf(QLatin1Char('('));
    const int close = statement.indexOf(QLatin1Char(')'), open);
    // The odd text is returned in place of a column name, so difference() reports it as an extra
    // and the whole statement becomes readable in the failure.
    if (open < 0 || close < 0)
        return {QStringLiteral("<not an insert: %1>").arg(statement)};
    QStringList columns;
    // A plain split is enough here, as this stretch holds names and no literals.
    for (const QString &c : statement.mid(open + 1, close - open - 1).split(QLatin1Char(',')))
        columns << bare(c);
    return columns;
}

// The columns "UPDATE t SET a = x, [b] = y WHERE ..." sets.
QStringList updateColumns(const QString &statement)
{
    // Looks for the word with a blank on each side, five characters in all, which is the 5 skipped
    // below to reach the first assignment.
    const int set = statement.indexOf(QLatin1String(" SET "), 0, Qt::CaseInsensitive);
    if (set < 0)
        return {QStringLiteral("<not an update: %1>").arg(statement)};
    QStringList columns;
    // Only the text before the first "=" is the column, so an equals sign in the value does no
    // harm: [A] = N'a, b = c' gives A.
    for (const QString &assignment : topLevelParts(statement.mid(set + 5)))
        columns << bare(assignment.section(QLatin1Char('='), 0, 0));
    return columns;
}

// What one list of columns has that the other lacks, each column once, case aside (the
// database compares names so).
QString difference(const QStringList &emitted, const QStringList &expected)
{
    // Gives an empty text when the lists agree and a readable fault when they do not. The order of
    // the columns plays no part, so a window may write them in another order than its row names
    // them.
    auto folded = [](const QStringList &list) {
        QStringList out;
        for (const QString &c : list)
            out << c.toLower();
        return out;
    };
    // The folded lists keep the positions of the originals. Comparing is done on the folded names,
    // while the messages quote the spelling at the same index.
    const QStringList have = folded(emitted);
    const QStringList want = folded(expected);
    QStringList extra;
    QStringList missing;
    for (int i = 0; i < emitted.size(); ++i) {
        // A column is extra when the row does not name it or when the statement has it more than
        // once. {"A", "A"} against {"A"} is therefore a fault, although A is expected.
        if (!want.contains(have.at(i)) || have.count(have.at(i)) > 1)
            extra << emitted.at(i);
    }
    for (int i = 0; i < expected.size(); ++i) {
        if (!have.contains(want.at(i)))
            missing << expected.at(i);
    }
    // A repeated column is added once for each occurrence above, so the repeats are removed before
    // the message is put together.
    extra.removeDuplicates();
    QStringList faults;
    if (!extra.isEmpty())
        faults << QStringLiteral("writes %1 it should not (or twice)").arg(extra.join(", "));
    if (!missing.isEmpty())
        faults << QStringLiteral("leaves out %1").arg(missing.join(", "));
    // With both kinds of fault the text reads like "writes D it should not (or twice); leaves out
    // C".
    return faults.join(QStringLiteral("; "));
}

// Turns a row's text into names. Trimming is needed because the rows are joined from several
// literals, with a blank after each comma. An empty text gives one empty name and not an empty
// list, so callers must deal with that case themselves.
QStringList columns(const QString &list)
{
    QStringList out;
    for (const QString &c : list.split(QLatin1Char(',')))
        out << c.trimmed();
    return out;
}

// The five prompt columns of each of the ten prompt fields of an auto-report.
QString promptColumns()
{
    // Gives 50 names in the order FieldName01, FieldType01, FieldCombo01, FieldClause01,
    // FieldOrderBy01, FieldName02 and so on. With the six columns before them, the INSERT of 400A
    // has 56.
    QStringList out;
    for (int n = 1; n <= 10; ++n) {
        // Pads the number to two digits, so the first field is 01 and the last is 10.
        const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        for (const char *c : {"FieldName", "FieldType", "FieldCombo", "FieldClause",
                              "FieldOrderBy"})
            out << QLatin1String(c) + nn;
    }
    return out.join(QStringLiteral(", "));
}

// One row of the table: a window and the columns its two statements have to name. Names are
// compared without regard to case, so LocDBhost in one list and LocDBHost in another mean the same
// column.
struct Expected
{
    // The key under which factories() finds the window. It also becomes the name of the test row.
    QString screen;
    QString insert;     ///< the INSERT's columns, separated by commas
    QString update;     ///< the UPDATE's
    /// Columns the design's UPDATE names that this window leaves as the row holds them (the
    /// read-only suite of a code row: the list shows one suite, so the row's suite is the
    /// current one, and it is kept to the byte, as every untouched value is).
    QString kept = {};
};

// Declared ahead because the test methods above the table use it. The definition stands in the
// reopened unnamed namespace further down and is the same function.
QList<Expected> expected();

} // namespace

// Checks the statement readers on fixed texts, then that table and factories match, and then each
// window's two statements. The comparison runs once for each row of expected(), so a failure names
// its window and the other rows still run.
class TestStatementColumns : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and before each data row, so each window is
    // built in a newly started environment.
    void init()
    {
        // CORVANE is the suite the windows are given later, so its row is there before they are
        // built. If the start fails, the test function for that row is not run.
        QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite"),
                                   DriverRow("MSOLEDBSQL", "OLE DB")}),
                 qPrintable(StartError()));
        ShowMainWindow();
    }
    // Runs after each row, whether it passed or failed, so nothing started for one window is left
    // for the next.
    void cleanup() { Stop(); }

    // The other checks are only as good as these readers, so the readers are tested on texts that
    // hold separators inside values.
    void parsesTheStatements();
    void everyScreenHasARow();
    void insertAndUpdateColumns_data();
    void insertAndUpdateColumns();
};

// The reading of the statements themselves: literals holding commas, "=" and WHERE.
void TestStatementColumns::parsesTheStatements()
{
    // Covers bracketed and plain names with uneven blanks. The "(" in the values comes after the
    // column list has closed and must not matter.
    QCOMPARE(insertColumns("INSERT INTO [t] ( [A], B ,[C]   ) VALUES ( N'x, y', '(', 'z' )"),
             QStringList({"A", "B", "C"}));
    // The two literals join without a blank, so [C] follows its comma directly. The WHERE inside
    // 'x WHERE y' must not end the scan, while the real one before [RecID] must.
    QCOMPARE(updateColumns("UPDATE t SET [A] = N'a, b = c', B = 'x WHERE y',"
                           "[C] = REPLACE('(', ',', '') WHERE [RecID] = '1'"),
             QStringList({"A", "B", "C"}));
    // The doubled quote and the comma belong to the value, so only A may come out.
    QCOMPARE(updateColumns("UPDATE t SET A = 'it''s, so' WHERE RecID = '1'"), QStringList{"A"});
    // A and b match despite their case. D keeps its spelling in the message, and C is reported
    // from the other side.
    QCOMPARE(difference({"A", "b", "D"}, {"a", "B", "C"}), QString("writes D it should not (or"
                                                                   " twice); leaves out C"));
    QCOMPARE(difference({"A", "A"}, {"A"}), QString("writes A it should not (or twice)"));
}

// Every window of the table below is built, and no other.
void TestStatementColumns::everyScreenHasARow()
{
    // A window added to one of the two tables only, or given two rows, makes these lists differ.
    QStringList rows;
    for (const Expected &e : expected())
        rows << e.screen;
    // Compares position by position. That works because expected() sorts its rows by the same code
    // that orders the keys of the map.
    QCOMPARE(rows, QStringList(factories().keys()));
}

// Qt Test calls this for insertAndUpdateColumns because of the shared name and the _data ending.
// The column names here must match the ones fetched there.
void TestStatementColumns::insertAndUpdateColumns_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("insert");
    QTest::addColumn<QStringList>("update");
    QTest::addColumn<QStringList>("kept");
    for (const Expected &e : expected()) {
        // The tag is the window code, so a single window can be chosen on the command line. The
        // empty kept text is handled apart, since columns() would turn it into one empty name that
        // no update contains.
        QTest::newRow(qPrintable(e.screen)) << e.screen << columns(e.insert) << columns(e.update)
                                            << (e.kept.isEmpty() ? QStringList()
                                                                 : columns(e.kept));
    }
}

namespace {

// The columns the design names for each window's INSERT and UPDATE.
QList<Expected> expected()
{
    // The rows are grouped by subject for reading and sorted at the end. What a row names for the
    // INSERT but not for the UPDATE is a column a change must leave as it is.
    QList<Expected> all;
    // The last argument may be left out, which means that the window writes all columns of its
    // UPDATE list.
    auto row = [&all](const char *screen, const QString &insert, const QString &update,
                      const QString &kept = QString()) {
        all << Expected{QString::fromLatin1(screen), insert, update, kept};
    };
    // Company databases and their sub-databases.
    row("030A",
        "Suite, SvrCatCode, DisplaySeq, DisplayName, DBType, DefCO, DefBranch, DefHQBranch,"
        " DBHost, DBDBase, DBUser, DBPswd, DBConnector, DBLocal, DBOnAzure, VReportPath,"
        " VImagePath, VTempPath, VSQLPath, VSyncPath",
        "Suite, SvrCatCode, DisplaySeq, DisplayName, DefCO, DefBranch, DefHQBranch, DBHost,"
        " DBDBase, DBUser, DBPswd, DBConnector, DBLocal, DBOnAzure, VReportPath, VImagePath,"
        " VTempPath, VSQLPath, VSyncPath, DBType");
    // MainRecID and Suite are written by the add only, so a change cannot move the line to another
    // main record or suite.
    row("030B",
        "MainRecID, Suite, ModCode, DisplayName, DBHost, DBDBase, DBUser, DBPswd, DBConnector",
        "ModCode, DisplayName, DBConnector, DBHost, DBDBase, DBUser, DBPswd");
    // Services and their inter-company lines.
    row("090A",
        "Suite, SvrCatCode, SvrName, SvrType, DefCO, DefBranch, RunInterval0, RunInterval1,"
        " RunInterval2, RunInterval3, RunInterval4, VReportPath, VImagePath, VTempPath,"
        " VSQLPath, VSyncPath, LocDBhost, LocDBDBase, LocDBUser, LocDBPswd, LocDBOnAzure,"
        " RemDBHost, RemDBDBase, RemDBUser, RemDBPswd, RemDBOnAzure, RemDBPort, StartTime,"
        " EndTime, AutoStart, LocDBConnector, RemDBConnector, SvrStartDate, SvrStartTime,"
        " SvrStartMacID, SvrLastRunDate, SvrLastRunTime, SvrLocation, SvrEXEName, AppType,"
        " AppID, AppName, AppActive, StoreURL, OAuthConsumerKey, OAuthConsumerSecret, FileURL,"
        " FileLocation, FTPHost, FTPUsername, FTPPassword, FTPPort",
        "SvrName, SvrCatCode, SvrType, DefCO, DefBranch, RunInterval0, RunInterval2,"
        " RunInterval3, RunInterval4, LocDBConnector, LocDBHost, LocDBDBase, LocDBUser,"
        " LocDBPswd, LocDBOnAzure, RemDBConnector, RemDBHost, RemDBDBase, RemDBUser, RemDBPswd,"
        " RemDBPort, RemDBOnAzure, AutoStart, StartTime, SvrStartMacID, SvrLocation,"
        " SvrEXEName, AppType, AppID, AppName, AppActive, StoreURL, OAuthConsumerKey,"
        " OAuthConsumerSecret, EndTime, FileURL, FileLocation, FTPHost, FTPUsername,"
        " FTPPassword, FTPPort");
    // A change leaves Suite, SvrName, Runinterval1 to Runinterval4 and the start and last run
    // dates and times alone. It does write SvrStartMacID.
    row("090B",
        "Suite, SvrName, SvrCatCode, CO, Branch, Starttime, Endtime, Runinterval0,"
        " Runinterval1, Runinterval2, Runinterval3, Runinterval4, Locdbhost, Locdbdbase,"
        " Locdbuser, Locdbpswd, LocDBOnAzure, Remdbhost, Remdbdbase, Remdbuser, Remdbpswd,"
        " RemDBOnAzure, Locdbconnector, Remdbconnector, Autostart, SvrstartDate, Svrstarttime,"
        " SvrstartMacID, SvrlastrunDate, Svrlastruntime, SvrLocation, SvrEXEName",
        "SvrCatCode, CO, Branch, Starttime, Endtime, Runinterval0, LocDBConnector, LocDBHost,"
        " LocDBDBase, LocDBUser, LocDBPswd, LocDBOnAzure, RemDBConnector, RemDBHost, RemDBDBase,"
        " RemDBUser, RemDBPswd, RemDBOnAzure, AutoStart, SvrStartMacID, SvrLocation,"
        " SvrEXEName");
    // Control windows.
    row("140A", "Suite, CO, Branch, ImageCode, Imagedata, ImageName", "CO, Branch, ImageName");
    row("160A", "Suite, Code, Details, DBConnector, DBUser, DBPswd, DBOnAzure",
        "Details, DBConnector, DBUser, DBPswd, DBOnAzure");
    row("170A", "LogCode, LogField, LogIndicator, SvrCatCode",
        "LogField, LogIndicator, SvrCatCode");
    // Same as 170A with LogDate added to both statements.
    row("171A", "LogCode, LogField, LogIndicator, LogDate, SvrCatCode",
        "LogField, LogIndicator, LogDate, SvrCatCode");
    // Both columns are in the UPDATE, so SQLDriver itself can be changed here, unlike the code
    // columns of most neighbouring rows.
    row("190A", "SQLDriver, Description", "SQLDriver, Description");
    row("260A",
        "KeyType, Host, User, Pswd, Port, TargetFolder, MainExeFolder, DBUpgradeFolder,"
        " ServicesFolder",
        "Host, User, Pswd, Port, TargetFolder, MainExeFolder, DBUpgradeFolder, ServicesFolder");
    // UserCode, UserPswd, SessionID and PswdDate are set on the add only. An UPDATE that also
    // wrote UserPswd would be reported as an extra column.
    row("500A",
        "UserCode, UserPswd, UserName, UserStatus, SessionID, PswdDate, SvrCatCode,"
        " CrvUserCode",
        "UserName, UserStatus, CrvUserCode, SvrCatCode");
    // Masters.
    row("040A",
        "Suite, ModCode, ModName, MonthEnd, Display, Swop, AccessNo, ParamNo, EXEName, TimeOut,"
        " ProcessGL",
        "ModName, MonthEnd, Display, Swop, ProcessGL, AccessNo, TimeOut, EXEName, ParamNo");
    row("050A", "Suite, ModCode, SortKey, AccessNo, AccessName, DefaultOptions",
        "SortKey, AccessNo, AccessName, DefaultOptions");
    row("060A",
        "Suite, ParmType, ModCode, DispSeq, ParmNo, ParmName, DefaultValue, FieldType, RunSQL,"
        " SQLString, SQLClause, SQLOrderBy, SQLAltString",
        "DispSeq, ParmNo, ParmName, DefaultValue, FieldType, RunSQL, SQLString, SQLAltString,"
        " SQLOrderBy, SQLClause");
    row("070A", "Suite, PgmName, Description, Version, LastUpd, LastPCName",
        "Description, Version, LastUpd, LastPCName");
    // Both lists hold the same seven columns in a different order, which difference() accepts.
    row("080A", "DispSeq, MenuCode, MenuTitle, PgmName, ImageIndex, DisplayName, DefDBName",
        "DispSeq, MenuCode, MenuTitle, PgmName, DisplayName, DefDBName, ImageIndex");
    row("100A", "Suite, SuiteName, Active", "SuiteName, Active");
    row("110A",
        "Suite, ModCode, TxTp, TxTpdesc, DrCr, ApplyTax, AllowDiscount, AllowGL, TxTpType,"
        " NumRange",
        "TxTpdesc, DrCr, ApplyTax, AllowGL, TxTpType, NumRange, AllowDiscount");
    row("151", "SectionCode, Description, VATType, TotalLine", "Description, VATType, TotalLine");
    row("153", "SectionCode, VATType, VATboxno, Description, SectionTotal",
        "VATboxno, Description, SectionTotal");
    row("154A", "Suite, SeqNo, VATCode, VATDesc, VATRate, Usage, SARSVATCode, SARSVATDesc",
        "SeqNo, VATDesc, VATRate, Usage, SARSVATCode, SARSVATDesc");
    row("155A", "Suite, PgmName, Description, LockTime", "Description, LockTime");
    row("181", "Suite, SvrCatCode, SvrCatDesc", "SvrCatDesc");
    // Suite stands in the UPDATE list and in kept as well. The test takes it out before comparing,
    // so this window fails if it does write Suite in a change. CCYCode is written by the add only.
    row("200A", "Suite, CCYCode, CCYName, CCYFactor, CCYSymbol, CCYNumCode",
        "Suite, CCYName, CCYFactor, CCYSymbol, CCYNumCode", "Suite");
    // NumCode, Code2 and Code3 are fixed once the row exists. Suite is kept in the same way as for
    // 200A.
    row("201A", "Suite, NumCode, Code2, Code3, CountryName, NativeName, Currency, PhoneCode",
        "Suite, CountryName, NativeName, Currency, PhoneCode", "Suite");
    // Unlike the currency and country rows, the codes are part of the UPDATE here, and Suite alone
    // is kept.
    row("202A",
        "Suite, Code1, Code2, LanguageName, NativeName, AbbrName, CountryCode, CultureCode,"
        " CultureName",
        "Suite, Code1, Code2, LanguageName, NativeName, AbbrName, CountryCode, CultureCode,"
        " CultureName",
        "Suite");
    row("203A", "Suite, MethodID, Description", "Suite, MethodID, Description", "Suite");
    // Bank statements.
    row("270A", "BankCode, BankName, StmtFormat", "BankName, StmtFormat");
    // BankCode is in the UPDATE, but CatCode and SubCatCode are not. The next row has the same
    // INSERT and leaves BankCode out of its UPDATE too.
    row("271A", "BankCode, CatCode, SubCatCode, Description, DescAfrikaans, Details",
        "BankCode, Description, DescAfrikaans, Details");
    row("272A", "BankCode, CatCode, SubCatCode, Description, DescAfrikaans, Details",
        "Description, DescAfrikaans, Details");
    row("273A", "BankCode, SourceCode, Description, Details", "Description, Details");
    // Of the seven columns of the add, a change touches the last two only.
    row("274A", "BankCode, CatCode, SubCatCode, Description, SourceCode, StmTranType, StmTranRef",
        "StmTranType, StmTranRef");
    row("275A",
        "BankCode, StmtFormat, FldNo, FldName, FldStart, FldEnd, FldLen, Description, Comments",
        "StmtFormat, FldNo, FldName, FldStart, FldEnd, FldLen, Description, Comments");
    // CSV templates, delivery methods, help and error messages.
    row("278A", "TemplateCode, TemplateName, LinkedTable", "TemplateName, LinkedTable");
    row("277A", "SeqNo, TemplateCode, ColDesc, ColName", "SeqNo, ColDesc, ColName");
    row("300A", "DelMthd, DelMthdDesc, PaidTaken", "DelMthdDesc, PaidTaken");
    row("300C", "DelMthd, DelMthdSub, Description", "Description");
    row("320A", "Suite, ModCode, FormCode, Description, Notes", "Description, Notes");
    row("320C", "Suite, ModCode, FormCode, Type, ParamModCode, Num, Shortcut, Notes",
        "Type, ParamModCode, Num, Shortcut, Notes");
    // ImageData is written by the add only, along with Suite and ErrorNo, so a change of the text
    // must not touch the stored image.
    row("330A", "Suite, ErrorNo, ErrorType, ModCode, Message, Comment, ImageData",
        "ErrorType, ModCode, Message, Comment");
    // Reporting: auto-report definitions and release-note lines.
    row("400A", "Suite, RepName, DTODate, DTOTime, DTOUser, DTOMacID, " + promptColumns(),
        "RepName");
    // Suite, ReleaseID and DevOpsID are set by the add and left alone by a change.
    row("290B",
        "Suite, ReleaseID, ModCode, Title, TaskID, TaskType, CustID, CustName, DevOpsID, Notes",
        "ModCode, Title, TaskID, TaskType, CustID, CustName, Notes");
    // Needed by everyScreenHasARow, which compares this order with the sorted keys of factories().
    // New rows can therefore be put in whichever group suits them.
    std::sort(all.begin(), all.end(),
              [](const Expected &a, const Expected &b) { return a.screen < b.screen; });
    return all;
}

} // namespace

// Builds one window, asks it for the statement of each mode and compares the columns found with
// the row. The statements are read as text and not run by this test, so the values in them play no
// part.
void TestStatementColumns::insertAndUpdateColumns()
{
    QFETCH(QString, screen);
    QFETCH(QStringList, insert);
    QFETCH(QStringList, update);
    QFETCH(QStringList, kept);
    // A code without a factory would give an empty function, and calling that throws, so the row
    // stops here with a clear message.
    QVERIFY2(factories().contains(screen), qPrintable("no window " + screen));
    for (const QString &column : kept) {
        // Guards the table itself: a kept column that the UPDATE list lacks would otherwise be
        // removed without effect. The comparison minds case, so both lists of a row must spell it
        // alike.
        QVERIFY2(update.contains(column), qPrintable(column + " is no column of the update"));
        // Changes the fetched copy only. With the column gone from the expectation, difference()
        // reports it as an extra if the window writes it.
        update.removeAll(column);
    }
    crv::test::ModalResponder modal;    // a window that asks anything fails below
    // The same window serves both modes and is destroyed at the end of the row.
    std::unique_ptr<TMaintScreen> window(factories().value(screen)());
    window->xSuite = QStringLiteral("CORVANE");
    QStringList faults;
    // Mode 1 is the add and is read as an INSERT, mode 2 is the change and is read as an UPDATE.
    for (int mode : {1, 2}) {
        // Mode and record number are set before the builder is called, so the window is in the
        // state that belongs to the statement asked for.
        window->xFunction = mode;
        // An add has no record yet and gets 0. The change gets 1, a number that serves to build
        // the statement and stands for no row this test has inserted.
        window->xRecID = mode == 1 ? 0 : 1;
        QString statement;
        try {
            statement = mode == 1 ? Statements::insert(*window) : Statements::update(*window);
        } catch (const std::exception &e) {
            faults << QStringLiteral("%1: %2").arg(mode == 1 ? "insert" : "update", e.what());
            // Goes on with the other mode, so a window that throws on its INSERT still has its
            // UPDATE checked.
            continue;
        }
        // Each mode needs its own reader and its own list. The emitted columns go first and the
        // expected ones second, because swapping them would turn "writes" into "leaves out".
        const QString fault = mode == 1 ? difference(insertColumns(statement), insert)
                                        : difference(updateColumns(statement), update);
        // The whole statement is added to the message, so the fault can be judged without running
        // the window. All three texts are filled in by one arg() call, so a percent sign in the
        // statement is not taken for a place marker.
        if (!fault.isEmpty())
            faults << QStringLiteral("%1 %2:\n  %3").arg(mode == 1 ? "insert" : "update",
                                                         fault, statement);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// Supplies main() with the application object the windows need. The moc include has to follow in
// this file, where the Q_OBJECT class is defined.
QTEST_MAIN(TestStatementColumns)
#include "tst_statementcolumns.moc"
