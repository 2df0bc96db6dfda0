// The main window: construction, the start-up sequence (configuration, settings, common
// database, log-in) and the window's own events. The menus, tool panel and status bar are built
// in main000_menus.cpp; opening, placing and closing screens is in main000_windows.cpp.
#include "app/main000.h"

#include "app/Screen.h"
#include "app/vwyn999.h"
#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Lookups.h"
#include "core/MachineConfig.h"
#include "core/Settings.h"
#include "data/DataModules.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Modal.h"
#include "platform/ui/OfficeStatusBar.h"

#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

TfrmMAIN000 *frmMAIN000 = nullptr;

TfrmMAIN000::TfrmMAIN000(QWidget *parent, TStartMode mode)
    : QMainWindow(parent)
    , m_startMode(mode)
{
    frmMAIN000 = this;
    setObjectName(QStringLiteral("frmMAIN000"));
    setWindowTitle(QStringLiteral("CORVANE : System Setup & Control"));
    setWindowIcon(QIcon(QStringLiteral(":/images/app/crest.png")));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    resize(1024, 720);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlClient"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    BuildMenu();
    BuildToolPanel();

    m_mdiArea = new QMdiArea(central);
    m_mdiArea->setObjectName(QStringLiteral("MDIClient"));
    m_mdiArea->setBackground(QColor(75, 75, 74));
    layout->addWidget(m_mdiArea, 1);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &TfrmMAIN000::SubWindowActivated);

    BuildPictures();
    BuildStatusBar();

    for (QToolButton *button : std::as_const(m_gridButtons))
        button->setEnabled(false);
}

TfrmMAIN000::~TfrmMAIN000()
{
    if (frmMAIN000 == this)
        frmMAIN000 = nullptr;
}

const QStringList &TfrmMAIN000::PrivilegedScreenCodes()
{
    static const QStringList codes = {QStringLiteral("VWYN160"), QStringLiteral("VWYN170"),
                                      QStringLiteral("VWYN171"), QStringLiteral("VWYN250")};
    return codes;
}

// ---- start-up ------------------------------------------------------------------------------

void TfrmMAIN000::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_showDone && m_startMode == TStartMode::OnShow) {
        m_showDone = true;
        // The sequence shows modal windows; run it once the window is on screen.
        QTimer::singleShot(0, this, [this] {
            if (m_startResult == TStartResult::NotRun)
                FormShow();
        });
    }
    FormPaint();
}

void TfrmMAIN000::FormShow()
{
    if (m_startResult != TStartResult::NotRun)
        return;
    m_startResult = TStartResult::Running;
    m_showDone = true;

    // Dates are written as yyyy/MM/dd by the routines that format them.
    gUserCode = QStringLiteral("ADMIN");
    gCurrentSuite = QStringLiteral("CORVANE");
    InitGlobals();

    QString configError;
    if (!ReadMachineConfig(&configError)) {
        if (configError.isEmpty())
            configError = QStringLiteral("The machine configuration file was not found.\r"
                                         "Expected at: %1")
                              .arg(QDir::toNativeSeparators(MachineConfigFolder()
                                                            + QStringLiteral("/MSHelp16.cnf")));
        ShowSystemError(QStringLiteral("100001"), configError, QStringLiteral("MAIN000"),
                        QStringLiteral("FormShow"));
        m_startResult = TStartResult::ConfigMissing;
        close();
        return;
    }

    // The set-up accounts live in our own settings file beside the configuration; without it
    // no one could log in.
    QString settingsError;
    if (!LoadSettings(&settingsError)) {
        ShowSystemError(QStringLiteral("999-99"), settingsError, QStringLiteral("MAIN000"),
                        QStringLiteral("FormShow"));
        m_startResult = TStartResult::SettingsMissing;
        close();
        return;
    }

    try {
        if (!cData.ConnectDB_Common()) {
            crv::ui::Modal::critical(this, QStringLiteral("Error"), cData.CorvaneCommon.lastError());
            m_startResult = TStartResult::ConnectFailed;
            close();
            return;
        }
    } catch (const EConnectError &error) {
        crv::ui::Modal::critical(this, QStringLiteral("Error"), error.text);
        m_startResult = TStartResult::ConnectFailed;
        close();
        return;
    } catch (const std::exception &error) {
        crv::ui::Modal::critical(this, QStringLiteral("Error"), QString::fromLocal8Bit(error.what()));
        m_startResult = TStartResult::ConnectFailed;
        close();
        return;
    }

    bool loggedIn = false;
    try {
        loggedIn = RunLogin();
    } catch (...) {
        loggedIn = false;
    }
    if (!loggedIn) {
        m_startResult = TStartResult::LoginRefused;
        close();
        return;
    }

    SetToolbarButtons(QStringLiteral("NNN"));
    for (QToolButton *button : findChildren<QToolButton *>()) {
        const QString code = button->property("ScreenCode").toString();
        if (!code.isEmpty())
            button->setEnabled(FindScreenEntry(code) != nullptr);
    }

    // A failure to fill the combo is reported by the loader; start-up goes on.
    slc_LoadCombo(QStringLiteral("vcSysSuite"), m_cmbMainSuite, QStringLiteral("N"));
    m_cmbMainSuite->selectIndex(ComboIndexOf(gCurrentSuite, m_cmbMainSuite, 1));
    m_cmbMainSuite->setMaxVisibleItems(20);

    m_statusBar->setPanelText(3, QStringLiteral("Version  :   ") + gProgramVersion);
    m_statusBar->setPanelText(4, QStringLiteral("Period : ") + QString::number(gPeriod));
    m_statusBar->setPanelText(5, QStringLiteral("Database : ") + gCommonDBName.trimmed());

    ShowPrivilegedItems(gSettings.IsPrivileged(gLoginUser));
    m_startResult = TStartResult::Started;
}

bool TfrmMAIN000::RunLogin()
{
    TfrmVWYN999 login(this);
    login.move(CentredLeft(&login, 0), CentredTop(&login, 3));
    crv::ui::Modal::exec(&login);
    return login.xReturn == QLatin1String("OK");
}

// ---- window events -----------------------------------------------------------------------

void TfrmMAIN000::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmMAIN000::FormActivate()
{
    SetToolbarButtons(QStringLiteral("NNN"));
    // Coming back from a dialog or another window, the active screen keeps its buttons.
    if (TScreen *screen = ActiveScreen())
        screen->FormActivate();
}

void TfrmMAIN000::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormPaint();
}

bool TfrmMAIN000::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mdiArea->viewport() && event->type() == QEvent::Resize)
        FormPaint();
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMAIN000::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    CloseAllChildForms();
    cData.CloseDB_Common();
    event->accept();
    emit Terminated();
}

