// The country screens driven as a user drives them, and the import of country codes from
// (fake) locale data.

#include "support/AppDriver.h"
#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/ScreenTest.h"

#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/os/LocaleSource.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/masters/vwyn201.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <sqlite3.h>

using crv::os::TLocaleItems;
using crv::test::AppDriver;
using crv::test::ModalResponder;

namespace {
// The question names the suite the rows go to.
const char *kImportPrompt = "Do you want to import all country codes from locale information?"
                            "\n\nSoftware Suite: CORVANE - Corvane Suite";
}

class TestVWYN201 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void leavingTheAlpha2CodeProposesTheNumericCode_data();
    void leavingTheAlpha2CodeProposesTheNumericCode();
    void existingNumericCodeIsRefused();
    void changeLocksTheCodesAndKeepsTheSuite();
    void untouchedCurrencyAndNativeNameStay();
    void refusedEntries_data();
    void refusedEntries();
    void deleteRunsTheChecks();
    void codesKeepTheirFullLength();
    void phoneCodeBoundedByItsColumn_data();
    void phoneCodeBoundedByItsColumn();
    void importKeepsTheHighestLocaleOfACountry();
    void importEndedByAnErrorResetsTheScreen();
    void importEndedByAnErrorKeepsTheRowsBefore();
    void hostileInput_data();
    void hostileInput();
    void roundTrip();
    void enterAndEscInTheSuiteDropDownAreItsOwn();
    void screenshots();

private:
    TfrmVWYN201 *openList();
    int addCountry(const QString &suite, int numCode, const QString &code2, const QString &name);

    crv::os::TFakeLocaleSource m_locales;
};

void TestVWYN201::initTestCase()
{
    RegisterAllScreens();
}

void TestVWYN201::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite"),
                               SuiteRow("RETAIL", "Retail Suite")}),
             qPrintable(StartError()));
    ShowMainWindow();
    m_env->exec("INSERT INTO vcSysCurrencyMst (Suite, CCYCode, CCYName, CCYFactor, CCYSymbol, "
                "CCYNumCode) VALUES ('CORVANE', 'ZAR', 'RAND', 'N', 'R', 710)");
    m_locales = {};
    crv::os::SetLocaleSource(&m_locales);
}

void TestVWYN201::cleanup()
{
    crv::os::SetLocaleSource(nullptr);
    Stop();
}

TfrmVWYN201 *TestVWYN201::openList()
{
    return qobject_cast<TfrmVWYN201 *>(m_app->Open("VWYN201", "Country Codes"));
}

int TestVWYN201::addCountry(const QString &suite, int numCode, const QString &code2,
                            const QString &name)
{
    m_env->exec(QString("INSERT INTO vcSysCountryMst (Suite, NumCode, Code2, Code3, CountryName, "
                        "NativeName, Currency, PhoneCode) VALUES ('%1', %2, '%3', '%3X', '%4', "
                        "'', 'ZAR', 27)").arg(suite).arg(numCode).arg(code2, name));
    return m_env->scalar(QString("SELECT RecID FROM vcSysCountryMst WHERE Suite = '%1' AND "
                                 "NumCode = %2").arg(suite).arg(numCode)).toInt();
}

void TestVWYN201::leavingTheAlpha2CodeProposesTheNumericCode_data()
{
    QTest::addColumn<QString>("code2");
    QTest::addColumn<QString>("numCode");
    QTest::addColumn<QString>("status");
    QTest::newRow("ZA") << "ZA" << "710" << "Please enter the country alpha-3 code";
    QTest::newRow("leading zero") << "AD" << "20" << "Please enter the country alpha-3 code";
    // An unknown code gives 0, refused before any other check.
    QTest::newRow("unknown") << "QQ" << "0" << "Please enter the country NumCode code";
}

