// The main menu against its table: names, captions, order, submenus, screen codes and titles.

#include "support/AppDriver.h"

#include "app/Screen.h"
#include "app/main000.h"
#include "core/Globals.h"
#include "core/Settings.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// One type stands behind every code in these tests, so an opened screen is recognised by its code
// and not by its class.
class TStandInScreen : public TScreen
{
public:
    TStandInScreen() { resize(400, 300); }
};

// One expected menu item. The order of the rows matters: items with the same parent must appear in
// the menu in the order they have in the table. Fields are empty strings where they do not apply
// and never null, because the code reads the first character of code directly.
struct TRow
{
    const char *name;
    // Compared character by character, including the leading and trailing blanks of the top items
    // and the & that marks the access key.
    const char *caption;
    // Empty for submenus, separators and the exit items, which open no screen.
    const char *code;
    // Often differs from the caption: "Main M&enu" opens a screen titled "Main Menu Maintenance".
    const char *title;
    // Component name of the owning menu. A submenu and the action that opens it share one name, so
    // this is also the name of an earlier row.
    const char *parent;
};

// The menu as the suite has it; an empty parent is a top item, "-" a separator.
const TRow kTable[] = {
    {"A0000_ControlData1", "    &Control Data               ", "", "", ""},
    {"A0140_SystemImages1", "System &Images", "VWYN140", "System Images - Browse",
     "A0000_ControlData1"},
    {"A0150_ControlSettings1", "&Control Settings", "VWYN160", "Control Settings",
     "A0000_ControlData1"},
    {"A0170_SQLDriverDefinition1", "SQL &Driver Definition", "VWYN190", "SQL Driver Information",
     "A0000_ControlData1"},
    {"A0180_ExportResourceFiles1", "&Export Resource Files", "VWYN250", "Export Resource Files",
     "A0000_ControlData1"},
    {"A0190_SoftwareUpgradeSettings1", "Software &Upgrade Settings", "", "",
     "A0000_ControlData1"},
    {"A0191_UpgradeSettings1", "Upgrade Settings", "VWYN260", "WEB Update Settings",
     "A0190_SoftwareUpgradeSettings1"},
    {"A0192_DownloadedCABFiles1", "View Downloaded CAB Files List", "VWYN261",
     "Downloaded CAB FilesSettings", "A0190_SoftwareUpgradeSettings1"},
    {"A0193_SystemLogSetting1", "&System Log Setting", "VWYN170", "System Log Settings",
     "A0190_SoftwareUpgradeSettings1"},
    {"A0194_ManagementStats1", "Management Stats", "VWYN171", "Management Stats Settings",
     "A0190_SoftwareUpgradeSettings1"},
    {"B0000_MasterFiles1", "    &Master Files               ", "", "", ""},
    {"B0100_ProgramVersions1", "Program &Versions", "VWYN070", "Program Version Control",
     "B0000_MasterFiles1"},
    {"B0110_MainMenu1", "Main M&enu", "VWYN080", "Main Menu Maintenance", "B0000_MasterFiles1"},
    {"B0230_ProgramTerminationTimers1", "Program Termination Timers", "VWYN155",
     "Program Termination Timers", "B0000_MasterFiles1"},
    {"N1", "-", "", "", "B0000_MasterFiles1"},
    {"B0120_Suites1", "&Suites", "VWYN100", "System Suites", "B0000_MasterFiles1"},
    {"B0130_Modules1", "&Modules", "VWYN040", "System Modules Master File", "B0000_MasterFiles1"},
    {"B0140_TransactionTypes1", "&Transaction Types", "VWYN110", "Transaction Types Maintenance",
     "B0000_MasterFiles1"},
    {"B0150_SystemAccess1", "System &Access Codes", "VWYN050", "System Access Maintenance",
     "B0000_MasterFiles1"},
    {"B0160_ParameterControl1", "&Parameter Control", "VWYN060", "System Parameter Control",
     "B0000_MasterFiles1"},
    {"B0180_ServiceCategories1", "Service Cate&gories", "VWYN180", "Service Categories",
     "B0000_MasterFiles1"},
    {"B0220_VATMasterFiles1", "VAT Master Files", "", "", "B0000_MasterFiles1"},
    {"B022010_VATCodes1", "VAT Codes", "VWYN154", "VAT Code Maintenance", "B0220_VATMasterFiles1"},
    {"B022020_VAT201Definitions1", "VAT201 &Definitions", "VWYN150", "VAT201 Section Code",
     "B0220_VATMasterFiles1"},
    {"B0190_FNBStatementIntegration1", "&FNB Statement Integration", "", "",
     "B0000_MasterFiles1"},
    {"B019001_BankMaster1", "&Bank Master", "VWYN270", "FNB Statement Integration: Bank Master",
     "B0190_FNBStatementIntegration1"},
    {"B019002_BankCategories1", "Bank Categories", "VWYN271",
     "FNB Statement Integration: Bank Categories", "B0190_FNBStatementIntegration1"},
    {"B019003_BankCategories2", "Sub-Categories", "VWYN272",
     "FNB Statement Integration: Bank Sub-Categories", "B0190_FNBStatementIntegration1"},
    {"B019004_SourceSystem1", "Source System", "VWYN273",
     "FNB Statement Integration: Source System", "B0190_FNBStatementIntegration1"},
    {"B019005_SourceSystem2", "Source Txan.Types", "VWYN274",
     "FNB Statement Integration: Source TxTp", "B0190_FNBStatementIntegration1"},
    {"B019006_StatementHeader1", "Statement Header", "VWYN275",
     "FNB Statement Integration: Header", "B0190_FNBStatementIntegration1"},
    {"B019007_StatementHeader2", "Statement Details", "VWYN276",
     "FNB Statement Integration: Details", "B0190_FNBStatementIntegration1"},
    {"B0200_CSVTemplateDefinitions1", "&CSV Template Definitions", "VWYN278",
     "CSV Template Definitions", "B0000_MasterFiles1"},
    {"B0210_DeliveryMethods1", "&Delivery Methods", "VWYN300", "Delivery Methods",
     "B0000_MasterFiles1"},
    {"B0211_CurrencyCodes1", "Currency Codes", "VWYN200", "Currency Codes", "B0000_MasterFiles1"},
    {"B0212_CountryCodes1", "Country Codes", "VWYN201", "Country Codes", "B0000_MasterFiles1"},
    {"B0213_LanguageCodes1", "Language Codes", "VWYN202", "Language Codes", "B0000_MasterFiles1"},
    {"B0214_PaymentMethods1", "Payment Methods", "VWYN203", "Payment Methods",
     "B0000_MasterFiles1"},
    {"N2", "-", "", "", "B0000_MasterFiles1"},
    {"B0220_AutoReportFieldCriteria1", "Auto-Report Field Criteria", "VWYN400",
     "Auto-Report Field Criteria", "B0000_MasterFiles1"},
    {"C0000_Settings1", "    &Settings               ", "", "", ""},
    {"C0100_DatabaseSettings1", "&Databases", "VWYN030", "Company/Database Settings",
     "C0000_Settings1"},
    {"C0110_ServicesSettings1", "&Services", "VWYN090", "Services Services", "C0000_Settings1"},
    {"C0120_UpgradesSettings1", "Upgrade Settings", "VWYN120A", "Upgrade Settings",
     "C0000_Settings1"},
    {"D000_TSUtilities1", "    &TS Utilities               ", "", "", ""},
    {"D0010_TSUsers1", "TS Users", "VWYN500", "Terminal Server Users", "D000_TSUtilities1"},
    {"Z000_Exit1", "    E&xit          ", "", "", ""},
    {"Z999_Exit1", "E&xit", "", "", "Z000_Exit1"},
};

