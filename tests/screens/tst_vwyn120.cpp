// The upgrade settings screens driven as a user drives them: the list and its non-modal
// maintenance windows, on an embedded common database.

#include "support/AppDriver.h"
#include "support/HostileInput.h"
#include "support/ModalResponder.h"
#include "support/RoundTrip.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/NavBar.h"
#include "screens/control/vwyn120.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QPointer>
#include <QTest>

using crv::test::AppDriver;
using crv::test::ModalResponder;

namespace {

const QString kColumns = "UpdCode, FTPHost, FTPPort, FTPUser, FTPPswd, FTPPath, DownloadPath,"
                         " TempEXEPath, OldEXEPath, DBModsPath, LiveEXEPath, WinRARPath,"
                         " LastVersion";

} // namespace

class TestVWYN120 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listShowsEveryRowByCode();
    void ftpRowRoundTrip();
    void networkRowKeepsItsFtpColumnsOnChange();
    void mappedSyncPath_data();
    void mappedSyncPath();
    void refusedEntries_data();
    void refusedEntries();
    void portEdgesKept_data();
    void portEdgesKept();
    void deleteNeedsNoValidEntries();
    void twoUpdatesGiveTwoWindowsAndTheListWaitsForActivation();
    void passwordStaysOutOfTheErrorFile();
    void hostileInput_data();
    void hostileInput();
    void roundTrip_data();
    void roundTrip();
    void rowDeletedMeanwhileIsNotSaved();
    void otherUsersWriteAtTheSave_data();
    void otherUsersWriteAtTheSave();
    void screenshots();

private:
    TfrmVWYN120A *openList();
    /// Runs Add (1), Update (2) or Delete (3) on the list for a row and returns the new window.
    TfrmVWYN120 *openWindow(TfrmVWYN120A *list, int mode, int recId = 0);
    QList<TfrmVWYN120 *> windows() const;
    int addRow(const QString &code, const QString &host, int port = 21,
               const QString &folders = "D1|T1|O1|DB1|L1|W1|V1");
    crv::test::StoredRows row(int recId) const
    {
        return SelectedRows("SELECT " + kColumns + " FROM vcUpgradeSettings WHERE RecID = "
                            + QString::number(recId));
    }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    /// Every row of the table, each value as text, by RecID.
    QMap<int, QStringList> snapshot() const;
};

void TestVWYN120::initTestCase()
{
    RegisterAllScreens();
}

void TestVWYN120::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite")}), qPrintable(StartError()));
    ShowMainWindow();
}

void TestVWYN120::cleanup()
{
    Stop();
}

TfrmVWYN120A *TestVWYN120::openList()
{
    return qobject_cast<TfrmVWYN120A *>(m_app->Open("VWYN120A", "Upgrade Settings"));
}

QList<TfrmVWYN120 *> TestVWYN120::windows() const
{
    QList<TfrmVWYN120 *> open;
    for (TfrmVWYN120 *w : m_app->Main()->findChildren<TfrmVWYN120 *>()) {
        if (!w->IsClosing())
            open << w;
    }
    return open;
}

TfrmVWYN120 *TestVWYN120::openWindow(TfrmVWYN120A *list, int mode, int recId)
{
    const QList<TfrmVWYN120 *> before = windows();
    if (mode != 1)
        list->Grid()->locate("RecID", recId);
    list->OpenMaintenance(mode);    // its window is no dialog: it opens beside the list
    for (TfrmVWYN120 *w : windows()) {
        if (!before.contains(w))
            return w;
    }
    return nullptr;
}

int TestVWYN120::addRow(const QString &code, const QString &host, int port,
                        const QString &folders)
{
    const QStringList f = folders.split('|');
    m_env->exec(QString("INSERT INTO vcUpgradeSettings (UpdCode, FTPHost, FTPPort, FTPUser, "
                        "FTPPswd, FTPPath, DownloadPath, TempEXEPath, OldEXEPath, DBModsPath, "
                        "LiveEXEPath, WinRARPath, LastVersion) VALUES ('%1', '%2', %3, 'usr', "
                        "'pw', '\\\\srv\\path', '%4', '%5', '%6', '%7', '%8', '%9', '%10')")
                    .arg(code, host).arg(port)
                    .arg(f.value(0), f.value(1), f.value(2), f.value(3), f.value(4), f.value(5),
                         f.value(6)));
    return m_env->scalar("SELECT MAX(RecID) FROM vcUpgradeSettings").toInt();
}

