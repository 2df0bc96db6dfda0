#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTextEdit;
class QTimer;

/// "System Warning" dialog: a warning and a Close button; closes itself after xTimer ms when
/// xTimer is above 0.
class TfrmCMN006 : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCMN006(QWidget *parent = nullptr);

    QString xWarning;
    int xTimer = 0;

    QTextEdit *memMessage;
    QPushButton *btnClose;
    QTimer *DisplayTimer1;

protected:
    void showEvent(QShowEvent *event) override;
};
