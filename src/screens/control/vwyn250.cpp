#include "screens/control/vwyn250.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/ResourceFiles.h"
#include "core/StatusMessages.h"
#include "data/DataModules.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/pattern/ScreenFrame.h"
#include "screens/pattern/ScreenKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QString kExportCode = QStringLiteral("VWYN250");
}

TfrmVWYN250::TfrmVWYN250(QWidget *parent)
    : TScreen(parent)
{
    setObjectName(QStringLiteral("frmVWYN250"));
    setWindowTitle(QStringLiteral("Resource Files"));
    SetScreenCode(kExportCode);
    SetToolbarFlags(QStringLiteral("NNNNNNNNNN"));
    // Nothing inside can hold the focus: the screen holds it, so F10 and Esc reach it.
    setFocusPolicy(Qt::StrongFocus);
    Query1.setConnection(&cData.CorvaneCommon);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(10, 10, 0, 10);
    body->setSpacing(10);

    // Every run writes all ten files: the boxes are ticked and cannot be changed.
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(GroupBox1);
    grid->setHorizontalSpacing(30);
    const QList<QPair<QString, QString>> boxes = {
        {"chkSuites", "  Suites"},
        {"chkModules", "  Modules"},
        {"chkTxTypes", "  Transaction Types"},
        {"chkCSVTemplates", "  CSV Template Fields"},
        {"chkDelMthd", "  Delivery Methods"},
        {"chkAccess", "  Access Codes"},
        {"chkParameters", "  Paremeters"},
        {"chkSQLDrivers", "  SQL Drivers"},
        {"chkVATCodes", "  VAT Codes"},
        {"chkTimers", "  Pgm.Termination Timers"},
    };
    for (int i = 0; i < boxes.size(); ++i) {
        auto *check = new QCheckBox(boxes.at(i).second, GroupBox1);
        check->setObjectName(boxes.at(i).first);
        check->setChecked(true);
        grid->addWidget(check, i % 5, i / 5);
        m_checks << check;
    }
    GroupBox1->setEnabled(false);
    body->addWidget(GroupBox1, 1, Qt::AlignTop);

    dxNavBar1 = CreateOptionsNavBar(this, {{QStringLiteral("dxExport"), QStringLiteral("Export")},
                                           {QStringLiteral("dxExit"), QStringLiteral("Exit")}});
    connect(dxNavBar1, &crv::ui::NavBar::itemClicked, this, [this](const QString &name) {
        if (name == QLatin1String("dxExport"))
            dxExportClick();
        else if (name == QLatin1String("dxExit"))
            dxExitClick();
    });
    body->addWidget(dxNavBar1, 0);
    outer->addLayout(body, 1);

    // The closing message of a run that did not go plainly, whole and wrapped: the status
    // panel shows only what fits its width.
    lblOutcome = new QLabel(this);
    lblOutcome->setObjectName(QStringLiteral("lblOutcome"));
    lblOutcome->setWordWrap(true);
    lblOutcome->setTextFormat(Qt::PlainText);
    lblOutcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblOutcome->setContentsMargins(10, 0, 10, 6);
    lblOutcome->hide();
    outer->addWidget(lblOutcome);

    StatusBar1 = CreateScreenStatusBar(this, kExportCode, QStringLiteral("Export Resource Files"));
    outer->addWidget(StatusBar1);

    AddShortcutAction(this, QStringLiteral("acExport"), Qt::Key_F10,
                      Qt::WidgetWithChildrenShortcut, [this] { dxExportClick(); });
    AddShortcutAction(this, QStringLiteral("acExit"), Qt::Key_Escape,
                      Qt::WidgetWithChildrenShortcut, [this] { dxExitClick(); });
}

TfrmVWYN250::~TfrmVWYN250() = default;

void TfrmVWYN250::showEvent(QShowEvent *event)
{
    TScreen::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    setFocus(Qt::OtherFocusReason);
    ResourceFileWriter writer(gCurrentSuite);
    sPath = writer.folder();
    // A folder that cannot be made now is reported by the run that needs it.
    writer.ensureFolder();
}

