// The modules screens driven as a user drives them, on an embedded common database.

#include "support/AppDriver.h"
#include "support/HostileInput.h"
#include "support/ModalResponder.h"
#include "support/FileRights.h"
#include "support/PrintedPdf.h"
#include "support/Refusals.h"
#include "support/FlagReading.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "app/Dispatcher.h"
#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "core/ResourceFiles.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/OfficeStatusBar.h"
#include "core/StatusMessages.h"
#include "screens/masters/vwyn040.h"
#include "screens/pattern/FieldWidgets.h"
#include "core/cmn005.h"
#include "platform/os/Shell.h"

#include <QApplication>
#include "app/main000.h"
#include <QMdiArea>
#include <QListWidget>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPointer>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using crv::test::AppDriver;
using crv::test::ModalResponder;

class TestVWYN040 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnTheCurrentSuite();
    void addStoresTheRowWithDefaults();
    void refusedEntries_data();
    void refusedEntries();
    void numbersBoundedToTheirColumns_data();
    void numbersBoundedToTheirColumns();
    void sameCodeInAnotherSuiteAndSwopWithoutExe();
    void untouchedSaveKeepsDisplayN();
    void flagsReadAsTheListReadsThem_data();
    void flagsReadAsTheListReadsThem();
    void deleteMode();
    void changeRelocatesAndToolbarCommandsMove();
    void longListCommandsSeeEveryRow();
    void closedWhileReadingLeavesNothingBehind();
    void escHidesFindPanelFirst();
    void customiseThenPrintTheGridAsShown();
    void savedLayoutIsKeptPerUser();
    void spreadsheetExportSaysWhereTheFileIs();
    void listFitsASmallMainWindow();
    void suiteChangeReachesLaterScreens();
    void failedSaveStaysOpenWithTheEntries();
    void failedDuplicateCheckClaimsNoDuplicate();
    void hostileInput_data();
    void hostileInput();
    void roundTrip();
    void exportEmptySuiteWritesNoFile();
    void exportWritesTheResourceFile();
    void exportTellsOfCharactersTheCodePageLacks();
    void messagesBelongToTheirWindow_data();
    void messagesBelongToTheirWindow();
    void exportRefusesSuiteLeavingTheFolder();
    void screenshots();

private:
    TfrmVWYN040 *openList();
    static void clickCheck(QDialog *d, const QString &name)
    {
        auto *box = d->findChild<QAbstractButton *>(name);
        QVERIFY(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    }
    int addModule(const QString &suite, const QString &code, const QString &name,
                  const QString &display = "Y");
    QString resourceFile(const QString &suite, const QString &file) const
    {
        return m_env->driveRoot() + "/Corvane/DBMods/DBResources/" + suite + "/" + file;
    }
};

void TestVWYN040::initTestCase()
{
    RegisterAllScreens();
}

void TestVWYN040::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite"),
                               SuiteRow("RETAIL", "Retail Suite"),
                               SuiteRow("EMPTY", "No Modules")}),
             qPrintable(StartError()));
    ShowMainWindow();
}

void TestVWYN040::cleanup()
{
    Stop();
}

int TestVWYN040::addModule(const QString &suite, const QString &code, const QString &name,
                           const QString &display)
{
    m_env->exec(QString("INSERT INTO vcModules (Suite, ModCode, ModName, MonthEnd, Display, Swop,"
                        " AccessNo, ParamNo, EXEName, TimeOut, ProcessGL) VALUES ('%1', '%2',"
                        " %3, 'N', '%4', 'N', 5, 7, 'STK.EXE', 30, 'Y')")
                    .arg(suite, code, crv::sql::SqlQuoteN(name), display));
    return m_env->scalar(QString("SELECT RecID FROM vcModules WHERE Suite = '%1' AND ModCode"
                                 " = '%2'").arg(suite, code)).toInt();
}

TfrmVWYN040 *TestVWYN040::openList()
{
    return qobject_cast<TfrmVWYN040 *>(m_app->Open("VWYN040", "System Modules Master File"));
}

void TestVWYN040::opensOnTheCurrentSuite()
{
    addModule("CORVANE", "STK", "STOCK");
    addModule("CORVANE", "DEB", "DEBTORS");
    addModule("RETAIL", "POS", "TILLS");
    TfrmVWYN040 *list = openList();
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QString("System Modules"));
    QCOMPARE(list->ToolbarFlags(), QString("YYYYNYNNNN"));
    auto *combo = AppDriver::Find<crv::ui::LookupCombo>(list, "cmbSuite");
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->currentText(), QString("CORVANE - Corvane Suite"));
    crv::ui::DataGrid *grid = list->Grid();
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->displayText(0, "ModCode"), QString("DEB"));   // ordered by code
    QCOMPARE(grid->displayText(1, "ModCode"), QString("STK"));
    QVERIFY(!grid->isGroupByBoxVisible());
    QVERIFY(!grid->isColumnFiltering());
    QCOMPARE(gOpenForms.size(), 1);
    const int screenHeight = list->Frame()->screen()->geometry().height();
    QCOMPARE(list->Frame()->height(), screenHeight - 210);
}

void TestVWYN040::addStoresTheRowWithDefaults()
{
    TfrmVWYN040 *list = openList();
    ModalResponder modal;
    QString focusAtStart;
    modal.expect("TfrmVWYN040A").then([&](QDialog *d) {
        focusAtStart = d->focusWidget() ? d->focusWidget()->parentWidget()->objectName() : "";
        QCOMPARE(edit(d, "edSuite")->text(), QString("CORVANE"));
        type(d, "edModCode", "gl");
        type(d, "edModName", "general ledger");
        QTest::keyClick(d, Qt::Key_F10);
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Insert);
    QCOMPARE(modal.shown("TfrmVWYN040A").size(), 1);
    QCOMPARE(focusAtStart, QString("edModCode"));
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     "SELECT Suite, ModCode, ModName, MonthEnd, Display, Swop,"
                                     " ProcessGL, AccessNo, ParamNo, EXEName, TimeOut FROM"
                                     " vcModules ORDER BY RecID"),
             QString("CORVANE|GL|GENERAL LEDGER|N|Y|N|N|0|0||30"));
    QCOMPARE(list->Grid()->rowCount(), 1);
}

