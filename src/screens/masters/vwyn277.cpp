/*
 * Shows and edits the fields of one CSV template, and holds the helpers that read tables, columns
 * and descriptions from a company database. The list receives the template and the chosen database
 * as one value, filters its rows by template code and passes both on to the maintenance window.
 * That window has two inputs for the column name in the same grid row: a plain edit without a
 * database, and a combo filled from the linked table's columns with one. ComboShown decides
 * between them for display, validation and saving, so these three have to keep asking the same
 * question.
 */
#include "screens/masters/vwyn277.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/Modal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using Kind = TFieldDef::Kind;

// ---- catalogue of a company database -----------------------------------------------------------

bool ConnectTemplateDatabase(crv::sql::Connection &connection, const TCsvDatabase &db,
                             const QString &code)
{
    // Closing first lets a caller pass a connection that is still open on another database.
    connection.close();
    // Every value goes through the connection string's quoting; a timeout of 0 is made finite
    // by the connection itself.
    const QString text = BuildConnectionString(db.host, db.database, db.user, db.password,
                                               gTillConnector, db.onAzure);
    if (connection.open(text))
        return true;
    // The driver's text may repeat the connection string, so the password is masked before
    // display. The emptiness test matters: replacing an empty string in a QString inserts the mask
    // between all characters.
    QString reason = connection.lastError();
    if (!db.password.isEmpty())
        reason.replace(db.password, QStringLiteral("****"));
    // The three values go in through one arg call, so a "%1" inside the reason is not expanded
    // again.
    crv::ui::Modal::critical(nullptr, QStringLiteral("Error"),
                             QStringLiteral("%1.CorvaneConnect - Failed to connect to database "
                                            "[%2]. Reason: %3")
                                 .arg(code, db.database, reason));
    connection.close();
    return false;
}

namespace {

// Returns the values at the given zero-based column, whatever its position, as text. A closed
// connection or a failed select sets ok to false and gives an empty list; an empty list with ok
// true means that no row matched. A null value becomes an empty string.
QStringList firstColumn(crv::sql::Connection &connection, const QString &sql, int column,
                        bool *ok)
{
    QStringList columns;
    QList<QVariantList> rows;
    QStringList out;
    *ok = connection.isOpen() && connection.select(sql, {}, columns, rows);
    if (*ok) {
        for (const QVariantList &row : std::as_const(rows))
            out << row.value(column).toString();
    }
    return out;
}

} // namespace

QStringList CatalogueTableNames(crv::sql::Connection &connection, bool *ok)
{
    return firstColumn(connection,
                       QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.[Tables] ")
                           + QStringLiteral(" ORDER BY TABLE_NAME "),
                       0, ok);
}

QStringList CatalogueColumnNames(crv::sql::Connection &connection, const QString &table,
                                 bool *ok)
{
    // The query returns position and name in that order, so index 1 picks the name.
    return firstColumn(connection,
                       QStringLiteral("SELECT ORDINAL_POSITION, COLUMN_NAME FROM "
                                      "INFORMATION_SCHEMA.[Columns] ")
                           + QStringLiteral(" WHERE TABLE_NAME = ") + SqlQuoteN(table)
                           + QStringLiteral(" ORDER BY ORDINAL_POSITION "),
                       1, ok);
}

// SQL Server keys a column's properties by object id and column id, so the table name is turned
// into the first and the inner select finds the second. An unknown table or column yields null
// there, which matches no row and ends as an empty text.
QString CatalogueColumnDescription(crv::sql::Connection &connection, const QString &table,
                                   const QString &column)
{
    // The property is an sql_variant: read as text.
    const QString sql = QStringLiteral("SELECT CONVERT(nvarchar(4000), Value) AS Value "
                                       "FROM SYS.EXTENDED_PROPERTIES ")
                        + QStringLiteral(" WHERE [major_id] = OBJECT_ID(") + SqlQuoteN(table)
                        + QStringLiteral(") AND [name] = ") + SqlQuoteN("MS_Description")
                        + QStringLiteral(" AND [minor_id] = ")
                        + QStringLiteral("(SELECT [column_id] FROM SYS.COLUMNS ")
                        + QStringLiteral(" WHERE [name] = ") + SqlQuoteN(column)
                        + QStringLiteral(" AND [object_id] = OBJECT_ID(") + SqlQuoteN(table)
                        + QStringLiteral("))");
    bool ok = false;
    const QStringList values = firstColumn(connection, sql, 0, &ok);
    return ok && !values.isEmpty() ? values.first() : QString();
}

