#pragma once

#include "app/ScreenRegistry.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <future>
#include <typeindex>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolButton;
class TScreen;

namespace crv::ui {
class LookupCombo;
class OfficeStatusBar;
}

/// The main window: an MDI parent with the menu, the tool panel with the suite combo, the
/// status bar, the start-up sequence (configuration, common database, log-in) and the screen
/// dispatcher.
class TfrmMAIN000 : public QMainWindow
{
    Q_OBJECT

public:
    /// Where the start-up sequence stopped.
    enum class TStartResult {
        NotRun,
        Running,
        Started,
        ConfigMissing,
        SettingsMissing,
        ConnectFailed,
        LoginRefused
    };

    /// When the start-up sequence runs: when the window is first shown, or only when called.
    enum class TStartMode { OnShow, Manual };

    explicit TfrmMAIN000(QWidget *parent = nullptr, TStartMode mode = TStartMode::OnShow);
    ~TfrmMAIN000() override;

    /// The screen codes that only the privileged user may open.
    static const QStringList &PrivilegedScreenCodes();

    /// Runs the start-up sequence (once; showing the window runs it too).
    void FormShow();
    TStartResult StartResult() const { return m_startResult; }
    /// Shows the log-in modally; true when it ended with "OK".
    bool RunLogin();

    /// Opens the screen of a code or brings the open one to the front (true).
    bool OpenScreen(const QString &code, const QString &title);
    /// Re-shows (true) or creates (false) a screen of a class; see the free function.
    bool OpenChildForm(std::type_index type, const ScreenFactory &factory, bool alwaysNew,
                       const QString &placement);
    /// Closes every open screen, 500 ms apart, and every ordinary-window screen.
    void CloseAllChildForms();
    /// Passes a toolbar command's key code to the active screen when it has a key handler.
    void SendToolbarCommand(const QString &command);
    /// Enables the grid buttons by the first three characters of flags.
    void SetToolbarButtons(const QString &flags);
    /// The open-forms dialog: brings the chosen screen to the front.
    void ShowOpenForms();

    /// The screens in the MDI area, in creation order (closing ones excluded).
    QList<TScreen *> ChildScreens() const;
    /// The screens opened as ordinary windows that are still open.
    QList<TScreen *> WindowScreens() const;
    /// The active screen of the MDI area, nullptr when none.
    TScreen *ActiveScreen() const;
    QMdiArea *MdiArea() const { return m_mdiArea; }

    /// Pause after each screen closed by CloseAllChildForms (500 ms).
    static constexpr int CloseAllPauseMs = 500;

signals:
    /// The main window has closed and the program should end.
    void Terminated();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildMenu();
    /// Shows or hides the menu items that only the privileged user sees.
    void ShowPrivilegedItems(bool privileged);
    void BuildToolPanel();
    void BuildStatusBar();
    void BuildPictures();
    void FormActivate();
    void FormPaint();
    void cmbMainSuiteChange();
    void SubWindowActivated(QMdiSubWindow *window);
    void PlaceAndShow(TScreen *screen, int top, int left);
    int CentredLeftIn(const TScreen *screen) const;
    TScreen *AddScreen(TScreen *screen);
    QToolButton *AddToolButton(const QString &name, const QString &hint, const QString &icon);

    QMdiArea *m_mdiArea = nullptr;
    crv::ui::LookupCombo *m_cmbMainSuite = nullptr;
    crv::ui::OfficeStatusBar *m_statusBar = nullptr;
    crv::ui::OfficeStatusBar *m_companyStatusBar = nullptr;
    QLabel *m_imgMain = nullptr;
    QLabel *m_imgQTB = nullptr;
    QLabel *m_imgCorvane = nullptr;
    QLabel *m_imgCompany = nullptr;
    QList<QToolButton *> m_gridButtons;
    QToolButton *m_btnMainPrint = nullptr;
    QToolButton *m_btnMainGridCustom = nullptr;
    QToolButton *m_btnMainGridExcel = nullptr;
    QToolButton *m_btnMainGridRestore = nullptr;
    QToolButton *m_btnMainGridGroupBox = nullptr;
    QToolButton *m_btnMainGridColSort = nullptr;
    QList<QPointer<TScreen>> m_windowScreens;
    QPointer<TScreen> m_activeScreen;
    TStartResult m_startResult = TStartResult::NotRun;
    TStartMode m_startMode = TStartMode::OnShow;
    bool m_showDone = false;
    bool m_closing = false;
    /// The main picture's decoding on a worker thread; waited for before the window goes.
    std::future<void> m_mainPictureLoad;
};

/// The running main window, nullptr before it is created and after it is freed.
extern TfrmMAIN000 *frmMAIN000;
