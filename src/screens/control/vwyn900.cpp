/*
 * Copies master data into the system databases of one suite, through a modal window that lists
 * those databases. Execute creates the window and hands it the table name, suite and service
 * record; the first show then fills the grid from vcSettings. Both sync commands pass a RecID to
 * ProcessDB, which loads that row's connection details, opens the shared company connection in
 * gData, runs the copy for the chosen table and disconnects. Failure travels back as false with
 * the reason in m_lastReason, and the commands turn it into messages. While m_running is set,
 * commands and closing are refused.
 */
#include "screens/control/vwyn900.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/StatusMessages.h"
#include "data/DataModules.h"
#include "data/SqlBatch.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/Modal.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/pattern/ScreenFrame.h"
#include "screens/pattern/ScreenKeys.h"

#include <QAction>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;

namespace {

// Goes with each guarded call, system error and the status bar, so that a message can be traced to
// this screen.
const QString Code = QStringLiteral("VWYN900");

// Specific options of the suite's queries ("ctDefaultResultSet", "FetchAll"): every query of
// the data layer fetches all rows at open, so nothing more is set here.

/// A reason on one line, for the list of failed databases.
QString oneLine(const QString &text)
{
    // simplified() also trims both ends and shrinks each run of whitespace to one space, so "Login
    // failed\r\n  for user" becomes "Login failed for user" and each database keeps to one line of
    // the list.
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.simplified();
}

} // namespace

