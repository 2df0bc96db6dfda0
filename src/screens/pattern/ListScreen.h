#pragma once

#include "app/Screen.h"
#include "platform/sql/Connection.h"
#include "platform/ui/DataGrid.h"
#include "screens/pattern/ScreenDb.h"
#include "screens/pattern/ScreenKeys.h"

#include <QKeySequence>
#include <QSize>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class TMaintScreen;

namespace crv::ui {
class LookupCombo;
class NavBar;
class OfficeStatusBar;
} // namespace crv::ui

/// The "Export to CSV" command of a list screen: one resource file of the current suite.
struct TListExport
{
    /// Resource table written (its file, columns and line rule come from ResourceTables());
    /// empty: the screen has no export.
    QString table;
    /// SELECT of the export; empty: the grid's SELECT of the current suite.
    QString sql;
    /// Text of the "999-99" error when the SELECT returns no row (+ the suite); empty: the
    /// resource rule of the table decides.
    QString noRowsMessage;
    /// Routine named in the export's error messages.
    QString routine = QStringLiteral("dxExportCSVClick");
};

/// A filter combo above the grid (beside the suite combo): its chosen code narrows the
/// grid and goes to the maintenance screen as xFilter, its text (with the suite) as xHeading.
struct TListFilter
{
    QString name = QStringLiteral("cmbModules");    ///< component name of the combo
    QString label;              ///< label before the combo ("Select a Module")
    QString labelName = QStringLiteral("lblModules");
    /// slc_LoadCombo table code that fills the combo ("VCMODULES"); empty: no filter combo.
    QString lookupTable;
    /// Condition after the suite's, followed by the quoted code (" AND [ModCode] = ").
    QString where;
    /// Code chosen on opening ("STK"); empty: the first item. A suite change always chooses
    /// the first item.
    QString initial;
    int width = 260;
};

/// How the list finds its row again after the maintenance screen closed.
enum class TRelocate {
    None,       ///< the grid is read again and stands on its first row
    ByKey,      ///< the row with the key (RecID) when above 0
    KeyPrefix,  ///< the first row whose relocatePrefixField begins as the row's did, then by key
    Globals     ///< through gRecID / gRelocateRow in BuildGrid, the row scrolled to the top
};

/// Every variable point of a list screen, with the values most screens take.
struct TListSpec
{
    QString code;               ///< screen code, panel 0 ("VWYN040")
    QString title;              ///< panel 1 ("System Modules"), and the caption unless set
    QString caption;            ///< window caption when it differs from the panel text
    /// Help context of the status bar's help button; 0: no button.
    int helpContext = 0;
    QString table;              ///< table named in errors, e.g. "vcModules"
    QString selectSql;          ///< e.g. "SELECT * FROM vcModules WITH (NOLOCK)"
    /// Filter on the current suite, followed by the quoted suite; empty: every row.
    QString suiteWhere = QStringLiteral(" WHERE Suite = ");
    QString orderBy;            ///< e.g. " ORDER BY ModCode "; empty: no order
    QString keyField = QStringLiteral("RecID");
    QList<crv::ui::GridColumn> columns;
    TScreenDb db = TScreenDb::Common;

