/*
 * Lists, edits and imports the language rows of a suite in vcSysLanguageMst, where suite and
 * culture name (language code, hyphen, country, as in "en-ZA") identify a row. In the import,
 * ReadLocaleLanguage fills the list's public fields and UpsertLanguageCode then writes them, so
 * the order matters. In the maintenance screen sCountryCode, not the combo, holds the country:
 * loading a row and choosing in the combo set it, while the culture name, the checks and the saved
 * column read it. The country screen of vwyn201.h is opened from here to add a missing country.
 */
#include "screens/masters/vwyn202.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Lookups.h"
#include "platform/os/LocaleSource.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Modal.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/masters/vwyn201.h"
#include "screens/pattern/FieldWidgets.h"

#include <utility>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

// ---- TfrmVWYN202 -------------------------------------------------------------------------------

TListSpec TfrmVWYN202::MakeSpec()
{
    TListSpec s = CodeListSpec(QStringLiteral("VWYN202"),
                               QStringLiteral("System Settings : Language Codes Maintenance"),
                               QStringLiteral("vcSysLanguageMst"),
                               QStringLiteral(" ORDER BY [LanguageName]"));
    s.size = QSize(1010, 560);
    s.gridKeyHandler = false;
    s.exitHidesFindPanel = false;
    // Replaces the value set by CodeListSpec, from which it differs in the first three positions,
    // so it must be assigned after that call.
    s.activationFlags = QStringLiteral("YYYYNYNNNN");
    s.columns = {
        CodeColumn("RecID", "RecID", 0, false),
        CodeColumn("Code1", "ISO 639-1", 70, true),
        CodeColumn("Code2", "ISO 639-2", 70, true),
        CodeColumn("CultureName", "Culture Name", 90, true),
        CodeColumn("LanguageName", "Language Name", 220, false),
        CodeColumn("NativeName", "Native Name", 160, false),
        CodeColumn("AbbrName", "Abbr. Name", 75, true),
        CodeColumn("CountryCode", "Country Code", 90, true),
        CodeColumn("CultureCode", "Culture Code", 90, true),
    };
    return s;
}

TfrmVWYN202::TfrmVWYN202(QWidget *parent) : TCodeListScreen(MakeSpec(), parent)
{
    StatusBar1->setPanelText(1, QStringLiteral("Language Codes Maintenance"));
    EnableImport({QStringLiteral("Import Language Codes"),
                  QStringLiteral("Do you want to import all language codes from locale "
                                 "information?"),
                  QStringLiteral("Importing language codes..."),
                  QStringLiteral("Language codes importation complete.")});
}

// Returned without a parent, as in the country list: the caller decides how long it lives.
TMaintScreen *TfrmVWYN202::CreateMaintenance()
{
    return new TfrmVWYN202A;
}

// Fills the fields in every case and returns whether they make a usable row. The ISO 639-2 code,
// native name, abbreviation and culture code may be empty, and UpsertLanguageCode allows for that.
bool TfrmVWYN202::ReadLocaleLanguage(quint32 lcid)
{
    // Every value is taken afresh: an item a locale lacks stays empty.
    const crv::os::TLocaleItems items = crv::os::LocaleSource().Read(lcid);
    sCode1 = items.languageAlpha2;
    sLanguageName = items.fullName;
    sCode2 = items.languageAlpha3;
    sNativeName = items.languageNativeName;
    sAbbrName = items.languageAbbreviation;
    sCultureCode = items.cultureCode;
    // The region as the locale names it ("ZA", "419"); a language with no known region
    // ("ZZ") has no culture of its own here.
    sCountryCode = items.region.isEmpty() ? items.countryAlpha2 : items.region;
    // "en" and "ZA" give "en-ZA", "es" and "419" give "es-419". With a part missing the result
    // would be "en-" or "-ZA", but the tests below then return false, so such a name is not
    // written.
    sCultureName = sCode1 + u'-' + sCountryCode;
    if (sCountryCode.isEmpty() || sCountryCode == QLatin1String("ZZ"))
        return false;
    return items.exists && !sCode1.isEmpty() && !sLanguageName.isEmpty();
}