// Builds the controls and connects them, but reads no data: xSuite is not known until Execute sets
// it after construction, so the grid stays empty until FormShow.
TfrmVWYN900::TfrmVWYN900(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVWYN900"));
    setWindowTitle(QStringLiteral("Corvane Setup : SYNC Data from Common to System Databases"));
    setModal(true);
    // The list of databases is read over the common connection, which stays apart from the company
    // connection that ProcessDB opens and closes for each target.
    Query1.setConnection(&cData.CorvaneCommon);

    const TDialogFrame frame = CreateDialogFrame(this);
    auto *left = new QVBoxLayout;
    left->setSpacing(6);

    memHeading = new QPlainTextEdit(this);
    memHeading->setObjectName(QStringLiteral("memHeading"));
    memHeading->setReadOnly(true);
    memHeading->setFocusPolicy(Qt::NoFocus);
    memHeading->setPlainText(QStringLiteral("SYNC Common Master Data to System Databases"));
    QFont big = memHeading->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    memHeading->setFont(big);
    // The height is taken from the enlarged bold font, so this must come after setFont; measured
    // earlier, the box would be too low for its text.
    memHeading->setFixedHeight(memHeading->fontMetrics().height() + 16);
    left->addWidget(memHeading);

    lblInfo = new QLabel(QStringLiteral("The data from the following table will be downloaded to "
                                        "corresponding tables within the system databases listed "
                                        "below"),
                         this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    left->addWidget(lblInfo);

    auto *edits = new QHBoxLayout;
    edTableName = new crv::ui::LabeledEdit(QStringLiteral("Table"),
                                           crv::ui::LabeledEdit::Kind::Text, 0, this);
    edTableName->setObjectName(QStringLiteral("edTableName"));
    edSuite = new crv::ui::LabeledEdit(QStringLiteral("Suite"), crv::ui::LabeledEdit::Kind::Text,
                                       0, this);
    edSuite->setObjectName(QStringLiteral("edSuite"));
    // Both boxes are for display and stay out of the tab order, yet edTableName is more than a
    // label: it is where the table name is kept, and ProcessDB reads it back to choose the copy.
    for (crv::ui::LabeledEdit *e : {edTableName, edSuite}) {
        e->setReadOnly(true);
        e->setTabStop(false);
        e->setColor(crv::ui::colorFromWindows(crv::ui::LabeledEdit::ReadOnlyColor));
        e->lineEdit()->setFixedWidth(160);
        edits->addWidget(e);
    }
    edits->addStretch(1);
    left->addLayout(edits);

    cxGrid1 = new crv::ui::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // Hidden from the user but needed by the code: both sync commands read RecID from the focused
    // row to tell ProcessDB which settings row to use.
    crv::ui::GridColumn recId;
    recId.field = QStringLiteral("RecID");
    recId.visible = false;
    crv::ui::GridColumn name;
    name.field = QStringLiteral("DisplayName");
    name.caption = QStringLiteral("Database");
    name.width = 220;
    crv::ui::GridColumn host;
    host.field = QStringLiteral("DBHost");
    host.caption = QStringLiteral("Host");
    host.width = 200;
    crv::ui::GridColumn dbase;
    dbase.field = QStringLiteral("DBDBase");
    dbase.caption = QStringLiteral("Database Name");
    dbase.width = 200;
    cxGrid1->setColumns({recId, name, host, dbase});
    // A double-click takes the same path as "Sync.Selected", including its confirmation prompt.
    connect(cxGrid1, &crv::ui::DataGrid::rowDoubleClicked, this, [this] {
        RunGuarded(Code, QStringLiteral("dxSyncSelectedClick"), [this] { dxSyncSelectedClick(); });
    });
    left->addWidget(cxGrid1, 1);
    frame.body->addLayout(left, 1);

    dxNavBar1 = CreateOptionsNavBar(this, {{QStringLiteral("dxExit"), QStringLiteral("Exit")}});
    dxNavBar1->addGroup(QStringLiteral("dxFunctions"), QStringLiteral("Functions"));
    dxNavBar1->addItem(QStringLiteral("dxFunctions"), QStringLiteral("dxSyncSelected"),
                       QStringLiteral("Sync.Selected"));
    dxNavBar1->addItem(QStringLiteral("dxFunctions"), QStringLiteral("dxSyncALL"),
                       QStringLiteral("Sync.ALL"));
    // Items are told apart by name. The same three names are used in setRunning to disable them
    // during a run, so a renamed or added item has to be changed in both places.
    connect(dxNavBar1, &crv::ui::NavBar::itemClicked, this, [this](const QString &item) {
        if (item == QLatin1String("dxExit"))
            dxExitClick();
        else if (item == QLatin1String("dxSyncSelected"))
            RunGuarded(Code, QStringLiteral("dxSyncSelectedClick"),
                       [this] { dxSyncSelectedClick(); });
        else if (item == QLatin1String("dxSyncALL"))
            RunGuarded(Code, QStringLiteral("dxSyncALLClick"), [this] { dxSyncALLClick(); });
    });
    frame.body->addWidget(dxNavBar1, 0);
    frame.outer->addLayout(frame.body, 1);

    StatusBar1 = CreateScreenStatusBar(
        this, Code, QStringLiteral("CORVANE Setup : Sync Data to System Databases"));
    frame.outer->addWidget(StatusBar1);

    // Gives the keyboard the same commands as the navigation bar: Esc leaves, F5 syncs the focused
    // database, F10 syncs them all. The actions are kept in fields because setRunning must switch
    // them off too.
    auto addAction = [this](const QString &name, Qt::Key key, std::function<void()> run) {
        return AddGuardedAction(this, Code, name, key, Qt::WindowShortcut, std::move(run));
    };
    acExit = addAction(QStringLiteral("acExit"), Qt::Key_Escape, [this] { dxExitClick(); });
    acSyncSelected = addAction(QStringLiteral("acSyncSelected"), Qt::Key_F5,
                               [this] { dxSyncSelectedClick(); });
    acSyncALL = addAction(QStringLiteral("acSyncALL"), Qt::Key_F10, [this] { dxSyncALLClick(); });

    resize(860, 520);
}

TfrmVWYN900::~TfrmVWYN900() = default;

// Runs the window and deletes it afterwards. Suite, service record and table name must be set
// before Modal::exec, since showing the window triggers FormShow, which already needs xSuite. The
// return value is what Modal::exec gives; no sync result is carried into it, so a caller can't
// learn from it whether databases were updated.
int TfrmVWYN900::Execute(const QString &tableName, const QString &suite, int svrRecID,
                         QWidget *parent)
{
    auto *window = new TfrmVWYN900(parent);
    window->xSuite = suite;
    window->xSvrRecID = svrRecID;
    window->SetTableName(tableName);
    window->move(CentredLeft(window, 0), CentredTop(window, 0));
    const int result = crv::ui::Modal::exec(window);
    delete window;
    return result;
}

void TfrmVWYN900::SetTableName(const QString &tableName)
{
    edTableName->setText(tableName);
}

// Returns the text as it stands in the box; ProcessDB trims it before comparing.
QString TfrmVWYN900::TableName() const
{
    return edTableName->text();
}

QString TfrmVWYN900::StatusText() const
{
    return StatusPanelMessage(StatusBar1, 1);
}

void TfrmVWYN900::showStatus(const QString &kind, const QString &text)
{
    ResetStatusPanel(StatusBar1, 1);
    SetStatusMessage(kind, text, StatusBar1, 1);
}

void TfrmVWYN900::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the window appears, for example after being minimized, but
    // the grid is to be loaded once. The flag is set before FormShow runs, so a further show event
    // during the load does not start it again.
    if (m_shown)
        return;
    m_shown = true;
    RunGuarded(Code, QStringLiteral("FormShow"), [this] { FormShow(); });
}

