// The form-help and error-message screens on the cloud control database, driven as a user
// drives them.

#include "support/AppDriver.h"
#include "support/EmbeddedServer.h"
#include "support/HostileInput.h"
#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "app/ScreenRegistry.h"
#include "core/CloudControl.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FixedCombo.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/LookupCombo.h"
#include "screens/masters/vwyn320.h"
#include "screens/masters/vwyn330.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using crv::test::AppDriver;
using crv::test::ModalResponder;

class TestVWYN320 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterAllScreens(); }
    void init();
    void cleanup();

    void formsListOpensOnStock();
    void formCodeUpperAndUniquePerModule();
    void emptyFormsListOpensNothing();
    void formsListKeys();
    void lineNumberRules_data();
    void lineNumberRules();
    void lineTypeAndModuleRemembered();
    void shortcutKeptWhenTypeChanges();
    void parameterModulesUnreadable();
    void exitFromLineRelocates();
    void failedConnectionCloses_data();
    void failedConnectionCloses();
    void errorNumberProposal();
    void errorMessagesOfTwoSuites();
    void errorMessageRefusals_data();
    void errorMessageRefusals();
    void errorNumberTakenMeanwhile();
    void errorModuleOfAnotherSuiteKept();
    void errorListRelocation();
    void closingOneCloudListKeepsTheOther();
    void refusedEntries_data();
    void refusedEntries();
    void deleteTakesOnlyItsRow_data();
    void deleteTakesOnlyItsRow();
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
    QVariant cloud(const QString &sql) const { return m_env->scalar(sql, m_cloud.get()); }
    crv::test::StoredRows cloudRows(const QString &select) const
    {
        return crv::test::SelectedRows(m_cloud.get(), select);
    }
    void cloudExec(const QString &sql) const
    {
        QVERIFY2(m_env->exec(sql, m_cloud.get()), qPrintable(sql));
    }
    int addForm(const QString &mod, const QString &code, const QString &suite = "CORVANE")
    {
        cloudExec(QString("INSERT INTO vcHelpHdr (Suite, ModCode, FormCode, Description, Notes)"
                          " VALUES ('%1', '%2', '%3', 'Form %3', 'notes')").arg(suite, mod, code));
        return cloud("SELECT MAX(RecID) FROM vcHelpHdr").toInt();
    }
    int addLine(const QString &code, const QString &type, int num, const QString &shortcut = "")
    {
        cloudExec(QString("INSERT INTO vcHelpDetl (Suite, ModCode, FormCode, Type, ParamModCode,"
                          " Num, Shortcut, Notes) VALUES ('CORVANE', 'STK', '%1', '%2', 'CO', %3,"
                          " '%4', 'line')").arg(code, type).arg(num).arg(shortcut));
        return cloud("SELECT MAX(RecID) FROM vcHelpDetl").toInt();
    }
    int addMessage(const QString &suite, int number, const QString &type = "E",
                   const QString &mod = "")
    {
        cloudExec(QString("INSERT INTO vcErrorMessages (Suite, ErrorNo, ErrorType, ModCode,"
                          " Message, Comment) VALUES ('%1', %2, '%3', '%4', 'Message %2', '')")
                      .arg(suite).arg(number).arg(type, mod));
        return cloud("SELECT MAX(RecID) FROM vcErrorMessages").toInt();
    }
    // Opens the lines of the focused form and runs act on the modal line list.
    void withLines(TListScreen *forms, const std::function<void(TfrmVWYN320B *)> &act)
    {
        ModalResponder modal;
        modal.expect("frmVWYN320B").then([&](QDialog *d) {
            auto *lines = d->findChild<TfrmVWYN320B *>();
            act(lines);
            lines->dxExitClick();
        });
        qobject_cast<TfrmVWYN320 *>(forms)->dxDetailLinesClick();
        QCOMPARE(modal.shown().size(), 1);
    }
    static crv::ui::FixedCombo *combo(QWidget *d, const QString &name)
    {
        return AppDriver::Find<crv::ui::FixedCombo>(d, name);
    }
    static void click(QWidget *d, const QString &name)
    {
        d->findChild<QRadioButton *>(name)->click();
    }

    // Opens a cloud maintenance window in a mode on a row (0 on add) and runs act on it:
    // forms and messages from their lists, lines from the lines of the form formId.
    void inWindow(const QString &maint, int mode, int id, int formId,
                  const std::function<void(QDialog *)> &act)
    {
        const auto run = [&](TListScreen *list) {
            int opened = 0;
            OpenInMode(list, maint, mode, id, [&](QDialog *d) {
                ++opened;
                act(d);
            });
            QCOMPARE(opened, 1);
        };
        if (maint == "TfrmVWYN330A") {
            run(open("VWYN330"));
            return;
        }
        TListScreen *forms = open("VWYN320");
        if (maint == "TfrmVWYN320A") {
            run(forms);
            return;
        }
        QVERIFY(forms->Grid()->locate("RecID", formId));
        withLines(forms, [&](TfrmVWYN320B *lines) { run(lines); });
    }
    // Enters field=value as a user does: "rb..." clicks the button, a combo is chosen from,
    // a memo typed over, an edit typed into.
    static void enter(QDialog *d, const QString &entry)
    {
        const QString field = entry.section('=', 0, 0);
        const QString value = entry.section('=', 1);
        QWidget *w = AppDriver::Find<QWidget>(d, field);
        if (field.startsWith("rb")) {
            click(d, field);
        } else if (qobject_cast<QComboBox *>(w)) {
            choose(d, field, value);
        } else if (field.startsWith("mem")) {
            w->setFocus();
            QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(w, Qt::Key_Delete);
            QTest::keyClicks(w, value);
        } else {
            type(d, field, value);
        }
    }
    std::unique_ptr<crv::sql::Connection> m_cloud;
};

