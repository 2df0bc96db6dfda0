// The main window's start-up sequence, its failures, the status bar, the suite combo, the
// privileged items, and one run from start to finish on an embedded database.

#include "support/AppDriver.h"
#include "support/ModalResponder.h"
#include "support/ScreenTest.h"
#include "support/TestEnvironment.h"

#include "app/Screen.h"
#include "app/ScreenRegistry.h"
#include "app/main000.h"
#include "platform/ui/DataGrid.h"
#include "screens/pattern/ListScreen.h"
#include "core/Globals.h"
#include "core/Lookups.h"
#include "data/DataModules.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/OfficeStatusBar.h"

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

class TStandInScreen : public TScreen
{
public:
    TStandInScreen()
    {
        resize(400, 300);
        // A list screen reads the suite that is current when it opens.
        suite = gCurrentSuite;
    }
    QString suite;
};

// Object names of menu actions, looked up with findChild. They are kept apart from the codes in
// TfrmMAIN000::PrivilegedScreenCodes(), so an item added to the window is checked for visibility
// only once its name is listed here too.
const char *const kPrivilegedItems[] = {"A0150_ControlSettings1", "A0180_ExportResourceFiles1",
                                        "A0193_SystemLogSetting1", "A0194_ManagementStats1"};

} // namespace

// Qt Test runs the private slots in the order they are declared and calls init and cleanup around
// each data row. A function ending in _data fills the table for the test of the same name. Helpers
// such as seedSuites stay outside the slots section, or they would be taken for tests.
class tst_MainWindow : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void missingConfigurationEndsProgram_data();
    void missingConfigurationEndsProgram();
    void unreachableCommonDatabaseEndsProgram();
    void refusedLogInEndsProgram_data();
    void refusedLogInEndsProgram();
    void statusPanelsAfterLogIn();
    void privilegedItems_data();
    void privilegedItems();
    void suiteComboChangesSuiteOfLaterScreens();
    void suiteBoxAndListsNameOneSuite();
    void startToFinish();
    void windowGoesWhilePictureDecodes();

private:
    bool seedSuites(crv::test::TestEnvironment &env);
};

// Runs once, before any test here registers a screen, so it sees the registry as the process
// starts with it. If the check fails, Qt Test skips all the test functions.
void tst_MainWindow::initTestCase()
{
    QVERIFY(!RegisteredScreenCodes().contains(QStringLiteral("VWYNT01")));
}

void tst_MainWindow::init()
{
    // Without this a user logged in by an earlier test would still be there, and
    // refusedLogInEndsProgram checks that the name is empty.
    gLoginUser.clear();
    // The fixed date makes the period predictable: statusPanelsAfterLogIn expects 202612, the year
    // 2026 followed by month 12.
    SetServerClock([] { return QDateTime(QDate(2026, 12, 16), QTime(10, 0)); });
}

// Called after a failed test as well, so the fixed clock does not outlive the test that used it.
void tst_MainWindow::cleanup()
{
    SetServerClock({});
}

void tst_MainWindow::cleanupTestCase()
{
    for (const QString &code : RegisteredScreenCodes())
        UnregisterScreen(code);
}

// Call it before the log-in, so that the rows exist when the main window fills its suite combo.
// The combo shows code and name together, so the first row reads "CORVANE - Corvane Retail". The
// second insert is not tried if the first fails.
bool tst_MainWindow::seedSuites(crv::test::TestEnvironment &env)
{
    return env.exec(QStringLiteral("INSERT INTO vcSysSuite (Suite, SuiteName, Active) "
                                   "VALUES ('CORVANE', 'Corvane Retail', 'Y')"))
           && env.exec(QStringLiteral("INSERT INTO vcSysSuite (Suite, SuiteName, Active) "
                                      "VALUES ('ACCOUNTS', 'Corvane Accounting', 'Y')"));
}

void tst_MainWindow::missingConfigurationEndsProgram_data()
{
    // The flag selects how the configuration is spoilt. The message is only a fragment, because
    // the test searches for it within the dialog's texts.
    QTest::addColumn<bool>("oversize");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << false << "The machine configuration file was not found.";
    QTest::newRow("larger than 1 MB") << true << "is larger than 1 MB; it is not read.";
}

