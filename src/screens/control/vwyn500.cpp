#include "screens/control/vwyn500.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Settings.h"
#include "data/DataModules.h"
#include "platform/ui/CheckListCombo.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/NavBar.h"
#include "screens/pattern/FieldWidgets.h"
#include "screens/pattern/ScreenKeys.h"

#include <QGridLayout>
#include <QLabel>
#include <QRandomGenerator>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using Kind = TFieldDef::Kind;

namespace {

TRandomSource &randomSource()
{
    static TRandomSource source;
    return source;
}

int drawNumber(int low, int high)
{
    const TRandomSource &source = randomSource();
    return source ? source(low, high) : QRandomGenerator::global()->bounded(low, high);
}

// Moves the items of the rows from row on one row down and puts label and widget in row.
void InsertFieldRow(QGridLayout *layout, int row, QWidget *label, QWidget *widget)
{
    struct Placed
    {
        QLayoutItem *item;
        int row, column, rowSpan, columnSpan;
        Qt::Alignment alignment;
    };
    QList<Placed> moved;
    for (int i = layout->count() - 1; i >= 0; --i) {
        Placed p{};
        layout->getItemPosition(i, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
        if (p.row < row)
            continue;
        p.alignment = layout->itemAt(i)->alignment();
        p.item = layout->takeAt(i);
        moved.prepend(p);
    }
    for (int r = 0; r < layout->rowCount(); ++r)
        layout->setRowStretch(r, 0);
    layout->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(widget, row, 1, 1, 2, Qt::AlignLeft);
    int last = row + 1;
    for (const Placed &p : std::as_const(moved)) {
        layout->addItem(p.item, p.row + 1, p.column, p.rowSpan, p.columnSpan, p.alignment);
        last = qMax(last, p.row + p.rowSpan + 1);
    }
    layout->setRowStretch(last, 1);
}

const QString TSUsersError = QStringLiteral("SQL Error on Table: vcSysTSUsers :-");

} // namespace

// ---- The session id and the category text --------------------------------------------------

TSessionIdDraw DrawSessionID(const TRandomSource &random,
                             const std::function<TDuplicateProbe(int id, QString *error)> &probe,
                             int maxTries)
{
    TSessionIdDraw draw;
    // Bounded: a full table or a probe that always answers "taken" cannot loop for ever.
    while (draw.tries < maxTries) {
        QString digits = QString::number(random(213547, 987654));
        for (QChar &c : digits) {
            if (c == QLatin1Char('0'))
                c = QChar(u'0' + random(1, 9));
        }
        const int id = digits.toInt();
        ++draw.tries;
        switch (probe(id, &draw.error)) {
        case TDuplicateProbe::NotFound:
            draw.outcome = TSessionIdDraw::Outcome::Drawn;
            draw.sessionId = id;
            return draw;
        case TDuplicateProbe::Error:
            draw.outcome = TSessionIdDraw::Outcome::ProbeFailed;
            return draw;
        case TDuplicateProbe::Found:
            break;
        }
    }
    draw.outcome = TSessionIdDraw::Outcome::Exhausted;
    return draw;
}

QString BuildCategoryText(const QStringList &codes)
{
    if (codes.isEmpty())
        return {};
    QString text = QString::number(codes.size()) + QLatin1Char('#');
    for (const QString &code : codes)
        text += code + QLatin1Char('#');
    return text;
}

QStringList CategoryCodes(const QString &text)
{
    bool ok = false;
    const int count = HashField(text, 1).trimmed().toInt(&ok);
    QStringList codes;
    if (!ok || count <= 0)
        return codes;
    for (int n = 2; n <= qMin(count, MaxUserCategories) + 1; ++n) {
        const QString code = HashField(text, n).trimmed();
        if (!code.isEmpty())
            codes << code;
    }
    return codes;
}

// ---- TfrmVWYN500 -------------------------------------------------------------------------------

TListSpec TfrmVWYN500::MakeSpec()
{
    QList<crv::ui::GridColumn> columns = PlainGridColumns({{"UserCode", "User Code"},
                                                           {"UserName", "User Name"},
                                                           {"UserStatus", "Status"},
                                                           {"SessionID", "Session I.D."},
                                                           {"CrvUserCode", "Corvane User"}});
    columns[1].width = 160;
    columns[2].width = 220;
    columns[3].kind = crv::ui::GridColumn::Kind::Lookup;
    columns[3].lookup = {{"A", "Active"}, {"S", "Suspended"}};
    columns[4].centred = true;
    TListSpec s = PlainListSpec(QStringLiteral("VWYN500"), QStringLiteral("Terminal Server Users"),
                                QStringLiteral("vcSysTSUsers"),
                                QStringLiteral(" ORDER BY [UserCode] "), columns);
    s.selectSql = QStringLiteral("SELECT * FROM vcSysTSUsers WITH (NOLOCK) ");
    s.size = QSize(900, 480);
    s.activationFlags = QStringLiteral("NNN");
    s.busyCursor = true;
    // The shared relocation: a row remembered in gRecID comes to the top of the grid.
    s.relocation = TRelocate::Globals;
    return s;
}

TfrmVWYN500::TfrmVWYN500(QWidget *parent)
    : TPlainListScreen(MakeSpec(), QStringLiteral("Terminal Server Users"), parent)
{
    SetHandlesToolbarCommands(true);
    // What these two should do is not settled: offered, not yet usable.
    for (const auto &[name, caption] : {std::pair{"dxCopyUser", "Copy User"},
                                        std::pair{"dxViewLogs", "View Logs"}}) {
        AddUtility({QLatin1String(name), QLatin1String(caption), QString(), {}, [] {}});
        dxNavBar1->setItemEnabled(QLatin1String(name), false);
    }
    AddGuardedAction(this, Spec().code, QStringLiteral("acRefresh"), Qt::Key_F5,
                     Qt::WidgetWithChildrenShortcut, [this] { BuildGrid(); });
}

TMaintScreen *TfrmVWYN500::CreateMaintenance()
{
    return new TfrmVWYN500A;
}

void TfrmVWYN500::HandleToolbarCommand(int code)
{
    RunGuarded(Spec().code, QStringLiteral("FormKeyPress"), [this, code] {
        switch (code) {
        case 128:
            BuildGrid();
            break;
        case 133:
            cxGrid1->toggleGroupByBox();
            break;
        case 134:
            cxGrid1->toggleColumnFiltering();
            break;
        default:    // 124 print, 125 customise, 126 spreadsheet and the rest: nothing
            break;
        }
    });
}

// ---- TfrmVWYN500A ------------------------------------------------------------------------------

void TfrmVWYN500A::SetRandomSource(TRandomSource random)
{
    randomSource() = std::move(random);
}

TMaintSpec TfrmVWYN500A::MakeSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN500A"),
                                  QStringLiteral("Terminal Server User Maintenance"),
                                  QStringLiteral("vcSysTSUsers"));
    s.keyField = QStringLiteral("edUserCode");
    s.keyColoured = false;      // its own colour, below
    s.changeFocus = QStringLiteral("edUserName");
    s.validateOnDelete = false;
    s.fields = {
        {"edUserCode", "User Code", Kind::Text, 50, "", "[UserCode]"},
        {"edUserName", "Users Name", Kind::Text, 50, "", "[UserName]"},
        TFieldDef{"edSessionID", "Session ID", Kind::Digits, 0, "0", "[SessionID]", {}, true}
            .Align(Qt::AlignCenter),
        TFieldDef{"cmbUserStatus", "Status", Kind::Combo, 0, "A", "[UserStatus]", {}, false,
                  {}, 200}
            .Items({{"A", "Active"}, {"S", "Suspended"}}),
        {"edCrvUserCode", "Corvane User Code", Kind::Text, 10, "", "[CrvUserCode]"},
    };
    s.updateColumns = {"[UserName]", "[UserStatus]", "[CrvUserCode]", "[SvrCatCode]"};
    s.computedColumns = {"[UserPswd]", "[SvrCatCode]"};
    s.fixedLiterals = {{"[PswdDate]", SqlQuote(QString())}};
    return s;
}

