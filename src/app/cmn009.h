#pragma once

#include <QDialog>
#include <QString>

class QTableWidget;

/// "Open Forms": lists the open-forms entries and returns the number of the one chosen.
class TfrmCMN009 : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCMN009(QWidget *parent = nullptr);

    /// The "No." of the entry chosen with "Select Form"; empty after "Exit".
    QString xFormNo;

    /// Fills the grid from gOpenForms (run when the dialog is shown).
    void FormShow();
    /// Takes the current row's number and closes.
    void dxSelectFormClick();
    /// Closes without a choice.
    void dxExitClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTableWidget *m_grid = nullptr;
};
