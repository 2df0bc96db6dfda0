#include "platform/mail/Mime.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>

namespace crv::mail {

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");
constexpr int kMaxLine = 78;

// Header texts come from users and files: no control character may reach the header, or a
// CR LF could start a header of its own.
QString withoutControls(const QString &text, QChar replacement = QLatin1Char(' '))
{
    QString result = text;
    for (QChar &c : result) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = replacement;
    }
    return result;
}

bool isPrintableAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// RFC 5322 atext plus the blank: a display name made only of these needs no quotes.
bool isAtomText(const QString &text)
{
    static const QString specials = QStringLiteral("!#$%&'*+-/=?^_`{|}~ ");
    for (QChar c : text) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && !specials.contains(c))
            return false;
    }
    return true;
}

// Splits text into RFC 2047 "B" words of at most 39 UTF-8 bytes each (64 characters, well
// within the 75 allowed), never inside a character. Blanks go inside the words, so leading,
// trailing and repeated blanks survive: the white space between two encoded words is not text.
QList<QByteArray> encodedWords(const QString &text)
{
    constexpr int maxBytes = 39;
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // One character, a surrogate pair taken whole. Converted as UTF-16, never through a
        // decoder that would take a leading U+FEFF for a byte-order mark and drop it.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size()
                                         && text.at(i + 1).isLowSurrogate()
                                     ? 2
                                     : 1;
        const QByteArray bytes = QStringView(text).mid(i, length).toUtf8();
        i += length - 1;
        if (!chunk.isEmpty() && chunk.size() + bytes.size() > maxBytes) {
            words << " =?UTF-8?B?" + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty())
        words << " =?UTF-8?B?" + chunk.toBase64() + "?=";
    return words;
}

// Cuts text into pieces that each start with a run of blanks (the first gets one put before
// it): a header may fold before any piece, and unfolding gives back every blank.
QList<QByteArray> blankPieces(const QByteArray &text)
{
    const QByteArray spaced = ' ' + text;
    QList<QByteArray> pieces;
    for (qsizetype i = 0; i < spaced.size(); ++i) {
        if (spaced.at(i) == ' ' && (i == 0 || spaced.at(i - 1) != ' '))
            pieces << QByteArray();
        pieces.last() += spaced.at(i);
    }
    return pieces;
}

bool everyPieceFitsALine(const QList<QByteArray> &pieces)
{
    return std::all_of(pieces.cbegin(), pieces.cend(),
                       [](const QByteArray &piece) { return piece.size() <= kMaxLine; });
}

// Writes "Name:" and its pieces (each starting with a blank), folding before a piece that
// would take the line past 78 octets. A piece longer than a line stays whole: only an address
// or a message id can be (an address is at most 254 octets), so no line passes 998 octets.
QByteArray folded(const QByteArray &head, const QList<QByteArray> &pieces)
{
    // RFC 2047 allows a line that holds an encoded word 76 characters.
    constexpr int maxEncodedLine = 76;
    QByteArray out = head;
    qsizetype line = head.size();
    bool lineEncoded = false;
    bool headOnly = true;
    for (const QByteArray &piece : pieces) {
        const bool encoded = piece.contains("=?");
        const int limit = lineEncoded || encoded ? maxEncodedLine : kMaxLine;
        // Folding right after the name only helps a piece that then fits its own line.
        const bool helps = !headOnly || piece.size() <= limit;
        if (line + piece.size() > limit && helps) {
            out += kCrLf;
            line = 0;
            lineEncoded = false;
        }
        out += piece;
        line += piece.size();
        lineEncoded = lineEncoded || encoded;
        headOnly = false;
    }
    return out;
}

// A display name as pieces: an atom phrase or a quoted string (both fold at their blanks) when
// it is plain ASCII, else encoded words; also encoded words when a run without blanks is too
// long for one line.
QList<QByteArray> displayNamePieces(const QString &name)
{
    const QString clean = withoutControls(name).trimmed();
    if (clean.isEmpty())
        return {};
    if (isPrintableAscii(clean) && !clean.contains(QLatin1String("=?"))) {
        QList<QByteArray> pieces;
        // Readers join the words of a phrase with one blank; repeated blanks need quotes.
        if (isAtomText(clean) && !clean.contains(QLatin1String("  "))) {
            pieces = blankPieces(clean.toLatin1());
        } else {
            QString quoted = clean;
            quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
            quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
            pieces = blankPieces('"' + quoted.toLatin1() + '"');
        }
        if (everyPieceFitsALine(pieces))
            return pieces;
    }
    return encodedWords(clean);
}

