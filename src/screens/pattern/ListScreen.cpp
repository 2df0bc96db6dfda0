#include "screens/pattern/ListScreen.h"

#include "app/Dispatcher.h"
#include "core/CommonRoutines.h"
#include "core/CurrentSuite.h"
#include "core/Dialogs.h"
#include "core/GridLayouts.h"
#include "core/Globals.h"
#include "core/cmn005.h"
#include "core/Lookups.h"
#include "core/ResourceFiles.h"
#include "core/StatusMessages.h"
#include "platform/os/Shell.h"
#include "platform/ui/GridPrint.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Modal.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/pattern/FieldWidgets.h"
#include "screens/pattern/MaintScreen.h"
#include "screens/pattern/ScreenFrame.h"
#include "screens/pattern/ScreenKeys.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

using crv::sql::SqlQuote;

crv::ui::GridColumn ListColumn(crv::ui::GridColumn column, const char *field, const char *caption,
                               int width)
{
    column.field = QString::fromLatin1(field);
    column.caption = QString::fromLatin1(caption);
    column.width = width;
    return column;
}

QString SelectOfColumns(const QList<crv::ui::GridColumn> &columns, const QString &from)
{
    QStringList names;
    for (const crv::ui::GridColumn &column : columns)
        names << QStringLiteral("[") + column.field + QStringLiteral("]");
    return QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
           + from;
}

void RelocateThroughGlobals(crv::ui::DataGrid *grid, const QString &keyField)
{
    if (!gRelocateRow)
        return;
    if (gRecID != 0 && grid->locate(keyField, gRecID))
        grid->scrollToTop(grid->focusedRow());
    gRelocateRow = false;
    gRecID = 0;
}

