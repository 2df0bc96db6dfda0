#include "data/DataModules.h"

#include "data/SessionState.h"
#include "platform/os/CodePageText.h"
#include "platform/ui/Modal.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <functional>


// Created in the suite's order; they live until the process ends.
TsData sData;
TcfgData cfgData;
TtData tData;
TcData cData;
TmData mData;
TgData gData;

namespace {

QString connectError(const char *module, const char *routine, const QString &database,
                     const QString &reason)
{
    return QStringLiteral("%1.%2 - Failed to connect to database [%3]. Reason: %4")
        .arg(QLatin1String(module), QLatin1String(routine), database, reason);
}

void openConnection(crv::sql::Connection &connection, const char *module, const char *routine,
                    const QString &connectionString, const QString &database)
{
    if (!connection.open(connectionString))
        throw EConnectError(connectError(module, routine, database, connection.lastError()));
}

void showSqlError(const QString &message)
{
    crv::ui::Modal::critical(nullptr, QStringLiteral("Error"),
                             QStringLiteral("SQL Error\n") + message);
}

/// Writes the failed batch with its secrets masked, owner-only, in the text code page.
bool writeErrorFile(const QString &path, const TSqlBatch &batch, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QStringList lines;
    lines.reserve(batch.count());
    for (int i = 0; i < batch.count(); ++i) {
        lines.append(TSqlBatch::maskSecrets(batch.lines().at(i), batch.secrets()));
        // A bound statement's values follow it, as the literals they stand for.
        const QVariantList &binds = batch.binds(i);
        if (binds.isEmpty())
            continue;
        QStringList values;
        for (const QVariant &v : binds) {
            const int type = v.typeId();
            const bool number = type == QMetaType::Int || type == QMetaType::UInt
                                || type == QMetaType::LongLong || type == QMetaType::ULongLong
                                || type == QMetaType::Double;
            if (v.isNull() && type != QMetaType::QString)
                values << QStringLiteral("NULL");
            else
                values << (number ? v.toString() : crv::sql::SqlQuoteN(v.toString()));
        }
        lines.append(TSqlBatch::maskSecrets(QStringLiteral("-- values: ")
                                                + values.join(QStringLiteral(", ")),
                                            batch.secrets()));
    }
    return crv::os::writeCodePageLines(path, lines, true, error);
}

/// Refuses a batch filled for another database, so its statements never run there.
bool acceptsTarget(const TSqlBatch &batch, TSqlTarget own)
{
    if (batch.target() == TSqlTarget::Any || batch.target() == own)
        return true;
    showSqlError(QStringLiteral("The statements were queued for another database; "
                                "nothing was run."));
    return false;
}

/// True for an INSERT, whose identity the batch keeps.
bool isInsert(const QString &statement)
{
    return QStringView(statement).trimmed().startsWith(u"INSERT", Qt::CaseInsensitive);
}

QHash<const crv::sql::Connection *, qint64> &batchIdentities()
{
    static QHash<const crv::sql::Connection *, qint64> identities;
    return identities;
}

/// Runs an INSERT and keeps the identity it gave, read as SCOPE_IDENTITY() in the same
/// server batch: the only place where it names the row of this insert, not one a trigger or
/// a later batch made. The embedded engine's last-insert id, read at once, is the same thing.
/// An identity that does not come back is 0 (unknown), never an earlier insert's.
bool execInsertKeepingIdentity(crv::sql::Connection &connection, const QString &statement,
                               const QVariantList &binds, qint64 *identity)
{
    *identity = 0;
    if (connection.engine() == crv::sql::Engine::Embedded) {
        if (!connection.exec(statement, binds))
            return false;
        *identity = connection.lastInsertedRowId();
        return true;
    }
    QStringList columns;
    QList<QVariantList> rows;
    if (!connection.select(statement + QStringLiteral("\r\nSELECT SCOPE_IDENTITY() AS RecID"),
                           binds, columns, rows))
        return false;
    if (!rows.isEmpty() && !rows.last().isEmpty() && !rows.last().first().isNull())
        *identity = rows.last().first().toLongLong();
    return true;
}

TRowCheck &rowCheck()
{
    static TRowCheck check = TRowCheck::Held;
    return check;
}

std::function<void(crv::sql::Connection &)> &beforeBatchHook()
{
    static std::function<void(crv::sql::Connection &)> hook;
    return hook;
}

/// Runs the write of a row a window read and reads, in the same server batch, how many rows
/// it wrote (on SQL Server NOCOUNT keeps the count from the driver; @@ROWCOUNT is gone with the
/// next batch). None written: the row's probe, in the same transaction, tells a row gone from
/// one another user changed, and the write counts as failed.
bool execRowWrite(crv::sql::Connection &connection, const QString &statement,
                  const QVariantList &binds, const QString &rowProbe, TRowCheck *check)
{
    QStringList columns;
    QList<QVariantList> rows;
    if (!connection.select(statement + QStringLiteral("\r\nSELECT @@ROWCOUNT AS RowsWritten"),
                           binds, columns, rows))
        return false;
    if (!rows.isEmpty() && !rows.last().isEmpty() && rows.last().first().toLongLong() > 0)
        return true;
    rows.clear();
    if (!connection.select(rowProbe, {}, columns, rows))
        return false;
    const bool there = !rows.isEmpty() && !rows.first().isEmpty()
                       && rows.first().first().toLongLong() > 0;
    *check = there ? TRowCheck::Changed : TRowCheck::Gone;
    return false;
}

/// Runs a taken batch in one transaction on the connection; false (rolled back, error file
/// written) on the first failing statement. A transaction that cannot start throws.
bool runBatch(crv::sql::Connection &connection, crv::sql::Query &updQuery,
              const TSqlBatch &batch, const QString &errorFile, QString *error)
{
    batchIdentities().insert(&connection, 0);
    qint64 identity = 0;
    rowCheck() = TRowCheck::Held;
    if (beforeBatchHook())
        beforeBatchHook()(connection);
    if (!connection.beginTransaction())
        throw EDatabaseError(connection.lastError());
    updQuery.setConnection(&connection);
    updQuery.setSqlLines(batch.lines());

    bool ok = true;
    QStringView last;
    bool insert = false;
    for (int i = 0; i < batch.count(); ++i) {
        const QString &line = batch.lines().at(i);
        const QVariantList &binds = batch.binds(i);
        // The rows of one statement share its line: what kind it is is found once.
        if (line.constData() != last.constData() || line.size() != last.size()) {
            insert = isInsert(line);
            last = line;
        }
        const QString probe = batch.rowProbe(i);
        const bool done = !probe.isEmpty()
                              ? execRowWrite(connection, line, binds, probe, &rowCheck())
                          : insert ? execInsertKeepingIdentity(connection, line, binds, &identity)
                                   : connection.exec(line, binds, batch.encoded(i));
        if (!done) {
            ok = false;
            break;
        }
    }
    if (ok && connection.commit()) {
        batchIdentities().insert(&connection, identity);
        return true;
    }

    *error = connection.lastError();
    connection.rollback();
    // A row changed or deleted by another user is no database error: the window says so.
    if (rowCheck() != TRowCheck::Held)
        return false;
    // The statements are kept for support; when they cannot be, the message says so.
    QString fileError;
    if (!writeErrorFile(errorFile, batch, &fileError))
        *error += QStringLiteral("\nThe failed statements were not kept: ") + fileError;
    return false;
}

} // namespace

