// The terminal-server user screens, the session-id draw and the category check list, driven
// as a user drives them.

#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "data/DataModules.h"
#include "platform/ui/CheckListCombo.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/NavBar.h"
#include "screens/control/vwyn500.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using crv::test::AppDriver;
using crv::test::ModalResponder;
using crv::ui::CheckListCombo;

class TestVWYN500 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterAllScreens(); }
    void init();
    void cleanup();

    void drawSessionId_data();
    void drawSessionId();
    void newUserGetsSessionIdPasswordAndEmptyDate();
    void collisionsHitTheCap();
    void failingProbeStopsAtOnce();
    void noDefaultPasswordRefusesTheAdd();
    void defaultPasswordNeverInTheErrorFile();
    void categoriesStoredAndCheckedAgain();
    void storedCategoryTexts_data();
    void storedCategoryTexts();
    void storedCategoriesChangedByTheUser();
    void checkListCommands();
    void clickOpeningTheCategoriesTicksNothing();
    void moreThanFiftyCategoriesRefused();
    void refusedEntries_data();
    void refusedEntries();
    void deleteTakesTheChosenUser();
    void changeKeepsCodeSessionAndPassword();
    void listStatusCommandsAndRelocation();
    void hostileInput_data();
    void hostileInput();
    void roundTrip();
    void screenshots();

private:
    TListScreen *openList() { return qobject_cast<TListScreen *>(m_app->Open("VWYN500")); }
    void addCategory(const QString &suite, const QString &code, const QString &description)
    {
        m_env->exec(QString("INSERT INTO vcSvrCategory (Suite, SvrCatCode, SvrCatDesc) VALUES"
                            " ('%1', '%2', '%3')").arg(suite, code, description));
    }
    int addUser(const QString &code, const QString &categories = "1#H#", int session = 345678)
    {
        m_env->exec(QString("INSERT INTO vcSysTSUsers (UserCode, UserPswd, UserName, UserStatus,"
                            " SessionID, PswdDate, SvrCatCode, CrvUserCode) VALUES ('%1',"
                            " 'Stored-Pw', 'User %1', 'S', %3, '2025/01/01', '%2', 'CRV')")
                        .arg(code, categories).arg(session));
        return m_env->scalar("SELECT MAX(RecID) FROM vcSysTSUsers").toInt();
    }
    crv::test::StoredRows user(const QString &code)
    {
        return crv::test::SelectedRows(
            &cData.CorvaneCommon,
            QString("SELECT UserCode, UserPswd, UserName, UserStatus, SessionID, PswdDate,"
                    " SvrCatCode, CrvUserCode FROM vcSysTSUsers WHERE UserCode = '%1'"
                    " ORDER BY RecID").arg(code));
    }
    static CheckListCombo *categories(QDialog *d)
    {
        return AppDriver::Find<CheckListCombo>(d, "clSvrCategory");
    }
    static void check(QDialog *d, const QStringList &codes)
    {
        categories(d)->setCheckedCodes(codes);
    }
    static QString checkedShown(QDialog *d)
    {
        return categories(d)->checkedCodes().join(',');
    }
    int users() { return m_env->scalar("SELECT COUNT(*) FROM vcSysTSUsers").toInt(); }
};

void TestVWYN500::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite"),
                               SuiteRow("RETAIL", "Retail Suite")}, "RETAIL"),
             qPrintable(StartError()));
    addCategory("CORVANE", "H", "Head Office");
    addCategory("CORVANE", "B", "Branch | Shops");
    addCategory("CORVANE", "X", "Extra");
    addCategory("RETAIL", "R", "Retail only");
    ShowMainWindow();
}

void TestVWYN500::cleanup()
{
    TfrmVWYN500A::SetRandomSource({});
    Stop();
}

