#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace crv::mail {

/// One mailbox: an address with an optional display name.
struct MailAddress
{
    QString name;
    QString address;
};

/// True for a plain addr-spec "local@domain" without blanks, control characters or brackets.
bool isValidAddress(const QString &address);

/// Parses a list of mailboxes separated by commas or semicolons, each "addr", "Name <addr>"
/// or "\"Last, First\" <addr>". False with *error set on the first malformed entry.
bool parseAddressList(const QString &text, QList<MailAddress> *out, QString *error = nullptr);

/// One node of a MIME tree: a multipart container (boundary and parts) or a leaf.
struct MimePart
{
    QString contentType;   ///< "multipart/mixed", "text/plain", "application/pdf" ...
    QString charset;       ///< text leaves: "UTF-8"
    QByteArray body;       ///< leaf content (text leaves: UTF-8 with any line breaks)
    QString fileName;      ///< set for an attachment (Content-Disposition: attachment)
    QString boundary;      ///< multipart containers
    QList<MimePart> parts; ///< multipart containers

    /// A text leaf ("plain", "html") in UTF-8; line breaks become CR LF on the wire.
    static MimePart text(const QString &subtype, const QString &text);
    /// A multipart container ("mixed", "alternative").
    static MimePart multipart(const QString &subtype, const QString &boundary,
                              const QList<MimePart> &parts = {});
    /// An attachment leaf; the type comes from the file name's extension.
    static MimePart attachment(const QString &fileName, const QByteArray &data);
};

/// A whole message; date, message id and boundaries are given so output is reproducible.
struct MailMessage
{
    MailAddress from;
    QList<MailAddress> to;
    QString subject;
    QDateTime date;
    QString messageId; ///< without angle brackets
    MimePart body;
};

/// Serialises a message to RFC 5322 bytes with CR LF line ends. Header texts are encoded
/// (RFC 2047 words, RFC 2231 file names) and never carry a raw CR or LF; header lines are
/// folded to at most 78 octets wherever a blank allows it, and none passes 998. Empty result with
/// *error set when an address is invalid or a container lacks a boundary.
QByteArray buildMessage(const MailMessage &message, QString *error = nullptr);

/// "Tue, 16 Dec 2026 09:05:07 +0200" (RFC 5322 date, English names, the date's offset).
QByteArray formatDate(const QDateTime &date);
/// A new unique message id "<32 hex digits>@<domain>" (domain "localhost" when empty).
QString newMessageId(const QString &domain);
/// Quoted-printable body: line breaks become CR LF, lines at most 76 characters.
QByteArray encodeQuotedPrintable(const QByteArray &utf8);
/// Base64 in lines of 76 characters joined by CR LF (no line break after the last).
QByteArray encodeBase64Lines(const QByteArray &data);
/// Header text folded at its blanks into lines of at most 78 octets when it is plain printable
/// ASCII whose every run fits a line and it has no outer blanks; else RFC 2047 "B" words in
/// UTF-8 (64 characters each), one a line. `used` is the length of the header name and ": "
/// on the first line (at most 14).
QByteArray encodeHeaderText(const QString &text, int used);
/// Content type of a file name by its extension; "application/octet-stream" when unknown.
QString contentTypeForFile(const QString &fileName);

} // namespace crv::mail
