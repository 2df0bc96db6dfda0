// The prompt-field text of the parameter screens: every reader over any text.
#include "FuzzCommon.h"

#include "core/PromptField.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = crv::fuzz::textOf(data, size);
    CheckPromptField(text);
    PromptFieldFailures(text);
    IsPromptFieldAcceptable(text);
    const int count = PromptFieldCount(text);
    for (int k = -1; k <= count + 1 && k < 64; ++k)
        PromptFieldValue(text, k);
    PromptFieldValues(text);
    PromptFieldItems(text);
    PromptFieldSuffix(text);
    return 0;
}
