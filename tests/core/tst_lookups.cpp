#include "core/Globals.h"
#include "core/Lookups.h"
#include "data/DataModules.h"
#include "platform/ui/LookupCombo.h"
#include "support/ModalResponder.h"
#include "support/TestEnvironment.h"
#include "support/EmbeddedServer.h"

#include <QSignalSpy>
#include <QtTest>

using crv::test::ModalResponder;

namespace {

QStringList items(const QComboBox &combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i);
    return out;
}

const char *const kFixture[] = {
    "INSERT INTO vcSysSuite (Suite, SuiteName) VALUES ('CORVANE', 'Corvane Suite'), "
    "('ACC', 'Accounting')",
    "INSERT INTO vcSvrCategory (Suite, SvrCatCode, SvrCatDesc) VALUES "
    "('CORVANE', 'SQL', 'SQL Servers'), ('CORVANE', 'APP', 'App Servers'), "
    "('OTHER', 'ZZZ', 'Other')",
    "INSERT INTO vcCompany (CO, COName, CODBDBase) VALUES ('01', 'Alpha Ltd', 'CRVDB01'), "
    "('02', 'Beta Ltd', 'CRVDB02')",
    "INSERT INTO vcBranch (CO, Branch, BRName) VALUES ('01', 'B2', 'North'), "
    "('01', 'B1', 'Main'), ('02', 'B9', 'Beta')",
    "INSERT INTO vcModules (Suite, ModCode, ModName, MonthEnd, Display, Swop, ProcessGL) VALUES "
    "('CORVANE', 'ST', 'Stock', 'N', 'Y', 'Y', 'N'), "
    "('CORVANE', 'GL', 'General Ledger', 'Y', 'N', 'N', 'Y'), "
    "('OTHER', 'XX', 'Other', 'Y', 'Y', 'Y', 'Y')",
    "INSERT INTO vcSysTxTp (Suite, ModCode, TxTp, TxTpDesc, TxTpType, AllowGL) VALUES "
    "('CORVANE', 'GL', 'INV', 'Invoice', 'N', 'Y'), "
    "('CORVANE', 'GL', 'CRN', 'Credit', 'S', 'N'), "
    "('CORVANE', 'ST', 'ADJ', 'Adjust', 'X', 'N'), "
    "('OTHER', 'GL', 'OTH', 'Other', 'S', 'Y')",
    "INSERT INTO vcSettings (Suite, SvrCatCode, DisplaySeq, DisplayName, DBType) VALUES "
    "('CORVANE', 'SQL', 2, 'Second', 'C'), ('CORVANE', 'APP', 1, 'First', 'S'), "
    "('OTHER', 'APP', 0, 'Other', 'S')",
    "INSERT INTO vcVATForm (VATBoxNo, Description, SectionTotal) VALUES "
    "('2', 'Zero rated', ''), ('1A', 'Section total', 'Y'), ('1', 'Standard sales', 'N')",
    "INSERT INTO vcSysSQLDrivers (SQLDriver, Description) VALUES ('SQLOLEDB', 'OLE DB'), "
    "('MSOLEDBSQL', 'MS OLE DB')",
    "INSERT INTO vcBankMaster (BankCode, BankName) VALUES ('FNB', 'First National'), "
    "('ABSA', 'Absa Bank')",
    "INSERT INTO vcBankSTMCats (BankCode, CatCode, SubCatCode, Description) VALUES "
    "('ABSA', 'FEES', '', 'Bank fees'), ('ABSA', 'FEES', 'MONTHLY', 'Monthly fee'), "
    "('ABSA', 'FEES', 'CASH', 'Cash fee'), ('ABSA', 'DEP', '', 'Deposits'), "
    "('ABSA', 'DEP', ' ', 'Blank code'), "
    "('FNB', 'FEES', '', 'FNB fees'), ('FNB', 'FEES', 'SMS', 'SMS fee')",
    "INSERT INTO vcBankSTMSource (BankCode, SourceCode, Description) VALUES "
    "('ABSA', 'POS', 'Point of sale'), ('FNB', 'ATM', 'Cash machine')",
    "INSERT INTO vcCSVTemplateCodes (TemplateCode, TemplateName) VALUES "
    "('T2', 'Template two'), ('T1', 'Template one')",
    "INSERT INTO vcCSVTemplateFields (TemplateCode, SeqNo, ColDesc, ColName) VALUES "
    "('T1', 1, 'Account', 'AccNo'), ('T2', 1, 'Name', 'Nm')",
    "INSERT INTO vcSysDevices (DeviceCode, DeviceName) VALUES ('DEV2', 'Printer'), "
    "('DEV1', 'Scanner')",
    "INSERT INTO vcSysCurrencyMst (Suite, CCYCode, CCYName) VALUES ('CORVANE', 'ZAR', 'Rand'), "
    "('CORVANE', 'EUR', 'Euro')",
    "INSERT INTO vcSysCountryMst (Suite, NumCode, Code2, CountryName) VALUES "
    "('CORVANE', 710, 'ZA', 'South Africa'), ('CORVANE', 56, 'BE', 'Belgium')",
    "INSERT INTO vcSysLanguageMst (Suite, Code1, CultureCode, LanguageName, CountryCode) VALUES "
    "('CORVANE', 'b', 'en-ZA', 'English', 'ZA'), ('CORVANE', 'a', 'af-ZA', 'Afrikaans', 'ZA'), "
    "('CORVANE', 'c', 'nl-BE', 'Dutch', 'BE')",
    "INSERT INTO vcSysPaymentMethods (Suite, MethodID, Description) VALUES "
    "('CORVANE', 'CASH', 'Cash'), ('CORVANE', 'CARD', 'Card')",
};

} // namespace

