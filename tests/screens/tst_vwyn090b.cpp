// The inter-company line window driven as a user drives it, on an embedded common database.

#include "support/HostileInput.h"
#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "data/DataModules.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/control/vwyn090.h"
#include "screens/pattern/SystemCommands.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QApplication>
#include <QTest>
#include <QTimeEdit>

using crv::test::ModalResponder;

namespace {

// When the service last started and ran, as a line records it.
const char *const kRunIndicators = "SvrStartDate, SvrStartTime, SvrLastRunDate, SvrLastRunTime";

TfrmVWYN090B *line(QDialog *d)
{
    return qobject_cast<TfrmVWYN090B *>(d);
}

} // namespace

class TestVWYN090B : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addStoresTheLine();
    void refusedEntries_data();
    void refusedEntries();
    void refusedStoredLine_data();
    void refusedStoredLine();
    void intervalBounds_data();
    void intervalBounds();
    void duplicateLineRefusedOtherServiceAccepted();
    void unchangedSaveKeepsPathNameAndAzure();
    void deleteMode();
    void resetRunIndicators();
    void macFailureIsNeverStored();
    void credentialsAndSystemMode();
    void helpButton();
    void tabFollowsTheFieldsTopToBottom();
    void hostileInput_data();
    void hostileInput();
    void roundTrip();

private:
    // Opens the line window of a service as the service screen does.
    void open(int mode, int recId, const std::function<void(QDialog *)> &act,
              const QString &svrName = "INTER", const QString &cat = "ALL");
    int addLine(const QString &svrName, const QString &co, const QString &branch,
                const QString &extra = QString());
    // The values of a line's columns (a list for a SELECT) as "|"-separated text.
    static crv::test::StoredRows row(int recId, const QString &columns)
    {
        return crv::test::SelectedRows(&cData.CorvaneCommon,
                                       QString("SELECT %1 FROM vcServicesIC WHERE RecID = %2")
                                           .arg(columns).arg(recId));
    }
    void fillValid(QDialog *d, const QString &co, const QString &branch)
    {
        type(d, "edDefCO", co);
        type(d, "edDefBranch", branch);
        type(d, "edRunInterval0", "30");
        type(d, "edLocDBHost", "lh");
        type(d, "edRemDBHost", "rh");
    }
};

void TestVWYN090B::init()
{
    QVERIFY2(StartEnvironment({DriverRow("MSOLEDBSQL", "OLE DB"),
                               DriverRow("MySQL", "MySQL Server")},
                              "CORVANE", crv::test::TestEnvironment::UserCode),
             qPrintable(StartError()));
}

void TestVWYN090B::cleanup()
{
    Stop();
}

void TestVWYN090B::open(int mode, int recId, const std::function<void(QDialog *)> &act,
                        const QString &svrName, const QString &cat)
{
    ModalResponder modal;
    modal.expect("TfrmVWYN090B").then([&](QDialog *d) {
        act(d);
        if (d->isVisible())
            QTest::keyClick(d, Qt::Key_Escape);
    });
    TfrmVWYN090B w;
    w.xFunction = mode;
    w.xRecID = recId;
    w.xSuite = "CORVANE";
    w.xSvrName = svrName;
    w.xSvrCatCode = cat;
    w.SetCategoryText(cat + " - Category");
    crv::ui::Modal::exec(&w);
    QCOMPARE(modal.shown("TfrmVWYN090B").size(), 1);
}

int TestVWYN090B::addLine(const QString &svrName, const QString &co, const QString &branch,
                          const QString &extra)
{
    m_env->exec(QString("INSERT INTO vcServicesIC (Suite, SvrName, SvrCatCode, CO, Branch, "
                        "RunInterval0, RunInterval1, LocDBHost, LocDBUser, LocDBPswd, RemDBHost, "
                        "RemDBPswd, LocDBConnector, RemDBConnector, LocDBOnAzure, RemDBOnAzure,"
                        " SvrLocation, SvrEXEName, StartTime, EndTime, SvrStartDate, "
                        "SvrLastRunDate) VALUES ('CORVANE', '%1', 'ALL', '%2', '%3', 30, 4, "
                        "'lh', 'lu', 'Line-Pw', 'rh', 'Rem-Pw', 'MySQL', 'MSOLEDBSQL', 'Y', "
                        "'N', 'C:\\Svc\\', 'SVC.EXE', '06:00:00', '18:00:00', '2026/02/02', "
                        "'2026/02/03')")
                    .arg(svrName, co, branch));
    if (!extra.isEmpty())
        m_env->exec("UPDATE vcServicesIC SET " + extra + " WHERE RecID = (SELECT MAX(RecID) "
                    "FROM vcServicesIC)");
    return m_env->scalar("SELECT MAX(RecID) FROM vcServicesIC").toInt();
}

