// Every registered list screen's maintenance screen is built against the embedded schema of
// its database: a field or statement column the table lacks, a key field that is not a field
// or a column that nothing writes fails here.

#include "support/TestEnvironment.h"

#include "app/Screen.h"
#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "core/StatusMessages.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

#include <QMap>
#include <QTest>

#include <memory>
#include <stdexcept>

// Builds the screens the registry knows, together with the maintenance windows their lists open,
// and checks them in two independent ways. One test connects a company and a cloud control
// database and has each maintenance window check its statements against them. The other needs only
// the windows themselves and compares their title and status bar text with a fixed table, in both
// directions. Both gather faults in a list and assert at the end, so one run names each failing
// screen. Each test registers the screens and sets gCurrentSuite for itself, so either can be run
// alone.
class TestScreenTables : public QObject
{
    Q_OBJECT

private slots:
    // Passes only when no screen threw and at least one maintenance window was really checked.
    void everyMaintenanceScreenFitsItsTable();
    // Fails for a wrong text, for a row whose window was not built, and for a built window without
    // a row.
    void captionsAndPanels();
};

// Walks the registry, asks each list screen for its maintenance window and lets that window verify
// its own statements. A misfit arrives as an exception, which becomes one line of the final
// failure message.
void TestScreenTables::everyMaintenanceScreenFitsItsTable()
{
    // Comes before RegisteredScreenCodes is read: with no codes the loop would not run, and the
    // count of checked screens at the end would stay at 0.
    RegisterAllScreens();
    crv::test::TestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    // Both kinds of schema are created and connected before the loop, because the registry mixes
    // screens and the loop does not sort them by the database they use.
    QVERIFY(env.createDatabase("CRVTABLES", crv::sql::SchemaKind::Company));
    QVERIFY(env.connectCompany("CRVTABLES"));
    QVERIFY(env.createDatabase("CRVCLOUD", crv::sql::SchemaKind::CloudControl));
    QVERIFY(env.connectRemote("CRVCLOUD"));
    gCurrentSuite = "CORVANE";

    // A QVERIFY inside the loop would leave the function at the first bad screen. Collecting the
    // texts lets the remaining screens be checked in the same run.
    QStringList faults;
    int checked = 0;
    for (const QString &code : RegisteredScreenCodes()) {
        // The lookup result is used without a null check because the code has just come from the
        // registry itself. The screen is owned here and destroyed at the end of each pass.
        std::unique_ptr<TScreen> screen(FindScreenEntry(code)->create());
        auto *list = dynamic_cast<TListScreen *>(screen.get());
        // Registered screens that are not lists open no maintenance window this way, so they are
        // passed over without being counted.
        if (!list)
            continue;
        // Covers both the building of the maintenance window and its check, so either may throw
        // without ending the loop. The list screen itself is created outside the try.
        try {
            // Declared after the list screen, so it is destroyed first and the list outlives the
            // window it made.
            std::unique_ptr<TMaintScreen> maint(list->MakeMaintenance());
            if (!maint)
                continue;   // its second window is a child window, not a maintenance screen
            maint->xSuite = gCurrentSuite;
            maint->VerifyStatements();
            // Reached only when VerifyStatements returned normally, so a screen that threw is in
            // faults and not in this count.
            ++checked;
        } catch (const std::exception &e) {
            // One line per screen, the code followed by the exception's text, for example
            // "VWYN040: ..." under the code of the list, not of its maintenance window.
            faults << code + QStringLiteral(": ") + QString::fromStdString(e.what());
        }
    }
    // Asserted before the count, because a failed check returns at once: if every screen threw,
    // the reader sees their messages instead of a bare "checked > 0".
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // Keeps the test from passing on nothing, as it would if the registry were empty or no list
    // returned a maintenance window.
    QVERIFY(checked > 0);
    qInfo("%d maintenance screens fit their tables", checked);
}

