#include "platform/ui/NavBar.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace crv::ui {

namespace {
const char *const CaptionName = "navGroupCaption";
}

NavBar::NavBar(QWidget *parent)
    : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(6);
    m_layout->addStretch(1);
    setMinimumWidth(140);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

QFrame *NavBar::addGroup(const QString &name, const QString &caption)
{
    if (QFrame *existing = group(name))
        return existing;
    auto *frame = new QFrame(this);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    auto *header = new QLabel(caption, frame);
    header->setObjectName(QLatin1String(CaptionName));
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    header->setContentsMargins(4, 3, 4, 3);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Mid);
    layout->addWidget(header);
    // Keep the stretch last so groups stack from the top.
    m_layout->insertWidget(m_layout->count() - 1, frame);
    return frame;
}

QToolButton *NavBar::addItem(const QString &groupName, const QString &name,
                             const QString &caption, const QIcon &icon)
{
    QFrame *frame = group(groupName);
    if (!frame)
        frame = addGroup(groupName, groupName);
    auto *button = new QToolButton(frame);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(icon);
    button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly
                                             : Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    frame->layout()->addWidget(button);
    m_items.append(name);
    connect(button, &QToolButton::clicked, this, [this, name] { emit itemClicked(name); });
    return button;
}

QToolButton *NavBar::item(const QString &name) const
{
    return findChild<QToolButton *>(name);
}

QFrame *NavBar::group(const QString &name) const
{
    return findChild<QFrame *>(name, Qt::FindDirectChildrenOnly);
}

QStringList NavBar::itemNames() const
{
    return m_items;
}

void NavBar::setItemCaption(const QString &name, const QString &caption)
{
    if (QToolButton *b = item(name))
        b->setText(caption);
}

QString NavBar::itemCaption(const QString &name) const
{
    const QToolButton *b = item(name);
    return b ? b->text() : QString();
}

void NavBar::setItemEnabled(const QString &name, bool enabled)
{
    if (QToolButton *b = item(name))
        b->setEnabled(enabled);
}

bool NavBar::isItemEnabled(const QString &name) const
{
    const QToolButton *b = item(name);
    return b && b->isEnabled();
}

void NavBar::setItemVisible(const QString &name, bool visible)
{
    if (QToolButton *b = item(name))
        b->setVisible(visible);
}

void NavBar::setGroupCaption(const QString &name, const QString &caption)
{
    if (QFrame *frame = group(name)) {
        if (auto *header = frame->findChild<QLabel *>(QLatin1String(CaptionName)))
            header->setText(caption);
    }
}

QString NavBar::groupCaption(const QString &name) const
{
    if (QFrame *frame = group(name)) {
        if (auto *header = frame->findChild<QLabel *>(QLatin1String(CaptionName)))
            return header->text();
    }
    return QString();
}

void NavBar::setGroupVisible(const QString &name, bool visible)
{
    if (QFrame *frame = group(name))
        frame->setVisible(visible);
}

bool NavBar::click(const QString &name)
{
    QToolButton *b = item(name);
    if (!b || b->isHidden() || !b->isEnabled())
        return false;
    b->click();
    return true;
}

} // namespace crv::ui
