// The list-and-maintenance pattern's options, on a small fixture table of the embedded common
// database: field kinds, the empty-list guard, relocation, the modal list, one batch for
// several statements and the checks of a screen description against its table.

#include "support/ModalResponder.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FixedCombo.h"
#include "platform/ui/RadioGroup.h"
#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <stdexcept>

using crv::test::ModalResponder;
using Kind = TFieldDef::Kind;

namespace {

const char *const FixtureTable =
    "CREATE TABLE tstKinds (RecID int IDENTITY(1,1) NOT NULL PRIMARY KEY,"
    " Suite nvarchar(20) NOT NULL DEFAULT N'', Code nvarchar(6) NOT NULL DEFAULT N'',"
    " Usage nvarchar(1) NOT NULL DEFAULT N'', Side nvarchar(1) NOT NULL DEFAULT N'',"
    " Rate float NOT NULL DEFAULT 0, StartDate nvarchar(10) NOT NULL DEFAULT N'',"
    " Name nvarchar(30) NOT NULL DEFAULT N'')";

TMaintSpec kindsSpec()
{
    TMaintSpec s;
    s.code = "KINDSA";
    s.title = "Kinds";
    s.table = "tstKinds";
    s.keyField = "edCode";
    s.suiteColumn = "Suite";
    s.fields = {
        {"edCode", "Code", Kind::Upper, 6, "", "Code"},
        TFieldDef{"cmbUsage", "Usage", Kind::Combo, 0, "", "Usage"}.Items(
            {{"S", "SYSTEM"}, {"N", "NUMBERING"}}),
        TFieldDef{"grpSide", "Side", Kind::Radio, 0, "D", "Side"}.Items(
            {{"D", "Debit", "rbDebit"}, {"C", "Credit", "rbCredit"}}),
        TFieldDef{"edRate", "Rate", Kind::Decimal, 10, "0", "Rate", "  %"}.Decimals(2),
        {"edStartDate", "Start", Kind::Date, 0, "", "StartDate"},
        {"edName", "Name", Kind::Text, 30, "", "Name"},
    };
    s.insertColumns = {"Suite", "Code", "Usage", "Side", "Rate", "StartDate", "Name"};
    s.updateColumns = {"Usage", "Side", "Rate", "StartDate", "Name"};
    return s;
}

class TKindsMaint : public TMaintScreen
{
public:
    explicit TKindsMaint(const TMaintSpec &spec = kindsSpec()) : TMaintScreen(spec) {}
    QStringList extra;
    QStringList ExtraStatements(int) const override { return extra; }
    using TMaintScreen::ColumnLiteral;
};

class TKindsList : public TListScreen
{
public:
    explicit TKindsList(TListSpec spec) : TListScreen(spec) {}
    std::function<void(TMaintSpec &)> adjust;
protected:
    TMaintScreen *CreateMaintenance() override
    {
        TMaintSpec spec = kindsSpec();
        if (adjust)
            adjust(spec);
        return new TKindsMaint(spec);
    }
};

TListSpec listSpec()
{
    TListSpec s;
    s.code = "KINDS";
    s.title = "Kinds";
    s.table = "tstKinds";
    s.selectSql = "SELECT * FROM tstKinds WITH (NOLOCK)";
    s.orderBy = " ORDER BY Code ";
    s.suiteCombo = false;
    s.heightLess = 0;
    s.gridKeyHandler = false;
    s.size = QSize(600, 300);
    return s;
}

} // namespace

class TestPatternOptions : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fieldKinds_data();
    void fieldKinds();
    void emptyListDoesNotOpenUpdateOrDelete();
    void relocation_data();
    void relocation();
    void modalListRunsInsideADialog();
    void escInAnOpenDropDownKeepsTheList();
    void extraStatementsShareTheTransaction();
    void newRecIdIsReadBack();
    void specFaultsFailAtConstruction();
    void defaultStatementColumns();
    void incrementalSearchOnNamedColumns();
    void deleteKeepsSaveCaptionAndCentres();
    void databaseChosenWhenTheListOpens();
    void busyCursorAroundTheGridRead();
    void groupsPagesAndPanels();

