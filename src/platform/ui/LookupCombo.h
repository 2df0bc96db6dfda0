#pragma once

#include <QComboBox>
#include <QString>

namespace crv::ui {

/// Drop-down list of lookup items "code - description". A user's choice arrives through
/// QComboBox::activated; the selecting functions here change the item without any signal, so
/// code that fills or positions the combo never triggers a screen's change handler.
class LookupCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit LookupCombo(QWidget *parent = nullptr);

    /// Item data roles that keep an item's code and description exactly as they were given.
    static constexpr int CodeRole = Qt::UserRole;
    static constexpr int DescriptionRole = Qt::UserRole + 1;

    /// Appends the item code + " - " + description, keeping both as item data.
    void addLookupItem(const QString &code, const QString &description);
    /// Appends the item code + " - " + description to any combo, keeping both as item data.
    static void appendItem(QComboBox *combo, const QString &code, const QString &description);
    /// The code of an item of any combo: its code data when it has one, else its text before
    /// the first "-", trimmed ("" for a bad index).
    static QString itemCode(const QComboBox *combo, int index);
    /// The description of an item of any combo: its description data, else the text after
    /// the first "-", trimmed.
    static QString itemDescription(const QComboBox *combo, int index);
    /// The code of an item (see itemCode).
    QString codeAt(int index) const;
    /// The description of an item (see itemDescription).
    QString descriptionAt(int index) const;
    /// Code of the current item ("" when none).
    QString currentCode() const;
    /// Index of the first item whose code equals code (trimmed, case-sensitive), -1 when none.
    int indexOfCode(const QString &code) const;
    /// The item of a fixed choice that a stored code stands for: the first whose code equals
    /// code (trimmed), else the first whose code differs from it in letter case only; -1 when
    /// none.
    static int choiceIndex(const QComboBox *combo, const QString &code);
    /// Selects the item of a code without signals; false (selection kept) when none matches.
    bool selectCode(const QString &code);
    /// Selects an index without signals (-1 clears the selection).
    void selectIndex(int index);
    /// Empties the combo without signals.
    void clearItems();

    /// Shows a stored code: its item is chosen when there is one; otherwise no item is chosen
    /// and the code is kept as the value and shown in the closed combo, until the user chooses
    /// an item or an item is selected (no signals).
    void keepCode(const QString &code);
    /// The chosen item's code; with no item chosen, the kept code ("" when none).
    QString value() const;

private:
    QString m_kept;
};

} // namespace crv::ui
