// The company-database screens driven as a user drives them, on an embedded common database.

#include "support/AppDriver.h"
#include "support/HostileInput.h"
#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/RoundTrip.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NavBar.h"
#include "screens/control/vwyn030.h"
#include "screens/pattern/SystemCommands.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using crv::test::AppDriver;
using crv::test::ModalResponder;

class TestVWYN030 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listColumnsAndDefaultHost();
    void newRowDefaults();
    void leavingDatabaseName_data();
    void leavingDatabaseName();
    void refusedEntries_data();
    void refusedEntries();
    void sequenceBoundedByItsColumn_data();
    void sequenceBoundedByItsColumn();
    void subDatabaseRefusals_data();
    void subDatabaseRefusals();
    void subDatabaseKeepsCodesTheListLacks_data();
    void subDatabaseKeepsCodesTheListLacks();
    void copyRefusedUntilRenamedKeepsHiddenCredentials();
    void sameNameInAnotherSuiteAccepted();
    void deleteAsksAndRemovesSubDatabasesTogether();
    void credentialsRoundTripForOrdinaryUser();
    void systemModeAndView_data();
    void systemModeAndView();
    void toolbarCommands();
    void subDatabases();
    void subDatabaseOfEmptyList();
    void hostileInput_data();
    void hostileInput();
    void roundTrip();
    void subDatabaseRoundTrip();
    void subDatabaseDeletedMeanwhile_data();
    void subDatabaseDeletedMeanwhile();
    void subDatabaseUntouchedKeepsOddValues_data();
    void subDatabaseUntouchedKeepsOddValues();
    void storedTypeAndLocation_data();
    void storedTypeAndLocation();
    void clickedLocationIsWritten();
    void screenshots();

private:
    TfrmVWYN030 *openList();
    int addDatabase(const QString &suite, int seq, const QString &name, const QString &host,
                    const QString &user = "dbuser", const QString &pswd = "dbpw");
    int addSub(int mainId, const QString &name);
    /// Every sub-database row as text, in RecID order.
    crv::test::StoredRows subRows() const;
    static QString status(QDialog *d) { return qobject_cast<TMaintScreen *>(d)->StatusText(); }
    /// Opens the sub-database window in a mode on a sub-database of the company database
    /// mainId (through its list) and runs act while it is on screen.
    void openSubDatabase(TfrmVWYN030 *list, int mainId, int mode, int subId,
                         const std::function<void(QDialog *)> &act);
};

void TestVWYN030::initTestCase()
{
    RegisterAllScreens();
}

void TestVWYN030::init()
{
    const QStringList setup = {
        SuiteRow("CORVANE", "Corvane"),
        SuiteRow("RETAIL", "Retail"),
        "INSERT INTO vcSvrCategory (Suite, SvrCatCode, SvrCatDesc) VALUES ('CORVANE', 'ALL',"
        " 'All services')",
        "INSERT INTO vcSvrCategory (Suite, SvrCatCode, SvrCatDesc) VALUES ('CORVANE', 'HQ',"
        " 'Head office')",
        DriverRow("MSOLEDBSQL", "OLE DB"),
        DriverRow("SQLOLEDB.1", "Old"),
        DriverRow("SQLNCLI11", "Native"),
        "INSERT INTO vcModules (Suite, ModCode, ModName) VALUES ('CORVANE', 'STK', 'STOCK')",
        "INSERT INTO vcModules (Suite, ModCode, ModName) VALUES ('CORVANE', 'DEB', 'DEBTORS')",
    };
    QVERIFY2(StartEnvironment(setup, "CORVANE", crv::test::TestEnvironment::UserCode),
             qPrintable(StartError()));
    gDefaultDBHost.clear();
    ShowMainWindow();
}

void TestVWYN030::cleanup()
{
    Stop();
}

int TestVWYN030::addDatabase(const QString &suite, int seq, const QString &name,
                             const QString &host, const QString &user, const QString &pswd)
{
    m_env->exec(QString("INSERT INTO vcSettings (Suite, SvrCatCode, DisplaySeq, DisplayName,"
                        " DBType, DefCO, DefBranch, DefHQBranch, DBHost, DBDBase, DBUser, DBPswd,"
                        " DBConnector, DBLocal, DBOnAzure, VReportPath, DBVersion) VALUES ('%1',"
                        " 'HQ', %2, '%3', 'H', 'CO1', 'BR1', 'HQ1', '%4', 'DB_%3', %5, %6,"
                        " 'SQLNCLI11', 'Y', 'N', 'C:\\Reports', '7.1')")
                    .arg(suite).arg(seq).arg(name, host, crv::sql::SqlQuoteN(user),
                                             crv::sql::SqlQuoteN(pswd)));
    return m_env->scalar(QString("SELECT RecID FROM vcSettings WHERE Suite = '%1' AND"
                                 " DisplayName = '%2'").arg(suite, name)).toInt();
}

crv::test::StoredRows TestVWYN030::subRows() const
{
    return crv::test::TableRows(&cData.CorvaneCommon, "vcSubDatabases");
}

int TestVWYN030::addSub(int mainId, const QString &name)
{
    m_env->exec(QString("INSERT INTO vcSubDatabases (MainRecID, Suite, ModCode, DisplayName,"
                        " DBHost, DBDBase, DBUser, DBPswd, DBConnector) VALUES (%1, 'CORVANE',"
                        " 'STK', '%2', 'SUBHOST', 'SUBDB', 'su', 'sp', 'SQLNCLI11')")
                    .arg(mainId).arg(name));
    return m_env->scalar(QString("SELECT RecID FROM vcSubDatabases WHERE DisplayName = '%1'")
                             .arg(name)).toInt();
}

void TestVWYN030::openSubDatabase(TfrmVWYN030 *list, int mainId, int mode, int subId,
                                  const std::function<void(QDialog *)> &act)
{
    QVERIFY(list->Grid()->locate("RecID", mainId));
    ModalResponder modal;
    modal.expect("TfrmVWYN030C").then([&](QDialog *c) {
        auto *subs = qobject_cast<TfrmVWYN030C *>(c);
        modal.expect("TfrmVWYN030B").then([&](QDialog *b) { act(b); });
        if (mode != 1)
            QVERIFY(subs->Grid()->locate("RecID", subId));
        subs->OpenMaintenance(mode);
        QTest::keyClick(c, Qt::Key_Escape);
    });
    list->dxSubDatabasesClick();
}

TfrmVWYN030 *TestVWYN030::openList()
{
    return qobject_cast<TfrmVWYN030 *>(m_app->Open("VWYN030", "Company/Database Settings"));
}

