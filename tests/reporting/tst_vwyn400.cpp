// The auto-report definitions, their report browse and their prompt fields, driven as a user
// drives them, on the common database and on the cloud control database.

#include "support/AppDriver.h"
#include "support/HostileInput.h"
#include "support/ModalResponder.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "app/ScreenRegistry.h"
#include "core/CloudControl.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/Modal.h"
#include "platform/ui/NavBar.h"
#include "reporting/vwyn400.h"
#include "reporting/vwyn400a.h"
#include "reporting/vwyn400b.h"
#include "reporting/vwyn401.h"
#include "screens/pattern/FieldWidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QRegularExpression>

using crv::test::AppDriver;
using crv::test::ModalResponder;
using crv::test::ShownDialog;

namespace {

const QString Query = "1#SELECT Branch, BRName FROM SysBranch WITH (NOLOCK)#";

bool says(const ShownDialog &d, const QString &text)
{
    for (const QString &v : d.fields) {
        if (v.contains(text))
            return true;
    }
    return false;
}

} // namespace

class TestVWYN400 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterAllScreens(); }
    void init();
    void cleanup();

    void openingWritesOnlyTheChosenSide_data();
    void openingWritesOnlyTheChosenSide();
    void cloudWithoutServerRowCloses();
    void closingReleasesOnlyItsHold();
    void listShowsOnlyKnownReports();
    void browseFromQuestionMark();
    void enterInDescriptionSavesAfterTheBrowse();
    void unknownReportKeepsTheDescription();
    void changeAltersOnlyTheReportName();
    void definitionSaveAsked_data();
    void definitionSaveAsked();
    void deleteModeReadsNoRow();
    void emptyListOpensNothing();
    void sameReportTwice();
    void vanishedRowIsInserted();
    void definitionWrittenMeanwhile_data();
    void definitionWrittenMeanwhile();
    void promptText_data();
    void promptText();
    void saveCheck();
    void typeChangeAndPages();
    void twoBadMemosDoNotTradeTheFocus();
    void hostileDefinition_data();
    void hostileDefinition();
    void hostilePromptFields_data();
    void hostilePromptFields();
    void roundTrip_data();
    void roundTrip();
    void promptFieldsRoundTrip();
    void promptFieldsAddedRow();
    void promptFieldsRefused_data();
    void promptFieldsRefused();
    void promptFieldsUntouchedSave_data();
    void promptFieldsUntouchedSave();
    void promptFieldsEditPasses();
    void screenshots();

private:
    crv::sql::Connection *side(bool local) const
    {
        return local ? &cData.CorvaneCommon : &gData.RemoteDB;
    }
    // Opens the list, answering the opening question.
    TfrmVWYN400 *openList(bool local)
    {
        ModalResponder modal;
        modal.expect("TfrmCMN004")
            .saying("Connect To Local COMMON Database?")
            .click(local ? "btnYes" : "btnNo");
        return qobject_cast<TfrmVWYN400 *>(m_app->Open("VWYN400"));
    }
    int addDefinition(bool local, const QString &suite, const QString &report,
                      const QString &name01 = QString())
    {
        m_env->exec(QString("INSERT INTO vcAutoReports (Suite, RepName, DTODate, FieldName01)"
                            " VALUES ('%1', '%2', '2020/01/01', '%3')")
                        .arg(suite, report, name01),
                    side(local));
        return m_env->scalar("SELECT MAX(RecID) FROM vcAutoReports", side(local)).toInt();
    }
    QString row(bool local, int id, const QString &columns = "*") const
    {
        const QList<QStringList> rows = crv::test::RowTexts(
            side(local),
            QString("SELECT %1 FROM vcAutoReports WHERE RecID = %2").arg(columns).arg(id));
        return rows.isEmpty() ? QString("<none>") : rows.first().join('|');
    }
    // The prompt-field columns of a row, with its suite and report, as text.
    QString promptColumns(int id) const
    {
        QStringList columns = {"Suite", "RepName"};
        for (int n = 1; n <= TfrmVWYN400B::FieldCount; ++n) {
            const QString nn = QString("%1").arg(n, 2, 10, QChar('0'));
            for (const char *part : {"FieldName", "FieldType", "FieldCombo", "FieldClause",
                                     "FieldOrderBy"})
                columns << part + nn;
        }
        return row(true, id, columns.join(", "));
    }
    int count(bool local) const
    {
        return m_env->scalar("SELECT COUNT(*) FROM vcAutoReports", side(local)).toInt();
    }
    // Runs the prompt-field screen of a report modally; act works on it while it is shown.
    void withFields(bool local, const QString &report,
                    const std::function<void(TfrmVWYN400B *)> &act, int recId = 0)
    {
        ModalResponder modal;
        modal.expect("TfrmVWYN400B").then([&](QDialog *d) {
            auto *f = static_cast<TfrmVWYN400B *>(d);
            act(f);
            if (f->isVisible()) {
                if (f->UpdateMode()) {
                    ModalResponder exit;
                    exit.expect("TfrmCMN004").saying("Exit from Update ?").click("btnYes");
                    f->dxExitClick();
                } else {
                    f->dxExitClick();
                }
            }
        });
        TfrmVWYN400B fields(m_app->Main());
        fields.xModCode = "RPT";
        fields.xRepName = report;
        // The row the list would hand over: the report's definition in the current suite.
        fields.xRecID = recId ? recId
                              : m_env->scalar(QString("SELECT MIN(RecID) FROM vcAutoReports"
                                                      " WHERE Suite = '%1' AND RepName = '%2'")
                                                  .arg(gCurrentSuite, report),
                                              side(local)).toInt();
        fields.xLocalDB = local;
        crv::ui::Modal::exec(&fields);
    }
    // Update mode, then F10 with "Save Data?" answered Yes; true when it saved.
    static bool save(TfrmVWYN400B *f)
    {
        ModalResponder modal;
        modal.expect("TfrmCMN004").saying("Save Data?").click("btnYes");
        modal.expect("TfrmCMN003").saying("Updates Saved Successfully!").click("btnClose")
            .repeatedly();
        QTest::keyClick(f, Qt::Key_F10);
        return !modal.shown("TfrmCMN003").isEmpty();
    }
    static QPlainTextEdit *memo(QWidget *w, const QString &name)
    {
        return AppDriver::Find<QPlainTextEdit>(w, name);
    }
    // Every control of the ten fields a value of its own, entered as a user does (in update
    // mode); returns the values in the order of the row's prompt-field columns.
    static QStringList fillEveryField(TfrmVWYN400B *f)
    {
        const QStringList types = {"D", "T", "N", "C"};
        QStringList expected;
        for (int n = 1; n <= TfrmVWYN400B::FieldCount; ++n) {
            const QString nn = QString("%1").arg(n, 2, 10, QChar('0'));
            expected << "Name " + nn << types.at(n % 4) << QString("1#A - %1#").arg(n)
                     << "X = '" + nn + "'\r\nAND Y = 1" << "Col" + nn;
            type(f, "edFieldName" + nn, "Name " + nn);
            // The memos are typed in while the field is a combo, then its own type is set.
            setType(f, n, "C");
            memo(f, "memSQL" + nn)->setPlainText(expected.at(5 * (n - 1) + 2));
            memo(f, n == 1 ? QString("memAnd01") : "memAND" + nn)
                ->setPlainText("X = '" + nn + "'\nAND Y = 1");
            memo(f, "memOrderBy" + nn)->setPlainText("Col" + nn);
            setType(f, n, types.at(n % 4));
        }
        return expected;
    }
    static void setType(TfrmVWYN400B *f, int n, const QString &code)
    {
        auto *combo = AppDriver::Find<QComboBox>(f, QString("cmbFieldType%1").arg(n, 2, 10,
                                                                                QChar('0')));
        const int i = code.isEmpty() ? -1 : combo->findText(code, Qt::MatchStartsWith);
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    // Opens the maintenance screen on a row directly (a renamed row may leave the list).
    // Makes each name a system report of CORVANE on the side's database: a definition may be
    // saved only for a report its list can show it beside.
    void addSystemReports(bool local, const QStringList &names)
    {
        for (const QString &name : names)
            QVERIFY2(side(local)->exec("INSERT INTO vcSysReports (Suite, RepName, Description)"
                                       " VALUES ('CORVANE', ?, 'Typed')", {name}),
                     qPrintable(name));
    }
    void withMaint(bool local, int mode, int id, const std::function<void(QDialog *)> &act)
    {
        ModalResponder modal;
        modal.expect("TfrmVWYN400A").then([&](QDialog *d) { act(d); });
        modal.expect("TfrmCMN004").click("btnYes").repeatedly();
        modal.expect("TfrmCMN003").click("btnClose").repeatedly();
        TfrmVWYN400A maint(local);
        maint.setParent(m_app->Main(), maint.windowFlags() | Qt::Dialog);
        maint.xFunction = mode;
        maint.xRecID = id;
        maint.xSuite = gCurrentSuite;
        maint.xReport = m_env->scalar(QString("SELECT RepName FROM vcAutoReports WHERE RecID = %1")
                                          .arg(id), side(local)).toString();
        crv::ui::Modal::exec(&maint);
    }
};