void TfrmVWYN250::keyPressEvent(QKeyEvent *event)
{
    if (!TriggerActionShortcut(this, event))
        TScreen::keyPressEvent(event);
}

void TfrmVWYN250::FormClose()
{
    Query1.close();
}

void TfrmVWYN250::dxExitClick()
{
    close();
}

void TfrmVWYN250::showStatus(const QString &kind, const QString &text)
{
    SetStatusMessage(kind, text, StatusBar1, 1);
}

void TfrmVWYN250::showOutcome(const QString &kind, const QString &text)
{
    showStatus(kind, text);
    StatusBar1->setToolTip(text);
    lblOutcome->setText(text);
    lblOutcome->show();
}

QString TfrmVWYN250::OutcomeText() const
{
    return lblOutcome->isVisible() ? lblOutcome->text() : QString();
}

QString TfrmVWYN250::StatusText() const
{
    return StatusPanelMessage(StatusBar1, 1);
}

void TfrmVWYN250::dxExportClick()
{
    RunGuarded(kExportCode, QStringLiteral("dxExportClick"), [this] {
        const QString suite = gCurrentSuite.trimmed();
        if (!ShowSystemPrompt(QStringLiteral("Resource Files"),
                              QStringLiteral("Create Resource Files for") + QChar(13) + QChar(13)
                                  + suite))
            return;
        ResetStatusPanel(StatusBar1, 1);
        StatusBar1->setToolTip(QString());
        lblOutcome->clear();
        lblOutcome->hide();
        // Folder and rows follow the suite current now, so they always belong together.
        ResourceFileWriter writer(suite);
        if (!writer.isValid()) {
            ShowSystemError(QStringLiteral("999-99"), writer.error(), kExportCode,
                            QStringLiteral("dxExportClick"));
            showStatus(QStringLiteral("Error"), writer.error());
            return;
        }
        sPath = writer.folder();
        m_writer = &writer;
        m_stopped = false;
        using Export = bool (TfrmVWYN250::*)();
        const QList<QPair<QCheckBox *, Export>> runs = {
            {m_checks.at(0), &TfrmVWYN250::Export_vcSysSuite},
            {m_checks.at(1), &TfrmVWYN250::Export_vcModules},
            {m_checks.at(2), &TfrmVWYN250::Export_vcSysTxTp},
            {m_checks.at(5), &TfrmVWYN250::Export_vcSysAccess},
            {m_checks.at(6), &TfrmVWYN250::Export_vcSysParmControl},
            {m_checks.at(7), &TfrmVWYN250::Export_vcSysSQLDrivers},
            {m_checks.at(3), &TfrmVWYN250::Export_vcCSVTemplates},
            {m_checks.at(4), &TfrmVWYN250::Export_vcDelMthd},
            {m_checks.at(8), &TfrmVWYN250::Export_vcSysVATCodes},
            {m_checks.at(9), &TfrmVWYN250::Export_vcLockAppTimers},
        };
        for (const auto &run : runs) {
            if (m_stopped)
                break;
            if (run.first->isChecked())
                (this->*run.second)();
        }
        m_writer = nullptr;
        // Success is claimed only when every file was written.
        if (writer.allSucceeded()) {
            // The files stay in the code page the suite's programs read; a value it could not
            // keep whole is told, not passed over.
            const QString note = ResourceReplacementNote(writer.results(), writer.codePage());
            if (note.isEmpty())
                showStatus(QStringLiteral("Msg"), QStringLiteral("Resource Files Exported"));
            else
                showOutcome(QStringLiteral("Warn"),
                            QStringLiteral("Resource Files Exported; ") + note);
        } else {
            showOutcome(QStringLiteral("Error"),
                        QStringLiteral("Resource Files NOT Exported: ")
                            + writer.failures().join(QStringLiteral("; ")));
        }
    });
}