void tst_MainWindow::missingConfigurationEndsProgram()
{
    QFETCH(bool, oversize);
    QFETCH(QString, message);
    crv::test::TestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    // Closed first, so that the check further down for a closed connection says something about
    // the start-up and not about what was open before it.
    cData.CloseDB_Common();
    if (oversize) {
        // The filler is 2 * 1024 * 1024 = 2,097,152 bytes, about twice the limit named in the
        // message. It is appended, so the original settings stay in the file and size is what
        // differs. The QFile closes at the end of the block, which flushes the bytes before
        // FormShow reads them.
        QFile file(env.configFile());
        QVERIFY(file.open(QIODevice::Append));
        file.write("; " + QByteArray(2 * 1024 * 1024, 'x') + "\r\n");
    } else {
        QVERIFY(QFile::remove(env.configFile()));
    }

    crv::test::AppDriver driver;
    // Start-up is run by the explicit FormShow call below, which leaves room to attach the spy and
    // queue the dialog answer first.
    TfrmMAIN000 *main = driver.ShowMainWindow();
    QSignalSpy ended(main, &TfrmMAIN000::Terminated);
    crv::test::ModalResponder modal;
    QString errorNo;
    modal.expect(QStringLiteral("System Error")).then([&](QDialog *dialog) {
        // Despite its name, errorNo receives the text of every captured field, joined with '|', so
        // the number and the message are found whichever field holds them. The handler must also
        // accept the dialog, or FormShow would not come back from it.
        errorNo = crv::test::ModalResponder::snapshot(dialog).fields.values().join('|');
        dialog->accept();
    });
    main->FormShow();
    QCOMPARE(main->StartResult(), TfrmMAIN000::TStartResult::ConfigMissing);
    QVERIFY2(errorNo.contains(QStringLiteral("100001")), qPrintable(errorNo));
    QVERIFY2(errorNo.contains(message), qPrintable(errorNo));
    // No connection was tried and no log-in was shown.
    QVERIFY(!cData.CorvaneCommon.isOpen());
    QCOMPARE(modal.shown().size(), 1);
    QCOMPARE(ended.size(), 1);
    QVERIFY(!main->isVisible());
}

void tst_MainWindow::unreachableCommonDatabaseEndsProgram()
{
    crv::test::TestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    cData.CloseDB_Common();
    const QString database = gCommonDBName;
    // The host is "sqlite:" followed by a folder. Dropping the 7 characters of the prefix leaves
    // the folder, and the database is the file named after it with .db added. The connection is
    // closed before this because some platforms refuse to remove an open file.
    QVERIFY(QFile::remove(env.host().mid(int(qstrlen("sqlite:"))) + QStringLiteral("/")
                          + database + QStringLiteral(".db")));

    crv::test::AppDriver driver;
    TfrmMAIN000 *main = driver.ShowMainWindow();
    QSignalSpy ended(main, &TfrmMAIN000::Terminated);
    crv::test::ModalResponder modal;
    modal.expect(QStringLiteral("QMessageBox")).accept();
    main->FormShow();
    QCOMPARE(main->StartResult(), TfrmMAIN000::TStartResult::ConnectFailed);
    QCOMPARE(modal.shown().size(), 1);
    const QString text = modal.shown().at(0).field(QStringLiteral("text"));
    // Only the beginning of the text is compared, up to "Reason: ", since what follows depends on
    // the database driver.
    QVERIFY2(text.contains(QStringLiteral("CommonConnect - Failed to connect to database [%1]. "
                                          "Reason: ").arg(database)),
             qPrintable(text));
    QCOMPARE(ended.size(), 1);
    QVERIFY(!main->isVisible());
}

// Each row is a different way of leaving the log-in without completing it, and all must end alike.
// The test treats any value other than "cancel" and "close" as Escape.
void tst_MainWindow::refusedLogInEndsProgram_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("close box") << "close";
    QTest::newRow("escape") << "escape";
}

