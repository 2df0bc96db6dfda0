#pragma once

#include <QRect>

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QTextEdit;
class QFrame;

namespace crv::ui {
class OfficeStatusBar;
}

/// "System Error" dialog: error number, program, routine, log text, message and the
/// catalogue's suggestions, with a button that ends the application.
class TfrmCMN001 : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCMN001(QWidget *parent = nullptr);

    QString xErrorNo;
    QString xPrgName;
    QString xRoutine;
    QString xLogMsg;
    QString xMessage;
    QString xComment;
    QString xVersion;

    QLabel *lblErrorNo;
    QLabel *lblPrgName;
    QLabel *lblRoutine;
    QLabel *lblLogMsg;
    QTextEdit *edMessage;
    QFrame *pnlComments;
    QTextEdit *memComment;
    QPushButton *btnClose;
    QPushButton *btnAppTerminate;
    crv::ui::OfficeStatusBar *StatusBar1;

    /// What the terminate button does (default: stop every message loop of the application).
    /// Tests replace it; an empty function restores the default.
    static void setTerminator(std::function<void()> terminator);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    void terminateApplication();
};

/// Memo text of a suite text: CR and CR LF line ends become line breaks.
QString MemoText(const QString &text);
/// Read-only plain-text memo of the system dialogs (bold when asked), placed at geometry.
QTextEdit *DialogMemo(QWidget *parent, const char *name, const QRect &geometry = QRect(),
                      bool bold = false);
/// Shows text in a dialog memo centred line by line, scrolled to the top.
void SetCentredMemoText(QTextEdit *memo, const QString &text);
