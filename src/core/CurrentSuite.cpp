#include "core/CurrentSuite.h"

#include "core/Globals.h"

TCurrentSuite *TCurrentSuite::Instance()
{
    static TCurrentSuite instance;
    return &instance;
}

void SetCurrentSuite(const QString &suite)
{
    gCurrentSuite = suite;
    emit TCurrentSuite::Instance()->changed(suite);
}