TfrmVWYN500A::TfrmVWYN500A(QWidget *parent)
    : TPlainMaintScreen(MakeSpec(), QStringLiteral("Terminal Server Users"), {}, parent)
{
    clSvrCategory = new crv::ui::CheckListCombo(pnlMain);
    clSvrCategory->setObjectName(QStringLiteral("clSvrCategory"));
    clSvrCategory->setMinimumWidth(360);
    auto *label = new QLabel(QStringLiteral("Server Category"), pnlMain);
    label->setObjectName(QStringLiteral("lblSvrCategory"));
    label->setFixedWidth(Spec().labelWidth);
    label->setBuddy(clSvrCategory);
    InsertFieldRow(FieldLayout(), 3, label, clSvrCategory);
    setTabOrder(FieldInput(Field(QStringLiteral("edUserName"))), clSvrCategory);
    setTabOrder(clSvrCategory, Field(QStringLiteral("cmbUserStatus")));

    AddRequired(QStringLiteral("edUserCode"), QStringLiteral("Enter a User Code"));
    AddRequired(QStringLiteral("edUserName"), QStringLiteral("Enter the Users Name"));
    // The check list is no field of the table: its rules move the focus themselves.
    AddRule(QStringLiteral("clSvrCategory"), QStringLiteral("Select Category Codes"), [this] {
        if (!sSvrCatCode.isEmpty())
            return false;
        clSvrCategory->setFocus(Qt::OtherFocusReason);
        return true;
    });
    // The text keeps 50 codes: a longer choice would store a count that its codes disagree with.
    AddRule(QStringLiteral("clSvrCategory"),
            QStringLiteral("Select no more than %1 Category Codes").arg(MaxUserCategories),
            [this] {
                if (clSvrCategory->checkedCodes().size() <= MaxUserCategories)
                    return false;
                clSvrCategory->setFocus(Qt::OtherFocusReason);
                return true;
            });
    AddRule(QStringLiteral("cmbUserStatus"), QStringLiteral("Select the User Status"),
            [this] { return sUserStatus.trimmed().isEmpty(); });
    AddDuplicateCheck(QStringLiteral("edUserCode"), [this] {
        return QStringLiteral("SELECT [RecID] FROM vcSysTSUsers WITH (NOLOCK) ")
               + QStringLiteral(" WHERE [UserCode] = ")
               + SqlQuoteN(Text(QStringLiteral("edUserCode")));
    }, QStringLiteral("vcSysTSUsers"),
                      [] { return QStringLiteral("Duplicate User Code Entered"); });
}