void TestVWYN500::drawSessionId_data()
{
    QTest::addColumn<QList<int>>("draws");          // what the random source gives in turn
    QTest::addColumn<QString>("answers");           // probe answers: F found, N not, E error
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("sessionId");
    QTest::addColumn<int>("tries");
    using O = TSessionIdDraw::Outcome;
    QTest::newRow("free at once") << QList<int>{456789} << "N" << int(O::Drawn) << 456789 << 1;
    QTest::newRow("each zero its own digit")
        << QList<int>{300400, 1, 8, 2, 7} << "N" << int(O::Drawn) << 318427 << 1;
    QTest::newRow("taken, then free")
        << QList<int>{213547, 987653} << "FN" << int(O::Drawn) << 987653 << 2;
    QTest::newRow("probe error stops at once")
        << QList<int>{456789} << "E" << int(O::ProbeFailed) << 0 << 1;
    QTest::newRow("always taken stops at the cap")
        << QList<int>{456789} << "F" << int(O::Exhausted) << 0 << MaxSessionIdTries;
}

void TestVWYN500::drawSessionId()
{
    QFETCH(QList<int>, draws);
    QFETCH(QString, answers);
    QFETCH(int, outcome);
    QFETCH(int, sessionId);
    QFETCH(int, tries);
    int next = 0;
    QStringList bounds;
    auto random = [&](int low, int high) {
        bounds << QString("%1-%2").arg(low).arg(high);
        return draws.at(qMin(next++, int(draws.size()) - 1));
    };
    int probed = 0;
    QList<int> ids;
    auto probe = [&](int id, QString *error) {
        ids << id;
        const QChar answer = answers.at(qMin(probed++, int(answers.size()) - 1));
        if (answer == 'E')
            *error = "no such column";
        return answer == 'F' ? TDuplicateProbe::Found
                             : answer == 'N' ? TDuplicateProbe::NotFound : TDuplicateProbe::Error;
    };
    const TSessionIdDraw draw = DrawSessionID(random, probe);
    QCOMPARE(int(draw.outcome), outcome);
    QCOMPARE(draw.sessionId, sessionId);
    QCOMPARE(draw.tries, tries);
    QCOMPARE(probed, tries);
    QCOMPARE(bounds.first(), QString("213547-987654"));
    if (draws.size() > 2)
        QCOMPARE(bounds.at(1), QString("1-9"));
    for (int id : std::as_const(ids)) {
        const QString digits = QString::number(id);
        QVERIFY2(digits.size() == 6 && !digits.contains('0') && id >= 213547, qPrintable(digits));
    }
}

void TestVWYN500::newUserGetsSessionIdPasswordAndEmptyDate()
{
    addUser("OLD1", "1#H#", 611111);
    TListScreen *list = openList();
    QString shownBefore;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN500A", 1, 0, [&](QDialog *d) {
        shownBefore = edit(d, "edSessionID")->text();
        QVERIFY(edit(d, "edSessionID")->isReadOnly());
        type(d, "edUserCode", "ts01");
        type(d, "edUserName", "Till user");
        check(d, {"H"});
    });
    QVERIFY(!attempt.stillOpen);
    QCOMPARE(shownBefore, QString("0"));
    const crv::test::StoredRows row = user("ts01");
    QCOMPARE(row.value(0, 1), QString(crv::test::TestEnvironment::DefaultTsPassword));
    QCOMPARE(row.value(0, 3), QString("A"));
    QCOMPARE(row.value(0, 5), QString());
    QCOMPARE(row.value(0, 6), QString("1#H#"));
    const QString session = row.value(0, 4);
    QVERIFY2(session.size() == 6 && !session.contains('0') && session.toInt() >= 213547
                 && session != "611111",
             qPrintable(session));
}

void TestVWYN500::collisionsHitTheCap()
{
    addUser("OLD1", "1#H#", 213547);
    int draws = 0;
    TfrmVWYN500A::SetRandomSource([&](int low, int) {
        ++draws;
        return low;
    });
    TListScreen *list = openList();
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN500A", 1, 0, [](QDialog *d) {
        type(d, "edUserCode", "TS02");
        type(d, "edUserName", "Second");
        check(d, {"B"});
    });
    QVERIFY(attempt.stillOpen);
    QCOMPARE(attempt.status, QString("No free Session ID found in 1000 tries"));
    QCOMPARE(draws, MaxSessionIdTries);
    QCOMPARE(users(), 1);
}

