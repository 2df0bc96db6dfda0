// The currency screens driven as a user drives them, and the import of currency codes from
// (fake) locale data.

#include "support/AppDriver.h"
#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/FlagReading.h"
#include "support/ScreenTest.h"

#include "app/ScreenRegistry.h"
#include "core/CurrentSuite.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/os/LocaleSource.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/masters/vwyn200.h"

#include "support/EmbeddedServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>

#include <sqlite3.h>

using crv::os::TLocaleItems;
using crv::test::AppDriver;
using crv::test::ModalResponder;

namespace {
// The question names the suite the rows go to.
const char *kImportPrompt = "Do you want to import all currency codes from locale information?"
                            "\n\nSoftware Suite: CORVANE - Corvane Suite";
}

class TestVWYN200 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnTheCurrentSuiteAndIgnoresTheCombo();
    void importNamesTheSuiteItWritesTo();
    void refusedEntries_data();
    void refusedEntries();
    void deleteRunsTheChecks();
    void codesKeepTheirFullLength();
    void updateKeepsTheSuiteOfTheRow();
    void importTwiceUpdatesAndResetsTheFactor();
    void importGoesOnAfterAFailedWrite();
    void importedSymbolKeepsItsColumnLength_data();
    void importedSymbolKeepsItsColumnLength();
    void importAnsweredNoChangesNothing();
    void importCannotBeClosedWhileRunning();
    void hostileInput_data();
    void hostileInput();
    void roundTrip();
    void symbolKeepsWholeCharacters_data();
    void symbolKeepsWholeCharacters();
    void factorReadAsTheListReadsIt_data();
    void factorReadAsTheListReadsIt();
    void screenshots();

private:
    TfrmVWYN200 *openList();
    int addCurrency(const QString &suite, const QString &code, const QString &name,
                    const QString &factor = "N", int numCode = 710);
    /// Answers the prompt with Yes and runs the import; returns the dialogs shown.
    void runImport(TfrmVWYN200 *list, ModalResponder &modal);

    crv::os::TFakeLocaleSource m_locales;
};

void TestVWYN200::initTestCase()
{
    RegisterAllScreens();
}

void TestVWYN200::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite"),
                               SuiteRow("RETAIL", "Retail Suite")}),
             qPrintable(StartError()));
    ShowMainWindow();
    m_locales = {};
    // Two locales of the rand, one of the euro, one with an unknown currency, one without a
    // symbol.
    TLocaleItems rand;
    rand.currencyCode = "ZAR";
    rand.currencyEnglishName = "South African Rand";
    rand.currencySymbol = "R";
    m_locales.Set(0x0436, rand);
    m_locales.Set(0x1C09, rand);
    TLocaleItems euro;
    euro.currencyCode = "EUR";
    euro.currencyEnglishName = "Euro";
    euro.currencySymbol = "€";
    m_locales.Set(0x0407, euro);
    TLocaleItems unknown = euro;
    unknown.currencyCode = "XYZ";
    m_locales.Set(0x0500, unknown);
    TLocaleItems noSymbol = euro;
    noSymbol.currencyCode = "USD";
    noSymbol.currencySymbol.clear();
    m_locales.Set(0x0409, noSymbol);
    crv::os::SetLocaleSource(&m_locales);
}

void TestVWYN200::cleanup()
{
    crv::os::SetLocaleSource(nullptr);
    Stop();
}

TfrmVWYN200 *TestVWYN200::openList()
{
    return qobject_cast<TfrmVWYN200 *>(m_app->Open("VWYN200", "Currency Codes"));
}

int TestVWYN200::addCurrency(const QString &suite, const QString &code, const QString &name,
                             const QString &factor, int numCode)
{
    m_env->exec(QString("INSERT INTO vcSysCurrencyMst (Suite, CCYCode, CCYName, CCYFactor, "
                        "CCYSymbol, CCYNumCode) VALUES ('%1', '%2', '%3', '%4', 'X', %5)")
                    .arg(suite, code, name, factor).arg(numCode));
    return m_env->scalar(QString("SELECT RecID FROM vcSysCurrencyMst WHERE Suite = '%1' AND "
                                 "CCYCode = '%2'").arg(suite, code)).toInt();
}

void TestVWYN200::runImport(TfrmVWYN200 *list, ModalResponder &modal)
{
    modal.expect("TfrmCMN004").saying(kImportPrompt).click("btnYes");
    QTest::keyClick(list->Grid()->view(), Qt::Key_F5);
}

