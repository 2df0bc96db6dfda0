/*
 * Keeps the list of CSV templates, the window that edits one and the dialog that picks a company
 * database. The dialog tests a connection and writes the result into a value owned by the template
 * list, which holds it in m_db for as long as it is open. From there copies go to the maintenance
 * window, which offers the database's tables, and to the field list, which offers the columns of
 * the linked table. Without a database all of this still works, but the linked table cannot be
 * chosen.
 */
#include "screens/masters/vwyn278.h"

#include "app/Dispatcher.h"
#include "core/Dialogs.h"
#include "core/StatusMessages.h"
#include "core/Globals.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/NavBar.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using Kind = TFieldDef::Kind;

namespace {
const QString kTemplatePanel = QStringLiteral("Corvane Setup : CSV Template Codes");
// Serves both as the prompt in the table combo and as the value its rule refuses.
const QString kSelectTable = QStringLiteral("Select Table");
} // namespace

// ---- TfrmVWYN278 -------------------------------------------------------------------------------

TListSpec TfrmVWYN278::MakeSpec()
{
    QList<crv::ui::GridColumn> columns = PlainGridColumns({{"TemplateCode", "Template Code"},
                                                           {"TemplateName", "Template Name"}});
    // Index 0 is the column PlainGridColumns adds itself, so the code is 1 and the name 2.
    columns[1].width = 160;
    columns[2].width = 420;
    TListSpec s = PlainListSpec(QStringLiteral("VWYN278"), kTemplatePanel,
                                QStringLiteral("vcCSVTemplateCodes"),
                                QStringLiteral(" ORDER BY TemplateCode"), columns);
    s.size = {760, 520};
    s.busyCursor = true;
    s.relocation = TRelocate::Globals;
    return s;
}

TfrmVWYN278::TfrmVWYN278(QWidget *parent)
    : TPlainListScreen(MakeSpec(), QStringLiteral("CSV Template Codes"), parent)
{
    // Enter opens the template's fields; Ctrl+Enter changes the template.
    if (auto *update = findChild<QAction *>(QStringLiteral("acUpdate")))
        update->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    // Return must be free before this group claims it: Qt treats a shortcut held by two enabled
    // actions as ambiguous and triggers neither.
    AddCommandGroup(QStringLiteral("dxFunctions"), QStringLiteral("Functions"),
                    {QStringLiteral("dxFields"), QStringLiteral("Template Fields"),
                     QStringLiteral("acFields"), QKeySequence(Qt::Key_Return),
                     [this] { dxFieldsClick(); }});
    AddCommandGroup(QStringLiteral("dxDatabase"), QStringLiteral("Database"),
                    {QStringLiteral("dxConnect"), QStringLiteral("Connect"),
                     QStringLiteral("acConnect"), QKeySequence(), [this] { SelectDatabase(); }});
    // Drops the double-click handlers already tied to this object, so that one double-click does
    // not also run the inherited action. It has to come before the connect below, which it would
    // otherwise undo as well.
    disconnect(cxGrid1, &crv::ui::DataGrid::rowDoubleClicked, this, nullptr);
    connect(cxGrid1, &crv::ui::DataGrid::rowDoubleClicked, this, [this] {
        RunGuarded(Spec().code, QStringLiteral("dxFieldsClick"), [this] { dxFieldsClick(); });
    });
}

void TfrmVWYN278::FormShow()
{
    TPlainListScreen::FormShow();
    ShowStatus(QStringLiteral("Info"), QStringLiteral("Connect to a database"));
}

// Passes a copy of the current choice, empty when no database was picked.
TMaintScreen *TfrmVWYN278::CreateMaintenance()
{
    auto *maint = new TfrmVWYN278A;
    maint->xDatabase = m_db;
    return maint;
}

// An add asks for a database when none is held yet; later adds reuse the one in m_db. Changes and
// deletes go ahead with whatever is there.
void TfrmVWYN278::OpenMaintenance(int mode)
{
    if (mode == 1 && m_db.isEmpty())
        SelectDatabase();
    // Without a database the window works without its table list.
    TPlainListScreen::OpenMaintenance(mode);
}

// The dialog writes to chosen through the pointer when a connection succeeds, so the variable has
// to outlive the dialog. Leaving the dialog without connecting keeps chosen empty, and the
// assignment then drops a database picked earlier.
void TfrmVWYN278::SelectDatabase()
{
    TCsvDatabase chosen;
    ExecModal(new TfrmVWYN278B(&chosen), window());
    m_db = chosen;
    if (!m_db.isEmpty())
        ShowStatus(QStringLiteral("Msg"), QStringLiteral("Database Connected Successfully"));
}

