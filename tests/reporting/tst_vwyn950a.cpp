// The send e-mail form driven as a user drives it, against the local SMTP test server.

#include "support/ModalResponder.h"
#include "support/ScreenTest.h"

#include "core/Globals.h"
#include "core/Mail.h"
#include "core/Settings.h"
#include "platform/ui/LabeledEdit.h"
#include "reporting/vwyn950a.h"

#include "platform/mail/PythonMailReader.h"
#include "platform/mail/SmtpTestServer.h"

#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using crv::test::ModalResponder;

namespace {

const QString kUser = QStringLiteral("notes@corvane.test");
const QString kPassword = QStringLiteral("Form-Pw-7731");

} // namespace

class TestVWYN950A : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsTheFilledForm();
    void blanksReportedInOrder_data();
    void blanksReportedInOrder();
    void tlsFollowsThePort_data();
    void tlsFollowsThePort();
    void composedMessage_data();
    void composedMessage();
    void sendsToTwoRecipients();
    void headerInjectionAddsNoHeader();
    void serverWithoutStartTlsFails();
    void serverDownKeepsTheForm();
    void failureNamesItsCause_data();
    void failureNamesItsCause();
    void noMailServerSaysWhereToSetIt();
    void escapeCancels();
    void screenshot();

private:
    void useServer(int port);
    /// A shown form with the attachment (a small PDF) and body set, as the viewer opens it.
    std::unique_ptr<TfrmVWYN950A> openForm();
    /// F10 on the form; the error dialogs it shows are answered and returned.
    QList<crv::test::ShownDialog> pressSend(TfrmVWYN950A *form, int expectedErrors);
    QString m_attachment;
};

void TestVWYN950A::init()
{
    QVERIFY2(StartEnvironment({}), qPrintable(StartError()));
    gSettings.mailHost = "127.0.0.1";
    gSettings.mailUser = kUser;
    gSettings.mailPassword = kPassword;
    gSettings.mailFromAddress = "notes@corvane.test";
    gSettings.mailPort = 587;
    m_attachment = m_env->root() + "/CorvaneRelease.PDF";
    QFile f(m_attachment);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n% test\n");
}

void TestVWYN950A::cleanup()
{
    SetSmtpTrustFile(QString());
    Stop();
}

void TestVWYN950A::useServer(int port)
{
    gSettings.mailPort = port;
}

std::unique_ptr<TfrmVWYN950A> TestVWYN950A::openForm()
{
    auto form = std::make_unique<TfrmVWYN950A>();
    form->memMailBody->setPlainText("Attached are Release Notes\rVersions : 1.02.03   ");
    form->edAttachment->setText(m_attachment);
    form->show();
    return form;
}

QList<crv::test::ShownDialog> TestVWYN950A::pressSend(TfrmVWYN950A *form, int expectedErrors)
{
    ModalResponder modal(30000);
    for (int i = 0; i < expectedErrors; ++i)
        modal.expect("TfrmCMN001").click("Close");
    QTest::keyClick(form, Qt::Key_F10);
    return modal.shown();
}

void TestVWYN950A::showsTheFilledForm()
{
    ModalResponder modal;
    auto form = openForm();
    QCOMPARE(form->windowTitle(), QString("Send EMail"));
    QCOMPARE(form->edSender->text(), QString("Corvane Retail Software - Release Notes"));
    QCOMPARE(form->edSender->labelText(), QString("Sender"));
    QCOMPARE(form->edFromAddress->text(), QString("notes@corvane.test"));
    QCOMPARE(form->edFromAddress->labelText(), QString("Sent from Address"));
    QCOMPARE(form->edToAddress->text(), QString());
    QCOMPARE(form->edToAddress->labelText(), QString("Send to Address"));
    QCOMPARE(form->edSubject->text(), QString("Corvane Software Release Notes"));
    QCOMPARE(form->edAttachment->labelText(), QString("Attachment File"));
    QVERIFY(form->edAttachment->isReadOnly());
    QCOMPARE(form->btnSendMail->text(), QString("Send Mail"));
    QCOMPARE(form->btnCancel->text(), QString("Cancel"));
}

