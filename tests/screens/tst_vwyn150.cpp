// The VAT201 layout, VAT code, termination timer and service category screens driven as a
// user drives them.

#include "support/AppDriver.h"
#include "support/HostileInput.h"
#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "core/Lookups.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FixedCombo.h"
#include "screens/masters/vwyn150.h"
#include "screens/masters/vwyn152.h"
#include "screens/masters/vwyn154.h"
#include "screens/masters/vwyn155.h"
#include "screens/masters/vwyn180.h"

#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QApplication>
#include <QGroupBox>
#include <QTest>

using crv::test::AppDriver;
using crv::test::ModalResponder;

class TestVWYN150 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterAllScreens(); }
    void init();
    void cleanup();

    void sectionsShareBoxesByCode();
    void boxNumberIsUniqueOverTheLayout();
    void boxesKeepTheirSectionAndType();
    void totalSectionChoices();
    void deletingASectionLeavesItsBoxes();
    void vatCodeDuplicatesPerSuite();
    void vatCodeUsageAndRate();
    void vatCodeChangeComesToTheTop();
    void listsFindTheRowAfterExit_data();
    void listsFindTheRowAfterExit();
    void emptyListsOpenNothing();
    void timerNamesIgnoreCaseAndEnterSaves();
    void timerDeleteRunsNoChecks();
    void categoriesPerSuite();
    void refusedEntries_data();
    void refusedEntries();
    void numbersAtTheirBounds_data();
    void numbersAtTheirBounds();
    void deleteTakesItsRowAlone_data();
    void deleteTakesItsRowAlone();
    void untouchedBoxKeepsAFormerTotalSection();
    void sectionTypeKeptUnlessClicked();
    void boxShowsItsSectionInADisabledGroup();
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
    int addSection(const QString &code, const QString &type, const QString &total = "N")
    {
        m_env->exec(QString("INSERT INTO vcVATFormSections (SectionCode, Description, VATType,"
                            " TotalLine) VALUES ('%1', 'Section %1', '%2', '%3')")
                        .arg(code, type, total));
        return m_env->scalar("SELECT MAX(RecID) FROM vcVATFormSections").toInt();
    }
    void addBox(const QString &section, const QString &box, const QString &type = "O")
    {
        m_env->exec(QString("INSERT INTO vcVATForm (SectionCode, VATType, VATBoxNo, Description,"
                            " SectionTotal) VALUES ('%1', '%3', '%2', 'Box %2', '')")
                        .arg(section, box, type));
    }
    int addVatCode(const QString &suite, const QString &code, const QString &usage = "1")
    {
        m_env->exec(QString("INSERT INTO vcSysVATCodes (Suite, SeqNo, VATCode, VATDesc, VATRate,"
                            " Usage, SARSVATCode, SARSVATDesc) VALUES ('%1', 1, '%2', 'CODE %2',"
                            " 15, '%3', '', '')").arg(suite, code, usage));
        return m_env->scalar("SELECT MAX(RecID) FROM vcSysVATCodes").toInt();
    }
    // Opens the boxes of a section from the sections list and runs act on the box list.
    void withBoxes(TListScreen *sections, int sectionId,
                   const std::function<void(TfrmVWYN152 *)> &act)
    {
        QVERIFY(sections->Grid()->locate("RecID", sectionId));
        ModalResponder modal;
        modal.expect("frmVWYN152").then([&](QDialog *d) {
            auto *boxes = d->findChild<TfrmVWYN152 *>();
            act(boxes);
            boxes->dxExitClick();
        });
        qobject_cast<TfrmVWYN150 *>(sections)->dxVATFormSectionsClick();
        QCOMPARE(modal.shown().size(), 1);
    }
    // Sections, boxes, VAT codes, timers and categories in two suites, some of them rows
    // that a save would refuse (an empty description or name).
    int addEveryRow()
    {
        const int section = addSection("A", "O");
        addSection("E", "I");
        m_env->exec("UPDATE vcVATFormSections SET Description = '' WHERE SectionCode = 'E'");
        addBox("A", "1");
        addBox("A", "9");
        m_env->exec("UPDATE vcVATForm SET Description = '' WHERE VATBoxNo = '9'");
        addVatCode("CORVANE", "S1");
        addVatCode("RETAIL", "S1");
        addVatCode("CORVANE", "E1", "");
        m_env->exec("UPDATE vcSysVATCodes SET VATDesc = '' WHERE VATCode = 'E1'");
        for (const char *suite : {"CORVANE", "RETAIL"}) {
            m_env->exec(QString("INSERT INTO vcLockAppTimers (Suite, PgmName, Description,"
                                " LockTime) VALUES ('%1', 'POS', 'Tills', 5)").arg(suite));
            m_env->exec(QString("INSERT INTO vcSvrCategory (Suite, SvrCatCode, SvrCatDesc)"
                                " VALUES ('%1', 'WEB', 'Web shops')").arg(suite));
        }
        m_env->exec("INSERT INTO vcLockAppTimers (Suite, PgmName, Description, LockTime)"
                    " VALUES ('CORVANE', 'GL', 'Ledger', 0)");
        m_env->exec("INSERT INTO vcSvrCategory (Suite, SvrCatCode, SvrCatDesc) VALUES"
                    " ('CORVANE', 'EMP', '')");
        return section;
    }
    // Opens a list ("VWYN152": the boxes of section A, through the sections) and runs act.
    void withList(const QString &code, int sectionId, const std::function<void(TListScreen *)> &act)
    {
        if (code == "VWYN152")
            withBoxes(open("VWYN150"), sectionId, [&](TfrmVWYN152 *boxes) { act(boxes); });
        else
            act(open(code));
    }
    // The boxes in RecID order, a line "section|number|type|total section" each.
    static crv::test::StoredRows boxes()
    {
        return crv::test::SelectedRows(&cData.CorvaneCommon,
                                       "SELECT SectionCode, VATBoxNo, VATType, SectionTotal FROM"
                                       " vcVATForm ORDER BY RecID");
    }
};

