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

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTest>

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
    /// What a save tried in a mode showed, and the kind of its message.
    struct ModeAttempt : SaveAttempt
    {
        QString kind;       ///< "Error", "Info", ... of the message panel
        int shown = 0;      ///< windows of the maintenance class that opened
    };

    /// Opens a list's maintenance window (maintClass) in a mode (1 add; 2 change, 3 delete
    /// on the row whose column holds key), gives it the entries ("field=value": typed, or
    /// chosen in a field named "cmb..."), presses F10 and leaves with Esc when it stays open.
    static ModeAttempt SaveInMode(TListScreen *list, const QString &maintClass, int mode,
                                  const QString &column, const QString &key,
                                  const QStringList &entries)
    {
        ModeAttempt attempt;
        ModalResponder modal;
        modal.expect(maintClass).then([&](QDialog *d) {
            for (const QString &entry : entries) {
                const QString field = entry.section(QLatin1Char('='), 0, 0);
                if (field.startsWith(QLatin1String("cmb")))
                    choose(d, field, entry.section(QLatin1Char('='), 1));
                else
                    type(d, field, entry.section(QLatin1Char('='), 1));
            }
            static_cast<SaveAttempt &>(attempt) = PressSave(d);
            attempt.kind = gStatusKind[1];
            if (attempt.stillOpen)
                QTest::keyClick(d, Qt::Key_Escape);
        });
        if (mode != 1 && !list->Grid()->locate(column, key))
            return attempt;
        if (mode == 1)
            list->dxAddClick();
        else if (mode == 2)
            list->dxUpdateClick();
        else
            list->dxDeleteClick();
        attempt.shown = int(modal.shown(maintClass).size());
        return attempt;
    }

    /// What differs from a refusal by a check: the window opened once and stayed open,
    /// showing message as an "Error" with the focus on focus (not looked at when empty).
    /// Empty when the attempt was refused so.
    static QString Refusal(const ModeAttempt &a, const QString &message, const QString &focus)
    {
        QStringList faults;
        if (a.shown != 1)
            faults << QStringLiteral("%1 windows opened").arg(a.shown);
        if (!a.stillOpen)
            faults << QStringLiteral("the save was not refused");
        if (a.status != message)
            faults << QStringLiteral("message \"%1\"").arg(a.status);
        if (a.kind != QLatin1String("Error"))
            faults << QStringLiteral("kind \"%1\"").arg(a.kind);
        if (!focus.isEmpty() && a.focused != focus)
            faults << QStringLiteral("focus on \"%1\"").arg(a.focused);
        return faults.join(QStringLiteral("; "));
    }
};

} // namespace crv::test
