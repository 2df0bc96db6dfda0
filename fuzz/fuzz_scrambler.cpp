// The text scrambler: any stored text unscrambles without fault, and any value it accepts
// comes back as it went in, outer blanks too.
#include "FuzzCommon.h"

#include "core/Scrambler.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = crv::fuzz::textOf(data, size);
    UnscrambleText(text);
    DecodeDigitGroups(text);
    UnshiftCharacters(text);
    if (CanScrambleText(text) && UnscrambleText(ScrambleText(text)) != text)
        std::abort();
    return 0;
}
