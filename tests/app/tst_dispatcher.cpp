// The screen dispatcher: screen table, open-forms list and its dialog, toolbar buttons and
// toolbar commands, privileged screens.

#include "support/AppDriver.h"
#include "support/ModalResponder.h"

#include "app/Dispatcher.h"
#include "app/Screen.h"
#include "app/main000.h"
#include "core/Globals.h"
#include "core/Settings.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Stand-in screens: each class is its own screen type, as the real screens are.
class TRecordingScreen : public TScreen
{
public:
    // Opts in to toolbar commands, which is what lets the dispatcher deliver codes here.
    // TPlainScreen leaves this call out and receives none.
    TRecordingScreen()
    {
        resize(400, 300);
        SetHandlesToolbarCommands(true);
    }
    // Codes are kept in order of arrival, so a test can check the sequence as well as which codes
    // came.
    void HandleToolbarCommand(int code) override { received.append(code); }
    QList<int> received;
};

// Its flag string turns on all six toolbar buttons: the first Y is print, the second the grid
// buttons and the third the spreadsheet. The later characters have no effect on them.
class TScreenA : public TRecordingScreen
{
public:
    TScreenA() { SetToolbarFlags(QStringLiteral("YYYYNYNNNN")); }
};
// Only the third flag is Y, so just the spreadsheet button is enabled while this screen is active.
// That differs from TScreenA, which makes a switch between the two visible.
class TScreenB : public TRecordingScreen
{
public:
    TScreenB() { SetToolbarFlags(QStringLiteral("NNYNNNNNNN")); }
};
// Sets no flags of its own. It serves as a third distinct type, and as the bystander that must not
// receive another screen's commands.
class TScreenC : public TRecordingScreen
{
};
// A screen without a key handler.
class TPlainScreen : public TScreen
{
public:
    TPlainScreen() { resize(300, 200); }
};
// A screen that leaves its open-forms entry when it closes.
class TKeepEntryScreen : public TScreen
{
public:
    // With removal switched off, closing destroys the screen but its entry stays in gOpenForms.
    // That is the only way these tests get a stale entry.
    TKeepEntryScreen()
    {
        resize(300, 200);
        SetRemovesOpenFormOnClose(false);
    }
};
// An ordinary window, opened anew on every request.
class TWindowScreen : public TScreen
{
public:
    // Not being an MDI child puts the screen in WindowScreens() instead of ChildScreens(), and
    // makes a second request build a second window instead of showing the first.
    TWindowScreen()
    {
        resize(300, 200);
        SetMdiChild(false);
    }
};
// One class is registered under every privileged code, because those tests only count screens and
// never look at their type.
class TPrivilegedScreen : public TScreen
{
public:
    TPrivilegedScreen() { resize(300, 200); }
};
class TChildScreen : public TScreen
{
public:
    TChildScreen()
    {
        // OpenChildForm is given a type and no screen code, so this object name is what ends up as
        // FormName in the open-forms entry.
        setObjectName(QStringLiteral("frmVWYN121"));
        resize(500, 260);
    }
};

// Returns the enabled state of six buttons in a fixed order: print, customise, spreadsheet,
// restore, group box, column sorting. The expected lists in the tests use the same order, so a
// change here has to be made there too. Each name must exist in the main window, as the lookup
// result is used directly.
QList<bool> ButtonStates(TfrmMAIN000 *main)
{
    QList<bool> states;
    for (const char *name : {"btnMainPrint", "btnMainGridCustom", "btnMainGridExcel",
                             "btnMainGridRestore", "btnMainGridGroupBox", "btnMainGridColSort"})
        states.append(main->findChild<QToolButton *>(QLatin1String(name))->isEnabled());
    return states;
}

} // namespace

