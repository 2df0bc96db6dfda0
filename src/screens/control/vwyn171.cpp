#include "screens/control/vwyn171.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Lookups.h"
#include "core/Scrambler.h"
#include "data/DataModules.h"
#include "data/SqlBatch.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/LookupCombo.h"
#include "screens/pattern/FieldWidgets.h"

#include <QHash>
#include <QLineEdit>
#include <QTableView>

using crv::sql::SqlQuote;
using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

namespace {

const QString kFields[] = {QStringLiteral("RecID"), QStringLiteral("LogCode"),
                           QStringLiteral("LogField"), QStringLiteral("LogIndicator"),
                           QStringLiteral("SvrCatCode"), QStringLiteral("LogDate")};

QString formulaText(const QString &code)
{
    if (code == QLatin1String("0"))
        return QStringLiteral("0 - Price %");
    if (code == QLatin1String("1"))
        return QStringLiteral("1 - Quantity Check");
    if (code == QLatin1String("2"))
        return QStringLiteral("2 - Price % ALL Sales");
    return {};
}

} // namespace

// ---- TfrmVWYN171 -------------------------------------------------------------------------------

TListSpec TfrmVWYN171::MakeSpec()
{
    TListSpec s;
    s.code = QStringLiteral("VWYN171");
    s.title = QStringLiteral("Management Stats Settings");
    s.table = QStringLiteral("vcSysStats");
    s.selectSql = QStringLiteral("SELECT * FROM vcSysStats WITH (NOLOCK) ");
    s.suiteWhere.clear();
    // Rows in the order they were added, the same at every build.
    s.orderBy = QStringLiteral(" ORDER BY RecID ");
    s.suiteCombo = false;
    s.heightLess = 0;
    s.size = QSize(800, 420);
    s.maintCentred = true;
    s.needsRow = true;
    s.busyCursor = true;
    s.gridKeyHandler = false;
    s.exitHidesFindPanel = false;
    s.activationFlags = QStringLiteral("NNN");
    s.relocation = TRelocate::None;
    s.gridErrorNo = QStringLiteral("999999");
    s.gridErrorText = QStringLiteral("SQL Error on Table: vcSysStats :-");

    GridColumn hidden;
    hidden.visible = false;
    s.columns = {
        ListColumn(hidden, "RecID"),
        ListColumn({}, "LogCode", "User Code", 110),
        ListColumn(hidden, "LogField"),
        ListColumn({}, "LogIndicator", "Formula Type", 180),
        ListColumn({}, "SvrCatCode", "Server Category", 220),
        ListColumn({}, "LogDate", "Valid Until", 100),
    };
    return s;
}

TfrmVWYN171::TfrmVWYN171(QWidget *parent)
    : TListScreen(MakeSpec(), parent)
{
    SetHandlesToolbarCommands(false);
}

TMaintScreen *TfrmVWYN171::CreateMaintenance()
{
    return new TfrmVWYN171A;
}

bool TfrmVWYN171::BuildGrid()
{
    Query1.close();
    Query1.setSql(GridSql());
    // The rows are unscrambled on their way into the grid, so they are read here rather than
    // streamed; the busy cursor comes back whatever the query did.
    SetScreenCursor(QStringLiteral("BUSY"));
    const bool opened = Query1.open();
    SetScreenCursor(QStringLiteral("RESET"));
    if (!opened) {
        cxGrid1->clear();
        ShowSystemError(Spec().gridErrorNo,
                        Spec().gridErrorText + QChar(13) + Query1.lastError(), Spec().code,
                        QStringLiteral("BuildGrid"));
        return false;
    }
    const QStringList fields(std::begin(kFields), std::end(kFields));
    QList<QVariantList> rows;
    rows.reserve(Query1.recordCount());
    // One look-up per distinct category code in a build.
    QHash<QString, QString> categories;
    for (Query1.first(); !Query1.eof(); Query1.next()) {
        const QString logIndicator = Query1.fieldStr(QStringLiteral("LogIndicator"));
        const QString svrCatCode = Query1.fieldStr(QStringLiteral("SvrCatCode"));
        const QString formula = formulaText(UnscrambleText(logIndicator));
        const QString category = UnscrambleText(svrCatCode);
        auto found = categories.constFind(category);
        if (found == categories.cend()) {
            const QString description = slc_Valiedate_SvrCategory(category) ? gParamS[1]
                                                                            : QString();
            found = categories.insert(category, description);
        }
        // The password stays in its stored form, even in the hidden column.
        rows.append({Query1.field(QStringLiteral("RecID")),
                     UnscrambleText(Query1.fieldStr(QStringLiteral("LogCode"))),
                     Query1.fieldStr(QStringLiteral("LogField")),
                     formula.isEmpty() ? logIndicator : formula,
                     found->isNull() ? svrCatCode : *found,
                     UnscrambleText(Query1.fieldStr(QStringLiteral("LogDate")))});
    }
    Query1.close();
    cxGrid1->setTable(crv::ui::GridTable::fromRows(fields, rows));
    cxGrid1->view()->setFocus(Qt::OtherFocusReason);
    return true;
}

