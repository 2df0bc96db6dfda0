/*
 * Lists, edits and imports the country rows of a suite in vcSysCountryMst. The import handles a
 * locale in two steps that share the list's public fields: ReadLocaleCountry fills them and
 * decides whether they make a row, then UpsertCountryCode writes what they hold, so the second
 * step relies on the first having returned true. Suite and numeric code together identify a
 * country, both in the import and in the duplicate check of the maintenance screen. That screen
 * derives the numeric code from the alpha-2 code while a row is added; on a change the codes stay
 * fixed.
 */
#include "screens/masters/vwyn201.h"

#include "core/Globals.h"
#include "core/IsoCodes.h"
#include "platform/os/LocaleSource.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/OfficeStatusBar.h"

using crv::sql::SqlQuote;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

// ---- TfrmVWYN201 -------------------------------------------------------------------------------

TListSpec TfrmVWYN201::MakeSpec()
{
    TListSpec s = CodeListSpec(QStringLiteral("VWYN201"),
                               QStringLiteral("System Settings : Country Codes Maintenance"),
                               QStringLiteral("vcSysCountryMst"),
                               QStringLiteral(" ORDER BY [CountryName]"));
    // These settings replace or complete what CodeListSpec filled in, so they have to come after
    // that call.
    s.size = QSize(1010, 560);
    s.gridKeyHandler = false;
    s.exitHidesFindPanel = false;
    s.columns = {
        CodeColumn("RecID", "RecID", 0, false),
        CodeColumn("Code2", "Alpha-2", 65, true),
        CodeColumn("Code3", "Alpha-3", 65, true),
        CodeColumn("NumCode", "Numeric Code", 95, true),
        CodeColumn("CountryName", "Display Name (EN)", 230, false),
        CodeColumn("NativeName", "Native Name", 200, false),
        CodeColumn("Currency", "Currency", 75, true),
        CodeColumn("PhoneCode", "Phone Code", 85, true),
    };
    return s;
}

// MakeSpec is static, so it can run here before any part of the object has been constructed.
TfrmVWYN201::TfrmVWYN201(QWidget *parent) : TCodeListScreen(MakeSpec(), parent)
{
    StatusBar1->setPanelText(1, QStringLiteral("Country Codes Maintenance"));
    EnableImport({QStringLiteral("Import Country Codes"),
                  QStringLiteral("Do you want to import all country codes from locale "
                                 "information?"),
                  QStringLiteral("Importing country codes..."),
                  QStringLiteral("Country code importation complete.")});
}

// The screen is returned without a parent, so its lifetime is in the hands of the caller.
TMaintScreen *TfrmVWYN201::CreateMaintenance()
{
    return new TfrmVWYN201A;
}

// Fills all six fields even when the result is false; they describe a row to write only after
// true.
bool TfrmVWYN201::ReadLocaleCountry(quint32 lcid)
{
    // Every value is taken afresh: an item a locale lacks stays empty.
    const crv::os::TLocaleItems items = crv::os::LocaleSource().Read(lcid);
    sCode2 = items.countryAlpha2;
    sCode3 = items.countryAlpha3;
    sCountryName = items.countryName;
    sNative = items.countryNativeName;
    sCurrency = items.currencyCode;
    // The dialling code is looked up from the alpha-2 code just read, so sCode2 has to be set
    // before this line.
    sDialingCode = CountryDiallingCode(sCode2);
    // The native name, currency and dialling code may be missing; the two alpha codes and the
    // English name may not.
    if (!items.exists || sCode2.isEmpty() || sCode3.isEmpty() || sCountryName.isEmpty())
        return false;
    // The numeric code is part of the key used by UpsertCountryCode. Without this test each
    // country with no known number would be converted to 0, and they would all overwrite one row
    // of the suite.
    return !CountryNumericCode(sCode2).isEmpty();
}