void TestVWYN201::leavingTheAlpha2CodeProposesTheNumericCode()
{
    QFETCH(QString, code2);
    QFETCH(QString, numCode);
    QFETCH(QString, status);
    TfrmVWYN201 *list = openList();
    QString shown;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN201A", 1, 0, [&](QDialog *d) {
        type(d, "edNumCode", "999");
        type(d, "edCode2", code2);
        QTest::keyClick(edit(d, "edCode2"), Qt::Key_Tab);
        shown = edit(d, "edNumCode")->text();
    });
    QCOMPARE(shown, numCode);
    QCOMPARE(attempt.status, status);
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysCountryMst").toInt(), 0);
}

void TestVWYN201::existingNumericCodeIsRefused()
{
    addCountry("CORVANE", 710, "ZA", "SOUTH AFRICA");
    addCountry("RETAIL", 426, "LS", "LESOTHO");
    TfrmVWYN201 *list = openList();
    auto fill = [&](const QString &numCode) {
        return [&, numCode](QDialog *d) {
            type(d, "edCode2", "XZ");
            type(d, "edCode3", "XZZ");
            type(d, "edNumCode", numCode);
            type(d, "edCountryName", "Nowhere");
        };
    };
    const SaveAttempt refused = TryInMode(list, "TfrmVWYN201A", 1, 0, fill("710"));
    QVERIFY(refused.stillOpen);
    QCOMPARE(refused.status, QString("The entered country code already exists. Please enter a "
                                     "unique code."));
    QCOMPARE(refused.focused, QString("edCode2"));
    // The same number in another suite is no duplicate.
    const SaveAttempt saved = TryInMode(list, "TfrmVWYN201A", 1, 0, fill("426"));
    QVERIFY(!saved.stillOpen);
    QCOMPARE(SelectedRows("SELECT Code2, Code3, CountryName, Currency, PhoneCode"
                          " FROM vcSysCountryMst WHERE Suite = 'CORVANE' AND NumCode = 426"),
             QString("XZ|XZZ|NOWHERE||0"));
}

void TestVWYN201::changeLocksTheCodesAndKeepsTheSuite()
{
    const int id = addCountry("CORVANE", 710, "ZA", "SOUTH AFRICA");
    TfrmVWYN201 *list = openList();
    gCurrentSuite = "RETAIL";
    ModalResponder modal;
    QStringList locked;
    modal.expect("TfrmVWYN201A").then([&](QDialog *d) {
        for (const char *name : {"edCode2", "edCode3", "edNumCode", "edCountryName"}) {
            if (edit(d, name)->isReadOnly())
                locked << name;
        }
        type(d, "edNativeName", "Suid-Afrika");
        type(d, "edPhoneCode", "27");
        QTest::keyClick(d, Qt::Key_F10);
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Return);
    QCOMPARE(modal.shown("TfrmVWYN201A").size(), 1);
    QCOMPARE(locked, QStringList({"edCode2", "edCode3", "edNumCode"}));
    QCOMPARE(SelectedRows(QString("SELECT Suite, NumCode, Code2, NativeName, Currency FROM"
                                  " vcSysCountryMst WHERE RecID = %1").arg(id)),
             QString("CORVANE|710|ZA|SUID-AFRIKA|ZAR"));
}

// A currency with no currency row and a native name in mixed case are shown as stored and
// written back unchanged by a save that changes something else.
void TestVWYN201::untouchedCurrencyAndNativeNameStay()
{
    const int id = addCountry("CORVANE", 862, "VE", "VENEZUELA");
    m_env->exec(QString("UPDATE vcSysCountryMst SET NativeName = 'Venezuela', Currency = 'VES'"
                        " WHERE RecID = %1").arg(id));
    const int other = addCountry("RETAIL", 862, "VE", "OTHER");
    const QString row = "SELECT Suite, CountryName, NativeName, Currency, PhoneCode FROM"
                        " vcSysCountryMst WHERE RecID = %1";
    const auto otherBefore = SelectedRows(row.arg(other));
    TfrmVWYN201 *list = openList();
    QString native;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN201A", 2, id, [&](QDialog *d) {
        native = edit(d, "edNativeName")->text();
        type(d, "edPhoneCode", "58");
    });
    QVERIFY(!attempt.stillOpen);
    QCOMPARE(native, QString("Venezuela"));
    QCOMPARE(SelectedRows(row.arg(id)), QString("CORVANE|VENEZUELA|Venezuela|VES|58"));
    QCOMPARE(SelectedRows(row.arg(other)), otherBefore);
}

