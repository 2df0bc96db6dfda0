// The resource-file export screen, driven as a user drives it, against golden files.

#include "support/AppDriver.h"
#include "support/ModalResponder.h"
#include "support/ScreenTest.h"

#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/control/vwyn250.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using crv::test::AppDriver;
using crv::test::ModalResponder;

namespace {

const QStringList kFiles = {
    "vcSysSuite.TXT", "vcModules.TXT", "vcSysTxTp.TXT", "vcSysAccess.TXT",
    "vcSysParmControl.TXT", "vcSysSQLDrivers.TXT", "vcCSVTemplateCodes.TXT",
    "vcCSVTemplateFields.TXT", "vcDelMthdHdr.TXT", "vcDelMthdDet.TXT", "vcSysVATCodes.TXT",
    "vcLockAppTimers.TXT"};

// Rows of every exported table; the RETAIL rows must never reach the CORVANE files.
const QStringList kFixture = {
    "INSERT INTO vcSysSuite (Suite, SuiteName, Active) VALUES ('CORVANE', 'Corvane Suite', 'Y')",
    "INSERT INTO vcSysSuite (Suite, SuiteName, Active) VALUES ('RETAIL', 'Retail Suite', 'Y')",
    "INSERT INTO vcModules (Suite, ModCode, ModName, MonthEnd, Display, Swop, AccessNo, ParamNo,"
    " EXEName, TimeOut, ProcessGL) VALUES ('CORVANE', 'STK', 'STOCK', 'Y', 'N', 'Y', 12, 4,"
    " 'CRVSTK.EXE', 30, 'Y')",
    "INSERT INTO vcModules (Suite, ModCode, ModName, MonthEnd, Display, Swop, AccessNo, ParamNo,"
    " EXEName, TimeOut, ProcessGL) VALUES ('CORVANE', 'DEB', N'D\u00c9BITEURS \u20ac', 'N', 'Y',"
    " 'N', 0, 0, '', 15, 'N')",
    "INSERT INTO vcModules (Suite, ModCode, ModName) VALUES ('RETAIL', 'POS', 'TILLS')",
    "INSERT INTO vcSysTxTp (Suite, ModCode, TxTp, TxTpDesc, DrCr, ApplyTax, AllowDiscount,"
    " AllowGL, TxTpType, NumRange) VALUES ('CORVANE', 'STK', 'INV', 'Invoice', 'D', 'Y', 'N',"
    " 'Y', 'S', 100000)",
    "INSERT INTO vcSysTxTp (Suite, ModCode, TxTp, TxTpDesc, DrCr, ApplyTax, AllowDiscount,"
    " AllowGL, TxTpType, NumRange) VALUES ('CORVANE', 'DEB', 'CRN', 'Credit/Note', 'C', 'N', 'N',"
    " 'Y', 'N', 500)",
    "INSERT INTO vcSysTxTp (Suite, ModCode, TxTp) VALUES ('RETAIL', 'POS', 'SAL')",
    "INSERT INTO vcSysAccess (Suite, ModCode, SortKey, AccessNo, AccessName) VALUES"
    " ('CORVANE', 'STK', '005', 2, 'Stock Adjust')",
    "INSERT INTO vcSysAccess (Suite, ModCode, SortKey, AccessNo, AccessName) VALUES"
    " ('CORVANE', 'STK', '010', 1, 'Stock Enquiry')",
    "INSERT INTO vcSysParmControl (Suite, ParmType, ModCode, DispSeq, ParmNo, ParmName,"
    " DefaultValue, FieldType, RunSQL, SQLString, SQLClause) VALUES ('CORVANE', 'M', 'STK', '001',"
    " 1, 'Costing Method', 'A', 'C', 'N', '2#A - AVERAGE#L - LAST#', '')",
    "INSERT INTO vcSysParmControl (Suite, ParmType, ModCode, DispSeq, ParmNo, ParmName,"
    " DefaultValue, FieldType, RunSQL, SQLString, SQLClause) VALUES ('CORVANE', 'C', '', '002',"
    " 2, 'Company Name', '', 'E', 'N', '', 'AND X = 1')",
    "INSERT INTO vcSysSQLDrivers (SQLDriver, Description) VALUES ('SQLNCLI11',"
    " 'SQL Native Client 11')",
    "INSERT INTO vcSysSQLDrivers (SQLDriver, Description) VALUES ('MSOLEDBSQL', 'OLE DB Driver')",
    "INSERT INTO vcCSVTemplateCodes (TemplateCode, TemplateName) VALUES ('BANK01', 'Bank Import')",
    "INSERT INTO vcCSVTemplateFields (TemplateCode, SeqNo, ColDesc, ColName) VALUES ('BANK01', 2,"
    " 'Amount', 'TxAmount')",
    "INSERT INTO vcCSVTemplateFields (TemplateCode, SeqNo, ColDesc, ColName) VALUES ('BANK01', 1,"
    " 'Date', 'TxDate')",
    "INSERT INTO vcDelMthdHdr (DelMthd, DelMthdDesc, PaidTaken) VALUES ('DELV', 'Deliver', 'N')",
    "INSERT INTO vcDelMthdHdr (DelMthd, DelMthdDesc, PaidTaken) VALUES ('COLL', 'Collect', 'Y')",
    "INSERT INTO vcDelMthdDet (DelMthd, DelMthdSub, Description) VALUES ('DELV', 'D1', 'Same day')",
    "INSERT INTO vcDelMthdDet (DelMthd, DelMthdSub, Description) VALUES ('COLL', 'C1', 'Counter')",
    "INSERT INTO vcSysVATCodes (Suite, SeqNo, VATCode, VATDesc, VATRate, SARSVATCode, SARSVATDesc)"
    " VALUES ('CORVANE', 2, '02', 'REDUCED', 15.5, 'VAT02', CONCAT('Two', CHAR(32),"
    " 'lines'))",
    "INSERT INTO vcSysVATCodes (Suite, SeqNo, VATCode, VATDesc, VATRate, SARSVATCode, SARSVATDesc)"
    " VALUES ('CORVANE', 1, '01', 'STANDARD', 15, 'VAT01', 'Standard rate')",
    "INSERT INTO vcSysVATCodes (Suite, SeqNo, VATCode, VATDesc, VATRate, SARSVATCode, SARSVATDesc)"
    " VALUES ('CORVANE', 3, '03', 'ZERO', 0, 'VAT03', '')",
    "INSERT INTO vcSysVATCodes (Suite, SeqNo, VATCode, VATDesc, VATRate) VALUES ('RETAIL', 1,"
    " '09', 'OTHER', 9)",
    "INSERT INTO vcLockAppTimers (Suite, PgmName, Description, LockTime) VALUES ('CORVANE',"
    " 'CRVSTK', 'Stock', 0)",
    "INSERT INTO vcLockAppTimers (Suite, PgmName, Description, LockTime) VALUES ('CORVANE',"
    " 'crvPOS', 'Till', 10)",
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestVWYN250 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterAllScreens(); }
    void init();
    void cleanup();

