#include "platform/report/PdfTextLayer.h"

#include "platform/report/ReportLayout.h"

#include <QFile>
#include <QGlyphRun>
#include <QHash>
#include <QIODevice>
#include <QPaintEngine>
#include <QPrinter>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <map>

namespace crv::report {

namespace pdftext {

// ---------------------------------------------------------------------------------------------
// What the drawn texts say about each glyph of each font.

// The text one glyph stands for. A glyph that shows one character of the font's own map is
// certain (rank 3); one that shows a whole cluster (a ligature, a conjunct) nearly so (2); a
// glyph of a cluster drawn with several glyphs takes the characters the font maps to it (1),
// and the first glyph of such a cluster what is left over (0).
struct GlyphText
{
    QString text;
    int rank = -1;
};

struct FontGlyphs
{
    QRawFont raw;
    QHash<quint32, GlyphText> glyphs;
    QSet<QList<quint32>> runs; // glyph sequences as shaped, to place glyphs no map names
    QSet<quint32> bmpShown;    // glyphs some character below U+10000 shows (built on demand)
    bool bmpBuilt = false;
};

// Fonts by their PostScript name, as the PDF names them (a map: its entries stay where they
// are, so pointers to them stay good while more are added).
using FontTable = std::map<QByteArray, FontGlyphs>;

QByteArray comparableName(QByteArray name)
{
    name.replace(' ', "");
    name.replace('_', "");
    return name;
}

// The PostScript name (name id 6) from a font's name table.
QByteArray postscriptName(const QRawFont &raw)
{
    const QByteArray table = raw.fontTable("name");
    if (table.size() < 6)
        return {};
    const auto u16 = [&](qsizetype at) -> int {
        return at + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + at) : -1;
    };
    const int count = u16(2);
    const int strings = u16(4);
    QByteArray mac;
    for (int i = 0; i < count; ++i) {
        const qsizetype rec = 6 + qsizetype(i) * 12;
        const int platform = u16(rec);
        const int nameId = u16(rec + 6);
        const int length = u16(rec + 8);
        const int offset = u16(rec + 10);
        if (nameId != 6 || length < 0 || offset < 0)
            continue;
        const qsizetype at = qsizetype(strings) + offset;
        if (at + length > table.size())
            continue;
        const QByteArray bytes = table.mid(at, length);
        if (platform == 3 || platform == 0) {
            QString name;
            for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
                name.append(QChar(qFromBigEndian<quint16>(bytes.constData() + k)));
            return comparableName(name.toLatin1());
        }
        if (platform == 1 && mac.isEmpty())
            mac = bytes;
    }
    return comparableName(mac);
}

quint32 glyphOf(const QRawFont &raw, const QString &character)
{
    quint32 glyphs[4] = {0, 0, 0, 0};
    int count = 4;
    if (character.isEmpty() || character.size() > 2
        || !raw.glyphIndexesForChars(character.constData(), int(character.size()), glyphs,
                                     &count)
        || count < 1) {
        return 0;
    }
    return glyphs[0];
}

QStringList codePoints(const QString &text)
{
    QStringList points;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()
            && text.at(i + 1).isLowSurrogate()) {
            points.append(text.mid(i, 2));
            ++i;
        } else {
            points.append(text.mid(i, 1));
        }
    }
    return points;
}

void note(FontGlyphs &font, quint32 glyph, const QString &text, int rank)
{
    if (text.isEmpty())
        return;
    GlyphText &known = font.glyphs[glyph];
    if (rank > known.rank) {
        known.text = text;
        known.rank = rank;
    }
}

class Collector
{
public:
    FontTable fonts;
    bool sawBoxes = false; // a text of a script no installed font has

    // A text in a font: shaped word by word (no script joins or ligates across a blank), each
    // word once.
    void add(const QString &text, const QFont &font)
    {
        static const QRegularExpression breaks(
            QStringLiteral("[ \\t\\r\\n\\x{2028}\\x{2029}]+"));
        const QString fontKey = font.families().join(u',') + u'\x1e' + font.toString();
        for (const QString &word : text.split(breaks, Qt::SkipEmptyParts)) {
            if (m_done.contains(word + u'\x1e' + fontKey))
                continue;
            m_done.insert(word + u'\x1e' + fontKey);
            if (!addPlain(word, font, fontKey))
                addShaped(word, font);
        }
    }

private:
    QSet<QString> m_done;
    QHash<QString, FontGlyphs *> m_primary;

    // A word of printable ASCII without an "f" (the letter Latin fonts ligate) is drawn with
    // the font's own glyph for each letter, when the font has them all: no shaping needed.
    bool addPlain(const QString &word, const QFont &font, const QString &fontKey)
    {
        for (const QChar c : word) {
            if (c.unicode() < 0x21 || c.unicode() > 0x7E || c == u'f')
                return false;
        }
        auto it = m_primary.find(fontKey);
        if (it == m_primary.end())
            it = m_primary.insert(fontKey, fontOf(QRawFont::fromFont(font)));
        FontGlyphs *primary = it.value();
        if (!primary)
            return false;
        QList<quint32> glyphs(word.size());
        int count = int(glyphs.size());
        if (!primary->raw.glyphIndexesForChars(word.constData(), int(word.size()),
                                               glyphs.data(), &count)
            || count != word.size() || glyphs.contains(0u)) {
            return false;
        }
        for (int i = 0; i < count; ++i)
            note(*primary, glyphs.at(i), word.mid(i, 1), 3);
        return true;
    }

