/*
 * Checks the mail-building functions by comparing their output, byte for byte in most places, with
 * expected text written into the tests. It goes from single encoders through header folding and
 * address parsing to whole messages, and ends by letting Python's parser read built messages back.
 * Table-driven tests take their rows from the slot of the same name ending in _data. The tests
 * share no state: those that need a complete set of headers get a fresh copy from sampleHeaders()
 * and change it.
 */
#include "platform/mail/Mime.h"

#include "PythonMailReader.h"

#include <QJsonArray>
#include <QtTest>

using namespace crv::mail;

// Qt Test finds the private slots by name and runs them in this order. Before a test it calls the
// slot with the same name and the ending _data, then runs the test once for each row, so renaming
// one of a pair means renaming both.
class TestMime : public QObject
{
    Q_OBJECT

private slots:
    void quotedPrintable_data();
    void quotedPrintable();
    void headerText_data();
    void headerText();
    void mailboxHeaders_data();
    void mailboxHeaders();
    void everyHeaderLineFits();
    void addressList_data();
    void addressList();
    void base64Lines();
    void dateAndMessageId();
    void wholeMessageWithAttachment();
    void alternativeOnly();
    void headerInjectionNeverReachesTheWire();
    void refusesBrokenTrees();
    void readBackWhole_data();
    void readBackWhole();
};

namespace {

// Fills the headers but leaves subject and body unset, so a caller must add a body before
// building. The two recipients cover a bare address and a name that needs an encoded word.
MailMessage sampleHeaders()
{
    MailMessage m;
    m.from = {QStringLiteral("Corvane Software Release Notes"),
              QStringLiteral("notes@corvane.co.za")};
    m.to = {{QString(), QStringLiteral("ann@example.com")},
            {QString::fromUtf8("J\u00fcrgen M\u00fcller"), QStringLiteral("jm@example.de")}};
    // A fixed offset of two hours, not the machine's own zone, keeps the Date header the same
    // wherever the test runs: 09:05:07 +0200.
    m.date = QDateTime(QDate(2026, 12, 16), QTime(9, 5, 7), QTimeZone(2 * 3600));
    m.messageId = QStringLiteral("0123456789abcdef0123456789abcdef@corvane.co.za");
    return m;
}

} // namespace

// Each row pairs raw bytes with their exact encoded form. The rows cover line ends, characters
// that need an escape, and the places where a long line may be broken.
void TestMime::quotedPrintable_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("plain") << QByteArray("Hello") << QByteArray("Hello");
    // LF, CR LF and a lone CR each count as one line break. The pair must not become two breaks,
    // so this input has three in all.
    QTest::newRow("line breaks to CR LF") << QByteArray("a\nb\r\nc\rd")
                                          << QByteArray("a\r\nb\r\nc\r\nd");
    QTest::newRow("equals sign") << QByteArray("1=2") << QByteArray("1=3D2");
    // A blank or tab at a line's end can be lost in transport, so it is escaped. The blank stands
    // before a line break, the tab at the end of the data; both count as line ends.
    QTest::newRow("trailing blank") << QByteArray("end \nx\t") << QByteArray("end=20\r\nx=09");
    QTest::newRow("inner blanks kept") << QByteArray("a b\tc") << QByteArray("a b\tc");
    QTest::newRow("utf-8") << QString::fromUtf8("Rand \u00e9").toUtf8()
                           << QByteArray("Rand =C3=A9");
    // In SMTP a line holding just a full stop ends the message. Escaping one at the start of a
    // line keeps the body free of such lines.
    QTest::newRow("leading full stop") << QByteArray(".\n.x") << QByteArray("=2E\r\n=2Ex");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    // Quoted-printable allows 76 characters a line. The soft break's own equals sign takes one of
    // them, which leaves 75 for the text, so 80 letters split into 75 and 5.
    QTest::newRow("soft break at 75")
        << QByteArray(80, 'a')
        << QByteArray(75, 'a') + "=\r\n" + QByteArray(5, 'a');
    // The escape needs three characters, and 74 + 3 passes 75. It moves to the next line whole,
    // because a reader cannot join an escape cut in two.
    QTest::newRow("escape not split")
        << QByteArray(74, 'a') + "=b"
        << QByteArray(74, 'a') + "=\r\n=3Db";
    // The full stop is in the middle of the input line, but the soft break puts it first on the
    // wire, so the rule for a leading full stop must look at output lines.
    QTest::newRow("full stop after soft break")
        << QByteArray(75, 'a') + ".b"
        << QByteArray(75, 'a') + "=\r\n=2Eb";
}

