/*
 * Connects the function names that report layouts call to code that answers them.
 * RegisterReportFunctions fills the registry with callables; nothing is evaluated then, so each
 * call sees the globals and the database as they stand at that moment. Functions that need the
 * database go through runQuery, which copies the first row out of one of gData's query objects and
 * closes it again. Those objects are shared, so a result set that other code holds open on the
 * same one is lost by such a call.
 */
#include "reporting/ReportFunctions.h"

#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/report/ReportFunctions.h"
#include "platform/sql/Connection.h"
#include "reporting/AmountWords.h"

#include <functional>

using crv::report::FunctionParam;
using crv::report::ReportFunction;
using crv::report::ValueType;
using crv::sql::SqlQuote;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Runs a query rebuilt from its lines; the query is always closed afterwards.
struct QueryRun
{
    // ok tells a failed query from one that ran without finding a row; found is set only when both
    // the query worked and a row came back.
    bool ok = false;
    bool found = false;
    QString error;
    QVariantList row;
    QStringList columns;
};

// Takes over the given query object completely: whatever it had open is closed, its binds and text
// are replaced, and it is left closed. Only the first row is kept, so a caller that may match
// several rows gets whichever the database returns first.
QueryRun runQuery(crv::sql::Query &query, const QStringList &lines)
{
    QueryRun run;
    query.close();
    // The object may still carry the binds of an earlier use, while the texts built here hold
    // their values inline.
    query.setBinds({});
    query.setSql(lines.join(QLatin1Char('\n')));
    run.ok = query.open();
    if (!run.ok) {
        run.error = query.lastError();
    } else if (!query.isEmpty()) {
        query.first();
        run.found = true;
        run.columns = query.columns();
        // Values are copied into the result, in the same order as the column names, because they
        // are needed after the close below. column() depends on the two lists matching index by
        // index.
        for (int c = 0; c < run.columns.size(); ++c)
            run.row << query.value(0, c);
    }
    query.close();
    return run;
}

// Finds a value by name without regard to case, so the spelling in the code need not match the one
// the database reports. An unknown name, or a run without a row, gives an invalid QVariant, which
// reads as an empty text or as 0.
QVariant column(const QueryRun &run, const QString &name)
{
    for (int c = 0; c < run.columns.size(); ++c) {
        if (run.columns.at(c).compare(name, Qt::CaseInsensitive) == 0)
            return run.row.value(c);
    }
    return {};
}

// QList::value answers a default QVariant for an index out of range, so a short argument list
// yields empty texts instead of an out-of-range access.
QString arg(const QVariantList &args, int index)
{
    return args.value(index).toString();
}

// The one place where a registry entry is put together. The order of params fixes the positions at
// which execute finds its arguments, so both have to change together.
void add(const QString &name, const QString &declaration, ValueType result,
         const QList<FunctionParam> &params,
         std::function<QVariant(const QVariantList &)> execute)
{
    ReportFunction function;
    function.name = name;
    function.category = kReportFunctionCategory;
    function.declaration = declaration;
    function.params = params;
    function.resultType = result;
    function.execute = std::move(execute);
    crv::report::FunctionRegistry::instance().add(function);
}

// A function without parameters that answers a text.
void addText(const QString &name, const QString &declaration, std::function<QString()> value)
{
    // The argument list is ignored, and the text is produced anew at each call because the
    // callable is stored, not its result.
    add(name, declaration, ValueType::String, {},
        [value = std::move(value)](const QVariantList &) { return QVariant(value()); });
}

// The many functions that answer one global value as it stands at the call.
void addGlobal(const QString &name, const QString &declaration, const QString *global)
{
    // The pointer is captured, not the text, so a global changed after registration shows in the
    // next report. The pointed-to string must therefore live as long as the registry entry; the
    // calls below pass globals only.
    addText(name, declaration, [global] { return *global; });
}

} // namespace

// A company or branch of blanks alone counts as missing and takes the configured code. Trimming
// serves only that test: any other code goes into the query as it was passed, and the warehouse is
// tested untrimmed.
QString rep_WHName(const QString &company, const QString &branch, const QString &warehouse)
{
    const QString co = company.trimmed().isEmpty() ? gCompanyCode : company;
    const QString br = branch.trimmed().isEmpty() ? gBranchCode : branch;
    if (co.isEmpty() || br.isEmpty() || warehouse.isEmpty())
        return {};
    const QueryRun run = runQuery(gData.vQuery1,
                                  {QStringLiteral("SELECT WHNAME FROM SYSWH"),
                                   QStringLiteral(" WHERE CO = ") + SqlQuote(co),
                                   QStringLiteral(" AND BRANCH = ") + SqlQuote(br),
                                   QStringLiteral(" AND WH = ") + SqlQuote(warehouse)});
    // A failed query and a missing warehouse look the same to the report, since the error text is
    // dropped here.
    return run.found ? column(run, QStringLiteral("WHNAME")).toString() : QString();
}