    void opensWithEveryBoxTickedAndFixed();
    void exportWritesEveryFileAsTheGoldenOnes();
    void answeringNoWritesNothing();
    void emptySuiteKeepsModulesAndEmptiesTheOthers();
    void failedSelectIsReportedAndNotCalledExported();
    void eachFailedSelectNamesItsTableAndRoutine_data();
    void eachFailedSelectNamesItsTableAndRoutine();
    void unwritableFileStopsTheRunAndIsReported();
    void lineBreakingValueKeepsTheOldFile();
    void charactersTheCodePageLacksAreTold();
    void suiteLeavingTheFolderIsRefused();
    void screenshot();

private:
    TfrmVWYN250 *open();
    QString folder(const QString &suite) const
    {
        return QDir(m_env->driveRoot()).filePath("Corvane/DBMods/DBResources/" + suite) + "/";
    }
    void runExport(TfrmVWYN250 *screen, ModalResponder &modal);
};

void TestVWYN250::init()
{
    // The export is offered to the privileged user only.
    QVERIFY2(StartEnvironment(kFixture, "CORVANE", crv::test::TestEnvironment::AdminCode),
             qPrintable(StartError()));
    QVERIFY(QDir().mkpath(m_env->driveRoot() + "/Corvane/DBMods/DBResources"));
    ShowMainWindow();
}