void TfrmVWYN900::FormShow()
{
    edSuite->setText(xSuite);
    BuildGrid();
}

// Lists the suite's databases in DisplaySeq order, which is also the order in which dxSyncALLClick
// works through them. On success Query1 stays open behind the grid and is closed when the window
// is left.
bool TfrmVWYN900::BuildGrid()
{
    Query1.close();
    Query1.setSql(QStringLiteral("SELECT * FROM vcSettings WITH (NOLOCK)")
                  + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(xSuite)
                  + QStringLiteral(" ORDER BY [DisplaySeq]"));
    if (!Query1.open()) {
        // Without this, rows of an earlier load could stay on screen and be synced although the
        // new read failed.
        cxGrid1->clear();
        ShowSystemError(QStringLiteral("900-001"),
                        QStringLiteral("SQL Error on Table: vcSettings :-") + QChar(13)
                            + Query1.lastError(),
                        Code, QStringLiteral("BuildGrid"));
        return false;
    }
    cxGrid1->setQuery(Query1);
    if (!Query1.isEmpty())
        cxGrid1->view()->setFocus(Qt::OtherFocusReason);
    return true;
}

// Locks or frees each way into a command: navigation items, shortcut actions and the grid with its
// double-click. A call with true must be followed by one with false on every path, exceptions
// included, because dxExitClick and closeEvent refuse to close the window while m_running is set.
void TfrmVWYN900::setRunning(bool running)
{
    // Events are pumped between databases: nothing may start a second run or close the
    // window underneath the one in progress.
    m_running = running;
    for (const QString &item : {QStringLiteral("dxExit"), QStringLiteral("dxSyncSelected"),
                                QStringLiteral("dxSyncALL")})
        dxNavBar1->setItemEnabled(item, !running);
    for (QAction *action : {acExit, acSyncSelected, acSyncALL})
        action->setEnabled(!running);
    cxGrid1->setEnabled(!running);
}

