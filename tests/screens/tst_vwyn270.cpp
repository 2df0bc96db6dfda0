// The bank-statement master screens (banks, categories, sub-categories, source systems,
// transaction mapping and record layouts) driven as a user drives them.

#include "support/AppDriver.h"
#include "support/HostileInput.h"
#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "screens/masters/vwyn270.h"
#include "screens/masters/vwyn271.h"
#include "screens/pattern/MaintScreen.h"
#include "screens/masters/vwyn272.h"
#include "screens/masters/vwyn273.h"
#include "screens/masters/vwyn274.h"
#include "screens/masters/vwyn275.h"
#include "screens/masters/vwyn276.h"

#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <QHeaderView>
#include <QTest>

using crv::test::AppDriver;
using crv::test::ModalResponder;
using crv::ui::LookupCombo;

class TestVWYN270 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterAllScreens(); }
    void init();
    void cleanup() { Stop(); }

    void listsShowTheirRowsAndCaptions_data();
    void listsShowTheirRowsAndCaptions();
    void sameCodesAreAccepted();
    void bankChangeKeepsTheCodeAndQuotes();
    void refusedEntries_data();
    void refusedEntries();
    void subCategoriesFromTheCategoryList();
    void subCategoryComboListsEveryRow();
    void categoryMovedToAnotherBankLeavesItsSubCategories();
    void subCategoryRowChangedThroughTheCategoryList();
    void categoryOfADeletedBankStaysWithIt();
    void subCategoryWithoutBankChangedAndDeleted();
    void codesKeepTheirFullLength_data();
    void codesKeepTheirFullLength();
    void dashedCodesRoundTrip();
    void mappingWithoutBanksSavesBlanks();
    void mappingChangeWritesTypeAndReferenceOnly();
    void mappingBankChangeEmptiesSubCategories();
    void layoutsShowInBothListsAndAreNotChecked();
    void hostileInput_data();
    void hostileInput();
    void roundTrip_data();
    void roundTrip();
    void screenshots();

private:
    TListScreen *open(const QString &code)
    {
        return qobject_cast<TListScreen *>(m_app->Open(code, code));
    }
    int recId(const QString &table, const QString &where)
    {
        return m_env->scalar("SELECT RecID FROM " + table + " WHERE " + where).toInt();
    }
    void addBank(const QString &code, const QString &name)
    {
        m_env->exec(QString("INSERT INTO vcBankMaster (BankCode, BankName, StmtFormat) VALUES"
                            " ('%1', '%2', 'CSV')").arg(code, name));
    }
    void addCat(const QString &bank, const QString &cat, const QString &sub,
                const QString &description)
    {
        m_env->exec(QString("INSERT INTO vcBankSTMCats (BankCode, CatCode, SubCatCode,"
                            " Description, DescAfrikaans, Details) VALUES ('%1', '%2', '%3',"
                            " '%4', '', '')").arg(bank, cat, sub, description));
    }
    void addSource(const QString &bank, const QString &code, const QString &description)
    {
        m_env->exec(QString("INSERT INTO vcBankSTMSource (BankCode, SourceCode, Description,"
                            " Details) VALUES ('%1', '%2', '%3', '')")
                        .arg(bank, code, description));
    }
    static LookupCombo *combo(QWidget *w, const QString &name)
    {
        return AppDriver::Find<LookupCombo>(w, name);
    }
};

void TestVWYN270::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite")}), qPrintable(StartError()));
    ShowMainWindow();
}

void TestVWYN270::listsShowTheirRowsAndCaptions_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("firstColumn");
    QTest::addColumn<QString>("firstValue");
    QTest::newRow("banks") << "VWYN270" << "Corvane: [FNB Statements] Bank Master" << "BankCode"
                           << "ABSA";
    QTest::newRow("categories") << "VWYN271" << "Corvane: Electronic Bank Statement Categories"
                                << "BankCode" << "ABSA";
    QTest::newRow("sources")
        << "VWYN273" << "Corvane: Electronic Bank Statement [Statement Source System]"
        << "SourceCode" << "ATM";
    QTest::newRow("header")
        << "VWYN275" << "Corvane: Electronic Bank Statement [Statement Header Template]"
        << "FldNo" << "1";
    QTest::newRow("details")
        << "VWYN276" << "Corvane: Electronic Bank Statement [Statement Details Template]"
        << "FldNo" << "1";
}

