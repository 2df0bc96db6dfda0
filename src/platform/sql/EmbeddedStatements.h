#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace crv::sql {

/// A value's kind read in place: QVariant::metaType() is a call into the library, and the
/// values of a batch's rows are asked for theirs a few million times.
inline QMetaType kindOf(const QVariant &v)
{
    return v.data_ptr().type();
}

constexpr QMetaType kTextKind = QMetaType::fromType<QString>();

/// The text a value of kTextKind holds, read in place.
inline const QString &textOf(const QVariant &v)
{
    return *static_cast<const QString *>(v.constData());
}

/// Copies text to out as long as its characters are ASCII, one byte each (the short texts most
/// values are); returns the end of the copy, whole when it holds text.size() bytes. *nul tells
/// whether a NUL was among the characters copied.
inline char *copyAscii(QStringView text, char *out, bool *nul)
{
    const char16_t *c = text.utf16(), *stop = c + text.size();
    bool zero = false;
    while (c != stop && *c < 0x80) {
        zero |= *c == 0;
        *out++ = char(*c++);
    }
    *nul = zero;
    return out;
}

/// Binds UTF-8 text of n bytes whose next byte is a NUL. Told so, by a negative length, the
/// engine reads the text in place wherever it needs a terminated string (the length checks of
/// every text column, functions); told the length only, it copies the text to terminate it
/// each time. A text with a NUL of its own is bound by its length, which keeps all of it.
int bindTerminatedText(sqlite3_stmt *st, int index, const char *text, qsizetype n,
                       void (*dispose)(void *));
/// The same, for a text whose NUL of its own, if any, the caller knows of already.
int bindTerminatedText(sqlite3_stmt *st, int index, const char *text, qsizetype n,
                       bool holdsNul, void (*dispose)(void *));

/// A statement kept prepared on a connection, with the parameters its text names.
struct KeptStatement
{
    sqlite3_stmt *statement = nullptr;
    QList<int> bound;
    bool inUse = false; ///< handed out and not yet given back
};

/// A prepared statement from prepareStep.
struct PreparedStep
{
    sqlite3_stmt *statement = nullptr; ///< null on an error or for text without a statement
    int rc = 0;                         ///< the engine's result code of preparing
    int userParams = 0;                 ///< leading parameters the caller binds from its values
    QList<int> bound;                   ///< the parameters the statement's text names
    KeptStatement *kept = nullptr;      ///< the connection's kept statement it is, if one
};

/// Prepares one translated step. Writes (INSERT, UPDATE, DELETE) and conditions are kept on
/// the connection with their string literals turned into bound values, so the same statement
/// with other values runs without being compiled again; any other text is prepared as it is.
PreparedStep prepareStep(sqlite3 *db, const QByteArray &sql, bool condition);
/// The same for text as the translator gives it; a text without literals is found again on
/// its own, without being converted or scanned.
PreparedStep prepareStep(sqlite3 *db, const QString &sql, bool condition);
/// Hands a statement from prepareStep back: reset for its next run, or finalized.
void finishStep(const PreparedStep &step);
/// Runs one fixed statement (BEGIN, COMMIT, SAVEPOINT, RELEASE ...) kept prepared on the
/// connection; false with the engine's message in *error.
bool execKept(sqlite3 *db, const char *sql, QString *error);
/// Finalizes the statements kept for a connection; call before the connection is closed.
void releaseSteps(sqlite3 *db);

} // namespace crv::sql