// Syncs the focused database after asking the user. A focused row below 0 means that there is
// none, as with an empty grid, and the command then does nothing.
void TfrmVWYN900::dxSyncSelectedClick()
{
    if (m_running || cxGrid1->focusedRow() < 0)
        return;
    // Id and name are taken before the prompt opens, so the database confirmed by the user is the
    // one processed, whatever the grid's focus does later.
    const int recId = cxGrid1->focusedValue(QStringLiteral("RecID")).toInt();
    const QString name = cxGrid1->focusedValue(QStringLiteral("DisplayName")).toString();
    if (!ShowSystemPrompt(QStringLiteral("SYNC Selected Database"),
                          QStringLiteral("Sync only : ") + name + QStringLiteral(" ?")))
        return;
    showStatus(QStringLiteral("Info"), QStringLiteral("Processing : ") + name);
    setRunning(true);
    // ProcessDB blocks the window while it works, so pending events are handled first to let the
    // status text and the disabled controls be drawn. The lock is already set, so a click waiting
    // in the queue cannot start another run.
    crv::ui::Modal::processPendingEvents();
    bool ok = false;
    try {
        ok = ProcessDB(recId);
    } catch (...) {
        // The lock must be released before the exception moves on, otherwise the window would
        // remain disabled and could not be closed.
        setRunning(false);
        throw;
    }
    setRunning(false);
    if (ok) {
        ResetStatusPanel(StatusBar1, 1);
        ShowSystemMessage(name + QStringLiteral(" has been updated"));
    } else if (m_unreachable) {
        // A database that cannot be reached says so; the other failures were shown already.
        ShowSystemError(QStringLiteral("900035"),
                        QStringLiteral("Database Failed to Update : ") + name + QChar(13)
                            + m_lastReason,
                        Code, QStringLiteral("dxSyncSelectedClick"));
    }
}

// Syncs each listed database in turn without asking first. Failures are collected during the loop
// and reported together at the end, so the reasons must be copied from m_lastReason at once: the
// next ProcessDB call clears it.
void TfrmVWYN900::dxSyncALLClick()
{
    if (m_running)
        return;
    m_failures.clear();
    ResetStatusPanel(StatusBar1, 1);
    setRunning(true);
    m_snapshot = true;
    m_txTpUpserts.clear();
    QStringList failedNames;
    try {
        cxGrid1->first();
        // The row count is taken once; the grid is disabled and not reloaded during the loop, so
        // the row numbers keep pointing at the same databases.
        const int rows = cxGrid1->rowCount();
        m_updated.clear();
        QElapsedTimer shown;
        for (int row = 0; row < rows; ++row) {
            // The focus moves to each database; the window shows where the run is, scrolled
            // and redrawn at most four times a second: quick databases would otherwise spend
            // more time drawing than syncing.
            cxGrid1->setFocusedRow(row, false);
            const int recId = cxGrid1->focusedValue(QStringLiteral("RecID")).toInt();
            const QString name = cxGrid1->focusedValue(QStringLiteral("DisplayName")).toString();
            // The timer is invalid before its first start, so the first database is shown at once.
            // If each one takes 100 ms, row 0 is drawn, rows 1 and 2 come at 100 and 200 ms and
            // are skipped, and row 3 at 300 ms is drawn again. Events are pumped here only, so the
            // window reacts between databases and not during one.
            if (!shown.isValid() || shown.elapsed() >= 250) {
                cxGrid1->revealFocusedRow();
                showStatus(QStringLiteral("Msg"), QStringLiteral("Processing : ") + name);
                crv::ui::Modal::processPendingEvents();
                shown.start();
            }
            // One database that fails, even one that cannot be reached, never stops the run.
            if (!ProcessDB(recId)) {
                // oneLine keeps a reason with line breaks from looking like several entries, since
                // the final text puts a line break between databases.
                m_failures << name + QStringLiteral(" - ") + oneLine(m_lastReason);
                failedNames << name;
            } else {
                m_updated << name;
            }
        }
    } catch (...) {
        // Both states belong to this run alone: a snapshot flag left on would affect a later
        // single sync, and a lock left on would block the window.
        m_snapshot = false;
        setRunning(false);
        throw;
    }
    m_snapshot = false;
    // The last rows may have passed within the 250 ms limit without being scrolled to, so the row
    // where the run ended is brought into view now.
    cxGrid1->revealFocusedRow();
    setRunning(false);
    ResetStatusPanel(StatusBar1, 1);
    if (m_failures.isEmpty()) {
        ShowSystemMessage(QStringLiteral("ALL Databases have been updated"));
        return;
    }
    // Builds one line per database, such as "Database Failed to Update : North - Failed to connect
    // to database [NorthDB]". The break goes in front of each entry but the first, so the text
    // does not end with an empty line.
    QString text;
    for (const QString &failure : std::as_const(m_failures)) {
        if (!text.isEmpty())
            text += QChar(13);
        text += QStringLiteral("Database Failed to Update : ") + failure;
    }
    ShowSystemError(QStringLiteral("900035"), text, Code, QStringLiteral("dxSyncALLClick"));
    // The run went on past the failures: the user is told what it did.
    ShowSystemMessage(QStringLiteral("Databases updated : ")
                      + (m_updated.isEmpty() ? QStringLiteral("NONE")
                                             : m_updated.join(QStringLiteral(", ")))
                      + QChar(13) + QStringLiteral("Databases NOT updated : ")
                      + failedNames.join(QStringLiteral(", ")));
}

