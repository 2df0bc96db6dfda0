#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace crv::ui {
class OfficeStatusBar;
}

/// "SetUp Log-In": checks a set-up account of the settings file and fixes the period.
class TfrmVWYN999 : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmVWYN999(QWidget *parent = nullptr);

    /// "START" once shown, "CANCEL" after Cancel, "OK" after a successful log-in.
    QString xReturn;

    /// Writes the version panel, fixes gPeriod from the server date and sets "START".
    void FormShow();
    /// Checks the user code and password; on success sets gLoginUser and closes.
    void btnOKClick();
    /// Sets "CANCEL" and closes.
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PrepareLogin();
    void edUserPswdExit();

    QLineEdit *m_edUserCode = nullptr;
    QLineEdit *m_edUserPswd = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
    crv::ui::OfficeStatusBar *m_statusBar = nullptr;
    bool m_shown = false;
};