void TestVWYN320::init()
{
    QVERIFY2(StartEnvironment(
                 {SuiteRow("CORVANE", "Corvane Suite"), SuiteRow("RETAIL", "Retail Suite"),
                  "INSERT INTO vcModules (Suite, ModCode, ModName) VALUES ('CORVANE', 'STK',"
                  " 'STOCK')",
                  "INSERT INTO vcModules (Suite, ModCode, ModName) VALUES ('CORVANE', 'DEB',"
                  " 'DEBTORS')",
                  "INSERT INTO vcModules (Suite, ModCode, ModName) VALUES ('CORVANE', 'GL',"
                  " 'LEDGER')",
                  "INSERT INTO vcModules (Suite, ModCode, ModName) VALUES ('RETAIL', 'POS',"
                  " 'TILLS')"}),
             qPrintable(StartError()));
    QVERIFY(m_env->createDatabase(EmbeddedServer::ControlDb, crv::sql::SchemaKind::CloudControl));
    QVERIFY(m_env->exec(QString("INSERT INTO vcControl (Suite, Code, Details, DBConnector, DBUser,"
                                " DBPswd, DBOnAzure) VALUES ('CORVANE', 'CLOUDSVR', '%1',"
                                " 'SQLOLEDB.1', 'cloud', 'pw', 'N')").arg(m_env->host())));
    m_cloud = std::make_unique<crv::sql::Connection>(QStringLiteral("TestCloud"));
    QVERIFY(m_cloud->open(m_env->server()->connectionString(EmbeddedServer::ControlDb)));
    ShowMainWindow();
}

void TestVWYN320::cleanup()
{
    Stop();
    ReleaseCloudControl(nullptr);
    if (m_cloud)
        m_cloud->close();
    m_cloud.reset();
    ClearParamCache();
}

void TestVWYN320::formsListOpensOnStock()
{
    addForm("STK", "FRMSTK");
    addForm("DEB", "FRMDEB");
    TListScreen *list = open("VWYN320");
    QCOMPARE(list->windowTitle(), QString("CORVANE : Form Help - Parameters and Access Rights"));
    QCOMPARE(AppDriver::Find<crv::ui::LookupCombo>(list, "cmbModules")->currentCode(),
             QString("STK"));
    QVERIFY(AppDriver::Find<QLabel>(list, "lblConnection")->isVisible());
    QCOMPARE(list->ToolbarFlags(), QString("NNN"));
    QCOMPARE(list->Grid()->rowCount(), 1);
    QCOMPARE(list->Grid()->displayText(0, "FormCode"), QString("FRMSTK"));
    choose(list, "cmbModules", "DEB");
    QCOMPARE(list->Grid()->displayText(0, "FormCode"), QString("FRMDEB"));
    QCOMPARE(gCurrentSuite, QString("CORVANE"));
}

void TestVWYN320::formCodeUpperAndUniquePerModule()
{
    TListScreen *list = open("VWYN320");
    QString heading;
    OpenInMode(list, "TfrmVWYN320A", 1, 0, [&](QDialog *d) {
        heading = AppDriver::Find<QWidget>(d, "memModule")->property("plainText").toString();
        type(d, "edFormCode", "abc");
        type(d, "edDescription", "Stock form");
        QTest::keyClick(d, Qt::Key_F10);
    });
    QCOMPARE(heading, QString("STK - STOCK"));
    QCOMPARE(cloudRows("SELECT Suite, ModCode, FormCode FROM vcHelpHdr ORDER BY RecID"),
             QString("CORVANE|STK|ABC"));
    const auto fill = [](QDialog *d) {
        type(d, "edFormCode", "ABC");
        type(d, "edDescription", "Again");
    };
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN320A", 1, 0, fill);
    QVERIFY(attempt.stillOpen);
    QCOMPARE(attempt.status, QString("Duplicate Form Code Entered"));
    QCOMPARE(attempt.focused, QString("edFormCode"));
    // The same code under another module, and another suite's row, do not count.
    addForm("DEB", "XYZ", "RETAIL");
    choose(list, "cmbModules", "DEB");
    QVERIFY(!TryInMode(list, "TfrmVWYN320A", 1, 0, fill).stillOpen);
    QVERIFY(!TryInMode(list, "TfrmVWYN320A", 1, 0, [](QDialog *d) {
                 type(d, "edFormCode", "XYZ");
             }).stillOpen);
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcHelpHdr WHERE Suite = 'CORVANE'").toInt(), 3);
    // Deleting runs no checks and leaves the form's lines.
    addLine("ABC", "S", 0);
    const int abc = ListedRecId(list, "FormCode", "ABC");
    QVERIFY(abc != 0);
    OpenInMode(list, "TfrmVWYN320A", 3, abc, [](QDialog *d) { QTest::keyClick(d, Qt::Key_F10); });
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcHelpHdr WHERE FormCode = 'ABC'").toInt(), 1);
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcHelpDetl").toInt(), 1);
}