void TestMime::quotedPrintable()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(encodeQuotedPrintable(input), expected);
}

// Rows for free header text such as the subject. Plain ASCII goes out as it is and folds at
// blanks; text that cannot be written that way becomes encoded words.
void TestMime::headerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("ascii") << "Corvane Release Notes" << QByteArray("Corvane Release Notes");
    QTest::newRow("non-ascii") << QString::fromUtf8("Caf\u00e9")
                               << QByteArray("=?UTF-8?B?Q2Fmw6k=?=");
    // CR and LF each turn into a blank, hence the two blanks. What follows them stays part of the
    // same header and cannot begin a new one.
    QTest::newRow("CR LF become blanks") << "A\r\nBcc: x@y.z" << QByteArray("A  Bcc: x@y.z");
    // Left as it is, text with the marks of an encoded word could be decoded by a reader. Encoding
    // it brings the same characters back.
    QTest::newRow("looks encoded") << "=?x?=" << QByteArray("=?UTF-8?B?PT94Pz0=?=");
    QTest::newRow("long ascii folds")
        << QString(60, 'a') + " " + QString(20, 'b')
        << QByteArray(60, 'a') + "\r\n " + QByteArray(20, 'b');
    // 39 bytes per encoded word, never splitting a two-byte character.
    const QString twenty = QString(20, QChar(0xe9));
    // Twenty letters of two bytes make 40 bytes, one more than a word takes. The first word
    // therefore ends after 19 letters, or 38 bytes, and the last letter gets a word of its own.
    QTest::newRow("long utf-8 words")
        << twenty
        << "=?UTF-8?B?" + QString(19, QChar(0xe9)).toUtf8().toBase64() + "?=\r\n =?UTF-8?B?"
               + QString(1, QChar(0xe9)).toUtf8().toBase64() + "?=";
    // Readers drop the blanks after the colon and at a line's end: such texts are encoded.
    QTest::newRow("outer blanks") << " x " << QByteArray("=?UTF-8?B?IHgg?=");
    QTest::newRow("leading blank") << " x" << QByteArray("=?UTF-8?B?IHg=?=");
    // A run too long for the first line (9 + 70 > 78) cannot fold: encoded words, one a line.
    QTest::newRow("unbroken run")
        << QString(70, 'a')
        << "=?UTF-8?B?" + QByteArray(39, 'a').toBase64() + "?=\r\n =?UTF-8?B?"
               + QByteArray(31, 'a').toBase64() + "?=";
    // A continuation line starts with the blank it was folded at: 1 + 77 is 78, exactly the limit.
    QTest::newRow("run that fits a line of its own")
        << "x " + QString(77, 'b') << "x\r\n " + QByteArray(77, 'b');
    // With 78 letters the continuation line would be 79 long, so the whole text is encoded, the
    // short "x " included. Its 80 bytes split into 39, 39 and 2.
    QTest::newRow("run one too long for a line of its own")
        << "x " + QString(78, 'b')
        << "=?UTF-8?B?" + ("x " + QByteArray(37, 'b')).toBase64() + "?=\r\n =?UTF-8?B?"
               + QByteArray(39, 'b').toBase64() + "?=\r\n =?UTF-8?B?"
               + QByteArray(2, 'b').toBase64() + "?=";
    // On one line this would take 9 + 60 + 3 + 10 = 82 columns. Unfolding removes just the CR LF,
    // so all three blanks must stand after it to come back as three.
    QTest::newRow("repeated blanks go to the next line whole")
        << QString(60, 'a') + "   " + QString(10, 'b')
        << QByteArray(60, 'a') + "\r\n   " + QByteArray(10, 'b');
    QTest::newRow("empty") << "" << QByteArray();
}

