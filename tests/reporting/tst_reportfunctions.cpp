#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/report/ReportFunctions.h"
#include "reporting/ReportFunctions.h"

#include "support/EmbeddedServer.h"

#include <QtTest>

using crv::report::FunctionRegistry;
using crv::report::ValueType;

namespace {

QVariant call(const QString &name, const QVariantList &args = {})
{
    QString error;
    const QVariant value = FunctionRegistry::instance().call(name, args, &error);
    if (!error.isEmpty())
        qWarning("%s: %s", qPrintable(name), qPrintable(error));
    return value;
}

QString text(const QString &name, const QVariantList &args = {})
{
    return call(name, args).toString();
}

} // namespace

class TestReportFunctions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void registry();
    void declarations_data();
    void declarations();
    void globalValues_data();
    void globalValues();
    void emptyCompanyDetails();
    void fixedAnswersAndWords();
    void selectionCriteria();
    void companyDatabase();
    void companyDatabaseErrors();

private:
    EmbeddedServer m_server;
};

void TestReportFunctions::initTestCase()
{
    RegisterReportFunctions();
    RegisterReportFunctions(); // registering again replaces, never duplicates
}

void TestReportFunctions::init()
{
    gCompanyCode = "HQ";
    gBranchCode = "B01";
    gReportCriteria.clear();
}

void TestReportFunctions::registry()
{
    const QStringList names = FunctionRegistry::instance().names();
    QCOMPARE(names.size(), 57);
    QCOMPARE(names.first(), QString("CompanyName"));
    QCOMPARE(names.last(), QString("DefaultCashAccount"));
    for (const QString &name : names) {
        const auto *f = FunctionRegistry::instance().find(name);
        QVERIFY(f);
        QCOMPARE(f->category, QString("Corvane Functions"));
        QVERIFY(f->execute);
    }
    QVERIFY(FunctionRegistry::instance().find("amtinwords"));
    QString error;
    QVERIFY(!FunctionRegistry::instance().call("NoSuchFunction", {}, &error).isValid());
    QVERIFY(!error.isEmpty());
}

