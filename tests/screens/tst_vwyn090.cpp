// The services list and the service maintenance screen driven as a user drives them, on an
// embedded common database.

#include "support/AppDriver.h"
#include "support/HostileInput.h"
#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "data/DataModules.h"
#include "platform/sql/Schema.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/control/vwyn090.h"
#include "screens/pattern/SystemCommands.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimeEdit>

using crv::test::AppDriver;
using crv::test::ModalResponder;

namespace {

using Values = QMap<QString, QString>;

// The run intervals of a service, and when it last started and ran.
const char *const kIntervals =
    "RunInterval0, RunInterval1, RunInterval2, RunInterval3, RunInterval4";
const char *const kRunIndicators = "SvrStartDate, SvrStartTime, SvrLastRunDate, SvrLastRunTime";

void tick(QWidget *d, const QString &name, bool on)
{
    auto *box = d->findChild<QAbstractButton *>(name);
    QVERIFY2(box, qPrintable(name));
    if (box->isChecked() != on) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    }
}

TfrmVWYN090A *svc(QDialog *d)
{
    return qobject_cast<TfrmVWYN090A *>(d);
}

QString currentPage(QDialog *d)
{
    QTabWidget *pages = svc(d)->Pages();
    return pages->tabText(pages->currentIndex());
}

} // namespace

class TestVWYN090 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listShowsNoStoredPasswords();
    void addStoresEveryColumn();
    void refusedEntries_data();
    void refusedEntries();
    void acceptedEntries_data();
    void acceptedEntries();
    void refusedStoredService_data();
    void refusedStoredService();
    void numberBounds_data();
    void numberBounds();
    void interCompanySavesNoConnectionsAndSkipsDuplicateTest();
    void duplicateOnChangeAndUnchangedSave();
    void changeRewritesIntervalsButNotRunInterval1();
    void serviceTypeLayoutAndCcallcTexts();
    void resetRunIndicators();
    void macButton_data();
    void macButton();
    void copyButtons();
    void deleteTakesTheLinesAlong();
    void changedCategoryReachesLines();
    void renameTakesTheLinesAlong();
    void demoServiceSavesUnchanged();
    void failedInterCompanySaveKeepsTheEntries();
    void systemModeAndView();
    void syncOnlyForStoredServiceWithApplication();
    void helpButtonShowsTheScreensHelp();
    void enterInTimeEditMovesOn();
    void typedTimesOverAStoredNonTime_data();
    void typedTimesOverAStoredNonTime();
    void errorFileMasksSecrets();
    void hostileInput_data();
    void hostileInput();
    void roundTrip();
    void screenshots();

private:
    TfrmVWYN090 *openList();
    int addService(const Values &values);
    int addLine(const QString &svrName, const QString &cat, const QString &co,
                const QString &branch);
    // The values of a service's columns (a list for a SELECT) as "|"-separated text.
    static crv::test::StoredRows row(int recId, const QString &columns)
    {
        return crv::test::SelectedRows(&cData.CorvaneCommon,
                                       QString("SELECT %1 FROM vcServices WHERE RecID = %2")
                                           .arg(columns).arg(recId));
    }
    // Opens the maintenance screen of a row (mode 2, 3) or a new one (mode 1) and runs act.
    void openMaint(int mode, int recId, const std::function<void(QDialog *)> &act);
    void fillValid(QDialog *d, const QString &name, const QString &svrType);

    TfrmVWYN090 *m_list = nullptr;
};

void TestVWYN090::initTestCase()
{
    RegisterAllScreens();
}

void TestVWYN090::init()
{
    const QStringList setup = {
        SuiteRow("CORVANE", "Corvane"),
        "INSERT INTO vcSvrCategory (Suite, SvrCatCode, SvrCatDesc) VALUES ('CORVANE', 'ALL', "
        "'All Services')",
        "INSERT INTO vcSvrCategory (Suite, SvrCatCode, SvrCatDesc) VALUES ('CORVANE', 'POS', "
        "'Till Services')",
        DriverRow("MSOLEDBSQL", "OLE DB"),
        DriverRow("MySQL", "MySQL Server"),
    };
    QVERIFY2(StartEnvironment(setup, "CORVANE", crv::test::TestEnvironment::UserCode),
             qPrintable(StartError()));
    ShowMainWindow();
    m_list = nullptr;
}

void TestVWYN090::cleanup()
{
    Stop();
}

TfrmVWYN090 *TestVWYN090::openList()
{
    if (!m_list)
        m_list = qobject_cast<TfrmVWYN090 *>(m_app->Open("VWYN090", "Services Services"));
    return m_list;
}

int TestVWYN090::addService(const Values &values)
{
    Values v = {{"Suite", "CORVANE"},       {"SvrCatCode", "ALL"},   {"SvrName", "SVC"},
                {"SvrType", "H"},           {"DefCO", "CO1"},        {"DefBranch", ""},
                {"RunInterval0", "60"},     {"RunInterval1", "0"},   {"RunInterval2", "60"},
                {"RunInterval3", "60"},     {"RunInterval4", "60"},  {"LocDBHost", "lochost"},
                {"LocDBDBase", "LOCDB"},    {"LocDBUser", "locuser"}, {"LocDBPswd", "LocPw!1"},
                {"LocDBConnector", "MSOLEDBSQL"}, {"RemDBHost", "remhost"},
                {"RemDBDBase", "REMDB"},    {"RemDBUser", "remuser"}, {"RemDBPswd", "RemPw!2"},
                {"RemDBConnector", "MSOLEDBSQL"}, {"StartTime", "08:00:00"},
                {"EndTime", "17:30:00"},    {"FTPPassword", "FtpPw!3"},
                {"OAuthConsumerSecret", "OAuthSecret!4"}, {"FTPPort", "21"}};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        v[it.key()] = it.value();
    QStringList names;
    QStringList literals;
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        names << it.key();
        literals << crv::sql::SqlQuote(it.value());
    }
    m_env->exec(QString("INSERT INTO vcServices (%1) VALUES (%2)")
                    .arg(names.join(", "), literals.join(", ")));
    return m_env->scalar("SELECT MAX(RecID) FROM vcServices").toInt();
}

int TestVWYN090::addLine(const QString &svrName, const QString &cat, const QString &co,
                         const QString &branch)
{
    m_env->exec(QString("INSERT INTO vcServicesIC (Suite, SvrName, SvrCatCode, CO, Branch, "
                        "RunInterval0, LocDBHost, RemDBHost) VALUES ('CORVANE', '%1', '%2', "
                        "'%3', '%4', 30, 'lh', 'rh')")
                    .arg(svrName, cat, co, branch));
    return m_env->scalar("SELECT MAX(RecID) FROM vcServicesIC").toInt();
}