void TestVWYN030::listColumnsAndDefaultHost()
{
    addDatabase("CORVANE", 2, "SECOND", "SRV2");
    addDatabase("CORVANE", 1, "FIRST", "SRV1");
    TfrmVWYN030 *list = openList();
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QString("Company/Database Settings"));
    QCOMPARE(list->ToolbarFlags(), QString("YYYYNYNNNN"));
    QCOMPARE(list->Grid()->rowCount(), 2);
    QCOMPARE(list->Grid()->displayText(0, "DisplayName"), QString("FIRST"));
    QCOMPARE(gDefaultDBHost, QString("SRV1"));
    QStringList captions;
    for (const crv::ui::GridColumn &c : list->Grid()->columns()) {
        if (c.visible)
            captions << (c.caption.isEmpty() ? c.field : c.caption);
    }
    QCOMPARE(captions, QStringList({"Order", "Category", "Company", "Branch", "DisplayName",
                                    "On Azure", "Local DB", "Database Name", "D.B. Version",
                                    "Database ID"}));
    auto *nav = AppDriver::Find<crv::ui::NavBar>(list, "dxNavBar1");
    QCOMPARE(nav->groupCaption("dxLinkedDB"), QString("Linked DB"));
    QCOMPARE(nav->itemCaption("dxSubDatabases"), QString("Sub-Databases"));
    QCOMPARE(nav->itemCaption("dxCopy"), QString("Copy Database"));
    QVERIFY(!nav->item("dxExportCSV"));
}

void TestVWYN030::newRowDefaults()
{
    addDatabase("CORVANE", 1, "FIRST", "SRV1");
    TfrmVWYN030 *list = openList();
    const auto checkNew = [](const QString &host, const QString &category) {
        return [=](QDialog *d) {
            QCOMPARE(d->windowTitle(), QString("Company Database : Maintenance"));
            QVERIFY(d->findChild<QRadioButton *>("rbDBTypeBranch")->isChecked());
            QVERIFY(d->findChild<QRadioButton *>("rbDBOnAzure")->isChecked());
            QCOMPARE(d->findChild<crv::ui::LookupCombo *>("cmbSvrCategory")->currentCode(),
                     category);
            auto *driver = d->findChild<crv::ui::LookupCombo *>("cmbDBConnector");
            QCOMPARE(driver->currentIndex(), 1);
            QCOMPARE(driver->currentCode(), QString("SQLNCLI11"));
            QCOMPARE(edit(d, "edDBHost")->text(), host);
            QCOMPARE(edit(d, "edSuite")->text(), gCurrentSuite);
            QCOMPARE(edit(d, "edDisplaySeq")->text(), QString("0"));
            QCOMPARE(d->findChild<QTabWidget *>("pgMain")->currentIndex(), 0);
            for (const char *name : {"edDBUser", "edDBPswd"}) {
                QVERIFY(!d->findChild<QWidget *>(name)->isHidden());
                QCOMPARE(edit(d, name)->echoMode(), QLineEdit::Password);
            }
            QCOMPARE(d->focusWidget(), edit(d, "edDisplaySeq"));
            // The focused sequence is the first field of the form: nothing sits above it or
            // before it, and Tab leads to the name, so a name is typed where it belongs.
            QWidget *seq = d->findChild<QWidget *>("edDisplaySeq");
            QWidget *name = d->findChild<QWidget *>("edDisplayName");
            QVERIFY(seq->mapTo(d, QPoint(0, 0)).y() < name->mapTo(d, QPoint(0, 0)).y());
            QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
            QCOMPARE(d->focusWidget(), edit(d, "edDisplayName"));
            QTest::keyClicks(d->focusWidget(), "main db");
            QCOMPARE(edit(d, "edDisplayName")->text(), QString("MAIN DB"));
            QCOMPARE(edit(d, "edDisplaySeq")->text(), QString("0"));
            QTest::keyClick(d, Qt::Key_Escape);
        };
    };
    {
        ModalResponder modal;
        modal.expect("TfrmVWYN030A").then(checkNew("SRV1", "ALL"));
        QTest::keyClick(list->Grid()->view(), Qt::Key_Insert);
        QCOMPARE(modal.shown("TfrmVWYN030A").size(), 1);
    }
    // A suite without databases (nor categories): no host to offer, no category chosen.
    choose(list, "cmbSuite", "RETAIL");
    QCOMPARE(gDefaultDBHost, QString());
    int opened = 0;
    OpenInMode(list, "TfrmVWYN030A", 1, 0, [&, check = checkNew("", "")](QDialog *d) {
        ++opened;
        check(d);
    });
    QCOMPARE(opened, 1);
}

void TestVWYN030::leavingDatabaseName_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("dbase");
    QTest::addColumn<QString>("expectUser");
    QTest::addColumn<QString>("expectPswd");
    QTest::newRow("add, both empty") << 1 << "" << "CORP" << "sa" << "Test-Db-Pw1";
    QTest::newRow("add, user typed") << 1 << "bob" << "CORP" << "bob" << "Test-Db-Pw1";
    QTest::newRow("add, blank name") << 1 << "" << "   " << "" << "";
    QTest::newRow("change") << 2 << "" << "CORP" << "" << "";
}