void TestVWYN270::listsShowTheirRowsAndCaptions()
{
    QFETCH(QString, code);
    QFETCH(QString, caption);
    QFETCH(QString, firstColumn);
    QFETCH(QString, firstValue);
    addBank("FNB", "First National");
    addBank("ABSA", "Absa Bank");
    addCat("FNB", "FEES", "", "Fees");
    addCat("ABSA", "CARD", "", "Card");
    addSource("FNB", "EFT", "Transfers");
    addSource("ABSA", "ATM", "Cash");
    for (const auto &[bank, no] : {std::pair{"FNB", 2}, {"ABSA", 1}})
        m_env->exec(QString("INSERT INTO vcBankSTMTemplHdr (BankCode, StmtFormat, FldNo, FldName,"
                            " FldStart, FldEnd, FldLen, Description, Comments) VALUES ('%1',"
                            " 'CSV', %2, 'F', 1, 2, 2, '', '')").arg(bank).arg(no));
    TListScreen *list = open(code);
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), caption);
    QCOMPARE(list->ToolbarFlags(), QString("NNNNNNNNNN"));
    QVERIFY(!list->HandlesToolbarCommands());
    QCOMPARE(list->Grid()->rowCount(), 2);
    QCOMPARE(list->Grid()->displayText(0, firstColumn), firstValue);
    // Every heading shows whole ("Field Length" was cut).
    const QHeaderView *header = list->Grid()->view()->horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        if (!header->isSectionHidden(i))
            QVERIFY2(header->sectionSize(i) >= header->sectionSizeHint(i),
                     qPrintable(header->model()->headerData(i, Qt::Horizontal).toString()));
    }
    // Enter changes the row and typing opens no find panel.
    ModalResponder modal;
    modal.expect(QString("TfrmVWYN%1A").arg(code == "VWYN276" ? "275" : code.mid(4)))
        .key(Qt::Key_Escape);
    QTest::keyClick(list->Grid()->view(), Qt::Key_A);
    QVERIFY(!list->Grid()->isFindPanelVisible());
    QTest::keyClick(list->Grid()->view(), Qt::Key_Return);
    QCOMPARE(modal.shown().size(), 1);
}

void TestVWYN270::sameCodesAreAccepted()
{
    addBank("FNB", "First National");
    addCat("FNB", "FEES", "", "Fees");
    addCat("FNB", "FEES", "MONTHLY", "Monthly fee");
    TListScreen *banks = open("VWYN270");
    QVERIFY(!TryInMode(banks, "TfrmVWYN270A", 1, 0, [](QDialog *d) {
                type(d, "edBankCode", "fnb");
                type(d, "edBankName", "Again");
                type(d, "edStmtFormat", "CSV");
            }).stillOpen);
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcBankMaster WHERE BankCode = 'FNB'").toInt(), 2);

    TListScreen *cats = open("VWYN271");
    QVERIFY(!TryInMode(cats, "TfrmVWYN271A", 1, 0, [](QDialog *d) {
                type(d, "edCatCode", "FEES");
                type(d, "edDescription", "Fees again");
            }).stillOpen);
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcBankSTMCats WHERE CatCode = 'FEES' AND"
                           " SubCatCode = ''").toInt(), 2);

    TListScreen *subs = open("VWYN272");
    QVERIFY(!TryInMode(subs, "TfrmVWYN272A", 1, 0, [](QDialog *d) {
                type(d, "edSubCatCode", "MONTHLY");
            }).stillOpen);
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcBankSTMCats WHERE SubCatCode = 'MONTHLY'")
                 .toInt(), 2);
}

// A category whose bank was deleted keeps that bank when its description is changed: the
// bank combo shows the stored code with no item chosen, and the update writes it back.
void TestVWYN270::categoryOfADeletedBankStaysWithIt()
{
    addBank("ABSA", "Absa");
    addBank("FNB", "First National");
    addCat("GONE", "FEES", "", "Fees");
    addCat("ABSA", "FEES", "", "Absa fees");
    const int id = recId("vcBankSTMCats", "BankCode = 'GONE'");
    TListScreen *list = open("VWYN271");
    QString shown;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN271A", 2, id, [&](QDialog *d) {
        shown = AppDriver::Find<QComboBox>(d, "cmbBankCode")->placeholderText();
        type(d, "edDescription", "Bank fees");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(shown, QString("GONE"));
    QCOMPARE(SelectedRows("SELECT BankCode, Description FROM vcBankSTMCats ORDER BY RecID"),
             QString("GONE|Bank fees\nABSA|Absa fees"));
}

void TestVWYN270::bankChangeKeepsTheCodeAndQuotes()
{
    addBank("FNB", "First National");
    const int id = recId("vcBankMaster", "BankCode = 'FNB'");
    TListScreen *list = open("VWYN270");
    bool keyLocked = false;
    QString focused;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN270A", 2, id, [&](QDialog *d) {
        keyLocked = edit(d, "edBankCode")->isReadOnly();
        focused = FocusedField(d);
        type(d, "edBankName", "O'Brien's Bank");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QVERIFY(keyLocked);
    QCOMPARE(focused, QString("edBankName"));
    QCOMPARE(SelectedRows(QString("SELECT BankCode, BankName FROM vcBankMaster WHERE RecID = %1")
                        .arg(id)),
             QString("FNB|O'Brien's Bank"));
    QCOMPARE(list->Grid()->focusedValue("RecID").toInt(), id);
}

