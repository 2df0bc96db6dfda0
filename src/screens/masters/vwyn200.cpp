#include "screens/masters/vwyn200.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/IsoCodes.h"
#include "core/StatusMessages.h"
#include "platform/os/LocaleSource.h"
#include "platform/sql/Connection.h"
#include "platform/ui/CheckEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/pattern/FieldWidgets.h"
#include "screens/pattern/ScreenDb.h"
#include "screens/pattern/SystemCommands.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

using crv::sql::SqlQuote;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

namespace {

constexpr int kProgressPanel = 2;
constexpr quint32 kLastLocale = 65535;
/// Longest time an import's writes wait for their commit on the embedded engine.
constexpr qint64 kWriteGroupMs = 250;
/// Longest time between two looks at the window's events during an import.
constexpr qint64 kPaintMs = 15;

} // namespace

// ---- TCodeListScreen ---------------------------------------------------------------------------

TCodeListScreen::TCodeListScreen(const TListSpec &spec, QWidget *parent)
    : TListScreen(spec, parent)
{
    StatusBar1->addPanel(crv::ui::PanelStyle::Progress, 160);
    m_system = new TSystemCommands(this, {});
}

TCodeListScreen::~TCodeListScreen() = default;

void TCodeListScreen::EnableImport(const TImportTexts &texts)
{
    m_import = texts;
    AddUtility({QStringLiteral("dxPopulateCodes"), QStringLiteral("Populate Codes"),
                QStringLiteral("acPopulateCodes"), Qt::Key_F5,
                [this] { dxPopulateCodesClick(); }});
}

bool TCodeListScreen::BuildGrid()
{
    if (!TListScreen::BuildGrid())
        return false;
    // A row remembered by another screen is found once, then forgotten.
    if (gRecID > 0) {
        cxGrid1->locate(Spec().keyField, gRecID);
        gRecID = 0;
    }
    return true;
}

bool TCodeListScreen::ReadLocale(quint32 lcid)
{
    Q_UNUSED(lcid)
    return false;
}

bool TCodeListScreen::UpsertLocale(QString *error)
{
    Q_UNUSED(error)
    return true;
}

TCodeListScreen::TUpsert TCodeListScreen::Upsert(const QString &select, const QVariantList &keys,
                                                 const QString &update,
                                                 const QVariantList &updateValues,
                                                 const QString &insert,
                                                 const QVariantList &insertValues, QString *error)
{
    crv::sql::Connection *db = ScreenConnection(TScreenDb::Common);
    // On the embedded engine a statement outside a transaction is a commit of its own, each
    // with its waits for the disk, and those waits were nearly all of an import's time. Its
    // writes are grouped into short transactions instead; a failure commits what went before,
    // so the rows written up to the failing locale stay, as they do on SQL Server, where every
    // statement runs on its own.
    if (db->engine() == crv::sql::Engine::Embedded && !db->inTransaction()
        && db->beginTransaction()) {
        m_writeGroup = db;
        m_writeGroupClock.start();
    }
    crv::sql::Query query(db);
    query.setSql(select);
    query.setBinds(keys);
    if (!query.open()) {
        *error = query.lastError();
        EndWriteGroup();
        return TUpsert::SelectFailed;
    }
    const bool found = !query.isEmpty();
    query.close();
    if (!db->exec(found ? update : insert, found ? updateValues : insertValues)) {
        *error = db->lastError();
        EndWriteGroup();
        return TUpsert::WriteFailed;
    }
    if (m_writeGroup && m_writeGroupClock.elapsed() >= kWriteGroupMs)
        EndWriteGroup();
    return TUpsert::Done;
}

void TCodeListScreen::EndWriteGroup()
{
    if (!m_writeGroup)
        return;
    crv::sql::Connection *db = m_writeGroup;
    m_writeGroup = nullptr;
    // The engine may have ended the transaction itself after an error: then there is
    // nothing left to commit, and the rollback only clears the connection's state.
    if (!db->commit())
        db->rollback();
}

void TCodeListScreen::setProgress(int position, bool showPercent)
{
    StatusBar1->setPanelProgress(kProgressPanel, position);
    StatusBar1->setPanelShowPercent(kProgressPanel, showPercent);
}