void TestVWYN090::openMaint(int mode, int recId, const std::function<void(QDialog *)> &act)
{
    TfrmVWYN090 *list = openList();
    QVERIFY(list);
    list->BuildGrid();
    OpenInMode(list, "TfrmVWYN090A", mode, recId, [&](QDialog *d) {
        act(d);
        if (d->isVisible())
            QTest::keyClick(d, Qt::Key_Escape);
    });
}

void TestVWYN090::fillValid(QDialog *d, const QString &name, const QString &svrType)
{
    type(d, "edSvrName", name);
    if (!svrType.isEmpty())
        choose(d, "cmbSvrType", svrType);
    type(d, "edRunInterval0", "60");
    type(d, "edLocDBHost", "lochost");
    type(d, "edRemDBHost", "remhost");
}

void TestVWYN090::listShowsNoStoredPasswords()
{
    addService({{"SvrName", "BRANCH SVC"}, {"SvrType", "B"}, {"DefBranch", "B01"}});
    addService({{"SvrName", "ALPHA"}, {"SvrType", "I"}});
    TfrmVWYN090 *list = openList();
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QString("Settings : Services Settings"));
    QCOMPARE(list->ToolbarFlags(), QString("YYYYNYNNNN"));
    QCOMPARE(AppDriver::Find<QLabel>(list, "lblSuite")->text(), QString("Select Suite"));
    auto *bar = AppDriver::Find<crv::ui::OfficeStatusBar>(list, "StatusBar1");
    QCOMPARE(bar->panelText(0), QString("VWYN090"));
    QVERIFY(bar->isButtonPanel(1));
    QCOMPARE(bar->panelText(2), QString("Services Settings"));
    crv::ui::DataGrid *grid = list->Grid();
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->displayText(0, "SvrName"), QString("ALPHA"));   // ordered by name
    QCOMPARE(grid->displayText(0, "SvrType"), QString("Inter-Company"));
    QCOMPARE(grid->displayText(1, "SvrType"), QString("Branch"));
    const QStringList fields = grid->table().fields();
    for (const char *secret : {"LocDBPswd", "RemDBPswd", "FTPPassword", "OAuthConsumerSecret"})
        QVERIFY2(!fields.contains(QString(secret), Qt::CaseInsensitive), secret);
    for (int r = 0; r < grid->dataRowCount(); ++r) {
        for (int c = 0; c < grid->table().columnCount(); ++c)
            QVERIFY(!grid->table().text(r, c).contains("Pw!"));
    }
    // Enter on the grid opens the focused service.
    ModalResponder modal;
    modal.expect("TfrmVWYN090A").reject();
    grid->view()->setFocus();
    QTest::keyClick(grid->view(), Qt::Key_Return);
    QCOMPARE(modal.shown("TfrmVWYN090A").size(), 1);
}

void TestVWYN090::addStoresEveryColumn()
{
    bool credentialsShown = false;
    bool grpStartHidden = false;
    bool functionsShown = false;
    QString category;
    openMaint(1, 0, [&](QDialog *d) {
        credentialsShown = d->findChild<QWidget *>("edLocDBPswd")->isVisible()
                           && d->findChild<QWidget *>("btnLocToRemPswd")->isVisible();
        grpStartHidden = !d->findChild<QWidget *>("grpStart")->isVisible();
        functionsShown = d->findChild<QWidget *>("dxFunctions")->isVisible();
        category = d->findChild<crv::ui::LookupCombo *>("cmbSvrCategory")->currentText();
        QCOMPARE(edit(d, "edSuite")->text(), QString("CORVANE"));
        QCOMPARE(edit(d, "edFtpPort")->text(), QString("21"));
        fillValid(d, "head office", "H");
        type(d, "edRunInterval0", "45");
        type(d, "edLocDBUser", "sa");
        type(d, "edLocDBPswd", "Pa'ss");
        type(d, "edRemDBPort", "3306");
        tick(d, "chkRemDBOnAzure", true);
        tick(d, "chkAutoStart", true);
        svc(d)->StartTimeEdit()->setTime(QTime(6, 30));
        svc(d)->EndTimeEdit()->setTime(QTime(22, 0, 5));
        choose(d, "cmbAppType", "SF");
        type(d, "edAppID", "9999999999");
        type(d, "edAppName", "Shop");
        type(d, "edFtpPassword", "ftp-secret");
        QTest::keyClick(d, Qt::Key_F10);
        QVERIFY(!d->isVisible());
    });
    QVERIFY(credentialsShown);
    QVERIFY(grpStartHidden);
    QVERIFY(functionsShown);
    QCOMPARE(category, QString("ALL - All Services"));
    const int id = m_env->scalar("SELECT RecID FROM vcServices").toInt();
    QCOMPARE(row(id, "Suite, SvrCatCode, SvrName, SvrType"), QString("CORVANE|ALL|HEAD OFFICE|H"));
    QCOMPARE(row(id, kIntervals), QString("45|0|45|45|45"));
    QCOMPARE(row(id, "LocDBUser, LocDBPswd, LocDBConnector, RemDBPort, RemDBOnAzure,"
                     " LocDBOnAzure"),
             QString("sa|Pa'ss|MSOLEDBSQL|3306|Y|N"));
    QCOMPARE(row(id, "StartTime, EndTime, AutoStart"), QString("06:30:00|22:00:05|Y"));
    QCOMPARE(row(id, "AppType, AppID, AppName, AppActive, FTPPassword, FTPPort"),
             QString("SF|9999999999|Shop|N|ftp-secret|21"));
    QCOMPARE(row(id, QString("VReportPath, VImagePath, VTempPath, VSQLPath, VSyncPath, ")
                         + kRunIndicators),
             QString("||||||||"));
    QCOMPARE(openList()->Grid()->rowCount(), 1);
}

