#include "screens/control/vwyn090.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Lookups.h"
#include "core/StatusMessages.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Modal.h"
#include "platform/ui/NavBar.h"
#include "screens/control/vwyn900.h"
#include "screens/pattern/FieldWidgets.h"
#include "screens/pattern/ScreenFrame.h"
#include "screens/pattern/ScreenKeys.h"
#include "screens/pattern/SystemCommands.h"

#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using crv::ui::GridColumn;
using crv::ui::LookupCombo;
using Kind = TFieldDef::Kind;

namespace {

const QString SingleCompany = QStringLiteral("Single Company");
const QString MultiCompany = QStringLiteral("Multi-Company");
const QString AppSettings = QStringLiteral("Application Settings");

LookupCombo *combo(TMaintScreen *screen, const char *name)
{
    return qobject_cast<LookupCombo *>(screen->Field(QString::fromLatin1(name)));
}

// Copies a connection group ("Loc" or "Rem") into the other one, but for its port and flag.
void serviceCopyConnection(TMaintScreen *screen, const QString &from, const QString &to)
{
    LookupCombo *source = combo(screen, qPrintable(QStringLiteral("cmb") + from + "DBConnector"));
    LookupCombo *target = combo(screen, qPrintable(QStringLiteral("cmb") + to + "DBConnector"));
    target->selectIndex(target->findText(source->currentText()));
    for (const char *part : {"DBHost", "DBDBase", "DBUser", "DBPswd"}) {
        const QString p = QString::fromLatin1(part);
        screen->SetText(QStringLiteral("ed") + to + p,
                        screen->Text(QStringLiteral("ed") + from + p));
    }
}

// The local user and password, where given, become the remote ones.
void serviceCopyCredentials(TMaintScreen *screen)
{
    const QString user = screen->Text(QStringLiteral("edLocDBUser"));
    const QString pswd = screen->Text(QStringLiteral("edLocDBPswd"));
    if (!user.trimmed().isEmpty())
        screen->SetText(QStringLiteral("edRemDBUser"), user);
    if (!pswd.trimmed().isEmpty())
        screen->SetText(QStringLiteral("edRemDBPswd"), pswd);
}

} // namespace