void tst_MainWindow::refusedLogInEndsProgram()
{
    QFETCH(QString, how);
    crv::test::TestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    crv::test::AppDriver driver;
    TfrmMAIN000 *main = driver.ShowMainWindow();
    QSignalSpy ended(main, &TfrmMAIN000::Terminated);
    crv::test::ModalResponder modal;
    crv::test::Expectation &login = modal.expect(QStringLiteral("TfrmVWYN999"));
    // A user code is entered but no password, so the empty gLoginUser checked below shows that
    // typing a code alone logs nobody in.
    login.fill(QStringLiteral("edUserCode"), QLatin1String(crv::test::TestEnvironment::UserCode));
    if (how == QLatin1String("cancel"))
        login.click(QStringLiteral("btnCancel"));
    else if (how == QLatin1String("close"))
        login.closeBox();
    else
        login.key(Qt::Key_Escape);
    main->FormShow();
    QCOMPARE(main->StartResult(), TfrmMAIN000::TStartResult::LoginRefused);
    QVERIFY(gLoginUser.isEmpty());
    QCOMPARE(ended.size(), 1);
    QVERIFY(!main->isVisible());
    // Connecting comes before the log-in: in the unreachable database test the connection failure
    // is the only dialog. So this checks that a connection already made is closed again when the
    // log-in is refused.
    QVERIFY(!cData.CorvaneCommon.isOpen());
}

void tst_MainWindow::statusPanelsAfterLogIn()
{
    // One of the three screen buttons has a screen in this run, the other two have none.
    RegisterScreen<TStandInScreen>(QStringLiteral("VWYN330"));
    crv::test::TestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    crv::test::AppDriver driver;
    crv::test::ModalResponder modal;
    QVERIFY(driver.StartAndLogIn(modal, QLatin1String(crv::test::TestEnvironment::UserCode),
                                 QLatin1String(crv::test::TestEnvironment::UserPassword)));
    TfrmMAIN000 *main = driver.Main();
    auto *bar = main->findChild<crv::ui::OfficeStatusBar *>(QStringLiteral("StatusBar1"));
    QVERIFY(bar);
    QCOMPARE(bar->panelCount(), 7);
    QCOMPARE(bar->panelStyle(0), crv::ui::PanelStyle::DateTime);
    QCOMPARE(bar->panelStyle(1), crv::ui::PanelStyle::DateTime);
    QCOMPARE(bar->panelText(2), QStringLiteral("System Adminsitrator"));
    QCOMPARE(bar->panelText(3), QStringLiteral("Version  :   ") + gProgramVersion);
    QCOMPARE(bar->panelText(4), QStringLiteral("Period : 202612"));
    QVERIFY(!gCommonDBName.isEmpty());
    QCOMPARE(bar->panelText(5), QStringLiteral("Database : ") + gCommonDBName);
    QCOMPARE(bar->panelText(6), QStringLiteral("CORVANE : Software Setup Module"));
    QCOMPARE(gPeriod, 202612);
    QCOMPARE(gUserCode, QStringLiteral("ADMIN"));
    auto *company = main->findChild<crv::ui::OfficeStatusBar *>(
        QStringLiteral("CompanyStatusBar"));
    QCOMPARE(company->panelText(0), QStringLiteral("CORVANE System Setup and Initialisation"));
    QCOMPARE(main->windowTitle(), QStringLiteral("CORVANE : System Setup & Control"));
    // The main picture, decoded on a worker thread, lies under the screens over the whole area.
    auto *picture = main->findChild<QLabel *>(QStringLiteral("imgMain"));
    QVERIFY(picture);
    // The picture arrives through the event loop, so the check is repeated while events are
    // processed instead of being made once. The 1600 by 1000 is the size of the pixmap; the label
    // itself is compared with the viewport on the next line.
    QTRY_COMPARE(picture->pixmap().size(), QSize(1600, 1000));
    QCOMPARE(picture->size(), main->findChild<QMdiArea *>()->viewport()->size());
    // No screen has been opened yet, so the buttons that act on a screen or its grid must be
    // disabled.
    for (const char *name : {"btnMainPrint", "btnMainGridCustom", "btnMainGridExcel",
                             "btnMainGridRestore", "btnMainGridGroupBox", "btnMainGridColSort"})
        QVERIFY(!main->findChild<QToolButton *>(QLatin1String(name))->isEnabled());

    // The buttons of screens this build does not have are greyed as their menu items are; the
    // others of the row work.
    const QList<QPair<const char *, const char *>> screens = {
        {"btnReleaseNotes", "VWYN290"}, {"btnMainHelp", "VWYN320"},
        {"btnErrorMessages", "VWYN330"}};
    for (const auto &button : screens) {
        auto *tool = main->findChild<QToolButton *>(QLatin1String(button.first));
        QVERIFY(tool);
        // The expected state is read from the registry: VWYN330 was registered above, so its
        // button must be enabled, while a code without an entry must leave its button disabled.
        QCOMPARE(tool->isEnabled(), FindScreenEntry(QLatin1String(button.second)) != nullptr);
    }
    for (const char *name : {"btnMainForms", "btnMainTile", "btnMainCascade", "btnMainClose"})
        QVERIFY(main->findChild<QToolButton *>(QLatin1String(name))->isEnabled());
    // Stated outright as well, because the loop would also pass if the registration had failed and
    // all three buttons were disabled.
    QVERIFY(main->findChild<QToolButton *>(QStringLiteral("btnErrorMessages"))->isEnabled());
    UnregisterScreen(QStringLiteral("VWYN330"));
}

