#include "screens/masters/vwyn180.h"

using crv::sql::SqlQuote;
using Kind = TFieldDef::Kind;

namespace {

const QString kCategoriesCaption = QStringLiteral("Service Categories");

} // namespace

TListSpec TfrmVWYN180::MakeSpec()
{
    TListSpec s = PlainListSpec(QStringLiteral("VWYN180"), kCategoriesCaption,
                                QStringLiteral("vcSvrCategory"),
                                QStringLiteral(" ORDER BY SvrCatCode "),
                                PlainGridColumns({{"SvrCatCode", "Category Code"},
                                                  {"SvrCatDesc", "Category Name"}}));
    s.suiteWhere = QStringLiteral(" WHERE Suite = ");
    return s;
}

TfrmVWYN180::TfrmVWYN180(QWidget *parent)
    : TPlainListScreen(MakeSpec(), kCategoriesCaption, parent)
{
}

TMaintScreen *TfrmVWYN180::CreateMaintenance()
{
    return new TfrmVWYN181;
}

TMaintSpec TfrmVWYN181::MakeSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN181"), kCategoriesCaption,
                                  QStringLiteral("vcSvrCategory"));
    s.keyField = QStringLiteral("edSvrCatCode");
    s.changeFocus = QStringLiteral("edSvrCatCode");   // the read-only key keeps the focus
    s.fields = {
        {"edSvrCatCode", "Category Code", Kind::Upper, 10, "", "SvrCatCode"},
        {"edSvrCatDesc", "Category Name", Kind::Text, 50, "", "SvrCatDesc"},
    };
    s.suiteColumn = QStringLiteral("Suite");
    s.enterSaves = QStringLiteral("edSvrCatDesc");
    return s;
}

TfrmVWYN181::TfrmVWYN181(QWidget *parent)
    : TPlainMaintScreen(MakeSpec(), kCategoriesCaption, {}, parent)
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