void TestReportFunctions::declarations_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("declaration");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("params");

    const int s = int(ValueType::String);
    int i = 0;
    auto row = [&i](const char *name, const char *declaration, int result = int(ValueType::String),
                    int params = 0) {
        QTest::newRow(name) << i++ << QString(name) << QString(declaration) << result << params;
    };
    row("CompanyName", "function CompanyName :String;");
    row("CompanyNameOnly", "function CompanyNameOnly :String;");
    row("CompanyAddress", "function CompanyAddress :String;");
    row("CompanyAddress01", "function CompanyAddress01 :String;");
    row("CompanyAddress02", "function CompanyAddress02 :String;");
    row("CompanyAddress03", "function CompanyAddress03 :String;");
    row("CompanyAddress04", "function CompanyAddress04 :String;");
    row("CompanyPhone", "function CompanyPhone :String;");
    row("CompanyFax", "function CompanyFax :String;");
    row("CompanyEMail", "function CompanyEMail :String;");
    row("CompanyVATNo", "function CompanyVATNo :String;");
    row("CompanyRegNo", "function CompanyRegNo :String;");
    row("CompanyWebSite", "function CompanyWebSite :String;");
    row("CompanyBankDetails", "function CompanyBankDetails:String;");
    row("CompanyBankName", "function CompanyBankName:String;");
    row("CompanyBankBranchName", "function CompanyBankBranchName:String;");
    row("CompanyBankBranchCode", "function CompanyBankBranchCode:String;");
    row("CompanyBankAccNo", "function CompanyBankAccNo:String;");
    row("CompanyBankAccName", "function CompanyBankAccName:String;");
    row("BranchName", "function BranchName :String;");
    row("BranchNameOnly", "function BranchNameOnly :String;");
    row("BranchShortName", "function BranchShortName :String;");
    row("BranchSpecificAddress", "function BranchSpecificAddress :String;");
    row("BranchAddress01", "function BranchAddress01 :String;");
    row("BranchAddress02", "function BranchAddress02 :String;");
    row("BranchAddress03", "function BranchAddress03 :String;");
    row("BranchAddress04", "function BranchAddress04 :String;");
    row("BranchTelephone", "function BranchTelephone :String;");
    row("BranchFax", "function BranchFax:String;");
    row("BranchEMail", "function BranchEMail :String;");
    row("BranchWebSite", "function BranchWebSite :String;");
    row("BranchBankName", "function BranchBankName:String;");
    row("BranchBankBranchName", "function BranchBankBranchName:String;");
    row("BranchBankBranchCode", "function BranchBankBranchCode:String;");
    row("BranchBankAccNo", "function BranchBankAccNo:String;");
    row("BranchBankAccName", "function BranchBankAccName:String;");
    row("BranchVATNo", "function BranchVATNo :String;");
    row("BranchRegNo", "function BranchRegNo :String;");
    row("WHName", "function WHName(aCompany: String; aBranch: String; aWH: String): string;", s,
        3);
    row("UserName", "function UserName :String;");
    row("Version", "function Version :String;");
    row("ReportName", "function ReportName : String;");
    row("GetSmallImage", "function GetSmallImage : String;");
    row("GetLargeImage", "function GetLargeImage : String;");
    row("AmtInWords", "function AmtInWords(aAmount :String) :String;", s, 1);
    row("GetLblType", "function GetLblType :String;");
    row("GetDebtorBalance", "function GetDebtorBalance(aDebAcc: String; aAP: Integer): Double;",
        int(ValueType::Double), 2);
    row("RePrint", "function RePrint : Boolean;", int(ValueType::Boolean));
    row("SelectionCriteria", "function SelectionCriteria : String;");
    row("SelectionCriteriaLines", "function SelectionCriteriaLines : Integer;",
        int(ValueType::Integer));
    row("GetMessage", "function GetMessage(aModCode: String; aMsgCode: String): String;", s, 2);
    row("GetDBBranchName",
        "function GetDBBranchName(aModCode: String; aMsgCode: String): String;", s, 2);
    row("GetTenderType1", "function GetTenderType1 :String;");
    row("GetTenderType2", "function GetTenderType2 :String;");
    row("GetTenderType3", "function GetTenderType3 :String;");
    row("GetTenderType4", "function GetTenderType4 :String;");
    row("DefaultCashAccount", "function DefaultCashAccount :String;");
}

void TestReportFunctions::declarations()
{
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(QString, declaration);
    QFETCH(int, result);
    QFETCH(int, params);
    QCOMPARE(FunctionRegistry::instance().names().value(position), name);
    const auto *f = FunctionRegistry::instance().find(name);
    QVERIFY(f);
    QCOMPARE(f->declaration, declaration);
    QCOMPARE(int(f->resultType), result);
    QCOMPARE(int(f->params.size()), params);
}

void TestReportFunctions::globalValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString*>("global");

    QTest::newRow("CompanyNameOnly") << "CompanyNameOnly" << &gCOName;
    QTest::newRow("CompanyAddress03") << "CompanyAddress03" << &gCOAddress3;
    QTest::newRow("CompanyPhone") << "CompanyPhone" << &gCOPhone;
    QTest::newRow("CompanyWebSite") << "CompanyWebSite" << &gCOWebSite;
    QTest::newRow("CompanyBankBranchName") << "CompanyBankBranchName" << &gCOBankBranchName;
    QTest::newRow("CompanyBankAccName") << "CompanyBankAccName" << &gCOAccName;
    QTest::newRow("BranchNameOnly") << "BranchNameOnly" << &gBranchName;
    QTest::newRow("BranchShortName") << "BranchShortName" << &gBranchShortName;
    QTest::newRow("BranchAddress04") << "BranchAddress04" << &gBranchAddress4;
    QTest::newRow("BranchFax") << "BranchFax" << &gBranchFax;
    QTest::newRow("BranchBankName") << "BranchBankName" << &gBRBankName;
    QTest::newRow("BranchBankAccNo") << "BranchBankAccNo" << &gBRAccNo;
    QTest::newRow("BranchRegNo") << "BranchRegNo" << &gBranchRegNo;
    QTest::newRow("Version") << "Version" << &gProgramVersion;
}

void TestReportFunctions::globalValues()
{
    QFETCH(QString, name);
    QFETCH(QString*, global);
    const QString saved = *global;
    *global = "value of " + name;
    // The value is read at the call, not at registration.
    QCOMPARE(text(name), QString("value of " + name));
    *global = saved;
}