// ---- TfrmVWYN090A ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN090A::MakeSpec()
{
    TMaintSpec s;
    s.code = QStringLiteral("VWYN090A");
    s.title = QStringLiteral("Services Settings");
    s.caption = QStringLiteral("Server Settings");
    s.helpContext = ServicesHelpContext;
    s.table = QStringLiteral("vcServices");
    s.readErrorNo = QStringLiteral("090A-001");
    s.readErrorText = QStringLiteral("SQL Error on Table: vcServices :-");
    // Above the pages what every service type has; the pages below.
    using Group = TFieldGroup::Kind;
    s.groups = {
        {"pnlHeadLeft", "", Group::Plain, "", 0, 0, 0},
        {"pnlHeadRight", "", Group::Plain, "", 1, 0, 0},
        {"tsSingle", SingleCompany, Group::Page},
        {"pnlSingleTop", "", Group::Plain, "tsSingle"},
        {"pnlSchedule", "", Group::Plain, "pnlSingleTop", 0, 0, 0},
        {"grpStart", "", Group::Box, "pnlSingleTop", 1, 0, 0},
        {"pnlConnections", "", Group::Plain, "tsSingle"},
        {"tsMulti", MultiCompany, Group::Page},
        {"tsApp", AppSettings, Group::Page},
        {"pnlApp", "", Group::Plain, "tsApp", 0, 0, 1},
        {"pnlAppOptions", "", Group::Plain, "tsApp", 1, 0, 0},
    };
    s.groups += ConnectionGroups(QStringLiteral("pnlConnections"), true);
    const QString head = QStringLiteral("pnlHeadLeft");
    const QString schedule = QStringLiteral("pnlSchedule");
    s.fields = {
        TFieldDef{"edSuite", "Software Suite", Kind::Upper, 20, "", "", {}, true, {}, 120}.In(head),
        TFieldDef{"cmbSvrCategory", "Service Category", Kind::Lookup, 0, "", "SvrCatCode", {},
                  false, "vcSvrCategory", 260}
            .In(head),
        TFieldDef{"edSvrName", "Service Name", Kind::Upper, 50, "", "SvrName", {}, false, {}, 330}
            .In(head),
        TFieldDef{"cmbSvrType", "Service Type", Kind::Lookup, 0, "", "SvrType", {}, false, {},
                  260}
            .Items({{"H", "Head Office Service"},
                    {"B", "Branch Service"},
                    {"I", "Inter-Company Branch Server"}})
            .In(head),
        TFieldDef{"edDefCO", "Default Company", Kind::Upper, 5, "", "DefCO", {}, false, {}, 70}
            .In(schedule),
        TFieldDef{"edDefBranch", "Default Branch", Kind::Upper, 5, "", "DefBranch", {}, false,
                  {}, 70}
            .In(schedule),
        RunIntervalFieldDef(schedule),
    };
    s.fields += TimeFieldDefs(schedule);
    s.fields += ConnectionFieldDefs(QStringLiteral("Loc"), false);
    s.fields += ConnectionFieldDefs(QStringLiteral("Rem"), true);
    s.fields += StartFieldDefs();
    s.fields += ProgramFieldDefs(QStringLiteral("pnlHeadRight"));
    QList<TFieldDef> app{
        TFieldDef{"cmbAppType", "Application Type", Kind::Lookup, 0, "", "AppType", {}, false, {},
                  200}
            .Items({{"WC", "WooCommerce"}, {"SF", "ShopiFy"}, {"BE", "Bees"}}),
        // No bound of its own so far: a larger id fails at the save.
        TFieldDef{"edAppID", "Application Id", Kind::Digits, 10, "0", "AppID", {}, false, {}, 110}
            .Max(TFieldDef::OwnBound),
        {"edAppName", "Application Name", Kind::Text, 100, "", "AppName"},
        {"chkAppActive", "Activate Application", Kind::Check, 0, "N", "AppActive"},
        {"edStoreURL", "Application URL", Kind::Text, 250, "", "StoreURL"},
        {"edOAuthConsumerKey", "OAuth Consumer Key", Kind::Text, 250, "", "OAuthConsumerKey"},
        {"edOAuthConsumerSecret", "OAuth Consumer Secret", Kind::Password, 250, "",
         "OAuthConsumerSecret"},
        {"edFileUrl", "File URL", Kind::Text, 100, "", "FileURL"},
        {"edFileLocation", "File Path", Kind::Text, 250, "", "FileLocation"},
        {"edFtpHost", "FTP Host", Kind::Text, 250, "", "FTPHost"},
        {"edFtpUsername", "FTP Username", Kind::Text, 250, "", "FTPUsername"},
        {"edFtpPassword", "FTP Password", Kind::Password, 250, "", "FTPPassword"},
        TFieldDef{"edFtpPort", "FTP Port", Kind::Digits, 10, "21", "FTPPort", {}, false, {}, 110}
            .Max(TFieldDef::OwnBound),
    };
    for (TFieldDef &def : app)
        def.group = QStringLiteral("pnlApp");
    s.fields += app;
    s.buttons = ServiceButtons();
    s.buttons += {
        {"btnLocToRemPswd", "Copy User && Password to Remote", {}, {}, "grpLocDB", -1, false, 0,
         serviceCopyCredentials},
        {"btnLocToRem", ">>", "Copy the Local Connection to the Remote one", {}, "pnlCopy", -1,
         false, 36, [](TMaintScreen *screen) { serviceCopyConnection(screen, "Loc", "Rem"); }},
        {"btnRemToLoc", "<<", "Copy the Remote Connection to the Local one", {}, "pnlCopy", -1,
         false, 36, [](TMaintScreen *screen) { serviceCopyConnection(screen, "Rem", "Loc"); }},
    };
    s.suiteColumn = QStringLiteral("Suite");
    s.secretFields = {"edLocDBPswd", "edRemDBPswd", "edOAuthConsumerSecret", "edFtpPassword"};
    s.credentialFields = {"edLocDBUser", "edLocDBPswd", "edRemDBUser", "edRemDBPswd"};
    s.credentialCompanions = {"btnLocToRemPswd"};
    // The run intervals but the fixed first twin follow the one shown; the program's old
    // paths and the run indicators are written empty by the insert only.
    s.computedColumns = {"RunInterval2", "RunInterval3", "RunInterval4"};
    s.fixedLiterals = ServiceRunIndicatorLiterals();
    s.fixedLiterals.insert(QStringLiteral("RunInterval1"), SqlQuote(QStringLiteral("0")));
    for (const char *path : {"VReportPath", "VImagePath", "VTempPath", "VSQLPath", "VSyncPath"})
        s.fixedLiterals.insert(QString::fromLatin1(path), SqlQuoteN(QString()));
    return s;
}