// Component names of the actions of a menu (or of the bar), in order.
QStringList ActionNames(const QList<QAction *> &actions)
{
    // Separators are actions too and carry names such as N1, so their positions are compared like
    // those of any other item.
    QStringList names;
    for (const QAction *action : actions)
        names << action->objectName();
    return names;
}

} // namespace

// Checks the menu in two ways: menuItem() takes the table row by row for caption, owner and opened
// screen, and orderOfEveryMenu() compares whole menus, which also catches an item that the table
// lacks. Each test builds its own driver and main window, while registrations, settings and the
// logged-in user are shared by the whole run. A screen must be registered for every code before an
// item can open it.
class tst_MainMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void menuItem_data();
    void menuItem();
    void orderOfEveryMenu();
    void toolbarButtons_data();
    void toolbarButtons();
    void exitClosesMainWindow();
    void itemsWithoutScreenGreyed();
};

void tst_MainMenu::initTestCase()
{
    for (const TRow &row : kTable) {
        // Rows without a code have no screen to register, and an empty code must not enter the
        // registry.
        if (row.code[0] != '\0')
            RegisterScreen<TStandInScreen>(QLatin1String(row.code));
    }
    // These three codes have no menu item and are opened only by toolbar buttons, so the table
    // does not supply them.
    for (const char *code : {"VWYN290", "VWYN320", "VWYN330"})
        RegisterScreen<TStandInScreen>(QLatin1String(code));
    gSettings.Clear();
    gSettings.AddAccount(QStringLiteral("SUPER"), QStringLiteral("123456"));
    gSettings.privilegedUser = QStringLiteral("SUPER");
    // Logged in as the privileged user, so that items with privileged codes open as well. As an
    // ordinary user, their rows would fail with an empty open-forms list.
    gLoginUser = QStringLiteral("SUPER");
}