    QSize size{900, 560};       ///< size of the window when it is created
    int heightLess = 210;       ///< height on opening: screen height less this; 0 keeps it
    bool suiteCombo = true;     ///< suite combo that sets gCurrentSuite
    /// true: the grid's key handler (Enter runs "Update", then every character key opens the
    /// find panel); false: Enter is a shortcut of "Update" and typing does not open the panel.
    bool gridKeyHandler = true;
    /// With gridKeyHandler: Enter opens the find panel after "Update" (false: only typing does).
    bool enterOpensFindPanel = true;
    bool exitHidesFindPanel = true;
    QString activationFlags = QStringLiteral("YYYYNYNNNN");
    bool restoreOn128 = false;  ///< command 128 runs acGridRestoreExecute
    bool removesOpenForm = true;
    int maintTopSteps = 3;      ///< CentredTop steps of the maintenance screen
    int maintLeftSteps = 0;     ///< CentredLeft steps
    /// false: the maintenance screen opens where Qt puts a dialog, centred on the main window
    bool placeMaintenance = true;
    bool relocateByKey = true;  ///< false: no relocation whatever relocation says
    TRelocate relocation = TRelocate::ByKey;
    /// KeyPrefix: the field and the number of its leading characters compared (0: all).
    QString relocatePrefixField;
    int relocatePrefixLength = 0;
    /// The maintenance screen is centred on the main window (over placeMaintenance).
    bool maintCentred = false;
    /// "Update" and "Delete" do nothing when the list has no row.
    bool needsRow = false;
    /// The busy cursor (SetScreenCursor "BUSY"/"RESET") around the grid's read.
    bool busyCursor = false;
    /// Fields of the grid's incremental search (typing moves to the first row that begins
    /// with what was typed); empty: none. Used with gridKeyHandler = false.
    QStringList searchFields;
    TListFilter filter;
    QString gridErrorNo = QStringLiteral("900011");
    /// Text of the grid's SQL error before CR and the database's message; empty:
    /// "SQL Error on Table: " + table.
    QString gridErrorText;
    QString exportErrorNo = QStringLiteral("999999");
    TListExport exportCsv;
    /// The items of "Options" in the order shown ("dxAdd", "dxUpdate", "dxDelete", "dxExit").
    QStringList options{QStringLiteral("dxAdd"), QStringLiteral("dxUpdate"),
                        QStringLiteral("dxDelete"), QStringLiteral("dxExit")};
};

/// A grid column made from a template column (kind, visibility, alignment) with its field,
/// caption and width, for the column tables of the lists (TListSpec::columns).
crv::ui::GridColumn ListColumn(crv::ui::GridColumn column, const char *field,
                               const char *caption = "", int width = 0);
/// "SELECT [field], ... FROM " + from over the grid's columns, so that a grid over a table
/// with stored passwords never holds them (a column chooser or export could show them).
QString SelectOfColumns(const QList<crv::ui::GridColumn> &columns, const QString &from);

/// Moves the grid to the row gRecID when gRelocateRow is set, scrolls it to the top of the view
/// and clears both: the way a list finds a row named by the window it opened.
void RelocateThroughGlobals(crv::ui::DataGrid *grid, const QString &keyField);

/// Base of every list screen: grid over the table, suite combo, "Options" (Add, Update,
/// Delete, Exit), "Utilities", keys, toolbar commands, relocation and the CSV export.
/// A screen passes its TListSpec and makes its maintenance screen in CreateMaintenance.
class TListScreen : public TScreen
{
    Q_OBJECT

public:
    explicit TListScreen(const TListSpec &spec, QWidget *parent = nullptr);
    ~TListScreen() override;

    const TListSpec &Spec() const { return m_spec; }

