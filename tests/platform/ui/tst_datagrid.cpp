// The data grid as a list screen uses it: column looks, navigation and locate, find panel,
// boxes, sorting and filtering, layouts, spreadsheet export, and a million rows.
#include "platform/os/Paths.h"
#include "platform/sql/Connection.h"
#include "platform/ui/CheckEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridModel.h"
#include "support/EmbeddedServer.h"
#include "support/FullDisk.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using crv::ui::DataGrid;
using crv::ui::GridColumn;
using crv::ui::GridTable;

namespace {

const QStringList Fields{"RecID", "Suite", "ModCode", "ModName", "MonthEnd", "Usage", "Rate"};

QList<QVariantList> moduleRows()
{
    return {
        {1, "CORVANE", "DEB", "DEBTORS", "Y", "1", 15.0},
        {2, "CORVANE", "GL", "=1+1", "N", "2", 1234.5},
        {3, "CORVANE", "STK", "STOCK", "Y", "9", QVariant()},
        {4, "CORVANE", "CRD", "creditors", "N", "1", 0.25},
    };
}

QList<GridColumn> moduleColumns()
{
    GridColumn rec{"RecID"};
    rec.visible = false;
    GridColumn suite{"Suite"};
    suite.visible = false;
    GridColumn code{"ModCode", "Module"};
    code.centred = true;
    GridColumn name{"ModName", "Module Name"};
    GridColumn month{"MonthEnd", "Run Mth.End"};
    month.kind = GridColumn::Kind::Check;
    GridColumn usage{"Usage"};
    usage.kind = GridColumn::Kind::Lookup;
    usage.lookup = {{"1", "Input and Output"}, {"2", "Input Only"}};
    GridColumn rate{"Rate"};
    rate.displayFormat = "#,##0.00";
    return {rec, suite, code, name, month, usage, rate};
}

} // namespace

class TestDataGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void columnLooks();
    void checkColumnReadsFlagsAsTheCheckBox();
    void navigationAndLocate();
    void keysAndSignals();
    void findPanel();
    void boxesSortingAndFilters();
    void layoutRoundTrip();
    void spreadsheetExport();
    void spreadsheetKeepsLiteralEscapes();
    void spreadsheetOnAFullDisk();
    void storageKeepsValues();
    void millionRows();
    void fromEmbeddedQuery();
    void streamedLoadMatchesQuery();
    void backgroundLoadKeepsRows_data();
    void backgroundLoadKeepsRows();
    void commandDuringLoad_data();
    void commandDuringLoad();
    void loadFailsOnTheWay();
    void textSortMatchesComparison_data();
    void textSortMatchesComparison();
    void findMatchesShownText_data();
    void findMatchesShownText();
    void findWaitsForTheLastKey();
    void sortAndFindFollowTheTextRule_data();
    void sortAndFindFollowTheTextRule();
    void findFollowsTheKeys_data();
    void findFollowsTheKeys();
    void findJobNarrowsExactly_data();
    void findJobNarrowsExactly();

private:
    DataGrid *m_grid = nullptr;
};

void TestDataGrid::init()
{
    m_grid = new DataGrid;
    m_grid->setObjectName("cxGrid1");
    m_grid->resize(800, 400);
    m_grid->setColumns(moduleColumns());
    m_grid->setRows(Fields, moduleRows());
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid));
}

void TestDataGrid::cleanup()
{
    delete m_grid;
    m_grid = nullptr;
}

