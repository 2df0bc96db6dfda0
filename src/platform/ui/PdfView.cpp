#include "platform/ui/PdfView.h"

#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QStackedLayout>

namespace crv::ui {

namespace {

QString reason(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::None:
        return {};
    case QPdfDocument::Error::DataNotYetAvailable:
        return QStringLiteral("the document is empty or incomplete");
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("the document was not found");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("it is not a valid PDF document");
    case QPdfDocument::Error::IncorrectPassword:
        return QStringLiteral("the document is protected by a password");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("the document's security scheme is not supported");
    case QPdfDocument::Error::Unknown:
        break;
    }
    return QStringLiteral("the PDF reader reported an unknown error");
}

} // namespace

PdfView::PdfView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PdfView"));
    m_document = new QPdfDocument(this);
    m_view = new QPdfView(this);
    m_view->setObjectName(QStringLiteral("pdfPages"));
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::Custom);
    m_view->setZoomFactor(1.0);
    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("lblPdfError"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_errorLabel);
    connect(m_view, &QPdfView::zoomFactorChanged, this, &PdfView::zoomChanged);
}

PdfView::~PdfView()
{
    // The document reads from the buffer until it is closed.
    m_view->setDocument(nullptr);
    m_document->close();
}

bool PdfView::load(const QByteArray &data)
{
    m_view->setDocument(nullptr);
    m_document->close();
    m_buffer.close();
    m_buffer.setData(data);
    m_buffer.open(QIODevice::ReadOnly);
    m_error.clear();
    if (data.isEmpty()) {
        m_error = QStringLiteral("The document cannot be shown: the document is empty.");
    } else {
        m_document->load(&m_buffer);
        if (m_document->status() != QPdfDocument::Status::Ready
            || m_document->error() != QPdfDocument::Error::None) {
            m_error = QStringLiteral("The document cannot be shown: %1.")
                          .arg(reason(m_document->error() == QPdfDocument::Error::None
                                          ? QPdfDocument::Error::Unknown
                                          : m_document->error()));
            m_document->close();
        }
    }
    if (!m_error.isEmpty()) {
        m_errorLabel->setText(m_error);
        m_stack->setCurrentWidget(m_errorLabel);
        return false;
    }
    m_view->setDocument(m_document);
    m_stack->setCurrentWidget(m_view);
    return true;
}

void PdfView::clear()
{
    m_view->setDocument(nullptr);
    m_document->close();
    m_buffer.close();
    m_buffer.setData(QByteArray());
    m_error.clear();
    m_errorLabel->clear();
    m_stack->setCurrentWidget(m_view);
}

bool PdfView::hasDocument() const
{
    return m_document->status() == QPdfDocument::Status::Ready;
}

int PdfView::pageCount() const
{
    return hasDocument() ? m_document->pageCount() : 0;
}

qreal PdfView::zoomFactor() const
{
    return m_view->zoomFactor();
}

void PdfView::setZoomFactor(qreal factor)
{
    m_view->setZoomMode(QPdfView::ZoomMode::Custom);
    m_view->setZoomFactor(factor);
}

QList<qreal> PdfView::zoomSteps()
{
    return {0.1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0, 5.0};
}

void PdfView::zoomIn()
{
    for (qreal step : zoomSteps()) {
        if (step > zoomFactor() + 1e-6) {
            setZoomFactor(step);
            return;
        }
    }
}

void PdfView::zoomOut()
{
    const QList<qreal> steps = zoomSteps();
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (*it < zoomFactor() - 1e-6) {
            setZoomFactor(*it);
            return;
        }
    }
}

} // namespace crv::ui
