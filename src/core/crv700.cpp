#include "core/crv700.h"

#include "core/Globals.h"
#include "platform/ui/PdfView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QVBoxLayout>

TfrmCRV700::TfrmCRV700(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCRV700"));
    setWindowTitle(QStringLiteral("View PDF Document"));
    setModal(true);
    resize(900, 720);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    dxPDFViewer1 = new crv::ui::PdfView(this);
    dxPDFViewer1->setObjectName(QStringLiteral("dxPDFViewer1"));
    layout->addWidget(dxPDFViewer1, 1);

    auto *bottom = new QHBoxLayout;
    dxZoomTrackBar1 = new QSlider(Qt::Horizontal, this);
    dxZoomTrackBar1->setObjectName(QStringLiteral("dxZoomTrackBar1"));
    dxZoomTrackBar1->setRange(10, 500);
    dxZoomTrackBar1->setValue(100);
    dxZoomTrackBar1->setFixedWidth(240);
    bottom->addWidget(dxZoomTrackBar1);
    bottom->addStretch(1);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    bottom->addWidget(btnClose);
    layout->addLayout(bottom);

    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(dxZoomTrackBar1, &QSlider::valueChanged, this,
            [this] { dxZoomTrackBar1PropertiesChange(); });
}

void TfrmCRV700::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // A stream that is no readable PDF shows the reason instead of an empty window.
    dxPDFViewer1->load(gPDFStream);
    sZoom = 100;
}

void TfrmCRV700::dxZoomTrackBar1PropertiesChange()
{
    // One change of any size is one zoom step.
    const int position = dxZoomTrackBar1->value();
    if (position > sZoom) {
        sZoom = position;
        dxPDFViewer1->zoomIn();
    } else if (position < sZoom) {
        sZoom = position;
        dxPDFViewer1->zoomOut();
    }
}
