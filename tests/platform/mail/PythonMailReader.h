/*
 * Feeds a raw message to a Python script through standard input and turns the JSON it prints into
 * one object. The script parses the bytes twice: as they came for the subject, tree and payloads,
 * and with the blanks between adjacent encoded words removed for the names and addresses.
 */
#pragma once

// Reads a message with Python's own e-mail parser (policy=default): an independent view of
// the structure, the decoded headers and the decoded payloads. Empty when /usr/bin/python3
// cannot run; the caller skips then.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

inline QJsonObject ReadMailWithPython(const QByteArray &eml)
{
    // "tree": the parts as nested nodes; "parts": the leaves in order.
    const char script[] = R"py(import sys, json, re, email, email.policy
raw = sys.stdin.buffer.read()
msg = email.message_from_bytes(raw, policy=email.policy.default)
# RFC 2047 (6.2): the white space between two adjacent encoded words is not text. Python
# 3.11 drops it in unstructured texts such as the subject, but keeps it as a blank inside a
# display name; the addresses are read from the headers with it taken out.
head, sep, body = raw.partition(b"\r\n\r\n")
joined = re.sub(rb"\?=(?:\r\n)?[ \t]+(?==\?)", b"?=", head) + sep + body
addr = email.message_from_bytes(joined, policy=email.policy.default)
leaves = []
def walk(part):
    node = {"type": part.get_content_type()}
    if part.is_multipart():
        node["parts"] = [walk(p) for p in part.iter_parts()]
    else:
        node["filename"] = part.get_filename() or ""
        node["charset"] = part.get_content_charset() or ""
        payload = part.get_payload(decode=True) or b""
        node["payload"] = payload.decode("utf-8", "replace")
        leaves.append(node)
    return node
def names(header):
    return [a.display_name for a in header.addresses] if header else []
def addresses(header):
    return [a.addr_spec for a in header.addresses] if header else []
tree = walk(msg)
print(json.dumps({"subject": str(msg["subject"]), "from": str(msg["from"]),
                  "to": str(msg["to"]), "date": str(msg["date"] or ""),
                  "headers": [k.lower() for k in msg.keys()],
                  "type": msg.get_content_type(),
                  "from_names": names(addr["from"]), "from_addresses": addresses(addr["from"]),
                  "to_names": names(addr["to"]), "to_addresses": addresses(addr["to"]),
                  "message_id": str(msg["message-id"] or ""),
                  "defects": len(msg.defects), "tree": tree, "parts": leaves}))
)py";
    QProcess proc;
    // The script travels as the argument of -c, which leaves standard input free for the message.
    proc.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"),
                                                    QString::fromLatin1(script)});
    if (!proc.waitForStarted(10000))
        return {};
    proc.write(eml);
    // The script reads until its input ends. Without this close it would wait for more until the
    // time limit below.
    proc.closeWriteChannel();
    if (!proc.waitForFinished(20000)) {
        // The short wait after the kill lets the process end before proc is destroyed.
        proc.kill();
        proc.waitForFinished(2000);
        return {};
    }
    // Output that is not a JSON object gives an empty object here, the same answer as a failed
    // start or a timeout.
    return QJsonDocument::fromJson(proc.readAllStandardOutput()).object();
}
