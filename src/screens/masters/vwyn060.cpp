/*
 * Lists and maintains the vcSysParmControl rows of one level (company, branch, module or user) in
 * the current suite. The user picks a level, and for module or user also a module; btnExtractClick
 * stores the choice in sParmType and sModCode, from which GridSql builds the query and
 * CreateMaintenance fills the new window. Until a level has been loaded, lExtracted keeps
 * maintenance shut. The maintenance window proposes the next parameter number from vcModules,
 * shows or hides its combo helpers to suit the field values, and passes the display sequence back
 * so that the list can find the row again.
 */
#include "screens/masters/vwyn060.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Lookups.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FixedCombo.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NavBar.h"
#include "screens/pattern/FieldWidgets.h"
#include "screens/pattern/ScreenKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using crv::sql::SqlQuote;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

namespace {

const QString kParmName = QStringLiteral("vcSysParmControl");

// Help text only: it is shown in memSQLNotes, and nothing here acts on the key words.
const QString kNotes = QStringLiteral(
    "  The following are key words that apply when added to the end of the SQL Statement\n"
    "    a. Adding a '%' as the last character ignores the Company and Branch Field in the SQL\n"
    "    b. Adding a '@' as the last character uses the default company BUT ignores the Branch "
    "Field\n"
    "    c. Adding *BLANK* will add a blank line in the ComboBox\n"
    "    d. Adding *ALL* will add an ALL option to the ComboBox\n"
    "    e. Adding *COMMON* will build the SQL from the Common DB Table");

// Turns the stored level letter into the text for edParmType. An unknown letter gives an empty
// string, so the field shows blank.
QString LevelText(const QString &type)
{
    if (type == QLatin1String("C"))
        return QStringLiteral("Company Parameters");
    if (type == QLatin1String("B"))
        return QStringLiteral("Branch Parameters");
    if (type == QLatin1String("M"))
        return QStringLiteral("Module Parameters");
    if (type == QLatin1String("U"))
        return QStringLiteral("User Parameters");
    return {};
}

} // namespace

// ---- TfrmVWYN060 -------------------------------------------------------------------------------

TListSpec TfrmVWYN060::MakeSpec()
{
    TListSpec s;
    s.code = QStringLiteral("VWYN060");
    s.title = QStringLiteral("System Parameter Control");
    s.caption = QStringLiteral("Parameter Control");
    s.table = kParmName;
    s.selectSql = QStringLiteral("SELECT * FROM vcSysParmControl WITH (NOLOCK) ");
    s.heightLess = 200;
    s.enterOpensFindPanel = false;
    // The base does no relocation for this list; AfterMaintenance finds the row by its display
    // sequence.
    s.relocation = TRelocate::None;
    s.maintTopSteps = 2;
    s.gridErrorNo = QStringLiteral("900015");
    s.gridErrorText = QStringLiteral("SQL Error on Table: vcSysParmControl");
    s.exportCsv.table = kParmName;
    s.size = {1010, 560};
    GridColumn hidden;
    hidden.visible = false;
    GridColumn fieldType;
    // The table holds one letter and the grid shows the text. The letters match those of
    // cmbFieldType in TfrmVWYN060A::MakeSpec, so a new type has to be added in both places.
    fieldType.kind = GridColumn::Kind::Lookup;
    fieldType.lookup = {{"E", "TextBox"}, {"N", "NumberBox"}, {"C", "Combo Box"},
                        {"D", "Date Field"}};
    GridColumn runSql;
    runSql.kind = GridColumn::Kind::Lookup;
    runSql.lookup = {{"Y", "Yes"}, {"N", "No"}, {"A", "Use Alt"}};
    s.columns = {ListColumn(hidden, "RecID", "", 0),
                 ListColumn(hidden, "ParmType", "", 0),
                 ListColumn(hidden, "ModCode", "", 0),
                 ListColumn({}, "DispSeq", "Display Seq.", 90),
                 ListColumn({}, "ParmNo", "Param.No.", 80),
                 ListColumn({}, "ParmName", "Description", 250),
                 ListColumn({}, "DefaultValue", "Default Value", 110),
                 ListColumn(fieldType, "FieldType", "Field Type", 90),
                 ListColumn(runSql, "RunSQL", "Run SQL", 70),
                 ListColumn({}, "SQLString", "SQL String", 250)};
    return s;
}