class TstLookups : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void statements_data();
    void statements();
    void loadCombo_data();
    void loadCombo();
    void specialFirstItems_data();
    void specialFirstItems();
    void unknownCodeShowsErrorAndKeepsItems_data();
    void unknownCodeShowsErrorAndKeepsItems();
    void loadingSendsNoUserSignal();
    void checkDuplicates();
    void probeDuplicates_data();
    void probeDuplicates();
    void validateServiceCategory();
    void lastRecIdOfTheBatchInsert();
    void serverTimestampFromTheServer();
    void serverTimestampFailure();

private:
    std::unique_ptr<crv::test::TestEnvironment> m_env;
};

void TstLookups::initTestCase()
{
    m_env = std::make_unique<crv::test::TestEnvironment>();
    QVERIFY2(m_env->isValid(), qPrintable(m_env->error()));
    for (const char *sql : kFixture)
        QVERIFY2(m_env->exec(QString::fromLatin1(sql)), sql);
}

void TstLookups::cleanupTestCase()
{
    m_env.reset();
}

void TstLookups::init()
{
    gCurrentSuite = QStringLiteral("CORVANE");
}

void TstLookups::statements_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("f1");
    QTest::addColumn<QString>("f2");
    QTest::addColumn<QString>("sql");
    QTest::newRow("suites") << "VCSYSSUITE" << "" << ""
        << "SELECT [Suite], [SuiteName] FROM vcSysSuite WITH (NOLOCK)  ORDER BY [Suite] ";
    QTest::newRow("service categories") << "VCSVRCATEGORY" << "" << ""
        << "SELECT [SvrCatCode], [SvrCatDesc] FROM vcSvrCategory WITH (NOLOCK) WHERE [Suite] = "
           "'CORVANE' ORDER BY [SvrCatCode] ";
    QTest::newRow("companies of a database") << "vcCompany" << "CRV'DB" << ""
        << "SELECT [CO], [COName] FROM vcCompany WITH (NOLOCK)  WHERE [CODBDBase] = 'CRV''DB'"
           " ORDER BY [CO] ";
    QTest::newRow("branches, blank filter") << "VCBRANCH" << "  " << ""
        << "SELECT [Branch], [BRName] FROM vcBranch WITH (NOLOCK)  ORDER BY [Branch]";
    QTest::newRow("modules month end") << "VCMODULES" << "Y" << "M"
        << "SELECT [ModCode], [ModName] FROM vcModules WITH (NOLOCK)  WHERE [Suite] = 'CORVANE'"
           " AND [MonthEnd] = 'Y' ORDER BY [ModCode]";
    QTest::newRow("modules kind without filter 1") << "VCMODULES" << "" << "G"
        << "SELECT [ModCode], [ModName] FROM vcModules WITH (NOLOCK)  WHERE [Suite] = 'CORVANE'"
           " ORDER BY [ModCode]";
    QTest::newRow("txtp kind 1 only") << "VCSYSTXTP" << "" << "1"
        << "SELECT [TxTp], [TxTpDesc] FROM vcSysTxTp WITH (NOLOCK)  WHERE [Suite] = 'CORVANE'"
           " AND  [TxTpType] = 'S' ORDER BY [TxTp]";
    QTest::newRow("txtp module and GL") << "VCSYSTXTP" << "GL" << "3"
        << "SELECT [TxTp], [TxTpDesc] FROM vcSysTxTp WITH (NOLOCK)  WHERE [Suite] = 'CORVANE'"
           " AND [ModCode] = 'GL' AND  [AllowGL] = 'Y' ORDER BY [TxTp]";
    QTest::newRow("txtp unknown kind") << "VCSYSTXTP" << "" << "9"
        << "SELECT [TxTp], [TxTpDesc] FROM vcSysTxTp WITH (NOLOCK)  WHERE [Suite] = 'CORVANE'"
           " ORDER BY [TxTp]";
    QTest::newRow("settings") << "VCSETTINGS" << "C" << "SQL"
        << "SELECT [DisplayName], [DBType] FROM vcSettings WITH (NOLOCK)  WHERE [Suite] = "
           "'CORVANE' AND [DBType] = 'C' AND [SvrCatCode] = 'SQL' ORDER BY [DisplaySeq]";
    QTest::newRow("vat form") << "VCVATFORM" << "" << ""
        << "SELECT [VatBoxNo], [Description] FROM vcVATForm  WITH (NOLOCK) WHERE [SectionTotal]"
           " <> 'Y' ORDER BY [VATBoxNo] ";
    QTest::newRow("sql drivers") << "VCSYSSQLDRIVERS" << "" << ""
        << "SELECT [SQLDriver], [Description] FROM vcSysSQLDrivers  WITH (NOLOCK) ORDER BY "
           "[SQLDriver] ";
    QTest::newRow("banks") << "VCBANKMASTER" << "" << ""
        << "SELECT [BankCode], [BankName] FROM vcBankMaster WITH (NOLOCK)  ORDER BY [BankCode]";
    QTest::newRow("categories") << "VCBANKSTMCATS" << "ABSA" << ""
        << "SELECT [CatCode], [Description] FROM vcBankSTMCats WITH (NOLOCK)  WHERE [BankCode]"
           " = 'ABSA' ORDER BY [CatCode]";
    QTest::newRow("sub-categories of a bank") << "VCBANKSTMSUBCATS" << "ABSA" << ""
        << "SELECT [SubCatCode], [Description] FROM vcBankSTMCats WITH (NOLOCK)  WHERE "
           "[BankCode] = 'ABSA' AND LTRIM(RTRIM(ISNULL([SubCatCode], ''))) <> '' ORDER BY "
           "[SubCatCode]";
    QTest::newRow("sub-categories of both") << "VCBANKSTMSUBCATS" << "ABSA" << "FEES"
        << "SELECT [SubCatCode], [Description] FROM vcBankSTMCats WITH (NOLOCK)  WHERE "
           "[BankCode] = 'ABSA' AND [CatCode] = 'FEES' ORDER BY [SubCatCode]";
    QTest::newRow("sub-categories, no filter") << "VCBANKSTMSUBCATS" << "" << ""
        << "SELECT [SubCatCode], [Description] FROM vcBankSTMCats WITH (NOLOCK)  WHERE "
           "LTRIM(RTRIM(ISNULL([SubCatCode], ''))) <> '' ORDER BY [SubCatCode]";
    QTest::newRow("sources") << "VCBANKSTMSOURCE" << "FNB" << ""
        << "SELECT [SourceCode], [Description] FROM vcBankSTMSource WITH (NOLOCK)  WHERE "
           "[BankCode] = 'FNB' ORDER BY [SourceCode]";
    QTest::newRow("csv codes") << "VCCSVTEMPLATECODES" << "T1" << ""
        << "SELECT [TemplateCode], [TemplateName] FROM vcCSVTemplateCodes WITH (NOLOCK)  WHERE "
           "[TemplateCode] = 'T1' ORDER BY [TemplateCode]";
    QTest::newRow("csv fields") << "VCCSVTEMPLATEFIELDS" << "T1" << ""
        << "SELECT [ColName], [ColDesc] FROM vcCSVTemplateFields WITH (NOLOCK)  WHERE "
           "[TemplateCode] = 'T1' ORDER BY [TemplateCode]";
    QTest::newRow("devices any case") << "VCSYSDEVICES" << "" << ""
        << "SELECT [DeviceCode], [DeviceName] FROM vcSysDevices WITH (NOLOCK)  ORDER BY "
           "[DeviceCode], [DeviceName]";
    QTest::newRow("currencies") << "vcSysCurrencyMst" << "" << ""
        << "SELECT [CCYCode], [CCYName] FROM vcSysCurrencyMst WITH (NOLOCK) ORDER BY [CCYCode]";
    QTest::newRow("currencies lower case") << "vcsyscurrencymst" << "" << "" << "";
    QTest::newRow("countries") << "vcSysCountryMst" << "" << ""
        << "SELECT [Code2], [CountryName] FROM vcSysCountryMst WITH (NOLOCK) ORDER BY "
           "[CountryName]";
    QTest::newRow("languages") << "vcSysLanguageMst" << "ZA" << ""
        << "SELECT [CultureCode], [LanguageName] FROM vcSysLanguageMst WITH (NOLOCK) WHERE "
           "[CountryCode] = 'ZA' ORDER BY [Code1]";
    QTest::newRow("payment methods") << "vcSysPaymentMethods" << "" << ""
        << "SELECT [MethodID], [Description] FROM vcSysPaymentMethods WITH (NOLOCK) ORDER BY "
           "[Description]";
    QTest::newRow("unknown") << "VCNOTHING" << "" << "" << "";
}