void TestVWYN250::cleanup()
{
    Stop();
}

TfrmVWYN250 *TestVWYN250::open()
{
    return qobject_cast<TfrmVWYN250 *>(m_app->Open("VWYN250", "Export Resource Files"));
}

void TestVWYN250::runExport(TfrmVWYN250 *screen, ModalResponder &modal)
{
    QString title;
    modal.expect("TfrmCMN004")
        .saying("Create Resource Files for\n\n" + gCurrentSuite)
        .then([&](QDialog *d) { title = ModalResponder::snapshot(d).field("memTitle"); })
        .click("btnYes");
    QTest::keyClick(screen, Qt::Key_F10);
    QCOMPARE(title, QString("Resource Files"));
}

void TestVWYN250::opensWithEveryBoxTickedAndFixed()
{
    TfrmVWYN250 *screen = open();
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QString("Resource Files"));
    QCOMPARE(screen->ToolbarFlags(), QString("NNNNNNNNNN"));
    const QList<QCheckBox *> boxes = screen->findChildren<QCheckBox *>();
    QCOMPARE(boxes.size(), 10);
    for (QCheckBox *box : boxes) {
        QVERIFY(box->isChecked());
        QVERIFY(!box->isEnabled());
    }
    QVERIFY(!screen->findChild<QGroupBox *>("GroupBox1")->isEnabled());
    QCOMPARE(screen->Path(), folder("CORVANE"));
    QVERIFY(QDir(folder("CORVANE")).exists());   // made when the screen opened
    QCOMPARE(gOpenForms.size(), 1);
    // Esc where the focus is when the screen opens closes it.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QVERIFY(focus == screen || screen->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(gOpenForms.size(), 0);
}

void TestVWYN250::exportWritesEveryFileAsTheGoldenOnes()
{
    TfrmVWYN250 *screen = open();
    QVERIFY(screen);
    ModalResponder modal;
    runExport(screen, modal);
    QCOMPARE(screen->StatusText(), QString("Resource Files Exported"));
    const QString golden = QStringLiteral(CRV_TESTS_DIR) + "/screens/golden/vwyn250/";
    for (const QString &file : kFiles) {
        const QByteArray actual = readAll(folder("CORVANE") + file);
        const QByteArray expected = readAll(golden + file);
        QVERIFY2(actual == expected,
                 qPrintable(file + ":\n" + actual.toHex(' ') + "\nexpected\n" + expected.toHex(' ')));
    }
}

void TestVWYN250::answeringNoWritesNothing()
{
    TfrmVWYN250 *screen = open();
    QVERIFY(screen);
    ModalResponder modal;
    modal.expect("TfrmCMN004").click("btnNo");
    QTest::keyClick(screen, Qt::Key_F10);
    QCOMPARE(QDir(folder("CORVANE")).entryList(QDir::Files).size(), 0);
}