void TestVWYN120::listShowsEveryRowByCode()
{
    addRow("NETWORK", "10.0.0.5");
    addRow("FTP", "ftp.example.com");
    TfrmVWYN120A *list = openList();
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QString("Program Upgrade Settings"));
    QCOMPARE(list->ToolbarFlags(), QString("NNNNNNNNNN"));
    QVERIFY(!list->HandlesToolbarCommands());
    QVERIFY(!AppDriver::Find<QWidget>(list, "cmbSuite"));
    QCOMPARE(list->Grid()->rowCount(), 2);
    QCOMPARE(list->Grid()->displayText(0, "UpdCode"), QString("FTP"));
    QCOMPARE(list->Grid()->displayText(1, "FTPHost"), QString("10.0.0.5"));
    // The stored passwords never reach the grid.
    QVERIFY(list->Grid()->displayText(0, "FTPPswd").isEmpty());
}

void TestVWYN120::ftpRowRoundTrip()
{
    TfrmVWYN120A *list = openList();
    TfrmVWYN120 *w = openWindow(list, 1);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString("Program Upgrade Settings"));
    QVERIFY(AppDriver::Find<QRadioButton>(w, "rbFTP")->isChecked());
    auto *pages = AppDriver::Find<QTabWidget>(w, "pgMain");
    QVERIFY(pages->isTabVisible(0));
    QVERIFY(!pages->isTabVisible(1));
    QCOMPARE(edit(w, "edFTPPswd")->echoMode(), QLineEdit::Password);
    QCOMPARE(edit(w, "edFTPPort")->text(), QString("0"));
    const QList<QPair<const char *, QString>> entries = {
        {"edFTPHost", "ftp.example.com"}, {"edFTPPath", "/pub/corvane"}, {"edFTPUser", "upd"},
        {"edFTPPswd", "O'Secret"}, {"edFTPPort", "2121"}, {"edDownloadPath", "C:\\Dl"},
        {"edTempEXEPath", "C:\\Tmp"}, {"edOldEXEPath", "C:\\Old"}, {"edDBModsPath", "C:\\DBM"},
        {"edLiveEXEPath", "C:\\Sync"}, {"edWinRARPath", "C:\\RAR"}, {"edLastVersion", "5.01.02"}};
    for (const auto &[name, value] : entries)
        type(w, name, value);
    QTest::keyClick(w, Qt::Key_F10);
    settle();
    QVERIFY(windows().isEmpty());
    const int id = m_env->scalar("SELECT MAX(RecID) FROM vcUpgradeSettings").toInt();
    // Backslashes doubled, as the rows are written.
    const QString stored = "FTP|ftp.example.com|2121|upd|O'Secret|/pub/corvane|C:\\\\Dl|"
                           "C:\\\\Tmp|C:\\\\Old|C:\\\\DBM|C:\\\\Sync|C:\\\\RAR|5.01.02";
    QCOMPARE(row(id), stored);

    // Read back into the same edits; saved untouched, the row stays as it was.
    TfrmVWYN120 *again = openWindow(list, 2, id);
    QVERIFY(again);
    for (const auto &[name, value] : entries)
        QCOMPARE(edit(again, name)->text(), value);
    QVERIFY(!AppDriver::Find<QGroupBox>(again, "grpUpdCode")->isEnabled());
    QTest::keyClick(again, Qt::Key_F10);
    settle();
    QCOMPARE(row(id), stored);
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcUpgradeSettings").toInt(), 1);
}