void TstLookups::statements()
{
    QFETCH(QString, code);
    QFETCH(QString, f1);
    QFETCH(QString, f2);
    QFETCH(QString, sql);
    QCOMPARE(slc_LoadComboSQL(code, f1, f2), sql);
}

void TstLookups::loadCombo_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("f1");
    QTest::addColumn<QString>("f2");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("suites lower case")
        << "vcSysSuite" << "" << "" << QStringList{"ACC - Accounting", "CORVANE - Corvane Suite"};
    QTest::newRow("service categories")
        << "VCSVRCATEGORY" << "" << "" << QStringList{"APP - App Servers", "SQL - SQL Servers"};
    QTest::newRow("companies") << "VCCOMPANY" << "CRVDB02" << "" << QStringList{"02 - Beta Ltd"};
    QTest::newRow("branches") << "VCBRANCH" << "01" << ""
                              << QStringList{"B1 - Main", "B2 - North"};
    QTest::newRow("modules month end") << "VCMODULES" << "x" << "M"
                                       << QStringList{"GL - General Ledger"};
    QTest::newRow("modules display") << "VCMODULES" << "x" << "D" << QStringList{"ST - Stock"};
    QTest::newRow("modules kind without filter 1")
        << "VCMODULES" << "" << "M" << QStringList{"GL - General Ledger", "ST - Stock"};
    QTest::newRow("txtp kind 1") << "VCSYSTXTP" << "" << "1" << QStringList{"CRN - Credit"};
    QTest::newRow("txtp module") << "VCSYSTXTP" << "GL" << ""
                                 << QStringList{"CRN - Credit", "INV - Invoice"};
    QTest::newRow("txtp unknown kind")
        << "VCSYSTXTP" << "" << "9" << QStringList{"ADJ - Adjust", "CRN - Credit", "INV - Invoice"};
    QTest::newRow("settings") << "VCSETTINGS" << "" << "" << QStringList{"First - S", "Second - C"};
    QTest::newRow("settings by category") << "VCSETTINGS" << "" << "SQL"
                                          << QStringList{"Second - C"};
    QTest::newRow("vat form")
        << "VCVATFORM" << "" << "" << QStringList{"1 - Standard sales", "2 - Zero rated"};
    QTest::newRow("sql drivers")
        << "VCSYSSQLDRIVERS" << "" << "" << QStringList{"MSOLEDBSQL - MS OLE DB", "SQLOLEDB - OLE DB"};
    QTest::newRow("banks")
        << "VCBANKMASTER" << "" << "" << QStringList{"ABSA - Absa Bank", "FNB - First National"};
    QTest::newRow("categories of FNB") << "VCBANKSTMCATS" << "FNB" << ""
                                       << QStringList{"FEES - FNB fees", "FEES - SMS fee"};
    QTest::newRow("sub-categories of a bank only")
        << "VCBANKSTMSUBCATS" << "ABSA" << "" << QStringList{"CASH - Cash fee", "MONTHLY - Monthly fee"};
    QTest::newRow("sub-categories of a bank and category: the category row first")
        << "VCBANKSTMSUBCATS" << "ABSA" << "FEES"
        << QStringList{" - Bank fees", "CASH - Cash fee", "MONTHLY - Monthly fee"};
    QTest::newRow("sub-categories of a category")
        << "VCBANKSTMSUBCATS" << "" << "FEES"
        << QStringList{"CASH - Cash fee", "MONTHLY - Monthly fee", "SMS - SMS fee"};
    QTest::newRow("sources") << "VCBANKSTMSOURCE" << "FNB" << "" << QStringList{"ATM - Cash machine"};
    QTest::newRow("csv codes")
        << "VCCSVTEMPLATECODES" << "" << "" << QStringList{"T1 - Template one", "T2 - Template two"};
    QTest::newRow("csv fields") << "VCCSVTEMPLATEFIELDS" << "T2" << "" << QStringList{"Nm - Name"};
    QTest::newRow("devices lower case")
        << "vcsysdevices" << "" << "" << QStringList{"DEV1 - Scanner", "DEV2 - Printer"};
    QTest::newRow("device") << "vcSysDevices" << "DEV2" << "" << QStringList{"DEV2 - Printer"};
    QTest::newRow("currencies") << "vcSysCurrencyMst" << "" << ""
                                << QStringList{"EUR - Euro", "ZAR - Rand"};
    QTest::newRow("countries by name")
        << "vcSysCountryMst" << "" << "" << QStringList{"BE - Belgium", "ZA - South Africa"};
    QTest::newRow("languages of ZA")
        << "vcSysLanguageMst" << "ZA" << "" << QStringList{"af-ZA - Afrikaans", "en-ZA - English"};
    QTest::newRow("payment methods by description")
        << "vcSysPaymentMethods" << "" << "" << QStringList{"CARD - Card", "CASH - Cash"};
    QTest::newRow("quote in a filter") << "VCBRANCH" << "0'1" << "" << QStringList{};
}

