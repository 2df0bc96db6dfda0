#pragma once

#include <QString>
#include <QWidget>

class QMdiSubWindow;

/// Base of every screen the main window opens: a widget shown in a sub-window of the main
/// window's MDI area (or, for a few, as an ordinary window). It carries the screen code, the
/// open-forms number (its hint), the toolbar command handler and the toolbar flags it passes
/// on activation. It frees itself when closed.
class TScreen : public QWidget
{
    Q_OBJECT

public:
    explicit TScreen(QWidget *parent = nullptr);
    ~TScreen() override;

    /// The screen code ("VWYN040"); the dispatcher fills it in when the screen left it empty.
    QString ScreenCode() const { return m_screenCode; }
    void SetScreenCode(const QString &code) { m_screenCode = code; }

    /// The hint: the open-forms number in decimal, written by the dispatcher.
    QString Hint() const { return m_hint; }
    void SetHint(const QString &hint) { m_hint = hint; }
    /// The open-forms number read from the hint, 0 when the hint holds none.
    int FormNumber() const;

    /// The "Y"/"N" text given to SetToolbarButtons when the screen becomes active.
    QString ToolbarFlags() const { return m_toolbarFlags; }
    void SetToolbarFlags(const QString &flags) { m_toolbarFlags = flags; }

    /// True when the screen has a key handler for the toolbar commands.
    bool HandlesToolbarCommands() const { return m_handlesCommands; }
    void SetHandlesToolbarCommands(bool on) { m_handlesCommands = on; }
    /// Receives a toolbar command's key code (124 print ... 134 column sorting).
    virtual void HandleToolbarCommand(int code);

    /// True (the default) when closing removes the screen's open-forms entry.
    bool RemovesOpenFormOnClose() const { return m_removesEntry; }
    void SetRemovesOpenFormOnClose(bool on) { m_removesEntry = on; }

    /// True (the default) for a sub-window of the MDI area; false for an ordinary window.
    bool IsMdiChild() const { return m_mdiChild; }
    void SetMdiChild(bool on) { m_mdiChild = on; }

    /// The sub-window holding the screen, nullptr for an ordinary window.
    QMdiSubWindow *SubWindow() const;
    /// The window the user sees and moves: the sub-window, or the screen itself.
    QWidget *Frame();
    const QWidget *Frame() const;
    /// Moves the visible window; top and left are in the MDI area (or screen) coordinates.
    void SetPosition(int left, int top);
    int FrameWidth() const;
    int FrameHeight() const;
    /// Shows the window and brings it to the front.
    void BringToFront();
    /// The room a screen has: the main window's MDI area (its viewport), or the screen's
    /// available area for an ordinary window.
    QSize AvailableArea() const;
    /// Shrinks the visible window to the available area and moves it inside, so that no part
    /// of it (its status bar in particular) lies out of sight.
    void FitIntoArea();

    /// Called when the screen becomes the active one: passes ToolbarFlags() on.
    virtual void FormActivate();
    /// Called when the screen stops being the active one: all buttons off.
    virtual void FormDeactivate();

    /// True once the screen has accepted a close.
    bool IsClosing() const { return m_closing; }

signals:
    /// Emitted once when the screen has accepted a close (before it is freed).
    void ScreenClosed(TScreen *screen);

protected:
    /// Close-query hook: false keeps the screen open.
    virtual bool FormCloseQuery() { return true; }
    /// Close handler: runs once when the close is accepted, before the entry is removed.
    virtual void FormClose() {}

    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QString m_screenCode;
    QString m_hint;
    QString m_toolbarFlags = QStringLiteral("NNNNNNNNNN");
    bool m_handlesCommands = false;
    bool m_removesEntry = true;
    bool m_mdiChild = true;
    bool m_closing = false;
};