void TestVWYN150::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite"),
                               SuiteRow("RETAIL", "Retail Suite")}),
             qPrintable(StartError()));
    ShowMainWindow();
}

void TestVWYN150::cleanup()
{
    QLocale::setDefault(QLocale::c());
    Stop();
}

void TestVWYN150::sectionsShareBoxesByCode()
{
    const int first = addSection("A", "O");
    addSection("A", "O");
    addBox("A", "1");
    addBox("A", "2");
    TListScreen *sections = open("VWYN150");
    QCOMPARE(sections->windowTitle(), QString("VAT Form Sections"));
    QCOMPARE(sections->Grid()->displayText(0, "VATType"), QString("Output"));
    int rows = 0;
    bool headerLocked = false;
    withBoxes(sections, first, [&](TfrmVWYN152 *list) {
        rows = list->Grid()->rowCount();
        headerLocked = edit(list, "edSectionCode")->isReadOnly()
                       && edit(list, "edDescription")->isReadOnly();
    });
    QCOMPARE(rows, 2);
    QVERIFY(headerLocked);
}

void TestVWYN150::boxNumberIsUniqueOverTheLayout()
{
    addSection("A", "O");
    const int b = addSection("B", "O");
    addBox("A", "1");
    TListScreen *sections = open("VWYN150");
    SaveAttempt attempt;
    withBoxes(sections, b, [&](TfrmVWYN152 *list) {
        attempt = TryInMode(list, "TfrmVWYN153", 1, 0, [](QDialog *d) {
            type(d, "edVATBoxNo", "1");
            type(d, "edDescription", "Again");
        });
    });
    QVERIFY(attempt.stillOpen);
    QCOMPARE(attempt.status, QString("Duplicate VAT Box No Entered"));
    QCOMPARE(attempt.focused, QString("edVATBoxNo"));
    QCOMPARE(boxes(), QString("A|1|O|"));
}

void TestVWYN150::boxesKeepTheirSectionAndType()
{
    const int id = addSection("B", "O");
    addBox("B", "1");
    TListScreen *sections = open("VWYN150");
    // The section goes from output to input: its stored box keeps "O".
    const SaveAttempt saved = TryInMode(sections, "TfrmVWYN151", 2, id, [](QDialog *d) {
        QVERIFY(edit(d, "edSectionCode")->isReadOnly());
        auto *input = d->findChild<QRadioButton *>("rbInputVAT");
        input->click();
    });
    QVERIFY2(!saved.stillOpen, qPrintable(saved.status));
    QCOMPARE(m_env->scalar("SELECT VATType FROM vcVATFormSections").toString(), QString("I"));
    QString headerType;
    withBoxes(sections, id, [&](TfrmVWYN152 *list) {
        QVERIFY(!TryInMode(list, "TfrmVWYN153", 1, 0, [&](QDialog *d) {
                     headerType = d->findChild<QRadioButton *>("rbInputVAT")->isChecked()
                                      ? "I" : "O";
                     QVERIFY(!d->findChild<QRadioButton *>("rbInputVAT")->isEnabled());
                     // The box's entries in their group, Tab going through them in order.
                     auto *group = d->findChild<QGroupBox *>("grpVATBox");
                     QVERIFY(group);
                     QCOMPARE(group->title(), QString("[ VAT Box Definition ]"));
                     for (const char *name : {"edVATBoxNo", "edDescription", "cmbTotalSection"})
                         QVERIFY2(group->findChild<QWidget *>(name), name);
                     QVERIFY(!group->findChild<QWidget *>("edSectionCode"));
                     QCOMPARE(FocusedField(d), QString("edVATBoxNo"));
                     QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                     QCOMPARE(FocusedField(d), QString("edDescription"));
                     QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                     QCOMPARE(FocusedField(d), QString("cmbTotalSection"));
                     type(d, "edVATBoxNo", "2");
                     type(d, "edDescription", "New box");
                 }).stillOpen);
    });
    QCOMPARE(headerType, QString("I"));
    QCOMPARE(boxes(), QString("B|1|O|\nB|2|I|"));
}