void TestMime::headerText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    // The 9 is the room already taken on the first line, the length of "Subject: ". Continuation
    // lines do not have this cost.
    QCOMPARE(encodeHeaderText(text, 9), expected);
}

// Rows for the To header with one recipient and a changing display name. They show which form the
// name takes: a plain phrase, a quoted string, encoded words or nothing.
void TestMime::mailboxHeaders_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray address = " <ann@example.com>";
    QTest::newRow("short phrase") << "Ann Lee" << "To: Ann Lee" + address;
    // Unfolded, the header name and the two runs alone take 4 + 40 + 1 + 40 = 85 columns. After
    // the fold the second line holds 41 and the 18 of the address.
    QTest::newRow("long phrase folds at its blanks")
        << QString(40, 'a') + " " + QString(40, 'b')
        << "To: " + QByteArray(40, 'a') + "\r\n " + QByteArray(40, 'b') + address;
    // Quoted: the blanks inside the quotes are the name's, and the fold keeps them.
    QTest::newRow("quoted string folds inside the quotes")
        << "Smith, " + QString(40, 'a') + "  " + QString(30, 'b')
        << "To: \"Smith, " + QByteArray(40, 'a') + "\r\n  " + QByteArray(30, 'b') + '"'
               + address;
    // Between the words of an unquoted phrase the number of blanks carries no meaning to a reader.
    // Quotes make both blanks part of the name.
    QTest::newRow("repeated blanks are quoted") << "Ann  Lee" << "To: \"Ann  Lee\"" + address;
    // No blank offers a place to fold 80 letters, so they become words of 39, 39 and 2 bytes, one
    // to a line, with the address after the last.
    QTest::newRow("unbroken run becomes encoded words")
        << QString(80, 'n')
        << "To: =?UTF-8?B?" + QByteArray(39, 'n').toBase64() + "?=\r\n =?UTF-8?B?"
               + QByteArray(39, 'n').toBase64() + "?=\r\n =?UTF-8?B?"
               + QByteArray(2, 'n').toBase64() + "?=" + address;
    // Without a name the address stands bare, with no angle brackets.
    QTest::newRow("no name") << "" << QByteArray("To: ann@example.com");
    // A line that holds an encoded word stays within 76 characters: unfolded it would be 78.
    QTest::newRow("line with an encoded word")
        << QString::fromUtf8("\u00c5") + QString(29, 'x')
        << "To: =?UTF-8?B?" + ("\xc3\x85" + QByteArray(29, 'x')).toBase64() + "?=\r\n"
               + address;
}

// Builds a complete message and cuts the To header out of it, so the folding is tested with the
// header name and the address in place.
void TestMime::mailboxHeaders()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, expected);
    MailMessage m;
    m.from = {"Notes", "notes@corvane.co.za"};
    m.to = {{name, "ann@example.com"}};
    m.date = QDateTime(QDate(2026, 12, 16), QTime(9, 5, 7), QTimeZone(0));
    m.messageId = "id@corvane.co.za";
    m.body = MimePart::text("plain", "x");
    const QByteArray built = buildMessage(m);
    // The + 2 steps over the CR LF before the header. The cut ends at the line break before
    // Subject, so this relies on buildMessage() writing Subject directly after To, even with an
    // empty subject. Folds inside To stay in the result.
    const qsizetype start = built.indexOf("\r\nTo: ") + 2;
    QCOMPARE(built.mid(start, built.indexOf("\r\nSubject: ") - start), expected);
}

