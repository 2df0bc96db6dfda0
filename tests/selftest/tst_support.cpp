// The test support itself: each helper fails when it tested nothing, and its reference of a
// field's rules catches a field that breaks them.

#include "support/Refusals.h"
#include "support/RoundTrip.h"
#include "support/StoredRows.h"
#include "support/TestEnvironment.h"

#include "data/DataModules.h"
#include "platform/sql/Connection.h"
#include "platform/ui/LabeledEdit.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <memory>

using crv::test::StoredRows;
using Kind = TFieldDef::Kind;
using EditKind = crv::ui::LabeledEdit::Kind;

class TestSupport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void failedReadFailsTheTest();
    void failedReadsAreNeverEqual();
    void rowsCompareAsListsOfValues();
    void rowsReadAsTheyAreWritten_data();
    void rowsReadAsTheyAreWritten();
    void refusalOfUnreadTablesIsAFault();
    void refusalNamesItsFocus();
    void editPassesThatDroveNothingFail();
    void editPassesOnARowThatIsNotThere();
    void typingPassKnowsTheFieldsRules_data();
    void typingPassKnowsTheFieldsRules();
    void pasteIntoAField_data();
    void pasteIntoAField();

private:
    crv::sql::Connection *db() const { return &cData.CorvaneCommon; }
    int addModule(const QString &name);
    // A window of one edit over vcModules.ModName, saved by target.save.
    crv::test::RoundTripTarget editWindow(int id, EditKind kind, int widgetLimit,
                                          Kind statedKind, int statedLimit);

    std::unique_ptr<crv::test::TestEnvironment> m_env;
};

void TestSupport::init()
{
    m_env = std::make_unique<crv::test::TestEnvironment>();
    QVERIFY2(m_env->isValid(), qPrintable(m_env->error()));
}

void TestSupport::cleanup()
{
    m_env.reset();
}

int TestSupport::addModule(const QString &name)
{
    // The code, unique within the suite, from the count of rows.
    const QString code = QString::number(m_env->scalar("SELECT COUNT(*) FROM vcModules").toInt());
    if (!m_env->exec("INSERT INTO vcModules (Suite, ModCode, ModName) VALUES ('CORVANE', "
                     + crv::sql::SqlQuote(code) + ", " + crv::sql::SqlQuote(name) + ")"))
        return 0;
    return m_env->scalar("SELECT MAX(RecID) FROM vcModules").toInt();
}

void TestSupport::failedReadFailsTheTest()
{
    // Each read of a table that is not there records a failure of the running test.
    QEXPECT_FAIL("", "a failed read fails the test", Continue);
    const StoredRows rows = crv::test::SelectedRows(db(), "SELECT * FROM vcNoSuchTable");
    QVERIFY(!rows.isRead());
    QVERIFY(rows.text().startsWith("<cannot read: "));
    QEXPECT_FAIL("", "a failed read fails the test", Continue);
    const StoredRows table = crv::test::TableRows(db(), "vcNoSuchTable");
    QVERIFY(!table.isRead());
    QEXPECT_FAIL("", "a failed read fails the test", Continue);
    QVERIFY(crv::test::RowTexts(db(), "SELECT * FROM vcNoSuchTable").isEmpty());
}

void TestSupport::failedReadsAreNeverEqual()
{
    crv::test::ObservedReadFailures observed;
    const StoredRows a = crv::test::TableRows(db(), "vcNoSuchTable");
    const StoredRows b = crv::test::TableRows(db(), "vcNoSuchTable");
    QCOMPARE(observed.failures.size(), 2);
    QVERIFY(!(a == b));
    QVERIFY(!(a == a));
    QVERIFY(!(a == QString()));
    QVERIFY(!(a == a.text()));
    // Nothing read is no table either.
    QVERIFY(!(StoredRows() == StoredRows()));
}

