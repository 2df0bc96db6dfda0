#include "screens/control/vwyn030.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Lookups.h"
#include "core/Settings.h"
#include "core/StatusMessages.h"
#include "data/DataModules.h"
#include "data/SqlBatch.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Modal.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/pattern/FieldWidgets.h"
#include "screens/pattern/ScreenFrame.h"
#include "screens/pattern/ScreenKeys.h"
#include "screens/pattern/SystemCommands.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

namespace {

/// Runs one statement on the common database; the listed values are masked in its error file.
bool runCommon(const QString &statement, const QStringList &secrets)
{
    TSqlBatchScope scope(TSqlTarget::Common);
    AddSQL(statement, QStringLiteral("NEW"), secrets);
    return cData.cmn_ExecSQL();
}

/// The credential written back: the stored value when the edit still shows what was loaded
/// (a user who may not see it cannot have changed it), else what the edit holds now.
QString keptOrTyped(const QString &typed, const QString &loaded, const QString &stored,
                    bool haveStored)
{
    return haveStored && typed == loaded ? stored : typed;
}

/// A row of a lookup combo with its own label.
QWidget *comboRow(QWidget *parent, QWidget *combo)
{
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    // The maintenance pattern names a combo's label "lbl" + its name from the third letter.
    const QString labelName = QStringLiteral("lbl") + combo->objectName().mid(2);
    if (auto *label = combo->parentWidget()->findChild<QLabel *>(labelName)) {
        label->setFixedWidth(FieldLabelWidth);
        h->addWidget(label);
    }
    h->addWidget(combo);
    h->addStretch(1);
    return row;
}

} // namespace

// ---- TKeptCredentials --------------------------------------------------------------------------

void TKeptCredentials::Load(const TMaintScreen *screen, const crv::sql::Query &query)
{
    m_storedUser = query.fieldStr(QStringLiteral("DBUser"));
    m_storedPswd = query.fieldStr(QStringLiteral("DBPswd"));
    m_loadedUser = screen->Text(QStringLiteral("edDBUser"));
    m_loadedPswd = screen->Text(QStringLiteral("edDBPswd"));
    m_haveStored = true;
}

QString TKeptCredentials::User(const TMaintScreen *screen) const
{
    return keptOrTyped(screen->Text(QStringLiteral("edDBUser")), m_loadedUser, m_storedUser,
                       m_haveStored);
}

QString TKeptCredentials::Password(const TMaintScreen *screen) const
{
    return keptOrTyped(screen->Text(QStringLiteral("edDBPswd")), m_loadedPswd, m_storedPswd,
                       m_haveStored);
}

// ---- TfrmVWYN030 -------------------------------------------------------------------------------

TListSpec TfrmVWYN030::MakeSpec()
{
    TListSpec s;
    s.code = QStringLiteral("VWYN030");
    s.title = QStringLiteral("Company/Database Settings");
    s.table = QStringLiteral("vcSettings");
    s.selectSql = QStringLiteral("SELECT * FROM vcSettings WITH (NOLOCK) ");
    s.suiteWhere = QStringLiteral(" WHERE [Suite] = ");
    s.orderBy = QStringLiteral(" ORDER BY [DisplaySeq] ");
    s.gridErrorNo = QStringLiteral("900006");
    s.restoreOn128 = true;

    auto col = [](const char *field, const char *caption = "", bool visible = true,
                  GridColumn::Kind kind = GridColumn::Kind::Text, int width = 90) {
        GridColumn c;
        c.width = width;
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromLatin1(caption);
        c.visible = visible;
        c.kind = kind;
        c.centred = kind == GridColumn::Kind::Check;
        return c;
    };
    const auto check = GridColumn::Kind::Check;
    s.columns = {
        col("DisplaySeq", "Order", true, GridColumn::Kind::Text, 55),
        col("SvrCatCode", "Category"),
        col("DefCO", "Company"),
        col("DefBranch", "Branch"),
        col("Suite", "", false),
        col("DisplayName", "", true, GridColumn::Kind::Text, 200),
        col("DBOnAzure", "On Azure", true, check, 70),
        col("DBLocal", "Local DB", true, check, 70),
        col("DBDBase", "Database Name", true, GridColumn::Kind::Text, 180),
        col("DBVersion", "D.B. Version"),
        col("DBUpgradeDate", "Upgrade Date", false),
        col("DBConnector", "Connection Driver", false),
        col("RecID", "Database ID"),
    };
    return s;
}