void TestVWYN090::refusedEntries_data()
{
    QTest::addColumn<Values>("entries");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("page");
    QTest::newRow("blank name") << Values{{"edSvrName", "   "}} << "Enter the Server Name"
                                << "edSvrName" << "Single Company";
    QTest::newRow("empty type, interval 0")
        << Values{{"type", ""}, {"edRunInterval0", "0"}} << "Enter the Run Interval"
        << "edRunInterval0" << "Single Company";
    QTest::newRow("interval beyond the column")
        << Values{{"edRunInterval0", "2147483648"}}
        << "The Run Interval may not exceed 2147483647 seconds" << "edRunInterval0"
        << "Single Company";
    QTest::newRow("no local host") << Values{{"edLocDBHost", " "}}
                                   << "Enter the Local Host Address" << "edLocDBHost"
                                   << "Single Company";
    QTest::newRow("no remote host") << Values{{"edRemDBHost", ""}}
                                    << "Enter the Remote Host Address" << "edRemDBHost"
                                    << "Single Company";
    QTest::newRow("branch service without branch")
        << Values{{"type", "B"}} << "Enter the Default Processing Branch" << "edDefBranch"
        << "Single Company";
    QTest::newRow("MySQL without port") << Values{{"remDriver", "MySQL"}}
                                        << "Enter the MySQL Database Port Number"
                                        << "edRemDBPort" << "Single Company";
    QTest::newRow("active application without id")
        << Values{{"active", "Y"}, {"edAppName", "SHOP"}, {"app", "WC"}}
        << "Enter the Application Id" << "edAppID" << "Application Settings";
    QTest::newRow("active application without name")
        << Values{{"active", "Y"}, {"edAppID", "5"}, {"app", "WC"}}
        << "Enter the Application Name" << "edAppName" << "Application Settings";
    QTest::newRow("active application without platform")
        << Values{{"active", "Y"}, {"edAppID", "5"}, {"edAppName", "SHOP"}}
        << "Select the Platform Name" << "cmbAppType" << "Application Settings";
    QTest::newRow("FTP port beyond the column")
        << Values{{"edFtpPort", "9999999999"}} << "The FTP Port may not exceed 2147483647"
        << "edFtpPort" << "Application Settings";
    QTest::newRow("FTP port beyond the column, inter-company")
        << Values{{"type", "I"}, {"edFtpPort", "2147483648"}}
        << "The FTP Port may not exceed 2147483647" << "edFtpPort" << "Application Settings";
}

void TestVWYN090::refusedEntries()
{
    QFETCH(Values, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, page);
    QString shownPage;
    const QStringList faults = crv::test::TryRefusal([&] {
        SaveAttempt attempt;
        openMaint(1, 0, [&](QDialog *d) {
            fillValid(d, "NEW SVC", entries.value("type", "H"));
            for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
                if (it.key().startsWith("ed"))
                    type(d, it.key(), it.value());
            }
            if (entries.contains("remDriver"))
                choose(d, "cmbRemDBConnector", entries.value("remDriver"));
            if (entries.contains("app"))
                choose(d, "cmbAppType", entries.value("app"));
            if (entries.value("active") == "Y")
                tick(d, "chkAppActive", true);
            svc(d)->Pages()->setCurrentIndex(1);
            attempt = PressSave(d);
            shownPage = currentPage(d);
        });
        return attempt;
    }, message, focus, {"vcServices", "vcServicesIC"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    if (message != "Enter the Server Name")
        QCOMPARE(shownPage, page);
}

void TestVWYN090::acceptedEntries_data()
{
    QTest::addColumn<Values>("entries");
    QTest::addColumn<QString>("stored");
    QTest::newRow("head office without branch") << Values{{"type", "H"}} << "H||";
    QTest::newRow("branch service with branch")
        << Values{{"type", "B"}, {"edDefBranch", "b01"}} << "B|B01|";
    QTest::newRow("other driver, empty port") << Values{{"type", "H"}} << "H||";
    QTest::newRow("MySQL with port") << Values{{"type", "H"}, {"remDriver", "MySQL"},
                                               {"edRemDBPort", "3306"}}
                                     << "H||3306";
    QTest::newRow("empty type") << Values{{"type", ""}} << "||";
}

void TestVWYN090::acceptedEntries()
{
    QFETCH(Values, entries);
    QFETCH(QString, stored);
    openMaint(1, 0, [&](QDialog *d) {
        fillValid(d, "NEW SVC", entries.value("type"));
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            if (it.key().startsWith("ed"))
                type(d, it.key(), it.value());
        }
        if (entries.contains("remDriver"))
            choose(d, "cmbRemDBConnector", entries.value("remDriver"));
        QTest::keyClick(d, Qt::Key_F10);
        QVERIFY2(!d->isVisible(), qPrintable(svc(d)->StatusText()));
    });
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon, "SELECT SvrType, DefBranch, RemDBPort"
                                                            " FROM vcServices ORDER BY RecID"),
             stored);
}

void TestVWYN090::refusedStoredService_data()
{
    QTest::addColumn<int>("mode");          // 2 change, 3 delete
    QTest::addColumn<Values>("stored");     // columns of the row before it opens
    QTest::addColumn<Values>("entries");    // edits typed in change mode
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("page");
    QTest::newRow("change: blank name") << 2 << Values{} << Values{{"edSvrName", " "}}
                                        << "Enter the Server Name" << "edSvrName" << "";
    QTest::newRow("change: interval 0") << 2 << Values{} << Values{{"edRunInterval0", "0"}}
                                        << "Enter the Run Interval" << "edRunInterval0"
                                        << "Single Company";
    QTest::newRow("change: no remote host") << 2 << Values{} << Values{{"edRemDBHost", ""}}
                                            << "Enter the Remote Host Address" << "edRemDBHost"
                                            << "Single Company";
    QTest::newRow("change: another service's name, type, company and branch")
        << 2 << Values{} << Values{{"edSvrName", "OTHER"}} << "Duplicate Server being Loaded."
        << "edSvrName" << "Single Company";
    QTest::newRow("change: stored branch service without branch")
        << 2 << Values{{"SvrType", "B"}} << Values{} << "Enter the Default Processing Branch"
        << "edDefBranch" << "Single Company";
    QTest::newRow("change: stored MySQL without port")
        << 2 << Values{{"RemDBConnector", "MySQL"}} << Values{}
        << "Enter the MySQL Database Port Number" << "edRemDBPort" << "Single Company";
    QTest::newRow("change: stored active application without id")
        << 2 << Values{{"AppActive", "Y"}, {"AppID", "0"}, {"AppName", "SHOP"}, {"AppType", "WC"}}
        << Values{} << "Enter the Application Id" << "edAppID" << "Application Settings";
    QTest::newRow("change: FTP port over int")
        << 2 << Values{} << Values{{"edFtpPort", "2147483648"}}
        << "The FTP Port may not exceed 2147483647" << "edFtpPort" << "Application Settings";
    // The checks run before a delete too, on the locked entries: the focus stays on "DELETE".
    QTest::newRow("delete: stored interval 0")
        << 3 << Values{{"RunInterval0", "0"}} << Values{} << "Enter the Run Interval"
        << "dxSave" << "Single Company";
    QTest::newRow("delete: stored local host blank")
        << 3 << Values{{"LocDBHost", ""}} << Values{} << "Enter the Local Host Address"
        << "dxSave" << "Single Company";
    QTest::newRow("delete: stored active application without name")
        << 3 << Values{{"AppActive", "Y"}, {"AppID", "7"}, {"AppName", ""}, {"AppType", "WC"}}
        << Values{} << "Enter the Application Name" << "dxSave" << "Application Settings";
}

