#pragma once

#include "platform/sql/Connection.h"
#include "screens/pattern/ScreenDb.h"
#include "screens/pattern/ScreenKeys.h"
#include "screens/pattern/StoredFields.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QSet>
#include <QVariant>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QAction;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QTabWidget;
class QTimeEdit;
class TSystemCommands;

namespace crv::ui {
class NavBar;
class OfficeStatusBar;
} // namespace crv::ui

/// One item of a fixed-item combo or one button of a radio group.
struct TFieldItem
{
    QString code;           ///< value written to the column (empty: the text)
    QString text;           ///< item text or button caption
    QString name = {};      ///< component name of a radio button ("rbDebit")
};

/// One entry control of a maintenance screen, as a row of the screen's field table.
struct TFieldDef
{
    enum class Kind {
        Text,     ///< free text
        Upper,    ///< text turned to upper case as typed
        Digits,   ///< digits only; written as its decimal text ("0" when empty)
        Check,    ///< check box; written "Y" / "N" once clicked
        /// lookup combo filled by slc_LoadCombo (or with fixed items); written as the item's
        /// code
        Lookup,
        Memo,     ///< several lines of text
        Password, ///< masked text
        Combo,    ///< fixed items (items); written as the chosen item's code
        Radio,    ///< radio buttons (items), one value each; written as the chosen value
        Decimal,  ///< number with decimals; shown with the locale, written with "."
        Date,     ///< "yyyy/MM/dd", may be empty (written as an empty literal)
        /// time of day "HH:mm:ss" (00:00:00 for a stored text that is no time); Enter moves
        /// on as Tab does; written as the time it shows once edited
        Time
    };

    QString name;           ///< component name ("edModCode")
    QString label;          ///< label, or the check box's caption
    Kind kind = Kind::Text;
    int length = 0;         ///< maximum length, 0 for none
    QString initial;        ///< initial text; "Y" ticks a check box
    QString column;         ///< table column read and written; empty for none
    QString suffix = {};    ///< text shown after the edit ("  Minutes")
    bool readOnly = false;  ///< always read-only, skipped by Tab, read-only colour
    QString lookupTable = {}; ///< table code of slc_LoadCombo for Kind::Lookup
    int width = 0;          ///< edit width in pixels; 0 sizes by length
    /// Combo items, Radio buttons or the fixed items of a Lookup without a table, in order.
    QList<TFieldItem> items = {};
    int decimals = 0;               ///< Decimal: places shown
    Qt::Alignment align = {};       ///< text alignment; empty: the kind's (Decimal right)
    /// Background of a read-only field (Windows colour); -1 keeps the normal background.
    int readOnlyColor = 15137535;
    QString mask = {};              ///< input mask of an edit (QLineEdit::inputMask)
    bool showCode = true;           ///< Combo items shown as "code - text"; false: text only
    /// Digits: the largest value its column holds (an int column unless said otherwise);
    /// OwnBound: the screen's own rule bounds it, with its own message.
    qint64 maxValue = 2147483647;
    static constexpr qint64 OwnBound = 0;
    /// Group box, page or panel (TFieldGroup::name) the field sits in; empty: the main panel.
    QString group = {};
    /// Sits to the right of the field before it, on the same row.
    bool beside = false;
    /// A Lookup whose first item is chosen once its table filled it (LoadLookups).
    bool firstItem = false;

    /// The same field with other items, decimals, alignment, read-only colour or mask, for
    /// the points a field table row leaves out.
    TFieldDef Items(QList<TFieldItem> list, bool withCode = true) const
    {
        TFieldDef d = *this;
        d.items = std::move(list);
        d.showCode = withCode;
        return d;
    }
    TFieldDef Decimals(int places) const { TFieldDef d = *this; d.decimals = places; return d; }
    TFieldDef Align(Qt::Alignment a) const { TFieldDef d = *this; d.align = a; return d; }
    TFieldDef Colour(int c) const { TFieldDef d = *this; d.readOnlyColor = c; return d; }
    TFieldDef Mask(const QString &m) const { TFieldDef d = *this; d.mask = m; return d; }
    TFieldDef Max(qint64 v) const { TFieldDef d = *this; d.maxValue = v; return d; }
    /// The same field placed in a group box, page or panel.
    TFieldDef In(const QString &g) const { TFieldDef d = *this; d.group = g; return d; }
    /// The same field on the row of the field before it.
    TFieldDef Beside() const { TFieldDef d = *this; d.beside = true; return d; }
    /// The same lookup with its first item chosen once filled.
    TFieldDef FirstItem() const { TFieldDef d = *this; d.firstItem = true; return d; }
};