// Syncs the one database described by the vcSettings row recId. Returns true when the copy
// reported no failure; each false return sets m_lastReason first. m_unreachable is set only when
// the connection could not be made, which lets dxSyncSelectedClick tell that case from the others.
// Both are reset at the start so that nothing is left over from the database before.
bool TfrmVWYN900::ProcessDB(int recId)
{
    m_lastReason.clear();
    m_unreachable = false;
    crv::sql::Query &load = cData.vcLoadQuery1;
    load.close();
    // The row is read again by its id instead of being taken from the grid, so connection details
    // changed since the list was loaded are the ones used.
    load.setSql(QStringLiteral("SELECT * FROM vcSettings WITH (NOLOCK)")
                + QStringLiteral(" WHERE [RecID] = ") + SqlQuote(QString::number(recId)));
    if (!load.open()) {
        m_lastReason = QStringLiteral("SQL Error on Table: vcSettings :- ") + load.lastError();
        ShowSystemError(QStringLiteral("900-002"),
                        QStringLiteral("SQL Error on Table: vcSettings :-") + QChar(13)
                            + load.lastError(),
                        Code, QStringLiteral("ProcessDB"));
        return false;
    }
    if (load.isEmpty()) {
        load.close();
        m_lastReason = QStringLiteral("No Data Found for Record ") + QString::number(recId);
        return false;
    }
    // The details are copied into locals because the query is closed before the connection is
    // made.
    const QString connector = load.fieldStr(QStringLiteral("DBConnector"));
    const QString host = load.fieldStr(QStringLiteral("DBHost"));
    const QString dbase = load.fieldStr(QStringLiteral("DBDBase"));
    const QString user = load.fieldStr(QStringLiteral("DBUser"));
    const QString pswd = load.fieldStr(QStringLiteral("DBPswd"));
    load.close();

    // The row's own Azure flag is not passed: the company connection is made as "N".
    try {
        // A failed connection can arrive in two ways, as false or as an EConnectError; both count
        // as unreachable and end in a normal false return, so a run over all databases goes on.
        if (!gData.ConnectDB_CRV(connector, host, dbase, user, pswd, QStringLiteral("N"))) {
            m_lastReason = QStringLiteral("Failed to connect to database [") + dbase
                           + QStringLiteral("]");
            m_unreachable = true;
            return false;
        }
    } catch (const EConnectError &e) {
        gData.Disconnect_CRV();
        m_lastReason = e.text;
        m_unreachable = true;
        return false;
    }

    bool ok = true;
    try {
        // The table name selects the copy method. Surrounding spaces are dropped, but upper and
        // lower case must match exactly.
        const QString table = TableName().trimmed();
        if (table == QLatin1String("vcSysTxTp"))
            ok = Process_SysTxTp();
        else if (table == QLatin1String("AppSettings"))
            ok = Process_SysAppSettings();
    } catch (const EDatabaseError &e) {
        // A transaction that cannot start on this database: the next one is still tried.
        ok = false;
        m_lastReason = e.text;
    } catch (...) {
        // The connection is shared through gData, so it is closed even when an unexpected
        // exception passes through; it would otherwise still point at this database after the run
        // was broken off.
        gData.Disconnect_CRV();
        throw;
    }
    gData.Disconnect_CRV();
    return ok;
}