TfrmVWYN060::TfrmVWYN060(QWidget *parent) : TListScreen(MakeSpec(), parent)
{
    auto *group = new QGroupBox(QStringLiteral("[ Parameter Type ]"), this);
    group->setObjectName(QStringLiteral("grpParmType"));
    auto *row = new QHBoxLayout(group);
    const auto radio = [this, group, row](const char *name, const char *caption) {
        auto *button = new QRadioButton(QString::fromLatin1(caption), group);
        button->setObjectName(QString::fromLatin1(name));
        row->addWidget(button);
        // Changing level fires toggled twice, once for the button going off and once for the one
        // coming on. ParmTypeClicked reads the buttons' state instead of the argument, so running
        // twice does no harm.
        connect(button, &QRadioButton::toggled, this, [this, button](bool on) {
            RunGuarded(Spec().code, QStringLiteral("rbClick"), [this, button, on] {
                // Has to come before setFocus, since a disabled combo cannot take the focus and
                // this call enables it.
                ParmTypeClicked();
                // "Module" and "User" hand the focus to the module combo when chosen.
                if (on && (button == rbModule || button == rbUser))
                    cmbModules->setFocus(Qt::OtherFocusReason);
            });
        });
        return button;
    };
    // The lambda above compares against these members, so they must all be assigned before any
    // button is checked; the first check is made in FormShow.
    rbCompany = radio("rbCompany", "Company");
    rbBranch = radio("rbBranch", "Branch");
    rbModule = radio("rbModule", "Module");
    rbUser = radio("rbUser", "User");
    auto *label = new QLabel(QStringLiteral("Select a Module"), group);
    cmbModules = new crv::ui::LookupCombo(group);
    cmbModules->setObjectName(QStringLiteral("cmbModules"));
    cmbModules->setMinimumWidth(240);
    label->setBuddy(cmbModules);
    auto *load = new QPushButton(QStringLiteral("Load Parameters"), group);
    load->setObjectName(QStringLiteral("btnExtract"));
    connect(load, &QPushButton::clicked, this, [this] {
        RunGuarded(Spec().code, QStringLiteral("btnExtractClick"), [this] { btnExtractClick(); });
    });
    row->addWidget(label);
    row->addWidget(cmbModules);
    row->addWidget(load);
    row->addStretch(1);
    // The suite combo sits in its own group box beside the level's.
    auto *suiteRow = qobject_cast<QHBoxLayout *>(layout()->itemAt(0)->layout());
    // Relies on the first item of the window's layout being the horizontal box with the suite
    // combo. Taking a widget out of a layout does not hide it, hence the hide() for the label.
    suiteRow->removeWidget(lblSuite);
    suiteRow->removeWidget(cmbSuite);
    lblSuite->hide();
    auto *grpSuite = new QGroupBox(QStringLiteral("Select Suite"), this);
    grpSuite->setObjectName(QStringLiteral("grpSuite"));
    auto *suiteBox = new QHBoxLayout(grpSuite);
    suiteBox->addWidget(cmbSuite);
    suiteRow->insertWidget(0, group);
    suiteRow->insertWidget(1, grpSuite);
    AddGuardedAction(this, Spec().code, QStringLiteral("acExtract"), QKeySequence(Qt::Key_F10),
                     Qt::WidgetWithChildrenShortcut, [this] { btnExtractClick(); });
    AddGuardedAction(this, Spec().code, QStringLiteral("acDevComment"),
                     QKeySequence(Qt::CTRL | Qt::Key_A), Qt::WidgetWithChildrenShortcut,
                     [this] { acDevCommentExecute(); });
    dxNavBar1->setItemCaption(QStringLiteral("dxExportCSV"), QStringLiteral("Export CSV"));
}