// Screen registrations and accounts are set up once for the whole run, while the driver and main
// window are built anew for each test and each data row. Tests expect their first screen to get
// number 1, so they rely on a new main window starting with an empty gOpenForms and a zero
// gOpenFormCount; nothing in this class resets them.
class tst_Dispatcher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void openingTwiceGivesOneScreen();
    void numbersAreNeverReused();
    void unknownAndMiscasedCodesOpenNothing_data();
    void unknownAndMiscasedCodesOpenNothing();
    void removeOpenFormIgnoresBadNumbers_data();
    void removeOpenFormIgnoresBadNumbers();
    void screenThatKeepsItsEntry();
    void ordinaryWindowOpensAnewEachTime();
    void openChildFormRecordsComponentName();
    void closeAllChildFormsClosesEveryScreen();
    void openFormsDialogEmptyList();
    void openFormsDialogBringsChosenScreenToFront();
    void setToolbarButtons_data();
    void setToolbarButtons();
    void activationPassesScreenFlags();
    void toolbarCommandReachesOnlyActiveScreen();
    void toolbarCommandIgnoredWithoutKeyHandler();
    void toolbarCommandCodes_data();
    void toolbarCommandCodes();
    void privilegedCodesRefusedForOrdinaryUser_data();
    void privilegedCodesRefusedForOrdinaryUser();

private:
    crv::test::AppDriver *m_driver = nullptr;
    // Obtained from m_driver, so it is valid only between init() and cleanup() and is not deleted
    // separately.
    TfrmMAIN000 *m_main = nullptr;
};

// Registration ties a code to a type, and several tests cast the opened screen back to that type.
// Changing which class stands behind VWYN040 or VWYN060 would break those casts.
void tst_Dispatcher::initTestCase()
{
    RegisterScreen<TScreenA>(QStringLiteral("VWYN040"));
    RegisterScreen<TScreenB>(QStringLiteral("VWYN050"));
    RegisterScreen<TScreenC>(QStringLiteral("VWYN060"));
    RegisterScreen<TPlainScreen>(QStringLiteral("VWYN070"));
    RegisterScreen<TKeepEntryScreen>(QStringLiteral("VWYN261"));
    RegisterScreen<TWindowScreen>(QStringLiteral("VWYN272"));
    // The codes come from the main window's own list, so a code added there is registered and
    // tested without a change here.
    for (const QString &code : TfrmMAIN000::PrivilegedScreenCodes())
        RegisterScreen<TPrivilegedScreen>(code);
    gSettings.Clear();
    gSettings.AddAccount(QStringLiteral("CLERK"), QStringLiteral("1234"));
    gSettings.AddAccount(QStringLiteral("SUPER"), QStringLiteral("123456"));
    // The privileged user is named by a setting and not by a property of the account. CLERK and
    // SUPER are otherwise plain accounts.
    gSettings.privilegedUser = QStringLiteral("SUPER");
}

// Registry and settings are global, so both are emptied when the run ends.
void tst_Dispatcher::cleanupTestCase()
{
    for (const QString &code : RegisteredScreenCodes())
        UnregisterScreen(code);
    gSettings.Clear();
}

void tst_Dispatcher::init()
{
    // The ordinary user is the default for every test. Only the privileged-code test changes it,
    // and the next init() sets it back.
    gLoginUser = QStringLiteral("CLERK");
    m_driver = new crv::test::AppDriver;
    m_main = m_driver->ShowMainWindow();
    QApplication::setActiveWindow(m_main);
    // Active-screen and key checks need a window that is really active. If activation fails here,
    // Qt Test does not run the test function.
    QVERIFY(QTest::qWaitForWindowActive(m_main));
}

void tst_Dispatcher::cleanup()
{
    delete m_driver;
    m_driver = nullptr;
    m_main = nullptr;
}

