// What a maintenance window writes is what the user meant: a value read from the row goes back
// unchanged unless the user edits that field, typing rules apply to typing, a number field is
// bounded by its column, rules on typed form stay out of a delete, a duplicate check's trouble
// is its own, Esc in an open list closes the list, and the click that opens a check list ticks
// nothing. On a small fixture table of the embedded common database.

#include "support/ModalResponder.h"
#include "support/ScreenTest.h"

#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/CheckListCombo.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Modal.h"
#include "screens/pattern/MaintScreen.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>

using crv::test::ModalResponder;
using Kind = TFieldDef::Kind;

namespace {

const char *const FixtureTable =
    "CREATE TABLE tstKept (RecID int IDENTITY(1,1) NOT NULL PRIMARY KEY,"
    " Suite nvarchar(20) NOT NULL DEFAULT N'', Code nvarchar(6) NOT NULL DEFAULT N'',"
    " Owner nvarchar(20) NULL, Name nvarchar(20) NOT NULL DEFAULT N'',"
    " Note nvarchar(10) NULL, Flag nvarchar(1) NOT NULL DEFAULT N'',"
    " Cnt int NOT NULL DEFAULT 0, Small int NOT NULL DEFAULT 0,"
    " Usage nvarchar(1) NOT NULL DEFAULT N'', Tick nvarchar(2) NULL, StartAt nvarchar(8) NULL)";

TMaintSpec keptSpec()
{
    TMaintSpec s;
    s.code = "KEPTA";
    s.title = "Kept";
    s.table = "tstKept";
    s.keyField = "edCode";
    s.fields = {
        {"edCode", "Code", Kind::Upper, 6, "", "Code"},
        {"cmbOwner", "Owner", Kind::Lookup, 0, "", "Owner", {}, false, "vcSysSuite"},
        {"edName", "Name", Kind::Upper, 20, "", "Name"},
        {"edNote", "Note", Kind::Text, 10, "", "Note"},
        {"chkFlag", "Flag", Kind::Check, 0, "N", "Flag"},
        {"edCnt", "Count", Kind::Digits, 12, "0", "Cnt"},
        TFieldDef{"edSmall", "Small", Kind::Digits, 3, "0", "Small"}.Max(99),
        TFieldDef{"cmbUsage", "Usage", Kind::Combo, 0, "", "Usage"}.Items(
            {{"S", "SYSTEM"}, {"N", "NUMBERING"}}),
        {"edSuite", "Suite", Kind::Upper, 20, "", "Suite"},
        {"chkTick", "Tick", Kind::Check, 0, "N", "Tick"},
        {"edStartAt", "Start", Kind::Time, 0, "", "StartAt"},
    };
    return s;
}

class TKeptMaint : public TMaintScreen
{
public:
    explicit TKeptMaint(const TMaintSpec &spec = keptSpec()) : TMaintScreen(spec) {}
    using TMaintScreen::AddDuplicateCheck;
    using TMaintScreen::AddEntryRule;
    using TMaintScreen::AddRule;
    using TMaintScreen::Rules;
};

} // namespace

class TestUntouchedSave : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void untouchedSaveKeepsTheRow();
    void editedFieldsAloneChange();
    void keptLookupCodeIsShown();
    void upperCaseAppliesToTyping();
    void suiteKeyStartsEmptyOnAdd();
    void digitsBoundedByColumn_data();
    void digitsBoundedByColumn();
    void flagsAndTimesLeftAloneKeepTheirValue_data();
    void flagsAndTimesLeftAloneKeepTheirValue();
    void clickedFlagAndTypedTimeAreWritten();
    void ownRuleLeavesAStoredValueAlone();
    void rowDeletedMeanwhileIsNotSaved_data();
    void rowDeletedMeanwhileIsNotSaved();
    void entryRulesStayOutOfADelete();
    void duplicateTroubleIsItsOwn();
    void escInAnOpenListClosesTheList();
    void clickOpeningACheckListTicksNothing();

private:
    int addRow(const QString &values);
    crv::test::StoredRows row(int id) const;
    /// One column of a row as text, "<NULL>" for a NULL.
    QString column(int id, const QString &name) const;
    /// Opens the window in a mode on a row and runs act while it is shown.
    void open(int mode, int id, const std::function<void(TKeptMaint *)> &act,
              const std::function<void(TKeptMaint *)> &adjust = {});
};

