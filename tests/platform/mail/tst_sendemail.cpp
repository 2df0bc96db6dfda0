/*
 * Tests the way from the mail settings to a delivered message: the globals configure the client,
 * ComposeEMail() builds the message tree and SendEMail() does both and sends. Some tests stop
 * before any connection and compare settings, trees or error texts. Others start a local SMTP
 * server, send to it and examine what it stored, or skip when a tool is missing. The settings and
 * gErrorMessage are global, so init() resets the SMTP ones before each test, and a test changes
 * them only after that.
 */
#include "core/Globals.h"
#include "core/Mail.h"
#include "core/Settings.h"

#include "PythonMailReader.h"
#include "SmtpTestServer.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kUser = QStringLiteral("notes@corvane.test");
// The accented letter and the blank make a log-in depend on the password being encoded correctly,
// which a plain ASCII word would not show.
const QString kPassword = QString::fromUtf8("p\u00e4ss w0rd");

// Sets the host, log-in, sender and TLS globals together, so none of them keeps a value from an
// earlier test. The trust file and gErrorMessage are not touched here.
void setMailGlobals(int port, bool ssl, bool startTls, const QString &auth)
{
    gSmtpHost = QStringLiteral("127.0.0.1");
    gSmtpPort = port;
    gSmtpUser = kUser;
    gSmtpPassword = kPassword;
    gSmtpAuth = auth;
    gSmtpFromAddress = QStringLiteral("notes@corvane.test");
    gSmtpFromName = QStringLiteral("Corvane Software Release Notes");
    gSmtpUseSSL = ssl;
    gSmtpStartTLS = startTls;
}

// Starts the test server and points the mail settings at it: STARTTLS, log-in, its certificate.
bool useServer(SmtpTestServer &server, const SmtpTestOptions &options, QString *skip)
{
    // On failure the globals stay as they were and *skip holds the reason for the caller's QSKIP.
    if (!server.start(options, skip))
        return false;
    // The port is known only once start() has read it from the server's first line of output, so
    // this has to come after it.
    setMailGlobals(server.port(), false, true, "Login");
    // The test certificate is self-signed and therefore its own issuer: trusting this file lets
    // the client verify the server.
    SetSmtpTrustFile(server.caFile());
    return true;
}

} // namespace

// Tests that need a server hold it as a local variable. A failed check returns from the slot at
// once, and the destructor then still stops the process.
class TestSendEMail : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void boundaryStamp();
    void clientConfiguration_data();
    void clientConfiguration();
    void composedMessageByteForByte();
    void composedTrees();
    void refusals_data();
    void refusals();
    void sendsThroughRealServer();
    void longHeadersReadBackExactly_data();
    void longHeadersReadBackExactly();
    void refusedRecipientIsNamedAndNothingGoes();
    void serverWithoutStartTlsGetsNoPassword();
    void releaseNoteSettings();
    void releaseNotesThroughLocalRelayWithoutTls();
};

// Qt Test calls this before every test and again before each data row. It restores a valid
// STARTTLS configuration, which tests then change as they need.
void TestSendEMail::init()
{
    setMailGlobals(587, false, true, "Login");
    // An earlier test may have named a certificate in a temporary folder that went away with its
    // server.
    SetSmtpTrustFile(QString());
    gErrorMessage.clear();
}

void TestSendEMail::boundaryStamp()
{
    // The parts have one digit each, to show the padding: 8 milliseconds become 008. Four digits
    // for the year, ten for month to second and three for milliseconds make 17.
    const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7, 8));
    QCOMPARE(MimeBoundaryStamp(at), QString("20260304050607008"));
    // Without an argument the stamp is taken from the clock, so just its length and digits can be
    // checked.
    const QString now = MimeBoundaryStamp();
    QCOMPARE(now.size(), 17);
    QVERIFY(QRegularExpression("^\\d{17}$").match(now).hasMatch());
}

