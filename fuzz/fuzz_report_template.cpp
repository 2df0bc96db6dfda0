// Report templates (XML or JSON) as stored in the report table: read, and when they read,
// laid out over a small dataset.
#include "FuzzCommon.h"

#include "platform/report/ReportLayout.h"
#include "platform/report/ReportTemplate.h"

using namespace crv::report;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    crv::fuzz::ensureGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString error;
    const std::optional<ReportTemplate> report
        = ReportTemplate::parse(crv::fuzz::bytesOf(data, size), &error);
    if (!report)
        return 0;
    DataTable rows;
    rows.name = QStringLiteral("SQL01");
    rows.columns = {QStringLiteral("Code"), QStringLiteral("Qty")};
    for (int i = 0; i < 5; ++i)
        rows.rows.append({QStringLiteral("R%1").arg(i), i});
    layoutReport(*report, {rows});
    return 0;
}
