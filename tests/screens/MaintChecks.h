#pragma once

// Checks shared by the maintenance-screen tests: what a table holds, and a save tried in a
// mode as a user tries it.

#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/ScreenTest.h"

#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/sql/Connection.h"
#include "platform/ui/DataGrid.h"
#include "screens/pattern/ListScreen.h"

#include <QString>
#include <QStringList>

namespace crv::test {

/// Every row of a table, every column as text, in RecID order: one line a row. Compared
/// before and after a save that must write nothing.
inline QString TableRows(const QString &table, crv::sql::Connection *db = nullptr)
{
    return TableRows(db ? db : &cData.CorvaneCommon, table);
}

/// The lines of TableRows without the row of a RecID.
inline QString TableRowsWithout(const QString &rows, int recId)
{
    QStringList lines = rows.split(QLatin1Char('\n'));
    lines.removeIf([recId](const QString &line) {
        return line.section(QLatin1Char('|'), 0, 0) == QString::number(recId);
    });
    return lines.join(QLatin1Char('\n'));
}

class MaintScreenTest : public ScreenTest
{
protected:
    using ModeAttempt = SaveAttempt;

    /// Opens a list's maintenance window (maintClass) in a mode (1 add; 2 change, 3 delete
    /// on the row whose column holds key), makes the entries ("field=value", as EnterValues),
    /// presses F10 and leaves with Esc when it stays open. Nothing when the row is not listed.
    static ModeAttempt SaveInMode(TListScreen *list, const QString &maintClass, int mode,
                                  const QString &column, const QString &key,
                                  const QStringList &entries)
    {
        if (mode != 1 && !list->Grid()->locate(column, key))
            return {};
        return SaveWithEntries(list, maintClass, mode, entries);
    }

    /// What differs from a refusal by a check (RefusalFaults), as one text.
    static QString Refusal(const ModeAttempt &a, const QString &message, const QString &focus)
    {
        return RefusalFaults(a, message, focus).join(QStringLiteral("; "));
    }
};

} // namespace crv::test