void TestVWYN200::opensOnTheCurrentSuiteAndIgnoresTheCombo()
{
    addCurrency("CORVANE", "ZAR", "RAND");
    addCurrency("CORVANE", "EUR", "EURO", "N", 978);
    addCurrency("RETAIL", "USD", "DOLLAR", "N", 840);
    TfrmVWYN200 *list = openList();
    QVERIFY(list);
    QCOMPARE(list->ToolbarFlags(), QString("NNNYNYNNNN"));
    QCOMPARE(list->Grid()->rowCount(), 2);
    QCOMPARE(list->Grid()->displayText(0, "CCYCode"), QString("EUR"));
    auto *bar = AppDriver::Find<crv::ui::OfficeStatusBar>(list, "StatusBar1");
    QCOMPARE(bar->panelCount(), 3);
    QCOMPARE(bar->panelStyle(2), crv::ui::PanelStyle::Progress);
    // Choosing another suite changes neither the current suite nor the list: the combo goes
    // back to the suite the rows belong to.
    choose(list, "cmbSuite", "RETAIL");
    QCOMPARE(gCurrentSuite, QString("CORVANE"));
    QCOMPARE(list->Grid()->rowCount(), 2);
    QCOMPARE(AppDriver::Find<crv::ui::LookupCombo>(list, "cmbSuite")->currentCode(),
             QString("CORVANE"));
}

void TestVWYN200::importNamesTheSuiteItWritesTo()
{
    addCurrency("RETAIL", "USD", "DOLLAR", "N", 840);
    TfrmVWYN200 *list = openList();
    QCOMPARE(list->Grid()->rowCount(), 0);
    // Another suite chosen in the main window: the list names it and shows its rows.
    SetCurrentSuite("RETAIL");
    QCOMPARE(AppDriver::Find<crv::ui::LookupCombo>(list, "cmbSuite")->currentCode(),
             QString("RETAIL"));
    QCOMPARE(list->Grid()->rowCount(), 1);
    ModalResponder modal;
    modal.expect("TfrmCMN004")
        .saying("Do you want to import all currency codes from locale information?\n\n"
                "Software Suite: RETAIL - Retail Suite")
        .click("btnYes");
    QTest::keyClick(list->Grid()->view(), Qt::Key_F5);
    QCOMPARE(modal.shown("TfrmCMN004").size(), 1);
    QCOMPARE(SelectedRows("SELECT Suite, CCYCode FROM vcSysCurrencyMst ORDER BY Suite, CCYCode"),
             QString("RETAIL|EUR\nRETAIL|USD\nRETAIL|ZAR"));
    QCOMPARE(list->Grid()->rowCount(), 3);
}

void TestVWYN200::refusedEntries_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("numCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no code") << " " << "RAND" << "710" << "Please enter the currency code."
                             << "edCCYCode";
    QTest::newRow("no name") << "ZAR" << " " << "710" << "Please enter the currency name."
                             << "edCCYName";
    QTest::newRow("numeric code 0") << "ZAR" << "RAND" << "0"
                                    << "Please enter the currency numeric code."
                                    << "edCCYNumCode";
    QTest::newRow("duplicate") << "EUR" << "EURO" << "978"
                               << "The entered currency code already exists. Please enter a "
                                  "unique code." << "edCCYCode";
    // The edges: numeric code 1, and a code only another suite has.
    QTest::newRow("code of another suite, numeric code 1") << "USD" << "DOLLAR" << "1" << ""
                                                            << "";
}