TListScreen::TListScreen(const TListSpec &spec, QWidget *parent)
    : TScreen(parent), m_spec(spec)
{
    setObjectName(QStringLiteral("frm") + spec.code);
    setWindowTitle(spec.caption.isEmpty() ? spec.title : spec.caption);
    SetScreenCode(spec.code);
    SetToolbarFlags(spec.activationFlags);
    SetHandlesToolbarCommands(true);
    SetRemovesOpenFormOnClose(spec.removesOpenForm);
    Query1.setConnection(ScreenConnection(spec.db));
    Query2.setConnection(ScreenConnection(spec.db));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    QHBoxLayout *top = nullptr;
    if (spec.suiteCombo || !spec.filter.lookupTable.isEmpty()) {
        top = new QHBoxLayout;
        top->setContentsMargins(8, 6, 8, 6);
        outer->addLayout(top);
    }
    if (spec.suiteCombo) {
        lblSuite = new QLabel(QStringLiteral("Select Software Suite"), this);
        lblSuite->setObjectName(QStringLiteral("lblSuite"));
        cmbSuite = new crv::ui::LookupCombo(this);
        cmbSuite->setObjectName(QStringLiteral("cmbSuite"));
        cmbSuite->setMinimumWidth(280);
        lblSuite->setBuddy(cmbSuite);
        top->addWidget(lblSuite);
        top->addWidget(cmbSuite);
        // Only a user's choice changes the suite; filling the combo never does.
        connect(cmbSuite, &QComboBox::activated, this, [this] {
            RunGuarded(m_spec.code, QStringLiteral("cmbSuiteChange"), [this] { cmbSuiteChange(); });
        });
        connect(TCurrentSuite::Instance(), &TCurrentSuite::changed, this, [this] {
            if (m_shown)
                RunGuarded(m_spec.code, QStringLiteral("CurrentSuiteChanged"),
                           [this] { CurrentSuiteChanged(); });
        });
    }
    if (!spec.filter.lookupTable.isEmpty()) {
        auto *label = new QLabel(spec.filter.label, this);
        label->setObjectName(spec.filter.labelName);
        cmbFilter = new crv::ui::LookupCombo(this);
        cmbFilter->setObjectName(spec.filter.name);
        cmbFilter->setMinimumWidth(spec.filter.width);
        label->setBuddy(cmbFilter);
        if (cmbSuite)
            top->addSpacing(16);
        top->addWidget(label);
        top->addWidget(cmbFilter);
        connect(cmbFilter, &QComboBox::activated, this, [this] {
            RunGuarded(m_spec.code, QStringLiteral("cmbFilterChange"),
                       [this] { cmbFilterChange(); });
        });
    }
    if (top)
        top->addStretch(1);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    cxGrid1 = new crv::ui::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns(spec.columns);
    cxGrid1->setGroupByBoxVisible(false);
    cxGrid1->setColumnFiltering(false);
    cxGrid1->setFindOnTyping(spec.gridKeyHandler);
    cxGrid1->setIncrementalSearch(spec.searchFields);
    body->addWidget(cxGrid1, 1);
    cxGrid1->view()->installEventFilter(this);

    QList<QPair<QString, QString>> options;
    for (const QString &name : spec.options)
        options.append({name, name.mid(2)});    // "dxUpdate" reads "Update"
    dxNavBar1 = CreateOptionsNavBar(this, options);
    body->addWidget(dxNavBar1, 0);
    outer->addLayout(body, 1);

    StatusBar1 = CreateScreenStatusBar(this, spec.code, spec.title, spec.helpContext);
    outer->addWidget(StatusBar1);

    addAction(QStringLiteral("acAdd"), Qt::Key_Insert, [this] { dxAddClick(); });
    addAction(QStringLiteral("acDelete"), Qt::Key_Delete, [this] { dxDeleteClick(); });
    addAction(QStringLiteral("acExit"), Qt::Key_Escape, [this] {
        // Esc in an open drop-down list (the suite, the filter) closes the list only.
        if (!DropDownJustClosed(this))
            dxExitClick();
    });
    addAction(QStringLiteral("acGridCustom"), {}, [this] { acGridCustomExecute(); });
    addAction(QStringLiteral("acGridPrint"), {}, [this] { acGridPrintExecute(); });
    addAction(QStringLiteral("acGridExcel"), {}, [this] { acGridExcelExecute(); });
    if (!spec.gridKeyHandler)
        addAction(QStringLiteral("acUpdate"), Qt::Key_Return, [this] { dxUpdateClick(); });

    connect(dxNavBar1, &crv::ui::NavBar::itemClicked, this, [this](const QString &name) {
        if (name == QLatin1String("dxAdd"))
            dxAddClick();
        else if (name == QLatin1String("dxUpdate"))
            dxUpdateClick();
        else if (name == QLatin1String("dxDelete"))
            dxDeleteClick();
        else if (name == QLatin1String("dxExit"))
            dxExitClick();
    });
    connect(cxGrid1, &crv::ui::DataGrid::rowDoubleClicked, this, [this] { dxUpdateClick(); });
    // A long list is read on after BuildGrid: a read that fails on the way says so the same.
    connect(cxGrid1, &crv::ui::DataGrid::loadFinished, this,
            [this](bool ok, const QString &error) {
        if (ok)
            return;
        const QString text = m_spec.gridErrorText.isEmpty()
                                 ? QStringLiteral("SQL Error on Table: ") + m_spec.table
                                 : m_spec.gridErrorText;
        ShowSystemError(m_spec.gridErrorNo, text + QChar(13) + error, m_spec.code,
                        QStringLiteral("BuildGrid"));
    });
    if (spec.gridKeyHandler) {
        // The suite's grid key handler: Enter changes the row, then opens the find panel.
        connect(cxGrid1, &crv::ui::DataGrid::enterPressed, this, [this] {
            dxUpdateClick();
            if (m_spec.enterOpensFindPanel && !IsClosing())
                cxGrid1->showFindPanel();
        });
    }

    if (!spec.exportCsv.table.isEmpty()) {
        AddUtility({QStringLiteral("dxExportCSV"), QStringLiteral("Export to CSV"),
                    QStringLiteral("acExportToCSV"), Qt::Key_F5,
                    [this] { dxExportCSVClick(); }});
    }
}

TListScreen::~TListScreen() = default;

QAction *TListScreen::addAction(const QString &name, const QKeySequence &key,
                                std::function<void()> run)
{
    return AddGuardedAction(this, m_spec.code, name, key, Qt::WidgetWithChildrenShortcut,
                            std::move(run));
}

void TListScreen::AddUtility(const TListCommand &command)
{
    AddCommandGroup(QStringLiteral("dxUtilities"), QStringLiteral("Utilities"), command);
}

void TListScreen::AddCommandGroup(const QString &group, const QString &caption,
                                  const TListCommand &command)
{
    AddNavCommand(this, dxNavBar1, m_spec.code, group, caption, command,
                  Qt::WidgetWithChildrenShortcut);
}

void TListScreen::keyPressEvent(QKeyEvent *event)
{
    if (!TriggerActionShortcut(this, event))
        TScreen::keyPressEvent(event);
}

bool TListScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cxGrid1->view() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_End && key->modifiers() == Qt::NoModifier) {
            cxGrid1->last();
            return true;
        }
    }
    return TScreen::eventFilter(watched, event);
}

