#include "core/cmn005.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/NavBar.h"
#include "support/ModalResponder.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QtTest>

using crv::test::ModalResponder;

namespace {

QStringList captions(const TfrmCMN005 &dialog)
{
    QStringList result;
    for (int i = 0; i < dialog.clGridColumns->count(); ++i)
        result.append(dialog.clGridColumns->item(i)->text());
    return result;
}

QList<bool> ticks(const TfrmCMN005 &dialog)
{
    QList<bool> result;
    for (int i = 0; i < dialog.ItemCount(); ++i)
        result.append(dialog.ItemChecked(i));
    return result;
}

bool upEnabled(const TfrmCMN005 &d)
{
    return d.acMoveUp->isEnabled() && d.dxNavBar1->isItemEnabled(QStringLiteral("dxMoveUp"));
}

bool downEnabled(const TfrmCMN005 &d)
{
    return d.acMoveDown->isEnabled()
           && d.dxNavBar1->isItemEnabled(QStringLiteral("dxMoveDown"));
}

// A dialog on screen with three columns, the first selected, as the opener leaves it.
struct ThreeColumns
{
    TfrmCMN005 dialog;
    ThreeColumns()
    {
        dialog.AddColumn(QStringLiteral("Code"), QStringLiteral("ModCode"), true);
        dialog.AddColumn(QStringLiteral("Name"), QStringLiteral("ModName"), false);
        dialog.AddColumn(QStringLiteral("Suite"), QStringLiteral("Suite"), true);
        dialog.clGridColumns->setCurrentRow(0);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
};

} // namespace

class TstCmn005 : public QObject
{
    Q_OBJECT
private slots:
    void looksAsTheSuiteHasIt();
    void movingUpdatesTheMoveCommands();
    void movesAtTheEndsChangeNothing_data();
    void movesAtTheEndsChangeNothing();
    void moveDownWithNothingSelectedDoesNothing();
    void selectAndDeselectAll();
    void emptyList();
    void answerFlags_data();
    void answerFlags();
    void openerAppliesOrderAndVisibility();
    void openerRestoreAndExitLeaveTheGrid_data();
    void openerRestoreAndExitLeaveTheGrid();
};

void TstCmn005::looksAsTheSuiteHasIt()
{
    TfrmCMN005 dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Grid Customisation Settings"));
    QCOMPARE(dialog.Label1->text(),
             QStringLiteral("Click on the checkbox to select or hide a column from being "
                            "displayed on the grid."));
    QCOMPARE(dialog.dxNavBar1->groupCaption(QStringLiteral("dxOptions")),
             QStringLiteral("Options"));
    QCOMPARE(dialog.dxNavBar1->groupCaption(QStringLiteral("dxFunctions")),
             QStringLiteral("Functions"));
    QCOMPARE(dialog.dxNavBar1->groupCaption(QStringLiteral("dxOrderColumns")),
             QStringLiteral("Order Columns"));
    const QList<QPair<QString, QString>> items = {
        {QStringLiteral("dxSave"), QStringLiteral("Save Settings")},
        {QStringLiteral("dxExit"), QStringLiteral("Exit")},
        {QStringLiteral("dxSelectAll"), QStringLiteral("Select ALL")},
        {QStringLiteral("dxDeSelect"), QStringLiteral("De-Select ALL")},
        {QStringLiteral("dxRestore"), QStringLiteral("Restore Defaults")},
        {QStringLiteral("dxMoveUp"), QStringLiteral("Move Column UP")},
        {QStringLiteral("dxMoveDown"), QStringLiteral("Move Column DOWN")}};
    for (const auto &[name, caption] : items)
        QCOMPARE(dialog.dxNavBar1->itemCaption(name), caption);
    QCOMPARE(dialog.acSave->shortcut(), QKeySequence(Qt::Key_F10));
    QCOMPARE(dialog.acExit->shortcut(), QKeySequence(Qt::Key_Escape));
    QCOMPARE(dialog.acSelectALL->shortcut(), QKeySequence(Qt::Key_F2));
    QCOMPARE(dialog.acDeSelectALL->shortcut(), QKeySequence(Qt::Key_F3));
    QCOMPARE(dialog.acRestore->shortcut(), QKeySequence(Qt::Key_F9));
    QCOMPARE(dialog.acMoveUp->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Up));
    QCOMPARE(dialog.acMoveDown->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Down));
    QVERIFY(upEnabled(dialog));
    QVERIFY(downEnabled(dialog));
}

