#include "app/ScreenRegistry.h"

#include <QList>

namespace {

QList<ScreenEntry> &table()
{
    static QList<ScreenEntry> entries;
    return entries;
}

} // namespace

void RegisterScreen(const QString &code, std::type_index type, ScreenFactory factory)
{
    for (ScreenEntry &entry : table()) {
        if (entry.code == code) {
            entry.type = type;
            entry.create = std::move(factory);
            return;
        }
    }
    table().append(ScreenEntry{code, type, std::move(factory)});
}

const ScreenEntry *FindScreenEntry(const QString &code)
{
    for (const ScreenEntry &entry : table()) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

QStringList RegisteredScreenCodes()
{
    QStringList codes;
    for (const ScreenEntry &entry : table())
        codes.append(entry.code);
    return codes;
}

void UnregisterScreen(const QString &code)
{
    table().removeIf([&](const ScreenEntry &entry) { return entry.code == code; });
}