void TfrmVWYN060::LoadModules()
{
    // "*ALL* - <suite>" first, then the suite's modules; nothing chosen until a level needs it.
    slc_LoadCombo(QStringLiteral("vcModules"), cmbModules, gCurrentSuite);
    // Clears and disables the combo here as well as in ParmTypeClicked, because checking a Company
    // button that is already checked emits no toggled signal.
    cmbModules->selectIndex(-1);
    cmbModules->setEnabled(false);
}

void TfrmVWYN060::FormShow()
{
    QWidget *frame = Frame();
    // Fills the height of the screen the window is on, less heightLess: 1080 pixels become 880.
    // The width stays as it was.
    if (const QScreen *display = frame->screen())
        frame->resize(frame->width(), display->geometry().height() - Spec().heightLess);
    slc_LoadCombo(QStringLiteral("vcSysSuite"), cmbSuite, QStringLiteral("N"));
    cmbSuite->selectIndex(ComboIndexOf(gCurrentSuite, cmbSuite, 1));
    LoadModules();
    // No rows are loaded on opening. The user has to press Load Parameters or F10 first, and
    // OpenMaintenance does nothing before that.
    lExtracted = false;
    rbCompany->setChecked(true);
    sDisplaySeq.clear();
}

void TfrmVWYN060::CurrentSuiteChanged()
{
    // The grid keeps its rows, but nothing can be changed until a level is loaded again.
    ShowCurrentSuite();
    // The module list belongs to the suite, so the old one must not stay selectable.
    LoadModules();
    lExtracted = false;
    rbCompany->setChecked(true);
}

void TfrmVWYN060::ParmTypeClicked()
{
    const bool perModule = rbModule->isChecked() || rbUser->isChecked();
    // Every change of level drops the chosen module, also from Module to User, so a module has to
    // be picked again.
    cmbModules->selectIndex(-1);
    cmbModules->setEnabled(perModule);
}