void TfrmVWYN278::dxFieldsClick()
{
    // No focused row, as in an empty list, means there is no template to open.
    if (cxGrid1->focusedRow() < 0)
        return;
    ClearParamCache(QString());
    gPendingFormTitle = QStringLiteral("CSV Template Fields");
    // The template and the database go to the new list as one value of its own.
    const TCsvTemplate csvTemplate{
        cxGrid1->focusedValue(QStringLiteral("TemplateCode")).toString(),
        cxGrid1->focusedValue(QStringLiteral("TemplateName")).toString(),
        cxGrid1->focusedValue(QStringLiteral("LinkedTable")).toString(), m_db};
    // The lambda holds its own copy of the template and database, so picking another database here
    // later does not change a field list that is already open.
    OpenChildForm(
        typeid(TfrmVWYN277),
        [csvTemplate] { return static_cast<TScreen *>(new TfrmVWYN277(csvTemplate)); }, true);
}

// ---- TfrmVWYN278A ------------------------------------------------------------------------------

namespace {

TMaintSpec MakeTemplateSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN278A"), kTemplatePanel,
                                  QStringLiteral("vcCSVTemplateCodes"));
    s.keyField = QStringLiteral("edTemplateCode");
    s.changeFocus = QStringLiteral("edTemplateName");
    s.validateOnDelete = false;
    s.enterSaves = QStringLiteral("edTemplateName");
    s.setsRelocation = true;
    s.fields = {
        {"edTemplateCode", "Template Code", Kind::Upper, 20, "", "TemplateCode"},
        TFieldDef{"edTemplateName", "Template Name", Kind::Text, 100, "", "TemplateName", {},
                  false, {}, 420},
    };
    // LinkedTable has no entry in the field list. It is declared as computed and gets its value
    // from ColumnLiteral, which reads the combo or the stored name.
    s.insertColumns = {"[TemplateCode]", "[TemplateName]", "[LinkedTable]"};
    // TemplateCode is not updated: the rows of vcCSVTemplateFields refer to their template by this
    // code and would lose it.
    s.updateColumns = {"[TemplateName]", "[LinkedTable]"};
    s.computedColumns = {"LinkedTable"};
    return s;
}

} // namespace

TfrmVWYN278A::TfrmVWYN278A(QWidget *parent)
    : TPlainMaintScreen(MakeTemplateSpec(), QStringLiteral("CSV Template Codes"), {}, parent)
{
    // The row number is the count of spec fields, here 2, which places the combo right under rows
    // 0 and 1. A field added to the spec moves it down by itself.
    cmbTableName = AddCatalogueCombo(pnlMain, FieldLayout(), int(Spec().fields.size()),
                                     Spec().labelWidth, QStringLiteral("cmbTableName"),
                                     QStringLiteral("Table Name"), &m_tableRow);
    cmbTableName->setEditText(kSelectTable);
    m_tableRow->hide();

    AddRequired(QStringLiteral("edTemplateCode"), QStringLiteral("Enter a Template Code"));
    AddRequired(QStringLiteral("edTemplateName"), QStringLiteral("Enter a Template Name"));
    // Applies while the table row is shown, and then refuses an empty text and the prompt.
    // isVisible is also false while the window itself is hidden, so this test and the one in
    // ColumnLiteral hold for a window on screen.
    AddRule(QStringLiteral("cmbTableName"), QStringLiteral("Select a Table Name"), [this] {
        const QString text = cmbTableName->currentText().trimmed();
        if (!m_tableRow->isVisible() || (!text.isEmpty() && text != kSelectTable))
            return false;
        cmbTableName->setFocus(Qt::OtherFocusReason);
        return true;
    });
    AddDuplicateCheck(
        QStringLiteral("edTemplateCode"),
        [this] {
            return QStringLiteral("SELECT RecID FROM vcCSVTemplateCodes WITH (NOLOCK)")
                   + QStringLiteral(" WHERE TemplateCode = ")
                   + SqlQuoteN(Text(QStringLiteral("edTemplateCode")));
        },
        QStringLiteral("vcCSVTemplateCodes"),
        [] { return QStringLiteral("Duplicate Template Code Entered"); });
}

// The table row's visibility records whether a table can be chosen, and the rule and ColumnLiteral
// both go by it. It is shown once the connection stands and hidden again if no tables could be
// loaded, so a failure leaves the stored table as it was and the template can still be edited. A
// delete skips the connection and keeps the row hidden.
void TfrmVWYN278A::FormShow()
{
    // Comes first, because resetting the panel later would wipe the messages set below.
    ResetStatusPanel(StatusBar1, 1);
    if (xFunction != 3 && !xDatabase.isEmpty() && !xDatabase.host.isEmpty()
        && ConnectTemplateDatabase(m_catalogue, xDatabase, Spec().code)) {
        m_tableRow->show();
        if (!LoadTableNames()) {
            ShowStatus(QStringLiteral("Error"), QStringLiteral("Cannot populate Tables"));
            m_tableRow->hide();
        }
    }
    // The table list is all this window reads from the database.
    m_catalogue.close();
    TPlainMaintScreen::FormShow();
}

