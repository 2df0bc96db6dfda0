// The cloud upgrade settings and the downloaded CAB file list, driven as a user drives them.

#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/NavBar.h"
#include "screens/control/vwyn260.h"
#include "screens/control/vwyn261.h"

#include <QDialog>
#include <QFile>
#include <QSqlQuery>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QTest>

using crv::test::AppDriver;
using crv::test::ModalResponder;

class TestVWYN260 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterAllScreens(); }
    void init();
    void cleanup();

    void keyTypeRequiredAndUnique();
    void refusedEntries_data();
    void refusedEntries();
    void deleteRunsNoChecks();
    void uploadTypesAreThePrivilegedUsers();
    void ordinaryUserCannotChangeOrDeleteUploadRows_data();
    void ordinaryUserCannotChangeOrDeleteUploadRows();
    void changeNeverChangesTheKeyType();
    void localDownloadDisablesTheFoldersButSavesThem();
    void portNumbers_data();
    void portNumbers();
    void passwordNeverInTheErrorFile();
    void hostileInput_data();
    void hostileInput();
    void roundTrip();
    void cabListNewestNameFirst();
    void cabDeleteLine();
    void screenshots();

private:
    TListScreen *open(const QString &code)
    {
        return qobject_cast<TListScreen *>(m_app->Open(code, code));
    }
    int addSetting(const QString &keyType, const QString &host = "ftp.example.com")
    {
        m_env->exec(QString("INSERT INTO vcUpgrade_Settings (KeyType, Host, [User], Pswd, Port,"
                            " TargetFolder, MainExeFolder, DBUpgradeFolder, ServicesFolder, Suite)"
                            " VALUES ('%1', '%2', 'usr', 'pw', 21, 'T', 'M', 'D', 'S', 'CORVANE')")
                        .arg(keyType, host));
        return m_env->scalar("SELECT MAX(RecID) FROM vcUpgrade_Settings").toInt();
    }
    crv::test::StoredRows row(int id)
    {
        return SelectedRows(QString("SELECT KeyType, Host, [User], Pswd, Port, TargetFolder,"
                                    " MainExeFolder, DBUpgradeFolder, ServicesFolder"
                                    " FROM vcUpgrade_Settings WHERE RecID = %1").arg(id));
    }
    static QRadioButton *radio(QDialog *d, const QString &name)
    {
        return d->findChild<QRadioButton *>(name);
    }
    void login(const QString &user) { gLoginUser = user; }
    QString cabNames(TListScreen *list)
    {
        QStringList names;
        for (int r = 0; r < list->Grid()->rowCount(); ++r)
            names << list->Grid()->displayText(r, "CABFileName");
        return names.join(',');
    }
};

void TestVWYN260::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite")}, "CORVANE",
                              crv::test::TestEnvironment::AdminCode),
             qPrintable(StartError()));
    ShowMainWindow();
}

void TestVWYN260::cleanup()
{
    Stop();
}

void TestVWYN260::keyTypeRequiredAndUnique()
{
    addSetting("DOWNLOAD-CLOUD");
    TListScreen *list = open("VWYN260");
    SaveAttempt attempt = TryInMode(list, "TfrmVWYN260A", 1, 0, [](QDialog *d) {
        type(d, "edHost", "cloud.example.com");
    });
    QCOMPARE(attempt.status, QString("Enter the Key Type"));
    QCOMPARE(attempt.focused, QString("rbCloudLive"));
    attempt = TryInMode(list, "TfrmVWYN260A", 1, 0, [](QDialog *d) {
        radio(d, "rbCloudLive")->click();
        type(d, "edHost", "other.example.com");
    });
    QCOMPARE(attempt.status, QString("Duplicate Key Type Selected"));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcUpgrade_Settings").toInt(), 1);
}