void TestVWYN320::emptyFormsListOpensNothing()
{
    TListScreen *list = open("VWYN320");
    ModalResponder modal;   // no window expected
    list->dxUpdateClick();
    list->dxDeleteClick();
    qobject_cast<TfrmVWYN320 *>(list)->dxDetailLinesClick();
    QTest::keyClick(list->Grid()->view(), Qt::Key_Return);
    QCOMPARE(modal.shown().size(), 0);
}

void TestVWYN320::formsListKeys()
{
    addForm("STK", "AB100");
    addForm("STK", "CD200");
    cloudExec("UPDATE vcHelpHdr SET Description = 'Zeta' WHERE FormCode = 'CD200'");
    TListScreen *list = open("VWYN320");
    QTableView *view = list->Grid()->view();
    // Typing finds a code or a description.
    QTest::keyClicks(view, "ze");
    QCOMPARE(list->Grid()->focusedValue("FormCode").toString(), QString("CD200"));
    ModalResponder modal;
    modal.expect("TfrmVWYN320A").key(Qt::Key_Escape);
    QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier);
    modal.expect("frmVWYN320B").then([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    gParamS[1] = "P";
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(modal.shown().size(), 2);
    QCOMPARE(modal.shown().at(0).className, QString("TfrmVWYN320A"));
    QCOMPARE(modal.shown().at(1).objectName, QString("frmVWYN320B"));
    // "Details Lines" forgets the remembered line type.
    QVERIFY(gParamS[1].isEmpty());
}

void TestVWYN320::lineNumberRules_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("status");
    QTest::newRow("shortcut 0") << "rbShortcut" << "0" << "";
    QTest::newRow("access 0") << "rbAccess" << "0" << "Enter the Number";
    QTest::newRow("access 1") << "rbAccess" << "1" << "";
    QTest::newRow("parameter 0") << "rbParam" << "" << "Enter the Number";
    QTest::newRow("parameter 7") << "rbParam" << "7" << "";
}

void TestVWYN320::lineNumberRules()
{
    QFETCH(QString, button);
    QFETCH(QString, number);
    QFETCH(QString, status);
    addForm("STK", "FRM");
    withLines(open("VWYN320"), [&](TfrmVWYN320B *lines) {
        const SaveAttempt attempt = TryInMode(lines, "TfrmVWYN320C", 1, 0, [&](QDialog *d) {
            click(d, button);
            choose(d, "cmbParamModCode", "BR");
            type(d, "edNum", number);
            QTest::keyClicks(AppDriver::Find<QWidget>(d, "memNotes"), "why");
        });
        QCOMPARE(attempt.stillOpen, !status.isEmpty());
        QCOMPARE(attempt.status, status.isEmpty() ? attempt.status : status);
    });
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcHelpDetl WHERE FormCode = 'FRM' AND ModCode = 'STK'"
                   " AND ParamModCode = 'BR'").toInt(),
             status.isEmpty() ? 1 : 0);
}