void TestVWYN150::totalSectionChoices()
{
    addSection("A-1", "O", "Y");
    addSection("Z", "O", "Y");
    const int id = addSection("C", "O");
    TListScreen *sections = open("VWYN150");
    withBoxes(sections, id, [&](TfrmVWYN152 *list) {
        QStringList items;
        SaveAttempt saved = TryInMode(list, "TfrmVWYN153", 1, 0, [&](QDialog *d) {
            auto *combo = AppDriver::Find<crv::ui::FixedCombo>(d, "cmbTotalSection");
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            type(d, "edVATBoxNo", "1");
            type(d, "edDescription", "Blank total");
        });
        QVERIFY2(!saved.stillOpen, qPrintable(saved.status));
        QCOMPARE(items, QStringList({"", "A-1 - Section A-1", "Z - Section Z"}));
        saved = TryInMode(list, "TfrmVWYN153", 1, 0, [](QDialog *d) {
            choose(d, "cmbTotalSection", "A-1");
            type(d, "edVATBoxNo", "2");
            type(d, "edDescription", "Dashed total");
        });
        QVERIFY2(!saved.stillOpen, qPrintable(saved.status));
        QString shown;
        OpenInMode(list, "TfrmVWYN153", 2, ListedRecId(list, "VATBoxNo", "2"), [&](QDialog *d) {
            shown = AppDriver::Find<crv::ui::FixedCombo>(d, "cmbTotalSection")->code();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QCOMPARE(shown, QString("A-1"));
    });
    QCOMPARE(boxes(), QString("C|1|O|\nC|2|O|A-1"));
    // A total section that is no longer a total line is kept by a save that leaves it alone.
    m_env->exec("UPDATE vcVATFormSections SET TotalLine = 'N' WHERE SectionCode = 'A-1'");
    withBoxes(sections, id, [&](TfrmVWYN152 *list) {
        const SaveAttempt saved = TryInMode(list, "TfrmVWYN153", 2,
                                            ListedRecId(list, "VATBoxNo", "2"), [](QDialog *) {});
        QVERIFY2(!saved.stillOpen, qPrintable(saved.status));
    });
    QCOMPARE(boxes(), QString("C|1|O|\nC|2|O|A-1"));
}

void TestVWYN150::deletingASectionLeavesItsBoxes()
{
    const int id = addSection("A", "O");
    addBox("A", "1");
    TListScreen *sections = open("VWYN150");
    QString view;
    const SaveAttempt deleted = TryInMode(sections, "TfrmVWYN151", 3, id,
                                          [&](QDialog *d) { view = ModeView(d); });
    QVERIFY2(!deleted.stillOpen, qPrintable(deleted.status));
    QCOMPARE(view, QString(DeleteModeView));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcVATFormSections").toInt(), 0);
    QCOMPARE(boxes(), QString("A|1|O|"));
}

void TestVWYN150::vatCodeDuplicatesPerSuite()
{
    addVatCode("RETAIL", "S1");
    addVatCode("CORVANE", "Z0");
    TListScreen *list = open("VWYN154");
    QCOMPARE(list->ToolbarFlags(), QString("NNN"));
    const auto fill = [](const QString &code) {
        return [code](QDialog *d) {
            type(d, "edVATCode", code);
            type(d, "edVATDesc", "standard");
            choose(d, "cmbUsage", "1");
        };
    };
    SaveAttempt attempt = TryInMode(list, "TfrmVWYN154A", 1, 0, fill("z0"));
    QVERIFY(attempt.stillOpen);
    QCOMPARE(attempt.status, QString("Duplicate Code Entered"));
    QVERIFY(!TryInMode(list, "TfrmVWYN154A", 1, 0, fill("S1")).stillOpen);
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysVATCodes WHERE VATCode = 'S1'").toInt(), 2);
    attempt = TryInMode(list, "TfrmVWYN154A", 1, 0, [](QDialog *d) {
        type(d, "edVATCode", "E");
        type(d, "edVATDesc", "exempt");
    });
    QCOMPARE(attempt.status, QString("Select the Usage of this VAT Code "));
    QCOMPARE(attempt.focused, QString("cmbUsage"));
}

void TestVWYN150::vatCodeUsageAndRate()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const int id = addVatCode("CORVANE", "O3", "3");
    TListScreen *list = open("VWYN154");
    QCOMPARE(list->Grid()->displayText(0, "Usage"), QString("Output Only"));
    QVERIFY(QRegularExpression("^15[.,]00$").match(list->Grid()->displayText(0, "VATRate"))
                .hasMatch());
    QString usage;
    const SaveAttempt saved = TryInMode(list, "TfrmVWYN154A", 2, id, [&](QDialog *d) {
        usage = AppDriver::Find<crv::ui::FixedCombo>(d, "cmbUsage")->currentText();
        type(d, "edVATRate", "14,5");
    });
    QVERIFY2(!saved.stillOpen, qPrintable(saved.status));
    QCOMPARE(usage, QString("3 - Output Only"));
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     QString("SELECT typeof(VATRate), VATRate FROM vcSysVATCodes"
                                             " WHERE RecID = %1").arg(id)),
             QString("real|14.5"));
    QVERIFY(QRegularExpression("^14[.,]50$").match(list->Grid()->displayText(0, "VATRate"))
                .hasMatch());
    QString shownRate;
    OpenInMode(list, "TfrmVWYN154A", 2, id, [&](QDialog *d) {
        shownRate = edit(d, "edVATRate")->text();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(shownRate, QString("14,50"));
}

void TestVWYN150::vatCodeChangeComesToTheTop()
{
    for (int i = 0; i < 60; ++i)
        addVatCode("CORVANE", QString("%1").arg(i, 2, 10, QChar('0')));
    TListScreen *list = open("VWYN154");
    QVERIFY(list->Grid()->locate("VATCode", "20"));
    const int id = list->Grid()->focusedValue("RecID").toInt();
    const SaveAttempt saved = TryInMode(list, "TfrmVWYN154A", 2, id,
                                        [](QDialog *d) { type(d, "edVATDesc", "changed"); });
    QVERIFY2(!saved.stillOpen, qPrintable(saved.status));
    QCOMPARE(list->Grid()->focusedValue("RecID").toInt(), id);
    QCOMPARE(list->Grid()->topRow(), list->Grid()->focusedRow());
    QVERIFY(!gRelocateRow);
    QCOMPARE(gRecID, 0);
}

void TestVWYN150::listsFindTheRowAfterExit_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("mode");
    QTest::newRow("VAT code, Esc out of a change") << "VWYN154" << 2;
    QTest::newRow("VAT code, Esc out of a delete") << "VWYN154" << 3;
    QTest::newRow("timer, Esc out of a change") << "VWYN155" << 2;
    QTest::newRow("timer, Esc out of a delete") << "VWYN155" << 3;
}