void TestVWYN120::networkRowKeepsItsFtpColumnsOnChange()
{
    const int id = addRow("NETWORK", "10.0.0.5", 21, "*.CAB|S:\\|SUB|DBMODS|LIVE|RAR|5.1");
    TfrmVWYN120A *list = openList();
    TfrmVWYN120 *w = openWindow(list, 2, id);
    QVERIFY(w);
    QVERIFY(AppDriver::Find<QRadioButton>(w, "rbNetwork")->isChecked());
    QVERIFY(!AppDriver::Find<QGroupBox>(w, "grpUpdCode")->isEnabled());
    auto *pages = AppDriver::Find<QTabWidget>(w, "pgMain");
    QVERIFY(!pages->isTabVisible(0));
    QVERIFY(pages->isTabVisible(1));
    QCOMPARE(edit(w, "edNetAddress")->text(), QString("10.0.0.5"));
    QCOMPARE(edit(w, "edNetFolder")->text(), QString("\\\\srv\\path"));
    QCOMPARE(edit(w, "edNetDownloadPath")->text(), QString("*.CAB"));
    QCOMPARE(edit(w, "edNetTempEXEPath")->text(), QString("S:\\"));
    QCOMPARE(edit(w, "edNetOldEXEPath")->text(), QString("SUB"));
    QCOMPARE(edit(w, "edNetPswd")->echoMode(), QLineEdit::Password);
    // The FTP page keeps its initial entries.
    QCOMPARE(edit(w, "edFTPPort")->text(), QString("0"));
    QVERIFY(edit(w, "edDBModsPath")->text().isEmpty());
    type(w, "edNetFolder", "\\\\srv2\\upd");
    QTest::keyClick(w, Qt::Key_F10);
    settle();
    QVERIFY(windows().isEmpty());
    QCOMPARE(row(id),
             QString("NETWORK|10.0.0.5|21|usr|pw|\\\\\\\\srv2\\\\upd|*.CAB|S:\\\\|SUB|DBMODS|LIVE|"
                     "RAR|5.1"));
}

void TestVWYN120::mappedSyncPath_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("no closing backslash") << "S:\\Sync" << "S:\\Sync\\";
    QTest::newRow("closing backslash") << "S:\\Sync\\" << "S:\\Sync\\";
    QTest::newRow("empty") << "" << "\\";
    QTest::newRow("blanks around") << "  x  " << "x\\";
}

void TestVWYN120::mappedSyncPath()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    TfrmVWYN120A *list = openList();
    TfrmVWYN120 *w = openWindow(list, 1);
    QVERIFY(w);
    type(w, "edFTPPort", "2121");   // typed on the FTP page before the way was chosen
    type(w, "edDBModsPath", "DBM");
    AppDriver::Find<QRadioButton>(w, "rbNetwork")->click();
    auto *pages = AppDriver::Find<QTabWidget>(w, "pgMain");
    QVERIFY(!pages->isTabVisible(0));
    QCOMPARE(pages->currentIndex(), 1);
    type(w, "edNetAddress", "10.0.0.9");
    type(w, "edNetFolder", "Upgrades");
    type(w, "edNetTempEXEPath", typed);
    QTest::keyClick(w, Qt::Key_F10);
    settle();
    QVERIFY(windows().isEmpty());
    QCOMPARE(SelectedRows("SELECT UpdCode, TempEXEPath, FTPPort, DBModsPath"
                          " FROM vcUpgradeSettings ORDER BY RecID"),
             "NETWORK|" + crv::test::StoredRows::textOf(stored) + "|2121|DBM");
}

void TestVWYN120::refusedEntries_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    const QString port = "Enter a Port from 0 to 65535";
    for (int mode : {1, 2}) {
        auto row = [mode](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable((mode == 1 ? "add: " : "change: ") + QString(name)))
                   << mode;
        };
        row("ftp host") << false << "edFTPHost" << " " << "Enter the Host Address";
        row("ftp folder") << false << "edFTPPath" << "" << "Enter the FTP Download Folder";
        row("download folder") << false << "edDownloadPath" << " "
                               << "Enter the Local Download Path";
        row("port one over 65535") << false << "edFTPPort" << "65536" << port;
        row("port of 30 digits") << false << "edFTPPort" << QString(30, '9') << port;
        row("network address") << true << "edNetAddress" << " " << "Enter the Network Address";
        row("network folder") << true << "edNetFolder" << "" << "Enter the Network SYNC Folder";
        row("mapped path with no room for its backslash")
            << true << "edNetTempEXEPath" << QString(100, 'p')
            << "Mapped SYNC Path too long for its closing \\";
    }
}