// The checks of a stored service in change and delete mode, each refusing with its text on
// the field and page it names; no row of the services or their lines is written.
void TestVWYN090::refusedStoredService()
{
    QFETCH(int, mode);
    QFETCH(Values, stored);
    QFETCH(Values, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, page);
    addService({{"SvrName", "OTHER"}});
    const int id = addService(stored);
    addLine("SVC", "ALL", "C1", "B1");
    QString shownPage;
    const QStringList faults = crv::test::TryRefusal([&] {
        SaveAttempt attempt;
        openMaint(mode, id, [&](QDialog *d) {
            for (auto it = entries.cbegin(); it != entries.cend(); ++it)
                type(d, it.key(), it.value());
            attempt = PressSave(d);
            shownPage = currentPage(d);
        });
        return attempt;
    }, message, focus, {"vcServices", "vcServicesIC"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    if (!page.isEmpty())
        QCOMPARE(shownPage, page);
}

void TestVWYN090::numberBounds_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");   // empty: saved
    QTest::newRow("interval 0") << "edRunInterval0" << "RunInterval0" << "0"
                                << "Enter the Run Interval";
    QTest::newRow("interval 1") << "edRunInterval0" << "RunInterval0" << "1" << "";
    QTest::newRow("interval at the edge")
        << "edRunInterval0" << "RunInterval0" << "2147483647" << "";
    QTest::newRow("interval one over")
        << "edRunInterval0" << "RunInterval0" << "2147483648"
        << "The Run Interval may not exceed 2147483647 seconds";
    QTest::newRow("FTP port at the edge") << "edFtpPort" << "FTPPort" << "2147483647" << "";
    QTest::newRow("FTP port one over") << "edFtpPort" << "FTPPort" << "2147483648"
                                       << "The FTP Port may not exceed 2147483647";
}

// Each number on both sides of its edge: saved as typed, or refused with the row unchanged.
void TestVWYN090::numberBounds()
{
    QFETCH(QString, field);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const int id = addService({});
    const auto was = row(id, column);
    SaveAttempt attempt;
    openMaint(2, id, [&](QDialog *d) {
        type(d, field, typed);
        attempt = PressSave(d);
    });
    QCOMPARE(attempt.stillOpen, !message.isEmpty());
    if (attempt.stillOpen)
        QCOMPARE(attempt.status, message);
    if (message.isEmpty())
        QCOMPARE(row(id, column), typed);
    else
        QCOMPARE(row(id, column), was);
}

void TestVWYN090::interCompanySavesNoConnectionsAndSkipsDuplicateTest()
{
    for (int i = 0; i < 2; ++i) {
        openMaint(1, 0, [&](QDialog *d) {
            fillValid(d, "INTER", "I");
            type(d, "edDefCO", "co1");
            type(d, "edLocDBUser", "u");
            type(d, "edLocDBPswd", "p");
            type(d, "edRemDBPort", "1433");
            tick(d, "chkRemDBOnAzure", true);
            tick(d, "chkAutoStart", true);
            type(d, "edSvrStartMacID", "00-11-22-33-44-55");
            svc(d)->StartTimeEdit()->setTime(QTime(7, 0));
            QTest::keyClick(d, Qt::Key_F10);
            QVERIFY2(!d->isVisible(), qPrintable(svc(d)->StatusText()));
        });
    }
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcServices WHERE SvrName = 'INTER'").toInt(), 2);
    const int id = m_env->scalar("SELECT MIN(RecID) FROM vcServices").toInt();
    QCOMPARE(row(id, "RunInterval0, RunInterval2, RunInterval3, RunInterval4"),
             QString("0|0|0|0"));
    QCOMPARE(row(id, "DefCO, DefBranch, StartTime, EndTime, LocDBHost, LocDBUser, LocDBPswd,"
                     " RemDBHost, RemDBUser, RemDBPswd, LocDBConnector, RemDBConnector"),
             QString("|||||||||||"));
    QCOMPARE(row(id, "AutoStart, RemDBOnAzure, RemDBPort, SvrStartMacID"),
             QString("N|Y|1433|00-11-22-33-44-55"));
}

void TestVWYN090::duplicateOnChangeAndUnchangedSave()
{
    addService({{"SvrName", "ONE"}, {"DefBranch", "B1"}});
    const int two = addService({{"SvrName", "TWO"}, {"DefBranch", "B1"}});
    QString status;
    openMaint(2, two, [&](QDialog *d) {
        QTest::keyClick(d, Qt::Key_F10);   // unchanged: accepted
        status = svc(d)->StatusText();
        QVERIFY2(!d->isVisible(), qPrintable(status));
    });
    openMaint(2, two, [&](QDialog *d) {
        type(d, "edSvrName", "ONE");
        QTest::keyClick(d, Qt::Key_F10);
        QVERIFY(d->isVisible());
        status = svc(d)->StatusText();
    });
    QCOMPARE(status, QString("Duplicate Server being Loaded."));
    QCOMPARE(row(two, "SvrName"), QString("TWO"));
    // Adding the very same six keys is refused as well.
    openMaint(1, 0, [&](QDialog *d) {
        fillValid(d, "ONE", "H");
        type(d, "edDefCO", "CO1");
        type(d, "edDefBranch", "B1");
        QTest::keyClick(d, Qt::Key_F10);
        status = svc(d)->StatusText();
    });
    QCOMPARE(status, QString("Duplicate Server being Loaded."));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcServices").toInt(), 2);
}

void TestVWYN090::changeRewritesIntervalsButNotRunInterval1()
{
    const int id = addService({{"RunInterval1", "7"}, {"SvrStartDate", "2026/01/02"},
                               {"SvrLastRunTime", "10:00:00"}, {"VReportPath", "C:\\R\\"}});
    bool credentialsHidden = false;
    QString start;
    openMaint(2, id, [&](QDialog *d) {
        credentialsHidden = !d->findChild<QWidget *>("edLocDBPswd")->isVisible();
        start = svc(d)->StartTimeEdit()->text();
        QCOMPARE(edit(d, "edSvrStartDate")->text(), QString("2026/01/02"));
        type(d, "edRunInterval0", "90");
        QTest::keyClick(d, Qt::Key_F10);
        QVERIFY2(!d->isVisible(), qPrintable(svc(d)->StatusText()));
    });
    QVERIFY(credentialsHidden);
    QCOMPARE(start, QString("08:00:00"));
    QCOMPARE(row(id, kIntervals), QString("90|7|90|90|90"));
    // Hidden credentials and untouched columns are written back as they were.
    QCOMPARE(row(id, "LocDBPswd, RemDBPswd, FTPPassword, OAuthConsumerSecret"),
             QString("LocPw!1|RemPw!2|FtpPw!3|OAuthSecret!4"));
    QCOMPARE(row(id, "SvrStartDate, SvrLastRunTime, VReportPath, StartTime, EndTime"),
             QString("2026/01/02|10:00:00|C:\\\\R\\\\|08:00:00|17:30:00"));
}

void TestVWYN090::serviceTypeLayoutAndCcallcTexts()
{
    const int inter = addService({{"SvrName", "INTER"}, {"SvrType", "I"}, {"DefCO", ""}});
    addLine("INTER", "ALL", "C2", "B1");
    addLine("INTER", "ALL", "C1", "");
    addLine("OTHER", "ALL", "C1", "");
    openMaint(2, inter, [&](QDialog *d) {
        TfrmVWYN090A *s = svc(d);
        QTabWidget *pages = s->Pages();
        QVERIFY(!pages->isTabVisible(0));
        QVERIFY(pages->isTabVisible(1));
        QVERIFY(pages->isTabVisible(2));
        QCOMPARE(currentPage(d), QString("Multi-Company"));
        QVERIFY(d->findChild<QWidget *>("dxFunctions")->isVisible());
        QVERIFY(!d->findChild<QWidget *>("grpStart")->isVisible());
        QVERIFY(!d->findChild<QWidget *>("chkAutoStart")->isEnabled());
        QVERIFY(!d->findChild<QWidget *>("edDefCO")->isVisibleTo(d));
        QCOMPARE(s->LinesGrid()->rowCount(), 2);
        QCOMPARE(s->LinesGrid()->displayText(0, "CO"), QString("C1"));
        QVERIFY(!s->LinesGrid()->table().fields().contains("LocDBPswd", Qt::CaseInsensitive));
    });
    const int head = addService({{"SvrName", "CCALLC"}, {"SvrType", "H"}});
    openMaint(2, head, [&](QDialog *d) {
        QCOMPARE(currentPage(d), QString("Single Company"));
        QVERIFY(!svc(d)->Pages()->isTabVisible(1));
        QVERIFY(d->findChild<QWidget *>("lblAllBranches")->isVisible());
        QVERIFY(d->findChild<QWidget *>("grpStart")->isVisible());
        QVERIFY(!d->findChild<QWidget *>("dxFunctions")->isVisible());
        auto *co = d->findChild<crv::ui::LabeledEdit *>("edDefCO");
        QCOMPARE(co->labelText(), QString("Main Company"));
        QCOMPARE(d->findChild<crv::ui::LabeledEdit *>("edDefBranch")->labelText(),
                 QString("Main Branch"));
        QCOMPARE(d->findChild<QGroupBox *>("grpLocDB")->title(),
                 QString("[ Sending (Main) Company Connection ]"));
        QCOMPARE(d->findChild<QGroupBox *>("grpRemDB")->title(),
                 QString("[ Receiving Company Connection ]"));
    });
    const int branch = addService({{"SvrName", "BR"}, {"SvrType", "B"}, {"DefBranch", "B1"}});
    openMaint(2, branch, [&](QDialog *d) {
        QVERIFY(!d->findChild<QWidget *>("lblAllBranches")->isVisible());
        QCOMPARE(d->findChild<crv::ui::LabeledEdit *>("edDefCO")->labelText(),
                 QString("Default Company"));
        QCOMPARE(d->findChild<QGroupBox *>("grpLocDB")->title(),
                 QString("[ Local Database Connection Settings ]"));
    });
}

void TestVWYN090::resetRunIndicators()
{
    const Values indicators = {{"SvrStartDate", "2026/01/02"}, {"SvrStartTime", "08:00:01"},
                               {"SvrLastRunDate", "2026/01/03"}, {"SvrLastRunTime", "09:00:00"}};
    Values one = indicators;
    one["SvrName"] = "ONE";
    const int id = addService(one);
    Values two = indicators;
    two["SvrName"] = "TWO";
    const int other = addService(two);
    const QString stamps = "2026/01/02|08:00:01|2026/01/03|09:00:00";
    QString shown;
    openMaint(2, id, [&](QDialog *d) {
        ModalResponder prompt;
        prompt.expect("TfrmCMN004").click("btnNo");
        d->findChild<QAbstractButton *>("btnResetStart")->click();
        QCOMPARE(row(id, kRunIndicators), stamps);
        prompt.expect("TfrmCMN004").click("btnYes");
        d->findChild<QAbstractButton *>("btnResetStart")->click();
        const auto asked = prompt.shown("TfrmCMN004");
        QCOMPARE(asked.size(), 2);
        const QString texts = asked.first().fields.values().join('\n');
        QVERIFY2(texts.contains("Server Run Indicators"), qPrintable(texts));
        QVERIFY2(texts.contains("Reset Server Start Date/Time?"), qPrintable(texts));
        shown = edit(d, "edSvrStartDate")->text() + edit(d, "edSvrStartTime")->text();
    });   // left with Esc
    QCOMPARE(shown, QString());
    QCOMPARE(row(id, kRunIndicators), QString("|||"));
    QCOMPARE(row(other, kRunIndicators), stamps);

    // A service being added has RecID 0: nothing changes.
    openMaint(1, 0, [&](QDialog *d) {
        ModalResponder prompt;
        prompt.expect("TfrmCMN004").click("btnYes");
        d->findChild<QAbstractButton *>("btnResetStart")->click();
    });
    QCOMPARE(row(other, kRunIndicators), stamps);
}

void TestVWYN090::macButton_data()
{
    QTest::addColumn<QString>("machine");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("refused");
    QTest::newRow("address") << "00-1A-2B-3C-4D-5E" << "00-1A-2B-3C-4D-5E" << false;
    QTest::newRow("first adapter not found") << "MACAddress Not Found" << "AA-BB" << true;
    QTest::newRow("adapter not found") << "Mac NOT Found" << "AA-BB" << true;
    QTest::newRow("empty") << "" << "AA-BB" << true;
}

void TestVWYN090::macButton()
{
    QFETCH(QString, machine);
    QFETCH(QString, expected);
    QFETCH(bool, refused);
    gMACAddress = machine;
    QString text;
    QString status;
    openMaint(1, 0, [&](QDialog *d) {
        type(d, "edSvrStartMacID", "AA-BB");
        d->findChild<QAbstractButton *>("btnSvrStartMacID")->click();
        text = edit(d, "edSvrStartMacID")->text();
        status = svc(d)->StatusText();
    });
    QCOMPARE(text, expected);
    QCOMPARE(status == QString("The MAC Address of this machine could not be read"), refused);
}

void TestVWYN090::copyButtons()
{
    openMaint(1, 0, [&](QDialog *d) {
        choose(d, "cmbLocDBConnector", "MySQL");
        type(d, "edLocDBHost", "lh");
        type(d, "edLocDBDBase", "ldb");
        type(d, "edLocDBUser", "lu");
        type(d, "edLocDBPswd", "lp");
        type(d, "edRemDBPort", "99");
        tick(d, "chkLocDBOnAzure", true);
        d->findChild<QAbstractButton *>("btnLocToRem")->click();
        QCOMPARE(d->findChild<crv::ui::LookupCombo *>("cmbRemDBConnector")->currentCode(),
                 QString("MySQL"));
        QCOMPARE(edit(d, "edRemDBHost")->text() + edit(d, "edRemDBDBase")->text()
                     + edit(d, "edRemDBUser")->text() + edit(d, "edRemDBPswd")->text(),
                 QString("lhldblulp"));
        QCOMPARE(edit(d, "edRemDBPort")->text(), QString("99"));
        QVERIFY(!d->findChild<QAbstractButton *>("chkRemDBOnAzure")->isChecked());
        // Back the other way, empty values included.
        type(d, "edRemDBHost", "rh");
        edit(d, "edRemDBDBase")->clear();
        d->findChild<QAbstractButton *>("btnRemToLoc")->click();
        QCOMPARE(edit(d, "edLocDBHost")->text() + "|" + edit(d, "edLocDBDBase")->text(),
                 QString("rh|"));
        // Credentials only, and only the non-blank ones.
        type(d, "edLocDBUser", "  ");
        type(d, "edLocDBPswd", "newpw");
        type(d, "edRemDBUser", "keep");
        d->findChild<QAbstractButton *>("btnLocToRemPswd")->click();
        QCOMPARE(edit(d, "edRemDBUser")->text() + "|" + edit(d, "edRemDBPswd")->text(),
                 QString("keep|newpw"));
    });
}

void TestVWYN090::deleteTakesTheLinesAlong()
{
    const int inter = addService({{"SvrName", "INTER"}, {"SvrType", "I"}});
    addService({{"SvrName", "INTER"}, {"SvrType", "I"}, {"SvrCatCode", "POS"}});
    addLine("INTER", "ALL", "C1", "");
    addLine("INTER", "ALL", "C2", "");
    const int keptOther = addLine("INTER", "POS", "C1", "");
    const int keptName = addLine("OTHER", "ALL", "C1", "");
    // Another suite's service of the same name and category keeps its line.
    addService({{"Suite", "RETAIL"}, {"SvrName", "INTER"}, {"SvrType", "I"}});
    const int keptSuite = addLine("INTER", "ALL", "C1", "");
    QVERIFY(m_env->exec(QString("UPDATE vcServicesIC SET Suite = 'RETAIL' WHERE RecID = %1")
                            .arg(keptSuite)));
    QString view;
    openMaint(3, inter, [&](QDialog *d) {
        view = ModeView(d);
        QTest::keyClick(d, Qt::Key_F10);
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(view, QString(DeleteModeView));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcServices").toInt(), 2);
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     "SELECT RecID FROM vcServicesIC ORDER BY RecID"),
             QString("%1\n%2\n%3").arg(keptOther).arg(keptName).arg(keptSuite));

    // Two services sharing suite, category and name share their lines: they stay.
    const int twin = addService({{"SvrName", "OTHER"}, {"SvrType", "I"}});
    addService({{"SvrName", "OTHER"}, {"SvrType", "I"}});
    openMaint(3, twin, [&](QDialog *d) { QTest::keyClick(d, Qt::Key_F10); });
    QCOMPARE(m_env->scalar(QString("SELECT COUNT(*) FROM vcServicesIC WHERE RecID = %1")
                               .arg(keptName)).toInt(), 1);
}

void TestVWYN090::changedCategoryReachesLines()
{
    const int inter = addService({{"SvrName", "INTER"}, {"SvrType", "I"}});
    const int line = addLine("INTER", "ALL", "C1", "B1");
    openMaint(2, inter, [&](QDialog *d) {
        choose(d, "cmbSvrCategory", "POS");
        TfrmVWYN090A *s = svc(d);
        QVERIFY(s->LinesGrid()->locate("RecID", line));
        ModalResponder lineWindow;
        QString category;
        lineWindow.expect("TfrmVWYN090B").then([&](QDialog *b) {
            category = edit(b, "edSvrCategory")->text();
            QTest::keyClick(b, Qt::Key_F10);
        });
        // Typing in the lines grid opens the focused line.
        s->LinesGrid()->view()->setFocus();
        QTest::keyClick(s->LinesGrid()->view(), Qt::Key_U);
        QCOMPARE(lineWindow.shown("TfrmVWYN090B").size(), 1);
        QCOMPARE(category, QString("POS - Till Services"));
        // The service's category was stored before the line window opened.
        QCOMPARE(row(inter, "SvrCatCode"), QString("POS"));
        QCOMPARE(s->LinesGrid()->focusedValue("RecID").toInt(), line);
    });
    QCOMPARE(m_env->scalar(QString("SELECT SvrCatCode FROM vcServicesIC WHERE RecID = %1")
                               .arg(line)).toString(),
             QString("POS"));
}

void TestVWYN090::renameTakesTheLinesAlong()
{
    const int inter = addService({{"SvrName", "INTER"}, {"SvrType", "I"}});
    const int a = addLine("INTER", "ALL", "C1", "");
    const int b = addLine("INTER", "ALL", "C2", "");
    const int otherCategory = addLine("INTER", "POS", "C1", "");
    openMaint(2, inter, [&](QDialog *d) {
        QCOMPARE(svc(d)->LinesGrid()->rowCount(), 2);
        type(d, "edSvrName", "inter2");
        QTest::keyClick(d, Qt::Key_F10);
        QVERIFY2(!d->isVisible(), qPrintable(svc(d)->StatusText()));
    });
    QCOMPARE(row(inter, "SvrName"), QString("INTER2"));
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     QString("SELECT SvrName, SvrCatCode FROM vcServicesIC"
                                             " WHERE RecID IN (%1, %2, %3) ORDER BY RecID")
                                         .arg(a).arg(b).arg(otherCategory)),
             QString("INTER2|ALL\nINTER2|ALL\nINTER|POS"));
    // The renamed service shows its lines again.
    openMaint(2, inter, [&](QDialog *d) { QCOMPARE(svc(d)->LinesGrid()->rowCount(), 2); });

    // Lines that another service of the old name still owns stay with it.
    const int twin = addService({{"SvrName", "TWIN"}, {"SvrType", "I"}});
    addService({{"SvrName", "TWIN"}, {"SvrType", "I"}});
    const int shared = addLine("TWIN", "ALL", "C1", "");
    openMaint(2, twin, [&](QDialog *d) {
        type(d, "edSvrName", "SOLO");
        QTest::keyClick(d, Qt::Key_F10);
    });
    QCOMPARE(row(twin, "SvrName"), QString("SOLO"));
    QCOMPARE(m_env->scalar(QString("SELECT SvrName FROM vcServicesIC WHERE RecID = %1")
                               .arg(shared)).toString(),
             QString("TWIN"));
}