private:
    int addRow(const QString &code, const QString &usage = "S", const QString &side = "D",
               const QString &rate = "0", const QString &date = "",
               const QString &suite = "CORVANE");
    crv::test::StoredRows row(int id) const
    {
        return crv::test::SelectedRows(
            &cData.CorvaneCommon,
            QString("SELECT Suite, Code, Usage, Side, Rate, StartDate, Name FROM tstKinds"
                    " WHERE RecID = %1").arg(id));
    }
    TKindsList *showList(const TListSpec &spec = listSpec());
    std::unique_ptr<TKindsList> m_list;
};

void TestPatternOptions::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite"), FixtureTable}),
             qPrintable(StartError()));
}

void TestPatternOptions::cleanup()
{
    m_list.reset();
    QLocale::setDefault(QLocale::c());
    gRelocateRow = false;
    gRecID = 0;
    Stop();
}

int TestPatternOptions::addRow(const QString &code, const QString &usage, const QString &side,
                               const QString &rate, const QString &date, const QString &suite)
{
    m_env->exec(QString("INSERT INTO tstKinds (Suite, Code, Usage, Side, Rate, StartDate, Name)"
                        " VALUES ('%1', '%2', '%3', '%4', %5, '%6', 'N%2')")
                    .arg(suite, code, usage, side, rate, date));
    return m_env->scalar(QString("SELECT RecID FROM tstKinds WHERE Code = '%1'").arg(code))
        .toInt();
}

TKindsList *TestPatternOptions::showList(const TListSpec &spec)
{
    m_list = std::make_unique<TKindsList>(spec);
    m_list->SetMdiChild(false);
    m_list->resize(spec.size);
    m_list->show();
    return m_list.get();
}

void TestPatternOptions::fieldKinds_data()
{
    QTest::addColumn<QString>("stored");   // Usage|Side|Rate|StartDate of the row, or "" to add
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("edits");    // field=value;... typed (edits) or chosen
    QTest::addColumn<QString>("expected"); // the row afterwards
    QTest::addColumn<QString>("shown");    // Rate and StartDate edits as the screen shows them

    QTest::newRow("stored code missing from the combo is kept")
        << "Q|D|1.5|2026/01/31" << "C" << "edName=CHANGED"
        << "CORVANE|K1|Q|D|1.5|2026/01/31|CHANGED"
        << "1.50|2026/01/31";
    QTest::newRow("a chosen item replaces the missing code")
        << "Q|D|0|" << "C" << "cmbUsage=N" << "CORVANE|K1|N|D|0||NK1" << "0.00|";
    QTest::newRow("radio value with no button is kept")
        << "S|X|0|" << "C" << "edName=KEEP" << "CORVANE|K1|S|X|0||KEEP" << "0.00|";
    QTest::newRow("a chosen button writes its value")
        << "S|D|0|" << "C" << "grpSide=C" << "CORVANE|K1|S|C|0||NK1" << "0.00|";
    QTest::newRow("decimal under a comma locale goes into SQL with a point")
        << "S|D|2.5|" << "de_DE" << "edRate=14,5" << "CORVANE|K1|S|D|14.5||NK1" << "2,50|";
    QTest::newRow("empty date is stored empty")
        << "S|D|2|2026/05/01" << "C" << "edStartDate=" << "CORVANE|K1|S|D|2||NK1"
        << "2.00|2026/05/01";
    QTest::newRow("added row: every kind written")
        << "" << "de_DE" << "edCode=K1;cmbUsage=N;grpSide=C;edRate=7,25;edStartDate=20261231"
        << "CORVANE|K1|N|C|7.25|2026/12/31|" << "";
}