// The checks of the upgrade window in add and change mode, each refusing with its text, as
// an error, on its field; nothing is written.
void TestVWYN120::refusedEntries()
{
    QFETCH(int, mode);
    QFETCH(bool, network);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, message);
    addRow("FTP", "ftp.example.com");
    const int id = network ? addRow("NETWORK", "10.0.0.9") : addRow("FTP", "ftp2.example.com");
    const QMap<int, QStringList> before = snapshot();
    TfrmVWYN120A *list = openList();
    TfrmVWYN120 *w = openWindow(list, mode, mode == 1 ? 0 : id);
    QVERIFY(w);
    if (mode == 1 && network) {
        AppDriver::Find<QRadioButton>(w, "rbNetwork")->click();
        type(w, "edNetAddress", "10.0.0.9");
        type(w, "edNetFolder", "Upgrades");
    } else if (mode == 1) {
        type(w, "edFTPHost", "ftp.example.com");
        type(w, "edFTPPath", "/pub");
        type(w, "edDownloadPath", "C:\\Dl");
    }
    type(w, name, value);
    gStatusKind[1].clear();
    QTest::keyClick(w, Qt::Key_F10);
    settle();
    QCOMPARE(windows().size(), 1);
    QCOMPARE(w->StatusText(), message);
    QCOMPARE(gStatusKind[1], QString("Error"));
    QCOMPARE(FocusedField(w), name);
    QCOMPARE(snapshot(), before);
    QTest::keyClick(w, Qt::Key_Escape);
    settle();
    QVERIFY(windows().isEmpty());
}

void TestVWYN120::portEdgesKept_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("lowest") << "0";
    QTest::newRow("highest") << "65535";
}

// The port's bounds on their inner side are saved as typed (one over is refused above).
void TestVWYN120::portEdgesKept()
{
    QFETCH(QString, typed);
    const int id = addRow("FTP", "ftp.example.com", 2121);
    TfrmVWYN120A *list = openList();
    TfrmVWYN120 *w = openWindow(list, 2, id);
    QVERIFY(w);
    type(w, "edFTPPort", typed);
    QTest::keyClick(w, Qt::Key_F10);
    settle();
    QVERIFY2(windows().isEmpty(), qPrintable(w->StatusText()));
    QCOMPARE(m_env->scalar(QString("SELECT FTPPort FROM vcUpgradeSettings WHERE RecID = %1")
                               .arg(id)).toString(), typed);
}

void TestVWYN120::deleteNeedsNoValidEntries()
{
    const int keep = addRow("FTP", "ftp.example.com");
    const int id = addRow("FTP", "");   // no host: would not pass the checks
    TfrmVWYN120A *list = openList();
    TfrmVWYN120 *w = openWindow(list, 3, id);
    QVERIFY(w);
    auto *bar = AppDriver::Find<crv::ui::NavBar>(w, "dxNavBar1");
    QCOMPARE(bar->itemCaption("dxSave"), QString("DELETE"));
    QCOMPARE(w->StatusText(), QString("Press [F10] to Delete"));
    QVERIFY(!AppDriver::Find<QWidget>(w, "pgPage0")->isEnabled());
    QVERIFY(!AppDriver::Find<QWidget>(w, "pgPage1")->isEnabled());
    QVERIFY(!AppDriver::Find<QGroupBox>(w, "grpUpdCode")->isEnabled());
    QTest::keyClick(w, Qt::Key_Escape);
    settle();
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcUpgradeSettings").toInt(), 2);

    // A statement some other screen left in the shared batch does not run with the delete.
    AddSQL("DELETE FROM vcUpgradeSettings", "NEW");
    w = openWindow(list, 3, id);
    QTest::keyClick(w, Qt::Key_F10);
    settle();
    QVERIFY(windows().isEmpty());
    QCOMPARE(m_env->scalar("SELECT RecID FROM vcUpgradeSettings").toInt(), keep);
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcUpgradeSettings").toInt(), 1);
}

