#include "screens/control/vwyn120.h"

#include "app/Dispatcher.h"
#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/StatusMessages.h"
#include "data/DataModules.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/pattern/FieldWidgets.h"
#include "screens/pattern/MaintScreen.h"
#include "screens/pattern/ScreenDb.h"
#include "screens/pattern/ScreenFrame.h"
#include "screens/pattern/ScreenKeys.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

namespace {

const QString kListCode = QStringLiteral("VWYN120A");
const QString kUpgradeCode = QStringLiteral("VWYN120");
const QString kTitle = QStringLiteral("Program Upgrade Settings");
const QString kUpgradeReadError = QStringLiteral("SQL Error on Table: vcUpgradeSettings :-");
const int kMappedPathLength = 100;

int s_saveCount = 0;

} // namespace

// ---- TfrmVWYN120A ------------------------------------------------------------------------------

TListSpec TfrmVWYN120A::MakeSpec()
{
    TListSpec s;
    s.code = kListCode;
    s.title = kTitle;
    s.table = QStringLiteral("vcUpgradeSettings");
    // Only the shown columns: the stored passwords never reach the grid or its exports.
    s.selectSql = QStringLiteral("SELECT RecID, UpdCode, FTPHost, FTPPath "
                                 "FROM vcUpgradeSettings WITH (NOLOCK)");
    s.suiteWhere.clear();   // the table has no suite: every row is listed
    s.orderBy = QStringLiteral(" ORDER BY UpdCode ");
    s.suiteCombo = false;
    s.heightLess = 0;
    s.size = QSize(720, 420);
    s.gridKeyHandler = false;
    s.exitHidesFindPanel = false;
    s.activationFlags = QStringLiteral("NNNNNNNNNN");
    s.gridErrorNo = QStringLiteral("999999");
    s.gridErrorText = kUpgradeReadError;

    GridColumn hidden;
    hidden.visible = false;
    auto col = [](GridColumn c, const char *field, const char *caption, int width) {
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromLatin1(caption);
        c.width = width;
        return c;
    };
    s.columns = {
        col(hidden, "RecID", "", 0),
        col({}, "UpdCode", "Code", 90),
        col({}, "FTPHost", "Host", 220),
        col({}, "FTPPath", "FTPPath", 260),
    };
    return s;
}

TfrmVWYN120A::TfrmVWYN120A(QWidget *parent)
    : TListScreen(MakeSpec(), parent), m_builtAtSave(TfrmVWYN120::SaveCount())
{
    SetHandlesToolbarCommands(false);
}

bool TfrmVWYN120A::BuildGrid()
{
    const int saves = TfrmVWYN120::SaveCount();
    if (!TListScreen::BuildGrid())
        return false;
    m_builtAtSave = saves;
    return true;
}

void TfrmVWYN120A::FormActivate()
{
    TListScreen::FormActivate();
    // The list's own record of saves, not the shared relocation flag that other lists
    // consume: a save is never missed because another list was activated first.
    if (m_builtAtSave != TfrmVWYN120::SaveCount())
        RunGuarded(kListCode, QStringLiteral("FormActivate"), [this] { BuildGrid(); });
}

void TfrmVWYN120A::OpenMaintenance(int mode)
{
    RunGuarded(kListCode, QStringLiteral("OpenMaintenance"), [this, mode] {
        gUpgradeRecID = mode == 1 ? 0 : Grid()->focusedValue(Spec().keyField).toInt();
        ClearParamCache();
        gUpgradeFunction = mode;
        gPendingFormTitle = kTitle;
        OpenChildForm<TfrmVWYN120>(true);
    });
}

// ---- TfrmVWYN120 -------------------------------------------------------------------------------

int TfrmVWYN120::SaveCount()
{
    return s_saveCount;
}