void TestVWYN250::emptySuiteKeepsModulesAndEmptiesTheOthers()
{
    QVERIFY(m_env->exec("INSERT INTO vcSysSuite (Suite, SuiteName) VALUES ('EMPTY', 'Nothing')"));
    QVERIFY(QDir().mkpath(folder("EMPTY")));
    QFile old(folder("EMPTY") + "vcModules.TXT");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("EMPTY|OLD|KEPT\r\n");
    old.close();
    gCurrentSuite = "EMPTY";
    TfrmVWYN250 *screen = open();
    QVERIFY(screen);
    ModalResponder modal;
    runExport(screen, modal);
    QCOMPARE(readAll(folder("EMPTY") + "vcModules.TXT"), QByteArray("EMPTY|OLD|KEPT\r\n"));
    QCOMPARE(readAll(folder("EMPTY") + "vcSysTxTp.TXT"), QByteArray());
    QCOMPARE(readAll(folder("EMPTY") + "vcSysSuite.TXT"), QByteArray("EMPTY|Nothing\r\n"));
    // Tables without a suite are written whole into whichever suite is current.
    const QString golden = QStringLiteral(CRV_TESTS_DIR) + "/screens/golden/vwyn250/";
    for (const char *file : {"vcSysSQLDrivers.TXT", "vcCSVTemplateFields.TXT", "vcDelMthdDet.TXT"})
        QCOMPARE(readAll(folder("EMPTY") + file), readAll(golden + file));
    QCOMPARE(screen->StatusText(), QString("Resource Files Exported"));
}

void TestVWYN250::failedSelectIsReportedAndNotCalledExported()
{
    QSqlQuery drop(cData.CorvaneCommon.db());
    QVERIFY2(drop.exec("DROP TABLE vcSysTxTp"), qPrintable(drop.lastError().text()));
    TfrmVWYN250 *screen = open();
    QVERIFY(screen);
    ModalResponder modal;
    modal.expect("TfrmCMN001").click("btnClose");
    runExport(screen, modal);
    const QList<crv::test::ShownDialog> errors = modal.shown("TfrmCMN001");
    QCOMPARE(errors.size(), 1);
    const QString text = errors.first().fields.values().join('\n');
    QVERIFY2(text.contains("999999") && text.contains("SQL Error on Table: vcSysTxTp :-")
                 && text.contains("Export_vcSysTxTp"),
             qPrintable(text));
    // The run went on with the others, but does not claim success.
    QVERIFY(!QFile::exists(folder("CORVANE") + "vcSysTxTp.TXT"));
    QVERIFY(QFile::exists(folder("CORVANE") + "vcLockAppTimers.TXT"));
    QVERIFY2(screen->StatusText().contains("vcSysTxTp"), qPrintable(screen->StatusText()));
    QVERIFY(screen->StatusText() != QString("Resource Files Exported"));
}

void TestVWYN250::eachFailedSelectNamesItsTableAndRoutine_data()
{
    QTest::addColumn<QString>("table");         // the table that cannot be read
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("status");        // panel 1 while the error is shown
    QTest::addColumn<QString>("writtenFirst");  // the file of the same export written before
    QTest::newRow("suites") << "vcSysSuite" << "Export_vcSysSuite"
                            << "Extracting : vcSysSuite..." << "";
    QTest::newRow("modules") << "vcModules" << "Export_vcModules" << "Extracting : vcModule..."
                             << "";
    QTest::newRow("transaction types") << "vcSysTxTp" << "Export_vcSysTxTp"
                                       << "Extracting : vcSysTxTp..." << "";
    QTest::newRow("access codes") << "vcSysAccess" << "Export_vcSysAccess"
                                  << "Extracting : vcSysAccess..." << "";
    QTest::newRow("parameters") << "vcSysParmControl" << "vcSysParmControl"
                                << "Extracting : vcSysParmControl..." << "";
    QTest::newRow("SQL drivers") << "vcSysSQLDrivers" << "Export_vcSysSQLDrivers"
                                 << "Extracting : vcSysSQLDrivers..." << "";
    QTest::newRow("template codes") << "vcCSVTemplateCodes" << "Export_vcCSVTemplates"
                                    << "Extracting : vcCSVTemplates..." << "";
    QTest::newRow("template fields") << "vcCSVTemplateFields" << "Export_vcCSVTemplates"
                                     << "Extracting : vcCSVTemplates..."
                                     << "vcCSVTemplateCodes.TXT";
    // The delivery methods have no start message of their own.
    QTest::newRow("delivery methods") << "vcDelMthdHdr" << "Export_vcDelMthd"
                                      << "Extracting : vcCSVTemplates...DONE" << "";
    QTest::newRow("sub-methods") << "vcDelMthdDet" << "Export_vcDelMthd"
                                 << "Extracting : vcCSVTemplates...DONE" << "vcDelMthdHdr.TXT";
    QTest::newRow("VAT codes") << "vcSysVATCodes" << "Export_vcSysVATCodes"
                               << "Extracting : vcSysVATCodes..." << "";
    QTest::newRow("timers") << "vcLockAppTimers" << "Export_vcLockAppTimers"
                            << "Extracting : vcLockAppTimers..." << "";
}