void tst_MainMenu::cleanupTestCase()
{
    // Takes out the table's codes and the three toolbar codes alike, by asking the registry
    // instead of repeating the lists.
    for (const QString &code : RegisteredScreenCodes())
        UnregisterScreen(code);
    gSettings.Clear();
    gLoginUser.clear();
}

void tst_MainMenu::menuItem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("parent");
    for (const TRow &row : kTable) {
        // The component name also labels the data row, so a failure names the menu item concerned.
        QTest::newRow(row.name) << QString::fromLatin1(row.name)
                                << QString::fromLatin1(row.caption)
                                << QString::fromLatin1(row.code)
                                << QString::fromLatin1(row.title)
                                << QString::fromLatin1(row.parent);
    }
}

void tst_MainMenu::menuItem()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, code);
    QFETCH(QString, title);
    QFETCH(QString, parent);

    // Every row gets a new main window, so exactly one open form is expected after the item is
    // triggered. The driver is a local object, so it is cleaned up on the early returns as well.
    crv::test::AppDriver driver;
    TfrmMAIN000 *main = driver.ShowMainWindow();
    // The search goes through all levels, so an item deep in a submenu is found too. Its place is
    // checked separately below.
    auto *action = main->findChild<QAction *>(name);
    QVERIFY2(action, qPrintable(name));
    // No menu item may have a shortcut key of its own. The access keys in the captions are not
    // shortcuts in this sense.
    QVERIFY(action->shortcut().isEmpty());

    // A top item belongs to the menu bar and any other to the menu named by its parent. Asking for
    // a QMenu matters, because an action of the same name exists. The cast gives both branches a
    // common pointer type.
    QWidget *owner = parent.isEmpty() ? static_cast<QWidget *>(main->menuBar())
                                      : main->findChild<QMenu *>(parent);
    QVERIFY(owner);
    QVERIFY(owner->actions().contains(action));

    // For a separator only its kind and its owner are checked. The "-" is a mark in the table and
    // not compared with its text.
    if (caption == QLatin1String("-")) {
        QVERIFY(action->isSeparator());
        return;
    }
    QCOMPARE(action->text(), caption);
    // Submenus and exit items stop here. Triggering the exit item would close the main window,
    // which has its own test.
    if (code.isEmpty())
        return;

    // The item opens its screen with its title, which becomes the open-forms entry's title.
    action->trigger();
    // Lets any work queued by the trigger finish before the open-forms list is read.
    QCoreApplication::processEvents();
    QCOMPARE(gOpenForms.size(), 1);
    QCOMPARE(gOpenForms.at(0).FormName, code);
    QCOMPARE(gOpenForms.at(0).FormTitle, title);
    // Having an entry is not enough: the screen itself must also be found under its code.
    QVERIFY(driver.FindScreen(code));
}

void tst_MainMenu::itemsWithoutScreenGreyed()
{
    crv::test::AppDriver driver;
    TfrmMAIN000 *main = driver.ShowMainWindow();
    auto *versions = main->findChild<QAction *>(QStringLiteral("B0100_ProgramVersions1"));
    QVERIFY(versions);
    // The item's parent object is the menu that shows it, and that menu's signal is needed below.
    auto *menu = qobject_cast<QMenu *>(versions->parent());
    QVERIFY(menu);
    // The item carries its screen code as its data, which links it to the registry. An empty code
    // would make the rest of this test meaningless.
    const QString code = versions->data().toString();
    QVERIFY(!code.isEmpty());

    UnregisterScreen(code);
    // Items are enabled or greyed when their menu is about to open. Sending the signal by hand
    // runs that check without showing a popup.
    emit menu->aboutToShow();
    QVERIFY(!versions->isEnabled());

    // Puts the shared registration back and also shows that greying is not permanent: the next
    // opening of the menu enables the item again.
    RegisterScreen<TStandInScreen>(code);
    emit menu->aboutToShow();
    QVERIFY(versions->isEnabled());
}

