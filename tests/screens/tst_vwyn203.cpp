// The payment-method screens driven as a user drives them.

#include "support/AppDriver.h"
#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/ScreenTest.h"

#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/NavBar.h"
#include "screens/masters/vwyn203.h"
#include "screens/pattern/SystemCommands.h"

#include <QAction>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using crv::test::AppDriver;
using crv::test::ModalResponder;

class TestVWYN203 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sortedByDescriptionWithoutUtilities();
    void codeKeepsItsCaseAndDiffersNotByCase();
    void updateKeepsTheSuiteAndEmptyListDoesNothing();
    void refusedEntries_data();
    void refusedEntries();
    void codesKeepTheirFullLength();
    void hostileInput_data();
    void hostileInput();
    void roundTrip();
    void screenshots();

private:
    TfrmVWYN203 *openList();
    int addMethod(const QString &suite, const QString &id, const QString &description);
};

void TestVWYN203::initTestCase()
{
    RegisterAllScreens();
}

void TestVWYN203::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite"),
                               SuiteRow("RETAIL", "Retail Suite")}),
             qPrintable(StartError()));
    ShowMainWindow();
}

void TestVWYN203::cleanup()
{
    Stop();
}

TfrmVWYN203 *TestVWYN203::openList()
{
    return qobject_cast<TfrmVWYN203 *>(m_app->Open("VWYN203", "Payment Methods"));
}

int TestVWYN203::addMethod(const QString &suite, const QString &id, const QString &description)
{
    m_env->exec(QString("INSERT INTO vcSysPaymentMethods (Suite, MethodID, Description) VALUES "
                        "('%1', '%2', '%3')").arg(suite, id, description));
    return m_env->scalar(QString("SELECT RecID FROM vcSysPaymentMethods WHERE Suite = '%1' AND "
                                 "MethodID = '%2'").arg(suite, id)).toInt();
}

void TestVWYN203::sortedByDescriptionWithoutUtilities()
{
    const int last = addMethod("CORVANE", "AAA", "Zulu Voucher");
    addMethod("CORVANE", "ZZZ", "Account");
    // A row remembered elsewhere is found once when the grid is read, without gRelocateRow.
    gRecID = last;
    gRelocateRow = false;
    TfrmVWYN203 *list = openList();
    QCOMPARE(list->ToolbarFlags(), QString("NNNYNYNNNN"));
    QCOMPARE(list->Grid()->displayText(0, "MethodID"), QString("ZZZ"));
    QCOMPARE(list->Grid()->displayText(1, "MethodID"), QString("AAA"));
    QCOMPARE(list->Grid()->focusedRow(), 1);
    QCOMPARE(gRecID, 0);
    // "System Mode" and "System View" are there and do nothing.
    list->SystemCommands()->SystemModeAction()->trigger();
    list->SystemCommands()->SystemViewAction()->trigger();
    auto *bar = AppDriver::Find<crv::ui::NavBar>(list, "dxNavBar1");
    QVERIFY(!bar->group("dxUtilities"));
    // F5 does nothing: no dialog comes up (an unexpected one fails the test).
    ModalResponder modal;
    QTest::keyClick(list->Grid()->view(), Qt::Key_F5);
    QCOMPARE(modal.shown().size(), 0);
}

void TestVWYN203::codeKeepsItsCaseAndDiffersNotByCase()
{
    TfrmVWYN203 *list = openList();
    const SaveAttempt first = TryInMode(list, "TfrmVWYN203A", 1, 0, [&](QDialog *d) {
        type(d, "edMethodID", "CASH");
        type(d, "edDescription", "Cash Payment");
    });
    QVERIFY(!first.stillOpen);
    const SaveAttempt second = TryInMode(list, "TfrmVWYN203A", 1, 0, [&](QDialog *d) {
        type(d, "edMethodID", "cash");
        type(d, "edDescription", "Cash again");
    });
    QVERIFY(second.stillOpen);
    QCOMPARE(second.status, QString("The entered payment method already exists. Please enter a "
                                    "new payment method."));
    QCOMPARE(second.focused, QString("edMethodID"));
    const SaveAttempt third = TryInMode(list, "TfrmVWYN203A", 1, 0, [&](QDialog *d) {
        type(d, "edMethodID", "EftPos");
        type(d, "edDescription", "Card");
    });
    QVERIFY(!third.stillOpen);
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon, "SELECT MethodID FROM "
                                     "vcSysPaymentMethods ORDER BY RecID"),
             QString("CASH\nEftPos"));
}

void TestVWYN203::updateKeepsTheSuiteAndEmptyListDoesNothing()
{
    gCurrentSuite = "RETAIL";
    TfrmVWYN203 *empty = openList();
    // "Update" and "Delete" on an empty list open nothing.
    ModalResponder none;
    QTest::keyClick(empty->Grid()->view(), Qt::Key_Return);
    QTest::keyClick(empty->Grid()->view(), Qt::Key_Delete);
    QCOMPARE(none.shown().size(), 0);
    empty->Frame()->close();

    gCurrentSuite = "CORVANE";
    const int id = addMethod("CORVANE", "CASH", "Cash");
    TfrmVWYN203 *list = openList();
    gCurrentSuite = "RETAIL";
    ModalResponder modal;
    modal.expect("TfrmVWYN203A").then([&](QDialog *d) {
        QVERIFY(edit(d, "edMethodID")->isReadOnly());
        type(d, "edDescription", "Cash Payment");
        QTest::keyClick(d, Qt::Key_F10);
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Return);
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     QString("SELECT Suite, MethodID, Description FROM"
                                             " vcSysPaymentMethods WHERE RecID = %1").arg(id)),
             QString("CORVANE|CASH|Cash Payment"));
}