// Each row gives the settings and the client expected from them. Where tls is -1 no client may
// come back, and the error column holds the exact message.
void TestSendEMail::clientConfiguration_data()
{
    QTest::addColumn<bool>("ssl");
    QTest::addColumn<bool>("startTls");
    QTest::addColumn<QString>("auth");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("tls");  // -1: no client
    QTest::addColumn<bool>("login");
    QTest::addColumn<QString>("error");

    // The modes are stored as int so that the same column can also hold -1 for no client.
    const int none = int(crv::mail::TlsMode::None);
    const int start = int(crv::mail::TlsMode::StartTls);
    const int implicit = int(crv::mail::TlsMode::Implicit);
    QTest::newRow("STARTTLS") << false << true << "Login" << 587 << start << true << "";
    // With both flags set, TLS from the first byte takes precedence over STARTTLS.
    QTest::newRow("implicit wins") << true << true << "Login" << 465 << implicit << true << "";
    QTest::newRow("implicit alone") << true << false << "Login" << 465 << implicit << true << "";
    // The name of the log-in method is compared without regard to case.
    QTest::newRow("lower-case login") << false << true << "login" << 587 << start << true << "";
    // A method other than Login switches the log-in off but leaves TLS as configured.
    QTest::newRow("other auth: no log-in") << false << true << "None" << 587 << start << false
                                           << "";
    QTest::newRow("plain relay without log-in") << false << false << "" << 25 << none << false
                                                << "";
    // Mended: a password never goes out unencrypted.
    QTest::newRow("log-in without TLS refused")
        << false << false << "Login" << 25 << -1 << false
        << "Failed to configure SMTP: Log-in without TLS refused: the password would be sent "
           "unencrypted";
    // Port numbers end at 65535. The refusal names the value, so the user can find the wrong
    // setting.
    QTest::newRow("port out of range") << false << true << "Login" << 70000 << -1 << false
                                       << "Failed to configure SMTP: Invalid SMTP port 70000";
}

void TestSendEMail::clientConfiguration()
{
    QFETCH(bool, ssl);
    QFETCH(bool, startTls);
    QFETCH(QString, auth);
    QFETCH(int, port);
    QFETCH(int, tls);
    QFETCH(bool, login);
    QFETCH(QString, error);
    setMailGlobals(port, ssl, startTls, auth);
    const auto client = CreateSmtpClient();
    if (tls < 0) {
        // A refused configuration gives a null client and its reason in gErrorMessage, so the
        // settings below must not be read.
        QVERIFY(!client);
        QCOMPARE(gErrorMessage, error);
        return;
    }
    QVERIFY(client);
    QCOMPARE(int(client->settings().tls), tls);
    QCOMPARE(client->settings().authenticate, login);
    QCOMPARE(client->settings().port, port);
    QCOMPARE(client->settings().host, QString("127.0.0.1"));
    // Without a log-in the password is not even handed to the client: its settings hold an empty
    // string although gSmtpPassword is set.
    QCOMPARE(client->settings().password, login ? kPassword : QString());
}

