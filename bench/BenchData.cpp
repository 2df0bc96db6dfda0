#include "BenchData.h"

#include "platform/sql/Connection.h"
#include "platform/sql/EmbeddedCollation.h"
#include "platform/sql/EmbeddedFunctions.h"
#include "platform/sql/Schema.h"

#include <QDateTime>
#include <QTimeZone>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <vector>

namespace bench {

namespace {

const char *const kWords[] = {"STOCK",  "LEDGER", "TILL",   "DEBTOR", "CREDITOR", "VAT",
                              "BANK",   "ORDER",  "RETURN", "PRICE",  "REPORT",   "CASH",
                              "BRANCH", "TRANSFER", "AUDIT", "PAYROLL", "JOURNAL", "BUDGET"};

QString words(std::mt19937 &rng, int maxLength)
{
    std::uniform_int_distribution<int> pick(0, int(std::size(kWords)) - 1);
    QString text;
    for (;;) {
        const QString word = QLatin1String(kWords[pick(rng)]);
        if (text.size() + 1 + word.size() > maxLength)
            break;
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += word;
    }
    return text;
}

QString base36(quint32 value, int width)
{
    return QString::number(value, 36).toUpper().rightJustified(width, QLatin1Char('0'));
}

/// A raw handle on one database file, with one transaction around the inserts.
class Db
{
public:
    explicit Db(const QString &file)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE,
                            nullptr)
            != SQLITE_OK)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        // Keys of text columns are kept in the program's own text rule.
        else if (!crv::sql::registerEmbeddedFunctions(m_db, &m_error) && m_error.isEmpty())
            m_error = QStringLiteral("cannot register the embedded functions");
    }
    ~Db()
    {
        sqlite3_finalize(m_st);
        sqlite3_close(m_db);
    }
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    bool exec(const char *sql)
    {
        char *msg = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            m_error = QString::fromUtf8(msg);
            sqlite3_free(msg);
            return false;
        }
        return true;
    }
    /// Values of the first column of a query.
    QStringList column(const char *sql)
    {
        QStringList out;
        if (!prepare(sql))
            return out;
        while (sqlite3_step(m_st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_st, 0)));
        sqlite3_reset(m_st);
        return out;
    }
    bool prepare(const char *sql)
    {
        sqlite3_finalize(m_st);
        m_st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &m_st, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return false;
        }
        return true;
    }
    void bind(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, qint64 value) { sqlite3_bind_int64(m_st, index, value); }
    bool step()
    {
        const int rc = sqlite3_step(m_st);
        sqlite3_reset(m_st);
        if (rc != SQLITE_DONE) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return false;
        }
        return true;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_st = nullptr;
    QString m_error;
};

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString quote(const QString &text)
{
    QString t = text;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QLatin1String("''"))
           + QLatin1Char('\'');
}

} // namespace

QStringList sortFields()
{
    return {QStringLiteral("ModName"), QStringLiteral("Qty"), QStringLiteral("Amount"),
            QStringLiteral("Day")};
}

