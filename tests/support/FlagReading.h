#pragma once

#include <QString>

class TListScreen;

namespace crv::test {

// A stored flag as the suite's programs read it: yes for "Y", trailing blanks aside. The
// tests of the lists and forms that show flags share these.

/// Adds the columns "stored" (a flag as stored) and "ticked" (a check box shows it ticked) and
/// the rows "Y", "Y padded", "y" and "blank".
void AddFlagRows();
/// The check state of the focused row's cell under a list's column caption: 1 ticked, 0 clear,
/// -1 when the list has no such column.
int ListTicks(TListScreen *list, const QString &caption);

} // namespace crv::test