TfrmVWYN120::TfrmVWYN120(QWidget *parent)
    : TScreen(parent)
{
    setObjectName(QStringLiteral("frmVWYN120"));
    setWindowTitle(kTitle);
    SetScreenCode(kUpgradeCode);
    Query1.setConnection(&cData.CorvaneCommon);

    const TDialogFrame frame = CreateDialogFrame(this);
    auto *content = new QVBoxLayout;
    content->setSpacing(8);

    grpUpdCode = new QGroupBox(this);
    grpUpdCode->setObjectName(QStringLiteral("grpUpdCode"));
    auto *ways = new QHBoxLayout(grpUpdCode);
    rbFTP = new QRadioButton(QStringLiteral("FTP Settings"), grpUpdCode);
    rbFTP->setObjectName(QStringLiteral("rbFTP"));
    rbNetwork = new QRadioButton(QStringLiteral("Network Address"), grpUpdCode);
    rbNetwork->setObjectName(QStringLiteral("rbNetwork"));
    ways->addWidget(rbFTP);
    ways->addSpacing(30);
    ways->addWidget(rbNetwork);
    ways->addStretch(1);
    content->addWidget(grpUpdCode);

    pgMain = new QTabWidget(this);
    pgMain->setObjectName(QStringLiteral("pgMain"));

    // Page "FTP Download Settings".
    pgPage0 = new QWidget;
    pgPage0->setObjectName(QStringLiteral("pgPage0"));
    auto *page0 = new QVBoxLayout(pgPage0);
    grpFTP = new QGroupBox(pgPage0);
    grpFTP->setObjectName(QStringLiteral("grpFTP"));
    auto *ftp = new QGridLayout(grpFTP);
    addEdit(ftp, {"edFTPHost", "FTP Host Address", Kind::Text, 100, "", ""});
    addEdit(ftp, {"edFTPPath", "FTP Download Folder", Kind::Text, 100, "", ""});
    addEdit(ftp, {"edFTPUser", "User Code", Kind::Text, 30, "", ""});
    addEdit(ftp, {"edFTPPswd", "Password", Kind::Password, 30, "", ""});
    addEdit(ftp, {"edFTPPort", "Port", Kind::Digits, 30, "0", ""});
    page0->addWidget(grpFTP);
    grpLocal = new QGroupBox(QStringLiteral("[ Local Folder Settings ]"), pgPage0);
    grpLocal->setObjectName(QStringLiteral("grpLocal"));
    auto *local = new QGridLayout(grpLocal);
    addEdit(local, {"edDownloadPath", "Files Download Folder", Kind::Text, 100, "", ""});
    addEdit(local, {"edTempEXEPath", "Temp EXE Work Folder", Kind::Text, 100, "", ""});
    addEdit(local, {"edOldEXEPath", "Old EXE RAR Folder", Kind::Text, 100, "", ""});
    addEdit(local, {"edDBModsPath", "DBMods Folder", Kind::Text, 100, "", ""});
    addEdit(local, {"edLiveEXEPath", "Corvane SYNC Folder", Kind::Text, 100, "", ""});
    addEdit(local, {"edWinRARPath", "WinRAR Folder", Kind::Text, 100, "", ""});
    page0->addWidget(grpLocal);
    auto *last = new QGridLayout;
    last->setContentsMargins(10, 0, 10, 0);
    addEdit(last, {"edLastVersion", "Last Version", Kind::Text, 30, "", ""});
    page0->addLayout(last);
    page0->addStretch(1);
    pgMain->addTab(pgPage0, QStringLiteral("FTP Download Settings"));

    // Page "Network Address".
    pgPage1 = new QWidget;
    pgPage1->setObjectName(QStringLiteral("pgPage1"));
    auto *page1 = new QVBoxLayout(pgPage1);
    grpNetwork = new QGroupBox(pgPage1);
    grpNetwork->setObjectName(QStringLiteral("grpNetwork"));
    auto *net = new QGridLayout(grpNetwork);
    QWidget *address = addEdit(net, {"edNetAddress", "Network Address", Kind::Text, 100, "", ""});
    address->setToolTip(QStringLiteral("Server IP Address (No \\ chars needed)"));
    addEdit(net, {"edNetFolder", "Network Folder", Kind::Text, 100, "", ""});
    addEdit(net, {"edNetUser", "User Code", Kind::Text, 30, "", ""});
    addEdit(net, {"edNetPswd", "Password", Kind::Password, 30, "", ""});
    addEdit(net, {"edNetDownloadPath", "Folder Wildcard Search", Kind::Text, 30, "", ""});
    addEdit(net, {"edNetTempEXEPath", "Mapped SYNC Path", Kind::Text, kMappedPathLength, "", ""});
    addEdit(net, {"edNetOldEXEPath", "Corvane SYNC Sub-Folder", Kind::Text, 100, "", ""});
    page1->addWidget(grpNetwork);
    page1->addStretch(1);
    pgMain->addTab(pgPage1, QStringLiteral("Network Address"));
    content->addWidget(pgMain, 1);

    frame.body->addLayout(content, 1);
    dxNavBar1 = CreateOptionsNavBar(this, {{QStringLiteral("dxSave"), QStringLiteral("Save")},
                                           {QStringLiteral("dxExit"), QStringLiteral("Exit")}});
    connect(dxNavBar1, &crv::ui::NavBar::itemClicked, this, [this](const QString &name) {
        if (name == QLatin1String("dxSave"))
            dxSaveClick();
        else if (name == QLatin1String("dxExit"))
            dxExitClick();
    });
    frame.body->addWidget(dxNavBar1, 0);
    frame.outer->addLayout(frame.body, 1);
    StatusBar1 = CreateScreenStatusBar(this, kUpgradeCode,
                                       QStringLiteral("Software Upgrade FTP Settings"));
    frame.outer->addWidget(StatusBar1);

    AddShortcutAction(this, QStringLiteral("acSave"), Qt::Key_F10, Qt::WidgetWithChildrenShortcut,
                      [this] { dxSaveClick(); });
    AddShortcutAction(this, QStringLiteral("acExit"), Qt::Key_Escape,
                      Qt::WidgetWithChildrenShortcut, [this] { dxExitClick(); });

    connect(rbFTP, &QRadioButton::toggled, this, [this] { rbChange(); });
    connect(rbNetwork, &QRadioButton::toggled, this, [this] { rbChange(); });
}

