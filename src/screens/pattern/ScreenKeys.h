#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>

class QAction;
class QKeyEvent;
class QWidget;

namespace crv::ui {
class NavBar;
}

/// Runs the enabled action of a window whose shortcut is the pressed key; true when one ran.
/// Screens call it from keyPressEvent so that a key that reached the window by propagation
/// (or was sent to it directly) still runs its command when the shortcut map did not.
bool TriggerActionShortcut(QWidget *window, QKeyEvent *event);

/// keyPressEvent of a modal screen: Enter is swallowed (it must not close the window as a
/// dialog's default button would), then TriggerActionShortcut; true when the key was handled.
bool HandleDialogKey(QWidget *window, QKeyEvent *event);

/// From now on, for the whole program, Enter and Esc pressed in an open pop-up (a drop-down
/// list, a calendar) are the pop-up's: no window's shortcut runs on them. Every window that
/// adds shortcuts (AddShortcutAction, EscClosesDropDowns) calls it.
void PopupsKeepEnterAndEsc();
/// Watches the drop-down lists of the combo boxes window holds now, for DropDownJustClosed.
void EscClosesDropDowns(QWidget *window);
/// True while the key that closed a watched drop-down list of window is still being handled:
/// an Esc command of the window then leaves the window open (Esc closed the list only).
bool DropDownJustClosed(QWidget *window);

/// Adds to window an action named name (objectName and text) with its shortcut (none when key
/// is empty) in context; triggered, it runs run.
QAction *AddShortcutAction(QWidget *window, const QString &name, const QKeySequence &key,
                           Qt::ShortcutContext context, std::function<void()> run);

/// AddShortcutAction whose command runs under RunGuarded(code, name), so that no exception
/// leaves the screen.
QAction *AddGuardedAction(QWidget *window, const QString &code, const QString &name,
                          const QKeySequence &key, Qt::ShortcutContext context,
                          std::function<void()> run);

/// A command of a navigation bar: its item, and its action with its shortcut.
struct TListCommand
{
    QString name;               ///< "dxExportCSV"
    QString caption;            ///< "Export to CSV"
    QString action;             ///< "acExportToCSV"
    QKeySequence shortcut;
    std::function<void()> run;
};

/// Adds a command to a group of a navigation bar (the group made with its caption when
/// missing): a click on its item runs it under RunGuarded(code, name), and its action, when
/// named, is added to window with its shortcut in context. Returns the action, else nullptr.
QAction *AddNavCommand(QWidget *window, crv::ui::NavBar *bar, const QString &code,
                       const QString &group, const QString &caption,
                       const TListCommand &command, Qt::ShortcutContext context);
