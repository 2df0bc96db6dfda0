#pragma once

// Shared by the units of the release notes (vwyn290*.cpp) only.

#include "platform/ui/DataGrid.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace vwyn290 {

/// A release document or a task line's picture of this many bytes or fewer counts as none.
inline constexpr int EmptyBlob = 100;

/// A grid column of the release-notes windows.
crv::ui::GridColumn Column(const QString &field, const QString &caption, int width,
                           bool visible = true);

/// The start of the error text of a failed read of the release headers.
QString HeaderGridError();

/// The bytes of one column of one row by RecID on the cloud control database (empty when
/// none or on error).
QByteArray ReadBlob(const QString &table, const QString &column, int recId);

/// Shows a PDF document (none: an empty view) in the PDF view.
void ShowPdf(QWidget *owner, const QByteArray &bytes);

/// What deleting a release came to.
enum class TReleaseDelete { Deleted, NothingFound, Failed };

/// Deletes a release of a suite with its task lines in one batch and tells the user what
/// happened: the release and the number of its lines when the batch committed, "nothing was
/// deleted" when no row matched; a failure shows its error and deletes nothing.
TReleaseDelete DeleteRelease(const QString &suite, const QString &release,
                             const QString &program, const QString &routine);

} // namespace vwyn290