    /// Loads the grid straight from the engine with GridSql() (Query1 keeps only the SQL text
    /// and the connection, never the rows); false on an SQL error.
    virtual bool BuildGrid();
    /// The grid's SELECT for the current suite.
    virtual QString GridSql() const;
    /// The SELECT of "Export to CSV": exportCsv.sql, else the grid's.
    virtual QString ExportSql() const;
    /// Opens the maintenance screen in mode 1 (add), 2 (change) or 3 (delete).
    virtual void OpenMaintenance(int mode);
    /// Shows the list inside a modal dialog ("frm" + code) of parent: the same grid,
    /// navigation bar, keys and relocation; Exit closes the dialog. The list is freed with it.
    static int ExecModal(TListScreen *list, QWidget *parent);
    /// The maintenance screen the list opens (built and checked, not yet shown): for tests.
    TMaintScreen *MakeMaintenance() { return CreateMaintenance(); }
    /// The database chosen when the list opens (over TListSpec::db): the grid, the export and
    /// the maintenance screens it opens from now on work on it.
    void SetDatabase(TScreenDb db);
    /// The filter combo's chosen code and text ("" without a filter combo).
    QString FilterCode() const;
    QString FilterText() const;
    /// The filter combo's change: the grid shows the chosen code's rows.
    virtual void cmbFilterChange();
    void dxAddClick() { OpenMaintenance(1); }
    void dxUpdateClick() { OpenMaintenance(2); }
    void dxDeleteClick() { OpenMaintenance(3); }
    /// Hides a visible find panel, otherwise closes the screen.
    virtual void dxExitClick();
    /// The suite chosen in the combo becomes the current suite (SetCurrentSuite).
    virtual void cmbSuiteChange();
    /// The current suite changed here or in another window: the combo names it and the grid
    /// shows its rows (the filter combo is filled for it again).
    virtual void CurrentSuiteChanged();
    /// "Export to CSV" (F5): the resource file of the current suite.
    virtual void dxExportCSVClick();

    void HandleToolbarCommand(int code) override;
    /// The size TListSpec gives: the window the dispatcher creates takes it.
    QSize sizeHint() const override { return m_spec.size; }

    /// Shows a message on the message panel (panel 1).
    void ShowStatus(const QString &kind, const QString &text);
    QString StatusText() const;

    crv::ui::DataGrid *Grid() const { return cxGrid1; }

protected:
    /// The screen's maintenance window (not yet shown); the base sets mode, key and suite.
    virtual TMaintScreen *CreateMaintenance() = 0;
    /// Runs once when first shown: height, suite combo, grid.
    virtual void FormShow();
    void FormClose() override;
    /// The suite the maintenance screen works on (xSuite): gCurrentSuite.
    virtual QString MaintenanceSuite() const;
    /// Places the sized maintenance screen before it shows: CentredLeft(maintLeftSteps),
    /// CentredTop(maintTopSteps); nothing when placeMaintenance is false.
    virtual void PlaceMaintenance(TMaintScreen *maint);
    /// After the modal call: rebuild and find the row again.
    virtual void AfterMaintenance(int mode, int recId);
    virtual void acGridPrintExecute();
    virtual void acGridCustomExecute();
    virtual void acGridExcelExecute();
    virtual void acGridRestoreExecute() {}
    /// Adds an item to the "Utilities" group (and its action with its shortcut).
    void AddUtility(const TListCommand &command);
    /// Adds an item to a group of the navigation bar (made with its caption when missing).
    void AddCommandGroup(const QString &group, const QString &caption,
                         const TListCommand &command);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    /// End in the grid goes to the last row.
    bool eventFilter(QObject *watched, QEvent *event) override;

    crv::sql::Query Query1;
    crv::sql::Query Query2;
    crv::ui::DataGrid *cxGrid1 = nullptr;
    crv::ui::NavBar *dxNavBar1 = nullptr;
    crv::ui::OfficeStatusBar *StatusBar1 = nullptr;
    crv::ui::LookupCombo *cmbSuite = nullptr;
    QLabel *lblSuite = nullptr;
    crv::ui::LookupCombo *cmbFilter = nullptr;  ///< TListFilter's combo, else nullptr
    /// Fills the filter combo for the current suite (no item chosen).
    void LoadFilter();
    /// Selects the current suite's item in the suite combo (none when it has no item).
    void ShowCurrentSuite();
    /// Chooses the list's database before its first read (a list that asks on opening):
    /// the grid, the export and Spec().db follow it.
    void SetScreenDb(TScreenDb db);

private:
    QAction *addAction(const QString &name, const QKeySequence &key, std::function<void()> run);

    TListSpec m_spec;
    bool m_shown = false;
    QString m_filterCode;
    QString m_relocatePrefix;
    bool m_dbChosen = false;
    bool m_layoutRestored = false;
};
