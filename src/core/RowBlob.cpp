#include "core/RowBlob.h"

#include "core/Dialogs.h"
#include "platform/sql/Connection.h"

#include <QRegularExpression>

namespace {

bool plainIdentifier(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,127}$"));
    return pattern.match(name).hasMatch();
}

} // namespace

bool WriteRowBlob(crv::sql::Connection &connection, const QString &table,
                  const QString &column, int recId, const QByteArray &bytes,
                  const QString &programName, const QString &routine)
{
    QString reason;
    if (!plainIdentifier(table) || !plainIdentifier(column)) {
        reason = QStringLiteral("Invalid table or column name");
    } else if (!connection.isOpen()) {
        reason = connection.lastError().isEmpty() ? QStringLiteral("Not connected")
                                                  : connection.lastError();
    } else {
        // An empty array would bind as NULL on some drivers: store an empty value instead.
        const QByteArray value = bytes.isNull() ? QByteArray("", 0) : bytes;
        const QString sql = QStringLiteral("UPDATE %1 SET [%2] = ? WHERE RecID = ?")
                                .arg(table, column);
        if (connection.exec(sql, {QVariant(value), QVariant(recId)}))
            return true;
        reason = connection.lastError();
    }
    ShowSystemError(QStringLiteral("999999"),
                    QStringLiteral("SQL Error on Table: ") + table + QStringLiteral(" :-")
                        + QChar(13) + reason,
                    programName, routine);
    return false;
}
