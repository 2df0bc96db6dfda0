#pragma once

// The resource files' lines in their code page, as the streamed write gathers them
// (ResourceFiles.cpp).

#include "platform/os/CodePageText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace resfile {

// Unicode to byte for the characters of an 8-bit code page that map to one byte both ways;
// lines are encoded through it a character at a time, and any other character takes the
// code page's own encoder, so the bytes are those of encodeCodePage.
class CodePageMap
{
public:
    explicit CodePageMap(const QString &codePage)
        : m_bytes(0x10000, qint16(-1))
    {
        QStringDecoder decoder(codePage.toLatin1().constData(),
                               QStringConverter::Flag::Stateless);
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString ch = decoder.isValid() ? decoder.decode(QByteArrayView(&byte, 1))
                                                 : QString(QChar(b));
            if (ch.size() != 1 || m_bytes[ch.at(0).unicode()] >= 0)
                continue;
            const QByteArray back = crv::os::encodeCodePage(ch, codePage);
            if (back.size() == 1 && uchar(back.at(0)) == b)
                m_bytes[ch.at(0).unicode()] = qint16(b);
        }
        for (int c = 0; c < 128; ++c)
            m_ascii = m_ascii && m_bytes[size_t(c)] == c;
    }

    /// True when ASCII stays ASCII (separators, digits, plain text are copied).
    bool asciiSafe() const { return m_ascii; }
    int byteOf(char16_t c) const { return m_bytes[c]; }

private:
    std::vector<qint16> m_bytes;
    bool m_ascii = true;
};

/// Resource lines in the code page, gathered in a large buffer that goes to the file in a few
/// big writes. Written through a cursor of its own: a cell costs a copy, not a call per piece.
class LineBuffer
{
public:
    LineBuffer(const CodePageMap &map, const QString &codePage)
        : m_map(map), m_codePage(codePage)
    {
        m_bytes.resize(FlushBytes + 64 * 1024);
        m_end = m_bytes.data();
    }

    qsizetype size() const { return m_end - m_bytes.constData(); }
    /// The lines gathered, without a copy: good until the buffer is written to again.
    QByteArray lines() const { return QByteArray::fromRawData(m_bytes.constData(), size()); }
    void clear() { m_end = m_bytes.data(); }
    bool full() const { return size() >= FlushBytes; }

    void append(QByteArrayView bytes)
    {
        char *out = room(bytes.size());
        if (!bytes.isEmpty())
            std::memcpy(out, bytes.data(), size_t(bytes.size()));
        m_end = out + bytes.size();
    }
    void separator(char c)
    {
        *room(1) = c;
        ++m_end;
    }

    void number(qint64 n)
    {
        char *out = room(24);
        m_end = std::to_chars(out, out + 24, n).ptr;
    }

    void text(const QString &text)
    {
        const qsizetype start = size();
        char *out = room(text.size());
        for (const QChar ch : text) {
            const int b = m_map.byteOf(ch.unicode());
            if (b < 0) {
                m_end = m_bytes.data() + start;
                qsizetype replaced = 0;
                append(crv::os::encodeCodePage(text, m_codePage, &replaced));
                m_replaced += int(replaced);
                return;
            }
            *out++ = char(b);
        }
        m_end = out;
    }

    /// A text cell as the engine holds it (UTF-8), for a code page that keeps ASCII: ASCII is
    /// copied as it is, anything else goes through utf8(). False, with nothing written, when
    /// the cell holds a separator, or a line end where the column may not hold one.
    bool plain(QByteArrayView cell, bool multiLine)
    {
        const qsizetype n = cell.size();
        char *out = room(n);
        const auto *p = reinterpret_cast<const uchar *>(cell.data());
        // One pass that copies and looks, without a branch per byte.
        uchar high = 0;
        bool breaks = false;
        for (qsizetype i = 0; i < n; ++i) {
            const uchar c = p[i];
            out[i] = char(c);
            high |= c;
            breaks |= (c == '|') | (!multiLine & ((c == '\r') | (c == '\n')));
        }
        if (breaks)
            return false;
        if (high & 0x80)
            utf8(cell);
        else
            m_end = out + n;
        return true;
    }

    // Copies ASCII runs as they are and maps the 2- and 3-byte sequences through the table;
    // anything else (characters outside it, malformed bytes) goes through text().
    void utf8(QByteArrayView cell)
    {
        const qsizetype start = size();
        const auto *p = reinterpret_cast<const uchar *>(cell.data());
        const qsizetype n = cell.size();
        // The code page's text is never longer than the UTF-8 one.
        char *out = room(n);
        qsizetype i = 0;
        auto cont = [&](qsizetype k) { return k < n && (p[k] & 0xC0) == 0x80; };
        while (i < n) {
            const uchar c = p[i];
            if (c < 0x80) {
                *out++ = char(c);
                ++i;
                continue;
            }
            char16_t u = 0;
            if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) {
                u = char16_t(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
                i += 2;
            } else if (c >= 0xE0 && c <= 0xEF && cont(i + 1) && cont(i + 2)) {
                u = char16_t(((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
                i += 3;
                if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF))
                    u = 0;
            }
            const int b = u ? m_map.byteOf(u) : -1;
            if (b < 0) {
                m_end = m_bytes.data() + start;
                text(QString::fromUtf8(cell));
                return;
            }
            *out++ = char(b);
        }
        m_end = out;
    }

    static constexpr qsizetype FlushBytes = 4 * 1024 * 1024;
    /// Characters written so far as "?" because the code page lacks them.
    int replacedCharacters() const { return m_replaced; }

private:
    /// Room for n more bytes at the cursor; the cursor itself stays where it is.
    char *room(qsizetype n)
    {
        if (m_bytes.size() - size() < n) {
            const qsizetype used = size();
            m_bytes.resize(std::max(m_bytes.size() * 2, used + n + 64 * 1024));
            m_end = m_bytes.data() + used;
        }
        return m_end;
    }

    const CodePageMap &m_map;
    const QString &m_codePage;
    QByteArray m_bytes;
    char *m_end = nullptr;
    int m_replaced = 0;
};

} // namespace resfile