void TestVWYN030::leavingDatabaseName()
{
    QFETCH(int, mode);
    QFETCH(QString, user);
    QFETCH(QString, dbase);
    QFETCH(QString, expectUser);
    QFETCH(QString, expectPswd);
    const int id = addDatabase("CORVANE", 1, "FIRST", "SRV1", "", "");
    TfrmVWYN030 *list = openList();
    QString gotUser;
    QString gotPswd;
    OpenInMode(list, "TfrmVWYN030A", mode, id, [&](QDialog *d) {
        if (mode == 2)  // let the privileged user see them, to type as on add
            qobject_cast<TfrmVWYN030A *>(d)->SystemCommands()->SystemCommand("SYS");
        if (!user.isEmpty())
            type(d, "edDBUser", user);
        type(d, "edDBDBase", dbase);
        QTest::keyClick(edit(d, "edDBDBase"), Qt::Key_Tab);   // leave the edit
        gotUser = edit(d, "edDBUser")->text();
        gotPswd = edit(d, "edDBPswd")->text();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(gotUser, expectUser);
    QCOMPARE(gotPswd, expectPswd);
}

void TestVWYN030::refusedEntries_data()
{
    QTest::addColumn<int>("mode");              // 1 add, 2 change, 3 delete
    QTest::addColumn<QString>("stored");        // SET of the row before it opens, or empty
    QTest::addColumn<QStringList>("entries");   // field=value, typed in this order
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QStringList filled = {"edDisplayName=NEW DB", "edDefCO=X1", "edDefBranch=X1",
                                "edDefHQBranch=X1"};
    auto blank = [&filled](const QString &field) {
        QStringList entries = filled;
        for (QString &entry : entries) {
            if (entry.startsWith(field + "="))
                entry = field + "=   ";
        }
        return entries;
    };
    QTest::newRow("name") << 1 << "" << blank("edDisplayName")
                          << "A Display Name must be entered" << "edDisplayName";
    QTest::newRow("company") << 1 << "" << blank("edDefCO")
                             << "Enter the Default Company Code for this DB" << "edDefCO";
    QTest::newRow("branch") << 1 << "" << blank("edDefBranch")
                            << "Enter the Default Branch Code for this DB" << "edDefBranch";
    QTest::newRow("hq branch") << 1 << "" << blank("edDefHQBranch")
                               << "Enter the Default Head Office Branch Code for this DB"
                               << "edDefHQBranch";
    QTest::newRow("name the suite has")
        << 1 << "" << QStringList(filled).replaceInStrings("NEW DB", "FIRST")
        << "Duplicate Display Name Entered" << "edDisplayName";
    QTest::newRow("sequence over int")
        << 1 << "" << QStringList{"edDisplaySeq=2147483648"} + filled
        << "The Display Sequence may not exceed 2147483647" << "edDisplaySeq";
    QTest::newRow("change: name") << 2 << "" << QStringList{"edDisplayName= "}
                                  << "A Display Name must be entered" << "edDisplayName";
    QTest::newRow("change: hq branch") << 2 << "" << QStringList{"edDefHQBranch="}
                                       << "Enter the Default Head Office Branch Code for this DB"
                                       << "edDefHQBranch";
    // No button for the stored type: refused, and the focus stays where it was.
    QTest::newRow("change: stored type unknown") << 2 << "DBType = 'X'" << QStringList{}
                                                 << "Select the Database Type" << "edDisplayName";
    QTest::newRow("change: sequence over int")
        << 2 << "" << QStringList{"edDisplaySeq=2147483648"}
        << "The Display Sequence may not exceed 2147483647" << "edDisplaySeq";
    // The checks run before a delete too; the pages are disabled, so a field on them cannot
    // take the focus, which stays on the name above them.
    QTest::newRow("delete: stored name blank") << 3 << "DisplayName = ''" << QStringList{}
                                               << "A Display Name must be entered"
                                               << "edDisplayName";
    QTest::newRow("delete: stored type blank") << 3 << "DBType = ''" << QStringList{}
                                               << "Select the Database Type" << "edDisplayName";
    QTest::newRow("delete: stored company blank")
        << 3 << "DefCO = ''" << QStringList{} << "Enter the Default Company Code for this DB"
        << "edDisplayName";
}

// The checks of the company-database window, each refusing with its text on the field it
// names; nothing is written to either table, and a delete asks nothing.
void TestVWYN030::refusedEntries()
{
    QFETCH(int, mode);
    QFETCH(QString, stored);
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    addDatabase("CORVANE", 1, "FIRST", "SRV1");
    const int id = addDatabase("CORVANE", 2, "SECOND", "SRV1");
    addDatabase("RETAIL", 1, "THIRD", "SRV1");
    addSub(id, "SUB1");
    if (!stored.isEmpty())
        m_env->exec(QString("UPDATE vcSettings SET %1 WHERE RecID = %2").arg(stored).arg(id));
    TfrmVWYN030 *list = openList();
    const QStringList faults = crv::test::TryRefusal([&] {
        return TryInMode(list, "TfrmVWYN030A", mode, id,
                         [&](QDialog *d) { crv::test::EnterValues(d, entries); });
    }, message, focus, {"vcSettings", "vcSubDatabases"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN030::sequenceBoundedByItsColumn_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");   // empty: saved
    QTest::newRow("at the edge") << "2147483647" << "";
    QTest::newRow("one over") << "2147483648" << "The Display Sequence may not exceed 2147483647";
}

void TestVWYN030::sequenceBoundedByItsColumn()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const int id = addDatabase("CORVANE", 1, "FIRST", "SRV1");
    const SaveAttempt attempt = TryInMode(openList(), "TfrmVWYN030A", 2, id, [&](QDialog *d) {
        type(d, "edDisplaySeq", typed);
    });
    const QString seq = m_env->scalar(QString("SELECT DisplaySeq FROM vcSettings WHERE RecID = %1")
                                          .arg(id)).toString();
    QCOMPARE(attempt.stillOpen, !message.isEmpty());
    if (attempt.stillOpen)
        QCOMPARE(attempt.status, message);
    QCOMPARE(seq, message.isEmpty() ? typed : QString("1"));
}

void TestVWYN030::subDatabaseRefusals_data()
{
    QTest::addColumn<int>("mode");              // 1 add, 2 change, 3 delete
    QTest::addColumn<QString>("stored");        // SET of the sub-database before it opens
    QTest::addColumn<QStringList>("entries");   // field=value; cmb...=code chooses an item
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("name") << 1 << "" << QStringList{"edSubDBName= ", "cmbModules=STK",
                                                    "edDBHost=H1"}
                          << "Sub-Database cannot be blank" << "edSubDBName";
    QTest::newRow("no module") << 1 << "" << QStringList{"edSubDBName=NEW", "edDBHost=H1"}
                               << "Please select a Module Code" << "cmbModules";
    QTest::newRow("host") << 1 << "" << QStringList{"edSubDBName=NEW", "cmbModules=DEB",
                                                    "edDBHost=  "}
                          << "Host cannot be blank" << "edDBHost";
    // Names are unique over every company database.
    QTest::newRow("name of another database's")
        << 1 << "" << QStringList{"edSubDBName=TAKEN", "cmbModules=STK", "edDBHost=H1"}
        << "Duplicate Sub-Database Name Entered" << "edSubDBName";
    QTest::newRow("change: name") << 2 << "" << QStringList{"edSubDBName="}
                                  << "Sub-Database cannot be blank" << "edSubDBName";
    QTest::newRow("change: host") << 2 << "" << QStringList{"edDBHost= "}
                                  << "Host cannot be blank" << "edDBHost";
    // No module stored: the save asks for one.
    QTest::newRow("change: stored module blank") << 2 << "ModCode = ''" << QStringList{}
                                                 << "Please select a Module Code"
                                                 << "cmbModules";
    // The checks run before a delete too; the entries below the name are disabled, so the
    // focus stays on the name.
    QTest::newRow("delete: stored host blank") << 3 << "DBHost = ''" << QStringList{}
                                               << "Host cannot be blank" << "edSubDBName";
    QTest::newRow("delete: stored name blank") << 3 << "DisplayName = ''" << QStringList{}
                                               << "Sub-Database cannot be blank" << "edSubDBName";
}

void TestVWYN030::subDatabaseRefusals()
{
    QFETCH(int, mode);
    QFETCH(QString, stored);
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    const int id = addDatabase("CORVANE", 1, "MAIN", "SRV1");
    const int other = addDatabase("CORVANE", 2, "OTHER", "SRV1");
    const int sub = addSub(id, "MINE");
    addSub(other, "TAKEN");
    if (!stored.isEmpty())
        m_env->exec(QString("UPDATE vcSubDatabases SET %1 WHERE RecID = %2").arg(stored).arg(sub));
    TfrmVWYN030 *list = openList();
    const QStringList faults = crv::test::TryRefusal([&] {
        SaveAttempt attempt;
        openSubDatabase(list, id, mode, sub, [&](QDialog *b) {
            crv::test::EnterValues(b, entries);
            attempt = PressSave(b);
            if (attempt.stillOpen)
                QTest::keyClick(b, Qt::Key_Escape);
        });
        return attempt;
    }, message, focus, {"vcSettings", "vcSubDatabases"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN030::subDatabaseKeepsCodesTheListLacks_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("driver");
    QTest::newRow("module in lower case") << "stk" << "SQLNCLI11";
    QTest::newRow("module gone") << "GONE" << "SQLNCLI11";
    QTest::newRow("driver gone") << "STK" << "OLDDRIVER";
}

// Codes the combos do not list are shown greyed (as the database window shows them) and an
// untouched save keeps them; the rest of what was typed is saved with them.
void TestVWYN030::subDatabaseKeepsCodesTheListLacks()
{
    QFETCH(QString, module);
    QFETCH(QString, driver);
    const int id = addDatabase("CORVANE", 1, "MAIN", "SRV1");
    const int sub = addSub(id, "MINE");
    m_env->exec(QString("UPDATE vcSubDatabases SET ModCode = '%1', DBConnector = '%2' WHERE"
                        " RecID = %3").arg(module, driver).arg(sub));
    TfrmVWYN030 *list = openList();
    SaveAttempt attempt;
    QString shown;
    openSubDatabase(list, id, 2, sub, [&](QDialog *b) {
        for (const char *name : {"cmbModules", "cmbDBConnector"}) {
            auto *combo = AppDriver::Find<crv::ui::LookupCombo>(b, name);
            shown += combo->currentIndex() < 0 ? combo->placeholderText() : combo->currentCode();
            shown += '|';
        }
        QLineEdit *host = edit(b, "edDBHost");
        host->setFocus();
        host->end(false);
        QTest::keyClicks(host, "-2");
        attempt = PressSave(b);
        if (attempt.stillOpen)
            QTest::keyClick(b, Qt::Key_Escape);
    });
    QCOMPARE(shown, module + '|' + driver + '|');
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     QString("SELECT ModCode, DBConnector, DBHost FROM"
                                             " vcSubDatabases WHERE RecID = %1").arg(sub)),
             module + '|' + driver + "|SUBHOST-2");
}

void TestVWYN030::copyRefusedUntilRenamedKeepsHiddenCredentials()
{
    addDatabase("CORVANE", 1, "AAA", "SRV1");
    const int source = addDatabase("CORVANE", 2, "SOURCE", "SRV1", "copy'user", "c0py;pw ");
    addDatabase("CORVANE", 3, "ZZZ", "SRV1");
    TfrmVWYN030 *list = openList();
    QVERIFY(list->Grid()->locate("RecID", source));
    ModalResponder modal;
    QString copyStatus;
    QString dupStatus;
    bool hidden = false;
    modal.expect("TfrmVWYN030A").then([&](QDialog *d) {
        copyStatus = status(d);
        hidden = d->findChild<QWidget *>("edDBUser")->isHidden();
        QTest::keyClick(d, Qt::Key_F10);
        dupStatus = status(d);
        QVERIFY(d->isVisible());
        type(d, "edDisplayName", "the copy");
        QTest::keyClick(d, Qt::Key_F10);
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_F5);
    QCOMPARE(copyStatus, QString("COPY SETTINGS....."));
    QVERIFY(hidden);
    QCOMPARE(dupStatus, QString("Duplicate Display Name Entered"));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSettings").toInt(), 4);
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     "SELECT DBUser, DBPswd, DBHost, DBType, DefCO, DBConnector,"
                                     " SvrCatCode, VReportPath FROM vcSettings WHERE"
                                     " DisplayName = 'THE COPY'"),
             QString("copy'user|c0py;pw |SRV1|H|CO1|SQLNCLI11|HQ|C:\\\\Reports"));
    QCOMPARE(list->Grid()->focusedValue("RecID").toInt(), source);
}

void TestVWYN030::sameNameInAnotherSuiteAccepted()
{
    addDatabase("RETAIL", 1, "SHARED", "SRV1");
    TfrmVWYN030 *list = openList();
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN030A", 1, 0, [](QDialog *d) {
        for (const char *name : {"edDisplayName", "edDefCO", "edDefBranch", "edDefHQBranch"})
            type(d, name, QString(name) == "edDisplayName" ? "shared" : "X1");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSettings WHERE DisplayName = 'SHARED'")
                 .toInt(), 2);
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     "SELECT Suite, DBType, DBLocal, DBOnAzure, SvrCatCode,"
                                     " DBConnector FROM vcSettings WHERE Suite = 'CORVANE'"
                                     " ORDER BY RecID"),
             QString("CORVANE|B|N|Y|ALL|SQLNCLI11"));
}

