#pragma once

// Shared by the units of the auto-report definitions (vwyn400*.cpp) only.

#include <QEvent>
#include <QFocusEvent>
#include <QString>

namespace vwyn400 {

inline constexpr int GuidanceColour = 15398122;    // EAF4EA: read-only texts shown for guidance

/// "01" to "10".
inline QString nn(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

/// A user's own move of the focus (Tab, a click, Enter moving on), not another window taking it.
inline bool userLeft(const QEvent *event)
{
    const auto reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace vwyn400