// Relies on a true result from ReadLocaleLanguage: the language code, language name and country
// are then filled, so the SET list of the update has at least three entries. With all values empty
// the statement would have nothing between SET and WHERE.
bool TfrmVWYN202::UpsertLanguageCode(QString *error)
{
    const QString suite = gCurrentSuite.left(20);
    // Cut to the columns: SQL Server refuses longer text.
    const QString culture = sCultureName.left(20);
    // The order of these seven pairs must match the columns of the INSERT from Code1 to
    // CultureCode, because their values are bound by position. The culture name is left out since
    // it is the key: the update searches by it and the insert appends it last.
    const QList<std::pair<QString, QString>> read = {
        {QStringLiteral("Code1"), sCode1.left(10)},
        {QStringLiteral("Code2"), sCode2.left(10)},
        {QStringLiteral("LanguageName"), sLanguageName.left(100)},
        {QStringLiteral("NativeName"), sNativeName.left(100)},
        {QStringLiteral("AbbrName"), sAbbrName.left(3)},
        {QStringLiteral("CountryCode"), sCountryCode.left(10)},
        {QStringLiteral("CultureCode"), sCultureCode.left(10)}};
    QStringList sets;
    QVariantList setValues;
    QVariantList values;
    for (const auto &[column, value] : read) {
        // Added before the empty test, so the insert always gets seven values here. With suite and
        // culture that makes nine, one for each of its question marks.
        values << value;
        // An item the locale data lacks never empties a value already stored (typed by hand).
        if (value.isEmpty())
            continue;
        // Column and value are added as a pair, which keeps the update's question marks and values
        // in step. If only the native name is empty, both lists hold six entries and the stored
        // native name stays.
        sets << QStringLiteral("[%1] = ?").arg(column);
        setValues << value;
    }
    // The select looks for suite and culture name, so "en-ZA" and "af-ZA" are separate rows
    // although they share a country. The update ends with the same two values, after those of the
    // SET list.
    const TUpsert result = Upsert(
        QStringLiteral("SELECT [RecID] FROM vcSysLanguageMst WHERE [Suite] = ? AND "
                       "[CultureName] = ?"),
        {suite, culture},
        QStringLiteral("UPDATE vcSysLanguageMst SET ") + sets.join(QStringLiteral(", "))
            + QStringLiteral(" WHERE [Suite] = ? AND [CultureName] = ?"),
        setValues + QVariantList{suite, culture},
        QStringLiteral("INSERT INTO vcSysLanguageMst (Suite, Code1, Code2, LanguageName, "
                       "NativeName, AbbrName, CountryCode, CultureCode, CultureName) VALUES (?, "
                       "?, ?, ?, ?, ?, ?, ?, ?)"),
        QVariantList{suite} + values + QVariantList{culture}, error);
    return result == TUpsert::Done;
}

// ---- TfrmVWYN202A ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN202A::MakeSpec()
{
    TMaintSpec s;
    s.code = QStringLiteral("VWYN202A");
    s.title = QStringLiteral("System Settings : Language Codes Maintenance");
    s.table = QStringLiteral("vcSysLanguageMst");
    s.keyField = QStringLiteral("edCode1");
    s.keyColoured = true;
    s.changeFocus = QStringLiteral("edLanguageName");
    s.labelWidth = 190;
    s.readErrorNo = QStringLiteral("202A-001");
    // Unlike cmbCurrency on the country screen, cmbCountryCode names no table here, because
    // loadCountries fills it. The language codes are Text rather than Upper, so "en" keeps its
    // case in the culture name.
    s.fields = {
        {"edSuite", "Software Suite", Kind::Upper, 20, "", "Suite", {}, true},
        {"edCode1", "Language Code (ISO 639-1)", Kind::Text, 3, "", "Code1", {}, false, {}, 150},
        {"edCode2", "Language Code (ISO 639-2)", Kind::Text, 3, "", "Code2", {}, false, {}, 150},
        {"edLanguageName", "Display Name", Kind::Text, 50, "", "LanguageName", {}, false, {},
         360},
        {"edNativeName", "Native Name", Kind::Text, 50, "", "NativeName", {}, false, {}, 360},
        {"edAbbrName", "Abbreviated Language Name", Kind::Upper, 3, "", "AbbrName", {}, false, {},
         150},
        {"cmbCountryCode", "Country", Kind::Lookup, 0, "", "CountryCode"},
        {"edCultureCode", "Culture Code", Kind::Text, 10, "", "CultureCode", {}, false, {}, 150},
        {"edCultureName", "Language Culture Name", Kind::Text, 3, "", "CultureName", {}, false,
         {}, 150},
    };
    // The suite of a stored row stays as it is.
    s.updateColumns = {"Code1",    "Code2",       "LanguageName", "NativeName",
                       "AbbrName", "CountryCode", "CultureCode",  "CultureName"};
    return s;
}