void TestVWYN150::listsFindTheRowAfterExit()
{
    QFETCH(QString, code);
    QFETCH(int, mode);
    for (int i = 0; i < 60; ++i) {
        const QString key = QString("%1").arg(i, 2, 10, QChar('0'));
        addVatCode("CORVANE", key);
        m_env->exec(QString("INSERT INTO vcLockAppTimers (Suite, PgmName, Description, LockTime)"
                            " VALUES ('CORVANE', '%1', 'Program %1', 5)").arg(key));
    }
    TListScreen *list = open(code);
    QVERIFY(list->Grid()->locate(code == "VWYN154" ? "VATCode" : "PgmName", "20"));
    const int id = list->Grid()->focusedValue("RecID").toInt();
    int opened = 0;
    OpenInMode(list, "Tfrm" + code + "A", mode, id, [&](QDialog *d) {
        ++opened;
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(opened, 1);
    QCOMPARE(list->Grid()->focusedValue("RecID").toInt(), id);
    QCOMPARE(list->Grid()->topRow(), list->Grid()->focusedRow());
    QVERIFY(!gRelocateRow);
    QCOMPARE(gRecID, 0);
}

void TestVWYN150::emptyListsOpenNothing()
{
    for (const char *code : {"VWYN150", "VWYN154", "VWYN155", "VWYN180"}) {
        TListScreen *list = open(code);
        ModalResponder modal;   // no dialog expected
        list->dxUpdateClick();
        list->dxDeleteClick();
        if (auto *sections = qobject_cast<TfrmVWYN150 *>(list))
            sections->dxVATFormSectionsClick();
        QCOMPARE(modal.shown().size(), 0);
    }
}

void TestVWYN150::timerNamesIgnoreCaseAndEnterSaves()
{
    TListScreen *list = open("VWYN155");
    OpenInMode(list, "TfrmVWYN155A", 1, 0, [](QDialog *d) {
        type(d, "edPgmName", "Till's");
        type(d, "edDescription", "Till program");
        QTest::keyClick(edit(d, "edLockTime"), Qt::Key_Return);
    });
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon, "SELECT PgmName, LockTime, Suite FROM"
                                                           " vcLockAppTimers ORDER BY RecID"),
             QString("Till's|0|CORVANE"));
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN155A", 1, 0, [](QDialog *d) {
        type(d, "edPgmName", "TILL'S");
        type(d, "edDescription", "Again");
    });
    QCOMPARE(attempt.status, QString("Duplicate Code Entered"));
    QCOMPARE(list->Grid()->focusedRow(), 0);
    // A name another suite has is this suite's to use.
    m_env->exec("INSERT INTO vcLockAppTimers (Suite, PgmName, Description, LockTime) VALUES"
                " ('RETAIL', 'GL', 'Ledger', 5)");
    QVERIFY(!TryInMode(list, "TfrmVWYN155A", 1, 0, [](QDialog *d) {
                 type(d, "edPgmName", "GL");
                 type(d, "edDescription", "Ledger");
             }).stillOpen);
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcLockAppTimers WHERE PgmName = 'GL'").toInt(), 2);
}

void TestVWYN150::timerDeleteRunsNoChecks()
{
    m_env->exec("INSERT INTO vcLockAppTimers (Suite, PgmName, Description, LockTime) VALUES"
                " ('CORVANE', 'POS', '', 5)");
    TListScreen *list = open("VWYN155");
    const SaveAttempt deleted = TryInMode(list, "TfrmVWYN155A", 3,
                                          list->Grid()->focusedValue("RecID").toInt(),
                                          [](QDialog *) {});
    QVERIFY2(!deleted.stillOpen, qPrintable(deleted.status));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcLockAppTimers").toInt(), 0);
}

