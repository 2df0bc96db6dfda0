#include "platform/mail/Mime.h"
#include "platform/mail/SmtpClient.h"

#include "SmtpTestServer.h"

#include <QtTest>

using namespace crv::mail;

namespace {

const QString kUser = QStringLiteral("mailer@corvane.test");
const QString kPassword = QString::fromUtf8("s\u00e9cret pass:word");

QByteArray smallMessage()
{
    MailMessage m;
    m.from = {"Corvane", "notes@corvane.test"};
    m.to = {{QString(), "ann@example.com"}};
    m.subject = "Test";
    m.date = QDateTime::currentDateTime();
    m.messageId = newMessageId("corvane.test");
    m.body = MimePart::multipart("alternative", "b", {MimePart::text("plain", "x\n.\nend")});
    return buildMessage(m);
}

SmtpSettings settingsFor(const SmtpTestServer &server)
{
    SmtpSettings s;
    s.host = "127.0.0.1";
    s.port = server.port();
    s.tls = TlsMode::StartTls;
    s.authenticate = true;
    s.user = kUser;
    s.password = kPassword;
    s.caFile = server.caFile();
    s.connectTimeoutSeconds = 5;
    s.timeoutSeconds = 20;
    return s;
}

} // namespace

class TestSmtpClient : public QObject
{
    Q_OBJECT

private slots:
    void deliversOverStartTlsWithLogin();
    void wrongPasswordFails();
    void refusalNamesTheAddressAndTheReply_data();
    void refusalNamesTheAddressAndTheReply();
    void serverWithoutStartTlsGetsNoPassword();
    void untrustedOrWrongHostCertificateGetsNoPassword();
    void refusesLogInWithoutTls();
    void silentServerTimesOut();
    void validation_data();
    void validation();
};

void TestSmtpClient::deliversOverStartTlsWithLogin()
{
    SmtpTestServer server;
    QString skip;
    if (!server.start({true, kUser, kPassword}, &skip))
        QSKIP(qPrintable(skip));

    SmtpClient client(settingsFor(server));
    int ticks = 0;
    client.setProgressHandler([&ticks] { ++ticks; });
    const QByteArray message = smallMessage();
    QVERIFY2(client.send("notes@corvane.test", {"ann@example.com", "bob@example.org"}, message),
             qPrintable(client.lastError()));
    QVERIFY(ticks > 0);

    const QJsonObject envelope = server.envelope(1);
    QCOMPARE(envelope.value("mail_from").toString(), QString("notes@corvane.test"));
    QCOMPARE(envelope.value("rcpt_tos").toVariant().toStringList(),
             QStringList({"ann@example.com", "bob@example.org"}));
    QCOMPARE(envelope.value("tls").toBool(), true);
    QCOMPARE(envelope.value("login").toString(), kUser);
    // What arrived is what was built: the line holding only "." survived the SMTP transfer.
    QCOMPARE(server.message(1), message);
    const QStringList auth = server.authAttempts();
    QCOMPARE(auth.size(), 1);
    QVERIFY(auth.first().contains("tls=True"));
    QVERIFY(auth.first().endsWith("ok=True"));
}

void TestSmtpClient::wrongPasswordFails()
{
    SmtpTestServer server;
    QString skip;
    if (!server.start({true, kUser, kPassword}, &skip))
        QSKIP(qPrintable(skip));
    SmtpSettings s = settingsFor(server);
    s.password = "wrong";
    SmtpClient client(s);
    QVERIFY(!client.send("notes@corvane.test", {"ann@example.com"}, smallMessage()));
    QVERIFY(!client.lastError().isEmpty());
    QVERIFY(!client.lastError().contains("wrong"));
    // The reply to the log-in, not the one to the QUIT that follows it.
    QVERIFY2(client.lastError().contains("(server: 535 "), qPrintable(client.lastError()));
    QVERIFY(!client.lastError().contains("221"));
    QCOMPARE(server.messageCount(), 0);
}

void TestSmtpClient::refusalNamesTheAddressAndTheReply_data()
{
    QTest::addColumn<QStringList>("refuseRecipients");
    QTest::addColumn<QStringList>("refuseSenders");
    QTest::addColumn<bool>("refuseData");
    QTest::addColumn<QString>("error");

    QTest::newRow("second recipient")
        << QStringList{"bob@example.org"} << QStringList{} << false
        << "bob@example.org: 550 5.1.1 <bob@example.org>: Recipient address rejected: User "
           "unknown";
    QTest::newRow("first recipient")
        << QStringList{"ann@example.com"} << QStringList{} << false
        << "ann@example.com: 550 5.1.1 <ann@example.com>: Recipient address rejected: User "
           "unknown";
    QTest::newRow("sender") << QStringList{} << QStringList{"notes@corvane.test"} << false
                            << "notes@corvane.test: 553 5.7.1 <notes@corvane.test>: Sender "
                               "address rejected: not owned by user";
    // A reply of two lines after the content: both lines, not the 354 before them.
    QTest::newRow("message after its content")
        << QStringList{} << QStringList{} << true
        << "554-5.7.1 Message refused by policy 554 5.7.1 Ask the postmaster of this relay";
}

void TestSmtpClient::refusalNamesTheAddressAndTheReply()
{
    QFETCH(QStringList, refuseRecipients);
    QFETCH(QStringList, refuseSenders);
    QFETCH(bool, refuseData);
    QFETCH(QString, error);
    SmtpTestServer server;
    SmtpTestOptions options{true, kUser, kPassword};
    options.refuseRecipients = refuseRecipients;
    options.refuseSenders = refuseSenders;
    options.refuseData = refuseData;
    QString skip;
    if (!server.start(options, &skip))
        QSKIP(qPrintable(skip));
    SmtpClient client(settingsFor(server));
    QVERIFY(!client.send("notes@corvane.test", {"ann@example.com", "bob@example.org"},
                         smallMessage()));
    QCOMPARE(client.lastError(), error);
    // All or nothing: no recipient gets the message when one is refused.
    QCOMPARE(server.messageCount(), 0);
}

