#pragma once

#include "ScreenTest.h"
#include "StoredRows.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TListScreen;

namespace crv::sql {
class Connection;
}

namespace crv::test {

/// Validation tables of the maintenance screens: each row is one refused save.
///
///     void TestX::refusedEntries_data()
///     {
///         AddRefusalColumns();
///         QTest::newRow("change: blank name") << 2 << "" << QStringList{"edName= "}
///                                             << "Enter the Name" << "edName";
///     }
///     void TestX::refusedEntries()
///     {
///         ... fixture rows, open the list ...
///         const QStringList faults = RunRefusal(list, "TfrmXA", "vcX", recId);
///         QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
///     }
///
/// Columns: mode (int: 1 add, 2 change, 3 delete), stored (QString: an SQL SET list given to
/// the row before the window opens, empty for none), entries (QStringList of "field=value",
/// entered in order), message (QString), focus (QString: the field that must hold the focus;
/// "dxSave" in delete mode, where the fields are locked and the focus stays on Save).
void AddRefusalColumns();

/// Enters "field=value" entries into a window as a user does: a combo chooses the item of the
/// code (an empty value leaves it with no item), a check box is ticked for "Y" and cleared for
/// "N", an edit or memo is typed into.
void EnterValues(QWidget *window, const QStringList &entries);

/// Opens the drop-down list of a combo of a window and presses Esc in it: true when the list
/// closed and the window stayed open.
bool EscClosesTheListOnly(QWidget *window, const QString &comboName);

/// What differs from a refusal by a check: the window stayed open, showing message (the
/// whole text) as an "Error" with the focus on focus (an empty focus is a fault: every refusal
/// names the field it sends the user to). Empty when the attempt was refused so.
QStringList RefusalFaults(const ScreenTest::SaveAttempt &attempt, const QString &message,
                          const QString &focus);

/// Tries a save that a check must refuse and checks the refusal whole: save tries it
/// (ScreenTest::TryInMode); faults as RefusalFaults, any row of the tables of db (the
/// common database unless given) that changed, and a table that could not be read.
QStringList TryRefusal(const std::function<ScreenTest::SaveAttempt()> &save,
                       const QString &message, const QString &focus, const QStringList &tables,
                       crv::sql::Connection *db = nullptr);

/// Runs the current row of a validation table through a list's maintenance window
/// (maintClass), opened in the row's mode on recId (the grid's row; ignored on add): the
/// entries are made and F10 pressed. Faults: the window closed, another message, a kind other
/// than "Error", the focus elsewhere, or any row of the table changed. db: the common
/// database unless given.
QStringList RunRefusal(TListScreen *list, const QString &maintClass, const QString &table,
                       int recId, crv::sql::Connection *db = nullptr);

} // namespace crv::test
