#include "screens/masters/vwyn320.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FixedCombo.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/RadioGroup.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

namespace {

const QString kHelpCaption = QStringLiteral("CORVANE : Form Help - Parameters and Access Rights");
/// Background of the read-only header edits of the detail screens.
constexpr int kHeaderColour = 15398122;

GridColumn Hidden(const QString &field)
{
    GridColumn c;
    c.field = field;
    c.visible = false;
    return c;
}

GridColumn Shown(const QString &field, const QString &caption, int width)
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    return c;
}

TListSpec MakeFormsSpec()
{
    const QList<GridColumn> columns = {Hidden(QStringLiteral("RECID")),
                                       Hidden(QStringLiteral("MODCODE")),
                                       Shown(QStringLiteral("FormCode"), {}, 160),
                                       Shown(QStringLiteral("Description"), {}, 320),
                                       Shown(QStringLiteral("Notes"), {}, 420)};
    TListSpec s = PlainListSpec(QStringLiteral("VWYN320"), kHelpCaption,
                                QStringLiteral("vcHelpHdr"),
                                QStringLiteral(" ORDER BY [FormCode] "), columns);
    s.db = TScreenDb::Remote;
    s.selectSql = QStringLiteral("SELECT * FROM vcHelpHdr WITH (NOLOCK) ");
    s.suiteWhere = QStringLiteral(" WHERE [Suite] = ");
    s.filter.label = QStringLiteral("Select a Module");
    s.filter.lookupTable = QStringLiteral("VCMODULES");
    s.filter.where = QStringLiteral(" AND [ModCode] = ");
    s.filter.initial = QStringLiteral("STK");
    s.heightLess = 200;
    s.size = {1010, 560};
    s.activationFlags = QStringLiteral("NNN");
    s.busyCursor = true;
    s.relocation = TRelocate::Globals;
    s.searchFields = {QStringLiteral("FormCode"), QStringLiteral("Description")};
    return s;
}

// Connects the cloud control database for a list screen; on failure the screen closes once
// the show has finished (the error was shown).
bool ConnectList(TListScreen *list, TCloudServer &server, QWidget *label)
{
    TCloudControlOptions options;
    options.program = list->Spec().code;
    options.owner = list;
    options.queryOptions = false;
    options.connectionLabel = label;
    if (ConnectCloudControl(options, server))
        return true;
    QTimer::singleShot(0, list, [list] { list->close(); });
    return false;
}

} // namespace

// ---- TfrmVWYN320 -------------------------------------------------------------------------------

TfrmVWYN320::TfrmVWYN320(QWidget *parent)
    : TPlainListScreen(MakeFormsSpec(), kHelpCaption, parent)
{
    lblConnection = new QLabel(QStringLiteral("* Connected to Cloud DB"), this);
    lblConnection->setObjectName(QStringLiteral("lblConnection"));
    QFont bold = lblConnection->font();
    bold.setBold(true);
    lblConnection->setFont(bold);
    lblConnection->setStyleSheet(QStringLiteral("color: #B00000;"));
    lblConnection->setVisible(false);
    if (auto *top = qobject_cast<QHBoxLayout *>(layout()->itemAt(0)->layout()))
        top->addWidget(lblConnection);

    // Ctrl+Enter changes the form; Enter and a double click open its lines.
    if (auto *update = findChild<QAction *>(QStringLiteral("acUpdate")))
        update->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    AddCommandGroup(QStringLiteral("dxDetails"), QStringLiteral("Details"),
                    {QStringLiteral("dxDetailLines"), QStringLiteral("Details Lines"),
                     QStringLiteral("acDetailLines"), {}, [this] { dxDetailLinesClick(); }});
    disconnect(cxGrid1, &crv::ui::DataGrid::rowDoubleClicked, this, nullptr);
    const auto details = [this] {
        RunGuarded(Spec().code, QStringLiteral("dxDetailLinesClick"),
                   [this] { dxDetailLinesClick(); });
    };
    connect(cxGrid1, &crv::ui::DataGrid::rowDoubleClicked, this, details);
    connect(cxGrid1, &crv::ui::DataGrid::enterPressed, this, details);
}

