#pragma once

#include "platform/sql/Connection.h"
#include "platform/ui/DataGrid.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class TMaintScreen;

/// A grid of lines on a maintenance window: the rows of another table that belong to the
/// window's row, each added, changed or deleted in a window of its own.
struct TLinesSpec
{
    QString name = QStringLiteral("cxGrid1"); ///< component name of the grid
    QString group;                  ///< the group or page the grid fills, above its fields
    QList<crv::ui::GridColumn> columns;
    QString selectSql;              ///< "SELECT [RecID], ... FROM ... WITH (NOLOCK)"
    std::function<QString()> where; ///< " WHERE ..." of the window's row, built when read
    QString orderBy;                ///< " ORDER BY ..."
    QString errorNo;                ///< error number of a failed read
    QString errorText;              ///< its text before CR and the database's message
};

/// The lines grid of a maintenance window and its commands: "Add Line" (Ins), "Update Line"
/// (a double click on the grid, or a character typed in it) and "Delete Line" (Del) in the
/// navigation bar's group "Functions", each calling open(mode) with 1, 2 or 3.
class TLinesGrid : public QObject
{
public:
    TLinesGrid(TMaintScreen *screen, TLinesSpec spec, std::function<void(int)> open);

    crv::ui::DataGrid *Grid() const { return m_grid; }
    /// Reads the lines on the window's database; on an error the grid is emptied, the error
    /// shown (routine "BuildGrid") and false returned.
    bool Load();
    /// Reads the lines again and focuses the line recId when it is not 0.
    void Reload(int recId);
    /// RecID of the focused line, 0 when none.
    int FocusedRecID() const;
    /// Shows or hides the "Functions" group and enables or disables "Add Line" and
    /// "Delete Line".
    void ShowFunctions(bool on);

private:
    TMaintScreen *m_screen;
    TLinesSpec m_spec;
    crv::sql::Query m_query;
    crv::ui::DataGrid *m_grid = nullptr;
    QAction *m_add = nullptr;
    QAction *m_delete = nullptr;
};
