#include "platform/os/CodePageText.h"

#include "platform/os/SafeFile.h"

#include <QStringEncoder>

namespace crv::os {

namespace {
QString g_codePage = QStringLiteral("windows-1252");
}

QString textCodePage()
{
    return g_codePage;
}

void setTextCodePage(const QString &name)
{
    QStringEncoder probe(name.toLatin1().constData());
    g_codePage = (!name.isEmpty() && probe.isValid()) ? name : QStringLiteral("windows-1252");
}

QByteArray encodeCodePage(const QString &text, const QString &codePage)
{
    return encodeCodePage(text, codePage, nullptr);
}

QByteArray encodeCodePage(const QString &text, const QString &codePage, qsizetype *replaced)
{
    if (replaced)
        *replaced = 0;
    QStringEncoder enc(codePage.toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (!enc.isValid())
        return text.toLatin1();
    QByteArray whole = enc.encode(text);
    if (!enc.hasError() && whole.count('\x1a') == text.count(QChar(0x1a)))
        return whole;
    // Some characters are outside the code page: write each of them as a plain '?'.
    // A character beyond the BMP (a surrogate pair) is one character and gets one '?'.
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            len = 2;
        const QString unit = text.mid(i, len);
        i += len - 1;
        QStringEncoder one(codePage.toLatin1().constData(), QStringConverter::Flag::Stateless);
        QByteArray bytes = one.encode(unit);
        if (one.hasError() || bytes.isEmpty() || (bytes == "\x1a" && unit != u"\x1a")) {
            bytes = "?";
            if (replaced)
                ++*replaced;
        }
        out += bytes;
    }
    return out;
}

bool writeCodePageLines(const QString &path, const QStringList &lines, bool ownerOnly,
                        QString *error)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return WriteFileChecked(path, encodeCodePage(text), error,
                            ownerOnly ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      : QFileDevice::Permissions());
}

} // namespace crv::os
