/*
 * Shows the VAT boxes of one section and edits one of them at a time. The opener sets xRecID;
 * FormShow then loads that section into the read-only header, and GridSql takes the section code
 * from there to limit the grid. CreateMaintenance passes code, description and stored VAT type on
 * to a TfrmVWYN153, which displays them and writes code and type into a new box through
 * ColumnLiteral. The type travels as stored in sVATType and xVATType, apart from the buttons,
 * which can show nothing but "I" or "O".
 */
#include "screens/masters/vwyn152.h"

#include "core/Dialogs.h"
#include "data/DataModules.h"
#include "platform/ui/FixedCombo.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/RadioGroup.h"
#include "screens/masters/vwyn150.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using crv::sql::SqlQuote;
using Kind = TFieldDef::Kind;

namespace {

// Used by both reads of the sections table, in ExtractData and in LoadSectionTotal.
const QString kSectionsError = QStringLiteral("SQL Error on Table: vcVATFormSections :-");

} // namespace

// ---- TfrmVWYN152 -------------------------------------------------------------------------------

TListSpec TfrmVWYN152::MakeSpec()
{
    QList<crv::ui::GridColumn> columns = PlainGridColumns({{"SectionCode", "Section Code"},
                                                           {"VATType", "VAT Type"},
                                                           {"VATBoxNo", "VAT Box No."},
                                                           {"Description", "Description"},
                                                           {"SectionTotal", "Section Total"}});
    // Section code and VAT type are the same for the whole list and stand in the header, so their
    // columns are hidden. The indexes count one column that PlainGridColumns puts first: 1 is
    // SectionCode, 2 is VATType, 4 is Description.
    columns[1].visible = false;
    columns[2].visible = false;
    columns[4].width = 300;
    TListSpec s = PlainListSpec(QStringLiteral("VWYN152"),
                                QStringLiteral("VAT201 Form Section Boxes"),
                                QStringLiteral("vcVATForm"), QStringLiteral(" ORDER BY VATBoxNo "),
                                columns);
    s.size = {760, 480};
    return s;
}

TfrmVWYN152::TfrmVWYN152(QWidget *parent)
    : TPlainListScreen(MakeSpec(), QStringLiteral("VAT Section Box Number Definitions"), parent)
{
    // The header shows the section the boxes belong to; it cannot be typed in, so a new box
    // always goes under the stored section.
    auto *top = new QHBoxLayout;
    top->setContentsMargins(8, 6, 8, 6);
    // Builds one header field and adds it to the row, from left to right in the order of the
    // calls. The fields are also out of the tab order, so the keyboard does not stop at them.
    const auto header = [this, top](const char *name, const char *label, int length) {
        auto *edit = new crv::ui::LabeledEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setLabelText(QString::fromLatin1(label));
        edit->setMaxLength(length);
        edit->setReadOnly(true);
        edit->setTabStop(false);
        top->addWidget(edit);
        return edit;
    };
    edSectionCode = header("edSectionCode", "Section Code", 5);
    edDescription = header("edDescription", "Description", 100);
    grpVATType = new crv::ui::RadioGroup(this);
    grpVATType->setObjectName(QStringLiteral("grpVATType"));
    grpVATType->addButton(QStringLiteral("I"), QStringLiteral("Input VAT"),
                          QStringLiteral("rbInputVAT"));
    grpVATType->addButton(QStringLiteral("O"), QStringLiteral("Output VAT"),
                          QStringLiteral("rbOutputVAT"));
    // A radio group has no read-only state set here as the edits do, so it is disabled instead.
    grpVATType->setEnabled(false);
    top->addWidget(grpVATType);
    top->addStretch(1);
    // Position 0 puts the header above everything the base class has laid out. The cast is not
    // checked at run time, so this depends on the base screen using a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertLayout(0, top);
}

// The header is filled before the base class takes over, because GridSql reads the section code
// out of edSectionCode. In the other order, a grid built by the base would ask for an empty code.
// The result of the read is not looked at: after an error message the base call still follows.
void TfrmVWYN152::FormShow()
{
    ExtractData();
    TPlainListScreen::FormShow();
}