TfrmVWYN202A::TfrmVWYN202A(QWidget *parent)
    : TCodeMaintScreen(MakeSpec(), QStringLiteral("INTERNATIONAL STANDARD FOR LANGUAGE CODES"),
                       QStringLiteral("ISO 639-2 is the alpha-3 code of the standard. 21 of its "
                                      "languages have separate codes for bibliographic use "
                                      "(ISO 639-2/B) and for terminology (ISO 639-2/T)."),
                       parent)
{
    StatusBar1->setPanelText(1, QStringLiteral("Language Codes Maintenance"));
    SetPrompt(QStringLiteral("edCode1"), QStringLiteral("Example: en"));
    SetPrompt(QStringLiteral("edCode2"), QStringLiteral("Example: eng"));
    SetPrompt(QStringLiteral("edLanguageName"), QStringLiteral("Example: English South Africa"));
    SetPrompt(QStringLiteral("edNativeName"), QStringLiteral("Example: English"));
    SetPrompt(QStringLiteral("edAbbrName"), QStringLiteral("Example: ENS"));
    SetPrompt(QStringLiteral("edCultureCode"), QStringLiteral("Example: 0x1C09"));
    SetPrompt(QStringLiteral("edCultureName"), QStringLiteral("Example: en:ZA"));
    // Qt emits activated only when the user picks an item. The selections that
    // cmbCountryCodeChange makes itself therefore do not call it again.
    connect(countryCombo(), &QComboBox::activated, this, [this] {
        RunGuarded(Spec().code, QStringLiteral("cmbCountryCodeChange"),
                   [this] { cmbCountryCodeChange(); });
    });

    AddRequired(QStringLiteral("edCode1"),
                QStringLiteral("Please enter the language Code (ISO 639-1). Example: en"));
    AddRequired(QStringLiteral("edCode2"),
                QStringLiteral("Please enter the language Code (ISO 639-2). Example: eng"));
    AddRequired(QStringLiteral("edLanguageName"),
                QStringLiteral("Please enter the english name of the language."));
    AddRequired(QStringLiteral("edCultureName"),
                QStringLiteral("Please enter the language culture name. Example: en-ZA"));
    // Tests sCountryCode instead of the combo, because a stored country absent from the list
    // leaves the combo without a choice and is still valid.
    AddRule(QStringLiteral("cmbCountryCode"),
            QStringLiteral("Please enter the language culture name. Example: en-ZA"),
            [this] { return sCountryCode.trimmed().isEmpty(); });
    // The culture name is made again from its parts; a new one must be unique in the suite,
    // on add and when a change alters it.
    AddRule(QStringLiteral("edCode1"),
            QStringLiteral("The entered language already exists. Please enter a language code."),
            [this] {
                // This check also writes: whatever stands in edCultureName is replaced by the name
                // built from language code and country, so the value tested for duplicates is the
                // one shown in the field.
                const QString culture = cultureName();
                SetText(QStringLiteral("edCultureName"), culture);
                // A change that leaves the culture name as ExtractData read it cannot create a new
                // duplicate, so the query is skipped. The comparison respects case: "EN-ZA"
                // against "en-ZA" counts as altered.
                if (xFunction != 1 && culture == StoredValue(QStringLiteral("CultureName")))
                    return false;
                QString sql = QStringLiteral("SELECT [RecID] FROM vcSysLanguageMst")
                              + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(xSuite)
                              + QStringLiteral("   AND [CultureName] = ") + SqlQuoteN(culture);
                // Leaves out the row being edited. Otherwise, on a database that ignores case,
                // changing "en-ZA" to "EN-ZA" would find the row itself and be refused.
                if (xFunction != 1)
                    sql += QStringLiteral(" AND [RecID] <> ") + SqlQuote(QString::number(xRecID));
                return slc_CheckDuplicates(sql, QStringLiteral("vcSysLanguageMst"));
            });
}

