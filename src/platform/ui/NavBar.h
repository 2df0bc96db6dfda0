#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QWidget>

class QFrame;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace crv::ui {

/// The right-hand navigation bar: groups of command items, each item a button whose
/// objectName is its component name ("dxAdd", "dxSave").
class NavBar : public QWidget
{
    Q_OBJECT
public:
    explicit NavBar(QWidget *parent = nullptr);

    /// Adds a group (objectName name, header caption) below the others; returns its frame.
    QFrame *addGroup(const QString &name, const QString &caption);
    /// Adds an item at the end of a group (created when missing); returns its button.
    QToolButton *addItem(const QString &group, const QString &name, const QString &caption,
                         const QIcon &icon = QIcon());

    QToolButton *item(const QString &name) const;
    QFrame *group(const QString &name) const;
    /// Item names in the order they were added.
    QStringList itemNames() const;

    void setItemCaption(const QString &name, const QString &caption);
    QString itemCaption(const QString &name) const;
    void setItemEnabled(const QString &name, bool enabled);
    bool isItemEnabled(const QString &name) const;
    void setItemVisible(const QString &name, bool visible);
    void setGroupCaption(const QString &name, const QString &caption);
    QString groupCaption(const QString &name) const;
    void setGroupVisible(const QString &name, bool visible);

    /// Clicks an item as the user would; false when it is missing, hidden or disabled.
    bool click(const QString &name);

signals:
    /// An enabled item was clicked.
    void itemClicked(const QString &name);

private:
    QVBoxLayout *m_layout = nullptr;
    QStringList m_items;
};

} // namespace crv::ui
