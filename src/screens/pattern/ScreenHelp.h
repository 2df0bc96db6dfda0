#pragma once

#include <QString>

class QWidget;

/// The program's own help of a context (Markdown), empty when it has none.
QString HelpText(int helpContext);
/// Shows the help of a context in a dialog (frmHelp); says so and returns false when there is
/// none.
bool ShowHelpContext(int helpContext, QWidget *parent);
