#include "screens/pattern/MaintScreen.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Lookups.h"
#include "core/ResourceFiles.h"
#include "core/StatusMessages.h"
#include "data/SqlBatch.h"
#include "screens/pattern/FieldWidgets.h"
#include "screens/pattern/ScreenFrame.h"
#include "screens/pattern/ScreenKeys.h"
#include "screens/pattern/SystemCommands.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/OfficeStatusBar.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTextCursor>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolButton>

#include <stdexcept>

using crv::sql::SqlQuote;

namespace {

// A column name as the table knows it: without T-SQL brackets.
QString bareColumn(const QString &column)
{
    QString c = column.trimmed();
    if (c.startsWith(QLatin1Char('[')) && c.endsWith(QLatin1Char(']')))
        c = c.mid(1, c.size() - 2);
    return c;
}

bool sameColumn(const QString &a, const QString &b)
{
    return bareColumn(a).compare(bareColumn(b), Qt::CaseInsensitive) == 0;
}

bool hasColumn(const QStringList &columns, const QString &column)
{
    for (const QString &c : columns) {
        if (sameColumn(c, column))
            return true;
    }
    return false;
}

// Columns of a table as the connection reads them; empty when the connection is closed.
QStringList tableColumns(crv::sql::Connection *connection, const QString &table)
{
    QStringList columns;
    if (!connection || !connection->isOpen() || table.isEmpty())
        return columns;
    QList<QVariantList> rows;
    if (!connection->select(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table), {},
                            columns, rows))
        columns.clear();
    return columns;
}

} // namespace