void TfrmVWYN500A::Load_SvrCategory()
{
    clSvrCategory->clearItems();
    crv::sql::Query &q = cData.vcLoadQuery1;
    q.close();
    // The categories of the fixed suite "CORVANE", whatever suite is current.
    q.setSql(QStringLiteral("SELECT [SvrCatDesc], [SvrCatCode] ")
             + QStringLiteral(" FROM vcSvrCategory WITH (NOLOCK) ")
             + QStringLiteral(" WHERE [Suite] = ") + SqlQuote(QStringLiteral("CORVANE"))
             + QStringLiteral(" ORDER BY [SvrCatCode] "));
    if (!q.open()) {
        const QString error = q.lastError();
        q.close();
        ShowSystemError(QStringLiteral("999999"),
                        QStringLiteral("SQL Error on Table: vcSvrCategory :-") + QChar(13) + error,
                        Spec().code, QStringLiteral("Load_SvrCategory"));
        return;
    }
    for (const QVariantList &row : q.rows()) {
        const QString description = row.value(0).toString();
        const QString code = row.value(1).toString();
        // The code travels as item data: a "|" in a description cannot change it.
        clSvrCategory->addCheckItem(description + QStringLiteral(" | ") + code, code.trimmed());
    }
    q.close();
}

void TfrmVWYN500A::FormShow()
{
    Load_SvrCategory();
    TPlainMaintScreen::FormShow();
    if (xFunction != 1)
        SetFieldColour(Field(QStringLiteral("edUserCode")), 15398122);
}