void TstLookups::loadCombo()
{
    QFETCH(QString, code);
    QFETCH(QString, f1);
    QFETCH(QString, f2);
    QFETCH(QStringList, expected);
    ModalResponder modal;  // any dialog fails the test
    QComboBox combo;
    combo.addItem(QStringLiteral("left over"));
    slc_LoadCombo(code, &combo, QStringLiteral("N"), f1, f2);
    QCOMPARE(items(combo), expected);
    QCOMPARE(combo.maxVisibleItems(), qMax(1, int(expected.size())));
    QVERIFY(!cData.vcQuery1.isActive());
}

void TstLookups::specialFirstItems_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QStringList>("first");
    QTest::newRow("N") << "N" << QStringList{};
    QTest::newRow("N with blanks") << " N " << QStringList{};
    QTest::newRow("blank") << "*BLANK*" << QStringList{" "};
    QTest::newRow("new") << "*NEW*" << QStringList{" ", "<Add New>"};
    QTest::newRow("empty") << "" << QStringList{"*ALL* - "};
    QTest::newRow("text") << "All Suites" << QStringList{"*ALL* - All Suites"};
    QTest::newRow("lower n") << "n" << QStringList{"*ALL* - n"};
}

void TstLookups::specialFirstItems()
{
    QFETCH(QString, flag);
    QFETCH(QStringList, first);
    QComboBox combo;
    slc_LoadCombo(QStringLiteral("VCSYSSUITE"), &combo, flag);
    const QStringList rows{QStringLiteral("ACC - Accounting"),
                           QStringLiteral("CORVANE - Corvane Suite")};
    QCOMPARE(items(combo), first + rows);
}