TMaintScreen::TMaintScreen(const TMaintSpec &spec, QWidget *parent)
    : QDialog(parent), m_spec(spec)
{
    setObjectName(QStringLiteral("frm") + spec.code);
    setWindowTitle(spec.caption.isEmpty() ? spec.title : spec.caption);
    setModal(true);
    Query1.setConnection(ScreenConnection(spec.db));

    const TDialogFrame frame = CreateDialogFrame(this);

    pnlMain = new QFrame(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setFrameShape(QFrame::StyledPanel);
    m_fieldLayout = new QGridLayout(pnlMain);
    m_fieldLayout->setContentsMargins(12, 12, 12, 12);
    m_fieldLayout->setHorizontalSpacing(10);
    m_fieldLayout->setVerticalSpacing(6);
    frame.body->addWidget(pnlMain, 1);

    dxNavBar1 = CreateOptionsNavBar(this, {{QStringLiteral("dxSave"), QStringLiteral("Save")},
                                           {QStringLiteral("dxExit"), QStringLiteral("Exit")}});
    connect(dxNavBar1, &crv::ui::NavBar::itemClicked, this, [this](const QString &name) {
        if (name == QLatin1String("dxSave"))
            dxSaveClick();
        else if (name == QLatin1String("dxExit"))
            dxExitClick();
    });
    frame.body->addWidget(dxNavBar1, 0);
    frame.outer->addLayout(frame.body, 1);

    StatusBar1 = CreateScreenStatusBar(this, spec.code, spec.title, spec.helpContext);
    frame.outer->addWidget(StatusBar1);

    // F10 and Esc work wherever the focus is inside the window.
    m_acSave = AddShortcutAction(this, QStringLiteral("acSave"), Qt::Key_F10, Qt::WindowShortcut,
                                 [this] { dxSaveClick(); });
    m_acSave->setText(QStringLiteral("Save"));
    m_acExit = AddShortcutAction(this, QStringLiteral("acExit"), Qt::Key_Escape,
                                 Qt::WindowShortcut, [this] {
                                     // Esc in an open drop-down list closes the list only.
                                     if (!DropDownJustClosed(this))
                                         dxExitClick();
                                 });
    m_acExit->setText(QStringLiteral("Exit"));

    buildFields();
    if (!spec.credentialFields.isEmpty()) {
        QList<QWidget *> credentials;
        QList<QWidget *> companions;
        for (const QString &name : spec.credentialFields)
            credentials << Field(name);
        for (const QString &name : spec.credentialCompanions)
            companions << (Field(name) ? Field(name) : Button(name));
        m_system = new TSystemCommands(this, credentials, companions);
    }

    if (!spec.heading.isEmpty()) {
        // Bold and centred across the top, above the entries.
        QWidget *heading = nullptr;
        if (spec.heading.startsWith(QLatin1String("lbl"))) {
            auto *label = new QLabel(this);
            label->setAlignment(Qt::AlignCenter);
            heading = label;
        } else {
            auto *memo = new QTextEdit(this);
            memo->setReadOnly(true);
            memo->setFocusPolicy(Qt::NoFocus);
            memo->setFixedHeight(memo->fontMetrics().height() + 14);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            heading = memo;
        }
        heading->setObjectName(spec.heading);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        frame.outer->insertSpacing(0, 6);
        frame.outer->insertWidget(1, heading);
        m_heading = heading;
    }

    // A screen description that does not fit its table fails here, not by writing or reading
    // the wrong column later.
    const QStringList faults =
        SpecFaults(spec, tableColumns(ScreenConnection(spec.db), spec.table));
    if (!faults.isEmpty()) {
        const QString text = spec.code + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
        throw std::logic_error(text.toStdString());
    }
}

TMaintScreen::~TMaintScreen() = default;

void TMaintScreen::SetDatabase(TScreenDb db)
{
    m_spec.db = db;
    Query1.close();
    Query1.setConnection(ScreenConnection(db));
}

QStringList TMaintScreen::SpecFaults(const TMaintSpec &spec, const QStringList &tableColumns)
{
    QStringList faults;
    auto isField = [&spec](const QString &name) {
        for (const TFieldDef &def : spec.fields) {
            if (def.name == name)
                return true;
        }
        return false;
    };
    if (!spec.keyField.isEmpty() && !isField(spec.keyField))
        faults << QStringLiteral("key field %1 is not a field").arg(spec.keyField);
    for (const QString &name : {spec.addFocus, spec.changeFocus}) {
        if (!name.isEmpty() && !isField(name))
            faults << QStringLiteral("focus field %1 is not a field").arg(name);
    }
    if (tableColumns.isEmpty())
        return faults;
    for (const TFieldDef &def : spec.fields) {
        if (!def.column.isEmpty() && !hasColumn(tableColumns, def.column))
            faults << QStringLiteral("field %1 reads column %2, which %3 lacks")
                          .arg(def.name, def.column, spec.table);
    }
    QStringList statementColumns = spec.insertColumns + spec.updateColumns
                                   + spec.computedColumns + spec.fixedLiterals.keys()
                                   + spec.keptColumns;
    statementColumns << spec.suiteColumn << spec.filterColumn;
    statementColumns.removeAll(QString());
    statementColumns.removeDuplicates();
    for (const QString &column : std::as_const(statementColumns)) {
        if (!hasColumn(tableColumns, column))
            faults << QStringLiteral("column %1 is written, but %2 lacks it")
                          .arg(column, spec.table);
    }
    return faults;
}

void TMaintScreen::VerifyStatements() const
{
    // ColumnLiteral throws for a column that nothing writes.
    InsertStatement();
    UpdateStatement();
}

void TMaintScreen::buildFields()
{
    for (const TFieldDef &def : m_spec.fields) {
        QWidget *widget = CreateFieldWidget(def, pnlMain);
        m_fields.insert(def.name, widget);
        // What the user types or chooses is his; a value only shown is written back as read.
        m_stored.Watch(def.name, widget, this);
        // A number field holds no more than its column does.
        if (def.kind == TFieldDef::Kind::Digits && !def.column.isEmpty() && !def.readOnly
            && def.maxValue != TFieldDef::OwnBound) {
            const QString text = QStringLiteral("The %1 may not exceed %2")
                                     .arg(def.label.trimmed())
                                     .arg(def.maxValue);
            AddEntryRule(def.name, text, [this, name = def.name, max = def.maxValue] {
                return DigitsBeyond(Text(name), max);
            });
        }
        if (def.name == m_spec.enterSaves) {
            if (auto *edit = qobject_cast<crv::ui::LabeledEdit *>(widget))
                connect(edit, &crv::ui::LabeledEdit::returnPressed, this,
                        [this] { dxSaveClick(); });
        }
    }

    buildGroups();
    buildButtons();
}

QWidget *TMaintScreen::Field(const QString &name) const
{
    return m_fields.value(name);
}

QTimeEdit *TMaintScreen::TimeField(const QString &name) const
{
    return qobject_cast<QTimeEdit *>(Field(name));
}

QString TMaintScreen::Text(const QString &name) const
{
    const QWidget *w = Field(name);
    return w ? FieldValue(w) : QString();
}

void TMaintScreen::SetText(const QString &name, const QString &value)
{
    if (QWidget *w = Field(name))
        SetFieldValue(w, value);
}

bool TMaintScreen::Checked(const QString &name) const
{
    return Text(name) == QLatin1String("Y");
}

void TMaintScreen::SetChecked(const QString &name, bool on)
{
    SetText(name, on ? QStringLiteral("Y") : QStringLiteral("N"));
}

void TMaintScreen::FocusField(const QString &name)
{
    if (QWidget *w = Field(name))
        FieldInput(w)->setFocus(Qt::OtherFocusReason);
}

QAction *TMaintScreen::AddCommandGroup(const QString &group, const QString &caption,
                                       const TListCommand &command)
{
    return AddNavCommand(this, dxNavBar1, m_spec.code, group, caption, command,
                         Qt::WindowShortcut);
}

void TMaintScreen::WindowMenuCommand(int command)
{
    if (m_system)
        m_system->WindowMenuCommand(command);
}

void TMaintScreen::ShowPage(const QString &name)
{
    const int index = m_pages ? m_pages->indexOf(Group(name)) : -1;
    if (index < 0)
        return;
    // A refusal on a hidden page must still be seen.
    m_pages->setTabVisible(index, true);
    m_pages->setCurrentIndex(index);
}

void TMaintScreen::ShowStatus(const QString &kind, const QString &text)
{
    ResetStatusPanel(StatusBar1, 1);
    SetStatusMessage(kind, text, StatusBar1, 1);
}

QString TMaintScreen::StatusText() const
{
    return StatusPanelMessage(StatusBar1, 1);
}

void TMaintScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    RunGuarded(m_spec.code, QStringLiteral("FormShow"), [this] { FormShow(); });
    // Esc in an open drop-down list closes the list only.
    EscClosesDropDowns(this);
}

