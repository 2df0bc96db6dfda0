/*
 * Shows the rows of vcSysSuite in a grid and edits one of them at a time. Each screen is described
 * as data by its MakeSpec, which the constructor hands to the base class; the list opens a new
 * TfrmVWYN100A whenever the base asks for a maintenance window. The editor's constructor then adds
 * the checks on the entries: both texts filled in, the code not yet used, and the code usable as a
 * folder name.
 */
#include "screens/masters/vwyn100.h"

#include "core/ResourceFiles.h"
#include "screens/masters/PlainScreens.h"

using crv::sql::SqlQuote;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

namespace {

// Shared by the grid and the export, so both read the same columns.
const QString kSelect = QStringLiteral("SELECT * FROM vcSysSuite WITH (NOLOCK) ");

} // namespace

TListSpec TfrmVWYN100::MakeSpec()
{
    QList<GridColumn> columns = PlainGridColumns({{"Suite", "Suite"},
                                                  {"SuiteName", "Suite Name"},
                                                  {"Active", "Active"}});
    // The indexes run one ahead of the three names above, because PlainGridColumns puts a column
    // of its own first: 1 is Suite, 2 is SuiteName, 3 is Active. A name added in front of these
    // moves them all.
    columns[2].width = 300;
    columns[3].kind = GridColumn::Kind::Check;
    columns[3].centred = true;
    TListSpec s = PlainListSpec(QStringLiteral("VWYN100"),
                                QStringLiteral("Corvane Software Systems : Suite Master"),
                                QStringLiteral("vcSysSuite"), QStringLiteral(" ORDER BY Suite "),
                                columns);
    s.selectSql = kSelect;
    s.needsRow = false;
    s.restoreOn128 = true;
    s.gridErrorText = QStringLiteral("SQL Error on Table: vcSysSuites :-");
    // Every suite goes into the current suite's folder.
    s.exportCsv.table = QStringLiteral("vcSysSuite");
    s.exportCsv.routine = QStringLiteral("dxExportToCSVClick");
    s.exportCsv.sql = kSelect + QStringLiteral(" ORDER BY Suite ");
    return s;
}

TfrmVWYN100::TfrmVWYN100(QWidget *parent) : TListScreen(MakeSpec(), parent)
{
}

TMaintScreen *TfrmVWYN100::CreateMaintenance()
{
    return new TfrmVWYN100A;
}

TMaintSpec TfrmVWYN100A::MakeSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN100A"),
                                  QStringLiteral("CORVANE Setup : Suite Master Maintenance"),
                                  QStringLiteral("vcSysSuite"));
    s.caption = QStringLiteral("Corvane : System Suites");
    s.keyField = QStringLiteral("edSuite");
    s.fields = {
        {"edSuite", "Suite Code", Kind::Upper, 20, "", "Suite"},
        {"edSuiteName", "Suite Name", Kind::Text, 50, "", "SuiteName"},
        {"chkActive", "Activate Suite", Kind::Check, 0, "N", "Active"},
    };
    // The code is listed for insert but not for update, so a change writes the name and the active
    // flag and leaves the stored code, and with it the folder name, alone.
    s.insertColumns = {"[Suite]", "[SuiteName]", "[Active]"};
    s.updateColumns = {"[SuiteName]", "[Active]"};
    return s;
}

TfrmVWYN100A::TfrmVWYN100A(QWidget *parent) : TMaintScreen(MakeSpec(), parent)
{
    AddRequired(QStringLiteral("edSuite"), QStringLiteral("Enter the Suite Code"));
    AddRequired(QStringLiteral("edSuiteName"), QStringLiteral("Enter the Suite Name"));
    AddDuplicateCheck(
        QStringLiteral("edSuite"),
        [this] {
            return QStringLiteral("SELECT RecID FROM vcSysSuite WITH (NOLOCK) ")
                   + QStringLiteral(" WHERE Suite = ") + SqlQuote(Text(QStringLiteral("edSuite")));
        },
        QStringLiteral("vcSysSuite"), [] { return QStringLiteral("Duplicate Suite Entered"); });
    // The suite code names the suite's resource folder: one that could not be a folder there
    // is refused before it is stored.
    Rules().append({QStringLiteral("edSuite"),
                    [this] {
                        // Runs the same check as the condition below, this time to collect its
                        // wording, so the message gives the reason for the refusal.
                        QString error;
                        ResourceFileWriter::checkSuite(Text(QStringLiteral("edSuite")), &error);
                        return error;
                    },
                    [this] {
                        // True means refused, hence the negation: checkSuite answers true for a
                        // usable code.
                        return !ResourceFileWriter::checkSuite(Text(QStringLiteral("edSuite")));
                    },
                    true});
}
