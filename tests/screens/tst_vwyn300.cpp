// The delivery-method screens driven as a user drives them.

#include "support/AppDriver.h"
#include "support/ModalResponder.h"
#include "support/ScreenTest.h"

#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/NavBar.h"
#include "screens/masters/vwyn300.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using crv::test::ModalResponder;

class TestVWYN300 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterAllScreens(); }
    void init();
    void cleanup() { Stop(); }

    void subCountFollowsTheSubMethods();
    void subCodeIsUniquePerMethod();
    void paidTakenIsYOrN();
    void emptyListOpensNoSubMethods();
    void emptyEntriesGiveADialog_data();
    void emptyEntriesGiveADialog();
    void codesAreUpperCaseAndCut_data();
    void codesAreUpperCaseAndCut();
    void listStartsAtTheTopAndClosesItsEntry();
    void deletingAMethodKeepsItsSubMethods();
    void hostileInput();
    void roundTrip();
    void screenshots();

private:
    TfrmVWYN300 *openList()
    {
        return qobject_cast<TfrmVWYN300 *>(m_app->Open("VWYN300", "Delivery Methods"));
    }
    int addMethod(const QString &code, const QString &paid = "N")
    {
        m_env->exec(QString("INSERT INTO vcDelMthdHdr (DelMthd, DelMthdDesc, PaidTaken) VALUES"
                            " ('%1', 'Method %1', '%2')").arg(code, paid));
        return m_env->scalar("SELECT MAX(RecID) FROM vcDelMthdHdr").toInt();
    }
    int addSub(const QString &method, const QString &sub)
    {
        m_env->exec(QString("INSERT INTO vcDelMthdDet (DelMthd, DelMthdSub, Description) VALUES"
                            " ('%1', '%2', 'Sub %2')").arg(method, sub));
        return m_env->scalar("SELECT MAX(RecID) FROM vcDelMthdDet").toInt();
    }
    // Opens the sub-methods of a method (F5) and runs act on their list.
    void withSubs(TfrmVWYN300 *list, int methodId, const std::function<void(TfrmVWYN300B *)> &act)
    {
        QVERIFY(list->Grid()->locate("RecID", methodId));
        ModalResponder modal;
        modal.expect("frmVWYN300B").then([&](QDialog *d) {
            auto *subs = d->findChild<TfrmVWYN300B *>();
            act(subs);
            subs->dxExitClick();
        });
        QTest::keyClick(list->Grid()->view(), Qt::Key_F5);
        QCOMPARE(modal.shown().size(), 1);
    }
    QString subs() const
    {
        return m_env->scalar("SELECT GROUP_CONCAT(DelMthd || ':' || DelMthdSub || ':' ||"
                             " Description, ',') FROM (SELECT * FROM vcDelMthdDet ORDER BY RecID)")
            .toString();
    }
};

void TestVWYN300::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite")}), qPrintable(StartError()));
    ShowMainWindow();
}

void TestVWYN300::subCountFollowsTheSubMethods()
{
    addMethod("COL");
    const int id = addMethod("DEL");
    addSub("COL", "A");
    TfrmVWYN300 *list = openList();
    QVERIFY(list->Grid()->locate("RecID", id));
    QCOMPARE(list->Grid()->displayText(list->Grid()->focusedRow(), "SubCount"), QString("0"));
    QString heading;
    withSubs(list, id, [&](TfrmVWYN300B *sub) {
        heading = edit(sub, "edDelMthd")->text();
        // The sub-methods' Options read in their own order.
        auto *bar = sub->findChild<crv::ui::NavBar *>("dxNavBar1");
        QStringList captions;
        for (const QString &name : bar->itemNames())
            captions << bar->itemCaption(name);
        QCOMPARE(captions, QStringList({"Add", "Delete", "Update", "Exit"}));
        QVERIFY(edit(sub, "edDelMthd")->isReadOnly());
        QCOMPARE(sub->Grid()->rowCount(), 0);
        QVERIFY(!TryAdd(sub, "TfrmVWYN300C", [](QDialog *d) {
                     QCOMPARE(edit(d, "edDelMthd")->text(), QString("[DEL]  -  Method DEL"));
                     type(d, "edDelMthdSub", "x1");
                     type(d, "edDescription", "Express");
                 }).stillOpen);
        QCOMPARE(sub->Grid()->rowCount(), 1);
    });
    QCOMPARE(heading, QString("[DEL]  -  Method DEL"));
    auto *bar = list->findChild<crv::ui::NavBar *>("dxNavBar1");
    QCOMPARE(bar->itemNames().mid(0, 4), QStringList({"dxAdd", "dxUpdate", "dxDelete", "dxExit"}));
    QCOMPARE(subs(), QString("COL:A:Sub A,DEL:X1:Express"));
    QVERIFY(list->Grid()->locate("RecID", id));
    QCOMPARE(list->Grid()->displayText(list->Grid()->focusedRow(), "SubCount"), QString("1"));
}