void TListScreen::showEvent(QShowEvent *event)
{
    TScreen::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    RunGuarded(m_spec.code, QStringLiteral("FormShow"), [this] { FormShow(); });
    EscClosesDropDowns(this);
}

void TListScreen::FormShow()
{
    if (m_spec.heightLess > 0) {
        QWidget *frame = Frame();
        const QScreen *display = frame->screen();
        const int height = display ? display->geometry().height() - m_spec.heightLess : 0;
        if (height > 0)
            frame->resize(frame->width(), height);
        // The screen's figure holds only where the main window's area has room for it.
        FitIntoArea();
    }
    if (cmbFilter) {
        LoadFilter();
        // The opening code stays the filter even when the suite lacks it (no item chosen).
        m_filterCode = m_spec.filter.initial;
        if (m_filterCode.isEmpty()) {
            cmbFilter->selectIndex(cmbFilter->count() > 0 ? 0 : -1);
            m_filterCode = ComboCode(cmbFilter);
        } else {
            cmbFilter->selectIndex(ComboIndexOf(m_filterCode, cmbFilter, 1));
        }
    }
    if (cmbSuite) {
        slc_LoadCombo(QStringLiteral("vcSysSuite"), cmbSuite, QStringLiteral("N"));
        ShowCurrentSuite();
    }
    BuildGrid();
}

void TListScreen::ShowCurrentSuite()
{
    cmbSuite->selectIndex(ComboIndexOf(gCurrentSuite, cmbSuite, 1));
}

void TListScreen::SetScreenDb(TScreenDb db)
{
    m_spec.db = db;
    Query1.close();
    Query2.close();
    Query1.setConnection(ScreenConnection(db));
    Query2.setConnection(ScreenConnection(db));
}

void TListScreen::cmbSuiteChange()
{
    // The lists share one current suite with the main window and every other screen.
    SetCurrentSuite(ComboCode(cmbSuite));
}

void TListScreen::CurrentSuiteChanged()
{
    ShowCurrentSuite();
    if (cmbFilter) {
        LoadFilter();
        cmbFilter->selectIndex(cmbFilter->count() > 0 ? 0 : -1);
        m_filterCode = ComboCode(cmbFilter);
    }
    BuildGrid();
}

void TListScreen::LoadFilter()
{
    cmbFilter->clearItems();
    slc_LoadCombo(m_spec.filter.lookupTable, cmbFilter, QStringLiteral("N"));
}

void TListScreen::cmbFilterChange()
{
    m_filterCode = ComboCode(cmbFilter);
    BuildGrid();
}

QString TListScreen::FilterCode() const
{
    return m_filterCode;
}

QString TListScreen::FilterText() const
{
    return cmbFilter ? cmbFilter->currentText() : QString();
}

QString TListScreen::GridSql() const
{
    QString sql = m_spec.selectSql;
    if (!m_spec.suiteWhere.isEmpty())
        sql += m_spec.suiteWhere + SqlQuote(gCurrentSuite);
    if (cmbFilter)
        sql += m_spec.filter.where + SqlQuote(m_filterCode);
    return sql + m_spec.orderBy;
}

QString TListScreen::ExportSql() const
{
    return m_spec.exportCsv.sql.isEmpty() ? GridSql() : m_spec.exportCsv.sql;
}

bool TListScreen::BuildGrid()
{
    // The rows go straight from the engine into the grid: a long list is held once.
    Query1.close();
    Query1.setSql(GridSql());
    crv::sql::Connection *connection = Query1.connection();
    if (m_spec.busyCursor)
        SetScreenCursor(QStringLiteral("BUSY"));
    const bool loaded = connection && cxGrid1->loadFrom(*connection, Query1.sql());
    if (m_spec.busyCursor)
        SetScreenCursor(QStringLiteral("RESET"));
    if (!loaded) {
        cxGrid1->clear();
        const QString text = m_spec.gridErrorText.isEmpty()
                                 ? QStringLiteral("SQL Error on Table: ") + m_spec.table
                                 : m_spec.gridErrorText;
        const QString error = connection ? connection->lastError()
                                         : QStringLiteral("The query has no connection");
        ShowSystemError(m_spec.gridErrorNo, text + QChar(13) + error, m_spec.code,
                        QStringLiteral("BuildGrid"));
        return false;
    }
    if (!m_layoutRestored) {
        // The columns as the user last saved them, once the first rows gave the grid its shape.
        m_layoutRestored = true;
        const QString layout = GridLayouts::Load(m_spec.code);
        if (!layout.isEmpty())
            cxGrid1->restoreLayout(layout);
    }
    if (m_spec.relocation == TRelocate::Globals && m_spec.relocateByKey)
        RelocateThroughGlobals(cxGrid1, m_spec.keyField);
    cxGrid1->view()->setFocus(Qt::OtherFocusReason);
    return true;
}

