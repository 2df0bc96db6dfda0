// The picture decoder of stored pictures (Qt's formats and JPEG 2000), bounded by its limits.
#include "FuzzCommon.h"

#include "platform/ui/ImageView.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    crv::fuzz::ensureGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString error;
    crv::ui::decodePicture(crv::fuzz::bytesOf(data, size), nullptr, &error);
    return 0;
}