void TestVWYN030::deleteAsksAndRemovesSubDatabasesTogether()
{
    const int id = addDatabase("CORVANE", 1, "DOOMED", "SRV1");
    const int other = addDatabase("CORVANE", 2, "OTHER", "SRV1");
    addSub(id, "SUB1");
    addSub(id, "SUB2");
    addSub(other, "SUB3");
    TfrmVWYN030 *list = openList();
    ModalResponder modal;
    bool pagesEnabled = true;
    bool nameEnabled = false;
    QString caption;
    QString shown;
    modal.expect("TfrmVWYN030A").then([&](QDialog *d) {
        pagesEnabled = d->findChild<QTabWidget *>("pgMain")->isEnabled();
        nameEnabled = d->findChild<QWidget *>("edDisplayName")->isEnabled();
        caption = d->findChild<crv::ui::NavBar *>("dxNavBar1")->itemCaption("dxSave");
        shown = status(d);
        QTest::keyClick(d, Qt::Key_F10);
        QVERIFY(!d->isVisible());
    });
    modal.expect("TfrmCMN004").click("btnNo");
    QTest::keyClick(list->Grid()->view(), Qt::Key_Delete);
    QVERIFY(!pagesEnabled);
    QVERIFY(nameEnabled);
    QCOMPARE(caption, QString("DELETE"));
    QCOMPARE(shown, QString("Press [F10] to Delete"));
    QVERIFY(QStringList(modal.shown("TfrmCMN004").first().fields.values()).join('\n')
                .contains("DELETE Database Settings?"));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSettings").toInt(), 2);
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSubDatabases").toInt(), 3);

    // A failure in the second statement keeps the row as well: one transaction.
    QSqlQuery trigger(cData.CorvaneCommon.db());
    QVERIFY2(trigger.exec("CREATE TRIGGER trgKeep BEFORE DELETE ON vcSubDatabases "
                          "BEGIN SELECT RAISE(ABORT, 'subs stay'); END"),
             qPrintable(trigger.lastError().text()));
    OpenInMode(list, "TfrmVWYN030A", 3, id, [](QDialog *d) {
        {
            ModalResponder asked;   // the question F10 asks, then the failed delete
            asked.expect("TfrmCMN004").click("btnYes");
            asked.expect("Error").accept();
            QTest::keyClick(d, Qt::Key_F10);
        }
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSettings").toInt(), 2);
    QVERIFY(trigger.exec("DROP TRIGGER trgKeep"));

    OpenInMode(list, "TfrmVWYN030A", 3, id, [](QDialog *d) {
        ModalResponder asked;
        asked.expect("TfrmCMN004").click("btnYes");
        QTest::keyClick(d, Qt::Key_F10);
    });
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSettings").toInt(), 1);
    QCOMPARE(m_env->scalar("SELECT DisplayName FROM vcSettings").toString(), QString("OTHER"));
    QCOMPARE(m_env->scalar("SELECT DisplayName FROM vcSubDatabases").toString(), QString("SUB3"));
}

void TestVWYN030::credentialsRoundTripForOrdinaryUser()
{
    // The column's full width (250): the server refuses anything longer.
    const QString longPw = QString("x").repeated(250);
    const int id = addDatabase("CORVANE", 1, "KEEP", "SRV1", " dbo;user ", longPw);
    TfrmVWYN030 *list = openList();
    bool hidden = false;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN030A", 2, id, [&](QDialog *d) {
        hidden = d->findChild<QWidget *>("edDBPswd")->isHidden();
        // An ordinary user cannot show them.
        qobject_cast<TfrmVWYN030A *>(d)->WindowMenuCommand(SystemModeCommand);
        hidden = hidden && d->findChild<QWidget *>("edDBPswd")->isHidden();
        type(d, "edDefCO", "new");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QVERIFY(hidden);
    QCOMPARE(m_env->scalar(QString("SELECT DefCO FROM vcSettings WHERE RecID = %1").arg(id))
                 .toString(), QString("NEW"));
    QCOMPARE(m_env->scalar(QString("SELECT DBUser FROM vcSettings WHERE RecID = %1").arg(id))
                 .toString(), QString(" dbo;user "));
    QCOMPARE(m_env->scalar(QString("SELECT DBPswd FROM vcSettings WHERE RecID = %1").arg(id))
                 .toString(), longPw);
}

void TestVWYN030::systemModeAndView_data()
{
    QTest::addColumn<bool>("subDatabase");
    QTest::newRow("company database") << false;
    QTest::newRow("sub-database") << true;
}

void TestVWYN030::systemModeAndView()
{
    QFETCH(bool, subDatabase);
    const int id = addDatabase("CORVANE", 1, "ONE", "SRV1");
    const int sub = addSub(id, "SUB1");
    QDialog *d = nullptr;
    std::unique_ptr<TfrmVWYN030A> a;
    std::unique_ptr<TfrmVWYN030B> b;
    TSystemCommands *system = nullptr;
    std::function<void(int)> command;
    if (subDatabase) {
        b = std::make_unique<TfrmVWYN030B>();
        b->xFunction = 2;
        b->xRecID = sub;
        d = b.get();
        system = b->SystemCommands();
        command = [&](int c) { b->WindowMenuCommand(c); };
    } else {
        a = std::make_unique<TfrmVWYN030A>();
        a->xFunction = 2;
        a->xRecID = id;
        d = a.get();
        system = a->SystemCommands();
        command = [&](int c) { a->WindowMenuCommand(c); };
    }
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    auto shown = [&] { return !d->findChild<QWidget *>("edDBPswd")->isHidden(); };
    auto masked = [&] { return edit(d, "edDBUser")->echoMode() == QLineEdit::Password
                               && edit(d, "edDBPswd")->echoMode() == QLineEdit::Password; };
    QVERIFY(!shown());
    QVERIFY(masked());
    QCOMPARE(edit(d, "edDBPswd")->text(), QString(subDatabase ? "sp" : "dbpw"));

    // Anybody else: the items are there and do nothing.
    QAction *mode = d->findChild<QAction *>("acSystemMode");
    QAction *view = d->findChild<QAction *>("acSystemView");
    QVERIFY(mode && view);
    QCOMPARE(mode->text(), QString("System Mode"));
    QCOMPARE(view->text(), QString("System View"));
    QCOMPARE(d->contextMenuPolicy(), Qt::CustomContextMenu);
    mode->trigger();
    view->trigger();
    command(SystemModeCommand);
    QVERIFY(!shown());
    QVERIFY(masked());

    gLoginUser = crv::test::TestEnvironment::AdminCode;
    mode->trigger();
    QVERIFY(shown());
    QVERIFY(masked());
    command(SystemModeCommand);
    QVERIFY(!shown());
    command(SystemModeCommand);
    view->trigger();
    QVERIFY(shown());
    QVERIFY(!masked());
    command(SystemViewCommand);
    QVERIFY(masked());
    command(SystemViewCommand);
    QVERIFY(!masked());
    command(SystemModeCommand);          // System Mode after System View: masked again
    QVERIFY(!shown());
    command(SystemModeCommand);
    QVERIFY(shown());
    QVERIFY(masked());
    QCOMPARE(edit(d, "edDBPswd")->styleSheet().contains("lineedit-password-character: 35"),
             true);
    command(4711);                       // other commands: nothing
    QVERIFY(shown());
    QVERIFY(system->CredentialsShown());
    d->close();
}

void TestVWYN030::toolbarCommands()
{
    addDatabase("CORVANE", 1, "A", "SRV1");
    addDatabase("CORVANE", 2, "B", "SRV1");
    const int last = addDatabase("CORVANE", 3, "C", "SRV1");
    TfrmVWYN030 *list = openList();
    crv::ui::DataGrid *grid = list->Grid();
    list->HandleToolbarCommand(132);
    QCOMPARE(grid->focusedValue("RecID").toInt(), last);
    list->HandleToolbarCommand(133);
    QVERIFY(grid->isGroupByBoxVisible());
    QVERIFY(!grid->isColumnFiltering());
    list->HandleToolbarCommand(128);     // restore: no effect here
    QCOMPARE(grid->rowCount(), 3);
}

void TestVWYN030::subDatabases()
{
    const int id = addDatabase("CORVANE", 1, "MAIN", "SRV1");
    const int other = addDatabase("CORVANE", 2, "OTHER", "SRV1");
    addSub(other, "TAKEN");
    TfrmVWYN030 *list = openList();
    QVERIFY(list->Grid()->locate("RecID", id));
    ModalResponder modal;
    QString header;
    QStringList messages;
    modal.expect("TfrmVWYN030C").then([&](QDialog *c) {
        QCOMPARE(c->windowTitle(), QString("Sub-Database Maintenance"));
        header = QStringList{edit(c, "edDisplayName")->text(), edit(c, "edDisplaySeq")->text(),
                             edit(c, "edDefCO")->text(), edit(c, "edDefBranch")->text(),
                             edit(c, "edSuite")->text()}.join('|');
        auto *sub = qobject_cast<TfrmVWYN030C *>(c);
        QCOMPARE(sub->Grid()->rowCount(), 0);
        modal.expect("TfrmVWYN030B").then([&](QDialog *b) {
            QCOMPARE(edit(b, "edDisplayName")->text(), QString("MAIN"));
            QCOMPARE(edit(b, "edDBHost")->text(), QString("SRV1"));
            QCOMPARE(b->findChild<crv::ui::LookupCombo *>("cmbDBConnector")->currentIndex(), 1);
            QVERIFY(!b->findChild<QWidget *>("edDBUser")->isHidden());
            QTest::keyClick(b, Qt::Key_F10);
            messages << status(b);
            auto *modules = b->findChild<crv::ui::LookupCombo *>("cmbModules");
            type(b, "edSubDBName", "taken");
            QTest::keyClick(b, Qt::Key_F10);
            messages << status(b);
            modules->setCurrentIndex(modules->indexOfCode("STK"));
            type(b, "edDBHost", " ");
            QTest::keyClick(b, Qt::Key_F10);
            messages << status(b);
            type(b, "edDBHost", "SUBSRV");
            QTest::keyClick(b, Qt::Key_F10);
            messages << status(b);
            type(b, "edSubDBName", "stock db");
            type(b, "edDBPswd", "s'pw");
            QTest::keyClick(b, Qt::Key_F10);
        });
        QTest::keyClick(sub->Grid()->view(), Qt::Key_Insert);
        QCOMPARE(sub->Grid()->rowCount(), 1);
        // Change it, then delete it.
        modal.expect("TfrmVWYN030B").then([&](QDialog *b) {
            QCOMPARE(edit(b, "edSubDBName")->text(), QString("STOCK DB"));
            QVERIFY(b->findChild<QWidget *>("edDBPswd")->isHidden());
            type(b, "edDBDBase", "StockDB");
            QTest::keyClick(b, Qt::Key_F10);
        });
        QTest::keyClick(sub->Grid()->view(), Qt::Key_Return);
        QCOMPARE(sub->Grid()->displayText(0, "DBDBase"), QString("StockDB"));
        modal.expect("TfrmVWYN030B").then([&](QDialog *b) {
            QVERIFY(!b->findChild<QWidget *>("pnlMain")->isEnabled());
            QVERIFY(b->findChild<QWidget *>("edSubDBName")->isEnabled());
            messages << status(b);
            QCOMPARE(b->findChild<crv::ui::NavBar *>("dxNavBar1")->itemCaption("dxSave"),
                     QString("DELETE"));
            QTest::keyClick(b, Qt::Key_Escape);
        });
        QTest::keyClick(sub->Grid()->view(), Qt::Key_Delete);
        QTest::keyClick(c, Qt::Key_Escape);
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_F7);
    QCOMPARE(header, QString("MAIN|1|CO1|BR1|CORVANE"));
    QCOMPARE(messages, QStringList({"Sub-Database cannot be blank", "Please select a Module Code",
                                    "Host cannot be blank", "Duplicate Sub-Database Name Entered",
                                    "Press [F10] to DELETE"}));
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     QString("SELECT MainRecID, Suite, ModCode, DisplayName,"
                                             " DBHost, DBDBase, DBPswd, DBConnector FROM"
                                             " vcSubDatabases WHERE MainRecID = %1 ORDER BY"
                                             " RecID").arg(id)),
             QString("%1|CORVANE|STK|STOCK DB|SUBSRV|StockDB|s'pw|SQLNCLI11").arg(id));
}

void TestVWYN030::subDatabaseOfEmptyList()
{
    const int id = addDatabase("CORVANE", 1, "MAIN", "SRV1");
    auto *c = new TfrmVWYN030C;
    c->xMainRecID = id;
    ModalResponder modal;
    int openedWith = -1;
    QString name = "x";
    modal.expect("TfrmVWYN030C").then([&](QDialog *d) {
        modal.expect("TfrmVWYN030B").then([&](QDialog *b) {
            openedWith = qobject_cast<TfrmVWYN030B *>(b)->xRecID;
            name = edit(b, "edSubDBName")->text();
            QTest::keyClick(b, Qt::Key_Escape);
        });
        qobject_cast<TfrmVWYN030C *>(d)->dxUpdateClick();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    crv::ui::Modal::exec(c);
    delete c;
    QCOMPARE(openedWith, 0);
    QCOMPARE(name, QString());
}

void TestVWYN030::hostileInput_data()
{
    AddHostileColumns();
    QTest::addColumn<bool>("subDatabase");
    QTest::newRow("display name") << "edDisplayName" << "DisplayName" << 50 << true << false;
    QTest::newRow("host") << "edDBHost" << "DBHost" << 250 << false << false;
    QTest::newRow("report path") << "edReportPath" << "VReportPath" << 100 << false << false;
    QTest::newRow("sub-database name") << "edSubDBName" << "DisplayName" << 50 << true << true;
    QTest::newRow("sub database") << "edDBDBase" << "DBDBase" << 250 << false << true;
}

void TestVWYN030::hostileInput()
{
    QFETCH(bool, subDatabase);
    addDatabase("CORVANE", 1, "BEFORE", "SRV1");
    const int id = addDatabase("CORVANE", 2, "TARGET", "SRV1");
    addDatabase("CORVANE", 3, "AFTER", "SRV1");
    const int sub = addSub(id, "SUBTARGET");
    addSub(id, "SUBOTHER");
    TfrmVWYN030 *list = openList();
    crv::test::HostileTarget target = HostileRow(subDatabase ? "vcSubDatabases" : "vcSettings",
                                                 subDatabase ? sub : id);
    target.db = &cData.CorvaneCommon;
    target.openScreen = [&](const std::function<void(QWidget *)> &act) {
        if (!subDatabase) {
            OpenInMode(list, "TfrmVWYN030A", 2, id, [&](QDialog *d) { act(d); });
            return;
        }
        // The sub-database list is a dialog of its own, not a list screen.
        ModalResponder modal;
        auto *c = new TfrmVWYN030C;
        c->xMainRecID = id;
        c->xSuite = "CORVANE";
        modal.expect("TfrmVWYN030C").then([&](QDialog *d) {
            auto *subList = qobject_cast<TfrmVWYN030C *>(d);
            subList->Grid()->locate("RecID", sub);
            modal.expect("TfrmVWYN030B").then([&](QDialog *b) { act(b); });
            subList->dxUpdateClick();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        crv::ui::Modal::exec(c);
        delete c;
    };
    const QStringList faults = crv::test::RunHostileInput(target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN030::roundTrip()
{
    addDatabase("CORVANE", 1, "FIRST", "SRV1");
    const int id = addDatabase("CORVANE", 2, "SECOND", "SRV2");
    addDatabase("RETAIL", 1, "OTHER", "SRV3");
    TfrmVWYN030 *list = openList();
    QVERIFY(list);
    crv::test::RoundTripTarget target;
    target.table = "vcSettings";
    target.recId = id;
    // A stored type with no button chooses none, and the save asks for one (as the
    // company-database rules say).
    target.oddRefusals = {{"rgDBType", "Select the Database Type"}};
    target.noDelete = true;     // the second check below deletes the row, answering the prompt
    const QStringList faults = RunRoundTrip(list, "TfrmVWYN030A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));

    // The paths sit on the second page: the same check with that page on top.
    target.db = &cData.CorvaneCommon;
    target.noDelete = false;
    // The defaults an add needs sit on the first page, out of sight; the name is one the
    // first check did not give.
    target.addValues = {{"edDisplayName", "ADDED ON PAGE TWO"}, {"edDefCO", "CO9"}, {"edDefBranch", "BR9"}, {"edDefHQBranch", "HQ9"}};
    target.openInMode = [&](int mode, int recId, const std::function<void(QWidget *)> &act) {
        OpenInMode(list, "TfrmVWYN030A", mode, recId, [&](QDialog *d) {
            ModalResponder asked;   // a delete asks first
            if (mode == 3)
                asked.expect("TfrmCMN004").saying("DELETE Database Settings?").click("btnYes");
            d->findChild<QTabWidget *>("pgMain")->setCurrentIndex(1);
            act(d);
        });
    };
    target.openScreen = [&](const std::function<void(QWidget *)> &act) {
        target.openInMode(2, id, act);
    };
    const QStringList pathFaults = crv::test::RunRoundTrip(target);
    QVERIFY2(pathFaults.isEmpty(), qPrintable(pathFaults.join('\n')));
}

void TestVWYN030::subDatabaseRoundTrip()
{
    const int id = addDatabase("CORVANE", 1, "MAIN", "SRV1");
    addSub(id, "FIRST SUB");
    const int sub = addSub(id, "SECOND SUB");
    addSub(addDatabase("CORVANE", 2, "OTHER", "SRV1"), "OTHER SUB");
    TfrmVWYN030 *list = openList();
    crv::test::RoundTripTarget target;
    target.db = &cData.CorvaneCommon;
    target.table = "vcSubDatabases";
    target.recId = sub;
    target.openInMode = [&](int mode, int recId, const std::function<void(QWidget *)> &act) {
        openSubDatabase(list, id, mode, recId, [&](QDialog *b) { act(b); });
    };
    target.openScreen = [&](const std::function<void(QWidget *)> &act) {
        target.openInMode(2, sub, act);
    };
    const QStringList faults = crv::test::RunRoundTrip(target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN030::subDatabaseDeletedMeanwhile_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("change") << 2;
    QTest::newRow("delete") << 3;
}

// Another user deletes the sub-database while it is open: F10 writes nothing, says so and
// leaves the window open.
void TestVWYN030::subDatabaseDeletedMeanwhile()
{
    QFETCH(int, mode);
    const int id = addDatabase("CORVANE", 1, "MAIN", "SRV1");
    addSub(id, "FIRST SUB");
    const int sub = addSub(id, "SECOND SUB");
    TfrmVWYN030 *list = openList();
    crv::test::StoredRows after;
    SaveAttempt attempt;
    openSubDatabase(list, id, mode, sub, [&](QDialog *b) {
        if (mode == 2)
            type(b, "edDBHost", "CHANGED");
        QVERIFY(m_env->exec(QString("DELETE FROM vcSubDatabases WHERE RecID = %1").arg(sub)));
        after = subRows();
        attempt = PressSave(b);
        if (attempt.stillOpen)
            QTest::keyClick(b, Qt::Key_Escape);
    });
    QVERIFY(attempt.stillOpen);
    QCOMPARE(attempt.status, QString("This record no longer exists: another user has deleted it."
                                     " Nothing was saved"));
    QCOMPARE(subRows(), after);
}

void TestVWYN030::subDatabaseUntouchedKeepsOddValues_data()
{
    QTest::addColumn<QString>("stored");   // SET clause of the sub-database row
    QTest::newRow("empty credentials and database") << "DBUser = '', DBPswd = '', DBDBase = ''";
    QTest::newRow("lower-case name, blanks around the host")
        << "DisplayName = 'second sub', DBHost = '  SUBHOST  '";
    QTest::newRow("credentials with blanks around")
        << "DBUser = ' su ', DBPswd = 'sp  '";
    QTest::newRow("module in lower case, driver the list lacks")
        << "ModCode = 'stk', DBConnector = 'OLDDRIVER'";
    QTest::newRow("host at full length with outer blanks")
        << "DBHost = ' " + QString(248, 'h') + " '";
}

// F10 with nothing edited keeps the row to the byte, whatever form its values have.
void TestVWYN030::subDatabaseUntouchedKeepsOddValues()
{
    QFETCH(QString, stored);
    const int id = addDatabase("CORVANE", 1, "MAIN", "SRV1");
    addSub(id, "FIRST SUB");
    const int sub = addSub(id, "SECOND SUB");
    QVERIFY(m_env->exec(QString("UPDATE vcSubDatabases SET %1 WHERE RecID = %2")
                            .arg(stored).arg(sub)));
    const auto before = subRows();
    TfrmVWYN030 *list = openList();
    SaveAttempt attempt;
    openSubDatabase(list, id, 2, sub, [&](QDialog *b) {
        attempt = PressSave(b);
        if (attempt.stillOpen)
            QTest::keyClick(b, Qt::Key_Escape);
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(subRows(), before);
}

void TestVWYN030::storedTypeAndLocation_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("azure");
    QTest::addColumn<QString>("status");   // after the first F10
    QTest::addColumn<QString>("written");  // DBType|DBLocal|DBOnAzure after saving
    QTest::newRow("head office, local") << "H" << "Y" << "N" << "" << "H|Y|N";
    QTest::newRow("branch, on Azure") << "B" << "N" << "Y" << "" << "B|N|Y";
    // A location the user leaves alone is written back as stored: neither flag set (the
    // screen shows "On Azure"), both set, or flags in another form ('y' is no "Y").
    QTest::newRow("no location") << "H" << "N" << "N" << "" << "H|N|N";
    QTest::newRow("both locations") << "B" << "Y" << "Y" << "" << "B|Y|Y";
    QTest::newRow("flags in another form") << "H" << "y" << "" << "" << "H|y|";
    // A type stored in another letter case chooses its button and is written back as stored.
    QTest::newRow("branch in lower case") << "b" << "N" << "Y" << "" << "b|N|Y";
    QTest::newRow("head office in lower case") << "h" << "Y " << "N" << "" << "h|Y |N";
    // A type with no button chooses none: refused until the user chooses one.
    QTest::newRow("unknown type") << "X" << "Y" << "N" << "Select the Database Type" << "H|Y|N";
    QTest::newRow("empty type") << "" << "N" << "Y" << "Select the Database Type" << "H|N|Y";
}

void TestVWYN030::storedTypeAndLocation()
{
    QFETCH(QString, type);
    QFETCH(QString, local);
    QFETCH(QString, azure);
    QFETCH(QString, status);
    QFETCH(QString, written);
    const int id = addDatabase("CORVANE", 1, "TYPED", "SRV1");
    m_env->exec(QString("UPDATE vcSettings SET DBType = '%1', DBLocal = '%2', DBOnAzure = '%3'"
                        " WHERE RecID = %4").arg(type, local, azure).arg(id));
    TfrmVWYN030 *list = openList();
    QString refused;
    OpenInMode(list, "TfrmVWYN030A", 2, id, [&](QDialog *d) {
        QTest::keyClick(d, Qt::Key_F10);
        if (!d->isVisible())
            return;
        refused = TestVWYN030::status(d);
        QTest::mouseClick(d->findChild<QRadioButton *>("rbDBTypeHQ"), Qt::LeftButton);
        QTest::keyClick(d, Qt::Key_F10);
    });
    QCOMPARE(refused, status);
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     QString("SELECT DBType, DBLocal, DBOnAzure FROM vcSettings"
                                             " WHERE RecID = %1").arg(id)), written);
}

// A stored "Y " (padded) shows as the chosen location, a stored 'y' does not (it is no "Y", as
// in every check box and list); a click writes the pair as "Y" and "N".
void TestVWYN030::clickedLocationIsWritten()
{
    const int ids[2] = {addDatabase("CORVANE", 1, "TYPED", "SRV1"),
                        addDatabase("CORVANE", 2, "OTHER", "SRV1")};
    for (const bool padded : {true, false}) {
        const int id = ids[padded ? 0 : 1];
        m_env->exec(QString("UPDATE vcSettings SET DBType = 'H', DBLocal = '%1', DBOnAzure = ''"
                            " WHERE RecID = %2").arg(padded ? "Y " : "y").arg(id));
    }
    TfrmVWYN030 *list = openList();
    for (const bool padded : {true, false}) {
        const int id = ids[padded ? 0 : 1];
        bool localShown = !padded;
        const SaveAttempt attempt = TryInMode(list, "TfrmVWYN030A", 2, id, [&](QDialog *d) {
            localShown = d->findChild<QRadioButton *>("rbDBLocal")->isChecked();
            QTest::mouseClick(d->findChild<QRadioButton *>("rbDBOnAzure"), Qt::LeftButton);
        });
        QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
        QCOMPARE(localShown, padded);
        QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                         QString("SELECT DBLocal, DBOnAzure FROM vcSettings"
                                                 " WHERE RecID = %1").arg(id)), QString("N|Y"));
    }
}

void TestVWYN030::screenshots()
{
    // Pictures of the screens for a person to look at: CRV_SCREENSHOTS=<folder>.
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    const int id = addDatabase("CORVANE", 1, "HEAD OFFICE", "sqlsrv01");
    addDatabase("CORVANE", 2, "BRANCH ONE", "sqlsrv01");
    addSub(id, "HQ STOCK");
    TfrmVWYN030 *list = openList();
    list->Frame()->resize(1000, 420);
    QTest::qWait(50);
    QVERIFY(SaveScreenshot(list->Frame(), folder, "vwyn030.png"));
    OpenInMode(list, "TfrmVWYN030A", 1, 0, [&](QDialog *d) {
        QTest::qWait(50);
        QVERIFY(SaveScreenshot(d, folder, "vwyn030a.png"));
        d->findChild<QTabWidget *>("pgMain")->setCurrentIndex(1);
        QTest::qWait(50);
        QVERIFY(SaveScreenshot(d, folder, "vwyn030a-paths.png"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    list->Grid()->locate("RecID", id);
    ModalResponder modal;
    modal.expect("TfrmVWYN030C").then([&](QDialog *c) {
        QTest::qWait(50);
        QVERIFY(SaveScreenshot(c, folder, "vwyn030c.png"));
        modal.expect("TfrmVWYN030B").then([&](QDialog *b) {
            QTest::qWait(50);
            QVERIFY(SaveScreenshot(b, folder, "vwyn030b.png"));
            QTest::keyClick(b, Qt::Key_Escape);
        });
        qobject_cast<TfrmVWYN030C *>(c)->dxUpdateClick();
        QTest::keyClick(c, Qt::Key_Escape);
    });
    list->dxSubDatabasesClick();
}

QTEST_MAIN(TestVWYN030)
#include "tst_vwyn030.moc"
