#include "reporting/vwyn400b.h"

#include "reporting/vwyn400_p.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/PromptField.h"
#include "core/StatusMessages.h"
#include "data/DataModules.h"
#include "data/SqlBatch.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Modal.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/pattern/FieldWidgets.h"
#include "screens/pattern/ScreenDb.h"
#include "screens/pattern/ScreenFrame.h"
#include "screens/pattern/ScreenKeys.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using crv::ui::LabeledEdit;
using namespace vwyn400;

namespace {

const QString CodeB = QStringLiteral("VWYN400B");

/// The five columns of a prompt field, without its number.
const QString StoredColumns[5] = {QStringLiteral("FieldName"), QStringLiteral("FieldType"),
                                  QStringLiteral("FieldCombo"), QStringLiteral("FieldClause"),
                                  QStringLiteral("FieldOrderBy")};

const QStringList ComboValuesKey = {
    QStringLiteral("Combo Values can be specified in two ways:"),
    QString(),
    QStringLiteral("1. With Table Name"),
    QStringLiteral("  To specify a tablename that loads a  combo box."),
    QString(),
    QStringLiteral("Use: '#1' + SQL SELECT Statement. "),
    QStringLiteral("Ensure that '#' is added to the end of the SQL Statement. "),
    QString(18, QLatin1Char(' ')),
    QStringLiteral("Example: "),
    QStringLiteral("1#SELECT Branch, BRName FROM SysBranch WITH (NOLOCK)#"),
    QString(),
    QStringLiteral("When doing the Combo SQL, "),
    QStringLiteral("   '@' at end of SQL String = Ignore Branch "),
    QStringLiteral("   '&&' at end of SQL String = Ignore Company  "),
    QStringLiteral("   '%' at end of SQL String = Ignore Company and Branch  "),
    QString(),
    QStringLiteral("2. Specified Values :"),
    QString(),
    QStringLiteral("To specify values that do not get loaded from a table."),
    QStringLiteral("Example: If a combobox has two values that read "),
    QStringLiteral("(Y - Yes) and (N - No), "),
    QStringLiteral("then use the following; 2#Y - Yes#N - No#"),
    QString(),
    QStringLiteral("Where 2 is the number of values in the combo box "),
    QStringLiteral("and '#'  is used to define the actual combo box values."),
};

const QStringList DayOfWeekKey = {
    QStringLiteral("1 = Sunday"), QStringLiteral("2 = Monday"), QStringLiteral("3 = Tuesday"),
    QStringLiteral("4 = Wednesday"), QStringLiteral("5 = Thursday"), QStringLiteral("6 = Friday"),
    QStringLiteral("7 = Saturday"),
};

QString groupCaption(int n)
{
    if (n <= 2)
        return QStringLiteral("[ Field%1 ]").arg(n);
    if (n <= 7)
        return QStringLiteral("[ Field %1 ]").arg(n);
    return QStringLiteral("Field%1").arg(n);
}

// The exit check's message of a failing test, as the suite words it for field n.
QString promptFieldMessage(PromptFieldCheck check, int n)
{
    const QString field = QString::number(n);
    switch (check) {
    case PromptFieldCheck::Empty:
        return QStringLiteral("Please Specify Combo Values For Field ") + field;
    case PromptFieldCheck::NoLeadingDigit:
        return QStringLiteral("Please Ensure that a Number is the First Value followed by a # For"
                              " Field ") + field + QStringLiteral(" Combo");
    case PromptFieldCheck::NoSecondHash:
        return QStringLiteral("Please Ensure that a # is the second character for Field ") + field
               + QStringLiteral(" Combo");
    case PromptFieldCheck::BadLastChar:
        return QStringLiteral("Please Ensure that a #/@/%/&") + (n == 1 ? "  " : " ")
               + QStringLiteral("is the last character for Field ") + field
               + QStringLiteral(" Combo");
    case PromptFieldCheck::Ok:
        break;
    }
    return {};
}

QPlainTextEdit *makeMemo(const QString &name, QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setTabChangesFocus(true);
    memo->setMinimumSize(200, 70);
    return memo;
}

LabeledEdit *makeHeaderEdit(const QString &name, const QString &label, QWidget *parent)
{
    auto *edit = new LabeledEdit(label, LabeledEdit::Kind::Text, 0, parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setTabStop(false);
    edit->setColor(crv::ui::colorFromWindows(GuidanceColour));
    return edit;
}

} // namespace

TfrmVWYN400B::TfrmVWYN400B(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmVWYN400B"));
    setWindowTitle(QStringLiteral("System Auto-Reports Master"));
    setModal(true);
    resize(1040, 640);
    Query1.setConnection(&cData.CorvaneCommon);

    const TDialogFrame frame = CreateDialogFrame(this);
    auto *content = new QVBoxLayout;

    auto *title = new QLabel(QStringLiteral("A U T O - R E P O R T S   M A S T E R"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    title->setFont(big);
    lblMode = new QLabel(QStringLiteral("ViewMode"), this);
    lblMode->setObjectName(QStringLiteral("lblMode"));
    lblMode->setAutoFillBackground(true);
    lblMode->setMargin(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    titleRow->addWidget(lblMode);
    content->addLayout(titleRow);

    auto *header = new QHBoxLayout;
    edReportName = makeHeaderEdit(QStringLiteral("edReportName"), QStringLiteral("Report Name"),
                                  this);
    edReportName->lineEdit()->setMinimumWidth(200);
    edModCode = makeHeaderEdit(QStringLiteral("edModCode"), QStringLiteral("Module"), this);
    edModCode->lineEdit()->setFixedWidth(60);
    edDescription = makeHeaderEdit(QStringLiteral("edDescription"), QString(), this);
    edDescription->label()->hide();
    edDescription->lineEdit()->setMinimumWidth(300);
    header->addWidget(edReportName);
    header->addWidget(edModCode);
    header->addWidget(edDescription, 1);
    content->addLayout(header);

    pgMain = new QTabWidget(this);
    pgMain->setObjectName(QStringLiteral("pgMain"));
    pgMain->addTab(CreateReportInfoPage(), QStringLiteral("Report Info"));
    for (int page = 1; page <= 5; ++page) {
        auto *w = new QWidget(pgMain);
        w->setObjectName(QStringLiteral("tsFieldInfo%1").arg(page));
        auto *v = new QVBoxLayout(w);
        v->addWidget(CreateFieldGroup(2 * page - 1));
        v->addWidget(CreateFieldGroup(2 * page));
        pgMain->addTab(w, QStringLiteral("Field Info %1").arg(page));
    }
    content->addWidget(pgMain, 1);
    frame.body->addLayout(content, 1);

    dxNavBar1 = CreateOptionsNavBar(this, {{QStringLiteral("dxUpdate"), QStringLiteral("Update")},
                                           {QStringLiteral("dxSave"), QStringLiteral("Save")},
                                           {QStringLiteral("dxExit"), QStringLiteral("Exit")}});
    dxNavBar1->addGroup(QStringLiteral("dxFunctions"), QStringLiteral("Functions"));
    dxNavBar1->addItem(QStringLiteral("dxFunctions"), QStringLiteral("dxNextTab"),
                       QStringLiteral("Next Tab"));
    dxNavBar1->addItem(QStringLiteral("dxFunctions"), QStringLiteral("dxPreviousTab"),
                       QStringLiteral("Previous Tab"));
    frame.body->addWidget(dxNavBar1, 0);
    frame.outer->addLayout(frame.body, 1);
    StatusBar1 = CreateScreenStatusBar(this, CodeB, QStringLiteral("System Auto-Reports Master"));
    frame.outer->addWidget(StatusBar1);

    const QList<QPair<QString, std::function<void()>>> commands = {
        {QStringLiteral("dxUpdate"), [this] { dxUpdateClick(); }},
        {QStringLiteral("dxSave"), [this] { dxSaveClick(); }},
        {QStringLiteral("dxExit"), [this] { dxExitClick(); }},
        {QStringLiteral("dxNextTab"), [this] { dxNextTabClick(); }},
        {QStringLiteral("dxPreviousTab"), [this] { dxPreviousTabClick(); }},
    };
    connect(dxNavBar1, &crv::ui::NavBar::itemClicked, this, [this, commands](const QString &n) {
        for (const auto &command : commands) {
            if (command.first == n)
                RunGuarded(CodeB, n + QStringLiteral("Click"), command.second);
        }
    });
    m_acUpdate = AddGuardedAction(this, CodeB, QStringLiteral("acUpdate"),
                                  QKeySequence(Qt::CTRL | Qt::Key_Return), Qt::WindowShortcut,
                                  [this] { dxUpdateClick(); });
    m_acSave = AddGuardedAction(this, CodeB, QStringLiteral("acSave"), Qt::Key_F10,
                                Qt::WindowShortcut, [this] { dxSaveClick(); });
    AddGuardedAction(this, CodeB, QStringLiteral("acExit"), Qt::Key_Escape, Qt::WindowShortcut,
                     [this] { dxExitClick(); });
    AddGuardedAction(this, CodeB, QStringLiteral("acNextTab"),
                     QKeySequence(Qt::CTRL | Qt::Key_Right), Qt::WindowShortcut,
                     [this] { dxNextTabClick(); });
    AddGuardedAction(this, CodeB, QStringLiteral("acPreviousTab"),
                     QKeySequence(Qt::CTRL | Qt::Key_Left), Qt::WindowShortcut,
                     [this] { dxPreviousTabClick(); });
}

TfrmVWYN400B::~TfrmVWYN400B() = default;

QWidget *TfrmVWYN400B::CreateReportInfoPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsReportInfo"));
    auto *row = new QHBoxLayout(page);

    auto *keyPanel = new QGroupBox(QStringLiteral("Combo Values Key"), page);
    keyPanel->setObjectName(QStringLiteral("pnlComboKey"));
    auto *keyLayout = new QVBoxLayout(keyPanel);
    auto *key = makeMemo(QStringLiteral("memComboKey"), keyPanel);
    key->setReadOnly(true);
    key->setPlainText(ComboValuesKey.join(QLatin1Char('\n')));
    key->setMinimumWidth(430);
    keyLayout->addWidget(key);
    row->addWidget(keyPanel, 3);

    auto *right = new QVBoxLayout;
    auto *stamp = new QGroupBox(QStringLiteral("Timestamp Information"), page);
    stamp->setObjectName(QStringLiteral("pnlTimestamp"));
    auto *stampLayout = new QGridLayout(stamp);
    auto stampEdit = [stamp](const QString &name, const QString &label) {
        auto *edit = new LabeledEdit(label, LabeledEdit::Kind::Text, 0, stamp);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        edit->setTabStop(false);
        edit->label()->setFixedWidth(90);
        return edit;
    };
    edDTODate = stampEdit(QStringLiteral("edDTODate"), QStringLiteral("Date / Time"));
    edDTOTime = stampEdit(QStringLiteral("edDTOTime"), QString());
    edDTOTime->label()->hide();
    edDTOUser = stampEdit(QStringLiteral("edDTOUser"), QStringLiteral("User Code"));
    edDTOMacID = stampEdit(QStringLiteral("edDTOMacID"), QStringLiteral("PC. Name"));
    stampLayout->addWidget(edDTODate, 0, 0);
    stampLayout->addWidget(edDTOTime, 0, 1);
    stampLayout->addWidget(edDTOUser, 1, 0, 1, 2);
    stampLayout->addWidget(edDTOMacID, 2, 0, 1, 2);
    right->addWidget(stamp);

    auto *days = new QGroupBox(QStringLiteral("Day Of The Week Key"), page);
    days->setObjectName(QStringLiteral("pnlDayKey"));
    auto *daysLayout = new QVBoxLayout(days);
    auto *dayMemo = makeMemo(QStringLiteral("memDayKey"), days);
    dayMemo->setReadOnly(true);
    dayMemo->setPlainText(DayOfWeekKey.join(QLatin1Char('\n')));
    daysLayout->addWidget(dayMemo);
    right->addWidget(days, 1);
    row->addLayout(right, 2);

    m_infoPanels = {keyPanel, stamp, days};
    return page;
}

QGroupBox *TfrmVWYN400B::CreateFieldGroup(int n)
{
    auto *group = new QGroupBox(groupCaption(n), this);
    group->setObjectName(QStringLiteral("grpField") + nn(n));
    auto *grid = new QGridLayout(group);
    TPromptField f;
    f.edFieldName = new LabeledEdit(QStringLiteral("Field Name"), LabeledEdit::Kind::Text, 100,
                                    group);
    f.edFieldName->setObjectName(QStringLiteral("edFieldName") + nn(n));
    f.edFieldName->lineEdit()->setMinimumWidth(320);
    auto *typeLabel = new QLabel(QStringLiteral("Field Type"), group);
    f.cmbFieldType = new QComboBox(group);
    f.cmbFieldType->setObjectName(QStringLiteral("cmbFieldType") + nn(n));
    f.cmbFieldType->addItems({QStringLiteral("D - Date"), QStringLiteral("T - Text"),
                              QStringLiteral("N - Numeric"), QStringLiteral("C - Combo")});
    f.cmbFieldType->setCurrentIndex(-1);
    f.cmbFieldType->setMinimumWidth(140);
    typeLabel->setBuddy(f.cmbFieldType);
    auto *top = new QHBoxLayout;
    top->addWidget(f.edFieldName);
    top->addSpacing(16);
    top->addWidget(typeLabel);
    top->addWidget(f.cmbFieldType);
    top->addStretch(1);
    grid->addLayout(top, 0, 0, 1, 3);

    // The AND memo of field 1 keeps its own spelling.
    const QString andName = n == 1 ? QStringLiteral("memAnd01") : QStringLiteral("memAND") + nn(n);
    const QList<QPair<QString, QString>> memos = {
        {QStringLiteral("memSQL") + nn(n), QStringLiteral("Combo & Parameter Values")},
        {andName, QStringLiteral("AND Clause")},
        {QStringLiteral("memOrderBy") + nn(n), QStringLiteral("Order By Clause")},
    };
    QList<QPlainTextEdit *> made;
    for (int i = 0; i < memos.size(); ++i) {
        // A group box caption takes "&" as a mnemonic: doubled, it shows as typed.
        auto *panel = new QGroupBox(QString(memos.at(i).second).replace(u'&', "&&"), group);
        auto *v = new QVBoxLayout(panel);
        v->setContentsMargins(4, 4, 4, 4);
        QPlainTextEdit *memo = makeMemo(memos.at(i).first, panel);
        v->addWidget(memo);
        grid->addWidget(panel, 1, i);
        made << memo;
    }
    f.memSQL = made.at(0);
    f.memAnd = made.at(1);
    f.memOrderBy = made.at(2);
    for (QWidget *w : {static_cast<QWidget *>(f.edFieldName->lineEdit()),
                       static_cast<QWidget *>(f.memSQL), static_cast<QWidget *>(f.memAnd),
                       static_cast<QWidget *>(f.memOrderBy)})
        w->installEventFilter(this);
    m_fields << f;
    for (int part = 0; part < 5; ++part)
        m_stored.Watch(StoredColumns[part] + nn(n), PartField(n, part), this);
    const int index = n;
    connect(f.cmbFieldType, &QComboBox::activated, this, [this, index] {
        RunGuarded(CodeB, QStringLiteral("cmbFieldType%1Change").arg(nn(index)),
                   [this, index] { SetFieldEditing(index); });
    });
    return group;
}

void TfrmVWYN400B::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    RunGuarded(CodeB, QStringLiteral("FormShow"), [this] { FormShow(); });
}

void TfrmVWYN400B::FormShow()
{
    Query1.setConnection(xLocalDB ? &cData.CorvaneCommon : &gData.RemoteDB);
    edModCode->setText(xModCode);
    edReportName->setText(xRepName);
    edDescription->setText(xDescription);
    sUpdateMode = false;
    for (QWidget *panel : std::as_const(m_infoPanels))
        panel->setEnabled(false);
    SetViewMode(true);
    if (ExtractData())
        pgMain->setCurrentIndex(0);
}

bool TfrmVWYN400B::ExtractData()
{
    Query1.close();
    // The row the list showed: two definitions may share a suite and report name.
    Query1.setSql(QStringLiteral("SELECT * FROM vcAutoReports WITH (NOLOCK)")
                  + QStringLiteral(" WHERE [RecID] = ") + SqlQuote(QString::number(xRecID)));
    if (!Query1.open()) {
        ShowSystemError(QStringLiteral("999999"),
                        QStringLiteral("SQL Error on Table: vcAutoReports :-") + QChar(13)
                            + Query1.lastError(),
                        CodeB, QStringLiteral("ExtractData"));
        return false;
    }
    m_stored.Clear();
    m_readRow.Clear();
    if (!Query1.isEmpty()) {
        m_readRow.Note(Query1);
        edDTODate->setText(Query1.fieldStr(QStringLiteral("DTODate")));
        edDTOTime->setText(Query1.fieldStr(QStringLiteral("DTOTime")));
        edDTOUser->setText(Query1.fieldStr(QStringLiteral("DTOUser")));
        edDTOMacID->setText(Query1.fieldStr(QStringLiteral("DTOMacID")));
        for (int n = 1; n <= FieldCount; ++n) {
            const TPromptField &f = m_fields.at(n - 1);
            f.edFieldName->setText(Query1.fieldStr(QStringLiteral("FieldName") + nn(n)));
            // A type stored in another letter case ("t") chooses its item.
            f.cmbFieldType->setCurrentIndex(crv::ui::LookupCombo::choiceIndex(
                f.cmbFieldType, Query1.fieldStr(QStringLiteral("FieldType") + nn(n))));
            SetMemoValue(f.memSQL, Query1.fieldStr(QStringLiteral("FieldCombo") + nn(n)));
            SetMemoValue(f.memAnd, Query1.fieldStr(QStringLiteral("FieldClause") + nn(n)));
            SetMemoValue(f.memOrderBy, Query1.fieldStr(QStringLiteral("FieldOrderBy") + nn(n)));
            for (int part = 0; part < 5; ++part) {
                const QString column = StoredColumns[part] + nn(n);
                m_stored.NoteRead(column, Query1.field(column), PartField(n, part));
            }
            ApplyFieldEditing(n);
        }
    }
    Query1.close();
    return true;
}

QWidget *TfrmVWYN400B::PartField(int n, int part) const
{
    const TPromptField &f = m_fields.at(n - 1);
    QWidget *fields[5] = {f.edFieldName, f.cmbFieldType, f.memSQL, f.memAnd, f.memOrderBy};
    return fields[part];
}

QString TfrmVWYN400B::TypeCode(int n) const
{
    return TextBefore(m_fields.at(n - 1).cmbFieldType->currentText(), QStringLiteral("-"),
                      QStringLiteral("Y")).trimmed();
}

void TfrmVWYN400B::SetViewMode(bool view)
{
    for (const TPromptField &f : std::as_const(m_fields)) {
        f.cmbFieldType->setEnabled(!view);
        f.edFieldName->setReadOnly(view);
    }
    dxNavBar1->setItemVisible(QStringLiteral("dxSave"), !view);
    dxNavBar1->setItemEnabled(QStringLiteral("dxSave"), !view);
    m_acSave->setEnabled(!view);
    dxNavBar1->setItemVisible(QStringLiteral("dxUpdate"), view);
    dxNavBar1->setItemEnabled(QStringLiteral("dxUpdate"), view);
    m_acUpdate->setEnabled(view);
    sUpdateMode = !view;
    for (int n = 1; n <= FieldCount; ++n)
        ApplyFieldEditing(n);
}

void TfrmVWYN400B::ApplyFieldEditing(int n, bool valuesByType)
{
    const TPromptField &f = m_fields.at(n - 1);
    const bool combo = TypeCode(n) == QLatin1String("C");
    const bool editable = sUpdateMode && combo;
    for (QPlainTextEdit *memo : {f.memSQL, f.memAnd, f.memOrderBy}) {
        // Update mode opens every values memo; a type change then decides it by the type.
        const bool open = memo == f.memSQL && !valuesByType ? sUpdateMode : editable;
        memo->setReadOnly(!open);
        memo->setFocusPolicy(open ? Qt::StrongFocus : Qt::ClickFocus);
    }
    // The hints show only while the field is a combo.
    f.memSQL->setToolTip(combo ? QStringLiteral("1#SELECT Field1, Field2 FROM TableName# OR\n\n"
                                                "<Number>#Code - Description#")
                               : QString());
    f.memAnd->setToolTip(combo ? QStringLiteral("<FieldName> = 'Value'") : QString());
    f.memOrderBy->setToolTip(combo ? QStringLiteral("<FieldName>") : QString());
}

void TfrmVWYN400B::SetFieldEditing(int n)
{
    QApplication::processEvents();
    ApplyFieldEditing(n, true);
    if (TypeCode(n) == QLatin1String("C"))
        m_fields.at(n - 1).memSQL->setFocus(Qt::OtherFocusReason);
}

void TfrmVWYN400B::ResetStatus()
{
    ResetStatusPanel(StatusBar1, 1);
}

void TfrmVWYN400B::ShowError(const QString &text)
{
    SetStatusMessage(QStringLiteral("Error"), text, StatusBar1, 1);
}

QString TfrmVWYN400B::StatusText() const
{
    return StatusPanelMessage(StatusBar1, 1);
}

bool TfrmVWYN400B::memSQLExit(int n)
{
    if (TypeCode(n) != QLatin1String("C"))
        return true;
    ResetStatus();
    const PromptFieldCheck check = CheckPromptField(MemoValue(m_fields.at(n - 1).memSQL));
    if (check == PromptFieldCheck::Ok)
        return true;
    ShowError(promptFieldMessage(check, n));
    return false;
}

bool TfrmVWYN400B::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The screen's commands win over the edits' own use of these keys (word moves).
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        for (const QAction *action : actions()) {
            if (action->isEnabled()
                && action->shortcut().matches(pressed) == QKeySequence::ExactMatch)
                return true;
        }
    }
    if (event->type() == QEvent::FocusOut && !m_closing && userLeft(event)
        && static_cast<QFocusEvent *>(event)->reason() != Qt::OtherFocusReason) {
        for (int n = 1; n <= FieldCount; ++n) {
            QPlainTextEdit *memo = m_fields.at(n - 1).memSQL;
            if (memo != watched)
                continue;
            bool passed = true;
            RunGuarded(CodeB, QStringLiteral("memSQL%1Exit").arg(nn(n)),
                       [&] { passed = memSQLExit(n); });
            // The focus goes back once the move is done; taking it back is no user's move,
            // so two failing memos cannot hand it to each other without end.
            if (!passed && !m_refocus) {
                m_refocus = memo;
                QTimer::singleShot(0, this, [this] {
                    QPointer<QPlainTextEdit> memo = m_refocus;
                    m_refocus.clear();
                    if (memo && !m_closing && isVisible())
                        memo->setFocus(Qt::OtherFocusReason);
                });
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmVWYN400B::dxUpdateClick()
{
    if (sUpdateMode)
        return;
    lblMode->setText(QStringLiteral("UPDATE MODE"));
    QPalette palette = lblMode->palette();
    palette.setColor(QPalette::Window, Qt::yellow);
    lblMode->setPalette(palette);
    SetViewMode(false);
    const int page = pgMain->currentIndex();
    if (page >= 1 && page <= 4)
        pgMain->setCurrentIndex(0);
}

bool TfrmVWYN400B::ValidateData()
{
    ResetStatus();
    for (int n = 1; n <= FieldCount; ++n)
        sFieldType[n - 1] = TextBefore(m_fields.at(n - 1).cmbFieldType->currentText(),
                                       QStringLiteral("-"), QStringLiteral("Y"));
    for (int n = 1; n <= FieldCount; ++n) {
        const TPromptField &f = m_fields.at(n - 1);
        const int page = (n + 1) / 2;
        const QString field = QStringLiteral("Field") + QString::number(n) + u'.';
        if (f.edFieldName->text().trimmed().isEmpty())
            continue;
        if (f.cmbFieldType->currentText().trimmed().isEmpty()) {
            ShowError(QStringLiteral("Please Select a Field Type For ") + field);
            pgMain->setCurrentIndex(page);
            f.cmbFieldType->setFocus(Qt::OtherFocusReason);
            return false;
        }
        if (sFieldType[n - 1].trimmed() != QLatin1String("C"))
            continue;
        const QString values = MemoValue(f.memSQL);
        if (values.trimmed().isEmpty()) {
            ShowError(QStringLiteral("Please Specify Combo Box Values For ") + field);
            pgMain->setCurrentIndex(page);
            f.memSQL->setFocus(Qt::OtherFocusReason);
            return false;
        }
        // Every failing test writes its message; the last one stays on the panel.
        const QList<PromptFieldCheck> failures = PromptFieldFailures(values);
        for (PromptFieldCheck check : failures)
            ShowError(promptFieldMessage(check, n));
        if (!failures.isEmpty()) {
            pgMain->setCurrentIndex(page);
            f.memSQL->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

void TfrmVWYN400B::SaveData()
{
    const QString suite = SqlQuoteN(gCurrentSuite);
    const QString report = SqlQuoteN(xRepName);
    const QString date = SqlQuote(ServerDateString(0));
    const QString time = SqlQuote(TimeString());
    const QString where =
        QStringLiteral(" WHERE [RecID] = ") + SqlQuote(QString::number(xRecID));
    QStringList sets;
    QStringList columns = {QStringLiteral("Suite"), QStringLiteral("RepName"),
                           QStringLiteral("DTODate"), QStringLiteral("DTOTime"),
                           QStringLiteral("DTOUser"), QStringLiteral("DTOMacID")};
    QStringList values = {suite, report, date, time, SqlQuoteN(gUserCode),
                          SqlQuoteN(gComputerName)};
    for (int n = 1; n <= FieldCount; ++n) {
        const TPromptField &f = m_fields.at(n - 1);
        // A part the user left as read keeps what the row holds: a type code the list
        // lacks, a memo's bare line feeds, a NULL.
        const QString now[5] = {f.edFieldName->text(), sFieldType[n - 1], MemoValue(f.memSQL),
                                MemoValue(f.memAnd), MemoValue(f.memOrderBy)};
        for (int part = 0; part < 5; ++part) {
            const QString column = StoredColumns[part] + nn(n);
            const QString kept = m_stored.KeptLiteral(column, PartField(n, part));
            const QString value = kept.isNull() ? SqlQuoteN(now[part]) : kept;
            sets << QStringLiteral("[%1] = ").arg(column) + value;
            columns << column;
            values << value;
        }
    }
    sets << QStringLiteral("[DTODate] = ") + date << QStringLiteral("[DTOTime] = ") + time
         << QStringLiteral("[DTOUser] = ") + SqlQuoteN(gUserCode)
         << QStringLiteral("[DTOMacID] = ") + SqlQuoteN(gComputerName);
    // The definition read is changed only while it holds what was read: one another user
    // changed or deleted meanwhile is neither written over nor made again.
    if (!m_readRow.IsEmpty()) {
        AddRowSQL(QStringLiteral("UPDATE vcAutoReports SET ") + sets.join(QStringLiteral(","))
                      + where + m_readRow.Condition(m_readRow.Columns()),
                  RowProbe(QStringLiteral("vcAutoReports"), QStringLiteral("[RecID]"), xRecID));
        return;
    }
    // A new definition is added for the current suite.
    AddSQL(QStringLiteral("IF EXISTS ( ")
           + QStringLiteral("SELECT [RecID] FROM vcAutoReports WITH (NOLOCK)") + where
           + QStringLiteral(" ) ") + QStringLiteral("UPDATE vcAutoReports SET ")
           + sets.join(QStringLiteral(",")) + where + QStringLiteral(" ELSE ")
           + QStringLiteral("INSERT INTO vcAutoReports ( ") + columns.join(QStringLiteral(", "))
           + QStringLiteral(" ) VALUES ( ") + values.join(QStringLiteral(",")) + u')');
}

void TfrmVWYN400B::dxSaveClick()
{
    if (!sUpdateMode || m_closing)
        return;
    ResetStatus();
    if (!ShowSystemPrompt(QStringLiteral("Info"), QStringLiteral("Save Data?")))
        return;
    if (!ValidateData())
        return;
    bool ok = false;
    {
        TSqlBatchScope scope(xLocalDB ? TSqlTarget::Common : TSqlTarget::Remote);
        SaveData();
        ok = xLocalDB ? cData.cmn_ExecSQL() : gData.rem_ExecSQL(1);
        ClearSQL();
    }
    // Changed or deleted by another user meanwhile: nothing was written, the entries stay.
    if (const QString why = ok ? QString() : RowCheckMessage(); !why.isEmpty()) {
        ShowError(why);
        return;
    }
    SetViewMode(true);
    lblMode->setText(QStringLiteral("VIEW MODE"));
    QPalette palette = lblMode->palette();
    palette.setColor(QPalette::Window, crv::ui::colorFromWindows(GuidanceColour));
    lblMode->setPalette(palette);
    if (ok)
        ShowSystemMessage(QStringLiteral("Updates Saved Successfully!"));
}

void TfrmVWYN400B::dxExitClick()
{
    if (m_closing)
        return;
    if (sUpdateMode
        && !ShowSystemPrompt(QStringLiteral("Info"), QStringLiteral("Exit from Update ?")))
        return;
    m_closing = true;
    Query1.close();
    QDialog::reject();
}

void TfrmVWYN400B::reject()
{
    RunGuarded(CodeB, QStringLiteral("dxExitClick"), [this] { dxExitClick(); });
}

void TfrmVWYN400B::dxNextTabClick()
{
    const int page = pgMain->currentIndex();
    if (page >= 0 && page <= 4)
        pgMain->setCurrentIndex(page + 1);
}

void TfrmVWYN400B::dxPreviousTabClick()
{
    const int page = pgMain->currentIndex();
    if (page >= 1 && page <= 5)
        pgMain->setCurrentIndex(page - 1);
}

void TfrmVWYN400B::keyPressEvent(QKeyEvent *event)
{
    // A command's key first (Enter and Ctrl+Enter among them), then the dialog's own keys.
    if (TriggerActionShortcut(this, event))
        return;
    if (!HandleDialogKey(this, event))
        QDialog::keyPressEvent(event);
}