void TestVWYN500::failingProbeStopsAtOnce()
{
    // The table goes away between the checks and the draw: every probe would fail.
    int draws = 0;
    TfrmVWYN500A::SetRandomSource([&](int, int) {
        if (draws++ == 0) {
            QSqlQuery alter(cData.CorvaneCommon.db());
            alter.exec("ALTER TABLE vcSysTSUsers RENAME TO vcSysTSUsersGone");
        }
        return 456789;
    });
    TListScreen *list = openList();
    SaveAttempt attempt;
    int gone = -1;
    QList<crv::test::ShownDialog> shown;
    OpenInMode(list, "TfrmVWYN500A", 1, 0, [&](QDialog *d) {
        type(d, "edUserCode", "TS03");
        type(d, "edUserName", "Third");
        check(d, {"B"});
        {
            ModalResponder modal;   // the error window of the failed draw
            modal.expect("TfrmCMN001").click("btnClose");
            attempt = PressSave(d);
            shown = modal.shown("TfrmCMN001");
        }
        gone = m_env->scalar("SELECT COUNT(*) FROM vcSysTSUsersGone").toInt();
        QSqlQuery back(cData.CorvaneCommon.db());
        back.exec("ALTER TABLE vcSysTSUsersGone RENAME TO vcSysTSUsers");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(attempt.stillOpen);
    QCOMPARE(draws, 1);
    QCOMPARE(shown.size(), 1);
    const crv::test::ShownDialog error = shown.value(0);
    QCOMPARE(error.field("lblPrgName"), QString("VWYN500A"));
    QCOMPARE(error.field("lblRoutine"), QString("DrawSessionID"));
    QVERIFY(error.field("edMessage").contains("SQL Error on Table: vcSysTSUsers :-"));
    QCOMPARE(gone, 0);
    QCOMPARE(users(), 0);
}

void TestVWYN500::noDefaultPasswordRefusesTheAdd()
{
    gSettings.defaultTsPassword.clear();
    TListScreen *list = openList();
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN500A", 1, 0, [](QDialog *d) {
        type(d, "edUserCode", "TS04");
        type(d, "edUserName", "Fourth");
        check(d, {"H"});
    });
    QVERIFY(attempt.stillOpen);
    QCOMPARE(attempt.status,
             QString("No default password is set up for new Terminal Server Users"));
    QCOMPARE(users(), 0);
}