void TfrmVWYN171::OpenMaintenance(int mode)
{
    if (mode != 1 && cxGrid1->focusedRow() < 0)
        return;
    gRecID = mode == 1 ? 0 : cxGrid1->focusedValue(QStringLiteral("RecID")).toInt();
    // The base reads the same key from the current row into xRecID.
    TListScreen::OpenMaintenance(mode);
}

// ---- TfrmVWYN171A ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN171A::MakeSpec()
{
    TMaintSpec s;
    s.code = QStringLiteral("VWYN171A");
    s.title = QStringLiteral("Management Stats Settings");
    s.table = QStringLiteral("vcSysStats");
    s.keyField = QStringLiteral("edLogCode");
    s.changeFocus = QStringLiteral("edLogField");
    s.keyColoured = true;
    s.validateOnDelete = false;
    s.readErrorNo = QStringLiteral("999999");
    s.readErrorText = QStringLiteral("SQL Error on Table: vcSysStats :-");
    // The columns hold scrambled values: ExtractData and ColumnLiteral turn them around.
    s.fields = {
        {"edLogCode", "User Code", Kind::Upper, 10, "", "LogCode"},
        {"edLogField", "Password", Kind::Upper, 10, "", "LogField"},
        TFieldDef{"cmbLogIndicator", "Formula Indicator", Kind::Combo, 0, "", "LogIndicator"}
            .Items({{"0", "Price %"}, {"1", "Quantity Check"}, {"2", "Price % ALL Sales"}}),
        {"cmbSvrCategory", "Connection Category", Kind::Lookup, 0, "", "SvrCatCode", {}, false,
         "vcSvrCategory"},
        {"edLogDate", "Expiry Date", Kind::Date, 0, "", "LogDate"},
    };
    return s;
}

TfrmVWYN171A::TfrmVWYN171A(QWidget *parent)
    : TMaintScreen(MakeSpec(), parent)
{
    // The password is typed in upper case and shown masked (the pattern's password kind keeps
    // the case as typed).
    if (auto *password = qobject_cast<crv::ui::LabeledEdit *>(Field(QStringLiteral("edLogField"))))
        password->lineEdit()->setEchoMode(QLineEdit::Password);
    edLogDate = qobject_cast<crv::ui::DateEdit *>(Field(QStringLiteral("edLogDate")));

    AddRequired(QStringLiteral("edLogCode"), QStringLiteral("Enter the User Code"));
    AddRequired(QStringLiteral("edLogField"), QStringLiteral("Enter the Password "));
    // An unfinished or impossible date typed is no expiry date either; a stored date left
    // alone is written back as it is, whatever its form, unless it is empty.
    AddRule(QStringLiteral("edLogDate"), QStringLiteral("Enter the Expiry Date"), [this] {
        return Untouched(QStringLiteral("edLogDate")) ? sLogDate.trimmed().isEmpty()
                                                      : !edLogDate->date().isValid();
    });
    // Only what the scrambler carries may be stored: anything else would read back changed.
    const QList<QPair<QString, QString>> scrambled = {
        {QStringLiteral("edLogCode"), QStringLiteral("User Code")},
        {QStringLiteral("edLogField"), QStringLiteral("Password")},
        {QStringLiteral("cmbSvrCategory"), QStringLiteral("Connection Category")},
    };
    for (const auto &field : scrambled) {
        const QString message = QStringLiteral("Character not allowed in the ") + field.second;
        const bool secret = field.first == QLatin1String("edLogField");
        // A change never writes the user code, so a code read back from a stray stored text
        // does not stop it. The password is masked and secret: its message names the place of
        // the character, never the character.
        Rules().append({field.first,
                        [this, message, secret, name = field.first] {
                            return secret ? message + QStringLiteral(" at position ")
                                                + QString::number(FirstUnscramblableChar(
                                                    Text(name)))
                                          : message;
                        },
                        [this, name = field.first] {
                            return !Untouched(name) && !CanScrambleText(Text(name));
                        },
                        field.first == QLatin1String("edLogCode")});
    }
    // The formula and the category may be empty; there is no duplicate test.
}