void TfrmVWYN320::FormShow()
{
    if (ConnectList(this, sCloud, lblConnection))
        TPlainListScreen::FormShow();
}

void TfrmVWYN320::FormClose()
{
    TPlainListScreen::FormClose();
    // Another cloud screen that is still open keeps the connection.
    ReleaseCloudControl(this);
}

void TfrmVWYN320::OpenMaintenance(int mode)
{
    if (mode != 1 && cxGrid1->focusedRow() < 0)
        return;
    gRecID = mode == 1 ? 0 : cxGrid1->focusedValue(QStringLiteral("RecID")).toInt();
    gRelocateRow = false;
    TPlainListScreen::OpenMaintenance(mode);
}

TMaintScreen *TfrmVWYN320::CreateMaintenance()
{
    auto *form = new TfrmVWYN320A;
    form->xModCode = FilterCode();
    form->xModName = FilterText();
    return form;
}

void TfrmVWYN320::dxDetailLinesClick()
{
    // An empty list has no form whose lines could be kept.
    if (cxGrid1->focusedRow() < 0)
        return;
    ClearParamCache();
    auto *lines = new TfrmVWYN320B;
    lines->SetHeader(FilterCode(), cxGrid1->focusedValue(QStringLiteral("FormCode")).toString(),
                     cxGrid1->focusedValue(QStringLiteral("Description")).toString());
    ExecModal(lines, window());
}

// ---- TfrmVWYN320A ------------------------------------------------------------------------------

namespace {

TMaintSpec MakeFormSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN320A"),
                                  QStringLiteral("CORVANE : Form Help "),
                                  QStringLiteral("vcHelpHdr"));
    s.db = TScreenDb::Remote;
    s.keyField = QStringLiteral("edFormCode");
    s.changeFocus = QStringLiteral("edDescription");
    s.heading = QStringLiteral("memModule");
    s.fields = {
        {"edFormCode", "Form Code", Kind::Upper, 20, "", "FormCode"},
        {"edDescription", "Description", Kind::Text, 50, "", "Description"},
        Wide({"memNotes", "Form Description", Kind::Memo, 0, "", "Notes"}, 460),
    };
    s.suiteColumn = QStringLiteral("Suite");
    s.computedColumns = {QStringLiteral("ModCode")};
    s.insertColumns = {"[Suite]", "[ModCode]", "[FormCode]", "[Description]", "[Notes]"};
    s.updateColumns = {"[Description]", "[Notes]"};
    s.validateOnDelete = false;
    s.setsRelocation = true;
    return s;
}

} // namespace

TfrmVWYN320A::TfrmVWYN320A(QWidget *parent)
    : TPlainMaintScreen(MakeFormSpec(), QStringLiteral("CORVANE : Form Help "), {}, parent)
{
    AddRequired(QStringLiteral("edFormCode"), QStringLiteral("Enter the FormCode"));
    AddDuplicateCheck(
        QStringLiteral("edFormCode"),
        [this] {
            return QStringLiteral("SELECT [RecID] FROM [vcHelpHdr] WITH (NOLOCK) ")
                   + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(xSuite)
                   + QStringLiteral(" AND [ModCode] = ") + SqlQuote(xModCode)
                   + QStringLiteral(" AND [FormCode] = ")
                   + SqlQuote(Text(QStringLiteral("edFormCode")));
        },
        QStringLiteral("vcHelpHdr"), [] { return QStringLiteral("Duplicate Form Code Entered"); },
        &gData.RemoteDB);
}

void TfrmVWYN320A::FormShow()
{
    xHeading = xModName;
    TPlainMaintScreen::FormShow();
}