/// A group box, a plain area, a tab page or a panel above the entries of a maintenance
/// screen. A group holds the fields that name it, one line each in the field table's order
/// (a label as wide as its text needs, at least labelWidth), below them the groups that name
/// it as their parent, in columns side by side, and room to spare at the bottom. Its layout
/// is a QVBoxLayout, where a screen may add what is not a field.
struct TFieldGroup
{
    enum class Kind {
        Box,    ///< a group box with a caption ("[ Database Connection Settings ]")
        Plain,  ///< an area without frame or caption, to set groups of fields side by side
        Page,   ///< a tab page of TMaintSpec::pagesName; caption: the tab's text
        Header  ///< a framed panel above the main panel, left enabled by the delete look
    };
    QString name;               ///< component name ("grpConnection", "tsPaths", "pnlTop")
    QString caption;            ///< the box's caption or the page's tab text
    Kind kind = Kind::Box;
    QString parent = {};        ///< the group or page it sits in; empty: the main panel
    int column = 0;             ///< column of its parent's groups, left to right
    int labelWidth = 0;         ///< width of its labels; 0: TMaintSpec::labelWidth
    /// Share of its column in the parent's width; -1: the first column takes what is spare.
    int stretch = -1;
};

class TMaintScreen;

/// A button of a maintenance screen that is no field: right beside a field, or a line of its
/// own in a group. A click runs click(screen), guarded under the button's name + "Click".
struct TFieldButton
{
    QString name;               ///< component name ("btnSvrStartMacID")
    QString caption;            ///< its text ("This PC", "...")
    QString toolTip = {};
    /// The field it sits right of; empty: a line of its own in group.
    QString beside = {};
    QString group = {};         ///< the group it is a line of (when beside is empty)
    int at = -1;                ///< its place among the group's lines; -1: after them
    bool tool = false;          ///< a small tool button ("...") rather than a push button
    int width = 0;              ///< fixed width; 0: as its text needs
    std::function<void(TMaintScreen *)> click = {};
};

/// The fixed facts of a maintenance screen: everything the pattern needs besides code.
struct TMaintSpec
{
    QString code;                   ///< screen code, panel 0 ("VWYN040A")
    QString title;                  ///< panel 1 ("Module Maintenance"), and the caption unless set
    QString caption;                ///< window caption when it differs from the panel text
    /// Help context of the status bar's help button; 0: no button.
    int helpContext = 0;
    QString table;                  ///< maintained table ("vcModules")
    QString keyColumn = QStringLiteral("RecID");
    QList<TFieldDef> fields;
    /// Buttons that are no field, made in this order after the fields.
    QList<TFieldButton> buttons;
    /// Group boxes, pages and panels the fields sit in (TFieldDef::group); pages go into one
    /// tab widget below the main panel's own fields and groups, the first page shown.
    QList<TFieldGroup> groups;
    /// Component name of the tab widget of the pages.
    QString pagesName = QStringLiteral("pgMain");
    /// Field made read-only and skipped by Tab on change and delete (its colour unchanged).
    QString keyField;
    /// Focus on add; empty: the first editable field.
    QString addFocus;
    /// Focus on change and delete; empty: the first editable field after the key field.
    QString changeFocus;
    /// Columns of the INSERT in order; empty: suiteColumn, filterColumn, every field column
    /// in table order, computedColumns and the fixedLiterals' columns, each once.
    QStringList insertColumns;
    /// Columns of the UPDATE SET in order; empty: the insert columns less the key field's, the
    /// read-only fields', suiteColumn, filterColumn, the fixedLiterals' and keptColumns.
    QStringList updateColumns;
    /// Columns the insert writes and the default update leaves as the row was added.
    QStringList keptColumns;
    /// Validation also runs before a delete.
    bool validateOnDelete = true;
    /// In delete mode "Save" reads "DELETE"; false: it keeps its caption.
    bool deleteCaption = true;
    /// The key field takes the read-only colour on change and delete (else its colour stays).
    bool keyColoured = false;
    /// Column written from xSuite without a field showing it ("Suite"); empty: none.
    QString suiteColumn;
    /// Column written from xFilter, the list's filter code ("ModCode"); empty: none.
    QString filterColumn;
    /// Columns whose literal the screen's ColumnLiteral override gives (no field of theirs).
    QStringList computedColumns;
    /// Columns always written with the same SQL literal ({"PswdDate", "''"}), over a field
    /// that only shows the column: what a row is added with.
    QMap<QString, QString> fixedLiterals;
    /// Fields whose values (passwords) the batch marks secret, so error files mask them.
    QStringList secretFields;
    /// The stored database user and password edits, which "System Mode" and "System View"
    /// (TSystemCommands) show and unmask for the privileged user; empty: no such commands.
    QStringList credentialFields;
    /// Fields or buttons shown and hidden with the credential edits.
    QStringList credentialCompanions;
    /// Width of the labels, so that the entries line up (150 unless a long label needs more).
    int labelWidth = 150;
    /// Component name of an edit whose Enter saves (as F10); empty: none.
    QString enterSaves;
    /// Component name of a bold, centred heading across the top that shows xHeading (the
    /// list's filter text and the suite): "lbl..." makes a label, any other name a read-only
    /// one-line memo ("memModule"); empty: no heading.
    QString heading;
    /// After an add, the new row's RecID is read back on the same connection (NewRecID()).
    bool readNewRecId = false;
    /// After a successful save, gRelocateRow is set and gRecID takes the row's RecID (the new
    /// one after an add when readNewRecId), for a list that relocates through the globals.
    bool setsRelocation = false;
    TScreenDb db = TScreenDb::Common;
    QString readErrorNo = QStringLiteral("900012");
    /// Text of the read's SQL error before CR and the database's message; empty:
    /// "SQL Error on Table: " + table.
    QString readErrorText;
    /// Error number shown ("No Data Found for Record <id>") when the row to read is missing;
    /// empty: nothing is said and the fields keep their values.
    QString noRowErrorNo;
    QString deletePrompt = QStringLiteral("Press [F10] to Delete");
};

