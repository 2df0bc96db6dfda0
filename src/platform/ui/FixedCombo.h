#pragma once

#include "platform/ui/LookupCombo.h"

#include <QString>

namespace crv::ui {

/// A drop-down list of fixed items, each with a code and a text ("S - SYSTEM PROCESS"). The
/// code of the chosen item is the value. A stored code the list lacks is kept as the value,
/// with no item chosen, until the user chooses an item.
class FixedCombo : public LookupCombo
{
    Q_OBJECT
public:
    explicit FixedCombo(QWidget *parent = nullptr);

    /// Appends an item; shown as code + " - " + text, or the text alone when the code is empty
    /// or showCode is false. An empty code makes the text the code.
    void addFixedItem(const QString &code, const QString &text, bool showCode = true);
    /// The chosen item's code; with no item chosen, the kept stored code ("" when none).
    QString code() const;
    /// Chooses the item of a code (no signals), or of the code in another letter case ("s" for
    /// "S"); a code with no item chooses none and is kept.
    void setCode(const QString &code);
};

} // namespace crv::ui
