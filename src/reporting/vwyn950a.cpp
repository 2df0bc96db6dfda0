#include "reporting/vwyn950a.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Mail.h"
#include "core/Settings.h"
#include "core/StatusMessages.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/Modal.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/pattern/ScreenKeys.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString MailCode = QStringLiteral("VWYN950A");

} // namespace

TfrmVWYN950A::TfrmVWYN950A(QWidget *parent)
    : TReportDialog(MailCode, QStringLiteral("Send EMail"), parent)
{
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 12, 12, 8);
    body->setSpacing(6);

    auto edit = [&](const QString &name, const QString &label) {
        auto *e = new crv::ui::LabeledEdit(label, crv::ui::LabeledEdit::Kind::Text, 0, this);
        e->setObjectName(name);
        e->label()->setMinimumWidth(120);
        body->addWidget(e);
        return e;
    };
    edSender = edit(QStringLiteral("edSender"), QStringLiteral("Sender"));
    edFromAddress = edit(QStringLiteral("edFromAddress"), QStringLiteral("Sent from Address"));
    edToAddress = edit(QStringLiteral("edToAddress"), QStringLiteral("Send to Address"));
    edSubject = edit(QStringLiteral("edSubject"), QStringLiteral("Subject"));
    edAttachment = edit(QStringLiteral("edAttachment"), QStringLiteral("Attachment File"));
    edAttachment->setReadOnly(true);
    edAttachment->setTabStop(false);
    edAttachment->setColor(crv::ui::colorFromWindows(crv::ui::LabeledEdit::ReadOnlyColor));

    auto *bodyLabel = new QLabel(QStringLiteral("Mail Body Text"), this);
    bodyLabel->setObjectName(QStringLiteral("lblMailBody"));
    body->addWidget(bodyLabel);
    memMailBody = new QPlainTextEdit(this);
    memMailBody->setObjectName(QStringLiteral("memMailBody"));
    memMailBody->setTabChangesFocus(true);
    bodyLabel->setBuddy(memMailBody);
    body->addWidget(memMailBody, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSendMail = new QPushButton(QStringLiteral("Send Mail"), this);
    btnSendMail->setObjectName(QStringLiteral("btnSendMail"));
    btnSendMail->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnSendMail);
    buttons->addWidget(btnCancel);
    body->addLayout(buttons);
    AddContent(body, 1);

    acSendMail = AddGuardedAction(this, MailCode, QStringLiteral("acSendMail"),
                                  QKeySequence(Qt::Key_F10), Qt::WindowShortcut,
                                  [this] { Send_Statement(); });
    acCancel = AddGuardedAction(this, MailCode, QStringLiteral("acCancel"),
                                QKeySequence(Qt::Key_Escape), Qt::WindowShortcut,
                                [this] { reject(); });
    connect(btnSendMail, &QPushButton::clicked, acSendMail, &QAction::trigger);
    connect(btnCancel, &QPushButton::clicked, acCancel, &QAction::trigger);

    resize(620, 460);
}

TfrmVWYN950A::~TfrmVWYN950A() = default;

void TfrmVWYN950A::showStatus(const QString &kind, const QString &text)
{
    ResetStatusPanel(StatusBar1, 1);
    SetStatusMessage(kind, text, StatusBar1, 1);
}

void TfrmVWYN950A::showEvent(QShowEvent *event)
{
    TReportDialog::showEvent(event);
    if (event->spontaneous())
        return;
    edSender->setText(QStringLiteral("Corvane Retail Software - Release Notes"));
    edFromAddress->setText(gSettings.mailFromAddress);
    edSubject->setText(QStringLiteral("Corvane Software Release Notes"));
    edToAddress->setFocus();
}

void TfrmVWYN950A::Send_Statement()
{
    m_sent = false;
    ResetStatusPanel(StatusBar1, 1);
    struct Check
    {
        crv::ui::LabeledEdit *edit;
        const char *message;
    };
    const Check checks[] = {
        {edFromAddress, "From EMail Address Cannot be Blank"},
        {edToAddress, "The TO EMail Address Cannot be Blank"},
        {edSubject, "Enter the Mail Subject"},
    };
    for (const Check &c : checks) {
        if (c.edit->text().trimmed().isEmpty()) {
            showStatus(QStringLiteral("Error"), QLatin1String(c.message));
            c.edit->setFocus();
            return;
        }
    }
    showStatus(QStringLiteral("Info"), QStringLiteral("Sending Mail....."));

    const crv::mail::SmtpSettings settings = ReleaseNoteSmtpSettings();
    TPlainMail mail;
    mail.fromName = edSender->text();
    mail.fromAddress = edFromAddress->text();
    mail.recipients = edToAddress->text();
    mail.subject = edSubject->text();
    mail.body = memMailBody->toPlainText();
    mail.attachmentFile = edAttachment->text();
    QString error;
    bool sent = false;
    bool notConnected = false;
    // Without a host there is nothing to connect to.
    if (!settings.host.isEmpty()) {
        SetScreenCursor(QStringLiteral("BUSY"));
        sent = SendPlainEMail(settings, mail, &error,
                              [] { crv::ui::Modal::processPendingEvents(); }, &notConnected);
        SetScreenCursor(QStringLiteral("RESET"));
    }
    if (!sent) {
        // The dialog names the host, or says where to set one, and why the mail did not go:
        // a server that could not be reached, or the cause the mail code found (a recipient
        // the server refused, an address that is none, a failed log-in). Its log field points
        // at the mail account settings.
        ResetStatusPanel(StatusBar1, 1);
        gLogMessage = QStringLiteral("Company Parameters: [56]/[57]/[58]/[59]");
        const QString eol = QStringLiteral("\r\n");
        QString text;
        if (settings.host.isEmpty())
            text = MailServerNotSetUpText();
        else if (notConnected)
            text = QStringLiteral("Failed to Connect to to the Mail Server") + eol
                   + QStringLiteral("Host : ") + settings.host + eol + error;
        else
            text = QStringLiteral("The mail was not sent") + eol + error;
        ShowSystemError(QStringLiteral("000A-01"), text, MailCode,
                        QStringLiteral("Send_Statement"));
        // What was typed stays for another try.
        return;
    }
    crv::ui::Modal::processPendingEvents();
    m_sent = true;
    showStatus(QStringLiteral("Msg"), QStringLiteral("EMail Sent"));
    accept();
}