void TListScreen::OpenMaintenance(int mode)
{
    if (mode != 1 && m_spec.needsRow && cxGrid1->focusedRow() < 0)
        return;
    RunGuarded(m_spec.code, QStringLiteral("OpenMaintenance"), [this, mode] {
        int recId = 0;
        if (mode != 1)
            recId = cxGrid1->focusedValue(m_spec.keyField).toInt();
        if (m_spec.relocation == TRelocate::KeyPrefix && !m_spec.relocatePrefixField.isEmpty()) {
            m_relocatePrefix = cxGrid1->focusedValue(m_spec.relocatePrefixField).toString();
            if (m_spec.relocatePrefixLength > 0)
                m_relocatePrefix = m_relocatePrefix.trimmed().left(m_spec.relocatePrefixLength);
        }
        std::unique_ptr<TMaintScreen> maint(CreateMaintenance());
        maint->setParent(window(), maint->windowFlags() | Qt::Dialog);
        maint->xFunction = mode;
        maint->xRecID = recId;
        maint->xSuite = MaintenanceSuite();
        maint->xFilter = m_filterCode;
        if (m_dbChosen)
            maint->SetDatabase(m_spec.db);
        if (cmbFilter)
            maint->xHeading = FilterText() + QStringLiteral("  - [") + gCurrentSuite + u']';
        // A column that nothing writes fails here, before the window shows.
        maint->VerifyStatements();
        maint->adjustSize();
        PlaceMaintenance(maint.get());
        crv::ui::Modal::exec(maint.get());
        if (mode == 1 && maint->NewRecID() > 0)
            recId = maint->NewRecID();
        maint.reset();
        AfterMaintenance(mode, recId);
    });
}

void TListScreen::SetDatabase(TScreenDb db)
{
    m_spec.db = db;
    m_dbChosen = true;
    Query1.close();
    Query2.close();
    Query1.setConnection(ScreenConnection(db));
    Query2.setConnection(ScreenConnection(db));
}

int TListScreen::ExecModal(TListScreen *list, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frm") + list->m_spec.code);
    dialog.setWindowTitle(list->windowTitle());
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    list->SetMdiChild(false);
    list->SetRemovesOpenFormOnClose(false);
    layout->addWidget(list);
    dialog.resize(list->sizeHint());
    connect(list, &TScreen::ScreenClosed, &dialog, &QDialog::accept);
    return crv::ui::Modal::exec(&dialog);
}

QString TListScreen::MaintenanceSuite() const
{
    return gCurrentSuite;
}

void TListScreen::PlaceMaintenance(TMaintScreen *maint)
{
    if (m_spec.maintCentred) {
        CentreOn(maint, window());
        return;
    }
    if (!m_spec.placeMaintenance)
        return;
    maint->move(CentredLeft(maint, m_spec.maintLeftSteps),
                CentredTop(maint, m_spec.maintTopSteps));
}

void TListScreen::AfterMaintenance(int mode, int recId)
{
    Q_UNUSED(mode)
    if (!BuildGrid() || !m_spec.relocateByKey)
        return;
    switch (m_spec.relocation) {
    case TRelocate::ByKey:
        if (recId > 0)
            cxGrid1->locate(m_spec.keyField, recId);
        break;
    case TRelocate::KeyPrefix:
        // Near the row first (it may be gone), then the row itself when it is still there.
        if (!m_relocatePrefix.trimmed().isEmpty())
            cxGrid1->locatePrefix({m_spec.relocatePrefixField}, m_relocatePrefix.trimmed());
        if (recId > 0)
            cxGrid1->locate(m_spec.keyField, recId);
        break;
    case TRelocate::None:
    case TRelocate::Globals:    // BuildGrid has done it
        break;
    }
}

void TListScreen::dxExitClick()
{
    if (m_spec.exitHidesFindPanel && cxGrid1->isFindPanelVisible()) {
        cxGrid1->hideFindPanel();
        cxGrid1->view()->setFocus(Qt::OtherFocusReason);
        return;
    }
    close();
}