void TstCmn005::movingUpdatesTheMoveCommands()
{
    ThreeColumns f;
    TfrmCMN005 &d = f.dialog;
    QTest::keyClick(d.clGridColumns, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(captions(d), QStringList({"Name", "Code", "Suite"}));
    QCOMPARE(d.clGridColumns->currentRow(), 1);
    QVERIFY(upEnabled(d));
    QVERIFY(downEnabled(d));

    QVERIFY(d.dxNavBar1->click(QStringLiteral("dxMoveDown")));
    QCOMPARE(captions(d), QStringList({"Name", "Suite", "Code"}));
    QCOMPARE(d.clGridColumns->currentRow(), 2);
    QVERIFY(upEnabled(d));
    QVERIFY(!downEnabled(d));

    QTest::keyClick(d.clGridColumns, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(captions(d), QStringList({"Name", "Code", "Suite"}));
    QTest::keyClick(d.clGridColumns, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(captions(d), QStringList({"Code", "Name", "Suite"}));
    QVERIFY(!upEnabled(d));
    QVERIFY(downEnabled(d));
    // Each item keeps its column and its tick while it moves.
    QCOMPARE(d.ItemColumn(1), QVariant(QStringLiteral("ModName")));
    QCOMPARE(ticks(d), QList<bool>({true, false, true}));
}

void TstCmn005::movesAtTheEndsChangeNothing_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("down");
    QTest::newRow("first up") << 0 << false;
    QTest::newRow("last down") << 2 << true;
}

void TstCmn005::movesAtTheEndsChangeNothing()
{
    QFETCH(int, row);
    QFETCH(bool, down);
    ThreeColumns f;
    f.dialog.clGridColumns->setCurrentRow(row);
    (down ? f.dialog.acMoveDown : f.dialog.acMoveUp)->trigger();
    QCOMPARE(captions(f.dialog), QStringList({"Code", "Name", "Suite"}));
    QCOMPARE(f.dialog.clGridColumns->currentRow(), row);
    // The commands change their state only after a move.
    QVERIFY(upEnabled(f.dialog));
    QVERIFY(downEnabled(f.dialog));
}

void TstCmn005::moveDownWithNothingSelectedDoesNothing()
{
    ThreeColumns f;
    f.dialog.clGridColumns->setCurrentRow(-1);
    QCOMPARE(f.dialog.clGridColumns->currentRow(), -1);
    QVERIFY(f.dialog.dxNavBar1->click(QStringLiteral("dxMoveDown")));
    QVERIFY(f.dialog.dxNavBar1->click(QStringLiteral("dxMoveUp")));
    QCOMPARE(captions(f.dialog), QStringList({"Code", "Name", "Suite"}));
    QCOMPARE(f.dialog.ItemCount(), 3);
}

void TstCmn005::selectAndDeselectAll()
{
    ThreeColumns f;
    QTest::keyClick(&f.dialog, Qt::Key_F2);
    QCOMPARE(ticks(f.dialog), QList<bool>({true, true, true}));
    QTest::keyClick(&f.dialog, Qt::Key_F3);
    QCOMPARE(ticks(f.dialog), QList<bool>({false, false, false}));
    QVERIFY(f.dialog.dxNavBar1->click(QStringLiteral("dxSelectAll")));
    QCOMPARE(ticks(f.dialog), QList<bool>({true, true, true}));
    QVERIFY(f.dialog.clGridColumns->updatesEnabled());
    QVERIFY(f.dialog.isVisible());
}

void TstCmn005::emptyList()
{
    TfrmCMN005 dialog;
    dialog.show();
    dialog.acSelectALL->trigger();
    dialog.acDeSelectALL->trigger();
    dialog.acMoveUp->trigger();
    dialog.acMoveDown->trigger();
    QCOMPARE(dialog.ItemCount(), 0);
    QCOMPARE(dialog.clGridColumns->currentRow(), -1);
    QVERIFY(!dialog.ItemColumn(0).isValid());
}

void TstCmn005::answerFlags_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("apply");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("del");
    QTest::newRow("F10 save") << "F10" << int(QDialog::Accepted) << true << true << false;
    QTest::newRow("save item") << "dxSave" << int(QDialog::Accepted) << true << true << false;
    QTest::newRow("Esc exit") << "Esc" << int(QDialog::Rejected) << false << false << false;
    QTest::newRow("exit item") << "dxExit" << int(QDialog::Rejected) << false << false << false;
    QTest::newRow("F9 restore") << "F9" << int(QDialog::Accepted) << false << false << true;
    QTest::newRow("restore item") << "dxRestore" << int(QDialog::Accepted) << false << false
                                  << true;
    QTest::newRow("close box") << "close" << int(QDialog::Rejected) << false << false << false;
}

void TstCmn005::answerFlags()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    QFETCH(bool, apply);
    QFETCH(bool, save);
    QFETCH(bool, del);

    TfrmCMN005 dialog;
    dialog.AddColumn(QStringLiteral("Code"), QStringLiteral("ModCode"), true);
    ModalResponder modal;
    // Window shortcuts reach only the active window.
    auto &expectation = modal.expect(QStringLiteral("TfrmCMN005")).then([](QDialog *d) {
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
    });
    if (how == u"F10")
        expectation.key(Qt::Key_F10);
    else if (how == u"Esc")
        expectation.key(Qt::Key_Escape);
    else if (how == u"F9")
        expectation.key(Qt::Key_F9);
    else if (how == u"close")
        expectation.closeBox();
    else
        expectation.click(how);
    QCOMPARE(crv::ui::Modal::exec(&dialog), result);
    QCOMPARE(dialog.xApply, apply);
    QCOMPARE(dialog.xSave, save);
    QCOMPARE(dialog.xDelete, del);
}

