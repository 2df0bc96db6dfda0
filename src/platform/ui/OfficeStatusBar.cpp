#include "platform/ui/OfficeStatusBar.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QTimer>

namespace crv::ui {

namespace {

constexpr int kPad = 4;
const char *const kDefaultDateTimeFormat = "yyyy/MM/dd  hh:mm:ss";

} // namespace

OfficeStatusBar::OfficeStatusBar(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(true);
}

int OfficeStatusBar::addPanel(PanelStyle style, int width, const QString &text)
{
    Panel p;
    p.style = style;
    p.width = width;
    p.text = text;
    p.dateTimeFormat = QLatin1String(kDefaultDateTimeFormat);
    m_panels.append(p);
    updateClock();
    update();
    return int(m_panels.size()) - 1;
}

void OfficeStatusBar::clearPanels()
{
    m_panels.clear();
    updateClock();
    update();
}

PanelStyle OfficeStatusBar::panelStyle(int index) const
{
    return valid(index) ? m_panels.at(index).style : PanelStyle::Text;
}

void OfficeStatusBar::setPanelStyle(int index, PanelStyle style)
{
    if (!valid(index))
        return;
    m_panels[index].style = style;
    updateClock();
    update(panelRect(index));
}

bool OfficeStatusBar::isButtonPanel(int index) const
{
    return valid(index) && m_panels.at(index).style == PanelStyle::Button;
}

QString OfficeStatusBar::panelText(int index) const
{
    return valid(index) ? m_panels.at(index).text : QString();
}

void OfficeStatusBar::setPanelText(int index, const QString &text)
{
    if (!valid(index))
        return;
    m_panels[index].text = text;
    update(panelRect(index));
}

int OfficeStatusBar::panelWidth(int index) const
{
    return valid(index) ? m_panels.at(index).width : 0;
}

void OfficeStatusBar::setPanelWidth(int index, int width)
{
    if (!valid(index))
        return;
    m_panels[index].width = width;
    update();
}

QPixmap OfficeStatusBar::panelImage(int index) const
{
    return valid(index) ? m_panels.at(index).image : QPixmap();
}

void OfficeStatusBar::setPanelImage(int index, const QPixmap &image)
{
    if (!valid(index))
        return;
    m_panels[index].image = image;
    update(panelRect(index));
}

void OfficeStatusBar::setPanelDateTimeFormat(int index, const QString &format)
{
    if (!valid(index))
        return;
    m_panels[index].dateTimeFormat = format;
    update(panelRect(index));
}

QString OfficeStatusBar::panelDateTimeFormat(int index) const
{
    return valid(index) ? m_panels.at(index).dateTimeFormat : QString();
}

void OfficeStatusBar::setPanelProgress(int index, int position)
{
    if (!valid(index))
        return;
    const int clamped = qBound(0, position, 100);
    if (m_panels.at(index).progress == clamped)
        return;
    m_panels[index].progress = clamped;
    update(panelRect(index));
}

int OfficeStatusBar::panelProgress(int index) const
{
    return valid(index) ? m_panels.at(index).progress : 0;
}

void OfficeStatusBar::setPanelShowPercent(int index, bool show)
{
    if (!valid(index) || m_panels.at(index).showPercent == show)
        return;
    m_panels[index].showPercent = show;
    update(panelRect(index));
}

bool OfficeStatusBar::panelShowPercent(int index) const
{
    return valid(index) && m_panels.at(index).showPercent;
}

QRect OfficeStatusBar::panelRect(int index) const
{
    if (!valid(index))
        return {};
    // Fixed widths first; panels of width -1 share what is left.
    int fixed = 0;
    int stretch = 0;
    for (const Panel &p : m_panels) {
        if (p.width < 0)
            ++stretch;
        else
            fixed += p.width;
    }
    const int spare = qMax(0, width() - fixed);
    int x = 0;
    int stretchSeen = 0;
    for (int i = 0; i < m_panels.size(); ++i) {
        int w = m_panels.at(i).width;
        if (w < 0) {
            ++stretchSeen;
            w = spare / stretch + (stretchSeen == stretch ? spare % stretch : 0);
        }
        if (i == index)
            return QRect(x, 0, w, height());
        x += w;
    }
    return {};
}

int OfficeStatusBar::panelAt(const QPoint &pos) const
{
    for (int i = 0; i < m_panels.size(); ++i) {
        if (panelRect(i).contains(pos))
            return i;
    }
    return -1;
}

QImage OfficeStatusBar::renderPanel(int index)
{
    if (width() <= 0 || height() <= 0)
        resize(qMax(width(), sizeHint().width()), sizeHint().height());
    QImage image(size(), QImage::Format_ARGB32);
    image.fill(palette().color(QPalette::Window));
    render(&image);
    return image.copy(panelRect(index));
}

QSize OfficeStatusBar::sizeHint() const
{
    int w = 0;
    for (const Panel &p : m_panels)
        w += p.width < 0 ? 100 : p.width;
    return QSize(qMax(w, 100), qMax(22, fontMetrics().height() + 8));
}

QSize OfficeStatusBar::minimumSizeHint() const
{
    return QSize(50, sizeHint().height());
}

void OfficeStatusBar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter p(this);
    for (int i = 0; i < m_panels.size(); ++i) {
        const QRect r = panelRect(i);
        if (r.width() <= 0)
            continue;
        paintPanel(p, i, r);
    }
}

