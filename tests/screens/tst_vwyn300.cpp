// The delivery-method screens driven as a user drives them.

#include "support/AppDriver.h"
#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/FlagReading.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/NavBar.h"
#include "screens/masters/vwyn300.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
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
    void paidTakenKeptUntilClicked();
    void emptyListOpensNoSubMethods();
    void emptyEntriesGiveADialog_data();
    void emptyEntriesGiveADialog();
    void refusedEntries_data();
    void refusedEntries();
    void codesAreUpperCaseAndCut_data();
    void codesAreUpperCaseAndCut();
    void listStartsAtTheTopAndClosesItsEntry();
    void deletingAMethodKeepsItsSubMethods();
    void deletingASubMethodTakesThatOne();
    void hostileInput();
    void descriptionKeepsWholeCharacters();
    void paidTakenReadAsTheListReadsIt_data();
    void paidTakenReadAsTheListReadsIt();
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
    static crv::test::StoredRows methods()
    {
        return crv::test::SelectedRows(&cData.CorvaneCommon,
                                       "SELECT DelMthd, DelMthdDesc, PaidTaken FROM vcDelMthdHdr"
                                       " ORDER BY RecID");
    }
    static crv::test::StoredRows subs()
    {
        return crv::test::SelectedRows(&cData.CorvaneCommon,
                                       "SELECT DelMthd, DelMthdSub, Description FROM vcDelMthdDet"
                                       " ORDER BY RecID");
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
        QVERIFY(!TryInMode(sub, "TfrmVWYN300C", 1, 0, [](QDialog *d) {
                     QCOMPARE(edit(d, "edDelMthd")->text(), QString("[DEL]  -  Method DEL"));
                     type(d, "edDelMthdSub", "x1");
                     type(d, "edDescription", "Express");
                 }).stillOpen);
        QCOMPARE(sub->Grid()->rowCount(), 1);
    });
    QCOMPARE(heading, QString("[DEL]  -  Method DEL"));
    auto *bar = list->findChild<crv::ui::NavBar *>("dxNavBar1");
    QCOMPARE(bar->itemNames().mid(0, 4), QStringList({"dxAdd", "dxUpdate", "dxDelete", "dxExit"}));
    QCOMPARE(subs(), QString("COL|A|Sub A\nDEL|X1|Express"));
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
            return TryInMode(sub, "TfrmVWYN300C", 1, 0, [](QDialog *d) {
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
    QCOMPARE(subs(), QString("DEL|A|Sub A\nCOL|A|Again"));
}

// The flag left alone is written back as stored; a click writes "Y" or "N".
void TestVWYN300::paidTakenKeptUntilClicked()
{
    const int id = addMethod("COL", "X");
    TfrmVWYN300 *list = openList();
    const auto change = [&](const std::function<void(QDialog *)> &act) {
        const SaveAttempt attempt = TryInMode(list, "TfrmVWYN300A", 2, id, act);
        QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    };
    bool ticked = true;
    change([&](QDialog *d) { ticked = d->findChild<QCheckBox *>("chkPaidTaken")->isChecked(); });
    QVERIFY(!ticked);
    QCOMPARE(m_env->scalar("SELECT PaidTaken FROM vcDelMthdHdr").toString(), QString("X"));
    change([](QDialog *d) { d->findChild<QCheckBox *>("chkPaidTaken")->click(); });
    QCOMPARE(m_env->scalar("SELECT PaidTaken FROM vcDelMthdHdr").toString(), QString("Y"));
    change([](QDialog *d) { d->findChild<QCheckBox *>("chkPaidTaken")->click(); });
    QCOMPARE(m_env->scalar("SELECT PaidTaken FROM vcDelMthdHdr").toString(), QString("N"));
}

// A description of 49 letters and an emoji, pasted into its field of 50: the letters stay,
// the emoji (two UTF-16 units) goes whole.
void TestVWYN300::descriptionKeepsWholeCharacters()
{
    const int id = addMethod("COL");
    TfrmVWYN300 *list = openList();
    const QString letters(49, QLatin1Char('d'));
    QString shown;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN300A", 2, id, [&](QDialog *d) {
        QLineEdit *description = d->findChild<QWidget *>("edDelMthdDesc")->findChild<QLineEdit *>();
        description->setFocus();
        description->selectAll();
        QApplication::clipboard()->setText(letters + QString::fromUtf8("\U0001F600"));
        QTest::keyClick(description, Qt::Key_V, Qt::ControlModifier);
        shown = description->text();
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(shown, letters);
    QCOMPARE(m_env->scalar(QString("SELECT DelMthdDesc FROM vcDelMthdHdr WHERE RecID = %1")
                               .arg(id)).toString(),
             letters);
}

void TestVWYN300::paidTakenReadAsTheListReadsIt_data()
{
    crv::test::AddFlagRows();
}

// The list's check column and the form's check box read a stored flag alike.
void TestVWYN300::paidTakenReadAsTheListReadsIt()
{
    QFETCH(QString, stored);
    QFETCH(bool, ticked);
    const int id = addMethod("COL", stored);
    TfrmVWYN300 *list = openList();
    QVERIFY(list->Grid()->locate("RecID", id));
    QCOMPARE(crv::test::ListTicks(list, "PaidTaken"), int(ticked));
    bool boxTicked = !ticked;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN300A", 2, id, [&](QDialog *d) {
        boxTicked = d->findChild<QCheckBox *>("chkPaidTaken")->isChecked();
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(boxTicked, ticked);
    QCOMPARE(m_env->scalar("SELECT PaidTaken FROM vcDelMthdHdr").toString(), stored);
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
    SaveAttempt attempt;
    QList<crv::test::ShownDialog> shown;
    OpenInMode(list, "TfrmVWYN300A", 1, 0, [&](QDialog *d) {
        type(d, "edDelMthd", code);
        type(d, "edDelMthdDesc", desc);
        {
            ModalResponder modal;   // the error window of the refused save
            modal.expect("TfrmCMN001").accept();
            // Enter in the description saves.
            QTest::keyClick(edit(d, "edDelMthdDesc"), Qt::Key_Return);
            shown = modal.shown("TfrmCMN001");
        }
        attempt.stillOpen = d->isVisible();
        attempt.focused = FocusedField(d);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(attempt.stillOpen);
    QCOMPARE(attempt.focused, focused);
    QCOMPARE(shown.size(), 1);
    QString texts = shown[0].fields.values().join('|');
    QVERIFY2(texts.contains(message) && texts.contains("999-99"), qPrintable(texts));
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcDelMthdHdr").toInt(), 0);
}

void TestVWYN300::refusedEntries_data()
{
    QTest::addColumn<bool>("sub");                 // the sub-method window, else the method's
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("entries");      // field=value, typed in this order
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("dialog");              // the "999-99" error window, else panel 1
    QTest::addColumn<QString>("focus");
    QTest::newRow("method: no code") << false << 1 << QStringList{"edDelMthdDesc=Desc"}
                                     << "Enter the Delivery Method" << true << "edDelMthd";
    QTest::newRow("method: code of blanks")
        << false << 1 << QStringList{"edDelMthd=  ", "edDelMthdDesc=Desc"}
        << "Enter the Delivery Method" << true << "edDelMthd";
    QTest::newRow("method: no description")
        << false << 1 << QStringList{"edDelMthd=NEW", "edDelMthdDesc= "}
        << "Enter the Delivery Description" << true << "edDelMthdDesc";
    QTest::newRow("method: code taken")
        << false << 1 << QStringList{"edDelMthd=col", "edDelMthdDesc=Again"}
        << "Duplicate Code Entered" << false << "edDelMthd";
    QTest::newRow("method change: no description")
        << false << 2 << QStringList{"edDelMthdDesc=  "} << "Enter the Delivery Description"
        << true << "edDelMthdDesc";
    QTest::newRow("sub: no code") << true << 1 << QStringList{"edDescription=Desc"}
                                  << "Enter the Sub-Code" << false << "edDelMthdSub";
    QTest::newRow("sub: no description")
        << true << 1 << QStringList{"edDelMthdSub=N", "edDescription=  "}
        << "Enter the Sub-Code Description" << false << "edDescription";
    QTest::newRow("sub: code taken in the method")
        << true << 1 << QStringList{"edDelMthdSub=a", "edDescription=Again"}
        << "Duplicate Code Entered" << false << "edDelMthdSub";
    QTest::newRow("sub change: no description")
        << true << 2 << QStringList{"edDescription= "} << "Enter the Sub-Code Description"
        << false << "edDescription";
}

// The checks of both maintenance windows, each with its text and kind on the field it names;
// nothing is written.
void TestVWYN300::refusedEntries()
{
    QFETCH(bool, sub);
    QFETCH(int, mode);
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(bool, dialog);
    QFETCH(QString, focus);
    const int id = addMethod("COL");
    addMethod("DEL");
    const int subId = addSub("COL", "A");
    addSub("DEL", "B");
    TfrmVWYN300 *list = openList();
    int dialogs = 0;
    const auto attempt = [&](TListScreen *on, int rowId) {
        SaveAttempt tried;
        QList<crv::test::ShownDialog> shown;
        OpenInMode(on, sub ? "TfrmVWYN300C" : "TfrmVWYN300A", mode, rowId, [&](QDialog *d) {
            for (const QString &entry : entries)
                type(d, entry.section('=', 0, 0), entry.section('=', 1));
            {
                ModalResponder modal;   // the error window F10 may open
                if (dialog)
                    modal.expect("TfrmCMN001").saying(message).accept();
                tried = PressSave(d);
                shown = modal.shown("TfrmCMN001");
            }
            if (tried.stillOpen)
                QTest::keyClick(d, Qt::Key_Escape);
        });
        dialogs = int(shown.size());
        // A refusal by the error window says it there, as an error, not on the panel.
        if (dialog && !shown.isEmpty()) {
            tried.status = shown.first().message();
            tried.kind = QStringLiteral("Error");
        }
        return tried;
    };
    QVERIFY2(!focus.isEmpty(), "every refusal names its field");
    const QStringList faults = crv::test::TryRefusal([&] {
        SaveAttempt tried;
        if (sub)
            withSubs(list, id, [&](TfrmVWYN300B *subs) { tried = attempt(subs, subId); });
        else
            tried = attempt(list, id);
        return tried;
    }, message, focus, {"vcDelMthdHdr", "vcDelMthdDet"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QCOMPARE(dialogs, dialog ? 1 : 0);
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
        QVERIFY(!TryInMode(list, "TfrmVWYN300A", 1, 0, [](QDialog *d) {
                     type(d, "edDelMthd", "abcdef");
                     type(d, "edDelMthdDesc", "Long");
                 }).stillOpen);
        QCOMPARE(m_env->scalar(QString("SELECT DelMthd FROM vcDelMthdHdr WHERE RecID > %1")
                                   .arg(id)).toString(), QString("ABCD"));
        return;
    }
    withSubs(list, id, [&](TfrmVWYN300B *subs) {
        QVERIFY(!TryInMode(subs, "TfrmVWYN300C", 1, 0, [](QDialog *d) {
                     type(d, "edDelMthdSub", "xyz12");
                     type(d, "edDescription", "Long");
                 }).stillOpen);
    });
    QCOMPARE(subs(), QString("COL|XYZ1|Long"));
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
    addMethod("COL");
    const int id = addMethod("DEL");
    addMethod("EXP");
    addSub("DEL", "A");
    TfrmVWYN300 *list = openList();
    // Delete mode runs no checks: a stored method without a description goes too.
    m_env->exec(QString("UPDATE vcDelMthdHdr SET DelMthdDesc = '' WHERE RecID = %1").arg(id));
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN300A", 3, id, [](QDialog *d) {
        QCOMPARE(ModeView(d), QString(DeleteModeView));
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(methods(), QString("COL|Method COL|N\nEXP|Method EXP|N"));
    QCOMPARE(subs(), QString("DEL|A|Sub A"));
    // A new method with the code counts them again.
    QVERIFY(!TryInMode(list, "TfrmVWYN300A", 1, 0, [](QDialog *d) {
                 type(d, "edDelMthd", "DEL");
                 type(d, "edDelMthdDesc", "Again");
             }).stillOpen);
    QVERIFY(list->Grid()->locate("DelMthd", "DEL"));
    QCOMPARE(list->Grid()->displayText(list->Grid()->focusedRow(), "SubCount"), QString("1"));
}

// The sub-method deleted is the one chosen: not its sibling, nor the same code of another
// method.
void TestVWYN300::deletingASubMethodTakesThatOne()
{
    const int id = addMethod("COL");
    addMethod("DEL");
    addSub("COL", "A");
    const int chosen = addSub("COL", "B");
    addSub("DEL", "B");
    TfrmVWYN300 *list = openList();
    withSubs(list, id, [&](TfrmVWYN300B *subs) {
        const SaveAttempt attempt = TryInMode(subs, "TfrmVWYN300C", 3, chosen, [](QDialog *d) {
            QCOMPARE(ModeView(d), QString(DeleteModeView));
        });
        QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
        QCOMPARE(subs->Grid()->rowCount(), 1);
    });
    QCOMPARE(subs(), QString("COL|A|Sub A\nDEL|B|Sub B"));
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
    addSub("B", "S1");
    TfrmVWYN300 *list = openList();
    crv::test::RoundTripTarget target;
    target.table = "vcDelMthdDet";
    target.recId = addSub("A", "S1");
    // The tables carry no suite: the decoys are the method's other sub-method and the same
    // sub-code under another method.
    QStringList faults;
    withSubs(list, id, [&](TfrmVWYN300B *subs) {
        std::unique_ptr<TMaintScreen>(subs->MakeMaintenance())->VerifyStatements();
        faults = RunRoundTrip(subs, "TfrmVWYN300C", target);
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    target.table = "vcDelMthdHdr";
    target.recId = id;
    faults = RunRoundTrip(list, "TfrmVWYN300A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN300::screenshots()
{
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    const int id = addMethod("DEL", "Y");
    addMethod("COL");
    const int sub = addSub("DEL", "EXP");
    TfrmVWYN300 *list = openList();
    SaveScreenshot(list->Frame(), folder, "VWYN300.png");
    OpenInMode(list, "TfrmVWYN300A", 2, id, [&](QDialog *d) {
        SaveScreenshot(d, folder, "TfrmVWYN300A.png");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    withSubs(list, id, [&](TfrmVWYN300B *subs) {
        SaveScreenshot(subs->window(), folder, "VWYN300B.png");
        OpenInMode(subs, "TfrmVWYN300C", 2, sub, [&](QDialog *d) {
            SaveScreenshot(d, folder, "TfrmVWYN300C.png");
            QTest::keyClick(d, Qt::Key_Escape);
        });
    });
}

QTEST_MAIN(TestVWYN300)
#include "tst_vwyn300.moc"
