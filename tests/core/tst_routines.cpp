/*
 * Checks the shared text, combo box, placement, date, cursor and grid routines against fixed
 * inputs and expected results. QtTest runs the private slots, and a function with a _data partner
 * runs once per row of that table, fetching its columns by name. The date tests replace the server
 * and local clocks, which outlive a single test, so cleanup clears them before the next row. main
 * describes a screen to Qt before it creates the application, because the placement numbers hold
 * for that screen size alone.
 */
#include "core/CommonRoutines.h"
#include "core/Lookups.h"
#include "data/DataModules.h"

#include <QComboBox>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

class TstRoutines : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void textRoutines_data();
    void textRoutines();
    void comboIndexOf_data();
    void comboIndexOf();
    void centredOnA768PixelScreen();
    void serverDatesAndLocalTime_data();
    void serverDatesAndLocalTime();
    void serverDateThatIsNoDateFails();
    void screenCursor();
    void resetGrid_data();
    void resetGrid();
};

// QtTest calls this after every test function and data row, so a clock fixed for one row cannot
// leak into the next.
void TstRoutines::cleanup()
{
    SetServerClock({});
    SetLocalClock({});
}

// routine, three arguments, expected result (IsDigits gives "Y"/"N").
void TstRoutines::textRoutines_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("c");
    QTest::addColumn<QString>("expected");
    auto row = [](const char *name, const char *r, const QString &a, const QString &b,
                  const QString &c, const QString &e) {
        QTest::newRow(name) << QString::fromLatin1(r) << a << b << c << e;
    };
    row("before: lookup item", "TextBefore", "CORVANE - Corvane Suite", "-", "Y", "CORVANE");
    // N removes blanks and control characters throughout the result, while Y and y trim the ends
    // and keep the blanks between words.
    row("before: N drops inner blanks", "TextBefore", "CRV  ANE - x", "-", "N", "CRVANE");
    row("before: N drops control chars", "TextBefore", "a\tb\r-c", "-", "N", "ab");
    row("before: other flag keeps blanks", "TextBefore", " a b -c", "-", "y", "a b");
    row("before: no delimiter", "TextBefore", " whole text ", "-", "Y", "whole text");
    // A delimiter of two characters is not found even where the text holds it. TextBefore then
    // returns the whole text, as for a missing delimiter, while TextAfter returns an empty string.
    row("before: long delimiter never matches", "TextBefore", "a--b", "--", "Y", "a--b");
    row("before: empty", "TextBefore", "", "-", "Y", "");
    row("after: lookup item", "TextAfter", "CORVANE - Corvane Suite", "-", "Y", "Corvane Suite");
    row("after: later delimiters kept", "TextAfter", "a-b-c", "-", "Y", "b-c");
    row("after: N drops blanks", "TextAfter", "a - b c", "-", "N", "bc");
    row("after: no delimiter", "TextAfter", "abc", "-", "Y", "");
    row("after: long delimiter", "TextAfter", "a--b", "--", "Y", "");
    row("first word: date and time", "FirstWord", "2026/12/16 09:05:07", "", "", "2026/12/16");
    row("first word: leading blank", "FirstWord", " lead", "", "", "");
    row("first word: one word", "FirstWord", "single", "", "", "single");
    row("hash: first of two", "HashField", "first#second", "1", "", "first");
    // A field counts only when a # closes it, so first#second has one field and the second is
    // empty. Fields are numbered from 1; 0 and numbers past the end give an empty string.
    row("hash: unterminated second", "HashField", "first#second", "2", "", "");
    row("hash: terminated second", "HashField", "2#a#b#", "3", "", "b");
    row("hash: zero", "HashField", "a#b#", "0", "", "");
    row("hash: missing", "HashField", "a#b#", "3", "", "");
    row("hash: empty field", "HashField", "#x#", "1", "", "");
    // The length is passed because fromUtf16 would otherwise stop at the NUL: a, NUL, b and # make
    // 4 units.
    row("hash: NUL skipped", "HashField", QString::fromUtf16(u"a\0b#", 4), "1", "", "ab");
    row("pad: short", "PadLeft", "7", "0", "3", "007");
    row("pad: longer kept", "PadLeft", "1234", "0", "3", "1234");
    row("pad: empty", "PadLeft", "", "*", "2", "**");
    row("digits: digits", "IsDigits", "0123", "", "", "Y");
    row("digits: empty", "IsDigits", "", "", "", "Y");
    row("digits: letter", "IsDigits", "12a", "", "", "N");
    row("digits: sign", "IsDigits", "-1", "", "", "N");
    row("digits: blank", "IsDigits", " 1", "", "", "N");
    // These are Arabic-Indic digits, which QChar::isDigit accepts; IsDigits must refuse them.
    row("digits: other script", "IsDigits", QString::fromUtf16(u"\u0661\u0662"), "", "", "N");
}

