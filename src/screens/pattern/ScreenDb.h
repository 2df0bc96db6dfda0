#pragma once

#include "data/SqlBatch.h"

#include <QStringList>

namespace crv::sql {
class Connection;
}

/// The database a screen reads and writes: the common database (TcData), a company database
/// or the cloud control database (TgData).
enum class TScreenDb { Common, Company, Remote };

/// The data module connection of a screen database.
crv::sql::Connection *ScreenConnection(TScreenDb db);
/// The batch tag of a screen database.
TSqlTarget ScreenBatchTarget(TScreenDb db);
/// Runs the shared batch with the executor of a screen database (cmn_, crv_ or rem_ExecSQL).
bool ScreenExecSQL(TScreenDb db);
/// Queues the statements on the batch of a screen database, the first in mode "NEW" and each
/// with the values that error files mask, and runs them in one transaction.
bool RunScreenBatch(TScreenDb db, const QStringList &statements, const QStringList &secrets = {});
