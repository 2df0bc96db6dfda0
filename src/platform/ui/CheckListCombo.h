#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

class QMenu;

namespace crv::ui {

/// A drop-down list of checkable items. Each item keeps its code as item data, so the code
/// never depends on the item's text. Closed, the combo shows the checked items' texts between
/// "[" and "]", separated by ","; items cannot be typed. Clicking an item in the pop-up (or
/// Space on it) checks or clears it and keeps the pop-up open. The context menu (mnuSelect)
/// offers "Select &All", "&De-Select ALL" and "&Invert Selection".
class CheckListCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit CheckListCombo(QWidget *parent = nullptr);

    /// Item data role of an item's code.
    static constexpr int CodeRole = Qt::UserRole;

    /// Appends an unchecked item.
    void addCheckItem(const QString &text, const QString &code);
    /// Removes every item.
    void clearItems();

    QString itemCode(int index) const;
    bool isChecked(int index) const;
    void setChecked(int index, bool checked);

    /// Codes of the checked items, in list order.
    QStringList checkedCodes() const;
    /// Checks exactly the items whose code is in codes (trimmed comparison); returns how many.
    int setCheckedCodes(const QStringList &codes);

    void selectAll();
    void deselectAll();
    void invertSelection();

    /// "[" + the checked items' texts joined by "," + "]".
    QString closedText() const;
    /// The pop-up menu with the three selection commands.
    QMenu *selectMenu() const { return m_menu; }

    void showPopup() override;
    void hidePopup() override;

signals:
    /// A check changed (by the user or a selection command).
    void checksChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void toggle(int index);
    void changed();

    QMenu *m_menu = nullptr;
    bool m_keepOpen = false;
    /// A button went down on the open list: only its release ticks an item, never the
    /// release of the click that opened the list.
    bool m_pressedInList = false;
};

} // namespace crv::ui