bool TfrmVWYN250::runExport(const QStringList &tables, const QString &startMessage,
                            const QString &endMessage, const QString &routine)
{
    if (!m_writer || m_stopped)
        return true;
    if (!startMessage.isEmpty())
        showStatus(QStringLiteral("Info"), startMessage);
    bool allWritten = true;
    for (const QString &name : tables) {
        const ResourceTable *table = FindResourceTable(name);
        if (!table)
            continue;
        // Lines are written as the rows are read: a large table is never held.
        Query1.close();
        Query1.setSql(ResourceSelectSql(*table, m_writer->suite()));
        const ResourceFileResult result = Query1.connection()
            ? m_writer->write(*table, *Query1.connection(), Query1.sql())
            : ResourceFileResult();
        if (!Query1.connection() || result.queryFailed) {
            const QString error = Query1.connection()
                                      ? result.error
                                      : QStringLiteral("The query has no connection");
            ShowSystemError(QStringLiteral("999999"),
                            QStringLiteral("SQL Error on Table: ") + table->table
                                + QStringLiteral(" :-") + QChar(13) + error,
                            kExportCode, routine);
            if (!Query1.connection())
                m_writer->addFailure(table->table, error);
            return true;
        }
        sTextFile = sPath + table->fileName();
        if (result.status == ResourceFileResult::Status::Failed) {
            // A file that cannot be written ends the run; files written before stay.
            ShowSystemError(QStringLiteral("999-99"), table->fileName() + QStringLiteral(": ")
                                + result.error, kExportCode, routine);
            m_stopped = true;
            return true;
        }
        if (result.status == ResourceFileResult::Status::Skipped)
            allWritten = false;
    }
    if (allWritten)
        showStatus(QStringLiteral("Info"), endMessage);
    return true;
}

bool TfrmVWYN250::Export_vcSysSuite()
{
    return runExport({"vcSysSuite"}, "Extracting : vcSysSuite...",
                     "Extracting : vcSysSuite...DONE", "Export_vcSysSuite");
}

bool TfrmVWYN250::Export_vcModules()
{
    return runExport({"vcModules"}, "Extracting : vcModule...",
                     "Extracting : vcModule...DONE", "Export_vcModules");
}

bool TfrmVWYN250::Export_vcSysTxTp()
{
    return runExport({"vcSysTxTp"}, "Extracting : vcSysTxTp...",
                     "Extracting : vcSysTxTp...DONE", "Export_vcSysTxTp");
}

bool TfrmVWYN250::Export_vcSysAccess()
{
    return runExport({"vcSysAccess"}, "Extracting : vcSysAccess...",
                     "Extracting : vcSysAccess...DONE", "Export_vcSysAccess");
}

bool TfrmVWYN250::Export_vcSysParmControl()
{
    return runExport({"vcSysParmControl"}, "Extracting : vcSysParmControl...",
                     "Extracting : vcSysParmControl...DONE", "vcSysParmControl");
}

bool TfrmVWYN250::Export_vcSysSQLDrivers()
{
    return runExport({"vcSysSQLDrivers"}, "Extracting : vcSysSQLDrivers...",
                     "Extracting : vcSysSQLDrivers...DONE", "Export_vcSysSQLDrivers");
}

bool TfrmVWYN250::Export_vcCSVTemplates()
{
    return runExport({"vcCSVTemplateCodes", "vcCSVTemplateFields"},
                     "Extracting : vcCSVTemplates...", "Extracting : vcCSVTemplates...DONE",
                     "Export_vcCSVTemplates");
}

bool TfrmVWYN250::Export_vcDelMthd()
{
    return runExport({"vcDelMthdHdr", "vcDelMthdDet"}, QString(),
                     "Extracting : vcDelMthdDet...DONE", "Export_vcDelMthd");
}

bool TfrmVWYN250::Export_vcSysVATCodes()
{
    return runExport({"vcSysVATCodes"}, "Extracting : vcSysVATCodes...",
                     "Extracting : vcSysVATCodes...DONE", "Export_vcSysVATCodes");
}

bool TfrmVWYN250::Export_vcLockAppTimers()
{
    return runExport({"vcLockAppTimers"}, "Extracting : vcLockAppTimers...",
                     "Extracting : vcLockAppTimers...DONE", "Export_vcLockAppTimers");
}