    void addShaped(const QString &paragraph, const QFont &font)
    {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid())
            line.setLineWidth(1e7);
        layout.endLayout();
        if (!line.isValid())
            return;
        for (const QGlyphRun &run : line.glyphRuns()) {
            FontGlyphs *target = fontOf(run.rawFont());
            if (target && run.glyphIndexes().size() > 0)
                target->runs.insert(run.glyphIndexes());
        }
        // Clusters: a grapheme's glyphs as the line asks them; graphemes that share a glyph
        // (a ligature across letters) are one cluster.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, paragraph);
        Cluster cluster;
        qsizetype start = 0;
        for (qsizetype end = graphemes.toNextBoundary(); end > 0 && start < paragraph.size();
             end = graphemes.toNextBoundary()) {
            QList<Slot> pieces;
            for (const QGlyphRun &run : line.glyphRuns(int(start), int(end - start))) {
                FontGlyphs *target = fontOf(run.rawFont());
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                for (qsizetype g = 0; g < glyphs.size(); ++g) {
                    pieces.append({target, glyphs.at(g),
                                  g < positions.size() ? positions.at(g) : QPointF()});
                }
            }
            const QString grapheme = paragraph.mid(start, end - start);
            const bool joins = std::any_of(pieces.cbegin(), pieces.cend(), [&](const Slot &s) {
                return cluster.pieces.contains(s);
            });
            if (!cluster.text.isEmpty() && !joins && !pieces.isEmpty()) {
                settle(cluster);
                cluster = Cluster();
            }
            cluster.text += grapheme;
            for (const Slot &s : std::as_const(pieces)) {
                if (!cluster.pieces.contains(s))
                    cluster.pieces.append(s);
            }
            start = end;
        }
        settle(cluster);
    }

    struct Slot
    {
        FontGlyphs *font = nullptr;
        quint32 glyph = 0;
        QPointF at;
        bool operator==(const Slot &o) const
        {
            return font == o.font && glyph == o.glyph && at == o.at;
        }
    };
    struct Cluster
    {
        QString text;
        QList<Slot> pieces;
    };

    // The fonts of glyph runs by their identity; the PostScript name is read once per font.
    QHash<QString, FontGlyphs *> m_byIdentity;

    FontGlyphs *fontOf(const QRawFont &raw)
    {
        // Qt's stand-in for a script no font has draws boxes and has no font file (nor a
        // family name to ask for).
        if (!raw.isValid())
            return nullptr;
        if (raw.fontTable("head").isEmpty()) {
            sawBoxes = true;
            return nullptr;
        }
        const QString identity = raw.familyName() + u'\x1f' + raw.styleName() + u'\x1f'
                                 + QString::number(raw.weight()) + u'\x1f'
                                 + QString::number(int(raw.style()));
        if (const auto it = m_byIdentity.constFind(identity); it != m_byIdentity.cend())
            return it.value();
        const QByteArray name = postscriptName(raw);
        FontGlyphs *font = nullptr;
        if (!name.isEmpty()) {
            font = &fonts[name];
            if (!font->raw.isValid()) {
                font->raw = raw;
                // The blanks between the words, which are shaped one by one.
                note(*font, glyphOf(raw, QStringLiteral(" ")), QStringLiteral(" "), 3);
            }
        }
        m_byIdentity.insert(identity, font);
        return font;
    }

    void settle(const Cluster &cluster) const
    {
        QList<Slot> pieces;
        for (const Slot &s : cluster.pieces) {
            if (s.font)
                pieces.append(s);
        }
        if (pieces.isEmpty())
            return;
        const QStringList points = codePoints(cluster.text);
        if (pieces.size() == 1) {
            const Slot &only = pieces.constFirst();
            const bool mapped = points.size() == 1
                                && glyphOf(only.font->raw, points.constFirst()) == only.glyph;
            note(*only.font, only.glyph, cluster.text, mapped ? 3 : 2);
            return;
        }
        // Several glyphs: each character goes to the glyph its font maps it to; what is left
        // goes to the first glyph that got nothing (or the first glyph).
        QList<QString> texts(pieces.size());
        QString left;
        for (const QString &point : points) {
            bool placed = false;
            for (qsizetype k = 0; k < pieces.size() && !placed; ++k) {
                if (texts.at(k).isEmpty()
                    && glyphOf(pieces.at(k).font->raw, point) == pieces.at(k).glyph) {
                    texts[k] = point;
                    placed = true;
                }
            }
            if (!placed)
                left += point;
        }
        for (qsizetype k = 0; k < pieces.size(); ++k)
            note(*pieces.at(k).font, pieces.at(k).glyph, texts.at(k), 1);
        if (!left.trimmed().isEmpty()) {
            qsizetype k = 0;
            while (k < pieces.size() && !texts.at(k).isEmpty())
                ++k;
            if (k == pieces.size())
                k = 0;
            note(*pieces.at(k).font, pieces.at(k).glyph, texts.at(k) + left, 0);
        }
    }
};

// Glyphs that some character below U+10000 shows: the only ones Qt's own map names.
const QSet<quint32> &bmpShown(FontGlyphs &font)
{
    if (!font.bmpBuilt) {
        font.bmpBuilt = true;
        QString all;
        all.reserve(0x10000);
        for (int c = 1; c < 0x10000; ++c) {
            if (c < 0xD800 || c > 0xDFFF)
                all.append(QChar(char16_t(c)));
        }
        QList<quint32> glyphs(all.size());
        int count = int(glyphs.size());
        if (font.raw.glyphIndexesForChars(all.constData(), int(all.size()), glyphs.data(),
                                          &count)) {
            for (int i = 0; i < count; ++i) {
                if (glyphs.at(i))
                    font.bmpShown.insert(glyphs.at(i));
            }
        }
    }
    return font.bmpShown;
}

