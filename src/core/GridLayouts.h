#pragma once

#include <QString>

/// Grid layouts of the list screens, kept per set-up account (the log-in's user) and screen
/// in files of this program beside its settings: "GridLayouts/<user>/<screen>.grid", each in
/// the grid's own layout text. The lists share no company database, where the report viewer
/// keeps its grids, so theirs are kept here, where every list can reach them.
namespace GridLayouts {

/// The file of a screen's layout for the user now logged in.
QString File(const QString &screenId);
/// The stored layout text; empty when none is kept (or it cannot be read).
QString Load(const QString &screenId);
/// Keeps layout for the screen; false with error set when it could not be written.
bool Save(const QString &screenId, const QString &layout, QString *error);
/// Drops the kept layout; false with error set when a kept one could not be removed.
bool Remove(const QString &screenId, QString *error);

} // namespace GridLayouts