// The name must start with a three-letter prefix, because the label's name is made by cutting it
// off: "cmbColName" gives "lblColName" for the label and "cmbColNameRow" for the row widget. The
// caller gets the row widget too, since hiding the combo alone would leave its label standing.
QComboBox *AddCatalogueCombo(QWidget *panel, QGridLayout *layout, int row, int labelWidth,
                             const QString &name, const QString &label, QWidget **rowWidget)
{
    auto *pair = new QWidget(panel);
    pair->setObjectName(name + QStringLiteral("Row"));
    auto *h = new QHBoxLayout(pair);
    h->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(label, pair);
    caption->setObjectName(QStringLiteral("lbl") + name.mid(3));
    caption->setFixedWidth(labelWidth);
    auto *combo = new QComboBox(pair);
    combo->setObjectName(name);
    // Editable, so a prompt or a stored name that is not in the list can be shown; NoInsert keeps
    // typed text from becoming a list item.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumWidth(300);
    combo->setMaxVisibleItems(20);
    caption->setBuddy(combo);
    h->addWidget(caption);
    h->addWidget(combo);
    h->addStretch(1);
    // The stretch moves to the row below, so spare height collects under the combo and does not
    // pull this row apart.
    layout->setRowStretch(row, 0);
    layout->addWidget(pair, row, 0, 1, 3, Qt::AlignLeft);
    layout->setRowStretch(row + 1, 1);
    *rowWidget = pair;
    return combo;
}

// ---- TfrmVWYN277 -------------------------------------------------------------------------------

TListSpec TfrmVWYN277::MakeSpec()
{
    QList<crv::ui::GridColumn> columns = PlainGridColumns({{"SeqNo", "Seq.No."},
                                                           {"ColDesc", "Column Description"},
                                                           {"ColName", "Column Name"}});
    // Index 0 is the column PlainGridColumns adds itself, so 1 is SeqNo, 2 ColDesc and 3 ColName.
    columns[1].centred = true;
    columns[2].width = 260;
    columns[3].width = 220;
    TListSpec s = PlainListSpec(QStringLiteral("VWYN277"),
                                QStringLiteral("Corvane Setup : CSV Template Field Definitions"),
                                QStringLiteral("vcCSVTemplateFields"),
                                QStringLiteral(" ORDER BY SeqNo "), columns);
    s.size = {760, 520};
    s.busyCursor = true;
    s.gridErrorText = QStringLiteral("SQL Error on Table: vcCSVTemplateFields:-");
    s.relocation = TRelocate::Globals;
    return s;
}

TfrmVWYN277::TfrmVWYN277(const TCsvTemplate &csvTemplate, QWidget *parent)
    : TPlainListScreen(MakeSpec(), QStringLiteral("CSV Template Field Names"), parent),
      m_template(csvTemplate)
{
    auto *top = new QHBoxLayout;
    top->setContentsMargins(8, 6, 8, 6);
    edTemplate = new crv::ui::LabeledEdit(this);
    edTemplate->setObjectName(QStringLiteral("edTemplate"));
    edTemplate->setLabelText(QStringLiteral("Template Code"));
    edTemplate->setReadOnly(true);
    edTemplate->setTabStop(false);
    edTemplate->setMinimumWidth(480);
    edTemplate->setText(m_template.code + QStringLiteral("  -  ") + m_template.name);
    top->addWidget(edTemplate);
    top->addStretch(1);
    // Index 0 puts the template line above everything the base class laid out. The cast is
    // unchecked and relies on the base using a vertical box layout.
    static_cast<QVBoxLayout *>(layout())->insertLayout(0, top);
}

// The filter has to stand between the select and the ORDER BY, so the statement is put together
// from the spec's two parts. The select part must therefore carry no WHERE of its own.
QString TfrmVWYN277::GridSql() const
{
    return Spec().selectSql + QStringLiteral(" WHERE TemplateCode = ") + SqlQuoteN(m_template.code)
           + Spec().orderBy;
}

