#include "reporting/vwyn400a.h"

#include "reporting/vwyn400_p.h"
#include "reporting/vwyn400b.h"
#include "reporting/vwyn401.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/StatusMessages.h"
#include "data/DataModules.h"
#include "data/SqlBatch.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/Modal.h"
#include "screens/pattern/FieldWidgets.h"
#include "screens/pattern/ScreenKeys.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using crv::ui::LabeledEdit;
using Kind = TFieldDef::Kind;
using namespace vwyn400;

namespace {

TScreenDb sideOf(bool localDB)
{
    return localDB ? TScreenDb::Common : TScreenDb::Remote;
}

TMaintSpec MakeMaintSpec(bool localDB)
{
    TMaintSpec s;
    s.code = QStringLiteral("VWYN400A");
    s.title = QStringLiteral("Auto Reports Master Maintenance");
    s.table = QStringLiteral("vcAutoReports");
    s.db = sideOf(localDB);
    s.fields = {
        {"edReport", "Report No.", Kind::Text, 80, "", "RepName"},
        {"edDescription", "Description", Kind::Text, 100, "", ""},
        {"edDTODate", "Date", Kind::Text, 10, "", "DTODate", {}, true},
        {"edDTOTime", "Time", Kind::Text, 8, "", "DTOTime", {}, true},
        {"edDTOUser", "User", Kind::Text, 10, "", "DTOUser", {}, true},
        {"edDTOMacID", "PC Name", Kind::Text, 20, "", "DTOMacID", {}, true},
    };
    s.suiteColumn = QStringLiteral("Suite");
    s.enterSaves = QStringLiteral("edDescription");
    s.deletePrompt = QStringLiteral("Press [F10] to DELETE");
    s.readErrorNo = QStringLiteral("900018");
    return s;
}

} // namespace