// Long texts everywhere a header takes them: every header line stays within 78 octets.
void TestMime::everyHeaderLineFits()
{
    MailMessage m = sampleHeaders();
    m.from.name = QString(1400, 'F');
    m.to.clear();
    for (int i = 0; i < 30; ++i)
        m.to << MailAddress{QStringLiteral("Reader %1").arg(i),
                            QStringLiteral("r%1@example.com").arg(i)};
    m.to << MailAddress{QString(977, 'T'), "t@example.com"};
    m.subject = QString(990, 's');
    m.body = MimePart::multipart(
        "mixed", QString(60, 'b'),
        {MimePart::multipart("alternative", QString(60, 'c'), {MimePart::text("plain", "x")}),
         MimePart::attachment(QString(200, QChar(0x00e9)) + ".pdf", "%PDF"),
         MimePart::attachment("Grid.xlsx", "PK")});
    const QByteArray built = buildMessage(m);
    // A refused message comes back empty, and the loop below would pass on it without having
    // checked a header.
    QVERIFY(!built.isEmpty());
    for (const QByteArray &line : built.split('\n'))
        QVERIFY2(line.size() <= 79, line.constData()); // 78 and the CR
    // The longest content type goes on a line of its own after the name.
    QVERIFY(built.contains("Content-Type:\r\n application/vnd.openxmlformats-officedocument."
                           "spreadsheetml.sheet;\r\n name=\"Grid.xlsx\"\r\n"));
}

// Rows for the recipients text as a user types it. Where ok is false the two lists stay empty,
// because the test does not look at them.
void TestMime::addressList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("addresses");

    QTest::newRow("one") << "a@b.co.za" << true << QStringList{""} << QStringList{"a@b.co.za"};
    // Commas and semicolons both separate recipients, but a comma inside quotes belongs to the
    // name. The quotes themselves are not kept.
    QTest::newRow("names and separators")
        << "Ann <ann@x.com>, \"Smith, Bob\" <bob@y.org>; carl@z.net" << true
        << QStringList{"Ann", "Smith, Bob", ""}
        << QStringList{"ann@x.com", "bob@y.org", "carl@z.net"};
    QTest::newRow("empty entries skipped") << " , a@b.c ,," << true << QStringList{""}
                                           << QStringList{"a@b.c"};
    // No text is no error here, just an empty list. A message without recipients is refused later,
    // by buildMessage().
    QTest::newRow("empty") << "" << true << QStringList{} << QStringList{};
    // This entry would add a line to the SMTP dialogue if it went out as typed. It is refused, not
    // shortened to the valid part before the line break.
    QTest::newRow("CR LF in address") << "a@b.c\r\nRCPT TO:<x@y.z>" << false << QStringList{}
                                      << QStringList{};
    QTest::newRow("blank in address") << "a b@c.d" << false << QStringList{} << QStringList{};
    QTest::newRow("no at") << "abc" << false << QStringList{} << QStringList{};
    QTest::newRow("angle in address") << "<a@b.c>>" << false << QStringList{} << QStringList{};
    QTest::newRow("double dot") << "a..b@c.d" << false << QStringList{} << QStringList{};
}

void TestMime::addressList()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QStringList, names);
    QFETCH(QStringList, addresses);
    QList<MailAddress> list;
    QString error;
    QCOMPARE(parseAddressList(text, &list, &error), ok);
    if (!ok) {
        QVERIFY(!error.isEmpty());
        // The error must stay on one line even where the refused text contains CR LF.
        QVERIFY(!error.contains('\r') && !error.contains('\n'));
        return;
    }
    // Comparing the sizes first keeps the at() calls in the loop within both expected lists.
    QCOMPARE(list.size(), addresses.size());
    for (int i = 0; i < list.size(); ++i) {
        QCOMPARE(list.at(i).name, names.at(i));
        QCOMPARE(list.at(i).address, addresses.at(i));
    }
}

void TestMime::base64Lines()
{
    // 100 bytes become 136 base64 characters: one full line of 76 and one of 60. No line break
    // follows the last line, and empty data gives no line at all.
    const QByteArray data(100, '\xff');
    const QByteArray encoded = data.toBase64();
    QCOMPARE(encodeBase64Lines(data), encoded.left(76) + "\r\n" + encoded.mid(76));
    QCOMPARE(encodeBase64Lines(QByteArray()), QByteArray());
}