// Copies the suite's transaction types to the connected database: rows whose ModCode and TxTp
// exist there are updated, the others inserted. Rows that exist only in the target are left alone,
// as nothing is deleted. m_snapshot is on only during dxSyncALLClick, so a single sync always
// opens vcSysTxTp.
bool TfrmVWYN900::Process_SysTxTp()
{
    if (m_snapshot && !m_txTpUpserts.isEmpty()) {
        // Later databases of one run get the rows read for the first: one consistent copy.
        return runTxTpUpserts();
    }
    crv::sql::Query &src = cData.vcQuery1;
    src.close();
    src.setSql(QStringLiteral("SELECT * FROM vcSysTxTp WITH (NOLOCK)")
               + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(xSuite)
               + QStringLiteral(" ORDER BY [ModCode], [TxTp]"));
    if (!src.open()) {
        m_lastReason = QStringLiteral("SQL Error on Table: vcSysTxTp :- ") + src.lastError();
        ShowSystemError(QStringLiteral("900-003"),
                        QStringLiteral("SQL Error on Table: vcSysTxTp :-") + QChar(13)
                            + src.lastError(),
                        Code, QStringLiteral("Process_SysTxTp"));
        return false;
    }
    // A suite without transaction types counts as a failure, so that the user does not read "has
    // been updated" when there was nothing to copy.
    if (src.isEmpty()) {
        src.close();
        m_lastReason = QStringLiteral("No Transaction Types Found for Suite : ") + xSuite;
        return false;
    }

    if (src.columns() == m_txTpColumns && src.rows() == m_txTpRows) {
        // The same rows as for the database before: the same values, taken once.
        src.close();
        return runTxTpUpserts();
    }
    // Emptied before the new batch is built, so an exception halfway through leaves no old rows or
    // statements behind. The three fields are filled again only once the batch is complete.
    m_txTpColumns.clear();
    m_txTpRows.clear();
    m_txTpUpserts.clear();
    // One statement text for every row, its values bound: the engine prepares it once per
    // database. The values are given in the order of the placeholders.
    static const QString sql
        = QStringLiteral("IF EXISTS ( ")
          + QStringLiteral("SELECT RECID FROM SYSTxTp WITH (NOLOCK)")
          + QStringLiteral(" WHERE [ModCode] = ? AND [TxTp] = ? ) ")
          + QStringLiteral("UPDATE SYSTxTp SET ")
          + QStringLiteral("[TxTpDesc] = ?,[DrCr] = ?,[ApplyTax] = ?,[AllowDiscount] = ?,"
                           "[AllowGL] = ?,[TxTpType] = ?,[DefSeqNo] = ?")
          + QStringLiteral(" WHERE [ModCode] = ? AND [TxTp] = ?")
          + QStringLiteral(" ELSE ")
          + QStringLiteral("INSERT INTO SYSTXTP ( ")
          + QStringLiteral("[ModCode], [TxTp], [TxTpdesc], [DrCr], [ApplyTax], "
                           "[AllowDiscount], [AllowGL],  ")
          + QStringLiteral("[TxTpType], [DefSeqNo]   ")
          + QStringLiteral(" ) VALUES ( ?,?,?,?,?,?,?,?,? )");
    TSqlBatch upserts;
    for (src.first(); !src.eof(); src.next()) {
        // Each row's values are laid out next to each other, in the order the rows run: a
        // database's run then reads them in one sweep instead of from all over the source rows.
        QVariantList row;
        row.reserve(22); // one value for each placeholder
        // Text values as the text they hold (an empty one for NULL), the number as a number.
        auto v = [&src](const char *column) {
            // Building a QString from a character pointer and a length copies the characters,
            // whereas copying the QString itself would merely share the source row's storage. That
            // fresh copy is what puts a row's values close together.
            const QString text = src.fieldStr(column);
            return QVariant(text.isNull() ? QString(QLatin1String(""))
                                          : QString(text.constData(), text.size()));
        };
        const QVariant modCode = v("ModCode"), txTp = v("TxTp");
        // The order must follow the SET list and, after the two key columns, the INSERT list.
        // Source and target names differ in the last place: NumRange is written to DefSeqNo.
        const QVariant values[] = {v("TxTpDesc"), v("DrCr"),     v("ApplyTax"), v("AllowDiscount"),
                                   v("AllowGL"),  v("TxTpType"),
                                   QVariant(src.field("NumRange").toLongLong())};
        // In the order of the upsert's placeholders: key, the values set, key, the row.
        row << modCode << txTp;
        for (const QVariant &value : values)
            row << value;
        row << modCode << txTp << modCode << txTp;
        for (const QVariant &value : values)
            row << value;
        upserts.appendStatement(sql, row);
    }
    // Every database of the run binds the same values: their texts are encoded once.
    upserts.encodeValues();
    m_txTpColumns = src.columns();
    m_txTpRows = src.rows();
    m_txTpUpserts = upserts;
    src.close();
    return runTxTpUpserts();
}

