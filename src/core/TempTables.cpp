#include "core/TempTables.h"

#include "core/Globals.h"
#include "data/DataModules.h"
#include "data/SqlBatch.h"
#include "platform/sql/Connection.h"
#include "platform/ui/Modal.h"

namespace {

/// Set when a column without a type was added to the pending statement.
bool sTypelessColumn = false;
QString sTypelessName;

} // namespace

QString TempTableColumnType(const QString &typeCode, int size)
{
    if (typeCode == QLatin1String("C"))
        return QStringLiteral("nvarchar(") + QString::number(size)
               + QStringLiteral(") NOT NULL ,");
    if (typeCode == QLatin1String("X"))
        return QStringLiteral("nvarchar(max) NOT NULL ,");
    if (typeCode == QLatin1String("F"))
        return QStringLiteral("float DEFAULT 0 NOT NULL, ");
    if (typeCode == QLatin1String("M"))
        return QStringLiteral("money DEFAULT 0 NOT NULL, ");
    if (typeCode == QLatin1String("I"))
        return QStringLiteral("int DEFAULT 0 NOT NULL, ");
    if (typeCode == QLatin1String("P"))
        return QStringLiteral("Image, ");
    return {};
}

void BeginTempTable(const QString &name)
{
    DropTempTable(name);
    sTypelessColumn = false;
    sTypelessName.clear();
    gTempTableSQL = QStringLiteral("CREATE TABLE [dbo].[") + name.trimmed() + QStringLiteral("] (")
                    + QStringLiteral("[RecID]") + QString(18, u' ')
                    + QStringLiteral("int IDENTITY(1, 1) NOT NULL, ");
}

void AddTempTableColumn(const QString &column, const QString &typeCode, int size)
{
    const QString type = TempTableColumnType(typeCode, size);
    if (type.isEmpty() && !sTypelessColumn) {
        sTypelessColumn = true;
        sTypelessName = column;
    }
    gTempTableSQL += u'[' + column + QStringLiteral("]  ") + type;
}

bool CreateTempTable()
{
    QString sql = gTempTableSQL;
    while (!sql.isEmpty() && sql.back().isSpace())
        sql.chop(1);
    sql.chop(1);
    sql += u')';
    gTempTableSQL = sql;
    if (sTypelessColumn) {
        // SQL Server refuses a column without a type; the embedded engine would accept it, so
        // the statement is refused here on both.
        ClearSQL();
        crv::ui::Modal::critical(nullptr, QStringLiteral("Error"),
                                 QStringLiteral("SQL Error\nColumn [") + sTypelessName
                                     + QStringLiteral("] of the temporary table has no type."));
        return false;
    }
    AddSQL(sql, QStringLiteral("NEW"));
    return gData.rem_ExecSQL(1);
}

bool DropTempTable(const QString &name)
{
    const QString n = name.trimmed();
    AddSQL(QStringLiteral("IF OBJECT_ID(") + crv::sql::SqlQuote(QStringLiteral("tempdb..") + n)
               + QStringLiteral(") IS NOT NULL ") + QStringLiteral("  DROP TABLE ") + n,
           QStringLiteral("NEW"));
    return gData.rem_ExecSQL(1);
}
