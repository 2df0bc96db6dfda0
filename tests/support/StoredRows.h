#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace crv::sql {
class Connection;
}

namespace crv::test {

// The one way the tests read what a database holds, to compare before and after or with
// what a test expects. A read that fails fails the running test, and its result equals
// nothing (not even another failed read), so "no row changed" never passes unread.

/// What a SELECT gave: each row a list of its values, each value its text or NULL. Rows
/// compare as lists of values, never as one joined text.
class StoredRows
{
public:
    using Value = std::optional<QString>;   ///< std::nullopt for NULL
    using Row = QList<Value>;

    /// Nothing read (equals nothing).
    StoredRows() = default;
    /// Rows that were read.
    explicit StoredRows(QList<Row> rows) : m_rows(std::move(rows)), m_read(true) {}
    /// A read that failed, with why.
    static StoredRows failed(const QString &error);
    /// The rows a test expects, written as text() writes them: values separated by "|", rows
    /// by line breaks, NULL as "<NULL>"; "\|", "\\", "\n" (a line break), "\r" and "\<" stand
    /// for those characters inside a value, and "\e" for an empty value that is a whole row's
    /// only value in a text of that one row. "" is no row.
    static StoredRows fromText(const QString &text);

    bool isRead() const { return m_read; }
    QString error() const { return m_error; }
    const QList<Row> &rows() const { return m_rows; }
    qsizetype size() const { return m_rows.size(); }
    /// The rows as text, in the notation of fromText ("<cannot read: ...>" for a failed read).
    QString text() const;
    /// A value as text() writes it.
    static QString textOf(const Value &value);
    /// One value as text() writes it (NULL as "<NULL>", the text "<NULL>" as "\<NULL>"); empty
    /// when there is no such value.
    QString value(qsizetype row, qsizetype column) const;
    /// Each row as its own text (see text()).
    QStringList lines() const;
    /// The rows but those whose first value is recId.
    StoredRows without(int recId) const;

    friend bool operator==(const StoredRows &a, const StoredRows &b)
    {
        return a.m_read && b.m_read && a.m_rows == b.m_rows;
    }
    /// Compared with the rows an expected text stands for (fromText).
    friend bool operator==(const StoredRows &a, const QString &expected)
    {
        return a == fromText(expected);
    }

private:
    QList<Row> m_rows;
    bool m_read = false;
    QString m_error = QStringLiteral("nothing read");
};

/// While one lives, a failed read is listed here instead of failing the running test: for the
/// tests of the helpers themselves, which make reads fail on purpose.
struct ObservedReadFailures
{
    ObservedReadFailures();
    ~ObservedReadFailures();
    ObservedReadFailures(const ObservedReadFailures &) = delete;
    ObservedReadFailures &operator=(const ObservedReadFailures &) = delete;

    QStringList failures;

private:
    ObservedReadFailures *m_outer = nullptr;
};

/// For QCOMPARE: the rows as text().
char *toString(const StoredRows &rows);

/// The rows a SELECT gives, each a list of its values as text (NULL as "<NULL>"). columns
/// receives the column names. On a failed read the result is empty and error says why; without
/// error the failure fails the running test.
QList<QStringList> RowTexts(crv::sql::Connection *db, const QString &select,
                            QStringList *columns = nullptr, QString *error = nullptr);

/// Every row of a table in the order of its key column, by the key's value as text; a failed
/// read as in RowTexts.
QMap<QString, QStringList> KeyedRows(crv::sql::Connection *db, const QString &table,
                                     const QString &keyColumn, QStringList *columns = nullptr,
                                     QString *error = nullptr);

/// The rows a SELECT gives. A failed read fails the running test.
StoredRows SelectedRows(crv::sql::Connection *db, const QString &select);

/// Every row of a table as SelectedRows gives it, in RecID order.
StoredRows TableRows(crv::sql::Connection *db, const QString &table);

/// Rows of one table without the row of a RecID (its first column).
StoredRows TableRowsWithout(const StoredRows &rows, int recId);

/// Every row of several tables, each row led by its table's name as a value, in RecID order.
StoredRows TableRows(crv::sql::Connection *db, const QStringList &tables);

} // namespace crv::test