void TestUntouchedSave::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite"),
                               SuiteRow("RETAIL", "Retail Suite"), FixtureTable}),
             qPrintable(StartError()));
}

void TestUntouchedSave::cleanup()
{
    Stop();
}

int TestUntouchedSave::addRow(const QString &values)
{
    const bool ok = m_env->exec(
        "INSERT INTO tstKept (Suite, Code, Owner, Name, Note, Flag, Cnt, Small, Usage) VALUES ("
        + values + ")");
    return ok ? m_env->scalar("SELECT MAX(RecID) FROM tstKept").toInt() : 0;
}

crv::test::StoredRows TestUntouchedSave::row(int id) const
{
    return SelectedRows(QString("SELECT Suite, Code, Owner, Name, Note, Flag, Cnt, Small, Usage"
                                " FROM tstKept WHERE RecID = %1").arg(id));
}

QString TestUntouchedSave::column(int id, const QString &name) const
{
    return m_env
        ->scalar(QString("SELECT COALESCE(CAST(%1 AS nvarchar(30)), '<NULL>') FROM tstKept"
                         " WHERE RecID = %2").arg(name).arg(id))
        .toString();
}

void TestUntouchedSave::open(int mode, int id, const std::function<void(TKeptMaint *)> &act,
                             const std::function<void(TKeptMaint *)> &adjust)
{
    ModalResponder modal;
    modal.expect("KEPTA").then([&](QDialog *d) {
        act(static_cast<TKeptMaint *>(d));
        if (d->isVisible())
            QTest::keyClick(d, Qt::Key_Escape);
    });
    auto *maint = new TKeptMaint;
    maint->setObjectName("KEPTA");
    if (adjust)
        adjust(maint);
    maint->xFunction = mode;
    maint->xRecID = id;
    maint->xSuite = "CORVANE";
    crv::ui::Modal::exec(maint);
    delete maint;
}

// A row holding what the widgets would never produce: a code the lookup lacks, lower case in
// upper-case fields, a NULL, a code the fixed list lacks. F10 with no edit leaves it as it
// was, to the byte.
void TestUntouchedSave::untouchedSaveKeepsTheRow()
{
    const int id = addRow("'Corvane', 'K1', 'GONE', 'Venezuela', NULL, 'N', 7, 5, 'Q'");
    const int other = addRow("'RETAIL', 'K1', 'RETAIL', 'OTHER', 'x', 'Y', 1, 1, 'S'");
    const auto before = row(id);
    const auto otherBefore = row(other);
    open(2, id, [&](TKeptMaint *m) {
        QCOMPARE(m->Text("cmbOwner"), QString("GONE"));
        QCOMPARE(m->Text("edName"), QString("Venezuela"));
        const SaveAttempt save = PressSave(m);
        QVERIFY2(!save.stillOpen, qPrintable(save.status));
    });
    QCOMPARE(row(id), before);
    QCOMPARE(row(other), otherBefore);
}

void TestUntouchedSave::editedFieldsAloneChange()
{
    const int id = addRow("'CORVANE', 'K1', 'GONE', 'Venezuela', NULL, 'N', 7, 5, 'Q'");
    open(2, id, [&](TKeptMaint *m) {
        type(m, "edNote", "typed");
        choose(m, "cmbUsage", "N");
        const SaveAttempt save = PressSave(m);
        QVERIFY2(!save.stillOpen, qPrintable(save.status));
    });
    QCOMPARE(row(id), QString("CORVANE|K1|GONE|Venezuela|typed|N|7|5|N"));
    // A chosen lookup item replaces the kept code.
    open(2, id, [&](TKeptMaint *m) {
        choose(m, "cmbOwner", "RETAIL");
        QVERIFY(!PressSave(m).stillOpen);
    });
    QCOMPARE(row(id), QString("CORVANE|K1|RETAIL|Venezuela|typed|N|7|5|N"));
}

void TestUntouchedSave::keptLookupCodeIsShown()
{
    const int id = addRow("'CORVANE', 'K1', 'GONE', 'N', NULL, 'N', 0, 0, 'S'");
    open(2, id, [&](TKeptMaint *m) {
        auto *combo = m->findChild<crv::ui::LookupCombo *>("cmbOwner");
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->placeholderText(), QString("GONE"));
        QCOMPARE(combo->count(), 2);
    });
}