void TMaintScreen::FormShow()
{
    if (m_pages)
        m_pages->setCurrentIndex(0);
    if (auto *label = qobject_cast<QLabel *>(m_heading)) {
        label->setText(xHeading);
    } else if (auto *memo = qobject_cast<QTextEdit *>(m_heading)) {
        memo->setPlainText(xHeading);
        memo->selectAll();
        memo->setAlignment(Qt::AlignCenter);
        memo->moveCursor(QTextCursor::Start);
    }
    LoadLookups();
    // A read-only suite field shows the row's suite; a suite code the user enters (the
    // suites' own key) starts empty.
    for (const TFieldDef &def : m_spec.fields) {
        if (def.readOnly && def.column.compare(QLatin1String("Suite"), Qt::CaseInsensitive) == 0)
            SetText(def.name, xSuite);
    }
    QString focus = m_spec.addFocus;
    if (focus.isEmpty()) {
        for (const TFieldDef &def : m_spec.fields) {
            if (!def.readOnly) {
                focus = def.name;
                break;
            }
        }
    }
    // A row being added has no stored credentials to hide.
    if (xFunction == 1 && m_system)
        m_system->ShowCredentials();
    if (xFunction != 1) {
        ExtractData();
        if (QWidget *key = Field(m_spec.keyField)) {
            SetFieldLocked(key, true);
            if (m_spec.keyColoured)
                SetFieldColour(key, crv::ui::LabeledEdit::ReadOnlyColor);
        }
        focus = m_spec.changeFocus;
        if (focus.isEmpty()) {
            bool afterKey = m_spec.keyField.isEmpty();
            for (const TFieldDef &def : m_spec.fields) {
                if (afterKey && !def.readOnly) {
                    focus = def.name;
                    break;
                }
                if (def.name == m_spec.keyField)
                    afterKey = true;
            }
        }
    }
    FocusField(focus);
    if (xFunction == 3)
        ShowDeleteLook();
}

