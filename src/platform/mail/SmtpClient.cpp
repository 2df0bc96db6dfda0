#include "platform/mail/SmtpClient.h"

#include "platform/mail/Mime.h"

#include <QLibrary>
#include <QRegularExpression>

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <type_traits>

namespace crv::mail {

namespace {

// libcurl is opened on the first send, not linked: with the libraries it draws in (TLS, LDAP,
// SSH, IDN and the rest) it was a third of the dynamic linking that every start of the program
// paid, for mail that is sent now and then. Its headers still give every function's type.
struct CurlApi
{
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    QString error; ///< why libcurl cannot be used; empty when it can
};

/// libcurl's functions, opened and initialised once (thread-safe).
const CurlApi &curl()
{
    static const CurlApi api = [] {
        CurlApi a;
        QLibrary library(QStringLiteral("curl"), 4); // stays loaded
        if (!library.load()) {
            a.error = QStringLiteral("The mail library libcurl could not be loaded: ")
                      + library.errorString();
            return a;
        }
        const auto resolve = [&library, &a](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                library.resolve(name));
            if (!function && a.error.isEmpty())
                a.error = QStringLiteral("The mail library libcurl lacks %1")
                              .arg(QLatin1String(name));
        };
        resolve(a.globalInit, "curl_global_init");
        resolve(a.easyInit, "curl_easy_init");
        resolve(a.easySetopt, "curl_easy_setopt");
        resolve(a.easyPerform, "curl_easy_perform");
        resolve(a.easyCleanup, "curl_easy_cleanup");
        resolve(a.easyStrerror, "curl_easy_strerror");
        resolve(a.slistAppend, "curl_slist_append");
        resolve(a.slistFreeAll, "curl_slist_free_all");
        if (a.error.isEmpty() && a.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            a.error = QStringLiteral("The mail library libcurl could not be initialised");
        return a;
    }();
    return api;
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

bool isRefusal(const QString &replyLine)
{
    return replyLine.startsWith(QLatin1Char('4')) || replyLine.startsWith(QLatin1Char('5'));
}

// One command of the exchange and the server's reply lines to it. Only the verb is kept (with
// the address of MAIL FROM and RCPT TO), so log-in lines never stay in memory.
struct Exchange
{
    QByteArray verb;  // "MAIL", "RCPT", "DATA", "AUTH", "QUIT" ...; empty for other lines
    QString address;  // MAIL FROM and RCPT TO
    QStringList reply;
};

struct Transcript
{
    QList<Exchange> exchanges{Exchange()}; // the first holds the greeting

    void sent(const QByteArray &line)
    {
        Exchange e;
        const qsizetype blank = line.indexOf(' ');
        const QByteArray word = line.left(blank < 0 ? line.size() : blank).toUpper();
        const QByteArray upper = line.toUpper();
        if (upper.startsWith("MAIL FROM:") || upper.startsWith("RCPT TO:")) {
            e.verb = word;
            const qsizetype open = line.indexOf('<');
            const qsizetype close = line.indexOf('>', open);
            if (open >= 0 && close > open)
                e.address = QString::fromLatin1(line.mid(open + 1, close - open - 1));
        } else if (QByteArrayList{"EHLO", "HELO", "STARTTLS", "AUTH", "DATA", "QUIT", "RSET"}
                       .contains(word)) {
            e.verb = word;
        }
        exchanges << e;
        if (exchanges.size() > 200)
            exchanges.removeFirst();
    }

    void received(const QString &line)
    {
        QStringList &reply = exchanges.last().reply;
        if (reply.size() < 20)
            reply << line;
    }

    // The last answered exchange before the QUIT that follows a failure, when the server
    // refused it (a 4xx or 5xx reply); nullptr when the failure was not a refusal.
    const Exchange *refused() const
    {
        for (qsizetype i = exchanges.size() - 1; i >= 0; --i) {
            const Exchange &e = exchanges.at(i);
            if (e.verb == "QUIT" || e.reply.isEmpty())
                continue;
            const bool refusal = std::any_of(e.reply.cbegin(), e.reply.cend(), isRefusal);
            return refusal ? &e : nullptr;
        }
        return nullptr;
    }
};

// The refusal's own lines: from the first 4xx or 5xx line on (a DATA exchange holds the 354
// before the final reply), joined into one line without control characters.
QString refusalText(const Exchange &e)
{
    QStringList lines;
    for (const QString &line : e.reply) {
        if (!lines.isEmpty() || isRefusal(line))
            lines << line;
    }
    static const QRegularExpression controls(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    return lines.join(QLatin1Char(' ')).replace(controls, QStringLiteral(" "));
}

int collectReplies(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *transcript = static_cast<Transcript *>(user);
    if (type == CURLINFO_HEADER_OUT) {
        transcript->sent(QByteArray(data, qsizetype(size)).trimmed());
    } else if (type == CURLINFO_HEADER_IN) {
        const QStringList lines = QString::fromUtf8(data, qsizetype(size))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            if (!line.trimmed().isEmpty())
                transcript->received(line.trimmed());
        }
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
    void operator()(CURL *session) const { curl().easyCleanup(session); }
};

struct ListDeleter
{
    void operator()(curl_slist *list) const { curl().slistFreeAll(list); }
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
    m_notConnected = false;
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
    const CurlApi &api = curl();
    if (!api.error.isEmpty()) {
        m_lastError = api.error;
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
        curl_slist *list = api.slistAppend(rcpt.get(), address.constData());
        if (!list) {
            m_lastError = QStringLiteral("Out of memory");
            return false;
        }
        rcpt.release();
        rcpt.reset(list);
    }

    std::unique_ptr<CURL, CurlDeleter> session(api.easyInit());
    if (!session) {
        m_lastError = QStringLiteral("Cannot create the SMTP session");
        return false;
    }
    CURL *c = session.get();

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

    api.easySetopt(c, CURLOPT_URL, url.constData());
    api.easySetopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    api.easySetopt(c, CURLOPT_NOSIGNAL, 1L);
    api.easySetopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    api.easySetopt(c, CURLOPT_CONNECTTIMEOUT, long(m_settings.connectTimeoutSeconds));
    api.easySetopt(c, CURLOPT_TIMEOUT, long(m_settings.timeoutSeconds));
    api.easySetopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_settings.connectTimeoutSeconds));
    if (m_settings.tls != TlsMode::None) {
        // Never CURLUSESSL_TRY: that silently stays in plain text when STARTTLS is missing.
        api.easySetopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        api.easySetopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        api.easySetopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        api.easySetopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.isEmpty())
            api.easySetopt(c, CURLOPT_CAINFO, caFile.constData());
    }
    if (m_settings.authenticate) {
        api.easySetopt(c, CURLOPT_USERNAME, user.constData());
        api.easySetopt(c, CURLOPT_PASSWORD, password.constData());
    }
    api.easySetopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    // CURLOPT_MAIL_RCPT_ALLLOWFAILS (so spelt in libcurl 7.88) stays off: one refused
    // recipient ends the exchange before DATA, so nobody gets a message that another listed
    // recipient does not.
    api.easySetopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    api.easySetopt(c, CURLOPT_UPLOAD, 1L);
    api.easySetopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    api.easySetopt(c, CURLOPT_READFUNCTION, readMessage);
    api.easySetopt(c, CURLOPT_READDATA, &upload);
    api.easySetopt(c, CURLOPT_VERBOSE, 1L);
    api.easySetopt(c, CURLOPT_DEBUGFUNCTION, collectReplies);
    api.easySetopt(c, CURLOPT_DEBUGDATA, &transcript);
    if (m_progress) {
        api.easySetopt(c, CURLOPT_NOPROGRESS, 0L);
        api.easySetopt(c, CURLOPT_XFERINFOFUNCTION, progress);
        api.easySetopt(c, CURLOPT_XFERINFODATA, &m_progress);
    }

    const CURLcode result = api.easyPerform(c);
    if (result == CURLE_OK)
        return true;

    m_lastError = QString::fromUtf8(errorBuffer[0] ? errorBuffer : api.easyStrerror(result));
    // Nothing answered: the host was not found, nobody listens, or the wait for the greeting
    // ran out.
    m_notConnected = result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_COULDNT_CONNECT
                     || (result == CURLE_OPERATION_TIMEDOUT && transcript.exchanges.size() == 1
                         && transcript.exchanges.first().reply.isEmpty());
    // The server's own words to the command it refused explain it better than curl's summary
    // does; the reply to the QUIT that follows a failure explains nothing.
    if (const Exchange *refused = transcript.refused()) {
        const QString reply = refusalText(*refused);
        if (refused->verb == "RCPT" || refused->verb == "MAIL")
            m_lastError = refused->address + QStringLiteral(": ") + reply;
        else if (refused->verb == "DATA")
            m_lastError = reply;
        else
            m_lastError += QStringLiteral(" (server: %1)").arg(reply);
    }
    return false;
}

} // namespace crv::mail
