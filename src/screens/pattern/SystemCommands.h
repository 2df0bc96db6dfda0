#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QLineEdit;
class QMenu;
class QWidget;

/// Command identifier of the window-menu item "System Mode".
constexpr int SystemModeCommand = 1025;
/// Command identifier of the window-menu item "System View".
constexpr int SystemViewCommand = 1026;

/// "System Mode" and "System View" of a connection screen: the privileged user shows or hides
/// (System Mode) and unmasks or masks (System View) the stored database user and password.
/// The window menu of a modal dialog is out of reach on Linux, so the two items sit in the
/// window's context menu (right click on the window's background); anybody but the privileged
/// user gets items that do nothing.
///
///     m_system = new TSystemCommands(this, {Field("edDBUser"), Field("edDBPswd")});
///     ...
///     void TfrmVWYN030A::WindowMenuCommand(int command) { m_system->WindowMenuCommand(command); }
class TSystemCommands : public QObject
{
    Q_OBJECT

public:
    /// Installs the context menu on window. credentials: the credential edits (labelled edits
    /// or line edits; the first one decides); alsoShown: further widgets shown and hidden with
    /// them. Every credential edit starts hidden and masked with "#".
    TSystemCommands(QWidget *window, const QList<QWidget *> &credentials,
                    const QList<QWidget *> &alsoShown = {});

    /// The window-menu handler: SystemModeCommand runs SystemCommand("SYS") and
    /// SystemViewCommand runs SystemCommand("VIEW"), only when gLoginUser is the privileged
    /// user. Any other command or user: nothing.
    void WindowMenuCommand(int command);
    /// "SYS": every credential edit masked with "#", then all hidden when the first is shown,
    /// else all shown. "VIEW": all unmasked when the first is masked, else all masked again.
    void SystemCommand(const QString &kind);

    /// Shows the credential edits (still masked), as the screens do on add.
    void ShowCredentials();
    /// True when the first credential edit is not hidden.
    bool CredentialsShown() const;
    /// True when the first credential edit shows "#" for each character.
    bool CredentialsMasked() const;

    /// The context menu: separator, "System Mode", separator, "System View".
    QMenu *Menu() const { return m_menu; }
    QAction *SystemModeAction() const { return m_acSystemMode; }  ///< objectName "acSystemMode"
    QAction *SystemViewAction() const { return m_acSystemView; }  ///< objectName "acSystemView"

private:
    static QLineEdit *lineEditOf(QWidget *widget);
    void setMasked(bool masked);
    void setShown(bool shown);

    QPointer<QWidget> m_window;
    QList<QPointer<QWidget>> m_credentials;
    QList<QPointer<QWidget>> m_alsoShown;
    QMenu *m_menu = nullptr;
    QAction *m_acSystemMode = nullptr;
    QAction *m_acSystemView = nullptr;
};