// Each export's failing SELECT is shown as "999999" with its own table and routine while its
// start message is on panel 1; the run goes on, and the export's file is not written.
void TestVWYN250::eachFailedSelectNamesItsTableAndRoutine()
{
    QFETCH(QString, table);
    QFETCH(QString, routine);
    QFETCH(QString, status);
    QFETCH(QString, writtenFirst);
    QSqlQuery drop(cData.CorvaneCommon.db());
    QVERIFY2(drop.exec("DROP TABLE " + table), qPrintable(drop.lastError().text()));
    TfrmVWYN250 *screen = open();
    QVERIFY(screen);
    ModalResponder modal;
    QString shownStatus, shownKind;
    modal.expect("TfrmCMN001").then([&](QDialog *) {
        shownStatus = screen->StatusText();
        shownKind = gStatusKind[1];
    }).click("btnClose");
    runExport(screen, modal);
    const QList<crv::test::ShownDialog> errors = modal.shown("TfrmCMN001");
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().field("lblErrorNo"), QString("999999"));
    QCOMPARE(errors.first().field("lblPrgName"), QString("VWYN250"));
    QCOMPARE(errors.first().field("lblRoutine"), routine);
    QCOMPARE(errors.first().message().section('\n', 0, 0),
             "SQL Error on Table: " + table + " :-");
    QCOMPARE(shownStatus, status);
    QCOMPARE(shownKind, QString("Info"));
    QVERIFY(!QFile::exists(folder("CORVANE") + table + ".TXT"));
    if (!writtenFirst.isEmpty())
        QVERIFY(QFile::exists(folder("CORVANE") + writtenFirst));
    // The run went on to the end, and says which table it could not write.
    QCOMPARE(QFile::exists(folder("CORVANE") + "vcLockAppTimers.TXT"),
             table != "vcLockAppTimers");
    QCOMPARE(QString(gStatusKind[1]), QString("Error"));
    QVERIFY2(screen->StatusText().startsWith("Resource Files NOT Exported: ")
                 && screen->StatusText().contains(table),
             qPrintable(screen->StatusText()));
}

void TestVWYN250::unwritableFileStopsTheRunAndIsReported()
{
    // A folder in the place of the file: it cannot be replaced by a file.
    QVERIFY(QDir().mkpath(folder("CORVANE") + "vcSysAccess.TXT"));
    TfrmVWYN250 *screen = open();
    QVERIFY(screen);
    ModalResponder modal;
    modal.expect("TfrmCMN001").click("btnClose");
    runExport(screen, modal);
    QCOMPARE(modal.shown("TfrmCMN001").size(), 1);
    QVERIFY(QFile::exists(folder("CORVANE") + "vcSysTxTp.TXT"));           // written before
    QVERIFY(!QFile::exists(folder("CORVANE") + "vcSysParmControl.TXT"));   // never reached
    QVERIFY2(screen->StatusText().contains("vcSysAccess"), qPrintable(screen->StatusText()));
}

