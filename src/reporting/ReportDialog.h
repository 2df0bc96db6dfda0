#pragma once

#include <QDialog>
#include <QString>

class QKeyEvent;
class QLayout;
class QVBoxLayout;

namespace crv::ui {
class OfficeStatusBar;
}

/// The frame the report viewer and its send form share: a modal dialog named "frm" + its
/// screen code with the caption as title, its content above the status bar (StatusBar1:
/// panel 0 the code, panel 1 the caption and the messages), and the dialog keys.
class TReportDialog : public QDialog
{
    Q_OBJECT
public:
    TReportDialog(const QString &code, const QString &caption, QWidget *parent = nullptr);
    ~TReportDialog() override;

    /// The message of status panel 1.
    QString StatusText() const;

    crv::ui::OfficeStatusBar *StatusBar1 = nullptr;

protected:
    /// Adds a widget or layout of the content, under what was added before, above the status bar.
    void AddContent(QWidget *widget, int stretch = 0);
    void AddContent(QLayout *layout, int stretch = 0);

    void keyPressEvent(QKeyEvent *event) override;

private:
    QVBoxLayout *m_outer = nullptr;
};