void TestVWYN150::categoriesPerSuite()
{
    m_env->exec("INSERT INTO vcSvrCategory (Suite, SvrCatCode, SvrCatDesc) VALUES"
                " ('CORVANE', 'WEB', 'Web shops')");
    gCurrentSuite = "RETAIL";
    TListScreen *list = open("VWYN180");
    QCOMPARE(list->Grid()->rowCount(), 0);
    OpenInMode(list, "TfrmVWYN181", 1, 0, [](QDialog *d) {
        type(d, "edSvrCatCode", "web");
        type(d, "edSvrCatDesc", "Retail web");
        QTest::keyClick(edit(d, "edSvrCatDesc"), Qt::Key_Return);
    });
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSvrCategory WHERE SvrCatCode = 'WEB'")
                 .toInt(), 2);
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN181", 1, 0, [](QDialog *d) {
        type(d, "edSvrCatCode", "WEB");
        type(d, "edSvrCatDesc", "Again");
    });
    QCOMPARE(attempt.status, QString("Duplicate Category Code Entered"));
    // The key keeps the focus on change.
    QString focused;
    OpenInMode(list, "TfrmVWYN181", 2, list->Grid()->focusedValue("RecID").toInt(),
               [&](QDialog *d) {
                   focused = FocusedField(d);
                   QTest::keyClick(d, Qt::Key_Escape);
               });
    QCOMPARE(focused, QString("edSvrCatCode"));
    // A category of another suite is not one of "CORVANE"'s.
    m_env->exec("INSERT INTO vcSvrCategory (Suite, SvrCatCode, SvrCatDesc) VALUES"
                " ('RETAIL', 'POS', 'Tills')");
    QVERIFY(!slc_Valiedate_SvrCategory("POS"));
    QVERIFY(slc_Valiedate_SvrCategory("WEB"));
}

// The lists, their maintenance windows, tables and the column a row is found by.
struct ListOf
{
    QString maint, table, column;
};
static const QMap<QString, ListOf> kLists = {
    {"VWYN150", {"TfrmVWYN151", "vcVATFormSections", "SectionCode"}},
    {"VWYN152", {"TfrmVWYN153", "vcVATForm", "VATBoxNo"}},
    {"VWYN154", {"TfrmVWYN154A", "vcSysVATCodes", "VATCode"}},
    {"VWYN155", {"TfrmVWYN155A", "vcLockAppTimers", "PgmName"}},
    {"VWYN180", {"TfrmVWYN181", "vcSvrCategory", "SvrCatCode"}},
};

void TestVWYN150::refusedEntries_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("row");           // the key of the row changed or deleted
    QTest::addColumn<QStringList>("entries");   // field=value, typed (or chosen) in order
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");         // dxSave in delete mode: the fields are locked
    QTest::newRow("section: no code") << "VWYN150" << 1 << "" << QStringList{"edDescription=S"}
                                      << "Enter the Section Code" << "edSectionCode";
    QTest::newRow("section: blank code")
        << "VWYN150" << 1 << "" << QStringList{"edSectionCode=  ", "edDescription=S"}
        << "Enter the Section Code" << "edSectionCode";
    QTest::newRow("section: no description")
        << "VWYN150" << 1 << "" << QStringList{"edSectionCode=B", "edDescription= "}
        << "Enter the Section Description" << "edDescription";
    QTest::newRow("section change: no description")
        << "VWYN150" << 2 << "A" << QStringList{"edDescription= "}
        << "Enter the Section Description" << "edDescription";
    QTest::newRow("section delete: no description")
        << "VWYN150" << 3 << "E" << QStringList{} << "Enter the Section Description" << "dxSave";
    QTest::newRow("box: no number") << "VWYN152" << 1 << "" << QStringList{"edDescription=B"}
                                    << "Enter the VAT Box Number" << "edVATBoxNo";
    QTest::newRow("box: no description")
        << "VWYN152" << 1 << "" << QStringList{"edVATBoxNo=2", "edDescription= "}
        << "Enter the VAT Box Description" << "edDescription";
    QTest::newRow("box: number taken")
        << "VWYN152" << 1 << "" << QStringList{"edVATBoxNo=1", "edDescription=B"}
        << "Duplicate VAT Box No Entered" << "edVATBoxNo";
    QTest::newRow("box change: no description")
        << "VWYN152" << 2 << "1" << QStringList{"edDescription= "}
        << "Enter the VAT Box Description" << "edDescription";
    QTest::newRow("box delete: no description")
        << "VWYN152" << 3 << "9" << QStringList{} << "Enter the VAT Box Description" << "dxSave";
    QTest::newRow("vat code: no code")
        << "VWYN154" << 1 << "" << QStringList{"edVATDesc=STANDARD", "cmbUsage=1"}
        << "Enter the VAT Code" << "edVATCode";
    QTest::newRow("vat code: no description")
        << "VWYN154" << 1 << "" << QStringList{"edVATCode=Z", "edVATDesc= ", "cmbUsage=1"}
        << "Enter the VAT Code Description" << "edVATDesc";
    QTest::newRow("vat code: no usage")
        << "VWYN154" << 1 << "" << QStringList{"edVATCode=Z", "edVATDesc=ZERO"}
        << "Select the Usage of this VAT Code " << "cmbUsage";
    QTest::newRow("vat code: code the suite has")
        << "VWYN154" << 1 << "" << QStringList{"edVATCode=s1", "edVATDesc=X", "cmbUsage=2"}
        << "Duplicate Code Entered" << "edVATCode";
    QTest::newRow("vat code change: no description")
        << "VWYN154" << 2 << "S1" << QStringList{"edVATDesc= "}
        << "Enter the VAT Code Description" << "edVATDesc";
    QTest::newRow("vat code change: no usage")
        << "VWYN154" << 2 << "E1" << QStringList{"edVATDesc=EXEMPT"}
        << "Select the Usage of this VAT Code " << "cmbUsage";
    QTest::newRow("timer: no name") << "VWYN155" << 1 << "" << QStringList{"edDescription=T"}
                                    << "Program Name must be Entered" << "edPgmName";
    QTest::newRow("timer: no description")
        << "VWYN155" << 1 << "" << QStringList{"edPgmName=AR", "edDescription= "}
        << "Program Description must be Entered" << "edDescription";
    QTest::newRow("timer: name the suite has")
        << "VWYN155" << 1 << "" << QStringList{"edPgmName=pos", "edDescription=T"}
        << "Duplicate Code Entered" << "edPgmName";
    QTest::newRow("timer change: no description")
        << "VWYN155" << 2 << "POS" << QStringList{"edDescription= "}
        << "Program Description must be Entered" << "edDescription";
    QTest::newRow("category: no code")
        << "VWYN180" << 1 << "" << QStringList{"edSvrCatDesc=C"}
        << "Enter the Category Code" << "edSvrCatCode";
    QTest::newRow("category: no name")
        << "VWYN180" << 1 << "" << QStringList{"edSvrCatCode=POS", "edSvrCatDesc= "}
        << "Enter the Category Name" << "edSvrCatDesc";
    QTest::newRow("category: code the suite has")
        << "VWYN180" << 1 << "" << QStringList{"edSvrCatCode=web", "edSvrCatDesc=C"}
        << "Duplicate Category Code Entered" << "edSvrCatCode";
    QTest::newRow("category change: no name")
        << "VWYN180" << 2 << "WEB" << QStringList{"edSvrCatDesc= "}
        << "Enter the Category Name" << "edSvrCatDesc";
    QTest::newRow("category delete: no name")
        << "VWYN180" << 3 << "EMP" << QStringList{} << "Enter the Category Name" << "dxSave";
}

