#pragma once

#include <QString>

/// Temporary report tables on the cloud control connection (gData.RemoteDB). The caller names
/// the table with TempTableName and then: BeginTempTable, one AddTempTableColumn per column in
/// table order, CreateTempTable; it fills and reads the table on the same connection.
///
/// Type codes (compared exactly, upper case): "C" nvarchar(size), "X" nvarchar(max),
/// "F" float, "M" money, "I" int, "P" Image. The size is used by "C" alone.

/// Drops the table when it exists and starts gTempTableSQL with the CREATE TABLE head and the
/// identity column RecID. A failed drop has been reported; building goes on.
void BeginTempTable(const QString &name);
/// Appends "[column]  " and the text of the type code. A code outside the table appends the
/// name with no type, and CreateTempTable then refuses the statement.
void AddTempTableColumn(const QString &column, const QString &typeCode, int size = 0);
/// Finishes gTempTableSQL and runs it as a new batch with gData.rem_ExecSQL; its result.
/// A column without a type is refused on every engine alike: one "SQL Error", nothing run.
bool CreateTempTable();
/// "IF OBJECT_ID('tempdb..<name>') IS NOT NULL  DROP TABLE <name>" as a new batch.
bool DropTempTable(const QString &name);

/// The text appended for one type code ("" for a code outside the table).
QString TempTableColumnType(const QString &typeCode, int size);
