#pragma once

#include "platform/report/ReportLayout.h"

#include <QList>
#include <QScrollArea>

namespace crv::report {

class PreviewCanvas;

/// Shows a laid-out report one page at a time with zoom; page numbers start at 1.
class ReportPreview : public QScrollArea
{
    Q_OBJECT
public:
    enum class ZoomMode { Percent, PageWidth, WholePage };

    static constexpr int MinZoom = 50;
    static constexpr int MaxZoom = 300;

    explicit ReportPreview(QWidget *parent = nullptr);

    /// Shows a document from its first page.
    void setDocument(const ReportDocument &document);
    const ReportDocument &document() const { return m_document; }

    int pageCount() const { return m_document.pageCount(); }
    /// The page shown, 1 to pageCount(); 0 when there is no page.
    int currentPage() const { return m_page; }
    void setCurrentPage(int page);
    void firstPage() { setCurrentPage(1); }
    void previousPage() { setCurrentPage(m_page - 1); }
    void nextPage() { setCurrentPage(m_page + 1); }
    void lastPage() { setCurrentPage(pageCount()); }

    /// Zoom in percent of the page's real size on the screen.
    int zoomPercent() const { return m_zoom; }
    ZoomMode zoomMode() const { return m_mode; }
    /// Sets a zoom, kept between MinZoom and MaxZoom.
    void setZoomPercent(int percent);
    /// Next larger or smaller of the steps 50, 75, 100, 125, 150, 200, 250, 300.
    void zoomIn();
    void zoomOut();
    /// Zooms so that the page width fills the window (kept on resize).
    void fitPageWidth();
    /// Zooms so that the whole page is visible (kept on resize).
    void fitWholePage();

    static QList<int> zoomSteps();

signals:
    void pageChanged(int page);
    void zoomChanged(int percent);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyZoom(int percent);
    void updateFit();
    qreal pixelsPerMm(int percent) const;

    ReportDocument m_document;
    PreviewCanvas *m_canvas = nullptr;
    int m_page = 0;
    int m_zoom = 100;
    ZoomMode m_mode = ZoomMode::Percent;
};

} // namespace crv::report
