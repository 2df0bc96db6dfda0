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

/// Creates a folder (and its parents) readable by its owner only; true when it exists after.
bool makeOwnerOnlyFolder(const QString &folder);
/// True when group or others may read or write the file.
bool isReadableByOthers(const QString &path);
/// Restricts a file to its owner (0600).
bool setOwnerOnly(const QString &path);

} // namespace crv::os