// Composes a message with fixed time and Message-ID and compares the built result with the full
// expected text. Here the plain body is empty but the file is present, and the plain part is still
// written, with no content.
void TestSendEMail::composedMessageByteForByte()
{
    QTemporaryDir dir;
    // The upper-case extension must still give text/html, and the name must reach the headers with
    // its case unchanged.
    const QString file = dir.filePath("CorvaneRelease.HTML");
    {
        // The inner block closes the file at its end, so the content is on disk before
        // ComposeEMail() reads it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html>notes</html>");
    }
    gSmtpFromName = "Corvane Software Release Notes";
    const QDateTime at(QDate(2026, 12, 16), QTime(9, 5, 7, 42), QTimeZone(2 * 3600));
    crv::mail::MailMessage m;
    QString error;
    QVERIFY(ComposeEMail("Ann <ann@example.com>", "Corvane Release Notes", "<b>Hi</b>", "",
                         file, at, &m, &error));
    // ComposeEMail() makes a new identifier on each call. A fixed one is put in its place so that
    // the bytes can be compared.
    m.messageId = "id@corvane.test";
    // The same time that was passed to ComposeEMail() gives the same stamp, here
    // 20261216090507042, for both boundaries.
    const QString stamp = MimeBoundaryStamp(at);
    const QByteArray s = stamp.toLatin1();
    const QByteArray expected =
        "Date: Wed, 16 Dec 2026 09:05:07 +0200\r\n"
        "From: Corvane Software Release Notes <notes@corvane.test>\r\n"
        "To: Ann <ann@example.com>\r\n"
        "Subject: Corvane Release Notes\r\n"
        "Message-ID: <id@corvane.test>\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"----=_Mixed_" + s + "\"\r\n"
        "\r\n"
        "------=_Mixed_" + s + "\r\n"
        "Content-Type: multipart/alternative;\r\n"
        " boundary=\"----=_Alternative_" + s + "\"\r\n"
        "\r\n"
        "------=_Alternative_" + s + "\r\n"
        "Content-Type: text/plain; charset=\"UTF-8\"\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n"
        "\r\n"
        "\r\n"
        "------=_Alternative_" + s + "\r\n"
        "Content-Type: text/html; charset=\"UTF-8\"\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n"
        "\r\n"
        "<b>Hi</b>\r\n"
        "------=_Alternative_" + s + "--\r\n"
        "\r\n"
        "------=_Mixed_" + s + "\r\n"
        "Content-Type: text/html;\r\n"
        " name=\"CorvaneRelease.HTML\"\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment;\r\n"
        " filename=\"CorvaneRelease.HTML\"\r\n"
        "\r\n"
        "PGh0bWw+bm90ZXM8L2h0bWw+\r\n"
        "------=_Mixed_" + s + "--\r\n";
    QCOMPARE(crv::mail::buildMessage(m, &error), expected);

    // Two messages composed in the same millisecond share the boundary text.
    crv::mail::MailMessage again;
    QVERIFY(ComposeEMail("ann@example.com", "x", "h", "p", file, at, &again, &error));
    QCOMPARE(again.body.parts.first().boundary, m.body.parts.first().boundary);
    QVERIFY(again.messageId != m.messageId);
}

void TestSendEMail::composedTrees()
{
    // One time value serves all the calls, so the boundary expected below can be computed from it
    // again.
    const QDateTime at = QDateTime::currentDateTime();
    crv::mail::MailMessage m;
    QString error;
    // Without an attachment only the bodies that are not blank go in.
    QVERIFY(ComposeEMail("a@b.c", "s", "  ", "plain", "", at, &m, &error));
    QCOMPARE(m.body.contentType, QString("multipart/alternative"));
    QCOMPARE(m.body.boundary, "----=_Alternative_" + MimeBoundaryStamp(at));
    QCOMPARE(m.body.parts.size(), 1);
    QCOMPARE(m.body.parts.first().contentType, QString("text/plain"));
    // An attachment path of blanks counts as none: the result is the alternative alone, without a
    // mixed part around it.
    QVERIFY(ComposeEMail("a@b.c", "s", "<p/>", "", " ", at, &m, &error));
    QCOMPARE(m.body.parts.size(), 1);
    QCOMPARE(m.body.parts.first().contentType, QString("text/html"));
    // With both bodies given, HTML comes second, the place of the preferred form in an
    // alternative.
    QVERIFY(ComposeEMail("a@b.c", "s", "<p/>", "p", "", at, &m, &error));
    QCOMPARE(m.body.parts.size(), 2);
    QCOMPARE(m.body.parts.at(1).contentType, QString("text/html"));
    // The same m went through three calls. One recipient shows that a call replaces the list and
    // does not add to it.
    QCOMPARE(m.to.size(), 1);
}

