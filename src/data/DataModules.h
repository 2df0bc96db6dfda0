#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

#include "data/SqlBatch.h"
#include "platform/sql/Connection.h"

/// A connection that could not be opened; the message is the suite's connect error text.
struct EConnectError : std::runtime_error
{
    explicit EConnectError(const QString &message)
        : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

/// A database error that reaches the caller (e.g. a transaction that cannot start).
struct EDatabaseError : std::runtime_error
{
    explicit EDatabaseError(const QString &message)
        : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

/// Why a connection was found lost.
using TConnLostCause = crv::sql::LostCause;
/// What the data-access layer does after a lost connection.
using TRetryMode = crv::sql::RetryMode;

/// The suite's connection-loss rule: a lost execute reconnects and runs again, a lost open
/// reconnects, anything else keeps the mode. Inside a transaction nothing is retried, since
/// the work done so far was lost with the session.
void ApplyConnectionLossRule(TConnLostCause cause, bool inTransaction, TRetryMode &retryMode);

/// "Provider Name=SQL Server;Server=..;Database=..;User ID=..;Password=..;Login Prompt=False;
/// Connect Timeout=0;" with each value quoted by the data-access layer's rule. The connector
/// and onAzure arguments are accepted and unused.
QString BuildConnectionString(const QString &host, const QString &database, const QString &user,
                              const QString &password, const QString &connector,
                              const QString &onAzure);

/// The identity (SCOPE_IDENTITY()) of the last INSERT of the last batch an executor ran on
/// the connection; 0 when that batch inserted none, failed, or was empty, and when the
/// connection is closed.
qint64 LastBatchIdentity(const crv::sql::Connection &connection);

/// How the write of a row a window read (AddRowSQL) fared in the last batch an executor ran:
/// Held unless that batch stopped there because the row was changed or deleted meanwhile
/// (rolled back, no error file, no "SQL Error" box: the window says what happened).
TRowCheck LastRowCheck();
/// Runs hook on the connection before each batch an executor runs, before its transaction
/// starts (tests make another user's write happen between a window's read and its save);
/// an empty function removes it.
void SetBeforeBatchHook(std::function<void(crv::sql::Connection &)> hook);

/// "##tmp_" + trimmed name + "_" + gSPID.
QString TempTableName(const QString &name);

/// Shared images, stylers and actions; no connection and no routines.
class TsData
{
public:
    TsData() = default;
};

/// The configuration database (ConfigDB) and the unused ControlDB.
class TcfgData
{
public:
    TcfgData();
    crv::sql::Connection ConfigDB{"ConfigDB"};
    crv::sql::Connection ControlDB{"ControlDB"};

    /// Connects ConfigDB; throws EConnectError "DataUCFG.CorvaneConnect - ...".
    bool ConnectDB_CFG(const QString &xDBConnector, const QString &xHost, const QString &xDBase,
                       const QString &xUser, const QString &xPswd, const QString &xAzure);
    void ConfigDBConnectionLost(TConnLostCause cause, TRetryMode &retryMode);
};

/// The local till database (never connected by this system).
class TtData
{
public:
    crv::sql::Connection CorvaneTILL{"CorvaneTILL"};
};

/// The common (system) database.
class TcData
{
public:
    TcData();
    crv::sql::Connection CorvaneCommon{"CorvaneCommon"};
    crv::sql::Query vcUpdSQL;
    crv::sql::Query vcLoadQuery1;
    crv::sql::Query vcQuery1;
    crv::sql::Query vcQuery2;
    crv::sql::Query vcQuery3;

    /// Connects from the [Common] values; throws EConnectError "DataUCMN.CommonConnect - ...".
    bool ConnectDB_Common();
    void CloseDB_Common();
    /// Runs the shared batch on the common database in one transaction; on failure rolls back,
    /// writes CMNSQLError.TXT, shows "SQL Error" and returns false. An empty batch returns
    /// true without touching the database, as the other executors do.
    bool cmn_ExecSQL();
    void CorvaneCommonConnectionLost(TConnLostCause cause, TRetryMode &retryMode);
};

/// The master database (never connected by this system).
class TmData
{
public:
    crv::sql::Connection MasterDB{"MasterDB"};
};

/// A company database (Corvane) and the cloud control database (RemoteDB).
class TgData
{
public:
    TgData();
    crv::sql::Connection Corvane{"Corvane"};
    crv::sql::Connection RemoteDB{"RemoteDB"};

    crv::sql::Query vUpdSQL;
    crv::sql::Query vLoadQuery1;
    crv::sql::Query vQuery1;
    crv::sql::Query vQuery2;
    crv::sql::Query vQuery3;
    crv::sql::Query cds01;
    crv::sql::Query cds02;
    crv::sql::Query cds03;
    crv::sql::Query cds04;
    crv::sql::Query cds05;

    crv::sql::Query remUpdSQL;
    crv::sql::Query remLoadQuery1;
    crv::sql::Query remQryTrig;
    crv::sql::Query remQuery1;
    crv::sql::Query remQuery2;
    crv::sql::Query remQuery3;
    crv::sql::Query remQuery4;
    crv::sql::Query remQuery5;
    crv::sql::Query remQuery6;
    crv::sql::Query remQuery7;
    crv::sql::Query remQuery8;
    crv::sql::Query remQuery9;
    crv::sql::Query remQuery10;
    crv::sql::Query remQuery11;
    crv::sql::Query remQuery12;
    crv::sql::Query remQueryImages;

    /// Connects a company database; throws EConnectError "DataUCRV.CorvaneConnect - ...".
    bool ConnectDB_CRV(const QString &xDBConnector, const QString &xHost, const QString &xDBase,
                       const QString &xUser, const QString &xPswd, const QString &xAzure);
    /// Connects the cloud control database; throws EConnectError as ConnectDB_CRV.
    bool ConnectDB_Remote(const QString &xDBConnector, const QString &xHost,
                          const QString &xDBase, const QString &xUser, const QString &xPswd,
                          const QString &xAzure);
    void Disconnect_CRV();
    void CloseDB_Remote();
    /// Closes remLoadQuery1, remUpdSQL, remQryTrig and remQuery1..12.
    void Close_Query_Remote();

    /// Runs the shared batch (xMemoNo 1) on the company database; "SQL Error" box on failure.
    bool crv_ExecSQL(int xMemoNo = 1);
    /// Runs the shared batch (xMemoNo 1) on the cloud control database; "SQL Error" on failure.
    bool rem_ExecSQL(int xMemoNo = 1);
    void RemoteDBConnectionLost(TConnLostCause cause, TRetryMode &retryMode);
};

extern TsData sData;
extern TcfgData cfgData;
extern TtData tData;
extern TcData cData;
extern TmData mData;
extern TgData gData;

/// Closes every connection of the data modules (end of the process, tests).
void CloseDataModules();