void TestVWYN090::demoServiceSavesUnchanged()
{
    // The demo set-up's services, as crvWYN-demo writes them, pass the screen's validation.
    QString error;
    const QString script = crv::sql::readTextFile(":/demo/common.sql", &error);
    QVERIFY2(!script.isEmpty(), qPrintable(error));
    QList<int> ids;
    for (QString line : script.split('\n')) {
        const bool service = line.startsWith("INSERT INTO vcServices ");
        const bool wanted = service || line.startsWith("INSERT INTO vcSysSQLDrivers")
                            || (line.startsWith("INSERT INTO vcSvrCategory")
                                && line.contains("N'CORVANE'") && !line.contains("N'ALL'"));
        if (!wanted)
            continue;
        line.replace("{{SERVER}}", "N'sqlite:.'");
        line.replace("{{COMPANY1}}", "N'CORVANEHQ'");
        line.replace("{{COMPANY2}}", "N'CORVANEBR1'");
        line.replace("{{DBUSER}}", "N'corvane'");
        line.replace("{{DBPASSWORD}}", "N'Generated1'");
        QVERIFY2(m_env->exec(line), qPrintable(line));
        if (service)
            ids << m_env->scalar("SELECT MAX(RecID) FROM vcServices").toInt();
    }
    QVERIFY(!ids.isEmpty());
    for (int id : std::as_const(ids)) {
        QString refusal;
        openMaint(2, id, [&](QDialog *d) {
            QTest::keyClick(d, Qt::Key_F10);
            if (d->isVisible())
                refusal = svc(d)->StatusText();
        });
        QVERIFY2(refusal.isEmpty(), qPrintable(row(id, "SvrName").text() + ": " + refusal));
    }
}