void TestVWYN400::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite"),
                               SuiteRow("RETAIL", "Retail Suite")}),
             qPrintable(StartError()));
    QVERIFY(m_env->createDatabase(EmbeddedServer::ControlDb,
                                  crv::sql::SchemaKind::CloudControl));
    for (const QString &sql : {QString("INSERT INTO vcSysReports (Suite, RepName, Description)"
                                       " VALUES ('CORVANE', 'REP1', 'Sales Report')"),
                               QString("INSERT INTO vcSysReports (Suite, RepName, Description)"
                                       " VALUES ('CORVANE', 'REP2', 'Stock Report')"),
                               QString("INSERT INTO vcSysReports (Suite, RepName, Description)"
                                       " VALUES ('RETAIL', 'REP9', 'Till Report')")})
        QVERIFY(m_env->exec(sql));
    m_env->exec(QString("INSERT INTO vcControl (Suite, Code, Details, DBConnector, DBUser,"
                        " DBPswd, DBOnAzure) VALUES ('CORVANE', 'CLOUDSVR', '%1', 'SQLOLEDB.1',"
                        " 'cloud', 'pw', 'N')").arg(m_env->host()));
    QVERIFY(m_env->connectRemote(EmbeddedServer::ControlDb));
    m_env->exec("INSERT INTO vcSysReports (Suite, RepName, Description) VALUES"
                " ('CORVANE', 'REP1', 'Cloud Sales')", &gData.RemoteDB);
    m_env->exec("INSERT INTO vcSysReports (Suite, RepName, Description) VALUES"
                " ('CORVANE', 'CLD1', 'Cloud Only')", &gData.RemoteDB);
    gData.CloseDB_Remote();
    gUserCode = "ADMIN";
    ShowMainWindow();
}

void TestVWYN400::cleanup()
{
    Stop();
    ReleaseCloudControl(nullptr);
}

void TestVWYN400::openingWritesOnlyTheChosenSide_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("description");
    QTest::newRow("common") << true << "Connected to Local Database!" << "Sales Report";
    QTest::newRow("cloud") << false << "Connected to Cloud Database!" << "Cloud Sales";
}