void TestVWYN300::subCodeIsUniquePerMethod()
{
    const int col = addMethod("COL");
    addMethod("DEL");
    addSub("DEL", "A");
    TfrmVWYN300 *list = openList();
    withSubs(list, col, [&](TfrmVWYN300B *sub) {
        const auto add = [&] {
            return TryAdd(sub, "TfrmVWYN300C", [](QDialog *d) {
                type(d, "edDelMthdSub", "a");
                type(d, "edDescription", "Again");
            });
        };
        QVERIFY(!add().stillOpen);      // under a second method: accepted
        const SaveAttempt attempt = add();
        QVERIFY(attempt.stillOpen);
        QCOMPARE(attempt.status, QString("Duplicate Code Entered"));
        QCOMPARE(attempt.focused, QString("edDelMthdSub"));
    });
    QCOMPARE(subs(), QString("DEL:A:Sub A,COL:A:Again"));
}

void TestVWYN300::paidTakenIsYOrN()
{
    const int id = addMethod("COL", "X");
    TfrmVWYN300 *list = openList();
    const auto change = [&](const std::function<void(QDialog *)> &act) {
        QVERIFY(list->Grid()->locate("RecID", id));
        ModalResponder modal;
        modal.expect("TfrmVWYN300A").then([&](QDialog *d) {
            act(d);
            QTest::keyClick(d, Qt::Key_F10);
        });
        list->dxUpdateClick();
    };
    bool ticked = true;
    change([&](QDialog *d) { ticked = d->findChild<QCheckBox *>("chkPaidTaken")->isChecked(); });
    QVERIFY(!ticked);
    QCOMPARE(m_env->scalar("SELECT PaidTaken FROM vcDelMthdHdr").toString(), QString("N"));
    change([](QDialog *d) { d->findChild<QCheckBox *>("chkPaidTaken")->click(); });
    QCOMPARE(m_env->scalar("SELECT PaidTaken FROM vcDelMthdHdr").toString(), QString("Y"));
}

void TestVWYN300::emptyListOpensNoSubMethods()
{
    TfrmVWYN300 *list = openList();
    ModalResponder modal;   // any dialog would fail the test
    QTest::keyClick(list->Grid()->view(), Qt::Key_F5);
    list->dxSubMethodsClick();
    QCOMPARE(modal.shown().size(), 0);
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcDelMthdDet").toInt(), 0);
}

void TestVWYN300::emptyEntriesGiveADialog_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    QTest::newRow("no code") << "  " << "Desc" << "Enter the Delivery Method" << "edDelMthd";
    QTest::newRow("no description") << "C" << " " << "Enter the Delivery Description"
                                    << "edDelMthdDesc";
}