TfrmVWYN090A::TfrmVWYN090A(QWidget *parent)
    : TMaintScreen(MakeSpec(), parent)
{
    // "Multi-Company": the lines of an inter-company service, those of its suite, category
    // and name; their passwords stay out of the grid.
    TLinesSpec lines;
    lines.group = QStringLiteral("tsMulti");
    GridColumn hidden;
    hidden.visible = false;
    lines.columns = {ListColumn(hidden, "RecID"), ListColumn({}, "CO", "Company"),
                     ListColumn({}, "Branch"), ListColumn({}, "LocDBHost", "Local Host"),
                     ListColumn({}, "LocDBDBase", "Local Database"),
                     ListColumn({}, "RemDBHost", "Remote Host"),
                     ListColumn({}, "RemDBDBase", "Remote Database"),
                     ListColumn({}, "StartTime"), ListColumn({}, "EndTime")};
    lines.selectSql = SelectOfColumns(lines.columns, QStringLiteral("vcServicesIC WITH (NOLOCK)"));
    lines.where = [this] {
        return QStringLiteral(" WHERE [Suite] = ") + SqlQuote(Text(QStringLiteral("edSuite")))
               + QStringLiteral("   AND [SvrCatCode] = ") + SqlQuote(sSvrCatCode)
               + QStringLiteral("   AND [SvrName] = ")
               + SqlQuote(Text(QStringLiteral("edSvrName")));
    };
    lines.orderBy = QStringLiteral(" ORDER BY [CO], [Branch]");
    lines.errorNo = QStringLiteral("090A-002");
    lines.errorText = QStringLiteral("SQL Error on Table: vcServersIC :-");
    m_lines = new TLinesGrid(this, lines, [this](int mode) { OpenServiceLine(mode); });

    buildLayout();
    addRules();
}

TfrmVWYN090A::~TfrmVWYN090A() = default;

void TfrmVWYN090A::buildLayout()
{
    // What is no field: the note beside the branch and the bar of the application settings.
    lblAllBranches = new QLabel(QStringLiteral("Leave Blank to Process ALL Branches"));
    lblAllBranches->setObjectName(QStringLiteral("lblAllBranches"));
    PlaceBeside(QStringLiteral("edDefBranch"), lblAllBranches);

    // Level with the middle of the connection groups.
    qobject_cast<QVBoxLayout *>(Group(QStringLiteral("pnlCopy"))->layout())->insertSpacing(0, 80);

    // "Application Settings": its own "System to DB.".
    dxNavBar2 = new crv::ui::NavBar;
    dxNavBar2->setObjectName(QStringLiteral("dxNavBar2"));
    AddNavCommand(this, dxNavBar2, Spec().code, QStringLiteral("dxOptions2"),
                  QStringLiteral("Options"),
                  {"dxSyncToDB", "System to DB.", "acSyncToDB", Qt::Key_F5,
                   [this] { dxSyncToDBClick(); }},
                  Qt::WindowShortcut);
    AddToGroup(QStringLiteral("pnlAppOptions"), dxNavBar2);

    // The design layout, as an added service shows it.
    lblAllBranches->hide();
    Group(QStringLiteral("grpStart"))->hide();
    resize(1060, 720);
}

void TfrmVWYN090A::FormShow()
{
    LoadLookups();
    SetText(QStringLiteral("edSuite"), xSuite);
    sSvrCatCode = QStringLiteral("ALL");
    sMainRecID = 0;
    LookupCombo *category = combo(this, "cmbSvrCategory");
    category->selectIndex(ComboIndexOf(QStringLiteral("ALL"), category, 1));
    Pages()->setCurrentWidget(Group(QStringLiteral("tsSingle")));
    FocusField(QStringLiteral("edSvrName"));

    if (xFunction == 1) {
        SystemCommands()->ShowCredentials();
    } else {
        ExtractData();
        BuildGrid();
    }
    if (xFunction == 3)
        ShowDeleteLook();
}

