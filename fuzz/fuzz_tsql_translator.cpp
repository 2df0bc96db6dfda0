// The T-SQL translator of the embedded engine, over any statement text.
#include "FuzzCommon.h"

#include "platform/sql/TsqlTranslator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    crv::sql::TsqlTranslator::translateText(crv::fuzz::textOf(data, size));
    return 0;
}