void TestVWYN040::refusedEntries_data()
{
    crv::test::AddRefusalColumns();
    const QString edge = "The %1 may not exceed 2147483647";
    QTest::newRow("blank code") << 1 << "" << QStringList{"edModCode=   ", "edModName=STOCK"}
                                << "Please enter the Module Code" << "edModCode";
    QTest::newRow("blank name") << 1 << "" << QStringList{"edModCode=STK", "edModName=   "}
                                << "Please enter the Module Name" << "edModName";
    QTest::newRow("swop without exe")
        << 1 << "" << QStringList{"edModCode=STK", "edModName=STOCK", "chkSwop=Y"}
        << "Enter the Swop EXE Name" << "edEXEName";
    QTest::newRow("duplicate, typed in lower case")
        << 1 << "" << QStringList{"edModCode=deb", "edModName=AGAIN"}
        << "Duplicate Module Name Entered for Suite CORVANE" << "edModCode";
    QTest::newRow("access no. one over the column")
        << 1 << "" << QStringList{"edModCode=BIG", "edModName=N", "edAccessNo=2147483648"}
        << edge.arg("Access No.") << "edAccessNo";
    QTest::newRow("change: blank name") << 2 << "" << QStringList{"edModName= "}
                                        << "Please enter the Module Name" << "edModName";
    QTest::newRow("change: swop without exe")
        << 2 << "" << QStringList{"chkSwop=Y", "edEXEName=  "} << "Enter the Swop EXE Name"
        << "edEXEName";
    QTest::newRow("change: param no. one over the column")
        << 2 << "" << QStringList{"edParamNo=2147483648"} << edge.arg("Param.No.")
        << "edParamNo";
    QTest::newRow("change: time out one over the column")
        << 2 << "" << QStringList{"edTimeOut=2147483648"} << edge.arg("Prog.Idle Timeout")
        << "edTimeOut";
    // Delete runs the same checks on the stored row (its fields are locked).
    QTest::newRow("delete: stored without a code")
        << 3 << "ModCode = ''" << QStringList{} << "Please enter the Module Code" << "dxSave";
    QTest::newRow("delete: stored without a name")
        << 3 << "ModName = ' '" << QStringList{} << "Please enter the Module Name" << "dxSave";
    QTest::newRow("delete: stored swop without exe")
        << 3 << "Swop = 'Y', EXEName = ''" << QStringList{} << "Enter the Swop EXE Name"
        << "dxSave";
}

// The checks of the module window, each refusing with its text, as an error, on its field;
// nothing is written.
void TestVWYN040::refusedEntries()
{
    addModule("RETAIL", "DEB", "DEBTORS");
    const int id = addModule("CORVANE", "DEB", "DEBTORS");
    addModule("CORVANE", "STK", "STOCK");
    TfrmVWYN040 *list = openList();
    const QStringList faults = crv::test::RunRefusal(list, "TfrmVWYN040A", "vcModules", id);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN040::numbersBoundedToTheirColumns_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");   // empty: saved
    QTest::newRow("access no. beyond the column")
        << "edAccessNo" << "99999999999" << "The Access No. may not exceed 2147483647";
    QTest::newRow("param no. beyond the column")
        << "edParamNo" << "2147483648" << "The Param.No. may not exceed 2147483647";
    QTest::newRow("time out beyond the column")
        << "edTimeOut" << "3000000000" << "The Prog.Idle Timeout may not exceed 2147483647";
    QTest::newRow("largest value is kept") << "edAccessNo" << "2147483647" << "";
    QTest::newRow("largest param no. is kept") << "edParamNo" << "2147483647" << "";
    QTest::newRow("largest time out is kept") << "edTimeOut" << "2147483647" << "";
}

void TestVWYN040::numbersBoundedToTheirColumns()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    TfrmVWYN040 *list = openList();
    QString shown;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN040A", 1, 0, [&](QDialog *d) {
        type(d, "edModCode", "BIG");
        type(d, "edModName", "NUMBERS");
        type(d, edit, typed);
        shown = this->edit(d, edit)->text();
    });
    QCOMPARE(shown, typed.left(10));
    QCOMPARE(attempt.stillOpen, !message.isEmpty());
    QCOMPARE(attempt.status, message.isEmpty() ? attempt.status : message);
    QCOMPARE(attempt.focused, message.isEmpty() ? attempt.focused : edit);
    const QString column = edit.mid(2);
    QCOMPARE(m_env->scalar("SELECT " + column + " FROM vcModules WHERE ModCode = 'BIG'"),
             message.isEmpty() ? QVariant(typed.toLongLong()) : QVariant());
}

void TestVWYN040::sameCodeInAnotherSuiteAndSwopWithoutExe()
{
    addModule("RETAIL", "DEB", "DEBTORS");
    TfrmVWYN040 *list = openList();
    // Swop clear: no EXE name needed.
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN040A", 1, 0, [&](QDialog *d) {
        type(d, "edModCode", "DEB");
        type(d, "edModName", "DEBTORS");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcModules WHERE ModCode = 'DEB'").toInt(), 2);
}

