#include "platform/report/ReportPreview.h"

#include "platform/report/ReportRender.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

namespace crv::report {

namespace {
constexpr int kGap = 12; // grey border around the page, in pixels
}

/// The page shown by the preview, drawn by the common page painter.
class PreviewCanvas : public QWidget
{
public:
    explicit PreviewCanvas(ReportPreview *preview) : QWidget(preview), m_preview(preview)
    {
        setObjectName(QStringLiteral("PreviewCanvas"));
    }

    void setPageRect(const QRectF &rect)
    {
        m_pageRect = rect;
        resize(int(rect.width()) + 2 * kGap, int(rect.height()) + 2 * kGap);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        if (m_preview->currentPage() < 1)
            return;
        painter.fillRect(m_pageRect.translated(3, 3), QColor(0x40, 0x40, 0x40));
        painter.fillRect(m_pageRect, Qt::white);
        renderPage(painter, m_preview->document(), m_preview->currentPage() - 1, m_pageRect);
    }

private:
    ReportPreview *m_preview;
    QRectF m_pageRect;
};

ReportPreview::ReportPreview(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    m_canvas = new PreviewCanvas(this);
    setWidget(m_canvas);
    setWidgetResizable(false);
    applyZoom(100);
}

QList<int> ReportPreview::zoomSteps()
{
    return {50, 75, 100, 125, 150, 200, 250, 300};
}

void ReportPreview::setDocument(const ReportDocument &document)
{
    m_document = document;
    m_page = m_document.pageCount() > 0 ? 1 : 0;
    updateFit();
    applyZoom(m_zoom);
    emit pageChanged(m_page);
}

void ReportPreview::setCurrentPage(int page)
{
    if (pageCount() == 0)
        return;
    page = qBound(1, page, pageCount());
    if (page == m_page)
        return;
    m_page = page;
    verticalScrollBar()->setValue(0);
    m_canvas->update();
    emit pageChanged(m_page);
}

void ReportPreview::setZoomPercent(int percent)
{
    m_mode = ZoomMode::Percent;
    applyZoom(qBound(MinZoom, percent, MaxZoom));
}

void ReportPreview::zoomIn()
{
    for (int step : zoomSteps()) {
        if (step > m_zoom) {
            setZoomPercent(step);
            return;
        }
    }
    setZoomPercent(MaxZoom);
}

void ReportPreview::zoomOut()
{
    const QList<int> steps = zoomSteps();
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (*it < m_zoom) {
            setZoomPercent(*it);
            return;
        }
    }
    setZoomPercent(MinZoom);
}

void ReportPreview::fitPageWidth()
{
    m_mode = ZoomMode::PageWidth;
    updateFit();
}

void ReportPreview::fitWholePage()
{
    m_mode = ZoomMode::WholePage;
    updateFit();
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    updateFit();
}

qreal ReportPreview::pixelsPerMm(int percent) const
{
    return logicalDpiX() / 25.4 * percent / 100.0;
}

void ReportPreview::updateFit()
{
    if (m_mode == ZoomMode::Percent || m_document.pageSize.isEmpty())
        return;
    const QSize room = maximumViewportSize() - QSize(2 * kGap, 2 * kGap)
                       - QSize(verticalScrollBar()->sizeHint().width(), 0);
    const qreal perMm100 = pixelsPerMm(100);
    const qreal byWidth = room.width() / (m_document.pageSize.width() * perMm100) * 100;
    const qreal byHeight = room.height() / (m_document.pageSize.height() * perMm100) * 100;
    const qreal percent = m_mode == ZoomMode::PageWidth ? byWidth : qMin(byWidth, byHeight);
    applyZoom(qMax(10, int(percent)));
}

void ReportPreview::applyZoom(int percent)
{
    const bool changed = percent != m_zoom;
    m_zoom = percent;
    const qreal perMm = pixelsPerMm(percent);
    m_canvas->setPageRect(QRectF(kGap, kGap, m_document.pageSize.width() * perMm,
                                 m_document.pageSize.height() * perMm));
    if (changed)
        emit zoomChanged(m_zoom);
}

} // namespace crv::report
