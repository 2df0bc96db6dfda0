#include "platform/ui/GridPrint.h"

#include "platform/ui/DataGrid.h"
#include "platform/ui/Modal.h"

#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace crv::ui {

GridPrintPreview::GridPrintPreview(QPrinter *printer, const DataGrid *grid, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGridPrintPreview"));
    setWindowTitle(tr("Print Preview"));
    auto *layout = new QVBoxLayout(this);
    m_preview = new QPrintPreviewWidget(printer, this);
    m_preview->setObjectName(QStringLiteral("pvwGrid"));
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [grid](QPrinter *target) { grid->printTo(target); });
    layout->addWidget(m_preview, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_print = new QPushButton(tr("Print"), this);
    m_print->setObjectName(QStringLiteral("btnPrint"));
    m_print->setDefault(true);
    m_close = new QPushButton(tr("Close"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(m_print);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    connect(m_print, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    resize(800, 600);
    m_preview->updatePreview();
}

int GridPrintPreview::pageCount() const
{
    return m_preview->pageCount();
}

bool PrintGrid(DataGrid *grid, QWidget *parent, const QString &title)
{
    if (!grid)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QObject::tr("Print %1").arg(title));
    if (Modal::exec(&dialog) != QDialog::Accepted)
        return false;
    GridPrintPreview preview(&printer, grid, parent);
    preview.setWindowTitle(QObject::tr("Print Preview : %1").arg(title));
    if (Modal::exec(&preview) != QDialog::Accepted)
        return false;
    grid->printTo(&printer);
    return true;
}

} // namespace crv::ui