void TestVWYN090::failedInterCompanySaveKeepsTheEntries()
{
    // A refusal of the server that the screen cannot foresee.
    QSqlQuery trigger(cData.CorvaneCommon.db());
    QVERIFY2(trigger.exec("CREATE TRIGGER trgNoServices BEFORE INSERT ON vcServices "
                          "BEGIN SELECT RAISE(ABORT, 'no room for services'); END"),
             qPrintable(trigger.lastError().text()));
    TfrmVWYN090 *list = openList();
    bool stillOpen = false;
    QString kept;
    qsizetype errors = 0;
    OpenInMode(list, "TfrmVWYN090A", 1, 0, [&](QDialog *d) {
        fillValid(d, "INTER", "I");
        type(d, "edLocDBUser", "locuser");
        type(d, "edRemDBDBase", "remdb");
        {
            ModalResponder modal;   // the message the refused write shows
            modal.expect("QMessageBox").accept();
            QTest::keyClick(d, Qt::Key_F10);
            errors = modal.shown("QMessageBox").size();
        }
        stillOpen = d->isVisible();
        kept = edit(d, "edLocDBHost")->text() + "|" + edit(d, "edRemDBHost")->text() + "|"
               + edit(d, "edLocDBUser")->text() + "|" + edit(d, "edRemDBDBase")->text() + "|"
               + edit(d, "edRunInterval0")->text();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(errors, 1);
    QVERIFY(stillOpen);
    QCOMPARE(kept, QString("lochost|remhost|locuser|remdb|60"));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcServices").toInt(), 0);
}

void TestVWYN090::systemModeAndView()
{
    const int id = addService({});
    openMaint(2, id, [&](QDialog *d) {
        TSystemCommands *sys = svc(d)->SystemCommands();
        QWidget *user = d->findChild<QWidget *>("edLocDBUser");
        QWidget *button = d->findChild<QWidget *>("btnLocToRemPswd");
        QVERIFY(!user->isVisible());
        svc(d)->WindowMenuCommand(SystemModeCommand);   // not the privileged user
        QVERIFY(!user->isVisible());
        gLoginUser = gSettings.privilegedUser;
        svc(d)->WindowMenuCommand(SystemModeCommand);
        QVERIFY(user->isVisible());
        QVERIFY(button->isVisible());
        QVERIFY(sys->CredentialsMasked());
        QCOMPARE(edit(d, "edRemDBPswd")->text(), QString("RemPw!2"));
        svc(d)->WindowMenuCommand(SystemViewCommand);
        QCOMPARE(edit(d, "edRemDBPswd")->echoMode(), QLineEdit::Normal);
        svc(d)->WindowMenuCommand(SystemModeCommand);
        QVERIFY(!user->isVisible());
        QVERIFY(!button->isVisible());
    });
}

void TestVWYN090::syncOnlyForStoredServiceWithApplication()
{
    const int app = addService({{"SvrName", "SHOP"}, {"AppName", "Store"}, {"AppID", "5"}});
    const int plain = addService({{"SvrName", "PLAIN"}});
    QString table;
    openMaint(2, app, [&](QDialog *d) {
        ModalResponder sync;
        sync.expect("TfrmVWYN900").then([&](QDialog *w) {
            table = edit(w, "edTableName")->text();
            w->reject();
        });
        QTest::keyClick(d, Qt::Key_F5);
        QCOMPARE(sync.shown("TfrmVWYN900").size(), 1);
    });
    QCOMPARE(table, QString("AppSettings"));
    for (int id : {plain, 0}) {
        openMaint(id ? 2 : 1, id, [&](QDialog *d) {
            type(d, "edAppName", "typed now");
            svc(d)->dxSyncToDBClick();   // nothing opens: the responder would fail the test
        });
    }
}

void TestVWYN090::helpButtonShowsTheScreensHelp()
{
    TfrmVWYN090 *list = openList();
    ModalResponder modal;
    QString text;
    modal.expect("frmHelp").then([&](QDialog *d) {
        text = d->findChild<QTextBrowser *>("memHelp")->toPlainText();
        d->reject();
    });
    auto *bar = AppDriver::Find<crv::ui::OfficeStatusBar>(list, "StatusBar1");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->panelRect(1).center());
    QCOMPARE(modal.shown("frmHelp").size(), 1);
    QVERIFY2(text.contains("Services Settings"), qPrintable(text));
    QVERIFY(text.contains("System Mode"));
}

void TestVWYN090::enterInTimeEditMovesOn()
{
    openMaint(1, 0, [&](QDialog *d) {
        QTimeEdit *start = svc(d)->StartTimeEdit();
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Return);
        QVERIFY(d->isVisible());
        QWidget *f = d->focusWidget();
        QVERIFY(f && f != start && !start->isAncestorOf(f));
        QVERIFY(f == svc(d)->EndTimeEdit() || svc(d)->EndTimeEdit()->isAncestorOf(f));
    });
}