// ---------------------------------------------------------------------------------------------
// The PDF: a classic cross-reference table, as Qt writes it.

class Pdf
{
public:
    explicit Pdf(const QByteArray &data) : m_data(data) {}

    bool load()
    {
        const qsizetype at = m_data.lastIndexOf("startxref");
        if (at < 0)
            return false;
        qsizetype pos = at + 9;
        bool ok = false;
        m_startXref = token(pos).toLongLong(&ok);
        if (!ok)
            return false;
        qint64 section = m_startXref;
        QSet<qint64> seen;
        while (section >= 0 && !seen.contains(section)) {
            seen.insert(section);
            if (!readSection(section))
                return false;
            section = m_prev;
        }
        return !m_root.isEmpty() && m_size > 0;
    }

    QList<int> objects() const
    {
        QList<int> list = m_offsets.keys();
        std::sort(list.begin(), list.end());
        return list;
    }

    // The object's text before any stream (its dictionary or value).
    QByteArray head(int object) const
    {
        const qsizetype start = bodyStart(object);
        if (start < 0)
            return {};
        qsizetype end = m_data.indexOf("endobj", start);
        const qsizetype stream = m_data.indexOf("stream", start);
        if (stream >= 0 && (end < 0 || stream < end))
            end = stream;
        return end < 0 ? QByteArray() : m_data.mid(start, end - start);
    }

    // The object's stream, inflated when it is compressed.
    QByteArray stream(int object) const
    {
        const qsizetype start = bodyStart(object);
        if (start < 0)
            return {};
        const QByteArray dict = head(object);
        qsizetype data = start + dict.size();
        if (!m_data.mid(data, 6).startsWith("stream"))
            return {};
        data += 6;
        if (m_data.mid(data, 2) == "\r\n")
            data += 2;
        else if (data < m_data.size() && (m_data.at(data) == '\n' || m_data.at(data) == '\r'))
            ++data;
        const qint64 length = integer(dict, "Length");
        if (length < 0 || data + length > m_data.size())
            return {};
        QByteArray raw = m_data.mid(data, length);
        static const QRegularExpression flate(QStringLiteral("/Filter\\s*/FlateDecode"));
        if (flate.match(QString::fromLatin1(dict)).hasMatch()) {
            // qUncompress wants the expected size in front; it grows the buffer as needed.
            QByteArray sized(4, '\0');
            qToBigEndian<quint32>(quint32(qMin<qsizetype>(raw.size() * 4, 1 << 26)),
                                  sized.data());
            raw = qUncompress(sized + raw);
        }
        return raw;
    }

    // An integer entry of a dictionary, direct or by reference; -1 when absent.
    qint64 integer(const QByteArray &dict, const char *key) const
    {
        const QRegularExpression entry(QStringLiteral("/%1\\s+(\\d+)(\\s+(\\d+)\\s+R)?")
                                           .arg(QLatin1String(key)));
        const QRegularExpressionMatch m = entry.match(QString::fromLatin1(dict));
        if (!m.hasMatch())
            return -1;
        if (m.capturedLength(2) == 0)
            return m.captured(1).toLongLong();
        bool ok = false;
        const qint64 value = head(m.captured(1).toInt()).trimmed().toLongLong(&ok);
        return ok ? value : -1;
    }

    qint64 startXref() const { return m_startXref; }
    int size() const { return m_size; }
    const QByteArray &root() const { return m_root; }
    const QByteArray &info() const { return m_info; }
    const QByteArray &id() const { return m_id; }

private:
    const QByteArray &m_data;
    QHash<int, qint64> m_offsets;
    qint64 m_startXref = -1;
    qint64 m_prev = -1;
    int m_size = 0;
    QByteArray m_root;
    QByteArray m_info;
    QByteArray m_id;

    QByteArray token(qsizetype &pos) const
    {
        while (pos < m_data.size() && QChar::isSpace(uchar(m_data.at(pos))))
            ++pos;
        const qsizetype start = pos;
        while (pos < m_data.size() && !QChar::isSpace(uchar(m_data.at(pos))))
            ++pos;
        return m_data.mid(start, pos - start);
    }