void TestPatternOptions::fieldKinds()
{
    QFETCH(QString, stored);
    QFETCH(QString, locale);
    QFETCH(QString, edits);
    QFETCH(QString, expected);
    QFETCH(QString, shown);
    QLocale::setDefault(QLocale(locale));
    int id = 0;
    if (!stored.isEmpty()) {
        const QStringList v = stored.split('|');
        id = addRow("K1", v[0], v[1], v[2], v[3]);
    }
    TKindsList *list = showList();
    QString seen;
    OpenInMode(list, "frmKINDSA", id ? 2 : 1, id, [&](QDialog *d) {
        auto *maint = static_cast<TMaintScreen *>(d);
        seen = edit(d, "edRate")->text() + '|'
               + maint->Text("edStartDate");
        for (const QString &edit : edits.split(';')) {
            const QString field = edit.section('=', 0, 0);
            const QString value = edit.section('=', 1);
            if (auto *combo = d->findChild<crv::ui::FixedCombo *>(field)) {
                const int i = combo->indexOfCode(value);
                combo->setCurrentIndex(i);
                emit combo->activated(i);
            } else if (auto *group = d->findChild<crv::ui::RadioGroup *>(field)) {
                for (QRadioButton *b : group->buttons()) {
                    if (b->objectName() == (value == "C" ? "rbCredit" : "rbDebit"))
                        b->click();
                }
            } else {
                type(d, field, value);
            }
        }
        const SaveAttempt attempt = PressSave(d);
        QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    });
    if (id)
        QCOMPARE(seen, shown);
    else
        id = m_env->scalar("SELECT MAX(RecID) FROM tstKinds").toInt();
    QCOMPARE(row(id), expected);
}