void TMaintScreen::LoadLookups()
{
    for (const TFieldDef &def : m_spec.fields) {
        if (def.kind != TFieldDef::Kind::Lookup || def.lookupTable.isEmpty())
            continue;
        auto *combo = qobject_cast<crv::ui::LookupCombo *>(Field(def.name));
        slc_LoadCombo(def.lookupTable, combo, QStringLiteral("N"));
        if (def.firstItem)
            combo->selectIndex(combo->count() > 0 ? 0 : -1);
    }
}

void TMaintScreen::ShowDeleteLook()
{
    pnlMain->setEnabled(false);
    if (m_spec.deleteCaption)
        dxNavBar1->setItemCaption(QStringLiteral("dxSave"), QStringLiteral("DELETE"));
    ShowStatus(QStringLiteral("Error"), m_spec.deletePrompt);
    // Disabled fields cannot hold the focus; F10 and Esc must still reach the window.
    if (QToolButton *save = dxNavBar1->item(QStringLiteral("dxSave")))
        save->setFocus(Qt::OtherFocusReason);
}

bool TMaintScreen::ExtractData()
{
    Query1.close();
    Query1.setSql(QStringLiteral("SELECT * FROM %1 WITH (NOLOCK) ").arg(m_spec.table)
                  + QStringLiteral(" WHERE %1 = ").arg(m_spec.keyColumn)
                  + SqlQuote(QString::number(xRecID)));
    if (!Query1.open()) {
        const QString text = m_spec.readErrorText.isEmpty()
                                 ? QStringLiteral("SQL Error on Table: ") + m_spec.table
                                 : m_spec.readErrorText;
        ShowSystemError(m_spec.readErrorNo, text + QChar(13) + Query1.lastError(),
                        m_spec.code, QStringLiteral("ExtractData"));
        return false;
    }
    if (!Query1.isEmpty()) {
        for (const TFieldDef &def : m_spec.fields) {
            if (def.column.isEmpty())
                continue;
            if (Query1.columnIndex(bareColumn(def.column)) < 0) {
                Query1.close();
                throw std::logic_error(QStringLiteral("%1: column %2 of field %3 is not in %4")
                                           .arg(m_spec.code, def.column, def.name, m_spec.table)
                                           .toStdString());
            }
            const QVariant v = Query1.field(bareColumn(def.column));
            SetText(def.name, v.isNull() ? QString() : v.toString());
        }
        RowRead(Query1);
        NoteRowRead(Query1);
    } else if (!m_spec.noRowErrorNo.isEmpty()) {
        Query1.close();
        ShowSystemError(m_spec.noRowErrorNo,
                        QStringLiteral("No Data Found for Record ") + QString::number(xRecID),
                        m_spec.code, QStringLiteral("ExtractData"));
        return true;
    }
    Query1.close();
    return true;
}

void TMaintScreen::AddRequired(const QString &field, const QString &message,
                               const QString &page)
{
    AddRule(field, message, [this, field] { return Text(field).trimmed().isEmpty(); }, page);
}

void TMaintScreen::AddRule(const QString &field, const QString &message,
                           std::function<bool()> fails, const QString &page)
{
    Rule rule{field, [message] { return message; }, std::move(fails), false};
    rule.page = page;
    m_rules.append(rule);
}

void TMaintScreen::AddEntryRule(const QString &field, const QString &message,
                                std::function<bool()> fails, const QString &page)
{
    Rule rule{field, [message] { return message; }, std::move(fails), false};
    rule.entryOnly = true;
    rule.page = page;
    m_rules.append(rule);
}