// stored start time, where the start time edit is clicked (caret) and what is typed there,
// each click and its keys in turn, the start time stored after F10
void TestVWYN090::typedTimesOverAStoredNonTime_data()
{
    QTest::addColumn<QList<int>>("carets");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("left alone: kept as stored") << QList<int>{} << QStringList{} << "25:99";
    // The field shows 00:00:00; a time the user types is the user's, even the one shown.
    QTest::newRow("typed exactly as shown") << QList<int>{0} << QStringList{"000000"}
                                            << "00:00:00";
    QTest::newRow("changed and changed back") << QList<int>{0, 0} << QStringList{"1", "0"}
                                              << "00:00:00";
    QTest::newRow("clicked into and typed") << QList<int>{0} << QStringList{"0945"}
                                            << "09:45:00";
    QTest::newRow("clicked into the minutes") << QList<int>{3} << QStringList{"3"}
                                              << "00:30:00";
}

// A stored start time that is no time shows 00:00:00. Clicked into, the time edit takes typed
// digits from the caret on; what the user typed is saved as it shows, and a time left alone
// keeps what the row holds.
void TestVWYN090::typedTimesOverAStoredNonTime()
{
    QFETCH(QList<int>, carets);
    QFETCH(QStringList, typed);
    QFETCH(QString, stored);
    const int id = addService({{"SvrName", "TIMED"}, {"StartTime", "25:99"}});
    QString refusal;
    QString shown;
    openMaint(2, id, [&](QDialog *d) {
        QTimeEdit *start = svc(d)->StartTimeEdit();
        shown = start->time().toString("HH:mm:ss");
        QLineEdit *line = start->findChild<QLineEdit *>();
        QVERIFY(line);
        for (int i = 0; i < carets.size(); ++i) {
            const int y = line->height() / 2;
            int x = 0;
            while (x < line->width() && line->cursorPositionAt(QPoint(x, y)) != carets.at(i))
                ++x;
            QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, y));
            QCOMPARE(line->cursorPosition(), carets.at(i));
            QTest::keyClicks(start, typed.at(i));
        }
        QTest::keyClick(d, Qt::Key_F10);
        if (d->isVisible())
            refusal = svc(d)->StatusText();
    });
    QCOMPARE(shown, QString("00:00:00"));
    QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    QCOMPARE(row(id, "StartTime"), stored);
}