void TestSupport::rowsCompareAsListsOfValues()
{
    const auto read = [this](const QString &select) {
        return crv::test::SelectedRows(db(), select);
    };
    // A bar inside a value is no border between values.
    QVERIFY(read("SELECT 'a|b', 'c'") != read("SELECT 'a', 'b|c'"));
    QCOMPARE(read("SELECT 'a|b', 'c'"), QString("a\\|b|c"));
    QVERIFY(read("SELECT 'a|b', 'c'") != QString("a|b|c"));
    QCOMPARE(read("SELECT 'a', 'b|c'"), QString("a|b\\|c"));
    // A line break inside a value is no border between rows.
    QVERIFY(read("SELECT 'a' || char(10) || 'b'") != read("SELECT 'a' UNION ALL SELECT 'b'"));
    // NULL is not the text "<NULL>".
    QVERIFY(read("SELECT '<NULL>'") != read("SELECT NULL"));
    QCOMPARE(read("SELECT NULL"), QString("<NULL>"));
    QCOMPARE(read("SELECT '<NULL>'"), QString("\\<NULL>"));
    QVERIFY(read("SELECT '<NULL>'") != QString("<NULL>"));
    // One empty value alone is a row, not no row.
    QVERIFY(read("SELECT ''") != read("SELECT '' WHERE 1 = 0"));
    QCOMPARE(read("SELECT '' WHERE 1 = 0"), QString());
    QCOMPARE(read("SELECT ''"), QString("\\e"));
    // Rows of a table, and the same without one of them.
    QVERIFY(addModule("ONE") > 0);
    const int id = addModule("TWO");
    const StoredRows all = crv::test::TableRows(db(), "vcModules");
    QCOMPARE(all.size(), 2);
    const StoredRows rest = crv::test::TableRowsWithout(all, id);
    QCOMPARE(rest.size(), 1);
    QVERIFY(rest != all);
    QCOMPARE(rest.rows().first().value(0), StoredRows::Value(QString::number(id - 1)));
}

void TestSupport::rowsReadAsTheyAreWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("values");   // of the first row
    QTest::newRow("no row") << "" << 0 << 0;
    QTest::newRow("one value") << "a" << 1 << 1;
    QTest::newRow("empty value alone") << "\\e" << 1 << 1;
    QTest::newRow("bar inside a value") << "a\\|b|c" << 1 << 2;
    QTest::newRow("line break inside a value") << "a\\nb|c\nd|e" << 2 << 2;
    QTest::newRow("backslash") << "a\\\\|b" << 1 << 2;
    QTest::newRow("NULL and its text") << "<NULL>|\\<NULL>" << 1 << 2;
    QTest::newRow("first value empty") << "\nODD" << 2 << 1;
}

// The text a comparison shows is read back as the same rows.
void TestSupport::rowsReadAsTheyAreWritten()
{
    QFETCH(QString, text);
    QFETCH(int, rows);
    QFETCH(int, values);
    const StoredRows parsed = StoredRows::fromText(text);
    QCOMPARE(parsed.size(), rows);
    QCOMPARE(parsed.rows().value(0).size(), values);
    QCOMPARE(parsed.text(), text);
    QCOMPARE(StoredRows::fromText(parsed.text()), parsed);
}

// What a window shows that refused a save with "Enter the Name" on edName.
static crv::test::ScreenTest::SaveAttempt refusedOnName()
{
    crv::test::ScreenTest::SaveAttempt refused;
    refused.opened = true;
    refused.stillOpen = true;
    refused.status = "Enter the Name";
    refused.kind = "Error";
    refused.focused = "edName";
    return refused;
}

