#include "screens/control/ServiceWidgets.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "platform/sql/Connection.h"
#include "platform/ui/Modal.h"
#include "screens/pattern/ScreenDb.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using Kind = TFieldDef::Kind;


// ---- statements --------------------------------------------------------------------------------

QMap<QString, QString> ServiceRunIndicatorLiterals()
{
    QMap<QString, QString> literals;
    for (const char *column : {"SvrStartDate", "SvrStartTime", "SvrLastRunDate", "SvrLastRunTime"})
        literals.insert(QString::fromLatin1(column), SqlQuoteN(QString()));
    return literals;
}

// ---- field definitions -------------------------------------------------------------------------

QList<TFieldDef> ConnectionFieldDefs(const QString &prefix, bool withPort)
{
    const QString p = prefix;
    QList<TFieldDef> defs = {
        {"ed" + p + "DBHost", "Host Address", Kind::Text, 250, "", p + "DBHost"},
        {"ed" + p + "DBDBase", "Database Name", Kind::Text, 250, "", p + "DBDBase"},
        {"ed" + p + "DBUser", "DB User Name", Kind::Text, 250, "", p + "DBUser"},
        {"ed" + p + "DBPswd", "DB Password", Kind::Password, 250, "", p + "DBPswd"},
        TFieldDef{"cmb" + p + "DBConnector", "Connection Driver", Kind::Lookup, 0, "",
                  p + "DBConnector", {}, false, QStringLiteral("vcSysSQLDrivers")}
            .FirstItem(),
    };
    if (withPort)
        defs.append({"ed" + p + "DBPort", "Port", Kind::Text, 50, "", p + "DBPort"});
    defs.append({"chk" + p + "DBOnAzure", "  Database on Azure", Kind::Check, 0, "N",
                 p + "DBOnAzure"});
    for (TFieldDef &d : defs) {
        if (d.kind == Kind::Text || d.kind == Kind::Password)
            d.width = d.name.endsWith(QLatin1String("Port")) ? 90 : 230;
        d.group = QStringLiteral("grp") + p + QStringLiteral("DB");
    }
    return defs;
}

QList<TFieldGroup> ConnectionGroups(const QString &parent, bool copyButtons)
{
    using Group = TFieldGroup::Kind;
    QList<TFieldGroup> groups = {
        {"grpLocDB", "[ Local Database Connection Settings ]", Group::Box, parent, 0, 0, 1},
        {"grpRemDB", "[ Remote Database Connection Settings ]", Group::Box, parent, 2, 0, 1},
    };
    if (copyButtons)
        groups.insert(1, {"pnlCopy", "", Group::Plain, parent, 1, 0, 0});
    return groups;
}

TFieldDef RunIntervalFieldDef(const QString &group)
{
    // Ten digits at most: the column is a 32-bit integer; larger values are refused on save.
    // Its bound is the screen's own rule, whose message names the unit.
    return TFieldDef{"edRunInterval0", "Server Run Interval", Kind::Digits, 10, "0",
                     "RunInterval0", "  seconds", false, {}, 90}
        .Max(TFieldDef::OwnBound)
        .In(group);
}

QList<TFieldDef> TimeFieldDefs(const QString &group)
{
    return {
        TFieldDef{"edStartTime", "Start / Stop Time", Kind::Time, 0, "", "StartTime"}.In(group),
        TFieldDef{"edEndTime", "", Kind::Time, 0, "", "EndTime"}.In(group).Beside(),
    };
}

QList<TFieldDef> StartFieldDefs()
{
    const QString group = QStringLiteral("grpStart");
    return {
        TFieldDef{"edSvrStartDate", "Server Started", Kind::Text, 10, "", "SvrStartDate", {},
                  true, {}, 90}
            .In(group),
        TFieldDef{"edSvrStartTime", "", Kind::Text, 8, "", "SvrStartTime", {}, true, {}, 70}
            .In(group)
            .Beside(),
        TFieldDef{"chkAutoStart", "Auto-Start Service", Kind::Check, 0, "N", "AutoStart"}.In(
            group),
    };
}