void tst_Dispatcher::openingTwiceGivesOneScreen()
{
    // False means that no open screen was found and shown again. A new screen gives false, and so
    // does a refused code, so tests must also look at the screen lists to tell those apart.
    QCOMPARE(OpenScreen(QStringLiteral("VWYN040"), QStringLiteral("System Modules Master File")),
             false);
    TScreen *screen = m_driver->FindScreen(QStringLiteral("VWYN040"));
    QVERIFY(screen);
    QCOMPARE(screen->Hint(), QStringLiteral("1"));
    QCOMPARE(screen->windowTitle(), QStringLiteral("System Modules Master File"));

    // Moves the screen away first, so that the position checks below measure what the second
    // request did and not where the first one left it.
    screen->SetPosition(200, 300);
    QCOMPARE(OpenScreen(QStringLiteral("VWYN040"), QStringLiteral("System Modules Master File")),
             true);
    QCOMPARE(m_main->ChildScreens().size(), 1);
    // A screen that is shown again goes to y 10 and is centred across the main window. With a main
    // window 1000 wide and a frame 410 wide, x would be (1000 - 410) / 2 = 295.
    QCOMPARE(screen->Frame()->y(), 10);
    QCOMPARE(screen->Frame()->x(), (m_main->width() - screen->FrameWidth()) / 2);
    QCOMPARE(m_main->ActiveScreen(), screen);

    // The second request added no entry and used no number: there is still one entry, numbered 1,
    // and the counter is still 1.
    QCOMPARE(gOpenForms.size(), 1);
    QCOMPARE(gOpenForms.at(0).FormTitle, QStringLiteral("System Modules Master File"));
    QCOMPARE(gOpenForms.at(0).FormName, QStringLiteral("VWYN040"));
    QCOMPARE(gOpenForms.at(0).FormNumber, 1);
    QCOMPARE(gOpenFormCount, 1);
    // The title travels through this global while a screen opens. It must be empty afterwards, or
    // the next screen could pick up an old title.
    QVERIFY(gPendingFormTitle.isEmpty());
}

void tst_Dispatcher::numbersAreNeverReused()
{
    TScreen *first = m_driver->Open(QStringLiteral("VWYN040"), QStringLiteral("Modules"));
    TScreen *second = m_driver->Open(QStringLiteral("VWYN050"), QStringLiteral("Access"));
    QVERIFY(first && second);
    QCOMPARE(second->Hint(), QStringLiteral("2"));

    // Closed from inside (its Exit item): the sub-window goes with it.
    first->close();
    // Qt deletes a closed widget through a deferred-delete event, which is normally handled on
    // return to the event loop. The test never returns there, so it delivers the event itself
    // before counting sub-windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_main->MdiArea()->subWindowList().size(), 1);
    QCOMPARE(gOpenForms.size(), 1);
    QCOMPARE(gOpenForms.at(0).FormName, QStringLiteral("VWYN050"));
    // Removing the first entry does not renumber the rest: the second screen moves to index 0 but
    // keeps number 2.
    QCOMPARE(gOpenForms.at(0).FormNumber, 2);

    TScreen *third = m_driver->Open(QStringLiteral("VWYN060"), QStringLiteral("Parameters"));
    QVERIFY(third);
    // Only one screen is open at this point, yet the new one gets 3 and not 2. Numbers come from a
    // running counter and not from the length of the list.
    QCOMPARE(third->Hint(), QStringLiteral("3"));
    QCOMPARE(gOpenForms.last().FormNumber, 3);

    // Closed by the sub-window's close box.
    third->SubWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing through the frame has to clean up the list just as closing the screen itself does,
    // leaving only number 2.
    QCOMPARE(gOpenForms.size(), 1);
    QCOMPARE(m_main->ChildScreens().size(), 1);
}

// Codes must match exactly. The second and third rows are near misses of the registered VWYN040,
// differing only in case or by one trailing blank.
void tst_Dispatcher::unknownAndMiscasedCodesOpenNothing_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("not built yet") << QStringLiteral("VWYN300");
    QTest::newRow("lower case") << QStringLiteral("vwyn040");
    QTest::newRow("blank after") << QStringLiteral("VWYN040 ");
    QTest::newRow("empty") << QString();
}

void tst_Dispatcher::unknownAndMiscasedCodesOpenNothing()
{
    QFETCH(QString, code);
    QCOMPARE(OpenScreen(code, QStringLiteral("title")), false);
    QVERIFY(m_main->ChildScreens().isEmpty());
    QVERIFY(gOpenForms.isEmpty());
    // A request that opens nothing must not use up a number either, so the next real screen would
    // still be number 1.
    QCOMPARE(gOpenFormCount, 0);
}

// The two open screens have numbers 1 and 2. "1x" is the telling row: a parser that stopped at the
// first non-digit would read 1 and remove VWYN040. "7" is a proper number that belongs to no
// entry.
void tst_Dispatcher::removeOpenFormIgnoresBadNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << QStringLiteral("abc");
    QTest::newRow("empty") << QString();
    QTest::newRow("blank") << QStringLiteral("  ");
    QTest::newRow("number and text") << QStringLiteral("1x");
    QTest::newRow("unknown number") << QStringLiteral("7");
}

