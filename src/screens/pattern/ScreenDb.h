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
/// False when the row a window changes or deletes is gone (another user deleted it since it
/// was read); true when it is there or could not be looked for (the save then says why).
bool RowStillThere(TScreenDb db, const QString &table, const QString &keyColumn, int key);
/// What a window says when the row it would save or delete is gone; it writes nothing.
QString RowGoneMessage();