void TestDataGrid::columnLooks()
{
    QTableView *view = m_grid->view();
    QAbstractItemModel *model = view->model();
    QCOMPARE(model->columnCount(), 7);
    QVERIFY(view->isColumnHidden(0));
    QVERIFY(view->isColumnHidden(1));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QString("Module"));
    QCOMPARE(model->headerData(5, Qt::Horizontal).toString(), QString("Usage"));
    QCOMPARE(model->index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    // Y/N as a check box: no text, a check state.
    QCOMPARE(model->index(0, 4).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model->index(1, 4).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(model->index(0, 4).data(Qt::DisplayRole).toString().isEmpty());
    QCOMPARE(m_grid->displayText(0, "Usage"), QString("Input and Output"));
    QCOMPARE(m_grid->displayText(2, "Usage"), QString("9")); // unknown code shows itself
    QCOMPARE(m_grid->displayText(1, "Rate"), QLocale::system().toString(1234.5, 'f', 2));
    QCOMPARE(m_grid->displayText(2, "Rate"), QString());
    QVERIFY(!(model->flags(model->index(0, 3)) & Qt::ItemIsEditable));
    // No definition: every field gets a column.
    m_grid->clearColumns();
    QCOMPARE(model->columnCount(), Fields.size());
    QVERIFY(!view->isColumnHidden(0));
}

// The list's check column and the form's check box read a stored flag the same way: "Y",
// trailing blanks aside; "y" and the rest are clear.
void TestDataGrid::checkColumnReadsFlagsAsTheCheckBox()
{
    const QVariantList flags{"Y", "Y  ", "y", " Y", "N", "", "YES", "x", QVariant()};
    QList<QVariantList> rows;
    for (int i = 0; i < flags.size(); ++i)
        rows << QVariantList{i + 1, "CORVANE", QString("M%1").arg(i), "NAME", flags.at(i), "1",
                             1.0};
    m_grid->setRows(Fields, rows);
    QAbstractItemModel *model = m_grid->view()->model();
    crv::ui::CheckEdit box;
    for (int i = 0; i < flags.size(); ++i) {
        box.setValue(flags.at(i).toString());
        const bool ticked =
            model->index(i, 4).data(Qt::CheckStateRole).toInt() == int(Qt::Checked);
        QVERIFY2(ticked == (i < 2), qPrintable(flags.at(i).toString()));
        QVERIFY2(ticked == box.isChecked(), qPrintable(flags.at(i).toString()));
    }
}

void TestDataGrid::navigationAndLocate()
{
    QCOMPARE(m_grid->focusedRow(), 0);
    m_grid->last();
    QCOMPARE(m_grid->focusedValue("ModCode").toString(), QString("CRD"));
    m_grid->prior();
    QCOMPARE(m_grid->focusedValue("modcode").toString(), QString("STK"));
    m_grid->next();
    m_grid->next(); // stays on the last row
    QCOMPARE(m_grid->focusedRow(), 3);
    m_grid->first();
    QCOMPARE(m_grid->focusedValue("RecID").toInt(), 1);

    QVERIFY(m_grid->locate("RecID", 3));
    QCOMPARE(m_grid->focusedValue("ModCode").toString(), QString("STK"));
    QVERIFY(m_grid->locate("RecID", "2"));
    QCOMPARE(m_grid->focusedRow(), 1);
    QVERIFY(!m_grid->locate("RecID", 99));
    QCOMPARE(m_grid->focusedRow(), 1);
    QVERIFY(!m_grid->locate("NoSuchField", 1));

    // After a rebuild the focus is on the first row again.
    m_grid->setRows(Fields, moduleRows());
    QCOMPARE(m_grid->focusedRow(), 0);
    m_grid->setRows(Fields, {});
    QCOMPARE(m_grid->focusedRow(), -1);
    QVERIFY(!m_grid->focusedValue("RecID").isValid());

    QList<QVariantList> many;
    for (int i = 0; i < 500; ++i)
        many.append({i, "CORVANE", QString::number(i), "N", "N", "1", 1.0});
    m_grid->setRows(Fields, many);
    m_grid->scrollToTop(200);
    QCOMPARE(m_grid->topRow(), 200);

    // A loop over many rows moves the focus without scrolling, then shows where it is.
    m_grid->setFocusedRow(450, false);
    QCOMPARE(m_grid->focusedValue("RecID").toInt(), 450);
    QCOMPARE(m_grid->topRow(), 200);
    m_grid->revealFocusedRow();
    QTableView *view = m_grid->view();
    const QRect shown = view->visualRect(view->currentIndex());
    QVERIFY(view->viewport()->rect().contains(shown));
    QVERIFY(view->hasAutoScroll());
    m_grid->setFocusedRow(10);
    QVERIFY(view->viewport()->rect().contains(view->visualRect(view->currentIndex())));
}

void TestDataGrid::keysAndSignals()
{
    QTableView *view = m_grid->view();
    view->setFocus();
    QSignalSpy focused(m_grid, &DataGrid::focusedRowChanged);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(m_grid->focusedRow(), 1);
    QCOMPARE(focused.last().first().toInt(), 1);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(m_grid->focusedRow(), 3);

    QSignalSpy enter(m_grid, &DataGrid::enterPressed);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(enter.count(), 1);

    QSignalSpy doubled(m_grid, &DataGrid::rowDoubleClicked);
    const QRect cell = view->visualRect(view->model()->index(2, 3));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(doubled.count(), 1);
    QCOMPARE(doubled.first().first().toInt(), 2);
}

void TestDataGrid::findPanel()
{
    QVERIFY(!m_grid->isFindPanelVisible());
    QTableView *view = m_grid->view();
    view->setFocus();
    // Typing does nothing until the screen asks for it.
    QTest::keyClick(view, Qt::Key_S);
    QVERIFY(!m_grid->isFindPanelVisible());

    QSignalSpy shown(m_grid, &DataGrid::findPanelVisibleChanged);
    m_grid->setFindOnTyping(true);
    QTest::keyClick(view, Qt::Key_S);
    QVERIFY(m_grid->isFindPanelVisible());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(m_grid->findText(), QString("s"));
    QVERIFY(m_grid->findEdit()->hasFocus());
    QTest::keyClicks(m_grid->findEdit(), "o");
    QCOMPARE(m_grid->findText(), QString("so"));
    QCOMPARE(m_grid->rowCount(), 0);
    m_grid->setFindText("TOR"); // DEBTORS, creditors: case ignored
    QCOMPARE(m_grid->rowCount(), 2);
    QCOMPARE(m_grid->focusedValue("ModCode").toString(), QString("DEB"));
    m_grid->setFindText("Output"); // lookup texts are searched as shown
    QCOMPARE(m_grid->rowCount(), 2);
    m_grid->setFindText("CORVANE"); // hidden columns are not searched
    QCOMPARE(m_grid->rowCount(), 0);

    m_grid->hideFindPanel();
    QVERIFY(!m_grid->isFindPanelVisible());
    QCOMPARE(shown.count(), 2);
    QCOMPARE(m_grid->rowCount(), 4);
    QVERIFY(m_grid->findText().isEmpty());

    m_grid->setFindOnTyping(false);
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(m_grid->isFindPanelVisible());
    auto *close = m_grid->findChild<QAbstractButton *>("btnFindClose");
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!m_grid->isFindPanelVisible());
}