void TestPatternOptions::emptyListDoesNotOpenUpdateOrDelete()
{
    TListSpec spec = listSpec();
    spec.needsRow = true;
    TKindsList *list = showList(spec);
    ModalResponder modal;   // any window would be unexpected
    list->dxUpdateClick();
    list->dxDeleteClick();
    QCOMPARE(modal.shown().size(), 0);
    modal.expect("frmKINDSA").then([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    list->dxAddClick();     // adding still works
    QCOMPARE(modal.shown().size(), 1);
}

void TestPatternOptions::relocation_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("relocation");
    QTest::addColumn<QString>("focusedAfter");  // Code of the focused row afterwards
    QTest::addColumn<bool>("onTop");            // the focused row is the view's top row

    QTest::newRow("by key after change") << 2 << int(TRelocate::ByKey) << "B20" << false;
    QTest::newRow("none: first row") << 2 << int(TRelocate::None) << "A00" << false;
    QTest::newRow("key prefix, deleted row: its neighbour") << 3 << int(TRelocate::KeyPrefix)
                                                             << "B00" << false;
    QTest::newRow("key prefix, changed row: the row") << 2 << int(TRelocate::KeyPrefix) << "B20"
                                                       << false;
    QTest::newRow("globals, scrolled to the top") << 2 << int(TRelocate::Globals) << "B20" << true;
}

void TestPatternOptions::relocation()
{
    QFETCH(int, mode);
    QFETCH(int, relocation);
    QFETCH(QString, focusedAfter);
    QFETCH(bool, onTop);
    for (int i = 0; i < 30; ++i) {
        addRow(QString("A%1").arg(i, 2, 10, QChar('0')));
        addRow(QString("B%1").arg(i, 2, 10, QChar('0')));
        addRow(QString("C%1").arg(i, 2, 10, QChar('0')));
    }
    TListSpec spec = listSpec();
    spec.relocation = TRelocate(relocation);
    spec.relocatePrefixField = "Code";
    spec.relocatePrefixLength = 1;
    TKindsList *list = showList(spec);
    list->adjust = [](TMaintSpec &s) { s.setsRelocation = true; };
    const int b20 = ListedRecId(list, "Code", "B20");
    QVERIFY(b20 != 0);
    OpenInMode(list, "frmKINDSA", mode, b20, [&](QDialog *d) {
        if (mode == 2)
            type(d, "edName", "CHANGED");
        QVERIFY(!PressSave(d).stillOpen);
    });
    QCOMPARE(list->Grid()->focusedValue("Code").toString(), focusedAfter);
    if (onTop)
        QCOMPARE(list->Grid()->topRow(), list->Grid()->focusedRow());
    QVERIFY(!gRelocateRow || relocation != int(TRelocate::Globals));
}

void TestPatternOptions::modalListRunsInsideADialog()
{
    addRow("A1");
    const int b = addRow("B1");
    TListSpec spec = listSpec();
    auto *list = new TKindsList(spec);
    ModalResponder modal;
    int rows = -1;
    modal.expect("frmKINDS").then([&](QDialog *d) {
        auto *inner = d->findChild<TKindsList *>();
        QVERIFY(inner);
        rows = inner->Grid()->rowCount();
        inner->Grid()->locate("RecID", b);
        QTest::keyClick(inner->Grid()->view(), Qt::Key_Return);   // Update inside the dialog
        QCOMPARE(inner->Grid()->focusedValue("RecID").toInt(), b);
        QTest::keyClick(inner->Grid()->view(), Qt::Key_Escape);
    });
    modal.expect("frmKINDSA").then([&](QDialog *d) {
        type(d, "edName", "INSIDE");
        QVERIFY(!PressSave(d).stillOpen);
    });
    TListScreen::ExecModal(list, nullptr);
    QCOMPARE(rows, 2);
    QCOMPARE(row(b), QString("CORVANE|B1|S|D|0||INSIDE"));
    QCOMPARE(modal.shown().size(), 2);
    QCOMPARE(modal.shown().first().result, int(QDialog::Accepted));
}

// Esc in the open suite list closes that list only; the next Esc closes the window.
void TestPatternOptions::escInAnOpenDropDownKeepsTheList()
{
    TListSpec spec = listSpec();
    spec.suiteCombo = true;
    TKindsList *list = showList(spec);
    list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(list));
    auto *combo = list->findChild<QComboBox *>("cmbSuite");
    QVERIFY(combo);
    combo->setFocus();
    combo->showPopup();
    QTRY_VERIFY(combo->view()->isVisible());
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    QTRY_VERIFY(!combo->view()->isVisible());
    QCoreApplication::processEvents();     // the key is over
    QVERIFY(list->isVisible());
    // Esc outside the list still closes the window (which frees itself).
    const QPointer<TKindsList> alive(list);
    m_list.release();
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!alive);
}

void TestPatternOptions::extraStatementsShareTheTransaction()
{
    const int a = addRow("A1");
    ModalResponder modal;
    modal.expect("QMessageBox").accept().repeatedly();  // the executor's message
    for (const bool failing : {true, false}) {
        TKindsMaint maint;
        maint.xFunction = 1;
        maint.xSuite = "CORVANE";
        maint.SetText("edCode", "X1");
        maint.extra = {QString("UPDATE tstKinds SET Name = 'COUNTED' WHERE RecID = %1").arg(a),
                       failing ? "UPDATE tstNoSuchTable SET A = 1" : "SELECT 1"};
        QCOMPARE(maint.InsertRecord(), !failing);
        const int added = m_env->scalar("SELECT COUNT(*) FROM tstKinds WHERE Code = 'X1'").toInt();
        QCOMPARE(added, failing ? 0 : 1);
        QCOMPARE(row(a).value(0, 6), QString(failing ? "NA1" : "COUNTED"));
    }
}

void TestPatternOptions::newRecIdIsReadBack()
{
    addRow("A1");
    TMaintSpec spec = kindsSpec();
    spec.readNewRecId = true;
    TKindsMaint maint(spec);
    maint.xFunction = 1;
    maint.xSuite = "CORVANE";
    maint.SetText("edCode", "NEW");
    QVERIFY(maint.InsertRecord());
    QVERIFY(maint.NewRecID() > 0);
    QCOMPARE(maint.NewRecID(),
             m_env->scalar("SELECT RecID FROM tstKinds WHERE Code = 'NEW'").toInt());
}

