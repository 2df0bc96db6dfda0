#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

/// Seeded data of the benchmarks, written straight into embedded database files.
namespace bench {

/// Creates <folder>/CorvaneCommon.db with the common schema and `rows` vcModules rows of the
/// suite CORVANE (codes unique, inserted in shuffled order). False with error set.
bool makeModulesServer(const QString &folder, int rows, quint32 seed, QString *error);

/// Creates <folder>/CorvaneCommon.db with `types` vcSysTxTp rows of CORVANE and one vcSettings
/// row for each of `databases` company databases BENCHCO01.. on host, and the empty company
/// database <templateFile>. The upserts a plain sqlite3 script needs for the same copy are
/// returned in upserts (one statement each). False with error set.
bool makeSyncServer(const QString &folder, const QString &host, const QString &templateFile,
                    int databases, int types, quint32 seed, QStringList *upserts,
                    QString *error);

/// Writes copy: the tables, rows and indexes of the database file, its text columns declared
/// with the engine's built-in NOCASE instead of the program's own text rule, which only the
/// program's connections know. The sqlite3 shell of the references reads and writes the copy as
/// the program does the original: same rows, same indexes, same length checks.
bool makeReferenceCopy(const QString &file, const QString &copy, QString *error);

/// Rows of the sort figures: a module name of words, a whole number, a decimal and a date as
/// the engine hands one out ("2024-03-01 08:30:00"), seeded. Fields: ModName, Qty, Amount, Day.
QStringList sortFields();
void makeSortRows(int rows, quint32 seed, const std::function<void(const QVariantList &)> &add);

/// The table of the SQL Server read figure: eight columns of the kinds the program's lists
/// read (whole numbers, texts of three lengths, a decimal, a date and time).
extern const char *const kServerRowsSchema;
/// The figure's SELECT of them all, and the database and table they are in.
extern const char *const kServerRowsSql;
extern const char *const kServerRowsDatabase;

/// Creates <folder>/<kServerRowsDatabase>.db holding `rows` seeded rows of that table (text in
/// Latin, Greek and CJK). False with error set.
bool makeServerRows(const QString &folder, int rows, quint32 seed, QString *error);

/// Name of the n-th company database (1-based): BENCHCO01, BENCHCO02, ...
QString companyName(int n);

} // namespace bench