void tst_MainWindow::privilegedItems_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("privileged");
    QTest::newRow("ordinary") << QString::fromLatin1(crv::test::TestEnvironment::UserCode)
                              << QString::fromLatin1(crv::test::TestEnvironment::UserPassword)
                              << false;
    QTest::newRow("privileged") << QString::fromLatin1(crv::test::TestEnvironment::AdminCode)
                                << QString::fromLatin1(crv::test::TestEnvironment::AdminPassword)
                                << true;
}

void tst_MainWindow::privilegedItems()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, privileged);
    // Every privileged code gets a screen for both users. Without one, OpenScreen would fail for
    // the ordinary user merely because nothing was registered, and the refusal would go untested.
    for (const QString &code : TfrmMAIN000::PrivilegedScreenCodes())
        RegisterScreen<TStandInScreen>(code);

    crv::test::TestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    crv::test::AppDriver driver;
    crv::test::ModalResponder modal;
    QVERIFY(driver.StartAndLogIn(modal, user, password));
    TfrmMAIN000 *main = driver.Main();
    for (const char *name : kPrivilegedItems)
        QCOMPARE(main->findChild<QAction *>(QLatin1String(name))->isVisible(), privileged);
    // These two items must be visible to both users, which shows that the hiding is limited to the
    // listed items.
    QVERIFY(main->findChild<QAction *>(QStringLiteral("A0140_SystemImages1"))->isVisible());
    QVERIFY(main->findChild<QAction *>(QStringLiteral("A0191_UpgradeSettings1"))->isVisible());

    // The codes themselves are refused too, not only their menu items.
    for (const QString &code : TfrmMAIN000::PrivilegedScreenCodes()) {
        main->OpenScreen(code, QStringLiteral("Settings"));
        QCOMPARE(driver.FindScreen(code) != nullptr, privileged);
        // Each pass starts with no screen open, so FindScreen can only report what that pass
        // opened.
        driver.CloseScreens();
    }
    for (const QString &code : TfrmMAIN000::PrivilegedScreenCodes())
        UnregisterScreen(code);
}