void TestDataGrid::boxesSortingAndFilters()
{
    QVERIFY(!m_grid->isGroupByBoxVisible());
    m_grid->toggleGroupByBox();
    QVERIFY(m_grid->isGroupByBoxVisible());
    QVERIFY(m_grid->findChild<QLabel *>("groupByBox")->isVisible());
    m_grid->toggleGroupByBox();
    QVERIFY(!m_grid->isGroupByBoxVisible());

    QHeaderView *header = m_grid->view()->horizontalHeader();
    const int x = header->sectionViewportPosition(3) + 5;
    // Filtering off: a header click does not sort.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    QVERIFY(m_grid->sortField().isEmpty());
    QCOMPARE(m_grid->displayText(0, "ModCode"), QString("DEB"));

    m_grid->toggleColumnFiltering();
    QVERIFY(m_grid->isColumnFiltering());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    QCOMPARE(m_grid->sortField(), QString("ModName"));
    // Text sorts ignoring case: =1+1, creditors, DEBTORS, STOCK.
    QCOMPARE(m_grid->displayText(0, "ModName"), QString("=1+1"));
    QCOMPARE(m_grid->displayText(1, "ModName"), QString("creditors"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    QCOMPARE(m_grid->sortOrder(), Qt::DescendingOrder);
    QCOMPARE(m_grid->displayText(0, "ModName"), QString("STOCK"));

    m_grid->sortBy("Rate"); // NULL first, then numbers as numbers
    QCOMPARE(m_grid->displayText(0, "ModCode"), QString("STK"));
    QCOMPARE(m_grid->displayText(3, "ModCode"), QString("GL"));

    m_grid->setColumnFilter("MonthEnd", {"Y"});
    QCOMPARE(m_grid->rowCount(), 2);
    m_grid->toggleColumnFiltering(); // off: filters go with their buttons
    QCOMPARE(m_grid->rowCount(), 4);
}

void TestDataGrid::layoutRoundTrip()
{
    QHeaderView *header = m_grid->view()->horizontalHeader();
    header->moveSection(header->visualIndex(3), 2); // name before code
    m_grid->view()->setColumnHidden(5, true);
    m_grid->view()->setColumnWidth(3, 222);
    m_grid->setGroupByBoxVisible(true);
    m_grid->setColumnFiltering(true);
    m_grid->sortBy("ModCode", Qt::DescendingOrder);
    const QString layout = m_grid->saveLayout();
    QVERIFY(layout.startsWith("[Grid]\r\n"));

    DataGrid other;
    other.setColumns(moduleColumns());
    other.setRows(Fields, moduleRows());
    QVERIFY(other.restoreLayout(layout));
    QCOMPARE(other.saveLayout(), layout);
    QCOMPARE(other.columnStates().at(2).field, QString("ModName"));
    QVERIFY(other.view()->isColumnHidden(5));
    QCOMPARE(other.view()->columnWidth(3), 222);
    QVERIFY(other.isGroupByBoxVisible());
    QCOMPARE(other.displayText(0, "ModCode"), QString("STK"));

    QVERIFY(!other.restoreLayout("not a layout"));
    QVERIFY(!other.restoreLayout(QString()));
}

void TestDataGrid::spreadsheetExport()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.xlsx");
    m_grid->view()->setColumnHidden(5, true);
    QString error;
    const mode_t mask = ::umask(022);
    QVERIFY2(m_grid->exportToXlsx(path, &error), qPrintable(error));
    ::umask(mask);
    QVERIFY(!crv::os::isReadableByOthers(path)); // owner-only, as the folders it goes to
    QProcess py;
    py.start("/usr/bin/python3",
             {"-c",
              "import sys, openpyxl\n"
              "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
              "for row in ws.iter_rows():\n"
              "    print('|'.join('%s:%s' % (c.data_type, c.value) for c in row))\n",
              path});
    QVERIFY(py.waitForFinished(20000));
    QCOMPARE(py.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split('\n');
    QCOMPARE(lines.at(0), QString("s:Module|s:Module Name|s:Run Mth.End|s:Rate"));
    QCOMPARE(lines.at(1), QString("s:DEB|s:DEBTORS|s:Y|n:15"));
    QCOMPARE(lines.at(2), QString("s:GL|s:=1+1|s:N|n:1234.5")); // text, never a formula
    QCOMPARE(lines.at(3), QString("s:STK|s:STOCK|s:Y|n:None"));

    QVERIFY(!m_grid->exportToXlsx(dir.filePath("no/such/folder/grid.xlsx"), &error));
    QVERIFY(!error.isEmpty());
}

// A spreadsheet reader decodes "_xHHHH_" (the writer's own escape of a CR): a text holding
// such a run literally reads back as it was, captions too. openpyxl hands inline strings over
// undecoded, so the test decodes them as the file format says.
void TestDataGrid::spreadsheetKeepsLiteralEscapes()
{
    // The reader is a tool the test needs; without it the test cannot run. Once it runs,
    // whatever it reads (or fails to read) is checked.
    QProcess probe;
    probe.start("/usr/bin/python3", {"-c", "import openpyxl"});
    if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit
        || probe.exitCode() != 0)
        QSKIP("python3 with openpyxl is not installed");
    // One character ahead of the runs puts an escape at 32,761 written characters, where its
    // seven no longer fit: a cut that counts an escape as one character writes 32,768.
    const QString full = "L" + QString("_x0041_").repeated(5000); // 35,001 characters
    const QStringList texts{"_x0041_", "a\rb", "__x0041__x0042_", "_x00", "_xZZZZ_",
                            "_x005F_", "x0041_", "", full};
    GridTable t({"_x0043_"});
    for (const QString &text : texts)
        t.appendRow({text});
    t.squeeze();
    m_grid->clearColumns();
    m_grid->setTable(std::move(t));
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.xlsx");
    QString error;
    QVERIFY2(m_grid->exportToXlsx(path, &error), qPrintable(error));
    // The escapes count in a cell's 32,767 characters: the long text is cut, and says so.
    QCOMPARE(error, QString("Text longer than 32767 characters was cut."));
    // Every cell of the first column down to the last row written, an empty or missing one
    // as "" (the reader gives None), each with its length as written.
    QProcess py;
    py.start("/usr/bin/python3",
             {"-c",
              "import sys, json, re, openpyxl\n"
              "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
              "x = re.compile(r'_x([0-9A-Fa-f]{4})_')\n"
              "dec = lambda v: x.sub(lambda m: chr(int(m.group(1), 16)), v)\n"
              "cells = [ws.cell(row=r, column=1).value for r in range(1, int(sys.argv[2]) + 1)]\n"
              "print(json.dumps([[dec(v or ''), len(v or '')] for v in cells]))\n",
              path, QString::number(texts.size() + 1)});
    QVERIFY(py.waitForFinished(20000));
    QVERIFY2(py.exitStatus() == QProcess::NormalExit && py.exitCode() == 0,
             qPrintable("the reader failed on the file: " + py.readAllStandardError()));
    QStringList read;
    QList<int> written;
    for (const QVariant &v : QJsonDocument::fromJson(py.readAllStandardOutput())
                                 .array()
                                 .toVariantList()) {
        read << v.toList().value(0).toString();
        written << v.toList().value(1).toInt();
    }
    QCOMPARE(read.size(), texts.size() + 1);
    const QString cut = read.takeLast();
    QCOMPARE(read, QStringList{"_x0043_"} + texts.mid(0, texts.size() - 1));
    // Cut between escapes: "L", 2,520 runs of 13 characters written, and no more (the next
    // run's escaped "_" would make 32,768).
    QCOMPARE(written.last(), 1 + 2520 * 13);
    QCOMPARE(cut, full.left(1 + 2520 * 7));
}

void TestDataGrid::spreadsheetOnAFullDisk()
{
    FullDisk disk;
    const QString path = disk.path() + "/grid.xlsx";
    if (disk.isMounted()) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier");
    }
    CRV_NEED_FULL_DISK(disk);
    QString error;
    QVERIFY(!m_grid->exportToXlsx(path, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("earlier"));
    disk.release();
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"grid.xlsx"});
}

void TestDataGrid::storageKeepsValues()
{
    // More distinct values than a dictionary holds, mixed kinds and NULLs in one column.
    GridTable t({"Id", "Text", "Mixed"});
    for (int i = 0; i < 600; ++i) {
        QVariant mixed = i % 3 == 0 ? QVariant() : (i % 3 == 1 ? QVariant(i) : QVariant(i + 0.5));
        t.appendRow({qlonglong(i) * 10000000000LL, QString("t\u00e9xt %1 \U0001F600").arg(i),
                     mixed});
    }
    t.appendRow({QVariant(), QString(), "text after numbers"});
    t.squeeze();
    QCOMPARE(t.rowCount(), 601);
    QCOMPARE(t.value(599, 0).toLongLong(), 5990000000000LL);
    QCOMPARE(t.text(599, 1), QString("t\u00e9xt 599 \U0001F600"));
    QVERIFY(t.isNull(300, 2));
    QCOMPARE(t.value(301, 2).toInt(), 301);
    QCOMPARE(t.value(302, 2).toDouble(), 302.5);
    QCOMPARE(t.value(600, 2).toString(), QString("text after numbers"));
    QVERIFY(t.isNull(600, 0));
    QVERIFY(!t.value(600, 0).isValid());
}