    bool readSection(qint64 at)
    {
        qsizetype pos = at;
        if (token(pos) != "xref")
            return false; // a cross-reference stream: not written by Qt
        m_prev = -1;
        for (;;) {
            qsizetype peek = pos;
            const QByteArray word = token(peek);
            if (word == "trailer") {
                pos = peek;
                break;
            }
            bool ok1 = false;
            bool ok2 = false;
            const int first = word.toInt(&ok1);
            pos = peek;
            const int count = token(pos).toInt(&ok2);
            if (!ok1 || !ok2 || count < 0)
                return false;
            for (int i = 0; i < count; ++i) {
                bool ok = false;
                const qint64 offset = token(pos).toLongLong(&ok);
                token(pos);
                const QByteArray kind = token(pos);
                if (!ok)
                    return false;
                if (kind == "n" && !m_offsets.contains(first + i))
                    m_offsets.insert(first + i, offset);
            }
        }
        const qsizetype end = m_data.indexOf("startxref", pos);
        const QString trailer = QString::fromLatin1(m_data.mid(pos, end < 0 ? -1 : end - pos));
        static const QRegularExpression size(QStringLiteral("/Size\\s+(\\d+)"));
        static const QRegularExpression root(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
        static const QRegularExpression info(QStringLiteral("/Info\\s+(\\d+\\s+\\d+\\s+R)"));
        static const QRegularExpression id(QStringLiteral("/ID\\s*(\\[[^\\]]*\\])"));
        static const QRegularExpression prev(QStringLiteral("/Prev\\s+(\\d+)"));
        if (m_size == 0)
            m_size = size.match(trailer).captured(1).toInt();
        if (m_root.isEmpty())
            m_root = root.match(trailer).captured(1).toLatin1();
        if (m_info.isEmpty())
            m_info = info.match(trailer).captured(1).toLatin1();
        if (m_id.isEmpty())
            m_id = id.match(trailer).captured(1).toLatin1();
        const QRegularExpressionMatch p = prev.match(trailer);
        if (p.hasMatch())
            m_prev = p.captured(1).toLongLong();
        return true;
    }

    qsizetype bodyStart(int object) const
    {
        const auto it = m_offsets.constFind(object);
        if (it == m_offsets.cend() || it.value() < 0 || it.value() >= m_data.size())
            return -1;
        const qsizetype obj = m_data.indexOf("obj", it.value());
        if (obj < 0 || obj > it.value() + 32)
            return -1;
        return obj + 3;
    }
};

int reference(const QString &text, const QString &key)
{
    const QRegularExpression entry(QStringLiteral("/%1\\s*\\[?\\s*(\\d+)\\s+\\d+\\s+R").arg(key));
    const QRegularExpressionMatch m = entry.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// ---------------------------------------------------------------------------------------------
// Content streams and character maps: just the tokens they are made of.

struct Token
{
    enum Kind { Name, Hex, Number, Operator, ArrayOpen, ArrayClose, Other };
    Kind kind = Other;
    QByteArray text;
};

class Tokens
{
public:
    explicit Tokens(const QByteArray &data) : m_data(data) {}

    bool next(Token &out)
    {
        const char *d = m_data.constData();
        const qsizetype n = m_data.size();
        for (;;) {
            while (m_pos < n && isWhite(d[m_pos]))
                ++m_pos;
            if (m_pos < n && d[m_pos] == '%') {
                while (m_pos < n && d[m_pos] != '\n' && d[m_pos] != '\r')
                    ++m_pos;
                continue;
            }
            break;
        }
        if (m_pos >= n)
            return false;
        const qsizetype start = m_pos;
        const char c = d[m_pos];
        if (c == '/') {
            ++m_pos;
            while (m_pos < n && !isWhite(d[m_pos]) && !isDelimiter(d[m_pos]))
                ++m_pos;
            out = {Token::Name, m_data.mid(start + 1, m_pos - start - 1)};
        } else if (c == '<' && m_pos + 1 < n && d[m_pos + 1] == '<') {
            m_pos += 2;
            out = {Token::Other, "<<"};
        } else if (c == '>' && m_pos + 1 < n && d[m_pos + 1] == '>') {
            m_pos += 2;
            out = {Token::Other, ">>"};
        } else if (c == '<') {
            const qsizetype end = m_data.indexOf('>', m_pos);
            m_pos = end < 0 ? n : end + 1;
            QByteArray hex = m_data.mid(start + 1, (end < 0 ? n : end) - start - 1);
            hex.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
            out = {Token::Hex, QByteArray::fromHex(hex)};
        } else if (c == '(') {
            int depth = 0;
            while (m_pos < n) {
                const char k = d[m_pos++];
                if (k == '\\')
                    ++m_pos;
                else if (k == '(')
                    ++depth;
                else if (k == ')' && --depth == 0)
                    break;
            }
            out = {Token::Other, m_data.mid(start, m_pos - start)};
        } else if (c == '[' || c == ']') {
            ++m_pos;
            out = {c == '[' ? Token::ArrayOpen : Token::ArrayClose, QByteArray(1, c)};
        } else if (c == '{' || c == '}' || c == ')' || c == '>') {
            ++m_pos;
            out = {Token::Other, QByteArray(1, c)};
        } else {
            while (m_pos < n && !isWhite(d[m_pos]) && !isDelimiter(d[m_pos]))
                ++m_pos;
            const QByteArray word = m_data.mid(start, m_pos - start);
            const bool number = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
            out = {number ? Token::Number : Token::Operator, word};
        }
        return true;
    }

private:
    const QByteArray &m_data;
    qsizetype m_pos = 0;

    static bool isWhite(char c)
    {
        return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
    }
    static bool isDelimiter(char c)
    {
        return c == '/' || c == '<' || c == '>' || c == '[' || c == ']' || c == '(' || c == ')'
               || c == '{' || c == '}' || c == '%';
    }
};

QString utf16(const QByteArray &bytes)
{
    QString text;
    for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
        text.append(QChar(qFromBigEndian<quint16>(bytes.constData() + k)));
    return text;
}

int code(const QByteArray &bytes)
{
    return bytes.size() == 2 ? qFromBigEndian<quint16>(bytes.constData())
                             : bytes.size() == 1 ? uchar(bytes.at(0)) : -1;
}

// A ToUnicode map: two-byte code -> text.
std::map<int, QString> readCMap(const QByteArray &cmap)
{
    std::map<int, QString> map;
    Tokens tokens(cmap);
    Token t;
    enum { None, Chars, Ranges } mode = None;
    QList<Token> operands;
    while (tokens.next(t)) {
        if (t.kind == Token::Operator) {
            if (t.text == "beginbfchar")
                mode = Chars;
            else if (t.text == "beginbfrange")
                mode = Ranges;
            else if (t.text == "endbfchar" || t.text == "endbfrange")
                mode = None;
            operands.clear();
            continue;
        }
        if (mode == None)
            continue;
        if (t.kind == Token::ArrayOpen) {
            // <lo> <hi> [<a> <b> ...]
            QList<QByteArray> targets;
            while (tokens.next(t) && t.kind != Token::ArrayClose) {
                if (t.kind == Token::Hex)
                    targets.append(t.text);
            }
            if (operands.size() == 2) {
                const int lo = code(operands.at(0).text);
                const int hi = code(operands.at(1).text);
                for (int c = lo; c >= 0 && c <= hi && c - lo < targets.size(); ++c)
                    map[c] = utf16(targets.at(c - lo));
            }
            operands.clear();
            continue;
        }
        if (t.kind != Token::Hex)
            continue;
        operands.append(t);
        if (mode == Chars && operands.size() == 2) {
            const int c = code(operands.at(0).text);
            if (c >= 0)
                map[c] = utf16(operands.at(1).text);
            operands.clear();
        } else if (mode == Ranges && operands.size() == 3) {
            const int lo = code(operands.at(0).text);
            const int hi = code(operands.at(1).text);
            QByteArray target = operands.at(2).text;
            for (int c = lo; c >= 0 && c <= hi && c - lo < 0x10000 && !target.isEmpty(); ++c) {
                map[c] = utf16(target);
                target[target.size() - 1] = char(uchar(target.back()) + 1);
            }
            operands.clear();
        }
    }
    return map;
}

QByteArray writeCMap(const std::map<int, QString> &map)
{
    QByteArray out = "/CIDInit /ProcSet findresource begin\n"
                     "12 dict begin\n"
                     "begincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n"
                     "/CMapType 2 def\n"
                     "1 begincodespacerange\n"
                     "<0000> <FFFF>\n"
                     "endcodespacerange\n";
    QList<QByteArray> lines;
    for (const auto &[c, text] : map) {
        // A reader takes up to 512 bytes per glyph; a cluster is far shorter.
        qsizetype length = qMin<qsizetype>(text.size(), 128);
        if (length < text.size() && text.at(length - 1).isHighSurrogate())
            --length;
        QByteArray target;
        for (const QChar ch : text.left(length)) {
            char buf[2];
            qToBigEndian<quint16>(ch.unicode(), buf);
            target += QByteArray(buf, 2).toHex().toUpper();
        }
        if (target.isEmpty())
            continue;
        char buf[2];
        qToBigEndian<quint16>(quint16(c), buf);
        lines.append('<' + QByteArray(buf, 2).toHex().toUpper() + "> <" + target + '>');
    }
    for (qsizetype i = 0; i < lines.size(); i += 100) {
        const qsizetype count = qMin<qsizetype>(100, lines.size() - i);
        out += QByteArray::number(count) + " beginbfchar\n";
        for (qsizetype k = i; k < i + count; ++k)
            out += lines.at(k) + '\n';
        out += "endbfchar\n";
    }
    out += "endcmap\n"
           "CMapName currentdict /CMap defineresource pop\n"
           "end\n"
           "end\n";
    return out;
}

// One text object's glyph codes in one font (a font object of the PDF).
struct Shown
{
    int font = -1;
    QList<int> codes;
};

QList<Shown> readContent(const QByteArray &content, const QHash<QByteArray, int> &fontNames)
{
    QList<Shown> shown;
    Tokens tokens(content);
    Token t;
    QList<Token> operands;
    int font = -1;
    Shown current;
    const auto flush = [&] {
        if (!current.codes.isEmpty())
            shown.append(current);
        current = Shown{font, {}};
    };
    const auto take = [&](const QByteArray &bytes) {
        for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
            current.codes.append(qFromBigEndian<quint16>(bytes.constData() + k));
    };
    while (tokens.next(t)) {
        if (t.kind == Token::ArrayOpen) {
            Token array{Token::ArrayOpen, {}};
            QByteArray strings;
            while (tokens.next(t) && t.kind != Token::ArrayClose) {
                if (t.kind == Token::Hex)
                    strings += t.text;
            }
            array.text = strings;
            operands.append(array);
            continue;
        }
        if (t.kind != Token::Operator) {
            operands.append(t);
            continue;
        }
        if (t.text == "Tf" && operands.size() >= 2
            && operands.at(operands.size() - 2).kind == Token::Name) {
            flush();
            font = fontNames.value(operands.at(operands.size() - 2).text, -1);
            current.font = font;
        } else if (t.text == "BT" || t.text == "ET") {
            flush();
        } else if ((t.text == "Tj" || t.text == "'" || t.text == "\"") && !operands.isEmpty()
                   && operands.last().kind == Token::Hex) {
            take(operands.last().text);
        } else if (t.text == "TJ" && !operands.isEmpty()
                   && operands.last().kind == Token::ArrayOpen) {
            take(operands.last().text);
        }
        operands.clear();
    }
    flush();
    return shown;
}

QHash<QByteArray, int> fontResources(const Pdf &pdf, const QString &pageHead)
{
    QString resources = pageHead;
    const int resourcesObject = reference(pageHead, QStringLiteral("Resources"));
    if (resourcesObject >= 0)
        resources = QString::fromLatin1(pdf.head(resourcesObject));
    QString fonts;
    const int fontsObject = reference(resources, QStringLiteral("Font"));
    if (fontsObject >= 0) {
        fonts = QString::fromLatin1(pdf.head(fontsObject));
    } else {
        static const QRegularExpression inline_(QStringLiteral("/Font\\s*<<([^>]*)>>"));
        fonts = inline_.match(resources).captured(1);
    }
    QHash<QByteArray, int> names;
    static const QRegularExpression entry(QStringLiteral("/([^\\s/<>\\[\\]()]+)\\s+(\\d+)\\s+\\d+\\s+R"));
    for (const QRegularExpressionMatch &m : entry.globalMatch(fonts))
        names.insert(m.captured(1).toLatin1(), m.captured(2).toInt());
    return names;
}

// ---------------------------------------------------------------------------------------------
// One font of the PDF: which glyph each code draws, and the text it stands for.

struct PdfFont
{
    int toUnicode = -1;
    QByteArray name;
    std::map<int, QString> written; // the map as Qt wrote it
    QSet<int> used;                 // codes the pages draw
    QList<QList<int>> sequences;    // runs of codes as the pages draw them
};

// Where Qt's map names a compatibility character for a glyph the texts did not show (a CJK
// radical, a Latin ligature), the character it stands for.
QString plainForm(const QString &text)
{
    // A control character (fonts map U+0000 or U+0008 to their empty glyph) is no text.
    if (std::all_of(text.cbegin(), text.cend(),
                    [](QChar c) { return c.category() == QChar::Other_Control; })) {
        return {};
    }
    if (text.size() != 1)
        return text;
    const char16_t c = text.at(0).unicode();
    const bool radical = c >= 0x2E80 && c <= 0x2FDF;
    const bool ligature = c >= 0xFB00 && c <= 0xFB06;
    return radical || ligature ? text.normalized(QString::NormalizationForm_KC) : text;
}

// Codes whose glyph Qt's map does not name: placed by finding the run they were drawn in
// among the shaped runs, where the codes around them match.
void placeUnnamed(const PdfFont &pdfFont, FontGlyphs &font, QHash<int, quint32> &glyphOfCode)
{
    QSet<int> open;
    for (const int c : pdfFont.used) {
        if (c != 0 && !glyphOfCode.contains(c))
            open.insert(c);
    }
    if (open.isEmpty())
        return;
    const QSet<quint32> &named = bmpShown(font);
    // The texts were shaped word by word: so are the pages' runs, split at the blanks.
    QList<QList<int>> words;
    for (const QList<int> &sequence : pdfFont.sequences) {
        QList<int> word;
        for (const int c : sequence) {
            const auto written = pdfFont.written.find(c);
            if (written != pdfFont.written.end() && !written->second.isEmpty()
                && written->second.trimmed().isEmpty()) {
                if (!word.isEmpty())
                    words.append(word);
                word.clear();
            } else {
                word.append(c);
            }
        }
        if (!word.isEmpty())
            words.append(word);
    }
    bool progress = true;
    while (progress && !open.isEmpty()) {
        progress = false;
        for (const QList<int> &codes : std::as_const(words)) {
            if (std::none_of(codes.cbegin(), codes.cend(), [&](int c) { return open.contains(c); }))
                continue;
            // Every placement of the codes in a shaped run; kept when all agree.
            QHash<int, quint32> agreed;
            bool first = true;
            bool conflict = false;
            for (const QList<quint32> &run : std::as_const(font.runs)) {
                for (qsizetype o = 0; o + codes.size() <= run.size() && !conflict; ++o) {
                    QHash<int, quint32> guess;
                    bool fits = true;
                    for (qsizetype j = 0; j < codes.size() && fits; ++j) {
                        const int c = codes.at(j);
                        const quint32 g = run.at(o + j);
                        if (c == 0)
                            fits = g == 0;
                        else if (const auto known = glyphOfCode.constFind(c);
                                 known != glyphOfCode.cend())
                            fits = known.value() == g;
                        else if (named.contains(g) || (guess.contains(c) && guess.value(c) != g))
                            fits = false;
                        else
                            guess.insert(c, g);
                    }
                    if (!fits)
                        continue;
                    if (first) {
                        agreed = guess;
                        first = false;
                    } else if (agreed != guess) {
                        conflict = true;
                    }
                }
                if (conflict)
                    break;
            }
            if (first || conflict)
                continue;
            for (auto it = agreed.cbegin(); it != agreed.cend(); ++it) {
                glyphOfCode.insert(it.key(), it.value());
                open.remove(it.key());
                progress = true;
            }
        }
    }
}

// Qt draws a script that no installed font has with a stand-in that has no font file: one
// square per character, which its PDF engine fills as it fills any glyph outline, so a word
// prints as a solid black bar where the screen shows empty boxes. Such a fill (a path of
// squares of one size on one line and nothing else) becomes those squares' frames.
QByteArray framedBoxes(const QByteArray &content)
{
    const QList<QByteArray> lines = content.split('\n');
    QByteArray out;
    out.reserve(content.size() + 1024);
    bool changed = false;
    qsizetype i = 0;
    static const QRegularExpression point(
        QStringLiteral("^(-?[0-9.]+) (-?[0-9.]+) ([ml])$"));
    while (i < lines.size()) {
        // A run of path lines (x y m, x y l, h) closed by a fill.
        qsizetype end = i;
        QList<QPointF> points;
        QList<QList<QPointF>> shapes;
        bool pathOnly = true;
        while (end < lines.size()) {
            const QByteArray line = lines.at(end).trimmed();
            const QRegularExpressionMatch m = point.match(QString::fromLatin1(line));
            if (m.hasMatch()) {
                if (m.captured(3) == QLatin1String("m")) {
                    if (!points.isEmpty())
                        shapes.append(points);
                    points.clear();
                }
                points.append(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()));
            } else if (line == "h") {
                // closes the subpath
            } else {
                break;
            }
            ++end;
        }
        if (!points.isEmpty())
            shapes.append(points);
        const bool fill = end < lines.size() && end > i && lines.at(end).trimmed() == "f";
        QList<QRectF> squares;
        for (const QList<QPointF> &shape : std::as_const(shapes)) {
            if (shape.size() != 5 || shape.first() != shape.last()) {
                pathOnly = false;
                break;
            }
            qreal left = shape.first().x(), right = left, top = shape.first().y(), bottom = top;
            for (const QPointF &p : shape) {
                left = qMin(left, p.x());
                right = qMax(right, p.x());
                top = qMin(top, p.y());
                bottom = qMax(bottom, p.y());
            }
            for (const QPointF &p : shape) {
                const bool onEdge = qFuzzyCompare(p.x(), left) || qFuzzyCompare(p.x(), right);
                const bool onTopOrBottom
                    = qFuzzyCompare(p.y(), top) || qFuzzyCompare(p.y(), bottom);
                pathOnly = pathOnly && onEdge && onTopOrBottom;
            }
            squares.append(QRectF(QPointF(left, top), QPointF(right, bottom)));
        }
        const auto sameBox = [&](const QRectF &r) {
            const QRectF &first = squares.constFirst();
            return qAbs(r.width() - first.width()) < 0.01
                   && qAbs(r.height() - first.height()) < 0.01
                   && qAbs(r.top() - first.top()) < 0.01;
        };
        if (fill && pathOnly && !squares.isEmpty() && squares.first().width() > 0
            && qAbs(squares.first().width() - squares.first().height()) < 0.01
            && std::all_of(squares.cbegin(), squares.cend(), sameBox)) {
            const qreal pen = qMax<qreal>(squares.first().width() / 12, 0.5);
            for (const QRectF &box : std::as_const(squares)) {
                const auto square = [&](const QRectF &r) {
                    const auto xy = [](qreal x, qreal y) {
                        return QByteArray::number(x, 'f', 4) + ' ' + QByteArray::number(y, 'f', 4);
                    };
                    out += xy(r.left(), r.top()) + " m\n" + xy(r.right(), r.top()) + " l\n"
                           + xy(r.right(), r.bottom()) + " l\n" + xy(r.left(), r.bottom())
                           + " l\nh\n";
                };
                square(box);
                square(box.adjusted(pen, pen, -pen, -pen));
            }
            out += "f*\n";
            changed = true;
            i = end + 1;
            continue;
        }
        // Not such a fill: the lines as they were.
        const qsizetype upto = qMax(end, i + 1);
        for (qsizetype k = i; k < upto && k < lines.size(); ++k) {
            out += lines.at(k);
            if (k + 1 < lines.size())
                out += '\n';
        }
        i = upto;
    }
    return changed ? out : QByteArray();
}

struct Replacement
{
    QByteArray data;
    bool compressed = false;
};

QByteArray update(const QByteArray &data, const QList<DrawnText> &texts)
{
    Pdf pdf(data);
    if (!pdf.load())
        return {};
    QHash<int, PdfFont> fonts; // by Type0 font object
    QList<int> pages;
    static const QRegularExpression type0(QStringLiteral("/Subtype\\s*/Type0\\b"));
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page\\b(?!s)"));
    static const QRegularExpression baseFont(QStringLiteral("/BaseFont\\s*/([^\\s/<>\\[\\]()]+)"));
    static const QRegularExpression identity(QStringLiteral("/Encoding\\s*/Identity-H\\b"));
    for (const int object : pdf.objects()) {
        const QString head = QString::fromLatin1(pdf.head(object));
        if (type0.match(head).hasMatch() && identity.match(head).hasMatch()) {
            PdfFont font;
            font.toUnicode = reference(head, QStringLiteral("ToUnicode"));
            QByteArray name = baseFont.match(head).captured(1).toLatin1();
            if (const qsizetype plus = name.indexOf('+'); plus == 6)
                name = name.mid(plus + 1);
            font.name = comparableName(name);
            if (font.toUnicode >= 0) {
                font.written = readCMap(pdf.stream(font.toUnicode));
                fonts.insert(object, font);
            }
        } else if (page.match(head).hasMatch()) {
            pages.append(object);
        }
    }
    QList<int> contentObjects;
    for (const int object : std::as_const(pages)) {
        const QString head = QString::fromLatin1(pdf.head(object));
        const QHash<QByteArray, int> names = fontResources(pdf, head);
        QList<int> contents;
        static const QRegularExpression list(QStringLiteral("/Contents\\s*\\[([^\\]]*)\\]"));
        static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+\\d+\\s+R"));
        if (const QRegularExpressionMatch m = list.match(head); m.hasMatch()) {
            for (const QRegularExpressionMatch &r : ref.globalMatch(m.captured(1)))
                contents.append(r.captured(1).toInt());
        } else if (const int one = reference(head, QStringLiteral("Contents")); one >= 0) {
            contents.append(one);
        }
        contentObjects += contents;
        for (const int content : std::as_const(contents)) {
            for (const Shown &shown : readContent(pdf.stream(content), names)) {
                const auto it = fonts.find(shown.font);
                if (it == fonts.end())
                    continue;
                for (const int c : shown.codes)
                    it->used.insert(c);
                it->sequences.append(shown.codes);
            }
        }
    }

    Collector collector;
    for (const DrawnText &drawn : texts)
        collector.add(drawn.text, drawn.font);

    std::map<int, Replacement> replaced;
    for (auto it = fonts.begin(); it != fonts.end(); ++it) {
        PdfFont &pdfFont = it.value();
        std::map<int, QString> mended;
        const auto known = collector.fonts.find(pdfFont.name);
        if (known == collector.fonts.end()) {
            for (const auto &[c, text] : pdfFont.written) {
                if (c != 0 && !plainForm(text).isEmpty())
                    mended[c] = plainForm(text);
            }
        } else {
            FontGlyphs &font = known->second;
            QHash<int, quint32> glyphOfCode;
            for (const auto &[c, text] : pdfFont.written) {
                if (c == 0)
                    continue;
                const quint32 glyph = glyphOf(font.raw, text);
                if (glyph)
                    glyphOfCode.insert(c, glyph);
            }
            placeUnnamed(pdfFont, font, glyphOfCode);
            QSet<int> codes = pdfFont.used;
            for (const auto &entry : pdfFont.written)
                codes.insert(entry.first);
            for (const int c : std::as_const(codes)) {
                if (c == 0)
                    continue;
                const auto glyph = glyphOfCode.constFind(c);
                const auto text = glyph == glyphOfCode.cend() ? font.glyphs.cend()
                                                                : font.glyphs.constFind(*glyph);
                if (text != font.glyphs.cend())
                    mended[c] = text->text;
                else if (const auto qt = pdfFont.written.find(c);
                         qt != pdfFont.written.end() && !plainForm(qt->second).isEmpty())
                    mended[c] = plainForm(qt->second);
            }
        }
        if (mended != pdfFont.written)
            replaced[pdfFont.toUnicode] = {writeCMap(mended), false};
    }
    if (collector.sawBoxes) {
        for (const int content : std::as_const(contentObjects)) {
            const QByteArray framed = framedBoxes(pdf.stream(content));
            if (!framed.isEmpty())
                replaced[content] = {framed, true};
        }
    }
    if (replaced.empty())
        return {};

    // An incremental update: the new objects under their old numbers, a cross-reference section
    // for them, and a trailer that points back to the file's own.
    QByteArray out;
    if (!data.endsWith('\n'))
        out += '\n';
    std::map<int, qint64> offsets;
    for (const auto &[object, replacement] : replaced) {
        offsets[object] = data.size() + out.size();
        // qCompress puts the length in front of the zlib stream.
        const QByteArray stream = replacement.compressed ? qCompress(replacement.data).mid(4)
                                                         : replacement.data;
        out += QByteArray::number(object) + " 0 obj\n<< /Length "
               + QByteArray::number(stream.size())
               + (replacement.compressed ? " /Filter /FlateDecode" : "") + " >>\nstream\n"
               + stream + "\nendstream\nendobj\n";
    }
    const qint64 xref = data.size() + out.size();
    out += "xref\n";
    for (const auto &[object, offset] : offsets) {
        out += QByteArray::number(object) + " 1\n"
               + QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    out += "trailer\n<< /Size " + QByteArray::number(pdf.size()) + " /Root " + pdf.root();
    if (!pdf.info().isEmpty())
        out += " /Info " + pdf.info();
    if (!pdf.id().isEmpty())
        out += " /ID " + pdf.id();
    out += " /Prev " + QByteArray::number(pdf.startXref()) + " >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace pdftext

QByteArray PdfTextUpdate(const QByteArray &pdf, const QList<DrawnText> &texts)
{
    return pdftext::update(pdf, texts);
}

QList<DrawnText> DrawnTexts(const ReportDocument &document)
{
    QList<DrawnText> texts;
    for (const ReportPage &page : document.pages) {
        for (const PageItem &item : page.items) {
            if (item.kind == PageItem::Text && !item.text.isEmpty())
                texts.append({item.text, reportFont(item.font, item.font.size)});
        }
    }
    return texts;
}

QList<DrawnText> DrawnTexts(const QStringList &texts, const QList<QFont> &fonts)
{
    QList<DrawnText> drawn;
    drawn.reserve(texts.size() * fonts.size());
    for (const QString &text : texts) {
        for (const QFont &font : fonts)
            drawn.append({text, font});
    }
    return drawn;
}

bool WriteMendedPdf(const QByteArray &pdf, const QList<DrawnText> &texts, QIODevice *device,
                    QString *error)
{
    const QByteArray tail = PdfTextUpdate(pdf, texts);
    if (device->write(pdf) != pdf.size() || device->write(tail) != tail.size()) {
        if (error)
            *error = device->errorString();
        return false;
    }
    return true;
}

bool MendPrintedPdf(QPrinter *printer, const QList<DrawnText> &texts, QString *error)
{
    // A preview paints through an engine of its own and writes nothing.
    if (!printer || printer->outputFormat() != QPrinter::PdfFormat
        || printer->outputFileName().isEmpty() || !printer->paintEngine()
        || printer->paintEngine()->type() != QPaintEngine::Pdf) {
        return true;
    }
    QFile file(printer->outputFileName());
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray pdf = file.readAll();
    const QByteArray tail = PdfTextUpdate(pdf, texts);
    if (tail.isEmpty())
        return true;
    if (!file.seek(pdf.size()) || file.write(tail) != tail.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        file.resize(pdf.size());
        return false;
    }
    return true;
}

} // namespace crv::report