void TestVWYN201::refusedEntries_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("entries");   // field=value, typed in this order
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("numeric code 0, before any other")
        << 1 << QStringList{"edCode3=USA"} << "Please enter the country NumCode code"
        << "edNumCode";
    QTest::newRow("no alpha-2 code")
        << 1 << QStringList{"edNumCode=840", "edCode3=USA", "edCountryName=US"}
        << "Please enter the country alpha-2 code" << "edCode2";
    QTest::newRow("no alpha-3 code")
        << 1 << QStringList{"edCode2=US", "edNumCode=840", "edCountryName=US"}
        << "Please enter the country alpha-3 code" << "edCode3";
    QTest::newRow("no name") << 1 << QStringList{"edCode2=US", "edNumCode=840", "edCode3=USA",
                                                 "edCountryName= "}
                             << "Please enter the country's name" << "edCountryName";
    QTest::newRow("numeric code the suite has")
        << 1 << QStringList{"edCode2=ZB", "edNumCode=710", "edCode3=ZBB", "edCountryName=X"}
        << "The entered country code already exists. Please enter a unique code." << "edCode2";
    QTest::newRow("change: no name") << 2 << QStringList{"edCountryName= "}
                                     << "Please enter the country's name" << "edCountryName";
    QTest::newRow("change: phone code over int")
        << 2 << QStringList{"edPhoneCode=2147483648"}
        << "The Phone Code may not exceed 2147483647" << "edPhoneCode";
}

// The checks of the country window, each refusing with its text on the field it names;
// nothing is written.
void TestVWYN201::refusedEntries()
{
    QFETCH(int, mode);
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    const int id = addCountry("CORVANE", 710, "ZA", "SOUTH AFRICA");
    addCountry("RETAIL", 840, "US", "UNITED STATES");
    TfrmVWYN201 *list = openList();
    const QStringList faults = crv::test::TryRefusal([&] {
        return TryInMode(list, "TfrmVWYN201A", mode, id,
                         [&](QDialog *d) { crv::test::EnterValues(d, entries); });
    }, message, focus, {"vcSysCountryMst"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// Delete runs the checks on the locked fields: a stored country with numeric code 0 cannot
// be deleted; one with 1 (the edge) is, and it alone.
void TestVWYN201::deleteRunsTheChecks()
{
    const int zero = addCountry("CORVANE", 0, "XX", "NOWHERE");
    const int one = addCountry("CORVANE", 1, "XA", "FIRST");
    addCountry("RETAIL", 1, "XA", "FIRST");
    TfrmVWYN201 *list = openList();
    SaveAttempt attempt = TryInMode(list, "TfrmVWYN201A", 3, zero, [](QDialog *) {});
    QVERIFY(attempt.stillOpen);
    QCOMPARE(attempt.status, QString("Please enter the country NumCode code"));
    QCOMPARE(attempt.kind, QString("Error"));
    attempt = TryInMode(list, "TfrmVWYN201A", 3, one, [](QDialog *) {});
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(SelectedRows("SELECT Suite, Code2 FROM vcSysCountryMst ORDER BY RecID"),
             QString("CORVANE|XX\nRETAIL|XA"));
}

// Codes typed one longer than their length are kept at their full length.
void TestVWYN201::codesKeepTheirFullLength()
{
    TfrmVWYN201 *list = openList();
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN201A", 1, 0, [](QDialog *d) {
        type(d, "edCode2", "XZX");
        type(d, "edCode3", "XZZX");
        type(d, "edNumCode", "999");
        type(d, "edCountryName", "N");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(SelectedRows("SELECT Code2, Code3 FROM vcSysCountryMst"), QString("XZ|XZZ"));
}

void TestVWYN201::phoneCodeBoundedByItsColumn_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");   // empty: saved
    QTest::newRow("at the edge") << "2147483647" << "";
    QTest::newRow("one over") << "2147483648" << "The Phone Code may not exceed 2147483647";
    QTest::newRow("eleven digits") << "19999999999" << "The Phone Code may not exceed 2147483647";
}

void TestVWYN201::phoneCodeBoundedByItsColumn()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const int id = addCountry("CORVANE", 710, "ZA", "SOUTH AFRICA");
    TfrmVWYN201 *list = openList();
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN201A", 2, id, [&](QDialog *d) {
        type(d, "edPhoneCode", typed);
    });
    const QString stored = m_env->scalar(QString("SELECT PhoneCode FROM vcSysCountryMst WHERE"
                                                 " RecID = %1").arg(id)).toString();
    if (message.isEmpty()) {
        QVERIFY(!attempt.stillOpen);
        QCOMPARE(stored, typed);
    } else {
        QCOMPARE(attempt.status, message);
        QCOMPARE(attempt.focused, QString("edPhoneCode"));
        QCOMPARE(stored, QString("27"));
    }
}