void TestVWYN090::errorFileMasksSecrets()
{
    QSqlQuery trigger(cData.CorvaneCommon.db());
    QVERIFY2(trigger.exec("CREATE TRIGGER trgNoServices BEFORE INSERT ON vcServices "
                          "BEGIN SELECT RAISE(ABORT, 'no room for services'); END"),
             qPrintable(trigger.lastError().text()));
    openMaint(1, 0, [&](QDialog *d) {
        fillValid(d, "SECRET", "H");
        type(d, "edLocDBPswd", "Loc-Secret-1");
        type(d, "edRemDBPswd", "Rem-Secret-2");
        type(d, "edOAuthConsumerSecret", "OAuth-Secret-3");
        type(d, "edFtpPassword", "Ftp-Secret-4");
        ModalResponder errors;
        errors.expect("Error").accept();
        QTest::keyClick(d, Qt::Key_F10);
        QVERIFY(d->isVisible());   // a failed save keeps the entries
    });
    QFile file(gExePath + "CMNSQLError.TXT");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray dump = file.readAll();
    QVERIFY(dump.contains("INSERT INTO vcServices"));
    for (const char *secret : {"Loc-Secret-1", "Rem-Secret-2", "OAuth-Secret-3", "Ftp-Secret-4"})
        QVERIFY2(!dump.contains(secret), secret);
}

void TestVWYN090::hostileInput_data()
{
    AddHostileColumns();
    QTest::newRow("service name") << "edSvrName" << "SvrName" << 50 << true;
    QTest::newRow("remote port") << "edRemDBPort" << "RemDBPort" << 50 << false;
    QTest::newRow("application name") << "edAppName" << "AppName" << 100 << false;
    QTest::newRow("exe path") << "edSvrLocation" << "SvrLocation" << 100 << false;
}

void TestVWYN090::hostileInput()
{
    addService({{"SvrName", "BEFORE"}});
    const int id = addService({{"SvrName", "TARGET"}});
    addService({{"SvrName", "AFTER"}});
    crv::test::HostileTarget target = HostileRow("vcServices", id);
    target.openScreen = [&](const std::function<void(QWidget *)> &act) {
        openMaint(2, id, [&](QDialog *d) {
            svc(d)->Pages()->setCurrentIndex(target.editName == "edAppName" ? 2 : 0);
            act(d);
        });
    };
    const QStringList faults = crv::test::RunHostileInput(target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// Every field of a head-office service keeps its value through save and reopen, and a change
// of one field changes its column only.
void TestVWYN090::roundTrip()
{
    const int id = addService({{"SvrName", "HEAD OFFICE"}});
    TfrmVWYN090 *list = openList();
    QVERIFY(list);
    list->BuildGrid();
    crv::test::RoundTripTarget target;
    target.table = "vcServices";
    target.recId = id;
    // The service type changes the pages and the rules of what a save asks.
    target.values = {{"cmbSvrType", "H"}};
    // The later run intervals follow the one shown on every save (changeRewritesIntervals...).
    target.changingColumns = {"RunInterval2", "RunInterval3", "RunInterval4"};
    const QStringList faults = RunRoundTrip(list, "TfrmVWYN090A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// Pictures of the screens for reviewers; skipped unless CRV_SCREENSHOTS (or
// CRV_SCREENSHOT_DIR) names a folder.
void TestVWYN090::screenshots()
{
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    const int head = addService({{"SvrName", "HEAD OFFICE"}, {"DefBranch", ""},
                                 {"SvrStartDate", "2026/12/01"}, {"SvrStartTime", "07:59:58"},
                                 {"AppName", "Web Shop"}, {"AppType", "WC"}});
    const int inter = addService({{"SvrName", "INTER"}, {"SvrType", "I"}});
    addLine("INTER", "ALL", "C1", "B1");
    addLine("INTER", "ALL", "C2", "");
    QVERIFY(SaveScreenshot(openList()->Frame(), folder, "VWYN090.png"));
    openMaint(2, head, [&](QDialog *d) {
        QVERIFY(SaveScreenshot(d, folder, "VWYN090A-single.png"));
        svc(d)->Pages()->setCurrentIndex(2);
        QVERIFY(SaveScreenshot(d, folder, "VWYN090A-app.png"));
    });
    openMaint(1, 0, [&](QDialog *d) { QVERIFY(SaveScreenshot(d, folder, "VWYN090A-add.png")); });
    openMaint(2, inter, [&](QDialog *d) {
        QVERIFY(SaveScreenshot(d, folder, "VWYN090A-multi.png"));
        ModalResponder lineWindow;
        lineWindow.expect("TfrmVWYN090B").then([&](QDialog *b) {
            QVERIFY(SaveScreenshot(b, folder, "VWYN090B.png"));
            b->reject();
        });
        svc(d)->dxUpdateClick();
    });
}

QTEST_MAIN(TestVWYN090)
#include "tst_vwyn090.moc"