// Returns false only when the query fails. A number that finds no row counts as success and leaves
// the header and sVATType as they were.
bool TfrmVWYN152::ExtractData()
{
    crv::sql::Query query(&cData.CorvaneCommon);
    query.setSql(QStringLiteral("SELECT * FROM vcVATFormSections WITH (NOLOCK)")
                 + QStringLiteral(" WHERE RecID = ") + SqlQuote(QString::number(xRecID)));
    if (!query.open()) {
        ShowSystemError(QStringLiteral("999999"), kSectionsError + QChar(13) + query.lastError(),
                        Spec().code, QStringLiteral("ExtractData"));
        return false;
    }
    if (!query.isEmpty()) {
        edSectionCode->setText(query.field(QStringLiteral("SectionCode")).toString());
        edDescription->setText(query.field(QStringLiteral("Description")).toString());
        // The stored type is kept beside the buttons because they cannot show every value. A
        // stored "Z" lights "Output VAT", yet sVATType stays "Z", and that is what a new box
        // receives.
        sVATType = query.field(QStringLiteral("VATType")).toString();
        grpVATType->setValue(sVATType == QLatin1String("I") ? QStringLiteral("I")
                                                             : QStringLiteral("O"));
    }
    query.close();
    return true;
}

// Puts the section condition between the two halves of the spec, so selectSql must not bring a
// WHERE of its own. For section "A1" the text ends in WHERE SectionCode = 'A1' ORDER BY VATBoxNo.
QString TfrmVWYN152::GridSql() const
{
    return Spec().selectSql + QStringLiteral(" WHERE SectionCode = ")
           + SqlQuote(edSectionCode->text()) + Spec().orderBy;
}

TMaintScreen *TfrmVWYN152::CreateMaintenance()
{
    auto *box = new TfrmVWYN153;
    // The editor gets copies of the header's values before it is shown, since its FormShow and
    // ColumnLiteral work from these members and do not read the section again.
    box->xSectionCode = edSectionCode->text();
    box->xSectionDesc = edDescription->text();
    box->xVATType = sVATType;
    return box;
}

// ---- TfrmVWYN153 -------------------------------------------------------------------------------

TMaintSpec TfrmVWYN153::MakeSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN153"),
                                  QStringLiteral("VAT201 Form : Section VATBox Definition"),
                                  QStringLiteral("vcVATForm"));
    s.keyField = QStringLiteral("edVATBoxNo");
    s.changeFocus = QStringLiteral("edDescription");
    s.fields = {
        TFieldDef{"edSectionCode", "Section Code", Kind::Upper, 5, "", ""}.Colour(-1),
        TFieldDef{"edSectionDesc", "Description", Kind::Text, 100, "", ""}.Colour(-1),
        TfrmVWYN151::VATTypeField(QStringLiteral("grpVATType"), QString()),
        {"edVATBoxNo", "VAT Box No.", Kind::Upper, 5, "", "VATBoxNo"},
        {"edDescription", "Description", Kind::Text, 100, "", "Description"},
        TFieldDef{"cmbTotalSection", "Total to Section", Kind::Combo, 0, "", "SectionTotal"}
            .Items({{QString(), QString()}}),
    };
    // Counts on the three section fields being first in the list. A field put in front of them
    // would become read-only in place of grpVATType.
    for (int i = 0; i < 3; ++i)
        s.fields[i].readOnly = true;
    // Section code and type are written when a box is added, with values from ColumnLiteral since
    // they are listed as computed. They are missing from the update columns, so a later change to
    // a box keeps what was stored.
    s.insertColumns = {"SectionCode", "VATType", "[VATboxno]", "Description", "SectionTotal"};
    s.computedColumns = {"SectionCode", "VATType"};
    s.updateColumns = {"[VATboxno]", "Description", "SectionTotal"};
    return s;
}

TfrmVWYN153::TfrmVWYN153(QWidget *parent)
    : TPlainMaintScreen(MakeSpec(), QStringLiteral("VAT201 Form : Section VATBox Definition"), {},
                        parent)
{
    AddRequired(QStringLiteral("edVATBoxNo"), QStringLiteral("Enter the VAT Box Number"));
    AddRequired(QStringLiteral("edDescription"), QStringLiteral("Enter the VAT Box Description"));
    // Box numbers are unique over the whole layout, not per section.
    AddDuplicateCheck(
        QStringLiteral("edVATBoxNo"),
        [this] {
            return QStringLiteral("SELECT RecID FROM vcVATForm WITH (NOLOCK) ")
                   + QStringLiteral(" WHERE VATBoxNo = ")
                   + SqlQuote(Text(QStringLiteral("edVATBoxNo")));
        },
        QStringLiteral("vcVATForm"), [] { return QStringLiteral("Duplicate VAT Box No Entered"); });

    // The section the box belongs to sits in a disabled group; the box's own entries in
    // their group under it.
    auto *section = groupFields(QString(), QStringLiteral("grpSection"),
                                {QStringLiteral("edSectionCode"), QStringLiteral("edSectionDesc"),
                                 QStringLiteral("grpVATType")});
    // Disabling a group box disables the widgets in it as well, so one call covers the three
    // section fields.
    section->setEnabled(false);
    groupFields(QStringLiteral("[ VAT Box Definition ]"), QStringLiteral("grpVATBox"),
                {QStringLiteral("edVATBoxNo"), QStringLiteral("edDescription"),
                 QStringLiteral("cmbTotalSection")});
}