void TestVWYN201::importKeepsTheHighestLocaleOfACountry()
{
    addCountry("RETAIL", 710, "ZA", "UNTOUCHED");
    TLocaleItems afrikaans;
    afrikaans.countryAlpha2 = "ZA";
    afrikaans.countryAlpha3 = "ZAF";
    afrikaans.countryName = "South Africa";
    afrikaans.countryNativeName = "Suid-Afrika";
    afrikaans.currencyCode = "ZAR";
    m_locales.Set(0x0436, afrikaans);
    TLocaleItems english = afrikaans;
    english.countryNativeName = "South Africa";
    m_locales.Set(0x1C09, english);
    // A locale whose optional items fail keeps them empty, not those of the locale before.
    TLocaleItems lesotho;
    lesotho.countryAlpha2 = "LS";
    lesotho.countryAlpha3 = "LSO";
    lesotho.countryName = "Lesotho";
    m_locales.Set(0x1D09, lesotho);
    // Not a country of the numeric table, and a locale without a name: both skipped.
    TLocaleItems unknown = afrikaans;
    unknown.countryAlpha2 = "QQ";
    m_locales.Set(0x2000, unknown);
    TLocaleItems nameless = lesotho;
    nameless.countryAlpha2 = "BW";
    nameless.countryName.clear();
    m_locales.Set(0x2001, nameless);

    TfrmVWYN201 *list = openList();
    ModalResponder modal;
    modal.expect("TfrmCMN004").saying(kImportPrompt).click("btnYes").repeatedly();
    list->dxPopulateCodesClick();
    list->dxPopulateCodesClick();
    QCOMPARE(list->StatusText(), QString("Country code importation complete."));
    QCOMPARE(SelectedRows("SELECT NumCode, Code2, Code3, CountryName, NativeName, Currency,"
                          " PhoneCode FROM vcSysCountryMst WHERE Suite = 'CORVANE'"
                          " ORDER BY NumCode"),
             QString("426|LS|LSO|LESOTHO|||266\n710|ZA|ZAF|SOUTH AFRICA|South Africa|ZAR|27"));
    QCOMPARE(m_env->scalar("SELECT CountryName FROM vcSysCountryMst WHERE Suite = 'RETAIL'")
                 .toString(),
             QString("UNTOUCHED"));
    QCOMPARE(list->Grid()->rowCount(), 2);
    // A native name typed by hand stays when the locale data has none; one it has replaces it.
    m_env->exec("UPDATE vcSysCountryMst SET NativeName = 'Lesotho typed' WHERE Code2 = 'LS'");
    m_env->exec("UPDATE vcSysCountryMst SET NativeName = 'Typed' WHERE Code2 = 'ZA'");
    list->dxPopulateCodesClick();
    QCOMPARE(SelectedRows("SELECT Code2, NativeName FROM vcSysCountryMst WHERE Suite = 'CORVANE'"
                          " ORDER BY NumCode"),
             QString("LS|Lesotho typed\nZA|South Africa"));
}