void TestVWYN260::refusedEntries_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("entries");   // field=value typed, or a radio clicked
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("add: no key type") << 1 << QStringList{"edHost=h", "edPort=21"}
                                      << "Enter the Key Type" << "rbCloudLive";
    QTest::newRow("add: key type stored") << 1 << QStringList{"rbFNBDownload", "edHost=h"}
                                          << "Duplicate Key Type Selected" << "rbFNBDownload";
    QTest::newRow("add: port one above the edge")
        << 1 << QStringList{"rbLOCAL", "edPort=65536"} << "Enter a Port No. from 0 to 65535"
        << "edPort";
    QTest::newRow("change: port one above the edge")
        << 2 << QStringList{"edPort=65536"} << "Enter a Port No. from 0 to 65535" << "edPort";
}

// The checks of a save, each refusing with its text on its field; nothing is written.
void TestVWYN260::refusedEntries()
{
    QFETCH(int, mode);
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    const int id = addSetting("DOWNLOAD-CLOUD");
    addSetting("DOWNLOAD-FNB");
    TListScreen *list = open("VWYN260");
    const QStringList faults = crv::test::TryRefusal([&] {
        return TryInMode(list, "TfrmVWYN260A", mode, id, [&](QDialog *d) {
            for (const QString &entry : entries) {
                if (entry.contains('='))
                    type(d, entry.section('=', 0, 0), entry.section('=', 1));
                else
                    radio(d, entry)->click();
            }
        });
    }, message, focus, {"vcUpgrade_Settings"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// Delete runs no check: a row no save would make goes, and it alone.
void TestVWYN260::deleteRunsNoChecks()
{
    const int id = addSetting("DOWNLOAD-CLOUD");
    m_env->exec(QString("UPDATE vcUpgrade_Settings SET KeyType = '', Port = 70000 WHERE RecID = %1")
                    .arg(id));
    const int other = addSetting("DOWNLOAD-FNB");
    TListScreen *list = open("VWYN260");
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN260A", 3, id, [](QDialog *) {});
    QVERIFY(!attempt.stillOpen);
    QCOMPARE(SelectedRows("SELECT RecID FROM vcUpgrade_Settings ORDER BY RecID"),
             QString::number(other));
}

void TestVWYN260::uploadTypesAreThePrivilegedUsers()
{
    TListScreen *list = open("VWYN260");
    // The privileged user adds a pre-release upload row; it reopens with its radio.
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN260A", 1, 0, [](QDialog *d) {
        QVERIFY(radio(d, "rbUploadTEST")->isVisible());
        radio(d, "rbUploadTEST")->click();
        type(d, "edHost", "upload.example.com");
        type(d, "edPswd", "S3cret'pw");
        QCOMPARE(edit(d, "edPswd")->echoMode(), QLineEdit::Password);
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    const int id = m_env->scalar("SELECT RecID FROM vcUpgrade_Settings").toInt();
    QCOMPARE(row(id), QString("UPLOAD-TEST|upload.example.com||S3cret'pw|0||||"));
    bool chosen = false;
    OpenInMode(list, "TfrmVWYN260A", 2, id, [&](QDialog *d) {
        chosen = radio(d, "rbUploadTEST")->isChecked();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(chosen);

    // An ordinary set-up user is not offered the upload types.
    login(crv::test::TestEnvironment::UserCode);
    bool hidden = false;
    OpenInMode(list, "TfrmVWYN260A", 1, 0, [&](QDialog *d) {
        hidden = radio(d, "rbUploadTEST")->isHidden() && radio(d, "rbUploadLIVE")->isHidden()
                 && radio(d, "rbFNBDownload")->isVisible();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(hidden);
}

void TestVWYN260::ordinaryUserCannotChangeOrDeleteUploadRows_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("change") << 2;
    QTest::newRow("delete") << 3;
}

void TestVWYN260::ordinaryUserCannotChangeOrDeleteUploadRows()
{
    QFETCH(int, mode);
    const int id = addSetting("UPLOAD-LIVE");
    const auto before = row(id);
    login(crv::test::TestEnvironment::UserCode);
    TListScreen *list = open("VWYN260");
    bool locked = false;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN260A", mode, id, [&](QDialog *d) {
        locked = !d->findChild<QFrame *>("pnlMain")->isEnabled();
        if (mode == 2)
            locked = locked && !AppDriver::Find<crv::ui::NavBar>(d, "dxNavBar1")
                                    ->isItemEnabled("dxSave");
    });
    QVERIFY(locked);
    QVERIFY(attempt.stillOpen);
    QCOMPARE(attempt.status, QString("UPLOAD-LIVE settings are kept by the privileged user only"));
    QCOMPARE(row(id), before);
}

void TestVWYN260::changeNeverChangesTheKeyType()
{
    const int id = addSetting("DOWNLOAD-FNB");
    TListScreen *list = open("VWYN260");
    QString checked;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN260A", 2, id, [&](QDialog *d) {
        QVERIFY(radio(d, "rbFNBDownload")->isChecked());
        // The key type shows locked: a click chooses nothing.
        QVERIFY(!radio(d, "rbCloudLive")->isEnabled());
        QTest::mouseClick(radio(d, "rbCloudLive"), Qt::LeftButton);
        for (QRadioButton *button : d->findChildren<QRadioButton *>()) {
            if (button->isChecked())
                checked += button->objectName();
        }
        type(d, "edHost", "fnb.example.com");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(checked, QString("rbFNBDownload"));
    QCOMPARE(row(id), QString("DOWNLOAD-FNB|fnb.example.com|usr|pw|21|T|M|D|S"));
}

void TestVWYN260::localDownloadDisablesTheFoldersButSavesThem()
{
    TListScreen *list = open("VWYN260");
    const QStringList folders = {"edTargetFolder", "edMainExeFolder", "edDBUpgradeFolder",
                                 "edServicesFolder"};
    auto enabled = [&](QDialog *d) {
        QString states;
        for (const QString &name : folders)
            states += edit(d, name)->isEnabled() ? 'Y' : 'N';
        return states;
    };
    QStringList seen;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN260A", 1, 0, [&](QDialog *d) {
        for (const QString &name : folders)
            type(d, name, name.mid(2, 4));
        radio(d, "rbLOCAL")->click();
        seen << enabled(d);
        radio(d, "rbFNBDownload")->click();
        seen << enabled(d);
        radio(d, "rbLOCAL")->click();
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(seen, QStringList({"NNNN", "YYYY"}));
    const int id = m_env->scalar("SELECT RecID FROM vcUpgrade_Settings").toInt();
    QCOMPARE(row(id), QString("DOWNLOAD-LOCAL||||0|Targ|Main|DBUp|Serv"));
    // A stored local row opens with its folders disabled.
    OpenInMode(list, "TfrmVWYN260A", 2, id, [&](QDialog *d) {
        seen << enabled(d);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(seen.last(), QString("NNNN"));
}

void TestVWYN260::portNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");   // empty: refused
    QTest::newRow("one above 65535") << "65536" << "";
    QTest::newRow("above 65535") << "70000" << "";
    QTest::newRow("fifty digits") << QString(50, '9') << "";
    QTest::newRow("highest") << "65535" << "65535";
    QTest::newRow("leading zeros") << "0000080" << "80";
    QTest::newRow("empty") << "" << "0";
}

void TestVWYN260::portNumbers()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    const int id = addSetting("DOWNLOAD-CLOUD");
    TListScreen *list = open("VWYN260");
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN260A", 2, id, [&](QDialog *d) {
        type(d, "edPort", typed);
    });
    const QString port = m_env->scalar(QString("SELECT Port FROM vcUpgrade_Settings WHERE RecID"
                                               " = %1").arg(id)).toString();
    if (stored.isEmpty()) {
        QVERIFY(attempt.stillOpen);
        QCOMPARE(attempt.status, QString("Enter a Port No. from 0 to 65535"));
        QCOMPARE(attempt.focused, QString("edPort"));
        QCOMPARE(port, QString("21"));
    } else {
        QVERIFY(!attempt.stillOpen);
        QCOMPARE(port, stored);
    }
}

void TestVWYN260::passwordNeverInTheErrorFile()
{
    const int id = addSetting("DOWNLOAD-CLOUD");
    QSqlQuery trigger(cData.CorvaneCommon.db());
    QVERIFY(trigger.exec("CREATE TRIGGER trNoChange BEFORE UPDATE ON vcUpgrade_Settings"
                         " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    TListScreen *list = open("VWYN260");
    SaveAttempt attempt;
    QString shown;
    OpenInMode(list, "TfrmVWYN260A", 2, id, [&](QDialog *d) {
        type(d, "edPswd", "Zz9'sEcret");
        {
            ModalResponder modal;   // the message box the refused UPDATE raises
            modal.expect("QMessageBox").accept();
            attempt = PressSave(d);
            shown = modal.shown("QMessageBox").value(0).message();
        }
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(attempt.stillOpen);
    // The message box names the SQL error, never the password.
    QVERIFY2(shown.startsWith("SQL Error\n") && !shown.contains("sEcret"), qPrintable(shown));
    QFile file(gExePath + "CMNSQLError.TXT");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    QVERIFY(text.contains("UPDATE vcUpgrade_Settings"));
    QVERIFY(!text.contains("sEcret"));
    QCOMPARE(row(id), QString("DOWNLOAD-CLOUD|ftp.example.com|usr|pw|21|T|M|D|S"));
}

void TestVWYN260::hostileInput_data()
{
    AddHostileColumns();
    QTest::newRow("host") << "edHost" << "Host" << 200 << false;
    QTest::newRow("user") << "edUser" << "User" << 50 << false;
    QTest::newRow("password") << "edPswd" << "Pswd" << 200 << false;
    QTest::newRow("target folder") << "edTargetFolder" << "TargetFolder" << 50 << false;
    QTest::newRow("main EXE folder") << "edMainExeFolder" << "MainExeFolder" << 50 << false;
    QTest::newRow("DB upgrade folder") << "edDBUpgradeFolder" << "DBUpgradeFolder" << 50 << false;
    QTest::newRow("services folder") << "edServicesFolder" << "ServicesFolder" << 50 << false;
}

void TestVWYN260::hostileInput()
{
    const int id = addSetting("DOWNLOAD-CLOUD");
    TListScreen *list = open("VWYN260");
    const QStringList faults = RunHostileInput(list, "TfrmVWYN260A",
                                               HostileRow("vcUpgrade_Settings", id));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN260::roundTrip()
{
    const int id = addSetting("DOWNLOAD-CLOUD");
    addSetting("DOWNLOAD-FNB");
    TListScreen *list = open("VWYN260");
    crv::test::RoundTripTarget target;
    target.table = "vcUpgrade_Settings";
    target.recId = id;
    // The key type is chosen on add and never changed.
    target.skipFields = {"grpKeyType"};
    target.addValues = {{"grpKeyType", "UPLOAD-TEST"}};
    // A key type of no radio is kept (none is chosen); a stored port past the bound of what
    // may be typed is saved untouched as it is.
    target.oddValues = {{"KeyType", "Q"}, {"Port", "2147483647"}};
    const QStringList faults = RunRoundTrip(list, "TfrmVWYN260A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN260::cabListNewestNameFirst()
{
    for (const char *name : {"CRV-2024.01.CAB", "CRV-2025.03.CAB", "..\\..\\evil|name.CAB"})
        m_env->exec(QString("INSERT INTO vcUpgrade_CABFiles (Suite, CABFileName, DownloadDate,"
                            " DownloadTime) VALUES ('CORVANE', '%1', '2025/03/01', '10:00:00')")
                        .arg(name));
    TListScreen *list = open("VWYN261");
    QCOMPARE(list->windowTitle(), QString("Downloaded CAB File List"));
    QCOMPARE(list->StatusText(), QString("CAB FIle Downloads"));
    QCOMPARE(cabNames(list), QString("CRV-2025.03.CAB,CRV-2024.01.CAB,..\\..\\evil|name.CAB"));
    QCOMPARE(list->ToolbarFlags(), QString("YYYYNYNNNN"));
    QVERIFY(list->HandlesToolbarCommands());
    list->HandleToolbarCommand(133);
    QVERIFY(list->Grid()->isGroupByBoxVisible());
    list->HandleToolbarCommand(132);
    QCOMPARE(list->Grid()->focusedRow(), 2);
    auto *nav = AppDriver::Find<crv::ui::NavBar>(list, "dxNavBar1");
    QCOMPARE(nav->itemCaption("dxDelete"), QString("Delete Line"));
    QVERIFY(!nav->item("dxAdd")->isVisibleTo(list));
    // Enter, a double click and Ins open nothing (a window would fail the responder).
    ModalResponder modal;
    QTest::keyClick(list->Grid()->view(), Qt::Key_Return);
    QTest::keyClick(list->Grid()->view(), Qt::Key_Insert);
    list->dxUpdateClick();
    QVERIFY(modal.shown().isEmpty());
}

void TestVWYN260::cabDeleteLine()
{
    TListScreen *list = open("VWYN261");
    auto *cab = qobject_cast<TfrmVWYN261 *>(list);
    {
        // An empty list asks nothing.
        ModalResponder modal;
        QTest::keyClick(list->Grid()->view(), Qt::Key_Delete);
        QVERIFY(modal.shown().isEmpty());
    }
    for (const char *name : {"A.CAB", "B.CAB"})
        m_env->exec(QString("INSERT INTO vcUpgrade_CABFiles (Suite, CABFileName) VALUES"
                            " ('CORVANE', '%1')").arg(name));
    list->BuildGrid();
    ModalResponder modal;
    modal.expect("TfrmCMN004").saying("DELETE Line ?").click("btnNo");
    cab->dxDeleteLineClick();
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcUpgrade_CABFiles").toInt(), 2);
    modal.expect("TfrmCMN004").saying("DELETE Line ?").click("btnYes");
    QTest::keyClick(list->Grid()->view(), Qt::Key_Delete);
    QVERIFY(modal.shown().at(1).field("memTitle").contains("Upgrade Files"));
    QCOMPARE(SelectedRows("SELECT CABFileName FROM vcUpgrade_CABFiles ORDER BY RecID"),
             QString("A.CAB"));
    QCOMPARE(cabNames(list), QString("A.CAB"));
}

void TestVWYN260::screenshots()
{
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    const int id = addSetting("DOWNLOAD-CLOUD", "https://cloud.corvane.example/upgrades");
    addSetting("UPLOAD-LIVE");
    m_env->exec("INSERT INTO vcUpgrade_CABFiles (Suite, CABFileName, DownloadDate, DownloadTime)"
                " VALUES ('CORVANE', 'CRV-2025.03.01.CAB', '2025/03/01', '10:15:00'),"
                " ('CORVANE', 'CRV-2025.02.11.CAB', '2025/02/11', '08:02:10')");
    TListScreen *list = open("VWYN260");
    SaveScreenshot(list->Frame(), folder, "VWYN260.png");
    OpenInMode(list, "TfrmVWYN260A", 2, id, [&](QDialog *d) {
        SaveScreenshot(d, folder, "TfrmVWYN260A.png");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TListScreen *cab = open("VWYN261");
    SaveScreenshot(cab->Frame(), folder, "VWYN261.png");
}

QTEST_MAIN(TestVWYN260)
#include "tst_vwyn260.moc"