void tst_MainMenu::orderOfEveryMenu()
{
    crv::test::AppDriver driver;
    TfrmMAIN000 *main = driver.ShowMainWindow();

    // Collects the expected names by parent, in table order. For example,
    // A0190_SoftwareUpgradeSettings1 gets A0191, A0192, A0193 and A0194, in that order.
    QMap<QString, QStringList> expected;
    for (const TRow &row : kTable)
        expected[QLatin1String(row.parent)] << QLatin1String(row.name);
    // Top items are stored under the empty parent. Whole lists are compared, so a missing, extra
    // or misplaced item fails.
    QCOMPARE(ActionNames(main->menuBar()->actions()), expected.value(QString()));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // The empty key stands for the menu bar, which was compared above and is not a QMenu.
        if (it.key().isEmpty())
            continue;
        auto *menu = main->findChild<QMenu *>(it.key());
        QVERIFY2(menu, qPrintable(it.key()));
        QCOMPARE(ActionNames(menu->actions()), it.value());
    }
    auto *versions = main->findChild<QAction *>(QStringLiteral("B0100_ProgramVersions1"));
    // The tooltip shows the screen code. One item is taken as a sample.
    QCOMPARE(versions->toolTip(), QStringLiteral("VWYN070"));
}

// Buttons with an empty code are checked for their hint only. The others must also open their
// screen with the given title.
void tst_MainMenu::toolbarButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::newRow("print") << "btnMainPrint" << "Print Screen/Grid" << "" << "";
    QTest::newRow("excel") << "btnMainGridExcel" << "Export Grid to Excel" << "" << "";
    QTest::newRow("restore") << "btnMainGridRestore" << "Restore Grid after Search" << "" << "";
    QTest::newRow("group") << "btnMainGridGroupBox" << "Enable/Disable Group Box" << "" << "";
    QTest::newRow("sort") << "btnMainGridColSort" << "Enable/Disable Column Sorting" << ""
                          << "";
    QTest::newRow("forms") << "btnMainForms" << "Show/Select an Open Form" << "" << "";
    QTest::newRow("tile") << "btnMainTile" << "Tile Open Forms" << "" << "";
    QTest::newRow("cascade") << "btnMainCascade" << "Cascade Open Forms" << "" << "";
    QTest::newRow("notes") << "btnReleaseNotes" << "Maintain Release Notes" << "VWYN290"
                           << "System Upgrades: Release Notes";
    QTest::newRow("help") << "btnMainHelp" << "Maintain Form Help fr Parameters and Access Codes"
                          << "VWYN320" << "System : Technical Help Notes";
    QTest::newRow("errors") << "btnErrorMessages" << "Maintain System Error Messages"
                            << "VWYN330" << "System Error Messages";
    QTest::newRow("close") << "btnMainClose" << "Exit from the System" << "" << "";
}

void tst_MainMenu::toolbarButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, hint);
    QFETCH(QString, code);
    QFETCH(QString, title);
    crv::test::AppDriver driver;
    TfrmMAIN000 *main = driver.ShowMainWindow();
    auto *widget = main->findChild<QToolButton *>(button);
    QVERIFY(widget);
    // The hints are compared exactly as listed, so rewording one in the main window needs the same
    // change in the table.
    QCOMPARE(widget->toolTip(), hint);
    if (code.isEmpty())
        return;
    // A real click also needs the button to be enabled. The three buttons that reach this line are
    // used with no screen open.
    QTest::mouseClick(widget, Qt::LeftButton);
    QCOMPARE(gOpenForms.size(), 1);
    QCOMPARE(gOpenForms.at(0).FormName, code);
    // The title comes from the button and not from the screen class, which is the same for every
    // code.
    QCOMPARE(gOpenForms.at(0).FormTitle, title);
}

void tst_MainMenu::exitClosesMainWindow()
{
    crv::test::AppDriver driver;
    TfrmMAIN000 *main = driver.ShowMainWindow();
    // The spy has to be attached before the exit item is triggered, or the signal would be missed.
    QSignalSpy ended(main, &TfrmMAIN000::Terminated);
    // One screen is opened first, so that the checks for empty lists prove that exit closes
    // screens.
    driver.Open(QStringLiteral("VWYN040"));
    main->findChild<QAction *>(QStringLiteral("Z999_Exit1"))->trigger();
    // Exactly one signal: closing the screens and the window together must not report the end
    // twice.
    QCOMPARE(ended.size(), 1);
    QVERIFY(!main->isVisible());
    // No events are processed after the trigger, so the screen and its entry must be gone by the
    // time trigger() returns.
    QVERIFY(main->ChildScreens().isEmpty());
    QVERIFY(gOpenForms.isEmpty());
}

QTEST_MAIN(tst_MainMenu)
#include "tst_mainmenu.moc"