// Each check of the windows refuses with its text, as an error, on the field it names, and
// nothing is written.
void TestVWYN150::refusedEntries()
{
    QFETCH(QString, list);
    QFETCH(int, mode);
    QFETCH(QString, row);
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    const int section = addEveryRow();
    const ListOf of = kLists.value(list);
    const QStringList faults = crv::test::TryRefusal([&] {
        SaveAttempt attempt;
        withList(list, section, [&](TListScreen *screen) {
            attempt = TryInMode(screen, of.maint, mode, ListedRecId(screen, of.column, row),
                                [&](QDialog *d) { crv::test::EnterValues(d, entries); });
        });
        return attempt;
    }, message, focus, {of.table});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN150::numbersAtTheirBounds_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("entries");   // field=value, typed or chosen in order
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");        // what the new row holds; empty: refused
    QTest::addColumn<QString>("message");
    const QStringList timer{"edPgmName=AR", "edDescription=Debtors"};
    const QStringList code{"edVATCode=Z", "edVATDesc=ZERO", "cmbUsage=1"};
    QTest::newRow("termination time: int's largest")
        << "VWYN155" << timer + QStringList{"edLockTime=2147483647"} << "LockTime"
        << "2147483647" << "";
    QTest::newRow("termination time: one over")
        << "VWYN155" << timer + QStringList{"edLockTime=2147483648"} << "LockTime" << ""
        << "The Termination Time may not exceed 2147483647";
    QTest::newRow("sort sequence: two digits")
        << "VWYN154" << code + QStringList{"edSeqNo=99"} << "SeqNo" << "99" << "";
    QTest::newRow("sort sequence: a third digit is not taken")
        << "VWYN154" << code + QStringList{"edSeqNo=100"} << "SeqNo" << "10" << "";
}

void TestVWYN150::numbersAtTheirBounds()
{
    QFETCH(QString, list);
    QFETCH(QStringList, entries);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    const ListOf of = kLists.value(list);
    const auto before = crv::test::TableRows(&cData.CorvaneCommon, of.table);
    const SaveAttempt attempt = TryInMode(open(list), of.maint, 1, 0,
                                          [&](QDialog *d) { crv::test::EnterValues(d, entries); });
    if (!message.isEmpty()) {
        QCOMPARE(crv::test::RefusalFaults(attempt, message, entries.last().section('=', 0, 0)),
                 QStringList());
        QCOMPARE(crv::test::TableRows(&cData.CorvaneCommon, of.table), before);
        return;
    }
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    const QString select = QString("SELECT %1 FROM %2 ORDER BY RecID").arg(column, of.table);
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon, select), stored);
}

void TestVWYN150::deleteTakesItsRowAlone_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("row");
    QTest::newRow("section") << "VWYN150" << "A";
    QTest::newRow("box") << "VWYN152" << "1";
    QTest::newRow("vat code, no checks on delete") << "VWYN154" << "E1";
    QTest::newRow("vat code of the suite") << "VWYN154" << "S1";
    QTest::newRow("timer") << "VWYN155" << "POS";
    QTest::newRow("category") << "VWYN180" << "WEB";
}

// F10 in delete mode deletes the row chosen, not its namesake of another suite or section.
void TestVWYN150::deleteTakesItsRowAlone()
{
    QFETCH(QString, list);
    QFETCH(QString, row);
    const int section = addEveryRow();
    addSection("A", "O");       // a second section "A": its boxes are shown too
    const ListOf of = kLists.value(list);
    const auto before = crv::test::TableRows(&cData.CorvaneCommon, of.table);
    int id = 0;
    QString view;
    SaveAttempt deleted;
    withList(list, section, [&](TListScreen *screen) {
        id = ListedRecId(screen, of.column, row);
        QVERIFY(id > 0);
        deleted = TryInMode(screen, of.maint, 3, id, [&](QDialog *d) { view = ModeView(d); });
    });
    QCOMPARE(view, QString(DeleteModeView));
    QVERIFY(id > 0);
    QVERIFY2(!deleted.stillOpen, qPrintable(deleted.status));
    QCOMPARE(crv::test::TableRows(&cData.CorvaneCommon, of.table),
             crv::test::TableRowsWithout(before, id));
}