void TestVWYN250::lineBreakingValueKeepsTheOldFile()
{
    // A description with a line end would split its line in two for the suite's programs.
    QVERIFY(m_env->exec("UPDATE vcSysTxTp SET TxTpDesc = CONCAT('Credit', CHAR(13), CHAR(10),"
                        " 'Note') WHERE TxTp = 'CRN'"));
    QVERIFY(QDir().mkpath(folder("CORVANE")));
    QFile old(folder("CORVANE") + "vcSysTxTp.TXT");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("CORVANE|OLD|KEPT\r\n");
    old.close();
    TfrmVWYN250 *screen = open();
    QVERIFY(screen);
    ModalResponder modal;
    modal.expect("TfrmCMN001").click("btnClose");
    runExport(screen, modal);
    QCOMPARE(modal.shown("TfrmCMN001").size(), 1);
    const QString text = modal.shown("TfrmCMN001").first().fields.values().join('\n');
    QVERIFY2(text.contains("vcSysTxTp not written: the row Suite=CORVANE, ModCode=DEB, "
                           "TxTp=CRN holds") && text.contains("in column TxTpDesc"),
             qPrintable(text));
    QCOMPARE(readAll(folder("CORVANE") + "vcSysTxTp.TXT"), QByteArray("CORVANE|OLD|KEPT\r\n"));
    QVERIFY(screen->StatusText() != QString("Resource Files Exported"));
    QVERIFY2(screen->StatusText().contains("vcSysTxTp"), qPrintable(screen->StatusText()));
    // The failure is also shown whole in the window, not only as far as the panel reaches.
    QCOMPARE(screen->OutcomeText(), screen->StatusText());
}

