#include "screens/pattern/ScreenKeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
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