void TestVWYN040::untouchedSaveKeepsDisplayN()
{
    const int id = addModule("CORVANE", "STK", "STOCK'S ITEMS", "N");
    TfrmVWYN040 *list = openList();
    bool displayChecked = true;
    bool codeReadOnly = false;
    QString focused;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN040A", 2, id, [&](QDialog *d) {
        displayChecked = d->findChild<QAbstractButton *>("chkDisplay")->isChecked();
        codeReadOnly = edit(d, "edModCode")->isReadOnly();
        focused = d->focusWidget() ? d->focusWidget()->parentWidget()->objectName() : "";
        QCOMPARE(edit(d, "edModName")->text(), QString("STOCK'S ITEMS"));
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QVERIFY(!displayChecked);
    QVERIFY(codeReadOnly);
    QCOMPARE(focused, QString("edModName"));
    QCOMPARE(m_env->scalar(QString("SELECT Display FROM vcModules WHERE RecID = %1").arg(id))
                 .toString(), QString("N"));
    // A name with a single quote is stored with the quote.
    QCOMPARE(m_env->scalar(QString("SELECT ModName FROM vcModules WHERE RecID = %1").arg(id))
                 .toString(), QString("STOCK'S ITEMS"));
}

void TestVWYN040::flagsReadAsTheListReadsThem_data()
{
    crv::test::AddFlagRows();
}

// "Display" in the list and "Display Module on Pop-Ups" in the form read a stored flag alike:
// "Y", trailing blanks aside. Left alone, the flag is written back as stored.
void TestVWYN040::flagsReadAsTheListReadsThem()
{
    QFETCH(QString, stored);
    QFETCH(bool, ticked);
    const int id = addModule("CORVANE", "STK", "STOCK", stored);
    TfrmVWYN040 *list = openList();
    QVERIFY(list->Grid()->locate("RecID", id));
    QCOMPARE(crv::test::ListTicks(list, "Display"), int(ticked));
    bool boxTicked = !ticked;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN040A", 2, id, [&](QDialog *d) {
        boxTicked = d->findChild<QAbstractButton *>("chkDisplay")->isChecked();
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(boxTicked, ticked);
    QCOMPARE(m_env->scalar(QString("SELECT Display FROM vcModules WHERE RecID = %1").arg(id))
                 .toString(), stored);
}

void TestVWYN040::deleteMode()
{
    addModule("CORVANE", "DEB", "DEBTORS");
    const int id = addModule("CORVANE", "STK", "STOCK");
    addModule("RETAIL", "STK", "STOCK");
    const auto rows = [] {
        return crv::test::SelectedRows(&cData.CorvaneCommon,
                                       "SELECT Suite, ModCode FROM vcModules ORDER BY RecID");
    };
    TfrmVWYN040 *list = openList();
    list->Grid()->locate("RecID", id);
    ModalResponder modal;
    QString view;
    modal.expect("TfrmVWYN040A").then([&](QDialog *d) {
        view = ModeView(d);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Delete);
    QCOMPARE(view, QString(DeleteModeView));
    QCOMPARE(rows(), QString("CORVANE|DEB\nCORVANE|STK\nRETAIL|STK"));

    modal.expect("TfrmVWYN040A").then([&](QDialog *d) { QTest::keyClick(d, Qt::Key_F10); });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Delete);
    // The row chosen went; the other of its suite and its twin in another suite stay.
    QCOMPARE(rows(), QString("CORVANE|DEB\nRETAIL|STK"));
    QCOMPARE(list->Grid()->rowCount(), 1);
}

void TestVWYN040::changeRelocatesAndToolbarCommandsMove()
{
    addModule("CORVANE", "AAA", "FIRST");
    addModule("CORVANE", "BBB", "SECOND");
    const int third = addModule("CORVANE", "CCC", "THIRD");
    TfrmVWYN040 *list = openList();
    crv::ui::DataGrid *grid = list->Grid();
    list->HandleToolbarCommand(132);    // last
    QCOMPARE(grid->focusedValue("RecID").toInt(), third);
    list->HandleToolbarCommand(130);    // previous
    QCOMPARE(grid->focusedValue("ModCode").toString(), QString("BBB"));
    list->HandleToolbarCommand(129);    // first
    QCOMPARE(grid->focusedValue("ModCode").toString(), QString("AAA"));
    list->HandleToolbarCommand(131);    // next
    QCOMPARE(grid->focusedValue("ModCode").toString(), QString("BBB"));
    QTest::keyClick(grid->view(), Qt::Key_End);     // End: the last row
    QCOMPARE(grid->focusedValue("RecID").toInt(), third);
    list->HandleToolbarCommand(129);
    list->HandleToolbarCommand(133);
    QVERIFY(grid->isGroupByBoxVisible());
    list->HandleToolbarCommand(133);
    QVERIFY(!grid->isGroupByBoxVisible());
    list->HandleToolbarCommand(134);
    QVERIFY(grid->isColumnFiltering());
    list->HandleToolbarCommand(128);    // no restore on this screen: nothing happens

    list->HandleToolbarCommand(132);
    QVERIFY(!TryInMode(list, "TfrmVWYN040A", 2, third, [](QDialog *d) {
                 type(d, "edModName", "CHANGED");
             }).stillOpen);
    QCOMPARE(grid->focusedValue("RecID").toInt(), third);
    QCOMPARE(grid->focusedValue("ModName").toString(), QString("CHANGED"));
}