// Gives null if the field is missing or is not a LookupCombo. Callers use the result without
// testing it, so cmbCountryCode must remain a Lookup field in MakeSpec.
crv::ui::LookupCombo *TfrmVWYN202A::countryCombo() const
{
    return qobject_cast<crv::ui::LookupCombo *>(Field(QStringLiteral("cmbCountryCode")));
}

// Run when the screen opens and again after the country screen closes, so that a country just
// saved there can be chosen.
void TfrmVWYN202A::loadCountries()
{
    slc_LoadCombo(QStringLiteral("vcSysCountryMst"), countryCombo(), QStringLiteral("*NEW*"));
}

// Uses the same form as ReadLocaleLanguage, so typed and imported rows are compared by the same
// key. Spaces around the code are dropped: "en " with ZA gives "en-ZA".
QString TfrmVWYN202A::cultureName() const
{
    return Text(QStringLiteral("edCode1")).trimmed() + u'-' + sCountryCode;
}

void TfrmVWYN202A::FormShow()
{
    // The list must be filled before the base opening, which settles what the combo shows, such as
    // no choice for a new row.
    loadCountries();
    TCodeMaintScreen::FormShow();
    if (xFunction != 1)
        LockWithColour({QStringLiteral("edCode2")});
}

// The base has to read the row first, because StoredValue answers from that reading. If it fails,
// sCountryCode keeps its earlier value; if the stored country is empty, the rule on cmbCountryCode
// asks for one before saving.
bool TfrmVWYN202A::ExtractData()
{
    if (!TCodeMaintScreen::ExtractData())
        return false;
    // A stored country that the combo does not offer is kept until another is chosen.
    sCountryCode = StoredValue(QStringLiteral("CountryCode"));
    return true;
}

void TfrmVWYN202A::cmbCountryCodeChange()
{
    crv::ui::LookupCombo *combo = countryCombo();
    // Holds for an ordinary choice; the branch for "<Add New>" below sets the country again.
    sCountryCode = ComboCode(combo);
    if (combo->currentText().trimmed() == QLatin1String("<Add New>")) {
        combo->selectIndex(-1);
        auto *country = new TfrmVWYN201A;
        // Setting a parent could turn the screen into a child drawn inside this one; passing its
        // flags with Qt::Dialog keeps it a window of its own.
        country->setParent(this, country->windowFlags() | Qt::Dialog);
        // Function 1 with record 0 opens it for a new row, and the suite is handed on so the
        // country is added where this language belongs. All three must be set before the screen
        // runs.
        country->xFunction = 1;
        country->xRecID = 0;
        country->xSuite = xSuite;
        crv::ui::Modal::exec(country);
        // The typed code has to be copied out before the screen is deleted. If nothing was typed
        // it is empty, and the rule on cmbCountryCode then refuses to save until a country is
        // chosen.
        const QString typed = country->Text(QStringLiteral("edCode2"));
        delete country;
        // Reloading comes before selecting, as the new country is not in the old list. Clearing
        // the choice in between means a code that is not found leaves nothing selected.
        loadCountries();
        combo->selectIndex(-1);
        combo->selectCode(typed);
        // The alpha-2 code typed there is the country, saved or not (chosen when it exists).
        sCountryCode = typed;
    }
    // Runs after both paths, so the culture name follows the new country: "en" with ZA chosen
    // shows "en-ZA".
    SetText(QStringLiteral("edCultureName"), cultureName());
}

// Supplies the value written for a column. The country comes from sCountryCode, so saving keeps a
// stored country that the combo does not offer, and stays in line with the culture name built from
// the same field.
QString TfrmVWYN202A::ColumnLiteral(const QString &column) const
{
    if (column == QLatin1String("CountryCode"))
        return SqlQuoteN(sCountryCode);
    return TCodeMaintScreen::ColumnLiteral(column);
}