void TMaintScreen::NoteRowRead(const crv::sql::Query &row)
{
    m_readRow.Clear();
    m_readRow.Note(row);
    m_stored.Clear();
    for (const TFieldDef &def : m_spec.fields) {
        if (!def.column.isEmpty() && row.columnIndex(bareColumn(def.column)) >= 0)
            m_stored.NoteRead(def.name, row.field(bareColumn(def.column)), Field(def.name));
    }
}

bool TMaintScreen::Untouched(const QString &name) const
{
    return m_stored.Untouched(name, Field(name));
}

void TMaintScreen::AddDuplicateCheck(const QString &field, std::function<QString()> sql,
                                     const QString &what, std::function<QString()> message,
                                     crv::sql::Connection *connection)
{
    m_rules.append({field, std::move(message),
                    [sql = std::move(sql), what, connection] {
                        return connection ? slc_CheckDuplicates(sql(), what, *connection)
                                          : slc_CheckDuplicates(sql(), what);
                    },
                    true, true});
}

bool TMaintScreen::ValidateData()
{
    BeforeValidate();
    for (const Rule &rule : std::as_const(m_rules)) {
        if (rule.addOnly && xFunction != 1)
            continue;
        // A rule on what is typed leaves a stored value alone: it is written back as it is.
        if (rule.entryOnly && (xFunction == 3 || (xFunction == 2 && Untouched(rule.field))))
            continue;
        if (!rule.fails())
            continue;
        if (!rule.page.isEmpty())
            ShowPage(rule.page);
        // Only a duplicate check's own failure to read changes its message.
        ShowStatus(QStringLiteral("Error"),
                   rule.duplicate ? slc_DuplicateRefusal(rule.message()) : rule.message());
        FocusField(rule.field);
        return false;
    }
    return true;
}

const TFieldDef *TMaintScreen::FieldOfColumn(const QString &column) const
{
    for (const TFieldDef &def : m_spec.fields) {
        if (!def.column.isEmpty() && sameColumn(def.column, column))
            return &def;
    }
    return nullptr;
}

QStringList TMaintScreen::insertColumns() const
{
    if (!m_spec.insertColumns.isEmpty())
        return m_spec.insertColumns;
    QStringList columns;
    auto add = [&columns](const QString &column) {
        if (!column.isEmpty() && !hasColumn(columns, column))
            columns << column;
    };
    add(m_spec.suiteColumn);
    add(m_spec.filterColumn);
    for (const TFieldDef &def : m_spec.fields)
        add(def.column);
    for (const QString &column : m_spec.computedColumns + m_spec.fixedLiterals.keys())
        add(column);
    return columns;
}

QStringList TMaintScreen::updateColumns() const
{
    if (!m_spec.updateColumns.isEmpty())
        return m_spec.updateColumns;
    QStringList columns;
    for (const QString &column : insertColumns()) {
        const TFieldDef *def = FieldOfColumn(column);
        if (def && (def->name == m_spec.keyField || def->readOnly))
            continue;
        // The row's suite and filter code stay as the row was added, as do the columns it
        // was added with a fixed literal and those the screen keeps.
        if (!def && (sameColumn(column, m_spec.suiteColumn)
                     || sameColumn(column, m_spec.filterColumn)))
            continue;
        if (hasColumn(m_spec.fixedLiterals.keys() + m_spec.keptColumns, column))
            continue;
        columns << column;
    }
    return columns;
}

