#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

class QPushButton;
class QTextEdit;
class QTimer;

/// A note of the system (message or warning): centred bold text in a memo and a Close button;
/// closes itself after xTimer ms when xTimer is above 0.
class TTimedNoteDialog : public QDialog
{
    Q_OBJECT
public:
    int xTimer = 0;

    QPushButton *btnClose;
    QTimer *DisplayTimer1;

protected:
    TTimedNoteDialog(QWidget *parent, const QString &name, const QString &title, int image,
                     const QSize &size, const char *memoName, const QRect &memoGeometry,
                     const QRect &buttonGeometry);
    /// The text the memo shows when the dialog is shown.
    virtual QString NoteText() const = 0;
    void showEvent(QShowEvent *event) override;

    QTextEdit *m_memo;
};

/// "System Message" dialog.
class TfrmCMN003 : public TTimedNoteDialog
{
    Q_OBJECT
public:
    explicit TfrmCMN003(QWidget *parent = nullptr);

    QString xMessage;
    QTextEdit *edMessage;

protected:
    QString NoteText() const override { return xMessage; }
};