void TestVWYN203::refusedEntries_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("stored");        // SET clause given to the row first
    QTest::addColumn<QStringList>("entries");   // field=value, typed in this order
    QTest::addColumn<QString>("message");       // empty: saved
    QTest::addColumn<QString>("focus");
    QTest::newRow("no code") << 1 << "" << QStringList{"edMethodID= ", "edDescription=Cash"}
                             << "Please enter the payment method ID. Example: CASH"
                             << "edMethodID";
    QTest::newRow("no description")
        << 1 << "" << QStringList{"edMethodID=CARD", "edDescription= "}
        << "Please enter the description of the payment method. Example: Cash Payment"
        << "edDescription";
    QTest::newRow("code the suite has")
        << 1 << "" << QStringList{"edMethodID=CASH", "edDescription=Again"}
        << "The entered payment method already exists. Please enter a new payment method."
        << "edMethodID";
    QTest::newRow("code of another suite")
        << 1 << "" << QStringList{"edMethodID=EFT", "edDescription=Transfer"} << "" << "";
    QTest::newRow("change: no description")
        << 2 << "" << QStringList{"edDescription= "}
        << "Please enter the description of the payment method. Example: Cash Payment"
        << "edDescription";
    // Delete runs the checks on the locked fields: a stored row that fails them stays.
    QTest::newRow("delete: stored without a description")
        << 3 << "Description = ''" << QStringList()
        << "Please enter the description of the payment method. Example: Cash Payment"
        << "dxSave";
}

// The checks of the payment method window, each refusing with its text (kind "Error") on its
// field; nothing is written.
void TestVWYN203::refusedEntries()
{
    QFETCH(int, mode);
    QFETCH(QString, stored);
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    const int id = addMethod("CORVANE", "CASH", "Cash");
    addMethod("RETAIL", "EFT", "Transfer");
    if (!stored.isEmpty())
        QVERIFY(m_env->exec(QString("UPDATE vcSysPaymentMethods SET %1 WHERE RecID = %2")
                                .arg(stored).arg(id)));
    TfrmVWYN203 *list = openList();
    const auto save = [&] {
        return TryInMode(list, "TfrmVWYN203A", mode, id,
                         [&](QDialog *d) { crv::test::EnterValues(d, entries); });
    };
    if (message.isEmpty()) {
        const SaveAttempt attempt = save();
        QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
        QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysPaymentMethods WHERE MethodID = 'EFT'")
                     .toInt(), 2);
        return;
    }
    const QStringList faults =
        crv::test::TryRefusal(save, message, focus, {"vcSysPaymentMethods"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// Codes typed one longer than their length are kept at their full length.
void TestVWYN203::codesKeepTheirFullLength()
{
    TfrmVWYN203 *list = openList();
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN203A", 1, 0, [](QDialog *d) {
        type(d, "edMethodID", QString(31, 'M'));
        type(d, "edDescription", "N");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(m_env->scalar("SELECT MethodID FROM vcSysPaymentMethods").toString(),
             QString(30, 'M'));
}

void TestVWYN203::hostileInput_data()
{
    AddHostileColumns();
    QTest::newRow("description") << "edDescription" << "Description" << 100 << false;
}

void TestVWYN203::hostileInput()
{
    addMethod("CORVANE", "ACC", "Account");
    const int id = addMethod("CORVANE", "CASH", "Cash");
    addMethod("RETAIL", "CASH", "Cash");
    TfrmVWYN203 *list = openList();
    const QStringList faults = RunHostileInput(list, "TfrmVWYN203A",
                                               HostileRow("vcSysPaymentMethods", id));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN203::roundTrip()
{
    addMethod("CORVANE", "ACC", "Account");
    const int id = addMethod("CORVANE", "CASH", "Cash");
    TfrmVWYN203 *list = openList();
    crv::test::RoundTripTarget target;
    target.table = "vcSysPaymentMethods";
    target.recId = id;
    const QStringList faults = RunRoundTrip(list, "TfrmVWYN203A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN203::screenshots()
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    addMethod("CORVANE", "CASH", "Cash Payment");
    addMethod("CORVANE", "EFT", "Electronic Transfer");
    TfrmVWYN203 *list = openList();
    QVERIFY(SaveScreenshot(list->Frame(), dir, "VWYN203.png"));
    OpenInMode(list, "TfrmVWYN203A", 1, 0, [&](QDialog *d) {
        QVERIFY(SaveScreenshot(d, dir, "VWYN203A-1.png"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
}

QTEST_MAIN(TestVWYN203)
#include "tst_vwyn203.moc"