// Runs the prepared statements on the company connection, which ProcessDB must have opened. The
// scope is created before ClearSQL, so clearing, queueing and executing all take place while the
// company target is in force.
bool TfrmVWYN900::runTxTpUpserts()
{
    // The batch built once is queued as it stands: every database of a run shares its lines.
    TSqlBatchScope scope(TSqlTarget::Company);
    ClearSQL();
    AddSQL(m_txTpUpserts);
    if (gData.crv_ExecSQL(1))
        return true;
    // The message is fetched here because ProcessDB disconnects as soon as this method has
    // returned.
    m_lastReason = gData.Corvane.lastError();
    return false;
}

// Copies one service, the vcServices row xSvrRecID, into SysAppSettings of the connected database.
// It updates the row with the same AppID and Platform or inserts a new one. The source is read
// again for each database, unlike the transaction types, whose statements can be reused.
bool TfrmVWYN900::Process_SysAppSettings()
{
    crv::sql::Query &src = cData.vcQuery1;
    src.close();
    src.setSql(QStringLiteral("SELECT * FROM vcServices WITH (NOLOCK) ")
               + QStringLiteral(" WHERE [RecID] = ") + SqlQuote(QString::number(xSvrRecID)));
    if (!src.open()) {
        m_lastReason = QStringLiteral("SQL Error on Table: vcServices :- ") + src.lastError();
        ShowSystemError(QStringLiteral("900-004"),
                        QStringLiteral("SQL Error on Table: vcServices :-") + QChar(13)
                            + src.lastError(),
                        Code, QStringLiteral("Process_SysAppSettings"));
        return false;
    }
    if (src.isEmpty()) {
        src.close();
        m_lastReason = QStringLiteral("No Service Found for Record ")
                       + QString::number(xSvrRecID);
        return false;
    }

    auto v = [&src](const char *column) { return SqlQuoteN(src.fieldStr(column)); };
    // AppID is used in two forms: as the column's text in the WHERE conditions and, through appId,
    // as a whole number in the inserted row.
    const QString appIdKey = v("AppID");
    const QString appId = SqlQuote(QString::number(src.field("AppID").toLongLong()));
    // The column is called AppType in vcServices and Platform in SysAppSettings, where it is the
    // second half of the key.
    const QString platform = v("AppType");
    const QString ftpPort = SqlQuote(QString::number(src.field("FTPPort").toLongLong()));
    // Covers the columns that have the same name in both tables. Each piece ends with a comma
    // because [FTPPort] follows the loop's last piece. The value is appended after arg() has run,
    // so a percent sign in a URL or password is not taken for a place marker.
    QString sets;
    for (const char *column : {"AppActive", "AppName", "StoreURL", "OAuthConsumerKey",
                               "OAuthConsumerSecret", "FileURL", "FileLocation", "FTPHost",
                               "FTPUsername", "FTPPassword"})
        sets += QStringLiteral(" [%1] = ").arg(QLatin1String(column)) + v(column)
                + QStringLiteral(",");
    // The UPDATE sets 11 columns, the ten from the loop and FTPPort, and leaves the key alone. The
    // INSERT names 13, and the joined list must give its 13 values in exactly that order, since
    // only position ties a value to its column.
    const QString sql
        = QStringLiteral("IF EXISTS ( ")
          + QStringLiteral("SELECT [RecID] FROM SysAppSettings WITH (NOLOCK)")
          + QStringLiteral(" WHERE [AppID] = ") + appIdKey
          + QStringLiteral("   AND [Platform] = ") + platform + QStringLiteral(" ) ")
          + QStringLiteral("UPDATE SysAppSettings SET") + sets
          + QStringLiteral(" [FTPPort] = ") + ftpPort
          + QStringLiteral(" WHERE [AppID] = ") + appIdKey
          + QStringLiteral("   AND [Platform] = ") + platform
          + QStringLiteral(" ELSE ")
          + QStringLiteral("INSERT INTO SysAppSettings (")
          + QStringLiteral(" [AppID], [AppName], [AppActive], [Platform], [StoreURL], "
                           "[OAuthConsumerKey],")
          + QStringLiteral(" [OAuthConsumerSecret], [FileURL], [FileLocation], [FTPHost], "
                           "[FTPUsername],")
          + QStringLiteral(" [FTPPassword], [FTPPort]")
          + QStringLiteral(") VALUES (")
          + QStringList{appId, v("AppName"), v("AppActive"), platform, v("StoreURL"),
                        v("OAuthConsumerKey"), v("OAuthConsumerSecret"), v("FileURL"),
                        v("FileLocation"), v("FTPHost"), v("FTPUsername"), v("FTPPassword"),
                        ftpPort}
                .join(QLatin1Char(','))
          + QStringLiteral(")");
    // The copied keys and passwords must never reach an error file in clear.
    const QStringList secrets{src.fieldStr("OAuthConsumerKey"),
                              src.fieldStr("OAuthConsumerSecret"), src.fieldStr("FTPPassword")};
    // Closed only now, because both the quoted values and the list of secrets are read straight
    // from the open row.
    src.close();

    TSqlBatchScope scope(TSqlTarget::Company);
    ClearSQL();
    // The values stand inside the statement text here instead of being bound, so the two OAuth
    // values and the FTP password are handed over along with it.
    AddSQL(sql, QString(), secrets);
    if (gData.crv_ExecSQL(1))
        return true;
    m_lastReason = gData.Corvane.lastError();
    return false;
}

// The common way out for the Exit item, Esc and reject(). QDialog::reject() is named in full on
// purpose: a plain reject() would call the override below, which calls this method, without end.
void TfrmVWYN900::dxExitClick()
{
    if (m_running)
        return;
    Query1.close();
    QDialog::reject();
}

// QDialog calls this virtual method by itself, for instance for an Esc key that reaches it, so the
// override makes those paths respect a run in progress too.
void TfrmVWYN900::reject()
{
    dxExitClick();
}

void TfrmVWYN900::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open when its close button is used during a run; Execute
    // deletes the window once exec returns, which must not happen while ProcessDB is still working
    // in it.
    if (m_running) {
        event->ignore();
        return;
    }
    Query1.close();
    QDialog::closeEvent(event);
}

void TfrmVWYN900::keyPressEvent(QKeyEvent *event)
{
    // The shared dialog key handling comes first, and QDialog sees only the keys it did not take.
    if (!HandleDialogKey(this, event))
        QDialog::keyPressEvent(event);
}
