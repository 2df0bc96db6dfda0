#include "screens/masters/vwyn180.h"

using crv::sql::SqlQuote;
using Kind = TFieldDef::Kind;

namespace {

const QString kCaption = QStringLiteral("Service Categories");

TListSpec MakeListSpec()
{
    TListSpec s = PlainListSpec(QStringLiteral("VWYN180"), kCaption,
                                QStringLiteral("vcSvrCategory"),
                                QStringLiteral(" ORDER BY SvrCatCode "),
                                PlainGridColumns({{"SvrCatCode", "Category Code"},
                                                  {"SvrCatDesc", "Category Name"}}));
    s.suiteWhere = QStringLiteral(" WHERE Suite = ");
    return s;
}

TMaintSpec MakeSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN181"), kCaption,
                                  QStringLiteral("vcSvrCategory"));
    s.keyField = QStringLiteral("edSvrCatCode");
    s.changeFocus = QStringLiteral("edSvrCatCode");   // the read-only key keeps the focus
    s.fields = {
        {"edSvrCatCode", "Category Code", Kind::Upper, 10, "", "SvrCatCode"},
        {"edSvrCatDesc", "Category Name", Kind::Text, 50, "", "SvrCatDesc"},
    };
    s.suiteColumn = QStringLiteral("Suite");
    s.enterSaves = QStringLiteral("edSvrCatDesc");
    s.insertColumns = {"Suite", "SvrCatCode", "SvrCatDesc"};
    s.updateColumns = {"SvrCatDesc"};
    return s;
}

} // namespace

TfrmVWYN180::TfrmVWYN180(QWidget *parent)
    : TPlainListScreen(MakeListSpec(), kCaption, parent)
{
}

TMaintScreen *TfrmVWYN180::CreateMaintenance()
{
    return new TfrmVWYN181;
}

TfrmVWYN181::TfrmVWYN181(QWidget *parent)
    : TPlainMaintScreen(MakeSpec(), kCaption, {}, parent)
{
    AddRequired(QStringLiteral("edSvrCatCode"), QStringLiteral("Enter the Category Code"));
    AddRequired(QStringLiteral("edSvrCatDesc"), QStringLiteral("Enter the Category Name"));
    AddDuplicateCheck(
        QStringLiteral("edSvrCatCode"),
        [this] {
            return QStringLiteral("SELECT RecID FROM vcSvrCategory WITH (NOLOCK) ")
                   + QStringLiteral(" WHERE Suite = ") + SqlQuote(xSuite)
                   + QStringLiteral(" AND SvrCatCode = ")
                   + SqlQuote(Text(QStringLiteral("edSvrCatCode")));
        },
        QStringLiteral("vcSvrCategory"),
        [] { return QStringLiteral("Duplicate Category Code Entered"); });
}
