#include "platform/os/IniFile.h"

#include "platform/os/CodePageText.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace crv::os {

QString IniFile::norm(const QString &name)
{
    return name.trimmed().toCaseFolded();
}

QString IniFile::unquote(const QString &value)
{
    // One pair of enclosing quotes is removed, which is how a value keeps edge blanks.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

bool IniFile::load(const QString &path, QString *error)
{
    m_lines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The configuration file %1 cannot be read: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    // Read one byte past the bound, so that neither a huge file nor an endless device is
    // taken into memory.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize) {
        if (error)
            *error = QStringLiteral("The configuration file %1 is larger than 1 MB; it is not "
                                    "read.")
                         .arg(QDir::toNativeSeparators(path));
        return false;
    }
    parse(bytes);
    return true;
}

void IniFile::parse(const QByteArray &bytes)
{
    m_lines.clear();
    QByteArray data = bytes;
    m_bom = data.startsWith("\xEF\xBB\xBF");
    if (m_bom)
        data.remove(0, 3);

    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)QString(utf8.decode(data)); // decoded only when taken as a string
    m_utf8 = !utf8.hasError();
    // Made in place: a converter moved from a temporary loses its code page here.
    QStringDecoder utf8Lines(QStringDecoder::Utf8);
    QStringDecoder cp1252Lines("windows-1252");
    QStringDecoder &decoder = m_utf8 ? utf8Lines : cp1252Lines;
    m_crlf = data.contains("\r\n") || !data.contains('\n');

    // Split on the bytes: a line break is the same byte in both encodings, and each line keeps
    // its bytes and line end as read, so that writing back changes only the lines set.
    QString section;
    const QList<QByteArray> raw = data.split('\n');
    for (int i = 0; i < raw.size(); ++i) {
        const bool last = i == raw.size() - 1;
        if (last && raw.at(i).isEmpty())
            break; // the text ended with a line break
        Line line;
        line.raw = raw.at(i);
        if (line.raw.endsWith('\r')) {
            line.raw.chop(1);
            line.end = "\r";
        }
        if (!last)
            line.end += '\n';
        line.text = decoder.isValid() ? QString(decoder.decode(line.raw))
                                      : QString::fromLatin1(line.raw);
        const QString t = line.text.trimmed();
        if (t.startsWith(u'[')) {
            const int close = t.indexOf(u']');
            section = norm(close > 0 ? t.mid(1, close - 1) : t.mid(1));
            line.isHeader = true;
        } else if (!t.startsWith(u';')) {
            const int eq = line.text.indexOf(u'=');
            if (eq > 0)
                line.key = norm(line.text.left(eq));
        }
        line.section = section;
        m_lines.append(line);
    }
}

bool IniFile::toBytes(QByteArray *out, QString *error) const
{
    const QByteArray eol = m_crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    static const QString cp1252 = QStringLiteral("windows-1252");
    QByteArray bytes;
    if (m_bom)
        bytes = "\xEF\xBB\xBF";
    QString section;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines.at(i);
        if (line.isHeader)
            section = line.text.trimmed();
        if (!line.raw.isNull()) {
            bytes += line.raw;
        } else if (m_utf8) {
            bytes += line.text.toUtf8();
        } else {
            qsizetype replaced = 0;
            bytes += encodeCodePage(line.text, cp1252, &replaced);
            if (replaced > 0) {
                out->clear();
                if (error)
                    *error = QStringLiteral("%1 %2 holds characters that %3 cannot hold, the "
                                            "code page of the file (it is not UTF-8); save the "
                                            "file as UTF-8 to keep such a value")
                                 .arg(section, line.text.left(line.text.indexOf(u'=')).trimmed(),
                                      cp1252);
                return false;
            }
        }
        // A line that was the last one without a line end gets one when lines follow it.
        bytes += line.end.isEmpty() && i + 1 < m_lines.size() ? eol : line.end;
    }
    *out = bytes;
    return true;
}

int IniFile::findLine(const QString &section, const QString &key) const
{
    const QString s = norm(section);
    const QString k = norm(key);
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines.at(i);
        if (!line.isHeader && !line.key.isEmpty() && line.section == s && line.key == k)
            return i;
    }
    return -1;
}

QString IniFile::value(const QString &section, const QString &key,
                       const QString &defaultValue) const
{
    const int i = findLine(section, key);
    if (i < 0)
        return defaultValue;
    const QString &text = m_lines.at(i).text;
    return unquote(text.mid(text.indexOf(u'=') + 1).trimmed());
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return findLine(section, key) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList names;
    QStringList seen;
    for (const Line &line : m_lines) {
        if (!line.isHeader || seen.contains(line.section))
            continue;
        seen.append(line.section);
        const QString t = line.text.trimmed();
        const int close = t.indexOf(u']');
        names.append((close > 0 ? t.mid(1, close - 1) : t.mid(1)).trimmed());
    }
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    const QString s = norm(section);
    QStringList names;
    QStringList seen;
    for (const Line &line : m_lines) {
        if (line.isHeader || line.key.isEmpty() || line.section != s || seen.contains(line.key))
            continue;
        seen.append(line.key);
        names.append(line.text.left(line.text.indexOf(u'=')).trimmed());
    }
    return names;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // Values with edge blanks or enclosing quotes are written quoted so they read back as set.
    QString stored = value;
    if (value != value.trimmed() || unquote(value) != value)
        stored = u'"' + value + u'"';
    Line line;
    line.text = key + u'=' + stored;
    line.section = norm(section);
    line.key = norm(key);
    line.end = m_crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");

    const int i = findLine(section, key);
    if (i >= 0) {
        // Written anew; the line end it had stays.
        m_lines[i].text = line.text;
        m_lines[i].raw = QByteArray();
        return;
    }
    // Append after the last line of the first matching section.
    int last = -1;
    bool inSection = false;
    for (int j = 0; j < m_lines.size(); ++j) {
        const Line &l = m_lines.at(j);
        if (l.isHeader) {
            if (inSection)
                break;
            inSection = l.section == line.section;
            if (inSection)
                last = j;
        } else if (inSection && !l.text.trimmed().isEmpty()) {
            last = j;
        }
    }
    if (last >= 0) {
        m_lines.insert(last + 1, line);
        return;
    }
    if (!m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty())
        m_lines.append(Line{QString(), m_lines.last().section, QString(), false, {}, line.end});
    m_lines.append(
        Line{u'[' + section.trimmed() + u']', line.section, QString(), true, {}, line.end});
    m_lines.append(line);
}

void IniFile::remove(const QString &section, const QString &key)
{
    for (int i = findLine(section, key); i >= 0; i = findLine(section, key))
        m_lines.removeAt(i);
}

} // namespace crv::os