// Several locales can name the same country: with English and Afrikaans for ZA, both look for
// NumCode 710, so the first may insert the row and the second then updates it. The values of the
// locale read last remain.
bool TfrmVWYN201::UpsertCountryCode(QString *error)
{
    const QString suite = gCurrentSuite.left(20);
    // The column is compared as a number, so leading zeros do not matter: "036" becomes 36.
    const int numCode = CountryNumericCode(sCode2).toInt();
    bool isNumber = false;
    // toInt needs the whole text to be a number: "27" gives 27, while empty text or "1-684" gives
    // 0.
    int phone = sDialingCode.toInt(&isNumber);
    if (!isNumber)
        phone = 0;
    // Cut to the columns: SQL Server refuses longer text.
    const QString code2 = sCode2.left(2);
    const QString code3 = sCode3.left(3);
    // Upper case comes before the cut because it can lengthen a text ("ß" becomes "SS"); the other
    // order could exceed 100 characters.
    const QString name = sCountryName.toUpper().left(100);
    const QString native = sNative.left(100);
    const QString currency = sCurrency.left(3);
    // A native name the locale data lacks never empties one already stored (typed by hand).
    const bool keepNative = native.isEmpty();
    // Values are bound by position, so each list must follow the question marks of its statement:
    // seven values when the native name is kept, eight when it is written, the suite and number
    // last in both. The insert takes the native name even when empty, since a new row has nothing
    // to preserve.
    const TUpsert result = Upsert(
        QStringLiteral("SELECT [RecID] FROM vcSysCountryMst WHERE [Suite] = ? AND [NumCode] = ?"),
        {suite, numCode},
        keepNative ? QStringLiteral("UPDATE vcSysCountryMst SET [Code2] = ?, [Code3] = ?,  "
                                    "[CountryName] = ?, [Currency] = ?, [PhoneCode] = ?  WHERE "
                                    "[Suite] = ? AND [NumCode] = ?")
                   : QStringLiteral("UPDATE vcSysCountryMst SET [Code2] = ?, [Code3] = ?,  "
                                    "[CountryName] = ?, [NativeName] = ?, [Currency] = ?, "
                                    "[PhoneCode] = ?  WHERE [Suite] = ? AND [NumCode] = ?"),
        keepNative ? QVariantList{code2, code3, name, currency, phone, suite, numCode}
                   : QVariantList{code2, code3, name, native, currency, phone, suite, numCode},
        QStringLiteral("INSERT INTO vcSysCountryMst (Suite, Code2, Code3, NumCode, CountryName, "
                       "NativeName, Currency, PhoneCode) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {suite, code2, code3, numCode, name, native, currency, phone}, error);
    // A failed select and a failed write both count as false here; the text in error tells them
    // apart from success for the caller.
    return result == TUpsert::Done;
}

// ---- TfrmVWYN201A ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN201A::MakeSpec()
{
    TMaintSpec s;
    s.code = QStringLiteral("VWYN201A");
    s.title = QStringLiteral("System Settings : Country Codes Maintenance");
    s.table = QStringLiteral("vcSysCountryMst");
    s.keyField = QStringLiteral("edCode2");
    s.keyColoured = true;
    s.changeFocus = QStringLiteral("edCountryName");   // the codes are locked
    s.labelWidth = 170;
    s.readErrorNo = QStringLiteral("201A-001");
    // The lengths of suite, codes and names (20, 2, 3, 100) equal the cuts in UpsertCountryCode.
    // Change both together, or typed and imported rows will follow different limits.
    s.fields = {
        {"edSuite", "Software Suite", Kind::Upper, 20, "", "Suite", {}, true},
        {"edCode2", "Country Alpha-2 Code", Kind::Upper, 2, "", "Code2", {}, false, {}, 110},
        {"edCode3", "Country Alpha-3 Code", Kind::Upper, 3, "", "Code3", {}, false, {}, 110},
        TFieldDef{"edNumCode", "Numeric Code", Kind::Digits, 3, "0", "NumCode", {}, false, {},
                  110}.Align(Qt::AlignCenter),
        {"edCountryName", "Country Name", Kind::Upper, 100, "", "CountryName", {}, false, {}, 360},
        {"edNativeName", "Native Name", Kind::Upper, 100, "", "NativeName", {}, false, {}, 360},
        {"cmbCurrency", "Currency Code", Kind::Lookup, 0, "", "Currency", {}, false,
         "vcSysCurrencyMst"},
        TFieldDef{"edPhoneCode", "Phone Code", Kind::Digits, 0, "0", "PhoneCode", {}, false, {},
                  110}.Align(Qt::AlignCenter),
    };
    // The update writes neither the suite of the row nor its codes.
    s.updateColumns = {"CountryName", "NativeName", "Currency", "PhoneCode"};
    return s;
}

TfrmVWYN201A::TfrmVWYN201A(QWidget *parent)
    : TCodeMaintScreen(MakeSpec(), QStringLiteral("INTERNATIONAL STANDARD FOR COUNTRY CODES"),
                       QStringLiteral("The country codes can be represented either as a "
                                      "two-letter code (alpha-2) which is recommended as the "
                                      "general-purpose code, a three-letter code (alpha-3) which "
                                      "is more closely related to the country name and a "
                                      "three-digit numeric code (numeric-3) which can be useful "
                                      "if you need to avoid using Latin script."),
                       parent)
{
    StatusBar1->setPanelText(1, QStringLiteral("Country Codes Maintenance"));
    SetPrompt(QStringLiteral("edCode2"), QStringLiteral("Example: ZA"));
    SetPrompt(QStringLiteral("edCode3"), QStringLiteral("Example: ZAF"));
    SetPrompt(QStringLiteral("edNumCode"), QStringLiteral("Ex. 710"));
    SetPrompt(QStringLiteral("edCountryName"), QStringLiteral("Example: South Africa"));
    SetPrompt(QStringLiteral("edNativeName"), QStringLiteral("Example: South Africa"));
    // The cast gives null if the field is of another widget type; the numeric code is then simply
    // not proposed.
    if (auto *code2 = qobject_cast<crv::ui::LabeledEdit *>(Field(QStringLiteral("edCode2"))))
        connect(code2, &crv::ui::LabeledEdit::editingFinished, this, [this] { edCode2Exit(); });

    // The condition returns true when the entry must be refused. Empty text, "0" and "000" all
    // convert to 0 and so count as missing.
    AddRule(QStringLiteral("edNumCode"), QStringLiteral("Please enter the country NumCode code"),
            [this] { return Text(QStringLiteral("edNumCode")).toInt() == 0; });
    AddRequired(QStringLiteral("edCode2"),
                QStringLiteral("Please enter the country alpha-2 code"));
    AddRequired(QStringLiteral("edCode3"),
                QStringLiteral("Please enter the country alpha-3 code"));
    AddRequired(QStringLiteral("edCountryName"),
                QStringLiteral("Please enter the country's name"));
    // The query is built inside the lambda, so it uses the values present when the check runs.
    // Although the check belongs to edCode2, it searches by suite and numeric code, the key of the
    // import; the conversion to a number makes "036" search for 36.
    AddDuplicateCheck(
        QStringLiteral("edCode2"),
        [this] {
            return QStringLiteral("SELECT [RecID] FROM vcSysCountryMst")
                   + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(xSuite)
                   + QStringLiteral("   AND [NumCode] = ")
                   + SqlQuote(QString::number(Text(QStringLiteral("edNumCode")).toInt()));
        },
        QStringLiteral("vcSysCountryMst"), [] {
            return QStringLiteral("The entered country code already exists. Please enter a "
                                  "unique code.");
        });
}

// The base opening runs first and the extra locks follow it. An xFunction of 1 means a new row,
// where both codes must stay open for typing.
void TfrmVWYN201A::FormShow()
{
    TCodeMaintScreen::FormShow();
    // The update does not write the codes, so they are not offered for change.
    if (xFunction != 1)
        LockWithColour({QStringLiteral("edCode3"), QStringLiteral("edNumCode")});
}

void TfrmVWYN201A::edCode2Exit()
{
    // Outside an add the number belongs to a stored row and is locked, so it must not be
    // recalculated.
    if (xFunction != 1)
        return;
    // "ZA" gives 710. An unknown code gives 0, which the rule on edNumCode refuses until a number
    // is typed. Finishing the alpha-2 field again replaces a number typed by hand.
    const int numCode = CountryNumericCode(Text(QStringLiteral("edCode2"))).toInt();
    SetText(QStringLiteral("edNumCode"), QString::number(numCode));
}