// Moves the named fields, with their labels, out of the form's grid into a new group box, which
// takes the place of the first of them. The names set the order inside the box, and each has to
// belong to a field that is still in that grid.
QGroupBox *TfrmVWYN153::groupFields(const QString &title, const QString &name,
                                    const QStringList &fields)
{
    QGridLayout *grid = FieldLayout();
    auto *group = new QGroupBox(title, pnlMain);
    group->setObjectName(name);
    auto *inner = new QGridLayout(group);
    // Takes in the labels of the whole panel; the right one is picked below by its buddy, the
    // field it belongs to.
    const QList<QLabel *> labels = pnlMain->findChildren<QLabel *>();
    int firstRow = -1;
    int row = 0;
    for (const QString &fieldName : fields) {
        QWidget *field = Field(fieldName);
        int at = 0, column = 0, rowSpan = 0, columnSpan = 0;
        // The position has to be asked for before the field is removed, as the grid forgets it
        // afterwards. Only the first field's row is kept: for fields in rows 3, 4 and 5 the group
        // goes into row 3.
        grid->getItemPosition(grid->indexOf(field), &at, &column, &rowSpan, &columnSpan);
        firstRow = firstRow < 0 ? at : firstRow;
        grid->removeWidget(field);
        QLabel *label = nullptr;
        for (QLabel *l : labels) {
            if (l->buddy() == field)
                label = l;
        }
        // Removing a widget from a layout does not delete it; adding it to the inner grid makes
        // the group its parent. A field without a label takes both columns.
        if (label) {
            grid->removeWidget(label);
            inner->addWidget(label, row, 0);
            inner->addWidget(field, row, 1, Qt::AlignLeft);
        } else {
            inner->addWidget(field, row, 0, 1, 2, Qt::AlignLeft);
        }
        ++row;
    }
    inner->setColumnStretch(1, 1);
    grid->addWidget(group, firstRow, 0, 1, 3);
    return group;
}

void TfrmVWYN153::FormShow()
{
    SetText(QStringLiteral("edSectionCode"), xSectionCode);
    SetText(QStringLiteral("edSectionDesc"), xSectionDesc);
    // Affects the display only: xVATType keeps the stored type for saving.
    SetText(QStringLiteral("grpVATType"),
            xVATType == QLatin1String("I") ? QStringLiteral("I") : QStringLiteral("O"));
    // The combo gets its items before the base class runs, so a stored total section set from then
    // on finds its item.
    LoadSectionTotal();
    TPlainMaintScreen::FormShow();
    // Comes after the base call, so that nothing done there leaves the buttons enabled.
    Field(QStringLiteral("grpVATType"))->setEnabled(false);
}

// Offers just the sections marked as total lines, the ones saved with "Y" from the section
// editor's check box. They are added to the blank item from MakeSpec, which lets a box go without
// a total section. If the query fails, the message is shown and the blank item is the only choice.
void TfrmVWYN153::LoadSectionTotal()
{
    auto *combo = qobject_cast<crv::ui::FixedCombo *>(Field(QStringLiteral("cmbTotalSection")));
    crv::sql::Query query(&cData.CorvaneCommon);
    query.setSql(QStringLiteral("SELECT * FROM vcVATFormSections WITH (NOLOCK)")
                 + QStringLiteral(" WHERE TotalLine = ") + SqlQuote(QStringLiteral("Y"))
                 + QStringLiteral(" ORDER BY SectionCode"));
    if (!query.open()) {
        ShowSystemError(QStringLiteral("999999"), kSectionsError + QChar(13) + query.lastError(),
                        Spec().code, QStringLiteral("LoadSectionTotal"));
        return;
    }
    // Each item keeps its section code, so a code holding "-" is written whole.
    for (; !query.eof(); query.next())
        combo->addFixedItem(query.field(QStringLiteral("SectionCode")).toString(),
                            query.field(QStringLiteral("Description")).toString());
    query.close();
}

QString TfrmVWYN153::ColumnLiteral(const QString &column) const
{
    // A box takes the section shown and the section's type at the time it is added.
    if (column == QLatin1String("SectionCode"))
        return SqlQuote(xSectionCode);
    // Writes the type as stored, not as the buttons show it, so a section of type "Z" gives a box
    // of type "Z" and not "O".
    if (column == QLatin1String("VATType"))
        return SqlQuote(xVATType);
    // The remaining columns belong to entry fields and are left to the base class.
    return TPlainMaintScreen::ColumnLiteral(column);
}