void TstLookups::unknownCodeShowsErrorAndKeepsItems_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("currency in lower case") << "vcsyscurrencymst";
    QTest::newRow("unknown table") << "VCNOTHING";
}

void TstLookups::unknownCodeShowsErrorAndKeepsItems()
{
    QFETCH(QString, code);
    ModalResponder modal;
    modal.expect(QStringLiteral("TfrmCMN001")).click(QStringLiteral("btnClose"));
    QComboBox combo;
    slc_LoadCombo(code, &combo, QStringLiteral("*NEW*"));
    const QStringList special{QStringLiteral(" "), QStringLiteral("<Add New>")};
    QCOMPARE(items(combo), special);
    QCOMPARE(combo.maxVisibleItems(), 2);
    const auto shown = modal.shown().first();
    QCOMPARE(shown.field(QStringLiteral("lblErrorNo")), QStringLiteral("SLC-001"));
    QCOMPARE(shown.field(QStringLiteral("lblRoutine")), QStringLiteral("slc_LoadCombo"));
    QVERIFY(shown.field(QStringLiteral("edMessage"))
                .startsWith(QStringLiteral("\nSQL Error Reading ") + code + QStringLiteral("\n")));
}

void TstLookups::loadingSendsNoUserSignal()
{
    crv::ui::LookupCombo combo;
    QSignalSpy activated(&combo, &QComboBox::activated);
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    slc_LoadCombo(QStringLiteral("VCSYSSUITE"), &combo, QStringLiteral("N"));
    QCOMPARE(combo.count(), 2);
    QVERIFY(combo.selectCode(QStringLiteral("CORVANE")));
    QCOMPARE(combo.currentCode(), QStringLiteral("CORVANE"));
    QCOMPARE(activated.size(), 0);
    QCOMPARE(changed.size(), 0);
}

