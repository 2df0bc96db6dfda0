#pragma once

#include <QDialog>
#include <QString>

class QPrinter;
class QPrintPreviewWidget;
class QPushButton;

namespace crv::ui {

class DataGrid;

/// The preview of a printout: pages of the printer's document with "Print" and "Close".
class GridPrintPreview : public QDialog
{
    Q_OBJECT
public:
    GridPrintPreview(QPrinter *printer, const DataGrid *grid, QWidget *parent = nullptr);

    QPrintPreviewWidget *preview() const { return m_preview; }
    /// Pages of the preview.
    int pageCount() const;

private:
    QPrintPreviewWidget *m_preview = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_close = nullptr;
};

/// Prints a grid as it is shown: its visible columns in their order and the rows its filter
/// and find panel leave, in their sort order. The print dialog comes first (printer, PDF file,
/// pages), then the preview; each opens through the modal seam. False when the user leaves
/// either without printing.
bool PrintGrid(DataGrid *grid, QWidget *parent, const QString &title);

} // namespace crv::ui