bool TfrmVWYN090A::ExtractData()
{
    // The fields and combos take their columns; RowRead keeps what they do not show.
    if (!TMaintScreen::ExtractData())
        return false;
    if (sMainRecID == 0)
        return true;
    if (!sSvrType.trimmed().isEmpty())
        ShowServiceType();
    if (Text(QStringLiteral("edSvrName")) == QLatin1String("CCALLC")) {
        SetFieldLabel(QStringLiteral("edDefCO"), QStringLiteral("Main Company"));
        SetFieldLabel(QStringLiteral("edDefBranch"), QStringLiteral("Main Branch"));
        findChild<QGroupBox *>(QStringLiteral("grpLocDB"))
            ->setTitle(QStringLiteral("[ Sending (Main) Company Connection ]"));
        findChild<QGroupBox *>(QStringLiteral("grpRemDB"))
            ->setTitle(QStringLiteral("[ Receiving Company Connection ]"));
    }
    return true;
}

void TfrmVWYN090A::RowRead(const crv::sql::Query &row)
{
    auto str = [&row](const char *name) { return row.fieldStr(QString::fromLatin1(name)); };
    sMainRecID = row.field(QStringLiteral("RecID")).toInt();
    sSvrCatCode = str("SvrCatCode");
    sSvrType = str("SvrType");
    sAppName = str("AppName");
}

void TfrmVWYN090A::ShowServiceType()
{
    const QString type = sSvrType.trimmed();
    const bool head = type == QLatin1String("H");
    const bool branch = type == QLatin1String("B");
    const bool inter = type == QLatin1String("I");
    if (!head && !branch && !inter)
        return;
    lblAllBranches->setVisible(head);
    QWidget *defCO = Field(QStringLiteral("edDefCO"));
    QWidget *defBranch = Field(QStringLiteral("edDefBranch"));
    if (inter) {
        SetText(QStringLiteral("edDefCO"), QString());
        SetText(QStringLiteral("edDefBranch"), QString());
    }
    defCO->setVisible(!inter);
    defBranch->setVisible(!inter);
    // Show the new page before its tab so that a hidden tab is never the current one.
    const QString single = QStringLiteral("tsSingle");
    const QString multi = QStringLiteral("tsMulti");
    ShowPage(inter ? multi : single);
    Pages()->setTabVisible(Pages()->indexOf(Group(inter ? single : multi)), false);
    Field(QStringLiteral("chkAutoStart"))->setEnabled(!inter);
    Group(QStringLiteral("grpStart"))->setVisible(!inter);
    ShowLineFunctions(inter);
    if (inter)
        BuildGrid();
}

void TfrmVWYN090A::BeforeValidate()
{
    ResetStatusPanel(StatusBar1, 1);
    sSvrType = ComboCode(combo(this, "cmbSvrType"));
    sRemDBConnector = ComboCode(combo(this, "cmbRemDBConnector"));
    sSvrCatCode = ComboCode(combo(this, "cmbSvrCategory"));
    sAppType = ComboCode(combo(this, "cmbAppType"));
    sAppActive = Flag(QStringLiteral("chkAppActive"));
    // An inter-company service keeps no timetable and no connection of its own: ColumnLiteral
    // writes those empty, while the edits keep what was typed in case the save fails.
    m_interCompany = sSvrType == QLatin1String("I");
}