void TestMime::dateAndMessageId()
{
    // A one-digit day, to show that it is written as 6 and not 06.
    const QDateTime date(QDate(2026, 12, 6), QTime(9, 5, 7), QTimeZone(2 * 3600));
    QCOMPARE(formatDate(date), QByteArray("Sun, 6 Dec 2026 09:05:07 +0200"));
    // An offset of minus 12600 seconds must read -0330: the sign stands once, in front, and the
    // half hour becomes 30 minutes.
    const QDateTime west(QDate(2026, 1, 16), QTime(23, 0, 0), QTimeZone(-(3 * 3600 + 1800)));
    QCOMPARE(formatDate(west), QByteArray("Fri, 16 Jan 2026 23:00:00 -0330"));
    const QString a = newMessageId("corvane.co.za");
    // An empty domain still has to give a complete identifier, so localhost takes its place.
    const QString b = newMessageId("");
    QVERIFY(QRegularExpression("^[0-9a-f]{32}@corvane\\.co\\.za$").match(a).hasMatch());
    QVERIFY(b.endsWith("@localhost"));
    // Two calls in a row must differ in the part before the @, since the domain does not make an
    // identifier unique.
    QVERIFY(a.left(32) != b.left(32));
}


void TestMime::wholeMessageWithAttachment()
{
    MailMessage m = sampleHeaders();
    m.subject = QString::fromUtf8("Release notes \u2013 version 1.02");
    const QString alt = QStringLiteral("----=_Alternative_20261216090507042");
    const QString mixed = QStringLiteral("----=_Mixed_20261216090507042");
    // The usual tree for a mail with an attachment: mixed holds the alternative and the file, and
    // the alternative holds plain text before HTML, because readers prefer the last form they can
    // show. The attachment is given with a path, of which just the file name may reach the
    // headers.
    m.body = MimePart::multipart(
        "mixed", mixed,
        {MimePart::multipart("alternative", alt,
                             {MimePart::text("plain", QString::fromUtf8("Hi,\n\nR 12,50 \u2713")),
                              MimePart::text("html", "<p>Hi</p>\r\n")}),
         MimePart::attachment(QString::fromUtf8("/tmp/x/Notes \u00e9t\u00e9.pdf"),
                              QByteArray("%PDF-1.4\n"))});

    // A delimiter is two hyphens and the boundary, so these start with six. The CR LF before a
    // delimiter belongs to the delimiter: the HTML, which ends in a line break of its own, is
    // followed by an empty line, the plain text is not. The mixed boundary fits on the
    // Content-Type line with 71 columns, while the alternative one would need 83 and is folded.
    const QByteArray expected =
        "Date: Wed, 16 Dec 2026 09:05:07 +0200\r\n"
        "From: Corvane Software Release Notes <notes@corvane.co.za>\r\n"
        "To: ann@example.com, =?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?= <jm@example.de>\r\n"
        "Subject: =?UTF-8?B?UmVsZWFzZSBub3RlcyDigJMgdmVyc2lvbiAxLjAy?=\r\n"
        "Message-ID: <0123456789abcdef0123456789abcdef@corvane.co.za>\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"----=_Mixed_20261216090507042\"\r\n"
        "\r\n"
        "------=_Mixed_20261216090507042\r\n"
        "Content-Type: multipart/alternative;\r\n"
        " boundary=\"----=_Alternative_20261216090507042\"\r\n"
        "\r\n"
        "------=_Alternative_20261216090507042\r\n"
        "Content-Type: text/plain; charset=\"UTF-8\"\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n"
        "\r\n"
        "Hi,\r\n"
        "\r\n"
        "R 12,50 =E2=9C=93\r\n"
        "------=_Alternative_20261216090507042\r\n"
        "Content-Type: text/html; charset=\"UTF-8\"\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n"
        "\r\n"
        "<p>Hi</p>\r\n"
        "\r\n"
        "------=_Alternative_20261216090507042--\r\n"
        "\r\n"
        "------=_Mixed_20261216090507042\r\n"
        "Content-Type: application/pdf;\r\n"
        " name*=UTF-8''Notes%20%C3%A9t%C3%A9.pdf\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment;\r\n"
        " filename*=UTF-8''Notes%20%C3%A9t%C3%A9.pdf\r\n"
        "\r\n"
        "JVBERi0xLjQK\r\n"
        "------=_Mixed_20261216090507042--\r\n";
    QString error;
    const QByteArray actual = buildMessage(m, &error);
    // Checked before the bytes, so that a refusal shows its reason and not a long comparison with
    // nothing.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(actual, expected);
}