// Takes the level from the radio buttons and, where it needs one, the module from the combo.
// GridSql, CreateMaintenance and acDevCommentExecute work from these stored values, not from the
// controls.
void TfrmVWYN060::btnExtractClick()
{
    sParmType = rbCompany->isChecked() ? QStringLiteral("C")
                : rbBranch->isChecked() ? QStringLiteral("B")
                : rbModule->isChecked() ? QStringLiteral("M")
                                        : QStringLiteral("U");
    // Emptied first so that Company and Branch do not carry over a module from an earlier load.
    sModCode.clear();
    sModName.clear();
    if (sParmType == QLatin1String("M") || sParmType == QLatin1String("U")) {
        sModCode = cmbModules->currentCode();
        sModName = cmbModules->descriptionAt(cmbModules->currentIndex());
        if (sModCode.isEmpty()) {
            ShowStatus(QStringLiteral("Error"), QStringLiteral("Please Select a Module Code"));
            cmbModules->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (BuildGrid())
        lExtracted = true;
}

QString TfrmVWYN060::GridSql() const
{
    QString sql = Spec().selectSql + QStringLiteral(" WHERE Suite = ") + SqlQuote(gCurrentSuite)
                  + QStringLiteral(" AND ParmType = ") + SqlQuote(sParmType);
    // Company and Branch leave sModCode empty and so get no module condition. Level M with module
    // GL asks for ParmType M and ModCode GL.
    if (!sModCode.trimmed().isEmpty())
        sql += QStringLiteral(" AND ModCode = ") + SqlQuote(sModCode);
    return sql + QStringLiteral(" ORDER BY DispSeq ");
}

QString TfrmVWYN060::ExportSql() const
{
    // The export ignores the level shown and writes the parameters of the whole suite, grouped by
    // level and module.
    return QStringLiteral("SELECT * FROM vcSysParmControl WITH (NOLOCK) ")
           + QStringLiteral(" WHERE Suite = ") + SqlQuote(gCurrentSuite)
           + QStringLiteral(" ORDER BY ParmType, ModCode, DispSeq");
}

void TfrmVWYN060::OpenMaintenance(int mode)
{
    if (!lExtracted)
        return;
    // Set before the base call so that CreateMaintenance hands on the current row's sequence. An
    // add starts with an empty one.
    sDisplaySeq = mode == 1 ? QString()
                            : cxGrid1->focusedValue(QStringLiteral("DispSeq")).toString();
    TListScreen::OpenMaintenance(mode);
}

TMaintScreen *TfrmVWYN060::CreateMaintenance()
{
    auto *maint = new TfrmVWYN060A;
    // The new window gets the level and module that were loaded, so a row added there belongs to
    // the list on show even if the radio buttons have since been moved.
    maint->xParmType = sParmType;
    maint->xModCode = sModCode;
    maint->xModule = sModName;
    maint->xDisplaySeq = sDisplaySeq;
    // The display sequence saved is the row to find again.
    connect(maint, &QDialog::finished, this, [this, maint] { sDisplaySeq = maint->xDisplaySeq; });
    return maint;
}

void TfrmVWYN060::AfterMaintenance(int mode, int recId)
{
    TListScreen::AfterMaintenance(mode, recId);
    // Searches the rows as the base step leaves them. The sequence is empty after an add that was
    // given up without a save, and the focus then stays where it is.
    if (!sDisplaySeq.trimmed().isEmpty())
        cxGrid1->locatePrefix({QStringLiteral("DispSeq")}, sDisplaySeq.trimmed());
}

void TfrmVWYN060::acDevCommentExecute()
{
    if (cxGrid1->focusedRow() < 0)
        return;
    // The module level is named by its code, while the user level is written as plain "User"
    // without its module.
    const QString level = sParmType == QLatin1String("C")   ? QStringLiteral("Company")
                          : sParmType == QLatin1String("B") ? QStringLiteral("Branch")
                          : sParmType == QLatin1String("M") ? sModCode
                                                            : QStringLiteral("User");
    // Company level, number 7 and name Tax Rate give "{ Company [7] Tax Rate }".
    QApplication::clipboard()->setText(
        QStringLiteral("{ ") + level + QStringLiteral(" [")
        + QString::number(cxGrid1->focusedValue(QStringLiteral("ParmNo")).toLongLong())
        + QStringLiteral("] ") + cxGrid1->focusedValue(QStringLiteral("ParmName")).toString()
        + QStringLiteral(" }"));
}

// ---- TfrmVWYN060A ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN060A::MakeSpec()
{
    TMaintSpec s;
    s.code = QStringLiteral("VWYN060A");
    s.title = QStringLiteral("System Parameter Control");
    s.caption = QStringLiteral("Parameter Control");
    s.table = kParmName;
    s.readErrorNo = QStringLiteral("900016");
    s.readErrorText = QStringLiteral("SQL Error on Table: vcSysParmControl");
    s.deleteCaption = false;
    s.suiteColumn = QStringLiteral("Suite");
    // These two have no field on the window; the ColumnLiteral override supplies their values from
    // xParmType and xModCode.
    s.computedColumns = {QStringLiteral("ParmType"), QStringLiteral("ModCode")};
    s.addFocus = QStringLiteral("edDispSeq");
    s.labelWidth = 180;
    // The first three entries name no column, so they are for display only; FormShow fills them.
    s.fields = {
        TFieldDef{"edParmType", "Parameter Type", Kind::Text, 0, "", "", {}, true}.Colour(-1),
        TFieldDef{"edModule", "Module", Kind::Text, 0, "", "", {}, true}.Colour(-1),
        TFieldDef{"edSuite", "Suite", Kind::Text, 0, "", "", {}, true}.Colour(-1),
        {"edDispSeq", "Display Seq.", Kind::Upper, 10, "", "DispSeq"},
        {"edParmNo", "Parm.No.", Kind::Digits, 9, "0", "ParmNo"},
        {"edParmName", "Parm.Name", Kind::Text, 100, "", "ParmName"},
        {"edDefaultValue", "Default Value", Kind::Text, 50, "", "DefaultValue"},
        TFieldDef{"cmbFieldType", "Field Type", Kind::Combo, 0, "", "FieldType"}.Items(
            {{"E", "Edit Box (Text Value)"}, {"N", "Numeric Value"}, {"C", "Combo Box"},
             {"D", "Date Field"}}),
        TFieldDef{"cmbRunSQL", "Run SQL", Kind::Combo, 0, "N", "RunSQL"}.Items(
            {{"N", "No"}, {"Y", "Yes"}, {"A", "Use Alt.SQL"}}),
        {"memSQLString", "Combo & Parameter Values", Kind::Memo, 0, "", "SQLString"},
        {"memSQLClause", "AND Clause", Kind::Memo, 0, "", "SQLClause"},
        {"memSQLOrderBy", "ORDER BY Clause", Kind::Memo, 0, "", "SQLOrderBy"},
        {"memSQLAltString", "Alternate SQL Clause", Kind::Memo, 0, "", "SQLAltString"},
    };
    // Suite, ParmType and ModCode are left out, so a change cannot move a parameter to another
    // level, module or suite.
    s.updateColumns = {"DispSeq", "ParmNo", "ParmName", "DefaultValue", "FieldType", "RunSQL",
                       "SQLString", "SQLAltString", "SQLOrderBy", "SQLClause"};
    return s;
}

TfrmVWYN060A::TfrmVWYN060A(QWidget *parent) : TMaintScreen(MakeSpec(), parent)
{
    // The combo helpers sit beside their fields; they are not columns of the row.
    btnComboYesNo = new QPushButton(QStringLiteral("Y/N"), pnlMain);
    btnComboYesNo->setObjectName(QStringLiteral("btnComboYesNo"));
    btnComboYesNo->setToolTip(QStringLiteral("Create Combo Settings [Yes/No]"));
    btnComboYesNo->setVisible(false);
    cmbTest = new QComboBox(pnlMain);
    cmbTest->setObjectName(QStringLiteral("cmbTest"));
    cmbTest->setMinimumWidth(200);
    btncmbLoad = new QPushButton(QStringLiteral("Load Test Combobox"), pnlMain);
    btncmbLoad->setObjectName(QStringLiteral("btncmbLoad"));
    memSQLNotes = new QPlainTextEdit(kNotes, pnlMain);
    memSQLNotes->setObjectName(QStringLiteral("memSQLNotes"));
    memSQLNotes->setReadOnly(true);
    // Keeps the notes out of the Tab order.
    memSQLNotes->setFocusPolicy(Qt::NoFocus);
    memSQLNotes->setMinimumWidth(560);
    memSQLNotes->setFixedHeight(110);
    QGridLayout *grid = FieldLayout();
    // The four memos two by two, each under its caption: with the notes shown the window
    // still fits a 768-pixel screen.
    const QList<QLabel *> labels = pnlMain->findChildren<QLabel *>();
    auto *memos = new QGridLayout;
    memos->setHorizontalSpacing(10);
    int memoRow = -1;
    int index = 0;
    for (const char *name : {"memSQLString", "memSQLClause", "memSQLOrderBy", "memSQLAltString"}) {
        QWidget *memo = Field(QString::fromLatin1(name));
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        // The position has to be read while the memo is still in the grid. The row of the first
        // memo is kept as the place for the new block.
        grid->getItemPosition(grid->indexOf(memo), &row, &column, &rowSpan, &columnSpan);
        memoRow = memoRow < 0 ? row : memoRow;
        grid->removeWidget(memo);
        memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 4 + 12);
        for (QLabel *label : labels) {
            // A caption belongs to a memo through its buddy, so the labels of the other fields
            // stay where they are.
            if (label->buddy() == memo) {
                grid->removeWidget(label);
                // Captions go to even rows and memos to the row below. Index 0 gives caption (0,0)
                // and memo (1,0), index 1 gives (0,1) and (1,1), index 2 gives (2,0) and (3,0),
                // index 3 gives (2,1) and (3,1).
                memos->addWidget(label, (index / 2) * 2, index % 2);
            }
        }
        memos->addWidget(memo, (index / 2) * 2 + 1, index % 2);
        ++index;
    }
    grid->addLayout(memos, memoRow, 0, 1, 3);
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(Field(QStringLiteral("cmbFieldType"))), &row, &column,
                          &rowSpan, &columnSpan);
    grid->addWidget(btnComboYesNo, row, 2, Qt::AlignRight);
    auto *test = new QHBoxLayout;
    auto *testLabel = new QLabel(QStringLiteral("Combo Test"), pnlMain);
    testLabel->setObjectName(QStringLiteral("lblTest"));
    test->addWidget(testLabel);
    test->addWidget(cmbTest);
    test->addWidget(btncmbLoad);
    test->addStretch(1);
    // Read after the memo block is in place, so the test row and the notes come below everything
    // else.
    const int next = grid->rowCount();
    grid->addLayout(test, next, 0, 1, 3);
    grid->addWidget(memSQLNotes, next + 1, 0, 1, 3);
    // Hidden until ExtractData or a change of combo decides what to show. The casts give the list
    // one common element type.
    for (QWidget *w : {static_cast<QWidget *>(cmbTest), static_cast<QWidget *>(btncmbLoad),
                       static_cast<QWidget *>(testLabel), static_cast<QWidget *>(memSQLNotes)})
        w->setVisible(false);
    connect(btnComboYesNo, &QPushButton::clicked, this, [this] {
        RunGuarded(Spec().code, QStringLiteral("btnComboYesNoClick"),
                   [this] { btnComboYesNoClick(); });
    });
    connect(btncmbLoad, &QPushButton::clicked, this, [this] {
        RunGuarded(Spec().code, QStringLiteral("btncmbLoadClick"), [this] { btncmbLoadClick(); });
    });
    // The first pair spells out its type because the compiler takes the list's element type from
    // it; the second is written short.
    for (const auto &[name, handler] :
         {std::pair<const char *, void (TfrmVWYN060A::*)()>{"cmbFieldType",
                                                             &TfrmVWYN060A::cmbFieldTypeChange},
          {"cmbRunSQL", &TfrmVWYN060A::cmbRunSQLChange}}) {
        auto *combo = qobject_cast<QComboBox *>(Field(QString::fromLatin1(name)));
        // The handler is captured by an initialiser because C++17 does not allow a structured
        // binding to be captured directly.
        connect(combo, &QComboBox::activated, this, [this, handler = handler] {
            RunGuarded(Spec().code, QStringLiteral("ComboChange"), [this, handler] {
                (this->*handler)();
            });
        });
    }
    // Leaving the default value saves; Enter moves on as Tab does.
    if (auto *edit =
            qobject_cast<crv::ui::LabeledEdit *>(Field(QStringLiteral("edDefaultValue")))) {
        // The filter goes on the inner input, since that is the widget that receives the FocusOut
        // event.
        QWidget *input = FieldInput(edit);
        input->installEventFilter(this);
        // focusNextChild moves the focus with the Tab reason, so Enter reaches the save in
        // eventFilter by the same way as Tab.
        connect(edit, &crv::ui::LabeledEdit::returnPressed, this,
                [this] { focusNextChild(); });
    }

    AddRequired(QStringLiteral("edDispSeq"), QStringLiteral("Please Enter the Display Sequence"));
    // The field starts at "0", so the test is on the value; blank text converts to 0 and is
    // refused too.
    AddRule(QStringLiteral("edParmNo"), QStringLiteral("Please Enter the Parameter Number"),
            [this] { return Text(QStringLiteral("edParmNo")).toLongLong() <= 0; });
    AddRequired(QStringLiteral("edParmName"), QStringLiteral("Please Enter the Parameter Name"));
    AddRequired(QStringLiteral("cmbFieldType"), QStringLiteral("Please Enter the Field Type"));
    // The next three rules go by the two combos separately: type C or Run SQL "Y" needs
    // memSQLString, "A" needs memSQLAltString, and type C with "A" needs both.
    AddRule(QStringLiteral("memSQLString"), QStringLiteral("Please the Combo Box Values"), [this] {
        return Text(QStringLiteral("cmbFieldType")) == QLatin1String("C")
               && Text(QStringLiteral("memSQLString")).trimmed().isEmpty();
    });
    AddRule(QStringLiteral("memSQLString"), QStringLiteral("Please the SQL Statement"), [this] {
        return Text(QStringLiteral("cmbRunSQL")) == QLatin1String("Y")
               && Text(QStringLiteral("memSQLString")).trimmed().isEmpty();
    });
    AddRule(QStringLiteral("memSQLAltString"), QStringLiteral("Please the Alternate SQL Statement"),
            [this] {
                return Text(QStringLiteral("cmbRunSQL")) == QLatin1String("A")
                       && Text(QStringLiteral("memSQLAltString")).trimmed().isEmpty();
            });
}