void TfrmVWYN090A::addRules()
{
    const QString single = QStringLiteral("tsSingle");
    const QString app = QStringLiteral("tsApp");
    auto blank = [this](const char *name) {
        return Text(QString::fromLatin1(name)).trimmed().isEmpty();
    };
    // The rules of a service with a timetable and connections of its own.
    auto own = [this, single](const char *field, const QString &message,
                              std::function<bool()> fails) {
        AddRule(QString::fromLatin1(field), message,
                [this, fails] { return !m_interCompany && fails(); }, single);
    };
    AddRequired(QStringLiteral("edSvrName"), QStringLiteral("Enter the Server Name"));
    // Bounds of typing (the columns' own): a stored value left as it is is saved back.
    AddEntryRule(QStringLiteral("edRunInterval0"),
                 QStringLiteral("The Run Interval may not exceed %1 seconds").arg(MaxIntColumn),
                 [this] {
                     return !m_interCompany
                            && DigitsBeyond(Text(QStringLiteral("edRunInterval0")).trimmed(),
                                            MaxIntColumn);
                 },
                 single);
    own("edRunInterval0", QStringLiteral("Enter the Run Interval"), [this] {
        return Text(QStringLiteral("edRunInterval0")).trimmed().toLongLong() <= 0;
    });
    own("edLocDBHost", QStringLiteral("Enter the Local Host Address"),
        [blank] { return blank("edLocDBHost"); });
    own("edRemDBHost", QStringLiteral("Enter the Remote Host Address"),
        [blank] { return blank("edRemDBHost"); });
    own("edDefBranch", QStringLiteral("Enter the Default Processing Branch"), [this, blank] {
        return sSvrType == QLatin1String("B") && blank("edDefBranch");
    });
    // Driver codes are compared as the server's collation compares them: without case.
    own("edRemDBPort", QStringLiteral("Enter the MySQL Database Port Number"), [this, blank] {
        return sRemDBConnector.compare(QLatin1String("MySQL"), Qt::CaseInsensitive) == 0
               && blank("edRemDBPort");
    });
    // Checked on change too, against every other row.
    Rule duplicate{QStringLiteral("edSvrName"),
                   [] { return QStringLiteral("Duplicate Server being Loaded."); },
                   [this] {
                       const QString dup =
                           QStringLiteral("SELECT [RecID] FROM vcServices WITH (NOLOCK)")
                           + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(xSuite)
                           + QStringLiteral("   AND [SvrCatCode] = ") + SqlQuote(sSvrCatCode)
                           + QStringLiteral("   AND [SvrName] = ")
                           + SqlQuote(Text(QStringLiteral("edSvrName")))
                           + QStringLiteral("   AND [SvrType] = ") + SqlQuote(sSvrType)
                           + QStringLiteral("   AND [DefCO] = ")
                           + SqlQuote(Text(QStringLiteral("edDefCO")))
                           + QStringLiteral("   AND [DefBranch] = ")
                           + SqlQuote(Text(QStringLiteral("edDefBranch")));
                       return !m_interCompany
                              && slc_CheckDuplicates(dup, QStringLiteral("vcServices"))
                              && (xFunction == 1 || gParamI[1] != xRecID);
                   },
                   false, true};
    duplicate.page = single;
    Rules().append(duplicate);
    // An active application needs its id, name and platform.
    auto active = [this](const char *field, const char *message, std::function<bool()> fails) {
        AddRule(QString::fromLatin1(field), QString::fromLatin1(message),
                [this, fails] {
                    return !m_interCompany && sAppActive == QLatin1String("Y") && fails();
                },
                QStringLiteral("tsApp"));
    };
    active("edAppID", "Enter the Application Id",
           [this] { return Text(QStringLiteral("edAppID")).trimmed().toLongLong() == 0; });
    active("edAppName", "Enter the Application Name", [blank] { return blank("edAppName"); });
    active("cmbAppType", "Select the Platform Name",
           [this] { return sAppType.trimmed().isEmpty(); });
    // The application settings are written for every type: their numbers must fit.
    AddEntryRule(QStringLiteral("edFtpPort"),
                 QStringLiteral("The FTP Port may not exceed %1").arg(MaxIntColumn),
                 [this] { return DigitsBeyond(Text(QStringLiteral("edFtpPort")), MaxIntColumn); },
                 app);
}

QString TfrmVWYN090A::ColumnLiteral(const QString &column) const
{
    auto is = [&column](const char *name) { return column == QLatin1String(name); };
    // Service type and application type are codes: plain literals; a code left as read is
    // written back as the row holds it.
    if (is("SvrType") && !Untouched(QStringLiteral("cmbSvrType")))
        return SqlQuote(sSvrType);
    if (is("AppType") && !Untouched(QStringLiteral("cmbAppType")))
        return SqlQuote(sAppType);
    // The run intervals but the fixed one follow the one shown; an inter-company service runs
    // none.
    if (column.startsWith(QLatin1String("RunInterval")) && !Spec().fixedLiterals.contains(column)) {
        const QString value = Text(QStringLiteral("edRunInterval0")).trimmed();
        return SqlQuote(m_interCompany || value.isEmpty() ? QStringLiteral("0") : value);
    }
    if (m_interCompany) {
        // An inter-company service keeps no timetable and no connection of its own, whatever
        // the edits hold (a time edit cannot show "no time").
        if (is("AutoStart"))
            return SqlQuote(QStringLiteral("N"));
        if (is("StartTime") || is("EndTime") || is("DefCO") || is("DefBranch")
            || is("LocDBConnector") || is("RemDBConnector")
            || ((column.startsWith(QLatin1String("LocDB"))
                 || column.startsWith(QLatin1String("RemDB")))
                && !column.endsWith(QLatin1String("OnAzure"))
                && !column.endsWith(QLatin1String("Port"))))
            return SqlQuoteN(QString());
    }
    return TMaintScreen::ColumnLiteral(column);
}

