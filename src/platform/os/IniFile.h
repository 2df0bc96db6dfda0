#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace crv::os {

/// An INI file read with Windows profile semantics: section and key names match
/// case-insensitively after trimming, values are trimmed and lose one pair of enclosing quotes,
/// no escapes, no inline comments, no continuation lines, the first duplicate wins. Writing
/// changes only the lines of the values set: every other byte, a byte-order mark and each
/// line's own line end included, is written back as it was read.
class IniFile
{
public:
    IniFile() = default;

    /// No configuration file is near this size; a larger one is refused unread.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    /// Reads a file; false (an empty document, error naming the file) when it cannot be read
    /// or is larger than MaxFileSize.
    bool load(const QString &path, QString *error = nullptr);
    /// Parses bytes: UTF-8 (with or without BOM) when valid, else windows-1252.
    void parse(const QByteArray &bytes);
    /// Writes the document back in its encoding and line ends. A file that is not UTF-8 stays
    /// in windows-1252, as programs that read it in that code page expect: a value set with a
    /// character the code page lacks cannot be written (it would read back as another value),
    /// and then out is left empty and false returned, error naming the section and key.
    bool toBytes(QByteArray *out, QString *error = nullptr) const;

    /// The value of a key, or the default when the section or key is missing.
    QString value(const QString &section, const QString &key,
                  const QString &defaultValue = QString()) const;
    bool contains(const QString &section, const QString &key) const;
    /// Section names in file order (first spelling of each).
    QStringList sections() const;
    /// Key names of a section in file order (first of duplicates).
    QStringList keys(const QString &section) const;

    /// Sets a value: the first matching line is rewritten, else a line is added to the
    /// section, else a new section is appended.
    void setValue(const QString &section, const QString &key, const QString &value);
    /// Removes every line of a key in a section.
    void remove(const QString &section, const QString &key);

private:
    struct Line
    {
        QString text;
        QString section; // normalised name of the section the line is in
        QString key;     // normalised key, empty for other lines
        bool isHeader = false;
        QByteArray raw; // the bytes as read, line end apart; null for a line written anew
        QByteArray end; // the line end as read ("\r\n", "\n", "\r" or none)
    };
    static QString norm(const QString &name);
    static QString unquote(const QString &value);
    int findLine(const QString &section, const QString &key) const;

    QList<Line> m_lines;
    bool m_utf8 = true;
    bool m_bom = false;
    bool m_crlf = true;
};

} // namespace crv::os