void TestVWYN201::importEndedByAnErrorResetsTheScreen()
{
    TLocaleItems za;
    za.countryAlpha2 = "ZA";
    za.countryAlpha3 = "ZAF";
    za.countryName = "South Africa";
    m_locales.Set(0x1C09, za);
    TfrmVWYN201 *list = openList();
    auto *bar = AppDriver::Find<crv::ui::OfficeStatusBar>(list, "StatusBar1");
    // The table goes away halfway: the next statement fails and ends the run.
    m_locales.onRead = [&](quint32 lcid) {
        if (lcid == 0x1000)
            m_env->exec("DROP TABLE vcSysCountryMst");
    };
    ModalResponder modal;
    modal.expect("TfrmCMN004").saying(kImportPrompt).click("btnYes");
    modal.expect("TfrmCMN001").click("btnClose").repeatedly();
    list->dxPopulateCodesClick();
    m_locales.onRead = nullptr;
    const QList<crv::test::ShownDialog> errors = modal.shown("TfrmCMN001");
    // The error of the import once, then that of the grid read again.
    QVERIFY(errors.size() >= 1);
    const QString all = errors.last().fields.values().join('\n');
    QVERIFY2(all.contains("SQL Error on Command: "), qPrintable(all));
    QVERIFY(list->StatusText() != QString("Importing country codes..."));
    QCOMPARE(bar->panelProgress(2), 0);
    QVERIFY(!bar->panelShowPercent(2));
}

