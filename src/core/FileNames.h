#pragma once

#include <QString>

/// A text made safe as one part of a file name: path separators, ":", the other characters
/// Windows refuses (<>"|?*), control characters and ".." runs become "_"; blanks and dots at
/// either end go. Never empty ("_" then), never a path of its own.
QString SafeFileNamePart(const QString &text);

/// A working folder of the program folder (gExePath), with a trailing '/': the folder of that
/// name in any case when one exists (so "Temp" finds the "TEMP" made at start), else it is made
/// with the spelling of the start-up ("TEMP", "SQL", "LOGS", "PDF", "Upgrades", "Session").
/// Empty when it cannot be made.
QString WorkingFolder(const QString &name);

/// The file a suite's file name (Windows form) stands for on this machine: "\" separators
/// become "/", a name with a drive ("C:\...") or a leading "\" lies below the current drive
/// root ($CORVANE_DRIVE, else the home folder), a relative name below the program folder; an
/// absolute name of this system stays. Where the name as written does not exist, each part is
/// looked up ignoring case. Returns the best match (existing when one exists).
QString LocateSuiteFile(const QString &name);