// Keeps the row count for the next add, which proposes a sequence number from it. A failed build
// counts as 0, so a count from an earlier build is not carried on.
bool TfrmVWYN277::BuildGrid()
{
    const bool ok = TPlainListScreen::BuildGrid();
    sRecordCount = ok ? cxGrid1->rowCount() : 0;
    return ok;
}

// The x fields are filled after the constructor has run, so the window's constructor cannot use
// them; its rules read them later, through lambdas.
TMaintScreen *TfrmVWYN277::CreateMaintenance()
{
    auto *field = new TfrmVWYN277A;
    field->xTemplateCode = m_template.code;
    field->xTableName = m_template.linkedTable;
    field->xRowCount = sRecordCount;
    field->xDatabase = m_template.db;
    return field;
}

// ---- TfrmVWYN277A ------------------------------------------------------------------------------

namespace {

TMaintSpec MakeFieldSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN277A"),
                                  QStringLiteral("Corvane Setup : CSV Template Field Definitions"),
                                  QStringLiteral("vcCSVTemplateFields"));
    s.changeFocus = QStringLiteral("edSeqNo");
    s.validateOnDelete = false;
    s.enterSaves = QStringLiteral("edColName");
    s.setsRelocation = true;
    s.fields = {
        TFieldDef{"edTemplateCode", "Template Code", Kind::Upper, 20, "", "TemplateCode", {},
                  true},
        {"edSeqNo", "Display Sequence", Kind::Digits, 9, "0", "SeqNo"},
        {"edColDesc", "Column Description", Kind::Text, 50, "", "ColDesc"},
        {"edColName", "Column Name", Kind::Text, 50, "", "ColName"},
    };
    s.insertColumns = {"[SeqNo]", "[TemplateCode]", "[ColDesc]", "[ColName]"};
    // TemplateCode is inserted but not updated, so a change cannot move a field to another
    // template.
    s.updateColumns = {"[SeqNo]", "[ColDesc]", "[ColName]"};
    return s;
}

} // namespace

TfrmVWYN277A::TfrmVWYN277A(QWidget *parent)
    : TPlainMaintScreen(MakeFieldSpec(), QStringLiteral("CSV Template Field Name"), {}, parent)
{
    // The combo takes the edit's place when a database is chosen.
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    // Finds the grid row of the edit, so that the combo can be laid over the same place. Both
    // widgets stay in the layout and FormShow makes one of them visible.
    FieldLayout()->getItemPosition(FieldLayout()->indexOf(Field(QStringLiteral("edColName"))),
                                   &row, &column, &rowSpan, &columnSpan);
    cmbColName = AddCatalogueCombo(pnlMain, FieldLayout(), row, Spec().labelWidth,
                                   QStringLiteral("cmbColName"), QStringLiteral("Column Name"),
                                   &m_colNameRow);
    // The same limit as the edit it stands in for.
    cmbColName->lineEdit()->setMaxLength(50);
    m_colNameRow->hide();
    // The activated signal comes from a choice by the user and not from addItems or setEditText,
    // so filling the combo or loading a stored row leaves the description alone.
    connect(cmbColName, &QComboBox::activated, this, [this] {
        RunGuarded(Spec().code, QStringLiteral("cmbColNameChange"),
                   [this] { cmbColNameChange(); });
    });

    AddRule(QStringLiteral("edSeqNo"), QStringLiteral("Display Sequence must be entered"),
            [this] { return Text(QStringLiteral("edSeqNo")).toLongLong() == 0; });
    AddRequired(QStringLiteral("edColDesc"), QStringLiteral("Enter a Column Description"));
    // A rule returns true to refuse the input. This one and the next test ComboShown in opposite
    // ways, so the hidden input cannot block a save.
    AddRule(QStringLiteral("edColName"), QStringLiteral("Enter a Column Name"), [this] {
        return !ComboShown() && Text(QStringLiteral("edColName")).trimmed().isEmpty();
    });
    AddRule(QStringLiteral("cmbColName"), QStringLiteral("Select a Column Name from dropdown"),
            [this] {
                const QString text = cmbColName->currentText().trimmed();
                if (ComboShown() && (text.isEmpty() || text == QLatin1String("SELECT COLUMN"))) {
                    // The rule moves the focus itself, to the combo inside its row widget.
                    cmbColName->setFocus(Qt::OtherFocusReason);
                    return true;
                }
                return false;
            });
    // The query looks for the same description within one template, so two templates may both have
    // a "Date" field.
    AddDuplicateCheck(
        QStringLiteral("edColDesc"),
        [this] {
            return QStringLiteral("SELECT RecID FROM vcCSVTemplateFields WITH (NOLOCK)")
                   + QStringLiteral(" WHERE TemplateCode = ")
                   + SqlQuoteN(Text(QStringLiteral("edTemplateCode")))
                   + QStringLiteral(" AND ColDesc = ")
                   + SqlQuoteN(Text(QStringLiteral("edColDesc")));
        },
        QStringLiteral("vcCSVTemplateFields"),
        [] { return QStringLiteral("Duplicate Code Entered"); });
}