void TestUntouchedSave::upperCaseAppliesToTyping()
{
    const int id = addRow("'CORVANE', 'K1', 'RETAIL', 'Venezuela', NULL, 'N', 0, 0, 'S'");
    open(2, id, [&](TKeptMaint *m) {
        QCOMPARE(m->Text("edName"), QString("Venezuela"));
        type(m, "edName", "Caracas");
        QCOMPARE(m->Text("edName"), QString("CARACAS"));
        QVERIFY(!PressSave(m).stillOpen);
    });
    QCOMPARE(row(id), QString("CORVANE|K1|RETAIL|CARACAS|<NULL>|N|0|0|S"));
}

// A field bound to a column named Suite that the user enters (the suites' own key) starts
// empty; only a read-only suite field shows the suite.
void TestUntouchedSave::suiteKeyStartsEmptyOnAdd()
{
    open(1, 0, [&](TKeptMaint *m) { QCOMPARE(m->Text("edSuite"), QString()); });
}

void TestUntouchedSave::digitsBoundedByColumn_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");   // empty: saved
    QTest::newRow("int at its edge") << "edCnt" << "2147483647" << "";
    QTest::newRow("int one over") << "edCnt" << "2147483648"
                                  << "The Count may not exceed 2147483647";
    QTest::newRow("int far over") << "edCnt" << "19999999999"
                                  << "The Count may not exceed 2147483647";
    QTest::newRow("declared bound at its edge") << "edSmall" << "99" << "";
    QTest::newRow("declared bound one over") << "edSmall" << "100"
                                             << "The Small may not exceed 99";
}

void TestUntouchedSave::digitsBoundedByColumn()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    const int id = addRow("'CORVANE', 'K1', 'RETAIL', 'N', NULL, 'N', 3, 3, 'S'");
    const auto before = row(id);
    open(2, id, [&](TKeptMaint *m) {
        type(m, field, value);
        const SaveAttempt save = PressSave(m);
        QCOMPARE(save.stillOpen, !message.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(save.status, message);
            QCOMPARE(save.focused, field);
        }
    });
    if (message.isEmpty())
        QCOMPARE(column(id, field.mid(2)), value);
    else
        QCOMPARE(row(id), before);
}

void TestUntouchedSave::flagsAndTimesLeftAloneKeepTheirValue_data()
{
    QTest::addColumn<QString>("tick");      // SQL literals
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("ticked");       // as the box shows it
    QTest::addColumn<QString>("expected");  // Tick|StartAt after F10
    // A flag is "Y", trailing blanks aside: "y" shows clear, and is kept as stored.
    QTest::newRow("y, empty time") << "'y'" << "''" << false << "y|";
    QTest::newRow("x, time that is none") << "'x'" << "'25:99'" << false << "x|25:99";
    QTest::newRow("T, NULL time") << "'T'" << "NULL" << false << "T|<NULL>";
    QTest::newRow("empty flag") << "''" << "'7:05'" << false << "|7:05";
    QTest::newRow("NULL flag") << "NULL" << "'08:00:00'" << false << "<NULL>|08:00:00";
    QTest::newRow("Y with a blank") << "'Y '" << "''" << true << "Y |";
}

// A check box or time edit the user left alone writes back what the row holds.
void TestUntouchedSave::flagsAndTimesLeftAloneKeepTheirValue()
{
    QFETCH(QString, tick);
    QFETCH(QString, start);
    QFETCH(bool, ticked);
    QFETCH(QString, expected);
    const int id = addRow("'CORVANE', 'K1', 'RETAIL', 'N', NULL, 'N', 3, 3, 'S'");
    QVERIFY(m_env->exec(QString("UPDATE tstKept SET Tick = %1, StartAt = %2 WHERE RecID = %3")
                            .arg(tick, start).arg(id)));
    const auto before = row(id);
    open(2, id, [&](TKeptMaint *m) {
        QCOMPARE(m->Checked("chkTick"), ticked);
        type(m, "edNote", "typed");     // another field edited
        const SaveAttempt save = PressSave(m);
        QVERIFY2(!save.stillOpen, qPrintable(save.status));
    });
    QCOMPARE(SelectedRows(QString("SELECT Tick, StartAt FROM tstKept WHERE RecID = %1").arg(id)),
             expected);
    // The other columns as they were, but the one typed into.
    QCOMPARE(before, QString("CORVANE|K1|RETAIL|N|<NULL>|N|3|3|S"));
    QCOMPARE(row(id), QString("CORVANE|K1|RETAIL|N|typed|N|3|3|S"));
}

