// The customer picker on the embedded configuration database, driven as a user drives it.

#include "support/ModalResponder.h"
#include "support/ScreenTest.h"

#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Modal.h"
#include "reporting/vwyn920.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using crv::test::ModalResponder;

class TestVWYN920 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsEveryCustomerByName();
    void search_data();
    void search();
    void exitStepsBack();
    void selectHandsBackTheCustomer();
    void enterInTheFindTextChooses_data();
    void enterInTheFindTextChooses();
    void emptyGridSelectsNothing();

private:
    // Shows the picker and runs act on it; returns the picker's results.
    QPair<int, QString> pick(const std::function<void(TfrmVWYN920 *)> &act)
    {
        ModalResponder modal;
        modal.expect("TfrmVWYN920").then([&](QDialog *d) {
            auto *picker = qobject_cast<TfrmVWYN920 *>(d);
            act(picker);
            if (picker->isVisible())
                picker->done(QDialog::Rejected);
        });
        TfrmVWYN920 picker;
        crv::ui::Modal::exec(&picker);
        return {picker.xCustID, picker.xName};
    }
    static QStringList names(TfrmVWYN920 *p)
    {
        QStringList out;
        for (int row = 0; row < p->Grid()->rowCount(); ++row)
            out << p->Grid()->displayText(row, "Name");
        return out;
    }
    static void search(TfrmVWYN920 *p, const QString &text)
    {
        QTest::keyClick(p, Qt::Key_F2);
        QVERIFY(p->IsSearchVisible());
        auto *edit = p->findChild<QLineEdit *>();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

void TestVWYN920::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite")}), qPrintable(StartError()));
    QVERIFY(m_env->createDatabase(EmbeddedServer::ConfigDb, crv::sql::SchemaKind::Configuration));
    QVERIFY(cfgData.ConnectDB_CFG("SQLOLEDB.1", m_env->host(), EmbeddedServer::ConfigDb, "sa", "",
                                  "N"));
    for (const auto &[id, name] : QList<QPair<int, QString>>{{3, "Zulu Traders"},
                                                              {1, "Acme Stores"},
                                                              {2, "O'Brien & Sons"},
                                                              {4, "Bravo Acme"}})
        QVERIFY(m_env->exec(QString("INSERT INTO CustMst (CustID, Name) VALUES (%1, N'%2')")
                                .arg(id).arg(QString(name).replace("'", "''")),
                            &cfgData.ConfigDB));
}

void TestVWYN920::cleanup()
{
    cfgData.ConfigDB.close();
    Stop();
}

void TestVWYN920::listsEveryCustomerByName()
{
    pick([](TfrmVWYN920 *p) {
        QCOMPARE(p->windowTitle(), QString("Select Customer"));
        QCOMPARE(names(p), QStringList({"Acme Stores", "Bravo Acme", "O'Brien & Sons",
                                        "Zulu Traders"}));
    });
}

void TestVWYN920::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("letters anywhere") << "acme" << QStringList({"Acme Stores", "Bravo Acme"});
    QTest::newRow("trimmed") << "  rade  " << QStringList({"Zulu Traders"});
    QTest::newRow("a quote") << "O'Bri" << QStringList({"O'Brien & Sons"});
    QTest::newRow("quote and SQL") << "x' OR '1'='1" << QStringList();
}

void TestVWYN920::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    pick([&](TfrmVWYN920 *p) {
        search(p, text);
        QVERIFY(!p->IsSearchVisible());
        QCOMPARE(names(p), found);
    });
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM CustMst", &cfgData.ConfigDB).toInt(), 4);
}

void TestVWYN920::exitStepsBack()
{
    const auto result = pick([](TfrmVWYN920 *p) {
        // Typing in the grid opens its find panel; Esc closes it first.
        p->Grid()->view()->setFocus();
        QTest::keyClick(p->Grid()->view(), Qt::Key_Z);
        QVERIFY(p->Grid()->isFindPanelVisible());
        QTest::keyClick(p, Qt::Key_Escape);
        QVERIFY(!p->Grid()->isFindPanelVisible());
        QVERIFY(p->isVisible());
        QTest::keyClick(p, Qt::Key_F2);
        QVERIFY(p->IsSearchVisible());
        QTest::keyClick(p, Qt::Key_Escape);
        QVERIFY(!p->IsSearchVisible());
        QVERIFY(p->isVisible());
        p->dxExitClick();
        QVERIFY(!p->isVisible());
    });
    QCOMPARE(result.first, 0);
    QVERIFY(result.second.isEmpty());
}

void TestVWYN920::selectHandsBackTheCustomer()
{
    const auto result = pick([](TfrmVWYN920 *p) {
        QVERIFY(p->Grid()->locate("CustID", 2));
        p->Grid()->view()->setFocus();
        QTest::keyClick(p->Grid()->view(), Qt::Key_Return);
    });
    QCOMPARE(result.first, 2);
    QCOMPARE(result.second, QString("O'Brien & Sons"));
}

void TestVWYN920::enterInTheFindTextChooses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("downFirst");
    QTest::addColumn<int>("custId");
    QTest::addColumn<QString>("name");
    QTest::newRow("one row found") << "zul" << false << 3 << "Zulu Traders";
    QTest::newRow("first of two") << "acme" << false << 1 << "Acme Stores";
    QTest::newRow("down, then enter") << "brav" << true << 4 << "Bravo Acme";
}

void TestVWYN920::enterInTheFindTextChooses()
{
    QFETCH(QString, typed);
    QFETCH(bool, downFirst);
    QFETCH(int, custId);
    QFETCH(QString, name);
    const auto result = pick([&](TfrmVWYN920 *p) {
        // From the last row, a letter typed in the grid opens its find text.
        QVERIFY(p->Grid()->locate("CustID", 3));
        QLineEdit *find = p->Grid()->findEdit();
        p->Grid()->view()->setFocus();
        QTest::keyClicks(p->Grid()->view(), typed.left(1));
        QVERIFY(p->Grid()->isFindPanelVisible());
        QTest::keyClicks(find, typed.mid(1));
        QCOMPARE(find->text(), typed);
        if (downFirst) {
            QTest::keyClick(find, Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), p->Grid()->view());
            QTest::keyClick(p->Grid()->view(), Qt::Key_Return);
        } else {
            QTest::keyClick(find, Qt::Key_Return);
        }
        QVERIFY(!p->isVisible());
    });
    QCOMPARE(result.first, custId);
    QCOMPARE(result.second, name);
}

void TestVWYN920::emptyGridSelectsNothing()
{
    const auto result = pick([](TfrmVWYN920 *p) {
        search(p, "nobody");
        QCOMPARE(p->Grid()->rowCount(), 0);
        p->dxSelectClick();
        QVERIFY(p->isVisible());
    });
    QCOMPARE(result.first, 0);
}

QTEST_MAIN(TestVWYN920)
#include "tst_vwyn920.moc"