void TestVWYN200::refusedEntries()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, numCode);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    addCurrency("CORVANE", "EUR", "EURO", "N", 978);
    addCurrency("RETAIL", "USD", "DOLLAR", "N", 840);
    TfrmVWYN200 *list = openList();
    const auto save = [&] {
        return TryInMode(list, "TfrmVWYN200A", 1, 0, [&](QDialog *d) {
            type(d, "edCCYCode", code);
            type(d, "edCCYName", name);
            type(d, "edCCYNumCode", numCode);
        });
    };
    if (message.isEmpty()) {
        const SaveAttempt attempt = save();
        QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
        QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysCurrencyMst").toInt(), 3);
        return;
    }
    const QStringList faults = crv::test::TryRefusal(save, message, focus, {"vcSysCurrencyMst"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// Delete runs the checks on the locked fields: a stored currency with numeric code 0 cannot
// be deleted; one with 1 (the edge) is, and it alone.
void TestVWYN200::deleteRunsTheChecks()
{
    const int zero = addCurrency("CORVANE", "XXX", "NONE", "N", 0);
    const int one = addCurrency("CORVANE", "XAA", "FIRST", "N", 1);
    addCurrency("RETAIL", "XAA", "FIRST", "N", 1);
    TfrmVWYN200 *list = openList();
    SaveAttempt attempt = TryInMode(list, "TfrmVWYN200A", 3, zero, [](QDialog *) {});
    QVERIFY(attempt.stillOpen);
    QCOMPARE(attempt.status, QString("Please enter the currency numeric code."));
    QCOMPARE(attempt.kind, QString("Error"));
    attempt = TryInMode(list, "TfrmVWYN200A", 3, one, [](QDialog *) {});
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(SelectedRows("SELECT Suite, CCYCode FROM vcSysCurrencyMst ORDER BY RecID"),
             QString("CORVANE|XXX\nRETAIL|XAA"));
}

// Codes typed one longer than their length are kept at their full length.
void TestVWYN200::codesKeepTheirFullLength()
{
    TfrmVWYN200 *list = openList();
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN200A", 1, 0, [](QDialog *d) {
        type(d, "edCCYCode", "ABCD");
        type(d, "edCCYName", "N");
        type(d, "edCCYNumCode", "1");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(m_env->scalar("SELECT CCYCode FROM vcSysCurrencyMst").toString(), QString("ABC"));
}

void TestVWYN200::updateKeepsTheSuiteOfTheRow()
{
    const int id = addCurrency("CORVANE", "ZAR", "RAND");
    TfrmVWYN200 *list = openList();
    // Another screen moves the program to another suite while this list is open.
    gCurrentSuite = "RETAIL";
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN200A", 2, id, [](QDialog *d) {
        type(d, "edCCYName", "south african rand");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(SelectedRows(QString("SELECT Suite, CCYName FROM vcSysCurrencyMst WHERE RecID = %1")
                      .arg(id)),
             QString("CORVANE|SOUTH AFRICAN RAND"));
}

void TestVWYN200::importTwiceUpdatesAndResetsTheFactor()
{
    addCurrency("CORVANE", "EUR", "EURO BY HAND", "Y", 978);
    addCurrency("RETAIL", "EUR", "EURO OF RETAIL", "Y", 978);
    TfrmVWYN200 *list = openList();
    ModalResponder modal;
    runImport(list, modal);
    QCOMPARE(list->StatusText(), QString("Currency code importation complete."));
    auto *bar = AppDriver::Find<crv::ui::OfficeStatusBar>(list, "StatusBar1");
    QCOMPARE(bar->panelProgress(2), 0);
    QVERIFY(!bar->panelShowPercent(2));
    const QString corvane = "SELECT CCYCode, CCYName, CCYFactor, CCYSymbol, CCYNumCode FROM"
                            " vcSysCurrencyMst WHERE Suite = 'CORVANE' ORDER BY CCYCode";
    const QString expected = "EUR|EURO|N|€|978\nZAR|SOUTH AFRICAN RAND|N|R|710";
    QCOMPARE(SelectedRows(corvane), expected);
    QCOMPARE(list->Grid()->rowCount(), 2);
    runImport(list, modal);
    QCOMPARE(SelectedRows(corvane), expected);
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysCurrencyMst").toInt(), 3);
    // Rows of other suites are never touched.
    QCOMPARE(SelectedRows("SELECT CCYName, CCYFactor FROM vcSysCurrencyMst WHERE Suite = 'RETAIL'"),
             QString("EURO OF RETAIL|Y"));
    QCOMPARE(modal.shown("TfrmCMN001").size(), 0);
}

void TestVWYN200::importedSymbolKeepsItsColumnLength_data()
{
    QTest::addColumn<QString>("symbol");    // the locale's
    QTest::addColumn<QString>("stored");
    // Characters, not bytes: the column holds 15 of them, each here three bytes long.
    const QString full = QString(15, QChar(0x20AC));
    QTest::newRow("full length") << full << full;
    QTest::newRow("one over") << full + "R" << full;
    QTest::newRow("one under") << full.left(14) << full.left(14);
}

// A symbol of the locale data is written up to its column's length, and no further.
void TestVWYN200::importedSymbolKeepsItsColumnLength()
{
    QFETCH(QString, symbol);
    QFETCH(QString, stored);
    TLocaleItems rand;
    rand.currencyCode = "ZAR";
    rand.currencyEnglishName = "South African Rand";
    rand.currencySymbol = symbol;
    m_locales.Set(0x0436, rand);
    m_locales.Set(0x1C09, rand);
    TfrmVWYN200 *list = openList();
    ModalResponder modal;
    runImport(list, modal);
    QCOMPARE(list->StatusText(), QString("Currency code importation complete."));
    QCOMPARE(m_env->scalar("SELECT CCYSymbol FROM vcSysCurrencyMst WHERE Suite = 'CORVANE'"
                           " AND CCYCode = 'ZAR'").toString(),
             stored);
    QCOMPARE(modal.shown("TfrmCMN001").size(), 0);
}

void TestVWYN200::importGoesOnAfterAFailedWrite()
{
    // The server refuses the euro; the rand after it is still written.
    // (A trigger is no T-SQL: it goes to the engine's file directly.)
    sqlite3 *raw = nullptr;
    const QString file = m_env->server()->databaseFile(cData.CorvaneCommon.databaseName());
    QCOMPARE(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
    const int rc = sqlite3_exec(raw, "CREATE TRIGGER RefuseEuro BEFORE INSERT ON "
                                "vcSysCurrencyMst WHEN NEW.CCYCode = 'EUR' BEGIN SELECT "
                                "RAISE(ABORT, 'euro refused'); END", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    QCOMPARE(rc, SQLITE_OK);
    TfrmVWYN200 *list = openList();
    ModalResponder modal;
    modal.expect("TfrmCMN001").click("btnClose");
    runImport(list, modal);
    const QList<crv::test::ShownDialog> errors = modal.shown("TfrmCMN001");
    QCOMPARE(errors.size(), 1);
    const QString all = errors.first().fields.values().join('\n');
    QVERIFY2(all.contains("200-002") && all.contains("SQL Error on Command: ")
                 && all.contains("euro refused") && all.contains("TfrmVWYN200"),
             qPrintable(all));
    QCOMPARE(SelectedRows("SELECT CCYCode FROM vcSysCurrencyMst ORDER BY RecID"), QString("ZAR"));
    QCOMPARE(list->StatusText(), QString("Currency code importation complete."));
}

void TestVWYN200::importAnsweredNoChangesNothing()
{
    TfrmVWYN200 *list = openList();
    const QString before = list->StatusText();
    ModalResponder modal;
    modal.expect("TfrmCMN004").saying(kImportPrompt).click("btnNo");
    list->dxPopulateCodesClick();
    QCOMPARE(modal.shown("TfrmCMN004").size(), 1);
    QCOMPARE(list->StatusText(), before);
    auto *bar = AppDriver::Find<crv::ui::OfficeStatusBar>(list, "StatusBar1");
    QVERIFY(!bar->panelShowPercent(2));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysCurrencyMst").toInt(), 0);
}

void TestVWYN200::importCannotBeClosedWhileRunning()
{
    TfrmVWYN200 *list = openList();
    auto *bar = AppDriver::Find<crv::ui::OfficeStatusBar>(list, "StatusBar1");
    bool closed = true;
    int progress = -1;
    QString status;
    m_locales.onRead = [&](quint32 lcid) {
        if (lcid != 0x8000)
            return;
        progress = bar->panelProgress(2);
        status = list->StatusText();
        closed = list->Frame()->close();
    };
    ModalResponder modal;
    runImport(list, modal);
    m_locales.onRead = nullptr;
    QVERIFY(!closed);
    QCOMPARE(progress, 50);
    QCOMPARE(status, QString("Importing currency codes..."));
    QVERIFY(m_app->FindScreen("VWYN200"));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysCurrencyMst").toInt(), 2);
    // Once the run is over the screen closes as usual.
    QVERIFY(list->Frame()->close());
}

void TestVWYN200::hostileInput_data()
{
    AddHostileColumns();
    QTest::newRow("currency name") << "edCCYName" << "CCYName" << 30 << true;
    QTest::newRow("currency symbol") << "edCCYSymbol" << "CCYSymbol" << 5 << false;
}

void TestVWYN200::hostileInput()
{
    addCurrency("CORVANE", "AUD", "BEFORE", "N", 36);
    const int id = addCurrency("CORVANE", "ZAR", "RAND");
    addCurrency("RETAIL", "ZAR", "RAND");
    TfrmVWYN200 *list = openList();
    const QStringList faults = RunHostileInput(list, "TfrmVWYN200A",
                                               HostileRow("vcSysCurrencyMst", id));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN200::roundTrip()
{
    addCurrency("CORVANE", "EUR", "EURO", "N", 978);
    const int id = addCurrency("CORVANE", "ZAR", "RAND");
    TfrmVWYN200 *list = openList();
    crv::test::RoundTripTarget target;
    target.table = "vcSysCurrencyMst";
    target.recId = id;
    const QStringList faults = RunRoundTrip(list, "TfrmVWYN200A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN200::symbolKeepsWholeCharacters_data()
{
    QTest::addColumn<bool>("pasted");
    QTest::newRow("typed") << false;
    QTest::newRow("pasted") << true;
}

// The symbol's limit is five: "1234" and an emoji (two UTF-16 units) keep "1234", never half
// the emoji (which the database would store as "?").
void TestVWYN200::symbolKeepsWholeCharacters()
{
    QFETCH(bool, pasted);
    const QString face = QString::fromUtf8("\U0001F600");
    TfrmVWYN200 *list = openList();
    QString shown;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN200A", 1, 0, [&](QDialog *d) {
        type(d, "edCCYCode", "EMO");
        type(d, "edCCYName", "SMILES");
        type(d, "edCCYNumCode", "999");
        QLineEdit *symbol = edit(d, "edCCYSymbol");
        symbol->setFocus();
        if (pasted) {
            QApplication::clipboard()->setText("1234" + face);
            QTest::keyClick(symbol, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(symbol, "1234");
            QTest::sendKeyEvent(QTest::Click, symbol, Qt::Key_unknown, face, Qt::NoModifier);
        }
        shown = symbol->text();
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(shown, QString("1234"));
    QCOMPARE(m_env->scalar("SELECT CCYSymbol FROM vcSysCurrencyMst WHERE CCYCode = 'EMO'")
                 .toString(),
             QString("1234"));
}

void TestVWYN200::factorReadAsTheListReadsIt_data()
{
    crv::test::AddFlagRows();
}

// The list's "Divide Factor" column and the form's check box read a stored flag alike; an
// untouched save keeps it as stored.
void TestVWYN200::factorReadAsTheListReadsIt()
{
    QFETCH(QString, stored);
    QFETCH(bool, ticked);
    const int id = addCurrency("CORVANE", "ZAR", "RAND", stored);
    TfrmVWYN200 *list = openList();
    QVERIFY(list->Grid()->locate("RecID", id));
    QCOMPARE(crv::test::ListTicks(list, "Divide Factor"), int(ticked));
    bool boxTicked = !ticked;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN200A", 2, id, [&](QDialog *d) {
        boxTicked = d->findChild<QCheckBox *>("chkCCYFactor")->isChecked();
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(boxTicked, ticked);
    QCOMPARE(m_env->scalar(QString("SELECT CCYFactor FROM vcSysCurrencyMst WHERE RecID = %1")
                               .arg(id)).toString(),
             stored);
}

void TestVWYN200::screenshots()
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    addCurrency("CORVANE", "ZAR", "SOUTH AFRICAN RAND");
    addCurrency("CORVANE", "EUR", "EURO", "Y", 978);
    TfrmVWYN200 *list = openList();
    QVERIFY(SaveScreenshot(list->Frame(), dir, "VWYN200.png"));
    ModalResponder modal;
    m_locales.onRead = [&](quint32 lcid) {
        if (lcid == 0x8000)
            SaveScreenshot(list->Frame(), dir, "VWYN200-import.png");
    };
    runImport(list, modal);
    m_locales.onRead = nullptr;
    OpenInMode(list, "TfrmVWYN200A", 2, list->Grid()->focusedValue("RecID").toInt(),
               [&](QDialog *d) {
                   QVERIFY(SaveScreenshot(d, dir, "VWYN200A-2.png"));
                   QTest::keyClick(d, Qt::Key_Escape);
               });
    OpenInMode(list, "TfrmVWYN200A", 1, 0, [&](QDialog *d) {
        QTest::keyClick(d, Qt::Key_F10);
        QVERIFY(SaveScreenshot(d, dir, "VWYN200A-refused.png"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
}

QTEST_MAIN(TestVWYN200)
#include "tst_vwyn200.moc"