TfrmVWYN400A::TfrmVWYN400A(bool localDB, QWidget *parent)
    : TMaintScreen(MakeMaintSpec(localDB), parent), xLocalDB(localDB)
{
    Query2.setConnection(ScreenConnection(sideOf(localDB)));

    // The report edit with its browse button; the time stamp in a group of its own.
    auto *report = static_cast<LabeledEdit *>(Field(QStringLiteral("edReport")));
    auto *browse = new QToolButton(report);
    browse->setObjectName(QStringLiteral("btnReport"));
    browse->setText(QStringLiteral("..."));
    browse->setFocusPolicy(Qt::NoFocus);
    if (auto *row = qobject_cast<QHBoxLayout *>(report->layout()))
        row->insertWidget(2, browse);
    connect(browse, &QToolButton::clicked, this, [this] {
        RunGuarded(Spec().code, QStringLiteral("edReportClickBtn"), [this] { OpenBrowse(); });
    });
    report->lineEdit()->installEventFilter(this);
    connect(report, &LabeledEdit::returnPressed, this,
            [this] { FocusField(QStringLiteral("edDescription")); });
    // The list shows a definition by its report: one without would be out of reach.
    AddEntryRule(QStringLiteral("edReport"), QStringLiteral("Enter the Report No."),
                 [this] { return Text(QStringLiteral("edReport")).trimmed().isEmpty(); });

    QGridLayout *grid = FieldLayout();
    ClearFieldLayout(grid);
    grid->addWidget(report, 0, 0, 1, 3, Qt::AlignLeft);
    grid->addWidget(Field(QStringLiteral("edDescription")), 1, 0, 1, 3, Qt::AlignLeft);
    auto *stamp = new QGroupBox(QStringLiteral("Timestamp Info"), pnlMain);
    stamp->setObjectName(QStringLiteral("grpTimestamp"));
    auto *stampGrid = new QGridLayout(stamp);
    int row = 0;
    for (const char *name : {"edDTODate", "edDTOTime", "edDTOUser", "edDTOMacID"})
        stampGrid->addWidget(Field(QString::fromLatin1(name)), row++, 0, Qt::AlignLeft);
    grid->addWidget(stamp, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
}

void TfrmVWYN400A::FormShow()
{
    if (xFunction == 2 || xFunction == 3) {
        SetText(QStringLiteral("edReport"), xReport);
        SetText(QStringLiteral("edDescription"), xDescription);
    }
    if (xFunction == 3) {
        // The row is not read into the fields: it is known by its RecID alone. The delete
        // goes through only while it holds what it holds now.
        RereadRow();
        ShowDeleteLook();
        return;
    }
    if (xFunction == 2) {
        auto *description = static_cast<LabeledEdit *>(Field(QStringLiteral("edDescription")));
        description->setReadOnly(true);
        description->setColor(crv::ui::colorFromWindows(GuidanceColour));
        ExtractData();
    }
    FocusField(QStringLiteral("edReport"));
}

bool TfrmVWYN400A::ExtractData()
{
    Query1.close();
    Query1.setSql(QStringLiteral("SELECT T0.[RepName], T0.[DTODate], T0.[DTOTime], T0.[DTOUser], ")
                  + QStringLiteral(" T0.[DTOMacID], T1.[Description] ")
                  + QStringLiteral(" FROM vcAutoReports T0 WITH (NOLOCK)")
                  + QStringLiteral(" INNER JOIN vcSysReports T1 WITH (NOLOCK)")
                  + QStringLiteral(" ON T1.[Suite] = T0.[Suite]")
                  + QStringLiteral(" AND T1.[RepName] = T0.[RepName] ")
                  + QStringLiteral(" WHERE T0.[RecID] = ") + SqlQuote(QString::number(xRecID)));
    if (!Query1.open()) {
        ShowSystemError(QStringLiteral("900018"),
                        QStringLiteral("SQL Error on Table: vcAutoReports") + QChar(13)
                            + Query1.lastError(),
                        Spec().code, QStringLiteral("ExtractData"));
        return false;
    }
    if (!Query1.isEmpty()) {
        SetText(QStringLiteral("edReport"), Query1.fieldStr(QStringLiteral("RepName")));
        SetText(QStringLiteral("edDescription"), Query1.fieldStr(QStringLiteral("Description")));
        SetText(QStringLiteral("edDTODate"), Query1.fieldStr(QStringLiteral("DTODate")));
        SetText(QStringLiteral("edDTOTime"), Query1.fieldStr(QStringLiteral("DTOTime")));
        SetText(QStringLiteral("edDTOUser"), Query1.fieldStr(QStringLiteral("DTOUser")));
        SetText(QStringLiteral("edDTOMacID"), Query1.fieldStr(QStringLiteral("DTOMacID")));
    }
    Query1.close();
    // The save changes or deletes the definition only while it holds what it holds now, read
    // whole by its key (the join above finds no row for a report the reports table lacks).
    RereadRow();
    return true;
}

bool TfrmVWYN400A::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && userLeft(event) && !m_inExit && isVisible()) {
        m_inExit = true;
        RunGuarded(Spec().code, QStringLiteral("edReportExit"), [this] { edReportExit(); });
        m_inExit = false;
    }
    return TMaintScreen::eventFilter(watched, event);
}

void TfrmVWYN400A::edReportExit()
{
    const QString report = Text(QStringLiteral("edReport")).trimmed();
    if (report.isEmpty())
        return;
    if (report == QLatin1String("?")) {
        OpenBrowse();
        return;
    }
    ValidateReport(Text(QStringLiteral("edReport")));
}

bool TfrmVWYN400A::OpenReportLookUp(const QString &sql)
{
    Query2.close();
    Query2.setSql(sql);
    if (Query2.open())
        return true;
    ShowSystemError(QStringLiteral("900018"),
                    QStringLiteral("SQL Error on Table: vcSysReports") + QChar(13)
                        + Query2.lastError(),
                    Spec().code, QStringLiteral("ValidateReport"));
    return false;
}

void TfrmVWYN400A::ValidateReport(const QString &report)
{
    // Any suite's report gives its description; nothing is said when none is found.
    if (!OpenReportLookUp(QStringLiteral("SELECT [Description] FROM vcSysReports WITH (NOLOCK)")
                          + QStringLiteral(" WHERE [RepName] = ") + SqlQuoteN(report)))
        return;
    if (!Query2.isEmpty())
        SetText(QStringLiteral("edDescription"), Query2.fieldStr(QStringLiteral("Description")));
    Query2.close();
}