// Unlike the column list of the field window, an empty result counts as failure here, since a
// combo without tables would leave the rule nothing to accept but typed text.
bool TfrmVWYN278A::LoadTableNames()
{
    bool ok = false;
    const QStringList names = CatalogueTableNames(m_catalogue, &ok);
    if (ok && names.isEmpty())
        ShowStatus(QStringLiteral("Error"), QStringLiteral("Database Tables - NOT FOUND"));
    if (!ok || names.isEmpty())
        return false;
    // Filling an empty combo selects its first item, so the prompt is put back afterwards; without
    // that the first table would pass the rule unchosen.
    cmbTableName->addItems(names);
    cmbTableName->setEditText(kSelectTable);
    return true;
}

// LinkedTable is no spec field, so it is read separately once the base has loaded the row. The
// value goes to the combo for display and to sLinkedTable for saving when the combo is hidden. A
// template without a table gives an empty text, which the rule refuses while the combo is shown.
bool TfrmVWYN278A::ExtractData()
{
    const bool ok = TPlainMaintScreen::ExtractData();
    if (ok) {
        const QStringList stored = ReadColumns({QStringLiteral("LinkedTable")});
        sLinkedTable = stored.value(0);
        cmbTableName->setEditText(sLinkedTable);
    }
    return ok;
}

// For a template linked to "Orders", saving without a database writes "Orders" back, although
// LinkedTable is among the updated columns. With the combo shown its trimmed text is written
// instead.
QString TfrmVWYN278A::ColumnLiteral(const QString &column) const
{
    if (column == QLatin1String("LinkedTable")) {
        // Without a database the stored table stays (empty on add).
        if (!m_tableRow->isVisible())
            return SqlQuoteN(sLinkedTable);
        return SqlQuoteN(cmbTableName->currentText().trimmed());
    }
    return TPlainMaintScreen::ColumnLiteral(column);
}

// Mode 3 is the delete. The code comes from the edit, so it must still hold the loaded template's
// code when this is called; other modes add no statements.
QStringList TfrmVWYN278A::ExtraStatements(int mode) const
{
    if (mode != 3)
        return {};
    // The template's fields go with it, in the same transaction.
    return {QStringLiteral("DELETE FROM vcCSVTemplateFields ")
            + QStringLiteral(" WHERE TemplateCode = ")
            + SqlQuoteN(Text(QStringLiteral("edTemplateCode")))};
}

// ---- TfrmVWYN278B ------------------------------------------------------------------------------

namespace {

TListSpec MakeSelectionSpec()
{
    QList<crv::ui::GridColumn> columns = PlainGridColumns({{"DisplaySeq", "Disp.Order"},
                                                           {"SvrCatCode", "Category"},
                                                           {"DefCO", "Company"},
                                                           {"DefBranch", "Branch"},
                                                           {"DisplayName", "DisplayName"},
                                                           {"DBLocal", "Local DB"},
                                                           {"DBVersion", "D.B. Version"},
                                                           {"Suite", "Suite"},
                                                           {"DBUpgradeDate", "Upgrade Date"},
                                                           {"DBConnector", "Connection Driver"}});
    // RecID is shown here, as "Database ID", after the version.
    columns.removeFirst();
    crv::ui::GridColumn id;
    id.field = QStringLiteral("RecID");
    id.caption = QStringLiteral("Database ID");
    id.width = 90;
    // At 7 the id follows DBVersion and pushes Suite to 8, DBUpgradeDate to 9 and DBConnector to
    // 10. The loop below hides these three, so a column inserted earlier would change which ones
    // disappear.
    columns.insert(7, id);
    for (int i = 8; i < columns.size(); ++i)
        columns[i].visible = false;
    columns[0].width = 80;
    for (int i = 1; i < 4; ++i)
        columns[i].width = 75;
    columns[4].width = 220;
    columns[5].width = 70;
    TListSpec s = PlainListSpec(QStringLiteral("VWYN278B"),
                                QStringLiteral("Corvane Setup : CSV Template Database Selection"),
                                QStringLiteral("vcSettings"),
                                QStringLiteral(" ORDER BY [DisplaySeq] "), columns);
    // Selects all columns, because dxConnectClick reads DBHost and DBDBase from the focused row
    // and neither is a grid column.
    s.selectSql = QStringLiteral("SELECT * FROM vcSettings WITH (NOLOCK) ");
    s.suiteWhere = QStringLiteral(" WHERE [Suite] = ");
    s.size = {940, 460};
    s.needsRow = true;
    s.relocateByKey = false;
    s.searchFields = {QStringLiteral("DisplayName")};
    s.gridErrorNo = QStringLiteral("278B-01");
    s.gridErrorText = QStringLiteral("SQL Error on Table: vcSettings");
    return s;
}

} // namespace