void TestVWYN120::twoUpdatesGiveTwoWindowsAndTheListWaitsForActivation()
{
    const int first = addRow("FTP", "one.example.com");
    const int second = addRow("NETWORK", "10.0.0.2");
    TfrmVWYN120A *list = openList();
    TfrmVWYN120 *a = openWindow(list, 2, first);
    TfrmVWYN120 *b = openWindow(list, 2, second);
    QVERIFY(a && b && a != b);
    QCOMPARE(windows().size(), 2);
    // Each window read the request once: its own row.
    QCOMPARE(a->RecID(), first);
    QCOMPARE(b->RecID(), second);
    QCOMPARE(edit(a, "edFTPHost")->text(), QString("one.example.com"));
    QCOMPARE(edit(b, "edNetAddress")->text(), QString("10.0.0.2"));
    QCOMPARE(gUpgradeRecID, second);
    QVERIFY(a->Hint() != b->Hint());

    a->BringToFront();
    type(a, "edFTPHost", "changed.example.com");
    QTest::keyClick(a, Qt::Key_F10);
    settle();
    QCOMPARE(windows(), QList<TfrmVWYN120 *>({b}));
    QCOMPARE(m_env->scalar(QString("SELECT FTPHost FROM vcUpgradeSettings WHERE RecID = %1")
                               .arg(first)).toString(),
             QString("changed.example.com"));
    // Window b became the active one: the list still shows what it read.
    b->BringToFront();
    QCOMPARE(list->Grid()->displayText(0, "FTPHost"), QString("one.example.com"));
    // Another list consumes the shared relocation flag meanwhile; this list is not misled.
    gRelocateRow = false;
    list->BringToFront();
    QCOMPARE(list->Grid()->displayText(0, "FTPHost"), QString("changed.example.com"));
    QCOMPARE(edit(b, "edNetAddress")->text(), QString("10.0.0.2"));
}

void TestVWYN120::passwordStaysOutOfTheErrorFile()
{
    QSqlQuery trigger(cData.CorvaneCommon.db());
    QVERIFY2(trigger.exec("CREATE TRIGGER trgNoUpgrades BEFORE INSERT ON vcUpgradeSettings "
                          "BEGIN SELECT RAISE(ABORT, 'upgrade rows locked'); END"),
             qPrintable(trigger.lastError().text()));
    TfrmVWYN120A *list = openList();
    TfrmVWYN120 *w = openWindow(list, 1);
    QVERIFY(w);
    type(w, "edFTPHost", "ftp.example.com");
    type(w, "edFTPPath", "/pub");
    type(w, "edDownloadPath", "C:\\Dl");
    type(w, "edFTPPswd", "Very'Secret9");
    ModalResponder modal;
    modal.expect("Error").saying("SQL Error\nupgrade rows locked").accept();
    QTest::keyClick(w, Qt::Key_F10);
    settle();
    // The failed save keeps the window with what was typed.
    QCOMPARE(windows().size(), 1);
    QFile dump(gExePath + "CMNSQLError.TXT");
    QVERIFY(dump.open(QIODevice::ReadOnly));
    const QByteArray text = dump.readAll();
    QVERIFY(text.contains("INSERT INTO vcUpgradeSettings"));
    QVERIFY2(!text.contains("Secret9"), text.constData());
}

void TestVWYN120::hostileInput_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("editName");
    QTest::addColumn<QString>("column");
    QTest::newRow("ftp host") << "FTP" << "edFTPHost" << "FTPHost";
    QTest::newRow("network folder") << "NETWORK" << "edNetFolder" << "FTPPath";
}

