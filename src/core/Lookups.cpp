#include "core/Lookups.h"
#include "platform/ui/LookupCombo.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "data/DataModules.h"

#include <QComboBox>
#include <QSignalBlocker>

using crv::sql::SqlQuote;

namespace {

std::function<QDateTime()> s_serverClock;
bool s_duplicateCheckFailed = false;

bool given(const QString &filter)
{
    return !filter.trimmed().isEmpty();
}

// A list read on its own or, with a filter given, only the rows whose column holds it.
QString filteredBy(const QString &select, const char *column, const QString &filter,
                   const QString &orderBy)
{
    QString sql = select;
    if (given(filter))
        sql += QStringLiteral(" WHERE [") + QLatin1String(column) + QStringLiteral("] = ")
               + SqlQuote(filter);
    return sql + orderBy;
}

QString suite()
{
    return SqlQuote(gCurrentSuite);
}

// Text of a server date/time value as the process formats it (short date "yyyy/MM/dd").
QString dateTimeText(const QVariant &value)
{
    QDateTime dt;
    if (value.metaType().id() == QMetaType::QDateTime) {
        dt = value.toDateTime();
    } else if (value.metaType().id() == QMetaType::QDate) {
        dt = value.toDate().startOfDay();
    } else {
        const QString text = value.toString().trimmed();
        for (const char *format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss",
                                   "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                                   "yyyy-MM-dd"}) {
            dt = QDateTime::fromString(text, QLatin1String(format));
            if (dt.isValid())
                break;
        }
        if (!dt.isValid())
            return text;
    }
    return dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

/// What a combo's rows are read with: the code callers give (upper case, compared ignoring
/// case; the code tables of the locale data as their table is spelled) and the statement of
/// the filters.
struct ComboTable
{
    const char *code;
    bool exactCase;
    QString (*sql)(const QString &filter1, const QString &filter2);
};

const ComboTable kComboTables[] = {
    {"VCSYSSUITE", false, [](const QString &, const QString &) {
         return QStringLiteral("SELECT [Suite], [SuiteName] FROM vcSysSuite WITH (NOLOCK) ")
             + QStringLiteral(" ORDER BY [Suite] ");
     }},
    {"VCSVRCATEGORY", false, [](const QString &, const QString &) {
         return QStringLiteral("SELECT [SvrCatCode], [SvrCatDesc] FROM vcSvrCategory WITH (NOLOCK)")
             + QStringLiteral(" WHERE [Suite] = ") + suite()
             + QStringLiteral(" ORDER BY [SvrCatCode] ");
     }},
    {"VCCOMPANY", false, [](const QString &filter1, const QString &) {
         return filteredBy(
             QStringLiteral("SELECT [CO], [COName] FROM vcCompany WITH (NOLOCK) "),
             "CODBDBase", filter1, QStringLiteral(" ORDER BY [CO] "));
     }},
    {"VCBRANCH", false, [](const QString &filter1, const QString &) {
         return filteredBy(
             QStringLiteral("SELECT [Branch], [BRName] FROM vcBranch WITH (NOLOCK) "),
             "CO", filter1, QStringLiteral(" ORDER BY [Branch]"));
     }},
    {"VCMODULES", false, [](const QString &filter1, const QString &filter2) {
         QString sql =
             QStringLiteral("SELECT [ModCode], [ModName] FROM vcModules WITH (NOLOCK) ")
                 + QStringLiteral(" WHERE [Suite] = ") + suite();
         if (given(filter1)) {
             const QString yes = SqlQuote(QStringLiteral("Y"));
             if (filter2 == QLatin1String("M"))
                 sql += QStringLiteral(" AND [MonthEnd] = ") + yes;
             else if (filter2 == QLatin1String("D"))
                 sql += QStringLiteral(" AND [Display] = ") + yes;
             else if (filter2 == QLatin1String("S"))
                 sql += QStringLiteral(" AND [Swop] = ") + yes;
             else if (filter2 == QLatin1String("G"))
                 sql += QStringLiteral(" AND [ProcessGL] = ") + yes;
         }
         sql += QStringLiteral(" ORDER BY [ModCode]");
         return sql;
     }},
    {"VCSYSTXTP", false, [](const QString &filter1, const QString &filter2) {
         const QString f1 = SqlQuote(filter1);
         QString sql =
             QStringLiteral("SELECT [TxTp], [TxTpDesc] FROM vcSysTxTp WITH (NOLOCK) ")
                 + QStringLiteral(" WHERE [Suite] = ") + suite();
         if (given(filter1))
             sql += QStringLiteral(" AND [ModCode] = ") + f1;
         if (given(filter2)) {
             // A kind without a condition adds nothing, not a dangling " AND ".
             QString condition;
             if (filter2 == QLatin1String("0"))
                 condition = QStringLiteral(" [TxTpType] = ") + SqlQuote(QStringLiteral("N"));
             else if (filter2 == QLatin1String("1"))
                 condition = QStringLiteral(" [TxTpType] = ") + SqlQuote(QStringLiteral("S"));
             else if (filter2 == QLatin1String("2"))
                 condition = QStringLiteral(" [TxTpType] = ") + SqlQuote(QStringLiteral("X"));
             else if (filter2 == QLatin1String("3"))
                 condition = QStringLiteral(" [AllowGL] = ") + SqlQuote(QStringLiteral("Y"));
             if (!condition.isEmpty())
                 sql += QStringLiteral(" AND ") + condition;
         }
         sql += QStringLiteral(" ORDER BY [TxTp]");
         return sql;
     }},
    {"VCSETTINGS", false, [](const QString &filter1, const QString &filter2) {
         const QString f1 = SqlQuote(filter1);
         const QString f2 = SqlQuote(filter2);
         QString sql =
             QStringLiteral("SELECT [DisplayName], [DBType] FROM vcSettings WITH (NOLOCK) ")
                 + QStringLiteral(" WHERE [Suite] = ") + suite();
         if (given(filter1))
             sql += QStringLiteral(" AND [DBType] = ") + f1;
         if (given(filter2))
             sql += QStringLiteral(" AND [SvrCatCode] = ") + f2;
         sql += QStringLiteral(" ORDER BY [DisplaySeq]");
         return sql;
     }},
    {"VCVATFORM", false, [](const QString &, const QString &) {
         return QStringLiteral("SELECT [VatBoxNo], [Description] FROM vcVATForm  WITH (NOLOCK)")
             + QStringLiteral(" WHERE [SectionTotal] <> ") + SqlQuote(QStringLiteral("Y"))
             + QStringLiteral(" ORDER BY [VATBoxNo] ");
     }},
    {"VCSYSSQLDRIVERS", false, [](const QString &, const QString &) {
         return QStringLiteral("SELECT [SQLDriver], [Description] FROM vcSysSQLDrivers  WITH "
                               "(NOLOCK)")
             + QStringLiteral(" ORDER BY [SQLDriver] ");
     }},
    {"VCBANKMASTER", false, [](const QString &, const QString &) {
         return QStringLiteral("SELECT [BankCode], [BankName] FROM vcBankMaster WITH (NOLOCK) ")
             + QStringLiteral(" ORDER BY [BankCode]");
     }},
    {"VCBANKSTMCATS", false, [](const QString &filter1, const QString &) {
         return filteredBy(
             QStringLiteral("SELECT [CatCode], [Description] FROM vcBankSTMCats WITH (NOLOCK) "),
             "BankCode", filter1, QStringLiteral(" ORDER BY [CatCode]"));
     }},
    {"VCBANKSTMSUBCATS", false, [](const QString &filter1, const QString &filter2) {
         const QString f1 = SqlQuote(filter1);
         const QString f2 = SqlQuote(filter2);
         QString sql =
             QStringLiteral("SELECT [SubCatCode], [Description] FROM vcBankSTMCats WITH "
                            "(NOLOCK) ");
         if (given(filter1) && given(filter2))
             sql += QStringLiteral(" WHERE [BankCode] = ") + f1
                    + QStringLiteral(" AND [CatCode] = ") + f2;
         else if (given(filter1))
             sql += QStringLiteral(" WHERE [BankCode] = ") + f1;
         else if (given(filter2))
             sql += QStringLiteral(" WHERE [CatCode] = ") + f2;
         // Of one bank and category the category row itself comes first (blank code), so a
         // mapping can stay on the category; otherwise only sub-category rows are listed.
         if (!(given(filter1) && given(filter2)))
             sql += (given(filter1) || given(filter2) ? QStringLiteral(" AND ")
                                                      : QStringLiteral(" WHERE "))
                    + QStringLiteral("LTRIM(RTRIM(ISNULL([SubCatCode], ''))) <> ''");
         sql += QStringLiteral(" ORDER BY [SubCatCode]");
         return sql;
     }},
    {"VCBANKSTMSOURCE", false, [](const QString &filter1, const QString &) {
         return filteredBy(
             QStringLiteral("SELECT [SourceCode], [Description] FROM vcBankSTMSource WITH "
                            "(NOLOCK) "),
             "BankCode", filter1, QStringLiteral(" ORDER BY [SourceCode]"));
     }},
    {"VCCSVTEMPLATECODES", false, [](const QString &filter1, const QString &) {
         return filteredBy(
             QStringLiteral("SELECT [TemplateCode], [TemplateName] FROM vcCSVTemplateCodes "
                            "WITH (NOLOCK) "),
             "TemplateCode", filter1, QStringLiteral(" ORDER BY [TemplateCode]"));
     }},
    {"VCCSVTEMPLATEFIELDS", false, [](const QString &filter1, const QString &) {
         return filteredBy(
             QStringLiteral("SELECT [ColName], [ColDesc] FROM vcCSVTemplateFields WITH "
                            "(NOLOCK) "),
             "TemplateCode", filter1, QStringLiteral(" ORDER BY [TemplateCode]"));
     }},
    {"VCSYSDEVICES", false, [](const QString &filter1, const QString &) {
         return filteredBy(
             QStringLiteral("SELECT [DeviceCode], [DeviceName] FROM vcSysDevices WITH "
                            "(NOLOCK) "),
             "DeviceCode", filter1, QStringLiteral(" ORDER BY [DeviceCode], [DeviceName]"));
     }},
    {"vcSysCurrencyMst", true, [](const QString &, const QString &) {
         return QStringLiteral("SELECT [CCYCode], [CCYName] FROM vcSysCurrencyMst WITH (NOLOCK)")
             + QStringLiteral(" ORDER BY [CCYCode]");
     }},
    {"vcSysCountryMst", true, [](const QString &, const QString &) {
         return QStringLiteral("SELECT [Code2], [CountryName] FROM vcSysCountryMst WITH (NOLOCK)")
             + QStringLiteral(" ORDER BY [CountryName]");
     }},
    {"vcSysLanguageMst", true, [](const QString &filter1, const QString &) {
         return filteredBy(
             QStringLiteral("SELECT [CultureCode], [LanguageName] FROM vcSysLanguageMst WITH "
                            "(NOLOCK)"),
             "CountryCode", filter1, QStringLiteral(" ORDER BY [Code1]"));
     }},
    {"vcSysPaymentMethods", true, [](const QString &, const QString &) {
         return QStringLiteral("SELECT [MethodID], [Description] FROM vcSysPaymentMethods WITH "
                               "(NOLOCK)")
             + QStringLiteral(" ORDER BY [Description]");
     }},
};

} // namespace

QString slc_LoadComboSQL(const QString &tableCode, const QString &filter1,
                         const QString &filter2)
{
    for (const ComboTable &table : kComboTables) {
        const bool match = table.exactCase
                               ? tableCode == QLatin1String(table.code)
                               : tableCode.compare(QLatin1String(table.code), Qt::CaseInsensitive)
                                     == 0;
        if (match)
            return table.sql(filter1, filter2);
    }
    return {};
}

void slc_LoadCombo(const QString &tableCode, QComboBox *combo, const QString &flag,
                   const QString &filter1, const QString &filter2)
{
    if (!combo)
        return;
    const QString sql = slc_LoadComboSQL(tableCode, filter1, filter2);
    // Filling a combo is not a user's choice: no change signal reaches the screen.
    const QSignalBlocker block(combo);
    combo->clear();
    const QString f = flag.trimmed();
    if (f == QLatin1String("N")) {
    } else if (f == QLatin1String("*BLANK*")) {
        combo->addItem(QStringLiteral(" "));
    } else if (f == QLatin1String("*NEW*")) {
        combo->addItem(QStringLiteral(" "));
        combo->addItem(QStringLiteral("<Add New>"));
    } else {
        combo->addItem(QStringLiteral("*ALL* - ") + flag);
    }

    crv::sql::Query &query = cData.vcQuery1;
    query.close();
    query.setSql(sql);
    bool ok = false;
    if (query.open()) {
        ok = true;
        while (!query.eof()) {
            const QVariant code = query.value(query.recNo(), 0);
            const QVariant name = query.columns().size() > 1 ? query.value(query.recNo(), 1)
                                                             : QVariant();
            // A NULL code or description shows as empty text.
            crv::ui::LookupCombo::appendItem(combo, code.toString(), name.toString());
            query.next();
        }
    }
    if (!ok) {
        QString error = query.lastError();
        if (error.isEmpty())
            error = QStringLiteral("No SQL statement provided");
        ShowSystemError(QStringLiteral("SLC-001"),
                        QStringLiteral("SQL Error Reading ") + tableCode + QStringLiteral("\r")
                            + error,
                        QueryModuleName(), QStringLiteral("slc_LoadCombo"));
    }
    query.close();
    combo->setMaxVisibleItems(qBound(1, combo->count(), 20));
}

bool slc_CheckDuplicates(const QString &selectText, const QString &what)
{
    bool result = true;
    gParamI[1] = 0;
    s_duplicateCheckFailed = false;
    crv::sql::Query &query = cData.vcLoadQuery1;
    query.close();
    query.setSql(selectText);
    if (!query.open()) {
        s_duplicateCheckFailed = true;
        ShowSystemError(QStringLiteral("SLC-004"),
                        QStringLiteral("SQL Error on : ") + what + QStringLiteral("\r")
                            + query.lastError(),
                        QueryModuleName(), QStringLiteral("slc_CheckDuplicates"));
        query.close();
        return result;
    }
    if (query.eof())
        result = false;
    gParamI[1] = query.eof() ? 0 : query.fieldInt(QStringLiteral("RecID"));
    query.close();
    return result;
}

bool slc_CheckDuplicates(const QString &selectText, const QString &what,
                         crv::sql::Connection &connection)
{
    gParamI[1] = 0;
    s_duplicateCheckFailed = false;
    crv::sql::Query query;
    query.setConnection(&connection);
    query.setSql(selectText);
    if (!query.open()) {
        s_duplicateCheckFailed = true;
        ShowSystemError(QStringLiteral("SLC-004"),
                        QStringLiteral("SQL Error on : ") + what + QStringLiteral("\r")
                            + query.lastError(),
                        QueryModuleName(), QStringLiteral("slc_CheckDuplicates"));
        return true;
    }
    const bool found = !query.eof();
    gParamI[1] = found ? query.fieldInt(QStringLiteral("RecID")) : 0;
    query.close();
    return found;
}

QString slc_DuplicateRefusal(const QString &duplicateText)
{
    // The entry is still refused, but the error box gave the reason: no duplicate was found.
    return s_duplicateCheckFailed
               ? QStringLiteral("The entry could not be checked for duplicates; it was not saved")
               : duplicateText;
}

TDuplicateProbe slc_ProbeDuplicates(const QString &selectText, crv::sql::Connection &connection,
                                    QString *error)
{
    crv::sql::Query query;
    query.setConnection(&connection);
    query.setSql(selectText);
    if (!connection.isOpen() || !query.open()) {
        if (error)
            *error = connection.isOpen() ? query.lastError()
                                         : QStringLiteral("The connection is not open");
        return TDuplicateProbe::Error;
    }
    const bool found = !query.eof();
    query.close();
    return found ? TDuplicateProbe::Found : TDuplicateProbe::NotFound;
}

bool slc_Valiedate_SvrCategory(const QString &code)
{
    ClearParamCache(QString());
    crv::sql::Query &query = cData.vcLoadQuery1;
    query.close();
    query.setSql(QStringLiteral("SELECT * FROM vcSvrCategory WITH (NOLOCK) ")
                 + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(QStringLiteral("CORVANE"))
                 + QStringLiteral(" AND [SvrCatCode] = ") + SqlQuote(code));
    if (!query.open()) {
        ShowSystemError(QStringLiteral("999999"),
                        QStringLiteral("SQL Error on Table: vcSvrCategory :-\r")
                            + query.lastError(),
                        QueryModuleName(), QStringLiteral("slc_Valiedate_SvrCategory"));
        query.close();
        return false;
    }
    const bool found = !query.eof();
    if (found)
        gParamS[1] = query.fieldStr(QStringLiteral("SvrCatDesc"));
    query.close();
    return found;
}

int slc_GetLastRecID()
{
    return slc_GetLastRecID(cData.CorvaneCommon);
}

int slc_GetLastRecID(crv::sql::Connection &connection)
{
    // The executor reads SCOPE_IDENTITY() in the same server batch as each INSERT it runs: a
    // later batch would see NULL there, and @@IDENTITY may name a row a trigger inserted.
    return int(LastBatchIdentity(connection));
}

QString ServerTimestamp()
{
    if (s_serverClock)
        return FirstWord(dateTimeText(s_serverClock()));
    QString result = QStringLiteral("Not Found");
    crv::sql::Query query(&cData.CorvaneCommon);
    query.setSql(QStringLiteral("SELECT current_timestamp as SDate"));
    if (!query.open()) {
        const QString error = query.lastError();
        ShowSystemError(QStringLiteral("999999"),
                        QStringLiteral("SQL Error on Table: XXXXX :-\r") + error,
                        QueryModuleName(), QString());
        throw EDatabaseError(error);
    }
    if (!query.eof())
        result = FirstWord(dateTimeText(query.field(QStringLiteral("SDate"))));
    query.close();
    return result;
}

void SetServerClock(std::function<QDateTime()> clock)
{
    s_serverClock = std::move(clock);
}
