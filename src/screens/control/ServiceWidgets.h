#pragma once

#include "screens/pattern/FieldWidgets.h"
#include "screens/pattern/MaintScreen.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>


// Widgets shared by the service screen (VWYN090A) and the inter-company line window
// (VWYN090B): the two database connection groups, the run interval, the start and stop
// times, the MAC-address restriction, the service program's path and name, and the reset of
// the run indicators.

/// Largest value of an integer column (run intervals, FTP port).
constexpr qint64 MaxIntColumn = 2147483647;
/// Help context of the service screens.
constexpr int ServicesHelpContext = 90000;

/// The run indicators, each with the empty literal N'' (TMaintSpec::fixedLiterals): a row is
/// added without them and no save changes them (the service itself and the reset button do).
QMap<QString, QString> ServiceRunIndicatorLiterals();

/// Fields of a connection group (grpLocDB / grpRemDB); prefix "Loc" or "Rem". withPort adds
/// edRemDBPort.
QList<TFieldDef> ConnectionFieldDefs(const QString &prefix, bool withPort);
/// The two connection groups side by side in parent, with the plain area pnlCopy between
/// them for the copy buttons when asked.
QList<TFieldGroup> ConnectionGroups(const QString &parent, bool copyButtons);
/// The run interval: digits only, at most 10 digits (the column is a 32-bit integer).
TFieldDef RunIntervalFieldDef(const QString &group);
/// "Start / Stop Time": the start and the stop time side by side, in group.
QList<TFieldDef> TimeFieldDefs(const QString &group);
/// "Server Started" date and time (read-only) and "Auto-Start Service", in grpStart.
QList<TFieldDef> StartFieldDefs();
/// MAC-address restriction, service program path and name, in group.
QList<TFieldDef> ProgramFieldDefs(const QString &group);

/// The buttons of both service screens: "This PC" beside the MAC-address restriction (this
/// machine's address, when it can be read), "..." beside the service program's path (browses
/// for it) and "Reset Start Date/Time" atop grpStart (empties the run indicators of the row).
QList<TFieldButton> ServiceButtons();