QList<QByteArray> mailboxPieces(const MailAddress &mailbox)
{
    const QByteArray address = mailbox.address.toLatin1();
    QList<QByteArray> pieces = displayNamePieces(mailbox.name);
    pieces << (pieces.isEmpty() ? ' ' + address : " <" + address + '>');
    return pieces;
}

// A header of mailboxes separated by commas.
QByteArray mailboxHeader(const QByteArray &head, const QList<MailAddress> &mailboxes)
{
    QList<QByteArray> pieces;
    for (const MailAddress &mailbox : mailboxes) {
        if (!pieces.isEmpty())
            pieces.last() += ',';
        pieces << mailboxPieces(mailbox);
    }
    return folded(head, pieces);
}

bool isAttrChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || QByteArrayView("!#$&+-.^_`|~").contains(c);
}

// A Content-Type or Content-Disposition parameter; non-ASCII or long values use RFC 2231
// (charset, percent-encoding and numbered continuations).
QByteArray parameter(const QString &name, const QString &value)
{
    constexpr int chunkLimit = 60;
    const QByteArray key = name.toLatin1();
    // A quoted value that looks like an encoded word is decoded by mail readers: such a
    // value goes in the RFC 2231 form too.
    if (isPrintableAscii(value) && !value.contains(QLatin1Char('"'))
        && !value.contains(QLatin1Char('\\')) && !value.contains(QLatin1String("=?"))
        && value.size() <= chunkLimit) {
        return ";" + kCrLf + ' ' + key + "=\"" + value.toLatin1() + '"';
    }
    QList<QByteArray> tokens;
    qsizetype total = 0;
    for (char c : value.toUtf8()) {
        if (isAttrChar(c))
            tokens << QByteArray(1, c);
        else
            tokens << '%' + QByteArray::number(uchar(c), 16).toUpper().rightJustified(2, '0');
        total += tokens.last().size();
    }
    if (total <= chunkLimit)
        return ";" + kCrLf + ' ' + key + "*=UTF-8''" + tokens.join();
    // Numbered continuations, each line with its ";" within 78 octets.
    QByteArray result;
    qsizetype t = 0;
    for (int i = 0; t < tokens.size(); ++i) {
        const QByteArray head = ' ' + key + '*' + QByteArray::number(i) + "*="
                                + (i == 0 ? QByteArray("UTF-8''") : QByteArray());
        QByteArray chunk = tokens.at(t++);
        while (t < tokens.size() && chunk.size() + tokens.at(t).size() <= chunkLimit
               && head.size() + chunk.size() + tokens.at(t).size() + 1 <= kMaxLine)
            chunk += tokens.at(t++);
        result += ";" + kCrLf + head + chunk;
    }
    return result;
}

bool isValidBoundary(const QString &boundary)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-Za-z'()+_,\\-./:=? ]{0,69}[0-9A-Za-z'()+_,\\-./:=?]$"));
    return pattern.match(boundary).hasMatch();
}

bool serialise(const MimePart &part, QByteArray *out, QString *error)
{
    const bool multipart = part.contentType.startsWith(QLatin1String("multipart/"),
                                                       Qt::CaseInsensitive);
    QByteArray &o = *out;
    const QByteArray type = ' ' + withoutControls(part.contentType).toLatin1();
    if (multipart) {
        if (!isValidBoundary(part.boundary)) {
            if (error)
                *error = QStringLiteral("Invalid MIME boundary");
            return false;
        }
        if (part.parts.isEmpty()) {
            if (error)
                *error = QStringLiteral("A multipart part has no parts");
            return false;
        }
        o += folded("Content-Type:", {type + ';', " boundary=\"" + part.boundary.toLatin1() + '"'})
             + kCrLf + kCrLf;
        for (const MimePart &child : part.parts) {
            o += "--" + part.boundary.toLatin1() + kCrLf;
            if (!serialise(child, out, error))
                return false;
            o += kCrLf;
        }
        o += "--" + part.boundary.toLatin1() + "--" + kCrLf;
        return true;
    }

    const QString fileName = withoutControls(QFileInfo(part.fileName).fileName(),
                                             QLatin1Char('_'));
    if (part.charset.isEmpty()) {
        o += folded("Content-Type:", {type});
    } else {
        o += folded("Content-Type:", {type + ';', " charset=\"" + withoutControls(part.charset)
                                                                     .toLatin1() + '"'});
    }
    if (!fileName.isEmpty())
        o += parameter(QStringLiteral("name"), fileName);
    o += kCrLf;
    const bool text = part.contentType.startsWith(QLatin1String("text/"), Qt::CaseInsensitive)
                      && fileName.isEmpty();
    o += "Content-Transfer-Encoding: " + QByteArray(text ? "quoted-printable" : "base64")
         + kCrLf;
    if (!fileName.isEmpty())
        o += "Content-Disposition: attachment" + parameter(QStringLiteral("filename"), fileName)
             + kCrLf;
    o += kCrLf;
    o += text ? encodeQuotedPrintable(part.body) : encodeBase64Lines(part.body);
    return true;
}

} // namespace