bool TfrmVWYN400A::ReportListed()
{
    // The list joins the definitions to vcSysReports on suite and report name: a definition
    // of any other report would be stored out of the user's reach, neither shown, changed nor
    // deleted. The comparison is the join's own.
    const QString report = Text(QStringLiteral("edReport"));
    if (!OpenReportLookUp(QStringLiteral("SELECT [RepName] FROM vcSysReports WITH (NOLOCK)")
                          + QStringLiteral(" WHERE [Suite] = ") + SqlQuoteN(xSuite)
                          + QStringLiteral("   AND [RepName] = ") + SqlQuoteN(report)))
        return false;
    const bool listed = !Query2.isEmpty();
    Query2.close();
    if (!listed) {
        ShowStatus(QStringLiteral("Error"),
                   QStringLiteral("Report NOT FOUND in System Reports : ") + report.trimmed());
        FocusField(QStringLiteral("edReport"));
    }
    return listed;
}

void TfrmVWYN400A::OpenBrowse()
{
    TfrmVWYN401 browse(this);
    browse.xSuite = gCurrentSuite;
    browse.xLocalDB = xLocalDB;
    crv::ui::Modal::exec(&browse);
    SetText(QStringLiteral("edReport"), browse.xReport);
    SetText(QStringLiteral("edDescription"), browse.xDescription);
    // The window takes the keys again, with the focus where Enter saves.
    activateWindow();
    FocusField(QStringLiteral("edDescription"));
}

void TfrmVWYN400A::dxSaveClick()
{
    if (!isVisible())
        return;
    bool yes = false;
    RunGuarded(Spec().code, QStringLiteral("dxSaveClick"), [&yes] {
        yes = ShowSystemPrompt(QStringLiteral("Info"), QStringLiteral("Save Data?"));
    });
    if (yes)
        TMaintScreen::dxSaveClick();
}

bool TfrmVWYN400A::ValidateData()
{
    if (!TMaintScreen::ValidateData())
        return false;
    // A definition left on the report it had is not moved out of reach by this save.
    if (xFunction == 3 || (xFunction == 2 && Text(QStringLiteral("edReport")) == xReport))
        return true;
    return ReportListed();
}

bool TfrmVWYN400A::Reported(bool ok)
{
    // The message follows a commit only; a failure was reported by the executor.
    if (ok)
        ShowSystemMessage(QStringLiteral("Data Saved Successfully!"));
    return ok;
}

bool TfrmVWYN400A::InsertRecord()
{
    return Reported(TMaintScreen::InsertRecord());
}

bool TfrmVWYN400A::UpdateRecord()
{
    return Reported(TMaintScreen::UpdateRecord());
}

bool TfrmVWYN400A::DeleteRecord()
{
    return Reported(TMaintScreen::DeleteRecord());
}

QString TfrmVWYN400A::InsertStatement() const
{
    QStringList columns = {QStringLiteral("[Suite]"), QStringLiteral("[RepName]"),
                           QStringLiteral("[DTODate]"), QStringLiteral("[DTOTime]"),
                           QStringLiteral("[DTOUser]"), QStringLiteral("[DTOMacID]")};
    QStringList values = {SqlQuoteN(xSuite), SqlQuoteN(Text(QStringLiteral("edReport"))),
                          SqlQuote(ServerDateString(0)), SqlQuote(TimeString()),
                          SqlQuoteN(gUserCode), SqlQuoteN(gComputerName)};
    // The ten prompt fields start empty; the prompt-field screen fills them.
    for (int n = 1; n <= TfrmVWYN400B::FieldCount; ++n) {
        for (const char *part : {"FieldName", "FieldType", "FieldCombo", "FieldClause",
                                 "FieldOrderBy"}) {
            columns << QStringLiteral("[%1%2]").arg(QLatin1String(part), nn(n));
            values << QStringLiteral("''");
        }
    }
    return QStringLiteral("INSERT INTO vcAutoReports ( ") + columns.join(QStringLiteral(", "))
           + QStringLiteral(" ) VALUES ( ") + values.join(QStringLiteral(",")) + u')';
}

QString TfrmVWYN400A::UpdateStatement() const
{
    return QStringLiteral("UPDATE vcAutoReports SET ") + QStringLiteral("[RepName] = ")
           + SqlQuoteN(Text(QStringLiteral("edReport"))) + QStringLiteral(" WHERE [RecID] = ")
           + SqlQuote(QString::number(xRecID));
}

QString TfrmVWYN400A::DeleteStatement() const
{
    return QStringLiteral("DELETE FROM vcAutoReports ") + QStringLiteral(" WHERE [RecID] = ")
           + SqlQuote(QString::number(xRecID));
}