// A box whose total section is no longer a total line shows the stored code and keeps it
// through a save that does not touch the total; choosing the blank item empties it.
void TestVWYN150::untouchedBoxKeepsAFormerTotalSection()
{
    const int id = addSection("C", "O");
    addSection("T1", "O", "Y");
    addBox("C", "1");
    m_env->exec("UPDATE vcVATForm SET SectionTotal = 'OLD'");
    TListScreen *sections = open("VWYN150");
    QString shown;
    withBoxes(sections, id, [&](TfrmVWYN152 *list) {
        const int box = list->Grid()->focusedValue("RecID").toInt();
        SaveAttempt saved = TryInMode(list, "TfrmVWYN153", 2, box, [&](QDialog *d) {
            auto *combo = AppDriver::Find<crv::ui::FixedCombo>(d, "cmbTotalSection");
            shown = QString::number(combo->currentIndex()) + ":" + combo->placeholderText();
            type(d, "edDescription", "Renamed");
        });
        QVERIFY2(!saved.stillOpen, qPrintable(saved.status));
        QCOMPARE(boxes(), QString("C|1|O|OLD"));
        saved = TryInMode(list, "TfrmVWYN153", 2, box,
                          [](QDialog *d) { choose(d, "cmbTotalSection", ""); });
        QVERIFY2(!saved.stillOpen, qPrintable(saved.status));
    });
    QCOMPARE(shown, QString("-1:OLD"));     // no item chosen, the code in the closed list
    QCOMPARE(boxes(), QString("C|1|O|"));
}

// A stored type that is neither "I" nor "O" shows "Output VAT"; a save that leaves the
// buttons alone keeps it, a click on "Output VAT" makes it "O".
void TestVWYN150::sectionTypeKeptUnlessClicked()
{
    const int id = addSection("A", "Q");
    TListScreen *sections = open("VWYN150");
    bool output = false;
    SaveAttempt saved = TryInMode(sections, "TfrmVWYN151", 2, id, [&](QDialog *d) {
        output = d->findChild<QRadioButton *>("rbOutputVAT")->isChecked();
        type(d, "edDescription", "Renamed");
    });
    QVERIFY2(!saved.stillOpen, qPrintable(saved.status));
    QVERIFY(output);
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon, "SELECT VATType, Description FROM"
                                                           " vcVATFormSections ORDER BY RecID"),
             QString("Q|Renamed"));
    saved = TryInMode(sections, "TfrmVWYN151", 2, id, [](QDialog *d) {
        d->findChild<QRadioButton *>("rbOutputVAT")->click();
    });
    QVERIFY2(!saved.stillOpen, qPrintable(saved.status));
    QCOMPARE(m_env->scalar("SELECT VATType FROM vcVATFormSections").toString(), QString("O"));
}