QString TfrmVWYN320A::ColumnLiteral(const QString &column) const
{
    if (column.contains(QLatin1String("ModCode"), Qt::CaseInsensitive))
        return SqlQuoteN(xModCode);
    return TPlainMaintScreen::ColumnLiteral(column);
}

// ---- TfrmVWYN320B ------------------------------------------------------------------------------

namespace {

TListSpec MakeLinesSpec()
{
    GridColumn type = Shown(QStringLiteral("Type"), {}, 100);
    type.kind = GridColumn::Kind::Lookup;
    type.lookup = {{QStringLiteral("A"), QStringLiteral("Access")},
                   {QStringLiteral("P"), QStringLiteral("Parameter")},
                   {QStringLiteral("S"), QStringLiteral("Shortcut")}};
    GridColumn num = Shown(QStringLiteral("Num"), {}, 70);
    num.centred = true;
    const QList<GridColumn> columns = {
        Hidden(QStringLiteral("RECID")), Hidden(QStringLiteral("MODCODE")), type,
        Shown(QStringLiteral("ParamModCode"), QStringLiteral("Module"), 90), num,
        Shown(QStringLiteral("Shortcut"), QStringLiteral("Shortcut Key"), 130),
        Shown(QStringLiteral("Notes"), {}, 420)};
    TListSpec s = PlainListSpec(QStringLiteral("VWYN320B"), kHelpCaption,
                                QStringLiteral("vcHelpDetl"),
                                QStringLiteral(" ORDER BY [Type], [ParamModCode], [Num] "),
                                columns);
    s.db = TScreenDb::Remote;
    s.selectSql = QStringLiteral("SELECT * FROM vcHelpDetl WITH (NOLOCK)");
    s.size = {960, 560};
    s.busyCursor = true;
    s.relocation = TRelocate::Globals;
    return s;
}

} // namespace

TfrmVWYN320B::TfrmVWYN320B(QWidget *parent)
    : TPlainListScreen(MakeLinesSpec(), kHelpCaption, parent)
{
    // The header names the form; it cannot be typed in, so every line goes under that form.
    auto *top = new QHBoxLayout;
    top->setContentsMargins(8, 6, 8, 6);
    top->setSpacing(16);
    const auto header = [this, top](const char *name, const char *label, int length) {
        auto *edit = new crv::ui::LabeledEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setLabelText(QString::fromLatin1(label));
        edit->setMaxLength(length);
        edit->setReadOnly(true);
        edit->setTabStop(false);
        edit->setColor(crv::ui::colorFromWindows(kHeaderColour));
        top->addWidget(edit);
        return edit;
    };
    edModCode = header("edModCode", "Module", 10);
    edFormCode = header("edFormCode", "Form Code", 20);
    edDescription = header("edDescription", "Description", 50);
    edDescription->setMinimumWidth(360);
    top->addStretch(1);
    static_cast<QVBoxLayout *>(layout())->insertLayout(0, top);
}

void TfrmVWYN320B::SetHeader(const QString &modCode, const QString &formCode,
                             const QString &description)
{
    edModCode->setText(modCode);
    edFormCode->setText(formCode);
    edDescription->setText(description);
}

void TfrmVWYN320B::FormShow()
{
    if (const QScreen *display = screen()) {
        const int height = display->geometry().height() - 300;
        if (height > 0)
            window()->resize(window()->width(), height);
    }
    TPlainListScreen::FormShow();
}

QString TfrmVWYN320B::GridSql() const
{
    return Spec().selectSql + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(gCurrentSuite)
           + QStringLiteral(" AND [ModCode] = ") + SqlQuote(edModCode->text())
           + QStringLiteral(" AND [FormCode] = ") + SqlQuote(edFormCode->text())
           + Spec().orderBy;
}

void TfrmVWYN320B::OpenMaintenance(int mode)
{
    if (mode != 1 && cxGrid1->focusedRow() < 0)
        return;
    // The list comes back to the line after every modal call, saved or not.
    gRecID = mode == 1 ? 0 : cxGrid1->focusedValue(QStringLiteral("RecID")).toInt();
    gRelocateRow = true;
    TPlainListScreen::OpenMaintenance(mode);
}