TfrmVWYN030::TfrmVWYN030(QWidget *parent)
    : TListScreen(MakeSpec(), parent)
{
    dxNavBar1->addGroup(QStringLiteral("dxLinkedDB"), QStringLiteral("Linked DB"));
    dxNavBar1->addItem(QStringLiteral("dxLinkedDB"), QStringLiteral("dxSubDatabases"),
                       QStringLiteral("Sub-Databases"));
    dxNavBar1->addGroup(QStringLiteral("dxFunctions"), QStringLiteral("Functions"));
    dxNavBar1->addItem(QStringLiteral("dxFunctions"), QStringLiteral("dxCopy"),
                       QStringLiteral("Copy Database"));
    connect(dxNavBar1, &crv::ui::NavBar::itemClicked, this, [this](const QString &name) {
        if (name == QLatin1String("dxSubDatabases"))
            RunGuarded(Spec().code, name, [this] { dxSubDatabasesClick(); });
        else if (name == QLatin1String("dxCopy"))
            RunGuarded(Spec().code, name, [this] { dxCopyClick(); });
    });
    AddGuardedAction(this, Spec().code, QStringLiteral("acSubDatabases"), Qt::Key_F7,
                     Qt::WidgetWithChildrenShortcut, [this] { dxSubDatabasesClick(); });
    AddGuardedAction(this, Spec().code, QStringLiteral("acCopy"), Qt::Key_F5,
                     Qt::WidgetWithChildrenShortcut, [this] { dxCopyClick(); });
    resize(980, 560);
}

TMaintScreen *TfrmVWYN030::CreateMaintenance()
{
    return new TfrmVWYN030A;
}

bool TfrmVWYN030::BuildGrid()
{
    if (!TListScreen::BuildGrid())
        return false;
    // New entries of both maintenance screens start on the host of the first database.
    const crv::ui::GridTable &rows = Grid()->table();
    const int column = rows.fieldIndex(QStringLiteral("DBHost"));
    gDefaultDBHost = rows.rowCount() == 0 || column < 0 ? QString()
                                                        : rows.value(0, column).toString();
    return true;
}

void TfrmVWYN030::dxSubDatabasesClick()
{
    auto *list = new TfrmVWYN030C(window());
    list->xMainRecID = cxGrid1->focusedValue(QStringLiteral("RecID")).toInt();
    list->xSuite = cxGrid1->focusedValue(QStringLiteral("Suite")).toString();
    list->xDisplaySeq = cxGrid1->focusedValue(QStringLiteral("DisplaySeq")).toInt();
    list->xDefCO = cxGrid1->focusedValue(QStringLiteral("DefCO")).toString();
    list->xDefBranch = cxGrid1->focusedValue(QStringLiteral("DefBranch")).toString();
    list->xDisplayName = cxGrid1->focusedValue(QStringLiteral("DisplayName")).toString();
    list->move(CentredLeft(list, 0), CentredTop(list, 3));
    crv::ui::Modal::exec(list);
    delete list;
}

// ---- TfrmVWYN030A ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN030A::MakeSpec()
{
    TMaintSpec s;
    s.code = QStringLiteral("VWYN030A");
    s.title = QStringLiteral("Company Database : Maintenance");
    s.table = QStringLiteral("vcSettings");
    s.readErrorNo = QStringLiteral("900008");
    s.noRowErrorNo = QStringLiteral("900007");
    // The password is kept as typed in the table, but never in the error file.
    s.secretFields = {QStringLiteral("edDBPswd")};
    // The location pair writes two columns, one flag each.
    s.computedColumns = {QStringLiteral("DBLocal"), QStringLiteral("DBOnAzure")};
    // name, label, kind, length, initial value, column
    s.fields = {
        {"edDisplayName", "Display Name", Kind::Upper, 50, "", "DisplayName"},
        {"edDisplaySeq", "Display Sequence", Kind::Digits, 0, "0", "DisplaySeq"},
        {"edSuite", "Software Suite", Kind::Upper, 20, "", "Suite", {}, true},
        {"cmbSvrCategory", "Connection Category", Kind::Lookup, 0, "", "SvrCatCode", {}, false,
         "vcSvrCategory"},
        {"edDBHost", "Host Address", Kind::Text, 250, "", "DBHost"},
        {"edDBDBase", "Database Name", Kind::Upper, 250, "", "DBDBase"},
        {"edDBUser", "DB User Name", Kind::Password, 250, "", "DBUser"},
        {"edDBPswd", "DB Password", Kind::Password, 250, "", "DBPswd"},
        {"cmbDBConnector", "Connection Driver", Kind::Lookup, 0, "", "DBConnector", {}, false,
         "vcSysSQLDrivers"},
        TFieldDef{"rgDBType", "", Kind::Radio, 0, "B", "DBType"}.Items(
            {{"H", "Head Office", "rbDBTypeHQ"}, {"B", "Branch", "rbDBTypeBranch"}}),
        {"edDefCO", "Default Company", Kind::Upper, 10, "", "DefCO"},
        {"edDefBranch", "Default Branch", Kind::Upper, 10, "", "DefBranch"},
        {"edDefHQBranch", "Default Head Office Branch Code", Kind::Upper, 10, "", "DefHQBranch"},
        {"edDBVersion", "Database Version", Kind::Text, 20, "", "DBVersion", {}, true},
        {"edDBUpgradeDate", "Upgrade Date", Kind::Text, 10, "", "DBUpgradeDate", {}, true},
        {"edReportPath", "Report Path", Kind::Text, 100, "", "VReportPath"},
        {"edImagePath", "Image Path", Kind::Text, 100, "", "VImagePath"},
        {"edTempPath", "Temp.Path", Kind::Text, 100, "", "VTempPath"},
        {"edSQLPath", "SQL Path", Kind::Text, 100, "", "VSQLPath"},
        {"edSyncPath", "System Logs Path", Kind::Text, 100, "", "VSyncPath"},
    };
    s.insertColumns = {"Suite", "SvrCatCode", "DisplaySeq", "DisplayName", "DBType", "DefCO",
                       "DefBranch", "DefHQBranch", "DBHost", "DBDBase", "DBUser", "DBPswd",
                       "DBConnector", "DBLocal", "DBOnAzure", "VReportPath", "VImagePath",
                       "VTempPath", "VSQLPath", "VSyncPath"};
    s.updateColumns = {"Suite", "SvrCatCode", "DisplaySeq", "DisplayName", "DefCO", "DefBranch",
                       "DefHQBranch", "DBHost", "DBDBase", "DBUser", "DBPswd", "DBConnector",
                       "DBLocal", "DBOnAzure", "VReportPath", "VImagePath", "VTempPath",
                       "VSQLPath", "VSyncPath", "DBType"};
    return s;
}

