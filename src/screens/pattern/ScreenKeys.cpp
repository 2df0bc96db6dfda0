#include "screens/pattern/ScreenKeys.h"

#include "core/Dialogs.h"
#include "platform/ui/NavBar.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTimer>
#include <QKeyEvent>
#include <QWidget>

bool TriggerActionShortcut(QWidget *window, QKeyEvent *event)
{
    const QKeySequence pressed(event->keyCombination());
    for (QAction *action : window->actions()) {
        if (!action->isEnabled() || action->shortcut().isEmpty())
            continue;
        if (action->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
            event->accept();
            action->trigger();
            return true;
        }
    }
    return false;
}

bool HandleDialogKey(QWidget *window, QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return true;
    }
    return TriggerActionShortcut(window, event);
}

namespace {

constexpr const char *DropDownWatchName = "dropDownWatch";

// Notes that a drop-down list closed; the note lasts until control returns to the event loop,
// that is for the rest of the key (Esc) that closed it.
class DropDownWatch : public QObject
{
public:
    using QObject::QObject;
    bool justClosed = false;
    QObject *open = nullptr;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            open = watched;
        } else if (event->type() == QEvent::Hide && watched == open) {
            open = nullptr;
            justClosed = true;
            QTimer::singleShot(0, this, [this] { justClosed = false; });
        }
        return QObject::eventFilter(watched, event);
    }
};

// Enter and Esc pressed in an open pop-up (a drop-down list, a calendar) belong to it: no
// window's shortcut takes them first (Enter in a list's drop-down chooses the item and opens
// no row). The key stays the pop-up's to handle: accepting the override only keeps the
// shortcuts out.
class PopupKeys : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const int code = key->key();
        if (code != Qt::Key_Return && code != Qt::Key_Enter && code != Qt::Key_Escape)
            return false;
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window()->windowType() == Qt::Popup)
            key->accept();
        return false;
    }
};

} // namespace

void PopupsKeepEnterAndEsc()
{
    static QPointer<PopupKeys> filter;
    if (filter || !qApp)
        return;
    filter = new PopupKeys(qApp);
    qApp->installEventFilter(filter);
}

void EscClosesDropDowns(QWidget *window)
{
    PopupsKeepEnterAndEsc();
    auto *watch = static_cast<DropDownWatch *>(window->findChild<QObject *>(
        QLatin1String(DropDownWatchName), Qt::FindDirectChildrenOnly));
    if (!watch) {
        watch = new DropDownWatch(window);
        watch->setObjectName(QLatin1String(DropDownWatchName));
    }
    for (QComboBox *combo : window->findChildren<QComboBox *>()) {
        QWidget *popup = combo->view()->window();   // the list's own pop-up window
        popup->removeEventFilter(watch);
        popup->installEventFilter(watch);
    }
}

bool DropDownJustClosed(QWidget *window)
{
    auto *watch = static_cast<DropDownWatch *>(window->findChild<QObject *>(
        QLatin1String(DropDownWatchName), Qt::FindDirectChildrenOnly));
    return watch && watch->justClosed;
}

QAction *AddShortcutAction(QWidget *window, const QString &name, const QKeySequence &key,
                           Qt::ShortcutContext context, std::function<void()> run)
{
    PopupsKeepEnterAndEsc();
    auto *action = new QAction(name, window);
    action->setObjectName(name);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(context);
    }
    QObject::connect(action, &QAction::triggered, window, std::move(run));
    window->addAction(action);
    return action;
}

QAction *AddGuardedAction(QWidget *window, const QString &code, const QString &name,
                          const QKeySequence &key, Qt::ShortcutContext context,
                          std::function<void()> run)
{
    return AddShortcutAction(window, name, key, context,
                             [code, name, run = std::move(run)] { RunGuarded(code, name, run); });
}

QAction *AddNavCommand(QWidget *window, crv::ui::NavBar *bar, const QString &code,
                       const QString &group, const QString &caption,
                       const TListCommand &command, Qt::ShortcutContext context)
{
    if (!bar->group(group))
        bar->addGroup(group, caption);
    bar->addItem(group, command.name, command.caption);
    const auto run = command.run;
    QObject::connect(bar, &crv::ui::NavBar::itemClicked, window,
                     [code, name = command.name, run](const QString &clicked) {
                         if (clicked == name)
                             RunGuarded(code, name, run);
                     });
    if (command.action.isEmpty())
        return nullptr;
    return AddGuardedAction(window, code, command.action, command.shortcut, context, run);
}
