#pragma once

// Shared by the units of the report viewer (vwyn950.cpp, vwyn950_grids.cpp) only.

#include <QString>

#include <functional>
#include <stdexcept>

namespace vwyn950 {

inline const QString Code = QStringLiteral("VWYN950");

/// A failure that a command reports through ShowSystemError with its own number.
struct EViewerError : std::runtime_error
{
    EViewerError(const QString &number, const QString &message)
        : std::runtime_error(message.toStdString()), errorNo(number), text(message) {}
    QString errorNo;
    QString text;
};

/// Runs a command of the viewer; anything it lets escape is shown, never passed on.
void guarded(const QString &program, const QString &routine, const std::function<void()> &work);

} // namespace vwyn950
