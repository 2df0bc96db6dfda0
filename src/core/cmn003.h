#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTextEdit;
class QTimer;

/// "System Message" dialog: a message and a Close button; closes itself after xTimer ms when
/// xTimer is above 0.
class TfrmCMN003 : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCMN003(QWidget *parent = nullptr);

    QString xMessage;
    int xTimer = 0;

    QTextEdit *edMessage;
    QPushButton *btnClose;
    QTimer *DisplayTimer1;

protected:
    void showEvent(QShowEvent *event) override;
};