bool isValidAddress(const QString &address)
{
    // Deliberately plain: one "@", something on both sides, no blanks, controls, brackets,
    // quotes or list separators, printable ASCII only.
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~\\-]+@[A-Za-z0-9](?:[A-Za-z0-9\\-.]*"
                       "[A-Za-z0-9])?$"));
    return address.size() <= 254 && pattern.match(address).hasMatch()
           && !address.contains(QLatin1String(".."));
}

bool parseAddressList(const QString &text, QList<MailAddress> *out, QString *error)
{
    QList<MailAddress> result;
    QStringList entries;
    QString current;
    bool quoted = false;
    int angle = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted && c == QLatin1Char('\\') && i + 1 < text.size()) {
            current += c;
            current += text.at(++i);
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('<'))
            ++angle;
        else if (!quoted && c == QLatin1Char('>'))
            --angle;
        if (!quoted && angle == 0 && (c == QLatin1Char(',') || c == QLatin1Char(';'))) {
            entries << current;
            current.clear();
            continue;
        }
        current += c;
    }
    entries << current;

    for (const QString &raw : std::as_const(entries)) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        // A typed list never holds control characters; one here is an attempt to add a
        // header or command of its own.
        if (withoutControls(entry) != entry) {
            if (error)
                *error = QStringLiteral("Invalid e-mail address: %1").arg(withoutControls(entry));
            return false;
        }
        MailAddress mailbox;
        const qsizetype open = entry.lastIndexOf(QLatin1Char('<'));
        if (open >= 0 && entry.endsWith(QLatin1Char('>'))) {
            mailbox.address = entry.mid(open + 1, entry.size() - open - 2).trimmed();
            QString name = entry.left(open).trimmed();
            if (name.size() >= 2 && name.startsWith(QLatin1Char('"'))
                && name.endsWith(QLatin1Char('"'))) {
                name = name.mid(1, name.size() - 2);
                name.replace(QRegularExpression(QStringLiteral("\\\\(.)")),
                             QStringLiteral("\\1"));
            }
            mailbox.name = name;
        } else {
            mailbox.address = entry;
        }
        if (!isValidAddress(mailbox.address)) {
            if (error)
                *error = QStringLiteral("Invalid e-mail address: %1")
                             .arg(withoutControls(entry));
            return false;
        }
        result << mailbox;
    }
    if (out)
        *out = result;
    return true;
}

MimePart MimePart::text(const QString &subtype, const QString &text)
{
    MimePart part;
    part.contentType = QStringLiteral("text/") + subtype;
    part.charset = QStringLiteral("UTF-8");
    part.body = text.toUtf8();
    return part;
}

MimePart MimePart::multipart(const QString &subtype, const QString &boundary,
                             const QList<MimePart> &parts)
{
    MimePart part;
    part.contentType = QStringLiteral("multipart/") + subtype;
    part.boundary = boundary;
    part.parts = parts;
    return part;
}

MimePart MimePart::attachment(const QString &fileName, const QByteArray &data)
{
    MimePart part;
    part.fileName = QFileInfo(fileName).fileName();
    part.contentType = contentTypeForFile(part.fileName);
    part.body = data;
    return part;
}