void TfrmVWYN060A::FormShow()
{
    SetText(QStringLiteral("edParmType"), LevelText(xParmType));
    SetText(QStringLiteral("edModule"), xModule);
    SetText(QStringLiteral("edSuite"), xSuite);
    // Only an add gets a proposed number; it can be overtyped before the save.
    if (xFunction == 1)
        SetText(QStringLiteral("edParmNo"), QString::number(GetNextParmNo()));
    TMaintScreen::FormShow();
}

// Proposes the module's ParamNo plus one, so 17 gives 18, without writing anything; the counter
// moves in ExtraStatements. On an error or with no matching module row it returns 0, which the
// Parameter Number rule refuses until the user types one.
int TfrmVWYN060A::GetNextParmNo()
{
    // Shared through cData, so each way out closes it for the next user.
    crv::sql::Query &query = cData.vcLoadQuery1;
    query.close();
    query.setSql(QStringLiteral("SELECT ParamNo FROM vcModules WITH (NOLOCK) ")
                 + QStringLiteral(" WHERE Suite = ") + SqlQuote(xSuite)
                 + QStringLiteral(" AND ModCode = ") + SqlQuote(xModCode));
    if (!query.open()) {
        ShowSystemError(QStringLiteral("999999"),
                        QStringLiteral("SQL Error on Table: vcModules :-") + QChar(13)
                            + query.lastError(),
                        Spec().code, QStringLiteral("GetNextParmNo"));
        query.close();
        return 0;
    }
    const int next = query.isEmpty() ? 0 : query.field(QStringLiteral("ParamNo")).toInt() + 1;
    query.close();
    return next;
}

