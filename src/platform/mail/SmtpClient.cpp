#include "platform/mail/SmtpClient.h"

#include "platform/mail/Mime.h"

#include <QRegularExpression>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace crv::mail {

namespace {

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Upload
{
    const QByteArray *data = nullptr;
    qsizetype offset = 0;
};

size_t readMessage(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    const qsizetype room = qsizetype(size * count);
    const qsizetype left = upload->data->size() - upload->offset;
    const qsizetype n = qMin(room, left);
    if (n > 0) {
        memcpy(buffer, upload->data->constData() + upload->offset, size_t(n));
        upload->offset += n;
    }
    return size_t(n);
}

struct Transcript
{
    QStringList serverLines; // server replies only: they never hold our password
};

int collectReplies(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    if (type == CURLINFO_HEADER_IN) {
        auto *transcript = static_cast<Transcript *>(user);
        const QString text = QString::fromUtf8(data, qsizetype(size)).trimmed();
        if (!text.isEmpty())
            transcript->serverLines << text;
        if (transcript->serverLines.size() > 20)
            transcript->serverLines.removeFirst();
    }
    return 0;
}

int progress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *handler = static_cast<const std::function<void()> *>(user);
    if (handler && *handler)
        (*handler)();
    return 0;
}

struct CurlDeleter
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};

struct ListDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

bool isValidHost(const QString &host)
{
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9\\-.]*[A-Za-z0-9])?$"));
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    return name.match(host).hasMatch() || (host.contains(QLatin1Char(':'))
                                           && ipv6.match(host).hasMatch());
}

} // namespace

SmtpClient::SmtpClient(const SmtpSettings &settings)
    : m_settings(settings)
{
}

bool SmtpClient::validate(QString *error) const
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QString host = m_settings.host.trimmed();
    if (host.isEmpty())
        return fail(QStringLiteral("No SMTP host"));
    if (!isValidHost(host))
        return fail(QStringLiteral("Invalid SMTP host name"));
    if (m_settings.port < 1 || m_settings.port > 65535)
        return fail(QStringLiteral("Invalid SMTP port %1").arg(m_settings.port));
    if (m_settings.authenticate && m_settings.tls == TlsMode::None)
        return fail(QStringLiteral("Log-in without TLS refused: the password would be sent "
                                   "unencrypted"));
    if (m_settings.connectTimeoutSeconds < 1 || m_settings.timeoutSeconds < 1)
        return fail(QStringLiteral("SMTP timeouts must be at least one second"));
    return true;
}

bool SmtpClient::send(const QString &from, const QStringList &recipients,
                      const QByteArray &message)
{
    m_lastError.clear();
    QString error;
    if (!validate(&error)) {
        m_lastError = error;
        return false;
    }
    // Addresses go into MAIL FROM and RCPT TO commands: only plain, checked addresses.
    if (!isValidAddress(from)) {
        m_lastError = QStringLiteral("Invalid sender address");
        return false;
    }
    if (recipients.isEmpty()) {
        m_lastError = QStringLiteral("No recipient");
        return false;
    }
    std::unique_ptr<curl_slist, ListDeleter> rcpt;
    for (const QString &recipient : recipients) {
        if (!isValidAddress(recipient)) {
            m_lastError = QStringLiteral("Invalid e-mail address: %1")
                              .arg(QString(recipient).remove(QRegularExpression("[\\x00-\\x1f]")));
            return false;
        }
        const QByteArray address = '<' + recipient.toLatin1() + '>';
        curl_slist *list = curl_slist_append(rcpt.get(), address.constData());
        if (!list) {
            m_lastError = QStringLiteral("Out of memory");
            return false;
        }
        rcpt.release();
        rcpt.reset(list);
    }

    initialiseCurl();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        m_lastError = QStringLiteral("Cannot create the SMTP session");
        return false;
    }
    CURL *c = curl.get();

    QString host = m_settings.host.trimmed();
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    const QByteArray url = (m_settings.tls == TlsMode::Implicit ? "smtps://" : "smtp://")
                           + host.toLatin1() + ':' + QByteArray::number(m_settings.port);
    const QByteArray mailFrom = '<' + from.toLatin1() + '>';
    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    const QByteArray caFile = m_settings.caFile.toLocal8Bit();
    Upload upload{&message, 0};
    Transcript transcript;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(m_settings.connectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(m_settings.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_settings.connectTimeoutSeconds));
    if (m_settings.tls != TlsMode::None) {
        // Never CURLUSESSL_TRY: that silently stays in plain text when STARTTLS is missing.
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    }
    if (m_settings.authenticate) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, collectReplies);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &transcript);
    if (m_progress) {
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &m_progress);
    }

    const CURLcode result = curl_easy_perform(c);
    if (result == CURLE_OK)
        return true;

    m_lastError = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
    long reply = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
    // The server's own words explain most refusals better than curl's summary does.
    if (reply >= 400 && !transcript.serverLines.isEmpty())
        m_lastError += QStringLiteral(" (server: %1)").arg(transcript.serverLines.last());
    return false;
}

} // namespace crv::mail