void tst_Dispatcher::removeOpenFormIgnoresBadNumbers()
{
    QFETCH(QString, text);
    m_driver->Open(QStringLiteral("VWYN040"));
    m_driver->Open(QStringLiteral("VWYN050"));
    RemoveOpenForm(text);
    QCOMPARE(gOpenForms.size(), 2);
}

void tst_Dispatcher::screenThatKeepsItsEntry()
{
    TScreen *screen = m_driver->Open(QStringLiteral("VWYN261"), QStringLiteral("CAB Files"));
    QVERIFY(screen);
    screen->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_main->ChildScreens().isEmpty());
    // The screen is gone but its entry remains, which is the state the dialog has to cope with
    // below.
    QCOMPARE(gOpenForms.size(), 1);

    // Choosing the stale entry finds no screen and does nothing.
    crv::test::ModalResponder modal;
    // The answer is queued before the dialog opens, because ShowOpenForms does not return until
    // the dialog has closed.
    modal.expect(QStringLiteral("TfrmCMN009")).click(QStringLiteral("dxSelectForm"));
    m_main->ShowOpenForms();
    QVERIFY(m_main->ChildScreens().isEmpty());
}

void tst_Dispatcher::ordinaryWindowOpensAnewEachTime()
{
    // Both calls return false, since an ordinary window is never looked up and shown again. Two
    // windows and two entries with the same code are the expected result.
    QCOMPARE(OpenScreen(QStringLiteral("VWYN272"), QStringLiteral("Sub-Categories")), false);
    QCOMPARE(OpenScreen(QStringLiteral("VWYN272"), QStringLiteral("Sub-Categories")), false);
    QCOMPARE(m_main->WindowScreens().size(), 2);
    QVERIFY(m_main->ChildScreens().isEmpty());
    QCOMPARE(gOpenForms.size(), 2);
    // isWindow() is true only for a top-level widget, so this shows that the screen was not placed
    // inside an MDI frame.
    QVERIFY(m_main->WindowScreens().at(0)->isWindow());

    // They close with the main window's screens.
    m_main->CloseAllChildForms();
    // Delivers the deferred deletes, so that the lists are checked after the windows have really
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_main->WindowScreens().isEmpty());
    QVERIFY(gOpenForms.isEmpty());
}

void tst_Dispatcher::openChildFormRecordsComponentName()
{
    // OpenChildForm takes no title argument and reads it from this global, so the title is set
    // again before the second opening.
    gPendingFormTitle = QStringLiteral("Upgrade Settings: Detail");
    QCOMPARE(OpenChildForm<TChildScreen>(true), false);
    gPendingFormTitle = QStringLiteral("Upgrade Settings: Detail");
    QCOMPARE(OpenChildForm<TChildScreen>(true), false);
    QCOMPARE(m_main->ChildScreens().size(), 2);
    TScreen *last = m_main->ChildScreens().last();
    // A new child form is placed at y 5, unlike the y 10 of a screen that OpenScreen shows again.
    // Across, both are centred.
    QCOMPARE(last->Frame()->y(), 5);
    QCOMPARE(last->Frame()->x(), (m_main->width() - last->FrameWidth()) / 2);
    QCOMPARE(gOpenForms.size(), 2);
    QCOMPARE(gOpenForms.at(1).FormName, QStringLiteral("frmVWYN121"));
    QCOMPARE(gOpenForms.at(1).FormTitle, QStringLiteral("Upgrade Settings: Detail"));
    QCOMPARE(gOpenForms.at(1).FormNumber, 2);
    QCOMPARE(last->Hint(), QStringLiteral("2"));

    // Not always new: the open one is shown again, placed by the placement argument.
    QCOMPARE(OpenChildForm<TChildScreen>(false, QStringLiteral("1")), true);
    // Two screens of this type are open, and the first one is the one shown again.
    TScreen *first = m_main->ChildScreens().first();
    // Placement "1" centres both ways and then adds 10. For a 1000 by 700 main window and a 510 by
    // 300 frame, y is (700 - 300) / 2 + 10 = 210 and x is (1000 - 510) / 2 + 10 = 255.
    QCOMPARE(first->Frame()->y(), (m_main->height() - first->FrameHeight()) / 2 + 10);
    QCOMPARE(first->Frame()->x(), (m_main->width() - first->FrameWidth()) / 2 + 10);
    QCOMPARE(gOpenForms.size(), 2);
}

