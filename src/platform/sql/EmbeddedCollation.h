#pragma once

#include <QByteArrayView>
#include <QString>

struct sqlite3;
struct UCollator;

namespace crv::sql {

/// The text rules of the embedded engine, named after the server's collations they stand for.
/// Every one ignores trailing blanks, as the server does when it compares text.
enum class TextRule {
    CiAs, ///< case ignored for every letter, accents kept; the default of every text column
    CsAs, ///< case and accents kept
    CiAi  ///< case and accents ignored
};

/// The collation names registered on every embedded connection.
inline constexpr const char *kCollationCiAs = "CRV_CI_AS";
inline constexpr const char *kCollationCsAs = "CRV_CS_AS";
inline constexpr const char *kCollationCiAi = "CRV_CI_AI";

/// Compares UTF-8 texts by one rule, as the collation of that rule does: letters ordered by
/// the Unicode collation algorithm (ICU, root order: an accented letter beside its base letter),
/// trailing blanks ignored. Texts of ASCII letters, digits and blanks take a shortcut that gives
/// the very same answers. One object serves one thread at a time.
class TextCollator
{
public:
    explicit TextCollator(TextRule rule);
    ~TextCollator();
    TextCollator(const TextCollator &) = delete;
    TextCollator &operator=(const TextCollator &) = delete;

    /// Negative, zero or positive as a sorts before, equal to or after b.
    int compare(QByteArrayView a, QByteArrayView b);
    /// The same comparison, always through ICU (the reference the shortcut is checked against).
    int compareByIcu(QByteArrayView a, QByteArrayView b);

private:
    UCollator *collator();
    TextRule m_rule;
    UCollator *m_collator = nullptr;
};

/// Registers the three text rules on a connection; call right after open.
bool registerEmbeddedCollations(sqlite3 *db, QString *error = nullptr);

} // namespace crv::sql