TfrmVWYN030A::TfrmVWYN030A(QWidget *parent)
    : TMaintScreen(MakeSpec(), parent)
{
    StatusBar1->setPanelText(1, QStringLiteral("Company Maintenance"));
    buildLayout();
    m_system = new TSystemCommands(this, {Field(QStringLiteral("edDBUser")),
                                          Field(QStringLiteral("edDBPswd"))});
    FieldInput(Field(QStringLiteral("edDBDBase")))->installEventFilter(this);

    AddRequired(QStringLiteral("edDisplayName"), QStringLiteral("A Display Name must be entered"));
    AddRule(QString(), QStringLiteral("Select the Database Type"), [this] {
        const QString type = Text(QStringLiteral("rgDBType"));
        return type != QLatin1String("H") && type != QLatin1String("B");
    });
    AddRequired(QStringLiteral("edDefCO"),
                QStringLiteral("Enter the Default Company Code for this DB"));
    AddRequired(QStringLiteral("edDefBranch"),
                QStringLiteral("Enter the Default Branch Code for this DB"));
    AddRequired(QStringLiteral("edDefHQBranch"),
                QStringLiteral("Enter the Default Head Office Branch Code for this DB"));
    AddDuplicateCheck(
        QStringLiteral("edDisplayName"),
        [this] {
            return QStringLiteral("SELECT [RecID] FROM vcSettings WITH (NOLOCK) ")
                   + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(gCurrentSuite)
                   + QStringLiteral(" AND [DisplayName] = ")
                   + SqlQuoteN(Text(QStringLiteral("edDisplayName")));
        },
        QStringLiteral("vcSettings"), [] { return QStringLiteral("Duplicate Display Name Entered"); });
}

