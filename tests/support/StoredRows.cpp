#include "StoredRows.h"

#include "platform/sql/Connection.h"

namespace crv::test {

QList<QStringList> RowTexts(crv::sql::Connection *db, const QString &select,
                            QStringList *columns, QString *error)
{
    crv::sql::Query query(db);
    query.setSql(select);
    if (!query.open()) {
        if (error)
            *error = query.lastError().isEmpty() ? QStringLiteral("the SELECT failed")
                                                 : query.lastError();
        return {};
    }
    if (columns)
        *columns = query.columns();
    QList<QStringList> rows;
    for (const QVariantList &row : query.rows()) {
        QStringList texts;
        for (const QVariant &v : row)
            texts << (v.isNull() ? QStringLiteral("<NULL>") : v.toString());
        rows << texts;
    }
    return rows;
}

QMap<QString, QStringList> KeyedRows(crv::sql::Connection *db, const QString &table,
                                     const QString &keyColumn, QStringList *columns,
                                     QString *error)
{
    QStringList names;
    const QList<QStringList> rows = RowTexts(
        db, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, keyColumn), &names, error);
    qsizetype key = 0;
    while (key < names.size() && names.at(key).compare(keyColumn, Qt::CaseInsensitive) != 0)
        ++key;
    QMap<QString, QStringList> keyed;
    for (const QStringList &row : rows)
        keyed.insert(row.value(key), row);
    if (columns)
        *columns = names;
    return keyed;
}

QString SelectedRows(crv::sql::Connection *db, const QString &select)
{
    QString error;
    const QList<QStringList> rows = RowTexts(db, select, nullptr, &error);
    if (!error.isEmpty())
        return QStringLiteral("<cannot read: ") + error + QLatin1Char('>');
    QStringList lines;
    for (const QStringList &row : rows)
        lines << row.join(QLatin1Char('|'));
    return lines.join(QLatin1Char('\n'));
}

QString TableRows(crv::sql::Connection *db, const QString &table)
{
    return SelectedRows(db, QStringLiteral("SELECT * FROM %1 ORDER BY RecID").arg(table));
}

QString TableRowsWithout(const QString &rows, int recId)
{
    QStringList lines = rows.split(QLatin1Char('\n'));
    lines.removeIf([recId](const QString &line) {
        return line.section(QLatin1Char('|'), 0, 0) == QString::number(recId);
    });
    return lines.join(QLatin1Char('\n'));
}

QString TableRows(crv::sql::Connection *db, const QStringList &tables)
{
    QStringList lines;
    for (const QString &table : tables) {
        const QString text = TableRows(db, table);
        for (const QString &row : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines << table + QLatin1Char(':') + row;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace crv::test