void TestVWYN950A::blanksReportedInOrder_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    QTest::newRow("all blank") << " " << "" << "" << "From EMail Address Cannot be Blank"
                               << "edFromAddress";
    QTest::newRow("to and subject") << "a@b.c" << "  " << "" << "The TO EMail Address Cannot be "
                                                                "Blank" << "edToAddress";
    QTest::newRow("subject") << "a@b.c" << "x@y.z" << " " << "Enter the Mail Subject"
                             << "edSubject";
}

void TestVWYN950A::blanksReportedInOrder()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, subject);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    useServer(9);  // no server: a refusal must come before any connection
    auto form = openForm();
    QTest::qWait(10);
    type(form.get(), "edFromAddress", from);
    type(form.get(), "edToAddress", to);
    type(form.get(), "edSubject", subject);
    QCOMPARE(pressSend(form.get(), 0).size(), 0);
    QVERIFY(form->isVisible());
    QCOMPARE(form->StatusText(), message);
    QCOMPARE(FocusedField(form.get()), focused);
    QCOMPARE(gStatusKind[1], QString("Error"));
}

void TestVWYN950A::tlsFollowsThePort_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("tls");
    QTest::newRow("587 STARTTLS") << 587 << int(crv::mail::TlsMode::StartTls);
    QTest::newRow("465 implicit") << 465 << int(crv::mail::TlsMode::Implicit);
    QTest::newRow("25 STARTTLS") << 25 << int(crv::mail::TlsMode::StartTls);
}

void TestVWYN950A::tlsFollowsThePort()
{
    QFETCH(int, port);
    QFETCH(int, tls);
    gSettings.mailPort = port;
    gSettings.mailTls = TMailTls::None;  // the form's rule is the port, never plain text
    const crv::mail::SmtpSettings s = ReleaseNoteSmtpSettings();
    QCOMPARE(int(s.tls), tls);
    QCOMPARE(s.port, port);
    QCOMPARE(s.host, QString("127.0.0.1"));
    QVERIFY(s.authenticate);
    QCOMPARE(s.user, kUser);
}

void TestVWYN950A::composedMessage_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("result");  // body type, or the error
    QTest::newRow("with the file") << "a@b.c" << "x@y.z" << "PDF" << "multipart/mixed";
    QTest::newRow("no file: plain alone") << "a@b.c" << "x@y.z" << "" << "text/plain";
    QTest::newRow("bad sender") << "a b@c" << "x@y.z" << "" << "Invalid e-mail address: a b@c";
    QTest::newRow("sender with a line break") << "a@b.c\r\nBcc: e@f.g" << "x@y.z" << ""
                                              << "Invalid e-mail address: a@b.c\r\nBcc: e@f.g";
    QTest::newRow("no recipient") << "a@b.c" << " ; " << "" << "No recipient";
    QTest::newRow("file gone") << "a@b.c" << "x@y.z" << "/nonexistent/R.PDF"
                               << "Cannot read the attachment R.PDF: No such file or directory";
}

void TestVWYN950A::composedMessage()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, file);
    QFETCH(QString, result);
    TPlainMail mail;
    mail.fromName = "Desk";
    mail.fromAddress = from;
    mail.recipients = to;
    mail.subject = "s";
    mail.body = "line 1\nline 2";
    mail.attachmentFile = file == "PDF" ? m_attachment : file;
    crv::mail::MailMessage message;
    QString error;
    const bool ok = ComposePlainEMail(mail, QDateTime::currentDateTime(), &message, &error);
    if (!result.contains('/')) {
        QVERIFY(!ok);
        QCOMPARE(error, result);
        return;
    }
    QVERIFY2(ok, qPrintable(error));
    QCOMPARE(message.body.contentType, result);
    QCOMPARE(message.from.name, QString("Desk"));
    if (result == "multipart/mixed") {
        QCOMPARE(message.body.parts.size(), 2);
        QCOMPARE(message.body.parts.at(0).contentType, QString("text/plain"));
        QCOMPARE(message.body.parts.at(1).fileName, QString("CorvaneRelease.PDF"));
    }
}

