#pragma once

#include "reporting/ReportDialog.h"

class QAction;
class QPlainTextEdit;
class QPushButton;

namespace crv::ui {
class LabeledEdit;
}

/// "Send EMail": the user checks and sends the mail of a report written to PDF. Sender,
/// recipients, subject and body may be changed; the attachment is set by the opener.
class TfrmVWYN950A : public TReportDialog
{
    Q_OBJECT
public:
    explicit TfrmVWYN950A(QWidget *parent = nullptr);
    ~TfrmVWYN950A() override;

    /// Validates and sends ("Send Mail", F10). A failure is shown once as "000A-01" and the
    /// form stays open with what was typed; after a success it closes.
    void Send_Statement();
    /// True when the last Send_Statement got the message to the server.
    bool Sent() const { return m_sent; }

    crv::ui::LabeledEdit *edSender = nullptr;
    crv::ui::LabeledEdit *edFromAddress = nullptr;
    crv::ui::LabeledEdit *edToAddress = nullptr;
    crv::ui::LabeledEdit *edSubject = nullptr;
    crv::ui::LabeledEdit *edAttachment = nullptr;
    QPlainTextEdit *memMailBody = nullptr;
    QPushButton *btnSendMail = nullptr;
    QPushButton *btnCancel = nullptr;
    QAction *acSendMail = nullptr;
    QAction *acCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showStatus(const QString &kind, const QString &text);
    bool m_sent = false;
};
