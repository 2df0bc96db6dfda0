// The INI reader of the machine configuration and settings files: any bytes read, queried,
// changed and written back; writing back what was read changes nothing.
#include "FuzzCommon.h"

#include "platform/os/IniFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    crv::os::IniFile ini;
    ini.parse(crv::fuzz::bytesOf(data, size));
    const QByteArray written = ini.toBytes();
    crv::os::IniFile again;
    again.parse(written);
    if (again.toBytes() != written)
        std::abort();
    for (const QString &section : ini.sections()) {
        for (const QString &key : ini.keys(section))
            ini.value(section, key);
    }
    ini.setValue(QStringLiteral("Common"), QStringLiteral("Pswd"), QStringLiteral("x"));
    ini.remove(QStringLiteral("Local"), QStringLiteral("Host"));
    ini.toBytes();
    return 0;
}
