// The INI reader of the machine configuration and settings files: any bytes read, queried,
// changed and written back; writing back what was read gives the bytes read.
#include "FuzzCommon.h"

#include "platform/os/IniFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    crv::os::IniFile ini;
    const QByteArray bytes = crv::fuzz::bytesOf(data, size);
    ini.parse(bytes);
    QByteArray written;
    if (!ini.toBytes(&written) || written != bytes)
        std::abort();
    for (const QString &section : ini.sections()) {
        for (const QString &key : ini.keys(section))
            ini.value(section, key);
    }
    ini.setValue(QStringLiteral("Common"), QStringLiteral("Pswd"), QStringLiteral("x"));
    ini.remove(QStringLiteral("Local"), QStringLiteral("Host"));
    // A value the file's code page cannot hold is refused; these can be held by any.
    if (!ini.toBytes(&written))
        std::abort();
    return 0;
}
