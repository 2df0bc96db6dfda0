/*
 * Shows the sections in vcVATFormSections, edits one of them at a time and leads on to the boxes
 * of a section. The way to the boxes runs through dxVATFormSectionsClick, which hands the focused
 * row's RecID to a TfrmVWYN152, waits for it to close and then reads the grid again. The VAT type
 * buttons are built by VATTypeField, which the box editor in vwyn152.cpp uses as well, so both
 * windows offer the same two choices.
 */
#include "screens/masters/vwyn150.h"

#include "core/Dialogs.h"
#include "platform/ui/DataGrid.h"
#include "screens/masters/vwyn152.h"

using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

// ---- TfrmVWYN150 -------------------------------------------------------------------------------

TListSpec TfrmVWYN150::MakeSpec()
{
    QList<GridColumn> columns = PlainGridColumns({{"SectionCode", "Section Code"},
                                                  {"Description", "Description"},
                                                  {"VATType", "VAT Type"},
                                                  {"TotalLine", "Total Line"}});
    // PlainGridColumns puts one column ahead of the four named, so 2 is Description, 3 is VATType
    // and 4 is TotalLine. These numbers have to follow when the names above are reordered.
    columns[3].kind = GridColumn::Kind::Lookup;
    columns[3].lookup = {{"I", "Input"}, {"O", "Output"}};
    columns[4].kind = GridColumn::Kind::Check;
    columns[4].centred = true;
    columns[2].width = 300;
    return PlainListSpec(QStringLiteral("VWYN150"), QStringLiteral("VAT201 Form Sections"),
                         QStringLiteral("vcVATFormSections"),
                         QStringLiteral(" ORDER BY SectionCode "), columns);
}

TfrmVWYN150::TfrmVWYN150(QWidget *parent)
    : TPlainListScreen(MakeSpec(), QStringLiteral("VAT Form Sections"), parent)
{
    AddCommandGroup(QStringLiteral("dxVATBoxes"), QStringLiteral("VAT Boxes"),
                    {QStringLiteral("dxVATFormSections"), QStringLiteral("VAT Form Sections"),
                     QStringLiteral("acVATFormSection"), QKeySequence(Qt::Key_F5),
                     [this] { dxVATFormSectionsClick(); }});
    // A double click opens the section's boxes, not "Update".
    disconnect(cxGrid1, &crv::ui::DataGrid::rowDoubleClicked, this, nullptr);
    // Has to come after the disconnect: with a null slot, that call drops every connection from
    // this signal to this screen and would take the new one too. The handler goes through
    // RunGuarded with the screen's code and the routine's name.
    connect(cxGrid1, &crv::ui::DataGrid::rowDoubleClicked, this, [this] {
        RunGuarded(Spec().code, QStringLiteral("dxVATFormSectionsClick"),
                   [this] { dxVATFormSectionsClick(); });
    });
}

TMaintScreen *TfrmVWYN150::CreateMaintenance()
{
    return new TfrmVWYN151;
}

void TfrmVWYN150::dxVATFormSectionsClick()
{
    // A negative row means that nothing is focused, as in an empty grid, so there is no section to
    // open.
    if (cxGrid1->focusedRow() < 0)
        return;
    // Kept in a local because the grid is rebuilt below, and the section is found again by this
    // number and not by its row position.
    const int recId = cxGrid1->focusedValue(QStringLiteral("RecID")).toInt();
    auto *boxes = new TfrmVWYN152;
    // Must be set before the window is shown: its FormShow reads the section by this number.
    boxes->xRecID = recId;
    ExecModal(boxes, window());
    // The focus is put back only when the rebuild succeeded; otherwise there may be no row to look
    // for.
    if (BuildGrid())
        cxGrid1->locate(QStringLiteral("RecID"), recId);
}

// ---- TfrmVWYN151 -------------------------------------------------------------------------------

TFieldDef TfrmVWYN151::VATTypeField(const QString &name, const QString &column)
{
    // The caller names the column: the section editor passes VATType, while the box editor passes
    // an empty name because it supplies the stored type itself. Each item holds the stored value,
    // the wording and the button's object name. "I" is the choice a new section starts with.
    return TFieldDef{name, QStringLiteral("[ VAT Type ]"), Kind::Radio, 0, QStringLiteral("I"),
                     column}
        .Items({{QStringLiteral("I"), QStringLiteral("Input VAT"), QStringLiteral("rbInputVAT")},
                {QStringLiteral("O"), QStringLiteral("Output VAT"),
                 QStringLiteral("rbOutputVAT")}});
}

TMaintSpec TfrmVWYN151::MakeSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN151"),
                                  QStringLiteral("VAT201 Form : Section Definition"),
                                  QStringLiteral("vcVATFormSections"));
    s.keyField = QStringLiteral("edSectionCode");
    s.changeFocus = QStringLiteral("edDescription");
    s.fields = {
        {"edSectionCode", "Section Code", Kind::Upper, 5, "", "SectionCode"},
        {"edDescription", "Description", Kind::Text, 100, "", "Description"},
        TfrmVWYN151::VATTypeField(QStringLiteral("grpVATType"), QStringLiteral("VATType")),
        {"chkTotalLine", "Total Line", Kind::Check, 0, "N", "TotalLine"},
    };
    return s;
}

TfrmVWYN151::TfrmVWYN151(QWidget *parent)
    : TPlainMaintScreen(MakeSpec(), QStringLiteral("VAT201 Form : Section Definition"), {},
                        parent)
{
    AddRequired(QStringLiteral("edSectionCode"), QStringLiteral("Enter the Section Code"));
    AddRequired(QStringLiteral("edDescription"), QStringLiteral("Enter the Section Description"));
}

// Looks at the field and not at the row, which is why the parameter stays unused. It therefore
// relies on the base class having filled the fields already.
void TfrmVWYN151::RowRead(const crv::sql::Query &row)
{
    Q_UNUSED(row)
    // Any stored type but "I" is shown as an output section. The row is noted as read after
    // this, so a save that leaves the buttons alone keeps the stored type as it is.
    if (Text(QStringLiteral("grpVATType")) != QLatin1String("I"))
        SetText(QStringLiteral("grpVATType"), QStringLiteral("O"));
}
