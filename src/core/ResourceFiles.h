#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace crv::sql {
class Connection;
class Query;
}

/// How one table is written to its resource text file.
struct ResourceTable
{
    QString table;               ///< table name; the file is table + ".TXT"
    QStringList columns;         ///< columns of a line, in order
    QStringList integerColumns;  ///< written as plain decimal integers
    QStringList floatColumns;    ///< written by the float rule (ResourceFloatText)
    bool trailingSeparator = false; ///< every line also ends with "|"
    bool perSuite = true;        ///< rows of the current suite only
    QString orderBy;             ///< ORDER BY list of the export's SELECT
    bool writeWhenEmpty = true;  ///< false: no rows leaves an earlier file as it was
    /// Columns of free text of several lines, written with their line breaks: the line's
    /// closing "|" (trailingSeparator) ends a row, so a reader finds each row by its
    /// separators. No value of any column may hold a "|".
    QStringList multiLineColumns;

    QString fileName() const { return table + QStringLiteral(".TXT"); }
};

/// The tables the resource export writes, in the export's order.
const QList<ResourceTable> &ResourceTables();
/// The rule of one table (case-insensitive), nullptr when it has none.
const ResourceTable *FindResourceTable(const QString &table);
/// The first character of a value that would break its row in the resource file of a table
/// (brackets around the name allowed): a "|" in any column the file writes as text, a CR or
/// LF outside its multi-line columns. A null QChar when there is none, and for every column
/// of a table the export does not write.
QChar ResourceBreakingChar(const QString &table, const QString &column, QStringView value);
/// The refusal of such a character in a field at save: names the character and the field.
QString ResourceBreakingCharMessage(QChar character, const QString &field);
/// The export's SELECT: every column WITH (NOLOCK), the suite filter when the table is kept
/// per suite, and the table's ORDER BY.
QString ResourceSelectSql(const ResourceTable &table, const QString &suite);
/// A float as the resource files write it: shortest text of up to 15 significant digits,
/// the given decimal separator, no thousands separator ("15", "15.5").
QString ResourceFloatText(double value, const QString &decimalSeparator);

/// What became of one resource file.
struct ResourceFileResult
{
    enum class Status { Written, Skipped, Failed };

    QString table;
    QString path;
    Status status = Status::Failed;
    int rows = 0;
    /// Characters the code page lacks, each written as one "?" (a character beyond the BMP
    /// too): the number of "?" in the file that the data did not hold.
    int replacedCharacters = 0;
    QString error;
    bool queryFailed = false; ///< the SELECT failed (error holds the engine's text)

    bool ok() const { return status != Status::Failed; }
};

/// Which files had characters the code page lacks, and how many "?" each got in their place,
/// for the closing message of an export: "characters outside windows-1252 were written as
/// \"?\": 14 in vcModules, 2 in vcLockAppTimers"; empty when no value had any.
QString ResourceReplacementNote(const QList<ResourceFileResult> &results,
                                const QString &codePage);

/// Writes the resource text files of one suite into
/// <drive root>/Corvane/DBMods/DBResources/<suite>/: one line per row, fields joined by "|",
/// NULL as empty, lines in the text code page ending in CR LF. Each file is replaced whole or
/// not at all. Every file's outcome is kept, so a caller can tell a full export from a partial.
class ResourceFileWriter
{
public:
    /// Takes the suite (trimmed); a code that would leave the resource folder is refused.
    explicit ResourceFileWriter(const QString &suite);

    /// False when the suite code was refused (error() says why).
    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString suite() const { return m_suite; }
    /// The suite's resource folder, with a trailing separator; empty when refused.
    QString folder() const { return m_folder; }

    /// <drive root>/Corvane/DBMods/DBResources/ (with a trailing separator).
    static QString resourceRoot();
    /// True when the code can name a folder under the resource root; else error says why.
    static bool checkSuite(const QString &suite, QString *error = nullptr);

    /// Creates the suite's folder when missing (only that last level, as the suite's own
    /// programs expect the root to exist); false with error set when it cannot.
    bool ensureFolder(QString *error = nullptr) const;

    /// Code page of the files; the configured text code page unless set.
    void setCodePage(const QString &codePage) { m_codePage = codePage; }
    QString codePage() const { return m_codePage; }
    /// Decimal separator of float columns; the machine's unless set.
    void setDecimalSeparator(const QString &separator) { m_decimal = separator; }
    QString decimalSeparator() const { return m_decimal; }

    /// One line (without CR LF) of a row whose values follow the given field names.
    QString formatLine(const ResourceTable &table, const QStringList &fields,
                       const QVariantList &row) const;

    /// Writes one table's file from plain rows; the outcome is also recorded.
    ResourceFileResult write(const ResourceTable &table, const QStringList &fields,
                             const QList<QVariantList> &rows);
    /// Writes one table's file from an open query.
    ResourceFileResult write(const ResourceTable &table, const crv::sql::Query &query);
    /// Writes one table's file from the rows of a SELECT, each line written as its row is
    /// read (no rows are held); the same bytes as the other writes. When the SELECT fails
    /// the result says so (queryFailed) and the earlier file stays.
    ResourceFileResult write(const ResourceTable &table, crv::sql::Connection &connection,
                             const QString &tsql);
    /// Records a file that could not be produced (e.g. its SELECT failed).
    void addFailure(const QString &table, const QString &error);

    const QList<ResourceFileResult> &results() const { return m_results; }
    /// True when no file failed.
    bool allSucceeded() const;
    /// "table: reason" for every failed file.
    QStringList failures() const;

private:
    ResourceFileResult record(ResourceFileResult result);
    /// One value of a line as the file writes it.
    QString valueText(const ResourceTable &table, const QString &column,
                      const QStringList &fields, const QVariantList &row) const;

    QString m_suite;
    QString m_folder;
    QString m_error;
    QString m_codePage;
    QString m_decimal;
    QList<ResourceFileResult> m_results;
};