void TestPatternOptions::specFaultsFailAtConstruction()
{
    TMaintSpec misspelt = kindsSpec();
    misspelt.fields[5].column = "Nmae";
    QVERIFY_THROWS_EXCEPTION(std::logic_error, TKindsMaint{misspelt});
    TMaintSpec noKey = kindsSpec();
    noKey.keyField = "edKode";
    QVERIFY_THROWS_EXCEPTION(std::logic_error, TKindsMaint{noKey});
    TMaintSpec unknownColumn = kindsSpec();
    unknownColumn.updateColumns << "Colour";
    QVERIFY_THROWS_EXCEPTION(std::logic_error, TKindsMaint{unknownColumn});
    // A column of the table that no field writes: found before anything is written.
    TMaintSpec unwritten = kindsSpec();
    unwritten.suiteColumn.clear();
    TKindsMaint maint(unwritten);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, maint.VerifyStatements());
    QVERIFY(TMaintScreen::SpecFaults(kindsSpec(), {"RecID", "Suite", "Code", "Usage", "Side",
                                                   "Rate", "StartDate", "Name"}).isEmpty());
    // Columns written without a field are checked against the table too.
    for (const char *kind : {"fixed", "computed", "kept"}) {
        TMaintSpec stray = kindsSpec();
        if (kind == QLatin1String("fixed"))
            stray.fixedLiterals.insert("Nmae", "N''");
        else if (kind == QLatin1String("computed"))
            stray.computedColumns << "Nmae";
        else
            stray.keptColumns << "Nmae";
        QVERIFY_THROWS_EXCEPTION(std::logic_error, TKindsMaint{stray});
    }
}

void TestPatternOptions::defaultStatementColumns()
{
    // Without column lists the insert writes the suite, the fields and the fixed literals; the
    // update leaves the suite, the key field, the fixed literals and the kept columns as added.
    TMaintSpec spec = kindsSpec();
    spec.insertColumns.clear();
    spec.updateColumns.clear();
    spec.fields.removeLast();   // edName
    spec.fixedLiterals = {{"Name", "N'FIXED'"}};
    spec.keptColumns = {"StartDate"};
    TKindsMaint add(spec);
    add.xFunction = 1;
    add.xSuite = "CORVANE";
    add.SetText("edCode", "D1");
    add.SetText("cmbUsage", "N");
    add.SetText("edStartDate", "2026/01/02");
    QVERIFY(add.InsertRecord());
    const int id = m_env->scalar("SELECT RecID FROM tstKinds WHERE Code = 'D1'").toInt();
    QCOMPARE(row(id), QString("CORVANE|D1|N|D|0|2026/01/02|FIXED"));
    TKindsMaint change(spec);
    change.xFunction = 2;
    change.xRecID = id;
    change.xSuite = "RETAIL";
    change.SetText("edCode", "D2");
    change.SetText("cmbUsage", "S");
    change.SetText("grpSide", "C");
    change.SetText("edStartDate", "2026/03/04");
    QVERIFY(change.UpdateRecord());
    QCOMPARE(row(id), QString("CORVANE|D1|S|C|0|2026/01/02|FIXED"));
}

void TestPatternOptions::incrementalSearchOnNamedColumns()
{
    for (const char *code : {"AB1", "BA1", "BC1", "CA1"})
        addRow(code);
    TListSpec spec = listSpec();
    spec.searchFields = {"Code"};
    TKindsList *list = showList(spec);
    QTableView *view = list->Grid()->view();
    QTest::keyClicks(view, "bc");
    QCOMPARE(list->Grid()->focusedValue("Code").toString(), QString("BC1"));
    QVERIFY(!list->Grid()->isFindPanelVisible());
    QTest::keyClicks(view, "x");   // nothing begins with "bcx": the row stays
    QCOMPARE(list->Grid()->focusedValue("Code").toString(), QString("BC1"));
}

