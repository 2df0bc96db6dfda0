#include "screens/control/vwyn090.h"

#include "core/StatusMessages.h"
#include "screens/pattern/FieldWidgets.h"


using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using Kind = TFieldDef::Kind;

// ---- TfrmVWYN090B ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN090B::MakeSpec()
{
    TMaintSpec s;
    s.code = QStringLiteral("VWYN090B");
    s.title = QStringLiteral("Inter-Company : Server Settings");
    s.caption = QStringLiteral("Server Settings : Inter-Company");
    s.helpContext = ServicesHelpContext;
    s.table = QStringLiteral("vcServicesIC");
    s.readErrorNo = QStringLiteral("999999");
    s.readErrorText = QStringLiteral("SQL Error on Table: vcServicesIC :-");
    // The line's own entries with its start group beside them; its connections below.
    using Group = TFieldGroup::Kind;
    s.groups = {
        {"pnlTop", "", Group::Plain},
        {"pnlLine", "", Group::Plain, "pnlTop", 0, 0, 0},
        {"grpStart", "", Group::Box, "pnlTop", 1, 0, 0},
        {"pnlConnections", "", Group::Plain},
    };
    s.groups += ConnectionGroups(QStringLiteral("pnlConnections"), false);
    const QString line = QStringLiteral("pnlLine");
    s.fields = {
        {"edSuite", "Software Suite", Kind::Upper, 20, "", "", {}, true, {}, 120},
        {"edSvrName", "Service Name", Kind::Upper, 50, "", "", {}, true, {}, 330},
        {"edSvrCategory", "Service Category", Kind::Text, 0, "", "", {}, true, {}, 260},
        {"edDefCO", "Default Company", Kind::Upper, 10, "", "CO", {}, false, {}, 110},
        {"edDefBranch", "Default Branch", Kind::Upper, 10, "", "Branch", {}, false, {}, 110},
        RunIntervalFieldDef(line),
    };
    for (int i = 0; i < 5; ++i)
        s.fields[i].group = line;
    s.fields += TimeFieldDefs(line);
    s.fields += ConnectionFieldDefs(QStringLiteral("Loc"), false);
    s.fields += ConnectionFieldDefs(QStringLiteral("Rem"), false);
    s.fields += StartFieldDefs();
    s.fields += ProgramFieldDefs(line);
    s.buttons = ServiceButtons();
    s.suiteColumn = QStringLiteral("Suite");
    s.secretFields = {"edLocDBPswd", "edRemDBPswd"};
    s.credentialFields = {"edLocDBUser", "edLocDBPswd", "edRemDBUser", "edRemDBPswd"};
    // The owning service's name, fixed when the line is added, and its category.
    s.computedColumns = {"SvrName", "SvrCatCode"};
    s.keptColumns = {"SvrName"};
    // The line's run intervals but the first are added as 0; the run indicators empty.
    s.fixedLiterals = ServiceRunIndicatorLiterals();
    for (const char *interval : {"RunInterval1", "RunInterval2", "RunInterval3", "RunInterval4"})
        s.fixedLiterals.insert(QString::fromLatin1(interval), SqlQuote(QStringLiteral("0")));
    return s;
}

TfrmVWYN090B::TfrmVWYN090B(QWidget *parent)
    : TMaintScreen(MakeSpec(), parent)
{
    AddRequired(QStringLiteral("edDefCO"), QStringLiteral("Enter the Default Company"));
    const QString interval = QStringLiteral("edRunInterval0");
    // A bound of typing: a stored interval left as it is is saved back.
    AddEntryRule(interval,
                 QStringLiteral("The Run Interval may not exceed %1 seconds").arg(MaxIntColumn),
                 [this, interval] { return DigitsBeyond(Text(interval).trimmed(), MaxIntColumn); });
    AddRule(interval, QStringLiteral("Enter a Run Interval"),
            [this, interval] { return Text(interval).trimmed().toLongLong() <= 0; });
    AddRequired(QStringLiteral("edLocDBHost"), QStringLiteral("Enter the Local Host Address"));
    AddRequired(QStringLiteral("edRemDBHost"), QStringLiteral("Enter the Remote Host Address"));
    AddDuplicateCheck(
        QStringLiteral("edDefCO"),
        [this] {
            return QStringLiteral("SELECT RECID FROM vcServicesIC ")
                   + QStringLiteral(" WHERE Suite = ") + SqlQuote(xSuite)
                   + QStringLiteral(" AND SvrName = ") + SqlQuote(xSvrName)
                   + QStringLiteral(" AND SvrCatCode = ") + SqlQuote(xSvrCatCode)
                   + QStringLiteral(" AND CO = ") + SqlQuote(Text(QStringLiteral("edDefCO")))
                   + QStringLiteral(" AND Branch = ")
                   + SqlQuote(Text(QStringLiteral("edDefBranch")));
        },
        QStringLiteral("vcServicesIC"),
        [] { return QStringLiteral("Duplicate Service Setting Entered"); });
    // Tab follows the window top to bottom: the line's entries with the buttons beside them,
    // the start group to their right, then the two connections, and round to the first again.
    QWidget *previous = nullptr;
    for (const char *name :
         {"edDefCO", "edDefBranch", "edRunInterval0", "edStartTime", "edEndTime",
          "edSvrStartMacID", "btnSvrStartMacID", "edSvrLocation", "btnSvrLocation",
          "edSvrEXEName", "btnResetStart", "chkAutoStart", "edLocDBHost", "edLocDBDBase",
          "edLocDBUser", "edLocDBPswd", "cmbLocDBConnector", "chkLocDBOnAzure", "edRemDBHost",
          "edRemDBDBase", "edRemDBUser", "edRemDBPswd", "cmbRemDBConnector",
          "chkRemDBOnAzure", "edDefCO"}) {
        const QString control = QString::fromLatin1(name);
        QWidget *next = control.startsWith(QLatin1String("btn"))
                            ? findChild<QWidget *>(control)
                            : FieldInput(Field(control));
        if (previous && next)
            setTabOrder(previous, next);
        previous = next ? next : previous;
    }
    resize(980, 640);
}

TfrmVWYN090B::~TfrmVWYN090B() = default;

void TfrmVWYN090B::SetCategoryText(const QString &text)
{
    SetText(QStringLiteral("edSvrCategory"), text);
}

void TfrmVWYN090B::FormShow()
{
    SetText(QStringLiteral("edSuite"), xSuite);
    SetText(QStringLiteral("edSvrName"), xSvrName);
    TMaintScreen::FormShow();
}

void TfrmVWYN090B::BeforeValidate()
{
    ResetStatusPanel(StatusBar1, 1);
}

QString TfrmVWYN090B::ColumnLiteral(const QString &column) const
{
    auto is = [&column](const char *name) { return column == QLatin1String(name); };
    // The owning service's name and category come from the service window.
    if (is("SvrName"))
        return SqlQuoteN(xSvrName);
    if (is("SvrCatCode"))
        return SqlQuoteN(xSvrCatCode);
    return TMaintScreen::ColumnLiteral(column);
}