void TestReportFunctions::emptyCompanyDetails()
{
    QCOMPARE(text("CompanyName"), QString("HQ - "));
    QCOMPARE(text("CompanyAddress"), QString("\r\n\r\n\r\n"));
    QCOMPARE(text("BranchSpecificAddress"), QString("\r\n\r\n\r\n"));
    QCOMPARE(text("CompanyBankDetails"),
             QString("Bank Name   : \r\nBranch Code : \r\nAccount No. : "));
    QCOMPARE(text("BranchName"), QString("B01-"));

    gCOAddress1 = "1 Main Rd";
    gCOAddress4 = "2000";
    gBranchName = "Head Office";
    QCOMPARE(text("CompanyAddress"), QString("1 Main Rd\r\n\r\n\r\n2000"));
    QCOMPARE(text("BranchName"), QString("B01-Head Office"));
    gCOAddress1.clear();
    gCOAddress4.clear();
    gBranchName.clear();
}

void TestReportFunctions::fixedAnswersAndWords()
{
    gUserCode = "ADMIN";
    gLoginUser = "SUPER";
    gReportCode = "REL001";
    gReportName = "Release Notes";
    gImagePath = "/img/";
    QCOMPARE(text("UserName"), QString("[ADMIN] - SUPER"));
    QCOMPARE(text("ReportName"), QString("(REL001) - Release Notes"));
    QCOMPARE(text("GetSmallImage"), QString("/img/HQB01-LOGO-SMALL-1.jpg"));
    QCOMPARE(text("GetLargeImage"), QString("/img/LOGO-FULL-HQ.jpg"));
    QCOMPARE(call("RePrint"), QVariant(false));
    QCOMPARE(text("GetLblType"), QString("NORMAL"));
    QCOMPARE(text("DefaultCashAccount"), QString("CASH"));
    QCOMPARE(text("AmtInWords", {"1"}), QString("ONE RANDS ONLY "));
    QCOMPARE(text("AmtInWords", {"abc"}), QString("ZERO RANDS ONLY "));
    QCOMPARE(text("AmtInWords", {"12.345"}), QString(" TWELVE RANDS AND THIRTY FIVE  CENTS "));
    QCOMPARE(text("AmtInWords"), QString("ZERO RANDS ONLY "));
}

void TestReportFunctions::selectionCriteria()
{
    QCOMPARE(text("SelectionCriteria"), QString());
    QCOMPARE(call("SelectionCriteriaLines"), QVariant(0));
    gReportCriteria << TReportCriterion{" Period ", "202612"}
                    << TReportCriterion{"Account", " ACC 1"};
    QCOMPARE(text("SelectionCriteria"), QString("Period....: 202612\rAccount...:  ACC 1\r"));
    QCOMPARE(call("SelectionCriteriaLines"), QVariant(2));
}

