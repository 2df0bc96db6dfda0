// The language screens driven as a user drives them, and the import of language codes from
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
#include "platform/ui/LookupCombo.h"
#include "screens/masters/vwyn202.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

using crv::os::TLocaleItems;
using crv::test::AppDriver;
using crv::test::ModalResponder;

namespace {
// The question names the suite the rows go to.
const char *kImportPrompt = "Do you want to import all language codes from locale information?"
                            "\n\nSoftware Suite: CORVANE - Corvane Suite";
}

class TestVWYN202 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addNewCountryCancelledLeavesNoCountry();
    void addNewCountrySavedIsChosen();
    void storedCountryMissingFromTheComboIsKept();
    void changedCultureNameIsCheckedAgainstOtherRows();
    void refusedEntries_data();
    void refusedEntries();
    void codesKeepTheirFullLength();
    void importMakesOneRowPerCulture();
    void importKeepsWhatTheLocaleLacks();
    void hostileInput_data();
    void hostileInput();
    void roundTrip();
    void screenshots();

private:
    TfrmVWYN202 *openList();
    int addLanguage(const QString &suite, const QString &code1, const QString &country,
                    const QString &name);

    crv::os::TFakeLocaleSource m_locales;
};

void TestVWYN202::initTestCase()
{
    RegisterAllScreens();
}

void TestVWYN202::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite"),
                               SuiteRow("RETAIL", "Retail Suite")}),
             qPrintable(StartError()));
    ShowMainWindow();
    m_env->exec("INSERT INTO vcSysCountryMst (Suite, NumCode, Code2, Code3, CountryName) VALUES "
                "('CORVANE', 710, 'ZA', 'ZAF', 'SOUTH AFRICA')");
    m_locales = {};
    crv::os::SetLocaleSource(&m_locales);
}

void TestVWYN202::cleanup()
{
    crv::os::SetLocaleSource(nullptr);
    Stop();
}

TfrmVWYN202 *TestVWYN202::openList()
{
    return qobject_cast<TfrmVWYN202 *>(m_app->Open("VWYN202", "Language Codes"));
}

int TestVWYN202::addLanguage(const QString &suite, const QString &code1, const QString &country,
                             const QString &name)
{
    const QString culture = code1 + "-" + country;
    m_env->exec(QString("INSERT INTO vcSysLanguageMst (Suite, Code1, Code2, LanguageName, "
                        "NativeName, AbbrName, CountryCode, CultureCode, CultureName) VALUES "
                        "('%1', '%2', '%2x', '%3', '', '', '%4', '0000', '%5')")
                    .arg(suite, code1, name, country, culture));
    return m_env->scalar(QString("SELECT RecID FROM vcSysLanguageMst WHERE Suite = '%1' AND "
                                 "CultureName = '%2'").arg(suite, culture)).toInt();
}

void TestVWYN202::addNewCountryCancelledLeavesNoCountry()
{
    TfrmVWYN202 *list = openList();
    QString country;
    QString culture;
    SaveAttempt attempt;
    qsizetype countryWindows = 0;
    OpenInMode(list, "TfrmVWYN202A", 1, 0, [&](QDialog *d) {
        ModalResponder modal;   // the country windows "<Add New>" opens
        type(d, "edCode1", "en");
        type(d, "edCode2", "eng");
        type(d, "edLanguageName", "English");
        modal.expect("TfrmVWYN201A").then([&](QDialog *c) {
            QTest::keyClick(c, Qt::Key_Escape);
        });
        choose(d, "cmbCountryCode", "<Add New>");
        country = AppDriver::Find<crv::ui::LookupCombo>(d, "cmbCountryCode")->currentCode();
        culture = edit(d, "edCultureName")->text();
        // A culture name without its country part is refused.
        attempt = PressSave(d);
        // The alpha-2 code typed in the country screen is taken, saved or not.
        modal.expect("TfrmVWYN201A").then([&](QDialog *c) {
            type(c, "edCode2", "XK");
            QTest::keyClick(c, Qt::Key_Escape);
        });
        choose(d, "cmbCountryCode", "<Add New>");
        QCOMPARE(edit(d, "edCultureName")->text(), QString("en-XK"));
        countryWindows = modal.shown("TfrmVWYN201A").size();
        QTest::keyClick(d, Qt::Key_F10);
    });
    QCOMPARE(countryWindows, 2);
    QCOMPARE(country, QString());
    QCOMPARE(culture, QString("en-"));
    QVERIFY(attempt.stillOpen);
    QCOMPARE(attempt.status, QString("Please enter the language culture name. Example: en-ZA"));
    QCOMPARE(attempt.focused, QString("cmbCountryCode"));
    QCOMPARE(SelectedRows("SELECT CountryCode, CultureName FROM vcSysLanguageMst ORDER BY RecID"),
             QString("XK|en-XK"));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysCountryMst").toInt(), 1);
}