/// Base of every maintenance screen: a modal window that adds (xFunction 1), changes (2) or
/// deletes (3) one row. Fields come from TMaintSpec's table; a screen adds its checks with
/// AddRequired/AddRule/AddDuplicateCheck and overrides only what differs.
class TMaintScreen : public QDialog
{
    Q_OBJECT

public:
    explicit TMaintScreen(const TMaintSpec &spec, QWidget *parent = nullptr);
    ~TMaintScreen() override;

    int xFunction = 1;      ///< 1 add, 2 change, 3 delete
    int xRecID = 0;         ///< the row's key, 0 on add
    QString xSuite;         ///< suite code of the row
    QString xFilter;        ///< the list's filter code (written to filterColumn)
    QString xHeading;       ///< text of the heading (TMaintSpec::heading)

    const TMaintSpec &Spec() const { return m_spec; }
    /// The database the row is read from and written to (over TMaintSpec::db), set before
    /// the window shows.
    void SetDatabase(TScreenDb db);

    /// The entry control of a component name (nullptr when none).
    QWidget *Field(const QString &name) const;
    /// The time edit of a time field (TFieldDef::Kind::Time), nullptr when none.
    QTimeEdit *TimeField(const QString &name) const;
    /// The widget of a group of TMaintSpec::groups (a QGroupBox, a plain area, a page or a
    /// panel), nullptr when none; its layout is a QVBoxLayout.
    QWidget *Group(const QString &name) const { return m_groups.value(name); }
    /// The line of a field in a group, or of fields beside one another (label, field, ...,
    /// stretch), where a screen may put a button beside the field; nullptr when none.
    QHBoxLayout *FieldLine(const QString &name) const;
    /// The tab widget of the pages, nullptr when the screen has none.
    QTabWidget *Pages() const { return m_pages; }
    /// Makes a page (a group of kind Page) the current one; a hidden tab is shown first.
    void ShowPage(const QString &name);
    /// Puts a widget (a button, a note) right beside a field in its line.
    void PlaceBeside(const QString &name, QWidget *widget);
    /// Adds what is no field to a group, before its spare room (at: its place among the
    /// group's lines; -1: after them).
    void AddToGroup(const QString &group, QWidget *widget, int at = -1);
    /// Sets the label text of a field (a grouped label widens as its text needs).
    void SetFieldLabel(const QString &name, const QString &text);
    /// Adds a command to a group of the navigation bar (AddNavCommand; its shortcut works
    /// anywhere in the window); returns its action, nullptr when it has none.
    QAction *AddCommandGroup(const QString &group, const QString &caption,
                             const TListCommand &command);
    /// The navigation bar: "Options" and the groups the screen adds.
    crv::ui::NavBar *NavBar1() const { return dxNavBar1; }
    /// "System Mode" and "System View" of the credential fields; nullptr when none.
    TSystemCommands *SystemCommands() const { return m_system; }
    /// The window-menu commands "System Mode" (1025) and "System View" (1026).
    void WindowMenuCommand(int command);
    /// A button of TMaintSpec::buttons, nullptr when none.
    QAbstractButton *Button(const QString &name) const { return m_buttons.value(name); }
    /// Text of an edit, memo or the code of a lookup item; "Y"/"N" for a check box.
    QString Text(const QString &name) const;
    void SetText(const QString &name, const QString &value);
    bool Checked(const QString &name) const;
    void SetChecked(const QString &name, bool on);
    /// "Y" when the check box is ticked, else "N".
    QString Flag(const QString &name) const { return Checked(name) ? "Y" : "N"; }
    /// Moves the focus to a field.
    void FocusField(const QString &name);