void TfrmVWYN030A::buildLayout()
{
    QGridLayout *grid = FieldLayout();
    ClearFieldLayout(grid);
    auto f = [this](const char *name) { return Field(QString::fromLatin1(name)); };

    // Above the pages: sequence and suite, name, category. An add starts in the sequence, so
    // it is the first field on the form and in the tab order, the name next.
    auto *top = new QWidget(pnlMain);
    auto *tg = new QGridLayout(top);
    tg->setContentsMargins(0, 0, 0, 0);
    tg->addWidget(f("edDisplaySeq"), 0, 0, Qt::AlignLeft);
    tg->addWidget(f("edSuite"), 0, 1, Qt::AlignLeft);
    tg->addWidget(f("edDisplayName"), 1, 0, 1, 2, Qt::AlignLeft);
    tg->addWidget(comboRow(top, f("cmbSvrCategory")), 2, 0, 1, 2);
    QWidget::setTabOrder(FieldInput(f("edDisplaySeq")), FieldInput(f("edDisplayName")));
    tg->setColumnStretch(2, 1);
    grid->addWidget(top, 0, 0);

    pgMain = new QTabWidget(pnlMain);
    pgMain->setObjectName(QStringLiteral("pgMain"));

    auto *page1 = new QWidget;
    page1->setObjectName(QStringLiteral("tsConnection"));
    auto *p1 = new QHBoxLayout(page1);
    auto *conn = new QGroupBox(QStringLiteral("[ Database Connection Settings ]"), page1);
    conn->setObjectName(QStringLiteral("grpConnection"));
    auto *cv = new QVBoxLayout(conn);
    for (const char *name : {"edDBHost", "edDBDBase", "edDBUser", "edDBPswd"})
        cv->addWidget(f(name));
    cv->addWidget(comboRow(conn, f("cmbDBConnector")));

    auto *types = new QGroupBox(QStringLiteral("[ Database Type ]"), conn);
    types->setObjectName(QStringLiteral("grpDBType"));
    auto *th = new QHBoxLayout(types);
    // The group box is the pair's caption: the field's own (empty) label goes.
    delete pnlMain->findChild<QLabel *>(QStringLiteral("lblDBType"));
    th->addWidget(f("rgDBType"));
    auto *location = new QGroupBox(QStringLiteral(" [  Database Location ] "), conn);
    location->setObjectName(QStringLiteral("grpDBLocation"));
    auto *lh = new QHBoxLayout(location);
    rbDBLocal = new QRadioButton(QStringLiteral("Local Database "), location);
    rbDBLocal->setObjectName(QStringLiteral("rbDBLocal"));
    rbDBOnAzure = new QRadioButton(QStringLiteral("On Azure"), location);
    rbDBOnAzure->setObjectName(QStringLiteral("rbDBOnAzure"));
    rbDBOnAzure->setChecked(true);
    lh->addWidget(rbDBLocal);
    lh->addWidget(rbDBOnAzure);
    lh->addStretch(1);
    auto *radios = new QHBoxLayout;
    radios->addWidget(types);
    radios->addWidget(location);
    cv->addLayout(radios);
    cv->addStretch(1);
    p1->addWidget(conn, 1);

    auto *right = new QVBoxLayout;
    auto *defaults = new QGroupBox(QStringLiteral("[ Connection Defaults ]"), page1);
    defaults->setObjectName(QStringLiteral("grpDefaults"));
    auto *dv = new QVBoxLayout(defaults);
    for (const char *name : {"edDefCO", "edDefBranch", "edDefHQBranch"}) {
        // Room for the longest label of the group.
        qobject_cast<crv::ui::LabeledEdit *>(f(name))->label()->setFixedWidth(220);
        dv->addWidget(f(name));
    }
    auto *upgrade = new QGroupBox(QStringLiteral("[ System Upgrade Details ]"), page1);
    upgrade->setObjectName(QStringLiteral("grpUpgrade"));
    auto *uv = new QVBoxLayout(upgrade);
    uv->addWidget(f("edDBVersion"));
    uv->addWidget(f("edDBUpgradeDate"));
    right->addWidget(defaults);
    right->addWidget(upgrade);
    right->addStretch(1);
    p1->addLayout(right);
    pgMain->addTab(page1, QStringLiteral("Database Connection"));

    auto *page2 = new QWidget;
    page2->setObjectName(QStringLiteral("tsPaths"));
    auto *p2 = new QVBoxLayout(page2);
    for (const char *name : {"edReportPath", "edImagePath", "edTempPath", "edSQLPath",
                             "edSyncPath"})
        p2->addWidget(f(name));
    p2->addStretch(1);
    pgMain->addTab(page2, QStringLiteral("Path Settings"));

    grid->addWidget(pgMain, 1, 0);
    grid->setRowStretch(1, 1);
    resize(1000, 600);
}

void TfrmVWYN030A::FormShow()
{
    pgMain->setCurrentIndex(0);
    ResetStatusPanel(StatusBar1, 1);
    auto *category = qobject_cast<QComboBox *>(Field(QStringLiteral("cmbSvrCategory")));
    auto *driver = qobject_cast<crv::ui::LookupCombo *>(Field(QStringLiteral("cmbDBConnector")));
    slc_LoadCombo(QStringLiteral("vcSvrCategory"), category, QStringLiteral("N"));
    slc_LoadCombo(QStringLiteral("vcSysSQLDrivers"), driver, QStringLiteral("N"));
    // A filled combo starts with no item chosen; the rules below choose one.
    driver->selectIndex(-1);
    SetText(QStringLiteral("edSuite"), gCurrentSuite);
    category->setCurrentIndex(ComboIndexOf(QStringLiteral("ALL"), category, 1));

    if (xFunction == 1) {
        driver->selectIndex(driver->count() > 1 ? 1 : -1);
        SetText(QStringLiteral("edDBHost"), gDefaultDBHost);
        m_system->ShowCredentials();
        FocusField(QStringLiteral("edDisplaySeq"));
        return;
    }
    // The stored user and password stay hidden: only the privileged user shows them.
    ExtractData();
    FocusField(QStringLiteral("edDisplayName"));
    if (xFunction == 3) {
        ShowStatus(QStringLiteral("Error"), Spec().deletePrompt);
        pgMain->setEnabled(false);
        dxNavBar1->setItemCaption(QStringLiteral("dxSave"), QStringLiteral("DELETE"));
    } else if (xFunction == 4) {
        ShowStatus(QStringLiteral("Msg"), QStringLiteral("COPY SETTINGS....."));
        // From here on the copy is an add that starts from the copied values.
        xFunction = 1;
    }
}