// The rows written before the failing locale stay, committed: another connection reads them
// and can write at once.
void TestVWYN201::importEndedByAnErrorKeepsTheRowsBefore()
{
    sqlite3 *raw = nullptr;
    const QString file = m_env->server()->databaseFile(cData.CorvaneCommon.databaseName());
    QCOMPARE(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
    const int rc = sqlite3_exec(raw, "CREATE TRIGGER RefuseLesotho BEFORE INSERT ON "
                                "vcSysCountryMst WHEN NEW.Code2 = 'LS' BEGIN SELECT "
                                "RAISE(ABORT, 'Lesotho refused'); END", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    QCOMPARE(rc, SQLITE_OK);
    TLocaleItems za;
    za.countryAlpha2 = "ZA";
    za.countryAlpha3 = "ZAF";
    za.countryName = "South Africa";
    m_locales.Set(0x0436, za);
    TLocaleItems ls;
    ls.countryAlpha2 = "LS";
    ls.countryAlpha3 = "LSO";
    ls.countryName = "Lesotho";
    m_locales.Set(0x1D09, ls);
    TLocaleItems bw = ls;
    bw.countryAlpha2 = "BW";
    bw.countryAlpha3 = "BWA";
    bw.countryName = "Botswana";
    m_locales.Set(0x2D09, bw);

    TfrmVWYN201 *list = openList();
    ModalResponder modal;
    modal.expect("TfrmCMN004").click("btnYes");
    modal.expect("TfrmCMN001").click("btnClose").repeatedly();
    list->dxPopulateCodesClick();
    const QList<crv::test::ShownDialog> errors = modal.shown("TfrmCMN001");
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first().fields.values().join('\n').contains("Lesotho refused"));
    QCOMPARE(SelectedRows("SELECT Code2 FROM vcSysCountryMst ORDER BY RecID"), QString("ZA"));
    QVERIFY(m_env->exec("UPDATE vcSysCountryMst SET PhoneCode = 27 WHERE Code2 = 'ZA'"));
}

void TestVWYN201::hostileInput_data()
{
    AddHostileColumns();
    QTest::newRow("country name") << "edCountryName" << "CountryName" << 100 << true;
    QTest::newRow("native name") << "edNativeName" << "NativeName" << 100 << true;
}

void TestVWYN201::hostileInput()
{
    addCountry("CORVANE", 20, "AD", "ANDORRA");
    const int id = addCountry("CORVANE", 710, "ZA", "SOUTH AFRICA");
    addCountry("RETAIL", 710, "ZA", "SOUTH AFRICA");
    TfrmVWYN201 *list = openList();
    const QStringList faults = RunHostileInput(list, "TfrmVWYN201A",
                                               HostileRow("vcSysCountryMst", id));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN201::roundTrip()
{
    m_env->exec("INSERT INTO vcSysCurrencyMst (Suite, CCYCode, CCYName, CCYFactor, CCYSymbol, "
                "CCYNumCode) VALUES ('CORVANE', 'LSL', 'LOTI', 'N', 'L', 426)");
    addCountry("CORVANE", 426, "LS", "LESOTHO");
    const int id = addCountry("CORVANE", 710, "ZA", "SOUTH AFRICA");
    TfrmVWYN201 *list = openList();
    crv::test::RoundTripTarget target;
    target.table = "vcSysCountryMst";
    target.recId = id;
    const QStringList faults = RunRoundTrip(list, "TfrmVWYN201A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// The suite drop-down of the list, opened from the keyboard: Down to RETAIL and Enter choose
// that item and open no country's form; Esc closes the drop-down and leaves the list open.
void TestVWYN201::enterAndEscInTheSuiteDropDownAreItsOwn()
{
    addCountry("CORVANE", 710, "ZA", "SOUTH AFRICA");
    addCountry("RETAIL", 426, "LS", "LESOTHO");
    addCountry("RETAIL", 516, "NA", "NAMIBIA");
    TfrmVWYN201 *list = openList();
    QCOMPARE(list->Grid()->rowCount(), 1);
    auto *suites = list->findChild<QComboBox *>("cmbSuite");
    QVERIFY(suites);
    ModalResponder modal;   // no window may open
    suites->setFocus();
    QTest::keyClick(suites, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(suites->view()->isVisible());
    QWidget *items = QApplication::focusWidget();
    QVERIFY(items && items->window() != list->window());
    for (int i = 0; i < suites->count()
                    && suites->itemText(suites->view()->currentIndex().row()).left(6) != "RETAIL";
         ++i)
        QTest::keyClick(items, Qt::Key_Down);
    QSignalSpy chosen(suites, &QComboBox::activated);
    QTest::keyClick(items, Qt::Key_Return);
    QTRY_VERIFY(!suites->view()->isVisible());
    QVERIFY(modal.shown().isEmpty());
    // The item was chosen; this list's suite combo changes no suite (it shows the current one).
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(suites->itemText(chosen.first().first().toInt()).left(6), QString("RETAIL"));
    QCOMPARE(gCurrentSuite, QString("CORVANE"));
    QCOMPARE(list->Grid()->rowCount(), 1);

    QTest::keyClick(suites, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(suites->view()->isVisible());
    QPointer<TfrmVWYN201> stillOpen(list);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!suites->view()->isVisible());
    QVERIFY(modal.shown().isEmpty());
    // A close would come through the event loop: let it run.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(stillOpen && stillOpen->isVisible());
}

void TestVWYN201::screenshots()
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    addCountry("CORVANE", 710, "ZA", "SOUTH AFRICA");
    addCountry("CORVANE", 426, "LS", "LESOTHO");
    TfrmVWYN201 *list = openList();
    QVERIFY(SaveScreenshot(list->Frame(), dir, "VWYN201.png"));
    const auto shoot = [&](const QString &file) {
        return [&, file](QDialog *d) {
            QVERIFY(SaveScreenshot(d, dir, file));
            QTest::keyClick(d, Qt::Key_Escape);
        };
    };
    OpenInMode(list, "TfrmVWYN201A", 1, 0, shoot("VWYN201A-1.png"));
    OpenInMode(list, "TfrmVWYN201A", 3, list->Grid()->focusedValue("RecID").toInt(),
               shoot("VWYN201A-3.png"));
}

QTEST_MAIN(TestVWYN201)
#include "tst_vwyn201.moc"