void TestVWYN150::boxShowsItsSectionInADisabledGroup()
{
    const int id = addSection("A", "I");
    TListScreen *sections = open("VWYN150");
    withBoxes(sections, id, [&](TfrmVWYN152 *list) {
        int opened = 0;
        OpenInMode(list, "TfrmVWYN153", 1, 0, [&](QDialog *d) {
            ++opened;
            auto *group = d->findChild<QGroupBox *>("grpSection");
            QVERIFY(group);
            QVERIFY(!group->isEnabled());
            for (const char *name : {"edSectionCode", "edSectionDesc", "rbInputVAT",
                                     "rbOutputVAT"})
                QVERIFY2(group->findChild<QWidget *>(name), name);
            QCOMPARE(edit(d, "edSectionCode")->text(), QString("A"));
            QVERIFY(d->findChild<QRadioButton *>("rbInputVAT")->isChecked());
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QCOMPARE(opened, 1);
    });
}

void TestVWYN150::hostileInput_data()
{
    AddHostileColumns();
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("maint");
    QTest::addColumn<QString>("table");
    QTest::newRow("section") << "edDescription" << "Description" << 100 << false << "VWYN150"
                             << "TfrmVWYN151" << "vcVATFormSections";
    QTest::newRow("box") << "edDescription" << "Description" << 100 << false << "VWYN152"
                         << "TfrmVWYN153" << "vcVATForm";
    QTest::newRow("vat code") << "edVATDesc" << "VATDesc" << 30 << true << "VWYN154"
                              << "TfrmVWYN154A" << "vcSysVATCodes";
    QTest::newRow("sars memo") << "edSARSVATDesc" << "SARSVATDesc" << 0 << false << "VWYN154"
                               << "TfrmVWYN154A" << "vcSysVATCodes";
    QTest::newRow("timer") << "edDescription" << "Description" << 50 << false << "VWYN155"
                           << "TfrmVWYN155A" << "vcLockAppTimers";
    QTest::newRow("category") << "edSvrCatDesc" << "SvrCatDesc" << 50 << false << "VWYN180"
                              << "TfrmVWYN181" << "vcSvrCategory";
}

void TestVWYN150::hostileInput()
{
    QFETCH(QString, list);
    QFETCH(QString, maint);
    QFETCH(QString, table);
    const int section = addSection("A", "O");
    addBox("A", "1");
    addVatCode("CORVANE", "S1");
    m_env->exec("INSERT INTO vcLockAppTimers (Suite, PgmName, Description, LockTime) VALUES"
                " ('CORVANE', 'POS', 'Tills', 5)");
    m_env->exec("INSERT INTO vcSvrCategory (Suite, SvrCatCode, SvrCatDesc) VALUES"
                " ('CORVANE', 'WEB', 'Web shops')");
    if (list != "VWYN152") {
        TListScreen *screen = open(list);
        const int id = screen->Grid()->focusedValue("RecID").toInt();
        const QStringList faults = RunHostileInput(screen, maint, HostileRow(table, id));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        return;
    }
    // The boxes are reached through their section's modal list.
    TListScreen *sections = open("VWYN150");
    QStringList faults;
    withBoxes(sections, section, [&](TfrmVWYN152 *boxes) {
        const int id = boxes->Grid()->focusedValue("RecID").toInt();
        faults = RunHostileInput(boxes, maint, HostileRow(table, id));
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN150::roundTrip_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("maint");
    QTest::addColumn<QString>("table");
    QTest::newRow("section") << "VWYN150" << "TfrmVWYN151" << "vcVATFormSections";
    QTest::newRow("box") << "VWYN152" << "TfrmVWYN153" << "vcVATForm";
    QTest::newRow("vat code") << "VWYN154" << "TfrmVWYN154A" << "vcSysVATCodes";
    QTest::newRow("timer") << "VWYN155" << "TfrmVWYN155A" << "vcLockAppTimers";
    QTest::newRow("category") << "VWYN180" << "TfrmVWYN181" << "vcSvrCategory";
}

void TestVWYN150::roundTrip()
{
    QFETCH(QString, list);
    QFETCH(QString, maint);
    QFETCH(QString, table);
    const int section = addSection("A", "O");
    addSection("T1", "O", "Y");
    addSection("T2", "O", "Y");
    addBox("A", "1");
    addVatCode("CORVANE", "S1");
    m_env->exec("INSERT INTO vcLockAppTimers (Suite, PgmName, Description, LockTime) VALUES"
                " ('CORVANE', 'POS', 'Tills', 5)");
    m_env->exec("INSERT INTO vcSvrCategory (Suite, SvrCatCode, SvrCatDesc) VALUES"
                " ('CORVANE', 'WEB', 'Web shops')");
    crv::test::RoundTripTarget target;
    target.table = table;
    // Numbers the edits would not make: more places or digits than they take, below zero.
    if (table == "vcSysVATCodes")
        target.oddValues = {{"VATRate", "14.125"}, {"SeqNo", "123"}};
    else if (table == "vcLockAppTimers")
        target.oddValues = {{"LockTime", "-5"}};
    QStringList faults;
    if (list != "VWYN152") {
        TListScreen *screen = open(list);
        target.recId = screen->Grid()->focusedValue("RecID").toInt();
        faults = RunRoundTrip(screen, maint, target);
    } else {
        withBoxes(open("VWYN150"), section, [&](TfrmVWYN152 *boxes) {
            target.recId = boxes->Grid()->focusedValue("RecID").toInt();
            faults = RunRoundTrip(boxes, maint, target);
        });
    }
    QVERIFY(target.recId > 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN150::screenshots()
{
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    const int id = addSection("A", "O", "Y");
    addBox("A", "1");
    addVatCode("CORVANE", "S1");
    m_env->exec("INSERT INTO vcLockAppTimers (Suite, PgmName, Description, LockTime) VALUES"
                " ('CORVANE', 'POS', 'Tills', 5)");
    m_env->exec("INSERT INTO vcSvrCategory (Suite, SvrCatCode, SvrCatDesc) VALUES"
                " ('CORVANE', 'WEB', 'Web shops')");
    for (const auto &[code, maint] : {std::pair{"VWYN150", "TfrmVWYN151"},
                                      {"VWYN154", "TfrmVWYN154A"},
                                      {"VWYN155", "TfrmVWYN155A"},
                                      {"VWYN180", "TfrmVWYN181"}}) {
        TListScreen *list = open(code);
        SaveScreenshot(list->Frame(), folder, QString(code) + ".png");
        OpenInMode(list, maint, 2, list->Grid()->focusedValue("RecID").toInt(),
                   [&](QDialog *d) {
                       SaveScreenshot(d, folder, QString(maint) + ".png");
                       QTest::keyClick(d, Qt::Key_Escape);
                   });
    }
    withBoxes(open("VWYN150"), id, [&](TfrmVWYN152 *boxes) {
        SaveScreenshot(boxes->window(), folder, "VWYN152.png");
        OpenInMode(boxes, "TfrmVWYN153", 2, boxes->Grid()->focusedValue("RecID").toInt(),
                   [&](QDialog *d) {
                       SaveScreenshot(d, folder, "TfrmVWYN153.png");
                       QTest::keyClick(d, Qt::Key_Escape);
                   });
    });
}

QTEST_MAIN(TestVWYN150)
#include "tst_vwyn150.moc"