// Each row holds arguments that SendEMail() must refuse and the exact text it leaves in
// gErrorMessage. The blank host has a message of its own; the other refusals carry the "Indy SMTP
// Error: " prefix.
void TestSendEMail::refusals_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("recipients");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("attachment");
    QTest::addColumn<QString>("error");

    QTest::newRow("host blank") << "  " << "a@b.c" << "h" << "p" << ""
                                << "SMTP Host is not configured.";
    // Mended: a named attachment that cannot be read fails the send instead of vanishing.
    QTest::newRow("attachment missing") << "127.0.0.1" << "a@b.c" << "h" << "p"
                                        << "/nonexistent/Notes.pdf"
                                        << "Indy SMTP Error: Cannot read the attachment "
                                           "Notes.pdf: No such file or directory";
    // Mended: nothing to send is refused rather than sent as an empty multipart.
    QTest::newRow("nothing to send") << "127.0.0.1" << "a@b.c" << " " << "\r\n" << ""
                                     << "Indy SMTP Error: Nothing to send: both bodies are "
                                        "empty and there is no attachment";
    // The error quotes the refused address with CR and LF turned into blanks, so the message stays
    // on one line.
    QTest::newRow("bad recipient") << "127.0.0.1" << "a@b.c\r\nRCPT TO:<x@y.z>" << "h" << "p"
                                   << ""
                                   << "Indy SMTP Error: Invalid e-mail address: "
                                      "a@b.c  RCPT TO:<x@y.z>";
    // Separators alone parse to an empty list without an error, so this refusal comes from the
    // check for recipients and not from the address parser.
    QTest::newRow("no recipient") << "127.0.0.1" << " , " << "h" << "p" << ""
                                  << "Indy SMTP Error: No recipient";
}

void TestSendEMail::refusals()
{
    QFETCH(QString, host);
    QFETCH(QString, recipients);
    QFETCH(QString, html);
    QFETCH(QString, plain);
    QFETCH(QString, attachment);
    QFETCH(QString, error);
    // Port 9 on loopback has no server: a refusal must come before any connection attempt.
    setMailGlobals(9, false, true, "Login");
    // Must follow setMailGlobals(), which writes its own host.
    gSmtpHost = host;
    // An old message must be replaced by the new reason, neither kept nor added to.
    gErrorMessage = "stale";
    QVERIFY(!SendEMail(recipients, "subject", html, plain, attachment));
    QCOMPARE(gErrorMessage, error);
}