void TestVWYN090B::addStoresTheLine()
{
    QString caption;
    open(1, 0, [&](QDialog *d) {
        caption = d->windowTitle();
        QCOMPARE(edit(d, "edSuite")->text(), QString("CORVANE"));
        QCOMPARE(edit(d, "edSvrName")->text(), QString("INTER"));
        QCOMPARE(edit(d, "edSvrCategory")->text(), QString("ALL - Category"));
        QVERIFY(d->findChild<QWidget *>("edLocDBPswd")->isVisible());
        QVERIFY(d->findChild<QWidget *>("grpStart")->isVisible());
        fillValid(d, "c1", "");
        type(d, "edLocDBPswd", "new-pw");
        line(d)->EndTimeEdit()->setTime(QTime(23, 59, 59));
        QTest::keyClick(d, Qt::Key_F10);
        QVERIFY2(!d->isVisible(), qPrintable(line(d)->StatusText()));
    });
    QCOMPARE(caption, QString("Server Settings : Inter-Company"));
    const int id = m_env->scalar("SELECT RecID FROM vcServicesIC").toInt();
    QCOMPARE(row(id, "Suite, SvrName, SvrCatCode, CO, Branch, RunInterval0, RunInterval1,"
                     " RunInterval2, RunInterval3, RunInterval4"),
             QString("CORVANE|INTER|ALL|C1||30|0|0|0|0"));
    QCOMPARE(row(id, kRunIndicators), QString("|||"));
    QCOMPARE(row(id, "LocDBPswd, LocDBConnector, StartTime, EndTime"),
             QString("new-pw|MSOLEDBSQL|00:00:00|23:59:59"));
}

void TestVWYN090B::refusedEntries_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("no company") << "edDefCO" << "  " << "Enter the Default Company";
    QTest::newRow("interval 0") << "edRunInterval0" << "0" << "Enter a Run Interval";
    QTest::newRow("interval empty") << "edRunInterval0" << "" << "Enter a Run Interval";
    QTest::newRow("interval beyond the column")
        << "edRunInterval0" << "4294967296"
        << "The Run Interval may not exceed 2147483647 seconds";
    QTest::newRow("no local host") << "edLocDBHost" << "" << "Enter the Local Host Address";
    QTest::newRow("no remote host") << "edRemDBHost" << "" << "Enter the Remote Host Address";
}