void TfrmVWYN030A::RowRead(const crv::sql::Query &row)
{
    m_credentials.Load(this, row);
    auto v = [&row](const char *column) { return row.fieldStr(QString::fromLatin1(column)); };
    const QString category = v("SvrCatCode");
    const QString connector = v("DBConnector");
    sDBLocal = v("DBLocal");
    sDBOnAzure = v("DBOnAzure");

    if (sDBLocal == QLatin1String("Y"))
        rbDBLocal->setChecked(true);
    if (sDBOnAzure == QLatin1String("Y"))
        rbDBOnAzure->setChecked(true);
    // A stored code the combo lacks shows no item rather than the one chosen before.
    auto *driver = qobject_cast<QComboBox *>(Field(QStringLiteral("cmbDBConnector")));
    if (!connector.trimmed().isEmpty())
        driver->setCurrentIndex(ComboIndexOf(connector, driver, 1));
    auto *categories = qobject_cast<QComboBox *>(Field(QStringLiteral("cmbSvrCategory")));
    if (!category.trimmed().isEmpty())
        categories->setCurrentIndex(ComboIndexOf(category, categories, 1));
}

bool TfrmVWYN030A::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut
        && watched == FieldInput(Field(QStringLiteral("edDBDBase"))))
        RunGuarded(Spec().code, QStringLiteral("edDBDBaseExit"), [this] { edDBDBaseExit(); });
    return TMaintScreen::eventFilter(watched, event);
}

void TfrmVWYN030A::edDBDBaseExit()
{
    if (xFunction != 1 || Text(QStringLiteral("edDBDBase")).trimmed().isEmpty())
        return;
    if (Text(QStringLiteral("edDBUser")).isEmpty())
        SetText(QStringLiteral("edDBUser"), gSettings.defaultDbUser);
    if (Text(QStringLiteral("edDBPswd")).isEmpty())
        SetText(QStringLiteral("edDBPswd"), gSettings.defaultDbPassword);
}

void TfrmVWYN030A::BeforeValidate()
{
    ResetStatusPanel(StatusBar1, 1);
    sDBLocal = rbDBLocal->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    sDBOnAzure = rbDBOnAzure->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
}

QString TfrmVWYN030A::ColumnLiteral(const QString &column) const
{
    if (column == QLatin1String("DBLocal"))
        return SqlQuote(sDBLocal);
    if (column == QLatin1String("DBOnAzure"))
        return SqlQuote(sDBOnAzure);
    if (column == QLatin1String("DBUser"))
        return SqlQuoteN(m_credentials.User(this));
    if (column == QLatin1String("DBPswd"))
        return SqlQuoteN(m_credentials.Password(this));
    return TMaintScreen::ColumnLiteral(column);
}

QStringList TfrmVWYN030A::ExtraStatements(int mode) const
{
    // The database and its sub-databases go together or not at all.
    if (mode != 3)
        return {};
    return {QStringLiteral("DELETE FROM vcSubDatabases ") + QStringLiteral(" WHERE MainRecID = ")
            + SqlQuote(QString::number(xRecID))};
}

bool TfrmVWYN030A::DeleteRecord()
{
    // No keeps everything and still closes the screen.
    if (!ShowSystemPrompt(QStringLiteral("Company Maintenance"),
                          QStringLiteral("DELETE Database Settings?")))
        return true;
    return TMaintScreen::DeleteRecord();
}

void TfrmVWYN030A::WindowMenuCommand(int command)
{
    m_system->WindowMenuCommand(command);
}

// ---- TfrmVWYN030C ------------------------------------------------------------------------------