crv::ui::LookupCombo *TfrmVWYN171A::combo(const QString &name) const
{
    return qobject_cast<crv::ui::LookupCombo *>(Field(name));
}

void TfrmVWYN171A::FormShow()
{
    TMaintScreen::FormShow();
    if (xFunction == 1)
        combo(QStringLiteral("cmbSvrCategory"))->selectIndex(-1);
}

bool TfrmVWYN171A::ExtractData()
{
    combo(QStringLiteral("cmbLogIndicator"))->selectIndex(-1);
    combo(QStringLiteral("cmbSvrCategory"))->selectIndex(-1);
    Query1.close();
    Query1.setSql(QStringLiteral("SELECT * FROM vcSysStats WITH (NOLOCK) ")
                  + QStringLiteral(" WHERE [RecID] = ") + SqlQuote(QString::number(xRecID)));
    if (!Query1.open()) {
        ShowSystemError(Spec().readErrorNo, Spec().readErrorText + QChar(13) + Query1.lastError(),
                        Spec().code, QStringLiteral("ExtractData"));
        return false;
    }
    if (!Query1.isEmpty()) {
        sLogCode = UnscrambleText(Query1.fieldStr(QStringLiteral("LogCode")));
        sLogField = UnscrambleText(Query1.fieldStr(QStringLiteral("LogField")));
        sLogIndicator = UnscrambleText(Query1.fieldStr(QStringLiteral("LogIndicator")));
        sLogDate = UnscrambleText(Query1.fieldStr(QStringLiteral("LogDate")));
        sSvrCatCode = UnscrambleText(Query1.fieldStr(QStringLiteral("SvrCatCode")));
        SetText(QStringLiteral("edLogCode"), sLogCode);
        SetText(QStringLiteral("edLogField"), sLogField);
        edLogDate->setValue(sLogDate);
        SetText(QStringLiteral("cmbLogIndicator"), sLogIndicator);
        SetText(QStringLiteral("cmbSvrCategory"), sSvrCatCode);
        // What the user leaves alone is written back in its stored, scrambled form.
        NoteRowRead(Query1);
    }
    Query1.close();
    return true;
}

void TfrmVWYN171A::BeforeValidate()
{
    sLogIndicator = ComboCode(combo(QStringLiteral("cmbLogIndicator")));
    sSvrCatCode = ComboCode(combo(QStringLiteral("cmbSvrCategory")));
}

bool TfrmVWYN171A::ValidateData()
{
    if (!TMaintScreen::ValidateData())
        return false;
    sLogCode = ScrambleText(Text(QStringLiteral("edLogCode")));
    sLogField = ScrambleText(Text(QStringLiteral("edLogField")));
    sLogDate = ScrambleText(edLogDate->value());
    sLogIndicator = ScrambleText(sLogIndicator);
    sSvrCatCode = ScrambleText(sSvrCatCode);
    return true;
}

QString TfrmVWYN171A::ColumnLiteral(const QString &column) const
{
    // A field left as read keeps the stored text, scrambled or not.
    if (xFunction == 2) {
        const TFieldDef *def = FieldOfColumn(column);
        if (def && Untouched(def->name))
            return TMaintScreen::ColumnLiteral(column);
    }
    if (column == QLatin1String("LogCode"))
        return SqlQuote(sLogCode);
    if (column == QLatin1String("LogField"))
        return SqlQuote(sLogField);
    if (column == QLatin1String("LogIndicator"))
        return SqlQuote(sLogIndicator);
    if (column == QLatin1String("LogDate"))
        return SqlQuote(sLogDate);
    if (column == QLatin1String("SvrCatCode"))
        return SqlQuote(sSvrCatCode);
    return TMaintScreen::ColumnLiteral(column);
}

bool TfrmVWYN171A::runSaving(const QString &statement)
{
    // The scrambled password reads back with the scrambler alone: keep it out of the error file.
    TSqlBatchScope scope(TSqlTarget::Common);
    ClearSQL();
    AddSQL(statement, QString(), sLogField.isEmpty() ? QStringList() : QStringList{sLogField});
    return cData.cmn_ExecSQL();
}

bool TfrmVWYN171A::InsertRecord()
{
    return runSaving(InsertStatement());
}

bool TfrmVWYN171A::UpdateRecord()
{
    // The scrambled password stays out of the error file here too.
    return RunRowWrite(UpdateStatement(), {sLogField});
}