void tst_Dispatcher::closeAllChildFormsClosesEveryScreen()
{
    m_driver->Open(QStringLiteral("VWYN040"));
    m_driver->Open(QStringLiteral("VWYN050"));
    QElapsedTimer timer;
    timer.start();
    m_main->CloseAllChildForms();
    // CloseAllChildForms pauses for each screen it closes, so two screens take at least two
    // pauses. The 50 ms taken off allows for timer inaccuracy.
    QVERIFY(timer.elapsed() >= 2 * TfrmMAIN000::CloseAllPauseMs - 50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_main->ChildScreens().isEmpty());
    QVERIFY(m_main->MdiArea()->subWindowList().isEmpty());
    QVERIFY(gOpenForms.isEmpty());
}

void tst_Dispatcher::openFormsDialogEmptyList()
{
    crv::test::ModalResponder modal;
    // Starts at -1 so that the later check for 0 rows fails if the dialog step never ran.
    int rows = -1;
    int columns = -1;
    QStringList headers;
    // The steps run while ShowOpenForms is blocked in the dialog, and they fill the locals
    // captured by reference. The grid exists only until the dialog closes, so its contents are
    // copied out here.
    modal.expect(QStringLiteral("TfrmCMN009"))
        .then([&](QDialog *dialog) {
            auto *grid = dialog->findChild<QTableWidget *>(QStringLiteral("grdMain"));
            rows = grid->rowCount();
            columns = grid->columnCount();
            for (int c = 0; c < columns; ++c)
                headers << grid->horizontalHeaderItem(c)->text();
        })
        .click(QStringLiteral("dxSelectForm"));
    m_main->ShowOpenForms();
    QCOMPARE(rows, 0);
    QCOMPARE(headers, (QStringList{QStringLiteral("Form Title"), QStringLiteral("Form Name"),
                                   QStringLiteral("No.")}));
    // Confirms that the dialog appears even with nothing to list, and that it appears just once.
    QCOMPARE(modal.shown().size(), 1);
    QCOMPARE(modal.shown().at(0).title, QStringLiteral("Open Forms"));
    QVERIFY(m_main->ChildScreens().isEmpty());
}

void tst_Dispatcher::openFormsDialogBringsChosenScreenToFront()
{
    TScreen *first = m_driver->Open(QStringLiteral("VWYN040"), QStringLiteral("Modules"));
    TScreen *second = m_driver->Open(QStringLiteral("VWYN050"), QStringLiteral("Access"));
    first->SetPosition(300, 200);
    // Moving the first screen did not activate it. Without this check, the later one could pass
    // even if the dialog did nothing.
    QCOMPARE(m_main->ActiveScreen(), second);

    crv::test::ModalResponder modal;
    QStringList firstRow;
    modal.expect(QStringLiteral("TfrmCMN009"))
        .then([&](QDialog *dialog) {
            auto *grid = dialog->findChild<QTableWidget *>(QStringLiteral("grdMain"));
            for (int c = 0; c < 3; ++c)
                firstRow << grid->item(0, c)->text();
            // Return acts on the grid's current row, so the row has to be made current before the
            // key is sent.
            grid->setCurrentCell(0, 0);
            QTest::keyClick(grid, Qt::Key_Return);
        });
    m_main->ShowOpenForms();
    QCOMPARE(firstRow, (QStringList{QStringLiteral("Modules"), QStringLiteral("VWYN040"),
                                    QStringLiteral("1")}));
    QCOMPARE(m_main->ActiveScreen(), first);
    // Choosing an entry also moves the screen to the standard place, as a repeated OpenScreen
    // does, and so undoes the SetPosition above.
    QCOMPARE(first->Frame()->y(), 10);
    QCOMPARE(first->Frame()->x(), (m_main->width() - first->FrameWidth()) / 2);

    // Esc leaves everything as it was.
    modal.expect(QStringLiteral("TfrmCMN009")).key(Qt::Key_Escape);
    m_main->ShowOpenForms();
    QCOMPARE(m_main->ActiveScreen(), first);
}

