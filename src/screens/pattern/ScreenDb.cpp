#include "screens/pattern/ScreenDb.h"

#include "data/DataModules.h"

crv::sql::Connection *ScreenConnection(TScreenDb db)
{
    switch (db) {
    case TScreenDb::Company:
        return &gData.Corvane;
    case TScreenDb::Remote:
        return &gData.RemoteDB;
    case TScreenDb::Common:
        break;
    }
    return &cData.CorvaneCommon;
}

TSqlTarget ScreenBatchTarget(TScreenDb db)
{
    switch (db) {
    case TScreenDb::Company:
        return TSqlTarget::Company;
    case TScreenDb::Remote:
        return TSqlTarget::Remote;
    case TScreenDb::Common:
        break;
    }
    return TSqlTarget::Common;
}

bool ScreenExecSQL(TScreenDb db)
{
    switch (db) {
    case TScreenDb::Company:
        return gData.crv_ExecSQL();
    case TScreenDb::Remote:
        return gData.rem_ExecSQL();
    case TScreenDb::Common:
        break;
    }
    return cData.cmn_ExecSQL();
}

bool RunScreenBatch(TScreenDb db, const QStringList &statements, const QStringList &secrets)
{
    TSqlBatchScope scope(ScreenBatchTarget(db));
    bool first = true;
    for (const QString &statement : statements) {
        AddSQL(statement, first ? QStringLiteral("NEW") : QString(), secrets);
        first = false;
    }
    return ScreenExecSQL(db);
}

bool RowStillThere(TScreenDb db, const QString &table, const QString &keyColumn, int key)
{
    crv::sql::Connection *connection = ScreenConnection(db);
    QStringList columns;
    QList<QVariantList> rows;
    if (!connection->isOpen()
        || !connection->select(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                                   .arg(table, keyColumn, crv::sql::SqlQuote(QString::number(key))),
                               {}, columns, rows))
        return true;
    return rows.isEmpty() || rows.first().value(0).toLongLong() > 0;
}

QString RowGoneMessage()
{
    return QStringLiteral("This record no longer exists: another user has deleted it."
                          " Nothing was saved");
}
