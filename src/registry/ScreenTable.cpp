#include "app/ScreenRegistry.h"
#include "screens/control/vwyn030.h"
#include "screens/control/vwyn090.h"
#include "screens/control/vwyn120.h"
#include "screens/control/vwyn140.h"
#include "screens/control/vwyn160.h"
#include "screens/control/vwyn170.h"
#include "screens/control/vwyn171.h"
#include "screens/control/vwyn190.h"
#include "screens/control/vwyn250.h"
#include "screens/control/vwyn260.h"
#include "screens/control/vwyn261.h"
#include "screens/control/vwyn500.h"
#include "screens/masters/vwyn040.h"
#include "screens/masters/vwyn050.h"
#include "screens/masters/vwyn060.h"
#include "screens/masters/vwyn070.h"
#include "screens/masters/vwyn080.h"
#include "screens/masters/vwyn100.h"
#include "screens/masters/vwyn110.h"
#include "screens/masters/vwyn200.h"
#include "screens/masters/vwyn201.h"
#include "screens/masters/vwyn202.h"
#include "screens/masters/vwyn203.h"
#include "screens/masters/vwyn150.h"
#include "screens/masters/vwyn154.h"
#include "screens/masters/vwyn155.h"
#include "screens/masters/vwyn180.h"
#include "screens/masters/vwyn270.h"
#include "screens/masters/vwyn271.h"
#include "screens/masters/vwyn272.h"
#include "screens/masters/vwyn273.h"
#include "screens/masters/vwyn274.h"
#include "screens/masters/vwyn275.h"
#include "screens/masters/vwyn276.h"
#include "screens/masters/vwyn278.h"
#include "screens/masters/vwyn300.h"
#include "screens/masters/vwyn320.h"
#include "screens/masters/vwyn330.h"
#include "reporting/vwyn290.h"
#include "reporting/vwyn400.h"

// The table of screen codes the main window can open. Each screen unit adds its line here when
// it is built; a code without a line is simply not offered by OpenScreen.
//
// Example: RegisterScreen<TfrmVWYN040>(QStringLiteral("VWYN040"));

void RegisterAllScreens()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterScreen<TfrmVWYN030>(QStringLiteral("VWYN030"));
    RegisterScreen<TfrmVWYN040>(QStringLiteral("VWYN040"));
    RegisterScreen<TfrmVWYN050>(QStringLiteral("VWYN050"));
    RegisterScreen<TfrmVWYN060>(QStringLiteral("VWYN060"));
    RegisterScreen<TfrmVWYN070>(QStringLiteral("VWYN070"));
    RegisterScreen<TfrmVWYN080>(QStringLiteral("VWYN080"));
    RegisterScreen<TfrmVWYN100>(QStringLiteral("VWYN100"));
    RegisterScreen<TfrmVWYN110>(QStringLiteral("VWYN110"));
    RegisterScreen<TfrmVWYN160>(QStringLiteral("VWYN160"));
    RegisterScreen<TfrmVWYN170>(QStringLiteral("VWYN170"));
    RegisterScreen<TfrmVWYN171>(QStringLiteral("VWYN171"));
    RegisterScreen<TfrmVWYN090>(QStringLiteral("VWYN090"));
    RegisterScreen<TfrmVWYN250>(QStringLiteral("VWYN250"));
    RegisterScreen<TfrmVWYN120A>(QStringLiteral("VWYN120A"));
    RegisterScreen<TfrmVWYN140>(QStringLiteral("VWYN140"));
    RegisterScreen<TfrmVWYN200>(QStringLiteral("VWYN200"));
    RegisterScreen<TfrmVWYN201>(QStringLiteral("VWYN201"));
    RegisterScreen<TfrmVWYN202>(QStringLiteral("VWYN202"));
    RegisterScreen<TfrmVWYN203>(QStringLiteral("VWYN203"));
    RegisterScreen<TfrmVWYN150>(QStringLiteral("VWYN150"));
    RegisterScreen<TfrmVWYN154>(QStringLiteral("VWYN154"));
    RegisterScreen<TfrmVWYN155>(QStringLiteral("VWYN155"));
    RegisterScreen<TfrmVWYN180>(QStringLiteral("VWYN180"));
    RegisterScreen<TfrmVWYN270>(QStringLiteral("VWYN270"));
    RegisterScreen<TfrmVWYN271>(QStringLiteral("VWYN271"));
    RegisterScreen<TfrmVWYN272>(QStringLiteral("VWYN272"));
    RegisterScreen<TfrmVWYN273>(QStringLiteral("VWYN273"));
    RegisterScreen<TfrmVWYN274>(QStringLiteral("VWYN274"));
    RegisterScreen<TfrmVWYN275>(QStringLiteral("VWYN275"));
    RegisterScreen<TfrmVWYN276>(QStringLiteral("VWYN276"));
    RegisterScreen<TfrmVWYN278>(QStringLiteral("VWYN278"));
    RegisterScreen<TfrmVWYN300>(QStringLiteral("VWYN300"));
    RegisterScreen<TfrmVWYN320>(QStringLiteral("VWYN320"));
    RegisterScreen<TfrmVWYN330>(QStringLiteral("VWYN330"));
    RegisterScreen<TfrmVWYN290>(QStringLiteral("VWYN290"));
    RegisterScreen<TfrmVWYN400>(QStringLiteral("VWYN400"));
    RegisterScreen<TfrmVWYN190>(QStringLiteral("VWYN190"));
    RegisterScreen<TfrmVWYN260>(QStringLiteral("VWYN260"));
    RegisterScreen<TfrmVWYN261>(QStringLiteral("VWYN261"));
    RegisterScreen<TfrmVWYN500>(QStringLiteral("VWYN500"));
}