bool TfrmVWYN060A::ExtractData()
{
    // The base call fills the fields first, since the visibility below depends on their values.
    // The combo handlers run only on a user's choice, so loading a row would not set it.
    const bool ok = TMaintScreen::ExtractData();
    memSQLNotes->setVisible(Text(QStringLiteral("cmbRunSQL")) != QLatin1String("N"));
    const bool combo = Text(QStringLiteral("cmbFieldType")) == QLatin1String("C");
    cmbTest->setVisible(combo);
    btncmbLoad->setVisible(combo);
    // The label has no member and is found by its object name, which must stay the same here, in
    // the constructor and in cmbRunSQLChange.
    findChild<QLabel *>(QStringLiteral("lblTest"))->setVisible(combo);
    btnComboYesNo->setVisible(combo);
    return ok;
}

void TfrmVWYN060A::cmbFieldTypeChange()
{
    btnComboYesNo->setVisible(Text(QStringLiteral("cmbFieldType")) == QLatin1String("C"));
}

void TfrmVWYN060A::cmbRunSQLChange()
{
    // "Y" and "A" both count as running SQL: they bring up the notes and take away the combo test,
    // which reads a fixed list.
    const bool fixedList = Text(QStringLiteral("cmbRunSQL")) == QLatin1String("N");
    memSQLNotes->setVisible(!fixedList);
    cmbTest->setVisible(fixedList);
    btncmbLoad->setVisible(fixedList);
    findChild<QLabel *>(QStringLiteral("lblTest"))->setVisible(fixedList);
}