// Sends one message with both bodies, an attachment and non-ASCII text over STARTTLS with a
// log-in, then checks the envelope the server saw, the raw bytes and the structure Python reads
// from them.
void TestSendEMail::sendsThroughRealServer()
{
    SmtpTestServer server;
    QString skip;
    // The braces set the first three options: TLS, user and password. The rest keep their
    // defaults, so the server refuses nothing.
    if (!useServer(server, {true, kUser, kPassword}, &skip))
        QSKIP(qPrintable(skip));

    QTemporaryDir dir;
    const QString file = dir.filePath(QString::fromUtf8("Release \u00e9.pdf"));
    // The filler byte is also a valid single UTF-8 character. The reader decodes payloads as
    // UTF-8, so the length compared at the end still equals the number of bytes, 3009.
    QByteArray pdf("%PDF-1.4\n");
    pdf += QByteArray(3000, '\x01');
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pdf);
    }
    const QString subject = QString::fromUtf8("Release notes \u2013 r\u00e9sum\u00e9");
    // The line with just a full stop would end the SMTP data early if it went out as it is, and
    // the 200 letters need soft breaks that the reader has to join again.
    const QString plain = QString::fromUtf8("Line one\nLine \u00e9 two\n.\n") + QString(200, 'x');
    const QString html = QStringLiteral("<html><body><p>Notes</p></body></html>");
    QVERIFY2(SendEMail("Ann <ann@example.com>, bob@example.org", subject, html, plain, file),
             qPrintable(gErrorMessage));
    QCOMPARE(gErrorMessage, QString());

    // envelope() waits for the server to store the message, so the checks after it do not race
    // with the server.
    const QJsonObject envelope = server.envelope(1);
    QCOMPARE(envelope.value("tls").toBool(), true);
    QCOMPARE(envelope.value("login").toString(), kUser);
    QCOMPARE(envelope.value("mail_from").toString(), QString("notes@corvane.test"));
    // The envelope carries bare addresses; the name Ann belongs in the To header alone.
    QCOMPARE(envelope.value("rcpt_tos").toVariant().toStringList(),
             QStringList({"ann@example.com", "bob@example.org"}));

    const QByteArray eml = server.message(1);
    QVERIFY(eml.contains("\r\nMessage-ID: <"));
    // SendEMail() takes the time itself, so just the fixed start of the boundary is known here.
    QVERIFY(eml.contains("boundary=\"----=_Alternative_"));
    const QJsonObject parsed = ReadMailWithPython(eml);
    if (parsed.isEmpty())
        QSKIP("cannot run /usr/bin/python3 to read the message back");
    QCOMPARE(parsed.value("defects").toInt(), 0);
    QCOMPARE(parsed.value("subject").toString(), subject);
    QCOMPARE(parsed.value("from").toString(),
             QString("Corvane Software Release Notes <notes@corvane.test>"));
    QCOMPARE(parsed.value("to").toString(), QString("Ann <ann@example.com>, bob@example.org"));
    QVERIFY(!parsed.value("date").toString().isEmpty());
    const QJsonObject tree = parsed.value("tree").toObject();
    QCOMPARE(tree.value("type").toString(), QString("multipart/mixed"));
    const QJsonArray top = tree.value("parts").toArray();
    // The outer part has exactly two children: the alternative with both texts, then the file.
    QCOMPARE(top.size(), 2);
    const QJsonObject alternative = top.at(0).toObject();
    QCOMPARE(alternative.value("type").toString(), QString("multipart/alternative"));
    const QJsonArray texts = alternative.value("parts").toArray();
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.at(0)["type"].toString(), QString("text/plain"));
    QCOMPARE(texts.at(0)["charset"].toString(), QString("utf-8"));
    // replace() changes the string it is called on, so it works on a copy. Each LF of the input
    // arrives as CR LF.
    QString wirePlain = plain;
    QCOMPARE(texts.at(0)["payload"].toString(), wirePlain.replace("\n", "\r\n"));
    QCOMPARE(texts.at(1)["type"].toString(), QString("text/html"));
    QCOMPARE(texts.at(1)["payload"].toString(), html);
    const QJsonObject attachment = top.at(1).toObject();
    QCOMPARE(attachment.value("type").toString(), QString("application/pdf"));
    QCOMPARE(attachment.value("filename").toString(), QString::fromUtf8("Release \u00e9.pdf"));
    QCOMPARE(attachment.value("payload").toString().toLatin1().size(), pdf.size());
    // Base64 turns three bytes into four characters. Eight bytes end inside a group, whose
    // characters depend on the byte that follows, so only the first eight characters, which stand
    // for six bytes, are compared.
    QVERIFY(eml.contains(pdf.left(8).toBase64().left(8)));
}

// Builds very long subjects and names, each meant for a different way of folding. The test must
// get every one of them back character for character.
void TestSendEMail::longHeadersReadBackExactly_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("fromName");
    QTest::addColumn<QString>("toName");

    // 990 digits without a blank: there is no place to fold, so the subject has to go out as
    // encoded words.
    QString digits;
    for (int i = 0; i < 99; ++i)
        digits += QStringLiteral("0123456789");
    const QString release = QStringLiteral("Corvane Software Release Notes");
    // The letters run through the alphabet, so a piece lost, repeated or out of order changes the
    // text. One repeated letter would hide a swap.
    QString letters;
    for (int i = 0; i < 1400; ++i)
        letters += QChar('a' + i % 26);
    QString nonAscii;
    while (nonAscii.size() < 1000)
        nonAscii += QString::fromUtf8("R\u00e9sum\u00e9 \u2013 \u2713 \u00fc ");
    // The loop adds 13 characters at a time and stops at 1001; the cut drops the last blank. None
    // of these characters takes two QChars, so the cut cannot split one.
    nonAscii.truncate(1000);
    QString words;
    for (int i = 0; words.size() < 900; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    // A blank at the end would have the whole subject encoded. Without it the text can stay plain
    // and fold between its words.
    words = words.trimmed();
    // Each of these takes two QChars and four UTF-8 bytes, so the text may be split between
    // encoded words only after a complete pair.
    QString emoji;
    for (int i = 0; i < 300; ++i)
        emoji += QString::fromUtf8("\U0001F600");

    QTest::newRow("990-character one-word subject") << digits << release << "Ann";
    QTest::newRow("1,400-character names in To and From") << "Notes" << letters << letters;
    QTest::newRow("subject with outer blanks") << " x " << release << "Ann";
    QTest::newRow("1,000-character non-ASCII subject") << nonAscii << release << "Ann";
    QTest::newRow("long subject of words") << words << release << "Ann";
    QTest::newRow("characters outside the BMP") << emoji << emoji << emoji;
    // Quoted strings fold at their blanks and keep every one of them.
    QString quoted = QStringLiteral("Smith,  Bob");
    while (quoted.size() < 1400)
        quoted += QStringLiteral("  ") + letters.left(50);
    // The text has reached 1415 characters by now. The cut at 1400 falls among letters, so the
    // name does not end in a blank.
    quoted.truncate(1400);
    QTest::newRow("quoted names with repeated blanks")
        << "a  b   c" << quoted << "Lee,   " + quoted.left(970);
    // A run too long for a line in a name with a comma: encoded words, the comma inside them.
    QTest::newRow("encoded names with a comma")
        << "Notes" << "Smith, " + letters << "Lee, " + letters.left(977);
}