void TestVWYN202::addNewCountrySavedIsChosen()
{
    TfrmVWYN202 *list = openList();
    QString country;
    OpenInMode(list, "TfrmVWYN202A", 1, 0, [&](QDialog *d) {
        ModalResponder modal;   // the country window "<Add New>" opens
        type(d, "edCode1", "st");
        modal.expect("TfrmVWYN201A").then([&](QDialog *c) {
            type(c, "edCode2", "LS");
            QTest::keyClick(edit(c, "edCode2"), Qt::Key_Tab);
            type(c, "edCode3", "LSO");
            type(c, "edCountryName", "Lesotho");
            QTest::keyClick(c, Qt::Key_F10);
        });
        choose(d, "cmbCountryCode", "<Add New>");
        country = AppDriver::Find<crv::ui::LookupCombo>(d, "cmbCountryCode")->currentCode();
        QCOMPARE(edit(d, "edCultureName")->text(), QString("st-LS"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(country, QString("LS"));
    QCOMPARE(m_env->scalar("SELECT NumCode FROM vcSysCountryMst WHERE Code2 = 'LS'").toInt(),
             426);
}

void TestVWYN202::storedCountryMissingFromTheComboIsKept()
{
    const int id = addLanguage("CORVANE", "en", "GB", "English (United Kingdom)");
    TfrmVWYN202 *list = openList();
    gCurrentSuite = "RETAIL";
    ModalResponder modal;
    modal.expect("TfrmVWYN202A").then([&](QDialog *d) {
        type(d, "edNativeName", "English");
        QTest::keyClick(d, Qt::Key_F10);
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Return);
    QCOMPARE(modal.shown("TfrmVWYN202A").size(), 1);
    QCOMPARE(SelectedRows(QString("SELECT Suite, CountryCode, CultureName, NativeName FROM"
                                  " vcSysLanguageMst WHERE RecID = %1").arg(id)),
             QString("CORVANE|GB|en-GB|English"));
}

void TestVWYN202::changedCultureNameIsCheckedAgainstOtherRows()
{
    addLanguage("CORVANE", "en", "ZA", "English (South Africa)");
    const int id = addLanguage("CORVANE", "en", "GB", "English (United Kingdom)");
    TfrmVWYN202 *list = openList();
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN202A", 2, id, [](QDialog *d) {
        choose(d, "cmbCountryCode", "ZA");
    });
    QVERIFY(attempt.stillOpen);
    QCOMPARE(attempt.status, QString("The entered language already exists. Please enter a "
                                     "language code."));
    QCOMPARE(m_env->scalar(QString("SELECT CultureName FROM vcSysLanguageMst WHERE RecID = %1")
                               .arg(id)).toString(),
             QString("en-GB"));
}

void TestVWYN202::refusedEntries_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("stored");        // SET clause given to the row first
    QTest::addColumn<QStringList>("entries");   // field=value typed, or cmb...=code chosen
    QTest::addColumn<QString>("message");       // empty: saved
    QTest::addColumn<QString>("focus");
    QTest::newRow("no ISO 639-1 code")
        << 1 << "" << QStringList{"edCode2=afr", "edLanguageName=Afrikaans", "cmbCountryCode=ZA"}
        << "Please enter the language Code (ISO 639-1). Example: en" << "edCode1";
    QTest::newRow("no ISO 639-2 code")
        << 1 << "" << QStringList{"edCode1=af", "edLanguageName=Afrikaans", "cmbCountryCode=ZA"}
        << "Please enter the language Code (ISO 639-2). Example: eng" << "edCode2";
    QTest::newRow("no display name")
        << 1 << "" << QStringList{"edCode1=af", "edCode2=afr", "cmbCountryCode=ZA"}
        << "Please enter the english name of the language." << "edLanguageName";
    // The culture name is made when a country is chosen: none chosen, none made.
    QTest::newRow("no culture name")
        << 1 << "" << QStringList{"edCode1=af", "edCode2=afr", "edLanguageName=Afrikaans"}
        << "Please enter the language culture name. Example: en-ZA" << "edCultureName";
    QTest::newRow("culture the suite has")
        << 1 << "" << QStringList{"edCode1=en", "edCode2=eng", "edLanguageName=English",
                                  "cmbCountryCode=ZA"}
        << "The entered language already exists. Please enter a language code." << "edCode1";
    QTest::newRow("culture of another suite")
        << 1 << "" << QStringList{"edCode1=af", "edCode2=afr", "edLanguageName=Afrikaans",
                                  "cmbCountryCode=ZA"} << "" << "";
    QTest::newRow("change: no display name")
        << 2 << "" << QStringList{"edLanguageName= "}
        << "Please enter the english name of the language." << "edLanguageName";
    // Delete runs the checks on the locked fields: a stored row that fails them stays.
    QTest::newRow("delete: stored without a display name")
        << 3 << "LanguageName = ''" << QStringList()
        << "Please enter the english name of the language." << "dxSave";
}

// The checks of the language window, each refusing with its text (kind "Error") on its
// field; nothing is written.
void TestVWYN202::refusedEntries()
{
    QFETCH(int, mode);
    QFETCH(QString, stored);
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    const int id = addLanguage("CORVANE", "en", "ZA", "English (South Africa)");
    addLanguage("RETAIL", "af", "ZA", "Afrikaans");
    if (!stored.isEmpty())
        QVERIFY(m_env->exec(QString("UPDATE vcSysLanguageMst SET %1 WHERE RecID = %2")
                                .arg(stored).arg(id)));
    TfrmVWYN202 *list = openList();
    const auto save = [&] {
        return TryInMode(list, "TfrmVWYN202A", mode, id,
                         [&](QDialog *d) { crv::test::EnterValues(d, entries); });
    };
    if (message.isEmpty()) {
        const SaveAttempt attempt = save();
        QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
        QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysLanguageMst WHERE CultureName ="
                               " 'af-ZA'").toInt(), 2);
        return;
    }
    const QStringList faults = crv::test::TryRefusal(save, message, focus, {"vcSysLanguageMst"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// Codes typed one longer than their length are kept at their full length.
void TestVWYN202::codesKeepTheirFullLength()
{
    TfrmVWYN202 *list = openList();
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN202A", 1, 0, [](QDialog *d) {
        type(d, "edCode1", "afxx");
        type(d, "edCode2", "afrx");
        type(d, "edLanguageName", "N");
        choose(d, "cmbCountryCode", "ZA");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(SelectedRows("SELECT Code1, Code2, CultureName FROM vcSysLanguageMst ORDER BY RecID"),
             QString("afx|afr|afx-ZA"));
}

void TestVWYN202::importMakesOneRowPerCulture()
{
    addLanguage("RETAIL", "en", "ZA", "UNTOUCHED");
    TLocaleItems english;
    english.languageAlpha2 = "en";
    english.languageAlpha3 = "eng";
    english.fullName = "English (South Africa)";
    english.languageNativeName = "English";
    english.languageAbbreviation = "ENZ";
    english.countryAlpha2 = "ZA";
    english.cultureCode = "1C09";
    m_locales.Set(0x1C09, english);
    // A later locale of the same language and country: its culture code wins.
    english.cultureCode = "9C09";
    m_locales.Set(0x9C09, english);
    TLocaleItems afrikaans = english;
    afrikaans.languageAlpha2 = "af";
    afrikaans.languageAlpha3 = "afr";
    afrikaans.fullName = "Afrikaans (South Africa)";
    afrikaans.languageNativeName.clear();
    afrikaans.cultureCode = "0436";
    m_locales.Set(0x0436, afrikaans);
    // Without a display name the locale is skipped.
    TLocaleItems nameless = english;
    nameless.languageAlpha2 = "zu";
    nameless.fullName.clear();
    m_locales.Set(0x0435, nameless);
    // A language the data places in no known region ("ZZ") makes no row.
    TLocaleItems kanuri = english;
    kanuri.languageAlpha2 = "kr";
    kanuri.fullName = "Kanuri";
    kanuri.countryAlpha2.clear();
    kanuri.region = "ZZ";
    m_locales.Set(0x0471, kanuri);

    TfrmVWYN202 *list = openList();
    ModalResponder modal;
    modal.expect("TfrmCMN004").saying(kImportPrompt).click("btnYes").repeatedly();
    list->dxPopulateCodesClick();
    list->dxPopulateCodesClick();
    QCOMPARE(list->StatusText(), QString("Language codes importation complete."));
    QCOMPARE(SelectedRows("SELECT CultureName, Code1, Code2, LanguageName, NativeName, AbbrName,"
                          " CountryCode, CultureCode FROM vcSysLanguageMst WHERE Suite = 'CORVANE'"
                          " ORDER BY CultureName"),
             QString("af-ZA|af|afr|Afrikaans (South Africa)||ENZ|ZA|0436\n"
                     "en-ZA|en|eng|English (South Africa)|English|ENZ|ZA|9C09"));
    QCOMPARE(m_env->scalar("SELECT LanguageName FROM vcSysLanguageMst WHERE Suite = 'RETAIL'")
                 .toString(),
             QString("UNTOUCHED"));
}

// Values typed by hand stay where the locale data has none; what it has replaces them.
void TestVWYN202::importKeepsWhatTheLocaleLacks()
{
    const int id = addLanguage("CORVANE", "st", "ZA", "Sesotho");
    m_env->exec(QString("UPDATE vcSysLanguageMst SET NativeName = 'Sesotho (typed)', AbbrName ="
                        " 'SOT', Code2 = 'sot' WHERE RecID = %1").arg(id));
    TLocaleItems sesotho;
    sesotho.languageAlpha2 = "st";
    sesotho.fullName = "Sesotho (South Africa)";
    sesotho.countryAlpha2 = "ZA";
    sesotho.cultureCode = "0430";
    m_locales.Set(0x0430, sesotho);
    TfrmVWYN202 *list = openList();
    ModalResponder modal;
    modal.expect("TfrmCMN004").saying(kImportPrompt).click("btnYes");
    list->dxPopulateCodesClick();
    QCOMPARE(list->StatusText(), QString("Language codes importation complete."));
    QCOMPARE(SelectedRows(QString("SELECT Code1, Code2, LanguageName, NativeName, AbbrName,"
                                  " CountryCode, CultureCode FROM vcSysLanguageMst"
                                  " WHERE RecID = %1").arg(id)),
             QString("st|sot|Sesotho (South Africa)|Sesotho (typed)|SOT|ZA|0430"));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysLanguageMst").toInt(), 1);
}

void TestVWYN202::hostileInput_data()
{
    AddHostileColumns();
    QTest::newRow("language name") << "edLanguageName" << "LanguageName" << 50 << false;
    QTest::newRow("native name") << "edNativeName" << "NativeName" << 50 << false;
    QTest::newRow("abbreviation") << "edAbbrName" << "AbbrName" << 3 << true;
    QTest::newRow("culture code") << "edCultureCode" << "CultureCode" << 10 << false;
}

void TestVWYN202::hostileInput()
{
    addLanguage("CORVANE", "af", "ZA", "Afrikaans");
    const int id = addLanguage("CORVANE", "en", "ZA", "English");
    addLanguage("RETAIL", "en", "ZA", "English");
    TfrmVWYN202 *list = openList();
    const QStringList faults = RunHostileInput(list, "TfrmVWYN202A",
                                               HostileRow("vcSysLanguageMst", id));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN202::roundTrip()
{
    m_env->exec("INSERT INTO vcSysCountryMst (Suite, NumCode, Code2, Code3, CountryName) VALUES "
                "('CORVANE', 426, 'LS', 'LSO', 'LESOTHO')");
    addLanguage("CORVANE", "af", "ZA", "Afrikaans");
    const int id = addLanguage("CORVANE", "en", "ZA", "English");
    TfrmVWYN202 *list = openList();
    crv::test::RoundTripTarget target;
    target.table = "vcSysLanguageMst";
    target.recId = id;
    // The culture name is made by the screen from the language and country codes: a new
    // country makes a new culture name.
    target.skipFields = {"edCultureName"};
    target.changingColumns = {"CultureName"};
    // A culture needs its country: the round trip chooses a country, never the blank item.
    target.values.insert("cmbCountryCode", "LS");
    const QStringList faults = RunRoundTrip(list, "TfrmVWYN202A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN202::screenshots()
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    addLanguage("CORVANE", "en", "ZA", "English (South Africa)");
    addLanguage("CORVANE", "af", "ZA", "Afrikaans (South Africa)");
    TfrmVWYN202 *list = openList();
    QVERIFY(SaveScreenshot(list->Frame(), dir, "VWYN202.png"));
    OpenInMode(list, "TfrmVWYN202A", 2, list->Grid()->focusedValue("RecID").toInt(),
               [&](QDialog *d) {
                   QVERIFY(SaveScreenshot(d, dir, "VWYN202A-2.png"));
                   QTest::keyClick(d, Qt::Key_Escape);
               });
}

QTEST_MAIN(TestVWYN202)
#include "tst_vwyn202.moc"