void TestVWYN090B::refusedEntries()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    const QStringList faults = crv::test::TryRefusal([&] {
        SaveAttempt attempt;
        open(1, 0, [&](QDialog *d) {
            fillValid(d, "C1", "");
            type(d, field, value);
            attempt = PressSave(d);
        });
        return attempt;
    }, message, field, {"vcServices", "vcServicesIC"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN090B::refusedStoredLine_data()
{
    QTest::addColumn<int>("mode");          // 2 change, 3 delete
    QTest::addColumn<QString>("stored");    // SET of the line before it opens, or empty
    QTest::addColumn<QString>("field");     // edit typed in change mode, or empty
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("change: no company") << 2 << "" << "edDefCO" << " "
                                        << "Enter the Default Company" << "edDefCO";
    QTest::newRow("change: interval 0") << 2 << "" << "edRunInterval0" << "0"
                                        << "Enter a Run Interval" << "edRunInterval0";
    QTest::newRow("change: no remote host") << 2 << "" << "edRemDBHost" << ""
                                            << "Enter the Remote Host Address" << "edRemDBHost";
    QTest::newRow("change: stored local host blank") << 2 << "LocDBHost = ''" << "" << ""
                                                     << "Enter the Local Host Address"
                                                     << "edLocDBHost";
    // The checks run before a delete too, on the locked entries: the focus stays on "DELETE".
    QTest::newRow("delete: stored company blank") << 3 << "CO = ''" << "" << ""
                                                  << "Enter the Default Company" << "dxSave";
    QTest::newRow("delete: stored interval 0") << 3 << "RunInterval0 = 0" << "" << ""
                                               << "Enter a Run Interval" << "dxSave";
    QTest::newRow("delete: stored remote host blank") << 3 << "RemDBHost = ''" << "" << ""
                                                      << "Enter the Remote Host Address"
                                                      << "dxSave";
}

// The checks of a stored line in change and delete mode; no line is written.
void TestVWYN090B::refusedStoredLine()
{
    QFETCH(int, mode);
    QFETCH(QString, stored);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    addLine("INTER", "C1", "B1");
    const int id = addLine("INTER", "C2", "", stored);
    const QStringList faults = crv::test::TryRefusal([&] {
        SaveAttempt attempt;
        open(mode, id, [&](QDialog *d) {
            if (!field.isEmpty())
                type(d, field, value);
            attempt = PressSave(d);
        });
        return attempt;
    }, message, focus, {"vcServices", "vcServicesIC"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN090B::intervalBounds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");   // empty: saved
    QTest::newRow("0") << "0" << "Enter a Run Interval";
    QTest::newRow("1") << "1" << "";
    QTest::newRow("at the edge") << "2147483647" << "";
    QTest::newRow("one over") << "2147483648"
                              << "The Run Interval may not exceed 2147483647 seconds";
}

// The run interval on both sides of each edge: saved as typed, or refused with the line as
// it was.
void TestVWYN090B::intervalBounds()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const int id = addLine("INTER", "C1", "B1");
    SaveAttempt attempt;
    open(2, id, [&](QDialog *d) {
        type(d, "edRunInterval0", typed);
        attempt = PressSave(d);
    });
    QCOMPARE(attempt.stillOpen, !message.isEmpty());
    if (attempt.stillOpen)
        QCOMPARE(attempt.status, message);
    QCOMPARE(row(id, "RunInterval0"), message.isEmpty() ? typed : QString("30"));
}

void TestVWYN090B::duplicateLineRefusedOtherServiceAccepted()
{
    addLine("INTER", "C1", "B1");
    QString status;
    open(1, 0, [&](QDialog *d) {
        fillValid(d, "C1", "B1");
        QTest::keyClick(d, Qt::Key_F10);
        status = line(d)->StatusText();
    });
    QCOMPARE(status, QString("Duplicate Service Setting Entered"));
    open(1, 0, [&](QDialog *d) {
        fillValid(d, "C1", "B1");
        QTest::keyClick(d, Qt::Key_F10);
        QVERIFY(!d->isVisible());
    }, "OTHER");
    open(1, 0, [&](QDialog *d) {   // another branch of the same company
        fillValid(d, "C1", "");
        QTest::keyClick(d, Qt::Key_F10);
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcServicesIC").toInt(), 3);
}

void TestVWYN090B::unchangedSaveKeepsPathNameAndAzure()
{
    const int id = addLine("INTER", "C1", "B1");
    const QString kept = "SvrLocation, SvrEXEName, LocDBOnAzure, RemDBOnAzure, LocDBPswd,"
                         " RemDBPswd, RunInterval1, SvrStartDate, SvrLastRunDate,"
                         " LocDBConnector, RemDBConnector, StartTime, EndTime";
    const auto before = row(id, kept);
    QCOMPARE(before, QString("C:\\\\Svc\\\\|SVC.EXE|Y|N|Line-Pw|Rem-Pw|4|2026/02/02|2026/02/03|"
                             "MySQL|MSOLEDBSQL|06:00:00|18:00:00"));
    bool hidden = false;
    open(2, id, [&](QDialog *d) {
        hidden = !d->findChild<QWidget *>("edLocDBPswd")->isVisible();
        QCOMPARE(d->findChild<crv::ui::LookupCombo *>("cmbLocDBConnector")->currentCode(),
                 QString("MySQL"));
        QTest::keyClick(d, Qt::Key_F10);
        QVERIFY(!d->isVisible());
    }, "INTER", "POS");
    QVERIFY(hidden);
    QCOMPARE(row(id, kept), before);
    // The service's current category is written into the line.
    QCOMPARE(row(id, "SvrCatCode"), QString("POS"));
}

void TestVWYN090B::deleteMode()
{
    const int id = addLine("INTER", "C1", "B1");
    const int other = addLine("INTER", "C2", "");
    open(3, id, [&](QDialog *d) {
        QCOMPARE(ModeView(d), QString(DeleteModeView));
        QTest::keyClick(d, Qt::Key_F10);
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     "SELECT RecID FROM vcServicesIC ORDER BY RecID"),
             QString::number(other));
}

void TestVWYN090B::resetRunIndicators()
{
    const int id = addLine("INTER", "C1", "B1", "SvrStartTime = '06:00:01', "
                                                "SvrLastRunTime = '07:00:00'");
    const int other = addLine("INTER", "C2", "");
    const auto kept = row(other, kRunIndicators);
    open(2, id, [&](QDialog *d) {
        QCOMPARE(edit(d, "edSvrStartDate")->text(), QString("2026/02/02"));
        ModalResponder prompt;
        prompt.expect("TfrmCMN004").click("btnYes");
        d->findChild<QAbstractButton *>("btnResetStart")->click();
        QCOMPARE(edit(d, "edSvrStartDate")->text() + edit(d, "edSvrStartTime")->text(),
                 QString());
    });   // left with Esc: the reset stays
    QCOMPARE(row(id, kRunIndicators), QString("|||"));
    QCOMPARE(row(other, kRunIndicators), kept);
    open(1, 0, [&](QDialog *d) {   // a new line: RecID 0, nothing changes
        ModalResponder prompt;
        prompt.expect("TfrmCMN004").click("btnYes");
        d->findChild<QAbstractButton *>("btnResetStart")->click();
    });
    QCOMPARE(row(other, kRunIndicators), kept);
}

void TestVWYN090B::macFailureIsNeverStored()
{
    gMACAddress = "Mac NOT Found";
    open(1, 0, [&](QDialog *d) {
        fillValid(d, "C1", "");
        d->findChild<QAbstractButton *>("btnSvrStartMacID")->click();
        QCOMPARE(line(d)->StatusText(),
                 QString("The MAC Address of this machine could not be read"));
        QTest::keyClick(d, Qt::Key_F10);
    });
    QCOMPARE(m_env->scalar("SELECT SvrStartMacID FROM vcServicesIC").toString(), QString());
    gMACAddress = "0A-1B-2C-3D-4E-5F";
    open(1, 0, [&](QDialog *d) {
        fillValid(d, "C2", "");
        d->findChild<QAbstractButton *>("btnSvrStartMacID")->click();
        QTest::keyClick(d, Qt::Key_F10);
    });
    QCOMPARE(m_env->scalar("SELECT SvrStartMacID FROM vcServicesIC WHERE CO = 'C2'").toString(),
             QString("0A-1B-2C-3D-4E-5F"));
}

void TestVWYN090B::credentialsAndSystemMode()
{
    const int id = addLine("INTER", "C1", "B1");
    open(2, id, [&](QDialog *d) {
        QWidget *pswd = d->findChild<QWidget *>("edRemDBPswd");
        QVERIFY(!pswd->isVisible());
        line(d)->WindowMenuCommand(SystemModeCommand);
        QVERIFY(!pswd->isVisible());   // not the privileged user
        gLoginUser = gSettings.privilegedUser;
        line(d)->WindowMenuCommand(SystemModeCommand);
        QVERIFY(pswd->isVisible());
        QCOMPARE(edit(d, "edRemDBPswd")->echoMode(), QLineEdit::Password);
        line(d)->WindowMenuCommand(SystemViewCommand);
        QCOMPARE(edit(d, "edRemDBPswd")->text(), QString("Rem-Pw"));
        QCOMPARE(edit(d, "edRemDBPswd")->echoMode(), QLineEdit::Normal);
        line(d)->WindowMenuCommand(SystemViewCommand);
        QCOMPARE(edit(d, "edRemDBPswd")->echoMode(), QLineEdit::Password);
    });
}

void TestVWYN090B::helpButton()
{
    open(1, 0, [&](QDialog *d) {
        auto *bar = d->findChild<crv::ui::OfficeStatusBar *>("StatusBar1");
        QCOMPARE(bar->panelText(0), QString("VWYN090B"));
        QCOMPARE(bar->panelText(2), QString("Inter-Company : Server Settings"));
        ModalResponder help;
        help.expect("frmHelp").reject();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->panelRect(1).center());
        QCOMPARE(help.shown("frmHelp").size(), 1);
        // Messages go to the panel after the button.
        type(d, "edDefCO", "");
        QTest::keyClick(d, Qt::Key_F10);
        QCOMPARE(line(d)->StatusText(), QString("Enter the Default Company"));
        QCOMPARE(bar->panelText(1), QString());
    });
}

void TestVWYN090B::tabFollowsTheFieldsTopToBottom()
{
    QStringList visited;
    open(1, 0, [&](QDialog *d) {
        QCOMPARE(FocusedField(d), QString("edDefCO"));
        // Tab from the first field until it comes back there; a field of several stops
        // (a time edit's sections) counts once.
        for (int i = 0; i < 80; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const QString field = FocusedField(d);
            if (field == "edDefCO")
                break;
            if (visited.isEmpty() || visited.last() != field)
                visited << field;
        }
    });
    QCOMPARE(visited,
             QStringList({"edDefBranch", "edRunInterval0", "edStartTime", "edEndTime",
                          "edSvrStartMacID", "btnSvrStartMacID", "edSvrLocation",
                          "btnSvrLocation", "edSvrEXEName", "btnResetStart", "chkAutoStart",
                          "edLocDBHost", "edLocDBDBase", "edLocDBUser", "edLocDBPswd",
                          "cmbLocDBConnector", "chkLocDBOnAzure", "edRemDBHost",
                          "edRemDBDBase", "edRemDBUser", "edRemDBPswd", "cmbRemDBConnector",
                          "chkRemDBOnAzure"}));
}

void TestVWYN090B::hostileInput_data()
{
    AddHostileColumns();
    QTest::newRow("company") << "edDefCO" << "CO" << 10 << true;
    QTest::newRow("branch") << "edDefBranch" << "Branch" << 10 << true;
    QTest::newRow("local host") << "edLocDBHost" << "LocDBHost" << 250 << false;
    QTest::newRow("exe name") << "edSvrEXEName" << "SvrEXEName" << 100 << true;
}

void TestVWYN090B::hostileInput()
{
    addLine("INTER", "A", "");
    const int id = addLine("INTER", "T", "");
    addLine("OTHER", "T", "");
    crv::test::HostileTarget target = HostileRow("vcServicesIC", id);
    target.openScreen = [&](const std::function<void(QWidget *)> &act) {
        open(2, id, [&](QDialog *d) { act(d); });
    };
    const QStringList faults = crv::test::RunHostileInput(target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// Every field of a line keeps its value through save and reopen, and a change of one field
// changes its column only.
void TestVWYN090B::roundTrip()
{
    addLine("INTER", "A", "");
    const int id = addLine("INTER", "T", "");
    addLine("OTHER", "T", "");
    crv::test::RoundTripTarget target;
    target.db = &cData.CorvaneCommon;
    target.table = "vcServicesIC";
    target.recId = id;
    target.openScreen = [&](const std::function<void(QWidget *)> &act) {
        open(2, id, [&](QDialog *d) { act(d); });
    };
    target.openInMode = [&](int mode, int recId, const std::function<void(QWidget *)> &act) {
        open(mode, recId, [&](QDialog *d) { act(d); });
    };
    const QStringList faults = crv::test::RunRoundTrip(target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

QTEST_MAIN(TestVWYN090B)
#include "tst_vwyn090b.moc"