void TestDataGrid::millionRows()
{
    const QStringList fields{"RecID", "Suite", "ModCode", "ModName", "Display", "Rate"};
    auto make = [&fields](int rows, qint64 *raw) {
        GridTable t(fields);
        for (int i = 0; i < rows; ++i) {
            const QString code = QString::number(i % 100);
            const QString name = QStringLiteral("Module name %1").arg(i);
            t.appendRow({i, "CORVANE", code, name, i % 2 ? "Y" : "N", double(i % 1000) / 4});
            *raw += 4 + 7 + code.size() + name.size() + 1 + 8;
        }
        t.squeeze();
        return t;
    };
    // Showing a list costs no more than its rows: ten times the rows may take ten times as
    // long (thirty, for a busy machine), not a hundred.
    auto show = [this](GridTable &&t) {
        QElapsedTimer timer;
        timer.start();
        m_grid->clearColumns();
        m_grid->setTable(std::move(t));
        const QImage first = m_grid->grab().toImage();
        const qint64 ms = timer.elapsed();
        return first.isNull() ? qint64(-1) : ms;
    };
    qint64 raw = 0;
    const qint64 small = show(make(100000, &raw));
    QVERIFY(small >= 0);
    constexpr int Rows = 1000000;
    raw = 0;
    GridTable t = make(Rows, &raw);
    QVERIFY2(t.memoryBytes() <= 2 * raw,
             qPrintable(QString("%1 bytes for %2 raw").arg(t.memoryBytes()).arg(raw)));
    const qint64 large = show(std::move(t));
    QVERIFY(large >= 0);
    QCOMPARE(m_grid->rowCount(), Rows);
    QVERIFY2(large <= 30 * std::max<qint64>(small, 10),
             qPrintable(QString("%1 rows shown in %2 ms, ten times as many in %3 ms")
                            .arg(Rows / 10).arg(small).arg(large)));
    m_grid->last();
    QCOMPARE(m_grid->focusedValue("ModName").toString(), QString("Module name 999999"));
    QVERIFY(m_grid->locate("RecID", 765432));
    QCOMPARE(m_grid->focusedRow(), 765432);
}

void TestDataGrid::fromEmbeddedQuery()
{
    EmbeddedServer server;
    QVERIFY(server.createDatabase(EmbeddedServer::CommonDb, EmbeddedServer::SchemaKind::Common));
    crv::sql::Connection db("CorvaneCommon");
    QVERIFY2(db.open(server.connectionString(EmbeddedServer::CommonDb)), qPrintable(db.lastError()));
    for (const char *code : {"STK", "DEB", "GL"}) {
        QVERIFY(db.exec("INSERT INTO vcModules (Suite, ModCode, ModName, MonthEnd, TimeOut) "
                        "VALUES ('CORVANE', ?, ?, 'Y', 30)",
                        {QString(code), QString(code) + " NAME"}));
    }
    crv::sql::Query query(&db);
    query.setSql("SELECT * FROM vcModules WITH (NOLOCK) WHERE Suite = 'CORVANE' ORDER BY ModCode ");
    QVERIFY2(query.open(), qPrintable(query.lastError()));
    m_grid->setQuery(query);
    QCOMPARE(m_grid->rowCount(), 3);
    QCOMPARE(m_grid->displayText(0, "ModCode"), QString("DEB"));
    QCOMPARE(m_grid->view()->model()->index(0, 4).data(Qt::CheckStateRole).toInt(),
             int(Qt::Checked));
    QVERIFY(m_grid->locate("RecID", 1));
    QCOMPARE(m_grid->focusedValue("ModCode").toString(), QString("STK"));
    QCOMPARE(m_grid->focusedValue("TimeOut").toInt(), 30);
}

void TestDataGrid::streamedLoadMatchesQuery()
{
    QTemporaryDir dir;
    QVERIFY(crv::sql::Connection::createEmbeddedDatabase(dir.path(), "Mix"));
    crv::sql::Connection db("Mix");
    QVERIFY2(db.open("Server=sqlite:" + dir.path() + ";Database=Mix"), qPrintable(db.lastError()));
    QVERIFY2(db.exec("CREATE TABLE Mix (Id INT, Txt NVARCHAR(100), Flag CHAR(1), Mixed "
                     "IMAGE, Bin VARBINARY(10), Code NVARCHAR(40), Num BIGINT)"),
             qPrintable(db.lastError()));
    // Dictionary columns, columns that leave the dictionary, NULLs, kinds mixed in a column;
    // dictionaries of many values met again and again: texts empty, short, longer than a
    // word and alike but for their last byte, whole numbers small, negative and wide.
    QVERIFY(db.beginTransaction());
    for (int i = 0; i < 600; ++i) {
        const QVariant mixed = i % 3 == 0 ? QVariant()
                             : (i % 3 == 1 ? QVariant(i) : QVariant(i + 0.5));
        const QVariant flag = i % 7 == 0 ? QVariant() : QVariant(i % 2 ? "Y" : "N");
        const int k = (i * 37) % 250;
        const QVariant code = k == 0 ? QVariant("")
                            : QVariant(k % 2 ? QString("C%1").arg(k)
                                             : QString("LONGER CODE \u00e9 %1").arg(k));
        const qlonglong num = k % 3 == 0 ? k : (k % 3 == 1 ? -k : k * 100000000000LL);
        QVERIFY2(db.exec("INSERT INTO Mix (Id, Txt, Flag, Mixed, Bin, Code, Num) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?)",
                         {qlonglong(i) * 10000000000LL,
                          QString("t\u00e9xt %1 \U0001F600").arg(i % 400), flag, mixed,
                          i % 5 ? QVariant(QByteArray("b\0") + char(i)) : QVariant(), code,
                          num}),
                 qPrintable(db.lastError()));
    }
    QVERIFY(db.exec("INSERT INTO Mix (Id, Txt, Flag, Mixed) VALUES (NULL, '', 'Y', 'text')"));
    QVERIFY(db.commit());
    const QString sql = "SELECT * FROM Mix ORDER BY Id";

    crv::sql::Query query(&db);
    query.setSql(sql);
    QVERIFY2(query.open(), qPrintable(query.lastError()));
    const GridTable copied = GridTable::fromQuery(query);
    bool ok = false;
    QString error;
    const GridTable streamed = GridTable::fromStream(db, sql, {}, &error, &ok);
    QVERIFY2(ok, qPrintable(error));
    QCOMPARE(streamed.fields(), copied.fields());
    QCOMPARE(streamed.rowCount(), 601);
    for (int r = 0; r < copied.rowCount(); ++r) {
        for (int c = 0; c < copied.columnCount(); ++c) {
            const QVariant a = streamed.value(r, c), b = copied.value(r, c);
            QVERIFY2(a.metaType() == b.metaType() && a == b,
                     qPrintable(QString("row %1 column %2").arg(r).arg(c)));
            QCOMPARE(streamed.compare(r, 0, c), copied.compare(r, 0, c));
        }
        // The dictionaries' values are the rows' own, not only the same on both paths.
        for (const char *field : {"Code", "Num"}) {
            const int c = streamed.fieldIndex(field);
            const QVariant own = query.rows().at(r).at(c);
            if (own.isNull())
                QVERIFY(streamed.isNull(r, c));
            else
                QCOMPARE(streamed.value(r, c), own);
        }
    }

    m_grid->clearColumns();
    QVERIFY2(m_grid->loadFrom(db, sql), qPrintable(db.lastError()));
    QCOMPARE(m_grid->rowCount(), 601);
    QCOMPARE(m_grid->focusedRow(), 0);
    QVERIFY(m_grid->locate("Id", 10000000000LL));
    QCOMPARE(m_grid->focusedValue("Txt").toString(), QString("t\u00e9xt 1 \U0001F600"));

    // An SQL error leaves an empty grid and the engine's text.
    QVERIFY(!m_grid->loadFrom(db, "SELECT * FROM NoSuchTable"));
    QVERIFY(db.lastError().contains("NoSuchTable"));
    QCOMPARE(m_grid->rowCount(), 0);
    QCOMPARE(m_grid->table().fields(), copied.fields());
}

