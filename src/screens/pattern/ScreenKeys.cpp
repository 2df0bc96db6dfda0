#include "screens/pattern/ScreenKeys.h"

#include "core/Dialogs.h"

#include <QAction>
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

QAction *AddShortcutAction(QWidget *window, const QString &name, const QKeySequence &key,
                           Qt::ShortcutContext context, std::function<void()> run)
{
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
