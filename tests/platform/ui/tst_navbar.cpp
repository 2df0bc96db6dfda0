// Navigation bar: groups, items found by component name, captions, enabling and clicks.
#include "platform/ui/NavBar.h"

#include <QFrame>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using crv::ui::NavBar;

class TestNavBar : public QObject
{
    Q_OBJECT

private slots:
    void groupsItemsAndClicks();
};

void TestNavBar::groupsItemsAndClicks()
{
    QWidget window;
    auto *bar = new NavBar(&window);
    bar->setObjectName("dxNavBar1");
    bar->addGroup("dxOptions", "Options");
    for (const auto &[name, caption] : {std::pair{"dxAdd", "Add"}, {"dxUpdate", "Update"},
                                        {"dxDelete", "Delete"}, {"dxExit", "Exit"}})
        bar->addItem("dxOptions", name, caption);
    bar->addItem("dxUtilities", "dxExportCSV", "Export to CSV"); // group made on demand
    bar->setGroupCaption("dxUtilities", "Utilities");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(bar->itemNames(),
             QStringList({"dxAdd", "dxUpdate", "dxDelete", "dxExit", "dxExportCSV"}));
    QCOMPARE(bar->groupCaption("dxOptions"), QString("Options"));
    QCOMPARE(bar->groupCaption("dxUtilities"), QString("Utilities"));
    auto *del = window.findChild<QToolButton *>("dxDelete");
    QVERIFY(del);
    QCOMPARE(del->parent(), bar->group("dxOptions"));

    QSignalSpy clicked(bar, &NavBar::itemClicked);
    QTest::mouseClick(del, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toString(), QString("dxDelete"));

    bar->setItemCaption("dxDelete", "DELETE");
    QCOMPARE(del->text(), QString("DELETE"));
    QCOMPARE(bar->itemCaption("dxDelete"), QString("DELETE"));

    bar->setItemEnabled("dxDelete", false);
    QVERIFY(!bar->isItemEnabled("dxDelete"));
    QTest::mouseClick(del, Qt::LeftButton);
    QVERIFY(!bar->click("dxDelete"));
    QCOMPARE(clicked.count(), 1);

    QVERIFY(bar->click("dxExit"));
    QCOMPARE(clicked.last().first().toString(), QString("dxExit"));
    QVERIFY(!bar->click("dxNoSuchItem"));

    // A disabled parent disables its items too.
    bar->setEnabled(false);
    QVERIFY(!bar->click("dxExit"));
    QCOMPARE(clicked.count(), 2);
    bar->setEnabled(true);
    bar->setGroupVisible("dxUtilities", false);
    QVERIFY(!bar->group("dxUtilities")->isVisible());
}

QTEST_MAIN(TestNavBar)
#include "tst_navbar.moc"
