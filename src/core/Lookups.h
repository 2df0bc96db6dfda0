#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace crv::sql {
class Connection;
}

class QComboBox;

/// Fills a lookup combo with "code - description" items of a system table (codes such as
/// "VCSYSSUITE", "VCMODULES", "vcSysDevices", "vcSysCurrencyMst"), after the special first items
/// of flag ("N" none, "*BLANK*", "*NEW*", anything else "*ALL* - " + flag). Errors show
/// "SLC-001" and keep the items added so far.
void slc_LoadCombo(const QString &tableCode, QComboBox *combo, const QString &flag,
                   const QString &filter1 = QString(), const QString &filter2 = QString());

/// The statement slc_LoadCombo runs for a table code and filters ("" for an unknown code).
QString slc_LoadComboSQL(const QString &tableCode, const QString &filter1 = QString(),
                         const QString &filter2 = QString());

/// True when selectText returns a row (its RecID goes to gParamI[1], 0 when none); an error
/// shows "SLC-004" and answers true when the SELECT itself failed.
bool slc_CheckDuplicates(const QString &selectText, const QString &what);
/// The status text of a refusal by slc_CheckDuplicates: duplicateText when a row was found,
/// a text that claims no duplicate when the last check failed on an SQL error.
QString slc_DuplicateRefusal(const QString &duplicateText);
/// The same check read on another connection (a company or the cloud control database).
bool slc_CheckDuplicates(const QString &selectText, const QString &what,
                         crv::sql::Connection &connection);

/// What a duplicate probe found: a row, no row, or an error (the SELECT did not run).
enum class TDuplicateProbe { NotFound, Found, Error };

/// Runs selectText on connection and tells a row found from none and from an error. Shows
/// nothing and leaves the parameter slots alone; on Error, *error (when given) receives the
/// database's message, so the caller reports it once in its own words.
TDuplicateProbe slc_ProbeDuplicates(const QString &selectText, crv::sql::Connection &connection,
                                    QString *error = nullptr);

/// True when the service category exists for the suite "CORVANE"; its SvrCatDesc goes to
/// gParamS[1]. Empties every parameter slot first.
bool slc_Valiedate_SvrCategory(const QString &code);

/// RecID of the last row inserted on the common connection (0 when none or on error).
int slc_GetLastRecID();
/// RecID of the last row inserted on a connection (0 when none or on error).
int slc_GetLastRecID(crv::sql::Connection &connection);

/// Date part of the database server's clock, "yyyy/MM/dd" ("Not Found" when no row). An SQL
/// error is shown as "999999" and thrown on as EDatabaseError.
QString ServerTimestamp();

/// Test seam: a function that stands in for the server's clock in ServerTimestamp (an empty
/// function restores the real server).
void SetServerClock(std::function<QDateTime()> clock);
