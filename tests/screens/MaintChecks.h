#pragma once

// Checks shared by the maintenance-screen tests: what a table holds, and a save tried in a
// mode as a user tries it.

#include "support/ModalResponder.h"
#include "support/Refusals.h"
#include "support/ScreenTest.h"

#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/sql/Connection.h"
#include "platform/ui/DataGrid.h"
#include "screens/pattern/ListScreen.h"

#include <QString>
#include <QStringList>

namespace crv::test {

class MaintScreenTest : public ScreenTest
{
protected:
    /// What differs from a refusal by a check (RefusalFaults), as one text.
    static QString Refusal(const SaveAttempt &a, const QString &message, const QString &focus)
    {
        return RefusalFaults(a, message, focus).join(QStringLiteral("; "));
    }
};

} // namespace crv::test
