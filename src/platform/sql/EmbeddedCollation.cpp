#include "platform/sql/EmbeddedCollation.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace crv::sql {

namespace {

qsizetype trimmedSize(QByteArrayView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return n;
}

// Letters, digits and the blank: the characters whose root-order weights are plain byte order
// once letters are folded to lower case (blank < digits < letters, no accents, no contractions).
// Each byte's weight, its lower-case form for those, 0 for any other byte.
constexpr std::array<uchar, 256> kSimpleWeight = [] {
    std::array<uchar, 256> w{};
    w[' '] = ' ';
    for (int c = '0'; c <= '9'; ++c)
        w[size_t(c)] = uchar(c);
    for (int c = 'a'; c <= 'z'; ++c) {
        w[size_t(c)] = uchar(c);
        w[size_t(c - 'a' + 'A')] = uchar(c);
    }
    return w;
}();

constexpr int kUnknown = 2;

// The answer for two simple texts (trailing blanks already cut), or kUnknown when either holds
// anything else. One pass: bytes both texts share are skipped once they are known simple.
int compareSimple(const uchar *a, qsizetype na, const uchar *b, qsizetype nb, bool caseCounts)
{
    const qsizetype n = std::min(na, nb);
    int caseOrder = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const uchar x = a[i], y = b[i];
        const uchar fx = kSimpleWeight[x];
        if (fx == 0)
            return kUnknown;
        if (x == y)
            continue;
        const uchar fy = kSimpleWeight[y];
        if (fy == 0)
            return kUnknown;
        if (fx != fy)
            return fx < fy ? -1 : 1;
        // Same letter in another case: at the third level lower case comes first.
        if (caseOrder == 0)
            caseOrder = x > y ? -1 : 1;
    }
    if (na != nb) {
        // A longer text sorts after its prefix when what follows has weight of its own.
        const uchar next = na > nb ? a[n] : b[n];
        if (kSimpleWeight[next] == 0)
            return kUnknown;
        return na < nb ? -1 : 1;
    }
    return caseCounts ? caseOrder : 0;
}

int collate(void *arg, int na, const void *a, int nb, const void *b)
{
    auto *collator = static_cast<TextCollator *>(arg);
    return collator->compare(QByteArrayView(static_cast<const char *>(a), na),
                             QByteArrayView(static_cast<const char *>(b), nb));
}

void destroy(void *arg)
{
    delete static_cast<TextCollator *>(arg);
}

} // namespace

TextCollator::TextCollator(TextRule rule)
    : m_rule(rule)
{
}

TextCollator::~TextCollator()
{
    if (m_collator)
        ucol_close(m_collator);
}

UCollator *TextCollator::collator()
{
    if (m_collator)
        return m_collator;
    UErrorCode status = U_ZERO_ERROR;
    // The root order: the server's general Latin collation sorts the same way for the letters
    // the suite's data hold.
    m_collator = ucol_open("", &status);
    if (U_FAILURE(status) || !m_collator) {
        m_collator = nullptr;
        return nullptr;
    }
    const UColAttributeValue strength = m_rule == TextRule::CiAs   ? UCOL_SECONDARY
                                        : m_rule == TextRule::CiAi ? UCOL_PRIMARY
                                                                   : UCOL_TERTIARY;
    ucol_setAttribute(m_collator, UCOL_STRENGTH, strength, &status);
    // "é" typed as one character or as "e" and an accent is the same text.
    ucol_setAttribute(m_collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    return m_collator;
}

int TextCollator::compare(QByteArrayView a, QByteArrayView b)
{
    const qsizetype na = trimmedSize(a), nb = trimmedSize(b);
    const int quick = compareSimple(reinterpret_cast<const uchar *>(a.data()), na,
                                    reinterpret_cast<const uchar *>(b.data()), nb,
                                    m_rule == TextRule::CsAs);
    if (quick != kUnknown)
        return quick;
    // The same bytes are the same text under every rule, without asking ICU.
    if (na == nb && (na == 0 || std::memcmp(a.data(), b.data(), size_t(na)) == 0))
        return 0;
    return compareByIcu(a, b);
}

int TextCollator::compareByIcu(QByteArrayView a, QByteArrayView b)
{
    const qsizetype na = trimmedSize(a), nb = trimmedSize(b);
    UCollator *c = collator();
    if (!c) {
        // Without ICU data the rule still has to be a total order: bytes.
        const int r = std::memcmp(a.data(), b.data(), size_t(std::min(na, nb)));
        return r != 0 ? r : (na < nb ? -1 : na > nb ? 1 : 0);
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(c, a.data(), int32_t(na), b.data(), int32_t(nb),
                                                &status);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

bool registerEmbeddedCollations(sqlite3 *db, QString *error)
{
    static const std::pair<const char *, TextRule> rules[] = {
        {kCollationCiAs, TextRule::CiAs},
        {kCollationCsAs, TextRule::CsAs},
        {kCollationCiAi, TextRule::CiAi},
    };
    for (const auto &[name, rule] : rules) {
        // Each connection has its own collators: ICU's are not shared between threads.
        auto *collator = new TextCollator(rule);
        const int rc = sqlite3_create_collation_v2(db, name, SQLITE_UTF8, collator, collate,
                                                   destroy);
        if (rc != SQLITE_OK) {
            delete collator; // not taken over on a failure
            if (error)
                *error = QStringLiteral("cannot register the collation %1: %2")
                             .arg(QLatin1String(name), QString::fromUtf8(sqlite3_errmsg(db)));
            return false;
        }
    }
    return true;
}

} // namespace crv::sql