void TCodeListScreen::dxPopulateCodesClick()
{
    if (m_importing || m_import.title.isEmpty())
        return;
    // The rows go to the current suite: the question names it.
    const int suiteItem = cmbSuite ? ComboIndexOf(gCurrentSuite, cmbSuite, 1) : -1;
    const QString suite = suiteItem >= 0 ? cmbSuite->itemText(suiteItem) : gCurrentSuite;
    const QString question = m_import.prompt + QStringLiteral("\r\rSoftware Suite: ") + suite;
    if (!ShowSystemPrompt(m_import.title, question))
        return;
    QAction *command = findChild<QAction *>(QStringLiteral("acPopulateCodes"));
    const auto enable = [this, command](bool on) {
        m_importing = !on;
        if (command)
            command->setEnabled(on);
        dxNavBar1->setEnabled(on);
    };
    enable(false);
    // Whatever ends the run, the screen can be used and closed again.
    auto restore = qScopeGuard([&] { enable(true); });
    ShowStatus(QStringLiteral("Info"), m_import.running);
    setProgress(0, true);

    QString error;
    bool failed = false;
    int shown = 0;
    QElapsedTimer painted;
    painted.start();
    for (quint32 lcid = 0; lcid <= kLastLocale && !failed; ++lcid) {
        const int position = int((lcid + 1) * 100 / (kLastLocale + 1));
        // The window stays painted; clicks and keys wait until the run is over. Pending
        // events are taken when the progress moves and between times often enough for a
        // smooth window: taking them at every one of the 65,536 identifiers cost more
        // than reading the locales.
        if (position != shown || painted.elapsed() >= kPaintMs) {
            shown = position;
            setProgress(position, true);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            painted.restart();
        }
        if (ReadLocale(lcid))
            failed = !UpsertLocale(&error);
    }
    EndWriteGroup();

    restore.dismiss();
    enable(true);
    setProgress(0, false);
    if (failed) {
        ResetStatusPanel(StatusBar1, 1);
        BuildGrid();
        ShowSystemError(QStringLiteral("999999"),
                        QStringLiteral("SQL Error on Command: ") + error, Spec().code,
                        QStringLiteral("dxPopulateCodesClick"));
        return;
    }
    ShowStatus(QStringLiteral("Info"), m_import.done);
    BuildGrid();
}

// ---- TCodeMaintScreen --------------------------------------------------------------------------