TRowCheck LastRowCheck()
{
    return rowCheck();
}

void SetBeforeBatchHook(std::function<void(crv::sql::Connection &)> hook)
{
    beforeBatchHook() = std::move(hook);
}

qint64 LastBatchIdentity(const crv::sql::Connection &connection)
{
    // A closed connection's session, and what it inserted, is gone.
    return connection.isOpen() ? batchIdentities().value(&connection, 0) : 0;
}

void ApplyConnectionLossRule(TConnLostCause cause, bool inTransaction, TRetryMode &retryMode)
{
    // Running again after a reconnect inside a transaction would commit half a batch.
    if (inTransaction)
        return;
    if (cause == TConnLostCause::Execute)
        retryMode = TRetryMode::ReconnectExecute;
    else if (cause == TConnLostCause::Open)
        retryMode = TRetryMode::Reconnect;
}

QString BuildConnectionString(const QString &host, const QString &database, const QString &user,
                              const QString &password, const QString &connector,
                              const QString &onAzure)
{
    Q_UNUSED(connector)
    Q_UNUSED(onAzure)
    using crv::sql::ConnectionString;
    return QStringLiteral("Provider Name=SQL Server;")
           + QStringLiteral("Server=") + ConnectionString::quoteValue(host) + u';'
           + QStringLiteral("Database=") + ConnectionString::quoteValue(database) + u';'
           + QStringLiteral("User ID=") + ConnectionString::quoteValue(user) + u';'
           + QStringLiteral("Password=") + ConnectionString::quoteValue(password) + u';'
           + QStringLiteral("Login Prompt=False;") + QStringLiteral("Connect Timeout=0;");
}