void tst_MainWindow::suiteComboChangesSuiteOfLaterScreens()
{
    RegisterScreen<TStandInScreen>(QStringLiteral("VWYN040"));
    crv::test::TestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(seedSuites(env));
    crv::test::AppDriver driver;
    crv::test::ModalResponder modal;
    QVERIFY(driver.StartAndLogIn(modal, QLatin1String(crv::test::TestEnvironment::UserCode),
                                 QLatin1String(crv::test::TestEnvironment::UserPassword)));
    TfrmMAIN000 *main = driver.Main();
    auto *combo = main->findChild<crv::ui::LookupCombo *>(QStringLiteral("cmbMainSuite"));
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->currentText(), QStringLiteral("CORVANE - Corvane Retail"));
    QCOMPARE(combo->maxVisibleItems(), 20);

    // The static_cast relies on VWYN040 having been registered with TStandInScreen at the top of
    // this test; with another class behind the code it would be undefined behaviour.
    auto *before = static_cast<TStandInScreen *>(driver.Open(QStringLiteral("VWYN040")));
    QCOMPARE(before->suite, QStringLiteral("CORVANE"));
    driver.CloseScreens();

    combo->setCurrentIndex(combo->findText(QStringLiteral("ACCOUNTS - Corvane Accounting")));
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal
    // is sent by hand to stand for the user.
    emit combo->activated(combo->currentIndex());
    QCOMPARE(gCurrentSuite, QStringLiteral("ACCOUNTS"));
    auto *after = static_cast<TStandInScreen *>(driver.Open(QStringLiteral("VWYN040")));
    QCOMPARE(after->suite, QStringLiteral("ACCOUNTS"));
    UnregisterScreen(QStringLiteral("VWYN040"));
}