    /// Shows a message on the message panel (panel 1).
    void ShowStatus(const QString &kind, const QString &text);
    /// Text last shown on the message panel.
    QString StatusText() const;

    /// Save: validate, then insert, update or delete by xFunction; closes on success and
    /// stays open with the entries on failure (the executor has shown the reason).
    virtual void dxSaveClick();
    /// Exit without saving.
    virtual void dxExitClick();

    /// Loads the row xRecID into the fields; false on an SQL error.
    virtual bool ExtractData();
    /// Runs the checks in order; the first failure goes to the status bar and takes the focus.
    virtual bool ValidateData();
    virtual bool InsertRecord();
    virtual bool UpdateRecord();
    virtual bool DeleteRecord();

    /// Notes a value the window wrote into its own row by itself (a command that writes at
    /// once), so that the save still finds the row as it knows it.
    void NoteWritten(const QString &column, const QVariant &value)
    {
        m_readRow.Note(column, value);
    }

    /// True once a statement committed (the list re-reads and relocates).
    bool Saved() const { return m_saved; }
    /// RecID of the row added by the last save (readNewRecId), 0 when none.
    int NewRecID() const { return m_newRecId; }

    /// Builds the insert and update statements once, so that a column no field, override or
    /// declaration writes fails now (std::logic_error) rather than at the first save.
    void VerifyStatements() const;
    /// What is wrong in a screen's TMaintSpec: a key field that is not a field, a statement
    /// column with no field that is not declared, and (with the table's columns given) a field
    /// or statement column the table lacks. Empty when consistent.
    static QStringList SpecFaults(const TMaintSpec &spec, const QStringList &tableColumns = {});

protected:
    /// A check: when fails() is true, message() goes to the status bar and focus to field.
    struct Rule
    {
        QString field;
        std::function<QString()> message;
        std::function<bool()> fails;
        bool addOnly = false;
        bool duplicate = false;     ///< a duplicate check: its own failure to read is said
        bool entryOnly = false;     ///< not run before a delete (a rule on what is typed)
        QString page = {};          ///< page shown with the refusal (ShowPage); empty: none
    };
    /// Refuses a field whose trimmed text is empty (page: as in Rule).
    void AddRequired(const QString &field, const QString &message, const QString &page = {});
    /// Refuses when fails() returns true (page: as in Rule).
    void AddRule(const QString &field, const QString &message, std::function<bool()> fails,
                 const QString &page = {});
    /// As AddRule, but a rule on the form of what is typed: a row stored by other means need
    /// not meet it to be deleted, nor to be saved while the field still shows its stored value.
    void AddEntryRule(const QString &field, const QString &message, std::function<bool()> fails,
                      const QString &page = {});
    /// True while a field shows what ExtractData read into it and the user has not edited
    /// it; such a field writes back the stored value unchanged.
    bool Untouched(const QString &name) const;
    /// Notes the stored value of each field with a column, and what the field shows, from
    /// the open row: ExtractData does it; a screen that reads its row itself calls it once
    /// its fields took the row.
    void NoteRowRead(const crv::sql::Query &row);
    /// On add only: refuses when the SELECT sql() returns a row (slc_CheckDuplicates, what),
    /// read on connection (nullptr: the common database).
    void AddDuplicateCheck(const QString &field, std::function<QString()> sql,
                           const QString &what, std::function<QString()> message,
                           crv::sql::Connection *connection = nullptr);
    QList<Rule> &Rules() { return m_rules; }