void makeSortRows(int rows, quint32 seed, const std::function<void(const QVariantList &)> &add)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> qty(-100000, 100000);
    std::uniform_int_distribution<int> cents(-10000000, 10000000);
    std::uniform_int_distribution<int> day(0, 3652);
    std::uniform_int_distribution<int> second(0, 86399);
    const QDateTime start(QDate(2020, 1, 1), QTime(0, 0), QTimeZone::utc());
    for (int i = 0; i < rows; ++i) {
        const QDateTime at = start.addDays(day(rng)).addSecs(second(rng));
        add({words(rng, 30), qint64(qty(rng)), cents(rng) / 100.0,
             at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
    }
}

const char *const kServerRowsSchema =
    "CREATE TABLE BenchRows (RecID int IDENTITY(1,1) NOT NULL PRIMARY KEY, Code nvarchar(10) "
    "NOT NULL, Name nvarchar(50) NOT NULL, Note nvarchar(200) NULL, Qty int NULL, Amount float "
    "NULL, Made datetime NULL, Level int NULL)";
const char *const kServerRowsSql =
    "SELECT RecID, Code, Name, Note, Qty, Amount, Made, Level FROM BenchRows ORDER BY RecID";
const char *const kServerRowsDatabase = "BenchServer";

bool makeServerRows(const QString &folder, int rows, quint32 seed, QString *error)
{
    QDir().mkpath(folder);
    const QString database = QLatin1String(kServerRowsDatabase);
    QFile::remove(folder + QLatin1Char('/') + database + QStringLiteral(".db"));
    if (!crv::sql::Connection::createEmbeddedDatabase(folder, database, error))
        return false;
    crv::sql::Connection db(QStringLiteral("benchrows"));
    if (!db.open(QStringLiteral("Server=sqlite:%1;Database=%2;").arg(folder, database))
        || !db.exec(QLatin1String(kServerRowsSchema)) || !db.beginTransaction())
        return fail(error, db.lastError());
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> qty(-100000, 100000);
    std::uniform_int_distribution<int> cents(-10000000, 10000000);
    std::uniform_int_distribution<int> day(0, 3652);
    std::uniform_int_distribution<int> second(0, 86399);
    std::uniform_int_distribution<int> script(0, 2);
    const QString greek = QString::fromUtf8("Φόρος προστιθέμενης αξίας ");
    const QString cjk = QString::fromUtf8("消費税と付加価値税 ");
    const QDateTime start(QDate(2020, 1, 1), QTime(0, 0), QTimeZone::utc());
    const QString insert = QStringLiteral("INSERT INTO BenchRows (Code, Name, Note, Qty, Amount, "
                                          "Made, Level) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < rows; ++i) {
        QString note = words(rng, 120);
        const int kind = script(rng);
        if (kind > 0)
            note = ((kind == 1 ? greek : cjk) + note).left(200);
        const QDateTime at = start.addDays(day(rng)).addSecs(second(rng));
        if (!db.exec(insert, {QLatin1Char('B') + base36(quint32(i), 6), words(rng, 50), note,
                              qty(rng), cents(rng) / 100.0,
                              at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), i % 10}))
            return fail(error, db.lastError());
    }
    if (!db.commit())
        return fail(error, db.lastError());
    return true;
}

QString companyName(int n)
{
    return QStringLiteral("BENCHCO%1").arg(n, 2, 10, QLatin1Char('0'));
}

bool makeModulesServer(const QString &folder, int rows, quint32 seed, QString *error)
{
    QDir().mkpath(folder);
    QFile::remove(folder + QStringLiteral("/CorvaneCommon.db"));
    if (!crv::sql::createEmbeddedDatabaseWithSchema(folder, QStringLiteral("CorvaneCommon"),
                                                    crv::sql::SchemaKind::Common, error))
        return false;
    Db db(folder + QStringLiteral("/CorvaneCommon.db"));
    if (!db.ok())
        return fail(error, db.error());

    std::mt19937 rng(seed);
    // Unique codes in shuffled order, so that the ordered read does real work.
    std::vector<quint32> order(rows);
    for (int i = 0; i < rows; ++i)
        order[i] = quint32(i);
    std::shuffle(order.begin(), order.end(), rng);
    std::uniform_int_distribution<int> yn(0, 1);
    std::uniform_int_distribution<int> small(0, 99);
    std::uniform_int_distribution<int> minutes(0, 480);

    // A million distinct module codes do not fit the three characters the column declares:
    // the data skip the length check (the list reads the rows the same way).
    if (!db.exec("PRAGMA ignore_check_constraints = ON") || !db.exec("BEGIN")
        || !db.prepare("INSERT INTO vcModules (Suite, ModCode, ModName, MonthEnd, Display, Swop, "
                       "AccessNo, ParamNo, EXEName, TimeOut, ProcessGL) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?)"))
        return fail(error, db.error());
    const QString yes = QStringLiteral("Y"), no = QStringLiteral("N");
    for (int i = 0; i < rows; ++i) {
        db.bind(1, QStringLiteral("CORVANE"));
        db.bind(2, QLatin1Char('M') + base36(order[i], 5));
        db.bind(3, words(rng, 30));
        db.bind(4, yn(rng) ? yes : no);
        db.bind(5, yn(rng) ? yes : no);
        db.bind(6, yn(rng) ? yes : no);
        db.bind(7, qint64(small(rng)));
        db.bind(8, qint64(small(rng)));
        db.bind(9, QStringLiteral("CRV%1.EXE").arg(small(rng)));
        db.bind(10, qint64(minutes(rng)));
        db.bind(11, yn(rng) ? yes : no);
        if (!db.step())
            return fail(error, db.error());
    }
    if (!db.exec("COMMIT"))
        return fail(error, db.error());
    return true;
}