QString TMaintScreen::ColumnLiteral(const QString &column) const
{
    const QMap<QString, QString> &fixed = m_spec.fixedLiterals;
    for (auto it = fixed.cbegin(); it != fixed.cend(); ++it) {
        if (sameColumn(it.key(), column))
            return it.value();
    }
    const TFieldDef *def = FieldOfColumn(column);
    if (!def) {
        if (!m_spec.suiteColumn.isEmpty() && sameColumn(column, m_spec.suiteColumn))
            return crv::sql::SqlQuoteN(xSuite);
        if (!m_spec.filterColumn.isEmpty() && sameColumn(column, m_spec.filterColumn))
            return crv::sql::SqlQuoteN(xFilter);
        throw std::logic_error(QStringLiteral("%1: no field writes column %2 of %3")
                                   .arg(m_spec.code, column, m_spec.table)
                                   .toStdString());
    }
    QString value = Text(def->name);
    if (def->column.compare(QLatin1String("Suite"), Qt::CaseInsensitive) == 0 && def->readOnly)
        value = xSuite;
    else if (xFunction != 1) {
        // Not edited: the row keeps what it holds, even what this screen would not produce
        // (a code its list lacks, lower case in an upper-case field, a flag "y", a time that
        // is none, a NULL).
        using K = TFieldDef::Kind;
        const bool plain = def->kind == K::Digits || def->kind == K::Decimal
                           || def->kind == K::Combo || def->kind == K::Radio
                           || def->kind == K::Date || def->kind == K::Check
                           || def->kind == K::Time;
        const QString kept = m_stored.KeptLiteral(def->name, Field(def->name), plain);
        if (!kept.isNull())
            return kept;
    }
    switch (def->kind) {
    case TFieldDef::Kind::Digits:
        // The server turns an empty literal into 0 for a number column; say so outright.
        if (value.trimmed().isEmpty())
            value = QStringLiteral("0");
        return SqlQuote(value);
    case TFieldDef::Kind::Lookup:   // a code from a table: kept as any text is
        return crv::sql::SqlQuoteN(value);
    case TFieldDef::Kind::Check:
    case TFieldDef::Kind::Combo:
    case TFieldDef::Kind::Radio:
    case TFieldDef::Kind::Decimal:   // plain text with "."
    case TFieldDef::Kind::Date:      // "yyyy/MM/dd" or empty
        return SqlQuote(value);
    default:
        return crv::sql::SqlQuoteN(value);
    }
}