    /// Runs once when first shown: fields, ExtractData, key field, delete look.
    virtual void FormShow();
    /// Fills the lookup combos of the field table from their tables (slc_LoadCombo, "N").
    void LoadLookups();
    /// The delete look: entries disabled, "Save" reads "DELETE", deletePrompt on the status
    /// bar in kind "Error", the focus on "DELETE" so that F10 and Esc still reach the window.
    void ShowDeleteLook();
    /// Called by ExtractData with the row still open, after the fields took its values, for
    /// what no field shows (a time edit, stored credentials); not called when there is no row.
    virtual void RowRead(const crv::sql::Query &row) { Q_UNUSED(row) }
    /// Called by ValidateData before the rules (the suite takes its flags here).
    virtual void BeforeValidate() {}
    /// The SQL literal written for a column: its fixed literal, else the field's value quoted
    /// (xSuite for suiteColumn, xFilter for filterColumn). A column none of these writes throws
    /// std::logic_error: a misspelt column never writes ''. The column comes as the table
    /// names it, without brackets, however the statement's column list spells it.
    virtual QString ColumnLiteral(const QString &column) const;
    /// Statements queued before the mode's own statement in the same batch and transaction
    /// (rows that follow the one changed or deleted); none by default.
    virtual QStringList LeadingStatements(int mode) const
    {
        Q_UNUSED(mode)
        return {};
    }
    /// Statements queued after the mode's own statement in the same batch and transaction
    /// (a counter update after an insert); none by default.
    virtual QStringList ExtraStatements(int mode) const
    {
        Q_UNUSED(mode)
        return {};
    }
    virtual QString InsertStatement() const;
    virtual QString UpdateStatement() const;
    virtual QString DeleteStatement() const;
    /// Queues LeadingStatements(xFunction), the statement and ExtraStatements(xFunction) (the
    /// first of them in mode "NEW") and runs them as one batch in one transaction on
    /// TMaintSpec's database.
    bool RunStatement(const QString &statement);
    /// As RunStatement, with the statement the write of the row read (an UPDATE or DELETE
    /// ending in its WHERE): ReadRowCondition() is added to it, and when it writes no row the
    /// batch is undone and RowCheckMessage() says whether the row was changed or deleted.
    /// secrets: values the error file masks besides the secret fields'.
    bool RunRowWrite(const QString &statement, const QStringList &secrets = {});
    /// " AND ..." that holds while the row still holds what the window read in the columns
    /// the save writes (on change) and those its fields show (TReadRow::Condition).
    QString ReadRowCondition() const;
    /// The row as ExtractData (or NoteRowRead) read it.
    const TReadRow &ReadRow() const { return m_readRow; }
    /// Reads the row xRecID, whole, as the row the next save must find; the fields keep what
    /// they show. A screen whose own read does not give the row's columns (a join) calls it as
    /// it reads; one that wrote its row itself and stays open, after that write.
    void RereadRow();
    /// Field of a column, nullptr when no field writes it.
    const TFieldDef *FieldOfColumn(const QString &column) const;

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

    crv::sql::Query Query1;
    QFrame *pnlMain = nullptr;
    crv::ui::NavBar *dxNavBar1 = nullptr;
    crv::ui::OfficeStatusBar *StatusBar1 = nullptr;
    QWidget *Heading() const { return m_heading; }  ///< TMaintSpec::heading's widget
    QGridLayout *FieldLayout() const { return m_fieldLayout; }

private:
    /// The values of the secret fields, then secrets.
    QStringList secretValues(const QStringList &secrets = {}) const;
    void buildFields();
    void buildButtons();
    /// The screen's groups, and every field laid out in the main panel or its group.
    void buildGroups();
    /// The fields of a container (a group, empty: the main panel) by line.
    QList<QList<const TFieldDef *>> fieldLines(const QString &container) const;
    /// The label of a field made to width; nullptr when the field shows its own or none.
    QLabel *fieldLabel(const TFieldDef &def, int labelWidth, bool grouped);
    /// A line of fields: each label and field, then a stretch.
    QHBoxLayout *lineOf(const QList<const TFieldDef *> &line, int labelWidth, bool grouped);
    /// The groups inside a container in columns side by side; nullptr when none.
    QHBoxLayout *childGroups(const QString &container) const;
    void layoutMain();
    void layoutGroup(const TFieldGroup &group);
    QStringList insertColumns() const;
    QStringList updateColumns() const;

    TMaintSpec m_spec;
    QMap<QString, QWidget *> m_fields;
    QMap<QString, QWidget *> m_groups;
    QMap<QString, QHBoxLayout *> m_lines;
    QMap<QString, QAbstractButton *> m_buttons;
    TSystemCommands *m_system = nullptr;
    QTabWidget *m_pages = nullptr;
    QList<Rule> m_rules;
    QGridLayout *m_fieldLayout = nullptr;
    QAction *m_acSave = nullptr;
    QAction *m_acExit = nullptr;
    bool m_shown = false;
    bool m_saved = false;
    bool m_closing = false;
    int m_newRecId = 0;
    QWidget *m_heading = nullptr;
    /// Per field with a column: the stored value, what the field showed once read, and
    /// whether the user edited it since.
    TStoredFields m_stored;
    /// Every column of the row as read, for the write's check that it still holds them.
    TReadRow m_readRow;
};
