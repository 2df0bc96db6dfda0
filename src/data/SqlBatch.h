#pragma once

#include <QString>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>

#include "platform/sql/EncodedRows.h"

#include <memory>

/// The database a batch was filled for. Any: not tagged, every executor takes it.
enum class TSqlTarget { Any, Common, Company, Remote };

/// The shared SQL batch: one statement per line, each ending in " ;", run by an executor in
/// one transaction. Values marked secret are masked in error files.
class TSqlBatch
{
public:
    /// Statement lines as they will be run.
    const QStringList &lines() const { return m_lines; }
    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    /// The lines joined by CR LF: the batch's text.
    QString text() const;
    /// The values bound to the "?" placeholders of line i (empty for a line without any).
    const QVariantList &binds(int i) const
    {
        static const QVariantList none;
        return i >= 0 && i < m_binds.size() ? m_binds.at(i) : none;
    }
    /// The embedded engine's encoding of line i's values (made by encodeValues()), or none.
    crv::sql::EncodedRow encoded(int i) const
    {
        return m_encoded ? m_encoded->row(i) : crv::sql::EncodedRow{};
    }
    /// Encodes the values of the lines so far once, for a batch that runs against many
    /// databases; the batches it is appended to whole share the encoding.
    void encodeValues();
    /// Values that error files must not show.
    const QStringList &secrets() const { return m_secrets; }
    /// The probe of line i when it is the write of a row a window read (appendRowWrite): a
    /// SELECT that counts the row by its key; empty for any other line.
    QString rowProbe(int i) const { return m_probes.value(i); }
    TSqlTarget target() const { return m_target; }

    void append(const QString &line, const QStringList &secrets = {},
                const QVariantList &binds = {});
    /// Appends the write of one row a window read: an UPDATE or DELETE whose WHERE holds the
    /// row's key and what the window read. It must write the row; when it writes none the
    /// executor stops there, undoes the batch and tells by rowProbe (a SELECT COUNT(*) of the
    /// row by its key) whether the row is gone or was changed (LastRowCheck()).
    void appendRowWrite(const QString &line, const QString &rowProbe,
                        const QStringList &secrets = {});
    /// Appends a statement's line (the statement with its " ;") with its values; rows of one
    /// statement text share one line, built once.
    void appendStatement(const QString &statement, const QVariantList &binds);
    /// Appends the lines, values and secrets of a batch built beforehand; into an empty batch
    /// they are shared, not copied (the same upserts run against many databases).
    void appendBatch(const TSqlBatch &other);
    /// Marks the batch as filled for one database (kept until set again).
    void setTarget(TSqlTarget target) { m_target = target; }
    /// Empties lines and secrets; the target stays.
    void clear();

    /// Takes the lines and secrets (with a copy of the target) and leaves the batch empty.
    TSqlBatch take();

    /// Text with every secret (as typed and as an SQL literal with doubled quotes) masked.
    static QString maskSecrets(const QString &text, const QStringList &secrets);

private:
    /// Adds the secrets not marked yet (empty ones mask nothing).
    void addSecrets(const QStringList &secrets);

    QStringList m_lines;
    QStringList m_secrets;
    QList<QVariantList> m_binds; // one entry per line
    QHash<int, QString> m_probes; // the lines that write a row a window read
    // The encoding of the first lines' values; the lines are never changed once appended.
    std::shared_ptr<const crv::sql::EncodedRows> m_encoded;
    // The last statement given to appendStatement() and its line.
    QString m_lastStatement;
    QString m_lastLine;
    TSqlTarget m_target = TSqlTarget::Any;
};

/// Fills a batch for one database inside one handler: starts it empty and tagged, and discards
/// whatever was left unrun when the handler ends, so no statement reaches another database.
class TSqlBatchScope
{
public:
    explicit TSqlBatchScope(TSqlTarget target);
    ~TSqlBatchScope();
    TSqlBatchScope(const TSqlBatchScope &) = delete;
    TSqlBatchScope &operator=(const TSqlBatchScope &) = delete;
};

/// The process-wide batch.
extern TSqlBatch gSQLBatch;

/// Queues one statement: mode "NEW" (any case) empties the batch first; secrets are values
/// inside the statement (passwords) that error files mask. Returns true.
bool AddSQL(const QString &statement, const QString &mode = QString(),
            const QStringList &secrets = {});
/// Queues one statement whose "?" placeholders take the values in order, as bound parameters:
/// one text serves many rows, so the engine prepares it once.
bool AddSQL(const QString &statement, const QVariantList &binds);
/// Queues every statement of a batch built beforehand, with its values (its target is not taken).
bool AddSQL(const TSqlBatch &batch);
/// Queues the write of one row a window read (TSqlBatch::appendRowWrite), in mode "NEW" or not
/// as AddSQL. Returns true.
bool AddRowSQL(const QString &statement, const QString &rowProbe,
               const QString &mode = QString(), const QStringList &secrets = {});
/// Empties the batch.
void ClearSQL();

/// How the write of a row a window read fared in the last batch an executor ran.
enum class TRowCheck {
    Held,    ///< no such write failed: it wrote its row, or the batch had none
    Changed, ///< the row is there but another user changed it since it was read
    Gone     ///< the row is gone: another user deleted it since it was read
};