void TestUntouchedSave::clickedFlagAndTypedTimeAreWritten()
{
    const int id = addRow("'CORVANE', 'K1', 'RETAIL', 'N', NULL, 'N', 3, 3, 'S'");
    QVERIFY(m_env->exec(QString("UPDATE tstKept SET Tick = 'y', StartAt = '' WHERE RecID = %1")
                            .arg(id)));
    // The stored "y" shows clear: a click ticks the box and writes "Y".
    open(2, id, [&](TKeptMaint *m) {
        auto *box = m->findChild<QAbstractButton *>("chkTick");
        QVERIFY(!box->isChecked());
        box->click();
        QVERIFY(!PressSave(m).stillOpen);
    });
    QCOMPARE(column(id, "Tick") + "|" + column(id, "StartAt"), QString("Y|"));
    open(2, id, [&](TKeptMaint *m) {
        m->findChild<QAbstractButton *>("chkTick")->click();
        auto *time = m->TimeField("edStartAt");
        time->setFocus();
        time->setSelectedSection(QDateTimeEdit::HourSection);
        QTest::keyClicks(time, "093000");
        QVERIFY(!PressSave(m).stillOpen);
    });
    QCOMPARE(column(id, "Tick") + "|" + column(id, "StartAt"), QString("N|09:30:00"));
}

// A bound of the screen's own checks what is typed: a stored value past it, left alone, is
// saved back as it is with the other fields.
void TestUntouchedSave::ownRuleLeavesAStoredValueAlone()
{
    const int id = addRow("'CORVANE', 'K1', 'RETAIL', 'N', NULL, 'N', 3, 500, 'S'");
    open(2, id, [&](TKeptMaint *m) {
        type(m, "edNote", "typed");
        const SaveAttempt save = PressSave(m);
        QVERIFY2(!save.stillOpen, qPrintable(save.status));
    });
    QCOMPARE(row(id), QString("CORVANE|K1|RETAIL|N|typed|N|3|500|S"));
    open(2, id, [&](TKeptMaint *m) {
        type(m, "edSmall", "501");
        const SaveAttempt save = PressSave(m);
        QVERIFY(save.stillOpen);
        QCOMPARE(save.status, QString("The Small may not exceed 99"));
    });
}

void TestUntouchedSave::rowDeletedMeanwhileIsNotSaved_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("change") << 2;
    QTest::newRow("delete") << 3;
}

// Another user deletes the row while it is open here: F10 says so, writes nothing and keeps
// the window open.
void TestUntouchedSave::rowDeletedMeanwhileIsNotSaved()
{
    QFETCH(int, mode);
    const int id = addRow("'CORVANE', 'K1', 'RETAIL', 'N', NULL, 'N', 3, 3, 'S'");
    const int other = addRow("'CORVANE', 'K2', 'RETAIL', 'N', NULL, 'N', 3, 3, 'S'");
    const auto otherBefore = row(other);
    open(mode, id, [&](TKeptMaint *m) {
        if (mode == 2)
            type(m, "edNote", "typed");
        QVERIFY(m_env->exec(QString("DELETE FROM tstKept WHERE RecID = %1").arg(id)));
        const SaveAttempt save = PressSave(m);
        QVERIFY(save.stillOpen);
        QCOMPARE(save.status, QString("This record no longer exists: another user has deleted"
                                      " it. Nothing was saved"));
        QCOMPARE(save.kind, QString("Error"));
        if (mode == 2)
            QCOMPARE(m->Text("edNote"), QString("typed"));
        QVERIFY(!m->Saved());
    });
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM tstKept").toInt(), 1);
    QCOMPARE(row(other), otherBefore);
}