TfrmVWYN030C::TfrmVWYN030C(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVWYN030C"));
    setWindowTitle(QStringLiteral("Sub-Database Maintenance"));
    setModal(true);
    Query1.setConnection(&cData.CorvaneCommon);

    const TDialogFrame frame = CreateDialogFrame(this);
    auto *left = new QVBoxLayout;

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("pnlHeader"));
    header->setFrameShape(QFrame::StyledPanel);
    auto *hg = new QGridLayout(header);
    auto readOnly = [header](const char *name, const char *label) {
        auto *e = new crv::ui::LabeledEdit(QString::fromLatin1(label),
                                           crv::ui::LabeledEdit::Kind::Text, 0, header);
        e->setObjectName(QString::fromLatin1(name));
        e->label()->setFixedWidth(FieldLabelWidth - 30);
        e->setReadOnly(true);
        e->setTabStop(false);
        e->setColor(crv::ui::colorFromWindows(crv::ui::LabeledEdit::ReadOnlyColor));
        return e;
    };
    edDisplayName = readOnly("edDisplayName", "Display Name");
    edDisplayName->lineEdit()->setMinimumWidth(300);
    edDisplaySeq = readOnly("edDisplaySeq", "Display Sequence");
    edDefCO = readOnly("edDefCO", "Default Company");
    edDefBranch = readOnly("edDefBranch", "Default Branch");
    edSuite = readOnly("edSuite", "Suite");
    hg->addWidget(edDisplayName, 0, 0, 1, 2);
    hg->addWidget(edDisplaySeq, 1, 0);
    hg->addWidget(edSuite, 1, 1);
    hg->addWidget(edDefCO, 2, 0);
    hg->addWidget(edDefBranch, 2, 1);
    hg->setColumnStretch(2, 1);
    left->addWidget(header);

    cxGrid1 = new crv::ui::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto col = [](const char *field, const char *caption, int width, bool visible = true) {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromLatin1(caption);
        c.width = width;
        c.visible = visible;
        return c;
    };
    cxGrid1->setColumns({col("RecID", "", 0, false), col("ModCode", "Module", 80),
                         col("DisplayName", "", 200), col("DBHost", "", 160),
                         col("DBDBase", "", 160)});
    connect(cxGrid1, &crv::ui::DataGrid::rowDoubleClicked, this, [this] { dxUpdateClick(); });
    connect(cxGrid1, &crv::ui::DataGrid::enterPressed, this, [this] { dxUpdateClick(); });
    left->addWidget(cxGrid1, 1);
    frame.body->addLayout(left, 1);

    dxNavBar1 = CreateOptionsNavBar(this, {{QStringLiteral("dxAdd"), QStringLiteral("Add")},
                                           {QStringLiteral("dxUpdate"), QStringLiteral("Update")},
                                           {QStringLiteral("dxDelete"), QStringLiteral("Delete")},
                                           {QStringLiteral("dxExit"), QStringLiteral("Exit")}});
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
    frame.body->addWidget(dxNavBar1, 0);
    frame.outer->addLayout(frame.body, 1);

    StatusBar1 = CreateScreenStatusBar(this, QStringLiteral("VWYN030C"),
                                       QStringLiteral("Sub-Database Maintenance"));
    frame.outer->addWidget(StatusBar1);

    auto addAction = [this](const char *name, Qt::Key key, std::function<void()> run) {
        AddShortcutAction(this, QString::fromLatin1(name), key, Qt::WindowShortcut,
                          std::move(run));
    };
    addAction("acAdd", Qt::Key_Insert, [this] { dxAddClick(); });
    addAction("acUpdate", Qt::Key_Return, [this] { dxUpdateClick(); });
    addAction("acDelete", Qt::Key_Delete, [this] { dxDeleteClick(); });
    addAction("acExit", Qt::Key_Escape, [this] { dxExitClick(); });
    resize(820, 480);
}

TfrmVWYN030C::~TfrmVWYN030C() = default;

void TfrmVWYN030C::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    RunGuarded(QStringLiteral("VWYN030C"), QStringLiteral("FormShow"), [this] {
        edSuite->setText(xSuite);
        edDisplaySeq->setText(QString::number(xDisplaySeq));
        edDisplayName->setText(xDisplayName);
        edDefCO->setText(xDefCO);
        edDefBranch->setText(xDefBranch);
        BuildGrid();
    });
}

bool TfrmVWYN030C::BuildGrid()
{
    Query1.close();
    Query1.setSql(QStringLiteral("SELECT * FROM vcSubDatabases WITH (NOLOCK) ")
                  + QStringLiteral(" WHERE [MainRecID] = ")
                  + SqlQuote(QString::number(xMainRecID)));
    if (!Query1.open()) {
        cxGrid1->clear();
        ShowSystemError(QStringLiteral("900019"),
                        QStringLiteral("SQL Error on Table: vcSubDatabases") + QChar(13)
                            + Query1.lastError(),
                        QStringLiteral("VWYN030C"), QStringLiteral("BuildGrid"));
        return false;
    }
    cxGrid1->setQuery(Query1);
    cxGrid1->view()->setFocus(Qt::OtherFocusReason);
    return true;
}

void TfrmVWYN030C::OpenMaintenance(int mode)
{
    RunGuarded(QStringLiteral("VWYN030C"), QStringLiteral("OpenMaintenance"), [this, mode] {
        const int recId
            = mode == 1 ? 0 : cxGrid1->focusedValue(QStringLiteral("RecID")).toInt();
        auto *maint = new TfrmVWYN030B(this);
        maint->xFunction = mode;
        maint->xRecID = recId;
        maint->xMainRecID = xMainRecID;
        maint->xSuite = xSuite;
        maint->xDisplaySeq = xDisplaySeq;
        maint->xDefCO = xDefCO;
        maint->xDefBranch = xDefBranch;
        maint->xDisplayName = xDisplayName;
        maint->adjustSize();
        maint->move(CentredLeft(maint, 0), CentredTop(maint, 3));
        crv::ui::Modal::exec(maint);
        delete maint;
        if (BuildGrid() && recId > 0)
            cxGrid1->locate(QStringLiteral("RecID"), recId);
    });
}

void TfrmVWYN030C::dxExitClick()
{
    Query1.close();
    QDialog::reject();
}