void TestMime::alternativeOnly()
{
    MailMessage m = sampleHeaders();
    // Unquoted, the comma in this name would split it into two recipients.
    m.to = {{"Smith, Bob", "bob@example.com"}};
    m.subject = "Plain subject";
    m.body = MimePart::multipart("alternative", "b1", {MimePart::text("plain", "x")});
    const QByteArray expected =
        "Date: Wed, 16 Dec 2026 09:05:07 +0200\r\n"
        "From: Corvane Software Release Notes <notes@corvane.co.za>\r\n"
        "To: \"Smith, Bob\" <bob@example.com>\r\n"
        "Subject: Plain subject\r\n"
        "Message-ID: <0123456789abcdef0123456789abcdef@corvane.co.za>\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/alternative; boundary=\"b1\"\r\n"
        "\r\n"
        "--b1\r\n"
        "Content-Type: text/plain; charset=\"UTF-8\"\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n"
        "\r\n"
        "x\r\n"
        "--b1--\r\n";
    QCOMPARE(buildMessage(m), expected);

    // A long ASCII attachment name continues over numbered parameters.
    MimePart part = MimePart::attachment(QString(70, 'n') + ".txt", "abc");
    // The name has 74 characters, and as a plain quoted parameter its line would be 82 long. It is
    // cut after 60: the first piece makes a line of 77 with its prefix and semicolon, and the
    // other 14 follow in the second parameter.
    m.body = MimePart::multipart("mixed", "b2", {part});
    const QByteArray built = buildMessage(m);
    QVERIFY(built.contains("Content-Type: text/plain;\r\n name*0*=UTF-8''" + QByteArray(60, 'n')
                           + ";\r\n name*1*=" + QByteArray(10, 'n') + ".txt\r\n"));
    // Even a text file goes as base64 when attached, so its line ends are not changed as those of
    // a text body are.
    QVERIFY(built.contains("Content-Transfer-Encoding: base64\r\n"));
}

// Puts line breaks into every text that ends up in a header. Names, subject and file name are made
// harmless and the message is still built; a recipient address with a line break stops the build.
void TestMime::headerInjectionNeverReachesTheWire()
{
    MailMessage m = sampleHeaders();
    m.from.name = "Eve\r\nBcc: victim@example.com";
    m.to = {{"Name\nX-Evil: 1", "ann@example.com"}};
    m.subject = "Hello\r\nBcc: victim@example.com";
    m.body = MimePart::multipart("mixed", "b",
                                 {MimePart::attachment("a\r\nX-Evil: 1.pdf", "data")});
    const QByteArray built = buildMessage(m);
    QVERIFY(!built.isEmpty());
    const QByteArray head = built.left(built.indexOf("\r\n\r\n"));
    // Looks at the whole message, not just the top headers, because the attachment's name is
    // written into the headers of its own part.
    for (const QByteArray &line : built.split('\n')) {
        QVERIFY2(!line.startsWith("Bcc:") && !line.startsWith("X-Evil"), line.constData());
        // Every line break on the wire is CR LF.
        QVERIFY(line.isEmpty() || line == built.split('\n').last() || line.endsWith('\r'));
    }
    // The words remain, but inside the subject: CR and LF became the two blanks.
    QVERIFY(head.contains("Subject: Hello  Bcc: victim@example.com\r\n"));
    // In a file name CR and LF each become an underscore, not a blank.
    QVERIFY(built.contains("filename=\"a__X-Evil: 1.pdf\""));

    // An address is refused outright rather than repaired.
    m.to = {{QString(), "ann@example.com\r\nRCPT TO:<x@y.z>"}};
    QString error;
    QVERIFY(buildMessage(m, &error).isEmpty());
    QVERIFY(error.startsWith("Invalid e-mail address"));
    QVERIFY(!error.contains('\r') && !error.contains('\n'));
}