void TestSendEMail::longHeadersReadBackExactly()
{
    QFETCH(QString, subject);
    QFETCH(QString, fromName);
    QFETCH(QString, toName);
    SmtpTestServer server;
    QString skip;
    if (!useServer(server, {true, kUser, kPassword}, &skip))
        QSKIP(qPrintable(skip));
    // Has to come after useServer(), which sets the default sender name.
    gSmtpFromName = fromName;
    // The recipients text as a user types it: a name with a comma goes in quotes.
    QString quotedTo = toName;
    // Backslashes are doubled first. In the other order, those added in front of the quotes would
    // be doubled as well.
    quotedTo.replace("\\", "\\\\").replace("\"", "\\\"");
    QVERIFY2(SendEMail("\"" + quotedTo + "\" <ann@example.com>, bob@example.org", subject,
                       "<p>Notes</p>", "Notes", ""),
             qPrintable(gErrorMessage));

    const QByteArray eml = server.message(1);
    // message() returns nothing when the message has not arrived in time, and the line checks
    // below would pass on an empty text.
    QVERIFY(!eml.isEmpty());
    const QByteArray head = eml.left(eml.indexOf("\r\n\r\n"));
    for (const QByteArray &line : eml.split('\n'))
        QVERIFY2(line.size() <= 999, line.left(80).constData()); // 998 and the CR
    // Every header line here can fold: none passes 78.
    for (const QByteArray &line : head.split('\n'))
        QVERIFY2(line.size() <= 79, line.left(100).constData());

    const QJsonObject parsed = ReadMailWithPython(eml);
    if (parsed.isEmpty())
        QSKIP("cannot run /usr/bin/python3 to read the message back");
    QCOMPARE(parsed.value("defects").toInt(), 0);
    QCOMPARE(parsed.value("subject").toString(), subject);
    QCOMPARE(parsed.value("from_names").toVariant().toStringList(), QStringList{fromName});
    QCOMPARE(parsed.value("from_addresses").toVariant().toStringList(),
             QStringList{"notes@corvane.test"});
    // The second recipient was typed without a name, so its display name reads back as an empty
    // string.
    QCOMPARE(parsed.value("to_names").toVariant().toStringList(), QStringList({toName, ""}));
    QCOMPARE(parsed.value("to_addresses").toVariant().toStringList(),
             QStringList({"ann@example.com", "bob@example.org"}));
}

void TestSendEMail::refusedRecipientIsNamedAndNothingGoes()
{
    SmtpTestServer server;
    SmtpTestOptions options{true, kUser, kPassword};
    // The other recipient stays acceptable, so the server takes one address and refuses one in the
    // same message.
    options.refuseRecipients = {"bob@example.org"};
    QString skip;
    if (!useServer(server, options, &skip))
        QSKIP(qPrintable(skip));
    QVERIFY(!SendEMail("Ann <ann@example.com>, bob@example.org", "Notes", "<p>n</p>", "n", ""));
    // The error gives the refused address first and then the server's reply, so with several
    // recipients the user can tell which one is wrong.
    QCOMPARE(gErrorMessage, QString("Indy SMTP Error: bob@example.org: 550 5.1.1 "
                                    "<bob@example.org>: Recipient address rejected: User "
                                    "unknown"));
    // All or nothing: Ann, whom the server accepted, gets nothing either.
    QCOMPARE(server.messageCount(), 0);
}