namespace {

/// A database of one table "Big" with rows of every kind the grid stores: a key, a code of
/// few values, a name shared by many rows, a number, a NULL now and then.
struct BigTable
{
    QTemporaryDir dir;
    crv::sql::Connection db{"Big"};

    bool make(int rows)
    {
        if (!crv::sql::Connection::createEmbeddedDatabase(dir.path(), "Big")
            || !db.open("Server=sqlite:" + dir.path() + ";Database=Big"))
            return false;
        if (!db.exec("CREATE TABLE Big (Id INT, Code NVARCHAR(3), Name NVARCHAR(40), "
                     "Amount FLOAT, Note NVARCHAR(10))")
            || !db.beginTransaction())
            return false;
        for (int i = 0; i < rows; ++i) {
            const QVariant note = i % 11 == 0 ? QVariant() : QVariant(QString("n%1").arg(i % 3));
            if (!db.exec("INSERT INTO Big (Id, Code, Name, Amount, Note) VALUES (?, ?, ?, ?, ?)",
                         {i, QString("C%1").arg(i % 4), QString("Name %1").arg((i * 7919) % 1000),
                          i * 0.25, note}))
                return false;
        }
        return db.commit();
    }
};

const QString BigSql = "SELECT * FROM Big ORDER BY Id";

} // namespace

void TestDataGrid::backgroundLoadKeepsRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("one block") << DataGrid::LoadFirstRows;
    QTest::newRow("one block and one") << DataGrid::LoadFirstRows + 1;
    QTest::newRow("many blocks") << 20 * DataGrid::LoadFirstRows + 3;
}

void TestDataGrid::backgroundLoadKeepsRows()
{
    QFETCH(int, rows);
    BigTable big;
    QVERIFY2(big.make(rows), qPrintable(big.db.lastError()));
    bool ok = false;
    QString error;
    const GridTable plain = GridTable::fromStream(big.db, BigSql, {}, &error, &ok);
    QVERIFY2(ok, qPrintable(error));

    m_grid->clearColumns();
    QSignalSpy focus(m_grid, &DataGrid::focusedRowChanged);
    QSignalSpy finished(m_grid, &DataGrid::loadFinished);
    QVERIFY2(m_grid->loadFrom(big.db, BigSql), qPrintable(big.db.lastError()));
    // A short result is there at once; a long one shows its first rows, the rest follows
    // (unless the reader was through before the window looked).
    const bool loading = m_grid->isLoading();
    QVERIFY(!loading || rows > DataGrid::LoadFirstRows);
    QCOMPARE(m_grid->loadedRowCount(), loading ? DataGrid::LoadFirstRows : rows);
    QCOMPARE(m_grid->view()->model()->rowCount(), m_grid->loadedRowCount());
    QCOMPARE(focus.size(), 1);
    QCOMPARE(focus.last().at(0).toInt(), rows ? 0 : -1);
    QTRY_VERIFY(!m_grid->isLoading());
    QCOMPARE(finished.size(), loading ? 1 : 0);
    if (!finished.isEmpty())
        QCOMPARE(finished.first().at(0).toBool(), true);
    QCOMPARE(m_grid->view()->model()->rowCount(), rows);

    const GridTable &loaded = m_grid->table();
    QCOMPARE(loaded.fields(), plain.fields());
    QCOMPARE(loaded.rowCount(), rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < plain.columnCount(); ++c) {
            const QVariant a = loaded.value(r, c), b = plain.value(r, c);
            QVERIFY2(a.metaType() == b.metaType() && a == b,
                     qPrintable(QString("row %1 column %2").arg(r).arg(c)));
        }
    }
    QCOMPARE(m_grid->focusedRow(), rows ? 0 : -1);
}

void TestDataGrid::commandDuringLoad_data()
{
    QTest::addColumn<QString>("command");
    for (const char *c : {"count", "locate", "last", "sort", "filter", "find", "export", "reload",
                          "reload long", "close"})
        QTest::newRow(c) << QString(c);
}

