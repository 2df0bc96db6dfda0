#include "screens/control/vwyn190.h"

#include "core/Dialogs.h"
#include "data/DataModules.h"
#include "data/SqlBatch.h"
#include "platform/sql/Connection.h"
#include "platform/ui/DataGrid.h"

using crv::sql::SqlQuoteN;
using Kind = TFieldDef::Kind;

// ---- TfrmVWYN190 -------------------------------------------------------------------------------

TListSpec TfrmVWYN190::MakeSpec()
{
    QList<crv::ui::GridColumn> columns =
        PlainGridColumns({{"SQLDriver", "SQL Driver"}, {"Description", "Description"}});
    columns[1].width = 200;
    columns[2].width = 360;
    TListSpec s = PlainListSpec(QStringLiteral("VWYN190"), QStringLiteral("SQL Driver Definition"),
                                QStringLiteral("vcSysSQLDrivers"),
                                QStringLiteral(" ORDER BY SQLDriver "), columns);
    s.size = QSize(720, 460);
    s.busyCursor = true;
    // The grid is read again after the maintenance screen; no row is sought.
    s.relocation = TRelocate::None;
    return s;
}

TfrmVWYN190::TfrmVWYN190(QWidget *parent)
    : TPlainListScreen(MakeSpec(), QStringLiteral("SQL Driver Definition"), parent)
{
    AddCommandGroup(QStringLiteral("dxCloudSync"), QStringLiteral("Cloud Sync"),
                    {QStringLiteral("dxCloudUpload"), QStringLiteral("Upload to Cloud"),
                     QStringLiteral("acCloudUpload"), QKeySequence(Qt::Key_F5),
                     [this] { dxCloudUploadClick(); }});
    // A long list is read on after BuildGrid: it counts as read once the whole read ended.
    connect(cxGrid1, &crv::ui::DataGrid::loadFinished, this, [this](bool ok) {
        if (!ok)
            m_gridRead = false;
    });
}

TMaintScreen *TfrmVWYN190::CreateMaintenance()
{
    return new TfrmVWYN190A;
}

bool TfrmVWYN190::BuildGrid()
{
    m_gridRead = TPlainListScreen::BuildGrid();
    return m_gridRead;
}

void TfrmVWYN190::dxCloudUploadClick()
{
    // A list whose read failed is empty for that reason only: uploading it would empty the
    // cloud table. A read still going on is waited for.
    if (m_gridRead && !cxGrid1->waitForLoad())
        m_gridRead = false;
    if (!m_gridRead) {
        ShowStatus(QStringLiteral("Error"),
                   QStringLiteral("The driver list could not be read: nothing was uploaded"));
        return;
    }
    if (!ShowSystemPrompt(QStringLiteral("Upload to Cloud"),
                          QStringLiteral("Upload Driver to Cloud Control ?")))
        return;
    TCloudControlOptions options;
    options.program = Spec().code;
    options.owner = this;
    if (!ConnectCloudControl(options, m_cloud))
        return;
    // Held for the upload only: another cloud screen keeps the connection it holds.
    struct Hold
    {
        QObject *owner;
        ~Hold() { ReleaseCloudControl(owner); }
    } hold{this};

    // The delete and the inserts are one batch: a failing insert leaves the cloud rows as
    // they were, never an emptied table.
    bool uploaded = false;
    {
        TSqlBatchScope scope(TSqlTarget::Remote);
        AddSQL(QStringLiteral("DELETE FROM vcSysSQLDrivers "), QStringLiteral("NEW"));
        const crv::ui::GridTable &rows = cxGrid1->table();
        const int driver = rows.fieldIndex(QStringLiteral("SQLDriver"));
        const int description = rows.fieldIndex(QStringLiteral("Description"));
        for (int row = 0; row < rows.rowCount(); ++row) {
            AddSQL(QStringLiteral("INSERT INTO [vcSysSQLDrivers] ( [SQLDriver], [Description] )"
                                  " VALUES ( ")
                   + SqlQuoteN(rows.text(row, driver)) + QLatin1Char(',')
                   + SqlQuoteN(rows.text(row, description)) + QLatin1Char(')'));
        }
        uploaded = gData.rem_ExecSQL();
    }
    if (uploaded)
        ShowSystemMessage(QStringLiteral("Driver Uploaded to Cloud Control"));
}

// ---- TfrmVWYN190A ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN190A::MakeSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN190A"),
                                  QStringLiteral("SQL Driver Definition"),
                                  QStringLiteral("vcSysSQLDrivers"));
    // The driver code stays editable on change and is saved with the row.
    s.keyColoured = false;
    s.validateOnDelete = false;
    s.fields = {
        {"edSQLDriver", "SQL Driver", Kind::Upper, 30, "", "SQLDriver"},
        {"edDescription", "Description", Kind::Text, 50, "", "Description"},
    };
    s.insertColumns = {"[SQLDriver]", "[Description]"};
    return s;
}

TfrmVWYN190A::TfrmVWYN190A(QWidget *parent)
    : TPlainMaintScreen(MakeSpec(), QStringLiteral("SQL Driver Definition"), {}, parent)
{
    AddRequired(QStringLiteral("edSQLDriver"), QStringLiteral("Enter the Driver Name"));
    AddRequired(QStringLiteral("edDescription"), QStringLiteral("Enter the Driver Description"));
    // There is no duplicate test: two rows may carry the same code.
}
