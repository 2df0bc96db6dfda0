#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace crv::report {

/// One dataset of a report: column names and rows of values; needs no database.
struct DataTable
{
    QString name;
    QStringList columns;
    QList<QVariantList> rows;

    /// Column index by name (case-insensitive), -1 when absent.
    int columnIndex(const QString &column) const;
};

/// Where an expression is evaluated: the datasets, the current row and the rows an aggregate
/// (Sum, Count, ...) runs over.
struct EvalScope
{
    const QList<DataTable> *tables = nullptr;
    int mainTable = 0;     ///< index of the dataset the detail band runs over
    int row = -1;          ///< current row of the main dataset, -1 when none
    int scopeFrom = 0;     ///< first row of the aggregate scope (main dataset)
    int scopeTo = -1;      ///< last row of the aggregate scope, inclusive
    QHash<int, int> rowOf; ///< row used for other datasets (row 0 when absent)
};

/// A parsed template expression: literals, [Field] or [DATASET.Field] references, calls of
/// built-in aggregates or registered report functions, & (join) and + - * / with brackets.
class Expression
{
public:
    struct Node;

    /// Parses source; nullptr with *error set when it is malformed.
    static std::shared_ptr<const Expression> parse(const QString &source, QString *error);
    /// An expression that is one field reference ("Code" or "SQL02.Code").
    static std::shared_ptr<const Expression> field(const QString &reference);
    /// An expression that is one literal text.
    static std::shared_ptr<const Expression> literal(const QString &text);

    /// Evaluates; an invalid QVariant with *error set when a field or function fails.
    QVariant evaluate(const EvalScope &scope, QString *error) const;
    QString source() const { return m_source; }

    ~Expression();

private:
    Expression() = default;
    QString m_source;
    std::shared_ptr<Node> m_root;
};

/// Formats a value for printing: number patterns ("#,##0.00", "R 0.00"), date patterns
/// ("yyyy/MM/dd"), "%1" placeholders; an empty format prints the value as it is.
QString formatValue(const QVariant &value, const QString &format);

} // namespace crv::report