QString TMaintScreen::InsertStatement() const
{
    const QStringList columns = insertColumns();
    QStringList values;
    for (const QString &column : columns)
        values << ColumnLiteral(bareColumn(column));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(m_spec.table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

QString TMaintScreen::UpdateStatement() const
{
    QStringList sets;
    for (const QString &column : updateColumns())
        sets << column + QStringLiteral(" = ") + ColumnLiteral(bareColumn(column));
    return QStringLiteral("UPDATE %1 SET ").arg(m_spec.table) + sets.join(QStringLiteral(", "))
           + QStringLiteral(" WHERE %1 = ").arg(m_spec.keyColumn)
           + SqlQuote(QString::number(xRecID));
}

QString TMaintScreen::DeleteStatement() const
{
    return QStringLiteral("DELETE FROM %1 ").arg(m_spec.table)
           + QStringLiteral(" WHERE %1 = ").arg(m_spec.keyColumn)
           + SqlQuote(QString::number(xRecID));
}

QStringList TMaintScreen::secretValues(const QStringList &secrets) const
{
    QStringList values;
    for (const QString &field : m_spec.secretFields) {
        const QString value = Text(field);
        if (!value.isEmpty())
            values << value;
    }
    for (const QString &value : secrets) {
        if (!value.isEmpty())
            values << value;
    }
    return values;
}

bool TMaintScreen::RunStatement(const QString &statement)
{
    return RunScreenBatch(m_spec.db,
                          LeadingStatements(xFunction) + QStringList{statement}
                              + ExtraStatements(xFunction),
                          secretValues());
}

bool TMaintScreen::RunRowWrite(const QString &statement, const QStringList &secrets)
{
    const QStringList leading = LeadingStatements(xFunction);
    return RunScreenBatch(m_spec.db,
                          leading + QStringList{statement + ReadRowCondition()}
                              + ExtraStatements(xFunction),
                          secretValues(secrets), int(leading.size()),
                          RowProbe(m_spec.table, m_spec.keyColumn, xRecID));
}

QString TMaintScreen::ReadRowCondition() const
{
    // What the save writes, what the fields show and what the screen writes by itself.
    QStringList columns;
    if (xFunction == 2) {
        for (const QString &column : updateColumns())
            columns << bareColumn(column);
    }
    for (const TFieldDef &def : m_spec.fields) {
        if (!def.column.isEmpty())
            columns << bareColumn(def.column);
    }
    for (const QString &column : m_spec.computedColumns + m_spec.keptColumns)
        columns << bareColumn(column);
    return m_readRow.Condition(columns);
}

void TMaintScreen::RereadRow()
{
    crv::sql::Query row(ScreenConnection(m_spec.db));
    row.setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = ").arg(m_spec.table, m_spec.keyColumn)
               + SqlQuote(QString::number(xRecID)));
    m_readRow.Clear();
    if (row.open() && !row.isEmpty())
        m_readRow.Note(row);
}

bool TMaintScreen::InsertRecord()
{
    if (!RunStatement(InsertStatement()))
        return false;
    // Read on the connection that ran the insert, before anything else runs on it.
    if (m_spec.readNewRecId)
        m_newRecId = slc_GetLastRecID(*ScreenConnection(m_spec.db));
    return true;
}

bool TMaintScreen::UpdateRecord()
{
    return RunRowWrite(UpdateStatement());
}

bool TMaintScreen::DeleteRecord()
{
    return RunRowWrite(DeleteStatement());
}

void TMaintScreen::dxSaveClick()
{
    if (m_closing)
        return;
    RunGuarded(m_spec.code, QStringLiteral("dxSaveClick"), [this] {
        if ((xFunction != 3 || m_spec.validateOnDelete) && !ValidateData())
            return;
        // A table the resource files export: a value its file could not hold is refused here,
        // not met by the export, whatever holds it (a field, a widget of the screen's own).
        // A field still showing its stored value writes it back as it is (the export goes on
        // naming such a row).
        const ResourceTable *exported =
            FindResourceTable(QString(m_spec.table).remove(u'[').remove(u']'));
        const QStringList written = !exported || xFunction == 3 ? QStringList()
                                    : xFunction == 1            ? insertColumns()
                                                                : updateColumns();
        for (const QString &column : written) {
            const QString bare = bareColumn(column);
            if (!exported->columns.contains(bare, Qt::CaseInsensitive))
                continue;
            const TFieldDef *def = FieldOfColumn(bare);
            const QString literal = ColumnLiteral(bare);
            if (def && Untouched(def->name) && literal == TMaintScreen::ColumnLiteral(bare))
                continue;
            const QChar c = ResourceBreakingChar(m_spec.table, bare, literal);
            if (c.isNull())
                continue;
            const QString label = !def ? bare : def->label.isEmpty() ? def->column : def->label;
            ShowStatus(QStringLiteral("Error"), ResourceBreakingCharMessage(c, label));
            if (def)
                FocusField(def->name);
            return;
        }
        bool ok = false;
        if (xFunction == 1)
            ok = InsertRecord();
        else if (xFunction == 2)
            ok = UpdateRecord();
        else if (xFunction == 3)
            ok = DeleteRecord();
        // A failed save keeps the window and what was typed; the executor showed why, or
        // the row was changed or deleted by another user since it was read: said here.
        if (!ok) {
            if (const QString why = RowCheckMessage(); !why.isEmpty())
                ShowStatus(QStringLiteral("Error"), why);
            return;
        }
        m_saved = true;
        if (m_spec.setsRelocation) {
            gRelocateRow = true;
            gRecID = xFunction == 1 ? m_newRecId : xRecID;
        }
        m_closing = true;
        accept();
    });
}

void TMaintScreen::dxExitClick()
{
    if (m_closing)
        return;
    m_closing = true;
    QDialog::reject();
}

void TMaintScreen::reject()
{
    dxExitClick();
}

void TMaintScreen::keyPressEvent(QKeyEvent *event)
{
    if (!HandleDialogKey(this, event))
        QDialog::keyPressEvent(event);
}