TCodeMaintScreen::TCodeMaintScreen(const TMaintSpec &spec, const QString &heading,
                                   const QString &note, QWidget *parent)
    : TMaintScreen(spec, parent)
{
    m_system = new TSystemCommands(this, {});

    auto *lblHeading = new QLabel(heading, this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont bold = lblHeading->font();
    bold.setBold(true);
    lblHeading->setFont(bold);
    lblHeading->setAlignment(Qt::AlignCenter);
    lblHeading->setContentsMargins(0, 8, 0, 0);
    if (auto *outer = qobject_cast<QBoxLayout *>(layout()))
        outer->insertWidget(0, lblHeading);

    // The note sits under the entries, across the panel.
    QGridLayout *grid = FieldLayout();
    const int row = int(Spec().fields.size());
    grid->setRowStretch(row, 0);
    auto *lblNoteTitle = new QLabel(QStringLiteral("*NOTE*"), pnlMain);
    lblNoteTitle->setObjectName(QStringLiteral("lblNoteTitle"));
    lblNoteTitle->setFont(bold);
    auto *lblNote = new QLabel(note, pnlMain);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    // A fixed width lets the layout give the wrapped note all the lines it needs.
    lblNote->setFixedWidth(480);
    lblNote->setMinimumHeight(lblNote->heightForWidth(480));
    grid->addWidget(lblNoteTitle, row + 1, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(lblNote, row + 1, 1, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    grid->setRowMinimumHeight(row, 8);
    grid->setRowStretch(row + 2, 1);
}

void TCodeMaintScreen::FormShow()
{
    TMaintScreen::FormShow();
    if (xFunction != 1)
        return;
    for (const TFieldDef &def : Spec().fields) {
        if (auto *combo = qobject_cast<crv::ui::LookupCombo *>(Field(def.name));
            combo && !def.lookupTable.isEmpty())
            combo->selectIndex(-1);
    }
}

bool TCodeMaintScreen::ExtractData()
{
    m_stored.clear();
    Query1.close();
    Query1.setSql(QStringLiteral("SELECT * FROM ") + Spec().table
                  + QStringLiteral(" WHERE [RecID] = ") + SqlQuote(QString::number(xRecID)));
    if (!Query1.open()) {
        ShowSystemError(Spec().readErrorNo,
                        QStringLiteral("SQL Error on Table %1: %2")
                            .arg(Spec().table, Query1.lastError()),
                        Spec().code, QStringLiteral("ExtractData"));
        return false;
    }
    if (!Query1.isEmpty()) {
        for (const QString &column : Query1.columns())
            m_stored.insert(column.toLower(), Query1.fieldStr(column));
        for (const TFieldDef &def : Spec().fields) {
            if (def.column.isEmpty() || Query1.columnIndex(def.column) < 0)
                continue;
            if (def.column.compare(QLatin1String("Suite"), Qt::CaseInsensitive) == 0)
                continue;   // the top panel shows the current suite
            const QString value = StoredValue(def.column);
            auto *combo = qobject_cast<crv::ui::LookupCombo *>(Field(def.name));
            if (def.kind == Kind::Check)
                SetChecked(def.name, crv::ui::CheckEdit::IsYes(value));
            else if (!combo)
                SetText(def.name, value);
            else
                combo->keepCode(value.trimmed());   // a code the combo lacks is kept, shown
        }
        NoteRowRead(Query1);
    }
    Query1.close();
    return true;
}

void TCodeMaintScreen::SetPrompt(const QString &field, const QString &prompt)
{
    if (auto *edit = qobject_cast<crv::ui::LabeledEdit *>(Field(field)))
        edit->lineEdit()->setPlaceholderText(prompt);
}

void TCodeMaintScreen::LockWithColour(const QStringList &fields)
{
    for (const QString &name : fields) {
        SetFieldLocked(Field(name), true);
        if (auto *edit = qobject_cast<crv::ui::LabeledEdit *>(Field(name)))
            edit->setColor(crv::ui::colorFromWindows(crv::ui::LabeledEdit::ReadOnlyColor));
    }
}

// ---- TfrmVWYN200 -------------------------------------------------------------------------------

TListSpec TCodeListScreen::CodeListSpec(const QString &code, const QString &title,
                                        const QString &table, const QString &orderBy)
{
    TListSpec s;
    s.code = code;
    s.title = title;
    s.table = table;
    s.selectSql = QStringLiteral("SELECT * FROM %1 WITH (NOLOCK)").arg(table);
    s.suiteWhere = QStringLiteral(" WHERE [Suite] = ");
    s.orderBy = orderBy;
    s.heightLess = 0;
    s.activationFlags = QStringLiteral("NNNYNYNNNN");
    s.restoreOn128 = true;
    s.maintCentred = true;
    s.needsRow = true;
    s.gridErrorNo = code.mid(4) + QStringLiteral("-001");
    s.gridErrorText = QStringLiteral("SQL Error on Table: ") + table + QStringLiteral(" :-");
    return s;
}

GridColumn TCodeListScreen::CodeColumn(const char *field, const char *caption, int width,
                                       bool centred, GridColumn::Kind kind)
{
    GridColumn c;
    c.centred = centred;
    c.kind = kind;
    c.visible = width > 0;
    return ListColumn(c, field, caption, width);
}

TListSpec TfrmVWYN200::MakeSpec()
{
    TListSpec s = CodeListSpec(QStringLiteral("VWYN200"),
                               QStringLiteral("System Settings : Currency Codes Maintenance"),
                               QStringLiteral("vcSysCurrencyMst"),
                               QStringLiteral(" ORDER BY [CCYCode]"));
    s.columns = {
        CodeColumn("RECID", "RECID", 0),
        CodeColumn("CCYCode", "Currency Code", 100, true),
        CodeColumn("CCYName", "Currency Name", 300),
        CodeColumn("CCYFactor", "Divide Factor", 90, true, GridColumn::Kind::Check),
        CodeColumn("CCYSymbol", "Symbol", 80, true),
        CodeColumn("CCYNumCode", "Numeric Code", 100, true),
    };
    return s;
}

TfrmVWYN200::TfrmVWYN200(QWidget *parent) : TCodeListScreen(MakeSpec(), parent)
{
    StatusBar1->setPanelText(1, QStringLiteral("Currency Codes Maintenance"));
    EnableImport({QStringLiteral("Import Currency Codes"),
                  QStringLiteral("Do you want to import all currency codes from locale "
                                 "information?"),
                  QStringLiteral("Importing currency codes..."),
                  QStringLiteral("Currency code importation complete.")});
}

TMaintScreen *TfrmVWYN200::CreateMaintenance()
{
    return new TfrmVWYN200A;
}

bool TfrmVWYN200::ReadLocaleCurrency(quint32 lcid)
{
    const crv::os::TLocaleItems items = crv::os::LocaleSource().Read(lcid);
    sCCYCode = items.currencyCode;
    sCCYName = items.currencyEnglishName;
    sCCYSymbol = items.currencySymbol;
    sCCYNumCode = 0;
    if (!items.exists || sCCYCode.isEmpty() || sCCYName.isEmpty() || sCCYSymbol.isEmpty())
        return false;
    sCCYNumCode = CurrencyNumericCode(sCCYCode).toInt();
    return sCCYNumCode != 0;
}

bool TfrmVWYN200::UpsertCurrencyCode(QString *error)
{
    // Values are cut to the columns: SQL Server refuses longer text.
    const QString suite = gCurrentSuite.left(20);
    const QString code = sCCYCode.left(3);
    const QString name = sCCYName.toUpper().left(100);
    const QString symbol = sCCYSymbol.left(15);
    const QString factor = QStringLiteral("N");   // an import resets a factor set by hand
    QString writeError;
    const TUpsert result = Upsert(
        QStringLiteral("SELECT [RecID] FROM vcSysCurrencyMst  WITH (NOLOCK) WHERE [Suite] = ? "
                       "AND [CCYCode] = ?"),
        {suite, code},
        QStringLiteral("UPDATE vcSysCurrencyMst SET [CCYName] = ?, [CCYFactor] = ?, "
                       "[CCYSymbol] = ?, [CCYNumCode] = ? WHERE [Suite] = ? AND [CCYCode] = ?"),
        {name, factor, symbol, sCCYNumCode, suite, code},
        QStringLiteral("INSERT INTO vcSysCurrencyMst (Suite, CCYCode, CCYName, CCYFactor, "
                       "CCYSymbol, CCYNumCode) VALUES (?, ?, ?, ?, ?, ?)"),
        {suite, code, name, factor, symbol, sCCYNumCode}, &writeError);
    if (result == TUpsert::SelectFailed) {
        *error = writeError;
        return false;
    }
    if (result == TUpsert::WriteFailed) {
        // A currency that cannot be written is reported; the run goes on.
        ShowSystemError(QStringLiteral("200-002"),
                        QStringLiteral("SQL Error on Command: ") + writeError,
                        QStringLiteral("TfrmVWYN200"), QStringLiteral("dxPopulateCodesClick"));
    }
    return true;
}

// ---- TfrmVWYN200A ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN200A::MakeSpec()
{
    TMaintSpec s;
    s.code = QStringLiteral("VWYN200A");
    s.title = QStringLiteral("System Settings : Currency Codes Maintenance");
    s.table = QStringLiteral("vcSysCurrencyMst");
    s.keyField = QStringLiteral("edCCYCode");
    s.keyColoured = true;
    s.changeFocus = QStringLiteral("edCCYName");
    s.readErrorNo = QStringLiteral("200A-001");
    s.fields = {
        {"edSuite", "Software Suite", Kind::Upper, 20, "", "Suite", {}, true},
        {"edCCYCode", "Currency Code", Kind::Upper, 3, "", "CCYCode"},
        {"edCCYName", "Currency Name", Kind::Upper, 30, "", "CCYName"},
        {"chkCCYFactor", "Apply Divide Factor", Kind::Check, 0, "N", "CCYFactor"},
        TFieldDef{"edCCYSymbol", "Currency Symbol", Kind::Text, 5, "", "CCYSymbol", {}, false, {},
                  90}.Align(Qt::AlignCenter),
        TFieldDef{"edCCYNumCode", "Numeric Code", Kind::Digits, 3, "0", "CCYNumCode", {}, false,
                  {}, 90}.Align(Qt::AlignCenter),
    };
    // The suite of a stored row stays as it is.
    return s;
}

TfrmVWYN200A::TfrmVWYN200A(QWidget *parent)
    : TCodeMaintScreen(MakeSpec(), QStringLiteral("INTERNATIONAL STANDARD FOR CURRENCY CODES"),
                       QStringLiteral("Periodically, amendments must be made to ISO 4217:2015 "
                                      "and these are managed by the Secretariat of the "
                                      "Maintenance Agency, in this case the SIX Financial "
                                      "Information AG on behalf of the Swiss Association for "
                                      "Standardization, SNV."),
                       parent)
{
    StatusBar1->setPanelText(1, QStringLiteral("Currency Codes Maintenance"));
    AddRequired(QStringLiteral("edCCYCode"), QStringLiteral("Please enter the currency code."));
    AddRequired(QStringLiteral("edCCYName"), QStringLiteral("Please enter the currency name."));
    AddRule(QStringLiteral("edCCYNumCode"),
            QStringLiteral("Please enter the currency numeric code."),
            [this] { return Text(QStringLiteral("edCCYNumCode")).toInt() == 0; });
    AddDuplicateCheck(
        QStringLiteral("edCCYCode"),
        [this] {
            return QStringLiteral("SELECT [RecID] FROM vcSysCurrencyMst ")
                   + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(xSuite)
                   + QStringLiteral("   AND [CCYCode] = ") + SqlQuote(Text("edCCYCode"));
        },
        QStringLiteral("vcSysCurrencyMst"), [] {
            return QStringLiteral("The entered currency code already exists. Please enter a "
                                  "unique code.");
        });
}
