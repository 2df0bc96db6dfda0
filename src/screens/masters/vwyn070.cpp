/*
 * Lists the rows of vcVersions and edits one of them, showing its version string as three separate
 * parts. On read, ExtractData splits the stored version into the parts and remembers both the
 * string and the parts. A change to a part rebuilds the preview in edVersion. On save,
 * ColumnLiteral returns the remembered string if no part was changed, otherwise a new string built
 * from the parts. The preview is therefore never what gets written, and the rules look at the
 * parts and the remembered values, not at edVersion.
 */
#include "screens/masters/vwyn070.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "platform/ui/LabeledEdit.h"

#include <QGridLayout>
#include <QLabel>

using crv::sql::SqlQuote;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

namespace {

// The order matters: ExtractData puts part i of the split version into field i, and the same order
// is used to join the parts again.
const QString kParts[] = {QStringLiteral("edRelease"), QStringLiteral("edWeek"),
                          QStringLiteral("edDay")};

} // namespace

// ---- TfrmVWYN070 -------------------------------------------------------------------------------

TListSpec TfrmVWYN070::MakeSpec()
{
    TListSpec s;
    s.code = QStringLiteral("VWYN070");
    s.title = QStringLiteral("Program Version Control");
    s.table = QStringLiteral("vcVersions");
    s.selectSql = QStringLiteral("SELECT * FROM vcVersions WITH (NOLOCK) ");
    s.orderBy = QStringLiteral(" ORDER BY PgmName ");
    s.gridKeyHandler = false;
    s.exitHidesFindPanel = false;
    s.gridErrorNo = QStringLiteral("900017");
    s.gridErrorText = QStringLiteral("SQL Error on Table: vcVersions");
    GridColumn hidden;
    hidden.visible = false;
    s.columns = {ListColumn(hidden, "RecID", "", 0),
                 ListColumn({}, "PgmName", "Program", 150),
                 ListColumn({}, "Description", "Description", 280),
                 ListColumn({}, "Version", "Version No.", 100),
                 ListColumn({}, "LastUpd", "Last Updated", 100),
                 ListColumn({}, "LastPCName", "Last Updated by", 150)};
    return s;
}

TfrmVWYN070::TfrmVWYN070(QWidget *parent) : TListScreen(MakeSpec(), parent)
{
}

TMaintScreen *TfrmVWYN070::CreateMaintenance()
{
    return new TfrmVWYN070A;
}

// ---- TfrmVWYN070A ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN070A::MakeSpec()
{
    TMaintSpec s;
    s.code = QStringLiteral("VWYN070A");
    s.title = QStringLiteral("Program Version Maintenance");
    s.table = QStringLiteral("vcVersions");
    s.keyField = QStringLiteral("edPgmName");
    s.changeFocus = QStringLiteral("edRelease");
    s.readErrorNo = QStringLiteral("900018");
    s.readErrorText = QStringLiteral("SQL Error on Table: vcVersions");
    s.deletePrompt = QStringLiteral("Press [F10] to DELETE");
    s.suiteColumn = QStringLiteral("Suite");
    s.enterSaves = QStringLiteral("edDay");
    // The three part fields have no column of their own; they reach the table only through
    // Version, which ColumnLiteral assembles.
    s.fields = {
        {"edPgmName", "Program Name", Kind::Text, 20, "", "PgmName"},
        {"edDescription", "Description", Kind::Text, 50, "", "Description"},
        {"edVersion", "Version", Kind::Text, 0, "", "Version", {}, true},
        TFieldDef{"edLastUpd", "Last Updated", Kind::Text, 0, "", "LastUpd", {}, true}.Colour(-1),
        {"edRelease", "Release", Kind::Upper, 20, "", ""},
        {"edWeek", "Week", Kind::Upper, 20, "", ""},
        {"edDay", "Day of Week", Kind::Upper, 20, "", ""},
        TFieldDef{"edLastPCName", "Last Updated by", Kind::Text, 0, "", "LastPCName", {}, true}
            .Colour(-1),
    };
    s.insertColumns = {"[Suite]", "[PgmName]", "[Description]", "[Version]", "[LastUpd]",
                       "[LastPCName]"};
    // Suite and PgmName are written on insert only, so a changed row keeps the program it was
    // added for.
    s.updateColumns = {"[Description]", "[Version]", "[LastUpd]", "[LastPCName]"};
    // ColumnLiteral has a branch for each of these three; a column added here needs one too, or it
    // falls through to the base class.
    s.computedColumns = {"LastUpd", "LastPCName", "Version"};
    return s;
}