// The lines of the stored service recId: those of its suite, category and name, unless
// another service of that suite, category and name still owns them.
static QString serviceLinesWhere(int recId)
{
    const QString id = SqlQuote(QString::number(recId));
    auto same = [](const char *alias) {
        return QStringLiteral(" AND %1.[Suite] = vcServicesIC.[Suite]"
                              " AND %1.[SvrCatCode] = vcServicesIC.[SvrCatCode]"
                              " AND %1.[SvrName] = vcServicesIC.[SvrName]")
            .arg(QString::fromLatin1(alias));
    };
    return QStringLiteral(" WHERE EXISTS (SELECT 1 FROM vcServices s WHERE s.[RecID] = ") + id
           + same("s")
           + QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM vcServices o WHERE o.[RecID] <> ")
           + id + same("o") + QStringLiteral(")");
}

// Moves the lines of the stored service recId to its new category and name (a null name keeps
// it); run before the service's own UPDATE in the same batch.
static QString linesFollowServiceSql(int recId, const QString &category,
                                     const QString &name = QString())
{
    return QStringLiteral("UPDATE vcServicesIC SET [SvrCatCode] = ") + SqlQuote(category)
           + (name.isNull() ? QString() : QStringLiteral(", [SvrName] = ") + SqlQuoteN(name))
           + serviceLinesWhere(recId);
}

QStringList TfrmVWYN090A::LeadingStatements(int mode) const
{
    // A renamed service takes its lines along, moved before its own row changes name; a
    // deleted one takes them with it, else a later service of that name would adopt them.
    if (mode == 2)
        return {linesFollowServiceSql(xRecID, sSvrCatCode, Text(QStringLiteral("edSvrName")))};
    if (mode == 3)
        return {QStringLiteral("DELETE FROM vcServicesIC") + serviceLinesWhere(xRecID)};
    return {};
}

void TfrmVWYN090A::OpenServiceLine(int mode)
{
    LookupCombo *category = combo(this, "cmbSvrCategory");
    sSvrCatCode = ComboCode(category);
    int lineId = 0;
    if (mode != 1) {
        lineId = m_lines->FocusedRecID();
        // The lines follow the service's category: store the one chosen now, with its lines.
        if (RunScreenBatch(Spec().db,
                           {linesFollowServiceSql(sMainRecID, sSvrCatCode),
                            QStringLiteral("UPDATE vcServices SET")
                                + QStringLiteral(" [SvrCatCode] = ") + SqlQuote(sSvrCatCode)
                                + QStringLiteral(" WHERE [RecID] = ")
                                + SqlQuote(QString::number(sMainRecID))}))
            NoteWritten(QStringLiteral("SvrCatCode"), sSvrCatCode);
    }
    auto *line = new TfrmVWYN090B(this);
    line->xRecID = lineId;
    line->xFunction = mode;
    line->xSuite = Text(QStringLiteral("edSuite"));
    line->xSvrName = Text(QStringLiteral("edSvrName"));
    line->xSvrCatCode = sSvrCatCode;
    line->SetCategoryText(category->currentText());
    line->adjustSize();
    CentreOn(line, this);
    crv::ui::Modal::exec(line);
    delete line;
    m_lines->Reload(lineId);
}

void TfrmVWYN090A::dxSyncToDBClick()
{
    if (xFunction != 2 || sAppName.trimmed().isEmpty())
        return;
    TfrmVWYN900::Execute(QStringLiteral("AppSettings"), gCurrentSuite, xRecID, this);
}
