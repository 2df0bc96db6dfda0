#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;

/// What the TDS test server holds to as SQL Server does, beyond the embedded engine it runs
/// the statements on: the declared types of columns, the conversions SQL Server refuses, and
/// its error numbers.
namespace tds {

/// An error as SQL Server sends it.
struct ServerError
{
    int number = 0;
    int state = 1;
    QString text;
    bool isError() const { return number != 0; }
};

/// The T-SQL types of the columns of tables ("nvarchar(max)", "int", "datetime" ...), read
/// from CREATE TABLE texts. Names compare case-insensitively.
class TableTypes
{
public:
    /// Learns every CREATE TABLE of a T-SQL text.
    void add(const QString &tsql);
    /// The declared type of a column in lower case; empty when the column is not known.
    QString type(const QString &table, const QString &column) const;

private:
    QHash<QString, QHash<QString, QString>> m_types;
};

/// The declared type of each result column of a statement (placeholders "?"): a table's
/// column by its schema type, CAST(... AS type) by that type, COUNT(*) as int; empty for
/// what cannot be told.
QStringList resultTypes(sqlite3 *handle, const TableTypes &types, const QString &sql,
                        const QStringList &columns);

/// The refusal SQL Server gives for a value an INSERT or UPDATE puts into a column of
/// another type (the conversion errors 206, 241, 245, 257, 8114) or one it cannot hold (the
/// overflows 220, 244, 248, 8115); none when it converts.
ServerError refusedConversion(const TableTypes &types, const QString &sql,
                              const QVariantList &binds);

/// The text with every narrow literal ('...', not N'...') as the database's code page
/// (Windows-1252, that of Latin1_General_CI_AS) holds it: a character it lacks becomes "?",
/// as SQL Server stores it.
QString narrowLiterals(const QString &sql);

/// The embedded engine's error as SQL Server's number, state and text (invalid object 208,
/// invalid column 207, duplicate key 2627, NULL into a NOT NULL column 515, truncation 2628,
/// syntax 102); 50000 for what SQL Server has no number for.
ServerError serverError(const QString &embeddedError);

/// A value of a row as the declared type carries it, or the error SQL Server sends when the
/// stored value does not convert (245, 241, 8114) and the result breaks off there.
ServerError unconvertible(const QString &type, const QVariant &value);

} // namespace tds