void TestVWYN040::longListCommandsSeeEveryRow()
{
    // More rows than the grid shows at once: the list opens with its first rows while the
    // rest is read, and every command still finds every row.
    constexpr int Rows = 3000;
    crv::sql::Connection &db = cData.CorvaneCommon;
    QVERIFY(db.beginTransaction());
    for (int i = 0; i < Rows; ++i) {
        const QString code = QString::number(i, 36).toUpper().rightJustified(3, '0');
        QVERIFY2(db.exec("INSERT INTO vcModules (Suite, ModCode, ModName, MonthEnd, Display, Swop,"
                         " AccessNo, ParamNo, EXEName, TimeOut, ProcessGL) VALUES ('CORVANE', ?,"
                         " ?, 'N', 'Y', 'N', 5, 7, 'STK.EXE', 30, 'Y')",
                         {code, QString("MODULE %1").arg(i)}),
                 qPrintable(db.lastError()));
    }
    QVERIFY(db.commit());
    const int lastId = m_env->scalar("SELECT MAX(RecID) FROM vcModules").toInt();
    TfrmVWYN040 *list = openList();
    QVERIFY(list);
    crv::ui::DataGrid *grid = list->Grid();
    QVERIFY(grid->loadedRowCount() >= crv::ui::DataGrid::LoadFirstRows);
    list->HandleToolbarCommand(132);    // last: the last of all rows
    QCOMPARE(grid->focusedValue("ModCode").toString(),
             QString::number(Rows - 1, 36).toUpper());
    QCOMPARE(grid->rowCount(), Rows);

    // A change relocates to its row after the list is read again.
    list->HandleToolbarCommand(129);
    QVERIFY(!TryInMode(list, "TfrmVWYN040A", 2, lastId, [](QDialog *d) {
                 type(d, "edModName", "CHANGED");
             }).stillOpen);
    QCOMPARE(grid->focusedValue("RecID").toInt(), lastId);
    QCOMPARE(grid->focusedValue("ModName").toString(), QString("CHANGED"));
    QCOMPARE(grid->focusedRow(), Rows - 1);
    QCOMPARE(grid->rowCount(), Rows);
}

void TestVWYN040::closedWhileReadingLeavesNothingBehind()
{
    // Esc while the rows are still being read: the window goes at once, the reader stops,
    // and the database is free for a writer. (The sanitizer run of this test also checks
    // that nothing of the list or its reader is left in memory.)
    constexpr int Rows = 20000;
    crv::sql::Connection &db = cData.CorvaneCommon;
    QVERIFY(db.beginTransaction());
    for (int i = 0; i < Rows; ++i) {
        QVERIFY2(db.exec("INSERT INTO vcModules (Suite, ModCode, ModName, MonthEnd, Display, Swop,"
                         " AccessNo, ParamNo, EXEName, TimeOut, ProcessGL) VALUES ('CORVANE', ?,"
                         " ?, 'N', 'Y', 'N', 5, 7, 'STK.EXE', 30, 'Y')",
                         {QString::number(i, 36).toUpper(), QString("MODULE %1").arg(i)}),
                 qPrintable(db.lastError()));
    }
    QVERIFY(db.commit());
    for (int round = 0; round < 3; ++round) {
        QPointer<TfrmVWYN040> list = openList();
        QVERIFY(list);
        QPointer<crv::ui::DataGrid> grid = list->Grid();
        if (!grid->isLoading())
            qWarning("the rows were read before the window looked");
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!list);
        QVERIFY(!grid);
        QVERIFY(std::none_of(gOpenForms.cbegin(), gOpenForms.cend(), [](const TOpenForm &f) {
            return f.FormName == QLatin1String("VWYN040");
        }));
        QVERIFY2(db.exec("UPDATE vcModules SET ModName = 'CLOSED' WHERE ModCode = '0'"),
                 qPrintable(db.lastError()));
    }
    // Opened again, the list reads every row.
    TfrmVWYN040 *list = openList();
    QVERIFY(list->Grid()->waitForLoad());
    QCOMPARE(list->Grid()->rowCount(), Rows);
}

void TestVWYN040::savedLayoutIsKeptPerUser()
{
    addModule("CORVANE", "STK", "STOCK");
    const auto shown = [](TfrmVWYN040 *list) {
        QStringList fields;
        for (const crv::ui::GridColumnState &state : list->Grid()->columnStates()) {
            if (state.visible)
                fields << state.field;
        }
        return fields;
    };
    TfrmVWYN040 *list = openList();
    const QStringList defaults = shown(list);
    QVERIFY(defaults.contains("ModName"));
    QStringList customised = defaults;
    customised.removeAll("ModName");
    {
        // The name column unticked, then "Save Settings" (F10).
        ModalResponder modal;
        modal.expect("TfrmCMN005").then([](QDialog *d) {
            auto *dialog = static_cast<TfrmCMN005 *>(d);
            QCOMPARE(dialog->dxNavBar1->item("dxSave")->text(), QString("Save Settings"));
            QVERIFY(dialog->dxNavBar1->item("dxRestore")->isVisibleTo(dialog));
            for (int i = 0; i < dialog->ItemCount(); ++i) {
                if (dialog->ItemColumn(i).toString() == "ModName")
                    dialog->clGridColumns->item(i)->setCheckState(Qt::Unchecked);
            }
            QTest::keyClick(d, Qt::Key_F10);
        });
        list->HandleToolbarCommand(125);
        QCOMPARE(modal.shown("TfrmCMN005").size(), 1);
    }
    m_app->CloseScreens();
    // Opened again by the same user: the saved columns, and the rows.
    list = openList();
    QCOMPARE(shown(list), customised);
    QCOMPARE(list->Grid()->rowCount(), 1);
    m_app->CloseScreens();
    // Another user's list keeps its own (default) columns.
    const QString user = gLoginUser;
    gLoginUser = "OTHERUSR";
    QCOMPARE(shown(openList()), defaults);
    m_app->CloseScreens();
    gLoginUser = user;
    list = openList();
    QCOMPARE(shown(list), customised);
    {
        // "Restore Defaults" (F9) drops the kept layout; the open list keeps its columns.
        ModalResponder modal;
        modal.expect("TfrmCMN005").key(Qt::Key_F9);
        list->HandleToolbarCommand(125);
        QCOMPARE(modal.shown("TfrmCMN005").size(), 1);
    }
    QCOMPARE(shown(list), customised);
    m_app->CloseScreens();
    QCOMPARE(shown(openList()), defaults);
}