void TListScreen::HandleToolbarCommand(int code)
{
    RunGuarded(m_spec.code, QStringLiteral("FormKeyPress"), [this, code] {
        switch (code) {
        case 124:
            acGridPrintExecute();
            break;
        case 125:
            acGridCustomExecute();
            break;
        case 126:
            acGridExcelExecute();
            break;
        case 128:
            if (m_spec.restoreOn128)
                acGridRestoreExecute();
            break;
        case 129:
            cxGrid1->first();
            break;
        case 130:
            cxGrid1->prior();
            break;
        case 131:
            cxGrid1->next();
            break;
        case 132:
            cxGrid1->last();
            break;
        case 133:
            cxGrid1->toggleGroupByBox();
            break;
        case 134:
            cxGrid1->toggleColumnFiltering();
            break;
        default:
            break;
        }
    });
}

void TListScreen::acGridPrintExecute()
{
    // A screen's own print hook wins; otherwise the grid is printed as it is shown.
    if (!cxGrid1->print())
        crv::ui::PrintGrid(cxGrid1, this, windowTitle());
}

void TListScreen::acGridCustomExecute()
{
    const TGridCustomAnswer answer = CustomiseGridColumns(cxGrid1);
    QString error;
    if ((answer.xSave && !GridLayouts::Save(m_spec.code, cxGrid1->saveLayout(), &error))
        || (answer.xDelete && !GridLayouts::Remove(m_spec.code, &error))) {
        ShowSystemError(QStringLiteral("999-99"),
                        QStringLiteral("The grid layout could not be kept: ") + error,
                        m_spec.code, QStringLiteral("acGridCustomExecute"));
    }
}

void TListScreen::acGridExcelExecute()
{
    const QString path = TempFolder() + m_spec.code + QStringLiteral(".xlsx");
    QString error;
    if (!cxGrid1->exportToXlsx(path, &error)) {
        // An earlier export's "Grid exported to" must not stand beside this failure.
        ShowStatus(QStringLiteral("Error"),
                   QStringLiteral("Grid NOT exported to ") + QDir::toNativeSeparators(path));
        ShowSystemError(QStringLiteral("999-99"), error, m_spec.code,
                        QStringLiteral("acGridExcelExecute"));
        return;
    }
    // Where the file is, whether or not a program opens it; and what was cut on the way.
    ShowStatus(error.isEmpty() ? QStringLiteral("Info") : QStringLiteral("Warn"),
               QStringLiteral("Grid exported to ") + QDir::toNativeSeparators(path)
                   + (error.isEmpty() ? QString() : QStringLiteral("; ") + error));
    crv::os::shellOpenFile(path);
}

void TListScreen::FormClose()
{
    Query1.close();
    Query2.close();
}

void TListScreen::ShowStatus(const QString &kind, const QString &text)
{
    ResetStatusPanel(StatusBar1, 1);
    SetStatusMessage(kind, text, StatusBar1, 1);
}

QString TListScreen::StatusText() const
{
    return StatusPanelMessage(StatusBar1, 1);
}

void TListScreen::dxExportCSVClick()
{
    const TListExport &ex = m_spec.exportCsv;
    if (!ShowSystemPrompt(QStringLiteral("Export Facility"), QStringLiteral("Export to CSV File ?")))
        return;
    Query2.close();
    Query2.setSql(ExportSql());
    if (!Query2.open()) {
        ShowSystemError(m_spec.exportErrorNo,
                        QStringLiteral("SQL Error on Table: ") + m_spec.table
                            + QStringLiteral(" :-") + QChar(13) + Query2.lastError(),
                        m_spec.code, ex.routine);
        return;
    }
    if (Query2.isEmpty() && !ex.noRowsMessage.isEmpty()) {
        Query2.close();
        ShowSystemError(QStringLiteral("999-99"), ex.noRowsMessage + gCurrentSuite, m_spec.code,
                        ex.routine);
        return;
    }
    const ResourceTable *table = FindResourceTable(ex.table);
    ResourceFileWriter writer(gCurrentSuite);
    QString error;
    // A suite code that would lead out of the resource folder is refused before any write.
    if (!table)
        error = QStringLiteral("No resource file is defined for ") + ex.table;
    else if (!writer.isValid())
        error = writer.error();
    else if (writer.ensureFolder(&error))
        error = writer.write(*table, Query2).error;
    Query2.close();
    const QString note = ResourceReplacementNote(writer.results(), writer.codePage());
    if (!error.isEmpty()) {
        // An earlier export's "Complete" must not stand beside this failure.
        ResetStatusPanel(StatusBar1, 1);
        ShowSystemError(QStringLiteral("999-99"), error, m_spec.code,
                        ex.routine);
        return;
    }
    if (note.isEmpty())
        ShowStatus(QStringLiteral("Msg"), QStringLiteral("Export to CSV File Complete"));
    else
        ShowStatus(QStringLiteral("Warn"), QStringLiteral("Export to CSV File Complete; ") + note);
}