// Adds up the eight ageing columns of the first matching row. With DCURR 100, D030 50 and the rest
// 0 the answer is 150. It uses vQuery2, so it leaves the result sets of vQuery1 alone.
double rep_DebtorBalance(const QString &account, int period)
{
    const QueryRun run = runQuery(
        gData.vQuery2,
        {QStringLiteral(" SELECT * FROM DEBBALANCE WITH (NOLOCK)"),
         QStringLiteral(" WHERE [CO]    = ") + SqlQuote(gCompanyCode),
         QStringLiteral(" AND [BRANCH]  = ") + SqlQuote(gBranchCode),
         QStringLiteral(" AND [ACCOUNT] = ") + SqlQuote(account),
         QStringLiteral(" AND [AP]      = ") + SqlQuote(QString::number(period))});
    // found is also false after a failed query, so an error prints as a zero balance.
    if (!run.found)
        return 0;
    long double total = 0;
    // A NULL value or an absent column adds 0, so one gap in the row does not spoil the total.
    for (const char *name : {"DCURR", "D030", "D060", "D090", "D120", "D150", "D180", "DOver"})
        total += column(run, QLatin1String(name)).toDouble();
    return double(total);
}

// Takes two passes: the first finds the longest trimmed name, the second pads the names with dots
// so that the colons line up. For "Branch" (6) and "From Date" (9) width becomes 10, giving 6 and
// 3 dots, and both colons follow after 12 characters.
QString rep_SelectionCriteria()
{
    qsizetype width = 0;
    for (const TReportCriterion &c : std::as_const(gReportCriteria))
        width = qMax(width, c.Criterion.trimmed().size());
    if (gReportCriteria.isEmpty())
        return {};
    ++width;
    QString result;
    for (const TReportCriterion &c : std::as_const(gReportCriteria)) {
        const QString criterion = c.Criterion.trimmed();
        // width is at least one more than any name, so the dot count is never below 3. It must be
        // measured on the trimmed names, as they are the ones printed.
        result += criterion + QString(width - criterion.size() + 2, QLatin1Char('.'))
                  + QLatin1String(": ") + c.Value + QLatin1Char('\r');
    }
    return result;
}

// Both codes are required and no default replaces them; without either one the database is not
// asked.
QString rep_Message(const QString &modCode, const QString &msgCode)
{
    if (modCode.isEmpty() || msgCode.isEmpty())
        return {};
    const QueryRun run = runQuery(gData.vQuery1,
                                  {QStringLiteral("SELECT MSGTEXT FROM SYSMESSAGE"),
                                   QStringLiteral(" WHERE CO = ") + SqlQuote(gCompanyCode),
                                   QStringLiteral(" AND BRANCH = ") + SqlQuote(gBranchCode),
                                   QStringLiteral(" AND MODCODE = ") + SqlQuote(modCode),
                                   QStringLiteral(" AND MSGCODE = ") + SqlQuote(msgCode)});
    // The error is returned as the function's text, so it appears on the report in the place of
    // the message. An unknown code gives an empty text instead.
    if (!run.ok)
        return QStringLiteral("ERROR : ") + run.error;
    return run.found ? column(run, QStringLiteral("MSGTEXT")).toString() : QString();
}

// Only a truly empty argument takes the configured code. Unlike in rep_WHName, a code made of
// blanks is searched for as it stands.
QString rep_DBBranchName(const QString &company, const QString &branch)
{
    const QString co = company.isEmpty() ? gCompanyCode : company;
    const QString br = branch.isEmpty() ? gBranchCode : branch;
    const QueryRun run = runQuery(gData.vQuery1,
                                  {QStringLiteral("SELECT BRName FROM SYSBranch"),
                                   QStringLiteral(" WHERE CO = ") + SqlQuote(co),
                                   QStringLiteral(" AND Branch = ") + SqlQuote(br)});
    if (!run.ok)
        return QStringLiteral("ERROR : ") + run.error;
    return run.found ? column(run, QStringLiteral("BRName")).toString() : QString();
}

// Looks up by company and type only, so the branches of a company share their descriptions. It
// runs on vLoadQuery1, apart from the other lookups here.
QString rep_TenderType(const QString &tenderType)
{
    const QueryRun run = runQuery(
        gData.vLoadQuery1,
        {QStringLiteral("SELECT * FROM SYSTender WITH (NOLOCK)"),
         QStringLiteral(" WHERE [CO] = ") + SqlQuote(gCompanyCode),
         QStringLiteral(" AND [TenderType] = ") + SqlQuote(tenderType)});
    if (!run.ok)
        return QStringLiteral("ERROR : ") + run.error;
    return run.found ? column(run, QStringLiteral("TenderDesc")).toString() : QString();
}