TMaintScreen *TfrmVWYN320B::CreateMaintenance()
{
    auto *line = new TfrmVWYN320C;
    line->xModCode = edModCode->text();
    line->xFormCode = edFormCode->text();
    line->xDescription = edDescription->text();
    return line;
}

// ---- TfrmVWYN320C ------------------------------------------------------------------------------

namespace {

TMaintSpec MakeLineSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN320C"), kHelpCaption,
                                  QStringLiteral("vcHelpDetl"));
    s.db = TScreenDb::Remote;
    s.fields = {
        TFieldDef{"edModCode", "Module", Kind::Text, 10, "", ""}.Colour(kHeaderColour),
        TFieldDef{"edFormCode", "Form Code", Kind::Text, 20, "", ""}.Colour(kHeaderColour),
        TFieldDef{"edDescription", "Description", Kind::Text, 50, "", ""}.Colour(kHeaderColour),
        {"cmbParamModCode", "Parameter Module", Kind::Combo, 0, "", "ParamModCode"},
        {"edNum", "Number", Kind::Digits, 9, "0", "Num"},
        TFieldDef{"grpType", "", Kind::Radio, 0, "S", "Type"}.Items(
            {{"A", "User Access", "rbAccess"},
             {"P", "Parameter", "rbParam"},
             {"S", "Shortcut Key", "rbShortcut"}}),
        {"edShortCut", "Shortcut Key", Kind::Text, 50, "", "Shortcut"},
        Wide({"memNotes", "Notes", Kind::Memo, 0, "", "Notes"}, 460),
    };
    for (int i = 0; i < 3; ++i)
        s.fields[i].readOnly = true;
    s.addFocus = QStringLiteral("cmbParamModCode");
    s.changeFocus = QStringLiteral("cmbParamModCode");
    s.suiteColumn = QStringLiteral("Suite");
    s.computedColumns = {QStringLiteral("ModCode"), QStringLiteral("FormCode")};
    s.insertColumns = {"[Suite]", "[ModCode]", "[FormCode]", "[Type]", "[ParamModCode]", "[Num]",
                       "[Shortcut]", "[Notes]"};
    s.updateColumns = {"[Type]", "[ParamModCode]", "[Num]", "[Shortcut]", "[Notes]"};
    s.validateOnDelete = false;
    s.setsRelocation = true;
    return s;
}

} // namespace

TfrmVWYN320C::TfrmVWYN320C(QWidget *parent)
    : TPlainMaintScreen(MakeLineSpec(), kHelpCaption, {}, parent)
{
    Combo(QStringLiteral("cmbParamModCode"))->setMaxVisibleItems(25);
    connect(qobject_cast<crv::ui::RadioGroup *>(Field(QStringLiteral("grpType"))),
            &crv::ui::RadioGroup::valueChosen, this, [this] { ShowShortcut(); });

    AddRule(QStringLiteral("grpType"), QStringLiteral("Select Access or Parameter Type"),
            [this] { return sType.trimmed().isEmpty(); });
    AddRule(QStringLiteral("cmbParamModCode"), QStringLiteral("Select the Parameter Type"),
            [this] { return sParamModCode.trimmed().isEmpty(); });
    AddRule(QStringLiteral("edNum"), QStringLiteral("Enter the Number"), [this] {
        return sType != QLatin1String("S") && Text(QStringLiteral("edNum")).toLongLong() == 0;
    });
    AddRequired(QStringLiteral("memNotes"), QStringLiteral("Enter Notes"));
}