void TestDataGrid::commandDuringLoad()
{
    QFETCH(QString, command);
    constexpr int Rows = 30000;
    BigTable big;
    QVERIFY2(big.make(Rows), qPrintable(big.db.lastError()));
    m_grid->clearColumns();
    QVERIFY2(m_grid->loadFrom(big.db, BigSql), qPrintable(big.db.lastError()));
    // No event has run since: the rest of the rows is still on its way (unless the reader
    // was through before the window looked: the command then finds every row as well).
    if (!m_grid->isLoading())
        qWarning("the load ended before the command");

    if (command == "count") {
        QCOMPARE(m_grid->rowCount(), Rows);
        QCOMPARE(m_grid->dataRowCount(), Rows);
        QVERIFY(!m_grid->isLoading());
    } else if (command == "locate") {
        QVERIFY(m_grid->locate("Id", Rows - 2));
        QCOMPARE(m_grid->focusedRow(), Rows - 2);
        QCOMPARE(m_grid->focusedValue("Name").toString(),
                 QString("Name %1").arg(((Rows - 2) * 7919) % 1000));
    } else if (command == "last") {
        m_grid->last();
        QCOMPARE(m_grid->focusedValue("Id").toInt(), Rows - 1);
    } else if (command == "sort") {
        m_grid->sortBy("Id", Qt::DescendingOrder);
        QCOMPARE(m_grid->rowCount(), Rows);
        QCOMPARE(m_grid->displayText(0, "Id"), QString::number(Rows - 1));
        QCOMPARE(m_grid->displayText(Rows - 1, "Id"), QString("0"));
    } else if (command == "filter") {
        m_grid->setColumnFilter("Code", {"C3"});
        QCOMPARE(m_grid->rowCount(), Rows / 4);
        QCOMPARE(m_grid->displayText(Rows / 4 - 1, "Id"), QString::number(Rows - 1));
    } else if (command == "find") {
        // Typed while loading: the list follows the text once every row is there.
        m_grid->showFindPanel();
        QTest::keyClicks(m_grid->findEdit(), "name 99");
        QTRY_VERIFY(!m_grid->isBusy());
        int expected = 0;
        for (int i = 0; i < Rows; ++i)
            expected += QString("Name %1").arg((i * 7919) % 1000).contains("name 99",
                                                                           Qt::CaseInsensitive);
        QCOMPARE(m_grid->view()->model()->rowCount(), expected);
        QCOMPARE(m_grid->rowCount(), expected);
    } else if (command == "export") {
        QTemporaryDir dir;
        const QString path = dir.filePath("grid.xlsx");
        QString error;
        QVERIFY2(m_grid->exportToXlsx(path, &error), qPrintable(error));
        QProcess unzip;
        unzip.start("unzip", {"-p", path, "xl/worksheets/sheet1.xml"});
        QVERIFY(unzip.waitForFinished(60000));
        const QByteArray sheet = unzip.readAllStandardOutput();
        // The captions and every row.
        QCOMPARE(sheet.count("<row "), Rows + 1);
    } else if (command == "reload") {
        // A new load drops the one under way; the grid then holds the new rows only.
        QVERIFY(m_grid->loadFrom(big.db, "SELECT * FROM Big WHERE Id < 10 ORDER BY Id"));
        QVERIFY(!m_grid->isLoading());
        QCOMPARE(m_grid->rowCount(), 10);
        QTest::qWait(50);
        QCOMPARE(m_grid->rowCount(), 10);
    } else if (command == "reload long") {
        // Loads one after another, short and long: the end of each read reaches its own load
        // only, never one that came after it.
        for (int i = 0; i < 5; ++i) {
            QVERIFY(m_grid->loadFrom(big.db, "SELECT * FROM Big WHERE Id < 10 ORDER BY Id"));
            QVERIFY(m_grid->loadFrom(big.db, BigSql));
        }
        QSignalSpy finished(m_grid, &DataGrid::loadFinished);
        QTRY_VERIFY(!m_grid->isLoading());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(m_grid->rowCount(), Rows);
    } else if (command == "close") {
        // Gone while reading: the reader stops, nothing of it stays behind.
        delete m_grid;
        m_grid = nullptr;
        QTest::qWait(50);
        // The database is free again: a writer gets its lock at once.
        QVERIFY2(big.db.exec("DELETE FROM Big WHERE Id = 0"), qPrintable(big.db.lastError()));
    }
}

void TestDataGrid::loadFailsOnTheWay()
{
    // The statement fails at a row far down, after the first rows were shown: a negative
    // length on that row stands in for a read error.
    BigTable big;
    QVERIFY2(big.make(2000), qPrintable(big.db.lastError()));
    QVERIFY(big.db.exec("UPDATE Big SET Name = 'bad' WHERE Id = 1500"));
    m_grid->clearColumns();
    const QString sql = "SELECT Id, CASE WHEN Name = 'bad' THEN LEFT(Name, Id - 1501) "
                        "ELSE Name END AS Name FROM Big";
    QSignalSpy finished(m_grid, &DataGrid::loadFinished);
    if (!m_grid->loadFrom(big.db, sql)) {
        // The reader got there before the window looked: the failure comes at once.
        QVERIFY(big.db.lastError().contains("Invalid length parameter"));
        QCOMPARE(finished.size(), 0);
    } else {
        QVERIFY(m_grid->isLoading());
        QVERIFY(!m_grid->waitForLoad());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).toBool(), false);
        QVERIFY(finished.first().at(1).toString().contains("Invalid length parameter"));
    }
    // Either way as a plain load that fails: an empty grid.
    QVERIFY(!m_grid->isLoading());
    QCOMPARE(m_grid->rowCount(), 0);
    QCOMPARE(m_grid->focusedRow(), -1);
}

void TestDataGrid::textSortMatchesComparison_data()
{
    QTest::addColumn<bool>("descending");
    QTest::addColumn<int>("count");
    // A long list is sorted on several threads.
    QTest::newRow("ascending") << false << 3000;
    QTest::newRow("descending") << true << 3000;
    QTest::newRow("long ascending") << false << 150000;
    QTest::newRow("long descending") << true << 150000;
}