void tst_MainWindow::suiteBoxAndListsNameOneSuite()
{
    // Real screens are needed here, because the test reads the grids and suite combos of two list
    // screens.
    RegisterAllScreens();
    crv::test::TestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(seedSuites(env));
    for (const char *row : {"'CORVANE', 'STK', 'STOCK'", "'ACCOUNTS', 'GLX', 'LEDGER'",
                            "'ACCOUNTS', 'DEB', 'DEBTORS'"}) {
        // Each fragment fills the first three columns, Suite, ModCode and ModName; the literals
        // after %1 fill the other eight. CORVANE gets one module and ACCOUNTS two, so the rows in
        // the grid reveal which suite a list is showing.
        QVERIFY(env.exec(QStringLiteral("INSERT INTO vcModules (Suite, ModCode, ModName, "
                                        "MonthEnd, Display, Swop, AccessNo, ParamNo, EXEName, "
                                        "TimeOut, ProcessGL) VALUES (%1, 'N', 'Y', 'N', 5, 7, "
                                        "'A.EXE', 30, 'Y')").arg(QLatin1String(row))));
    }
    crv::test::AppDriver driver;
    crv::test::ModalResponder modal;
    QVERIFY(driver.StartAndLogIn(modal, QLatin1String(crv::test::TestEnvironment::UserCode),
                                 QLatin1String(crv::test::TestEnvironment::UserPassword)));
    TfrmMAIN000 *main = driver.Main();
    auto *box = main->findChild<crv::ui::LookupCombo *>(QStringLiteral("cmbMainSuite"));
    // A suite chosen with the keys, as a user does in a closed combo.
    const auto chooseByKeys = [](QComboBox *combo, const QString &code) {
        // The separator is part of the search, so a code that is the beginning of a longer code
        // does not match it.
        const int target = combo->findText(code + QStringLiteral(" - "), Qt::MatchStartsWith);
        QVERIFY2(target >= 0, qPrintable(code));
        combo->setFocus();
        // The arrow key moves a closed combo one item at a time, so the direction follows from
        // where the target lies. Unlike setCurrentIndex, a key press makes the combo emit
        // activated by itself.
        const Qt::Key key = combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up;
        // At most one press per item: a combo that refuses the choice does not hold the keys.
        for (int i = 0; i < combo->count() && combo->currentIndex() != target; ++i)
            QTest::keyClick(combo, key);
    };
    const auto codes = [](TListScreen *list) {
        QStringList out;
        for (int row = 0; row < list->Grid()->rowCount(); ++row)
            out << list->Grid()->displayText(row, QStringLiteral("ModCode"));
        // Sorted, so that comparisons do not depend on the row order of the grid. Expected lists
        // must therefore be in alphabetical order, such as DEB before GLX.
        out.sort();
        return out;
    };

    auto *modules = qobject_cast<TListScreen *>(driver.Open(QStringLiteral("VWYN040")));
    auto *currencies = qobject_cast<TListScreen *>(driver.Open(QStringLiteral("VWYN200")));
    // qobject_cast gives null if either code opened something other than a list screen. Both lists
    // stay open together from here on, so a change made in one can be observed in the other.
    QVERIFY(modules && currencies);
    auto *modulesSuite = modules->findChild<crv::ui::LookupCombo *>(QStringLiteral("cmbSuite"));
    auto *currencySuite =
        currencies->findChild<crv::ui::LookupCombo *>(QStringLiteral("cmbSuite"));
    QCOMPARE(codes(modules), QStringList({QStringLiteral("STK")}));

    // Chosen in a list: the main window's box names it too.
    chooseByKeys(modulesSuite, QStringLiteral("ACCOUNTS"));
    QCOMPARE(gCurrentSuite, QStringLiteral("ACCOUNTS"));
    QCOMPARE(box->currentText(), QStringLiteral("ACCOUNTS - Corvane Accounting"));
    QCOMPARE(currencySuite->currentCode(), QStringLiteral("ACCOUNTS"));
    // The grid must have been reloaded as well: STK belongs to CORVANE and has gone, and the two
    // ACCOUNTS modules have taken its place.
    QCOMPARE(codes(modules), QStringList({QStringLiteral("DEB"), QStringLiteral("GLX")}));
    // For review: the main window with the box and both lists on the suite chosen.
    const QString pictures = qEnvironmentVariable("CRV_SCREENSHOTS");
    if (!pictures.isEmpty())
        QVERIFY(main->grab().save(pictures + QStringLiteral("/main-suite-sync.png")));

    // Chosen in the main window: every list names it and shows its rows.
    chooseByKeys(box, QStringLiteral("CORVANE"));
    QCOMPARE(gCurrentSuite, QStringLiteral("CORVANE"));
    QCOMPARE(modulesSuite->currentCode(), QStringLiteral("CORVANE"));
    QCOMPARE(currencySuite->currentCode(), QStringLiteral("CORVANE"));
    QCOMPARE(codes(modules), QStringList({QStringLiteral("STK")}));

    // A save rebuilds the list: its rows and its combo still name the same suite.
    int opened = 0;
    const SaveAttempt saved = TryInMode(modules, QStringLiteral("TfrmVWYN040A"), 1, 0,
                                        [&opened](QDialog *d) {
        // Counts the calls of this handler. The checks inside it prove nothing if the form never
        // opens, so the count is compared with 1 afterwards.
        ++opened;
        // The form must open with the current suite already filled in; the handler types only the
        // code and the name.
        QCOMPARE(edit(d, QStringLiteral("edSuite"))->text(), QStringLiteral("CORVANE"));
        QTest::keyClicks(edit(d, QStringLiteral("edModCode")), "POS");
        QTest::keyClicks(edit(d, QStringLiteral("edModName")), "TILLS");
    });
    QCOMPARE(opened, 1);
    QVERIFY2(!saved.stillOpen, qPrintable(saved.status));
    QCOMPARE(modulesSuite->currentCode(), QStringLiteral("CORVANE"));
    QCOMPARE(codes(modules), QStringList({QStringLiteral("POS"), QStringLiteral("STK")}));
    // Read from the table itself, so the suite stored with the new module is confirmed
    // independently of what the list displays.
    QCOMPARE(env.scalar(QStringLiteral("SELECT Suite FROM vcModules WHERE ModCode = 'POS'"))
                 .toString(),
             QStringLiteral("CORVANE"));

    // The currency list's combo changes no suite: it goes back to the current one.
    chooseByKeys(currencySuite, QStringLiteral("ACCOUNTS"));
    // The key presses were refused, so chooseByKeys never reached its target and stopped after as
    // many presses as the combo has items. The global, this combo and the main window's box must
    // all still name CORVANE.
    QCOMPARE(gCurrentSuite, QStringLiteral("CORVANE"));
    QCOMPARE(currencySuite->currentCode(), QStringLiteral("CORVANE"));
    QCOMPARE(box->currentText(), QStringLiteral("CORVANE - Corvane Retail"));
    driver.CloseScreens();
}