QList<TFieldDef> ProgramFieldDefs(const QString &group)
{
    return {
        TFieldDef{"edSvrStartMacID", "Limit Server to run on MAC.Address", Kind::Upper, 50, "",
                  "SvrStartMacID", {}, false, {}, 170}
            .In(group),
        TFieldDef{"edSvrLocation", "Service EXE Path", Kind::Text, 100, "", "SvrLocation", {},
                  false, {}, 330}
            .In(group),
        TFieldDef{"edSvrEXEName", "Service EXE Name", Kind::Upper, 100, "", "SvrEXEName", {},
                  false, {}, 330}
            .In(group),
    };
}

// ---- buttons -----------------------------------------------------------------------------------

namespace {

// Asks "Reset Server Start Date/Time?" and on Yes empties the four run indicators of the
// screen's row at once, then the shown start date and time.
void serviceResetStart(TMaintScreen *screen)
{
    if (!ShowSystemPrompt(QStringLiteral("Server Run Indicators"),
                          QStringLiteral("Reset Server Start Date/Time?")))
        return;
    const QString empty = SqlQuote(QString());
    const QString sql = QStringLiteral("UPDATE %1 SET").arg(screen->Spec().table)
                        + QStringLiteral(" [SvrStartDate] = ") + empty + u','
                        + QStringLiteral(" [SvrStartTime] = ") + empty + u','
                        + QStringLiteral(" [SvrLastRunDate] = ") + empty + u','
                        + QStringLiteral(" [SvrLastRunTime] = ") + empty
                        + QStringLiteral(" WHERE [RecID] = ")
                        + SqlQuote(QString::number(screen->xRecID));
    if (!RunScreenBatch(screen->Spec().db, {sql}))
        return;
    for (const char *column : {"SvrStartDate", "SvrStartTime", "SvrLastRunDate", "SvrLastRunTime"})
        screen->NoteWritten(QString::fromLatin1(column), QString());
    screen->SetText(QStringLiteral("edSvrStartDate"), QString());
    screen->SetText(QStringLiteral("edSvrStartTime"), QString());
    crv::ui::Modal::processPendingEvents();
}

// Puts this machine's MAC address ("00-1A-2B-3C-4D-5E") into the edit. A machine whose
// address could not be read leaves the edit as it is, so a failure text never becomes a
// restriction.
void serviceFillMac(TMaintScreen *screen)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{2}(-[0-9A-Fa-f]{2}){5}$"));
    const QString mac = gMACAddress.trimmed();
    if (!form.match(mac).hasMatch()) {
        screen->ShowStatus(QStringLiteral("Error"),
                           QStringLiteral("The MAC Address of this machine could not be read"));
        return;
    }
    screen->SetText(QStringLiteral("edSvrStartMacID"), mac);
}

// "Select Server EXE Path": a chosen file fills the path (its folder with a trailing
// separator) and the name; a folder or name longer than the edits hold is refused.
void serviceBrowseExe(TMaintScreen *screen)
{
    const QString path = crv::ui::Modal::getOpenFileName(
        screen, QStringLiteral("Select Server EXE Path"),
        screen->Text(QStringLiteral("edSvrLocation")));
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    QString folder = QDir::toNativeSeparators(info.absolutePath());
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    // A cut path would point the service at another folder: refuse instead.
    if (folder.size() > 100 || info.fileName().size() > 100) {
        screen->ShowStatus(QStringLiteral("Error"),
                           QStringLiteral("The EXE Path or Name is longer than 100 characters"));
        return;
    }
    screen->SetText(QStringLiteral("edSvrLocation"), folder);
    screen->SetText(QStringLiteral("edSvrEXEName"), info.fileName());
}

} // namespace

QList<TFieldButton> ServiceButtons()
{
    return {
        {"btnSvrStartMacID", "This PC", "Limit the service to this machine's MAC Address",
         "edSvrStartMacID", {}, -1, false, 0, serviceFillMac},
        {"btnSvrLocation", "...", "Select Server EXE Path", "edSvrLocation", {}, -1, true, 0,
         serviceBrowseExe},
        {"btnResetStart", "Reset Start Date/Time", {}, {}, "grpStart", 0, false, 0,
         serviceResetStart},
    };
}