void OfficeStatusBar::paintPanel(QPainter &p, int index, const QRect &rect)
{
    const Panel &panel = m_panels.at(index);
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    p.save();
    p.setClipRect(inner);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.setBrush(palette().brush(QPalette::Window));

    QRect textRect = inner.adjusted(kPad, 0, -kPad, 0);
    auto drawImage = [&](const QPixmap &image) {
        if (image.isNull())
            return;
        const QPixmap pm = image.height() > inner.height() - 2
                               ? image.scaledToHeight(inner.height() - 2, Qt::SmoothTransformation)
                               : image;
        p.drawPixmap(textRect.left(), inner.top() + (inner.height() - pm.height()) / 2, pm);
        textRect.setLeft(textRect.left() + pm.width() + kPad);
    };
    auto drawText = [&](const QString &text, int align) {
        if (Qt::mightBeRichText(text) && panel.style != PanelStyle::Text) {
            QTextDocument doc;
            doc.setDefaultFont(font());
            doc.setDocumentMargin(0);
            doc.setHtml(text);
            p.save();
            const int top = textRect.top() + (textRect.height() - int(doc.size().height())) / 2;
            p.translate(textRect.left(), top);
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.palette = palette();
            ctx.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
            doc.documentLayout()->draw(&p, ctx);
            p.restore();
        } else {
            const QString shown = p.fontMetrics().elidedText(text, Qt::ElideRight,
                                                             textRect.width());
            p.drawText(textRect, int(align) | Qt::AlignVCenter, shown);
        }
    };

    switch (panel.style) {
    case PanelStyle::Text:
    case PanelStyle::Html:
        drawText(panel.text, Qt::AlignLeft);
        break;
    case PanelStyle::Image:
        drawImage(panel.image);
        drawText(panel.text, Qt::AlignLeft);
        break;
    case PanelStyle::Button: {
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = inner;
        opt.state |= QStyle::State_Raised;
        if (m_pressed == index)
            opt.state |= QStyle::State_Sunken;
        opt.text = panel.text;
        opt.icon = QIcon(panel.image);
        opt.iconSize = panel.image.isNull() ? QSize() : QSize(16, 16);
        style()->drawControl(QStyle::CE_PushButton, &opt, &p, this);
        break;
    }
    case PanelStyle::DateTime:
        drawText(QDateTime::currentDateTime().toString(panel.dateTimeFormat), Qt::AlignCenter);
        break;
    case PanelStyle::Progress: {
        const QRect bar = inner.adjusted(2, 3, -2, -3);
        p.setPen(palette().color(QPalette::Mid));
        p.setBrush(palette().brush(QPalette::Base));
        p.drawRect(bar.adjusted(0, 0, -1, -1));
        const int filled = (bar.width() - 2) * panel.progress / 100;
        if (filled > 0)
            p.fillRect(QRect(bar.left() + 1, bar.top() + 1, filled, bar.height() - 2),
                       palette().brush(QPalette::Highlight));
        if (panel.showPercent) {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(bar, Qt::AlignCenter, QString::number(panel.progress) + u'%');
        }
        break;
    }
    case PanelStyle::OwnerDraw:
        if (receivers(SIGNAL(drawPanel(QPainter *, int, QRect))) > 0) {
            m_canvas = &p;
            emit drawPanel(&p, index, inner);
            m_canvas = nullptr;
        } else {
            drawText(panel.text, Qt::AlignLeft);
        }
        break;
    }
    p.restore();

    // A sunken bevel around each panel, as the office status bars draw them.
    p.save();
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(rect.topLeft(), rect.topRight() - QPoint(1, 0));
    p.drawLine(rect.topLeft(), rect.bottomLeft());
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(rect.bottomLeft() + QPoint(1, 0), rect.bottomRight());
    p.drawLine(rect.topRight(), rect.bottomRight());
    p.restore();
}

void OfficeStatusBar::mousePressEvent(QMouseEvent *event)
{
    const int i = panelAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && isButtonPanel(i)) {
        m_pressed = i;
        update(panelRect(i));
        return;
    }
    QWidget::mousePressEvent(event);
}

void OfficeStatusBar::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressed;
    m_pressed = -1;
    if (pressed >= 0) {
        update(panelRect(pressed));
        if (event->button() == Qt::LeftButton
            && panelAt(event->position().toPoint()) == pressed && isButtonPanel(pressed))
            emit buttonClicked(pressed);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void OfficeStatusBar::updateClock()
{
    bool any = false;
    for (const Panel &p : m_panels)
        any = any || p.style == PanelStyle::DateTime;
    if (any && !m_clock) {
        m_clock = new QTimer(this);
        m_clock->setInterval(1000);
        connect(m_clock, &QTimer::timeout, this, [this] {
            for (int i = 0; i < m_panels.size(); ++i) {
                if (m_panels.at(i).style == PanelStyle::DateTime)
                    update(panelRect(i));
            }
        });
    }
    if (m_clock) {
        if (any && !m_clock->isActive())
            m_clock->start();
        else if (!any)
            m_clock->stop();
    }
}

} // namespace crv::ui