void TestVWYN500::defaultPasswordNeverInTheErrorFile()
{
    QSqlQuery trigger(cData.CorvaneCommon.db());
    QVERIFY(trigger.exec("CREATE TRIGGER trNoUsers BEFORE INSERT ON vcSysTSUsers"
                         " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    TListScreen *list = openList();
    SaveAttempt attempt;
    OpenInMode(list, "TfrmVWYN500A", 1, 0, [&](QDialog *d) {
        type(d, "edUserCode", "TS15");
        type(d, "edUserName", "Refused");
        check(d, {"H"});
        {
            ModalResponder modal;   // the failed insert's message
            modal.expect("QMessageBox").accept();
            attempt = PressSave(d);
        }
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(attempt.stillOpen);
    QFile file(gExePath + "CMNSQLError.TXT");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    QVERIFY(text.contains("INSERT INTO vcSysTSUsers"));
    QVERIFY(!text.contains(crv::test::TestEnvironment::DefaultTsPassword));
}

void TestVWYN500::categoriesStoredAndCheckedAgain()
{
    TListScreen *list = openList();
    QStringList offered;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN500A", 1, 0, [&](QDialog *d) {
        CheckListCombo *c = categories(d);
        for (int i = 0; i < c->count(); ++i)
            offered << c->itemCode(i) + '=' + c->itemText(i);
        type(d, "edUserCode", "TS05");
        type(d, "edUserName", "Fifth");
        check(d, {"H", "B"});
        QCOMPARE(c->closedText(), QString("[Branch | Shops | B,Head Office | H]"));
    });
    QVERIFY(!attempt.stillOpen);
    // The suite "CORVANE"'s categories, though "RETAIL" is current; the code is the item's
    // own, whatever "|" its description holds.
    QCOMPARE(offered, QStringList({"B=Branch | Shops | B", "H=Head Office | H",
                                   "X=Extra | X"}));
    QCOMPARE(user("TS05").value(0, 6), QString("2#B#H#"));

    // Stored as "2#H#B#" by another program: exactly those two are checked again.
    const int id = addUser("TS06", "2#H#B#");
    list->BuildGrid();
    QString shown;
    OpenInMode(list, "TfrmVWYN500A", 2, id, [&](QDialog *d) {
        shown = checkedShown(d);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(shown, QString("B,H"));
}

// One plain click on the closed category list opens it: the release of that click, over the
// first item, ticks nothing; Esc then closes the list, not the window.
void TestVWYN500::clickOpeningTheCategoriesTicksNothing()
{
    TListScreen *list = openList();
    const int id = addUser("TS07", "1#H#");
    list->BuildGrid();
    QString shown;
    bool stayed = false;
    OpenInMode(list, "TfrmVWYN500A", 2, id, [&](QDialog *d) {
        CheckListCombo *c = categories(d);
        QTest::mousePress(c, Qt::LeftButton, {}, QPoint(20, c->height() / 2));
        QTRY_VERIFY(c->view()->isVisible());
        const QPoint first = c->view()->visualRect(c->model()->index(0, 0)).center();
        QTest::mouseRelease(c->view()->viewport(), Qt::LeftButton, {}, first);
        shown = checkedShown(d);
        QTest::keyClick(c->view(), Qt::Key_Escape);
        QTRY_VERIFY(!c->view()->isVisible());
        stayed = d->isVisible();
        if (stayed)
            QTest::keyClick(d, Qt::Key_F10);
    });
    QCOMPARE(shown, QString("H"));
    QVERIFY(stayed);
    QCOMPARE(user("TS07").value(0, 6), QString("1#H#"));
}

void TestVWYN500::storedCategoryTexts_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("codes");     // the codes the text gives
    QTest::addColumn<QString>("checked");   // the items checked when it is shown
    QTest::newRow("count and codes") << "1#X#" << "X" << "X";
    QTest::newRow("count above the codes") << "9#H#" << "H" << "H";
    QTest::newRow("count below the codes") << "1#B#H#" << "B" << "B";
    // What the list lacks is shown as an item of its own: a code, or the text as it stands.
    QTest::newRow("unknown code") << "1#Q#" << "Q" << "Q";
    QTest::newRow("known and unknown codes") << "2#H#Q#" << "H,Q" << "H,Q";
    QTest::newRow("no count") << "H#B#" << "" << "H#B#";
    QTest::newRow("not a number") << "abc" << "" << "abc";
    QTest::newRow("negative count") << "-2#H#" << "" << "-2#H#";
}

// A stored category text is shown as far as it goes, and an untouched save keeps it.
void TestVWYN500::storedCategoryTexts()
{
    QFETCH(QString, stored);
    QFETCH(QString, codes);
    QFETCH(QString, checked);
    QCOMPARE(CategoryCodes(stored).join(','), codes);
    const int id = addUser("TS07", stored);
    const auto before = user("TS07");
    TListScreen *list = openList();
    QString shown;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN500A", 2, id, [&](QDialog *d) {
        shown = checkedShown(d);
    });
    QCOMPARE(shown, checked);
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(user("TS07"), before);
}

// Categories chosen anew replace a stored text that could not be read; a code the list
// lacks stays while it is checked.
void TestVWYN500::storedCategoriesChangedByTheUser()
{
    addUser("TS07", "H#B#");
    addUser("TS08", "2#Q#H#", 345699);
    TListScreen *list = openList();
    auto tick = [&](const QString &code, const QString &add) {
        SaveAttempt attempt = TryInMode(list, "TfrmVWYN500A", 2, m_env->scalar(
            QString("SELECT RecID FROM vcSysTSUsers WHERE UserCode = '%1'").arg(code)).toInt(),
            [&](QDialog *d) {
                CheckListCombo *combo = categories(d);
                for (int i = 0; i < combo->count(); ++i) {
                    if (combo->itemCode(i) == add)
                        combo->setChecked(i, true);
                }
            });
        QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    };
    tick("TS07", "X");
    tick("TS08", "X");
    QCOMPARE(user("TS07").value(0, 6), QString("1#X#"));
    QCOMPARE(user("TS08").value(0, 6), QString("3#H#X#Q#"));
}

void TestVWYN500::checkListCommands()
{
    CheckListCombo combo;
    combo.addCheckItem("One", "1");
    combo.addCheckItem("Two | 3", "2");
    auto run = [&](const char *action) {
        combo.selectMenu()->findChild<QAction *>(action)->trigger();
        return combo.checkedCodes().join(',');
    };
    QCOMPARE(combo.selectMenu()->objectName(), QString("mnuSelect"));
    QCOMPARE(run("mnuSelectAll"), QString("1,2"));
    QCOMPARE(combo.closedText(), QString("[One,Two | 3]"));
    QCOMPARE(run("mnuInvertSelection"), QString());   // all checked: all cleared
    QCOMPARE(combo.closedText(), QString("[]"));
    combo.setChecked(1, true);
    QCOMPARE(run("mnuInvertSelection"), QString("1"));
    QCOMPARE(run("mnuDeselectAll"), QString());
    QStringList captions;
    for (QAction *a : combo.selectMenu()->actions())
        captions << a->text();
    QCOMPARE(captions, QStringList({"Select &All", "&De-Select ALL", "&Invert Selection"}));
    // A click in the open list checks the item and leaves the list open.
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    combo.showPopup();
    QAbstractItemView *view = combo.view();
    QTRY_VERIFY(view->isVisible());
    const QRect second = view->visualRect(view->model()->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(combo.checkedCodes(), QStringList({"2"}));
    QVERIFY(view->isVisible());
    combo.hidePopup();
    QCOMPARE(combo.closedText(), QString("[Two | 3]"));
}

void TestVWYN500::moreThanFiftyCategoriesRefused()
{
    QStringList fifty;
    for (int i = 0; i < 51; ++i) {
        addCategory("CORVANE", QString("C%1").arg(i, 2, 10, QChar('0')), "Many");
        fifty << QString("C%1").arg(i, 2, 10, QChar('0'));
    }
    fifty.removeLast();
    TListScreen *list = openList();
    const auto add = [&](const std::function<void(QDialog *)> &tick) {
        return TryInMode(list, "TfrmVWYN500A", 1, 0, [&](QDialog *d) {
            type(d, "edUserCode", "TS08");
            type(d, "edUserName", "Many");
            tick(d);
        });
    };
    const SaveAttempt attempt = add([](QDialog *d) { categories(d)->selectAll(); });
    QVERIFY(attempt.stillOpen);
    QCOMPARE(attempt.status, QString("Select no more than 50 Category Codes"));
    QCOMPARE(attempt.focused, QString("clSvrCategory"));
    QCOMPARE(users(), 0);
    // At the edge the user is saved with every code.
    QVERIFY(!add([&](QDialog *d) { check(d, fifty); }).stillOpen);
    QCOMPARE(m_env->scalar("SELECT SvrCatCode FROM vcSysTSUsers").toString(),
             "50#" + fifty.join('#') + '#');
}

void TestVWYN500::refusedEntries_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("code");          // typed on add only
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QString>("status");        // the user's stored status
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no code") << 1 << " " << "Name" << QStringList{"H"} << "S"
                             << "Enter a User Code" << "edUserCode";
    QTest::newRow("no name") << 1 << "TS10" << "  " << QStringList{"H"} << "S"
                             << "Enter the Users Name" << "edUserName";
    QTest::newRow("no category") << 1 << "TS10" << "Name" << QStringList{} << "S"
                                 << "Select Category Codes" << "clSvrCategory";
    QTest::newRow("code taken") << 1 << "TS09" << "Name" << QStringList{"H"} << "S"
                                << "Duplicate User Code Entered" << "edUserCode";
    QTest::newRow("change: name blanked") << 2 << "" << " " << QStringList{"H"} << "S"
                                          << "Enter the Users Name" << "edUserName";
    QTest::newRow("change: categories cleared") << 2 << "" << "Name" << QStringList{} << "S"
                                                << "Select Category Codes" << "clSvrCategory";
    // A status of blanks stored by other means is no status.
    QTest::newRow("change: stored status blank") << 2 << "" << "Name" << QStringList{"H"}
                                                 << "  " << "Select the User Status"
                                                 << "cmbUserStatus";
}

// The checks of the user window, each with its text in the kind "Error" on the field it
// names; nothing is written.
void TestVWYN500::refusedEntries()
{
    QFETCH(int, mode);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QStringList, categories);
    QFETCH(QString, status);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    const int id = addUser("TS09");
    addUser("TS11", "1#B#", 345699);
    m_env->exec(QString("UPDATE vcSysTSUsers SET UserStatus = '%1' WHERE RecID = %2")
                    .arg(status).arg(id));
    TListScreen *list = openList();
    QVERIFY2(!focus.isEmpty(), "every refusal names its field");
    const QStringList faults = crv::test::TryRefusal([&] {
        return TryInMode(list, "TfrmVWYN500A", mode, id, [&](QDialog *d) {
            if (mode == 1)
                type(d, "edUserCode", code);
            type(d, "edUserName", name);
            check(d, categories);
        });
    }, message, focus, {"vcSysTSUsers"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// Delete mode runs no checks (the user deleted has no name and no category) and deletes the
// user chosen, not the other.
void TestVWYN500::deleteTakesTheChosenUser()
{
    addUser("TS09");
    const int id = addUser("TS10", "", 345699);
    addUser("TS11", "1#B#", 456789);
    m_env->exec(QString("UPDATE vcSysTSUsers SET UserName = '' WHERE RecID = %1").arg(id));
    TListScreen *list = openList();
    QString view;
    OpenInMode(list, "TfrmVWYN500A", 3, id, [&](QDialog *d) {
        view = ModeView(d);
        QTest::keyClick(d, Qt::Key_F10);
    });
    QCOMPARE(view, QString(DeleteModeView));
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     "SELECT UserCode FROM vcSysTSUsers ORDER BY RecID"),
             QString("TS09\nTS11"));
    QCOMPARE(list->Grid()->rowCount(), 2);
}

void TestVWYN500::changeKeepsCodeSessionAndPassword()
{
    const int id = addUser("TS11", "1#H#", 345678);
    TListScreen *list = openList();
    bool keyLocked = false;
    QString colour;
    OpenInMode(list, "TfrmVWYN500A", 2, id, [&](QDialog *d) {
        keyLocked = edit(d, "edUserCode")->isReadOnly();
        colour = AppDriver::Find<crv::ui::LabeledEdit>(d, "edUserCode")->color().name();
        QCOMPARE(FocusedField(d), QString("edUserName"));
        QCOMPARE(edit(d, "edSessionID")->text(), QString("345678"));
        type(d, "edUserName", "Renamed");
        choose(d, "cmbUserStatus", "A");
        check(d, {"X", "H"});
        type(d, "edCrvUserCode", "NEWCRV");
        QTest::keyClick(d, Qt::Key_F10);
    });
    QVERIFY(keyLocked);
    QCOMPARE(colour, QString("#eaf4ea"));
    QCOMPARE(user("TS11"), QString("TS11|Stored-Pw|Renamed|A|345678|2025/01/01|2#H#X#|NEWCRV"));
    QString view;
    OpenInMode(list, "TfrmVWYN500A", 3, id, [&](QDialog *d) {
        view = ModeView(d);
        QTest::keyClick(d, Qt::Key_F10);
    });
    QCOMPARE(view, QString(DeleteModeView));
    QCOMPARE(users(), 0);
}

void TestVWYN500::listStatusCommandsAndRelocation()
{
    addUser("A1");
    const int second = addUser("B2", "1#H#", 345679);
    m_env->exec("UPDATE vcSysTSUsers SET UserStatus = 'A' WHERE UserCode = 'A1'");
    TListScreen *list = openList();
    QCOMPARE(list->Grid()->displayText(0, "UserStatus"), QString("Active"));
    QCOMPARE(list->Grid()->displayText(1, "UserStatus"), QString("Suspended"));
    QCOMPARE(list->ToolbarFlags(), QString("NNN"));
    auto *nav = AppDriver::Find<crv::ui::NavBar>(list, "dxNavBar1");
    QVERIFY(!nav->isItemEnabled("dxCopyUser"));
    QVERIFY(!nav->isItemEnabled("dxViewLogs"));
    // 129-132 are not this list's: the focus stays.
    list->HandleToolbarCommand(132);
    QCOMPARE(list->Grid()->focusedRow(), 0);
    list->HandleToolbarCommand(133);
    QVERIFY(list->Grid()->isGroupByBoxVisible());
    list->HandleToolbarCommand(134);
    QVERIFY(list->Grid()->isColumnFiltering());
    addUser("C3", "1#H#", 345680);
    list->HandleToolbarCommand(128);
    QCOMPARE(list->Grid()->rowCount(), 3);
    addUser("D4", "1#H#", 345681);
    QTest::keyClick(list->Grid()->view(), Qt::Key_F5);
    QCOMPARE(list->Grid()->rowCount(), 4);
    // The shared relocation: the row comes to the top, then the globals are cleared.
    gRelocateRow = true;
    gRecID = second;
    list->BuildGrid();
    QCOMPARE(list->Grid()->focusedValue("RecID").toInt(), second);
    QVERIFY(!gRelocateRow);
    QCOMPARE(gRecID, 0);
    // Update and Delete do nothing on an empty list.
    m_env->exec("DELETE FROM vcSysTSUsers");
    list->BuildGrid();
    ModalResponder modal;
    list->dxUpdateClick();
    list->dxDeleteClick();
    QVERIFY(modal.shown().isEmpty());
}

void TestVWYN500::hostileInput_data()
{
    AddHostileColumns();
    QTest::newRow("name") << "edUserName" << "UserName" << 50 << false;
    QTest::newRow("suite user") << "edCrvUserCode" << "CrvUserCode" << 10 << false;
}

void TestVWYN500::hostileInput()
{
    const int id = addUser("TS12");
    TListScreen *list = openList();
    const QStringList faults =
        RunHostileInput(list, "TfrmVWYN500A", HostileRow("vcSysTSUsers", id));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN500::roundTrip()
{
    const int id = addUser("TS13", "2#H#B#");
    addUser("TS14", "1#B#", 345699);
    const int second = addUser("TS15", "1#H#", 456789);
    TListScreen *list = openList();
    crv::test::RoundTripTarget target;
    target.db = &cData.CorvaneCommon;
    target.table = "vcSysTSUsers";
    target.recId = id;
    // The categories are no field of the check: a new user is given one as a user would.
    target.openInMode = [list](int mode, int recId, const std::function<void(QWidget *)> &act) {
        OpenInMode(list, "TfrmVWYN500A", mode, recId, [&](QDialog *d) {
            if (mode == 1)
                check(d, {"X"});
            act(d);
        });
    };
    target.openScreen = [&target](const std::function<void(QWidget *)> &act) {
        target.openInMode(2, target.recId, act);
    };
    // Category texts the check list would not build: its codes in another order, a code the
    // list lacks (shown as an item of its own).
    target.oddValues = {{"SvrCatCode", "2#H#B#"}};
    QStringList faults = crv::test::RunRoundTrip(target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    target.recId = second;
    target.oddValues = {{"SvrCatCode", "1#Q#"}};
    faults = crv::test::RunRoundTrip(target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN500::screenshots()
{
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    addUser("JSMITH", "2#H#B#", 345678);
    addUser("TILL01", "1#X#", 612345);
    TListScreen *list = openList();
    SaveScreenshot(list->Frame(), folder, "VWYN500.png");
    const int first = list->Grid()->focusedValue("RecID").toInt();
    OpenInMode(list, "TfrmVWYN500A", 2, first, [&](QDialog *d) {
        SaveScreenshot(d, folder, "TfrmVWYN500A.png");
        categories(d)->showPopup();
        QTest::qWait(50);
        SaveScreenshot(d, folder, "TfrmVWYN500A-categories.png");
        categories(d)->hidePopup();
        QCoreApplication::processEvents();     // the list's closing is over: Esc is the window's
        QTest::keyClick(d, Qt::Key_Escape);
    });
}

QTEST_MAIN(TestVWYN500)
#include "tst_vwyn500.moc"