void TestVWYN320::lineTypeAndModuleRemembered()
{
    addForm("STK", "FRM");
    gParamS[1] = "A";
    gParamS[2] = "GL";
    TListScreen *forms = open("VWYN320");
    withLines(forms, [&](TfrmVWYN320B *lines) {
        QCOMPARE(AppDriver::Find<crv::ui::LabeledEdit>(lines, "edFormCode")->color(),
                 crv::ui::colorFromWindows(15398122));
        QStringList items;
        bool shortcutChecked = false;
        int chosen = 0;
        OpenInMode(lines, "TfrmVWYN320C", 1, 0, [&](QDialog *d) {
            shortcutChecked = d->findChild<QRadioButton *>("rbShortcut")->isChecked();
            chosen = combo(d, "cmbParamModCode")->currentIndex();
            for (int i = 0; i < combo(d, "cmbParamModCode")->count(); ++i)
                items << combo(d, "cmbParamModCode")->itemText(i);
            const SaveAttempt empty = PressSave(d);
            QCOMPARE(empty.status, QString("Select the Parameter Type"));
            click(d, "rbParam");
            choose(d, "cmbParamModCode", "DEB");
            type(d, "edNum", "12");
            QTest::keyClicks(AppDriver::Find<QWidget>(d, "memNotes"), "debtor limit");
            QTest::keyClick(d, Qt::Key_F10);
        });
        QVERIFY(shortcutChecked);
        QCOMPARE(chosen, -1);
        QCOMPARE(items, QStringList({"CO - COMPANY", "BR - BRANCH", "USR - USER", "DEB - DEBTORS",
                                     "GL - LEDGER", "STK - STOCK"}));
        QString offered;
        OpenInMode(lines, "TfrmVWYN320C", 1, 0, [&](QDialog *d) {
            offered = d->findChild<QRadioButton *>("rbParam")->isChecked()
                          ? combo(d, "cmbParamModCode")->code() : QString("?");
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QCOMPARE(offered, QString("DEB"));
    });
    QCOMPARE(cloudRows("SELECT Suite, ModCode, FormCode, Type, ParamModCode, Num, Notes"
                       " FROM vcHelpDetl ORDER BY RecID"),
             QString("CORVANE|STK|FRM|P|DEB|12|debtor limit"));
}

void TestVWYN320::shortcutKeptWhenTypeChanges()
{
    addForm("STK", "FRM");
    const int id = addLine("FRM", "S", 0, "Ctrl+F5");
    withLines(open("VWYN320"), [&](TfrmVWYN320B *lines) {
        bool shownBefore = false, shownAfter = true;
        OpenInMode(lines, "TfrmVWYN320C", 2, id, [&](QDialog *d) {
            shownBefore = AppDriver::Find<QWidget>(d, "edShortCut")->isVisible();
            click(d, "rbParam");
            shownAfter = AppDriver::Find<QWidget>(d, "edShortCut")->isVisible();
            type(d, "edNum", "3");
            QTest::keyClick(d, Qt::Key_F10);
        });
        QVERIFY(shownBefore);
        QVERIFY(!shownAfter);
        QCOMPARE(lines->Grid()->displayText(0, "Type"), QString("Parameter"));
    });
    QCOMPARE(cloudRows(QString("SELECT Type, Num, Shortcut FROM vcHelpDetl WHERE RecID = %1")
                           .arg(id)),
             QString("P|3|Ctrl+F5"));
}

void TestVWYN320::parameterModulesUnreadable()
{
    addForm("STK", "FRM");
    TListScreen *forms = open("VWYN320");
    QVERIFY(m_env->exec("DROP TABLE vcModules"));
    withLines(forms, [&](TfrmVWYN320B *lines) {
        ModalResponder modal;
        QStringList items;
        modal.expect("TfrmCMN001").click("btnClose");
        modal.expect("TfrmVWYN320C").then([&](QDialog *d) {
            for (int i = 0; i < combo(d, "cmbParamModCode")->count(); ++i)
                items << combo(d, "cmbParamModCode")->itemText(i);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        lines->dxAddClick();
        const auto error = modal.shown("TfrmCMN001").value(0);
        QCOMPARE(error.fields.value("lblErrorNo"), QString("SLC-002"));
        QCOMPARE(error.fields.value("lblPrgName"), QString("SysLoadData"));
        QCOMPARE(error.fields.value("lblRoutine"), QString("Load_ParamTypeCombo"));
        QCOMPARE(items, QStringList({"CO - COMPANY", "BR - BRANCH", "USR - USER"}));
    });
}

void TestVWYN320::exitFromLineRelocates()
{
    addForm("STK", "FRM");
    for (int i = 1; i <= 60; ++i)
        addLine("FRM", "P", i);
    withLines(open("VWYN320"), [&](TfrmVWYN320B *lines) {
        QVERIFY(lines->Grid()->locate("Num", 40));
        const int id = lines->Grid()->focusedValue("RecID").toInt();
        OpenInMode(lines, "TfrmVWYN320C", 2, id,
                   [](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
        QCOMPARE(lines->Grid()->focusedValue("RecID").toInt(), id);
        QCOMPARE(lines->Grid()->topRow(), lines->Grid()->focusedRow());
        QVERIFY(!gRelocateRow);
    });
}

void TestVWYN320::failedConnectionCloses_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("form help") << "VWYN320";
    QTest::newRow("error messages") << "VWYN330";
}

void TestVWYN320::failedConnectionCloses()
{
    QFETCH(QString, code);
    m_env->exec("DELETE FROM vcControl");
    ModalResponder modal;
    modal.expect("TfrmCMN001").click("btnClose");
    QPointer<TListScreen> list = open(code);
    QTRY_VERIFY(list.isNull());
    QCOMPARE(modal.shown("TfrmCMN001").size(), 1);
    QCOMPARE(modal.shown("TfrmCMN001").at(0).field("lblPrgName"), code);
    QVERIFY(gOpenForms.isEmpty());
    QVERIFY(!gData.RemoteDB.isOpen());
}

void TestVWYN320::errorNumberProposal()
{
    TListScreen *list = open("VWYN330");
    QString proposed;
    OpenInMode(list, "TfrmVWYN330A", 1, 0, [&](QDialog *d) {
        proposed = edit(d, "edErrorNo")->text();
        QTest::keyClicks(AppDriver::Find<QWidget>(d, "memMessage"), "First");
        QTest::keyClick(d, Qt::Key_F10);
    });
    QCOMPARE(proposed, QString("1"));
    addMessage("CORVANE", 41);
    addMessage("RETAIL", 90);
    OpenInMode(list, "TfrmVWYN330A", 1, 0, [&](QDialog *d) {
        proposed = edit(d, "edErrorNo")->text();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(proposed, QString("42"));
    QCOMPARE(cloudRows("SELECT Suite, ErrorNo, ErrorType, ModCode, Message, ImageData"
                       " FROM vcErrorMessages WHERE ErrorNo = 1 ORDER BY RecID"),
             QString("CORVANE|1|E||First|<NULL>"));
}

void TestVWYN320::errorMessagesOfTwoSuites()
{
    addMessage("RETAIL", 5, "W");
    const int odd = addMessage("CORVANE", 5, "X");
    addMessage("CORVANE", 2, "I");
    TListScreen *list = open("VWYN330");
    QCOMPARE(list->windowTitle(), QString("Corvane Error Messages"));
    QCOMPARE(list->Grid()->rowCount(), 3);
    QCOMPARE(list->Grid()->displayText(0, "ErrorType"), QString("Information"));
    QStringList types = {list->Grid()->displayText(1, "ErrorType"),
                         list->Grid()->displayText(2, "ErrorType")};
    types.sort();
    QCOMPARE(types, QStringList({"Warning", "X"}));
    // Typing in the grid finds a number.
    QTest::keyClicks(list->Grid()->view(), "5");
    QCOMPARE(list->Grid()->focusedValue("ErrorNo").toInt(), 5);
    // A stored unknown type shows "Error"; saved untouched it stays, a chosen type replaces it.
    const auto save = [&](const QString &button) {
        bool error = false;
        OpenInMode(list, "TfrmVWYN330A", 2, odd, [&](QDialog *d) {
            error = d->findChild<QRadioButton *>("rbError")->isChecked();
            if (!button.isEmpty())
                click(d, button);
            QTest::keyClick(d, Qt::Key_F10);
        });
        return error;
    };
    const QString stored = "SELECT Suite, ErrorType FROM vcErrorMessages WHERE ErrorNo = 5"
                           " ORDER BY RecID";
    QVERIFY(save(QString()));
    QCOMPARE(cloudRows(stored), QString("RETAIL|W\nCORVANE|X"));
    QVERIFY(save("rbInformation"));
    QCOMPARE(cloudRows(stored), QString("RETAIL|W\nCORVANE|I"));
    // "Error" clicked although it showed checked is chosen too.
    cloudExec(QString("UPDATE vcErrorMessages SET ErrorType = 'X' WHERE RecID = %1").arg(odd));
    QVERIFY(save("rbError"));
    QCOMPARE(cloudRows(stored), QString("RETAIL|W\nCORVANE|E"));
}

void TestVWYN320::errorMessageRefusals_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("focused");
    QTest::newRow("duplicate") << "5" << "text" << "Duplicate Error Number Entered"
                               << "edErrorNo";
    QTest::newRow("blanks") << "6" << "   " << "Enter the Error Message" << "memMessage";
    QTest::newRow("zero") << "0" << "text" << "Enter the Error Number" << "edErrorNo";
    QTest::newRow("one") << "1" << "text" << "" << "";
    QTest::newRow("at the int edge") << "2147483647" << "text" << "" << "";
    QTest::newRow("one over the int edge") << "2147483648" << "text"
                                           << "The Error Number may not exceed 2147483647"
                                           << "edErrorNo";
    QTest::newRow("too big") << "99999999999" << "text"
                             << "The Error Number may not exceed 2147483647" << "edErrorNo";
    QTest::newRow("only in common") << "7" << "text" << "" << "";
    QTest::newRow("only in another suite") << "9" << "text" << "" << "";
}

void TestVWYN320::errorMessageRefusals()
{
    QFETCH(QString, number);
    QFETCH(QString, message);
    QFETCH(QString, status);
    QFETCH(QString, focused);
    addMessage("CORVANE", 5);
    addMessage("RETAIL", 9);
    // The common database's catalogue is not the one kept here.
    m_env->exec("INSERT INTO vcErrorMessages (Suite, ErrorNo, ErrorType, ModCode, Message,"
                " Comment) VALUES ('CORVANE', 7, 'E', '', 'common', '')");
    TListScreen *list = open("VWYN330");
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN330A", 1, 0, [&](QDialog *d) {
        type(d, "edErrorNo", number);
        QTest::keyClicks(AppDriver::Find<QWidget>(d, "memMessage"), message);
    });
    QCOMPARE(attempt.stillOpen, !status.isEmpty());
    if (!status.isEmpty()) {
        QCOMPARE(attempt.status, status);
        QCOMPARE(attempt.focused, focused);
    }
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcErrorMessages").toInt(), status.isEmpty() ? 3 : 2);
}

void TestVWYN320::errorNumberTakenMeanwhile()
{
    // Another user's message 8 lands between the duplicate check and the insert.
    // (an engine trigger, set up past the T-SQL translator)
    QSqlQuery trigger(m_cloud->db());
    QVERIFY2(trigger.exec("CREATE TRIGGER trgRace BEFORE INSERT ON vcErrorMessages WHEN"
                          " NEW.Message = 'mine' BEGIN INSERT INTO vcErrorMessages (Suite,"
                          " ErrorNo, ErrorType, Message) VALUES (NEW.Suite, NEW.ErrorNo, 'E',"
                          " 'theirs'); END"),
             qPrintable(trigger.lastError().text()));
    TListScreen *list = open("VWYN330");
    bool stillOpen = false;
    QString typed;
    QList<crv::test::ShownDialog> shown;
    OpenInMode(list, "TfrmVWYN330A", 1, 0, [&](QDialog *d) {
        type(d, "edErrorNo", "8");
        QTest::keyClicks(AppDriver::Find<QWidget>(d, "memMessage"), "mine");
        {
            ModalResponder modal;   // the failed insert's message
            modal.expect("QMessageBox").accept();
            QTest::keyClick(d, Qt::Key_F10);
            shown = modal.shown("QMessageBox");
        }
        stillOpen = d->isVisible();
        typed = edit(d, "edErrorNo")->text();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(stillOpen);
    QCOMPARE(typed, QString("8"));
    QVERIFY(shown.value(0).fields.value("text").startsWith("SQL Error"));
    QCOMPARE(cloud("SELECT COUNT(*) FROM vcErrorMessages").toInt(), 0);
}

void TestVWYN320::errorModuleOfAnotherSuiteKept()
{
    const int id = addMessage("RETAIL", 3, "W", "POS");
    TListScreen *list = open("VWYN330");
    int shownIndex = 0;
    OpenInMode(list, "TfrmVWYN330A", 2, id, [&](QDialog *d) {
        shownIndex = combo(d, "cmbModules")->currentIndex();
        auto *memo = AppDriver::Find<QWidget>(d, "memMessage");
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(memo, " more");
        QTest::keyClick(d, Qt::Key_F10);
    });
    QCOMPARE(shownIndex, -1);
    QCOMPARE(cloudRows("SELECT ModCode, ErrorType, Message FROM vcErrorMessages ORDER BY RecID"),
             QString("POS|W|Message 3 more"));
    // Choosing the blank item stores an empty module.
    OpenInMode(list, "TfrmVWYN330A", 2, id, [&](QDialog *d) {
        auto *modules = combo(d, "cmbModules");
        modules->setCurrentIndex(0);
        emit modules->activated(0);
        QTest::keyClick(d, Qt::Key_F10);
    });
    QCOMPARE(cloud("SELECT '[' || ModCode || ']' FROM vcErrorMessages").toString(), QString("[]"));
}

void TestVWYN320::errorListRelocation()
{
    for (int i = 1; i <= 60; ++i)
        addMessage("CORVANE", i);
    TListScreen *list = open("VWYN330");
    QVERIFY(list->Grid()->locate("ErrorNo", 30));
    const int id = list->Grid()->focusedValue("RecID").toInt();
    OpenInMode(list, "TfrmVWYN330A", 2, id, [&](QDialog *d) {
        QVERIFY(edit(d, "edErrorNo")->isReadOnly());
        QTest::keyClicks(AppDriver::Find<QWidget>(d, "memComment"), "restart");
        QTest::keyClick(d, Qt::Key_F10);
    });
    QCOMPARE(list->Grid()->focusedValue("RecID").toInt(), id);
    QCOMPARE(list->Grid()->topRow(), list->Grid()->focusedRow());
    QVERIFY(!TryInMode(list, "TfrmVWYN330A", 1, 0, [](QDialog *d) {
                 QTest::keyClicks(AppDriver::Find<QWidget>(d, "memMessage"), "new");
             }).stillOpen);
    QCOMPARE(list->Grid()->focusedRow(), 0);
    QCOMPARE(cloud("SELECT MAX(ErrorNo) FROM vcErrorMessages").toInt(), 61);
}

void TestVWYN320::closingOneCloudListKeepsTheOther()
{
    TListScreen *forms = open("VWYN320");
    QPointer<TListScreen> errors = open("VWYN330");
    QCOMPARE(CloudControlUsers(), 2);
    errors->close();
    QTRY_VERIFY(errors.isNull());
    QVERIFY(gData.RemoteDB.isOpen());
    QVERIFY(!TryInMode(forms, "TfrmVWYN320A", 1, 0, [](QDialog *d) {
                 type(d, "edFormCode", "KEPT");
             }).stillOpen);
    QCOMPARE(cloud("SELECT FormCode FROM vcHelpHdr").toString(), QString("KEPT"));
    forms->close();
    QTRY_COMPARE(CloudControlUsers(), 0);
    QVERIFY(!gData.RemoteDB.isOpen());
}

void TestVWYN320::refusedEntries_data()
{
    QTest::addColumn<QString>("maint");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("entries");      // field=value, entered in this order
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("stored");           // SET of the line before it opens
    QTest::newRow("form: no code") << "TfrmVWYN320A" << 1 << QStringList{"edDescription=Desc"}
                                   << "Enter the FormCode" << "edFormCode" << QString();
    QTest::newRow("form: code of blanks")
        << "TfrmVWYN320A" << 1 << QStringList{"edFormCode=   ", "edDescription=Desc"}
        << "Enter the FormCode" << "edFormCode" << QString();
    QTest::newRow("form: code the module has")
        << "TfrmVWYN320A" << 1 << QStringList{"edFormCode=frm", "edDescription=Again"}
        << "Duplicate Form Code Entered" << "edFormCode" << QString();
    QTest::newRow("line: no module") << "TfrmVWYN320C" << 1 << QStringList{"memNotes=why"}
                                     << "Select the Parameter Type" << "cmbParamModCode"
                                     << QString();
    QTest::newRow("line: access number 0")
        << "TfrmVWYN320C" << 1
        << QStringList{"rbAccess=", "cmbParamModCode=BR", "edNum=0", "memNotes=why"}
        << "Enter the Number" << "edNum" << QString();
    QTest::newRow("line: parameter number empty")
        << "TfrmVWYN320C" << 1
        << QStringList{"rbParam=", "cmbParamModCode=CO", "edNum=", "memNotes=why"}
        << "Enter the Number" << "edNum" << QString();
    QTest::newRow("line: no notes")
        << "TfrmVWYN320C" << 1 << QStringList{"cmbParamModCode=BR", "memNotes=  "}
        << "Enter Notes" << "memNotes" << QString();
    QTest::newRow("line change: notes blanked")
        << "TfrmVWYN320C" << 2 << QStringList{"memNotes= "} << "Enter Notes" << "memNotes"
        << QString();
    QTest::newRow("line change: access with number 0")
        << "TfrmVWYN320C" << 2 << QStringList{"rbAccess="} << "Enter the Number" << "edNum"
        << QString();
    QTest::newRow("message change: blanks")
        << "TfrmVWYN330A" << 2 << QStringList{"memMessage=  "} << "Enter the Error Message"
        << "memMessage" << QString();
    // No type stored (by other means): the line asks for one.
    QTest::newRow("line change: stored type blank")
        << "TfrmVWYN320C" << 2 << QStringList{} << "Select Access or Parameter Type"
        << "rbAccess" << "Type = '  '";
}

// The checks of the form, line and message windows, each with its text in the kind "Error"
// on the field it names; nothing is written.
void TestVWYN320::refusedEntries()
{
    QFETCH(QString, maint);
    QFETCH(int, mode);
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, stored);
    const int form = addForm("STK", "FRM");
    addForm("STK", "FRM", "RETAIL");
    const int line = addLine("FRM", "S", 0, "F2");
    if (!stored.isEmpty())
        cloudExec(QString("UPDATE vcHelpDetl SET %1 WHERE RecID = %2").arg(stored).arg(line));
    const int error = addMessage("CORVANE", 4);
    addMessage("RETAIL", 4);
    const int id = maint == "TfrmVWYN320A" ? form : maint == "TfrmVWYN320C" ? line : error;
    QVERIFY2(!focus.isEmpty(), "every refusal names its field");
    const QStringList faults = crv::test::TryRefusal([&] {
        SaveAttempt attempt;
        inWindow(maint, mode, id, form, [&](QDialog *d) {
            for (const QString &entry : entries)
                enter(d, entry);
            attempt = PressSave(d);
            if (attempt.stillOpen)
                QTest::keyClick(d, Qt::Key_Escape);
        });
        return attempt;
    }, message, focus, {"vcHelpHdr", "vcHelpDetl", "vcErrorMessages"}, m_cloud.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN320::deleteTakesOnlyItsRow_data()
{
    QTest::addColumn<QString>("maint");
    QTest::addColumn<QString>("left");      // the rows of the table afterwards
    QTest::newRow("form") << "TfrmVWYN320A"
                          << "CORVANE|STK|OTHER|Form OTHER|notes\nRETAIL|STK|FRM|Form FRM|notes";
    QTest::newRow("line") << "TfrmVWYN320C"
                          << "CORVANE|STK|FRM|A|CO|1||line\nRETAIL|STK|FRM|A|CO|1||line";
    QTest::newRow("message") << "TfrmVWYN330A"
                             << "CORVANE|4|E||Message 4|\nRETAIL|5|E||Message 5|";
}

// Delete mode runs no checks (the row deleted would fail them) and deletes the row chosen:
// not another of its suite, nor the same keys in another suite.
void TestVWYN320::deleteTakesOnlyItsRow()
{
    QFETCH(QString, maint);
    QFETCH(QString, left);
    const int form = addForm("STK", "FRM");
    addForm("STK", "OTHER");
    addForm("STK", "FRM", "RETAIL");
    const int line = addLine("FRM", "A", 0);
    addLine("FRM", "A", 1);
    cloudExec("INSERT INTO vcHelpDetl (Suite, ModCode, FormCode, Type, ParamModCode, Num,"
              " Shortcut, Notes) VALUES ('RETAIL', 'STK', 'FRM', 'A', 'CO', 1, '', 'line')");
    addMessage("CORVANE", 4);
    const int error = addMessage("CORVANE", 5);
    addMessage("RETAIL", 5);
    cloudExec("UPDATE vcHelpHdr SET Description = '', Notes = '' WHERE RecID = "
              + QString::number(form));
    cloudExec(QString("UPDATE vcErrorMessages SET Message = '' WHERE RecID = %1").arg(error));
    const int id = maint == "TfrmVWYN320A" ? form : maint == "TfrmVWYN320C" ? line : error;
    QString view;
    inWindow(maint, 3, id, form, [&](QDialog *d) {
        view = ModeView(d);
        QTest::keyClick(d, Qt::Key_F10);
    });
    QCOMPARE(view, QString(DeleteModeView));
    const QString table = maint == "TfrmVWYN320A" ? "vcHelpHdr"
                          : maint == "TfrmVWYN320C" ? "vcHelpDetl" : "vcErrorMessages";
    const QString columns = maint == "TfrmVWYN320A"
                                ? "Suite, ModCode, FormCode, Description, Notes"
                            : maint == "TfrmVWYN320C"
                                ? "Suite, ModCode, FormCode, Type, ParamModCode, Num, Shortcut,"
                                  " Notes"
                                : "Suite, ErrorNo, ErrorType, ModCode, Message, Comment";
    QCOMPARE(cloudRows(QString("SELECT %1 FROM %2 ORDER BY Suite, RecID").arg(columns, table)),
             left);
}

void TestVWYN320::hostileInput_data()
{
    AddHostileColumns();
    QTest::addColumn<QString>("maint");
    QTest::addColumn<QString>("table");
    QTest::newRow("form description") << "edDescription" << "Description" << 50 << false
                                      << "TfrmVWYN320A" << "vcHelpHdr";
    QTest::newRow("form notes") << "memNotes" << "Notes" << 0 << false << "TfrmVWYN320A"
                                << "vcHelpHdr";
    QTest::newRow("line notes") << "memNotes" << "Notes" << 0 << false << "TfrmVWYN320C"
                                << "vcHelpDetl";
    QTest::newRow("message") << "memMessage" << "Message" << 0 << false << "TfrmVWYN330A"
                             << "vcErrorMessages";
}

void TestVWYN320::hostileInput()
{
    QFETCH(QString, maint);
    QFETCH(QString, table);
    const int form = addForm("STK", "FRM");
    addForm("STK", "OTHER");
    addLine("FRM", "A", 1);
    const int line = addLine("FRM", "S", 0, "F2");
    const int message = addMessage("CORVANE", 1);
    addMessage("CORVANE", 2);
    QStringList faults;
    const auto run = [&](TListScreen *list, int id) {
        crv::test::HostileTarget target = HostileRow(table, id);
        target.db = m_cloud.get();
        faults = RunHostileInput(list, maint, target);
    };
    if (maint == "TfrmVWYN330A") {
        run(open("VWYN330"), message);
    } else if (maint == "TfrmVWYN320A") {
        run(open("VWYN320"), form);
    } else {
        TListScreen *forms = open("VWYN320");
        QVERIFY(forms->Grid()->locate("RecID", form));
        withLines(forms, [&](TfrmVWYN320B *lines) { run(lines, line); });
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN320::roundTrip_data()
{
    QTest::addColumn<QString>("maint");
    QTest::newRow("form") << "TfrmVWYN320A";
    QTest::newRow("line") << "TfrmVWYN320C";
    QTest::newRow("message") << "TfrmVWYN330A";
}

void TestVWYN320::roundTrip()
{
    QFETCH(QString, maint);
    const int form = addForm("STK", "FRM");
    const int line = addLine("FRM", "S", 0, "F2");
    const int message = addMessage("CORVANE", 1);
    crv::test::RoundTripTarget target;
    target.db = m_cloud.get();
    QStringList faults;
    if (maint == "TfrmVWYN330A") {
        target.table = "vcErrorMessages";
        target.recId = message;
        faults = RunRoundTrip(open("VWYN330"), maint, target);
    } else if (maint == "TfrmVWYN320A") {
        target.table = "vcHelpHdr";
        target.recId = form;
        faults = RunRoundTrip(open("VWYN320"), maint, target);
    } else {
        target.table = "vcHelpDetl";
        target.recId = line;
        TListScreen *forms = open("VWYN320");
        QVERIFY(forms->Grid()->locate("RecID", form));
        withLines(forms, [&](TfrmVWYN320B *lines) {
            faults = RunRoundTrip(lines, maint, target);
        });
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN320::screenshots()
{
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    addForm("STK", "FRMSTK010");
    addForm("STK", "FRMSTK020");
    addLine("FRMSTK010", "A", 4);
    addLine("FRMSTK010", "P", 12);
    addLine("FRMSTK010", "S", 0, "Ctrl+F5");
    addMessage("CORVANE", 1, "E", "STK");
    addMessage("CORVANE", 2, "W");
    addMessage("RETAIL", 2, "I");
    TListScreen *forms = open("VWYN320");
    SaveScreenshot(forms->Frame(), folder, "VWYN320.png");
    // Each window on the row its list shows first.
    const auto shoot = [&](TListScreen *list, const QString &maint, const QString &file) {
        OpenInMode(list, maint, 2, list->Grid()->focusedValue("RecID").toInt(),
                   [&](QDialog *d) {
                       SaveScreenshot(d, folder, file);
                       QTest::keyClick(d, Qt::Key_Escape);
                   });
    };
    shoot(forms, "TfrmVWYN320A", "TfrmVWYN320A.png");
    withLines(forms, [&](TfrmVWYN320B *lines) {
        SaveScreenshot(lines->window(), folder, "VWYN320B.png");
        shoot(lines, "TfrmVWYN320C", "TfrmVWYN320C.png");
    });
    TListScreen *errors = open("VWYN330");
    SaveScreenshot(errors->Frame(), folder, "VWYN330.png");
    shoot(errors, "TfrmVWYN330A", "TfrmVWYN330A.png");
}

QTEST_MAIN(TestVWYN320)
#include "tst_vwyn320.moc"