QString TempTableName(const QString &name)
{
    return QStringLiteral("##tmp_") + name.trimmed() + u'_' + gSPID;
}

// ---- TcfgData ----------------------------------------------------------------------------------

TcfgData::TcfgData()
{
    ConfigDB.setConnectionLostHandler([this](TConnLostCause cause, TRetryMode &retryMode) {
        ConfigDBConnectionLost(cause, retryMode);
    });
}

bool TcfgData::ConnectDB_CFG(const QString &xDBConnector, const QString &xHost,
                             const QString &xDBase, const QString &xUser, const QString &xPswd,
                             const QString &xAzure)
{
    if (ConfigDB.isOpen())
        ConfigDB.close();
    const QString cs = BuildConnectionString(xHost, xDBase, xUser, xPswd, xDBConnector, xAzure);
    openConnection(ConfigDB, "DataUCFG", "CorvaneConnect", cs, xDBase);
    return ConfigDB.isOpen();
}

void TcfgData::ConfigDBConnectionLost(TConnLostCause cause, TRetryMode &retryMode)
{
    ApplyConnectionLossRule(cause, ConfigDB.inTransaction(), retryMode);
}

// ---- TcData ------------------------------------------------------------------------------------

TcData::TcData()
{
    for (crv::sql::Query *q : {&vcUpdSQL, &vcLoadQuery1, &vcQuery1, &vcQuery2, &vcQuery3})
        q->setConnection(&CorvaneCommon);
    CorvaneCommon.setConnectionLostHandler([this](TConnLostCause cause, TRetryMode &retryMode) {
        CorvaneCommonConnectionLost(cause, retryMode);
    });
}

bool TcData::ConnectDB_Common()
{
    if (CorvaneCommon.isOpen())
        CorvaneCommon.close();
    const QString cs = BuildConnectionString(gCommonHost, gCommonDBName, gCommonUser,
                                             gCommonPassword, gCommonConnector, gCommonOnAzure);
    openConnection(CorvaneCommon, "DataUCMN", "CommonConnect", cs, gCommonDBName);
    return CorvaneCommon.isOpen();
}

void TcData::CloseDB_Common()
{
    CorvaneCommon.close();
}

bool TcData::cmn_ExecSQL()
{
    // Nothing queued: nothing to run, as for the other executors.
    batchIdentities().insert(&CorvaneCommon, 0);
    rowCheck() = TRowCheck::Held;
    if (gSQLBatch.isEmpty())
        return true;
    const TSqlBatch batch = gSQLBatch.take();
    if (!acceptsTarget(batch, TSqlTarget::Common))
        return false;
    QString error;
    if (runBatch(CorvaneCommon, vcUpdSQL, batch, gExePath + QStringLiteral("CMNSQLError.TXT"),
                 &error))
        return true;
    // A failed save must not look like success: the same box as the other executors.
    if (LastRowCheck() == TRowCheck::Held)
        showSqlError(error);
    return false;
}

void TcData::CorvaneCommonConnectionLost(TConnLostCause cause, TRetryMode &retryMode)
{
    ApplyConnectionLossRule(cause, CorvaneCommon.inTransaction(), retryMode);
}

// ---- TgData ------------------------------------------------------------------------------------

TgData::TgData()
{
    for (crv::sql::Query *q : {&vUpdSQL, &vLoadQuery1, &vQuery1, &vQuery2, &vQuery3, &cds01,
                               &cds02, &cds03, &cds04, &cds05})
        q->setConnection(&Corvane);
    for (crv::sql::Query *q : {&remUpdSQL, &remLoadQuery1, &remQryTrig, &remQuery1, &remQuery2,
                               &remQuery3, &remQuery4, &remQuery5, &remQuery6, &remQuery7,
                               &remQuery8, &remQuery9, &remQuery10, &remQuery11, &remQuery12,
                               &remQueryImages})
        q->setConnection(&RemoteDB);
    // The company connection has no handler: a loss there is reported as an error.
    RemoteDB.setConnectionLostHandler([this](TConnLostCause cause, TRetryMode &retryMode) {
        RemoteDBConnectionLost(cause, retryMode);
    });
}

