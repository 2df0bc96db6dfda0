/*
 * Hands its own code, panel title and caption to the inherited list constructor.
 */
#include "screens/masters/vwyn276.h"

TfrmVWYN276::TfrmVWYN276(QWidget *parent)
    : TfrmVWYN275(MakeSpec(QStringLiteral("VWYN276"), QStringLiteral("Statement Details Template")),
                  QStringLiteral("Corvane: Electronic Bank Statement [Statement Details Template]"),
                  parent)
{
}