void TestVWYN040::customiseThenPrintTheGridAsShown()
{
    addModule("CORVANE", "STK", "STOCK");
    addModule("CORVANE", "DEB", "DEBTORS");
    addModule("CORVANE", "GLX", "LEDGER");
    TfrmVWYN040 *list = openList();
    crv::ui::DataGrid *grid = list->Grid();

    // 125: the grid customisation dialog on this grid; the name column is hidden and the code
    // column moved one place to the right.
    const QStringList before = [grid] {
        QStringList fields;
        for (const crv::ui::GridColumnState &state : grid->columnStates())
            fields << state.field;
        return fields;
    }();
    QStringList answered;
    {
        ModalResponder modal;
        modal.expect("TfrmCMN005").then([&](QDialog *d) {
            auto *dialog = static_cast<TfrmCMN005 *>(d);
            for (int i = 0; i < dialog->ItemCount(); ++i) {
                if (dialog->ItemColumn(i).toString() == "ModName")
                    dialog->clGridColumns->item(i)->setCheckState(Qt::Unchecked);
            }
            for (int i = 0; i < dialog->ItemCount(); ++i) {
                if (dialog->ItemColumn(i).toString() == "ModCode") {
                    dialog->clGridColumns->setCurrentRow(i);
                    break;
                }
            }
            QTest::keyClick(dialog->clGridColumns, Qt::Key_Down, Qt::ControlModifier);
            for (int i = 0; i < dialog->ItemCount(); ++i)
                answered << dialog->ItemColumn(i).toString();
            QTest::keyClick(d, Qt::Key_F10);
        });
        list->HandleToolbarCommand(125);
        QCOMPARE(modal.shown("TfrmCMN005").size(), 1);
    }
    QStringList shownCaptions;
    QList<crv::ui::GridColumnState> states = grid->columnStates();
    std::sort(states.begin(), states.end(),
              [](const auto &a, const auto &b) { return a.position < b.position; });
    QString nameCaption;
    QStringList order;
    for (const crv::ui::GridColumnState &state : std::as_const(states)) {
        order << state.field;
        if (state.field == "ModName")
            nameCaption = state.caption;
        if (state.visible)
            shownCaptions << state.caption;
    }
    QVERIFY(!nameCaption.isEmpty());
    QVERIFY(!shownCaptions.contains(nameCaption));
    QCOMPARE(order, answered);
    QVERIFY(order != before);
    QVERIFY(order.indexOf("ModCode") == before.indexOf("ModCode") + 1);

    // The rows as the user left them: GLX filtered out, codes in descending order.
    grid->setColumnFilter("ModCode", {"STK", "DEB"});
    grid->sortBy("ModCode", Qt::DescendingOrder);
    QCOMPARE(grid->rowCount(), 2);

    // 124: the print dialog (a PDF printer here), the preview, then the printout.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("modules.pdf");
    int previewPages = 0;
    ModalResponder modal;
    crv::test::AnswerPrintToPdf(modal, pdf, &previewPages);
    list->HandleToolbarCommand(124);
    QCOMPARE(modal.shown("QPrintDialog").size(), 1);
    QCOMPARE(previewPages, 1);

    QPdfDocument doc;
    QCOMPARE(doc.load(pdf), QPdfDocument::Error::None);
    QCOMPARE(doc.pageCount(), 1);
    const QString text = doc.getAllText(0).text();
    // The list's caption heads the page as its title, over the column captions.
    QVERIFY2(text.startsWith(list->windowTitle()), qPrintable(text));
    int at = int(list->windowTitle().size()) - 1;
    for (const QString &caption : std::as_const(shownCaptions)) {
        const int next = int(text.indexOf(caption, at + 1));
        QVERIFY2(next > at, qPrintable(caption + " out of order in: " + text));
        at = next;
    }
    QVERIFY2(!text.contains(nameCaption) && !text.contains("STOCK"), qPrintable(text));
    QVERIFY(!text.contains("GLX"));
    QVERIFY(text.indexOf("STK") >= 0 && text.indexOf("STK") < text.indexOf("DEB"));
}

void TestVWYN040::spreadsheetExportSaysWhereTheFileIs()
{
    addModule("CORVANE", "STK", "STOCK");
    TfrmVWYN040 *list = openList();
    // No program to open the file with: the desktop refuses.
    crv::os::ShellRecorder shell(false);
    list->HandleToolbarCommand(126);
    const QString path = gExePath + "TEMP/VWYN040.xlsx";
    QVERIFY(QFile::exists(path));
    QCOMPARE(shell.calls().size(), 1);
    QCOMPARE(shell.calls().first().path, path);
    // Said whether or not a program opened it.
    QCOMPARE(list->StatusText(), "Grid exported to " + QDir::toNativeSeparators(path));
    // One working folder: the one made at start.
    QCOMPARE(QDir(gExePath).entryList({"temp"}, QDir::Dirs), QStringList{"TEMP"});

    // A failed export says so where "Grid exported to" stood, and its dialog names the folder
    // that may not be opened (not a missing one).
    ModalResponder modal;
    modal.expect("TfrmCMN001").click("btnClose");
    {
        ClosedFolder closed(gExePath + "TEMP");
        WithoutRootFileRights rights;
        list->HandleToolbarCommand(126);
    }
    QCOMPARE(list->StatusText(), "Grid NOT exported to " + QDir::toNativeSeparators(path));
    QCOMPARE(gStatusKind[1], QString("Error"));
    QCOMPARE(modal.shown("TfrmCMN001").size(), 1);
    QCOMPARE(modal.shown("TfrmCMN001").first().field("edMessage"),
             "\nCannot write the spreadsheet " + path + ": the folder " + gExePath
                 + "TEMP cannot be opened: Permission denied.");
}