bool TgData::ConnectDB_CRV(const QString &xDBConnector, const QString &xHost,
                           const QString &xDBase, const QString &xUser, const QString &xPswd,
                           const QString &xAzure)
{
    if (Corvane.isOpen())
        Corvane.close();
    const QString cs = BuildConnectionString(xHost, xDBase, xUser, xPswd, xDBConnector, xAzure);
    openConnection(Corvane, "DataUCRV", "CorvaneConnect", cs, xDBase);
    return Corvane.isOpen();
}

bool TgData::ConnectDB_Remote(const QString &xDBConnector, const QString &xHost,
                              const QString &xDBase, const QString &xUser, const QString &xPswd,
                              const QString &xAzure)
{
    if (RemoteDB.isOpen())
        RemoteDB.close();
    const QString cs = BuildConnectionString(xHost, xDBase, xUser, xPswd, xDBConnector, xAzure);
    gSPID.clear();
    openConnection(RemoteDB, "DataUCRV", "CorvaneConnect", cs, xDBase);
    // Global temp tables on SQL Server are shared by all sessions: name them per session.
    if (RemoteDB.engine() == crv::sql::Engine::SqlServer && RemoteDB.sessionId() > 0)
        gSPID = QString::number(RemoteDB.sessionId());
    return RemoteDB.isOpen();
}

void TgData::Disconnect_CRV()
{
    Corvane.close();
}

void TgData::CloseDB_Remote()
{
    RemoteDB.close();
}

void TgData::Close_Query_Remote()
{
    for (crv::sql::Query *q : {&remLoadQuery1, &remUpdSQL, &remQryTrig, &remQuery1, &remQuery2,
                               &remQuery3, &remQuery4, &remQuery5, &remQuery6, &remQuery7,
                               &remQuery8, &remQuery9, &remQuery10, &remQuery11, &remQuery12})
        q->close();
}

bool TgData::crv_ExecSQL(int xMemoNo)
{
    Q_UNUSED(xMemoNo) // every caller passes 1: the shared batch
    gErrorMessage.clear();
    batchIdentities().insert(&Corvane, 0);
    rowCheck() = TRowCheck::Held;
    if (gSQLBatch.isEmpty())
        return true;
    const TSqlBatch batch = gSQLBatch.take();
    if (!acceptsTarget(batch, TSqlTarget::Company))
        return false;
    QString error;
    if (runBatch(Corvane, vUpdSQL, batch, gExePath + QStringLiteral("SQL/SQLError-Corvane.TXT"),
                 &error))
        return true;
    if (LastRowCheck() == TRowCheck::Held)
        showSqlError(error);
    return false;
}

bool TgData::rem_ExecSQL(int xMemoNo)
{
    Q_UNUSED(xMemoNo)
    gErrorMessage.clear();
    batchIdentities().insert(&RemoteDB, 0);
    rowCheck() = TRowCheck::Held;
    if (gSQLBatch.isEmpty())
        return true;
    const TSqlBatch batch = gSQLBatch.take();
    if (!acceptsTarget(batch, TSqlTarget::Remote))
        return false;
    QString error;
    if (runBatch(RemoteDB, remUpdSQL, batch,
                 gExePath + QStringLiteral("SQL/SQLError-RemoteDB.TXT"), &error))
        return true;
    if (LastRowCheck() == TRowCheck::Held)
        showSqlError(error);
    return false;
}

void TgData::RemoteDBConnectionLost(TConnLostCause cause, TRetryMode &retryMode)
{
    ApplyConnectionLossRule(cause, RemoteDB.inTransaction(), retryMode);
}

void CloseDataModules()
{
    cData.CloseDB_Common();
    gData.Disconnect_CRV();
    gData.CloseDB_Remote();
    cfgData.ConfigDB.close();
    cfgData.ControlDB.close();
    tData.CorvaneTILL.close();
    mData.MasterDB.close();
}