void TestReportFunctions::companyDatabase()
{
    QVERIFY(m_server.isValid());
    QVERIFY2(m_server.createDatabase("CORVANEHQ", EmbeddedServer::SchemaKind::Company),
             qPrintable(m_server.lastError()));
    gData.Corvane.close();
    QVERIFY2(gData.Corvane.open(m_server.connectionString("CORVANEHQ")),
             qPrintable(gData.Corvane.lastError()));
    const QStringList rows = {
        "INSERT INTO SYSWH (CO, BRANCH, WH, WHNAME) VALUES ('HQ', 'B01', 'W1', 'Main Store')",
        "INSERT INTO SYSWH (CO, BRANCH, WH, WHNAME) VALUES ('C2', 'B9', 'W1', 'Other Store')",
        "INSERT INTO SYSWH (CO, BRANCH, WH, WHNAME) VALUES ('HQ', 'B01', 'O''Neil', 'Quoted')",
        "INSERT INTO DEBBALANCE (CO, BRANCH, ACCOUNT, AP, DCURR, D030, D060, D090, D120, D150,"
        " D180, DOver) VALUES ('HQ', 'B01', 'ACC1', 202612, 100.10, 20.20, 3.30, 0.40, 0.05,"
        " 1, 2, 3)",
        "INSERT INTO SYSMESSAGE (CO, BRANCH, MODCODE, MSGCODE, MSGTEXT) VALUES"
        " ('HQ', 'B01', 'POS', 'M1', 'Thank you for shopping')",
        "INSERT INTO SYSBranch (CO, Branch, BRName) VALUES ('HQ', 'B01', 'Head Office')",
        "INSERT INTO SYSBranch (CO, Branch, BRName) VALUES ('C2', 'B9', 'Far Away')",
        "INSERT INTO SYSTender (CO, TenderType, TenderDesc) VALUES ('HQ', '1', 'Cash')",
        "INSERT INTO SYSTender (CO, TenderType, TenderDesc) VALUES ('HQ', '3', 'Card')",
    };
    for (const QString &row : rows)
        QVERIFY2(gData.Corvane.exec(row), qPrintable(gData.Corvane.lastError()));

    // Warehouse: configured company and branch fill in for empty (or blank) codes.
    QCOMPARE(text("WHName", {"HQ", "B01", "W1"}), QString("Main Store"));
    QCOMPARE(text("WHName", {"", "", "W1"}), QString("Main Store"));
    QCOMPARE(text("WHName", {"  ", "", "W1"}), QString("Main Store"));
    QCOMPARE(text("WHName", {"C2", "B9", "W1"}), QString("Other Store"));
    QCOMPARE(text("WHName", {"HQ", "B01", ""}), QString());
    QCOMPARE(text("WHName", {"HQ", "B01", "W9"}), QString());
    QCOMPARE(text("WHName", {"HQ", "B01", "O'Neil"}), QString("Quoted"));
    QCOMPARE(text("WHName", {"HQ", "B01", "x' OR '1'='1"}), QString());
    gCompanyCode.clear();
    QCOMPARE(text("WHName", {"", "B01", "W1"}), QString());
    gCompanyCode = "HQ";

    const double balance = call("GetDebtorBalance", {"ACC1", 202612}).toDouble();
    QVERIFY(qAbs(balance - 130.05) < 1e-9);
    QCOMPARE(call("GetDebtorBalance", {"ACC1", 202611}).toDouble(), 0.0);
    QCOMPARE(call("GetDebtorBalance", {"ACC1' OR '1'='1", 202612}).toDouble(), 0.0);

    QCOMPARE(text("GetMessage", {"POS", "M1"}), QString("Thank you for shopping"));
    QCOMPARE(text("GetMessage", {"POS", "M2"}), QString());
    QCOMPARE(text("GetDBBranchName", {"", ""}), QString("Head Office"));
    QCOMPARE(text("GetDBBranchName", {"C2", "B9"}), QString("Far Away"));
    QCOMPARE(text("GetDBBranchName", {"C2", "B01"}), QString());
    QCOMPARE(text("GetTenderType1"), QString("Cash"));
    QCOMPARE(text("GetTenderType2"), QString());
    QCOMPARE(text("GetTenderType3"), QString("Card"));
    gCompanyCode = "C2";
    QCOMPARE(text("GetTenderType1"), QString());
}

void TestReportFunctions::companyDatabaseErrors()
{
    // A company database without the tables: each function answers as its failure rule says.
    QVERIFY(m_server.createEmptyDatabase("EMPTYCO"));
    gData.Corvane.close();
    QVERIFY2(gData.Corvane.open(m_server.connectionString("EMPTYCO")),
             qPrintable(gData.Corvane.lastError()));
    QCOMPARE(text("WHName", {"HQ", "B01", "W1"}), QString());
    QCOMPARE(call("GetDebtorBalance", {"ACC1", 202612}).toDouble(), 0.0);
    QVERIFY(text("GetMessage", {"POS", "M1"}).startsWith("ERROR : "));
    QVERIFY(text("GetDBBranchName", {"HQ", "B01"}).startsWith("ERROR : "));
    QVERIFY(text("GetTenderType4").startsWith("ERROR : "));
    // Empty codes never reach the database, so no error either.
    QCOMPARE(text("GetMessage", {"", "M1"}), QString());
    QCOMPARE(text("GetMessage", {"POS", ""}), QString());
    gData.Corvane.close();
}

QTEST_MAIN(TestReportFunctions)
#include "tst_reportfunctions.moc"