void TestVWYN120::hostileInput()
{
    QFETCH(QString, code);
    QFETCH(QString, editName);
    QFETCH(QString, column);
    addRow("FTP", "before.example.com");
    // A mapped path that already ends with "\\": the save changes nothing but the edit's column.
    const int id = addRow(code, "target.example.com", 21, "D1|T1\\|O1|DB1|L1|W1|V1");
    addRow("NETWORK", "10.0.0.3");
    TfrmVWYN120A *list = openList();
    crv::test::HostileTarget t;
    t.db = &cData.CorvaneCommon;
    t.table = "vcUpgradeSettings";
    t.column = column;
    t.recId = id;
    t.editName = editName;
    t.maxLength = 100;
    t.openScreen = [&](const std::function<void(QWidget *)> &act) {
        TfrmVWYN120 *w = openWindow(list, 2, id);
        if (!w)
            return;
        act(w);   // types the value and presses F10 on the window
        if (!w->IsClosing())
            QTest::keyClick(w, Qt::Key_Escape);
        settle();
    };
    const QStringList faults = crv::test::RunHostileInput(t);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

QMap<int, QStringList> TestVWYN120::snapshot() const
{
    QMap<int, QStringList> rows;
    for (const QStringList &row : crv::test::RowTexts(
             &cData.CorvaneCommon, "SELECT * FROM vcUpgradeSettings ORDER BY RecID"))
        rows.insert(row.value(0).toInt(), row);
    return rows;
}

void TestVWYN120::roundTrip_data()
{
    // The maintenance window is no pattern screen: its round trip is checked here, edit by
    // edit, on the page of each way.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("fields");   // "edit=Column"
    QTest::newRow("ftp") << "FTP"
                         << QStringList{"edFTPHost=FTPHost", "edFTPPath=FTPPath",
                                        "edFTPUser=FTPUser", "edFTPPswd=FTPPswd",
                                        "edFTPPort=FTPPort", "edDownloadPath=DownloadPath",
                                        "edTempEXEPath=TempEXEPath", "edOldEXEPath=OldEXEPath",
                                        "edDBModsPath=DBModsPath", "edLiveEXEPath=LiveEXEPath",
                                        "edWinRARPath=WinRARPath", "edLastVersion=LastVersion"};
    QTest::newRow("network") << "NETWORK"
                             << QStringList{"edNetAddress=FTPHost", "edNetFolder=FTPPath",
                                            "edNetUser=FTPUser", "edNetPswd=FTPPswd",
                                            "edNetDownloadPath=DownloadPath",
                                            "edNetTempEXEPath=TempEXEPath",
                                            "edNetOldEXEPath=OldEXEPath"};
}

// Another user deleted the row meanwhile: F10 says so, writes nothing, keeps the window.
void TestVWYN120::rowDeletedMeanwhileIsNotSaved()
{
    const int id = addRow("FTP", "target.example.com");
    TfrmVWYN120A *list = openList();
    TfrmVWYN120 *w = openWindow(list, 2, id);
    QVERIFY(w);
    type(w, "edFTPHost", "typed.example.com");
    QVERIFY(m_env->exec(QString("DELETE FROM vcUpgradeSettings WHERE RecID = %1").arg(id)));
    QTest::keyClick(w, Qt::Key_F10);
    settle();
    QCOMPARE(windows().size(), 1);
    QCOMPARE(w->StatusText(), QString("This record no longer exists: another user has deleted"
                                      " it. Nothing was saved"));
    QCOMPARE(w->Text("edFTPHost"), QString("typed.example.com"));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcUpgradeSettings").toInt(), 0);
    QTest::keyClick(w, Qt::Key_Escape);
    settle();
}

void TestVWYN120::otherUsersWriteAtTheSave_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("other");     // %1 the row
    QTest::addColumn<QString>("message");
    const QString &changed = crv::test::RowChangedText;
    const QString &gone = crv::test::RowGoneText;
    const QString path = "UPDATE vcUpgradeSettings SET DownloadPath = N'C:\\THEIRS\\'"
                         " WHERE RecID = %1";
    const QString letterCase = "UPDATE vcUpgradeSettings SET FTPHost = N'TARGET.example.com'"
                               " WHERE RecID = %1";
    const QString remove = "DELETE FROM vcUpgradeSettings WHERE RecID = %1";
    QTest::newRow("change, a field it writes") << 2 << path << changed;
    QTest::newRow("change, letter case") << 2 << letterCase << changed;
    QTest::newRow("change, deleted") << 2 << remove << gone;
    QTest::newRow("delete, changed") << 3 << path << changed;
    QTest::newRow("delete, deleted") << 3 << remove << gone;
}

// The other user writes at the moment F10 saves, after the window's read: nothing is written
// over, nothing deleted or brought back, and the window says why and stays open.
void TestVWYN120::otherUsersWriteAtTheSave()
{
    QFETCH(int, mode);
    QFETCH(QString, other);
    QFETCH(QString, message);
    const int id = addRow("FTP", "target.example.com");
    TfrmVWYN120A *list = openList();
    TfrmVWYN120 *w = openWindow(list, mode, id);
    QVERIFY(w);
    if (mode == 2)
        type(w, "edFTPUser", "typed");
    crv::test::StoredRows left;
    {
        crv::test::ConcurrentWrite write(&cData.CorvaneCommon, {other.arg(id)}, [&] {
            left = crv::test::TableRows(&cData.CorvaneCommon, "vcUpgradeSettings");
        });
        QTest::keyClick(w, Qt::Key_F10);
        settle();
        QVERIFY(write.Ran());
        QVERIFY2(write.Error().isEmpty(), qPrintable(write.Error()));
    }
    QCOMPARE(windows().size(), 1);
    QCOMPARE(w->StatusText(), message);
    if (mode == 2)
        QCOMPARE(w->Text("edFTPUser"), QString("typed"));
    QCOMPARE(crv::test::TableRows(&cData.CorvaneCommon, "vcUpgradeSettings"), left);
    QTest::keyClick(w, Qt::Key_Escape);
    settle();
}

