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
/// As RunScreenBatch, with statements[rowWrite] the write of the row a window read: an UPDATE or
/// DELETE whose WHERE holds the row's key and what was read (TReadRow::Condition). When it
/// writes no row the batch is undone, nothing is shown, and RowCheckMessage() says why.
bool RunScreenBatch(TScreenDb db, const QStringList &statements, const QStringList &secrets,
                    int rowWrite, const QString &rowProbe);
/// "SELECT COUNT(*) FROM table WHERE keyColumn = 'key'": the probe that tells a row gone from a
/// row changed when its write wrote nothing.
QString RowProbe(const QString &table, const QString &keyColumn, int key);
/// What a window says when the row it would save or delete is gone; it writes nothing.
QString RowGoneMessage();
/// What a window says when another user changed the row since it was read; it writes nothing.
QString RowChangedMessage();
/// After a save that failed: what the window says when the row was changed or deleted
/// meanwhile (RowChangedMessage, RowGoneMessage); empty when the executor said why.
QString RowCheckMessage();