void TfrmVWYN060A::btnComboYesNoClick()
{
    // A default value already entered stops the button, so it cannot overwrite a finished setting.
    if (!Text(QStringLiteral("edDefaultValue")).trimmed().isEmpty())
        return;
    SetText(QStringLiteral("edDefaultValue"), QStringLiteral("N"));
    // The list format is the number of items, then the items, each ended by a hash sign. This one
    // has two, and btncmbLoadClick can read it back.
    SetText(QStringLiteral("memSQLString"), QStringLiteral("2#Y - YES#N - NO#"));
}

// Tries out the fixed list in memSQLString. For "2#Y - YES#N - NO#" part 1 gives the count 2, and
// the loop adds part 2, "Y - YES", and part 3, "N - NO".
void TfrmVWYN060A::btncmbLoadClick()
{
    const QString values = Text(QStringLiteral("memSQLString"));
    bool ok = false;
    const int count = HashField(values, 1).trimmed().toInt(&ok);
    // Cleared before the check, so a bad count leaves an empty combo and not the items of the last
    // test.
    cmbTest->clear();
    // Empty text or a first part that is not a number fails here. A count of 0 is accepted and
    // lists nothing.
    if (!ok || count < 0) {
        ShowStatus(QStringLiteral("Error"),
                   QStringLiteral("The first value must be the number of Combo Box items"));
        return;
    }
    // A count larger than the values present lists the values there are.
    for (int i = 2; i <= count + 1; ++i) {
        const QString item = HashField(values, i);
        // An empty part ends the list, even when filled parts follow it.
        if (item.isEmpty())
            break;
        cmbTest->addItem(item);
    }
}

