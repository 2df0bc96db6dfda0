#pragma once

#include <QString>

/// Reads the machine configuration file into the global state; false when it was not found,
/// or (error set) when it cannot be read or is too large.
bool ReadMachineConfig(QString *error = nullptr);

/// The machine configuration file that ReadMachineConfig reads, empty when there is none.
/// With a program-files root set it is looked for the Windows way under that root ("Program
/// Files (x86)" wins over "Program Files"); otherwise $CRVWYN_CONFIG, else
/// ${XDG_CONFIG_HOME:-~/.config}/corvane/MSHelp16.cnf.
QString MachineConfigFile();

/// Where the configuration file would be (existing or not): the folder of crvWYN.conf too.
QString MachineConfigFolder();

/// Sets the root under which "Program Files" folders are searched (Windows, tests); empty
/// switches back to the Linux locations.
void SetProgramFilesRoot(const QString &root);
QString ProgramFilesRoot();