void TestMime::refusesBrokenTrees()
{
    MailMessage m = sampleHeaders();
    QString error;
    // A multipart without parts would have delimiters around nothing, so the builder reports it.
    m.body = MimePart::multipart("alternative", "b");
    QVERIFY(buildMessage(m, &error).isEmpty());
    QCOMPARE(error, QString("A multipart part has no parts"));
    // The boundary is written between quotes in the Content-Type header, where this quote would
    // end it too early.
    m.body = MimePart::multipart("alternative", "bad\"boundary", {MimePart::text("plain", "x")});
    QVERIFY(buildMessage(m, &error).isEmpty());
    m.body = MimePart::text("plain", "x");
    m.to.clear();
    QVERIFY(buildMessage(m, &error).isEmpty());
    QCOMPARE(error, QString("No recipient"));
    // A fresh message brings the recipients back. With the list still empty, the refusal could
    // come from that and not from the bad sender.
    m = sampleHeaders();
    m.from.address = "not an address";
    m.body = MimePart::text("plain", "x");
    QVERIFY(buildMessage(m, &error).isEmpty());
}

// The payload column is what the reader must see in the first leaf. It differs from body where a
// line break was given as LF, since that arrives as CR LF.
void TestMime::readBackWhole_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("file"); // empty: a plain text alone
    QTest::addColumn<QString>("payload");

    // The byte-order mark is invisible and easily lost in decoding, so it stands in the middle of
    // a name that has to come back unchanged.
    const QString zoe = QString::fromUtf8("Zo\u00eb\ufeff M\u00fcller");
    QTest::newRow("byte-order marks in the subject")
        << QString::fromUtf8("\ufeffStart \u200b\ufeff end") << "Ann" << "x" << "" << "x";
    QTest::newRow("byte-order mark in a name") << "s" << zoe << "x" << "" << "x";
    // A message ends with a line break: a body that has one gets no second.
    QTest::newRow("plain text ending in a line break")
        << "s" << "Ann" << "only text\n" << "" << "only text\r\n";
    QTest::newRow("plain text without a line break at its end")
        << "s" << "Ann" << "only text" << "" << "only text";
    QTest::newRow("plain text ending in two line breaks")
        << "s" << "Ann" << "only text\n\n" << "" << "only text\r\n\r\n";
    // A quoted name that looks like an encoded word would be decoded by the reader.
    QTest::newRow("file named like an encoded word")
        << "s" << "Ann" << "x" << "=?UTF-8?B?SGk=?=.txt" << "x";
    QTest::newRow("file name with a byte-order mark")
        << "s" << "Ann" << "x" << QString::fromUtf8("\ufeffNotes.txt") << "x";
}

// Read back by Python's e-mail parser, every text arrives as it was given.
void TestMime::readBackWhole()
{
    QFETCH(QString, subject);
    QFETCH(QString, name);
    QFETCH(QString, body);
    QFETCH(QString, file);
    QFETCH(QString, payload);
    MailMessage m = sampleHeaders();
    m.from.name = name;
    m.subject = subject;
    m.body = MimePart::text("plain", body);
    // The text part built above is passed in as the first child before the result replaces it, so
    // the file always comes second.
    if (!file.isEmpty())
        m.body = MimePart::multipart("mixed", "b1", {m.body, MimePart::attachment(file, "PK")});
    const QJsonObject parsed = ReadMailWithPython(buildMessage(m));
    if (parsed.isEmpty())
        QSKIP("cannot run /usr/bin/python3 to read the message back");
    QCOMPARE(parsed.value("defects").toInt(), 0);
    QCOMPARE(parsed.value("subject").toString(), subject);
    QCOMPARE(parsed.value("from_names").toVariant().toStringList(), QStringList{name});
    const QJsonArray parts = parsed.value("parts").toArray();
    // Leaves are counted without the multipart node around them: the text alone, or the text and
    // the file.
    QCOMPARE(parts.size(), file.isEmpty() ? 1 : 2);
    QCOMPARE(parts.at(0)["payload"].toString(), payload);
    if (!file.isEmpty())
        QCOMPARE(parts.at(1)["filename"].toString(), file);
}

// Runs the tests without a GUI application, so no display is needed. The moc output is included
// below because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestMime)
#include "tst_mime.moc"
