#pragma once

#include <QDialog>

class QPushButton;
class QSlider;

namespace crv::ui {
class PdfView;
}

/// "View PDF Document": shows the PDF held in gPDFStream with a zoom track bar. The window
/// only reads the stream; its caller fills it before showing the window modally.
class TfrmCRV700 : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCRV700(QWidget *parent = nullptr);

    crv::ui::PdfView *dxPDFViewer1 = nullptr;
    QSlider *dxZoomTrackBar1 = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void dxZoomTrackBar1PropertiesChange();

    int sZoom = 100; ///< the last track-bar position acted on
};
