#include "screens/pattern/LinesGrid.h"

#include "core/Dialogs.h"
#include "platform/ui/NavBar.h"
#include "screens/pattern/MaintScreen.h"
#include "screens/pattern/ScreenDb.h"
#include "screens/pattern/ScreenKeys.h"

#include <QAction>
#include <QVBoxLayout>

namespace {

const QString LinesFunctions = QStringLiteral("dxFunctions");

} // namespace

TLinesGrid::TLinesGrid(TMaintScreen *screen, TLinesSpec spec, std::function<void(int)> open)
    : QObject(screen), m_screen(screen), m_spec(std::move(spec))
{
    m_query.setConnection(ScreenConnection(screen->Spec().db));
    const QString caption = QStringLiteral("Functions");
    m_add = screen->AddCommandGroup(LinesFunctions, caption,
                                    {"dxAddLine", "Add Line", "acAddLine", Qt::Key_Insert,
                                     [open] { open(1); }});
    screen->AddCommandGroup(LinesFunctions, caption,
                            {"dxUpdateLine", "Update Line", {}, {}, [open] { open(2); }});
    m_delete = screen->AddCommandGroup(LinesFunctions, caption,
                                       {"dxDeleteLine", "Delete Line", "acDeleteLine",
                                        Qt::Key_Delete, [open] { open(3); }});

    m_grid = new crv::ui::DataGrid(screen->Group(m_spec.group));
    m_grid->setObjectName(m_spec.name);
    m_grid->setColumns(m_spec.columns);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setColumnFiltering(false);
    qobject_cast<QVBoxLayout *>(screen->Group(m_spec.group)->layout())->insertWidget(0, m_grid, 1);
    // Any character typed in the lines opens the focused line, as a double click does.
    m_grid->setTypingOpens(true);
    const QString code = screen->Spec().code;
    connect(m_grid, &crv::ui::DataGrid::rowDoubleClicked, this, [this, code, open] {
        RunGuarded(code, m_spec.name + QStringLiteral("DblClick"), [open] { open(2); });
    });
    connect(m_grid, &crv::ui::DataGrid::openTyped, this, [this, code, open] {
        RunGuarded(code, m_spec.name + QStringLiteral("KeyPress"), [open] { open(2); });
    });
}

bool TLinesGrid::Load()
{
    m_query.close();
    m_query.setSql(m_spec.selectSql + m_spec.where() + m_spec.orderBy);
    if (!m_query.open()) {
        m_grid->clear();
        ShowSystemError(m_spec.errorNo, m_spec.errorText + QChar(13) + m_query.lastError(),
                        m_screen->Spec().code, QStringLiteral("BuildGrid"));
        return false;
    }
    m_grid->setQuery(m_query);
    return true;
}

void TLinesGrid::Reload(int recId)
{
    Load();
    if (recId != 0)
        m_grid->locate(QStringLiteral("RecID"), recId);
}

int TLinesGrid::FocusedRecID() const
{
    return m_grid->focusedValue(QStringLiteral("RecID")).toInt();
}

void TLinesGrid::ShowFunctions(bool on)
{
    m_screen->NavBar1()->setGroupVisible(LinesFunctions, on);
    m_add->setEnabled(on);
    m_delete->setEnabled(on);
}
