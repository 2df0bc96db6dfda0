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

#include <QGridLayout>
#include <QHash>
#include <QLabel>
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
    s.placeMaintenance = false;
    s.gridKeyHandler = false;
    s.exitHidesFindPanel = false;
    s.activationFlags = QStringLiteral("NNN");
    s.relocateByKey = false;
    s.gridErrorNo = QStringLiteral("999999");
    s.gridErrorText = QStringLiteral("SQL Error on Table: vcSysStats :-");

    GridColumn hidden;
    hidden.visible = false;
    auto col = [](GridColumn c, const char *field, const char *caption = "", int width = 0) {
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromLatin1(caption);
        c.width = width;
        return c;
    };
    s.columns = {
        col(hidden, "RecID"),
        col({}, "LogCode", "User Code", 110),
        col(hidden, "LogField"),
        col({}, "LogIndicator", "Formula Type", 180),
        col({}, "SvrCatCode", "Server Category", 220),
        col({}, "LogDate", "Valid Until", 100),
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
    SetScreenCursor(QStringLiteral("BUSY"));
    const bool opened = Query1.open();
    // The cursor comes back whatever the query did.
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
    if (mode != 1 && cxGrid1->focusedDataRow() < 0)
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
    s.validateOnDelete = false;
    s.readErrorNo = QStringLiteral("999999");
    s.readErrorText = QStringLiteral("SQL Error on Table: vcSysStats :-");
    // The columns hold scrambled values: the fields name none, the screen reads and writes them.
    s.fields = {
        {"edLogCode", "User Code", Kind::Upper, 10, "", ""},
        {"edLogField", "Password", Kind::Upper, 10, "", ""},
        {"cmbLogIndicator", "Formula Indicator", Kind::Lookup, 0, "", ""},
        {"cmbSvrCategory", "Connection Category", Kind::Lookup, 0, "", "", {}, false,
         "vcSvrCategory"},
    };
    s.insertColumns = {"LogCode", "LogField", "LogIndicator", "LogDate", "SvrCatCode"};
    s.updateColumns = {"LogField", "LogIndicator", "LogDate", "SvrCatCode"};
    return s;
}

TfrmVWYN171A::TfrmVWYN171A(QWidget *parent)
    : TMaintScreen(MakeSpec(), parent)
{
    // The password shows masked and is typed in upper case.
    if (auto *password = qobject_cast<crv::ui::LabeledEdit *>(Field(QStringLiteral("edLogField"))))
        password->lineEdit()->setEchoMode(QLineEdit::Password);

    crv::ui::LookupCombo *indicator = combo(QStringLiteral("cmbLogIndicator"));
    indicator->addLookupItem(QStringLiteral("0"), QStringLiteral("Price %"));
    indicator->addLookupItem(QStringLiteral("1"), QStringLiteral("Quantity Check"));
    indicator->addLookupItem(QStringLiteral("2"), QStringLiteral("Price % ALL Sales"));
    indicator->selectIndex(-1);

    // The expiry date: a date entry in the next row of the field grid, Enter moves on.
    QGridLayout *grid = FieldLayout();
    const int row = int(Spec().fields.size());
    grid->setRowStretch(row, 0);
    auto *label = new QLabel(QStringLiteral("Expiry Date"), pnlMain);
    label->setObjectName(QStringLiteral("lblLogDate"));
    label->setFixedWidth(FieldLabelWidth);
    edLogDate = new crv::ui::DateEdit(pnlMain);
    edLogDate->setObjectName(QStringLiteral("edLogDate"));
    label->setBuddy(edLogDate);
    grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(edLogDate, row, 1, 1, 2, Qt::AlignLeft);
    grid->setRowStretch(row + 1, 1);
    QWidget::setTabOrder(FieldInput(Field(QStringLiteral("cmbSvrCategory"))),
                         edLogDate->lineEdit());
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
    if (xFunction != 1) {
        if (auto *code = qobject_cast<crv::ui::LabeledEdit *>(Field(QStringLiteral("edLogCode"))))
            code->setColor(crv::ui::colorFromWindows(crv::ui::LabeledEdit::ReadOnlyColor));
    }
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
        edLogDate->setText(sLogDate);
        combo(QStringLiteral("cmbLogIndicator"))->selectCode(sLogIndicator);
        combo(QStringLiteral("cmbSvrCategory"))->selectCode(sSvrCatCode);
    }
    Query1.close();
    return true;
}

bool TfrmVWYN171A::refuse(QWidget *focus, const QString &message)
{
    ShowStatus(QStringLiteral("Error"), message);
    if (focus)
        FieldInput(focus)->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TfrmVWYN171A::ValidateData()
{
    sLogIndicator = ComboCode(combo(QStringLiteral("cmbLogIndicator")));
    sSvrCatCode = ComboCode(combo(QStringLiteral("cmbSvrCategory")));
    const QString logCode = Text(QStringLiteral("edLogCode"));
    const QString logField = Text(QStringLiteral("edLogField"));
    const QString logDate = edLogDate->text();
    if (logCode.trimmed().isEmpty())
        return refuse(Field(QStringLiteral("edLogCode")), QStringLiteral("Enter the User Code"));
    if (logField.trimmed().isEmpty())
        return refuse(Field(QStringLiteral("edLogField")), QStringLiteral("Enter the Password "));
    // An unfinished or impossible date is no expiry date either.
    if (logDate.trimmed().isEmpty() || !edLogDate->date().isValid())
        return refuse(edLogDate, QStringLiteral("Enter the Expiry Date"));
    // A date typed short ("2027/1/5") is kept in its full form.
    edLogDate->setDate(edLogDate->date());
    // Only what the scrambler carries may be stored: anything else would read back changed.
    const struct {
        QString value;
        QWidget *field;
        QString name;
    } values[] = {
        {logCode, Field(QStringLiteral("edLogCode")), QStringLiteral("User Code")},
        {logField, Field(QStringLiteral("edLogField")), QStringLiteral("Password")},
        {sSvrCatCode, Field(QStringLiteral("cmbSvrCategory")),
         QStringLiteral("Connection Category")},
    };
    for (const auto &v : values) {
        if (!CanScrambleText(v.value))
            return refuse(v.field, QStringLiteral("Character not allowed in the ") + v.name);
    }
    sLogCode = ScrambleText(logCode);
    sLogField = ScrambleText(logField);
    sLogDate = ScrambleText(edLogDate->text());
    sLogIndicator = ScrambleText(sLogIndicator);
    sSvrCatCode = ScrambleText(sSvrCatCode);
    return true;
}

QString TfrmVWYN171A::ColumnLiteral(const QString &column) const
{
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
    return runSaving(UpdateStatement());
}