void TestVWYN950A::sendsToTwoRecipients()
{
    SmtpTestServer server;
    QString skip;
    if (!server.start({true, kUser, kPassword}, &skip))
        QSKIP(qPrintable(skip));
    SetSmtpTrustFile(server.caFile());
    useServer(server.port());
    auto form = openForm();
    type(form.get(), "edSender", QString::fromUtf8("Corvane R\u00e9lease Desk"));
    type(form.get(), "edToAddress", "Ann <ann@example.com>, bob@example.org");
    type(form.get(), "edSubject", "Notes 1.02.03");
    QCOMPARE(pressSend(form.get(), 0).size(), 0);
    QVERIFY(form->Sent());
    QVERIFY(!form->isVisible());
    QCOMPARE(form->StatusText(), QString("EMail Sent"));

    const QJsonObject envelope = server.envelope(1);
    QCOMPARE(envelope.value("tls").toBool(), true);
    QCOMPARE(envelope.value("login").toString(), kUser);
    QCOMPARE(envelope.value("mail_from").toString(), QString("notes@corvane.test"));
    QCOMPARE(envelope.value("rcpt_tos").toVariant().toStringList(),
             QStringList({"ann@example.com", "bob@example.org"}));
    const QJsonObject parsed = ReadMailWithPython(server.message(1));
    if (parsed.isEmpty())
        QSKIP("cannot run /usr/bin/python3 to read the message back");
    QCOMPARE(parsed.value("defects").toInt(), 0);
    QCOMPARE(parsed.value("from").toString(),
             QString::fromUtf8("Corvane R\u00e9lease Desk <notes@corvane.test>"));
    QCOMPARE(parsed.value("subject").toString(), QString("Notes 1.02.03"));
    QCOMPARE(parsed.value("type").toString(), QString("multipart/mixed"));
    const QJsonArray parts = parsed.value("parts").toArray();
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts.at(0)["type"].toString(), QString("text/plain"));
    QVERIFY(parts.at(0)["payload"].toString().contains("Versions : 1.02.03"));
    QCOMPARE(parts.at(1)["filename"].toString(), QString("CorvaneRelease.PDF"));
    QCOMPARE(parts.at(1)["type"].toString(), QString("application/pdf"));
}

void TestVWYN950A::headerInjectionAddsNoHeader()
{
    SmtpTestServer server;
    QString skip;
    if (!server.start({true, kUser, kPassword}, &skip))
        QSKIP(qPrintable(skip));
    SetSmtpTrustFile(server.caFile());
    useServer(server.port());
    auto form = openForm();
    type(form.get(), "edToAddress", "ann@example.com");
    // Pasted text keeps its line breaks in the edit.
    form->edSubject->lineEdit()->setText("Notes\r\nBcc: eve@example.net");
    form->edSender->lineEdit()->setText("Desk\r\nX-Injected: 1");
    QCOMPARE(pressSend(form.get(), 0).size(), 0);
    QVERIFY(form->Sent());
    QCOMPARE(server.envelope(1).value("rcpt_tos").toVariant().toStringList(),
             QStringList({"ann@example.com"}));
    const QJsonObject parsed = ReadMailWithPython(server.message(1));
    if (parsed.isEmpty())
        QSKIP("cannot run /usr/bin/python3 to read the message back");
    const QStringList headers = parsed.value("headers").toVariant().toStringList();
    QVERIFY2(!headers.contains("bcc"), qPrintable(headers.join(",")));
    QVERIFY(!headers.contains("x-injected"));
    QCOMPARE(headers.count("subject"), 1);
}

void TestVWYN950A::serverWithoutStartTlsFails()
{
    SmtpTestServer server;
    QString skip;
    if (!server.start({false, kUser, kPassword}, &skip))
        QSKIP(qPrintable(skip));
    useServer(server.port());
    auto form = openForm();
    type(form.get(), "edToAddress", "ann@example.com");
    const QList<crv::test::ShownDialog> shown = pressSend(form.get(), 1);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).field("lblErrorNo"), QString("000A-01"));
    QCOMPARE(server.authAttempts(), QStringList());
    QCOMPARE(server.messageCount(), 0);
    QVERIFY(!form->Sent());
}