bool makeSyncServer(const QString &folder, const QString &host, const QString &templateFile,
                    int databases, int types, quint32 seed, QStringList *upserts,
                    QString *error)
{
    QDir().mkpath(folder);
    QFile::remove(folder + QStringLiteral("/CorvaneCommon.db"));
    if (!crv::sql::createEmbeddedDatabaseWithSchema(folder, QStringLiteral("CorvaneCommon"),
                                                    crv::sql::SchemaKind::Common, error))
        return false;
    const QFileInfo tf(templateFile);
    QDir().mkpath(tf.absolutePath());
    QFile::remove(templateFile);
    if (!crv::sql::createEmbeddedDatabaseWithSchema(tf.absolutePath(), tf.completeBaseName(),
                                                    crv::sql::SchemaKind::Company, error))
        return false;

    Db db(folder + QStringLiteral("/CorvaneCommon.db"));
    if (!db.ok() || !db.exec("BEGIN"))
        return fail(error, db.error());
    if (!db.prepare("INSERT INTO vcSettings (Suite, SvrCatCode, DisplaySeq, DisplayName, DBType, "
                    "DBHost, DBDBase, DBUser, DBPswd, DBConnector) "
                    "VALUES ('CORVANE', 'ALL', ?, ?, 'C', ?, ?, 'sa', '', 'SQLOLEDB.1')"))
        return fail(error, db.error());
    for (int n = 1; n <= databases; ++n) {
        db.bind(1, qint64(n));
        db.bind(2, QStringLiteral("Bench Company %1").arg(n));
        db.bind(3, host);
        db.bind(4, companyName(n));
        if (!db.step())
            return fail(error, db.error());
    }

    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> yn(0, 1);
    std::uniform_int_distribution<int> range(1, 999999);
    const char *txTypes = "SPRJCO";
    if (!db.prepare("INSERT INTO vcSysTxTp (Suite, ModCode, TxTp, TxTpDesc, DrCr, ApplyTax, "
                    "AllowDiscount, AllowGL, TxTpType, NumRange) "
                    "VALUES ('CORVANE', ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
        return fail(error, db.error());
    upserts->clear();
    for (int i = 0; i < types; ++i) {
        const QString modCode = QStringLiteral("MOD%1").arg(i / 50, 2, 10, QLatin1Char('0'));
        const QString txTp = QStringLiteral("T%1").arg(i % 50, 3, 10, QLatin1Char('0'));
        const QString desc = words(rng, 50);
        const QString drCr = yn(rng) ? QStringLiteral("D") : QStringLiteral("C");
        const QString tax = yn(rng) ? QStringLiteral("Y") : QStringLiteral("N");
        const QString disc = yn(rng) ? QStringLiteral("Y") : QStringLiteral("N");
        const QString gl = yn(rng) ? QStringLiteral("Y") : QStringLiteral("N");
        const QString type = QString(QLatin1Char(txTypes[i % 6]));
        const int numRange = range(rng);
        db.bind(1, modCode);
        db.bind(2, txTp);
        db.bind(3, desc);
        db.bind(4, drCr);
        db.bind(5, tax);
        db.bind(6, disc);
        db.bind(7, gl);
        db.bind(8, type);
        db.bind(9, qint64(numRange));
        if (!db.step())
            return fail(error, db.error());
        // The engine's own upsert of the same row: insert, or update on the unique key.
        *upserts << QStringLiteral("INSERT INTO SYSTxTp (ModCode, TxTp, TxTpDesc, DrCr, ApplyTax, "
                                   "AllowDiscount, AllowGL, TxTpType, DefSeqNo) VALUES (")
                        + QStringList{quote(modCode), quote(txTp), quote(desc), quote(drCr),
                                      quote(tax), quote(disc), quote(gl), quote(type),
                                      QString::number(numRange)}
                              .join(QLatin1Char(','))
                        + QStringLiteral(") ON CONFLICT (ModCode, TxTp) DO UPDATE SET "
                                         "TxTpDesc = excluded.TxTpDesc, DrCr = excluded.DrCr, "
                                         "ApplyTax = excluded.ApplyTax, "
                                         "AllowDiscount = excluded.AllowDiscount, "
                                         "AllowGL = excluded.AllowGL, "
                                         "TxTpType = excluded.TxTpType, "
                                         "DefSeqNo = excluded.DefSeqNo;");
    }
    if (!db.exec("COMMIT"))
        return fail(error, db.error());
    return true;
}

bool makeReferenceCopy(const QString &file, const QString &copy, QString *error)
{
    QFile::remove(copy);
    {
        QFile f(copy);
        if (!f.open(QIODevice::WriteOnly))
            return fail(error, QStringLiteral("cannot create ") + copy);
    }
    Db db(copy);
    if (!db.ok())
        return fail(error, db.error());
    const QByteArray from = quote(file).toUtf8();
    // The rows are copied as they are, also where they skipped the length check.
    if (!db.exec("PRAGMA ignore_check_constraints = ON")
        || !db.exec("ATTACH DATABASE " + from + " AS src"))
        return fail(error, db.error());
    const QString rule = QLatin1String("COLLATE ") + QLatin1String(crv::sql::kCollationCiAs);
    auto schema = [&](const char *type) {
        QStringList sql = db.column(QByteArray("SELECT sql FROM src.sqlite_schema WHERE type = '")
                                    + type + "' AND sql IS NOT NULL AND name NOT LIKE 'sqlite_%'");
        for (QString &s : sql)
            s.replace(rule, QStringLiteral("COLLATE NOCASE"));
        return sql;
    };
    const QStringList tables = db.column("SELECT name FROM src.sqlite_schema WHERE type = "
                                         "'table' AND name NOT LIKE 'sqlite_%'");
    if (!db.exec("BEGIN"))
        return fail(error, db.error());
    for (const QString &create : schema("table"))
        if (!db.exec(create.toUtf8().constData()))
            return fail(error, db.error());
    for (const QString &table : tables) {
        const QByteArray name = QByteArray("\"") + table.toUtf8() + '"';
        if (!db.exec("INSERT INTO main." + name + " SELECT * FROM src." + name))
            return fail(error, db.error());
    }
    if (!db.column("SELECT name FROM src.sqlite_schema WHERE name = 'sqlite_sequence'").isEmpty()
        && !db.exec("INSERT INTO main.sqlite_sequence SELECT * FROM src.sqlite_sequence"))
        return fail(error, db.error());
    for (const QString &create : schema("index"))
        if (!db.exec(create.toUtf8().constData()))
            return fail(error, db.error());
    if (!db.exec("COMMIT") || !db.exec("DETACH DATABASE src"))
        return fail(error, db.error());
    return true;
}

} // namespace bench