QByteArray buildMessage(const MailMessage &message, QString *error)
{
    if (!isValidAddress(message.from.address)) {
        if (error)
            *error = QStringLiteral("Invalid sender address: %1")
                         .arg(withoutControls(message.from.address));
        return {};
    }
    for (const MailAddress &mailbox : message.to) {
        if (!isValidAddress(mailbox.address)) {
            if (error)
                *error = QStringLiteral("Invalid e-mail address: %1")
                             .arg(withoutControls(mailbox.address));
            return {};
        }
    }
    if (message.to.isEmpty()) {
        if (error)
            *error = QStringLiteral("No recipient");
        return {};
    }

    QByteArray out;
    out += "Date: " + formatDate(message.date) + kCrLf;
    out += mailboxHeader("From:", {message.from}) + kCrLf;
    out += mailboxHeader("To:", message.to) + kCrLf;
    out += "Subject: " + encodeHeaderText(message.subject, 9) + kCrLf;
    const QByteArray id = withoutControls(message.messageId).remove(QLatin1Char(' ')).toLatin1();
    out += folded("Message-ID:", {" <" + id + '>'}) + kCrLf;
    out += "MIME-Version: 1.0" + kCrLf;
    if (!serialise(message.body, &out, error))
        return {};
    // A message ends with a line break; a body that ends with one already gets no other, or
    // the reader would find an empty line more than was written. A text without one ends in a
    // soft line break, which the reader takes for no text at all.
    const MimePart &body = message.body;
    if (!body.contentType.startsWith(QLatin1String("multipart/"), Qt::CaseInsensitive)
        && !out.endsWith(kCrLf)) {
        const bool quotedPrintable = body.contentType.startsWith(QLatin1String("text/"),
                                                                 Qt::CaseInsensitive)
                                     && body.fileName.isEmpty();
        out += quotedPrintable ? '=' + kCrLf : kCrLf;
    }
    return out;
}

QByteArray formatDate(const QDateTime &date)
{
    const QLocale c = QLocale::c();
    const int offset = date.offsetFromUtc() / 60;
    const int absolute = qAbs(offset);
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(absolute / 60, 2, 10, QLatin1Char('0'))
                             .arg(absolute % 60, 2, 10, QLatin1Char('0'));
    return (c.toString(date, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

QString newMessageId(const QString &domain)
{
    const QString host = domain.trimmed().isEmpty() ? QStringLiteral("localhost")
                                                    : withoutControls(domain).trimmed();
    return QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char('@') + host;
}

QByteArray encodeQuotedPrintable(const QByteArray &utf8)
{
    QByteArray normalised = utf8;
    normalised.replace("\r\n", "\n");
    normalised.replace('\r', '\n');
    const QList<QByteArray> lines = normalised.split('\n');

    QByteArray out;
    for (int l = 0; l < lines.size(); ++l) {
        const QByteArray &line = lines.at(l);
        int length = 0;
        for (int i = 0; i < line.size(); ++i) {
            const uchar b = uchar(line.at(i));
            const bool last = i + 1 == line.size();
            QByteArray token;
            // A leading full stop is encoded so no relay ever reads it as end of data.
            const bool literal = ((b >= 33 && b <= 126 && b != '=')
                                  || ((b == ' ' || b == '\t') && !last))
                                 && !(b == '.' && length == 0);
            if (literal)
                token = QByteArray(1, char(b));
            else
                token = '=' + QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
            if (length + token.size() > 75) {
                out += "=" + kCrLf;
                length = 0;
                if (token == ".")
                    token = "=2E";
            }
            out += token;
            length += int(token.size());
        }
        if (l + 1 < lines.size())
            out += kCrLf;
    }
    return out;
}

QByteArray encodeBase64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); i += 76) {
        if (i > 0)
            out += kCrLf;
        out += encoded.mid(i, 76);
    }
    return out;
}

QByteArray encodeHeaderText(const QString &text, int used)
{
    const QString clean = withoutControls(text);
    if (clean.isEmpty())
        return {};
    // Stands for the header name and colon: `used` counts the blank after the colon, and the
    // pieces bring their own.
    const QByteArray head(qMax(used - 1, 0), 'x');
    QList<QByteArray> pieces = encodedWords(clean);
    // Plain text as is, folded at its blanks, when every run fits a line (the first beside the
    // name). Outer blanks would be lost after the colon or in the fold: those texts are encoded.
    if (isPrintableAscii(clean) && !clean.contains(QLatin1String("=?"))
        && !clean.startsWith(QLatin1Char(' ')) && !clean.endsWith(QLatin1Char(' '))) {
        const QList<QByteArray> plain = blankPieces(clean.toLatin1());
        if (head.size() + plain.first().size() <= kMaxLine && everyPieceFitsALine(plain))
            pieces = plain;
    }
    return folded(head, pieces).mid(head.size() + 1);
}

QString contentTypeForFile(const QString &fileName)
{
    static const QList<QPair<QString, QString>> types = {
        {"pdf", "application/pdf"},
        {"htm", "text/html"},
        {"html", "text/html"},
        {"txt", "text/plain"},
        {"csv", "text/csv"},
        {"xml", "application/xml"},
        {"xls", "application/vnd.ms-excel"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"png", "image/png"},
        {"zip", "application/zip"},
    };
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const auto &type : types) {
        if (type.first == suffix)
            return type.second;
    }
    return QStringLiteral("application/octet-stream");
}

} // namespace crv::mail