TfrmVWYN120::~TfrmVWYN120() = default;

QWidget *TfrmVWYN120::addEdit(QGridLayout *grid, const TFieldDef &def)
{
    QWidget *widget = CreateFieldWidget(def, grid->parentWidget());
    grid->addWidget(widget, grid->rowCount(), 0, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    m_edits.insert(def.name, widget);
    m_stored.Watch(def.name, widget, this);
    return widget;
}

QString TfrmVWYN120::written(const QString &edit, const QString &typed, bool plain) const
{
    const QString kept = m_stored.KeptLiteral(edit, m_edits.value(edit), plain);
    return kept.isNull() ? typed : kept;
}

QString TfrmVWYN120::Text(const QString &name) const
{
    const QWidget *w = m_edits.value(name);
    return w ? FieldValue(w) : QString();
}

void TfrmVWYN120::SetText(const QString &name, const QString &text)
{
    if (QWidget *w = m_edits.value(name))
        SetFieldValue(w, text);
}

QString TfrmVWYN120::StatusText() const
{
    return StatusPanelMessage(StatusBar1, 1);
}

void TfrmVWYN120::showStatus(const QString &kind, const QString &text)
{
    ResetStatusPanel(StatusBar1, 1);
    SetStatusMessage(kind, text, StatusBar1, 1);
}

void TfrmVWYN120::keyPressEvent(QKeyEvent *event)
{
    if (!TriggerActionShortcut(this, event))
        TScreen::keyPressEvent(event);
}

void TfrmVWYN120::showEvent(QShowEvent *event)
{
    TScreen::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    RunGuarded(kUpgradeCode, QStringLiteral("FormShow"), [this] { FormShow(); });
}

void TfrmVWYN120::FormShow()
{
    // The request is read once: later requests of the list go to windows of their own.
    sRecID = gUpgradeRecID;
    sFunction = gUpgradeFunction;
    ClearParamCache();
    ResetStatusPanel(StatusBar1, 1);

    rbFTP->setChecked(true);
    showPage(false);
    if (sFunction != 1) {
        grpUpdCode->setEnabled(false);
        ExtractData();
    }
    QWidget *first = m_edits.value(rbNetwork->isChecked() ? QStringLiteral("edNetAddress")
                                                           : QStringLiteral("edFTPHost"));
    FieldInput(first)->setFocus(Qt::OtherFocusReason);
    if (sFunction == 3) {
        pgPage0->setEnabled(false);
        pgPage1->setEnabled(false);
        dxNavBar1->setItemCaption(QStringLiteral("dxSave"), QStringLiteral("DELETE"));
        showStatus(QStringLiteral("Error"), QStringLiteral("Press [F10] to Delete"));
        // Disabled entries cannot hold the focus; F10 and Esc must still reach the window.
        if (QToolButton *save = dxNavBar1->item(QStringLiteral("dxSave")))
            save->setFocus(Qt::OtherFocusReason);
    }
}

void TfrmVWYN120::rbChange()
{
    showPage(rbNetwork->isChecked());
}

void TfrmVWYN120::showPage(bool network)
{
    pgMain->setTabVisible(1, network);
    pgMain->setTabVisible(0, !network);
    pgMain->setCurrentIndex(network ? 1 : 0);
}

bool TfrmVWYN120::ExtractData()
{
    Query1.close();
    Query1.setSql(QStringLiteral("SELECT * FROM vcUpgradeSettings WITH (NOLOCK)")
                  + QStringLiteral(" WHERE RecID = ") + SqlQuote(QString::number(sRecID)));
    if (!Query1.open()) {
        ShowSystemError(QStringLiteral("999999"),
                        kUpgradeReadError + QChar(13) + Query1.lastError(), kUpgradeCode,
                        QStringLiteral("ExtractData"));
        return false;
    }
    m_stored.Clear();
    m_readRow.Clear();
    if (!Query1.isEmpty()) {
        m_readRow.Note(Query1);
        sRecID = Query1.fieldInt(QStringLiteral("RecID"));
        sUpdCode = Query1.fieldStr(QStringLiteral("UpdCode"));
        auto put = [this](const char *edit, const char *column) {
            const QString name = QString::fromLatin1(edit);
            const QVariant stored = Query1.field(QString::fromLatin1(column));
            SetText(name, stored.isNull() ? QString() : stored.toString());
            m_stored.NoteRead(name, stored, m_edits.value(name));
        };
        if (sUpdCode == QLatin1String("FTP")) {
            put("edFTPHost", "FTPHost");
            put("edFTPPort", "FTPPort");
            put("edFTPUser", "FTPUser");
            put("edFTPPswd", "FTPPswd");
            put("edFTPPath", "FTPPath");
            put("edDownloadPath", "DownloadPath");
            put("edTempEXEPath", "TempEXEPath");
            put("edOldEXEPath", "OldEXEPath");
            put("edDBModsPath", "DBModsPath");
            put("edLiveEXEPath", "LiveEXEPath");
            put("edWinRARPath", "WinRARPath");
            put("edLastVersion", "LastVersion");
            rbFTP->setChecked(true);
            showPage(false);
        } else if (sUpdCode == QLatin1String("NETWORK")) {
            put("edNetAddress", "FTPHost");
            put("edNetUser", "FTPUser");
            put("edNetPswd", "FTPPswd");
            put("edNetFolder", "FTPPath");
            put("edNetDownloadPath", "DownloadPath");
            put("edNetTempEXEPath", "TempEXEPath");
            put("edNetOldEXEPath", "OldEXEPath");
            rbNetwork->setChecked(true);
            showPage(true);
        }
    }
    Query1.close();
    return true;
}

bool TfrmVWYN120::refuse(const QString &edit, const QString &message)
{
    showStatus(QStringLiteral("Error"), message);
    if (QWidget *w = m_edits.value(edit))
        FieldInput(w)->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TfrmVWYN120::takePort()
{
    // The range is a rule of typing: a stored port left as it is is written back as it is.
    if (sFunction == 2 && m_stored.Untouched(QStringLiteral("edFTPPort"),
                                             m_edits.value(QStringLiteral("edFTPPort"))))
        return true;
    // The edit takes 30 digits; the column and every FTP client take 0..65535.
    if (!PortFromText(Text(QStringLiteral("edFTPPort")), &sFTPPort))
        return refuse(QStringLiteral("edFTPPort"),
                      QStringLiteral("Enter a Port from 0 to %1").arg(MaxPortNumber));
    return true;
}

bool TfrmVWYN120::ValidateData()
{
    ResetStatusPanel(StatusBar1, 1);
    sUpdCode = rbNetwork->isChecked() ? QStringLiteral("NETWORK") : QStringLiteral("FTP");
    if (sUpdCode == QLatin1String("FTP")) {
        if (Text(QStringLiteral("edFTPHost")).trimmed().isEmpty())
            return refuse(QStringLiteral("edFTPHost"), QStringLiteral("Enter the Host Address"));
        if (Text(QStringLiteral("edFTPPath")).trimmed().isEmpty())
            return refuse(QStringLiteral("edFTPPath"),
                          QStringLiteral("Enter the FTP Download Folder"));
        if (Text(QStringLiteral("edDownloadPath")).trimmed().isEmpty())
            return refuse(QStringLiteral("edDownloadPath"),
                          QStringLiteral("Enter the Local Download Path"));
        if (!takePort())
            return false;
        sFTPHost = Text(QStringLiteral("edFTPHost"));
        sFTPPath = Text(QStringLiteral("edFTPPath"));
        sFTPUser = Text(QStringLiteral("edFTPUser"));
        sFTPPswd = Text(QStringLiteral("edFTPPswd"));
        sDownloadPath = Text(QStringLiteral("edDownloadPath"));
        sTempEXEPath = Text(QStringLiteral("edTempEXEPath"));
        sOldEXEPath = Text(QStringLiteral("edOldEXEPath"));
        return true;
    }

    if (Text(QStringLiteral("edNetAddress")).trimmed().isEmpty()) {
        pgMain->setCurrentIndex(1);
        return refuse(QStringLiteral("edNetAddress"), QStringLiteral("Enter the Network Address"));
    }
    if (Text(QStringLiteral("edNetFolder")).trimmed().isEmpty()) {
        pgMain->setCurrentIndex(1);
        return refuse(QStringLiteral("edNetFolder"),
                      QStringLiteral("Enter the Network SYNC Folder"));
    }
    // The mapped path always ends with "\" (an empty one becomes "\"). A path that leaves no
    // room for it is refused rather than cut.
    const QString mapped = Text(QStringLiteral("edNetTempEXEPath"));
    if (!mapped.endsWith(QLatin1Char('\\'))) {
        const QString closed = mapped.trimmed() + QLatin1Char('\\');
        if (closed.size() > kMappedPathLength)
            return refuse(QStringLiteral("edNetTempEXEPath"),
                          QStringLiteral("Mapped SYNC Path too long for its closing \\"));
        SetText(QStringLiteral("edNetTempEXEPath"), closed);
    }
    // A new row takes its port from the FTP page, as typed before the way was chosen.
    if (sFunction == 1 && !takePort())
        return false;
    sFTPHost = Text(QStringLiteral("edNetAddress"));
    sFTPPath = Text(QStringLiteral("edNetFolder"));
    sFTPUser = Text(QStringLiteral("edNetUser"));
    sFTPPswd = Text(QStringLiteral("edNetPswd"));
    sDownloadPath = Text(QStringLiteral("edNetDownloadPath"));
    sTempEXEPath = Text(QStringLiteral("edNetTempEXEPath"));
    sOldEXEPath = Text(QStringLiteral("edNetOldEXEPath"));
    return true;
}

bool TfrmVWYN120::runStatement(const QString &statement, bool rowWrite)
{
    // Passwords are kept as typed in the table, but never in the error file.
    QStringList secrets;
    if (!sFTPPswd.isEmpty())
        secrets << sFTPPswd;
    if (!rowWrite)
        return RunScreenBatch(TScreenDb::Common, {statement}, secrets);
    // The row read is written only while it still holds every column as read.
    return RunScreenBatch(TScreenDb::Common,
                          {statement + m_readRow.Condition(m_readRow.Columns())}, secrets, 0,
                          RowProbe(QStringLiteral("vcUpgradeSettings"), QStringLiteral("RecID"),
                                   sRecID));
}

bool TfrmVWYN120::InsertRecord()
{
    const QStringList values = {
        SqlQuoteN(sUpdCode), SqlQuoteN(sFTPHost), SqlQuote(QString::number(sFTPPort)),
        SqlQuoteN(sFTPUser), SqlQuoteN(sFTPPswd), SqlQuoteN(sFTPPath), SqlQuoteN(sDownloadPath),
        SqlQuoteN(sTempEXEPath), SqlQuoteN(sOldEXEPath),
        SqlQuoteN(Text(QStringLiteral("edDBModsPath"))),
        SqlQuoteN(Text(QStringLiteral("edLiveEXEPath"))),
        SqlQuoteN(Text(QStringLiteral("edWinRARPath"))),
        SqlQuoteN(Text(QStringLiteral("edLastVersion"))),
    };
    return runStatement(
        QStringLiteral("INSERT INTO vcUpgradeSettings ( "
                       "[UpdCode], [FTPHost], [FTPPort], [FTPUser], [FTPPswd], [FTPPath], "
                       "[DownloadPath],[TempEXEPath], [OldEXEPath], [DBModsPath], "
                       "[LiveEXEPath], [WinRARPath], [LastVersion] ) VALUES ( ")
        + values.join(u',') + u')');
}

bool TfrmVWYN120::UpdateRecord()
{
    // The edits of the way shown; each left as read writes back what the row holds.
    const bool net = sUpdCode == QLatin1String("NETWORK");
    auto value = [this, net](const char *ftpEdit, const char *netEdit, const QString &now) {
        return written(QString::fromLatin1(net ? netEdit : ftpEdit), SqlQuoteN(now));
    };
    auto own = [this](const char *edit) {
        const QString name = QString::fromLatin1(edit);
        return written(name, SqlQuoteN(Text(name)));
    };
    QStringList sets = {
        QStringLiteral("[UpdCode] = ") + SqlQuoteN(sUpdCode),
        QStringLiteral("[FTPHost] = ") + value("edFTPHost", "edNetAddress", sFTPHost),
        QStringLiteral("[FTPUser] = ") + value("edFTPUser", "edNetUser", sFTPUser),
        QStringLiteral("[FTPPswd] = ") + value("edFTPPswd", "edNetPswd", sFTPPswd),
        QStringLiteral("[FTPPath] = ") + value("edFTPPath", "edNetFolder", sFTPPath),
        QStringLiteral("[DownloadPath] = ")
            + value("edDownloadPath", "edNetDownloadPath", sDownloadPath),
        QStringLiteral("[TempEXEPath] = ")
            + value("edTempEXEPath", "edNetTempEXEPath", sTempEXEPath),
        QStringLiteral("[OldEXEPath] = ") + value("edOldEXEPath", "edNetOldEXEPath", sOldEXEPath),
    };
    // A network row's FTP page cannot be reached: its port, folders and last version stay
    // as stored instead of being overwritten with the page's empty entries.
    if (!net) {
        sets.insert(2, QStringLiteral("[FTPPort] = ")
                           + written(QStringLiteral("edFTPPort"),
                                     SqlQuote(QString::number(sFTPPort)), true));
        sets << QStringLiteral("[DBModsPath] = ") + own("edDBModsPath")
             << QStringLiteral("[LiveEXEPath] = ") + own("edLiveEXEPath")
             << QStringLiteral("[WinRARPath] = ") + own("edWinRARPath")
             << QStringLiteral("[LastVersion] = ") + own("edLastVersion");
    }
    return runStatement(QStringLiteral("UPDATE vcUpgradeSettings SET ")
                            + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE [RecID] = ")
                            + SqlQuote(QString::number(sRecID)),
                        true);
}

bool TfrmVWYN120::DeleteRecord()
{
    // A batch of its own: nothing left over from another screen runs with the delete.
    return runStatement(QStringLiteral("DELETE FROM vcUpgradeSettings")
                            + QStringLiteral(" WHERE RecID = ") + SqlQuote(QString::number(sRecID)),
                        true);
}

void TfrmVWYN120::dxSaveClick()
{
    if (m_closing)
        return;
    RunGuarded(kUpgradeCode, QStringLiteral("dxSaveClick"), [this] {
        if (sFunction < 1 || sFunction > 3)
            return;
        if (sFunction != 3 && !ValidateData())
            return;
        bool ok = false;
        if (sFunction == 1)
            ok = InsertRecord();
        else if (sFunction == 2)
            ok = UpdateRecord();
        else
            ok = DeleteRecord();
        // The list rebuilds on its next activation whatever the outcome.
        ++s_saveCount;
        // A failed save keeps the window and what was typed; the executor showed why, or the
        // row was changed or deleted by another user since it was read: said here.
        if (!ok) {
            if (const QString why = RowCheckMessage(); !why.isEmpty())
                showStatus(QStringLiteral("Error"), why);
            return;
        }
        m_closing = true;
        close();
    });
}

void TfrmVWYN120::dxExitClick()
{
    if (m_closing)
        return;
    m_closing = true;
    close();
}

void TfrmVWYN120::FormClose()
{
    Query1.close();
}