// Works in two passes: first the texts of all windows are collected by code, then the expected
// rows claim them one by one. Whatever is left unclaimed is a window without a row.
void TestScreenTables::captionsAndPanels()
{
    // Screen code, window caption, message panel (panel 1) text: every registered screen and
    // the maintenance screen its list opens.
    struct Expected
    {
        // The full code as the registry or the window's Spec() gives it, such as "VWYN030A". It is
        // the lookup key, so each code may have one row only: a second would report "not built",
        // as the first has removed the entry.
        const char *code;
        // Compared with windowTitle() character by character, case and trailing spaces included.
        const char *caption;
        // Often differs from the caption, so the two are held apart: VWYN030A has "Company
        // Database : Maintenance" as caption and "Company Maintenance" here.
        const char *panel;
    };
    // The order of the rows does not matter, since each is looked up by code. A list without a
    // maintenance window has its own row only. Spelling and spacing are part of the expectation,
    // such as the space at the end of both texts of VWYN320A.
    static const Expected kExpected[] = {
        {"VWYN030", "Company/Database Settings", "Company/Database Settings"},
        {"VWYN030A", "Company Database : Maintenance", "Company Maintenance"},
        {"VWYN040", "System Modules", "System Modules"},
        {"VWYN040A", "Module Maintenance", "Module Maintenance"},
        {"VWYN050", "System Access Settings", "System Access Settings"},
        {"VWYN050A", "Access Code Maintenance", "System Access Maintenance"},
        {"VWYN060", "Parameter Control", "System Parameter Control"},
        {"VWYN060A", "Parameter Control", "System Parameter Control"},
        {"VWYN070", "Program Version Control", "Program Version Control"},
        {"VWYN070A", "Program Version Maintenance", "Program Version Maintenance"},
        {"VWYN080", "Main Menu Maintenance", "Main Menu Maintenance"},
        {"VWYN080A", "Menu Options", "Main Menu Options"},
        {"VWYN090", "Settings : Services Settings", "Services Settings"},
        {"VWYN090A", "Server Settings", "Services Settings"},
        {"VWYN100", "Corvane Software Systems : Suite Master", "Corvane Software Systems : Suite Master"},
        {"VWYN100A", "Corvane : System Suites", "CORVANE Setup : Suite Master Maintenance"},
        {"VWYN110", "Corvane Setup : Transaction Types", "CORVANE Setup : Transaction Type Maintenance"},
        {"VWYN110A", "CORVANE Setup : Transaction Type Maintenance", "CORVANE Setup : Maintain Transaction Types"},
        {"VWYN120A", "Program Upgrade Settings", "Program Upgrade Settings"},
        {"VWYN140", "System Images", "System Images"},
        {"VWYN140A", "Maintain System Images", "System Images"},
        {"VWYN150", "VAT Form Sections", "VAT201 Form Sections"},
        {"VWYN151", "VAT201 Form : Section Definition", "VAT201 Form : Section Definition"},
        {"VWYN154", "VAT Codes", "VAT Code Master Maintenance"},
        {"VWYN154A", "VAT Codes", "VAT Code Maintenance"},
        {"VWYN155", "Program Termination Timers", "Program Termination Timers"},
        {"VWYN155A", "Program Termination Timers", "Program Termination Timers"},
        {"VWYN160", "Corvane Control Settings", "Corvane Control Settings"},
        {"VWYN160A", "Corvane Control Settings", "Corvane Control Settings"},
        {"VWYN170", "Corvane : System Log Settings", "Corvane : System Log Settings"},
        {"VWYN170A", "Corvane : System Log Settings", "Corvane : System Log Settings"},
        {"VWYN171", "Management Stats Settings", "Management Stats Settings"},
        {"VWYN171A", "Management Stats Settings", "Management Stats Settings"},
        {"VWYN180", "Service Categories", "Service Categories"},
        {"VWYN181", "Service Categories", "Service Categories"},
        {"VWYN190", "SQL Driver Definition", "SQL Driver Definition"},
        {"VWYN190A", "SQL Driver Definition", "SQL Driver Definition"},
        {"VWYN200", "System Settings : Currency Codes Maintenance", "Currency Codes Maintenance"},
        {"VWYN200A", "System Settings : Currency Codes Maintenance", "Currency Codes Maintenance"},
        {"VWYN201", "System Settings : Country Codes Maintenance", "Country Codes Maintenance"},
        {"VWYN201A", "System Settings : Country Codes Maintenance", "Country Codes Maintenance"},
        {"VWYN202", "System Settings : Language Codes Maintenance", "Language Codes Maintenance"},
        {"VWYN202A", "System Settings : Language Codes Maintenance", "Language Codes Maintenance"},
        {"VWYN203", "System Settings : Payment Methods Maintenance", "Payment Methods Maintenance"},
        {"VWYN203A", "System Settings : Payment Methods Maintenance", "Payment Methods Maintenance"},
        {"VWYN250", "Resource Files", "Export Resource Files"},
        {"VWYN260", "Corvane Cloud Upgrade Settings", "Corvane Cloud Upgrade Settings"},
        {"VWYN260A", "Corvane Cloud Upgrade Settings", "Corvane Cloud Upgrade Settings"},
        {"VWYN261", "Downloaded CAB File List", "CAB FIle Downloads"},
        {"VWYN270", "Corvane: [FNB Statements] Bank Master", "Bank Master"},
        {"VWYN270A", "Corvane: [FNB Statements] Bank Master Maintenance", "Bank Master Maintenance"},
        {"VWYN271", "Corvane: Electronic Bank Statement Categories", "Statement Categories"},
        {"VWYN271A", "Corvane: Electronic Bank Statement Category Maintenance", "Category Maintenance"},
        {"VWYN272", "Corvane: Electronic Bank Statement Sub Categories", "Corvane: Electronic Bank Statement Sub Categories"},
        {"VWYN272A", "Corvane: Electronic Bank Statement Sub Category Maintenance", "Sub Category Maintenance"},
        {"VWYN273", "Corvane: Electronic Bank Statement [Statement Source System]", "Statement Source System"},
        {"VWYN273A", "Corvane: Electronic Bank Statement [Statement Source System]", "Statement Source System"},
        {"VWYN274", "Corvane: Electronic Bank Statement [Statement Source System and Transaction Type]", "Statement Source System and Transaction Type"},
        {"VWYN274A", "Corvane: Electronic Bank Statement [Statement Source System and Transaction Type]", "Statement Source System and Transaction Type"},
        {"VWYN275", "Corvane: Electronic Bank Statement [Statement Header Template]", "Statement Header Template"},
        {"VWYN275A", "Corvane: Electronic Bank Statement [Statement Header Template Maintenance]", "Statement Header Template Maintenance"},
        {"VWYN276", "Corvane: Electronic Bank Statement [Statement Details Template]", "Statement Details Template"},
        {"VWYN278", "CSV Template Codes", "Corvane Setup : CSV Template Codes"},
        {"VWYN278A", "CSV Template Codes", "Corvane Setup : CSV Template Codes"},
        {"VWYN290", "Release Notes", "System Upgrades: Release Notes"},
        {"VWYN300", "System Defined Delivery Methods", "System Defined Delivery Methods"},
        {"VWYN300A", "Delivery Methods", "Delivery Methods"},
        {"VWYN320", "CORVANE : Form Help - Parameters and Access Rights", "CORVANE : Form Help - Parameters and Access Rights"},
        {"VWYN320A", "CORVANE : Form Help ", "CORVANE : Form Help "},
        {"VWYN330", "Corvane Error Messages", "CORVANE : Error Messages"},
        {"VWYN330A", "Error Messages", "Error Messages"},
        {"VWYN400", "Auto-Reports Report Master", "Auto-Reports Report Master"},
        {"VWYN400A", "Auto Reports Master Maintenance", "Auto Reports Master Maintenance"},
        {"VWYN500", "Terminal Server Users", "Terminal Server Users"},
        {"VWYN500A", "Terminal Server Users", "Terminal Server User Maintenance"},
    };
    RegisterAllScreens();
    // No database is created or connected by this test, unlike the one above: the windows are
    // built and their texts read, but no statement is verified.
    crv::test::TestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    gCurrentSuite = "CORVANE";

    // Keyed by screen code, with caption and panel text as the pair. Inserting a code again
    // replaces its entry, so a window reached both from the registry and from a list still needs
    // one row.
    QMap<QString, QPair<QString, QString>> seen;
    auto take = [&seen](const QString &code, QWidget *w) {
        // A window without this status bar gives an empty text. No row expects an empty panel, so
        // the missing bar shows up as a panel fault and not as a crash.
        auto *bar = w->findChild<crv::ui::OfficeStatusBar *>(QStringLiteral("StatusBar1"));
        seen.insert(code, {w->windowTitle(), bar ? StatusPanelMessage(bar, 1) : QString()});
    };
    // Texts are copied into seen during the pass, because the windows are destroyed at its end.
    for (const QString &code : RegisteredScreenCodes()) {
        std::unique_ptr<TScreen> screen(FindScreenEntry(code)->create());
        take(code, screen.get());
        if (auto *list = dynamic_cast<TListScreen *>(screen.get())) {
            std::unique_ptr<TMaintScreen> maint(list->MakeMaintenance());
            // The maintenance window is filed under the code in its own Spec(), which need not be
            // a code of the registry.
            if (maint)
                take(maint->Spec().code, maint.get());
        }
    }
    QStringList faults;
    for (const Expected &e : kExpected) {
        const QString code = QString::fromLatin1(e.code);
        // Without this test, take() would return two empty texts for an unknown code and report a
        // wrong caption and panel where the window was never built.
        if (!seen.contains(code)) {
            faults << code + QStringLiteral(": not built");
            continue;
        }
        // Takes the entry out of the map, which is what makes the loop over the leftovers below
        // work.
        const auto [caption, panel] = seen.take(code);
        if (caption != QLatin1String(e.caption))
            faults << QStringLiteral("%1: caption \"%2\", expected \"%3\"")
                          .arg(code, caption, QLatin1String(e.caption));
        // Checked apart from the caption, so one window can add two faults.
        if (panel != QLatin1String(e.panel))
            faults << QStringLiteral("%1: panel \"%2\", expected \"%3\"")
                          .arg(code, panel, QLatin1String(e.panel));
    }
    // A new screen gets its row here.
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        faults << it.key() + QStringLiteral(": no expected caption");
    // Covers all three kinds of fault at once: wrong text, window not built, window without a row.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// Supplies main() with the application object that widgets need. The moc include below must stay,
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestScreenTables)
#include "tst_screentables.moc"