void TestPatternOptions::deleteKeepsSaveCaptionAndCentres()
{
    const int id = addRow("A1");
    TListSpec spec = listSpec();
    spec.maintCentred = true;
    TKindsList *list = showList(spec);
    list->adjust = [](TMaintSpec &s) { s.deleteCaption = false; };
    QString view;
    QPoint offset;
    OpenInMode(list, "frmKINDSA", 3, id, [&](QDialog *d) {
        view = ModeView(d);
        offset = d->frameGeometry().center() - list->window()->frameGeometry().center();
        QTest::keyClick(d, Qt::Key_F10);
    });
    QCOMPARE(view, QString("panel disabled|Save|Press [F10] to Delete"));
    QVERIFY2(offset.manhattanLength() <= 4, qPrintable(QString("%1,%2").arg(offset.x())
                                                           .arg(offset.y())));
    QCOMPARE(m_env->scalar(QString("SELECT COUNT(*) FROM tstKinds WHERE RecID = %1").arg(id))
                 .toInt(), 0);
}

void TestPatternOptions::databaseChosenWhenTheListOpens()
{
    addRow("COMMON");
    QVERIFY(m_env->createDatabase("CRVKINDS", crv::sql::SchemaKind::Company));
    QVERIFY(m_env->connectCompany("CRVKINDS"));
    QVERIFY(m_env->exec(FixtureTable, &gData.Corvane));
    QVERIFY(m_env->exec("INSERT INTO tstKinds (Suite, Code, Name) VALUES ('CORVANE', 'CO1', 'A')",
                        &gData.Corvane));
    m_list = std::make_unique<TKindsList>(listSpec());
    m_list->SetDatabase(TScreenDb::Company);
    m_list->SetMdiChild(false);
    m_list->show();
    QCOMPARE(m_list->Grid()->rowCount(), 1);
    QCOMPARE(m_list->Grid()->focusedValue("Code").toString(), QString("CO1"));
    const int co1 = m_list->Grid()->focusedValue("RecID").toInt();
    OpenInMode(m_list.get(), "frmKINDSA", 2, co1, [&](QDialog *d) {
        QCOMPARE(static_cast<TMaintScreen *>(d)->Text("edName"), QString("A"));
        type(d, "edName", "COMPANY");
        QVERIFY(!PressSave(d).stillOpen);
    });
    QCOMPARE(m_env->scalar("SELECT Name FROM tstKinds WHERE Code = 'CO1'", &gData.Corvane)
                 .toString(), QString("COMPANY"));
    QCOMPARE(m_env->scalar("SELECT Name FROM tstKinds WHERE Code = 'COMMON'").toString(),
             QString("NCOMMON"));
}

void TestPatternOptions::busyCursorAroundTheGridRead()
{
    addRow("A1");
    TListSpec spec = listSpec();
    spec.busyCursor = true;
    m_list = std::make_unique<TKindsList>(spec);
    m_list->SetMdiChild(false);
    QList<int> shapes;
    connect(m_list->Grid(), &crv::ui::DataGrid::focusedRowChanged, this, [&shapes] {
        const QCursor *cursor = QApplication::overrideCursor();
        shapes << (cursor ? int(cursor->shape()) : -1);
    });
    m_list->show();
    QVERIFY(!shapes.isEmpty());
    QCOMPARE(shapes.first(), int(Qt::WaitCursor));
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TestPatternOptions)
#include "tst_patternoptions.moc"