void TfrmVWYN060A::dxSaveClick()
{
    // One save at a time: the validation's focus move must not start a second one.
    if (m_saving)
        return;
    m_saving = true;
    // Copied before the save because the list reads xDisplaySeq as soon as the window finishes.
    xDisplaySeq = Text(QStringLiteral("edDispSeq"));
    TMaintScreen::dxSaveClick();
    m_saving = false;
}

bool TfrmVWYN060A::eventFilter(QObject *watched, QEvent *event)
{
    // The user leaving the default value (Tab, Enter, a click) saves; the window losing the
    // focus or the validation moving it does not.
    if (event->type() == QEvent::FocusOut && !m_saving && !Saved() && isVisible()
        && xFunction != 3) {
        // A FocusOut event is a QFocusEvent, so the cast holds. Only Tab, Backtab and the mouse
        // count as leaving; a setFocus in code, a popup or a switch of window has another reason.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::MouseFocusReason)
            RunGuarded(Spec().code, QStringLiteral("edDefaultValueExit"),
                       [this] { dxSaveClick(); });
    }
    // The event is passed on even after a save, so the input still gets its own focus handling.
    return TMaintScreen::eventFilter(watched, event);
}

QString TfrmVWYN060A::ColumnLiteral(const QString &column) const
{
    // Level and module come from the values handed over by the list, not from edParmType and
    // edModule, which hold display text.
    if (column == QLatin1String("ParmType"))
        return SqlQuote(xParmType);
    if (column == QLatin1String("ModCode"))
        return SqlQuote(xModCode);
    return TMaintScreen::ColumnLiteral(column);
}

QStringList TfrmVWYN060A::ExtraStatements(int mode) const
{
    // Changing an existing parameter leaves the module's counter alone.
    if (mode != 1)
        return {};
    // The counter holds the highest number given: a lower number typed leaves it alone.
    const QString number = SqlQuote(QString::number(Text(QStringLiteral("edParmNo")).toLongLong()));
    // The module is found by suite and code, as in GetNextParmNo. With ParamNo at 17, saving 18
    // sets it to 18, while saving 5 matches no row because 17 is not below 5.
    return {QStringLiteral("UPDATE vcModules SET ") + QStringLiteral(" ParamNo = ") + number
            + QStringLiteral(" WHERE Suite = ") + SqlQuote(xSuite)
            + QStringLiteral(" AND ModCode = ") + SqlQuote(xModCode)
            + QStringLiteral(" AND ParamNo < ") + number};
}
