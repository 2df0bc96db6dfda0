#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QPdfDocument;
class QPdfView;
class QStackedLayout;

namespace crv::ui {

/// A PDF document view on QtPdf with zoom steps; a document that cannot be read shows the
/// reason in place of the pages.
class PdfView : public QWidget
{
    Q_OBJECT
public:
    explicit PdfView(QWidget *parent = nullptr);
    ~PdfView() override;

    /// Shows the document held in data (copied); false when it cannot be read.
    bool load(const QByteArray &data);
    /// Empties the view.
    void clear();

    bool hasDocument() const;
    int pageCount() const;
    /// Why the last document could not be shown; empty when it was shown.
    QString errorText() const { return m_error; }

    qreal zoomFactor() const;
    void setZoomFactor(qreal factor);
    /// One step larger or smaller (steps of zoomSteps()); nothing beyond the ends.
    void zoomIn();
    void zoomOut();
    static QList<qreal> zoomSteps();

    QPdfView *view() const { return m_view; }
    QPdfDocument *document() const { return m_document; }
    QLabel *errorLabel() const { return m_errorLabel; }

signals:
    void zoomChanged(qreal factor);

private:
    QPdfDocument *m_document = nullptr;
    QPdfView *m_view = nullptr;
    QLabel *m_errorLabel = nullptr;
    QStackedLayout *m_stack = nullptr;
    QBuffer m_buffer;
    QString m_error;
};

} // namespace crv::ui
