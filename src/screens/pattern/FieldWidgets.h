#pragma once

#include <QString>

class QComboBox;
class QGridLayout;
class QPlainTextEdit;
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
/// The value of a digits-only edit above max (empty counts as 0); also true for a text that
/// is not a number.
bool DigitsBeyond(const QString &text, qint64 max);
/// A memo's value as the suite's programs read it: its line breaks as CR LF.
QString MemoValue(const QPlainTextEdit *memo);
/// Shows a value in a memo; line breaks may come as CR LF, LF or CR.
void SetMemoValue(QPlainTextEdit *memo, const QString &value);
/// Length of a memo value as stored (a line break counts as CR LF, two characters).
int MemoStoredLength(const QString &plainText);
/// Refuses what would make the memo's stored value longer than maxLength: typed or pasted
/// text is cut where it goes in (0: no limit).
void LimitMemoLength(QPlainTextEdit *memo, int maxLength);
/// Takes every item out of a maintenance screen's field grid and resets its stretches; the
/// widgets stay where they are until a new layout takes them.
void ClearFieldLayout(QGridLayout *layout);
