#include "StoredRows.h"

#include "platform/sql/Connection.h"

#include <QTest>

namespace crv::test {

namespace {

const QString NullText = QStringLiteral("<NULL>");

// The read of a SELECT: every value, NULL kept apart from any text.
struct Read
{
    QStringList columns;
    QList<StoredRows::Row> rows;
    QString error;  ///< empty when the SELECT ran
};

Read readRows(crv::sql::Connection *db, const QString &select)
{
    Read read;
    crv::sql::Query query(db);
    query.setSql(select);
    if (!query.open()) {
        read.error = query.lastError().isEmpty() ? QStringLiteral("the SELECT failed")
                                                 : query.lastError();
        return read;
    }
    read.columns = query.columns();
    for (const QVariantList &row : query.rows()) {
        StoredRows::Row values;
        for (const QVariant &v : row)
            values << (v.isNull() ? StoredRows::Value() : StoredRows::Value(v.toString()));
        read.rows << values;
    }
    return read;
}

ObservedReadFailures *observed = nullptr;

// A failed read fails the running test (it goes on, so that what it compares next is told
// as well), unless the failures are being observed.
void failRead(const QString &select, const QString &error)
{
    const QString text = QStringLiteral("cannot read \"%1\": %2").arg(select, error);
    if (observed)
        observed->failures << text;
    else
        QTest::qFail(qPrintable(text), __FILE__, __LINE__);
}

QString escaped(const StoredRows::Value &value)
{
    if (!value)
        return NullText;
    QString out;
    for (const QChar c : *value) {
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'|': out += QLatin1String("\\|"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    if (out == NullText)
        out.prepend(QLatin1Char('\\'));
    return out;
}

// The values of one line of text; "\e" stands for an empty value.
StoredRows::Row parsedRow(const QString &line)
{
    StoredRows::Row row;
    QString value;
    bool escapedStart = false;  // the value began with an escape (a text "<NULL>")
    auto close = [&] {
        if (value == NullText && !escapedStart)
            row << StoredRows::Value();
        else
            row << StoredRows::Value(value);
        value.clear();
        escapedStart = false;
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'|') {
            close();
        } else if (c == u'\\' && i + 1 < line.size()) {
            const QChar e = line.at(++i);
            if (value.isEmpty())
                escapedStart = true;
            if (e == u'n')
                value += QLatin1Char('\n');
            else if (e == u'r')
                value += QLatin1Char('\r');
            else if (e != u'e')
                value += e;
        } else {
            value += c;
        }
    }
    close();
    return row;
}

} // namespace

ObservedReadFailures::ObservedReadFailures() : m_outer(observed)
{
    observed = this;
}

ObservedReadFailures::~ObservedReadFailures()
{
    observed = m_outer;
}

StoredRows StoredRows::failed(const QString &error)
{
    StoredRows rows;
    rows.m_error = error;
    return rows;
}

StoredRows StoredRows::fromText(const QString &text)
{
    QList<Row> rows;
    if (!text.isEmpty()) {
        // Rows part at line breaks that no backslash escapes.
        QString line;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == u'\\' && i + 1 < text.size()) {
                line += text.at(i);
                line += text.at(++i);
            } else if (text.at(i) == u'\n') {
                rows << parsedRow(line);
                line.clear();
            } else {
                line += text.at(i);
            }
        }
        rows << parsedRow(line);
    }
    return StoredRows(rows);
}

QStringList StoredRows::lines() const
{
    QStringList lines;
    for (const Row &row : m_rows) {
        QStringList values;
        for (const Value &v : row)
            values << escaped(v);
        lines << values.join(QLatin1Char('|'));
    }
    return lines;
}

QString StoredRows::textOf(const Value &value)
{
    return escaped(value);
}

QString StoredRows::value(qsizetype row, qsizetype column) const
{
    const Row values = m_rows.value(row);
    return column < values.size() ? escaped(values.at(column)) : QString();
}

QString StoredRows::text() const
{
    if (!m_read)
        return QStringLiteral("<cannot read: ") + m_error + QLatin1Char('>');
    // One row of one empty value would read as no row at all.
    if (m_rows.size() == 1 && m_rows.first() == Row{Value(QString())})
        return QStringLiteral("\\e");
    return lines().join(QLatin1Char('\n'));
}

StoredRows StoredRows::without(int recId) const
{
    if (!m_read)
        return *this;
    QList<Row> kept = m_rows;
    kept.removeIf([recId](const Row &row) {
        return !row.isEmpty() && row.first() == Value(QString::number(recId));
    });
    return StoredRows(kept);
}

char *toString(const StoredRows &rows)
{
    return QTest::toString(rows.text());
}

QList<QStringList> RowTexts(crv::sql::Connection *db, const QString &select,
                            QStringList *columns, QString *error)
{
    const Read read = readRows(db, select);
    if (!read.error.isEmpty()) {
        if (error)
            *error = read.error;
        else
            failRead(select, read.error);
        return {};
    }
    if (columns)
        *columns = read.columns;
    QList<QStringList> rows;
    for (const StoredRows::Row &row : read.rows) {
        QStringList texts;
        for (const StoredRows::Value &v : row)
            texts << v.value_or(NullText);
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

StoredRows SelectedRows(crv::sql::Connection *db, const QString &select)
{
    Read read = readRows(db, select);
    if (!read.error.isEmpty()) {
        failRead(select, read.error);
        return StoredRows::failed(read.error);
    }
    return StoredRows(std::move(read.rows));
}

StoredRows TableRows(crv::sql::Connection *db, const QString &table)
{
    return SelectedRows(db, QStringLiteral("SELECT * FROM %1 ORDER BY RecID").arg(table));
}

StoredRows TableRowsWithout(const StoredRows &rows, int recId)
{
    return rows.without(recId);
}

StoredRows TableRows(crv::sql::Connection *db, const QStringList &tables)
{
    QList<StoredRows::Row> all;
    for (const QString &table : tables) {
        const StoredRows rows = TableRows(db, table);
        if (!rows.isRead())
            return rows;
        for (StoredRows::Row row : rows.rows()) {
            row.prepend(StoredRows::Value(table));
            all << row;
        }
    }
    return StoredRows(all);
}

} // namespace crv::test
