#pragma once

#include <QString>

// The state the data modules read and write: where the common database is, the program data
// folder their error files go to, the last error text and the remote session's id. It lives
// here, below the suite's global state (core/Globals.h includes this header), so the data
// layer needs nothing from the layers above it.

// ---- [Common] connection values of the machine configuration ---------------------------------
extern QString gCommonConnector;
extern QString gCommonHost;
extern QString gCommonUser;
extern QString gCommonPassword;
extern QString gCommonDBName;
extern QString gCommonOnAzure;
extern QString gCommonSvrCat;

extern QString gExePath;          ///< writable program data folder, trailing separator
extern QString gErrorMessage;     ///< the last error text; the executors clear it
extern QString gSPID;             ///< session id of the remote connection on SQL Server