// The caller keeps ownership of chosen, and it must stay valid until this window has closed.
TfrmVWYN278B::TfrmVWYN278B(TCsvDatabase *chosen, QWidget *parent)
    : TPlainListScreen(MakeSelectionSpec(), QStringLiteral("Database selection"), parent),
      m_chosen(chosen)
{
    // One group "Database": "Connect" (Ins) and "Exit" (Esc).
    dxNavBar1->setGroupCaption(QStringLiteral("dxOptions"), QStringLiteral("Database"));
    dxNavBar1->setItemCaption(QStringLiteral("dxAdd"), QStringLiteral("Connect"));
    dxNavBar1->setItemVisible(QStringLiteral("dxUpdate"), false);
    dxNavBar1->setItemVisible(QStringLiteral("dxDelete"), false);
    // The two hidden commands lose their keys as well, so a key press cannot start something the
    // bar no longer offers.
    for (const char *name : {"acUpdate", "acDelete"}) {
        if (auto *action = findChild<QAction *>(QString::fromLatin1(name)))
            action->setShortcut(QKeySequence());
    }
}

void TfrmVWYN278B::FormShow()
{
    window()->setWindowTitle(QStringLiteral("Database selection"));
    TPlainListScreen::FormShow();
}

// The other modes are ignored, so a change or delete request that still arrives here does nothing.
void TfrmVWYN278B::OpenMaintenance(int mode)
{
    // The list only chooses: "Add" (Ins) is "Connect".
    if (mode == 1)
        dxConnectClick();
}

// Looks up the login for the host and database already set in db, under the current company and
// branch and not those of the focused row. A row of another company therefore finds a login just
// when the current one has an entry for the same database. db is filled on success; an SQL error
// and a missing entry both return false, the first after its own error box.
bool TfrmVWYN278B::GetDatabaseDetails(TCsvDatabase &db)
{
    // Runs on the list's own connection, where vcSettings is read, and not on the database being
    // chosen.
    crv::sql::Query query(Query1.connection());
    query.setSql(QStringLiteral(" SELECT [DBUser], [DBPswd], [DBOnAzure] ")
                 + QStringLiteral(" FROM vcSettings WITH (NOLOCK) ")
                 + QStringLiteral(" WHERE [DefCO] = ") + SqlQuoteN(gCompanyCode)
                 + QStringLiteral(" AND [DefBranch] = ") + SqlQuoteN(gBranchCode)
                 + QStringLiteral(" AND [DBHost] = ") + SqlQuoteN(db.host)
                 + QStringLiteral(" AND [DBDBase] = ") + SqlQuoteN(db.database));
    if (!query.open()) {
        ShowSystemError(QStringLiteral("278B-03"),
                        QStringLiteral("Failed to connect to Table: vcSettings") + QChar(13)
                            + query.lastError(),
                        Spec().code, QStringLiteral("GetDatabaseDetails"));
        return false;
    }
    if (query.isEmpty())
        return false;
    db.user = query.field(QStringLiteral("DBUser")).toString();
    db.password = query.field(QStringLiteral("DBPswd")).toString();
    db.onAzure = query.field(QStringLiteral("DBOnAzure")).toString();
    query.close();
    return true;
}

// Goes from the focused row through the login lookup to a test connection, and hands the result
// over as the last step. Each early return leaves the caller's value untouched and the window
// open, so another row can be tried.
void TfrmVWYN278B::dxConnectClick()
{
    if (cxGrid1->focusedRow() < 0)
        return;
    TCsvDatabase candidate;
    candidate.database = cxGrid1->focusedValue(QStringLiteral("DBDBase")).toString();
    candidate.host = cxGrid1->focusedValue(QStringLiteral("DBHost")).toString();
    if (!GetDatabaseDetails(candidate)) {
        ShowStatus(QStringLiteral("Error"),
                   QStringLiteral("No Database Login found for Company ") + gCompanyCode
                       + QStringLiteral(" Branch ") + gBranchCode);
        return;
    }
    // A test connection of this window's own, closed again at once.
    crv::sql::Connection test(QStringLiteral("VWYN278B"));
    if (!ConnectTemplateDatabase(test, candidate, Spec().code))
        return;
    // The test is over once the login has worked; the windows that use the database open
    // connections of their own. The caller's value is written after this point, so it cannot hold
    // a database that failed the test.
    test.close();
    *m_chosen = candidate;
    ShowSystemMessage(QStringLiteral("Successfully Connected to selected Database"));
    close();
}