void tst_MainWindow::startToFinish()
{
    // The program's own screen table; a stand-in only where the modules screen is not built.
    RegisterAllScreens();
    const bool standIn = !RegisteredScreenCodes().contains(QStringLiteral("VWYN040"));
    if (standIn)
        RegisterScreen<TStandInScreen>(QStringLiteral("VWYN040"));

    crv::test::TestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(seedSuites(env));

    crv::test::AppDriver driver;
    crv::test::ModalResponder modal;
    // The log-in as a user types it: code, Enter, password, Enter.
    modal.expect(QStringLiteral("TfrmVWYN999"))
        .fill(QStringLiteral("edUserCode"), QLatin1String(crv::test::TestEnvironment::UserCode))
        .then([](QDialog *dialog) {
            // Focus and key handling depend on the dialog being the active window, so the test
            // activates it and waits before typing.
            QApplication::setActiveWindow(dialog);
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
            // focusWidget() is asked again for every step because Enter is expected to move the
            // focus from the user code to the password. If it did not, the password would land in
            // the wrong field and the log-in would fail.
            QTest::keyClicks(dialog->focusWidget(),
                             QLatin1String(crv::test::TestEnvironment::UserPassword));
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        });
    TfrmMAIN000 *main = driver.ShowMainWindow(TfrmMAIN000::TStartMode::OnShow);
    // The spy may be attached after the window is shown, since the signal it counts is expected
    // only from the close button further down.
    QSignalSpy ended(main, &TfrmMAIN000::Terminated);
    // Showing the window runs the start-up sequence.
    QTRY_COMPARE(main->StartResult(), TfrmMAIN000::TStartResult::Started);
    QCOMPARE(gLoginUser, QLatin1String(crv::test::TestEnvironment::UserCode));
    QVERIFY(cData.CorvaneCommon.isOpen());

    QVERIFY(driver.ChooseMenu(QStringLiteral("B0130_Modules1")));
    TScreen *screen = driver.FindScreen(QStringLiteral("VWYN040"));
    QVERIFY(screen);
    QCOMPARE(screen->Hint(), QStringLiteral("1"));
    // One open screen means one entry in gOpenForms; the list must be empty again once the program
    // has closed.
    QCOMPARE(gOpenForms.size(), 1);
    QCOMPARE(gOpenForms.at(0).FormTitle, QStringLiteral("System Modules Master File"));

    QTest::mouseClick(main->findChild<QToolButton *>(QStringLiteral("btnMainClose")),
                      Qt::LeftButton);
    // Nothing waits between the click and these checks, so the whole shutdown has to finish within
    // the click: the signal is sent once, the window is hidden, its screens are gone and the
    // connection is closed.
    QCOMPARE(ended.size(), 1);
    QVERIFY(!main->isVisible());
    QVERIFY(main->ChildScreens().isEmpty());
    QVERIFY(gOpenForms.isEmpty());
    QVERIFY(!cData.CorvaneCommon.isOpen());
    if (standIn)
        UnregisterScreen(QStringLiteral("VWYN040"));
}

void tst_MainWindow::windowGoesWhilePictureDecodes()
{
    // A window that goes while its main picture is still being decoded waits for the decoding;
    // the picture's arrival is not delivered to a window that is gone.
    for (int i = 0; i < 3; ++i)
        delete new TfrmMAIN000(nullptr, TfrmMAIN000::TStartMode::Manual);
    // The global pointer must be null again after the last delete, so that no code can reach a
    // destroyed window through it.
    QCOMPARE(frmMAIN000, nullptr);
    // Runs the event loop for 50 ms, so that a picture delivery still queued for a deleted window
    // would happen inside this test and not in later code.
    QTest::qWait(50);
}

// Supplies main() with the QApplication that widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
