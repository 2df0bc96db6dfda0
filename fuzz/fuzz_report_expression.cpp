// Report expressions: read, then evaluated against two small datasets, as a template's
// expression element is when a report is printed.
#include "FuzzCommon.h"

#include "platform/report/ReportExpression.h"

using namespace crv::report;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QList<DataTable> tables = [] {
        DataTable one;
        one.name = QStringLiteral("SQL01");
        one.columns = {QStringLiteral("Code"), QStringLiteral("Qty"), QStringLiteral("Price"),
                       QStringLiteral("Big")};
        one.rows = {{QStringLiteral("R001"), 1, 2.5, 9223372036854775807LL},
                    {QStringLiteral("R002"), -2, QVariant(), qlonglong(-9223372036854775807LL - 1)},
                    {QVariant(), 3, 0.0, 0}};
        DataTable two;
        two.name = QStringLiteral("SQL02");
        two.columns = {QStringLiteral("Name"), QStringLiteral("Qty")};
        two.rows = {{QStringLiteral("second"), 15}};
        return QList<DataTable>{one, two};
    }();
    QString error;
    const auto expression = Expression::parse(crv::fuzz::textOf(data, size), &error);
    if (!expression)
        return 0;
    EvalScope scope;
    scope.tables = &tables;
    scope.row = 1;
    scope.scopeFrom = 0;
    scope.scopeTo = 2;
    const QVariant value = expression->evaluate(scope, &error);
    formatValue(value, QStringLiteral("#,##0.00"));
    EvalScope empty;
    expression->evaluate(empty, &error);
    return 0;
}
