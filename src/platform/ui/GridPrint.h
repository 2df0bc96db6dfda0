#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;
class QPrintPreviewWidget;
class QPushButton;

namespace crv::ui {

class DataGrid;

/// One cell of a printed list: its text as the grid shows it and how it aligns.
struct GridPrintCell
{
    QString text;
    Qt::Alignment align = Qt::AlignLeft;
};

/// What a printed list shows: a title over the column headings and the rows.
struct GridPrintTable
{
    QString title;
    QStringList headings;
    QList<QList<GridPrintCell>> rows; ///< one cell per heading
};

/// Prints a list: the title and the column headings head every page; each column is as wide
/// as its content where the page allows, and never narrower than its longest heading word or
/// its numbers (the type shrinks when even those do not fit), the room left going to the
/// columns by need; a row stays on one page where it fits one, a taller one goes on over the
/// next pages; the lines of a row's cells share their baselines; texts wrap between words and
/// keep their leading blanks. False with *error saying why when the printer (or the PDF file)
/// could not be written.
bool printTable(QPrinter *printer, const GridPrintTable &table, QString *error = nullptr);

/// The preview of a printout: pages of the printer's document with "Print" and "Close".
class GridPrintPreview : public QDialog
{
    Q_OBJECT
public:
    GridPrintPreview(QPrinter *printer, const DataGrid *grid, const QString &title,
                     QWidget *parent = nullptr);

    QPrintPreviewWidget *preview() const { return m_preview; }
    /// Pages of the preview.
    int pageCount() const;

private:
    QPrintPreviewWidget *m_preview = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_close = nullptr;
};

/// Prints a grid as it is shown, under title: its visible columns in their order and the rows
/// its filter and find panel leave, in their sort order. The print dialog comes first (printer,
/// PDF file, pages), then the preview; each opens through the modal seam. False when the user
/// leaves either without printing, or when the print failed (the user is told why).
bool PrintGrid(DataGrid *grid, QWidget *parent, const QString &title);

} // namespace crv::ui