void TestVWYN270::refusedEntries_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("setup");         // run before the list opens
    QTest::addColumn<QStringList>("entries");   // field=value
    QTest::addColumn<QString>("message");       // empty: saved
    QTest::addColumn<QString>("focus");
    const auto add = [](const char *name, const char *code, const QStringList &entries,
                        const char *message, const char *focus, const char *setup = "") {
        QTest::newRow(name) << code << 1 << setup << entries << message << focus;
    };
    add("bank code", "VWYN270", {"edBankName=X", "edStmtFormat=Y"}, "Enter the Bank Code",
        "edBankCode");
    add("bank name", "VWYN270", {"edBankCode=X", "edStmtFormat=Y"}, "Enter Bank Name",
        "edBankName");
    add("bank format", "VWYN270", {"edBankCode=X", "edBankName=Y"}, "Enter the statement format",
        "edStmtFormat");
    add("category code", "VWYN271", {"edDescription=X"}, "Enter the Category Code", "edCatCode");
    add("category description", "VWYN271", {"edCatCode=X"}, "Enter the Description",
        "edDescription");
    add("sub-category code", "VWYN272", {"edDescription=X"}, "Enter the sub-category code",
        "edSubCatCode");
    // The category's description comes with it; blanked here.
    add("sub-category description", "VWYN272", {"edSubCatCode=M", "edDescription= "},
        "Enter category description", "edDescription");
    add("sub-category without a bank", "VWYN272", {"edSubCatCode=M", "edDescription=X"},
        "Select bank code please", "cmbBankCode", "DELETE FROM vcBankMaster");
    add("sub-category without a category", "VWYN272", {"edSubCatCode=M", "edDescription=X"},
        "Select category code please", "cmbCatCode", "DELETE FROM vcBankSTMCats");
    add("source code", "VWYN273", {"edDescription=X"}, "Enter the Source Code", "edSourceCode");
    add("source description", "VWYN273", {"edSourceCode=X"}, "Enter the Description",
        "edDescription");
    add("mapping type", "VWYN274", {"edStmTranRef=X"}, "Enter the staement transaction type",
        "edStmTranType");
    add("mapping reference", "VWYN274", {"edStmTranType=X"},
        "Enter the staement transaction reference", "edStmTranRef");
    add("layout format", "VWYN275", {"edFldName=X", "edFldEnd=2", "edFldLen=2"},
        "Enter the staement format type", "edStmtFormat");
    add("layout name", "VWYN275", {"edStmtFormat=F", "edFldEnd=2", "edFldLen=2"},
        "Enter the field name", "edFldName");
    add("layout end", "VWYN275", {"edStmtFormat=F", "edFldName=X", "edFldLen=2"},
        "Field end value cannot be zero", "edFldEnd");
    add("layout length", "VWYN275", {"edStmtFormat=F", "edFldName=X", "edFldEnd=2"},
        "Field length value cannot be zero", "edFldLen");
    // The edge of the two non-zero numbers: 1 is taken.
    add("layout end and length 1", "VWYN275",
        {"edStmtFormat=F", "edFldName=X", "edFldEnd=1", "edFldLen=1"}, "", "");
    add("details list: layout format", "VWYN276", {"edFldName=X", "edFldEnd=1", "edFldLen=1"},
        "Enter the staement format type", "edStmtFormat");
    add("details list: layout end", "VWYN276", {"edStmtFormat=F", "edFldName=X", "edFldLen=1"},
        "Field end value cannot be zero", "edFldEnd");
    // Change and delete run the same checks (delete with every entry locked, the focus kept on
    // "DELETE"): a stored row that fails them can be neither saved nor deleted here.
    const auto stored = [](const char *name, const char *code, int mode, const char *setup,
                           const char *message, const char *focus) {
        QTest::newRow(name) << code << mode << setup << QStringList() << message << focus;
    };
    stored("change: blank bank name", "VWYN270", 2, "UPDATE vcBankMaster SET BankName = ''",
           "Enter Bank Name", "edBankName");
    stored("delete: blank bank format", "VWYN270", 3, "UPDATE vcBankMaster SET StmtFormat = ''",
           "Enter the statement format", "dxSave");
    stored("delete: blank category description", "VWYN271", 3,
           "UPDATE vcBankSTMCats SET Description = ''", "Enter the Description", "dxSave");
    // A row of the menu's list (no bank, no category): only its own checks apply.
    stored("delete: blank sub-category description", "VWYN272", 3,
           "INSERT INTO vcBankSTMCats (BankCode, CatCode, SubCatCode, Description, DescAfrikaans,"
           " Details) VALUES ('', '', 'S', '', '', '')",
           "Enter category description", "dxSave");
    stored("delete: blank source code", "VWYN273", 3, "UPDATE vcBankSTMSource SET SourceCode = ''",
           "Enter the Source Code", "dxSave");
    stored("delete: blank mapping reference", "VWYN274", 3,
           "UPDATE vcBankSTMTxTp SET StmTranRef = ''", "Enter the staement transaction reference",
           "dxSave");
    stored("change: layout end 0", "VWYN275", 2, "UPDATE vcBankSTMTemplHdr SET FldEnd = 0",
           "Field end value cannot be zero", "edFldEnd");
    stored("delete: layout length 0", "VWYN276", 3, "UPDATE vcBankSTMTemplHdr SET FldLen = 0",
           "Field length value cannot be zero", "dxSave");
}