void TstRoutines::textRoutines()
{
    QFETCH(QString, routine);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, c);
    QFETCH(QString, expected);
    QString actual;
    // A new routine needs a branch here as well as rows in the table. PadLeft rows need a
    // non-empty b, because at(0) reads its first character.
    if (routine == QLatin1String("TextBefore"))
        actual = TextBefore(a, b, c);
    else if (routine == QLatin1String("TextAfter"))
        actual = TextAfter(a, b, c);
    else if (routine == QLatin1String("FirstWord"))
        actual = FirstWord(a);
    else if (routine == QLatin1String("HashField"))
        actual = HashField(a, b.toInt());
    else if (routine == QLatin1String("PadLeft"))
        actual = PadLeft(a, b.at(0), c.toInt());
    else if (routine == QLatin1String("IsDigits"))
        actual = IsDigits(a) ? QStringLiteral("Y") : QStringLiteral("N");
    QCOMPARE(actual, expected);
}

void TstRoutines::comboIndexOf_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("index");
    // Flag 1 compares the code with the part of the item before the dash, flag 0 with the whole
    // item. So CRV finds "CRV - Other" at index 3 under flag 1 and nothing under flag 0.
    QTest::newRow("code part") << "CRV" << 1 << 3;
    QTest::newRow("code part trimmed") << " CRV " << 1 << 3;
    QTest::newRow("whole item") << "CORVANE - Corvane" << 0 << 2;
    QTest::newRow("code without flag") << "CRV" << 0 << -1;
    QTest::newRow("case-sensitive") << "crv" << 1 << -1;
    QTest::newRow("blank item") << "" << 0 << 0;
    QTest::newRow("all item by code part") << "*ALL*" << 1 << 1;
}

void TstRoutines::comboIndexOf()
{
    QFETCH(QString, code);
    QFETCH(int, flag);
    QFETCH(int, index);
    QComboBox combo;
    combo.addItems({QStringLiteral(" "), QStringLiteral("*ALL* - x"),
                    QStringLiteral("CORVANE - Corvane"), QStringLiteral("CRV - Other")});
    QCOMPARE(ComboIndexOf(code, &combo, quint8(flag)), index);
    QComboBox empty;
    QCOMPARE(ComboIndexOf(code, &empty, quint8(flag)), -1);
}

void TstRoutines::centredOnA768PixelScreen()
{
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1024, 768));
    QWidget form;
    form.resize(400, 300);
    // The second argument shifts the form 10 pixels a step from the centre: (768 - 300) / 2 = 234,
    // and 3 steps give 264. The negative step counts as 0.
    QCOMPARE(CentredTop(&form, 3), 264);
    QCOMPARE(CentredTop(&form, 0), 234);
    QCOMPARE(CentredTop(&form, -2), 234);
    QCOMPARE(CentredLeft(&form, 0), 312);
    QCOMPARE(CentredLeft(&form, 1), 322);
    form.resize(401, 301);
    QCOMPARE(CentredTop(&form, 0), 233);  // 467 / 2 rounds toward zero
    // A form larger than the screen gets a negative position and is not held at 0: (768 - 900) / 2
    // = -66.
    form.resize(1100, 900);
    QCOMPARE(CentredTop(&form, 0), -66);  // a taller form: toward zero, not down
    QCOMPARE(CentredLeft(&form, 0), -38);
}

void TstRoutines::serverDatesAndLocalTime_data()
{
    QTest::addColumn<QDateTime>("server");
    QTest::addColumn<QTime>("local");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("time");
    const QDateTime d(QDate(2026, 12, 16), QTime(23, 59, 1));
    // The stamp takes its date from the server and its time from the local clock, hence
    // 20261216-090507 although the server says 23:59:01. The offset moves the date string alone.
    QTest::newRow("same day") << d << QTime(9, 5, 7) << 0 << "2026/12/16"
                              << "20261216-090507" << "09:05:07";
    QTest::newRow("next year") << QDateTime(QDate(2026, 12, 31), QTime(0, 0)) << QTime(21, 30, 0)
                               << 1 << "2027/01/01" << "20261231-213000" << "21:30:00";
    QTest::newRow("back a month") << d << QTime(0, 0, 0) << -16 << "2026/11/30"
                                  << "20261216-000000" << "00:00:00";
    QTest::newRow("leap day") << QDateTime(QDate(2028, 2, 28), QTime(12, 0)) << QTime(12, 0, 0)
                              << 1 << "2028/02/29" << "20280228-120000" << "12:00:00";
}