// Each row gives a flag string and the six button states it must produce. The first flag controls
// print, the second the five grid buttons including the spreadsheet, and the third the spreadsheet
// alone. The spreadsheet button is therefore on when either the second or the third flag is Y.
void tst_Dispatcher::setToolbarButtons_data()
{
    // print, customise, spreadsheet, restore, group box, column sorting
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QList<bool>>("enabled");
    const QList<bool> none{false, false, false, false, false, false};
    QTest::newRow("main window") << QStringLiteral("NNN") << none;
    QTest::newRow("all N") << QStringLiteral("NNNNNNNNNN") << none;
    QTest::newRow("print only") << QStringLiteral("YNN")
                                << QList<bool>{true, false, false, false, false, false};
    // A single Y in second place gives five enabled buttons, although the third flag is N.
    QTest::newRow("grid only") << QStringLiteral("NYNNNNNNNN")
                               << QList<bool>{false, true, true, true, true, true};
    QTest::newRow("spreadsheet only") << QStringLiteral("NNYNNNNNNN")
                                      << QList<bool>{false, false, true, false, false, false};
    QTest::newRow("list screen") << QStringLiteral("YYYYNYNNNN")
                                 << QList<bool>{true, true, true, true, true, true};
    // Every Y here stands after the third position, so no button is enabled.
    QTest::newRow("only three count") << QStringLiteral("NNNYYYYYYY") << none;
    // Only a capital Y counts as on.
    QTest::newRow("lower case y") << QStringLiteral("yyy") << none;
    // Flags missing from a short string count as off and must not be read past its end.
    QTest::newRow("short") << QStringLiteral("Y")
                           << QList<bool>{true, false, false, false, false, false};
    QTest::newRow("empty") << QString() << none;
}

void tst_Dispatcher::setToolbarButtons()
{
    QFETCH(QString, flags);
    QFETCH(QList<bool>, enabled);
    // Switches everything on first. A new main window has all six buttons off, so the rows
    // expecting none would otherwise pass even if the call did nothing.
    SetToolbarButtons(QStringLiteral("YYY"));
    SetToolbarButtons(flags);
    QCOMPARE(ButtonStates(m_main), enabled);
}

void tst_Dispatcher::activationPassesScreenFlags()
{
    const QList<bool> none{false, false, false, false, false, false};
    // With no screen open, all six buttons are off.
    QCOMPARE(ButtonStates(m_main), none);
    TScreen *a = m_driver->Open(QStringLiteral("VWYN040"));
    QCOMPARE(ButtonStates(m_main), (QList<bool>{true, true, true, true, true, true}));
    TScreen *b = m_driver->Open(QStringLiteral("VWYN050"));
    QCOMPARE(ButtonStates(m_main), (QList<bool>{false, false, true, false, false, false}));
    // Going back to an already open screen must send its flags again, so they cannot be applied
    // only at opening.
    m_main->MdiArea()->setActiveSubWindow(a->SubWindow());
    QCOMPARE(ButtonStates(m_main), (QList<bool>{true, true, true, true, true, true}));
    a->close();
    b->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // When the last screen has gone, the buttons must not keep the flags of the screen that was
    // active before.
    QCOMPARE(ButtonStates(m_main), none);
}

void tst_Dispatcher::toolbarCommandReachesOnlyActiveScreen()
{
    // The cast holds because initTestCase registered TScreenA under this code.
    auto *a = static_cast<TScreenA *>(m_driver->Open(QStringLiteral("VWYN040")));
    auto *c = static_cast<TScreenC *>(m_driver->Open(QStringLiteral("VWYN060")));
    // The screen opened last would be the active one, so the first is activated to show that
    // commands follow activation and not opening order.
    m_main->MdiArea()->setActiveSubWindow(a->SubWindow());
    QCOMPARE(m_main->ActiveScreen(), a);

    // A simulated mouse click does nothing on a disabled button, so this works only because
    // TScreenA's flags enable print and column sorting.
    QTest::mouseClick(m_main->findChild<QToolButton *>(QStringLiteral("btnMainPrint")),
                      Qt::LeftButton);
    QTest::mouseClick(m_main->findChild<QToolButton *>(QStringLiteral("btnMainGridColSort")),
                      Qt::LeftButton);
    SendToolbarCommand(QStringLiteral("NEXT"));
    SendToolbarCommand(QStringLiteral("BOGUS"));
    // 124 comes from the print button, 134 from column sorting and 131 from NEXT. BOGUS has no
    // code and adds nothing.
    QCOMPARE(a->received, (QList<int>{124, 134, 131}));
    QVERIFY(c->received.isEmpty());
}