void TestSupport::refusalOfUnreadTablesIsAFault()
{
    const crv::test::ScreenTest::SaveAttempt refused = refusedOnName();
    QStringList faults;
    {
        crv::test::ObservedReadFailures observed;
        faults = crv::test::TryRefusal([&] { return refused; }, "Enter the Name", "edName",
                                       {"vcNoSuchTable"});
        QCOMPARE(observed.failures.size(), 2);
    }
    QVERIFY2(faults.join('\n').contains("could not be read"), qPrintable(faults.join('\n')));
    // The same refusal on a table that is there passes.
    faults = crv::test::TryRefusal([&] { return refused; }, "Enter the Name", "edName",
                                   {"vcModules"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // A row changed by the "refused" save is seen.
    faults = crv::test::TryRefusal([&] {
        addModule("WRITTEN");
        return refused;
    }, "Enter the Name", "edName", {"vcModules"});
    QVERIFY2(faults.join('\n').contains("rows changed"), qPrintable(faults.join('\n')));
}

void TestSupport::refusalNamesItsFocus()
{
    const crv::test::ScreenTest::SaveAttempt refused = refusedOnName();
    QVERIFY(crv::test::RefusalFaults(refused, "Enter the Name", "edName").isEmpty());
    const QStringList none = crv::test::RefusalFaults(refused, "Enter the Name", "");
    QCOMPARE(none.size(), 1);
    QVERIFY2(none.first().contains("names no field"), qPrintable(none.first()));
    QCOMPARE(crv::test::RefusalFaults(refused, "Enter the Name", "edCode").size(), 1);
}

crv::test::RoundTripTarget TestSupport::editWindow(int id, EditKind kind, int widgetLimit,
                                                   Kind statedKind, int statedLimit)
{
    crv::test::RoundTripTarget t;
    t.db = db();
    t.table = "vcModules";
    t.recId = id;
    t.fields = {crv::test::RoundTripField{"edName", "ModName", statedKind, statedLimit}};
    t.openInMode = [this, kind, widgetLimit](int mode, int recId,
                                             const std::function<void(QWidget *)> &act) {
        QCOMPARE(mode, 2);
        QDialog window;
        auto *edit = new crv::ui::LabeledEdit("Name", kind, widgetLimit, &window);
        edit->setObjectName("edName");
        edit->setText(m_env->scalar(QString("SELECT ModName FROM vcModules WHERE RecID = %1")
                                        .arg(recId)).toString());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        act(&window);
    };
    t.save = [this, id](QWidget *window) {
        const QString text = window->findChild<crv::ui::LabeledEdit *>("edName")->text();
        const bool ok = m_env->exec(QString("UPDATE vcModules SET ModName = %1 WHERE RecID = %2")
                                        .arg(crv::sql::SqlQuote(text))
                                        .arg(id));
        window->hide();
        return ok;
    };
    return t;
}

void TestSupport::editPassesThatDroveNothingFail()
{
    const int id = addModule("KEPT");
    // A window that never opens: neither pass drives anything.
    crv::test::RoundTripTarget t = editWindow(id, EditKind::UpperCase, 10, Kind::Upper, 10);
    t.openInMode = [](int, int, const std::function<void(QWidget *)> &) {};
    QString faults = crv::test::RunEditPasses(t).join('\n');
    QVERIFY2(faults.contains("typing pass: drove no field"), qPrintable(faults));
    QVERIFY2(faults.contains("untouched pass: no odd value was stored and saved"),
             qPrintable(faults));
    // A field the window does not have.
    t = editWindow(id, EditKind::UpperCase, 10, Kind::Upper, 10);
    t.fields.first().name = "edOther";
    faults = crv::test::RunEditPasses(t).join('\n');
    QVERIFY2(faults.contains("typing pass: drove no field (left edOther (no such edit))"),
             qPrintable(faults));
    // A field that is there but does not take the typing (read-only).
    t = editWindow(id, EditKind::UpperCase, 10, Kind::Upper, 10);
    const auto open = t.openInMode;
    t.openInMode = [open](int mode, int recId, const std::function<void(QWidget *)> &act) {
        open(mode, recId, [&](QWidget *window) {
            window->findChild<crv::ui::LabeledEdit *>("edName")->setReadOnly(true);
            act(window);
        });
    };
    faults = crv::test::RunEditPasses(t).join('\n');
    QVERIFY2(faults.contains("typing pass: drove no field (left edName (disabled or read-only))"),
             qPrintable(faults));
}

void TestSupport::editPassesOnARowThatIsNotThere()
{
    addModule("KEPT");
    const crv::test::RoundTripTarget t = editWindow(999999, EditKind::UpperCase, 10, Kind::Upper, 10);
    const QString faults = crv::test::RunEditPasses(t).join('\n');
    QVERIFY2(faults.contains("untouched pass: row 999999 of vcModules cannot be read"),
             qPrintable(faults));
}

void TestSupport::typingPassKnowsTheFieldsRules_data()
{
    QTest::addColumn<int>("editKind");      // of the window's edit
    QTest::addColumn<int>("editLimit");
    QTest::addColumn<int>("statedKind");    // of the field as the test states it
    QTest::addColumn<int>("statedLimit");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("fault");     // a part of the fault expected, empty for none
    const int upper = int(EditKind::UpperCase), text = int(EditKind::Text),
              digits = int(EditKind::Digits);
    QTest::newRow("upper case kept") << upper << 10 << int(Kind::Upper) << 10 << "ABCD" << "";
    QTest::newRow("a value too short to type inside") << upper << 10 << int(Kind::Upper) << 10
                                                      << "" << "";
    QTest::newRow("text kept") << text << 10 << int(Kind::Text) << 10 << "abcd" << "";
    QTest::newRow("digits kept") << digits << 6 << int(Kind::Digits) << 6 << "1234" << "";
    QTest::newRow("no limit") << text << 0 << int(Kind::Text) << 0 << "abcd" << "";
    QTest::newRow("limit of one") << upper << 1 << int(Kind::Upper) << 1 << "A" << "";
    // Fields that break their rules.
    QTest::newRow("upper-case field typed as is")
        << text << 10 << int(Kind::Upper) << 10 << "ABCD" << "its rules give \"ABXYCD\"";
    QTest::newRow("digits field taking letters")
        << text << 6 << int(Kind::Digits) << 6 << "1234" << "its rules give \"121234\"";
    QTest::newRow("limit not kept")
        << text << 0 << int(Kind::Text) << 10 << "abcd" << "(limit 10)";
}

// The typing pass compares the field with its kind's rules: a field that breaks them fails it.
void TestSupport::typingPassKnowsTheFieldsRules()
{
    QFETCH(int, editKind);
    QFETCH(int, editLimit);
    QFETCH(int, statedKind);
    QFETCH(int, statedLimit);
    QFETCH(QString, stored);
    QFETCH(QString, fault);
    const int id = addModule(stored);
    crv::test::RoundTripTarget t = editWindow(id, EditKind(editKind), editLimit,
                                              Kind(statedKind), statedLimit);
    // The untouched pass's odd values are the window's to keep; the typing pass is tested.
    t.oddValues = {{"ModName", ""}};
    t.oddValues.insert("Suite", "CORVANE");
    // The stand-in window saves by a plain UPDATE, which no race check guards.
    t.noRaces = true;
    const QStringList faults = crv::test::RunEditPasses(t);
    if (fault.isEmpty()) {
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    } else {
        QVERIFY2(faults.join('\n').contains(fault), qPrintable(faults.join('\n')));
    }
}

void TestSupport::pasteIntoAField_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("cursorAfter");
    const int text = int(Kind::Text), upper = int(Kind::Upper), digits = int(Kind::Digits);
    QTest::newRow("inner line ends become blanks") << text << 0 << "ab" << 1 << "x\r\ny\rz\nw"
                                                   << "ax y z wb" << 8;
    QTest::newRow("closing line end dropped") << text << 0 << "ab" << 1 << "xy\r\n" << "axyb" << 3;
    QTest::newRow("closing LF dropped") << text << 0 << "ab" << 1 << "xy\n" << "axyb" << 3;
    QTest::newRow("cut at the limit, text after the cursor kept")
        << text << 5 << "ab" << 1 << "x\r\nyz" << "ax yb" << 4;
    QTest::newRow("closing line end at the limit") << text << 5 << "ab" << 1 << "xyz\r\n"
                                                   << "axyzb" << 4;
    QTest::newRow("nothing fits") << text << 2 << "ab" << 1 << "x" << "ab" << 1;
    QTest::newRow("surrogate pair not split") << text << 4 << "ab" << 1
                                              << QString::fromUtf8("x\xF0\x9F\x98\x80")
                                              << "axb" << 2;
    QTest::newRow("surrogate pair that fits") << text << 4 << "ab" << 2
                                              << QString::fromUtf8("\xF0\x9F\x98\x80")
                                              << QString::fromUtf8("ab\xF0\x9F\x98\x80") << 4;
    QTest::newRow("upper case") << upper << 0 << "AB" << 2 << "cd" << "ABCD" << 4;
    QTest::newRow("digits") << digits << 0 << "12" << 1 << "34\r\n" << "1342" << 3;
    QTest::newRow("digits refuse a letter") << digits << 0 << "12" << 1 << "3x" << "12" << 1;
    QTest::newRow("digits refuse an inner line end") << digits << 0 << "12" << 1 << "3\n4"
                                                     << "12" << 1;
}

void TestSupport::pasteIntoAField()
{
    QFETCH(int, kind);
    QFETCH(int, limit);
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    QFETCH(int, cursorAfter);
    crv::test::PasteIntoField(Kind(kind), limit, text, cursor, pasted);
    QCOMPARE(text, expected);
    QCOMPARE(cursor, cursorAfter);
}

QTEST_MAIN(TestSupport)
#include "tst_support.moc"