void TstCmn005::openerAppliesOrderAndVisibility()
{
    crv::ui::DataGrid grid;
    grid.setColumns({{QStringLiteral("ModCode"), QStringLiteral("Code")},
                     {QStringLiteral("ModName"), QStringLiteral("Name")},
                     {QStringLiteral("Suite"), QStringLiteral("Suite")}});
    grid.setRows({QStringLiteral("ModCode"), QStringLiteral("ModName"), QStringLiteral("Suite")},
                 {{QStringLiteral("VWYN"), QStringLiteral("Set-up"), QStringLiteral("CORVANE")}});

    ModalResponder modal;
    QStringList seen;
    int selected = -2;
    modal.expect(QStringLiteral("TfrmCMN005")).then([&](QDialog *d) {
        auto *dialog = qobject_cast<TfrmCMN005 *>(d);
        seen = captions(*dialog);
        selected = dialog->clGridColumns->currentRow();
        QVERIFY(!dialog->xApply && !dialog->xSave && !dialog->xDelete);
        dialog->acMoveDown->trigger();   // Name, Code, Suite
        dialog->clGridColumns->item(2)->setCheckState(Qt::Unchecked); // hide Suite
    }).click(QStringLiteral("dxSave"));

    const TGridCustomAnswer answer = CustomiseGridColumns(&grid);
    QCOMPARE(seen, QStringList({"Code", "Name", "Suite"}));
    QCOMPARE(selected, 0);
    QVERIFY(answer.xApply);
    QVERIFY(answer.xSave);
    QVERIFY(!answer.xDelete);

    QList<crv::ui::GridColumnState> states = grid.columnStates();
    QCOMPARE(states.size(), 3);
    QCOMPARE(states.at(0).field, QStringLiteral("ModName"));
    QCOMPARE(states.at(1).field, QStringLiteral("ModCode"));
    QCOMPARE(states.at(2).field, QStringLiteral("Suite"));
    QVERIFY(states.at(0).visible);
    QVERIFY(states.at(1).visible);
    QVERIFY(!states.at(2).visible);

    // The next call shows the grid's new order with the hidden column unticked.
    QList<bool> shownTicks;
    modal.expect(QStringLiteral("TfrmCMN005")).then([&](QDialog *d) {
        auto *dialog = qobject_cast<TfrmCMN005 *>(d);
        seen = captions(*dialog);
        shownTicks = ticks(*dialog);
    }).key(Qt::Key_Escape);
    CustomiseGridColumns(&grid);
    QCOMPARE(seen, QStringList({"Name", "Code", "Suite"}));
    QCOMPARE(shownTicks, QList<bool>({true, true, false}));
}

void TstCmn005::openerRestoreAndExitLeaveTheGrid_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("del");
    QTest::newRow("restore") << "dxRestore" << true;
    QTest::newRow("exit") << "dxExit" << false;
}

void TstCmn005::openerRestoreAndExitLeaveTheGrid()
{
    QFETCH(QString, item);
    QFETCH(bool, del);
    crv::ui::DataGrid grid;
    grid.setRows({QStringLiteral("A"), QStringLiteral("B")}, {{1, 2}});
    const QList<crv::ui::GridColumnState> before = grid.columnStates();

    ModalResponder modal;
    modal.expect(QStringLiteral("TfrmCMN005")).then([](QDialog *d) {
        auto *dialog = qobject_cast<TfrmCMN005 *>(d);
        dialog->acMoveDown->trigger();
        dialog->acDeSelectALL->trigger();
    }).click(item);
    const TGridCustomAnswer answer = CustomiseGridColumns(&grid);
    QVERIFY(!answer.xApply);
    QVERIFY(!answer.xSave);
    QCOMPARE(answer.xDelete, del);
    const QList<crv::ui::GridColumnState> after = grid.columnStates();
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        QCOMPARE(after.at(i).field, before.at(i).field);
        QCOMPARE(after.at(i).visible, before.at(i).visible);
    }
}

QTEST_MAIN(TstCmn005)
#include "tst_cmn005.moc"