void TstRoutines::serverDatesAndLocalTime()
{
    QFETCH(QDateTime, server);
    QFETCH(QTime, local);
    QFETCH(int, offset);
    QFETCH(QString, date);
    QFETCH(QString, stamp);
    QFETCH(QString, time);
    // The values are captured by copy because the lambdas stay installed until cleanup, when the
    // locals of this function are gone.
    SetServerClock([server] { return server; });
    SetLocalClock([local] { return local; });
    QCOMPARE(ServerTimestamp(), server.toString(QStringLiteral("yyyy/MM/dd")));
    QCOMPARE(ServerDateString(offset), date);
    QCOMPARE(DateTimeStamp(), stamp);
    QCOMPARE(TimeString(), time);
    // A null date means the server's current date, so the result equals the first eight characters
    // of the stamp.
    QCOMPARE(CompactDate(QString()), stamp.left(8));
    QCOMPARE(CompactDate(QStringLiteral("2025/03/04")), QStringLiteral("20250304"));
}

void TstRoutines::serverDateThatIsNoDateFails()
{
    SetServerClock([] { return QDateTime(); });
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ServerDateString(0));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, DateTimeStamp());
}

void TstRoutines::screenCursor()
{
    auto shape = [] {
        return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                              : Qt::CustomCursor;
    };
    SetScreenCursor(QStringLiteral("busy"));
    QCOMPARE(shape(), Qt::WaitCursor);
    SetScreenCursor(QStringLiteral("Hand"));
    QCOMPARE(shape(), Qt::PointingHandCursor);
    SetScreenCursor(QStringLiteral("whatever"));
    QCOMPARE(shape(), Qt::PointingHandCursor);
    SetScreenCursor(QStringLiteral("SQL"));
    QCOMPARE(shape(), Qt::BusyCursor);
    // Three cursors were set in a row, and one RESET must leave no override behind. Qt keeps
    // overrides on a stack, so a single restore would not do if every change had pushed one.
    SetScreenCursor(QStringLiteral("RESET"));
    QVERIFY(!QApplication::overrideCursor());
}

void TstRoutines::resetGrid_data()
{
    QTest::addColumn<bool>("extraRow");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("keptRow");  // a row below the header that keeps its text, or -1
    QTest::newRow("mode 0") << false << 0 << 2 << -1;
    QTest::newRow("mode 1 with extra row") << true << 1 << 3 << -1;
    QTest::newRow("mode 2 keeps the count") << false << 2 << 5 << -1;
    // With the extra row, mode 2 leaves the last of the 5 rows, index 4, as it was and clears rows
    // 1 to 3.
    QTest::newRow("mode 2 extra row keeps last") << true << 2 << 5 << 4;
}

void TstRoutines::resetGrid()
{
    QFETCH(bool, extraRow);
    QFETCH(int, mode);
    QFETCH(int, rows);
    QFETCH(int, keptRow);
    QTableWidget grid(5, 3);
    // Text unique to its cell reveals rows that moved as well as rows that were not cleared.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            grid.setItem(r, c, new QTableWidgetItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
    ResetGrid(&grid, extraRow, mode);
    QCOMPARE(grid.rowCount(), rows);
    QCOMPARE(grid.item(0, 1)->text(), QStringLiteral("r0c1"));  // header row stays
    for (int r = 1; r < grid.rowCount(); ++r) {
        for (int c = 0; c < 3; ++c) {
            const QString text = grid.item(r, c) ? grid.item(r, c)->text() : QString();
            if (r == keptRow)
                QCOMPARE(text, QStringLiteral("r%1c%2").arg(r).arg(c));
            else
                QVERIFY2(text.isEmpty(), qPrintable(text));
        }
    }
}

// The placement routines are checked on a 1024 x 768 screen of the offscreen platform.
int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile f(config);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(R"({"screens": [{"name": "S1", "x": 0, "y": 0, "width": 1024, "height": 768,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        f.close();
    }
    // This must come before QApplication, whose constructor loads the platform plugin named here.
    // QTEST_MAIN leaves no place for it, hence the separate main.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    QApplication app(argc, argv);
    TstRoutines test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_routines.moc"
