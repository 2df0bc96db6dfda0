#pragma once

#include "platform/mail/Mime.h"
#include "platform/mail/SmtpClient.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

// Mail of reports and release notes. The settings are the gSmtp* globals (core/Globals.h),
// which the caller fills just before sending; failures leave their text in gErrorMessage.

/// Local date and time as yyyyMMddhhmmsszzz (17 digits), the stamp of MIME boundaries.
QString MimeBoundaryStamp();
/// The same stamp for a given moment.
QString MimeBoundaryStamp(const QDateTime &at);

/// A configured, unconnected SMTP client from the mail settings; nullptr with gErrorMessage
/// "Failed to configure SMTP: ..." when the settings cannot work (a log-in without TLS too).
std::unique_ptr<crv::mail::SmtpClient> CreateSmtpClient();

/// Sends one message with a plain and an HTML body and at most one attached file; true when
/// the server accepted it, else false with gErrorMessage set. Shows nothing itself.
bool SendEMail(const QString &recipients, const QString &subject, const QString &htmlBody,
               const QString &plainBody, const QString &attachmentFile);

/// The message SendEMail sends at `now` (tree, headers, boundary), without sending it.
/// False with *error set (recipients, unreadable attachment, nothing to send).
bool ComposeEMail(const QString &recipients, const QString &subject, const QString &htmlBody,
                  const QString &plainBody, const QString &attachmentFile, const QDateTime &now,
                  crv::mail::MailMessage *message, QString *error);

/// What to tell a user who sends mail while no mail server is set up: that none is, and where
/// its host is entered (the [Mail] section of this program's settings file).
QString MailServerNotSetUpText();

/// Certificates (PEM file) trusted when verifying the mail server; empty: the system's store.
void SetSmtpTrustFile(const QString &path);

/// Fills the mail settings for release-note mail from the configured mail account
/// (gSettings): host, port, user, password, sender address, "Login", the sender name
/// "Corvane Software Release Notes" and the account's TLS mode (STARTTLS by default).
void SetReleaseNoteMailSettings();

/// A message typed by the user: sender, recipients, subject, a plain body and at most one file.
struct TPlainMail
{
    QString fromName;
    QString fromAddress;
    QString recipients;     ///< as parseAddressList accepts them
    QString subject;
    QString body;
    QString attachmentFile; ///< empty: none; a named file must be readable
};

/// Settings of the configured release-note mail account (gSettings) for a form that sends
/// itself: its host, port, user and password with log-in; TLS by the port, implicit on 465,
/// otherwise STARTTLS (required). Certificates as SetSmtpTrustFile says.
crv::mail::SmtpSettings ReleaseNoteSmtpSettings();

/// The message SendPlainEMail sends at `now`: "multipart/mixed" with the plain text and the
/// file, or a plain text alone. False with *error set (sender, recipients, unreadable file).
bool ComposePlainEMail(const TPlainMail &mail, const QDateTime &now,
                       crv::mail::MailMessage *message, QString *error);

/// Sends a typed message with the given settings; false with *error set (never holding the
/// password), and *notConnected (when given) true when no mail server could be reached.
/// `pending` (when set) runs once before the connection is made and once more right before
/// the message goes, so that the window can repaint.
bool SendPlainEMail(const crv::mail::SmtpSettings &settings, const TPlainMail &mail,
                    QString *error, const std::function<void()> &pending = {},
                    bool *notConnected = nullptr);
