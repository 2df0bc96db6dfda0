#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTextEdit;

/// "System Prompt" dialog: a title, a question and " Yes" / " No" (keys Y and N); xResult is
/// true only after Yes.
class TfrmCMN004 : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCMN004(QWidget *parent = nullptr);

    QString xTitle;
    QString xMessage;
    bool xResult = false;

    QTextEdit *memTitle;
    QTextEdit *memMessage;
    QPushButton *btnYes;
    QPushButton *btnNo;

protected:
    void showEvent(QShowEvent *event) override;
};
