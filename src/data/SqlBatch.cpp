#include "data/SqlBatch.h"

#include <algorithm>

TSqlBatch gSQLBatch;

QString TSqlBatch::text() const
{
    return m_lines.join(QStringLiteral("\r\n"));
}

void TSqlBatch::append(const QString &line, const QStringList &secrets,
                       const QVariantList &binds)
{
    m_lines.append(line);
    m_binds.append(binds);
    addSecrets(secrets);
}

void TSqlBatch::appendRowWrite(const QString &line, const QString &rowProbe,
                               const QStringList &secrets)
{
    m_probes.insert(int(m_lines.size()), rowProbe);
    append(line, secrets);
}

void TSqlBatch::addSecrets(const QStringList &secrets)
{
    for (const QString &secret : secrets) {
        if (!secret.isEmpty() && !m_secrets.contains(secret))
            m_secrets.append(secret);
    }
}

void TSqlBatch::appendStatement(const QString &statement, const QVariantList &binds)
{
    // A sync queues one text for every row: each row's line is the same shared string, so
    // neither the line nor, later, its translation or prepared statement is made again.
    if (m_lastLine.isNull() || statement != m_lastStatement) {
        m_lastStatement = statement;
        m_lastLine = statement + QStringLiteral(" ;");
    }
    m_lines.append(m_lastLine);
    m_binds.append(binds);
}

void TSqlBatch::encodeValues()
{
    m_encoded = std::make_shared<const crv::sql::EncodedRows>(m_binds);
}

void TSqlBatch::appendBatch(const TSqlBatch &other)
{
    for (auto it = other.m_probes.cbegin(); it != other.m_probes.cend(); ++it)
        m_probes.insert(int(m_lines.size()) + it.key(), it.value());
    if (m_lines.isEmpty()) {
        m_lines = other.m_lines;
        m_binds = other.m_binds;
        m_encoded = other.m_encoded;
    } else {
        m_lines += other.m_lines;
        m_binds += other.m_binds;
    }
    addSecrets(other.m_secrets);
}

void TSqlBatch::clear()
{
    m_lines.clear();
    m_binds.clear();
    m_secrets.clear();
    m_probes.clear();
    m_encoded.reset();
}

TSqlBatch TSqlBatch::take()
{
    TSqlBatch taken = *this;
    clear(); // the target stays: the scope that set it may queue a further batch
    return taken;
}

QString TSqlBatch::maskSecrets(const QString &text, const QStringList &secrets)
{
    // Longest first, so a secret that contains another is masked whole.
    QStringList ordered = secrets;
    std::sort(ordered.begin(), ordered.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QString masked = text;
    const QString mask = QStringLiteral("********");
    for (const QString &secret : ordered) {
        if (secret.isEmpty())
            continue;
        QString literal = secret;
        literal.replace(u'\'', QLatin1String("''"));
        if (literal != secret)
            masked.replace(literal, mask);
        masked.replace(secret, mask);
    }
    return masked;
}

TSqlBatchScope::TSqlBatchScope(TSqlTarget target)
{
    gSQLBatch.clear();
    gSQLBatch.setTarget(target);
}

TSqlBatchScope::~TSqlBatchScope()
{
    gSQLBatch.clear();
    gSQLBatch.setTarget(TSqlTarget::Any);
}

bool AddSQL(const QString &statement, const QString &mode, const QStringList &secrets)
{
    if (mode.toUpper() == u"NEW")
        gSQLBatch.clear();
    gSQLBatch.append(statement + QStringLiteral(" ;"), secrets);
    return true;
}

bool AddSQL(const QString &statement, const QVariantList &binds)
{
    gSQLBatch.appendStatement(statement, binds);
    return true;
}

bool AddSQL(const TSqlBatch &batch)
{
    gSQLBatch.appendBatch(batch);
    return true;
}

bool AddRowSQL(const QString &statement, const QString &rowProbe, const QString &mode,
               const QStringList &secrets)
{
    if (mode.toUpper() == u"NEW")
        gSQLBatch.clear();
    gSQLBatch.appendRowWrite(statement + QStringLiteral(" ;"), rowProbe, secrets);
    return true;
}

void ClearSQL()
{
    gSQLBatch.clear();
}