void tst_Dispatcher::toolbarCommandIgnoredWithoutKeyHandler()
{
    auto *a = static_cast<TScreenA *>(m_driver->Open(QStringLiteral("VWYN040")));
    TScreen *plain = m_driver->Open(QStringLiteral("VWYN070"));
    QCOMPARE(m_main->ActiveScreen(), plain);
    // The plain screen leaves the spreadsheet button disabled. Switching it on lets the click
    // through, so it is the missing handler that stops the command and not the button.
    SetToolbarButtons(QStringLiteral("YYY"));
    QTest::mouseClick(m_main->findChild<QToolButton *>(QStringLiteral("btnMainGridExcel")),
                      Qt::LeftButton);
    SendToolbarCommand(QStringLiteral("PRINT"));
    // The command is dropped and not passed on to the other open screen, even though that one does
    // handle commands.
    QVERIFY(a->received.isEmpty());
}

// The codes run from 124 to 134 without a gap. Screens compare against these numbers, so changing
// one breaks every handler that uses it.
void tst_Dispatcher::toolbarCommandCodes_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("code");
    QTest::newRow("PRINT") << QStringLiteral("PRINT") << 124;
    QTest::newRow("GRIDCUSTOM") << QStringLiteral("GRIDCUSTOM") << 125;
    QTest::newRow("GRIDEXCEL") << QStringLiteral("GRIDEXCEL") << 126;
    QTest::newRow("FIND") << QStringLiteral("FIND") << 127;
    QTest::newRow("GRIDRESTORE") << QStringLiteral("GRIDRESTORE") << 128;
    QTest::newRow("FIRST") << QStringLiteral("FIRST") << 129;
    QTest::newRow("PREVIOUS") << QStringLiteral("PREVIOUS") << 130;
    QTest::newRow("NEXT") << QStringLiteral("NEXT") << 131;
    QTest::newRow("LAST") << QStringLiteral("LAST") << 132;
    QTest::newRow("GRIDGROUP") << QStringLiteral("GRIDGROUP") << 133;
    QTest::newRow("GRIDCOLSORT") << QStringLiteral("GRIDCOLSORT") << 134;
}

void tst_Dispatcher::toolbarCommandCodes()
{
    QFETCH(QString, command);
    QFETCH(int, code);
    auto *a = static_cast<TScreenA *>(m_driver->Open(QStringLiteral("VWYN040")));
    SendToolbarCommand(command);
    // Comparing the whole list also proves that one command gives exactly one call.
    QCOMPARE(a->received, QList<int>{code});
}

void tst_Dispatcher::privilegedCodesRefusedForOrdinaryUser_data()
{
    QTest::addColumn<QString>("code");
    for (const QString &code : TfrmMAIN000::PrivilegedScreenCodes())
        QTest::newRow(qPrintable(code)) << code;
}

void tst_Dispatcher::privilegedCodesRefusedForOrdinaryUser()
{
    QFETCH(QString, code);
    gLoginUser = QStringLiteral("CLERK");
    // The refusal looks just like a new opening in the return value, so the empty screen list and
    // the zero counter are what prove it.
    QCOMPARE(OpenScreen(code, QStringLiteral("Settings")), false);
    QVERIFY(m_main->ChildScreens().isEmpty());
    QCOMPARE(gOpenFormCount, 0);

    // Nobody logged in is treated like an ordinary user. An empty name must not match the
    // privileged one.
    gLoginUser = QString();
    QCOMPARE(OpenScreen(code, QStringLiteral("Settings")), false);
    QVERIFY(m_main->ChildScreens().isEmpty());

    gLoginUser = QStringLiteral("SUPER");
    QCOMPARE(OpenScreen(code, QStringLiteral("Settings")), false);
    // The same code opens once the user matches the privileged setting, which shows that the
    // refusals above came from the user and not from the code.
    QCOMPARE(m_main->ChildScreens().size(), 1);
    QCOMPARE(gOpenForms.size(), 1);
}

// The moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(tst_Dispatcher)
#include "tst_dispatcher.moc"