void TestSmtpClient::serverWithoutStartTlsGetsNoPassword()
{
    SmtpTestServer server;
    QString skip;
    // Offers AUTH in plain text: a careless client would log in here.
    if (!server.start({false, kUser, kPassword}, &skip))
        QSKIP(qPrintable(skip));
    SmtpClient client(settingsFor(server));
    QVERIFY(!client.send("notes@corvane.test", {"ann@example.com"}, smallMessage()));
    QVERIFY(!client.lastError().isEmpty());
    QVERIFY(!client.lastError().contains(kPassword));
    QCOMPARE(server.authAttempts(), QStringList());
    QCOMPARE(server.messageCount(), 0);
}

void TestSmtpClient::untrustedOrWrongHostCertificateGetsNoPassword()
{
    {
        // Trusted store without the server's certificate.
        SmtpTestServer server;
        QString skip;
        if (!server.start({true, kUser, kPassword}, &skip))
            QSKIP(qPrintable(skip));
        SmtpSettings s = settingsFor(server);
        s.caFile.clear();
        SmtpClient client(s);
        QVERIFY(!client.send("notes@corvane.test", {"ann@example.com"}, smallMessage()));
        QCOMPARE(server.authAttempts(), QStringList());
    }
    {
        // A certificate for another host name.
        SmtpTestServer server;
        SmtpTestOptions options{true, kUser, kPassword};
        options.certHost = "DNS:mail.example.com";
        QString skip;
        if (!server.start(options, &skip))
            QSKIP(qPrintable(skip));
        SmtpClient client(settingsFor(server));
        QVERIFY(!client.send("notes@corvane.test", {"ann@example.com"}, smallMessage()));
        QCOMPARE(server.authAttempts(), QStringList());
        QCOMPARE(server.messageCount(), 0);
    }
}

void TestSmtpClient::refusesLogInWithoutTls()
{
    SmtpTestServer server;
    QString skip;
    if (!server.start({false, kUser, kPassword}, &skip))
        QSKIP(qPrintable(skip));
    SmtpSettings s = settingsFor(server);
    s.tls = TlsMode::None;
    SmtpClient client(s);
    QVERIFY(!client.send("notes@corvane.test", {"ann@example.com"}, smallMessage()));
    QVERIFY(client.lastError().startsWith("Log-in without TLS refused"));
    QCOMPARE(server.authAttempts(), QStringList());

    // Without a log-in, plain text is allowed (an internal relay).
    s.authenticate = false;
    SmtpTestServer open;
    if (!open.start({false, QString(), QString()}, &skip))
        QSKIP(qPrintable(skip));
    s.port = open.port();
    SmtpClient plain(s);
    QVERIFY2(plain.send("notes@corvane.test", {"ann@example.com"}, smallMessage()),
             qPrintable(plain.lastError()));
    QCOMPARE(open.envelope(1).value("tls").toBool(), false);
}

void TestSmtpClient::silentServerTimesOut()
{
    SmtpTestServer server;
    SmtpTestOptions options;
    options.mute = true;
    QString skip;
    if (!server.start(options, &skip))
        QSKIP(qPrintable(skip));
    SmtpSettings s = settingsFor(server);
    s.connectTimeoutSeconds = 2;
    s.timeoutSeconds = 3;
    SmtpClient client(s);
    // Without the timeouts the send would wait on the mute server until the test is stopped.
    QVERIFY(!client.send("notes@corvane.test", {"ann@example.com"}, smallMessage()));
    QVERIFY(!client.lastError().isEmpty());
}

void TestSmtpClient::validation_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("to");
    QTest::addColumn<QString>("error");

    const QStringList to{"ann@example.com"};
    QTest::newRow("no host") << "  " << 587 << "a@b.c" << to << "No SMTP host";
    QTest::newRow("host with path") << "evil.com/x?y" << 587 << "a@b.c" << to
                                    << "Invalid SMTP host name";
    QTest::newRow("host with CR LF") << "a.com\r\nQUIT" << 587 << "a@b.c" << to
                                     << "Invalid SMTP host name";
    QTest::newRow("port 0") << "a.com" << 0 << "a@b.c" << to << "Invalid SMTP port 0";
    QTest::newRow("port 70000") << "a.com" << 70000 << "a@b.c" << to
                                << "Invalid SMTP port 70000";
    QTest::newRow("bad sender") << "a.com" << 587 << "a@b.c\r\nRCPT TO:<x@y>" << to
                                << "Invalid sender address";
    QTest::newRow("bad recipient") << "a.com" << 587 << "a@b.c"
                                   << QStringList{"x@y.z>\r\nDATA"}
                                   << "Invalid e-mail address: x@y.z>DATA";
    QTest::newRow("no recipient") << "a.com" << 587 << "a@b.c" << QStringList{}
                                  << "No recipient";
}

void TestSmtpClient::validation()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, from);
    QFETCH(QStringList, to);
    QFETCH(QString, error);
    SmtpSettings s;
    s.host = host;
    s.port = port;
    SmtpClient client(s);
    // Every case is refused before any connection is tried: the error is the check's own.
    QVERIFY(!client.send(from, to, "x"));
    QCOMPARE(client.lastError(), error);
}

QTEST_GUILESS_MAIN(TestSmtpClient)
#include "tst_smtpclient.moc"
