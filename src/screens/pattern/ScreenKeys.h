#pragma once

class QKeyEvent;
class QWidget;

/// Runs the enabled action of a window whose shortcut is the pressed key; true when one ran.
/// Screens call it from keyPressEvent so that a key that reached the window by propagation
/// (or was sent to it directly) still runs its command when the shortcut map did not.
bool TriggerActionShortcut(QWidget *window, QKeyEvent *event);
