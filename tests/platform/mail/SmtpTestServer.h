#pragma once

// A local SMTP server for the mail tests: tests/support/smtp_server.py run by Debian's
// /usr/bin/python3 with python3-aiosmtpd, and a self-signed certificate made by openssl.
// Every wait is bounded; a missing tool gives a reason to skip, never a hang.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

struct SmtpTestOptions
{
    bool tls = true;        ///< offer (and require) STARTTLS
    QString user;           ///< non-empty: require AUTH with user and password
    QString password;
    bool mute = false;      ///< accept connections and never answer
    QString certHost = QStringLiteral("DNS:localhost,IP:127.0.0.1"); ///< subjectAltName
    QStringList refuseRecipients; ///< answered 550 on RCPT TO
    QStringList refuseSenders;    ///< answered 553 on MAIL FROM
    bool refuseData = false;      ///< every message refused after its content (554)
};

class SmtpTestServer
{
public:
    ~SmtpTestServer() { stop(); }

    /// Starts the server; false with *skip set when a tool is missing or it cannot bind.
    bool start(const SmtpTestOptions &options, QString *skip)
    {
        m_options = options;
        if (!m_dir.isValid())
            return fail(skip, "cannot create a temporary folder");
        const QString python = QStringLiteral("/usr/bin/python3");
        if (!QFile::exists(python))
            return fail(skip, "/usr/bin/python3 is not installed");
        QProcess probe;
        probe.start(python, {"-c", "import aiosmtpd"});
        if (!probe.waitForFinished(15000) || probe.exitCode() != 0) {
            probe.kill();
            probe.waitForFinished(2000);
            return fail(skip, "python3-aiosmtpd is not installed");
        }
        QStringList args{QStringLiteral(CRV_TESTS_DIR "/support/smtp_server.py"), "--out",
                         m_dir.path(), "--lifetime", "120"};
        if (options.mute)
            args << "--mute";
        if (options.tls && !options.mute) {
            if (!makeCertificate(skip))
                return false;
            args << "--cert" << caFile() << "--key" << m_dir.filePath("key.pem");
        }
        if (!options.user.isEmpty())
            args << "--user" << options.user << "--password" << options.password;
        for (const QString &address : options.refuseRecipients)
            args << "--refuse-rcpt" << address;
        for (const QString &address : options.refuseSenders)
            args << "--refuse-mail-from" << address;
        if (options.refuseData)
            args << "--refuse-data";

        m_process.setProgram(python);
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return fail(skip, "cannot start the SMTP test server");
        QElapsedTimer timer;
        timer.start();
        QByteArray out;
        while (timer.elapsed() < 20000) {
            m_process.waitForReadyRead(200);
            out += m_process.readAllStandardOutput();
            if (out.contains('\n'))
                break;
            if (m_process.state() != QProcess::Running)
                break;
        }
        const QByteArray line = out.left(out.indexOf('\n')).trimmed();
        if (!line.startsWith("PORT ")) {
            const QString why = QString::fromUtf8(line + " " + m_process.readAllStandardError())
                                    .trimmed().left(300);
            stop();
            return fail(skip, "the SMTP test server could not bind on 127.0.0.1: " + why);
        }
        m_port = line.mid(5).toInt();
        return true;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel(); // the server ends when its stdin closes
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    int port() const { return m_port; }
    QString caFile() const { return m_dir.filePath("cert.pem"); }
    QString folder() const { return m_dir.path(); }

    /// The n-th message (from 1) as received, waiting up to timeoutMs for it.
    QByteArray message(int n, int timeoutMs = 5000) const
    {
        const QString json = m_dir.filePath(QStringLiteral("msg-%1.json").arg(n));
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(json) && timer.elapsed() < timeoutMs)
            QThread::msleep(20);
        QFile f(m_dir.filePath(QStringLiteral("msg-%1.eml").arg(n)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    /// Envelope and session facts of the n-th message (mail_from, rcpt_tos, tls, login).
    QJsonObject envelope(int n) const
    {
        message(n);
        QFile f(m_dir.filePath(QStringLiteral("msg-%1.json").arg(n)));
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object()
                                           : QJsonObject();
    }
    int messageCount() const
    {
        return int(QDir(m_dir.path()).entryList({"msg-*.json"}, QDir::Files).size());
    }
    /// One line per AUTH attempt the server saw: "mechanism=.. tls=.. login=.. ok=..".
    QStringList authAttempts() const
    {
        QFile f(m_dir.filePath("auth.log"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private:
    bool fail(QString *skip, const QString &why)
    {
        if (skip)
            *skip = why;
        return false;
    }

    bool makeCertificate(QString *skip)
    {
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt",
                                  "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                                  m_dir.filePath("key.pem"), "-out", caFile(), "-days", "1",
                                  "-subj", "/CN=crvwyn-test", "-addext",
                                  "subjectAltName=" + m_options.certHost});
        if (!openssl.waitForStarted(10000))
            return fail(skip, "openssl is not installed");
        if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0) {
            openssl.kill();
            openssl.waitForFinished(2000);
            return fail(skip, "openssl could not make a test certificate: "
                                  + QString::fromUtf8(openssl.readAll()).left(200));
        }
        return true;
    }

    SmtpTestOptions m_options;
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};