void TestVWYN300::emptyEntriesGiveADialog()
{
    QFETCH(QString, code);
    QFETCH(QString, desc);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    TfrmVWYN300 *list = openList();
    ModalResponder modal;
    modal.expect("TfrmCMN001").accept();
    SaveAttempt attempt;
    modal.expect("TfrmVWYN300A").then([&](QDialog *d) {
        type(d, "edDelMthd", code);
        type(d, "edDelMthdDesc", desc);
        // Enter in the description saves.
        QTest::keyClick(edit(d, "edDelMthdDesc"), Qt::Key_Return);
        attempt.stillOpen = d->isVisible();
        attempt.focused = FocusedField(d);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    list->dxAddClick();
    QVERIFY(attempt.stillOpen);
    QCOMPARE(attempt.focused, focused);
    const auto shown = modal.shown("TfrmCMN001");
    QCOMPARE(shown.size(), 1);
    QString texts = shown[0].fields.values().join('|');
    QVERIFY2(texts.contains(message) && texts.contains("999-99"), qPrintable(texts));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcDelMthdHdr").toInt(), 0);
}

void TestVWYN300::codesAreUpperCaseAndCut_data()
{
    QTest::addColumn<bool>("sub");
    QTest::newRow("method") << false;
    QTest::newRow("sub-method") << true;
}

void TestVWYN300::codesAreUpperCaseAndCut()
{
    QFETCH(bool, sub);
    const int id = addMethod("COL");
    TfrmVWYN300 *list = openList();
    if (!sub) {
        QVERIFY(!TryAdd(list, "TfrmVWYN300A", [](QDialog *d) {
                     type(d, "edDelMthd", "abcdef");
                     type(d, "edDelMthdDesc", "Long");
                 }).stillOpen);
        QCOMPARE(m_env->scalar(QString("SELECT DelMthd FROM vcDelMthdHdr WHERE RecID > %1")
                                   .arg(id)).toString(), QString("ABCD"));
        return;
    }
    withSubs(list, id, [&](TfrmVWYN300B *subs) {
        QVERIFY(!TryAdd(subs, "TfrmVWYN300C", [](QDialog *d) {
                     type(d, "edDelMthdSub", "xyz12");
                     type(d, "edDescription", "Long");
                 }).stillOpen);
    });
    QCOMPARE(subs(), QString("COL:XYZ1:Long"));
}

void TestVWYN300::listStartsAtTheTopAndClosesItsEntry()
{
    addMethod("A");
    const int id = addMethod("B");
    TfrmVWYN300 *list = openList();
    QCOMPARE(list->windowTitle(), QString("System Defined Delivery Methods"));
    QVERIFY(list->Grid()->locate("RecID", id));
    ModalResponder modal;
    modal.expect("TfrmVWYN300A").then([](QDialog *d) {
        QVERIFY(edit(d, "edDelMthd")->isReadOnly());
        type(d, "edDelMthdDesc", "Changed");
        QTest::keyClick(d, Qt::Key_F10);
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Return);
    QCOMPARE(modal.shown().size(), 1);
    QCOMPARE(list->Grid()->focusedRow(), 0);
    QCOMPARE(gOpenForms.size(), 1);
    list->close();
    QCoreApplication::processEvents();
    QCOMPARE(gOpenForms.size(), 0);
}

void TestVWYN300::deletingAMethodKeepsItsSubMethods()
{
    const int id = addMethod("DEL");
    addSub("DEL", "A");
    TfrmVWYN300 *list = openList();
    QVERIFY(list->Grid()->locate("RecID", id));
    ModalResponder modal;
    modal.expect("TfrmVWYN300A").then([](QDialog *d) {
        QCOMPARE(ModeView(d), QString(DeleteModeView));
        QTest::keyClick(d, Qt::Key_F10);
    });
    list->dxDeleteClick();
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcDelMthdHdr").toInt(), 0);
    QCOMPARE(subs(), QString("DEL:A:Sub A"));
    // A new method with the code counts them again.
    QVERIFY(!TryAdd(list, "TfrmVWYN300A", [](QDialog *d) {
                 type(d, "edDelMthd", "DEL");
                 type(d, "edDelMthdDesc", "Again");
             }).stillOpen);
    QCOMPARE(list->Grid()->displayText(0, "SubCount"), QString("1"));
}

void TestVWYN300::hostileInput()
{
    const int id = addMethod("A");
    addMethod("B");
    addSub("A", "S2");
    TfrmVWYN300 *list = openList();
    crv::test::HostileTarget target;
    target.db = &cData.CorvaneCommon;
    target.table = "vcDelMthdHdr";
    target.column = "DelMthdDesc";
    target.recId = id;
    target.editName = "edDelMthdDesc";
    target.maxLength = 50;
    QStringList faults = RunHostileInput(list, "TfrmVWYN300A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    const int sub = addSub("A", "S1");
    withSubs(list, id, [&](TfrmVWYN300B *subs) {
        target.table = "vcDelMthdDet";
        target.column = "Description";
        target.recId = sub;
        target.editName = "edDescription";
        faults = RunHostileInput(subs, "TfrmVWYN300C", target);
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN300::roundTrip()
{
    const int id = addMethod("A");
    addMethod("B", "Y");
    addSub("A", "S2");
    TfrmVWYN300 *list = openList();
    crv::test::RoundTripTarget target;
    target.table = "vcDelMthdHdr";
    target.recId = id;
    // The other passes are left out here for now: the delete pass takes the row this test goes on with.
    target.otherModes = false;
    QStringList faults = RunRoundTrip(list, "TfrmVWYN300A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    const int sub = addSub("A", "S1");
    withSubs(list, id, [&](TfrmVWYN300B *subs) {
        std::unique_ptr<TMaintScreen>(subs->MakeMaintenance())->VerifyStatements();
        target.table = "vcDelMthdDet";
        target.recId = sub;
        faults = RunRoundTrip(subs, "TfrmVWYN300C", target);
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN300::screenshots()
{
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    const int id = addMethod("DEL", "Y");
    addMethod("COL");
    addSub("DEL", "EXP");
    TfrmVWYN300 *list = openList();
    SaveScreenshot(list->Frame(), folder, "VWYN300.png");
    QVERIFY(list->Grid()->locate("RecID", id));
    {
        ModalResponder modal;
        modal.expect("TfrmVWYN300A").then([&](QDialog *d) {
            SaveScreenshot(d, folder, "TfrmVWYN300A.png");
            QTest::keyClick(d, Qt::Key_Escape);
        });
        list->dxUpdateClick();
    }
    withSubs(list, id, [&](TfrmVWYN300B *subs) {
        SaveScreenshot(subs->window(), folder, "VWYN300B.png");
        ModalResponder modal;
        modal.expect("TfrmVWYN300C").then([&](QDialog *d) {
            SaveScreenshot(d, folder, "TfrmVWYN300C.png");
            QTest::keyClick(d, Qt::Key_Escape);
        });
        subs->dxUpdateClick();
    });
}

QTEST_MAIN(TestVWYN300)
#include "tst_vwyn300.moc"