void TstLookups::checkDuplicates()
{
    const int recId = m_env->scalar(QStringLiteral(
        "SELECT RecID FROM vcSysSuite WHERE Suite = 'ACC'")).toInt();
    QVERIFY(recId > 0);
    gParamI[1] = 99;
    QVERIFY(slc_CheckDuplicates(
        QStringLiteral("SELECT RecID FROM vcSysSuite WITH (NOLOCK) WHERE [Suite] = 'ACC'"),
        QStringLiteral("Suite")));
    QCOMPARE(gParamI[1], recId);
    QVERIFY(!slc_CheckDuplicates(
        QStringLiteral("SELECT RecID FROM vcSysSuite WITH (NOLOCK) WHERE [Suite] = 'NONE'"),
        QStringLiteral("Suite")));
    QCOMPARE(gParamI[1], 0);

    // A SELECT that fails refuses the entry as if it were a duplicate.
    ModalResponder modal;
    modal.expect(QStringLiteral("TfrmCMN001")).click(QStringLiteral("btnClose"));
    gParamI[1] = 5;
    QVERIFY(slc_CheckDuplicates(QStringLiteral("SELECT RecID FROM vcNoSuchTable"),
                                QStringLiteral("vcNoSuchTable")));
    QCOMPARE(gParamI[1], 0);
    const auto shown = modal.shown().first();
    QCOMPARE(shown.field(QStringLiteral("lblErrorNo")), QStringLiteral("SLC-004"));
    QVERIFY(shown.field(QStringLiteral("edMessage"))
                .startsWith(QStringLiteral("\nSQL Error on : vcNoSuchTable\n")));
    QCOMPARE(shown.field(QStringLiteral("lblRoutine")), QStringLiteral("slc_CheckDuplicates"));
}

void TstLookups::probeDuplicates_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("expected");
    QTest::newRow("found") << "SELECT RecID FROM vcSysSuite WITH (NOLOCK) WHERE [Suite] = 'ACC'"
                           << true << int(TDuplicateProbe::Found);
    QTest::newRow("not found") << "SELECT RecID FROM vcSysSuite WHERE [Suite] = 'NONE'" << true
                               << int(TDuplicateProbe::NotFound);
    QTest::newRow("error") << "SELECT RecID FROM vcNoSuchTable" << true
                           << int(TDuplicateProbe::Error);
    QTest::newRow("closed connection") << "SELECT RecID FROM vcSysSuite" << false
                                       << int(TDuplicateProbe::Error);
}