void TfrmVWYN030C::keyPressEvent(QKeyEvent *event)
{
    if (TriggerActionShortcut(this, event))
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- TfrmVWYN030B ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN030B::MakeSpec()
{
    TMaintSpec s;
    s.code = QStringLiteral("VWYN030B");
    s.title = QStringLiteral("Sub-Databases");
    s.table = QStringLiteral("vcSubDatabases");
    s.readErrorNo = QStringLiteral("900020");
    s.deletePrompt = QStringLiteral("Press [F10] to DELETE");
    // name, label, kind, length, initial value, column
    s.fields = {
        {"edDisplayName", "Display Name", Kind::Text, 50, "", "", {}, true},
        {"edDisplaySeq", "Display Sequence", Kind::Text, 10, "", "", {}, true},
        {"edDefCO", "Default Company", Kind::Text, 10, "", "", {}, true},
        {"edDefBranch", "Default Branch", Kind::Text, 10, "", "", {}, true},
        {"edSuite", "Suite", Kind::Text, 20, "", "", {}, true},
        {"edSubDBName", "Sub-Database", Kind::Upper, 50, "", "DisplayName"},
        {"edDBHost", "Host Address", Kind::Text, 250, "", "DBHost"},
        {"edDBDBase", "Database Name", Kind::Text, 250, "", "DBDBase"},
        {"edDBUser", "DB.User Name", Kind::Password, 250, "", "DBUser"},
        {"edDBPswd", "DB. Password", Kind::Password, 250, "", "DBPswd"},
        {"cmbModules", "Module Code", Kind::Lookup, 0, "", "ModCode", {}, false, "vcModules"},
        {"cmbDBConnector", "Connection Driver", Kind::Lookup, 0, "", "DBConnector", {}, false,
         "vcSysSQLDrivers"},
    };
    s.insertColumns = {"MainRecID", "Suite", "ModCode", "DisplayName", "DBHost", "DBDBase",
                       "DBUser", "DBPswd", "DBConnector"};
    s.updateColumns = {"ModCode", "DisplayName", "DBConnector", "DBHost", "DBDBase", "DBUser",
                       "DBPswd"};
    return s;
}

TfrmVWYN030B::TfrmVWYN030B(QWidget *parent)
    : TMaintScreen(MakeSpec(), parent)
{
    StatusBar1->setPanelText(1, QStringLiteral("Sub-Database Settings"));

    // The owner's header and the name sit above pnlMain, which delete mode disables.
    QGridLayout *grid = FieldLayout();
    ClearFieldLayout(grid);
    auto f = [this](const char *name) { return Field(QString::fromLatin1(name)); };
    auto *wrapper = new QWidget(this);
    auto *wv = new QVBoxLayout(wrapper);
    wv->setContentsMargins(0, 0, 0, 0);
    auto *pnlTop = new QFrame(wrapper);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFrameShape(QFrame::StyledPanel);
    auto *tg = new QGridLayout(pnlTop);
    tg->setContentsMargins(12, 12, 12, 12);
    tg->addWidget(f("edDisplayName"), 0, 0, 1, 2, Qt::AlignLeft);
    tg->addWidget(f("edDisplaySeq"), 1, 0, Qt::AlignLeft);
    tg->addWidget(f("edSuite"), 1, 1, Qt::AlignLeft);
    tg->addWidget(f("edDefCO"), 2, 0, Qt::AlignLeft);
    tg->addWidget(f("edDefBranch"), 2, 1, Qt::AlignLeft);
    tg->addWidget(f("edSubDBName"), 3, 0, 1, 2, Qt::AlignLeft);
    tg->setColumnStretch(2, 1);
    if (QLayoutItem *old = layout()->replaceWidget(pnlMain, wrapper))
        delete old;
    wv->addWidget(pnlTop);
    wv->addWidget(pnlMain, 1);
    int row = 0;
    for (const char *name : {"edDBHost", "edDBDBase", "edDBUser", "edDBPswd"})
        grid->addWidget(f(name), row++, 0, Qt::AlignLeft);
    grid->addWidget(comboRow(pnlMain, f("cmbModules")), row++, 0);
    grid->addWidget(comboRow(pnlMain, f("cmbDBConnector")), row++, 0);
    grid->setRowStretch(row, 1);

    m_system = new TSystemCommands(this, {Field(QStringLiteral("edDBUser")),
                                          Field(QStringLiteral("edDBPswd"))});

    AddRequired(QStringLiteral("edSubDBName"), QStringLiteral("Sub-Database cannot be blank"));
    AddRule(QStringLiteral("cmbModules"), QStringLiteral("Please select a Module Code"),
            [this] { return sModCode.isEmpty(); });
    AddRequired(QStringLiteral("edDBHost"), QStringLiteral("Host cannot be blank"));
    AddDuplicateCheck(
        QStringLiteral("edSubDBName"),
        [this] {
            return QStringLiteral("SELECT [RecID] FROM vcSubDatabases WITH (NOLOCK) ")
                   + QStringLiteral(" WHERE [DisplayName] = ")
                   + SqlQuoteN(Text(QStringLiteral("edSubDBName")));
        },
        QStringLiteral("vcSubDatabases"),
        [] { return QStringLiteral("Duplicate Sub-Database Name Entered"); });
    resize(640, 520);
}

void TfrmVWYN030B::FormShow()
{
    ResetStatusPanel(StatusBar1, 1);
    auto *driver = qobject_cast<crv::ui::LookupCombo *>(Field(QStringLiteral("cmbDBConnector")));
    slc_LoadCombo(QStringLiteral("vcSysSQLDrivers"), driver, QStringLiteral("N"));
    auto *modules = qobject_cast<crv::ui::LookupCombo *>(Field(QStringLiteral("cmbModules")));
    slc_LoadCombo(QStringLiteral("vcModules"), modules, QStringLiteral("N"));
    // No module is chosen until the user (or the stored row) chooses one.
    modules->selectIndex(-1);
    SetText(QStringLiteral("edDisplayName"), xDisplayName);
    SetText(QStringLiteral("edDisplaySeq"), QString::number(xDisplaySeq));
    SetText(QStringLiteral("edDefCO"), xDefCO);
    SetText(QStringLiteral("edDefBranch"), xDefBranch);
    SetText(QStringLiteral("edSuite"), xSuite);
    SetText(QStringLiteral("edDBHost"), gDefaultDBHost);
    driver->selectIndex(driver->count() > 1 ? 1 : -1);
    if (xFunction == 1)
        m_system->ShowCredentials();
    else
        ExtractData();
    FocusField(QStringLiteral("edSubDBName"));
    if (xFunction == 3) {
        pnlMain->setEnabled(false);
        dxNavBar1->setItemCaption(QStringLiteral("dxSave"), QStringLiteral("DELETE"));
        ShowStatus(QStringLiteral("Error"), Spec().deletePrompt);
    }
}

bool TfrmVWYN030B::ExtractData()
{
    Query1.close();
    Query1.setSql(QStringLiteral("SELECT * FROM vcSubDatabases WITH (NOLOCK)")
                  + QStringLiteral(" WHERE [RecID] = ") + SqlQuote(QString::number(xRecID)));
    if (!Query1.open()) {
        ShowSystemError(QStringLiteral("900020"),
                        QStringLiteral("SQL Error on Table: vcSubDatabases") + QChar(13)
                            + Query1.lastError(),
                        Spec().code, QStringLiteral("ExtractData"));
        return false;
    }
    // No row: nothing is said and the entries keep their initial values.
    if (Query1.isEmpty()) {
        Query1.close();
        return true;
    }
    auto v = [this](const char *column) { return Query1.fieldStr(QString::fromLatin1(column)); };
    sModCode = v("ModCode");
    SetText(QStringLiteral("edSubDBName"), v("DisplayName"));
    SetText(QStringLiteral("edDBHost"), v("DBHost"));
    SetText(QStringLiteral("edDBDBase"), v("DBDBase"));
    SetText(QStringLiteral("edDBUser"), v("DBUser"));
    SetText(QStringLiteral("edDBPswd"), v("DBPswd"));
    m_credentials.Load(this, Query1);
    sDBConnector = v("DBConnector");
    Query1.close();
    auto *modules = qobject_cast<QComboBox *>(Field(QStringLiteral("cmbModules")));
    if (!sModCode.trimmed().isEmpty())
        modules->setCurrentIndex(ComboIndexOf(sModCode, modules, 1));
    auto *driver = qobject_cast<QComboBox *>(Field(QStringLiteral("cmbDBConnector")));
    if (!sDBConnector.trimmed().isEmpty())
        driver->setCurrentIndex(ComboIndexOf(sDBConnector, driver, 1));
    return true;
}

void TfrmVWYN030B::BeforeValidate()
{
    ResetStatusPanel(StatusBar1, 1);
    auto codeOf = [this](const char *combo) {
        return ComboCode(qobject_cast<QComboBox *>(Field(QString::fromLatin1(combo))));
    };
    sModCode = codeOf("cmbModules");
    sDBConnector = codeOf("cmbDBConnector");
}

QString TfrmVWYN030B::ColumnLiteral(const QString &column) const
{
    if (column == QLatin1String("MainRecID"))
        return SqlQuote(QString::number(xMainRecID));
    if (column == QLatin1String("Suite"))
        return SqlQuoteN(xSuite);
    if (column == QLatin1String("ModCode"))
        return SqlQuoteN(sModCode);
    if (column == QLatin1String("DBConnector"))
        return SqlQuoteN(sDBConnector);
    if (column == QLatin1String("DBUser"))
        return SqlQuoteN(m_credentials.User(this));
    if (column == QLatin1String("DBPswd"))
        return SqlQuoteN(m_credentials.Password(this));
    return TMaintScreen::ColumnLiteral(column);
}

bool TfrmVWYN030B::InsertRecord()
{
    return runCommon(InsertStatement(), {Text(QStringLiteral("edDBPswd"))});
}

bool TfrmVWYN030B::UpdateRecord()
{
    return runCommon(UpdateStatement(), {m_credentials.Password(this)});
}

void TfrmVWYN030B::WindowMenuCommand(int command)
{
    m_system->WindowMenuCommand(command);
}
