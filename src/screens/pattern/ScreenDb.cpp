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

bool RunScreenBatch(TScreenDb db, const QStringList &statements, const QStringList &secrets,
                    int rowWrite, const QString &rowProbe)
{
    TSqlBatchScope scope(ScreenBatchTarget(db));
    for (int i = 0; i < statements.size(); ++i) {
        const QString mode = i == 0 ? QStringLiteral("NEW") : QString();
        if (i == rowWrite)
            AddRowSQL(statements.at(i), rowProbe, mode, secrets);
        else
            AddSQL(statements.at(i), mode, secrets);
    }
    return ScreenExecSQL(db);
}

QString RowProbe(const QString &table, const QString &keyColumn, int key)
{
    return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
        .arg(table, keyColumn, crv::sql::SqlQuote(QString::number(key)));
}

QString RowGoneMessage()
{
    return QStringLiteral("This record no longer exists: another user has deleted it."
                          " Nothing was saved");
}

QString RowChangedMessage()
{
    return QStringLiteral("This record has been changed by another user since it was opened."
                          " Nothing was saved");
}

QString RowCheckMessage()
{
    switch (LastRowCheck()) {
    case TRowCheck::Changed:
        return RowChangedMessage();
    case TRowCheck::Gone:
        return RowGoneMessage();
    case TRowCheck::Held:
        break;
    }
    return {};
}