// The client asks for STARTTLS and a log-in, and the server does not offer STARTTLS. The send must
// fail before the log-in and must not go on unencrypted.
void TestSendEMail::serverWithoutStartTlsGetsNoPassword()
{
    SmtpTestServer server;
    QString skip;
    if (!server.start({false, kUser, kPassword}, &skip))
        QSKIP(qPrintable(skip));
    // Set directly and not through useServer(): this server runs without TLS and has no
    // certificate to trust.
    setMailGlobals(server.port(), false, true, "Login");
    QVERIFY(!SendEMail("ann@example.com", "s", "h", "p", ""));
    QVERIFY(gErrorMessage.startsWith("Indy SMTP Error: "));
    QVERIFY(!gErrorMessage.contains(kPassword));
    // The server keeps a line for each AUTH attempt it sees. An empty list shows that the client
    // stopped earlier.
    QCOMPARE(server.authAttempts(), QStringList());
    QCOMPARE(server.messageCount(), 0);
}

// Checks how the stored settings are carried over to the SMTP globals. Log-in method and sender
// name have no field set here; SetReleaseNoteMailSettings() supplies them. StartTls becomes two
// flags, SSL off and STARTTLS on.
void TestSendEMail::releaseNoteSettings()
{
    gSettings.mailHost = "smtp.corvane.test";
    gSettings.mailPort = 587;
    gSettings.mailUser = "notes";
    gSettings.mailPassword = "secret";
    gSettings.mailFromAddress = "notes@corvane.test";
    gSettings.mailTls = TMailTls::StartTls;
    SetReleaseNoteMailSettings();
    QCOMPARE(gSmtpHost, QString("smtp.corvane.test"));
    QCOMPARE(gSmtpPort, 587);
    QCOMPARE(gSmtpUser, QString("notes"));
    QCOMPARE(gSmtpPassword, QString("secret"));
    QCOMPARE(gSmtpAuth, QString("Login"));
    QCOMPARE(gSmtpFromAddress, QString("notes@corvane.test"));
    QCOMPARE(gSmtpFromName, QString("Corvane Software Release Notes"));
    QCOMPARE(gSmtpUseSSL, false);
    QCOMPARE(gSmtpStartTLS, true);
}

void TestSendEMail::releaseNotesThroughLocalRelayWithoutTls()
{
    // TLS "none" in the settings: a local relay that takes mail without a log-in. No log-in is
    // sent, so the password never crosses in the clear, and the mail goes.
    SmtpTestServer server;
    QString skip;
    if (!server.start({false, QString(), QString()}, &skip))
        QSKIP(qPrintable(skip));
    gSettings.mailHost = "127.0.0.1";
    gSettings.mailPort = server.port();
    // User and password are filled in on purpose: with TLS off they must be left unused.
    gSettings.mailUser = kUser;
    gSettings.mailPassword = kPassword;
    gSettings.mailFromAddress = "notes@corvane.test";
    gSettings.mailTls = TMailTls::None;
    // A log-in without TLS would be refused by CreateSmtpClient(), so the send below can work only
    // if this call leaves the log-in out as well as TLS.
    SetReleaseNoteMailSettings();
    QCOMPARE(gSmtpUseSSL, false);
    QCOMPARE(gSmtpStartTLS, false);
    QVERIFY2(SendEMail("ann@example.com", "Notes", "<p>n</p>", "n", ""),
             qPrintable(gErrorMessage));
    QCOMPARE(server.authAttempts(), QStringList());
    QCOMPARE(server.messageCount(), 1);
}

QTEST_GUILESS_MAIN(TestSendEMail)
#include "tst_sendemail.moc"