// A rule on the form of what is typed does not stop the delete of a row stored otherwise;
// the validation of the window still runs there.
void TestUntouchedSave::entryRulesStayOutOfADelete()
{
    const int id = addRow("'CORVANE', 'K1', 'RETAIL', 'N', NULL, 'N', 3, 3, 'S'");
    const int second = addRow("'CORVANE', 'K2', 'RETAIL', 'N', NULL, 'N', 3, 3, 'S'");
    open(3, id, [&](TKeptMaint *m) {
        m->AddEntryRule("edNote", "Note must be typed", [] { return true; });
        QVERIFY(!PressSave(m).stillOpen);
    });
    QCOMPARE(m_env->scalar(QString("SELECT COUNT(*) FROM tstKept WHERE RecID = %1").arg(id))
                 .toInt(), 0);
    QCOMPARE(m_env->scalar(QString("SELECT COUNT(*) FROM tstKept WHERE RecID = %1")
                               .arg(second)).toInt(), 1);
    open(3, second, [&](TKeptMaint *m) {
        m->AddRule("edNote", "Refused on delete", [] { return true; });
        const SaveAttempt save = PressSave(m);
        QVERIFY(save.stillOpen);
        QCOMPARE(save.status, QString("Refused on delete"));
    });
    QCOMPARE(m_env->scalar(QString("SELECT COUNT(*) FROM tstKept WHERE RecID = %1")
                               .arg(second)).toInt(), 1);
}

// A duplicate check that could not read says so; a later refusal by another rule keeps its
// own text.
void TestUntouchedSave::duplicateTroubleIsItsOwn()
{
    {
        ModalResponder modal;
        modal.expect("KEPTA").then([&](QDialog *d) {
            auto *m = static_cast<TKeptMaint *>(d);
            m->AddDuplicateCheck("edCode", [] { return QString("SELECT RecID FROM NoSuchTable"); },
                                 "NoSuchTable", [] { return QString("Duplicate Code"); });
            type(m, "edCode", "K9");
            modal.expect("TfrmCMN001").accept();
            const SaveAttempt save = PressSave(m);
            QCOMPARE(save.status,
                     QString("The entry could not be checked for duplicates; it was not saved"));
            QCOMPARE(modal.shown("TfrmCMN001").size(), 1);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        auto *maint = new TKeptMaint;
        maint->setObjectName("KEPTA");
        crv::ui::Modal::exec(maint);
        delete maint;
    }
    open(1, 0, [&](TKeptMaint *m) {
        // An add-only rule that is no duplicate check.
        m->Rules().append({"edCode", [] { return QString("Character not allowed"); },
                           [] { return true; }, true});
        type(m, "edCode", "K!");
        QCOMPARE(PressSave(m).status, QString("Character not allowed"));
    });
}

void TestUntouchedSave::escInAnOpenListClosesTheList()
{
    const int id = addRow("'CORVANE', 'K1', 'RETAIL', 'N', NULL, 'N', 3, 3, 'S'");
    open(2, id, [&](TKeptMaint *m) {
        type(m, "edNote", "typed");
        auto *combo = m->findChild<QComboBox *>("cmbUsage");
        combo->setFocus();
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QTRY_VERIFY(!combo->view()->isVisible());
        QVERIFY(m->isVisible());
        QCOMPARE(m->Text("edNote"), QString("typed"));
        QVERIFY(!PressSave(m).stillOpen);
    });
    QCOMPARE(row(id), QString("CORVANE|K1|RETAIL|N|typed|N|3|3|S"));
}

void TestUntouchedSave::clickOpeningACheckListTicksNothing()
{
    crv::ui::CheckListCombo combo;
    combo.addCheckItem("All services | ALL", "ALL");
    combo.addCheckItem("Mail | MAIL", "MAIL");
    combo.resize(260, 24);
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    // The press opens the list; its release lands on the list's first item.
    QTest::mousePress(&combo, Qt::LeftButton, {}, QPoint(20, 12));
    QTRY_VERIFY(combo.view()->isVisible());
    QWidget *viewport = combo.view()->viewport();
    const QPoint first = combo.view()->visualRect(combo.model()->index(0, 0)).center();
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, first);
    QCOMPARE(combo.checkedCodes(), QStringList());
    // A click in the open list ticks the item under it.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, first);
    QCOMPARE(combo.checkedCodes(), QStringList{"ALL"});
    combo.hidePopup();
}

QTEST_MAIN(TestUntouchedSave)
#include "tst_untouchedsave.moc"