TfrmVWYN070A::TfrmVWYN070A(QWidget *parent) : TMaintScreen(MakeSpec(), parent)
{
    auto *suite = new QLabel(pnlMain);
    suite->setObjectName(QStringLiteral("lblSuite"));
    FieldLayout()->addWidget(suite, FieldLayout()->rowCount(), 0, 1, 3);
    AddRequired(QStringLiteral("edPgmName"), QStringLiteral("Please Enter the Program Name"));
    AddRequired(QStringLiteral("edDescription"),
                QStringLiteral("Please Enter the Program Description"));
    // Each part typed is a two-digit number, so a version saved here is "NN.NN.NN"; a stored
    // version of another form stays as it is until a part is typed, and may be deleted.
    for (const QString &part : kParts)
        AddEntryRule(part, QStringLiteral("Please Enter the Version Number"),
                     [this, part] { return !PartsAsRead() && !PartValid(part); });
    // A row stored with no version at all is refused in every mode until one is typed (the
    // preview shows 0.0.0 for it, but nothing was entered).
    AddRule(QStringLiteral("edVersion"), QStringLiteral("Please Enter the Version Number"),
            [this] { return PartsAsRead() && m_storedVersion.trimmed().isEmpty(); });
    // The name is typed text, so it goes through SqlQuote before it joins the statement.
    AddDuplicateCheck(
        QStringLiteral("edPgmName"),
        [this] {
            return QStringLiteral("SELECT RecID FROM vcVersions WITH (NOLOCK) ")
                   + QStringLiteral(" WHERE PgmName = ")
                   + SqlQuote(Text(QStringLiteral("edPgmName")));
        },
        QStringLiteral("vcVersions"),
        [] { return QStringLiteral("DUPLICATE Program Code Entered"); });
    // The preview follows every change of a part.
    for (const QString &part : kParts) {
        if (auto *edit = qobject_cast<crv::ui::LabeledEdit *>(Field(part)))
            connect(edit, &crv::ui::LabeledEdit::textChanged, this, [this] { ShowVersion(); });
    }
}

void TfrmVWYN070A::FormShow()
{
    // The label is found by the object name given in the constructor, so the two names must stay
    // the same.
    findChild<QLabel *>(QStringLiteral("lblSuite"))->setText(QStringLiteral("Suite : ")
                                                               + gCurrentSuite);
    xSuite = gCurrentSuite;
    TMaintScreen::FormShow();
}

QStringList TfrmVWYN070A::SplitVersion(const QString &version)
{
    // "12.34.56" splits on the dots. "12-34-56" has none, so positions are used: "12" from the
    // left, "34" from index 3, "56" from the right. A text too short for a position gives a
    // shorter or empty part, not an error.
    const QString v = version.trimmed();
    QStringList parts = v.split(QLatin1Char('.'));
    if (parts.size() == 3)
        return parts;
    return {v.left(2), v.mid(3, 2), v.right(2)};
}

bool TfrmVWYN070A::ExtractData()
{
    const bool ok = TMaintScreen::ExtractData();
    const QString version = Text(QStringLiteral("edVersion"));
    if (!version.trimmed().isEmpty()) {
        const QStringList parts = SplitVersion(version);
        for (int i = 0; i < 3; ++i)
            SetText(kParts[i], parts.value(i));
        // Filling the parts fires textChanged, and ShowVersion then replaces the version with its
        // preview: "05.03.01" would show as "5.3.1". The text as read is put back here.
        SetText(QStringLiteral("edVersion"), version);
    }
    m_storedVersion = version;
    // The parts are read back from the fields, not taken from the split, so that PartsAsRead later
    // compares like with like even if a field altered what it was given.
    m_readParts.clear();
    for (const QString &part : kParts)
        m_readParts << Text(part);
    return ok;
}

bool TfrmVWYN070A::PartsAsRead() const
{
    // Function 1 never counts as unchanged, so its parts are always checked and its version always
    // built from them. The size test does the same for a form that has not read a row yet.
    if (xFunction == 1 || m_readParts.size() != int(std::size(kParts)))
        return false;
    for (int i = 0; i < m_readParts.size(); ++i) {
        if (Text(kParts[i]) != m_readParts.at(i))
            return false;
    }
    return true;
}

bool TfrmVWYN070A::PartValid(const QString &field) const
{
    bool ok = false;
    // An empty part fails toInt and is refused here, although the preview shows it as 0.
    const int n = Text(field).trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 99;
}

void TfrmVWYN070A::ShowVersion()
{
    QStringList parts;
    // Text that is not a number becomes 0 in the preview; refusing it is left to PartValid.
    for (const QString &part : kParts)
        parts << QString::number(Text(part).trimmed().toInt());
    SetText(QStringLiteral("edVersion"), parts.join(QLatin1Char('.')));
}

void TfrmVWYN070A::BeforeValidate()
{
    // This overwrites edVersion even when no part was touched. It does no harm to the stored
    // value, because the empty-version rule and ColumnLiteral both use m_storedVersion.
    ShowVersion();
}

QString TfrmVWYN070A::ColumnLiteral(const QString &column) const
{
    if (column == QLatin1String("Version")) {
        // An untouched version goes back exactly as it was read, so changing only the description
        // does not reformat an older style of version.
        if (PartsAsRead())
            return SqlQuote(m_storedVersion);
        QStringList parts;
        // Each part is padded to two digits: 5, 3 and 1 are saved as "05.03.01", while the preview
        // reads "5.3.1".
        for (const QString &part : kParts)
            parts << QStringLiteral("%1").arg(Text(part).trimmed().toInt(), 2, 10, QChar(u'0'));
        return SqlQuote(parts.join(QLatin1Char('.')));
    }
    if (column == QLatin1String("LastUpd"))
        return SqlQuote(ServerDateString(0));
    if (column == QLatin1String("LastPCName"))
        return SqlQuote(gComputerName);
    return TMaintScreen::ColumnLiteral(column);
}