// Goes by the database name and not by the state of the connection. After a failed connection the
// combo is therefore still shown, with an empty list, and a name can be typed into it.
bool TfrmVWYN277A::ComboShown() const
{
    return !xDatabase.isEmpty();
}

void TfrmVWYN277A::FormShow()
{
    // A delete needs no choice of columns, so no connection is opened for it.
    if (xFunction != 3 && !xDatabase.host.isEmpty()) {
        if (ConnectTemplateDatabase(m_catalogue, xDatabase, Spec().code) && LoadColumnNames())
            ShowStatus(QStringLiteral("Info"), QStringLiteral("Select Column Name"));
    }
    // An add proposes the next number from the count of listed fields: with 4 rows it offers 5,
    // with none 1. It is the count and not the highest SeqNo in use.
    if (xFunction == 1) {
        SetText(QStringLiteral("edTemplateCode"), xTemplateCode);
        SetText(QStringLiteral("edSeqNo"), QString::number(xRowCount + 1));
    }
    TPlainMaintScreen::FormShow();
    const bool combo = ComboShown();
    Field(QStringLiteral("edColName"))->setVisible(!combo);
    m_colNameRow->setVisible(combo);
    m_colNameRow->setEnabled(xFunction != 3);
}

// Fills the combo from the linked table. A table without columns still counts as success and
// leaves just the prompt; a failed query does not.
bool TfrmVWYN277A::LoadColumnNames()
{
    bool ok = false;
    const QStringList names = CatalogueColumnNames(m_catalogue, xTableName, &ok);
    if (!ok) {
        ShowStatus(QStringLiteral("Error"), QStringLiteral("Cannot populate Columns"));
        return false;
    }
    cmbColName->addItems(names);
    // Filling an empty combo selects its first item, so the prompt is set afterwards; otherwise
    // the first column would look chosen. The rule for cmbColName refuses exactly this text, so
    // the two must stay the same.
    cmbColName->setEditText(QStringLiteral("SELECT COLUMN"));
    return true;
}

bool TfrmVWYN277A::ExtractData()
{
    const bool ok = TPlainMaintScreen::ExtractData();
    // A change shows the stored column in the combo too, so that it need not be chosen again.
    if (ok)
        cmbColName->setEditText(Text(QStringLiteral("edColName")));
    return ok;
}

// Queries m_catalogue again at each choice, which is why FormShow leaves that connection open.
// With the connection closed the lookup gives an empty text, and the description is cleared.
void TfrmVWYN277A::cmbColNameChange()
{
    // Also an empty description replaces what was typed.
    SetText(QStringLiteral("edColDesc"),
            CatalogueColumnDescription(m_catalogue, xTableName, cmbColName->currentText()));
}

// With the combo in use the edit is hidden and may hold an old name, so ColName is taken from the
// combo, trimmed as in its rule. The other columns go to the base class.
QString TfrmVWYN277A::ColumnLiteral(const QString &column) const
{
    if (ComboShown() && column == QLatin1String("ColName"))
        return SqlQuoteN(cmbColName->currentText().trimmed());
    return TPlainMaintScreen::ColumnLiteral(column);
}