void TstLookups::probeDuplicates()
{
    QFETCH(QString, sql);
    QFETCH(bool, open);
    QFETCH(int, expected);
    // The probe shows nothing (a dialog would fail the responder) and leaves the slots alone.
    crv::test::ModalResponder modal;
    crv::sql::Connection other(QStringLiteral("tstProbe"));
    if (open)
        QVERIFY(other.open(m_env->server()->connectionString(EmbeddedServer::CommonDb)));
    gParamI[1] = 77;
    QString error;
    QCOMPARE(int(slc_ProbeDuplicates(sql, other, &error)), expected);
    QCOMPARE(error.isEmpty(), expected != int(TDuplicateProbe::Error));
    QCOMPARE(gParamI[1], 77);
    QVERIFY(modal.shown().isEmpty());
}

void TstLookups::validateServiceCategory()
{
    gCurrentSuite = QStringLiteral("OTHER");  // always looked up in CORVANE
    gParamS[3] = QStringLiteral("stale");
    QVERIFY(slc_Valiedate_SvrCategory(QStringLiteral("SQL")));
    QCOMPARE(gParamS[1], QStringLiteral("SQL Servers"));
    QVERIFY(gParamS[3].isEmpty());
    QVERIFY(!slc_Valiedate_SvrCategory(QStringLiteral("ZZZ")));
    QVERIFY(gParamS[1].isEmpty());
    QVERIFY(!slc_Valiedate_SvrCategory(QStringLiteral("x' OR '1'='1")));
}

void TstLookups::lastRecIdOfTheBatchInsert()
{
    ClearSQL();
    AddSQL(QStringLiteral("INSERT INTO vcBankMaster (BankCode, BankName) VALUES ('NED', 'Ned')"),
           QStringLiteral("NEW"));
    QVERIFY(cData.cmn_ExecSQL());
    const int expected = m_env->scalar(QStringLiteral(
        "SELECT RecID FROM vcBankMaster WHERE BankCode = 'NED'")).toInt();
    // scalar() ran a statement of its own; insert again so nothing runs in between.
    AddSQL(QStringLiteral("INSERT INTO vcBankMaster (BankCode, BankName) VALUES ('STD', 'Std')"),
           QStringLiteral("NEW"));
    QVERIFY(cData.cmn_ExecSQL());
    // A read in between (a grid rebuild, a look-up) does not change what the batch inserted.
    QVERIFY(!slc_CheckDuplicates(QStringLiteral("SELECT RecID FROM vcBankMaster WITH (NOLOCK) "
                                                "WHERE BankCode = 'XXX'"),
                                 QStringLiteral("vcBankMaster")));
    const int id = slc_GetLastRecID();
    QCOMPARE(id, expected + 1);
    QCOMPARE(m_env->scalar(QStringLiteral("SELECT BankCode FROM vcBankMaster WHERE RecID = %1")
                               .arg(id)).toString(),
             QStringLiteral("STD"));
    // A batch that inserts nothing gives 0, as SCOPE_IDENTITY() in a batch of its own.
    AddSQL(QStringLiteral("UPDATE vcBankMaster SET BankName = 'x' WHERE RecID = %1").arg(id),
           QStringLiteral("NEW"));
    QVERIFY(cData.cmn_ExecSQL());
    QCOMPARE(slc_GetLastRecID(), 0);
}

void TstLookups::serverTimestampFromTheServer()
{
    SetServerClock({});
    const QString before = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    const QString stamp = ServerTimestamp();
    const QString after = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    QVERIFY2(stamp == before || stamp == after, qPrintable(stamp));
}

void TstLookups::serverTimestampFailure()
{
    crv::test::TestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    cData.CorvaneCommon.close();
    ModalResponder modal;
    modal.expect(QStringLiteral("TfrmCMN001")).click(QStringLiteral("btnClose"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ServerTimestamp());
    const auto shown = modal.shown().first();
    QCOMPARE(shown.field(QStringLiteral("lblErrorNo")), QStringLiteral("999999"));
    QVERIFY(shown.field(QStringLiteral("edMessage"))
                .startsWith(QStringLiteral("\nSQL Error on Table: XXXXX :-\n")));
}

QTEST_MAIN(TstLookups)
#include "tst_lookups.moc"