// The files stay in windows-1252, which the suite's programs read; the closing message names
// the tables whose values lost characters to "?", and how many "?" each file got: one value
// of many such characters counts each of them. The message is read whole in the window at the
// size it opens with.
void TestVWYN250::charactersTheCodePageLacksAreTold()
{
    QVERIFY(m_env->exec("UPDATE vcLockAppTimers SET Description = N'Point of sale \u00e9 \u4e2d'"
                        " WHERE PgmName = 'CRVSTK'"));
    QVERIFY(m_env->exec("UPDATE vcModules SET ModName = N'STOCK \u2713', EXEName = N'\u4e2d.EXE'"
                        " WHERE ModCode = 'STK'"));
    QVERIFY(m_env->exec("UPDATE vcSysTxTp SET TxTpDesc = N'Invoice \u20ac \u53d1\u7968\u4e2d"
                        "\u6587\u5b57 \U0001F4DD' WHERE TxTp = 'INV'"));
    TfrmVWYN250 *screen = open();
    QVERIFY(screen);
    const QSize opened = screen->size();
    ModalResponder modal;
    runExport(screen, modal);
    const QString expected = "Resource Files Exported; characters outside windows-1252 were "
                             "written as \"?\": 2 in vcModules, 6 in vcSysTxTp, 1 in "
                             "vcLockAppTimers";
    QCOMPARE(screen->StatusText(), expected);
    QCOMPARE(gStatusKind[1], QString("Warn"));
    QCOMPARE(readAll(folder("CORVANE") + "vcLockAppTimers.TXT"),
             QByteArray("crvPOS|Till|10|\r\nCRVSTK|Point of sale \xe9 ?|0|\r\n"));
    QCOMPARE(readAll(folder("CORVANE") + "vcModules.TXT"),
             QByteArray("CORVANE|DEB|D\xc9" "BITEURS \x80|0|N|Y|N||0|15|N\r\n"
                        "CORVANE|STK|STOCK ?|12|Y|N|Y|?.EXE|4|30|Y\r\n"));

    // Each count is the number of "?" its file got, and no file got one the message leaves
    // out (the fixture's rows hold no "?" of their own).
    static const QRegularExpression counted(QStringLiteral("(\\d+) in (\\w+)"));
    QMap<QString, int> told;
    for (auto it = counted.globalMatch(expected); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        told.insert(m.captured(2), m.captured(1).toInt());
    }
    QCOMPARE(told.size(), 3);
    const QStringList files = QDir(folder("CORVANE")).entryList({"*.TXT"}, QDir::Files);
    QVERIFY(files.size() >= 10);
    for (const QString &file : files) {
        const QString table = QFileInfo(file).completeBaseName();
        QCOMPARE(int(readAll(folder("CORVANE") + file).count('?')), told.value(table, 0));
    }

    // Whole in the window at its opening size, and in the status panel's tip.
    QCOMPARE(screen->size(), opened);
    auto *outcome = screen->findChild<QLabel *>("lblOutcome");
    QVERIFY(outcome);
    QCOMPARE(screen->OutcomeText(), expected);
    QVERIFY(outcome->isVisible());
    // Every line of the wrapped text fits the label, and no word is wider than the label.
    const QRect room = outcome->contentsRect();
    const QRect needed = outcome->fontMetrics().boundingRect(
        QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, expected);
    QVERIFY2(needed.height() <= room.height() && needed.width() <= room.width(),
             qPrintable(QString("needs %1x%2, has %3x%4").arg(needed.width()).arg(needed.height())
                            .arg(room.width()).arg(room.height())));
    const QRect inScreen(outcome->mapTo(screen, QPoint(0, 0)), outcome->size());
    QVERIFY2(screen->rect().contains(inScreen),
             qPrintable(QString("%1,%2 %3x%4 in %5x%6").arg(inScreen.x()).arg(inScreen.y())
                            .arg(inScreen.width()).arg(inScreen.height())
                            .arg(screen->width()).arg(screen->height())));
    auto *status = screen->findChild<crv::ui::OfficeStatusBar *>();
    QVERIFY(status);
    QCOMPARE(status->toolTip(), expected);

    // The next run that goes plainly takes the message away again.
    QVERIFY(m_env->exec("UPDATE vcLockAppTimers SET Description = N'Point of sale'"));
    QVERIFY(m_env->exec("UPDATE vcModules SET ModName = N'STOCK', EXEName = N'STK.EXE'"));
    QVERIFY(m_env->exec("UPDATE vcSysTxTp SET TxTpDesc = N'Invoice' WHERE TxTp = 'INV'"));
    ModalResponder again;
    runExport(screen, again);
    QCOMPARE(screen->StatusText(), QString("Resource Files Exported"));
    QCOMPARE(screen->OutcomeText(), QString());
    QVERIFY(!outcome->isVisible());
}

void TestVWYN250::suiteLeavingTheFolderIsRefused()
{
    gCurrentSuite = "../../X";
    TfrmVWYN250 *screen = open();
    QVERIFY(screen);
    ModalResponder modal;
    modal.expect("TfrmCMN001").click("btnClose");
    runExport(screen, modal);
    QCOMPARE(modal.shown("TfrmCMN001").size(), 1);
    QVERIFY(!QDir(m_env->driveRoot() + "/Corvane/X").exists());
    QVERIFY(!QDir(m_env->driveRoot() + "/Corvane/DBMods/X").exists());
    QVERIFY(screen->StatusText() != QString("Resource Files Exported"));
}

// A picture of the window after a run, for review: set CRV_SCREENSHOTS to a folder.
void TestVWYN250::screenshot()
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    TfrmVWYN250 *screen = open();
    QVERIFY(screen);
    ModalResponder modal;
    runExport(screen, modal);
    QVERIFY(SaveScreenshot(screen->Frame(), dir, "VWYN250.png"));
}

QTEST_MAIN(TestVWYN250)
#include "tst_vwyn250.moc"