void TestVWYN950A::serverDownKeepsTheForm()
{
    useServer(9);  // nothing listens on the discard port of the loopback
    auto form = openForm();
    type(form.get(), "edToAddress", "ann@example.com");
    form->memMailBody->setPlainText("Typed with care");
    const QList<crv::test::ShownDialog> shown = pressSend(form.get(), 1);
    QCOMPARE(shown.size(), 1);
    const crv::test::ShownDialog &error = shown.at(0);
    QCOMPARE(error.field("lblErrorNo"), QString("000A-01"));
    QCOMPARE(error.field("lblPrgName"), QString("VWYN950A"));
    QCOMPARE(error.field("lblRoutine"), QString("Send_Statement"));
    QCOMPARE(error.field("lblLogMsg"), QString("Company Parameters: [56]/[57]/[58]/[59]"));
    // The words for a server that cannot be reached, then the cause.
    const QString message = error.field("edMessage");
    QVERIFY2(message.startsWith("\nFailed to Connect to to the Mail Server\nHost : 127.0.0.1\n"
                                "Failed to connect to 127.0.0.1 port 9 "),
             qPrintable(message));
    for (const QString &text : error.fields)
        QVERIFY(!text.contains(kPassword));
    QVERIFY(gLogMessage.isEmpty());
    // The form stays with what was typed.
    QVERIFY(form->isVisible());
    QVERIFY(!form->Sent());
    QCOMPARE(form->memMailBody->toPlainText(), QString("Typed with care"));
    QCOMPARE(form->edToAddress->text(), QString("ann@example.com"));
    QVERIFY(form->StatusText() != "EMail Sent");
}

void TestVWYN950A::failureNamesItsCause_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message"); // of the error dialog
    QTest::newRow("recipient the server refuses")
        << "refuse@example.com"
        << "\nThe mail was not sent\nrefuse@example.com: 550 5.1.1 <refuse@example.com>: "
           "Recipient address rejected: User unknown";
    QTest::newRow("no address at all")
        << "ann at example dot com"
        << "\nThe mail was not sent\nInvalid e-mail address: ann at example dot com";
}

void TestVWYN950A::failureNamesItsCause()
{
    // The server was reached (or need not be): the dialog says why the mail did not go, not
    // that the server could not be reached.
    QFETCH(QString, to);
    QFETCH(QString, message);
    SmtpTestServer server;
    QString skip;
    SmtpTestOptions options{true, kUser, kPassword};
    options.refuseRecipients = {"refuse@example.com"};
    if (!server.start(options, &skip))
        QSKIP(qPrintable(skip));
    SetSmtpTrustFile(server.caFile());
    useServer(server.port());
    auto form = openForm();
    type(form.get(), "edToAddress", to);
    const QList<crv::test::ShownDialog> shown = pressSend(form.get(), 1);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).field("lblErrorNo"), QString("000A-01"));
    QCOMPARE(shown.at(0).field("edMessage"), message);
    for (const QString &text : shown.at(0).fields)
        QVERIFY(!text.contains(kPassword));
    QCOMPARE(server.messageCount(), 0);
    if (to.contains(' '))
        QCOMPARE(server.authAttempts(), QStringList()); // not even connected
    QVERIFY(form->isVisible());
    QVERIFY(!form->Sent());
    QCOMPARE(form->edToAddress->text(), to);
}

void TestVWYN950A::noMailServerSaysWhereToSetIt()
{
    gSettings.mailHost = "  ";
    auto form = openForm();
    type(form.get(), "edToAddress", "ann@example.com");
    const QList<crv::test::ShownDialog> shown = pressSend(form.get(), 1);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).field("lblErrorNo"), QString("000A-01"));
    QCOMPARE(shown.at(0).field("edMessage"),
             "\nNo mail server is set up: enter its host name as Host in the [Mail] section of "
                 + TSettings::DefaultPath());
    QVERIFY(form->isVisible());
    QVERIFY(!form->Sent());
}

void TestVWYN950A::escapeCancels()
{
    useServer(9);
    auto form = openForm();
    type(form.get(), "edToAddress", "ann@example.com");
    QTest::keyClick(form.get(), Qt::Key_Escape);
    QVERIFY(!form->isVisible());
    QVERIFY(!form->Sent());
}

void TestVWYN950A::screenshot()
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    auto form = openForm();
    QTest::qWait(50);
    QVERIFY(SaveScreenshot(form.get(), dir, "VWYN950A.png"));
    type(form.get(), "edToAddress", "Ann <ann@example.com>");
    type(form.get(), "edSubject", "");
    QTest::keyClick(form.get(), Qt::Key_F10);
    QTest::qWait(50);
    QVERIFY(SaveScreenshot(form.get(), dir, "VWYN950A-refused.png"));
}

QTEST_MAIN(TestVWYN950A)
#include "tst_vwyn950a.moc"