// The checks of the bank-statement windows, each refusing with its text (kind "Error") on
// the field it names; nothing is written.
void TestVWYN270::refusedEntries()
{
    QFETCH(QString, code);
    QFETCH(int, mode);
    QFETCH(QString, setup);
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    addBank("FNB", "First National");
    addCat("FNB", "FEES", "", "Fees");
    addSource("FNB", "EFT", "Transfers");
    m_env->exec("INSERT INTO vcBankSTMTxTp (BankCode, CatCode, SubCatCode, Description, SourceCode,"
                " StmTranType, StmTranRef) VALUES ('FNB', 'FEES', '', 'Fees', 'EFT', 'A', 'B')");
    m_env->exec("INSERT INTO vcBankSTMTemplHdr (BankCode, StmtFormat, FldNo, FldName, FldStart,"
                " FldEnd, FldLen, Description, Comments) VALUES ('FNB', 'CSV', 1, 'F', 1, 2, 2,"
                " '', '')");
    if (!setup.isEmpty())
        QVERIFY(m_env->exec(setup));
    TListScreen *list = open(code);
    const int id = list->Grid()->focusedValue("RecID").toInt();
    QVERIFY(mode == 1 || id > 0);
    const QString maint = QString("TfrmVWYN%1A").arg(code == "VWYN276" ? "275" : code.mid(4));
    const auto save = [&] {
        return TryInMode(list, maint, mode, id, [&](QDialog *d) {
            for (const QString &entry : entries)
                type(d, entry.section('=', 0, 0), entry.section('=', 1));
        });
    };
    if (message.isEmpty()) {
        const SaveAttempt attempt = save();
        QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
        return;
    }
    const QStringList faults = crv::test::TryRefusal(save, message, focus,
                                                     {"vcBankMaster", "vcBankSTMCats",
                                                      "vcBankSTMSource", "vcBankSTMTxTp",
                                                      "vcBankSTMTemplHdr"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN270::subCategoriesFromTheCategoryList()
{
    TListScreen *list = open("VWYN271");
    {
        ModalResponder modal;   // an empty list opens nothing
        qobject_cast<TfrmVWYN271 *>(list)->dxSubCategoriesClick();
        QCOMPARE(modal.shown().size(), 0);
    }
    addBank("FNB", "First National");
    addCat("FNB", "FEES", "MONTHLY", "Monthly fee");
    addCat("FNB", "FEES", "", "Fees");
    addCat("FNB", "CARD", "", "Card");
    const int sub = recId("vcBankSTMCats", "SubCatCode = 'MONTHLY'");
    list->BuildGrid();
    QVERIFY(list->Grid()->locate("RecID", sub));
    ModalResponder modal;
    QStringList shown;
    QString comboCode;
    modal.expect("frmVWYN272").then([&](QDialog *d) {
        auto *inner = d->findChild<TfrmVWYN272 *>();
        for (int r = 0; r < inner->Grid()->rowCount(); ++r)
            shown << inner->Grid()->displayText(r, "CatCode") + "/"
                         + inner->Grid()->displayText(r, "SubCatCode");
        comboCode = combo(inner, "cmbCatCode")->currentCode();
        QTest::keyClick(inner->Grid()->view(), Qt::Key_Escape);
    });
    QTest::keyClick(list, Qt::Key_F5);
    QCOMPARE(modal.shown().size(), 1);
    QCOMPARE(shown, QStringList({"FEES/", "FEES/MONTHLY"}));   // the category row first
    QCOMPARE(comboCode, QString("FEES"));
    QCOMPARE(list->Grid()->focusedValue("RecID").toInt(), sub);
}

void TestVWYN270::subCategoryComboListsEveryRow()
{
    addBank("FNB", "First National");
    addCat("FNB", "FEES", "", "Fees");
    addCat("FNB", "FEES", "MONTHLY", "Monthly fee");
    TListScreen *list = open("VWYN272");
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN272A", 1, 0, [](QDialog *d) {
        LookupCombo *cats = combo(d, "cmbCatCode");
        QCOMPARE(cats->count(), 2);   // one item per row of the bank
        QCOMPARE(edit(d, "edDescription")->text(), QString("Fees"));
        choose(d, "cmbCatCode", "FEES");
        cats->setCurrentIndex(1);
        emit cats->activated(1);
        QCOMPARE(cats->currentCode(), QString("FEES"));
        QCOMPARE(edit(d, "edDescription")->text(), QString("Monthly fee"));
        type(d, "edSubCatCode", "ANNUAL");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(SelectedRows("SELECT BankCode, CatCode, Description FROM vcBankSTMCats"
                          " WHERE SubCatCode = 'ANNUAL'"),
             QString("FNB|FEES|Monthly fee"));
}

void TestVWYN270::categoryMovedToAnotherBankLeavesItsSubCategories()
{
    addBank("ABSA", "Absa");
    addBank("FNB", "First National");
    addCat("FNB", "FEES", "", "Fees");
    addCat("FNB", "FEES", "MONTHLY", "Monthly fee");
    const int cat = recId("vcBankSTMCats", "SubCatCode = ''");
    TListScreen *list = open("VWYN271");
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN271A", 2, cat, [](QDialog *d) {
        QCOMPARE(combo(d, "cmbBankCode")->currentCode(), QString("FNB"));
        QVERIFY(combo(d, "cmbBankCode")->isEnabled());
        choose(d, "cmbBankCode", "ABSA");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(m_env->scalar(QString("SELECT BankCode FROM vcBankSTMCats WHERE RecID = %1")
                               .arg(cat)).toString(), QString("ABSA"));
    QCOMPARE(m_env->scalar("SELECT BankCode FROM vcBankSTMCats WHERE SubCatCode = 'MONTHLY'")
                 .toString(), QString("FNB"));
}

// The category list shows sub-category rows too: saving one there, untouched or changed,
// keeps its category and sub-category codes.
void TestVWYN270::subCategoryRowChangedThroughTheCategoryList()
{
    addBank("FNB", "First National");
    addCat("FNB", "FEES", "", "Fees");
    addCat("FNB", "FEES", "MONTHLY", "Monthly fee");
    const int sub = recId("vcBankSTMCats", "SubCatCode = 'MONTHLY'");
    const QString row = QString("SELECT BankCode, CatCode, SubCatCode, Description"
                                " FROM vcBankSTMCats WHERE RecID = %1").arg(sub);
    TListScreen *list = open("VWYN271");
    SaveAttempt attempt = TryInMode(list, "TfrmVWYN271A", 2, sub, [](QDialog *) {});
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(SelectedRows(row), QString("FNB|FEES|MONTHLY|Monthly fee"));
    attempt = TryInMode(list, "TfrmVWYN271A", 2, sub, [](QDialog *d) {
        QLineEdit *description = edit(d, "edDescription");
        description->setFocus();
        description->end(false);
        QTest::keyClicks(description, " (bank)");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(SelectedRows(row), QString("FNB|FEES|MONTHLY|Monthly fee (bank)"));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcBankSTMCats WHERE SubCatCode = ''").toInt(), 1);
}

// The menu's sub-category list shows rows with no bank and no category: their locked combos
// are neither checked nor written, so such a row is changed and deleted like any other.
void TestVWYN270::subCategoryWithoutBankChangedAndDeleted()
{
    addBank("FNB", "First National");
    addCat("FNB", "FEES", "", "Fees");
    addCat("", "", "LOOSE", "No bank");
    addCat("", "", "ODD", "Other");
    const int id = recId("vcBankSTMCats", "SubCatCode = 'LOOSE'");
    TListScreen *list = open("VWYN272");
    SaveAttempt attempt = TryInMode(list, "TfrmVWYN272A", 2, id, [](QDialog *d) {
        type(d, "edDescription", "Loose");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(SelectedRows(QString("SELECT BankCode, CatCode, Description FROM vcBankSTMCats"
                                  " WHERE RecID = %1").arg(id)),
             QString("||Loose"));
    attempt = TryInMode(list, "TfrmVWYN272A", 3, id, [](QDialog *) {});
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(SelectedRows("SELECT SubCatCode FROM vcBankSTMCats ORDER BY RecID"), QString("\nODD"));
}

void TestVWYN270::codesKeepTheirFullLength_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("sql");           // the new row's code
    QTest::addColumn<int>("length");
    QTest::newRow("bank") << "VWYN270" << QStringList{"edBankName=N", "edStmtFormat=F"}
                          << "edBankCode" << "SELECT MAX(BankCode) FROM vcBankMaster" << 10;
    QTest::newRow("category") << "VWYN271" << QStringList{"edDescription=D"} << "edCatCode"
                              << "SELECT MAX(CatCode) FROM vcBankSTMCats" << 50;
    QTest::newRow("sub-category") << "VWYN272" << QStringList{"edDescription=D"}
                                  << "edSubCatCode"
                                  << "SELECT MAX(SubCatCode) FROM vcBankSTMCats" << 50;
    QTest::newRow("source") << "VWYN273" << QStringList{"edDescription=D"} << "edSourceCode"
                            << "SELECT MAX(SourceCode) FROM vcBankSTMSource" << 50;
}

// A code typed one longer than its length is kept at its full length.
void TestVWYN270::codesKeepTheirFullLength()
{
    QFETCH(QString, code);
    QFETCH(QStringList, entries);
    QFETCH(QString, field);
    QFETCH(QString, sql);
    QFETCH(int, length);
    addBank("FNB", "First National");
    addCat("FNB", "FEES", "", "Fees");
    TListScreen *list = open(code);
    const SaveAttempt attempt = TryInMode(list, QString("TfrmVWYN%1A").arg(code.mid(4)), 1, 0,
                                          [&](QDialog *d) {
        for (const QString &entry : entries)
            type(d, entry.section('=', 0, 0), entry.section('=', 1));
        type(d, field, QString(length + 1, 'Z'));
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(m_env->scalar(sql).toString(), QString(length, 'Z'));
}

void TestVWYN270::dashedCodesRoundTrip()
{
    addBank("FNB", "First National");
    addCat("FNB", "CARD-FEES", "", "Card fees");
    addSource("FNB", "EFT-IN", "Incoming transfers");
    TListScreen *subs = open("VWYN272");
    SaveAttempt attempt = TryInMode(subs, "TfrmVWYN272A", 1, 0, [](QDialog *d) {
        QCOMPARE(combo(d, "cmbCatCode")->currentCode(), QString("CARD-FEES"));
        type(d, "edSubCatCode", "ATM-FEE");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(m_env->scalar("SELECT CatCode FROM vcBankSTMCats WHERE SubCatCode = 'ATM-FEE'")
                 .toString(), QString("CARD-FEES"));

    TListScreen *maps = open("VWYN274");
    attempt = TryInMode(maps, "TfrmVWYN274A", 1, 0, [](QDialog *d) {
        choose(d, "cmbCatCode", "CARD-FEES");
        QCOMPARE(combo(d, "cmbSubCatCode")->count(), 2);   // the category itself, then ATM-FEE
        choose(d, "cmbSubCatCode", "ATM-FEE");
        QCOMPARE(combo(d, "cmbSourceCode")->currentCode(), QString("EFT-IN"));
        type(d, "edStmTranType", "DR");
        type(d, "edStmTranRef", "REF");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    const int id = recId("vcBankSTMTxTp", "1 = 1");
    QCOMPARE(SelectedRows("SELECT BankCode, CatCode, SubCatCode, Description, SourceCode"
                          " FROM vcBankSTMTxTp ORDER BY RecID"),
             QString("FNB|CARD-FEES|ATM-FEE|Card fees|EFT-IN"));
    // Reopened, every combo shows its stored code.
    QStringList codes;
    OpenInMode(maps, "TfrmVWYN274A", 2, id, [&](QDialog *d) {
        for (const char *name : {"cmbBankCode", "cmbCatCode", "cmbSubCatCode", "cmbSourceCode"})
            codes << combo(d, name)->currentCode();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(codes, QStringList({"FNB", "CARD-FEES", "ATM-FEE", "EFT-IN"}));
}

void TestVWYN270::mappingWithoutBanksSavesBlanks()
{
    TListScreen *maps = open("VWYN274");
    QVERIFY(!TryInMode(maps, "TfrmVWYN274A", 1, 0, [](QDialog *d) {
                type(d, "edStmTranType", "DR");
                type(d, "edStmTranRef", "REF");
            }).stillOpen);
    QCOMPARE(SelectedRows("SELECT BankCode, CatCode, SubCatCode, Description, SourceCode,"
                          " StmTranType"
                          " FROM vcBankSTMTxTp ORDER BY RecID"),
             QString("|||||DR"));
}

void TestVWYN270::mappingChangeWritesTypeAndReferenceOnly()
{
    addBank("FNB", "First National");
    addCat("FNB", "FEES", "", "Fees");
    addSource("FNB", "EFT", "Transfers");
    addSource("FNB", "ZZZ", "Other");
    m_env->exec("INSERT INTO vcBankSTMTxTp (BankCode, CatCode, SubCatCode, Description, SourceCode,"
                " StmTranType, StmTranRef) VALUES ('FNB', 'FEES', '', 'Stored', 'ZZZ', 'A', 'B')");
    const int id = recId("vcBankSTMTxTp", "1 = 1");
    TListScreen *maps = open("VWYN274");
    QString focused;
    QStringList enabled;
    const SaveAttempt attempt = TryInMode(maps, "TfrmVWYN274A", 2, id, [&](QDialog *d) {
        focused = FocusedField(d);
        for (const char *name : {"cmbBankCode", "cmbCatCode", "cmbSubCatCode", "cmbSourceCode"})
            enabled << (combo(d, name)->isEnabled() ? "on" : "off");
        type(d, "edStmTranType", "CR");
        type(d, "edStmTranRef", "NEWREF");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(focused, QString("edStmTranType"));
    QCOMPARE(enabled, QStringList({"off", "off", "off", "off"}));
    QCOMPARE(SelectedRows(QString("SELECT BankCode, CatCode, SubCatCode, Description, SourceCode,"
                                  " StmTranType, StmTranRef FROM vcBankSTMTxTp WHERE RecID = %1")
                        .arg(id)),
             QString("FNB|FEES||Stored|ZZZ|CR|NEWREF"));
}

void TestVWYN270::mappingBankChangeEmptiesSubCategories()
{
    addBank("ABSA", "Absa");
    addBank("FNB", "First National");
    addCat("ABSA", "CARD", "", "Card");
    addCat("FNB", "FEES", "", "Fees");
    addCat("FNB", "FEES", "MONTHLY", "Monthly fee");
    addSource("FNB", "EFT", "Transfers");
    TListScreen *maps = open("VWYN274");
    const SaveAttempt attempt = TryInMode(maps, "TfrmVWYN274A", 1, 0, [](QDialog *d) {
        QCOMPARE(combo(d, "cmbSubCatCode")->count(), 0);   // empty until a category is chosen
        choose(d, "cmbBankCode", "FNB");
        choose(d, "cmbCatCode", "FEES");
        QCOMPARE(combo(d, "cmbSubCatCode")->count(), 2);
        choose(d, "cmbSubCatCode", "MONTHLY");
        choose(d, "cmbBankCode", "ABSA");
        QCOMPARE(combo(d, "cmbSubCatCode")->count(), 0);
        QCOMPARE(combo(d, "cmbCatCode")->currentCode(), QString("CARD"));
        QCOMPARE(combo(d, "cmbSourceCode")->count(), 0);
        type(d, "edStmTranType", "DR");
        type(d, "edStmTranRef", "REF");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(SelectedRows("SELECT BankCode, CatCode, SubCatCode, Description, SourceCode"
                          " FROM vcBankSTMTxTp ORDER BY RecID"),
             QString("ABSA|CARD||Card|"));
}

void TestVWYN270::layoutsShowInBothListsAndAreNotChecked()
{
    addBank("FNB", "First National");
    TListScreen *header = open("VWYN275");
    SaveAttempt attempt = TryInMode(header, "TfrmVWYN275A", 1, 0, [](QDialog *d) {
        // At most 9 digits are typed.
        type(d, "edFldNo", "1234567890");
        QCOMPARE(edit(d, "edFldNo")->text(), QString("123456789"));
        type(d, "edFldNo", "0");
        type(d, "edStmtFormat", "CSV");
        type(d, "edFldName", "Amount");
        type(d, "edFldStart", "40");   // start after end, length unrelated: stored as typed
        type(d, "edFldEnd", "30");
        type(d, "edFldLen", "7");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(SelectedRows("SELECT BankCode, FldNo, FldStart, FldEnd, FldLen FROM vcBankSTMTemplHdr"
                          " ORDER BY RecID"),
             QString("FNB|0|40|30|7"));
    TListScreen *details = open("VWYN276");
    QCOMPARE(details->Grid()->rowCount(), 1);
    QCOMPARE(details->Grid()->displayText(0, "FldName"), QString("Amount"));
    bool bankEnabled = true;
    attempt = TryInMode(details, "TfrmVWYN275A", 2, recId("vcBankSTMTemplHdr", "1 = 1"),
                        [&](QDialog *d) {
        bankEnabled = combo(d, "cmbBankCode")->isEnabled();
        QCOMPARE(FocusedField(d), QString("edStmtFormat"));
        type(d, "edFldStart", "0");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QVERIFY(!bankEnabled);
    QCOMPARE(m_env->scalar("SELECT FldStart FROM vcBankSTMTemplHdr").toInt(), 0);
    QCOMPARE(header->Grid()->rowCount(), 1);
}

void TestVWYN270::hostileInput_data()
{
    AddHostileColumns();
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("table");
    const auto row = [](const char *name, const char *edit, const char *column, const char *list,
                        const char *table) {
        QTest::newRow(name) << QString(edit) << QString(column) << 50 << false << QString(list)
                            << QString(table);
    };
    row("bank name", "edBankName", "BankName", "VWYN270", "vcBankMaster");
    row("category", "edDescription", "Description", "VWYN271", "vcBankSTMCats");
    row("sub-category", "edDescription", "Description", "VWYN272", "vcBankSTMCats");
    row("source", "edDescription", "Description", "VWYN273", "vcBankSTMSource");
    row("bank format", "edStmtFormat", "StmtFormat", "VWYN270", "vcBankMaster");
    row("category afrikaans", "edDescAfrikaans", "DescAfrikaans", "VWYN271", "vcBankSTMCats");
    row("category details", "edDetails", "Details", "VWYN271", "vcBankSTMCats");
    row("sub-category afrikaans", "edDescAfrikaans", "DescAfrikaans", "VWYN272",
        "vcBankSTMCats");
    row("sub-category details", "edDetails", "Details", "VWYN272", "vcBankSTMCats");
    row("source details", "edDetails", "Details", "VWYN273", "vcBankSTMSource");
    row("mapping", "edStmTranType", "StmTranType", "VWYN274", "vcBankSTMTxTp");
    row("mapping reference", "edStmTranRef", "StmTranRef", "VWYN274", "vcBankSTMTxTp");
    row("layout format", "edStmtFormat", "StmtFormat", "VWYN275", "vcBankSTMTemplHdr");
    row("layout description", "edDescription", "Description", "VWYN275", "vcBankSTMTemplHdr");
    row("layout comments", "edComments", "Comments", "VWYN275", "vcBankSTMTemplHdr");
    row("layout", "edFldName", "FldName", "VWYN275", "vcBankSTMTemplHdr");
}

void TestVWYN270::hostileInput()
{
    QFETCH(QString, list);
    QFETCH(QString, table);
    addBank("FNB", "First National");
    addCat("FNB", "FEES", "", "Fees");
    addSource("FNB", "EFT", "Transfers");
    m_env->exec("INSERT INTO vcBankSTMTxTp (BankCode, CatCode, SubCatCode, Description, SourceCode,"
                " StmTranType, StmTranRef) VALUES ('FNB', 'FEES', '', 'Fees', 'EFT', 'A', 'B')");
    m_env->exec("INSERT INTO vcBankSTMTemplHdr (BankCode, StmtFormat, FldNo, FldName, FldStart,"
                " FldEnd, FldLen, Description, Comments) VALUES ('FNB', 'CSV', 1, 'F', 1, 2, 2,"
                " '', '')");
    // The sub-category list from the menu shows the rows of a blank bank and category.
    if (list == "VWYN272")
        addCat("", "", "LOOSE", "No bank");
    TListScreen *screen = open(list);
    const int id = screen->Grid()->focusedValue("RecID").toInt();
    QVERIFY(id > 0);
    const QStringList faults =
        RunHostileInput(screen, QString("TfrmVWYN%1A").arg(list.mid(4)), HostileRow(table, id));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN270::roundTrip_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("subCode");   // the category list's row: its sub-category code
    QTest::newRow("bank") << "VWYN270" << "vcBankMaster" << "";
    QTest::newRow("category") << "VWYN271" << "vcBankSTMCats" << "";
    QTest::newRow("sub-category row of the category list") << "VWYN271" << "vcBankSTMCats"
                                                           << "MONTHLY";
    QTest::newRow("sub-category") << "VWYN272" << "vcBankSTMCats" << "";
    QTest::newRow("source") << "VWYN273" << "vcBankSTMSource" << "";
    QTest::newRow("mapping") << "VWYN274" << "vcBankSTMTxTp" << "";
    QTest::newRow("layout") << "VWYN275" << "vcBankSTMTemplHdr" << "";
    QTest::newRow("layout through the details list") << "VWYN276" << "vcBankSTMTemplHdr" << "";
}

void TestVWYN270::roundTrip()
{
    QFETCH(QString, list);
    QFETCH(QString, table);
    QFETCH(QString, subCode);
    addBank("ABSA", "Absa");
    addBank("FNB", "First National");
    addCat("FNB", "FEES", "", "Fees");
    addCat("ABSA", "CHQ", "", "Cheques");
    addCat("", "", "", "Blank");
    addSource("FNB", "EFT", "Transfers");
    m_env->exec("INSERT INTO vcBankSTMTxTp (BankCode, CatCode, SubCatCode, Description, SourceCode,"
                " StmTranType, StmTranRef) VALUES ('FNB', 'FEES', '', 'Fees', 'EFT', 'A', 'B')");
    m_env->exec("INSERT INTO vcBankSTMTemplHdr (BankCode, StmtFormat, FldNo, FldName, FldStart,"
                " FldEnd, FldLen, Description, Comments) VALUES ('FNB', 'CSV', 1, 'F', 1, 2, 2,"
                " '', '')");
    addCat("FNB", "FEES", "MONTHLY", "Monthly");
    crv::test::RoundTripTarget target;
    target.table = table;
    QStringList faults;
    if (list == "VWYN272") {
        // A sub-category is changed through its category's modal list.
        TListScreen *cats = open("VWYN271");
        QVERIFY(cats->Grid()->locate("SubCatCode", "MONTHLY"));
        ModalResponder modal;
        modal.expect("frmVWYN272").then([&](QDialog *d) {
            auto *subs = d->findChild<TfrmVWYN272 *>();
            QVERIFY(subs->Grid()->locate("SubCatCode", "MONTHLY"));
            target.recId = subs->Grid()->focusedValue("RecID").toInt();
            faults = RunRoundTrip(subs, "TfrmVWYN272A", target);
            subs->dxExitClick();
        });
        qobject_cast<TfrmVWYN271 *>(cats)->dxSubCategoriesClick();
    } else {
        TListScreen *screen = open(list);
        // The category list shows both kinds of row.
        if (list == "VWYN271")
            QVERIFY(subCode.isEmpty() ? screen->Grid()->locate("CatCode", "FEES")
                                      : screen->Grid()->locate("SubCatCode", subCode));
        target.recId = screen->Grid()->focusedValue("RecID").toInt();
        const QString maint = list == "VWYN276" ? "275" : list.mid(4);
        faults = RunRoundTrip(screen, QString("TfrmVWYN%1A").arg(maint), target);
    }
    QVERIFY(target.recId > 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN270::screenshots()
{
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    addBank("FNB", "First National");
    addCat("FNB", "FEES", "", "Fees");
    addCat("FNB", "FEES", "MONTHLY", "Monthly fee");
    addSource("FNB", "EFT", "Transfers");
    for (const char *code : {"VWYN270", "VWYN271", "VWYN273", "VWYN274", "VWYN275"}) {
        TListScreen *list = open(code);
        SaveScreenshot(list->Frame(), folder, QString(code) + ".png");
        OpenInMode(list, QString("TfrmVWYN%1A").arg(QString(code).mid(4)), 1, 0,
                   [&](QDialog *d) {
            SaveScreenshot(d, folder, QString(code) + "A.png");
            QTest::keyClick(d, Qt::Key_Escape);
        });
    }
    TListScreen *subs = open("VWYN272");
    OpenInMode(subs, "TfrmVWYN272A", 1, 0, [&](QDialog *d) {
        SaveScreenshot(d, folder, "VWYN272A.png");
        QTest::keyClick(d, Qt::Key_Escape);
    });
}

QTEST_MAIN(TestVWYN270)
#include "tst_vwyn270.moc"
