#include "screens/control/vwyn030.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Lookups.h"
#include "core/Settings.h"
#include "core/StatusMessages.h"
#include "data/DataModules.h"
#include "platform/ui/CheckEdit.h"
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

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

namespace {

/// The credential written back: the stored value when the edit still shows what was loaded
/// (a user who may not see it cannot have changed it), else what the edit holds now.
QString keptOrTyped(const QString &typed, const QString &loaded, const QString &stored,
                    bool haveStored)
{
    return haveStored && typed == loaded ? stored : typed;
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
    AddCommandGroup(QStringLiteral("dxLinkedDB"), QStringLiteral("Linked DB"),
                    {"dxSubDatabases", "Sub-Databases", "acSubDatabases", Qt::Key_F7,
                     [this] { dxSubDatabasesClick(); }});
    AddCommandGroup(QStringLiteral("dxFunctions"), QStringLiteral("Functions"),
                    {"dxCopy", "Copy Database", "acCopy", Qt::Key_F5, [this] { dxCopyClick(); }});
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
    // Above the pages: sequence and suite, name, category. An add starts in the sequence, so
    // it is the first field on the form and in the tab order, the name next.
    using Group = TFieldGroup::Kind;
    s.groups = {
        {"tsConnection", "Database Connection", Group::Page},
        {"grpConnection", "[ Database Connection Settings ]", Group::Box, "tsConnection"},
        {"grpDBType", "[ Database Type ]", Group::Box, "grpConnection"},
        {"grpDBLocation", " [  Database Location ] ", Group::Box, "grpConnection", 1},
        // Room for the longest label of the group.
        {"grpDefaults", "[ Connection Defaults ]", Group::Box, "tsConnection", 1, 220},
        {"grpUpgrade", "[ System Upgrade Details ]", Group::Box, "tsConnection", 1},
        {"tsPaths", "Path Settings", Group::Page},
    };
    // name, label, kind, length, initial value, column
    s.fields = {
        {"edDisplaySeq", "Display Sequence", Kind::Digits, 0, "0", "DisplaySeq"},
        TFieldDef{"edSuite", "Software Suite", Kind::Upper, 20, "", "Suite", {}, true}.Beside(),
        {"edDisplayName", "Display Name", Kind::Upper, 50, "", "DisplayName"},
        {"cmbSvrCategory", "Connection Category", Kind::Lookup, 0, "", "SvrCatCode", {}, false,
         "vcSvrCategory"},
        TFieldDef{"edDBHost", "Host Address", Kind::Text, 250, "", "DBHost"}.In("grpConnection"),
        TFieldDef{"edDBDBase", "Database Name", Kind::Upper, 250, "", "DBDBase"}.In(
            "grpConnection"),
        TFieldDef{"edDBUser", "DB User Name", Kind::Password, 250, "", "DBUser"}.In(
            "grpConnection"),
        TFieldDef{"edDBPswd", "DB Password", Kind::Password, 250, "", "DBPswd"}.In(
            "grpConnection"),
        TFieldDef{"cmbDBConnector", "Connection Driver", Kind::Lookup, 0, "", "DBConnector", {},
                  false, "vcSysSQLDrivers"}
            .In("grpConnection"),
        TFieldDef{"rgDBType", "", Kind::Radio, 0, "B", "DBType"}
            .Items({{"H", "Head Office", "rbDBTypeHQ"}, {"B", "Branch", "rbDBTypeBranch"}})
            .In("grpDBType"),
        TFieldDef{"edDefCO", "Default Company", Kind::Upper, 10, "", "DefCO"}.In("grpDefaults"),
        TFieldDef{"edDefBranch", "Default Branch", Kind::Upper, 10, "", "DefBranch"}.In(
            "grpDefaults"),
        TFieldDef{"edDefHQBranch", "Default Head Office Branch Code", Kind::Upper, 10, "",
                  "DefHQBranch"}
            .In("grpDefaults"),
        TFieldDef{"edDBVersion", "Database Version", Kind::Text, 20, "", "DBVersion", {}, true}
            .In("grpUpgrade"),
        TFieldDef{"edDBUpgradeDate", "Upgrade Date", Kind::Text, 10, "", "DBUpgradeDate", {},
                  true}
            .In("grpUpgrade"),
        TFieldDef{"edReportPath", "Report Path", Kind::Text, 100, "", "VReportPath"}.In("tsPaths"),
        TFieldDef{"edImagePath", "Image Path", Kind::Text, 100, "", "VImagePath"}.In("tsPaths"),
        TFieldDef{"edTempPath", "Temp.Path", Kind::Text, 100, "", "VTempPath"}.In("tsPaths"),
        TFieldDef{"edSQLPath", "SQL Path", Kind::Text, 100, "", "VSQLPath"}.In("tsPaths"),
        TFieldDef{"edSyncPath", "System Logs Path", Kind::Text, 100, "", "VSyncPath"}.In(
            "tsPaths"),
    };
    s.insertColumns = {"Suite", "SvrCatCode", "DisplaySeq", "DisplayName", "DBType", "DefCO",
                       "DefBranch", "DefHQBranch", "DBHost", "DBDBase", "DBUser", "DBPswd",
                       "DBConnector", "DBLocal", "DBOnAzure", "VReportPath", "VImagePath",
                       "VTempPath", "VSQLPath", "VSyncPath"};
    s.updateColumns = {"Suite", "SvrCatCode", "DisplaySeq", "DisplayName", "DefCO", "DefBranch",
                       "DefHQBranch", "DBHost", "DBDBase", "DBUser", "DBPswd", "DBConnector",
                       "DBLocal", "DBOnAzure", "VReportPath", "VImagePath", "VTempPath",
                       "VSQLPath", "VSyncPath", "DBType"};
    s.credentialFields = {"edDBUser", "edDBPswd"};
    return s;
}

TfrmVWYN030A::TfrmVWYN030A(QWidget *parent)
    : TMaintScreen(MakeSpec(), parent)
{
    StatusBar1->setPanelText(1, QStringLiteral("Company Maintenance"));
    buildLocation();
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

namespace {

QString LocationFlag(const QRadioButton *button)
{
    return button->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

void TfrmVWYN030A::buildLocation()
{
    // The location pair writes two columns: its buttons are the screen's own.
    QWidget *location = Group(QStringLiteral("grpDBLocation"));
    auto *lh = new QHBoxLayout;
    rbDBLocal = new QRadioButton(QStringLiteral("Local Database "), location);
    rbDBLocal->setObjectName(QStringLiteral("rbDBLocal"));
    rbDBOnAzure = new QRadioButton(QStringLiteral("On Azure"), location);
    rbDBOnAzure->setObjectName(QStringLiteral("rbDBOnAzure"));
    rbDBOnAzure->setChecked(true);
    // clicked comes from the user only: the row's own values set no choice.
    for (QRadioButton *button : {rbDBLocal, rbDBOnAzure})
        connect(button, &QRadioButton::clicked, this, [this] {
            m_storedLocal.MarkEdited();
            m_storedAzure.MarkEdited();
        });
    lh->addWidget(rbDBLocal);
    lh->addWidget(rbDBOnAzure);
    lh->addStretch(1);
    qobject_cast<QVBoxLayout *>(location->layout())->insertLayout(0, lh);
    resize(1000, 600);
}

void TfrmVWYN030A::FormShow()
{
    Pages()->setCurrentIndex(0);
    ResetStatusPanel(StatusBar1, 1);
    auto *category = qobject_cast<QComboBox *>(Field(QStringLiteral("cmbSvrCategory")));
    auto *driver = qobject_cast<crv::ui::LookupCombo *>(Field(QStringLiteral("cmbDBConnector")));
    LoadLookups();
    // A filled combo starts with no item chosen; the rules below choose one.
    driver->selectIndex(-1);
    SetText(QStringLiteral("edSuite"), gCurrentSuite);
    category->setCurrentIndex(ComboIndexOf(QStringLiteral("ALL"), category, 1));

    if (xFunction == 1) {
        driver->selectIndex(driver->count() > 1 ? 1 : -1);
        SetText(QStringLiteral("edDBHost"), gDefaultDBHost);
        SystemCommands()->ShowCredentials();
        FocusField(QStringLiteral("edDisplaySeq"));
        return;
    }
    // The stored user and password stay hidden: only the privileged user shows them.
    ExtractData();
    FocusField(QStringLiteral("edDisplayName"));
    if (xFunction == 3) {
        ShowStatus(QStringLiteral("Error"), Spec().deletePrompt);
        Pages()->setEnabled(false);
        dxNavBar1->setItemCaption(QStringLiteral("dxSave"), QStringLiteral("DELETE"));
    } else if (xFunction == 4) {
        ShowStatus(QStringLiteral("Msg"), QStringLiteral("COPY SETTINGS....."));
        // From here on the copy is an add that starts from the copied values; its location
        // is what the buttons show.
        xFunction = 1;
        m_storedLocal = {};
        m_storedAzure = {};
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

    if (crv::ui::CheckEdit::IsYes(sDBLocal))
        rbDBLocal->setChecked(true);
    if (crv::ui::CheckEdit::IsYes(sDBOnAzure))
        rbDBOnAzure->setChecked(true);
    m_storedLocal = TStoredValue(sDBLocal, LocationFlag(rbDBLocal));
    m_storedAzure = TStoredValue(sDBOnAzure, LocationFlag(rbDBOnAzure));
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
    // A stored pair the user left alone is written back as it stands ('y', '', both 'Y').
    sDBLocal = m_storedLocal.Written(LocationFlag(rbDBLocal));
    sDBOnAzure = m_storedAzure.Written(LocationFlag(rbDBOnAzure));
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
    // The owner's header and the name sit above pnlMain, which delete mode disables.
    s.groups = {{"pnlTop", "", TFieldGroup::Kind::Header}};
    s.fields = {
        {"edDisplayName", "Display Name", Kind::Text, 50, "", "", {}, true},
        {"edDisplaySeq", "Display Sequence", Kind::Text, 10, "", "", {}, true},
        TFieldDef{"edSuite", "Suite", Kind::Text, 20, "", "", {}, true}.Beside(),
        {"edDefCO", "Default Company", Kind::Text, 10, "", "", {}, true},
        TFieldDef{"edDefBranch", "Default Branch", Kind::Text, 10, "", "", {}, true}.Beside(),
        {"edSubDBName", "Sub-Database", Kind::Upper, 50, "", "DisplayName"},
        {"edDBHost", "Host Address", Kind::Text, 250, "", "DBHost"},
        {"edDBDBase", "Database Name", Kind::Text, 250, "", "DBDBase"},
        {"edDBUser", "DB.User Name", Kind::Password, 250, "", "DBUser"},
        {"edDBPswd", "DB. Password", Kind::Password, 250, "", "DBPswd"},
        {"cmbModules", "Module Code", Kind::Lookup, 0, "", "ModCode", {}, false, "vcModules"},
        {"cmbDBConnector", "Connection Driver", Kind::Lookup, 0, "", "DBConnector", {}, false,
         "vcSysSQLDrivers"},
    };
    for (int i = 0; i < 6; ++i)
        s.fields[i] = s.fields[i].In(QStringLiteral("pnlTop"));
    s.insertColumns = {"MainRecID", "Suite", "ModCode", "DisplayName", "DBHost", "DBDBase",
                       "DBUser", "DBPswd", "DBConnector"};
    s.updateColumns = {"ModCode", "DisplayName", "DBConnector", "DBHost", "DBDBase", "DBUser",
                       "DBPswd"};
    s.credentialFields = {"edDBUser", "edDBPswd"};
    return s;
}

TfrmVWYN030B::TfrmVWYN030B(QWidget *parent)
    : TMaintScreen(MakeSpec(), parent)
{
    StatusBar1->setPanelText(1, QStringLiteral("Sub-Database Settings"));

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
        SystemCommands()->ShowCredentials();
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
    // A stored code the list lacks (lower case, a module gone) is shown greyed and kept.
    auto *modules = qobject_cast<crv::ui::LookupCombo *>(Field(QStringLiteral("cmbModules")));
    if (!sModCode.trimmed().isEmpty())
        modules->keepCode(sModCode);
    auto *driver = qobject_cast<crv::ui::LookupCombo *>(Field(QStringLiteral("cmbDBConnector")));
    if (!sDBConnector.trimmed().isEmpty())
        driver->keepCode(sDBConnector);
    // What the user leaves alone is written back as stored (a driver the list lacks).
    NoteRowRead(Query1);
    Query1.close();
    return true;
}

void TfrmVWYN030B::BeforeValidate()
{
    ResetStatusPanel(StatusBar1, 1);
    // The chosen item's code, or the stored one kept while none is chosen.
    auto codeOf = [this](const char *combo) {
        return qobject_cast<crv::ui::LookupCombo *>(Field(QString::fromLatin1(combo)))->value();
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
    // A combo left as read keeps the stored code, one its list lacks included.
    if (column == QLatin1String("ModCode") && !Untouched(QStringLiteral("cmbModules")))
        return SqlQuoteN(sModCode);
    if (column == QLatin1String("DBConnector") && !Untouched(QStringLiteral("cmbDBConnector")))
        return SqlQuoteN(sDBConnector);
    if (column == QLatin1String("DBUser"))
        return SqlQuoteN(m_credentials.User(this));
    if (column == QLatin1String("DBPswd"))
        return SqlQuoteN(m_credentials.Password(this));
    return TMaintScreen::ColumnLiteral(column);
}

bool TfrmVWYN030B::InsertRecord()
{
    return RunScreenBatch(Spec().db, {InsertStatement()}, {Text(QStringLiteral("edDBPswd"))});
}

bool TfrmVWYN030B::UpdateRecord()
{
    return RunRowWrite(UpdateStatement(), {m_credentials.Password(this)});
}