bool TfrmVWYN500A::ExtractData()
{
    if (!TPlainMaintScreen::ExtractData())
        return false;
    sUserStatus = Text(QStringLiteral("cmbUserStatus"));
    if (sUserStatus.isEmpty())
        SetText(QStringLiteral("cmbUserStatus"), QStringLiteral("A"));
    const QStringList stored = ReadColumns({QStringLiteral("SvrCatCode")});
    sSvrCatCode = stored.value(0);
    ShowStoredCategories(sSvrCatCode);
    m_readCategories = sSvrCatCode;
    m_readCodes = clSvrCategory->checkedCodes();
    return true;
}

void TfrmVWYN500A::ShowStoredCategories(const QString &text)
{
    m_unreadable.clear();
    QStringList codes = CategoryCodes(text);
    if (codes.isEmpty() && !text.trimmed().isEmpty()) {
        m_unreadable = text.trimmed();
        codes = {m_unreadable};
    }
    for (const QString &code : std::as_const(codes)) {
        bool listed = false;
        for (int i = 0; i < clSvrCategory->count() && !listed; ++i)
            listed = clSvrCategory->itemCode(i).trimmed() == code;
        if (!listed)
            clSvrCategory->addCheckItem(code, code);
    }
    clSvrCategory->setCheckedCodes(codes);
}

void TfrmVWYN500A::BeforeValidate()
{
    sUserStatus = Text(QStringLiteral("cmbUserStatus")).trimmed();
    QStringList codes = clSvrCategory->checkedCodes();
    // Categories left as they were read keep their stored text: its order, its count. None
    // checked is refused whatever was stored.
    if (xFunction != 1 && !codes.isEmpty() && codes == m_readCodes) {
        sSvrCatCode = m_readCategories;
        return;
    }
    // A stored text that could not be read goes once other categories are chosen.
    codes.removeAll(m_unreadable);
    // More than the text keeps is refused by its rule; the text never holds more.
    sSvrCatCode = BuildCategoryText(codes.mid(0, MaxUserCategories));
}

bool TfrmVWYN500A::InsertRecord()
{
    const QString password = gSettings.defaultTsPassword;
    if (password.isEmpty()) {
        ShowStatus(QStringLiteral("Error"),
                   QStringLiteral("No default password is set up for new Terminal Server Users"));
        return false;
    }
    const TSessionIdDraw draw = DrawSessionID(drawNumber, [](int id, QString *error) {
        return slc_ProbeDuplicates(QStringLiteral("SELECT [RecID] FROM vcSysTSUsers WITH (NOLOCK)")
                                       + QStringLiteral(" WHERE [SessionID] = ")
                                       + SqlQuote(QString::number(id)),
                                   cData.CorvaneCommon, error);
    });
    if (draw.outcome == TSessionIdDraw::Outcome::ProbeFailed) {
        ShowSystemError(QStringLiteral("999999"), TSUsersError + QChar(13) + draw.error,
                        Spec().code, QStringLiteral("DrawSessionID"));
        return false;
    }
    if (draw.outcome == TSessionIdDraw::Outcome::Exhausted) {
        ShowStatus(QStringLiteral("Error"),
                   QStringLiteral("No free Session ID found in %1 tries").arg(draw.tries));
        return false;
    }
    m_sessionId = draw.sessionId;
    // The default password never reaches an error file.
    return RunScreenBatch(Spec().db, {InsertStatement()}, {password});
}

QString TfrmVWYN500A::ColumnLiteral(const QString &column) const
{
    if (column == QLatin1String("UserPswd"))
        return SqlQuoteN(gSettings.defaultTsPassword);
    if (column == QLatin1String("SessionID"))
        return SqlQuote(QString::number(m_sessionId));
    if (column == QLatin1String("SvrCatCode"))
        return SqlQuoteN(sSvrCatCode);
    return TPlainMaintScreen::ColumnLiteral(column);
}