void TestVWYN120::roundTrip()
{
    QFETCH(QString, code);
    QFETCH(QStringList, fields);
    addRow("FTP", "other.example.com");
    const int id = addRow(code, "target.example.com");
    addRow("NETWORK", "10.0.0.3");
    TfrmVWYN120A *list = openList();
    int n = 1;
    auto value = [&](const QString &edit) {
        const int k = n++;
        if (edit == "edFTPPort")
            return QString::number(1000 + k);
        if (edit == "edNetTempEXEPath")
            return QString("RT%1\\").arg(k);
        return QString("RT%1").arg(k);
    };
    auto columnIndex = [](const QString &column) {
        crv::sql::Query q(&cData.CorvaneCommon);
        q.setSql("SELECT * FROM vcUpgradeSettings WHERE 1 = 0");
        q.open();
        return q.columnIndex(column);
    };

    // Every edit a value of its own, saved, stored in its column and shown again.
    QMap<QString, QString> given;
    TfrmVWYN120 *w = openWindow(list, 2, id);
    QVERIFY(w);
    for (const QString &pair : fields) {
        const QString edit = pair.section('=', 0, 0);
        given.insert(edit, value(edit));
        type(w, edit, given.value(edit));
    }
    const QPointer<TfrmVWYN120> still(w); // the saved window is freed
    QTest::keyClick(w, Qt::Key_F10);
    settle();
    QVERIFY2(windows().isEmpty(), qPrintable(still ? still->StatusText() : QString()));
    QMap<int, QStringList> rows = snapshot();
    for (const QString &pair : fields) {
        const QString edit = pair.section('=', 0, 0);
        QCOMPARE(rows.value(id).value(columnIndex(pair.section('=', 1))), given.value(edit));
    }
    w = openWindow(list, 2, id);
    for (const QString &pair : fields)
        QCOMPARE(edit(w, pair.section('=', 0, 0))->text(), given.value(pair.section('=', 0, 0)));
    QTest::keyClick(w, Qt::Key_Escape);
    settle();

    // One edit alone: only its column of its row changes.
    for (const QString &pair : fields) {
        const QString edit = pair.section('=', 0, 0);
        const int own = columnIndex(pair.section('=', 1));
        const QMap<int, QStringList> before = snapshot();
        const QString v = value(edit);
        w = openWindow(list, 2, id);
        type(w, edit, v);
        QTest::keyClick(w, Qt::Key_F10);
        settle();
        QVERIFY2(windows().isEmpty(), qPrintable(edit));
        const QMap<int, QStringList> after = snapshot();
        QCOMPARE(after.keys(), before.keys());
        for (int rowId : before.keys()) {
            QStringList expected = before.value(rowId);
            if (rowId == id)
                expected[own] = v;
            QVERIFY2(after.value(rowId) == expected,
                     qPrintable(QString("%1 alone: row %2 is %3").arg(edit).arg(rowId)
                                    .arg(after.value(rowId).join('|'))));
        }
    }

    // Add: every edit of the way a value of its own; one new row holds them all, of that way,
    // and no other row changed.
    {
        const QMap<int, QStringList> before = snapshot();
        w = openWindow(list, 1);
        QVERIFY(w);
        if (code == "NETWORK")
            AppDriver::Find<QRadioButton>(w, "rbNetwork")->click();
        QMap<QString, QString> added;
        for (const QString &pair : fields) {
            const QString edit = pair.section('=', 0, 0);
            added.insert(edit, value(edit));
            type(w, edit, added.value(edit));
        }
        QTest::keyClick(w, Qt::Key_F10);
        settle();
        QVERIFY2(windows().isEmpty(), "add refused");
        const QMap<int, QStringList> after = snapshot();
        QCOMPARE(after.size(), before.size() + 1);
        for (int rowId : before.keys())
            QCOMPARE(after.value(rowId), before.value(rowId));
        const QStringList row = after.last();
        QCOMPARE(row.value(columnIndex("UpdCode")), code);
        for (const QString &pair : fields)
            QCOMPARE(row.value(columnIndex(pair.section('=', 1))),
                     added.value(pair.section('=', 0, 0)));
    }

    // Untouched: values the edits would not make (full column length, mixed case, blanks at
    // both ends) survive F10 with no edit, to the byte; so does every other row.
    {
        const QMap<QString, int> lengths = {
            {"FTPHost", 100}, {"FTPUser", 30}, {"FTPPswd", 30}, {"FTPPath", 100},
            {"DownloadPath", 100}, {"TempEXEPath", 100}, {"OldEXEPath", 100},
            {"DBModsPath", 100}, {"LiveEXEPath", 100}, {"WinRARPath", 100}, {"LastVersion", 30}};
        QStringList sets;
        for (auto it = lengths.cbegin(); it != lengths.cend(); ++it) {
            QString odd = (" Odd Case " + it.key()).leftJustified(it.value(), 'x');
            // The mapped sync path of a network row always ends with its backslash.
            if (it.key() == "TempEXEPath")
                odd[odd.size() - 1] = '\\';
            sets << it.key() + " = " + crv::sql::SqlQuoteN(odd);
        }
        QVERIFY(m_env->exec("UPDATE vcUpgradeSettings SET " + sets.join(", ")
                            + " WHERE RecID = " + QString::number(id)));
        const QMap<int, QStringList> before = snapshot();
        w = openWindow(list, 2, id);
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_F10);
        settle();
        QVERIFY2(windows().isEmpty(), "untouched save refused");
        const QMap<int, QStringList> after = snapshot();
        for (int rowId : before.keys())
            QCOMPARE(after.value(rowId).join('|'), before.value(rowId).join('|'));
    }

    // The shared passes: typing inside each stored value, and a row of values the edits would
    // not make (a NULL, text at full length with outer blanks, a port past the edit's own
    // range) saved untouched.
    crv::test::RoundTripTarget target;
    target.db = &cData.CorvaneCommon;
    target.table = "vcUpgradeSettings";
    target.recId = id;
    using Kind = TFieldDef::Kind;
    for (const QString &pair : fields) {
        const QString edit = pair.section('=', 0, 0);
        const bool short30 = edit.endsWith("User") || edit.endsWith("Pswd")
                             || edit == "edFTPPort" || edit == "edLastVersion"
                             || edit == "edNetDownloadPath";
        const Kind kind = edit == "edFTPPort" ? Kind::Digits
                          : edit.endsWith("Pswd") ? Kind::Password : Kind::Text;
        target.fields << crv::test::RoundTripField{edit, pair.section('=', 1), kind,
                                                   short30 ? 30 : 100};
    }
    // The mapped path of a network row always ends with its backslash.
    if (code == "NETWORK")
        target.oddValues.insert("TempEXEPath", " mapped path \\");
    target.openInMode = [&](int mode, int recId, const std::function<void(QWidget *)> &act) {
        TfrmVWYN120 *window = openWindow(list, mode, recId);
        if (!window)
            return;
        const QPointer<TfrmVWYN120> alive(window);
        act(window);
        if (alive && !alive->IsClosing())
            QTest::keyClick(window, Qt::Key_Escape);
        settle();
    };
    const QStringList faults = crv::test::RunEditPasses(target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN120::screenshots()
{
    // Pictures of the windows as a user sees them, for review: set CRV_SCREENSHOTS to a folder.
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    const int ftp = addRow("FTP", "ftp.example.com", 21, "C:\\Dl|C:\\Tmp|C:\\Old|C:\\DBM|C:\\Sync"
                                                         "|C:\\RAR|5.01.02");
    const int net = addRow("NETWORK", "10.0.0.5", 0, "*.CAB|S:\\|SYNC||||");
    TfrmVWYN120A *list = openList();
    QVERIFY(SaveScreenshot(list->Frame(), folder, "VWYN120A.png"));
    TfrmVWYN120 *w = openWindow(list, 2, ftp);
    QVERIFY(SaveScreenshot(w->Frame(), folder, "VWYN120-ftp.png"));
    QTest::keyClick(w, Qt::Key_Escape);
    w = openWindow(list, 3, net);
    QVERIFY(SaveScreenshot(w->Frame(), folder, "VWYN120-network-delete.png"));
    QTest::keyClick(w, Qt::Key_Escape);
    settle();
}

QTEST_MAIN(TestVWYN120)
#include "tst_vwyn120.moc"