void TfrmVWYN320C::FormShow()
{
    SetText(QStringLiteral("edModCode"), xModCode);
    SetText(QStringLiteral("edFormCode"), xFormCode);
    SetText(QStringLiteral("edDescription"), xDescription);
    Load_ParamTypeCombo();
    SetText(QStringLiteral("cmbParamModCode"), xModCode);
    if (xFunction == 1) {
        // The type and module of the line saved before (none after "Details Lines").
        if (!gParamS[1].isEmpty())
            SetText(QStringLiteral("grpType"), gParamS[1]);
        SetText(QStringLiteral("cmbParamModCode"), gParamS[2]);
    }
    TPlainMaintScreen::FormShow();
    ShowShortcut();
}

void TfrmVWYN320C::Load_ParamTypeCombo()
{
    auto *combo = qobject_cast<crv::ui::FixedCombo *>(Field(QStringLiteral("cmbParamModCode")));
    combo->clearItems();
    combo->addFixedItem(QStringLiteral("CO"), QStringLiteral("COMPANY"));
    combo->addFixedItem(QStringLiteral("BR"), QStringLiteral("BRANCH"));
    combo->addFixedItem(QStringLiteral("USR"), QStringLiteral("USER"));
    crv::sql::Query query(&cData.CorvaneCommon);
    query.setSql(QStringLiteral("SELECT [ModCode], [ModName] FROM vcModules WITH (NOLOCK)")
                 + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(xSuite)
                 + QStringLiteral(" ORDER BY [ModCode] "));
    if (!query.open()) {
        ShowSystemError(QStringLiteral("SLC-002"),
                        QStringLiteral("SQL Error: vcModules") + QChar(13) + query.lastError(),
                        QStringLiteral("SysLoadData"), QStringLiteral("Load_ParamTypeCombo"));
        return;
    }
    for (; !query.eof(); query.next())
        combo->addFixedItem(query.field(QStringLiteral("ModCode")).toString(),
                            query.field(QStringLiteral("ModName")).toString());
    query.close();
}

bool TfrmVWYN320C::ExtractData()
{
    const bool ok = TPlainMaintScreen::ExtractData();
    sType = Text(QStringLiteral("grpType"));
    sParamModCode = Text(QStringLiteral("cmbParamModCode"));
    return ok;
}

void TfrmVWYN320C::ShowShortcut()
{
    const bool shown = Text(QStringLiteral("grpType")) == QLatin1String("S");
    Field(QStringLiteral("edShortCut"))->setVisible(shown);
    if (auto *label = findChild<QLabel *>(QStringLiteral("lblShortCut")))
        label->setVisible(shown);
}

bool TfrmVWYN320C::ValidateData()
{
    auto *group = qobject_cast<crv::ui::RadioGroup *>(Field(QStringLiteral("grpType")));
    // The chosen button gives the type; a stored letter no button stands for stays while the
    // user chooses none.
    sType.clear();
    for (int i = 0; i < group->buttons().size(); ++i) {
        if (group->buttons().at(i)->isChecked())
            sType = group->values().at(i);
    }
    if (sType.isEmpty() && Untouched(QStringLiteral("grpType")))
        sType = Text(QStringLiteral("grpType"));
    sParamModCode = Text(QStringLiteral("cmbParamModCode"));
    if (!TPlainMaintScreen::ValidateData())
        return false;
    // Only a type the buttons offer is offered again on the next add.
    gParamS[1] = group->values().contains(sType) ? sType : QString();
    gParamS[2] = sParamModCode;
    return true;
}

QString TfrmVWYN320C::ColumnLiteral(const QString &column) const
{
    if (column.compare(QLatin1String("ModCode"), Qt::CaseInsensitive) == 0)
        return SqlQuoteN(xModCode);
    if (column.compare(QLatin1String("FormCode"), Qt::CaseInsensitive) == 0)
        return SqlQuoteN(xFormCode);
    // A type left as read is written back as stored ("a", which chooses "A").
    if (column.compare(QLatin1String("Type"), Qt::CaseInsensitive) == 0)
        return Untouched(QStringLiteral("grpType")) ? TPlainMaintScreen::ColumnLiteral(column)
                                                    : SqlQuote(sType);
    return TPlainMaintScreen::ColumnLiteral(column);
}
