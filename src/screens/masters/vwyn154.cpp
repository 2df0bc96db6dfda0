#include "screens/masters/vwyn154.h"

#include "core/Globals.h"

using crv::sql::SqlQuote;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

TListSpec TfrmVWYN154::MakeSpec()
{
    QList<GridColumn> columns = PlainGridColumns({{"SeqNo", "Sort Seq."},
                                                  {"VATCode", "VAT Code"},
                                                  {"VATDesc", ""},
                                                  {"VATRate", "VAT Rate [%]"},
                                                  {"Usage", "Corvane Usage"},
                                                  {"SARSVATCode", "SARS Code"},
                                                  {"SARSVATDesc", "SARS Description"}});
    for (const int i : {1, 2, 4})
        columns[i].centred = true;
    columns[3].width = 220;
    columns[4].displayFormat = QStringLiteral("#,##0.00");
    columns[5].kind = GridColumn::Kind::Lookup;
    columns[5].lookup = {{"0", "Stock Items Only"},
                         {"1", "Input & OutPut"},
                         {"2", "Input Only"},
                         {"3", "Output Only"}};
    columns[7].width = 250;
    TListSpec s = PlainListSpec(QStringLiteral("VWYN154"),
                                QStringLiteral("VAT Code Master Maintenance"),
                                QStringLiteral("vcSysVATCodes"), QStringLiteral(" ORDER BY SeqNo "),
                                columns);
    s.suiteWhere = QStringLiteral(" WHERE Suite = ");
    s.activationFlags = QStringLiteral("NNN");
    s.busyCursor = true;
    s.relocation = TRelocate::Globals;
    s.size = {1010, 560};
    return s;
}

TfrmVWYN154::TfrmVWYN154(QWidget *parent)
    : TPlainListScreen(MakeSpec(), QStringLiteral("VAT Codes"), parent)
{
}

void TfrmVWYN154::OpenMaintenance(int mode)
{
    if (mode != 1 && cxGrid1->focusedRow() < 0)
        return;     // an empty list opens nothing to change
    // The row shown, none on add; the maintenance screen asks for the relocation.
    gRelocateRow = false;
    gRecID = mode == 1 ? 0 : cxGrid1->focusedValue(QStringLiteral("RecID")).toInt();
    TPlainListScreen::OpenMaintenance(mode);
}

TMaintScreen *TfrmVWYN154::CreateMaintenance()
{
    return new TfrmVWYN154A;
}

TMaintSpec TfrmVWYN154A::MakeSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN154A"),
                                  QStringLiteral("VAT Code Maintenance"),
                                  QStringLiteral("vcSysVATCodes"));
    s.keyField = QStringLiteral("edVATCode");
    s.changeFocus = QStringLiteral("edVATDesc");
    s.fields = {
        TFieldDef{"edSeqNo", "Sort Sequence", Kind::Digits, 2, "0", "SeqNo"}.Align(Qt::AlignCenter),
        TFieldDef{"edVATCode", "VAT Code", Kind::Upper, 2, "", "VATCode"}.Align(Qt::AlignCenter),
        {"edVATDesc", "Description", Kind::Upper, 30, "", "VATDesc"},
        TFieldDef{"edVATRate", "VAT Rate", Kind::Decimal, 10, "0.00", "VATRate", "  %"}
            .Decimals(2),
        TFieldDef{"edSARSVATCode", "SARS VAT Code", Kind::Upper, 20, "", "SARSVATCode"}
            .Align(Qt::AlignCenter),
        {"edSARSVATDesc", "SARS VAT Desc.", Kind::Memo, 0, "", "SARSVATDesc"},
        TFieldDef{"cmbUsage", "System Usage", Kind::Combo, 0, "", "Usage"}.Items(
            {{"0", "Stock Item Usage Only"}, {"1", "Input & OutPut"}, {"2", "Input Only"},
             {"3", "Output Only"}}),
    };
    s.suiteColumn = QStringLiteral("Suite");
    s.validateOnDelete = false;
    return s;
}

TfrmVWYN154A::TfrmVWYN154A(QWidget *parent)
    : TPlainMaintScreen(MakeSpec(), QStringLiteral("VAT Codes"), {}, parent)
{
    AddRequired(QStringLiteral("edVATCode"), QStringLiteral("Enter the VAT Code"));
    AddRequired(QStringLiteral("edVATDesc"), QStringLiteral("Enter the VAT Code Description"));
    AddRequired(QStringLiteral("cmbUsage"), QStringLiteral("Select the Usage of this VAT Code "));
    AddDuplicateCheck(
        QStringLiteral("edVATCode"),
        [this] {
            return QStringLiteral("SELECT RECID FROM vcSysVATCodes WITH (NOLOCK)")
                   + QStringLiteral(" WHERE Suite = ") + SqlQuote(xSuite)
                   + QStringLiteral(" AND VATCode = ")
                   + SqlQuote(Text(QStringLiteral("edVATCode")));
        },
        QStringLiteral("vcSysVATCodes"), [] { return QStringLiteral("Duplicate Code Entered"); });
}

void TfrmVWYN154A::FormShow()
{
    gRelocateRow = true;
    TPlainMaintScreen::FormShow();
}
