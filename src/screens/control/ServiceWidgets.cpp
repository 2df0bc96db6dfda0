#include "screens/control/ServiceWidgets.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "data/SqlBatch.h"
#include "platform/sql/Connection.h"
#include "platform/ui/CheckEdit.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/Modal.h"
#include "screens/pattern/FieldWidgets.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using crv::ui::LabeledEdit;
using Kind = TFieldDef::Kind;

namespace {

// Labels of the service screens are at least the common width, wider when their text needs.
void fitLabel(QLabel *label)
{
    if (!label)
        return;
    const int need = label->fontMetrics().horizontalAdvance(label->text()) + 8;
    label->setFixedWidth(qMax(FieldLabelWidth, need));
}

} // namespace

// ---- statements --------------------------------------------------------------------------------

QStringList ServiceConnectionColumns()
{
    QStringList columns;
    for (const char *p : {"Loc", "Rem"}) {
        for (const char *part : {"DBHost", "DBDBase", "DBUser", "DBPswd", "DBOnAzure"})
            columns << QString::fromLatin1(p) + QString::fromLatin1(part);
    }
    return columns;
}

QStringList ServiceProgramColumns()
{
    return {"SvrStartDate", "SvrStartTime", "SvrStartMacID", "SvrLastRunDate",
            "SvrLastRunTime", "SvrLocation", "SvrEXEName"};
}

const QStringList &ServiceEmptyColumns()
{
    static const QStringList columns{"VReportPath", "VImagePath", "VTempPath", "VSQLPath",
                                     "VSyncPath", "SvrStartDate", "SvrStartTime",
                                     "SvrLastRunDate", "SvrLastRunTime"};
    return columns;
}

QStringList FieldSecrets(const TMaintScreen *screen)
{
    QStringList secrets;
    for (const QString &field : screen->Spec().secretFields) {
        const QString value = screen->Text(field);
        if (!value.isEmpty())
            secrets << value;
    }
    return secrets;
}

bool RunServiceBatch(const QStringList &statements, const QStringList &secrets)
{
    TSqlBatchScope scope(TSqlTarget::Common);
    bool first = true;
    for (const QString &statement : statements) {
        AddSQL(statement, first ? QStringLiteral("NEW") : QString(), secrets);
        first = false;
    }
    return cData.cmn_ExecSQL();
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
        {"cmb" + p + "DBConnector", "Connection Driver", Kind::Lookup, 0, "", p + "DBConnector",
         {}, false, QStringLiteral("vcSysSQLDrivers")},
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

// ---- layout ------------------------------------------------------------------------------------

void AddToGroup(TMaintScreen *screen, const QString &group, QWidget *widget, int at)
{
    auto *column = qobject_cast<QVBoxLayout *>(screen->Group(group)->layout());
    // The group's last item is its spare room.
    column->insertWidget(at < 0 ? column->count() - 1 : at, widget, 0, Qt::AlignLeft);
}

void SetFieldLabel(TMaintScreen *screen, const QString &name, const QString &text)
{
    QWidget *field = screen->Field(name);
    if (auto *edit = qobject_cast<LabeledEdit *>(field)) {
        edit->setLabelText(text);
        fitLabel(edit->label());
    } else if (auto *check = qobject_cast<crv::ui::CheckEdit *>(field)) {
        check->setText(text);
    }
}

// ---- run indicators ----------------------------------------------------------------------------

QPushButton *AddResetButton(TMaintScreen *screen)
{
    auto *button = new QPushButton(QStringLiteral("Reset Start Date/Time"));
    button->setObjectName(QStringLiteral("btnResetStart"));
    button->setAutoDefault(false);
    AddToGroup(screen, QStringLiteral("grpStart"), button, 0);
    return button;
}

bool ResetRunIndicators(const QString &table, int recId)
{
    if (!ShowSystemPrompt(QStringLiteral("Server Run Indicators"),
                          QStringLiteral("Reset Server Start Date/Time?")))
        return false;
    const QString empty = SqlQuote(QString());
    const QString sql = QStringLiteral("UPDATE %1 SET").arg(table)
                        + QStringLiteral(" [SvrStartDate] = ") + empty + u','
                        + QStringLiteral(" [SvrStartTime] = ") + empty + u','
                        + QStringLiteral(" [SvrLastRunDate] = ") + empty + u','
                        + QStringLiteral(" [SvrLastRunTime] = ") + empty
                        + QStringLiteral(" WHERE [RecID] = ") + SqlQuote(QString::number(recId));
    return RunServiceBatch({sql}, {});
}

bool ResetServiceStart(TMaintScreen *screen, const QString &table)
{
    if (!ResetRunIndicators(table, screen->xRecID))
        return false;
    screen->SetText(QStringLiteral("edSvrStartDate"), QString());
    screen->SetText(QStringLiteral("edSvrStartTime"), QString());
    crv::ui::Modal::processPendingEvents();
    return true;
}

// ---- MAC address -------------------------------------------------------------------------------

QPushButton *AddMacButton(TMaintScreen *screen)
{
    auto *button = new QPushButton(QStringLiteral("This PC"));
    button->setObjectName(QStringLiteral("btnSvrStartMacID"));
    button->setToolTip(QStringLiteral("Limit the service to this machine's MAC Address"));
    button->setAutoDefault(false);
    screen->PlaceBeside(QStringLiteral("edSvrStartMacID"), button);
    return button;
}

bool IsMacAddress(const QString &text)
{
    static const QRegularExpression mac(
        QStringLiteral("^[0-9A-Fa-f]{2}(-[0-9A-Fa-f]{2}){5}$"));
    return mac.match(text).hasMatch();
}

QString MacUnknownText()
{
    return QStringLiteral("The MAC Address of this machine could not be read");
}

bool FillMacAddress(TMaintScreen *screen)
{
    const QString mac = gMACAddress.trimmed();
    if (!IsMacAddress(mac)) {
        screen->ShowStatus(QStringLiteral("Error"), MacUnknownText());
        return false;
    }
    screen->SetText(QStringLiteral("edSvrStartMacID"), mac);
    return true;
}

// ---- program path ------------------------------------------------------------------------------

QToolButton *AddBrowseButton(TMaintScreen *screen)
{
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("btnSvrLocation"));
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Select Server EXE Path"));
    screen->PlaceBeside(QStringLiteral("edSvrLocation"), button);
    return button;
}

bool BrowseServerExe(TMaintScreen *screen)
{
    const QString path = crv::ui::Modal::getOpenFileName(
        screen, QStringLiteral("Select Server EXE Path"),
        screen->Text(QStringLiteral("edSvrLocation")));
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    QString folder = QDir::toNativeSeparators(info.absolutePath());
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    // A cut path would point the service at another folder: refuse instead.
    if (folder.size() > 100 || info.fileName().size() > 100) {
        screen->ShowStatus(QStringLiteral("Error"),
                           QStringLiteral("The EXE Path or Name is longer than 100 characters"));
        return false;
    }
    screen->SetText(QStringLiteral("edSvrLocation"), folder);
    screen->SetText(QStringLiteral("edSvrEXEName"), info.fileName());
    return true;
}

// ---- numbers -----------------------------------------------------------------------------------

bool DigitsBeyond(const QString &text, qint64 max)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const qlonglong value = t.toLongLong(&ok);
    return !ok || value > max;
}