// The first text of each entry is the name under which the function is registered, and the
// declaration repeats the name and parameters as text. Nothing here compares the two, so a renamed
// function or changed parameter needs both edited, and params with them.
void RegisterReportFunctions()
{
    addText("CompanyName", "function CompanyName :String;",
            [] { return gCompanyCode + QLatin1String(" - ") + gCOName; });
    addGlobal("CompanyNameOnly", "function CompanyNameOnly :String;", &gCOName);
    addText("CompanyAddress", "function CompanyAddress :String;", [] {
        return gCOAddress1 + kCrLf + gCOAddress2 + kCrLf + gCOAddress3 + kCrLf + gCOAddress4;
    });
    addGlobal("CompanyAddress01", "function CompanyAddress01 :String;", &gCOAddress1);
    addGlobal("CompanyAddress02", "function CompanyAddress02 :String;", &gCOAddress2);
    addGlobal("CompanyAddress03", "function CompanyAddress03 :String;", &gCOAddress3);
    addGlobal("CompanyAddress04", "function CompanyAddress04 :String;", &gCOAddress4);
    addGlobal("CompanyPhone", "function CompanyPhone :String;", &gCOPhone);
    addGlobal("CompanyFax", "function CompanyFax :String;", &gCOFax);
    addGlobal("CompanyEMail", "function CompanyEMail :String;", &gCOEMail);
    addGlobal("CompanyVATNo", "function CompanyVATNo :String;", &gCOVATNo);
    addGlobal("CompanyRegNo", "function CompanyRegNo :String;", &gCORegNo);
    addGlobal("CompanyWebSite", "function CompanyWebSite :String;", &gCOWebSite);
    // The labels are padded to equal length, so the colons line up in a fixed-width font. The last
    // line carries no line break.
    addText("CompanyBankDetails", "function CompanyBankDetails:String;", [] {
        return QLatin1String("Bank Name   : ") + gCOBankName + kCrLf
               + QLatin1String("Branch Code : ") + gCOBankBranchCode + kCrLf
               + QLatin1String("Account No. : ") + gCOAccNo;
    });
    addGlobal("CompanyBankName", "function CompanyBankName:String;", &gCOBankName);
    addGlobal("CompanyBankBranchName", "function CompanyBankBranchName:String;",
              &gCOBankBranchName);
    addGlobal("CompanyBankBranchCode", "function CompanyBankBranchCode:String;",
              &gCOBankBranchCode);
    addGlobal("CompanyBankAccNo", "function CompanyBankAccNo:String;", &gCOAccNo);
    addGlobal("CompanyBankAccName", "function CompanyBankAccName:String;", &gCOAccName);
    addText("BranchName", "function BranchName :String;",
            [] { return gBranchCode + QLatin1Char('-') + gBranchName; });
    addGlobal("BranchNameOnly", "function BranchNameOnly :String;", &gBranchName);
    addGlobal("BranchShortName", "function BranchShortName :String;", &gBranchShortName);
    addText("BranchSpecificAddress", "function BranchSpecificAddress :String;", [] {
        return gBranchAddress1 + kCrLf + gBranchAddress2 + kCrLf + gBranchAddress3 + kCrLf
               + gBranchAddress4;
    });
    addGlobal("BranchAddress01", "function BranchAddress01 :String;", &gBranchAddress1);
    addGlobal("BranchAddress02", "function BranchAddress02 :String;", &gBranchAddress2);
    addGlobal("BranchAddress03", "function BranchAddress03 :String;", &gBranchAddress3);
    addGlobal("BranchAddress04", "function BranchAddress04 :String;", &gBranchAddress4);
    addGlobal("BranchTelephone", "function BranchTelephone :String;", &gBranchTelephone);
    addGlobal("BranchFax", "function BranchFax:String;", &gBranchFax);
    addGlobal("BranchEMail", "function BranchEMail :String;", &gBranchEMail);
    addGlobal("BranchWebSite", "function BranchWebSite :String;", &gBranchWebSite);
    // The bank entries read the gBR globals, not the gBranch ones: BranchBankBranchName answers
    // gBRBranchName, while BranchNameOnly above answers gBranchName.
    addGlobal("BranchBankName", "function BranchBankName:String;", &gBRBankName);
    addGlobal("BranchBankBranchName", "function BranchBankBranchName:String;", &gBRBranchName);
    addGlobal("BranchBankBranchCode", "function BranchBankBranchCode:String;", &gBRBranchCode);
    addGlobal("BranchBankAccNo", "function BranchBankAccNo:String;", &gBRAccNo);
    addGlobal("BranchBankAccName", "function BranchBankAccName:String;", &gBRAccName);
    addGlobal("BranchVATNo", "function BranchVATNo :String;", &gBranchVATNo);
    addGlobal("BranchRegNo", "function BranchRegNo :String;", &gBranchRegNo);
    add("WHName", "function WHName(aCompany: String; aBranch: String; aWH: String): string;",
        ValueType::String,
        {{"aCompany", ValueType::String}, {"aBranch", ValueType::String},
         {"aWH", ValueType::String}},
        [](const QVariantList &a) { return QVariant(rep_WHName(arg(a, 0), arg(a, 1),
                                                               arg(a, 2))); });
    addText("UserName", "function UserName :String;",
            [] { return QLatin1Char('[') + gUserCode + QLatin1String("] - ") + gLoginUser; });
    addGlobal("Version", "function Version :String;", &gProgramVersion);
    addText("ReportName", "function ReportName : String;",
            [] { return QLatin1Char('(') + gReportCode + QLatin1String(") - ") + gReportName; });
    // Only the file name is built; whether the file exists is not checked. Company "01" and branch
    // "02" give "0102-LOGO-SMALL-1.jpg" directly behind gImagePath, with no separator added in
    // between.
    addText("GetSmallImage", "function GetSmallImage : String;", [] {
        return gImagePath + gCompanyCode + gBranchCode + QLatin1String("-LOGO-SMALL-1.jpg");
    });
    // The large logo depends on the company alone, so its branches share one file.
    addText("GetLargeImage", "function GetLargeImage : String;", [] {
        return gImagePath + QLatin1String("LOGO-FULL-") + gCompanyCode + QLatin1String(".jpg");
    });
    // The amount is declared as a text, which leaves the reading of decimal signs to AmtInWords.
    add("AmtInWords", "function AmtInWords(aAmount :String) :String;", ValueType::String,
        {{"aAmount", ValueType::String}},
        [](const QVariantList &a) { return QVariant(AmtInWords(arg(a, 0))); });
    addText("GetLblType", "function GetLblType :String;", [] { return QStringLiteral("NORMAL"); });
    // A missing or non-numeric period becomes 0 through toInt and is searched for as period "0".
    add("GetDebtorBalance", "function GetDebtorBalance(aDebAcc: String; aAP: Integer): Double;",
        ValueType::Double, {{"aDebAcc", ValueType::String}, {"aAP", ValueType::Integer}},
        [](const QVariantList &a) {
            return QVariant(rep_DebtorBalance(arg(a, 0), a.value(1).toInt()));
        });
    add("RePrint", "function RePrint : Boolean;", ValueType::Boolean, {},
        [](const QVariantList &) { return QVariant(false); });
    addText("SelectionCriteria", "function SelectionCriteria : String;", rep_SelectionCriteria);
    // Counts the same list that SelectionCriteria prints, which writes one entry per criterion.
    add("SelectionCriteriaLines", "function SelectionCriteriaLines : Integer;",
        ValueType::Integer, {},
        [](const QVariantList &) { return QVariant(int(gReportCriteria.size())); });
    add("GetMessage", "function GetMessage(aModCode: String; aMsgCode: String): String;",
        ValueType::String, {{"aModCode", ValueType::String}, {"aMsgCode", ValueType::String}},
        [](const QVariantList &a) { return QVariant(rep_Message(arg(a, 0), arg(a, 1))); });
    // The declaration names the parameters as GetMessage does; they are company and branch.
    add("GetDBBranchName",
        "function GetDBBranchName(aModCode: String; aMsgCode: String): String;",
        ValueType::String, {{"aModCode", ValueType::String}, {"aMsgCode", ValueType::String}},
        [](const QVariantList &a) { return QVariant(rep_DBBranchName(arg(a, 0), arg(a, 1))); });
    // Registers GetTenderType1 to GetTenderType4, each without parameters. type is captured by
    // value, since the loop variable is gone when a report calls; GetTenderType3 then looks up
    // type "3".
    for (int type = 1; type <= 4; ++type) {
        const QString name = QStringLiteral("GetTenderType%1").arg(type);
        addText(name, QStringLiteral("function %1 :String;").arg(name),
                [type] { return rep_TenderType(QString::number(type)); });
    }
    addText("DefaultCashAccount", "function DefaultCashAccount :String;",
            [] { return QStringLiteral("CASH"); });
}
