#pragma once

#include <QString>

namespace crv::os {

/// Adds a trailing '/' when missing.
QString withTrailingSeparator(const QString &folder);

/// ${XDG_CONFIG_HOME:-~/.config}/corvane (no trailing separator).
QString userConfigFolder();
/// ${XDG_DATA_HOME:-~/.local/share}/corvane/ (with trailing separator): the program data folder.
QString programDataFolder();
/// Root of the "current drive": $CORVANE_DRIVE, else the home folder (with trailing separator).
QString currentDriveRoot();

/// Why a folder cannot be used: empty when it is a folder the program may enter; else "does not
/// exist", "is not a folder" or the system's reason (such as "Permission denied"), so a folder
/// the program may not open is never called missing.
QString folderProblem(const QString &folder);
/// The same as a sentence without its full stop, empty when there is no problem: "<what>
/// <folder> does not exist", "... is not a folder" or "... cannot be opened: <reason>".
QString folderProblemText(const QString &what, const QString &folder);

/// Creates a folder (and its parents) readable by its owner only; true when it exists after.
bool makeOwnerOnlyFolder(const QString &folder);
/// True when group or others may read or write the file.
bool isReadableByOthers(const QString &path);
/// Restricts a file to its owner (0600).
bool setOwnerOnly(const QString &path);

} // namespace crv::os