void TestDataGrid::textSortMatchesComparison()
{
    QFETCH(bool, descending);
    QFETCH(int, count);
    // Case variants, punctuation around the letters, long shared beginnings, empty text,
    // NULL, blanks (trailing ones too), control characters, text past ASCII, more than a
    // dictionary holds.
    const QStringList parts{"a", "A", "b", "_", "[", "~", "z", "Z", "0", " ", "\u00e9", "\u00c9",
                            "\U0001F600", "\uFFFD", "abcdefgh", "ABCDEFGH", "abcdefghij",
                            "-", ".", "'", "9", "/", "\t", "  ", "abcdefghijklmnopqrstuvwxy",
                            "ABCDEFGHIJKLMNOPQRSTUVWXY"};
    QList<QVariantList> rows;
    quint32 seed = 12345;
    auto next = [&seed] { seed = seed * 1103515245 + 12345; return (seed >> 8) % 1000; };
    for (int i = 0; i < count; ++i) {
        QString text;
        const int n = int(next() % 5);
        for (int k = 0; k < n; ++k)
            text += parts.at(int(next() % parts.size()));
        QVariant v = text;
        if (next() % 40 == 0)
            v = QVariant();
        rows << QVariantList{i, v};
    }
    GridTable t = GridTable::fromRows({"Id", "Text"}, rows);
    std::vector<int> keyed(size_t(t.rowCount()));
    for (int r = 0; r < t.rowCount(); ++r)
        keyed[size_t(r)] = r;
    std::vector<int> reference = keyed;
    t.sortRows(keyed, 1, descending);
    std::stable_sort(reference.begin(), reference.end(), [&](int a, int b) {
        const int c = t.compare(a, b, 1);
        return descending ? c > 0 : c < 0;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        QVERIFY2(keyed[i] == reference[i],
                 qPrintable(QString("place %1: row %2 (%3) where row %4 (%5) belongs")
                                .arg(i).arg(keyed[i]).arg(t.text(keyed[i], 1))
                                .arg(reference[i]).arg(t.text(reference[i], 1))));
    // A column of few values sorts by them too, equal rows in their order.
    std::vector<int> flags{0, 1, 2, 3, 4, 5};
    GridTable f = GridTable::fromRows({"Flag"}, {{"N"}, {"y"}, {QVariant()}, {"Y"}, {"n"}, {"N"}});
    f.sortRows(flags, 0, descending);
    const std::vector<int> expected = descending ? std::vector<int>{1, 3, 0, 4, 5, 2}
                                                 : std::vector<int>{2, 0, 4, 5, 1, 3};
    QCOMPARE(flags, expected);
}

void TestDataGrid::findMatchesShownText_data()
{
    QTest::addColumn<QString>("text");
    for (const char *t : {"de", "DE", "1", "25", "input", "Y", "=1", "\u00e9", "\U0001F600",
                          "1,234", "zz"})
        QTest::newRow(t) << QString::fromUtf8(t);
}

void TestDataGrid::findMatchesShownText()
{
    QFETCH(QString, text);
    // Enough rows that codes, names and numbers each leave their dictionary.
    QList<QVariantList> rows;
    for (int i = 0; i < 1200; ++i) {
        rows << QVariantList{i, "CORVANE", QString("C%1").arg(i),
                             i % 5 == 0 ? QString("d\u00c9bit %1 \U0001F600").arg(i)
                                        : QString("Debtors %1").arg(i),
                             i % 2 ? "Y" : "N", QString::number(i % 3), i * 1.25};
    }
    m_grid->setRows(Fields, rows);
    // The rows whose shown text holds the find text, in any visible column.
    const QStringList shown{"ModCode", "ModName", "MonthEnd", "Usage", "Rate"};
    QList<int> wanted;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        bool hit = false;
        for (const QString &field : shown)
            hit = hit || m_grid->displayText(r, field).contains(text, Qt::CaseInsensitive);
        if (hit)
            wanted << m_grid->dataRow(r);
    }
    const int expected = int(wanted.size());
    m_grid->setFindText(text);
    QCOMPARE(m_grid->rowCount(), expected);
    for (int r = 0; r < expected; ++r)
        QCOMPARE(m_grid->dataRow(r), wanted.at(r));
}

void TestDataGrid::findWaitsForTheLastKey()
{
    // A long list: each key only starts a short wait; the rows follow the last key.
    QList<QVariantList> rows;
    for (int i = 0; i < 60000; ++i)
        rows << QVariantList{i, "CORVANE", QString("C%1").arg(i % 50), QString("Name %1").arg(i),
                             "Y", "1", 1.0};
    m_grid->setRows(Fields, rows);
    m_grid->showFindPanel();
    QTest::keyClicks(m_grid->findEdit(), "name 5999");
    QVERIFY(m_grid->isBusy());
    QCOMPARE(m_grid->view()->model()->rowCount(), 60000);
    QTRY_VERIFY(!m_grid->isBusy());
    QCOMPARE(m_grid->view()->model()->rowCount(), 11);
    // Asking for the rows never sees a stale list: it finishes the find first.
    QTest::keyClick(m_grid->findEdit(), '9');
    QVERIFY(m_grid->isBusy());
    QCOMPARE(m_grid->rowCount(), 1);
    QCOMPARE(m_grid->focusedValue("RecID").toInt(), 59999);
    QVERIFY(!m_grid->isBusy());
}

namespace {

// Rows that tell the text rule apart: case, accents, trailing and leading blanks, empty text
// and NULL, digits, punctuation, numbers of both kinds and dates as the engine hands them out.
QList<QVariantList> ruleRows()
{
    const QVariant null;
    return {
        {1, "beta", 10, 5, "2024-03-01"},
        {2, "Alpha", -5, -2, "2023-12-31"},
        {3, "alpha ", 2.5, 0, "2024-01-15"},
        {4, "", 0, null, ""},
        {5, null, null, 5, null},
        {6, "\u00c4rger", 1000000, 2147483647, "2024-01-15 08:30:00"},
        {7, "zebra", -5, -2147483647 - 1, "2024-03-01"},
        {8, "ALPHA", 7, 1, "1999-07-04"},
        {9, "\u00e9clair", 3, 0, "2024-02-29"},
        {10, "eclair", 3.0, 100, "2024-02-29"},
        {11, "10 items", 12, 5, "2024-01-01"},
        {12, "9 items", 99, -1, "2024-01-01"},
        {13, "  lead", -1.5, 2, "2024-01-15 "},
        {14, "Beta-2", 4, 3, "2024-1-5"},
        {15, "beta 2", 4, 4, "2024-01-15"},
        {16, "Z\u00fcrich", 0.0, 1, "2023-12-31 23:59:59"},
    };
}

} // namespace

void TestDataGrid::sortAndFindFollowTheTextRule_data()
{
    QTest::addColumn<int>("fillers");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("order"); // 0 ascending, 1 descending, -1 no sort
    QTest::addColumn<QString>("find");
    QTest::addColumn<QList<int>>("expected");
    struct Case
    {
        const char *name;
        const char *field;
        int order;
        const char *find;
        QList<int> expected;
    };
    // Under the text rule case and trailing blanks are ignored (equal rows keep their order),
    // accents are kept and an accented letter sorts beside its base letter; NULL comes first,
    // then empty text; a blank sorts before punctuation, punctuation before digits and letters.
    const Case cases[] = {
        {"Name ascending", "Name", 0, "", {5, 4, 13, 11, 12, 2, 3, 8, 6, 1, 15, 14, 10, 9, 7, 16}},
        {"Name descending", "Name", 1, "", {16, 7, 9, 10, 14, 15, 1, 6, 2, 3, 8, 12, 11, 13, 4, 5}},
        {"Amount ascending", "Amount", 0, "",
         {5, 2, 7, 13, 4, 16, 3, 9, 10, 14, 15, 8, 1, 11, 12, 6}},
        {"Amount descending", "Amount", 1, "",
         {6, 12, 11, 1, 8, 14, 15, 9, 10, 3, 4, 16, 13, 2, 7, 5}},
        {"Qty ascending", "Qty", 0, "", {4, 7, 2, 12, 3, 9, 8, 16, 13, 14, 15, 1, 5, 11, 10, 6}},
        {"Qty descending", "Qty", 1, "", {6, 10, 1, 5, 11, 15, 14, 13, 8, 16, 3, 9, 12, 2, 7, 4}},
        {"Day ascending", "Day", 0, "", {5, 4, 8, 2, 16, 11, 12, 3, 13, 15, 6, 9, 10, 1, 7, 14}},
        {"Day descending", "Day", 1, "", {14, 1, 7, 9, 10, 6, 3, 13, 15, 11, 12, 16, 2, 8, 4, 5}},
        {"find alpha", "", -1, "alpha", {2, 3, 8}},
        {"find E", "", -1, "E", {1, 6, 7, 10, 11, 12, 13, 14, 15}},
        {"find accent", "", -1, "\u00c9", {9}},
        {"find blank digit", "", -1, " 2", {15, 16}},
        {"find minus five", "", -1, "-5", {2, 7, 14}},
        {"find a date", "", -1, "2024-01-15", {3, 6, 13, 15}},
        {"find a decimal", "", -1, "2.5", {3}},
        {"find sorted", "Name", 1, "a", {7, 9, 10, 14, 15, 1, 2, 3, 8, 13}},
    };
    // Few rows keep every column as a dictionary; more rows store text, whole numbers and
    // decimals as such; a long list is looked through between the window's events.
    for (int fillers : {0, 400, 50000}) {
        for (const Case &c : cases) {
            QTest::addRow("%d more, %s", fillers, c.name)
                << fillers << QString(c.field) << c.order << QString::fromUtf8(c.find)
                << c.expected;
        }
    }
}

void TestDataGrid::sortAndFindFollowTheTextRule()
{
    QFETCH(int, fillers);
    QFETCH(QString, field);
    QFETCH(int, order);
    QFETCH(QString, find);
    QFETCH(QList<int>, expected);
    QList<QVariantList> rows = ruleRows();
    // Rows after the ones looked at, which no find text here matches.
    for (int i = 0; i < fillers; ++i)
        rows << QVariantList{17 + i, QString("zzz %1").arg(i), 2e7 + i, 1000 + i,
                             QString("2099 %1").arg(i)};
    m_grid->clearColumns();
    m_grid->setRows({"Id", "Name", "Amount", "Qty", "Day"}, rows);
    if (order >= 0)
        m_grid->sortBy(field, order == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (!find.isEmpty()) {
        m_grid->showFindPanel();
        QTest::keyClicks(m_grid->findEdit(), find);
        QTRY_VERIFY(!m_grid->isBusy());
    }
    QList<int> seen;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const int id = m_grid->table().value(m_grid->dataRow(r), 0).toInt();
        if (id <= 16)
            seen << id;
    }
    QCOMPARE(seen, expected);
}

void TestDataGrid::findFollowsTheKeys_data()
{
    // Keys typed into the find panel ('<' is a backspace), and how long the window gets
    // between two keys: one look at its events (the find only begun), or until the rows show.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("settle");
    QTest::newRow("growing, between keys") << "name 12" << false;
    QTest::newRow("growing, after the rows show") << "name 12" << true;
    QTest::newRow("shrinking, between keys") << "name 123<<4" << false;
    QTest::newRow("shrinking, after the rows show") << "name 123<<4" << true;
    QTest::newRow("another text") << "zz<<<ame 7" << false;
    QTest::newRow("case changes") << "NAME 4<<e 4" << false;
    QTest::newRow("emptied") << "na<<" << false;
}

void TestDataGrid::findFollowsTheKeys()
{
    QFETCH(QString, keys);
    QFETCH(bool, settle);
    // A long list, sorted: its rows are looked through between the window's events.
    QList<QVariantList> rows;
    for (int i = 0; i < 60000; ++i)
        rows << QVariantList{i, "CORVANE", QString("C%1").arg(i % 50), QString("Name %1").arg(i),
                             i % 2 ? "Y" : "N", QString::number(i % 3), i * 0.5};
    m_grid->setRows(Fields, rows);
    m_grid->sortBy("ModName", Qt::DescendingOrder);
    QString text;
    for (const QChar key : keys) {
        if (key == QLatin1Char('<'))
            text.chop(1);
        else
            text += key;
    }
    const QStringList shown{"ModCode", "ModName", "MonthEnd", "Usage", "Rate"};
    QList<int> wanted;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        bool hit = text.isEmpty();
        for (const QString &field : shown)
            hit = hit || m_grid->displayText(r, field).contains(text, Qt::CaseInsensitive);
        if (hit)
            wanted << m_grid->dataRow(r);
    }
    m_grid->showFindPanel();
    for (const QChar key : keys) {
        if (key == QLatin1Char('<'))
            QTest::keyClick(m_grid->findEdit(), Qt::Key_Backspace);
        else
            QTest::keyClicks(m_grid->findEdit(), QString(key));
        if (settle)
            QTRY_VERIFY(!m_grid->isBusy());
        else
            QCoreApplication::processEvents();
    }
    QCOMPARE(m_grid->findText(), text);
    QTRY_VERIFY(!m_grid->isBusy());
    const QAbstractItemModel *model = m_grid->view()->model();
    QCOMPARE(model->rowCount(), int(wanted.size()));
    for (int r = 0; r < int(wanted.size()); ++r)
        QCOMPARE(m_grid->dataRow(r), wanted.at(r));
}