void TestVWYN040::listFitsASmallMainWindow()
{
    // A laptop's 1366 x 768: the main window fits it, and the list, whose figure is the
    // screen's height less 210, opens no larger than the main window's MDI area, its status bar
    // (where every message appears) in sight.
    TfrmMAIN000 *main = m_app->Main();
    const QSize minimum = main->minimumSizeHint().expandedTo(main->minimumSize());
    // Room to spare at 1366 (window frame, a docked panel): at most 1024 wide.
    QVERIFY2(minimum.width() <= 1024 && minimum.height() <= 700,
             qPrintable(QString("%1 x %2").arg(minimum.width()).arg(minimum.height())));
    main->resize(1366, 500);
    QCoreApplication::processEvents();
    auto *area = main->findChild<QMdiArea *>();
    QVERIFY(area);
    const QSize room = area->viewport()->size();
    QVERIFY(room.height() < main->screen()->geometry().height() - 210);
    TfrmVWYN040 *list = openList();
    QVERIFY(list);
    const QRect frame = list->Frame()->geometry();
    QVERIFY2(QRect(QPoint(0, 0), room).contains(frame),
             qPrintable(QString("%1,%2 %3x%4 in %5x%6").arg(frame.x()).arg(frame.y())
                            .arg(frame.width()).arg(frame.height()).arg(room.width())
                            .arg(room.height())));
    auto *bar = list->findChild<crv::ui::OfficeStatusBar *>("StatusBar1");
    QVERIFY(bar && bar->isVisible());
    const QPoint barBottom = bar->mapTo(area->viewport(), QPoint(0, bar->height()));
    QVERIFY(barBottom.y() <= room.height());
}

void TestVWYN040::escHidesFindPanelFirst()
{
    addModule("CORVANE", "STK", "STOCK");
    TfrmVWYN040 *list = openList();
    QPointer<TfrmVWYN040> guard(list);
    crv::ui::DataGrid *grid = list->Grid();
    grid->view()->setFocus();
    QTest::keyClick(grid->view(), Qt::Key_S);
    QVERIFY(grid->isFindPanelVisible());
    list->dxExitClick();
    QVERIFY(!grid->isFindPanelVisible());
    QVERIFY(list->isVisible());
    QCOMPARE(gOpenForms.size(), 1);
    list->dxExitClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull() || !guard->isVisible());
    QCOMPARE(gOpenForms.size(), 0);
}

