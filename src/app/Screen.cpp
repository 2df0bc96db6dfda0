#include "app/Screen.h"

#include "app/Dispatcher.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

TScreen::TScreen(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

TScreen::~TScreen() = default;

int TScreen::FormNumber() const
{
    bool ok = false;
    const int number = m_hint.trimmed().toInt(&ok);
    return ok ? number : 0;
}

void TScreen::HandleToolbarCommand(int code)
{
    Q_UNUSED(code)
}

QMdiSubWindow *TScreen::SubWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

QWidget *TScreen::Frame()
{
    if (QMdiSubWindow *sub = SubWindow())
        return sub;
    return this;
}

const QWidget *TScreen::Frame() const
{
    if (QMdiSubWindow *sub = SubWindow())
        return sub;
    return this;
}

void TScreen::SetPosition(int left, int top)
{
    Frame()->move(left, top);
}

int TScreen::FrameWidth() const
{
    const QWidget *frame = Frame();
    return frame->isWindow() ? frame->frameGeometry().width() : frame->width();
}

int TScreen::FrameHeight() const
{
    const QWidget *frame = Frame();
    return frame->isWindow() ? frame->frameGeometry().height() : frame->height();
}

void TScreen::BringToFront()
{
    QWidget *frame = Frame();
    if (frame->isMinimized())
        frame->showNormal();
    else
        frame->show();
    show();
    frame->raise();
    if (QMdiSubWindow *sub = SubWindow()) {
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        activateWindow();
    }
}

QSize TScreen::AvailableArea() const
{
    if (QMdiSubWindow *sub = SubWindow()) {
        if (QMdiArea *area = sub->mdiArea())
            return area->viewport()->size();
    }
    const QScreen *display = screen();
    return display ? display->availableGeometry().size() : QSize();
}

void TScreen::FitIntoArea()
{
    const QSize room = AvailableArea();
    if (room.isEmpty())
        return;
    QWidget *frame = Frame();
    const QSize size(qMin(frame->width(), room.width()), qMin(frame->height(), room.height()));
    if (size != frame->size())
        frame->resize(size);
    if (!frame->isWindow()) {
        const QPoint at(qBound(0, frame->x(), room.width() - frame->width()),
                        qBound(0, frame->y(), room.height() - frame->height()));
        if (at != frame->pos())
            frame->move(at);
    }
}

void TScreen::FormActivate()
{
    SetToolbarButtons(m_toolbarFlags);
}

void TScreen::FormDeactivate()
{
    SetToolbarButtons(QStringLiteral("NNNNNNNNNN"));
}

void TScreen::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_closing = true;
    event->accept();
    FormClose();
    if (m_removesEntry)
        RemoveOpenForm(m_hint);
    emit ScreenClosed(this);
    // A screen closed by its own Exit item takes its sub-window frame with it.
    if (QMdiSubWindow *sub = SubWindow())
        sub->close();
}

bool TScreen::event(QEvent *event)
{
    // Sub-windows are activated through the MDI area; an ordinary window by the window system.
    if (!m_mdiChild && isWindow()) {
        if (event->type() == QEvent::WindowActivate)
            FormActivate();
        else if (event->type() == QEvent::WindowDeactivate && !m_closing)
            FormDeactivate();
    }
    return QWidget::event(event);
}