// Fields placed in a panel above the entries, in group boxes side by side on tab pages and
// beside one another: each sits where its group says, the first page shows on opening, the
// delete look leaves the panel above enabled, and a save writes the fields of every page.
void TestPatternOptions::groupsPagesAndPanels()
{
    const int id = addRow("A1");
    TKindsList *list = showList();
    list->adjust = [](TMaintSpec &s) {
        s.groups = {
            {"pnlTop", "", TFieldGroup::Kind::Header},
            {"tsFirst", "First Page", TFieldGroup::Kind::Page},
            {"grpUsage", "[ Usage Box ]", TFieldGroup::Kind::Box, "tsFirst"},
            {"grpSide", "[ Side Box ]", TFieldGroup::Kind::Box, "tsFirst", 1, 220},
            {"tsSecond", "Second Page", TFieldGroup::Kind::Page},
        };
        s.fields[0] = s.fields[0].In("pnlTop");
        s.fields[1] = s.fields[1].In("grpUsage");
        s.fields[2].label.clear();
        s.fields[2] = s.fields[2].In("grpSide");
        s.fields[3] = s.fields[3].In("grpUsage");
        s.fields[4] = s.fields[4].In("tsSecond");
        s.fields[5] = s.fields[5].In("tsSecond").Beside();
    };
    QStringList seen;
    auto inside = [](QWidget *w, QWidget *group) { return group && group->isAncestorOf(w); };
    OpenInMode(list, "frmKINDSA", 3, id, [&](QDialog *d) {
        auto *pages = d->findChild<QTabWidget *>("pgMain");
        QVERIFY(pages);
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->tabText(0) + "|" + pages->tabText(1), QString("First Page|Second Page"));
        QCOMPARE(pages->currentIndex(), 0);
        auto *usage = d->findChild<QGroupBox *>("grpUsage");
        auto *side = d->findChild<QGroupBox *>("grpSide");
        QVERIFY(usage && side);
        QCOMPARE(usage->title(), QString("[ Usage Box ]"));
        QVERIFY(inside(usage, pages->widget(0)) && inside(side, pages->widget(0)));
        QVERIFY(inside(d->findChild<QWidget *>("cmbUsage"), usage));
        QLabel *usageLabel = nullptr;
        for (QLabel *label : d->findChildren<QLabel *>()) {
            if (label->buddy() == d->findChild<QWidget *>("cmbUsage"))
                usageLabel = label;
        }
        QVERIFY(inside(usageLabel, usage));
        QVERIFY(inside(d->findChild<QWidget *>("edRate"), usage));
        QVERIFY(inside(d->findChild<QWidget *>("grpSide"), side));
        // An empty label in a group: the caption says it, no label of its own.
        for (QLabel *label : d->findChildren<QLabel *>())
            QVERIFY(label->buddy() != d->findChild<QWidget *>("grpSide"));
        QVERIFY(side->mapTo(d, QPoint()).x() > usage->mapTo(d, QPoint()).x());
        QWidget *start = d->findChild<QWidget *>("edStartDate");
        QWidget *name = d->findChild<QWidget *>("edName");
        QVERIFY(inside(start, pages->widget(1)) && inside(name, pages->widget(1)));
        pages->setCurrentIndex(1);
        QTest::qWait(10);
        QCOMPARE(name->mapTo(d, QPoint()).y(), start->mapTo(d, QPoint()).y());
        QVERIFY(name->mapTo(d, QPoint()).x() > start->mapTo(d, QPoint()).x());
        QWidget *top = d->findChild<QWidget *>("pnlTop");
        QVERIFY(inside(d->findChild<QWidget *>("edCode"), top));
        QVERIFY(!inside(top, d->findChild<QWidget *>("pnlMain")));
        seen << QString("%1|%2").arg(top->isEnabled()).arg(
            d->findChild<QWidget *>("pnlMain")->isEnabled());
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(seen, QStringList{"1|0"});

    // An add with a field on each page and in the panel: every one is written.
    OpenInMode(list, "frmKINDSA", 1, 0, [&](QDialog *d) {
        type(d, "edCode", "B2");
        d->findChild<QTabWidget *>("pgMain")->setCurrentIndex(1);
        type(d, "edName", "on page two");
        QTest::keyClick(d, Qt::Key_F10);
    });
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     "SELECT Code, Name FROM tstKinds WHERE Code = 'B2'"
                                     " ORDER BY RecID"),
             QString("B2|on page two"));
}