void TestVWYN040::suiteChangeReachesLaterScreens()
{
    addModule("RETAIL", "POS", "TILLS");
    TfrmVWYN040 *list = openList();
    choose(list, "cmbSuite", "RETAIL");
    QCOMPARE(gCurrentSuite, QString("RETAIL"));
    QCOMPARE(list->Grid()->rowCount(), 1);
    m_app->CloseScreens();
    TfrmVWYN040 *again = openList();
    QVERIFY(again);
    auto *combo2 = AppDriver::Find<crv::ui::LookupCombo>(again, "cmbSuite");
    QCOMPARE(combo2->currentCode(), QString("RETAIL"));
    QCOMPARE(again->Grid()->displayText(0, "ModCode"), QString("POS"));
    // A maintenance screen opened now takes the new suite.
    QString suiteShown;
    OpenInMode(again, "TfrmVWYN040A", 1, 0, [&](QDialog *d) {
        suiteShown = edit(d, "edSuite")->text();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(suiteShown, QString("RETAIL"));
}

void TestVWYN040::failedSaveStaysOpenWithTheEntries()
{
    // A server-side refusal the screen cannot foresee (the engine's own trigger language).
    QSqlQuery trigger(cData.CorvaneCommon.db());
    QVERIFY2(trigger.exec("CREATE TRIGGER trgNoModules BEFORE INSERT ON vcModules "
                          "BEGIN SELECT RAISE(ABORT, 'no room for modules'); END"),
             qPrintable(trigger.lastError().text()));
    TfrmVWYN040 *list = openList();
    bool stillOpen = false;
    QString kept;
    QList<crv::test::ShownDialog> errors;
    OpenInMode(list, "TfrmVWYN040A", 1, 0, [&](QDialog *d) {
        type(d, "edModCode", "STK");
        type(d, "edModName", "STOCK");
        {
            ModalResponder modal;   // the error F10 raises
            modal.expect("Error").saying("SQL Error\nno room for modules").accept();
            QTest::keyClick(d, Qt::Key_F10);
            errors = modal.shown("Error");
        }
        stillOpen = d->isVisible();
        kept = edit(d, "edModCode")->text() + "/" + edit(d, "edModName")->text();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(stillOpen);
    QCOMPARE(kept, QString("STK/STOCK"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().field("text").contains("no room for modules"),
             qPrintable(errors.first().field("text")));
}

void TestVWYN040::failedDuplicateCheckClaimsNoDuplicate()
{
    TfrmVWYN040 *list = openList();
    QSqlQuery rename(cData.CorvaneCommon.db());
    SaveAttempt attempt;
    QList<crv::test::ShownDialog> errors;
    OpenInMode(list, "TfrmVWYN040A", 1, 0, [&](QDialog *d) {
        type(d, "edModCode", "STK");
        type(d, "edModName", "STOCK");
        // The duplicate test's SELECT fails: the table is gone for a moment.
        QVERIFY2(rename.exec("ALTER TABLE vcModules RENAME TO vcModulesGone"),
                 qPrintable(rename.lastError().text()));
        {
            ModalResponder modal;   // the error F10 raises
            modal.expect("TfrmCMN001")
                .saying("SQL Error on : vcModules\nno such table: vcModules")
                .accept();
            attempt = PressSave(d);
            errors = modal.shown("TfrmCMN001");
        }
        QVERIFY(rename.exec("ALTER TABLE vcModulesGone RENAME TO vcModules"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(errors.size(), 1);
    QVERIFY(QStringList(errors.first().fields.values()).join("|").contains("SLC-004"));
    // Still refused, but the status bar does not claim a duplicate that was never found.
    QVERIFY(attempt.stillOpen);
    QVERIFY2(!attempt.status.contains("Duplicate"), qPrintable(attempt.status));
    QVERIFY2(attempt.status.contains("not saved"), qPrintable(attempt.status));
    QCOMPARE(attempt.focused, QString("edModCode"));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcModules").toInt(), 0);
}

void TestVWYN040::hostileInput_data()
{
    AddHostileColumns();
    QTest::newRow("module name") << "edModName" << "ModName" << 30 << true;
    QTest::newRow("exe name") << "edEXEName" << "EXEName" << 20 << false;
}

void TestVWYN040::hostileInput()
{
    addModule("CORVANE", "AAA", "BEFORE");
    const int id = addModule("CORVANE", "STK", "STOCK");
    addModule("CORVANE", "ZZZ", "AFTER");
    addModule("RETAIL", "STK", "STOCK");
    TfrmVWYN040 *list = openList();
    const crv::test::HostileTarget target = HostileRow("vcModules", id);
    const QStringList faults = RunHostileInput(list, "TfrmVWYN040A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // The last value of the table is one character too long: the row holds it cut.
    const QString longest = crv::test::HostileValues(target.maxLength).last().text;
    QCOMPARE(m_env->scalar(QString("SELECT %1 FROM vcModules WHERE RecID = %2")
                               .arg(target.column).arg(id)).toString(),
             longest.left(target.maxLength));
}

void TestVWYN040::roundTrip()
{
    const int id = addModule("CORVANE", "STK", "STOCK");
    addModule("CORVANE", "DEB", "DEBTORS");
    TfrmVWYN040 *list = openList();
    QVERIFY(list);
    crv::test::RoundTripTarget target;
    target.table = "vcModules";
    target.recId = id;
    const QStringList faults = RunRoundTrip(list, "TfrmVWYN040A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN040::exportEmptySuiteWritesNoFile()
{
    QDir().mkpath(m_env->driveRoot() + "/Corvane/DBMods/DBResources");
    gCurrentSuite = "EMPTY";
    TfrmVWYN040 *list = openList();
    QCOMPARE(list->Grid()->rowCount(), 0);
    ModalResponder modal;
    modal.expect("TfrmCMN004").saying("Export to CSV File ?").click("btnYes");
    modal.expect("TfrmCMN001").saying("NO Modules Found for Suite : EMPTY").click("btnClose");
    QTest::keyClick(list->Grid()->view(), Qt::Key_F5);
    const QList<crv::test::ShownDialog> errors = modal.shown("TfrmCMN001");
    QCOMPARE(errors.size(), 1);
    const QString all = errors.first().fields.values().join('\n');
    QVERIFY2(all.contains("999-99"), qPrintable(all));
    QVERIFY2(all.contains("NO Modules Found for Suite : EMPTY"), qPrintable(all));
    QVERIFY(!QFile::exists(resourceFile("EMPTY", "vcModules.TXT")));
}

void TestVWYN040::exportWritesTheResourceFile()
{
    QDir().mkpath(m_env->driveRoot() + "/Corvane/DBMods/DBResources");
    const int stock = addModule("CORVANE", "STK", "STOCK ITEMS");
    addModule("CORVANE", "DEB", "DÉBITEURS");
    TfrmVWYN040 *list = openList();
    const QByteArray written("CORVANE|DEB|D\xC9" "BITEURS|5|N|Y|N|STK.EXE|7|30|Y\r\n"
                             "CORVANE|STK|STOCK ITEMS|5|N|Y|N|STK.EXE|7|30|Y\r\n");
    {
        ModalResponder modal;
        modal.expect("TfrmCMN004").saying("Export to CSV File ?").click("btnYes");
        list->dxExportCSVClick();
        QCOMPARE(list->StatusText(), QString("Export to CSV File Complete"));
        QFile file(resourceFile("CORVANE", "vcModules.TXT"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), written);
    }

    // A name holding the separator would give its line a field too many: the file is not
    // written, the error names table, key and column, and no success message follows.
    m_env->exec(QString("UPDATE vcModules SET ModName = 'STOCK|ITEMS' WHERE RecID = %1")
                    .arg(stock));
    ResetStatusPanel(list->findChild<crv::ui::OfficeStatusBar *>("StatusBar1"), 1);
    ModalResponder modal;
    modal.expect("TfrmCMN004").saying("Export to CSV File ?").click("btnYes");
    modal.expect("TfrmCMN001")
        .saying("vcModules not written: the row Suite=CORVANE, ModCode=STK holds a \"|\", CR or"
                " LF in column ModName, which would break its line")
        .accept();
    list->dxExportCSVClick();
    QCOMPARE(modal.shown("TfrmCMN001").size(), 1);
    const QString error = QStringList(modal.shown("TfrmCMN001").first().fields.values()).join("|");
    QVERIFY2(error.contains("vcModules not written: the row Suite=CORVANE, ModCode=STK holds"),
             qPrintable(error));
    QVERIFY2(error.contains("in column ModName"), qPrintable(error));
    QVERIFY(list->StatusText() != QString("Export to CSV File Complete"));
    QFile file(resourceFile("CORVANE", "vcModules.TXT"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), written);
}

// The file stays in windows-1252, which the suite's programs read; the closing message says
// which values lost characters to "?".
void TestVWYN040::exportTellsOfCharactersTheCodePageLacks()
{
    QDir().mkpath(m_env->driveRoot() + "/Corvane/DBMods/DBResources");
    addModule("CORVANE", "DEB", QString::fromUtf8("D\u00c9BITEURS \u4e2d"));
    addModule("CORVANE", "GL", QString::fromUtf8("LEDGER \u2713\u2713"));
    addModule("CORVANE", "STK", "STOCK");
    TfrmVWYN040 *list = openList();
    ModalResponder modal;
    modal.expect("TfrmCMN004").saying("Export to CSV File ?").click("btnYes");
    list->dxExportCSVClick();
    QCOMPARE(list->StatusText(),
             QString("Export to CSV File Complete; characters outside windows-1252 were written "
                     "as \"?\": 3 in vcModules"));
    QCOMPARE(gStatusKind[1], QString("Warn"));
    QFile file(resourceFile("CORVANE", "vcModules.TXT"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(),
             QByteArray("CORVANE|DEB|D\xC9" "BITEURS ?|5|N|Y|N|STK.EXE|7|30|Y\r\n"
                        "CORVANE|GL|LEDGER ??|5|N|Y|N|STK.EXE|7|30|Y\r\n"
                        "CORVANE|STK|STOCK|5|N|Y|N|STK.EXE|7|30|Y\r\n"));
}

void TestVWYN040::messagesBelongToTheirWindow_data()
{
    QTest::addColumn<QStringList>("fix"); // entered after the refusal, then F10; empty: Esc
    QTest::newRow("form left with Esc") << QStringList();
    QTest::newRow("form saved after the refusal") << QStringList{"edEXEName=STK.EXE"};
}

// A window paints its own message: the red refusal of the module form, closed since, never
// shows on the list, which keeps the message it was given, in its own colour.
void TestVWYN040::messagesBelongToTheirWindow()
{
    QFETCH(QStringList, fix);
    QDir().mkpath(m_env->driveRoot() + "/Corvane/DBMods/DBResources");
    addModule("CORVANE", "DEB", "DEBTORS");
    TfrmVWYN040 *list = openList();
    {
        ModalResponder modal;
        modal.expect("TfrmCMN004").saying("Export to CSV File ?").click("btnYes");
        list->dxExportCSVClick();
    }
    QString refusal, afterFix;
    OpenInMode(list, "TfrmVWYN040A", 1, 0, [&](QDialog *d) {
        crv::test::EnterValues(d, {"edModCode=STK", "edModName=STOCK", "chkSwop=Y"});
        refusal = PressSave(d).status;
        if (!fix.isEmpty()) {
            crv::test::EnterValues(d, fix);
            afterFix = PressSave(d).status;
        }
        if (d->isVisible())
            QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(refusal, QString("Enter the Swop EXE Name"));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcModules WHERE ModCode = 'STK'").toInt(),
             fix.isEmpty() ? 0 : 1);
    QCOMPARE(list->StatusText(), QString("Export to CSV File Complete"));
    auto *bar = list->findChild<crv::ui::OfficeStatusBar *>("StatusBar1");
    QVERIFY(bar);
    const QImage panel = bar->renderPanel(bar->isButtonPanel(1) ? 2 : 1);
    QCOMPARE(panel.pixelColor(panel.width() - 6, panel.height() / 2),
             StatusKindColor(QStringLiteral("Msg")));
}

void TestVWYN040::exportRefusesSuiteLeavingTheFolder()
{
    QDir().mkpath(m_env->driveRoot() + "/Corvane/DBMods/DBResources");
    addModule("../X", "STK", "STOCK");
    gCurrentSuite = "../X";
    TfrmVWYN040 *list = openList();
    ModalResponder modal;
    modal.expect("TfrmCMN004").saying("Export to CSV File ?").click("btnYes");
    modal.expect("TfrmCMN001")
        .saying("Suite code \"../X\" cannot name a resource folder: it must not be empty or"
                " hold \"/\", \"\\\", \":\" or \"..\".")
        .click("btnClose");
    list->dxExportCSVClick();
    QCOMPARE(modal.shown("TfrmCMN001").size(), 1);
    QVERIFY(!QFile::exists(m_env->driveRoot() + "/Corvane/DBMods/X/vcModules.TXT"));
    QVERIFY(!QFile::exists(m_env->driveRoot() + "/Corvane/DBMods/DBResources/X/vcModules.TXT"));
    QVERIFY(list->StatusText() != QString("Export to CSV File Complete"));
}

// Pictures of the windows as a user sees them, for review: set CRV_SCREENSHOTS to a folder.
void TestVWYN040::screenshots()
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    addModule("CORVANE", "STK", "STOCK CONTROL");
    addModule("CORVANE", "DEB", "DEBTORS", "N");
    addModule("CORVANE", "GL", "GENERAL LEDGER");
    TfrmVWYN040 *list = openList();
    QVERIFY(SaveScreenshot(list->Frame(), dir, "VWYN040.png"));
    const int focused = list->Grid()->focusedValue("RecID").toInt();
    for (int mode : {2, 3}) {
        OpenInMode(list, "TfrmVWYN040A", mode, focused, [&](QDialog *d) {
            QVERIFY(SaveScreenshot(d, dir, QString("VWYN040A-%1.png").arg(mode)));
            QTest::keyClick(d, Qt::Key_Escape);
        });
    }
    OpenInMode(list, "TfrmVWYN040A", 1, 0, [&](QDialog *d) {
        QTest::keyClick(d, Qt::Key_F10);
        QVERIFY(SaveScreenshot(d, dir, "VWYN040A-refused.png"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
}

QTEST_MAIN(TestVWYN040)
#include "tst_vwyn040.moc"
