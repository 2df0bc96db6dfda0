#include "core/Mail.h"

#include "core/Globals.h"
#include "core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString g_trustFile;

const QString kSmtpError = QStringLiteral("Indy SMTP Error: ");

} // namespace

QString MimeBoundaryStamp()
{
    return MimeBoundaryStamp(QDateTime::currentDateTime());
}

QString MimeBoundaryStamp(const QDateTime &at)
{
    const QDateTime local = at.toLocalTime();
    return local.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

std::unique_ptr<crv::mail::SmtpClient> CreateSmtpClient()
{
    crv::mail::SmtpSettings settings;
    settings.host = gSmtpHost.trimmed();
    settings.port = gSmtpPort;
    if (gSmtpUseSSL)
        settings.tls = crv::mail::TlsMode::Implicit;
    else if (gSmtpStartTLS)
        settings.tls = crv::mail::TlsMode::StartTls;
    else
        settings.tls = crv::mail::TlsMode::None;
    settings.authenticate = gSmtpAuth.compare(QLatin1String("Login"), Qt::CaseInsensitive) == 0;
    if (settings.authenticate) {
        settings.user = gSmtpUser;
        settings.password = gSmtpPassword;
    }
    settings.caFile = g_trustFile;

    auto client = std::make_unique<crv::mail::SmtpClient>(settings);
    QString error;
    if (!client->validate(&error)) {
        gErrorMessage = QStringLiteral("Failed to configure SMTP: ") + error;
        return nullptr;
    }
    if (QCoreApplication::instance()) {
        // Keep the window painted while the server answers; user input waits.
        client->setProgressHandler(
            [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    }
    return client;
}

bool ComposeEMail(const QString &recipients, const QString &subject, const QString &htmlBody,
                  const QString &plainBody, const QString &attachmentFile, const QDateTime &now,
                  crv::mail::MailMessage *message, QString *error)
{
    using crv::mail::MimePart;
    crv::mail::MailMessage m;
    m.from = {gSmtpFromName, gSmtpFromAddress.trimmed()};
    if (!crv::mail::parseAddressList(recipients, &m.to, error))
        return false;
    if (m.to.isEmpty()) {
        if (error)
            *error = QStringLiteral("No recipient");
        return false;
    }
    m.subject = subject;
    m.date = now;
    const QString domain = m.from.address.section(QLatin1Char('@'), 1);
    m.messageId = crv::mail::newMessageId(domain);

    const QString stamp = MimeBoundaryStamp(now);
    const QString alternative = QStringLiteral("----=_Alternative_") + stamp;
    if (!attachmentFile.trimmed().isEmpty()) {
        // A file that was named must go with the message; sending without it would look
        // like success to the user.
        QFile file(attachmentFile);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Cannot read the attachment %1: %2")
                             .arg(QFileInfo(attachmentFile).fileName(), file.errorString());
            return false;
        }
        const QByteArray data = file.readAll();
        m.body = MimePart::multipart(
            QStringLiteral("mixed"), QStringLiteral("----=_Mixed_") + stamp,
            {MimePart::multipart(QStringLiteral("alternative"), alternative,
                                 {MimePart::text(QStringLiteral("plain"), plainBody),
                                  MimePart::text(QStringLiteral("html"), htmlBody)}),
             MimePart::attachment(attachmentFile, data)});
    } else {
        QList<MimePart> parts;
        if (!plainBody.trimmed().isEmpty())
            parts << MimePart::text(QStringLiteral("plain"), plainBody);
        if (!htmlBody.trimmed().isEmpty())
            parts << MimePart::text(QStringLiteral("html"), htmlBody);
        if (parts.isEmpty()) {
            if (error)
                *error = QStringLiteral("Nothing to send: both bodies are empty and there is "
                                        "no attachment");
            return false;
        }
        m.body = MimePart::multipart(QStringLiteral("alternative"), alternative, parts);
    }
    if (message)
        *message = m;
    return true;
}

bool SendEMail(const QString &recipients, const QString &subject, const QString &htmlBody,
               const QString &plainBody, const QString &attachmentFile)
{
    gErrorMessage.clear();
    if (gSmtpHost.trimmed().isEmpty()) {
        gErrorMessage = QStringLiteral("SMTP Host is not configured.");
        return false;
    }
    std::unique_ptr<crv::mail::SmtpClient> client = CreateSmtpClient();
    if (!client)
        return false;

    crv::mail::MailMessage message;
    QString error;
    if (!ComposeEMail(recipients, subject, htmlBody, plainBody, attachmentFile,
                      QDateTime::currentDateTime(), &message, &error)) {
        gErrorMessage = kSmtpError + error;
        return false;
    }
    const QByteArray bytes = crv::mail::buildMessage(message, &error);
    if (bytes.isEmpty()) {
        gErrorMessage = kSmtpError + error;
        return false;
    }
    QStringList envelope;
    for (const crv::mail::MailAddress &to : std::as_const(message.to))
        envelope << to.address;
    if (!client->send(message.from.address, envelope, bytes)) {
        gErrorMessage = kSmtpError + client->lastError();
        return false;
    }
    return true;
}

QString MailServerNotSetUpText()
{
    return QStringLiteral("No mail server is set up: enter its host name as Host in the [Mail] "
                          "section of ")
           + QDir::toNativeSeparators(TSettings::DefaultPath());
}

void SetSmtpTrustFile(const QString &path)
{
    g_trustFile = path;
}

void SetReleaseNoteMailSettings()
{
    gSmtpHost = gSettings.mailHost;
    gSmtpPort = gSettings.mailPort;
    gSmtpUser = gSettings.mailUser;
    gSmtpPassword = gSettings.mailPassword;
    gSmtpFromAddress = gSettings.mailFromAddress;
    // Without TLS no log-in is sent (a local relay): a password never crosses in the clear.
    gSmtpAuth = gSettings.mailTls == TMailTls::None ? QString() : QStringLiteral("Login");
    gSmtpFromName = QStringLiteral("Corvane Software Release Notes");
    gSmtpUseSSL = gSettings.mailTls == TMailTls::Implicit;
    gSmtpStartTLS = gSettings.mailTls == TMailTls::StartTls;
}

crv::mail::SmtpSettings ReleaseNoteSmtpSettings()
{
    crv::mail::SmtpSettings settings;
    settings.host = gSettings.mailHost.trimmed();
    settings.port = gSettings.mailPort;
    settings.tls = settings.port == 465 ? crv::mail::TlsMode::Implicit
                                        : crv::mail::TlsMode::StartTls;
    settings.authenticate = true;
    settings.user = gSettings.mailUser;
    settings.password = gSettings.mailPassword;
    settings.caFile = g_trustFile;
    return settings;
}

bool ComposePlainEMail(const TPlainMail &mail, const QDateTime &now,
                       crv::mail::MailMessage *message, QString *error)
{
    using crv::mail::MimePart;
    crv::mail::MailMessage m;
    m.from = {mail.fromName, mail.fromAddress.trimmed()};
    if (!crv::mail::isValidAddress(m.from.address)) {
        if (error)
            *error = QStringLiteral("Invalid e-mail address: ") + m.from.address;
        return false;
    }
    if (!crv::mail::parseAddressList(mail.recipients, &m.to, error))
        return false;
    if (m.to.isEmpty()) {
        if (error)
            *error = QStringLiteral("No recipient");
        return false;
    }
    m.subject = mail.subject;
    m.date = now;
    m.messageId = crv::mail::newMessageId(m.from.address.section(QLatin1Char('@'), 1));

    const MimePart text = MimePart::text(QStringLiteral("plain"), mail.body);
    if (mail.attachmentFile.trimmed().isEmpty()) {
        m.body = text;
    } else {
        // The file the form names must go with the message.
        QFile file(mail.attachmentFile);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Cannot read the attachment %1: %2")
                             .arg(QFileInfo(mail.attachmentFile).fileName(), file.errorString());
            return false;
        }
        m.body = MimePart::multipart(QStringLiteral("mixed"),
                                     QStringLiteral("----=_Mixed_") + MimeBoundaryStamp(now),
                                     {text, MimePart::attachment(mail.attachmentFile,
                                                                 file.readAll())});
    }
    if (message)
        *message = m;
    return true;
}

bool SendPlainEMail(const crv::mail::SmtpSettings &settings, const TPlainMail &mail,
                    QString *error, const std::function<void()> &pending, bool *notConnected)
{
    QString why;
    if (notConnected)
        *notConnected = false;
    auto finish = [&](bool ok) {
        if (error)
            *error = ok ? QString() : why;
        return ok;
    };
    crv::mail::SmtpClient client(settings);
    if (!client.validate(&why))
        return finish(false);
    if (QCoreApplication::instance()) {
        client.setProgressHandler(
            [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    }
    // The connection is made by send(); the window gets its turn before it.
    if (pending)
        pending();
    crv::mail::MailMessage message;
    if (!ComposePlainEMail(mail, QDateTime::currentDateTime(), &message, &why))
        return finish(false);
    const QByteArray bytes = crv::mail::buildMessage(message, &why);
    if (bytes.isEmpty())
        return finish(false);
    QStringList envelope;
    for (const crv::mail::MailAddress &to : std::as_const(message.to))
        envelope << to.address;
    if (pending)
        pending();
    if (!client.send(message.from.address, envelope, bytes)) {
        why = client.lastError();
        if (notConnected)
            *notConnected = client.connectionFailed();
        return finish(false);
    }
    return finish(true);
}