void TestVWYN400::openingWritesOnlyTheChosenSide()
{
    QFETCH(bool, local);
    QFETCH(QString, status);
    QFETCH(QString, description);
    TfrmVWYN400 *list = openList(local);
    QVERIFY(list);
    QCOMPARE(list->LocalDB(), local);
    QCOMPARE(list->StatusText(), status);
    QCOMPARE(AppDriver::Find<QLabel>(list, "lblSuite")->text(), QString("Select Suite"));

    ModalResponder modal;
    modal.expect("TfrmVWYN400A").then([&](QDialog *d) {
        type(d, "edReport", "REP1");
        QTest::keyClick(edit(d, "edReport"), Qt::Key_Return);    // moves on, looks it up
        QCOMPARE(edit(d, "edDescription")->text(), description);
        QTest::keyClick(d, Qt::Key_F10);
    });
    modal.expect("TfrmCMN004").saying("Save Data?").click("btnYes");
    modal.expect("TfrmCMN003").saying("Data Saved Successfully!").click("btnClose");
    QTest::keyClick(list, Qt::Key_Insert);
    QVERIFY(says(modal.shown("TfrmCMN003").value(0), "Data Saved Successfully!"));

    QCOMPARE(count(!local), 0);
    QCOMPARE(count(local), 1);
    const int id = m_env->scalar("SELECT MAX(RecID) FROM vcAutoReports", side(local)).toInt();
    const QStringList stamp = row(local, id, "Suite, RepName, DTODate, DTOTime, DTOUser,"
                                             " DTOMacID").split('|');
    QCOMPARE(stamp.mid(0, 2), QStringList({"CORVANE", "REP1"}));
    QVERIFY(QRegularExpression("^\\d{4}/\\d{2}/\\d{2}$").match(stamp.at(2)).hasMatch());
    QVERIFY(QRegularExpression("^\\d{2}:\\d{2}:\\d{2}$").match(stamp.at(3)).hasMatch());
    QCOMPARE(stamp.at(4), QString("ADMIN"));
    QCOMPARE(stamp.at(5), gComputerName);
    QStringList fields;
    for (int n = 1; n <= 10; ++n)
        fields << QString("FieldName%1 || FieldType%1 || FieldCombo%1 || FieldClause%1"
                          " || FieldOrderBy%1").arg(n, 2, 10, QChar('0'));
    QCOMPARE(row(local, id, fields.join(" || ")), QString());
    QCOMPARE(list->Grid()->rowCount(), 1);
    QCOMPARE(list->Grid()->displayText(0, "Description"), description);

    // The prompt fields and the browse stay on the chosen side too.
    withFields(local, "REP1", [&](TfrmVWYN400B *f) {
        QTest::keyClick(f, Qt::Key_Return, Qt::ControlModifier);
        type(f, "edFieldName01", "Branch");
        setType(f, 1, "T");
        QVERIFY(save(f));
    });
    QCOMPARE(row(local, id, "FieldName01"), QString("Branch"));
    QCOMPARE(count(!local), 0);
    QString browsed;
    withMaint(local, 2, id, [&](QDialog *d) {
        ModalResponder browse;
        browse.expect("TfrmVWYN401").then([&](QDialog *b) {
            browsed = static_cast<TfrmVWYN401 *>(b)->Grid()->displayText(0, "Description");
            QTest::keyClick(b, Qt::Key_Escape);
        });
        AppDriver::Find<QToolButton>(d, "btnReport")->click();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(browsed, description);
}

void TestVWYN400::cloudWithoutServerRowCloses()
{
    m_env->exec("DELETE FROM vcControl");
    ModalResponder modal;
    modal.expect("TfrmCMN004").saying("Connect To Local COMMON Database?").click("btnNo");
    modal.expect("TfrmCMN001").saying("Cloud Server Settings NOT FOUND").click("btnClose");
    modal.expect("TfrmCMN006").saying("Unable to Connect to Cloud DB!").click("btnClose");
    m_app->Open("VWYN400");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    const ShownDialog error = modal.shown("TfrmCMN001").value(0);
    QCOMPARE(error.field("lblErrorNo") + '|' + error.field("lblPrgName") + '|'
                 + error.field("lblRoutine") + '|' + error.field("edMessage").trimmed(),
             QString("999-99|VWYN400|Connect_To_CorvaneCloud|Cloud Server Settings NOT FOUND"));
    QVERIFY(says(modal.shown("TfrmCMN006").value(0), "Unable to Connect to Cloud DB!"));
    QVERIFY(!m_app->FindScreen("VWYN400"));
    QCOMPARE(CloudControlUsers(), 0);
}

void TestVWYN400::closingReleasesOnlyItsHold()
{
    // Another cloud screen holds the connection: closing the list leaves it connected.
    QObject other;
    TCloudControlOptions options;
    options.program = "VWYN330";
    options.owner = &other;
    TCloudServer server;
    QVERIFY(ConnectCloudControl(options, server));
    TfrmVWYN400 *list = openList(false);
    QCOMPARE(CloudControlUsers(), 2);
    list->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(CloudControlUsers(), 1);
    QVERIFY(gData.RemoteDB.isOpen());
    ReleaseCloudControl(&other);
    QVERIFY(!gData.RemoteDB.isOpen());
    // The open-forms entry stays: reopening makes a second one.
    QCOMPARE(gOpenForms.size(), 1);
}

void TestVWYN400::listShowsOnlyKnownReports()
{
    addDefinition(true, "CORVANE", "REP1");
    addDefinition(true, "CORVANE", "GONE");
    addDefinition(true, "CORVANE", "");
    addDefinition(true, "CORVANE", "REP9");     // RETAIL's report
    addDefinition(true, "RETAIL", "REP9");
    TfrmVWYN400 *list = openList(true);
    QCOMPARE(list->Grid()->rowCount(), 1);
    QCOMPARE(list->Grid()->displayText(0, "Report"), QString("REP1"));
    QCOMPARE(count(true), 5);
    // A double click manages the row's fields.
    {
        ModalResponder modal;
        QString shown;
        modal.expect("TfrmVWYN400B").then([&](QDialog *d) {
            shown = edit(d, "edReportName")->text() + '|' + edit(d, "edDescription")->text();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        emit list->Grid()->rowDoubleClicked(0);
        QCOMPARE(shown, QString("REP1|Sales Report"));
    }
    // A definition without a report number would not be listed: it is not stored.
    ModalResponder modal;
    QString status;
    modal.expect("TfrmVWYN400A").then([&](QDialog *d) {
        status = PressSave(d).status;
        QTest::keyClick(d, Qt::Key_Escape);
    });
    modal.expect("TfrmCMN004").saying("Save Data?").click("btnYes");
    list->dxAddClick();
    QCOMPARE(status, QString("Enter the Report No."));
    QCOMPARE(count(true), 5);
    QCOMPARE(list->Grid()->rowCount(), 1);
}

void TestVWYN400::browseFromQuestionMark()
{
    TfrmVWYN400 *list = openList(true);
    ModalResponder modal;
    QStringList shown;
    QString suiteAfter;
    modal.expect("TfrmVWYN400A").then([&](QDialog *d) {
        type(d, "edReport", "REP1");
        QTest::keyClick(edit(d, "edReport"), Qt::Key_Tab);
        QCOMPARE(edit(d, "edDescription")->text(), QString("Sales Report"));
        // "?" and leaving: the browse; Exit empties both edits.
        type(d, "edReport", "?");
        QTest::keyClick(edit(d, "edReport"), Qt::Key_Tab);
        QCOMPARE(edit(d, "edReport")->text(), QString());
        QCOMPARE(edit(d, "edDescription")->text(), QString());
        // The browse's own suite; Enter, "Select Report?" Yes takes the focused report.
        AppDriver::Find<QToolButton>(d, "btnReport")->click();
        QCOMPARE(edit(d, "edReport")->text(), QString("REP9"));
        QCOMPARE(edit(d, "edDescription")->text(), QString("Till Report"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    modal.expect("TfrmVWYN401").then([&](QDialog *b) {
        auto *browse = static_cast<TfrmVWYN401 *>(b);
        shown << browse->Grid()->displayText(0, "RepName");
        QTest::keyClick(b, Qt::Key_Escape);
    });
    modal.expect("TfrmVWYN401").then([&](QDialog *b) {
        auto *browse = static_cast<TfrmVWYN401 *>(b);
        choose(b, "cmbSuite", "RETAIL");
        suiteAfter = gCurrentSuite;
        shown << browse->Grid()->displayText(0, "RepName");
        QTest::keyClick(b, Qt::Key_Return);
    });
    modal.expect("TfrmCMN004").saying("Select Report?").click("btnYes");
    list->dxAddClick();
    QCOMPARE(shown, QStringList({"REP1", "REP9"}));
    QCOMPARE(suiteAfter, QString("CORVANE"));
    QVERIFY(says(modal.shown("TfrmCMN004").value(0), "Select Report?"));
    QCOMPARE(count(true), 0);
}

void TestVWYN400::enterInDescriptionSavesAfterTheBrowse()
{
    TfrmVWYN400 *list = openList(true);
    ModalResponder modal;
    bool closed = false;
    QString focused;
    modal.expect("TfrmVWYN400A").then([&](QDialog *d) {
        // "?" and Tab: the browse fills both edits; Enter where the focus then is saves.
        type(d, "edReport", "?");
        QTest::keyClick(edit(d, "edReport"), Qt::Key_Tab);
        QCOMPARE(edit(d, "edReport")->text(), QString("REP1"));
        // The window has the keys again (the focus of the application is in it).
        QVERIFY(QTest::qWaitForWindowActive(d, 1000));
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && d->isAncestorOf(focus));
        focused = FocusedField(d);
        QTest::keyClick(focus, Qt::Key_Return);
        closed = !d->isVisible();
        if (!closed)
            QTest::keyClick(d, Qt::Key_Escape);
    });
    modal.expect("TfrmVWYN401").then([&](QDialog *b) { QTest::keyClick(b, Qt::Key_Return); });
    modal.expect("TfrmCMN004").saying("Select Report?").click("btnYes");
    modal.expect("TfrmCMN004").saying("Save Data?").click("btnYes");
    modal.expect("TfrmCMN003").saying("Data Saved Successfully!").accept();
    list->dxAddClick();
    QCOMPARE(focused, QString("edDescription"));
    QVERIFY(closed);
    QCOMPARE(count(true), 1);
}

void TestVWYN400::unknownReportKeepsTheDescription()
{
    const int id = addDefinition(true, "CORVANE", "REP1");
    TfrmVWYN400 *list = openList(true);
    ModalResponder modal;
    modal.expect("TfrmVWYN400A").then([&](QDialog *d) {
        QVERIFY(edit(d, "edDescription")->isReadOnly());
        type(d, "edReport", "NOPE");
        QTest::keyClick(edit(d, "edReport"), Qt::Key_Tab);
        QCOMPARE(edit(d, "edDescription")->text(), QString("Sales Report"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::keyClick(list, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(modal.shown().size(), 1);
    QCOMPARE(row(true, id, "RepName"), QString("REP1"));
}

void TestVWYN400::changeAltersOnlyTheReportName()
{
    const int id = addDefinition(true, "CORVANE", "REP1", "Branch");
    m_env->exec("UPDATE vcAutoReports SET DTOTime = '01:02:03', DTOUser = 'OLD', DTOMacID = 'PC',"
                " FieldType01 = 'C', FieldCombo01 = '2#Y - YES#N - NO#'");
    const QString before = row(true, id);
    TfrmVWYN400 *list = openList(true);
    ModalResponder modal;
    modal.expect("TfrmVWYN400A").then([&](QDialog *d) {
        QCOMPARE(edit(d, "edDTOUser")->text(), QString("OLD"));
        QCOMPARE(edit(d, "edDTODate")->text(), QString("2020/01/01"));
        type(d, "edReport", "REP2");
        QTest::keyClick(d, Qt::Key_F10);
    });
    modal.expect("TfrmCMN004").saying("Save Data?").click("btnYes");
    modal.expect("TfrmCMN003").saying("Data Saved Successfully!").click("btnClose");
    list->dxUpdateClick();
    QString expected = before;
    expected.replace("|REP1|", "|REP2|");
    QCOMPARE(row(true, id), expected);
    QCOMPARE(list->Grid()->focusedValue("RecID").toInt(), id);
}

void TestVWYN400::definitionSaveAsked_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("report");    // typed into "Report No."; null: nothing typed
    QTest::addColumn<bool>("yes");          // the answer to "Save Data?"
    QTest::addColumn<QString>("refusal");   // the message of a refused save; empty: saved
    QTest::addColumn<QString>("rows");      // Suite|RepName of every row afterwards
    const QString before = "CORVANE|REP1\nCORVANE|REP2\nRETAIL|REP1";
    const QString r80 = QString(80, 'R');
    const QString noReport = "Enter the Report No.";
    QTest::newRow("add") << 1 << "REP2" << true << "" << before + "\nCORVANE|REP2";
    // A definition without a report would never be listed again.
    QTest::newRow("add: an empty report") << 1 << "" << true << noReport << before;
    QTest::newRow("add: a report of blanks") << 1 << "   " << true << noReport << before;
    QTest::newRow("add: a report of 80 characters")
        << 1 << r80 << true << "" << before + "\nCORVANE|" + r80;
    QTest::newRow("add: 81 typed, 80 kept")
        << 1 << r80 + "X" << true << "" << before + "\nCORVANE|" + r80;
    QTest::newRow("add, answered No") << 1 << "REP2" << false << "" << before;
    // The list shows a definition beside its report of the same suite only: one for a report
    // the suite lacks would be out of reach, so it is refused by name.
    QTest::newRow("add: a report the suite lacks")
        << 1 << "NOPE" << true << "Report NOT FOUND in System Reports : NOPE" << before;
    QTest::newRow("add: another suite's report")
        << 1 << "REP9" << true << "Report NOT FOUND in System Reports : REP9" << before;
    QTest::newRow("add: the report in another letter case, as the list joins")
        << 1 << "rep2" << true << "" << before + "\nCORVANE|rep2";
    QTest::newRow("change: to a report the suite lacks")
        << 2 << " NOPE" << true << "Report NOT FOUND in System Reports : NOPE" << before;
    QTest::newRow("change") << 2 << "REP2" << true << ""
                            << "CORVANE|REP2\nCORVANE|REP2\nRETAIL|REP1";
    QTest::newRow("change: report emptied") << 2 << "" << true << noReport << before;
    QTest::newRow("change, answered No") << 2 << "REP2" << false << "" << before;
    QTest::newRow("delete: the focused row alone") << 3 << QString() << true << ""
                                                   << "CORVANE|REP2\nRETAIL|REP1";
    QTest::newRow("delete, answered No") << 3 << QString() << false << "" << before;
}

// F10 asks "Save Data?"; Yes writes what was typed (the report edit takes 80 characters) and
// closes with "Data Saved Successfully!", unless the report is empty; No writes nothing and
// leaves the form open. A change or delete reaches the focused row alone.
void TestVWYN400::definitionSaveAsked()
{
    QFETCH(int, mode);
    QFETCH(QString, report);
    QFETCH(bool, yes);
    QFETCH(QString, refusal);
    QFETCH(QString, rows);
    addDefinition(true, "CORVANE", "REP1");
    addDefinition(true, "CORVANE", "REP2");
    addDefinition(true, "RETAIL", "REP1");
    QVERIFY(m_env->exec(QString("INSERT INTO vcSysReports (Suite, RepName, Description) VALUES"
                                " ('CORVANE', '%1', 'Longest name')").arg(QString(80, 'R'))));
    TfrmVWYN400 *list = openList(true);
    QVERIFY(list->Grid()->locate("RecID", 1));
    ModalResponder modal;
    SaveAttempt attempt;
    modal.expect("TfrmVWYN400A").then([&](QDialog *d) {
        if (!report.isNull())
            type(d, "edReport", report);
        gStatusKind[1].clear();
        attempt = PressSave(d);
        if (attempt.stillOpen)
            QTest::keyClick(d, Qt::Key_Escape);
    });
    modal.expect("TfrmCMN004").saying("Save Data?").click(yes ? "btnYes" : "btnNo");
    const bool saved = yes && refusal.isEmpty();
    if (saved)
        modal.expect("TfrmCMN003").saying("Data Saved Successfully!").click("btnClose");
    list->OpenMaintenance(mode);
    QCOMPARE(attempt.stillOpen, !saved);
    QCOMPARE(modal.shown().size(), saved ? 3 : 2);
    if (!refusal.isEmpty()) {
        QCOMPARE(attempt.status, refusal);
        QCOMPARE(attempt.kind, QString("Error"));
        QCOMPARE(attempt.focused, QString("edReport"));
    }
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     "SELECT Suite, RepName FROM vcAutoReports ORDER BY RecID"),
             rows);
}

void TestVWYN400::deleteModeReadsNoRow()
{
    addDefinition(true, "CORVANE", "REP2");
    const int id = addDefinition(true, "CORVANE", "REP1");
    TfrmVWYN400 *list = openList(true);
    QVERIFY(list->Grid()->locate("RecID", id));
    ModalResponder modal;
    QString view;
    modal.expect("TfrmVWYN400A").then([&](QDialog *d) {
        view = ModeView(d);
        QCOMPARE(edit(d, "edReport")->text(), QString("REP1"));
        QCOMPARE(edit(d, "edDescription")->text(), QString("Sales Report"));
        QCOMPARE(edit(d, "edDTODate")->text(), QString());
        QTest::keyClick(d, Qt::Key_F10);
    });
    modal.expect("TfrmCMN004").saying("Save Data?").click("btnYes");
    modal.expect("TfrmCMN003").saying("Data Saved Successfully!").click("btnClose");
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(view, QString("panel disabled|DELETE|Press [F10] to DELETE"));
    QCOMPARE(row(true, id), QString("<none>"));
    QCOMPARE(count(true), 1);
}

void TestVWYN400::emptyListOpensNothing()
{
    addDefinition(true, "CORVANE", "GONE");
    TfrmVWYN400 *list = openList(true);
    ModalResponder modal;   // no window may open
    list->dxUpdateClick();
    list->dxDeleteClick();
    QTest::keyClick(list, Qt::Key_Return);   // "Manage Fields"
    QVERIFY(modal.shown().isEmpty());
    QCOMPARE(row(true, 1, "RepName"), QString("GONE"));
}

void TestVWYN400::sameReportTwice()
{
    TfrmVWYN400 *list = openList(true);
    for (int i = 0; i < 2; ++i) {
        ModalResponder modal;
        modal.expect("TfrmVWYN400A").then([&](QDialog *d) {
            type(d, "edReport", "REP1");
            QTest::keyClick(d, Qt::Key_F10);
        });
        modal.expect("TfrmCMN004").saying("Save Data?").click("btnYes");
        modal.expect("TfrmCMN003").saying("Data Saved Successfully!").click("btnClose");
        list->dxAddClick();
    }
    QCOMPARE(list->Grid()->rowCount(), 2);
    m_env->exec("UPDATE vcAutoReports SET FieldName01 = 'First' WHERE RecID = 1");
    m_env->exec("UPDATE vcAutoReports SET FieldName01 = 'Second' WHERE RecID = 2");
    QVERIFY(list->Grid()->locate("RecID", 2));
    ModalResponder modal;
    QString shown;
    modal.expect("TfrmVWYN400B").then([&](QDialog *d) {
        auto *f = static_cast<TfrmVWYN400B *>(d);
        shown = edit(f, "edReportName")->text() + '|' + edit(f, "edModCode")->text() + '|'
                + edit(f, "edDescription")->text() + '|' + edit(f, "edFieldName01")->text();
        QCOMPARE(AppDriver::Find<QLabel>(f, "lblMode")->text(), QString("ViewMode"));
        f->dxUpdateClick();
        type(f, "edFieldName01", "Both");
        setType(f, 1, "N");
        QVERIFY(save(f));
        QCOMPARE(AppDriver::Find<QLabel>(f, "lblMode")->text(), QString("VIEW MODE"));
        QTest::keyClick(f, Qt::Key_Escape);
    });
    QTest::keyClick(list, Qt::Key_Return);
    // The row chosen is shown and saved; the other definition of the report stays.
    QCOMPARE(shown, QString("REP1|RPT|Sales Report|Second"));
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon, "SELECT FieldName01, FieldType01"
                                     " FROM vcAutoReports ORDER BY RecID"),
             QString("First|\nBoth|N"));
}

void TestVWYN400::vanishedRowIsInserted()
{
    QVERIFY(openList(false));
    withFields(false, "CLD1", [&](TfrmVWYN400B *f) {
        QCOMPARE(edit(f, "edFieldName01")->text(), QString());
        f->dxUpdateClick();
        type(f, "edFieldName02", "Date From");
        setType(f, 2, "D");
        QVERIFY(save(f));
    });
    QCOMPARE(count(true), 0);
    QCOMPARE(row(false, 1, "Suite, RepName, FieldName02, FieldType02, DTOUser"),
             QString("CORVANE|CLD1|Date From|D|ADMIN"));
}

void TestVWYN400::definitionWrittenMeanwhile_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("other");     // %1 the definition
    QTest::addColumn<QString>("message");
    const QString &changed = crv::test::RowChangedText;
    const QString &gone = crv::test::RowGoneText;
    for (bool local : {true, false}) {
        const QString side = local ? "common, " : "cloud, ";
        QTest::newRow(qPrintable(side + "deleted"))
            << local << "DELETE FROM vcAutoReports WHERE RecID = %1" << gone;
        QTest::newRow(qPrintable(side + "changed"))
            << local << "UPDATE vcAutoReports SET FieldName03 = N'Theirs' WHERE RecID = %1"
            << changed;
        QTest::newRow(qPrintable(side + "letter case"))
            << local << "UPDATE vcAutoReports SET FieldName01 = N'BRANCH' WHERE RecID = %1"
            << changed;
    }
}

// The definition read is deleted or changed by another user at the moment the save writes:
// it is neither made again nor written over; the window says so and stays in update mode with
// what was entered.
void TestVWYN400::definitionWrittenMeanwhile()
{
    QFETCH(bool, local);
    QFETCH(QString, other);
    QFETCH(QString, message);
    QVERIFY(openList(local));
    const int id = addDefinition(local, "CORVANE", "REP1", "Branch");
    QVERIFY(m_env->exec(QString("UPDATE vcAutoReports SET FieldType01 = 'T' WHERE RecID = %1")
                            .arg(id), side(local)));
    crv::test::StoredRows left;
    withFields(local, "REP1", [&](TfrmVWYN400B *f) {
        f->dxUpdateClick();
        type(f, "edFieldName02", "Date From");
        setType(f, 2, "D");
        crv::test::ConcurrentWrite write(side(local), {other.arg(id)}, [&] {
            left = crv::test::TableRows(side(local), "vcAutoReports");
        });
        QVERIFY(!save(f));
        QVERIFY(write.Ran());
        QVERIFY2(write.Error().isEmpty(), qPrintable(write.Error()));
        QCOMPARE(f->StatusText(), message);
        QVERIFY(f->UpdateMode());
        QCOMPARE(edit(f, "edFieldName02")->text(), QString("Date From"));
    });
    QCOMPARE(crv::test::TableRows(side(local), "vcAutoReports"), left);
}

void TestVWYN400::promptText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("onExit");
    QTest::addColumn<QString>("onSave");
    const QString last1 = "Please Ensure that a #/@/%/&  is the last character for Field 1 Combo";
    const QString second = "Please Ensure that a # is the second character for Field 1 Combo";
    QTest::newRow("query #@") << Query + "@" << "" << "";
    QTest::newRow("query #&") << Query + "&" << "" << "";
    QTest::newRow("query #%") << Query + "%" << "" << "";
    QTest::newRow("query #!") << Query + "!" << last1 << last1;
    QTest::newRow("two-digit count") << "10#A - B#" << second << second;
    QTest::newRow("count 2, one item") << "2#Y - YES#" << "" << "";
    QTest::newRow("break after #") << "2#Y - YES#N - NO#\r\n" << last1 << last1;
    QTest::newRow("tests 3 and 4") << "12A" << second << last1;
    QTest::newRow("no digit") << "A#B#"
                              << "Please Ensure that a Number is the First Value followed by a #"
                                 " For Field 1 Combo"
                              << "Please Ensure that a Number is the First Value followed by a #"
                                 " For Field 1 Combo";
    QTest::newRow("empty") << "" << "Please Specify Combo Values For Field 1"
                           << "Please Specify Combo Box Values For Field1.";
}

void TestVWYN400::promptText()
{
    QFETCH(QString, text);
    QFETCH(QString, onExit);
    QFETCH(QString, onSave);
    addDefinition(true, "CORVANE", "REP1");
    withFields(true, "REP1", [&](TfrmVWYN400B *f) {
        f->dxUpdateClick();
        f->Pager()->setCurrentIndex(1);
        type(f, "edFieldName01", "Branch");
        setType(f, 1, "C");
        QPlainTextEdit *values = memo(f, "memSQL01");
        QCOMPARE(QApplication::focusWidget(), values);
        values->setPlainText(text);
        QTest::keyClick(values, Qt::Key_Tab);
        QCOMPARE(f->StatusText(), onExit.isEmpty() ? f->windowTitle() : onExit);
        QTest::qWait(20);
        QCOMPARE(QApplication::focusWidget(), onExit.isEmpty() ? memo(f, "memAnd01") : values);
        f->Pager()->setCurrentIndex(0);
        QCOMPARE(save(f), onSave.isEmpty());
        QCOMPARE(f->StatusText(), onSave.isEmpty() ? f->windowTitle() : onSave);
        if (!onSave.isEmpty())
            QCOMPARE(f->Pager()->currentIndex(), 1);
    });
    QString stored = text;
    QCOMPARE(m_env->scalar("SELECT FieldCombo01 FROM vcAutoReports").toString(),
             onSave.isEmpty() ? stored : QString());
}

void TestVWYN400::saveCheck()
{
    const int id = addDefinition(true, "CORVANE", "REP1");
    m_env->exec("UPDATE vcAutoReports SET DTOTime = '00:00:00', DTOUser = 'OLD', DTOMacID = 'PC'");
    withFields(true, "REP1", [&](TfrmVWYN400B *f) {
        f->dxUpdateClick();
        // A named field without a type stops the save on its page.
        type(f, "edFieldName01", "Branch");
        QVERIFY(!save(f));
        QCOMPARE(f->StatusText(), QString("Please Select a Field Type For Field1."));
        QCOMPARE(f->Pager()->currentIndex(), 1);
        QCOMPARE(FocusedField(f), QString("cmbFieldType01"));
        // A valid combo field does not end the check; field 10 is its own page.
        setType(f, 1, "C");
        memo(f, "memSQL01")->setPlainText("2#Y - YES#N - NO#");
        type(f, "edFieldName10", "Period");
        QVERIFY(!save(f));
        QCOMPARE(f->StatusText(), QString("Please Select a Field Type For Field10."));
        QCOMPARE(f->Pager()->currentIndex(), 5);
        // A nameless field is never checked, whatever its type and values.
        setType(f, 10, "N");
        setType(f, 5, "C");
        memo(f, "memSQL05")->setPlainText("bad");
        QVERIFY(save(f));
        QVERIFY(!f->UpdateMode());
    });
    QCOMPARE(row(true, id, "FieldType01, FieldCombo01, FieldType05, FieldCombo05, FieldName10,"
                           " FieldType10"),
             QString("C|2#Y - YES#N - NO#|C|bad|Period|N"));
    const QString stamp = row(true, id, "DTODate, DTOTime, DTOUser, DTOMacID");
    QVERIFY2(!stamp.contains("2020/01/01") && !stamp.contains("00:00:00")
                 && stamp.endsWith("|ADMIN|" + gComputerName), qPrintable(stamp));
    // Changing "C" to "T" keeps the values text, which is stored unchanged.
    withFields(true, "REP1", [&](TfrmVWYN400B *f) {
        f->dxUpdateClick();
        setType(f, 1, "T");
        QVERIFY(memo(f, "memSQL01")->isReadOnly());
        QVERIFY(save(f));
    });
    QCOMPARE(row(true, id, "FieldType01, FieldCombo01"), QString("T|2#Y - YES#N - NO#"));
}

void TestVWYN400::typeChangeAndPages()
{
    addDefinition(true, "CORVANE", "REP1");
    m_env->exec("UPDATE vcAutoReports SET FieldName01 = 'A', FieldType01 = 'C',"
                " FieldCombo01 = '2#Y#N#', FieldName02 = 'B', FieldType02 = 'T'");
    withFields(true, "REP1", [&](TfrmVWYN400B *f) {
        // View mode: nothing can be typed in; the type combos are off; "Save" hidden.
        for (const char *name : {"memSQL01", "memAnd01", "memOrderBy01", "memSQL02"})
            QVERIFY2(memo(f, name)->isReadOnly(), name);
        QVERIFY(!AppDriver::Find<QComboBox>(f, "cmbFieldType01")->isEnabled());
        auto *nav = AppDriver::Find<crv::ui::NavBar>(f, "dxNavBar1");
        QVERIFY(nav->item("dxSave")->isHidden());
        QTest::keyClick(f, Qt::Key_F10);    // no save in view mode: no prompt
        // Pages: Next stops at "Field Info 5", Previous at "Report Info".
        for (int i = 0; i < 7; ++i)
            f->dxNextTabClick();
        QCOMPARE(f->Pager()->currentIndex(), 5);
        // Update from "Field Info 5" stays there.
        QTest::keyClick(f, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(f->UpdateMode());
        QCOMPARE(f->Pager()->currentIndex(), 5);
        QCOMPARE(AppDriver::Find<QLabel>(f, "lblMode")->text(), QString("UPDATE MODE"));
        QVERIFY(nav->item("dxUpdate")->isHidden());
        // Update mode: a "C" field's three memos can be typed in; every other field's values
        // memo too, its AND and ORDER BY memos not.
        for (const char *name : {"memSQL01", "memAnd01", "memOrderBy01", "memSQL02"})
            QVERIFY2(!memo(f, name)->isReadOnly(), name);
        QVERIFY(memo(f, "memAND02")->isReadOnly());
        QVERIFY(memo(f, "memOrderBy02")->isReadOnly());
        setType(f, 2, "C");
        QVERIFY(!memo(f, "memAND02")->isReadOnly());
        QVERIFY(!memo(f, "memSQL02")->toolTip().isEmpty());
        // A type change decides all three by the type.
        setType(f, 2, "N");
        for (const char *name : {"memSQL02", "memAND02", "memOrderBy02"})
            QVERIFY2(memo(f, name)->isReadOnly(), name);
        setType(f, 2, "C");
        // Ctrl+Left in a memo is "Previous Tab", not a word move.
        f->Pager()->setCurrentIndex(1);
        memo(f, "memAnd01")->setFocus(Qt::OtherFocusReason);
        QVERIFY(memo(f, "memAnd01")->hasFocus());
        QTest::keyClick(memo(f, "memAnd01"), Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(f->Pager()->currentIndex(), 2);
        for (int i = 0; i < 7; ++i)
            f->dxPreviousTabClick();
        QCOMPARE(f->Pager()->currentIndex(), 0);
        // Exit in update mode asks; No stays.
        ModalResponder modal;
        modal.expect("TfrmCMN004").saying("Exit from Update ?").click("btnNo");
        QTest::keyClick(f, Qt::Key_Escape);
        QVERIFY(f->isVisible());
        QVERIFY(says(modal.shown().value(0), "Exit from Update ?"));
    });
    // Update from "Field Info 1" to "Field Info 4" shows "Report Info".
    withFields(true, "REP1", [&](TfrmVWYN400B *f) {
        f->Pager()->setCurrentIndex(3);
        f->dxUpdateClick();
        QCOMPARE(f->Pager()->currentIndex(), 0);
    });
}

void TestVWYN400::twoBadMemosDoNotTradeTheFocus()
{
    const int id = addDefinition(true, "CORVANE", "REP1");
    m_env->exec("UPDATE vcAutoReports SET FieldName01 = 'A', FieldType01 = 'C',"
                " FieldCombo01 = 'bad', FieldName02 = 'B', FieldType02 = 'C',"
                " FieldCombo02 = 'worse'");
    bool closed = false;
    ModalResponder modal;
    modal.expect("TfrmVWYN400B").then([&](QDialog *d) {
        auto *f = static_cast<TfrmVWYN400B *>(d);
        f->dxUpdateClick();
        f->Pager()->setCurrentIndex(1);
        QPlainTextEdit *first = memo(f, "memSQL01");
        QPlainTextEdit *second = memo(f, "memSQL02");
        first->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        second->setFocus(Qt::MouseFocusReason);     // the user clicks the other bad memo
        QTest::qWait(50);
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(f->StatusText(),
                 QString("Please Ensure that a Number is the First Value followed by a # For"
                         " Field 1 Combo"));
        QTest::qWait(50);
        QCOMPARE(QApplication::focusWidget(), first);
        // Tab from the memo moves on and the focus comes back, once.
        QTest::keyClick(first, Qt::Key_Tab);
        QTest::qWait(50);
        QCOMPARE(QApplication::focusWidget(), first);
        // Esc still leaves.
        ModalResponder exit;
        exit.expect("TfrmCMN004").saying("Exit from Update ?").click("btnYes");
        QTest::keyClick(first, Qt::Key_Escape);
        closed = !f->isVisible();
    });
    TfrmVWYN400B fields(m_app->Main());
    fields.xRepName = "REP1";
    fields.xRecID = id;
    crv::ui::Modal::exec(&fields);
    QVERIFY(closed);
}

void TestVWYN400::hostileDefinition_data()
{
    QTest::addColumn<bool>("local");
    QTest::newRow("common") << true;
    QTest::newRow("cloud") << false;
}

void TestVWYN400::hostileDefinition()
{
    QFETCH(bool, local);
    TfrmVWYN400 *list = openList(local);
    QVERIFY(list);
    const int id = addDefinition(local, "CORVANE", "REP1");
    const int other = addDefinition(local, "CORVANE", "REP1");
    QVERIFY(other > id);
    QStringList typed;
    for (const crv::test::HostileValue &value : crv::test::HostileValues(80))
        typed << crv::test::ExpectedEditText(value.text, 80, false);
    addSystemReports(local, typed);
    crv::test::HostileTarget t;
    t.db = side(local);
    t.table = "vcAutoReports";
    t.column = "RepName";
    t.recId = id;
    t.editName = "edReport";
    t.maxLength = 80;
    t.openScreen = [&](const std::function<void(QWidget *)> &act) {
        withMaint(local, 2, id, [&](QDialog *d) { act(d); });
    };
    const QStringList faults = crv::test::RunHostileInput(t);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN400::hostilePromptFields_data()
{
    QTest::addColumn<QString>("editName");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("maxLength");
    QTest::newRow("field name") << "edFieldName01" << "FieldName01" << 100;
    QTest::newRow("AND memo") << "memAnd01" << "FieldClause01" << 0;
}

void TestVWYN400::hostilePromptFields()
{
    QFETCH(QString, editName);
    QFETCH(QString, column);
    QFETCH(int, maxLength);
    const int id = addDefinition(true, "CORVANE", "REP1");
    addDefinition(true, "CORVANE", "REP2", "Other");
    m_env->exec("UPDATE vcAutoReports SET FieldName01 = 'A', FieldType01 = 'C', FieldCombo01 ="
                " '2#Y#N#' WHERE RepName = 'REP1'");
    crv::test::HostileTarget t;
    t.db = &cData.CorvaneCommon;
    t.table = "vcAutoReports";
    t.column = column;
    t.recId = id;
    t.editName = editName;
    t.maxLength = maxLength;
    t.changingColumns = {"DTODate", "DTOTime", "DTOUser", "DTOMacID"};
    t.openScreen = [&](const std::function<void(QWidget *)> &act) {
        withFields(true, "REP1", [&](TfrmVWYN400B *f) {
            f->dxUpdateClick();
            ModalResponder modal;
            modal.expect("TfrmCMN004").saying("Save Data?").click("btnYes");
            modal.expect("TfrmCMN003").saying("Updates Saved Successfully!").click("btnClose");
            act(f);
        });
    };
    const QStringList faults = crv::test::RunHostileInput(t);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN400::roundTrip_data()
{
    QTest::addColumn<bool>("local");
    QTest::newRow("common") << true;
    QTest::newRow("cloud") << false;
}

void TestVWYN400::roundTrip()
{
    QFETCH(bool, local);
    TfrmVWYN400 *list = openList(local);
    QVERIFY(list);
    const int id = addDefinition(local, "CORVANE", "REP1", "Kept");
    addDefinition(local, "CORVANE", "REP1");
    // The values the round trip types into the report edit.
    QStringList typed;
    for (int n = 0; n < 40; ++n)
        typed << QString("RT%1").arg(n) << QString(QChar(u'A' + n % 26)).repeated(3);
    typed.removeDuplicates();
    addSystemReports(local, typed);
    crv::test::RoundTripTarget target;
    target.db = side(local);
    target.table = "vcAutoReports";
    target.recId = id;
    target.openScreen = [&](const std::function<void(QWidget *)> &act) {
        withMaint(local, 2, id, act);
    };
    target.openInMode = [&](int mode, int recId, const std::function<void(QWidget *)> &act) {
        withMaint(local, mode, recId, act);
    };
    const QStringList faults = crv::test::RunRoundTrip(target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN400::promptFieldsRoundTrip()
{
    // The prompt-field screen is no pattern window: its round trip by hand. Every control a
    // value of its own, saved; the row holds them; shown again; one memo alone changes one
    // column.
    const int id = addDefinition(true, "CORVANE", "REP1");
    const int other = addDefinition(true, "CORVANE", "REP2", "Other");
    const QString otherBefore = row(true, other);
    auto nn = [](int n) { return QString("%1").arg(n, 2, 10, QChar('0')); };
    auto andName = [&](int n) { return n == 1 ? QString("memAnd01") : "memAND" + nn(n); };
    QStringList expected;
    withFields(true, "REP1", [&](TfrmVWYN400B *f) {
        f->dxUpdateClick();
        expected = fillEveryField(f);
        QVERIFY(save(f));
    });
    QCOMPARE(promptColumns(id).split('|').mid(2), expected);
    withFields(true, "REP1", [&](TfrmVWYN400B *f) {
        QStringList shown;
        for (int n = 1; n <= 10; ++n)
            shown << edit(f, "edFieldName" + nn(n))->text()
                  << AppDriver::Find<QComboBox>(f, "cmbFieldType" + nn(n))->currentText().left(1)
                  << MemoValue(memo(f, "memSQL" + nn(n))) << MemoValue(memo(f, andName(n)))
                  << MemoValue(memo(f, "memOrderBy" + nn(n)));
        QCOMPARE(shown, expected);
        f->dxUpdateClick();
        memo(f, "memOrderBy03")->setPlainText("Changed");
        QVERIFY(save(f));
    });
    expected[5 * 2 + 4] = "Changed";
    QCOMPARE(promptColumns(id).split('|').mid(2), expected);
    QCOMPARE(row(true, other), otherBefore);
}

// A definition without a stored row: the save adds one row for the current suite and the
// report, every column holding what its control was given; the suite's other report and the
// other suite's row of this report stay as they are.
void TestVWYN400::promptFieldsAddedRow()
{
    const int sameSuite = addDefinition(true, "CORVANE", "REP1", "Other");
    const int otherSuite = addDefinition(true, "RETAIL", "REP2", "Retail");
    const QString decoys = row(true, sameSuite) + '\n' + row(true, otherSuite);
    QStringList expected;
    withFields(true, "REP2", [&](TfrmVWYN400B *f) {
        f->dxUpdateClick();
        expected = fillEveryField(f);
        QVERIFY(save(f));
    });
    QCOMPARE(count(true), 3);
    const int id = m_env->scalar("SELECT MAX(RecID) FROM vcAutoReports").toInt();
    QCOMPARE(promptColumns(id).split('|'), QStringList({"CORVANE", "REP2"}) + expected);
    QCOMPARE(row(true, id, "DTOUser, DTOMacID"), "ADMIN|" + gComputerName);
    QCOMPARE(row(true, sameSuite) + '\n' + row(true, otherSuite), decoys);
}

void TestVWYN400::promptFieldsRefused_data()
{
    QTest::addColumn<QStringList>("fields");    // "n|name|type|values", entered in this order
    QTest::addColumn<QString>("message");       // empty: saved
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("page");
    const QString last = "Please Ensure that a #/@/%/& is the last character for Field %1 Combo";
    QTest::newRow("a name without a type") << QStringList{"1|Branch||"}
        << "Please Select a Field Type For Field1." << "cmbFieldType01" << 1;
    QTest::newRow("field 10 without a type, its number without a blank")
        << QStringList{"10|Period||"} << "Please Select a Field Type For Field10."
        << "cmbFieldType10" << 5;
    QTest::newRow("a combo without values") << QStringList{"1|Branch|C|"}
        << "Please Specify Combo Box Values For Field1." << "memSQL01" << 1;
    QTest::newRow("values of blanks only") << QStringList{"3|Area|C|   "}
        << "Please Specify Combo Box Values For Field3." << "memSQL03" << 2;
    QTest::newRow("no number first") << QStringList{"2|Area|C|A#Y#"}
        << "Please Ensure that a Number is the First Value followed by a # For Field 2 Combo"
        << "memSQL02" << 1;
    QTest::newRow("a count of two digits") << QStringList{"4|Area|C|12#A#B#"}
        << "Please Ensure that a # is the second character for Field 4 Combo" << "memSQL04" << 2;
    QTest::newRow("field 1's last-character text, two blanks")
        << QStringList{"1|Yes or no|C|2#Y - Yes#N - No"}
        << "Please Ensure that a #/@/%/&  is the last character for Field 1 Combo" << "memSQL01"
        << 1;
    QTest::newRow("field 2's last-character text, one blank")
        << QStringList{"2|Yes or no|C|2#Y - Yes#N - No"} << last.arg(2) << "memSQL02" << 1;
    QTest::newRow("a line break after the closing #")
        << QStringList{"5|Branch|C|1#SELECT A FROM B#\n"} << last.arg(5) << "memSQL05" << 3;
    QTest::newRow("every test failing: the last one's text stays")
        << QStringList{"6|Bad|C|x"} << last.arg(6) << "memSQL06" << 3;
    QTest::newRow("a good combo does not end the check")
        << QStringList{"1|Yes or no|C|2#Y#N#", "7|Period||"}
        << "Please Select a Field Type For Field7." << "cmbFieldType07" << 4;
    QTest::newRow("the key's query with @ after its closing #")
        << QStringList{"1|Branch|C|1#SELECT Branch, BRName FROM SysBranch WITH (NOLOCK)#@"}
        << "" << "" << 0;
    QTest::newRow("count 2 with one item") << QStringList{"1|Yes|C|2#Y - Yes#"} << "" << "" << 0;
    QTest::newRow("a nameless field is not checked") << QStringList{"8||C|bad"} << "" << ""
                                                     << 0;
    QTest::newRow("a date needs no values") << QStringList{"9|From|D|"} << "" << "" << 0;
}

// The save check of the prompt fields: each fault refused with its text, as an error, on its
// field's page and control, with nothing written; what passes is saved to the definition's
// row alone.
void TestVWYN400::promptFieldsRefused()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(int, page);
    const int id = addDefinition(true, "CORVANE", "REP1");
    const int sameSuite = addDefinition(true, "CORVANE", "REP2", "Other");
    const int otherSuite = addDefinition(true, "RETAIL", "REP1", "Retail");
    const QString before = row(true, id);
    const QString decoys = row(true, sameSuite) + '\n' + row(true, otherSuite);
    bool saved = false;
    QString status, kind, focused;
    int shownPage = -1;
    withFields(true, "REP1", [&](TfrmVWYN400B *f) {
        f->dxUpdateClick();
        for (const QString &field : fields) {
            const QStringList p = field.split('|');
            const int n = p.at(0).toInt();
            const QString nn = QString("%1").arg(n, 2, 10, QChar('0'));
            type(f, "edFieldName" + nn, p.at(1));
            setType(f, n, "C");
            memo(f, "memSQL" + nn)->setPlainText(p.at(3));
            setType(f, n, p.at(2));
        }
        saved = save(f);
        status = f->StatusText();
        kind = gStatusKind[1];
        focused = FocusedField(f);
        shownPage = f->Pager()->currentIndex();
    });
    QCOMPARE(row(true, sameSuite) + '\n' + row(true, otherSuite), decoys);
    if (message.isEmpty()) {
        QVERIFY2(saved, qPrintable(status));
        QVERIFY(row(true, id) != before);
        return;
    }
    QVERIFY(!saved);
    QCOMPARE(status, message);
    QCOMPARE(kind, QString("Error"));
    QCOMPARE(focused, focus);
    QCOMPARE(shownPage, page);
    QCOMPARE(row(true, id), before);
}

void TestVWYN400::promptFieldsUntouchedSave_data()
{
    QTest::addColumn<QStringList>("stored");    // column=value, bare line feeds as \n
    QTest::addColumn<QString>("refusal");       // empty: saved
    QTest::newRow("a type the list lacks, no name") << QStringList{"FieldType01=X"} << "";
    QTest::newRow("a type in lower case, no name") << QStringList{"FieldType02=c"} << "";
    QTest::newRow("values with bare line feeds")
        << QStringList{"FieldName03=Branch", "FieldType03=T", "FieldCombo03=2#A#\nB#"} << "";
    QTest::newRow("a clause with a lone carriage return")
        << QStringList{"FieldClause04=A = 1\rAND B = 2", "FieldOrderBy04=X\n"} << "";
    QTest::newRow("a name with blanks around")
        << QStringList{"FieldName05=  Padded  ", "FieldType05=T"} << "";
    QTest::newRow("a type the list lacks, with a name")
        << QStringList{"FieldName06=Kept", "FieldType06=X"}
        << "Please Select a Field Type For Field6.";
    // A type in another letter case is its choice: chosen, passed and kept as stored.
    QTest::newRow("a text type in lower case, with a name")
        << QStringList{"FieldName07=Branch", "FieldType07=t"} << "";
    QTest::newRow("a combo type in lower case, with its values")
        << QStringList{"FieldName08=Answer", "FieldType08=c", "FieldCombo08=2#Y - Yes#N - No#"}
        << "";
}

// Update and F10 with no edit: the prompt fields stay as stored, to the byte, whatever the
// controls would make of them (only the stamp columns change); where the save check refuses
// an odd stored value, nothing is written. The suite's other report and the other suite's
// row of the same report stay as they are.
void TestVWYN400::promptFieldsUntouchedSave()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, refusal);
    const int id = addDefinition(true, "CORVANE", "REP1");
    const int sameSuite = addDefinition(true, "CORVANE", "REP2", "Other");
    const int otherSuite = addDefinition(true, "RETAIL", "REP1", "Retail");
    for (const QString &entry : stored) {
        QVERIFY(cData.CorvaneCommon.exec(QString("UPDATE vcAutoReports SET %1 = ? WHERE RecID"
                                                 " = %2").arg(entry.section('=', 0, 0)).arg(id),
                                         {entry.section('=', 1)}));
    }
    const QString before = promptColumns(id);
    const QString whole = row(true, id);
    const QString decoys = row(true, sameSuite) + '\n' + row(true, otherSuite);
    bool saved = false;
    QString status;
    QStringList typesShown;
    withFields(true, "REP1", [&](TfrmVWYN400B *f) {
        for (int n = 1; n <= TfrmVWYN400B::FieldCount; ++n)
            typesShown << AppDriver::Find<QComboBox>(
                              f, QString("cmbFieldType%1").arg(n, 2, 10, QChar('0')))
                              ->currentText();
        f->dxUpdateClick();
        saved = save(f);
        status = f->StatusText();
    });
    for (const QString &entry : stored) {
        const QString column = entry.section('=', 0, 0);
        if (!column.startsWith("FieldType"))
            continue;
        const QString shown = typesShown.value(column.mid(9).toInt() - 1);
        const QString code = entry.section('=', 1).toUpper();
        QCOMPARE(shown.section(" - ", 0, 0), code == "X" ? QString() : code);
    }
    QCOMPARE(row(true, sameSuite) + '\n' + row(true, otherSuite), decoys);
    if (refusal.isEmpty()) {
        QVERIFY2(saved, qPrintable(status));
        QCOMPARE(promptColumns(id), before);
    } else {
        QVERIFY(!saved);
        QCOMPARE(status, refusal);
        QCOMPARE(row(true, id), whole);
    }
}

// The shared passes on the prompt fields: keys typed inside each stored name, and rows of
// values the controls would not make (names at full length with outer blanks, types the list
// lacks or in lower case, memos with bare line feeds) saved with no edit. The save asks
// "Save Data?" first and leaves the window open, showing the row.
void TestVWYN400::promptFieldsEditPasses()
{
    const int id = addDefinition(true, "CORVANE", "REP1");
    addDefinition(true, "CORVANE", "REP2", "Other");
    addDefinition(true, "RETAIL", "REP1", "Retail");
    crv::test::RoundTripTarget target;
    target.db = &cData.CorvaneCommon;
    target.table = "vcAutoReports";
    target.recId = id;
    target.changingColumns = {"DTODate", "DTOTime", "DTOUser", "DTOMacID"};
    QStringList named;
    using Kind = TFieldDef::Kind;
    for (int n = 1; n <= TfrmVWYN400B::FieldCount; ++n) {
        const QString nn = QString("%1").arg(n, 2, 10, QChar('0'));
        named << QString("FieldName%1 = 'Name %1', FieldType%1 = 'T'").arg(nn);
        target.fields << crv::test::RoundTripField{"edFieldName" + nn, "FieldName" + nn,
                                                   Kind::Text, 100}
                      << crv::test::RoundTripField{"cmbFieldType" + nn, "FieldType" + nn,
                                                   Kind::Combo, 0, {"D", "T", "N", "C"}}
                      << crv::test::RoundTripField{"memSQL" + nn, "FieldCombo" + nn, Kind::Memo}
                      << crv::test::RoundTripField{n == 1 ? QString("memAnd01") : "memAND" + nn,
                                                   "FieldClause" + nn, Kind::Memo}
                      << crv::test::RoundTripField{"memOrderBy" + nn, "FieldOrderBy" + nn,
                                                   Kind::Memo};
        // A named field of a type the list lacks is refused, as the save check says.
        target.oddRefusals.insert("cmbFieldType" + nn,
                                  QString("Please Select a Field Type For Field%1.").arg(n));
    }
    QVERIFY(m_env->exec(QString("UPDATE vcAutoReports SET %1 WHERE RecID = %2")
                            .arg(named.join(", ")).arg(id)));
    target.openInMode = [&](int mode, int recId, const std::function<void(QWidget *)> &act) {
        QCOMPARE(mode, 2);
        // The row under test, or a copy of it that another user deletes.
        withFields(true, "REP1", [&](TfrmVWYN400B *f) {
            ModalResponder leave;   // a window left in update mode asks first
            leave.expect("TfrmCMN004").saying("Exit from Update ?").click("btnYes").repeatedly();
            f->dxUpdateClick();
            act(f);
        }, recId);
    };
    target.save = [](QWidget *screen) { return save(static_cast<TfrmVWYN400B *>(screen)); };
    const QStringList faults = crv::test::RunEditPasses(target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN400::screenshots()
{
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    addDefinition(true, "CORVANE", "REP1");
    addDefinition(true, "CORVANE", "REP2");
    m_env->exec("UPDATE vcAutoReports SET FieldName01 = 'Branch', FieldType01 = 'C',"
                " FieldCombo01 = '" + Query + "@', FieldClause01 = 'Branch = ''01''',"
                " FieldOrderBy01 = 'Branch', FieldName02 = 'Date From', FieldType02 = 'D'"
                " WHERE RepName = 'REP1'");
    TfrmVWYN400 *list = openList(true);
    SaveScreenshot(list->Frame(), folder, "VWYN400.png");
    ModalResponder modal;
    modal.expect("TfrmVWYN400A").then([&](QDialog *d) {
        SaveScreenshot(d, folder, "TfrmVWYN400A.png");
        static_cast<TfrmVWYN400A *>(d)->OpenBrowse();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    modal.expect("TfrmVWYN401").then([&](QDialog *b) {
        SaveScreenshot(b, folder, "TfrmVWYN401.png");
        QTest::keyClick(b, Qt::Key_Escape);
    });
    list->dxUpdateClick();
    withFields(true, "REP1", [&](TfrmVWYN400B *f) {
        SaveScreenshot(f, folder, "TfrmVWYN400B-0.png");
        f->dxUpdateClick();
        f->Pager()->setCurrentIndex(1);
        QCoreApplication::processEvents();
        SaveScreenshot(f, folder, "TfrmVWYN400B-1.png");
    });
}

QTEST_MAIN(TestVWYN400)
#include "tst_vwyn400.moc"