void TestDataGrid::findJobNarrowsExactly_data()
{
    // The texts one after the other, each given a first slice of the rows before the next
    // comes; the rows shown before the first text were found by shown.
    // Slices: how many a text gets (60,000 rows take 30 to look at, then 2 to order).
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("slices");
    QTest::newRow("every row, growing") << "" << QStringList{"n", "na", "name 5", "name 52"} << 1;
    QTest::newRow("every row, another case") << "" << QStringList{"NA", "name 1", "NAME 17"} << 3;
    QTest::newRow("every row, while ordering") << "" << QStringList{"name", "name 5"} << 31;
    QTest::newRow("shown rows, growing") << "name 1" << QStringList{"name 12", "name 123"} << 1;
    QTest::newRow("shown rows, then more")
        << "name 1" << QStringList{"name 1", "ame 1", "name 19"} << 1;
}

void TestDataGrid::findJobNarrowsExactly()
{
    QFETCH(QString, shown);
    QFETCH(QStringList, texts);
    QFETCH(int, slices);
    crv::ui::GridModel model;
    QList<QVariantList> rows;
    for (int i = 0; i < 60000; ++i)
        rows << QVariantList{i, "CORVANE", QString("C%1").arg(i % 50), QString("Name %1").arg(i),
                             i % 2 ? "Y" : "N", QString::number(i % 3), i * 0.5};
    model.table = GridTable::fromRows(Fields, rows);
    model.defined = moduleColumns();
    model.rebuildColumns();
    model.sortColumn = 3;
    model.sortOrder = Qt::DescendingOrder;
    const std::vector<bool> visible{false, false, true, true, true, true, true};
    auto found = [&](const QString &text) {
        model.findText = text;
        model.recompute(visible);
        return model.rows;
    };
    const std::vector<int> wanted = found(texts.last());
    found(shown);
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<crv::ui::ViewJob> job;
    for (const QString &text : texts) {
        model.findText = text;
        if (job && text.contains(job->text, Qt::CaseInsensitive))
            model.narrowView(*job, visible);
        else
            job = model.startView(visible, true);
        QVERIFY(job);
        // A slice already past its time looks at one step of rows only.
        for (int i = 0; i < slices; ++i)
            QVERIFY(!model.runView(*job, &clock, 0));
    }
    while (!model.runView(*job, &clock, 0)) {
    }
    model.finishView(*job);
    QCOMPARE(model.rows, wanted);
    QCOMPARE(model.shownFind, texts.last());
}

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
