#pragma once

#include <QString>

class QComboBox;
class QGridLayout;
class QWidget;
struct TFieldDef;

/// Width of the labels of a maintenance screen, so that the entries line up.
constexpr int FieldLabelWidth = 150;

/// Creates the entry control of a field (objectName = the field's component name): a labelled
/// edit, a check box, a lookup combo or a memo, with the field's kind, length and initial value.
QWidget *CreateFieldWidget(const TFieldDef &def, QWidget *parent);
/// The widget that takes the focus and the keys (the line edit of a labelled edit).
QWidget *FieldInput(QWidget *field);
/// True when the field shows its own label (labelled edits and check boxes).
bool FieldHasOwnLabel(const QWidget *field);
/// The field's value: text, "Y"/"N" for a check box, the item's code for a lookup combo.
QString FieldValue(const QWidget *field);
void SetFieldValue(QWidget *field, const QString &value);
/// Read-only and skipped by Tab (colour unchanged), or back to normal.
void SetFieldLocked(QWidget *field, bool locked);
/// Background of an edit field as a Windows colour (the read-only colour 15137535).
void SetFieldColour(QWidget *field, int windowsColour);
/// The code of a combo's chosen item ("CODE - Name"): its code data, else its text before the
/// first "-"; empty when no combo or no item.
QString ComboCode(const QComboBox *box);
/// Takes every item out of a maintenance screen's field grid and resets its stretches; the
/// widgets stay where they are until a new layout takes them.
void ClearFieldLayout(QGridLayout *layout);
